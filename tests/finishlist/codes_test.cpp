// The stored and shown forms of finish-list codes, and the slot names.
#include "finishlist/codes.h"
#include "finishlist/engine.h"

#include <gtest/gtest.h>

namespace codes_test {

using namespace Edit_S1;

TEST(FinishCodes, StoredForms)
{
    struct Case {
        QString typed, part, finish;
    };
    // Both forms keep the rightmost characters and fill with zeros on the left: of the eleven
    // digits the part keeps 901 and the finish drops only the leading 1. Zero is where they
    // differ: as a part, "0" is stored as blanks like an empty entry, but as a finish it stays ten
    // zeros.
    const Case cases[] = {
        {"12", "012", "0000000012"},
        {"AB12", "B12", "000000AB12"},
        {" 1 ", "001", "0000000001"},
        {"0", "   ", "0000000000"},
        {"", "   ", "          "},
        {"12345678901", "901", "2345678901"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PartCodeStore(c.typed), c.part) << c.typed.toStdString();
        EXPECT_EQ(FinishCodeStore(c.typed), c.finish) << c.typed.toStdString();
    }
    // "00" is stored as ten zeros, a code that is refused just as ten Z are.
    EXPECT_TRUE(IsRefusedFinishCode(FinishCodeStore("00")));
    EXPECT_TRUE(IsRefusedFinishCode("ZZZZZZZZZZ"));
    EXPECT_FALSE(IsRefusedFinishCode(FinishCodeStore("1")));
    EXPECT_EQ(ShownCode("0000000012"), "12");
    EXPECT_EQ(ShownCode("000000AB12"), "AB12");
    EXPECT_EQ(ShownCode("   "), "");
}

TEST(FinishCodes, SixCharacterCodesRoundTrip)
{
    struct Case {
        QString typed, cls, code, shown;
    };
    // The entry is filled to six characters and cut in half, and a class of zeros becomes blanks.
    // Trailing blanks count: "12" with three blanks is class 012 without a code, so the shown text
    // must keep them or it would read back as code 012.
    const Case cases[] = {
        {"12005", "012", "005", "12005"},
        {"5", "   ", "005", "5"},
        {"12   ", "012", "   ", "12   "},
        {"000005", "   ", "005", "5"},
        {"", "   ", "   ", ""},
    };
    for (const Case& c : cases) {
        const Code6 s = SplitCode6(c.typed);
        EXPECT_EQ(s, (Code6{c.cls, c.code})) << c.typed.toStdString();
        EXPECT_EQ(JoinCode6(s.cls, s.code), c.shown) << c.typed.toStdString();
        // What the grid shows is stored back unchanged.
        EXPECT_EQ(SplitCode6(JoinCode6(s.cls, s.code)), s) << c.typed.toStdString();
    }
}

TEST(FinishCodes, ConversionFactor)
{
    // The column holds thousandths, right-aligned in six characters: 1.5 becomes 1500 after two
    // blanks.
    EXPECT_EQ(FactorStore("1.5"), "  1500");
    EXPECT_EQ(FactorStore("0"), "      ");
    EXPECT_EQ(FactorStore(""), "      ");
    EXPECT_EQ(FactorStore("abc"), "      ");
    EXPECT_EQ(FactorStore("999.999"), "999999");
    EXPECT_EQ(FactorStore("12345"), "999999"); // never wider than the column
    EXPECT_EQ(FactorShown("  1500"), "1.500");
    EXPECT_EQ(FactorShown("001500"), "1.500");
    EXPECT_EQ(FactorShown("      "), "");
    EXPECT_EQ(FactorShown(" -500"), "-0.500");
    EXPECT_EQ(FactorShown("1x"), "1x"); // malformed stored text shows as it is
}

TEST(FinishCodes, CodeCellsFoldToHalfWidth)
{
    EXPECT_EQ(FoldCodeCell(QStringLiteral("１２Ａ")), std::optional<QString>("12A"));
    EXPECT_EQ(FoldCodeCell(QStringLiteral("あ1")), std::nullopt);
    // At two bytes a kana, the first two take four of the five bytes, and the third cannot fit in
    // the one left.
    EXPECT_EQ(FitBytes(QStringLiteral("あい\r\nう"), 5), QStringLiteral("あい "));
}

TEST(FinishCodes, SlotNames)
{
    // Slots run in fours, so slot 360 is the fourth of group (360 - 1) / 4 + 1 = 90.
    EXPECT_EQ(finishlist::SlotName(1), QStringLiteral("細目内１"));
    EXPECT_EQ(finishlist::SlotName(4), QStringLiteral("細目無１"));
    EXPECT_EQ(finishlist::SlotName(5), QStringLiteral("細目内２"));
    EXPECT_EQ(finishlist::SlotName(360), QStringLiteral("細目無９０"));
    EXPECT_EQ(finishlist::SlotBranchName(2), QStringLiteral("細目外１枝番"));
}

} // namespace codes_test
