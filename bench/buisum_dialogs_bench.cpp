// The formula dialog of the by-part summary editor on a project of the
// calculation benchmark's size: 2,000 rooms on nine floors, 60 take-off
// lines a room in 20 items, their calculated items, formula lines and
// cells; room 1 holds besides one item of 300 lines. Ｏ Ｋ after one formula
// of that item changed (the check, the evaluation with hand-over and the
// one transaction of take-off lines, calculated rows and cells) against, in
// the same run, the bare operations it stands on: raw sqlite3 replacing the
// same 300 take-off lines in one transaction plus the one-room batch
// evaluation of those lines. Rooms 1,001 to 2,000 hold besides two items
// of three lines, finishes 601 and 602: their merge (仕上ﾘｽﾄ合算, every
// room's lines moved in the row and evaluated there, the source column
// dropped and the other 500 numbered again, in one transaction) against raw
// sqlite3 doing the same writes in one transaction. SQLite always;
// PostgreSQL as well when
// TEV_TEST_PG names a server (the bare figures are the SQLite ones). Times
// in ms, best of five; "ratio" is dialog / bare.
#include "bench_pg.h"
#include "project_schema.h"

#include "app/schema/databases.h"
#include "calc/buisum/buisum_cell_engine.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "platform/grid/gridmodel.h"
#include "summaries/by_part_editor/buisum_editor.h"
#include "summaries/by_part_editor/quantity_cell.h"
#include "summaries/by_part_editor/suu_edit.h"

#include <QCoreApplication>
#include <QGuiApplication>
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

// Times the summary editor's formula dialog and its merge of two finishes, each against plain
// sqlite3 doing comparable writes. `fill` builds one project from the constants below, and the
// timed functions find their room, item and columns again by computing the same codes and numbers,
// so a change in `fill` has to be followed in `longCell`, `bareSave` and `bareMerge`. `main`
// closes the filling connection before a raw one opens the file, then takes the best time of
// several rounds. Only the operation itself runs inside `ms`; opening, filling and loading stay
// outside. An outcome that is not the expected save or merge aborts the run instead of giving a
// figure.
constexpr int kRooms = 2000;
// Rooms go round the floors by `r % kFloors`, so neighbouring rooms lie on different floors.
constexpr int kFloors = 9;
// Also fixes the キー２ values: the ordinary items take 1 to 20, and the long item of room 1 and the
// first merged item of the later rooms take 21.
constexpr int kItemsPerRoom = 20;
constexpr int kLongItem = 300;
// The two merged finishes (indices of finishCode) and their rooms.
constexpr int kMergeFrom = 600, kMergeTo = 601, kMergeFirstRoom = 1001;

// `f` counts from 0 but the code from 1: 0 gives 0000000001 and 600 gives 0000000601. The zero
// padding to ten places makes text order equal number order.
QString finishCode(int f) { return QString::number(f + 1).rightJustified(10, QLatin1Char('0')); }
// Padded with blanks, not zeros, to four places: room 7 is three blanks and a 7. The raw
// statements compare 部屋NO with this text, so they must bind it in the same form.
QString roomNo(int r) { return QString::number(r).rightJustified(4, QLatin1Char(' ')); }
// Room 1 falls on floor 2, room 8 on floor 9 and room 9 on floor 1, each padded with a blank to
// two places.
QString floorOf(int r) { return QString::number(1 + r % kFloors).rightJustified(2, QLatin1Char(' ')); }
QString longFormula(int l, int round) { return QStringLiteral("A*B-0.%1*0.%2").arg(1 + l % 9).arg(1 + (l + round) % 9); }

using bench::projectDef;

// The order is binding: the rows pushed to `lines` in `fill` and the parameters 1 to 16 bound in
// `bareSave` follow it by position, with no names to catch a slip.
const QStringList kLineCols = {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"),
                               QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"),
                               QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                               QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("仕上名称"), QStringLiteral("増減式"),
                               QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")};

// Expects a database without the project's tables, since it creates them first. All rows are
// gathered in memory and then written table by table in one transaction.
void fill(Connection& c)
{
    c.createDatabaseObjects(projectDef());
    c.beginTrans();
    // Each inner vector is one row, its values in the order of the column list given to
    // `bulkInsert` further down. A value added here needs its column added there at the same
    // place.
    std::vector<std::vector<Value>> rooms, lines, items, formulas, cells, floors, axis, calcRooms;
    int seq = 0;
    for (int r = 1; r <= kRooms; ++r) {
        // The last value, the room number times 100, is the ＳＥＱＮＯ that calculated rooms and cells
        // repeat as their D1 number. Room 1 has 100, the key under which `longCell` and
        // `evaluation` look it up.
        rooms.push_back({QStringLiteral("D1"), r, r, r, 11, floorOf(r), roomNo(r), QStringLiteral("事務室"), QStringLiteral("1"),
                         QStringLiteral("540"), QStringLiteral("320"), r * 100});
        const int itemCount = kItemsPerRoom + (r == 1 ? 1 : 0);
        for (int k = 0; k < itemCount; ++k) {
            const bool longItem = r == 1 && k == kItemsPerRoom;
            // Ordinary items get indices 1 to 499, so index 0 belongs to the long item alone and a
            // delete by its code hits nothing else in room 1. Room 1, item 0 gives 1 + 7 = 8, code
            // 0000000009. Within a room the 20 indices differ, because 499 is prime and the steps
            // of 25 do not meet again in 20 items.
            const int f = longItem ? 0 : 1 + (r * 7 + k * 25) % 499;
            const int n = longItem ? kLongItem : 3;
            // An item is known by the number of its first line. The line loop advances `seq` only
            // from the second line on, so an item of n lines uses exactly n numbers: the first
            // item of room 1 has 1 to 3, the next starts at 4.
            const int first = ++seq;
            for (int l = 1; l <= n; ++l) {
                if (l > 1)
                    ++seq;
                // Keys and sequence columns carry the same room, item and line numbers twice, and
                // the list codes equal the line's own codes.
                lines.push_back({QStringLiteral("D9"), r, k + 1, l, r, k + 1, l, QStringLiteral("010"), finishCode(f),
                                 QStringLiteral("010"), finishCode(f), QStringLiteral("ビニル床シート"),
                                 longItem ? longFormula(l, 0) : QStringLiteral("A*B"), seq, 0, 0});
                // One calculated row per take-off line, tied to its item by `first`. The 17.28 is
                // 5.40 times 3.20, the room's 540 by 320.
                formulas.push_back({0, first, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("010"), finishCode(f),
                                    QStringLiteral("A*B"), l, 17.28, r, k + 1});
            }
            items.push_back({0, first, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("010"), finishCode(f),
                             17.28 * n, r, k + 1});
            // The closing `f + 1` is the column number and must equal the 横軸ＮＯ given to the same
            // finish in `axis`, as it is what links a cell to its column.
            cells.push_back({0, QStringLiteral("1"), 11, floorOf(r), roomNo(r), QStringLiteral("001"), QStringLiteral("事務室"), 1,
                             r * 100, QStringLiteral("010"), finishCode(f), first, 17.28 * n, f + 1});
        }
        calcRooms.push_back({0, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("001"), 1, QStringLiteral("事務室"),
                             r * 100, r});
        // Only the last 1,000 rooms take part in the merge; the rooms before them have neither of
        // its finishes.
        if (r < kMergeFirstRoom)
            continue;
        for (int k = 0; k < 2; ++k) {
            const int f = k == 0 ? kMergeFrom : kMergeTo;
            // 21 for the source item and 22 for the target. The long item also uses 21, but in
            // room 1, which never gets here.
            const int key2 = kItemsPerRoom + 1 + k;
            // Taken before the line loop, which advances `seq` ahead of each line, so this is the
            // number the first line will get. `bareMerge` works out the same number without
            // reading it.
            const int first = seq + 1;
            for (int l = 1; l <= 3; ++l) {
                ++seq;
                lines.push_back({QStringLiteral("D9"), r, key2, l, r, key2, l, QStringLiteral("010"), finishCode(f),
                                 QStringLiteral("010"), finishCode(f), QStringLiteral("ビニル床シート"), QStringLiteral("A*B"), seq, 0, 0});
                formulas.push_back({0, first, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("010"), finishCode(f),
                                    QStringLiteral("A*B"), l, 17.28, r, key2});
            }
            items.push_back({0, first, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("010"), finishCode(f),
                             17.28 * 3, r, key2});
            cells.push_back({0, QStringLiteral("1"), 11, floorOf(r), roomNo(r), QStringLiteral("001"), QStringLiteral("事務室"), 1,
                             r * 100, QStringLiteral("010"), finishCode(f), first, 17.28 * 3, f + 1});
        }
    }
    // The two merged columns get numbers 601 and 602, behind the 500 others. Each total is 17.28 *
    // 3 * 1,000 rooms = 51,840.
    for (int f : {kMergeFrom, kMergeTo})
        axis.push_back({0, QStringLiteral("1"), 11, QStringLiteral("010"), finishCode(f), 1, f + 1, QStringLiteral("2"),
                        17.28 * 3 * (kRooms - kMergeFirstRoom + 1)});
    // The ordinary columns are numbered 1 to 500 without gaps, and their total is a flat 100
    // rather than the sum of their cells.
    for (int f = 0; f < 500; ++f)
        axis.push_back({0, QStringLiteral("1"), 11, QStringLiteral("010"), finishCode(f), 1, f + 1, QStringLiteral("2"), 100.0});
    for (int fl = 1; fl <= kFloors; ++fl)
        floors.push_back({fl, QString::number(fl).rightJustified(2, QLatin1Char(' ')), 1});
    c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, floors);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("連番"),
                  QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称"),
                  QStringLiteral("個所"), QStringLiteral("最大寸法Ｘ"), QStringLiteral("最大寸法Ｙ"), QStringLiteral("ＳＥＱＮＯ")},
                 rooms);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), kLineCols, lines);
    c.bulkInsert(QStringLiteral("C_仕上拾D1"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
                  QStringLiteral("部屋NO"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("個所"), QStringLiteral("部屋名称"),
                  QStringLiteral("D1seq"), QStringLiteral("キー１")},
                 calcRooms);
    // The eight leading columns shared by the calculated items and the formula lines. The rows of
    // `items` and `formulas` begin with these values in this order, and each table appends its own
    // columns after them.
    const QStringList ident = {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                               QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                               QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上")};
    c.bulkInsert(QStringLiteral("C_仕上拾D9"), ident + QStringList{QStringLiteral("数量"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                 items);
    c.bulkInsert(QStringLiteral("増減式新"),
                 ident + QStringList{QStringLiteral("増減式"), QStringLiteral("seq"), QStringLiteral("行計"), QStringLiteral("キー１"),
                                     QStringLiteral("キー２")},
                 formulas);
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

// Wall-clock time of one call in milliseconds, with the fraction kept: 1,500,000 ns gives 1.5.
double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Points at the long item by the values `fill` gave it: room number 1 times 100, finish index 0,
// class 11, column 1 and unit 2. If one of them changes there, it has to change here too.
be::CellRef longCell()
{
    be::CellRef cell;
    cell.d1seq = QStringLiteral("100");
    cell.part = QStringLiteral("010");
    cell.finish = finishCode(0);
    cell.sKbn = 11;
    cell.col = 1;
    cell.unitCode = QStringLiteral("2");
    return cell;
}

// The time of each write step, printed with BENCH_STEPS set.
struct StepTimes : be::WriteProbe {
    QElapsedTimer t;
    std::string last;
    void step(const char* name) override
    {
        // The first call has no earlier step and the timer has not been started yet, so nothing
        // may be printed for it.
        if (!last.empty())
            std::fprintf(stderr, "  %s %.1f ms\n", last.c_str(), double(t.nsecsElapsed()) / 1e6);
        last = name;
        t.restart();
    }
};

// Ｏ Ｋ of the dialog on the 300-line item, one formula changed.
double dialogOk(Connection& c, int round)
{
    calc::BuiSumCellEngine engine;
    std::vector<finishlist::ExpErr> errors;
    be::SuuEdit e(c, engine, longCell(), errors);
    StepTimes steps;
    if (qEnvironmentVariableIsSet("BENCH_STEPS"))
        e.setProbe(&steps);
    // Loading is outside the timing. Findings at this point would mean the project was not filled
    // as expected, so the run stops.
    if (!e.Display()) {
        std::fprintf(stderr, "dialog: %d findings\n", int(errors.size()));
        std::abort();
    }
    // The round goes into the text so that each of the five rounds differs from the stored formula
    // and from the round before. With the same text again, OK would have no change to save.
    e.grid().setText(be::suu::Siki, 150, longFormula(150, round));
    QString message;
    be::SuuEdit::OkOutcome out = be::SuuEdit::OkOutcome::Kept;
    // Only OK is timed. The callback returns true at once, so no waiting for an answer enters the
    // figure.
    const double t = ms([&] { out = e.cmdOK([] { return true; }, message); });
    // `out` starts as `Kept`, and whatever is not `Saved` ends the run, because an OK that wrote
    // nothing would look like a very fast one.
    if (out != be::SuuEdit::OkOutcome::Saved) {
        std::fprintf(stderr, "dialog: %s\n", qPrintable(message));
        std::abort();
    }
    return t;
}

// The one-room batch evaluation of the room's stored lines.
double evaluation(Connection& c)
{
    calc::BuiSumCellEngine engine;
    const be::CellRoom room = be::readCellRoom(c, 0, QStringLiteral("100"), be::floorList(c, 0));
    // New registers, all zero, for each round, so that values left by one evaluation cannot reach
    // the next.
    be::QuantityEngine::Registers regs(2 * 27 * 27, 0.0);
    // Reading the room and the floor list happens before the clock starts. The range begins at キー２
    // 21, the long item of room 1.
    return ms([&] { engine.roomItems(c, nullptr, room, kItemsPerRoom + 1, kItemsPerRoom + 2, regs, 0, 0); });
}

// Raw sqlite3 replacing the 300 lines of the item in one transaction.
double bareSave(const QString& file, int round)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Has to come before the first statement is prepared: the stored indexes use collations that
    // plain sqlite3 does not know.
    platform::db::registerSqliteFunctions(db);
    const double t = ms([&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* del = nullptr;
        // Room 1 together with the code of finish index 0 selects exactly the 300 lines of the
        // long item.
        sqlite3_prepare_v2(db, "DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 1 AND 仕上部位ｺｰﾄﾞ = '010' AND 仕上仕上ｺｰﾄﾞ = '0000000001'", -1, &del,
                           nullptr);
        sqlite3_step(del);
        sqlite3_finalize(del);
        QStringList marks;
        // One mark per column, so the statement follows `kLineCols` by itself. The numbered binds
        // below do not and must be kept in step by hand.
        for (int i = 0; i < kLineCols.size(); ++i)
            marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (%1) VALUES (%2)")
                                   .arg(kLineCols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                   .toUtf8();
        sqlite3_stmt* ins = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &ins, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
        for (int l = 1; l <= kLongItem; ++l) {
            // Rounds 1 to 5 become 11 to 15, none a multiple of 9, so each line's text differs
            // from the filled one.
            const QByteArray f = longFormula(l, round + 10).toUtf8();
            sqlite3_bind_text(ins, 1, "D9", -1, SQLITE_STATIC);
            sqlite3_bind_int(ins, 2, 1);
            sqlite3_bind_int(ins, 3, kItemsPerRoom + 1);
            sqlite3_bind_int(ins, 4, l);
            sqlite3_bind_int(ins, 5, 1);
            sqlite3_bind_int(ins, 6, kItemsPerRoom + 1);
            sqlite3_bind_int(ins, 7, l);
            sqlite3_bind_text(ins, 8, "010", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 9, "0000000001", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 10, "010", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 11, "0000000001", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 12, "ビニル床シート", -1, SQLITE_STATIC);
            // The buffer lives for one pass of the loop, so sqlite takes a copy. The literals
            // bound above outlast the statement and can be used in place.
            sqlite3_bind_text(ins, 13, f.constData(), -1, SQLITE_TRANSIENT);
            // Well above the numbers given by `fill`, which end at 126,300 (2,000 rooms of 60
            // lines, 300 for the long item, 6 in each of 1,000 rooms).
            sqlite3_bind_int(ins, 14, 900000 + l);
            sqlite3_bind_int(ins, 15, 0);
            sqlite3_bind_int(ins, 16, 0);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); // the same writes, undone for the next round
    });
    sqlite3_close(db);
    return t;
}

// Gives the editor a fixed name for every code, so it needs no name tables.
class MergeNames : public be::EditorNames {
public:
    QString partName(const QString&) const override { return QStringLiteral("床"); }
    QString unitName(const QString&) const override { return QStringLiteral("㎡"); }
    QString className(int) const override { return QStringLiteral("一般"); }
};

// 仕上ﾘｽﾄ合算 of finish 601 into 602 on a freshly filled project.
double editorMerge(Connection& c)
{
    MergeNames names;
    be::Editor e(c, names, be::EditorSettings{});
    e.init();
    // Loads the first combination; the columns can be searched only after this.
    e.Buf_SS(0);
    int from = 0, to = 0;
    // Columns count from 1, which leaves 0 free to mean not found. They are sought by code, so the
    // search does not depend on where the editor places them.
    for (int i = 1; i <= e.columnCount(); ++i) {
        if (e.column(i).oldFinishCode() == finishCode(kMergeFrom))
            from = i;
        if (e.column(i).oldFinishCode() == finishCode(kMergeTo))
            to = i;
    }
    calc::BuiSumCellEngine engine;
    std::optional<be::Refusal> refusal;
    // Only the merge is timed, not the loading of the editor above. An empty `refusal` means it
    // was carried out.
    const double t = ms([&] { refusal = e.SList_Gassan(from, to, engine); });
    if (refusal || from == 0 || to == 0) {
        std::fprintf(stderr, "merge: %s (%d, %d)\n", refusal ? qPrintable(refusal->message) : "", from, to);
        std::abort();
    }
    return t;
}

// For statements that return no rows: a row coming back would count as an error too. The reset
// makes the statement ready for the next room, but the bound values stay, so each use has to bind
// all that differ.
void step(sqlite3* db, sqlite3_stmt* st)
{
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    sqlite3_reset(st);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    return st;
}

// Texts bound in the database's encoding (UTF-16), as the layer binds them:
// a UTF-8 value would be converted again at every comparison of a scan.
void bindText(sqlite3_stmt* st, int i, const QString& v)
{
    // The length is in bytes, two for each UTF-16 unit. The copy is needed because callers pass
    // temporaries such as `floorOf(r)`, which are gone before the statement is stepped.
    sqlite3_bind_text16(st, i, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT);
}

// Raw sqlite3, the merge's writes in one transaction: every room's three
// lines re-coded, its calculated item and formula rows replaced, its two
// cells made one; the source's column rows deleted, the target's total
// written and the other columns numbered again.
double bareMerge(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    // The page cache the database layer gives its connections.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    const QString from = finishCode(kMergeFrom), to = finishCode(kMergeTo);
    QElapsedTimer phase;
    phase.start();
    const double t = ms([&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* recode = prepare(db, "UPDATE O_仕上拾Ｄ９ SET 仕上仕上ｺｰﾄﾞ = ?, 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?, 仕上名称 = ? WHERE キー１ = ? "
                                           "AND 仕上部位ｺｰﾄﾞ = '010' AND 仕上仕上ｺｰﾄﾞ = ?");
        // Indexed in the order calculated item, new formula table, old formula table. `fill`
        // writes no rows to 増減式, so the third delete finds none.
        sqlite3_stmt* delCalc[3] = {
            prepare(db, "DELETE FROM C_仕上拾D9 WHERE タイプ区分 = 0 AND D9seq = ? AND 部屋NO = ?"),
            prepare(db, "DELETE FROM 増減式新 WHERE タイプ区分 = 0 AND D9seq = ? AND 部屋NO = ?"),
            prepare(db, "DELETE FROM 増減式 WHERE タイプ区分 = 0 AND D9seq = ? AND 部屋NO = ?")};
        sqlite3_stmt* insItem = prepare(db, "INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                            "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１, キー２) VALUES (0, ?, 11, ?, '  ', ?, '010', ?, ?, ?, ?)");
        sqlite3_stmt* insFormula[2] = {
            prepare(db, "INSERT INTO 増減式新 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                        "増減式, 増減式計算, seq, 行計, キー１, キー２) VALUES (0, ?, 11, ?, '  ', ?, '010', ?, 'A*B', '5.40X3.20', ?, 17.28, ?, ?)"),
            prepare(db, "INSERT INTO 増減式 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                        "増減式, 増減式計算, SEQ, キー１, キー２) VALUES (0, ?, 11, ?, '  ', ?, '010', ?, 'A*B', '5.40X3.20', ?, ?, ?)")};
        sqlite3_stmt* delCell = prepare(db, "DELETE FROM 部位別集計縦軸 WHERE タイプ区分 = 0 AND 内外区分 = '1' AND 仕上区分コード = 11 "
                                            "AND 階コード = ? AND 部屋コード = ? AND 部位コード = '010' AND 仕上コード = ?");
        sqlite3_stmt* updCell = prepare(db, "UPDATE 部位別集計縦軸 SET 数量 = ?, D9SEQ = ? WHERE タイプ区分 = 0 AND 内外区分 = '1' "
                                            "AND 仕上区分コード = 11 AND 階コード = ? AND 部屋コード = ? AND 部位コード = '010' AND 仕上コード = ?");
        // Replays the numbering of `fill` instead of querying it, which would add reads to the
        // bare time. Rooms 1 to 1,000 use 60 numbers each and the long item 300 more, 60,300 in
        // all.
        int seq = 0;
        // The lines' numbers as the fill gave them: rooms before 1,001 hold 20 items of 3.
        for (int r = 1; r < kMergeFirstRoom; ++r)
            seq += kItemsPerRoom * 3 + (r == 1 ? kLongItem : 0);
        for (int r = kMergeFirstRoom; r <= kRooms; ++r) {
            seq += kItemsPerRoom * 3;
            // The source item's first line: in room 1,001 the count stands at 60,360 after the 20
            // ordinary items, so this is 60,361. The 6 added next cover the three lines of source
            // and target each.
            const int first = seq + 1;
            seq += 6;
            bindText(recode, 1, to);
            bindText(recode, 2, to);
            bindText(recode, 3, QStringLiteral("ビニル床シート"));
            sqlite3_bind_int(recode, 4, r);
            bindText(recode, 5, from);
            step(db, recode);
            // The deletes must come before the inserts, because the new rows carry the same line
            // number and room and would be removed with the old ones.
            for (sqlite3_stmt* d : delCalc) {
                sqlite3_bind_int(d, 1, first);
                bindText(d, 2, roomNo(r));
                step(db, d);
            }
            sqlite3_bind_int(insItem, 1, first);
            bindText(insItem, 2, floorOf(r));
            bindText(insItem, 3, roomNo(r));
            bindText(insItem, 4, to);
            // Three lines of 17.28 each; the item keeps キー２ 21 and is stored under the target's
            // code.
            sqlite3_bind_double(insItem, 5, 51.84);
            sqlite3_bind_int(insItem, 6, r);
            sqlite3_bind_int(insItem, 7, kItemsPerRoom + 1);
            step(db, insItem);
            for (sqlite3_stmt* ins : insFormula)
                for (int l = 1; l <= 3; ++l) {
                    sqlite3_bind_int(ins, 1, first);
                    bindText(ins, 2, floorOf(r));
                    bindText(ins, 3, roomNo(r));
                    bindText(ins, 4, to);
                    sqlite3_bind_int(ins, 5, l);
                    sqlite3_bind_int(ins, 6, r);
                    sqlite3_bind_int(ins, 7, kItemsPerRoom + 1);
                    step(db, ins);
                }
            bindText(delCell, 1, floorOf(r));
            bindText(delCell, 2, roomNo(r));
            bindText(delCell, 3, from);
            step(db, delCell);
            // Source and target together, 2 * 51.84, with the cell now pointing at the line number
            // of the moved item.
            sqlite3_bind_double(updCell, 1, 103.68);
            sqlite3_bind_int(updCell, 2, first);
            bindText(updCell, 3, floorOf(r));
            bindText(updCell, 4, roomNo(r));
            bindText(updCell, 5, to);
            step(db, updCell);
        }
        if (qEnvironmentVariableIsSet("BENCH_STEPS"))
            std::fprintf(stderr, "  bare rooms %.1f ms\n", double(phase.nsecsElapsed()) / 1e6);
        sqlite3_stmt* delAxis = prepare(db, "DELETE FROM 部位別集計横軸 WHERE タイプ区分 = 0 AND 内外区分 = '1' AND 仕上区分ｺｰﾄﾞ = 11 "
                                            "AND 部位コード = '010' AND 仕上コード = ?");
        bindText(delAxis, 1, from);
        step(db, delAxis);
        sqlite3_stmt* total = prepare(db, "UPDATE 部位別集計横軸 SET 合計数量 = ? WHERE タイプ区分 = 0 AND 内外区分 = '1' "
                                          "AND 仕上区分ｺｰﾄﾞ = 11 AND 部位コード = '010' AND 仕上コード = ?");
        // 1,000 rooms at 103.68 each, twice the 51,840 that `fill` gave either column.
        sqlite3_bind_double(total, 1, 103680.0);
        bindText(total, 2, to);
        step(db, total);
        sqlite3_stmt* order[3] = {
            prepare(db, "UPDATE 部位別集計横軸 SET 出力順コード = ?, 横軸ＮＯ = ? WHERE タイプ区分 = 0 AND 内外区分 = '1' "
                        "AND 仕上区分ｺｰﾄﾞ = 11 AND 部位コード = '010' AND 仕上コード = ?"),
            prepare(db, "UPDATE 部位別集計縦軸 SET 横軸ＮＯ = ? WHERE タイプ区分 = 0 AND 内外区分 = '1' "
                        "AND 仕上区分コード = 11 AND 部位コード = '010' AND 仕上コード = ?"),
            prepare(db, "UPDATE O_仕上ﾘｽﾄB1 SET 出力順ＮＯ = ? WHERE 仕上表部位ｺｰﾄﾞ = '010' AND 仕上表仕上ｺｰﾄﾞ = ? AND 枝番 = 1")};
        // The other columns in the order of their numbers: the 500, then the target.
        std::vector<int> others;
        for (int f = 0; f < 500; ++f)
            others.push_back(f);
        // Added last because its number, 602, is higher than the others. With the source gone it
        // becomes 501; the 500 before it are written again with the numbers they already had.
        others.push_back(kMergeTo);
        int number = 0;
        for (int f : others) {
            ++number;
            // The output order is the column number times 100: the first column gets 100, the
            // target 50,100.
            sqlite3_bind_int(order[0], 1, number * 100);
            sqlite3_bind_int(order[0], 2, number);
            bindText(order[0], 3, finishCode(f));
            step(db, order[0]);
            sqlite3_bind_int(order[1], 1, number);
            bindText(order[1], 2, finishCode(f));
            step(db, order[1]);
            // This table holds the order as text, padded with blanks to ten places so that it
            // sorts like the number.
            bindText(order[2], 1, QString::number(number * 100).rightJustified(10, u' '));
            bindText(order[2], 2, finishCode(f));
            step(db, order[2]);
        }
        // An open statement would keep `sqlite3_close` from closing the connection, so each one
        // prepared above has to be in this list.
        for (sqlite3_stmt* st : {recode, delCalc[0], delCalc[1], delCalc[2], insItem, insFormula[0], insFormula[1], delCell, updCell,
                                 delAxis, total, order[0], order[1], order[2]})
            sqlite3_finalize(st);
        // `phase` is not restarted, so this figure includes the rooms printed before it; the
        // difference is the share of the columns. The commit comes after it and shows only in the
        // returned time.
        if (qEnvironmentVariableIsSet("BENCH_STEPS"))
            std::fprintf(stderr, "  bare order %.1f ms\n", double(phase.nsecsElapsed()) / 1e6);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_close(db);
    return t;
}

// The smallest time is the one least disturbed by other load. The round number, 1 to 5, is passed
// on so that callers can vary what they write.
double bestOf(const std::function<double(int)>& run)
{
    double best = 1e18;
    for (int round = 1; round <= 5; ++round)
        best = std::min(best, run(round));
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // The formula grid measures its fonts: a GUI application, off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    // Must match the file that `benchDatabase` makes for this name. The raw connection may create
    // files, so with another name it would open an empty one and fail at its first insert.
    const QString file = dir.path() + QStringLiteral("/Q80_ベンチ.db");
    {
        auto c = Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_ベンチ")));
        fill(*c);
    }
    // Runs while no other connection holds the file, and rolls back, so the evaluation and the
    // dialog afterwards find the project as filled.
    const double save = bestOf([&](int round) { return bareSave(file, round); });
    auto c = Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_ベンチ")));
    const double eval = bestOf([&](int) { return evaluation(*c); });
    const double bare = save + eval;
    const double ok = bestOf([&](int round) { return dialogOk(*c, round); });
    std::printf("SQLite   formula dialog OK, 300 lines  dialog %8.1f ms  bare %7.1f ms (save %.1f + evaluation %.1f)  ratio %5.2f\n", ok,
                bare, save, eval, ok / bare);
    // "ok" as the argument: the formula dialog alone (the merges take minutes).
    const bool okOnly = argc > 1 && QByteArray(argv[1]) == "ok";
    // The merge, each round on a fresh copy of the filled project.
    const QString pristine = dir.path() + QStringLiteral("/merge.db");
    {
        auto m = Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("merge")));
        fill(*m);
    }
    const QString work = dir.path() + QStringLiteral("/Q80_合算.db");
    auto fresh = [&] {
        // `QFile::copy` does not overwrite, so without the removal each later round would work on
        // the project already merged.
        QFile::remove(work);
        QFile::copy(pristine, work);
    };
    double mergeBare = 1e18, merge = 1e18;
    // With "ok" the count is 0 and the loop is passed over. Otherwise three rounds, each with one
    // fresh copy for the raw writes and another for the editor.
    for (int round = 1; round <= (okOnly ? 0 : 3); ++round) {
        fresh();
        mergeBare = std::min(mergeBare, bareMerge(work));
        fresh();
        // Declared inside the loop so that it is closed before the next round replaces the file.
        auto m = Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_合算")));
        merge = std::min(merge, editorMerge(*m));
    }
    if (!okOnly)
        std::printf("SQLite   merge of two items, 1,000 rooms  editor %8.1f ms  bare %7.1f ms  ratio %5.2f\n", merge, mergeBare,
                    merge / mergeBare);
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        // The process number in the name keeps two runs on the same server apart.
        const platform::db::ConnectionSettings cs =
            bench::pgSettings(QStringLiteral("bench_buisum_dlg_%1").arg(QCoreApplication::applicationPid()));
        try {
            // Clears a database of the same name left behind. Usually there is none, so a failure
            // here is ignored.
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
        {
            // Has to be closed before the database is dropped, as PostgreSQL refuses to drop one
            // that is in use; the braces see to that.
            auto pg = Connection::open(cs);
            fill(*pg);
            const double pgOk = bestOf([&](int round) { return dialogOk(*pg, round); });
            std::printf("Postgres formula dialog OK, 300 lines  dialog %8.1f ms  bare %7.1f ms  ratio %5.2f\n", pgOk, bare, pgOk / bare);
        }
        double pgMerge = 1e18;
        for (int round = 1; round <= (okOnly ? 0 : 2); ++round) {
            // There is no file to copy here, so each round builds the database anew. `editorMerge`
            // times the merge alone, so the filling does not count.
            platform::db::dropDatabase(cs);
            platform::db::createDatabase(cs);
            auto pg = Connection::open(cs);
            fill(*pg);
            pgMerge = std::min(pgMerge, editorMerge(*pg));
        }
        if (!okOnly)
            std::printf("Postgres merge of two items, 1,000 rooms  editor %8.1f ms  bare %7.1f ms  ratio %5.2f\n", pgMerge,
                        mergeBare, pgMerge / mergeBare);
        // Removes the database of the last round or, when the merges were left out, the one the
        // dialog used.
        platform::db::dropDatabase(cs);
    }
    return 0;
}
