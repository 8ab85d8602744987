// The transfer jobs of the summary runs on a small project, on both
// backends: the print copy made from the template or refreshed from the
// project with only the tables a summary run reads, and the results brought
// back from it.
#include "app/schema/summary_tables.h"
#include "app/workfile.h"
#include "jobs_fixture.h"
#include "worktransfer/table_lists.h"

#include "common/progress.h"

#include <QFileInfo>
#include <algorithm>

namespace summary_jobs_test {

using platform::db::Connection;
using worktransfer::JobOutcome;

namespace {

class SummaryJobsTest : public testsupport::TransferJobsTest {
protected:
    SummaryJobsTest() : TransferJobsTest(QStringLiteral("Q80_集計"), QStringLiteral("summary-jobs")) {}
    std::unique_ptr<Connection> print() { return Connection::open(app::JetSettings(worktransfer::PrintWorkFile(s_, projectName_))); }
    static int count(Connection& c, const QString& table)
    {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
};

TEST_P(SummaryJobsTest, PrintCopyMadeRefreshedAndReadBack)
{
    using worktransfer::JobFlag;
    // Job 7 without a print copy makes one from the template with every table.
    project_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, レベル, 区分) VALUES (1, 'E', 'D9')"));
    ASSERT_EQ(job(JobFlag::ProofErrExport), JobOutcome::Done) << boxes().toStdString();
    ASSERT_TRUE(QFileInfo::exists(worktransfer::PrintWorkFile(s_, projectName_)));
    EXPECT_EQ(count(*print(), QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")), 1);

    // Job 4 refreshes the tables of the summary run and keeps the others.
    print()->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (1, ' 1', 1)"));
    project_->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                     "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) "
                                     "VALUES (0, 1, 11, ' 1', '  ', ' 1', '001', '0000000001', 2.5)"));
    ASSERT_EQ(job(JobFlag::SumExport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_TRUE(QFileInfo::exists(worktransfer::LocalWorkFile(projectName_)));
    EXPECT_EQ(count(*print(), QStringLiteral("C_仕上拾D9")), 1);
    EXPECT_EQ(count(*print(), QStringLiteral("階構成")), 1);
    EXPECT_EQ(count(*Connection::open(app::JetSettings(worktransfer::LocalWorkFile(projectName_))), QStringLiteral("C_仕上拾D9")), 1);

    // Job 20 brings back the per-floor summary only, job 6 the summaries.
    print()->execute(QStringLiteral("INSERT INTO 科目別集計 (出力順, SEQ, 数量) VALUES (1, 1, 3.25)"));
    print()->execute(QStringLiteral("INSERT INTO 科目別階別集計 (出力順, SEQ, 数量) VALUES (1, 2, 4)"));
    ASSERT_EQ(job(JobFlag::KamSumImport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_EQ(count(*project_, QStringLiteral("科目別階別集計")), 1);
    EXPECT_EQ(count(*project_, QStringLiteral("科目別集計")), 0);
    ASSERT_EQ(job(JobFlag::SumImport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT 数量 FROM 科目別集計")).toDouble(), 3.25);

    // Job 5 with the print copy; nothing was shown.
    ASSERT_EQ(job(JobFlag::KamSumExport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_TRUE(ui_->calls().empty()) << boxes().toStdString();
}

TEST_P(SummaryJobsTest, AFailedImportLeavesTheProjectAsItWas)
{
    using worktransfer::JobFlag;
    ASSERT_EQ(job(JobFlag::ProofErrExport), JobOutcome::Done) << boxes().toStdString();
    project_->execute(QStringLiteral("INSERT INTO 科目別集計 (出力順, SEQ, 数量) VALUES (1, 1, 9)"));
    print()->execute(QStringLiteral("INSERT INTO 科目別集計 (出力順, SEQ, 数量) VALUES (1, 1, 3.25)"));
    // A table of the list the print copy lacks fails the job after 科目別集計 was moved.
    print()->dropTable(QStringLiteral("科目階鑑"));
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(job(JobFlag::SumImport), JobOutcome::Failed);
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT 数量 FROM 科目別集計")).toDouble(), 9);
    EXPECT_FALSE(ui_->calls().empty());
}

// The run window of the jobs: stops when the bar passes `stopAt`; keeps
// the bar values it was given.
struct OtherOutRunWindow : progress::RunWindow {
    int stopAt = 1000;
    bool shown = false;
    QStringList log;
    QList<int> bars;
    void open(const QString& caption, bool stoppable) override
    {
        shown = true;
        log << QStringLiteral("open %1 %2").arg(caption).arg(stoppable);
    }
    void setStep(const QString& text) override { log << QStringLiteral("step ") + text; }
    void setBar1(int value, int) override
    {
        bars << value;
        if (value >= stopAt)
            setCancelFlg(1);
    }
    void setBar2(int, int) override {}
    void close() override
    {
        shown = false;
        log << QStringLiteral("close");
    }
    bool isOpen() const override { return shown; }
};

TEST_P(SummaryJobsTest, TheByRoomJobBringsTheFittingsAndTimberAndItsStopWritesNoWorkFile)
{
    using worktransfer::JobFlag;
    auto window = std::make_shared<OtherOutRunWindow>();
    progress::installWindows({window, nullptr, nullptr});
    ASSERT_EQ(job(JobFlag::ProofErrExport), JobOutcome::Done) << boxes().toStdString();
    project_->execute(QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 建具記号, 階ｺｰﾄﾞ1, 内外指示, SEQNO) "
                                     "VALUES (0, 1, 'AW1', ' 1', '0', 1)"));
    project_->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (1, ' 1', 1)"));
    window->log.clear();

    // A stop during the tables: no local work file, the window never shown
    // and unloaded at the end.
    window->stopAt = 30;
    EXPECT_EQ(job(JobFlag::OtherOutExport), JobOutcome::Stopped);
    EXPECT_FALSE(QFileInfo::exists(worktransfer::LocalWorkFile(projectName_)));
    EXPECT_FALSE(window->shown);
    EXPECT_EQ(window->log, QStringList({QStringLiteral("step 計算データ変換中"), QStringLiteral("close")}));

    // Run through: the print copy and the local work file carry the
    // fittings and the outline; the window is still not shown, and is
    // unloaded at the end.
    window->setCancelFlg(0);
    window->stopAt = 1000;
    window->log.clear();
    window->bars.clear();
    ASSERT_EQ(job(JobFlag::OtherOutExport), JobOutcome::Done) << boxes().toStdString();
    auto local = Connection::open(app::JetSettings(worktransfer::LocalWorkFile(projectName_)));
    EXPECT_EQ(count(*local, QStringLiteral("C_建具拾")), 1);
    EXPECT_EQ(count(*print(), QStringLiteral("C_建具拾")), 1);
    EXPECT_EQ(window->log, QStringList({QStringLiteral("step 計算データ変換中"), QStringLiteral("close")}));
    // The masters: 5, 10 after the unit master, 15 after the structure
    // master, never lower while the name master is copied, 25 after it;
    // then 90 exactly after the last table and 100.
    const QList<int> head = window->bars.mid(0, window->bars.indexOf(25) + 1);
    EXPECT_TRUE(std::is_sorted(head.begin(), head.end()));
    EXPECT_TRUE(head.contains(10) && head.contains(15));
    EXPECT_EQ(window->bars.mid(window->bars.size() - 3), QList<int>({90, 90, 100}));
    EXPECT_EQ(mdlConvert::TblList_OtherOut().size(), 63);
    EXPECT_EQ(mdlConvert::TblList_OtherOut().indexOf(QStringLiteral("C_建具廻")),
              mdlConvert::TblList_OtherOut().indexOf(QStringLiteral("O_部屋形状TYPE")) + 1);
    progress::installWindows({});
}

TEST_P(SummaryJobsTest, TheByPartTheMastersOnlyAndTheOtherSummaryJobs)
{
    using worktransfer::JobFlag;
    auto window = std::make_shared<OtherOutRunWindow>();
    progress::installWindows({window, nullptr, nullptr});
    project_->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (1, ' 1', 1)"));
    project_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, レベル, 区分) VALUES (1, 'E', 'D9')"));

    // Job 10 without a print copy: a new one with every table, its own
    // window and label, the bar from 0 (no 5) to 90 and 100.
    ASSERT_EQ(job(JobFlag::BuiSumExport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_EQ(count(*print(), QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")), 1);
    EXPECT_EQ(window->log, QStringList({QStringLiteral("open 計算処理 1"), QStringLiteral("step 部位別集計データ変換中"),
                                        QStringLiteral("close")}));
    EXPECT_EQ(window->bars.value(1), 0);
    EXPECT_EQ(window->bars.mid(window->bars.size() - 3), QList<int>({100, 90, 100}));
    EXPECT_FALSE(QFileInfo::exists(worktransfer::LocalWorkFile(projectName_)));

    // With the print copy it refreshes the by-part tables and keeps the rest.
    project_->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (2, ' 2', 1)"));
    project_->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                     "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量) "
                                     "VALUES (0, 1, 11, ' 1', '  ', ' 1', '001', '0000000001', 2.5)"));
    ASSERT_EQ(job(JobFlag::BuiSumExport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_EQ(count(*print(), QStringLiteral("階構成")), 1);
    EXPECT_EQ(count(*print(), QStringLiteral("C_仕上拾D9")), 1);

    // Job 11: the masters alone; the work file is the print copy as it was
    // (no project table), with the masters beside it; the window unloaded.
    window->log.clear();
    window->bars.clear();
    project_->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (3, ' 3', 1)"));
    ASSERT_EQ(job(JobFlag::MastersExport), JobOutcome::Done) << boxes().toStdString();
    auto local = Connection::open(app::JetSettings(worktransfer::LocalWorkFile(projectName_)));
    EXPECT_EQ(count(*local, QStringLiteral("階構成")), 1);
    EXPECT_EQ(count(*local, QStringLiteral("C_仕上拾D9")), 1);
    for (const char* m : {"科目設定", "単位ﾏｽﾀｰ", "用途ﾏｽﾀｰ", "構造ﾏｽﾀｰ", "名称ﾏｽﾀｰ"})
        EXPECT_TRUE(QFileInfo::exists(worktransfer::LocalMasterFolder() + QStringLiteral("Q80_%1.Q80").arg(QString::fromUtf8(m))))
            << m;
    EXPECT_EQ(window->log, QStringList({QStringLiteral("open 計算処理 1"), QStringLiteral("step 計算データ変換中"),
                                        QStringLiteral("close")}));
    EXPECT_TRUE(std::is_sorted(window->bars.begin(), window->bars.end()));
    EXPECT_TRUE(window->bars.contains(85));
    EXPECT_EQ(window->bars.mid(window->bars.size() - 3), QList<int>({85, 90, 100}));

    EXPECT_TRUE(ui_->calls().empty()) << boxes().toStdString();

    // Job 52 brings back the other summary without showing the window. The
    // project template holds no その他鑑: the job stops at it with the table
    // copy's message and imports nothing.
    ui_->answer(platform::mb::OK);
    EXPECT_EQ(job(JobFlag::OtherImport), JobOutcome::Failed);
    EXPECT_FALSE(ui_->calls().empty());
    const QString node = QStringLiteral("INSERT INTO その他鑑 (階層ｺｰﾄﾞ, 階層ﾀｲﾌﾟ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, "
                                        "集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 集計ｺｰﾄﾞ7, 集計ｺｰﾄﾞ8, 集計名称) "
                                        "VALUES (1, 1, '1', '', '', '', '', '', '', '', '%1')");
    for (const platform::db::TableDef& t : schema::summaryWorkTables())
        if (t.name == QStringLiteral("その他鑑"))
            project_->createTable(t);
    project_->execute(node.arg(QStringLiteral("旧")));
    print()->execute(node.arg(QStringLiteral("新")));
    window->log.clear();
    ASSERT_EQ(job(JobFlag::OtherImport), JobOutcome::Done) << boxes().toStdString();
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT 集計名称 FROM その他鑑")).toText(), QStringLiteral("新"));
    EXPECT_EQ(window->log, QStringList({QStringLiteral("step 計算データ変換中"), QStringLiteral("close")}));
    progress::installWindows({});
}

} // namespace

TEV_DB_TEST_SUITE(SummaryJobsTest);

} // namespace summary_jobs_test
