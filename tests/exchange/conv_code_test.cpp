// The code conversion of the outside imports: the pending lists' codes
// (work types 12 and 0012 one entry 0000012 with the first name, A1 as
// 0000000, part 40000 as 0000, blank codes ignored, key order, the empty
// detail code first); the tables read from `Q80_コード変換` on both backends
// with the lookups by normalised code and exact unit name (m2, ｍ２ and M2
// apart, the smaller 単位コード of a repeated name, a name over 6 bytes
// never converted) and MCCIsAllConverted per kind and pattern.
#include "app/schema/databases.h"
#include "exchange/outside/conv_code.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace conv_code_test {

using namespace ModConvCode;

namespace {

QStringList codesOf(const std::vector<ConvCodeRec>& list)
{
    QStringList out;
    for (const ConvCodeRec& r : list)
        out << r.code + QLatin1Char('/') + r.detailCode + QLatin1Char('/') + r.name;
    return out;
}

} // namespace

TEST(ConvCodeLists, CodesArePaddedNormalisedAndKeptInKeyOrder)
{
    ConvCode m;
    m.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QStringLiteral("5"), {});
    m.MCCAddKoshu(QStringLiteral("0012"), QStringLiteral("二度目"), QStringLiteral("005"), {});
    m.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QString(), {});
    m.MCCAddKoshu(QStringLiteral("A1"), QStringLiteral("英字"), QString(), {});
    m.MCCAddKoshu(QStringLiteral("  "), QStringLiteral("空"), QString(), {});
    EXPECT_EQ(codesOf(m.koshuList()), (QStringList{QStringLiteral("0000000//英字"), QStringLiteral("0000012//内装"),
                                                   QStringLiteral("0000012/0000005/内装")}));
    m.MCCAddBui(QStringLiteral("40000"), QStringLiteral("範囲外"));
    m.MCCAddBui(QStringLiteral("2030"), QStringLiteral("巾木"));
    m.MCCAddBui(QStringLiteral("20"), QStringLiteral("床"));
    m.MCCAddBui(QStringLiteral("020"), QStringLiteral("床２"));
    EXPECT_EQ(codesOf(m.buiList()), (QStringList{QStringLiteral("0000//範囲外"), QStringLiteral("0020//床"), QStringLiteral("2030//巾木")}));
    for (const char* u : {"m2", "ｍ２", "M2", "m2", " "})
        m.MCCAddTani(QString::fromUtf8(u));
    EXPECT_EQ(m.taniList().size(), 3u);
    EXPECT_EQ(MCCNormCode(QStringLiteral(" 0012 ")), QStringLiteral("12"));
    EXPECT_EQ(MCCNormCode(QStringLiteral("x")), QStringLiteral("0"));
    EXPECT_EQ(MCCNormCode(QStringLiteral(" ")), QString());
    EXPECT_EQ(MCCPadCode(QStringLiteral("1"), 2), QStringLiteral("01"));
    EXPECT_EQ(MCCPadCode(QStringLiteral("12345"), 3), QStringLiteral("12345"));
    // Empty lists convert.
    m.clearLists();
    EXPECT_TRUE(m.MCCIsAllConverted(kSekisanData, QStringLiteral("1")));
}

class ConvCodeTables : public testsupport::DbTest {};

TEST_P(ConvCodeTables, LookupsByKindPatternAndNormalisedCode)
{
    auto c = newDatabase();
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(schema::kCodeConversion))
            testsupport::createTables(*c, db.def.tables, {u"工種コード", u"部位コード", u"単位コード"});
    c->execute(QStringLiteral("INSERT INTO 工種コード (システム区分, 変換パターン, 工種コード, 工種名称, 細目コード, 細目名称, TEV種目コード, "
                              "TEV科目コード, TEV集計コード) VALUES ('2', '1', '0000012', '内装', '', '', '01', '010', ''), "
                              "('1', '1', '0000013', '外装', '', '', '01', '020', '')"));
    c->execute(QStringLiteral("INSERT INTO 部位コード (システム区分, 変換パターン, 部位コード, 部位名称, TEV部位コード) VALUES "
                              "('2', '1', '2020', '床', '010'), ('2', '2', '2030', '巾木', '020')"));
    c->execute(QStringLiteral("INSERT INTO 単位コード (システム区分, 変換パターン, 単位コード, 単位名称, TEV単位コード) VALUES "
                              "('2', '1', '000002', 'm2', '9'), ('2', '1', '000001', 'm2', '1'), ('2', '1', '000003', '平方メ', '1')"));
    ConvCode m;
    m.loadTables(*c);
    const QString k = kSekisanData, p1 = QStringLiteral("1");
    EXPECT_TRUE(m.MCCHasKoshuConv(k, p1, QStringLiteral("12"), QString()));
    EXPECT_TRUE(m.MCCHasKoshuConv(k, p1, QStringLiteral("012"), QStringLiteral(" ")));
    EXPECT_EQ(m.MCCGetKoshuConv(k, p1, QStringLiteral("12"), QString()).target2, QStringLiteral("010"));
    EXPECT_FALSE(m.MCCHasKoshuConv(k, p1, QStringLiteral("13"), QString())); // another kind
    EXPECT_FALSE(m.MCCHasKoshuConv(k, QStringLiteral("2"), QStringLiteral("12"), QString()));
    EXPECT_TRUE(m.MCCGetKoshuConv(k, QStringLiteral("2"), QStringLiteral("12"), QString()).empty());
    EXPECT_EQ(m.MCCGetBuiConv(k, p1, QStringLiteral("2020")).target1, QStringLiteral("010"));
    EXPECT_FALSE(m.MCCHasBuiConv(k, p1, QStringLiteral("2030")));
    EXPECT_EQ(m.MCCGetTaniConv(k, p1, QStringLiteral("m2")).target1, QStringLiteral("1"));
    EXPECT_FALSE(m.MCCHasTaniConv(k, p1, QStringLiteral("M2")));
    EXPECT_FALSE(m.MCCHasTaniConv(k, p1, QStringLiteral("ｍ２")));

    m.MCCAddKoshu(QStringLiteral("12"), QStringLiteral("内装"), QString(), QString());
    m.MCCAddBui(QStringLiteral("2020"), QStringLiteral("床"));
    m.MCCAddTani(QStringLiteral("m2"));
    EXPECT_TRUE(m.MCCIsAllConverted(k, p1));
    EXPECT_FALSE(m.MCCIsAllConverted(k, QStringLiteral("2")));
    EXPECT_FALSE(m.MCCIsAllConverted(kJxTransfer, p1));
    // A unit name longer than its stored column never finds its row.
    m.MCCAddTani(QStringLiteral("平方メートル"));
    EXPECT_FALSE(m.MCCIsAllConverted(k, p1));
}

TEV_DB_TEST_SUITE(ConvCodeTables);

} // namespace conv_code_test
