/*
 * Pins the results of small text helpers in the kyotu, moji, func and ComCk scopes against literal
 * inputs and outputs. Conversions that share one signature run through a table and a common loop,
 * while the others are called directly. The tests have no fixture and stand alone, but the comma
 * checks depend on order: SplitComma leaves its items in ComCk::CmdPrm, which the lines after it
 * read before the next call replaces them.
 */
#include "common/code_text.h"

#include <gtest/gtest.h>

namespace code_text_test {

namespace {

using platform::Value;

// The expected side is a Value, so a row can ask for Value() or a number as well as text.
struct TextCase {
    const char16_t* in;
    Value out;
};

// The function pointer fits only helpers with exactly this signature. EXPECT lets later rows run
// after a failure, and the printed name and input tell rows apart that fail on the same source
// line.
void expectAll(const char* name, Value (*f)(QStringView), std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(f(QString::fromUtf16(c.in)), c.out) << name << " '" << QString::fromUtf16(c.in).toStdString() << "'";
}

TEST(CodeText, BlankAndZeroConversions)
{
    // Only leading blanks become zeros, so the inner blank of "  1 2" survives. Empty input gives
    // Value(), not empty text.
    expectAll("LSpaceToZero", kyotu::LSpaceToZero, {{u"  1 2", u"001 2"}, {u"   ", u"000"}, {u"", Value()}, {u"12", u"12"}});
    expectAll("RSpaceToZero", kyotu::RSpaceToZero, {{u"1  ", u"100"}, {u" 1 ", u" 10"}, {u"", Value()}});
    // Text of zeros alone loses its last zero too: "000" becomes three blanks. Trailing zeros, as
    // in "1200", stay.
    expectAll("LZeroToSpace", kyotu::LZeroToSpace, {{u"0012", u"  12"}, {u"000", u"   "}, {u"  ", u"  "}, {u"1200", u"1200"}});
    // A code that is just zero shrinks to a single blank, so the length is not kept there;
    // all-blank text passes unchanged.
    expectAll("LSpaceToZeroCode", kyotu::LSpaceToZeroCode, {{u"  0", u" "}, {u" 12", u"012"}, {u"   ", u"   "}, {u"", u""}});
    // The sign moves to the front and the blanks become zeros behind it, so " -12" gives "-012" at
    // the same length.
    expectAll("SignedSpaceToZero", moji::SignedSpaceToZero,
              {{u" -12", u"-012"}, {u"  -5", u"-005"}, {u" 12", u"012"}, {u"  ", u"  "}, {u"", u""}});
    // Blanks at both ends are filled here, and empty text turns into the number 0.
    expectAll("SpaceToZeroVar", moji::SpaceToZeroVar, {{u"", Value(0)}, {u" 1 ", u"010"}});
    EXPECT_EQ(func::SpaceToZero(u" 1 2"), QStringLiteral("0102"));
    EXPECT_EQ(func::SpaceToZero(u""), QString());
    EXPECT_EQ(func::EmptyToSpace(u""), QStringLiteral(" "));
    EXPECT_EQ(func::EmptyToSpace(u"a"), QStringLiteral("a"));
    EXPECT_EQ(kyotu::SpaceToZeroB(Value(u" 1 A")), Value(u"010A"));
    EXPECT_EQ(kyotu::SpaceToZeroB(Value(u"   ")), Value(u"   "));
    EXPECT_EQ(kyotu::SpaceToZeroB(Value::null()), Value::null());
}

TEST(CodeText, Removals)
{
    EXPECT_EQ(func::DelSpaces(u" a\u3000b c "), QStringLiteral("abc"));
    EXPECT_EQ(kyotu::DelCrLf(u"a\r\nb\tc"), QStringLiteral("ab\tc"));
    EXPECT_EQ(func::DelTabCrLf(u"a\r\nb\tc"), QStringLiteral("abc"));
    EXPECT_EQ(func::DelChars(u"a-b/c-d", u"-/"), QStringLiteral("abcd"));
    // Neither the other case nor the full-width form of a listed character is removed.
    EXPECT_EQ(func::DelChars(u"aAａ", u"a"), QStringLiteral("Aａ")); // exact comparison
    EXPECT_EQ(func::DelChars(u"abc", u""), QStringLiteral("abc"));
}

TEST(CodeText, Tests)
{
    EXPECT_TRUE(func::IsBlank(u"   "));
    EXPECT_TRUE(func::IsBlank(u""));
    EXPECT_FALSE(func::IsBlank(u" a "));
    EXPECT_TRUE(kyotu::IsNullOrBlank(Value::null()));
    EXPECT_TRUE(kyotu::IsNullOrBlank(Value(u"  ")));
    // A numeric zero counts as content.
    EXPECT_FALSE(kyotu::IsNullOrBlank(Value(0)));
    EXPECT_TRUE(kyotu::IsEmptyText(u""));
    EXPECT_FALSE(kyotu::IsEmptyText(u" "));
    // What fails is a blank after a non-blank character: "ab " and "a b" are refused, while
    // leading blanks and all-blank text pass.
    EXPECT_FALSE(kyotu::IsOneWord(u"ab "));
    EXPECT_TRUE(kyotu::IsOneWord(u"  ab"));
    EXPECT_TRUE(kyotu::IsOneWord(u"   "));
    EXPECT_FALSE(kyotu::IsOneWord(u"a b"));
    EXPECT_TRUE(func::IsLower2(u"ab"));
    EXPECT_FALSE(func::IsLower2(u"aB"));
    EXPECT_FALSE(func::IsLower2(u" ab"));
    EXPECT_FALSE(func::IsLower2(u"abc"));
    EXPECT_FALSE(func::IsLower2(u"ａｂ"));
    EXPECT_TRUE(func::IsLower2Msg(u"zz"));
    // Exactly two # marks are needed, and a minus between them spoils the reference.
    EXPECT_TRUE(func::IsMemoryRef(u"a#b#c"));
    EXPECT_FALSE(func::IsMemoryRef(u"a#b"));
    EXPECT_FALSE(func::IsMemoryRef(u"a#b-1#c"));
    EXPECT_FALSE(func::IsMemoryRef(u"a#b#c#d"));
    EXPECT_TRUE(func::HasNameBadChar(u"O'Neil"));
    EXPECT_TRUE(func::HasNameBadChar(u"a,b"));
    EXPECT_TRUE(func::HasNameBadChar(u"a b"));
    EXPECT_TRUE(func::HasNameBadChar(u"a\u3000b"));
    EXPECT_FALSE(func::HasNameBadChar(u"物件Ａ"));
    // Empty text passes, so a caller that needs at least one digit must test for that separately.
    EXPECT_TRUE(kyotu::IsDigitSpace(u""));
    EXPECT_TRUE(kyotu::IsDigitSpace(u" 12 "));
    EXPECT_FALSE(kyotu::IsDigitSpace(u"1-2"));
    EXPECT_FALSE(kyotu::IsDigitSpace(u"１"));
    EXPECT_TRUE(func::IsDigitUpper('7'));
    EXPECT_TRUE(func::IsDigitUpper('Z'));
    EXPECT_FALSE(func::IsDigitUpper('a'));
    EXPECT_FALSE(func::IsDigitUpper('@'));
}

TEST(CodeText, Quoting)
{
    EXPECT_EQ(func::SqlQuote(u"O'Neil"), QStringLiteral("O''Neil"));
    EXPECT_EQ(func::SqlQuote2(u"''"), QStringLiteral("''''"));
    EXPECT_EQ(kyotu::CsvQuote(u"a\"b"), QStringLiteral("a\"\"b"));
}

TEST(CodeText, NormalizeTextForComparison)
{
    // A named variable is needed because the helper rewrites its argument as well as returning a
    // result.
    QString name = QStringLiteral("がｶﾞ\\\"'ａｂ　x");
    EXPECT_EQ(func::NormalizeText(name), QStringLiteral("ｶﾞｶﾞ￥”’AB X"));
    EXPECT_EQ(name, QStringLiteral("ｶﾞｶﾞ￥”’ab x")); // the caller's text: not upper-cased
}

TEST(CodeText, WidthAndFileNames)
{
    EXPECT_EQ(func::ConvWidth(u"ＡＢ１ガ", func::WidthMode::Half), QStringLiteral("AB1ｶﾞ"));
    EXPECT_EQ(func::ConvWidth(u"AB1ｶﾞ", func::WidthMode::Full), QStringLiteral("ＡＢ１ガ"));
    EXPECT_EQ(func::ConvWidth(u"AB", func::WidthMode::Keep), QStringLiteral("AB"));
    // The dot is widened too, so a name passed with its extension loses the plain dot before it.
    EXPECT_EQ(func::ToSafeFileName(u"a\\b/c:d,e;f*g?h\"i<j>k|l'm.n(o)p"),
              QStringLiteral("a＼b／c：d，e；f＊g？h＂i＜j＞k｜l＇m．n（o）p"));
    EXPECT_EQ(func::GetFileName(u"C:\\a\\b.txt"), QStringLiteral("b.txt"));
    EXPECT_EQ(func::GetFileName(u"b.txt"), QStringLiteral("b.txt"));
    EXPECT_EQ(func::GetFileName(u"/data/QZ/b.txt"), QStringLiteral("b.txt"));
}

TEST(CodeText, RadixConversion)
{
    EXPECT_EQ(func::ConvRadix(10, 16, u"255"), QStringLiteral("FF"));
    // Lower-case digits are accepted on input, while results come out in upper case, as "FF"
    // shows.
    EXPECT_EQ(func::ConvRadix(16, 10, u"ff"), QStringLiteral("255"));
    EXPECT_EQ(func::ConvRadix(2, 10, u"0"), QStringLiteral("0"));
    EXPECT_EQ(func::ConvRadix(2, 10, u"1011"), QStringLiteral("11"));
    EXPECT_EQ(func::ConvRadix(10, 36, u"35"), QStringLiteral("Z"));
    EXPECT_EQ(func::ConvRadix(10, 2, u"1024"), QStringLiteral("10000000000"));
    EXPECT_THROW(func::ConvRadix(10, 1, u"5"), platform::Error); // would never end
}

TEST(CodeText, DecimalPointFix)
{
    // A zero goes in only where a digit follows the dot and no digit or letter stands before it:
    // "a.5" and a lone "." stay as they are.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u".5+.25", u"0.5+0.25"}, {u"3*(.5)", u"3*(0.5)"}, {u"1.5", u"1.5"}, {u"a.5", u"a.5"},
        {u"-.5/.2", u"-0.5/0.2"}, {u".", u"."}, {u"", u""},
    };
    for (const auto& [in, out] : cases) {
        // The old text makes a helper that returns true without writing its result fail, even for
        // the empty input.
        QString result = QStringLiteral("old");
        EXPECT_TRUE(func::AddZeroBeforeDot(QString::fromUtf16(in), result));
        EXPECT_EQ(result, QString::fromUtf16(out));
    }
}

TEST(CodeText, SortByCharacterCode)
{
    QStringList a{u"x"_qs, u"b"_qs, u"ｱ"_qs, u"B"_qs, u"a"_qs, u"あ"_qs, u"A1"_qs, u"y"_qs};
    // The bounds are zero-based and inclusive: "x" at 0 and "y" at 7 stay put while the six
    // between are sorted, upper case before lower and half-width kana last.
    func::QSortStr(a, 1, 6);
    EXPECT_EQ(a, (QStringList{u"x"_qs, u"A1"_qs, u"B"_qs, u"a"_qs, u"b"_qs, u"あ"_qs, u"ｱ"_qs, u"y"_qs}));
    // Index 8 is one past the last of eight items.
    EXPECT_THROW(func::QSortStr(a, 0, 8), platform::Error);
}

TEST(CodeText, FixedBuffer)
{
    QString result;
    func::FixedBufToText(u"a\tb", result);
    // The result is 100 characters long: three from the input, its tab turned into a blank, plus
    // 97 blanks of padding. Longer input is cut at 100.
    EXPECT_EQ(result, QStringLiteral("a b") + QString(97, QLatin1Char(' ')));
    func::FixedBufToText(QString(120, QLatin1Char('x')), result);
    EXPECT_EQ(result, QString(100, QLatin1Char('x')));
}

TEST(CodeText, CommaArguments)
{
    EXPECT_EQ(ComCk::SplitComma(3, u"a,,c"), Value());
    // Items start at index 1, with an empty entry before them and another after, so three items
    // make a list of five.
    EXPECT_EQ(ComCk::CmdPrm, (QStringList{u""_qs, u"a"_qs, u""_qs, u"c"_qs, u""_qs}));
    // Too few items give -1, yet the list still gets its full size and holds the items that were
    // found.
    EXPECT_EQ(ComCk::SplitComma(3, u"a,b"), Value(-1));
    EXPECT_EQ(ComCk::CmdPrm.size(), 5);
    EXPECT_EQ(ComCk::CmdPrm[1], QStringLiteral("a"));
    // A surplus item is dropped without an error.
    EXPECT_EQ(ComCk::SplitComma(2, u"a,b,c"), Value());
    EXPECT_EQ(ComCk::CmdPrm, (QStringList{u""_qs, u"a"_qs, u"b"_qs, u""_qs}));
    EXPECT_EQ(ComCk::SplitComma(1, u" x "), Value());
    EXPECT_EQ(ComCk::CmdPrm[1], QStringLiteral(" x "));
    EXPECT_EQ(ComCk::SplitCommaItems(2, u"p,q"), (QStringList{u"p"_qs, u"q"_qs}));
    EXPECT_FALSE(ComCk::SplitCommaItems(3, u"p,q"));
}

} // namespace

} // namespace code_text_test
