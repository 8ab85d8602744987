#pragma once
// The checks and settings behind the sign-in window: trial connection,
// server drive, password and in-use checks, the login list, the server
// history and the last login in the per-user store, the hidden entry of a
// server's database password, and the rights that the project manager's
// commands follow after the hand-over.
#include "app/appstate.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace signin {

using app::AppState;

// Upkeep run on the basic-information database while the server drive is
// read, and the step run after a sign-in before the settings defaults (the
// learning master). Both may be left empty.
void setKihonJohoUpgrade(std::function<void(platform::db::Connection&)> upgrade);
void setAfterSignIn(std::function<void(AppState&)> step);
void runAfterSignIn(AppState& s);

// 0 when the server answers (PostgreSQL: its database opens; embedded: the
// folder of its data files exists), -2 when a PostgreSQL server answers but
// has no database of the name its settings give, -1 otherwise.
int Test_Server(AppState& s, const QString& server);
// Opens the server's basic-information database, runs the upkeep, and reads
// `基本情報.ServerDrive` into s.serverDrive: 0 when done, -1 when there is
// no row or anything fails.
int Read_ServerDrive(AppState& s, const QString& server);
// Every `ユーザー名` of `ログイン` on the sign-in connection, in the order returned.
QStringList Set_UserName(AppState& s);
// The password check of a sign-in (and of the sign-in window's lock
// clearer): whether `user` (trimmed) exists and `password` matches its
// stored form; s.userKengen is set on a match and s.bukkenFolder whenever
// the row exists.
//  - An empty password matches only a login the administrator set so (an
//    empty stored password, or `空ﾊﾟｽﾜｰﾄﾞ許可` "1").
//  - A match on a password stored empty or as plain text (older versions)
//    stores it as its Argon2id hash at once.
//  - Every wrong password is counted for the login and this workstation
//    (the host name of its in-use marks, table `ﾊﾟｽﾜｰﾄﾞ誤り`) and written to
//    the login's log; after kWrongPasswords of them the next try on this
//    workstation waits kWrongPasswordWait seconds from the last (refused
//    unchecked meanwhile, with the seconds left), and a match here starts
//    this workstation's count again. Wrong passwords typed on another
//    workstation never delay this one.
// `now` is the clock (the system's when empty).
inline constexpr int kWrongPasswords = 5;
inline constexpr int kWrongPasswordWait = 30;
struct PasswordCheck {
    enum Result { Match, Wrong, Waiting, NoLogin } result = NoLogin;
    int waitSeconds = 0; // Waiting: the seconds left
};
PasswordCheck CheckPassword(AppState& s, const QString& user, const QString& password,
                            const std::function<QDateTime()>& now = {});
// The box of a refused try while the login waits.
QString WaitText(int seconds);
// CheckPassword with the system's clock: true on a match.
bool Chk_Pwd(AppState& s, const QString& user, const QString& password);
// True when the login was free and is now marked in use: one conditional
// update, so two workstations signing in at once never both succeed. A login
// refused as in use is written to its log as a warning.
// The mark records this workstation's host and this process (see
// TakeOverStale).
bool Chk_User(AppState& s, const QString& user);
// For a login refused as in use: when its mark was set on this workstation
// by a process that no longer runs (the program was killed or crashed),
// the mark becomes this process's, in one conditional update, so that of
// two programs taking over at once only one succeeds. True when taken over.
// A mark of another workstation, or one without its holder (set by an older
// version), is left alone: only the lock clearer removes it.
bool TakeOverStale(AppState& s, const QString& user);
// What the sign-in says before it takes a login over.
QString TakeOverText(const QString& user);
// The signed-in state after a confirmed sign-in: the login name, the edition
// code of the basic-information row (app::Get_KihonOpt) and the log context
// (share root, login, program), so that the program's log lines go to the
// login's log file from here on.
void BeginSession(AppState& s, const QString& login);
// One line about a sign-in of `login` in that login's log file (the log
// context is left as it is): the server and this machine, then the text.
void WriteSignInLog(const AppState& s, const QString& login, int level, const QString& text);
// The program's name in its log file name (TEVQZ80.log).
inline const QString kProgramName = QStringLiteral("TEVQZ80");

// The per-user store: last login and the server history.
QString Get_BeforeUser();
void SaveReg_User(const QString& name);
struct ServerList {
    QStringList entries;
    int selected = -1;
};
// The history for the server of the INI file (`iniServer`, as the state
// names it); stores it as the chosen server when none is stored yet.
ServerList Load_ServerList(const QString& iniServer);
// Replaces the history: the chosen server, then every other entry of the list.
void SaveReg_Server(const QStringList& list, const QString& server);

// The rights of a rights text (characters 1 to 5, "1" granted).
bool hasRight(const QString& rights, int right);
// What the rights table (app/rights.h) grants a rights text under an
// edition, in the groups of the project manager's menus.
struct MenuRights {
    bool projectCommands = false;   // project-management commands (copy, delete, rename, ...)
    bool compressedSave = false;    // 圧縮保存 (menu and pop-up)
    bool deleteTrash = false;       // 退避ﾃﾞｰﾀ削除
    bool masterManagement = false;  // ﾏｽﾀｰ管理 and ﾛｸﾞｲﾝﾕｰｻﾞｰ設定
    bool folderCommands = false;    // folder-tree pop-up, toolbar file buttons, 移動選択
};
MenuRights handOverRights(const QString& rights, int editionCode);

} // namespace signin

namespace app {
// The hidden entry of a server's database password (Ctrl+Alt+S): asks for
// the server until one is given, then for the password; OK stores it
// protected, Cancel leaves the stored one. The stored password is never shown.
void Input_ServerPwd();
} // namespace app
