// The opening of the report output screen on the calculation benchmark
// project (2,000 rooms x 60 lines), SQLite, headless, each beside its bare
// operation in the same run:
// - job 3 (no print copy: the template filled with every table of the
//   project, the local work file and the print copy written) against raw
//   sqlite3 copying the same tables into an empty file (INSERT … SELECT
//   from the attached project, one transaction);
// - 印刷 with a print copy present (the fitting key column checked, the copy
//   over the local work file, the screen's list queries) against a bare
//   file copy plus raw sqlite3 running those queries;
// - the screen's load (the stored selection read and made, its options and
//   lists, the floor and room lists of a stored range, the restore into the
//   widgets) against raw sqlite3 running its list queries.
// Prints the times and the ratios.
#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "raw_sqlite.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "reports/selection/print_copy.h"
#include "reports/ui/fprint.h"
#include "worktransfer/jobs.h"
#include "worktransfer/table_lists.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using platform::Value;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

constexpr int kRooms = 2000;
constexpr int kLines = 60;
// An odd number, so the median is a time that was really measured.
constexpr int kRounds = 9;

// Seconds since the timer was last started. Reading does not stop or reset it, so each new
// measurement needs its own restart.
double secs(QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// Gives the project one finish class, nine floors, 2,000 rooms and 120,000 lines. Rows that
// creating the database may have left in the two overview tables are deleted first, so that the
// class and floor settings come from here alone.
void fillProject(Connection& c)
{
    c.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
    c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', '9', 'P1')"));
    c.execute(QStringLiteral("DELETE FROM O_概要２"));
    c.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 1, '一般', 1)"));
    c.execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_仕上区分既定値_内部 = 1, V4_Opt_階別指示 = ''"));
    std::vector<std::vector<Value>> rooms, lines, floors;
    // Floor codes are padded to two characters, as in ' 1', the form in which rooms and the stored
    // range also hold them. An unpadded '1' would not equal them.
    for (int f = 1; f <= 9; ++f)
        floors.push_back({f, QString::number(f).rightJustified(2, u' '), 1});
    for (int r = 1; r <= kRooms; ++r) {
        // Spreads the rooms over floors 1 to 9: room 1 goes to floor 2, room 9 to floor 1 and room
        // 2000 to floor 3. Floors 1 and 2, the stored range, get 222 and 223 rooms.
        const int floor = 1 + r % 9;
        // Room numbers are padded to four characters, so room 10 is '  10', the form used by the
        // stored range. The remainder by 10000 keeps the number within that width.
        rooms.push_back({r, r, QString::number(r % 10000).rightJustified(4, u' '), QString::number(floor).rightJustified(2, u' '),
                         QStringLiteral("  "), 1});
        for (int l = 1; l <= kLines; ++l)
            lines.push_back({r, (l + 2) / 3, l, QStringLiteral("001"), QString::number(l).rightJustified(10, u'0'),
                             QStringLiteral("A*B")});
    }
    // One transaction for the three inserts, so they are committed once together.
    c.beginTrans();
    c.bulkInsert(QStringLiteral("階構成"), {QStringLiteral("キー"), QStringLiteral("階ｺｰﾄﾞ"), QStringLiteral("内外")}, floors);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ１"),
                 {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("部屋ＮＯ"), QStringLiteral("階ｺｰﾄﾞ1"),
                  QStringLiteral("階ｺｰﾄﾞ2"), QStringLiteral("仕上区分ｺｰﾄﾞ")},
                 rooms);
    c.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"),
                 {QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
                  QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("増減式")},
                 lines);
    c.commitTrans();
}

// The stored selection: the finish calculation sheet over 内部, class 1 and
// floors 1 to 2, so that the load fills floor and room lists.
void storeSelection(Connection& c)
{
    // An UPDATE makes no row, so the row of 印刷情報 has to exist already; main goes through GetDbMS
    // before it calls this. The codes carry the same padding as in fillProject.
    c.execute(QStringLiteral("UPDATE 印刷情報 SET 仕上計算書 = 1, 仕上計算書範囲 = 1, 仕上計算書範囲内外 = 1, 仕上計算書範囲仕上区分 = 1, "
                             "仕上計算書範囲階S = ' 1', 仕上計算書範囲階E = ' 2', 仕上計算書範囲部屋S = '  10', 仕上計算書範囲部屋E = '  20'"));
}

// The list queries of the screen's load, raw, on `file` (the project).
void rawListQueries(const QString& project, const QString& work)
{
    // The query for the default finish class stands here twice, once ahead of the floor list and
    // once ahead of the room list, and so it is run and timed twice.
    const QStringList projectQueries = {
        QStringLiteral("SELECT COUNT(*) FROM \"印刷情報\" WHERE \"キー\" = 1"),
        QStringLiteral("SELECT * FROM \"印刷情報\" WHERE \"キー\" = 1"),
        QStringLiteral("SELECT \"V3_Opt_1\", \"部位別集計表空白行出力\", \"部位別集計表規格行出力\" FROM \"オプションＶ３\" WHERE \"キー\" = 1"),
        QStringLiteral("SELECT \"仕上区分ｺｰﾄﾞ\", \"仕上区分名称\" FROM \"O_概要２\" ORDER BY \"仕上区分ｺｰﾄﾞ\""),
        QStringLiteral("SELECT * FROM \"オプションＶ４\" WHERE \"キー\" = 1"),
        QStringLiteral("SELECT \"階ｺｰﾄﾞ\" FROM \"階構成\" WHERE \"階ｺｰﾄﾞ\" NOT IN ('GG', 'ZZ') ORDER BY \"キー\""),
        QStringLiteral("SELECT \"分類3\", \"分類名称\" FROM \"部位名称\" ORDER BY \"分類3\""),
        QStringLiteral("SELECT \"部分1ｺｰﾄﾞ\", \"部分2ｺｰﾄﾞ\", \"名称\" FROM \"部分鑑\" WHERE \"区分\" = '1' ORDER BY \"種目ｺｰﾄﾞ\", "
                       "\"部分1ｺｰﾄﾞ\", \"部分2ｺｰﾄﾞ\""),
        QStringLiteral("SELECT \"集計ｺｰﾄﾞ1\", \"集計ｺｰﾄﾞ2\", \"集計ｺｰﾄﾞ3\", \"集計ｺｰﾄﾞ4\", \"集計ｺｰﾄﾞ5\", \"集計ｺｰﾄﾞ6\", \"階層ｺｰﾄﾞ\", "
                       "\"集計名称\" FROM \"科目鑑\" ORDER BY \"階層別出力順\""),
        QStringLiteral("SELECT \"V4_Opt_仕上区分既定値_内部\" FROM \"オプションＶ４\" WHERE \"キー\" = 1"),
        QStringLiteral("SELECT DISTINCT \"d\".\"階ｺｰﾄﾞ1\" FROM \"O_仕上拾Ｄ１\" AS \"d\" WHERE ltrim(\"d\".\"階ｺｰﾄﾞ1\") NOT IN ('GG', 'ZZ') "
                       "AND (\"d\".\"仕上区分ｺｰﾄﾞ\" = 1 OR \"d\".\"仕上区分ｺｰﾄﾞ\" = 0)"),
        QStringLiteral("SELECT \"V4_Opt_仕上区分既定値_内部\" FROM \"オプションＶ４\" WHERE \"キー\" = 1"),
        QStringLiteral("SELECT DISTINCT \"部屋NO\", \"階ｺｰﾄﾞ1\" FROM \"O_仕上拾Ｄ１\" WHERE ltrim(\"階ｺｰﾄﾞ1\") NOT IN ('GG', 'ZZ') AND "
                       "(\"仕上区分ｺｰﾄﾞ\" = 1 OR \"仕上区分ｺｰﾄﾞ\" = 0) ORDER BY \"部屋NO\""),
        QStringLiteral("SELECT \"オプション値\" FROM \"オプションＶ５\" WHERE \"オプションキー\" = 'TYPE_COEXIST'"),
    };
    // Steps through the whole result without reading a column, so this is the cost of SQLite
    // finding the rows. Handing the count to DoNotOptimize keeps the loop from being dropped as
    // unused.
    auto run = [](sqlite3* h, const QString& sql) {
        bench::raw::Stmt st(h, sql);
        long long n = 0;
        while (sqlite3_step(st.st) == SQLITE_ROW)
            ++n;
        benchmark::DoNotOptimize(n);
    };
    // Opening and closing both files lies inside the caller's timing, so reading the schema on a
    // new connection counts for the bare side.
    sqlite3* w = bench::raw::open(work);
    run(w, QStringLiteral("SELECT COUNT(*) FROM \"印刷情報\" WHERE \"キー\" = 1"));
    sqlite3_close(w);
    sqlite3* h = bench::raw::open(project);
    for (const QString& q : projectQueries)
        run(h, q);
    sqlite3_close(h);
}

// Raw sqlite3: the tables of job 3's list copied from the project into an
// empty file that has them (made beforehand), one transaction.
double rawCopy(const QString& project, const QString& target)
{
    {
        // The empty work file is made in a block of its own, so its connection is gone before the
        // raw one opens. The timer starts later, and making the tables is not counted.
        ConnectionSettings cs = app::JetSettings(target);
        cs.createIfMissing = true;
        auto t = Connection::open(cs);
        schema::createDatabase(*t, schema::systemDatabase(schema::kWorkFileTemplate)->def,
                               schema::systemDatabase(schema::kWorkFileTemplate)->kind);
    }
    sqlite3* h = bench::raw::open(target);
    QElapsedTimer t;
    t.start();
    // With the project attached as src, rows go from file to file inside SQLite and never pass
    // through this program. The attach itself is timed.
    bench::raw::exec(h, QStringLiteral("ATTACH DATABASE '%1' AS src").arg(project));
    bench::raw::exec(h, QStringLiteral("BEGIN"));
    for (const QString& table : mdlConvert::TblList_All()) {
        bench::raw::Stmt cols(h, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
        QStringList names;
        // The names are quoted and listed on both sides of the copy, so values are matched by name
        // and not by position. Columns a and b of T give INSERT INTO "T" ("a","b") SELECT "a","b"
        // FROM src."T".
        while (sqlite3_step(cols.st) == SQLITE_ROW)
            names << QLatin1Char('"') +
                         QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(cols.st, 0))) + QLatin1Char('"');
        if (names.isEmpty())
            continue;
        // A table of the list that the project does not have is passed over, since selecting from
        // it would fail.
        bench::raw::Stmt has(h, QStringLiteral("SELECT COUNT(*) FROM src.sqlite_master WHERE name = '%1'").arg(table));
        sqlite3_step(has.st);
        if (sqlite3_column_int(has.st, 0) == 0)
            continue;
        // Clears rows that making the work file may have put there, so that they neither clash
        // with the project's rows nor add to them.
        bench::raw::exec(h, QStringLiteral("DELETE FROM \"%1\"").arg(table));
        bench::raw::exec(h, QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM src.\"%1\"").arg(table, names.join(u',')));
    }
    bench::raw::exec(h, QStringLiteral("COMMIT"));
    // Read after the COMMIT, so writing the pages out is part of the time; closing the file is
    // not.
    const double s = secs(t);
    sqlite3_close(h);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    // This and the data root below are set before the application object exists, so that whatever
    // starts with it already finds them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    const QString root = dir.path();
    qputenv("TEV_DATA_ROOT", (root + QStringLiteral("/data")).toUtf8());
    QApplication qapp(argc, argv);
    // Message boxes go to a recorder instead of the screen, as nobody is there to answer them.
    // said prints what was recorded when a step fails.
    auto box = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(box);
    const auto said = [&] {
        for (const auto& c : box->calls())
            std::printf("  box: %s\n", qPrintable(c.text));
    };

    const QString project = QStringLiteral("Q80_BENCH");
    // The single place that turns a database name into its file, used for creating as well as for
    // opening, so both reach the same file. The functions stored in s below hold references to it
    // and to root, which is why both are declared before s.
    const auto settings = [&](const QString& db) {
        ConnectionSettings s;
        s.database = db;
        s.file = root + QStringLiteral("/db/") + db + QStringLiteral(".MDF");
        return s;
    };
    QDir().mkpath(root + QStringLiteral("/db"));
    app::AppState s;
    s.shareRoot = root + QStringLiteral("/share");
    s.serverName = QStringLiteral("(local)");
    s.loginName = QStringLiteral("bench");
    s.openDatabase = [&](const QString& db) { return Connection::open(settings(db)); };
    s.resolveDatabase = [&](const QString&, const QString& db) { return settings(db); };
    // Keeps the connections of the databases made below open until main ends.
    std::vector<std::unique_ptr<Connection>> keep;
    const auto make = [&](const QString& db, const platform::db::DatabaseDef& def) {
        ConnectionSettings cs = settings(db);
        platform::db::createDatabase(cs);
        auto c = Connection::open(cs);
        schema::createDatabase(*c, def);
        return c;
    };
    for (const char16_t* m : {schema::kCostItemSettings, schema::kUnitMaster, schema::kUseMaster, schema::kStructureMaster,
                              schema::kNameMasterTemplate, schema::kCostItemSymbols, schema::kErrorTexts})
        keep.push_back(make(QString::fromUtf16(m), schema::systemDatabase(m)->def));
    auto sys = make(QString::fromUtf16(schema::kBasicInfoDatabase), schema::systemDatabase(schema::kBasicInfoDatabase)->def);
    // cnSystem is a plain pointer, so sys has to stay alive for as long as s is used.
    s.cnSystem = sys.get();
    // The name has to be the one written into オプション as the finish list file below.
    keep.push_back(make(QStringLiteral("Q80_仕上L"), {}));
    auto p = make(project, schema::databaseLike(schema::kProjectTemplate, project));
    // Leaves one option row, and it names the master databases made above, so that the project
    // finds them by these names.
    p->execute(QStringLiteral("DELETE FROM オプション"));
    p->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) VALUES (?, ?, ?, ?, 'Q80_仕上L')"),
               {QString::fromUtf16(schema::kNameMasterTemplate), QString::fromUtf16(schema::kUnitMaster),
                QString::fromUtf16(schema::kUseMaster), QString::fromUtf16(schema::kStructureMaster)});
    fillProject(*p);
    {
        platform::Messages& box = platform::Messages::current();
        FPrint_logic::PrintInfoRow row;
        // Goes through the stored selection once before storeSelection, whose UPDATE needs a row
        // to change.
        FPrint_logic::GetDbMS(*p, box, row);
        storeSelection(*p);
    }

    app::OpenProject open(s, QStringLiteral("BENCH"));
    open.loadMasters();
    // Without its connections the project has nothing to time, so the run ends here with exit code
    // 1.
    if (!open.openConnections()) {
        std::printf("the project's connections did not open\n");
        return 1;
    }
    open.loadOptions();
    FPrint_logic::PrintCopy copy(s, open.databases());
    const QString projectFile = settings(project).file;

    // Each round's times; the medians are reported (the machine is shared).
    std::vector<double> job3, raw3, withCopy, rawWithCopy, load, rawLoad;
    // Each round measures all three pairs one after the other, so a slow spell of the machine
    // falls on both sides of a ratio instead of on one.
    for (int round = 0; round < kRounds; ++round) {
        // Job 3 without a print copy.
        copy.discard();
        QElapsedTimer t;
        t.start();
        const auto made = copy.make(open.project());
        job3.push_back(secs(t));
        // Any result other than Exported means that the time just taken is not that of a full
        // export, so the run stops instead of reporting it.
        if (made != FPrint_logic::PrintCopy::Made::Exported) {
            std::printf("job 3 failed\n");
            said();
            return 1;
        }
        // A new file name each round (raw0.Q80, raw1.Q80 and so on), so the raw copy never starts
        // on a file that an earlier round has filled.
        const QString target = root + QStringLiteral("/raw%1.Q80").arg(round);
        raw3.push_back(rawCopy(projectFile, target));

        // 印刷 with the print copy: the copy and the screen's queries.
        if (qEnvironmentVariableIsSet("TEV_BENCH_DETAIL")) {
            // Splits the work into its parts with a timer of its own. The restart after this block
            // keeps it out of the round's time, though the files have been read once more by then.
            QElapsedTimer d;
            d.start();
            worktransfer::CreateField_C1(copy.serverCopy());
            const double c1 = secs(d);
            d.restart();
            worktransfer::CopyWorkFile(copy.serverCopy(), copy.localWorkFile());
            const double cp = secs(d);
            d.restart();
            // QFile::copy does not overwrite, so the file of the last use has to go first; the
            // time of the bare copy includes this removal.
            QFile::remove(root + QStringLiteral("/bare.Q80"));
            QFile::copy(copy.serverCopy(), root + QStringLiteral("/bare.Q80"));
            std::printf("  column fix %.4f s, copy %.4f s, bare copy %.4f s, size %lld\n", c1, cp, secs(d),
                        QFileInfo(copy.serverCopy()).size());
        }
        t.restart();
        // The print copy made earlier in this round is still there, so this second call measures
        // the way with a copy present.
        copy.make(open.project());
        {
            platform::Messages& box = platform::Messages::current();
            FPrint_logic::GetDb(copy.localWorkFile(), box);
            FPrint_logic::PrintInfoRow row;
            FPrint_logic::GetDbMS(open.connection(), box, row);
            // The calls below pass range 1, class 1 and floors ' 1' to ' 2', the values
            // storeSelection wrote, so the lists are filled as for the stored range.
            const auto o = FPrint_logic::LoadScreenOptions(open.connection(), open.options().kaibetuSiji);
            FPrint_logic::FillKaiCombo(open.connection(), 1, 1, FPrint_logic::Source::Finish, o.kaiSiji);
            FPrint_logic::FillHeyaCombo(open.connection(), 1, 1, QStringLiteral(" 1"), QStringLiteral(" 2"),
                                        FPrint_logic::Source::Finish, o.kaiSiji);
            FPrint_logic::TypeCoexistValue(open.connection());
        }
        withCopy.push_back(secs(t));
        t.restart();
        QFile::remove(root + QStringLiteral("/bare.Q80"));
        QFile::copy(copy.serverCopy(), root + QStringLiteral("/bare.Q80"));
        // The queries run on the file just copied and on the project, so the bare side does both
        // halves of the work: copy and lists.
        rawListQueries(projectFile, root + QStringLiteral("/bare.Q80"));
        rawWithCopy.push_back(secs(t));

        // The screen's load into its widgets.
        {
            reports_ui::FPrint::Links links;
            mdlACT::ReportRegistry registry;
            links.registry = &registry;
            reports_ui::FPrint screen(open, links);
            // Started after the screen is constructed, so building the widgets is left out and
            // Form_Load alone is measured.
            t.restart();
            screen.Form_Load();
            load.push_back(secs(t));
            // An empty room list would mean that the load skipped part of its work and its time
            // says too little. It is reported, but the round still counts.
            if (screen.Combo5->count() == 0)
                std::printf("the stored range filled no rooms\n");
            // The screen lives on the stack, so Qt must not delete it when it closes; the end of
            // the block destroys it.
            screen.setAttribute(Qt::WA_DeleteOnClose, false);
        }
        t.restart();
        rawListQueries(projectFile, copy.localWorkFile());
        rawLoad.push_back(secs(t));
    }
    // Takes its list by value, so sorting leaves the rounds in order for the caller. With nine
    // rounds it returns the fifth smallest time; the list must not be empty.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // Divides the two medians, not round by round. The limit is just printed beside the ratio:
    // going over it does not change the exit code.
    const auto line = [&](const char* what, const std::vector<double>& a, const std::vector<double>& b, double limit) {
        const double ma = median(a), mb = median(b);
        std::printf("%-52s %8.4f s, bare %8.4f s, ratio %5.2f (asked: within %.1fx)\n", what, ma, mb, ma / mb, limit);
    };
    std::printf("[SQLite] %d rooms x %d lines, median of %d rounds\n", kRooms, kLines, kRounds);
    line("job 3 (no print copy) / raw sqlite3 table copy", job3, raw3, 2.0);
    line("print with a print copy / file copy + list queries", withCopy, rawWithCopy, 1.5);
    line("the screen's load / raw sqlite3 list queries", load, rawLoad, 3.0);
    open.close();
    return 0;
}
