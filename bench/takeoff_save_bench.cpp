// Opening and saving one room of the finish take-off: a room of 300 lines
// (100 finish items of three lines, every finish in the finish list, ten
// memory formulas) on a SQLite project, and on the PostgreSQL server of
// TEV_TEST_PG when it is set, each beside the bare operation it stands on:
//
//   BM_TakeoffOpen300          the room read into the open-room state: its row
//                              into the header, its lines (with the list's
//                              spec rows) into the item grid, memory formulas
//                              and pillar rows (the recalculation is not in it)
//   BM_TakeoffOpen_Bare        raw sqlite3: the same room row, memory rows,
//                              pillar rows and joined line rows stepped
//                              through, every column read as text
//   BM_TakeoffSave300          the save of the room when it is left: plan,
//                              comparison of its 100 finishes with the list,
//                              and the write transaction
//   BM_TakeoffSave300_New20    the same with 20 finishes new to the list
//   BM_TakeoffOpen_Layer       the reads of BM_TakeoffOpen_Bare through the
//                              database layer (all rows at once), no grid
//   BM_TakeoffSave_Layer       the writes of BM_TakeoffSave_Bare through the
//                              database layer (bound values, one transaction)
//   BM_TakeoffSave_Bare        raw sqlite3: one transaction that updates the
//                              room row and rewrites its 10 memory rows, its
//                              shape row and 300 line rows with what the
//                              save writes (the tables' collation and width
//                              checks included), commit included
//   BM_TakeoffSave_New20_Bare  the same with the list lines of 20 new
//                              finishes inserted as the save stores them
//                              (fresh keys and codes each time, detail-code
//                              columns filled), after one delete of spare
//                              spec rows per finish
//
// Each save also reports `write_ms`, its write transaction alone (begin to
// commit; the plan is read in it). After the runs the program prints the
// ratios.
#include "table_dump.h"
#include "bench_pg.h"
#include "raw_sqlite.h"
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
namespace ss = finishlist::layout::ss;

namespace {

// Points at the temporary directory that lives in main, which sets it before the benchmarks run.
// settingsFor dereferences it for SQLite projects, so no such project can be built earlier.
QTemporaryDir* g_dir = nullptr;
// Milliseconds by name, with two kinds of key: the plain benchmark name, stored by Reporter, and
// "write " plus the name, stored by save(). main reads both for the ratios. A later run under the
// same name replaces the earlier figure.
std::map<std::string, double> g_ms;
// Counts the databases made in this process. Together with the process id it gives each Project a
// database of its own, even when one benchmark function is called several times.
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
    // Builds everything a benchmark needs before its timing loop starts: the database, its tables,
    // one room row with key 1, and the bulk rows. The benchmarks then read the room back through
    // that same key.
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
        // Runs on over all items, so each list line has its own key: item 1 gets 1 and 2, item 2
        // gets 3 and 4, and the last of the 200 rows gets 200.
        int listKey = 0;
        for (int i = 1; i <= kItems; ++i) {
            // Ten digits with leading zeros, so item 7 becomes "0000000007". The room's lines and
            // the list rows are given the same code, which is what makes each finish one the list
            // already holds.
            const QString finish = QString::number(i).rightJustified(10, u'0');
            for (int l = 1; l <= 3; ++l) {
                const bool first = l == 1, material = l <= 2;
                const QString name = material ? (first ? QStringLiteral("仕上%1").arg(i) : QStringLiteral("下地%1").arg(i)) : QString();
                // The values are matched to lineColumns() by position alone. A column added,
                // dropped or moved there needs the same change here. The formula differs by line:
                // A*B+1, A*B+2, A*B+3.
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
                // Two list rows per item, also matched by position, to the column names written
                // out in the bulk insert below. Only the first row carries the code a second time;
                // the other holds ten blanks there.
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
        // The symbols start after F: m = 1 gives G with the formula A*1, and m = 10 gives P with
        // A*10. The leading 0 and 1 are the type and room key that kMemoryRead selects on.
        for (int m = 1; m <= 10; ++m)
            memory.push_back({Value(0), Value(1), Value(m), Value(QString(QChar(u'F' + m))), Value(QStringLiteral("A*%1").arg(m)),
                              Value(0), Value(QString())});
        // The three bulk inserts share one transaction, so the 510 rows cost a single commit.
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

// Answers yes to the question a save can put to the user, so an unattended run never waits for a
// reply.
struct NoDialog : SaveCalls {
    bool askReplace(const std::vector<JSInfoRow>&) override { return true; }
};

void open(benchmark::State& state, Backend backend)
{
    // Tested before the Project is built, so without the variable no server is contacted and the
    // benchmark is shown as skipped with this message.
    if (backend == Backend::Postgres && qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        state.SkipWithError("TEV_TEST_PG not set");
        return;
    }
    Project p(backend);
    for (auto _ : state) {
        // Each pass reads into a new OpenRoom, so no pass profits from what an earlier one loaded.
        // Making and destroying that state is part of the measured time.
        OpenRoom room;
        room.heyaKey1 = 1;
        readRoom(room, *p.db);
        benchmark::DoNotOptimize(room.ss.lastDataRow());
    }
}

// Reads the room once and then saves that same open state in every pass, so each save starts from
// what the one before left in memory and in the database. With newFinishes at 0 nothing is edited
// between saves.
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
    // Grid rows count from 1 and lastDataRow() is itself a data row, hence the <=.
    for (int r = 1; r <= room.ss.lastDataRow(); ++r)
        if (!room.ss.text(ss::SiageCode, r).isEmpty())
            starts.push_back(r);
    double writeMs = 0;
    int round = 0, saved = 0;
    for (auto _ : state) {
        ++round;
        // Gives the first items codes that are new in every round: round 1 uses 100100 to 100119
        // for 20 finishes, round 2 starts at 100200. The step of 100 keeps rounds apart for up to
        // 100 new finishes, and the seeded codes end at 100. Without fresh codes, the second save
        // would find its finishes already listed.
        for (int i = 0; i < newFinishes && i < int(starts.size()); ++i)
            room.ss.setText(ss::SiageCode, starts[size_t(i)], QString::number(100000 + round * 100 + i));
        NoDialog calls;
        const SaveOutcome o = Chk_SListCode_B1_Main(room, *p.db, SaveMode::Leave, calls);
        saved += o.saved ? 1 : 0;
        writeMs += o.writeMs;
    }
    // Checked once after the loop, so the loop only counts. One failed save marks the whole run as
    // an error, and Reporter then does not record its time.
    if (saved != int(state.iterations()))
        state.SkipWithError("a save failed");
    // Done outside the timed loop. The label ends in the iteration count because the contents
    // depend on it: each round with new finishes leaves further codes behind.
    bench::dumpTables(*p.db, {QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("O_仕上拾Ｄ９"),
                              QStringLiteral("ﾒﾓﾘ式物件")},
                      QString::fromUtf8(name) + QStringLiteral("_") + QString::number(state.iterations()));
    // The average per save. The lower bound of 1 keeps the division valid if no iteration ran.
    state.counters["write_ms"] = writeMs / double(std::max<int>(1, int(state.iterations())));
    // The library may call this function several times with growing iteration counts. Each call
    // overwrites the entry, so the figure of the last one remains.
    g_ms[std::string("write ") + name] = state.counters["write_ms"];
}

void BM_TakeoffOpen300(benchmark::State& state) { open(state, Backend::Sqlite); }
void BM_TakeoffOpen300_Postgres(benchmark::State& state) { open(state, Backend::Postgres); }
// The string must equal the registered benchmark name, because main looks up "write
// BM_TakeoffSave300" next to the plain name. A mismatch would make the ratio line silently
// disappear.
void BM_TakeoffSave300(benchmark::State& state) { save(state, Backend::Sqlite, 0, "BM_TakeoffSave300"); }
void BM_TakeoffSave300_New20(benchmark::State& state) { save(state, Backend::Sqlite, 20, "BM_TakeoffSave300_New20"); }
void BM_TakeoffSave300_Postgres(benchmark::State& state) { save(state, Backend::Postgres, 0, "BM_TakeoffSave300_Postgres"); }
void BM_TakeoffSave300_New20_Postgres(benchmark::State& state) { save(state, Backend::Postgres, 20, "BM_TakeoffSave300_New20_Postgres"); }

// ---- the bare operations, raw sqlite3 on the same file ----

const QString kRoomRead = QStringLiteral("SELECT r.*, n.分類名称 FROM O_仕上拾Ｄ１ r LEFT JOIN 部屋名称 n "
                                         "ON r.部屋名称ｺｰﾄﾞ = n.分類3 WHERE r.キー１ = ?");
// Like the other three reads, this takes the room key as its only parameter, so the callers can
// run all four in one loop with the same argument.
const QString kMemoryRead = QStringLiteral("SELECT 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 AND キー１ = ? "
                                           "ORDER BY コード");
// Project puts no rows into this table, so on a fresh project this measures a query with an empty
// result.
const QString kPillarRead = QStringLiteral("SELECT 枝番, 記号, X方向, Y方向, 面積, 周長 FROM O_柱型 WHERE 柱型キー１ = ? ORDER BY 枝番");
// The left join keeps lines that have no spec row. Project fills no O_仕上ﾘｽﾄB2 rows, so a fresh
// project gives 300 rows whose b columns are null.
const QString kLineRead = QStringLiteral("SELECT d.*, b.* FROM O_仕上拾Ｄ９ d LEFT JOIN O_仕上ﾘｽﾄB2 b ON b.部位コード = d.仕上部位ｺｰﾄﾞ "
                                         "AND b.仕上コード = d.仕上仕上ｺｰﾄﾞ AND b.枝番 = d.キー３ WHERE d.キー１ = ? "
                                         "ORDER BY d.キー２, d.キー３");

void BM_TakeoffOpen_Bare(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    bench::raw::readRoomRuns(state, p.settings.file, {kRoomRead, kMemoryRead, kPillarRead, kLineRead}, 1);
}

// The rows a save of room 1 writes, as the first save left them: the room
// row, its memory rows, its shape row and its line rows; with new finishes
// (the first `newFinishes` items given codes the list does not hold) also
// the list lines the save registered for them.
struct SavedRows {
    // The values are kept as SQLite values, not as text, so saveBare can bind them back with type
    // and padding unchanged.
    std::unique_ptr<bench::raw::Rows> room, memory, shape, lines, listLines;
    explicit SavedRows(Project& p, sqlite3* raw, int newFinishes = 0)
    {
        // Runs the application's own save once, untimed, so that the rows collected below are ones
        // it really wrote.
        OpenRoom r;
        r.heyaKey1 = 1;
        readRoom(r, *p.db);
        // Counts the finishes changed so far and also numbers them: with 20 new finishes the codes
        // are 900000 to 900019, none of which the seeded list holds.
        int set = 0;
        for (int row = 1; row <= r.ss.lastDataRow() && set < newFinishes; ++row)
            if (!r.ss.text(ss::SiageCode, row).isEmpty())
                r.ss.setText(ss::SiageCode, row, QString::number(900000 + set++));
        // The highest list key before the save, 200 for a fresh Project. List rows above it can
        // only have come from this save, which is how they are found again below.
        const Value before = p.db->scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1"));
        NoDialog calls;
        if (!Chk_SListCode_B1_Main(r, *p.db, SaveMode::Leave, calls).saved)
            throw bench::raw::Failed("the save failed");
        // The raw handle is a second connection to the file, so it sees only what the save has
        // committed. These reads must therefore come after it.
        room = bench::raw::take(raw, QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("キー１ = 1"));
        memory = bench::raw::take(raw, QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("タイプ区分 = 0 AND キー１ = 1"));
        shape = bench::raw::take(raw, QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 1"));
        lines = bench::raw::take(raw, QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = 1"));
        // The order matters to saveBare, which groups these rows by finish and expects the lines
        // of one finish to follow each other.
        listLines = bench::raw::take(raw, QStringLiteral("O_仕上ﾘｽﾄB1"),
                                     QStringLiteral("キー１ > %1 ORDER BY キー１").arg(before.toInt()));
        // Stops the benchmark if the bare writes would not match a full save. The list lines are
        // tested with "at least", since one finish can have several lines. The shape rows are not
        // counted.
        if (room->rows.size() != 1 || memory->rows.size() != 10 || lines->rows.size() != 3 * kItems
            || listLines->rows.size() < size_t(newFinishes))
            throw bench::raw::Failed("the saved room is not as expected");
    }
};

// The bare writes of a save; with new finishes also their list lines
// inserted under fresh keys and codes each time, after one delete of spare
// spec rows per finish, as the save registers them.
void saveBare(benchmark::State& state, int newFinishes)
{
    Project p(Backend::Sqlite);
    sqlite3* raw = nullptr;
    try {
        raw = bench::raw::open(p.settings.file);
        const SavedRows saved(p, raw, newFinishes);
        const QStringList& listCols = saved.listLines->columns;
        // Positions in the column list start at 0 and are -1 for a missing name, while SQLite
        // parameters start at 1. That is why the binds below add 1.
        const int keyAt = int(listCols.indexOf(QStringLiteral("キー１")));
        const int finishAt = int(listCols.indexOf(QStringLiteral("仕上表仕上ｺｰﾄﾞ")));
        const int listFinishAt = int(listCols.indexOf(QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ")));
        const int partAt = int(listCols.indexOf(QStringLiteral("仕上表部位ｺｰﾄﾞ")));
        const int edaAt = int(listCols.indexOf(QStringLiteral("枝番")));
        if (newFinishes > 0 && (keyAt < 0 || finishAt < 0 || listFinishAt < 0 || partAt < 0 || edaAt < 0))
            throw bench::raw::Failed("the list columns are not as expected");
        // Each new finish: its first list line and its number of lines.
        std::vector<std::pair<size_t, int>> finishes;
        // Branch number 1 opens a new finish and each row adds to the finish last opened. Branch
        // numbers 1, 2, 1, 2 give the pairs (0, 2) and (2, 2): first row and number of lines.
        for (size_t i = 0; i < saved.listLines->rows.size(); ++i) {
            if (sqlite3_value_int(saved.listLines->rows[i][size_t(edaAt)]) == 1)
                finishes.push_back({i, 0});
            if (!finishes.empty())
                ++finishes.back().second;
        }
        // All statements are prepared once, ahead of the loop, so the timing covers binding,
        // stepping and the transaction but not SQL parsing.
        bench::raw::Stmt insList(raw, saved.listLines->insertSql());
        bench::raw::Stmt delSpec(raw, QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB2 WHERE 部位コード = ? AND 仕上コード = ? "
                                                     "AND 枝番 >= 1 AND 枝番 <= ?"));
        // The first key handed out is 1000001, far above the seeded keys, and it rises with each
        // inserted list line across all rounds.
        int nextKey = 1000000, round = 0;
        // The room row updated in every column but its key, with what it holds.
        QStringList sets;
        // Position k holds the room column that belongs to the (k + 1)th question mark of the
        // update. It is filled together with sets, so the two stay in step.
        std::vector<int> setAt;
        for (int i = 0; i < int(saved.room->columns.size()); ++i)
            if (saved.room->columns[i] != QStringLiteral("キー１")) {
                sets << QLatin1Char('"') + saved.room->columns[i] + QStringLiteral("\" = ?");
                setAt.push_back(i);
            }
        bench::raw::Stmt update(raw, QStringLiteral("UPDATE O_仕上拾Ｄ１ SET %1 WHERE キー１ = 1").arg(sets.join(u',')));
        bench::raw::Stmt delMemory(raw, QStringLiteral("DELETE FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 AND キー１ = 1"));
        bench::raw::Stmt delShape(raw, QStringLiteral("DELETE FROM O_部屋形状 WHERE 部屋形状キー１ = 1"));
        bench::raw::Stmt delLines(raw, QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 1"));
        bench::raw::Stmt insMemory(raw, saved.memory->insertSql());
        bench::raw::Stmt insShape(raw, saved.shape->insertSql());
        bench::raw::Stmt insLines(raw, saved.lines->insertSql());
        // Runs a statement that returns no rows. The reset is needed before it can be bound or
        // stepped again in the next round; bound values survive it.
        const auto run = [raw](sqlite3_stmt* st, const char* what) {
            bench::raw::check(raw, sqlite3_step(st), SQLITE_DONE, what);
            sqlite3_reset(st);
        };
        for (auto _ : state) {
            // Takes the write lock at once instead of at the first write. All the writes up to
            // COMMIT share this one transaction.
            bench::raw::exec(raw, QStringLiteral("BEGIN IMMEDIATE"));
            for (size_t k = 0; k < setAt.size(); ++k)
                sqlite3_bind_value(update.st, int(k + 1), saved.room->rows[0][size_t(setAt[k])]);
            run(update.st, "update");
            // Here and for the shape and line rows, the delete must come first: the saved rows go
            // back under the same keys, so inserting before it would clash with the old rows or be
            // wiped out by it.
            run(delMemory.st, "delete");
            bench::raw::insertAll(raw, *saved.memory, insMemory.st);
            run(delShape.st, "delete");
            bench::raw::insertAll(raw, *saved.shape, insShape.st);
            run(delLines.st, "delete");
            bench::raw::insertAll(raw, *saved.lines, insLines.st);
            ++round;
            for (size_t f = 0; f < finishes.size(); ++f) {
                const auto [first, count] = finishes[f];
                // A code that differs per round and finish: round 1 gives 0000001000 to 0000001019
                // for 20 finishes, round 2 starts at 0000002000. This stays unique as long as
                // there are fewer than 1000 finishes a round.
                const QByteArray code = QString::number(round * 1000 + int(f)).rightJustified(10, u'0').toUtf8();
                sqlite3_bind_value(delSpec.st, 1, saved.listLines->rows[first][size_t(partAt)]);
                // SQLITE_TRANSIENT makes SQLite copy the bytes. The statement keeps its binding
                // after the step, while code is destroyed at the end of this pass.
                sqlite3_bind_text(delSpec.st, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(delSpec.st, 3, count);
                run(delSpec.st, "delete");
                for (size_t i = first; i < first + size_t(count); ++i) {
                    const auto& row = saved.listLines->rows[i];
                    // Binds the saved row as a whole first. The binds after it replace the key and
                    // the codes, so they have to stay behind this loop.
                    for (size_t k = 0; k < row.size(); ++k)
                        sqlite3_bind_value(insList.st, int(k + 1), row[k]);
                    sqlite3_bind_int64(insList.st, keyAt + 1, ++nextKey);
                    sqlite3_bind_text(insList.st, finishAt + 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                    // Only the first line of a finish takes the new code in this column; the
                    // further lines keep the value the save stored there.
                    if (i == first)
                        sqlite3_bind_text(insList.st, listFinishAt + 1, code.constData(), int(code.size()),
                                          SQLITE_TRANSIENT);
                    run(insList.st, "insert");
                }
            }
            bench::raw::exec(raw, QStringLiteral("COMMIT"));
        }
    } catch (const bench::raw::Failed& e) {
        state.SkipWithError(e.what());
    }
    // Reached on success and on failure. If opening threw, raw is still null, which
    // sqlite3_close_v2 accepts. The statements and saved rows belong to the try block and are gone
    // by this point.
    sqlite3_close_v2(raw);
}

void BM_TakeoffSave_Bare(benchmark::State& state) { saveBare(state, 0); }
void BM_TakeoffSave_New20_Bare(benchmark::State& state) { saveBare(state, 20); }

void BM_TakeoffOpen_Layer(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    for (auto _ : state) {
        long long n = 0;
        for (const QString& sql : {kRoomRead, kMemoryRead, kPillarRead, kLineRead}) {
            auto rs = p.db->query(sql, {Value(1)});
            // Tested first because the pillar query returns no rows on this project, and getRows
            // is called only when there is something to fetch.
            if (!rs->eof())
                n += rs->getRows().rowCount;
        }
        benchmark::DoNotOptimize(n);
    }
}

// The writes of BM_TakeoffSave_Bare through the database layer.
void BM_TakeoffSave_Layer(benchmark::State& state)
{
    Project p(Backend::Sqlite);
    sqlite3* raw = nullptr;
    try {
        raw = bench::raw::open(p.settings.file);
        // Needed for its effect, not its rows: it performs a save and checks the result. The rows
        // to write are then read again below as the layer's own Value type.
        const SavedRows saved(p, raw);
        sqlite3_close_v2(raw);
        // Set to null so that the close at the end of the function does not close the same handle
        // twice.
        raw = nullptr;
        // Appends the column names to cols in the order of the values in each row, which
        // bulkInsert relies on. cols must be empty on entry, or names and values would no longer
        // line up.
        const auto valuesOf = [&p](const QString& table, const QString& where, QStringList& cols) {
            auto rs = p.db->query(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where));
            for (int i = 0; i < rs->fieldCount(); ++i)
                cols << rs->field(i).name;
            std::vector<std::vector<Value>> rows;
            for (; !rs->eof(); rs->moveNext()) {
                std::vector<Value> r;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    r.push_back(rs->value(i));
                rows.push_back(std::move(r));
            }
            return rows;
        };
        QStringList roomCols, memoryCols, shapeCols, lineCols;
        const auto room = valuesOf(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("キー１ = 1"), roomCols);
        const auto memory = valuesOf(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("タイプ区分 = 0 AND キー１ = 1"), memoryCols);
        const auto shape = valuesOf(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 1"), shapeCols);
        const auto lines = valuesOf(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = 1"), lineCols);
        QStringList sets;
        platform::db::Params roomValues;
        // Names and values are added in the same pass, so each question mark meets its own value.
        // room[0] exists because SavedRows has already required exactly one room row.
        for (int i = 0; i < int(roomCols.size()); ++i)
            if (roomCols[i] != QStringLiteral("キー１")) {
                sets << roomCols[i] + QStringLiteral(" = ?");
                roomValues.push_back(room[0][size_t(i)]);
            }
        const QString update = QStringLiteral("UPDATE O_仕上拾Ｄ１ SET %1 WHERE キー１ = 1").arg(sets.join(u','));
        for (auto _ : state) {
            // Stands where saveBare has BEGIN IMMEDIATE. The writes that follow come in the same
            // order as there, so the two times can be compared step for step.
            p.db->beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
            p.db->execute(update, roomValues);
            p.db->execute(QStringLiteral("DELETE FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 AND キー１ = 1"));
            p.db->bulkInsert(QStringLiteral("ﾒﾓﾘ式物件"), memoryCols, memory);
            p.db->execute(QStringLiteral("DELETE FROM O_部屋形状 WHERE 部屋形状キー１ = 1"));
            p.db->bulkInsert(QStringLiteral("O_部屋形状"), shapeCols, shape);
            p.db->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 1"));
            p.db->bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), lineCols, lines);
            p.db->commitTrans();
        }
    } catch (const bench::raw::Failed& e) {
        state.SkipWithError(e.what());
    }
    sqlite3_close_v2(raw);
}

// The unit matters beyond the display: Reporter stores times in the unit of the run, and main
// divides them by write_ms figures, which are in milliseconds. Benchmarks used in a ratio must
// keep the same unit.
BENCHMARK(BM_TakeoffOpen300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffOpen_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffOpen_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave300_New20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffSave_New20_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeoffOpen300_Postgres)->Unit(benchmark::kMillisecond);
// A fixed count means one call and so one Project on the server, with no trial runs to find a
// count. It also adds "/iterations:10" to the reported name, so a lookup in g_ms would need that
// suffix.
BENCHMARK(BM_TakeoffSave300_Postgres)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TakeoffSave300_New20_Postgres)->Unit(benchmark::kMillisecond)->Iterations(10);

// Keeps the normal console output and also records each successful run's time per iteration, so
// the ratios can be worked out after all benchmarks have finished.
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
    // Lets the program run without a display, but respects a platform the caller has chosen. It
    // must come before QGuiApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // Takes the library's own flags out of argv. With a filter some benchmarks do not run, and the
    // ratios that need them are left out.
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints a / b, so 12 ms against 8 ms gives 1.50. Both names are tested with count first
    // because the [] operator would add a missing one with the value 0.
    auto ratio = [](const std::string& a, const std::string& b) {
        if (g_ms.count(a) && g_ms.count(b) && g_ms[b] > 0)
            std::printf("%s / %s = %.2f\n", a.c_str(), b.c_str(), g_ms[a] / g_ms[b]);
    };
    ratio("BM_TakeoffOpen300", "BM_TakeoffOpen_Bare");
    ratio("BM_TakeoffOpen300", "BM_TakeoffOpen_Layer");
    ratio("BM_TakeoffOpen_Layer", "BM_TakeoffOpen_Bare");
    ratio("BM_TakeoffSave_Layer", "BM_TakeoffSave_Bare");
    // Compares the write transaction alone with the layer doing the same kind of writes, leaving
    // out the planning and list comparison that the whole save includes.
    ratio("write BM_TakeoffSave300", "BM_TakeoffSave_Layer");
    ratio("BM_TakeoffSave300", "BM_TakeoffSave_Bare");
    ratio("BM_TakeoffSave300_New20", "BM_TakeoffSave_New20_Bare");
    ratio("write BM_TakeoffSave300", "BM_TakeoffSave_Bare");
    ratio("write BM_TakeoffSave300_New20", "BM_TakeoffSave_New20_Bare");
    benchmark::Shutdown();
    return 0;
}
