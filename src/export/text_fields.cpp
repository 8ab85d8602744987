/*
 * Turns numbers and texts into fixed-width Shift-JIS fields. The put forms write through a pointer
 * that moves past the field; the append forms lend them room at the end of a line through
 * appendWith, and the forms that answer a QByteArray mostly run an append form on an empty one.
 * The MidB forms instead cut and pad byte arrays of their own. Texts are encoded first, so cuts
 * count bytes. SuchiFits and ZeroPadFits repeat the digit rules of the writers and must change
 * together with them.
 */
#include "export/text_fields.h"

#include "platform/cp932.h"

#include <array>
#include <cstdint>

namespace modOutTrv {

namespace {

// Currency.scaled counts ten-thousandths, so 4 − decimals picks the divisor for rounding and
// decimals the scale that splits off the fraction.
constexpr std::array<std::int64_t, 5> kPow10{1, 10, 100, 1000, 10000};

// Runs a put* form into a QByteArray.
template <class F>
void appendWith(QByteArray& out, qsizetype most, F&& put)
{
    // `most` must cover the longest output of `put`, which writes without a bounds check; the
    // final resize drops what it left unused.
    const qsizetype at = out.size();
    out.resize(at + most);
    char* p = out.data() + at;
    put(p);
    out.resize(p - out.data());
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
    // The sign byte takes one place, the point another: width 11 with 3 decimals leaves 6 integer
    // digits, or 7 without the sign position.
    const int k = decimals == 0 ? width - 1 : width - 2 - decimals;
    return signPos ? k : k + 1;
}

// |value| rounded half away from zero to `decimals` decimals, in units of
// 10^-decimals.
std::uint64_t roundedUnits(Currency value, int decimals)
{
    const std::int64_t div = kPow10[size_t(4 - decimals)];
    // Adding 1 before negating keeps the most negative 64-bit value from overflowing.
    const std::uint64_t a = value.scaled < 0 ? std::uint64_t(-(value.scaled + 1)) + 1 : std::uint64_t(value.scaled);
    return (a + std::uint64_t(div / 2)) / std::uint64_t(div);
}

// Whether a byte form's character at `i` (0-based) is a double-byte one.
bool doubleAt(QByteArrayView b, qsizetype i)
{
    // A lead byte at the very end has no partner and counts as a single byte.
    return i + 1 < b.size() && platform::cp932::isLeadByte(static_cast<unsigned char>(b[i]));
}

// The start (0-based) of the character that holds byte i.
qsizetype charStartOf(QByteArrayView b, qsizetype i)
{
    // Walks from the beginning because a trail byte can have the value of a lead byte, so byte i
    // alone does not tell where its character starts.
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
    // The 24 spare bytes take a minus and the digits of a value wider than the field.
    appendWith(line, digits + 24, [&](char*& p) { putZeroPad(p, value, digits); });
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

void putLeftB(char*& p, QByteArrayView sjis, int width)
{
    const QByteArrayView head = wholeWithin(sjis, width);
    putBytes(p, head);
    putBlanks(p, width - int(head.size()));
}

void appendLeftB(QByteArray& line, QByteArrayView sjis, int width)
{
    appendWith(line, width, [&](char*& p) { putLeftB(p, sjis, width); });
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
    // With cut 4 and end 8, "abc", a double-byte character and "de" become "abc " on the left and
    // the character with "de" on the right.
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
    // The first piece ends at the cut and a later one starts just after it, so pieces of 4 bytes
    // from 1 and from 5 share cut 4 and agree on which one holds a character lying across it.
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
    appendWith(line, width + 32, [&](char*& p) { putSuchi(p, value, decimals, width, signPos); });
}

namespace {

// putSuchiValue for D decimals: the divisions by powers of ten are by
// constants, which the compiler turns into multiplications.
template <int D>
void putSuchiWith(char*& p, Currency value, int width, bool signPos)
{
    constexpr std::uint64_t div = std::uint64_t(kPow10[size_t(4 - D)]);
    constexpr std::uint64_t scale = std::uint64_t(kPow10[size_t(D)]);
    const std::uint64_t a = value.scaled < 0 ? std::uint64_t(-(value.scaled + 1)) + 1 : std::uint64_t(value.scaled);
    const std::uint64_t units = (a + div / 2) / div;
    // Judged after rounding: -0.4 with no decimals gives 0 units and so no minus.
    const bool negative = value.scaled < 0 && units != 0;
    const int k = integerDigits(D, width, signPos);
    const std::uint64_t whole = units / scale;
    const int intLen = qMax(k, digitCount(whole));
    const int len = (negative ? 1 : 0) + intLen + (D > 0 ? D + 1 : 0);
    // For -12.5 with 1 decimal in 6 bytes, k is 3 and len 6, giving "-012.5"; for 12.5 len is 5
    // and one blank fills the sign byte.
    putBlanks(p, qMax(0, width - len));
    if (negative)
        *p++ = '-';
    putDigits(p, whole, k);
    if constexpr (D > 0) {
        *p++ = '.';
        // Padded to D digits so that the fraction of 1.05 stays "05".
        putDigits(p, units % scale, D);
    }
}

} // namespace

void putSuchiValue(char*& p, Currency value, int decimals, int width, bool signPos)
{
    switch (decimals) {
    case 0: putSuchiWith<0>(p, value, width, signPos); break;
    case 1: putSuchiWith<1>(p, value, width, signPos); break;
    case 2: putSuchiWith<2>(p, value, width, signPos); break;
    case 3: putSuchiWith<3>(p, value, width, signPos); break;
    default: putSuchiWith<4>(p, value, width, signPos); break;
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
    // Rounds before counting, as the writer does: 9.5 with no decimals becomes 10 and no longer
    // fits 2 bytes, one of which is the sign.
    const std::uint64_t whole = roundedUnits(value, decimals) / std::uint64_t(kPow10[size_t(decimals)]);
    return digitCount(whole) <= integerDigits(decimals, width, true);
}

} // namespace modOutTrv
