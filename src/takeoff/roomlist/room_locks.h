#pragma once
// The locks of the room list on the lock table `排他制御` of the open
// project and the record locks of the rooms:
//   "16" the room list in edit mode (one user at a time),
//   "17" a finish take-off screen open (every user who has one open),
//   "59" the room list open.
// Every check-and-take is one serialised step on the lock table (a
// transaction holding its update lock), so of several workstations taking
// at the same moment exactly one gets the lock. The record lock of a room
// (`ＬＯＧＩＮ`, `排他区分` of its row) moves by a conditional take of the
// new room first and a release of the old one only when that succeeded.
// Key 0 (a room not yet saved) is never locked.
#include "app/appstate.h"
#include "app/lock_kind.h"

namespace app {
class OpenProject;
}

#include <QString>
#include <QStringList>

namespace takeoff::roomlist {

// "「 " + holder + " 」 が一覧編集中です。"
QString listBusyMessage(const QString& holder);

class RoomLocks {
public:
    // The locks of the project database `projectDb` (its lock rows) and
    // its connection `project` (the record locks of its rooms; null: the
    // room moves refuse with an error).
    RoomLocks(app::AppState& s, const QString& projectDb, platform::db::Connection* project)
        : s_(s), db_(projectDb), project_(project)
    {
    }
    // The locks of an open project.
    explicit RoomLocks(app::OpenProject& project);

    // True when `kind` is free on the open project; SiageHiroi ("17")
    // leaves this login's own rows out, every other kind counts them. Busy:
    // the first holder in AppState::haitaUser.
    bool chk_D1D9Lock(app::LockKind kind);
    // release false: adds this login's row unless it has one; true: deletes
    // this login's rows of `kind` on the project.
    void upd_D1D9Lock(app::LockKind kind, bool release);
    // Checks `kind` as chk_D1D9Lock does and takes it, in one serialised
    // step. False (busy, holder named) or true (taken).
    bool take(app::LockKind kind);
    // Entering edit mode: "16" free (anybody) and "17" held by nobody else,
    // then "16" taken, in one serialised step. False names the holder;
    // `busyKind` says which kind refused.
    bool enterEdit(std::optional<app::LockKind>* busyKind = nullptr);

    enum class Move { Moved, Busy, Missing };
    // Moves this login's room lock from `oldKey` to `newKey` (the finish
    // rooms): the new room is taken conditionally first (Busy: another
    // login holds it, named in haitaUser; Missing: no such room), then the
    // old one is freed when it is free or this login's. A refusal keeps the
    // old lock. newKey 0 (a new room) only frees the old one.
    Move moveRoomLock(long long oldKey, long long newKey);

    app::AppState& state() { return s_; }

private:
    app::AppState& s_;
    QString db_;
    platform::db::Connection* project_ = nullptr;
};

} // namespace takeoff::roomlist
