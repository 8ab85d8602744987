// Opening and saving one room of the finish take-off: a room of 300 lines
// (100 finish items of three lines, every finish in the finish list, ten
// memory formulas) on a SQLite project, and on the PostgreSQL server of
// TEV_TEST_PG when it is set, each beside the bare operation it stands on:
//
//   BM_TakeoffOpen300          the room read into the open-room state: its row
//                              into the header, its lines (with the list's
//                              spec rows) into the item grid, memory formulas
//                              and pillar rows (the recalculation is not in it)
//   BM_TakeoffOpen_Bare        raw sqlite3: the same room row, memory rows and
//                              joined line rows stepped through, every column
//                              read as text
//   BM_TakeoffSave300          the save of the room when it is left: plan,
//                              comparison of its 100 finishes with the list,
//                              and the write transaction
//   BM_TakeoffSave300_New20    the same with 20 finishes new to the list
//   BM_TakeoffOpen_Layer       the reads of BM_TakeoffOpen_Bare through the
//                              database layer (all rows at once), no grid
//   BM_TakeoffSave_Layer       the writes of BM_TakeoffSave_Bare through the
//                              database layer (bound values, one transaction)
//   BM_TakeoffSave_Bare        raw sqlite3: one transaction that updates the
//                              room row and rewrites its 10 memory rows and
//                              300 line rows, commit included
//
// Each save also reports `write_ms`, its write transaction alone (begin to
// commit). After the runs the program prints the ratios.
#include "bench_pg.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/save.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

using namespace takeoff::screen;
using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;
namespace ss = takeoff::layout::ss;

namespace {

QTemporaryDir* g_dir = nullptr;
std::map<std::string, double> g_ms;
int g_seq = 0;
constexpr int kItems = 100;

ConnectionSettings settingsFor(Backend backend)
{
    ConnectionSettings s;
    s.backend = backend;
    s.database = QStringLiteral("bench_takeoff_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_seq);
    if (backend == Backend::Sqlite) {
        s.file = g_dir->filePath(s.database + QStringLiteral(".db"));
        s.createIfMissing = true;
        return s;
    }
    return bench::pgSettings(s.database);
}

// A project with room 1 of 300 lines and its finishes in the list.
struct Project {
    ConnectionSettings settings;
    std::unique_ptr<Connection> db;
    explicit Project(Backend backend)
    {
        settings = settingsFor(backend);
        platform::db::createDatabase(settings);
        db = Connection::open(settings);
        for (const auto& t : schema::takeoffTables())
            db->createTable(t);
        for (const auto& t : schema::finishListProjectTables())
            db->createTable(t);
        for (const auto& t : schema::projectNameTables())
            db->createTable(t);
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                   "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ) "
                                   "VALUES ('D1', 1, 1, 1, ' 1', '  ', ' 101', '事務室', '  540', '  320', '  250', ' 60', ' ', 0, 0)"));
        std::vector<std::vector<Value>> lines, list, memory;
        int listKey = 0;
        for (int i = 1; i <= kItems; ++i) {
            const QString finish = QString::number(i).rightJustified(10, u'0');
            for (int l = 1; l <= 3; ++l) {
                const bool first = l == 1, material = l <= 2;
                const QString name = material ? (first ? QStringLiteral("仕上%1").arg(i) : QStringLiteral("下地%1").arg(i)) : QString();
                lines.push_back({Value("D9"), Value(1), Value(0), Value(l), Value("001"), Value(finish),
                                 Value(first ? QStringLiteral("001") : QStringLiteral("   ")),
                                 Value(first ? finish : QString(10, u' ')), Value("   "), Value(QString()),
                                 Value(material ? "   " : "   "), Value(material ? "000" : "000"),
                                 Value(material ? "999" : "   "), Value(" "), Value("  "), Value(name), Value("   "),
                                 Value("000"), Value(QString()), Value(material ? (first ? "1" : "1") : " "),
                                 Value(first || !material ? "      " : "  1000"), Value(first ? 1 : 0), Value::null(),
                                 Value::null(), Value(0), Value(0), Value(QString()), Value(" "),
                                 Value(QStringLiteral("A*B+%1").arg(l)), Value(" "), Value(" "), Value("   "),
                                 Value(QString(10, u' ')), Value(" "), Value(1), Value(i), Value(l), Value("   ")});
                if (material)
                    list.push_back({Value("B1"), Value(++listKey), Value(0), Value(l), Value("001"), Value(finish),
                                    Value(first ? QStringLiteral("001") : QStringLiteral("   ")),
                                    Value(first ? finish : QString(10, u' ')), Value("   "), Value(QString(24, u' ')),
                                    Value("   "), Value("   "), Value("999"), Value(" "), Value("  "),
                                    Value(name), Value("   "), Value("   "),
                                    Value(QString(64, u' ')), Value("1"), Value(first ? "      " : "  1000"),
                                    Value("   "), Value(first ? 1 : 0), Value(0), Value(0)});
            }
        }
        for (int m = 1; m <= 10; ++m)
            memory.push_back({Value(0), Value(1), Value(m), Value(QString(QChar(u'F' + m))), Value(QStringLiteral("A*%1").arg(m)),
                              Value(0), Value(QString())});
        db->beginTrans();
        db->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), lineColumns(), lines);
        db->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                       QStringLiteral("区分,キー１,連番,枝番,仕上表部位ｺｰﾄﾞ,仕上表仕上ｺｰﾄﾞ,仕上ﾘｽﾄ部位ｺｰﾄﾞ,仕上ﾘｽﾄ仕上ｺｰﾄﾞ,場所名称ｺｰﾄﾞ,"
                                      "場所名称,仕上名称ｺｰﾄﾞ科目,仕上名称ｺｰﾄﾞ材料,振替科目,資料有無,集計ｺｰﾄﾞ,仕上名称,規格名称ｺｰﾄﾞ分類,"
                                      "規格名称ｺｰﾄﾞ規格,規格名称,単位,変換係数,集計先部位ｺｰﾄﾞ,罫線指示,合成ﾌﾗｸﾞ,結合ﾌﾗｸﾞ")
                           .split(u','),
                       list);
        db->bulkInsert(QStringLiteral("ﾒﾓﾘ式物件"),
                       QStringLiteral("タイプ区分,キー１,コード,記号,計算式,計,コメント").split(u','), memory);
        db->commitTrans();
    }
};

struct NoDialog : SaveCalls {
    bool askReplace(const std::vector<JSInfoRow>&) override { return true; }
};

void open(benchmark::State& state, Backend backend)
{
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    Project p(backend);
    for (auto _ : state) {
        OpenRoom room;
        room.heyaKey1 = 1;
        readRoom(room, *p.db);
        benchmark::DoNotOptimize(room.ss.lastDataRow());
    }
}

void save(benchmark::State& state, Backend backend, int newFinishes, const char* name)
{
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    Project p(backend);
    OpenRoom room;
    room.heyaKey1 = 1;
    readRoom(room, *p.db);
    // The finish code of each item's first row.
    std::vector<int> starts;
    for (int r = 1; r <= room.ss.lastDataRow(); ++r)
        if (!room.ss.text(ss::SiageCode, r).isEmpty())
            starts.push_back(r);
    double writeMs = 0;
    int round = 0, saved = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < newFinishes && i < int(starts.size()); ++i)
            room.ss.setText(ss::SiageCode, starts[size_t(i)], QString::number(100000 + round * 100 + i));
        NoDialog calls;
        const SaveOutcome o = Chk_SListCode_B1_Main(room, *p.db, SaveMode::Leave, calls);
        saved += o.saved ? 1 : 0;
        writeMs += o.writeMs;
    }
    if (saved != int(state.iterations()))
        state.SkipWithError("a save failed");
    state.counters["write_ms"] = writeMs / double(std::max<int>(1, int(state.iterations())));
    g_ms[std::string("write ") + name] = state.counters["write_ms"];
}

void BM_TakeoffOpen300(benchmark::State& state) { open(state, Backend::Sqlite); }
void BM_TakeoffOpen300_Postgres(benchmark::State& state) { open(state, Backend::Postgres); }
void BM_TakeoffSave300(benchmark::State& state) { save(state, Backend::Sqlite, 0, "BM_TakeoffSave300"); }
void BM_TakeoffSave300_New20(benchmark::State& state) { save(state, Backend::Sqlite, 20, "BM_TakeoffSave300_New20"); }
void BM_TakeoffSave300_Postgres(benchmark::State& state) { save(state, Backend::Postgres, 0, "BM_TakeoffSave300_Postgres"); }
void BM_TakeoffSave300_New20_Postgres(benchmark::State& state) { save(state, Backend::Postgres, 20, "BM_TakeoffSave300_New20_Postgres"); }

// ---- the bare operations, raw sqlite3 on the same file ----

sqlite3* rawOpen(const QString& file)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    return raw;
}

long long stepAll(sqlite3* raw, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(raw));
        return -1;
    }
    long long bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
    sqlite3_finalize(st);
    return bytes;
}

void BM_TakeoffOpen_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    sqlite3* raw = rawOpen(p.settings.file);
    for (auto _ : state) {
        long long n = stepAll(raw, "SELECT * FROM O_仕上拾Ｄ１ WHERE キー１ = 1");
        n += stepAll(raw, "SELECT 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 AND キー１ = 1 ORDER BY コード");
        n += stepAll(raw, "SELECT 枝番, 記号, X方向, Y方向, 面積, 周長 FROM O_柱型 WHERE 柱型キー１ = 1 ORDER BY 枝番");
        n += stepAll(raw, "SELECT d.*, b.* FROM O_仕上拾Ｄ９ d LEFT JOIN O_仕上ﾘｽﾄB2 b ON b.部位コード = d.仕上部位ｺｰﾄﾞ "
                          "AND b.仕上コード = d.仕上仕上ｺｰﾄﾞ AND b.枝番 = d.キー３ WHERE d.キー１ = 1 ORDER BY d.キー２, d.キー３");
        benchmark::DoNotOptimize(n);
    }
    sqlite3_close(raw);
}

void BM_TakeoffSave_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    sqlite3* raw = rawOpen(p.settings.file);
    sqlite3_busy_timeout(raw, 30000);
    const QStringList cols = lineColumns();
    const QByteArray insert = QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (%1) VALUES (%2)")
                                  .arg(cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u','))
                                  .toUtf8();
    for (auto _ : state) {
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "UPDATE O_仕上拾Ｄ１ SET 部屋名称 = '事務室', 最大寸法Ｘ = '  540', 最大寸法Ｙ = '  320', "
                          "天井 = '  250', 巾木 = ' 60', 床面積 = 17.28, 周長 = 17.2, 壁面積 = 42, ＳＥＱＮＯ = NULL "
                          "WHERE キー１ = 1",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "DELETE FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 AND キー１ = 1", nullptr, nullptr, nullptr);
        sqlite3_stmt* m = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) VALUES (0, 1, ?, 'G', 'A*2', 0, '')",
                           -1, &m, nullptr);
        for (int i = 1; i <= 10; ++i) {
            sqlite3_bind_int(m, 1, i);
            sqlite3_step(m);
            sqlite3_reset(m);
        }
        sqlite3_finalize(m);
        sqlite3_exec(raw, "DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 1", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, insert.constData(), -1, &st, nullptr);
        for (int i = 1; i <= kItems; ++i) {
            for (int l = 1; l <= 3; ++l) {
                for (int c = 1; c <= int(cols.size()); ++c)
                    sqlite3_bind_text(st, c, "x", 1, SQLITE_STATIC);
                sqlite3_bind_int(st, 35, 1);
                sqlite3_bind_int(st, 36, i);
                sqlite3_bind_int(st, 37, l);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(raw);
}

void BM_TakeoffOpen_Layer(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    const char* sqls[] = {
        "SELECT * FROM O_仕上拾Ｄ１ WHERE キー１ = 1",
        "SELECT 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 AND キー１ = 1 ORDER BY コード",
        "SELECT d.*, b.* FROM O_仕上拾Ｄ９ d LEFT JOIN O_仕上ﾘｽﾄB2 b ON b.部位コード = d.仕上部位ｺｰﾄﾞ "
        "AND b.仕上コード = d.仕上仕上ｺｰﾄﾞ AND b.枝番 = d.キー３ WHERE d.キー１ = 1 ORDER BY d.キー２, d.キー３"};
    for (auto _ : state) {
        long long n = 0;
        for (const char* sql : sqls) {
            auto rs = p.db->query(QString::fromUtf8(sql));
            if (!rs->eof())
                n += rs->getRows().rowCount;
        }
        benchmark::DoNotOptimize(n);
    }
}

void BM_TakeoffSave_Layer(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    const QStringList cols = lineColumns();
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= kItems; ++i)
        for (int l = 1; l <= 3; ++l) {
            std::vector<Value> r(size_t(cols.size()), Value("x"));
            r[34] = Value(1);
            r[35] = Value(i);
            r[36] = Value(l);
            rows.push_back(std::move(r));
        }
    for (auto _ : state) {
        p.db->beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
        p.db->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部屋名称 = ?, 最大寸法Ｘ = ?, 最大寸法Ｙ = ?, 天井 = ?, 巾木 = ?, "
                                     "床面積 = ?, 周長 = ?, 壁面積 = ?, ＳＥＱＮＯ = ? WHERE キー１ = 1"),
                      {Value("事務室"), Value("  540"), Value("  320"), Value("  250"), Value(" 60"), Value(17.28),
                       Value(17.2), Value(42.0), Value::null()});
        p.db->execute(QStringLiteral("DELETE FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 AND キー１ = 1"));
        for (int i = 1; i <= 10; ++i)
            p.db->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) "
                                         "VALUES (0, 1, ?, 'G', 'A*2', 0, '')"),
                          {Value(i)});
        p.db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 1"));
        p.db->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), cols, rows);
        p.db->commitTrans();
    }
}

BENCHMARK(BM_TakeoffOpen300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffOpen_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffOpen_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave300_New20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffOpen300_Postgres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave300_Postgres)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TakeoffSave300_New20_Postgres)->Unit(benchmark::kMillisecond)->Iterations(10);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                g_ms[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [](const std::string& a, const std::string& b) {
        if (g_ms.count(a) && g_ms.count(b) && g_ms[b] > 0)
            std::printf("%s / %s = %.2f\n", a.c_str(), b.c_str(), g_ms[a] / g_ms[b]);
    };
    ratio("BM_TakeoffOpen300", "BM_TakeoffOpen_Bare");
    ratio("BM_TakeoffOpen300", "BM_TakeoffOpen_Layer");
    ratio("BM_TakeoffOpen_Layer", "BM_TakeoffOpen_Bare");
    ratio("BM_TakeoffSave_Layer", "BM_TakeoffSave_Bare");
    ratio("write BM_TakeoffSave300", "BM_TakeoffSave_Layer");
    ratio("BM_TakeoffSave300", "BM_TakeoffSave_Bare");
    ratio("BM_TakeoffSave300_New20", "BM_TakeoffSave_Bare");
    ratio("write BM_TakeoffSave300", "BM_TakeoffSave_Bare");
    ratio("write BM_TakeoffSave300_New20", "BM_TakeoffSave_Bare");
    benchmark::Shutdown();
    return 0;
}
