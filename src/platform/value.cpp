#include "platform/value.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace platform {

namespace {

Error nullError() { return Error(err::InvalidUseOfNull, QStringLiteral("Null の使い方が不正です。")); }
Error mismatch() { return Error(err::TypeMismatch, QStringLiteral("型が一致しません。")); }
Error overflow() { return Error(err::Overflow, QStringLiteral("オーバーフローしました。")); }

// Round half to even: the rule of the integer and currency conversions.
double roundHalfEven(double d)
{
    double r = std::nearbyint(d); // default rounding mode is to nearest, ties to even
    return r;
}

// Parse a number as the variant conversions accept it: blanks around, a sign,
// digits with an optional decimal point, an optional exponent; thousands
// separators (",") are dropped wherever they stand.
bool parseNumber(QStringView text, double& out)
{
    QString t = text.trimmed().toString();
    // Where the commas stand is not checked: "1,2,3" reads as 123, and a text of commas alone is
    // refused as empty.
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    // Full-width digits and signs typed into numeric cells read as their half-width forms.
    for (QChar& c : t) {
        ushort u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19) c = QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0E) c = QLatin1Char('.');
        else if (u == 0xFF0D || u == 0x2212) c = QLatin1Char('-');
        else if (u == 0xFF0B) c = QLatin1Char('+');
    }
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

} // namespace

Currency Currency::fromDouble(double d)
{
    // NaN fails both comparisons below, so the negated test sends it to the overflow error too.
    // The upper bound is exclusive because 2^63 itself does not fit the integer.
    double s = roundHalfEven(d * Scale);
    // The whole fixed-point range: -2^63 <= s < 2^63 (in ten-thousandths).
    if (!(s >= -9223372036854775808.0 && s < 9223372036854775808.0))
        throw overflow();
    // A product that is a whole number below 2^40 lies within 2^-13 of the
    // decimal value of d, far from any rounding boundary: the decimal text
    // gives the same number, so it is taken as it is.
    const double product = d * Scale;
    if (product == s && std::fabs(product) < 1099511627776.0)
        return Currency{static_cast<std::int64_t>(s)};
    // d * Scale can be off by one ulp (1.005 * 10000 = 10049.999...): round
    // through the decimal text of d, so that 1.005 becomes 1.005 and not 1.0049.
    Currency c;
    if (parse(Value::doubleText(d), c))
        return c;
    // Reached when doubleText wrote an exponent, which parse refuses: 0.00001 becomes "1E-05", so
    // the result is s, 0.1 rounded to 0.
    return Currency{static_cast<std::int64_t>(s)};
}

// Works on the magnitude in integers and applies the sign last, so "-1.00015" rounds just as
// "1.00015" does. A refused text leaves `out` as it was.
bool Currency::parse(QStringView text, Currency& out)
{
    QString t = text.trimmed().toString();
    if (t.isEmpty())
        return false;
    bool neg = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        i = 1;
    }
    std::int64_t whole = 0;
    int digits = 0;
    // isDigit accepts digits of other scripts too; the bound of 128 keeps to ASCII, on which
    // subtracting '0' relies. `digits` counts both sides of the point, so ".5" and "5." pass and
    // "." does not.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
        // Stops before whole * 10 can overflow. One more digit may still exceed the largest
        // amount; the checked multiplication further down catches that.
        if (whole > (std::numeric_limits<std::int64_t>::max() / Scale) / 10)
            return false;
        whole = whole * 10 + (t[i].unicode() - '0');
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    int roundDigit = -1;
    bool restNonZero = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
            int dgt = t[i].unicode() - '0';
            // Four digits are kept and the fifth decides the rounding; a later nonzero digit tells
            // a value above the tie from an exact tie.
            if (fracDigits < 4) {
                frac = frac * 10 + dgt;
                ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = dgt;
            } else if (dgt != 0) {
                restNonZero = true;
            }
        }
    }
    if (i != t.size() || digits == 0)
        return false;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    // Beyond the largest amount (922337203685477.5807) the text is refused,
    // never wrapped round to another amount.
    std::int64_t s = 0;
    if (__builtin_mul_overflow(whole, Scale, &s) || __builtin_add_overflow(s, frac, &s))
        return false;
    // "1.00005" stays at 10000, which is even; "1.00015" goes from 10001 to 10002; "1.000051" lies
    // above the tie and gives 10001.
    if (roundDigit > 5 || (roundDigit == 5 && (restNonZero || (s & 1)))) {
        if (s == std::numeric_limits<std::int64_t>::max())
            return false;
        ++s;
    }
    out.scaled = neg ? -s : s;
    return true;
}

QString Currency::toString() const
{
    std::int64_t a = scaled < 0 ? -scaled : scaled;
    QString s = QString::number(a / Scale);
    std::int64_t f = a % Scale;
    if (f) {
        // The leading zeros matter: 10500 leaves 500, padded to "0500" and trimmed to "05", which
        // gives "1.05".
        QString fs = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
        while (fs.endsWith(QLatin1Char('0')))
            fs.chop(1);
        s += QLatin1Char('.') + fs;
    }
    return scaled < 0 ? QLatin1Char('-') + s : s;
}

Currency Currency::operator*(Currency o) const
{
    __int128 p = static_cast<__int128>(scaled) * o.scaled; // scaled by 10^8
    // Division truncates towards zero, so rounding moves q away from zero on either side. 0.0003 *
    // 0.5 is 3 * 5000 = 15000: q is 1, r is 5000, a tie on an odd q, so the result is 0.0002.
    __int128 q = p / Scale;
    __int128 r = p % Scale;
    if (r < 0) r = -r;
    if (r * 2 > Scale || (r * 2 == Scale && (q & 1)))
        q += (p < 0) ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw overflow();
    return Currency{static_cast<std::int64_t>(q)};
}

bool Value::isNumeric() const
{
    switch (type()) {
    case Type::Int: case Type::Double: case Type::Currency: case Type::Bool: case Type::Empty:
        return true;
    case Type::Text: {
        double d;
        return parseNumber(asText(), d);
    }
    default:
        return false;
    }
}

std::int64_t Value::toInt() const
{
    switch (type()) {
    case Type::Empty: return 0;
    case Type::Null: throw nullError();
    case Type::Int: return asInt();
    case Type::Bool: return asBool() ? -1 : 0;
    case Type::Currency: {
        // Rounded in integers, so large amounts lose no digits in a double. 2.5 is 25000: q is 2,
        // r is 5000, a tie on an even q, so 2; 3.5 gives 4.
        std::int64_t s = asCurrency().scaled;
        std::int64_t q = s / Currency::Scale, r = s % Currency::Scale;
        std::int64_t ar = r < 0 ? -r : r;
        if (ar * 2 > Currency::Scale || (ar * 2 == Currency::Scale && (q & 1)))
            q += s < 0 ? -1 : 1;
        return q;
    }
    case Type::Double:
    case Type::Text:
    case Type::Date: {
        double d = toDouble();
        double r = roundHalfEven(d);
        if (r > 9.2e18 || r < -9.2e18)
            throw overflow();
        return static_cast<std::int64_t>(r);
    }
    }
    return 0;
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Empty: return 0.0;
    case Type::Null: throw nullError();
    case Type::Int: return static_cast<double>(asInt());
    case Type::Double: return asDouble();
    case Type::Currency: return asCurrency().toDouble();
    case Type::Bool: return asBool() ? -1.0 : 0.0;
    case Type::Text: {
        double d;
        if (!parseNumber(asText(), d))
            throw mismatch();
        return d;
    }
    case Type::Date: {
        // Days since 1899-12-30 with the time as a fraction: the numeric form of a date.
        static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
        // Dates before the epoch come out negative; noon on 1899-12-31 gives 1.5. toDate reverses
        // this with an epoch of its own, so the two must stay equal.
        qint64 ms = epoch.msecsTo(asDate());
        return static_cast<double>(ms) / 86400000.0;
    }
    }
    return 0.0;
}

Currency Value::toCurrency() const
{
    switch (type()) {
    case Type::Empty: return {};
    case Type::Null: throw nullError();
    case Type::Int: return Currency{asInt() * Currency::Scale};
    case Type::Currency: return asCurrency();
    case Type::Text: {
        Currency c;
        QString t = asText().trimmed();
        t.remove(QLatin1Char(','));
        if (Currency::parse(t, c))
            return c;
        return Currency::fromDouble(toDouble());
    }
    default:
        return Currency::fromDouble(toDouble());
    }
}

QString Value::doubleText(double d)
{
    if (d == 0.0)
        return QStringLiteral("0");
    if (!std::isfinite(d))
        return std::isnan(d) ? QStringLiteral("NaN") : (d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    // Fifteen significant digits, trailing zeros dropped.
    QString s = QString::number(d, 'g', 15);
    int e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    // Exponent form is written "1E+20" and "1E-05"; magnitudes that
    // fit in fifteen digits are written out in full.
    int exp = s.mid(e + 1).toInt();
    if (exp >= -4 && exp < 15)
        return QString::number(d, 'f', std::max(0, 14 - exp)).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    QString mant = s.left(e);
    QString sign = exp < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return mant + QLatin1Char('E') + sign + QStringLiteral("%1").arg(std::abs(exp), 2, 10, QLatin1Char('0'));
}

QString Value::isoDateText(const QDateTime& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime Value::parseIsoDate(QStringView text, bool* ok)
{
    QString t = text.trimmed().toString();
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                          "yyyy-MM-ddTHH:mm:ss", "yyyy/MM/dd HH:mm:ss", "yyyy-MM-dd", "yyyy/MM/dd",
                                          "yyyy/M/d H:mm:ss", "yyyy/M/d"};
    // The first format that gives a valid date wins; when none does, the result is an invalid
    // QDateTime.
    for (const char* f : formats) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            if (ok) *ok = true;
            return d;
        }
    }
    if (ok) *ok = false;
    return {};
}

QString Value::toText() const
{
    switch (type()) {
    case Type::Empty: return {};
    case Type::Null: throw nullError();
    case Type::Int: return QString::number(asInt());
    case Type::Double: return doubleText(asDouble());
    case Type::Currency: return asCurrency().toString();
    case Type::Text: return asText();
    case Type::Bool: return asBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Date: {
        const QDateTime& d = asDate();
        // Exact midnight is left out. Milliseconds are not written, so half a second past midnight
        // shows as 0:00:00.
        if (d.time() == QTime(0, 0))
            return d.toString(QStringLiteral("yyyy/MM/dd"));
        return d.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
    }
    }
    return {};
}

QString Value::toDisplayText() const
{
    if (isNull())
        return {};
    return toText();
}

bool Value::toBool() const
{
    switch (type()) {
    case Type::Empty: return false;
    case Type::Null: throw nullError();
    case Type::Bool: return asBool();
    case Type::Text: {
        QString t = asText().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        return toDouble() != 0.0;
    }
    default:
        return toDouble() != 0.0;
    }
}

QDateTime Value::toDate() const
{
    switch (type()) {
    case Type::Null: throw nullError();
    case Type::Date: return asDate();
    case Type::Text: {
        bool ok = false;
        QDateTime d = parseIsoDate(asText(), &ok);
        if (!ok)
            throw mismatch();
        return d;
    }
    default: {
        static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
        double days = toDouble();
        // Rounds to the nearest millisecond, since a day fraction is often inexact in binary.
        // Empty counts as 0 and gives the epoch itself.
        return epoch.addMSecs(static_cast<qint64>(std::llround(days * 86400000.0)));
    }
    }
}

// The variant compares which alternative is held before the content, so an integer 1 and a double
// 1.0 differ, while two Nulls are equal.
bool Value::operator==(const Value& o) const { return data_ == o.data_; }

} // namespace platform
