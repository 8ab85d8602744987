#include "worktransfer/jobs.h"
#include "app/project_masters.h"

#include "app/copy_jobs.h"
#include "app/schema/databases.h"
#include "app/upgrade_workfile.h"
#include "app/workfile.h"
#include "common/progress.h"
#include "platform/db/attach.h"
#include "platform/db/sqlite_driver.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "worktransfer/table_lists.h"
#include "worktransfer/table_move.h"
#include "worktransfer/work_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace worktransfer {

using platform::Value;
using platform::db::Connection;

namespace {

QString masterFile(const QString& master) { return QStringLiteral("Q80_") + master + QStringLiteral(".Q80"); }

[[noreturn]] void fileFailure(const QString& text) { throw platform::Error(platform::err::CannotOpen, text); }

// Writes a consistent copy of the database file `from` as `to`: first under
// a temporary name, renamed over `to` only when complete. `readerOnly` as
// platform::db::copySqliteFile calls it.
void copyDatabaseFile(const QString& from, const QString& to, const std::function<void()>& readerOnly = {})
{
    if (!QFileInfo::exists(from))
        fileFailure(QStringLiteral("ファイルが見つかりません: ") + from);
    QDir().mkpath(QFileInfo(to).absolutePath());
    const QString part = platform::paths::workFileFor(to, QStringLiteral("part"));
    RemoveDatabaseFile(part);
    platform::db::copySqliteFile(from, part, readerOnly);
    RemoveDatabaseFile(to);
    if (!QFile::rename(part, to)) {
        RemoveDatabaseFile(part);
        fileFailure(QStringLiteral("ファイルを置き換えられません: ") + to);
    }
}

// The 100-byte header of a SQLite file; empty for a file that is not one.
QByteArray sqliteHeader(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(100);
    return head.size() == 100 && head.startsWith(QByteArrayLiteral("SQLite format 3\0")) ? head : QByteArray();
}

// Puts the closed database file `from` in place as `to`, replacing any file
// of that name, by a rename where both lie on one file system and `from` is
// self-contained (no log beside it, no journal but the empty one a rollback
// mode leaves, the rollback journal's header): the file `to` becomes is the
// one a copy would write. Else `from` is copied as copyDatabaseFile copies
// it. Either way nothing is left under the name `from`.
void moveDatabaseFile(const QString& from, const QString& to)
{
    // (an idle handle of this thread on either name would outlive the rename)
    platform::db::releaseIdleHandles(from);
    const bool whole = [&] {
        if (QFileInfo::exists(from + QStringLiteral("-wal")))
            return false;
        if (const QFileInfo journal(from + QStringLiteral("-journal")); journal.exists() && journal.size() != 0)
            return false;
        const QByteArray head = sqliteHeader(from);
        return !head.isEmpty() && head.at(18) == 1 && head.at(19) == 1;
    }();
    if (whole) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        RemoveDatabaseFile(to);
        if (QFile::rename(from, to)) {
            RemoveDatabaseFile(from); // (the empty journal left under the name)
            return;
        }
    }
    copyDatabaseFile(from, to);
    RemoveDatabaseFile(from);
}

// `staged`: a staged copy of a job, filled and then put in place whole (or
// removed when the job fails), whose commits skip the flush to disk from
// the open on.
std::unique_ptr<Connection> openFile(const QString& path, bool staged = false)
{
    if (!QFileInfo::exists(path))
        fileFailure(QStringLiteral("ファイルが見つかりません: ") + path);
    platform::db::ConnectionSettings cs = app::JetSettings(path);
    cs.scratch = staged;
    return Connection::open(cs);
}

std::unique_ptr<Connection> openStaged(const QString& path) { return openFile(path, true); }

// Whether the SQLite file's header gives pages smaller than a work file's
// (false for a file that is not one).
bool smallerThanWorkFilePages(const QString& file)
{
    const QByteArray head = sqliteHeader(file);
    if (head.isEmpty())
        return false;
    const int size = (static_cast<unsigned char>(head.at(16)) << 8) | static_cast<unsigned char>(head.at(17));
    return (size == 1 ? 65536 : size) < schema::kWorkFilePageBytes;
}

// The closed SQLite file given the work file's page size (only a speed
// setting: a file that cannot be rewritten is left as it is, and false).
bool giveWorkFilePages(const QString& file)
{
    auto c = openStaged(file);
    const bool given = platform::db::useSqlitePageSize(*c, schema::kWorkFilePageBytes);
    c->close();
    return given;
}

// A work-file template of smaller pages (one an older version wrote) given
// the work file's once: rewritten beside under a work name and put in its
// place whole. Where that cannot be done the template stays as it is (and a
// missing one is written anew from the schema data).
void templateWithWorkFilePages(const QString& calcFolder)
{
    const QString tmpl = QDir(calcFolder).filePath(QString::fromUtf16(schema::kWorkFileTemplate));
    if (!smallerThanWorkFilePages(tmpl))
        return;
    const QString part = platform::paths::workFileFor(tmpl, QStringLiteral("pages"));
    RemoveDatabaseFile(part);
    try {
        platform::db::copySqliteFile(tmpl, part);
        const bool given = giveWorkFilePages(part);
        // (an idle handle of this thread would outlive the rename)
        platform::db::releaseIdleHandles(part);
        if (given) {
            RemoveDatabaseFile(tmpl);
            if (QFile::rename(part, tmpl))
                return;
        }
    } catch (const platform::Error&) {
    }
    RemoveDatabaseFile(part);
    WriteCalcTemplates(calcFolder);
}

std::unique_ptr<Connection> openServer(app::AppState& s, const QString& database)
{
    if (!s.openDatabase)
        fileFailure(QStringLiteral("サーバーに接続されていません。"));
    return s.openDatabase(database);
}

// The run window of one job and its stop flag.
class Window {
public:
    Window(const QString& step, bool stoppable, bool open, const QString& caption = QStringLiteral("計算処理"))
    {
        auto& w = progress::runWindow();
        if (open)
            w.open(caption, stoppable);
        w.setStep(step);
        w.setBar1(0);
        progress::DoEvents();
    }
    // Sets the bar and yields; false when the user has stopped the job.
    bool bar(double percent)
    {
        progress::runWindow().setBar1(static_cast<int>(std::lround(percent)));
        progress::DoEvents();
        return progress::runWindow().cancelFlg() != 1;
    }
};

// A table of a job; a failure is shown by the move.
bool move(TableMover& m, const QString& table, Connection& from, Connection& to, const QString& target = {})
{
    return MoveShown(m, table, from, to, target);
}

struct Master {
    QString name;     // file Q80_<name>.Q80
    QString database; // the server database that fills it
    QStringList tables;
};

std::vector<Master> calcMasters(const app::MasterChoice& m)
{
    const auto orDefault = [](const QString& db, const char16_t* fallback) {
        return db.isEmpty() ? QString::fromUtf16(fallback) : db;
    };
    return {{QStringLiteral("科目設定"), QString::fromUtf16(schema::kCostItemSettings), {QStringLiteral("科目設定")}},
            {QStringLiteral("単位ﾏｽﾀｰ"), orDefault(m.taniMst, schema::kUnitMaster), {QStringLiteral("単位ﾏｽﾀｰ")}},
            {QStringLiteral("用途ﾏｽﾀｰ"), orDefault(m.yotoMst, schema::kUseMaster), {QStringLiteral("用途ﾏｽﾀｰ")}},
            {QStringLiteral("構造ﾏｽﾀｰ"), orDefault(m.kozoMst, schema::kStructureMaster), {QStringLiteral("構造ﾏｽﾀｰ")}},
            {QStringLiteral("名称ﾏｽﾀｰ"), m.meishoMst, mdlConvert::TblList_NameMaster()}};
}

// The five option values of the project that the run reads from its work
// file; a work file made from the template, whose option table is empty,
// gets the row (without it the calculation's outline check cannot see the
// fittings' portions).
void patchOptionRow(Connection& project, Connection& work)
{
    static const QStringList cols = {QStringLiteral("内部建具"), QStringLiteral("外部建具"), QStringLiteral("共用建具"),
                                     QStringLiteral("細目設定"), QStringLiteral("仕上ｺｰﾄﾞ初期値")};
    auto rs = project.query(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM オプション"));
    if (rs->eof())
        return;
    platform::db::Params values;
    QStringList set;
    for (int i = 0; i < cols.size(); ++i) {
        values.push_back(rs->value(i));
        set << cols[i] + QStringLiteral(" = ?");
    }
    rs->close();
    if (work.execute(QStringLiteral("UPDATE オプション SET ") + set.join(QStringLiteral(", ")), values) == 0)
        work.execute(QStringLiteral("INSERT INTO オプション (") + cols.join(QStringLiteral(", ")) +
                         QStringLiteral(") VALUES (?, ?, ?, ?, ?)"),
                     values);
}

// The staging files of a job, deleted however it ends.
struct Staged {
    QString folder;
    QStringList files;
    ~Staged()
    {
        for (const QString& f : files)
            RemoveDatabaseFile(folder + f);
    }
};

// The project connection of a job: the caller's, else one of its own.
class ProjectDb {
public:
    ProjectDb(app::AppState& s, const QString& database, Connection* given) : db_(given)
    {
        if (!db_) {
            own_ = openServer(s, database);
            db_ = own_.get();
        }
    }
    Connection& operator*() const { return *db_; }
    Connection* get() const { return db_; }

private:
    std::unique_ptr<Connection> own_;
    Connection* db_;
};

// The bar while the name master's tables are copied (`i` of `last`), and
// once they all are: 15 then 25, or for the masters-only job 15 + 70 x i /
// last then 85.
struct MasterBars {
    double perNameTable(int i, int last) const { return spread ? 15 + 70.0 * i / std::max(1, last) : 15; }
    double done() const { return spread ? 85 : 25; }
    bool spread = false;
};

// The staged master copies filled from their server databases (bar 10
// after the unit master, 15 after the structure master, then the name
// master's tables as `bars` says).
JobOutcome refreshMasters(app::AppState& s, const QString& temp, const std::vector<Master>& masters, Window& w,
                          MasterBars bars = {})
{
    double at = 5;
    for (const Master& m : masters) {
        auto from = openServer(s, m.database);
        auto to = openStaged(temp + masterFile(m.name));
        TableMover mover(*from, *to);
        mover.noteEmptyTables(m.tables);
        const int last = static_cast<int>(m.tables.size()) - 1;
        for (int i = 0; i <= last; ++i) {
            if (!move(mover, m.tables[i], *from, *to))
                return JobOutcome::Failed;
            if (m.name == QStringLiteral("単位ﾏｽﾀｰ"))
                at = 10;
            else if (m.name == QStringLiteral("構造ﾏｽﾀｰ"))
                at = 15;
            else if (m.name == QStringLiteral("名称ﾏｽﾀｰ"))
                at = bars.perNameTable(i, last);
            if (!w.bar(at))
                return JobOutcome::Stopped;
        }
    }
    return w.bar(bars.done()) ? JobOutcome::Done : JobOutcome::Stopped;
}

// The page cache of a staged work file while the project's tables go into it.
constexpr int kStagedPageCacheKib = 4096;

// The project tables of `tables` into the staged work file (bars 25 to 90),
// then the option row. With `linesAsStored` (a staged file fresh from the
// template) the take-off lines move as the project's stored records (see
// StagedLines).
JobOutcome copyProjectTables(Connection& project, const QString& staged, const QStringList& tables, Window& w,
                             bool linesAsStored = false)
{
    auto target = openStaged(staged);
    // The staged file is this job's scratch copy: the work file is replaced
    // by it in one step only when it is complete, and a job that fails or
    // dies leaves it to be written anew. Its commits therefore keep their
    // undo log in memory as well as skipping the flush to disk: each page is
    // written once, into the file, instead of into a log, then into the file
    // again. (Only a speed setting: where the file cannot take it, the
    // commits stay as they are.)
    try {
        target->driver().exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    } catch (const platform::Error&) {
    }
    app::WorkDB_Upgrade(*target);
    std::optional<StagedLines> lines;
    if (linesAsStored)
        lines.emplace(*target);
    // The job writes each table once and reads back few of its pages: a
    // small page cache, where the full one would hold the last 64 MiB of
    // the project's rows until the file is closed (the job's peak).
    const platform::db::SqlitePageCacheHold cache(*target, kStagedPageCacheKib);
    // (nothing writes the project while the job copies it)
    TableMover mover(project, *target, TableMover::SourceAttach::Writable);
    mover.noteEmptyTables(tables);
    for (int i = 0; i < tables.size(); ++i) {
        if (!move(mover, tables[i], project, *target))
            return JobOutcome::Failed;
        if (!w.bar(tables.size() > 1 ? 25 + 65.0 * i / (tables.size() - 1) : 25))
            return JobOutcome::Stopped;
    }
    patchOptionRow(project, *target);
    if (lines)
        lines->keep();
    target->close();
    w.bar(90);
    return JobOutcome::Done;
}

// The finished work file and masters into this workstation's folders: the
// work file copied from the staging folder, or put in place from `staged`
// beside the local work file, where job 2 writes it.
void localCopies(const QString& projectDb, const QString& calc, const QString& temp, const std::vector<Master>& masters,
                 const QString& staged = {})
{
    if (staged.isEmpty())
        copyDatabaseFile(temp + mdlChgSQL::WorkFileName(projectDb), LocalWorkFile(projectDb));
    else
        moveDatabaseFile(staged, LocalWorkFile(projectDb));
    for (const QString& m : {QStringLiteral("科目記号"), QStringLiteral("仕上エラー")})
        copyDatabaseFile(calc + masterFile(m), LocalMasterFolder() + masterFile(m));
    for (const Master& m : masters)
        copyDatabaseFile(temp + masterFile(m.name), LocalMasterFolder() + masterFile(m.name));
}

QStringList stagedFiles(const QString& work, const std::vector<Master>& masters)
{
    QStringList staged = {work};
    for (const Master& m : masters)
        staged << masterFile(m.name);
    return staged;
}

// The work file a job starts from: the print copy when there is one (true),
// else the template (false), copied to `staged`.
bool startFromPrintCopy(app::AppState& s, const QString& projectDb, const QString& calc, const QString& staged)
{
    const QString print = PrintWorkFile(s, projectDb);
    if (QFileInfo::exists(print)) {
        copyDatabaseFile(print, staged);
        return true;
    }
    WriteCalcTemplates(calc);
    copyDatabaseFile(calc + QString::fromUtf16(schema::kWorkFileTemplate), staged);
    return false;
}

// Job 2.
JobOutcome calcExport(app::AppState& s, const app::ProjectDatabaseNames& p, Connection* given)
{
    Window w(QStringLiteral("データ変換中"), true, false);
    const QString calc = mdlChgSQL::ShareQzFolder(s, QStringLiteral("CALC"));
    const QString temp = mdlChgSQL::ShareQzFolder(s, QStringLiteral("TEMP"));
    const QString work = mdlChgSQL::WorkFileName(p.database);
    const std::vector<Master> masters = calcMasters(p.masters);
    const Staged cleanup{temp, stagedFiles(work, masters)};
    // The work file is written under a work name beside the local work file
    // it becomes (the masters are staged in the staging folder): it is put
    // in place by a rename instead of being written twice, the second time
    // as a copy of every page.
    const QString staged = platform::paths::workFileFor(LocalWorkFile(p.database), QStringLiteral("stage"));
    const Staged stagedWork{{}, {staged}};

    // An installation without its templates gets them from the schema data.
    WriteCalcTemplates(calc);
    templateWithWorkFilePages(calc);
    copyDatabaseFile(calc + QString::fromUtf16(schema::kWorkFileTemplate), staged);
    // (where the installation's template could not be given them, its copy,
    // still empty, gets the work file's pages)
    if (smallerThanWorkFilePages(staged))
        giveWorkFilePages(staged);
    for (const Master& m : masters)
        copyDatabaseFile(calc + masterFile(m.name), temp + masterFile(m.name));
    if (!w.bar(5))
        return JobOutcome::Stopped;
    if (const JobOutcome o = refreshMasters(s, temp, masters, w); o != JobOutcome::Done)
        return o;
    const ProjectDb project(s, p.database, given);
    // The calculated formula rows are results: every run that reads the
    // work file writes them anew (or leaves the project without them), so
    // the project's old rows stay behind and the table stays the template's.
    QStringList tables = mdlConvert::TblList_Calc();
    tables.removeAll(QStringLiteral("増減式"));
    if (const JobOutcome o = copyProjectTables(*project, staged, tables, w, true); o != JobOutcome::Done)
        return o;
    localCopies(p.database, calc, temp, masters, staged);
    w.bar(100);
    return JobOutcome::Done;
}

// Job 3: a new work file for printing from the template with every table,
// the unit master staged; it becomes the local work file and the print copy.
JobOutcome printExport(app::AppState& s, const app::ProjectDatabaseNames& p, Connection* given)
{
    Window w(QStringLiteral("データ変換中"), true, true, QStringLiteral("印刷処理"));
    const QString calc = mdlChgSQL::ShareQzFolder(s, QStringLiteral("CALC"));
    const QString temp = mdlChgSQL::ShareQzFolder(s, QStringLiteral("TEMP"));
    const QString work = mdlChgSQL::WorkFileName(p.database);
    const std::vector<Master> all = calcMasters(p.masters);
    std::vector<Master> unit;
    for (const Master& m : all)
        if (m.name == QStringLiteral("単位ﾏｽﾀｰ"))
            unit.push_back(m);
    const Staged cleanup{temp, stagedFiles(work, unit)};

    WriteCalcTemplates(calc);
    copyDatabaseFile(calc + QString::fromUtf16(schema::kWorkFileTemplate), temp + work);
    for (const Master& m : unit)
        copyDatabaseFile(calc + masterFile(m.name), temp + masterFile(m.name));
    if (!w.bar(5))
        return JobOutcome::Stopped;
    for (const Master& m : unit) {
        auto from = openServer(s, m.database);
        auto to = openStaged(temp + masterFile(m.name));
        TableMover mover(*from, *to);
        for (const QString& t : m.tables)
            if (!move(mover, t, *from, *to))
                return JobOutcome::Failed;
    }
    if (!w.bar(10))
        return JobOutcome::Stopped;
    const ProjectDb project(s, p.database, given);
    {
        const QStringList tables = mdlConvert::TblList_All();
        auto target = openStaged(temp + work);
        app::WorkDB_Upgrade(*target);
        TableMover mover(*project, *target);
        mover.noteEmptyTables(tables);
        for (int i = 0; i < tables.size(); ++i) {
            if (!move(mover, tables[i], *project, *target))
                return JobOutcome::Failed;
            if (!w.bar(10 + 65.0 * i / std::max<qsizetype>(1, tables.size() - 1)))
                return JobOutcome::Stopped;
        }
        patchOptionRow(*project, *target);
        target->close();
    }
    w.bar(90);
    copyDatabaseFile(temp + work, LocalWorkFile(p.database));
    copyDatabaseFile(temp + work, PrintWorkFile(s, p.database));
    w.bar(100);
    return JobOutcome::Done;
}

// Jobs 4, 5 and 51: the print copy (or, without one, a new work file) brought up
// to date from the project before a summary run; it becomes the print copy
// and the local work file.
enum class SummaryKind { BySum, ByFloor, ByRoom };

JobOutcome summaryExport(app::AppState& s, const app::ProjectDatabaseNames& p, SummaryKind kind, Connection* given)
{
    // The by-room export runs its job without showing the window.
    Window w(QStringLiteral("計算データ変換中"), true, kind != SummaryKind::ByRoom);
    const QString calc = mdlChgSQL::ShareQzFolder(s, QStringLiteral("CALC"));
    const QString temp = mdlChgSQL::ShareQzFolder(s, QStringLiteral("TEMP"));
    const QString work = mdlChgSQL::WorkFileName(p.database);
    const std::vector<Master> masters = calcMasters(p.masters);
    const Staged cleanup{temp, stagedFiles(work, masters)};

    const QStringList tables = !startFromPrintCopy(s, p.database, calc, temp + work) ? mdlConvert::TblList_All()
                               : kind == SummaryKind::ByFloor            ? mdlConvert::TblList_KamSum()
                               : kind == SummaryKind::ByRoom             ? mdlConvert::TblList_OtherOut()
                                                                         : mdlConvert::TblList_BuiSum();
    WriteCalcTemplates(calc);
    for (const Master& m : masters)
        copyDatabaseFile(calc + masterFile(m.name), temp + masterFile(m.name));
    if (!w.bar(5))
        return JobOutcome::Stopped;
    if (const JobOutcome o = refreshMasters(s, temp, masters, w); o != JobOutcome::Done)
        return o;
    const ProjectDb project(s, p.database, given);
    if (const JobOutcome o = copyProjectTables(*project, temp + work, tables, w); o != JobOutcome::Done)
        return o;
    copyDatabaseFile(temp + work, PrintWorkFile(s, p.database));
    localCopies(p.database, calc, temp, masters);
    w.bar(100);
    return JobOutcome::Done;
}

// Jobs 7 and 10: the proof errors (7) or the tables of the by-part summary
// (10) of the project into the print copy (or, without one, a new print
// copy with every table).
JobOutcome printCopyExport(app::AppState& s, const app::ProjectDatabaseNames& p, bool byPart, Connection* given)
{
    Window w(byPart ? QStringLiteral("部位別集計データ変換中") : QStringLiteral("計算データ変換中"), true, true);
    const QString calc = mdlChgSQL::ShareQzFolder(s, QStringLiteral("CALC"));
    const QString temp = mdlChgSQL::ShareQzFolder(s, QStringLiteral("TEMP"));
    const QString work = mdlChgSQL::WorkFileName(p.database);
    const Staged cleanup{temp, {work}};
    const QStringList tables = !startFromPrintCopy(s, p.database, calc, temp + work) ? mdlConvert::TblList_All()
                               : byPart ? mdlConvert::TblList_BuiSum()
                                        : mdlConvert::TblList_ProofErr();
    if (!byPart && !w.bar(5))
        return JobOutcome::Stopped;
    const ProjectDb project(s, p.database, given);
    {
        auto target = openStaged(temp + work);
        app::WorkDB_Upgrade(*target);
        TableMover mover(*project, *target);
        mover.noteEmptyTables(tables);
        const double from = byPart ? 0 : 25, span = byPart ? 100 : 65;
        for (int i = 0; i < tables.size(); ++i) {
            if (!move(mover, tables[i], *project, *target))
                return JobOutcome::Failed;
            if (tables.size() > 1 && !w.bar(from + span * i / (tables.size() - 1)))
                return JobOutcome::Stopped;
        }
        target->close();
    }
    w.bar(90);
    copyDatabaseFile(temp + work, PrintWorkFile(s, p.database));
    w.bar(100);
    return JobOutcome::Done;
}

// Job 11: the masters alone refreshed into a work file made from the print
// copy (or the template), which becomes the local work file with the five
// masters beside it; no project table is copied.
JobOutcome mastersExport(app::AppState& s, const app::ProjectDatabaseNames& p, Connection* given)
{
    Window w(QStringLiteral("計算データ変換中"), true, true);
    const QString calc = mdlChgSQL::ShareQzFolder(s, QStringLiteral("CALC"));
    const QString temp = mdlChgSQL::ShareQzFolder(s, QStringLiteral("TEMP"));
    const QString work = mdlChgSQL::WorkFileName(p.database);
    const std::vector<Master> masters = calcMasters(p.masters);
    const Staged cleanup{temp, stagedFiles(work, masters)};
    startFromPrintCopy(s, p.database, calc, temp + work);
    WriteCalcTemplates(calc);
    for (const Master& m : masters)
        copyDatabaseFile(calc + masterFile(m.name), temp + masterFile(m.name));
    if (!w.bar(5))
        return JobOutcome::Stopped;
    if (const JobOutcome o = refreshMasters(s, temp, masters, w, {.spread = true}); o != JobOutcome::Done)
        return o;
    const ProjectDb project(s, p.database, given);
    {
        auto target = openStaged(temp + work);
        app::WorkDB_Upgrade(*target);
        patchOptionRow(*project, *target);
        target->close();
    }
    w.bar(90);
    copyDatabaseFile(temp + work, LocalWorkFile(p.database));
    for (const Master& m : masters)
        copyDatabaseFile(temp + masterFile(m.name), LocalMasterFolder() + masterFile(m.name));
    w.bar(100);
    return JobOutcome::Done;
}

// Jobs 6, 20 and 52: the results of a summary run from the print copy into
// the project, all tables in one project transaction. Job 52 does not show
// the window.
JobOutcome summaryImport(app::AppState& s, const app::ProjectDatabaseNames& p, const QStringList& tables, bool shown,
                         Connection* given)
{
    Window w(QStringLiteral("計算データ変換中"), false, shown);
    const QString temp = mdlChgSQL::ShareQzFolder(s, QStringLiteral("TEMP"));
    const QString work = mdlChgSQL::WorkFileName(p.database);
    const Staged cleanup{temp, {work}};
    std::unique_ptr<Connection> source;
    std::optional<ProjectDb> project;
    try {
        copyDatabaseFile(PrintWorkFile(s, p.database), temp + work);
        project.emplace(s, p.database, given);
        source = openFile(temp + work);
    } catch (const std::exception& e) {
        platform::msgBox(platform::describe(e), platform::mb::Critical, QStringLiteral("インポート"));
        return JobOutcome::Failed;
    }
    Connection& db = **project;
    TableMover mover(*source, db);
    db.beginWriteTrans();
    try {
        for (int i = 0; i < tables.size(); ++i) {
            if (!move(mover, tables[i], *source, db)) {
                db.rollbackTrans();
                return JobOutcome::Failed;
            }
            w.bar(tables.size() > 1 ? 100.0 * i / (tables.size() - 1) : 0);
        }
        db.commitTrans();
    } catch (...) {
        if (db.inTransaction())
            db.rollbackTrans();
        throw;
    }
    w.bar(100);
    return JobOutcome::Done;
}

// The print copy of the work file, made on a thread of its own while the
// job moves the results into the project: both only read the work file,
// which nothing writes meanwhile, so the copy is the file the moves read.
// It is made once the copy has emptied the file's log, which waits for a
// writer of the file: the project transaction the job begins after it holds
// the work file's write lock (its mover attaches the file for writing). The
// job waits for it before its commit; a copy that failed fails the job with
// the project unchanged.
class PrintCopyBeside {
public:
    PrintCopyBeside(const QString& from, const QString& to)
    {
        // (idle handles are kept a thread: those of this one on the files
        // the copy replaces are closed here, the copy's thread has none)
        platform::db::releaseIdleHandles(to);
        platform::db::releaseIdleHandles(platform::paths::workFileFor(to, QStringLiteral("part")));
        std::promise<void> reading;
        std::future<void> read = reading.get_future();
        thread_ = std::thread([this, from, to, reading = std::move(reading)]() mutable {
            bool told = false;
            const auto tell = [&] {
                if (!told) {
                    told = true;
                    reading.set_value();
                }
            };
            try {
                copyDatabaseFile(from, to, tell);
            } catch (...) {
                failure_ = std::current_exception();
            }
            tell();
        });
        read.wait();
    }
    ~PrintCopyBeside() { wait(); }
    PrintCopyBeside(const PrintCopyBeside&) = delete;
    PrintCopyBeside& operator=(const PrintCopyBeside&) = delete;
    // Waits for the copy; throws its failure.
    void finish()
    {
        wait();
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    void wait()
    {
        if (thread_.joinable())
            thread_.join();
    }
    std::thread thread_;
    std::exception_ptr failure_;
};

// The work file of jobs 0 and 9 put in place as the print copy once the job
// has committed, by a rename: it is the file the moves read, as a copy
// would be. It is closed and its log played into it first, so that it is
// self-contained; where it is not, moveDatabaseFile copies it.
void placeWorkFile(const QString& work, const QString& print)
{
    platform::db::releaseSqliteFile(work);
    moveDatabaseFile(work, print);
}

// Jobs 0 and 9: every table in one transaction on the project. The print
// copy is the work file: where both folders lie on one file system the work
// file itself takes its place after the commit (the last print copy goes
// before it, so that a failed commit leaves none rather than one of other
// results), else a copy of it is made beside the moves.
JobOutcome import(app::AppState& s, const app::ProjectDatabaseNames& p, bool check, Connection* given)
{
    Window w(QStringLiteral("データ変換中"), false, false);
    const QString work = mdlChgSQL::WorkFileName(p.database);
    const QStringList tables = check ? mdlConvert::TblList_CheckResult() : mdlConvert::TblList_CalcResult();
    QString current = tables.front();
    bool rename = false;
    const QString local = LocalWorkFile(p.database);
    QString print;
    try {
        print = mdlChgSQL::ShareQzFolder(s, QStringLiteral("PRINT")) + work;
        QDir().mkpath(QFileInfo(print).absolutePath());
        rename = platform::paths::onOneFileSystem(QFileInfo(local).absolutePath(), QFileInfo(print).absolutePath());
        std::unique_ptr<Connection> own;
        Connection* project = given;
        if (!project) {
            own = openServer(s, p.database);
            project = own.get();
        }
        {
            // The tables are read from the local work file itself (nothing
            // writes it meanwhile), not from a copy of it.
            auto source = openFile(local);
            // (the project's transaction holds the work file's write lock as
            // well: a print copy beside has emptied its log by then)
            TableMover mover(*source, *project, TableMover::SourceAttach::Writable);
            std::optional<PrintCopyBeside> copy;
            if (!rename)
                copy.emplace(local, print);
            // The results are committed when they are in the project's log;
            // the copy of the log into the project's file (tens of megabytes
            // at a large project, with its flush to disk) runs beside the
            // steps after the job instead of before its end.
            const platform::db::LogCopiedBeside beside(project->driver());
            project->beginWriteTrans();
            mover.noteEmptyTables(tables);
            // (the formula lines' long texts are looked at beside the moves
            // before them)
            mover.askWidthsBeside(tables);
            for (int i = 0; i < tables.size(); ++i) {
                current = tables[i];
                if (!move(mover, tables[i], *source, *project)) {
                    project->rollbackTrans();
                    return JobOutcome::Failed;
                }
                w.bar(100.0 * i / (tables.size() - 1));
            }
            current = tables.front();
            if (copy) {
                copy->finish();
            } else {
                RemoveDatabaseFileBeside(print);
                if (QFileInfo::exists(print))
                    fileFailure(QStringLiteral("ファイルを置き換えられません: ") + print);
            }
            project->commitTrans();
        }
    } catch (const std::exception& e) {
        if (given && given->inTransaction())
            given->rollbackTrans();
        platform::msgBox(platform::describe(e), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        platform::msgBox(QStringLiteral("処理ＴＢＬ：") + current, 0, QStringLiteral("インポートエラー"));
        return JobOutcome::Failed;
    }
    // The results are in the project. A print copy that cannot be put in
    // place is told; there is then none, and printing makes one afresh.
    if (rename) {
        try {
            placeWorkFile(local, print);
        } catch (const std::exception& e) {
            platform::msgBox(platform::describe(e), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        }
    }
    w.bar(100);
    return JobOutcome::Done;
}

// Job 50.
JobOutcome saimokuConv(app::AppState& s, const app::ProjectDatabaseNames& p, const QString& calcCopy, Connection* given)
{
    Window w(QStringLiteral("細目変換中"), false, false);
    std::unique_ptr<Connection> own;
    Connection* project = given;
    if (!project) {
        own = openServer(s, p.database);
        project = own.get();
    }
    auto copy = openFile(calcCopy);
    TableMover mover(*copy, *project);
    // (as job 0: the copy of the log into the project's file, some tens of
    // megabytes at a large project, runs beside the steps after the job)
    const platform::db::LogCopiedBeside beside(project->driver());
    if (!move(mover, QStringLiteral("O_仕上拾Ｄ９"), *copy, *project, QStringLiteral("O_仕上拾Ｄ９ワーク")))
        return JobOutcome::Failed;
    if (!w.bar(50))
        return JobOutcome::Stopped;
    if (!move(mover, QStringLiteral("O_仕上拾D9TYPE"), *copy, *project, QStringLiteral("O_仕上拾Ｄ９TYPEワーク")))
        return JobOutcome::Failed;
    w.bar(100);
    return JobOutcome::Done;
}

QString failureTitle(int flag)
{
    switch (flag) {
    case static_cast<int>(JobFlag::CalcExport):
    case static_cast<int>(JobFlag::PrintExport):
    case static_cast<int>(JobFlag::SumExport):
    case static_cast<int>(JobFlag::KamSumExport):
    case static_cast<int>(JobFlag::OtherOutExport):
    case static_cast<int>(JobFlag::ProofErrExport):
    case static_cast<int>(JobFlag::BuiSumExport):
    case static_cast<int>(JobFlag::MastersExport): return QStringLiteral("エクスポート");
    case static_cast<int>(JobFlag::SumImport):
    case static_cast<int>(JobFlag::KamSumImport):
    case static_cast<int>(JobFlag::OtherImport): return QStringLiteral("インポート");
    default: return QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ");
    }
}

// The jobs that close the run window at their end: the imports (the run's
// closing question comes after them, with no window beside it) and the
// exports that show it themselves.
bool ownsWindow(int flag)
{
    return flag == static_cast<int>(JobFlag::CalcImport) || flag == static_cast<int>(JobFlag::CheckImport)
           || flag == static_cast<int>(JobFlag::PrintExport) || flag == static_cast<int>(JobFlag::SumExport)
           || flag == static_cast<int>(JobFlag::KamSumExport) || flag == static_cast<int>(JobFlag::OtherOutExport)
           || flag == static_cast<int>(JobFlag::ProofErrExport) || flag == static_cast<int>(JobFlag::BuiSumExport)
           || flag == static_cast<int>(JobFlag::MastersExport) || flag == static_cast<int>(JobFlag::SumImport)
           || flag == static_cast<int>(JobFlag::KamSumImport) || flag == static_cast<int>(JobFlag::OtherImport);
}

} // namespace

void CopyWorkFile(const QString& from, const QString& to) { copyDatabaseFile(from, to); }

namespace {

// The log and journal files of a database file: one left under the name (a
// killed writer's journal too) would be played into the next file of the
// name at its first open.
void removeLogFiles(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// The deletion of the files RemoveDatabaseFileBeside has taken from their
// names, each on a thread of its own; a removal under the same work name
// waits for the one before, and the exit for all. (It holds file names and
// threads, nothing of a project.)
class Removals {
public:
    ~Removals() { wait(); }
    void wait()
    {
        const std::lock_guard<std::mutex> hold(m_);
        for (Running& r : running_)
            r.thread.join();
        running_.clear();
    }
    // Renames `path` to `aside` and deletes it there on a thread; false
    // where the rename fails.
    bool start(const QString& path, const QString& aside)
    {
        const std::lock_guard<std::mutex> hold(m_);
        for (auto it = running_.begin(); it != running_.end();) {
            if (it->aside == aside || *it->done) {
                it->thread.join();
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
        QFile::remove(aside); // (one the process could not delete before)
        if (!QFile::rename(path, aside))
            return false;
        auto done = std::make_shared<std::atomic<bool>>(false);
        // (no Qt on the thread: it may still run while the program's
        // statics are taken down at exit)
        std::thread thread([file = std::filesystem::path(aside.toStdU16String()), done] {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            *done = true;
        });
        running_.push_back({aside, std::move(thread), std::move(done)});
        return true;
    }

private:
    struct Running {
        QString aside;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_;
    std::vector<Running> running_;
};

Removals& removals()
{
    static Removals r;
    return r;
}

} // namespace

void RemoveDatabaseFileBeside(const QString& path)
{
    platform::db::releaseIdleHandles(path);
    if (!QFileInfo(path).isFile() || !removals().start(path, platform::paths::workFileFor(path, QStringLiteral("gone")))) {
        RemoveDatabaseFile(path);
        return;
    }
    removeLogFiles(path);
}

void WaitForRemovals() { removals().wait(); }

void RemoveDatabaseFile(const QString& path)
{
    platform::db::releaseIdleHandles(path);
    QFile::remove(path);
    removeLogFiles(path);
}

void WriteDatabaseFileWhole(const QString& file, const std::function<void(platform::db::Connection&)>& fill)
{
    const QString part = platform::paths::workFileFor(file, QStringLiteral("part"));
    RemoveDatabaseFile(part);
    try {
        {
            auto cs = app::JetSettings(part);
            cs.createIfMissing = true;
            auto out = platform::db::Connection::open(cs);
            fill(*out);
            out->close();
        }
        RemoveDatabaseFile(file);
        if (!QFile::rename(part, file))
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイルを置き換えられません: ") + file);
    } catch (const platform::Error&) {
        RemoveDatabaseFile(part);
        throw;
    }
}

QString LocalWorkFile(const QString& projectDb)
{
    return platform::paths::workstationPath(QStringLiteral("QZ/TEMP")) + QLatin1Char('/') + mdlChgSQL::WorkFileName(projectDb);
}

QString PrintWorkFile(const app::AppState& s, const QString& projectDb)
{
    return mdlChgSQL::ShareQzFolder(s, QStringLiteral("PRINT")) + mdlChgSQL::WorkFileName(projectDb);
}

void CreateField_C1(const QString& workFile)
{
    if (!QFileInfo::exists(workFile))
        return;
    // Read first without opening the file for writing: a current file is
    // left exactly as it is.
    const std::optional<bool> has =
        platform::db::sqliteHasColumn(workFile, QStringLiteral("C_建具拾"), QStringLiteral("キー１"));
    if (has.value_or(true))
        return;
    try {
        auto c = Connection::open(app::JetSettings(workFile));
        if (c->tableExists(QStringLiteral("C_建具拾")) && !c->columnExists(QStringLiteral("C_建具拾"), QStringLiteral("キー１")))
            c->addColumn(QStringLiteral("C_建具拾"), {QStringLiteral("キー１"), platform::db::SqlType::Int});
        c->close();
    } catch (const platform::Error&) {
        // A print copy that cannot take the column is read as it is.
    }
}

QString CalcCopyFile() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP/Q80_TMPTEV.Q80")); }

QString LocalMasterFolder() { return platform::paths::workstationPath(QStringLiteral("MST")) + QLatin1Char('/'); }

JobOutcome Convert_Main(app::AppState& s, const app::ProjectDatabaseNames& p, const TransferJob& job, Connection* project)
{
    JobOutcome out = JobOutcome::Failed;
    try {
        switch (job.flag) {
        case static_cast<int>(JobFlag::CalcImport): out = import(s, p, false, project); break;
        case static_cast<int>(JobFlag::CheckImport): out = import(s, p, true, project); break;
        case static_cast<int>(JobFlag::CalcExport): out = calcExport(s, p, project); break;
        case static_cast<int>(JobFlag::PrintExport): out = printExport(s, p, project); break;
        case static_cast<int>(JobFlag::SaimokuConv): out = saimokuConv(s, p, job.calcCopy, project); break;
        case static_cast<int>(JobFlag::SumExport): out = summaryExport(s, p, SummaryKind::BySum, project); break;
        case static_cast<int>(JobFlag::KamSumExport): out = summaryExport(s, p, SummaryKind::ByFloor, project); break;
        case static_cast<int>(JobFlag::OtherOutExport): out = summaryExport(s, p, SummaryKind::ByRoom, project); break;
        case static_cast<int>(JobFlag::ProofErrExport): out = printCopyExport(s, p, false, project); break;
        case static_cast<int>(JobFlag::BuiSumExport): out = printCopyExport(s, p, true, project); break;
        case static_cast<int>(JobFlag::MastersExport): out = mastersExport(s, p, project); break;
        case static_cast<int>(JobFlag::SumImport):
            out = summaryImport(s, p, mdlConvert::TblList_SumResult(), true, project);
            break;
        case static_cast<int>(JobFlag::KamSumImport):
            out = summaryImport(s, p, mdlConvert::TblList_KamSumResult(), true, project);
            break;
        case static_cast<int>(JobFlag::OtherImport):
            out = summaryImport(s, p, mdlConvert::TblList_OtherResult(), false, project);
            break;
        default:
            platform::msgBox(QStringLiteral("処理選択ﾌﾗｸﾞ(") + QString::number(job.flag) + QStringLiteral(")は処理対象外です。"));
            return JobOutcome::Failed;
        }
    } catch (const std::exception& e) {
        platform::msgBox(platform::describe(e), platform::mb::Critical, failureTitle(job.flag));
        out = JobOutcome::Failed;
    }
    // The jobs that show their own window close it however they end; job 2
    // leaves it to the run that follows unless it was stopped.
    if (ownsWindow(job.flag) || (job.flag == static_cast<int>(JobFlag::CalcExport) && out == JobOutcome::Stopped))
        progress::runWindow().close();
    return out;
}

void WriteCalcTemplates(const QString& calcFolder)
{
    QDir().mkpath(calcFolder);
    struct Item {
        const char16_t* database;
        QString file;
    };
    const std::vector<Item> items = {
        {schema::kWorkFileTemplate, QString::fromUtf16(schema::kWorkFileTemplate)},
        {schema::kCostItemSymbols, masterFile(QStringLiteral("科目記号"))},
        {schema::kCostItemSettings, masterFile(QStringLiteral("科目設定"))},
        {schema::kErrorTextsCopy, masterFile(QStringLiteral("仕上エラー"))},
        {schema::kUnitMaster, masterFile(QStringLiteral("単位ﾏｽﾀｰ"))},
        {schema::kNameMasterTemplate, masterFile(QStringLiteral("名称ﾏｽﾀｰ"))},
        {schema::kUseMaster, masterFile(QStringLiteral("用途ﾏｽﾀｰ"))},
        {schema::kStructureMaster, masterFile(QStringLiteral("構造ﾏｽﾀｰ"))},
        {schema::kEstimateExportWork, QString::fromUtf16(schema::kEstimateExportWork)},
    };
    for (const Item& it : items) {
        const QString path = QDir(calcFolder).filePath(it.file);
        if (QFileInfo::exists(path))
            continue;
        const schema::SystemDatabase* sdb = schema::systemDatabase(it.database);
        if (!sdb)
            fileFailure(QStringLiteral("テンプレートが定義されていません: ") + it.file);
        const QString part = platform::paths::workFileFor(path, QStringLiteral("part"));
        RemoveDatabaseFile(part);
        {
            platform::db::ConnectionSettings cs = app::JetSettings(part);
            cs.createIfMissing = true;
            auto c = Connection::open(cs);
            schema::createDatabase(*c, sdb->def, sdb->kind);
            c->close();
        }
        if (!QFile::rename(part, path)) {
            RemoveDatabaseFile(part);
            fileFailure(QStringLiteral("ファイルを置き換えられません: ") + path);
        }
    }
}

} // namespace worktransfer
