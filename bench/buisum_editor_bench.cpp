// The by-part summary editor on a project of the calculation benchmark's
// size: 2,000 rooms on nine floors, 60 take-off lines a room making 20
// finish items, 500 finish items in the finish list and in 部位別集計横軸
// (inside, class 11), a cell per room and item in 部位別集計縦軸 (40,000),
// the calculated items and formula lines. Item 1 is used by every second
// room (1,000 rooms). Beside each, in the same run, the bare operation:
// - opening the combination (the selections, the 500 columns, the rooms and
//   quantities) against raw sqlite3 stepping the same 横軸, 縦軸 and room rows;
// - the save of 50 renamed columns against raw sqlite3 writing the same
//   finish-list lines, take-off lines and column rows in one transaction;
// - a code change of the item of 1,000 rooms against raw sqlite3 moving the
//   same rows of every table to the new codes in one transaction.
// The bare writes are committed as the editor's are (the raw connection as
// durable as the program's), and each timed write of either side starts with
// the SQLite file's write-ahead log empty.
// SQLite always; PostgreSQL as well when TEV_TEST_PG names a server (its bare
// figures are the SQLite ones, measured again beside its rounds).
// The opening is measured in 15 rounds of its own, each the bare read and
// the editor's opening one right after the other (which goes first
// alternates), so both meet the same moment's load: the median of the
// rounds' times and ratios and the range of the ratios. The writes the same
// way in seven rounds of their own, after the opening.
// Times in ms; "ratio" is editor / bare.
#include "bench_pg.h"
#include "bench_rounds.h"
#include "calc_bench_project.h"
#include "project_schema.h"

#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "summaries/by_part_editor/buisum_editor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using namespace summaries::by_part_editor;

namespace {

constexpr int kRooms = 2000;
constexpr int kFloors = 9;
constexpr int kItemsPerRoom = 20;
constexpr int kFinishes = 500;

QString partCode(int f) { return QStringLiteral("0%1").arg(10 * (1 + f % 5)); }
QString finishCode(int f) { return QString::number(f + 1).rightJustified(10, QLatin1Char('0')); }
QString roomNo(int r) { return QString::number(r).rightJustified(4, QLatin1Char(' ')); }
QString floorOf(int r) { return QString::number(1 + r % kFloors).rightJustified(2, QLatin1Char(' ')); }
// The finish of item k of room r: item 0 of every second room is finish 0.
int finishOf(int r, int k) { return k == 0 && r % 2 == 0 ? 0 : 1 + (r * 7 + k * 25) % (kFinishes - 1); }

using bench::projectDef;

void fill(Connection& c)
{
    c.createDatabaseObjects(projectDef());
    c.beginTrans();
    std::vector<std::vector<Value>> list, axis, cells, rooms, lines, items, formulas, calcRooms, floors;
    for (int f = 0; f < kFinishes; ++f) {
        list.push_back({QStringLiteral("B1"), f + 1, f + 1, 1, partCode(f), finishCode(f), partCode(f), finishCode(f),
                        QStringLiteral("010"), QStringLiteral("001"), QStringLiteral("ビニル床シート %1").arg(f + 1),
                        QStringLiteral("t2.0"), QStringLiteral("2"), 1, 0, 0});
        axis.push_back({0, QStringLiteral("1"), 11, partCode(f), finishCode(f), 1, 0, 0, QStringLiteral("2"), 100.0,
                        QStringLiteral("ビニル床シート %1").arg(f + 1), QStringLiteral("t2.0")});
    }
    // Column numbers by part, then finish.
    std::vector<int> order(kFinishes);
    for (int f = 0; f < kFinishes; ++f)
        order[size_t(f)] = f;
    std::stable_sort(order.begin(), order.end(), [](int a, int b) { return partCode(a) < partCode(b); });
    for (int n = 0; n < kFinishes; ++n)
        axis[size_t(order[size_t(n)])][7] = n + 1;
    int seq = 0;
    for (int r = 1; r <= kRooms; ++r) {
        rooms.push_back({QStringLiteral("D1"), r, r, 11, floorOf(r), roomNo(r), QStringLiteral("事務室"), QStringLiteral("1"), r * 100});
        calcRooms.push_back({0, 11, floorOf(r), QStringLiteral("  "), roomNo(r), QStringLiteral("001"), 1, QStringLiteral("事務室"), r * 100, r});
        for (int k = 0; k < kItemsPerRoom; ++k) {
            const int f = finishOf(r, k);
            ++seq;
            for (int l = 1; l <= 3; ++l) {
                const bool head = l == 1;
                lines.push_back({QStringLiteral("D9"), r, k + 1, l, r, k + 1, l, head ? partCode(f) : QStringLiteral("   "),
                                 head ? finishCode(f) : QString(10, u' '), head ? partCode(f) : QStringLiteral("   "),
                                 head ? finishCode(f) : QString(10, u' '),
                                 head ? QStringLiteral("ビニル床シート %1").arg(f + 1) : QString(), QStringLiteral("A*B"),
                                 r * 1000 + k * 3 + l, 0, 0});
            }
            items.push_back({0, seq, 11, floorOf(r), QStringLiteral("  "), roomNo(r), partCode(f), finishCode(f), 17.28, r, k + 1});
            formulas.push_back({0, seq, 11, floorOf(r), QStringLiteral("  "), roomNo(r), partCode(f), finishCode(f),
                                QStringLiteral("A*B"), 1, 17.28, r, k + 1});
            cells.push_back({0, QStringLiteral("1"), 11, floorOf(r), roomNo(r), QStringLiteral("001"), QStringLiteral("事務室"), 1,
                             r * 100, partCode(f), finishCode(f), seq, 17.28, axis[size_t(f)][7]});
        }
    }
    // The calculated rooms the quantity grid lists, in the floor order of the run.
    for (int fl = 1; fl <= kFloors; ++fl)
        floors.push_back({fl, QString::number(fl).rightJustified(2, QLatin1Char(' ')), 1});
    c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, floors);
    c.bulkInsert(QStringLiteral("C_仕上拾D1"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
                  QStringLiteral("部屋NO"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("個所"), QStringLiteral("部屋名称"),
                  QStringLiteral("D1seq"), QStringLiteral("キー１")},
                 calcRooms);
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                 {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("連番"), QStringLiteral("枝番"),
                  QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"),
                  QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"), QStringLiteral("仕上名称ｺｰﾄﾞ材料"),
                  QStringLiteral("仕上名称"), QStringLiteral("規格名称"), QStringLiteral("単位"), QStringLiteral("罫線指示"),
                  QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")},
                 list);
    c.bulkInsert(QStringLiteral("部位別集計横軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("部位コード"),
                  QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番"), QStringLiteral("出力順コード"), QStringLiteral("横軸ＮＯ"),
                  QStringLiteral("単位コード"), QStringLiteral("合計数量"), QStringLiteral("仕上名称1"), QStringLiteral("規格名称1")},
                 axis);
    c.bulkInsert(QStringLiteral("部位別集計縦軸"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("内外区分"), QStringLiteral("仕上区分コード"), QStringLiteral("階コード"),
                  QStringLiteral("部屋コード"), QStringLiteral("部屋名称ｺｰﾄﾞ"), QStringLiteral("部屋名称"), QStringLiteral("個所"),
                  QStringLiteral("D1SEQ"), QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("D9SEQ"),
                  QStringLiteral("数量"), QStringLiteral("横軸ＮＯ")},
                 cells);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
                  QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋ＮＯ"), QStringLiteral("部屋名称"), QStringLiteral("個所"),
                  QStringLiteral("ＳＥＱＮＯ")},
                 rooms);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("区分"), QStringLiteral("連番Ｄ１"), QStringLiteral("連番Ｄ９"), QStringLiteral("枝番"), QStringLiteral("キー１"),
                  QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"),
                  QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("仕上名称"), QStringLiteral("増減式"),
                  QStringLiteral("ＳＥＱＮＯ"), QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")},
                 lines);
    c.bulkInsert(QStringLiteral("C_仕上拾D9"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
                  QStringLiteral("数量"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                 items);
    c.bulkInsert(QStringLiteral("増減式新"),
                 {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),
                  QStringLiteral("増減式"), QStringLiteral("seq"), QStringLiteral("行計"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                 formulas);
    c.commitTrans();
}

class Names : public EditorNames {
public:
    QString partName(const QString&) const override { return QStringLiteral("床"); }
    QString unitName(const QString&) const override { return QStringLiteral("㎡"); }
    QString className(int) const override { return QStringLiteral("一般"); }
};

using bench::ms;

// Raw sqlite3: every row of each statement stepped, its columns read.
void rawRead(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            (void)sqlite3_column_text(st, i);
    sqlite3_finalize(st);
}

void rawExec(sqlite3* db, const QString& sql, const QStringList& binds)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(db, s.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    std::vector<QByteArray> keep;
    for (int i = 0; i < binds.size(); ++i) {
        keep.push_back(binds[i].toUtf8());
        sqlite3_bind_text(st, i + 1, keep.back().constData(), -1, SQLITE_TRANSIENT);
    }
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    sqlite3_finalize(st);
}

struct Figures {
    double save50 = 0, recode = 0;
};

struct StepTimes : WriteProbe {
    QElapsedTimer t;
    std::map<std::string, double> at;
    std::string last;
    void step(const char* name) override
    {
        if (!last.empty())
            at[last] += double(t.nsecsElapsed()) / 1e6;
        last = name;
        t.restart();
    }
};

// The write-ahead log of the SQLite file is emptied into the file, untimed,
// before each timed write of either side (bench::calcproject::emptyLog): a
// commit that fills the log past its limit copies it back, and that copy
// would otherwise fall on whichever side's commit happens to cross it.
using bench::calcproject::emptyLog;

Figures runEditor(Connection& c, int round, const QString& file)
{
    Names names;
    Editor e(c, names, EditorSettings{});
    StepTimes steps;
    if (qEnvironmentVariableIsSet("BENCH_STEPS"))
        e.setProbe(&steps);
    Figures f;
    e.init();
    e.Buf_SS(0);
    e.SS1_DspNoUpdate(Editor::OrderNumbers::PerPart);
    for (int col = 1; col <= 50; ++col)
        e.setCell(col, 6, QStringLiteral("ビニル床タイル %1-%2").arg(col).arg(round));
    emptyLog(file);
    f.save50 = ms([&] { e.BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns); });
    if (!steps.at.empty()) {
        std::fprintf(stderr, " the save of 50 columns:\n");
        for (const auto& [name, t] : steps.at)
            std::fprintf(stderr, "  %s %.1f\n", name.c_str(), t);
        std::fprintf(stderr, " the code changes:\n");
        steps.at.clear();
        steps.last.clear();
    }
    // The column of finish 1 (part 010, used by 1,000 rooms).
    int col = 0;
    for (int i = 1; i <= e.columnCount(); ++i)
        if (e.column(i).oldFinishCode() == finishCode(0))
            col = i;
    e.setCell(col, row::Finish, QString::number(900000 + round));
    emptyLog(file);
    f.recode = ms([&] { e.BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns); });
    // Back to the first code for the next round.
    e.setCell(col, row::Finish, QStringLiteral("1"));
    e.BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns);
    for (const auto& [name, t] : steps.at)
        std::fprintf(stderr, "  %s %.1f\n", name.c_str(), t);
    return f;
}

// The bare opening: raw sqlite3 stepping the combination's selections, its
// 横軸 columns, its 縦軸 cells, the floor list and its rooms.
double openBare(sqlite3* db)
{
    return ms([&] {
        rawRead(db, "SELECT DISTINCT 内外区分, 仕上区分ｺｰﾄﾞ FROM 部位別集計横軸 WHERE タイプ区分 = 0");
        rawRead(db, "SELECT * FROM 部位別集計横軸 WHERE タイプ区分 = 0 AND 内外区分 = '1' AND 仕上区分ｺｰﾄﾞ = 11 "
                    "ORDER BY 横軸ＮＯ, 仕上リスト内連番");
        rawRead(db, "SELECT 階コード, 部屋コード, 横軸ＮＯ, 数量 FROM 部位別集計縦軸 "
                    "WHERE タイプ区分 = 0 AND 内外区分 = '1' AND 仕上区分コード = 11");
        rawRead(db, "SELECT 階ｺｰﾄﾞ, キー FROM 階構成");
        rawRead(db, "SELECT 階ｺｰﾄﾞ1, 部屋NO, D1seq, 部屋名称ｺｰﾄﾞ, 部屋名称, 個所 FROM C_仕上拾D1 "
                    "WHERE タイプ区分 = 0 AND 仕上区分ｺｰﾄﾞ = 11 AND 階ｺｰﾄﾞ1 <> 'GG' AND 階ｺｰﾄﾞ1 <> 'ZZ'");
    });
}

// The editor's opening of the first combination, by a new editor.
double openEditor(Connection& c)
{
    Names names;
    Editor e(c, names, EditorSettings{});
    return ms([&] {
        e.init();
        e.Buf_SS(0);
        e.SS1_DspNoUpdate(Editor::OrderNumbers::PerPart);
    });
}

Figures runBare(const QString& file, int round)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db); // the collations of the stored indexes
    // commits as durable as the program's own connections make them
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    Figures f;
    emptyLog(file);
    f.save50 = ms([&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int fi = 1; fi <= 50; ++fi) {
            const QString p = partCode(fi), fc = finishCode(fi), name = QStringLiteral("ビニル床タイル bare %1-%2").arg(fi).arg(round);
            rawExec(db, QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = ? WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"), {name, p, fc});
            rawExec(db, QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 仕上名称 = ? WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?"), {name, p, fc});
            rawExec(db, QStringLiteral("UPDATE 部位別集計横軸 SET 仕上名称1 = ? WHERE 部位コード = ? AND 仕上コード = ?"), {name, p, fc});
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    // The moves of a code change: every table's rows of the codes `from`
    // given the codes `to`.
    const auto moveCodes = [&](const QString& toPart, const QString& toFinish, const QString& fromPart, const QString& fromFinish) {
        const QStringList move = {toPart, toFinish, fromPart, fromFinish};
        for (const char* t : {"C_仕上拾D9", "増減式新", "増減式", "O_仕上拾Ｄ９"})
            rawExec(db, QStringLiteral("UPDATE %1 SET 仕上ﾘｽﾄｺｰﾄﾞ部位 = ?, 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ? WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = ? AND 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ?")
                            .arg(QString::fromUtf8(t)),
                    move);
        rawExec(db, QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 仕上部位ｺｰﾄﾞ = ?, 仕上仕上ｺｰﾄﾞ = ? WHERE 仕上部位ｺｰﾄﾞ = ? AND 仕上仕上ｺｰﾄﾞ = ?"), move);
        rawExec(db, QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上表部位ｺｰﾄﾞ = ?, 仕上表仕上ｺｰﾄﾞ = ? WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ?"),
                move);
        for (const char* t : {"部位別集計横軸", "部位別集計縦軸"})
            rawExec(db, QStringLiteral("UPDATE %1 SET 部位コード = ?, 仕上コード = ? WHERE 部位コード = ? AND 仕上コード = ?").arg(QString::fromUtf8(t)),
                    move);
    };
    const QString moved = QString::number(800000 + round).rightJustified(10, u'0');
    // the writes committed, as the editor's are; moved back untimed for the next round
    emptyLog(file);
    f.recode = ms([&] {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        moveCodes(QStringLiteral("010"), moved, partCode(0), finishCode(0));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    moveCodes(partCode(0), finishCode(0), QStringLiteral("010"), moved);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return f;
}

using bench::Rounds;

// The opening in rounds of its own, the bare read and the editor's opening
// side by side in each (the first of the two alternating).
void printOpening(const char* backend, const QString& bareFile, Connection& c)
{
    constexpr int kRounds = 15;
    sqlite3* db = nullptr;
    sqlite3_open_v2(bareFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    Rounds open;
    for (int round = 0; round < kRounds; ++round)
        open.measure(
            round, [&] { return openEditor(c); }, [&] { return openBare(db); });
    sqlite3_close(db);
    open.print(backend, "open combination", 1, "editor");
}

// The opening, then the writes in rounds of their own: each round the bare
// writes and the editor's, one right after the other (which goes first
// alternates), so that both meet the same moment's load of a shared machine.
void printRounds(const char* backend, const QString& bareFile, Connection& c, const std::function<Figures(int)>& editor)
{
    printOpening(backend, bareFile, c);
    constexpr int kRounds = 7;
    Rounds save50, recode;
    for (int round = 1; round <= kRounds; ++round) {
        Figures e, b;
        if (round % 2) {
            b = runBare(bareFile, round);
            e = editor(round);
        } else {
            e = editor(round);
            b = runBare(bareFile, round);
        }
        save50.add(e.save50, b.save50);
        recode.add(e.recode, b.recode);
    }
    save50.print(backend, "save 50 columns", 1, "editor");
    recode.print(backend, "code, 1,000 rooms", 1, "editor");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Q80_ベンチ.db");
    {
        platform::db::ConnectionSettings s = bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_ベンチ"));
        auto c = Connection::open(s);
        fill(*c);
    }
    {
        auto c = Connection::open(bench::benchDatabase(Backend::Sqlite, dir.path(), QStringLiteral("Q80_ベンチ")));
        printRounds("SQLite", file, *c, [&](int round) { return runEditor(*c, round, file); });
    }
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        const platform::db::ConnectionSettings cs =
            bench::pgSettings(QStringLiteral("bench_buisum_%1").arg(QCoreApplication::applicationPid()));
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
        {
            auto c = Connection::open(cs);
            fill(*c);
            printRounds("Postgres", file, *c, [&](int round) { return runEditor(*c, round, file); });
        }
        platform::db::dropDatabase(cs);
    }
    return 0;
}
