#pragma once
// The field formatters of the estimating program's standard text file. A
// line of the file is the plain run of its fields in Shift-JIS bytes, so
// every formatter answers bytes (code page 932) and counts widths in bytes.
//
//   D n   ZeroPad_Fmt: a whole number padded on the left with "0" to n digits
//   X n   LeftB_Pad: a text cut to its longest beginning of whole characters
//         within n bytes, padded on the right with blanks to n bytes
//   P n   MidB_Pad: the n-byte piece of a text from a byte position, a
//         double-byte character never split between two pieces
//   S, F1, F, F4  Suchi0_Fmt .. Suchi4_Fmt: a fixed-point number rounded half
//         away from zero to 0 .. 4 decimals, with a sign byte in front
//
// A value too wide for its field is written whole (the line then grows); the
// export checks the whole statement before it writes, so that never reaches
// a file (FieldFit_Chk in text_file.h).
#include "platform/value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstring>

namespace modOutTrv {

using platform::Currency;

// The decimal digits of `value` padded on the left with "0" to `digits`
// ("000" for 0 with 3); more digits are all written; a negative value gets
// "-" in front of its padded digits.
QByteArray ZeroPad_Fmt(int value, int digits);

// The Shift-JIS bytes of `text` cut to at most `width` bytes without
// splitting a double-byte character and padded with blanks to `width`.
QByteArray LeftB_Pad(const QString& text, int width);
QByteArray LeftB_PadBytes(QByteArrayView sjis, int width);

// The split of a Shift-JIS text at byte `cut` (see the file's layout):
// bytes 1 .. cut and cut + 1 .. end, a double-byte character on cut and
// cut + 1 moved wholly to the right by a blank put in front of it.
struct SplitParts {
    QByteArray left, right;
};
SplitParts MidB_Split(QByteArrayView sjis, int cut, int end);

// The `width`-byte piece of `text` from byte `start` (1 for the first),
// padded with blanks; a text without a byte at `start` gives blanks. The
// piece from byte n + 1 begins with the character the piece of n bytes from
// byte 1 had no room for.
QByteArray MidB_Pad(const QString& text, int start, int width);
QByteArray MidB_PadBytes(QByteArrayView sjis, int start, int width);

// A number with `decimals` decimals (0 to 4) in `width` bytes: with the sign
// position one byte (blank, or "-" for a negative value) before width − 1
// (no decimals) or width − 2 − decimals integer digits padded with "0", the
// point and the decimals; without it one integer digit more. Rounded half
// away from zero; a negative value that rounds to zero is written as zero,
// with a blank sign. A value that needs more integer digits is written with
// all of them (the text is then longer than `width`).
QByteArray Suchi_Fmt(Currency value, int decimals, int width, bool signPos);
inline QByteArray Suchi0_Fmt(Currency v, int width, bool signPos = true) { return Suchi_Fmt(v, 0, width, signPos); }
inline QByteArray Suchi1_Fmt(Currency v, int width, bool signPos = true) { return Suchi_Fmt(v, 1, width, signPos); }
inline QByteArray Suchi2_Fmt(Currency v, int width, bool signPos = true) { return Suchi_Fmt(v, 2, width, signPos); }
inline QByteArray Suchi3_Fmt(Currency v, int width, bool signPos = true) { return Suchi_Fmt(v, 3, width, signPos); }
inline QByteArray Suchi4_Fmt(Currency v, int width, bool signPos = true) { return Suchi_Fmt(v, 4, width, signPos); }

// Whether a number fits `width` bytes with the sign position (Suchi_Fmt
// gives exactly `width` bytes), and whether a whole number fits a D field.
bool SuchiFits(Currency value, int decimals, int width);
bool ZeroPadFits(int value, int digits);

// The same fields written at `p`, which moves past them (the writers' form:
// a line is built in a buffer sized for it beforehand). Inline, as a line
// is some seventy of them.
// `n` bytes of `c` at `p` in word-wide stores within the n bytes: the fields
// are short, so a call of memset would cost more than the bytes it writes.
inline void fillBytes(char* p, char c, int n)
{
    if (n >= 8) {
        const std::uint64_t w = 0x0101010101010101ULL * static_cast<unsigned char>(c);
        int i = 0;
        for (; i + 8 <= n; i += 8)
            std::memcpy(p + i, &w, 8);
        if (i < n)
            std::memcpy(p + n - 8, &w, 8);
    } else if (n >= 4) {
        const std::uint32_t w = 0x01010101U * static_cast<unsigned char>(c);
        std::memcpy(p, &w, 4);
        std::memcpy(p + n - 4, &w, 4);
    } else {
        for (int i = 0; i < n; ++i)
            p[i] = c;
    }
}
inline void putBlanks(char*& p, int n)
{
    fillBytes(p, ' ', n);
    p += n;
}
inline void putBytes(char*& p, QByteArrayView b)
{
    std::memcpy(p, b.data(), size_t(b.size()));
    p += b.size();
}
// The decimal digits of v padded with "0" to `digits` (all of them when more).
inline void putDigits(char*& p, std::uint64_t v, int digits)
{
    if (v < 10) {
        if (digits > 1) {
            fillBytes(p, '0', digits - 1);
            p += digits - 1;
        }
        *p++ = char('0' + v);
        return;
    }
    int n = 1;
    for (std::uint64_t t = v; t >= 10; t /= 10)
        ++n;
    char* const end = p + (n > digits ? n : digits);
    char* q = end;
    do {
        *--q = char('0' + v % 10);
        v /= 10;
    } while (v);
    fillBytes(p, '0', int(q - p));
    p = end;
}
inline void putZeroPad(char*& p, int value, int digits)
{
    if (value < 0) {
        *p++ = '-';
        putDigits(p, std::uint64_t(-std::int64_t(value)), digits);
        return;
    }
    putDigits(p, std::uint64_t(value), digits);
}
void putLeftB(char*& p, QByteArrayView sjis, int width);
void putSuchiValue(char*& p, Currency value, int decimals, int width, bool signPos);
// Zero, the most common value, inline: a blank, zeros, the point and zeros.
inline void putSuchi(char*& p, Currency value, int decimals, int width, bool signPos = true)
{
    const int k = decimals == 0 ? width - 1 : width - 2 - decimals;
    if (value.scaled != 0 || !signPos || k < 1) {
        putSuchiValue(p, value, decimals, width, signPos);
        return;
    }
    *p++ = ' ';
    fillBytes(p, '0', k);
    p += k;
    if (decimals > 0) {
        *p++ = '.';
        fillBytes(p, '0', decimals);
        p += decimals;
    }
}

// The same fields appended to a line being built.
void appendZeroPad(QByteArray& line, int value, int digits);
void appendLeftB(QByteArray& line, QByteArrayView sjis, int width);
void appendSuchi(QByteArray& line, Currency value, int decimals, int width, bool signPos = true);
inline void appendBlanks(QByteArray& line, int n) { line.append(n, ' '); }

} // namespace modOutTrv
