/*
 * Carries one edited room number, name or count into the tables that hold a copy of it.
 * Update_SS3_Room reads the room record once, before any write, and its floor list then drives the
 * per-floor updates of each branch, while its old number still finds the rows that are keyed by
 * number. Typed numbers and counts first pass through roomNoForm and countForm, so comparing and
 * storing use the same padded text. Refusals of the input return before the transaction opens, and
 * a platform error inside it becomes a Refusal too. An empty result therefore means either written
 * or nothing to do.
 */
#include "summaries/by_part_editor/room_edit.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace summaries::by_part_editor {

using platform::Value;
using platform::db::Params;

namespace {

// The number, name and count branches all pass this same table name to the locked transaction, so
// they compete for one lock.
const QString kRoomEditAxis = QStringLiteral("部位別集計横軸");

// The table name is put into the SQL text because a name cannot be bound as a parameter; the
// values beside it are bound.
QString roomEditTable(int typeNo) { return typeNo == 1 ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１"); }

void roomEditStep(WriteProbe* p, const char* name)
{
    // The probe is optional; with a null pointer the step marks do nothing, so the update code
    // needs no test of its own.
    if (p)
        p->step(name);
}

// The last `n` characters of the text behind n blanks (right-aligned).
QString roomEditRight(const QString& text, int n) { return (QString(n, u' ') + text).right(n); }

// True when a calculated room of the class already has `roomNo` on a floor
// of the room's range.
bool roomNumberTaken(Connection& c, const CellRef& ref, const CellRoom& room, const QString& roomNo)
{
    // The room being edited is not left out of the count, so the caller must have ruled out an
    // unchanged number first. One floor with a match settles the answer, and an empty floor list
    // gives false.
    for (const QString& floor : room.floors)
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D1 WHERE タイプ区分 = ? AND 階ｺｰﾄﾞ1 = ? AND 仕上区分ｺｰﾄﾞ = ? "
                                    "AND 部屋NO = ?"),
                     {Value(ref.typeNo), Value(floor), Value(ref.sKbn), Value(roomNo)})
                .toInt() > 0)
            return true;
    return false;
}

} // namespace

QString roomNoForm(const QString& typed)
{
    QString s = typed.trimmed();
    int zeros = 0;
    // Stopping one character short of the end keeps a lone zero: "0007" becomes "   7" and "0000"
    // becomes "   0". For empty text the bound is -1, so the loop does not run and the result is
    // four blanks.
    while (zeros < s.size() - 1 && s[zeros] == u'0')
        ++zeros;
    s = s.mid(zeros);
    return roomEditRight(s, 4);
}

QString countForm(const QString& typed)
{
    const QString s = typed.trimmed();
    // Only a blank or a single "0" turns into one. "00" stays as " 00" and is refused later by the
    // range test, and "12" becomes " 12". Longer text keeps its last three characters.
    if (s.isEmpty() || s == u"0")
        return QStringLiteral("  1");
    return roomEditRight(s, 3);
}

std::optional<Refusal> Update_SS3_Room(Connection& project, const CellRef& ref, const RoomChange& change, QString* restore,
                                       WriteProbe* probe)
{
    if (change.col < 5 || change.col > 7)
        return std::nullopt;
    // A row whose D1seq is no whole number stands for no stored room, so it ends quietly instead
    // of with a refusal.
    bool ok = false;
    ref.d1seq.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const CellRoom room = readCellRoom(project, ref.typeNo, ref.d1seq, floorList(project, ref.typeNo));
    if (!room.found)
        return std::nullopt;
    const Params roomKey = {Value(ref.typeNo), Value(ref.d1seq.trimmed().toLongLong()), Value(ref.sKbn)};
    // The parameters are bound by position: first the SET values, then the three of roomKey, and
    // the floor last. floorParams appends the floor for that reason, and a new condition here
    // needs its value at the same place.
    const QString perFloor = QStringLiteral(" WHERE タイプ区分 = ? AND D1seq = ? AND 仕上区分ｺｰﾄﾞ = ? AND 階ｺｰﾄﾞ1 = ?");
    const QString cellsOf = QStringLiteral(" WHERE タイプ区分 = ? AND 内外区分 = ? AND 仕上区分コード = ? AND 階コード = ? AND 部屋コード = ?");
    auto floorParams = [&](const Params& head, const QString& floor) {
        Params p = head;
        p.push_back(Value(floor));
        return p;
    };
    // The room's cells of `部位別集計縦軸` on every floor of its range set.
    auto updateCells = [&](const QString& set, const Params& values) {
        // The cells are found by the room number as it was read, also when the new value is itself
        // a room number. Each floor takes a single statement, so the changed key is not needed
        // again.
        for (const QString& floor : room.floors) {
            Params p = values;
            p.insert(p.end(), {Value(ref.typeNo), Value(ref.naigai), Value(ref.sKbn), Value(floor), Value(room.roomNo)});
            project.execute(QStringLiteral("UPDATE 部位別集計縦軸 SET ") + set + cellsOf, p);
        }
    };

    if (change.col == 5) {
        const QString roomNo = roomNoForm(change.value);
        // Filled before the comparison, so the caller gets the stored number back even when the
        // typed one means the same, such as "0007" for a stored "   7".
        if (restore)
            *restore = room.roomNo;
        if (roomNo == room.roomNo)
            return std::nullopt;
        // The checks before anything is written: the number free on every
        // floor of the room, no room naming this one as its base room.
        if (roomNumberTaken(project, ref, room, roomNo))
            return Refusal{kRoomNoExists, 5, 0, platform::mb::Critical};
        // The base-room test takes the class from the take-off row itself and not from the grid's
        // cell reference. The old number is padded to four characters to match the form in which
        // it is looked up.
        const Value cls = project.scalar(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ FROM %1 WHERE キー１ = ?").arg(roomEditTable(ref.typeNo)),
                                         {Value(room.key1)});
        if (project.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 元の部屋階 = ? AND 元の部屋部屋ＮＯ = ? AND 仕上区分ｺｰﾄﾞ = ?")
                               .arg(roomEditTable(ref.typeNo)),
                           {Value(room.floor1), Value(roomEditRight(room.roomNo, 4)), cls})
                .toInt() > 0)
            return Refusal{kRoomIsBase, 5, 0, platform::mb::Critical};
        try {
            // The first check ran without the lock, so it is repeated under it. Its throw comes
            // before the first UPDATE and reaches the handler below, which turns it into a
            // refusal.
            platform::db::inLockedTransaction(project, kRoomEditAxis, [&] {
                // Another login may have taken the number since the check.
                if (roomNumberTaken(project, ref, room, roomNo))
                    throw platform::Error(platform::err::IntegrityViolation, kRoomNoExists);
                roomEditStep(probe, "room");
                project.execute(QStringLiteral("UPDATE %1 SET 部屋ＮＯ = ? WHERE キー１ = ?").arg(roomEditTable(ref.typeNo)),
                                {Value(roomNo), Value(room.key1)});
                roomEditStep(probe, "calculated rooms");
                // These rows are found by D1seq and not by room number, so the take-off row
                // changed just before does not affect the match.
                for (const QString& floor : room.floors)
                    project.execute(QStringLiteral("UPDATE C_仕上拾D1 SET 部屋NO = ?") + perFloor,
                                    floorParams({Value(roomNo), roomKey[0], roomKey[1], roomKey[2]}, floor));
                roomEditStep(probe, "calculated lines");
                // Lines are matched by room number, so the new number is bound first for SET and
                // the old one last for WHERE. Swapping the two would find no line of this room.
                const QString linesOf = QStringLiteral(" SET 部屋NO = ? WHERE タイプ区分 = ? AND 仕上区分ｺｰﾄﾞ = ? AND 階ｺｰﾄﾞ1 = ? "
                                                       "AND 部屋NO = ?");
                for (const QString& floor : room.floors)
                    for (const char* t : {"C_仕上拾D9", "増減式新"})
                        project.execute(QStringLiteral("UPDATE ") + QString::fromUtf8(t) + linesOf,
                                        {Value(roomNo), Value(ref.typeNo), Value(ref.sKbn), Value(floor), Value(room.roomNo)});
                // The formula rows of the room's floor range carry its number too.
                project.execute(QStringLiteral("UPDATE 増減式") + linesOf,
                                {Value(roomNo), Value(ref.typeNo), Value(ref.sKbn), Value(room.floor1), Value(room.roomNo)});
                roomEditStep(probe, "cells");
                updateCells(QStringLiteral("部屋コード = ?"), {Value(roomNo)});
                roomEditStep(probe, "end");
            });
        } catch (const platform::Error& e) {
            // A timeout is reported as busy, other platform errors with their own description.
            // Exceptions of other types pass on to the caller.
            return Refusal{e.number() == platform::err::Timeout ? kBusy : e.description(), 5, 0, platform::mb::Critical};
        }
        return std::nullopt;
    }

    if (change.col == 6) {
        // DelCrLf runs before the cut to 40, so what it takes out does not count toward that
        // limit.
        const QString name = func::SjisCutB(kyotu::DelCrLf(change.value), 40);
        // A missing code is stored as three blanks, so the column does not receive an empty
        // string.
        const QString code = change.nameCode.isEmpty() ? QStringLiteral("   ") : change.nameCode;
        try {
            platform::db::inLockedTransaction(project, kRoomEditAxis, [&] {
                roomEditStep(probe, "room");
                project.execute(QStringLiteral("UPDATE %1 SET 部屋名称 = ?, 部屋名称ｺｰﾄﾞ = ? WHERE キー１ = ?").arg(roomEditTable(ref.typeNo)),
                                {Value(name), Value(code), Value(room.key1)});
                roomEditStep(probe, "calculated rooms");
                for (const QString& floor : room.floors)
                    project.execute(QStringLiteral("UPDATE C_仕上拾D1 SET 部屋名称 = ?, 部屋名称ｺｰﾄﾞ = ?") + perFloor,
                                    floorParams({Value(name), Value(code), roomKey[0], roomKey[1], roomKey[2]}, floor));
                roomEditStep(probe, "cells");
                updateCells(QStringLiteral("部屋名称 = ?, 部屋名称ｺｰﾄﾞ = ?"), {Value(name), Value(code)});
                roomEditStep(probe, "end");
            });
        } catch (const platform::Error& e) {
            return Refusal{e.number() == platform::err::Timeout ? kBusy : e.description(), 6, 0, platform::mb::Critical};
        }
        return std::nullopt;
    }

    // Column 7: the count (the type take-off counts by its types).
    if (ref.typeNo == 1)
        return std::nullopt;
    const QString count = countForm(change.value);
    bool numeric = false;
    // The number is parsed from the padded text, so the value tested is the value stored: "-1"
    // becomes " -1" and is refused, while a blank has already become 1.
    const int places = count.trimmed().toInt(&numeric);
    if (!numeric || places < 1)
        return Refusal{QStringLiteral("入力が不正です"), 7, 0, platform::mb::Exclamation};
    try {
        platform::db::inLockedTransaction(project, kRoomEditAxis, [&] {
            roomEditStep(probe, "room");
            // The take-off table holds a count of one as three blanks and larger counts as padded
            // text. The calculated rooms and the cells get the plain number, so typing 1 writes
            // blanks here and 1 there.
            project.execute(QStringLiteral("UPDATE %1 SET 個所 = ? WHERE キー１ = ?").arg(roomEditTable(ref.typeNo)),
                            {Value(places == 1 ? QStringLiteral("   ") : count), Value(room.key1)});
            roomEditStep(probe, "calculated rooms");
            for (const QString& floor : room.floors)
                project.execute(QStringLiteral("UPDATE C_仕上拾D1 SET 個所 = ?") + perFloor,
                                floorParams({Value(places), roomKey[0], roomKey[1], roomKey[2]}, floor));
            roomEditStep(probe, "cells");
            updateCells(QStringLiteral("個所 = ?"), {Value(platform::Currency::fromDouble(places))});
            // Every cell of the room: the count times its items' sum.
            CellRoom counted = room;
            // The record was read before the update and still holds the old count, so a copy with
            // the new one goes to the refiguring. Running it in the same transaction commits the
            // count and the cell figures together.
            counted.kosho = count;
            refigureRoomCells(project, ref, counted);
            roomEditStep(probe, "end");
        });
    } catch (const platform::Error& e) {
        return Refusal{e.number() == platform::err::Timeout ? kBusy : e.description(), 7, 0, platform::mb::Critical};
    }
    return std::nullopt;
}

} // namespace summaries::by_part_editor
