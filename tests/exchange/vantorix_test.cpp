// The cost-data import's reader and writer: the golden file's project rows
// on both backends; two rooms with the same finish sharing one finish-list
// row, a room placed on two floors, dwellings with the room list on "99";
// the equivalent rectangle; a table of files refused with their line.
#include "app/schema/databases.h"
#include "exchange/outside/vantorix/vantorix_read.h"
#include "exchange/outside/vantorix/vantorix_rows.h"
#include "exchange/vantorix_fixture.h"
#include "exchange/vantorix_fuzz_driver.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "exchange/whole_rows.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace vantorix_test {

using namespace exchange::outside::vantorix;
using platform::db::Connection;

namespace {

QStringList vxRowsOf(Connection& c, const QString& sql)
{
    QStringList out;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << rs->value(i).toDisplayText();
        out << cells.join(u'|');
    }
    return out;
}

VantorixFile vxRead(const QString& text)
{
    VxReadError e;
    auto f = ReadVantorixBytes(platform::cp932::encode(text), &e);
    EXPECT_TRUE(f) << e.message.toStdString();
    return f ? *f : VantorixFile{};
}

class VantorixRowsTest : public testsupport::DbTest {
protected:
    // The project every test reads, its tables made one by one once and
    // copied for each test.
    void SetUp() override
    {
        setUpMadeOnce(QStringLiteral("vantorix-rows"), [this] {
            auto c = newDatabase();
            for (const auto& db : schema::systemDatabases())
                if (db.def.name == QString::fromUtf16(schema::kProjectTemplate))
                    testsupport::createTables(*c, db.def.tables,
                                              {u"O_共通概要A11", u"O_共通概要A12", u"O_概要３", u"オプションＶ４", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９",
                                               u"O_仕上ﾘｽﾄB1", u"部位名称", u"科目名称", u"O_建具拾１", u"O_建物ﾀｲﾌﾟA4", u"ﾀｲﾌﾟ名称"});
            c->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー) VALUES ('1')"));
            c->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                      "('4', '00', '000', '001', '床'), ('4', '00', '000', '030', '壁')"));
        });
    }
    std::unique_ptr<Connection> project() { return connect(); }
    VxRowsInput input(VantorixFile& f)
    {
        VxRowsInput in;
        in.file = &f;
        in.units = {{QStringLiteral("0"), QStringLiteral("m")}, {QStringLiteral("1"), QStringLiteral("m2")}};
        return in; // no work-type file
    }
};

} // namespace

TEST_P(VantorixRowsTest, GoldenFile)
{
    auto c = project();
    VantorixFile f = vxRead(vantorix_fixture::goldenText());
    const VxRowsWritten w = WriteVantorixRows(*c, input(f));
    EXPECT_EQ(w.rooms, 1);
    EXPECT_TRUE(w.squared.isEmpty());
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")), QStringList{QStringLiteral("本社ビル")});
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12")), QStringList{QStringLiteral("B1|3|P1")});
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 連番, 建具記号, 本体科目コード, 本体巾, 本体高さ, 内外, 本体材料名称, 数量, 建具面積, キー１ "
                                          "FROM O_建具拾１")),
              QStringList{QStringLiteral("1|AW1||  1800|  1200|1|窓|2|2.16|1")});
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, "
                                          "規格名称, 単位, 資料有無, 罫線指示 FROM O_仕上ﾘｽﾄB1")),
              QStringList{QStringLiteral("1|1|1|001|001|001|001|タイルカーペット|t=6.5|1|1|1")});
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 個所, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 床面積, 周長, 壁面積, "
                                          "ＳＥＱＮＯ, キー１, キー２ FROM O_仕上拾Ｄ１")),
              QStringList{QStringLiteral("1| 1|101|事務室|  1|  500|  400|250|20|18|45|1|1|1")});
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 連番Ｄ１, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 単位, 増減式, "
                                          "ＳＥＱＮＯ, キー１, キー２, キー３, 行計, 計 FROM O_仕上拾Ｄ９")),
              QStringList{QStringLiteral("1|1|001|001|001|001|1|20|2|1|1|1|20.00|20.00")});
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 分類名称 FROM 部位名称 WHERE 分類3 = '060'")), QStringList{QStringLiteral("雑")});
    EXPECT_TRUE(vxRowsOf(*c, QStringLiteral("SELECT * FROM 科目名称")).isEmpty()); // no work-type file
    // Every column of the fitting, finish-list and room rows, blanks and Nulls as stored.
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM O_建具拾１"));
        EXPECT_EQ(got, QStringList{QStringLiteral("[C1]|[1]|[0]|[AW1]|[  ]|[  ]|(null)|[  ]|[  ]|[]|[   ]|[      ]|[      ]|[  ]|[ ]|[  1800]|[  1200]|"
                                                  "[      ]|[      ]|[1]|[   ]|[ ]|[   ]|[ ]|[      ]|[      ]|[     ]|[ ]×3|[      ]|[      ]|[   ]|"
                                                  "[  ]|[                        ]|[窓]|[                                                                ]×3|"
                                                  "[2.16]|[2]|(null)|[0]|[1]|(null)|(null)|[1]|[1]|(null)×7")}) << got.join(u'\n').toStdString();
    }
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM O_仕上ﾘｽﾄB1"));
        EXPECT_EQ(got, QStringList{QStringLiteral("[B1]|[1]×3|[001]×4|[   ]|[                        ]|[   ]|[   ]|[]|[1]|[  ]|[タイルカーペット]|[   ]|[   ]|[t=6.5]|[1]|[      ]|(null)|(null)|[     ]|(null)|[1]|(null)×79")}) << got.join(u'\n').toStdString();
    }
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM O_仕上拾Ｄ１"));
        EXPECT_EQ(got, QStringList{QStringLiteral("[D1]|[1]|[0]|[0]|[ 1]|[  ]|[101]|[  ]|[   ]|[   ]|[事務室]|[   ]|[                        ]|[  1]|[  500]|[  400]|[     ]×3|[250]|[     ]|[   ]|[20]|[18]|[45]|[0]×11|[1]|(null)|(null)|[1]|[1]|(null)×35|[0]×3|[1]")}) << got.join(u'\n').toStdString();
    }
}

TEST_P(VantorixRowsTest, SharedFinishesFloorsAndDwellings)
{
    auto c = project();
    // Rooms 1 and 2 with the same wall finish (two lines, the last one in the
    // file first); room 1 placed on two floors; a dwelling room with the
    // same finish and one of its own; room 2's perimeter too short.
    const QString rooms = QStringLiteral("[部屋リスト]\n2\n1,会議室\n20,18,2.5\n0\n0\n2\n1,下地,PB,m2\n2,塗装,EP,m2\n"
                                         "2,倉庫\n16,12,2\n0\n0\n2\n1,下地,PB,m2\n2,塗装,EP,m2\n");
    VantorixFile f = vxRead(QStringLiteral("[部屋配置]\n1\n1,1F\n1,2\n2,1\n2,2F\n1,1\n") + rooms +
                            QStringLiteral("[住戸配置]\n0\n1,1F\n1,1.5\n1,1\n[住戸リスト]\n1\nA,Aタイプ\n1,2\n"
                                           "[住戸部屋リスト]\n1\n1,居間\n16,16,2.4\n1\n1,フローリング,t=12,m2\n0\n2\n1,下地,PB,m2\n2,塗装,EP,m2\n"));
    const VxRowsWritten w = WriteVantorixRows(*c, input(f));
    EXPECT_EQ(w.squared, QStringList{QStringLiteral("2 倉庫")});
    // One wall finish (2 rows), then the dwelling's floor (the shared wall none).
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称 FROM O_仕上ﾘｽﾄB1 "
                                          "ORDER BY キー１")),
              (QStringList{QStringLiteral("1|1|1|030|001|001|塗装"), QStringLiteral("2|1|2|030|001|   |下地"),
                           QStringLiteral("3|2|1|001|001|001|フローリング")}));
    // The dwelling room first (type A), then the room list on "99": room 1
    // twice (same 連番, own keys), room 2 once.
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT キー１, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 個所, 最大寸法Ｘ, 最大寸法Ｙ FROM O_仕上拾Ｄ１ ORDER BY キー１")),
              (QStringList{QStringLiteral("1|1| A|  1|  2|  400|  400"), QStringLiteral("2|1|99|  1|  2|  500|  400"),
                           QStringLiteral("3|2|99|  2|  1|  400|  400"), QStringLiteral("4|1|99|  1|  1|  500|  400")}));
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式 FROM O_仕上拾Ｄ９ "
                                          "WHERE キー１ IN (1, 3) ORDER BY キー１, キー２, キー３")),
              (QStringList{QStringLiteral("1|1|1|001|001|16"), QStringLiteral("1|2|1|030|001|38.4"), QStringLiteral("1|2|2|030|   |"),
                           QStringLiteral("3|2|1|030|001|24"), QStringLiteral("3|2|2|030|   |")}));
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 連番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番")),
              (QStringList{QStringLiteral("1| 1|  1|  2"), QStringLiteral("2|99| 99|  1")}));
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番"));
        EXPECT_EQ(got, (QStringList{QStringLiteral("[A4]|[1]|[1]|[ 1]|[  1]|[  2]|(null)×5"), QStringLiteral("[A4]|[2]|[2]|[99]|[ 99]|[  1]|(null)×5")}))
            << got.join(u'\n').toStdString();
    }
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 分類3, 分類名称 FROM ﾀｲﾌﾟ名称")), QStringList{QStringLiteral("099|階別")});
}

TEST_P(VantorixRowsTest, WorkTypesByTheirNumberAndFieldsPastTheUnit)
{
    auto c = project();
    // One floor part of six lines (the file's last line is line 1): only
    // "1" to "26" as written name a work type; fields past the unit are left
    // out, and a unit may be blank.
    VantorixFile f = vxRead(QStringLiteral("[部屋リスト]\n1\n1,室\n10,14,2.5\n6\n"
                                           "27,a,s,m2\n02,b,s,m2\n 2,c,s,m2\n２,d,s,m2\n26,e,t,m2,x,y\n2,f,u,\n"));
    VxRowsInput in = input(f);
    for (int k = 0; k < 26; ++k)
        in.workTypes[size_t(k)] = {QStringLiteral("工種%1").arg(k + 1), QStringLiteral("%1").arg(k + 1, 3, 10, QLatin1Char('0'))};
    WriteVantorixRows(*c, in);
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 枝番, 振替科目, 仕上名称, 規格名称, 単位 FROM O_仕上ﾘｽﾄB1 ORDER BY 枝番")),
              (QStringList{QStringLiteral("1|002|f|u|"), QStringLiteral("2|026|e|t| "), QStringLiteral("3||d|s| "),
                           QStringLiteral("4||c|s| "), QStringLiteral("5||b|s| "), QStringLiteral("6||a|s| ")}));
    // A cost item and its summary row for every key, every column as stored
    // (the tops of 1 and 23 to 26, the exterior sums from key 9).
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT COUNT(*) FROM O_概要３")), QStringList{QStringLiteral("26")});
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT COUNT(*) FROM 科目名称")), QStringList{QStringLiteral("26")});
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM O_概要３ WHERE 連番 IN (1, 8, 9, 22, 23, 26) ORDER BY 連番"));
        EXPECT_EQ(got, (QStringList{QStringLiteral("[A2]|[1]|[ 20]|[001]|[   ]×3|(null)|[0]×3|[1]|(null)|(null)"),
                                    QStringLiteral("[A2]|[8]|[  ]|[008]|[   ]×3|(null)|[0]×3|[8]|(null)|(null)"),
                                    QStringLiteral("[A2]|[9]|[  ]|[009]|[   ]×3|(null)|[1]|[1]|[0]|[9]|(null)|(null)"),
                                    QStringLiteral("[A2]|[22]|[  ]|[022]|[   ]×3|(null)|[1]|[1]|[0]|[22]|(null)|(null)"),
                                    QStringLiteral("[A2]|[23]|[ 30]|[023]|[   ]×3|(null)|[1]|[1]|[0]|[23]|(null)|(null)"),
                                    QStringLiteral("[A2]|[26]|[ 50]|[026]|[   ]×3|(null)|[1]|[1]|[0]|[26]|(null)|(null)")})) << got.join(u'\n').toStdString();
    }
    {
        const QStringList got = exchange_tests::WholeRows(*c, QStringLiteral("SELECT * FROM 科目名称 WHERE 分類2 IN ('001', '026') ORDER BY 分類2"));
        EXPECT_EQ(got, (QStringList{QStringLiteral("[3]|[20]|[001]|[000]|[工種1]|(null)|(null)"),
                                    QStringLiteral("[3]|[20]|[026]|[000]|[工種26]|(null)|(null)")})) << got.join(u'\n').toStdString();
    }
}

TEST_P(VantorixRowsTest, ARefusedFittingNamedAfterThoseBeforeIt)
{
    // The second fitting's symbol is wider than its column: its row's error,
    // with the rows before it written and none after, as a statement a row
    // leaves them.
    auto c = project();
    VantorixFile f = vxRead(QStringLiteral("[外部建具]\n3\n1,AW-1,窓,1,900,2000\n1,AW-1234567890123456789,窓,1,900,2000\n"
                                           "1,AW-3,窓,1,900,2000\n[内部建具]\n0\n"));
    try {
        WriteVantorixRows(*c, input(f));
        ADD_FAILURE() << "written";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("文字列データまたはバイナリ データが切り捨てられます。")))
            << e.description().toStdString();
    }
    EXPECT_EQ(vxRowsOf(*c, QStringLiteral("SELECT 建具記号 FROM O_建具拾１")), QStringList{QStringLiteral("AW1")});
}

TEV_DB_TEST_SUITE(VantorixRowsTest);

TEST(VantorixRectangle, Cases)
{
    struct Case {
        double a, b, x, y;
        bool squared;
    } cases[] = {{20, 18, 5, 4, false}, {16, 16, 4, 4, false}, {16, 12, 4, 4, true}, {0, 0, 0, 0, true}, {0, 8, 4, 0, false}};
    for (const Case& k : cases) {
        const VxRectangle r = EquivalentRectangle(k.a, k.b);
        EXPECT_DOUBLE_EQ(r.x, k.x) << k.a << "," << k.b;
        EXPECT_DOUBLE_EQ(r.y, k.y) << k.a << "," << k.b;
        EXPECT_EQ(r.squared, k.squared) << k.a << "," << k.b;
    }
}

TEST(VantorixReader, SectionsAndRefusals)
{
    // Reverse order of a part's lines, quotes gone, a comma splits.
    const VantorixFile f = vxRead(QStringLiteral("[部屋リスト]\r1\r\"1\",室\r1,2,3\r2\r1,a,\"x,y\",m\r1,b,s,m\r"));
    ASSERT_EQ(f.roomList.groups.size(), 1u);
    EXPECT_EQ(f.roomList.groups[0].lines[0].name().toString(), QStringLiteral("b"));
    EXPECT_TRUE(f.roomList.groups[0].lines[0].main);
    EXPECT_EQ(f.roomList.groups[0].lines[1].spec().toString(), QStringLiteral("x"));
    EXPECT_EQ(f.roomList.rooms[0].lineCount, 2);

    struct Bad {
        const char* text;
        int line;
    } bad[] = {
        {"[部屋リスト]\n1\n1,室\nx,1,2\n", 4},                                // text where a number belongs
        {"[住戸配置]\n0\n1\n", 3},                                             // a one-field line
        {"[部屋リスト]\n1\n1,室\n1,1,1\n10\n1,a,b,m\n1,a,b,m\n1,a,b,m\n1,a,b,m\n1,a,b,m\n1,a,b,m\n1,a,b,m\n1,a,b,m\n1,a,b,m\n1,a,b,m\n",
         15},                                                                   // a tenth line of a part
        {"[部屋リスト]\n1\n1,室\n1,1,1\n256\n", 5},                            // a count above 255
        {"[部屋リスト]\n1\n1,室\n1,1,1\n1,a,b,m\n", 5},                        // a finish line without its part
        {"[部屋リスト]\n1\n[部屋配置]\n", 3},                                  // a section out of order
        {"[外部建具]\n2\n1,A,窓,1,900,2000\n", 1},                            // fewer items than fittings
        {"[外部建具]\n1\n1,A,窓,1,幅,2000\n", 1},                             // a width that is no number
    };
    for (const Bad& b : bad) {
        VxReadError e;
        EXPECT_FALSE(ReadVantorixBytes(platform::cp932::encode(QString::fromUtf8(b.text)), &e)) << b.text;
        EXPECT_EQ(e.line, b.line) << b.text;
        EXPECT_TRUE(e.message.endsWith(QStringLiteral(" 行:") + QString::number(b.line))) << e.message.toStdString();
    }
    VxReadError e;
    EXPECT_FALSE(ReadVantorixBytes(QByteArray("[\x81\x7f]\r\n", 7), &e)); // no Shift-JIS
    EXPECT_EQ(e.line, 1);
    // The golden file passes the fuzz target's checks.
    const QByteArray golden = platform::cp932::encode(vantorix_fixture::goldenText());
    EXPECT_EQ(vantorix_fuzz::runInput(reinterpret_cast<const std::uint8_t*>(golden.constData()), size_t(golden.size())), nullptr);
    // Found by the fuzz target: a dwelling count beyond any whole number is
    // refused at its line (it was converted past the range of the count).
    const QByteArray huge = QByteArray::fromBase64("Ww0KW49ajMuUepJ1XQ0KMQ0KNCwxNjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2NjY2DQ0K");
    EXPECT_FALSE(ReadVantorixBytes(huge, &e));
    EXPECT_EQ(e.line, 4);
    EXPECT_EQ(vantorix_fuzz::runInput(reinterpret_cast<const std::uint8_t*>(huge.constData()), size_t(huge.size())), nullptr);
    // And a negative count of dwellings.
    const QByteArray negative = QByteArray::fromBase64("DQpbLDENWw0KW49ajMuUepJ1XQ0KMQ0KMiwtMQ0NMjAsMTIKDQoK");
    EXPECT_FALSE(ReadVantorixBytes(negative, &e));
    EXPECT_EQ(vantorix_fuzz::runInput(reinterpret_cast<const std::uint8_t*>(negative.constData()), size_t(negative.size())), nullptr);
}

} // namespace vantorix_test
