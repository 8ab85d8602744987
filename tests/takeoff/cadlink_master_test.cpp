// The CAD master file TEVMst.DAT against its golden file: quantity kinds by
// unit and wall range, floor records, fitting opening values, part ranges,
// the Z record of a local and of a named server; a missing TYPE_COEXIST row
// writes nothing; the file is replaced as a whole.
#include "app/schema/master_tables.h"
#include "cadlink_fixture.h"
#include "support/schema_check.h"
#include "takeoff/cadlink/cad_master.h"

#include <QFile>
#include <QRegularExpression>

namespace cadlink_master_test {

using namespace Digitaiza;
using platform::Value;

namespace {

// Adds separate unit and name databases to the project and fills them with one small building,
// whose rows feed the record kinds of the master file. The tests change single rows from this
// common state, so a new row here also shifts the golden files and the last-record checks.
class CadMasterTest : public cadtest::CadLinkTest {
protected:
    void SetUp() override
    {
        CadLinkTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before db_ is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        units_ = newDatabase(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
        testsupport::createTables(*units_, schema::unitMasterTables(), {u"単位ﾏｽﾀｰ"});
        names_ = newDatabase(QStringLiteral("Q80_名称ﾏｽﾀｰ"));
        names_->createTable(schema::nameTable(4));
        // The area and length units come in several spellings: Ｍ２ and ㎡, half-width m and
        // full-width ｍ. The finish lines below refer to them by code, so unit "5" means ㎡.
        for (const auto& [code, name] : std::vector<std::pair<const char*, QString>>{
                 {"1", QStringLiteral("Ｍ２")}, {"2", QStringLiteral("本")}, {"3", QStringLiteral("m")}, {"4", QStringLiteral("ｍ")},
                 {"5", QStringLiteral("㎡")}})
            units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES (?, ?)"), {Value(QLatin1String(code)), Value(name)});
        // The name holds a tab, which is also the field separator of the records. Part 011 is
        // named here in the name database, part 031 in the project database.
        names_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '011', '壁\t面')"));
        exec(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '031', '床')"));
        // The codes form from-to pairs: walls run from 011 to 019, the second wall pair is empty,
        // and 巾木 is a range of the single code 021.
        exec(QStringLiteral("INSERT INTO 資料数量設定 (ID, 壁１, 壁２, 壁３, 壁４, 巾木１, 巾木２, 床１, 床２, 天井１, 天井２, 廻縁１, 廻縁２) "
                            "VALUES (1, '011', '019', '', '', '021', '021', '031', '039', '041', '049', '051', '059')"));
        exec(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 0)"));
        exec(QStringLiteral("INSERT INTO O_共通概要A12 (区分, 連番, 階構成地下, 階構成一般, 階構成PH) VALUES ('A1', 1, 'B2', ' 5', 'P1')"));
        // Class 2 is inserted before class 1, as room 2 is before room 1 further down, so
        // insertion order and key order differ.
        exec(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('A2', 2, '店舗'), ('A2', 1, '住宅')"));
        listLine(1, QStringLiteral("011"), QStringLiteral("0000000001"), 1, QStringLiteral("ビニルクロス"), QStringLiteral("1"), 1);
        // A following line of the same finish: its table part is blank and only the list part says
        // 011.
        listLine(2, QStringLiteral("   "), QStringLiteral("0000000001"), 2, QStringLiteral("下地"), QStringLiteral("1"), 0, QStringLiteral("011"));
        listLine(3, QStringLiteral("011"), QStringLiteral("0000000002"), 1, QStringLiteral("見切"), QStringLiteral("2"), 1);
        listLine(4, QStringLiteral("021"), QStringLiteral("0000000001"), 1, QStringLiteral("巾木"), QStringLiteral("3"), 1);
        listLine(5, QStringLiteral("031"), QStringLiteral("0000000001"), 1, QStringLiteral("長尺シート"), QStringLiteral("1"), 1);
        listLine(6, QStringLiteral("041"), QStringLiteral("0000000001"), 1, QStringLiteral("廻り"), QStringLiteral("4"), 1);
        listLine(7, QStringLiteral("031"), QStringLiteral("0000000002"), 1, QStringLiteral("タイル"), QStringLiteral("5"), 1);
        // The fittings mix usable and unusable values: widths 1800 and "w", changes 100 and "x",
        // and a shape that is 1, 3, 9 or missing.
        fitting(1, QStringLiteral("AW1"), QStringLiteral("アルミ\t窓"), QStringLiteral("1800"), QStringLiteral("1"), QStringLiteral("100"));
        fitting(2, QStringLiteral("WD1"), QStringLiteral("木製扉"), QStringLiteral("900"), QString(), QStringLiteral("x"));
        fitting(3, QStringLiteral("SD1"), QStringLiteral("鋼製扉"), QStringLiteral("w"), QStringLiteral("3"), QStringLiteral("50"));
        fitting(4, QStringLiteral("X1"), QStringLiteral("その他"), QStringLiteral("600"), QStringLiteral("9"), QStringLiteral("0"));
        exec(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 部屋名称) VALUES ('D1', 2, 2, '廊下'), ('D1', 1, 1, '事務室')"));
    }
    void fitting(int n, const QString& symbol, const QString& name, const QString& width, const QString& shape, const QString& change)
    {
        // The number fills 連番 and キー１; the height is 2000 for every fitting, with an empty height
        // change.
        exec(QStringLiteral("INSERT INTO O_建具拾１ (区分, 連番, キー１, 建具記号, 本体材料名称, 本体巾, 本体高さ, 内外, 巾木指示, 建具形状, 本体増減巾, "
                            "本体増減高さ) VALUES ('C1', ?, ?, ?, ?, ?, '2000', '1', '0', ?, ?, '')"),
             {Value(n), Value(n), Value(symbol), Value(name), Value(width), Value(shape), Value(change)});
    }
    MasterContext context(const QString& server) const
    {
        // The values are matched by position, so a new order of the members in MasterContext has
        // to be followed here. Tests adjust kaibetuSiji and shortCodes on their own copy.
        return {QStringLiteral("ABC"), server, QStringLiteral("D:\\"), QString(), false};
    }
    static QByteArray golden(const char* name)
    {
        QFile f(QStringLiteral(TEV_TEST_DATA_DIR "/cadlink_data/") + QLatin1String(name));
        // ASSERT_TRUE cannot be used in a function that returns a value. After a failed open the
        // result is empty, and the comparison in the test fails as well.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    // The tests hand these out as raw pointers in MasterSources; ownership stays here for the
    // whole test.
    std::unique_ptr<platform::db::Connection> units_, names_;
};

TEST_P(CadMasterTest, FileMatchesGoldenForLocalAndNamedServer)
{
    const MasterSources src{*db_, units_.get(), names_.get()};
    const QString path = tempPath() + QStringLiteral("/TEVMst.DAT");
    // Both rounds write to the same path, so the second also shows that nothing of the first file
    // remains.
    for (const auto& [server, file] : {std::pair{"(local)", "TEVMst_local.DAT"}, std::pair{"SV1", "TEVMst_server.DAT"}}) {
        SCOPED_TRACE(server);
        const auto records = CadMst_Records(src, context(QLatin1String(server)));
        ASSERT_TRUE(records.has_value());
        ASSERT_TRUE(writeMasterFile(path, *records));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so line ends and encoding are compared byte for
        // byte.
        EXPECT_EQ(f.readAll(), golden(file));
    }
}

TEST_P(CadMasterTest, TypeRecordsAndShortCodesAndMissingSetting)
{
    // With the setting at 1 the rows of the TYPE tables are read too. Only the last H and F
    // records are checked, so type rows have to come at the end of their kind.
    exec(QStringLiteral("UPDATE オプションＶ５ SET オプション値 = 1"));
    exec(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 部屋名称) VALUES ('D1', 1, 1, 'タイプ室')"));
    exec(QStringLiteral("INSERT INTO O_建具拾1TYPE (区分, 連番, キー１, 建具記号, 本体巾, 建具形状) VALUES ('C1', 1, 1, 'TW1', '700', '')"));
    // Expected are "1" and then "02": the rows come in the order of their numbers, not of
    // insertion, the blank of ' 1' goes and the zero of '02' stays. The floors B2, 5 and P1 must
    // not appear.
    exec(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 2, '02', 2), ('A4', 1, ' 1', 1)"));
    MasterContext ctx = context(QStringLiteral("(local)"));
    ctx.kaibetuSiji = QStringLiteral("2");
    ctx.shortCodes = true;
    const QStringList r = CadMst_Records({*db_, units_.get(), names_.get()}, ctx).value();
    EXPECT_EQ(r.filter(QRegularExpression(QStringLiteral("^C\t"))), (QStringList{QStringLiteral("C\t1"), QStringLiteral("C\t02")}));
    EXPECT_EQ(r.filter(QRegularExpression(QStringLiteral("^H\t"))).last(), QStringLiteral("H\tタイプ室"));
    EXPECT_TRUE(r.filter(QRegularExpression(QStringLiteral("^F\t"))).last().startsWith(QStringLiteral("F\tTW1\t")));
    // With short codes the finish 0000000001 is written as 001, while the part 011 stays as it is.
    EXPECT_TRUE(r.contains(QStringLiteral("B\t011\t001\t\tビニルクロス\t\tＭ２\t3")));

    exec(QStringLiteral("DELETE FROM オプションＶ５"));
    EXPECT_FALSE(CadMst_Records({*db_, units_.get(), names_.get()}, ctx).has_value());
    // No kaibetu: kind "1" gives no floor record.
    exec(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 0)"));
    ctx.kaibetuSiji = QStringLiteral("1");
    // The setting row has to be back before this call, since -> reads the optional without a
    // check.
    EXPECT_TRUE(CadMst_Records({*db_, units_.get(), names_.get()}, ctx)->filter(QRegularExpression(QStringLiteral("^C\t"))).isEmpty());
}

TEST_P(CadMasterTest, EmptyFinishListKeepsTheOtherRecordsAndReplacesTheFile)
{
    exec(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    // With no finish lines the unit and name databases may be null.
    const QStringList r = CadMst_Records({*db_, nullptr, nullptr}, context(QStringLiteral("(local)"))).value();
    // Neighbouring records of one kind collapse to one letter: three C, two D, four F, two H and a
    // Z give CDFHZ. A kind that came back later would show up twice, and a finish record would add
    // its B.
    QString kinds;
    for (const QString& line : r)
        if (!kinds.endsWith(line.left(1)))
            kinds += line.left(1);
    EXPECT_EQ(kinds, QStringLiteral("CDFHZ"));
    const QString path = tempPath() + QStringLiteral("/TEVMst.DAT");
    ASSERT_TRUE(writeMasterFile(path, {QStringLiteral("old"), QStringLiteral("file")}));
    ASSERT_TRUE(writeMasterFile(path, r));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("C\tB2\r\n"));
    // The wide pattern and the Hidden filter also catch a leftover temporary file beside the
    // target.
    EXPECT_EQ(QDir(tempPath()).entryList({QStringLiteral("*TEVMst*")}, QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace

TEV_DB_TEST_SUITE(CadMasterTest);

} // namespace cadlink_master_test
