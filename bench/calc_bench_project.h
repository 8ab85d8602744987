#pragma once
// The calculation benchmark project (2,000 rooms x 60 lines: outline floors,
// finish lines with codes, automatic formulas, memory symbols, registers,
// floor ranges), what the program's 計算 asks of it besides, and the bare
// write the calculation benchmarks set beside the program: a table's rows
// inserted by raw sqlite3 calls into a fresh file in one transaction.
#include "app/appstate.h"
#include "app/project_masters.h"
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "platform/textfold.h"
#include "takeoff/formula/d9_cal.h"
#include "worktransfer/table_lists.h"

#include <libpq-fe.h>
#include <algorithm>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <map>

#include <QCoreApplication>

namespace bench::calcproject {

using platform::Value;
using platform::db::Connection;

constexpr int kRooms = 2000;
constexpr int kLines = 60;

// `rooms` rooms of kLines lines each (the benchmark project has kRooms).
inline void fillProject(Connection& c, int roomCount = kRooms)
{
    // In the caller's transaction where it has one, else in one of its own.
    const bool own = !c.inTransaction();
    if (own)
        c.beginTrans();
    c.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', '9', 'P1')"));
    c.execute(QStringLiteral("DELETE FROM 自動演算式"));
    c.execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'S'), (1, 2, 'L*E')"));
    std::vector<std::vector<Value>> rooms, lines, memory;
    const QStringList formulas = {QStringLiteral("A*B"), QStringLiteral("-0.9*0.9"), QStringLiteral("(A+B)*2*E=2AB"),
                                  QStringLiteral("AB-0.8*2*2"), QStringLiteral("G*E"), QStringLiteral("12.345"),
                                  QStringLiteral("(A-0.1)*(B-0.2)+C*D"), QStringLiteral("L*F"), QStringLiteral("-0.5"),
                                  QStringLiteral("AB/2+G")};
    for (int r = 1; r <= roomCount; ++r) {
        const int floor = 1 + r % 9;
        const QString floor2 = r % 10 == 0 ? QString::number(std::min(9, floor + 2)).rightJustified(2, QLatin1Char(' '))
                                           : QStringLiteral("  ");
        rooms.push_back({r, r, QString::number(r % 10000).rightJustified(4, QLatin1Char(' ')),
                         QString::number(floor).rightJustified(2, QLatin1Char(' ')), floor2, 1, QStringLiteral("1"),
                         QStringLiteral("540"), QStringLiteral("320"), QStringLiteral("250"), QStringLiteral("60"),
                         17.28, 18.2});
        memory.push_back({0, r, 1, QStringLiteral("G"), QStringLiteral("A*B")});
        for (int l = 1; l <= kLines; ++l) {
            const bool head = l % 3 == 1;
            const int item = (l + 2) / 3;
            lines.push_back({r, item, l, head ? QStringLiteral("001") : QStringLiteral("   "),
                             head ? QString::number(item).rightJustified(10, QLatin1Char('0')) : QStringLiteral("          "),
                             formulas[(l - 1) % formulas.size()], l % 20 == 1 ? QStringLiteral("1") : QString()});
        }
    }
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("部屋ＮＯ"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("ﾀｲﾌﾟ"), QStringLiteral("最大寸法Ｘ"),
                  QStringLiteral("最大寸法Ｙ"), QStringLiteral("天井"), QStringLiteral("巾木"), QStringLiteral("床面積"),
                  QStringLiteral("周長")},
                 rooms);
    c.bulkInsert(QStringLiteral("ﾒﾓﾘ式物件"), {QStringLiteral("タイプ区分"), QStringLiteral("キー１"), QStringLiteral("コード"),
                                             QStringLiteral("記号"), QStringLiteral("計算式")},
                 memory);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                  QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("増減式"), QStringLiteral("自動演算")},
                 lines);
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 連番Ｄ１ = キー１, 連番Ｄ９ = キー２, 枝番 = キー３, ＳＥＱＮＯ = キー１ * 100 + キー３"));
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 連番 = キー１, 枝番 = キー１, ＳＥＱＮＯ = キー１ * 100"));
    if (own)
        c.commitTrans();
}

// What the program's 計算 asks of a project beside its rooms and lines,
// for the benchmark project: the floors and finish class 1 of the outline,
// one cost-item path (work kind 01, cost item 010, summary code 01), the
// finish list of its twenty finishes of part 001, the rooms and finish
// lines coded as that list, and the names of those codes in the project's
// own name tables (as 名称追加 enters them). In the caller's transaction.
inline void completeForTheProgram(Connection& c)
{
    c.execute(QStringLiteral("UPDATE O_共通概要A12 SET 区分 = 'A1', 連番 = 1, 枝番 = 0, SEQNO = 1"));
    c.execute(QStringLiteral("DELETE FROM O_概要２"));
    c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 1, '一般', 1)"));
    c.execute(QStringLiteral("DELETE FROM O_概要３"));
    c.execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計, 仕上区分集計, 明細区分, SEQNO) "
                             "VALUES ('A2', 1, '01', '010', '01', 0, 1, 1, 1)"));
    c.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '', V4_Opt_科目別集計ﾀｲﾌﾟ = 1, V4_Opt_科目別集計要素1 = '1', "
                             "V4_Opt_科目別集計要素2 = '3', V4_Opt_科目別集計要素3 = '5', V4_Opt_内部仕上区分集計 = '1', "
                             "V4_Opt_仕上区分既定値_内部 = 1"));
    c.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    std::vector<std::vector<Value>> finishes;
    for (int f = 1; f <= kLines / 3; ++f) {
        const QString code = QString::number(f).rightJustified(10, QLatin1Char('0'));
        finishes.push_back({QStringLiteral("B1"), f, f, 1, QStringLiteral("001"), code, QStringLiteral("001"), code,
                            QStringLiteral("010"), QStringLiteral("001"), QStringLiteral("010"), QStringLiteral("01"),
                            QStringLiteral("床仕上%1").arg(f), QStringLiteral("t2.0"), QStringLiteral("2"), f, 1, 0, 0});
    }
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                 QStringLiteral("区分,キー１,連番,枝番,仕上表部位ｺｰﾄﾞ,仕上表仕上ｺｰﾄﾞ,仕上ﾘｽﾄ部位ｺｰﾄﾞ,仕上ﾘｽﾄ仕上ｺｰﾄﾞ,仕上名称ｺｰﾄﾞ科目,"
                                "仕上名称ｺｰﾄﾞ材料,振替科目,集計ｺｰﾄﾞ,仕上名称,規格名称,単位,SEQNO,罫線指示,合成ﾌﾗｸﾞ,結合ﾌﾗｸﾞ")
                     .split(u','),
                 finishes);
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 区分 = 'D1', 部屋名称ｺｰﾄﾞ = '001', 部屋名称 = '事務室', 個所 = '1', "
                             "増減寸法Ｘ = 最大寸法Ｘ, 増減寸法Ｙ = 最大寸法Ｙ, 部分別ｺｰﾄﾞ = '   ', ショットコード = 0, ｶﾃｺﾞﾘ = 0"));
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 区分 = 'D9', 合成ﾌﾗｸﾞ = 0, 結合ﾌﾗｸﾞ = 0"));
    c.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 仕上部位ｺｰﾄﾞ = 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上仕上ｺｰﾄﾞ = 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                             "仕上名称ｺｰﾄﾞ科目 = '010', 仕上名称ｺｰﾄﾞ材料 = '001', 振替科目 = '010', 集計ｺｰﾄﾞ = '01', "
                             "仕上名称 = '床仕上' || CAST(キー２ AS INTEGER), 規格名称 = 't2.0', 単位 = '2' "
                             "WHERE 仕上ﾘｽﾄｺｰﾄﾞ部位 = '001'"));
    struct Name {
        const char16_t *table, *cls, *c1, *c2, *c3, *name;
    };
    for (const Name& n : std::initializer_list<Name>{{u"種目名称", u"1", u"01", u"000", u"000", u"内装工事"},
                                                    {u"科目名称", u"3", u"01", u"010", u"000", u"床仕上"},
                                                    {u"部位名称", u"4", u"00", u"000", u"001", u"床"},
                                                    {u"集計名称", u"5", u"00", u"000", u"001", u"床"},
                                                    {u"集計名称", u"5", u"00", u"000", u"01", u"床"},
                                                    {u"部屋名称", u"7", u"00", u"000", u"001", u"事務室"},
                                                    {u"材料名称", u"8", u"00", u"010", u"001", u"ビニル床シート"},
                                                    {u"区分名称", u"C", u"00", u"000", u"001", u"一般"}}) {
        const QString table = QString::fromUtf16(n.table);
        c.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ? AND 分類2 = ? AND 分類3 = ?").arg(table),
                  {QString::fromUtf16(n.c1), QString::fromUtf16(n.c2), QString::fromUtf16(n.c3)});
        c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)").arg(table),
                  {QString::fromUtf16(n.cls), QString::fromUtf16(n.c1), QString::fromUtf16(n.c2), QString::fromUtf16(n.c3),
                   QString::fromUtf16(n.name)});
    }
}

// A value bound to parameter `i` of a raw sqlite3 statement as the layer
// stores it (a number as a number, a text as its characters, else Null).
inline void bindValue(sqlite3_stmt* st, int i, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Int: sqlite3_bind_int64(st, i, v.asInt()); break;
    case Value::Type::Double: sqlite3_bind_double(st, i, v.asDouble()); break;
    case Value::Type::Currency: sqlite3_bind_double(st, i, v.asCurrency().toDouble()); break;
    case Value::Type::Text: {
        const QString& s = v.asText();
        sqlite3_bind_text16(st, i, s.constData(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_null(st, i);
    }
}

// The rows of `table` of `c` inserted by raw sqlite3 into the same table of
// a fresh SQLite file, in one transaction: seconds. The connection has the
// layer's SQL functions, which the table's width checks call.
inline double rawInsert(Connection& from, const QString& table, const QString& file)
{
    const auto* def = schema::systemDatabase(schema::kWorkFileTemplate)->def.table(table);
    {
        auto cs = app::JetSettings(file);
        cs.createIfMissing = true;
        auto t = Connection::open(cs);
        t->createTable(*def);
    }
    auto rs = from.query(QStringLiteral("SELECT * FROM ") + table);
    std::vector<std::vector<Value>> rows;
    QStringList cols;
    for (int i = 0; i < rs->fieldCount(); ++i)
        cols << rs->field(i).name;
    for (; !rs->eof(); rs->moveNext()) {
        std::vector<Value> row;
        for (int i = 0; i < cols.size(); ++i)
            row.push_back(rs->value(i));
        rows.push_back(std::move(row));
    }
    rs.reset();
    QStringList quoted, marks;
    for (const QString& c : cols) {
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db); // the table's width checks call tev_sjislen
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    for (const auto& row : rows) {
        for (int i = 0; i < static_cast<int>(row.size()); ++i)
            bindValue(st, i + 1, row[static_cast<size_t>(i)]);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double secs = t.nsecsElapsed() / 1e9;
    // The bare write must have written every row (a statement that fails to
    // prepare would make it look free).
    sqlite3_stmt* c = nullptr;
    sqlite3_prepare16_v2(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table).utf16(), -1, &c, nullptr);
    sqlite3_step(c);
    if (sqlite3_column_int64(c, 0) != static_cast<sqlite3_int64>(rows.size()))
        std::printf("raw insert of %s wrote %lld of %zu rows\n", qPrintable(table),
                    static_cast<long long>(sqlite3_column_int64(c, 0)), rows.size());
    sqlite3_finalize(c);
    sqlite3_close(db);
    return secs;
}

// The production formula engine over take-off lines (room key, formula) in
// the order of their keys, as the run evaluates them: double mode, both
// displays built, the room's values and registers set at each room.
struct EngineRun {
    double seconds = 0;
    long long lines = 0, refused = 0; // lines evaluated, lines the engine refused
};
inline EngineRun rawEngine(const std::vector<std::pair<long long, QString>>& lines)
{
    struct Autos : D9_Cal::Resolver {
        QStringView autoFormula(QChar, QStringView code) override
        {
            return code == u"1" ? QStringView(u"S") : code == u"2" ? QStringView(u"L*E") : QStringView();
        }
        bool shotSideOrPillar(double, int, QStringView, double& value) override
        {
            value = 0;
            return true;
        }
        bool fitting(const FittingQuery&, FittingValue& v) override
        {
            v = {};
            return true;
        }
    } autos;
    D9_Cal::Context ctx;
    ctx.Cal_DblMode = 1;
    ctx.Opt_RunSymbols = true;
    ctx.resolver = &autos;
    EngineRun out;
    QElapsedTimer t;
    t.start();
    long long room = -1;
    double sum = 0;
    for (const auto& [key, formula] : lines) {
        if (key != room) {
            room = key;
            ctx.clearRoom();
            const char* dims[] = {"5.4", "3.2", "0", "0", "2.5", "0"};
            for (int i = 0; i < 6; ++i)
                D9_Cal::Currency::parse(QString::fromLatin1(dims[i]), ctx.Heya_Sunpo[i]);
            D9_Cal::Currency::parse(QStringLiteral("17.28"), ctx.Heya_Menseki[0]);
            D9_Cal::Currency::parse(QStringLiteral("17.2"), ctx.Heya_Menseki[1]);
            ctx.Memory_Kei[0][0] = D9_Cal::Currency::fromScaled(172800);
            ctx.D9_HeyaKey1 = static_cast<double>(key);
        }
        ctx.clearDisplays();
        const auto r = D9_Cal::SikiCal_Dbl(ctx, formula, u" ", 1, u"1");
        sum += r.ok() ? r.value : 0;
        out.refused += r.ok() ? 0 : 1;
        ++out.lines;
    }
    out.seconds = t.nsecsElapsed() / 1e9;
    if (sum == 1e300)
        std::printf("(%g)\n", sum);
    return out;
}

// The raw limit of a whole calculation, the figure its bars are set against:
// every input row of the work file read once by raw sqlite3 calls, the
// production formula engine over every take-off line (double mode, both
// displays built, the room's values and registers set at each room), and a
// raw sqlite3 write of the result rows the run leaves in `results` (each of
// `resultTables` by rawInsert into a fresh file below `scratch`). Seconds.
struct RawLimit {
    double read = 0, engine = 0, write = 0;
    long long lines = 0, refused = 0; // lines evaluated, lines the engine refused
    double total() const { return read + engine + write; }
};

inline RawLimit rawLimit(const QString& workFile, const QStringList& inputTables, Connection& results,
                         const QStringList& resultTables, const QString& scratch)
{
    RawLimit out;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(workFile).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    QElapsedTimer t;
    t.start();
    long long cells = 0;
    for (const QString& table : inputTables) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare16_v2(db, QStringLiteral("SELECT * FROM \"%1\"").arg(table).utf16(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
                const void* text = sqlite3_column_text16(st, i);
                cells += text ? 1 : 0;
            }
        sqlite3_finalize(st);
    }
    out.read = t.nsecsElapsed() / 1e9;
    // The lines in the order of the rooms, read beforehand.
    std::vector<std::pair<long long, QString>> lines;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare16_v2(db, u"SELECT \"キー１\", \"増減式\" FROM \"O_仕上拾Ｄ９\" ORDER BY \"キー１\", \"キー２\", \"キー３\"", -1,
                             &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const auto* f = static_cast<const char16_t*>(sqlite3_column_text16(st, 1));
            lines.emplace_back(sqlite3_column_int64(st, 0), f ? QString::fromUtf16(f) : QString());
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    const EngineRun e = rawEngine(lines);
    out.engine = e.seconds;
    out.refused = e.refused;
    out.lines = e.lines;
    if (cells < 0)
        std::printf("(%lld)\n", cells);
    for (const QString& table : resultTables)
        out.write += rawInsert(results, table, scratch + QStringLiteral("/limit_%1.db").arg(table));
    return out;
}

// The server's bare bulk copy, the figure the transfer jobs are set
// against on PostgreSQL. A raw libpq connection to the server of TEV_TEST_PG
// and the schema of the layer's database `database`.
struct BarePg {
    PGconn* conn = nullptr;
    QByteArray schema;
    explicit BarePg(const QString& database)
    {
        conn = PQconnectdb(qgetenv("TEV_TEST_PG").constData());
        // (the server's notices, e.g. of a long name cut, would land in the
        // middle of a printed line)
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        const QByteArray name = platform::textfold::identifierFold(database).toUtf8();
        const char* params[] = {name.constData()};
        PGresult* r = PQexecParams(conn, "SELECT schema_name FROM public.tev_databases WHERE name = $1", 1, nullptr, params,
                                   nullptr, nullptr, 0);
        if (PQntuples(r) == 1)
            schema = PQgetvalue(r, 0, 0);
        PQclear(r);
    }
    ~BarePg() { PQfinish(conn); }
    BarePg(const BarePg&) = delete;
    BarePg& operator=(const BarePg&) = delete;
    QByteArray qualified(const QString& table) const { return "\"" + schema + "\".\"" + table.toUtf8() + "\""; }
    void exec(const char* sql) const { PQclear(PQexec(conn, sql)); }
};

// The columns two tables share (names compared as the layer compares them):
// the names in `a`, then in `b`.
inline std::pair<QStringList, QStringList> sharedColumns(Connection& a, const QString& ta, Connection& b, const QString& tb)
{
    QStringList inA, inB;
    const auto bCols = b.tableColumns(tb);
    for (const auto& ca : a.tableColumns(ta))
        for (const auto& cb : bCols)
            if (platform::textfold::identifierFold(ca.name) == platform::textfold::identifierFold(cb.name)) {
                inA << ca.name;
                inB << cb.name;
            }
    return {inA, inB};
}

inline QByteArray quotedList(const QStringList& cols)
{
    QByteArray out;
    for (const QString& c : cols)
        out += (out.isEmpty() ? "\"" : ", \"") + c.toUtf8() + "\"";
    return out;
}

// The current row of a raw sqlite3 statement's first `n` columns appended
// to `out` as a line of COPY text (tabs, backslashes and line ends escaped,
// Null as \N).
inline void appendCopyLine(sqlite3_stmt* st, int n, QByteArray& out)
{
    for (int i = 0; i < n; ++i) {
        if (i)
            out += '\t';
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        if (!v) {
            out += "\\N";
            continue;
        }
        for (const char* c = v; *c; ++c) {
            if (*c == '\\' || *c == '\t' || *c == '\n' || *c == '\r')
                out += '\\';
            out += *c == '\t' ? 't' : *c == '\n' ? 'n' : *c == '\r' ? 'r' : *c;
        }
    }
    out += '\n';
}

// Ends a COPY into the server begun on `pg` and reads its results, telling
// a failure (`what` names the copy in the message).
inline void endCopyIn(BarePg& pg, const char* what, const QString& table)
{
    PQputCopyEnd(pg.conn, nullptr);
    PGresult* r = PQgetResult(pg.conn);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        std::printf("%s COPY of %s failed: %s\n", what, qPrintable(table), PQresultErrorMessage(r));
    PQclear(r);
    while ((r = PQgetResult(pg.conn)))
        PQclear(r);
}

// Work file -> server: the rows of `table` of the SQLite file `file` read by
// raw sqlite3 and sent by COPY into the same table of the server's
// database `database` (the layer's `project` names its table and columns),
// in a transaction that is rolled back: seconds (the DELETE of its rows
// before it not counted).
inline double bareCopyIn(const QString& file, Connection& work, Connection& project, const QString& database,
                         const QString& table)
{
    const QString stored = project.storedTableName(table).value_or(table);
    const auto [src, dst] = sharedColumns(work, work.storedTableName(table).value_or(table), project, stored);
    BarePg pg(database);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray select = "SELECT " + quotedList(src) + " FROM \"" + work.storedTableName(table).value_or(table).toUtf8() + "\"";
    sqlite3_prepare_v2(db, select.constData(), -1, &st, nullptr);
    pg.exec("BEGIN");
    pg.exec(("DELETE FROM " + pg.qualified(stored)).constData());
    QElapsedTimer t;
    t.start();
    PQclear(PQexec(pg.conn, ("COPY " + pg.qualified(stored) + " (" + quotedList(dst) + ") FROM STDIN").constData()));
    QByteArray buf;
    long long rows = 0;
    const int n = static_cast<int>(src.size());
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        appendCopyLine(st, n, buf);
        ++rows;
        if (buf.size() >= (1 << 16)) {
            PQputCopyData(pg.conn, buf.constData(), static_cast<int>(buf.size()));
            buf.clear();
        }
    }
    PQputCopyData(pg.conn, buf.constData(), static_cast<int>(buf.size()));
    endCopyIn(pg, "bare", table);
    const double secs = t.nsecsElapsed() / 1e9;
    pg.exec("ROLLBACK");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return secs;
}

// The raw write of the limit on the server: the rows of `table` of the
// SQLite file `file` read by raw sqlite3 and made into COPY text beforehand
// (untimed), then sent by one COPY into the same table of the server's
// database `database`, in a transaction that is rolled back: seconds of the
// COPY alone (the DELETE of the table's rows before it not counted).
inline double rawCopyIn(const QString& file, Connection& work, Connection& project, const QString& database,
                        const QString& table)
{
    const QString stored = project.storedTableName(table).value_or(table);
    const auto [src, dst] = sharedColumns(work, work.storedTableName(table).value_or(table), project, stored);
    QByteArray text;
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ("SELECT " + quotedList(src) + " FROM \"" + work.storedTableName(table).value_or(table).toUtf8() + "\"").constData(),
                           -1, &st, nullptr);
        const int n = static_cast<int>(src.size());
        while (st && sqlite3_step(st) == SQLITE_ROW)
            appendCopyLine(st, n, text);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    BarePg pg(database);
    pg.exec("BEGIN");
    pg.exec(("DELETE FROM " + pg.qualified(stored)).constData());
    QElapsedTimer t;
    t.start();
    PQclear(PQexec(pg.conn, ("COPY " + pg.qualified(stored) + " (" + quotedList(dst) + ") FROM STDIN").constData()));
    for (qsizetype at = 0; at < text.size(); at += 1 << 16)
        PQputCopyData(pg.conn, text.constData() + at, static_cast<int>(std::min<qsizetype>(1 << 16, text.size() - at)));
    endCopyIn(pg, "raw", table);
    const double secs = t.nsecsElapsed() / 1e9;
    pg.exec("ROLLBACK");
    return secs;
}

// One line of COPY text (`len` bytes of `line`, its end included) bound
// to the parameters of `st` in order, each field as text (\N as Null);
// `field` is the caller's buffer.
inline void bindCopyLine(sqlite3_stmt* st, const char* line, int len, QByteArray& field)
{
    int col = 0;
    const auto bindField = [&] {
        if (field == "\\N")
            sqlite3_bind_null(st, col + 1);
        else
            sqlite3_bind_text(st, col + 1, field.constData(), static_cast<int>(field.size()), SQLITE_TRANSIENT);
        field.clear();
        ++col;
    };
    for (int i = 0; i < len; ++i) {
        const char c = line[i];
        if (c == '\t' || c == '\n') {
            bindField();
        } else if (c == '\\' && i + 1 < len && line[i + 1] != 'N') {
            const char e = line[++i];
            field += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            field += c;
        }
    }
}

// Server -> work file: the rows of `table` of the server's database
// `database` read by COPY TO STDOUT and inserted by raw sqlite3 into the
// same table of a fresh work file `file`, in one transaction: seconds.
inline double bareCopyOut(Connection& project, const QString& database, const QString& table, const QString& file)
{
    const auto* def = schema::systemDatabase(schema::kWorkFileTemplate)->def.table(table);
    {
        auto cs = app::JetSettings(file);
        cs.createIfMissing = true;
        auto t = Connection::open(cs);
        t->createTable(*def);
    }
    const QString stored = project.storedTableName(table).value_or(table);
    QStringList src, dst;
    {
        auto w = Connection::open(app::JetSettings(file));
        std::tie(src, dst) = sharedColumns(project, stored, *w, table);
    }
    BarePg pg(database);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    QByteArray marks;
    for (int i = 0; i < src.size(); ++i)
        marks += i ? ",?" : "?";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO \"" + table.toUtf8() + "\" (" + quotedList(dst) + ") VALUES (" + marks + ")").constData(), -1,
                       &st, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    PQclear(PQexec(pg.conn, ("COPY " + pg.qualified(stored) + " (" + quotedList(src) + ") TO STDOUT").constData()));
    char* line = nullptr;
    int len = 0;
    QByteArray field;
    while ((len = PQgetCopyData(pg.conn, &line, 0)) > 0) {
        bindCopyLine(st, line, len, field);
        PQfreemem(line);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    PGresult* r;
    while ((r = PQgetResult(pg.conn)))
        PQclear(r);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double secs = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return secs;
}

// SQLite's bare bulk copy: the rows of `table` of the file `from` into the
// same table of the file `to` by ATTACH and one INSERT ... SELECT over the
// columns both share, in a transaction that is rolled back: seconds (the
// DELETE of its rows before it not counted).
inline double bareAttachCopy(Connection& fromDb, Connection& toDb, const QString& table, const QString& targetTable = {})
{
    const QString target = targetTable.isEmpty() ? table : targetTable;
    const QString sFrom = fromDb.storedTableName(table).value_or(table), sTo = toDb.storedTableName(target).value_or(target);
    const auto [src, dst] = sharedColumns(fromDb, sFrom, toDb, sTo);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(toDb.settings().file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    sqlite3_exec(db, ("ATTACH DATABASE '" + QFile::encodeName(fromDb.settings().file).replace("'", "''") + "' AS bare_src").constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("DELETE FROM main.\"" + sTo.toUtf8() + "\"").constData(), nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    char* error = nullptr;
    sqlite3_exec(db,
                 ("INSERT INTO main.\"" + sTo.toUtf8() + "\" (" + quotedList(dst) + ") SELECT " + quotedList(src) + " FROM bare_src.\""
                  + sFrom.toUtf8() + "\"")
                     .constData(),
                 nullptr, nullptr, &error);
    if (error) {
        std::printf("bare copy of %s failed: %s\n", qPrintable(table), error);
        sqlite3_free(error);
    }
    const double secs = t.nsecsElapsed() / 1e9;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return secs;
}

// The write-ahead log of the SQLite file `file` emptied into the file,
// untimed, before each timed write of either side: a commit that fills the
// log past its limit copies it back, and that copy would otherwise fall on
// whichever side's commit happens to cross the limit.
inline void emptyLog(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // (the header read first: a connection that has read nothing has not
    // found the log yet, and its checkpoint would leave the log as it is)
    int log = -1, copied = -1;
    if (sqlite3_exec(db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, &log, &copied) != SQLITE_OK || log != copied)
        std::printf("the log of %s not emptied: %s\n", qPrintable(file), sqlite3_errmsg(db));
    sqlite3_close(db);
}

// The tables job 0 writes that both sides hold.
inline QStringList job0Tables(Connection& work, Connection& p)
{
    QStringList tables;
    for (const QString& table : mdlConvert::TblList_CalcResult())
        if (work.storedTableName(table) && p.storedTableName(table))
            tables << table;
    return tables;
}

// The database's bare bulk copy of the rows of `table` of the work file
// into the same table of the project (SQLite: ATTACH and INSERT ... SELECT,
// rolled back; PostgreSQL: one COPY). Seconds.
inline double bareTableCopy(platform::db::Backend backend, Connection& work, Connection& p, const QString& table)
{
    return backend == platform::db::Backend::Sqlite ? bareAttachCopy(work, p, table)
                                                    : bareCopyIn(work.settings().file, work, p, p.settings().database, table);
}

// Job 0's bare bulk copy, summed over its tables. Seconds.
inline double bareJob0(platform::db::Backend backend, Connection& work, Connection& p)
{
    double bare = 0;
    for (const QString& table : job0Tables(work, p))
        bare += bareTableCopy(backend, work, p, table);
    return bare;
}

// SQLite's bare bulk copy as a job writes: the rows of every table of
// `tables` of the file `fromDb` into the same tables of the file `toDb` by
// ATTACH and one INSERT ... SELECT a table over the columns both share, all
// in one transaction, committed as durably as the program's own connections
// commit (write-ahead log, normal sync, the same page cache and temporary
// store). The rows the target held are deleted first in a commit of their
// own and its log emptied, both untimed; the rows copied are the ones the
// target held, so nothing has to be moved back. Seconds of the inserts and
// the commit.
inline double bareAttachCopyCommitted(Connection& fromDb, Connection& toDb, const QStringList& tables)
{
    std::vector<QByteArray> inserts, deletes;
    for (const QString& table : tables) {
        const QString sFrom = fromDb.storedTableName(table).value_or(table), sTo = toDb.storedTableName(table).value_or(table);
        const auto [src, dst] = sharedColumns(fromDb, sFrom, toDb, sTo);
        deletes.push_back("DELETE FROM main.\"" + sTo.toUtf8() + "\"");
        inserts.push_back("INSERT INTO main.\"" + sTo.toUtf8() + "\" (" + quotedList(dst) + ") SELECT " + quotedList(src)
                          + " FROM bare_src.\"" + sFrom.toUtf8() + "\"");
    }
    const QString file = toDb.settings().file;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    platform::db::registerSqliteFunctions(db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -65536; "
                 "PRAGMA temp_store = MEMORY",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("ATTACH DATABASE '" + QFile::encodeName(fromDb.settings().file).replace("'", "''") + "' AS bare_src").constData(),
                 nullptr, nullptr, nullptr);
    const auto run = [&](const QByteArray& sql) {
        char* error = nullptr;
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
        if (error) {
            std::printf("bare committed copy: %s failed: %s\n", sql.left(80).constData(), error);
            sqlite3_free(error);
        }
    };
    run("BEGIN IMMEDIATE");
    for (const QByteArray& d : deletes)
        run(d);
    run("COMMIT");
    emptyLog(file);
    QElapsedTimer t;
    t.start();
    run("BEGIN IMMEDIATE");
    for (const QByteArray& i : inserts)
        run(i);
    run("COMMIT");
    const double secs = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return secs;
}

// Job 0's bare bulk copy as the job commits it: on SQLite committed as
// durably as the job commits (bareAttachCopyCommitted), on PostgreSQL
// bareJob0's COPY. Seconds.
inline double bareJob0Committed(platform::db::Backend backend, Connection& work, Connection& p)
{
    return backend == platform::db::Backend::Sqlite ? bareAttachCopyCommitted(work, p, job0Tables(work, p))
                                                    : bareJob0(backend, work, p);
}

// A database made afresh at `cs` (one of that name dropped first) with the
// tables of `def`.
inline std::unique_ptr<Connection> freshDatabase(const platform::db::ConnectionSettings& cs, const platform::db::DatabaseDef& def)
{
    try {
        platform::db::dropDatabase(cs);
    } catch (...) {
    }
    platform::db::createDatabase(cs);
    auto c = Connection::open(cs);
    schema::createDatabase(*c, def);
    return c;
}

// The databases of a benchmark's project: the masters a calculation reads
// and the project itself, on SQLite files below `root` or on the PostgreSQL
// server of TEV_TEST_PG (names made unique by the process and `tag`), and
// the state whose openDatabase reaches them. Dropped again at the end.
class Databases {
public:
    Databases(platform::db::Backend backend, const QString& root, const QString& tag)
        : backend_(backend), root_(root), tag_(tag)
    {
        project = QStringLiteral("Q80_BENCH%1").arg(QCoreApplication::applicationPid());
        state.shareRoot = root + QStringLiteral("/share");
        names.database = project;
        names.masters.meishoMst = QString::fromUtf16(schema::kNameMasterTemplate);
        state.openDatabase = [this](const QString& db) { return Connection::open(settings(db)); };
        for (const char16_t* m : {schema::kCostItemSettings, schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster,
                                  schema::kNameMasterTemplate})
            make(QString::fromUtf16(m), schema::systemDatabase(m)->def);
    }
    ~Databases()
    {
        for (const auto& [db, cs] : made_)
            try {
                platform::db::dropDatabase(cs);
            } catch (...) {
            }
    }
    Databases(const Databases&) = delete;
    Databases& operator=(const Databases&) = delete;

    platform::db::ConnectionSettings settings(const QString& db) const
    {
        if (backend_ == platform::db::Backend::Postgres)
            return bench::pgSettings(db + tag_ + QString::number(QCoreApplication::applicationPid()));
        platform::db::ConnectionSettings s;
        s.database = db;
        s.file = root_ + QStringLiteral("/db/") + db + QStringLiteral(".MDF");
        return s;
    }
    // A fresh database of `def` under the name `db`.
    std::unique_ptr<Connection> make(const QString& db, const platform::db::DatabaseDef& def)
    {
        made_[db] = settings(db);
        return freshDatabase(made_[db], def);
    }
    // The project, empty as the template makes it.
    std::unique_ptr<Connection> makeProject() { return make(project, schema::databaseLike(schema::kProjectTemplate, project)); }

    QString project;
    app::AppState state;
    app::ProjectDatabaseNames names;

private:
    platform::db::Backend backend_;
    QString root_, tag_;
    std::map<QString, platform::db::ConnectionSettings> made_;
};

} // namespace bench::calcproject

namespace bench {
using calcproject::fillProject;
} // namespace bench
