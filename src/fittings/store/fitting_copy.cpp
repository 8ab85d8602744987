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

platform::db::RowArray RowsOf(std::unique_ptr<platform::db::Recordset> rs, long long roomFor)
{
    if (!rs || rs->eof())
        return {};
    return rs->getRows(-1, roomFor);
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

// A row of a copied table as stored again: its new キー１ (an item keeps
// its body's key in 連番, as the editor's save writes it), with a place
// (> 0) its キー２ and 連番, no row lock and no SEQNO.
class Rekeyed {
public:
    Rekeyed(const CopiedTable& t, bool items)
        : k1_(t.indexOf(QStringLiteral("キー１"))), k2_(t.indexOf(QStringLiteral("キー２"))), renban_(t.indexOf(QStringLiteral("連番"))),
          items_(items)
    {
        for (const char* c : {"LOGIN", "排他区分", "SEQNO"})
            if (const int i = t.indexOf(QString::fromUtf8(c)); i >= 0)
                cleared_.push_back(i);
        for (int c : {k1_, k2_, renban_})
            if (c >= 0)
                changed_.push_back(c);
        changed_.insert(changed_.end(), cleared_.begin(), cleared_.end());
    }
    long long oldKey(const std::vector<Value>& row) const { return keyValue(row[static_cast<size_t>(k1_)]); }
    void apply(std::vector<Value>& row, long long key, long long place) const
    {
        set([&](int c) -> Value& { return row[static_cast<size_t>(c)]; }, key, place);
    }
    // The columns a row may take new values in, and the row's values there
    // as stored again (in that order).
    const std::vector<int>& changedColumns() const { return changed_; }
    void changedValues(const std::vector<Value>& row, long long key, long long place, std::vector<Value>& out) const
    {
        out.resize(changed_.size());
        for (size_t k = 0; k < changed_.size(); ++k)
            out[k] = row[static_cast<size_t>(changed_[k])];
        set([&](int c) -> Value& { return out[static_cast<size_t>(std::find(changed_.begin(), changed_.end(), c) - changed_.begin())]; },
            key, place);
    }

private:
    template <class Cell>
    void set(Cell cell, long long key, long long place) const
    {
        cell(k1_) = key;
        if (items_ && renban_ >= 0)
            cell(renban_) = key;
        if (place > 0) {
            const Value p(place);
            cell(k2_) = p;
            if (renban_ >= 0)
                cell(renban_) = p;
        }
        for (int c : cleared_)
            cell(c) = Value::null();
    }

    int k1_, k2_, renban_;
    bool items_;
    std::vector<int> cleared_, changed_;
};

// A stored body as the paste reads it under its lock: its keys, and its
// row of the read (`row` -1: not read again, the caller knew its values).
struct ReadBody {
    long long key1 = 0, key2 = 0;
    bool key1Null = false, key2Null = false;
    int row = -1;
};

// Whether the current row of `rs` holds `known` in its fields from `from`
// on, each as value() would read it. A text or a whole number is compared
// where the backend holds it, without making its value.
// `types`: the fields' types.
bool holdsKnown(const platform::db::Recordset& rs, const std::vector<platform::db::SqlType>& types, const std::vector<Value>& known,
                int from)
{
    using platform::db::SqlType;
    for (int c = from; c < static_cast<int>(known.size()); ++c) {
        const Value& k = known[static_cast<size_t>(c)];
        const SqlType t = types[static_cast<size_t>(c)];
        if (k.isText() && !k.asText().isEmpty() &&
            (t == SqlType::Char || t == SqlType::VarChar || t == SqlType::NChar || t == SqlType::NVarChar || t == SqlType::Text)) {
            // A text column holding the same characters reads them as its value (Null shows none).
            if (rs.textView(c) != k.asText())
                return false;
            continue;
        }
        std::int64_t n = 0;
        if (k.type() == Value::Type::Int &&
            (t == SqlType::TinyInt || t == SqlType::SmallInt || t == SqlType::Int || t == SqlType::BigInt) && rs.numberAt(c, n)) {
            if (n != k.asInt())
                return false;
            continue;
        }
        if (!(rs.value(c) == k))
            return false;
    }
    return true;
}

// The stored bodies of `sql` (キー１, キー２ first), in the order of ORDER
// BY キー２, キー１ on the connection's backend (a Null キー２ first on
// SQLite, last on PostgreSQL), read in the table's own order and put in
// order here: the database would sort every column of every body. A body
// whose fields past its keys still hold what `known` gives for its キー１
// is not read again; every other one goes whole into `read`.
std::vector<ReadBody> readBodies(Connection& db, const QString& sql, const BodiesAfterPaste* after,
                                 platform::db::RowArray& read)
{
    std::vector<ReadBody> bodies;
    read = {};
    auto rs = db.query(sql);
    if (rs->eof())
        return bodies;
    const int width = rs->fieldCount();
    read.fieldCount = width;
    std::vector<platform::db::SqlType> types;
    for (int c = 0; c < width; ++c)
        types.push_back(rs->field(c).type);
    if (after && after->expected > 0)
        bodies.reserve(static_cast<size_t>(after->expected) + 128);
    for (; !rs->eof(); rs->moveNext()) {
        ReadBody b;
        const Value k1 = rs->value(0), k2 = rs->value(1);
        b.key1 = keyValue(k1);
        b.key1Null = k1.isNull();
        b.key2 = k2.isNull() ? 0 : keyValue(k2);
        b.key2Null = k2.isNull();
        const std::vector<Value>* known = after && after->known && !b.key1Null ? after->known(b.key1) : nullptr;
        if (!known || static_cast<int>(known->size()) != width || !holdsKnown(*rs, types, *known, 2)) {
            b.row = read.rowCount++;
            for (int c = 0; c < width; ++c)
                read.cells.push_back(rs->value(c));
        }
        bodies.push_back(b);
    }
    const bool nullFirst = db.backend() != platform::db::Backend::Postgres;
    std::stable_sort(bodies.begin(), bodies.end(), [nullFirst](const ReadBody& x, const ReadBody& y) {
        if (x.key2Null != y.key2Null)
            return x.key2Null == nullFirst;
        return x.key2 != y.key2 ? x.key2 < y.key2 : x.key1 < y.key1;
    });
    return bodies;
}

// `shown` null: the stored fittings are the list.
std::vector<long long> pasteCopy(Connection& db, const Kind& kind, const CopiedFittings& copy, const std::vector<long long>* shown,
                                 int at, BodiesAfterPaste* after)
{
    std::vector<long long> added;
    if (copy.empty())
        return added;
    // The bodies as read under the lock, in the columns the caller asks for
    // (キー１ and キー２ first) or these two alone.
    const bool answer = after && after->columns.size() >= 2 && after->columns[0] == QStringLiteral("キー１") &&
                        after->columns[1] == QStringLiteral("キー２");
    if (after) {
        after->stored = {};
        after->pasted = {};
        after->kept.clear();
        after->order.clear();
        after->answered = false;
    }
    bool distinct = answer; // every stored body one key of its own (> 0)
    QHash<long long, size_t> readAt; // stored キー１ -> its body of `bodies`
    std::vector<ReadBody> bodies;
    platform::db::RowArray read;
    platform::db::inLockedTransaction(db, kind.body, [&] {
        // The stored keys and places, read once under the lock: the new keys
        // and places follow the largest, and the renumbering starts from them.
        std::vector<std::pair<long long, long long>> stored; // キー１, キー２ as stored
        long long base = 0;
        {
            const QString columns = answer ? after->columns.join(QStringLiteral(", ")) : QStringLiteral("キー１, キー２");
            bodies = readBodies(db, QStringLiteral("SELECT %1 FROM %2").arg(columns, kind.body), answer ? after : nullptr, read);
            stored.reserve(bodies.size());
            for (size_t i = 0; i < bodies.size(); ++i) {
                const ReadBody& b = bodies[i];
                stored.emplace_back(b.key1, b.key2);
                base = std::max(base, b.key1);
                if (distinct) {
                    distinct = !b.key1Null && b.key1 > 0 && !readAt.contains(b.key1);
                    readAt.insert(b.key1, i);
                }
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
        const Rekeyed bodyRekey(copy.bodies, false);
        for (int i = 0; i < copy.count(); ++i) {
            const long long old = bodyRekey.oldKey(copy.bodies.rows[static_cast<size_t>(i)]);
            newKey.insert(old, base + i + 1);
            added.push_back(base + i + 1);
        }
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
        // Every fitting's new place, its turn in `order` (a listed key no
        // longer stored takes none), and the moves: (stored place, key, new
        // place) of the stored fittings whose place changes. The pasted ones
        // go in at their places.
        struct Move {
            long long from, key, to;
        };
        std::vector<Move> moves;
        QHash<long long, long long> pastedPlace;
        long long n = 0;
        for (long long k : order) {
            if (const auto it = storedPlace.constFind(k); it != storedPlace.cend()) {
                ++n;
                if (it.value() != n)
                    moves.push_back({it.value(), k, n});
            } else if (k > base && k <= base + static_cast<long long>(added.size())) {
                pastedPlace.insert(k, ++n);
            }
        }
        // The stored fittings moved to their new places first, while the
        // pasted ones are not stored yet (they go in at theirs).
        const auto renumber = [&] {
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
                // A paste moves a few blocks of places (the fittings behind the
                // pasted ones): one statement moves every block, each row by the
                // place it held before the statement.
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
                db.execute(QStringLiteral("UPDATE %1 SET キー２ = %2, 連番 = %2 WHERE %3")
                               .arg(kind.body, place, where.join(QStringLiteral(" OR "))),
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
        };
        renumber();
        // The rows of a table that belong to a copied fitting, rekeyed, in
        // one bulk insert: each row is written from the copy as it stands,
        // with only its changed columns (keys, place, lock, SEQNO) laid over
        // it, so no row of the copy is copied again.
        const auto insertRekeyed = [&](const QString& table, const CopiedTable& t, bool items, bool bodies) {
            const Rekeyed rekey(t, items);
            std::vector<std::pair<const std::vector<Value>*, long long>> rows;
            rows.reserve(t.rows.size());
            for (const auto& r : t.rows)
                if (const auto it = newKey.constFind(rekey.oldKey(r)); it != newKey.cend())
                    rows.emplace_back(&r, it.value());
            if (rows.empty())
                return;
            std::vector<Value> changed;
            const platform::db::Driver::RowOverlay overlay{rekey.changedColumns(), [&](size_t i) {
                                                               rekey.changedValues(*rows[i].first, rows[i].second,
                                                                                   bodies ? pastedPlace.value(rows[i].second) : 0, changed);
                                                               return std::span<const Value>(changed);
                                                           }};
            db.bulkInsert(
                table, t.columns, rows.size(), [&](size_t i) { return std::span<const Value>(*rows[i].first); }, &overlay);
        };
        insertRekeyed(kind.body, copy.bodies, false, true);
        insertRekeyed(kind.items, copy.items, true, false);
        insertRekeyed(kind.specs, copy.specs, false, false);
        insertRekeyed(QStringLiteral("細目"), copy.details, false, false);

        // The bodies as the renumbering below leaves them, each stored one as
        // read with its new place, the pasted ones as written: every fitting
        // holds the place of its turn in `order`.
        if (distinct && !shown) {
            const int width = read.fieldCount;
            std::vector<int> fromCopy; // the copy's column of each asked column
            for (const QString& c : after->columns)
                fromCopy.push_back(copy.bodies.indexOf(c));
            QHash<long long, size_t> pastedAt; // new キー１ -> its row of the copy
            for (size_t i = 0; i < copy.bodies.rows.size(); ++i)
                pastedAt.insert(newKey.value(bodyRekey.oldKey(copy.bodies.rows[i])), i);
            // Not when a column is not the copy's or two copied bodies share a key.
            if (std::find(fromCopy.begin(), fromCopy.end(), -1) == fromCopy.end() && width == static_cast<int>(fromCopy.size()) &&
                pastedAt.size() == static_cast<qsizetype>(copy.bodies.rows.size())) {
                platform::db::RowArray& pasted = after->pasted;
                pasted.fieldCount = width;
                pasted.cells.reserve(static_cast<size_t>(width) * copy.bodies.rows.size());
                after->order.reserve(order.size());
                std::vector<Value> scratch;
                long long place = 0;
                for (long long k : order) {
                    Value* placeCell = nullptr;
                    if (const auto r = readAt.constFind(k); r != readAt.cend()) {
                        const int row = bodies[r.value()].row;
                        if (row < 0) {
                            // Known to the caller: its key and new place alone.
                            after->order.push_back({BodiesAfterPaste::Kept, static_cast<int>(after->kept.size())});
                            after->kept.emplace_back(k, ++place);
                            continue;
                        }
                        after->order.push_back({BodiesAfterPaste::Stored, row});
                        placeCell = &read.cells[static_cast<size_t>(row) * static_cast<size_t>(width) + 1];
                    } else if (const auto p = pastedAt.constFind(k); p != pastedAt.cend()) {
                        scratch = copy.bodies.rows[p.value()];
                        bodyRekey.apply(scratch, k, place + 1);
                        for (int c : fromCopy)
                            pasted.cells.push_back(scratch[static_cast<size_t>(c)]);
                        after->order.push_back({BodiesAfterPaste::Pasted, pasted.rowCount});
                        placeCell = &pasted.cells[static_cast<size_t>(pasted.rowCount) * static_cast<size_t>(width) + 1];
                        ++pasted.rowCount;
                    } else {
                        continue; // a listed key no longer stored
                    }
                    *placeCell = Value(++place);
                }
                after->stored = std::move(read);
            }
        }
    });
    if (after)
        after->answered = !after->order.empty();
    return added;
}

} // namespace

std::vector<long long> Paste_Tategu(Connection& db, const Kind& kind, const CopiedFittings& copy,
                                    const std::vector<long long>& listed, int at)
{
    return pasteCopy(db, kind, copy, &listed, at, nullptr);
}

std::vector<long long> Paste_TateguInStoredOrder(Connection& db, const Kind& kind, const CopiedFittings& copy, int at,
                                                BodiesAfterPaste* after)
{
    return pasteCopy(db, kind, copy, nullptr, at, after);
}

} // namespace fittings::store
