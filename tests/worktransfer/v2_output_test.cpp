// The version-2 project file: written from a project with its tables
// reshaped, read back by this system, and never left half-filled.
#include "app/schema/databases.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/procedures.h"
#include "common/progress.h"
#include "support/schema_check.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "worktransfer/v2_output.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace v2_output_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Fixture for the output tests: db is the connection to the project under test and ui records the
// message boxes the output shows, so a test can check both the written file and what the user was
// told. TearDown copes with a db that was never opened, because resetting an empty pointer does
// nothing.
class V2OutputTest : public testsupport::DbTest {
protected:
    // A false return from setUpMadeOnce ends SetUp early. Otherwise the connection used while
    // building has been dropped by the lambda, and db is opened again on the project for the test
    // itself.
    void SetUp() override
    {
        // The project with its rows, built once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("v2-output"), [this] {
                db = newDatabase(QStringLiteral("Q80_V2"));
                schema::buildDatabase(*db, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_V2")),
                                      schema::systemDatabase(schema::kProjectTemplate)->kind);
                // These values are picked to change on the way out: the master names carry the
                // Q80_ prefix and 234 is above a hundred. WrittenAndReadBack expects the prefix
                // gone and 34 in place of 234.
                db->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 細目設定) VALUES ('Q80_名称ﾏｽﾀｰ', 'Q80_単位ﾏｽﾀｰ', 234)"));
                // The output depends on this row. The failure cases delete it to make
                // Job_V2DataOut give up.
                db->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (1)"));
                // The name has 25 full-width characters, five more than come back from the written
                // file, and 増減式 is NULL so that the replacement of NULL by a space can be seen.
                db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上名称, 増減式) VALUES (1, 1, 1, ?, NULL)"),
                            {Value(QString(25, QChar(0x3044)))});
                db->execute(QStringLiteral("INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('7', '1', '2', '3', NULL)"));
                db->execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES (1, '1', '10', '1')"));
                db.reset();
            }))
            return;
        schema::registerProcedures();
        platform::Messages::install(ui);
        db = connect(QStringLiteral("Q80_V2"));
    }
    void TearDown() override
    {
        // This also takes out the Boxes object that the run window test installs in place of ui.
        platform::Messages::install(nullptr);
        db.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<Connection> db;
    std::shared_ptr<platform::ScriptedMessages> ui = std::make_shared<platform::ScriptedMessages>();
};

TEST_P(V2OutputTest, WrittenAndReadBack)
{
    const QString folder = tempPath() + QStringLiteral("/stage");
    const QString file = mdlConvert::Job_V2DataOut(*db, QStringLiteral("Q80_V2"), folder);
    // A failed output returns an empty string, so the first box's text is printed as the reason.
    // The check for an empty list keeps the failure message itself from indexing nothing.
    ASSERT_EQ(file, folder + QStringLiteral("/Q80_V2.QD2")) << (ui->calls().empty() ? std::string() : ui->calls()[0].text.toStdString());
    // Once the output has succeeded, only the final name may exist; a .part file beside it would
    // be a leftover of the writing.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".part")));
    // This is an ASSERT because the next line indexes the first call.
    ASSERT_EQ(ui->calls().size(), 1u);
    EXPECT_EQ(ui->calls()[0].text, mdlConvert::V2_FormatNotice());

    auto v2 = mdlConvert::OpenV2File(file);
    // Reads the first column of the first row as display text. The fixture puts a single row in
    // the tables it fills, so the queries need no WHERE.
    auto val = [&](const QString& sql) { return v2->scalar(sql).toDisplayText(); };
    // 'Q80_名称ﾏｽﾀｰ' loses its project prefix and gains the file extension, so it names a version-2
    // file.
    EXPECT_EQ(val(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")), QStringLiteral("名称ﾏｽﾀｰ.QD2"));
    // The hundreds are dropped: 234 is written as 34.
    EXPECT_EQ(val(QStringLiteral("SELECT 細目設定 FROM オプション")), QStringLiteral("34"));
    EXPECT_EQ(val(QStringLiteral("SELECT 行計指示 FROM オプションＶ２")), QStringLiteral("1"));
    EXPECT_EQ(val(QStringLiteral("SELECT チェック計算フラグ FROM バージョン")), QStringLiteral("0"));
    // 25 characters are cut to 20, which is 40 bytes at two bytes a character.
    EXPECT_EQ(val(QStringLiteral("SELECT 仕上名称 FROM O_仕上拾Ｄ９")), QString(20, QChar(0x3044)));
    // NULL text arrives as one space, not as an empty string; 分類名称 below follows the same rule.
    EXPECT_EQ(val(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９")), QStringLiteral(" "));
    // The fixture's INSERT leaves 行計 out, yet the file must hold a 0 there.
    EXPECT_EQ(val(QStringLiteral("SELECT 行計 FROM O_仕上拾Ｄ９")), QStringLiteral("0"));
    EXPECT_EQ(val(QStringLiteral("SELECT 分類名称 FROM 部屋名称")), QStringLiteral(" "));
    // O_建物科目A2 is filled from the O_概要３ row ('1', '10', '1'). The text is compared untrimmed, so
    // the leading space in " 1" and " 10" is part of the expected value.
    EXPECT_EQ(val(QStringLiteral("SELECT 種目ｺｰﾄﾞ FROM O_建物科目A2")), QStringLiteral(" 1"));
    EXPECT_EQ(val(QStringLiteral("SELECT 科目ｺｰﾄﾞ FROM O_建物科目A2")), QStringLiteral(" 10"));
    EXPECT_EQ(val(QStringLiteral("SELECT 集計ｺｰﾄﾞ2 FROM O_建物科目A2")), QStringLiteral("  "));
}

TEST_P(V2OutputTest, FailureDeliversNoFile)
{
    // Without its オプションＶ２ row the project cannot be written, which gives a failure without
    // touching the file system.
    db->execute(QStringLiteral("DELETE FROM オプションＶ２"));
    const QString folder = tempPath() + QStringLiteral("/stage");
    // An empty path is how the caller learns of the failure; the reason reaches the user through
    // the single box checked below.
    EXPECT_TRUE(mdlConvert::Job_V2DataOut(*db, QStringLiteral("Q80_V2"), folder).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Q80_V2.QD2")));
    // The partial name is checked as well as the final one, since a failure must not leave a
    // half-written file under either.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Q80_V2.QD2.part")));
    ASSERT_EQ(ui->calls().size(), 1u);
    EXPECT_TRUE(ui->calls()[0].text.startsWith(QStringLiteral("変換処理に失敗しました。")));
}

// The run window while a file is written: "ﾃﾞｰﾀ変換処理" / "ﾃﾞｰﾀ変換中" with no
// stop button, its bar to 100, closed before the notice or the failure's box.
TEST_P(V2OutputTest, TheRunWindowShowsTheOutputAndIsGoneBeforeItsBox)
{
    // One list shared by the window and the boxes, so that the order of events across the two can
    // be compared, above all that "close" comes before "box".
    struct Log {
        QStringList lines;
    };
    auto log = std::make_shared<Log>();
    struct Window : progress::RunWindow {
        std::shared_ptr<Log> log;
        bool shown = false;
        // The flag is appended as a number, so a window without a stop button logs "open ﾃﾞｰﾀ変換処理
        // 0".
        void open(const QString& caption, bool stoppable) override
        {
            shown = true;
            log->lines << QStringLiteral("open %1 %2").arg(caption).arg(stoppable);
        }
        void setStep(const QString& text) override { log->lines << QStringLiteral("step ") + text; }
        // Only the full bar is logged. Intermediate values may change in number without breaking
        // the test, while a failed run that reached 100 would still show up.
        void setBar1(int value, int) override
        {
            if (value == 100)
                log->lines << QStringLiteral("bar 100");
        }
        void setBar2(int, int) override {}
        void close() override
        {
            shown = false;
            log->lines << QStringLiteral("close");
        }
        bool isOpen() const override { return shown; }
    };
    // Logs the box and then passes it on to ScriptedMessages, so the recording and the answer stay
    // those of the base class. Ten characters are enough to tell the notice from the failure text.
    struct Boxes : platform::ScriptedMessages {
        std::shared_ptr<Log> log;
        int msgBox(const QString& text, int style, const QString& title) override
        {
            log->lines << QStringLiteral("box ") + text.left(10);
            return ScriptedMessages::msgBox(text, style, title);
        }
    };
    auto window = std::make_shared<Window>();
    window->log = log;
    auto boxes = std::make_shared<Boxes>();
    boxes->log = log;
    progress::installWindows({window, nullptr, nullptr});
    platform::Messages::install(boxes);
    const QString folder = tempPath() + QStringLiteral("/stage");
    EXPECT_FALSE(mdlConvert::Job_V2DataOut(*db, QStringLiteral("Q80_V2"), folder).isEmpty());
    EXPECT_EQ(log->lines, (QStringList{"open ﾃﾞｰﾀ変換処理 0", "step ﾃﾞｰﾀ変換中", "bar 100", "close",
                                       "box " + mdlConvert::V2_FormatNotice().left(10)}));
    // Cleared so that the failing run is compared on its own. The first run's file is still in the
    // folder, which is why only the return value and the log are checked from here.
    log->lines.clear();
    db->execute(QStringLiteral("DELETE FROM オプションＶ２"));
    EXPECT_TRUE(mdlConvert::Job_V2DataOut(*db, QStringLiteral("Q80_V2"), folder).isEmpty());
    EXPECT_EQ(log->lines, (QStringList{"open ﾃﾞｰﾀ変換処理 0", "step ﾃﾞｰﾀ変換中", "close", "box 変換処理に失敗しまし"}));
    // TearDown removes the message boxes but not the windows, so without this line the test's
    // window would stay installed for later tests.
    progress::installWindows({});
}

TEST_P(V2OutputTest, MastersAndFinishListFilesWrittenAndReadBack)
{
    const QString folder = tempPath() + QStringLiteral("/stage");
    // Flag 14: the name tables (here those of the project's own names).
    db->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', "
                               "'O''Brien')"));
    // The rows come from the project's connection, while the name passed in decides the file name.
    const QString names = mdlConvert::Job_V2MeishoOut(*db, QStringLiteral("Q80_名称ﾏｽﾀｰ"), folder);
    ASSERT_EQ(names, folder + QStringLiteral("/Q80_名称ﾏｽﾀｰ.QD2"));
    {
        auto v2 = mdlConvert::OpenV2File(names);
        // The apostrophe must survive being read from the project and written again; it was
        // doubled above only for the SQL literal.
        EXPECT_EQ(v2->scalar(QStringLiteral("SELECT 分類名称 FROM 部位名称")).toDisplayText(), "O'Brien");
        EXPECT_EQ(v2->scalar(QStringLiteral("SELECT 分類名称 FROM 部屋名称")).toDisplayText(), " ");
    }
    // Flags 15 and 19.
    auto units = newDatabase(QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    testsupport::createTables(*units, schema::unitMasterTables(), {u"単位ﾏｽﾀｰ"});
    units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm2', '0')"));
    // The number picks the master: 0 writes 単位ﾏｽﾀｰ, and 3 below stands for 科目設定, whose table this
    // database was not given.
    const QString unitFile = mdlConvert::Job_V2MstOut(*units, 0, folder);
    ASSERT_EQ(unitFile, folder + QStringLiteral("/Q80_単位ﾏｽﾀｰ.QD2"));
    EXPECT_EQ(mdlConvert::OpenV2File(unitFile)->scalar(QStringLiteral("SELECT 単位名称 FROM 単位ﾏｽﾀｰ")).toDisplayText(), "m2");
    // A master without its table: no file.
    EXPECT_TRUE(mdlConvert::Job_V2MstOut(*units, 3, folder).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Q80_科目設定.QD2")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Q80_科目設定.QD2.part")));
    // Flag 18.
    auto lib = newDatabase(QStringLiteral("Q80_仕上ﾘｽﾄ"));
    testsupport::createTables(*lib, schema::finishListFileTables(), {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2"});
    lib->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 仕上名称) VALUES ('B1', 1, 'line')"));
    const QString listFile = mdlConvert::Job_V2SListOut(*lib, QStringLiteral("Q80_仕上ﾘｽﾄ"), folder);
    ASSERT_EQ(listFile, folder + QStringLiteral("/Q80_仕上ﾘｽﾄ.QD2"));
    auto v2 = mdlConvert::OpenV2File(listFile);
    EXPECT_EQ(v2->scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1")).toDisplayText().trimmed(), "line");
    // This table was not among the two created in the library above, so the output has to add it
    // to the file.
    EXPECT_TRUE(v2->tableExists(QStringLiteral("仕上ｺｰﾄﾞF上位")));
    // Only the last box is looked at, because the earlier calls in this test add boxes of their
    // own.
    EXPECT_EQ(ui->calls().back().text, mdlConvert::V2_FormatNotice());
}

TEV_DB_TEST_SUITE(V2OutputTest);

} // namespace

} // namespace v2_output_test
