/*
 * Records each project-file operation in a small JSON file on the share, and at the next start
 * completes or rolls back those whose process died. BeginFileOperation writes the record before
 * any file is touched; the JournalEntry it returns updates the phase and deletes the record at its
 * end or destruction. RecoverFileOperations finds the left records, and recover judges mostly by
 * which files exist, so the order of file steps in the operations and the tests there must be
 * changed together. A record whose recovery fails stays for another try, so the steps must bear
 * repeating.
 */
#include "projects/file_journal.h"

#include "platform/db/storage_errors.h"

#include "app/register.h"
#include "app/serverconn.h"
#include "platform/db/attach.h"
#include "platform/db/storage_errors.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "projects/project_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace projects {

using app::AppState;
using platform::db::Connection;

namespace {

// One hook for the whole process, null until SetStepHook is called. It receives the operation and
// a number: the phase reached, 0 for a new record, -1 for a checkpoint, or kRecordHalfWritten.
StepHook& stepHook()
{
    static StepHook hook = nullptr;
    return hook;
}

// `errnum`: why the system refused it, when it said.
platform::Error journalError(const QString& path, int errnum = 0)
{
    // An errno of 0 means that no system reason is known, and the general journal message is used
    // instead.
    if (errnum != 0)
        return platform::db::fileError(platform::paths::shown(path), errnum);
    return platform::Error(75, QStringLiteral("作業記録 '%1' を書き込めません。").arg(platform::paths::shown(path)),
                           QStringLiteral("journal"));
}

// ---- the record as a file ----

QJsonValue optionalText(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

// Absent optional values are stored as null, so that decode can tell them from an empty text. An
// invalid date becomes an empty string, which decode turns back into an invalid date.
QByteArray encode(const FileIntent& r)
{
    // Each file set aside is a pair of original path and aside path, in that order.
    QJsonArray asides;
    for (const auto& [original, aside] : r.asides)
        asides.append(QJsonArray{original, aside});
    QJsonObject o{
        {QStringLiteral("op"), r.op},
        {QStringLiteral("database"), r.database},
        {QStringLiteral("source"), r.source},
        {QStringLiteral("kind"), r.kind},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("file"), r.file},
        {QStringLiteral("sourceFile"), r.sourceFile},
        {QStringLiteral("folder"), r.folder},
        {QStringLiteral("sourceFolder"), r.sourceFolder},
        {QStringLiteral("work"), r.work},
        {QStringLiteral("asides"), asides},
        {QStringLiteral("asideDatabase"), r.asideDatabase},
        {QStringLiteral("registers"), r.registers},
        {QStringLiteral("date"), r.date.isValid() ? r.date.toString(Qt::ISODate) : QString()},
        {QStringLiteral("kanriNo"), optionalText(r.kanriNo)},
        {QStringLiteral("biko"), optionalText(r.biko)},
        {QStringLiteral("color"), r.color ? QJsonValue(*r.color) : QJsonValue()},
        {QStringLiteral("phase"), r.phase},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A missing key gives the default of its field, so records with fewer fields can still be read.
// Only text that is no JSON object, or one without operation or database, is rejected.
std::optional<FileIntent> decode(const QByteArray& bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    FileIntent r;
    auto text = [&](const char* key) { return o.value(QLatin1String(key)).toString(); };
    auto optional = [&](const char* key) -> std::optional<QString> {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    r.op = text("op");
    r.database = text("database");
    r.source = text("source");
    r.kind = text("kind");
    r.name = text("name");
    r.file = text("file");
    r.sourceFile = text("sourceFile");
    r.folder = text("folder");
    r.sourceFolder = text("sourceFolder");
    r.work = text("work");
    for (const QJsonValue& a : o.value(QStringLiteral("asides")).toArray()) {
        const QJsonArray pair = a.toArray();
        // An entry that is not exactly a pair is skipped.
        if (pair.size() == 2)
            r.asides.append({pair[0].toString(), pair[1].toString()});
    }
    r.asideDatabase = text("asideDatabase"); // records written before it have none
    r.registers = o.value(QStringLiteral("registers")).toBool();
    r.date = QDate::fromString(text("date"), Qt::ISODate);
    r.kanriNo = optional("kanriNo");
    r.biko = optional("biko");
    if (o.value(QStringLiteral("color")).isDouble())
        r.color = o.value(QStringLiteral("color")).toInt();
    r.phase = o.value(QStringLiteral("phase")).toInt();
    // Recovery picks its steps by the operation and applies them to the database, so neither can
    // be missing.
    if (r.op.isEmpty() || r.database.isEmpty())
        return std::nullopt;
    return r;
}

bool syncFolder(const QString& folder)
{
    // A folder can be opened only for reading, but fsync accepts such a descriptor.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes the record whole under a work name, then in its place, so that it
// is never seen cut short. `durable`: synced to the disk, its folder too.
void writeRecord(const QString& path, const FileIntent& r, bool durable)
{
    const QString work = platform::paths::workFileFor(path, QStringLiteral("part"));
    QFile f(work);
    const QByteArray bytes = encode(r);
    // Cleared so that a failure reported below carries the reason of this write and not of an
    // earlier call.
    errno = 0;
    // The chain stops at its first failure and so keeps the errno of that step. QFile buffers,
    // hence the flush before fdatasync, which could otherwise miss part of the content.
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush()
        && (!durable || ::fdatasync(f.handle()) == 0);
    // Saved before close and remove, which may change errno.
    int cause = ok ? 0 : errno;
    f.close();
    // Called while the record exists only under its work name.
    if (StepHook hook = stepHook(); hook && ok)
        hook(r.op, kRecordHalfWritten);
    // The rename replaces an earlier record in one step: a reader finds either the old phase or
    // the new one.
    if (ok && std::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        cause = errno;
    }
    if (!ok) {
        QFile::remove(work);
        // The record previously at `path`, if there was one, is still intact when this throws.
        throw journalError(path, cause);
    }
    // Syncing the file secures its content but not its new name, which is an entry of the folder.
    if (durable)
        syncFolder(QFileInfo(path).absolutePath());
}

// ---- idempotent steps of the recovery ----

bool exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

void removeDatabaseFiles(const QString& file)
{
    // SQLite keeps these side files next to the database. One left behind could be applied to a
    // later database of the same name. Files that do not exist are passed over.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

void removeWork(const FileIntent& r)
{
    if (r.work.isEmpty())
        return;
    // The work of an operation can be a folder or a single database file, and only the database
    // file has side files.
    if (QFileInfo(r.work).isDir())
        QDir(r.work).removeRecursively();
    else
        removeDatabaseFiles(r.work);
}

// Replaces an existing target, as std::rename does on POSIX; putBackAsides therefore tests that
// the original's place is free.
bool moveFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// What was set aside goes back where it came from (when that place is free).
void putBackAsides(const FileIntent& r)
{
    // Pairs already put back are skipped, because their aside file is gone. A failed move throws,
    // which keeps the record for the next start.
    for (const auto& [original, aside] : r.asides)
        if (exists(aside) && !exists(original) && !moveFile(aside, original))
            throw platform::Error(75, QStringLiteral("ファイル '%1' を戻せません。").arg(platform::paths::shown(original)),
                                  QStringLiteral("journal"));
}

QString projectName(const QString& database)
{
    // "Q80_ABC" gives "ABC"; a name without the prefix is returned unchanged.
    return database.startsWith(kProjectPrefix) ? database.mid(kProjectPrefix.size()) : database;
}

bool hasRow(Connection& c, const QString& name)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {name}).toInt() > 0;
}

// The row named `from` takes the name `to`, unless `to` has one already.
void ensureRenamed(Connection& c, const QString& from, const QString& to)
{
    // A second run changes nothing, since after the first no row of the old name is left.
    if (hasRow(c, from) && !hasRow(c, to))
        app::Upd_DataTblOn(c, {}, app::DataTblRename, to, std::nullopt, from);
}

// Database files are of the folder kinds 0 to 4; an archive read of a
// drawing folder (kinds 5 and 6) has no database.
bool isDatabaseKind(const QString& kind)
{
    return kind == kKindProject || kind == kKindMst || kind == kKindMei || kind == kKindList || kind == kKindTemp;
}

// Brings the attach records in line with the file: attached if it exists, settled as missing if
// not. `alsoRecord` is passed on only when the file exists.
void attachIfThere(AppState& s, const QString& database, const QString& file, const QString& kind,
                   const std::function<void(Connection&)>& alsoRecord = {})
{
    if (!isDatabaseKind(kind))
        return;
    if (exists(file))
        AttachFile(s, database, file, kind, alsoRecord);
    else
        SettleDatabase(s, database, file, kind);
}

QString printWork(const AppState& s, const QString& database)
{
    const QString print = shareFolder(s, QStringLiteral("TEV8SVQZ\\QZ\\PRINT\\"));
    // Empty when the share folder cannot be resolved; callers must test for that before using the
    // path.
    return print.isEmpty() ? QString() : print + QStringLiteral("WK") + database + QStringLiteral(".Q80");
}

// Removes a project whose data file is `file` for good: detached, file,
// register row and print work file gone.
void removeProjectFiles(AppState& s, const FileIntent& r, const QString& file)
{
    // Detaching comes before the files are deleted. The function is also called when the data file
    // is already gone, to finish what remains.
    DetachFile(s, r.database, file, r.kind);
    removeDatabaseFiles(file);
    const QFileInfo fi(file);
    // The log file shares the base name: "Q80_A.MDF" goes with "Q80_A.LDF".
    QFile::remove(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".LDF"));
    if (r.kind == kKindProject)
        app::Upd_DataTblOn(*s.cnSystem, {}, app::DataTblDelete, projectName(r.database));
    if (const QString p = printWork(s, r.database); !p.isEmpty())
        QFile::remove(p);
}

// Rolls back or completes one record; true when rolled back.
bool recover(AppState& s, const FileIntent& r)
{
    const QString& op = r.op;
    if (op == kOpCopy || op == kOpNew || op == kOpRead) {
        // The files tell how far it came: a data file in place of one that
        // was not there, or beside the old one set aside, is the new one,
        // whole (it only ever appears whole).
        const bool placed = exists(r.file) && (r.asides.isEmpty() || exists(r.asides.first().second));
        // For an overwrite: file present and aside missing means the old one was never moved, so
        // roll back; aside present and file missing means killed between the two moves, so roll
        // back; both present means the new file is in place, so complete.
        if (placed) {
            // The new data file is whole in its place: it stays, with its row.
            attachIfThere(s, r.database, r.file, r.kind, [&](Connection& c) {
                if (r.registers)
                    WriteRegisterRow(c, r);
            });
            if (!r.asideDatabase.isEmpty())
                DropAside(s, r.asideDatabase);
            // The old files go only after the attach has succeeded. If it throws, they are still
            // there and the next start reaches the same decision.
            for (const auto& a : r.asides)
                removeDatabaseFiles(a.second);
            removeWork(r);
            return false;
        }
        // The files return first, because the attach below looks for them at their original paths.
        putBackAsides(r);
        // The old database set aside on the server takes its name again (a
        // replacement under it goes), then is recorded from its stub put back.
        if (!r.asideDatabase.isEmpty())
            TakeBackAside(s, r.database, r.asideDatabase);
        // An operation that set nothing aside has nothing to attach again; only its work file is
        // removed.
        for (const auto& a : r.asides)
            attachIfThere(s, r.database, a.first, r.kind);
        removeWork(r);
        return true;
    }
    if (op == kOpRename || op == kOpMove) {
        // Completed only if the file is at its new place and gone from the old one. If both exist,
        // the source counts as the valid one.
        if (exists(r.file) && !exists(r.sourceFile)) {
            // A move keeps the database name, so only a rename has an old name to settle.
            const QString from = op == kOpRename ? r.source : r.database;
            if (op == kOpRename)
                SettleDatabase(s, from, r.sourceFile, r.kind);
            attachIfThere(s, r.database, r.file, r.kind, [&](Connection& c) {
                if (!r.registers)
                    return;
                // A rename changes the name in the row, while a move keeps the name and writes the
                // row again with the new folder.
                if (op == kOpRename)
                    ensureRenamed(c, projectName(r.source), projectName(r.database));
                else
                    WriteRegisterRow(c, r);
            });
            if (op == kOpRename && r.kind == kKindProject) {
                const QString oldPrint = printWork(s, r.source), newPrint = printWork(s, r.database);
                // If the old print file is gone, it was moved before the interruption, and the one
                // under the new name must be kept.
                if (exists(oldPrint)) {
                    QFile::remove(newPrint);
                    QFile::rename(oldPrint, newPrint);
                }
            }
            return false;
        }
        const QString db = op == kOpRename ? r.source : r.database;
        // The register may already carry the new name; the row is then renamed in the opposite
        // direction. If it was never renamed, nothing happens.
        attachIfThere(s, db, r.sourceFile, r.kind, [&](Connection& c) {
            if (op == kOpRename && r.registers)
                ensureRenamed(c, projectName(r.database), projectName(r.source));
        });
        return true;
    }
    if (op == kOpTrash) {
        // Gone from its folder, or whole in the trash: it goes for good.
        if (!exists(r.sourceFile) || (r.phase >= 2 && exists(r.file) && !exists(r.work))) {
            // With the source file still present, completion needs all three: phase 2 or later,
            // the file in the trash, and no work file left. At phase 1 the same files lead to a
            // rollback.
            removeProjectFiles(s, r, r.sourceFile);
            return false;
        }
        removeWork(r);
        attachIfThere(s, r.database, r.sourceFile, r.kind);
        return true;
    }
    if (op == kOpDelete) {
        // The data file is the measure: once it is gone, the deletion is finished with the row and
        // print file; while it is there, the project is attached again.
        if (!exists(r.sourceFile)) {
            removeProjectFiles(s, r, r.sourceFile);
            return false;
        }
        attachIfThere(s, r.database, r.sourceFile, r.kind);
        return true;
    }
    if (op == kOpRestore) {
        if (exists(r.file)) {
            // The row is written here without asking `registers`.
            attachIfThere(s, r.database, r.file, r.kind, [&](Connection& c) { WriteRegisterRow(c, r); });
            // The trash copy is deleted after the attach, so a failed attach leaves it available.
            QFile::remove(r.sourceFile);
            return false;
        }
        removeWork(r);
        return true;
    }
    // save, attach, detach: the database is attached from its file again.
    attachIfThere(s, r.database, r.file, r.kind);
    removeWork(r);
    // An attach counts as completed, since the database is now attached. A save or detach counts
    // as undone, because the database is back as it was before.
    return op != kOpAttach;
}

QString operationLabel(const QString& op)
{
    if (op == kOpNew) return QStringLiteral("新規作成");
    if (op == kOpCopy) return QStringLiteral("複写");
    if (op == kOpRename) return QStringLiteral("名前の変更");
    if (op == kOpMove) return QStringLiteral("移動");
    if (op == kOpTrash) return QStringLiteral("退避");
    if (op == kOpDelete) return QStringLiteral("削除");
    if (op == kOpRestore) return QStringLiteral("退避ﾃﾞｰﾀ復元");
    if (op == kOpRead) return QStringLiteral("圧縮ﾌｧｲﾙ読込");
    if (op == kOpSave) return QStringLiteral("圧縮保存");
    if (op == kOpAttach) return QStringLiteral("ｱﾀｯﾁ");
    // Any operation not listed above is labelled as a detach, so a new one needs its own line
    // before this.
    return QStringLiteral("ﾃﾞﾀｯﾁ");
}

QString objectText(const FileIntent& r)
{
    // The name in the record takes precedence; for a rename it is the old one. Attach and detach
    // records get the plain brackets even for projects.
    const QString name = r.name.isEmpty() ? projectName(r.database) : r.name;
    return (r.kind == kKindProject && r.op != kOpAttach && r.op != kOpDetach ? QStringLiteral("物件『%1』") : QStringLiteral("『%1』"))
        .arg(name);
}

struct Pending {
    QString path;
    // Number at the front of the record's file name; it gives the order in which records are
    // recovered.
    quint64 serial = 0;
    // Identity of the process that wrote the record; it ties an inner attach or detach to the
    // operation around it.
    QString owner;
};

// The records of processes of this machine that no longer run, oldest first.
std::vector<Pending> leftRecords(const QString& shareRoot)
{
    std::vector<Pending> out;
    const QString folder = platform::paths::journalFolder(shareRoot);
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jnl")}, QDir::Files | QDir::Hidden)) {
        const QString owner = platform::paths::ownerOf(name);
        // The owner consists of two parts joined by '~': "ab~12" is cut at 2 into "ab" and "12".
        // Without the mark, or with nothing in front of it, the file is left alone.
        const qsizetype cut = owner.indexOf(QLatin1Char('~'));
        if (cut <= 0)
            continue;
        // The record of a process that may still be running must not be touched, as its operation
        // is under way.
        if (!platform::process::isGoneHere({owner.left(cut), owner.mid(cut + 1)}))
            continue;
        // The serial is the text before the first dot, so "17.x.jnl" gives 17. Text that is no
        // number gives 0 and sorts first.
        out.push_back({folder + QLatin1Char('/') + name, name.section(QLatin1Char('.'), 0, 0).toULongLong(), owner});
    }
    // Sorted as numbers, because by file name "10" would come before "9".
    std::sort(out.begin(), out.end(), [](const Pending& a, const Pending& b) { return a.serial < b.serial; });
    return out;
}

} // namespace

// ---- records ----

FileIntent MakeIntent(const QString& op, const QString& database, const QString& name, const QString& file, const QString& kind)
{
    FileIntent r;
    r.op = op;
    r.database = database;
    r.name = name;
    r.file = file;
    r.kind = kind;
    return r;
}

// Inserts the row if it is missing and then updates it in either case, so repeating the call makes
// no duplicate. The normal operation and the recovery share it and so produce the same row.
void WriteRegisterRow(Connection& c, const FileIntent& r)
{
    const QString name = projectName(r.database);
    const std::optional<QDate> date = r.date.isValid() ? std::optional<QDate>(r.date) : std::nullopt;
    if (!hasRow(c, name))
        app::Upd_DataTblOn(c, r.folder, app::DataTblInsert, name, date);
    app::DataTblFields f;
    f.kanriNo = r.kanriNo;
    f.biko = r.biko;
    f.color = r.color;
    app::Upd_DataTblOn(c, r.folder, app::DataTblUpdate, name, date, {}, f);
}

JournalEntry::JournalEntry(QString path, FileIntent intent) : path_(std::move(path)), intent_(std::move(intent)) {}

// The source's path is emptied, so its destructor does not delete a record that now belongs to
// this entry.
JournalEntry::JournalEntry(JournalEntry&& other) noexcept
    : path_(std::exchange(other.path_, QString())), intent_(std::move(other.intent_))
{
}

JournalEntry& JournalEntry::operator=(JournalEntry&& other) noexcept
{
    if (this != &other) {
        // The record this entry held so far is removed before the new one is taken over.
        end();
        path_ = std::exchange(other.path_, QString());
        intent_ = std::move(other.intent_);
    }
    return *this;
}

// An early return or exception therefore removes the record, and only a killed process or leave()
// lets it survive. Callers must have restored their files before the entry goes out of scope.
JournalEntry::~JournalEntry() { end(); }

// Rewrites the record with the new phase and throws if that fails, so call it before the step it
// announces.
void JournalEntry::reach(int phase)
{
    if (path_.isEmpty())
        return;
    intent_.phase = phase;
    // Not synced to the disk: the phase survives the death of the program, though not necessarily
    // a power failure.
    writeRecord(path_, intent_, false);
    if (StepHook hook = stepHook())
        hook(intent_.op, phase);
}

// May be called repeatedly; the emptied path turns later calls, the destructor's included, into
// nothing.
void JournalEntry::end()
{
    if (path_.isEmpty())
        return;
    QFile::remove(path_);
    path_.clear();
}

// Forgets the record without deleting its file, which leaves it to the recovery.
void JournalEntry::leave() { path_.clear(); }

JournalEntry BeginFileOperation(const AppState& s, FileIntent intent)
{
    // Without a share there is no place for a record, and the operation must not start unrecorded.
    if (s.shareRoot.isEmpty())
        throw journalError(platform::paths::journalFolder(QStringLiteral("?")));
    const QString folder = platform::paths::journalFolder(s.shareRoot);
    if (!QDir().mkpath(folder))
        throw journalError(folder);
    const QString path = platform::paths::journalRecordFor(s.shareRoot, intent.op);
    intent.phase = 0;
    // Written durably, since this record has to be on the disk before the operation changes its
    // first file.
    writeRecord(path, intent, true);
    if (StepHook hook = stepHook())
        hook(intent.op, 0);
    return JournalEntry(path, std::move(intent));
}

void SetStepHook(StepHook hook) { stepHook() = hook; }

void JournalCheckpoint(const QString& operation)
{
    // -1 sets a checkpoint between file steps apart from the phases, which start at 0.
    if (StepHook hook = stepHook())
        hook(operation, -1);
}

// ---- recovery ----

QStringList RecoverFileOperations(AppState& s)
{
    QStringList shown;
    // The register and attach records are reached through cnSystem, so without that connection the
    // records wait.
    if (s.shareRoot.isEmpty() || !s.cnSystem)
        return shown;
    const std::vector<Pending> left = leftRecords(s.shareRoot);
    if (left.empty())
        return shown;
    // Owners whose main operation was met, whether its recovery succeeded or not.
    QStringList ownersWithOperation;
    for (const Pending& p : left) {
        QFile f(p.path);
        const std::optional<FileIntent> r = f.open(QIODevice::ReadOnly) ? decode(f.readAll()) : std::nullopt;
        f.close();
        if (!r) {
            // A record cut short was never acted on: its operation had not begun.
            platform::log::warning(QStringLiteral("作業記録 '%1' は読めないため削除しました。").arg(p.path));
            QFile::remove(p.path);
            continue;
        }
        // Works because records come oldest first: a copy with serial 5 is named, and the detach
        // with serial 6 of the same process is recovered but not named again. A detach without
        // such an operation gets its own message.
        const bool inner = r->op == kOpAttach || r->op == kOpDetach;
        QString text;
        try {
            const bool rolledBack = recover(s, *r);
            text = (rolledBack ? QStringLiteral("前回中断された処理を元に戻しました。") : QStringLiteral("前回中断された処理を最後まで行いました。"))
                + QStringLiteral("（%1の%2）").arg(objectText(*r), operationLabel(r->op));
            // Deleted only after recover has returned. On an exception the record stays, and the
            // loop goes on with the next one.
            QFile::remove(p.path);
            platform::log::warning(text + QStringLiteral(" ") + p.path);
        } catch (const platform::Error& e) {
            text = QStringLiteral("前回中断された処理を元に戻せませんでした。（%1の%2）").arg(objectText(*r), operationLabel(r->op));
            platform::log::error(text + QStringLiteral(" ") + e.description() + QStringLiteral(" ") + p.path);
        }
        // A detach or attach inside an operation already named is not named again.
        if (!inner)
            ownersWithOperation << p.owner;
        else if (ownersWithOperation.contains(p.owner))
            continue;
        shown << text;
    }
    platform::paths::removeLeftWorkFiles(QDir::cleanPath(s.shareRoot) + QStringLiteral("/TEV8SVQZ"), false,
                                         platform::paths::journalOwners(s.shareRoot));
    if (!shown.isEmpty())
        platform::msgBox(shown.join(QStringLiteral("\r\n")), platform::mb::Exclamation, QStringLiteral("確認"));
    // The texts already shown in the box are also returned to the caller.
    return shown;
}

void RecoverAtStart(AppState& s)
{
    const QString share = platform::paths::shareRoot(QStringLiteral("(local)"));
    // Looking for records needs no database, so a start with nothing to recover makes no
    // connection here.
    if (share.isEmpty() || leftRecords(share).empty())
        return;
    try {
        mdlChgSQL::SetConnStr(s, QStringLiteral("(local)"), true);
        RecoverFileOperations(s);
    } catch (const platform::Error& e) {
        // A failure to connect is logged but does not keep the program from starting.
        platform::log::error(QStringLiteral("前回中断された処理を確認できませんでした。") + e.description());
    }
    // Runs after success and failure alike, so the connection opened for the recovery does not
    // outlive it.
    mdlChgSQL::CloseSystem(s);
}

} // namespace projects
