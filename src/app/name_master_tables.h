#pragma once
// The three name tables that this system reads and that a name master of the
// maker's estimating program need not hold (`内外名称`, `区分名称`,
// `場所名称`): created there empty, each keyed by `分類3`, when a project or
// the system defaults choose such a master.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QString>
#include <cstdint>

namespace app {

// Creates each of the three tables that `database` on `server` lacks (a
// connection of its own, with the signed-in server's database password):
// the table, then its key on `分類3`; tables already there are left as they
// are, so a second run changes nothing. 0 when done. Any failure (the server
// or the database cannot be reached, the password is refused, a statement
// is refused): a box with its description (for a server this machine has no
// setting for, the setting to add), and 1.
std::uint8_t CreateMeishoTbls(app::AppState& s, const QString& database, const QString& server);

// True for the name of a name master of the maker's estimating program
// ("T30_" or "T40_" first, letter case and width ignored), which lies on the
// server its option row names.
bool IsOtherServerMaster(const QString& database);
// The message for a master server this machine has no setting for, naming
// the setting file and the keys to add; empty when the server is set up
// (or the state resolves databases itself).
QString MasterServerMissing(const app::AppState& s, const QString& server);
// Opens name master `database` on `server` (another server's master; with
// `password` when given, else the server's stored one). A failure is thrown
// as platform::Error: for a server that is not set up its text is
// MasterServerMissing's, else the failure's own.
std::unique_ptr<platform::db::Connection> OpenMasterOnServer(const app::AppState& s, const QString& server,
                                                             const QString& database, const QString* password = nullptr);

// The folder (this machine's path) holding the files of the name masters of
// a chooser kind: 4 this system's own (TEV8SVQZ/QZ/MEI of the signed-in
// share), 5 and 6 the estimating program's (TEV3SVYW/YW/MEI and
// TEV4SVYW/YW/MEI of `server`; "(local)" in any case or width, or no server,
// is the signed-in share). Empty when that share root is not set on this
// machine. `share` receives the share's name for the messages.
QString NameMasterFolder(const app::AppState& s, int kind, const QString& server, QString* share = nullptr);
// The message for a server whose share is not reachable, naming the share
// and the setting to add.
QString ShareMissing(const QString& server, const QString& share);

} // namespace app
