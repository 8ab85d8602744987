#include "app/project_masters.h"
#include "bench_pg.h"
#include "calc_bench_project.h"
// The calculation run from the first job to the import, on a project of
// 2,000 rooms x 60 lines (outline floors, finish lines with codes, automatic
// formulas, memory symbols, registers, floor ranges), headless: transfer job
// 2 (project -> work file), the run (calculation copy, batch finish
// calculation, floor multiplication, write-back), transfer job 0 (work file
// -> project). Beside it, in the same run, the bare operation: the result
// rows the run leaves in the project (C_仕上拾D1, C_仕上拾D9, 増減式,
// 増減式新, 階構成) inserted by raw sqlite3 calls in one transaction; and each
// table move of the import against a raw insert of its rows.
//
// SQLite always; PostgreSQL as well when TEV_TEST_PG names a server
// (scripts/pg-test-server.sh). Prints the phases, the totals and the ratios.
#include "app/appstate.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "worktransfer/jobs.h"
#include "worktransfer/table_lists.h"
#include "worktransfer/table_move.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

using bench::fillProject;

double now(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// The phases of the run as the step texts mark them.
struct TimedProgress : calc::RunProgress {
    QElapsedTimer t;
    std::vector<std::pair<QString, double>> marks;
    TimedProgress() { t.start(); }
    void caption(const QString&) override {}
    void step(const QString& text) override { marks.emplace_back(text, now(t)); }
    void bar(int, int) override {}
    bool stopRequested() override { return false; }
};

ConnectionSettings pgSettings(const QString& database)
{
    return bench::pgSettings(database);
}

// The rows of `table` of `c` inserted by raw sqlite3 into the same table of
// a fresh SQLite file, in one transaction: seconds. The connection has the
// layer's SQL functions, which the table's width checks call.
double rawInsert(Connection& from, const QString& table, const QString& file)
{
    const auto* def = schema::systemDatabase(schema::kWorkFileTemplate)->def.table(table);
    {
        auto cs = kyotu::JetSettings(file);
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
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    platform::db::registerSqliteFunctions(db); // the table's width checks call tev_sjislen
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    for (const auto& row : rows) {
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            const Value& v = row[static_cast<size_t>(i)];
            switch (v.type()) {
            case Value::Type::Int: sqlite3_bind_int64(st, i + 1, v.asInt()); break;
            case Value::Type::Double: sqlite3_bind_double(st, i + 1, v.asDouble()); break;
            case Value::Type::Currency: sqlite3_bind_double(st, i + 1, v.asCurrency().toDouble()); break;
            case Value::Type::Text: {
                const QString& s = v.asText();
                sqlite3_bind_text16(st, i + 1, s.constData(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            default: sqlite3_bind_null(st, i + 1);
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double secs = now(t);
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

void runOne(Backend backend, const QString& root)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    const QString project = QStringLiteral("Q80_BENCH%1").arg(QCoreApplication::applicationPid());
    std::map<QString, ConnectionSettings> dbs;
    const auto settings = [&](const QString& db) {
        if (backend == Backend::Postgres)
            return pgSettings(db + QStringLiteral("_b") + QString::number(QCoreApplication::applicationPid()));
        ConnectionSettings s;
        s.database = db;
        s.file = root + QStringLiteral("/db/") + db + QStringLiteral(".MDF");
        return s;
    };
    app::AppState s;
    s.shareRoot = root + QStringLiteral("/share");
    app::ProjectDatabaseNames names;
    names.database = project;
    names.masters.meishoMst = QString::fromUtf16(schema::kNameMasterTemplate);
    s.openDatabase = [&](const QString& db) { return Connection::open(settings(db)); };
    const auto make = [&](const QString& db, const platform::db::DatabaseDef& def) {
        const ConnectionSettings cs = settings(db);
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
        dbs[db] = cs;
        auto c = Connection::open(cs);
        schema::createDatabase(*c, def);
        return c;
    };
    for (const char16_t* m : {schema::kCostItemSettings, schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster,
                              schema::kNameMasterTemplate})
        make(QString::fromUtf16(m), schema::systemDatabase(m)->def);
    auto p = make(project, schema::databaseLike(schema::kProjectTemplate, project));
    fillProject(*p);

    QElapsedTimer t;
    t.start();
    const auto job2 = worktransfer::Convert_Main(s, names, {2, {}}, p.get());
    const double tJob2 = now(t);
    calc::RunSettings rs;
    rs.workFile = worktransfer::LocalWorkFile(project);
    rs.copyFile = worktransfer::CalcCopyFile();
    TimedProgress progress;
    calc::CalcRun run(*p, rs, {}, progress);
    const double t0 = now(t);
    const int result = run.Calc_Main();
    const double tRun = now(t) - t0;
    const double t1 = now(t);
    const auto job0 = worktransfer::Convert_Main(s, names, {0, {}}, p.get());
    const double tJob0 = now(t) - t1;
    const double total = now(t);
    std::printf("[%s] job2 %s, run %d, job0 %s; lines %lld\n", name, job2 == worktransfer::JobOutcome::Done ? "ok" : "FAILED",
                result, job0 == worktransfer::JobOutcome::Done ? "ok" : "FAILED",
                p->scalar(QStringLiteral("SELECT COUNT(*) FROM 増減式新")).toInt() + 0LL);
    std::printf("[%s] job 2 (project -> work file)   %8.3f s\n", name, tJob2);
    // Each phase of the run from its step text to the next one.
    double prev = 0;
    QString prevText = QStringLiteral("(start)");
    for (const auto& [text, at] : progress.marks) {
        std::printf("[%s]   phase \"%s\" %8.3f s\n", name, qPrintable(prevText), at - prev);
        prev = at;
        prevText = text;
    }
    std::printf("[%s]   phase \"%s\" %8.3f s\n", name, qPrintable(prevText), tRun - prev);
    std::printf("[%s] run                            %8.3f s\n", name, tRun);
    std::printf("[%s] job 0 (work file -> project)   %8.3f s\n", name, tJob0);
    std::printf("[%s] whole, first job to import     %8.3f s\n", name, total);

    // The bare operation: the result rows inserted by raw sqlite3.
    double raw = 0;
    QDir().mkpath(root + QStringLiteral("/raw"));
    for (const QString& table : {QStringLiteral("C_仕上拾D1"), QStringLiteral("C_仕上拾D9"), QStringLiteral("増減式"),
                                 QStringLiteral("増減式新"), QStringLiteral("階構成")})
        raw += rawInsert(*p, table, root + QStringLiteral("/raw/all_%1_%2.db").arg(name, table));
    std::printf("[%s] raw sqlite3 insert of the results %8.3f s; ratio whole/raw %.1f\n", name, raw, total / raw);

    // Each move of the import against a raw insert of its rows.
    auto work = Connection::open(kyotu::JetSettings(worktransfer::LocalWorkFile(project)));
    for (const QString& table : {QStringLiteral("C_仕上拾D1"), QStringLiteral("C_仕上拾D9"), QStringLiteral("増減式"),
                                 QStringLiteral("増減式新")}) {
        QElapsedTimer m;
        m.start();
        worktransfer::TableMover mover(*work, *p);
        const auto r = mover.move(table);
        const double tm = now(m);
        const double tr = rawInsert(*work, table, root + QStringLiteral("/raw/move_%1_%2.db").arg(name, table));
        std::printf("[%s] move %-8s %7lld rows %7.3f s (%s), raw insert %7.3f s, ratio %.1f\n", name, qPrintable(table),
                    r.rows, tm, r.path == worktransfer::MovePath::Attach ? "attach" : "stream", tr, tm / tr);
    }
    work.reset();
    p.reset();
    for (const auto& [db, cs] : dbs)
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", (dir.path() + QStringLiteral("/data")).toUtf8());
    QCoreApplication app(argc, argv);
    runOne(Backend::Sqlite, dir.path());
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runOne(Backend::Postgres, dir.path() + QStringLiteral("/pg"));
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
