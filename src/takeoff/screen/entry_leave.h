#pragma once
// Leaving a cell of the item grid (`SS_LeaveCell`): the cell left is
// normalised by its column (codes folded to half width and trimmed, names
// and memos cut to their byte widths at a character boundary, the
// conversion factor formatted) and its code turned into names; then the
// row bookkeeping every edit needs: the ruled line of the row follows its
// flag and an undo snapshot is taken when the grid changed. What only a
// window can do (colours, the floating spec window, the input method, the
// automatic recalculation) goes to the LeaveCellHost the screen implements.
//
// Also the rows of automatic linked parts (`Insert_RenkeiBuiRows`).
#include "takeoff/screen/entry.h"
#include "takeoff/screen/recalc.h"

#include <array>

namespace takeoff::screen {

class LeaveCellHost {
public:
    virtual ~LeaveCellHost() = default;
    // `HeyaCal_Auto`: recalculates the room when automatic recalculation is
    // on and the screen holds changes.
    virtual void heyaCalAuto() {}
    // The floating spec window follows the grid to `newRow`.
    virtual void kikakuFollow(int /*newRow*/) {}
    // The row's colours: spec continuation row or line, and its 合成 flag.
    virtual void rowColours(int /*row*/) {}
    // Edition 7: the line under the frozen rows, and the automatic-formula
    // lock of the formula cell of `row`.
    virtual void frozenRowLine() {}
    virtual void autoShikiCell(int /*row*/) {}
    // The screen as the pickers' target, with the cell a pick fills.
    virtual void pickTarget(int /*col*/, int /*row*/) {}
    // The input method opened (name columns) or closed.
    virtual void inputMethod(bool /*open*/) {}
    // An undo snapshot of the grid (the redo snapshots dropped). The
    // default writes the take-off's snapshot generation.
    virtual void saveUndo(platform::GridModel& ss);
};

struct LeaveEnv {
    EntryEnv* entry = nullptr;     // names, finish list, options
    RoomSteps* steps = nullptr;    // nullptr: the defaults (nothing)
    LeaveCellHost* host = nullptr; // nullptr: nothing shown, no undo snapshot
    bool closing = false;          // F_QUnload: the row bookkeeping is skipped
};

// `ssCmb_Select_D9`: the choice made in drop-down cell (`col`, `row`) into
// codes: a part item into its code and name columns, a unit into its code.
void ssCmb_Select_D9(platform::GridModel& ss, int col, int row);

// Leaving cell (`col`, `row`) for (`newCol`, `newRow`); a caller that only
// wants a cell handled passes the same cell twice.
void SS_LeaveCell(platform::GridModel& ss, int col, int row, int newCol, int newRow, EntryState& state,
                  LeaveEnv& env);

// The linked parts of one part code (`連携部位ｺｰﾄﾞ1` to `7`, blank where
// there is none) as new items from `startRow` on, each with the finish code
// of the first row above carrying that part ("ZZZZZZZZZZ" when none does),
// filled from the finish list as if column 3 had been left.
void Insert_RenkeiBuiRows(platform::GridModel& ss, int startRow, const std::array<QString, 7>& linked,
                          EntryState& state, LeaveEnv& env);

} // namespace takeoff::screen
