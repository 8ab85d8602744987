// A calculation killed at every commit of its work file: a child process
// runs the check-and-calculate run on a work file that holds an earlier
// run's results and SIGKILLs itself as each commit is about to be written
// (the work file keeps a rollback journal while the run writes it: with the
// commit half in the file, and with all of it in before the journal ends).
// Whatever commit it dies at, the work file passes the integrity check and
// its calculated tables are wholly the earlier run's or wholly the new
// one's, the outcome flag matching: the earlier run's flag or a stopped
// calculation over the earlier results, and the new run's only with its
// results.
#include "app/appstate.h"
#include "app/project_masters.h"
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "platform/db/attach.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "support/dbtest.h"
#include "support/failing_vfs.h"
#include "support/killed_queues.h"
#include "support/scoped_env.h"
#include "worktransfer/jobs.h"
#include "worktransfer/table_lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <atomic>

namespace calc_run_kill_test {

using platform::db::Connection;

namespace {

const QString kProject = QStringLiteral("Q80_計算K");

// (counted on the job's thread and on its print copy's)
std::atomic<int>& jobZeroReads()
{
    static std::atomic<int> n{0};
    return n;
}
QByteArray& jobZeroFile()
{
    static QByteArray f;
    return f;
}
void countJobZeroRead(const char* path, int, sqlite3_int64)
{
    if (path && jobZeroFile() == path)
        ++jobZeroReads();
}
// The writes into the project's file itself, which the copy of its log
// makes after job 0 (counted with the reads: the kills go on into it).
QByteArray& jobZeroProject()
{
    static QByteArray f;
    return f;
}
std::atomic<int>& jobZeroProjectWrites()
{
    static std::atomic<int> n{0};
    return n;
}
void countJobZeroProjectWrite(const char* path, const void*, int, sqlite3_int64)
{
    if (path && jobZeroProject() == path)
        ++jobZeroProjectWrites();
}

struct Quiet : calc::RunProgress {
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

class CalcRunKills : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
        project_ = newDatabase(kProject);
        schema::createDatabase(*project_, schema::databaseLike(schema::kProjectTemplate, kProject));
        work_ = tempPath() + QStringLiteral("/WKQ80_計算K.Q80");
        copy_ = tempPath() + QStringLiteral("/Q80_TMPTEV.Q80");
        pristine_ = tempPath() + QStringLiteral("/pristine.Q80");
        auto cs = app::JetSettings(work_);
        cs.createIfMissing = true;
        auto w = Connection::open(cs);
        schema::createDatabase(*w, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        w->execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('', '2', '')"));
        w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, 最大寸法Ｘ, "
                                  "最大寸法Ｙ, 天井, 巾木, 床面積, ＳＥＱＮＯ, 部屋名称) VALUES "
                                  "(1, 1, ' 1', ' 1', ' 2', 1, '1', '540', '320', '250', '60', 17.28, 1, '事務室')"));
        for (int i = 1; i <= 3; ++i)
            w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                      "増減式, 自動演算, キー１, キー２, キー３) VALUES (1, ?, 1, ?, '001', ?, 'A*B', '', 1, ?, 1)"),
                       {i, i, QStringLiteral("000000000%1").arg(i), i});
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        project_.reset();
        releaseKilledQueues();
        DbTest::TearDown();
    }
    // (the killed runs' files are removed: their queues' names go first)
    void releaseKilledQueues() { testsupport::releaseKilledQueues(tempPath()); }

    int run()
    {
        calc::RunSettings s;
        s.workFile = work_;
        s.copyFile = copy_;
        Quiet progress;
        return calc::CalcRun(*project_, s, {}, progress).CheckCalc_Main(calc::CalcChecks::Run);
    }
    // The calculated quantities and the outcome flag of the work file.
    struct Result {
        QString quantities;
        int flag = -1;
    };
    Result result()
    {
        auto w = Connection::open(app::JetSettings(work_));
        Result r;
        auto rs = w->query(QStringLiteral("SELECT D9seq, 数量 FROM C_仕上拾D9 ORDER BY D9seq"));
        for (; !rs->eof(); rs->moveNext())
            r.quantities += rs->value(0).toDisplayText() + QLatin1Char('=') + rs->value(1).toDisplayText() + QLatin1Char(' ');
        // The formula rows, which the calculation writes into the work file
        // itself, go with the tables moved from the copy.
        rs = w->query(QStringLiteral("SELECT D9seq, 増減式, 増減式計算 FROM 増減式 ORDER BY D9seq, SEQ"));
        for (; !rs->eof(); rs->moveNext())
            r.quantities += rs->value(0).toDisplayText() + QLatin1Char(':') + rs->value(1).toDisplayText() + QLatin1Char('=')
                            + rs->value(2).toDisplayText() + QLatin1Char(' ');
        // The formula lines per floor (the room stands on floors 1 and 2),
        // expanded as they are written into the work file.
        rs = w->query(QStringLiteral("SELECT D9seq, 階ｺｰﾄﾞ1, 行計 FROM 増減式新 ORDER BY rowid"));
        for (; !rs->eof(); rs->moveNext())
            r.quantities += rs->value(0).toDisplayText() + QLatin1Char('@') + rs->value(1).toDisplayText() + QLatin1Char('=')
                            + rs->value(2).toDisplayText() + QLatin1Char(' ');
        r.flag = app::Version_Read(*w)->outcome;
        return r;
    }
    void restoreWork()
    {
        releaseKilledQueues();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(work_ + QLatin1String(suffix));
        platform::db::copySqliteFile(pristine_, work_);
    }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> project_;
    QString work_, copy_, pristine_;
};

bool firstByteZero(const QString& file)
{
    QFile f(file);
    char c = 1;
    return f.open(QIODevice::ReadOnly) && f.getChar(&c) && c == 0;
}

TEST_P(CalcRunKills, TheWorkFileIsWhollyTheEarlierRunsOrWhollyTheNewOnes)
{
    ASSERT_EQ(run(), 0);
    // The earlier results stand under a flag of their own, and the input
    // changes, so that the new run's results and flag both differ.
    {
        auto w = Connection::open(app::JetSettings(work_));
        app::Version_WriteOutcome(*w, app::OutcomeErrors, QDateTime::currentDateTime());
        w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'A*B*2'"));
    }
    const Result earlier = result();
    ASSERT_EQ(earlier.flag, app::OutcomeErrors);
    ASSERT_FALSE(earlier.quantities.isEmpty());
    ASSERT_TRUE(earlier.quantities.contains(QStringLiteral("1:A*B="))) << earlier.quantities.toStdString();
    platform::db::releaseSqliteFile(work_);
    QFile::remove(pristine_);
    platform::db::copySqliteFile(work_, pristine_);
    ASSERT_EQ(run(), 0);
    const Result fresh = result();
    ASSERT_NE(fresh.quantities, earlier.quantities);
    ASSERT_TRUE(fresh.quantities.contains(QStringLiteral("1@ 2="))) << fresh.quantities.toStdString();

    int kills = 0, spent = 0;
    QStringList stops;
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        restoreWork();
        QProcess p;
        p.setProgram(QStringLiteral(TEV_KILL_CHILD_EXE));
        p.setArguments({backend() == platform::db::Backend::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"), tempPath(),
                        prefix(), QStringLiteral("calc"), QString::number(n), kProject, work_, copy_});
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAll());
        // The start's sweep of the folder: a journal left empty or zeroed
        // goes, a hot one stays for the next open to play back.
        const QString journal = work_ + QStringLiteral("-journal");
        const bool hot = QFileInfo(journal).size() > 0 && !firstByteZero(journal);
        spent += QFileInfo::exists(journal) && !hot ? 1 : 0;
        platform::paths::removeLeftWorkFiles(QFileInfo(work_).absolutePath(), false);
        EXPECT_EQ(QFileInfo::exists(journal), hot) << out.toStdString();
        EXPECT_EQ(platform::db::sqliteIntegrity(work_), QStringLiteral("ok")) << out.toStdString();
        const Result now = result();
        if (p.exitStatus() != QProcess::CrashExit) {
            EXPECT_TRUE(out.contains(QStringLiteral("done 0"))) << out.toStdString();
            EXPECT_EQ(now.quantities, fresh.quantities);
            EXPECT_EQ(now.flag, 1);
            break;
        }
        ++kills;
        stops << out.trimmed();
        if (now.quantities == fresh.quantities) {
            EXPECT_EQ(now.flag, 1) << out.toStdString();
        } else {
            EXPECT_EQ(now.quantities, earlier.quantities) << out.toStdString();
            EXPECT_TRUE(now.flag == earlier.flag || now.flag == app::OutcomeCalcCancelled) << now.flag;
        }
    }
    EXPECT_GT(kills, 2) << "the run was stopped at its commits";
    EXPECT_GT(spent, 0) << "no kill left a spent journal beside the work file";
    // The work file is written in place: the kills met commits half in it and wholly in it.
    const QString all = stops.join(QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("page in place")) && all.contains(QStringLiteral("journal end"))) << all.toStdString();
}

// Transfer job 0 killed at every phase: a child process moves the new
// results of the work file into a project that holds an earlier run's and
// SIGKILLs itself at a read of the work file (each table's rows inside the
// project's transaction, then the work file's own reads as it becomes the
// print copy) or, on SQLite, at a write of the copy of the project's log
// into its file after the commit. Wherever it dies, the project's
// calculated tables are wholly the earlier run's or wholly the new one's.
// (A child killed after the work file became the print copy leaves none
// for the next; it is given the same work file again, as the next run's
// own job 2 would make one.)
TEST_P(CalcRunKills, JobZeroKilledLeavesTheProjectWhollyOldOrWhollyNew)
{
    const testsupport::ScopedEnv dataRoot("TEV_DATA_ROOT", (tempPath() + QStringLiteral("/data")).toUtf8());
    const QString local = worktransfer::LocalWorkFile(kProject);
    const QString share = tempPath() + QStringLiteral("/share");
    const auto toLocal = [&] {
        platform::db::releaseSqliteFile(work_);
        platform::db::releaseSqliteFile(local);
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(local + QLatin1String(suffix));
        QDir().mkpath(QFileInfo(local).absolutePath());
        platform::db::copySqliteFile(work_, local);
    };
    app::AppState st;
    st.shareRoot = share;
    app::ProjectDatabaseNames names;
    names.database = kProject;
    // Row counts of every table the job moves, the calculated quantities and
    // the outcome flag.
    const auto state = [&] {
        QString out;
        for (const QString& t : mdlConvert::TblList_CalcResult())
            if (project_->storedTableName(t))
                out += t + QLatin1Char(':') + project_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toDisplayText() + QLatin1Char(' ');
        auto rs = project_->query(QStringLiteral("SELECT D9seq, 数量 FROM C_仕上拾D9 ORDER BY D9seq"));
        for (; !rs->eof(); rs->moveNext())
            out += rs->value(0).toDisplayText() + QLatin1Char('=') + rs->value(1).toDisplayText() + QLatin1Char(' ');
        const auto v = app::Version_Read(*project_);
        return out + QStringLiteral("flag ") + QString::number(v ? v->outcome : -1);
    };

    ASSERT_EQ(run(), 0);
    toLocal();
    {
        // The reads of a whole job, counted, so that the kills spread over it.
        testsupport::FailingVfs vfs;
        jobZeroReads() = 0;
        jobZeroFile() = QFile::encodeName(local);
        vfs.observeReads(&countJobZeroRead);
        jobZeroProjectWrites() = 0;
        if (backend() == platform::db::Backend::Sqlite) {
            jobZeroProject() = QFile::encodeName(QFileInfo(project_->settings().file).absoluteFilePath());
            vfs.observeWrites(&countJobZeroProjectWrite);
        }
        ASSERT_EQ(worktransfer::Convert_Main(st, names, {0, {}}, project_.get()), worktransfer::JobOutcome::Done)
            << ui_->calls().size();
        project_->driver().waitForLogCopy();
        vfs.observeWrites(nullptr);
    }
    const int stride = std::max(1, (jobZeroReads() + jobZeroProjectWrites()) / 48);
    const QString earlier = state();
    // The new run: another line and other formulas, so that the rows of
    // every calculated table and the quantities differ.
    {
        auto w = Connection::open(app::JetSettings(work_));
        w->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'A*B*2'"));
        w->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                  "増減式, 自動演算, キー１, キー２, キー３) VALUES (1, 4, 1, 4, '001', '0000000004', 'A+B', '', 1, 4, 1)"));
    }
    ASSERT_EQ(run(), 0);
    toLocal();

    std::vector<QString> killed;
    QStringList stops;
    bool done = false;
    for (int n = 1; n <= 100000 && !done; n += stride) {
        SCOPED_TRACE(n);
        if (!QFileInfo::exists(local))
            toLocal();
        QProcess p;
        p.setProgram(QStringLiteral(TEV_KILL_CHILD_EXE));
        p.setArguments({backend() == platform::db::Backend::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"), tempPath(),
                        prefix(), QStringLiteral("import"), QString::number(n), kProject, share});
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAll());
        if (backend() == platform::db::Backend::Sqlite) {
            EXPECT_EQ(platform::db::sqliteIntegrity(project_->settings().file), QStringLiteral("ok")) << out.toStdString();
        }
        if (p.exitStatus() != QProcess::CrashExit) {
            EXPECT_TRUE(out.contains(QStringLiteral("done 0"))) << out.toStdString();
            done = true;
            break;
        }
        killed.push_back(state());
        stops << out.trimmed();
    }
    ASSERT_TRUE(done);
    const QString fresh = state();
    EXPECT_NE(fresh, earlier);
    EXPECT_GT(killed.size(), 24u) << "the job was stopped on its way";
    for (const QString& k : killed)
        EXPECT_TRUE(k == earlier || k == fresh) << k.toStdString();
    // On SQLite the kills met the copy of the project's log too, which the
    // job leaves to run after it.
    if (backend() == platform::db::Backend::Sqlite) {
        EXPECT_TRUE(stops.join(QLatin1Char(' ')).contains(QStringLiteral("log copy"))) << stops.join(QLatin1Char(' ')).toStdString();
    }
}

TEV_DB_TEST_SUITE(CalcRunKills);

} // namespace

} // namespace calc_run_kill_test
