#include "app/project_masters.h"
#include "bench_pg.h"
#include "calc_bench_project.h"
#include "fittings_bench_project.h"
#include "raw_sqlite.h"
// The fitting and timber steps of the calculation on the calculation
// benchmark project (2,000 rooms x 60 lines) with 5,000 fittings of 4
// surroundings items each and 2,000 timber rooms of 30 lines, headless:
// - the whole calculation, transfer job 2, the run with both steps, job 0,
//   against raw sqlite3 inserting every result row it leaves in the project
//   (the calculation benchmark's bar is 6 times);
// - the fitting step alone on the calculation copy (bodies and items in one
//   transaction) against one raw read of O_建具拾C1 plus raw sqlite3
//   inserting its output rows (C_建具拾, C_建具廻) in one transaction (bar 2);
// - the timber step alone against a raw read of its input rows plus a raw
//   insert of C_木材拾E1 and C_木材拾E9 (bar 1.5).
// The steps work on the local calculation copy whatever the server; the whole
// calculation runs on SQLite and, when TEV_TEST_PG names a server, on
// PostgreSQL as well. Prints the times and the ratios.
#include "app/appstate.h"
#include "calc/run/calc_run.h"
#include "calc/run/fittings_step.h"
#include "calc/run/presteps.h"
#include "fittings/store/codec.h"
#include "timber/calc/timber_step.h"
#include "worktransfer/jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;
namespace codec = fittings::codec;

namespace {

constexpr int kFittings = 5000;
constexpr int kTimberRooms = 2000;
constexpr int kStepRuns = 7;

double now(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

struct QuietProgress : calc::RunProgress {
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

// The phases of the run as the step texts mark them.
struct TimedProgress : QuietProgress {
    QElapsedTimer t;
    std::vector<std::pair<QString, double>> marks;
    TimedProgress() { t.start(); }
    void step(const QString& text) override { marks.emplace_back(text, now(t)); }
};

// One raw read of `tables` of `file` plus a raw insert of the rows of
// `outputs` into a fresh file in one transaction: seconds.
double bare(const QString& file, const QStringList& inputs, const QStringList& outputs, const QString& scratch)
{
    sqlite3* h = bench::raw::open(file);
    QElapsedTimer t;
    t.start();
    long long bytes = 0;
    for (const QString& table : inputs)
        bytes += bench::raw::readAll(h, QStringLiteral("SELECT * FROM \"%1\"").arg(table), 0);
    const double read = now(t);
    std::vector<std::unique_ptr<bench::raw::Rows>> rows;
    for (const QString& table : outputs)
        rows.push_back(bench::raw::take(h, table, QStringLiteral("1 = 1")));
    sqlite3_close_v2(h);
    {
        auto cs = app::JetSettings(scratch);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        for (const QString& table : outputs)
            c->createTable(*schema::systemDatabase(schema::kWorkFileTemplate)->def.table(table));
    }
    sqlite3* o = bench::raw::open(scratch);
    QElapsedTimer w;
    w.start();
    bench::raw::exec(o, QStringLiteral("BEGIN"));
    for (const auto& r : rows) {
        bench::raw::Stmt st(o, r->insertSql());
        bench::raw::insertAll(o, *r, st.st);
    }
    bench::raw::exec(o, QStringLiteral("COMMIT"));
    const double write = now(w);
    sqlite3_close_v2(o);
    benchmark::DoNotOptimize(bytes);
    return read + write;
}

// One run of the step on the calculation copy at `copyFile`: seconds.
template <class Step>
double timeStep(Step& step, const QString& copyFile)
{
    auto copy = Connection::open(app::JetSettings(copyFile));
    QuietProgress progress;
    calc::StepContext ctx{*copy, *copy, *copy, copyFile, {}, {}, 0, false, false, progress, {}};
    QElapsedTimer t;
    t.start();
    if (step.run(ctx) != calc::StepStatus::Done)
        std::printf("step failed: %s\n", qPrintable(ctx.failure));
    return now(t);
}

void runOne(Backend backend, const QString& root)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    bench::calcproject::Databases dbs(backend, root, QStringLiteral("_f"));
    app::AppState& s = dbs.state;
    const app::ProjectDatabaseNames& names = dbs.names;
    const QString project = dbs.project;
    auto p = dbs.makeProject();
    bench::calcproject::fillProject(*p);
    bench::fillFittingsAndTimber(*p, kFittings, kTimberRooms);

    QElapsedTimer t;
    t.start();
    calc::KeyCreate(*p); // the flat fitting rows and the timber keys, as the pre-steps make them
    const double tKeys = now(t);
    t.restart();
    const auto job2 = worktransfer::Convert_Main(s, names, {2, {}}, p.get());
    const double tJob2 = now(t);
    calc::RunSettings rs;
    rs.workFile = worktransfer::LocalWorkFile(project);
    rs.copyFile = worktransfer::CalcCopyFile();
    calc::FittingsStep fittingsStep;
    timber::calc::TimberStep timberStep;
    calc::RunSteps steps;
    steps.fittings = &fittingsStep;
    steps.timber = &timberStep;
    TimedProgress progress;
    calc::CalcRun run(*p, rs, steps, progress);
    const double t0 = now(t);
    const int result = run.Calc_Main();
    const double tRun = now(t) - t0;
    const double t1 = now(t);
    const auto job0 = worktransfer::Convert_Main(s, names, {0, {}}, p.get());
    const double tJob0 = now(t) - t1;
    const double total = now(t);
    std::printf("[%s] flat rows and keys %.3f s; job2 %s, run %d (%s), job0 %s\n", name, tKeys,
                job2 == worktransfer::JobOutcome::Done ? "ok" : "FAILED", result, qPrintable(run.failure()),
                job0 == worktransfer::JobOutcome::Done ? "ok" : "FAILED");
    std::printf("[%s] rows: C_建具拾 %lld, C_建具廻 %lld, C_木材拾E1 %lld, C_木材拾E9 %lld, 増減式新 %lld\n", name,
                p->scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具拾")).toInt() + 0LL,
                p->scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具廻")).toInt() + 0LL,
                p->scalar(QStringLiteral("SELECT COUNT(*) FROM C_木材拾E1")).toInt() + 0LL,
                p->scalar(QStringLiteral("SELECT COUNT(*) FROM C_木材拾E9")).toInt() + 0LL,
                p->scalar(QStringLiteral("SELECT COUNT(*) FROM 増減式新")).toInt() + 0LL);
    std::printf("[%s] job 2 %.3f s, run %.3f s, job 0 %.3f s, whole %.3f s\n", name, tJob2, tRun, tJob0, total);
    double prev = 0;
    QString prevText = QStringLiteral("(start)");
    for (const auto& [text, at] : progress.marks) {
        if (text != prevText)
            std::printf("[%s]   phase \"%s\" %.3f s\n", name, qPrintable(prevText), at - prev);
        prev = text != prevText ? at : prev;
        prevText = text;
    }
    std::printf("[%s]   phase \"%s\" %.3f s\n", name, qPrintable(prevText), tRun - prev);
    QDir().mkpath(root + QStringLiteral("/raw"));
    const QStringList results = {QStringLiteral("C_仕上拾D1"), QStringLiteral("C_仕上拾D9"), QStringLiteral("増減式"),
                                 QStringLiteral("増減式新"),   QStringLiteral("階構成"),     QStringLiteral("C_建具拾"),
                                 QStringLiteral("C_建具廻"),   QStringLiteral("C_木材拾E1"), QStringLiteral("C_木材拾E9")};
    double raw = 0;
    for (const QString& table : results)
        raw += bench::calcproject::rawInsert(*p, table, root + QStringLiteral("/raw/all_%1_%2.db").arg(name, table));
    std::printf("[%s] raw sqlite3 insert of the results %.3f s; whole/raw %.2f (bar 6)\n", name, raw, total / raw);
    const auto limit = bench::calcproject::rawLimit(
        rs.workFile,
        {QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("ﾒﾓﾘ式物件"),
         QStringLiteral("自動演算式"), QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２"), QStringLiteral("O_木材拾E1"),
         QStringLiteral("O_木材拾E9")},
        *p, results, root + QStringLiteral("/raw"));
    std::printf("[%s] raw limit %.3f s (read %.3f, engine %.3f over %lld lines (%lld refused), write %.3f); whole/limit %.2f%s\n",
                name, limit.total(), limit.read, limit.engine, limit.lines, limit.refused, limit.write, total / limit.total(),
                backend == Backend::Sqlite ? " (bar 2)" : " (the write by raw sqlite3)");
    if (backend == Backend::Postgres) {
        // On the server the limit's write is one COPY a table of the same
        // result rows, read from the work file beforehand.
        auto w = Connection::open(app::JetSettings(rs.workFile));
        double copy = 0;
        for (const QString& table : results)
            copy += bench::calcproject::rawCopyIn(rs.workFile, *w, *p, p->settings().database, table);
        const double byCopy = limit.read + limit.engine + copy;
        std::printf("[%s] raw limit with the write by COPY %.3f s (write %.3f); whole/limit %.2f (bar 3)\n", name, byCopy, copy,
                    total / byCopy);
    }
    {
        // Job 0 against the database's bare bulk copy of the same tables
        // (SQLite: ATTACH and INSERT ... SELECT in one committed
        // transaction; PostgreSQL: one COPY a table).
        auto w = Connection::open(app::JetSettings(rs.workFile));
        const double bare0 = bench::calcproject::bareJob0Committed(backend, *w, *p);
        std::printf("[%s] job 0 %.3f s, bare bulk copy %.3f s, ratio %.2f (bar 1.5)\n", name, tJob0, bare0, tJob0 / bare0);
    }
    p.reset();

    if (backend == Backend::Sqlite) {
        // The steps alone on the calculation copy the run left, each beside its
        // bare operation in turn; the best of each.
        double tf = 1e9, tt = 1e9, bf = 1e9, bt = 1e9;
        for (int i = 0; i < kStepRuns; ++i) {
            tf = std::min(tf, timeStep(fittingsStep, rs.copyFile));
            bf = std::min(bf, bare(rs.copyFile, {QStringLiteral("O_建具拾C1")}, {QStringLiteral("C_建具拾"), QStringLiteral("C_建具廻")},
                                   root + QStringLiteral("/raw/fittings%1.db").arg(i)));
            tt = std::min(tt, timeStep(timberStep, rs.copyFile));
            bt = std::min(bt, bare(rs.copyFile, {QStringLiteral("O_木材拾E1"), QStringLiteral("O_木材拾E9"), QStringLiteral("C_仕上拾D1")},
                                   {QStringLiteral("C_木材拾E1"), QStringLiteral("C_木材拾E9")},
                                   root + QStringLiteral("/raw/timber%1.db").arg(i)));
        }
        std::printf("[%s] fitting step %.3f s, raw read + insert %.3f s, ratio %.2f (bar 2)\n", name, tf, bf, tf / bf);
        std::printf("[%s] timber step  %.3f s, raw read + insert %.3f s, ratio %.2f (bar 1.5)\n", name, tt, bt, tt / bt);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // --steps <copy>: only the fitting step on a calculation copy kept from
    // an earlier run, each run beside its bare read and insert; the medians
    // and their ratio (for a profiler, and for series of short runs).
    if (argc == 3 && qstrcmp(argv[1], "--steps") == 0) {
        QCoreApplication app(argc, argv);
        const QString copy = QString::fromLocal8Bit(argv[2]);
        QTemporaryDir scratch;
        calc::FittingsStep step;
        std::vector<double> steps, bares;
        for (int i = 0; i < 11; ++i) {
            steps.push_back(timeStep(step, copy));
            bares.push_back(bare(copy, {QStringLiteral("O_建具拾C1")}, {QStringLiteral("C_建具拾"), QStringLiteral("C_建具廻")},
                                 scratch.filePath(QStringLiteral("fittings%1.db").arg(i))));
        }
        const double ts = bench::medianOf(steps), tb = bench::medianOf(bares);
        std::printf("fitting step median of 11: %.3f s, raw read + insert %.3f s, ratio %.2f (bar 2)\n", ts, tb, ts / tb);
        return 0;
    }
    QTemporaryDir dir;
    // TEV_BENCH_KEEP: the folder stays, for --steps on its calculation copy.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("TEV_BENCH_KEEP"));
    qputenv("TEV_DATA_ROOT", (dir.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
    runOne(Backend::Sqlite, dir.path());
    if (!dir.autoRemove())
        std::printf("kept: %s\n", qPrintable(worktransfer::CalcCopyFile()));
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runOne(Backend::Postgres, dir.path() + QStringLiteral("/pg"));
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
