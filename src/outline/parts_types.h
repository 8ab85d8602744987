#pragma once
// The building parts (`Data_A3` "概要３部分") and building types (`Data_A4`
// "概要３タイプ") of outline 3: grids entered one character per cell, the
// cursor walks of their keys, the rows they store and their saves.
//
// Both saves rewrite their table in one transaction together with the
// input-edit flag; a failure rolls everything back and is thrown. The types
// save also guards the link keys type rooms hang on (`O_仕上TYPEﾘﾝｸ`): a
// row blanked or lost whose key is in use refuses the save, a duplicated key
// stays on its first row and later rows get new keys counted from the
// largest key read inside the same transaction.
#include "platform/db/connection.h"

#include <QString>
#include <array>
#include <optional>
#include <set>
#include <vector>

namespace outline::cells {

// A code of a character grid: its first column, its width, and whether a
// name column follows it (the name column counts to the group).
struct Group {
    int first = 0, width = 0;
    bool named = false;
};
struct Layout {
    std::vector<Group> groups;
    int lastInput = 0; // the last column the cursor enters
};
const Layout& PartsLayout(); // 種目, 部分1, 部分2, 集計, 部位; columns 1..16
const Layout& TypesLayout(); // type, type name, count, flag; columns 1..10

struct Pos {
    int col = 0, row = 0;
    bool operator==(const Pos&) const = default;
};
// The group a column belongs to (its name column included); -1 for none.
int GroupOf(const Layout& l, int col);
bool IsNameColumn(const Layout& l, int col);
// After a taken character: the next column, name columns skipped; after
// the last input column the first column of the next row.
Pos AfterChar(const Layout& l, Pos p, int maxRows);
// Enter: the first column of the next group (last group: column 1 of the
// next row); with Shift the first column of the previous group (first
// group: the last group of the row above). Never beyond the grid.
Pos AfterEnter(const Layout& l, Pos p, bool shift, int maxRows);
// Backspace: one code cell to the left; the first cell after a name column
// stays; column 1 goes to the last input column of the row above.
Pos AfterBackspace(const Layout& l, Pos p);
// Left and Right without a modifier: name columns skipped, never past the
// last input column; Right from it goes to column 1 of the next row.
Pos AfterArrow(const Layout& l, Pos p, bool right, int maxRows);
// Tab without Shift from the last input column (or the name after it).
Pos AfterTab(const Layout& l, Pos p, int maxRows);
// Enter's packing: the non-blank cells moved to the right end in their
// order, blanks (empty cells) to the left.
std::vector<QString> Packed(const std::vector<QString>& cells);
// A character typed into a code cell: a digit, a blank or "-".
bool TakesChar(QChar c);

} // namespace outline::cells

namespace outline::a3 {

inline constexpr int kCols = 18;
inline constexpr int kSeqCol = 18;
// Grid cells 1..18 of one row (index 0 is column 1).
using Line = std::array<QString, kCols>;

// The code columns of each group: 種目, 部分1, 部分2, 集計, 部位.
struct PartRow {
    QString shumoku, bubun1, bubun2, shukei, bui;
    std::optional<int> seq;
    bool operator==(const PartRow&) const = default;
};
// The stored rows of the grid: each code from its cells (an empty cell a
// blank), rows whose five codes are blank skipped.
std::vector<PartRow> PartRows(const std::vector<Line>& grid);
// The stored rows as grid lines (characters into their cells, SEQ), names empty.
std::vector<Line> LoadParts(platform::db::Connection& project);
// The close: `O_建物部分別A3` rewritten and, when `changed`, the input-edit
// flag `概要部分`; one transaction.
void SaveParts(platform::db::Connection& project, const std::vector<Line>& grid, bool changed);

} // namespace outline::a3

namespace outline::a4 {

inline constexpr int kCols = 13;
inline constexpr int kFlagCol = 10;
inline constexpr int kSeqCol = 12;
inline constexpr int kKeyCol = 13;
using Line = std::array<QString, kCols>;

// The refusals of the types' close and row delete.
QString BlankedInUseMessage();
QString DeletedInUseMessage();
QString CutPendingMessage();

// Those of `keys` on which type rooms hang (their link key), in one
// statement a few thousand keys.
std::set<int> KeysInUse(platform::db::Connection& project, const std::set<int>& keys);
// The number in the key cell, when it holds one.
std::optional<int> KeyOf(const Line& line);
// The three codes of a row are blank.
bool CodesBlank(const Line& line);

struct TypeRow {
    QString code, nameCode, count;
    std::optional<int> seq;
    int key = 0;
    int perPart = 0;
    bool operator==(const TypeRow&) const = default;
};
std::vector<Line> LoadTypes(platform::db::Connection& project);
// The close. Returns the refusal message (nothing written) or an empty
// string when `O_建物ﾀｲﾌﾟA4` was rewritten (with `概要ﾀｲﾌﾟ` when changed).
// The rows written, with their keys, come back in `written`.
QString SaveTypes(platform::db::Connection& project, const std::vector<Line>& grid, bool changed,
                  std::vector<TypeRow>* written = nullptr);

} // namespace outline::a4
