#include "fittings/store/fitting_copy.h"

#include "platform/db/recordset_impl.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace fittings::store {

using platform::Value;
using platform::db::Params;

namespace {

// Keys per statement when the copy reads its rows (one condition per key).
constexpr int kCopyKeysPerRead = 200;

QStringList storedColumnsOf(Connection& db, const QString& table)
{
    QStringList cols;
    for (const auto& c : db.tableColumns(table))
        cols << c.name;
    return cols;
}

// The rows of `table` whose キー１ is one of `keys` (and, with `kinds`, whose
// 拾い区分 is one of them), every column, ordered by `order`.
CopiedTable readCopiedRows(Connection& db, const QString& table, const std::vector<long long>& keys, const QString& order,
                           const std::vector<int>& kinds = {})
{
    CopiedTable t;
    t.columns = storedColumnsOf(db, table);
    for (size_t first = 0; first < keys.size(); first += kCopyKeysPerRead) {
        QStringList conds;
        Params p;
        for (size_t i = first; i < keys.size() && i < first + kCopyKeysPerRead; ++i) {
            conds << QStringLiteral("キー１ = ?");
            p.push_back(keys[i]);
        }
        QString where = QStringLiteral("(") + conds.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        if (!kinds.empty()) {
            QStringList k;
            for (int kind : kinds) {
                k << QStringLiteral("拾い区分 = ?");
                p.push_back(kind);
            }
            where += QStringLiteral(" AND (") + k.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        }
        auto rs = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                               .arg(t.columns.join(QStringLiteral(", ")), table, where, order),
                           p);
        const platform::db::RowArray a = RowsOf(std::move(rs));
        for (int r = 0; r < a.rowCount; ++r) {
            std::vector<Value> row;
            row.reserve(static_cast<size_t>(a.fieldCount));
            for (int f = 0; f < a.fieldCount; ++f)
                row.push_back(a.at(f, r));
            t.rows.push_back(std::move(row));
        }
    }
    return t;
}

long long keyValue(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    try {
        return v.toInt();
    } catch (...) {
        return 0;
    }
}

} // namespace

platform::db::RowArray RowsOf(std::unique_ptr<platform::db::Recordset> rs)
{
    if (!rs || rs->eof())
        return {};
    return rs->getRows();
}

CopiedFittings Copy_Tategu(Connection& db, const Kind& kind, const std::vector<long long>& keys)
{
    CopiedFittings c;
    if (keys.empty())
        return c;
    c.bodies = readCopiedRows(db, kind.body, keys, QStringLiteral("キー２, キー１"));
    // The bodies in the order of `keys` (the list's order), whatever their stored places.
    const int k1 = c.bodies.indexOf(QStringLiteral("キー１"));
    QHash<long long, size_t> at;
    for (size_t i = 0; i < c.bodies.rows.size(); ++i)
        at.insert(keyValue(c.bodies.rows[i][static_cast<size_t>(k1)]), i);
    std::vector<std::vector<Value>> ordered;
    std::vector<long long> found;
    QSet<long long> seen;
    for (long long k : keys)
        if (const auto it = at.constFind(k); it != at.constEnd() && !seen.contains(k)) {
            ordered.push_back(c.bodies.rows[it.value()]);
            found.push_back(k);
            seen.insert(k);
        }
    c.bodies.rows = std::move(ordered);
    if (found.empty())
        return {};
    c.items = readCopiedRows(db, kind.items, found, QStringLiteral("キー１, キー２"));
    c.specs = readCopiedRows(db, kind.specs, found, QStringLiteral("キー１, キー２"));
    c.details = readCopiedRows(db, QStringLiteral("細目"), found, QStringLiteral("拾い区分, キー１, キー２"),
                               {kind.bodyKind, kind.itemKind});
    return c;
}

namespace {

// `shown` null: the stored fittings are the list.
std::vector<long long> pasteCopy(Connection& db, const Kind& kind, const CopiedFittings& copy, const std::vector<long long>* shown,
                                 int at)
{
    std::vector<long long> added;
    if (copy.empty())
        return added;
    platform::db::inLockedTransaction(db, kind.body, [&] {
        // The stored keys and places, read once under the lock: the new keys
        // and places follow the largest, and the renumbering starts from them.
        std::vector<std::pair<long long, long long>> stored; // キー１, キー２ as stored
        long long base = 0, lastPlace = 0;
        {
            const platform::db::RowArray a =
                RowsOf(db.query(QStringLiteral("SELECT キー１, キー２ FROM %1 ORDER BY キー２, キー１").arg(kind.body)));
            stored.reserve(static_cast<size_t>(a.rowCount) + copy.bodies.rows.size());
            for (int r = 0; r < a.rowCount; ++r) {
                stored.emplace_back(keyValue(a.at(0, r)), keyValue(a.at(1, r)));
                base = std::max(base, stored.back().first);
                lastPlace = std::max(lastPlace, stored.back().second);
            }
        }
        std::vector<long long> storedKeys;
        if (!shown) {
            storedKeys.reserve(stored.size());
            for (const auto& [k, p] : stored)
                storedKeys.push_back(k);
        }
        const std::vector<long long>& listed = shown ? *shown : storedKeys;
        at = std::clamp(at, 0, static_cast<int>(listed.size()));
        // Old キー１ -> new キー１, in the copy's order.
        QHash<long long, long long> newKey;
        const int bk1 = copy.bodies.indexOf(QStringLiteral("キー１"));
        for (int i = 0; i < copy.count(); ++i) {
            const long long old = keyValue(copy.bodies.rows[static_cast<size_t>(i)][static_cast<size_t>(bk1)]);
            newKey.insert(old, base + i + 1);
            added.push_back(base + i + 1);
        }
        // The rows of a table that belong to a copied fitting, each with its
        // new キー１ (an item keeps its body's key in 連番, as the editor's
        // save writes it), no row lock and no SEQNO, in one bulk insert. Each
        // row is put together in one scratch row as the insert reads it, so
        // the copy is not copied whole again.
        const Value none = Value::null();
        const auto insertRekeyed = [&](const QString& table, const CopiedTable& t, bool items, long long firstPlace) {
            const int k1 = t.indexOf(QStringLiteral("キー１")), k2 = t.indexOf(QStringLiteral("キー２"));
            const int renban = t.indexOf(QStringLiteral("連番"));
            std::vector<int> cleared;
            for (const char* c : {"LOGIN", "排他区分", "SEQNO"})
                if (const int i = t.indexOf(QString::fromUtf8(c)); i >= 0)
                    cleared.push_back(i);
            std::vector<std::pair<const std::vector<Value>*, long long>> rows;
            rows.reserve(t.rows.size());
            for (const auto& r : t.rows)
                if (const auto it = newKey.constFind(keyValue(r[static_cast<size_t>(k1)])); it != newKey.cend())
                    rows.emplace_back(&r, it.value());
            if (rows.empty())
                return;
            std::vector<Value> scratch;
            db.bulkInsert(table, t.columns, rows.size(), [&](size_t i) {
                scratch = *rows[i].first;
                scratch[static_cast<size_t>(k1)] = rows[i].second;
                if (items && renban >= 0)
                    scratch[static_cast<size_t>(renban)] = rows[i].second;
                // Bodies: places past every stored one until the renumbering below.
                if (firstPlace > 0) {
                    const Value place(firstPlace + static_cast<long long>(i));
                    scratch[static_cast<size_t>(k2)] = place;
                    if (renban >= 0)
                        scratch[static_cast<size_t>(renban)] = place;
                }
                for (int c : cleared)
                    scratch[static_cast<size_t>(c)] = none;
                return std::span<const Value>(scratch);
            });
        };
        insertRekeyed(kind.body, copy.bodies, false, lastPlace + 1);
        for (size_t i = 0; i < added.size(); ++i)
            stored.emplace_back(added[i], lastPlace + 1 + static_cast<long long>(i));
        insertRekeyed(kind.items, copy.items, true, 0);
        insertRekeyed(kind.specs, copy.specs, false, 0);
        insertRekeyed(QStringLiteral("細目"), copy.details, false, 0);

        // The new order: the list with the pasted fittings at `at`, then the
        // stored fittings the list did not show.
        std::vector<long long> order(listed.begin(), listed.begin() + at);
        order.insert(order.end(), added.begin(), added.end());
        order.insert(order.end(), listed.begin() + at, listed.end());
        QSet<long long> placed(order.begin(), order.end());
        for (const auto& [k, p] : stored)
            if (!placed.contains(k)) {
                order.push_back(k);
                placed.insert(k);
            }
        QHash<long long, long long> storedPlace;
        QHash<long long, int> atPlace; // how many stored fittings hold a place
        for (const auto& [k, p] : stored) {
            storedPlace.insert(k, p);
            atPlace[p] += 1;
        }
        // The moves: (stored place, key, new place) of the fittings whose place changes.
        struct Move {
            long long from, key, to;
        };
        std::vector<Move> moves;
        long long n = 0;
        for (long long k : order) {
            if (!storedPlace.contains(k))
                continue; // a listed key no longer stored
            ++n;
            if (storedPlace.value(k) != n)
                moves.push_back({storedPlace.value(k), k, n});
        }
        // Runs of consecutive places moved by one distance.
        struct Run {
            long long first, last, distance; // the places held before
            bool alone; // every place of the run held by this one fitting
        };
        std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.from < b.from; });
        std::vector<Run> runs;
        std::vector<std::pair<size_t, size_t>> runMoves; // the moves of each run, [first, last)
        for (size_t i = 0; i < moves.size();) {
            size_t j = i + 1;
            const long long d = moves[i].to - moves[i].from;
            while (j < moves.size() && moves[j].from == moves[j - 1].from + 1 && moves[j].to - moves[j].from == d)
                ++j;
            bool alone = moves[i].from > 0;
            for (size_t m = i; m < j && alone; ++m)
                alone = atPlace.value(moves[m].from) == 1;
            runs.push_back({moves[i].from, moves[j - 1].from, d, alone});
            runMoves.emplace_back(i, j);
            i = j;
        }
        constexpr size_t kRunsByOneStatement = 16;
        const bool oneStatement = !runs.empty() && runs.size() <= kRunsByOneStatement &&
                                  std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.alone; });
        if (oneStatement) {
            // A paste moves a few blocks of places (the pasted fittings and
            // those behind them): one statement moves every block, each row
            // by the place it held before the statement.
            QStringList whens, where;
            Params cases, ranges;
            for (const Run& r : runs) {
                whens << QStringLiteral("WHEN キー２ >= ? AND キー２ <= ? THEN キー２ + ?");
                cases.insert(cases.end(), {Value(r.first), Value(r.last), Value(r.distance)});
                where << QStringLiteral("(キー２ >= ? AND キー２ <= ?)");
                ranges.insert(ranges.end(), {Value(r.first), Value(r.last)});
            }
            const QString place = QStringLiteral("CASE ") + whens.join(u' ') + QStringLiteral(" ELSE キー２ END");
            Params p = cases;
            p.insert(p.end(), cases.begin(), cases.end());
            p.insert(p.end(), ranges.begin(), ranges.end());
            db.execute(QStringLiteral("UPDATE %1 SET キー２ = %2, 連番 = %2 WHERE %3").arg(kind.body, place, where.join(QStringLiteral(" OR "))),
                       p);
            return;
        }
        // Otherwise runs holding no other fitting move in one statement, the
        // rest one by one. Each first goes to its new place negated, so that
        // no later range meets a fitting moved already; one statement then
        // turns them positive.
        for (size_t ri = 0; ri < runs.size(); ++ri) {
            const Run& r = runs[ri];
            const auto [i, j] = runMoves[ri];
            if (r.alone && j - i > 1) {
                db.execute(QStringLiteral("UPDATE %1 SET キー２ = 0 - (キー２ + ?) WHERE キー２ >= ? AND キー２ <= ?").arg(kind.body),
                           {r.distance, r.first, r.last});
            } else {
                for (size_t m = i; m < j; ++m)
                    db.execute(QStringLiteral("UPDATE %1 SET キー２ = ? WHERE キー１ = ?").arg(kind.body), {-moves[m].to, moves[m].key});
            }
        }
        if (!moves.empty())
            db.execute(QStringLiteral("UPDATE %1 SET キー２ = 0 - キー２, 連番 = 0 - キー２ WHERE キー２ < 0").arg(kind.body));
    });
    return added;
}

} // namespace

std::vector<long long> Paste_Tategu(Connection& db, const Kind& kind, const CopiedFittings& copy,
                                    const std::vector<long long>& listed, int at)
{
    return pasteCopy(db, kind, copy, &listed, at);
}

std::vector<long long> Paste_TateguInStoredOrder(Connection& db, const Kind& kind, const CopiedFittings& copy, int at)
{
    return pasteCopy(db, kind, copy, nullptr, at);
}

} // namespace fittings::store
