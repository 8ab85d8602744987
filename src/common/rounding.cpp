/*
 * Rounds numbers and lays them out as text. RoundCur splits a value into sign and Magnitude,
 * scales it with scaledFixed to ten-thousandths of the last kept digit, lets roundedUnits cut it
 * to whole units and has unitsToValue restore sign and type, so exact values are rounded in
 * integers. RoundDbl applies the same modes in plain double arithmetic and can differ in the last
 * digit. Fmt_NumFixed builds fixed columns byte by byte, Fmt_NumDisp fills a mask of characters.
 */
#include "common/rounding.h"

#include "common/runtime_errors.h"
#include "platform/cp932.h"
#include "platform/messages.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using platform::Currency;
using platform::Value;

namespace {

using Int128 = __int128;

constexpr std::int64_t kScale = Currency::Scale;
constexpr Int128 kMaxScaled = std::numeric_limits<std::int64_t>::max();

Int128 pow10(int n)
{
    Int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

void requireFixedRange(Int128 scaled)
{
    if (scaled > kMaxScaled || scaled < -kMaxScaled)
        throw common::overflow();
}

// The absolute value of a number, exactly in ten-thousandths when it is held
// (or written) with at most four decimals, else as a double.
struct Magnitude {
    bool exact = false;
    Int128 scaled = 0; // exact: |value| * 10^4
    double d = 0;      // otherwise: |value|
    bool negative = false;
};

Magnitude magnitudeOf(const Value& v)
{
    static const QRegularExpression plainDecimal(QStringLiteral("^[+-]?(\\d+(\\.\\d{0,4})?|\\.\\d{1,4})$"));
    Magnitude m;
    auto setExact = [&m](Currency c) {
        m.exact = true;
        m.negative = c.scaled < 0;
        m.scaled = c.scaled < 0 ? -static_cast<Int128>(c.scaled) : c.scaled;
    };
    switch (v.type()) {
    case Value::Type::Double:
        m.d = std::fabs(v.asDouble());
        m.negative = v.asDouble() < 0;
        break;
    case Value::Type::Text: {
        QString t = v.asText().trimmed();
        // Commas go wherever they stand; "1,234.5" becomes 12345000 exactly, while "1.23456" has
        // too many decimals and goes on as a double.
        t.remove(QLatin1Char(','));
        Currency c;
        if (plainDecimal.match(t).hasMatch() && Currency::parse(t, c)) {
            setExact(c);
        } else {
            const double d = v.toDouble();
            m.d = std::fabs(d);
            m.negative = d < 0;
        }
        break;
    }
    case Value::Type::Int: {
        const std::int64_t i = v.asInt();
        m.exact = true;
        m.negative = i < 0;
        m.scaled = (i < 0 ? -static_cast<Int128>(i) : static_cast<Int128>(i)) * kScale;
        requireFixedRange(m.scaled);
        break;
    }
    default:
        setExact(v.toCurrency());
        break;
    }
    return m;
}

// Fixed-point ten-thousandths of |value| * 10^k (k may be negative): exact
// for exact magnitudes (a division rounds half to even at the fourth
// decimal), through the conversion to currency for doubles, which absorbs the
// binary error below the fourth decimal.
Int128 scaledFixed(const Magnitude& m, int k)
{
    if (!m.exact) {
        const double p = std::pow(10.0, std::abs(k));
        const double x = k >= 0 ? m.d * p : m.d / p;
        // 1.005 * 100 is 100.49999999999999 in binary; as currency it is 100.5, and half up gives
        // 1.01.
        return Currency::fromDouble(x).scaled;
    }
    // Zero leaves first, so a large k cannot turn it into an overflow.
    if (m.scaled == 0)
        return 0;
    if (k >= 0) {
        // scaled is below 10^19, so the product stays below 10^38 and fits Int128. Any larger k
        // would exceed the currency range even for scaled = 1.
        if (k > 19)
            throw common::overflow();
        const Int128 s = m.scaled * pow10(k);
        requireFixedRange(s);
        return s;
    }
    // A number below 10^19 divided by more than 10^30 rounds to 0, and pow10 stays within Int128.
    if (-k > 30)
        return 0;
    const Int128 p = pow10(-k);
    Int128 q = m.scaled / p;
    const Int128 r = m.scaled % p;
    // With k = -1, 12345 has the remainder 5 of 10 and the even 1234 stays; 12355 gives 1235,
    // which is odd and becomes 1236.
    if (r * 2 > p || (r * 2 == p && (q & 1)))
        ++q;
    return q;
}

Int128 floorDiv(Int128 a, Int128 b)
{
    // Integer division cuts toward zero; the correction makes -7 / 2 give -4 instead of -3.
    Int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The rounded magnitude in units of 10^-digits, or nothing for an unknown mode.
std::optional<Int128> roundedUnits(const Magnitude& m, int digits, kyotu::RoundMode mode)
{
    switch (mode) {
    case kyotu::RoundMode::HalfUp:
        return floorDiv(scaledFixed(m, digits) + kScale / 2, kScale);
    case kyotu::RoundMode::Cut:
        return floorDiv(scaledFixed(m, digits), kScale);
    case kyotu::RoundMode::SixUp:
        // Adding 0.4 lifts a next digit of 6 but not 5: to two digits, 2.346 gives 2350000 and 235
        // units, 2.345 gives 2349000 and 234.
        return floorDiv(scaledFixed(m, digits) + kScale * 4 / 10, kScale);
    case kyotu::RoundMode::Up: {
        // Cut to one digit more than kept; only that digit decides.
        const Int128 finer = floorDiv(scaledFixed(m, digits + 1), kScale);
        // 2.3401 to two digits is cut to 2340 and stays 234; 2.341 gives 2341 and becomes 235.
        return finer / 10 + (finer % 10 != 0 ? 1 : 0);
    }
    }
    return std::nullopt;
}

Value unitsToValue(Int128 units, int digits, bool negative)
{
    if (negative)
        units = -units;
    if (digits > 4) {
        return Value(static_cast<double>(units) / std::pow(10.0, digits));
    }
    // Returned before the limit below, which would refuse a zero rounded to very large units.
    if (units == 0)
        return Value(Currency{});
    if (4 - digits > 30)
        throw common::overflow();
    const Int128 scaled = units * pow10(4 - digits); // digits < 0: units of 10^|digits|
    requireFixedRange(scaled);
    return Value(Currency::fromScaled(static_cast<std::int64_t>(scaled)));
}

double roundMagnitudeDbl(double v, int digits, kyotu::RoundMode mode)
{
    // p is a power of at least 1, because 100 is exact in binary and 0.01 is not; finish picks the
    // division or multiplication that undoes the scaling.
    const double p = std::pow(10.0, std::abs(digits));
    auto finish = [&](double r) { return digits >= 0 ? r / p : r * p; };
    const double s = digits >= 0 ? v * p : v / p;
    switch (mode) {
    case kyotu::RoundMode::HalfUp:
        return finish(std::floor(s + 0.5));
    case kyotu::RoundMode::Cut:
        return finish(std::floor(s));
    case kyotu::RoundMode::SixUp:
        return finish(std::floor(s + 0.4));
    case kyotu::RoundMode::Up:
        if (digits >= 0) {
            const double t = std::floor(v * 10 * p) / (10 * p);
            if (std::floor(t * p) / p == t)
                return t;
            return std::floor(t * p + 1) / p;
        } else {
            // 1234 with digits -2: the unit is 100, t is 1230, and the result (12 + 1) * 100 =
            // 1300. 1204 is cut to 1200 and stays.
            const double unit = p;
            const double finer = unit / 10;
            const double t = std::floor(v / finer) * finer;
            if (std::fmod(t, unit) == 0)
                return t;
            return (std::floor(t / unit) + 1) * unit;
        }
    }
    return 0;
}

// Right-aligns the bytes in n: blanks in front, or only the last n bytes kept.
QByteArray fitRight(const QByteArray& b, qsizetype n)
{
    if (b.size() < n)
        return QByteArray(n - b.size(), ' ') + b;
    return b.right(n);
}

// Decimal text of a number written as sign, digits and an optional point
// ("-001.50"), formatted with at least one integer digit and exactly
// `decimals` decimals, rounding half away from zero. False when it is no
// such number.
bool formatPlainDecimal(const QString& text, int decimals, QString& out)
{
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return false;
    QString whole = m.captured(2);
    QString frac = m.captured(3);
    bool carry = false;
    if (frac.size() > decimals) {
        carry = frac[decimals] >= QLatin1Char('5');
        frac.truncate(decimals);
    }
    frac = frac.leftJustified(decimals, QLatin1Char('0'));
    QString digits = whole + frac;
    // "9.96" to one decimal: "99" with a carry becomes "00", the 1 is put in front, and "100"
    // splits into 10.0.
    for (qsizetype i = digits.size() - 1; carry && i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            carry = false;
        }
    }
    if (carry)
        digits.prepend(QLatin1Char('1'));
    whole = digits.left(digits.size() - decimals);
    frac = digits.right(decimals);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    out = m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    out += whole;
    if (decimals > 0)
        out += QLatin1Char('.') + frac;
    return true;
}

// Lays text into a mask of '@' places and literal characters, filling the
// places from the right; places left over on the left become blanks, and
// characters beyond the places stand in front.
QString layIntoMask(QStringView text, const QString& mask)
{
    const qsizetype places = mask.count(QLatin1Char('@'));
    // "12345" in "@@.@@" has one character too many: 2345 fills the places as "23.45" and the 1 in
    // front makes "123.45".
    const qsizetype excess = std::max<qsizetype>(0, text.size() - places);
    QString out = mask;
    qsizetype from = text.size();
    for (qsizetype i = mask.size() - 1; i >= 0; --i) {
        if (mask[i] != QLatin1Char('@'))
            continue;
        out[i] = from > excess ? text[--from] : QLatin1Char(' ');
    }
    return text.first(excess).toString() + out;
}

} // namespace

namespace kyotu {

// A value that is not numeric comes back unchanged. For a known mode the result is a Currency up
// to four digits and a double beyond. Rounding works on the magnitude, so -2.345 half up to two
// digits gives -2.35.
Value RoundCur(const Value& value, int digits, RoundMode mode)
{
    if (!value.isNumeric())
        return value;
    try {
        const Magnitude m = magnitudeOf(value);
        const std::optional<Int128> units = roundedUnits(m, digits, mode);
        if (!units)
            return m.negative ? Value(0) : Value();
        return unitsToValue(*units, digits, m.negative);
    } catch (const platform::Error& e) {
        // A number out of range ends in this message, and the caller gets a zero of the type its
        // digits call for.
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return digits > 4 ? Value(0.0) : Value(Currency{});
    }
}

// Half up of 1.005 to two digits gives 1.0 here, since the binary error is not absorbed as in
// RoundCur. The test of r keeps a small negative value from becoming -0.
double RoundDbl(const Value& value, int digits, RoundMode mode)
{
    const double v = value.toDouble();
    const double r = roundMagnitudeDbl(std::fabs(v), digits, mode);
    return (v < 0 && r != 0) ? -r : r;
}

} // namespace kyotu

namespace func {

// Aligns the part before the point right in intDigits bytes and the decimals left in decDigits,
// and leaves out the point: "12.5" with 4 and 2 gives two blanks, 125 and one blank. Surplus
// decimals are cut without rounding.
Value Fmt_NumFixed(const Value& value, int intDigits, int decDigits)
{
    if (value.isNull())
        return Value::null();
    if (intDigits < 0 || intDigits > 255 || decDigits < 0 || decDigits > 255)
        throw common::overflow();
    const QByteArray bytes = platform::cp932::encodeInput(value.toDisplayText());
    if (bytes.size() > 255)
        throw common::overflow();
    QByteArray work;
    bool sawPoint = false;
    for (char b : bytes) {
        if (b == '.') {
            work = fitRight(work, intDigits);
            sawPoint = true;
        } else {
            work.append(b == '0' ? ' ' : b);
        }
    }
    if (!sawPoint)
        work = fitRight(work, intDigits);
    const qsizetype total = intDigits + decDigits;
    if (work.size() < total)
        work.append(QByteArray(total - work.size(), ' '));
    else
        work.truncate(total);
    return Value(platform::cp932::decode(work));
}

QString Fmt_NumDisp(QStringView text, int intDigits, int decDigits, MinusMode minusMode, QStringView typedText)
{
    QString t = text.toString();
    // The minus becomes a blank and later a 0; the sign is taken from typedText at the end.
    if (minusMode == MinusMode::FromTyped)
        t.replace(QLatin1Char('-'), QLatin1Char(' '));
    QString mask(std::max(intDigits, 1), QLatin1Char('@'));
    if (decDigits > 0)
        mask += QLatin1Char('.') + QString(decDigits, QLatin1Char('@'));

    // Places fill from the right: "5" with 2 and 2 digits is laid as "  . 5", then becomes
    // "00.05", and formatPlainDecimal makes "0.05".
    const QString laid = layIntoMask(t, mask);
    QString zeroed = laid;
    zeroed.replace(QLatin1Char(' '), QLatin1Char('0'));

    const int decimals = std::max(decDigits, 0);
    QString result;
    // The mask begins with a place, so a leading point comes from the text: ".5" in "@@" becomes
    // "0.5".
    if (laid.startsWith(QLatin1Char('.'))) {
        result = QLatin1Char('0') + laid;
    } else if (!formatPlainDecimal(zeroed, decimals, result)) {
        // Other spellings of a number (full-width digits, an exponent) through its value.
        const Value v(zeroed);
        if (!v.isNumeric() || !formatPlainDecimal(QString::number(v.toDouble(), 'f', decimals), decimals, result))
            result = zeroed;
    }

    if (minusMode == MinusMode::FromTyped) {
        const Value typed(typedText.toString());
        if (!typedText.isEmpty() && typed.isNumeric() && typed.toDouble() < 0) {
            if (platform::cp932::inputByteLength(result) >= intDigits + decDigits + 1)
                result.remove(0, 1);
            result.prepend(QLatin1Char('-'));
        }
    }
    return result;
}

// floor goes down for negative values too: -1.5 - (-2) is 0.5, and -2 gives 0.
bool HasFraction(double value)
{
    return value - std::floor(value) != 0;
}

} // namespace func
