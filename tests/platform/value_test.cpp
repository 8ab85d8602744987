/*
 * Checks how values turn into numbers and text, and how currency amounts are scaled, rounded and
 * bounded. Conversions that cannot be made must raise a platform::Error with a fixed number. Field
 * text is checked against both of its functions, and currency made from a double against currency
 * parsed from that double's text.
 */
#include "platform/value.h"
#include "platform/value_text.h"

#include <gtest/gtest.h>
#include <limits>

namespace value_test {

using platform::Currency;
using platform::Value;

TEST(Value, ConversionsFollowVariantRules)
{
    EXPECT_EQ(Value().toText(), QString());
    EXPECT_EQ(Value(2.5).toInt(), 2);   // half to even
    EXPECT_EQ(Value(3.5).toInt(), 4);
    EXPECT_EQ(Value(-2.5).toInt(), -2);
    // True becomes -1, not 1, while its text in the next test is "True".
    EXPECT_EQ(Value(true).toInt(), -1);
    EXPECT_EQ(Value(0.1).toText(), QStringLiteral("0.1"));
    EXPECT_EQ(Value(1e20).toText(), QStringLiteral("1E+20"));
    EXPECT_EQ(Value(u"12.5").toDouble(), 12.5);
    // Full-width digits are read as a number too.
    EXPECT_EQ(Value(u"１２").toInt(), 12);
    try {
        Value::null().toText();
        FAIL();
    } catch (const platform::Error& e) {
        // Null asked for as text has its own number, apart from the 13 given for a text that is no
        // number.
        EXPECT_EQ(e.number(), 94);
    }
    try {
        Value(u"abc").toDouble();
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST(Value, FieldTextIsATextAsItStandsAndAnyOtherValueShown)
{
    // Null gives an empty text here, where toText raises an error. A date at midnight shows no
    // time.
    const struct {
        Value v;
        QString text;
    } cases[] = {
        {Value::null(), QString()},
        {Value(), QString()},
        {Value(12), QStringLiteral("12")},
        {Value(0.5), QStringLiteral("0.5")},
        {Value(Currency::fromDouble(1.25)), QStringLiteral("1.25")},
        {Value(true), QStringLiteral("True")},
        {Value(QDateTime(QDate(2024, 3, 9), QTime(0, 0))), QStringLiteral("2024/03/09")},
        {Value(u" 12 "), QStringLiteral(" 12 ")},
        {Value(u""), QString()},
    };
    for (const auto& c : cases) {
        QString spare = QStringLiteral("before");
        // The result is a reference into the value or into the spare, so both must outlive its
        // use.
        const QString& got = platform::fieldtext::textOf(c.v, spare);
        EXPECT_EQ(got, c.text) << c.text.toStdString();
        EXPECT_EQ(got, platform::fieldtext::text(c.v));
        // A text is read where it is; any other value's text is the spare.
        if (c.v.isText()) {
            EXPECT_EQ(&got, &c.v.asText());
            EXPECT_EQ(spare, QStringLiteral("before"));
        } else {
            EXPECT_EQ(&got, &spare);
        }
    }
}

TEST(Value, CurrencyIsExactFixedPoint)
{
    // The scaled field counts ten-thousandths: 1.005 is 10050.
    EXPECT_EQ(Currency::fromDouble(1.005).scaled, 10050);
    EXPECT_EQ(Currency::fromDouble(0.00005).scaled, 0);   // tie to even
    // 1.5 ten-thousandths is a tie and goes to the even 2, as 0.5 goes to 0 above.
    EXPECT_EQ(Currency::fromDouble(0.00015).scaled, 2);
    // Every double converts as its decimal text does, whichever way the
    // conversion takes: products, quotients, sums and large magnitudes.
    int differing = 0;
    for (int i = -300000; i <= 300000; i += 7) {
        for (double d : {i / 10000.0, i * 0.0001, i / 3.0, i * 0.1 + 0.2, 1e8 + i * 0.0001, i * 1234.5678}) {
            Currency text;
            if (Currency::parse(platform::Value::doubleText(d), text) && Currency::fromDouble(d).scaled != text.scaled)
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    Currency c;
    ASSERT_TRUE(Currency::parse(u"-12.34565", c));
    // -123456.5 ten-thousandths is a tie as well, and -123456 is the even neighbour.
    EXPECT_EQ(c.scaled, -123456);
    // The largest amount reads; one ten-thousandth more, or a rounding past it, is refused.
    ASSERT_TRUE(Currency::parse(u"922337203685477.5807", c));
    EXPECT_EQ(c.scaled, std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(Currency::parse(u"922337203685477.5808", c));
    // This rounds to -9223372036854775808, which 64 bits could hold, yet it is refused as its
    // positive counterpart is.
    EXPECT_FALSE(Currency::parse(u"-922337203685477.58079", c));
    // 1.5 times 1.5 is 2.25: the raw product 225000000 is divided by 10000 once to stay in scale.
    EXPECT_EQ((Currency{15000} * Currency{15000}).scaled, 22500);
    EXPECT_EQ(Currency{-10}.toString(), QStringLiteral("-0.001"));
    EXPECT_EQ(Value(u"1,234.5").toCurrency().scaled, 12345000);
}

} // namespace value_test
