/*
 * Reads the range a user chose for the sheet and answers, one room at a time, whether the room
 * lies in it. RoomRange::read gathers the range row and, for the floor take-off, the floor keys;
 * the constructor turns the two ends into numbers once, and contains() then compares without going
 * back to the database. Floors compare by their key, building types by the number in their code.
 */
#include "reports/calcsheet/room_range.h"

#include "platform/db/connection.h"
#include "reports/calcsheet/sheet_values.h"
#include "reports/runtime/field_helpers.h"

namespace PrintP_ShiageK {

using platform::Value;

namespace {

using PrintP_ShiageK::values::blank;
using PrintP_ShiageK::values::number;
using PrintP_ShiageK::values::text;

// Room numbers compare as the stored, right-aligned texts.
QString roomText(const QString& r) { return r.trimmed().rightJustified(4, QLatin1Char(' ')); }
bool interior(const QString& floor)
{
    const QString f = floor.trimmed();
    return f != QStringLiteral("GG") && f != QStringLiteral("ZZ");
}
// A code that is not a whole number counts as 0, so it never lies strictly between two types whose
// start is 0 or more.
qint64 typeNumber(const QString& code)
{
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

SheetRange ReadSheetRange(platform::db::Connection& work, int typeKbn)
{
    SheetRange r;
    auto rs = work.query(QStringLiteral("SELECT * FROM 印刷情報"));
    if (rs->eof())
        return r;
    const QString p = typeKbn == 0 ? QStringLiteral("仕上計算書範囲") : QStringLiteral("ﾀｲﾌﾟ積算_仕上計算書範囲");
    auto v = [&](const QString& suffix) {
        const int at = rs->fieldIndex(p + suffix);
        return at < 0 ? Value::null() : rs->value(at);
    };
    r.on = number(v(QString())) == 1;
    r.startKey = text(v(typeKbn == 0 ? QStringLiteral("階S") : QStringLiteral("ﾀｲﾌﾟS")));
    r.endKey = text(v(typeKbn == 0 ? QStringLiteral("階E") : QStringLiteral("ﾀｲﾌﾟE")));
    r.startRoom = text(v(QStringLiteral("部屋S")));
    r.endRoom = text(v(QStringLiteral("部屋E")));
    r.siageKbn = number(v(QStringLiteral("仕上区分")));
    if (typeKbn == 0)
        r.naigai = text(v(QStringLiteral("内外"))).trimmed();
    return r;
}

RoomRange::RoomRange(SheetRange range, int typeKbn, QHash<QString, qint64> floorKeys)
    : r_(std::move(range)), type_(typeKbn), keys_(std::move(floorKeys))
{
    // Without a start floor or type the ends are not used, and contains() falls back to its other
    // rules.
    floorRange_ = r_.on && !r_.startKey.trimmed().isEmpty();
    if (!floorRange_)
        return;
    if (type_ == 0) {
        // An end that names no known floor opens the range on its side: the keys then run from 1,
        // or up to 999.
        startKey_ = keys_.value(r_.startKey.trimmed(), 1);
        endKey_ = keys_.value(r_.endKey.trimmed(), 999);
    } else {
        startKey_ = typeNumber(r_.startKey);
        // An end of "zz", in upper or lower case, stands for 999: with start 3, the types 4 to 998
        // lie between.
        endKey_ = r_.endKey.trimmed().compare(QStringLiteral("zz"), Qt::CaseInsensitive) == 0 ? 999 : typeNumber(r_.endKey);
    }
}

RoomRange RoomRange::read(platform::db::Connection& work, int typeKbn)
{
    QHash<QString, qint64> keys;
    if (typeKbn == 0)
        for (auto rs = work.query(QStringLiteral("SELECT 階ｺｰﾄﾞ, キー FROM 階構成")); !rs->eof(); rs->moveNext()) {
            const QString code = text(rs->value(0)).trimmed();
            if (!rs->value(1).isNull() && !keys.contains(code))
                keys.insert(code, rs->value(1).toInt());
        }
    return RoomRange(ReadSheetRange(work, typeKbn), typeKbn, std::move(keys));
}

std::optional<qint64> RoomRange::floorKey(const QString& floor1) const
{
    auto it = keys_.constFind(floor1.trimmed());
    if (it == keys_.cend())
        return std::nullopt;
    return *it;
}

// With the range switched off every room is taken and the finish class is not looked at; class 0
// lets every class through.
bool RoomRange::contains(const RangeRoom& room) const
{
    const bool classOk = r_.siageKbn == 0 || room.recClass == r_.siageKbn;
    const QString no = roomText(room.roomNo);
    const QString rs = roomText(r_.startRoom), re = roomText(r_.endRoom);
    if (type_ != 0) {
        if (!r_.on)
            return true;
        if (!floorRange_)
            return classOk;
        const QString t = room.floor1.trimmed();
        const bool onStart = t == r_.startKey.trimmed() && no >= rs;
        const bool onEnd = t == r_.endKey.trimmed() && no <= re;
        const qint64 n = typeNumber(t);
        // Types strictly between the ends are taken with all their rooms: from 2 to 5, types 3 and
        // 4 need no room check, while 2 begins at the start room and 5 stops at the end room.
        const bool between = endKey_ - startKey_ >= 2 && n > startKey_ && n < endKey_;
        return classOk && (onStart || onEnd || between);
    }
    if (!r_.on)
        return true;
    if (floorRange_) {
        if (!interior(room.floor1) || !classOk)
            return false;
        // A floor that is not in the floor table has no place in the order, so its rooms are left
        // out.
        const std::optional<qint64> key = floorKey(room.floor1);
        if (!key)
            return false;
        bool in = false;
        // With two different room numbers on one floor both tests must hold; on two floors each
        // test cuts only its own floor.
        if (rs != re) {
            const bool onStart = *key == startKey_ && no >= rs;
            const bool onEnd = *key == endKey_ && no <= re;
            in = startKey_ == endKey_ ? (onStart && onEnd) : (onStart || onEnd);
        } else {
            in = *key == endKey_ && no == re;
        }
        if (endKey_ - startKey_ >= 2 && *key > startKey_ && *key < endKey_)
            in = true;
        return in;
    }
    if (!r_.naigai.isEmpty() && r_.naigai != QStringLiteral("0")) {
        const QString f = room.floor1.trimmed();
        bool area = false;
        if (r_.naigai == QStringLiteral("1"))
            area = interior(f);
        else if (r_.naigai == QStringLiteral("2"))
            area = f == QStringLiteral("GG");
        else
            area = f == QStringLiteral("ZZ");
        if (!area || !classOk)
            return false;
        if (!r_.startRoom.trimmed().isEmpty())
            return no >= rs && no <= re;
        return true;
    }
    return classOk;
}

} // namespace PrintP_ShiageK
