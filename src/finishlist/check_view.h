#pragma once
// The finish-list check view (`Data_D9S1View`, "仕上リスト確認"): the
// take-off lines of the finish items that differ from the finish list, set
// beside the whole finish list of the open project, in two read-only grids
// with the same columns. This is its headless part: filling both grids,
// their display modes and the match of a take-off row in the list.
//
// The take-off lines come as the save's grid copy in stored forms (columns
// 1 to 32 of the take-off grid) with the occurrences that differ. The list
// is read in one statement over the list, its spec lines, the unit master
// and the part names of the project and of the name master.
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <vector>

namespace finishlist::checkview {

// Columns of both grids.
constexpr int kCols = 28;
// The take-off grid's column of the SEQ and the list grid's columns of the
// carried finish (ten digits) and part (three digits).
constexpr int kListCarriedFinish = 24;
constexpr int kListCarriedPart = 28;

// One line of the take-off copy: index = take-off column (1 to 32).
using Line = std::vector<QString>;
// An occurrence that differs: its first line (1-based) and its line count.
struct Span {
    int first = 0;
    int rows = 0;
};

// Header row 0 of both grids, every cell locked.
void SetHeaders(platform::GridModel& takeoff, platform::GridModel& list);

// `Set_VD9Data`: every line of the spans, in order, one row each; returns
// the rows written. The row count ends at rows + 100.
int Set_VD9Data(platform::GridModel& g, const std::vector<Line>& lines, const std::vector<Span>& differing);

// The statement of `Set_VS1Data` (no parameters): the project's database,
// the name master's and the unit master's name the tables of the names.
QString VS1Statement(const QString& projectDb, const QString& nameMasterDb, const QString& unitMasterDb);
// `Set_VS1Data`: the list rows and, under each, its spec lines 2 to 50 that
// hold a code or a name; returns the rows written. Database errors reach
// the caller.
int Set_VS1Data(platform::GridModel& g, platform::db::Connection& c, const QString& projectDb,
                const QString& nameMasterDb, const QString& unitMasterDb);

// The views of both grids: 名称表示, ｺｰﾄﾞ表示 and 集計科目ｺｰﾄﾞ表示 (which
// changes no column).
enum class ViewMode { Names = 1, Codes = 2, SummaryCodes = 3 };

// `Field_Change_VD9` / `Field_Change_VS1`: the columns of the view. `misc`:
// the take-off room is a miscellaneous one (its part column is hidden in the
// take-off grid).
void Field_Change_VD9(platform::GridModel& g, ViewMode mode, bool misc);
void Field_Change_VS1(platform::GridModel& g, ViewMode mode);

// The double click on take-off row `row`: the list row (from 1) of the
// item's finish, found from the nearest row at or above with a finish
// code; 0 when none matches.
int MatchingListRow(const platform::GridModel& takeoff, int row, const platform::GridModel& list);

} // namespace finishlist::checkview
