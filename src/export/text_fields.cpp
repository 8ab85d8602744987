#include "export/text_fields.h"

#include "platform/cp932.h"

#include <array>
#include <cstdint>

namespace modOutTrv {

namespace {

constexpr std::array<std::int64_t, 5> kPow10{1, 10, 100, 1000, 10000};

// Appends the decimal digits of v (>= 0), padded with "0" to `digits`.
void appendDigits(QByteArray& out, std::uint64_t v, int digits)
{
    char buf[24];
    int n = 0;
    do {
        buf[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = n; i < digits; ++i)
        out.append('0');
    while (n)
        out.append(buf[--n]);
}

int digitCount(std::uint64_t v)
{
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Integer digits of the field.
int integerDigits(int decimals, int width, bool signPos)
{
    const int k = decimals == 0 ? width - 1 : width - 2 - decimals;
    return signPos ? k : k + 1;
}

// |value| rounded half away from zero to `decimals` decimals, in units of
// 10^-decimals.
std::uint64_t roundedUnits(Currency value, int decimals)
{
    const std::int64_t div = kPow10[size_t(4 - decimals)];
    const std::uint64_t a = value.scaled < 0 ? std::uint64_t(-(value.scaled + 1)) + 1 : std::uint64_t(value.scaled);
    return (a + std::uint64_t(div / 2)) / std::uint64_t(div);
}

// Whether a byte form's character at `i` (0-based) is a double-byte one.
bool doubleAt(QByteArrayView b, qsizetype i)
{
    return i + 1 < b.size() && platform::cp932::isLeadByte(static_cast<unsigned char>(b[i]));
}

// The start (0-based) of the character that holds byte i.
qsizetype charStartOf(QByteArrayView b, qsizetype i)
{
    qsizetype pos = 0;
    while (pos < b.size()) {
        const qsizetype step = doubleAt(b, pos) ? 2 : 1;
        if (pos + step > i)
            return pos;
        pos += step;
    }
    return pos;
}

// The longest beginning of whole characters within n bytes.
QByteArrayView wholeWithin(QByteArrayView b, qsizetype n)
{
    if (b.size() <= n)
        return b;
    return b.first(platform::cp932::boundaryAtOrBefore(b, n));
}

} // namespace

void appendZeroPad(QByteArray& line, int value, int digits)
{
    if (value < 0)
        line.append('-');
    appendDigits(line, value < 0 ? std::uint64_t(-std::int64_t(value)) : std::uint64_t(value), digits);
}

QByteArray ZeroPad_Fmt(int value, int digits)
{
    QByteArray out;
    appendZeroPad(out, value, digits);
    return out;
}

bool ZeroPadFits(int value, int digits)
{
    return value >= 0 && value <= 32767 && digitCount(std::uint64_t(value)) <= digits;
}

void appendLeftB(QByteArray& line, QByteArrayView sjis, int width)
{
    const QByteArrayView head = wholeWithin(sjis, width);
    line.append(head);
    line.append(width - int(head.size()), ' ');
}

QByteArray LeftB_PadBytes(QByteArrayView sjis, int width)
{
    QByteArray out;
    appendLeftB(out, sjis, width);
    return out;
}

QByteArray LeftB_Pad(const QString& text, int width)
{
    return LeftB_PadBytes(platform::cp932::encode(text), width);
}

SplitParts MidB_Split(QByteArrayView sjis, int cut, int end)
{
    SplitParts r;
    if (sjis.size() <= cut) {
        r.left = sjis.toByteArray();
        return r;
    }
    QByteArray text = sjis.toByteArray();
    const qsizetype c = cut - 1; // byte `cut`, 0-based
    if (c >= 0 && charStartOf(text, c) == c && doubleAt(text, c)) {
        // A double-byte character on bytes cut and cut + 1: the text is kept
        // within end − 1 bytes of whole characters (a blank where the cut
        // would split one), then a blank moves the character to cut + 1.
        if (text.size() > end - 1) {
            const QByteArrayView kept = wholeWithin(text, end - 1);
            const bool split = kept.size() < end - 1;
            text = kept.toByteArray();
            if (split)
                text.append(' ');
        }
        text.insert(c, ' ');
    }
    r.left = text.first(qMin<qsizetype>(cut, text.size()));
    if (text.size() > cut) {
        const QByteArrayView rest = QByteArrayView(text).sliced(cut);
        r.right = wholeWithin(rest, qMax(0, end - cut)).toByteArray();
    }
    return r;
}

QByteArray MidB_PadBytes(QByteArrayView sjis, int start, int width)
{
    QByteArray piece;
    if (start <= 1)
        piece = MidB_Split(sjis, width, width + 1).left;
    else if (sjis.size() >= start)
        piece = MidB_Split(sjis, start - 1, start + width - 1).right;
    if (piece.size() > width)
        piece.truncate(width);
    piece.append(width - int(piece.size()), ' ');
    return piece;
}

QByteArray MidB_Pad(const QString& text, int start, int width)
{
    return MidB_PadBytes(platform::cp932::encode(text), start, width);
}

void appendSuchi(QByteArray& line, Currency value, int decimals, int width, bool signPos)
{
    const std::uint64_t units = roundedUnits(value, decimals);
    const bool negative = value.scaled < 0 && units != 0;
    const int k = integerDigits(decimals, width, signPos);
    const std::uint64_t scale = std::uint64_t(kPow10[size_t(decimals)]);
    const std::uint64_t whole = units / scale;
    const int intLen = qMax(k, digitCount(whole));
    const int len = (negative ? 1 : 0) + intLen + (decimals > 0 ? decimals + 1 : 0);
    line.append(qMax(0, width - len), ' ');
    if (negative)
        line.append('-');
    appendDigits(line, whole, k);
    if (decimals > 0) {
        line.append('.');
        appendDigits(line, units % scale, decimals);
    }
}

QByteArray Suchi_Fmt(Currency value, int decimals, int width, bool signPos)
{
    QByteArray out;
    appendSuchi(out, value, decimals, width, signPos);
    return out;
}

bool SuchiFits(Currency value, int decimals, int width)
{
    const std::uint64_t whole = roundedUnits(value, decimals) / std::uint64_t(kPow10[size_t(decimals)]);
    return digitCount(whole) <= integerDigits(decimals, width, true);
}

} // namespace modOutTrv
