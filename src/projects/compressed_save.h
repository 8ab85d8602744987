#pragma once
// Compressed save ("圧縮保存", FDD save) of projects, masters, the learning
// master and drawing folders: the object's files are copied into a work
// folder (the database detached around the copy), packed into one LHA
// archive "<base>.lzh" and written as numbered pieces into the destination
// (see projects/lzh_pieces.h for the split format).
//
// Everything here runs headless; the dialogs (projects/ui/compress_dialog.h)
// and the batch save (projects/batch_archive.h) call these runs and show
// nothing of their own beyond what is said below. Paths are this machine's
// paths ('/' between folders); folders end with '/'.
//
// What a run needs from its neighbours (attach and detach of database
// files, the project-tree search, the register writer, the copy progress
// window, the project list refresh, the state and owner window) comes in
// through the archives::ArchiveHost its caller hands it, so that the runs
// can be driven in tests.
#include "app/rights.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace app {
struct AppState;
}

namespace archives {

// Folder kinds of database files: "0" the current user folder, "1" MST,
// "2" MEI, "3" LIST, "4" TEMP of the share.
inline const QString kKindProject = QStringLiteral("0");
inline const QString kKindMaster = QStringLiteral("1");
inline const QString kKindNameMaster = QStringLiteral("2");
inline const QString kKindFinishList = QStringLiteral("3");
inline const QString kKindTemp = QStringLiteral("4");
// Kinds of the save dialog beyond the folder kinds: drawing and shot-drawing folders.
inline const QString kKindDrawing = QStringLiteral("5");
inline const QString kKindShot = QStringLiteral("6");

inline const QString kDbPrefix = QStringLiteral("Q80_");
inline const QString kLearningName = QStringLiteral("学習ﾏｽﾀｰ");
inline const QString kLearningDb = QStringLiteral("Q80_学習ﾏｽﾀｰ");
inline const QString kLearningFile = QStringLiteral("Q80_学習ﾏｽﾀｰ.TSV");

// Messages shared by the saves and the reads.
inline const QString kTitleConfirm = QStringLiteral("確認");
inline const QString kMsgBadDatabase = QStringLiteral("データベースが不正です。修復して下さい。");
inline const QString kMsgStartOver = QStringLiteral("処理に異常が発生しました。最初からやり直してください");

// Register values a project archive may carry (files <base>.001 to .003).
struct RegisterValues {
    std::optional<QString> managementNumber; // 物件管理番号; nullopt = Null
    std::optional<int> color;                // 背景色
    std::optional<QString> remarks;          // 備考
};

// What a run needs from its neighbours. The caller (the project manager's
// archive windows, the batch save) hands one to every run; tests put in
// their own. The state and owner window are those of the caller.
class ArchiveHost {
public:
    virtual ~ArchiveHost() = default;
    // The signed-in program the run works on.
    virtual app::AppState& state() = 0;
    // Owner window of the archive service's calls and of the boxes.
    virtual QWidget* owner() = 0;
    // Detach and attach of a database by name and folder kind. Both answer
    // true for failure (the system's convention).
    virtual bool detach(const QString& database, const QString& kind) = 0;
    virtual bool attach(const QString& database, const QString& kind) = 0;
    // A database replaced by a read is set aside on its server rather than
    // detached, where its backend allows (projects/project_files.h): true
    // when it is. Then setAside takes the place of the detach, takeBack
    // undoes it before the old database is attached again, and dropAside
    // ends it once the replacement is attached; setAside and takeBack answer
    // true for failure. None of it by default.
    virtual bool setsAsideOnServer(const QString& database) { return (void)database, false; }
    virtual bool setAside(const QString& database, const QString& aside, const QString& kind)
    {
        return (void)database, (void)aside, (void)kind, true;
    }
    virtual bool takeBack(const QString& database, const QString& aside) { return (void)database, (void)aside, true; }
    virtual void dropAside(const QString& aside) { (void)aside; }
    // The folder (relative to the share root, backslash-separated as stored, "…\") of a
    // project database file of that name anywhere in the project tree;
    // empty when there is none.
    virtual QString findProject(const QString& database) = 0;
    // Inserts the register row of a project read into `folder` (relative,
    // backslash-separated as stored) dated today, then writes the values the archive carried.
    virtual void registerProject(const QString& projectName, const QString& folder, const RegisterValues& values) = 0;
    // The copy progress window: caption, first and second line; close.
    virtual void showProgress(const QString& caption, const QString& line1, const QString& line2) = 0;
    virtual void closeProgress() = 0;
    // Refresh of the project manager's list.
    virtual void refreshList() = 0;
};

// The program's own host on `state`: attach, detach and the project-tree
// search of projects/project_files.h, the register through
// app::Upd_DataTbl, the copy window Frm_Repair_Msg. Its list refresh does
// nothing; the project manager's host refreshes its list.
class FileLayerHost : public ArchiveHost {
public:
    explicit FileLayerHost(app::AppState& state, QWidget* owner = nullptr) : state_(state), owner_(owner) {}
    app::AppState& state() override { return state_; }
    QWidget* owner() override { return owner_; }
    bool detach(const QString& database, const QString& kind) override;
    bool attach(const QString& database, const QString& kind) override;
    bool setsAsideOnServer(const QString& database) override;
    bool setAside(const QString& database, const QString& aside, const QString& kind) override;
    bool takeBack(const QString& database, const QString& aside) override;
    void dropAside(const QString& aside) override;
    QString findProject(const QString& database) override;
    void registerProject(const QString& projectName, const QString& folder, const RegisterValues& values) override;
    void showProgress(const QString& caption, const QString& line1, const QString& line2) override;
    void closeProgress() override;
    void refreshList() override {}

private:
    app::AppState& state_;
    QWidget* owner_;
};

// ---- folders ----

// <data root>/TEV8/QZ/TEMP/: where projects and masters are packed (each
// save in a work folder of its own).
QString localWorkFolder();
// <share root>/TEV8SVQZ/QZ/TEMP/: where drawings are packed and archives
// read (each run in a work folder of its own).
QString shareWorkFolder(const app::AppState& s);
// <share root>/TEV8SVQZ/QZ/QZDRW/ (kind "5") or QZSHOT/ (kind "6").
QString drawingRoot(const app::AppState& s, const QString& kind);

// ---- formats ----

// One line of the learning master file (without its CR LF): the finish
// name, a TAB and the cost-item code right-aligned in three characters with
// its leading blanks made "0" (three characters or more: whole).
QString learningLine(const QString& finishName, const QString& code);
// A register value as the register files hold it: its text, "Null" for none.
QByteArray registerFileText(const std::optional<QString>& value);

// ---- runs ----

enum class Outcome { Saved, Cancelled, Failed };

// What a compressed save (`save`) or read of a folder kind needs of the
// login: a project's save right 1, its read the project commands' right; a
// master, name master, finish-list file or the learning master the master
// management right; a shot-drawing folder the project commands' right; a
// drawing folder none. Each run checks it first; a refused run shows the
// refusal, changes nothing and ends Cancelled.
app::rights::Need archiveNeed(const QString& kind, bool save);

// Whose messages a run shows: the save dialog of projects and masters, the
// dialog of name masters and finish-list files, or the batch save.
enum class Flavor { Dialog, List, Batch };

struct DatabaseSave {
    QString kind;          // "0" project, "1" master, "2" name master, "3" finish-list file
    QString dataFile;      // the data file as found on disk ("…/Q80_<name>.MDF")
    QString base;          // archive base "Q80_<chosen name>"
    QString destFolder;    // where the pieces go
    QString objectName;    // shown in the progress window (project or master name)
    bool registerFiles = false; // projects: pack the register values too
    Flavor flavor = Flavor::Dialog;
};

// Detaches the database, copies its files into the local work folder under
// the base name, attaches it again, packs the copies (and the register
// files), writes the pieces and removes what it made. A failure shows its
// message and answers Failed; the database is attached again whatever
// failed after its detach. Cancelled: the user declined a question of the
// piece writer (pieces written before stay).
Outcome saveDatabase(ArchiveHost& host, const DatabaseSave& save);

// The learning master as "Q80_学習ﾏｽﾀｰ.101" … in destFolder.
Outcome saveLearningMaster(ArchiveHost& host, const QString& destFolder);

// Every ordinary file of `folder` (no sub-folders, hidden or system files)
// into the archive "<name>.lzh", written as "<name>.D01" … (kind "5") or
// "<name>.S01" … (kind "6") into destFolder.
Outcome saveDrawingFolder(ArchiveHost& host, const QString& folder, const QString& name, const QString& kind, const QString& destFolder);

// The register values of a project from DATATBL (first row of that name).
RegisterValues readRegisterValues(app::AppState& s, const QString& projectName);

// ---- file helpers shared by the saves and the reads ----

// The files a run makes in a work folder, removed by remove() (or at the
// end of its life unless kept): only what the run made, never anything else
// of the folder.
class WorkFiles {
public:
    explicit WorkFiles(QString folder) : folder_(std::move(folder)) {}
    ~WorkFiles() { remove(); }
    WorkFiles(const WorkFiles&) = delete;
    WorkFiles& operator=(const WorkFiles&) = delete;
    // The path of `name` in the folder, noted for removal.
    QString add(const QString& name);
    void remove();
    const QString& folder() const { return folder_; }

private:
    QString folder_;
    QStringList names_;
};

// A folder of one run (an archive read, a save's copies), named by
// platform::paths::workFolderIn inside `parent` and made; removed with
// everything in it when the object goes. A run killed half way leaves it to
// the clean-up at start (after the recovery of the run's journal record).
class WorkFolder {
public:
    WorkFolder(const QString& parent, const QString& operation);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    bool isValid() const { return valid_; }
    // The folder, ending with '/'.
    const QString& path() const { return path_; }

private:
    QString path_;
    bool valid_ = false;
};

// platform::Error 75 ("パス名が無効です。") naming the file and the reason.
platform::Error fileError(const QString& path, const QString& reason);
// Copies `from` to `to`, replacing `to`; the copy is written under a work
// name beside `to` and appears under its name only when complete and
// synced. Throws fileError.
void copyReplacing(const QString& from, const QString& to);
// Writes `bytes` as the whole file (throws fileError).
void writeBytes(const QString& path, const QByteArray& bytes);
// The path of the file in `folder` whose name matches `name` without regard
// to letter case; empty when there is none.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace archives
