#pragma once
// The server a run works with: the server state of the application state,
// the connection settings of each database of that server, the stored
// database password per server, the sign-in connection `cnSystem` and the
// release of the login at the end of the run.
//
// A server name resolves to a backend through the machine's server mapping
// (platform::db::serverSettings). The embedded server keeps the data files
// of its shared databases in <share root>/TEV8SVQZ/QZ/MST as
// "<database>.MDF"; a file is found there by its width-folded name whatever
// the case of its extension. Passwords live in the settings only: no text
// made here for a log or a box holds one (describeSettings).
#include "app/appstate.h"

#include <QString>

namespace mdlChgSQL {

using app::AppState;

// The databases the per-database settings are made for.
inline const QString kKihonJohoDB = QStringLiteral("Q80_ＱＺ基本情報");
inline const QString kKaraDB = QStringLiteral("Q80_ＱＺ空ＤＢ");
inline const QString kMeishoMstDB = QStringLiteral("Q80_名称ﾏｽﾀｰ");
inline const QString kTaniMstDB = QStringLiteral("Q80_単位ﾏｽﾀｰ");
inline const QString kYotoMstDB = QStringLiteral("Q80_用途ﾏｽﾀｰ");
inline const QString kKozoMstDB = QStringLiteral("Q80_構造ﾏｽﾀｰ");
inline const QString kSiageListDB = QStringLiteral("Q80_仕上ﾘｽﾄﾌｧｲﾙ");
inline const QString kKamokuKigoDB = QStringLiteral("Q80_科目記号");
inline const QString kKamokuSetDB = QStringLiteral("Q80_科目設定");
inline const QString kSiageErrorDB = QStringLiteral("Q80_仕上エラー");
inline const QString kMeishoKihonDB = QStringLiteral("Q80_名称ﾏｽﾀ基本");
inline const QString kDiskYoryoDB = QStringLiteral("ＴＥＶディスク容量");
inline const QString kSugatazuMstDB = QStringLiteral("Q80_姿図ﾏｽﾀｰ");
inline const QString kTateguMstDB = QStringLiteral("Q80_建具ﾏｽﾀｰ");
// The default project folder, relative to the share root.
inline const QString kDefaultBukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");

// The folder of the embedded server's shared data files, and the data file
// of a database there (the existing file when one matches by the width
// fold, else "<folder>/<database>.MDF").
QString sharedDataFolder(const QString& server);
QString dataFileIn(const QString& folder, const QString& database);

// Whether the machine's server settings register `server` ("(local)", or a
// section of its name in servers.ini): the only servers a password goes to.
bool isRegisteredServer(const QString& server);
// The password a connection to `server` carries: the stored one or the
// installation default for a registered server, none for any other name.
QString ServerPassword(const QString& server);

// Settings of `database` on `server` with the server's password
// (ServerPassword, unless the resolver gave one) and the time-outs of the state: through s.resolveDatabase when set, else the
// machine's mapping. An empty database: the server itself (PostgreSQL: the
// server's database without a schema; SQLite: no file). Throws
// platform::Error for a server the mapping refuses. For a server whose
// entry names SslMode=prefer over TCP, the first of the day writes
// PlainFallbackText to the day log (func::WriteDayLog), once.
platform::db::ConnectionSettings serverDatabaseSettings(const AppState& s, const QString& server,
                                                        const QString& database);
// The day log's warning about a server whose entry names SslMode=prefer.
QString PlainFallbackText(const QString& server);
// Settings of `database` on the chosen server (what BaseConnStr + database was).
platform::db::ConnectionSettings ConnSettings(const AppState& s, const QString& database);
// A text naming backend, host and database for boxes and logs; never the password.
QString describeSettings(const platform::db::ConnectionSettings& settings);

// The share root of a server: the one this installation's settings give
// (servers.ini ShareRoot, for "(local)" the data root) wins; the drive stored
// in the server's basic information (`storedDrive`) is used only where the
// settings give none, `storedApplies` (the server runs on this machine) and
// its folder exists. A copied installation so keeps to its own data.
QString ChooseShareRoot(const QString& configured, const QString& storedDrive, bool storedApplies);

// Server state for `server`: share root, server name, stored password and
// the base settings; with `open`, (re)opens the sign-in connection on the
// basic-information database (the previous one is closed first) and makes
// s.cnSystem and s.openDatabase point at this server. A failure to open is
// thrown (platform::Error); cnSystem is then null.
void SetConnStr(AppState& s, const QString& server, bool open);
// True when `server` names the signed-in server (an empty name included;
// "(local)" by any width and case, other names by the width fold).
bool IsSignedInServer(const AppState& s, const QString& server);
// A database of `server` opened by name with the signed-in login: the
// signed-in server through s.openDatabase, another through that server's
// settings (serverDatabaseSettings). Throws platform::Error.
std::unique_ptr<platform::db::Connection> OpenOtherDatabase(AppState& s, const QString& server, const QString& database);

// Closes and drops the sign-in connection.
void CloseSystem(AppState& s);

// A key of an INI file as the profile functions read it (a bare file name
// from the Windows folder): 0 with `value` set when the key holds a value
// (at most 127 characters, up to the first NUL), -1 otherwise (`value`
// unchanged).
int ReadIni(const QString& section, const QString& key, const QString& file, QString& value);

// Releases the signed-in login: clears its in-use mark and stores the
// current project folder. Errors are thrown.
void Login_Release(AppState& s);

} // namespace mdlChgSQL

namespace app {

// The stored database password of `server` (key exactly as given), or the
// installation default (environment TEV_DEFAULT_DB_PASSWORD, empty when
// unset); empty when the store cannot be read. A value stored by this
// program is protected for the user (sealed with a key kept in a file only
// the user can read); a plain value of earlier versions is read as it is.
QString Get_ServerPwd(const QString& server);
// Stores it protected. False when the store cannot be written.
bool Set_ServerPwd(const QString& server, const QString& password);
// The password stored for `server` under settings application `app`
// (section "ServerPWD"), with no installation default; empty when none is
// stored or the store or the sealed value cannot be read.
QString StoredPassword(const QString& app, const QString& server);
// Stores it protected under `app`. False when the store cannot be written.
bool StorePassword(const QString& app, const QString& server, const QString& password);

// The leading number of a text (optional sign, digits, decimal part),
// rounded to a whole number; 0 when the text does not begin with a number.
int LeadingNumber(const QString& text);

} // namespace app
