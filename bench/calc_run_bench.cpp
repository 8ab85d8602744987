#include "app/project_masters.h"
#include "bench_pg.h"
#include "bench_rounds.h"
#include "calc_bench_project.h"
// The calculation run from the first job to the import, on a project of
// 2,000 rooms x 60 lines (outline floors, finish lines with codes, automatic
// formulas, memory symbols, registers, floor ranges), headless: transfer job
// 2 (project -> work file), the run (calculation copy, batch finish
// calculation, floor multiplication, write-back), transfer job 0 (work file
// -> project). Beside it, in the same run, the bare operation: the result
// rows the run leaves in the project (C_仕上拾D1, C_仕上拾D9, 増減式,
// 増減式新, 階構成) inserted by raw sqlite3 calls in one transaction; and each
// table move of the import against a raw insert of its rows. Job 0 on SQLite
// is set beside its bare copy committed as the job commits (the project's
// log emptied, untimed, before either; the bare copies the log into the
// file before its commit returns, job 0 on a thread beside what follows,
// which each round waits for untimed).
//
// SQLite always; PostgreSQL as well when TEV_TEST_PG names a server
// (scripts/pg-test-server.sh). Prints the phases, the totals and the ratios.
// `--rooms=N` calculates a project of N rooms of the same lines instead
// (the fixed part of a run shows at 500, its growth at 8,000);
// `--backend=sqlite` or `--backend=postgres` runs that one alone.
//
// After the single run, the whole calculation is measured again in rounds
// (bench_rounds.h): each round one whole run (job 2, the run, job 0) and
// right before or after it (alternating) the raw limit's parts (on
// PostgreSQL also the limit with the write by COPY) and the bare bulk copies
// of jobs 0 and 2; printed as medians, the ratio of the medians and the
// rounds' ratio range. `--rounds=N` sets their number (default 3 up to
// 2,000 rooms, 1 above, so that the 8,000-room run stays affordable).
#include "app/appstate.h"
#include "app/copy_jobs.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "worktransfer/jobs.h"
#include "worktransfer/table_lists.h"
#include "worktransfer/table_move.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;
using bench::calcproject::fillProject;
using bench::calcproject::bareJob0;
using bench::calcproject::job0Tables;
using bench::calcproject::rawInsert;

namespace {

double now(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }
// Job 0 and its committed bare copy run again this many times, alternated.
constexpr int kJob0Rounds = 3;
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The phases of the run as the step texts mark them.
struct TimedProgress : calc::RunProgress {
    QElapsedTimer t;
    std::vector<std::pair<QString, double>> marks;
    std::vector<double> cpu; // this process's CPU seconds at each mark
    TimedProgress() { t.start(); }
    void caption(const QString&) override {}
    void step(const QString& text) override
    {
        marks.emplace_back(text, now(t));
        cpu.push_back(cpuSeconds());
    }
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

const QStringList& limitInputs()
{
    static const QStringList t = {QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上ﾘｽﾄB1"),
                                  QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("自動演算式")};
    return t;
}
// The result rows the run leaves in the project.
const QStringList& resultRows()
{
    static const QStringList t = {QStringLiteral("C_仕上拾D1"), QStringLiteral("C_仕上拾D9"), QStringLiteral("増減式"),
                                  QStringLiteral("増減式新"), QStringLiteral("階構成")};
    return t;
}

// The raw limit's write on the server: one COPY a table of the same result
// rows (read from the work file beforehand). Seconds.
double limitCopyWrite(const QString& workFile, Connection& p)
{
    auto w = Connection::open(app::JetSettings(workFile));
    double copy = 0;
    for (const QString& table : resultRows())
        copy += bench::calcproject::rawCopyIn(workFile, *w, p, p.settings().database, table);
    return copy;
}

// Job 2's bare bulk copy, project -> work file (SQLite: ATTACH and INSERT
// ... SELECT; PostgreSQL: COPY out into the fresh file `fresh`). Seconds.
double bareJob2(Backend backend, Connection& work, Connection& p, const QString& fresh)
{
    double bare = 0;
    for (const QString& table : mdlConvert::TblList_Calc()) {
        // Job 2 leaves the calculated formula rows in the project.
        if (table == QStringLiteral("増減式") || !work.storedTableName(table) || !p.storedTableName(table))
            continue;
        if (backend == Backend::Sqlite) {
            bare += bench::calcproject::bareAttachCopy(p, work, table);
            continue;
        }
        QFile::remove(fresh);
        bare += bench::calcproject::bareCopyOut(p, p.settings().database, table, fresh);
    }
    return bare;
}

// One whole calculation again as the single run times it: job 2, the run,
// job 0 under one handle reuse scope (the project's log emptied untimed
// before job 0 on SQLite, its copy waited for untimed after). Seconds of
// each job and of the whole; `ok` false when a step failed.
struct WholeRun {
    double job2 = 0, job0 = 0, whole = 0;
    bool ok = false;
};
WholeRun wholeAgain(bench::calcproject::Databases& dbs, Connection& p, Backend backend)
{
    struct Quiet : calc::RunProgress {
        void caption(const QString&) override {}
        void step(const QString&) override {}
        void bar(int, int) override {}
        bool stopRequested() override { return false; }
    } progress;
    WholeRun w;
    QElapsedTimer t;
    t.start();
    std::optional<platform::db::HandleReuseScope> reuse(std::in_place);
    const bool job2 = worktransfer::Convert_Main(dbs.state, dbs.names, {2, {}}, &p) == worktransfer::JobOutcome::Done;
    w.job2 = now(t);
    calc::RunSettings rs;
    rs.workFile = worktransfer::LocalWorkFile(dbs.project);
    rs.copyFile = worktransfer::CalcCopyFile();
    calc::CalcRun run(p, rs, {}, progress);
    const bool ran = job2 && run.Calc_Main() == 0;
    const double beforeJob0 = now(t);
    if (backend == Backend::Sqlite)
        bench::calcproject::emptyLog(p.settings().file);
    t.restart();
    const bool job0 = ran && worktransfer::Convert_Main(dbs.state, dbs.names, {0, {}}, &p) == worktransfer::JobOutcome::Done;
    reuse.reset();
    w.job0 = now(t);
    w.whole = beforeJob0 + w.job0;
    w.ok = job0;
    p.driver().waitForLogCopy();
    return w;
}

// The whole calculation and its raw limit (and the jobs against their bare
// copies) in `rounds` alternated rounds, printed as medians.
void measureRounds(Backend backend, bench::calcproject::Databases& dbs, Connection& p, const QString& root, int rounds)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    const QString workFile = worktransfer::LocalWorkFile(dbs.project);
    bench::Rounds whole, wholeCopy, job0, job2;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        WholeRun w;
        double limit = 0, limitByCopy = 0, bare0 = 0, bare2 = 0;
        auto program = [&] {
            w = wholeAgain(dbs, p, backend);
            failed += w.ok ? 0 : 1;
            return w.whole;
        };
        auto bare = [&] {
            // A scratch folder of the round's own: the raw writes go into fresh files.
            const QString scratch = root + QStringLiteral("/raw/round%1").arg(round);
            QDir().mkpath(scratch);
            const auto l = bench::calcproject::rawLimit(workFile, limitInputs(), p, resultRows(), scratch);
            limit = l.total();
            if (backend == Backend::Postgres)
                limitByCopy = l.read + l.engine + limitCopyWrite(workFile, p);
            auto work = Connection::open(app::JetSettings(workFile));
            bare0 = bench::calcproject::bareJob0Committed(backend, *work, p);
            bare2 = bareJob2(backend, *work, p, scratch + QStringLiteral("/job2.db"));
            return limit;
        };
        whole.measure(round, program, bare);
        if (backend == Backend::Postgres)
            wholeCopy.add(w.whole, limitByCopy);
        job0.add(w.job0, bare0);
        job2.add(w.job2, bare2);
    }
    const QByteArray tag = QByteArrayLiteral("[") + name + "] rounds:";
    whole.print(tag.constData(), backend == Backend::Sqlite ? "whole/limit (bar 2)" : "whole/limit, write by raw sqlite3", 1000,
                "whole");
    if (backend == Backend::Postgres)
        wholeCopy.print(tag.constData(), "whole/limit, write by COPY (bar 3)", 1000, "whole");
    job0.print(tag.constData(), backend == Backend::Sqlite ? "job 0/committed bare copy (bar 1.5)" : "job 0/bare copy (bar 1.5)",
               1000, "job 0");
    job2.print(tag.constData(), "job 2/bare copy (bar 1.5)", 1000, "job 2");
    std::printf("[%s] rounds: ratio of the medians whole/limit %.2f%s, job 0 %.2f, job 2 %.2f%s\n", name,
                bench::median(whole.program) / bench::median(whole.bare),
                backend == Backend::Postgres
                    ? qPrintable(QStringLiteral(" (by COPY %1)")
                                     .arg(bench::median(wholeCopy.program) / bench::median(wholeCopy.bare), 0, 'f', 2))
                    : "",
                bench::median(job0.program) / bench::median(job0.bare), bench::median(job2.program) / bench::median(job2.bare),
                failed ? " (a run FAILED)" : "");
}

void runOne(Backend backend, const QString& root, int rooms, int rounds)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    bench::calcproject::Databases dbs(backend, root, QStringLiteral("_b"));
    app::AppState& s = dbs.state;
    const app::ProjectDatabaseNames& names = dbs.names;
    const QString project = dbs.project;
    auto p = dbs.makeProject();
    fillProject(*p, rooms);
    // An installation keeps its calculation templates from its first run
    // on; they are made here, not inside the first timed job 2.
    worktransfer::WriteCalcTemplates(mdlChgSQL::ShareQzFolder(s, QStringLiteral("CALC")));

    QElapsedTimer t;
    t.start();
    // The program holds one handle reuse scope over job 2, the run and job
    // 0 (KeisanMain): a file the steps open again takes its idle handle
    // back. Its end, which closes those handles, is timed with the rest.
    std::optional<platform::db::HandleReuseScope> reuse(std::in_place);
    const double cpuJob2 = cpuSeconds();
    const auto job2 = worktransfer::Convert_Main(s, names, {2, {}}, p.get());
    const double tJob2 = now(t);
    const double cpuJob2End = cpuSeconds();
    calc::RunSettings rs;
    rs.workFile = worktransfer::LocalWorkFile(project);
    rs.copyFile = worktransfer::CalcCopyFile();
    TimedProgress progress;
    calc::CalcRun run(*p, rs, {}, progress);
    const double t0 = now(t);
    const double cpuStart = cpuSeconds();
    const int result = run.Calc_Main();
    const double tRun = now(t) - t0;
    const double cpuEnd = cpuSeconds();
    // The project's log emptied untimed, as before the bare copy below.
    if (backend == Backend::Sqlite)
        bench::calcproject::emptyLog(p->settings().file);
    const double t1 = now(t);
    const double cpuJob0 = cpuSeconds();
    const auto job0 = worktransfer::Convert_Main(s, names, {0, {}}, p.get());
    reuse.reset();
    const double tJob0 = now(t) - t1;
    const double cpuJob0End = cpuSeconds();
    const double total = now(t);
    // Job 0 leaves the copy of the project's log into its file to a thread
    // of its own: the measurements below wait for it first (untimed in the
    // whole), so that it does not share their cores and disk.
    QElapsedTimer settle;
    settle.start();
    p->driver().waitForLogCopy();
    const double logCopyLeft = now(settle);
    std::printf("[%s] job2 %s, run %d, job0 %s; lines %lld\n", name, job2 == worktransfer::JobOutcome::Done ? "ok" : "FAILED",
                result, job0 == worktransfer::JobOutcome::Done ? "ok" : "FAILED",
                p->scalar(QStringLiteral("SELECT COUNT(*) FROM 増減式新")).toInt() + 0LL);
    std::printf("[%s] job 2 (project -> work file)   %8.3f s (this process's CPU %.3f s)\n", name, tJob2, cpuJob2End - cpuJob2);
    // Each phase of the run from its step text to the next one.
    double prev = 0;
    QString prevText = QStringLiteral("(start)");
    for (const auto& [text, at] : progress.marks) {
        std::printf("[%s]   phase \"%s\" %8.3f s\n", name, qPrintable(prevText), at - prev);
        prev = at;
        prevText = text;
    }
    std::printf("[%s]   phase \"%s\" %8.3f s\n", name, qPrintable(prevText), tRun - prev);
    // The write-back (its step text to the end of the run) against the
    // database's bare copy of the same tables, calculation copy -> work file
    // (ATTACH and one INSERT ... SELECT a table; both are SQLite files).
    {
        double writeBack = 0, writeBackCpu = 0;
        for (size_t i = 0; i < progress.marks.size(); ++i)
            if (progress.marks[i].first == QStringLiteral("書込み処理")) {
                writeBack = tRun - progress.marks[i].second;
                writeBackCpu = cpuEnd - progress.cpu[i];
            }
        auto copy = Connection::open(app::JetSettings(rs.copyFile));
        auto work = Connection::open(app::JetSettings(rs.workFile));
        double bare = 0;
        const QStringList& from = calc::CalcRun::ResultTables();
        const QStringList to = calc::CalcRun::ResultTargets();
        // (増減式, 増減式新 and C_仕上拾D9 are written into the work file by
        // the calculation itself; the phase commits them with the rest.)
        const QStringList once = {QStringLiteral("増減式"), QStringLiteral("増減式新"), QStringLiteral("C_仕上拾Ｄ９")};
        for (int i = 0; i < from.size(); ++i)
            if (!once.contains(from[i]) && copy->storedTableName(from[i]) && work->storedTableName(to[i]))
                bare += bench::calcproject::bareAttachCopy(*copy, *work, from[i], to[i]);
        std::printf("[%s] write-back %8.3f s (this process's CPU %.3f s; with the commit of the rows written once), "
                    "bare bulk copy of the moved tables %8.3f s, ratio %.2f\n", name,
                    writeBack, writeBackCpu, bare, writeBack / bare);
    }
    std::printf("[%s] run                            %8.3f s (this process's CPU %.3f s)\n", name, tRun, cpuEnd - cpuStart);
    std::printf("[%s] job 0 (work file -> project)   %8.3f s (this process's CPU %.3f s)\n", name, tJob0, cpuJob0End - cpuJob0);
    std::printf("[%s] whole, first job to import     %8.3f s (the project's log copy beside it ran on for %.3f s)\n", name,
                total, logCopyLeft);

    // The bare operation: the result rows inserted by raw sqlite3.
    double raw = 0;
    QDir().mkpath(root + QStringLiteral("/raw"));
    for (const QString& table : {QStringLiteral("C_仕上拾D1"), QStringLiteral("C_仕上拾D9"), QStringLiteral("増減式"),
                                 QStringLiteral("増減式新"), QStringLiteral("階構成")})
        raw += rawInsert(*p, table, root + QStringLiteral("/raw/all_%1_%2.db").arg(name, table));
    std::printf("[%s] raw sqlite3 insert of the results %8.3f s; ratio whole/raw %.1f\n", name, raw, total / raw);
    const auto limit = bench::calcproject::rawLimit(rs.workFile, limitInputs(), *p, resultRows(), root + QStringLiteral("/raw"));
    std::printf("[%s] raw limit %8.3f s (read %.3f, engine %.3f over %lld lines (%lld refused), write %.3f); whole/limit %.2f%s\n",
                name, limit.total(), limit.read, limit.engine, limit.lines, limit.refused, limit.write, total / limit.total(),
                backend == Backend::Sqlite ? " (bar 2)" : " (the write by raw sqlite3)");
    if (backend == Backend::Postgres) {
        const double copy = limitCopyWrite(rs.workFile, *p);
        const double byCopy = limit.read + limit.engine + copy;
        std::printf("[%s] raw limit with the write by COPY %8.3f s (write %.3f); whole/limit %.2f (bar 3)\n", name, byCopy, copy,
                    total / byCopy);
    }

    // Jobs 0 and 2 against the database's bare bulk copy of the same tables
    // (SQLite: ATTACH and INSERT ... SELECT; PostgreSQL: COPY), summed over
    // the tables of the job.
    auto work = Connection::open(app::JetSettings(worktransfer::LocalWorkFile(project)));
    const double bare0 = bareJob0(backend, *work, *p);
    const double bare2 = bareJob2(backend, *work, *p, root + QStringLiteral("/raw/job2_%1.db").arg(name));
    if (backend == Backend::Sqlite) {
        // The bare copy committed as job 0 commits (one transaction, the
        // program's durability), beside the rolled-back one above.
        const QStringList tables = job0Tables(*work, *p);
        const double committed = bench::calcproject::bareAttachCopyCommitted(*work, *p, tables);
        std::printf("[%s] job 0 %8.3f s, bare bulk copy rolled back %8.3f s, ratio %.2f; committed %8.3f s, ratio %.2f (bar 1.5)\n",
                    name, tJob0, bare0, tJob0 / bare0, committed, tJob0 / committed);
        // Job 0 again (it writes the same rows) and its committed bare copy,
        // alternated, each after the project's log is emptied: the pairs
        // meet the same load.
        double best0 = tJob0, bestBare = committed;
        for (int round = 1; round <= kJob0Rounds; ++round) {
            bench::calcproject::emptyLog(p->settings().file);
            QElapsedTimer j;
            j.start();
            const bool ok = worktransfer::Convert_Main(s, names, {0, {}}, p.get()) == worktransfer::JobOutcome::Done;
            const double again = now(j);
            p->driver().waitForLogCopy();
            const double bare = bench::calcproject::bareAttachCopyCommitted(*work, *p, tables);
            std::printf("[%s] job 0 round %d%s %8.3f s, committed bare copy %8.3f s, ratio %.2f\n", name, round, ok ? "" : " FAILED",
                        again, bare, again / bare);
            best0 = std::min(best0, again);
            bestBare = std::min(bestBare, bare);
        }
        std::printf("[%s] job 0 best %8.3f s, committed bare copy best %8.3f s, ratio of the bests %.2f (bar 1.5)\n", name, best0,
                    bestBare, best0 / bestBare);
    } else {
        std::printf("[%s] job 0 %8.3f s, bare bulk copy %8.3f s, ratio %.2f (bar 1.5)\n", name, tJob0, bare0, tJob0 / bare0);
    }
    std::printf("[%s] job 2 %8.3f s, bare bulk copy %8.3f s, ratio %.2f (bar 1.5)\n", name, tJob2, bare2, tJob2 / bare2);

    // The whole calculation, the limit and the jobs in alternated rounds.
    // (Job 2 puts a new work file in place: the connection to it is opened
    // again after them.)
    if (rounds > 0) {
        work.reset();
        measureRounds(backend, dbs, *p, root, rounds);
        work = Connection::open(app::JetSettings(worktransfer::LocalWorkFile(project)));
    }

    // Each move of the import against a raw insert of its rows.
    for (const QString& table : {QStringLiteral("C_仕上拾D1"), QStringLiteral("C_仕上拾D9"), QStringLiteral("増減式"),
                                 QStringLiteral("増減式新")}) {
        QElapsedTimer m;
        m.start();
        const double c0 = cpuSeconds();
        worktransfer::TableMover mover(*work, *p);
        const auto r = mover.move(table);
        const double tm = now(m);
        const double cpu = cpuSeconds() - c0;
        const double tr = rawInsert(*work, table, root + QStringLiteral("/raw/move_%1_%2.db").arg(name, table));
        // The database's own bulk copy of the same rows into the same table
        // (its indexes kept up, as the move keeps them): what the move
        // stands on, on either backend.
        const double tb = bench::calcproject::bareTableCopy(backend, *work, *p, table);
        std::printf("[%s] move %-8s %7lld rows %7.3f s (%s; this process's CPU %.3f s), raw insert %7.3f s, ratio %.1f; "
                    "bare bulk copy into the table %7.3f s, ratio %.2f\n",
                    name, qPrintable(table), r.rows, tm, r.path == worktransfer::MovePath::Attach ? "attach" : "stream", cpu, tr,
                    tm / tr, tb, tm / tb);
    }
    work.reset();
    p.reset();
}

// --fill=FILE: the benchmark project's rooms and lines written into the
// project database FILE of the embedded server (a project made by 新規作成
// and closed), with what 計算 asks of it besides, so that the program
// itself calculates it; --unit-master=FILE adds the unit its finishes use
// to the installation's unit master. Refused for a project that holds
// rooms already: nothing a user typed is overwritten.
int fillProjectFile(const QString& file, const QString& unitMaster, int rooms)
{
    for (const QString& f : {file, unitMaster})
        if (!f.isEmpty() && !QFileInfo(f).isFile()) {
            std::printf("%s: no such file.\n", qPrintable(f));
            return 1;
        }
    try {
        auto c = Connection::open(app::JetSettings(file));
        if (!c->storedTableName(QStringLiteral("O_仕上拾Ｄ１"))) {
            std::printf("%s is not a project database.\n", qPrintable(file));
            return 1;
        }
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１")).toInt() > 0) {
            std::printf("%s holds rooms already: nothing written.\n", qPrintable(file));
            return 1;
        }
        if (!unitMaster.isEmpty()) {
            // The finishes' unit 2 (㎡) in the installation's unit master,
            // where it is missing (a fresh installation's is empty).
            auto u = Connection::open(app::JetSettings(unitMaster));
            if (!u->storedTableName(QStringLiteral("単位ﾏｽﾀｰ"))) {
                std::printf("%s is not a unit master: nothing written.\n", qPrintable(unitMaster));
                return 1;
            }
            if (u->scalar(QStringLiteral("SELECT COUNT(*) FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = '2'")).toInt() == 0)
                u->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('2', '㎡', '1')"));
        }
        // The rows and the rest in one transaction: a failure or a kill
        // leaves the project as 新規作成 made it.
        c->beginWriteTrans();
        try {
            fillProject(*c, rooms);
            bench::calcproject::completeForTheProgram(*c);
            c->commitTrans();
        } catch (...) {
            if (c->inTransaction())
                c->rollbackTrans();
            throw;
        }
        std::printf("%s: %d rooms x %d lines written.\n", qPrintable(file), rooms, bench::calcproject::kLines);
        return 0;
    } catch (const std::exception& e) {
        std::printf("%s: %s\n", qPrintable(file), e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", (dir.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
    int rooms = bench::calcproject::kRooms;
    QString only;
    int rounds = -1;
    QString fill, unitMaster;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QStringLiteral("--fill=")))
            fill = a.mid(7);
        else if (a.startsWith(QStringLiteral("--unit-master=")))
            unitMaster = a.mid(14);
        else if (a.startsWith(QStringLiteral("--rooms=")))
            rooms = std::max(1, a.mid(8).toInt());
        else if (a.startsWith(QStringLiteral("--backend=")))
            only = a.mid(10);
        else if (a.startsWith(QStringLiteral("--rounds=")))
            rounds = std::max(0, a.mid(9).toInt());
    }
    if (!fill.isEmpty())
        return fillProjectFile(fill, unitMaster, rooms);
    if (rounds < 0)
        rounds = rooms <= 2000 ? 3 : 1;
    std::printf("%d rooms x %d lines, %d rounds\n", rooms, bench::calcproject::kLines, rounds);
    if (only != QStringLiteral("postgres"))
        runOne(Backend::Sqlite, dir.path(), rooms, rounds);
    if (only == QStringLiteral("sqlite"))
        return 0;
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runOne(Backend::Postgres, dir.path() + QStringLiteral("/pg"), rooms, rounds);
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
