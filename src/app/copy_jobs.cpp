/*
 * Builds, fills and returns the SQLite work files that calculation and printing run on. A build
 * copies templates from CALC to TEMP on the share, fills them table by table from the server
 * databases, and then copies the finished files to the local folder. The write-back goes the other
 * way, from the local work file through TEMP into the project database. Helpers raise file and
 * connection failures as exceptions, and the public entry points turn them into a message box and
 * a failure result; a false return stands for a failed table copy or a stop by the user. The run
 * window and its stop flag are shared by the whole program, so one job runs at a time.
 */
#include "app/copy_jobs.h"
#include "app/project_masters.h"
#include "app/name_kinds.h"
#include "app/upgrade_workfile.h"

#include "app/workfile.h"
#include "common/kyotu_copytable.h"
#include "common/progress.h"
#include "platform/db/attach.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

using platform::Value;
using platform::db::Connection;

namespace mdlChgSQL {

namespace {

// Looked for in CALC; buildWork starts each project work file as a copy of it.
const QString kTemplateFile = QStringLiteral("Q80_ＱＺ空ＤＢ.Q80");

QString masterFile(const QString& master) { return QStringLiteral("Q80_") + master + QStringLiteral(".Q80"); }

// A file failure of a job, raised to its runner.
[[noreturn]] void fileFailure(const QString& text)
{
    throw platform::Error(platform::err::CannotOpen, text);
}

void removeDatabaseFile(const QString& path)
{
    // Idle handles are let go first, since Windows does not delete a file that is held open in the
    // ordinary way. The results of the removals are not looked at, so files that do not exist are
    // no failure.
    platform::db::releaseIdleHandles(path);
    // (the journal too: one a killed writer left would be played into the
    // next file of the name at its first open)
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// Replaces `to` with a consistent copy of the database file `from`.
void copyDatabaseFile(const QString& from, const QString& to)
{
    // Tested before anything is deleted, so a missing source leaves the existing target untouched.
    if (!QFileInfo::exists(from))
        fileFailure(QStringLiteral("ファイルが見つかりません: ") + from);
    QDir().mkpath(QFileInfo(to).absolutePath());
    // The old target goes together with its side files, because SQLite would otherwise apply a
    // leftover journal to the new contents.
    removeDatabaseFile(to);
    platform::db::copySqliteFile(from, to);
}

std::unique_ptr<Connection> openFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        fileFailure(QStringLiteral("ファイルが見つかりません: ") + path);
    return Connection::open(app::JetSettings(path));
}

// The caller owns the connection. `openDatabase` is a callable that is empty while there is no
// server connection, hence the test before the call.
std::unique_ptr<Connection> openServer(AppState& s, const QString& database)
{
    if (!s.openDatabase)
        fileFailure(QStringLiteral("サーバーに接続されていません。"));
    return s.openDatabase(database);
}

// The run window and stop flag of one job.
class Job {
public:
    Job(const QString& caption, bool stoppable)
    {
        // Clears a stop left over from an earlier job; otherwise the first step() would end this
        // one at once.
        progress::runWindow().setCancelFlg(0);
        progress::RunWindow& w = progress::runWindow();
        w.open(caption, stoppable);
        w.setStep(QStringLiteral("データ変換中"));
    }
    // Closes the window on every way out of the job, early returns and exceptions included.
    ~Job() { progress::runWindow().close(); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Sets the bar and yields; false when the user has stopped the job.
    bool step(double percent)
    {
        // The events are processed between moving the bar and reading the flag, so that a click on
        // the stop button made during the last copy is seen now. Callers that may be stopped have
        // to test the result.
        progress::runWindow().setBar1(static_cast<int>(std::lround(percent)));
        progress::DoEvents();
        return progress::runWindow().cancelFlg() == 0;
    }
};

// Copies `tables` from `source` into the database file `file`; the bar runs
// from `from` over `span` percent. False when a copy failed or was stopped.
bool copyTables(Job* job, Connection& source, const QString& file, const QStringList& tables, double from, double span)
{
    // The file must exist already, as it is filled and never created here. On an early return the
    // connection is released by its owner, and the tables copied so far stay in the file.
    auto target = openFile(file);
    for (int i = 0; i < tables.size(); ++i) {
        if (!kyotu::CopyTable(tables[i], source, *target))
            return false;
        // With from 25, span 65 and ten tables, the first copy gives 31.5, shown as 32, and the
        // last gives 90. Without a job there is neither a bar nor a stop test.
        if (job && !job->step(from + span * (i + 1) / tables.size()))
            return false;
    }
    target->close();
    return true;
}

// The master tables of a MasterToWork kind and the file they go into.
struct MasterCopy {
    QString file;
    QStringList tables;
};

// Maps a kind to its target file and tables. Kinds 1 to 6 have a fixed file name; from 7 on the
// file is named after the database, so each source database has its own.
std::optional<MasterCopy> masterCopy(const QString& database, int kind)
{
    switch (kind) {
    case 1: return MasterCopy{masterFile(QStringLiteral("科目記号")), {QStringLiteral("科目記号")}};
    case 2: return MasterCopy{masterFile(QStringLiteral("科目設定")), {QStringLiteral("科目設定")}};
    // The only single-table kind whose table is not named like its file.
    case 3: return MasterCopy{masterFile(QStringLiteral("仕上エラー")), {QStringLiteral("エラーファイル")}};
    case 4: return MasterCopy{masterFile(QStringLiteral("単位ﾏｽﾀｰ")), {QStringLiteral("単位ﾏｽﾀｰ")}};
    case 5: return MasterCopy{masterFile(QStringLiteral("用途ﾏｽﾀｰ")), {QStringLiteral("用途ﾏｽﾀｰ")}};
    case 6: return MasterCopy{masterFile(QStringLiteral("構造ﾏｽﾀｰ")), {QStringLiteral("構造ﾏｽﾀｰ")}};
    case 7:
        return MasterCopy{database + QStringLiteral(".Q80"),
                          {QStringLiteral("コード分類テーブル"), meisho::tableName(meisho::NameTable::Type),
                           meisho::tableName(meisho::NameTable::Kamoku), meisho::tableName(meisho::NameTable::Bubun),
                           meisho::tableName(meisho::NameTable::Zairyo), meisho::tableName(meisho::NameTable::Shumoku),
                           meisho::tableName(meisho::NameTable::Shukei), meisho::tableName(meisho::NameTable::Tekiyo),
                           meisho::tableName(meisho::NameTable::Bui), meisho::tableName(meisho::NameTable::Heya)}};
    case 8:
        return MasterCopy{database + QStringLiteral(".Q80"),
                          {QStringLiteral("仕上ｺｰﾄﾞF上位"), QStringLiteral("仕上ﾘｽﾄF下位"), QStringLiteral("仕上ﾘｽﾄF下位参照用")}};
    case 9: return MasterCopy{database + QStringLiteral(".Q80"), SetWorkTblNames()};
    default: return std::nullopt;
    }
}

// Fills the master copy of `kind` in `folder` from the server database.
bool fillMaster(AppState& s, const QString& folder, const QString& database, int kind, const QString& file = {})
{
    const auto copy = masterCopy(database, kind);
    if (!copy)
        fileFailure(QStringLiteral("種類が正しくありません: %1").arg(kind));
    auto source = openServer(s, database);
    // `file` overrides the kind's own file name. buildWork needs this for kind 7, whose file would
    // be named after the database, while the template copied to TEMP is named after 名称ﾏｽﾀｰ. The
    // null job means that the bar stands still and a stop is noticed only after the master is
    // filled.
    const bool done = copyTables(nullptr, *source, folder + (file.isEmpty() ? copy->file : file), copy->tables, 0, 0);
    source->close();
    return done;
}

// The masters a calculation's work files carry: template name and the kind
// and server database that fill it.
struct WorkMaster {
    QString master;
    int kind;
    QString database;
};

std::vector<WorkMaster> workMasters(const app::MasterChoice& m, bool calculation)
{
    const auto orDefault = [](const QString& db, const QString& fallback) { return db.isEmpty() ? fallback : db; };
    const WorkMaster unit{QStringLiteral("単位ﾏｽﾀｰ"), 4, orDefault(m.taniMst, QStringLiteral("Q80_単位ﾏｽﾀｰ"))};
    // Printing gets exactly one entry, the unit master, and buildWork relies on this when it takes
    // front().
    if (!calculation)
        return {unit};
    return {{QStringLiteral("科目設定"), 2, QStringLiteral("Q80_科目設定")},
            unit,
            {QStringLiteral("名称ﾏｽﾀｰ"), 7, m.meishoMst},
            {QStringLiteral("用途ﾏｽﾀｰ"), 5, orDefault(m.yotoMst, QStringLiteral("Q80_用途ﾏｽﾀｰ"))},
            {QStringLiteral("構造ﾏｽﾀｰ"), 6, orDefault(m.kozoMst, QStringLiteral("Q80_構造ﾏｽﾀｰ"))}};
}

// The option values of the project that the calculation reads from its work file.
void copyOptionValues(Connection& project, const QString& workFile)
{
    // The order of this list ties together the SELECT, the UPDATE and the INSERT, which share one
    // value list. The INSERT has five fixed "?" marks, so a column added here needs another mark
    // there.
    static const QStringList cols = {QStringLiteral("内部建具"), QStringLiteral("外部建具"), QStringLiteral("共用建具"),
                                     QStringLiteral("細目設定"), QStringLiteral("仕上ｺｰﾄﾞ初期値")};
    auto rs = project.query(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM オプション"));
    if (!rs || rs->eof())
        return;
    std::vector<Value> values;
    QStringList assignments;
    for (int i = 0; i < cols.size(); ++i) {
        values.push_back(rs->value(i));
        assignments << cols[i] + QStringLiteral(" = ?");
    }
    rs->close();
    // A work file whose option table is empty gets the row.
    auto work = openFile(workFile);
    // Without a WHERE clause the values go to every row. A count of 0 tells that the table is
    // empty, and only then is the row inserted.
    if (work->execute(QStringLiteral("UPDATE オプション SET ") + assignments.join(QStringLiteral(", ")), values) == 0)
        work->execute(QStringLiteral("INSERT INTO オプション (") + cols.join(QStringLiteral(", "))
                          + QStringLiteral(") VALUES (?, ?, ?, ?, ?)"),
                      values);
    work->close();
}

// The build of the calculation's or the print's work files.
bool buildWork(AppState& s, const ProjectDatabaseNames& names, bool calculation)
{
    Job job(calculation ? QStringLiteral("計算処理") : QStringLiteral("印刷処理"), true);
    const QString calc = ShareQzFolder(s, QStringLiteral("CALC"));
    const QString temp = ShareQzFolder(s, QStringLiteral("TEMP"));
    const QString work = WorkFileName(names.database);
    const std::vector<WorkMaster> masters = workMasters(names.masters, calculation);
    // Each file name here is used three times: for the copy into TEMP, for the copy to the local
    // folder and for the cleanup.
    QStringList files = {work};
    for (const WorkMaster& m : masters)
        files << masterFile(m.master);
    // Half-built copies on the share go away whichever way the job ends.
    struct Cleanup {
        // References to `temp` and `files`, which are declared earlier and therefore outlive this
        // object. As it is set up before the first copy, a failure or stop at any later point
        // clears TEMP, and so does success, which is why the finished files must be copied out
        // before the return.
        const QString& folder;
        const QStringList& files;
        ~Cleanup()
        {
            for (const QString& f : files)
                removeDatabaseFile(folder + f);
        }
    } cleanup{temp, files};

    copyDatabaseFile(calc + kTemplateFile, temp + work);
    // A template left by an older installation is brought to the current layout.
    app::WorkDB_Upgrade(temp + work);
    if (!job.step(5))
        return false;
    // The copies must be in place before fillMaster runs, as it opens them and does not create
    // them.
    for (const WorkMaster& m : masters)
        copyDatabaseFile(calc + masterFile(m.master), temp + masterFile(m.master));
    if (!job.step(10))
        return false;
    // The table copies move the bar over 65 points, from 25 to 90 for the calculation and from 10
    // to 75 for printing.
    double tablesFrom = 10;
    if (calculation) {
        for (const WorkMaster& m : masters)
            if (!fillMaster(s, temp, m.database, m.kind, masterFile(m.master)))
                return false;
        if (!job.step(15) || !job.step(25))
            return false;
        tablesFrom = 25;
    } else if (!fillMaster(s, temp, masters.front().database, masters.front().kind)) {
        return false;
    }

    auto project = openServer(s, names.database);
    const QStringList tables = calculation ? SetCalcTblNames() : SetPrintTblNames();
    if (!copyTables(&job, *project, temp + work, tables, tablesFrom, 65))
        return false;
    // Done while the project connection is still open and after the table copies, so the values
    // land on top of whatever those brought in.
    if (calculation)
        copyOptionValues(*project, temp + work);
    project->close();

    // The finished files go to this machine's own folder; the share keeps
    // the print copy only.
    const QString local = LocalTempFolder();
    for (const QString& f : files)
        copyDatabaseFile(temp + f, local + f);
    if (!calculation)
        copyDatabaseFile(temp + work, ShareQzFolder(s, QStringLiteral("PRINT")) + work);
    // The last point where a stop counts; the result of the final step is not used.
    if (!job.step(90))
        return false;
    job.step(100);
    return true;
}

// Runs a job; a file or connection failure is told with the job's title.
template <class F>
auto runJob(const QString& failureTitle, F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::exception& e) {
        progress::runWindow().close();
        platform::msgBox(platform::describe(e), platform::mb::Critical, failureTitle);
        return {};
    }
}

} // namespace

QString WorkFileName(const QString& projectDb) { return QStringLiteral("WK") + projectDb + QStringLiteral(".Q80"); }

// Ends in "/" so that callers can append a file name directly; a root of "D:/data/" gives
// "D:/data/TEV8SVQZ/QZ/TEMP/" for TEMP. It throws when no share is set, so a caller needs a
// handler around it, as the jobs here have.
QString ShareQzFolder(const AppState& s, const QString& folder)
{
    if (s.shareRoot.isEmpty())
        fileFailure(QStringLiteral("サーバーの共有フォルダが設定されていません。"));
    return QDir::cleanPath(s.shareRoot) + QStringLiteral("/TEV8SVQZ/QZ/") + folder + QLatin1Char('/');
}

QString LocalTempFolder() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP")) + QLatin1Char('/'); }

bool CalcWorkBuild(AppState& s, const ProjectDatabaseNames& project)
{
    return runJob(QStringLiteral("エクスポート"), [&] { return buildWork(s, project, true); });
}

bool PrintWorkBuild(AppState& s, const ProjectDatabaseNames& project)
{
    return runJob(QStringLiteral("エクスポート"), [&] { return buildWork(s, project, false); });
}

bool CalcWorkWriteBack(AppState& s, const QString& projectDb, bool checkOnly)
{
    return runJob(QStringLiteral("インポート"), [&] {
        Job job(QStringLiteral("計算処理"), false);
        const QString work = WorkFileName(projectDb);
        const QString temp = ShareQzFolder(s, QStringLiteral("TEMP"));
        // Both share copies come from the local file, and PRINT gets its copy before any table is
        // written to the project. The tables are then read from the TEMP copy, not from the local
        // file.
        copyDatabaseFile(LocalTempFolder() + work, temp + work);
        copyDatabaseFile(LocalTempFolder() + work, ShareQzFolder(s, QStringLiteral("PRINT")) + work);
        if (!job.step(10))
            return false;
        auto source = openFile(temp + work);
        auto project = openServer(s, projectDb);
        const QStringList tables = checkOnly ? SetCheckResultTblNames() : SetResultTblNames();
        for (int i = 0; i < tables.size(); ++i) {
            // A failed table ends the write-back; the tables after it in the list are not touched.
            if (!kyotu::CopyTable(tables[i], *source, *project))
                return false;
            // The result is ignored since this job's window offers no stop; the call only moves
            // the bar. Four tables give 30, 50, 70 and 90.
            job.step(10 + 80.0 * (i + 1) / tables.size());
        }
        // Closed before the TEMP copy is deleted, because the open connection would hold the file.
        source->close();
        project->close();
        removeDatabaseFile(temp + work);
        job.step(100);
        return true;
    });
}

int MasterToWork(AppState& s, const QString& database, int kind)
{
    try {
        // Runs without a Job, so no run window is opened. The target file has to be in TEMP
        // already, else openFile raises the failure told below. A table copy that fails without an
        // exception gives -1 with no box from here.
        return fillMaster(s, ShareQzFolder(s, QStringLiteral("TEMP")), database, kind) ? 0 : -1;
    } catch (const std::exception& e) {
        // Only platform::Error carries a number; any other exception is shown with 0.
        const auto* err = dynamic_cast<const platform::Error*>(&e);
        platform::msgBox(QString::number(err ? err->number() : 0) + QStringLiteral(": ") + platform::describe(e),
                         platform::mb::Critical);
        return -1;
    }
}

} // namespace mdlChgSQL
