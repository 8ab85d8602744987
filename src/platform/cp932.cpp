/*
 * Converts UTF-16 text to code page 932 bytes and back by table lookup, and measures and cuts text
 * by its byte length. The encoding and length functions take a character's code from one lookup in
 * which 0 means no code, so a measured length agrees with the bytes written. The variants for
 * typed text differ in one step: a character without a code is tried again as its Windows
 * counterpart. Bad input does not stop a conversion; a substitute is written and an optional flag
 * reports it.
 */
#include "platform/cp932.h"

#include "platform/cp932_table.h"

namespace platform::cp932 {

namespace {

using namespace detail;

inline unsigned short lookup(char16_t c)
{
    // Two steps: the high byte of c picks a row number, the low byte the cell in that row. U+FF5E
    // reads entry 0xFF of the page table, then cell 0x5E.
    return kEncode[kEncodePage[c >> 8]][c & 0xFF];
}

// The Windows character for one that an input method produces in its place, or 0.
inline char16_t inputReplacement(char16_t c)
{
    switch (c) {
    case u'\u301C': return u'\uFF5E';
    case u'\u2212': return u'\uFF0D';
    case u'\u2016': return u'\u2225';
    case u'\u2014': return u'\u2015';
    case u'\u00A2': return u'\uFFE0';
    case u'\u00A3': return u'\uFFE1';
    case u'\u00AC': return u'\uFFE2';
    default: return 0;
    }
}

// Bytes of c, or 0 when the code page lacks it (U+0000 is byte 0 and is handled by callers).
inline unsigned short codeOf(char16_t c, bool normalize)
{
    unsigned short code = lookup(c);
    // The character's own code wins; the replacement is tried when there is none. U+301C without a
    // code is looked up as U+FF5E and gives 0x8160.
    if (code == 0 && normalize) {
        if (char16_t r = inputReplacement(c))
            code = lookup(r);
    }
    return code;
}

bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

void encodeInto(QByteArray& out, QStringView s, bool* lossless, bool normalize)
{
    // Written through a pointer into room for the longest result, then cut
    // to what was written (at most two bytes a character).
    const qsizetype at = out.size();
    out.resize(at + 2 * s.size());
    char* const begin = out.data() + at;
    char* p = begin;
    bool ok = true;
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        // ASCII is written without the table, which also keeps U+0000 as byte 0 instead of being
        // taken for a lacking character.
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        const unsigned short code = codeOf(c, normalize);
        if (code == 0) {
            *p++ = kDefaultByte;
            ok = false;
        } else if (code < 0x100) {
            *p++ = static_cast<char>(code);
        } else {
            *p++ = static_cast<char>(code >> 8);
            *p++ = static_cast<char>(code & 0xFF);
        }
    }
    // Drops the unused room: one ASCII and one double-byte character reserve 4 bytes and keep 3.
    // What `out` held before `at` stays.
    out.truncate(at + (p - begin));
    if (lossless)
        *lossless = ok;
}

QByteArray encodeImpl(QStringView s, bool* lossless, bool normalize)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    encodeInto(out, s, lossless, normalize);
    return out;
}

int lengthImpl(QStringView s, bool normalize)
{
    if (isAscii(s))
        return static_cast<int>(s.size());
    int n = 0;
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        // A lacking character has code 0 and counts 1, matching the single '?' that encodeInto
        // writes.
        n += (c >= 0x80 && codeOf(c, normalize) >= 0x100) ? 2 : 1;
    }
    return n;
}

} // namespace

QByteArray encode(QStringView s, bool* lossless)
{
    return encodeImpl(s, lossless, false);
}

void encodeAppend(QStringView s, QByteArray& out)
{
    encodeInto(out, s, nullptr, false);
}

qsizetype encodeWithin(QStringView s, char* out, qsizetype width)
{
    char* p = out;
    if (2 * s.size() <= width) {
        // The whole text fits even at two bytes a character: no room to check.
        for (QChar qc : s) {
            const char16_t c = qc.unicode();
            if (c < 0x80) {
                *p++ = static_cast<char>(c);
                continue;
            }
            const unsigned short code = codeOf(c, false);
            if (code >= 0x100) {
                *p++ = static_cast<char>(code >> 8);
                *p++ = static_cast<char>(code & 0xFF);
            } else {
                *p++ = code == 0 ? kDefaultByte : static_cast<char>(code);
            }
        }
        return p - out;
    }
    char* const end = out + width;
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            if (p == end)
                break;
            *p++ = static_cast<char>(c);
            continue;
        }
        const unsigned short code = codeOf(c, false);
        if (code >= 0x100) {
            // Stops at the first character that does not fit, even if a later one would. With
            // width 3 and two double-byte characters, 2 bytes are written and the third is left
            // untouched for the caller.
            if (end - p < 2)
                break;
            *p++ = static_cast<char>(code >> 8);
            *p++ = static_cast<char>(code & 0xFF);
        } else {
            if (p == end)
                break;
            *p++ = code == 0 ? kDefaultByte : static_cast<char>(code);
        }
    }
    return p - out;
}

QByteArray encodeInput(QStringView s, bool* lossless)
{
    return encodeImpl(s, lossless, true);
}

QString decode(QByteArrayView bytes, bool* valid)
{
    bool ok = true;
    const qsizetype n = bytes.size();
    // At most one character a byte: the characters are written into a text
    // of that size, cut to what was written.
    QString out;
    if (n > 0)
        out.resize(n);
    else
        out.reserve(0);
    char16_t* const to = reinterpret_cast<char16_t*>(out.data());
    qsizetype made = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const char16_t single = kSingle[b];
        if (single == kInvalid) {
            to[made++] = kBadSequence;
            ok = false;
        } else if (single != kLead) {
            to[made++] = single;
        } else {
            // A lead byte at the very end gets 0 as its trail, which the range test below turns
            // away.
            const auto t = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0;
            if (t < kTrailFirst || t - kTrailFirst >= kTrailCount || t == 0x7F) {
                // Truncated, or the next byte cannot end a pair: the lead byte alone is bad.
                to[made++] = kBadSequence;
                ok = false;
                // The following byte is not consumed and is decoded in its own right: 0x81 0x7F
                // gives U+30FB and then whatever 0x7F stands for.
                continue;
            }
            // The trail is consumed before the pair is looked up, so an unmapped pair yields one
            // U+30FB, not two characters.
            ++i;
            const char16_t c = kDouble[leadIndex(b)][t - kTrailFirst];
            if (c == 0) {
                to[made++] = kBadSequence;
                ok = false;
            } else {
                to[made++] = c;
            }
        }
    }
    if (made < n)
        out.truncate(made);
    if (valid)
        *valid = ok;
    return out;
}

int byteLength(QStringView s)
{
    return lengthImpl(s, false);
}

int inputByteLength(QStringView s)
{
    return lengthImpl(s, true);
}

int charByteLength(char16_t c)
{
    return (c >= 0x80 && lookup(c) >= 0x100) ? 2 : 1;
}

int mappedByteLength(char16_t c)
{
    if (c < 0x80)
        return 1;
    const unsigned short code = lookup(c);
    return code == 0 ? 0 : (code < 0x100 ? 1 : 2);
}

QString normalizeInput(QStringView s)
{
    QString out = s.toString();
    for (QChar& c : out) {
        if (char16_t r = inputReplacement(c.unicode()))
            c = QChar(r);
    }
    return out;
}

QString roundTrip(QStringView s)
{
    return decode(encodeInput(s));
}

qsizetype boundaryAtOrBefore(QByteArrayView bytes, qsizetype n)
{
    // Walks from the start because a trail byte can have the value of a lead byte, so a position
    // in the middle cannot be judged alone. For 0x81 0x60 0x41, n = 1 answers 0 and n = 2 answers
    // 2.
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype step = isLeadByte(static_cast<unsigned char>(bytes[pos])) ? 2 : 1;
        if (pos + step > n)
            break;
        pos += step;
    }
    return pos;
}

QString cutInput(QStringView s, int n)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    for (; i < s.size(); ++i) {
        const int len = mappedByteLength(s[i].unicode());
        // No input replacement is tried here, so a character that has a code only through its
        // replacement also leaves this loop for the byte form below.
        if (len == 0)
            break;
        if (bytes + len > n)
            return s.first(i).toString();
        bytes += len;
    }
    if (i == s.size())
        return s.toString();
    // The whole text is encoded again, not just the rest, since n counts from its beginning. "A",
    // a lacking character and "B" with n = 2 become "A?B" and are cut to "A?".
    const QByteArray form = encodeInput(s);
    // Also keeps boundaryAtOrBefore within the bytes, as it does not check n against their length.
    if (n >= form.size())
        return decode(form);
    return decode(QByteArrayView(form).first(boundaryAtOrBefore(form, n)));
}

} // namespace platform::cp932
