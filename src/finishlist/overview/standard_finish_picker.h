#pragma once
// The standard-finish picker 仕上一覧表選択 as data: its list of the stored
// overview rows of one view (a row per `行ＮＯ`: the class, floors, number,
// name, places, name code and, per element, the first finish of the row in
// that element with its finish and spec names), its filters over the first
// five columns, and the append of a chosen row's finishes with all their
// lines into the take-off grid of the open room after its last used row,
// each line of a list code with the starting formula letter (interior
// rooms, and exterior rooms with "SLMをｾｯﾄする") or the automatic-formula
// code (exterior rooms with "自動演算をｾｯﾄする") of its element.
#include "finishlist/overview/element_groups.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace finishlist::overview {

// List grid columns: 1 class, 2 and 3 floors, 4 No, 5 name, 6 places,
// 7 SEQ (not filled), 8 name code, then (finish name, spec name) of floor
// 9/10, skirting 11/12, wall 13/14, ceiling 15/16, cornice 17/18, others 19/20.
inline constexpr int kPickerCols = 20;
inline constexpr int kFilterCols = 5;

struct PickerRow {
    int rowNo = 0;                          // 行ＮＯ
    std::array<QString, kPickerCols> cells; // index 0 is column 1
};

// The names the picker shows and writes: part names (project first, then
// the name master), units, finish classes, and the finish and spec names
// of the finish list's head lines by list code.
struct PickerNames {
    QHash<QString, QString> projectParts, masterParts, units, classes, finishNames, specNames;
    QString partName(const QString& code) const;
    static PickerNames read(platform::db::Connection& project, platform::db::Connection* nameMaster,
                            platform::db::Connection* unitMaster);
};

// The rows of the view (`内外区分` naigai 1 or 2, `タイプ区分` typeKind),
// in 行ＮＯ order. Database errors go to the caller.
std::vector<PickerRow> readPickerList(platform::db::Connection& project, const PickerNames& names, int naigai,
                                      int typeKind, const ElementRanges& ranges);

// Filter choices.
inline const QString kShowAll = QStringLiteral("全て表示");
inline const QString kBlankCells = QStringLiteral("(空白セル)");
inline const QString kFilledCells = QStringLiteral("(空白以外のセル)");

// The five filters over a list grid (rows hidden by them). A filter is
// active while a choice other than 全て表示 is made; its choices are the
// values of its column among the rows shown, then (空白セル) and
// (空白以外のセル).
class PickerFilters {
public:
    // Fresh choices from every row of the grid.
    void reset(platform::GridModel& list);
    QStringList choices(int k) const { return choices_[size_t(k - 1)]; }
    QString chosen(int k) const { return chosen_[size_t(k - 1)]; }
    bool active(int k) const { return order_[size_t(k - 1)] > 0; }
    // A choice in filter k (1..5): the rows the active filters leave are
    // shown, the others hidden, and the choices rebuilt from the rows shown.
    void choose(platform::GridModel& list, int k, const QString& choice);
    // The first row shown; 0 when every row is hidden.
    static int firstShown(const platform::GridModel& list);

private:
    void rebuild(const platform::GridModel& list);
    std::array<QStringList, kFilterCols> choices_;
    std::array<QString, kFilterCols> chosen_;
    std::array<int, kFilterCols> order_{};
    int counter_ = 0;
};

// 選択: the finishes of overview row `rowNo` with all their lines written
// into the take-off grid after its last used row (columns 1 to 59 looked
// at), each line followed by its further spec lines; `automatic` is
// 自動演算をｾｯﾄする (exterior rooms only). Returns the first row written
// and the number of rows (0 when nothing).
struct AppendResult {
    int firstRow = 0;
    int rows = 0;
};
AppendResult appendStandardFinishes(platform::db::Connection& project, const PickerNames& names,
                                    platform::GridModel& takeoff, int rowNo, int naigai, int typeKind, bool automatic,
                                    const ElementRanges& ranges);

} // namespace finishlist::overview
