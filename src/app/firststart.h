#pragma once
// The first start on a machine (or on a server that holds none of the
// system's databases): the shared databases are built from the schema, the
// server drive is written into the basic-information row and into
// `TEVQZ8.ini` [Common] of the Windows folder, the server becomes the chosen
// one of the per-user store, and the first administrator login is asked for.
#include "app/appstate.h"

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

// When `ログイン` of the basic-information database on `server` has no row:
// asks for the first administrator's login name and password (input boxes;
// Cancel declines) and stores the login with all five rights and the hashed
// password. True when a login was stored.
bool OfferFirstAdministrator(app::AppState& s, const QString& server = kEmbeddedServer);

// Both for the embedded server, as the program runs them before the splash.
// Failures are shown in a box; the program goes on to the sign-in.
void RunFirstStart(app::AppState& s);

} // namespace StartMain
