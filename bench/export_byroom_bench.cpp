// The by-part-by-room export on a calculated project of 2,000 rooms × 60
// lines (120,000 calculated finish lines of 20 finishes over nine floors and
// an exterior, one further specification line per finish): the summary run
// (the rows collected, added up by output pattern 4 and both tables written
// in one transaction) and the whole export from the prepared work file to
// the Ver.7 file (summary, statement, 内訳明細, file), on SQLite and, when
// TEV_TEST_PG names a server, on PostgreSQL. Beside each, in the same run,
// the bare operation it stands on:
// - the summary writes both its tables, so its bare empties them and inserts
//   the same 部位別部屋別集計 and 部位別部屋別集計２ rows in one transaction,
//   by raw sqlite3 into the SQLite project, by raw libpq (COPY, as the layer
//   sends rows) into the server's; shown beside it, the raw sqlite3 write of
//   the first table alone and, on the server, the raw sqlite3 write of both;
// - the whole export's bare is raw sqlite3 reading the calculated tables,
//   inserting the same summary rows and the same 内訳明細 rows in one
//   transaction each, and QFile writing the same file bytes (the SQLite
//   project's summary rows: the SQLite export runs first).
// Each measure runs in seven rounds, each the bare and the program one right
// after the other (which goes first alternates; the further bares of the
// summary sit on the bare's side of the pair), so both meet the same moment's
// load: the median of the rounds' times and ratios and the range of the
// ratios. Times in ms; "ratio" is program / bare. Every export is checked to
// have ended done, and the rows and file lines written are printed.
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "bare_pg.h"
#include "bench_pg.h"
#include "export/by_room/steps.h"
#include "export/by_room/summary.h"
#include "raw_sqlite.h"

#include "bench_rounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

constexpr int kRooms = 2000;
constexpr int kLines = 60;
constexpr int kFinishes = 20;
const QString kConditions = QStringLiteral("01101000100");    // pattern 4: rooms apart
const QString kExportConditions = QStringLiteral("01000000000"); // pattern 1: the file within the format's limits

// Kept after the run when TEV_BENCH_KEEP is set, so that the tables and
// the file written can be compared between builds.
QTemporaryDir& byRoomDir()
{
    static QTemporaryDir d = [] {
        QTemporaryDir t;
        t.setAutoRemove(qEnvironmentVariableIsEmpty("TEV_BENCH_KEEP"));
        return t;
    }();
    return d;
}

constexpr int kRounds = 7;

double byRoomMs(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The calculated work file, made once; each run works on a copy (the
// rebuild deletes its work file).
const QString& byRoomWorkTemplate()
{
    static const QString path = [] {
        const QString p = byRoomDir().filePath(QStringLiteral("work.Q80"));
        platform::db::ConnectionSettings cs = app::JetSettings(p);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        std::vector<std::vector<Value>> list, rooms, lines;
        for (int f = 1; f <= kFinishes; ++f) {
            const QString bui = QString::number(f <= 15 ? f : 100 + f).rightJustified(3, u'0');
            const QString code = QString::number(f).rightJustified(10, u'0');
            list.push_back({f, QStringLiteral("B1"), f, f, bui, code, 1, bui, code, QString::number(f % 7 + 1),
                            QString::number(f % 5 + 1), QStringLiteral("仕上") + QString::number(f), QStringLiteral("規格") + QString::number(f),
                            QStringLiteral("1"), f % 4 == 0 ? QStringLiteral(" 1200") : QString()});
        }
        for (int r = 1; r <= kRooms; ++r) {
            const bool outside = r % 10 == 0;
            const QString floor = outside ? QStringLiteral("GG") : QString::number(1 + r % 9).rightJustified(2, u' ');
            const QString no = QString::number(r).rightJustified(4, u' ');
            rooms.push_back({0, 1, floor, QStringLiteral("  "), no, QStringLiteral("部屋") + QString::number(r), 1 + r % 3, r});
            for (int l = 1; l <= kLines; ++l) {
                const int f = outside ? 16 + l % 5 : 1 + l % 15;
                lines.push_back({0, (r - 1) * kLines + l, 1, floor, QStringLiteral("  "), no,
                                 QString::number(f <= 15 ? f : 100 + f).rightJustified(3, u'0'),
                                 QString::number(f).rightJustified(10, u'0'), 1.5 + l % 7, r});
            }
        }
        c->beginTrans();
        c->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"),
                      {QStringLiteral("キー１"), QStringLiteral("区分"), QStringLiteral("連番"), QStringLiteral("SEQNO"),
                       QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("枝番"),
                       QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"), QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                       QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上名称"), QStringLiteral("規格名称"), QStringLiteral("単位"),
                       QStringLiteral("変換係数")},
                      list);
        c->bulkInsert(QStringLiteral("C_仕上拾D1"),
                      {QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
                       QStringLiteral("部屋NO"), QStringLiteral("部屋名称"), QStringLiteral("個所"), QStringLiteral("キー１")},
                      rooms);
        c->bulkInsert(QStringLiteral("C_仕上拾D9"),
                      {QStringLiteral("タイプ区分"), QStringLiteral("D9seq"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"),
                       QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("部屋NO"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                       QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("数量"), QStringLiteral("キー１")},
                      lines);
        c->execute(QStringLiteral("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限) "
                                  "VALUES (1, '01', '床', '1', '99')"));
        c->commitTrans();
        c->close();
        return p;
    }();
    return path;
}

Connection& byRoomProject(Backend backend)
{
    static std::map<Backend, std::unique_ptr<Connection>> projects;
    auto& p = projects[backend];
    if (!p) {
        platform::db::ConnectionSettings s = bench::benchDatabase(backend, byRoomDir().path(), QStringLiteral("Q80_BYROOMBENCH"));
        if (backend == Backend::Postgres && !platform::db::databaseExists(s))
            platform::db::createDatabase(s);
        p = Connection::open(s);
        const auto& def = schema::systemDatabase(schema::kProjectTemplate)->def;
        for (const char16_t* t : {u"部位別部屋別集計", u"部位別部屋別集計２", u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE", u"O_仕上ﾘｽﾄB2", u"細目",
                                  u"O_概要２", u"O_概要３", u"科目別集計", u"オプションＶ２", u"オプションＶ４", u"オプションＶ５", u"部位名称",
                                  u"ﾀｲﾌﾟ名称", u"科目名称", u"集計名称", u"大小部位定義", u"内外名称", u"区分名称", u"O_共通概要A11"}) {
            const platform::db::TableDef* d = def.table(t);
            if (p->tableExists(d->name))
                p->dropTable(d->name);
            p->createTable(*d);
        }
        const auto& unitDef = *schema::systemDatabase(schema::kUnitMaster)->def.table(u"単位ﾏｽﾀｰ");
        if (p->tableExists(unitDef.name))
            p->dropTable(unitDef.name);
        p->createTable(unitDef);
        p->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm2', '3'), ('5', '式', '1'), "
                                  "('A', '室', '1')"));
        p->execute(QStringLiteral("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称) VALUES (1, '01', '床')"));
        p->execute(QStringLiteral("INSERT INTO O_共通概要A11 (工事名称) VALUES ('ベンチマーク工事')"));
        std::vector<std::vector<Value>> specs;
        for (int f = 1; f <= kFinishes; ++f)
            specs.push_back({QString::number(f <= 15 ? f : 100 + f).rightJustified(3, u'0'), QString::number(f).rightJustified(10, u'0'),
                             1, QStringLiteral("下地共")});
        p->bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB2"),
                      {QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("枝番"), QStringLiteral("規格名称２")},
                      specs);
    }
    return *p;
}

QString freshWorkFile()
{
    const QString w = byRoomDir().filePath(QStringLiteral("run.Q80"));
    worktransfer::RemoveDatabaseFile(w);
    worktransfer::CopyWorkFile(byRoomWorkTemplate(), w);
    return w;
}

struct BenchWorkFile : modOutTrv::ByRoomWorkSource {
    QString path;
    worktransfer::JobOutcome make(modOutTrv::TrvRunState&, QString& p) override
    {
        p = path;
        return worktransfer::JobOutcome::Done;
    }
};

std::vector<modOutTrv::TaniEntry> byRoomUnits()
{
    return {{QStringLiteral("1"), QStringLiteral("m2"), QStringLiteral("3")},
            {QStringLiteral("5"), QStringLiteral("式"), QStringLiteral("1")},
            {QStringLiteral("A"), QStringLiteral("室"), QStringLiteral("1")}};
}

// The rows a table of the SQLite project or work database holds, as stored.
std::unique_ptr<bench::raw::Rows> storedRows(const QString& file, const QString& table)
{
    sqlite3* h = bench::raw::open(file);
    auto rows = bench::raw::take(h, table, QStringLiteral("1 = 1"));
    sqlite3_close(h);
    return rows;
}

// Raw sqlite3: each table of `tables` of the database `file` emptied and
// given its rows again, in one transaction.
void rawInsert(const QString& file, std::initializer_list<const bench::raw::Rows*> tables)
{
    sqlite3* h = bench::raw::open(file);
    bench::raw::exec(h, QStringLiteral("BEGIN"));
    for (const bench::raw::Rows* rows : tables) {
        bench::raw::exec(h, QStringLiteral("DELETE FROM \"%1\"").arg(rows->table));
        bench::raw::Stmt ins(h, rows->insertSql());
        bench::raw::insertAll(h, *rows, ins.st);
    }
    bench::raw::exec(h, QStringLiteral("COMMIT"));
    sqlite3_close(h);
}

// The summary's two tables on the PostgreSQL server as raw libpq writes
// them: their rows taken once in the server's text form, then each table
// emptied and its rows copied in again, in one transaction.
class RawPgSummary {
public:
    RawPgSummary()
    {
        pg_.use(QStringLiteral("Q80_BYROOMBENCH"));
        for (const QByteArray& t : kTables)
            rows_.push_back(pg_.copyOut("COPY \"" + t + "\" TO STDOUT"));
    }
    void write()
    {
        pg_.exec("BEGIN");
        for (size_t i = 0; i < kTables.size(); ++i) {
            pg_.exec("DELETE FROM \"" + kTables[i] + "\"");
            pg_.copyIn("COPY \"" + kTables[i] + "\" FROM STDIN", rows_[i]);
        }
        pg_.exec("COMMIT");
    }

private:
    inline static const std::array<QByteArray, 2> kTables{QByteArray("部位別部屋別集計"), QByteArray("部位別部屋別集計２")};
    bench::bare::RawPg pg_;
    std::vector<QByteArray> rows_;
};

// The summary run beside its bares, in rounds.
void summaryRounds(Backend backend, const char* name)
{
    Connection& project = byRoomProject(backend);
    Connection& sqliteProject = byRoomProject(Backend::Sqlite);
    const auto units = byRoomUnits();
    auto work = Connection::open(app::JetSettings(byRoomWorkTemplate()));
    // The rows the summary writes, for the bare insert.
    {
        const makeOtherKamokuSum::SumSources src{*work, sqliteProject, units, nullptr};
        makeOtherKamokuSum::Summary_Write(sqliteProject, makeOtherKamokuSum::otherShuMain(src, kConditions));
    }
    const QString projectFile = byRoomDir().filePath(QStringLiteral("Q80_BYROOMBENCH.db"));
    const auto rows = storedRows(projectFile, QStringLiteral("部位別部屋別集計"));
    const auto rows2 = storedRows(projectFile, QStringLiteral("部位別部屋別集計２"));
    size_t count = 0;
    const auto program = [&] {
        return byRoomMs([&] {
            const makeOtherKamokuSum::SumSources src{*work, project, units, nullptr};
            const makeOtherKamokuSum::Summary s = makeOtherKamokuSum::otherShuMain(src, kConditions);
            makeOtherKamokuSum::Summary_Write(project, s);
            count = s.rows.size();
        });
    };
    const bool pg = backend == Backend::Postgres;
    std::unique_ptr<RawPgSummary> rawPg;
    if (pg) {
        program(); // the server's tables filled, for the raw rows to copy
        rawPg = std::make_unique<RawPgSummary>();
    }
    const auto sqliteBare = [&] { return byRoomMs([&] { rawInsert(projectFile, {rows.get(), rows2.get()}); }); };
    const auto bare = [&] { return pg ? byRoomMs([&] { rawPg->write(); }) : sqliteBare(); };
    const auto firstTable = [&] { return byRoomMs([&] { rawInsert(projectFile, {rows.get()}); }); };
    bench::Rounds summary, first, lite;
    for (int round = 0; round < kRounds; ++round) {
        double p = 0, b = 0, f = 0, l = 0;
        if (round % 2) {
            p = program();
            b = bare();
            f = firstTable();
            if (pg)
                l = sqliteBare();
        } else {
            if (pg)
                l = sqliteBare();
            f = firstTable();
            b = bare();
            p = program();
        }
        summary.add(p, b);
        first.add(p, f);
        if (pg)
            lite.add(p, l);
    }
    summary.print(name, "summary", 1, "program");
    if (pg)
        lite.print(name, "summary, sqlite3 bare", 1, "program");
    // The first table's rows alone, the part of the write the bare once
    // stood for.
    first.print(name, "summary, first table bare", 1, "program");
    std::printf("%-8s summary rows %zu, 部位別部屋別集計 %zu, 部位別部屋別集計２ %zu\n", name, count, rows->rows.size(), rows2->rows.size());
}

// The whole export beside its bare, in rounds; false when an export failed.
bool exportRounds(Backend backend, const char* name)
{
    Connection& project = byRoomProject(backend);
    byRoomProject(Backend::Sqlite);
    const QString templateFile = byRoomDir().filePath(QStringLiteral("Create.ud2"));
    if (!QFile::exists(templateFile)) {
        platform::db::ConnectionSettings cs = app::JetSettings(templateFile);
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::systemDatabase(schema::kEstimateExportWork)->def);
    }
    modOutTrv::ExportEnv env;
    env.project = &project;
    env.units = &project;
    env.templateFile = templateFile;
    env.workFile = byRoomDir().filePath(QStringLiteral("TEMP/Create.ud2"));
    modOutTrv::TrvOutArgs a;
    a.outputPath = byRoomDir().filePath(QStringLiteral("XJSTDW7.TXT"));
    a.version = modOutTrv::Ver7;
    a.kind = modOutTrv::ByPartRoom;
    modOutTrv::TrvChoices ch;
    ch.patternChecks = kExportConditions;
    BenchWorkFile source;
    modOutTrv::ExportSteps steps(&source);
    modOutTrv::RunParts parts;
    parts.steps = &steps;
    const QString projectFile = byRoomDir().filePath(QStringLiteral("Q80_BYROOMBENCH.db"));
    bool done = true;
    // What the bare writes, taken untimed from the program's last export.
    QByteArray bytes;
    std::unique_ptr<bench::raw::Rows> summaryRows, summaryRows2, statementRows;
    const auto program = [&] {
        source.path = freshWorkFile();
        int result = 0;
        const double t = byRoomMs([&] { result = modOutTrv::TrvOut_Main(a, ch, env, parts); });
        done = done && result == modOutTrv::RunDone;
        QFile f(a.outputPath);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
        summaryRows = storedRows(projectFile, QStringLiteral("部位別部屋別集計"));
        summaryRows2 = storedRows(projectFile, QStringLiteral("部位別部屋別集計２"));
        statementRows = storedRows(env.workFile, QStringLiteral("内訳明細"));
        return t;
    };
    const QString fresh = byRoomDir().filePath(QStringLiteral("bare.ud2"));
    const QString out = byRoomDir().filePath(QStringLiteral("bare.txt"));
    const auto bare = [&] {
        const QString work = freshWorkFile();
        return byRoomMs([&] {
            sqlite3* w = bench::raw::open(work);
            long long read = 0;
            for (const char* t : {"C_仕上拾D9", "C_仕上拾D1", "O_仕上ﾘｽﾄB1"})
                read += bench::raw::readAll(w, QStringLiteral("SELECT * FROM ") + QString::fromUtf8(t), 0);
            sqlite3_close(w);
            if (read == 0)
                std::fprintf(stderr, "bare: the work file is empty\n");
            rawInsert(projectFile, {summaryRows.get(), summaryRows2.get()});
            QFile::remove(fresh);
            QFile::copy(templateFile, fresh);
            rawInsert(fresh, {statementRows.get()});
            QFile o(out);
            o.open(QIODevice::WriteOnly | QIODevice::Truncate);
            const qsizetype block = 1 << 20;
            for (qsizetype at = 0; at < bytes.size(); at += block)
                o.write(bytes.constData() + at, qMin(block, bytes.size() - at));
            o.close();
        });
    };
    program(); // untimed: the bare's rows and bytes before its first round
    bench::Rounds whole;
    for (int round = 0; round < kRounds; ++round)
        whole.measure(round, program, bare);
    whole.print(name, "whole export", 1, "program");
    std::printf("%-8s export %s, %lld file lines, %zu 内訳明細 rows\n", name, done ? "done" : "FAILED", static_cast<long long>(bytes.size() / 2818),
                statementRows->rows.size());
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool pg = !qEnvironmentVariableIsEmpty("TEV_TEST_PG");
    summaryRounds(Backend::Sqlite, "SQLite");
    if (pg)
        summaryRounds(Backend::Postgres, "Postgres");
    bool done = exportRounds(Backend::Sqlite, "SQLite");
    if (pg)
        done = exportRounds(Backend::Postgres, "Postgres") && done;
    if (!pg)
        std::printf("Postgres skipped: TEV_TEST_PG is not set\n");
    return done ? 0 : 1;
}
