#pragma once
// The process-wide application state of a signed-in program: who is signed
// in, the sign-in connection to the basic-information database, the server
// and share, and the holder named by the last lock test. An open project's
// database, masters and options are its own (app::OpenProject). The
// sign-in fills it; the lock operations, record locks and the lock screens
// read it. Only the fields those need are here so far; the sign-in adds the
// server, share and connection settings it keeps.
#include "common/grid_rowops.h"
#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace modDBCommon {
class Connections;
}

namespace app {

// The state's own set of shared connections (modDBCommon::StateConnections),
// made on first use. A copy of the state starts without one: connections
// are never shared between two states.
class StateConnectionSet {
public:
    StateConnectionSet();
    StateConnectionSet(const StateConnectionSet&);
    StateConnectionSet& operator=(const StateConnectionSet&);
    ~StateConnectionSet();
    modDBCommon::Connections& get();

private:
    std::unique_ptr<modDBCommon::Connections> set_;
};

// The name and specification marks of the exports and reports: with a
// switch "1", a finish name (specification name) that begins with the mark
// is written without it. Read by the project manager's load.
struct NameMarks {
    QString meishoSiji = QStringLiteral("0"); // MEISHO_SIJI
    QString meishoKigo;                       // MEISHO_KIGO
    QString kikakuSiji = QStringLiteral("0"); // KIKAKU_SIJI
    QString kikakuKigo;                       // KIKAKU_KIGO
    bool operator==(const NameMarks&) const = default;
};

struct AppState {
    // Sign-in connection to `Q80_ＱＺ基本情報`, open from sign-in to the end
    // of the program (not owned here).
    platform::db::Connection* cnSystem = nullptr;
    // Opens a new connection to a database of the signed-in server by its
    // name (a project `Q80_…`, a master). Throws platform::Error when the
    // database cannot be opened.
    std::function<std::unique_ptr<platform::db::Connection>(const QString& database)> openDatabase;

    QString loginName;        // the signed-in login
    QString haitaUser;        // holder found by the last lock test that was busy

    // ---- server and sign-in (filled by mdlChgSQL::SetConnStr and the sign-in window) ----
    QString serverName;       // the chosen server; "(local)" for the embedded one; empty: none
    QString shareRoot;        // this machine's folder that stands for \\server\ (no trailing '/')
    QString serverDrive;      // the server drive as the basic-information row names it
    // Connection settings of the chosen server without a database, the base
    // every connection of the session starts from: backend, host, password
    // and time-outs. The password is never shown or logged.
    platform::db::ConnectionSettings baseSettings;
    // How a server and a database name become connection settings. Empty:
    // the machine's server mapping (platform::db::serverSettings) with the
    // data files of the embedded server in the share's MST folder. Tests set
    // their own.
    std::function<platform::db::ConnectionSettings(const QString& server, const QString& database)> resolveDatabase;
    QString userKengen;       // rights text `権限２` of the signed-in login
    QString bukkenFolder;     // current project folder, relative to the share root
    int connTimeout = 120;    // connection time-out, seconds (statements keep the command time-out)
    int kihonJohoOpt = 0;     // edition code `基本情報Opt`
    NameMarks nameMarks;      // export name marks (edition 9 only)
    Module2::CopyState gridCopy; // what the last copy of any grid took (the grids' edit commands)
    int sanshoKind = 0;       // which master reference window opens first
    // The shared connections used outside an open project (sign-in and
    // manager level, and the project while it is created or upgraded); an
    // open project keeps its own (app::OpenProject).
    StateConnectionSet connections;
};

// The program's one instance.
AppState& state();

// Whether two login names are the same as the server compares them: without
// regard to case, width and blanks around them.
bool sameLogin(const QString& a, const QString& b);

} // namespace app
