// The procedures no command starts: the code and text helpers, the
// cost-item symbol conversion of a work file, the output order of the
// calculated items and the edited version row. Work files are local SQLite
// files on every installation.
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "app/workfile.h"
#include "calc/run/older_procedures.h"
#include "platform/db/connection.h"
#include "platform/messages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace older_procedures_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Space_ZeroFill turns blanks into zeros wherever they stand, except in a text made only of
// blanks, which has to stay distinguishable from a number.
TEST(OlderProcedures, TextHelpers)
{
    EXPECT_EQ(maesyori::Space_ZeroFill(u" 1"), QStringLiteral("01"));
    EXPECT_EQ(maesyori::Space_ZeroFill(u"   "), QStringLiteral("   "));
    EXPECT_EQ(maesyori::Space_ZeroFill(u"B1"), QStringLiteral("B1"));
    // A trailing blank counts as a digit position too, so "1 " becomes "10" and not "1" or "01".
    EXPECT_EQ(maesyori::Space_ZeroFill(u"1 "), QStringLiteral("10"));
    // The ideographic space inside the text becomes two ordinary blanks, which keeps its width,
    // while the two blanks at the end are dropped.
    EXPECT_EQ(Frm_SaimokuSet::Sai_RTrimZen(u"ア　イ  "), QStringLiteral("ア  イ"));
}

// Gives each test its own folder with a filled work file and a symbol database. The procedures
// under test take paths, so the connections used for filling are local to SetUp and gone before a
// test body runs.
class WorkFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages are recorded in ui from here on, so a test can count them and read their texts.
        platform::Messages::install(ui);
        work = dir.path() + QStringLiteral("/WK.Q80");
        auto cs = app::JetSettings(work);
        cs.createIfMissing = true;
        auto w = Connection::open(cs);
        schema::createDatabase(*w, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        // The doubled quote stores A's, a value that starts with a known symbol and carries an
        // apostrophe. The order number 25 is short on purpose, to show the padding to ten digits.
        w->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上名称ｺｰﾄﾞ科目, 振替科目, 規格名称ｺｰﾄﾞ分類, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                  "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 出力順ＮＯ) VALUES (1, 'A', 'A''s', '012', '001', '0000000001', '25')"));
        // Z has no entry among the symbols, and the order number is left out, which the output
        // order test relies on.
        w->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 振替科目, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) VALUES (2, 'Z', "
                                  "'001', '0000000002')"));
        w->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材振替科目, 塗装振替科目) VALUES (1, 1, 'B', ' B')"));
        w->execute(QStringLiteral("INSERT INTO O_建具拾C1 (連番, 枝番, 建具振替科目, 科目分類ｺｰﾄﾞ, 規格分類) VALUES (1, 1, 'B', 'A', '1')"));
        symbols = dir.path() + QStringLiteral("/Q80_科目記号.Q80");
        auto sc = app::JetSettings(symbols);
        sc.createIfMissing = true;
        auto s = Connection::open(sc);
        s->createTable(schema::costItemSymbolTables().front());
        s->execute(QStringLiteral("INSERT INTO 科目記号 (科目記号, 科目コード) VALUES ('A', '010'), ('B', '140')"));
    }
    // The installed messages are shared by the whole process, so they are taken out again before
    // another test runs.
    void TearDown() override { platform::Messages::install(nullptr); }
    // Opens the work file anew for each read, so the answer comes from the file and not from a
    // connection a test still holds.
    QString value(const QString& sql) { return Connection::open(app::JetSettings(work))->scalar(sql).toDisplayText(); }

    // Declared first and so destroyed last; the folder and both databases go with it.
    QTemporaryDir dir;
    QString work, symbols;
    std::shared_ptr<platform::ScriptedMessages> ui = std::make_shared<platform::ScriptedMessages>();
};

TEST_F(WorkFileTest, CostItemSymbolsBecomeCodes)
{
    EXPECT_EQ(KMOKU_HENKAN::Henkan_Main(work, symbols), QStringLiteral("OK"));
    EXPECT_EQ(value(QStringLiteral("SELECT 仕上名称ｺｰﾄﾞ科目 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 1")), QStringLiteral("010"));
    // A's ends as 010, the code of A, so text after the symbol does not prevent the conversion.
    EXPECT_EQ(value(QStringLiteral("SELECT 振替科目 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 1")), QStringLiteral("010"));
    EXPECT_EQ(value(QStringLiteral("SELECT 規格名称ｺｰﾄﾞ分類 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 1")), QStringLiteral("012"));
    EXPECT_EQ(value(QStringLiteral("SELECT 振替科目 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 2")), QStringLiteral("Z")); // no such symbol
    EXPECT_EQ(value(QStringLiteral("SELECT 木材振替科目 FROM O_木材拾E9")), QStringLiteral("140"));
    // With a blank in front, B is not taken as a symbol and the text stays, unlike the plain B of
    // the timber column above.
    EXPECT_EQ(value(QStringLiteral("SELECT 塗装振替科目 FROM O_木材拾E9")), QStringLiteral(" B"));
    EXPECT_EQ(value(QStringLiteral("SELECT 建具振替科目 FROM O_建具拾C1")), QStringLiteral("140"));
    EXPECT_EQ(value(QStringLiteral("SELECT 科目分類ｺｰﾄﾞ FROM O_建具拾C1")), QStringLiteral("010"));
    EXPECT_EQ(value(QStringLiteral("SELECT 規格分類 FROM O_建具拾C1")), QStringLiteral("1"));
    EXPECT_TRUE(ui->calls().empty());
}

TEST_F(WorkFileTest, ConversionThatCannotOpenSaysSoAndChangesNothing)
{
    EXPECT_EQ(KMOKU_HENKAN::Henkan_Main(work, dir.path() + QStringLiteral("/none.Q80")), QStringLiteral("NG"));
    // Must stop the test on failure, because the next lines index the first call.
    ASSERT_EQ(ui->calls().size(), 1u);
    EXPECT_EQ(ui->calls()[0].text, QStringLiteral("データベースを開くことができません。"));
    EXPECT_EQ(ui->calls()[0].title, QStringLiteral("確認"));
    // A table missing half way: nothing converted.
    Connection::open(app::JetSettings(work))->dropTable(QStringLiteral("O_木材拾E9"));
    EXPECT_EQ(KMOKU_HENKAN::Henkan_Main(work, symbols), QStringLiteral("NG"));
    // The finish list still exists and a full run would turn this value into 010, so finding A's
    // shows that no partial conversion was kept.
    EXPECT_EQ(value(QStringLiteral("SELECT 振替科目 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 1")), QStringLiteral("A's"));
}

TEST_F(WorkFileTest, OutputOrderAndEditedVersion)
{
    {
        // The inner block ends this connection before OutputOrder_Set opens the same file by its
        // path.
        auto w = Connection::open(app::JetSettings(work));
        // The three items differ only in sequence and finish code, and x marks an order number
        // nobody has written.
        const QString item = QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                             "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, 出力順ＮＯ) VALUES (0, ?, 1, ' 1', '  ', ' 1', "
                                             "'001', ?, 1, 'x')");
        w->execute(item, {1, QStringLiteral("0000000001")});
        w->execute(item, {2, QStringLiteral("0000000002")});
        w->execute(item, {3, QStringLiteral("0000000009")});
    }
    Calculate::OutputOrder_Set(work);
    // Part 001 and finish 0000000001 lead to the first list row, whose 25 is padded to ten digits.
    EXPECT_EQ(value(QStringLiteral("SELECT 出力順ＮＯ FROM C_仕上拾D9 WHERE D9seq = 1")), QStringLiteral("0000000025"));
    // The list row is found but has no order number, so the item gets 100000, which sorts after
    // 25.
    EXPECT_EQ(value(QStringLiteral("SELECT 出力順ＮＯ FROM C_仕上拾D9 WHERE D9seq = 2")), QStringLiteral("0000100000"));
    // No list row has finish code 0000000009, so the item is left untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT 出力順ＮＯ FROM C_仕上拾D9 WHERE D9seq = 3")), QStringLiteral("x"));

    auto w = Connection::open(app::JetSettings(work));
    // Starts from an empty table, so the first write has to add the row itself.
    w->execute(QStringLiteral("DELETE FROM バージョン"));
    Calculate::VersionEdit_Write(*w, QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
    auto row = app::Version_Read(*w);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->outcome, 99);
    EXPECT_EQ(row->endYear, 2026);
    // Overwrites the 99 of the first write, so the check below proves that a second write sets it
    // again in an existing row.
    w->execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 1"));
    Calculate::VersionEdit_Write(*w, QDateTime::currentDateTime());
    EXPECT_EQ(app::Version_Read(*w)->outcome, 99);
    EXPECT_EQ(app::Version_Read(*w)->endYear, 2026);
}

} // namespace

} // namespace older_procedures_test
