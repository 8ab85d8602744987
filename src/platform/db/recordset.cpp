/*
 * Runs a query and lets the caller walk its rows, search them, change them and write them back. A
 * forward-only cursor keeps the statement open and fetches a field when it is asked for; the other
 * cursors hold the rows in memory, and a keyset cursor reads a row again when it steps onto it.
 * The moving methods of Recordset check that it is open, save a pending edit, and leave the work
 * to the Nav helpers, which act on the shared Impl. Edits gather in a buffer with a dirty mark per
 * field until update() or a move writes them. Column names and types live in a ResultShape that
 * can go back to the connection together with its statement.
 */
#include "platform/db/recordset_impl.h"

#include "platform/textfold.h"

#include <algorithm>

namespace platform::db {

namespace {

using textfold::Collation;

const QString kRecordsetSource = QStringLiteral("tev.db");
// load() and refresh() select the row identity under this alias, and refresh() also names it in
// its outer WHERE, so the places must agree.
const QString kRowIdAlias = QStringLiteral("tev_rowid");

// The error helpers only build the Error; the caller throws it, so the throw stays visible at the
// place of the check.
Error noCurrentRecord()
{
    return Error(err::NoCurrentRecord,
                 QStringLiteral("BOF と EOF のいずれかが True になっているか、または現在のレコードが削除されています。"
                                "要求された操作には、現在のレコードが必要です。"),
                 kRecordsetSource);
}

Error notAllowed(const QString& what)
{
    return Error(err::OperationNotAllowed, QStringLiteral("この操作は現在の状況では許可されません。(%1)").arg(what), kRecordsetSource);
}

Error notUpdatable()
{
    return Error(err::OperationNotAllowed,
                 QStringLiteral("現在のレコードセットは更新をサポートしていません。プロバイダまたは選択されたロックの種類の制限の可能性があります。"),
                 kRecordsetSource);
}

Error itemNotFound(const QString& name)
{
    return Error(err::ItemNotFound,
                 QStringLiteral("要求された名前、または序数に対応する項目がコレクションで見つかりません。(%1)").arg(name), kRecordsetSource);
}

Error closedError()
{
    return Error(err::ObjectClosed, QStringLiteral("オブジェクトが閉じているときは、操作は許可されません。"), kRecordsetSource);
}

// Position after the leading SELECT keyword (and its blanks), -1 when the
// statement does not start so.
qsizetype afterSelect(const QString& sql)
{
    // For "SELECT a" this gives 7, the place of the "a", which is where load() and refresh()
    // insert the row identity column.
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    if (sql.mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0)
        return -1;
    i += 6;
    // "SELECTED" starts with the keyword too; without a blank after the sixth letter it is a
    // different word.
    if (i < sql.size() && !sql.at(i).isSpace())
        return -1;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    return i;
}

bool isDistinct(const QString& sql)
{
    // A statement that does not start with SELECT counts as distinct as well. Callers take the
    // answer as "no row identity can be added", which also keeps the -1 of afterSelect() from
    // being used as an insert position.
    const qsizetype i = afterSelect(sql);
    return i < 0 || sql.mid(i, 8).compare(QLatin1String("DISTINCT"), Qt::CaseInsensitive) == 0;
}

// True when coerce() hands every value of the type back as it is.
bool coerceKeeps(SqlType t)
{
    // This list has to match the cases of coerce() that can change a value. text(), textView() and
    // getRows() skip coerce() for a type that is kept, so a case added there and not here would
    // make them show the raw value.
    switch (t) {
    case SqlType::Money:
    case SqlType::SmallMoney:
    case SqlType::Bit:
    case SqlType::DateTime:
    case SqlType::SmallDateTime:
    case SqlType::Real:
    case SqlType::Float:
        return false;
    default:
        return true;
    }
}

// Null and empty both show as an empty string, so a caller that must tell Null apart needs
// isNullAt() or value().
QString fieldShownText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// A value as the column's type gives it, for values that came back untyped
// (results of RETURNING, computed columns the translator knows the type of).
Value coerce(Value v, SqlType t)
{
    // Null and empty stay as they are for every type, so a missing amount does not turn into zero.
    if (v.isNull() || v.isEmpty())
        return v;
    switch (t) {
    case SqlType::Money:
    case SqlType::SmallMoney:
        if (v.type() == Value::Type::Currency)
            return v;
        // An integer 5 means five whole units and becomes 5 * Scale in the scaled form that
        // Currency holds.
        if (v.type() == Value::Type::Int)
            return Value(Currency::fromScaled(v.asInt() * Currency::Scale));
        if (v.type() == Value::Type::Double)
            return Value(Currency::fromDouble(v.asDouble()));
        if (v.isText()) {
            Currency c;
            if (Currency::parse(v.asText(), c))
                return Value(c);
        }
        // Text that does not parse as an amount is handed on unchanged instead of raising an
        // error; the date case below does the same.
        return v;
    case SqlType::Bit:
        return v.type() == Value::Type::Int ? Value(v.asInt() != 0) : v;
    case SqlType::DateTime:
    case SqlType::SmallDateTime:
        if (v.isText()) {
            bool ok = false;
            QDateTime d = Value::parseIsoDate(v.asText(), &ok);
            if (ok)
                return Value(d);
        }
        return v;
    case SqlType::Real:
    case SqlType::Float:
        return v.type() == Value::Type::Int ? Value(static_cast<double>(v.asInt())) : v;
    default:
        return v;
    }
}

// Order of two values as the default collation and the numbers give it; Null first.
int compareValues(const Value& a, const Value& b)
{
    // Null and empty are equal to each other and come before everything else, so two missing
    // values give 0 and a missing one against 3 gives -1.
    const bool an = a.isNull() || a.isEmpty(), bn = b.isNull() || b.isEmpty();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (a.isText() && b.isText())
        return textfold::compare(a.asText(), b.asText(), Collation::Default);
    // The kinds are tried from the strictest to the loosest: dates, then numbers, then text. A
    // conversion that throws is swallowed on purpose, and the comparison falls through to the next
    // kind.
    if (a.type() == Value::Type::Date || b.type() == Value::Type::Date) {
        try {
            const QDateTime x = a.toDate(), y = b.toDate();
            return x < y ? -1 : (y < x ? 1 : 0);
        } catch (const Error&) {
        }
    }
    if (a.isNumeric() || b.isNumeric()) {
        try {
            // With an amount on either side both are compared as Currency, which avoids the
            // rounding of a double.
            if (a.type() == Value::Type::Currency || b.type() == Value::Type::Currency) {
                const Currency x = a.toCurrency(), y = b.toCurrency();
                return x < y ? -1 : (y < x ? 1 : 0);
            }
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        } catch (const Error&) {
        }
    }
    return textfold::compare(a.toText(), b.toText(), Collation::Default);
}

// `field op value` of a Find.
struct Criterion {
    int field = -1;
    enum Op { Eq, Ne, Lt, Le, Gt, Ge, Like } op = Eq;
    Value value;
};

} // namespace

// --- opening ---------------------------------------------------------------------

std::unique_ptr<Recordset> Recordset::Impl::open_(Connection& c, RecordsetSource src, CursorType cursor, LockType lock)
{
    // The fields set here have to be in place before load(), which reads cursor, updatable and
    // source to decide on the statement and on the row identity.
    auto impl = std::make_unique<Impl>();
    impl->conn = &c;
    // A dynamic cursor is served as a keyset one, and cursorType() reports it as such afterwards.
    impl->cursor = cursor == CursorType::Dynamic ? CursorType::Keyset : cursor;
    impl->lock = lock;
    impl->source = std::move(src);
    // Writing back needs a base table to name in the statement and a row identity to find the row
    // by; a DISTINCT result has no single row behind each line.
    impl->updatable = lock != LockType::ReadOnly && !impl->source.baseTable.isEmpty() && !isDistinct(impl->source.sql);
    impl->load();
    impl->open = true;
    // Tracking comes after load(), so a query that throws leaves nothing registered. The
    // connection gets the raw pointer, which stays good when the unique_ptr moves into the
    // Recordset; closeNow() takes it out again.
    track(c, impl.get());
    return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
}

std::unique_ptr<Recordset> Recordset::Impl::fromStatement(Connection& c, std::unique_ptr<DriverStatement> st, CursorType cursor)
{
    auto impl = std::make_unique<Impl>();
    impl->conn = &c;
    // The rows are all read below and the statement ends with this function, so there is no stream
    // for a forward-only cursor to walk; it becomes static.
    impl->cursor = cursor == CursorType::ForwardOnly ? CursorType::Static : cursor;
    impl->lock = LockType::ReadOnly;
    auto s = std::make_shared<ResultShape>();
    for (int i = 0; i < st->columnCount(); ++i) {
        const ColumnInfo& ci = st->column(i);
        s->fields.push_back(FieldInfo{ci.name, ci.type, ci.size, ci.precision, ci.scale});
        s->byFold.insert(textfold::identifierFold(ci.name), i);
    }
    // Image falls into the default case of coerce(), which hands the value back untouched.
    s->types.assign(s->fields.size(), SqlType::Image); // no coercion: values come typed
    impl->shape = std::move(s);
    impl->loadFrom(*st, false);
    impl->pos = impl->rows.empty() ? -1 : 0;
    impl->open = true;
    track(c, impl.get());
    return std::unique_ptr<Recordset>(new Recordset(std::move(impl)));
}

namespace {

bool sameColumn(const ColumnInfo& a, const ColumnInfo& b)
{
    // Name and table are compared too, since a shape holds the field names and load() chooses the
    // type source by whether a column has a table.
    return a.type == b.type && a.size == b.size && a.precision == b.precision && a.scale == b.scale && a.name == b.name
           && a.table == b.table;
}

bool sameType(const ColumnInfo& a, const ColumnInfo& b)
{
    // Names do not matter here: load() takes only type, size, precision and scale from the known
    // columns, and matches them by position.
    return a.type == b.type && a.size == b.size && a.precision == b.precision && a.scale == b.scale;
}

} // namespace

bool ResultShape::fits(const DriverStatement& st, const std::vector<ColumnInfo>& knownColumns) const
{
    // A kept shape may be used again only when both of its inputs are the same as when it was
    // built: the columns the statement reports, row identity included, and the column types the
    // caller supplied.
    if (static_cast<int>(columns.size()) != st.columnCount() || known.size() != knownColumns.size())
        return false;
    for (size_t i = 0; i < columns.size(); ++i)
        if (!sameColumn(columns[i], st.column(static_cast<int>(i))))
            return false;
    for (size_t i = 0; i < known.size(); ++i)
        if (!sameType(known[i], knownColumns[i]))
            return false;
    return true;
}

int Recordset::Impl::findField(const QString& name) const
{
    // The exact spelling is looked up first, which saves folding the name again on every access in
    // a loop over rows.
    if (auto it = shape->byName.constFind(name); it != shape->byName.constEnd())
        return *it;
    const int i = shape->byFold.value(textfold::identifierFold(name), -1);
    // Misses are stored as well, as -1. The limit of 512 spellings keeps the cache from growing
    // without end; beyond it, names are still found through byFold.
    if (shape->byName.size() < 512)
        shape->byName.insert(name, i);
    return i;
}

void Recordset::Impl::releaseStatement(std::unique_ptr<DriverStatement>& st)
{
    // A statement goes back to the connection only with the SQL text it can be found by. One
    // without text, as after fromStatement(), is destroyed. The shape goes along only while it is
    // marked as kept.
    if (st && conn && !statementSql.isEmpty())
        giveStatement(*conn, statementSql, statementGeneration, std::move(st), shape->kept ? shape : nullptr);
    st.reset();
}

void Recordset::Impl::load()
{
    Driver& d = conn->driver();
    // The old stream is given back before anything else, while statementSql and shape still
    // describe it. That also lets a restart from the top take the same statement again below.
    releaseStatement(stream);
    // The row identity rides along when rows are written back or re-read.
    const bool withRowId = !source.baseTable.isEmpty() && !isDistinct(source.sql)
                           && (updatable || cursor == CursorType::Keyset);
    QString sql = source.sql;
    // "SELECT a FROM t" becomes "SELECT <row id> AS tev_rowid, a FROM t". From here on the
    // statement's columns sit one place to the right of the fields, which the offset below makes
    // up for.
    if (withRowId)
        sql.insert(afterSelect(sql), d.rowIdExpression() + QStringLiteral(" AS ") + kRowIdAlias + QStringLiteral(", "));
    // The order is appended as text, so source.sql must be a statement that can take an ORDER BY
    // at its end.
    if (!source.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + source.orderBy;
    // A statement of the same text prepared before is used again.
    Pooled pooled = takeStatement(*conn, sql);
    std::unique_ptr<DriverStatement> st = std::move(pooled.statement);
    const bool reused = st != nullptr;
    if (!st)
        st = d.prepare(sql);
    // The lambda captures st by reference, so the second call in the catch block runs the newly
    // prepared statement, with all parameters bound again.
    auto run = [&] {
        for (size_t i = 0; i < source.params.size(); ++i)
            st->bind(static_cast<int>(i), source.params[i]);
        st->execute();
    };
    try {
        run();
    } catch (const Error& e) {
        // PostgreSQL refuses a kept statement whose result changed with its
        // tables (another connection altered them): prepared anew.
        if (!reused || e.info().sqlState != QLatin1String("0A000"))
            throw;
        st = d.prepare(sql);
        // The kept shape described the old result, so it is dropped and built anew below.
        pooled.shape.reset();
        run();
    }
    // Set only after the statement has run. When it throws, st is destroyed on the way out and
    // does not return to the pool.
    statementSql = sql;
    statementGeneration = pooled.generation;

    const int off = withRowId ? 1 : 0;
    // n counts the caller's fields, without the row identity: four statement columns with an
    // identity in front give three fields.
    const int n = st->columnCount() - off;
    std::shared_ptr<ResultShape> s = pooled.shape;
    if (!s || !s->fits(*st, source.knownColumns)) {
        s = std::make_shared<ResultShape>();
        // All statement columns go in, the row identity too, because fits() compares against the
        // full column list of the statement.
        for (int i = 0; i < st->columnCount(); ++i)
            s->columns.push_back(st->column(i));
        s->known = source.knownColumns;
        // The base table's columns type computed columns of the same name;
        // read (from the database as it is now) only when one needs it.
        std::optional<std::vector<ColumnInfo>> base;
        // The caller's types are matched by position, so they are used only when there is exactly
        // one per field.
        const bool known = static_cast<int>(source.knownColumns.size()) == n;
        for (int i = 0; i < n; ++i) {
            ColumnInfo ci = st->column(i + off);
            SqlType coerceTo = SqlType::Image; // nothing to do
            // An empty table name marks a column that the backend does not trace to a table, such
            // as an expression. Its type comes from the caller's list if that fits, otherwise from
            // a base table column of the same name.
            if (ci.table.isEmpty() && known) {
                const ColumnInfo& k = source.knownColumns[static_cast<size_t>(i)];
                ci.type = k.type;
                ci.size = k.size;
                ci.precision = k.precision;
                ci.scale = k.scale;
                coerceTo = k.type;
            } else if (ci.table.isEmpty()) {
                if (!base) {
                    base.emplace();
                    if (!source.baseTable.isEmpty())
                        *base = conn->tableColumns(source.baseTable);
                    // fits() sees only the statement's columns and the caller's types, so it could
                    // not notice a later change of the base table. A shape built with the table's
                    // columns is therefore not kept for the next run.
                    s->kept = false;
                }
                for (const ColumnInfo& b : *base)
                    if (textfold::identifierFold(b.name) == textfold::identifierFold(ci.name)) {
                        ci.type = b.type;
                        ci.size = b.size;
                        coerceTo = b.type;
                    }
            } else {
                coerceTo = ci.type;
            }
            s->fields.push_back(FieldInfo{ci.name, ci.type, ci.size, ci.precision, ci.scale});
            s->types.push_back(coerceTo);
            // One bit per field that needs no coercion: the types Int, Money, BigInt give binary
            // 101, that is 5. Fields from index 64 on have no bit, and shifting that far would be
            // undefined.
            if (i < 64 && coerceKeeps(coerceTo))
                s->viewable |= std::uint64_t{1} << i;
            const QString f = textfold::identifierFold(ci.name);
            // When two columns have the same folded name, the first one keeps it; the other can be
            // reached by its index only.
            if (!s->byFold.contains(f))
                s->byFold.insert(f, i);
        }
    }
    shape = std::move(s);
    dirty.assign(shape->fields.size(), false);

    rows.clear();
    // A forward-only cursor holds on to the statement and already stands on the first row when
    // load() returns. The values are not read yet; currentRead says which ones are.
    if (cursor == CursorType::ForwardOnly) {
        stream = std::move(st);
        streamEof = false;
        current = Row();
        streamOffset = off;
        if (stream->next()) {
            if (withRowId)
                current.rowid = stream->value(0);
            current.values.assign(static_cast<size_t>(n), Value());
            currentRead.assign(static_cast<size_t>(n), 0);
            anyRead = false;
            streamEmpty = false;
        } else {
            // An empty result sets both flags, so bof() and eof() are both true, as they are for
            // an empty row list.
            streamEof = true;
            streamEmpty = true;
            releaseStatement(stream);
            d.statementFinished();
        }
        return;
    }
    loadFrom(*st, withRowId);
    releaseStatement(st);
    d.statementFinished();
    // pos is an index into rows, with -1 for BOF and rows.size() for EOF.
    pos = rows.empty() ? -1 : 0;
}

const Value& Recordset::Impl::currentValue(size_t i)
{
    // Each field is taken from the statement at most once per row. An unread slot may still hold
    // the value of an earlier row, so code that reads current.values directly must check the mark
    // first.
    if (i < currentRead.size() && !currentRead[i]) {
        Value& slot = current.values[i];
        slot = stream->value(static_cast<int>(i) + streamOffset);
        if (!coerceKeeps(shape->types[i]))
            slot = coerce(std::move(slot), shape->types[i]);
        currentRead[i] = 1;
        // Tells streamAdvance() that there are marks to clear, and textViews() that the row is no
        // longer untouched.
        anyRead = true;
    }
    return current.values[i];
}

Recordset::Impl::Row& Recordset::Impl::currentComplete()
{
    // Needed wherever the row is used as a whole, as when setValue() copies it into the edit
    // buffer.
    for (size_t i = 0; i < currentRead.size(); ++i)
        currentValue(i);
    return current;
}

void Recordset::Impl::loadFrom(DriverStatement& st, bool withRowId)
{
    // The shape must be set before this call: it gives the number of fields and the type each
    // value is coerced to.
    rows.clear();
    const int off = withRowId ? 1 : 0;
    const size_t n = shape->fields.size();
    while (st.next()) {
        Row r;
        if (withRowId)
            r.rowid = st.value(0);
        r.values.reserve(n);
        for (size_t i = 0; i < n; ++i)
            r.values.push_back(coerce(st.value(static_cast<int>(i) + off), shape->types[i]));
        rows.push_back(std::move(r));
    }
}

void Recordset::Impl::closeNow()
{
    // close() and the destructor both come here, and the second call finds nothing left to do.
    if (!open)
        return;
    open = false;
    releaseStatement(stream);
    reread.reset();
    writeCache.clear();
    // lastWrite points into writeCache, so it must not outlive the entries cleared just above.
    lastWrite = nullptr;
    rows.clear();
    // A pending edit is dropped here, not saved; a caller that wants it kept calls update() before
    // closing.
    edit = Edit::None;
    if (conn) {
        untrack(*conn, this);
        if (conn->isOpen())
            conn->driver().statementFinished();
    }
}

// --- the record set ----------------------------------------------------------------

struct Recordset::Impl::Nav {
    using Impl = Recordset::Impl;

    static void checkOpen(const Impl& r)
    {
        if (!r.open)
            throw closedError();
    }
    static long long count(const Impl& r) { return static_cast<long long>(r.rows.size()); }

    // Reads the row again (keyset): false when another user deleted it.
    static bool refresh(Impl& r, long long p)
    {
        Impl::Row& row = r.rows[static_cast<size_t>(p)];
        // Only a keyset row with an identity can be read again. Rows of other cursors, and rows
        // without one, count as live with the values they have.
        if (r.cursor != CursorType::Keyset || row.rowid.isNull() || row.rowid.isEmpty())
            return true;
        Driver& d = r.conn->driver();
        const int nParams = static_cast<int>(r.source.params.size());
        // The statement is built at the first use and kept for later rows. Its source query sits
        // in a subquery, so the query's own conditions still apply: a row that no longer meets
        // them is not found and counts as deleted.
        if (!r.reread) {
            QString inner = r.source.sql;
            inner.insert(afterSelect(inner), d.rowIdExpression() + QStringLiteral(" AS ") + kRowIdAlias + QStringLiteral(", "));
            r.keyFields.clear();
            // The row is looked up by primary key when all key columns are among the fields. If
            // one is missing, the partial list is cleared and the row identity is used instead,
            // since part of a key could match several rows.
            if (auto pk = d.primaryKey(r.source.baseTable)) {
                for (const QString& c : pk->columns) {
                    const int f = r.shape->byFold.value(textfold::identifierFold(c), -1);
                    if (f < 0) {
                        r.keyFields.clear();
                        break;
                    }
                    r.keyFields.push_back(f);
                }
            }
            QStringList where;
            if (r.keyFields.empty())
                where << kRowIdAlias + QStringLiteral(" = ") + placeholder(d.dialect(), nParams);
            // The source's own parameters come first. With two of them, at 0 and 1, a key of two
            // columns takes 2 and 3, and the binding below follows the same count.
            for (size_t k = 0; k < r.keyFields.size(); ++k)
                where << quoteIdent(r.shape->fields[static_cast<size_t>(r.keyFields[k])].name) + QStringLiteral(" = ")
                             + placeholder(d.dialect(), nParams + static_cast<int>(k));
            r.reread = d.prepare(QStringLiteral("SELECT * FROM (%1) AS tev_q WHERE %2").arg(inner, where.join(QLatin1String(" AND "))));
        }
        DriverStatement& st = *r.reread;
        for (int i = 0; i < nParams; ++i)
            st.bind(i, r.source.params[static_cast<size_t>(i)]);
        if (r.keyFields.empty())
            st.bind(nParams, row.rowid);
        for (size_t k = 0; k < r.keyFields.size(); ++k)
            st.bind(nParams + static_cast<int>(k), row.values[static_cast<size_t>(r.keyFields[k])]);
        st.execute();
        if (st.next()) {
            // The identity is taken over as well, because a row matched by its key may come back
            // with a different one, and update() and deleteCurrent() go by it.
            row.rowid = st.value(0);
            for (size_t i = 0; i < r.shape->fields.size(); ++i)
                row.values[i] = coerce(st.value(static_cast<int>(i) + 1), r.shape->types[i]);
        } else {
            // The row stays in the list and is only marked, so the indexes of the rows behind it,
            // and the bookmarks made from them, do not shift.
            row.deleted = true;
        }
        st.reset();
        return !row.deleted;
    }

    // Stands on the first live row from p in direction dir, or on BOF/EOF.
    static void settle(Impl& r, long long p, int dir)
    {
        const long long n = count(r);
        // p may start out of range in either direction, which gives BOF or EOF directly. Of five
        // rows with index 3 deleted, p = 3 and dir = 1 ends on 4; if 4 has gone too, pos becomes
        // 5, which is EOF. On a keyset cursor each live row tried costs one query.
        while (p >= 0 && p < n) {
            if (!r.rows[static_cast<size_t>(p)].deleted && refresh(r, p))
                break;
            p += dir;
        }
        r.pos = p < 0 ? -1 : (p >= n ? n : p);
    }

    static bool streamAdvance(Impl& r)
    {
        // The stream is gone once the end was reached, so a further call simply reports the end
        // again.
        if (r.stream && r.stream->next()) {
            // A non-zero offset means that column 0 is the row identity.
            if (r.streamOffset)
                r.current.rowid = r.stream->value(0);
            r.current.deleted = false;
            r.current.values.resize(r.shape->fields.size());
            // The marks are cleared only when the row before had one set.
            if (r.anyRead || r.currentRead.size() != r.shape->fields.size()) {
                r.currentRead.assign(r.shape->fields.size(), 0);
                r.anyRead = false;
            }
            return true;
        }
        // At the end the statement goes back at once instead of waiting for close(), and only then
        // is the driver told that it is finished.
        r.streamEof = true;
        if (r.stream) {
            r.releaseStatement(r.stream);
            r.conn->driver().statementFinished();
        }
        return false;
    }

    static bool eof(const Impl& r)
    {
        if (r.cursor == CursorType::ForwardOnly)
            return r.streamEof;
        return r.rows.empty() || r.pos >= count(r);
    }
    static bool bof(const Impl& r)
    {
        if (r.cursor == CursorType::ForwardOnly)
            return r.streamEmpty;
        return r.rows.empty() || r.pos < 0;
    }

    static Impl::Row& currentRow(Impl& r)
    {
        if (r.cursor == CursorType::ForwardOnly) {
            if (r.streamEof || r.current.deleted)
                throw noCurrentRecord();
            // The fields not read yet are fetched now, as the caller gets the whole row.
            return r.currentComplete();
        }
        // The range tests come first, because pos is no valid index at BOF or EOF. A row deleted
        // by deleteCurrent() stays current but fails here until the caller moves.
        if (eof(r) || bof(r) || r.rows[static_cast<size_t>(r.pos)].deleted)
            throw noCurrentRecord();
        return r.rows[static_cast<size_t>(r.pos)];
    }

    static int fieldOrThrow(const Impl& r, int i)
    {
        if (i < 0 || i >= static_cast<int>(r.shape->fields.size()))
            throw itemNotFound(QString::number(i));
        return i;
    }
    static int fieldOrThrow(const Impl& r, const QString& name)
    {
        const int i = r.findField(name);
        if (i < 0)
            throw itemNotFound(name);
        return i;
    }

    // A failure of a database operation of the record set goes to the connection's errors too.
    template <typename F>
    static auto db(Impl& r, F&& f)
    {
        try {
            return f();
        } catch (const Error& e) {
            // The connection's list is emptied first, so that it holds just this failure; the
            // exception still reaches the caller.
            r.conn->errors().clear();
            r.conn->errors().add(e.info());
            throw;
        }
    }

    static DriverStatement& writeStatement(Impl& r, bool adding, bool returningRow)
    {
        const size_t n = r.dirty.size();
        // A run of edits to the same fields needs the same statement each time. Comparing against
        // the last key avoids building a new one and searching the map.
        if (r.lastWrite && r.lastWriteKey.size() == n + 2 && r.lastWriteKey[n] == adding && r.lastWriteKey[n + 1] == returningRow
            && std::equal(r.dirty.begin(), r.dirty.end(), r.lastWriteKey.begin()))
            return *r.lastWrite;
        // The SQL depends on which fields are dirty, on insert or update, and on whether the row
        // is returned. With three fields and only the second dirty, the key is 0, 1, 0 followed by
        // the two flags.
        std::vector<bool> key = r.dirty;
        key.push_back(adding);
        key.push_back(returningRow);
        auto it = r.writeCache.find(key);
        if (it != r.writeCache.end()) {
            r.lastWriteKey = key;
            r.lastWrite = it->second.get();
            return *it->second;
        }
        Driver& d = r.conn->driver();
        // The row identity comes first, then all fields in order, so update() reads field i from
        // column i + 1.
        QStringList returning{d.rowIdExpression()};
        for (const FieldInfo& f : r.shape->fields)
            returning << quoteIdent(f.name);
        QStringList cols, marks, sets;
        for (size_t i = 0; i < r.shape->fields.size(); ++i) {
            if (!r.dirty[i])
                continue;
            // The marks are numbered by dirty fields, not by field index: dirty fields 0 and 2 get
            // places 0 and 1, and the identity in the WHERE gets 2. update() binds in this order.
            const QString mark = placeholder(d.dialect(), static_cast<int>(marks.size()));
            cols << quoteIdent(r.shape->fields[i].name);
            marks << mark;
            sets << quoteIdent(r.shape->fields[i].name) + QStringLiteral(" = ") + mark;
        }
        const QString table = quoteIdent(r.source.baseTable);
        QString sql;
        // PostgreSQL accepts no empty column list, so a new row without a single given field takes
        // this form.
        if (adding && cols.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        else if (adding)
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        else
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4")
                      .arg(table, sets.join(QLatin1String(", ")), d.rowIdExpression(),
                           placeholder(d.dialect(), static_cast<int>(marks.size())));
        if (returningRow)
            sql += QStringLiteral(" RETURNING ") + returning.join(QLatin1String(", "));
        auto st = d.prepare(sql);
        DriverStatement& ref = *st;
        r.lastWriteKey = key;
        // The pointer stays good after the move into the cache, since only the owning unique_ptr
        // moves and not the statement.
        r.lastWrite = &ref;
        r.writeCache.emplace(std::move(key), std::move(st));
        return ref;
    }

    static void update(Impl& r)
    {
        if (r.edit == Impl::Edit::None)
            return;
        db(r, [&] {
            const bool adding = r.edit == Impl::Edit::Adding;
            const bool anyDirty = std::find(r.dirty.begin(), r.dirty.end(), true) != r.dirty.end();
            // An edit that touched no field has nothing to write; an UPDATE with an empty SET list
            // would not be valid SQL.
            if (!adding && !anyDirty) {
                r.edit = Impl::Edit::None;
                return;
            }
            Impl::Row* target = adding ? nullptr : &currentRow(r);
            Driver& d = r.conn->driver();
            // A new row with every field given needs nothing read back when
            // the backend tells the identity of the row it added.
            const bool allGiven = std::find(r.dirty.begin(), r.dirty.end(), false) == r.dirty.end();
            // lastInsertRowId() is called before the insert only to learn whether the backend
            // supplies one; the value that counts is read after the statement has run.
            const bool readBack = !(adding && allGiven && !d.lastInsertRowId().isEmpty());
            DriverStatement& st = writeStatement(r, adding, readBack);
            int p = 0;
            for (size_t i = 0; i < r.shape->fields.size(); ++i)
                if (r.dirty[i])
                    st.bind(p++, r.buffer[i]);
            // p has counted the dirty fields, so it is now the place of the row identity.
            if (!adding)
                st.bind(p, target->rowid);
            Impl::Row row;
            bool found = false;
            try {
                st.execute();
                if (!readBack) {
                    found = true;
                    row.rowid = d.lastInsertRowId();
                    row.values.reserve(r.shape->fields.size());
                    // Without a row read back, the buffer is the new row. The values still pass
                    // through coerce(), so that they have the same types as loaded ones.
                    for (size_t i = 0; i < r.shape->fields.size(); ++i)
                        row.values.push_back(coerce(r.buffer[i], r.shape->types[i]));
                } else if (st.next()) {
                    found = true;
                    row.rowid = st.value(0);
                    row.values.reserve(r.shape->fields.size());
                    for (size_t i = 0; i < r.shape->fields.size(); ++i)
                        row.values.push_back(coerce(st.value(static_cast<int>(i) + 1), r.shape->types[i]));
                    // The statement is stepped to its end, so that it is not left half read.
                    while (st.next()) {
                    }
                }
                st.reset();
            } catch (...) {
                // The statement stays in the cache, so it is made ready for its next use even
                // after a failure.
                st.reset();
                throw;
            }
            // An update that returns no row means that the identity no longer matches one. The
            // edit state, the marks and the buffer are untouched at this point, so the caller can
            // still retry or cancel.
            if (!found)
                throw Error(ErrorInfo{err::ErrorsInCommand,
                                      QStringLiteral("更新する行が見つかりません。最後に読み取った後で、ほかのユーザーが値を変更または削除しました。"),
                                      kRecordsetSource, QStringLiteral("42000"), 0});
            r.edit = Impl::Edit::None;
            std::fill(r.dirty.begin(), r.dirty.end(), false);
            if (r.cursor == CursorType::ForwardOnly) {
                r.current = std::move(row);
                // All fields count as read, so currentValue() takes them from this row and not
                // from the statement, which may stand on another row or be gone.
                r.currentRead.assign(r.shape->fields.size(), 1);
                r.anyRead = true;
                r.streamEof = false;
                r.streamEmpty = false;
            } else if (adding) {
                // A new row goes to the end of the list, whatever the sort order, and becomes the
                // current one.
                r.rows.push_back(std::move(row));
                r.pos = count(r) - 1;
            } else {
                *target = std::move(row);
            }
        });
    }

    // Moving away from a row being edited saves it first.
    static void flush(Impl& r)
    {
        // When the update throws, the move that called this does not take place, and the record
        // set stays on the row with its edit pending.
        if (r.edit != Impl::Edit::None)
            update(r);
    }
};


Recordset::Recordset(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Recordset::~Recordset()
{
    if (impl_)
        impl_->closeNow();
}

CursorType Recordset::cursorType() const { return impl_->cursor; }
LockType Recordset::lockType() const { return impl_->lock; }
void Recordset::close() { impl_->closeNow(); }
bool Recordset::isOpen() const { return impl_->open; }

bool Recordset::eof() const
{
    Impl::Nav::checkOpen(*impl_);
    return Impl::Nav::eof(*impl_);
}

bool Recordset::bof() const
{
    Impl::Nav::checkOpen(*impl_);
    return Impl::Nav::bof(*impl_);
}

void Recordset::moveFirst()
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    // The edit has to be saved first, since load() clears the dirty marks and replaces the rows.
    Impl::Nav::flush(r);
    if (r.cursor == CursorType::ForwardOnly) {
        r.load(); // a forward-only record set starts again from the top
        return;
    }
    Impl::Nav::settle(r, 0, 1);
}

void Recordset::moveLast()
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    // Refused before the flush, so a call that is not allowed leaves a pending edit as it was.
    if (r.cursor == CursorType::ForwardOnly)
        throw notAllowed(QStringLiteral("MoveLast"));
    Impl::Nav::flush(r);
    // On an empty list this starts at -1 and stays there.
    Impl::Nav::settle(r, Impl::Nav::count(r) - 1, -1);
}

void Recordset::moveNext()
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    Impl::Nav::flush(r);
    if (Impl::Nav::eof(r))
        throw noCurrentRecord();
    if (r.cursor == CursorType::ForwardOnly) {
        Impl::Nav::streamAdvance(r);
        return;
    }
    Impl::Nav::settle(r, r.pos + 1, 1);
}

void Recordset::movePrevious()
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    if (r.cursor == CursorType::ForwardOnly)
        throw notAllowed(QStringLiteral("MovePrevious"));
    Impl::Nav::flush(r);
    if (Impl::Nav::bof(r))
        throw noCurrentRecord();
    Impl::Nav::settle(r, r.pos - 1, -1);
}

void Recordset::move(long long n)
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    Impl::Nav::flush(r);
    // Only a move further beyond the end one already stands on is an error; from EOF a negative n
    // is fine, as pos is then one past the last row.
    if ((n > 0 && Impl::Nav::eof(r)) || (n < 0 && Impl::Nav::bof(r)))
        throw noCurrentRecord();
    if (r.cursor == CursorType::ForwardOnly) {
        if (n < 0)
            throw notAllowed(QStringLiteral("Move"));
        // Stops early when the rows run out, which leaves the record set at EOF without an error.
        for (long long i = 0; i < n && Impl::Nav::streamAdvance(r); ++i) {
        }
        return;
    }
    if (n == 0) {
        // Called for its check alone: moving by zero needs a current row. settle() then reads the
        // row again, or goes on to the next live one if it has been deleted.
        Impl::Nav::currentRow(r);
        Impl::Nav::settle(r, r.pos, 1);
        return;
    }
    const int dir = n > 0 ? 1 : -1;
    long long p = r.pos, left = n > 0 ? n : -n;
    // Rows marked as deleted are passed without being counted. From pos 1 with n = 2 and row 2
    // deleted, p goes to 2, 3 and 4, and only the last two steps count.
    while (left > 0) {
        p += dir;
        if (p < 0 || p >= Impl::Nav::count(r))
            break;
        if (!r.rows[static_cast<size_t>(p)].deleted)
            --left;
    }
    Impl::Nav::settle(r, p, dir);
}

long long Recordset::recordCount() const
{
    const Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    // The rows of a stream are not known in advance, so the count is given as -1.
    if (r.cursor == CursorType::ForwardOnly)
        return -1;
    // A row deleted by another user still counts until refresh() has come across it.
    return std::count_if(r.rows.begin(), r.rows.end(), [](const Impl::Row& x) { return !x.deleted; });
}

long long Recordset::absolutePosition() const
{
    const Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    if (r.cursor == CursorType::ForwardOnly || Impl::Nav::eof(r) || Impl::Nav::bof(r))
        return -1;
    // Counted from 1 and over live rows only: at pos 3 with one deleted row before it, the answer
    // is 3.
    return 1 + std::count_if(r.rows.begin(), r.rows.begin() + r.pos, [](const Impl::Row& x) { return !x.deleted; });
}

void Recordset::setAbsolutePosition(long long target)
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    if (r.cursor == CursorType::ForwardOnly)
        throw notAllowed(QStringLiteral("AbsolutePosition"));
    Impl::Nav::flush(r);
    long long seen = 0;
    for (long long p = 0; p < Impl::Nav::count(r); ++p) {
        // Deleted rows do not raise the count, so this undoes absolutePosition(). A target of 0, a
        // negative one or one past the last live row is never met and ends in the throw below.
        if (!r.rows[static_cast<size_t>(p)].deleted && ++seen == target) {
            Impl::Nav::settle(r, p, 1);
            return;
        }
    }
    throw noCurrentRecord();
}

Bookmark Recordset::bookmark() const
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    if (r.cursor == CursorType::ForwardOnly)
        throw notAllowed(QStringLiteral("Bookmark"));
    Impl::Nav::currentRow(r);
    // A bookmark is the index plus one and, unlike absolutePosition(), counts deleted rows too, so
    // later deletions do not shift it. It belongs to the loaded list: after requery() or
    // setIndex() the same number can mean another row.
    return r.pos + 1;
}

void Recordset::setBookmark(Bookmark b)
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    if (r.cursor == CursorType::ForwardOnly)
        throw notAllowed(QStringLiteral("Bookmark"));
    Impl::Nav::flush(r);
    // The order of the tests matters: the range is checked before the index is used, and the query
    // of refresh() runs last. pos changes only when all of them pass.
    if (b < 1 || b > Impl::Nav::count(r) || r.rows[static_cast<size_t>(b - 1)].deleted || !Impl::Nav::refresh(r, b - 1))
        throw noCurrentRecord();
    r.pos = b - 1;
}

void Recordset::requery()
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    // Unlike the moves, this drops a pending edit without saving it.
    r.edit = Impl::Edit::None;
    // The re-read statement and its key fields were made for the old result, so refresh() builds
    // them again when next needed.
    r.reread.reset();
    Impl::Nav::db(r, [&] { r.load(); });
}

// The field descriptions need no open record set: closeNow() leaves the shape in place.
int Recordset::fieldCount() const { return static_cast<int>(impl_->shape->fields.size()); }

const FieldInfo& Recordset::field(int i) const { return impl_->shape->fields[static_cast<size_t>(Impl::Nav::fieldOrThrow(*impl_, i))]; }

const FieldInfo& Recordset::field(const QString& name) const
{
    return impl_->shape->fields[static_cast<size_t>(Impl::Nav::fieldOrThrow(*impl_, name))];
}

int Recordset::fieldIndex(const QString& name) const { return impl_->findField(name); }

const Value& Recordset::value(int i) const
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    Impl::Nav::fieldOrThrow(r, i);
    // During an edit the buffer is shown, so the caller sees its own changes, and a new row shows
    // Null for fields not set yet.
    if (r.edit != Impl::Edit::None)
        return r.buffer[static_cast<size_t>(i)];
    if (r.cursor == CursorType::ForwardOnly) {
        if (r.streamEof || r.current.deleted)
            throw noCurrentRecord();
        // The reference is to a slot that is used again for the next row, so a value needed longer
        // must be copied before moving on.
        return r.currentValue(static_cast<size_t>(i));
    }
    return Impl::Nav::currentRow(r).values[static_cast<size_t>(i)];
}

const Value& Recordset::value(const QString& name) const { return value(Impl::Nav::fieldOrThrow(*impl_, name)); }

QString Recordset::text(int i) const
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    Impl::Nav::fieldOrThrow(r, i);
    const auto f = static_cast<size_t>(i);
    if (r.edit != Impl::Edit::None)
        return fieldShownText(r.buffer[f]);
    if (r.cursor != CursorType::ForwardOnly)
        return fieldShownText(Impl::Nav::currentRow(r).values[f]);
    if (r.streamEof || r.current.deleted)
        throw noCurrentRecord();
    // A field read before is shown as read; an unread one whose type the
    // layer keeps as the backend gives it is the backend's text.
    if (f < r.currentRead.size() && !r.currentRead[f] && coerceKeeps(r.shape->types[f]))
        return r.stream->text(i + r.streamOffset);
    return fieldShownText(r.currentValue(f));
}

QStringView Recordset::textView(int i) const
{
    Impl& r = *impl_;
    const auto f = static_cast<size_t>(i);
    // A forward-only walk on a field not read yet, of a type the layer keeps
    // as the backend gives it: the backend's view (checked as text() checks).
    if (r.open && r.cursor == CursorType::ForwardOnly && r.edit == Impl::Edit::None && !r.streamEof &&
        !r.current.deleted && i >= 0 && f < r.currentRead.size() && !r.currentRead[f] && f < r.viewed.size() &&
        coerceKeeps(r.shape->types[f]))
        return r.stream->textView(i + r.streamOffset, r.viewed[f]);
    Impl::Nav::checkOpen(r);
    Impl::Nav::fieldOrThrow(r, i);
    // Makes one string per field at the first call. The shortcut at the top requires this room, so
    // it takes effect from the second call on.
    if (r.viewed.size() < r.shape->fields.size())
        r.viewed.resize(r.shape->fields.size());
    if (r.edit == Impl::Edit::None && r.cursor == CursorType::ForwardOnly) {
        if (r.streamEof || r.current.deleted)
            throw noCurrentRecord();
        if (f < r.currentRead.size() && !r.currentRead[f] && coerceKeeps(r.shape->types[f]))
            return r.stream->textView(i + r.streamOffset, r.viewed[f]);
    }
    // A view does not own its text, so viewed[f] holds it after the return. The next call for the
    // same field that comes this way replaces it, and views handed out earlier must not be used
    // after that.
    QString& keep = r.viewed[f];
    keep = text(i);
    return keep;
}

void Recordset::textViews(std::span<const int> fields, std::span<QStringView> out) const
{
    Impl& r = *impl_;
    // A span that is too long on either side is cut, so neither is read or written past its end.
    fields = fields.first(std::min(fields.size(), out.size()));
    // A forward-only walk on fields none of which were read yet, each of a
    // type the layer keeps as the backend gives it: the backend's views in
    // one call (each checked as textView checks it).
    // No field of the row read yet is one flag; the fields' types are the
    // shape's mask of viewable fields (a field past the first 64 takes the
    // one-field path).
    bool direct = r.open && r.cursor == CursorType::ForwardOnly && r.edit == Impl::Edit::None && !r.streamEof &&
                  !r.current.deleted && !r.anyRead && r.viewed.size() >= r.currentRead.size();
    const std::uint64_t viewable = direct ? r.shape->viewable : 0;
    const auto n = static_cast<unsigned>(std::min<size_t>(r.currentRead.size(), 64));
    for (size_t k = 0; direct && k < fields.size(); ++k) {
        const auto f = static_cast<unsigned>(fields[k]);
        // A negative index turns into a large unsigned one and fails the range test, which also
        // keeps the shift below 64. With a mask of 5, fields 0 and 2 go the direct way, while 0
        // and 1 are fetched one by one.
        direct = f < n && (viewable >> f & 1) != 0;
    }
    if (direct) {
        r.stream->textViews(r.streamOffset, fields, out.data(), r.viewed.data());
        return;
    }
    // textView() raises the errors for a closed record set, a bad index or a missing row, and
    // makes the room that the direct way needs next time.
    for (size_t k = 0; k < fields.size(); ++k)
        out[k] = textView(fields[k]);
}

bool Recordset::numberAt(int i, std::int64_t& out) const
{
    const Impl& r = *impl_;
    const auto f = static_cast<size_t>(i);
    // False means only that the shortcut does not apply, not that something failed: a closed
    // record set, a bad index or a field already read all end here, and the caller has to go
    // through value().
    if (!r.open || r.cursor != CursorType::ForwardOnly || r.edit != Impl::Edit::None || r.streamEof || r.current.deleted ||
        i < 0 || f >= r.currentRead.size() || r.currentRead[f])
        return false;
    bool money = false;
    switch (r.shape->types[f]) {
    case SqlType::TinyInt:
    case SqlType::SmallInt:
    case SqlType::Int:
    case SqlType::BigInt: break;
    case SqlType::Money:
    case SqlType::SmallMoney: money = true; break;
    default: return false;
    }
    return r.stream->numberAt(i + r.streamOffset, money, out);
}

// The statement is asked first, which spares fetching the value. If it cannot tell, or the
// shortcut does not apply, value() decides and makes the usual checks.
bool Recordset::isNullAt(int i) const
{
    const Impl& r = *impl_;
    const auto f = static_cast<size_t>(i);
    if (r.open && r.cursor == CursorType::ForwardOnly && r.edit == Impl::Edit::None && !r.streamEof && !r.current.deleted &&
        i >= 0 && f < r.currentRead.size() && !r.currentRead[f])
        if (const std::optional<bool> null = r.stream->nullAt(i + r.streamOffset))
            return *null;
    return value(i).isNull();
}

void Recordset::setValue(int i, const Value& v)
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    Impl::Nav::fieldOrThrow(r, i);
    if (!r.updatable)
        throw notUpdatable();
    if (r.edit == Impl::Edit::None) {
        // The whole row is copied, so that value() can show unchanged fields next to changed ones.
        // This comes before the state changes: without a current row it throws and no edit has
        // begun.
        r.buffer = Impl::Nav::currentRow(r).values;
        r.edit = Impl::Edit::Changing;
    }
    r.buffer[static_cast<size_t>(i)] = v;
    // The mark is set even when the new value equals the old one, so the field is written either
    // way.
    r.dirty[static_cast<size_t>(i)] = true;
}

void Recordset::setValue(const QString& name, const Value& v) { setValue(Impl::Nav::fieldOrThrow(*impl_, name), v); }

void Recordset::addNew()
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    if (!r.updatable)
        throw notUpdatable();
    // A row still being edited or added is saved first, so calling addNew() twice writes the first
    // new row.
    Impl::Nav::flush(r);
    r.edit = Impl::Edit::Adding;
    // The Nulls are for display only. A field that is never set gets no dirty mark and is left out
    // of the INSERT, so the database applies its default, and update() reads the result back.
    r.buffer.assign(r.shape->fields.size(), Value::null());
    std::fill(r.dirty.begin(), r.dirty.end(), false);
}

void Recordset::update()
{
    Impl::Nav::checkOpen(*impl_);
    Impl::Nav::update(*impl_);
}

void Recordset::cancelUpdate()
{
    Impl& r = *impl_;
    // pos was not touched by addNew(), so after a cancelled new row the former one is current
    // again.
    r.edit = Impl::Edit::None;
    std::fill(r.dirty.begin(), r.dirty.end(), false);
}

bool Recordset::editing() const { return impl_->edit != Impl::Edit::None; }

void Recordset::deleteCurrent()
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    if (!r.updatable)
        throw notUpdatable();
    // A new row does not exist in the database yet, so deleting it just means giving it up.
    if (r.edit == Impl::Edit::Adding) {
        cancelUpdate();
        return;
    }
    r.edit = Impl::Edit::None;
    Impl::Row& row = Impl::Nav::currentRow(r);
    Impl::Nav::db(r, [&] {
        Driver& d = r.conn->driver();
        auto st = d.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                                .arg(quoteIdent(r.source.baseTable), d.rowIdExpression(), placeholder(d.dialect(), 0)));
        st->bind(0, row.rowid);
        st->execute();
    });
    // Marked only after the statement has succeeded. The row keeps its place and stays current, so
    // reading it fails until the caller moves on.
    row.deleted = true;
}

void Recordset::find(const QString& criteria, long long skipRows, SearchDirection dir)
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    Impl::Nav::flush(r);
    // field [op] value: the field may be bracketed; the value a 'text', #date# or number.
    Criterion c;
    const QString s = criteria.trimmed();
    qsizetype i = 0;
    QString name;
    if (s.startsWith(QLatin1Char('['))) {
        i = s.indexOf(QLatin1Char(']'));
        if (i < 0)
            throw Error(err::ErrorsInCommand, QStringLiteral("検索条件が正しくありません: %1").arg(criteria), kRecordsetSource);
        name = s.mid(1, i - 1);
        // Skips the closing bracket: "[Order No] >= 10" gives the name "Order No" and leaves ">=
        // 10" for the operator.
        ++i;
    } else {
        while (i < s.size() && !s.at(i).isSpace() && !QStringLiteral("<>=").contains(s.at(i)))
            ++i;
        name = s.left(i);
    }
    c.field = Impl::Nav::fieldOrThrow(r, name);
    QString rest = s.mid(i).trimmed();
    // The operators of two characters come first; otherwise "<=5" would be taken as "<" with the
    // value "=5".
    static const std::pair<const char*, Criterion::Op> ops[] = {{"<=", Criterion::Le}, {">=", Criterion::Ge}, {"<>", Criterion::Ne},
                                                                 {"=", Criterion::Eq},  {"<", Criterion::Lt},  {">", Criterion::Gt}};
    bool opFound = false;
    if (rest.startsWith(QLatin1String("LIKE"), Qt::CaseInsensitive)) {
        c.op = Criterion::Like;
        rest = rest.mid(4).trimmed();
        opFound = true;
    } else {
        for (const auto& [text, op] : ops) {
            if (rest.startsWith(QLatin1String(text))) {
                c.op = op;
                rest = rest.mid(static_cast<qsizetype>(qstrlen(text))).trimmed();
                opFound = true;
                break;
            }
        }
    }
    if (!opFound || rest.isEmpty())
        throw Error(err::ErrorsInCommand, QStringLiteral("検索条件が正しくありません: %1").arg(criteria), kRecordsetSource);
    // The size test keeps a lone quote, which both starts and ends the text, from being taken as a
    // quoted value. Doubled quotes inside stand for one, so 'it''s' searches for it's.
    if (rest.startsWith(QLatin1Char('\'')) && rest.endsWith(QLatin1Char('\'')) && rest.size() >= 2) {
        c.value = rest.mid(1, rest.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    } else if (rest.startsWith(QLatin1Char('#')) && rest.endsWith(QLatin1Char('#')) && rest.size() >= 2) {
        bool ok = false;
        const QDateTime d = Value::parseIsoDate(rest.mid(1, rest.size() - 2), &ok);
        if (!ok)
            throw Error(err::TypeMismatch, QStringLiteral("型が一致しません。"), kRecordsetSource);
        c.value = d;
    } else if (rest.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) {
        c.value = Value::null();
    } else {
        // Anything that is not quoted, a date or Null has to be a number.
        c.value = Value(rest).toDouble();
    }
    if (c.op == Criterion::Like && c.value.isText())
        c.value = QString(c.value.asText()).replace(QLatin1Char('*'), QLatin1Char('%'));

    auto matches = [&](const Value& v) {
        // Against Null only = and <> have a meaning; the other operators match no row.
        if (c.value.isNull())
            return c.op == Criterion::Eq ? v.isNull() : (c.op == Criterion::Ne && !v.isNull());
        // A missing value matches no real one, not even with <>, as in SQL.
        if (v.isNull() || v.isEmpty())
            return false;
        if (c.op == Criterion::Like)
            return textfold::like(v.toText(), c.value.toText(), Collation::Default);
        const int k = compareValues(v, c.value);
        switch (c.op) {
        case Criterion::Eq: return k == 0;
        case Criterion::Ne: return k != 0;
        case Criterion::Lt: return k < 0;
        case Criterion::Le: return k <= 0;
        case Criterion::Gt: return k > 0;
        case Criterion::Ge: return k >= 0;
        default: return false;
        }
    };

    if (r.cursor == CursorType::ForwardOnly) {
        if (dir == SearchDirection::Backward || skipRows < 0)
            throw notAllowed(QStringLiteral("Find"));
        for (long long k = 0; k < skipRows && !r.streamEof; ++k)
            Impl::Nav::streamAdvance(r);
        // Only the searched field is read here; the others stay unread until asked for. If no row
        // matches, the walk ends at EOF.
        while (!r.streamEof && !matches(r.currentValue(static_cast<size_t>(c.field))))
            Impl::Nav::streamAdvance(r);
        return;
    }
    const int step = dir == SearchDirection::Forward ? 1 : -1;
    // Brings pos into the list for the start: from EOF in a list of five, a backward search begins
    // at index 4, and from BOF a forward one begins at 0.
    long long p = r.pos < 0 ? 0 : (r.pos >= Impl::Nav::count(r) ? Impl::Nav::count(r) - 1 : r.pos);
    if ((Impl::Nav::eof(r) && step > 0) || (Impl::Nav::bof(r) && step < 0 && r.pos < 0)) {
        r.pos = step > 0 ? Impl::Nav::count(r) : -1;
        return;
    }
    // The search begins on the current row itself, so going on to the next match takes skipRows =
    // 1. Places are counted here, deleted rows included, unlike in move().
    p += step * skipRows;
    for (; p >= 0 && p < Impl::Nav::count(r); p += step) {
        // The row is read again before it is compared, so a keyset search goes by the values now
        // in the database.
        if (r.rows[static_cast<size_t>(p)].deleted || !Impl::Nav::refresh(r, p))
            continue;
        if (matches(r.rows[static_cast<size_t>(p)].values[static_cast<size_t>(c.field)])) {
            r.pos = p;
            return;
        }
    }
    // Nothing found leaves the record set at EOF for a forward search and at BOF for a backward
    // one.
    r.pos = step > 0 ? Impl::Nav::count(r) : -1;
}

void Recordset::setIndex(const QString& indexName)
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    if (!r.source.tableDirect || r.cursor == CursorType::ForwardOnly)
        throw notAllowed(QStringLiteral("Index"));
    Impl::Nav::flush(r);
    Driver& d = r.conn->driver();
    const QString f = textfold::identifierFold(indexName);
    std::optional<IndexDef> found;
    Impl::Nav::db(r, [&] {
        // The primary key can be asked for by its own name or as "primarykey", whatever it is
        // really called, and it wins over an index of the same name.
        if (auto pk = d.primaryKey(r.source.baseTable);
            pk && (textfold::identifierFold(pk->name) == f || f == QLatin1String("primarykey")))
            found = pk;
        for (const IndexDef& ix : d.indexes(r.source.baseTable))
            if (!found && textfold::identifierFold(ix.name) == f)
                found = ix;
    });
    if (!found)
        throw itemNotFound(indexName);
    r.indexName = found->name;
    r.indexFields.clear();
    r.indexDescending.clear();
    QStringList order;
    for (int k = 0; k < found->columns.size(); ++k) {
        // Each index column must be a field of the result, since seek() compares the values held
        // in the rows.
        const int fi = Impl::Nav::fieldOrThrow(r, found->columns.at(k));
        const bool desc = k < found->descending.size() && found->descending.at(k);
        r.indexFields.push_back(fi);
        r.indexDescending.push_back(desc);
        order << quoteIdent(r.shape->fields[static_cast<size_t>(fi)].name) + (desc ? QStringLiteral(" DESC") : QString());
    }
    // An index on A and on B descending gives the quoted names as "A, B DESC". The order is kept
    // in the source, so a later requery() sorts the same way.
    r.source.orderBy = order.join(QLatin1String(", "));
    r.reread.reset();
    Impl::Nav::db(r, [&] { r.load(); });
}

bool Recordset::seek(const Params& keyValues, SeekOption option)
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    // The index fields exist only after setIndex(), which also loads the rows in the order that
    // the search below relies on.
    if (r.indexFields.empty())
        throw notAllowed(QStringLiteral("Seek"));
    Impl::Nav::flush(r);
    // Fewer values than index fields compare just the leading ones; surplus values are ignored.
    const size_t keys = std::min(keyValues.size(), r.indexFields.size());
    auto cmp = [&](const Impl::Row& row) {
        for (size_t k = 0; k < keys; ++k) {
            int c = compareValues(row.values[static_cast<size_t>(r.indexFields[k])], keyValues[k]);
            // For a descending field the sign is turned, so that "less" means "earlier in the
            // list" whichever way the field is sorted.
            if (r.indexDescending[k])
                c = -c;
            if (c)
                return c;
        }
        return 0;
    };
    // lower is the first row not before the key and upper the first row after it. For rows 10, 20,
    // 20, 30 and the key 20 they are 1 and 3; for 25 both are 3. Deleted rows take part with their
    // last known values, so the order holds.
    const long long lower = std::partition_point(r.rows.begin(), r.rows.end(), [&](const Impl::Row& x) { return cmp(x) < 0; }) - r.rows.begin();
    const long long upper = std::partition_point(r.rows.begin(), r.rows.end(), [&](const Impl::Row& x) { return cmp(x) <= 0; }) - r.rows.begin();
    long long p = -1;
    int dir = 1;
    bool needEqual = false;
    switch (option) {
    // With lower 1 and upper 3, FirstEQ starts at 1, LastEQ at 2, After at 3 and Before at 0. The
    // options that look backward also step backward over deleted rows.
    case SeekOption::FirstEQ: p = lower; needEqual = true; break;
    case SeekOption::LastEQ: p = upper - 1; dir = -1; needEqual = true; break;
    case SeekOption::AfterEQ: p = lower; break;
    case SeekOption::After: p = upper; break;
    case SeekOption::BeforeEQ: p = upper - 1; dir = -1; break;
    case SeekOption::Before: p = lower - 1; dir = -1; break;
    }
    const long long n = Impl::Nav::count(r);
    if (p >= 0 && p < n)
        Impl::Nav::settle(r, p, dir);
    else
        r.pos = n;
    // The key is compared again, because settle() may have passed deleted rows or read new values
    // and so ended on a row with a different key.
    if (r.pos < 0 || r.pos >= n || (needEqual && cmp(r.rows[static_cast<size_t>(r.pos)]) != 0)) {
        r.pos = n; // not found: EOF
        return false;
    }
    return true;
}

RowArray Recordset::getRows(long long count, long long roomFor)
{
    Impl& r = *impl_;
    Impl::Nav::checkOpen(r);
    Impl::Nav::flush(r);
    if (Impl::Nav::eof(r) || (r.cursor != CursorType::ForwardOnly && Impl::Nav::bof(r)))
        throw noCurrentRecord();
    RowArray a;
    a.fieldCount = static_cast<int>(r.shape->fields.size());
    auto take = [&](const Impl::Row& row) {
        // The cells lie row after row, so field f of row k is at k * fieldCount + f.
        a.cells.insert(a.cells.end(), row.values.begin(), row.values.end());
        ++a.rowCount;
    };
    if (r.cursor == CursorType::ForwardOnly) {
        // The rows are read once and left behind: each value goes from the
        // statement into the array (a field already read for the current
        // row is moved over), never through a copy.
        const size_t fields = r.shape->fields.size();
        // Room up front for the rows expected, as the caller gives them (no
        // more than it asks for), or else for those asked for (a few
        // thousand at most, as a count may stand for "many").
        if (const long long room = roomFor > 0 ? (count > 0 ? std::min(count, roomFor) : roomFor)
                                               : std::min<long long>(count, 4096);
            room > 0)
            a.cells.reserve(static_cast<size_t>(room) * fields);
        // A value of a field whose type coerce() keeps goes into the array
        // as the statement gives it; any other is coerced where it stands.
        std::vector<std::uint8_t> keeps(fields);
        for (size_t i = 0; i < fields; ++i)
            keeps[i] = coerceKeeps(r.shape->types[i]) ? 1 : 0;
        // A negative count takes all remaining rows, and a count of 0 gives an empty array without
        // moving.
        while (!r.streamEof && (count < 0 || a.rowCount < count)) {
            for (size_t i = 0; i < fields; ++i) {
                if (i < r.currentRead.size() && r.currentRead[i]) {
                    // The value can be moved out, because the advance below leaves this row and
                    // clears its marks.
                    a.cells.push_back(std::move(r.current.values[i]));
                    continue;
                }
                Value& v = a.cells.emplace_back(r.stream->value(static_cast<int>(i) + r.streamOffset));
                if (!keeps[i])
                    v = coerce(std::move(v), r.shape->types[i]);
            }
            ++a.rowCount;
            // Stepping on after each row leaves the record set on the first row not taken, so the
            // next call continues there.
            Impl::Nav::streamAdvance(r);
        }
        return a;
    }
    long long p = r.pos;
    while (p < Impl::Nav::count(r) && (count < 0 || a.rowCount < count)) {
        // Rows found to be deleted are left out and do not count towards the number asked for.
        if (!r.rows[static_cast<size_t>(p)].deleted && Impl::Nav::refresh(r, p))
            take(r.rows[static_cast<size_t>(p)]);
        ++p;
    }
    // Stands on the next live row after the last one taken, or on EOF.
    Impl::Nav::settle(r, p, 1);
    return a;
}

} // namespace platform::db
