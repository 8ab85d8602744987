#include "common/rounding.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

namespace rounding_test {

namespace {

using platform::Currency;
using platform::Value;

Value cur(const char* text)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(text), c)) << text;
    return Value(c);
}

struct RoundCase {
    Value value;
    int digits;
    kyotu::RoundMode mode;
    Value expected;
};

TEST(Rounding, RoundCurTable)
{
    const RoundCase cases[] = {
        {1.005, 2, kyotu::RoundMode::HalfUp, cur("1.01")},
        {Value(u"1.005"), 2, kyotu::RoundMode::HalfUp, cur("1.01")},
        {cur("1.005"), 2, kyotu::RoundMode::HalfUp, cur("1.01")},
        {2.5, 0, kyotu::RoundMode::HalfUp, cur("3")},
        {-2.5, 0, kyotu::RoundMode::HalfUp, cur("-3")},
        {2.5, 0, kyotu::RoundMode::SixUp, cur("2")},
        {2.6, 0, kyotu::RoundMode::SixUp, cur("3")},
        {-2.6, 0, kyotu::RoundMode::SixUp, cur("-3")},
        {2.19, 1, kyotu::RoundMode::Cut, cur("2.1")},
        {-2.19, 1, kyotu::RoundMode::Cut, cur("-2.1")},
        {2.11, 1, kyotu::RoundMode::Up, cur("2.2")},
        {2.101, 1, kyotu::RoundMode::Up, cur("2.1")},
        {2.01, 0, kyotu::RoundMode::Up, cur("2")},
        {2.1, 0, kyotu::RoundMode::Up, cur("3")},
        {0.07, 2, kyotu::RoundMode::Up, cur("0.07")}, // 0.07 * 1000 is 70.00000000000001 in binary
        {12345, -2, kyotu::RoundMode::HalfUp, cur("12300")},
        {12355, -1, kyotu::RoundMode::HalfUp, cur("12360")},
        {123.7, -1, kyotu::RoundMode::Up, cur("130")},
        {120.9, -1, kyotu::RoundMode::Up, cur("120")},
        {cur("-123.7"), -1, kyotu::RoundMode::Up, cur("-130")},
        {Value(u"120.95"), -1, kyotu::RoundMode::Up, cur("120")},
        {12399, -2, kyotu::RoundMode::Cut, cur("12300")},
        {1234.5678, 4, kyotu::RoundMode::HalfUp, cur("1234.5678")},
        {1.2345675, 6, kyotu::RoundMode::HalfUp, Value(1.234568)}, // beyond four decimals: a double
        {Value(), 2, kyotu::RoundMode::HalfUp, cur("0")},
        {true, 0, kyotu::RoundMode::HalfUp, cur("-1")},
        {Value(u"1,234.5"), 0, kyotu::RoundMode::HalfUp, cur("1235")},
        {1.5, 2, static_cast<kyotu::RoundMode>(7), Value()},
        {-1.5, 2, static_cast<kyotu::RoundMode>(7), Value(0)},
    };
    for (const auto& c : cases) {
        const Value got = kyotu::RoundCur(c.value, c.digits, c.mode);
        EXPECT_EQ(got, c.expected) << c.value.toDisplayText().toStdString() << " digits " << c.digits << " mode "
                                   << int(c.mode) << " got " << got.toDisplayText().toStdString();
    }
}

TEST(Rounding, RoundCurReturnsNonNumbersUnchanged)
{
    EXPECT_EQ(kyotu::RoundCur(Value(u"abc"), 2, kyotu::RoundMode::HalfUp), Value(u"abc"));
    EXPECT_EQ(kyotu::RoundCur(Value::null(), 2, kyotu::RoundMode::HalfUp), Value::null());
}

TEST(Rounding, RoundCurShowsArithmeticErrorsAndGivesZero)
{
    auto scripted = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(scripted);
    scripted->answer(platform::mb::OK);
    const Value got = kyotu::RoundCur(1e15, 2, kyotu::RoundMode::HalfUp);
    scripted->answer(platform::mb::OK);
    EXPECT_EQ(kyotu::RoundCur(Value(9000000000000000000LL), 0, kyotu::RoundMode::HalfUp), Value(Currency{}));
    platform::Messages::install(nullptr);
    EXPECT_EQ(got.toDouble(), 0.0);
    ASSERT_EQ(scripted->calls().size(), 2u);
    EXPECT_EQ(scripted->calls()[0].title, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    EXPECT_EQ(scripted->calls()[0].icon, platform::mb::Critical);
    EXPECT_EQ(scripted->calls()[0].text, QStringLiteral("オーバーフローしました。"));
}

TEST(Rounding, RoundDbl)
{
    EXPECT_EQ(kyotu::RoundDbl(1.005, 2, kyotu::RoundMode::HalfUp), 1.0);
    EXPECT_EQ(kyotu::RoundDbl(-2.5, 0, kyotu::RoundMode::HalfUp), -3.0);
    EXPECT_EQ(kyotu::RoundDbl(0.1 + 0.2, 10, kyotu::RoundMode::HalfUp), 0.3);
    EXPECT_EQ(kyotu::RoundDbl(2.199, 2, kyotu::RoundMode::Cut), 2.19);
    EXPECT_EQ(kyotu::RoundDbl(2.15, 1, kyotu::RoundMode::Up), 2.2);
    EXPECT_EQ(kyotu::RoundDbl(2.11, 1, kyotu::RoundMode::Up), 2.1); // 2.11 * 100 is 210.99999999999997 in binary
    EXPECT_EQ(kyotu::RoundDbl(123.7, -1, kyotu::RoundMode::Up), 130.0);
    EXPECT_EQ(kyotu::RoundDbl(120.9, -1, kyotu::RoundMode::Up), 120.0);
    EXPECT_EQ(kyotu::RoundDbl(12355, -1, kyotu::RoundMode::HalfUp), 12360.0);
    EXPECT_EQ(kyotu::RoundDbl(1.5, 2, static_cast<kyotu::RoundMode>(7)), 0.0);
    EXPECT_EQ(kyotu::RoundDbl(Value(), 2, kyotu::RoundMode::HalfUp), 0.0);
    EXPECT_THROW(kyotu::RoundDbl(Value(u"abc"), 2, kyotu::RoundMode::HalfUp), platform::Error);
    EXPECT_THROW(kyotu::RoundDbl(Value::null(), 2, kyotu::RoundMode::HalfUp), platform::Error);
}

struct DisplayCase {
    const char* typed;
    int intDigits, decDigits;
    const char* fixed;
    const char* display;
};

TEST(Rounding, FixedLayoutAndDisplay)
{
    const DisplayCase cases[] = {
        {"1.5", 3, 2, "  15 ", "1.50"},
        {"100.05", 3, 2, "1   5", "100.05"},
        {"1234.567", 3, 2, "23456", "234.56"},
        {"7", 3, 2, "  7  ", "7.00"},
        {"0", 3, 2, "     ", "0.00"},
        {"", 3, 2, "     ", "0.00"},
        {"12", 4, 0, "  12", "12"},
        {".5", 2, 1, "  5", "0.5"},
    };
    for (const auto& c : cases) {
        const Value fixed = func::Fmt_NumFixed(Value(c.typed), c.intDigits, c.decDigits);
        EXPECT_EQ(fixed, Value(c.fixed)) << c.typed;
        EXPECT_EQ(func::Fmt_NumDisp(fixed.toDisplayText(), c.intDigits, c.decDigits, func::MinusMode::AsLaid, u""),
                  QString::fromLatin1(c.display))
            << c.typed;
    }
    EXPECT_EQ(func::Fmt_NumFixed(Value::null(), 3, 2), Value::null());
    EXPECT_THROW(func::Fmt_NumFixed(Value(QString(256, QLatin1Char('1'))), 3, 2), platform::Error);
}

TEST(Rounding, DisplayOfNegativeNumbers)
{
    // The minus sign is blanked out of the layout and put back in front.
    const Value fixed = func::Fmt_NumFixed(Value("-1.5"), 3, 2);
    EXPECT_EQ(fixed, Value(" -15 "));
    EXPECT_EQ(func::Fmt_NumDisp(fixed.toDisplayText(), 3, 2, func::MinusMode::FromTyped, u"-1.5"),
              QStringLiteral("-1.50"));
    // A display that already fills the box gives up its first character for the sign.
    EXPECT_EQ(func::Fmt_NumDisp(u"12345", 3, 2, func::MinusMode::FromTyped, u"-123.45"), QStringLiteral("-23.45"));
    EXPECT_EQ(func::Fmt_NumDisp(u" 2345", 3, 2, func::MinusMode::FromTyped, u"-23.45"), QStringLiteral("-23.45"));
    EXPECT_EQ(func::Fmt_NumDisp(u"  15 ", 3, 2, func::MinusMode::FromTyped, u"1.5"), QStringLiteral("1.50"));
    // A layout that is no number comes back as laid out.
    EXPECT_EQ(func::Fmt_NumDisp(u"ab", 2, 0, func::MinusMode::AsLaid, u""), QStringLiteral("ab"));
}

TEST(Rounding, HasFraction)
{
    EXPECT_FALSE(func::HasFraction(3.0));
    EXPECT_FALSE(func::HasFraction(-3.0));
    EXPECT_TRUE(func::HasFraction(3.25));
    EXPECT_TRUE(func::HasFraction(-0.5));
}

} // namespace

} // namespace rounding_test
