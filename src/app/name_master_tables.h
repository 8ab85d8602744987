#pragma once
// The three name tables that this system reads and that a name master of the
// maker's estimating program need not hold (`内外名称`, `区分名称`,
// `場所名称`): created there empty, each keyed by `分類3`, when a project or
// the system defaults choose such a master.
#include "app/appstate.h"

#include <QString>
#include <cstdint>

namespace kyotu {

// Creates the three tables in `database` on `server` (a connection of its
// own, with the signed-in server's database password), one after the other:
// the table, then its key. The first statement the server refuses (the
// first table exists already) ends the work quietly: 0. 0 as well when all
// were made. Any other failure (the server or the database cannot be
// reached, the password is refused): a box with its description, and 1.
std::uint8_t CreateMeishoTbls(app::AppState& s, const QString& database, const QString& server);

} // namespace kyotu
