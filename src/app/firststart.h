#pragma once
// The first start on a machine (or on a server that holds none of the
// system's databases): the shared databases are built from the schema, the
// server drive is written into the basic-information row and into
// `TEVQZ8.ini` [Common] of the Windows folder, the server becomes the chosen
// one of the per-user store, and the first administrator login is asked for.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace StartMain {

inline const QString kEmbeddedServer = QStringLiteral("(local)");

// True when `server` has no basic-information database.
bool FirstStartNeeded(app::AppState& s, const QString& server = kEmbeddedServer);

// Builds every shared database of the system that `server` lacks (or only
// those named in `only`), writes `serverDrive` into `基本情報`, and, for the
// embedded server, fills the missing keys of `TEVQZ8.ini` [Common] and the
// chosen server of the per-user store. Returns the databases it built.
// Throws platform::Error when a database cannot be built.
QStringList SetUpServer(app::AppState& s, const QString& server, const QString& serverDrive,
                        const QStringList& only = {});

// The installation's default name master `Q80_名称ﾏｽﾀｰ` and finish-list
// file `Q80_仕上ﾘｽﾄﾌｧｲﾙ` in the share folders that list the masters of
// their kind (MEI, LIST below TEV8SVQZ/QZ of `shareRoot`) and recorded as
// attached from there, so that every list offers them and they open as
// any copy of them does. The server made them where it keeps its own
// databases; an installation set up before they had their place still has
// them there: each is moved (SQLite) or given the stub of its schema
// (PostgreSQL), with its rows, and the projects that name it go on
// finding it under the same name. One recorded already, missing, or whose
// place holds another file is left as it is, as is one that cannot be
// moved now (it still opens where it is; the next sign-in tries again),
// or whose share folder is not there (the share's folders are made at the
// start and after the sign-in). Returns the databases placed.
QStringList PlaceDefaultMasters(app::AppState& s, const QString& server, const QString& shareRoot,
                                platform::db::Connection& kihon);

// The keys of `TEVQZ8.ini` [Common] that name the embedded server and its
// share (ServerDrive `serverDrive`, ServerName "(local)"), each written only
// when missing: the sign-in cannot start without them.
void FillWorkstationCommon(const QString& serverDrive);

// When `ログイン` of the basic-information database on `server` has no row:
// asks for the first administrator's login name and password (input boxes;
// Cancel declines) and stores the login with all five rights and the hashed
// password; the login becomes the last login of the per-user store, so the
// sign-in offers it. True when a login was stored.
bool OfferFirstAdministrator(app::AppState& s, const QString& server = kEmbeddedServer);

// Every folder the system uses on this workstation: below the data root
// the program folders (TEV8/QZ/SYSTEM, TEMP, TEMP2, GIF, TEVCAD, BIM/INI,
// MST) and the folder of the settings files (WINDOWS).
QStringList WorkstationFolders();
// Every folder the system uses below a server's share root (`shareRoot`,
// this machine's folder for \\server\): TEV8SVQZ/QZ and its DATA, TRASH,
// TEMP (with LOG), PRINT, CALC, MEI, DB, LIST, MST, QZDRW and QZSHOT.
QStringList ShareFolders(const QString& shareRoot);
// Makes the missing ones of `folders`; returns those that could not be made.
QStringList MakeFolders(const QStringList& folders);

// The folders of a share at a start: the missing ones made, and the work
// files and folders that file operations left in it removed (never those of
// a running process of this machine, nor those of a writer whose journal
// record is still to be recovered; with `exclusive`, the embedded server's
// share while this program holds the data root, those of other machines at
// once, otherwise once a day old). Failures to make a folder are shown in
// one box ("…を作成できません。").
void PrepareShare(const QString& shareRoot, bool exclusive);
// The same for the share of the server signed in to, after the sign-in
// (the embedded server's share was prepared at start).
void PrepareSignedInShare(const app::AppState& s);

// The work files and folders that this workstation's processes left below
// its TEV8 folder (the copies of archive saves and calculation runs in
// QZ/TEMP, an export's work file beside its output in TEV8 itself) once
// those processes have ended, and the spent journals there.
void SweepWorkstation();

// Before anything is written at a start: what the program makes is its
// user's alone (or the group's, in a data root that is a group's folder,
// platform/file_modes.h), and a data root or settings folder of an earlier
// installation that others may read is narrowed to that, with a line in the
// day log. Returns how many entries were narrowed.
int ProtectDataRoot();
// After the sign-in: the share of a server outside the data root that is a
// group's folder lets the group read what the program makes there.
void ProtectSignedInShare(const app::AppState& s);

// Both for the embedded server, as the program runs them before the splash,
// after the workstation's folders (with the work files left below its
// TEV8, SweepWorkstation) and the embedded share have been prepared; the server drive
// is the embedded server's share root. On a server already set up (by
// another workstation sharing it) the missing [Common] keys are filled.
// Failures are shown in a box; the program goes on to the sign-in.
void RunFirstStart(app::AppState& s);

} // namespace StartMain
