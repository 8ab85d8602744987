// The SQLite backend: prepared statements and the reading of their rows.
#include "platform/db/sqlite_driver_p.h"

namespace platform::db::sqlite {

// The translated text with each numbered parameter "?N" that comes next in
// order (one above every number before it) written as a plain "?", which
// SQLite numbers the same way. SQLite looks up the name of every parameter
// whose mark is longer than "?" while it compiles the statement, one search
// through all the statement's parameters each, so a statement with a
// thousand numbered marks costs a million steps to prepare; plain marks
// cost nothing. Texts in quotes are left as they are.
QString sqliteSequentialMarks(const QString& sql)
{
    if (!sql.contains(u'?'))
        return sql;
    QString out;
    out.reserve(sql.size());
    long long highest = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quoted text or name: up to its closing quote (doubled quotes inside).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'?' && i + 1 < n && sql[i + 1].isDigit()) {
            qsizetype j = i + 1;
            long long number = 0;
            while (j < n && sql[j].isDigit() && number < 1000000000)
                number = number * 10 + sql[j++].digitValue();
            if (number == highest + 1)
                out += u'?';
            else
                out += QStringView(sql).mid(i, j - i);
            highest = std::max(highest, number);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// A column's value, read from SQLite's value of it: its storage, text and
// number are asked of that one value (each column call looks the column up
// again). `text(p, n)` makes the string of a stored text of n characters.
template <class MakeText>
Value readColumn(sqlite3_value* cell, ColumnKind::K kind, MakeText&& makeText)
{
    const int storage = sqlite3_value_type(cell);
    if (storage == SQLITE_NULL)
        return Value::null();
    auto text = [&] {
        const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(cell));
        return makeText(p, static_cast<qsizetype>(sqlite3_value_bytes16(cell) / 2));
    };
    switch (kind) {
    case ColumnKind::Integer:
        if (storage == SQLITE_INTEGER)
            return Value(static_cast<long long>(sqlite3_value_int64(cell)));
        break;
    case ColumnKind::Boolean:
        if (storage == SQLITE_INTEGER)
            return Value(sqlite3_value_int64(cell) != 0);
        break;
    case ColumnKind::Floating:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Value(sqlite3_value_double(cell));
        break;
    case ColumnKind::Money:
        if (storage == SQLITE_INTEGER)
            return Value(Currency::fromScaled(sqlite3_value_int64(cell) * Currency::Scale));
        if (storage == SQLITE_FLOAT)
            return Value(moneyFromReal(sqlite3_value_double(cell)));
        if (storage == SQLITE_TEXT) {
            Currency c;
            if (Currency::parse(text(), c))
                return Value(c);
        }
        break;
    case ColumnKind::Date:
        if (storage == SQLITE_TEXT) {
            bool ok = false;
            const QString t = text();
            QDateTime d = Value::parseIsoDate(t, &ok);
            return ok ? Value(d) : Value(t);
        }
        break;
    case ColumnKind::Text:
        return Value(text());
    case ColumnKind::Unknown:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_value_int64(cell)));
    case SQLITE_FLOAT:
        return Value(sqlite3_value_double(cell));
    default:
        return Value(text());
    }
}

void SqliteStatement::bind(int index, const Value& v)
{
    if (index < 0 || index >= static_cast<int>(keep_.size()))
        throw Error(err::ErrorsInCommand, QStringLiteral("パラメータ番号 %1 は範囲外です。").arg(index + 1), kSource);
    if (stepped_)
        reset();
    const int rc = bindValue(st_, index, v, &keep_[static_cast<size_t>(index)]);
    if (rc != SQLITE_OK)
        throw sqliteError(db_, rc);
}

Value SqliteStatement::value(int i) const
{
    const auto c = static_cast<size_t>(i);
    return readColumn(sqlite3_column_value(st_, i), kinds_[c], [&](const char16_t* p, qsizetype n) { return recentText(c, p, n); });
}

QString SqliteStatement::text(int i) const
{
    const auto c = static_cast<size_t>(i);
    const ColumnKind::K kind = kinds_[c];
    const int storage = sqlite3_column_type(st_, i);
    if (storage == SQLITE_NULL)
        return QString();
    // A stored text is its own display unless the column's kind reads it as money or a date.
    if (kind == ColumnKind::Money || kind == ColumnKind::Date || storage != SQLITE_TEXT)
        return DriverStatement::text(i);
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st_, i));
    const qsizetype n = sqlite3_column_bytes16(st_, i) / 2;
    if (n == 0)
        return QStringLiteral("");
    return recentText(c, p, n);
}

void SqliteStatement::textViews(int offset, std::span<const int> fields, QStringView* out, QString* keep) const
{
    for (size_t k = 0; k < fields.size(); ++k)
        out[k] = viewAt(offset + fields[k], keep[fields[k]]);
}

std::optional<bool> SqliteStatement::nullAt(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }

bool SqliteStatement::numberAt(int i, bool money, std::int64_t& out) const
{
    // As readColumn reads an integer or a money column's stored integer
    // or real; a text, a blob or a Null goes through value().
    const ColumnKind::K kind = kinds_[static_cast<size_t>(i)];
    if (kind != (money ? ColumnKind::Money : ColumnKind::Integer))
        return false;
    const int storage = sqlite3_column_type(st_, i);
    if (storage == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_column_int64(st_, i);
        if (!money) {
            out = v;
            return true;
        }
        std::int64_t scaled = 0;
        if (__builtin_mul_overflow(v, Currency::Scale, &scaled))
            return false; // out left as it was
        out = scaled;
        return true;
    }
    if (money && storage == SQLITE_FLOAT) {
        out = moneyFromReal(sqlite3_column_double(st_, i)).scaled;
        return true;
    }
    return false;
}

void SqliteStatement::reset()
{
    sqlite3_reset(st_);
    stepped_ = false;
    pending_ = false;
    done_ = true;
}

SqliteStatement::SqliteStatement(SqliteDriver& d, sqlite3* db, sqlite3_stmt* st) : drv_(d), db_(db), st_(st)
{
    readColumns();
    keep_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(st)));
}

void SqliteStatement::readColumns()
{
    sqlite3_stmt* st = st_;
    prepares_ = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int n = sqlite3_column_count(st);
    cols_.assign(static_cast<size_t>(n), ColumnInfo());
    kinds_.assign(static_cast<size_t>(n), ColumnKind::Unknown);
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = cols_[static_cast<size_t>(i)];
        if (const void* name = sqlite3_column_name16(st, i))
            c.name = QString::fromUtf16(static_cast<const char16_t*>(name));
        if (const char* decl = sqlite3_column_decltype(st, i)) {
            if (parseSqlTypeName(QString::fromUtf8(decl), c.type, c.size, c.precision, c.scale))
                kinds_[static_cast<size_t>(i)] = kindOf(c.type);
            if (const char* t = sqlite3_column_table_name(st, i))
                c.table = QString::fromUtf8(t);
        } else {
            c.type = SqlType::Text;
        }
    }
}

void SqliteStatement::execute()
{
    if (stepped_)
        sqlite3_reset(st_);
    drv_.checksBackOn();
    drv_.startCommand();
    stepped_ = true;
    const int rc = sqlite3_step(st_);
    if (sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 0) != prepares_)
        readColumns();
    if (rc == SQLITE_ROW) {
        pending_ = true;
        done_ = false;
        changes_ = 0;
        return;
    }
    if (rc == SQLITE_DONE) {
        pending_ = false;
        done_ = true;
        changes_ = sqlite3_changes64(db_);
        return;
    }
    Error e = sqliteError(db_, rc, drv_.timeoutSeconds());
    sqlite3_reset(st_);
    stepped_ = false;
    done_ = true;
    throw e;
}

bool SqliteStatement::next()
{
    if (pending_) {
        pending_ = false;
        return true;
    }
    if (done_)
        return false;
    drv_.startCommand();
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    done_ = true;
    if (rc == SQLITE_DONE)
        return false;
    Error e = sqliteError(db_, rc, drv_.timeoutSeconds());
    sqlite3_reset(st_);
    throw e;
}

} // namespace platform::db::sqlite
