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
