/*
 * Backs the sign-in window: it probes a server, checks a password, claims the login row for this
 * process and then fills the session's values into AppState. The login functions share s.cnSystem
 * and give an empty or negative answer when it is not set. CheckPassword never touches the in-use
 * mark; Chk_User sets it in a step of its own, and TakeOverStale is for a login that Chk_User has
 * refused. Claims are conditional UPDATEs whose row count tells who won, so nothing is locked
 * between reading and writing. The last login and the server history go through
 * platform::UserStore under kApp.
 */
#include "app/signin.h"

#include "app/options.h"
#include "app/rights.h"
#include "app/serverconn.h"
#include "app/schema/procedures.h"
#include "common/logging.h"
#include "platform/messages.h"
#include "platform/process_identity.h"
#include "platform/userstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

using platform::db::Backend;
using platform::db::Connection;

namespace signin {

namespace {

const QString kApp = QStringLiteral("TEV8\\QZ");
const QString kServerGroup = QStringLiteral("ServerGroup");

// The hook sits in a function-local static, so it is built on first use and can be set even from
// another file's static initialisers.
std::function<void(Connection&)>& upgradeHook()
{
    static std::function<void(Connection&)> f;
    return f;
}

std::function<void(AppState&)>& afterSignInHook()
{
    static std::function<void(AppState&)> f;
    return f;
}

} // namespace

// A later call replaces the earlier hook, and passing an empty function switches it off.
void setKihonJohoUpgrade(std::function<void(Connection&)> upgrade) { upgradeHook() = std::move(upgrade); }
void setAfterSignIn(std::function<void(AppState&)> step) { afterSignInHook() = std::move(step); }
void runAfterSignIn(AppState& s)
{
    // Calling an empty std::function throws, so a program that set no step must be caught here.
    if (afterSignInHook())
        afterSignInHook()(s);
}

int Test_Server(AppState& s, const QString& server)
{
    try {
        auto cs = mdlChgSQL::serverDatabaseSettings(s, server, {});
        if (cs.backend == Backend::Sqlite) {
            // No server process: the server answers when its data folder is there.
            const auto probe = mdlChgSQL::serverDatabaseSettings(s, server, mdlChgSQL::kKihonJohoDB);
            // Only the folder is tested: a database file missing from an existing folder still
            // gives 0.
            return QFileInfo(probe.file).absoluteDir().exists() ? 0 : -1;
        }
        auto c = Connection::open(cs);
        c->close();
        return 0;
    } catch (const platform::Error& e) {
        // 3D000 is the SQLSTATE for a database that does not exist, which only a server that was
        // reached can report. Any other database error counts as no answer.
        return e.info().sqlState == QLatin1String("3D000") ? -2 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int Read_ServerDrive(AppState& s, const QString& server)
{
    try {
        auto c = Connection::open(mdlChgSQL::serverDatabaseSettings(s, server, mdlChgSQL::kKihonJohoDB));
        // The upkeep runs before the SELECT, so the query meets the table as the upkeep leaves it.
        // An exception from the hook ends in -1 like a failed connection.
        if (upgradeHook())
            upgradeHook()(*c);
        auto rs = c->query(QStringLiteral("SELECT ServerDrive FROM 基本情報"));
        int result = -1;
        if (rs && !rs->eof()) {
            // Only the first row counts. On every path to -1 before this line s.serverDrive keeps
            // its earlier value.
            s.serverDrive = rs->value(0).toDisplayText();
            result = 0;
        }
        if (rs)
            rs->close();
        c->close();
        return result;
    } catch (const std::exception&) {
        return -1;
    }
}

QStringList Set_UserName(AppState& s)
{
    QStringList names;
    if (!s.cnSystem)
        return names;
    auto rs = s.cnSystem->query(QStringLiteral("SELECT ユーザー名 FROM ログイン"));
    while (rs && !rs->eof()) {
        names << rs->value(0).toDisplayText();
        rs->moveNext();
    }
    return names;
}

namespace {

const QString kWrongTable = QStringLiteral("ﾊﾟｽﾜｰﾄﾞ誤り");
const QString kEmptyAllowed = QStringLiteral("空ﾊﾟｽﾜｰﾄﾞ許可");

// Counts a wrong password of `name` typed on workstation `here`: the row of
// the pair updated, or made (by another program of this workstation
// meanwhile too: then updated).
void countWrong(Connection& c, const QString& name, const QString& here, int tries, const QDateTime& at, bool haveRow)
{
    // `tries` is the new total, not an increment: the caller has already added the try being
    // counted.
    const QString update = QStringLiteral("UPDATE ﾊﾟｽﾜｰﾄﾞ誤り SET ﾊﾟｽﾜｰﾄﾞ誤り回数 = ?, ﾊﾟｽﾜｰﾄﾞ誤り時刻 = ? "
                                          "WHERE ユーザー名 = ? AND 端末 = ?");
    // No row hit means the row has gone since it was read, for instance through a successful
    // sign-in on this workstation, so the insert below makes it again.
    if (haveRow && c.execute(update, {tries, platform::Value(at), name, here}) > 0)
        return;
    try {
        c.execute(QStringLiteral("INSERT INTO ﾊﾟｽﾜｰﾄﾞ誤り (ユーザー名, 端末, ﾊﾟｽﾜｰﾄﾞ誤り回数, ﾊﾟｽﾜｰﾄﾞ誤り時刻) VALUES (?, ?, ?, ?)"),
                  {name, here, tries, platform::Value(at)});
    } catch (const platform::Error&) {
        // If the insert failed for a reason other than an existing row, this update is not caught
        // here and its error reaches the caller.
        c.execute(update, {tries, platform::Value(at), name, here});
    }
}

} // namespace

QString WaitText(int seconds)
{
    return QStringLiteral("ﾊﾟｽﾜｰﾄﾞを%1回間違えました。あと%2秒待ってから入力してください。").arg(kWrongPasswords).arg(seconds);
}

PasswordCheck CheckPassword(AppState& s, const QString& user, const QString& password,
                            const std::function<QDateTime()>& now)
{
    // The order matters: read the login row, read the guards, refuse while the wait runs, compare,
    // and only then rehash and clear the count. The early returns below leave the default result,
    // NoLogin.
    PasswordCheck r;
    const QString name = user.trimmed();
    if (name.isEmpty() || !s.cnSystem)
        return r;
    // The procedure gets the name padded with blanks to 20 characters (a longer one goes in
    // whole), while the statements further down pass the trimmed name.
    auto rs = s.cnSystem->callProcedure(QStringLiteral("usp_ログイン"), {name.leftJustified(20, QLatin1Char(' '))});
    if (!rs || rs->eof())
        return r;
    const platform::Value folder = rs->value(QStringLiteral("物件フォルダ"));
    // Null stands for the default folder; any text, the empty one too, is the folder itself.
    s.bukkenFolder = folder.isNull() ? mdlChgSQL::kDefaultBukkenFolder : folder.toDisplayText();
    // Kept as a Value beside its text, because the rehash below must tell a null from an empty
    // string.
    const platform::Value storedValue = rs->value(QStringLiteral("Password"));
    const QString stored = storedValue.toDisplayText();
    const QString rights = rs->value(QStringLiteral("権限２")).toDisplayText();
    rs->close();
    // The guards, on a database whose upkeep has added them. Wrong passwords
    // count per workstation: those typed elsewhere never delay this one.
    const bool guarded = s.cnSystem->columnExists(QStringLiteral("ログイン"), kEmptyAllowed)
                         && s.cnSystem->tableExists(kWrongTable);
    const QString here = platform::process::hostName();
    int wrong = 0;
    QDateTime lastWrong;
    bool haveRow = false;
    bool emptyAllowed = stored.trimmed().isEmpty(); // what the administrator stored
    if (guarded) {
        auto g = s.cnSystem->query(QStringLiteral("SELECT 空ﾊﾟｽﾜｰﾄﾞ許可 FROM ログイン WHERE ユーザー名 = ?"), {name});
        if (g && !g->eof())
            emptyAllowed = emptyAllowed || g->value(0).toDisplayText().trimmed() == QLatin1String("1");
        auto w = s.cnSystem->query(
            QStringLiteral("SELECT ﾊﾟｽﾜｰﾄﾞ誤り回数, ﾊﾟｽﾜｰﾄﾞ誤り時刻 FROM ﾊﾟｽﾜｰﾄﾞ誤り WHERE ユーザー名 = ? AND 端末 = ?"),
            {name, here});
        if (w && !w->eof()) {
            haveRow = true;
            const platform::Value tries = w->value(0), when = w->value(1);
            // A missing count reads as 0 and a missing time as an invalid QDateTime; either one
            // switches the wait below off.
            wrong = tries.isNull() || tries.isEmpty() ? 0 : int(tries.toInt());
            lastWrong = when.isNull() || when.isEmpty() ? QDateTime() : when.toDate();
        }
    }
    // The clock is read once, so the wait test and the stored time of a wrong password use the
    // same moment.
    const QDateTime at = now ? now() : QDateTime::currentDateTime();

    if (guarded && wrong >= kWrongPasswords && lastWrong.isValid()) {
        const qint64 left = at.msecsTo(lastWrong.addSecs(kWrongPasswordWait));
        // A refused try neither raises the count nor moves the stored time, so trying again during
        // the wait does not lengthen it.
        if (left > 0) {
            r.result = PasswordCheck::Waiting;
            // Rounded up, so that the box never shows 0 while the wait still runs: 19500 ms left
            // give (19500 + 999) / 1000 = 20, and 1 ms gives 1.
            r.waitSeconds = int((left + 999) / 1000);
            WriteSignInLog(s, name, 3, QStringLiteral("ﾊﾟｽﾜｰﾄﾞの誤りが%1回続いたため、入力を受け付けませんでした (あと%2秒)。")
                                           .arg(wrong)
                                           .arg(r.waitSeconds));
            return r;
        }
    }
    const bool typedEmpty = password.trimmed().isEmpty();
    // A password of blanks alone counts as empty here. Permission for an empty password is not
    // enough by itself: passwordMatches must still accept the text as typed.
    if ((typedEmpty && !emptyAllowed) || !schema::passwordMatches(stored, password)) {
        r.result = PasswordCheck::Wrong;
        if (guarded)
            countWrong(*s.cnSystem, name, here, wrong + 1, at, haveRow);
        WriteSignInLog(s, name, 3, QStringLiteral("ﾊﾟｽﾜｰﾄﾞが正しくありません。"));
        // With four wrong tries stored, this one makes five and the wait begins. The end of a wait
        // does not reset the count, so a sixth wrong password starts another full wait at once.
        if (guarded && wrong + 1 >= kWrongPasswords)
            WriteSignInLog(s, name, 3, QStringLiteral("ﾊﾟｽﾜｰﾄﾞの誤りが%1回続きました。次の入力は%2秒後から受け付けます。")
                                           .arg(wrong + 1)
                                           .arg(kWrongPasswordWait));
        return r;
    }
    // A password stored empty or in plain text by an older version: from now
    // on only its hash is kept, and an empty one stays allowed.
    if (!schema::isHashedPassword(stored)) {
        const QString hash = schema::hashPassword(password);
        // The WHERE clause repeats the old stored value, so a password changed since it was read
        // is not overwritten. Null needs a statement of its own, because "= NULL" is never true in
        // SQL.
        const QString sql = storedValue.isNull()
                                ? QStringLiteral("UPDATE ログイン SET PASSWORD = ? WHERE ユーザー名 = ? AND PASSWORD IS NULL")
                                : QStringLiteral("UPDATE ログイン SET PASSWORD = ? WHERE ユーザー名 = ? AND PASSWORD = ?");
        platform::db::Params p{hash, name};
        // The third placeholder exists only in the statement for a stored value that is not null,
        // and the order must stay hash, name, old password.
        if (!storedValue.isNull())
            p.push_back(stored);
        s.cnSystem->execute(sql, p);
        // The stored text is now a hash and no longer blank, so without this flag the same empty
        // password would be refused at the next sign-in.
        if (typedEmpty && guarded)
            s.cnSystem->execute(QStringLiteral("UPDATE ログイン SET 空ﾊﾟｽﾜｰﾄﾞ許可 = '1' WHERE ユーザー名 = ?"), {name});
    }
    if (guarded && haveRow)
        s.cnSystem->execute(QStringLiteral("DELETE FROM ﾊﾟｽﾜｰﾄﾞ誤り WHERE ユーザー名 = ? AND 端末 = ?"), {name, here});
    s.userKengen = rights;
    r.result = PasswordCheck::Match;
    return r;
}

bool Chk_Pwd(AppState& s, const QString& user, const QString& password)
{
    // Waiting and NoLogin come out as false just like a wrong password; a caller that needs the
    // seconds left must use CheckPassword.
    return CheckPassword(s, user, password).result == PasswordCheck::Match;
}

bool Chk_User(AppState& s, const QString& user)
{
    const QString name = user.trimmed();
    if (name.isEmpty() || !s.cnSystem)
        return false;
    const platform::process::Identity me = platform::process::self();
    long long changed = 0;
    if (s.cnSystem->columnExists(QStringLiteral("ログイン"), QStringLiteral("使用プロセス")))
        changed = s.cnSystem->execute(
            QStringLiteral("UPDATE ログイン SET 使用状況 = '1', 使用端末 = ?, 使用プロセス = ? "
                           "WHERE ユーザー名 = ? AND (使用状況 IS NULL OR 使用状況 = '')"),
            {me.host, me.token, name});
    else // a database whose upkeep could not add the holder: the mark alone
        changed = s.cnSystem->execute(
            QStringLiteral("UPDATE ログイン SET 使用状況 = '1' WHERE ユーザー名 = ? AND (使用状況 IS NULL OR 使用状況 = '')"),
            {name});
    // Zero rows means the mark was already set, but also that no such login exists, so the name
    // should have passed the password check first.
    if (changed == 1)
        return true;
    WriteSignInLog(s, name, 3, QStringLiteral("入力したＬＯＧＩＮは使用中です。"));
    return false;
}

bool TakeOverStale(AppState& s, const QString& user)
{
    const QString name = user.trimmed();
    if (name.isEmpty() || !s.cnSystem
        || !s.cnSystem->columnExists(QStringLiteral("ログイン"), QStringLiteral("使用プロセス")))
        return false;
    auto rs = s.cnSystem->query(
        QStringLiteral("SELECT 使用状況, 使用端末, 使用プロセス FROM ログイン WHERE ユーザー名 = ?"), {name});
    if (!rs || rs->eof())
        return false;
    const platform::Value mark = rs->value(0), host = rs->value(1), token = rs->value(2);
    rs->close();
    // Without a recorded host and process there is nobody to test for being gone, so such a mark
    // is not taken over.
    if (mark.isNull() || host.isNull() || token.isNull() || mark.toDisplayText().isEmpty())
        return false;
    if (!platform::process::isGoneHere({host.toDisplayText(), token.toDisplayText()}))
        return false;
    const platform::process::Identity me = platform::process::self();
    // The WHERE clause repeats the mark, host and token just read. If two programs both saw token
    // A, the first writes its own token, the second finds no row with A any more, and changed is
    // 0.
    const long long changed = s.cnSystem->execute(
        QStringLiteral("UPDATE ログイン SET 使用状況 = '1', 使用端末 = ?, 使用プロセス = ? "
                       "WHERE ユーザー名 = ? AND 使用状況 = ? AND 使用端末 = ? AND 使用プロセス = ?"),
        {me.host, me.token, name, mark, host, token});
    if (changed != 1)
        return false;
    WriteSignInLog(s, name, 3,
                   QStringLiteral("終了したプログラム(") + token.toDisplayText() + QStringLiteral(")の使用中を引き継ぎました。"));
    return true;
}

QString TakeOverText(const QString& user)
{
    return QStringLiteral("ＬＯＧＩＮ「") + user.trimmed()
           + QStringLiteral("」は、この端末で終了したプログラムが使用中のままになっています。\n"
                            "前回の排他情報をｸﾘｱして、ログインします。");
}

void BeginSession(AppState& s, const QString& login)
{
    // s.loginName keeps the name as given, while the log context gets it trimmed; comparisons with
    // s.loginName must allow for blanks.
    s.loginName = login;
    s.kihonJohoOpt = app::Get_KihonOpt(s);
    mdlLogging::SetLogContext(s.shareRoot, login.trimmed(), kProgramName);
}

void WriteSignInLog(const AppState& s, const QString& login, int level, const QString& text)
{
    // The login is passed explicitly, so this also works before BeginSession has set the log
    // context.
    mdlLogging::WriteLogFor(s.shareRoot, login.trimmed(), level,
                            QStringLiteral("ログイン ｻｰﾊﾞｰ[") + s.serverName + QStringLiteral("] 端末[")
                                + QSysInfo::machineHostName() + QStringLiteral("] ") + text);
}

QString Get_BeforeUser()
{
    return platform::UserStore().getSetting(kApp, QStringLiteral("login"), QStringLiteral("User"));
}

void SaveReg_User(const QString& name)
{
    platform::UserStore().saveSetting(kApp, QStringLiteral("login"), QStringLiteral("user"), name);
}

ServerList Load_ServerList(const QString& iniServer)
{
    platform::UserStore store;
    QString select = store.getSetting(kApp, kServerGroup, QStringLiteral("SelectServer"));
    if (select.isEmpty()) {
        store.saveSetting(kApp, kServerGroup, QStringLiteral("SelectServer"), iniServer);
        select = iniServer;
    }
    ServerList list;
    const auto all = store.getAllSettings(kApp, kServerGroup);
    // Values are taken whatever their key, so the SelectServer entry brings the chosen server into
    // the list beside the ServerName ones. With B chosen, A in the history and C in the INI file,
    // the list holds A, B and C, and B is selected.
    for (const auto& kv : all)
        list.entries << kv.second;
    if (!list.entries.contains(iniServer))
        list.entries << iniServer;
    list.selected = static_cast<int>(list.entries.indexOf(select));
    return list;
}

void SaveReg_Server(const QStringList& list, const QString& server)
{
    platform::UserStore store;
    // The whole group goes first; otherwise numbered entries of a longer, older list would survive
    // the new one.
    store.deleteSetting(kApp, kServerGroup);
    store.saveSetting(kApp, kServerGroup, QStringLiteral("SelectServer"), server);
    // The number is the position in the list and may leave gaps: A, B, C with B chosen stores
    // ServerName0 = A and ServerName2 = C. Load_ServerList does not look at the numbers.
    for (int i = 0; i < list.size(); ++i)
        if (list[i] != server)
            store.saveSetting(kApp, kServerGroup, QStringLiteral("ServerName%1").arg(i), list[i]);
}

bool hasRight(const QString& rights, int right)
{
    // `right` counts from 1: for "10100", right 3 looks at index 2 and is granted. Numbers below 1
    // or past the end of the text are not granted, so a short or empty text is no error.
    return right >= 1 && right <= rights.size() && rights[right - 1] == QLatin1Char('1');
}

MenuRights handOverRights(const QString& rights, int editionCode)
{
    using app::rights::Need;
    const auto g = [&](Need n) { return app::rights::grants(rights, editionCode, n); };
    MenuRights m;
    m.projectCommands = g(Need::Project);
    m.compressedSave = g(Need::ProjectSave);
    m.deleteTrash = g(Need::Trash);
    m.masterManagement = g(Need::Master);
    m.folderCommands = g(Need::Folder);
    return m;
}

} // namespace signin

namespace app {

void Input_ServerPwd()
{
    auto& ui = platform::Messages::current();
    // An empty name or Cancel ends the entry (asking again forever would
    // leave no way out of the box).
    const auto answer = ui.inputBox(QStringLiteral("ｻｰﾊﾞｰ名を入力して下さい."));
    if (!answer || answer->isEmpty())
        return;
    const QString server = *answer;
    const auto pwd = ui.maskedInputBox(QStringLiteral("'sa'のﾊﾟｽﾜｰﾄﾞを入力して下さい.\r　ｻｰﾊﾞｰ：") + server);
    // OK on an empty box still hands an empty password on; only Cancel is skipped.
    if (pwd)
        Set_ServerPwd(server, *pwd);
}

} // namespace app
