/*
 * Finds, locks, deletes and numbers rooms straight from the database, without holding a room list
 * in memory. Moves go by キー２, the position within a category, while locks and deletes go by キー１,
 * the room's identity. A delete joins both: it notes the position, removes the room, then walks
 * the neighbours until one can be locked. The last part checks grid formulas and does not touch
 * the database.
 */
#include "takeoff/screen/rooms.h"

#include "app/recordlocks.h"
#include "finishlist/spec_lines.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "takeoff/roomlist/room_store.h"

#include <algorithm>

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace takeoff::screen {

namespace {

using platform::fieldtext::text;

// The condition of the category's rooms, and of the building type for the
// type tables (bound).
QString roomFilter(const Tables& t, int category, const QString& typeCode, Params& p)
{
    // A placeholder may be added at the end of the condition, with its value pushed onto `p`. A
    // caller with placeholders of its own earlier in the statement must therefore have pushed
    // their values before this call.
    QString where = roomlist::categoryCondition(category);
    if (t.memoryKind == 1 && !typeCode.trimmed().isEmpty()) {
        where += QStringLiteral(" AND 階ｺｰﾄﾞ1 = ?");
        // The code is padded on the left to two characters, so "3" is looked up as " 3".
        p.push_back(Value(typeCode.trimmed().rightJustified(2)));
    }
    return where;
}

meisho::TakeoffKind kindOf(int hiroiKbn)
{
    return hiroiKbn == 2 ? meisho::TakeoffKind::Type : meisho::TakeoffKind::Finish;
}

// The number of a stored room-number text; -1 when it is no number.
int numberOf(const QString& s)
{
    // Signs and letters disqualify the text: " 012 " gives 12, while "-5" and "12A" give -1.
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

} // namespace

long long roomPosition(Connection& c, const Tables& t, long long key1)
{
    const Value v = c.scalar(QStringLiteral("SELECT キー２ FROM ") + t.rooms + QStringLiteral(" WHERE キー１ = ?"), {Value(key1)});
    return v.isNumeric() ? v.toInt() : 0;
}

std::vector<long long> roomsBeside(Connection& c, const Tables& t, long long key2, bool previous, int category,
                                   const QString& typeCode)
{
    // The position is bound first because its placeholder stands before the one the filter may
    // add.
    Params p{Value(key2)};
    const QString where = roomFilter(t, category, typeCode, p);
    // The sort runs away from `key2` in both directions, which puts the nearest room first. The
    // strict comparison leaves out the room at `key2` itself.
    auto rs = c.query(QStringLiteral("SELECT キー１ FROM ") + t.rooms + QStringLiteral(" WHERE キー２ ")
                          + (previous ? QStringLiteral("<") : QStringLiteral(">")) + QStringLiteral(" ? AND ") + where
                          + QStringLiteral(" ORDER BY キー２ ") + (previous ? QStringLiteral("DESC") : QStringLiteral("ASC")),
                      p);
    std::vector<long long> out;
    for (; !rs->eof(); rs->moveNext())
        out.push_back(rs->value(0).toInt());
    return out;
}

long long lastRoomOf(Connection& c, const Tables& t, int category, const QString& typeCode)
{
    Params p;
    const QString where = roomFilter(t, category, typeCode, p);
    auto rs = c.query(QStringLiteral("SELECT キー１ FROM ") + t.rooms + QStringLiteral(" WHERE ") + where
                          + QStringLiteral(" ORDER BY キー２ DESC"),
                      p);
    return rs->eof() ? 0 : rs->value(0).toInt();
}

MoveButtons moveButtons(Connection& c, const Tables& t, int category, const QString& typeCode, long long openKey,
                        bool newRoom)
{
    Params p;
    const QString where = roomFilter(t, category, typeCode, p);
    auto rs = c.query(QStringLiteral("SELECT COUNT(*), MIN(キー２), MAX(キー２) FROM ") + t.rooms + QStringLiteral(" WHERE ") + where,
                      p);
    MoveButtons b;
    // The count is tested before MIN and MAX are read, since both are NULL over an empty group.
    if (rs->eof() || rs->value(0).toInt() == 0)
        return b;
    if (newRoom || openKey == 0) {
        b.previous = true;
        return b;
    }
    const long long first = rs->value(1).toInt(), last = rs->value(2).toInt();
    // With a single position in the group there is nowhere to move, so both buttons stay off.
    if (first == last)
        return b;
    const Value cur = c.scalar(QStringLiteral("SELECT キー２ FROM ") + t.rooms + QStringLiteral(" WHERE キー１ = ?"), {Value(openKey)});
    const long long current = cur.isNumeric() ? cur.toInt() : 1;
    // In a group from 3 to 9, position 3 gives next only, 5 gives both and 9 gives previous only.
    b.previous = current > first;
    b.next = current < last;
    return b;
}

std::optional<SeqTarget> findSeq(Connection& c, const Tables& t, const QString& seq)
{
    const QString s = seq.trimmed();
    // Only the ASCII digits pass, not full-width ones, and at most nine of them, which keeps the
    // number within 32 bits.
    if (s.isEmpty() || !std::all_of(s.begin(), s.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }) || s.size() > 9)
        return std::nullopt;
    const Value n(s.toLongLong());
    SeqTarget target;
    Value key = c.scalar(QStringLiteral("SELECT キー１ FROM ") + t.rooms + QStringLiteral(" WHERE ＳＥＱＮＯ = ?"), {n});
    target.header = !key.isNull() && !key.isEmpty();
    // The lines are searched only when no room header has the number, so a header wins over a line
    // with the same number.
    if (!target.header) {
        key = c.scalar(QStringLiteral("SELECT キー１ FROM ") + t.lines + QStringLiteral(" WHERE ＳＥＱＮＯ = ?"), {n});
        if (key.isNull() || key.isEmpty())
            key = c.scalar(QStringLiteral("SELECT キー１ FROM ") + t.lines + QStringLiteral(" WHERE ＳＥＱＮＯＳｕｂ = ?"), {n});
        if (key.isNull() || key.isEmpty())
            return std::nullopt;
    }
    target.key = key.toInt();
    target.floor1 = text(c.scalar(QStringLiteral("SELECT 階ｺｰﾄﾞ1 FROM ") + t.rooms + QStringLiteral(" WHERE キー１ = ?"),
                                  {Value(target.key)}));
    return target;
}

LockMove moveLockIn(app::AppState& s, Connection& c, int hiroiKbn, long long oldKey, long long newKey);

QString roomBusyMessage(const QString& holder)
{
    return QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。");
}

LockMove moveLock(app::AppState& s, Connection& c, int hiroiKbn, long long oldKey, long long newKey)
{
    // The take and the release commit together.
    const bool own = !c.inTransaction();
    // Inside a caller's transaction this neither commits nor rolls back; an exception passes
    // through and the caller decides. Busy and Missing are ordinary results and end an own
    // transaction with a commit.
    if (own)
        c.beginWriteTrans();
    try {
        const LockMove m = moveLockIn(s, c, hiroiKbn, oldKey, newKey);
        if (own)
            c.commitTrans();
        return m;
    } catch (...) {
        if (own && c.inTransaction())
            c.rollbackTrans();
        throw;
    }
}

LockMove moveLockIn(app::AppState& s, Connection& c, int hiroiKbn, long long oldKey, long long newKey)
{
    const int kind = hiroiKbn == 2 ? 2 : 1;
    if (newKey != 0 && newKey != oldKey) {
        const Tables t = tablesOf(kind);
        // The row is looked up first because a refused lock is reported as Busy, which would
        // otherwise also cover a room that no longer exists.
        if (c.scalar(QStringLiteral("SELECT キー１ FROM ") + t.rooms + QStringLiteral(" WHERE キー１ = ?"), {Value(newKey)})
                .isEmpty())
            return LockMove::Missing;
        if (!mdlChgSQL::setLockD1(s, c, s.loginName, newKey, 1, kind))
            return LockMove::Busy;
    }
    if (oldKey != 0 && oldKey != newKey) {
        mdlChgSQL::setLockD1(s, c, QString(), oldKey, 0, kind);
        // This call gets the login but no room key, so it cannot tell an old link from a new one.
        // It has to run before the new room's link is locked below.
        if (kind == 2)
            mdlChgSQL::clrLockA4(c, s.loginName);
    }
    if (kind == 2 && newKey != 0 && newKey != oldKey)
        mdlChgSQL::setLockA4Link(c, s.loginName, newKey);
    return LockMove::Moved;
}

DeleteOutcome deleteRoom(app::AppState& s, Connection& c, int hiroiKbn, long long key, int category,
                         const QString& typeCode)
{
    DeleteOutcome out;
    const Tables t = tablesOf(hiroiKbn);
    roomlist::RoomStore store(c, s.loginName, kindOf(hiroiKbn));
    long long position = 0;
    c.beginTransWithUpdateLock(t.rooms);
    try {
        // The holder is read inside the transaction that locks the room table, so the answer still
        // holds when the delete runs. A blank holder or this login lets the delete go on.
        const QString holder =
            text(c.scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM ") + t.rooms + QStringLiteral(" WHERE キー１ = ?"), {Value(key)}))
                .trimmed();
        if (!holder.isEmpty() && holder != s.loginName.trimmed()) {
            c.rollbackTrans();
            out.holder = holder;
            return out;
        }
        // The position must be read before the row is gone; the search for the next room starts
        // from it.
        position = roomPosition(c, t, key);
        store.deleteRoom(key, false);
        // Runs after the room's lines are deleted, so that spec lines only they used count as
        // unused.
        Edit_S1::B2_UnusedDelete(c, QStringLiteral("ALL"));
        c.commitTrans();
    } catch (...) {
        if (c.inTransaction())
            c.rollbackTrans();
        throw;
    }
    // The delete is committed at this point. An exception in the search below still reaches the
    // caller but does not bring the room back.
    out.deleted = true;
    // The room shown next: the first free one after it, else before it.
    for (bool previous : {false, true}) {
        for (long long k : roomsBeside(c, t, position, previous, category, typeCode)) {
            // The old key is 0 because the deleted room has no lock left to free. A Busy or
            // Missing neighbour is passed over and the next one tried; when none can be locked,
            // `opened` stays 0.
            if (moveLock(s, c, hiroiKbn, 0, k) == LockMove::Moved) {
                out.opened = k;
                return out;
            }
        }
    }
    return out;
}

int proposeRoomNumber(Connection& c, const Tables& t, const QString& floor, long long ownKey)
{
    int n = 1;
    {
        auto rs = c.query(QStringLiteral("SELECT 部屋NO初期値 FROM オプション"));
        if (!rs->eof()) {
            // A missing, blank or non-numeric setting leaves the start at 1.
            const int v = numberOf(text(rs->value(0)));
            if (v >= 0 && !rs->value(0).isNull() && !text(rs->value(0)).trimmed().isEmpty())
                n = v;
        }
    }
    const QString f = floor.trimmed();
    // The room's own row is left out, so asking again for a stored room does not push its number
    // up by one.
    auto rs = c.query(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋ＮＯ FROM ") + t.rooms + QStringLiteral(" WHERE キー１ <> ?"),
                      {Value(ownKey)});
    for (; !rs->eof(); rs->moveNext()) {
        // Floors are compared here rather than in the statement, with blanks trimmed from both
        // sides.
        if (text(rs->value(0)).trimmed() != f)
            continue;
        const int no = numberOf(text(rs->value(1)));
        // Gaps are not filled: with an initial number of 100 and rooms 5 and 120 on the floor, the
        // proposal is 121.
        if (no >= 0 && no + 1 > n)
            n = no + 1;
    }
    return n > 9999 ? 0 : n;
}

QString roomNumbersExhaustedMessage()
{
    return QStringLiteral("この階の部屋Noは 9999までふられています\r\nこれ以上部屋Noを自動採番できません");
}

bool roomNumbersAutomatic(Connection& c)
{
    auto rs = c.query(QStringLiteral("SELECT 部屋NO自動設定 FROM オプションＶ２"));
    return rs->eof() || rs->value(0).isNull() || rs->value(0).toInt() == 0;
}

std::optional<QString> numberingFloor(int category, const QString& kaibetuSiji)
{
    switch (category) {
    case Exterior: return QStringLiteral("GG");
    case Misc: return QStringLiteral("ZZ");
    default:
        // The blank floor is a real value, two spaces wide like the other codes, and differs from
        // the empty result, which means that no number is proposed.
        if (kaibetuSiji.trimmed() == QLatin1String("1"))
            return QStringLiteral("  ");
        return std::nullopt;
    }
}

} // namespace takeoff::screen

#include "takeoff/roomcalc/d9_kigo.h"

namespace takeoff::screen {

bool Chk_MinusTateguKigo(const platform::GridModel& g, bool tatKigoInputX)
{
    namespace ss = finishlist::layout::ss;
    const int last = g.lastDataRow();
    const auto blank = [&g](int col, int r) { return g.text(col, r).trimmed().isEmpty(); };
    for (int r = 1; r <= last; ++r) {
        if (blank(ss::MinusBuiCode, r) && blank(ss::MinusSiage, r))
            continue;
        // An item runs on over the rows with a blank finish code. If it starts in row 3 and the
        // next code is in row 6, `end` becomes 5; the last data row also ends it.
        int end = r;
        while (end < last && blank(ss::SiageCode, end + 1))
            ++end;
        for (int k = r; k <= end; ++k) {
            const QString f = g.text(ss::Zogensiki, k);
            // The called check returns false for a formula that needs the warning, hence the
            // negation. It is given the item's last row along with the formula, so `end` must be
            // settled before this loop. One such formula is enough to stop.
            if (!f.trimmed().isEmpty() && !D9_Cal::Chk_TateguKigoMulDiv(g, f, end, tatKigoInputX))
                return true;
        }
        // The loop's own increment then moves to the first row of the next item.
        r = end;
    }
    return false;
}

QString minusFinishQuestion()
{
    return QStringLiteral("マイナス仕上で増減式に建具記号と乗算・除算を絡めた\n式を入力している場合は正しい値にならない場合があります。\nよろしいですか？");
}

} // namespace takeoff::screen
