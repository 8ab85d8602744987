// Plain numbers, finish-code forms, names fitted for two lines, and the
// wildcard matcher.
#include "common/name_text.h"
#include "common/wildcard.h"
#include "common/sjis_text.h"

#include <gtest/gtest.h>

namespace name_text_test {

using platform::Value;

TEST(NameText, IsNumOnly)
{
    struct Case {
        Value value;
        bool expected;
    };
    const Case cases[] = {
        {Value(QStringLiteral("1")), true},     {Value(QStringLiteral(" 1 ")), true},
        {Value(QStringLiteral("1.5")), true},   {Value(QStringLiteral("-2")), true},
        {Value(QStringLiteral("01")), true},    {Value(QStringLiteral("1,000")), true},
        {Value(3), true},                       {Value(2.5), true},
        {Value(QStringLiteral("")), false},     {Value(QStringLiteral("   ")), false},
        {Value(QStringLiteral("1E5")), false},  {Value(QStringLiteral("A1")), false},
        {Value(QStringLiteral("1a")), false},   {Value(QStringLiteral("&H10")), false},
        {Value(QStringLiteral("1.2.3")), false}, {Value(QStringLiteral("-")), false},
        {Value::null(), false},                 {Value(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kyotu::Is_NumOnly(c.value), c.expected) << c.value.toDisplayText().toStdString();
}

TEST(NameText, SiageCdFmt)
{
    EXPECT_EQ(kyotu::SiageCd_Fmt(Value(QString())), QString());
    EXPECT_EQ(kyotu::SiageCd_Fmt(Value(QString()), true), QStringLiteral("0000000000"));
    EXPECT_EQ(kyotu::SiageCd_Fmt(Value::null(), true), QStringLiteral("0000000000"));
    EXPECT_EQ(kyotu::SiageCd_Fmt(Value(QStringLiteral("  ")), false), QString());
    EXPECT_EQ(kyotu::SiageCd_Fmt(Value(QStringLiteral(" 12 "))), QStringLiteral("0000000012"));
    EXPECT_EQ(kyotu::SiageCd_Fmt(Value(QStringLiteral("AB12"))), QStringLiteral("000000AB12"));
    EXPECT_EQ(kyotu::SiageCd_Fmt(Value(QStringLiteral("12345678901"))), QStringLiteral("2345678901"));
}

TEST(NameText, ZaiNmEditPadsButNeverCuts)
{
    const QString zen15 = QString(15, QChar(0x3042)); // あ x 15, 30 bytes
    struct Case {
        QString name;
        int n;
        QString expected;
    };
    const QString half = QStringLiteral("a");
    const QString zen10 = QString(10, QChar(0x3044));
    const QString zen40 = QString(40, QChar(0x3046));
    const Case cases[] = {
        // the tenth full-width character ends at byte 20 = n: unchanged
        {zen15, 20, zen15},
        // a half-width one first: the tenth full-width one would straddle 20/21
        {half + zen10, 20, half + QString(9, QChar(0x3044)) + QLatin1Char(' ') + QChar(0x3044)},
        // below n without trailing blanks: unchanged, blanks kept
        {QStringLiteral("abc   "), 4, QStringLiteral("abc   ")},
        {QString(19, QLatin1Char('x')), 20, QString(19, QLatin1Char('x'))},
        // half-width katakana are one byte each
        {QString(25, QChar(0xFF71)), 20, QString(25, QChar(0xFF71))},
        {QString(19, QChar(0xFF71)) + QChar(0x3042), 20, QString(19, QChar(0xFF71)) + QLatin1Char(' ') + QChar(0x3042)},
        // n - 1 exactly, then a full-width character: one blank
        {QString(31, QLatin1Char('x')) + QChar(0x3042) + QChar(0x3042), 32,
         QString(31, QLatin1Char('x')) + QLatin1Char(' ') + QChar(0x3042) + QChar(0x3042)},
        // nothing is cut
        {zen40, 32, zen40},
    };
    for (const Case& c : cases) {
        const QString got = TK_ZAI_NM_EDIT::ZaiNm_Edit(c.name, c.n);
        EXPECT_EQ(got, c.expected) << c.name.toStdString() << " n=" << c.n;
        // no double-byte character straddles bytes n and n + 1
        QString left, right;
        if (func::SjisSplitB(got, c.n, left, right)) {
            EXPECT_LE(kyotu::SjisLenB(left), c.n);
        }
    }
    EXPECT_EQ(kyotu::SjisLenB(TK_ZAI_NM_EDIT::ZaiNm_Edit(zen40, 32)), 80);
}

TEST(Wildcard, MatchesInBothModes)
{
    using kyotu::WildcardMatch;
    using kyotu::WildcardOptions;
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool plain;   // default options
        bool literal; // literal option
    };
    const Case cases[] = {
        {u"abc", u"a?c", true, true},
        {u"abc", u"a_c", true, false},
        {u"a_c", u"a_c", true, true},
        {u"abcdef", u"a*f", true, true},
        {u"abcdef", u"a%f", true, false},
        {u"50%", u"50%", true, true},
        {u"500", u"50%", true, false},
        {u"a1", u"a#", true, true},
        {u"ab", u"a#", false, false},
        {u"b", u"[abc]", true, false},
        {u"[abc]", u"[abc]", false, true},
        {u"d", u"[!abc]", true, false},
        {u"m", u"[a-z]", true, false},
        {u"M", u"[a-z]", false, false},
        {u"a[", u"a[", true, true},
        {u"it's", u"it's", true, true},
        {u"ABC", u"abc", false, false},
        {u"ＡＢＣ", u"ABC", false, false},
        {u"abc ", u"abc", false, false},
        {u"", u"*", true, true},
        {u"", u"?", false, false},
        {u"xay", u"*a*", true, true},
        {u"材料名称", u"*名*", true, true},
        {u"aXbXc", u"a*b*c", true, true},
        {u"abd", u"a*c", false, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text), pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(WildcardMatch(text, pattern), c.plain) << text.toStdString() << " / " << pattern.toStdString();
        EXPECT_EQ(WildcardMatch(text, pattern, WildcardOptions{false, true}), c.literal)
            << "literal " << text.toStdString() << " / " << pattern.toStdString();
    }
    // File names: letter case folded on request.
    EXPECT_TRUE(WildcardMatch(u"Q80_名称.MDF", u"*.mdf", WildcardOptions{true, false}));
    EXPECT_FALSE(WildcardMatch(u"Q80_名称.MDF", u"*.mdf"));
    EXPECT_TRUE(WildcardMatch(u"B", u"[a-c]", WildcardOptions{true, false}));
}

} // namespace name_text_test
