#pragma once
// The keyboard of the take-off screen as data: where Enter and Shift+Enter
// go from every cell of the item grid and of the header, which characters a
// column of the item grid takes, the master reference that a cell opens,
// the Edit menu's state for a cell, and the enabling of the previous-room
// and next-room buttons. The screen asks these functions and moves the
// focus; nothing here touches a widget.
#include <QChar>
#include <QString>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace takeoff::screen {

struct EntryState;

// What the walks read of the screen.
struct WalkContext {
    char mode = 'N';          // input mode N, C, Z, K
    int category = 0;         // 0 interior, 1 exterior, 2 miscellaneous
    int hiroiKbn = 1;         // 1 finish take-off, 2 type take-off
    int edition = 0;          // KihonJohoOpt
    bool siryoHidden = false; // the documents part of the header is hidden (narrow layout)
    bool memoryShown = false; // the memory formulas are shown
    bool shot = false;        // the room has a shot outline
    bool memoHidden = false;  // item grid column 23 hidden
};

// The first input column of a row: 3 in a miscellaneous room, else 2 (N, Z,
// K) or 1 (C).
int firstInputColumn(const WalkContext& c);
// The mode column: 2 (N, Z, K) or 1 (C).
int modeColumn(char mode);

// A move of the item grid's active cell; `moved` false keeps it where it is.
struct CellMove {
    int col = 0, row = 0;
    bool moved = false;
};

// Enter (shift false) or Shift+Enter on the item grid from (col, row). For
// Enter on column 4 the caller first asks composedRowHasEntries: when it is
// false the cell is left first and compositeAfterLeave decides.
CellMove itemEnter(const platform::GridModel& ss, int col, int row, bool shift, const WalkContext& c);
// Columns 7 to 12 and 15 to 18 of the row hold text.
bool composedRowHasEntries(const platform::GridModel& ss, int row);
// After column 4 was left: columns 5 to 12 and 15 to 18 all blank moves to
// column 6 (N, Z, K) or 5 (C); otherwise the cell stays.
CellMove compositeAfterLeave(const platform::GridModel& ss, int row, const WalkContext& c);

// The controls of the header that Enter walks through.
enum class Ctl { None, SpD11, SpD12, SpD13, SpD14, SpD15, SpD16, TxtA, TxtB, TxtC, TxtD, TxtE, TxtF, AreaS, AreaL,
                 AreaM, AreaN, CmbType, SS };

// A move in the header: the control and (for a grid) its column of row 1.
struct HeaderMove {
    Ctl to = Ctl::None;       // None: stay
    int col = 0;
    bool leave = false;       // the leave conversion of the cell left runs first
    bool roomName = false;    // SpD11: the room name looked up from column 6 first
};

// Enter or Shift+Enter from a header control (`col` for a grid, else 0).
HeaderMove headerEnter(Ctl from, int col, bool shift, const WalkContext& c);
// Home and End from a header control; None where the key does nothing.
HeaderMove headerHome(Ctl from, const WalkContext& c);
HeaderMove headerEnd(Ctl from, const WalkContext& c);
// The header start: SpD11 column 1 for exterior and miscellaneous rooms and
// in the narrow layout, else column 5.
HeaderMove headerStart(const WalkContext& c);

// ---- typed characters -------------------------------------------------
// What a typed character does in a cell of the item grid.
struct ItemKey {
    enum Kind { Accept, Refuse, Discard } kind = Accept; // Discard: dropped, the cell's text stays as it is
    QChar ch;                 // the character typed (upper-cased where the column asks)
    bool buiKey = false;      // F_BuiKey is set
    bool recalc = false;      // Ctrl+G: the room is recalculated
    bool insertRows = false;  // Ctrl+H: blank rows above the selection
};
// The character filter of column `col` (Ctrl+G and Ctrl+H come as the
// control characters 7 and 8).
ItemKey itemKeyFilter(int col, QChar ch);
// A digit typed on a name column of a pair (2, 20, 26): the code column of
// the row becomes the typed code (the first digit after entering the cell
// replaces it). True when the digit was taken.
bool typeCodeDigit(platform::GridModel& ss, int col, int row, QChar digit, EntryState& st);
// A character typed on the unit column 17: the unit code column 16 gets it
// (upper case); the list entry n (1 for "0" .. 36 for "Z") is chosen when
// the list has more than n entries. False for other characters.
bool typeUnitKey(platform::GridModel& ss, int row, QChar ch, EntryState& st);

// Header key filters (typed characters; false: refused).
bool headerKeyAccepted(Ctl grid, int col, QChar ch, QChar* upper = nullptr);

// ---- master reference ---------------------------------------------------
struct PickTarget {
    int kind = 0;          // name kind 2..11; 0 none
    bool additions = false;
    bool useKamoku = false; // the cost-item code of the row opens the list
    int kamokuA = 0, kamokuB = 0; // the columns tried after column 11
    bool autoFormulas = false;    // column 22: the automatic-formula editor
    bool fittings = false;        // column 24: the fitting reference list
};
// The window the cell opens (`sanshoKind` 1: the name master first).
PickTarget pickTarget(const QString& control, int col, int sanshoKind);
// Columns of the item grid where F1 opens a reference.
bool itemPickColumn(int col);
// The cost-item code a material, specification or cost-item list opens
// with: column 11 of the row, else the cost-item part of column a, else of
// column b, else `last`.
QString pickKamoku(const platform::GridModel& ss, int row, int colA, int colB, const QString& last);

// ---- the Edit menu --------------------------------------------------------
struct EditMenuState {
    bool masterRef = false, finishAdd = false, addRows = false, insertBlank = false, insertCopy = false,
         deleteRows = false;
};
// F_Posi: 0 a cell without master reference, 1 with, 2 an item grid cell
// without, 4 the memory grid; `wholeRows` the item grid's selection.
EditMenuState editLock(int position, bool wholeRows);

} // namespace takeoff::screen
