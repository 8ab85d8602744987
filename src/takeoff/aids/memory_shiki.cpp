/*
 * Reads and replaces the default memory formulas and gathers what the memory copy needs from other
 * rooms. The project defaults share the table ﾒﾓﾘ式物件 with the rooms' own formulas and are told
 * apart by room key 0. For the copy, OtherRoomExists tells whether there is anything to offer,
 * ListCopyRooms gives the rooms with their keys, and RoomMemoryRows takes such a key with the same
 * kind. Kind 2 stands for the type take-off in all three.
 */
#include "takeoff/aids/memory_shiki.h"

#include "common/code_text.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/value.h"

namespace takeoff::aids {

using platform::Value;

namespace {

// The text of a field; Null reads as empty.
QString str(const platform::Value& v) { return v.isNull() ? QString() : v.toText(); }

QString U(const char* s) { return QString::fromUtf8(s); }

} // namespace

MemoryRows ReadMemoryDefaults(platform::db::Connection& db, MemoryTarget target)
{
    MemoryRows rows;
    auto rs = target == MemoryTarget::Master
                  ? db.query(U("SELECT 記号, 計算式, コメント FROM ﾒﾓﾘ式マスター ORDER BY コード"))
                  : db.query(U("SELECT 記号, 計算式, コメント FROM ﾒﾓﾘ式物件 WHERE キー１ = 0 ORDER BY コード, タイプ区分"));
    // Reading stops after row 10, and rows with no record stay empty. The value stays empty as
    // well, because defaults have no calculated result.
    for (int r = 1; !rs->eof() && r <= kMemoryRows; rs->moveNext(), ++r)
        rows[size_t(r)] = {kyotu::RTrim(str(rs->value(0))), kyotu::RTrim(str(rs->value(1))), QString(),
                           kyotu::RTrim(str(rs->value(2)))};
    return rows;
}

void SaveMemoryDefaults(platform::db::Connection& db, MemoryTarget target, const MemoryRows& rows)
{
    const bool master = target == MemoryTarget::Master;
    platform::db::inLockedTransaction(db, master ? U("ﾒﾓﾘ式マスター") : U("ﾒﾓﾘ式物件"), [&] {
        // The condition on key 0 keeps the formulas of the individual rooms, which are in the same
        // table.
        db.execute(master ? U("DELETE FROM ﾒﾓﾘ式マスター") : U("DELETE FROM ﾒﾓﾘ式物件 WHERE キー１ = 0"));
        int code = 0;
        for (int r = 1; r <= kMemoryRows; ++r) {
            const MemoryRow& m = rows[size_t(r)];
            if (m.symbol.trimmed().isEmpty())
                continue;
            // The code advances only for rows with a symbol, so symbols in grid rows 1 and 3 are
            // stored as codes 1 and 2 and come back in rows 1 and 2.
            ++code;
            if (master)
                db.execute(U("INSERT INTO ﾒﾓﾘ式マスター (コード, 記号, 計算式, コメント) VALUES (?, ?, ?, ?)"),
                           {Value(code), Value(m.symbol.trimmed()), Value(m.formula), Value(m.comment)});
            else
                db.execute(U("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) "
                             "VALUES (0, 0, ?, ?, ?, 0, ?)"),
                           {Value(code), Value(m.symbol.trimmed()), Value(m.formula), Value(m.comment)});
        }
    });
}

std::optional<QChar> MemorySymbolKey(QChar typed)
{
    const char16_t u = typed.unicode();
    QChar c = typed;
    // Small letters are raised before the reserved letters are tested, so "a" is refused just like
    // "A" and "g" becomes "G".
    if (u >= u'a' && u <= u'z')
        c = QChar(u - u'a' + u'A');
    else if (u < u'A' || u > u'Z')
        return std::nullopt;
    if (QStringLiteral("ABCDEFSLMNX").contains(c))
        return std::nullopt;
    return c;
}

std::vector<CopyRoom> ListCopyRooms(platform::db::Connection& db, int kind, long long skipKey)
{
    const QString table = kind == 2 ? U("O_仕上拾D1TYPE") : U("O_仕上拾Ｄ１");
    // NULL is tested separately because a comparison with NULL is not true in SQL; without that
    // test, rooms with no floor code would drop out of the list.
    auto rs = db.query(U("SELECT 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, キー１ FROM ") + table +
                       U(" WHERE (階ｺｰﾄﾞ1 IS NULL OR 階ｺｰﾄﾞ1 <> 'ZZ') AND キー１ <> ? ORDER BY 階ｺｰﾄﾞ1, 部屋ＮＯ"),
                       {Value(skipKey)});
    std::vector<CopyRoom> rooms;
    for (; !rs->eof(); rs->moveNext()) {
        const QString floor = str(rs->value(0));
        rooms.push_back({floor == U("GG") ? U("外") : floor.trimmed(), str(rs->value(1)).trimmed(),
                         kyotu::RTrim(str(rs->value(2))), rs->value(3).toInt()});
    }
    return rooms;
}

std::vector<MemoryRow> RoomMemoryRows(platform::db::Connection& db, int kind, long long key)
{
    // The type flag keeps a finish room and a type room with the same key apart.
    auto rs = db.query(U("SELECT 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 WHERE キー１ = ? AND タイプ区分 = ? ORDER BY コード"),
                       {Value(key), Value(kind == 2 ? 1 : 0)});
    std::vector<MemoryRow> rows;
    for (; !rs->eof(); rs->moveNext()) {
        const Value v = rs->value(2);
        // The result may be held as a number or as text. Text "12.5" becomes "12.50"; an empty or
        // unreadable one becomes "0.00".
        bool ok = v.isNumeric();
        double d = ok ? v.toDouble() : str(v).trimmed().toDouble(&ok);
        rows.push_back({kyotu::RTrim(str(rs->value(0))), kyotu::RTrim(str(rs->value(1))),
                        QString::number(ok ? d : 0.0, 'f', 2), kyotu::RTrim(str(rs->value(3)))});
    }
    return rows;
}

} // namespace takeoff::aids

namespace takeoff::aids {

bool OtherRoomExists(platform::db::Connection& db, int kind, long long openKey, bool typeCoexist)
{
    // The open room is left out only where it can occur: kind 1 opens a finish room, so its key is
    // excluded here, while for kind 2 the key belongs to the type table and excluding it here
    // could drop an unrelated room.
    const long long finish =
        kind == 1 ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE キー１ <> ? AND "
                                             "(階ｺｰﾄﾞ1 IS NULL OR 階ｺｰﾄﾞ1 <> 'ZZ')"),
                              {platform::Value(openKey)})
                        .toInt()
                  : db.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１")).toInt();
    // Type rooms are counted only when no finish room was found and they exist beside the
    // floor-wise ones.
    if (finish > 0 || !typeCoexist)
        return finish > 0;
    return (kind == 2 ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾D1TYPE WHERE キー１ <> ?"),
                                  {platform::Value(openKey)})
                      : db.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾D1TYPE")))
               .toInt() > 0;
}

} // namespace takeoff::aids
