// LHA archives on a database file of about 50 MB like a project's: our
// -lh5- compression (time and size) against `gzip -6` on the same file, and
// the read side (check and extraction through liblhasa).
#include "platform/lha/archive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// A SQLite file of rows like a take-off table: codes, Japanese names with
// blanks, quantities and amounts, some free text; about 50 MB.
const QString& databaseFile()
{
    // Both statics live until the process exits, so the first call builds the file and later calls
    // return the same path. The directory goes with its contents at exit.
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.path() + QStringLiteral("/Q80_BENCH.MDF");
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA page_size=4096; CREATE TABLE T(SEQNO INTEGER PRIMARY KEY, 部屋コード TEXT, 名称 TEXT, "
                     "規格 TEXT, 数量 REAL, 単価 INTEGER, 金額 INTEGER, 備考 TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO T VALUES(?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    const char* names[] = {"石膏ボード張り", "ビニールクロス貼り", "フローリング", "巾木", "天井ボード", "塗装 EP",
                           "タイルカーペット", "見切り縁"};
    // The fixed seed gives the same sequence of draws in each run, which keeps sizes and ratios
    // comparable between runs.
    QRandomGenerator g(42);
    // The loop ends only where i is a multiple of 10000 and the file has reached 50,000,000 bytes.
    // If the commit of row 20000 takes it past that size, rows go on to 29999 and the loop stops
    // at i = 30000 without inserting it.
    for (int i = 1; QFileInfo(path).size() < 50 * 1000 * 1000 || i % 10000; ++i) {
        const QByteArray room = QByteArray::number(100 + g.bounded(300)).rightJustified(6, '0');
        const QByteArray name = QByteArray(names[g.bounded(8)]) + "  " + QByteArray::number(g.bounded(50));
        const QByteArray spec = "t=" + QByteArray::number(9.5 + g.bounded(4)) + " " + QByteArray(g.bounded(12), ' ');
        const QByteArray note = g.bounded(4) == 0 ? "階段室 " + QByteArray::number(g.generate()) : QByteArray();
        sqlite3_bind_int(st, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The arrays die at the end
        // of each pass, while the statement keeps its bindings.
        sqlite3_bind_text(st, 2, room.constData(), room.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, spec.constData(), spec.size(), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, g.bounded(10000) / 100.0);
        sqlite3_bind_int(st, 6, 500 + g.bounded(20000));
        sqlite3_bind_int(st, 7, g.bounded(5000000));
        sqlite3_bind_text(st, 8, note.constData(), note.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // A stepped statement has to be reset before it accepts new bindings.
        sqlite3_reset(st);
        if (i % 10000 == 0) {
            sqlite3_exec(db, "COMMIT; BEGIN;", nullptr, nullptr, nullptr);
        }
    }
    // sqlite3_close refuses to close while a prepared statement is open, so the statement goes
    // first. The COMMIT after it writes the last batch, which is 9999 rows.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void BM_LhaCompressDatabase(benchmark::State& state)
{
    const QString& file = databaseFile();
    QTemporaryDir out;
    const QString archive = out.path() + QStringLiteral("/Q80_BENCH.lzh");
    for (auto _ : state) {
        // Each round has to start without an archive, or the second would find the first one's
        // file in place. The archive of the last round stays for the size counters below.
        QFile::remove(archive);
        if (!platform::lha::addFile(archive, file))
            state.SkipWithError("addFile failed");
    }
    const double in = static_cast<double>(QFileInfo(file).size());
    state.counters["input_MB"] = in / 1e6;
    state.counters["archive_MB"] = static_cast<double>(QFileInfo(archive).size()) / 1e6;
    state.counters["ratio"] = static_cast<double>(QFileInfo(archive).size()) / in;
    // The rate counts uncompressed input bytes, so it compares directly with the gzip run.
    state.SetBytesProcessed(static_cast<int64_t>(in) * state.iterations());
}
BENCHMARK(BM_LhaCompressDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Gzip6Database(benchmark::State& state)
{
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    if (gzip.isEmpty()) {
        state.SkipWithError("gzip is not installed");
        return;
    }
    const QString& file = databaseFile();
    QTemporaryDir out;
    const QString target = out.path() + QStringLiteral("/Q80_BENCH.MDF.gz");
    for (auto _ : state) {
        QProcess p;
        // gzip's output goes straight to the file without passing through this process. Each start
        // truncates the file, so rounds need no removal.
        p.setStandardOutputFile(target);
        p.start(gzip, {QStringLiteral("-6"), QStringLiteral("-c"), file});
        // -1 waits without a time limit, so a round covers gzip from start to exit.
        p.waitForFinished(-1);
    }
    const double in = static_cast<double>(QFileInfo(file).size());
    state.counters["input_MB"] = in / 1e6;
    state.counters["archive_MB"] = static_cast<double>(QFileInfo(target).size()) / 1e6;
    state.counters["ratio"] = static_cast<double>(QFileInfo(target).size()) / in;
    state.SetBytesProcessed(static_cast<int64_t>(in) * state.iterations());
}
// gzip works in a child process whose CPU time is not counted here, so wall-clock time is the
// measure that makes the benchmarks comparable.
BENCHMARK(BM_Gzip6Database)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LhaCheckAndExtract(benchmark::State& state)
{
    const QString& file = databaseFile();
    QTemporaryDir out;
    const QString archive = out.path() + QStringLiteral("/Q80_BENCH.lzh");
    // The archive is made once, before the timed loop, so only reading is measured.
    platform::lha::addFile(archive, file);
    const QString dest = out.path() + QStringLiteral("/x");
    QDir().mkpath(dest);
    for (auto _ : state) {
        // Extraction runs only when the check has passed.
        if (!platform::lha::testArchive(archive) || !platform::lha::extractAll(archive, dest))
            state.SkipWithError("read failed");
    }
    // A round goes through the content twice, once to check and once to extract: 50 MB of input
    // counts as 100 MB.
    state.SetBytesProcessed(QFileInfo(file).size() * 2 * state.iterations());
}
BENCHMARK(BM_LhaCheckAndExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
