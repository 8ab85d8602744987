#pragma once
// The master databases an open project uses, as its one-row option table
// `オプション` names them, and a few small reads of the environment around
// the sign-in (the by-part output program's folder, the regional check).
#include "app/appstate.h"

#include <QHash>
#include <QList>
#include <QString>

namespace app {

// A value of `オプション` on the database of `settings` by index: 1..5 and 11..15 the name, unit, use and structure
// masters and the finish-list file (database names), 6..8 the inside,
// outside and shared fittings, 16 the cost-item settings, 17 the name
// master's server. A table without rows gives " "; an unknown index "".
// Errors are thrown.
QString GetBukkenMstName(const platform::db::ConnectionSettings& settings, int index);
// The same, read on an open connection to the project.
QString GetBukkenMstName(platform::db::Connection& project, int index);
// Several of those values in one read of the row (index -> value).
QHash<int, QString> GetBukkenMstNames(const platform::db::ConnectionSettings& settings, const QList<int>& indexes);
QHash<int, QString> GetBukkenMstNames(platform::db::Connection& project, const QList<int>& indexes);

// The master choice of a project as its option row names it: the five
// master databases, and the server of the name master (kept only when the
// name master lies on another server, a name without the "Q80_" prefix).
struct MasterChoice {
    QString meishoMst, taniMst, yotoMst, kozoMst, siageList;
    QString meishoMstServer;  // empty: the chosen server
    QString meishoMstOption;  // the row's server column as it stands (trimmed)
    bool operator==(const MasterChoice&) const = default;
};
// Reads the master choice from the option row of the database of
// `settings`, or of the open connection `project`. A table without rows
// gives " " for each name. Errors are thrown.
MasterChoice ReadBukkenMstConn(const platform::db::ConnectionSettings& settings);
MasterChoice ReadBukkenMstConn(platform::db::Connection& project);

// The install folder of the by-part quantity output program (per-user store), "" when missing.
QString Get_BuibetsuExePath();
// True when Japanese file names reach the file system unchanged, which is
// all the program needs of the user's locale.
bool LocaleOpensFiles();
// Warns when files with Japanese names cannot be opened (nothing else
// changes); a locale of another region alone is no reason to warn.
void Chk_Locale();
// The text up to its first NUL; "" when it holds none.
QString CutAtNul(const QString& text);

} // namespace app

namespace app {

// One project by the names of its databases: its own ("Q80_" + name) and
// the masters its option row chose. What the work-file copies and the
// transfer jobs take from the open project (OpenProject::databases()).
struct ProjectDatabaseNames {
    QString database;
    app::MasterChoice masters;
};

} // namespace app
