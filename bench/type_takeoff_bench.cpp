// The type take-off's grids on a SQLite project and on the PostgreSQL
// server of TEV_TEST_PG when it is set, each beside the bare operation it
// stands on:
//
//   BM_TypeFinish_Fill        a type room of 200 items × 3 lines read into
//                             the 250-row finish grid (the join with the
//                             finish list, the part and unit names)
//   BM_TypeFinish_Fill_Bare   the same join through the layer, every column
//                             read, no grid
//   BM_TypeFinish_Save        the grid saved: the kept lines read, the room's
//                             lines deleted and written anew from the finish
//                             list, one transaction
//   BM_TypeFinish_Save_Bare   a plain delete and insert of the 600 lines the
//                             save writes (read back after one save), one
//                             transaction
//   BM_TypeRooms_Load         a type of 100 rooms read into the room grid
//   BM_TypeRooms_Load_Bare    the plain read of its rows
//
// Each has a _Postgres twin. After the runs the program prints each
// operation's ratio to its bare one.
#include "bench_pg.h"
#include "bench_times.h"
#include "app/schema/finishlist_tables.h"
#include "app/schema/outline_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/screen/lines.h"
#include "types/type_finish.h"
#include "types/type_rooms.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

using namespace types;
using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

QTemporaryDir* g_dir = nullptr;
int g_seq = 0;

constexpr int kItems = 200, kLinesPerItem = 3, kRooms = 100;

// A project with one type of 100 rooms; room 1 has 200 items × 3 lines,
// each item a finish of the list with three branches.
struct Project {
    ConnectionSettings settings;
    std::unique_ptr<Connection> db;
    explicit Project(Backend backend)
    {
        settings = bench::benchDatabase(backend, g_dir->path(),
                                        QStringLiteral("bench_types_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_seq));
        platform::db::createDatabase(settings);
        db = Connection::open(settings);
        for (const auto& t : schema::takeoffTables())
            db->createTable(t);
        for (const auto& t : schema::outlineTables())
            db->createTable(t);
        for (const auto& t : schema::finishListProjectTables())
            db->createTable(t);
        db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 0, ' 5', '  4', 10)"));
        std::vector<std::vector<Value>> rooms, links, lines, list;
        for (int k = 1; k <= kRooms; ++k) {
            rooms.push_back({Value(QStringLiteral("D1")), Value(k), Value(k), Value(k), Value(QStringLiteral(" 5")),
                             Value(QString::number(100 + k).rightJustified(4)), Value(QStringLiteral("部屋%1").arg(k)),
                             Value(QStringLiteral("  240")), Value(QStringLiteral(" 60")), Value(0), Value(0)});
            links.push_back({Value(QStringLiteral("A4")), Value(10), Value(k)});
        }
        for (int i = 1; i <= kItems; ++i) {
            const QString finish = QString::number(i).rightJustified(10, u'0');
            for (int l = 1; l <= kLinesPerItem; ++l) {
                lines.push_back({Value(QStringLiteral("D9")), Value(1), Value(0), Value(l), Value(QStringLiteral("001")), Value(finish),
                                 Value(QStringLiteral("3*4")), Value(1), Value(i), Value(l)});
                list.push_back({Value(QStringLiteral("B1")), Value(i * 10 + l), Value(0), Value(l), Value(QStringLiteral("001")),
                                Value(finish), Value(QStringLiteral("床")), Value(QStringLiteral("材料%1").arg(i)), Value(QStringLiteral("1"))});
            }
        }
        db->beginTrans();
        db->bulkInsert(QStringLiteral("O_仕上拾D1TYPE"),
                       {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("連番"),
                        QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称"), QStringLiteral("天井"),
                        QStringLiteral("巾木"), QStringLiteral("ショットコード"), QStringLiteral("仕上区分ｺｰﾄﾞ")},
                       rooms);
        db->bulkInsert(QStringLiteral("O_仕上TYPEﾘﾝｸ"), {QStringLiteral("区分"), QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ"), QStringLiteral("仕上ﾘﾝｸｷｰ")},
                       links);
        db->bulkInsert(QStringLiteral("O_仕上拾D9TYPE"),
                       {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                        QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("増減式"), QStringLiteral("キー１"),
                        QStringLiteral("キー２"), QStringLiteral("キー３")},
                       lines);
        db->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                       {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("連番"), QStringLiteral("枝番"),
                        QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("場所名称"),
                        QStringLiteral("仕上名称"), QStringLiteral("単位")},
                       list);
        db->commitTrans();
    }
    ~Project()
    {
        db.reset();
        platform::db::dropDatabase(settings);
    }
};

bool skipWithoutPg(benchmark::State& state, Backend backend)
{
    if (backend == Backend::Postgres && qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        state.SkipWithError("TEV_TEST_PG not set");
        return true;
    }
    return false;
}

// Every value of every row read, as the grids read them.
long long readAll(platform::db::Recordset& rs)
{
    long long n = 0;
    for (; !rs.eof(); rs.moveNext())
        for (int i = 0; i < rs.fieldCount(); ++i)
            n += rs.value(i).isNull() ? 0 : 1;
    return n;
}

// The rows put into a grid of their columns with 50 spare rows, as the screen does.
template <class Row> int fillGrid(const std::vector<Row>& rows)
{
    const int cols = int(std::tuple_size_v<Row>) - 1;
    platform::GridModel g(cols, 50);
    g.setRedraw(false);
    g.setMaxRows(int(rows.size()) + 50);
    for (int r = 1; r <= int(rows.size()); ++r)
        for (int c = 1; c <= cols; ++c)
            g.setText(c, r, rows[size_t(r - 1)][size_t(c)]);
    g.setRedraw(true);
    return g.maxRows();
}

const QMap<QString, QString> kParts{{QStringLiteral("  1"), QStringLiteral("床")}};
const UnitNames kUnits = [](const QString& c) { return c == u"1" ? QStringLiteral("m2") : QString(); };

void fill(benchmark::State& state, Backend backend)
{
    if (skipWithoutPg(state, backend))
        return;
    Project p(backend);
    for (auto _ : state) {
        std::vector<FinishRow> rows;
        for (FinishItem& it : loadFinishItems(*p.db, 1, kParts, kUnits))
            rows.push_back(std::move(it.row));
        benchmark::DoNotOptimize(fillGrid(rows));
    }
}

void fillBare(benchmark::State& state, Backend backend)
{
    if (skipWithoutPg(state, backend))
        return;
    Project p(backend);
    for (auto _ : state) {
        auto rs = p.db->query(QStringLiteral("SELECT D.仕上部位ｺｰﾄﾞ, D.仕上仕上ｺｰﾄﾞ, D.キー１, D.キー２, B.仕上表部位ｺｰﾄﾞ, B.場所名称, "
                                             "B.仕上名称, B.規格名称, B.単位 FROM O_仕上拾D9TYPE D LEFT JOIN O_仕上ﾘｽﾄB1 B "
                                             "ON D.仕上部位ｺｰﾄﾞ = B.仕上表部位ｺｰﾄﾞ AND D.仕上仕上ｺｰﾄﾞ = B.仕上表仕上ｺｰﾄﾞ AND B.枝番 = 1 "
                                             "WHERE D.キー１ = ? AND D.キー３ = 1 ORDER BY D.キー１, D.キー２"),
                              {Value(1)});
        benchmark::DoNotOptimize(readAll(*rs));
    }
}

void save(benchmark::State& state, Backend backend)
{
    if (skipWithoutPg(state, backend))
        return;
    Project p(backend);
    std::vector<FinishRow> rows;
    for (const FinishItem& it : loadFinishItems(*p.db, 1, kParts, kUnits))
        rows.push_back(it.row);
    TypeFinishStore store(*p.db);
    for (auto _ : state)
        store.save(1, rows);
}

void saveBare(benchmark::State& state, Backend backend)
{
    if (skipWithoutPg(state, backend))
        return;
    Project p(backend);
    // The very lines the save writes: one save, then its rows read back
    // with every line column, so that the bare insert stores the same
    // values (the names of the finish list, the blank fills) the save does.
    {
        std::vector<FinishRow> rows;
        for (const FinishItem& it : loadFinishItems(*p.db, 1, kParts, kUnits))
            rows.push_back(it.row);
        TypeFinishStore(*p.db).save(1, rows);
    }
    const QStringList& cols = takeoff::screen::lineColumns();
    std::vector<std::vector<Value>> recs;
    auto rs = p.db->query(QStringLiteral("SELECT %1 FROM O_仕上拾D9TYPE WHERE キー１ = ? ORDER BY キー２, キー３")
                              .arg(cols.join(QStringLiteral(", "))),
                          {Value(1)});
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<Value> r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r.push_back(rs->value(i));
        recs.push_back(std::move(r));
    }
    rs.reset();
    if (recs.size() != size_t(kItems * kLinesPerItem)) {
        state.SkipWithError("the save wrote another number of lines");
        return;
    }
    for (auto _ : state) {
        p.db->beginTrans();
        p.db->execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE WHERE キー１ = ?"), {Value(1)});
        p.db->bulkInsert(QStringLiteral("O_仕上拾D9TYPE"), cols, recs);
        p.db->commitTrans();
    }
}

void roomsLoad(benchmark::State& state, Backend backend)
{
    if (skipWithoutPg(state, backend))
        return;
    Project p(backend);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fillGrid(loadRooms(*p.db, 10, {})));
    }
}

void roomsLoadBare(benchmark::State& state, Backend backend)
{
    if (skipWithoutPg(state, backend))
        return;
    Project p(backend);
    for (auto _ : state) {
        auto rs = p.db->query(QStringLiteral("SELECT D.* FROM O_仕上TYPEﾘﾝｸ L INNER JOIN O_仕上拾D1TYPE D ON L.仕上ﾘﾝｸｷｰ = D.キー１ "
                                             "WHERE L.ﾀｲﾌﾟﾘﾝｸｷｰ = ? ORDER BY D.キー２"),
                              {Value(10)});
        benchmark::DoNotOptimize(readAll(*rs));
    }
}

#define TYPE_BENCH(name, fn)                                                                                   \
    void name(benchmark::State& s) { fn(s, Backend::Sqlite); }                                                 \
    void name##_Postgres(benchmark::State& s) { fn(s, Backend::Postgres); }                                    \
    BENCHMARK(name)->Unit(benchmark::kMillisecond);                                                            \
    BENCHMARK(name##_Postgres)->Unit(benchmark::kMillisecond)

TYPE_BENCH(BM_TypeFinish_Fill, fill);
TYPE_BENCH(BM_TypeFinish_Fill_Bare, fillBare);
TYPE_BENCH(BM_TypeFinish_Save, save);
TYPE_BENCH(BM_TypeFinish_Save_Bare, saveBare);
TYPE_BENCH(BM_TypeRooms_Load, roomsLoad);
TYPE_BENCH(BM_TypeRooms_Load_Bare, roomsLoadBare);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ms = reporter.times;
    auto ratio = [&ms](const std::string& a, const std::string& b) {
        if (ms.count(a) && ms.count(b) && ms[b] > 0)
            std::printf("%s / %s = %.2f\n", a.c_str(), b.c_str(), ms[a] / ms[b]);
    };
    for (const char* suffix : {"", "_Postgres"}) {
        const std::string s = suffix;
        ratio("BM_TypeFinish_Fill" + s, "BM_TypeFinish_Fill_Bare" + s);
        ratio("BM_TypeFinish_Save" + s, "BM_TypeFinish_Save_Bare" + s);
        ratio("BM_TypeRooms_Load" + s, "BM_TypeRooms_Load_Bare" + s);
    }
    benchmark::Shutdown();
    return 0;
}
