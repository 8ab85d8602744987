// The SEQ jump to a line of another room: the room move's own jump (leave
// checks, save, lock move, the room shown and its line found).
#include "takeoff/ui/data_d9.h"

namespace takeoff::ui {

bool Data_D9::seqSearchOtherRoom(const QString& number) { return seqJump(number); }

} // namespace takeoff::ui
