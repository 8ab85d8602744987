// The by-part summary CSV files on both backends: the worked example of one
// finish class (inside, by floor, single-spec, blank lines kept) against
// golden bytes, with an inner double quote; the split of seven columns by
// three; a file per finish class and side named from the class; a Null
// name; the type-wise file of a type of three units; the multi-spec layout
// with its further spec lines.
#include "app/name_caches.h"
#include "app/schema/databases.h"
#include "platform/cp932.h"
#include "reports/csv/bui_sum_csv.h"
#include "csv_test_data.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <QFile>
#include <gtest/gtest.h>

namespace bui_sum_csv_test {

using namespace Csv_Create;
using platform::Value;
using platform::db::Connection;

using csvtest::defOf;
using csvtest::linesOf;

namespace {

QByteArray golden(const QString& name)
{
    QFile g(QStringLiteral(TEV_REPORT_GOLDEN_DIR) + QLatin1Char('/') + name);
    EXPECT_TRUE(g.open(QIODevice::ReadOnly)) << name.toStdString();
    return g.readAll();
}

class BuiSumCsv : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> c;
    modMstBuf::MstBuf names;
    BuiSumCsvSettings settings;

    void SetUp() override
    {
        // The project's tables and rows, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("bui-sum-csv"), [this] {
                c = newDatabase();
                testsupport::createTables(*c, defOf(schema::kProjectTemplate).tables,
                                          {u"部位別集計横軸", u"部位別集計縦軸", u"部位名称", u"階構成", u"O_建物ﾀｲﾌﾟA4", u"O_概要２",
                                           u"P_仕上ﾘｽﾄB2"});
                testsupport::createTables(*c, defOf(schema::kUnitMaster).tables, {u"単位ﾏｽﾀｰ"});
                c->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm2')"));
                for (auto [code, name] : {std::pair{"010", "床"}, std::pair{"030", "壁"}})
                    c->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                               {code, name});
                int key = 1;
                for (const char* f : {"1", "2", "GG"})
                    c->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 1)"), {key++, f});
                c->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('2', 11, '一般/住戸  ', 1)"));
                c.reset();
            }))
            return;
        c = connect();
        names.load(20, *c);
    }

    void axis(int no, const char* part, const char* code, std::vector<std::array<Value, 3>> lines, int naigai = 1,
              int cls = 0, int seq = 1, int type = 0)
    {
        QString cols = QStringLiteral("タイプ区分, 内外区分, 仕上区分ｺｰﾄﾞ, 部位コード, 仕上コード, 横軸ＮＯ, 単位コード, 仕上リスト内連番");
        QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, '1', ?");
        platform::db::Params p{type, QString::number(naigai), cls, part, code, no, seq};
        for (size_t k = 0; k < lines.size(); ++k) {
            const QString n = k == 9 ? QStringLiteral("１０") : QString::number(k + 1);
            cols += QStringLiteral(", 場所名称%1, 仕上名称%1, 規格名称%1").arg(n);
            marks += QStringLiteral(", ?, ?, ?");
            for (const Value& v : lines[k])
                p.push_back(v);
        }
        c->execute(QStringLiteral("INSERT INTO 部位別集計横軸 (%1) VALUES (%2)").arg(cols, marks), p);
    }
    void cell(const char* floor, const char* room, const char* name, double count, int no, double qty, int naigai = 1,
              int cls = 0, int type = 0)
    {
        c->execute(QStringLiteral("INSERT INTO 部位別集計縦軸 (タイプ区分, 内外区分, 仕上区分コード, 階コード, 部屋コード, 部屋名称, 個所, "
                                  "横軸ＮＯ, 仕上コード, 数量) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?)"),
                   {type, QString::number(naigai), cls, floor, room, name, count, no, qty});
    }
    // The worked example: finishes A (two lines) and B, rooms 101, 102 and 201.
    void example()
    {
        axis(1, "010", "0000000001",
             {{Value("居室"), Value("フローリング"), Value("\"特\"　t=15")}, {Value(""), Value("合板"), Value("t=12")}});
        axis(2, "030", "0000000012", {{Value(""), Value("ビニルクロス"), Value("不燃")}});
        cell("1", "101", "居間", 1, 1, 12.5);
        cell("1", "101", "居間", 1, 2, 3);
        cell("1", "102", "寝室", 2, 1, 8);
        cell("2", "201", "納戸", 1, 1, 0.25);
    }
    std::vector<CsvFileBytes> make(int naigai, int split, std::vector<SiageKubun> classes = {})
    {
        return MakeBuiSumCsv(*c, naigai, split, QStringLiteral("/out/sum_内部集計.csv"), settings, names, classes);
    }
};

} // namespace

TEST_P(BuiSumCsv, TheWorkedExampleEqualsItsGoldenBytes)
{
    example();
    const auto files = make(1, 0);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, QStringLiteral("/out/sum_内部集計.csv"));
    EXPECT_EQ(files[0].bytes.toStdString(), golden(QStringLiteral("buisum_csv_inside.csv")).toStdString());
    // No outside rows: no outside file.
    EXPECT_TRUE(make(2, 0).empty());

    // One finish per file: both files have every line, five cells each.
    const auto split = make(1, 1);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[1].path, QStringLiteral("/out/sum_内部集計_2.csv"));
    const QStringList a = linesOf(split[0].bytes), b = linesOf(split[1].bytes);
    ASSERT_EQ(a.size(), 32);
    ASSERT_EQ(b.size(), 32);
    EXPECT_EQ(b[0], QStringLiteral("\"(内部集計)\",\"\",\"\",\"部位ｺｰﾄﾞ\",\"壁12\""));
    EXPECT_EQ(b[26], QStringLiteral("\"1\",\"101\",\"居間\",\"1\",\"3.00\""));
    EXPECT_EQ(a[23], QStringLiteral("\"\",\"\",\"\",\"合　計\",\"20.75\""));
}

TEST_P(BuiSumCsv, SevenColumnsSplitByThreeAndClassesNamedPerSide)
{
    settings.packBlank = true;
    for (int i = 1; i <= 7; ++i)
        axis(i, "010", qPrintable(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'))),
             {{Value(""), i == 7 ? Value::null() : Value("仕上"), Value(i == 2 ? "二行\n目" : "")}}, 1, 11);
    for (int i = 1; i <= 7; ++i)
        cell("1", "101", "居間", 1, i, i, 1, 11);
    axis(1, "030", "0000000001", {{Value("外壁"), Value("吹付"), Value("")}}, 2, 11);
    cell("GG", "001", "外部", 1, 1, 40, 2, 11);
    const std::vector<SiageKubun> classes = {{QStringLiteral("11"), QStringLiteral("一般/住戸")}};
    const auto files = make(1, 3, classes);
    ASSERT_EQ(files.size(), 3u);
    const QStringList expected = {QStringLiteral("/out/sum_内部集計_一般／住戸_1.csv"), QStringLiteral("/out/sum_内部集計_一般／住戸_2.csv"),
                               QStringLiteral("/out/sum_内部集計_一般／住戸_3.csv")};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(files[i].path, expected[int(i)]);
        const QStringList lines = linesOf(files[i].bytes);
        ASSERT_FALSE(lines.isEmpty());
        // Every line of a file has its 4 + n cells; the last file's lines
        // end with the closing quote of its one finish column.
        for (const QString& l : lines)
            EXPECT_EQ(l.count(QStringLiteral("\",\"")) + 1, i == 2 ? 5 : 7) << l.toStdString();
    }
    // Packed: the part line, then the finish names; a Null name takes no line.
    const QStringList third = linesOf(files[2].bytes);
    EXPECT_EQ(third[0], QStringLiteral("\"(内部集計)\",\"\",\"\",\"部位ｺｰﾄﾞ\",\"床7\""));
    EXPECT_EQ(third[1], QStringLiteral("\"\",\"\",\"\",\"\",\"\""));
    // A line feed inside a name stays inside its quoted cell.
    EXPECT_TRUE(linesOf(files[0].bytes)[2].contains(QStringLiteral("\"二行\n目\"")));
    // The class's heading is three lines: each file's unit and total lines
    // follow it once, and its room lines end with the last subtotal.
    for (const auto& f : files) {
        const QStringList lines = linesOf(f.bytes);
        ASSERT_EQ(lines.size(), 9);
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("\"\",\"\",\"\",\"単　位\""))) << lines[3].toStdString();
        EXPECT_TRUE(lines[4].startsWith(QStringLiteral("\"\",\"\",\"\",\"合　計\""))) << lines[4].toStdString();
        EXPECT_TRUE(lines[8].startsWith(QStringLiteral("\"\",\"\",\"小計\",\"1\""))) << lines[8].toStdString();
    }

    const auto outside = MakeBuiSumCsv(*c, 2, 0, QStringLiteral("/out/sum_外部集計.csv"), settings, names, classes);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].path, QStringLiteral("/out/sum_外部集計_一般／住戸.csv"));
    const QStringList o = linesOf(outside[0].bytes);
    EXPECT_TRUE(o[0].startsWith(QStringLiteral("\"(外部集計)\"")));
    // Room heading without 階; the GG room shows no floor code.
    EXPECT_TRUE(o.contains(QStringLiteral("\"\",\"部屋No.\",\"部屋名称\",\"個所\",\"\"")));
    EXPECT_TRUE(o.contains(QStringLiteral("\"\",\"001\",\"外部\",\"1\",\"40.00\"")));
}

TEST_P(BuiSumCsv, TypeWiseTotalsCountTheUnitsOfEachType)
{
    c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES ('4', 1, 'A', '1', '3')"));
    settings.typeKbn = 1;
    axis(1, "010", "0000000001", {{Value(""), Value("床材"), Value("")}}, 1, 0, 1, 1);
    cell("A", "101", "居間", 1, 1, 2.5, 1, 0, 1);
    cell("B", "101", "居間", 1, 1, 9, 1, 0, 1); // no such type: not in the file
    const auto files = make(1, 0);
    ASSERT_EQ(files.size(), 1u);
    const QStringList l = linesOf(files[0].bytes);
    const QString head = QStringLiteral("\"ﾀｲﾌﾟ\",\"部屋No.\",\"部屋名称\",\"個所\",\"\"");
    const qsizetype at = l.indexOf(head);
    ASSERT_GE(at, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[at - 2], QStringLiteral("\"\",\"\",\"\",\"合　計\",\"7.50\""));
    EXPECT_EQ(l.mid(at + 1), (QStringList{QStringLiteral("\"A\",\"101\",\"居間\",\"1\",\"2.50\""),
                                          QStringLiteral("\"\",\"\",\"計\",\"1\",\"2.50\""),
                                          QStringLiteral("\"\",\"\",\"合計\",\"3戸\",\"7.50\""), QStringLiteral("\"\",\"\",\"\",\"\",\"\""),
                                          QStringLiteral("\"\",\"\",\"\",\"\",\"\"")}));
}

TEST_P(BuiSumCsv, TheMultiSpecLayoutAddsTheFurtherSpecLines)
{
    settings.multiSpec = true;
    axis(1, "010", "0000000001", {{Value(""), Value("床材"), Value("規格一")}, {Value(""), Value("下地"), Value("")}});
    c->execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格名称３, 規格名称４, 規格名称５) "
                              "VALUES ('010', '0000000001', 1, '続き二', '続き三', '', '五')"));
    cell("1", "101", "居間", 1, 1, 1);
    const QStringList l = linesOf(make(1, 0)[0].bytes);
    QStringList heading;
    for (int i = 0; i < 6; ++i)
        heading << l[i].section(QLatin1Char(','), 3);
    EXPECT_EQ(heading, (QStringList{QStringLiteral("\"部位ｺｰﾄﾞ\",\"床1\""), QStringLiteral("\"\",\"床材\""),
                                    QStringLiteral("\"\",\"　規格一\""), QStringLiteral("\"\",\"　続き二\""),
                                    QStringLiteral("\"\",\"　続き三\""), QStringLiteral("\"\",\"下地\"")}));
    EXPECT_EQ(l[6], QStringLiteral("\"\",\"\",\"\",\"単　位\",\"m2\""));
    // A part not in the part names and no name: no heading line at all; the
    // file's first line, the unit line, still says which side it holds.
    axis(1, "999", "0000000002", {{Value(""), Value(""), Value("")}}, 2);
    cell("GG", "001", "外部", 1, 1, 4, 2);
    const QStringList o = linesOf(make(2, 0)[0].bytes);
    EXPECT_EQ(o[0], QStringLiteral("\"(外部集計)\",\"\",\"\",\"単　位\",\"m2\""));
}

TEV_DB_TEST_SUITE(BuiSumCsv);

// The cells' numbers from four decimals: rounded half away from zero, no
// sign on a value that rounds to nothing, the whole part as long as it is.
TEST(BuiSumCsvNumbers, TwoOrThreeDecimalsRoundedHalfAwayFromZero)
{
    const struct {
        qint64 tenThousandths;
        int decimals;
        const char* text;
    } cases[] = {
        {207500, 2, "20.75"}, {12345, 2, "1.23"},    {12345, 3, "1.235"},   {12350, 2, "1.24"},
        {-12350, 2, "-1.24"}, {-49, 2, "0.00"},      {-50, 2, "-0.01"},     {0, 3, "0.000"},
        {5, 3, "0.001"},      {999950, 2, "100.00"}, {1234567890123, 2, "123456789.01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedDecimals(c.tenThousandths, c.decimals), QString::fromLatin1(c.text)) << c.tenThousandths;
}

} // namespace bui_sum_csv_test
