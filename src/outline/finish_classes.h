#pragma once
// The finish classes of a project and the summary options that use them
// (outline 2, `Data_A12`): the rows of `O_概要２` on a grid of 989 rows
// (code, name, four reference areas, dwelling count, SEQ), and in the
// option row of `オプションＶ４` per work area (inside, outside,
// miscellaneous) whether the summaries split by finish class and the
// default class of lines that leave theirs empty.
//
// The logic works on the screen's grid model, so it runs headless; the
// close checks show the screen's messages and make the offending cell
// active, the save writes the rows, the options and the input-edit flag in
// one transaction.
#include "app/name_caches.h"
#include "app/name_kinds.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace outline {

namespace a12 {
inline constexpr int kRows = 989;
inline constexpr int kCols = 8;
inline constexpr int kCode = 1, kName = 2, kArea1 = 3, kArea4 = 6, kDwellings = 7, kSeq = 8;
// The name caches of 区分名称: the name master's and the project's.
inline constexpr int kMasterNames = meisho::masterKind(meisho::NameTable::Kubun),
                     kProjectNames = meisho::projectKind(meisho::NameTable::Kubun);
} // namespace a12

// Per work area (0 inside, 1 outside, 2 miscellaneous).
struct SummaryOptions {
    std::array<bool, 3> byClass{};  // summarised by finish class
    std::array<int, 3> defaults{};  // default class code, 0 none
    bool rowFound = false;          // the option row (キー = 1) exists
    bool operator==(const SummaryOptions&) const = default;
};

// Reads the classes into the grid (rows from 1, in code order; the grid is
// given 989 rows) and names every row from the caches.
void LoadClassGrid(platform::db::Connection& project, platform::GridModel& grid, const modMstBuf::MstBuf& names);
// The option row; a missing row reads as one total everywhere, no defaults.
SummaryOptions LoadSummaryOptions(platform::db::Connection& project);

// Column 2 of `row` (every row to the last data row when 0): the name of the
// code in column 1, padded to three digits, from the project's 区分名称 and
// then the name master's; "" without a name.
void ReMeiDisp(platform::GridModel& grid, int row, const modMstBuf::MstBuf& names);

// Whether a typed code is kept: a number of at least 11.
bool CodeAccepted(const QString& text);
// The message of a refused code.
QString CodeRefusedMessage();
// A typed area rewritten in the fixed form of its column (3..6: 5, 5, 6, 7
// integer digits and two decimals; cut, not rounded). Empty stays empty.
QString AreaCellText(int col, const QString& text);

// The entries of a default list: one per row with a code, in grid order,
// code right-aligned in 3 characters, "：", the name; and their codes.
struct DefaultList {
    QStringList entries;
    std::vector<int> codes;
    int indexOf(int code) const; // -1 when absent
};
DefaultList DefaultEntries(const platform::GridModel& grid);

// Rows holding data (any of columns 1 to 7 not blank).
int DataRowCount(const platform::GridModel& grid);
// The row limit of an insert of `adding` rows; false after its message.
bool InsertWithinLimit(const platform::GridModel& grid, int adding);

// Where a refused close leaves the user.
struct ClassRefusal {
    int area = -1; // a default list (0..2) takes the focus; -1 the grid's active cell
};

// The close checks in order (codes, rows without code, areas, defaults);
// the empty-area question fills every empty area of a coded row with "1.00"
// and starts again. No value when the close may go on.
std::optional<ClassRefusal> ClassCloseChecks(platform::GridModel& grid, const SummaryOptions& options);

// The rows as written: one per grid row with a code, in grid order.
struct ClassRow {
    int code = 0;
    QString name;
    std::array<QString, 4> areas; // right-aligned hundredths, 7, 7, 8, 9 characters
    QString dwellings;            // right-aligned in 5
    std::optional<int> seq;
};
std::vector<ClassRow> WrittenClassRows(const platform::GridModel& grid);

// Replaces the classes, writes the options (the row キー = 1 made when
// missing; the default of an area summarised as one total is 0) and, when
// `changed`, the input-edit flag of outline 2, in one transaction. A
// failure rolls back and is thrown as platform::Error.
void SaveFinishClasses(platform::db::Connection& project, const std::vector<ClassRow>& rows,
                       const SummaryOptions& options, bool changed);

} // namespace outline
