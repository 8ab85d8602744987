/*
 * Answers who holds a lock on a project, and takes or frees it. Lock rows are read and written
 * through the sign-in connection, room record locks through the project connection, which
 * moveRoomLock alone requires. A check asks holderOf for the first holder and leaves the name in
 * haitaUser for the caller's message. The taking methods run that same check and the insert inside
 * one transaction on the lock table, so nobody can slip in between.
 */
#include "takeoff/roomlist/room_locks.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/recordlocks.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/error.h"

#include <optional>

namespace takeoff::roomlist {

using platform::Value;
using platform::db::Connection;

namespace {

const QString kLockTable = QStringLiteral("排他制御");

Connection& sys(app::AppState& s)
{
    if (!s.cnSystem)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("サインイン接続が開いていません。"), {});
    return *s.cnSystem;
}

// The first holder of `kind` on the project; with `ignoreOwn` this login's
// rows are left out. None when free.
std::optional<QString> holderOf(app::AppState& s, const QString& db, app::LockKind kind, bool ignoreOwn)
{
    QString where = QStringLiteral("排他区分 = ? AND 工事名称 = ?");
    platform::db::Params p{Value(app::codeText(kind)), Value(db)};
    // Without this clause a login's own row counts as a holder, so a second window of the same
    // user is refused too.
    if (ignoreOwn) {
        where += QStringLiteral(" AND ユーザー名 <> ?");
        p.emplace_back(s.loginName);
    }
    auto rs = sys(s).query(QStringLiteral("SELECT ユーザー名 FROM 排他制御 WHERE ") + where + QStringLiteral(" ORDER BY 登録順"), p);
    if (rs->eof())
        return std::nullopt;
    return rs->value(0).toDisplayText().trimmed();
}

void addOwn(app::AppState& s, const QString& db, app::LockKind kind)
{
    const QString code = app::codeText(kind);
    const Value has = sys(s).scalar(
        QStringLiteral("SELECT ユーザー名 FROM 排他制御 WHERE ユーザー名 = ? AND 工事名称 = ? AND 排他区分 = ?"),
        {Value(s.loginName), Value(db), Value(code)});
    // Taking twice leaves a single row, as an existing row of the same login, project and kind
    // suppresses the insert.
    if (has.isEmpty())
        sys(s).execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, ?)"),
                       {Value(s.loginName), Value(db), Value(code)});
}

template <class F>
auto serialised(app::AppState& s, F f) -> decltype(f())
{
    return platform::db::inLockedTransaction(sys(s), kLockTable, f);
}

bool ignoresOwn(app::LockKind kind)
{
    // Several users may hold this kind at once, each by a row, so one's own row must not read as
    // busy.
    return kind == app::LockKind::SiageHiroi;
}

} // namespace

RoomLocks::RoomLocks(app::OpenProject& project) : RoomLocks(project.state(), project.database(), project.project()) {}

QString listBusyMessage(const QString& holder)
{
    return QStringLiteral("「 ") + holder + QStringLiteral(" 」 が一覧編集中です。");
}

bool RoomLocks::chk_D1D9Lock(app::LockKind kind)
{
    const auto h = holderOf(s_, db_, kind, ignoresOwn(kind));
    if (!h)
        return true;
    s_.haitaUser = *h;
    return false;
}

void RoomLocks::upd_D1D9Lock(app::LockKind kind, bool release)
{
    if (release) {
        sys(s_).execute(QStringLiteral("DELETE FROM 排他制御 WHERE 排他区分 = ? AND ユーザー名 = ? AND 工事名称 = ?"),
                        {Value(app::codeText(kind)), Value(s_.loginName), Value(db_)});
        return;
    }
    serialised(s_, [&] {
        addOwn(s_, db_, kind);
        return true;
    });
}

bool RoomLocks::take(app::LockKind kind)
{
    const auto holder = serialised(s_, [&] {
        const auto h = holderOf(s_, db_, kind, ignoresOwn(kind));
        if (!h)
            addOwn(s_, db_, kind);
        return h;
    });
    if (!holder)
        return true;
    s_.haitaUser = *holder;
    return false;
}

bool RoomLocks::enterEdit(std::optional<app::LockKind>* busyKind)
{
    using K = app::LockKind;
    K which = K::SiageHeyaIchiran;
    const auto holder = serialised(s_, [&] {
        // The room list lock is asked first and counts own rows. The take-off lock is asked only
        // when that one is free, so when both are held `which` reports SiageHeyaIchiran.
        auto h = holderOf(s_, db_, K::SiageHeyaIchiran, false);
        which = K::SiageHeyaIchiran;
        if (!h) {
            h = holderOf(s_, db_, K::SiageHiroi, true);
            which = K::SiageHiroi;
        }
        if (!h)
            addOwn(s_, db_, K::SiageHeyaIchiran);
        return h;
    });
    if (!holder)
        return true;
    s_.haitaUser = *holder;
    if (busyKind)
        *busyKind = which;
    return false;
}

RoomLocks::Move RoomLocks::moveRoomLock(long long oldKey, long long newKey)
{
    if (!project_)
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("物件データベースが開いていません。"));
    if (newKey != 0) {
        if (project_->scalar(QStringLiteral("SELECT キー１ FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(newKey)}).isEmpty())
            return Move::Missing;
        if (!mdlChgSQL::setLockD1(s_, *project_, s_.loginName, newKey, 1, 1))
            return Move::Busy;
    }
    // With equal keys the release would drop the lock just taken: from 5 to 5 nothing is freed,
    // from 5 to 0 room 5 is freed without any take.
    if (oldKey != 0 && oldKey != newKey)
        mdlChgSQL::setLockD1(s_, *project_, QString(), oldKey, 0, 1);
    return Move::Moved;
}

} // namespace takeoff::roomlist
