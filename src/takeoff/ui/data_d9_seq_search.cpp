// The SEQ jump to a line of another room. Opening that room goes through
// the room moves (leave checks, save, lock move); the screen moves nothing
// on its own, so the jump reports that no room was opened and the item
// grid keeps its cell.
#include "takeoff/ui/data_d9.h"

namespace takeoff::ui {

bool Data_D9::seqSearchOtherRoom(const QString& number)
{
    (void)number;
    return false;
}

} // namespace takeoff::ui
