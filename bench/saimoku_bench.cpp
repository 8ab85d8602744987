// The detail-item code setting and check and the formula syntax check of a
// calculation on a project of 2,000 rooms x 60 lines (finish lines of 20
// finishes in rooms of two finish classes, inside and outside, 200 fitting
// bodies with two surroundings items each, 200 timber rooms of 5 lines).
// The detail codes are worked on the project database, on SQLite and, when
// TEV_TEST_PG names a server, on PostgreSQL; the formula check on the
// calculation copy, a local SQLite file. Beside each, in the same run, the
// bare operation it stands on: one raw sqlite3 walk of the line table (every
// row stepped, its key and formula read). Prints the medians of three runs
// and the ratios.
#include "app/schema/databases.h"
#include "app/schema/summary_tables.h"
#include "app/workfile.h"
#include "bench_pg.h"
#include "table_dump.h"
#include "calc/proof/formula_check.h"
#include "calc/saimoku/saimoku_set.h"
#include "platform/db/connection.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using platform::Value;
using platform::db::Connection;

namespace {

constexpr int kRooms = 2000;
constexpr int kLines = 60;
constexpr int kFinishes = 20;

// The line table is a parameter because the project database keeps its lines in O_仕上拾Ｄ９ワーク and the
// calculation copy in O_仕上拾Ｄ９; the other tables have the same names in both. The rows depend on
// nothing but the constants, so all databases filled here hold the same data and their times can
// be compared.
void fill(Connection& c, const QString& lineTable)
{
    c.execute(QStringLiteral("INSERT INTO オプション (細目設定) VALUES (1)"));
    // The two finish classes that the rooms below refer to: odd rooms get 11, even rooms 12.
    c.execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード, SEQNO) VALUES (11, 1), (12, 2)"));
    std::vector<std::vector<Value>> rooms, lines, b1, bodies, items, e1, e9;
    const QStringList formulas = {QStringLiteral("A*B"), QStringLiteral("-0.9*0.9"), QStringLiteral("(A+B)*2*E=2AB"),
                                  QStringLiteral("AB-0.8*2*2"), QStringLiteral("G*E"), QStringLiteral("12.345"),
                                  QStringLiteral("(A-0.1)*(B-0.2)+C*D"), QStringLiteral("L*F"), QStringLiteral("0-0.5"),
                                  QStringLiteral("AB/2+G")};
    for (int r = 1; r <= kRooms; ++r) {
        // Each seventh room lies on floor GG, the others on floor 1, whose code is padded with a
        // space to two characters.
        rooms.push_back({r, r, QString::number(r).rightJustified(4, u' '), r % 7 == 0 ? QStringLiteral("GG") : QStringLiteral(" 1"),
                         r % 2 ? 11 : 12, r * 100});
        for (int l = 1; l <= kLines; ++l) {
            const QString finish = QString::number(1 + (r + l) % kFinishes).rightJustified(10, u'0');
            lines.push_back({r, r, l, 1, r * 100 + l, l, QStringLiteral("001"), finish, formulas[(l - 1) % formulas.size()]});
        }
    }
    // Two rows a finish, branch 1 with unit 2 and branch 2 with a blank unit. The key is finish *
    // 10 + branch, so finish 3 has 31 and 32. Names repeat after seven finishes (1, 8 and 15 share
    // one), which gives different finishes with equal names.
    for (int f = 1; f <= kFinishes; ++f)
        for (int eda = 1; eda <= 2; ++eda)
            b1.push_back({f * 10 + eda, eda, QStringLiteral("001"), QString::number(f).rightJustified(10, u'0'),
                          QStringLiteral("010"), QStringLiteral("01"), QStringLiteral("仕上%1").arg(f % 7),
                          QStringLiteral("規格%1").arg(eda), eda == 1 ? QStringLiteral("2") : QStringLiteral(" ")});
    for (int k = 1; k <= 200; ++k) {
        // Marks repeat after nine bodies, and each third body has 1 instead of 0 in 内外.
        bodies.push_back({k, k, QStringLiteral("W%1").arg(k % 9), k % 3 ? QStringLiteral("0") : QStringLiteral("1"),
                          QStringLiteral("020"), QStringLiteral("01"), QStringLiteral("アルミ窓"), k * 10});
        for (int i = 1; i <= 2; ++i)
            items.push_back({k, i, QStringLiteral("1"), QStringLiteral("030"), QStringLiteral("02"),
                             QStringLiteral("シーリング%1").arg(i), QStringLiteral("1"), k * 10 + i});
        e1.push_back({k, QStringLiteral(" 1"), 11});
        for (int l = 1; l <= 5; ++l)
            e9.push_back({k, l, QStringLiteral("杉%1").arg(l), QStringLiteral("3"), l % 2 ? QStringLiteral("OP") : QString(),
                          QStringLiteral("2")});
    }
    // One transaction spans the seven bulk inserts, so their rows become visible to other
    // connections together at the commit, before the raw walk opens the file on a connection of
    // its own.
    c.beginTrans();
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"), {QStringLiteral("連番"), QStringLiteral("キー１"), QStringLiteral("部屋ＮＯ"),
                                               QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("ＳＥＱＮＯ")},
                 rooms);
    c.bulkInsert(lineTable, {QStringLiteral("連番Ｄ１"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("ＳＥＱＮＯ"),
                             QStringLiteral("ＳＥＱＮＯＳｕｂ"), QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"),
                             QStringLiteral("増減式")},
                 lines);
    c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), {QStringLiteral("キー１"), QStringLiteral("枝番"), QStringLiteral("仕上表部位ｺｰﾄﾞ"),
                                              QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("振替科目"), QStringLiteral("集計ｺｰﾄﾞ"),
                                              QStringLiteral("仕上名称"), QStringLiteral("規格名称"), QStringLiteral("単位")},
                 b1);
    c.bulkInsert(QStringLiteral("O_建具拾１"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("建具記号"),
                                             QStringLiteral("内外"), QStringLiteral("本体科目コード"), QStringLiteral("本体集計コード"),
                                             QStringLiteral("本体材料名称"), QStringLiteral("SEQNO")},
                 bodies);
    c.bulkInsert(QStringLiteral("O_建具拾２"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("材料区分"),
                                             QStringLiteral("附属科目コード"), QStringLiteral("附属集計コード"),
                                             QStringLiteral("附属材料名称"), QStringLiteral("単位"), QStringLiteral("SEQNO")},
                 items);
    c.bulkInsert(QStringLiteral("O_木材拾E1"), {QStringLiteral("キー１"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("仕上区分ｺｰﾄﾞ")}, e1);
    c.bulkInsert(QStringLiteral("O_木材拾E9"), {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("木材材料名称"),
                                             QStringLiteral("木材単位"), QStringLiteral("塗装名称"), QStringLiteral("塗装単位")},
                 e9);
    c.commitTrans();
}

// One raw sqlite3 walk of the line table: seconds.
double rawWalk(const QString& file, const QString& table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    QElapsedTimer t;
    // Started after the open and read after the finalize: preparing, sorting and stepping count,
    // opening and closing do not.
    t.start();
    sqlite3_stmt* st = nullptr;
    // The same order as the formula check's query, so both walks include the same sorting work.
    const QString sql = QStringLiteral("SELECT 連番Ｄ１, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 増減式 FROM ") + table +
                        QStringLiteral(" ORDER BY 連番Ｄ１, ＳＥＱＮＯ");
    // The length -1 makes SQLite read up to the terminating zero, which QString::utf16 supplies.
    sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
    long long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        n += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 2);
        n += sqlite3_column_bytes16(st, 3) + sqlite3_column_bytes16(st, 4) + sqlite3_column_bytes16(st, 5);
        (void)sqlite3_column_text16(st, 5);
    }
    // Must come before the close: sqlite3_close refuses a connection that still has an open
    // statement.
    sqlite3_finalize(st);
    const double s = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return n > 0 ? s : -1;
}

// Takes a copy, so sorting leaves the caller's run order alone. The vector must not be empty; an
// even count gives the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Elapsed time, not CPU time, so waiting for the server counts. Objects local to the callable are
// destroyed inside the measured span.
double timed(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

// The detail-code setting and check on a project of `backend`, the formula
// check on the calculation copy; the raw walks on SQLite files of the same rows.
void runOne(platform::db::Backend backend, const QString& folder)
{
    const bool pg = backend == platform::db::Backend::Postgres;
    const QString projectFile = folder + QStringLiteral("/project.MDF");
    const QString copyFile = folder + QStringLiteral("/Q80_TMPTEV.Q80");
    auto open = [](const QString& file, bool create) {
        auto cs = app::JetSettings(file);
        cs.createIfMissing = create;
        return Connection::open(cs);
    };
    // The SQLite project: the one worked on, or the raw walk's twin of the
    // server's rows.
    auto local = open(projectFile, true);
    schema::createDatabase(*local, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_BENCH")));
    fill(*local, QStringLiteral("O_仕上拾Ｄ９ワーク"));
    std::unique_ptr<Connection> server;
    if (pg) {
        // The process number in the name keeps benchmarks running at the same time on one server
        // apart.
        const auto cs = bench::pgSettings(QStringLiteral("Q80_SAIB%1").arg(QCoreApplication::applicationPid()));
        try {
            // Removes a database of this name left behind earlier; a failure is ignored, since
            // normally there is none to drop.
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
        platform::db::createDatabase(cs);
        server = Connection::open(cs);
        schema::createDatabase(*server, schema::databaseLike(schema::kProjectTemplate, cs.database));
        fill(*server, QStringLiteral("O_仕上拾Ｄ９ワーク"));
    }
    // Refers to the server's connection or the local one without owning it, so it must not be used
    // after server is reset at the end.
    Connection& project = pg ? *server : *local;
    auto copy = open(copyFile, true);
    schema::createDatabase(*copy, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    fill(*copy, QStringLiteral("O_仕上拾Ｄ９"));

    std::vector<double> set, chk, formula, walkWork, walkCopy, walkServer;
    for (int run = 0; run < 3; ++run) {
        if (pg)
            walkServer.push_back(timed([&] {
                long long n = 0;
                for (auto rs = project.query(QStringLiteral("SELECT キー１, キー２, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９ワーク "
                                                            "ORDER BY キー１, キー２"));
                     !rs->eof(); rs->moveNext())
                    n += rs->value(0).toInt() + rs->value(2).toDisplayText().size();
                if (n == 0)
                    std::printf("empty walk\n");
            }));
        // Settings are loaded afresh in each run because SaiMode is changed further down, and
        // outside the timed calls, so loading does not count.
        Frm_SaimokuSet::Settings s;
        Frm_SaimokuSet::SaimokuOpt_Load(project, s);
        Frm_SaimokuSet::SaimokuMst_Load(project, s);
        walkWork.push_back(rawWalk(projectFile, QStringLiteral("O_仕上拾Ｄ９ワーク")));
        // The setting runs before the check, which therefore works on the project as the setting
        // left it.
        set.push_back(timed([&] { Frm_SaimokuSet::SaimokuSet_Main(project, s, {}, false); }));
        s.SaiMode = 0;
        Frm_SaimokuSet::ErrorSink sink{copy.get(), nullptr};
        chk.push_back(timed([&] { Frm_SaimokuSet::SaimokuChk_Main(project, s, sink, {}); }));

        // Empties the proof table before the formula check, so the count after the loop covers the
        // last run alone rather than the sum of three.
        copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        walkCopy.push_back(rawWalk(copyFile, QStringLiteral("O_仕上拾Ｄ９")));
        formula.push_back(timed([&] {
            // State, checker and record set are built inside the timed call, so their setup and
            // destruction belong to the figure.
            chksiaged1d9::CheckState st;
            st.cnCalc = copy.get();
            st.TypeCoexist = false;
            calc::ProofFormulaCheck check(st, false);
            for (auto rs = copy->query(QStringLiteral("SELECT 連番Ｄ１, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 増減式 FROM O_仕上拾Ｄ９ ORDER BY "
                                                      "連番Ｄ１, ＳＥＱＮＯ"));
                 !rs->eof(); rs->moveNext())
                check.ExpChk_Calc(rs->value(3).toDisplayText(), rs->value(0).toDouble(), rs->value(1), rs->value(2),
                                  QStringLiteral("D9"));
        }));
    }
    bench::dumpTables(project, {QStringLiteral("細目")}, pg ? QStringLiteral("saimoku_pg") : QStringLiteral("saimoku_sqlite"));
    const long long codes = project.scalar(QStringLiteral("SELECT COUNT(*) FROM 細目")).toInt();
    const long long errors = copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt();
    std::printf("%s project, %d rooms x %d lines; %lld detail codes, %lld proof rows of the formula check\n",
                pg ? "PostgreSQL" : "SQLite", kRooms, kLines, codes, errors);
    // On PostgreSQL w1 comes from the local SQLite twin, so the first two ratios set server work
    // against a local walk; the server's own walk follows as a second yardstick.
    const double w1 = median(walkWork), w2 = median(walkCopy);
    std::printf("raw sqlite3 walk of O_仕上拾Ｄ９ワーク   %8.3f s\n", w1);
    std::printf("detail-code setting (細目セット)       %8.3f s  ratio %.2f\n", median(set), median(set) / w1);
    std::printf("detail-code check (細目チェック)       %8.3f s  ratio %.2f\n", median(chk), median(chk) / w1);
    if (pg) {
        const double w3 = median(walkServer);
        std::printf("walk of O_仕上拾Ｄ９ワーク on the server %8.3f s  (setting %.2f, check %.2f of it)\n", w3,
                    median(set) / w3, median(chk) / w3);
    } else {
        std::printf("raw sqlite3 walk of O_仕上拾Ｄ９       %8.3f s\n", w2);
        std::printf("formula syntax check of every line    %8.3f s  ratio %.2f\n", median(formula), median(formula) / w2);
    }
    copy.reset();
    if (server) {
        // The settings are taken while the connection still exists, and it is closed before the
        // drop, because PostgreSQL will not drop a database that has open sessions.
        const auto cs = bench::pgSettings(server->settings().database);
        server.reset();
        try {
            platform::db::dropDatabase(cs);
        } catch (...) {
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Each backend gets its own folder because runOne uses fixed file names; in a shared one the
    // second run would fill files that already hold the first run's rows.
    QDir().mkpath(dir.path() + QStringLiteral("/sqlite"));
    runOne(platform::db::Backend::Sqlite, dir.path() + QStringLiteral("/sqlite"));
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty()) {
        QDir().mkpath(dir.path() + QStringLiteral("/pg"));
        runOne(platform::db::Backend::Postgres, dir.path() + QStringLiteral("/pg"));
    } else {
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    }
    return 0;
}
