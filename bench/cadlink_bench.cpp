// The CAD and digitiser link on a project database, each beside the bare
// operation it stands on:
//
//   BM_CadMaster_10000          TEVMst.DAT for 10,000 finish-list lines: the
//                               records read and built, the file written
//                               (Shift-JIS, atomic replace)
//   BM_CadMaster_Bare           the same bytes written to a file with QFile
//   BM_Digitiser_Import         500 rooms × 20 measured lines imported into an
//                               empty SQLite project, one transaction
//   BM_Digitiser_Import_Postgres the same on the PostgreSQL server of TEV_TEST_PG
//   BM_Digitiser_Import_Bare    raw sqlite3 INSERTs of the same 500 room rows
//                               and 10,000 line rows, one transaction
//   BM_ShotFiles_ToRows         a 200-side outline with 500 area pieces: its two
//                               Shift-JIS exchange files read and its rows
//                               stored under a new outline code, one transaction
//   BM_ShotFiles_ToRows_Bare    the same two files read with QFile and the same
//                               1 + 200 + 500 rows inserted with raw sqlite3
//
// After the runs the program prints each command's ratio to its bare
// operation.
#include "bench_pg.h"
#include "bench_times.h"
#include "app/schema/databases.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "takeoff/cadlink/cad_master.h"
#include "takeoff/cadlink/digitiser.h"
#include "takeoff/shot/shot_files.h"
#include "takeoff/shot/shot_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

// Points at the QTemporaryDir local to main and does not own it. It is null until main sets it, so
// nothing that builds a path from it may run earlier, for instance from a static initialiser.
QTemporaryDir* g_dir = nullptr;
// Shared by Project and openBare, both of which increment it before use, so no two databases or
// bare files of one process get the same name.
int g_seq = 0;

// Both the import and its bare counterpart loop over these two constants, which keeps their row
// counts equal: 500 × 20 = 10,000 lines. Changing one changes both sides of the ratio.
constexpr int kRooms = 500;
constexpr int kLines = 20;

// A project database that lives as long as the object: the constructor creates and fills it, the
// destructor drops it. The benchmarks build it before their timed loop, so its cost is not
// measured.
struct Project {
    ConnectionSettings settings;
    std::unique_ptr<Connection> db;
    Project(Backend backend, int listLines)
    {
        // The process id keeps two benchmark processes apart on a shared server, and the counter
        // keeps apart the projects of one process.
        const QString name = QStringLiteral("Q80_bench_cad_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_seq);
        settings = bench::benchDatabase(backend, g_dir->path(), name);
        platform::db::createDatabase(settings);
        db = Connection::open(settings);
        schema::createDatabase(*db, schema::databaseLike(schema::kProjectTemplate, name));
        db->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 0)"));
        std::vector<std::vector<Value>> rows;
        for (int k = 1; k <= listLines; ++k) {
            const QString part = QString::number(11 + k % 40).rightJustified(3, QLatin1Char('0'));
            const QString finish = QString::number(k).rightJustified(10, QLatin1Char('0'));
            // The values stand in the order of the column list given to bulkInsert below. The two
            // must be changed together.
            rows.push_back({Value(QStringLiteral("B1")), Value(k), Value(k), Value(1), Value(part), Value(finish), Value(part), Value(finish),
                            Value(QStringLiteral("仕上%1").arg(k)), Value(QStringLiteral("1")), Value(1)});
        }
        db->beginTrans();
        db->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                       {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("連番"), QStringLiteral("枝番"),
                        QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"),
                        QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称"), QStringLiteral("単位"), QStringLiteral("罫線指示")},
                       rows);
        db->commitTrans();
    }
    ~Project()
    {
        // The connection is closed before the drop, so that the database is not removed while this
        // object still holds it open.
        db.reset();
        // A destructor must not let an exception out, since that would end the program, so a
        // failed drop is swallowed and the remaining benchmarks still run.
        try {
            platform::db::dropDatabase(settings);
        } catch (...) {
        }
    }
};

// Shared by both master benchmarks, so that the bare one writes the records of the same context.
Digitaiza::MasterContext masterContext()
{
    return {QStringLiteral("ABC"), QStringLiteral("(local)"), QStringLiteral("D:\\"), QString(), false};
}

void BM_CadMaster_10000(benchmark::State& state)
{
    Project p(Backend::Sqlite, 10000);
    const QString path = g_dir->path() + QStringLiteral("/TEVMst.DAT");
    for (auto _ : state) {
        // The records are read and built again on each pass, so the query and the building count
        // in the time as well as the writing.
        const auto records = Digitaiza::CadMst_Records({*p.db, nullptr, nullptr}, masterContext());
        // The test for an empty result comes first, because the second operand dereferences it.
        if (!records || !Digitaiza::writeMasterFile(path, *records))
            state.SkipWithError("not written");
    }
}

void BM_CadMaster_Bare(benchmark::State& state)
{
    // The same list length as in BM_CadMaster_10000, so that the records, and with them the bytes,
    // are comparable.
    Project p(Backend::Sqlite, 10000);
    QByteArray bytes;
    const QStringList records = Digitaiza::CadMst_Records({*p.db, nullptr, nullptr}, masterContext()).value_or(QStringList());
    // Encoding and joining happen before the loop, which leaves only opening, truncating, writing
    // and closing the file to be timed.
    for (const QString& r : records)
        bytes += platform::cp932::encode(r) + "\r\n";
    const QString path = g_dir->path() + QStringLiteral("/bare.DAT");
    for (auto _ : state) {
        // The file object is local to the pass. Its destructor closes the file, so flushing what
        // QFile has buffered falls inside the timing.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            state.SkipWithError("not written");
    }
}

// 500 rooms of 20 measured lines, each line naming one of the finishes.
Digitaiza::ImportRequest importRequest()
{
    Digitaiza::ImportRequest r;
    int line = 0;
    for (int room = 1; room <= kRooms; ++room) {
        r.rows.push_back({QStringList{QStringLiteral("H"), QStringLiteral("1"), QString::number(1 + room % 9), QString::number(room),
                                      QStringLiteral("部屋%1").arg(room), QString(), QStringLiteral("1"), QStringLiteral("3600"),
                                      QStringLiteral("2700"), QStringLiteral("2400"), QStringLiteral("60")},
                          QStringLiteral("1F"), ++line});
        for (int l = 1; l <= kLines; ++l) {
            const int k = 1 + (room * kLines + l) % 200;
            r.rows.push_back({QStringList{QStringLiteral("D"), QString::number(11 + k % 40), QString::number(k), QString(), QString(),
                                          QStringLiteral("3.6*2.7+%1").arg(l), QString()},
                              QStringLiteral("1F"), ++line});
        }
    }
    // The room list is derived from the rows, so it has to be made after the last of them is
    // added.
    r.rooms = Digitaiza::roomList(r.rows, {});
    r.login = QStringLiteral("bench");
    return r;
}

// Takes the rooms, their lines and their memory formulas out between passes, so that each import
// starts without the rows of the last. The finish list stays, because the request's lines refer to
// it.
void clearRooms(Connection& db)
{
    db.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
    db.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
    db.execute(QStringLiteral("DELETE FROM ﾒﾓﾘ式物件"));
}

void runImport(benchmark::State& state, Backend backend)
{
    // Tested before the project is made, since making it would already need the server. The run is
    // then reported as skipped with this message.
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    // The 200 list lines match the modulus in importRequest.
    Project p(backend, 200);
    const Digitaiza::ImportRequest request = importRequest();
    for (auto _ : state) {
        state.PauseTiming();
        clearRooms(*p.db);
        state.ResumeTiming();
        // The request is built once and passed unchanged on each pass, so building it is not
        // timed. The check below expects all 10,000 measured lines to be counted as imported.
        const Digitaiza::ImportResult r = Digitaiza::Import_Main(*p.db, request);
        if (!r.done || r.lines != kRooms * kLines)
            state.SkipWithError("import failed");
    }
}

void BM_Digitiser_Import(benchmark::State& state)
{
    runImport(state, Backend::Sqlite);
}

void BM_Digitiser_Import_Postgres(benchmark::State& state)
{
    runImport(state, Backend::Postgres);
}

// A new raw SQLite file in WAL mode; nullptr (the run skipped) when it cannot be opened.
sqlite3* openBare(benchmark::State& state)
{
    const QByteArray file = (g_dir->path() + QStringLiteral("/bare_%1.db").arg(++g_seq)).toUtf8();
    sqlite3* raw = nullptr;
    // SQLITE_OPEN_NOMUTEX turns off the connection's own locking, so the handle must not be used
    // by two threads at once.
    if (sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        state.SkipWithError("open failed");
        // SQLite can hand back a handle even when opening fails, and it has to be closed all the
        // same. Closing a null handle does nothing.
        sqlite3_close(raw);
        return nullptr;
    }
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // The caller owns the handle and closes it after finalising its statements.
    return raw;
}

void BM_Digitiser_Import_Bare(benchmark::State& state)
{
    // A plain SQLite file with the columns the import writes (no collations, no triggers).
    sqlite3* raw = openBare(state);
    // openBare has already recorded the error on the state, so returning is enough.
    if (!raw)
        return;
    // The room key is an INTEGER PRIMARY KEY and so is the table's rowid, needing no index of its
    // own. The three-part key of the lines does get a separate index, whose upkeep is part of the
    // bare cost.
    const QByteArray create = QStringLiteral(
        "CREATE TABLE \"O_仕上拾Ｄ１\" (\"区分\" TEXT, \"連番\" INTEGER, \"枝番\" INTEGER, \"仕上区分ｺｰﾄﾞ\" INTEGER, \"階ｺｰﾄﾞ1\" TEXT, "
        "\"部屋ＮＯ\" TEXT, \"部屋名称\" TEXT, \"最大寸法Ｘ\" TEXT, \"最大寸法Ｙ\" TEXT, \"天井\" TEXT, \"巾木\" TEXT, \"床面積\" INTEGER, "
        "\"周長\" INTEGER, \"壁面積\" INTEGER, \"キー１\" INTEGER PRIMARY KEY, \"キー２\" INTEGER);"
        "CREATE TABLE \"O_仕上拾Ｄ９\" (\"区分\" TEXT, \"連番Ｄ１\" INTEGER, \"連番Ｄ９\" INTEGER, \"枝番\" INTEGER, \"仕上部位ｺｰﾄﾞ\" TEXT, "
        "\"仕上仕上ｺｰﾄﾞ\" TEXT, \"仕上ﾘｽﾄｺｰﾄﾞ部位\" TEXT, \"仕上ﾘｽﾄｺｰﾄﾞ仕上\" TEXT, \"仕上名称\" TEXT, \"単位\" TEXT, \"自動演算\" TEXT, "
        "\"増減式\" TEXT, \"行計\" TEXT, \"計\" TEXT, \"罫線指示\" INTEGER, \"キー１\" INTEGER, \"キー２\" INTEGER, \"キー３\" INTEGER, "
        "PRIMARY KEY (\"キー１\", \"キー２\", \"キー３\"));").toUtf8();
    sqlite3_exec(raw, create.constData(), nullptr, nullptr, nullptr);
    // Three parameters fill the row, ?1 serving as number and as both keys. The constants follow
    // from the 360 × 270 room of height 240: floor 360 × 270 = 97200, wall 2 × (360 + 270) × 240 =
    // 302400, and perimeter 1260, held times 100 as 126000.
    const QByteArray roomSql = QStringLiteral("INSERT INTO \"O_仕上拾Ｄ１\" (\"区分\", \"連番\", \"枝番\", \"仕上区分ｺｰﾄﾞ\", \"階ｺｰﾄﾞ1\", \"部屋ＮＯ\", "
                                              "\"部屋名称\", \"最大寸法Ｘ\", \"最大寸法Ｙ\", \"天井\", \"巾木\", \"床面積\", \"周長\", \"壁面積\", "
                                              "\"キー１\", \"キー２\") VALUES ('D1', ?1, 0, 1, ' 1', ?2, ?3, '  360', '  270', '  240', ' 60', "
                                              "97200, 126000, 302400, ?1, ?1)")
                                   .toUtf8();
    // Room and line number are used for both the numbering and the key columns, so the key (room,
    // line, 1) is unique within a pass.
    const QByteArray lineSql = QStringLiteral("INSERT INTO \"O_仕上拾Ｄ９\" (\"区分\", \"連番Ｄ１\", \"連番Ｄ９\", \"枝番\", \"仕上部位ｺｰﾄﾞ\", "
                                              "\"仕上仕上ｺｰﾄﾞ\", \"仕上ﾘｽﾄｺｰﾄﾞ部位\", \"仕上ﾘｽﾄｺｰﾄﾞ仕上\", \"仕上名称\", \"単位\", \"自動演算\", "
                                              "\"増減式\", \"行計\", \"計\", \"罫線指示\", \"キー１\", \"キー２\", \"キー３\") VALUES ('D9', ?1, ?2, 1, "
                                              "'011', ?3, '011', ?3, ?4, '1', ' ', ?5, '0', '0', 1, ?1, ?2, 1)")
                                   .toUtf8();
    sqlite3_stmt* room = nullptr;
    sqlite3_stmt* line = nullptr;
    if (sqlite3_prepare_v2(raw, roomSql.constData(), -1, &room, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(raw, lineSql.constData(), -1, &line, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is taken before the close.
        state.SkipWithError(sqlite3_errmsg(raw));
        // If the first prepare failed, this is null and finalising it does nothing. If the second
        // failed, this statement must go before the connection can close.
        sqlite3_finalize(room);
        sqlite3_close(raw);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Without this the second pass would collide with the keys of the first. It commits on its
        // own, outside the timed part.
        sqlite3_exec(raw, "DELETE FROM \"O_仕上拾Ｄ１\"; DELETE FROM \"O_仕上拾Ｄ９\";", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // One transaction surrounds all 10,500 inserts; otherwise each would commit by itself.
        // IMMEDIATE takes the write lock here and not at the first insert.
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int k = 1; k <= kRooms; ++k) {
            const QByteArray no = QString::number(k).rightJustified(4).toUtf8();
            const QByteArray name = QStringLiteral("部屋%1").arg(k).toUtf8();
            sqlite3_bind_int(room, 1, k);
            // The length -1 reads up to the terminating zero, and SQLITE_TRANSIENT makes SQLite
            // copy the text, so the local buffers may go out of scope.
            sqlite3_bind_text(room, 2, no.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(room, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(room);
            // A stepped statement must be reset before it can be bound again for the next row.
            sqlite3_reset(room);
            for (int l = 1; l <= kLines; ++l) {
                const QByteArray finish = QString::number(l).rightJustified(10, QLatin1Char('0')).toUtf8();
                const QByteArray fname = QStringLiteral("仕上%1").arg(l).toUtf8();
                const QByteArray formula = QStringLiteral("3.6*2.7+%1").arg(l).toUtf8();
                sqlite3_bind_int(line, 1, k);
                sqlite3_bind_int(line, 2, l);
                sqlite3_bind_text(line, 3, finish.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 4, fname.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 5, formula.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(line);
                sqlite3_reset(line);
            }
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(room);
    sqlite3_finalize(line);
    sqlite3_close(raw);
}

// The two exchange files of a 200-side outline with 500 triangles.
constexpr int kSides = 200, kPieces = 500;

void writeLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString& l : lines)
        f.write(platform::cp932::encode(l) + "\r\n");
}

// Writes both files on construction, from fixed content and under fixed names, so the two shot
// benchmarks read identical input whichever runs first. The files stay until the temporary
// directory goes.
struct ShotFiles {
    QString outline, pieces;
    ShotFiles()
    {
        outline = g_dir->path() + QStringLiteral("/QZSHOT.txt");
        pieces = g_dir->path() + QStringLiteral("/QZSHOT3.txt");
        QStringList l{QStringLiteral("250"), QStringLiteral("x\t 1\t101\t事務室\t1250.5\t250.0\t2400\t60")};
        // The sides lie end to end along one axis: side 1 runs from 0 to 1250, side 2 from 1250 to
        // 2500. The bare benchmark binds the same start and end values.
        for (int n = 1; n <= kSides; ++n)
            l << QStringLiteral("%1\t1.25\t0\t%2\t0\t%3\t0\t0\t0\t0\t0\t0").arg(n).arg((n - 1) * 1250).arg(n * 1250);
        writeLines(outline, l);
        QStringList p;
        // Each piece is the same right triangle with corners (0,0), (3,0) and (0,4) and sides 3, 4
        // and 5. Its area of 3 × 4 / 2 = 6 is the constant in the bare insert.
        for (int i = 1; i <= kPieces; ++i)
            p << QStringLiteral("P%1\t0\t0\t0\t3\t0\t0\t4\t0\t0\t3\t4\t5").arg(i);
        writeLines(pieces, p);
    }
};

void BM_ShotFiles_ToRows(benchmark::State& state)
{
    Project p(Backend::Sqlite, 1);
    const ShotFiles files;
    for (auto _ : state) {
        state.PauseTiming();
        // The three tables are emptied with the clock stopped, so the stored rows do not pile up
        // from pass to pass.
        p.db->execute(QStringLiteral("DELETE FROM O_ショット"));
        p.db->execute(QStringLiteral("DELETE FROM O_ショット座標"));
        p.db->execute(QStringLiteral("DELETE FROM O_ショット三角形"));
        state.ResumeTiming();
        // A new outline for each pass, so that the counts checked below come from this reading
        // alone.
        takeoff::shot::ShotOutline o;
        // The pieces are read into the outline the first call filled. The counts of 200 and 500
        // are checked besides the status, so a reading that came up short cannot pass as a fast
        // one.
        if (takeoff::shot::readOutlineFile(files.outline, o) != takeoff::shot::ReadStatus::Ok
            || takeoff::shot::readPieceFile(files.pieces, o.pieces) != takeoff::shot::ReadStatus::Ok
            || o.sides.size() != size_t(kSides) || o.pieces.size() != size_t(kPieces)) {
            state.SkipWithError("files not read");
            return;
        }
        p.db->beginTrans();
        takeoff::shot::storeOutlineUnder(*p.db, 0, o);
        p.db->commitTrans();
    }
}

void BM_ShotFiles_ToRows_Bare(benchmark::State& state)
{
    const ShotFiles files;
    sqlite3* raw = openBare(state);
    if (!raw)
        return;
    sqlite3_exec(raw,
                 "CREATE TABLE s (code INTEGER PRIMARY KEY, area REAL, perimeter REAL, size REAL);"
                 "CREATE TABLE c (code INTEGER, no INTEGER, sym TEXT, len REAL, arc INTEGER, sx REAL, sy REAL, ex REAL, ey REAL, "
                 "cx REAL, cy REAL, r REAL, a1 REAL, a2 REAL, PRIMARY KEY (code, no));"
                 "CREATE TABLE t (code INTEGER, no INTEGER, area REAL, id TEXT, arc INTEGER, x1 REAL, y1 REAL, x2 REAL, y2 REAL, "
                 "x3 REAL, y3 REAL, x4 REAL, y4 REAL, s1 REAL, s2 REAL, s3 REAL, PRIMARY KEY (code, no));",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* side = nullptr;
    sqlite3_stmt* piece = nullptr;
    // The head row repeats the figures of the outline file's first two lines. It has no
    // parameters, so stepping and resetting it is all a pass needs.
    sqlite3_prepare_v2(raw, "INSERT INTO s VALUES (1, 1250.5, 250.0, 250)", -1, &head, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO c VALUES (1, ?1, ?2, 1.25, 0, ?3, 0, ?4, 0, 0, 0, 0, 0, 0)", -1, &side, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO t VALUES (1, ?1, 6, ?2, 0, 0, 0, 3, 0, 0, 4, 0, 0, 3, 4, 5)", -1, &piece, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(raw, "DELETE FROM s; DELETE FROM c; DELETE FROM t;", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // The files are only read here, not decoded or parsed; the inserted values are computed in
        // the loops below. The cost of parsing therefore shows up in the ratio.
        QByteArray bytes;
        for (const QString& path : {files.outline, files.pieces}) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        // Makes the bytes count as used, so the compiler cannot discard the reading.
        benchmark::DoNotOptimize(bytes.data());
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_step(head);
        sqlite3_reset(head);
        for (int n = 1; n <= kSides; ++n) {
            // A two-letter symbol counted in base 26: side 1 is aa, side 27 is ba, side 200 is hr
            // (199 = 7 × 26 + 17). Letters suffice up to 676 sides. The final zero is needed
            // because the bind below passes length -1.
            const char sym[3] = {char('a' + (n - 1) / 26), char('a' + (n - 1) % 26), 0};
            sqlite3_bind_int(side, 1, n);
            sqlite3_bind_text(side, 2, sym, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(side, 3, (n - 1) * 1250);
            sqlite3_bind_int(side, 4, n * 1250);
            sqlite3_step(side);
            sqlite3_reset(side);
        }
        for (int i = 1; i <= kPieces; ++i) {
            const QByteArray id = QStringLiteral("P%1").arg(i).toUtf8();
            sqlite3_bind_int(piece, 1, i);
            sqlite3_bind_text(piece, 2, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(piece);
            sqlite3_reset(piece);
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statements go before the connection, because sqlite3_close refuses while any is still
    // open.
    sqlite3_finalize(head);
    sqlite3_finalize(side);
    sqlite3_finalize(piece);
    sqlite3_close(raw);
}

// These registrations run during static initialisation. The functions themselves are called only
// from RunSpecifiedBenchmarks, when g_dir is set.
BENCHMARK(BM_CadMaster_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CadMaster_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Digitiser_Import)->Unit(benchmark::kMillisecond);
// The count is fixed at three passes instead of being left to the library to choose.
BENCHMARK(BM_Digitiser_Import_Postgres)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Digitiser_Import_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShotFiles_ToRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShotFiles_ToRows_Bare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which loads the platform plugin in its constructor.
    // A value the user has set is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Declared in main so that it outlives every benchmark; the directory and the files left in it
    // are removed when main returns.
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing unless both times are present, as when a filter left one of the pair out. The
    // count calls come first because operator[] would insert a missing name, and the test for zero
    // guards the division. Times of 30 ms and 10 ms print as 3.00.
    auto ratio = [&](const char* a, const char* b) {
        auto& t = reporter.times;
        if (t.count(a) && t.count(b) && t[b] > 0)
            std::printf("%s / %s = %.2f (%.1f ms / %.1f ms)\n", a, b, t[a] / t[b], t[a], t[b]);
    };
    ratio("BM_CadMaster_10000", "BM_CadMaster_Bare");
    ratio("BM_Digitiser_Import", "BM_Digitiser_Import_Bare");
    // The server import is set against the same raw SQLite run as the SQLite import, so its ratio
    // includes the difference between the two databases.
    ratio("BM_Digitiser_Import_Postgres", "BM_Digitiser_Import_Bare");
    ratio("BM_ShotFiles_ToRows", "BM_ShotFiles_ToRows_Bare");
    benchmark::Shutdown();
    return 0;
}
