#pragma once
// The one conversion between text (UTF-16) and code page 932 (Shift-JIS with
// the Windows mapping) in the system. Files, stored text and byte widths all
// go through it.
//
// Decoding: single bytes are ASCII (0x5C is the backslash, 0x7E the tilde)
// and the half-width katakana 0xA1-0xDF; double bytes follow Windows (0x8160
// is U+FF5E, 0x817C is U+FF0D, NEC row 13, the IBM extensions in both places,
// the user-defined area 0xF040-0xF9FC as U+E000-U+E757).
// Encoding writes the byte sequence Windows writes where a character has
// several (JIS X 0208 before NEC row 13 before the IBM extensions 0xFA-0xFC;
// never the NEC-selected copies 0xED/0xEE).
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform::cp932 {

// The character a character the code page lacks becomes.
constexpr char kDefaultByte = '?';
// The character an invalid or truncated byte sequence becomes.
constexpr char16_t kBadSequence = u'\u30FB';

// A character the code page lacks becomes '?' and *lossless=false.
// Each UTF-16 code unit is a character here: a surrogate pair becomes "??".
QByteArray encode(QStringView s, bool* lossless = nullptr);
// encode(s) appended to `out`.
void encodeAppend(QStringView s, QByteArray& out);
// The longest beginning of whole characters of encode(s) that fits `width`
// bytes, written at `out`; answers the number of bytes written (the
// fixed-width fields' cut and encoding in one pass).
qsizetype encodeWithin(QStringView s, char* out, qsizetype width);
// Invalid or truncated sequences become U+30FB and *valid=false. A lead byte
// followed by a byte of the trail range is taken as one (unmapped) pair; a
// lead byte followed by anything else, or at the end, is taken alone.
QString decode(QByteArrayView bytes, bool* valid = nullptr);
// Bytes of encode(s); a lacking character counts 1 ('?').
int byteLength(QStringView s);
// 1 or 2 (surrogates and lacking characters: 1, as '?').
int charByteLength(char16_t c);
// 1 or 2 for a character the code page has, 0 for one it lacks (surrogates
// included). decode(encode(c)) is c for every character with a length.
int mappedByteLength(char16_t c);
// Characters Linux input methods produce for code-page characters, mapped to
// the Windows ones: U+301C->U+FF5E, U+2212->U+FF0D, U+2016->U+2225,
// U+2014->U+2015, U+00A2->U+FFE0, U+00A3->U+FFE1, U+00AC->U+FFE2.
QString normalizeInput(QStringView s);
// decode(encode(normalizeInput(s))): the text as it is stored.
QString roundTrip(QStringView s);

// encode(normalizeInput(s)) and byteLength(normalizeInput(s)) without the
// intermediate copy: the byte form of typed text.
QByteArray encodeInput(QStringView s, bool* lossless = nullptr);
int inputByteLength(QStringView s);
// Bytes of the longest prefix of a byte form that ends on a character
// boundary and is at most n bytes (n < its length).
qsizetype boundaryAtOrBefore(QByteArrayView bytes, qsizetype n);
// Typed text cut to at most n bytes (n >= 1) of its byte form without
// splitting a character: the text itself, or a prefix of it, while every
// character is one the code page has; otherwise the cut byte form read back
// (so lacking characters come back as '?').
QString cutInput(QStringView s, int n);
// True when the byte is the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace platform::cp932
