#include "common/sjis_text.h"

#include <gtest/gtest.h>

namespace sjis_text_test {

namespace {

using platform::Value;


long errorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        return e.number();
    }
    return 0;
}

TEST(SjisText, Length)
{
    EXPECT_EQ(kyotu::SjisLenB(u""), 0);
    EXPECT_EQ(kyotu::SjisLenB(u"aあｱ"), 4);
    EXPECT_EQ(kyotu::SjisLenB(u"ＡＢ1"), 5);
    EXPECT_EQ(kyotu::SjisLenB(u"ｶﾞ"), 2);
    EXPECT_EQ(kyotu::SjisLenB(u"1\u301C3"), 4);   // typed wave dash is the code page's ～
    EXPECT_EQ(kyotu::SjisLenB(u"😀"), 2);          // two '?'
}

TEST(SjisText, Pieces)
{
    EXPECT_EQ(kyotu::SjisMidB(u"ABCDE", 2, 3), u"BCD");
    EXPECT_EQ(kyotu::SjisMidB(u"ABC", 5, 2), u"");
    EXPECT_EQ(kyotu::SjisMidB(u"ABC", 2, 10), u"BC");
    EXPECT_EQ(kyotu::SjisMidB(u"aあいb", 2, 4), u"あい");
    EXPECT_EQ(kyotu::SjisMidB(u"aアイb", 3, 2), u"A\u30FB"); // trail of ア (0x41), lead of イ
    EXPECT_EQ(kyotu::SjisMidB(u"a😀b", 1, 3), u"a??");           // the round trip even uncut
    EXPECT_EQ(func::SjisMidBRest(u"ｺｰﾄﾞ12", 3), u"ﾄﾞ12");
    EXPECT_EQ(func::SjisMidBRest(u"あいう", 3, 2), u"い");
    EXPECT_EQ(func::SjisLeftB(u"あいう", 4), u"あい");
    EXPECT_EQ(func::SjisLeftB(u"ab", 5), u"ab");
    EXPECT_EQ(func::SjisRightB(u"あいう", 2), u"う");
    EXPECT_EQ(func::SjisRightB(u"ab", 5), u"ab");
    EXPECT_EQ(kyotu::SjisLeftRightB(u"ABCDE", kyotu::ByteSide::Right, 2), u"DE");
    EXPECT_EQ(kyotu::SjisLeftRightB(u"ABCDE", kyotu::ByteSide::Left, 2), u"AB");
    EXPECT_EQ(kyotu::SjisLeftRightB(u"ABCDE", static_cast<kyotu::ByteSide>(3), 2), u"");
}

TEST(SjisText, PieceArgumentsOutOfRangeRaise)
{
    EXPECT_EQ(errorNumber([] { kyotu::SjisMidB(u"ABC", 0, 1); }), 5);
    EXPECT_EQ(errorNumber([] { kyotu::SjisMidB(u"あ", 1, -1); }), 5);
    EXPECT_EQ(errorNumber([] { func::SjisMidBRest(u"ABC", 0); }), 5);
    EXPECT_EQ(errorNumber([] { func::SjisLeftB(u"ABC", -1); }), 5);
}

TEST(SjisText, InsideTest)
{
    EXPECT_EQ(func::SjisIsMidDbcs(u"abあ", 3), 1);
    EXPECT_EQ(func::SjisIsMidDbcs(u"abあい", 4), 0);
    EXPECT_EQ(func::SjisIsMidDbcs(u"ab", 5), 0);
    EXPECT_EQ(func::SjisIsMidDbcs(u"ｱあｲ", 2), 1);
    EXPECT_EQ(func::SjisIsMidDbcs(u"ｱあｲ", 3), 0);
    EXPECT_EQ(func::SjisIsMidDbcs(u"ab", 0), 1);
}

TEST(SjisText, GuardedCut)
{
    EXPECT_EQ(func::SjisCutB(u"あいう", 3), u"あ");
    EXPECT_EQ(func::SjisCutB(u"あいう", 4), u"あい");
    EXPECT_EQ(func::SjisCutB(u"abc", 5), u"abc");
    EXPECT_EQ(func::SjisCutB(u"abc", 2), u"ab");
    EXPECT_EQ(func::SjisCutB(u"aあ", 2), u"a");
    EXPECT_EQ(func::SjisCutB(u"ｶﾞﾗｽ戸", 5), u"ｶﾞﾗｽ");
    EXPECT_EQ(func::SjisCutB(u"a😀", 9), u"a??");
    EXPECT_EQ(func::SjisCutB(u"😀あい", 3), u"??");
    EXPECT_EQ(func::SjisCutB(u"1\u301C3", 2), u"1");
    EXPECT_EQ(func::SjisCutB(u"1\u301C3", 3), u"1\uFF5E");   // stored as the code page's ～
    EXPECT_EQ(func::SjisCutB(u"", 0), u"");
    EXPECT_EQ(errorNumber([] { func::SjisCutB(u"abc", 0); }), 5);
    EXPECT_EQ(errorNumber([] { func::SjisCutB(u"あ", 0); }), 5);
    // A value of exactly n bytes ending in a full-width character stays whole.
    EXPECT_EQ(func::SjisCutBVar(Value(u"名称ＡＢ"), 8), u"名称ＡＢ");
    EXPECT_EQ(func::SjisCutBVar(Value(u"名称ＡＢ"), 7), u"名称Ａ");
    EXPECT_EQ(func::SjisCutBVar(Value(12345), 3), u"123");
    EXPECT_EQ(func::SjisCutBVar(Value::null(), 3), u"");
}

TEST(SjisText, GuardedSplit)
{
    QString l = QStringLiteral("L"), r = QStringLiteral("R");
    EXPECT_TRUE(func::SjisSplitB(u"abあい", 3, l, r));
    EXPECT_EQ(l, u"ab");
    EXPECT_EQ(r, u"あい");
    EXPECT_TRUE(func::SjisSplitB(u"abあい", 4, l, r));
    EXPECT_EQ(l, u"abあ");
    EXPECT_EQ(r, u"い");
    l = QStringLiteral("L");
    r = QStringLiteral("R");
    EXPECT_FALSE(func::SjisSplitB(u"abc", 3, l, r));
    EXPECT_EQ(l, u"L");
    EXPECT_EQ(r, u"R");
    EXPECT_EQ(errorNumber([&] { func::SjisSplitB(u"abc", 0, l, r); }), 5);
}

// Two lines of n bytes: the second starts where the first ended, and
// neither ends inside a character.
TEST(SjisText, TwoLines)
{
    const struct {
        const char16_t *text, *first, *second;
    } cases[] = {
        {u"abc", u"abc", u""},                 // fits one line
        {u"abcd", u"abcd", u""},               // exactly one line
        {u"abcあい", u"abc", u"あい"},         // the cut at byte 4 falls inside あ
        {u"abcdあいう", u"abcd", u"あい"},     // the rest cut to 4 bytes
        {u"aあいう", u"aあ", u"いう"},         // the rest cut inside nothing
        {u"aあいうえ", u"aあ", u"いう"},       // the rest cut before え
        {u"ab  あい", u"ab  ", u"あい"},       // a first line filled to 4 bytes
    };
    for (const auto& c : cases) {
        const auto [first, second] = func::SjisTwoLinesB(c.text, 4);
        EXPECT_EQ(first, QString::fromUtf16(c.first)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(second, QString::fromUtf16(c.second)) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(SjisText, FullWidthTest)
{
    EXPECT_FALSE(kyotu::HasZenkaku(Value::null()));
    EXPECT_FALSE(kyotu::HasZenkaku(Value()));
    EXPECT_FALSE(kyotu::HasZenkaku(Value(u"abc")));
    EXPECT_FALSE(kyotu::HasZenkaku(Value(u"ｱｲｳ")));
    EXPECT_FALSE(kyotu::HasZenkaku(Value(u"ｱﾞ")));         // ア has no voiced form: stays two characters
    EXPECT_FALSE(kyotu::HasZenkaku(Value(u"a\tb\r\n")));    // control characters are not full width
    EXPECT_FALSE(kyotu::HasZenkaku(Value(12.5)));
    EXPECT_TRUE(kyotu::HasZenkaku(Value(u"aあ")));
    EXPECT_TRUE(kyotu::HasZenkaku(Value(u"ｶﾞ")));           // widens into ガ
    EXPECT_TRUE(kyotu::HasZenkaku(Value(u"ﾎﾟ")));
    EXPECT_TRUE(kyotu::HasZenkaku(Value(u"\u301C")));       // typed wave dash
}

TEST(SjisText, Padding)
{
    EXPECT_EQ(kyotu::PadZeroLB(u"12", 5), u"00012");
    EXPECT_EQ(kyotu::PadZeroLB(u"12", 12), u"000000000012"); // shortfall 10
    EXPECT_EQ(kyotu::PadZeroLB(u"12", 14), u"12");           // shortfall 12
    EXPECT_EQ(kyotu::PadZeroLB(u"123", 2), u"123");
    EXPECT_EQ(kyotu::PadZeroLB(u"あ", 4), u"00あ");
    EXPECT_EQ(kyotu::PadSpaceLB(u"7", 3), u"  7");
    EXPECT_EQ(kyotu::PadSpaceRB(u"ab", 4), u"ab  ");
    EXPECT_EQ(kyotu::PadSpaceRB(u"あ", 5), u"あ   ");
    EXPECT_EQ(kyotu::PadSpaceRB(u"", 255).size(), 255);
    EXPECT_EQ(errorNumber([] { kyotu::PadSpaceRB(u"abc", 2); }), 6);
    EXPECT_EQ(errorNumber([] { kyotu::PadSpaceRB(u"abc", 256); }), 6);
}

} // namespace

} // namespace sjis_text_test
