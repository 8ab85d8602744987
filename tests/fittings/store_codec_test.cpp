// The stored forms of the fitting tables: fixed widths, zero-filled codes,
// the shared inside/outside code, names in two lines of 32 bytes, numbers
// read from text, and whole rows as the editor writes them.
#include "common/rounding.h"
#include "fittings/store/codec.h"

#include <gtest/gtest.h>

namespace store_codec_test {

using namespace fittings::codec;
using platform::Value;

TEST(FittingsCodec, FixedWidthsAndCodes)
{
    struct Case {
        QString got;
        const char16_t* want;
    };
    const Case cases[] = {
        {Symbol(u"AW1"), u"AW1     "},
        {Symbol(u""), u"        "},
        {Symbol(u"扉ＡＢＣＤ"), u"扉ＡＢＣ"},       // 8 bytes, never half a character
        {Symbol(u"ab扉ＣＤ"), u"ab扉ＣＤ"},
        {RightAligned(u"900", kSizeWidth), u"   900"},
        {RightAligned(u" 1805 ", kSizeWidth), u"  1805"},
        {RightAligned(u"", kSizeWidth), u"      "},
        {RightAligned(u"2", kCountWidth), u"  2"},
        {BodyCostItem(u"5"), u"005"},
        {BodyCostItem(u" 5"), u"005"},
        {BodyCostItem(u"", u"14"), u"014"},          // the default of 科目設定
        {BodyCostItem(u"", u""), u"   "},
        {ItemCode(u"5", 3), u"005"},
        {ItemCode(u"1234", 3), u"123"},              // longer than the width: its first bytes
        {ItemCode(u"1234567", 6), u"123456"},
        {ItemCode(u"123", 6), u"000123"},
        {ItemCode(u"12a", 6), u"      "},            // no number: blanks
        {ItemCode(u"1 3", 6), u"000103"},            // blanks inside read as 0
        {ItemCode(u"", 6), u"      "},
        {SummaryCode(u"5"), u"05"},
        {SummaryCode(u"x"), u"  "},
        {Naigai(u"0"), u"0"},
        {Naigai(u"1"), u"1"},
        {Naigai(u"2"), u" "},                        // 共用 is one blank
        {Naigai(u""), u"0"},
        {NaigaiListCode(u" "), u"2"},
        {NaigaiListCode(u""), u"2"},
        {NaigaiListCode(u"1"), u"1"},
        {Factor(u"1.2"), u"12"},
        {Factor(u"0.5"), u"05"},
        {Factor(u"5"), u" 5"},
        {Factor(u""), u" "},
        {Factor(u"a.b"), u" "},
        {Skirting(true), u"1"},
        {Skirting(false), u" "},
        // The whole area formula: the manual part added, subtracted or left out.
        {JoinedAreaFormula(QStringLiteral("0.60*0.45"), QStringLiteral("0.12")), u"0.60*0.45+0.12"},
        {JoinedAreaFormula(QStringLiteral("0.60*0.45"), QStringLiteral("-0.12")), u"0.60*0.45-0.12"},
        {JoinedAreaFormula(QStringLiteral("0.60*0.45"), QStringLiteral(" ")), u"0.60*0.45 "},
        {JoinedAreaFormula(QString(), QStringLiteral("0.12")), u"+0.12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf16(c.want));
    EXPECT_EQ(CodeHalves(u"010001"), std::make_pair(QStringLiteral("010"), QStringLiteral("001")));
    EXPECT_EQ(CodeHalves(u"      "), std::make_pair(QStringLiteral("   "), QStringLiteral("   ")));
}

TEST(FittingsCodec, NamesInTwoLines)
{
    const QString a32 = QString(32, u'a');
    // Exactly 32 bytes and no second line: those 32 bytes.
    EXPECT_EQ(TwoLineName(a32, u""), a32);
    EXPECT_EQ(TwoLineName(u"", u""), QString(32, u' '));
    // A first line of 31 bytes is padded with one blank, then the second.
    const QString a31 = QString(31, u'a');
    EXPECT_EQ(TwoLineName(a31, u"扉"), a31 + u' ' + QStringLiteral("扉"));
    EXPECT_EQ(TwoLineName(u"木製\r\n建具", u"片開き  "), QStringLiteral("木製建具") + QString(24, u' ') + QStringLiteral("片開き"));
    // Read back: at most 32 bytes go whole into the first line.
    EXPECT_EQ(NameLines(a32 + QStringLiteral("   ")), std::make_pair(a32, QString()));
    // A double-byte character over bytes 32 and 33 goes to the second line.
    const QString straddle = a31 + QStringLiteral("扉の名");
    EXPECT_EQ(NameLines(straddle), std::make_pair(a31, QStringLiteral("扉の名")));
    EXPECT_EQ(TwoLineName(straddle), a31 + u' ' + QStringLiteral("扉の名"));
    // Fixed fields of a record: bytes padded with blanks.
    EXPECT_EQ(NameBytes(QStringLiteral("ガラス"), 1, 8), QStringLiteral("ガラス  "));
    EXPECT_EQ(NameBytes(a32 + QStringLiteral("xyz"), 33, 4), QStringLiteral("xyz "));
}

TEST(FittingsCodec, NumbersFromText)
{
    EXPECT_EQ(StoredNumber(Value(u"   900")), 900);
    EXPECT_EQ(StoredNumber(Value(u"9 0")), 900);
    EXPECT_EQ(StoredNumber(Value(u"")), 0);
    EXPECT_EQ(StoredNumber(Value::null()), 0);
    EXPECT_EQ(StoredNumber(Value(u"12a")), 12);
    EXPECT_EQ(StoredNumber(Value(2.5)), 2.5);
    EXPECT_TRUE(IsNumber(Value(u"  2")));
    EXPECT_TRUE(IsNumber(Value(u"2.0")));
    EXPECT_FALSE(IsNumber(Value(u"")));
    EXPECT_FALSE(IsNumber(Value(u"2a")));
    EXPECT_EQ(TextNumber(u"ERR"), std::nullopt);
    EXPECT_EQ(TextNumber(u""), std::nullopt);
    EXPECT_EQ(TextNumber(u"2.12"), 2.12);
    EXPECT_EQ(NumberText(1.805), QStringLiteral("1.805"));
    // Half up in decimal as RoundCur rounds a double, without its values.
    for (double x : {1.805, -1.805, 0.02673, 2.675, 1.0049999, 0.125, 12345.6789, 0.0, -0.005, 1e12 + 0.5})
        for (int d = 0; d <= 4; ++d)
            EXPECT_EQ(RoundHalfUp(x, d), kyotu::RoundCur(Value(x), d, kyotu::RoundMode::HalfUp).toDouble()) << x << " " << d;
    for (int i = 0; i < 20000; ++i) {
        const double x = (i * 7919 % 100003) / 997.0 - 40 + (i % 7) * 0.00005;
        for (int d = 0; d <= 4; ++d)
            ASSERT_EQ(RoundHalfUp(x, d), kyotu::RoundCur(Value(x), d, kyotu::RoundMode::HalfUp).toDouble()) << x << " " << d;
    }
    EXPECT_EQ(RoundHalfUp(1.805, 2), 1.81);
    EXPECT_EQ(RoundHalfUp(0.02673, 4), 0.0267);
    EXPECT_EQ(NumberText(2), QStringLiteral("2"));
}

namespace {

Value column(const Row& row, const char16_t* name)
{
    for (const auto& [n, v] : row)
        if (n == QString::fromUtf16(name))
            return v;
    ADD_FAILURE() << "no column " << QString::fromUtf16(name).toStdString();
    return {};
}

} // namespace

TEST(FittingsCodec, RowsAsTheEditorWritesThem)
{
    CostItemDefaults d;
    d.body = QStringLiteral("120");
    d.byClass[1] = QStringLiteral("130");
    d.byClass[2] = QStringLiteral("131");
    Body b;
    b.symbol = QStringLiteral("AW1");
    b.naigai = QStringLiteral("2");
    b.floor = QStringLiteral("1");
    b.summary = QStringLiteral("5");
    b.W = QStringLiteral("1800");
    b.H = QStringLiteral("1200");
    b.count = QStringLiteral("2");
    b.materialName = QStringLiteral("アルミ窓");
    const Row body = BodyRow(b, 7, 3, d);
    EXPECT_EQ(column(body, u"建具記号"), Value(u"AW1     "));
    EXPECT_EQ(column(body, u"内外"), Value(u" "));
    EXPECT_EQ(column(body, u"階ｺｰﾄﾞ1"), Value(u" 1"));
    EXPECT_EQ(column(body, u"本体科目コード"), Value(u"120"));
    EXPECT_EQ(column(body, u"本体集計コード"), Value(u"05"));
    EXPECT_EQ(column(body, u"建具形状"), Value(u" "));
    EXPECT_EQ(column(body, u"本体巾"), Value(u"  1800"));
    EXPECT_EQ(column(body, u"本体個所"), Value(u"  2"));
    EXPECT_EQ(column(body, u"本体材料名称"), Value(QStringLiteral("アルミ窓") + QString(24, u' ')));
    EXPECT_EQ(column(body, u"LOGIN"), Value(QString(20, u' ')));
    EXPECT_EQ(column(body, u"連番"), Value(3));
    EXPECT_EQ(column(body, u"キー１"), Value(7));

    Item paint;
    paint.materialClass = QStringLiteral("1");
    paint.materialName = QStringLiteral("ＳＯＰ");
    paint.formula = QStringLiteral("(W+H)*2");
    Item glass;
    glass.materialClass = QStringLiteral("2");
    glass.costItem = QStringLiteral("5");
    glass.count = QStringLiteral("2.0");
    glass.materialCode = QStringLiteral("12a");
    glass.summary = QStringLiteral("");
    const Row r1 = ItemRow(paint, 7, 1, b.symbol, QStringLiteral("130"), QStringLiteral("05"), d);
    const Row r2 = ItemRow(glass, 7, 2, b.symbol, QStringLiteral("130"), QStringLiteral("05"), d);
    EXPECT_EQ(column(r1, u"建具記号"), Value(u"AW1     "));   // the symbol on the first item only
    EXPECT_EQ(column(r2, u"建具記号"), Value(u"        "));
    EXPECT_EQ(column(r1, u"附属科目コード"), Value(u"130"));  // the default of its class
    EXPECT_EQ(column(r1, u"附属集計コード"), Value(u"05"));   // the body's, cost items alike
    EXPECT_EQ(column(r2, u"附属科目コード"), Value(u"005"));
    EXPECT_EQ(column(r2, u"附属集計コード"), Value(u"  "));
    EXPECT_EQ(column(r2, u"附属材料名称コード"), Value(u"      "));
    EXPECT_EQ(column(r2, u"附属個所"), Value(u"2.0"));
    EXPECT_EQ(column(r1, u"附属個所"), Value(u"   "));
    EXPECT_EQ(column(r1, u"連番"), Value(7));
    EXPECT_EQ(column(r2, u"キー２"), Value(2));
    Item bad;
    bad.materialClass = QStringLiteral("5");
    bad.count = QStringLiteral("x");
    bad.unit = QStringLiteral("#");
    bad.pattern = QStringLiteral("J");
    const Row r3 = ItemRow(bad, 7, 3, b.symbol, QStringLiteral("130"), QStringLiteral("05"), d);
    EXPECT_EQ(column(r3, u"附属個所"), Value(u"     "));
    EXPECT_EQ(column(r3, u"単位"), Value(u" "));
    EXPECT_EQ(column(r3, u"材料形状"), Value(u" "));
}

} // namespace store_codec_test
