#pragma once
// Text folds and collations of the database layer, one definition for both
// backends.
//
// compare() orders as the ICU collations that the PostgreSQL backend declares
// on its text columns: Default is "und-u-ks-level2" (ignores letter case,
// character width and hiragana/katakana, not voiced sound marks: か != が),
// CaseSensitive "und-u-ks-level2-kc-true" (the case level added: ab != AB,
// ＡＢ = AB, が = ガ; ICU gives the half-width sound marks ﾞ ﾟ and the
// half-width prolonged sound mark ｰ a case of their own, so ｶﾞ != ガ there),
// Exact "und-u-ks-level3". Every collation ignores trailing half-width blanks.
//
// LIKE works on likeFold() of value and pattern; foldPairs() gives the same
// fold as data so that the PostgreSQL backend can build it as an SQL
// function: translate()/replace() of the pairs, then lower() of ASCII.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::textfold {

// Full-width ASCII (U+FF01-U+FF5E) and the ideographic space to half width,
// half-width katakana to full width with sound marks joined (ｶﾞ -> ガ,
// ﾊﾟ -> パ, ｳﾞ -> ヴ), Latin letters A-Z lower case. Used to match identifiers.
QString identifierFold(QStringView s);

enum class Collation { Default, CaseSensitive, Exact };

// `s` without its trailing U+0020 (the blanks every collation ignores).
QStringView withoutTrailingBlanks(QStringView s);

// <0, 0, >0. Trailing U+0020 of both sides are removed first.
int compare(QStringView a, QStringView b, Collation c);
// compare() as the collator answers it, for a caller that has asked
// orderWithoutCollator (below) already and been told 2.
int collatorOrder(QStringView a, QStringView b, Collation c);

namespace detail {

// The place of a letter or digit in every collation here at the first level:
// digits before letters, letters alphabetical whatever their case; -1 for
// any other character.
inline int asciiAlnumRank(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'z')
        return 10 + (ch - u'a');
    if (ch >= u'A' && ch <= u'Z')
        return 10 + (ch - u'A');
    return -1;
}

// Four units at a time (most keys are codes of ASCII): all below 0x80
// first, then none below 0x20 (the unit plus 0x60 reaches 0x80) and none
// 0x7F (the unit plus 1 reaches 0x80); no sum carries out of its unit.
inline bool allPrintableAscii(const char16_t* s, qsizetype n)
{
    constexpr std::uint64_t lanes = 0x0001000100010001ull;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t x;
        std::memcpy(&x, s + i, sizeof x);
        if ((x & (0xFF80 * lanes)) != 0 || ((x + 0x0060 * lanes) & (0x0080 * lanes)) != 0x0080 * lanes ||
            ((x + 0x0001 * lanes) & (0x0080 * lanes)) != 0)
            return false;
    }
    for (; i < n; ++i)
        if (s[i] < 0x20 || s[i] > 0x7E)
            return false;
    return true;
}

// The length of the common beginning of a and b (n at most), four units at a time.
inline qsizetype commonLength(const char16_t* a, const char16_t* b, qsizetype n)
{
    qsizetype k = 0;
    for (; k + 4 <= n; k += 4) {
        std::uint64_t x, y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        if (x != y)
            break;
    }
    while (k < n && a[k] == b[k])
        ++k;
    return k;
}

} // namespace detail

// The sign compare() gives two texts of na and nb characters where the
// collator need not be asked, under every collation; 2 where it must be.
// Told without it: texts equal but for trailing blanks (0); texts of
// printable ASCII whose first differing characters are letters or digits
// that differ other than in case (everything before them is the same, and
// no character of printable ASCII joins another into one collation
// element, so those two decide at the first level); texts of printable
// ASCII of which one is the other followed by more than blanks (every
// printable ASCII character has a weight at the first level, so the longer
// orders last). For a comparison run many times (the collations of the
// SQLite backend's indexes), inline.
Q_ALWAYS_INLINE int orderWithoutCollator(const char16_t* a, qsizetype na, const char16_t* b, qsizetype nb)
{
    const qsizetype n = na < nb ? na : nb;
    const qsizetype k = detail::commonLength(a, b, n);
    if (k == n) {
        const char16_t* longer = na > nb ? a : b;
        const qsizetype m = na > nb ? na : nb;
        qsizetype end = m;
        while (end > k && longer[end - 1] == u' ')
            --end;
        if (end == k)
            return 0;
        if (!detail::allPrintableAscii(a, na) || !detail::allPrintableAscii(b, nb))
            return 2;
        return na < nb ? -1 : 1;
    }
    const int ra = detail::asciiAlnumRank(a[k]), rb = detail::asciiAlnumRank(b[k]);
    if (ra < 0 || rb < 0 || ra == rb || !detail::allPrintableAscii(a, na) || !detail::allPrintableAscii(b, nb))
        return 2;
    return ra < rb ? -1 : 1;
}

// The bytes of `s` under the collation: two texts' keys compare (as bytes)
// as compare() orders the texts, and are equal where it finds them equal.
// For a sort that compares each text many times.
QByteArray sortKey(QStringView s, Collation c);

// The fold a LIKE uses: Default = identifierFold + hiragana -> katakana + the
// case pairs of the Greek and Cyrillic letters of the code page;
// CaseSensitive = the width and kana fold without any lower-casing;
// Exact = unchanged.
QString likeFold(QStringView s, Collation c);

// SQL LIKE with % and _, [abc], [a-c] and [^abc] classes and an optional
// escape character. Both sides are folded with likeFold (the escape character
// too); trailing U+0020 of the VALUE are removed before folding, those of the
// pattern count.
bool like(QStringView value, QStringView pattern, Collation c, QChar escape = QChar());

// The fold as data. 'from' is 1 or 2 characters (half-width kana + sound
// mark); the two-character pairs come first so that a replace in list order
// joins sound marks before the single characters are mapped.
struct FoldPair { QString from; QString to; };
// Every mapping likeFold applies besides the lower-casing of A-Z (Default
// only); empty for Exact.
const std::vector<FoldPair>& foldPairs(Collation c);

// Width and kana conversions of the Japanese locale, shared with the text helpers.
// ASCII 0x21-0x7E to U+FF01-U+FF5E, blank to U+3000, half-width katakana to
// full width with sound marks joined.
QString toFullWidth(QStringView s);
// The reverse: U+FF01-U+FF5E to ASCII, U+3000 to blank, katakana and the
// Japanese punctuation that has half-width forms to half width (ガ -> ｶﾞ).
// Hiragana and characters without a half-width form stay.
QString toHalfWidth(QStringView s);
// Hiragana U+3041-U+3096 to katakana U+30A1-U+30F6.
QString hiraganaToKatakana(QStringView s);

} // namespace platform::textfold
