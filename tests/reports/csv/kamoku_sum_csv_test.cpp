// The cost-item summary CSV file on both backends: the worked example
// (subheading, main and specification lines, the subtotal after a run of two
// main lines, a fitting's fitted specification and size, an inner double
// quote) against golden bytes; an empty summary; the remark modes and the
// second quantity; the per-floor summary with its header of element K; Null
// codes read as blanks.
#include "app/schema/databases.h"
#include "platform/cp932.h"
#include "reports/csv/kamoku_sum_csv.h"
#include "csv_test_data.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kamoku_sum_csv_test {

using namespace Csv_Create;
using platform::Value;
using platform::db::Connection;

using csvtest::defOf;
using csvtest::linesOf;

namespace {


// Fixture with one connection and one default settings object. Each test gets its own copy of the
// prepared tables, fills them through example(), then changes `s` in place between calls, so a
// setting made for one check stays in force for the next.
class KamokuSumCsv : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> c;
    KamokuSumCsvSettings s;
    std::vector<SiageKubun> classes{{QStringLiteral("1"), QStringLiteral("一般")}};

    void SetUp() override
    {
        // The project's summary tables, made one by one once and copied for
        // each test.
        if (!setUpMadeOnce(QStringLiteral("kamoku-sum-csv"), [this] {
                // This block builds the tables without rows. When setUpMadeOnce gives false, SetUp
                // returns early and `c` stays null, so everything that uses the connection has to
                // come after this check.
                testsupport::createTables(*newDatabase(), defOf(schema::kProjectTemplate).tables,
                                          {u"科目別集計", u"科目鑑", u"科目別階別集計", u"科目階鑑", u"内外名称"});
            }))
            return;
        c = connect();
        s.sumType = 1;
        // Six slots match the six 集計ｺｰﾄﾞ columns. The three filled ones go with the three codes
        // that row() writes, and the three empty ones with the '000' columns.
        s.elements = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), {}, {}, {}};
        s.buiNameShiji = 1;
    }
    void node(const QString& table, const char* c1, const char* c2, const char* c3, const char* name, int order, int detail = 0,
              int siage = 0)
    {
        // The table name goes in with arg() because a table name cannot be a bound parameter.
        // `order` is bound twice, as 階層ｺｰﾄﾞ and as 出力順.
        c->execute(QStringLiteral("INSERT INTO %1 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 明細区分, 内外集計, "
                                  "仕上区分集計, 集計名称, 出力順) VALUES (?, ?, ?, ?, '000', '000', '000', ?, 0, ?, ?, ?)")
                       .arg(table),
                   {order, c1, c2, c3, detail, siage, name, order});
    }
    // `joined` stands last with a default of 0, so just the row that tests joining has to give it.
    struct Row {
        int order, seq;
        Value saimoku;
        int specOrder, kind;
        Value list;
        const char *basho, *bui, *mark, *name, *spec, *size, *unit, *remark;
        double converted, factor, qty;
        int joined = 0;
    };
    void row(const QString& table, const Row& r)
    {
        // The bound list follows the column list, not the order of Row: `kind` comes after
        // `basho`, and `bui` after `mark`. The second quantity is derived as twice the first with
        // the same factor, so 30 with 2.5 and 12 becomes 60 with 2.5 and 24.
        c->execute(QStringLiteral("INSERT INTO %1 (集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順, 結合フラグ, SEQ, 細目, "
                                  "細目規格出力順, 仕上ﾘｽﾄｺｰﾄﾞ, 場所名称, データ種別コード, 建具記号, 部位名称, 科目ｺｰﾄﾞ, 仕上名称, 規格名称, "
                                  "建具寸法前, 単位ｺｰﾄﾞ, 単位名称, 数量, 変換係数, 変換後数量, 数量２, 変換係数２, 変換後数量２, 備考, "
                                  "内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ) VALUES ('001', '002', '003', '000', '000', '000', ?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?, '002', ?, ?, ?, '1', ?, ?, ?, ?, ?, ?, ?, ?, '0', '1')")
                       .arg(table),
                   {r.order, r.joined, r.seq, r.saimoku, r.specOrder, r.list, r.basho, r.kind, r.mark, r.bui, r.name, r.spec, r.size,
                    r.unit, r.qty, r.factor, r.converted, r.qty * 2, r.factor, r.converted * 2, r.remark});
    }
    // The three nodes form one path, 001, then 001/002, then 001/002/003. The rows carry the codes
    // of the last node, so they belong under 床.
    void example(const QString& S = QStringLiteral("科目別集計"), const QString& K = QStringLiteral("科目鑑"))
    {
        node(K, "001", "000", "000", "建築", 1);
        node(K, "001", "002", "000", "内装", 2);
        node(K, "001", "002", "003", "床", 3, 1, 1);
        const Value list("0100000000012");
        row(S, {1, 1, Value("0101"), 0, 0, list, "居室 ", "床", "", "フローリング", "t=15", "", "m2", "", 120.5, 0, 120.5});
        row(S, {2, 1, Value("0101"), 1, 0, list, "", "", "", "", "\"特\"品", "", "", "", 0.5, 0, 0.5});
        // The figures agree with each other: 30 divided by the factor 2.5 is the converted 12. The
        // other rows have factor 0 and equal quantities.
        row(S, {3, 1, Value("0101"), 0, 0, list, "居室", "床", "", "フローリング", "t=15", "", "m2", "手書き", 30, 2.5, 12});
        row(S, {4, 2, Value("0102"), 0, 1, Value("TAT   "), "", "", "AW1 ", "アルミ窓", "ABC", "900x2000", "箇所", "memo", 2, 0, 2});
        row(S, {5, 3, Value("0103"), 0, 0, list, "", "", "", "結合", "", "", "", "", 9, 0, 9, 2}); // joined: not written
    }
};

} // namespace

TEST_P(KamokuSumCsv, TheWorkedExampleEqualsItsGoldenBytes)
{
    example();
    QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR "/kamoku_sum_csv.csv"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The golden file is opened without the Text flag, so line ends are compared byte for byte as
    // well.
    EXPECT_EQ(MakeKamokuSumCsv(*c, s, classes, nullptr).toStdString(), g.readAll().toStdString());
}

TEST_P(KamokuSumCsv, RemarkModesAndTheSecondQuantity)
{
    example();
    s.remarkMode = 2;
    QStringList l = linesOf(MakeKamokuSumCsv(*c, s, classes, nullptr));
    EXPECT_TRUE(l[5].endsWith(QStringLiteral(",\"手書き\""))) << l[5].toStdString();
    EXPECT_TRUE(l[7].endsWith(QStringLiteral(",\"memo\""))) << l[7].toStdString();
    s.remarkMode = 1;
    l = linesOf(MakeKamokuSumCsv(*c, s, classes, nullptr));
    // Mode 1 replaces the entered remark by the conversion, 12.000 × 2.500, which is the quantity
    // 30. The fitting has factor 0, so its remark stays empty although the row holds "memo".
    EXPECT_TRUE(l[5].endsWith(QStringLiteral(",\"      12.000× 2.500\""))) << l[5].toStdString();
    EXPECT_TRUE(l[7].endsWith(QStringLiteral("\"箇所\",\"\","))) << l[7].toStdString();
    s.quantity = 2;
    l = linesOf(MakeKamokuSumCsv(*c, s, classes, nullptr));
    EXPECT_TRUE(l[5].endsWith(QStringLiteral("\"60.00\",\"m2\",\"2.500\",\"      24.000× 2.500\""))) << l[5].toStdString();
    // The subtotal adds the unconverted second quantities of both main lines and the specification
    // line: 241 + 1 + 60 = 302.
    EXPECT_EQ(l[6], QStringLiteral(",,,,,,,,,,,,,\"＊＊　計　＊＊\",\"302.00\",\"m2\","));
    // Every detail line has 18 fields, a subtotal line 17, a subheading 9.
    auto fields = [](const QString& line) {
        int n = 1;
        bool in = false;
        // Commas inside quotes do not separate fields. A doubled inner quote flips `in` twice and
        // so leaves it unchanged.
        for (QChar ch : line) {
            if (ch == QLatin1Char('"'))
                in = !in;
            else if (ch == QLatin1Char(',') && !in)
                ++n;
        }
        return n;
    };
    EXPECT_EQ(fields(l[2]), 9);
    EXPECT_EQ(fields(l[3]), 18);
    EXPECT_EQ(fields(l[4]), 18);
    EXPECT_EQ(fields(l[6]), 17);
}

TEST_P(KamokuSumCsv, ThePerFloorSummaryAndNullCodes)
{
    example(QStringLiteral("科目別階別集計"), QStringLiteral("科目階鑑"));
    // SEQ 2 is the fitting. With both codes Null its line must still be written, with blanks
    // before AW1.
    c->execute(QStringLiteral("UPDATE 科目別階別集計 SET 細目 = NULL, 仕上ﾘｽﾄｺｰﾄﾞ = NULL WHERE SEQ = 2"));
    s.floorWise = true;
    s.elements = {QStringLiteral("K"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("AB"), {}, {}};
    s.kaibetuSiji = QStringLiteral("2");
    const QStringList l = linesOf(MakeKamokuSumCsv(*c, s, classes, nullptr));
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("\"No.\",\"ﾀｲﾌﾟ\",\"科目名称\",\"\",\"内外､仕上区分名称 \",\"\",\"\","))) << l[0].toStdString();
    ASSERT_EQ(l.size(), 8);
    EXPECT_TRUE(l[7].startsWith(QStringLiteral(",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"AW1\""))) << l[7].toStdString();
    // The plain summary is empty: its header and the empty line.
    s.floorWise = false;
    // This test filled the per-floor tables alone, so switching `floorWise` off reads tables
    // without rows.
    EXPECT_EQ(linesOf(MakeKamokuSumCsv(*c, s, classes, nullptr)).size(), 2);
}

TEV_DB_TEST_SUITE(KamokuSumCsv);

} // namespace kamoku_sum_csv_test
