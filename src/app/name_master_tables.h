#pragma once
// The three name tables that this system reads and that a name master of the
// maker's estimating program need not hold (`内外名称`, `区分名称`,
// `場所名称`): created there empty, each keyed by `分類3`, when a project or
// the system defaults choose such a master.
#include "app/appstate.h"

#include <QString>
#include <cstdint>

namespace kyotu {

// Creates each of the three tables that `database` on `server` lacks (a
// connection of its own, with the signed-in server's database password):
// the table, then its key on `分類3`; tables already there are left as they
// are, so a second run changes nothing. 0 when done. Any failure (the server
// or the database cannot be reached, the password is refused, a statement
// is refused): a box with its description (for a server this machine has no
// setting for, the setting to add), and 1.
std::uint8_t CreateMeishoTbls(app::AppState& s, const QString& database, const QString& server);

} // namespace kyotu
