#pragma once
// The display modes of the take-off's item grid (Field_Change): names (1),
// codes (2), formulas (3) and summary cost-item codes (4); 5 to 7 lay the
// grid out as 1 to 3 without the widths the user saved. A mode shows and
// hides columns by mode, room category and edition code, sets the mode's
// built-in widths, then the user's saved widths, and follows with the
// header grids' name and code columns. The content never changes.
#include <QString>
#include <vector>

namespace platform { class GridModel; }

namespace takeoff::screen {

struct OpenRoom;

// The display modes: names, codes, formulas and summary cost-item codes; the
// three BuiltIn modes lay the grid out as the first three without the widths
// the user saved. The number is the one the column-width sections keep.
enum class ItemView {
    Names = 1,
    Codes = 2,
    Formulas = 3,
    CostItems = 4,
    NamesBuiltIn = 5,
    CodesBuiltIn = 6,
    FormulasBuiltIn = 7
};
constexpr int viewNumber(ItemView view) { return static_cast<int>(view); }

// The labels of a mode: Lbl_DspMode and Lbl_IMode.
struct DisplayModeLabels {
    QString dspMode;  // "名称表示", "ｺｰﾄﾞ表示", "増減式表示", "集計科目ｺｰﾄﾞ表示"
    QString iMode;    // "NT", "CT", "ZT", "K"
};
DisplayModeLabels displayModeLabels(ItemView view);
// The mode of an input-mode mark (its first letter N, C, Z, K), Names for
// anything else.
ItemView modeOfMark(QStringView mark);

// The columns of `SS` a mode hides (1 to 32; 33 to 71 are always hidden).
std::vector<int> hiddenColumns(ItemView view, int category, int editionCode);
// The built-in width of a column in a mode, -1 when the mode sets none.
double builtInWidth(ItemView view, int col, int category, int editionCode);
// The first input column of a mode: the column the active cell goes to.
int firstModeColumn(ItemView view, int category);

// Field_Change on the open room's grids: columns shown and hidden, built-in
// widths, saved widths (`savedWidths`: per column 1..32 the stored text,
// "" where none; the BuiltIn modes ignore them), the lock of column 12 in
// CostItems, the colour of column 22 for an exterior room (`autoColumnColor`), the
// header grids' code columns, the active cell on the remembered top row.
// Sets room.inputMode. Returns the labels of the mode.
DisplayModeLabels Field_Change(OpenRoom& room, ItemView view, int editionCode, const std::vector<QString>& savedWidths,
                               unsigned autoColumnColor);

} // namespace takeoff::screen
