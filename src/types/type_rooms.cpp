/*
 * Loads, checks and writes the rooms of a building type. A room is a row in O_仕上拾D1TYPE that
 * belongs to a type through a link row, and the grid holds it as a RoomRow of display texts; small
 * converters change between the shown and the stored forms. TypeRoomStore makes the writes in
 * locked transactions and keeps 連番 and キー２ of a type's rooms as their position. Room deletion,
 * copying and the insertion of pasted rooms are handed to the shared room store `rooms_`.
 */
#include "types/type_rooms.h"

#include "common/code_text.h"
#include "common/rounding.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/value_text.h"

#include <cmath>

namespace types {

using platform::Currency;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

const QString kRooms = QStringLiteral("O_仕上拾D1TYPE");

using platform::fieldtext::text;

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

using platform::fieldtext::blank;

// `out` is written on success alone, so a caller's starting value survives text that is no number.
bool numeric(const QString& s, double* out = nullptr)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    if (ok && out)
        *out = d;
    return ok;
}

// 0 stands for no key: blanks, other text and numbers with decimals all give it.
long long keyOf(const QString& s)
{
    double d = 0;
    return numeric(s, &d) && d == std::floor(d) ? static_cast<long long>(d) : 0;
}

// The trimmed text right-aligned in `width`, or `width` blanks.
QString rjust(const QString& s, int width)
{
    // Text longer than `width` is not cut; a caller with a fixed column has to shorten it first,
    // as skirtingStored does.
    const QString t = s.trimmed();
    return t.isEmpty() ? blanks(width) : t.rightJustified(width, QLatin1Char(' '));
}

// Unlike rjust, a text that is present is not padded to the width.
QString orBlanks(const QString& s, int width)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? blanks(width) : t;
}

// Unreadable text counts as 0, so a blank ceiling or skirting can go straight into a calculation.
Currency money(const QString& s)
{
    Currency c;
    return Currency::parse(s.trimmed(), c) ? c : Currency{};
}

Currency round2(Currency c)
{
    // Negative results become 0 before rounding: a skirting higher than the ceiling yields no wall
    // area.
    if (c.scaled <= 0)
        return Currency{};
    return kyotu::RoundCur(Value(c), 2, kyotu::RoundMode::HalfUp).toCurrency();
}

} // namespace

long long TypeRow::link() const { return keyOf(linkKey); }

QString typeCodeStored(const QString& code)
{
    // Takes the last two characters: "5" becomes " 5" and an empty code two blanks.
    return (blanks(2) + code).right(2);
}

std::vector<TypeRow> loadTypeRows(Connection& c)
{
    std::vector<TypeRow> out;
    auto rs = c.query(QStringLiteral("SELECT 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数, ＬＯＧＩＮ, ﾀｲﾌﾟﾘﾝｸｷｰ "
                                     "FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        TypeRow r;
        r.renban = text(rs->value(0));
        r.edaban = text(rs->value(1));
        // Brought to the same two-character form that typeCodeStored gives, so that loaded and
        // stored codes compare equal.
        r.code = (blanks(2) + text(rs->value(2))).right(2);
        r.nameCode = text(rs->value(3));
        r.count = text(rs->value(4)).trimmed();
        r.login = text(rs->value(5));
        r.linkKey = text(rs->value(6));
        out.push_back(std::move(r));
    }
    return out;
}

QString typeHeldByOther(Connection& c, long long linkKey, const QString& login)
{
    auto rs = c.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟﾘﾝｸｷｰ = ?"), {Value(linkKey)});
    // More than one row can carry the link key, so the search goes on past rows that are free or
    // held by `login` itself. An empty result means that nobody else holds the type.
    for (; !rs->eof(); rs->moveNext()) {
        const QString holder = text(rs->value(0)).trimmed();
        if (!holder.isEmpty() && holder != login.trimmed())
            return holder;
    }
    return {};
}

RoomPos Find_TypeRoomPos(Connection& c, long long key)
{
    RoomPos p;
    // The inner join demands a link row; the left join lets a room through whose type row is
    // missing.
    auto rs = c.query(QStringLiteral("SELECT D.キー２, A.連番 FROM O_仕上拾D1TYPE D "
                                     "INNER JOIN O_仕上TYPEﾘﾝｸ L ON D.キー１ = L.仕上ﾘﾝｸｷｰ "
                                     "LEFT JOIN O_建物ﾀｲﾌﾟA4 A ON A.ﾀｲﾌﾟﾘﾝｸｷｰ = L.ﾀｲﾌﾟﾘﾝｸｷｰ WHERE D.キー１ = ?"),
                      {Value(key)});
    if (rs->eof())
        return p;
    const Value k2 = rs->value(0), renban = rs->value(1);
    // Rows count from 1, so Null, 0 and negative numbers are lifted to 1.
    p.roomRow = k2.isNull() || k2.isEmpty() ? 1 : std::max(1, int(k2.toDouble()));
    p.typeRow = renban.isNull() || renban.isEmpty() ? 1 : std::max(1, int(renban.toDouble()));
    return p;
}

QString classKey(const QString& code)
{
    double d = 0;
    if (!numeric(code, &d))
        return blanks(3);
    // The number form makes "005" and "5" the same key of the class dictionary; decimals are cut
    // off.
    return QString::number(static_cast<long long>(d)).rightJustified(3, QLatin1Char(' '));
}

QString ceilingShown(const QString& stored)
{
    if (blank(stored))
        return {};
    // The stored text counts hundredths of a metre: "  250" is filled to "00250", split into
    // "002.50" and shown as "2.50".
    const QString five = kyotu::LSpaceToZero(rjust(stored, 5)).toText();
    const Currency v = money(five.left(3) + QLatin1Char('.') + five.mid(3, 3));
    // A height of 0 is shown as an empty cell, like one that was not entered.
    if (v.scaled == 0)
        return {};
    const Currency r = kyotu::RoundCur(Value(v), 2, kyotu::RoundMode::HalfUp).toCurrency();
    return QString::number(r.toDouble(), 'f', 2);
}

QString ceilingStored(const QString& shown)
{
    const QString t = shown.trimmed();
    const int dot = int(t.indexOf(QLatin1Char('.')));
    // Text without a decimal point is stored as five blanks.
    if (t.isEmpty() || dot < 0)
        return blanks(5);
    // The point is dropped and its position is not used, so the text must have two decimals, as
    // ceilingShown gives them: "2.50" becomes "250" and is stored as "  250".
    QString digits = t.left(dot) + t.mid(dot + 1);
    digits = digits.rightJustified(5, QLatin1Char(' ')).right(5);
    return kyotu::LZeroToSpace(kyotu::LSpaceToZero(digits).toText()).toText();
}

QString skirtingStored(const QString& shown)
{
    // Cut before it is aligned, so the result is exactly three characters: "60" gives " 60".
    return rjust(shown.left(3), 3);
}

std::vector<RoomRow> loadRooms(Connection& c, long long linkKey, const QMap<QString, QString>& classes)
{
    std::vector<RoomRow> out;
    // Sorted by position, with the room key deciding between rooms that have the same one.
    auto rs = c.query(QStringLiteral("SELECT D.仕上区分ｺｰﾄﾞ, D.部屋ＮＯ, D.部屋名称, D.天井, D.巾木, D.備考, D.編集者, "
                                     "D.ＳＥＱＮＯ, D.キー１, D.連番, D.ショットコード, D.ＬＯＧＩＮ "
                                     "FROM O_仕上TYPEﾘﾝｸ L INNER JOIN O_仕上拾D1TYPE D ON L.仕上ﾘﾝｸｷｰ = D.キー１ "
                                     "WHERE L.ﾀｲﾌﾟﾘﾝｸｷｰ = ? ORDER BY D.キー２, D.キー１"),
                      {Value(linkKey)});
    for (; !rs->eof(); rs->moveNext()) {
        RoomRow r;
        // The code comes first, because the class name is looked up by the key form just put into
        // the row.
        r[rClassCode] = classKey(text(rs->value(0)));
        r[rClass] = classes.value(r[rClassCode]).trimmed();
        r[rNo] = text(rs->value(1)).trimmed();
        r[rName] = text(rs->value(2)).trimmed();
        r[rCeiling] = ceilingShown(text(rs->value(3)));
        const QString sk = text(rs->value(4));
        // A skirting of 0 or an unreadable one leaves the cell empty.
        r[rSkirting] = money(sk).scaled == 0 ? QString() : rjust(sk, 3);
        r[rNote] = text(rs->value(5)).trimmed();
        r[rEditor] = text(rs->value(6)).trimmed();
        r[rSeq] = text(rs->value(7));
        r[rKey1] = text(rs->value(8));
        r[rRenban] = text(rs->value(9));
        r[rShot] = text(rs->value(10));
        r[rLogin] = text(rs->value(11)).trimmed();
        out.push_back(std::move(r));
    }
    return out;
}

bool roomRowUsed(const RoomRow& r)
{
    for (int c = rClass; c <= rEditor; ++c)
        if (!blank(r[size_t(c)]))
            return true;
    // A row with blank display cells still counts when it has a stored room or a class code other
    // than 0. Otherwise an emptied room at the end of the grid would be passed over by the save
    // and the checks.
    return !blank(r[rKey1]) || keyOf(r[rClassCode]) != 0;
}

int usedRoomRows(const std::vector<RoomRow>& rows)
{
    int n = int(rows.size());
    // Stops at the last used row; blank rows further up are counted, so row indexes stay those of
    // the grid.
    while (n > 0 && !roomRowUsed(rows[size_t(n - 1)]))
        --n;
    return n;
}

std::optional<RoomFault> Chk_TypeRoomNo(const std::vector<RoomRow>& rows)
{
    const int n = usedRoomRows(rows);
    // A row is checked completely before the next one, so the fault returned is the topmost one.
    for (int i = 0; i < n; ++i) {
        const RoomRow& r = rows[size_t(i)];
        if (blank(r[rNo])) {
            // A row may lack its number as long as the cells listed here are blank too.
            for (int c : {int(rClass), int(rName), int(rCeiling), int(rSkirting), int(rNote), int(rEditor)})
                if (!blank(r[size_t(c)]))
                    return RoomFault{i, rNo, QStringLiteral("部屋№を入力してください。")};
        } else {
            // Comparing with later rows is enough, as earlier pairs were tested already. The fault
            // points to the upper row and the message names both.
            for (int j = i + 1; j < n; ++j)
                if (rows[size_t(j)][rNo] == r[rNo])
                    return RoomFault{i, rNo,
                                     QString::number(i + 1) + QStringLiteral("行目と") + QString::number(j + 1)
                                         + QStringLiteral("行目の部屋Noが重複しています。")};
        }
        if (!blank(r[rCeiling]) && !numeric(r[rCeiling]))
            return RoomFault{i, rCeiling, QStringLiteral("入力が不正です")};
    }
    return std::nullopt;
}

WallAreas Calc_TypeWallArea(Connection& c, long long key, const QString& ceiling, const QString& skirting)
{
    // The perimeter comes from the stored room, not from the grid; a missing room or a Null counts
    // as 0.
    const Value p = c.scalar(QStringLiteral("SELECT 周長 FROM O_仕上拾D1TYPE WHERE キー１ = ?"), {Value(key)});
    const Currency P = p.isNull() || p.isEmpty() ? Currency{} : p.toCurrency();
    const Currency H = money(ceiling);
    const Currency B = Currency::fromDouble(money(skirting).toDouble() / 1000.0);
    // With a perimeter of 20, a ceiling of 2.50 and a skirting of 60 mm this gives 20 × 2.44 =
    // 48.80 with the skirting taken off and 50.00 without.
    return {round2(P * (H - B)), round2(P * H)};
}

std::vector<MemoryDefault> readMemoryDefaults(Connection& c)
{
    std::vector<MemoryDefault> out;
    // Key 0 belongs to no room: its rows are the templates that save() copies into each room it
    // creates.
    auto rs = c.query(QStringLiteral("SELECT タイプ区分, コード, 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 WHERE キー１ = 0 "
                                     "ORDER BY タイプ区分, キー１, コード"));
    for (; !rs->eof(); rs->moveNext()) {
        MemoryDefault m{rs->value(0), rs->value(1), rs->value(2), rs->value(3), rs->value(4), rs->value(5)};
        Currency total;
        // The total is made a number here, 0 when unreadable, so that save() can write it as it
        // is.
        m.total = Value(Currency::parse(text(m.total).trimmed(), total) ? total : Currency{});
        out.push_back(std::move(m));
    }
    return out;
}

// ---- the store ----

TypeRoomStore::TypeRoomStore(Connection& project, const QString& login)
    : db_(project), login_(login), rooms_(project, login, meisho::TakeoffKind::Type)
{
}

// What `f` returns is not looked at, so an early return in it ends the transaction like a normal
// finish. To have its writes undone, `f` must throw.
template <class F> void TypeRoomStore::inTransaction(F f)
{
    platform::db::inLockedTransaction(db_, kRooms, [&] {
        f();
        return true;
    });
}

void TypeRoomStore::renumber(const std::vector<long long>& keys)
{
    long long n = 0;
    // Position and serial number are set to the same value. Rooms not named in `keys` keep theirs,
    // so callers pass the type's rooms completely and in order.
    for (long long k : keys) {
        ++n;
        db_.execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET 連番 = ?, キー２ = ? WHERE キー１ = ?"),
                    {Value(n), Value(n), Value(k)});
    }
}

void TypeRoomStore::save(const TypeTarget& type, std::vector<RoomRow>& rows, const std::vector<MemoryDefault>& defaults)
{
    // Works on a copy, so that after a failure the caller's rows do not carry keys of rooms that
    // were rolled back.
    std::vector<RoomRow> written = rows;
    const QString T = typeCodeStored(type.code);
    inTransaction([&] {
        // 0 means that the highest key has not been read yet; a save without new rooms does not
        // need it.
        long long next = 0;
        std::vector<long long> order;
        const int n = usedRoomRows(written);
        for (int i = 0; i < n; ++i) {
            RoomRow& r = written[size_t(i)];
            double cls = 0;
            const int classCode = numeric(r[rClassCode], &cls) ? int(cls) : 0;
            const QString no = rjust(r[rNo], 4);
            const QString name = orBlanks(r[rName], 40);
            const QString ceiling = ceilingStored(r[rCeiling]);
            const QString skirting = skirtingStored(r[rSkirting]);
            const QString note = orBlanks(r[rNote], 50);
            const QString editor = orBlanks(r[rEditor], 20);
            // No numeric key means that the room is not stored yet.
            if (!numeric(r[rKey1])) {
                // A blank row between used ones creates no room; the class code counts as content
                // here.
                bool empty = classCode == 0;
                for (int c = rNo; c <= rEditor && empty; ++c)
                    empty = blank(r[size_t(c)]);
                if (empty)
                    continue;
                if (next == 0) {
                    // Read inside the transaction and then counted up in memory, so several new
                    // rooms in one save get different keys.
                    const Value mx = db_.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上拾D1TYPE"));
                    next = mx.isNull() || mx.isEmpty() ? 1 : static_cast<long long>(mx.toDouble()) + 1;
                }
                const long long K = next++;
                // 連番 and キー２ are written as 1 for now; renumber() below gives the room its place
                // in the grid. The type code goes into the first floor code, and the dimensions
                // start as blanks.
                db_.execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, 連番, 枝番, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, "
                                           "元の部屋階, 元の部屋部屋ＮＯ, 部屋名称ｺｰﾄﾞ, 部屋名称, 場所名称ｺｰﾄﾞ, 場所名称, 個所, "
                                           "最大寸法Ｘ, 最大寸法Ｙ, ﾀｲﾌﾟ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, 部分別ｺｰﾄﾞ, キー１, "
                                           "キー２, 備考, 編集者) VALUES ('D1', 1, 0, ?, ?, '  ', ?, '  ', '    ', '   ', ?, '   ', "
                                           "?, '  1', ?, ?, ?, ?, ?, ?, ?, '   ', ?, 1, ?, ?)"),
                            {Value(classCode), Value(T), Value(no), Value(name), Value(blanks(24)), Value(blanks(5)),
                             Value(blanks(5)), Value(blanks(5)), Value(blanks(5)), Value(blanks(5)), Value(ceiling),
                             Value(skirting), Value(K), Value(note), Value(editor)});
                // loadRooms finds rooms through this row, so without it the new room would not
                // show up under its type.
                db_.execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', ?, ?)"),
                            {Value(type.link), Value(K)});
                // The copies are written with タイプ区分 1, the value Chk_TypeHeyaSiki filters by,
                // whatever the template has.
                for (const MemoryDefault& m : defaults)
                    db_.execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) "
                                               "VALUES (1, ?, ?, ?, ?, ?, ?)"),
                                {Value(K), m.code, m.symbol, m.formula, m.total, m.comment});
                QStringList cols{QStringLiteral("部屋形状キー１")}, marks{QStringLiteral("?")};
                Params p{Value(K)};
                // The shape starts with its twenty sides, A to T, at 0.
                for (int s = 0; s < 20; ++s) {
                    cols << QString(QChar(u'A' + s));
                    marks << QStringLiteral("?");
                    p.push_back(Value(0));
                }
                db_.execute(QStringLiteral("INSERT INTO O_部屋形状TYPE (%1) VALUES (%2)")
                                .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                            p);
                // With the key in the row, the next save updates this room and does not insert it
                // a second time.
                r[rKey1] = QString::number(K);
                r[rRenban] = QStringLiteral("1");
                order.push_back(K);
            } else {
                const long long k = keyOf(r[rKey1]);
                // The wall areas depend on the ceiling and skirting, which may have been edited,
                // so they are computed again from the grid texts.
                const WallAreas w = Calc_TypeWallArea(db_, k, r[rCeiling], r[rSkirting]);
                db_.execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET 仕上区分ｺｰﾄﾞ = ?, 階ｺｰﾄﾞ1 = ?, 部屋ＮＯ = ?, 部屋名称 = ?, "
                                           "天井 = ?, 巾木 = ?, 備考 = ?, 編集者 = ?, 壁面積 = ?, 壁巾木影響無 = ? WHERE キー１ = ?"),
                            {Value(classCode), Value(T), Value(no), Value(name), Value(ceiling), Value(skirting), Value(note),
                             Value(editor), Value(w.wall), Value(w.withoutSkirting), Value(k)});
                order.push_back(k);
            }
        }
        // New and existing rooms were collected in grid order, so the numbers follow the grid even
        // after rows were moved.
        renumber(order);
    });
    // Done after the transaction has ended; an exception leaves `rows` as they were.
    rows = std::move(written);
}

QString TypeRoomStore::heldByOther(const std::vector<long long>& keys) const
{
    QString holder;
    // The answer is not used here: `holder` stays empty unless the call fills in a name.
    rooms_.deletable(keys, &holder);
    return holder;
}

bool TypeRoomStore::deleteRooms(const std::vector<long long>& keys, const std::vector<long long>& remaining, bool cut,
                                QString* holder)
{
    bool done = false;
    inTransaction([&] {
        // Asked in the same transaction as the deletes and ahead of the first one, so a held room
        // leaves the whole selection in place.
        const QString h = heldByOther(keys);
        if (!h.isEmpty()) {
            if (holder)
                *holder = h;
            return;
        }
        for (long long k : keys)
            rooms_.deleteRoom(k, cut);
        // Keys to be deleted may still stand in `remaining`; they are dropped, so the numbering
        // has no gaps.
        std::vector<long long> left;
        for (long long k : remaining)
            if (std::find(keys.begin(), keys.end(), k) == keys.end())
                left.push_back(k);
        renumber(left);
        done = true;
    });
    return done;
}

bool TypeRoomStore::hasNoLines(long long key) const
{
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾D9TYPE WHERE キー１ = ?"), {Value(key)}).toInt() == 0;
}

bool TypeRoomStore::clearedRoomsOk(const std::vector<RoomRow>& rows) const
{
    const int n = usedRoomRows(rows);
    for (int i = 0; i < n; ++i) {
        const RoomRow& r = rows[size_t(i)];
        // A row without a key has no stored room, hence no lines to look for.
        if (blank(r[rKey1]))
            continue;
        bool cleared = true;
        for (int c = rNo; c <= rEditor && cleared; ++c)
            cleared = blank(r[size_t(c)]);
        if (cleared)
            return hasNoLines(keyOf(r[rKey1]));
    }
    return true;
}

Clipboard TypeRoomStore::copy(const std::vector<long long>& keys) const
{
    return rooms_.copy(keys);
}

takeoff::roomlist::CutOutcome TypeRoomStore::cut(const std::vector<long long>& keys, const std::vector<long long>& remaining,
                                                 Clipboard& clip, const QString& path)
{
    // The copy is made as an argument and is therefore complete before the callback can delete a
    // room.
    return takeoff::roomlist::cutRooms(copy(keys), clip, path, [&] { return deleteRooms(keys, remaining, true); });
}

void TypeRoomStore::finishCut(Clipboard& clip)
{
    rooms_.finishCut(clip);
}

void TypeRoomStore::paste(const TypeTarget& type, Clipboard& clip, long long beforeKey, bool shotCopy)
{
    if (clip.empty())
        return;
    const int count = int(clip.rooms.size());
    // The renewed shot codes are held back here and reach the clipboard after the transaction.
    std::vector<long long> renewed(clip.rooms.size());
    inTransaction([&] {
        // The type's rooms in their order.
        std::vector<std::pair<long long, long long>> own; // key, キー２
        {
            auto rs = db_.query(QStringLiteral("SELECT D.キー１, D.キー２ FROM O_仕上TYPEﾘﾝｸ L INNER JOIN O_仕上拾D1TYPE D "
                                               "ON L.仕上ﾘﾝｸｷｰ = D.キー１ WHERE L.ﾀｲﾌﾟﾘﾝｸｷｰ = ? ORDER BY D.キー２, D.キー１"),
                                {Value(type.link)});
            for (; !rs->eof(); rs->moveNext())
                own.emplace_back(static_cast<long long>(rs->value(0).toDouble()),
                                 rs->value(1).isNull() ? 0 : static_cast<long long>(rs->value(1).toDouble()));
        }
        // Stays 0 when no room was named or the named one is not in this type; the paste then goes
        // to the end.
        long long P = 0;
        for (const auto& [k, k2] : own)
            if (beforeKey != 0 && k == beforeKey)
                P = k2;
        const bool before = P != 0;
        if (!before) {
            long long mx = 0;
            for (const auto& o : own)
                mx = std::max(mx, o.second);
            // The first room of an empty type gets position 1.
            P = mx + 1;
        } else {
            // Makes room for the pasted rows. With positions 1, 2, 3 and two rooms pasted before
            // position 2, P is 2, the old rooms 2 and 3 move to 4 and 5, and the pasted ones take
            // 2 and 3.
            long long next = P + count;
            for (const auto& [k, k2] : own)
                if (k2 >= P) {
                    db_.execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET 連番 = ?, キー２ = ? WHERE キー１ = ?"),
                                {Value(next), Value(next), Value(k)});
                    ++next;
                }
        }
        // Asked once and counted up with the loop, one key per pasted room.
        long long key = rooms_.nextRoomKey();
        for (int n = 0; n < count; ++n, ++key) {
            renewed[size_t(n)] = rooms_.insertPasted(clip.rooms[size_t(n)], takeoff::roomlist::Interior, key, P + n,
                                                     clip.cutPending, shotCopy, typeCodeStored(type.code));
            // Ties the pasted room to the target type, whichever type it was copied from.
            db_.execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', ?, ?)"),
                        {Value(type.link), Value(key)});
        }
    });
    // Reached when the transaction has succeeded; if it throws, the clipboard is unchanged and the
    // paste can be repeated.
    for (size_t n = 0; n < clip.rooms.size(); ++n)
        clip.rooms[n].room[QStringLiteral("ショットコード")] = Value(renewed[n]);
    // The next paste from this clipboard is then an ordinary copy and no longer the second half of
    // a cut.
    clip.cutPending = false;
}

} // namespace types
