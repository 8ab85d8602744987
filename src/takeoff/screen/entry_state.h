#pragma once
// The flags of the item grid's entry that live from one event of the grid
// to the next (the grid's change, key, mouse and leave handlers set and
// clear them). The open room holds one set; the entry functions take it.
namespace takeoff::screen {

struct EntryState {
    bool F_SCdChange = false;      // the finish code (column 3) changed since the item was filled
    bool F_SListRe = false;        // F3 re-reads the finish code: refill without a question
    bool F_ZatsuEnter = false;     // Enter on the part name of a misc room: number a finish even without codes
    bool F_BuiKey = false;         // a part code was typed or chosen in column 1 or 2
    bool g_MosAutoBuiFlag = false; // the last selection covered column 1 or 2: linked parts may run
    bool c_ShotSetFlag = false;    // the shot-outline screen writes an item: no automatic recalculation
    bool F_CutNow = false;         // the cut command runs: leaving does nothing
    bool F_UndoPend = false;       // the grid changed since the last undo snapshot
    bool F_BuiPress = false;       // a part code is being typed digit by digit on its name column
    bool F_LCell = false;          // a mouse button is held down on the grid
    int LeaveRow = 0;              // the row the last leave ended on (after a fill: the last row written)
};

} // namespace takeoff::screen
