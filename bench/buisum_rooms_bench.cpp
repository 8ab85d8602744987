// The room dialog of the by-part summary editor on a project of the
// calculation benchmark's size: 2,000 interior rooms of class 11 on nine
// floors, 60 take-off lines a room in 20 items, their calculated items,
// formula lines, calculated rooms and cells, and 500 columns.
//
// Opening (the rooms of the class read into the dialog's rows) against raw
// sqlite3 reading the same room rows, every column. Closing after 200
// rooms' X changed (the check pass, the save of the rows with their areas
// and shape rows, the carried calculated rooms, the hand-back of every item
// of the 200 rooms and the column totals, in one transaction) against raw
// sqlite3 doing the same writes in one transaction plus the batch
// evaluation of those 200 rooms, measured in the same run. Each close runs
// on a fresh copy of the filled project. SQLite always; PostgreSQL as well
// when TEV_TEST_PG names a server (the bare figures are the SQLite ones).
// Times in ms, best of three; "ratio" is dialog / bare.
#include "bench_pg.h"
#include "project_schema.h"

#include "app/schema/databases.h"
#include "calc/buisum/buisum_cell_engine.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "summaries/by_part_editor/quantity_cell.h"
#include "summaries/by_part_editor/room_dialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <functional>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
namespace be = summaries::by_part_editor;

namespace {

// deleteIn, bareClose and evaluation step through the rooms by kRooms / kChanged = 10, so kRooms
// has to stay a multiple of kChanged for the changed rooms to spread evenly over the whole class.
constexpr int kRooms = 2000;
constexpr int kFloors = 9;
constexpr int kItems = 20;
constexpr int kLines = 3;
constexpr int kChanged = 200;
constexpr int kColumns = 500;

// Column index to finish code, counted from one and padded with zeros: index 0 gives "0000000001"
// and index 499 gives "0000000500".
QString finishCode(int f) { return QString::number(f + 1).rightJustified(10, QLatin1Char('0')); }
// Padded with blanks on the left so that text order is number order: room 7 is "   7" and sorts
// before "  10".
QString roomNo(int r) { return QString::number(r).rightJustified(4, QLatin1Char(' ')); }
// The remainder keeps the floor within 1 to kFloors: room 8 lies on " 9" and room 9 is back on "
// 1". fill writes the floor table with the same padding, so the codes match.
QString floorOf(int r) { return QString::number(1 + r % kFloors).rightJustified(2, QLatin1Char(' ')); }
// The column index of item k in room r. The step of 25 gives the 20 items of a room 20 different
// columns, as 20 * 25 = 500; with more items a room would repeat a finish code. Room 1 runs 7, 32,
// 57 up to 482. As 7 shares no factor with 500, the 2,000 rooms spread evenly and each column gets
// 80 cells.
int finishOf(int r, int k) { return (r * 7 + k * 25) % kColumns; }

using bench::projectDef;

// Builds all rows in memory first, then inserts them table by table in one transaction. The keys
// are computed from the room, item and line numbers rather than assigned by the database, because
// bareClose works out the same keys again without reading them.
void fill(Connection& c)
{
    c.createDatabaseObjects(projectDef());
    c.beginTrans();
    std::vector<std::vector<Value>> rooms, lines, items, formulas, formulasNew, cells, floors, axis, calcRooms, shapes;
    // Numbers the take-off lines across all rooms without a gap, ending at 2,000 * 20 * 3 =
    // 120,000.
    int seq = 0;
    for (int r = 1; r <= kRooms; ++r) {
        // The X and Y texts 540 and 320 are the 5.4 and 3.2 of the shape row, and the floor area
        // is 5.4 * 3.2 = 17.28. The r * 1000 near the end is the number by which the calculated
        // room and the cells refer back to this row.
        rooms.push_back({QStringLiteral("D1"), r, r, r, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("事務室"),
                         QStringLiteral("  1"), QStringLiteral("  540"), QStringLiteral("  320"), QStringLiteral(" "),
                         QStringLiteral("  250"), QStringLiteral(" 60"), 17.28, 17.28, 41.47, 43.2, r * 1000, 0});
        shapes.push_back({r, 5.4, 3.2, 5.4, 3.2});
        for (int k = 0; k < kItems; ++k) {
            const int f = finishOf(r, k);
            // The number of the item's first line stands for the whole item: the calculated item,
            // its formula lines and its cell all carry it. Room 2 starts after 60 lines, so its
            // first item has 61 and its second 64.
            const int first = seq + 1;
            for (int l = 1; l <= kLines; ++l) {
                ++seq;
                lines.push_back({QStringLiteral("D9"), r, k + 1, l, r, k + 1, l, QStringLiteral("010"), finishCode(f),
                                 QStringLiteral("010"), finishCode(f), QStringLiteral("ビニル床シート"), QStringLiteral("A*B"), seq, seq,
                                 0, 0});
                formulas.push_back({0, first, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("010"), finishCode(f),
                                    QStringLiteral("A*B"), QStringLiteral("5.40*3.20"), l, r, k + 1});
                // The same line as above with its own result, 17.28, placed between the line
                // number and the keys, where the column list of this table expects it.
                formulasNew.push_back({0, first, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("010"), finishCode(f),
                                       QStringLiteral("A*B"), QStringLiteral("5.40*3.20"), l, 17.28, r, k + 1});
            }
            // The item's quantity is the sum of its three equal lines, 3 * 17.28 = 51.84; the cell
            // below holds the same figure.
            items.push_back({0, first, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("010"), finishCode(f),
                             17.28 * kLines, r, k + 1});
            cells.push_back({0, QStringLiteral("1"), 11, floorOf(r), roomNo(r), QStringLiteral("001"), QStringLiteral("事務室"), 1,
                             r * 1000, QStringLiteral("010"), finishCode(f), first, 17.28 * kLines, f + 1});
        }
        calcRooms.push_back({0, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("001"), 1, 540.0, 320.0,
                             QStringLiteral(" "), 250.0, 60.0, QStringLiteral("事務室"), r * 1000, r});
    }
    // Four axis rows per column, 2,000 in all, which share the column number f + 1 that the cells
    // carry. The 100.0 is only a starting figure, since a close writes the totals anew.
    for (int f = 0; f < kColumns; ++f)
        for (int n = 1; n <= 4; ++n)
            axis.push_back({0, QStringLiteral("1"), 11, QStringLiteral("010"), finishCode(f), n, f + 1, QStringLiteral("2"), 100.0});
    for (int fl = 1; fl <= kFloors; ++fl)
        floors.push_back({fl, QString::number(fl).rightJustified(2, QLatin1Char(' ')), 1});
    c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, floors);
    // The ' 9' is the highest floor in the form floorOf gives it, so it has to follow a change of
    // kFloors.
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (区分, 連番, 枝番, 階構成地下, 階構成一般, 階構成PH, SEQNO) "
                             "VALUES ('A1', 1, 0, '  ', ' 9', '  ', 1)"));
    // bulkInsert gets values by position, so the order of this list has to match the order in
    // which the loop above pushed them. The same holds for each insert here.
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("連番"),
                  QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋ＮＯ"),
                  QStringLiteral("部屋名称"), QStringLiteral("個所"), QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"),
                  QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("天井"), QStringLiteral("巾木"), QStringLiteral("床面積"), QStringLiteral("周長"),
                  QStringLiteral("壁面積"), QStringLiteral("壁巾木影響無"), QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("ショットコード")},
                 rooms);
    c.bulkInsert(QStringLiteral("O_部屋形状"),
                 {QStringLiteral("部屋形状キー１"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                 shapes);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                  QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("仕上部位ｺｰﾄﾞ"),
                  QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
                  QStringLiteral("仕上名称"), QStringLiteral("増減式"), QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("ＳＥＱＮＯＳｕｂ"),
                  QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")},
                 lines);
    c.bulkInsert(QStringLiteral("C_仕上拾D1"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
                  QStringLiteral("部屋NO"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("個所"), QStringLiteral("最大寸法X"),
                  QStringLiteral("最大寸法Y"), QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("天井"), QStringLiteral("巾木"), QStringLiteral("部屋名称"),
                  QStringLiteral("D1seq"), QStringLiteral("キー１")},
                 calcRooms);
    // The eight leading columns that the calculated items and both formula tables share; the rows
    // of all three therefore begin with the same eight values in this order.
    const QStringList ident = {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                               QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                               QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")};
    c.bulkInsert(QStringLiteral("C_仕上拾D9"), ident + QStringList{QStringLiteral("数量"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                 items);
    c.bulkInsert(QStringLiteral("増減式"),
                 ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"), QStringLiteral("SEQ"), QStringLiteral("キー１"),
                                     QStringLiteral("キー２")},
                 formulas);
    c.bulkInsert(QStringLiteral("増減式新"),
                 ident + QStringList{QStringLiteral("増減式"), QStringLiteral("増減式計算"), QStringLiteral("seq"), QStringLiteral("行計"),
                                     QStringLiteral("キー１"), QStringLiteral("キー２")},
                 formulasNew);
    c.bulkInsert(QStringLiteral("部位別集計縦軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分コード"), QStringLiteral("階コード"),
                  QStringLiteral("部屋コード"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("部屋名称"), QStringLiteral("個所"),
                  QStringLiteral("D1SEQ"), QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("D9SEQ"),
                  QStringLiteral("数量"), QStringLiteral("横軸ＮＯ")},
                 cells);
    c.bulkInsert(QStringLiteral("部位別集計横軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("部位コード"),
                  QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番"), QStringLiteral("横軸ＮＯ"), QStringLiteral("単位コード"),
                  QStringLiteral("合計数量")},
                 axis);
    c.commitTrans();
}

// Wall-clock time of one call. Reading nanoseconds and dividing keeps the fraction of a
// millisecond that the short bare runs need.
double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The time of each write step, printed with BENCH_STEPS set.
struct StepTimes : be::WriteProbe {
    QElapsedTimer t;
    std::string last;
    // A step is reported when the next one begins: the first call only starts the clock, and a
    // step's time is printed only if another call follows it. The output goes to stderr, so the
    // result lines on stdout stay apart.
    void step(const char* name) override
    {
        if (!last.empty())
            std::fprintf(stderr, "  %s %.1f ms\n", last.c_str(), double(t.nsecsElapsed()) / 1e6);
        last = name;
        t.restart();
    }
};

double dialogOpen(Connection& c)
{
    // The dialog is built before the clock starts, so only the load is measured.
    be::HeyaDialog d(c, QStringLiteral("bench"), 0, 0, 11);
    const double t = ms([&] { d.Heya_Load(); });
    // Stops the run if rows are missing, as a load that read too little would otherwise pass for a
    // fast one.
    if (d.rowCount() != kRooms)
        std::abort();
    return t;
}

// The close after every tenth room's X typed as 6.00.
double dialogClose(Connection& c)
{
    // Engine, dialog, load and typing all stay outside the measured part, which covers the check
    // and the save alone.
    calc::BuiSumCellEngine engine;
    be::HeyaDialog d(c, QStringLiteral("bench"), 0, 0, 11);
    d.Heya_Load();
    // Grid rows 0, 10, 20 up to 1990. A result from setText that tests true ends the run, so the
    // close is never timed with fewer than 200 edits.
    for (int i = 0; i < kChanged; ++i)
        if (d.setText(i * (kRooms / kChanged), be::s4::X, QStringLiteral("6")))
            std::abort();
    StepTimes steps;
    std::optional<be::Refusal> refused;
    const double t = ms([&] {
        std::vector<finishlist::ExpErr> errors;
        if (d.HeyaData_Check(errors)) {
            std::fprintf(stderr, "checks: %d findings, %s\n", int(errors.size()), qPrintable(errors.front().code));
            std::abort();
        }
        // Without BENCH_STEPS the save gets no probe, so printing the steps does not add to the
        // measured time.
        refused = d.save(engine, qEnvironmentVariableIsSet("BENCH_STEPS") ? &steps : nullptr);
    });
    // A refused save returns early and would give a time that is too good, so it ends the run
    // instead of being reported.
    if (refused) {
        std::fprintf(stderr, "close: %s\n", qPrintable(refused->message));
        std::abort();
    }
    return t;
}

// Raw sqlite3 reading the rooms of the class, every column.
double bareOpen(const QString& file)
{
    sqlite3* db = nullptr;
    // The bare run uses a connection of its own, opened and closed outside the measured part.
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    // Not a true byte count: a number adds 1 when it is not zero, a text its length plus 1. The
    // sum gives the values read a use, and zero at the end shows that nothing was read.
    long long bytes = 0;
    const double t = ms([&] {
        sqlite3_stmt* st = nullptr;
        // The IS NULL branch is needed because a comparison with NULL is not true in SQL, so the
        // two <> tests alone would drop rooms without a floor code. Preparing the statement counts
        // as part of the time.
        sqlite3_prepare_v2(db,
                           "SELECT * FROM O_仕上拾Ｄ１ WHERE (階ｺｰﾄﾞ1 IS NULL OR (階ｺｰﾄﾞ1 <> 'GG' AND 階ｺｰﾄﾞ1 <> 'ZZ')) "
                           "ORDER BY キー２",
                           -1, &st, nullptr);
        // Every value read in its stored type.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: bytes += sqlite3_column_int64(st, i) != 0; break;
                case SQLITE_FLOAT: bytes += sqlite3_column_double(st, i) != 0; break;
                case SQLITE_TEXT: bytes += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 1 : 0); break;
                default: break;
                }
        sqlite3_finalize(st);
    });
    sqlite3_close(db);
    if (bytes == 0)
        std::abort();
    return t;
}

// Owns one prepared statement, so it is not to be copied, or both copies would finalize it. The
// binders return the object itself, which lets a row be written as one chain ending in run(). An
// error in the SQL or in a step ends the benchmark.
struct RawStmt {
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    RawStmt(sqlite3* d, const char* sql) : db(d)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
    }
    ~RawStmt() { sqlite3_finalize(st); }
    // Parameter positions count from 1, as sqlite3 does, not from 0.
    RawStmt& i(int at, long long v)
    {
        sqlite3_bind_int64(st, at, v);
        return *this;
    }
    RawStmt& d(int at, double v)
    {
        sqlite3_bind_double(st, at, v);
        return *this;
    }
    RawStmt& t(int at, const QByteArray& v)
    {
        // SQLITE_TRANSIENT makes sqlite3 take its own copy, so the array passed in may be gone by
        // the time run() steps the statement.
        sqlite3_bind_text(st, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void run()
    {
        // Only for statements that return no rows: a SELECT would give SQLITE_ROW here and abort.
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
        // sqlite3 refuses new bindings on a statement that has been stepped and not reset. The old
        // bindings survive the reset, so each chain has to set every parameter that changes.
        sqlite3_reset(st);
    }
};

// Raw sqlite3 doing the close's writes in one transaction: the 200 rooms'
// rows and shape rows, their calculated rooms, items, formula lines and
// cells replaced, the class renumbered and the column totals.
double bareClose(const QString& file)
{
    // Writes ready-made results for X = 6.00 instead of calculating them; main adds the evaluation
    // time for that reason. The statements live inside the lambda and are finalized when it
    // returns, which has to happen before sqlite3_close.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    const double t = ms([&] {
        // IMMEDIATE takes the write lock at once rather than at the first write.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        RawStmt room(db, "UPDATE O_仕上拾Ｄ１ SET 最大寸法Ｘ = '  600', 床面積 = ?, 周長 = ?, 壁面積 = ?, 壁巾木影響無 = ? WHERE キー１ = ?");
        RawStmt shapeDel(db, "DELETE FROM O_部屋形状 WHERE 部屋形状キー１ = ?");
        RawStmt shapeIns(db, "INSERT INTO O_部屋形状 (部屋形状キー１, A, B, C, D) VALUES (?, 6, 3.2, 6, 3.2)");
        RawStmt insD1(db, "INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称ｺｰﾄﾞ, 個所, 最大寸法X, "
                          "最大寸法Y, ﾀｲﾌﾟ, 天井, 巾木, 部屋名称, D1seq, キー１) VALUES (0, 11, ?, '  ', ?, '001', 1, 600, 320, ' ', 250, "
                          "60, '事務室', ?, ?)");
        // The old rows of the 200 rooms, by item and room numbers, in chunks of 2,000.
        auto deleteIn = [&](const char* table, const char* column, const std::vector<long long>& values) {
            // The 4,000 item numbers take two statements and the 200 room numbers one; an empty
            // list runs none.
            for (size_t at = 0; at < values.size(); at += 2000) {
                const size_t n = std::min<size_t>(2000, values.size() - at);
                QStringList marks;
                for (size_t i = 0; i < n; ++i)
                    marks << QStringLiteral("?");
                // Table and column names cannot be bound as parameters, so they go into the text,
                // while the numbers are bound. The number of marks depends on the chunk, hence a
                // new statement for each.
                RawStmt del(db, QStringLiteral("DELETE FROM %1 WHERE タイプ区分 = 0 AND %2 IN (%3)")
                                    .arg(QString::fromUtf8(table), QString::fromUtf8(column), marks.join(u','))
                                    .toUtf8()
                                    .constData());
                for (size_t i = 0; i < n; ++i)
                    del.i(int(i) + 1, values[at + i]);
                del.run();
            }
        };
        // Recomputes the keys that fill assigned. Room 11, item k = 2: (10 * 20 + 2) * 3 + 1 =
        // 607, which is the line after the 606 that fill had numbered by then. A change to the
        // numbering there has to be made here too.
        std::vector<long long> itemSeqs, roomSeqs;
        for (int n = 0; n < kChanged; ++n) {
            const int r = 1 + n * (kRooms / kChanged);
            roomSeqs.push_back(r * 1000);
            for (int k = 0; k < kItems; ++k)
                itemSeqs.push_back(((r - 1) * kItems + k) * kLines + 1);
        }
        // All deletes run before the inserts below, because the new rows reuse the same numbers
        // and would be deleted with the old ones. One item number removes one calculated item and
        // three lines from each formula table.
        for (const char* t : {"C_仕上拾D9", "増減式", "増減式新"})
            deleteIn(t, "D9seq", itemSeqs);
        // The cells go by room number, so a single value removes all 20 cells of a room.
        deleteIn("部位別集計縦軸", "D1SEQ", roomSeqs);
        deleteIn("C_仕上拾D1", "D1seq", roomSeqs);
        RawStmt insD9(db, "INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                          "数量, キー１, キー２) VALUES (0, ?, 11, ?, '  ', ?, '010', ?, 57.6, ?, ?)");
        RawStmt insExp(db, "INSERT INTO 増減式 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                           "増減式, 増減式計算, SEQ, キー１, キー２) VALUES (0, ?, 11, ?, '  ', ?, '010', ?, 'A*B', '6.00*3.20', ?, ?, ?)");
        RawStmt insNew(db, "INSERT INTO 増減式新 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                           "増減式, 増減式計算, seq, 行計, キー１, キー２) VALUES (0, ?, 11, ?, '  ', ?, '010', ?, 'A*B', '6.00*3.20', ?, "
                           "19.2, ?, ?)");
        RawStmt insCell(db, "INSERT INTO 部位別集計縦軸 (タイプ区分, 内外区分, 仕上区分コード, 階コード, 部屋コード, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所, "
                            "D1SEQ, 部位コード, 仕上コード, D9SEQ, 数量, 横軸ＮＯ) VALUES (0, '1', 11, ?, ?, '001', '事務室', 1, ?, '010', ?, "
                            "?, 57.6, ?)");
        for (int n = 0; n < kChanged; ++n) {
            const int r = 1 + n * (kRooms / kChanged);
            const QByteArray floor = floorOf(r).toUtf8(), no = roomNo(r).toUtf8();
            // The figures for 6.00 by 3.20: area 19.2, perimeter 2 * 9.2 = 18.4, wall 18.4 * 2.5 =
            // 46.0, and 18.4 * 2.44 = 44.9 rounded.
            room.d(1, 19.2).d(2, 18.4).d(3, 44.9).d(4, 46.0).i(5, r).run();
            shapeDel.i(1, r).run();
            shapeIns.i(1, r).run();
            insD1.t(1, floor).t(2, no).i(3, r * 1000).i(4, r).run();
            for (int k = 0; k < kItems; ++k) {
                // The same key as in itemSeqs, so each item returns under its old number. Its
                // quantity of 57.6 in the SQL is three lines of 19.2.
                const int first = ((r - 1) * kItems + k) * kLines + 1;
                const QByteArray f = finishCode(finishOf(r, k)).toUtf8();
                insD9.i(1, first).t(2, floor).t(3, no).t(4, f).i(5, r).i(6, k + 1).run();
                for (int l = 1; l <= kLines; ++l) {
                    insExp.i(1, first).t(2, floor).t(3, no).t(4, f).i(5, l).i(6, r).i(7, k + 1).run();
                    insNew.i(1, first).t(2, floor).t(3, no).t(4, f).i(5, l).i(6, r).i(7, k + 1).run();
                }
                insCell.t(1, floor).t(2, no).i(3, r * 1000).t(4, f).i(5, first).i(6, finishOf(r, k) + 1).run();
            }
        }
        // Covers all 2,000 rooms of the class, not just the changed ones. The numbers written
        // equal the stored ones, but the updates are still carried out and timed.
        RawStmt renumber(db, "UPDATE O_仕上拾Ｄ１ SET 連番 = ?, キー２ = ? WHERE キー１ = ?");
        for (int r = 1; r <= kRooms; ++r)
            renumber.i(1, r).i(2, r).i(3, r).run();
        // The column totals: the cells summed in one read, each column written.
        std::vector<std::pair<QByteArray, double>> sums;
        {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT 仕上コード, SUM(数量) FROM 部位別集計縦軸 WHERE タイプ区分 = 0 AND 内外区分 = '1' "
                               "AND 仕上区分コード = 11 GROUP BY 部位コード, 仕上コード",
                               -1, &st, nullptr);
            // The text pointer is valid only until the next step, so the QByteArray copies it.
            while (sqlite3_step(st) == SQLITE_ROW)
                sums.emplace_back(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), sqlite3_column_double(st, 1));
            sqlite3_finalize(st);
        }
        // The condition names no list number, so one update sets all four axis rows of a column.
        RawStmt total(db, "UPDATE 部位別集計横軸 SET 合計数量 = ? WHERE タイプ区分 = 0 AND 内外区分 = '1' AND 仕上区分ｺｰﾄﾞ = 11 "
                          "AND 部位コード = '010' AND 仕上コード = ?");
        for (const auto& [code, sum] : sums)
            total.d(1, sum).t(2, code).run();
        // The commit belongs to the measured part, as making the writes durable is a share of the
        // cost of a close.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_close(db);
    return t;
}

// The batch evaluation of the 200 rooms' items, results handed over.
double evaluation(Connection& c)
{
    // Floors and rooms are read before the clock starts; the timed part is only the engine's work
    // on each room, and the rows it hands over are dropped after each one.
    calc::BuiSumCellEngine engine;
    const QStringList floors = be::floorList(c, 0);
    std::vector<be::CellRoom> rooms;
    for (int n = 0; n < kChanged; ++n)
        rooms.push_back(be::readCellRoomByKey(c, 0, 1 + n * (kRooms / kChanged), floors));
    return ms([&] {
        for (const be::CellRoom& room : rooms) {
            be::CellRows rows;
            // New zeroed registers for each room, so that no value carries over from the room
            // before.
            be::QuantityEngine::Registers regs(2 * 27 * 27, 0.0);
            engine.roomItems(c, &rows, room, 1, 9999, regs, 0, 0);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // This path has to be the file that benchDatabase yields for the name "rooms", as fresh()
    // copies it directly.
    const QString pristine = dir.path() + QStringLiteral("/rooms.db");
    {
        // The block closes the connection before the first copy, since a file copied while still
        // open could lack pages that sit in the write-ahead log.
        auto c = Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("rooms")));
        fill(*c);
    }
    const QString work = dir.path() + QStringLiteral("/Q80_部屋.db");
    // QFile::copy does not overwrite, so the old file has to go first. The -wal and -shm files go
    // with it, or SQLite could apply a leftover log to the new copy. No connection to the work
    // file may be open at this point.
    auto fresh = [&] {
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-wal"));
        QFile::remove(work + QStringLiteral("-shm"));
        QFile::copy(pristine, work);
    };
    auto open = [&] { return Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_部屋"))); };
    fresh();
    // Larger than any real time, so the first round always replaces it.
    double openBare = 1e18, opened = 1e18, eval = 1e18;
    {
        auto c = open();
        // Nothing here writes to the rooms, so the three rounds can share one copy and one
        // connection.
        for (int round = 0; round < 3; ++round) {
            openBare = std::min(openBare, bareOpen(work));
            opened = std::min(opened, dialogOpen(*c));
            eval = std::min(eval, evaluation(*c));
        }
    }
    std::printf("SQLite   open, 2,000 rooms              dialog %8.1f ms  bare %7.1f ms  ratio %5.2f\n", opened, openBare,
                opened / openBare);
    double closeBare = 1e18, closed = 1e18;
    for (int round = 0; round < 3; ++round) {
        // Both closes change the data, so each gets its own copy. The connection c is opened after
        // the copy and ends with the round, before the next fresh() removes the file.
        fresh();
        closeBare = std::min(closeBare, bareClose(work));
        fresh();
        auto c = open();
        closed = std::min(closed, dialogClose(*c));
    }
    // The two parts are each the best of their own rounds, so their sum need not come from a
    // single round.
    const double bare = closeBare + eval;
    std::printf("SQLite   close, 200 rooms changed       dialog %8.1f ms  bare %7.1f ms (writes %.1f + evaluation %.1f)  ratio %5.2f\n",
                closed, bare, closeBare, eval, closed / bare);
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        // The process number in the name keeps two runs at the same time off each other's
        // database.
        const platform::db::ConnectionSettings cs =
            bench::pgSettings(QStringLiteral("bench_buisum_rooms_%1").arg(QCoreApplication::applicationPid()));
        double pgOpen = 1e18, pgClose = 1e18;
        for (int round = 0; round < 2; ++round) {
            // Clears what may be left under this name. A failure is ignored because in the first
            // round there is normally nothing to drop.
            try {
                platform::db::dropDatabase(cs);
            } catch (...) {
            }
            platform::db::createDatabase(cs);
            // Declared inside the loop, so the connection is closed before the next drop, which
            // PostgreSQL refuses while a session is connected.
            auto pg = Connection::open(cs);
            fill(*pg);
            // The opening is measured first, while the project is still as filled; the close then
            // changes it, and the next round builds it again.
            pgOpen = std::min(pgOpen, dialogOpen(*pg));
            pgClose = std::min(pgClose, dialogClose(*pg));
        }
        platform::db::dropDatabase(cs);
        std::printf("Postgres open, 2,000 rooms              dialog %8.1f ms  bare %7.1f ms  ratio %5.2f\n", pgOpen, openBare,
                    pgOpen / openBare);
        std::printf("Postgres close, 200 rooms changed       dialog %8.1f ms  bare %7.1f ms  ratio %5.2f\n", pgClose, bare, pgClose / bare);
    }
    (void)argc;
    (void)argv;
    return 0;
}
