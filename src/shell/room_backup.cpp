/*
 * Copies a room row and its lines between the live tables and the backup tables, giving them a
 * fresh key on arrival, so one room can have several copies and a restore adds a room instead of
 * replacing one. Backup and restore work alike: a transaction does the reads and writes and
 * returns a key, with 0 for a source that was not found, and the message box follows once the
 * transaction has ended. Backup sets the room's check mark itself, while deleting a copy leaves
 * the mark to a later call of ClrD1Chk.
 */
#include "shell/room_backup.h"

#include "platform/messages.h"
#include "shell/table_copy.h"

namespace ModBackup {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

const QString kRooms = QStringLiteral("O_仕上拾Ｄ１");
const QString kLines = QStringLiteral("O_仕上拾Ｄ９");
const QString kRoomCopies = QStringLiteral("O_仕上拾Ｄ１BK");
const QString kLineCopies = QStringLiteral("O_仕上拾Ｄ９BK");
// Selects the source rows in both directions. Its parameter is the old key; the new key goes in
// through the list of replaced values.
const QString kByKey = QStringLiteral("キー１ = ?");

// Columns a copy does not take from the room (the keys are written apart).
const QStringList kRoomNotCopied{QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("ＳＥＱＮＯ"),
                                 QStringLiteral("ＬＯＧＩＮ"), QStringLiteral("排他区分"), QStringLiteral("D1_Chk"),
                                 QStringLiteral("ショットコード"), QStringLiteral("部位別集計編集ﾌﾗｸﾞ1"),
                                 QStringLiteral("部位別集計編集ﾌﾗｸﾞ2"), QStringLiteral("部位別集計編集キー１"),
                                 QStringLiteral("BACKUP_LOGIN"), QStringLiteral("BACKUP_日付")};
const QStringList kLineNotCopied{QStringLiteral("キー１"), QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("ＳＥＱＮＯＳｕｂ")};

// Gives the highest key plus one: 41 leads to 42. MAX over no rows is null, which leads to 1.
// Nothing reserves the number, so read it in the same transaction as the insert that uses it.
long long nextKey(Connection& c, const QString& sql, const platform::db::Params& params = {})
{
    const Value v = c.scalar(sql, params);
    return v.isEmpty() || v.isNull() ? 1 : v.toInt() + 1;
}

void roomMissing() { platform::msgBox(QStringLiteral("部屋データが見つかりません。"), mb::Critical); }

} // namespace

long long Heya_Backup(app::AppState& s, Connection& c, long long roomKey, const QDateTime& now)
{
    // Carries the key and the texts for the message box out of the transaction.
    struct Result {
        long long key = 0;
        QString f1, f2, no, name;
        long long lines = 0;
    };
    const Result r = shellcopy::transaction(c, [&] {
        Result r;
        auto room = c.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称 FROM O_仕上拾Ｄ１ WHERE キー１ = ?"),
                            {Value(roomKey)});
        if (room->eof())
            return r;
        r.f1 = room->value(0).toDisplayText();
        r.f2 = room->value(1).toDisplayText();
        r.no = room->value(2).toDisplayText();
        r.name = room->value(3).toDisplayText();
        // The texts have been taken, so the reader is released before more statements run on the
        // same connection.
        room.reset();
        r.key = nextKey(c, QStringLiteral("SELECT MAX(キー１) FROM O_仕上拾Ｄ１BK"));
        // Both keys of the copy become the copy key, and the key of the original room is not kept.
        // Floors and room number are what still tie a copy to its room.
        shellcopy::copyRows(c, kRooms, kRoomCopies, kRoomNotCopied,
                            {{QStringLiteral("キー１"), Value(r.key)},
                             {QStringLiteral("キー２"), Value(r.key)},
                             {QStringLiteral("BACKUP_LOGIN"), Value(s.loginName)},
                             {QStringLiteral("BACKUP_日付"), Value(now)}},
                            kByKey, {Value(roomKey)});
        shellcopy::copyRows(c, kLines, kLineCopies, kLineNotCopied, {{QStringLiteral("キー１"), Value(r.key)}}, kByKey,
                            {Value(roomKey)});
        // Counted in the copy table, so the box reports the lines that were written.
        r.lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９BK WHERE キー１ = ?"), {Value(r.key)}).toInt();
        // Done inside the transaction, so that the mark and the copy stand or fall together.
        SetD1Chk(c, roomKey, 1);
        return r;
    });
    // nextKey starts at 1 in an empty table, which leaves 0 free to mean that no room was found.
    if (r.key == 0) {
        roomMissing();
        return 0;
    }
    const QString cr = QStringLiteral("\r");
    platform::msgBox(QStringLiteral("ﾃﾞｰﾀのﾊﾞｯｸｱｯﾌﾟが終了しました。") + cr + QStringLiteral("　階（１）  ") + r.f1 + cr +
                         QStringLiteral("　階（２）  ") + r.f2 + cr + QStringLiteral("　部屋Ｎｏ  ") + r.no + cr +
                         QStringLiteral("　部屋名称  ") + r.name + cr + QStringLiteral("　拾い明細数  ") +
                         QString::number(r.lines),
                     mb::Information);
    return r.key;
}

// Leaves the copy in place, so restoring it twice gives two rooms with different keys.
long long Heya_Restore(app::AppState&, Connection& c, long long copyKey)
{
    const long long roomKey = shellcopy::transaction(c, [&]() -> long long {
        const Value floor = c.scalar(QStringLiteral("SELECT 階ｺｰﾄﾞ1 FROM O_仕上拾Ｄ１BK WHERE キー１ = ?"), {Value(copyKey)});
        if (floor.isEmpty())
            return 0;
        const QString category = floor.toDisplayText().trimmed().toUpper();
        // キー１ is numbered across all rooms, whereas キー２ below is numbered within the room's
        // category.
        const long long key1 = nextKey(c, QStringLiteral("SELECT MAX(キー１) FROM O_仕上拾Ｄ１"));
        long long key2 = 1;
        // Floors GG and ZZ each have their own キー２ series; all other floors share one. With a
        // highest キー２ of 7 in GG and 30 among the others, a GG copy gets 8 and a copy on floor 1F
        // gets 31. The IS NULL test is needed because NOT IN is not true for a null floor, so
        // those rooms would be left out of the maximum.
        if (category == QLatin1String("GG") || category == QLatin1String("ZZ"))
            key2 = nextKey(c, QStringLiteral("SELECT MAX(キー２) FROM O_仕上拾Ｄ１ WHERE 階ｺｰﾄﾞ1 = ?"), {Value(category)});
        else
            key2 = nextKey(c, QStringLiteral("SELECT MAX(キー２) FROM O_仕上拾Ｄ１ WHERE 階ｺｰﾄﾞ1 IS NULL OR "
                                             "階ｺｰﾄﾞ1 NOT IN ('GG', 'ZZ')"));
        shellcopy::copyRows(c, kRoomCopies, kRooms, {},
                            {{QStringLiteral("キー１"), Value(key1)}, {QStringLiteral("キー２"), Value(key2)}}, kByKey,
                            {Value(copyKey)});
        shellcopy::copyRows(c, kLineCopies, kLines, {}, {{QStringLiteral("キー１"), Value(key1)}}, kByKey,
                            {Value(copyKey)});
        return key1;
    });
    if (roomKey == 0) {
        roomMissing();
        return 0;
    }
    platform::msgBox(QStringLiteral("ﾃﾞｰﾀ復旧処理が終了しました。"), mb::Information);
    return roomKey;
}

// Does not touch the room's check mark. Call ClrD1Chk afterwards, since it counts the copies that
// remain.
void Heya_BkDelete(Connection& c, long long copyKey)
{
    shellcopy::transaction(c, [&] {
        c.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１BK WHERE キー１ = ?"), {Value(copyKey)});
        c.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９BK WHERE キー１ = ?"), {Value(copyKey)});
    });
}

void ClrD1Chk(Connection& c, const QString& floor1, const QString& floor2, const QString& roomNo)
{
    // One condition and one parameter list serve both tables, so the values must stay in the order
    // of the placeholders. Rooms are matched by floors and number because a copy does not hold its
    // room's key; rooms that share these values are cleared together.
    const platform::db::Params p{Value(floor1), Value(floor2), Value(roomNo)};
    const QString same = QStringLiteral("階ｺｰﾄﾞ1 = ? AND 階ｺｰﾄﾞ2 = ? AND 部屋ＮＯ = ?");
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１BK WHERE ") + same, p).toInt() == 0)
        c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET D1_Chk = 0 WHERE ") + same, p);
}

// Opens no transaction of its own, which lets Heya_Backup run it as part of its own.
void SetD1Chk(Connection& c, long long roomKey, int flag)
{
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET D1_Chk = ? WHERE キー１ = ?"), {Value(flag), Value(roomKey)});
}

std::vector<RoomCopy> RoomCopies(Connection& c)
{
    std::vector<RoomCopy> r;
    // Login and key come last in the order to settle ties between copies with the same date.
    auto rs = c.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, BACKUP_日付, BACKUP_LOGIN, キー１ "
                                     "FROM O_仕上拾Ｄ１BK ORDER BY 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, BACKUP_日付 DESC, "
                                     "BACKUP_LOGIN, キー１"));
    for (; !rs->eof(); rs->moveNext()) {
        RoomCopy x;
        x.floor1 = rs->value(0).toDisplayText();
        x.floor2 = rs->value(1).toDisplayText();
        x.roomNo = rs->value(2).toDisplayText();
        x.roomName = rs->value(3).toDisplayText();
        const Value when = rs->value(4);
        // A copy without a date gets an empty text instead of a converted one.
        x.when = when.isNull() || when.isEmpty() ? QString() : when.toDate().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        x.login = rs->value(5).toDisplayText();
        x.key = rs->value(6).toInt();
        r.push_back(x);
    }
    return r;
}

} // namespace ModBackup
