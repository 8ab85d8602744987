// The conversions of files of versions 1 and 2, over the Ver.2 file of the
// calculation benchmark project (2,000 rooms x 60 lines) as the Ver.2
// output writes it:
// - JetCopy: that file as a Jet 3 database (the tests' writer) copied into
//   SQLite by the Jet reader (the copy program started as the program starts
//   it); bare: mdb-export of every table to /dev/null, one after the other.
//   Bar 2.
// - V2Conversion: the import steps of the Ver.2 conversion from the work
//   copy into a fresh project file from the template (twenty table copies,
//   the finish list, rooms, lines and timber with new keys, options,
//   cost-item structure, master names, version row) in one transaction;
//   bare: raw sqlite3 ATTACH and one INSERT ... SELECT of the shared columns
//   per table of the same tables into another fresh copy, in one
//   transaction. Bar 3.
// Each pair runs in turns and keeps its best time; the ratio is the counter
// "ratio".
#include "app/schema/databases.h"
#include "bench_pg.h"
#include "calc_bench_project.h"
#include "exchange/legacy/ver2_conversion.h"
#include "platform/jet/jet_file.h"
#include "platform/messages.h"
#include "raw_sqlite.h"
#include "support/jet3_writer.h"
#include "worktransfer/table_move.h"
#include "worktransfer/v2_import.h"
#include "worktransfer/v2_output.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace {

using platform::db::Connection;

QTemporaryDir& legacyBenchDir()
{
    static QTemporaryDir d;
    return d;
}

double legacySeconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The empty project template as a file, made once; copies of it are the
// fresh projects.
const QString& templateFile()
{
    static const QString file = [] {
        const QString f = legacyBenchDir().path() + QStringLiteral("/template.db");
        auto cs = bench::benchDatabase(platform::db::Backend::Sqlite, legacyBenchDir().path(), QStringLiteral("template"));
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_BENCH")));
        c->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (0)"));
        c->close();
        return f;
    }();
    return file;
}

QString freshProjectFile(const QString& name)
{
    const QString f = legacyBenchDir().path() + u'/' + name + QStringLiteral(".db");
    QFile::remove(f);
    QFile::remove(f + QStringLiteral("-wal"));
    QFile::remove(f + QStringLiteral("-shm"));
    QFile::copy(templateFile(), f);
    return f;
}

std::unique_ptr<Connection> openFile(const QString& file, const QString& name)
{
    platform::db::ConnectionSettings cs;
    cs.backend = platform::db::Backend::Sqlite;
    cs.file = file;
    cs.database = name;
    return Connection::open(cs);
}

// The Ver.2 file of the calculation benchmark project, written once.
const QString& v2File()
{
    static const QString file = [] {
        platform::Messages::install(std::make_shared<platform::ScriptedMessages>());
        const QString project = freshProjectFile(QStringLiteral("Q80_BENCH"));
        auto c = openFile(project, QStringLiteral("Q80_BENCH"));
        bench::calcproject::fillProject(*c);
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプション")).toInt() == 0)
            c->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ) VALUES ('Q80_名称ﾏｽﾀｰ', 'Q80_単位ﾏｽﾀｰ')"));
        const QString f = mdlConvert::Job_V2DataOut(*c, QStringLiteral("Q80_BENCH"), legacyBenchDir().path() + QStringLiteral("/v2"));
        c->close();
        if (f.isEmpty())
            std::fprintf(stderr, "the Ver.2 output failed\n");
        return f;
    }();
    return file;
}

const QString& jetFile()
{
    static const QString file = [] {
        const QString f = legacyBenchDir().path() + QStringLiteral("/v2.mdb");
        testsupport::jet3::WriteFile(f, testsupport::jet3::TablesOfSqlite(v2File()));
        return f;
    }();
    return file;
}

QStringList jetTables(const QString& jet)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP932"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), jet});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

double bareMdbExport(const QString& jet, const QStringList& tables)
{
    return legacySeconds([&] {
        for (const QString& t : tables) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP932"));
            p.setProcessEnvironment(env);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(QStringLiteral("mdb-export"), {jet, t});
            p.waitForFinished(-1);
        }
    });
}

void BM_JetCopy(benchmark::State& state)
{
    const QString jet = jetFile();
    const QStringList tables = jetTables(jet);
    const QString out = legacyBenchDir().path() + QStringLiteral("/copy.db");
    double best = 1e9, bare = 1e9;
    for (auto _ : state) {
        best = std::min(best, legacySeconds([&] { platform::jet::CopyJetToSqlite(jet, out); }));
        bare = std::min(bare, bareMdbExport(jet, tables));
    }
    state.counters["copy_s"] = best;
    state.counters["bare_s"] = bare;
    state.counters["ratio"] = best / bare;
    state.counters["tables"] = double(tables.size());
    state.counters["jet_MB"] = double(QFileInfo(jet).size()) / 1e6;
}
BENCHMARK(BM_JetCopy)->Iterations(5)->Unit(benchmark::kMillisecond);

// The tables the conversion fills, those of the file it reads.
QStringList convertedTables(Connection& source)
{
    QStringList out;
    for (const QString& t : Frm_Ver2_T::V2TableList())
        if (source.tableExists(t))
            out << t;
    for (const char16_t* t : {u"O_仕上ﾘｽﾄB1", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_木材拾E1", u"O_木材拾E9"})
        out << QString::fromUtf16(t);
    return out;
}

double bareInsertSelect(const QString& work, const QStringList& tables)
{
    const QString target = freshProjectFile(QStringLiteral("Q80_BARE"));
    auto src = openFile(work, QStringLiteral("work"));
    auto dst = openFile(target, QStringLiteral("Q80_BARE"));
    std::vector<QString> statements;
    for (const QString& t : tables) {
        const auto [inSource, inTarget] = bench::calcproject::sharedColumns(*src, t, *dst, t);
        statements.push_back(QStringLiteral("DELETE FROM \"%1\"; INSERT INTO \"%1\" (%2) SELECT %3 FROM w.\"%1\"")
                                 .arg(t, QString::fromUtf8(bench::calcproject::quotedList(inTarget)),
                                      QString::fromUtf8(bench::calcproject::quotedList(inSource))));
    }
    src->close();
    dst->close();
    sqlite3* h = bench::raw::open(target);
    bench::raw::exec(h, QStringLiteral("ATTACH DATABASE '%1' AS w").arg(work));
    const double t = legacySeconds([&] {
        bench::raw::exec(h, QStringLiteral("BEGIN"));
        for (const QString& s : statements)
            bench::raw::exec(h, s);
        bench::raw::exec(h, QStringLiteral("COMMIT"));
    });
    sqlite3_close(h);
    return t;
}

void BM_V2Conversion(benchmark::State& state)
{
    const QString work = legacyBenchDir().path() + QStringLiteral("/WKQ80_CONV.QD2");
    platform::Messages::install(std::make_shared<platform::ScriptedMessages>());
    QStringList tables;
    {
        auto source = mdlConvert::OpenV2WorkCopy(v2File(), work);
        tables = convertedTables(*source);
    }
    double best = 1e9, bare = 1e9;
    long long lines = 0;
    for (auto _ : state) {
        auto source = openFile(work, QStringLiteral("work"));
        auto target = openFile(freshProjectFile(QStringLiteral("Q80_CONV")), QStringLiteral("Q80_CONV"));
        best = std::min(best, legacySeconds([&] {
            worktransfer::TableMover mover(*source, *target);
            target->beginWriteTrans();
            Frm_Ver2_T::OldData_Imp_Proc(*source, *target, mover, platform::Messages::current());
            Frm_Ver2_T::V2Trans_MstName(*target);
            Frm_Ver2_T::V2Trans_Version(*target);
            target->commitTrans();
        }));
        lines = target->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toInt();
        source->close();
        target->close();
        bare = std::min(bare, bareInsertSelect(work, tables));
    }
    state.counters["conversion_s"] = best;
    state.counters["bare_s"] = bare;
    state.counters["ratio"] = best / bare;
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_V2Conversion)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
