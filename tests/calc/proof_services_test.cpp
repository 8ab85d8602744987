// The character tests of the check rules.
#include "calc/proof/k_errchk_tests.h"

#include <gtest/gtest.h>

namespace proof_services_test {

using namespace K_ERRCHK;

// The tests that take one text and return a bool share one table through a function pointer;
// AreRange and IsStrCheck take more arguments and are called one by one after it.
TEST(ProofCharacterTests, Table)
{
    struct Case {
        const char* name;
        bool (*test)(QStringView);
        const char16_t* text;
        bool want;
    };
    // The empty text divides the functions: IsNum, AreNum, IsSpace and AreZero refuse it, while
    // AreSpace, IsLeftFull, IsDecimalStr and IsCodeChar accept it. Blanks matter by position, as
    // IsCodeChar takes '  A1' but not 'A1 '. IsZero takes a single blank for a zero yet refuses
    // '00', and full-width ５ and Ａ are neither digit nor letter.
    const Case cases[] = {
        {"IsNum", IsNum, u"5", true},          {"IsNum", IsNum, u"55", false},       {"IsNum", IsNum, u"", false},
        {"IsNum", IsNum, u"５", false},
        {"AreNum", AreNum, u" 1.5", true},     {"AreNum", AreNum, u"-1", false},     {"AreNum", AreNum, u"", false},
        {"AreNumSign", AreNumSign, u"-1.5 ", true}, {"AreNumSign", AreNumSign, u"1a", false},
        {"IsSpace", IsSpace, u" ", true},      {"IsSpace", IsSpace, u"  ", false},   {"IsSpace", IsSpace, u"", false},
        {"AreSpace", AreSpace, u"", true},     {"AreSpace", AreSpace, u"   ", true}, {"AreSpace", AreSpace, u" a", false},
        {"IsLeftFull", IsLeftFull, u"", true}, {"IsLeftFull", IsLeftFull, u" a", false}, {"IsLeftFull", IsLeftFull, u"a ", true},
        {"IsAlpha", IsAlpha, u"z", true},      {"IsAlpha", IsAlpha, u"Ａ", false},    {"IsAlpha", IsAlpha, u"ab", false},
        {"AreZero", AreZero, u"", false},      {"AreZero", AreZero, u" 00", true},   {"AreZero", AreZero, u"01", false},
        {"IsZero", IsZero, u"0", true},        {"IsZero", IsZero, u" ", true},       {"IsZero", IsZero, u"00", false},
        {"IsDecimalStr", IsDecimalStr, u"-12.5", true}, {"IsDecimalStr", IsDecimalStr, u"12", true},
        {"IsDecimalStr", IsDecimalStr, u"", true},      {"IsDecimalStr", IsDecimalStr, u"1 2", false},
        {"IsDecimalStr", IsDecimalStr, u"1a", false},
        {"IsCodeChar", IsCodeChar, u"  A1", true},      {"IsCodeChar", IsCodeChar, u"A1 ", false},
        {"IsCodeChar", IsCodeChar, u"a1", false},       {"IsCodeChar", IsCodeChar, u"", true},
        {"IsNumCode3", IsNumCode3, u"5", true},         {"IsNumCode3", IsNumCode3, u"0", false},
        {"IsNumCode3", IsNumCode3, u"1234", false},     {"IsNumCode3", IsNumCode3, u"1A", false},
        {"IsNumCode3", IsNumCode3, u"010", true},
        {"IsCode10", IsCode10, u"A12", true},           {"IsCode10", IsCode10, u"ZZZZZZZZZZ", false},
        {"IsCode10", IsCode10, u"0", false},            {"IsCode10", IsCode10, u"a1", false},
        {"IsCode10", IsCode10, u"12345678901", false},
    };
    // All cases fail at the same line, so the message has to name the function and the text. The
    // temporary QString lives until the call is over, which keeps the view into it valid.
    for (const Case& c : cases)
        EXPECT_EQ(c.test(QString::fromUtf16(c.text)), c.want) << c.name << " '" << QString::fromUtf16(c.text).toStdString() << "'";

    // Both bounds belong to the range. One character outside it fails the whole text, and an empty
    // text lies in no range.
    EXPECT_TRUE(AreRange(u"AZ", u'A', u'Z'));
    EXPECT_FALSE(AreRange(u"A漢", u'A', u'Z'));
    EXPECT_FALSE(AreRange(u"", u'0', u'9'));
    // The comparison is exact: two empty texts are equal, and a trailing blank makes a difference.
    EXPECT_TRUE(IsStrCheck(u"", u""));
    EXPECT_TRUE(IsStrCheck(u"ab", u"ab"));
    EXPECT_FALSE(IsStrCheck(u"ab", u"ab "));
}

} // namespace proof_services_test
