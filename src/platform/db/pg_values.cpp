// The PostgreSQL backend: names and values, as statements carry them to the
// server and as results bring them back.
#include "platform/db/pg_driver_p.h"

namespace platform::db::pg {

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

NumericAs numericAs(SqlType declared, int precision)
{
    if (isMoneyType(declared)) return NumericAs::Currency;
    if (declared == SqlType::Decimal && precision == 0) return NumericAs::CurrencyIfExact;
    return NumericAs::Double;
}

namespace {

// A numeric's text in its plain form ([-]digits[.digits], at most 4 digits
// after the point, at most 14 before it) as an amount, without a string of
// its own; any other form is left to Currency::parse.
bool plainAmount(const char* s, int len, std::int64_t& scaled)
{
    const char* p = s;
    const char* end = s + len;
    const bool neg = p < end && *p == '-';
    if (neg) ++p;
    std::int64_t whole = 0;
    int digits = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits)
        whole = whole * 10 + (*p - '0');
    if (digits == 0 || digits > 14)
        return false;
    std::int64_t frac = 0;
    int fracDigits = 0;
    if (p < end && *p == '.') {
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++fracDigits)
            frac = frac * 10 + (*p - '0');
        if (fracDigits > 4)
            return false;
    }
    if (p != end)
        return false;
    for (; fracDigits < 4; ++fracDigits)
        frac *= 10;
    const std::int64_t a = whole * Currency::Scale + frac;
    scaled = neg ? -a : a;
    return true;
}

// A number's whole text read as one; false where it is not of that form.
template <typename T>
bool wholeNumber(const char* s, int len, T& out)
{
    const auto r = std::from_chars(s, s + len, out);
    return r.ec == std::errc() && r.ptr == s + len;
}

} // namespace

Value convertValue(const char* s, int len, Oid oid, SqlType declared, NumericAs numeric)
{
    switch (oid) {
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid: {
        long long i = 0;
        if (!wholeNumber(s, len, i))
            i = QByteArray::fromRawData(s, len).toLongLong();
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
        if (std::int64_t scaled = 0; numeric != NumericAs::Double && plainAmount(s, len, scaled))
            return Value(Currency::fromScaled(scaled));
        if (double d = 0; numeric == NumericAs::Double && len > 0 && s[0] != '+' && wholeNumber(s, len, d)
                          && std::isfinite(d))
            return Value(d);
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
        return Value(storedUtf8Text(s, len));
    }
    default: return Value(storedUtf8Text(s, len));
    }
}

} // namespace platform::db::pg
