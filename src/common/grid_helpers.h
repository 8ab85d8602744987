#pragma once
// Helpers every grid screen uses: whole-column cell types, block locks and
// clearing, cell texts and block arrays, row borders, the walk to the next
// input cell, packing one-character cells, the ordered code dictionary of
// the drop-downs, adding rows, TAB fields, and the buffer sheet of the bulk
// fittings grid (its copy, cut, paste and clear commands on the grid on
// screen: common/ui/grid_helpers.h).
//
// Coordinates are (column, row) from 1; 0 the headers, -1 all.
#include "common/grid_rowops.h"
#include "platform/grid/gridtypes.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace platform {
class GridModel;
} // namespace platform

namespace GblMdlSpreadSupportFunc {

// Horizontal alignment codes as the screens pass them: 0 left, 1 right, 2 centre.
Qt::Alignment alignmentOf(int code);

// Edit cells in every row of the column: top aligned, no case conversion,
// the alignment, maximum length (bytes) and character set (CharSet numbers).
void SetColEdit(platform::GridModel& grid, int col, int hAlign, int maxLength, int charSet);
// Typeable drop-down cells with the TAB-separated items, left and top
// aligned, eight items shown when dropped, the maximum length.
void SetColCombo(platform::GridModel& grid, int col, int maxLength, const QString& itemList);
// Check boxes, centred when `centered`, with caption and style. `setting`
// is kept for the callers' sake (they pass 0) and has no effect here.
void SetColCheck(platform::GridModel& grid, int col, int setting, bool centered, const QString& caption, int checkStyle);
// Number cells with the alignment, the decimals and the maximum value.
void SetColNumber(platform::GridModel& grid, int col, int hAlign, int decimals, double maxValue);
// Turns the grid's protection on and locks the block.
void LockBlock(platform::GridModel& grid, int col1, int row1, int col2, int row2);
// Unlocks the block; the protection stays as it is.
void UnlockBlock(platform::GridModel& grid, int col1, int row1, int col2, int row2);
// Clears every cell's contents; formatting stays.
void ClearAllCells(platform::GridModel& grid);
// The cell's text; "" for a cell outside the grid.
QString GetCellText(const platform::GridModel& grid, int col, int row);

} // namespace GblMdlSpreadSupportFunc

namespace func {

// A key-to-name dictionary in insertion order. Keys are codes right-aligned
// in three places ("  1"). Looking up a missing key leaves the dictionary
// as it is, so that a mistyped code never turns up in a drop-down list.
class CodeDictionary {
public:
    // Adds or replaces (a replaced entry keeps its place).
    void set(const QString& key, const QString& name);
    bool contains(const QString& key) const { return index_.contains(key); }
    // The name of the key; "" for a missing key.
    QString lookup(const QString& key) const;
    int count() const { return int(entries_.size()); }
    const std::vector<std::pair<QString, QString>>& entries() const { return entries_; }
    void clear();

private:
    std::vector<std::pair<QString, QString>> entries_;
    QHash<QString, int> index_;
};

// The key of a code: its first three characters right-aligned in three places.
QString Dic_Key(const QString& code);
// The name of the code's key; "" for a blank or unknown code.
QString Dic_GetName(const CodeDictionary& dic, const QString& code);
// The key of the last entry whose name equals `name` exactly; "" when none.
QString Dic_GetCode(const CodeDictionary& dic, const QString& name);
// "<key> <name>\t" for every entry in order (a drop-down item list).
QString Dic_ToList(const CodeDictionary& dic);

// The block's values, row first and column second from 1; `whole` takes the
// whole grid. False, and the array emptied, for a block outside the grid.
bool Spd_GetArray(const platform::GridModel& grid, platform::GridArray& out, bool whole, int col1, int col2, int row1,
                  int row2);
// A border on every cell of the row: type as BorderSide flags (4 top), style
// 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot.
void Spd_RowBorder(platform::GridModel& grid, int row, int borderType, int borderStyle);
// From a position the caller has already stepped to, moves on (and makes
// each position the active cell) while the cell is locked, its column
// hidden, or (colorCheck) its back colour is `color`. A forward walk past
// the last row stops at (firstCol, rowCount + 1); a backward walk before
// row 1 stops at (lastCol, 0).
void Spd_NextInputCell(platform::GridModel& grid, int& col, int& row, int firstCol, int lastCol, bool forward,
                       bool colorCheck, const QColor& color);
// Packs the run of one-character cells (firstCol .. firstCol + count - 1, row)
// to the right: non-blank characters keep their order, blanks move left
// and become empty cells.
void Spd_PackColumn(int firstCol, int row, int count, platform::GridModel& SS);
// Replaces a code typed into the cell by its name; a name already there
// stays, an unknown code empties the cell.
void Spd_CodeToName(platform::GridModel& grid, const CodeDictionary& dic, int col, int row);
// The n-th (from 1) of the TAB-terminated fields of the text; "" when fewer.
QString Get_TabField(const QString& text, int n);
// Forgets the copied block (its CopyRows/CopyCols 0) and clears the clipboard.
void ClearCopyBuf(Module2::CopyState& copy);

} // namespace func

namespace kyotu {

// Adds 100 rows with redrawing off. `zoomCommand` (the finish take-off
// passes its zoom command) is called with the saved zoom index so that the
// new rows get the zoomed height. Then redraw on and permanent edit mode
// (the screen's twin in common/ui/grid_helpers.h also gives its grid the focus).
void Spd_AddRows100(platform::GridModel& SS, const std::function<void(int zoomIndex)>& zoomCommand = {});
void Spd_EditPermanent(platform::GridModel& SS);
// The selected rows, columns 1..lastCol, to the clipboard as TAB-separated
// text; the row count is remembered.
void Spd_CopyRowsClip(platform::GridModel& grid, int lastCol);
// The clipboard rows written at column 1 of the active row. Returns the rows written.
int Spd_PasteRowsClip(platform::GridModel& grid);
// Rows taken by the last Spd_CopyRowsClip.
int CopiedClipRows();

} // namespace kyotu

namespace mdlActiveAndBuffSheetSpd {

// Columns of a row carried by the buffer sheet.
inline constexpr int kBufferCols = 26;

// Grows the row count by the number of selected rows and inserts that many
// blank rows at the active row.
void Spd_InsRows(platform::GridModel& grid);
void Spd_InsPaste(platform::GridModel& grid);
// Deletes the selected rows (the row count stays).
void Spd_DelRows(platform::GridModel& grid);
void Spd_AddMaxRows(platform::GridModel& grid, int n);
// Columns 1..26 of the selected rows, as texts, into the (cleared) buffer sheet.
void Spd_CopyToBuf(platform::GridModel& grid);
void Spd_CutToBuf(platform::GridModel& grid);
// The buffer sheet's rows written at column 1 of the active row.
void Spd_PasteFromBuf(platform::GridModel& grid);

} // namespace mdlActiveAndBuffSheetSpd
