#include "calc/run/presteps.h"

#include "app/schema/builder.h"
#include "common/logging.h"
#include "finishlist/engine.h"
#include "fittings/store/codec.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/cp932.h"
#include "platform/db/keyed_update.h"
#include "platform/db/recordset_impl.h"
#include "platform/error.h"
#include "platform/process_memory.h"
#include "platform/textfold.h"
#include "platform/value_text.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace calc {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;
qint64 key(const Value& v) { return v.isNull() || v.isEmpty() ? 0 : static_cast<qint64>(v.toDouble()); }

// The rooms looked for once each, not once a line; the lines of the rooms
// not found are then found by their key.
void deleteLinesWithoutRoom(Connection& db)
{
    db.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ IN (SELECT k FROM (SELECT キー１ AS k FROM O_仕上拾Ｄ９ "
                              "GROUP BY キー１) h WHERE NOT EXISTS (SELECT 1 FROM O_仕上拾Ｄ１ r WHERE r.キー１ = h.k))"));
}

// The codes the blank-code pass fills, with their widths, table by table.
struct CodeTable {
    const char16_t* table;
    std::vector<std::pair<const char16_t*, int>> columns;
    bool lines = false; // a table of take-off lines
};

const std::vector<CodeTable>& codeTables()
{
    static const std::vector<CodeTable> tables = {
        {u"O_仕上ﾘｽﾄB1", {{u"仕上表仕上ｺｰﾄﾞ", 10}, {u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 10}}},
        {u"O_仕上ﾘｽﾄB2", {{u"仕上ｺｰﾄﾞ", 10}}},
        {u"O_仕上拾Ｄ１", {{u"部屋ＮＯ", 4}, {u"元の部屋部屋ＮＯ", 4}}},
        {u"O_仕上拾D1TYPE", {{u"部屋ＮＯ", 4}, {u"元の部屋部屋ＮＯ", 4}}},
        {u"O_仕上拾Ｄ９", {{u"仕上仕上ｺｰﾄﾞ", 10}, {u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 10}}, true},
        {u"O_仕上拾D9TYPE", {{u"仕上仕上ｺｰﾄﾞ", 10}, {u"仕上ﾘｽﾄｺｰﾄﾞ仕上", 10}}, true},
        {u"O_木材拾E1", {{u"部屋NO", 4}, {u"元の部屋部屋NO", 4}}},
    };
    return tables;
}

// The codes of the take-off lines (both line tables hold the same two).
const CodeTable& lineCodes() { return codeTables()[4]; }

// A code that holds blanks only (or nothing) and is shorter than its width
// becomes `width` blanks; Null stays Null; one statement for all the codes
// of `t`. A code of blanks has no length without its trailing blanks, and
// its stored length (its bytes, each blank one) tells whether it is short:
// both are counted, not compared, so neither server's text comparison
// (which ignores trailing blanks) decides.
void fillBlankCodesOf(Connection& db, const QString& table, const CodeTable& t)
{
    if (!db.tableExists(table))
        return;
    QStringList set, where;
    platform::db::Params params;
    for (const auto& [c, w] : t.columns) {
        const QString col = QString::fromUtf16(c);
        if (!db.columnExists(table, col))
            continue;
        const QString blank = QStringLiteral("LEN(%1) = 0 AND DATALENGTH(%1) < %2").arg(col).arg(w);
        set << QStringLiteral("%1 = CASE WHEN %2 THEN ? ELSE %1 END").arg(col, blank);
        params.push_back(Value(QString(w, QLatin1Char(' '))));
        where << QStringLiteral("(%1)").arg(blank);
    }
    if (set.isEmpty())
        return;
    const long long n = db.execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, set.join(QStringLiteral(", ")), where.join(QStringLiteral(" OR "))), params);
    // One line a table in the login's log: a warning when codes were filled,
    // an error for a negative count; nothing is written when none was.
    mdlLogging::WriteLog(n > 0 ? 3 : (n < 0 ? 4 : 2),
                         QStringLiteral("DB[%1] テーブル[%2] 更新行数=%3").arg(db.name(), table).arg(n));
}

// The blank-code pass over every table of codes; `withLines` false leaves
// the take-off lines' tables to their numbering, which fills their codes
// itself (numberLinesByArrays, else fillBlankCodesOf after it).
void fillBlankCodes(Connection& db, bool withLines)
{
    for (const CodeTable& t : codeTables())
        if (withLines || !t.lines)
            fillBlankCodesOf(db, QString::fromUtf16(t.table), t);
}

// New numbers for rows found by their keys: each row of `rows` holds the key
// values, then the new values, in the order of `keys` and `columns`; one
// joined update through a work table of the transaction on both backends.
void numberByKeys(Connection& db, const QString& table, const QStringList& keys, const QStringList& columns,
                  const std::vector<std::vector<Value>>& rows)
{
    platform::db::updateByKeys(db, {table, keys, columns, {}, QStringLiteral("WK_番号振り")}, rows);
}

const char* const kItemColumns[] = {"場所名称ｺｰﾄﾞ", "場所名称", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料", "振替科目",
                                    "資料有無", "集計ｺｰﾄﾞ", "仕上名称", "規格名称ｺｰﾄﾞ分類", "規格名称ｺｰﾄﾞ規格",
                                    "規格名称", "単位", "変換係数"};

// A line names an item when any item column holds more than blanks: one
// chain of comparisons on the columns of `alias`. The comparison ignores
// trailing blanks on both backends, so a column is compared as it stands.
QString itemTest(const QString& alias)
{
    QStringList items;
    for (const char* c : kItemColumns)
        items << QStringLiteral("%1.%2 <> ''").arg(alias, QString::fromUtf8(c));
    return items.join(QStringLiteral(" OR "));
}

// The work tables of the take-off numbering on SQLite: the items, and the
// numbers. Made once for both kinds inside the run's transaction and dropped
// at its end, so that the schema changes (each makes the next statement read
// the whole schema again) stay two a table. PostgreSQL numbers without them
// (renumberFinishServer).
constexpr const char16_t* kItemsTable = u"WK_番号振り項目";
constexpr const char16_t* kNumbersTable = u"WK_番号振り";

// A work table of the transaction with integer columns `columns` (and
// `key` as its primary key when given), made afresh.
void makeWorkTable(Connection& db, const QString& name, const QStringList& columns, const QStringList& key = {},
                   bool keyOrdered = false)
{
    if (db.tableExists(name))
        db.dropTable(name);
    platform::db::TableDef wt;
    wt.name = name;
    for (const QString& c : columns) {
        platform::db::ColumnDef col;
        col.name = c;
        col.type = platform::db::SqlType::Int;
        col.nullable = !key.contains(c);
        wt.columns.push_back(col);
    }
    if (!key.isEmpty())
        wt.primaryKey = platform::db::IndexDef{QStringLiteral("PK_") + name, key};
    wt.keyOrdered = keyOrdered;
    db.createTable(wt);
}

void makeNumberingTables(Connection& db)
{
    makeWorkTable(db, QString::fromUtf16(kItemsTable),
                  {QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("c"), QStringLiteral("lo"), QStringLiteral("hi"),
                   QStringLiteral("f")},
                  {QStringLiteral("k1"), QStringLiteral("k2")}, true);
    // The numbers are keyed (a room k1 0 0 0, an item k1 k2 0 1, a line of
    // an item with a gap k1 k2 k3 2), so that an item finds its room's
    // number by one search.
    makeWorkTable(db, QString::fromUtf16(kNumbersTable),
                  {QStringLiteral("d"), QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3"), QStringLiteral("f")},
                  {QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3"), QStringLiteral("d")}, true);
}

void dropNumberingTables(Connection& db)
{
    db.dropTable(QString::fromUtf16(kItemsTable));
    db.dropTable(QString::fromUtf16(kNumbersTable));
}

// The rooms and the lines of one kind of the finish take-off (0 ordinary,
// 1 type).
struct FinishTables {
    int kind;
    QString rooms, lines;
    explicit FinishTables(int k)
        : kind(k), rooms(k ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１")),
          lines(k ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"))
    {
    }

    // The lines no room holds take their keys as 連番Ｄ１ and 連番Ｄ９ here
    // (a full run removes those of the ordinary rooms as it numbers them);
    // the others with their numbers; then the rooms of floors GG and ZZ
    // move.
    void beforeNumbers(Connection& db, bool fullRun) const
    {
        if (kind != 0 || !fullRun)
            keyLinesWithoutRoom(db);
        moveFloorRooms(db);
    }

    // The condition on `lines` that a line's room is not there.
    QString withoutRoom() const
    {
        return QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM %1 r WHERE r.キー１ = %2.キー１)").arg(rooms, lines);
    }

    // The lines no room holds take their keys as 連番Ｄ１ and 連番Ｄ９; a
    // line that holds them already is not written again.
    void keyLinesWithoutRoom(Connection& db) const
    {
        db.execute(QStringLiteral("UPDATE ") + lines + QStringLiteral(" SET 連番Ｄ１ = キー１, 連番Ｄ９ = キー２") + withoutRoom()
                   + QStringLiteral(" AND (連番Ｄ１ IS NULL OR 連番Ｄ１ <> キー１ OR 連番Ｄ９ IS NULL OR 連番Ｄ９ <> キー２)"));
    }

    // The ordinary rooms of floors GG and ZZ move below their limits only,
    // so that a second run moves nothing.
    void moveFloorRooms(Connection& db) const
    {
        if (kind != 0)
            return;
        db.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET キー２ = キー２ + 10000 WHERE 階ｺｰﾄﾞ1 = 'GG' AND キー２ < 10000"));
        db.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET キー２ = キー２ + 20000 WHERE 階ｺｰﾄﾞ1 = 'ZZ' AND キー２ < 20000"));
    }

    // The type rooms' join to their types (`g`), its key, and the order the
    // rooms take their numbers in: type by type, a type room without a type
    // first on either server (SQLite orders a null first, PostgreSQL last).
    QString typeLink() const
    {
        return kind ? QStringLiteral(" LEFT JOIN O_仕上TYPEﾘﾝｸ g ON g.仕上ﾘﾝｸｷｰ = r.キー１") : QString();
    }
    QString typeKey() const { return kind ? QStringLiteral("g.ﾀｲﾌﾟﾘﾝｸｷｰ") : QStringLiteral("0"); }
    QString roomOrder() const
    {
        return kind ? QStringLiteral("CASE WHEN g IS NULL THEN 0 ELSE 1 END, g, o, k1") : QStringLiteral("g, o, k1");
    }

    // A room's number (k1, s): the rooms before it (type by type) and their
    // lines counted by one running sum over the rooms, `counts` giving the
    // lines (c) of a room (k1) in one row or more; a room of several types
    // keeps the greatest.
    QString roomNumbers(const QString& counts) const
    {
        const QString type = typeKey();
        const QString starts =
            QStringLiteral("SELECT k1, SUM(n) OVER (ORDER BY %6) - n + 1 AS s FROM (SELECT %1 AS g, r.キー２ AS o, "
                           "r.キー１ AS k1, 1 + COALESCE(SUM(i.c), 0) AS n FROM %2 r%3 LEFT JOIN %4 i ON i.k1 = r.キー１ GROUP BY "
                           "%5r.キー２, r.キー１) e")
                .arg(type, rooms, typeLink(), counts, kind ? type + QStringLiteral(", ") : QString(), roomOrder());
        return kind ? QStringLiteral("SELECT k1, MAX(s) AS s FROM (%1) m GROUP BY k1").arg(starts) : starts;
    }

    // The rooms take their numbers (`number` of `w`, joined by `joined`);
    // a room that holds them already is not written again.
    void numberRooms(Connection& db, const QString& number, const QString& joined) const
    {
        db.execute(QStringLiteral("UPDATE a SET 連番 = a.キー１, 枝番 = a.キー１, ＳＥＱＮＯ = %1 FROM %2 a JOIN %3 WHERE "
                                  "a.ＳＥＱＮＯ IS NULL OR a.ＳＥＱＮＯ <> %1 OR a.連番 IS NULL OR a.連番 <> a.キー１ OR a.枝番 IS "
                                  "NULL OR a.枝番 <> a.キー１")
                       .arg(number, rooms, joined));
    }

    // The lines joined by `joined` take their numbers (`number` of each);
    // ＳＥＱＮＯＳｕｂ is the number of a line naming an item. A line that
    // holds them already is not written again.
    void numberLines(Connection& db, const QString& number, const QString& joined) const
    {
        const QString item = itemTest(QStringLiteral("a"));
        db.execute(QStringLiteral("UPDATE a SET ＳＥＱＮＯ = %1, ＳＥＱＮＯＳｕｂ = CASE WHEN %2 THEN %1 ELSE NULL END, 連番Ｄ１ = "
                                  "a.キー１, 連番Ｄ９ = a.キー２ FROM %3 a JOIN %4 WHERE a.ＳＥＱＮＯ IS NULL OR a.ＳＥＱＮＯ <> %1 OR "
                                  "a.連番Ｄ１ IS NULL OR a.連番Ｄ１ <> a.キー１ OR a.連番Ｄ９ IS NULL OR a.連番Ｄ９ <> a.キー２ OR CASE "
                                  "WHEN %2 THEN CASE WHEN a.ＳＥＱＮＯＳｕｂ IS NULL OR a.ＳＥＱＮＯＳｕｂ <> %1 THEN 1 ELSE 0 END "
                                  "WHEN a.ＳＥＱＮＯＳｕｂ IS NULL THEN 0 ELSE 1 END = 1")
                       .arg(number, item, lines, joined));
    }
};

// The lines of `t` walked with the numbers each holds, while `line` answers
// true: it is told a line's keys, the ＳＥＱＮＯ it holds as a whole number
// (none for Null or another form), and a test whether the line holds the
// numbers a full run's update would give it for a ＳＥＱＮＯ (none: Null):
// that ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ the same when it names an item (else
// Null), 連番Ｄ１ and 連番Ｄ９ its キー１ and キー２, each of the type the
// update writes. False at a line whose keys are not whole numbers or that
// `line` answers false.
template <class Line>
bool walkLineNumbers(Connection& db, const FinishTables& t, Line&& line)
{
    auto rs = db.query(QStringLiteral("SELECT a.キー１, a.キー２, a.キー３, a.ＳＥＱＮＯ, a.ＳＥＱＮＯＳｕｂ, a.連番Ｄ１, a.連番Ｄ９, "
                                      "CASE WHEN %1 THEN 1 ELSE 0 END FROM %2 a")
                           .arg(itemTest(QStringLiteral("a")), t.lines));
    // The whole numbers are read as the stored integers where the record
    // set holds them so (the numbers their values give); any other form is
    // read and compared as its value.
    std::array<char, 8> integral{};
    for (int i = 0; i < 8; ++i)
        integral[static_cast<size_t>(i)] = platform::db::isIntegerType(rs->field(i).type);
    const auto whole = [&](int i) -> std::optional<qint64> {
        std::int64_t n = 0;
        if (integral[static_cast<size_t>(i)] && rs->numberAt(i, n))
            return n;
        if (const Value& v = rs->value(i); v.type() == Value::Type::Int)
            return v.asInt();
        return std::nullopt;
    };
    // Whether field `i` holds `want` (Null where there is none).
    const auto holds = [&](int i, std::optional<qint64> want) {
        std::int64_t n = 0;
        if (want && integral[static_cast<size_t>(i)] && rs->numberAt(i, n))
            return n == *want;
        return rs->value(i) == (want ? Value(*want) : Value::null());
    };
    for (; !rs->eof(); rs->moveNext()) {
        const std::optional<qint64> k1 = whole(0), k2 = whole(1), k3 = whole(2);
        if (!k1 || !k2 || !k3)
            return false;
        const auto numbersHeld = [&](std::optional<qint64> seq) {
            std::int64_t flag = 0;
            const bool item = integral[7] && rs->numberAt(7, flag) ? flag == 1 : key(rs->value(7)) == 1;
            return holds(3, seq) && holds(4, item ? seq : std::nullopt) && holds(5, k1) && holds(6, k2);
        };
        if (!line(*k1, *k2, *k3, whole(3), numbersHeld))
            return false;
    }
    return true;
}

// Whether every line of `t` holds the numbers the update of a full run
// would give it already, ＳＥＱＮＯ its base (by its room when `byRooms`, else
// by its room and item) + its キー３. A run after the first then writes no
// line.
using LineBase = QHash<std::pair<qint64, qint64>, Value>;

bool linesHoldNumbers(Connection& db, const FinishTables& t, const LineBase& base, bool byRooms)
{
    return walkLineNumbers(db, t, [&](qint64 k1, qint64 k2, qint64 k3, std::optional<qint64>, const auto& numbersHeld) {
        const auto b = base.constFind({k1, byRooms ? 0 : k2});
        return numbersHeld(b != base.cend() && b->type() == Value::Type::Int ? std::optional<qint64>(b->asInt() + k3)
                                                                             : std::nullopt);
    });
}

// The base each room and item (キー１, キー２) of the lines of `t` holds: its
// lines' ＳＥＱＮＯ less their キー３, one for all of them, each line holding
// the numbers that base gives it (walkLineNumbers). None when a line holds no
// whole ＳＥＱＮＯ, or does not hold its numbers, or the lines of an item
// hold different bases, or `stop` is set. Every line then holds its numbers (linesHoldNumbers
// is true) when each room's or item's base is the one it would be given
// (heldBasesStand).
using HeldBases = QHash<std::pair<qint64, qint64>, qint64>;

std::optional<HeldBases> heldLineBases(Connection& db, const FinishTables& t, const std::atomic<bool>* stop = nullptr)
{
    HeldBases held;
    std::pair<qint64, qint64> last{0, 0};
    std::optional<qint64> lastBase;
    const bool all = walkLineNumbers(db, t, [&](qint64 k1, qint64 k2, qint64 k3, std::optional<qint64> seq, const auto& numbersHeld) {
        if (!seq || !numbersHeld(seq) || (stop && stop->load(std::memory_order_relaxed)))
            return false;
        const qint64 b = *seq - k3;
        if (lastBase && last == std::pair{k1, k2})
            return b == *lastBase;
        last = {k1, k2};
        lastBase = b;
        const auto at = held.constFind(last);
        if (at != held.cend())
            return *at == b;
        held.insert(last, b);
        return true;
    });
    return all ? std::optional<HeldBases>(std::move(held)) : std::nullopt;
}

// Whether the bases the lines hold (heldLineBases) are those `base` gives:
// each room's (by its room when `byRooms`) or item's a whole number, the
// one it holds.
bool heldBasesStand(const HeldBases& held, const LineBase& base, bool byRooms)
{
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        const auto b = base.constFind({it.key().first, byRooms ? 0 : it.key().second});
        if (b == base.cend() || b->type() != Value::Type::Int || b->asInt() != it.value())
            return false;
    }
    return true;
}

// An item of the take-off lines: its room (キー１), its key (キー２), its
// lines, and their least and greatest キー３.
struct LineItem {
    qint64 k1, k2, c, lo, hi;
};

// One running number over the rooms in their order, each followed by its
// lines in key order. Type rooms go type by type, so that a room of several
// types comes once for each and keeps the numbers (its own and its lines')
// of its last type, the greatest. The lines of one item (キー２) whose キー３
// run without a gap (as saved) are numbered from the item's first number on
// by their キー３, so that the database counts and looks up one row an item;
// the lines of an item with a gap come one by one in their place.
//
// On SQLite the rooms' numbers go into a work table of the transaction,
// `f` of each row being the number less キー３ of its lines (of a room: its
// number), d 0 a room, 1 an item without a gap, 2 a line of an item with
// one, 3 a room whose lines run without a gap; d 4 holds a room's count of
// lines (f), taken from the same read of the keys. The items (room, item,
// count, least and greatest キー３, number) go into a second one, grouped
// here from the lines' keys read once in key order: that costs less than
// the database grouping them and then summing, for each item, the items
// before it in its room.
bool renumberFinish(Connection& db, const FinishTables& t, bool fullRun, RunProgress& progress,
                    const std::function<std::optional<HeldBases>()>& heldAside = {})
{
    t.beforeNumbers(db, fullRun);
    if (progress.stopRequested())
        return false;
    const QString items = QString::fromUtf16(kItemsTable);
    const QString work = QString::fromUtf16(kNumbersTable);
    if (t.kind != 0) { // the ordinary kind's rows; made empty for it
        db.truncateTable(items);
        db.truncateTable(work);
    }
    // A full run removes the ordinary lines no room holds; they are found
    // while the lines' keys are read, so that the common run, which has
    // none, spends no statement on them.
    const bool dropStrays = t.kind == 0 && fullRun;
    std::vector<qint64> roomKeys;
    if (dropStrays) {
        for (auto rs = db.query(QStringLiteral("SELECT キー１ FROM %1").arg(t.rooms)); !rs->eof(); rs->moveNext())
            roomKeys.push_back(key(rs->value(0)));
        std::sort(roomKeys.begin(), roomKeys.end());
    }
    std::vector<LineItem> found;
    // The rooms whose lines, in key order, take every キー３ from their
    // first one on (room, first キー３); `runs` while every room does.
    std::vector<std::pair<qint64, qint64>> firsts;
    // The lines of each room that has any (room, count), for its number.
    std::vector<std::pair<qint64, qint64>> counts;
    bool gap = false, runs = true, strays = false;
    {
        auto rs = db.query(QStringLiteral("SELECT キー１, キー２, キー３ FROM %1 ORDER BY キー１, キー２, キー３").arg(t.lines));
        qint64 last = 0;
        for (; !rs->eof(); rs->moveNext()) {
            const qint64 k1 = key(rs->value(0)), k2 = key(rs->value(1)), k3 = key(rs->value(2));
            if (dropStrays && !std::binary_search(roomKeys.begin(), roomKeys.end(), k1)) {
                strays = true;
                continue;
            }
            const bool sameRoom = !found.empty() && found.back().k1 == k1;
            if (!sameRoom)
                counts.emplace_back(k1, 0);
            ++counts.back().second;
            if (sameRoom && found.back().k2 == k2) {
                LineItem& i = found.back();
                ++i.c;
                i.hi = k3;
            } else {
                found.push_back({k1, k2, 1, k3, k3});
            }
            if (!sameRoom)
                firsts.emplace_back(k1, k3);
            else
                runs = runs && k3 == last + 1;
            last = k3;
        }
        for (const LineItem& i : found)
            gap = gap || i.hi - i.lo + 1 != i.c;
    }
    if (strays)
        deleteLinesWithoutRoom(db);
    const QStringList workColumns = {QStringLiteral("d"), QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3"),
                                     QStringLiteral("f")};
    std::vector<std::vector<Value>> rows;
    rows.reserve(counts.size());
    for (const auto& [k1, c] : counts)
        rows.push_back({4, k1, 0, 0, c});
    db.bulkInsert(work, workColumns, rows);
    rows.clear();
    db.execute(QStringLiteral("INSERT INTO %1 (d, k1, k2, k3, f) SELECT 0, k1, 0, 0, s FROM (%2) m")
                   .arg(work, t.roomNumbers(QStringLiteral("(SELECT k1, f AS c FROM %1 WHERE d = 4)").arg(work))));
    QHash<qint64, qint64> roomNumber;
    if (!gap) {
        auto rs = db.query(QStringLiteral("SELECT k1, f FROM %1 WHERE d = 0").arg(work));
        for (; !rs->eof(); rs->moveNext())
            roomNumber.insert(key(rs->value(0)), key(rs->value(1)));
    }
    // A full run of the ordinary rooms whose lines all run without a gap
    // numbers each line from its room's row alone (its number + 1 less its
    // first キー３); the items are then not needed.
    const bool byRooms = t.kind == 0 && fullRun && runs;
    if (byRooms) {
        for (const auto& [k1, first] : firsts)
            if (const auto r = roomNumber.constFind(k1); r != roomNumber.cend())
                rows.push_back({3, k1, 0, 0, *r + 1 - first});
        db.bulkInsert(work, workColumns, rows);
    } else {
        // An item's number (f, without a gap anywhere): its room's, then the
        // lines before it in the room, less its least キー３; for a room of
        // several types the greatest room number gives the greatest. The
        // items of lines without a room keep none.
        rows.reserve(found.size());
        qint64 before = 0;
        for (size_t n = 0; n < found.size(); ++n) {
            const LineItem& i = found[n];
            if (n == 0 || i.k1 != found[n - 1].k1)
                before = 0;
            const auto r = roomNumber.constFind(i.k1);
            rows.push_back({i.k1, i.k2, i.c, i.lo, i.hi,
                            gap || r == roomNumber.cend() ? Value::null() : Value(*r + 1 - i.lo + before)});
            before += i.c;
        }
        db.bulkInsert(items, {QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("c"), QStringLiteral("lo"),
                              QStringLiteral("hi"), QStringLiteral("f")},
                      rows);
    }
    // With a gap the entries (the items without one and the lines of the
    // others) are numbered by a running sum over the room's entries.
    if (gap)
        db.execute(QStringLiteral("INSERT INTO %1 (d, k1, k2, k3, f) SELECT e.d, e.k1, e.k2, e.k3, w.f + 1 + e.p - e.lo FROM "
                                  "(SELECT d, k1, k2, k3, lo, SUM(c) OVER (PARTITION BY k1 ORDER BY k2, k3) - c AS p FROM (SELECT 1 "
                                  "AS d, k1, k2, 0 AS k3, c, lo FROM %2 WHERE hi - lo + 1 = c UNION ALL SELECT 2, i.k1, i.k2, "
                                  "l.キー３, 1, l.キー３ FROM %2 i JOIN %3 l ON l.キー１ = i.k1 AND l.キー２ = i.k2 WHERE i.hi - i.lo "
                                  "+ 1 <> i.c) x) e JOIN %1 w ON w.d = 0 AND w.k1 = e.k1")
                       .arg(work, items, t.lines));
    t.numberRooms(db, QStringLiteral("w.f"), work + QStringLiteral(" w ON w.d = 0 AND w.k1 = a.キー１"));
    if (progress.stopRequested())
        return false;
    const QString n = QStringLiteral("w.f + a.キー３");
    if (t.kind == 0 && fullRun && !gap) {
        // Every line is then in a room and an item without a gap: each finds
        // its room's (or item's) number by one search of a keyed table while
        // the lines are read once, instead of a joined update (a join into a
        // temporary table, then a second pass). A line that holds its
        // numbers already is written unchanged, which leaves its page alone.
        const QString number =
            byRooms ? QStringLiteral("(SELECT w.f FROM %1 w WHERE w.k1 = a.キー１ AND w.k2 = 0 AND w.k3 = 0 AND w.d = 3) + a.キー３")
                          .arg(work)
                    : QStringLiteral("(SELECT w.f FROM %1 w WHERE w.k1 = a.キー１ AND w.k2 = a.キー２) + a.キー３").arg(items);
        // The number less キー３ of each line's room (byRooms) or item, as
        // the work tables hold it; a line of neither takes Null.
        LineBase base;
        for (const auto& r : rows)
            base.insert({byRooms ? r[1].asInt() : r[0].asInt(), byRooms ? 0 : r[1].asInt()}, byRooms ? r[4] : r[5]);
        // (the bases the lines hold read beside the steps, when they were:
        // the lines are then not read here unless a base differs)
        const std::optional<HeldBases> held = heldAside ? heldAside() : std::nullopt;
        if ((held && heldBasesStand(*held, base, byRooms)) || linesHoldNumbers(db, t, base, byRooms))
            return true;
        db.execute(QStringLiteral("UPDATE %1 a SET ＳＥＱＮＯ = %2, ＳＥＱＮＯＳｕｂ = CASE WHEN %3 THEN %2 ELSE NULL END, "
                                  "連番Ｄ１ = a.キー１, 連番Ｄ９ = a.キー２")
                       .arg(t.lines, number, itemTest(QStringLiteral("a"))));
        return true;
    }
    if (!gap)
        t.numberLines(db, n, items + QStringLiteral(" w ON w.f IS NOT NULL AND w.k1 = a.キー１ AND w.k2 = a.キー２"));
    else
        t.numberLines(db, n, work + QStringLiteral(" w ON w.d = 1 AND w.k1 = a.キー１ AND w.k2 = a.キー２"));
    if (gap)
        t.numberLines(db, n, work + QStringLiteral(" w ON w.d = 2 AND w.k1 = a.キー１ AND w.k2 = a.キー２ AND w.k3 = a.キー３"));
    return true;
}

// The lines of the rooms numbered without a gap take their numbers from
// bound arrays, so that the statement is the lines' own scan and update,
// whatever the planner knows of the tables. When every line left lies in
// `items` and each room's lines, in key order, take every キー３ from their
// first one on, one array by a line's キー１ gives its room's number + 1
// less that first キー３, and a line's number is that + its キー３. Else
// `rooms` gives by a line's キー１ where its room's items start in `items`
// (less the room's first キー２), and `items` each item's number less its
// least キー３ (its room's number + 1 + the lines of the items before it).
// The arrays hold no Null (the server finds an element of an array with a
// Null by counting the elements before it, one by one, for every line): a
// slot no line reads holds 0, and a room of `strays` (the items of lines no
// room holds that stay) starts past the end of `items`, so that its lines
// find Null and are left alone. A line that holds its numbers already is
// not written again. `items` holds the items of the rooms in key order;
// `number` their rooms' numbers. With `fillCodes` (a full run whose
// remaining lines all lie in `items`) the same update does the blank-code
// pass on the lines' codes, so the lines are scanned once: a line is
// written when its numbers or its codes change. False when the keys are too
// sparse for arrays of about the size of the rows; the caller then numbers
// the lines by a joined update.
bool numberLinesByArrays(Connection& db, const FinishTables& t, const std::vector<LineItem>& items,
                         const std::vector<LineItem>& strays, const QHash<qint64, qint64>& number, bool fillCodes)
{
    if (items.empty())
        return true;
    // A slot per item key from the room's first to its last; whether every
    // room's items follow each other without a gap.
    constexpr qint64 kSpare = 1024;
    qint64 places = 0, rooms = 0;
    bool runOn = strays.empty();
    for (size_t i = 0, first = 0; i < items.size(); ++i) {
        if (items[i].k1 != items[first].k1)
            first = i;
        else if (i != first)
            runOn = runOn && items[i].lo == items[i - 1].hi + 1;
        runOn = runOn && items[i].hi - items[i].lo + 1 == items[i].c;
        if (i + 1 == items.size() || items[i + 1].k1 != items[i].k1) {
            places += items[i].k2 - items[first].k2 + 1;
            ++rooms;
        }
    }
    const qint64 k1From = items.front().k1, k1To = items.back().k1;
    if (k1To - k1From + 1 > 4 * rooms + kSpare || (!runOn && places > 4 * static_cast<qint64>(items.size()) + kSpare))
        return false;
    // The arrays' texts.
    QByteArray starts = "[" + QByteArray::number(k1From) + ":" + QByteArray::number(k1To) + "]={";
    QByteArray numbers = "{";
    const auto put = [](QByteArray& a, bool first, const QByteArray& v) {
        if (!first)
            a += ',';
        a += v;
    };
    const QByteArray unread("0");
    qint64 nextRoom = k1From;
    if (runOn) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (i != 0 && items[i].k1 == items[i - 1].k1)
                continue;
            for (; nextRoom < items[i].k1; ++nextRoom)
                put(starts, nextRoom == k1From, unread);
            put(starts, nextRoom == k1From, QByteArray::number(number.value(items[i].k1) + 1 - items[i].lo));
            ++nextRoom;
        }
    } else {
        // The rooms of the stray lines within the range, by their least
        // キー２: they start past the last slot.
        QHash<qint64, std::pair<qint64, qint64>> keys; // a room's least and greatest キー２
        for (const LineItem& i : strays)
            if (i.k1 >= k1From && i.k1 <= k1To) {
                auto at = keys.find(i.k1);
                if (at == keys.end())
                    keys.insert(i.k1, {i.k2, i.k2});
                else
                    *at = {std::min(at->first, i.k2), std::max(at->second, i.k2)};
            }
        QHash<qint64, qint64> past;
        for (auto at = keys.cbegin(); at != keys.cend(); ++at) {
            // Its start, and the slot its greatest キー２ finds, stay integers.
            const qint64 start = places + 1 - at->first;
            if (start < std::numeric_limits<int>::min() || places + 1 + at->second - at->first > std::numeric_limits<int>::max())
                return false;
            past.insert(at.key(), start);
        }
        const auto skipTo = [&](qint64 k1) {
            for (; nextRoom < k1; ++nextRoom)
                put(starts, nextRoom == k1From, past.contains(nextRoom) ? QByteArray::number(past.value(nextRoom)) : unread);
        };
        qint64 place = 1;
        for (size_t i = 0; i < items.size();) {
            const qint64 k1 = items[i].k1, firstKey = items[i].k2;
            const qint64 start = place - firstKey;
            if (start < std::numeric_limits<int>::min() || start > std::numeric_limits<int>::max())
                return false;
            skipTo(k1);
            put(starts, k1 == k1From, QByteArray::number(start));
            ++nextRoom;
            const qint64 room = number.value(k1) + 1;
            qint64 before = 0;
            for (qint64 k2 = firstKey; i < items.size() && items[i].k1 == k1; ++k2, ++place) {
                if (k2 < items[i].k2) {
                    put(numbers, place == 1, unread);
                    continue;
                }
                put(numbers, place == 1, QByteArray::number(room + before - items[i].lo));
                before += items[i].c;
                ++i;
            }
        }
        skipTo(k1To + 1);
    }
    starts += '}';
    numbers += '}';
    // The statement names the table and its columns as they are stored.
    using platform::db::quoteIdent;
    QHash<QString, QString> stored;
    for (const auto& c : db.tableColumns(t.lines))
        stored.insert(platform::textfold::identifierFold(c.name), c.name);
    const auto name = [&](const QString& c) { return quoteIdent(stored.value(platform::textfold::identifierFold(c), c)); };
    const auto col = [&](const QString& c) { return QStringLiteral("a.") + name(c); };
    const QString k1 = col(QStringLiteral("キー１")), k2 = col(QStringLiteral("キー２")), k3 = col(QStringLiteral("キー３"));
    const QString seq = col(QStringLiteral("ＳＥＱＮＯ")), sub = col(QStringLiteral("ＳＥＱＮＯＳｕｂ"));
    const QString d1 = col(QStringLiteral("連番Ｄ１")), d9 = col(QStringLiteral("連番Ｄ９"));
    // A line names an item when any item column holds more than blanks,
    // compared as the layer writes that comparison on the server.
    QStringList named;
    for (const char* c : kItemColumns)
        named << QStringLiteral("rtrim(%1) <> ''").arg(col(QString::fromUtf8(c)));
    const QString item = named.join(QStringLiteral(" OR "));
    const QString n = runOn ? QStringLiteral("(($1::bigint[])[%1] + %2)").arg(k1, k3)
                            : QStringLiteral("(($2::bigint[])[($1::integer[])[%1] + %2] + %3)").arg(k1, k2, k3);
    const int arrays = runOn ? 1 : 2;
    // The blank-code pass's test: nothing without trailing blanks, and
    // shorter than the width (a code of blanks only has a byte a blank, so
    // its bytes are its length; byte counts need no count of characters or
    // conversion a line).
    QString codes, changed;
    std::vector<QString> blanks;
    if (fillCodes)
        for (const auto& [c, w] : lineCodes().columns) {
            const QString column = QString::fromUtf16(c);
            if (!stored.contains(platform::textfold::identifierFold(column)))
                continue;
            const QString v = col(column);
            const QString blank = QStringLiteral("(octet_length(%1) < %2 AND octet_length(rtrim(%1)) = 0)").arg(v).arg(w);
            blanks.emplace_back(w, QLatin1Char(' '));
            codes += QStringLiteral(", %1 = CASE WHEN %2 THEN $%3 ELSE %4 END")
                         .arg(name(column), blank)
                         .arg(blanks.size() + arrays)
                         .arg(v);
            changed += QStringLiteral(" OR ") + blank;
        }
    // Only lines of stray rooms find Null: without them every line is a
    // room's, and the test is left out.
    const QString found = strays.empty() ? QString() : n + QStringLiteral(" IS NOT NULL AND ");
    const QString sql =
        QStringLiteral("UPDATE %1 AS a SET %2 = %3, %4 = CASE WHEN %5 THEN %3 ELSE NULL END, %6 = %7, %8 = %9%14 WHERE %16("
                       "%10 IS NULL OR %10 <> %3 OR %11 IS NULL OR %11 <> %7 OR %12 IS NULL OR %12 <> %9 OR CASE WHEN "
                       "%5 THEN CASE WHEN %13 IS NULL OR %13 <> %3 THEN 1 ELSE 0 END WHEN %13 IS NULL THEN 0 ELSE 1 END = 1%15)")
            .arg(quoteIdent(db.storedTableName(t.lines).value_or(t.lines)), name(QStringLiteral("ＳＥＱＮＯ")), n,
                 name(QStringLiteral("ＳＥＱＮＯＳｕｂ")), item, name(QStringLiteral("連番Ｄ１")), k1, name(QStringLiteral("連番Ｄ９")), k2)
            .arg(seq, d1, d9, sub, codes, changed, found);
    try {
        auto st = db.driver().prepare(sql);
        st->bind(0, Value(QString::fromLatin1(starts)));
        if (!runOn)
            st->bind(1, Value(QString::fromLatin1(numbers)));
        for (size_t i = 0; i < blanks.size(); ++i)
            st->bind(static_cast<int>(i) + arrays, Value(blanks[i]));
        st->execute();
    } catch (const platform::Error& e) {
        db.errors().clear();
        db.errors().add(e.info());
        if (!db.collectErrors())
            throw;
    }
    return true;
}

// The same numbers on PostgreSQL without work tables, so without schema
// changes (a table made and dropped makes the connection read the whole
// catalogue again and forget its prepared statements, and bumps the
// database's schema version at the commit). The rooms' update lock (the
// one a save of rooms and their lines takes first) keeps the rooms and
// their lines as they are read until their numbers are written. One read
// of the lines grouped by item and one of the rooms in their order give
// everything before the lines are numbered: each room's number (the rooms
// before it, type by type, and their lines; a room of several types keeps
// the greatest), whether any item of a room has a gap, and whether there
// are lines no room holds; the same read of the rooms gives the numbers
// they hold. The rooms whose numbers change then take them by the keyed
// update of the layer (a room whose numbers stand is not written), and the
// statements for lines without a room run only when there are such lines.
// Without a gap the lines take their numbers from their items' numbers
// sent as arrays (numberLinesByArrays); with a gap, or keys too sparse for
// arrays, by one update joined to a sub-select from their room's number
// (written just before) and their place among the room's lines: one row an item when no item has a gap, else a line's rank
// in the room; both give a line of a room the same number. The counts are
// integers, so that their sums stay integers too.
bool renumberFinishServer(Connection& db, const FinishTables& t, bool fullRun, RunProgress& progress)
{
    db.lockTableForUpdate(t.rooms);
    t.moveFloorRooms(db);
    if (progress.stopRequested())
        return false;
    std::vector<LineItem> items;
    qint64 all = 0;
    for (auto rs = db.query(QStringLiteral("SELECT キー１, キー２, COUNT(*), MIN(キー３), MAX(キー３) FROM %1 GROUP BY キー１, キー２")
                                .arg(t.lines));
         !rs->eof(); rs->moveNext()) {
        items.push_back({key(rs->value(0)), key(rs->value(1)), key(rs->value(2)), key(rs->value(3)), key(rs->value(4))});
        all += items.back().c;
    }
    std::sort(items.begin(), items.end(),
              [](const LineItem& a, const LineItem& b) { return a.k1 != b.k1 ? a.k1 < b.k1 : a.k2 < b.k2; });
    QHash<qint64, qint64> lines; // a room's lines
    for (const LineItem& i : items)
        lines[i.k1] += i.c;
    // The rooms in the order they take their numbers, one row a room and
    // type (the links' key makes a room's types distinct, so no two rows
    // tie): a room's number is 1 + the rooms before it and their lines.
    QHash<qint64, qint64> number;
    // The rooms whose 連番, 枝番 and ＳＥＱＮＯ read as integers: their values.
    QHash<qint64, std::array<qint64, 3>> held;
    std::vector<std::vector<Value>> rooms;
    {
        auto rs = db.query(QStringLiteral("SELECT k1, n1, n2, n3 FROM (SELECT %1 AS g, r.キー２ AS o, r.キー１ AS k1, r.連番 AS n1, "
                                          "r.枝番 AS n2, r.ＳＥＱＮＯ AS n3 FROM %2 r%3) e ORDER BY %4")
                               .arg(t.typeKey(), t.rooms, t.typeLink(), t.roomOrder()));
        qint64 before = 0;
        for (; !rs->eof(); rs->moveNext()) {
            const qint64 k1 = key(rs->value(0));
            const Value n1 = rs->value(1), n2 = rs->value(2), n3 = rs->value(3);
            if (n1.type() == Value::Type::Int && n2.type() == Value::Type::Int && n3.type() == Value::Type::Int)
                held.insert(k1, {n1.asInt(), n2.asInt(), n3.asInt()});
            const qint64 n = 1 + lines.value(k1);
            auto at = number.find(k1);
            if (at == number.end())
                at = number.insert(k1, before + 1);
            else
                *at = std::max(*at, before + 1);
            before += n;
        }
    }
    qint64 inRooms = 0;
    bool gap = false;
    std::vector<LineItem> ofRooms, ofNone;
    ofRooms.reserve(items.size());
    for (const LineItem& i : items)
        if (number.contains(i.k1)) {
            ofRooms.push_back(i);
            inRooms += i.c;
            gap = gap || i.hi - i.lo + 1 != i.c;
        } else {
            ofNone.push_back(i);
        }
    // A room that holds its numbers already is not written again.
    rooms.reserve(static_cast<size_t>(number.size()));
    for (auto it = number.cbegin(); it != number.cend(); ++it)
        if (const auto h = held.constFind(it.key()); h == held.cend() || *h != std::array<qint64, 3>{it.key(), it.key(), it.value()})
            rooms.push_back({it.key(), it.key(), it.key(), it.value()});
    std::sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) { return a[0].asInt() < b[0].asInt(); });
    platform::db::updateByKeys(
        db, {t.rooms, {QStringLiteral("キー１")}, {QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("ＳＥＱＮＯ")}},
        rooms);
    // The lines no room holds: a full run removes those of the ordinary
    // rooms; else they take their keys as 連番Ｄ１ and 連番Ｄ９.
    const bool strays = all > inRooms;
    if (strays && t.kind == 0 && fullRun) {
        db.execute(QStringLiteral("DELETE FROM ") + t.lines + t.withoutRoom());
        ofNone.clear();
    } else if (strays)
        t.keyLinesWithoutRoom(db);
    if (progress.stopRequested())
        return false;
    // With every line left in a room, a full run's blank-code pass on the
    // lines goes into the update that numbers them by arrays; else it is
    // one statement of its own.
    const bool fold = fullRun && !gap && (!strays || t.kind == 0);
    bool folded = false;
    if (gap)
        t.numberLines(db, QStringLiteral("w.n"),
                      QStringLiteral("(SELECT l.キー１ AS k1, l.キー２ AS k2, l.キー３ AS k3, r.ＳＥＱＮＯ + ROW_NUMBER() OVER "
                                     "(PARTITION BY l.キー１ ORDER BY l.キー２, l.キー３) AS n FROM %1 l JOIN %2 r ON r.キー１ = "
                                     "l.キー１) w ON w.k1 = a.キー１ AND w.k2 = a.キー２ AND w.k3 = a.キー３")
                          .arg(t.lines, t.rooms));
    else if (!(folded = numberLinesByArrays(db, t, ofRooms, ofNone, number, fold)))
        t.numberLines(db, QStringLiteral("w.f + a.キー３"),
                      QStringLiteral("(SELECT i.k1, i.k2, r.ＳＥＱＮＯ + 1 + SUM(i.c) OVER (PARTITION BY i.k1 ORDER BY i.k2) - i.c "
                                     "- i.lo AS f FROM (SELECT キー１ AS k1, キー２ AS k2, CAST(COUNT(*) AS INTEGER) AS c, "
                                     "MIN(キー３) AS lo FROM %1 GROUP BY キー１, キー２) i JOIN %2 r ON r.キー１ = i.k1) w ON w.k1 = "
                                     "a.キー１ AND w.k2 = a.キー２")
                          .arg(t.lines, t.rooms));
    if (fullRun && !(fold && folded))
        fillBlankCodesOf(db, t.lines, lineCodes());
    return true;
}

// SEQNO 1, 2, ... of an outline table in the order of `keys`; a row is
// found again by the same keys.
void renumberOutline(Connection& db, const QString& table, const QStringList& keys)
{
    const QString list = keys.join(QStringLiteral(", "));
    auto rs = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(list, table));
    std::vector<std::vector<Value>> rows;
    qint64 seq = 0;
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<Value> r;
        bool nullKey = false;
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            r.push_back(rs->value(i));
            nullKey = nullKey || r.back().isNull();
        }
        r.push_back(Value(++seq));
        // A row without its keys is not found again and keeps its number.
        if (!nullKey)
            rows.push_back(std::move(r));
    }
    rs.reset();
    numberByKeys(db, table, keys, {QStringLiteral("SEQNO")}, rows);
}

// 連番 (group of equal codes), 枝番 (row in the group) and SEQNO of the finish list.
void renumberFinishList(Connection& db)
{
    auto rs = db.query(QStringLiteral("SELECT キー１, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 "
                                      "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, キー１"));
    std::vector<std::vector<Value>> rows;
    QString part, finish;
    qint64 group = 0, row = 0, seq = 0;
    bool first = true;
    for (; !rs->eof(); rs->moveNext()) {
        const QString p = text(rs->value(1)), f = text(rs->value(2));
        if (first || p != part || f != finish) {
            ++group;
            row = 1;
        } else {
            ++row;
        }
        first = false;
        part = p;
        finish = f;
        rows.push_back({rs->value(0), group, row, ++seq});
    }
    rs.reset();
    numberByKeys(db, QStringLiteral("O_仕上ﾘｽﾄB1"), {QStringLiteral("キー１")},
                 {QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("SEQNO")}, rows);
}

// Whether a stored number is the integer `n` already (a number stored as
// another type, or Null, is written again).
bool holds(const Value& v, qint64 n) { return v.type() == Value::Type::Int && v.asInt() == n; }

// Timber rooms and lines: 連番 per room, one 枝番 and SEQNO sequence over
// rooms and their lines. The numbers each row holds are read with its key,
// and only the rows whose numbers change are written: a run after the first
// changes none, where writing every row again rewrote both tables.
// The rows whose numbers change: rooms (キー１, 連番, 枝番, SEQNO) and lines
// (キー１, キー２, 連番E1, 枝番, SEQNO); none when they are more than `most`.
struct TimberNumbers {
    std::vector<std::vector<Value>> rooms, lines;
};

std::optional<TimberNumbers> timberNumbers(Connection& db, size_t most = std::numeric_limits<size_t>::max())
{
    TimberNumbers out;
    std::vector<std::vector<Value>>&roomRows = out.rooms, &lineRows = out.lines;
    {
        // (the numbers read go before the rows are written)
        struct Room {
            qint64 key;
            Value no, branch, seq;
        };
        std::vector<Room> rooms;
        auto rs = db.query(QStringLiteral("SELECT キー１, 連番, 枝番, SEQNO FROM O_木材拾E1 ORDER BY キー２, キー１"));
        for (; !rs->eof(); rs->moveNext())
            rooms.push_back({key(rs->value(0)), rs->value(1), rs->value(2), rs->value(3)});
        struct Line {
            qint64 k2;
            Value room, branch, seq;
        };
        QHash<qint64, std::vector<Line>> lines;
        rs = db.query(QStringLiteral("SELECT キー１, キー２, 連番E1, 枝番, SEQNO FROM O_木材拾E9 ORDER BY キー１, キー２"));
        for (; !rs->eof(); rs->moveNext())
            lines[key(rs->value(0))].push_back({key(rs->value(1)), rs->value(2), rs->value(3), rs->value(4)});
        rs.reset();
        const std::vector<Line> none;
        qint64 n = 0, roomNo = 0;
        for (const Room& room : rooms) {
            ++roomNo;
            ++n;
            if (!holds(room.no, roomNo) || !holds(room.branch, n) || !holds(room.seq, n))
                roomRows.push_back({room.key, roomNo, n, n});
            const auto own = lines.constFind(room.key);
            for (const Line& l : own == lines.cend() ? none : *own) {
                ++n;
                if (!holds(l.room, roomNo) || !holds(l.branch, n) || !holds(l.seq, n))
                    lineRows.push_back({room.key, l.k2, roomNo, n, n});
            }
            if (roomRows.size() + lineRows.size() > most)
                return std::nullopt;
        }
    }
    return out;
}

// The rows `read` (by timberNumbers) take their numbers; without them they
// are read here.
void renumberTimber(Connection& db, std::optional<TimberNumbers> read = std::nullopt)
{
    if (!read)
        read = timberNumbers(db);
    numberByKeys(db, QStringLiteral("O_木材拾E1"), {QStringLiteral("キー１")},
                 {QStringLiteral("連番"), QStringLiteral("枝番"), QStringLiteral("SEQNO")}, read->rooms);
    numberByKeys(db, QStringLiteral("O_木材拾E9"), {QStringLiteral("キー１"), QStringLiteral("キー２")},
                 {QStringLiteral("連番E1"), QStringLiteral("枝番"), QStringLiteral("SEQNO")}, read->lines);
}

// The rows of `from` copied into its print twin `to` (emptied first),
// column by column in the order of `from`.
void refillTwin(Connection& db, const QString& from, const QString& to)
{
    auto rs = db.query(QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE 1 = 0"));
    QStringList cols;
    for (int i = 0; i < rs->fieldCount(); ++i)
        cols << rs->field(i).name;
    rs.reset();
    const QString list = cols.join(QStringLiteral(", "));
    db.truncateTable(to);
    db.execute(QStringLiteral("INSERT INTO ") + to + QStringLiteral(" (") + list + QStringLiteral(") SELECT ") + list
               + QStringLiteral(" FROM ") + from);
}

} // namespace

QStringList SpecLineColumns()
{
    QStringList cols;
    for (const char16_t* stem : {u"規格名称", u"規格コード"})
        for (int n = 2; n <= 50; ++n)
            cols << schema::numbered(stem, n);
    return cols;
}

namespace {

// Column `c` Null or blanks only, as SQL.
QString nullOrBlanks(const QString& c) { return QStringLiteral("(%1 IS NULL OR RTRIM(%1) = '')").arg(c); }

} // namespace

void CalcPre_KikakuSet(Connection& project)
{
    const QStringList cols = SpecLineColumns();
    QStringList empty, blanked, changing;
    for (const QString& c : cols) {
        empty << nullOrBlanks(c);
        blanked << QStringLiteral("%1 = CASE WHEN %2 THEN '' ELSE %1 END").arg(c, nullOrBlanks(c));
        // A blank that is not yet the empty text: by its byte length, which
        // counts the trailing blanks a comparison may pass over.
        changing << QStringLiteral("%1 IS NULL OR (DATALENGTH(%1) > 0 AND RTRIM(%1) = '')").arg(c);
    }
    project.beginWriteTrans();
    try {
        for (const QString& table : {QStringLiteral("O_建具拾３"), QStringLiteral("O_建具拾3TYPE")}) {
            project.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ")
                            + empty.join(QStringLiteral(" AND ")));
            // Only the rows with a line to empty are written: every row
            // rewritten cost a write of the whole table on every run.
            project.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + blanked.join(QStringLiteral(", "))
                            + QStringLiteral(" WHERE ") + changing.join(QStringLiteral(" OR ")));
        }
        refillTwin(project, QStringLiteral("O_建具拾３"), QStringLiteral("P_建具拾３"));
        refillTwin(project, QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2"));
        refillTwin(project, QStringLiteral("O_木材拾E91"), QStringLiteral("P_木材拾E91"));
        project.commitTrans();
    } catch (...) {
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
}

namespace {

// The columns of a flat fitting row, in the order they are written.
constexpr std::u16string_view kFlatColumns[] = {
    u"区分", u"連番", u"枝番", u"建具記号", u"ﾀｲﾌﾟ", u"建具振替科目", u"科目分類ｺｰﾄﾞ", u"名称規格", u"建具集計", u"建具形状", u"建具", u"増減分", u"内外",
    u"建具個所", u"巾木指示", u"材料振替科目", u"材料区分", u"名称科目", u"名称材料", u"規格分類", u"規格ｺｰﾄﾞ", u"指示係数", u"材料形状", u"単位", u"符号", u"寸法長",
    u"寸法高", u"個所", u"材料集計", u"タイプ区分", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ1", u"階ｺｰﾄﾞ2", u"建具本体名称", u"建具面積", u"計算式", u"倍数", u"合計数量",
    u"附属材料名称", u"附属規格名称", u"数量", u"規格用キー１", u"規格用キー２", u"附属計算式", u"附属倍数", u"附属合計数量",
};

// The place of a flat column, found as the code is compiled.
consteval size_t flat(std::u16string_view name)
{
    for (size_t i = 0; i < std::size(kFlatColumns); ++i)
        if (kFlatColumns[i] == name)
            return i;
    throw "no such flat column";
}

QStringList flatColumns()
{
    QStringList cols;
    for (const std::u16string_view c : kFlatColumns)
        cols << QString::fromUtf16(c.data(), static_cast<qsizetype>(c.size()));
    return cols;
}

// The bodies of one kind in the order their flat rows are made, taken a
// block at a time: each block's bodies, items and (for the comparison) its
// stored flat rows are read one after the other, so that what a server
// connection holds of a read still open when the next one starts (it reads
// one query at a time) is one block's rows, not the kind's.
//
// When every key is a whole number the order is known from the keys alone
// (read once, in the order of キー１): the order of キー１ itself when the
// bodies' キー２ never falls as their キー１ rises (then the bodies and their
// items are read in the order their keys' indexes give, without a sort of
// the rows), else that of キー２, キー１; a block is a range of that order.
// Otherwise the kind is one block, read sorted by キー２, キー１.
struct BodyBlocks {
    static constexpr size_t kBodies = 1024; // bodies a block
    bool bounded = true;                    // every key a whole number
    bool keyOrder = true;                   // the order of キー１
    std::vector<std::pair<qint64, qint64>> keys; // キー１, キー２ in the order the rows are made

    BodyBlocks(Connection& db, const QString& bodies)
    {
        const auto rs = db.query(QStringLiteral("SELECT キー１, キー２ FROM ") + bodies + QStringLiteral(" ORDER BY キー１"));
        for (; !rs->eof(); rs->moveNext()) {
            const Value k1 = rs->value(0), k2 = rs->value(1);
            if (k1.type() != Value::Type::Int || k2.type() != Value::Type::Int) {
                bounded = keyOrder = false;
                keys.clear();
                return;
            }
            keyOrder = keyOrder && (keys.empty() || k2.asInt() >= keys.back().second);
            keys.emplace_back(k1.asInt(), k2.asInt());
        }
        if (!keyOrder)
            std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                return a.second != b.second ? a.second < b.second : a.first < b.first;
            });
    }
    size_t count() const { return bounded ? (keys.size() + kBodies - 1) / kBodies : 1; }
    // The bodies of block `n` of a bounded kind.
    qint64 size(size_t n) const { return static_cast<qint64>(std::min(kBodies, keys.size() - n * kBodies)); }
    // The condition that selects block `n`, with its values (empty for an
    // unbounded kind): on the bodies, or with `items` on the items `i`. In
    // the order of キー１ the items are read by their own key's range alone,
    // in the order of their key, and an item whose body is not there is
    // passed over as they are read (`itemsJoined` false); else they are
    // joined to their bodies `b` and bounded by the bodies' condition, and
    // by the least and greatest キー１ of the block as well (the bodies'
    // condition alone lets a server read every item for every block).
    bool itemsJoined() const { return !bounded || !keyOrder; }
    std::pair<QString, platform::db::Params> where(size_t n, bool items) const
    {
        if (!bounded)
            return {};
        const auto from = keys.begin() + static_cast<std::ptrdiff_t>(n * kBodies);
        const auto to = from + size(n);
        const auto [least, most] = std::minmax_element(from, to, [](const auto& a, const auto& b) { return a.first < b.first; });
        if (items && keyOrder)
            return {QStringLiteral(" WHERE i.キー１ BETWEEN ? AND ?"), {least->first, most->first}};
        const QString b = items ? QStringLiteral("b.") : QString();
        QString sql = QStringLiteral(" WHERE %1キー１ BETWEEN ? AND ?").arg(b);
        platform::db::Params values{least->first, most->first};
        if (!keyOrder) {
            sql += QStringLiteral(" AND (%1キー２ > ? OR (%1キー２ = ? AND %1キー１ >= ?)) AND (%1キー２ < ? OR (%1キー２ = ? AND %1キー１ <= ?))").arg(b);
            const auto &lo = *from, &hi = *(to - 1);
            values.insert(values.end(), {lo.second, lo.second, lo.first, hi.second, hi.second, hi.first});
        }
        if (items) {
            sql += QStringLiteral(" AND i.キー１ BETWEEN ? AND ?");
            values.insert(values.end(), {least->first, most->first});
        }
        return {sql, values};
    }
};

// The body blocks of both kinds (`bodiesOf`), in the order their rows are
// made: the blocks of kind 0, then those of kind 1.
QString bodiesOf(int kind) { return kind == 0 ? QStringLiteral("O_建具拾１") : QStringLiteral("O_建具拾1TYPE"); }

struct KindBlocks {
    std::array<BodyBlocks, 2> kinds;
    explicit KindBlocks(Connection& db) : kinds{{BodyBlocks(db, bodiesOf(0)), BodyBlocks(db, bodiesOf(1))}} {}
    size_t count() const { return kinds[0].count() + kinds[1].count(); }
};

// A stretch of the blocks of both kinds in their order: [from, to).
struct BlockPart {
    size_t from = 0, to = std::numeric_limits<size_t>::max();
};

// The flat rows of both kinds made from the bodies and their items, in the
// order of kind, fitting and row, each handed to `take` as it is made; false
// as soon as `take` answers false. `opened`, when given, is told each block
// of a kind (the 連番 of its first and last fitting) once its bodies and
// items are open, before its first row (false: stop). Only the blocks of
// `part` are read; the rows of a later block are numbered as among all.
bool makeFlatRows(Connection& db, const KindBlocks& all, const std::function<bool(std::vector<Value>&&)>& take,
                  const std::function<bool(int kind, qint64 first, qint64 last)>& opened = {}, BlockPart part = {})
{
    namespace codec = fittings::codec;
    // The blank texts of every width a flat column has, made once and
    // shared by every row that holds one.
    std::array<QString, 65> blankTexts;
    for (size_t n = 0; n < blankTexts.size(); ++n)
        blankTexts[n] = QString(static_cast<qsizetype>(n), QLatin1Char(' '));
    const auto blanks = [&](int n) { return blankTexts[static_cast<size_t>(n)]; };
    const auto str = [](const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); };
    // A stored text wider than its flat column only by trailing blanks (the
    // item tables keep some columns wider than the flat rows, e.g. 指示係数
    // 5 against 2) is cut to the column; other text goes over as it stands.
    // (a blank is one byte: the text's bytes are counted once; a cut that
    // leaves blanks only is the shared text of that many blanks)
    const auto orBlanks = [&](const Value& v, int n) {
        if (v.isNull())
            return blanks(n);
        QString s = str(v);
        if (s.isEmpty() || s.back() != QLatin1Char(' '))
            return s;
        qsizetype end = s.size();
        for (int bytes = platform::cp932::byteLength(s); end > 0 && s[end - 1] == QLatin1Char(' ') && bytes > n; --bytes)
            --end;
        if (end == s.size())
            return s;
        if (end < static_cast<qsizetype>(blankTexts.size()) &&
            std::all_of(s.cbegin(), s.cbegin() + end, [](QChar c) { return c == QLatin1Char(' '); }))
            return blanks(static_cast<int>(end));
        s.truncate(end);
        return s;
    };
    enum B { bKey1, bSymbol, bClass, bFloor1, bFloor2, bCost, bMatCode, bSpecCode, bSummary, bShape, bW, bH, bA, bB,
             bNaigai, bCount, bSkirting, bMatName, bSpecName, bArea, bFormula, bShown, bMult, bTotal };
    enum I { iKey1, iKey2, iClass, iMatCode, iSpecCode, iFactor, iPattern, iUnit, iSign, iCost, iWidth, iHeight, iCount,
             iSummary, iMatName, iSpecName, iQty, iFormula, iMult, iTotal };
    size_t place = 0; // the block's place among the blocks of both kinds
    for (int kind = 0; kind < 2; ++kind) {
        const QString bodies = bodiesOf(kind);
        const QString items = kind == 0 ? QStringLiteral("O_建具拾２") : QStringLiteral("O_建具拾2TYPE");
        const BodyBlocks& blocks = all.kinds[static_cast<size_t>(kind)];
        const QString bodyOrder = blocks.keyOrder ? QStringLiteral(" ORDER BY キー１") : QStringLiteral(" ORDER BY キー２, キー１");
        const QString itemOrder = blocks.keyOrder ? QStringLiteral(" ORDER BY i.キー１, i.キー２")
                                                  : QStringLiteral(" ORDER BY b.キー２, b.キー１, i.キー２");
        int r = 0; // the fittings of the kind before the one at hand
        for (size_t block = 0; block < blocks.count(); ++block, ++place) {
            // (a block outside the part moves the count of fittings on by
            // its bodies, whose キー１ are the bodies' own: one fitting each)
            if (place < part.from || place >= part.to) {
                r += static_cast<int>(blocks.bounded ? blocks.size(block) : 0);
                continue;
            }
            // The block's bodies in their order, and their items read alongside
            // in the same order (a body's items one after the other in the order
            // of キー２), so that only the fitting at hand is held.
            const auto bodyWhere = blocks.where(block, false);
            const auto b = db.query(QStringLiteral("SELECT キー１, 建具記号, 仕上区分コード, 階コード1, 階コード2, 本体科目コード, "
                                                   "本体材料名称コード, 本体規格名称コード, 本体集計コード, 建具形状, 本体巾, 本体高さ, "
                                                   "本体増減巾, 本体増減高さ, 内外, 本体個所, 巾木指示, 本体材料名称, 本体規格名称, "
                                                   "建具面積, 計算式, 表示計算式, 倍数, 合計数量 FROM ")
                                        + bodies + bodyWhere.first + bodyOrder,
                                    bodyWhere.second);
            const auto itemWhere = blocks.where(block, true);
            const auto it = db.query(QStringLiteral("SELECT i.キー１, i.キー２, i.材料区分, i.附属材料名称コード, i.附属規格名称コード, "
                                                    "i.指示係数, i.材料形状, i.単位, i.符号, i.附属科目コード, i.附属巾, i.附属高さ, i.附属個所, "
                                                    "i.附属集計コード, i.附属材料名称, i.附属規格名称, i.数量, i.附属計算式, i.附属倍数, "
                                                    "i.附属合計数量 FROM ")
                                         + items + QStringLiteral(" i")
                                         + (blocks.itemsJoined() ? QStringLiteral(" INNER JOIN ") + bodies + QStringLiteral(" b ON b.キー１ = i.キー１")
                                                                 : QString())
                                         + itemWhere.first + itemOrder,
                                     itemWhere.second);
            const qint64 first = r + 1;
            const qint64 last = blocks.bounded ? r + blocks.size(block) : std::numeric_limits<int>::max();
            if (opened && !opened(kind, first, last))
                return false;
            const auto rowOf = [](const platform::db::Recordset& rs, std::vector<Value>& v) {
                v.resize(static_cast<size_t>(rs.fieldCount()));
                for (size_t c = 0; c < v.size(); ++c)
                    v[c] = rs.value(static_cast<int>(c));
            };
            // The fitting's body and its items (the first `owned` of `own`),
            // read into the same rows fitting after fitting.
            std::vector<Value> body;
            std::vector<std::vector<Value>> own;
            size_t owned = 0;
            for (; !b->eof(); b->moveNext(), ++r) {
                rowOf(*b, body);
                const auto at = [&](int c) -> const Value& { return body[static_cast<size_t>(c)]; };
                const qint64 k1 = key(at(bKey1));
                owned = 0;
                if (!blocks.itemsJoined())
                    while (!it->eof() && key(it->value(iKey1)) < k1)
                        it->moveNext();
                for (; !it->eof() && key(it->value(iKey1)) == k1; it->moveNext()) {
                    if (owned == own.size())
                        own.emplace_back();
                    rowOf(*it, own[owned++]);
                }
                const QString joined = codec::JoinedAreaFormula(str(at(bShown)), str(at(bFormula)));
                const size_t rows = std::max<size_t>(2, owned);
                for (size_t pos = 0; pos < rows; ++pos) {
                    std::vector<Value> row(std::size(kFlatColumns));
                    const auto set = [&](size_t col, Value v) { row[col] = std::move(v); };
                    set(flat(u"区分"), QStringLiteral("C1"));
                    set(flat(u"連番"), r + 1);
                    set(flat(u"枝番"), static_cast<int>(pos) + 1);
                    set(flat(u"タイプ区分"), kind);
                    set(flat(u"ﾀｲﾌﾟ"), blanks(2));
                    set(flat(u"建具面積"), at(bArea));
                    set(flat(u"計算式"), joined);
                    set(flat(u"倍数"), at(bMult));
                    set(flat(u"合計数量"), at(bTotal));
                    // The body's columns by position.
                    const auto halves = codec::CodeHalves(pos == 0 ? str(at(bMatCode)) : pos == 1 ? str(at(bSpecCode)) : QString());
                    set(flat(u"科目分類ｺｰﾄﾞ"), halves.first);
                    set(flat(u"名称規格"), halves.second);
                    set(flat(u"仕上区分ｺｰﾄﾞ"), pos == 0 && !at(bClass).isNull() ? at(bClass) : Value(0));
                    // (the first row takes the body's column, the second the
                    // body column named beside it, if any; the rest blanks)
                    struct BodyCell {
                        size_t col;
                        int first, second, width;
                    };
                    for (const BodyCell& c : std::initializer_list<BodyCell>{
                             {flat(u"階ｺｰﾄﾞ1"), bFloor1, -1, 2}, {flat(u"階ｺｰﾄﾞ2"), bFloor2, -1, 2},
                             {flat(u"建具記号"), bSymbol, -1, codec::kSymbolWidth}, {flat(u"建具振替科目"), bCost, -1, 3},
                             {flat(u"建具集計"), bSummary, -1, 2}, {flat(u"建具形状"), bShape, -1, 1}, {flat(u"建具"), bW, bH, 6},
                             {flat(u"増減分"), bA, bB, 6}, {flat(u"内外"), bNaigai, -1, 1}, {flat(u"建具個所"), bCount, -1, 3},
                             {flat(u"巾木指示"), bSkirting, -1, 1}, {flat(u"建具本体名称"), bMatName, bSpecName, 64}}) {
                        const int from = pos == 0 ? c.first : pos == 1 ? c.second : -1;
                        set(c.col, from >= 0 ? orBlanks(at(from), c.width) : blanks(c.width));
                    }
                    // The item of this position, or blanks.
                    if (pos < owned) {
                        const auto iv = [&](int c) -> const Value& { return own[pos][static_cast<size_t>(c)]; };
                        const auto mat = codec::CodeHalves(str(iv(iMatCode)));
                        const auto spec = codec::CodeHalves(str(iv(iSpecCode)));
                        QString sign = str(iv(iSign));
                        if (str(iv(iClass)).trimmed() == QStringLiteral("2")) {
                            const bool bare = (str(iv(iMatCode)) + str(iv(iSpecCode)) + str(iv(iPattern)) + str(iv(iMatName))
                                               + str(iv(iSpecName)))
                                                  .trimmed()
                                                  .isEmpty();
                            sign = bare && str(iv(iFormula)).trimmed().startsWith(QLatin1Char('-')) ? QStringLiteral("-")
                                                                                                      : QStringLiteral(" ");
                        }
                        const bool minus = sign == QStringLiteral("-");
                        set(flat(u"材料振替科目"), minus ? blanks(3) : orBlanks(iv(iCost), 3));
                        set(flat(u"材料区分"), orBlanks(iv(iClass), 1));
                        set(flat(u"名称科目"), mat.first);
                        set(flat(u"名称材料"), mat.second);
                        set(flat(u"規格分類"), spec.first);
                        set(flat(u"規格ｺｰﾄﾞ"), spec.second);
                        set(flat(u"指示係数"), orBlanks(iv(iFactor), 2));
                        set(flat(u"材料形状"), orBlanks(iv(iPattern), 1));
                        set(flat(u"単位"), orBlanks(iv(iUnit), 1));
                        set(flat(u"符号"), sign.isEmpty() ? blanks(1) : sign);
                        set(flat(u"寸法長"), orBlanks(iv(iWidth), 6));
                        set(flat(u"寸法高"), orBlanks(iv(iHeight), 6));
                        set(flat(u"個所"), orBlanks(iv(iCount), 3));
                        set(flat(u"材料集計"), orBlanks(iv(iSummary), 2));
                        set(flat(u"附属材料名称"), orBlanks(iv(iMatName), 64));
                        set(flat(u"附属規格名称"), orBlanks(iv(iSpecName), 64));
                        set(flat(u"数量"), orBlanks(iv(iQty), 20));
                        set(flat(u"規格用キー１"), iv(iKey1));
                        set(flat(u"規格用キー２"), iv(iKey2));
                        set(flat(u"附属計算式"), str(iv(iFormula)));
                        set(flat(u"附属倍数"), minus ? blanks(3) : orBlanks(iv(iMult), 3));
                        set(flat(u"附属合計数量"), orBlanks(iv(iTotal), 20));
                    } else {
                        for (const auto& [col, width] : std::initializer_list<std::pair<size_t, int>>{
                                 {flat(u"材料振替科目"), 3}, {flat(u"材料区分"), 1}, {flat(u"名称科目"), 3}, {flat(u"名称材料"), 3}, {flat(u"規格分類"), 3},
                                 {flat(u"規格ｺｰﾄﾞ"), 3}, {flat(u"指示係数"), 2}, {flat(u"材料形状"), 1}, {flat(u"単位"), 1}, {flat(u"符号"), 1},
                                 {flat(u"寸法長"), 6}, {flat(u"寸法高"), 6}, {flat(u"個所"), 3}, {flat(u"材料集計"), 2}, {flat(u"附属材料名称"), 64},
                                 {flat(u"附属規格名称"), 64}, {flat(u"数量"), 20}, {flat(u"附属計算式"), 50}, {flat(u"附属倍数"), 3},
                                 {flat(u"附属合計数量"), 20}})
                            set(col, blanks(width));
                        set(flat(u"規格用キー１"), k1);
                        set(flat(u"規格用キー２"), static_cast<int>(pos) + 1);
                    }
                    if (!take(std::move(row)))
                        return false;
                }
            }
        }
    }
    return true;
}

// Whether O_建具拾C1 holds the flat rows as they are made already, row for
// row in their order, value for value as they would be stored (on SQLite
// also in the places a rebuild gives them), and nothing else.
//
// The stored rows are read a block of fittings at a time (by their 連番),
// opened after that block's bodies and items: a server connection reads one
// query at a time, and a query still open when another starts is read to
// its end into memory first, so what is held is the block's bodies and
// items. A stored row outside every block's range is found by the count.
//
// A check of a stretch of the blocks (`part`, the rows of both kinds in
// their order) tells whether each of its made rows stands, how many rows it
// compared, and on SQLite the place of its first row: `firstPlace` when it
// is given, else the first stored row's own; each later row follows it.
// `stop`, when given and set, ends the check early, its rows then taken as
// changed.
struct FlatPartCheck {
    bool stands = false;
    qint64 rows = 0;
    qint64 firstPlace = 0;
};

FlatPartCheck checkFlatPart(Connection& db, const KindBlocks& blocks, BlockPart part, qint64 firstPlace,
                            const std::atomic<bool>* stop = nullptr)
{
    const bool local = db.backend() == platform::db::Backend::Sqlite;
    const auto width = static_cast<int>(std::size(kFlatColumns));
    const QString select = QStringLiteral("SELECT ") + flatColumns().join(QStringLiteral(", ")) + QStringLiteral(", SEQNO")
                           + (local ? QStringLiteral(", rowid") : QString())
                           + QStringLiteral(" FROM O_建具拾C1 WHERE タイプ区分 = ? AND 連番 BETWEEN ? AND ? ORDER BY 連番, 枝番")
                           + (local ? QStringLiteral(", rowid") : QString());
    std::unique_ptr<platform::db::Recordset> rs;
    // A value stands when a write of it would store it as it is: Null (or
    // nothing) as Null, anything else of its own type and content. A text
    // of a text column, and a whole number of a whole-number one, is
    // compared with the stored one as the record set holds it (a text
    // column's stored value is a text, a whole-number one's a number);
    // anything else with the stored value.
    // The stored texts of a row's text columns are viewed in one call, before
    // any other field of the row is read; a Null is viewed as no text, so
    // that a text that is not empty stands when the views are the same.
    std::vector<platform::db::SqlType> types(static_cast<size_t>(width));
    std::vector<int> textColumns;             // the text columns, in order
    std::vector<int> viewOf(static_cast<size_t>(width), -1); // a column's place among them
    std::vector<QStringView> views;
    const auto stands = [&](const Value& made, int c) {
        if (made.isNull() || made.isEmpty())
            return rs->isNullAt(c);
        const platform::db::SqlType t = types[static_cast<size_t>(c)];
        if (made.type() == Value::Type::Text && platform::db::isTextType(t)) {
            const QStringView stored = views[static_cast<size_t>(viewOf[static_cast<size_t>(c)])];
            const QString& text = made.asText();
            return text.isEmpty() ? !rs->isNullAt(c) && stored.isEmpty() : stored == text;
        }
        std::int64_t n = 0;
        if (made.type() == Value::Type::Int && platform::db::isIntegerType(t) && rs->numberAt(c, n))
            return made.asInt() == n;
        return made == rs->value(c);
    };
    FlatPartCheck found;
    found.firstPlace = firstPlace;
    qint64& compared = found.rows; // rows found as made (on SQLite also their place)
    // Each block's stored rows end with its made ones.
    const auto open = [&](int kind, qint64 first, qint64 last) {
        if (rs && !rs->eof())
            return false;
        rs.reset();
        rs = db.query(select, {kind, first, last});
        textColumns.clear();
        for (int c = 0; c < width; ++c) {
            types[static_cast<size_t>(c)] = rs->field(c).type;
            viewOf[static_cast<size_t>(c)] = -1;
            if (platform::db::isTextType(types[static_cast<size_t>(c)])) {
                viewOf[static_cast<size_t>(c)] = static_cast<int>(textColumns.size());
                textColumns.push_back(c);
            }
        }
        views.assign(textColumns.size(), QStringView());
        return true;
    };
    const bool all = makeFlatRows(
        db, blocks,
        [&](std::vector<Value>&& row) {
            if (rs->eof() || (stop && stop->load(std::memory_order_relaxed)))
                return false;
            rs->textViews(textColumns, views);
            for (int c = 0; c < width; ++c)
                if (!stands(row[static_cast<size_t>(c)], c))
                    return false;
            if (!rs->isNullAt(width))
                return false;
            if (local) {
                std::int64_t place = 0;
                const bool whole = rs->numberAt(width + 1, place);
                if (found.firstPlace == 0 && compared == 0) {
                    if (!whole && rs->value(width + 1).type() != Value::Type::Int)
                        return false;
                    found.firstPlace = whole ? place : rs->value(width + 1).asInt();
                }
                const qint64 want = found.firstPlace + compared;
                if (!(whole ? place == want : holds(rs->value(width + 1), want)))
                    return false;
            }
            ++compared;
            rs->moveNext();
            return true;
        },
        open, part);
    found.stands = all && rs && rs->eof();
    return found;
}

// The blocks a check beside the pre-steps takes: the later half of them
// (the pre-steps' own check takes the rest after the steps before it).
size_t asideFrom(size_t blocks) { return blocks / 2; }

// The reads of the pre-steps that run beside them, on a thread started as
// they begin, through a connection of its own: the check of the later blocks
// of the flat rows, then the timber numbers, then (for a full run) the bases
// the ordinary take-off lines hold. On SQLite with a write-ahead log that
// connection reads the project as the pre-steps' transaction began (that
// transaction holds the file's write lock, so nothing is committed after it
// began), and the steps before these reads write none of what they read
// (the fittings' SEQNO, which no flat row holds, the blank codes of rooms
// and lines; the lines without a room a full run removes, whose bases no
// room gives, so that the step then reads the lines itself).
class ReadsAside {
public:
    static std::unique_ptr<ReadsAside> start(Connection& project, bool fullRun)
    {
        if (project.backend() != platform::db::Backend::Sqlite || project.settings().file.isEmpty())
            return {};
        std::unique_ptr<ReadsAside> out(new ReadsAside);
        out->lines_ = fullRun;
        try {
            out->thread_ = std::thread([p = out.get(), settings = project.settings()] { p->run(settings); });
        } catch (const std::system_error&) {
            return {};
        }
        return out;
    }
    ~ReadsAside()
    {
        stopFlat_.store(true);
        ending_.store(true);
        join();
    }
    ReadsAside(const ReadsAside&) = delete;
    ReadsAside& operator=(const ReadsAside&) = delete;

    // Ends the check of the flat rows early (its answer is not wanted).
    void stopFlat() { stopFlat_.store(true); }
    // The first block the check took and what it found; none when it could
    // not be made. Asked once.
    std::optional<std::pair<size_t, FlatPartCheck>> takeFlat() { return flat_.get(); }
    // The timber numbers; none when they could not be read. Asked once,
    // after takeFlat.
    std::optional<TimberNumbers> takeTimber() { return timber_.get(); }
    // The bases the ordinary take-off lines hold (heldLineBases); none when
    // they do not all hold one or could not be read. Asked once, after
    // takeTimber.
    std::optional<HeldBases> takeLines()
    {
        join();
        return std::move(bases_);
    }

private:
    ReadsAside() : flat_(flatFound_.get_future()), timber_(timberRead_.get_future()) {}
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    void run(const platform::db::ConnectionSettings& settings) noexcept
    {
        std::optional<std::pair<size_t, FlatPartCheck>> flat;
        bool told = false, timberTold = false;
        try {
            auto reader = Connection::open(settings);
            if (reader->keepsWriteAheadLog()) {
                reader->driver().exec(QStringLiteral("PRAGMA cache_size = -") + QString::number(kPageCacheKib));
                // (one read transaction: one view of the file throughout)
                reader->beginTrans();
                const KindBlocks blocks(*reader);
                const size_t from = asideFrom(blocks.count());
                flat.emplace(from, checkFlatPart(*reader, blocks, {from, std::numeric_limits<size_t>::max()}, 0, &stopFlat_));
                flatFound_.set_value(std::move(flat));
                told = true;
                // (a run that renumbers many rows, a first one, reads them at
                // the step, so that they are not held beside the steps before)
                timberRead_.set_value(timberNumbers(*reader, kMostTimberRows));
                timberTold = true;
                if (lines_)
                    bases_ = heldLineBases(*reader, FinishTables(0), &ending_);
                reader->rollbackTrans();
            }
            reader.reset();
        } catch (const std::exception&) {
            bases_.reset(); // (the pre-steps read what is missing themselves)
        }
        if (!told)
            flatFound_.set_value(std::nullopt);
        if (!timberTold)
            timberRead_.set_value(std::nullopt);
    }
    static constexpr int kPageCacheKib = 1024;
    static constexpr size_t kMostTimberRows = 4096;
    std::atomic<bool> stopFlat_{false}, ending_{false};
    std::promise<std::optional<std::pair<size_t, FlatPartCheck>>> flatFound_;
    std::future<std::optional<std::pair<size_t, FlatPartCheck>>> flat_;
    std::promise<std::optional<TimberNumbers>> timberRead_;
    std::future<std::optional<TimberNumbers>> timber_;
    bool lines_ = false;
    std::optional<HeldBases> bases_;
    std::thread thread_;
};

// Whether O_建具拾C1 holds the flat rows as they are made already, and
// nothing else: the blocks in order, each row in the place that follows the
// row before on SQLite, and the table's count the rows compared. With
// `aside` the later blocks are those its check took (checked here when it
// could not).
bool flatRowsStand(Connection& db, const KindBlocks& blocks, ReadsAside* aside)
{
    if (blocks.count() == 0) {
        if (aside)
            aside->stopFlat();
        return false;
    }
    const size_t split = aside ? asideFrom(blocks.count()) : blocks.count();
    const FlatPartCheck head = checkFlatPart(db, blocks, {0, split}, 1);
    if (!head.stands && aside)
        aside->stopFlat();
    std::optional<std::pair<size_t, FlatPartCheck>> later = aside ? aside->takeFlat() : std::nullopt;
    if (!head.stands)
        return false;
    if (split < blocks.count() && (!later || later->first != split))
        later.emplace(split, checkFlatPart(db, blocks, {split, std::numeric_limits<size_t>::max()}, head.rows + 1));
    const FlatPartCheck tail = later ? later->second : FlatPartCheck{true, 0, 0};
    if (!tail.stands || (tail.rows > 0 && db.backend() == platform::db::Backend::Sqlite && tail.firstPlace != head.rows + 1))
        return false;
    // Nothing else: no row of another kind, or of none.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾C1")).toDouble() == static_cast<double>(head.rows + tail.rows);
}

} // namespace

namespace {

// TateguC1_Create, the stand of the stored rows checked in part by `aside`
// when given.
void createFlatRows(Connection& db, ReadsAside* aside)
{
    // A project whose fittings are as the flat rows were made from (every
    // run after the first, until a fitting changes) keeps them: the rebuild
    // wrote every row again.
    const KindBlocks blocks(db);
    if (flatRowsStand(db, blocks, aside))
        return;
    // The flat rows go in as they are made, a batch at a time, so that the
    // rows of every fitting are never held at once.
    db.execute(QStringLiteral("DELETE FROM O_建具拾C1"));
    const QStringList cols = flatColumns();
    constexpr size_t kBatch = 2048;
    std::vector<std::vector<Value>> out;
    out.reserve(kBatch);
    const auto flush = [&] {
        if (!out.empty())
            db.bulkInsert(QStringLiteral("O_建具拾C1"), cols, out);
        out.clear();
    };
    makeFlatRows(db, blocks, [&](std::vector<Value>&& row) {
        out.push_back(std::move(row));
        if (out.size() == kBatch)
            flush();
        return true;
    });
    flush();
}

} // namespace

void TateguC1_Create(Connection& db) { createFlatRows(db, nullptr); }

void TateguC1_Reverse(Connection& project)
{
    const auto str = [](const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); };
    // A code split into its halves joins again; halves of blanks only give
    // an empty code.
    const auto joinCode = [&](const Value& cls, const Value& number) {
        const QString whole = str(cls) + str(number);
        return whole.trimmed().isEmpty() ? QString() : whole;
    };
    // The joined formula of the flat rows goes back into the display
    // formula (the formula column left empty), so that the rows built again
    // join the same text; a text beyond the display formula's 50 bytes
    // keeps its rest in the formula column.
    const auto formulaParts = [&](const Value& v) {
        const QString all = str(v);
        const QString shown = platform::cp932::cutInput(all, 50);
        return std::pair<QString, QString>{shown, all.mid(shown.size())};
    };
    const QStringList bodyCols = {
        QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("LOGIN"), QStringLiteral("建具記号"),
        QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("本体科目コード"),
        QStringLiteral("本体材料名称コード"), QStringLiteral("本体集計コード"), QStringLiteral("建具形状"), QStringLiteral("本体巾"),
        QStringLiteral("本体増減巾"), QStringLiteral("内外"), QStringLiteral("本体個所"), QStringLiteral("巾木指示"),
        QStringLiteral("本体材料名称"), QStringLiteral("建具面積"), QStringLiteral("表示計算式"), QStringLiteral("計算式"),
        QStringLiteral("倍数"), QStringLiteral("合計数量"), QStringLiteral("本体規格名称コード"), QStringLiteral("本体高さ"),
        QStringLiteral("本体増減高さ"), QStringLiteral("本体規格名称")};
    const QStringList itemCols = {
        QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("材料区分"),
        QStringLiteral("附属材料名称コード"), QStringLiteral("附属規格名称コード"), QStringLiteral("指示係数"),
        QStringLiteral("材料形状"), QStringLiteral("単位"), QStringLiteral("符号"), QStringLiteral("附属科目コード"),
        QStringLiteral("附属巾"), QStringLiteral("附属高さ"), QStringLiteral("附属個所"), QStringLiteral("附属集計コード"),
        QStringLiteral("附属材料名称"), QStringLiteral("附属規格名称"), QStringLiteral("数量"), QStringLiteral("附属計算式"),
        QStringLiteral("附属倍数"), QStringLiteral("附属合計数量")};
    enum F { fNo, fSymbol, fClass, fFloor1, fFloor2, fCost, fCls, fCode, fSummary, fShape, fSize, fPlus, fNaigai,
             fCount, fSkirting, fName, fArea, fFormula, fMult, fTotal, fMatClass, fMatCls, fMatCode, fSpecCls,
             fSpecCode, fFactor, fPattern, fUnit, fSign, fMatCost, fWidth, fHeight, fItemCount, fItemSummary,
             fMatName, fSpecName, fQty, fItemFormula, fItemMult, fItemTotal };
    project.beginWriteTrans();
    try {
        for (int kind = 0; kind < 2; ++kind) {
            const QString bodies = kind == 0 ? QStringLiteral("O_建具拾１") : QStringLiteral("O_建具拾1TYPE");
            const QString items = kind == 0 ? QStringLiteral("O_建具拾２") : QStringLiteral("O_建具拾2TYPE");
            const auto r = fittings::codec::RowsOf(
                project,
                QStringLiteral("SELECT 連番, 建具記号, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 建具振替科目, 科目分類ｺｰﾄﾞ, 名称規格, "
                               "建具集計, 建具形状, 建具, 増減分, 内外, 建具個所, 巾木指示, 建具本体名称, 建具面積, 計算式, "
                               "倍数, 合計数量, 材料区分, 名称科目, 名称材料, 規格分類, 規格ｺｰﾄﾞ, 指示係数, 材料形状, 単位, "
                               "符号, 材料振替科目, 寸法長, 寸法高, 個所, 材料集計, 附属材料名称, 附属規格名称, 数量, "
                               "附属計算式, 附属倍数, 附属合計数量 FROM O_建具拾C1 WHERE タイプ区分 = ? "
                               "ORDER BY 連番, 枝番, SEQNO"),
                {kind});
            std::vector<std::vector<Value>> bodyRows, itemRows;
            qint64 fitting = 0, itemKey = 0;
            bool first = true;
            Value number;
            int place = 0;
            for (int i = 0; i < r.rowCount; ++i) {
                const auto at = [&](int c) { return r.at(c, i); };
                if (first || key(at(fNo)) != key(number)) {
                    first = false;
                    number = at(fNo);
                    place = 0;
                    ++fitting;
                    itemKey = 0;
                    const auto [shown, rest] = formulaParts(at(fFormula));
                    bodyRows.push_back({fitting, fitting, QString(), at(fSymbol), at(fClass), at(fFloor1), at(fFloor2),
                                        at(fCost), joinCode(at(fCls), at(fCode)), at(fSummary), at(fShape), at(fSize),
                                        at(fPlus), at(fNaigai), at(fCount), at(fSkirting), at(fName), at(fArea), shown,
                                        rest, at(fMult), at(fTotal), Value(), Value(), Value(), Value()});
                } else if (++place == 1) {
                    auto& b = bodyRows.back();
                    b[22] = joinCode(at(fCls), at(fCode));
                    b[23] = at(fSize);
                    b[24] = at(fPlus);
                    b[25] = at(fName);
                }
                if (str(at(fMatClass)).trimmed().isEmpty())
                    continue;
                itemRows.push_back({fitting, ++itemKey, at(fMatClass), joinCode(at(fMatCls), at(fMatCode)),
                                    joinCode(at(fSpecCls), at(fSpecCode)), at(fFactor), at(fPattern), at(fUnit),
                                    at(fSign), at(fMatCost), at(fWidth), at(fHeight), at(fItemCount),
                                    at(fItemSummary), at(fMatName), at(fSpecName), at(fQty), at(fItemFormula),
                                    at(fItemMult), at(fItemTotal)});
            }
            project.execute(QStringLiteral("DELETE FROM ") + items);
            project.execute(QStringLiteral("DELETE FROM ") + bodies);
            if (!bodyRows.empty())
                project.bulkInsert(bodies, bodyCols, bodyRows);
            if (!itemRows.empty())
                project.bulkInsert(items, itemCols, itemRows);
        }
        project.commitTrans();
    } catch (...) {
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
}

void KeyCreate(Connection& project)
{
    project.beginWriteTrans();
    try {
        TateguC1_Create(project);
        renumberFinishList(project);
        renumberTimber(project);
        project.commitTrans();
    } catch (...) {
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
}

bool PrepareProject(Connection& project, bool fullRun, RunProgress& progress)
{
    progress.caption(QStringLiteral("計算前処理"));
    // The numbers of every take-off line are one commit of thousands of
    // pages; their copy from the log into the project's file, with its
    // flush to disk (the longest wait of the step on a busy disk), runs
    // beside the transfer that follows instead of before this step's end.
    const platform::db::LogCopiedBeside beside(project.driver());
    project.beginWriteTrans();
    // The step's catalogue questions (tables, columns, procedures) go by
    // one reading of the schema version, read again after its own changes.
    const Connection::VersionHold versions(project);
    // The later part of the check whether the flat fitting rows stand, the
    // read of the timber numbers and that of the bases the take-off lines
    // hold run beside the steps from here on (see ReadsAside).
    const std::unique_ptr<ReadsAside> aside = ReadsAside::start(project, fullRun);
    try {
        const bool local = project.backend() == platform::db::Backend::Sqlite;
        // The take-off numbering removes the lines without a room itself
        // (a full run), on each server from the keys or counts it reads
        // anyway.
        // On the server the lines' codes are filled as the lines are
        // numbered.
        if (fullRun)
            fillBlankCodes(project, local);
        // Each step shows its label with the bar at the step's share of the work.
        const auto stepAt = [&](const QString& label, int percent) {
            progress.bar(percent, 100);
            progress.step(label);
        };
        const struct {
            const char16_t *label, *table;
            QStringList keys;
            int percent;
        } outlines[] = {
            {u"概要２ ＳＥＱＮＯセット中", u"O_概要２", {QStringLiteral("区分"), QStringLiteral("仕上区分コード")}, 5},
            {u"概要３ ＳＥＱＮＯセット中", u"O_概要３", {QStringLiteral("区分"), QStringLiteral("連番")}, 10},
            {u"建物概要部分 ＳＥＱＮＯセット中", u"O_建物部分別A3", {QStringLiteral("連番"), QStringLiteral("枝番")}, 15},
            {u"建物概要ﾀｲﾌﾟ ＳＥＱＮＯセット中", u"O_建物ﾀｲﾌﾟA4", {QStringLiteral("連番"), QStringLiteral("枝番")}, 20},
        };
        for (const auto& o : outlines) {
            stepAt(QString::fromUtf16(o.label), o.percent);
            renumberOutline(project, QString::fromUtf16(o.table), o.keys);
        }
        stepAt(QStringLiteral("仕上リスト ＳＥＱＮＯセット中"), 25);
        renumberFinishList(project);
        // Character finish codes are listed without their leading zeros:
        // their lines are numbered in that order (the groups and their rows
        // keep the order of the codes as stored).
        if (!finishlist::Is_SiageCodeNum(project) && project.objectExists(QStringLiteral("sp_B1SEQ_Set_SCodeChar")))
            project.callProcedure(QStringLiteral("sp_B1SEQ_Set_SCodeChar"));
        stepAt(QStringLiteral("建具拾い ＳＥＱＮＯセット中"), 55);
        for (const QString& proc : {QStringLiteral("sp_T1T2SEQ_Set"), QStringLiteral("sp_T1T2TypeSEQ_Set")})
            if (project.objectExists(proc))
                project.callProcedure(proc);
        progress.step(QStringLiteral("建具拾い キー作成中"));
        createFlatRows(project, aside.get());
        stepAt(QStringLiteral("木材拾い ＳＥＱＮＯセット中"), 80);
        renumberTimber(project, aside ? aside->takeTimber() : std::nullopt);
        progress.bar(100, 100);
        stepAt(QStringLiteral("仕上拾い ＳＥＱＮＯセット中"), 0);
        if (local)
            makeNumberingTables(project);
        const auto renumber = [&](int kind) {
            const FinishTables t(kind);
            const auto held = [&] { return aside ? aside->takeLines() : std::nullopt; };
            return local ? renumberFinish(project, t, fullRun, progress, kind == 0 ? held : std::function<std::optional<HeldBases>()>())
                         : renumberFinishServer(project, t, fullRun, progress);
        };
        const bool done = renumber(0) && renumber(1) && !progress.stopRequested();
        if (!done) {
            project.rollbackTrans();
            return false;
        }
        if (local)
            dropNumberingTables(project);
        project.commitTrans();
        // The rows the numbering read and wrote go back before job 2.
        platform::returnFreedMemory();
        return true;
    } catch (...) {
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
}

void B1_KeyRenum(Connection& work, RunProgress& progress)
{
    auto rs = work.query(QStringLiteral("SELECT キー１, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 "
                                        "ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, キー１"));
    std::vector<std::vector<Value>> rows;
    QString part, finish;
    qint64 group = 0, branch = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const Value p = rs->value(1), f = rs->value(2);
        const bool starts = (!p.isNull() && text(p) != part) || (!f.isNull() && text(f) != finish);
        if (starts) {
            ++group;
            branch = 1;
        } else {
            ++branch;
        }
        if (!p.isNull())
            part = text(p);
        if (!f.isNull())
            finish = text(f);
        rows.push_back({rs->value(0), group, branch});
    }
    rs.reset();
    if (!rows.empty()) {
        progress.step(QStringLiteral("仕上表 キー作成中"));
        progress.bar(0, static_cast<int>(rows.size()));
    }
    // A row without its key is not found again.
    std::erase_if(rows, [](const std::vector<Value>& r) { return r.front().isNull(); });
    numberByKeys(work, QStringLiteral("O_仕上ﾘｽﾄB1"), {QStringLiteral("キー１")}, {QStringLiteral("連番"), QStringLiteral("枝番")},
                 rows);
}

void D1D9_KeyRenum(Connection& work, RunProgress& progress)
{
    std::vector<qint64> rooms;
    auto rs = work.query(QStringLiteral("SELECT キー１ FROM O_仕上拾Ｄ１ ORDER BY キー２, キー１"));
    for (; !rs->eof(); rs->moveNext())
        rooms.push_back(key(rs->value(0)));
    struct Line {
        qint64 k2, k3;
    };
    QHash<qint64, std::vector<Line>> lines;
    rs = work.query(QStringLiteral("SELECT キー１, キー２, キー３ FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３"));
    for (; !rs->eof(); rs->moveNext())
        lines[key(rs->value(0))].push_back({key(rs->value(1)), key(rs->value(2))});
    rs.reset();
    if (!rooms.empty()) {
        progress.step(QStringLiteral("仕上拾い キー作成中"));
        progress.bar(0, static_cast<int>(rooms.size()));
    }
    std::vector<std::vector<Value>> roomRows, lineRows;
    roomRows.reserve(rooms.size());
    qint64 n = 0, b = 0;
    for (qint64 room : rooms) {
        ++n;
        ++b;
        roomRows.push_back({room, n, b});
        for (const Line& l : lines.value(room))
            lineRows.push_back({room, l.k2, l.k3, n, l.k2, ++b});
    }
    lines.clear();
    numberByKeys(work, QStringLiteral("O_仕上拾Ｄ１"), {QStringLiteral("キー１")}, {QStringLiteral("連番"), QStringLiteral("枝番")},
                 roomRows);
    numberByKeys(work, QStringLiteral("O_仕上拾Ｄ９"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３")},
                 {QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番")}, lineRows);
    if (!rooms.empty())
        progress.bar(static_cast<int>(rooms.size()), static_cast<int>(rooms.size()));
}

void SeqNoSet_C1(Connection& work)
{
    // On SQLite the rows are read with their rowid and the number they
    // hold. Rows that follow one another both in the key order and in their
    // rowids, each with keys of its own, take their numbers as one range:
    // SEQNO = rowid less the range's offset. A table written in its key
    // order (as the run's work file is) is then one range a kind, written
    // by rowid without a work table; a row holding its number already (as
    // an integer) is left out. Rows of a key that another row repeats are
    // numbered as before: every row of those keys takes the last one's
    // number.
    const bool local = work.backend() == platform::db::Backend::Sqlite;
    auto rs = work.query(QStringLiteral("SELECT タイプ区分, 連番, 枝番") + (local ? QStringLiteral(", rowid, SEQNO") : QString())
                         + QStringLiteral(" FROM O_建具拾C1 ORDER BY タイプ区分, 連番, 枝番"));
    std::vector<std::vector<Value>> rows;
    struct Range {
        qint64 from, to, offset;
    };
    std::vector<Range> ranges;
    bool byRanges = local;
    Value kind, prevKeys[3];
    qint64 n = 0;
    bool first = true;
    for (; !rs->eof(); rs->moveNext()) {
        const Value k = rs->value(0);
        n = first || text(k) != text(kind) ? 1 : n + 1;
        const bool keyed = !k.isNull() && !rs->value(1).isNull() && !rs->value(2).isNull();
        if (byRanges && !first && keyed && k == prevKeys[0] && rs->value(1) == prevKeys[1] && rs->value(2) == prevKeys[2])
            byRanges = false;
        first = false;
        kind = k;
        for (int i = 0; i < 3; ++i)
            prevKeys[i] = rs->value(i);
        // A row without its keys is not found again and keeps its number.
        if (!keyed)
            continue;
        rows.push_back({rs->value(0), rs->value(1), rs->value(2), n});
        if (!byRanges || holds(rs->value(4), n))
            continue;
        const qint64 id = key(rs->value(3));
        if (!ranges.empty() && ranges.back().to + 1 == id && ranges.back().offset == id - n)
            ranges.back().to = id;
        else
            ranges.push_back({id, id, id - n});
    }
    rs.reset();
    // Ranges pay off while they are few; rows scattered over many go by
    // their keys.
    constexpr size_t kMostRanges = 64;
    if (byRanges && ranges.size() <= kMostRanges) {
        for (const Range& r : ranges)
            work.execute(QStringLiteral("UPDATE O_建具拾C1 SET SEQNO = rowid - ? WHERE rowid BETWEEN ? AND ?"),
                         {r.offset, r.from, r.to});
        return;
    }
    numberByKeys(work, QStringLiteral("O_建具拾C1"), {QStringLiteral("タイプ区分"), QStringLiteral("連番"), QStringLiteral("枝番")},
                 {QStringLiteral("SEQNO")}, rows);
}

void MarkItemlessRows_C1(Connection& work)
{
    // Each text tested on its own: a row stops at its first text that is
    // not blank (most rows at the first), where the texts joined into one
    // were made for every row first.
    QStringList blank;
    for (const char16_t* c : {u"名称科目", u"名称材料", u"規格分類", u"規格ｺｰﾄﾞ", u"附属材料名称", u"附属規格名称", u"単位"})
        blank << nullOrBlanks(QString::fromUtf16(c));
    work.execute(QStringLiteral("UPDATE O_建具拾C1 SET 材料区分 = ' ' WHERE ") + blank.join(QStringLiteral(" AND ")));
}

} // namespace calc
