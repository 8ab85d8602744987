#include "bench_pg.h"
#include "calc_bench_project.h"
#include "fittings_bench_project.h"
#include "table_dump.h"
// The numbering before a calculation (`calc::PrepareProject`: the outline,
// finish-list, fitting, timber and take-off numbers of the project, one
// transaction) on projects of 200 and 1,000 rooms x 60 lines (12,000 and
// 60,000 take-off lines), beside the bare set-based UPDATE of the same rows
// (the take-off rooms' and lines' numbers, one statement per table, the
// same columns the numbering writes there) in the same run; on SQLite and,
// when TEV_TEST_PG names a server, on PostgreSQL; and on the larger one
// again with keys that leave gaps (rooms and an item of each removed), and
// once more with the fittings and timber rooms of the calculation benchmark
// (2.5 fittings of four items and one timber room of 30 lines a room: the
// flat fitting rows made, then kept by every later run while they stand).
// The bar: within 2 times the bare update (not for the run with fittings,
// which numbers more than the bare update writes). Prints the times and
// the ratios.
// On SQLite the pre-steps leave the copy of the project's log into its file
// to a thread beside the steps after them; each run waits for it, untimed,
// before the bare update, and the time it ran on is printed. With
// TEV_BENCH_DUMP naming a folder, the tables the numbering writes are
// dumped there after one more run (bench/table_dump.h).
#include "calc/run/presteps.h"
#include "platform/db/driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using platform::db::Backend;
using platform::db::Connection;

namespace {

// The time of each step the pre-steps mark, of the last run.
struct Quiet : calc::RunProgress {
    QElapsedTimer t;
    std::vector<std::pair<QString, double>> marks;
    void caption(const QString&) override
    {
        marks.clear();
        t.start();
    }
    void step(const QString& text) override { marks.emplace_back(text, t.nsecsElapsed() / 1e9); }
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

constexpr int kRuns = 3;

// With `gaps`, a room in ten is removed with its lines, and an item of
// every room (キー２ 10) too: keys with gaps, as removing rooms and lines
// leaves them, and rooms whose lines no longer run on.
void runOne(Backend backend, const QString& root, int rooms, bool gaps = false, bool fittings = false)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    const QString tag = QStringLiteral("%1%2%3").arg(rooms).arg(gaps ? "g" : "").arg(fittings ? "f" : "");
    bench::calcproject::Databases dbs(backend, root, QStringLiteral("_p") + tag);
    auto p = dbs.makeProject();
    bench::calcproject::fillProject(*p, rooms);
    if (fittings)
        bench::fillFittingsAndTimber(*p, rooms * 5 / 2, rooms);
    if (gaps) {
        QStringList removed;
        for (int r = 5; r <= rooms; r += 10)
            removed << QString::number(r);
        const QString in = removed.join(QStringLiteral(", "));
        p->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ IN (%1)").arg(in));
        p->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ IN (%1) OR キー２ = 10").arg(in));
    }
    const auto lines = static_cast<qint64>(p->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toDouble());
    Quiet progress;
    double best = 1e9, bare = 1e9, copy = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        if (!calc::PrepareProject(*p, true, progress))
            std::printf("[%s] PrepareProject stopped\n", name);
        best = std::min(best, t.nsecsElapsed() / 1e9);
        t.restart();
        p->driver().waitForLogCopy();
        copy = std::max(copy, t.nsecsElapsed() / 1e9);
        t.restart();
        p->beginWriteTrans();
        // The columns the numbering writes: a room's 連番, 枝番 and ＳＥＱＮＯ,
        // a line's ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 連番Ｄ１ and 連番Ｄ９.
        p->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 連番 = キー１, 枝番 = キー１, ＳＥＱＮＯ = キー１ * 61"));
        p->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = キー１ * 61 + キー３, ＳＥＱＮＯＳｕｂ = キー１ * 61 + キー３, "
                                  "連番Ｄ１ = キー１, 連番Ｄ９ = キー２"));
        p->commitTrans();
        bare = std::min(bare, t.nsecsElapsed() / 1e9);
    }
    // With TEV_BENCH_DUMP, the tables the numbering writes as a last run
    // leaves them, for comparing two builds.
    if (!qEnvironmentVariableIsEmpty("TEV_BENCH_DUMP")) {
        calc::PrepareProject(*p, true, progress);
        p->driver().waitForLogCopy();
        bench::dumpTables(*p,
                          {QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾D1TYPE"),
                           QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB2"),
                           QStringLiteral("O_木材拾E1"), QStringLiteral("O_木材拾E9"), QStringLiteral("O_建具拾C1")},
                          QStringLiteral("presteps_%1_%2").arg(QString::fromLatin1(name), tag));
    }
    for (size_t i = 0; i < progress.marks.size(); ++i) {
        const double end = i + 1 < progress.marks.size() ? progress.marks[i + 1].second : best;
        std::printf("[%s]   %s %.3f s\n", name, qPrintable(progress.marks[i].first), end - progress.marks[i].second);
    }
    std::printf("[%s] %d rooms%s, %lld lines: pre-steps %.3f s, bare set-based update %.3f s, ratio %.2f%s; the "
                "log copy beside ran on for up to %.3f s\n",
                name, rooms, gaps ? " with gaps" : fittings ? " with fittings and timber" : "",
                static_cast<long long>(lines), best, bare, best / bare, fittings ? "" : " (bar 2)", copy);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", (dir.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
    const bool pg = !qEnvironmentVariable("TEV_TEST_PG").isEmpty();
    const struct {
        int rooms;
        bool gaps, fittings;
    } runs[] = {{200, false, false}, {1000, false, false}, {1000, true, false}, {2000, false, true}};
    for (const auto& r : runs) {
        const QString tag = QStringLiteral("%1%2%3").arg(r.rooms).arg(r.gaps ? "g" : "").arg(r.fittings ? "f" : "");
        runOne(Backend::Sqlite, dir.path() + QStringLiteral("/s") + tag, r.rooms, r.gaps, r.fittings);
        if (pg)
            runOne(Backend::Postgres, dir.path() + QStringLiteral("/pg") + tag, r.rooms, r.gaps, r.fittings);
    }
    if (!pg)
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
