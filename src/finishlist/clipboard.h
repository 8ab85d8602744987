#pragma once
// Clipboard rules of a finish-list grid on top of the grid's own block
// commands: a code and its name travel together, the 細目 codes of chosen
// lines are cleared (and emptied in table `細目` by the next save), and
// material or spec names copied from a spreadsheet fill the name columns
// row by row.
#include "finishlist/engine.h"

namespace finishlist {

// The block widened to whole code and name pairs (part 1-2, location 5-6,
// material 7-8, spec 9-10, unit 15-16, summary part 18-19): a block that
// starts on a name column starts on its code; for copy, cut and paste a
// block that ends on a code column ends on its name, for a clear only an
// end on column 3 or 7 goes on to column 8. Whole rows stay as they are.
platform::CellRange WidenToPairs(const platform::CellRange& block, bool forClear);

// Copy (0), cut (1) or clear (3) in the cell editor of the active cell with
// text selected in it (`wholeText`: all of it): true when the command takes
// the code and name pair of the cell as a one-row block, false when it
// takes only the selected text. Drop-down names (part, unit, summary part)
// always go as their pair; a location name copied in part, and a material
// or spec name in part, are text; a unit code is cleared as text; every
// other column works on the selected text.
bool EditorActsOnPair(int which, int col, bool wholeText);

// 細目ｸﾘｱ: after "選択行の細目をｸﾘｱします" (OK) the 細目 codes of the
// selected rows (a cell block counts as its whole rows) are cleared and
// the rows marked "2", so that the save empties their detail items in
// table `細目` (spec continuation lines have none). False when cancelled.
bool B1L_SaiClear(Engine& e);

// Names as a spreadsheet copies them (lines at CR LF or LF, cells at TAB) from
// the active row down, one line a row: kind 0 material names (column 8),
// 1 spec names (column 10), 2 both (the second cell to column 10). An
// empty line skips its row; no rows are added; names are cut to the
// name length. Every written row is marked changed. Answers the rows
// written.
int B1L_XlsPaste(Engine& e, const QString& text, int kind);

// After `count` copied rows were inserted from row `first` on (行挿入
// （ｺﾋﾟｰ）): each row becomes a line of its own (its border, its stored
// branch number emptied so that the save numbers it anew, its SEQ number
// emptied, which belongs to the line copied), its cost item is committed,
// it is coloured and marked changed; so is the row above, whose finish may
// now end earlier.
void B1L_InsertCopyRows(Engine& e, int first, int count);

// After a paste into rows first..last (a cell block's first cell already
// committed): each row's border as the first or a further line of its
// finish, its cost item committed (edition 7: the name looked up, the
// name cell locked and grey), its colours, and the changed mark.
void B1L_PastedRows(Engine& e, int first, int last);

// What a row operation on the grid's selection marks changed, so that the
// save rewrites the finishes it touched. Operations: 4 blank rows were
// inserted, 5 copied rows were inserted, 6 a clear (the rows of the
// selection and the row above it, edition 7 with their cost-item name
// cells formatted); 7 rows are about to be deleted, 8 a text edit in the
// cell editor (the row above the selection, when the lines below it or
// the selection itself continue a finish that begins above: that finish
// loses or changes lines); 9 the active row. Only whole rows or blocks
// that begin at the first column mark anything (but 9).
// Edition 7: a block whose columns run across the cost item (column 11)
// has the cost-item names (column 12) of its rows cleared with it.
void B1L_KamokuNameClear(Engine& e, const platform::CellRange& block);

enum UpdFlgOp : int { UpdInsertBlank = 4, UpdInsertCopy = 5, UpdClear = 6, UpdDelete = 7, UpdText = 8, UpdActiveRow = 9 };
void B1L_UpdFlgSet(Engine& e, int op);

} // namespace finishlist
