// The fittings and timber parts of the docking run on SQLite: a source of
// 2,000 fittings × 5 surroundings × 2 specification lines and 500 timber
// rooms × 20 lines, with their detail items (細目), docked (建具拾い and
// 木材拾い with 細目) into a project of the same size, beside the same rows
// copied by bare INSERT … SELECT across the attached files in one raw
// sqlite3 transaction (the key moved past the open project's, as the
// tables' keys require); and the detail rows of that docking written
// through SaimokuRec_Upd beside raw prepared inserts of the same rows. Each
// iteration works on a fresh copy of the open project (the copy is not
// timed). With TEV_TEST_PG the same on PostgreSQL, the bare statements
// through raw libpq on the layer's schemas. The ratios are printed last.
#include "app/schema/databases.h"
#include "bare_pg.h"
#include "bench_pg.h"
#include "bench_times.h"
#include "exchange/docking/docking_run.h"
#include "exchange/docking/other_takeoffs.h"
#include "fittings/store/saimoku_rows.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>


using platform::Value;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

// Together these sizes give 2,000 + 10,000 + 4,000 fittings rows, 500 + 10,000 timber rows and
// 2,000 + 10,000 + 500 + 10,000 = 22,500 detail rows, 49,000 in all. Keys run up to kFittings, so
// raising it to 100,000 or more needs a larger kKeyOffset as well.
constexpr int kFittings = 2000;
constexpr int kItems = 5;
constexpr int kSpecs = 2;
constexpr int kRooms = 500;
constexpr int kLines = 20;
// Past every key of the open project: the bare copy's key offset.
constexpr int kKeyOffset = 100000;

// The tables that the bare copies move, the same six that fillRows fills. A table added to one
// must be added to the other, or the docking and the bare copy no longer handle the same rows.
const QStringList kTables{QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２"), QStringLiteral("O_建具拾３"),
                          QStringLiteral("O_木材拾E1"), QStringLiteral("O_木材拾E9"), QStringLiteral("細目")};

// Builds the SQLite projects once in a temporary directory: Q80_S is the source, Q80_FULL the
// untouched open project, and Q80_P the working copy that freshProject makes from it. The
// directory goes away with the object, so connections must not outlive it.
struct Fixture {
    QTemporaryDir dir;
    // Filled by the first fill and then read by the detail benchmarks of both SQLite and
    // PostgreSQL, so all four write identical rows.
    fittings::store::saimoku::MoveBuffer details; // the docking's detail rows, keys moved
    ConnectionSettings settings(const QString& db) const
    {
        ConnectionSettings s;
        s.database = db;
        s.file = dir.path() + QStringLiteral("/") + db + QStringLiteral(".MDF");
        const QString root = dir.path();
        // The directory path is captured by value, so the callback stays valid after this method
        // has returned.
        s.locateDatabase = [root](const QString& name) { return root + QStringLiteral("/") + name + QStringLiteral(".MDF"); };
        return s;
    }
    // Creates one project file, lays the project schema in it and fills it. The connection closes
    // at the end of the method, before freshProject copies the file.
    void fill(const QString& db)
    {
        const ConnectionSettings cs = settings(db);
        platform::db::createDatabase(cs);
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, db));
        // The detail rows are collected on the first call, while the buffer is still empty. Both
        // projects get the same rows, so collecting again would double the 22,500 entries and
        // repeat their keys.
        fillRows(*c, details.empty() ? &details : nullptr);
    }
    // The project's fittings, timber and detail rows (the detail rows, keys
    // moved past the open project's, into `moved` when given).
    static void fillRows(Connection& c, fittings::store::saimoku::MoveBuffer* moved)
    {
        // The check table needs a row; one is added if creating the schema has left the table
        // empty.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM 入力編集ﾁｪｯｸ")).toInt() == 0)
            c.execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ, 建具, 仕上, 木材) VALUES (0, 0, 0, 0)"));
        // One transaction spans the bulk inserts of all six tables, so the fill is committed as a
        // whole.
        c.beginTrans();
        std::vector<std::vector<Value>> bodies, items, specs, rooms, lines, detail;
        // The order of the values here is a contract used twice: it must match the column list of
        // the 細目 insert below, and the loop that fills `moved` reads the values back by index
        // (d[6] is キー１, d[7] is キー２).
        auto addDetail = [&](int kind, int key1, int key2) {
            detail.push_back({Value(kind), Value(0), Value(QStringLiteral("1")), Value(QStringLiteral("010")),
                              Value(QStringLiteral("001")), Value(1), Value(key1), Value(key2), Value(QStringLiteral("101")),
                              Value(QStringLiteral("01")), Value(QStringLiteral("   12")), Value(1)});
        };
        // Each fitting f gets one detail row of kind 2 with keys (f, f) and one of kind 3 for each
        // item with keys (f, i). Fitting 7 thus has (2, 7, 7) and (3, 7, 1) to (3, 7, 5).
        for (int f = 1; f <= kFittings; ++f) {
            bodies.push_back({Value(f), Value(f), Value(f), Value(QStringLiteral("AW%1").arg(f)), Value(QStringLiteral("1800")),
                              Value(QStringLiteral("1200")), Value(QStringLiteral("アルミ\r\nサッシ")), Value(QStringLiteral("suzuki"))});
            addDetail(2, f, f);
            for (int i = 1; i <= kItems; ++i) {
                items.push_back({Value(f), Value(i), Value(QStringLiteral("1")), Value(QStringLiteral("ＳＯＰ")),
                                 Value(QStringLiteral("(W+H)*2"))});
                addDetail(3, f, i);
            }
            // Specification lines count from 0, unlike the items, and carry no detail rows. With
            // two of them the names are 厚5 and 厚6.
            for (int s = 0; s < kSpecs; ++s)
                specs.push_back({Value(f), Value(s), Value(QStringLiteral("厚%1").arg(s + 5))});
        }
        // Room keys 1 to 500 overlap the fitting keys; in 細目 the kind keeps them apart, 4 for the
        // room and 5 for its lines. Room 7 has (4, 7, 1) and (5, 7, 1) to (5, 7, 20), beside the
        // fitting rows with the same キー１. The room number is padded to three digits, so 7 becomes
        // 007.
        for (int r = 1; r <= kRooms; ++r) {
            rooms.push_back({Value(QStringLiteral("E1")), Value(r), Value(r), Value(r), Value(QStringLiteral("01")),
                             Value(QStringLiteral("%1").arg(r, 3, 10, QChar(u'0'))), Value(QStringLiteral("事務室"))});
            addDetail(4, r, 1);
            for (int l = 1; l <= kLines; ++l) {
                lines.push_back({Value(QStringLiteral("E9")), Value(r), Value(r), Value(l), Value(QStringLiteral("杉")),
                                 Value(QStringLiteral("  45")), Value(QStringLiteral("  90")), Value(QStringLiteral(" 300"))});
                addDetail(5, r, l);
            }
        }
        // Values go in by position: in each of these calls the column list must keep the order in
        // which the loops above pushed the values.
        c.bulkInsert(QStringLiteral("O_建具拾１"),
                      {QStringLiteral("連番"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("建具記号"),
                       QStringLiteral("本体巾"), QStringLiteral("本体高さ"), QStringLiteral("本体材料名称"), QStringLiteral("LOGIN")},
                      bodies);
        c.bulkInsert(QStringLiteral("O_建具拾２"),
                      {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("材料区分"), QStringLiteral("附属材料名称"),
                       QStringLiteral("附属計算式")},
                      items);
        c.bulkInsert(QStringLiteral("O_建具拾３"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("規格名称２")},
                      specs);
        c.bulkInsert(QStringLiteral("O_木材拾E1"),
                      {QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                       QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("部屋NO"), QStringLiteral("部屋名称")},
                      rooms);
        c.bulkInsert(QStringLiteral("O_木材拾E9"),
                      {QStringLiteral("区分"), QStringLiteral("連番E1"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                       QStringLiteral("木材材料名称"), QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"),
                       QStringLiteral("木材寸法長")},
                      lines);
        // 細目 is both the table's name and one of its columns. The column 更新 is not listed here,
        // though the raw inserts through kDetailInsert do write it.
        c.bulkInsert(QStringLiteral("細目"),
                      {QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"), QStringLiteral("部位ｺｰﾄﾞ"),
                       QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                       QStringLiteral("科目"), QStringLiteral("集計"), QStringLiteral("細目"), QStringLiteral("細目枝番")},
                      detail);
        c.commitTrans();
        // The same detail rows in the form SaimokuRec_Upd takes. finishClass and updated are not
        // set here and keep the defaults of MovedRow; the two branch numbers repeat the 1 written
        // by addDetail and have to change along with it.
        if (moved)
            for (const auto& d : detail) {
                fittings::store::saimoku::MovedRow m;
                m.kind = d[0].toInt();
                m.naigai = d[2].toDisplayText();
                m.partCode = d[3].toDisplayText();
                m.finishCode = d[4].toDisplayText();
                m.branch = 1;
                // キー１ alone is moved, as in bareCopy: item 3 of fitting 7 becomes (100007, 3).
                // Without the shift the rows would meet those already in the open project, which
                // has the same keys.
                m.key1 = d[6].toInt() + kKeyOffset;
                m.newKey2 = d[7].toInt();
                m.costItem = d[8].toDisplayText();
                m.summary = d[9].toDisplayText();
                m.code = d[10].toDisplayText();
                m.codeBranch = 1;
                moved->push_back(std::move(m));
            }
    }
    // The source comes first, so the detail rows are collected from its fill. Q80_FULL then
    // receives the same rows and keys, which is why whatever is copied into it needs new keys.
    Fixture()
    {
        fill(QStringLiteral("Q80_S"));
        fill(QStringLiteral("Q80_FULL")); // the open project before each docking
    }
    // Puts the open project back to its filled state, so no iteration sees rows written by an
    // earlier one. QFile::copy does not overwrite an existing file, hence the removal first;
    // connections to the old copy have to be closed by then.
    void freshProject() const
    {
        const QString target = dir.path() + QStringLiteral("/Q80_P.MDF");
        QFile::remove(target);
        QFile::copy(dir.path() + QStringLiteral("/Q80_FULL.MDF"), target);
    }
    // Opens the working copy without the connection layer; the caller closes the handle with
    // sqlite3_close. SQLITE_NOMUTEX leaves out SQLite's own locking of the handle, so one thread
    // at a time may use it. The layer's SQL functions are registered so that statements on this
    // handle can call them too.
    sqlite3* rawProject() const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir.path() + QStringLiteral("/Q80_P.MDF")).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        platform::db::registerSqliteFunctions(db);
        return db;
    }
};

// Built on first use and shared by the benchmarks. Each one calls it ahead of its loop, so the
// filling is not part of any measured time.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Times a whole docking, from setting up the DockingRun to the end of its run, with the two parts
// and their details chosen. The connections are declared before the run that refers to them and so
// outlive it.
void BM_DockFittingsTimber(benchmark::State& state)
{
    Fixture& f = fixture();
    docking::Choice c;
    c.parts[docking::kTateguHiroi] = c.parts[docking::kMokuzaiHiroi] = true;
    c.details = true;
    docking::FittingsTimberDocking other;
    for (auto _ : state) {
        state.PauseTiming();
        f.freshProject();
        auto p = Connection::open(f.settings(QStringLiteral("Q80_P")));
        auto s = Connection::open(f.settings(QStringLiteral("Q80_S")));
        state.ResumeTiming();
        docking::DockingRun run(*p, QStringLiteral("Q80_S"), *s);
        run.setOtherTakeoffs(&other);
        const docking::Outcome o = run.run(c);
        // A docking that fails is reported as an error with its own message, instead of passing as
        // a fast time.
        if (!o.ok)
            state.SkipWithError(o.message.toStdString().c_str());
    }
}

// A failing statement is printed to stderr and the caller carries on, so times are worth reading
// only when no such message appeared. The message is allocated by SQLite and must be released with
// sqlite3_free.
void rawExec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        sqlite3_free(err);
    }
}

// INSERT INTO t SELECT <every column, キー１ moved past the open project's> FROM s.t
// (`into` and `from` the qualifiers of the two databases).
QByteArray bareCopy(const QString& table, const QString& into = {}, const QString& from = QStringLiteral("s"))
{
    // The columns come from the schema template, so the copy follows changes to the tables by
    // itself. The INSERT names no target columns and therefore relies on the template's order
    // being that of the created table. キー１ becomes "キー１" + 100000, every other column is copied as
    // it is.
    QStringList cols;
    for (const auto& t : schema::systemDatabase(schema::kProjectTemplate)->def.tables)
        if (t.name == table)
            for (const auto& c : t.columns)
                cols << (c.name == QStringLiteral("キー１") ? QStringLiteral("\"キー１\" + %1").arg(kKeyOffset)
                                                           : QStringLiteral("\"%1\"").arg(c.name));
    // The four-argument form of arg fills all places in one pass, so a percent sign in an inserted
    // name could not be taken for another place. With `into` empty the table name stays
    // unqualified, which for the raw SQLite handle means the opened project file.
    return QStringLiteral("INSERT INTO %1\"%2\" SELECT %3 FROM \"%4\".\"%2\"")
        .arg(into.isEmpty() ? QString() : QStringLiteral("\"%1\".").arg(into), table, cols.join(QStringLiteral(", ")), from)
        .toUtf8();
}

// The lower bound for the docking: six INSERT … SELECT statements in one transaction, with the
// statement texts built once ahead of the loop.
void BM_BareInsertSelect(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<QByteArray> statements;
    for (const QString& t : kTables)
        statements.push_back(bareCopy(t));
    for (auto _ : state) {
        state.PauseTiming();
        f.freshProject();
        sqlite3* db = f.rawProject();
        // The source is attached as s, the name bareCopy uses by default for `from`. This happens
        // while the timer is stopped, so the time covers the transaction alone.
        const QByteArray attach = "ATTACH DATABASE '" + (f.dir.path() + QStringLiteral("/Q80_S.MDF")).toUtf8() + "' AS s";
        rawExec(db, attach.constData());
        state.ResumeTiming();
        // IMMEDIATE takes the write lock at once rather than at the first insert.
        rawExec(db, "BEGIN IMMEDIATE");
        for (const QByteArray& sql : statements)
            rawExec(db, sql.constData());
        rawExec(db, "COMMIT");
        state.PauseTiming();
        sqlite3_close(db);
        // The timer has to be running again when the body ends, because the next iteration, or the
        // end of the loop, stops it.
        state.ResumeTiming();
    }
}

// Thirteen columns; each caller appends its own placeholders, ? for SQLite and $1 to $13 for
// PostgreSQL. Both bind by position, so a change of order here must be made in both.
const QByteArray kDetailInsert = "INSERT INTO \"細目\" (\"拾い区分\", \"仕上区分\", \"内外\", \"部位ｺｰﾄﾞ\", \"仕上ｺｰﾄﾞ\", \"枝番\", "
                                  "\"キー１\", \"キー２\", \"科目\", \"集計\", \"細目\", \"細目枝番\", \"更新\") VALUES ";

// Hands the whole buffer of 22,500 rows to SaimokuRec_Upd in one call, within one write
// transaction. Their moved keys keep them clear of the detail rows already in the fresh project.
void BM_DetailRowsThroughSaimokuRecUpd(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.freshProject();
        auto p = Connection::open(f.settings(QStringLiteral("Q80_P")));
        state.ResumeTiming();
        p->beginWriteTrans();
        fittings::store::saimoku::SaimokuRec_Upd(*p, fittings::store::saimoku::SaimokuMode::Rewrite, 0, 0, 0, 0, QString(), QString(), f.details);
        p->commitTrans();
    }
}

void BM_BarePreparedDetailInserts(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.freshProject();
        sqlite3* db = f.rawProject();
        state.ResumeTiming();
        rawExec(db, "BEGIN IMMEDIATE");
        sqlite3_stmt* st = nullptr;
        // Parsed once and then run for each row, so the loop measures binding and inserting, not
        // parsing.
        sqlite3_prepare_v2(db, (kDetailInsert + QByteArray("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")).constData(), -1, &st, nullptr);
        for (const auto& m : f.details) {
            // The UTF-8 conversion counts in the time. The texts fill parameters 3, 4, 5, 9, 10
            // and 11 in this order; SQLITE_TRANSIENT makes SQLite take its own copy of each.
            const QByteArray texts[] = {m.naigai.toUtf8(), m.partCode.toUtf8(), m.finishCode.toUtf8(), m.costItem.toUtf8(),
                                        m.summary.toUtf8(), m.code.toUtf8()};
            sqlite3_bind_int(st, 1, m.kind);
            sqlite3_bind_int(st, 2, m.finishClass);
            sqlite3_bind_text(st, 3, texts[0].constData(), int(texts[0].size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, texts[1].constData(), int(texts[1].size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, texts[2].constData(), int(texts[2].size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 6, m.branch);
            sqlite3_bind_int64(st, 7, m.key1);
            sqlite3_bind_int64(st, 8, m.newKey2);
            sqlite3_bind_text(st, 9, texts[3].constData(), int(texts[3].size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 10, texts[4].constData(), int(texts[4].size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 11, texts[5].constData(), int(texts[5].size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 12, m.codeBranch);
            sqlite3_bind_int(st, 13, m.updated);
            sqlite3_step(st);
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(st);
        }
        // Has to come before sqlite3_close, which refuses to close a handle that still has an
        // unfinalized statement.
        sqlite3_finalize(st);
        rawExec(db, "COMMIT");
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

// The PostgreSQL half: source and open project are databases of the test
// server (schemas of its database); the open project is made and filled
// again before each iteration (not timed).
struct PgFixture {
    // The process id in the names keeps two runs on the same server at the same time apart. It is
    // declared before the names because their initializers use it.
    QString pid = QString::number(QCoreApplication::applicationPid());
    QString source = QStringLiteral("dockft_s_") + pid, target = QStringLiteral("dockft_p_") + pid;
    // The source is filled once and its connection closed again; the target is first made by the
    // benchmarks.
    PgFixture() { fresh(source).reset(); }
    // Runs when the static fixture is destroyed, after main. Each drop has its own try, so a
    // failure with one database neither keeps the other from being dropped nor leaves the
    // destructor as an exception.
    ~PgFixture()
    {
        for (const QString& n : {source, target}) {
            try {
                platform::db::dropDatabase(bench::pgSettings(n));
            } catch (...) {
            }
        }
    }
    // Makes the database anew and fills it with the rows of the SQLite fixture, returning the open
    // connection to the caller. No detail rows are collected, as the PostgreSQL benchmarks take
    // them from that fixture.
    static std::unique_ptr<Connection> fresh(const QString& name)
    {
        auto c = Connection::open(bench::freshBenchDatabase(platform::db::Backend::Postgres, QString(), name));
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        Fixture::fillRows(*c, nullptr);
        return c;
    }
};

PgFixture& pgFixture()
{
    static PgFixture f;
    return f;
}

void BM_DockFittingsTimberPg(benchmark::State& state)
{
    PgFixture& g = pgFixture();
    docking::Choice c;
    c.parts[docking::kTateguHiroi] = c.parts[docking::kMokuzaiHiroi] = true;
    c.details = true;
    docking::FittingsTimberDocking other;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = g.fresh(g.target);
        auto s = Connection::open(bench::pgSettings(g.source));
        state.ResumeTiming();
        docking::DockingRun run(*p, g.source, *s);
        run.setOtherTakeoffs(&other);
        const docking::Outcome o = run.run(c);
        if (!o.ok)
            state.SkipWithError(o.message.toStdString().c_str());
    }
}

void BM_BareInsertSelectPg(benchmark::State& state)
{
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        // The project is filled through the layer and that connection closed before the raw one
        // opens.
        g.fresh(g.target).reset();
        auto pg = std::make_unique<bench::bare::RawPg>();
        // Source and target are schemas of one database, so a single connection reaches both and
        // nothing needs attaching. Both names are passed to bareCopy, which then qualifies the
        // target table as well.
        const QString from = QString::fromUtf8(pg->schemaOf(g.source)), to = QString::fromUtf8(pg->schemaOf(g.target));
        std::vector<QByteArray> statements;
        for (const QString& t : kTables)
            statements.push_back(bareCopy(t, to, from));
        state.ResumeTiming();
        pg->exec("BEGIN");
        for (const QByteArray& sql : statements)
            pg->exec(sql);
        pg->exec("COMMIT");
        state.PauseTiming();
        // The raw connection is held by pointer so that it can be closed here, while the timer is
        // stopped.
        pg.reset();
        state.ResumeTiming();
    }
}

void BM_DetailRowsThroughSaimokuRecUpdPg(benchmark::State& state)
{
    // The detail rows come from the SQLite fixture, so this benchmark builds those files too if no
    // earlier one has. That happens before the loop and is not timed.
    Fixture& f = fixture();
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto p = g.fresh(g.target);
        state.ResumeTiming();
        p->beginWriteTrans();
        fittings::store::saimoku::SaimokuRec_Upd(*p, fittings::store::saimoku::SaimokuMode::Rewrite, 0, 0, 0, 0, QString(), QString(), f.details);
        p->commitTrans();
    }
}

void BM_BarePreparedDetailInsertsPg(benchmark::State& state)
{
    Fixture& f = fixture();
    PgFixture& g = pgFixture();
    for (auto _ : state) {
        state.PauseTiming();
        g.fresh(g.target).reset();
        auto pg = std::make_unique<bench::bare::RawPg>();
        // kDetailInsert names 細目 without a schema, so the target has to be selected before the
        // statement is prepared.
        pg->use(g.target);
        pg->prepare("detail", kDetailInsert + QByteArray("($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"), 13);
        state.ResumeTiming();
        pg->exec("BEGIN");
        // The values follow the column order of kDetailInsert; numbers are sent as decimal text.
        for (const auto& m : f.details)
            pg->execPrepared("detail", {QByteArray::number(m.kind), QByteArray::number(m.finishClass), m.naigai.toUtf8(),
                                        m.partCode.toUtf8(), m.finishCode.toUtf8(), QByteArray::number(m.branch),
                                        QByteArray::number(m.key1), QByteArray::number(m.newKey2), m.costItem.toUtf8(),
                                        m.summary.toUtf8(), m.code.toUtf8(), QByteArray::number(m.codeBranch),
                                        QByteArray::number(m.updated)});
        pg->exec("COMMIT");
        state.PauseTiming();
        pg.reset();
        state.ResumeTiming();
    }
}

} // namespace

// The fixed count becomes part of the reported name, as in BM_DockFittingsTimber/iterations:3.
// Changing it here means changing the name given to printRatio in main as well.
BENCHMARK(BM_DockFittingsTimber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DetailRowsThroughSaimokuRecUpd)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BarePreparedDetailInserts)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // These are registered at run time, so without the variable no PostgreSQL benchmark runs and
    // no server is needed.
    if (!qEnvironmentVariableIsEmpty("TEV_TEST_PG")) {
        benchmark::RegisterBenchmark("BM_DockFittingsTimberPg", BM_DockFittingsTimberPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_BareInsertSelectPg", BM_BareInsertSelectPg)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark("BM_DetailRowsThroughSaimokuRecUpdPg", BM_DetailRowsThroughSaimokuRecUpdPg)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark("BM_BarePreparedDetailInsertsPg", BM_BarePreparedDetailInsertsPg)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    // Passed to the run to receive the results, which the ratios below then look up by name; they
    // can be printed only after the run.
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_DockFittingsTimber/iterations:3", "BM_BareInsertSelect/iterations:3");
    reporter.printRatio("BM_DetailRowsThroughSaimokuRecUpd/iterations:5", "BM_BarePreparedDetailInserts/iterations:5");
    reporter.printRatio("BM_DockFittingsTimberPg/iterations:3", "BM_BareInsertSelectPg/iterations:3");
    reporter.printRatio("BM_DetailRowsThroughSaimokuRecUpdPg/iterations:3", "BM_BarePreparedDetailInsertsPg/iterations:3");
    benchmark::Shutdown();
    return 0;
}
