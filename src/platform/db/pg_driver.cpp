// The PostgreSQL backend over libpq.
//
// The server has one database; every database of the system is a schema of
// it with a short generated name ("d" + number), found through the name table
// public.tev_databases by the width fold of the system's name. The first
// connection to a server creates what every schema shares: the name table,
// the collations tev_ci / tev_cs / tev_exact, the LIKE fold tev_fold() and
// the byte and length helpers.
//
// Statements are prepared with $n placeholders and every value travels as
// text. A plain SELECT is read through a cursor of the server in batches of
// rows (FETCH), the next batch asked for while the one before is read, so a
// row costs the client no result object of its own and rows nobody reads
// are never sent (the cursor is planned for its whole result all the same); outside a transaction the cursor lives in a transaction
// of its own, begun in the same round trip. Other statements that return
// rows stream them in single-row mode. When anything else needs the
// connection while a query is still being read, the rest of its rows are
// read into memory first, so a record set may stay open while other
// statements run.
//
// A failed statement inside a transaction does not abort the transaction (as
// the system has always relied on): each statement in a transaction runs
// after a savepoint, and a failure rolls back to it.
//
// A connection closed while idle goes back to a small pool of the process
// (by its server, server database, login and settings) and is taken again by
// the next connection opened with the same ones, made a fresh session again
// as DISCARD ALL would, except that the catalogue questions it prepared stay
// prepared: starting a server session costs the server a process and its
// caches, and screens open and close their connections often. A
// connection closed inside a transaction or a query, or found broken, is
// closed for good.
//
// Declared types: text columns are `text` with a byte-width CHECK, so the
// declared type ("varchar(20)") is kept in the column's comment, with the
// name of its default constraint; indexes keep their declared name and
// whether they are the primary key in the index comment (a text key is a
// unique index over rtrim() of its text columns, which a PRIMARY KEY
// constraint cannot be).
#include "platform/db/pg_driver.h"
#include "platform/db/keyed_arrays.h"
#include "platform/db/storage_errors.h"

#include "platform/textfold.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QStringDecoder>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform::db {

namespace {

const QString kSource = QStringLiteral("PostgreSQL");
constexpr long long kSetupLockKey = 0x54455651; // "TEVQ": serialises the first-use setup and schema creation
// The note of the shared setup (see ensureSetup), read straight from the
// catalogue (obj_description is a query function of its own: twice the
// cost, asked on every opening).
constexpr const char* kSetupProbe = "SELECT d.description FROM pg_description d "
                                    "WHERE d.objoid = to_regclass('public.tev_databases') "
                                    "AND d.classoid = 'pg_class'::regclass AND d.objsubid = 0";
constexpr const char* kSetupQuestion = "tev_cat_setup"; // kSetupProbe prepared

// Type OIDs of the built-in types (pg_type.h).
enum : Oid {
    OidBool = 16, OidBytea = 17, OidName = 19, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23, OidText = 25,
    OidOid = 26, OidTid = 27, OidFloat4 = 700, OidFloat8 = 701, OidBpchar = 1042, OidVarchar = 1043,
    OidDate = 1082, OidTimestamp = 1114, OidTimestampTz = 1184, OidNumeric = 1700,
};

// ---------------------------------------------------------------- errors

// The SQL state packed as the server packs it internally (6 bits a character).
long packSqlState(const QString& state)
{
    long v = 0;
    for (int i = 0; i < state.size() && i < 5; ++i)
        v |= static_cast<long>((state[i].unicode() - '0') & 0x3F) << (6 * i);
    return v;
}

long numberForState(const QString& state, const QString& constraint)
{
    if (state == QLatin1String("57014") || state == QLatin1String("55P03"))
        return err::Timeout;
    if (state == QLatin1String("22001") || state == QLatin1String("22003"))
        return err::DataOverflow;
    if (state == QLatin1String("23514"))
        return constraint.startsWith(QLatin1String("tev_w")) ? err::DataOverflow : err::IntegrityViolation;
    if (state.startsWith(QLatin1String("23")))
        return err::IntegrityViolation;
    if (state.startsWith(QLatin1String("28")))
        return err::LoginRefused;
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("3D000") || state.startsWith(QLatin1String("57P")))
        return err::CannotOpen;
    return err::ErrorsInCommand;
}

QString trimmedMessage(const char* m) { return QString::fromUtf8(m ? m : "").trimmed(); }

ErrorInfo errorOf(const PGresult* r, PGconn* conn)
{
    ErrorInfo e;
    e.source = kSource;
    if (r) {
        e.sqlState = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        const QString primary = trimmedMessage(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        const QString detail = trimmedMessage(PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL));
        e.description = primary.isEmpty() ? trimmedMessage(PQresultErrorMessage(r)) : primary;
        if (!detail.isEmpty())
            e.description += QLatin1Char(' ') + detail;
        e.number = numberForState(e.sqlState, QString::fromUtf8(PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME)));
        // A value wider than its column (or a byte out of its range) reads
        // as on the other backend; the server's own words name the width.
        if (e.number == err::DataOverflow && e.sqlState == QLatin1String("23514"))
            e.description = QStringLiteral("文字列データまたはバイナリ データが切り捨てられます。(%1)").arg(primary);
    }
    if (e.description.isEmpty())
        e.description = trimmedMessage(PQerrorMessage(conn));
    if (e.sqlState.isEmpty()) {
        // No answer from the server: the connection is gone.
        e.number = err::CannotOpen;
        if (conn && PQstatus(conn) == CONNECTION_BAD)
            e.sqlState = QStringLiteral("08006");
    }
    e.nativeError = packSqlState(e.sqlState);
    // Failures of the server's storage and time-outs read as on SQLite.
    std::optional<StorageFailure> storage;
    if (e.sqlState == QLatin1String("53100"))
        storage = StorageFailure::DiskFull;
    else if (e.sqlState == QLatin1String("25006"))
        storage = StorageFailure::ReadOnly;
    else if (e.sqlState == QLatin1String("58030"))
        storage = StorageFailure::IoError;
    else if (e.sqlState == QLatin1String("55P03"))
        storage = StorageFailure::Busy;
    else if (e.sqlState == QLatin1String("57014"))
        storage = StorageFailure::CommandTimeout;
    if (storage) {
        const QString where = conn ? QString::fromUtf8(PQdb(conn)) : QString();
        return storageError(*storage, e.description + QStringLiteral(" [") + e.sqlState + QLatin1Char(']'), kSource,
                            e.nativeError, where)
            .info();
    }
    return e;
}

[[noreturn]] void throwClosed()
{
    throw Error(err::ObjectClosed, QStringLiteral("接続が閉じられています。"), kSource);
}

// ---------------------------------------------------------------- text of SQL

QString shortHash(const QString& s)
{
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex().left(16));
}

// ---------------------------------------------------------------- long names
//
// The server keeps at most 63 bytes of a name. A longer declared name (a
// table or column of the system may have up to 67 bytes) is stored under a
// short physical form: its first bytes, cut at a character boundary, '_' and
// a hash of the whole name. The declared name is kept in the table's or
// column's comment and reported by the catalogue; statements name the
// declared form, which is rewritten to the physical one before preparing,
// and result columns are named back.

constexpr int kMaxNameBytes = 63;

std::mutex& longNamesMutex()
{
    static std::mutex m;
    return m;
}

// Physical form -> declared name, for every long name met in this process.
QHash<QString, QString>& longNames()
{
    static QHash<QString, QString> m;
    return m;
}

void rememberLongName(const QString& physical, const QString& declared)
{
    std::lock_guard<std::mutex> lock(longNamesMutex());
    longNames().insert(physical, declared);
}

QString physicalName(const QString& declared)
{
    const QByteArray u = declared.toUtf8();
    if (u.size() <= kMaxNameBytes) return declared;
    const QString hash = shortHash(declared);
    const int room = kMaxNameBytes - 1 - static_cast<int>(hash.size());
    QString head;
    int bytes = 0;
    for (qsizetype i = 0; i < declared.size();) {
        const qsizetype len = declared.at(i).isHighSurrogate() && i + 1 < declared.size() ? 2 : 1;
        const int b = static_cast<int>(QStringView(declared).mid(i, len).toUtf8().size());
        if (bytes + b > room) break;
        head += QStringView(declared).mid(i, len);
        bytes += b;
        i += len;
    }
    const QString physical = head + QLatin1Char('_') + hash;
    rememberLongName(physical, declared);
    return physical;
}

// The declared name of a physical name (itself when it is not a long name's short form).
QString declaredName(const QString& physical)
{
    if (physical.size() < 18 || physical.at(physical.size() - 17) != QLatin1Char('_')) return physical;
    std::lock_guard<std::mutex> lock(longNamesMutex());
    return longNames().value(physical, physical);
}

QString quoteIdent(const QString& name)
{
    QString q = physicalName(name);
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Statement text with every double-quoted name longer than the server keeps
// written in its physical form. Literals and comments are left alone.
QString withPhysicalNames(const QString& sql)
{
    QString out;
    qsizetype copied = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = sql.at(i);
        if (ch == QLatin1Char('\'')) {
            for (++i; i < n; ++i)
                if (sql.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\'')) ++i;
                    else break;
                }
        } else if (ch == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n')) ++i;
        } else if (ch == QLatin1Char('"')) {
            const qsizetype start = i;
            QString name;
            for (++i; i < n; ++i) {
                if (sql.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('"')) {
                        name += QLatin1Char('"');
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    name += sql.at(i);
                }
            }
            if (i - start - 1 > kMaxNameBytes / 3 && name.toUtf8().size() > kMaxNameBytes) {
                out += QStringView(sql).mid(copied, start - copied);
                out += quoteIdent(name);
                copied = i + 1;
            }
        }
    }
    if (copied == 0) return sql;
    out += QStringView(sql).mid(copied);
    return out;
}

QString quoteLiteral(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A name the server cannot hold. (A long one is stored in its physical form.)
void checkIdentifier(const QString& name)
{
    if (name.trimmed().isEmpty() || name.contains(QChar(0)))
        throw Error(err::ErrorsInCommand, QStringLiteral("名前 '%1' は使用できません (空か、NUL 文字を含んでいます)。").arg(name),
                    kSource);
}

// A Value as the text the server parses; nullopt for NULL.
std::optional<QByteArray> valueText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null: return std::nullopt;
    case Value::Type::Int: return QByteArray::number(static_cast<qlonglong>(v.asInt()));
    case Value::Type::Double: {
        const double d = v.asDouble();
        if (d != d) return QByteArray("NaN");
        if (d > 1.7976931348623157e308) return QByteArray("Infinity");
        if (d < -1.7976931348623157e308) return QByteArray("-Infinity");
        return QByteArray::number(d, 'g', 17);
    }
    case Value::Type::Currency: return v.asCurrency().toString().toLatin1();
    case Value::Type::Text: return v.asText().toUtf8();
    case Value::Type::Bool: return QByteArray(v.asBool() ? "1" : "0");
    case Value::Type::Date: return Value::isoDateText(v.asDate()).toLatin1();
    }
    return std::nullopt;
}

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

QString literalOf(const Value& v)
{
    const auto t = valueText(v);
    if (!t) return QStringLiteral("NULL");
    if (v.isText() || v.type() == Value::Type::Date) return quoteLiteral(QString::fromUtf8(*t));
    return QString::fromLatin1(*t);
}

// ---------------------------------------------------------------- values out

QDateTime parseTimestamp(const char* s, bool* ok)
{
    // "YYYY-MM-DD[ HH:MM:SS[.ffffff]]" as DateStyle ISO writes it.
    *ok = false;
    const size_t n = std::strlen(s);
    auto num = [&](size_t pos, size_t len, int& out) {
        if (pos + len > n) return false;
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0, ms = 0;
    if (!num(0, 4, y) || n < 10 || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' || !num(8, 2, d))
        return {};
    if (n > 10) {
        if (!num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, se))
            return {};
        if (n > 19 && s[19] == '.') {
            int scale = 100;
            for (size_t i = 20; i < n && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
                ms += (s[i] - '0') * scale;
        }
    }
    QDateTime r(QDate(y, mo, d), QTime(h, mi, se, ms));
    *ok = r.isValid();
    return r;
}

QString unquoteIdent(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        return s.mid(1, s.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return s;
}

// The SqlType of a result column the server describes (used when the column
// is not a plain column of a table this layer created).
void typeFromOid(Oid oid, int mod, ColumnInfo& c)
{
    c.size = c.precision = c.scale = 0;
    switch (oid) {
    case OidBool: c.type = SqlType::Bit; break;
    case OidInt2: c.type = SqlType::SmallInt; break;
    case OidInt4:
    case OidOid: c.type = SqlType::Int; break;
    case OidInt8: c.type = SqlType::BigInt; break;
    case OidFloat4: c.type = SqlType::Real; break;
    case OidFloat8: c.type = SqlType::Float; break;
    case OidNumeric:
        if (mod >= 4) {
            c.precision = ((mod - 4) >> 16) & 0xFFFF;
            c.scale = (mod - 4) & 0xFFFF;
        }
        c.type = (c.precision == 19 && c.scale == 4)   ? SqlType::Money
                 : (c.precision == 10 && c.scale == 4) ? SqlType::SmallMoney
                                                       : SqlType::Decimal;
        break;
    case OidVarchar:
        c.type = SqlType::NVarChar;
        c.size = mod >= 4 ? mod - 4 : 0;
        break;
    case OidBpchar:
        c.type = SqlType::NChar;
        c.size = mod >= 4 ? mod - 4 : 0;
        break;
    case OidDate:
    case OidTimestamp:
    case OidTimestampTz: c.type = SqlType::DateTime; break;
    case OidBytea: c.type = SqlType::VarBinary; break;
    case OidText: c.type = SqlType::Text; break;
    default: c.type = SqlType::VarChar; break;
    }
}

// How a numeric result reads: as currency (money columns), as double
// (decimal and float columns), or as currency when exact in four decimals
// and double otherwise (sums and other computed numbers).
enum class NumericAs { Currency, Double, CurrencyIfExact };

NumericAs numericAs(SqlType declared, int precision)
{
    if (isMoneyType(declared)) return NumericAs::Currency;
    if (declared == SqlType::Decimal && precision == 0) return NumericAs::CurrencyIfExact;
    return NumericAs::Double;
}

// A stored text from the server's UTF-8 bytes. QString::fromUtf8 drops a
// leading byte-order mark; a text that begins with U+FEFF keeps it.
QString storedText(const char* s, int len)
{
    if (len >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
        static_cast<unsigned char>(s[2]) == 0xBF) {
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decode(QByteArrayView(s, len));
    }
    return QString::fromUtf8(s, len);
}

Value convertValue(const char* s, int len, Oid oid, SqlType declared, NumericAs numeric)
{
    switch (oid) {
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid: {
        const long long i = QByteArray::fromRawData(s, len).toLongLong();
        if (declared == SqlType::Bit) return Value(i != 0);
        return Value(i);
    }
    case OidBool: return Value(s[0] == 't');
    case OidFloat4:
    case OidFloat8: {
        bool ok = false;
        const double d = QByteArray::fromRawData(s, len).toDouble(&ok);
        if (ok) return Value(d);
        if (std::strcmp(s, "NaN") == 0) return Value(std::numeric_limits<double>::quiet_NaN());
        return Value(s[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    }
    case OidNumeric: {
        const QString t = QString::fromLatin1(s, len);
        Currency c;
        if (numeric != NumericAs::Double && (Currency::parse(t, c) || numeric == NumericAs::Currency))
            return Value(c);
        return Value(t.toDouble());
    }
    case OidDate:
    case OidTimestamp:
    case OidTimestampTz: {
        bool ok = false;
        QDateTime d = parseTimestamp(s, &ok);
        if (ok) return Value(d);
        return Value(storedText(s, len));
    }
    default: return Value(storedText(s, len));
    }
}

// The comment of a column this layer created: declared type and default constraint name.
// (and the declared name, when it is longer than the server keeps).
struct ColumnNote {
    QString type;
    QString defaultName;
    QString name;
};

ColumnNote parseColumnNote(const QString& comment)
{
    ColumnNote n;
    if (comment.isEmpty()) return n;
    const QJsonObject o = QJsonDocument::fromJson(comment.toUtf8()).object();
    n.type = o.value(QLatin1String("type")).toString();
    n.defaultName = o.value(QLatin1String("default")).toString();
    n.name = o.value(QLatin1String("name")).toString();
    return n;
}

QString columnNoteText(const ColumnDef& c)
{
    // Most columns note their type alone, a name of letters, digits,
    // brackets and commas: its JSON written directly, as toJson writes it.
    const QString type = sqlTypeName(c.type, c.size, c.precision, c.scale);
    if (c.defaultName.isEmpty() && physicalName(c.name) == c.name &&
        std::all_of(type.begin(), type.end(), [](QChar ch) {
            return ch.unicode() < 0x80 && (ch.isLetterOrNumber() || ch == u'(' || ch == u')' || ch == u',' || ch == u' ');
        }))
        return QStringLiteral("{\"type\":\"") + type + QStringLiteral("\"}");
    QJsonObject o;
    o.insert(QLatin1String("type"), type);
    if (!c.defaultName.isEmpty())
        o.insert(QLatin1String("default"), c.defaultName);
    if (physicalName(c.name) != c.name)
        o.insert(QLatin1String("name"), c.name);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The comment of a table with a long name: its declared name.
QString tableNoteText(const QString& name)
{
    QJsonObject o;
    o.insert(QLatin1String("name"), name);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The name a catalogue row stands for: the declared name of a comment, else the stored one.
QString nameFromNote(const QString& stored, const QString& comment)
{
    if (comment.isEmpty() || !comment.startsWith(QLatin1Char('{'))) return stored;
    const QString declared = QJsonDocument::fromJson(comment.toUtf8()).object().value(QLatin1String("name")).toString();
    if (declared.isEmpty() || physicalName(declared) != stored) return stored;
    return declared;
}

QString indexNoteText(const QString& name, bool primary)
{
    QJsonObject o;
    o.insert(QLatin1String("name"), name);
    if (primary) o.insert(QLatin1String("primary"), true);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The type OID and modifier of a column (pg_attribute a, its pg_type ty)
// as a result reports them: a domain's as those of its base type (a width's
// domain is text, the byte range's smallint).
#define TEV_PG_BASE_TYPE_OF_ATTRIBUTE                                                      \
    "CASE WHEN ty.typtype = 'd' THEN ty.typbasetype ELSE a.atttypid END, "          \
    "CASE WHEN ty.typtype = 'd' THEN ty.typtypmod ELSE a.atttypmod END"

// Column info from the catalogue row (type OID, typmod, not null, comment).
ColumnInfo columnFromCatalogue(const QString& name, Oid oid, int mod, bool notNull, const QString& comment)
{
    ColumnInfo c;
    c.name = nameFromNote(name, comment);
    typeFromOid(oid, mod, c);
    const ColumnNote note = parseColumnNote(comment);
    SqlType t;
    int size, precision, scale;
    if (!note.type.isEmpty() && parseSqlTypeName(note.type, t, size, precision, scale)) {
        c.type = t;
        c.size = size;
        c.precision = precision;
        c.scale = scale;
    }
    c.nullable = !notNull;
    return c;
}

// ---------------------------------------------------------------- setup of the server

QString foldExpression(textfold::Collation c)
{
    QString expr = QStringLiteral("s COLLATE \"C\"");
    QString from, to;
    for (const auto& p : textfold::foldPairs(c)) {
        if (p.from.size() == 1 && p.to.size() == 1 && !from.contains(p.from)) {
            from += p.from;
            to += p.to;
        } else {
            // Two-character pairs come first in the list: they are replaced
            // before the single characters are translated.
            expr = QStringLiteral("replace(%1, %2, %3)").arg(expr, quoteLiteral(p.from), quoteLiteral(p.to));
        }
    }
    if (!from.isEmpty())
        expr = QStringLiteral("translate(%1, %2, %3)").arg(expr, quoteLiteral(from), quoteLiteral(to));
    if (c == textfold::Collation::Default)
        expr = QStringLiteral("translate(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')").arg(expr);
    return expr;
}

const QString& setupScript()
{
    static const QString script = [] {
        QString s;
        s += QStringLiteral(
            "CREATE TABLE IF NOT EXISTS public.tev_databases (name text PRIMARY KEY, display_name text NOT NULL, "
            "schema_name text NOT NULL UNIQUE);\n"
            // Moved on by every schema change a session of this system makes
            // in the database, in the change's own transaction: other
            // sessions keep what they read of the catalogue while it stays.
            "ALTER TABLE public.tev_databases ADD COLUMN IF NOT EXISTS schema_version bigint NOT NULL DEFAULT 0;\n"
            "CREATE SEQUENCE IF NOT EXISTS public.tev_schema_seq;\n"
            // The collations of textfold (und-u-ks-level2, und-u-ks-level2-kc-true,
            // und-u-ks-level3) by the ICU locale IDs those tags stand for: the
            // same collators, but a server session opens one without first
            // loading ICU's tables of tag keys and types, which costs each new
            // session several milliseconds at its first text comparison.
            "CREATE COLLATION IF NOT EXISTS public.tev_ci (provider = icu, locale = 'und@colstrength=secondary', deterministic = false);\n"
            "CREATE COLLATION IF NOT EXISTS public.tev_cs (provider = icu, locale = 'und@colcaselevel=yes;colstrength=secondary', deterministic = false);\n"
            "CREATE COLLATION IF NOT EXISTS public.tev_exact (provider = icu, locale = 'und@colstrength=tertiary', deterministic = false);\n");
        // LIKE works on the fold of value and pattern: 0 default, 1 case-only, 2 exact.
        s += QStringLiteral("CREATE OR REPLACE FUNCTION public.tev_fold(s text, c integer) RETURNS text "
                            "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $tevfold$ SELECT CASE c WHEN 0 THEN %1 "
                            "WHEN 1 THEN %2 ELSE s COLLATE \"C\" END $tevfold$;\n")
                 .arg(foldExpression(textfold::Collation::Default), foldExpression(textfold::Collation::CaseSensitive));
        // Shift-JIS bytes: one for ASCII and half-width katakana, two for
        // everything else (a character outside the BMP is two '?'). Not
        // STRICT: its body gives Null for Null by itself, and a function that
        // is not strict is inlined into the query that calls it.
        s += QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.tev_sjislen(s text) RETURNS integer LANGUAGE sql IMMUTABLE "
            "PARALLEL SAFE AS $tevf$ SELECT CASE WHEN octet_length(s) = length(s) THEN octet_length(s) "
            "ELSE length(s COLLATE \"C\") + length(regexp_replace(s COLLATE \"C\", "
            "'[\\u0001-\\u007f\\uff61-\\uff9f]+', '', 'g')) END $tevf$;\n");
        // The same count for the width checks of the text columns (the
        // domains of PgDriver::domainOf, and the table checks of older
        // databases), called rather than inlined: the server prepares a
        // table's own checks afresh for each statement that writes to it,
        // and an inlined SQL function has its body parsed again each time,
        // for every text column (on a table of a hundred text columns some
        // milliseconds a written row). A PL/pgSQL function is never inlined,
        // and the session keeps the plan of its body.
        s += QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.tev_sjiswidth(s text) RETURNS integer LANGUAGE plpgsql IMMUTABLE "
            "STRICT PARALLEL SAFE AS $tevf$ BEGIN RETURN public.tev_sjislen(s); END $tevf$;\n");
        s += QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.tev_len(s text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT "
            "PARALLEL SAFE AS $tevf$ SELECT length(rtrim(s COLLATE \"C\", ' ')) $tevf$;\n"
            "CREATE OR REPLACE FUNCTION public.tev_right(s text, n integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
            "PARALLEL SAFE AS $tevf$ SELECT CASE WHEN n < 0 THEN NULL ELSE right(s COLLATE \"C\", n) END $tevf$;\n");
        // The portable SJISCUT: the text as it is when its bytes, counted as
        // tev_sjislen counts them, fit in n; otherwise cut before the first
        // character that would pass n bytes.
        s += QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.tev_sjisfit(s text, n integer) RETURNS text LANGUAGE plpgsql IMMUTABLE "
            "STRICT PARALLEL SAFE AS $tevf$ DECLARE b integer := 0; c integer; BEGIN "
            "IF octet_length(s) <= n OR public.tev_sjislen(s) <= n THEN RETURN s; END IF; "
            "IF n < 1 THEN RAISE EXCEPTION 'SJISCUT: 長さが正しくありません。' USING ERRCODE = '22023'; END IF; "
            "FOR i IN 1..length(s) LOOP c := ascii(substr(s, i, 1)); "
            "b := b + CASE WHEN c < 128 OR c BETWEEN 65377 AND 65439 THEN 1 ELSE 2 END; "
            "IF b > n THEN RETURN substr(s, 1, i - 1); END IF; END LOOP; RETURN s; END $tevf$;\n");
        return s;
    }();
    return script;
}

QString setupStamp()
{
    static const QString stamp = QStringLiteral("tev setup ") +
        QString::fromLatin1(QCryptographicHash::hash(setupScript().toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
    return stamp;
}

// ---------------------------------------------------------------- connection

class PgStatement;

struct TableMeta {
    QString name;
    std::map<int, ColumnInfo> declared; // attnum -> declared type and size
};

// Values as libpq takes them: UTF-8 texts, a null pointer for a null string.
class TextValues {
public:
    explicit TextValues(const QStringList& params)
    {
        bytes_.reserve(static_cast<size_t>(params.size()));
        for (const QString& p : params) {
            bytes_.push_back(p.toUtf8());
            ptrs_.push_back(p.isNull() ? nullptr : bytes_.back().constData());
        }
    }
    int count() const { return static_cast<int>(ptrs_.size()); }
    const char* const* values() const { return ptrs_.data(); }

private:
    std::vector<QByteArray> bytes_;
    std::vector<const char*> ptrs_;
};

class SessionPool;

// The connection shared by the driver and its statements.
struct Session {
    PGconn* conn = nullptr;
    QByteArray poolKey;  // the settings it was opened with (empty: not pooled)
    // Where the connection goes when closed; held, so that a session closed
    // late at exit (a connection kept in a static) still finds it (null: the
    // connection is closed outright).
    std::shared_ptr<SessionPool> pool;
    QString database;   // the system's name
    QString schema;     // the schema of that database
    QString host;
    int commandTimeout = 30;

    bool inTx = false;
    bool savepoint = false;      // a savepoint is set in the transaction
    int savepointDepth = 0;      // savepoints nested under the base one (see guardStep)
    bool savepointDirty = false; // something was written since it was set
    bool timeoutSetInTx = false; // a rollback takes a SET back: set it again afterwards
    bool schemaChangedInTx = false; // the commit moves the schema version on
    // What the transaction's own schema changes touched (while
    // schemaChangedInTx): the tables created or dropped, by folded name,
    // each with its name and whether it exists after the last of them; and
    // whether any other change was made (then every table counts as
    // touched).
    QHash<QString, std::pair<QString, bool>> tablesChangedInTx;
    bool otherChangeInTx = false;
    // The schema version read for the catalogue question under way (see
    // Driver::holdSchemaVersion); dropped by the session's own schema
    // changes, commits and rollbacks.
    int versionHolds = 0;
    bool versionHeld = false;
    std::optional<long long> heldVersion;
    PgStatement* streaming = nullptr;
    // Cursors closed (or their transactions committed) whose answers are
    // still to come: read before the connection's next command, so a
    // reader of a few rows does not wait a round trip for its close.
    int pendingCloses = 0;
    int nextName = 0;
    QStringList unusedStatements;
    QSet<QByteArray> catalogueStatements; // prepared by runCatalogue
    // The statements of its own (PgStatement's) prepared and not yet
    // deallocated, which a pooled connection deallocates when taken again;
    // and whether the caller's own SQL may have prepared or deallocated
    // statements itself (PREPARE, DEALLOCATE, DISCARD): then every prepared
    // statement but the catalogue questions is looked up and deallocated.
    QSet<QByteArray> ownPrepared;
    bool foreignPrepared = false;
    void noteCallerSql(const QString& sql)
    {
        if (!foreignPrepared)
            foreignPrepared = sql.contains(QLatin1String("PREPARE"), Qt::CaseInsensitive) ||
                              sql.contains(QLatin1String("DEALLOCATE"), Qt::CaseInsensitive) ||
                              sql.contains(QLatin1String("DISCARD"), Qt::CaseInsensitive);
    }
    std::unordered_map<Oid, TableMeta> tables;
    QByteArray copyBuffer; // the rows of a COPY being sent (PgDriver::copyRows)
    // The counter (identity) columns of the tables bulk inserts wrote, by
    // schema and stored table name: asked once, not at every bulk insert.
    // Dropped with `tables` at this session's schema changes and whenever
    // the schema version read differs from the one they were asked under,
    // as the connection keeps its own column lists.
    QHash<QString, QStringList> identities;
    std::optional<long long> identitiesVersion;
    // The column domains of public known to be there (see
    // PgDriver::ensureDomains): read from the catalogue at the session's
    // first table change, and those it made since. The program never drops
    // one.
    QSet<QString> domains;
    bool domainsRead = false;

    // An opening that found its database and gave its connection back to
    // the pool until the first command (see makePgDriver): the settings to
    // take one again with, or to connect with. A program opens every master
    // of a project at once, and many of them are never asked anything; each
    // server session costs the server a process and its catalogue caches.
    std::optional<ConnectionSettings> deferred;

    ~Session() { close(); }
    void close();
    PGconn* c()
    {
        if (!conn) {
            if (!deferred) throwClosed();
            connectDeferred();
        }
        return conn;
    }
    void connectDeferred();

    void drain(); // the streaming statement reads the rest of its rows
    // The answers of the closes sent; a failed one leaves no transaction
    // half done (its own rolled back, the caller's back to its savepoint).
    void settle()
    {
        for (; pendingCloses > 0 && conn; --pendingCloses) {
            bool failed = false;
            while (PGresult* r = PQgetResult(conn)) {
                failed = failed || PQresultStatus(r) != PGRES_COMMAND_OK;
                PQclear(r);
            }
            if (failed && inTx)
                recover();
            else if (failed && PQtransactionStatus(conn) != PQTRANS_IDLE)
                PQclear(PQexec(conn, "ROLLBACK"));
        }
        pendingCloses = 0;
    }

    // Before a statement: in a transaction, a savepoint after everything
    // written so far.
    void guard()
    {
        if (const char* step = guardStep())
            simple(step);
    }
    // What guard() sends, or null when nothing is to be sent; the savepoint
    // counts as set from here on. A text of several statements sends it
    // first in the same round trip (runDdl).
    // The transaction's first savepoint is the base (tev_sp0); after a
    // write the next one is set inside the one before (tev_sp, the name
    // reused: the newest is the one a rollback goes to), one command where
    // a release and a new savepoint would be two. At kNestedSavepoints deep
    // the base is released, which releases all set inside it, and set
    // again: the server never holds more than kNestedSavepoints + 1.
    static constexpr int kNestedSavepoints = 15;
    const char* guardStep()
    {
        if (!inTx) return nullptr;
        const char* step = nullptr;
        if (!savepoint || (savepointDirty && savepointDepth >= kNestedSavepoints)) {
            step = savepoint ? "RELEASE SAVEPOINT tev_sp0; SAVEPOINT tev_sp0" : "SAVEPOINT tev_sp0";
            savepointDepth = 0;
        } else if (savepointDirty) {
            step = "SAVEPOINT tev_sp";
            ++savepointDepth;
        }
        savepoint = true;
        savepointDirty = false;
        return step;
    }
    void wrote() { savepointDirty = true; }
    // After a failure: back to the savepoint so the transaction goes on.
    void recover()
    {
        if (!inTx || !conn) return;
        if (savepoint) {
            PGresult* r = PQexec(conn, savepointDepth > 0 ? "ROLLBACK TO SAVEPOINT tev_sp" : "ROLLBACK TO SAVEPOINT tev_sp0");
            PQclear(r);
            savepointDirty = false;
            restoreTimeout();
        }
    }
    QByteArray timeoutSql() const
    {
        return QByteArray("SET statement_timeout = ") + QByteArray::number(commandTimeout > 0 ? commandTimeout * 1000 : 0);
    }
    void applyTimeout() { simple(timeoutSql().constData()); }
    void restoreTimeout()
    {
        if (timeoutSetInTx && conn) PQclear(PQexec(conn, timeoutSql().constData()));
    }

    [[noreturn]] void fail(PGresult* r)
    {
        ErrorInfo e = errorOf(r, conn);
        PQclear(r);
        recover();
        throw Error(e);
    }

    // A statement without values; multi-statement text allowed. Throws.
    void simple(const char* sql)
    {
        drain();
        PGresult* r = PQexec(c(), sql);
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            ErrorInfo e = errorOf(r, conn);
            PQclear(r);
            throw Error(e);
        }
        PQclear(r);
    }
    void simple(const QString& sql) { simple(sql.toUtf8().constData()); }

    // One statement with text values; returns the result (caller clears).
    // `writes` marks the transaction's savepoint as passed.
    PGresult* run(const QString& sql, const QStringList& params = {}, bool writes = false)
    {
        drain();
        const QByteArray text = sql.toUtf8();
        const TextValues v(params);
        int failedAt = -1;
        PGresult* r = guarded(1, failedAt, [&](PGconn* pc, int) {
            return PQsendQueryParams(pc, text.constData(), v.count(), nullptr, v.values(), nullptr, nullptr, 0);
        });
        if (failedAt >= 0)
            fail(r);
        if (writes) wrote();
        return r;
    }
    // As run(), each value with its format (0 text, 1 binary; the length
    // of a binary one is its bytes'); a null QByteArray sends NULL.
    // `keep`: a statement the driver builds itself and runs again and again
    // with the same text (the keyed array update of a save), prepared in
    // the session under a name of its own the first time, in the same round
    // trip, and run by that name after, so that the server neither parses
    // nor plans its text again. The newest kKeptStatements texts are kept;
    // one that drops out is deallocated with the next statement prepared.
    // Where the caller's own SQL may have deallocated statements, the text
    // goes unnamed.
    static constexpr int kKeptStatements = 16;
    QHash<QByteArray, QByteArray> keptStatements; // text, name
    QList<QByteArray> keptOrder;                  // texts, the oldest first
    PGresult* runFormatted(const QString& sql, const std::vector<QByteArray>& params, const std::vector<int>& formats,
                           bool writes = false, bool keep = false)
    {
        drain();
        c(); // a deferred opening connects first
        const QByteArray text = sql.toUtf8();
        std::vector<const char*> values;
        std::vector<int> lengths;
        values.reserve(params.size());
        lengths.reserve(params.size());
        for (const QByteArray& p : params) {
            values.push_back(p.isNull() ? nullptr : p.constData());
            lengths.push_back(static_cast<int>(p.size()));
        }
        keep = keep && !foreignPrepared;
        const auto kept = keep ? keptStatements.constFind(text) : keptStatements.cend();
        const bool prepare = keep && kept == keptStatements.cend();
        if (prepare)
            dropUnusedStatements();
        const QByteArray name = !keep ? QByteArray() : prepare ? QByteArray("tev_") + QByteArray::number(++nextName) : *kept;
        int failedAt = -1;
        PGresult* r = guarded(prepare ? 2 : 1, failedAt, [&](PGconn* pc, int i) {
            if (!keep)
                return PQsendQueryParams(pc, text.constData(), static_cast<int>(values.size()), nullptr, values.data(),
                                         lengths.data(), formats.data(), 0);
            if (prepare && i == 0)
                return PQsendPrepare(pc, name.constData(), text.constData(), 0, nullptr);
            return PQsendQueryPrepared(pc, name.constData(), static_cast<int>(values.size()), values.data(),
                                       lengths.data(), formats.data(), 0);
        });
        if (prepare && failedAt != 0) {
            ownPrepared.insert(name);
            keptStatements.insert(text, name);
            keptOrder << text;
            if (keptOrder.size() > kKeptStatements)
                unusedStatements << QString::fromLatin1(keptStatements.take(keptOrder.takeFirst()));
        }
        if (failedAt >= 0)
            fail(r);
        if (writes) wrote();
        return r;
    }
    // A catalogue question asked often, prepared once in the session under
    // `name`; otherwise as run().
    PGresult* runCatalogue(const char* name, const char* sql, const QStringList& params)
    {
        drain();
        c(); // a deferred opening connects first: its connection brings the questions it has prepared
        const TextValues v(params);
        const bool prepare = !catalogueStatements.contains(name);
        int failedAt = -1;
        PGresult* r = guarded(prepare ? 2 : 1, failedAt, [&](PGconn* pc, int i) {
            if (prepare && i == 0)
                return PQsendPrepare(pc, name, sql, 0, nullptr);
            return PQsendQueryPrepared(pc, name, v.count(), v.values(), nullptr, nullptr, 0);
        });
        if (prepare && failedAt != 0)
            catalogueStatements.insert(name);
        if (failedAt >= 0)
            fail(r);
        return r;
    }
    // Prepares `sql` as statement `name` and returns its description (the
    // caller clears it), else the first failed step's result; `prepared`
    // tells whether the statement was made (and is to be deallocated). In a
    // transaction the savepoint step goes first, in the same round trip.
    PGresult* prepareAndDescribe(const QByteArray& name, const QByteArray& sql, bool& prepared)
    {
        int failedAt = -1;
        PGresult* r = guarded(2, failedAt, [&](PGconn* pc, int i) {
            return i == 0 ? PQsendPrepare(pc, name.constData(), sql.constData(), 0, nullptr)
                          : PQsendDescribePrepared(pc, name.constData());
        });
        prepared = failedAt != 0;
        return r;
    }

    // Sends `count` commands (`send(conn, i)` sends the i-th), in a
    // transaction after guard()'s savepoint step, and returns the last
    // one's result (the caller clears it), or the first failed command's
    // result with `failedAt` its place (-1: none failed; a command after a
    // failed one is not run). The step and the commands go to the server
    // together and are answered in one round trip where each would
    // otherwise wait for its own (libpq's pipeline mode; where it cannot be
    // entered, one after the other). A failed savepoint step throws as
    // simple() does: the transaction is not taken back to the savepoint,
    // which was set before the statement before, whose writes stay.
    template <class Send>
    PGresult* guarded(int count, int& failedAt, Send&& send)
    {
        PGconn* pc = c();
        failedAt = -1;
        const char* step = guardStep();
        if ((!step && count == 1) || !PQenterPipelineMode(pc)) {
            if (step) simple(step);
            PGresult* r = nullptr;
            for (int i = 0; i < count; ++i) {
                if (r) PQclear(r);
                r = send(pc, i) ? PQgetResult(pc) : nullptr;
                while (PGresult* more = r ? PQgetResult(pc) : nullptr) PQclear(more);
                if (!r || !succeeded(r)) {
                    failedAt = i;
                    return r ? r : PQmakeEmptyPGresult(pc, PGRES_FATAL_ERROR);
                }
            }
            return r;
        }
        const int stepCount = step ? static_cast<int>(QByteArray(step).count(';')) + 1 : 0;
        int sent = sendStep(step);
        bool ok = sent >= 0;
        sent = std::max(sent, 0);
        for (int i = 0; ok && i < count; ++i) {
            ok = send(pc, i);
            sent += ok ? 1 : 0;
        }
        ok = PQpipelineSync(pc) && ok;
        // Each command's result (followed by a null), then the sync's.
        PGresult* failed = nullptr;
        PGresult* last = nullptr;
        int at = -1;
        for (int i = 0; i < sent; ++i) {
            PGresult* x = PQgetResult(pc);
            if (!x) break;
            while (PGresult* more = PQgetResult(pc)) PQclear(more);
            if (!failed && !succeeded(x)) {
                failed = x;
                at = i;
            } else if (!failed && i == stepCount + count - 1) {
                last = x;
            } else {
                PQclear(x);
            }
        }
        leavePipeline();
        if (!failed && !last) {
            // A command could not be sent or was not answered: the
            // connection's own message.
            failed = PQmakeEmptyPGresult(pc, PGRES_FATAL_ERROR);
            at = std::max(sent, stepCount);
        }
        if (!failed)
            return last;
        if (at < stepCount) {
            ErrorInfo e = errorOf(failed, pc);
            PQclear(failed);
            throw Error(e);
        }
        failedAt = std::min(at - stepCount, count - 1);
        return failed;
    }
    // Out of pipeline mode: the answers up to the sync point let pass
    // (`synced`: read already), then the mode left.
    void leavePipeline(bool synced = false)
    {
        if (!conn) return;
        for (int i = 0; i < 16 && !synced; ++i) {
            PGresult* x = PQgetResult(conn);
            synced = x && PQresultStatus(x) == PGRES_PIPELINE_SYNC;
            if (x) PQclear(x);
            else if (PQstatus(conn) == CONNECTION_BAD || PQpipelineStatus(conn) == PQ_PIPELINE_OFF) break;
        }
        for (int i = 0; i < 8 && PQpipelineStatus(conn) != PQ_PIPELINE_OFF && !PQexitPipelineMode(conn); ++i)
            PQclear(PQgetResult(conn));
    }
    // Sends the statements of a savepoint step (a pipeline takes one
    // statement a command); how many were sent, -1 when one could not be.
    int sendStep(const char* step)
    {
        int sent = 0;
        for (const QByteArray& st : step ? QByteArray(step).split(';') : QList<QByteArray>()) {
            if (!PQsendQueryParams(conn, st.trimmed().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
                return -1;
            ++sent;
        }
        return sent;
    }
    static bool succeeded(const PGresult* r)
    {
        const auto st = PQresultStatus(r);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    }

    // The statement that moves the schema version of this session's database
    // on (empty for the server database, which has none).
    QString schemaVersionStep() const
    {
        if (schema.isEmpty() || schema == QLatin1String("public")) return QString();
        return QStringLiteral("UPDATE public.tev_databases SET schema_version = schema_version + 1 WHERE schema_name = %1")
            .arg(quoteLiteral(schema));
    }
    // The change creates (`exists`) or drops the one table `table`; without
    // a name it may touch any.
    void runDdl(const QString& sql, const QString& table = QString(), bool exists = false)
    {
        runDdl(sql, table.isNull() ? QStringList() : QStringList{table}, exists);
    }
    // The same for a change of the tables `changed` (none: a change of
    // something else).
    void runDdl(const QString& sql, const QStringList& changed, bool exists)
    {
        // Several statements as one: a multi-statement text is one implicit
        // transaction outside BEGIN, and one savepoint step inside it.
        // The schema version moves on in the same transaction as the change:
        // last in the implicit one (its row is locked only to its end), at
        // the commit inside BEGIN. Inside BEGIN the savepoint before the
        // change goes first in the same text: a failing change leaves the
        // transaction aborted after the savepoint was set, and recover()
        // goes back to it, as when it was sent on its own; a schema built
        // table by table waits one round trip per table, not two.
        drain();
        QString text;
        if (const char* step = guardStep())
            text = QLatin1String(step) + QStringLiteral(";\n");
        versionHeld = false;
        text += sql;
        if (inTx) {
            if (!std::exchange(schemaChangedInTx, true)) {
                tablesChangedInTx.clear();
                otherChangeInTx = false;
            }
            if (changed.isEmpty())
                otherChangeInTx = true;
        } else if (const QString step = schemaVersionStep(); !step.isEmpty())
            text += QStringLiteral(";\n") + step;
        PGresult* r = PQexec(c(), text.toUtf8().constData());
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            fail(r);
        PQclear(r);
        if (inTx) // (a change that failed was taken back)
            for (const QString& table : changed)
                tablesChangedInTx.insert(textfold::identifierFold(table), {table, exists});
        wrote();
        tables.clear();
        identities.clear();
    }

    const TableMeta& tableMeta(Oid table);
    void dropUnusedStatements()
    {
        if (unusedStatements.isEmpty() || !conn) return;
        QString sql;
        for (const QString& n : unusedStatements)
            sql += QStringLiteral("DEALLOCATE %1;").arg(n);
        drain();
        PGresult* r = PQexec(conn, sql.toUtf8().constData());
        if (PQresultStatus(r) == PGRES_COMMAND_OK)
            for (const QString& n : std::as_const(unusedStatements)) ownPrepared.remove(n.toLatin1());
        else
            foreignPrepared = true; // which of them are left is not known
        PQclear(r);
        unusedStatements.clear();
    }
    // What a pooled connection runs when taken again to deallocate what
    // this session left prepared (empty: nothing).
    QByteArray leftPreparedCleanup() const;
};

// First query result value as text (row 0, column 0); null QString for NULL or no row.
QString firstValue(PGresult* r)
{
    QString v;
    if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

QString text(PGresult* r, int row, int col)
{
    return PQgetisnull(r, row, col) ? QString() : QString::fromUtf8(PQgetvalue(r, row, col));
}

const TableMeta& Session::tableMeta(Oid table)
{
    auto it = tables.find(table);
    if (it != tables.end()) return it->second;
    TableMeta m;
    // The comments joined in (the description functions ask a query of
    // their own for every row).
    PGresult* r = runCatalogue("tev_cat_meta",
                               "SELECT c.relname, a.attnum, ad.description, a.attname, " TEV_PG_BASE_TYPE_OF_ATTRIBUTE ", "
                               "a.attnotnull, cd.description FROM pg_class c "
                               "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                               "JOIN pg_type ty ON ty.oid = a.atttypid "
                               "LEFT JOIN pg_description ad ON ad.objoid = c.oid AND ad.classoid = 'pg_class'::regclass "
                               "AND ad.objsubid = a.attnum "
                               "LEFT JOIN pg_description cd ON cd.objoid = c.oid AND cd.classoid = 'pg_class'::regclass "
                               "AND cd.objsubid = 0 "
                               "WHERE c.oid = $1",
                               {QString::number(table)});
    for (int i = 0; i < PQntuples(r); ++i) {
        m.name = nameFromNote(text(r, i, 0), text(r, i, 7));
        ColumnInfo c = columnFromCatalogue(text(r, i, 3), text(r, i, 4).toUInt(), text(r, i, 5).toInt(),
                                           text(r, i, 6) == QLatin1String("t"), text(r, i, 2));
        c.table = m.name;
        m.declared[text(r, i, 1).toInt()] = c;
    }
    PQclear(r);
    return tables.emplace(table, std::move(m)).first->second;
}

// ---------------------------------------------------------------- statements

// Whether a statement is read through a cursor: a plain SELECT.
bool readsThroughCursor(const QString& sql)
{
    const QString head = sql.trimmed().left(7).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("("));
}

// Whether a statement compares with a list of many bound values
// ("IN ($2, $3, …)"). Such a statement is sent with its values each time
// and planned for them: the plan a prepared statement settles on for
// unknown values (from its sixth run on) builds the list again for every
// row it tests and compares the row with each value in turn, where a plan
// for the values looks them up.
bool holdsValueList(const QByteArray& sql)
{
    constexpr int kMany = 16;
    for (qsizetype at = sql.indexOf("IN ($"); at >= 0; at = sql.indexOf("IN ($", at + 1)) {
        int n = 0;
        qsizetype i = at + 4;
        while (i < sql.size() && sql.at(i) == '$') {
            ++i;
            while (i < sql.size() && sql.at(i) >= '0' && sql.at(i) <= '9')
                ++i;
            ++n;
            if (i + 1 < sql.size() && sql.at(i) == ',' && sql.at(i + 1) == ' ')
                i += 2;
            else
                break;
        }
        if (n >= kMany)
            return true;
    }
    return false;
}

class PgStatement final : public DriverStatement {
public:
    PgStatement(std::shared_ptr<Session> s, const QString& sql, bool writes) : s_(std::move(s)), writes_(writes)
    {
        s_->dropUnusedStatements();
        name_ = QByteArray("tev_") + QByteArray::number(++s_->nextName);
        s_->drain();
        bool prepared = false;
        PGresult* r = s_->prepareAndDescribe(name_, withPhysicalNames(sql).toUtf8(), prepared);
        if (prepared) s_->ownPrepared.insert(name_);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            if (prepared) s_->unusedStatements << QString::fromLatin1(name_);
            s_->fail(r);
        }
        params_.resize(static_cast<size_t>(PQnparams(r)));
        const int n = PQnfields(r);
        returnsRows_ = n > 0;
        cursorOk_ = returnsRows_ && !writes_ && readsThroughCursor(sql);
        const QByteArray physical = withPhysicalNames(sql).toUtf8();
        oneShot_ = holdsValueList(physical);
        if (cursorOk_ || oneShot_)
            physicalSql_ = physical;
        for (int i = 0; i < n; ++i) {
            ColumnInfo c;
            c.name = declaredName(QString::fromUtf8(PQfname(r, i)));
            const Oid oid = PQftype(r, i);
            typeFromOid(oid, PQfmod(r, i), c);
            oids_.push_back(oid);
            const Oid table = PQftable(r, i);
            const int attnum = PQftablecol(r, i);
            if (table != InvalidOid && attnum > 0)
                pending_.push_back({i, table, attnum});
            cols_.push_back(c);
        }
        PQclear(r);
        // Declared types of plain table columns (a second step: the
        // connection is free again only now).
        for (const auto& p : pending_) {
            const TableMeta& m = s_->tableMeta(p.table);
            auto it = m.declared.find(p.attnum);
            if (it != m.declared.end()) {
                const QString label = cols_[p.column].name; // the column's name in this result (alias)
                cols_[p.column] = it->second;
                // A long name is known only now, from the table's comments.
                cols_[p.column].name = declaredName(label);
            }
        }
        // Sizes and nullability of table columns come from the catalogue on request; the
        // declared type is what conversions need.
        pending_.clear();
    }

    ~PgStatement() override
    {
        finish(false);
        if (s_->conn) s_->unusedStatements << QString::fromLatin1(name_);
        if (s_->conn && declarePrepared_) s_->unusedStatements << QString::fromLatin1(declareName());
        for (PGresult* r : rows_) PQclear(r);
        rows_.clear();
    }

    int parameterCount() const override { return static_cast<int>(params_.size()); }
    void bind(int index, const Value& v) override
    {
        if (index < 0 || index >= parameterCount())
            throw Error(err::ErrorsInCommand, QStringLiteral("パラメーター番号 %1 は範囲外です。").arg(index + 1), kSource);
        params_[static_cast<size_t>(index)] = valueText(v);
    }
    void clearBindings() override
    {
        for (auto& p : params_) p.reset();
    }

    void execute() override
    {
        reset();
        s_->drain();
        std::vector<const char*> ptrs;
        for (const auto& p : params_)
            ptrs.push_back(p ? p->constData() : nullptr);
        if (!returnsRows_) {
            // The savepoint step and the statement in one round trip.
            int failedAt = -1;
            PGresult* r = s_->guarded(1, failedAt, [&](PGconn* pc, int) {
                return oneShot_ ? PQsendQueryParams(pc, physicalSql_.constData(), static_cast<int>(ptrs.size()), nullptr,
                                                    ptrs.data(), nullptr, nullptr, 0)
                                : PQsendQueryPrepared(pc, name_.constData(), static_cast<int>(ptrs.size()), ptrs.data(),
                                                      nullptr, nullptr, 0);
            });
            if (failedAt >= 0)
                s_->fail(r);
            affected_ = QByteArray(PQcmdTuples(r)).toLongLong();
            PQclear(r);
            if (writes_) s_->wrote();
            return;
        }
        if (cursorOk_) {
            openCursor(ptrs);
            return;
        }
        // In a transaction the savepoint step goes first, in the same round
        // trip; its answers are read before the rows.
        const char* step = s_->guardStep();
        pipelined_ = step && PQenterPipelineMode(s_->c());
        if (step && !pipelined_) s_->simple(step);
        const int steps = pipelined_ ? s_->sendStep(step) : 0;
        bool sent = steps >= 0 &&
                    (oneShot_ ? PQsendQueryParams(s_->c(), physicalSql_.constData(), static_cast<int>(ptrs.size()),
                                                  nullptr, ptrs.data(), nullptr, nullptr, 0)
                              : PQsendQueryPrepared(s_->c(), name_.constData(), static_cast<int>(ptrs.size()),
                                                    ptrs.data(), nullptr, nullptr, 0));
        if (pipelined_) sent = PQpipelineSync(s_->conn) && sent;
        std::optional<ErrorInfo> stepFailure;
        for (int i = 0; sent && i < steps; ++i) {
            PGresult* r = PQgetResult(s_->conn);
            if (!stepFailure && (!r || !Session::succeeded(r)))
                stepFailure = errorOf(r, s_->conn);
            if (r) PQclear(r);
            while ((r = PQgetResult(s_->conn)))
                PQclear(r);
        }
        if (!sent || stepFailure) {
            if (!stepFailure) stepFailure = errorOf(nullptr, s_->conn);
            leavePipeline();
            // A failed savepoint step leaves the transaction as simple() does.
            if (sent) throw Error(*stepFailure);
            s_->fail(nullptr);
        }
        shapeChecked_ = !oneShot_;
        PQsetSingleRowMode(s_->conn);
        streaming_ = true;
        s_->streaming = this;
        // The first row (or the end, or the error) arrives before execute returns.
        receive(true);
        throwDeferred();
    }

    bool next() override
    {
        if (current_ && row_ + 1 < PQntuples(current_)) {
            ++row_;
            // Now and then what the server has sent of the next batch is
            // taken off the socket, so the server goes on making rows while
            // these are read rather than waiting for room to send them.
            if (cursor_ && step_ == CursorStep::Fetching && (row_ & 255) == 0)
                PQconsumeInput(s_->conn);
            return true;
        }
        if (current_) {
            PQclear(current_);
            current_ = nullptr;
        }
        while (rows_.empty() && streaming_ && step_ != CursorStep::Closing)
            receive(true);
        if (rows_.empty()) {
            if (step_ == CursorStep::Closing)
                handOverClose();
            throwDeferred();
            return false;
        }
        current_ = rows_.front();
        rows_.pop_front();
        row_ = 0;
        // Take a few of the rows that have already arrived, so the server is
        // not kept waiting. Each row is a result of its own in memory: every
        // row of a few hundred taken at once grows the heap by a megabyte,
        // which is given back and faulted in again at the next answer, so
        // no more than kRowsAhead are held. The socket is read only when
        // the buffer holds no whole row (a read moves the rest of the
        // buffer; one per row would grow with the square of a large
        // table's rows). A cursor has its next batch asked for already.
        if (streaming_ && !cursor_)
            while (streaming_ && rows_.size() < kRowsAhead) {
                if (PQisBusy(s_->conn) && (!PQconsumeInput(s_->conn) || PQisBusy(s_->conn)))
                    break;
                receive(false);
            }
        return true;
    }

    static constexpr size_t kRowsAhead = 8;

    int columnCount() const override { return static_cast<int>(cols_.size()); }
    const ColumnInfo& column(int i) const override { return cols_.at(static_cast<size_t>(i)); }
    Value value(int i) const override
    {
        if (!current_)
            throw Error(err::NoCurrentRecord, QStringLiteral("現在のレコードがありません。"), kSource);
        if (i < 0 || i >= columnCount())
            throw Error(err::ItemNotFound, QStringLiteral("要求された名前、または序数に対応する項目がコレクションで見つかりません。"), kSource);
        if (PQgetisnull(current_, row_, i)) return Value::null();
        const ColumnInfo& c = cols_[static_cast<size_t>(i)];
        return convertValue(PQgetvalue(current_, row_, i), PQgetlength(current_, row_, i), oids_[static_cast<size_t>(i)],
                            c.type, numericAs(c.type, c.precision));
    }
    QString text(int i) const override
    {
        if (!current_ || i < 0 || i >= columnCount() || PQgetisnull(current_, row_, i))
            return DriverStatement::text(i);
        switch (oids_[static_cast<size_t>(i)]) {
        case OidInt2: case OidInt4: case OidInt8: case OidOid: case OidBool: case OidFloat4: case OidFloat8:
        case OidNumeric: case OidDate: case OidTimestamp: case OidTimestampTz:
            return DriverStatement::text(i);
        default: { // a text as the server sent it (convertValue's own reading)
            // Codes, names and units repeat from row to row: the text of the
            // row before is handed back (shared, not copied) when its bytes
            // are the same.
            const char* bytes = PQgetvalue(current_, row_, i);
            const int length = PQgetlength(current_, row_, i);
            if (lastTexts_.size() != oids_.size())
                lastTexts_.assign(oids_.size(), {});
            auto& [lastBytes, lastText] = lastTexts_[static_cast<size_t>(i)];
            if (lastBytes.size() != length || std::memcmp(lastBytes.constData(), bytes, size_t(length)) != 0) {
                lastBytes.resize(length); // the held bytes' room reused
                std::memcpy(lastBytes.data(), bytes, size_t(length));
                lastText = storedText(bytes, length);
            }
            return lastText;
        }
        }
    }
    long long rowsAffected() const override { return affected_; }
    void reset() override { finish(false); }

    // Reads the rest of the rows into memory (another statement needs the connection).
    void drainAll()
    {
        draining_ = true;
        while (streaming_ && step_ != CursorStep::Closing)
            receive(true);
        if (step_ == CursorStep::Closing)
            handOverClose();
    }
    // Rows of a cursor nobody will read stay with the server: the batch
    // asked for is let pass and the cursor closed (the rows read stay).
    void letCursorGo()
    {
        if (!cursor_ || !s_->conn)
            return;
        abandoning_ = true;
        while (streaming_ && step_ != CursorStep::Closing)
            receive(true);
        if (step_ == CursorStep::Closing)
            handOverClose();
    }

private:
    // Rows of a cursor: the first batch small, so a reader of a few rows
    // waits for no more; the rest in batches large enough that a batch
    // costs little beside its rows.
    static constexpr int kFirstBatch = 500;
    static constexpr int kBatch = 5000;
    enum class CursorStep { None, Fetching, Closing };

    QByteArray declareName() const { return name_ + "_d"; }
    QByteArray cursorName() const { return name_ + "_c"; }

    // Declares the cursor (in a transaction of its own outside one) and asks
    // for its first batch, all in one round trip; the batch (or the
    // failure) is there when this returns, the next batch is asked for.
    void openCursor(const std::vector<const char*>& ptrs)
    {
        PGconn* conn = s_->c();
        ownTx_ = !s_->inTx;
        // In the caller's transaction the savepoint step goes first.
        const char* step = s_->guardStep();
        if (!PQenterPipelineMode(conn)) {
            if (step) s_->simple(step);
            s_->fail(nullptr);
        }
        // What was sent, in order: S(avepoint step), B(EGIN), P(repare of the
        // DECLARE), D(ECLARE), F(ETCH).
        QByteArray sent;
        bool ok = true;
        const int steps = s_->sendStep(step);
        ok = steps >= 0;
        sent += QByteArray(std::max(steps, 0), 'S');
        if (ok && ownTx_ && (ok = PQsendQueryParams(conn, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0)))
            sent += 'B';
        const QByteArray declare = "DECLARE " + cursorName() + " NO SCROLL CURSOR FOR " + physicalSql_;
        if (ok && oneShot_) {
            if ((ok = PQsendQueryParams(conn, declare.constData(), static_cast<int>(ptrs.size()), nullptr, ptrs.data(),
                                        nullptr, nullptr, 0)))
                sent += 'D';
        } else {
            if (ok && !declarePrepared_ && (ok = PQsendPrepare(conn, declareName().constData(), declare.constData(), 0, nullptr)))
                sent += 'P';
            if (ok && (ok = PQsendQueryPrepared(conn, declareName().constData(), static_cast<int>(ptrs.size()),
                                                ptrs.data(), nullptr, nullptr, 0)))
                sent += 'D';
        }
        const QByteArray fetch = "FETCH " + QByteArray::number(kFirstBatch) + " FROM " + cursorName();
        if (ok && (ok = PQsendQueryParams(conn, fetch.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)))
            sent += 'F';
        std::optional<ErrorInfo> failure;
        bool stepFailed = false;
        if (!ok || !PQpipelineSync(conn))
            failure = errorOf(nullptr, conn);
        // The results up to the sync point, one a command: the batch, or the
        // first failure (the commands after it are not run).
        PGresult* batch = nullptr;
        int answered = 0;
        for (int nulls = 0; nulls <= sent.size();) {
            PGresult* r = PQgetResult(conn);
            if (!r) {
                if (PQstatus(conn) == CONNECTION_BAD) {
                    if (!failure) failure = errorOf(nullptr, conn);
                    break;
                }
                ++nulls; // the end of one command's results
                continue;
            }
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            const char what = answered < sent.size() ? sent[answered] : '?';
            ++answered;
            if (what == 'P' && st == PGRES_COMMAND_OK) {
                declarePrepared_ = true;
                s_->ownPrepared.insert(declareName());
            }
            if (what == 'F' && st == PGRES_TUPLES_OK && !batch) {
                batch = r;
                continue;
            }
            if (st != PGRES_COMMAND_OK && st != PGRES_PIPELINE_ABORTED && !failure) {
                failure = errorOf(r, conn);
                stepFailed = what == 'S';
            }
            PQclear(r);
        }
        s_->leavePipeline(true);
        if (!batch && !failure)
            failure = errorOf(nullptr, conn);
        if (batch && !failure && !sameShape(batch)) {
            // The tables changed under the prepared statement: refused as a
            // plain prepared statement is, so the caller prepares it anew.
            const QString state = QStringLiteral("0A000");
            failure = ErrorInfo{numberForState(state, QString()), QStringLiteral("cached plan must not change result type"),
                                kSource, state, packSqlState(state)};
        }
        if (failure) {
            if (batch) PQclear(batch);
            cursorFailed(!stepFailed);
            throw Error(*failure);
        }
        cursor_ = true;
        streaming_ = true;
        s_->streaming = this;
        requested_ = kFirstBatch;
        takeBatch(batch);
    }
    // Whether a result has the columns the statement was prepared with.
    bool sameShape(const PGresult* r) const
    {
        if (PQnfields(r) != static_cast<int>(oids_.size()))
            return false;
        for (int i = 0; i < PQnfields(r); ++i)
            if (PQftype(r, i) != oids_[static_cast<size_t>(i)])
                return false;
        return true;
    }
    // A batch arrived: its rows kept, then the next asked for, or the cursor
    // closed when it came short (or when nobody reads on).
    void takeBatch(PGresult* r)
    {
        const int n = PQntuples(r);
        // A statement whose rows all came in its first batch is run again
        // as a plain query: a lookup run once per row would otherwise pay
        // the cursor's commands (a few tens of microseconds) each time.
        if (requested_ == kFirstBatch && n < kFirstBatch)
            cursorOk_ = false;
        affected_ = std::max(0LL, affected_) + n;
        if (n > 0 && !abandoning_)
            rows_.push_back(r);
        else
            PQclear(r);
        if (abandoning_ || requested_ == 0 || n < requested_)
            sendCursorStep(ownTx_ ? QByteArray("COMMIT") : "CLOSE " + cursorName(), CursorStep::Closing);
        else
            sendFetch(draining_ ? 0 : kBatch);
    }
    void sendFetch(int rows)
    {
        requested_ = rows;
        sendCursorStep("FETCH " + (rows > 0 ? QByteArray::number(rows) : QByteArray("ALL")) + " FROM " + cursorName(),
                       CursorStep::Fetching);
    }
    void sendCursorStep(const QByteArray& sql, CursorStep step)
    {
        if (PQsendQueryParams(s_->conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
            step_ = step;
            return;
        }
        if (!deferred_) deferred_ = errorOf(nullptr, s_->conn);
        cursorFailed();
    }
    // The close sent, its answer left to the session (read before its next
    // command).
    void handOverClose()
    {
        step_ = CursorStep::None;
        ++s_->pendingCloses;
        endStream();
    }
    // The answer to the step asked for last.
    void receiveCursor()
    {
        PGresult* r = PQgetResult(s_->conn);
        for (PGresult* extra; (extra = PQgetResult(s_->conn));)
            PQclear(extra);
        const CursorStep step = step_;
        step_ = CursorStep::None;
        const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (step == CursorStep::Fetching && st == PGRES_TUPLES_OK) {
            takeBatch(r);
            return;
        }
        if (step == CursorStep::Closing && st == PGRES_COMMAND_OK) {
            PQclear(r);
            endStream();
            return;
        }
        if (!deferred_) deferred_ = errorOf(r, s_->conn);
        if (r) PQclear(r);
        cursorFailed();
    }
    // After a failure of the cursor: its transaction rolled back, or the
    // caller's back to its savepoint (which the cursor was declared after).
    // A failed savepoint step (`toSavepoint` false) leaves the caller's
    // transaction as simple() does.
    void cursorFailed(bool toSavepoint = true)
    {
        step_ = CursorStep::None;
        endStream();
        if (!s_->conn) return;
        if (ownTx_) {
            if (PQtransactionStatus(s_->conn) != PQTRANS_IDLE)
                PQclear(PQexec(s_->conn, "ROLLBACK"));
        } else if (toSavepoint) {
            s_->recover();
        }
    }

    // One result from the server. Single rows are kept; the end or an error
    // finishes the statement.
    void receive(bool)
    {
        if (cursor_) {
            if (step_ != CursorStep::None)
                receiveCursor();
            else
                endStream();
            return;
        }
        PGresult* r = PQgetResult(s_->conn);
        if (!r) {
            endStream();
            return;
        }
        switch (PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE:
            if (!shapeChecked_) {
                shapeChecked_ = true;
                if (!sameShape(r)) {
                    // As a prepared statement is refused when its tables changed.
                    const QString state = QStringLiteral("0A000");
                    deferred_ = ErrorInfo{numberForState(state, QString()), QStringLiteral("cached plan must not change result type"),
                                          kSource, state, packSqlState(state)};
                    PQclear(r);
                    while ((r = PQgetResult(s_->conn)))
                        PQclear(r);
                    endStream();
                    return;
                }
            }
            rows_.push_back(r);
            return;
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            affected_ = QByteArray(PQcmdTuples(r)).toLongLong();
            PQclear(r);
            return;
        default:
            deferred_ = errorOf(r, s_->conn);
            PQclear(r);
            while ((r = PQgetResult(s_->conn)))
                PQclear(r);
            endStream();
            s_->recover();
            return;
        }
    }
    void endStream()
    {
        leavePipeline();
        streaming_ = false;
        if (s_->streaming == this) s_->streaming = nullptr;
        if (writes_ && !deferred_) s_->wrote();
    }
    // The stream's pipeline (its savepoint step) ended: the sync read.
    void leavePipeline()
    {
        if (!pipelined_) return;
        pipelined_ = false;
        s_->leavePipeline();
    }
    void throwDeferred()
    {
        if (deferred_) {
            ErrorInfo e = *deferred_;
            deferred_.reset();
            throw Error(e);
        }
    }
    void finish(bool)
    {
        letCursorGo();
        cursor_ = abandoning_ = draining_ = false;
        step_ = CursorStep::None;
        if (streaming_ && s_->conn) {
            // Rows nobody will read: let them pass.
            PGresult* r;
            while ((r = PQgetResult(s_->conn))) {
                if (PQresultStatus(r) != PGRES_SINGLE_TUPLE && PQresultStatus(r) != PGRES_TUPLES_OK &&
                    PQresultStatus(r) != PGRES_COMMAND_OK) {
                    PQclear(r);
                    while ((r = PQgetResult(s_->conn))) PQclear(r);
                    leavePipeline();
                    streaming_ = false;
                    if (s_->streaming == this) s_->streaming = nullptr;
                    s_->recover();
                    break;
                }
                PQclear(r);
            }
        }
        leavePipeline();
        streaming_ = false;
        if (s_->streaming == this) s_->streaming = nullptr;
        if (current_) PQclear(current_);
        current_ = nullptr;
        for (PGresult* r : rows_) PQclear(r);
        rows_.clear();
        deferred_.reset();
        affected_ = -1;
    }

    struct PendingColumn {
        int column;
        Oid table;
        int attnum;
    };
    std::shared_ptr<Session> s_;
    bool writes_;
    QByteArray name_;
    std::vector<std::optional<QByteArray>> params_;
    std::vector<ColumnInfo> cols_;
    std::vector<Oid> oids_;
    // Per column: the bytes and the text text(i) gave last.
    mutable std::vector<std::pair<QByteArray, QString>> lastTexts_;
    std::vector<PendingColumn> pending_;
    bool returnsRows_ = false;
    bool streaming_ = false;
    bool pipelined_ = false; // the stream was sent after its savepoint step in pipeline mode
    // Reading through a cursor: whether the statement may (a plain SELECT),
    // its text for the DECLARE, whether that is prepared; of the execution:
    // whether it does, in a transaction of its own, what was asked for last
    // (and how many rows, 0 for all), whether the rest is read at once or
    // let pass.
    bool cursorOk_ = false;
    // Sent with its values each time (holdsValueList), its text in
    // physicalSql_; whether the first row read so far had the columns the
    // statement was prepared with.
    bool oneShot_ = false;
    bool shapeChecked_ = true;
    QByteArray physicalSql_;
    bool declarePrepared_ = false;
    bool cursor_ = false;
    bool ownTx_ = false;
    CursorStep step_ = CursorStep::None;
    int requested_ = 0;
    bool draining_ = false;
    bool abandoning_ = false;
    std::deque<PGresult*> rows_;
    PGresult* current_ = nullptr;
    int row_ = 0;
    long long affected_ = -1;
    std::optional<ErrorInfo> deferred_;
};

void Session::drain()
{
    if (streaming) streaming->drainAll();
    settle();
}

// Whether a statement can change anything (a plain SELECT cannot).
bool statementWrites(const QString& sql)
{
    const QString head = sql.trimmed().left(7).toUpper();
    return !(head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("(")) ||
             head.startsWith(QLatin1String("VALUES")) || head.startsWith(QLatin1String("SHOW")));
}

// Whether a statement changes the schema (CREATE, ALTER, DROP, COMMENT).
bool statementChangesSchema(const QString& sql)
{
    const QString head = sql.trimmed().left(8).toUpper();
    return head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER")) ||
           head.startsWith(QLatin1String("DROP")) || head.startsWith(QLatin1String("COMMENT"));
}

// ---------------------------------------------------------------- opening

PGconn* connectServer(const ConnectionSettings& s)
{
    QList<QByteArray> keys, values;
    auto add = [&](const char* k, const QString& v) {
        if (!v.isEmpty()) {
            keys << QByteArray(k);
            values << v.toUtf8();
        }
    };
    add("host", s.host);
    add("port", s.port > 0 ? QString::number(s.port) : QString());
    add("dbname", s.serverDatabase);
    add("user", s.user);
    add("password", s.password);
    add("sslmode", s.sslMode.isEmpty() ? QStringLiteral("prefer") : s.sslMode);
    add("sslrootcert", s.sslRootCert);
    add("channel_binding", s.channelBinding);
    add("connect_timeout", s.connectTimeout > 0 ? QString::number(std::max(2, s.connectTimeout)) : QString());
    add("application_name", QStringLiteral("TEV QZ"));
    add("client_encoding", QStringLiteral("UTF8"));
    // cursor_tuple_fraction=1: a cursor's plan is the plan of the whole
    // result, as for a plain SELECT. Record sets read their rows to the end,
    // and a plan made for the first tenth (a nested loop where a hash join
    // belongs, on tables just filled and not yet analysed) costs several
    // times the whole read. A startup option outlives the reset of a pooled
    // session (RESET ALL).
    add("options", QStringLiteral("-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3 "
                                  "-c cursor_tuple_fraction=1 -c statement_timeout=%1").arg(s.commandTimeout > 0 ? s.commandTimeout * 1000 : 0));
    std::vector<const char*> k, v;
    for (int i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (PQstatus(conn) == CONNECTION_OK)
        return conn;
    const QString msg = trimmedMessage(PQerrorMessage(conn));
    const bool refused = PQconnectionNeedsPassword(conn) || msg.contains(QLatin1String("authentication failed")) ||
                         msg.contains(QLatin1String("pg_hba.conf")) ||
                         (msg.contains(QLatin1String("role \"")) && msg.contains(QLatin1String("does not exist"))) ||
                         msg.contains(QLatin1String("password"));
    // The server answered but has no database of that name (its message in
    // the server's language, English or Japanese).
    const QString quoted = QLatin1Char('"') + s.serverDatabase + QLatin1Char('"');
    const bool noDatabase = !refused && !s.serverDatabase.isEmpty() && msg.contains(quoted) &&
                            (msg.contains(QLatin1String("does not exist")) || msg.contains(QStringLiteral("存在しません")));
    PQfinish(conn);
    const QString server = s.host.isEmpty() ? QStringLiteral("(default)") : s.host;
    if (noDatabase)
        throw Error(ErrorInfo{err::CannotOpen,
                              QStringLiteral("サーバー '%1' にデータベース '%2' がありません。").arg(server, s.serverDatabase),
                              kSource, QStringLiteral("3D000"), packSqlState(QStringLiteral("3D000"))});
    if (refused)
        throw Error(ErrorInfo{err::LoginRefused,
                              QStringLiteral("ユーザー '%1' はサーバー '%2' にログインできませんでした。%3").arg(s.user, server, msg),
                              kSource, QStringLiteral("28000"), packSqlState(QStringLiteral("28000"))});
    throw Error(ErrorInfo{err::CannotOpen,
                          QStringLiteral("サーバー '%1' のデータベース '%2' に接続できません。%3").arg(server, s.serverDatabase, msg),
                          kSource, QStringLiteral("08001"), packSqlState(QStringLiteral("08001"))});
}

// A second connection to the server database of `conn`, opened with the
// same parameters (for a step that must commit apart from the first's
// transaction).
PGconn* secondConnection(PGconn* conn)
{
    PQconninfoOption* options = PQconninfo(conn);
    std::vector<const char*> k, v;
    for (const PQconninfoOption* o = options; o && o->keyword; ++o)
        if (o->val && *o->val) {
            k.push_back(o->keyword);
            v.push_back(o->val);
        }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* second = PQconnectdbParams(k.data(), v.data(), 0);
    PQconninfoFree(options);
    if (PQstatus(second) == CONNECTION_OK)
        return second;
    const QString msg = trimmedMessage(PQerrorMessage(second));
    PQfinish(second);
    throw Error(ErrorInfo{err::CannotOpen, QStringLiteral("サーバーに二つ目の接続ができません。%1").arg(msg), kSource,
                          QStringLiteral("08001"), packSqlState(QStringLiteral("08001"))});
}

// Set when the process's pool has ended at exit: sessions opened after
// that are not pooled. Trivially destructible, so it can be read at any
// point of the exit.
constinit bool sessionPoolEnded = false;

// Idle connections of the process, newest last, each with the key of the
// settings it was opened with and when it went idle.
//
// Every session holds the pool it came from, so the pool outlives them all
// whatever the order of the exit's destructors. When the process's holder
// ends, the idle connections are closed and the pool stops keeping any:
// a session closed after that (a static connection) closes its own.
class SessionPool {
public:
    // The process's pool; null once it has ended at exit.
    static std::shared_ptr<SessionPool> instance()
    {
        struct Holder {
            std::shared_ptr<SessionPool> pool = std::make_shared<SessionPool>();
            ~Holder()
            {
                sessionPoolEnded = true;
                pool->end();
            }
        };
        if (sessionPoolEnded)
            return nullptr;
        static Holder holder;
        return holder.pool;
    }
    ~SessionPool() { closeAll(); }
    void closeAll()
    {
        std::deque<Idle> out;
        {
            std::lock_guard<std::mutex> g(m_);
            out.swap(idle_);
        }
        for (Idle& i : out)
            PQfinish(i.conn);
    }
    // No connection is kept from now on; the idle ones are closed.
    void end()
    {
        {
            std::lock_guard<std::mutex> g(m_);
            ended_ = true;
        }
        closeAll();
    }

    // A pooled connection of `key` made a fresh session again, with the
    // catalogue questions it keeps prepared, and the note of the shared
    // setup read in the same round trip (see ensureSetup); no connection
    // when there is none (or none that still works).
    struct Taken {
        PGconn* conn = nullptr;
        QSet<QByteArray> catalogue;
        QString setupNote;
    };
    Taken take(const QByteArray& key)
    {
        for (;;) {
            Taken t;
            QByteArray cleanup;
            {
                std::lock_guard<std::mutex> g(m_);
                dropStale();
                for (auto it = idle_.rbegin(); it != idle_.rend(); ++it)
                    if (it->key == key) {
                        t.conn = it->conn;
                        t.catalogue = std::move(it->catalogue);
                        cleanup = std::move(it->cleanup);
                        idle_.erase(std::next(it).base());
                        break;
                    }
            }
            if (!t.conn)
                return t;
            // The setup note by the connection's prepared question when it
            // has one (planned once a connection, not at every opening).
            const QByteArray sql = QByteArray(kFreshSession) + cleanup +
                                   (t.catalogue.contains(kSetupQuestion) ? QByteArray("EXECUTE ") + kSetupQuestion
                                                                         : QByteArray(kSetupProbe));
            PGresult* r = PQexec(t.conn, sql.constData());
            const auto st = PQresultStatus(r);
            if (st == PGRES_TUPLES_OK && PQstatus(t.conn) == CONNECTION_OK && PQtransactionStatus(t.conn) == PQTRANS_IDLE) {
                if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
                    t.setupNote = QString::fromUtf8(PQgetvalue(r, 0, 0));
                PQclear(r);
                return t;
            }
            PQclear(r);
            PQfinish(t.conn);
        }
    }

    // Keeps `conn` for the next opening with `key`, or closes it when it is
    // not idle or the pool is full.
    void give(PGconn* conn, const QByteArray& key, QSet<QByteArray> catalogue, QByteArray cleanup)
    {
        if (key.isEmpty() || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE ||
            PQisBusy(conn)) {
            PQfinish(conn);
            return;
        }
        PGconn* out = nullptr;
        {
            std::lock_guard<std::mutex> g(m_);
            if (ended_) {
                out = conn;
            } else {
                dropStale();
                idle_.push_back({conn, key, std::chrono::steady_clock::now(), std::move(catalogue), std::move(cleanup)});
                if (idle_.size() > kMaxIdle) {
                    out = idle_.front().conn;
                    idle_.pop_front();
                }
            }
        }
        if (out)
            PQfinish(out);
    }

private:
    struct Idle {
        PGconn* conn;
        QByteArray key;
        std::chrono::steady_clock::time_point since;
        QSet<QByteArray> catalogue; // the catalogue questions prepared (Session::runCatalogue)
        QByteArray cleanup;         // Session::leftPreparedCleanup
    };
    // What DISCARD ALL does, in one round trip, except that the catalogue
    // questions stay prepared: cursors closed, settings back to the
    // session's start (its start-up options), no notifications listened
    // for, advisory locks let go, temporary tables and sequence states
    // dropped; then the session's cleanup deallocates every other prepared
    // statement (Session::leftPreparedCleanup), and last the setup note is
    // read (its answer is the text's result). A catalogue question asked at
    // every opening is then planned once a connection, not at each of its
    // openings.
    static constexpr const char* kFreshSession =
        "CLOSE ALL; RESET ALL; UNLISTEN *; SELECT pg_advisory_unlock_all(); DISCARD TEMP; DISCARD SEQUENCES; ";
    // Few enough not to hold many of the server's connection slots for an
    // office of several programs, and not for long.
    static constexpr size_t kMaxIdle = 6;
    static constexpr std::chrono::seconds kMaxIdleTime{60};

    void dropStale()
    {
        const auto now = std::chrono::steady_clock::now();
        while (!idle_.empty() && now - idle_.front().since > kMaxIdleTime) {
            PQfinish(idle_.front().conn);
            idle_.pop_front();
        }
    }

    std::mutex m_;
    std::deque<Idle> idle_;
    bool ended_ = false;
};

// What a pooled connection must share with the settings of a new one: the
// connection parameters and the command time-out (given at start-up). A
// digest, so the pool keeps no second copy of the password.
QByteArray poolKeyOf(const ConnectionSettings& s)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& part : {s.host, QString::number(s.port), s.serverDatabase, s.user, s.password, s.sslMode,
                                s.sslRootCert, s.channelBinding, QString::number(s.connectTimeout),
                                QString::number(s.commandTimeout)}) {
        h.addData(part.toUtf8());
        h.addData(QByteArrayView("\0", 1));
    }
    return h.result();
}

// Every prepared statement but the catalogue questions deallocated: by
// name, those this session prepared (none: nothing to send), or all of them
// looked up when the caller's own SQL may have prepared some (a block of
// its own, which costs the server about a millisecond).
QByteArray Session::leftPreparedCleanup() const
{
    if (foreignPrepared)
        return "DO $$DECLARE n text; BEGIN FOR n IN SELECT name FROM pg_prepared_statements "
               "WHERE name NOT LIKE 'tev\\_cat\\_%' LOOP EXECUTE format('DEALLOCATE %I', n); END LOOP; END$$; ";
    QList<QByteArray> names(ownPrepared.begin(), ownPrepared.end());
    std::sort(names.begin(), names.end());
    QByteArray sql;
    for (const QByteArray& n : names) sql += "DEALLOCATE " + n + "; ";
    return sql;
}

void Session::close()
{
    deferred.reset();
    // An open cursor closed first, so the connection can go back to the pool.
    if (conn && streaming)
        streaming->letCursorGo();
    settle();
    if (conn && pool)
        pool->give(conn, poolKey, std::move(catalogueStatements), leftPreparedCleanup());
    else if (conn)
        PQfinish(conn);
    conn = nullptr;
}

// The shared objects of the server database, made once (and again when this
// program's definition of them changes). Several programs starting at once
// wait for each other on an advisory lock. `note`: the setup's note as the
// opening read it already (a pooled connection reads it in the round trip
// that makes it a fresh session), else null.
void ensureSetup(Session& s, const QString& note)
{
    // Prepared, as the question of every opening.
    const char* probe = kSetupProbe;
    if ((note.isNull() ? firstValue(s.runCatalogue(kSetupQuestion, probe, {})) : note) == setupStamp())
        return;
    s.simple("BEGIN");
    try {
        PQclear(s.run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSetupLockKey)));
        if (firstValue(s.run(QString::fromLatin1(probe))) != setupStamp()) {
            s.simple(setupScript());
            s.simple(QStringLiteral("COMMENT ON TABLE public.tev_databases IS %1").arg(quoteLiteral(setupStamp())));
        }
        s.simple("COMMIT");
    } catch (...) {
        PQclear(PQexec(s.conn, "ROLLBACK"));
        throw;
    }
}

std::shared_ptr<Session> openSession(const ConnectionSettings& settings)
{
    auto s = std::make_shared<Session>();
    const QByteArray key = poolKeyOf(settings);
    s->pool = SessionPool::instance();
    QString setupNote;
    if (s->pool) {
        SessionPool::Taken t = s->pool->take(key);
        s->conn = t.conn;
        s->catalogueStatements = std::move(t.catalogue);
        setupNote = std::move(t.setupNote);
    }
    if (!s->conn)
        s->conn = connectServer(settings);
    s->database = settings.database;
    s->host = settings.host;
    s->commandTimeout = settings.commandTimeout;
    PQsetNoticeProcessor(s->conn, [](void*, const char*) {}, nullptr);
    ensureSetup(*s, setupNote);
    s->poolKey = key; // from now on it goes back to the pool when closed
    return s;
}

// The deferred opening's connection: a pooled one of the same settings (a
// fresh session), else a new one, with the shared setup checked and the
// database's schema as the search path (as SET keeps the path that
// tev_cat_schema set at the opening), and the command time-out changed
// meanwhile.
void Session::connectDeferred()
{
    const ConnectionSettings settings = std::move(*deferred);
    deferred.reset();
    QString setupNote;
    if (pool) {
        SessionPool::Taken t = pool->take(poolKey);
        conn = t.conn;
        catalogueStatements = std::move(t.catalogue);
        setupNote = std::move(t.setupNote);
    }
    if (!conn)
        conn = connectServer(settings);
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    try {
        ensureSetup(*this, setupNote);
        QByteArray sql = "SET search_path = " + quoteIdent(schema).toUtf8() + ", public";
        if (commandTimeout != settings.commandTimeout)
            sql += "; " + timeoutSql();
        simple(sql.constData());
    } catch (...) {
        // Not left on another search path: the connection counts as closed.
        PQfinish(conn);
        conn = nullptr;
        throw;
    }
}

// Schema of a database of the system, null when there is none.
QString schemaOf(Session& s, const QString& database)
{
    return firstValue(s.runCatalogue("tev_cat_schema_of", "SELECT schema_name FROM public.tev_databases WHERE name = $1",
                                     {textfold::identifierFold(database)}));
}

// ---------------------------------------------------------------- the driver

// A key or index of a table as the catalogue holds it.
struct PgIndexEntry {
    IndexDef def;
    QString physical;
    bool primary = false;
    bool constraint = false; // backs a PRIMARY KEY / UNIQUE constraint
};

// What was read of one database's catalogue at one schema version, shared
// by the process's sessions to that database: a case or a screen opens many
// connections, and each would otherwise read the same lists again. Only
// what a session read outside a schema change of its own transaction goes
// in, so no session sees another's uncommitted change.
struct PgSharedCatalogue {
    long long version = 0;
    quint64 lastUse = 0;
    std::optional<QStringList> tables;
    QHash<QString, std::vector<ColumnInfo>> columns;       // by stored table name
    QHash<QString, std::vector<PgIndexEntry>> indexLists;  // by stored table name
    std::optional<QStringList> functions;                  // stored names of the schema's functions
    int tablesColumnsRead = 0;                             // column lists read table by table
    bool everyColumnRead = false;                          // every relation's columns read at once
};

class PgSharedCatalogues {
public:
    // The catalogue of database `key` at `version`: a new one when what is
    // kept is older; null when a session already keeps a newer one (this
    // session's reading is from before a change another one has seen).
    std::shared_ptr<PgSharedCatalogue> at(const QString& key, long long version)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& kept = byDatabase_[key];
        if (kept && kept->version > version) return nullptr;
        if (!kept || kept->version < version) {
            kept = std::make_shared<PgSharedCatalogue>();
            kept->version = version;
        }
        kept->lastUse = ++uses_;
        // Databases no longer asked about (a test's dropped ones) go.
        while (byDatabase_.size() > kMaxDatabases) {
            auto oldest = byDatabase_.begin();
            for (auto it = byDatabase_.begin(); it != byDatabase_.end(); ++it)
                if (it->second->lastUse < oldest->second->lastUse) oldest = it;
            byDatabase_.erase(oldest);
        }
        return kept;
    }

    // `read()` once per version: the kept answer when there is one, else
    // what read() gives, kept for the sessions after.
    template <class T, class Read>
    T get(PgSharedCatalogue& c, std::optional<T> PgSharedCatalogue::*slot, Read read)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto& v = c.*slot) return *v;
        }
        T v = read();
        std::lock_guard<std::mutex> lock(mutex_);
        c.*slot = v;
        return v;
    }
    template <class T, class Read>
    T get(PgSharedCatalogue& c, QHash<QString, T> PgSharedCatalogue::*map, const QString& table, Read read)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = (c.*map).constFind(table);
            if (it != (c.*map).constEnd()) return *it;
        }
        T v = read();
        std::lock_guard<std::mutex> lock(mutex_);
        (c.*map).insert(table, v);
        return v;
    }

    // The kept answer, when there is one; nothing is read or kept.
    template <class T>
    std::optional<T> find(PgSharedCatalogue& c, std::optional<T> PgSharedCatalogue::*slot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return c.*slot;
    }
    template <class T>
    std::optional<T> find(PgSharedCatalogue& c, QHash<QString, T> PgSharedCatalogue::*map, const QString& table)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = (c.*map).constFind(table);
        if (it == (c.*map).constEnd()) return std::nullopt;
        return *it;
    }

    // Whether every relation's columns are to be read at once now: once per
    // catalogue, at its sixteenth column question. Reading them all costs
    // about what a dozen tables' lists cost one by one: a schema being built
    // (its version moves on between tables) or a task that asks about a few
    // tables reads table by table; an open or a check of a whole database
    // asks about a hundred tables at one version.
    bool claimEveryColumn(PgSharedCatalogue& c)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (c.everyColumnRead || ++c.tablesColumnsRead < 16) return false;
        c.everyColumnRead = true;
        return true;
    }
    // Keeps the column lists read at once, where no list is kept yet.
    void keepColumns(PgSharedCatalogue& c, const QHash<QString, std::vector<ColumnInfo>>& lists)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = lists.constBegin(); it != lists.constEnd(); ++it)
            if (!c.columns.contains(it.key())) c.columns.insert(it.key(), it.value());
    }

private:
    static constexpr size_t kMaxDatabases = 16;
    std::mutex mutex_;
    std::unordered_map<QString, std::shared_ptr<PgSharedCatalogue>> byDatabase_;
    quint64 uses_ = 0;
};

PgSharedCatalogues& sharedCatalogues()
{
    static PgSharedCatalogues c;
    return c;
}

class PgDriver final : public Driver, public KeyedArrayUpdates {
public:
    explicit PgDriver(std::shared_ptr<Session> s) : s_(std::move(s)) {}
    ~PgDriver() override { s_->close(); }

    Dialect dialect() const override { return Dialect::Postgres; }

    std::unique_ptr<DriverStatement> prepare(const QString& sql) override
    {
        s_->noteCallerSql(sql);
        return std::make_unique<PgStatement>(s_, sql, statementWrites(sql));
    }

    void exec(const QString& sql) override
    {
        s_->noteCallerSql(sql);
        // A schema change written out (a function made or replaced) moves the
        // schema version on as the driver's own changes do.
        if (statementChangesSchema(sql)) {
            s_->runDdl(withPhysicalNames(sql));
            return;
        }
        PQclear(s_->run(withPhysicalNames(sql), {}, statementWrites(sql)));
    }

    void begin() override
    {
        if (s_->inTx)
            throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションは既に開始されています。"), kSource);
        s_->simple("BEGIN");
        began();
    }

    // The BEGIN and the lock go to the server in one round trip.
    void beginWithUpdateLock(const QString& table) override { beginWithUpdateLocks({table}); }

    void beginWithUpdateLocks(const std::vector<QString>& tables) override { beginLocked(tables, kUpdateLock); }
    // Row exclusive: what a write takes anyway, taken first (so that the
    // wait is bounded as the update lock's is); it conflicts with the update
    // lock (share row exclusive) and not with itself.
    void beginWithWriteLocks(const std::vector<QString>& tables) override { beginLocked(tables, "ROW EXCLUSIVE"); }

    static constexpr const char* kUpdateLock = "SHARE ROW EXCLUSIVE";

    void beginLocked(const std::vector<QString>& tables, const char* mode)
    {
        if (s_->inTx)
            throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションは既に開始されています。"), kSource);
        try {
            lockTables(tables, "BEGIN; ", mode);
        } catch (const Error&) {
            if (s_->conn && PQtransactionStatus(s_->conn) != PQTRANS_IDLE)
                PQclear(PQexec(s_->conn, "ROLLBACK"));
            throw;
        }
        began();
    }

    void lockForUpdate(const QString& table) override { lockTables({table}, "", kUpdateLock); }

    // The locks of `tables` in `mode`, in order, after `before` in the same text.
    void lockTables(const std::vector<QString>& tables, const char* before, const char* mode)
    {
        try {
            // The lock wait is bounded by the command time-out (statement_timeout
            // already is; lock_timeout names the failure as a lock wait).
            const int ms = s_->commandTimeout > 0 ? s_->commandTimeout * 1000 : 0;
            QString sql = QString::fromLatin1(before) + QStringLiteral("SET LOCAL lock_timeout = %1; ").arg(ms);
            for (const QString& table : tables)
                sql += QStringLiteral("LOCK TABLE %1.%2 IN %3 MODE; ")
                           .arg(quoteIdent(s_->schema), quoteIdent(table), QLatin1String(mode));
            s_->simple(sql + QStringLiteral("SET LOCAL lock_timeout = 0"));
        } catch (const Error& e) {
            ErrorInfo info = e.info();
            if (info.number == err::Timeout) {
                QStringList names;
                for (const QString& table : tables)
                    names << QStringLiteral("'%1'").arg(table);
                info.description = QStringLiteral("テーブル %1 の更新ロックを取得できませんでした。").arg(names.join(QStringLiteral("、")))
                    + storageFailureText(StorageFailure::Busy, s_->commandTimeout);
            }
            throw Error(info);
        }
    }

    void commit() override
    {
        if (!s_->inTx)
            throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションが開始されていません。"), kSource);
        s_->drain();
        const bool aborted = PQtransactionStatus(s_->c()) == PQTRANS_INERROR;
        s_->inTx = false;
        const bool schemaChanged = std::exchange(s_->schemaChangedInTx, false);
        s_->versionHeld = false;
        if (aborted) {
            PQclear(PQexec(s_->conn, "ROLLBACK"));
            s_->restoreTimeout();
            throw Error(err::ErrorsInCommand, QStringLiteral("トランザクションはエラーのため取り消されました。"), kSource);
        }
        // A schema change commits with the step of the schema version, or not at all.
        const QString step = schemaChanged ? s_->schemaVersionStep() : QString();
        PGresult* r = PQexec(s_->conn, step.isEmpty() ? "COMMIT" : (step + QStringLiteral("; COMMIT")).toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ErrorInfo e = errorOf(r, s_->conn);
            PQclear(r);
            if (PQtransactionStatus(s_->conn) != PQTRANS_IDLE)
                PQclear(PQexec(s_->conn, "ROLLBACK"));
            s_->restoreTimeout();
            throw Error(e);
        }
        PQclear(r);
    }

    void rollback() override
    {
        if (!s_->inTx)
            throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションが開始されていません。"), kSource);
        s_->inTx = false;
        s_->schemaChangedInTx = s_->versionHeld = false;
        s_->simple("ROLLBACK");
        s_->restoreTimeout();
        s_->timeoutSetInTx = false;
    }

    bool inTransaction() const override { return s_->inTx; }

    void setCommandTimeout(int seconds) override
    {
        s_->commandTimeout = seconds;
        if (!s_->conn && s_->deferred) return; // set when it connects
        s_->applyTimeout();
        if (s_->inTx) s_->timeoutSetInTx = true;
    }

    // ------------------------------------------------------------ catalogue

    // The database's schema version (public.tev_databases), moved on by every
    // schema change of this system's sessions: one indexed row read, where the
    // table list alone reads the whole class catalogue. None for the server
    // database or a database no longer listed.
    std::optional<long long> schemaVersion() override
    {
        if (s_->schemaVersionStep().isEmpty()) return std::nullopt;
        if (s_->versionHolds > 0 && s_->versionHeld) return s_->heldVersion;
        // With the server's start, which tells a server made again at the
        // same address from the one the shared catalogue was read from.
        PGresult* r = s_->runCatalogue("tev_cat_version",
                                       "SELECT schema_version, pg_postmaster_start_time()::text FROM public.tev_databases "
                                       "WHERE schema_name = $1",
                                       {s_->schema});
        std::optional<long long> v;
        if (PQntuples(r) == 1 && !PQgetisnull(r, 0, 0)) {
            v = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
            serverStart_ = text(r, 0, 1);
        }
        PQclear(r);
        if (v != s_->identitiesVersion) {
            s_->identities.clear();
            s_->identitiesVersion = v;
        }
        if (s_->versionHolds > 0) {
            s_->heldVersion = v;
            s_->versionHeld = true;
        }
        return v;
    }

    void holdSchemaVersion(bool hold) override
    {
        if (hold)
            ++s_->versionHolds;
        else if (s_->versionHolds > 0 && --s_->versionHolds == 0)
            s_->versionHeld = false;
    }

    QStringList tables() override
    {
        if (s_->schemaChangedInTx) {
            // The tables committed at the schema version now, as other
            // sessions read them, with the transaction's own creations and
            // drops laid over, in the catalogue's order (stored names'
            // bytes).
            if (!s_->otherChangeInTx)
                if (const auto shared = sharedCatalogue(true))
                    if (auto kept = sharedCatalogues().find(*shared, &PgSharedCatalogue::tables)) {
                        QStringList out = std::move(*kept);
                        out.removeIf([&](const QString& t) { return s_->tablesChangedInTx.contains(textfold::identifierFold(t)); });
                        const auto before = [](const QString& a, const QString& b) {
                            return physicalName(a).toUtf8() < physicalName(b).toUtf8();
                        };
                        for (const auto& [name, exists] : std::as_const(s_->tablesChangedInTx))
                            if (exists)
                                out.insert(std::lower_bound(out.begin(), out.end(), name, before), name);
                        return out;
                    }
            return tablesIn(s_->schema);
        }
        const auto shared = sharedCatalogue();
        if (!shared) return tablesIn(s_->schema);
        return sharedCatalogues().get(*shared, &PgSharedCatalogue::tables, [&] { return tablesIn(s_->schema); });
    }
    std::vector<ColumnInfo> columns(const QString& table) override
    {
        if (s_->schemaChangedInTx) {
            // A table the transaction's own changes did not touch has the
            // columns committed at the schema version now: what other
            // sessions read of them serves (a save creating and dropping
            // its work tables asks about its own table again after each),
            // and nothing this transaction reads is kept for them.
            if (!s_->otherChangeInTx && !s_->tablesChangedInTx.contains(textfold::identifierFold(table)))
                if (const auto shared = sharedCatalogue(true))
                    if (auto kept = sharedCatalogues().find(*shared, &PgSharedCatalogue::columns, table))
                        return std::move(*kept);
            return columnsIn(s_->schema, table);
        }
        const auto shared = sharedCatalogue();
        if (!shared) return columnsIn(s_->schema, table);
        return sharedCatalogues().get(*shared, &PgSharedCatalogue::columns, table, [&] {
            // A database's tables are asked about one after another (an
            // open, an upgrade check, a calculation's copies): one query
            // reads them all, where each table's own costs a round trip and
            // a plan.
            if (sharedCatalogues().claimEveryColumn(*shared)) {
                const auto lists = columnsOfEveryRelation(s_->schema);
                sharedCatalogues().keepColumns(*shared, lists);
                const auto it = lists.constFind(table);
                if (it != lists.constEnd()) return *it;
            }
            return columnsIn(s_->schema, table);
        });
    }

    QStringList tablesOf(const QString& database) override
    {
        if (database.isEmpty()) return tables();
        const QString schema = schemaOf(*s_, database);
        return schema.isNull() ? QStringList() : tablesIn(schema);
    }
    std::vector<ColumnInfo> columnsOf(const QString& database, const QString& table) override
    {
        if (database.isEmpty()) return columns(table);
        const QString schema = schemaOf(*s_, database);
        return schema.isNull() ? std::vector<ColumnInfo>() : columnsIn(schema, table);
    }

    std::optional<IndexDef> primaryKey(const QString& table) override
    {
        for (auto& ix : keptIndexList(table))
            if (ix.primary) return ix.def;
        return std::nullopt;
    }

    std::vector<IndexDef> indexes(const QString& table) override
    {
        std::vector<IndexDef> out;
        for (auto& ix : keptIndexList(table))
            out.push_back(ix.def);
        return out;
    }

    QStringList objectNames() override
    {
        // Keys and indexes under their declared names (kept in the index's
        // note when the stored name had to differ), then the triggers.
        // Prepared, the schema found by its quoted name and the notes
        // joined in (no namespace join to plan, no description query a row).
        PGresult* r = s_->runCatalogue("tev_cat_objects",
                                       "SELECT ic.relname, d.description FROM pg_class c "
                                       "JOIN pg_index i ON i.indrelid = c.oid JOIN pg_class ic ON ic.oid = i.indexrelid "
                                       "LEFT JOIN pg_description d ON d.objoid = i.indexrelid "
                                       "AND d.classoid = 'pg_class'::regclass AND d.objsubid = 0 "
                                       "WHERE c.relnamespace = to_regnamespace(quote_ident($1::text))::oid "
                                       "AND c.relkind IN ('r', 'p') AND NOT ($1::text = 'public' AND c.relname = 'tev_databases') "
                                       "UNION ALL SELECT t.tgname, NULL FROM pg_class c JOIN pg_trigger t ON t.tgrelid = c.oid "
                                       "WHERE c.relnamespace = to_regnamespace(quote_ident($1::text))::oid AND NOT t.tgisinternal "
                                       "AND NOT ($1::text = 'public' AND c.relname = 'tev_databases')",
                                       {s_->schema});
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i) {
            const QString physical = text(r, i, 0);
            const QJsonObject note = QJsonDocument::fromJson(text(r, i, 1).toUtf8()).object();
            out << note.value(QLatin1String("name")).toString(physical);
        }
        PQclear(r);
        return out;
    }

    QStringList triggers(const QString& table) override
    {
        // Prepared, and the table found by its quoted name: asked of every
        // table a schema check goes through.
        PGresult* r = s_->runCatalogue("tev_cat_triggers",
                                       "SELECT t.tgname FROM pg_trigger t "
                                       "WHERE t.tgrelid = to_regclass(format('%I.%I', $1::text, $2::text)) "
                                       "AND NOT t.tgisinternal ORDER BY 1",
                                       {s_->schema, physicalName(table)});
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i) out << text(r, i, 0);
        PQclear(r);
        return out;
    }

    // ------------------------------------------------------------ DDL

    void createTable(const TableDef& t) override
    {
        checkIdentifier(t.name);
        ensureDomains(t.columns);
        s_->runDdl(createTableSql(t), t.name, true);
    }

    void createTables(std::span<const TableDef* const> tables) override
    {
        // One text for all of them: a project's hundred-odd tables wait one
        // round trip, not one each. The domains they need are made first,
        // in one step too.
        std::vector<ColumnDef> columns;
        QStringList names;
        for (const TableDef* t : tables) {
            checkIdentifier(t->name);
            columns.insert(columns.end(), t->columns.begin(), t->columns.end());
            names << t->name;
        }
        if (names.isEmpty()) return;
        ensureDomains(columns);
        QString sql;
        for (const TableDef* t : tables)
            sql += createTableSql(*t);
        s_->runDdl(sql, names, true);
    }

    bool addsPrimaryKeyToRows() const override { return true; }

    void createKeys(std::span<const TableDef* const> tables, bool primaryKeys) override
    {
        // One text for all of them, as the tables were made.
        QString sql;
        QStringList names;
        for (const TableDef* t : tables) {
            checkIdentifier(t->name);
            if (primaryKeys && t->primaryKey)
                sql += keySql(*t, *t->primaryKey, true);
            for (const IndexDef& ix : t->indexes)
                sql += keySql(*t, ix, false);
            names << t->name;
        }
        if (!sql.isEmpty())
            s_->runDdl(sql, names, true);
    }

    // The table, its notes, key and indexes, as statements each ended by ";\n".
    QString createTableSql(const TableDef& t)
    {
        // One buffer for the table and one for its notes, the table's and each
        // column's name quoted once (a project's tables have some 4,600
        // columns): the text of columnSql and commentOnColumn.
        const QString table = qualified(t.name);
        QString sql = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (");
        QString notes;
        bool first = true;
        for (const ColumnDef& c : t.columns) {
            checkIdentifier(c.name);
            const QString name = quoteIdent(c.name);
            if (!std::exchange(first, false))
                sql += QStringLiteral(", ");
            sql += name;
            appendColumnType(sql, c);
            appendColumnNote(notes, table, name, c);
        }
        sql += QLatin1Char(')');
        if (t.fillFactor)
            sql += QStringLiteral(" WITH (fillfactor = %1)").arg(*t.fillFactor);
        sql += QStringLiteral(";\n");
        if (physicalName(t.name) != t.name)
            sql += QStringLiteral("COMMENT ON TABLE %1 IS %2;\n").arg(table, quoteLiteral(tableNoteText(t.name)));
        sql += notes;
        if (t.primaryKey)
            sql += keySql(t, *t.primaryKey, true);
        for (const IndexDef& ix : t.indexes)
            sql += keySql(t, ix, false);
        return sql;
    }

    bool keepsFillFactor() const override { return true; }

    std::optional<int> fillFactor(const QString& table) override
    {
        // Prepared, the table found by its quoted name.
        PGresult* r = s_->runCatalogue("tev_cat_fillfactor",
                                       "SELECT o.option_value FROM pg_class c "
                                       "CROSS JOIN LATERAL pg_options_to_table(c.reloptions) o "
                                       "WHERE c.oid = to_regclass(format('%I.%I', $1::text, $2::text)) "
                                       "AND o.option_name = 'fillfactor'",
                                       {s_->schema, physicalName(table)});
        std::optional<int> out;
        if (PQntuples(r) > 0)
            out = text(r, 0, 0).toInt();
        PQclear(r);
        return out;
    }

    void setFillFactor(const QString& table, int percent) override
    {
        s_->runDdl(QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)").arg(qualified(table)).arg(percent));
    }

    void addColumn(const QString& table, const ColumnDef& c) override
    {
        ensureDomains({c});
        s_->runDdl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;\n").arg(qualified(table), columnSql(c)) +
                   commentOnColumn(table, c));
    }

    void alterColumn(const QString& table, const ColumnDef& c) override
    {
        const auto cols = columns(table);
        const ColumnInfo* old = nullptr;
        for (const auto& o : cols)
            if (textfold::identifierFold(o.name) == textfold::identifierFold(c.name)) old = &o;
        if (!old)
            throw Error(err::ErrorsInCommand, QStringLiteral("列 '%1' はテーブル '%2' にありません。").arg(c.name, table), kSource);
        ColumnDef n = c;
        n.name = old->name;
        const QString q = quoteIdent(n.name);
        QString sql;
        if (old->type != n.type || old->size != n.size || old->precision != n.precision || old->scale != n.scale) {
            // The value goes through the base type and is assigned to the
            // new type: a domain checks it as it is stored. A column of an
            // older database loses its own check here (it has the domain's).
            ensureDomains({n});
            sql += QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2;\n").arg(qualified(table), olderWidthCheckName(n.name));
            sql += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::%4;\n")
                       .arg(qualified(table), q, typeSql(n), baseTypeSql(n));
        }
        if (old->nullable != n.nullable)
            sql += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3 NOT NULL;\n")
                       .arg(qualified(table), q, n.nullable ? QStringLiteral("DROP") : QStringLiteral("SET"));
        if (n.defaultValue)
            sql += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3;\n").arg(qualified(table), q, literalOf(*n.defaultValue));
        if (sql.isEmpty() && !n.defaultValue) return;
        if (n.defaultName.isEmpty()) n.defaultName = defaultNameOf(table, n.name);
        s_->runDdl(sql + commentOnColumn(table, n));
    }

    void dropColumn(const QString& table, const QString& column) override
    {
        s_->runDdl(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(qualified(table), quoteIdent(column)));
    }

    void addPrimaryKey(const QString& table, const IndexDef& key) override
    {
        if (primaryKey(table))
            throw Error(ErrorInfo{err::ErrorsInCommand,
                                  QStringLiteral("テーブル '%1' には既に主キーが定義されています。").arg(table), kSource,
                                  QStringLiteral("42P16"), packSqlState(QStringLiteral("42P16"))});
        s_->runDdl(keySql(tableShape(table), key, true));
    }

    void dropPrimaryKey(const QString& table, const QString& keyName) override
    {
        const QString key = textfold::identifierFold(keyName);
        if (!dropKey(table, [&](const IndexEntry& ix) { return ix.primary && textfold::identifierFold(ix.def.name) == key; }))
            throw Error(err::ErrorsInCommand, QStringLiteral("テーブル '%1' に主キー '%2' はありません。").arg(table, keyName), kSource);
    }

    void createIndex(const QString& table, const IndexDef& index) override { s_->runDdl(keySql(tableShape(table), index, false)); }

    void dropIndex(const QString& table, const QString& indexName) override
    {
        const QString key = textfold::identifierFold(indexName);
        if (!dropKey(table, [&](const IndexEntry& ix) { return textfold::identifierFold(ix.def.name) == key; }))
            throw Error(err::ErrorsInCommand, QStringLiteral("テーブル '%1' にインデックス '%2' はありません。").arg(table, indexName), kSource);
    }

    void createTrigger(const TriggerDef& trigger) override
    {
        if (trigger.postgresSql.trimmed().isEmpty())
            throw Error(err::ErrorsInCommand, QStringLiteral("トリガー '%1' には PostgreSQL の定義がありません。").arg(trigger.name), kSource);
        s_->runDdl(withPhysicalNames(trigger.postgresSql));
    }

    void dropTable(const QString& table) override
    {
        s_->runDdl(QStringLiteral("DROP TABLE %1").arg(qualified(table)), table);
    }

    QString qualifierFor(const QString& database) override
    {
        const QString schema = schemaOf(*s_, database);
        if (schema.isNull())
            throw Error(ErrorInfo{err::ErrorsInCommand,
                                  QStringLiteral("データベース '%1' は存在しません。名前が正しいかどうかを確認してください。").arg(database),
                                  kSource, QStringLiteral("3F000"), packSqlState(QStringLiteral("3F000"))});
        return quoteIdent(schema);
    }

    QString rowIdExpression() const override { return QStringLiteral("ctid"); }

    // Up to this many rows a bulk insert is one INSERT of bound values: one
    // round trip, where COPY takes two (its start, then the rows and its
    // end). From three rows of a save's wide tables on, the server's parse
    // and plan of the longer statement cost as much as COPY's second round
    // trip saves.
    static constexpr size_t kInsertedRows = 2;

    void bulkInsertRows(const QString& table, const QStringList& columns, size_t rowCount, const RowSource& rowAt,
                        const RowOverlay* overlay) override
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

    // The rows as one INSERT … VALUES of bound values, each the text COPY
    // would send for it (a text value always a string, Null only for Null
    // and Empty), so the server stores the same. False, with nothing sent,
    // when a row's width differs from the column list or a text holds a NUL
    // byte: COPY then reports it as it always has.
    bool insertRows(const QString& table, const QStringList& cols, size_t rowCount, const RowSource& rowAt,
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

    void copyRows(const QString& table, const QStringList& cols, size_t rowCount, const RowSource& rowAt, const RowOverlay* overlay,
                  const std::vector<int>& overAt)
    {
        const qsizetype columnCount = cols.size();
        const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(qualified(table), cols.join(QStringLiteral(", ")));
        s_->drain();
        // The transaction's savepoint step goes first in the same text: one
        // round trip for both.
        QByteArray text = sql.toUtf8();
        s_->c(); // a deferred opening connects first
        if (const char* step = s_->guardStep())
            text = QByteArray(step) + "; " + text;
        PGresult* r = PQexec(s_->c(), text.constData());
        if (PQresultStatus(r) != PGRES_COPY_IN)
            s_->fail(r);
        PQclear(r);
        // The session's own buffer, its room kept from one bulk insert to
        // the next: a save's rows are not written into fresh memory each time.
        QByteArray& buf = s_->copyBuffer;
        buf.resize(0);
        bool ok = true, widthDiffers = false; // (rows not all sent: by a row of another width, or a lost connection)
        for (size_t n = 0; n < rowCount; ++n) {
            std::span<const Value> row, over;
            try {
                row = rowAt(n);
                if (overlay)
                    over = overlay->valuesAt(n);
            } catch (...) {
                // The rows' own failure ends the copy; the server forgets it.
                PQputCopyEnd(s_->conn, "the rows could not be read");
                PGresult* left;
                while ((left = PQgetResult(s_->conn))) PQclear(left);
                s_->recover();
                throw;
            }
            if (row.size() != static_cast<size_t>(columnCount)) {
                PQputCopyEnd(s_->conn, "row width differs from the column list");
                ok = false;
                widthDiffers = true;
                break;
            }
            static const Value missing = Value::null();
            for (size_t i = 0; i < row.size(); ++i) {
                if (i) buf += '\t';
                const int k = overAt[i];
                appendCopyField(buf, k < 0 ? row[i] : static_cast<size_t>(k) < over.size() ? over[static_cast<size_t>(k)] : missing);
            }
            buf += '\n';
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
        r = PQgetResult(s_->conn);
        PGresult* extra;
        while ((extra = PQgetResult(s_->conn))) PQclear(extra);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            if (widthDiffers && PQresultStatus(r) == PGRES_FATAL_ERROR && columnCount > 0) {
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

    // UPDATE … FROM unnest($1::type[], …): each column's values as one
    // array, the element types those of a work table of the columns. A
    // column of texts, or of integers every value of which is a whole
    // number in the type's range, travels in the server's binary array
    // format (no parsing on the server); any other as an array literal of
    // the texts a bound value or COPY sends. A new or old value that is the
    // same in every row (the blank columns of most saves) goes as one
    // parameter of that type instead: the server then unnests, hashes and
    // compares only the columns that differ from row to row.
    // The most rows a keyed array update is run for by a kept statement.
    static constexpr size_t kKeptArrayRows = 64;

    void updateByKeyArrays(const QString& table, const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& columns,
                           const std::vector<ColumnDef>& matches, size_t rowCount, const RowSource& rowAt) override
    {
        const size_t width = keys.size() + columns.size() + matches.size();
        std::vector<const ColumnDef*> defs;
        for (const auto* cols : {&keys, &columns, &matches})
            for (const ColumnDef& c : *cols) defs.push_back(&c);
        for (size_t n = 0; n < rowCount; ++n)
            if (rowAt(n).size() != width)
                throw Error(err::ErrorsInCommand, QStringLiteral("更新する行の値の数が項目の数と合いません。"), kSource);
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

    QString description() const override
    {
        return s_->host.isEmpty() ? s_->database : QStringLiteral("%1 (%2)").arg(s_->database, s_->host);
    }

    std::unique_ptr<DriverStatement> callProcedure(const QString& name, int parameterCount) override
    {
        const auto fn = findProcedure(name);
        if (!fn)
            return Driver::callProcedure(name, parameterCount);
        QStringList ph;
        for (int i = 1; i <= parameterCount; ++i) ph << QStringLiteral("$%1").arg(i);
        return std::make_unique<PgStatement>(
            s_, QStringLiteral("SELECT * FROM %1.%2(%3)").arg(quoteIdent(fn->first), quoteIdent(fn->second), ph.join(QStringLiteral(", "))),
            true);
    }

    bool procedureExists(const QString& name) override { return findProcedure(name).has_value(); }

    // The own schema's functions and public's, but the layer's own (tev_):
    // what findProcedure looks through, in one question.
    QStringList procedureNames() override
    {
        // The schemas found by their quoted names, each once (a list of
        // them is built again for every row): no namespace join to plan.
        PGresult* r = s_->runCatalogue("tev_cat_procedures",
                                       "SELECT p.proname FROM pg_proc p "
                                       "WHERE (p.pronamespace = (SELECT to_regnamespace(quote_ident($1::text))::oid) "
                                       "OR p.pronamespace = (SELECT 'public'::regnamespace::oid)) "
                                       "AND p.proname NOT LIKE 'tev\\_%'",
                                       {s_->schema});
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i) out << text(r, i, 0);
        PQclear(r);
        return out;
    }

    Session& session() { return *s_; }

private:
    // A transaction begun: no savepoint, no change of its own yet.
    void began()
    {
        s_->inTx = true;
        s_->savepoint = s_->savepointDirty = s_->timeoutSetInTx = s_->schemaChangedInTx = s_->versionHeld = false;
    }

    using IndexEntry = PgIndexEntry;

    QString qualified(const QString& table) const { return quoteIdent(s_->schema) + QLatin1Char('.') + quoteIdent(table); }

    // The catalogue of the own database at its schema version now, shared
    // with the process's other sessions to it; null when nothing may be
    // kept: a database without a version (the server database), or a
    // transaction holding a schema change of its own (it may still be
    // rolled back without the version moving) unless `besideOwnChanges`
    // (the caller then only reads what is kept, of tables it did not touch).
    std::shared_ptr<PgSharedCatalogue> sharedCatalogue(bool besideOwnChanges = false)
    {
        if (s_->schemaChangedInTx && !besideOwnChanges) return nullptr;
        const std::optional<long long> now = schemaVersion();
        if (!now) return nullptr;
        const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5")
                                .arg(QString::fromUtf8(PQhost(s_->c())), QString::fromUtf8(PQport(s_->c())),
                                     QString::fromUtf8(PQdb(s_->c())), serverStart_, s_->schema);
        return sharedCatalogues().at(key, *now);
    }

    std::vector<IndexEntry> keptIndexList(const QString& table)
    {
        const auto shared = sharedCatalogue();
        if (!shared) return indexList(table);
        return sharedCatalogues().get(*shared, &PgSharedCatalogue::indexLists, table, [&] { return indexList(table); });
    }

    // Names and types of a table's columns, for the DDL of its keys.
    TableDef tableShape(const QString& table)
    {
        TableDef t;
        t.name = table;
        for (const auto& c : columns(table)) {
            ColumnDef d;
            d.name = c.name;
            d.type = c.type;
            t.columns.push_back(d);
        }
        return t;
    }

    // Drops the first key or index of the table that `which` accepts; false when none does.
    template <class Pred>
    bool dropKey(const QString& table, Pred which)
    {
        for (auto& ix : indexList(table)) {
            if (!which(ix)) continue;
            if (ix.constraint)
                s_->runDdl(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(qualified(table), quoteIdent(ix.physical)));
            else
                s_->runDdl(QStringLiteral("DROP INDEX %1.%2").arg(quoteIdent(s_->schema), quoteIdent(ix.physical)));
            return true;
        }
        return false;
    }

    QStringList tablesIn(const QString& schema)
    {
        PGresult* r = s_->runCatalogue("tev_cat_tables",
                                       "SELECT c.relname, d.description FROM pg_class c "
                                       "LEFT JOIN pg_description d ON d.objoid = c.oid AND d.classoid = 'pg_class'::regclass "
                                       "AND d.objsubid = 0 "
                                       "WHERE c.relnamespace = to_regnamespace(quote_ident($1::text))::oid "
                                       "AND c.relkind IN ('r', 'p') ORDER BY 1",
                                       {schema});
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i) out << nameFromNote(text(r, i, 0), text(r, i, 1));
        PQclear(r);
        if (schema == QLatin1String("public")) out.removeAll(QStringLiteral("tev_databases"));
        return out;
    }

    std::vector<ColumnInfo> columnsIn(const QString& schema, const QString& table)
    {
        // The relation found by its quoted name (one lookup, no join of the
        // class and namespace catalogues to plan).
        PGresult* r = s_->runCatalogue("tev_cat_columns",
                                       "SELECT a.attname, " TEV_PG_BASE_TYPE_OF_ATTRIBUTE ", a.attnotnull, d.description "
                                       "FROM pg_attribute a JOIN pg_type ty ON ty.oid = a.atttypid "
                                       "LEFT JOIN pg_description d ON d.objoid = a.attrelid AND d.classoid = 'pg_class'::regclass "
                                       "AND d.objsubid = a.attnum "
                                       "WHERE a.attrelid = to_regclass(format('%I.%I', $1::text, $2::text)) AND a.attnum > 0 "
                                       "AND NOT a.attisdropped ORDER BY a.attnum",
                                       {schema, physicalName(table)});
        std::vector<ColumnInfo> out;
        for (int i = 0; i < PQntuples(r); ++i) {
            ColumnInfo c = columnFromCatalogue(text(r, i, 0), text(r, i, 1).toUInt(), text(r, i, 2).toInt(),
                                               text(r, i, 3) == QLatin1String("t"), text(r, i, 4));
            c.table = table;
            out.push_back(c);
        }
        PQclear(r);
        return out;
    }

    // The columns of every relation of `schema` that has any (tables and
    // views), by stored name, each list as columnsIn gives it. The rows come
    // unordered and are put in order here: the server's sort of some
    // thousand rows by relation name costs as much as reading them.
    QHash<QString, std::vector<ColumnInfo>> columnsOfEveryRelation(const QString& schema)
    {
        PGresult* r = s_->runCatalogue("tev_cat_all_columns",
                                       "SELECT c.relname, cd.description, a.attnum, a.attname, " TEV_PG_BASE_TYPE_OF_ATTRIBUTE ", "
                                       "a.attnotnull, d.description FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                       "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                       "JOIN pg_type ty ON ty.oid = a.atttypid "
                                       "LEFT JOIN pg_description d ON d.objoid = c.oid AND d.classoid = 'pg_class'::regclass "
                                       "AND d.objsubid = a.attnum "
                                       "LEFT JOIN pg_description cd ON cd.objoid = c.oid AND cd.classoid = 'pg_class'::regclass "
                                       "AND cd.objsubid = 0 "
                                       "WHERE n.nspname = $1 AND c.relkind IN ('r', 'p', 'v', 'm', 'f')",
                                       {schema});
        // By stored name: the declared name, and the columns by number.
        QHash<QString, std::pair<QString, std::vector<std::pair<int, ColumnInfo>>>> byRelation;
        for (int i = 0; i < PQntuples(r); ++i) {
            auto& [name, cols] = byRelation[text(r, i, 0)];
            if (cols.empty()) name = nameFromNote(text(r, i, 0), text(r, i, 1));
            ColumnInfo c = columnFromCatalogue(text(r, i, 3), text(r, i, 4).toUInt(), text(r, i, 5).toInt(),
                                               text(r, i, 6) == QLatin1String("t"), text(r, i, 7));
            c.table = name;
            cols.emplace_back(text(r, i, 2).toInt(), std::move(c));
        }
        PQclear(r);
        QHash<QString, std::vector<ColumnInfo>> out;
        for (auto& relation : byRelation) {
            auto& [name, cols] = relation;
            std::sort(cols.begin(), cols.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            std::vector<ColumnInfo>& list = out[name];
            list.reserve(cols.size());
            for (auto& numbered : cols) list.push_back(std::move(numbered.second));
        }
        return out;
    }

    std::vector<IndexEntry> indexList(const QString& table)
    {
        // The table is found first (by its quoted name) and its constraints
        // through their table's index: a plan that reads every constraint of
        // the database for each index column costs milliseconds a table. The
        // notes joined in (the description function is a query of its own
        // for every row).
        // Prepared, as a question asked of table after table.
        PGresult* r = s_->runCatalogue(
            "tev_cat_indexes",
            "SELECT ic.relname, d.description, i.indisprimary, i.indisunique, "
            "k, pg_get_indexdef(i.indexrelid, k, false), (i.indoption[k - 1] & 1) = 1, "
            "i.indexrelid IN (SELECT x.conindid FROM pg_constraint x WHERE x.conrelid = i.indrelid) "
            "FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid "
            "LEFT JOIN pg_description d ON d.objoid = i.indexrelid AND d.classoid = 'pg_class'::regclass "
            "AND d.objsubid = 0 "
            "CROSS JOIN LATERAL generate_series(1, i.indnkeyatts) k "
            "WHERE i.indrelid = to_regclass(format('%I.%I', $1::text, $2::text)) ORDER BY ic.relname, k",
            {s_->schema, physicalName(table)});
        std::vector<IndexEntry> out;
        for (int i = 0; i < PQntuples(r); ++i) {
            const QString physical = text(r, i, 0);
            if (out.empty() || out.back().physical != physical) {
                IndexEntry e;
                e.physical = physical;
                const QJsonObject note = QJsonDocument::fromJson(text(r, i, 1).toUtf8()).object();
                e.def.name = note.value(QLatin1String("name")).toString(physical);
                e.primary = text(r, i, 2) == QLatin1String("t") || note.value(QLatin1String("primary")).toBool();
                e.def.unique = text(r, i, 3) == QLatin1String("t");
                e.constraint = text(r, i, 7) == QLatin1String("t");
                out.push_back(e);
            }
            QString col = text(r, i, 5);
            if (col.startsWith(QLatin1String("rtrim(")) && col.endsWith(QLatin1Char(')')))
                col = col.mid(6, col.size() - 7);
            // A column of a width's domain, given to rtrim as its text.
            if (col.startsWith(QLatin1Char('(')) && col.endsWith(QLatin1String(")::text")))
                col = col.mid(1, col.size() - 8);
            out.back().def.columns << declaredName(unquoteIdent(col));
            out.back().def.descending << (text(r, i, 6) == QLatin1String("t"));
        }
        PQclear(r);
        for (auto& e : out)
            if (!e.def.descending.contains(true)) e.def.descending.clear();
        return out;
    }

    static QString baseTypeSql(const ColumnDef& c)
    {
        switch (c.type) {
        case SqlType::Bit:
        case SqlType::TinyInt:
        case SqlType::SmallInt: return QStringLiteral("smallint");
        case SqlType::Int: return QStringLiteral("integer");
        case SqlType::BigInt: return QStringLiteral("bigint");
        case SqlType::Real: return QStringLiteral("real");
        case SqlType::Float: return QStringLiteral("double precision");
        case SqlType::Money: return QStringLiteral("numeric(19,4)");
        case SqlType::SmallMoney: return QStringLiteral("numeric(10,4)");
        case SqlType::Decimal:
            return c.precision > 0 ? QStringLiteral("numeric(%1,%2)").arg(c.precision).arg(c.scale) : QStringLiteral("numeric");
        case SqlType::Char:
        case SqlType::VarChar:
        case SqlType::Text: return QStringLiteral("text");
        case SqlType::NChar:
        case SqlType::NVarChar: return c.size > 0 ? QStringLiteral("varchar(%1)").arg(c.size) : QStringLiteral("text");
        case SqlType::DateTime: return QStringLiteral("timestamp(3)");
        case SqlType::SmallDateTime: return QStringLiteral("timestamp(0)");
        case SqlType::Binary:
        case SqlType::VarBinary:
        case SqlType::Image: return QStringLiteral("bytea");
        }
        return QStringLiteral("text");
    }

    // The domain of public that types a column with a byte width (one a
    // width, shared by every such column of the server database) or a byte
    // range; empty for any other column. Its check is named tev_w…, which
    // numberForState reads as a value too wide. A text's Shift-JIS bytes are
    // never more than its UTF-8 bytes, so a text whose UTF-8 fits (most
    // texts, and every ASCII one) is let through without being counted; the
    // count is a call (tev_sjiswidth). A session keeps a domain's check
    // compiled; a value assigned from a column of the same domain is not
    // checked again.
    static QString domainOf(const ColumnDef& c)
    {
        if ((c.type == SqlType::VarChar || c.type == SqlType::Char) && c.size > 0)
            return QStringLiteral("tev_w%1").arg(c.size);
        if (c.type == SqlType::TinyInt) return QStringLiteral("tev_tinyint");
        return {};
    }

    // The statement making the domain domainOf(c) names for column `c`.
    static QString createDomainSql(const ColumnDef& c)
    {
        if (c.type == SqlType::TinyInt)
            return QStringLiteral("CREATE DOMAIN public.tev_tinyint AS smallint CONSTRAINT tev_w_tinyint CHECK (VALUE BETWEEN 0 AND 255)");
        return QStringLiteral("CREATE DOMAIN public.tev_w%1 AS text CONSTRAINT tev_w%1 "
                              "CHECK (octet_length(VALUE) <= %1 OR public.tev_sjiswidth(VALUE) <= %1)")
            .arg(c.size);
    }

    // The domains of `columns` made where they are missing. Each is made in
    // a transaction of its own, committed at once, so that no other
    // session's table waits for this session's transaction to end: on this
    // connection outside a transaction, else on a second one. Sessions
    // making the same domain at once wait for each other only for that
    // step, and the later finds it there.
    void ensureDomains(const std::vector<ColumnDef>& columns)
    {
        // (each wanted domain with a column it types)
        std::vector<std::pair<QString, const ColumnDef*>> wanted;
        const auto isWanted = [&](const QString& d) {
            return std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == d; });
        };
        for (const ColumnDef& c : columns)
            if (const QString d = domainOf(c); !d.isEmpty() && !s_->domains.contains(d) && !isWanted(d))
                wanted.emplace_back(d, &c);
        if (wanted.empty()) return;
        if (!std::exchange(s_->domainsRead, true)) {
            PGresult* r = s_->runCatalogue("tev_cat_domains",
                                           "SELECT t.typname FROM pg_type t WHERE t.typnamespace = 'public'::regnamespace "
                                           "AND t.typtype = 'd' AND t.typname LIKE 'tev\\_%'",
                                           {});
            for (int i = 0; i < PQntuples(r); ++i) s_->domains.insert(text(r, i, 0));
            PQclear(r);
            std::erase_if(wanted, [&](const auto& w) { return s_->domains.contains(w.first); });
            if (wanted.empty()) return;
        }
        QString sql = QStringLiteral("DO $tevd$ BEGIN\n");
        for (const auto& w : wanted)
            sql += QStringLiteral("BEGIN %1; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;\n").arg(createDomainSql(*w.second));
        sql += QStringLiteral("END $tevd$");
        if (!s_->inTx) {
            s_->simple(sql);
        } else {
            PGconn* side = secondConnection(s_->c());
            PGresult* r = PQexec(side, sql.toUtf8().constData());
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            ErrorInfo e;
            if (!ok) e = errorOf(r, side);
            PQclear(r);
            PQfinish(side);
            if (!ok) throw Error(e);
        }
        for (const auto& w : wanted) s_->domains.insert(w.first);
    }

    static QString typeSql(const ColumnDef& c)
    {
        const QString domain = domainOf(c);
        QString t = domain.isEmpty() ? baseTypeSql(c) : QStringLiteral("public.") + domain;
        if (isTextType(c.type)) t += QStringLiteral(" COLLATE public.tev_ci");
        return t;
    }

    // The table check a column of an older database may have in place of
    // its domain: kept while the column is, dropped when its type changes.
    static QString olderWidthCheckName(const QString& column) { return quoteIdent(QStringLiteral("tev_w_") + shortHash(column)); }

    static QString columnSql(const ColumnDef& c)
    {
        checkIdentifier(c.name);
        QString s = quoteIdent(c.name);
        appendColumnType(s, c);
        return s;
    }
    // What follows the column's name in its clause.
    static void appendColumnType(QString& s, const ColumnDef& c)
    {
        s += QLatin1Char(' ');
        s += typeSql(c);
        if (c.identity)
            s += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        if (!c.nullable || c.identity)
            s += QStringLiteral(" NOT NULL");
        if (c.defaultValue && !c.identity)
            s += QStringLiteral(" DEFAULT ") + literalOf(*c.defaultValue);
    }

    QString commentOnColumn(const QString& table, const ColumnDef& c) const
    {
        QString sql;
        appendColumnNote(sql, qualified(table), quoteIdent(c.name), c);
        return sql;
    }
    // The statement of a column's note, its table and name quoted already.
    static void appendColumnNote(QString& sql, const QString& table, const QString& column, const ColumnDef& c)
    {
        sql += QStringLiteral("COMMENT ON COLUMN ");
        sql += table;
        sql += QLatin1Char('.');
        sql += column;
        sql += QStringLiteral(" IS ");
        sql += quoteLiteral(columnNoteText(c));
        sql += QStringLiteral(";\n");
    }

    QString defaultNameOf(const QString& table, const QString& column)
    {
        for (const auto& c : defaultConstraints(table))
            if (c.second == column) return c.first;
        return {};
    }

public:
    // Named default constraints of a table: (name, column).
    std::vector<std::pair<QString, QString>> defaultConstraints(const QString& table)
    {
        PGresult* r = s_->run(QStringLiteral("SELECT a.attname, col_description(c.oid, a.attnum) FROM pg_class c "
                                             "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                             "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                             "WHERE n.nspname = $1 AND c.relname = $2 ORDER BY a.attnum"),
                              {s_->schema, physicalName(table)});
        std::vector<std::pair<QString, QString>> out;
        for (int i = 0; i < PQntuples(r); ++i) {
            const ColumnNote note = parseColumnNote(text(r, i, 1));
            if (!note.defaultName.isEmpty()) out.emplace_back(note.defaultName, nameFromNote(text(r, i, 0), text(r, i, 1)));
        }
        PQclear(r);
        return out;
    }

private:
    // DDL of a key or index. Text columns are keyed through rtrim() so that
    // trailing blanks do not make two keys differ; such a primary key is a
    // unique index over NOT NULL columns.
    QString keySql(const TableDef& t, const IndexDef& ix, bool primary)
    {
        QStringList parts;
        bool hasText = false;
        for (qsizetype i = 0; i < ix.columns.size(); ++i) {
            const ColumnDef* c = t.column(ix.columns[i]);
            const QString name = c ? c->name : ix.columns[i];
            const bool textKey = c && isTextType(c->type);
            hasText = hasText || textKey;
            QString part = textKey ? QStringLiteral("rtrim(%1)").arg(quoteIdent(name)) : quoteIdent(name);
            if (i < ix.descending.size() && ix.descending[i]) part += QStringLiteral(" DESC");
            parts << part;
        }
        const QString physical = QStringLiteral("tev_ix_") + shortHash(t.name + QChar(0x1F) + ix.name);
        QString sql;
        if (primary && !hasText && ix.descending.isEmpty()) {
            sql = QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3);\n")
                      .arg(qualified(t.name), quoteIdent(physical), parts.join(QStringLiteral(", ")));
        } else {
            if (primary)
                for (const QString& c : ix.columns) {
                    const ColumnDef* d = t.column(c);
                    sql += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL;\n").arg(qualified(t.name), quoteIdent(d ? d->name : c));
                }
            sql += QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);\n")
                       .arg(primary || ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdent(physical), qualified(t.name),
                            parts.join(QStringLiteral(", ")));
        }
        sql += QStringLiteral("COMMENT ON INDEX %1.%2 IS %3;\n")
                   .arg(quoteIdent(s_->schema), quoteIdent(physical), quoteLiteral(indexNoteText(ix.name, primary)));
        return sql;
    }

    // The bytes of a field's text with COPY's escapes: the runs between the
    // characters that need one go in whole.
    static void appendCopyEscaped(QByteArray& buf, const char* p, qsizetype n)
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

    // A finite number as valueText writes it (printf's %.17g: a whole number
    // below 1e17 in plain digits, which an integer column takes too), into
    // `out` without a buffer of its own: the count of its characters, or -1
    // for NaN and the infinities, which go through valueText.
    static constexpr int kDigits = 32;
    static int finiteDigits(double d, char (&out)[kDigits])
    {
        if (!(d == d && d <= 1.7976931348623157e308 && d >= -1.7976931348623157e308))
            return -1;
        const auto r = std::to_chars(out, out + kDigits, d, std::chars_format::general, 17);
        return static_cast<int>(r.ptr - out);
    }

    // A value as insertRows binds it: the text appendCopyField writes,
    // unescaped; a null array for Null.
    static QByteArray boundCopyText(const Value& v)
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

    static void appendCopyField(QByteArray& buf, const Value& v)
    {
        switch (v.type()) {
        case Value::Type::Text: {
            // Plain ASCII without an escape goes into the buffer as it is
            // read; the rest through UTF-8.
            const QString& s = v.asText();
            const qsizetype at = buf.size();
            buf.resize(at + s.size());
            char* out = buf.data() + at;
            for (const QChar ch : s) {
                const char16_t u = ch.unicode();
                if (u >= 0x80 || u == '\\' || u == '\t' || u == '\n' || u == '\r') {
                    buf.resize(at);
                    const QByteArray t = s.toUtf8();
                    appendCopyEscaped(buf, t.constData(), t.size());
                    return;
                }
                *out++ = static_cast<char>(u);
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

    // Counter values written by a bulk insert move the counter past them.
    void advanceIdentities(const QString& table, const QStringList& columns)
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
    void advanceIdentities(const QString& table, const QStringList& columns, const QStringList& ids)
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

    // The empty schema of this database goes, and the schema of `database`
    // becomes this database's under its name, in one transaction under the
    // lock of the name table. The functions made with the search path of
    // their database get this one's, as a function made here would. The long
    // names of its tables and columns are learnt as making them would.
    bool takeOverDatabase(const QString& database) override
    {
        if (s_->inTx)
            throw Error(err::OperationNotAllowed, QStringLiteral("トランザクションの実行中は複写できません。"), kSource);
        const QString own = s_->schema;
        s_->simple("BEGIN");
        try {
            PQclear(s_->run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSetupLockKey)));
            const QString from = firstValue(s_->run(QStringLiteral("DELETE FROM public.tev_databases WHERE name = $1 AND schema_name <> $2 "
                                                                   "RETURNING schema_name"),
                                                    {textfold::identifierFold(database), own}, true));
            if (from.isNull()) {
                s_->simple("ROLLBACK");
                return false;
            }
            const QString objects = firstValue(s_->run(QStringLiteral("SELECT (SELECT count(*) FROM pg_class WHERE relnamespace = $1::regnamespace) "
                                                                      "+ (SELECT count(*) FROM pg_proc WHERE pronamespace = $1::regnamespace)"),
                                                       {own}));
            if (objects != QLatin1String("0"))
                throw Error(err::ErrorsInCommand, QStringLiteral("データベース '%1' は空ではありません。").arg(s_->database), kSource);
            s_->simple(QStringLiteral("DROP SCHEMA %1; ALTER SCHEMA %2 RENAME TO %1; %3")
                           .arg(quoteIdent(own), quoteIdent(from), s_->schemaVersionStep()));
            PGresult* r = s_->run(QStringLiteral("SELECT p.oid::regprocedure::text FROM pg_proc p WHERE p.pronamespace = $1::regnamespace "
                                                 "AND EXISTS (SELECT 1 FROM unnest(p.proconfig) c WHERE c LIKE 'search\\_path=%') ORDER BY 1"),
                                  {own});
            QString alter;
            for (int i = 0; i < PQntuples(r); ++i)
                alter += QStringLiteral("ALTER FUNCTION %1 SET search_path FROM CURRENT;\n").arg(text(r, i, 0));
            PQclear(r);
            if (!alter.isEmpty())
                s_->simple(alter);
            r = s_->run(QStringLiteral("SELECT d.description FROM pg_description d JOIN pg_class c ON c.oid = d.objoid "
                                       "AND d.classoid = 'pg_class'::regclass WHERE c.relnamespace = $1::regnamespace "
                                       "AND d.description LIKE '{%'"),
                        {own});
            for (int i = 0; i < PQntuples(r); ++i) {
                const QString declared = QJsonDocument::fromJson(text(r, i, 0).toUtf8()).object().value(QLatin1String("name")).toString();
                if (!declared.isEmpty())
                    physicalName(declared);
            }
            PQclear(r);
            s_->simple("COMMIT");
        } catch (...) {
            PQclear(PQexec(s_->conn, "ROLLBACK"));
            s_->versionHeld = false;
            throw;
        }
        s_->versionHeld = false;
        s_->tables.clear();
        s_->identities.clear();
        return true;
    }

    // (schema, stored name) of a function of this database or of public, by the width fold.
    std::optional<std::pair<QString, QString>> findProcedure(const QString& name)
    {
        QString bare = name;
        const int semi = bare.indexOf(QLatin1Char(';'));
        if (semi >= 0) bare = bare.left(semi); // "name;1" as procedures were numbered
        bare = unquoteIdent(bare.section(QLatin1Char('.'), -1));
        if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']'))) bare = bare.mid(1, bare.size() - 2);
        const QString key = textfold::identifierFold(bare);
        // The own schema's functions come first and are kept by the schema
        // version; those of public (the server database's, which has no
        // version) are read at every question that the own ones do not answer.
        if (const auto shared = sharedCatalogue()) {
            const QStringList own =
                sharedCatalogues().get(*shared, &PgSharedCatalogue::functions, [&] { return functionsIn(s_->schema); });
            for (const QString& f : own)
                if (textfold::identifierFold(f) == key) return std::make_pair(s_->schema, f);
        } else if (s_->schema != QLatin1String("public")) {
            for (const QString& f : functionsIn(s_->schema))
                if (textfold::identifierFold(f) == key) return std::make_pair(s_->schema, f);
        }
        for (const QString& f : functionsIn(QStringLiteral("public")))
            if (textfold::identifierFold(f) == key) return std::make_pair(QStringLiteral("public"), f);
        return std::nullopt;
    }

    // Stored names of the functions of one schema, but the layer's own (tev_).
    QStringList functionsIn(const QString& schema)
    {
        PGresult* r = s_->runCatalogue("tev_cat_functions",
                                       "SELECT p.proname FROM pg_proc p "
                                       "WHERE p.pronamespace = to_regnamespace(quote_ident($1::text))::oid "
                                       "AND p.proname NOT LIKE 'tev\\_%'",
                                       {schema});
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i) out << text(r, i, 0);
        PQclear(r);
        return out;
    }

    std::shared_ptr<Session> s_;
    QString serverStart_; // the server's start, as the last version read gave it
};

// A connection to the server database only (no schema), for the server-level operations.
std::shared_ptr<Session> serverSession(const ConnectionSettings& settings)
{
    auto s = openSession(settings);
    s->schema = QStringLiteral("public");
    return s;
}

} // namespace

std::unique_ptr<Driver> makePgDriver(const ConnectionSettings& settings)
{
    auto s = openSession(settings);
    if (settings.database.isEmpty()) {
        s->schema = QStringLiteral("public");
        s->simple(QStringLiteral("SET search_path = %1, public").arg(quoteIdent(s->schema)));
        return std::make_unique<PgDriver>(std::move(s));
    }
    // The database's schema found and made the search path in one round
    // trip (a connection is opened for nearly every task), only when the
    // name is listed. quote_ident quotes as SET does when it keeps the
    // value, so the path reads the same as SET search_path = "schema", public.
    s->schema = firstValue(s->runCatalogue("tev_cat_schema",
                                           "SELECT schema_name, set_config('search_path', "
                                           "quote_ident(schema_name) || ', public', false) "
                                           "FROM public.tev_databases WHERE name = $1",
                                           {textfold::identifierFold(settings.database)}));
    if (s->schema.isNull())
        throw Error(ErrorInfo{err::CannotOpen,
                              QStringLiteral("ログインで要求されたデータベース \"%1\" を開けません。").arg(settings.database),
                              kSource, QStringLiteral("3D000"), packSqlState(QStringLiteral("3D000"))});
    // The connection goes back to the pool until the first command needs
    // one (Session::connectDeferred): an opening that is never asked
    // anything holds no server session, and the next opening takes this one.
    if (s->pool) {
        s->pool->give(s->conn, s->poolKey, std::move(s->catalogueStatements), s->leftPreparedCleanup());
        s->conn = nullptr;
        s->deferred = settings;
    }
    return std::make_unique<PgDriver>(std::move(s));
}

QString pgCreateTablesText(const DatabaseDef& def, const QString& schema)
{
    // A driver over a session without a connection: making the text asks nothing.
    auto s = std::make_shared<Session>();
    s->schema = schema;
    PgDriver d(s);
    QString sql;
    for (const TableDef& t : def.tables)
        sql += d.createTableSql(t);
    return sql;
}

namespace {

// `step` in one transaction of a server session, under the setup lock the
// server-level operations take; rolled back when it throws.
template <class Step>
void underSetupLock(const ConnectionSettings& settings, Step&& step)
{
    auto s = serverSession(settings);
    s->simple("BEGIN");
    try {
        PQclear(s->run(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSetupLockKey)));
        step(*s);
        s->simple("COMMIT");
    } catch (...) {
        PQclear(PQexec(s->conn, "ROLLBACK"));
        throw;
    }
}

// Refuses a database name the server lists already.
void requireFreeName(Session& s, const QString& database)
{
    if (!schemaOf(s, database).isNull())
        throw Error(ErrorInfo{err::ErrorsInCommand,
                              QStringLiteral("データベース '%1' は既に存在します。別のデータベース名を指定してください。").arg(database),
                              kSource, QStringLiteral("42P04"), packSqlState(QStringLiteral("42P04"))});
}

// A database the server does not list: `what` cannot be done to it.
Error missingDatabase(const QString& database, const QString& what)
{
    return Error(ErrorInfo{err::ErrorsInCommand, QStringLiteral("データベース '%1' は存在しないため、%2。").arg(database, what), kSource,
                           QStringLiteral("3D000"), packSqlState(QStringLiteral("3D000"))});
}

} // namespace

void pgCreateDatabase(const ConnectionSettings& settings)
{
    if (settings.database.trimmed().isEmpty())
        throw Error(err::ErrorsInCommand, QStringLiteral("データベース名がありません。"), kSource);
    underSetupLock(settings, [&](Session& s) {
        requireFreeName(s, settings.database);
        const QString schema = QStringLiteral("d") + firstValue(s.run(QStringLiteral("SELECT nextval('public.tev_schema_seq')")));
        s.simple(QStringLiteral("CREATE SCHEMA %1").arg(quoteIdent(schema)));
        PQclear(s.run(QStringLiteral("INSERT INTO public.tev_databases (name, display_name, schema_name) VALUES ($1, $2, $3)"),
                      {textfold::identifierFold(settings.database), settings.database, schema}));
    });
}

void pgDropDatabase(const ConnectionSettings& settings)
{
    underSetupLock(settings, [&](Session& s) {
        const QString schema = schemaOf(s, settings.database);
        if (schema.isNull())
            throw missingDatabase(settings.database, QStringLiteral("削除できません"));
        s.simple(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(quoteIdent(schema)));
        PQclear(s.run(QStringLiteral("DELETE FROM public.tev_databases WHERE schema_name = $1"), {schema}));
    });
}

void pgRenameDatabase(const ConnectionSettings& from, const QString& to)
{
    if (to.trimmed().isEmpty())
        throw Error(err::ErrorsInCommand, QStringLiteral("データベース名がありません。"), kSource);
    underSetupLock(from, [&](Session& s) {
        requireFreeName(s, to);
        // Only the name row changes: the schema keeps its name, so what it
        // holds (functions made with their search path among them) and the
        // sessions open on it stay as they are.
        const QString schema = firstValue(s.run(QStringLiteral("UPDATE public.tev_databases SET name = $1, display_name = $2 "
                                                               "WHERE name = $3 RETURNING schema_name"),
                                                {textfold::identifierFold(to), to, textfold::identifierFold(from.database)}, true));
        if (schema.isNull())
            throw missingDatabase(from.database, QStringLiteral("名前を変更できません"));
    });
}

void pgCloseIdleConnections()
{
    if (auto pool = SessionPool::instance())
        pool->closeAll();
}

bool pgDatabaseExists(const ConnectionSettings& settings)
{
    auto s = serverSession(settings);
    return !schemaOf(*s, settings.database).isNull();
}

} // namespace platform::db
