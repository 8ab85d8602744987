#include "platform/db/keyed_update.h"

#include "platform/db/keyed_arrays.h"

#include "platform/textfold.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>

namespace platform::db {

namespace {

// The text of one row's statement: every key and old value compared with
// "= ?", or by "IS NULL" where the row (when one is given) holds a Null.
QString rowStatement(const KeyedUpdate& u, const std::vector<Value>* r)
{
    const auto nk = static_cast<size_t>(u.keys.size()), nc = static_cast<size_t>(u.columns.size());
    QStringList set, where;
    for (const QString& c : u.columns)
        set << c + QStringLiteral(" = ?");
    for (size_t k = 0; k < nk; ++k) {
        const QString& key = u.keys[static_cast<qsizetype>(k)];
        where << key + (r && (*r)[k].isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
    }
    for (qsizetype m = 0; m < u.matches.size(); ++m) {
        const bool null = r && (*r)[nk + nc + static_cast<size_t>(m)].isNull();
        where << u.matches[m] + (null ? QStringLiteral(" IS NULL") : QStringLiteral(" COLLATE Japanese_BIN = ?"));
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(u.table, set.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
}

// The values the statement binds, in its order: the new values, then the
// keys and old values that are not Null.
void rowParams(const KeyedUpdate& u, const std::vector<Value>& r, Params& params)
{
    const auto nk = static_cast<size_t>(u.keys.size()), nc = static_cast<size_t>(u.columns.size());
    params.clear();
    params.insert(params.end(), r.begin() + static_cast<std::ptrdiff_t>(nk), r.begin() + static_cast<std::ptrdiff_t>(nk + nc));
    for (size_t k = 0; k < nk; ++k)
        if (!r[k].isNull())
            params.push_back(r[k]);
    for (size_t m = nk + nc; m < r.size(); ++m)
        if (!r[m].isNull())
            params.push_back(r[m]);
}

// One row, one statement.
void updateRow(Connection& db, const KeyedUpdate& u, const std::vector<Value>& r)
{
    Params params;
    rowParams(u, r, params);
    db.execute(rowStatement(u, &r), params);
}

// One statement carrying the rows as arrays, where the driver can; the
// failure recorded as the connection's own operations record theirs.
// False: the driver cannot.
bool updateByArrays(Connection& db, const KeyedUpdate& u, const std::vector<ColumnDef>& defs,
                    const std::vector<const std::vector<Value>*>& rows)
{
    auto* arrays = dynamic_cast<KeyedArrayUpdates*>(&db.driver());
    if (!arrays)
        return false;
    const auto nk = static_cast<size_t>(u.keys.size()), nc = static_cast<size_t>(u.columns.size());
    const std::vector<ColumnDef> keys(defs.begin(), defs.begin() + static_cast<std::ptrdiff_t>(nk));
    const std::vector<ColumnDef> columns(defs.begin() + static_cast<std::ptrdiff_t>(nk),
                                         defs.begin() + static_cast<std::ptrdiff_t>(nk + nc));
    const std::vector<ColumnDef> matches(defs.begin() + static_cast<std::ptrdiff_t>(nk + nc), defs.end());
    // The table's stored name from the catalogue its columns were just read
    // from, without asking the server for its schema version again.
    QString table;
    {
        const Connection::CatalogueHold hold(db);
        table = db.storedTableName(u.table).value_or(u.table);
    }
    try {
        arrays->updateByKeyArrays(table, keys, columns, matches, rows.size(),
                                  [&rows](size_t i) { return std::span<const Value>(*rows[i]); });
    } catch (const Error& e) {
        db.errors().clear();
        db.errors().add(e.info());
        if (!db.collectErrors())
            throw;
    }
    return true;
}

// The rows through the work table and one joined update (or the driver's
// arrays). The work table's columns have the types of the table's own, so
// that the join compares like with like.
void updateJoined(Connection& db, const KeyedUpdate& u, const std::vector<const std::vector<Value>*>& rows)
{
    QHash<QString, ColumnInfo> stored;
    for (const ColumnInfo& c : db.tableColumns(u.table))
        stored.insert(textfold::identifierFold(c.name), c);
    TableDef work;
    work.name = u.workTable;
    QStringList names, set, on;
    std::vector<ColumnDef> own; // the same columns under the table's names
    auto add = [&](const QString& from, const QString& as) {
        const auto it = stored.constFind(textfold::identifierFold(from));
        if (it == stored.cend())
            throw Error(err::ItemNotFound, QStringLiteral("項目 %1 はテーブル %2 にありません。").arg(from, u.table),
                        QStringLiteral("platform::db"));
        ColumnDef d;
        d.name = as;
        d.type = it->type;
        d.size = it->size;
        d.precision = it->precision;
        d.scale = it->scale;
        work.columns.push_back(d);
        d.name = it->name;
        own.push_back(d);
        names << as;
    };
    for (qsizetype k = 0; k < u.keys.size(); ++k) {
        add(u.keys[k], QStringLiteral("k%1").arg(k));
        on << QStringLiteral("a.%1 = w.k%2").arg(u.keys[k]).arg(k);
    }
    for (qsizetype n = 0; n < u.columns.size(); ++n) {
        add(u.columns[n], QStringLiteral("n%1").arg(n));
        set << QStringLiteral("%1 = w.n%2").arg(u.columns[n]).arg(n);
    }
    for (qsizetype m = 0; m < u.matches.size(); ++m) {
        add(u.matches[m], QStringLiteral("o%1").arg(m));
        on << QStringLiteral("a.%1 COLLATE Japanese_BIN = w.o%2").arg(u.matches[m]).arg(m);
    }
    if (updateByArrays(db, u, own, rows))
        return;
    if (db.tableExists(u.workTable))
        db.dropTable(u.workTable);
    db.createTable(work);
    db.bulkInsert(u.workTable, names, rows.size(),
                  [&rows](size_t i) { return std::span<const Value>(*rows[i]); });
    db.execute(QStringLiteral("UPDATE a SET %1 FROM %2 a JOIN %3 w ON %4")
                   .arg(set.join(QStringLiteral(", ")), u.table, u.workTable, on.join(QStringLiteral(" AND "))));
    db.dropTable(u.workTable);
}

// Every row by one prepared statement, in order (a later row with the same
// keys overwrites an earlier one, as in the joined path); a row with a Null
// key or old value takes its own statement.
void writeByStatements(Connection& db, const KeyedUpdate& u, const std::vector<std::vector<Value>>& rows)
{
    const auto nk = static_cast<size_t>(u.keys.size()), nc = static_cast<size_t>(u.columns.size());
    const QString sql = rowStatement(u, nullptr);
    Params params;
    for (const auto& r : rows) {
        const auto isNull = [](const Value& v) { return v.isNull(); };
        if (std::any_of(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(nk), isNull) ||
            std::any_of(r.begin() + static_cast<std::ptrdiff_t>(nk + nc), r.end(), isNull)) {
            updateRow(db, u, r);
            continue;
        }
        rowParams(u, r, params);
        db.execute(sql, params);
    }
}

// The texts that tell rows apart: each key and old value (columns below
// `nk` and from `nf` on) as shown, a Null as U+001E, an Empty as nothing,
// each followed by U+001F; `feed` takes them piece by piece. Whole numbers
// are written out in place, as they are shown, without a text of their own.
template <class Feed>
void feedKeyText(const std::vector<Value>& r, size_t nk, size_t nf, Feed&& feed)
{
    static constexpr char16_t kNull = 0x1e, kEnd = 0x1f;
    for (size_t c = 0; c < r.size(); ++c) {
        if (c >= nk && c < nf)
            continue;
        const Value& v = r[c];
        if (v.isNull()) {
            feed(QStringView(&kNull, 1));
        } else if (v.type() == Value::Type::Int) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, v.asInt()).ptr;
            char16_t wide[24];
            std::copy(digits, end, wide);
            feed(QStringView(wide, end - digits));
        } else if (v.type() == Value::Type::Text) {
            feed(QStringView(v.asText()));
        } else if (!v.isEmpty()) {
            const QString t = v.toDisplayText();
            feed(QStringView(t));
        }
        feed(QStringView(&kEnd, 1));
    }
}

QString keyText(const std::vector<Value>& r, size_t nk, size_t nf)
{
    QString t;
    feedKeyText(r, nk, nf, [&t](QStringView s) { t += s; });
    return t;
}

// Whether each row's key text comes again in a later row. The rows are
// sorted by a hash of their texts (FNV-1a over the characters, so that
// equal texts hash alike however they were fed); only rows that share a
// hash have their texts made and compared.
std::vector<char> repeatedLater(const std::vector<std::vector<Value>>& rows, size_t nk, size_t nf)
{
    std::vector<std::pair<quint64, size_t>> byHash(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        quint64 h = 14695981039346656037ull;
        feedKeyText(rows[i], nk, nf, [&h](QStringView s) {
            for (const QChar ch : s)
                h = (h ^ ch.unicode()) * 1099511628211ull;
        });
        byHash[i] = {h, i};
    }
    std::sort(byHash.begin(), byHash.end());
    std::vector<char> repeated(rows.size(), 0);
    QSet<QString> later;
    for (size_t a = 0, b = 0; a < byHash.size(); a = b) {
        for (b = a + 1; b < byHash.size() && byHash[b].first == byHash[a].first; ++b) {
        }
        if (b - a == 1)
            continue;
        // (in order of the rows: the last of each text is kept)
        later.clear();
        for (size_t j = b; j-- > a;) {
            const size_t i = byHash[j].second;
            QString t = keyText(rows[i], nk, nf);
            if (later.contains(t))
                repeated[i] = 1;
            else
                later.insert(std::move(t));
        }
    }
    return repeated;
}

void write(Connection& db, const KeyedUpdate& u, const std::vector<std::vector<Value>>& rows)
{
    const auto nk = static_cast<size_t>(u.keys.size());
    if (u.statementsOnSqlite && db.backend() == Backend::Sqlite) {
        writeByStatements(db, u, rows);
        return;
    }
    // A driver that takes the rows as arrays writes two or more in one
    // statement, where a statement a row costs a server a round trip each.
    const size_t joinedFrom =
        u.joinedFrom.value_or(dynamic_cast<KeyedArrayUpdates*>(&db.driver()) ? 2 : kKeyedRowsByStatement);
    if (rows.size() < joinedFrom) {
        for (const auto& r : rows)
            updateRow(db, u, r);
        return;
    }
    // A row whose keys (and old values) another row given later repeats is
    // left to that one, as a statement per row would have left it: the
    // joined update takes one row of the work table per row it writes.
    const auto nf = nk + static_cast<size_t>(u.columns.size());
    const std::vector<char> repeated = repeatedLater(rows, nk, nf);
    std::vector<const std::vector<Value>*> joined;
    joined.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (repeated[i])
            continue;
        const auto& r = rows[i];
        const bool nullKey = std::any_of(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(nk),
                                         [](const Value& v) { return v.isNull(); });
        const bool nullOld = std::any_of(r.begin() + static_cast<std::ptrdiff_t>(nf), r.end(),
                                         [](const Value& v) { return v.isNull(); });
        if (nullKey || nullOld)
            updateRow(db, u, r);
        else
            joined.push_back(&r);
    }
    if (joined.empty())
        return;
    if (joined.size() < joinedFrom) {
        for (const auto* r : joined)
            updateRow(db, u, *r);
        return;
    }
    updateJoined(db, u, joined);
}

} // namespace

long long updateByKeys(Connection& db, const KeyedUpdate& u, const std::vector<std::vector<Value>>& rows)
{
    const auto width = static_cast<size_t>(u.keys.size() + u.columns.size() + u.matches.size());
    for (const auto& r : rows)
        if (r.size() != width)
            throw Error(err::OperationNotAllowed, QStringLiteral("更新する行の値の数が項目の数と合いません。"),
                        QStringLiteral("platform::db"));
    if (rows.empty() || u.columns.isEmpty())
        return static_cast<long long>(rows.size());
    if (db.inTransaction()) {
        write(db, u, rows);
    } else {
        db.beginWriteTrans();
        try {
            write(db, u, rows);
            db.commitTrans();
        } catch (...) {
            db.rollbackTrans();
            throw;
        }
    }
    return static_cast<long long>(rows.size());
}

} // namespace platform::db
