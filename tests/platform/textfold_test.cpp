/*
 * Checks the text folding and comparison functions under three collations, from Default, which
 * ignores most differences, to Exact. Ordering is tested twice, by a table of chosen pairs and by
 * comparing generated texts with ICU collators; both times compare() and the byte order of
 * sortKey() must agree. The remaining tests cover the folds behind identifiers and LIKE, the
 * replacement list that reproduces the LIKE fold step by step, pattern matching itself, and width
 * and kana conversion. The tests share no state, so they can run in any order.
 */
#include "platform/textfold.h"

#include <gtest/gtest.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <memory>

namespace textfold_test {

namespace {

using namespace platform::textfold;

struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int def, cs, exact; // expected sign under Default, CaseSensitive, Exact (2: unequal, either order)
};

// Reduces a result of any magnitude to -1, 0 or 1, so that results can be negated and compared
// with each other.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(TextFold, CollationTable)
{
    // A half-width kana with its sound mark is two code units, yet it equals the single full-width
    // ガ under Default. The value 2 leaves the direction open where only inequality matters.
    const CompareCase cases[] = {
        {u"ab", u"AB", 0, 2, 2},
        {u"ＡＢ", u"AB", 0, 0, 2},
        {u"ＡＢ", u"ab", 0, 2, 2},
        {u"ｶﾞ", u"ガ", 0, 2, 2},   // ICU's case level gives the half-width sound mark a case
        {u"ガ", u"が", 0, 0, 2},
        {u"ｶﾞ", u"が", 0, 2, 2},
        {u"ｱ", u"あ", 0, 0, 2},
        {u"か", u"が", -1, -1, -1},
        {u"AB", u"AB  ", 0, 0, 0},
        {u"AB  ", u"ab", 0, 2, 2},
        {u"  AB", u"AB", 2, 2, 2},   // leading blanks count
        {u"AB\u3000", u"AB", 2, 2, 2}, // only half-width trailing blanks are ignored
        {u"a", u"b", -1, -1, -1},
        {u"", u"  ", 0, 0, 0},
    };
    const Collation colls[] = {Collation::Default, Collation::CaseSensitive, Collation::Exact};
    for (const auto& c : cases) {
        // Same order as colls, since one index i selects from both.
        const int want[] = {c.def, c.cs, c.exact};
        for (int i = 0; i < 3; ++i) {
            const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
            const int got = sign(compare(a, b, colls[i]));
            const int back = sign(compare(b, a, colls[i]));
            if (want[i] == 2) {
                EXPECT_NE(got, 0) << a.toStdString() << " / " << b.toStdString() << " coll " << i;
            } else {
                EXPECT_EQ(got, want[i]) << a.toStdString() << " / " << b.toStdString() << " coll " << i;
            }
            // Swapping the operands must flip the sign; this also holds the rows marked 2 to one
            // consistent direction.
            EXPECT_EQ(back, -got);
            // The collation keys order the pair the same way.
            EXPECT_EQ(sign(sortKey(a, colls[i]).compare(sortKey(b, colls[i]))), got)
                << a.toStdString() << " / " << b.toStdString() << " coll " << i;
        }
    }
}

// Texts of printable ASCII, some around Japanese: every pair orders as the
// collator of each collation orders it (trailing blanks removed first), by
// compare() and by the texts' collation keys.
TEST(TextFold, AsciiTextsOrderAsTheCollator)
{
    // 14 characters give 1 empty text, 14 single ones and 196 pairs, 211 in all. Every seventh
    // from index 1 then adds six variants, 30 * 6 = 180, so 391 texts and 152881 ordered pairs are
    // compared per collation.
    const QString chars = QStringLiteral("019aAbBzZ -_.~");
    QStringList texts{QString()};
    for (const QChar x : chars) {
        texts << QString(x);
        for (const QChar y : chars)
            texts << QString(x) + y;
    }
    // Fixed before the loop appends to texts, so the variants are built from the plain texts and
    // not from other variants.
    const int plain = int(texts.size());
    for (int i = 1; i < plain; i += 7)
        texts << QStringLiteral("W") + texts[i] + QStringLiteral("1") << QStringLiteral("AW") + texts[i] << texts[i] + QStringLiteral("建具")
              << texts[i] + QStringLiteral("\u0301") << texts[i] + QStringLiteral("\tx") << texts[i] + QStringLiteral(" ~")
              << texts[i] + QStringLiteral("   ");
    // ICU settings in the order of colls: secondary strength ignores case, kc-true adds a separate
    // case level, and level3 is tertiary strength.
    const char* const tags[] = {"und-u-ks-level2", "und-u-ks-level2-kc-true", "und-u-ks-level3"};
    const Collation colls[] = {Collation::Default, Collation::CaseSensitive, Collation::Exact};
    for (int i = 0; i < 3; ++i) {
        char locale[ULOC_FULLNAME_CAPACITY];
        int32_t parsed = 0;
        // ICU functions return at once when status already holds an error, so the single check
        // after ucol_open() covers the tag conversion too.
        UErrorCode status = U_ZERO_ERROR;
        uloc_forLanguageTag(tags[i], locale, sizeof locale, &parsed, &status);
        std::unique_ptr<UCollator, void (*)(UCollator*)> coll(ucol_open(locale, &status), ucol_close);
        ASSERT_TRUE(U_SUCCESS(status));
        int differ = 0;
        std::vector<QByteArray> keys;
        for (const QString& t : texts)
            keys.push_back(sortKey(t, colls[i]));
        for (qsizetype ia = 0; ia < texts.size(); ++ia)
            for (qsizetype ib = 0; ib < texts.size(); ++ib) {
                const QString& a = texts[ia];
                const QString& b = texts[ib];
                // The views are trimmed for the collator, while compare() and sortKey() get the
                // untrimmed texts and must ignore the trailing blanks themselves.
                QStringView x(a), y(b);
                while (x.endsWith(u' '))
                    x.chop(1);
                while (y.endsWith(u' '))
                    y.chop(1);
                // The lengths are passed explicitly because a trimmed view is not null-terminated
                // at its end.
                const UCollationResult r =
                    ucol_strcoll(coll.get(), reinterpret_cast<const UChar*>(x.utf16()), int32_t(x.size()),
                                 reinterpret_cast<const UChar*>(y.utf16()), int32_t(y.size()));
                const int want = x == y ? 0 : r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
                differ += want != 0;
                // An assertion instead of an expectation, so one wrong rule stops at its first
                // pair and does not print thousands of failures.
                ASSERT_EQ(sign(compare(a, b, colls[i])), want) << a.toStdString() << " / " << b.toStdString() << " coll " << i;
                ASSERT_EQ(sign(keys[size_t(ia)].compare(keys[size_t(ib)])), want) << a.toStdString() << " / " << b.toStdString();
            }
        // Guards against an empty proof: if all texts counted as equal, every comparison above
        // could pass.
        EXPECT_GT(differ, 0);
    }
}

TEST(TextFold, IdentifierFold)
{
    EXPECT_EQ(identifierFold(u"ＡＢｃ１２＿ﾃｰﾌﾞﾙ"), QStringLiteral("abc12_テーブル"));
    // ﾊﾟ, ﾋﾞ and ｳﾞ each join into one character. ｱﾞ has no combined form, so the mark stays
    // behind as a separate full-width ゛.
    EXPECT_EQ(identifierFold(u"ﾊﾟﾋﾞｳﾞｱﾞ"), QStringLiteral("パビヴア゛"));
    EXPECT_EQ(identifierFold(u"ひらがな漢字"), QStringLiteral("ひらがな漢字")); // kana kind kept
    EXPECT_EQ(identifierFold(u"Ｖ４_Opt"), QStringLiteral("v4_opt"));
}

// Default folds width, kana kind and case, including the Greek Σ. CaseSensitive keeps the case,
// and Exact returns the text unchanged.
TEST(TextFold, LikeFoldPerCollation)
{
    EXPECT_EQ(likeFold(u"ＡＢがｶﾞΣ", Collation::Default), QStringLiteral("abガガσ"));
    EXPECT_EQ(likeFold(u"ＡＢがｶﾞΣ", Collation::CaseSensitive), QStringLiteral("ABガガΣ"));
    EXPECT_EQ(likeFold(u"ＡＢがｶﾞΣ", Collation::Exact), QStringLiteral("ＡＢがｶﾞΣ"));
}

TEST(TextFold, FoldPairsRebuildLikeFold)
{
    // The PostgreSQL fold is: replace each pair in list order, then lower() of A-Z.
    const QString sample = QString::fromUtf16(
        u"ＡＢＣａｂｃ０１９＿％　ｶﾞｷﾞﾊﾟﾎﾟｳﾞｱﾞﾜﾞｰ｢｣ｧあいうがぱゔΑΩЁЯabcXYZ漢字①");
    for (Collation c : {Collation::Default, Collation::CaseSensitive, Collation::Exact}) {
        QString s = sample;
        // List order matters: replacing a half-width kana alone before its two-character form
        // would separate it from its sound mark, and ガ could no longer be formed.
        for (const FoldPair& p : foldPairs(c)) {
            // An empty search text would make replace() insert between all characters, so the
            // length is checked first.
            ASSERT_TRUE(p.from.size() == 1 || p.from.size() == 2);
            s.replace(p.from, p.to);
        }
        // Lowers ASCII letters only, as 'A' 0x41 + 0x20 = 'a' 0x61. Capitals such as Ω, Ё and Я in
        // the sample must therefore already be lowered by the pairs.
        if (c == Collation::Default)
            for (QChar& ch : s)
                if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
                    ch = QChar(ch.unicode() + 0x20);
        EXPECT_EQ(s, likeFold(sample, c)) << static_cast<int>(c);
    }
    EXPECT_TRUE(foldPairs(Collation::Exact).empty());
}

struct LikeCase {
    const char16_t* value;
    const char16_t* pattern;
    Collation coll;
    bool match;
};

TEST(TextFold, LikeTable)
{
    // Trailing blanks are dropped from the value but count in the pattern: "abc  " matches "abc",
    // while "abc" does not match "abc ". They are gone before matching, so "abc_" finds no fourth
    // character in "abc  " either.
    const LikeCase cases[] = {
        {u"ＡＢＣ", u"a%", Collation::Default, true},
        {u"ＡＢＣ", u"a%", Collation::CaseSensitive, false},
        {u"ＡＢＣ", u"A%", Collation::CaseSensitive, true},
        {u"ＡＢＣ", u"A%", Collation::Exact, false},
        {u"abc", u"abc ", Collation::Default, false},
        {u"abc  ", u"abc", Collation::Default, true},
        {u"abc  ", u"abc", Collation::Exact, true},
        {u"abc  ", u"abc_", Collation::Default, false},
        {u"ｶﾞﾗｽ", u"ガ_ス", Collation::Default, true},   // ｶﾞ is one character after the fold
        {u"がらす", u"ガラ%", Collation::Default, true},
        {u"からす", u"ガラ%", Collation::Default, false},
        {u"A101", u"A[0-9]0_", Collation::Default, true},
        {u"AX01", u"A[0-9]%", Collation::Default, false},
        {u"AX01", u"A[^0-9]%", Collation::Default, true},
        {u"b", u"[abc]", Collation::Default, true},
        {u"[x", u"[x", Collation::Default, true},         // unclosed bracket is literal
        {u"10%", u"10!%", Collation::Default, true},
        {u"105", u"10!%", Collation::Default, false},
        {u"", u"%", Collation::Default, true},
        {u"abc", u"%b%", Collation::Default, true},
        {u"aXbXc", u"%X_", Collation::Exact, true},
        {u"ab", u"a%%b%", Collation::Default, true},
        {u"ab", u"ab!", Collation::Default, false},      // pattern ending in the escape matches nothing
    };
    for (const auto& c : cases) {
        // Every row runs with '!' as the escape, so "10!%" asks for a literal percent sign and
        // matches "10%" but not "105".
        EXPECT_EQ(like(QString::fromUtf16(c.value), QString::fromUtf16(c.pattern), c.coll, QLatin1Char('!')), c.match)
            << QString::fromUtf16(c.value).toStdString() << " LIKE " << QString::fromUtf16(c.pattern).toStdString();
    }
    EXPECT_TRUE(like(u"10%", u"10%", Collation::Default)); // without an escape '%' is a wildcard
}

TEST(TextFold, WidthConversions)
{
    EXPECT_EQ(toFullWidth(u"Ab1 ｶﾞﾊﾟｱ"), QStringLiteral("Ａｂ１　ガパア"));
    // Widening joins ﾊﾟ into one character and narrowing splits パ into two again. Kanji and
    // hiragana have no half-width form and pass through.
    EXPECT_EQ(toHalfWidth(u"Ａｂ１　ガパアヴー「」漢ひ"), QStringLiteral("Ab1 ｶﾞﾊﾟｱｳﾞｰ｢｣漢ひ"));
    // The round trip restores the input because it is half-width throughout; full-width letters
    // would come back narrowed.
    EXPECT_EQ(toHalfWidth(toFullWidth(u"ﾃｽﾄ 12-AB")), QStringLiteral("ﾃｽﾄ 12-AB"));
    EXPECT_EQ(hiraganaToKatakana(u"がっこう"), QStringLiteral("ガッコウ"));
}

} // namespace

} // namespace textfold_test
