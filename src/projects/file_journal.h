#pragma once
// The journal of the project file operations: a new project, archive read
// and save, copy, rename, move, delete, the trash and its restore, the copy
// and rename of the shared masters, detach and attach. Before
// its first change an operation writes a small record of what it is about
// to do (the operation, the databases, the files it makes, sets aside and
// puts in place, the register row it writes) into the share's journal
// (platform::paths::journalFolder), synced to the disk, and moves the
// record on to each step as it reaches it; its last step removes the
// record. Every step is idempotent: done twice it leaves what done once
// leaves.
//
// A program killed half way leaves its record. At program start and at
// sign-in, before the share is used, RecoverFileOperations rolls back or
// completes every record of a process of this machine that no longer runs
// (the identity the lock layer uses, platform/process_identity.h),
// whichever keeps the user's data: a project set aside is put back, a
// half-made copy removed, a copy that is whole kept with its register row,
// the register row and the record of the attached database written or
// removed to match the files. Each recovery is logged and shown once.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace projects {

// The operations.
inline const QString kOpNew = QStringLiteral("new");
inline const QString kOpCopy = QStringLiteral("copy");
inline const QString kOpRename = QStringLiteral("rename");
inline const QString kOpMove = QStringLiteral("move");
inline const QString kOpTrash = QStringLiteral("trash");
inline const QString kOpDelete = QStringLiteral("delete");
inline const QString kOpRestore = QStringLiteral("restore");
inline const QString kOpRead = QStringLiteral("read");
inline const QString kOpSave = QStringLiteral("save");
inline const QString kOpAttach = QStringLiteral("attach");
inline const QString kOpDetach = QStringLiteral("detach");

// What an operation is about to do, as its record holds it. Paths are this
// machine's; folders of the register are share-relative, Windows form.
struct FileIntent {
    QString op;
    QString database;     // the database made or changed ("Q80_<name>")
    QString source;       // copy, rename: the source database
    QString kind = QStringLiteral("0"); // folder kind of the data files
    QString name;         // what the recovery's message names (project or master)
    QString file;         // the data file `database` has when the operation is done
    QString sourceFile;   // the data file before (rename, move, trash, delete), the trashed file (restore)
    QString folder;       // the register folder when done
    QString sourceFolder; // move: the register folder before
    QString work;         // the operation's work file or work folder
    // Files set aside, each with the place it came from.
    QList<std::pair<QString, QString>> asides; // {original, aside}
    // PostgreSQL: the name the database replaced is set aside under on the
    // server (projects/project_files.h) while its replacement is attached;
    // empty when it is detached into its data file instead.
    QString asideDatabase;
    // The register row the operation writes (projects).
    bool registers = false;
    QDate date;
    std::optional<QString> kanriNo; // archive read: 物件管理番号 (empty text for Null)
    std::optional<QString> biko;    // 備考
    std::optional<int> color;       // 背景色
    int phase = 0;        // the last step reached
};

// An intent of `op` on `database`, whose data file is `file` when the
// operation is done, named `name` in the recovery's message.
FileIntent MakeIntent(const QString& op, const QString& database, const QString& name, const QString& file,
                      const QString& kind = QStringLiteral("0"));

// The register row of the project an operation makes, on the
// basic-information connection `c` inside the caller's transaction: added
// when missing, else given the intent's folder, date and values, so that a
// project is listed once whatever it replaced.
void WriteRegisterRow(platform::db::Connection& c, const FileIntent& intent);

// The record of one operation under way; removed when the object goes (the
// operation ended, done or undone by its own failure path). Only a process
// that is killed leaves it.
class JournalEntry {
public:
    JournalEntry() = default;
    JournalEntry(QString path, FileIntent intent);
    JournalEntry(JournalEntry&& other) noexcept;
    JournalEntry& operator=(JournalEntry&& other) noexcept;
    ~JournalEntry();

    FileIntent& intent() { return intent_; }
    // The operation reaches step `phase`: the record says so before the
    // step's change is made (written whole; a killed process leaves it as it
    // is). Only the first record is synced to the disk: it names every file
    // the operation makes or sets aside, and the recovery decides from the
    // files, the step telling only what the files cannot. Throws
    // platform::Error when the record cannot be written; the step is then
    // not taken.
    void reach(int phase);
    // Removes the record now.
    void end();
    // Lets go of the record without removing it: a failure that could not be
    // undone in the process is left to the next start's recovery.
    void leave();

private:
    QString path_;
    FileIntent intent_;
};

// Writes the record of an operation on the share of `s` before its first
// change. Throws platform::Error when it cannot be written: the operation
// must not start.
JournalEntry BeginFileOperation(const app::AppState& s, FileIntent intent);

// Rolls back or completes every record in the share's journal left by a
// process of this machine that no longer runs, oldest first, then removes
// what those processes left in the share. Each one is logged and the
// messages shown together in one box; returns them. Needs the state signed
// in to the server of the share (its basic-information connection).
QStringList RecoverFileOperations(app::AppState& s);
// The program's start: the records on the embedded server's share, when
// there are any, recovered over a connection of its own.
void RecoverAtStart(app::AppState& s);

// Called at every step an operation reaches, with the operation and the
// step, between two changes within a step (JournalCheckpoint, phase -1),
// and while a record is written, whole under its work name and not yet in
// place (kRecordHalfWritten); the kill tests stop a process there. None by
// default.
using StepHook = void (*)(const QString& operation, int phase);
constexpr int kRecordHalfWritten = -2;
void SetStepHook(StepHook hook);
// A point between two changes of an operation: nothing is written, the
// step hook runs.
void JournalCheckpoint(const QString& operation);

} // namespace projects
