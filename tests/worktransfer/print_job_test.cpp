// Job 3, the work file for printing, on both backends: made from the
// template with every table of the project, written as the local work file
// and as the print copy; a table that cannot be copied leaves the files of
// an earlier job as they were and the staging folder empty.
#include "app/copy_jobs.h"
#include "app/workfile.h"
#include "jobs_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace print_job_test {

using platform::db::Connection;
using worktransfer::JobFlag;
using worktransfer::JobOutcome;

namespace {

class PrintJobTest : public testsupport::TransferJobsTest {
protected:
    PrintJobTest() : TransferJobsTest(QStringLiteral("Q80_印刷"), QStringLiteral("print-job")) {}
    static int count(const QString& file, const QString& table)
    {
        return Connection::open(app::JetSettings(file))->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    QStringList staged() const
    {
        return QDir(mdlChgSQL::ShareQzFolder(s_, QStringLiteral("TEMP"))).entryList(QDir::Files);
    }
};

TEST_P(PrintJobTest, EveryTableIntoTheLocalWorkFileAndThePrintCopy)
{
    project_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, レベル, 区分) VALUES (1, 'E', 'D9')"));
    project_->execute(QStringLiteral("INSERT INTO 名称未登録 (名称ｺｰﾄﾞ, SEQNO, 区分, ｶﾗﾑ) VALUES ('4 01 001', '12', 'D9', '5')"));
    ASSERT_EQ(job(JobFlag::PrintExport), JobOutcome::Done) << boxes().toStdString();
    const QString local = worktransfer::LocalWorkFile(projectName_);
    const QString print = worktransfer::PrintWorkFile(s_, projectName_);
    for (const QString& f : {local, print}) {
        ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();
        EXPECT_EQ(count(f, QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")), 1);
        EXPECT_EQ(count(f, QStringLiteral("名称未登録")), 1);
    }
    EXPECT_TRUE(staged().isEmpty()) << staged().join(u' ').toStdString();
    EXPECT_TRUE(ui_->calls().empty()) << boxes().toStdString();

    // A project table that cannot be read: the job fails and the earlier
    // files keep their rows.
    project_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, レベル, 区分) VALUES (2, 'E', 'D9')"));
    project_->dropTable(QStringLiteral("名称未登録"));
    ui_->clear();
    EXPECT_EQ(job(JobFlag::PrintExport), JobOutcome::Failed);
    EXPECT_FALSE(ui_->calls().empty());
    EXPECT_EQ(count(local, QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")), 1);
    EXPECT_EQ(count(print, QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")), 1);
    EXPECT_TRUE(staged().isEmpty()) << staged().join(u' ').toStdString();
}

TEV_DB_TEST_SUITE(PrintJobTest);

} // namespace

} // namespace print_job_test
