// The field formatters of the standard text file, byte for byte.
#include "export/text_fields.h"
#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace text_fields_test {

using modOutTrv::Currency;
using platform::cp932::encode;

namespace {

Currency cur(double v)
{
    return Currency::fromDouble(v);
}

std::string s(const QByteArray& b)
{
    return b.toStdString();
}

} // namespace

TEST(TextFields, ZeroPadWritesEveryDigitAndTheSign)
{
    EXPECT_EQ(s(modOutTrv::ZeroPad_Fmt(0, 3)), "000");
    EXPECT_EQ(s(modOutTrv::ZeroPad_Fmt(1, 1)), "1");
    EXPECT_EQ(s(modOutTrv::ZeroPad_Fmt(1234, 3)), "1234");
    EXPECT_EQ(s(modOutTrv::ZeroPad_Fmt(-5, 3)), "-005");
    EXPECT_TRUE(modOutTrv::ZeroPadFits(999, 3));
    EXPECT_FALSE(modOutTrv::ZeroPadFits(1000, 3));
    EXPECT_FALSE(modOutTrv::ZeroPadFits(-1, 3));
    EXPECT_FALSE(modOutTrv::ZeroPadFits(40000, 9));
}

// Each member of the family with and without the sign position: value,
// decimals, width, sign position, text.
TEST(TextFields, TheNumberFormattersRoundHalfAwayFromZero)
{
    struct Case {
        double v;
        int d, w;
        bool sign;
        const char* want;
    } cases[] = {
        {0, 3, 12, true, " 0000000.000"},   {0, 3, 11, true, " 000000.000"},
        {12.5, 3, 12, true, " 0000012.500"}, {-7, 0, 11, true, "-0000000007"},
        {0, 0, 11, true, " 0000000000"},    {12.5, 1, 15, true, " 000000000012.5"},
        {12.36, 1, 15, true, " 000000000012.4"}, {12.5, 4, 13, true, " 0000012.5000"},
        {-12.5, 4, 13, true, "-0000012.5000"}, {-300, 0, 13, true, "-000000000300"},
        {0.05, 1, 15, true, " 000000000000.1"}, {-0.05, 1, 15, true, "-000000000000.1"},
        {2.5, 0, 5, true, " 0003"},         {-2.5, 0, 5, true, "-0003"},
        {0, 1, 5, false, "000.0"},           {0, 2, 8, false, "00000.00"},
        {0, 3, 11, false, "0000000.000"},    {12.5, 3, 11, true, " 000012.500"},
        // A negative number that rounds to zero has a blank sign.
        {-0.0004, 3, 12, true, " 0000000.000"}, {-0.4, 0, 11, true, " 0000000000"},
        // Too many integer digits: every digit is written.
        {123456789, 3, 12, true, "123456789.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(modOutTrv::Suchi_Fmt(cur(c.v), c.d, c.w, c.sign)), c.want) << c.v << " d" << c.d << " w" << c.w;
    EXPECT_TRUE(modOutTrv::SuchiFits(cur(9999999.9994), 3, 12));
    EXPECT_FALSE(modOutTrv::SuchiFits(cur(9999999.9995), 3, 12));
    EXPECT_TRUE(modOutTrv::SuchiFits(cur(-9999999999.4), 0, 11));
}

TEST(TextFields, TextFieldsKeepWholeCharacters)
{
    // 21 bytes whose last full-width character lies on bytes 20 and 21.
    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSあ");
    ASSERT_EQ(encode(name).size(), 21);
    EXPECT_EQ(modOutTrv::LeftB_Pad(name, 20), encode(QStringLiteral("ABCDEFGHIJKLMNOPQRS ")));
    EXPECT_EQ(modOutTrv::LeftB_Pad(name, 32), encode(name) + QByteArray(11, ' '));
    EXPECT_EQ(modOutTrv::LeftB_Pad(QString(), 4), QByteArray(4, ' '));
    EXPECT_EQ(modOutTrv::LeftB_Pad(QStringLiteral("ｱｲｳ"), 2), encode(QStringLiteral("ｱｲ")));
}

TEST(TextFields, PiecesSplitANameWithoutCuttingACharacter)
{
    // "あ" x 10 then "い": the 20-byte pieces from byte 1 and 21.
    const QString t = QStringLiteral("Aああああああああああい"); // 1 + 20 + 2 bytes
    EXPECT_EQ(modOutTrv::MidB_Pad(t, 1, 20), encode(QStringLiteral("Aあああああああああ ")));
    EXPECT_EQ(modOutTrv::MidB_Pad(t, 21, 20), encode(QStringLiteral("あい")) + QByteArray(16, ' '));
    // A text without a byte at the start gives blanks.
    EXPECT_EQ(modOutTrv::MidB_Pad(QStringLiteral("AB"), 5, 4), QByteArray(4, ' '));
    EXPECT_EQ(modOutTrv::MidB_Pad(QString(), 1, 40), QByteArray(40, ' '));
    // A name of 40 bytes: cut at the last whole character within 32 bytes,
    // and whole in 128 bytes.
    const QString forty = QStringLiteral("A") + QString(19, u'漢') + QStringLiteral("B");
    ASSERT_EQ(encode(forty).size(), 40);
    EXPECT_EQ(modOutTrv::MidB_Pad(forty, 1, 32), encode(QStringLiteral("A") + QString(15, u'漢')) + " ");
    EXPECT_EQ(modOutTrv::MidB_Pad(forty, 1, 128), encode(forty) + QByteArray(88, ' '));
    // The split itself: bytes 1 .. cut and cut + 1 .. end.
    const auto parts = modOutTrv::MidB_Split(encode(QStringLiteral("ABCあい")), 4, 8);
    EXPECT_EQ(parts.left, encode(QStringLiteral("ABC ")));
    EXPECT_EQ(parts.right, encode(QStringLiteral("あい")));
}

} // namespace text_fields_test
