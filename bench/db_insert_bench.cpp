// Inserting 200,000 take-off lines in one transaction on SQLite: through the
// database layer (prepared INSERT per row via Connection::execute, and
// Connection::bulkInsert), through a record set (addNew / setValue / update,
// as the table copy does), and through the raw sqlite3 C API with one
// prepared statement. The rates are rows per CPU second of the inserting
// thread in the fastest of the runs (so that a busy machine does not skew
// them), and each layer path also as a fraction of the raw rate ("_vs_raw").
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>

using namespace platform;
using namespace platform::db;

namespace {

constexpr int kRows = 200000;

// CPU seconds of this thread: the machine may be shared, and the rate
// compared with the raw one should not depend on what else runs.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const QStringList& columnNames()
{
    static const QStringList names = {QStringLiteral("部屋コード"), QStringLiteral("仕上コード"), QStringLiteral("行番号"),
                                      QStringLiteral("区分"),       QStringLiteral("数量"),       QStringLiteral("金額"),
                                      QStringLiteral("増減式"),     QStringLiteral("単位")};
    return names;
}

TableDef lineTable()
{
    auto c = [](const char* name, SqlType t, int size = 0) {
        ColumnDef d;
        d.name = QString::fromUtf8(name);
        d.type = t;
        d.size = size;
        return d;
    };
    TableDef t;
    t.name = QStringLiteral("拾い明細");
    t.columns = {c("部屋コード", SqlType::VarChar, 6), c("仕上コード", SqlType::VarChar, 8), c("行番号", SqlType::Int),
                 c("区分", SqlType::SmallInt),       c("数量", SqlType::Float),           c("金額", SqlType::Money),
                 c("増減式", SqlType::VarChar, 60),  c("単位", SqlType::VarChar, 4)};
    return t;
}

const std::vector<std::vector<Value>>& rows()
{
    static const std::vector<std::vector<Value>> data = [] {
        std::vector<std::vector<Value>> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            out.push_back({QStringLiteral("R%1").arg(i / 40, 4, 10, QLatin1Char('0')), QStringLiteral("F%1").arg(i % 97, 3, 10, QLatin1Char('0')),
                           i % 40 + 1, i % 3, (i % 1000) * 0.25, Currency::fromScaled((i % 5000) * 125LL),
                           QStringLiteral("(3.6+0.45)*2.7-ｱ%1*0.9").arg(i % 13), QStringLiteral("㎡")});
        }
        return out;
    }();
    return data;
}

struct Db {
    QTemporaryDir dir;
    ConnectionSettings settings;
    std::unique_ptr<Connection> conn;
    Db()
    {
        settings.file = QDir(dir.path()).filePath(QStringLiteral("bench.MDF"));
        settings.database = QStringLiteral("bench");
        createDatabase(settings);
        conn = Connection::open(settings);
        conn->createTable(lineTable());
    }
};

// One insert of all rows into a fresh database through the raw C API; CPU seconds.
double rawInsert()
{
    auto db = std::make_unique<Db>();
    db->conn->close();
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db->settings.file).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    registerSqliteFunctions(h); // the table's width checks call tev_sjislen
    sqlite3_exec(h, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    QStringList names, marks;
    for (const QString& n : columnNames()) {
        names << QLatin1Char('"') + n + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO \"拾い明細\" (%1) VALUES (%2)").arg(names.join(u','), marks.join(u','));
    const double start = cpuSeconds();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare16_v3(h, sql.utf16(), static_cast<int>(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = true;
    for (const auto& row : rows()) {
        for (int i = 0; i < 8; ++i) {
            const Value& v = row[static_cast<size_t>(i)];
            switch (v.type()) {
            case Value::Type::Int:
                sqlite3_bind_int64(st, i + 1, v.asInt());
                break;
            case Value::Type::Double:
                sqlite3_bind_double(st, i + 1, v.asDouble());
                break;
            case Value::Type::Currency:
                sqlite3_bind_double(st, i + 1, v.asCurrency().toDouble());
                break;
            default:
                sqlite3_bind_text16(st, i + 1, v.asText().utf16(), static_cast<int>(v.asText().size() * 2), SQLITE_STATIC);
            }
        }
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    const double seconds = cpuSeconds() - start;
    sqlite3_close_v2(h);
    return ok ? seconds : -1;
}

// The same through the layer; -1 when the rows did not all arrive.
template <typename F>
double layerInsert(F&& insertAll)
{
    auto db = std::make_unique<Db>();
    const double start = cpuSeconds();
    insertAll(*db->conn);
    const double seconds = cpuSeconds() - start;
    return db->conn->scalar(QStringLiteral("SELECT COUNT(*) FROM 拾い明細")).toInt() == kRows ? seconds : -1;
}

double executeInsert()
{
    QStringList marks;
    for (int i = 0; i < 8; ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO 拾い明細 (%1) VALUES (%2)").arg(columnNames().join(u','), marks.join(u','));
    return layerInsert([&](Connection& c) {
        c.beginTrans();
        for (const auto& row : rows())
            c.execute(sql, row);
        c.commitTrans();
    });
}

double bulkInsert()
{
    return layerInsert([](Connection& c) {
        c.beginTrans();
        c.bulkInsert(QStringLiteral("拾い明細"), columnNames(), rows());
        c.commitTrans();
    });
}

double recordsetInsert()
{
    return layerInsert([](Connection& c) {
        c.beginTrans();
        auto rs = c.openTable(QStringLiteral("拾い明細"), CursorType::Keyset, LockType::Optimistic);
        for (const auto& row : rows()) {
            rs->addNew();
            for (int i = 0; i < 8; ++i)
                rs->setValue(i, row[static_cast<size_t>(i)]);
            rs->update();
        }
        rs->close();
        c.commitTrans();
    });
}

// Every path once per iteration, one after the other, so that each sees the
// same state of a possibly busy machine; the fastest run of each path counts.
void BM_InsertPaths(benchmark::State& state)
{
    rows();
    struct Path {
        const char* name;
        double (*run)();
        double best = 1e9;
    };
    Path paths[] = {{"raw", rawInsert}, {"execute", executeInsert}, {"bulk", bulkInsert}, {"recordset", recordsetInsert}};
    for (auto _ : state) {
        for (Path& p : paths) {
            const double s = p.run();
            if (s < 0) {
                state.SkipWithError(p.name);
                return;
            }
            p.best = std::min(p.best, s);
        }
    }
    const double raw = kRows / paths[0].best;
    for (const Path& p : paths) {
        const double rate = kRows / p.best;
        state.counters[std::string(p.name) + "_rows_per_s"] = rate;
        if (&p != &paths[0])
            state.counters[std::string(p.name) + "_vs_raw"] = rate / raw;
    }
}

BENCHMARK(BM_InsertPaths)->Iterations(5)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
