#pragma once
// The report of a connection's collected errors: one box listing every error
// the connection's error collection holds from its last operation.
#include "platform/db/connection.h"

namespace kyotu {

// Shows the errors of `connection` (those numbered 0 are left out) in one
// message box headed by their number, each with its number, description,
// source, SQL state and native code, and returns how many it showed; 0 and no
// box when there are none. The collection is left as it is.
int Show_ConnErrors(platform::db::Connection& connection);

} // namespace kyotu
