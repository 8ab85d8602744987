#pragma once
// Small helpers every screen's logic uses: the mouse pointer before a
// message box and closing database objects. The helpers that act on
// windows and boxes are in common/ui/window_helpers.h.
#include <QString>

namespace kyotu {

// Moves the mouse pointer to (x, y) in pixels; (0, 0) means the centre of
// the primary screen. Harmless where the platform does not let a program
// move the pointer.
void SetMousePos(int x, int y);

} // namespace kyotu

namespace func {

// Closes a connection or record set held by a smart pointer when it is open,
// and empties the pointer in any case.
template <class Ptr>
void CloseCn(Ptr& connection)
{
    if (connection && connection->isOpen())
        connection->close();
    connection = nullptr;
}
template <class Ptr>
void CloseRs(Ptr& recordset)
{
    CloseCn(recordset);
}

} // namespace func
