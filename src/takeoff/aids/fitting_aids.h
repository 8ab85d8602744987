#pragma once
// The fitting aids beside the take-off grid: the list of the project's
// fittings with their areas, the opening-reinforcement patterns (建具開口補強)
// and the lintel set, and the fitting reference (建具参照) that appends a
// fitting symbol to a formula. Everything written goes to the take-off grid,
// which is saved with the room.
#include <QString>
#include <optional>
#include <vector>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace takeoff::aids {

struct FittingRow {
    QString symbol;
    QString shape;            // 建具形状, trimmed; empty: a plain rectangle
    QString w, h, a, b;       // 本体巾, 本体高さ, 本体増減巾, 本体増減高さ (mm), trimmed
};

// The fittings of the finish take-off (O_建具拾１) and then of the type
// take-off (O_建具拾1TYPE), each in the order of キー２; within each table a
// fitting equal in all six values to one already taken is skipped. A table
// that cannot be read adds nothing.
std::vector<FittingRow> LoadFittings(platform::db::Connection& db);

// The area formulas of a list row: the reinforcement window counts every
// cut-out shape 1 to 12 as W*H - A*B; the reference list counts shapes 9 to
// 12 by their offsets. Empty when the sizes it needs are missing.
QString MazikiriAreaFormula(const FittingRow& f);
QString TateguAreaFormula(const FittingRow& f);
// The formula evaluated (blanks removed), rounded half up to two decimals,
// as "##0.00"; empty without a formula or without a number.
QString AreaText(const QString& formula);

// Reinforcement pattern p (0..9) of a shape code in letters, with 間仕切高
// for the partition height; empty when the pattern has none for the code.
QString PatternFormulaText(int pattern, const QString& shape);
// The same with the row's sizes in metres ("#0.00", empty as "0.00") and
// the partition height as typed ("E" when empty).
QString PatternFormula(int pattern, const FittingRow& f, const QString& partitionHeight);
// The patterns shown for a shape code; nothing for an unknown code.
std::vector<int> VisiblePatterns(const QString& shape);
// File names (without .gif) of the pictures of a code: the large shape
// picture, a pattern picture.
QString ShapePictureName(const QString& shape);
QString PatternPictureName(int pattern, const QString& shape);

// A size in metres as the formulas take it: mm / 1000, "#0.00".
QString MetreText(const QString& mm);
// The partition height normalised to three integer and two decimal digits;
// nothing when it is no number. An empty text stays empty.
std::optional<QString> NormalisePartitionHeight(const QString& text);

// On line `row` of the take-off grid: the symbol appended to the memo
// (after a blank) and the formula to the increase/decrease formula (after
// "+"). False (nothing written) for a row outside the grid.
bool AppendPattern(platform::GridModel& ss, int row, const QString& symbol, const QString& formula);
// The lintel set from `row`: まぐさ W, だき (H*2), 窓台 W on three lines.
bool LintelSet(platform::GridModel& ss, int row, const FittingRow& f);
// The fitting reference: the line's formula followed by "-" or "+" and the
// trimmed symbol.
bool AppendFittingSymbol(platform::GridModel& ss, int row, const QString& symbol, bool minus);

} // namespace takeoff::aids
