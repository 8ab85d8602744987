// The direct work-file copy jobs: the print work file built from the
// templates on the share and the project, moved to this machine and kept in
// PRINT; results written back into the project; a stop from the run window
// and a missing template end the job with the window closed.
#include "app/project_masters.h"
#include "app/copy_jobs.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "common/progress.h"
#include "platform/messages.h"
#include "platform/test_data_root.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFileInfo>

namespace copy_jobs_test {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

// The work file name is derived from this one: WK in front and .Q80 behind give WKQ80_物件.Q80.
const QString kProject = QStringLiteral("Q80_物件");
const QString kUnit = QStringLiteral("Q80_単位ﾏｽﾀｰ");

// The run window as the jobs drive it; the user stops the job when the bar
// reaches `stopAt`.
struct RecordedRunWindow : progress::RunWindow {
    // Captions, step texts and the close in the order they arrive. Bar movements are left out, so
    // the tests can compare the list exactly however often a job moves the bar.
    QStringList events;
    int bar = 0;
    // A negative value means the user never stops the job. With 0 the first bar update already
    // triggers the stop, as any value from 0 up reaches it.
    int stopAt = -1;
    bool isOpen = false;
    void open(const QString& caption, bool stoppable) override
    {
        // The caption gets a suffix when the window offers a stop, which lets a test tell
        // stoppable from unstoppable jobs by the event text alone.
        isOpen = true;
        events << caption + (stoppable ? QStringLiteral(" 中止可") : QString());
    }
    void setStep(const QString& text) override { events << text; }
    void setBar1(int value, int) override
    {
        bar = value;
        // The stop is set through progress::runWindow(), the installed window the test later reads
        // the flag from. It happens inside the bar update, so it falls in the middle of a running
        // job.
        if (stopAt >= 0 && value >= stopAt)
            progress::runWindow().setCancelFlg(1);
    }
    void setBar2(int, int) override {}
    void close() override
    {
        isOpen = false;
        events << QStringLiteral("close");
    }
};

// Each test gets a project database, a unit master and a share folder under the temporary path
// whose CALC folder holds the template files. Messages and the run window are replaced by
// recording ones, so no test waits for a user.
class CopyJobsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the setup would go on and create databases after the base had given up.
        if (IsSkipped() || HasFatalFailure())
            return;
        root_ = std::make_unique<TestDataRoot>();
        platform::Messages::install(ui_);
        progress::installWindows({run_, nullptr, nullptr});
        project_ = newDatabase(kProject);
        schema::createDatabase(*project_, schema::databaseLike(schema::kProjectTemplate, kProject));
        // Work tables the lists name that a project gets only later.
        const auto& work = schema::systemDatabase(schema::kWorkFileTemplate)->def;
        // Goes through the print, result and calculation lists together. A table is created only
        // if the project lacks it and the work file template defines it, so a name on two lists is
        // not created twice.
        for (const QString& t : mdlChgSQL::SetPrintTblNames() + mdlChgSQL::SetResultTblNames() + mdlChgSQL::SetCalcTblNames())
            if (!project_->tableExists(t))
                if (const auto* def = work.table(t))
                    project_->createTable(*def);
        auto unit = newDatabase(kUnit);
        schema::createDatabase(*unit, schema::systemDatabase(schema::kUnitMaster)->def);
        // This row exists only in the server database. Finding it later in the local unit file
        // shows that the job carried the server's rows over.
        unit->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm2')"));

        s_.shareRoot = tempPath() + QStringLiteral("/share");
        names_.database = kProject;
        names_.masters.taniMst = kUnit;
        // Routes the jobs' opening of a database by name to the test's own connections. The lambda
        // keeps this, so s_ must not be used beyond the fixture.
        s_.openDatabase = [this](const QString& name) { return connect(name); };
        const QString calc = mdlChgSQL::ShareQzFolder(s_, QStringLiteral("CALC"));
        QDir().mkpath(calc);
        makeFile(calc + QString::fromUtf16(schema::kWorkFileTemplate), schema::systemDatabase(schema::kWorkFileTemplate)->def);
        makeFile(calc + QStringLiteral("Q80_単位ﾏｽﾀｰ.Q80"), schema::systemDatabase(schema::kUnitMaster)->def);
    }
    void TearDown() override
    {
        // The message and window installs are global, so they are undone before the next test. The
        // project connection is closed before the base class cleans up.
        platform::Messages::install(nullptr);
        progress::installWindows({});
        project_.reset();
        root_.reset();
        DbTest::TearDown();
    }
    // Creates a database file with the tables of a definition. The folder must exist already, and
    // the connection is closed at once so that the file is free for the jobs to copy.
    static void makeFile(const QString& path, const platform::db::DatabaseDef& def)
    {
        auto cs = app::JetSettings(path);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        schema::createDatabase(*c, def);
        c->close();
    }
    // Opens its own connection for each call and lets it go on return, so the count reflects what
    // is stored in the file and the file is not held open between checks.
    static int count(const QString& file, const QString& table)
    {
        auto c = Connection::open(app::JetSettings(file));
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    QString share(const QString& folder) { return mdlChgSQL::ShareQzFolder(s_, folder); }

    std::unique_ptr<TestDataRoot> root_;
    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::shared_ptr<RecordedRunWindow> run_ = std::make_shared<RecordedRunWindow>();
    std::unique_ptr<Connection> project_;
    app::AppState s_;
    app::ProjectDatabaseNames names_; // the project the jobs work on
};

TEST_P(CopyJobsTest, PrintWorkFileIsBuiltAndResultsGoBack)
{
    // Two rows go out to the work file. One is deleted there later, which makes the way back
    // visible in the count.
    project_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上表仕上ｺｰﾄﾞ) VALUES (1, '0000000001'), (2, '0000000002')"));
    project_->execute(QStringLiteral("INSERT INTO 名称ﾘｽﾄ (名称ｺｰﾄﾞ, 名称) VALUES ('1   1   2', 'ビニル床タイル')"));
    {
        // A template left by an older installation: the copy is brought up to date.
        auto t = Connection::open(app::JetSettings(share(QStringLiteral("CALC")) + QString::fromUtf16(schema::kWorkFileTemplate)));
        t->dropIndex(QStringLiteral("科目別集計ワーク"), QStringLiteral("KamokuWorkIndex"));
        ASSERT_FALSE(t->objectExists(QStringLiteral("KamokuWorkIndex")));
    }
    ASSERT_TRUE(mdlChgSQL::PrintWorkBuild(s_, names_)) << (ui_->calls().empty() ? "" : ui_->calls()[0].text.toStdString());
    EXPECT_TRUE(Connection::open(app::JetSettings(mdlChgSQL::LocalTempFolder() + mdlChgSQL::WorkFileName(kProject)))
                    ->objectExists(QStringLiteral("KamokuWorkIndex")));
    EXPECT_TRUE(ui_->calls().empty());
    // An exact comparison: the job opens the window once with a stop button, shows one step and
    // closes it, with nothing recorded in between.
    EXPECT_EQ(run_->events, QStringList({"印刷処理 中止可", "データ変換中", "close"}));
    EXPECT_EQ(run_->bar, 100);
    const QString work = mdlChgSQL::WorkFileName(kProject);
    EXPECT_EQ(work, QStringLiteral("WKQ80_物件.Q80"));
    const QString local = mdlChgSQL::LocalTempFolder() + work;
    EXPECT_EQ(count(local, QStringLiteral("O_仕上ﾘｽﾄB1")), 2);
    // The project's name list, which the registered-names list prints.
    EXPECT_EQ(count(local, QStringLiteral("名称ﾘｽﾄ")), 1);
    EXPECT_EQ(count(mdlChgSQL::LocalTempFolder() + QStringLiteral("Q80_単位ﾏｽﾀｰ.Q80"), QStringLiteral("単位ﾏｽﾀｰ")), 1);
    EXPECT_EQ(count(share(QStringLiteral("PRINT")) + work, QStringLiteral("O_仕上ﾘｽﾄB1")), 2);
    // The copy in TEMP is only a stage on the way. After the build the file is found in the local
    // folder and in PRINT.
    EXPECT_FALSE(QFileInfo::exists(share(QStringLiteral("TEMP")) + work));

    // Results of a run come back into the project; the share's TEMP copy goes.
    {
        // The inner scope closes this connection before the write-back has to read the same file.
        auto c = Connection::open(app::JetSettings(local));
        c->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 2"));
        c->execute(QStringLiteral("INSERT INTO 仕上リスト連番 (連番) VALUES (7)"));
    }
    ASSERT_TRUE(mdlChgSQL::CalcWorkWriteBack(s_, kProject, false));
    EXPECT_TRUE(ui_->calls().empty());
    // The project held two rows and the work file one. A count of 1 shows that the write-back
    // replaces the rows instead of adding to them.
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(), 1);
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM 仕上リスト連番")).toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(share(QStringLiteral("TEMP")) + work));
    // Skips the three events the build left behind, as the same window object records both jobs.
    EXPECT_EQ(run_->events.mid(3), QStringList({"計算処理", "データ変換中", "close"})); // no stop button
}

TEST_P(CopyJobsTest, CalculationWorkFilesCarryTheMastersAndTheOptionValues)
{
    // Each master needs two things: a database on the server and a file in CALC. The loop makes
    // both from the same definition, while the unit master has them from SetUp.
    const struct { const char16_t* server; const char* file; } masters[] = {
        {schema::kCostItemSettings, "Q80_科目設定.Q80"}, {schema::kNameMasterTemplate, "Q80_名称ﾏｽﾀｰ.Q80"},
        {schema::kUseMaster, "Q80_用途ﾏｽﾀｰ.Q80"}, {schema::kStructureMaster, "Q80_構造ﾏｽﾀｰ.Q80"}};
    for (const auto& m : masters) {
        const QString name = QString::fromUtf16(m.server);
        auto c = newDatabase(name);
        schema::createDatabase(*c, schema::systemDatabase(m.server)->def);
        makeFile(share(QStringLiteral("CALC")) + QString::fromUtf8(m.file), schema::systemDatabase(m.server)->def);
    }
    names_.masters.meishoMst = QString::fromUtf16(schema::kNameMasterTemplate);
    connect(names_.masters.meishoMst)->execute(QStringLiteral("INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('9', '00', '000', '001', '事務室')"));
    // The UPDATE that follows changes only rows that exist, so a first options row is put in when
    // the template supplies none.
    if (project_->scalar(QStringLiteral("SELECT COUNT(*) FROM オプション")).toInt() == 0)
        project_->execute(QStringLiteral("INSERT INTO オプション (内部建具) VALUES ('')"));
    project_->execute(QStringLiteral("UPDATE オプション SET 内部建具 = 'AB', 細目設定 = 2, 仕上ｺｰﾄﾞ初期値 = '0000000009'"));

    ASSERT_TRUE(mdlChgSQL::CalcWorkBuild(s_, names_)) << (ui_->calls().empty() ? "" : ui_->calls()[0].text.toStdString());
    const QString local = mdlChgSQL::LocalTempFolder();
    auto work = Connection::open(app::JetSettings(local + mdlChgSQL::WorkFileName(kProject)));
    auto rs = work->query(QStringLiteral("SELECT 内部建具, 細目設定, 仕上ｺｰﾄﾞ初期値 FROM オプション"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toDisplayText(), QStringLiteral("AB"));
    EXPECT_EQ(rs->value(1).toInt(), 2);
    // The code is compared as text, so the leading zeros must survive the copy.
    EXPECT_EQ(rs->value(2).toDisplayText(), QStringLiteral("0000000009"));
    rs->close();
    EXPECT_EQ(count(local + QStringLiteral("Q80_名称ﾏｽﾀｰ.Q80"), QStringLiteral("部屋名称")), 1);
    EXPECT_FALSE(QFileInfo::exists(share(QStringLiteral("TEMP")) + QStringLiteral("Q80_名称ﾏｽﾀｰ.Q80")));
    // Unlike the print build, the calculation build keeps no copy in PRINT.
    EXPECT_FALSE(QFileInfo::exists(share(QStringLiteral("PRINT")) + mdlChgSQL::WorkFileName(kProject)));
}

TEST_P(CopyJobsTest, StopAndMissingFilesEndTheJob)
{
    // Stopped at the first step.
    run_->stopAt = 0;
    EXPECT_FALSE(mdlChgSQL::PrintWorkBuild(s_, names_));
    EXPECT_EQ(progress::runWindow().cancelFlg(), 1);
    EXPECT_FALSE(run_->isOpen);
    EXPECT_LT(run_->bar, 100);
    run_->stopAt = -1;
    // A stopped job leaves no half-built work file, neither in the local folder nor in TEMP.
    EXPECT_FALSE(QFileInfo::exists(mdlChgSQL::LocalTempFolder() + mdlChgSQL::WorkFileName(kProject)));
    EXPECT_FALSE(QFileInfo::exists(share(QStringLiteral("TEMP")) + mdlChgSQL::WorkFileName(kProject)));
    ui_->clear();

    // No template on the share: the job's failure box.
    QFile::remove(share(QStringLiteral("CALC")) + QString::fromUtf16(schema::kWorkFileTemplate));
    // The answer has to be queued before the call, because the box is raised and answered while
    // the job runs.
    ui_->answer(mb::OK);
    EXPECT_FALSE(mdlChgSQL::PrintWorkBuild(s_, names_));
    ASSERT_EQ(ui_->calls().size(), 1u);
    EXPECT_EQ(ui_->calls()[0].title, QStringLiteral("エクスポート"));
    EXPECT_TRUE(ui_->calls()[0].text.contains(QStringLiteral("Q80_ＱＺ空ＤＢ.Q80")));
    EXPECT_FALSE(run_->isOpen);
    ui_->clear();

    // A master copy into a file that is not there: -1 with number and text.
    ui_->answer(mb::OK);
    EXPECT_EQ(mdlChgSQL::MasterToWork(s_, kUnit, 4), -1);
    ASSERT_EQ(ui_->calls().size(), 1u);
    // Matches only the text from the colon on, so the test does not depend on the error number in
    // front of it.
    EXPECT_TRUE(ui_->calls()[0].text.contains(QStringLiteral(": ファイルが見つかりません: ")));
}

TEV_DB_TEST_SUITE(CopyJobsTest);

} // namespace

} // namespace copy_jobs_test
