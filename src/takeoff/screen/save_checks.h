#pragma once
// The checks before the open room is left or saved (`Chk_D1D9InpData`) and
// the check of the memory-formula symbols (`MemoryKigo_Chk`).
#include "takeoff/screen/open_room.h"

#include <QString>

namespace takeoff::screen {

// What the leave check needs of the screen.
class LeaveCalls {
public:
    virtual ~LeaveCalls() = default;
    // The buttons 前の部屋 and 次の部屋 enabled again (every result 2 and 3).
    virtual void enableMoveButtons() {}
    // The room shape editor opened for the room (shape refused).
    virtual void openShapeEditor() {}
    // The memory grid's symbol cell of `row` made active.
    virtual void focusMemoryRow(int row) { (void)row; }
};

// `MemoryKigo_Chk`: 0 when the symbols pass; else the row the grid goes to
// after the message ("n行目の記号が未入力です", "m行目とn行目の記号が重複しています").
int MemoryKigo_Chk(const OpenRoom& room);

// `Chk_D1D9InpData`: 0 save; 1 nothing to save (or the user drops a room
// without header); 2 stay after a message; 3 stay after the memory check.
// Tidies the header cells holding full-width text. `remedy` is the reason
// the unit check gives for joined lines.
int Chk_D1D9InpData(OpenRoom& room, LeaveCalls& calls, const QString& remedy = {});

} // namespace takeoff::screen
