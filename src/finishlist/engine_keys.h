#pragma once
// The finish-list grid's keyboard and selection rules, headless over the
// engine: the code written beside a drop-down choice, the character filter
// of each column, the Enter walk over the columns that take input, Home
// and End, the Delete guard, the block-selection rules, the edit-menu
// states by mode and cell, the search of the list in 参照 and the line of
// a SEQ number. The host screens forward their grid events here.
#include "finishlist/engine.h"

#include <QString>
#include <utility>

namespace finishlist {

// ---- drop-down codes -------------------------------------------------------

// After a drop-down of (col, row) closed: for the part names (2, 19) the
// code column beside gets bytes 26 to 28 of an item longer than 24 bytes
// and the name keeps its first 24 bytes; for the unit name (16) the unit
// code column gets the code of the chosen entry (entry 1 "0" … entry 10
// "9", entry 11 "A" …; a blank for the blank entry or a blank cell).
void B1L_ComboCodeSet(Engine& e, int col, int row);

// What leaving an edited cell of (col, row) in 編集 commits, by column:
// code columns trimmed and their names looked up (a part name or a
// summary part name through its code beside it); a material or spec name
// cut to 64 bytes and fitted for two printed lines (20 bytes a line with
// export version 2, else 32); the material's code or name then lets the
// learning master fill the cost item; the cost item "999" red (any other
// black; edition 7 also shows its name); a unit chosen by name marks the
// row changed; the conversion factor shown with three decimals; a whole
// row (`col` below 1) gets the learning fill only. The row's name and spec
// colours are set again afterwards.
void B1L_LeaveCell(Engine& e, int col, int row);

// ---- keys ------------------------------------------------------------------

// The character filter of a typed character in (col, row) of the active
// row: answers the character to take (a–z turned into A–Z where a column
// takes capitals), 0 when it is dropped. A digit typed into a part-name
// drop-down (2, 19) goes into the code column beside it (appended while
// the entry runs on), and a digit or letter typed into the unit drop-down
// (16) chooses its entry; both are dropped themselves. `lastKey` is the
// key code of the key-down before it (Ctrl+H and Ctrl+I do not type).
int B1L_KeyPress(Engine& e, int col, int row, int code, int lastKey);

// The cell Enter moves to from (col, row) in 編集: the next column to the
// right (with `back` to the left) that is neither hidden nor locked,
// wrapping to the next row from column 2 (the row above from column 755)
// while the grid has one. In a list mode Enter moves one row down (up)
// within the grid, in the same column.
std::pair<int, int> B1L_EnterTarget(const Engine& e, int col, int row, bool back);

// The column Home (or End) goes to in 編集 in the current display mode.
int B1L_HomeEndCol(const Engine& e, bool home);

// The Delete key is refused in these columns.
bool B1L_DeleteRefused(int col);

// Columns whose cell opens a picker (マスタ参照).
bool B1L_PickerColumn(int col);

// マスタ参照 from a cell: the name kind of the picker (0 none), whether it
// is the project's name additions (else the name master: always for the
// unit, on the library or when `sanshoKind` is 1), and the 科目 the
// cost-item, material and spec pickers open on (`withKamoku`).
struct MasterRefTarget {
    int kind = 0;
    bool additions = false;
    bool withKamoku = false;
    QString kamoku;
};
MasterRefTarget B1L_MstSansyoTarget(const Engine& e, int col, int row, int sanshoKind, const QString& lastKamoku);
// The 科目 a picker of name kind 3, 8 or 9 opens on from the row: its cost
// item (three digits), else the class of its material or spec code (the
// spec's first for kind 9), else `lastKamoku`.
QString B1L_KamokuContext(const platform::GridModel& g, int row, int kind, const QString& lastKamoku);

// After a block selection (`block` the selection, `activeCol` the column
// the selection started from): the grid's block options and permanent
// edit state for the mode, a selection of the SEQ column or of the hidden
// detail-branch columns replaced by one cell of the active row.
void B1L_SelBlockSet(Engine& e, int activeCol);

// ---- menus -----------------------------------------------------------------

// The states of the edit menu items for the host's mode and the cell.
struct EditMenuState {
    bool masterRef = false;   // マスタ参照
    bool addRows = false;     // 行の追加
    bool edit = false;        // 切り取り, ｺﾋﾟｰ, 貼り付け, ｸﾘｱ, the Excel pastes
    bool insertBlank = false; // 行挿入（空白）
    bool insertCopyDelete = false; // 行挿入（ｺﾋﾟｰ）, 行削除
    bool kikaku = false;      // 規格複数入力
    bool saiClear = false;    // 細目ｸﾘｱ
    bool replace = false;     // 置換 and the width replaces
};
// `col` is the cell's column (the cell entered, or the active one);
// `wholeRows` when whole rows are selected; `popup` for the pop-up menu.
EditMenuState B1L_EditMenuState(const Engine& e, int col, int row, bool wholeRows, bool popup);

// ---- search and jump -------------------------------------------------------

// The search of the list in 参照: the lines of a finish (the rows of one
// part and finish code) that hold the text, in full or in half width, in
// the location (kind 0), material (1) or spec name (2) stay shown, the
// others are hidden; an empty text shows all. Answers the first row shown
// (0 none), which becomes the top row.
int B1L_Search(Engine& e, const QString& text, int kind);

// The part code of the finish-list line with that SEQ number, "" when no
// line has it.
QString B1L_SeqPart(platform::db::Connection& c, qint64 seq);

} // namespace finishlist
