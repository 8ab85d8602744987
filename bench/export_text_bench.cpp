// The export's standard text file: writing a statement of 100,000 lines in
// each version, beside a bare loop that writes the same bytes with QFile in
// the same run; and reading `内訳明細` in the order of 第２キー, beside raw
// sqlite3 reading the same rows. Each pair runs in turns and keeps its best
// time; the ratio is the counter "ratio". Beside them the lines built into a
// device that keeps nothing ("lines_ms"): the writer's own part of its time.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "export/text_file.h"
#include "raw_sqlite.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>

namespace {

using modOutTrv::Currency;
using modOutTrv::MeisaiRow;
using platform::Value;

constexpr int kRows = 100000;

// A statement as a run leaves it: a head per hundred lines, details with
// names, specifications, quantities and codes.
const std::vector<MeisaiRow>& statement()
{
    static const std::vector<MeisaiRow> rows = [] {
        std::vector<MeisaiRow> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            MeisaiRow r;
            const bool head = i % 100 == 0;
            r.kaisou1 = head ? 1 : 2;
            r.pos[0] = i / 100 + 1;
            r.pos[1] = head ? 0 : i % 100;
            r.kaisou2 = r.kaisou1;
            r.parent[0] = head ? 0 : i / 100 + 1;
            r.order = head ? i / 100 % 999 + 1 : i % 100;
            r.dataKind = head ? QStringLiteral("S") : QStringLiteral("M");
            r.recordAttr = QStringLiteral("M");
            r.meisaiType = head ? 0 : 4;
            r.buiName = head ? QStringLiteral("内装工事") : QStringLiteral("事務室　床");
            if (!head) {
                r.nameUpper = QStringLiteral("ビニル床シート");
                r.tekiyoUpper = QStringLiteral("t2.0 幅1820");
                r.q[0].suryo = Currency::fromDouble(12.5 + i % 7);
                r.q[0].tani = QStringLiteral("㎡");
                r.q[0].taniCode = 2;
                r.q[0].shosu = 1;
                r.q[0].tanka = Currency::fromDouble(1200);
                r.listCode = QStringLiteral("001001");
            }
            r.shumokuCode = QStringLiteral("01");
            r.kamokuCode = QStringLiteral("010");
            r.shukeiCode = QStringLiteral("01");
            r.keiBefore = QStringLiteral("        小        計");
            out.push_back(std::move(r));
        }
        return out;
    }();
    return rows;
}

modOutTrv::LineContext context(int version)
{
    modOutTrv::LineContext c;
    c.version = version;
    return c;
}

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

// The bytes the writer gives, made once: the bare loop writes them.
const QByteArray& fileBytes(int version)
{
    static std::map<int, QByteArray> bytes;
    QByteArray& b = bytes[version];
    if (b.isEmpty()) {
        QFile f(dir().filePath(QStringLiteral("made%1.txt").arg(version)));
        f.open(QIODevice::WriteOnly);
        modOutTrv::writeLines(f, statement(), Value(u"ベンチマーク工事"), context(version));
        f.close();
        f.open(QIODevice::ReadOnly);
        b = f.readAll();
    }
    return b;
}

// A device that takes every byte and keeps none: the writer into it is the
// building of the lines alone, without the kernel's write.
class Discard : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override { return n; }
};

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The writer and the bare loop in turns, the best of each; the ratio of the
// two is the benchmark's counter.
void BM_Write(benchmark::State& state, int version)
{
    const auto& rows = statement();
    const QByteArray& bytes = fileBytes(version);
    const QString path = dir().filePath(QStringLiteral("write%1.txt").arg(version));
    const QString bare = dir().filePath(QStringLiteral("bare%1.txt").arg(version));
    double bestWrite = 1e9, bestBare = 1e9, bestLines = 1e9;
    Discard discard;
    discard.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        bestWrite = std::min(bestWrite, seconds([&] {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            const bool ok = modOutTrv::writeLines(f, rows, Value(u"ベンチマーク工事"), context(version));
            f.close();
            benchmark::DoNotOptimize(ok);
        }));
        state.PauseTiming();
        bestBare = std::min(bestBare, seconds([&] {
            QFile f(bare);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            const qsizetype block = 1 << 20;
            for (qsizetype at = 0; at < bytes.size(); at += block)
                f.write(bytes.constData() + at, qMin(block, bytes.size() - at));
            f.close();
        }));
        bestLines = std::min(bestLines, seconds([&] {
            benchmark::DoNotOptimize(modOutTrv::writeLines(discard, rows, Value(u"ベンチマーク工事"), context(version)));
        }));
        state.ResumeTiming();
    }
    state.counters["write_ms"] = bestWrite * 1000;
    state.counters["lines_ms"] = bestLines * 1000;
    state.counters["bare_ms"] = bestBare * 1000;
    state.counters["ratio"] = bestWrite / bestBare;
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// The work database with the statement stored, made once.
const QString& workFile()
{
    static const QString file = [] {
        const QString f = dir().filePath(QStringLiteral("Create.ud2"));
        platform::db::ConnectionSettings cs = app::JetSettings(f);
        cs.createIfMissing = true;
        auto c = platform::db::Connection::open(cs);
        schema::createDatabase(*c, schema::systemDatabase(schema::kEstimateExportWork)->def);
        modOutTrv::Statement s;
        for (const MeisaiRow& r : statement())
            s.add(r);
        s.store(*c);
        return f;
    }();
    return file;
}

// The statement's read and raw sqlite3's in turns, the best of each.
void BM_Read(benchmark::State& state)
{
    auto c = platform::db::Connection::open(app::JetSettings(workFile()));
    sqlite3* h = bench::raw::open(workFile());
    double bestRead = 1e9, bestRaw = 1e9;
    for (auto _ : state) {
        bestRead = std::min(bestRead, seconds([&] {
            const auto rows = modOutTrv::readStatement(*c);
            benchmark::DoNotOptimize(rows.size());
        }));
        state.PauseTiming();
        bestRaw = std::min(bestRaw, seconds([&] { benchmark::DoNotOptimize(bench::raw::readAll(h, modOutTrv::statementOrderSql(), 0)); }));
        state.ResumeTiming();
    }
    sqlite3_close(h);
    state.counters["read_ms"] = bestRead * 1000;
    state.counters["raw_ms"] = bestRaw * 1000;
    state.counters["ratio"] = bestRead / bestRaw;
}

} // namespace

BENCHMARK_CAPTURE(BM_Write, ver2, 2)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Write, ver3, 3)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_Write, ver7, 7)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
