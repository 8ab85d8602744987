// 計算 as the shell's menu runs it: the command object the shell calls
// (wiring::CalcCommands, through MDI_data_main::runCommand) with its locks,
// its guard and proof checks, the pre-steps, transfer job 2, the run with
// the detail codes, fittings, timber and summaries, job 0, the clean-up and
// the closing question, answered "いいえ" by the test host as the tests
// answer it (every other box OK). The project is the calculation benchmark
// project (N rooms x 60 lines, default 2,000; `--rooms=N`) with 2.5 fittings
// of four surroundings items and one timber room of 30 lines a room, made by
// 新規作成 in a whole installation (basic information, masters, register),
// opened as the manager opens it. SQLite always; PostgreSQL as well when
// TEV_TEST_PG names a server (give it durable settings, as an office server
// has: fsync, synchronous_commit and full_page_writes on; the program prints
// what the server says of them).
//
// Beside the command, in the same alternated rounds (bench_rounds.h), two
// references for the same rows:
// (a) the plain raw limit: every row of the command's input tables read by
//     raw calls (sqlite3, or COPY TO STDOUT), the formula engine over every
//     take-off line, and every row the command is to leave in the project
//     (the tables of the result import and the detail items' work copy of
//     the take-off lines) written by one prepared insert a table (SQLite)
//     or one COPY a table (PostgreSQL) into plain tables (no checks, no
//     collation, no keys), committed; and the rows the command leaves in
//     the work file alone (the cost-item and portion work rows, the
//     finish-list numbers, the code classes, the fittings' and outline
//     tables the checks write back, the name list) and the project's
//     tables transfer job 2 copies into the work file for the run (the
//     take-off lines, rooms, fittings, timber, outline, finish list and
//     names the calculation reads there and the print screens in the print
//     copy), each written by one prepared insert a table into plain tables
//     of a SQLite file, as the work file is SQLite on both backends;
// (b) the same with the writes into the program's own table definitions
//     (the project's and the work file's).
// The timed whole is the command from the menu to its return plus the wait
// for job 0's copy of the project's log into its file (a thread of its
// own), so every thread's wait is in it. Each round also gives the peak
// resident memory growth of the command over the resident size before it,
// printed per take-off line. The first run of the project (its calculation
// templates made, nothing calculated yet) is printed apart.
//
//   --rooms=N            rooms of 60 lines (500, 2,000, 8,000 show the growth)
//   --rounds=N           alternated rounds (default 3)
//   --backend=sqlite|postgres   one backend alone
//   --phases             the steps of each run with their times, the resident
//                        size and the heap in use at each step's start
//   --heap               with --phases, also the most heap in use during each
//                        step (a sampler every millisecond, which slows the
//                        allocator: the times are then not the command's),
//                        and the memory SQLite holds (page caches,
//                        statements) at each step's start
#include "app/copy_jobs.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "app/shared_connections.h"
#include "app/workfile.h"
#include "bench_pg.h"
#include "bench_rounds.h"
#include "calc_bench_project.h"
#include "fittings_bench_project.h"
#include "common/progress.h"
#include "main/program.h"
#include "platform/db/connection.h"
#include "platform/db/sqlite_driver.h"
#include "platform/messages.h"
#include "projects/new_project.h"
#include "projects/project_files.h"
#include "raw_sqlite.h"
#include "shell/shell_commands.h"
#include "shell/ui/mdi_data_main.h"
#include "worktransfer/table_lists.h"

#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;
namespace mb = platform::mb;

namespace {

// --heap: the most heap in use during each step is sampled.
bool sampleHeap = false;

double seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// ---- memory ----

// A field of /proc/self/status in kB.
long long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
// The peak resident size set back to the resident size now.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// ---- the boxes and the run window ----

// The boxes of 計算 answered as the tests answer them: "いいえ" to the print
// offer, OK to every other box; each text kept.
struct Answers : platform::ScriptedMessages {
    QStringList texts;
    int msgBox(const QString& text, int style, const QString&) override
    {
        texts << text;
        if ((style & 0xF) == mb::YesNo)
            return mb::No;
        if ((style & 0xF) == mb::OKCancel)
            return mb::OK;
        return mb::OK;
    }
};

// The run window as a recorder of the steps it shows and when.
struct StepClock : progress::RunWindow {
    QElapsedTimer t;
    std::vector<std::pair<QString, double>> steps;
    std::vector<long long> peaks; // the peak resident size when each step begins, in kB
    std::vector<std::pair<long long, long long>> held; // resident size and heap in use then, in kB
    std::vector<long long> heapPeaks; // the most heap in use seen during each step, in kB
    std::vector<long long> sqliteKb; // with --heap, the memory SQLite holds (page caches, statements) then, in kB
    bool open_ = false;
    // With --heap, a sampler of the heap in use every millisecond.
    std::atomic<long long> heapMax{0};
    std::atomic<bool> sampling{false};
    std::thread sampler;
    static long long heapKb()
    {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<long long>((m.uordblks + m.hblkhd) / 1024);
    }
    void sample(bool on)
    {
        if (on && !sampler.joinable()) {
            sampling = true;
            sampler = std::thread([this] {
                while (sampling) {
                    const long long h = heapKb();
                    long long m = heapMax.load();
                    while (h > m && !heapMax.compare_exchange_weak(m, h)) {
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        } else if (!on && sampler.joinable()) {
            sampling = false;
            sampler.join();
        }
    }
    ~StepClock() override { sample(false); }
    void mark()
    {
        peaks.push_back(statusKb("VmHWM:"));
        const long long h = heapKb();
        if (!held.empty())
            heapPeaks.push_back(std::max(heapMax.exchange(h), h));
        else
            heapMax = h;
        held.emplace_back(statusKb("VmRSS:"), h);
        sqliteKb.push_back(sqlite3_memory_used() / 1024);
    }
    // The most heap in use during the last step.
    void endSteps() { heapPeaks.push_back(std::max(heapMax.exchange(0), heapKb())); }
    void start()
    {
        steps.clear();
        peaks.clear();
        held.clear();
        heapPeaks.clear();
        sqliteKb.clear();
        t.start();
    }
    void open(const QString& caption, bool) override
    {
        open_ = true;
        steps.emplace_back(QStringLiteral("[") + caption + QStringLiteral("]"), t.isValid() ? seconds(t) : 0);
        mark();
    }
    void setStep(const QString& text) override
    {
        if (steps.empty() || steps.back().first != text) {
            steps.emplace_back(text, t.isValid() ? seconds(t) : 0);
            mark();
        }
    }
    void setBar1(int, int) override {}
    void setBar2(int, int) override {}
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
};

// ---- the installation ----

// A whole installation on one backend, as the tests of the program make it:
// the basic information, the fittings master, the cost-item settings, a
// name master, the shell's masters (use, unit, structure, cost-item
// symbols, error texts) and an empty finish-list file, the share's folders
// and a signed-in administrator. Its databases are dropped at the end.
class Installation {
public:
    Installation(Backend backend, const QString& root) : backend_(backend), root_(root)
    {
        QDir().mkpath(root_ + QStringLiteral("/db"));
        const QString share = root_ + QStringLiteral("/share");
        for (const char* f : {"DATA", "MST", "MEI", "LIST", "TEMP", "TRASH", "PRINT", "QZDRW", "QZSHOT", "DB"})
            QDir().mkpath(share + QStringLiteral("/TEV8SVQZ/QZ/") + QLatin1String(f));
        sys_ = make(QString::fromUtf16(schema::kBasicInfoDatabase), schema::systemDatabase(schema::kBasicInfoDatabase)->def);
        s.cnSystem = sys_.get();
        s.loginName = QStringLiteral("田中");
        s.userKengen = QStringLiteral("11111");
        s.shareRoot = share;
        s.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
        s.serverName = backend == Backend::Sqlite ? QStringLiteral("(local)") : QStringLiteral("pgbench");
        s.connTimeout = 30;
        s.resolveDatabase = [this](const QString&, const QString& db) { return settings(db); };
        s.openDatabase = [this](const QString& db) {
            if (auto f = projects::attachedFile(s, db))
                return Connection::open(projects::settingsFor(s, db, *f));
            return Connection::open(settings(db));
        };
        projects::InstallAttachedDatabases(s);
        auto fittings = make(QString::fromUtf16(schema::kFittingsMaster), schema::systemDatabase(schema::kFittingsMaster)->def);
        auto costs = make(QString::fromUtf16(schema::kCostItemSettings), schema::systemDatabase(schema::kCostItemSettings)->def);
        const QString nameMaster = QStringLiteral("Q80_名称B%1").arg(QCoreApplication::applicationPid());
        auto names = make(nameMaster, schema::databaseLike(schema::kNameMasterTemplate, nameMaster));
        sys_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES (?)"), {nameMaster});
        fittings->execute(QStringLiteral("DELETE FROM 建具関連ﾏｽﾀｰ"));
        fittings->execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, "
                                         "巾木欠除, 枝番, 附属計算式) VALUES (1, '1', '020', '01', 'AW', '0', 2, 'W*H')"));
        costs->execute(QStringLiteral("DELETE FROM 科目設定"));
        costs->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体) VALUES ('077')"));
        for (const char16_t* db : {schema::kUseMaster, schema::kUnitMaster, schema::kStructureMaster, schema::kCostItemSymbols,
                                   schema::kErrorTexts})
            make(QString::fromUtf16(db), schema::systemDatabase(db)->def);
        make(QStringLiteral("Q80_仕上L"), {});
        // The finishes' unit 2 (㎡), as an installation that has one.
        Connection::open(settings(QString::fromUtf16(schema::kUnitMaster)))
            ->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('2', '㎡', '1')"));
    }
    ~Installation()
    {
        modDBCommon::ClearAll(s);
        s.cnSystem = nullptr;
        sys_.reset();
        platform::db::closeIdleServerConnections();
        if (backend_ == Backend::Postgres)
            made_[QStringLiteral("Q80_BENCH")] = settings(QStringLiteral("Q80_BENCH"));
        for (const auto& [db, cs] : made_)
            try {
                platform::db::dropDatabase(cs);
            } catch (...) {
            }
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    ConnectionSettings settings(const QString& db) const
    {
        ConnectionSettings cs;
        if (backend_ == Backend::Postgres) {
            cs = bench::pgSettings(db);
        } else {
            cs.database = db;
            cs.file = root_ + QStringLiteral("/db/") + db + QStringLiteral(".MDF");
            const QString folder = root_ + QStringLiteral("/db/");
            cs.locateDatabase = [folder](const QString& name) { return folder + name + QStringLiteral(".MDF"); };
        }
        cs.commandTimeout = 30;
        return cs;
    }
    // A fresh database of `def` named `db`.
    std::unique_ptr<Connection> make(const QString& db, const platform::db::DatabaseDef& def)
    {
        made_[db] = settings(db);
        return bench::calcproject::freshDatabase(made_[db], def);
    }

    // The benchmark project BENCH made by 新規作成 and closed again, then
    // filled (in one transaction) with the rooms, lines, fittings and timber.
    bool makeProject(int rooms)
    {
        const auto made = projects::CreateProject(s, QStringLiteral("BENCH"), QStringLiteral("B-01"));
        if (made.outcome != projects::NewProjectOutcome::Created)
            return false;
        mdlChgSQL::HaitaUseDelAll(s);
        mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::KyotuGaiyo, QString());
        modDBCommon::ClearAll(s);
        auto c = s.openDatabase(QStringLiteral("Q80_BENCH"));
        c->beginWriteTrans();
        c->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
        bench::calcproject::fillProject(*c, rooms);
        bench::calcproject::completeForTheProgram(*c);
        bench::fillFittingsAndTimber(*c, rooms * 5 / 2, rooms);
        // As the full checks accept them: without the per-floor cost-item
        // summary a fitting names no floor; the shapes 1 to 12 with changes
        // of width and height other than 0; timber in a unit of the unit
        // master, its painting named.
        c->execute(QStringLiteral("UPDATE O_建具拾１ SET 階ｺｰﾄﾞ1 = '  ', 建具形状 = CAST(1 + キー１ % 12 AS TEXT), "
                                  "本体増減巾 = CASE WHEN LTRIM(本体増減巾) = '0' THEN '   100' ELSE 本体増減巾 END, "
                                  "本体増減高さ = CASE WHEN LTRIM(本体増減高さ) = '0' THEN '   100' ELSE 本体増減高さ END"));
        c->execute(QStringLiteral("UPDATE O_木材拾E9 SET 木材単位 = '2', 塗装寸法長 = '      ', "
                                  "塗装振替科目 = '010', 塗装名称ｺｰﾄﾞ科目 = '010', 塗装名称ｺｰﾄﾞ材料 = '003', 塗装集計コード = '01', "
                                  "塗装名称 = 'ＳＯＰ'"));
        c->commitTrans();
        return true;
    }

    QString projectFile() { return projects::attachedFile(s, QStringLiteral("Q80_BENCH")).value_or(QString()); }

    app::AppState s;

private:
    Backend backend_;
    QString root_;
    std::unique_ptr<Connection> sys_;
    std::map<QString, ConnectionSettings> made_;
};

// ---- the references ----

// The tables of rows the command is to leave in the project: those of the
// result import and the work copy of the take-off lines for the detail items.
QStringList requiredTables(Connection& p)
{
    QStringList out;
    for (const QString& t : mdlConvert::TblList_CalcResult() + QStringList{QStringLiteral("O_仕上拾Ｄ９ワーク"),
                                                                           QStringLiteral("O_仕上拾Ｄ９TYPEワーク")})
        if (auto stored = p.storedTableName(t))
            out << *stored;
    return out;
}
// The tables the command leaves in the work file alone: results and check
// results that the move into the project does not carry (the exports and
// the lists read them there).
QStringList workOnlyTables(Connection& work, const QStringList& inProject)
{
    QStringList out;
    for (const char16_t* t : {u"科目別集計ワーク", u"部分別集計ワーク", u"仕上リスト連番", u"ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ", u"O_建具拾１",
                              u"O_建具拾２", u"名称ﾘｽﾄ", u"O_建物科目A2", u"O_概要３"})
        if (auto stored = work.storedTableName(QString::fromUtf16(t)); stored && !inProject.contains(*stored))
            out << *stored;
    return out;
}
// The project's tables transfer job 2 writes into the work file for the
// run, those of `inputs` it copies (the calculated formula rows stay the
// template's), as the work file holds them after 計算 (the calculation
// reads them there, the print screens in its print copy); those among
// `counted` (the check results written back) are counted there already.
QStringList copiedTables(Connection& work, const QStringList& counted)
{
    QStringList out;
    for (const QString& t : mdlConvert::TblList_Calc())
        if (auto stored = work.storedTableName(t);
            stored && t != QStringLiteral("増減式") && !counted.contains(*stored) && !out.contains(*stored))
            out << *stored;
    return out;
}
// The command's input tables: those transfer job 2 reads from the project.
QStringList inputTables(Connection& p)
{
    QStringList out;
    for (const QString& t : mdlConvert::TblList_Calc())
        if (auto stored = p.storedTableName(t))
            out << *stored;
    return out;
}

// The program's definition of a project table (or of a work-file table).
platform::db::TableDef ownDef(const QString& table, const char16_t* database = schema::kProjectTemplate)
{
    const platform::db::TableDef* d = schema::systemDatabase(database)->def.table(table);
    if (!d)
        throw std::runtime_error("no definition of " + table.toStdString());
    return *d;
}

// Every row of `tables` of the SQLite file `source` into a fresh SQLite
// file's tables (plain ones, or the program's definitions `defs`), one
// prepared insert a table, one committed transaction, the program's
// durability: seconds of the inserts and the commit. The rows are taken
// from the source untimed, 16,384 at a time, into one buffer kept from part
// to part, and bound from it as they stand (no copy, no allocation a
// field): held whole as values, the work rows of 8,000 rooms (some hundred
// columns each) stood at gigabytes beside the command's memory, and values
// copied at each bind made the limit slower than a plain writer is.
struct Written {
    double seconds = 0;
    long long rows = 0;
};
Written sqliteWrite(const QString& file, const QString& source, const QStringList& tables,
                    const std::vector<platform::db::TableDef>& defs, bool own)
{
    QFile::remove(file);
    {
        ConnectionSettings cs;
        cs.file = file;
        cs.database = QStringLiteral("bench_ref");
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        if (own)
            for (const auto& d : defs)
                c->createTable(d);
    }
    sqlite3* from = bench::raw::open(source);
    sqlite3* h = bench::raw::open(file);
    Written out;
    QElapsedTimer t;
    const auto timed = [&](auto&& f) {
        t.start();
        f();
        out.seconds += seconds(t);
    };
    // Each table's columns as the source gives them; plain tables of them.
    std::vector<QStringList> columns;
    for (const QString& table : tables) {
        bench::raw::Stmt read(from, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        QStringList names, quoted;
        for (int i = 0; i < sqlite3_column_count(read.st); ++i) {
            names << QString::fromUtf8(sqlite3_column_name(read.st, i));
            quoted << QLatin1Char('"') + names.back() + QLatin1Char('"');
        }
        if (!own)
            bench::raw::exec(h, QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, quoted.join(u',')));
        columns.push_back(names);
    }
    bench::raw::exec(h, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    timed([&] { bench::raw::exec(h, QStringLiteral("BEGIN IMMEDIATE")); });
    // A part's fields: numbers in place, texts and blobs as spans of one
    // buffer kept from part to part, bound without a copy.
    struct Cell {
        int type = SQLITE_NULL;
        sqlite3_int64 i = 0;
        double d = 0;
        size_t at = 0;
        int bytes = 0;
    };
    std::vector<Cell> cells;
    std::string buffer;
    for (qsizetype k = 0; k < tables.size(); ++k) {
        bench::raw::Stmt read(from, QStringLiteral("SELECT * FROM \"%1\"").arg(tables[k]));
        const int n = sqlite3_column_count(read.st);
        bench::raw::Rows rows;
        rows.table = tables[k];
        rows.columns = columns[static_cast<size_t>(k)];
        bench::raw::Stmt insert(h, rows.insertSql());
        for (bool more = true; more;) {
            cells.clear();
            buffer.clear();
            size_t taken = 0;
            while (taken < 16384 && (more = sqlite3_step(read.st) == SQLITE_ROW)) {
                ++taken;
                for (int c = 0; c < n; ++c) {
                    Cell cell;
                    cell.type = sqlite3_column_type(read.st, c);
                    if (cell.type == SQLITE_INTEGER)
                        cell.i = sqlite3_column_int64(read.st, c);
                    else if (cell.type == SQLITE_FLOAT)
                        cell.d = sqlite3_column_double(read.st, c);
                    else if (cell.type != SQLITE_NULL) {
                        const void* v = cell.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(read.st, c))
                                                                 : sqlite3_column_blob(read.st, c);
                        cell.bytes = sqlite3_column_bytes(read.st, c);
                        cell.at = buffer.size();
                        buffer.append(static_cast<const char*>(v), static_cast<size_t>(cell.bytes));
                    }
                    cells.push_back(cell);
                }
            }
            out.rows += static_cast<long long>(taken);
            timed([&] {
                for (size_t r = 0; r < taken; ++r) {
                    for (int c = 0; c < n; ++c) {
                        const Cell& cell = cells[r * static_cast<size_t>(n) + static_cast<size_t>(c)];
                        switch (cell.type) {
                        case SQLITE_INTEGER: sqlite3_bind_int64(insert.st, c + 1, cell.i); break;
                        case SQLITE_FLOAT: sqlite3_bind_double(insert.st, c + 1, cell.d); break;
                        case SQLITE_TEXT:
                            sqlite3_bind_text(insert.st, c + 1, buffer.data() + cell.at, cell.bytes, SQLITE_STATIC);
                            break;
                        case SQLITE_BLOB:
                            sqlite3_bind_blob(insert.st, c + 1, buffer.data() + cell.at, cell.bytes, SQLITE_STATIC);
                            break;
                        default: sqlite3_bind_null(insert.st, c + 1);
                        }
                    }
                    bench::raw::check(h, sqlite3_step(insert.st), SQLITE_DONE, "insert");
                    sqlite3_reset(insert.st);
                }
            });
        }
    }
    timed([&] { bench::raw::exec(h, QStringLiteral("COMMIT")); });
    sqlite3_close_v2(h);
    sqlite3_close_v2(from);
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    return out;
}

// Rows of tables the command leaves in the work file (the results there
// alone, or the project's tables job 2 copies), taken from its print copy
// and written as the command writes them there (the work file is SQLite on
// both backends): into plain tables and into the program's definitions of
// the work file.
class WorkReference {
public:
    WorkReference(const QString& workFile, const QStringList& tables, const QString& scratch)
        : workFile_(workFile), tables_(tables), scratch_(scratch)
    {
        for (const QString& t : tables_)
            defs_.push_back(ownDef(t, schema::kWorkFileTemplate));
    }
    struct Times {
        double plain = 0, own = 0;
        long long rows = 0;
    };
    Times run(int round)
    {
        Times out;
        const Written plain =
            sqliteWrite(QStringLiteral("%1/workplain%2.db").arg(scratch_).arg(round), workFile_, tables_, defs_, false);
        const Written own =
            sqliteWrite(QStringLiteral("%1/workown%2.db").arg(scratch_).arg(round), workFile_, tables_, defs_, true);
        out.plain = plain.seconds;
        out.own = own.seconds;
        out.rows = own.rows;
        return out;
    }
    const QStringList& tables() const { return tables_; }

private:
    QString workFile_;
    QStringList tables_;
    QString scratch_;
    std::vector<platform::db::TableDef> defs_;
};

// The take-off lines (room key, formula) in the order of their keys.
using Lines = std::vector<std::pair<long long, QString>>;

// What both references write and the time of their reads and engine.
struct Reference {
    double read = 0, engine = 0, plain = 0, own = 0;
    long long rows = 0;
    // The rows left in the work file alone (SQLite on both backends).
    double workPlain = 0, workOwn = 0;
    long long workRows = 0;
    // The project's rows job 2 copies into the work file.
    double copyPlain = 0, copyOwn = 0;
    long long copyRows = 0;
    double a() const { return read + engine + plain + workPlain + copyPlain; }
    double b() const { return read + engine + own + workOwn + copyOwn; }
};

// --- SQLite ---

class SqliteReference {
public:
    SqliteReference(const QString& projectFile, Connection& project, const QString& scratch)
        : projectFile_(projectFile), scratch_(scratch)
    {
        inputs_ = inputTables(project);
        required_ = requiredTables(project);
        for (const QString& t : required_)
            defs_.push_back(ownDef(t));
    }

    Reference run(int round)
    {
        Reference out;
        // The reads: every row of every input table, each column as text.
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(projectFile_).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        platform::db::registerSqliteFunctions(h);
        Lines lines;
        QElapsedTimer t;
        t.start();
        long long bytes = 0;
        for (const QString& table : inputs_)
            bytes += bench::raw::readAll(h, QStringLiteral("SELECT * FROM \"%1\"").arg(table), 0);
        {
            bench::raw::Stmt st(h, QStringLiteral("SELECT \"キー１\", \"増減式\" FROM \"O_仕上拾Ｄ９\" ORDER BY \"キー１\", \"キー２\", \"キー３\""));
            while (sqlite3_step(st.st) == SQLITE_ROW) {
                const auto* f = static_cast<const char16_t*>(sqlite3_column_text16(st.st, 1));
                lines.emplace_back(sqlite3_column_int64(st.st, 0), f ? QString::fromUtf16(f) : QString());
            }
        }
        out.read = seconds(t);
        sqlite3_close_v2(h);
        if (bytes < 0)
            std::printf("(%lld)\n", bytes);
        out.engine = bench::calcproject::rawEngine(lines).seconds;
        // Both writes take the rows from the project file a part at a time,
        // untimed (sqliteWrite).
        const Written plain = sqliteWrite(QStringLiteral("%1/plain%2.db").arg(scratch_).arg(round), projectFile_, required_, defs_, false);
        const Written own = sqliteWrite(QStringLiteral("%1/own%2.db").arg(scratch_).arg(round), projectFile_, required_, defs_, true);
        out.plain = plain.seconds;
        out.own = own.seconds;
        out.rows = own.rows;
        return out;
    }

private:
    QString projectFile_, scratch_;
    QStringList inputs_, required_;
    std::vector<platform::db::TableDef> defs_;
};

// --- PostgreSQL ---

QByteArray pgQuote(const QString& name) { return "\"" + name.toUtf8().replace("\"", "\"\"") + "\""; }

class PgReference {
public:
    PgReference(Connection& project, Installation& inst) : inst_(inst)
    {
        bench::calcproject::BarePg pg(project.settings().database);
        schema_ = pg.schema;
        inputs_ = inputTables(project);
        for (const QString& t : requiredTables(project)) {
            Table table;
            table.name = t;
            QStringList cols;
            for (const auto& c : project.tableColumns(t))
                cols << c.name;
            table.columns = cols;
            QByteArray list;
            for (const QString& c : cols)
                list += (list.isEmpty() ? "" : ", ") + pgQuote(c);
            table.columnList = list;
            // The plain column types: a domain's base type, no collation.
            QByteArray types;
            const QByteArray q = "SELECT a.attname, CASE WHEN ty.typtype = 'd' THEN format_type(ty.typbasetype, ty.typtypmod) "
                                 "ELSE format_type(a.atttypid, a.atttypmod) END FROM pg_attribute a "
                                 "JOIN pg_type ty ON ty.oid = a.atttypid WHERE a.attrelid = '"
                                 + pg.qualified(t).replace("'", "''")
                                 + "'::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";
            PGresult* r = PQexec(pg.conn, q.constData());
            for (int i = 0; i < PQntuples(r); ++i)
                types += QByteArray(i ? ", " : "") + "\"" + PQgetvalue(r, i, 0) + "\" " + PQgetvalue(r, i, 1);
            PQclear(r);
            table.plainTypes = types;
            // The rows as COPY text, read beforehand.
            PQclear(PQexec(pg.conn, ("COPY " + pg.qualified(t) + " (" + list + ") TO STDOUT").constData()));
            char* line = nullptr;
            int len = 0;
            while ((len = PQgetCopyData(pg.conn, &line, 0)) > 0) {
                table.text.append(line, len);
                ++table.rows;
                PQfreemem(line);
            }
            while (PGresult* e = PQgetResult(pg.conn))
                PQclear(e);
            rowCount_ += table.rows;
            table.def = ownDef(t);
            tables_.push_back(std::move(table));
        }
        // The program's own definitions of the same tables, in a database of their own.
        own_ = inst_.make(QStringLiteral("Q80_BENCHREF"), {});
        for (const Table& t : tables_)
            own_->createTable(t.def);
        bench::calcproject::BarePg o(QStringLiteral("Q80_BENCHREF"));
        ownSchema_ = o.schema;
        projectDb_ = project.settings().database;
    }

    Reference run()
    {
        Reference out;
        out.rows = rowCount_;
        bench::calcproject::BarePg pg(projectDb_);
        Lines lines;
        QElapsedTimer t;
        t.start();
        long long bytes = 0;
        for (const QString& table : inputs_) {
            PQclear(PQexec(pg.conn, ("COPY " + pg.qualified(table) + " TO STDOUT").constData()));
            char* line = nullptr;
            int len = 0;
            while ((len = PQgetCopyData(pg.conn, &line, 0)) > 0) {
                bytes += len;
                PQfreemem(line);
            }
            while (PGresult* e = PQgetResult(pg.conn))
                PQclear(e);
        }
        {
            PGresult* r = PQexec(pg.conn, ("SELECT \"キー１\", \"増減式\" FROM " + pg.qualified(QStringLiteral("O_仕上拾Ｄ９"))
                                           + " ORDER BY \"キー１\", \"キー２\", \"キー３\"")
                                              .constData());
            lines.reserve(static_cast<size_t>(PQntuples(r)));
            for (int i = 0; i < PQntuples(r); ++i)
                lines.emplace_back(std::atoll(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 1)));
            PQclear(r);
        }
        out.read = seconds(t);
        if (bytes < 0)
            std::printf("(%lld)\n", bytes);
        out.engine = bench::calcproject::rawEngine(lines).seconds;
        out.plain = write(pg, true);
        out.own = write(pg, false);
        return out;
    }

private:
    struct Table {
        QString name;
        QStringList columns;
        QByteArray columnList, plainTypes, text;
        long long rows = 0;
        platform::db::TableDef def;
    };

    // Every required row by one COPY a table into plain tables made for the
    // round (in a schema of their own) or into the program's definitions
    // (emptied first), committed: seconds of the COPYs and the commit.
    double write(bench::calcproject::BarePg& pg, bool plain)
    {
        const QByteArray schema = plain ? QByteArray("bench_plain") : ownSchema_;
        const auto target = [&](const Table& t) { return "\"" + schema + "\"." + pgQuote(t.name); };
        if (plain) {
            pg.exec("DROP SCHEMA IF EXISTS bench_plain CASCADE");
            pg.exec("CREATE SCHEMA bench_plain");
            for (const Table& t : tables_)
                pg.exec(("CREATE TABLE " + target(t) + " (" + t.plainTypes + ")").constData());
        } else {
            pg.exec("BEGIN");
            for (const Table& t : tables_)
                pg.exec(("DELETE FROM " + target(t)).constData());
            pg.exec("COMMIT");
        }
        pg.exec("CHECKPOINT");
        QElapsedTimer t;
        t.start();
        pg.exec("BEGIN");
        for (const Table& table : tables_) {
            PQclear(PQexec(pg.conn, ("COPY " + target(table) + " (" + table.columnList + ") FROM STDIN").constData()));
            for (qsizetype at = 0; at < table.text.size(); at += 1 << 16)
                PQputCopyData(pg.conn, table.text.constData() + at,
                              static_cast<int>(std::min<qsizetype>(1 << 16, table.text.size() - at)));
            bench::calcproject::endCopyIn(pg, plain ? "plain" : "own", table.name);
        }
        PGresult* r = PQexec(pg.conn, "COMMIT");
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            std::printf("reference commit failed: %s\n", PQresultErrorMessage(r));
        PQclear(r);
        const double secs = seconds(t);
        if (plain)
            pg.exec("DROP SCHEMA IF EXISTS bench_plain CASCADE");
        return secs;
    }

    Installation& inst_;
    QByteArray schema_, ownSchema_;
    QString projectDb_;
    QStringList inputs_;
    std::vector<Table> tables_;
    std::unique_ptr<Connection> own_;
    long long rowCount_ = 0;
};

// What the server says of its durability settings.
void printServerSettings()
{
    PGconn* c = PQconnectdb(qgetenv("TEV_TEST_PG").constData());
    QByteArray line;
    for (const char* name : {"fsync", "synchronous_commit", "full_page_writes", "shared_buffers"}) {
        PGresult* r = PQexec(c, (QByteArray("SHOW ") + name).constData());
        line += QByteArray(line.isEmpty() ? "" : ", ") + name + " " + (PQntuples(r) ? PQgetvalue(r, 0, 0) : "?");
        PQclear(r);
    }
    PQfinish(c);
    std::printf("[PostgreSQL] server: %s\n", line.constData());
}

// ---- the command ----

struct Run {
    double whole = 0;
    long long peakKb = 0; // peak resident growth over the resident size before
    long long beforeKb = 0, hwmKb = 0; // the resident size before, the absolute peak resident size
    bool ok = false;
    QStringList boxes;
};

Run keisan(MDI_data_main& shell, Answers& answers, StepClock& clock, bool phases, const char* name)
{
    Run r;
    answers.texts.clear();
    app::OpenProject& open = shell.project();
    // The growth is measured over the memory in use: what earlier runs
    // freed is given back first.
    malloc_trim(0);
    resetPeak();
    const long long before = statusKb("VmRSS:");
    clock.sample(phases && sampleHeap);
    clock.start();
    QElapsedTimer t;
    t.start();
    shell.runCommand(shell::Cmd::Keisan);
    if (open.project())
        open.project()->driver().waitForLogCopy();
    r.whole = seconds(t);
    r.hwmKb = statusKb("VmHWM:");
    r.beforeKb = before;
    r.peakKb = r.hwmKb - before;
    clock.endSteps();
    clock.sample(false);
    r.boxes = answers.texts;
    r.ok = !answers.texts.isEmpty() && answers.texts.back() == QStringLiteral("計算が終了しました。 印刷処理を開始しますか");
    if (phases) {
        for (size_t i = 0; i < clock.steps.size(); ++i) {
            const double end = i + 1 < clock.steps.size() ? clock.steps[i + 1].second : r.whole;
            // The peak growth the step leaves: the peak when the next step begins.
            const long long peakAfter = i + 1 < clock.peaks.size() ? clock.peaks[i + 1] : r.peakKb + before;
            // Beside it, the resident size and the heap in use when the step
            // begins (memory the allocator keeps is the difference), and with
            // --heap the most heap in use during it, over that at the start.
            std::printf("[%s]   %-40s %8.3f s, peak growth %6.0f MB (at its start: resident %+5.0f MB, heap in use "
                        "%+5.0f MB",
                        name, qPrintable(clock.steps[i].first), end - clock.steps[i].second, (peakAfter - before) / 1024.0,
                        (clock.held[i].first - before) / 1024.0, (clock.held[i].second - clock.held[0].second) / 1024.0);
            if (sampleHeap)
                std::printf(", SQLite holding %4.0f MB; most heap in use in it %+5.0f MB", clock.sqliteKb[i] / 1024.0,
                            (clock.heapPeaks[i] - clock.held[0].second) / 1024.0);
            std::printf(")\n");
        }
    }
    return r;
}

void runBackend(Backend backend, const QString& root, int rooms, int rounds, bool phases)
{
    const char* name = backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
    const long long lines = static_cast<long long>(rooms) * bench::calcproject::kLines;
    if (backend == Backend::Postgres)
        printServerSettings();
    QDir().mkpath(root);
    auto answers = std::make_shared<Answers>();
    platform::Messages::install(answers);
    auto clock = std::make_shared<StepClock>();
    progress::installWindows({clock, {}, {}});
    {
        Installation inst(backend, root);
        QElapsedTimer made;
        made.start();
        if (!inst.makeProject(rooms)) {
            std::printf("[%s] the project was not made: %s\n", name, qPrintable(answers->texts.join(QStringLiteral(" | "))));
            return;
        }
        std::printf("[%s] project of %d rooms x %d lines, %d fittings, %d timber rooms made in %.1f s\n", name, rooms,
                    bench::calcproject::kLines, rooms * 5 / 2, rooms, seconds(made));
        wiring::Program program(inst.s);
        struct Method : wiring::MethodChooser {
            std::optional<int> choose(QWidget*) override { return 0; }
        } method;
        program.calcCommands().setMethodChooser(&method);
        projects::OpenRequest request;
        request.projectName = QStringLiteral("BENCH");
        if (!program.opener().open(request) || !program.opener().shell()) {
            std::printf("[%s] the project did not open: %s\n", name, qPrintable(answers->texts.join(QStringLiteral(" | "))));
            return;
        }
        QPointer<MDI_data_main> shell = program.opener().shell();

        // The first calculation of the project.
        const Run first = keisan(*shell, *answers, *clock, phases, name);
        std::printf("[%s] first 計算 %8.3f s, peak resident growth %.0f MB (%.2f kB a take-off line; resident before %.0f "
                    "MB, peak %.0f MB)%s\n",
                    name, first.whole, first.peakKb / 1024.0, double(first.peakKb) / double(lines), first.beforeKb / 1024.0,
                    first.hwmKb / 1024.0, first.ok ? "" : " FAILED");
        if (!first.ok) {
            std::printf("[%s] boxes: %s\n", name, qPrintable(first.boxes.join(QStringLiteral(" | "))));
            // The proof errors that stopped it, for whoever changes the project.
            auto c = inst.s.openDatabase(QStringLiteral("Q80_BENCH"));
            for (auto rs = c->query(QStringLiteral("SELECT エラーＮＯ, COUNT(*), MIN(区分名), MIN(項目名), MIN(ｴﾗｰﾒｯｾｰｼﾞ), MIN(内容) "
                                                   "FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE レベル = 'E' GROUP BY エラーＮＯ"));
                 !rs->eof(); rs->moveNext()) {
                QStringList cells;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    cells << rs->value(i).toDisplayText().trimmed();
                std::printf("[%s]   %s\n", name, qPrintable(cells.join(u'|')));
            }
            shell->close();
            return;
        }
        if (first.boxes.size() > 1)
            std::printf("[%s] boxes: %s\n", name, qPrintable(first.boxes.join(QStringLiteral(" | "))));

        Connection& project = *shell->project().project();
        std::unique_ptr<SqliteReference> lite;
        std::unique_ptr<PgReference> pg;
        if (backend == Backend::Sqlite)
            lite = std::make_unique<SqliteReference>(inst.projectFile(), project, root + QStringLiteral("/db"));
        else
            pg = std::make_unique<PgReference>(project, inst);
        std::unique_ptr<WorkReference> work, copies;
        {
            // The work file is gone when the command has ended; its print
            // copy, made by job 0 from the finished work file, holds the same rows.
            const QString workFile = mdlChgSQL::ShareQzFolder(inst.s, QStringLiteral("PRINT"))
                                     + mdlChgSQL::WorkFileName(shell->project().database());
            auto w = Connection::open(app::JetSettings(workFile));
            const QStringList alone = workOnlyTables(*w, requiredTables(project));
            work = std::make_unique<WorkReference>(workFile, alone, root + QStringLiteral("/db"));
            copies = std::make_unique<WorkReference>(workFile, copiedTables(*w, alone), root + QStringLiteral("/db"));
        }

        bench::Rounds a, b;
        std::vector<double> peaks;
        Reference last;
        int failed = 0;
        for (int round = 0; round < rounds; ++round) {
            Run run;
            Reference ref;
            a.measure(
                round,
                [&] {
                    run = keisan(*shell, *answers, *clock, phases, name);
                    failed += run.ok ? 0 : 1;
                    return run.whole;
                },
                [&] {
                    ref = lite ? lite->run(round) : pg->run();
                    const WorkReference::Times w = work->run(round);
                    ref.workPlain = w.plain;
                    ref.workOwn = w.own;
                    ref.workRows = w.rows;
                    const WorkReference::Times c = copies->run(round);
                    ref.copyPlain = c.plain;
                    ref.copyOwn = c.own;
                    ref.copyRows = c.rows;
                    return ref.a();
                });
            b.add(run.whole, ref.b());
            peaks.push_back(double(run.peakKb));
            last = ref;
            std::printf("[%s] round %d: 計算 %8.3f s%s; (a) %7.3f s (read %.3f, engine %.3f, plain write %.3f + work "
                        "file %.3f + job 2's copy %.3f) ratio %.2f; (b) %7.3f s (own write %.3f + work file %.3f + "
                        "job 2's copy %.3f) ratio %.2f; peak growth "
                        "%.0f MB (%.2f kB a line; resident before %.0f MB, peak %.0f MB)\n",
                        name, round + 1, run.whole, run.ok ? "" : " FAILED", ref.a(), ref.read, ref.engine, ref.plain,
                        ref.workPlain, ref.copyPlain, run.whole / ref.a(), ref.b(), ref.own, ref.workOwn, ref.copyOwn,
                        run.whole / ref.b(),
                        run.peakKb / 1024.0, double(run.peakKb) / double(lines), run.beforeKb / 1024.0, run.hwmKb / 1024.0);
        }
        const QByteArray tag = QByteArrayLiteral("[") + name + "]";
        std::printf("%s rows written by the references: %lld (the result tables and the work copy of the lines) + %lld "
                    "into the work file alone (%s) + %lld of the project's tables job 2 copies into the work file (%s)\n",
                    tag.constData(), last.rows, last.workRows, qPrintable(work->tables().join(QStringLiteral(", "))),
                    last.copyRows, qPrintable(copies->tables().join(QStringLiteral(", "))));
        a.print(tag.constData(), backend == Backend::Sqlite ? "計算/(a) plain raw limit (bar 2.0)" : "計算/(a) plain raw limit",
                1000, "計算");
        b.print(tag.constData(), backend == Backend::Postgres ? "計算/(b) into the own tables (bar 2.0)" : "計算/(b) into the own tables",
                1000, "計算");
        const double worst = *std::max_element(a.program.begin(), a.program.end());
        const double worstA = *std::max_element(a.ratio.begin(), a.ratio.end());
        const double worstB = *std::max_element(b.ratio.begin(), b.ratio.end());
        const double peak = bench::median(peaks), peakWorst = *std::max_element(peaks.begin(), peaks.end());
        std::printf("%s %d rooms: 計算 median %.3f s, worst %.3f s; ratio (a) median %.2f worst %.2f; (b) median %.2f "
                    "worst %.2f; peak resident growth median %.2f kB a line, worst %.2f (bar 0.5)%s\n",
                    tag.constData(), rooms, bench::median(a.program), worst, bench::median(a.ratio), worstA,
                    bench::median(b.ratio), worstB, peak / double(lines), peakWorst / double(lines),
                    failed ? " (a run FAILED)" : "");
        lite.reset();
        pg.reset();
        work.reset();
        if (shell)
            shell->close();
    }
    progress::installWindows({});
    platform::Messages::install(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // --heap: SQLite counts the memory it holds (a lock on each of its
    // allocations; set before it starts).
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--heap") == 0)
            sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1);
    QTemporaryDir dir;
    qputenv("TEV_DATA_ROOT", QFile::encodeName(dir.path() + QStringLiteral("/data")));
    qputenv("TEV_CONFIG_ROOT", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    QApplication app(argc, argv);
    int rooms = bench::calcproject::kRooms, rounds = 3;
    bool phases = false;
    QString only;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QStringLiteral("--rooms=")))
            rooms = std::max(1, a.mid(8).toInt());
        else if (a.startsWith(QStringLiteral("--rounds=")))
            rounds = std::max(1, a.mid(9).toInt());
        else if (a.startsWith(QStringLiteral("--backend=")))
            only = a.mid(10);
        else if (a == QStringLiteral("--phases"))
            phases = true;
        else if (a == QStringLiteral("--heap"))
            sampleHeap = true;
    }
    std::printf("計算 as the menu runs it: %d rooms x %d lines, %d rounds\n", rooms, bench::calcproject::kLines, rounds);
    if (only != QStringLiteral("postgres"))
        runBackend(Backend::Sqlite, dir.path() + QStringLiteral("/lite"), rooms, rounds, phases);
    if (only == QStringLiteral("sqlite"))
        return 0;
    if (!qEnvironmentVariable("TEV_TEST_PG").isEmpty())
        runBackend(Backend::Postgres, dir.path() + QStringLiteral("/pg"), rooms, rounds, phases);
    else
        std::printf("TEV_TEST_PG is not set: PostgreSQL skipped.\n");
    return 0;
}
