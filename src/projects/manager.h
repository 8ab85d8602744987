#pragma once
// The project manager without its window: the folder tree of the project
// share, the project list of the selected folder (register rows joined with
// the lock table), its sorting, colours and remarks, the recent projects,
// the layout settings, the master and option lock, and the open command's
// path into the editing shell.
//
// Folder paths are relative to the share root, separated and ended by "\"
// as the register stores them ("TEV8SVQZ\QZ\DATA\sub\"); localPath() maps
// them onto this machine. The list is a GridModel of four columns (row 0 the header) that
// the window shows as it is; the remarks one cell of a second model.
#include "app/appstate.h"
#include "app/lock_kind.h"
#include "projects/new_project.h"
#include "platform/grid/gridmodel.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace projects {

inline const QString kRootFolder = QStringLiteral("TEV8SVQZ\\");
inline const QString kQzFolder = QStringLiteral("TEV8SVQZ\\QZ\\");
inline const QString kDataFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\");
inline const QString kTrashFolder = QStringLiteral("TEV8SVQZ\\QZ\\TRASH\\");
inline const QString kMstFolder = QStringLiteral("TEV8SVQZ\\QZ\\MST\\");
inline const QString kDbFolder = QStringLiteral("TEV8SVQZ\\QZ\\DB\\");
inline const QString kDrawingFolder = QStringLiteral("TEV8SVQZ\\QZ\\QZDRW\\");
inline const QString kShotFolder = QStringLiteral("TEV8SVQZ\\QZ\\QZSHOT\\");

inline const QString kConfirmTitle = QStringLiteral("確認");
inline const QString kErrorTitle = QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ");
inline const QString kEditing = QStringLiteral("編集中");
inline constexpr int kMinListRows = 50;

// Columns of the project list.
enum ListCol { ColNumber = 1, ColName = 2, ColDate = 3, ColState = 4 };

// A value's text, Null and Empty as "".
QString textOf(const platform::Value& v);
// The text without its trailing blanks.
QString rtrimmed(const QString& t);

// The local path of a share-relative path: <share root>/<path with "/">;
// empty when it would leave the share.
QString localPath(const app::AppState& s, const QString& relative);
// The location line of a share-relative folder: "データ場所：" and the
// folder of this machine as paths are shown (platform::paths::shown).
QString locationLine(const app::AppState& s, const QString& folder);
// True for the three system folders (exact comparison, case included).
bool isSystemFolder(const QString& path);
// True for the two folders above DATA, where no project may live.
bool isAboveData(const QString& path);
// A register date as the list shows it: "YYYY/MM/DD" (any readable date
// form; other texts as they are).
QString listDate(const QString& stored);
// The colour of a stored RGB value (red in the low byte).
QColor rgbColor(int rgb);
int colorRgb(const QColor& c);
// "Q80_" + name.
QString databaseOf(const QString& projectName);
// The busy box naming the holder of the last lock test.
void busyBox(const app::AppState& s);

// The settings of the window in TEVQZ8.ini, section MAINMENU.
QString settingsFile();

// The recent projects in the per-user store; entry 1 the newest.
struct RecentEntry {
    QString fullPath;
    QString fileName;
};
std::vector<RecentEntry> recentEntries(); // four entries, empty ones included
void AppSaveRecent(const QString& fullPath, const QString& fileName);

// How the manager's open commands hand a project over to the editing shell.
struct OpenRequest {
    QString projectName;
    // Also refused while the cost-item summary is edited (the open from the
    // recent projects).
    bool refuseWhileSummaryEdit = false;
    // The creator already holds the project's open locks and these
    // operation codes (a new project: its outline "23"); the open project
    // takes them over instead of taking its own, and keeps the master
    // choice its creator's open lock read (heldMasters), so that its close
    // gives up the in-use rows on exactly those masters.
    bool locksHeld = false;
    QList<app::LockKind> heldCodes;
    app::MasterChoice heldMasters;
};

// The open of a project just created (CreateProject): its creator holds the
// open locks on the masters it read and, when outlineLocked, the outline's
// "23", which the open project takes over.
OpenRequest createdProjectRequest(const QString& projectName, const NewProjectResult& created);

// The open of a project into the editing shell, implemented above the
// manager and handed to it: the locks, the schema upkeep, the masters, the
// open project object and the shell shown. False when the open was refused
// (nothing is then held).
class ProjectOpener {
public:
    virtual ~ProjectOpener() = default;
    virtual bool open(const OpenRequest& request) = 0;
};

// The project file layer behind the manager's move, repair and folder
// deletion. Each answers true when it succeeded.
class FileLayer {
public:
    virtual ~FileLayer() = default;
    virtual bool detach(app::AppState& s, const QString& database, const QString& kind) = 0;
    virtual bool attach(app::AppState& s, const QString& database, const QString& kind) = 0;
    virtual void killSleeping(app::AppState& s, const QString& database) = 0;
};

// The small masters of the maintenance menu ("単位ﾏｽﾀｰ", "用途ﾏｽﾀｰ",
// "構造ﾏｽﾀｰ"), each in a shared database of its own.
enum class SmallMaster { Tani, Yoto, Kozo };
// The lock code and database of a small master: "02" Q80_単位ﾏｽﾀｰ,
// "03" Q80_用途ﾏｽﾀｰ, "06" Q80_構造ﾏｽﾀｰ.
struct SmallMasterLock {
    app::LockKind code;
    QString database;
};
SmallMasterLock smallMasterLock(SmallMaster which);

// The master editors, implemented by their screens and handed to the
// manager window: shows the editor of the master modally over `parent` and
// returns when it has closed.
// The settings windows of the options menu that edit the system defaults
// (Conditions: 計算条件設定, the calculation and output conditions).
enum class SettingsWindow {
    CodeSettings, NameMasterSettings, ErrorDisplay, KamokuSet, Gakushu, MasterEnvironment, Conditions, Loss, FormulaInputMode
};

class MasterEditors {
public:
    virtual ~MasterEditors() = default;
    virtual void showSmallMaster(SmallMaster which, QWidget* parent) = 0;
    // The name-master maintenance of the master environment's name master.
    virtual void showNameMaster(QWidget* parent) = 0;
    // The detail-item code settings of the system defaults; the window gives
    // back the lock row "11" on the system file that the opener took.
    virtual void showSaimoku(QWidget* parent) = 0;
    // The settings windows of the options menu over the system defaults;
    // each gives back the lock row its opener took (SettingsLock).
    virtual void showSettings(SettingsWindow which, QWidget* parent) = 0;
    // The maintenance of the finish-list file of the system defaults
    // (仕上ﾘｽﾄﾌｧｲﾙ); its lock "04" is the editor's.
    virtual void showFinishListFile(QWidget* /*parent*/) {}
    // The defaults of the automatic formulas and of the memory formulas in
    // the basic information (自動演算設定, ﾒﾓﾘ式設定); no lock row.
    virtual void showAutoFormulaDefaults(QWidget* /*parent*/) {}
    virtual void showMemoryFormulaDefaults(QWidget* /*parent*/) {}
    // The rules editor 建具関連マスター on Q80_建具ﾏｽﾀｰ; the window gives back
    // the lock "08" that OpenTateguKanren took.
    virtual void showTateguKanren(QWidget* /*parent*/) {}
    // The elevation master 姿図ﾏｽﾀｰ on Q80_姿図ﾏｽﾀｰ in maintenance mode; the
    // window gives back the lock "07" that OpenSugatazu took.
    virtual void showElevationMaster(QWidget* /*parent*/) {}
};

// The project list read again and shown after a command changed the
// projects or their state, and the recent projects shown again after a
// command added one: implemented by the manager window, handed to the
// manager by the program's wiring.
class ListRefresh {
public:
    virtual ~ListRefresh() = default;
    virtual void refreshList() = 0;
    virtual void refreshRecent() {}
};

// How TreeViewGetPath ends a folder path: with its final "\" or without.
enum class TreePath { WithSeparator = 0, NoSeparator = 1 };
// How BukkenListRowSelect matches a name: the whole name (trailing blanks
// aside) or a part of it.
enum class NameMatch { Exact = 0, Contains = 1 };

class Manager {
public:
    explicit Manager(app::AppState& s);

    app::AppState& state() { return s_; }

    // ---- folder tree ----
    struct Node {
        QString text;
        int parent = 0; // 0: none
    };
    // Rebuilds the nodes (1-based; nodes()[0] unused) and selects `index`
    // (node 3, DATA, when out of range). An error shows its description.
    void TreeViewRead(int index);
    const std::vector<Node>& nodes() const { return nodes_; }
    int selectedNode() const { return selected_; }
    void selectNode(int index) { selected_ = index; }
    // The folder path of node `c_idx` (the selected one when -1); "" for no node.
    QString TreeViewGetPath(TreePath sw, int c_idx = -1) const;
    int parentOf(int index) const;

    // ---- project list ----
    platform::GridModel& list() { return list_; }
    platform::GridModel& remarks() { return remarks_; }
    const QString& currentFolder() const { return folder_; }
    QString dataPlace() const; // "データ場所：" + share root + folder
    QString txtName;           // the selected project's name
    QColor windowBack = QColor(Qt::white); // rows without a colour of their own

    // Reads the selected folder's projects; sorts and colours them.
    void BukkenListRead();
    // Recolours the rows from the register.
    void BukkenColorRead();
    // 0 when a row from s_row on matched (now selected), 1 when none did.
    int BukkenListRowSelect(NameMatch sw, const QString& s_nm, int s_row);
    // Shows the remarks of a row.
    void Biko_Dsp(int d_row);
    // The active cell moved to (col, row): name box and remarks.
    void rowEntered(int col, int row);
    // A click on the header of column c (0: re-sort by the current key).
    void headerClick(int col);
    // Reads SORT and CLICK and sorts as they say.
    void readSort();
    int sortDirection(int col) const { return dir_[col]; }
    int sortColumn() const { return sortCol_; }
    int lastFilledRow() const { return filled_; }
    // The active row's name, trimmed at its end.
    QString activeName() const;

    // Remarks editing: start (false after the busy box) and end (saves).
    bool startRemarksEdit();
    void endRemarksEdit(const QString& text);
    bool remarksEditing() const { return remarksOpen_; }

    // ---- locks of masters and options ----
    // Free when the row (login, kind, db) was added; busy when another
    // login holds the kind on db (any db when db is empty).
    app::LockResult HaitaLockMst(app::LockKind kind, const QString& db, bool force = false);

    // ---- folder events ----
    // Saves the current folder as the login's folder.
    void SaveLoginBukkenFolder();
    // The box text when a folder may not be renamed, else empty.
    QString FolderRenameChk(const QString& path) const;
    // Checks and performs a folder's rename; true when it was renamed.
    bool renameFolder(int node, const QString& newName);
    // True when the selected folder still exists (false: tree and list are rebuilt).
    bool selectedFolderExists();

    // ---- list refresh (not owned; null: nothing is refreshed) ----
    void setListRefresh(ListRefresh* refresh) { refresh_ = refresh; }
    ListRefresh* listRefresh() const { return refresh_; }
    // The refresh every command ends with.
    void refreshList()
    {
        if (refresh_)
            refresh_->refreshList();
    }
    // The recent projects of the menu shown again (AppSaveRecent changed them).
    void refreshRecent()
    {
        if (refresh_)
            refresh_->refreshRecent();
    }

    // ---- opening and the file layer (not owned; null: not available) ----
    void setOpener(ProjectOpener* opener) { opener_ = opener; }
    ProjectOpener* opener() const { return opener_; }
    void setFileLayer(FileLayer* files) { files_ = files; }
    FileLayer* fileLayer() const { return files_; }
    // The open command for the name box; true when the shell was shown.
    bool df_open();
    // Opening the recent entry with caption c; true when the shell was shown.
    bool openRecent(const QString& c);
    QString Current_Dir;

    // ---- move selection ----
    // Replaces the selection; the move commands follow moveEnabled.
    void setMoveFiles(const QStringList& folders, const QStringList& names);
    QStringList moveFolders, moveNames;
    // The folder (its full path) the single move last moved a project to.
    QString dlgTransferPath;
    std::function<void(bool enabled)> moveEnabled;

    // ---- start-up space check ----
    static void DiskSpace_Check(app::AppState& s);
    // The login's folder as the load selects it: the node or 3.
    int loginFolderNode();

private:
    void addFolders(const QString& local, int parent);
    void applySort(int col);
    void clearRemarks();

    app::AppState& s_;
    std::vector<Node> nodes_;
    int selected_ = 3;
    QString folder_;
    platform::GridModel list_;
    platform::GridModel remarks_;
    int dir_[5] = {0, 2, 2, 1, 2};
    int sortCol_ = 3;
    int filled_ = 0;
    bool remarksOpen_ = false;
    QString remarksProject_;
    ProjectOpener* opener_ = nullptr;
    FileLayer* files_ = nullptr;
    ListRefresh* refresh_ = nullptr;
};

// A master operation's lock: refused with the busy message while another
// login holds on `db` another operation (the in-use mark "99" aside) or
// `code`; else the login takes `code` on it. False after the busy box or a
// database error's box; true when taken (the caller gives it back).
bool TakeMasterLock(Manager& m, app::LockKind code, const QString& db);
bool TakeMasterLock(app::AppState& s, app::LockKind code, const QString& db);

// The maintenance menu's small master: refused with the busy message
// while another login holds another operation on the master's database
// (the in-use mark "99" aside) or holds its lock code; else the login takes
// the lock code, the editor is shown, and the lock is given back when it
// has closed (also when it failed). A database error shows its box.
void OpenSmallMaster(Manager& m, MasterEditors& editors, SmallMaster which, QWidget* parent);
// The same from the editing shell's ﾏｽﾀｰ menu, on the signed-in state.
void OpenSmallMaster(app::AppState& s, MasterEditors& editors, SmallMaster which, QWidget* parent);
// The maintenance menu's 仕上名称ﾏｽﾀｰ: the master environment's name master
// (`名称ﾏｽﾀｰ` of the basic-information `オプション` row); refused with the
// busy message while another login holds an operation on it other than
// the window row "01" and the in-use mark; else the login's window row is
// added, the maintenance shown, and exactly that row given back when it
// has closed. A database error shows its box.
void OpenNameMaster(Manager& m, MasterEditors& editors, QWidget* parent);
// The options menu's 細目設定: refused while the system file is open for
// editing or another login holds "11" on it; else the login takes "11" on
// the system file and the window is shown.
void OpenSaimoku(Manager& m, MasterEditors& editors, QWidget* parent);
// The maintenance menu's 建具関連ﾏｽﾀｰ: refused with the busy message while
// another login holds on Q80_建具ﾏｽﾀｰ another operation or "08"; else the
// login takes "08" on it and the rules editor is shown.
void OpenTateguKanren(Manager& m, MasterEditors& editors, QWidget* parent);
// 姿図ﾏｽﾀｰ: refused while another login holds "07" on Q80_姿図ﾏｽﾀｰ, else
// the lock taken and the maintenance window shown.
void OpenSugatazu(Manager& m, MasterEditors& editors, QWidget* parent);
// The lock row a settings window of the manager is opened under: code and
// database ("14" on the system file; "15" without a database; "05" on
// `Q80_科目設定`; "G1" on `Q80_学習ﾏｽﾀｰ`; "51" on the system file for the
// master environment; "13" on the system file for the conditions).
struct SettingsLock {
    app::LockKind code;
    QString database;
    bool systemFile = true; // refused while the system file is open for editing
    bool otherOperations = false; // refused while another login works on the database
};
SettingsLock settingsLock(SettingsWindow which);
// The options menu's ﾏｽﾀｰ環境設定, ｺｰﾄﾞ設定, 計算条件設定, 名称ﾏｽﾀｰ設定 and ｴﾗｰ表示設定 and the
// maintenance menu's 科目設定ﾏｽﾀｰ and 学習ﾏｽﾀｰ: refused with "ｼｽﾃﾑﾌｧｲﾙが編集中です。
// しばらくしてから再実行して下さい。" while the system file is open for
// editing (the options) and with the busy message while another login
// holds the lock row (or, for 科目設定ﾏｽﾀｰ, another operation on its
// database); else the login takes it and the window is shown (the window
// gives the row back).
void OpenSettings(Manager& m, MasterEditors& editors, SettingsWindow which, QWidget* parent);

} // namespace projects

namespace projects {
// The list refresh of the manager's commands (nothing without a refresh).
inline void BukkenList_Refresh(projects::ListRefresh* refresh)
{
    if (refresh)
        refresh->refreshList();
}
inline void BukkenList_Refresh(projects::Manager& m) { m.refreshList(); }
} // namespace projects
