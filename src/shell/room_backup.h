#pragma once
// Copies of single rooms of the finish take-off: a room's row with all its
// take-off lines, kept in `O_仕上拾Ｄ１BK` / `O_仕上拾Ｄ９BK` under a copy key
// of their own until the user deletes them, and added back to the project
// as a new room (last in its category) on restore. The room's check mark
// `D1_Chk` says that a copy of it exists.
//
// A copy holds every room and line column except the keys, the record lock,
// the running number `ＳＥＱＮＯ`, the check mark, the shot-outline link and
// the by-part summary marks; a restored room takes the copy table's defaults
// for those. Each operation runs in one transaction on the project
// connection: a failure leaves no half copy and no room without its lines.
#include "app/appstate.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace ModBackup {

// Copies the room with key `roomKey` and sets its check mark; then the
// information box "ﾃﾞｰﾀのﾊﾞｯｸｱｯﾌﾟが終了しました。" with floors, room number,
// name and the number of lines. A room that no longer exists: the critical
// box "部屋データが見つかりません。" and nothing is written. The copy key, or
// 0 when nothing was copied. Database errors are thrown.
long long Heya_Backup(app::AppState& s, platform::db::Connection& c, long long roomKey,
                      const QDateTime& now = QDateTime::currentDateTime());
// Adds the copy as a new room, then "ﾃﾞｰﾀ復旧処理が終了しました。". The new
// room's key, or 0 when the copy does not exist (critical box as above).
long long Heya_Restore(app::AppState& s, platform::db::Connection& c, long long copyKey);
// Deletes the copy's rows.
void Heya_BkDelete(platform::db::Connection& c, long long copyKey);
// Clears the check mark of the rooms with these floors and room number when
// no copy with them remains.
void ClrD1Chk(platform::db::Connection& c, const QString& floor1, const QString& floor2, const QString& roomNo);
// Sets the check mark of one room (0 or 1).
void SetD1Chk(platform::db::Connection& c, long long roomKey, int flag);

struct RoomCopy {
    QString floor1, floor2, roomNo, roomName, when, login;
    long long key = 0;
};
// The copies, those of one room together and newest first.
std::vector<RoomCopy> RoomCopies(platform::db::Connection& c);

} // namespace ModBackup
