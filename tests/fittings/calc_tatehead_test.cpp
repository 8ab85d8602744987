// The work file of the fittings summary tables: one 215-byte record per
// item of a material class in print order, glass by piece split by size,
// the grouping by codes under 細目設定, the filters, and the file of the
// golden glass rows byte for byte.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "fittings/calc/tatehead.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/run_rows.h"
#include "support/schema_check.h"

#include <QFile>

namespace calc_tatehead_test {

using platform::Value;
using platform::db::Connection;

namespace {

const std::vector<platform::db::TableDef>& tablesOf(const char16_t* database)
{
    return schema::systemDatabase(QString::fromUtf16(database))->def.tables;
}

class TateheadTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The work file's and the unit master's tables and rows, made one by
        // one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("tatehead"), [this] {
                work_ = newDatabase(QStringLiteral("WK_建具"));
                testsupport::createTables(*work_, tablesOf(schema::kWorkFileTemplate), {u"C_建具廻", u"オプション", u"材料名称", u"摘要名称"});
                work_->execute(QStringLiteral("INSERT INTO オプション (細目設定) VALUES (1)"));
                units_ = newDatabase(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
                testsupport::createTables(*units_, tablesOf(schema::kUnitMaster), {u"単位ﾏｽﾀｰ"});
                units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('2', '㎡', '1'), "
                                               "('5', '枚', '0')"));
                work_.reset();
                units_.reset();
            }))
            return;
        platform::Messages::install(ui_);
        work_ = connect(QStringLiteral("WK_建具"));
        units_ = connect(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
        path_ = tempPath() + QStringLiteral("/TEMP/Tatehead.txt");
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    // A calculated surroundings item.
    void item(int seq, const char* cls, int finish, const char* naigai, const char* unit, const char* name,
              const char* spec, double length, double height, const char* kamoku = "010", const char* zairyo = "004")
    {
        work_->execute(QStringLiteral("INSERT INTO C_建具廻 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 建具記号, 内外指示, 材料区分, "
                                      "名称科目ｺｰﾄﾞ, 名称材料ｺｰﾄﾞ, 規格分類ｺｰﾄﾞ, 規格ｺｰﾄﾞ, 単位, 寸法長, 寸法高, 数量, SEQNO, "
                                      "附属材料名称, 附属規格名称) VALUES (0, ?, ' 1', '  ', 'AW1     ', ?, ?, ?, ?, '010', '101', ?, "
                                      "?, ?, 1, ?, ?, ?)"),
                       {finish, QString::fromUtf8(naigai), QString::fromUtf8(cls), QString::fromUtf8(kamoku),
                        QString::fromUtf8(zairyo), QString::fromUtf8(unit), length, height, seq, QString::fromUtf8(name),
                        QString::fromUtf8(spec)});
    }
    bool create(int cls, int naigai = -1, int siage = 0)
    {
        Tategu::TateheadRequest r;
        r.materialClass = cls;
        r.naigai = naigai;
        r.siageKbn = siage;
        return Tategu::Tatehead_Create(*work_, units_.get(), r, nullptr, path_);
    }
    QByteArray file()
    {
        QFile f(path_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The records as text, one line each (without CR LF), blanks at the end left out.
    QStringList records()
    {
        const QByteArray b = file();
        EXPECT_EQ(b.size() % Tategu::kTateheadRecord, 0);
        QStringList out;
        for (qsizetype at = 0; at + Tategu::kTateheadRecord <= b.size(); at += Tategu::kTateheadRecord) {
            const QByteArray rec = b.mid(at, Tategu::kTateheadRecord);
            EXPECT_TRUE(rec.endsWith("\r\n"));
            QString s = platform::cp932::decode(rec.left(213));
            while (s.endsWith(u' '))
                s.chop(1);
            out << s;
        }
        return out;
    }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> work_, units_;
    QString path_;
};

} // namespace

// Glass by piece (unit 5, 内訳数量連動区分 "0") of 1800 × 900 and 1800 × 1200:
// two records, the second with the size text; the golden file byte for byte.
TEST_P(TateheadTest, GlassByPieceMatchesTheGolden)
{
    item(1, "2", 11, "0", "5", "透明ガラス", "FL5", 1.8, 1.2);
    item(2, "2", 11, "0", "5", "透明ガラス", "FL5", 1.8, 0.9);
    item(3, "2", 11, "0", "5", "透明ガラス", "FL5", 1.8, 0.9);
    ASSERT_TRUE(create(2));
    const QByteArray got = file();
    ASSERT_EQ(got.size(), 2 * Tategu::kTateheadRecord);
    EXPECT_EQ(got.mid(181, 32), QByteArray("  1800 X   900").leftJustified(32, ' '));
    EXPECT_EQ(got.mid(215 + 181, 32), QByteArray("  1800 X  1200").leftJustified(32, ' '));
    QFile golden(QStringLiteral(TEV_FITTINGS_GOLDEN_DIR "/Tatehead_glass.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(got, golden.readAll());
    // The same rows in a unit whose quantities do not follow their sizes: one record.
    work_->execute(QStringLiteral("UPDATE C_建具廻 SET 単位 = '2'"));
    ASSERT_TRUE(create(2));
    EXPECT_EQ(records().size(), 1);
}

TEST_P(TateheadTest, GroupingFiltersAndFields)
{
    const QString long40 = QStringLiteral("ａ").repeated(16) + QStringLiteral("bcdefghi"); // 40 bytes
    item(1, "3", 11, "0", "2", "モルタル", "", 0, 0);
    item(2, "4", 11, "0", "2", "モルタル", "", 0, 0);   // caulking with mortar: one record
    item(3, "3", 12, "0", "2", "モルタル", "", 0, 0);   // another finish class
    item(4, "3", 11, " ", "2", "モルタル", "", 0, 0);   // a blank 内外指示 is shared: "2"
    item(5, "3", 11, "1", "2", "モルタル", "", 0, 0, "010", "009");
    item(6, "4", 11, "1", "2", "モルタル", "", 0, 0, "011", "009");
    item(7, "6", 11, "0", "2", long40.toUtf8().constData(), "", 0, 0);
    ASSERT_TRUE(create(3));
    EXPECT_EQ(records(), (QStringList{QStringLiteral("11 02㎡  010004モルタル") + QString(88, u' ') + QStringLiteral("010101"),
                                      QStringLiteral("11 12㎡  010009モルタル") + QString(88, u' ') + QStringLiteral("010101"),
                                      QStringLiteral("11 22㎡  010004モルタル") + QString(88, u' ') + QStringLiteral("010101"),
                                      QStringLiteral("12 02㎡  010004モルタル") + QString(88, u' ') + QStringLiteral("010101")}));
    // Codes join the key under 細目設定 11: the two exterior rows split.
    work_->execute(QStringLiteral("UPDATE オプション SET 細目設定 = 11"));
    ASSERT_TRUE(create(3));
    EXPECT_EQ(records().size(), 5);
    // The inside/outside filter as stored: 0 leaves out the blank row; the finish-class filter.
    ASSERT_TRUE(create(3, 0, 11));
    EXPECT_EQ(records().size(), 1);
    // A 40-byte name fills bytes 16-55, its bytes 33-40 bytes 80-87.
    ASSERT_TRUE(create(6));
    const QByteArray rec = file();
    EXPECT_EQ(rec.mid(15, 64), platform::cp932::encode(long40).leftJustified(64, ' '));
    EXPECT_EQ(rec.mid(79, 32), QByteArray("bcdefghi").leftJustified(32, ' '));
    // No row: false and an empty file; a type take-off without rows the same.
    EXPECT_FALSE(create(7));
    EXPECT_EQ(file().size(), 0);
    Tategu::TateheadRequest type;
    type.materialClass = 3;
    type.kind = 1;
    EXPECT_FALSE(Tategu::Tatehead_Create(*work_, units_.get(), type, nullptr, path_));
    EXPECT_EQ(Tategu::TateheadCaption(3), QStringLiteral("建具集計表（モルタルコーキング）出力用ファイル作成中"));
    EXPECT_EQ(Tategu::TateheadPath().right(21), QStringLiteral("/QZ/TEMP/Tatehead.txt"));
}

// The pre-step of a report run on the files it names: the local work file
// and the local copy of the unit master.
TEST_P(TateheadTest, OnTheFilesOfAReportRun)
{
    const QString workFile = tempPath() + QStringLiteral("/WKQ80_建具.Q80"), unitFile = tempPath() + QStringLiteral("/Q80_単位ﾏｽﾀｰ.Q80");
    work_ = testsupport::newWorkFile(workFile); // the items go into the work file
    {
        auto cs = app::JetSettings(unitFile);
        cs.createIfMissing = true;
        schema::createDatabase(*Connection::open(cs), schema::systemDatabase(schema::kUnitMaster)->def);
    }
    item(1, "2", 11, "0", "5", "透明ガラス", "FL5", 1.8, 1.2);
    item(2, "2", 11, "0", "5", "透明ガラス", "FL5", 1.8, 0.9);
    Connection::open(app::JetSettings(unitFile))
        ->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('5', '枚', '0')"));
    Tategu::TateheadRequest r;
    r.materialClass = 2;
    ASSERT_TRUE(Tategu::Tatehead_CreateFiles(workFile, unitFile, r, nullptr, path_));
    QFile golden(QStringLiteral(TEV_FITTINGS_GOLDEN_DIR "/Tatehead_glass.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(file(), golden.readAll());
    // Without the unit master no unit is counted by piece: one record.
    ASSERT_TRUE(Tategu::Tatehead_CreateFiles(workFile, QString(), r, nullptr, path_));
    EXPECT_EQ(records().size(), 1);
}

// A work file without the table of the rows: the messages of the summary
// and false, the old file left as it was.
TEST_P(TateheadTest, MissingTableIsReported)
{
    item(1, "1", 11, "0", "2", "ＳＯＰ", "", 0, 0);
    ASSERT_TRUE(create(1));
    const QByteArray before = file();
    work_->dropTable(QStringLiteral("摘要名称"));
    ui_->clear();
    EXPECT_FALSE(create(1));
    ASSERT_EQ(ui_->calls().size(), 2u);
    EXPECT_TRUE(ui_->calls()[0].text.startsWith(QStringLiteral("テーブルを開くことができません。")));
    EXPECT_EQ(ui_->calls()[1].text, QStringLiteral("オープン処理でエラーが発生しました。処理を終了します。"));
    EXPECT_EQ(file(), before);
}

TEV_DB_TEST_SUITE(TateheadTest);

} // namespace calc_tatehead_test
