/*
 * Keeps the timber take-off's two operation locks as rows of `排他制御`, reached over the sign-in
 * connection. A lock is a row of user, project and kind. Both takes run inside
 * inLockedTransaction, so what they read still holds when they insert their row. A refused test
 * leaves the holder's name in `haitaUser` for the caller.
 */
#include "timber/timber_locks.h"

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/error.h"

namespace timber::locks {

using platform::Value;

namespace {

platform::db::Connection& sys(app::AppState& s)
{
    if (!s.cnSystem)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("サインイン接続が開いていません。"));
    return *s.cnSystem;
}

// The first holder of the kind on the project (the login's own rows left
// out when `others`), empty when none.
QString holderOf(app::AppState& s, const QString& db, app::LockKind kind, bool others)
{
    QString sql = QStringLiteral("SELECT TOP 1 ユーザー名 FROM 排他制御 WHERE 排他区分 = ? AND 工事名称 = ?");
    platform::db::Params p{Value(app::codeText(kind)), Value(db)};
    if (others) {
        // The placeholders are filled in order, so the clause and its parameter are added
        // together, both at the end.
        sql += QStringLiteral(" AND ユーザー名 <> ?");
        p.push_back(Value(s.loginName));
    }
    auto rs = sys(s).query(sql + QStringLiteral(" ORDER BY 登録順"), p);
    return rs->eof() ? QString() : rs->value(0).toText().trimmed();
}

bool busy(app::AppState& s, const QString& db, app::LockKind kind, bool others)
{
    const QString h = holderOf(s, db, kind, others);
    if (h.isEmpty())
        return false;
    s.haitaUser = h;
    return true;
}

void insertOwn(app::AppState& s, const QString& db, app::LockKind kind)
{
    auto& c = sys(s);
    const Value n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = ? AND 工事名称 = ? AND ユーザー名 = ?"),
                             {Value(app::codeText(kind)), Value(db), Value(s.loginName)});
    // Inserts when the login has no such row, so taking the lock twice leaves one. Count and
    // insert are one step just through the caller's transaction.
    if (n.toInt() == 0)
        c.execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, ?)"),
                  {Value(s.loginName), Value(db), Value(app::codeText(kind))});
}

} // namespace

bool chk_E1E9Lock(app::AppState& s, const QString& projectDb, app::LockKind kind)
{
    // Reads without a transaction, so a free answer reserves nothing.
    return !busy(s, projectDb, kind, kind == kScreenLock);
}

bool TakeListLock(app::AppState& s, const QString& projectDb, bool* listBusy)
{
    return platform::db::inLockedTransaction(sys(s), QStringLiteral("排他制御"), [&] {
        // Counts the login's own rows too, so a second list edit by the same login is refused. As
        // this test comes first, `listBusy` is true when both kinds are held; it stays untouched
        // when the lock is taken.
        if (busy(s, projectDb, kListLock, false)) {
            if (listBusy)
                *listBusy = true;
            return false;
        }
        if (busy(s, projectDb, kScreenLock, true)) {
            if (listBusy)
                *listBusy = false;
            return false;
        }
        insertOwn(s, projectDb, kListLock);
        return true;
    });
}

bool TakeScreenLock(app::AppState& s, const QString& projectDb)
{
    return platform::db::inLockedTransaction(sys(s), QStringLiteral("排他制御"), [&] {
        insertOwn(s, projectDb, kScreenLock);
        return true;
    });
}

void ReleaseLock(app::AppState& s, const QString& projectDb, app::LockKind kind)
{
    sys(s).execute(QStringLiteral("DELETE FROM 排他制御 WHERE 排他区分 = ? AND 工事名称 = ? AND ユーザー名 = ?"),
                   {Value(app::codeText(kind)), Value(projectDb), Value(s.loginName)});
}

} // namespace timber::locks
