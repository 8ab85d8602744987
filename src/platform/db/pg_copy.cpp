// The PostgreSQL backend: bulk writes (COPY, inserts and updates of many
// rows through arrays) and whole reads for a copy (COPY TO STDOUT).
#include "platform/db/pg_driver_p.h"

#include <cctype>
#include <condition_variable>
#include <system_error>
#include <thread>

namespace platform::db::pg {

// An array parameter's elements in the server's binary format: the element
// type's oid (0: the column goes as text) and its width (0: texts).
struct BinaryElement {
    unsigned oid = 0;
    int width = 0;
};

// Whether column `i` of the rows can travel as a binary array: texts
// always, integers when every value is a whole number (or a truth) in the
// element's range, so that the server stores what it would parse from
// their texts.
BinaryElement binaryElementOf(const ColumnDef& c, size_t rowCount, size_t i, const Driver::RowSource& rowAt)
{
    switch (c.type) {
    case SqlType::Char:
    case SqlType::VarChar:
    case SqlType::Text: return {25, 0};
    case SqlType::NChar:
    case SqlType::NVarChar: return {c.size > 0 ? 1043u : 25u, 0};
    case SqlType::Bit:
    case SqlType::TinyInt:
    case SqlType::SmallInt:
    case SqlType::Int:
    case SqlType::BigInt: break;
    default: return {};
    }
    const BinaryElement e = c.type == SqlType::BigInt ? BinaryElement{20, 8}
                            : c.type == SqlType::Int  ? BinaryElement{23, 4}
                                                      : BinaryElement{21, 2};
    const std::int64_t limit = e.width == 8 ? INT64_MAX : e.width == 4 ? INT32_MAX : INT16_MAX;
    for (size_t n = 0; n < rowCount; ++n) {
        const Value& v = rowAt(n)[i];
        if (v.isNull() || v.isEmpty() || v.type() == Value::Type::Bool)
            continue;
        if (v.type() != Value::Type::Int || v.asInt() > limit || v.asInt() < -limit - 1)
            return {};
    }
    return e;
}

void putBigEndian(QByteArray& out, std::uint64_t v, int bytes)
{
    for (int b = bytes - 1; b >= 0; --b) out += static_cast<char>((v >> (8 * b)) & 0xff);
}

// Column `i` of the rows as a one-dimensional binary array of `e`'s
// elements; a null array when a text holds a NUL byte (it then goes as
// text, as any other value's text does).
QByteArray binaryArray(const BinaryElement& e, size_t rowCount, size_t i, const Driver::RowSource& rowAt)
{
    QByteArray out;
    putBigEndian(out, 1, 4); // dimensions
    putBigEndian(out, 0, 4); // the has-Nulls flag, set below
    putBigEndian(out, e.oid, 4);
    putBigEndian(out, rowCount, 4);
    putBigEndian(out, 1, 4); // lower bound
    bool nulls = false;
    for (size_t n = 0; n < rowCount; ++n) {
        const Value& v = rowAt(n)[i];
        if (v.isNull() || v.isEmpty()) {
            nulls = true;
            putBigEndian(out, 0xffffffffu, 4);
            continue;
        }
        if (e.width) {
            const auto x = v.type() == Value::Type::Bool ? std::int64_t(v.asBool() ? 1 : 0) : v.asInt();
            putBigEndian(out, static_cast<std::uint32_t>(e.width), 4);
            putBigEndian(out, static_cast<std::uint64_t>(x), e.width);
            continue;
        }
        const QByteArray t = *valueText(v);
        if (t.contains('\0'))
            return {};
        putBigEndian(out, static_cast<std::uint64_t>(t.size()), 4);
        out += t;
    }
    if (nulls) out[7] = 1;
    return out;
}

// Whether column `i` holds one value in every row: the same text as a
// bound value or an array element would carry (Null and Empty alike), so
// that one parameter stores what an array of copies would.
bool sameInEveryRow(size_t rowCount, size_t i, const Driver::RowSource& rowAt)
{
    const Value& first = rowAt(0)[i];
    const bool firstNull = first.isNull() || first.isEmpty();
    std::optional<QByteArray> firstText;
    for (size_t n = 1; n < rowCount; ++n) {
        const Value& v = rowAt(n)[i];
        const bool null = v.isNull() || v.isEmpty();
        if (null || firstNull) {
            if (null != firstNull)
                return false;
            continue;
        }
        if (v.type() == first.type() && v.type() == Value::Type::Text) {
            if (v.asText() != first.asText())
                return false;
            continue;
        }
        if (v.type() == first.type() && v.type() == Value::Type::Int) {
            if (v.asInt() != first.asInt())
                return false;
            continue;
        }
        if (!firstText)
            firstText = valueText(first);
        if (valueText(v) != firstText)
            return false;
    }
    return true;
}

// One value as a parameter of `e`'s binary format (`e.oid` set) or as its
// text; a null array for Null (and Empty). False: a text holding a NUL
// byte, which only an array's text carries.
bool scalarParam(const BinaryElement& e, const Value& v, QByteArray& out)
{
    const auto t = valueText(v);
    if (!t) {
        out = QByteArray();
        return true;
    }
    if (e.oid && e.width) {
        out.clear();
        const auto x = v.type() == Value::Type::Bool ? std::int64_t(v.asBool() ? 1 : 0) : v.asInt();
        putBigEndian(out, static_cast<std::uint64_t>(x), e.width);
        return true;
    }
    if (t->contains('\0'))
        return false;
    // An empty text stays a text, not Null.
    out = t->isNull() ? QByteArray("", 0) : *t;
    return true;
}

void PgDriver::bulkInsertRows(const QString& table, const QStringList& columns, size_t rowCount, const RowSource& rowAt,
                              const RowOverlay* overlay, const RowChanges*)
{
    if (rowCount == 0) return;
    // Each column's place in the overlay's values (-1: the row's own).
    std::vector<int> overAt(static_cast<size_t>(columns.size()), -1);
    if (overlay)
        for (size_t k = 0; k < overlay->columns.size(); ++k)
            overAt[static_cast<size_t>(overlay->columns[k])] = static_cast<int>(k);
    QStringList cols;
    for (const QString& c : columns) cols << quoteIdent(c);
    const bool fewRows = rowCount <= kInsertedRows && !cols.isEmpty() && rowCount * static_cast<size_t>(cols.size()) <= 65535;
    if (!fewRows || !insertRows(table, cols, rowCount, rowAt, overlay, overAt))
        copyRows(table, cols, rowCount, rowAt, overlay, overAt);
    s_->wrote();
    advanceIdentities(table, columns);
}

bool PgDriver::insertRows(const QString& table, const QStringList& cols, size_t rowCount, const RowSource& rowAt,
                          const RowOverlay* overlay, const std::vector<int>& overAt)
{
    const size_t width = static_cast<size_t>(cols.size());
    std::vector<QByteArray> params;
    params.reserve(rowCount * width);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(qualified(table), cols.join(QStringLiteral(", ")));
    static const Value missing = Value::null();
    for (size_t n = 0; n < rowCount; ++n) {
        const std::span<const Value> row = rowAt(n);
        const std::span<const Value> over = overlay ? overlay->valuesAt(n) : std::span<const Value>();
        if (row.size() != width) return false;
        sql += n ? QStringLiteral(", (") : QStringLiteral("(");
        for (size_t i = 0; i < width; ++i) {
            const int k = overAt[i];
            params.push_back(boundCopyText(k < 0 ? row[i] : static_cast<size_t>(k) < over.size() ? over[static_cast<size_t>(k)] : missing));
            // A bound text ends at a NUL byte: such a row goes by COPY,
            // which refuses it, and is never stored cut short.
            if (params.back().contains('\0')) return false;
            sql += (i ? QStringLiteral(", $") : QStringLiteral("$")) + QString::number(params.size());
        }
        sql += QLatin1Char(')');
    }
    PQclear(s_->runFormatted(sql, params, std::vector<int>(params.size(), 0), true));
    return true;
}

void PgDriver::copyRows(const QString& table, const QStringList& cols, size_t rowCount, const RowSource& rowAt, const RowOverlay* overlay,
                        const std::vector<int>& overAt)
{
    const size_t columnCount = static_cast<size_t>(cols.size());
    copyIn(table, cols, rowCount, [&](size_t n, QByteArray& buf) {
        const std::span<const Value> row = rowAt(n);
        const std::span<const Value> over = overlay ? overlay->valuesAt(n) : std::span<const Value>();
        if (row.size() != columnCount)
            return false;
        static const Value missing = Value::null();
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) buf += '\t';
            const int k = overAt[i];
            appendCopyField(buf, k < 0 ? row[i] : static_cast<size_t>(k) < over.size() ? over[static_cast<size_t>(k)] : missing);
        }
        buf += '\n';
        return true;
    });
}

void PgDriver::bulkInsertCopied(const QString& table, const QStringList& columns, size_t rowCount,
                                const std::function<void(size_t, CopiedRows&)>& rowAt)
{
    const size_t width = static_cast<size_t>(columns.size());
    CopiedRows one;
    one.width = width;
    if (rowCount <= kInsertedRows) {
        // (as bound values, the texts made strings: a save's few rows)
        std::vector<Value> row(width);
        bulkInsertRows(table, columns, rowCount, [&](size_t n) {
            one.clear();
            rowAt(n, one);
            row.resize(one.rows == 1 ? width : 0); // (another width: refused as such)
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = one.valueAt(0, i);
            return std::span<const Value>(row);
        }, nullptr, nullptr);
        return;
    }
    QStringList cols;
    for (const QString& c : columns) cols << quoteIdent(c);
    copyIn(table, cols, rowCount, [&](size_t n, QByteArray& buf) {
        one.clear();
        rowAt(n, one);
        if (one.rows != 1)
            return false;
        for (size_t i = 0; i < width; ++i) {
            if (i) buf += '\t';
            // A text held as its bytes is the UTF-8 the value's string
            // would be encoded to.
            if (const auto [offset, size] = one.texts[i]; offset >= 0)
                appendCopyEscaped(buf, one.bytes.constData() + offset, size);
            else
                appendCopyField(buf, one.values[i]);
        }
        buf += '\n';
        return true;
    });
    s_->wrote();
    advanceIdentities(table, columns);
}

void PgDriver::copyIn(const QString& table, const QStringList& cols, size_t rowCount,
                      const std::function<bool(size_t, QByteArray&)>& appendRow)
{
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(qualified(table), cols.join(QStringLiteral(", ")));
    s_->startCopy(sql.toUtf8(), PGRES_COPY_IN);
    // The session's own buffer, its room kept from one bulk insert to
    // the next: a save's rows are not written into fresh memory each time.
    QByteArray& buf = s_->copyBuffer;
    buf.resize(0);
    bool ok = true, widthDiffers = false; // (rows not all sent: by a row of another width, or a lost connection)
    for (size_t n = 0; n < rowCount; ++n) {
        bool written = false;
        try {
            written = appendRow(n, buf);
        } catch (...) {
            // The rows' own failure ends the copy; the server forgets it.
            PQputCopyEnd(s_->conn, "the rows could not be read");
            PGresult* left;
            while ((left = PQgetResult(s_->conn))) PQclear(left);
            s_->recover();
            throw;
        }
        if (!written) {
            PQputCopyEnd(s_->conn, "row width differs from the column list");
            ok = false;
            widthDiffers = true;
            break;
        }
        if (buf.size() >= (1 << 16)) {
            if (PQputCopyData(s_->conn, buf.constData(), static_cast<int>(buf.size())) != 1) {
                ok = false;
                break;
            }
            buf.resize(0);
        }
    }
    if (ok && !buf.isEmpty())
        ok = PQputCopyData(s_->conn, buf.constData(), static_cast<int>(buf.size())) == 1;
    if (ok) PQputCopyEnd(s_->conn, nullptr);
    PGresult* r = PQgetResult(s_->conn);
    PGresult* extra;
    while ((extra = PQgetResult(s_->conn))) PQclear(extra);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        if (widthDiffers && PQresultStatus(r) == PGRES_FATAL_ERROR && !cols.isEmpty()) {
            ErrorInfo e = errorOf(r, s_->conn);
            PQclear(r);
            s_->recover();
            e.number = err::ErrorsInCommand;
            e.description = QStringLiteral("一括挿入の行の列数が列の一覧と異なります。");
            throw Error(e);
        }
        s_->fail(r);
    }
    PQclear(r);
}

namespace {

// The indexes of a table being loaded, made again from their statements:
// each index with its comment in the order they were made (the order the
// planner weighs equal ones in).
class PgIndexesOff final : public Driver::IndexesOff {
public:
    PgIndexesOff(Session& s, QString table) : s_(s), table_(std::move(table)) {}
    ~PgIndexesOff() override
    {
        // (an unfinished load failed: its rows are gone with its savepoint)
        if (made_ < indexes_.size())
            try {
                makeRest();
            } catch (const Error&) {
            }
    }
    void finish() override
    {
        try {
            makeRest();
        } catch (const Error&) {
            // A key given twice: the rows go, the indexes come back, as a
            // load refused by its key leaves the emptied table.
            try {
                PQclear(s_.run(QStringLiteral("DELETE FROM ") + table_, {}, true));
                makeRest();
            } catch (const Error&) {
            }
            throw;
        }
    }

    // One more index taken off, with the statements that make it again.
    void dropped(const QStringList& make) { indexes_.push_back(make); }

private:
    void makeRest()
    {
        for (; made_ < indexes_.size(); ++made_)
            for (const QString& sql : indexes_[made_])
                PQclear(s_.run(sql, {}, true));
    }

    Session& s_;
    QString table_;
    std::vector<QStringList> indexes_;
    size_t made_ = 0;
};

} // namespace

std::unique_ptr<Driver::IndexesOff> PgDriver::indexesOffForLoad(const QString& table)
{
    if (!s_->inTx)
        return nullptr;
    const QString target = qualified(table);
    PGresult* r = s_->run(
        QStringLiteral(
            "SELECT c.relname, pg_get_indexdef(i.indexrelid), k.conname, pg_get_constraintdef(k.oid), "
            "obj_description(i.indexrelid, 'pg_class'), "
            "i.indisclustered OR i.indisreplident OR NOT i.indisvalid OR c.reltablespace <> 0 "
            "OR EXISTS (SELECT 1 FROM pg_constraint f WHERE (f.conrelid = i.indrelid OR f.confrelid = i.indrelid) "
            "AND f.contype IN ('f', 'x')), "
            "EXISTS (SELECT 1 FROM unnest(i.indcollation::oid[]) AS k WHERE k <> 0) "
            "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
            "LEFT JOIN pg_constraint k ON k.conindid = i.indexrelid AND k.conrelid = i.indrelid AND k.contype IN ('p', 'u') "
            "WHERE i.indrelid = %1::regclass ORDER BY i.indexrelid")
            .arg(quoteLiteral(target)));
    std::vector<std::pair<QString, QStringList>> indexes; // how each goes, how it comes back
    bool refused = PQntuples(r) == 0, texts = false;
    for (int i = 0; i < PQntuples(r) && !refused; ++i) {
        refused = text(r, i, 5) == QLatin1String("t");
        texts = texts || text(r, i, 6) == QLatin1String("t");
        const QString index = quoteIdent(s_->schema) + QLatin1Char('.') + quoteIdent(text(r, i, 0));
        QString drop;
        QStringList make;
        if (!PQgetisnull(r, i, 2)) {
            drop = QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(target, quoteIdent(text(r, i, 2)));
            make << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(target, quoteIdent(text(r, i, 2)), text(r, i, 3));
        } else {
            drop = QStringLiteral("DROP INDEX ") + index;
            make << text(r, i, 1);
        }
        if (!PQgetisnull(r, i, 4))
            make << QStringLiteral("COMMENT ON INDEX %1 IS %2").arg(index, quoteLiteral(text(r, i, 4)));
        indexes.emplace_back(drop, make);
    }
    PQclear(r);
    // Keys of numbers alone are kept up as cheaply as they are built again
    // (a build scans the whole table and writes its index to disk at once).
    if (refused || !texts)
        return nullptr;
    try {
        PQclear(s_->run(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(target), {}, true));
    } catch (const Error&) {
        return nullptr; // another session has the table (the failed lock is rolled back)
    }
    auto off = std::make_unique<PgIndexesOff>(*s_, target);
    for (const auto& [drop, make] : indexes) {
        try {
            PQclear(s_->run(drop, {}, true));
        } catch (const Error&) {
            return nullptr; // (the object makes again those that went)
        }
        off->dropped(make);
    }
    return off;
}

void PgDriver::updateByKeyArrays(const QString& table, const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& columns,
                                 const std::vector<ColumnDef>& matches, size_t rowCount, const RowSource& rowAt)
{
    const size_t width = keys.size() + columns.size() + matches.size();
    for (size_t n = 0; n < rowCount; ++n)
        if (rowAt(n).size() != width)
            throw Error(err::ErrorsInCommand, QStringLiteral("更新する行の値の数が項目の数と合いません。"), kSource);
    // Many rows go in pieces of one statement each: the client library
    // keeps its output buffer at the size of the largest statement it sent
    // for the connection's life, and each piece's arrays are made as it
    // goes. Each piece names the span of its first key where it can (see
    // updateKeyArrayPiece). The pieces run under the one savepoint set before the first
    // (none sets its own), so that a failure in any rolls back every piece,
    // as it rolled back the one statement.
    for (size_t from = 0; from < rowCount; from += kKeyedArrayRowsAStatement) {
        const size_t count = std::min(kKeyedArrayRowsAStatement, rowCount - from);
        if (from > 0)
            s_->savepointDirty = false;
        updateKeyArrayPiece(table, keys, columns, matches, count,
                            [&rowAt, from](size_t n) { return rowAt(from + n); }, rowCount > count);
    }
}

void PgDriver::updateKeyArrayPiece(const QString& table, const std::vector<ColumnDef>& keys,
                                   const std::vector<ColumnDef>& columns, const std::vector<ColumnDef>& matches,
                                   size_t rowCount, const RowSource& rowAt, bool ranged)
{
    const size_t width = keys.size() + columns.size() + matches.size();
    std::vector<const ColumnDef*> defs;
    for (const auto* cols : {&keys, &columns, &matches})
        for (const ColumnDef& c : *cols) defs.push_back(&c);
    std::vector<BinaryElement> element(width);
    for (size_t i = 0; i < width; ++i) element[i] = binaryElementOf(*defs[i], rowCount, i, rowAt);
    std::vector<QByteArray> params(width);
    std::vector<int> formats(width, 0);
    // Whether column i goes as one value; the keys always as arrays.
    std::vector<char> single(width, 0);
    for (size_t i = keys.size(); i < width; ++i)
        if (rowCount > 1 && sameInEveryRow(rowCount, i, rowAt) && scalarParam(element[i], rowAt(0)[i], params[i])) {
            single[i] = 1;
            formats[i] = element[i].oid ? 1 : 0;
        }
    for (size_t i = 0; i < width; ++i) {
        if (single[i])
            continue;
        if (element[i].oid && (params[i] = binaryArray(element[i], rowCount, i, rowAt), !params[i].isNull())) {
            formats[i] = 1;
            continue;
        }
        QByteArray a("{");
        for (size_t n = 0; n < rowCount; ++n) {
            if (n) a += ',';
            const auto t = valueText(rowAt(n)[i]);
            if (!t) {
                a += "NULL";
                continue;
            }
            a += '"';
            for (char ch : *t) {
                if (ch == '"' || ch == '\\') a += '\\';
                a += ch;
            }
            a += '"';
        }
        a += '}';
        params[i] = a;
    }
    QStringList types, names, set, where, differs;
    int at = 0;
    size_t column = 0;
    const auto add = [&](const std::vector<ColumnDef>& cols, char tag) {
        for (size_t k = 0; k < cols.size(); ++k, ++column) {
            // A decimal's values unrounded: the table's column rounds
            // them to its own scale as it rounds a bound value (the
            // catalogue names a decimal of no declared precision as
            // of scale 0).
            const QString type = cols[k].type == SqlType::Decimal ? QStringLiteral("numeric") : baseTypeSql(cols[k]);
            // The value of a row: its element of the unnested arrays,
            // or the one parameter of a column the same in every row.
            QString w;
            if (single[column]) {
                w = QStringLiteral("$%1::%2").arg(++at).arg(type);
            } else {
                const QString name = QStringLiteral("%1%2").arg(QLatin1Char(tag)).arg(k);
                types << QStringLiteral("$%1::%2[]").arg(++at).arg(type);
                names << name;
                w = QStringLiteral("w.") + name;
            }
            // Texts compared without their trailing blanks, as the
            // layer's statements compare them.
            const bool text = isTextType(cols[k].type);
            const QString col = QStringLiteral("a.") + quoteIdent(cols[k].name);
            const QString trimmedCol = text ? QStringLiteral("rtrim(%1)").arg(col) : col;
            const QString trimmedW = text ? QStringLiteral("rtrim(%1)").arg(w) : w;
            if (tag == 'n') {
                set << quoteIdent(cols[k].name) + QStringLiteral(" = ") + w;
                // A row is written only where a value differs from what
                // it holds, compared as stored: texts byte by byte, and
                // numbers whose equal values may be stored apart (0 and
                // -0, 1.0 and 1.00) by their texts.
                const bool byText = cols[k].type == SqlType::Decimal || cols[k].type == SqlType::Float ||
                                    cols[k].type == SqlType::Real || cols[k].type == SqlType::Money ||
                                    cols[k].type == SqlType::SmallMoney;
                differs << (text     ? QStringLiteral("%1 COLLATE \"C\" IS DISTINCT FROM %2").arg(col, w)
                            : byText ? QStringLiteral("%1::text IS DISTINCT FROM (%2)::text").arg(col, w)
                                     : QStringLiteral("%1 IS DISTINCT FROM %2").arg(col, w));
            }
            else if (tag == 'k')
                where << trimmedCol + QStringLiteral(" = ") + trimmedW;
            else
                where << (text ? QStringLiteral("rtrim(%1 COLLATE \"C\")").arg(col) : col) + QStringLiteral(" = ") + trimmedW;
        }
    };
    add(keys, 'k');
    add(columns, 'n');
    add(matches, 'o');
    // One piece of several names the span of its first key where that is
    // a whole number in every row: the server then reads the stretch of the
    // table's index it covers instead of every row for every piece. (No row
    // outside it can match: the key is compared as the number it is.)
    if (ranged && element[0].width > 0 && keys[0].type != SqlType::Bit) {
        std::int64_t lo = INT64_MAX, hi = INT64_MIN;
        bool whole = true;
        for (size_t n = 0; n < rowCount && whole; ++n) {
            const Value& v = rowAt(n)[0];
            whole = v.type() == Value::Type::Int;
            if (whole) {
                lo = std::min(lo, v.asInt());
                hi = std::max(hi, v.asInt());
            }
        }
        if (whole) {
            const QString type = baseTypeSql(keys[0]);
            where << QStringLiteral("a.%1 BETWEEN $%2::%3 AND $%4::%3")
                         .arg(quoteIdent(keys[0].name)).arg(at + 1).arg(type).arg(at + 2);
            at += 2;
            params.push_back(QByteArray::number(static_cast<qlonglong>(lo)));
            params.push_back(QByteArray::number(static_cast<qlonglong>(hi)));
            formats.push_back(0);
            formats.push_back(0);
        }
    }
    const QString sql = QStringLiteral("UPDATE %1 AS a SET %2 FROM unnest(%3) AS w(%4) WHERE %5")
                            .arg(qualified(table), set.join(QStringLiteral(", ")), types.join(QStringLiteral(", ")),
                                 names.join(QStringLiteral(", ")),
                                 where.join(QStringLiteral(" AND ")) +
                                     (differs.isEmpty() ? QString()
                                                        : QStringLiteral(" AND (") + differs.join(QStringLiteral(" OR ")) +
                                                              QLatin1Char(')')));
    // Kept prepared for a few rows only: the server's plan for the
    // text, once generic, is made without the arrays' lengths.
    PQclear(s_->runFormatted(sql, params, formats, true, rowCount <= kKeptArrayRows));
}

void PgDriver::appendCopyEscaped(QByteArray& buf, const char* p, qsizetype n)
{
    const char* const end = p + n;
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\\' && *q != '\t' && *q != '\n' && *q != '\r') ++q;
        buf.append(p, q - p);
        if (q == end) break;
        buf.append(*q == '\\' ? "\\\\" : *q == '\t' ? "\\t" : *q == '\n' ? "\\n" : "\\r", 2);
        p = q + 1;
    }
}

int PgDriver::finiteDigits(double d, char (&out)[kDigits])
{
    if (!(d == d && d <= 1.7976931348623157e308 && d >= -1.7976931348623157e308))
        return -1;
    const auto r = std::to_chars(out, out + kDigits, d, std::chars_format::general, 17);
    return static_cast<int>(r.ptr - out);
}

QByteArray PgDriver::boundCopyText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Text: {
        QByteArray t = v.asText().toUtf8();
        return t.isNull() ? QByteArray("", 0) : t; // (a null string is an empty one, as COPY writes it)
    }
    case Value::Type::Double: {
        char digits[kDigits];
        if (const int n = finiteDigits(v.asDouble(), digits); n >= 0)
            return QByteArray(digits, n);
        break;
    }
    default: break;
    }
    return valueText(v).value_or(QByteArray());
}

void PgDriver::appendCopyField(QByteArray& buf, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Text: {
        // Plain ASCII without an escape goes into the buffer as it is
        // read; the rest through UTF-8.
        const QString& s = v.asText();
        const qsizetype at = buf.size();
        buf.resize(at + s.size());
        char* out = buf.data() + at;
        bool wide = false;
        for (const QChar ch : s) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '\t' || u == '\n' || u == '\r' || ch.isSurrogate()) {
                buf.resize(at);
                const QByteArray t = s.toUtf8();
                appendCopyEscaped(buf, t.constData(), t.size());
                return;
            }
            wide = wide || u >= 0x80;
            if (!wide)
                *out++ = static_cast<char>(u);
        }
        if (wide) {
            // (other characters encoded straight into the buffer: at most
            // three bytes each without a surrogate)
            buf.resize(at + 3 * s.size());
            QStringEncoder encode(QStringConverter::Utf8);
            char* const encodedEnd = encode.appendToBuffer(buf.data() + at, s);
            buf.resize(encodedEnd - buf.constData());
        }
        return;
    }
    case Value::Type::Int: {
        // (the digits QByteArray::number gives, without a buffer of their own)
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(v.asInt()));
        buf.append(digits, r.ptr - digits);
        return;
    }
    case Value::Type::Double: {
        char digits[kDigits];
        if (const int n = finiteDigits(v.asDouble(), digits); n >= 0) {
            buf.append(digits, n);
            return;
        }
        break;
    }
    default: break;
    }
    const auto t = valueText(v);
    if (!t) {
        buf += "\\N";
        return;
    }
    appendCopyEscaped(buf, t->constData(), t->size());
}

void PgDriver::advanceIdentities(const QString& table, const QStringList& columns)
{
    const QString key = s_->schema + QChar(0x1f) + physicalName(table);
    auto kept = s_->identities.constFind(key);
    if (kept == s_->identities.constEnd()) {
        // Prepared, the table found by its quoted name.
        PGresult* r = s_->runCatalogue("tev_cat_identities",
                                       "SELECT a.attname FROM pg_attribute a "
                                       "WHERE a.attrelid = to_regclass(format('%I.%I', $1::text, $2::text)) "
                                       "AND a.attnum > 0 AND a.attidentity <> '' AND NOT a.attisdropped",
                                       {s_->schema, physicalName(table)});
        QStringList ids;
        for (int i = 0; i < PQntuples(r); ++i) ids << declaredName(text(r, i, 0));
        PQclear(r);
        // (a transaction's own schema change may still be rolled back: nothing kept meanwhile)
        if (s_->schemaChangedInTx) {
            advanceIdentities(table, columns, ids);
            return;
        }
        kept = s_->identities.insert(key, ids);
    }
    const QStringList ids = *kept;
    advanceIdentities(table, columns, ids);
}

void PgDriver::advanceIdentities(const QString& table, const QStringList& columns, const QStringList& ids)
{
    for (const QString& id : ids) {
        if (!columns.contains(id)) continue;
        const QString seq = QStringLiteral("pg_get_serial_sequence(%1, %2)")
                                .arg(quoteLiteral(qualified(table)), quoteLiteral(physicalName(id)));
        PQclear(s_->run(QStringLiteral("SELECT setval(%1, GREATEST((SELECT max(%2) FROM %3), "
                                       "(SELECT last_value FROM pg_sequences WHERE schemaname || '.' || sequencename = %1)))")
                            .arg(seq, quoteIdent(id), qualified(table)),
                        {}, true));
    }
}

namespace {

// Whether convertValue makes a column of this type a stored text of the
// server's bytes (every type it does not read as a number, a truth or a
// time).
bool arrivesAsText(Oid oid)
{
    switch (oid) {
    case OidInt2: case OidInt4: case OidInt8: case OidOid: case OidBool: case OidFloat4: case OidFloat8:
    case OidNumeric: case OidDate: case OidTimestamp: case OidTimestampTz: return false;
    default: return true;
    }
}

// A field of COPY's text format as the type's output function wrote it:
// its backslash sequences undone (the server writes \b \f \n \r \t \v,
// \\ and the escaped delimiter; octal and hex forms are read as well).
void appendUnescaped(QByteArray& out, const char* p, qsizetype n)
{
    const char* end = p + n;
    while (p < end) {
        const char* slash = static_cast<const char*>(std::memchr(p, '\\', static_cast<size_t>(end - p)));
        if (!slash) {
            out.append(p, end - p);
            return;
        }
        out.append(p, slash - p);
        p = slash + 1;
        if (p == end)
            return;
        const char c = *p++;
        switch (c) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            int v = 0, digits = 0;
            while (digits < 2 && p < end && std::isxdigit(static_cast<unsigned char>(*p))) {
                const char h = *p++;
                v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                ++digits;
            }
            if (digits == 0)
                out += 'x';
            else
                out += static_cast<char>(v);
            break;
        }
        default:
            if (c >= '0' && c <= '7') {
                int v = c - '0';
                for (int digits = 1; digits < 3 && p < end && *p >= '0' && *p <= '7'; ++digits)
                    v = v * 8 + (*p++ - '0');
                out += static_cast<char>(v & 0xff);
            } else {
                out += c;
            }
        }
    }
}

// The rows of a COPY TO STDOUT taken off the connection by a thread of
// their own while the caller stores those before them: the server sends
// its rows without waiting for each batch the caller writes. Until the
// thread has ended, it alone uses the connection. At most kQueuedBytes of
// rows wait at a time. The thread copies each row into its batch's block
// and frees libpq's buffer itself, so the caller frees nothing a row (and
// never a buffer another thread's allocator holds).
class CopyFeed {
public:
    explicit CopyFeed(PGconn* conn) : conn_(conn) { thread_ = std::thread([this] { run(); }); }
    CopyFeed(const CopyFeed&) = delete;
    CopyFeed& operator=(const CopyFeed&) = delete;
    ~CopyFeed()
    {
        // (the rest of the rows let pass, so the connection takes its next command)
        {
            std::lock_guard<std::mutex> g(m_);
            dropped_ = true;
        }
        room_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    // The next row, valid until the next call, and its length, or
    // PQgetCopyData's end (-1) or failure (-2) once every row came; the
    // thread has then ended.
    int next(const char*& line)
    {
        if (taken_.next == taken_.lines.size()) {
            if (!thread_.joinable())
                return end_;
            std::unique_lock<std::mutex> g(m_);
            rows_.wait(g, [this] { return !queue_.empty() || end_ != 0; });
            if (queue_.empty()) {
                g.unlock();
                thread_.join();
                return end_;
            }
            taken_ = std::move(queue_.front());
            queue_.pop_front();
            queued_ -= taken_.data.size();
            g.unlock();
            room_.notify_one();
        }
        const auto [at, size] = taken_.lines[taken_.next++];
        line = taken_.data.data() + at;
        return size;
    }

private:
    struct Batch {
        std::vector<std::pair<size_t, int>> lines; // (offset into data, length)
        std::vector<char> data;
        size_t next = 0;
    };
    static constexpr size_t kBatchLines = 256;
    static constexpr size_t kQueuedBytes = size_t(8) << 20;
    static constexpr size_t kBatchBytes = size_t(64) << 10;

    void run()
    {
        Batch b;
        b.data.reserve(kBatchBytes);
        for (;;) {
            char* line = nullptr;
            const int n = PQgetCopyData(conn_, &line, 0);
            if (n >= 0) {
                b.lines.emplace_back(b.data.size(), n);
                b.data.insert(b.data.end(), line, line + n);
                PQfreemem(line);
                if (b.lines.size() < kBatchLines)
                    continue;
            }
            std::unique_lock<std::mutex> g(m_);
            room_.wait(g, [this] { return queued_ < kQueuedBytes || dropped_; });
            if (dropped_) {
                g.unlock();
                b.lines.clear();
                b.data.clear();
                if (n < 0)
                    return;
                continue;
            }
            if (!b.lines.empty()) {
                queued_ += b.data.size();
                queue_.push_back(std::move(b));
                b = Batch();
                b.data.reserve(kBatchBytes);
            }
            if (n < 0)
                end_ = n;
            g.unlock();
            rows_.notify_one();
            if (n < 0)
                return;
        }
    }

    PGconn* const conn_;
    std::mutex m_;
    std::condition_variable rows_, room_;
    std::deque<Batch> queue_;
    size_t queued_ = 0;
    int end_ = 0;
    bool dropped_ = false;
    Batch taken_;
    std::thread thread_;
};

// The rows of COPY (…) TO STDOUT read one CopyData message (one row) at a
// time. The columns are those of the statement prepared (and described)
// first, so the values are typed as the statement's would be.
class PgCopyReader final : public Driver::RowCopyReader {
public:
    PgCopyReader(std::shared_ptr<Session> s, const QString& sql) : s_(std::move(s))
    {
        {
            const PgStatement shape(s_, sql, false);
            for (int i = 0; i < shape.columnCount(); ++i) {
                cols_.push_back(shape.column(i));
                oids_.push_back(shape.columnOid(i));
                numeric_.push_back(numericAs(cols_.back().type, cols_.back().precision));
            }
        }
        s_->startCopy("COPY (" + withPhysicalNames(sql).toUtf8() + ") TO STDOUT", PGRES_COPY_OUT);
        open_ = true;
        try {
            feed_ = std::make_unique<CopyFeed>(s_->conn);
        } catch (const std::system_error&) {
            // (no thread to be had: the rows are read as they are stored)
        }
    }
    ~PgCopyReader() override
    {
        release();
        // Dropped before the end (its reader failed): the rest of the rows
        // let pass, so the connection takes its next command.
        const bool fed = feed_ != nullptr;
        feed_.reset(); // (its thread lets them pass)
        if (!open_ || !s_->conn)
            return;
        char* line = nullptr;
        while (!fed && PQgetCopyData(s_->conn, &line, 0) > 0) {
            PQfreemem(line);
            line = nullptr;
        }
        bool failed = false;
        while (PGresult* r = PQgetResult(s_->conn)) {
            failed = failed || PQresultStatus(r) != PGRES_COMMAND_OK;
            PQclear(r);
        }
        if (failed)
            s_->recover();
    }

    const std::vector<ColumnInfo>& columns() const override { return cols_; }

    bool readRow(Driver::CopiedRows& to, std::span<const int> pick) override
    {
        if (!open_)
            return false;
        release();
        const char* fed = nullptr;
        const int n = feed_ ? feed_->next(fed) : PQgetCopyData(s_->conn, &line_, 0);
        if (n < 0) {
            // The end (-1) or a failure (-2): the command's own result says which.
            open_ = false;
            PGresult* r = PQgetResult(s_->conn);
            while (PGresult* extra = PQgetResult(s_->conn))
                PQclear(extra);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                s_->fail(r);
            PQclear(r);
            return false;
        }
        // The row's fields, split at the tabs (a tab inside a value is escaped).
        fields_.clear();
        const char* p = feed_ ? fed : line_;
        const char* end = p + n;
        if (end > p && end[-1] == '\n')
            --end;
        for (;;) {
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
            fields_.emplace_back(p, (tab ? tab : end) - p);
            if (!tab)
                break;
            p = tab + 1;
        }
        if (fields_.size() != cols_.size())
            throw Error(err::ErrorsInCommand, QStringLiteral("COPY の行の列数が結果の列と異なります。"), kSource);
        to.addRow();
        const size_t base = (to.rows - 1) * to.width;
        for (size_t k = 0; k < pick.size(); ++k) {
            const size_t c = static_cast<size_t>(pick[k]);
            const auto [at, size] = fields_.at(c);
            if (size == 2 && at[0] == '\\' && at[1] == 'N') {
                to.values[base + k] = Value::null();
                continue;
            }
            if (arrivesAsText(oids_[c])) {
                const qsizetype offset = to.bytes.size();
                appendUnescaped(to.bytes, at, size);
                to.texts[base + k] = {offset, to.bytes.size() - offset};
                continue;
            }
            scratch_.resize(0);
            appendUnescaped(scratch_, at, size);
            // (constData() ends in a NUL, as the result's values do)
            to.values[base + k] = convertValue(scratch_.constData(), static_cast<int>(scratch_.size()), oids_[c],
                                               cols_[c].type, numeric_[c]);
        }
        return true;
    }

private:
    void release()
    {
        if (line_)
            PQfreemem(line_);
        line_ = nullptr;
    }

    std::shared_ptr<Session> s_;
    std::vector<ColumnInfo> cols_;
    std::vector<Oid> oids_;
    std::vector<NumericAs> numeric_;
    std::vector<std::pair<const char*, qsizetype>> fields_;
    QByteArray scratch_;
    char* line_ = nullptr;
    bool open_ = false;
    std::unique_ptr<CopyFeed> feed_;
};

} // namespace

std::unique_ptr<Driver::RowCopyReader> PgDriver::readForCopy(const QString& sql)
{
    s_->noteCallerSql(sql);
    return std::make_unique<PgCopyReader>(s_, sql);
}

} // namespace platform::db::pg

namespace platform::db {

bool pgCopyIn(Driver& d, const QString& storedTable, const QStringList& columns, size_t rowCount,
              const std::function<void(size_t, Driver::CopiedRows&)>& rowAt)
{
    auto* server = dynamic_cast<pg::PgDriver*>(&d);
    if (!server)
        return false;
    server->bulkInsertCopied(storedTable, columns, rowCount, rowAt);
    return true;
}

} // namespace platform::db
