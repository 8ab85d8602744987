// An office calculating while it saves: N estimators (1, 4, 8 and 16
// processes, each with a connection of its own) save rooms of one project
// through the take-off's save (`Chk_SListCode_B1_Main`, the room read back,
// one formula changed, saved in place) as fast as they can, while this
// process runs the calculation every 15 seconds (the numbering before it,
// `CalcPre_KikakuSet` and `PrepareProject`, transfer job 2, the run, job 0)
// on a project of 1,000 rooms x 60 lines (60,000 take-off lines). SQLite,
// and PostgreSQL as well when TEV_TEST_PG names a server. Every connection
// has the program's command time-out of 30 seconds.
//
// For each N it prints saves per second, the median and 99th percentile of
// a save's time (and apart those of the saves that overlapped no
// calculation), the saves refused for a busy database or a lock time-out,
// the other failures, whether each calculation completed and the time of
// its pre-steps, and then checks that every room holds the formula of its
// last save. Beside the pre-steps, in the same run and with nobody saving,
// the bare set-based UPDATE of the same rows (the take-off rooms' and
// lines' numbers, one statement a table), in 5 alternated rounds: the best
// of the first 3 of each and the rounds' medians and ratio range.
//
// The bars: every calculation completes, no save waits longer than 2 s at
// the 99th percentile (8 savers), and the pre-steps within 2 times the bare
// update. The program ends with a failure when a room lost its last save.
//
//   TEV_OFFICE_SECONDS   how long each N runs (default 45)
//   TEV_OFFICE_SAVERS    the Ns, comma-separated (default 1,4,8,16)
#include "app/copy_jobs.h"
#include "bench_pg.h"
#include "bench_rounds.h"
#include "calc_bench_project.h"
#include "calc/run/calc_run.h"
#include "calc/run/presteps.h"
#include "finishlist/takeoff_grid.h"
#include "platform/db/driver.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/save.h"
#include "worktransfer/jobs.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;
namespace ss = finishlist::layout::ss;

namespace {

constexpr int kRooms = 1000;
constexpr int kCalcEvery = 15; // seconds
constexpr int kChangedRow = 6; // the grid row whose formula each save changes
constexpr int kIdleRounds = 5; // the idle pre-steps against the bare update

double seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// The messages a save shows, kept instead of shown.
struct Recorded : platform::ScriptedMessages {
    QStringList texts;
    int msgBox(const QString& text, int, const QString&) override
    {
        texts << text;
        return 1;
    }
};

struct NoDialog : takeoff::screen::SaveCalls {
    bool askReplace(const std::vector<takeoff::screen::JSInfoRow>&) override { return true; }
};

// A failure that is a wait given up: a busy database or a lock time-out.
bool refusal(const QString& text)
{
    return text.contains(QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中")) || text.contains(QStringLiteral("タイムアウト"))
           || text.contains(QStringLiteral("database is locked")) || text.contains(QStringLiteral("lock timeout"));
}

ConnectionSettings projectSettings(Backend backend, const QString& database, const QString& file)
{
    ConnectionSettings s;
    if (backend == Backend::Postgres)
        s = bench::pgSettings(database);
    s.backend = backend;
    s.database = database;
    s.file = file;
    s.commandTimeout = 30;
    return s;
}

// One estimator: saves its rooms (every N-th from its own) in turn until its
// time is up. Prints a line per save ("save <ms> <0 ok|1 refused|2 failed>")
// and at the end the formula of each room's last save ("last <key> <text>").
int saverMain(const QStringList& a)
{
    const Backend backend = a.value(0) == QLatin1String("pg") ? Backend::Postgres : Backend::Sqlite;
    const int index = a.value(3).toInt(), count = a.value(4).toInt(), rooms = a.value(6).toInt();
    const double duration = a.value(5).toDouble();
    auto messages = std::make_shared<Recorded>();
    platform::Messages::install(messages);
    auto db = Connection::open(projectSettings(backend, a.value(1), a.value(2)));
    std::map<int, QString> last;
    QElapsedTimer t;
    t.start();
    std::vector<int> keys;
    for (int key = 1 + index; key <= rooms; key += count)
        keys.push_back(key);
    for (size_t i = 0; !keys.empty() && seconds(t) < duration; ++i) {
        const int key = keys[i % keys.size()];
        const size_t round = i / keys.size();
        takeoff::screen::OpenRoom room;
        room.heyaKey1 = key;
        QString failure;
        QElapsedTimer s;
        s.start();
        bool saved = false;
        const QString formula = QStringLiteral("%1.%2").arg(index + 1).arg(round * 1000 + key % 1000);
        try {
            takeoff::screen::readRoom(room, *db);
            room.ss.setText(ss::Zogensiki, kChangedRow, formula);
            NoDialog calls;
            messages->texts.clear();
            saved = takeoff::screen::Chk_SListCode_B1_Main(room, *db, takeoff::screen::SaveMode::InPlace, calls).saved;
            failure = messages->texts.join(u' ');
        } catch (const platform::Error& e) {
            failure = e.description();
        }
        const double ms = static_cast<double>(s.nsecsElapsed()) / 1e6;
        const int kind = saved ? 0 : refusal(failure) ? 1 : 2;
        if (saved)
            last[key] = formula;
        std::printf("save %.3f %d %lld\n", ms, kind, QDateTime::currentMSecsSinceEpoch());
        if (kind == 2)
            std::printf("failure %s\n", qPrintable(failure.simplified()));
    }
    for (const auto& [key, formula] : last)
        std::printf("last %d %s\n", key, qPrintable(formula));
    std::fflush(stdout);
    return 0;
}

struct Progress : calc::RunProgress {
    void caption(const QString&) override {}
    void step(const QString&) override {}
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

struct Calculation {
    bool completed = false;
    double total = 0, presteps = 0;
    qint64 from = 0, to = 0; // its start and end (ms since the epoch)
    QString failure;
};

// 計算 of the project as the command runs it, without its windows.
Calculation calculate(bench::calcproject::Databases& dbs, Connection& p)
{
    Calculation c;
    c.from = QDateTime::currentMSecsSinceEpoch();
    auto messages = std::make_shared<Recorded>();
    platform::Messages::install(messages);
    Progress progress;
    QElapsedTimer t;
    t.start();
    try {
        calc::CalcPre_KikakuSet(p);
        const bool prepared = calc::PrepareProject(p, true, progress);
        c.presteps = seconds(t);
        const QString work = worktransfer::LocalWorkFile(dbs.project);
        worktransfer::RemoveDatabaseFile(work);
        if (!prepared)
            c.failure = QStringLiteral("PrepareProject");
        else if (worktransfer::Convert_Main(dbs.state, dbs.names, {2, {}}, &p) != worktransfer::JobOutcome::Done)
            c.failure = QStringLiteral("job 2");
        else {
            calc::RunSettings rs;
            rs.workFile = work;
            rs.copyFile = worktransfer::CalcCopyFile();
            calc::CalcRun run(p, rs, {}, progress);
            const int result = run.Calc_Main();
            if (result != 0)
                c.failure = QStringLiteral("run %1 %2").arg(result).arg(run.failure());
            else if (worktransfer::Convert_Main(dbs.state, dbs.names, {0, {}}, &p) != worktransfer::JobOutcome::Done)
                c.failure = QStringLiteral("job 0");
            else
                c.completed = true;
        }
    } catch (const platform::Error& e) {
        c.failure = e.description();
    }
    if (!c.completed && !messages->texts.isEmpty())
        c.failure += QStringLiteral(": ") + messages->texts.join(u' ').simplified();
    c.total = seconds(t);
    c.to = QDateTime::currentMSecsSinceEpoch();
    platform::Messages::install(nullptr);
    return c;
}

// The bare set-based update of the rows the pre-steps number: seconds.
double bareUpdate(Connection& p)
{
    QElapsedTimer t;
    t.start();
    p.beginWriteTrans();
    p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＳＥＱＮＯ = キー１ * 61"));
    p.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ＳＥＱＮＯ = キー１ * 61 + キー３, ＳＥＱＮＯＳｕｂ = キー１ * 61 + キー３"));
    p.commitTrans();
    return seconds(t);
}

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

bool runOne(Backend backend, const QString& root, const std::vector<int>& savers, double duration)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    bench::calcproject::Databases dbs(backend, root, QStringLiteral("_o"));
    auto p = dbs.makeProject();
    bench::calcproject::fillProject(*p, kRooms);
    worktransfer::WriteCalcTemplates(mdlChgSQL::ShareQzFolder(dbs.state, QStringLiteral("CALC")));
    const ConnectionSettings ps = p->settings();
    const QString backendArg = backend == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("pg");
    // Idle: the pre-steps and the bare update of the same rows.
    {
        // The best of 3 (the earlier figure) and, over the same runs and two
        // more, the medians of alternated rounds: the bare update first in
        // even rounds, the pre-steps first in odd ones. Each side starts on
        // the numbers the other side left, as it did when they simply took
        // turns: the pre-steps renumber only the rows whose numbers differ,
        // and the bare update is cheaper on rows that already hold its
        // values. Where the turn repeats a side (the pre-steps first in odd
        // rounds, the bare first from the third round on), the other side
        // runs once more, untimed, before it.
        Progress progress;
        auto prepare = [&] {
            QElapsedTimer t;
            t.start();
            calc::PrepareProject(*p, true, progress);
            const double pre = seconds(t);
            p->driver().waitForLogCopy(); // (untimed: the copy runs beside the transfer)
            return pre;
        };
        bench::Rounds rounds;
        for (int round = 0; round < kIdleRounds; ++round)
            rounds.measure(
                round,
                [&] {
                    if (round % 2)
                        bareUpdate(*p);
                    return prepare();
                },
                [&] {
                    if (round % 2 == 0 && round > 0)
                        prepare();
                    return bareUpdate(*p);
                });
        const double pre = *std::min_element(rounds.program.begin(), rounds.program.begin() + 3);
        const double bare = *std::min_element(rounds.bare.begin(), rounds.bare.begin() + 3);
        std::printf("[%s] idle: pre-steps on %d lines %.3f s, bare set-based update %.3f s, ratio %.2f (bar 2)\n", name,
                    kRooms * bench::calcproject::kLines, pre, bare, pre / bare);
        rounds.print((QByteArrayLiteral("[") + name + "] idle:").constData(), "pre-steps/bare set-based update (bar 2)", 1000,
                     "pre-steps");
        // The first calculation makes the work file's tables and the project's results.
        const Calculation c = calculate(dbs, *p);
        std::printf("[%s] idle: calculation %s in %.3f s (pre-steps %.3f s)\n", name, c.completed ? "completed" : "FAILED",
                    c.total, c.presteps);
        std::fflush(stdout);
    }
    bool allKept = true;
    for (const int n : savers) {
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < n; ++i) {
            auto proc = std::make_unique<QProcess>();
            proc->setProcessChannelMode(QProcess::SeparateChannels);
            proc->start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--saver"), backendArg, ps.database, ps.file, QString::number(i), QString::number(n),
                         QString::number(duration), QString::number(kRooms)});
            procs.push_back(std::move(proc));
        }
        for (auto& proc : procs)
            proc->waitForStarted();
        // The calculation every 15 s while they save.
        std::vector<Calculation> calcs;
        QElapsedTimer t;
        t.start();
        for (int k = 0; k * kCalcEvery < duration; ++k) {
            while (seconds(t) < k * kCalcEvery)
                QThread::msleep(50);
            calcs.push_back(calculate(dbs, *p));
        }
        const double wall = std::max(duration, seconds(t));
        std::vector<double> ms, apart; // every save's time; those that ended with no calculation running
        int refused = 0, failed = 0;
        std::map<int, QString> last;
        QStringList failures;
        for (auto& proc : procs) {
            proc->waitForFinished(static_cast<int>(duration * 1000) + 120000);
            const QList<QByteArray> lines = proc->readAllStandardOutput().split('\n');
            for (const QByteArray& line : lines) {
                const QList<QByteArray> f = line.split(' ');
                if (f.value(0) == "save") {
                    ms.push_back(f.value(1).toDouble());
                    const qint64 end = f.value(3).toLongLong(), start = end - static_cast<qint64>(ms.back()) - 1;
                    if (std::none_of(calcs.begin(), calcs.end(), [&](const Calculation& c) { return start < c.to && end > c.from; }))
                        apart.push_back(ms.back());
                    refused += f.value(2) == "1";
                    failed += f.value(2) == "2";
                } else if (f.value(0) == "last") {
                    last[f.value(1).toInt()] = QString::fromUtf8(f.value(2));
                } else if (f.value(0) == "failure" && failures.size() < 3) {
                    failures << QString::fromUtf8(line.mid(8));
                }
            }
        }
        // Every room holds the formula of its last save.
        int lost = 0;
        for (const auto& [key, formula] : last) {
            takeoff::screen::OpenRoom room;
            room.heyaKey1 = key;
            takeoff::screen::readRoom(room, *p);
            if (room.ss.text(ss::Zogensiki, kChangedRow).trimmed() != formula)
                ++lost;
        }
        allKept = allKept && lost == 0;
        const long long saved = static_cast<long long>(ms.size()) - refused - failed;
        int completed = 0;
        QStringList calcTimes;
        for (const Calculation& c : calcs) {
            completed += c.completed ? 1 : 0;
            calcTimes << QStringLiteral("%1%2 s (pre-steps %3 s)")
                             .arg(c.completed ? QString() : QStringLiteral("FAILED "))
                             .arg(c.total, 0, 'f', 2)
                             .arg(c.presteps, 0, 'f', 2);
        }
        std::printf("[%s] %2d savers: %6.1f saves/s, p50 %7.2f ms, p99 %7.2f ms, max %7.1f ms, %d refused, %d failed; "
                    "calculations %d of %zu completed: %s; rooms checked %zu, lost %d\n",
                    name, n, static_cast<double>(saved) / wall, percentile(ms, 0.5), percentile(ms, 0.99),
                    ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()), refused, failed, completed, calcs.size(),
                    qPrintable(calcTimes.join(QStringLiteral(", "))), last.size(), lost);
        std::printf("[%s] %2d savers: the %zu saves with no calculation running: p50 %7.2f ms, p99 %7.2f ms, max %7.1f ms\n", name,
                    n, apart.size(), percentile(apart, 0.5), percentile(apart, 0.99),
                    apart.empty() ? 0.0 : *std::max_element(apart.begin(), apart.end()));
        for (const Calculation& c : calcs)
            if (!c.completed)
                std::printf("[%s]   calculation failure: %s\n", name, qPrintable(c.failure));
        for (const QString& f : failures)
            std::printf("[%s]   save failure: %s\n", name, qPrintable(f));
        std::fflush(stdout);
    }
    return allKept;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--saver"))
        return saverMain(args.mid(2));
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", (dir.path() + QStringLiteral("/data")).toUtf8());
    const double duration = qEnvironmentVariableIsEmpty("TEV_OFFICE_SECONDS") ? 45.0
                                                                              : qEnvironmentVariable("TEV_OFFICE_SECONDS").toDouble();
    std::vector<int> savers;
    for (const QString& n : qEnvironmentVariable("TEV_OFFICE_SAVERS", QStringLiteral("1,4,8,16")).split(u','))
        if (n.toInt() > 0)
            savers.push_back(n.toInt());
    bool kept = runOne(Backend::Sqlite, dir.path(), savers, duration);
    if (!qEnvironmentVariableIsEmpty("TEV_TEST_PG"))
        kept = runOne(Backend::Postgres, dir.path() + QStringLiteral("/pg"), savers, duration) && kept;
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return kept ? 0 : 1;
}
