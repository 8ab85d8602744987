// The project manager driven through its window and its logic: the folder
// tree, the list of a folder (register rows and locks), sorting by the saved
// settings and header clicks, row colours, the recent projects, the items
// switched by rights, remarks editing, the folder commands, the register
// repair, the lock commands and the move, on both backends.
#include "app/firststart.h"
#include "app/shared_connections.h"
#include "app/locks.h"
#include "app/rights.h"
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "app/schema/outline_tables.h"
#include "app/schema/system_tables.h"
#include "app/schema/takeoff_tables.h"
#include "common/settings_files.h"
#include "platform/ui/gridview.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "platform/test_data_root.h"
#include "projects/commands.h"
#include "projects/maintenance.h"
#include "projects/partner_programs.h"
#include "app/serverconn.h"
#include "projects/manager.h"
#include "projects/trash.h"
#include "projects/ui/compress_dialog.h"
#include "projects/ui/file_dialogs.h"
#include "projects/ui/manager_dialogs.h"
#include "common/progress.h"
#include "projects/ui/s_menu.h"
#include "support/dbtest.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QTemporaryDir>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QSplitter>
#include <QScreen>
#include <QTimer>

namespace manager_test {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;
using namespace projects;

namespace {

// The list refresh the manager window gives: the list read again.
struct ReadsList : projects::ListRefresh {
    // Registers itself with the manager for its own lifetime. Declare it after the manager in a
    // test, so that it is destroyed first and its destructor still finds the manager alive.
    explicit ReadsList(projects::Manager& m) : m_(m) { m_.setListRefresh(this); }
    ~ReadsList() override { m_.setListRefresh(nullptr); }
    void refreshList() override { m_.BukkenListRead(); }
    // A plain reference, so the manager is not owned here.
    projects::Manager& m_;
};

// kMe is the login under test. Rows written under kOther play a second user whose locks stand in
// the way.
const QString kMe = QStringLiteral("田中");
const QString kOther = QStringLiteral("佐藤");
// Folders in the form the register stores: relative to the share root, with backslashes and a
// closing backslash. The same folders on disk are addressed with '/' below the root, as in
// touch().
const QString kFolderA = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\A\\");
const QString kFolderB = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\B\\");

// The project file layer as the manager uses it: what was detached and attached.
struct FakeFileLayer : FileLayer {
    // Reports success without touching a database, so the callers go on to move the files that
    // touch() made. The names are kept in call order for the tests to check.
    bool detach(app::AppState&, const QString& db, const QString&) override
    {
        detached << db;
        return true;
    }
    bool attach(app::AppState&, const QString& db, const QString&) override
    {
        attached << db;
        return true;
    }
    void killSleeping(app::AppState&, const QString&) override {}
    QStringList detached, attached;
};

// Fixture for the manager tests. Each test gets its own copy of the system database, a temporary
// share with a small folder tree, and scripted message boxes whose answers are queued in advance.
// The helpers write rows and files directly, past the program's own logic, to set up the state a
// test needs.
class ManagerTest : public testsupport::DbTest {
protected:
    // When setUpMadeOnce returns false nothing below runs, and the pointers stay null. Otherwise
    // the share, the connection and the state are built anew, so tests do not see each other's
    // rows or files.
    void SetUp() override
    {
        // The basic information's system tables and the login, made one by one
        // once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("project-manager"), [this] {
                auto sys = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
                for (const auto& t : schema::basicInfoSystemTables())
                    sys->createTable(t);
                // The login starts in folder A. This is what loginFolderNode and the first tree
                // selection of a loaded window go by.
                sys->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, 物件フォルダ) VALUES (?, ?)"), {Value(kMe), Value(kFolderA)});
            }))
            return;
        root_ = std::make_unique<TestDataRoot>();
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        // A borrowed pointer: sys_ keeps the connection and, being declared before s_, outlives
        // it.
        s_.cnSystem = sys_.get();
        s_.loginName = kMe;
        s_.userKengen = QStringLiteral("11111"); // every right; the rights tests set their own
        s_.shareRoot = root_->root();
        // Both hooks send the program's database requests to the fixture. Databases a test makes
        // with newDatabase are therefore found by name alone.
        s_.openDatabase = [this](const QString& name) { return connect(name); };
        s_.resolveDatabase = [this](const QString&, const QString& name) { return settingsFor(name); };
        // The tree fixes the node numbers used throughout. B holds a subfolder, so it cannot be
        // renamed, C is empty, and the dot in x.abc is there to have that folder left out.
        for (const char* d : {"A", "B", "B/sub", "x.abc", "C"})
            QDir().mkpath(root_->root() + QStringLiteral("/TEV8SVQZ/QZ/DATA/") + d);
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        // The message object is installed globally, so it is removed before the databases go and
        // before another test installs its own.
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }

    // Writes a register row without making any file. An empty colour is stored as NULL, which
    // means the row has none of its own, while a given colour is stored as the number.
    void addProject(const QString& name, const QString& folder, const QString& date, const QString& number = {},
                    const Value& colour = Value())
    {
        sys_->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ, 物件管理番号, 背景色) VALUES (?, ?, ?, ?, ?)"),
                      {Value(name), Value(date), Value(folder), Value(number), colour.isEmpty() ? Value::null() : colour});
    }
    // Inserts a lock row directly, without the check the program makes first, so a test can play
    // any user. The database name carries the prefix Q80_, unlike the project name in the
    // register: project P1 is locked as Q80_P1.
    void lock(const QString& user, const QString& db, const QString& code)
    {
        sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, ?)"),
                      {Value(user), Value(db), Value(code)});
    }
    // Counts the rows of one lock code whoever holds them. A count of 0 after an operation shows
    // that its lock was given back.
    long long lockCount(const QString& code)
    {
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = ?"), {Value(code)}).toInt();
    }
    // Makes a one-byte file at a path relative to the share root, written with '/'. It is enough
    // wherever only the presence of a project file matters.
    void touch(const QString& relative)
    {
        QFile f(root_->root() + QLatin1Char('/') + relative);
        // Opening a file for writing does not create its folder, so the path is made first. This
        // also lets tests name folders that SetUp did not make, such as the trash.
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    // The manager with folder node `path` selected and its list read.
    void selectFolder(Manager& m, const QString& path)
    {
        // Reads the tree with node 3, DATA, selected. If no node has the wanted path, DATA simply
        // stays selected and its list is read.
        m.TreeViewRead(3);
        // Folder nodes count from 1, so entry 0 is passed over.
        for (int i = 1; i < int(m.nodes().size()); ++i)
            if (m.TreeViewGetPath(TreePath::WithSeparator, i) == path)
                m.selectNode(i);
        // The helper reads the list explicitly after selecting, so the rows belong to the new
        // folder whatever selecting alone does.
        m.BukkenListRead();
    }
    // Collects one column from the filled rows only. Row 0 holds the headings, and the empty rows
    // that pad the grid to its minimum lie after lastFilledRow.
    QStringList column(Manager& m, int col)
    {
        QStringList out;
        for (int r = 1; r <= m.lastFilledRow(); ++r)
            out << m.list().text(col, r);
        return out;
    }
    // The texts of the boxes shown so far, in order. They add up until messages_->clear(), so a
    // test that checks an exact list clears them before the next step.
    QStringList boxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }

    // The order of these members matters at the end of a test: s_ points into sys_ and is declared
    // after it, so it is destroyed first.
    std::unique_ptr<TestDataRoot> root_;
    std::unique_ptr<Connection> sys_;
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
    // Used only by tests that pass it to setFileLayer, which are those that move project files.
    FakeFileLayer files_;
};

// The numbering shown here is relied on by the other tests: 1 TEV8SVQZ, 2 QZ, 3 DATA, 4 A, 5 B, 6
// sub, 7 C. Adding a folder to SetUp shifts every node after it.
TEST_P(ManagerTest, TreeListsFoldersBelowDataAndBuildsTheirPaths)
{
    Manager m(s_);
    m.TreeViewRead(3);
    QStringList texts;
    for (size_t i = 1; i < m.nodes().size(); ++i)
        texts << m.nodes()[i].text;
    // x.abc looks like a file name and is left out; folders in name order, depth first.
    EXPECT_EQ(texts, (QStringList{"TEV8SVQZ", "QZ", "DATA", "A", "B", "sub", "C"}));
    EXPECT_EQ(m.TreeViewGetPath(TreePath::WithSeparator, 6), QStringLiteral("TEV8SVQZ\\QZ\\DATA\\B\\sub\\"));
    EXPECT_EQ(m.TreeViewGetPath(TreePath::NoSeparator, 6), QStringLiteral("TEV8SVQZ\\QZ\\DATA\\B\\sub"));
    // A value that is neither of the two path forms gives an empty path instead of falling back to
    // one of them.
    EXPECT_EQ(m.TreeViewGetPath(static_cast<TreePath>(2), 6), QString());
    // Without an index the path is that of the selected node, which TreeViewRead(3) set to DATA.
    EXPECT_EQ(m.TreeViewGetPath(TreePath::WithSeparator), kDataFolder);
    EXPECT_EQ(m.loginFolderNode(), 4); // the login's folder A
}

// Covers which register rows belong to a folder and what the list shows beside them. Only the
// register is filled here; no project file exists, so the rows come from the table alone.
TEST_P(ManagerTest, ListShowsTheFolderRegisterRowsWithTheirLockState)
{
    addProject("P1", kFolderA, "2024/01/05", "10");
    addProject("P2", QStringLiteral("tev8svqz\\qz\\data\\a\\"), "2024/03/01", "2"); // case differs: listed
    addProject("P3", kFolderB, "2024/02/01");
    addProject("P4", kFolderA, "2023/12/31", "7");
    lock(kOther, "Q80_P1", "32");             // any code of anybody marks the project
    lock(kOther, "Q80_名称ﾏｽﾀｰ", "99");       // a master's lock does not
    Manager m(s_);
    selectFolder(m, kFolderA);
    // Three projects still give the minimum number of grid rows; the rest are empty.
    EXPECT_EQ(m.list().maxRows(), kMinListRows);
    // Sorted by date, newest first, with no settings.
    EXPECT_EQ(column(m, ColName), (QStringList{"P2", "P1", "P4"}));
    EXPECT_EQ(column(m, ColDate), (QStringList{"2024/03/01", "2024/01/05", "2023/12/31"}));
    // The states stand in the order of the names above, P2, P1, P4, so only the middle one is
    // marked as being edited.
    EXPECT_EQ(column(m, ColState), (QStringList{"", kEditing, ""}));
    // Reading the list makes its first row the active one, and the name field follows it.
    EXPECT_EQ(m.txtName, QStringLiteral("P2"));
    // The folder that was listed is also left in the state, where other commands find it.
    EXPECT_EQ(s_.bukkenFolder, kFolderA);

    // An empty folder: 50 empty rows, no name, no remarks.
    selectFolder(m, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\C\\"));
    EXPECT_EQ(m.lastFilledRow(), 0);
    EXPECT_EQ(m.list().maxRows(), kMinListRows);
    EXPECT_TRUE(m.txtName.isEmpty());
    EXPECT_TRUE(m.remarks().text(1, 1).isEmpty());
    // An empty folder is an ordinary case and raises no box.
    EXPECT_TRUE(messages_->calls().empty());
}

// The sort is kept as four digits in SORT and a column number in CLICK. The digit at the clicked
// column gives the direction, 1 up and 2 down: with 2211 and column 1 the number sorts down, with
// 1121 and column 2 the name sorts up.
TEST_P(ManagerTest, SortFollowsTheSavedSettingsAndHeaderClicks)
{
    // By number and by date the descending order is A, C, B, and by name it is A, B, C. The
    // expected list therefore tells a sort by name from the fallback to the date.
    addProject("B", kFolderA, "2024/01/01", "1");
    addProject("A", kFolderA, "2024/03/01", "3");
    addProject("C", kFolderA, "2024/02/01", "2");
    struct Case {
        const char* sort;
        const char* click;
        QStringList names;
    };
    // SORT must have four digits and CLICK must be a column number. 121 is one digit short and x
    // is no number, so both cases end in the default order.
    for (const Case& c : {Case{"2211", "1", {"A", "C", "B"}},   // 管理番号 descending
                          Case{"121", "3", {"A", "C", "B"}},    // bad SORT: 更新日付 descending
                          Case{"1121", "x", {"A", "C", "B"}},   // bad CLICK: the same
                          Case{"1121", "2", {"A", "B", "C"}}}) {
        SCOPED_TRACE(c.sort + std::string("/") + c.click);
        // The settings are written before this round's manager is built, so it starts from them as
        // a new run of the program would.
        func::WriteIni(settingsFile(), "MAINMENU", "SORT", c.sort);
        func::WriteIni(settingsFile(), "MAINMENU", "CLICK", c.click);
        Manager m(s_);
        selectFolder(m, kFolderA);
        EXPECT_EQ(column(m, ColName), c.names);
    }
    // The loop left 1121 and 2 in the file, so known values are put back before the clicks are
    // tested.
    func::WriteIni(settingsFile(), "MAINMENU", "SORT", "2211");
    func::WriteIni(settingsFile(), "MAINMENU", "CLICK", "1");
    Manager m(s_);
    selectFolder(m, kFolderA);
    m.headerClick(ColName); // the first click: its saved direction, descending
    EXPECT_EQ(column(m, ColName), (QStringList{"C", "B", "A"}));
    // A second click on the same heading turns the direction round.
    m.headerClick(ColName);
    EXPECT_EQ(column(m, ColName), (QStringList{"A", "B", "C"}));
    // The clicks are written back to the file. The second digit is 1 because the name was last
    // sorted up, and CLICK names column 2, so the next start begins with this order.
    EXPECT_EQ(func::ReadIni(settingsFile(), "MAINMENU", "SORT"), QStringLiteral("2122"));
    EXPECT_EQ(func::ReadIni(settingsFile(), "MAINMENU", "CLICK"), QStringLiteral("2"));
}

// Rows are coloured from the register, and the remarks cell follows the active row. P1 has the
// later date, so it is row 1 and P2 is row 2.
TEST_P(ManagerTest, RowsTakeTheirRegisterColourAndRemarksShowForTheActiveRow)
{
    addProject("P1", kFolderA, "2024/01/02", "", Value(0x0000FF)); // red
    addProject("P2", kFolderA, "2024/01/01");
    // addProject leaves the remarks unset, so they are added to P1 alone and P2 keeps NULL.
    sys_->execute(QStringLiteral("UPDATE DATATBL SET 備考 = ? WHERE 物件名 = ?"), {Value("メモ"), Value("P1")});
    Manager m(s_);
    // Rows without a colour of their own take this background, so it is set before the list is
    // read.
    m.windowBack = QColor(Qt::white);
    selectFolder(m, kFolderA);
    // The stored number has red in its lowest byte: 0x0000FF becomes red 255, green 0, blue 0.
    // Reading it as a web colour would give blue.
    EXPECT_EQ(m.list().backColor(3, 1), QColor(255, 0, 0));
    EXPECT_EQ(m.list().backColor(3, 2), QColor(Qt::white));
    EXPECT_EQ(m.remarks().text(1, 1), QStringLiteral("メモ"));
    // The column comes first and the row second, so this enters row 2, P2. Its NULL remarks must
    // clear the cell instead of leaving P1's text there.
    m.rowEntered(1, 2);
    EXPECT_EQ(m.remarks().text(1, 1), QString());
    EXPECT_EQ(m.txtName, QStringLiteral("P2"));
}

// The edit belongs to the project it was started on, not to the row that is active when it ends.
// The lock row of code 97 exists just between start and end.
TEST_P(ManagerTest, RemarksEditingTakesItsLockAndStoresOnTheEditedProject)
{
    addProject("P1", kFolderA, "2024/01/02");
    addProject("P2", kFolderA, "2024/01/01");
    Manager m(s_);
    selectFolder(m, kFolderA);
    // Another user's lock on the project, though of a different code, is enough to refuse the
    // edit. The box names the holder.
    lock(kOther, "Q80_P1", "99");
    EXPECT_FALSE(m.startRemarksEdit());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("確認"));
    // The other user's row is removed so that the same call can now succeed.
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));

    ASSERT_TRUE(m.startRemarksEdit());
    EXPECT_EQ(lockCount("97"), 1);
    m.rowEntered(1, 2); // another row selected while the cell is open
    // The text must reach P1 although P2 is the active row by now. Storing by the active row would
    // put the remarks on the wrong project.
    m.endRemarksEdit(QStringLiteral("新しい備考"));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 備考 FROM DATATBL WHERE 物件名 = 'P1'")).toText(), QStringLiteral("新しい備考"));
    // P2 must still be NULL, not merely empty, which shows that its row was not written at all.
    EXPECT_TRUE(sys_->scalar(QStringLiteral("SELECT 備考 FROM DATATBL WHERE 物件名 = 'P2'")).isNull());
    // Ending the edit also gives the lock back; otherwise the project would stay marked as in use
    // for other logins.
    EXPECT_EQ(lockCount("97"), 0);
}

// The list has four places, with the newest first. A project that is already listed keeps its
// place instead of moving to the front.
TEST_P(ManagerTest, RecentProjectsKeepTheirPlaceAndDropTheOldest)
{
    for (const char* n : {"a", "b", "c"})
        AppSaveRecent(n, n);
    AppSaveRecent("B", "B"); // present without regard to case: nothing changes
    // Reads the stored list afresh at each call. Unused places come back as empty entries, so the
    // result has four items even when fewer projects were saved.
    auto names = [] {
        QStringList out;
        for (const auto& e : recentEntries())
            out << e.fullPath;
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"c", "b", "a", ""}));
    // The path and the file name are stored separately, and the blank at the end of the name must
    // survive. With e saved next, the list goes from d, c, b, a to e, d, c, b, so a drops out.
    AppSaveRecent("d", "d ");
    AppSaveRecent("e", "e");
    EXPECT_EQ(names(), (QStringList{"e", "d", "c", "b"}));
    EXPECT_EQ(recentEntries()[1].fileName, QStringLiteral("d "));

    s_menu w(s_);
    // The menu is filled from the stored list without loading the window, so no database work is
    // involved here.
    w.AppSetRecent();
    // The menu items count from 1, while recentEntries counts from 0, so item 1 shows the newest
    // entry.
    EXPECT_EQ(w.item("MNUFILEARRAY(1)")->text(), QStringLiteral("e"));
    EXPECT_TRUE(w.item("MNUFILEARRAY(4)")->isVisible());
    EXPECT_TRUE(w.item("MNUFILEARRAY(5)")->isVisible());
}

// Checks the texts the load sets and then, for several rights strings and editions, which items
// are enabled. It samples single items; the next test goes through the commands one by one.
TEST_P(ManagerTest, WindowLoadsWithItsTextsAndSwitchesItemsByRights)
{
    addProject("P1", kFolderA, "2024/01/02");
    s_menu w(s_);
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TEV 仕上 Ver.8.0"));
    EXPECT_EQ(w.imText1->text(), QStringLiteral("LOGIN : 田中"));
    // One form: this machine's folder with '/' throughout, ending in '/'.
    EXPECT_EQ(w.imText2->text(), QStringLiteral("データ場所：") + s_.shareRoot + "/TEV8SVQZ/QZ/DATA/A/");
    // The load opens the tree at the folder stored for the login.
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("A"));
    EXPECT_EQ(w.vaSpread1->gridModel()->text(ColName, 1), QStringLiteral("P1"));
    // Row 0 of the grid is the heading row, so projects start at row 1.
    EXPECT_EQ(w.vaSpread1->gridModel()->text(ColName, 0), QStringLiteral("工事名称"));
    // Items whose operation is not there stay disabled whatever the rights.
    EXPECT_FALSE(w.item("dm_KamokuS")->isEnabled());
    EXPECT_FALSE(w.item("dm_namemaster")->isEnabled());
    EXPECT_FALSE(w.item("mnu_bc_3")->isEnabled()); // no move selection yet

    // An item can be enabled only if its command has an operation. These four get one that does
    // nothing, so that only the rights decide below.
    for (const char* key : {"copy", "fsv", "loginusr", "deltrash"})
        w.setCommand(key, [] {});
    struct Case {
        const char* rights;
        int edition;
        bool copy, fsv, trash, master, folders;
    };
    // The rights are read by position. With edition 0 a 1 in the first place gives everything here
    // but the masters, in the second copying and the trash, in the third only the masters. With
    // edition 4 the trash goes by the fifth place instead, so "1    " loses it and "1   1" has it.
    for (const Case& c : {Case{"1    ", 0, true, true, true, false, true}, Case{" 1   ", 0, true, false, true, false, false},
                          Case{"  1  ", 0, false, false, false, true, false}, Case{"1    ", 4, true, true, false, false, true},
                          Case{"1   1", 4, true, true, true, false, true}}) {
        SCOPED_TRACE(c.rights);
        s_.userKengen = QLatin1String(c.rights);
        s_.kihonJohoOpt = c.edition;
        // The rights and the edition are plain fields of the state, so they must both be set
        // before this call carries them to the items.
        w.applyRights();
        EXPECT_EQ(w.item("mnu_copy")->isEnabled(), c.copy);
        EXPECT_EQ(w.item("mnu_pop_copy")->isEnabled(), c.copy);
        EXPECT_EQ(w.item("df_EditCheck")->isEnabled(), c.copy);
        EXPECT_EQ(w.item("mnu_Fsv")->isEnabled(), c.fsv);
        EXPECT_EQ(w.item("mnu_pop_Fsv")->isEnabled(), c.fsv);
        EXPECT_EQ(w.item("mnu_delTrash")->isEnabled(), c.trash);
        EXPECT_EQ(w.item("me_mst_knri")->isEnabled(), c.master);
        EXPECT_EQ(w.item("mnu_LoginUsr")->isEnabled(), c.master);
        // A toolbar button and its menu item run one command: they agree.
        EXPECT_EQ(w.item("tb_Copy")->isEnabled(), c.copy);
        EXPECT_EQ(w.item("mnupopT(0)")->isEnabled(), c.folders);
        EXPECT_EQ(w.item("mnuFolderAdd")->isEnabled(), c.folders);
        EXPECT_EQ(w.item("mnu_RRbc_2")->isEnabled(), c.copy);
        EXPECT_TRUE(w.item("mnuSearch")->isEnabled()); // not switched by rights
    }
}

// Every command of the window, for each set of rights: the dispatch that
// menus, pop-ups, buttons and keys reach runs it or refuses it with the
// system's message exactly when its items are enabled, and twins agree.
TEST_P(ManagerTest, EveryCommandRunsOrIsRefusedAsItsItemsAreGreyed)
{
    // Each command found on an item is run under each rights string, and the outcome is compared
    // with the rights table and with the state of the items. A new command is picked up without a
    // change here, provided that it has a row in that table.
    addProject("P1", kFolderA, "2024/01/02");
    s_menu w(s_);
    QStringList ran;
    QMultiHash<QString, QString> itemsOf; // command -> its items
    // Items without a command, such as plain menus, give an empty key and are left out. Several
    // items can share a key, hence the multi-hash.
    for (const QString& name : w.itemNames())
        if (const QString key = w.commandOf(name); !key.isEmpty())
            itemsOf.insert(key, name);
    const QStringList keys = QStringList(itemsOf.uniqueKeys());
    // The commands' own work is not the matter here: each records its run.
    for (const QString& key : keys)
        w.setCommand(key, [&ran, key] { ran << key; });
    // The move command's item is disabled while nothing is selected for a move. A selection is
    // made up here, so that only the rights can disable it.
    w.manager().setMoveFiles({kFolderA}, {QStringLiteral("P1")});

    using app::rights::Need;
    struct Case {
        const char* rights;
        int edition;
        QList<Need> granted;
    };
    // Each row lists the full set of needs its rights string grants. Need::None is in every one,
    // since such commands are open even to a login without rights. Project and Trash both follow
    // from a 1 in the second place, but ProjectSave and Folder need the first.
    const Case cases[] = {
        {"     ", 0, {Need::None}},
        {"1    ", 0, {Need::None, Need::Project, Need::ProjectSave, Need::Folder, Need::Trash}},
        {" 1   ", 0, {Need::None, Need::Project, Need::Trash}},
        {"  1  ", 0, {Need::None, Need::Master}},
        {"11111", 0, {Need::None, Need::Project, Need::ProjectSave, Need::Folder, Need::Trash, Need::Master}},
        {"1    ", 4, {Need::None, Need::Project, Need::ProjectSave, Need::Folder}},
        {"    1", 4, {Need::None, Need::Trash}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("rights '%1' edition %2").arg(QLatin1String(c.rights)).arg(c.edition).toStdString());
        s_.userKengen = QLatin1String(c.rights);
        s_.kihonJohoOpt = c.edition;
        w.applyRights();
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString());
            // The table is the reference for both sides: it says what a command needs, and the
            // case above says whether that is granted.
            const auto need = app::rights::needOf(app::rights::Window::Manager, key);
            ASSERT_TRUE(need.has_value()) << "a command without its row in the rights table";
            // Both records are emptied before the run, so the checks below see the effect of this
            // one command only.
            ran.clear();
            messages_->clear();
            w.runCommand(key);
            // The command counts as allowed only if it ran exactly once and nothing else ran with
            // it.
            const bool allowed = ran == QStringList{key};
            EXPECT_EQ(allowed, c.granted.contains(*need));
            // The menu item, the pop-up item and the toolbar button of a command must all agree
            // with what the dispatch did.
            for (const QString& item : itemsOf.values(key)) {
                if (w.item(item)->isVisible()) { // a hidden item is never enabled
                    EXPECT_EQ(w.item(item)->isEnabled(), allowed) << item.toStdString();
                }
            }
            if (allowed) {
                EXPECT_TRUE(messages_->calls().empty());
            } else {
                // A refusal is a single critical box, with its text built from the same need the
                // table gave.
                ASSERT_EQ(messages_->calls().size(), 1u);
                EXPECT_EQ(messages_->calls()[0].text, app::rights::refusalText(s_, *need));
                EXPECT_TRUE(messages_->calls()[0].text.startsWith(QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢田中｣には")));
                EXPECT_EQ(messages_->calls()[0].icon, mb::Critical);
            }
        }
        // The pairs that once disagreed, and the menus that hold nothing allowed.
        EXPECT_EQ(w.item("mnu_select_Fsv")->isEnabled(), w.item("mnu_Fsv")->isEnabled());
        EXPECT_EQ(w.item("mnuFolderAdd")->isEnabled(), w.item("mnupopT(0)")->isEnabled());
        EXPECT_EQ(w.item("mnuFolderDelete")->isEnabled(), w.item("mnupopT(3)")->isEnabled());
        EXPECT_TRUE(w.item("mnu_InitKihon")->isEnabled()); // its own rows are open to every login
        // A menu is enabled when it holds something the login may use. The master menu needs the
        // master right, while the project menu keeps entries that are open to all.
        EXPECT_EQ(w.item("me_mst_knri")->isEnabled(), c.granted.contains(Need::Master));
        EXPECT_TRUE(w.item("me_bukken")->isEnabled()); // 検索 and 色設定 need no right
    }
}

// Follows one session through the window: clicks in the tree, deletion of a folder, a refresh by
// key, a remarks edit, and closing. Later steps depend on the folder and row that earlier ones
// left selected.
TEST_P(ManagerTest, WindowFollowsTheTreeTheKeysAndTheRemarksCell)
{
    addProject("P1", kFolderA, "2024/01/02");
    addProject("P3", kFolderB, "2024/01/02");
    // The folder must exist before Form_Load, because the tree is filled from the disk during the
    // load.
    QDir().mkpath(s_.shareRoot + "/TEV8SVQZ/QZ/DATA/B/空");
    s_menu w(s_);
    // With the window as the list refresh, commands that change folders can update the window's
    // own tree and texts.
    w.manager().setListRefresh(&w); // as the program connects it
    ASSERT_TRUE(w.Form_Load());
    QTreeWidgetItem* b = w.TreeView1->findItems("B", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(b, nullptr);
    // The window is not shown in this test, so the signal is sent directly instead of through a
    // mouse click.
    emit w.TreeView1->itemClicked(b, 0);
    EXPECT_EQ(w.manager().txtName, QStringLiteral("P3"));
    EXPECT_EQ(w.imText2->text(), QStringLiteral("データ場所：") + s_.shareRoot + "/TEV8SVQZ/QZ/DATA/B/");
    // A click also stores the folder with the login, which is where the next start opens.
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 物件フォルダ FROM ログイン")).toText(), kFolderB);

    // An empty folder deleted: the location names the folder shown now.
    if (QTreeWidgetItem* empty = w.TreeView1->findItems("空", Qt::MatchExactly | Qt::MatchRecursive).value(0)) {
        emit w.TreeView1->itemClicked(empty, 0);
        EXPECT_EQ(w.imText2->text(), QStringLiteral("データ場所：") + s_.shareRoot + "/TEV8SVQZ/QZ/DATA/B/空/");
        // Answers are queued before the action that asks, because the box is shown and answered
        // inside the call.
        messages_->answer(mb::OK);
        w.item("mnuFolderDelete")->trigger();
        EXPECT_FALSE(QDir(s_.shareRoot + "/TEV8SVQZ/QZ/DATA/B/空").exists()) << boxes().join(" / ").toStdString();
        // After the deletion the parent folder B is shown, and the location text must follow it.
        EXPECT_EQ(w.imText2->text(), QStringLiteral("データ場所：") + s_.shareRoot + "/TEV8SVQZ/QZ/DATA/B/");
    } else {
        ADD_FAILURE() << "the new folder is not in the tree";
    }
    // The item is looked up again because the pointer from before the deletion may no longer be
    // part of the tree.
    emit w.TreeView1->itemClicked(w.TreeView1->findItems("B", Qt::MatchExactly | Qt::MatchRecursive).value(0), 0);

    // The new row is later than P3's, so once the list is read again it stands in row 1 and is the
    // active project for the remarks below.
    addProject("P4", kFolderB, "2024/01/03");
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(&w, &f5); // the list is a snapshot until read again
    EXPECT_EQ(w.manager().list().text(ColName, 1), QStringLiteral("P4"));

    emit w.vaSpread2->cellDoubleClicked(1, 1);
    ASSERT_TRUE(w.manager().remarksEditing());
    // The text is put into the grid model as the open cell would leave it. remarksLeave then ends
    // the edit, stores the text and gives the lock back.
    w.manager().remarks().setText(1, 1, QStringLiteral("備考です"));
    w.remarksLeave();
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 備考 FROM DATATBL WHERE 物件名 = 'P4'")).toText(), QStringLiteral("備考です"));
    EXPECT_EQ(lockCount("97"), 0);

    // Closing releases the login and keeps the layout.
    sys_->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '1'"));
    // Closing the window clears the login's in-use mark and writes the column widths to the
    // settings file.
    w.close();
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 使用状況 FROM ログイン")).toDisplayText(), QString());
    EXPECT_FALSE(func::ReadIni(settingsFile(), "MAINMENU", "COLWIDTH").isEmpty());
}

// The window opens at its design size with a remarks pane a few lines
// high; the name column and the remarks cell follow the window's size; the
// user's size and splitter come back at the next start.
TEST_P(ManagerTest, WindowOpensAtItsDesignLayoutFollowsItsSizeAndKeepsTheUsersLayout)
{
    using namespace platform::gridunits;
    addProject("P1", kFolderA, "2024/01/02");
    // Column widths are kept in the grid's own units, so each is converted before adding. The sum
    // over columns 0 to 4 should fill the visible width of the list.
    auto listWidth = [](s_menu& w) {
        int sum = 0;
        for (int c = 0; c <= 4; ++c)
            sum += widthToPixels(w.manager().list().colWidth(c));
        return sum;
    };
    {
        // The first window lives in its own block, so that it is closed and destroyed before the
        // second one reads the saved layout.
        s_menu w(s_);
        ASSERT_TRUE(w.Form_Load());
        w.show();
        // Sizes are settled through events, so these are processed before anything is measured.
        // The same holds after the resize below.
        QCoreApplication::processEvents();
        // On a screen smaller than 900 by 600 the window cannot reach its design size, so the
        // expected minimum is capped at what the screen offers.
        const QSize avail = w.screen()->availableSize();
        EXPECT_GE(w.width(), std::min(900, avail.width()));
        EXPECT_GE(w.height(), std::min(600, avail.height()));
        const int line = w.vaSpread2->fontMetrics().height();
        EXPECT_GE(w.vaSpread2->viewport()->height(), 3 * line);
        EXPECT_GE(heightToPixels(w.manager().remarks().rowHeight(1)), 3 * line);
        // The small tolerance leaves room for rounding between grid units and pixels.
        EXPECT_NEAR(widthToPixels(w.manager().remarks().colWidth(1)), w.vaSpread2->viewport()->width(), 8);
        EXPECT_NEAR(listWidth(w), w.vaSpread1->viewport()->width(), 8);

        const double name = w.manager().list().colWidth(ColName);
        w.resize(w.width() + 300, w.height() + 200);
        QCoreApplication::processEvents();
        // The name column takes up the whole gain in width. With 300 pixels more for the window it
        // grows by about 300, and the other columns keep theirs.
        EXPECT_NEAR(widthToPixels(w.manager().list().colWidth(ColName)) - widthToPixels(name), 300, 8);
        EXPECT_NEAR(listWidth(w), w.vaSpread1->viewport()->width(), 8);
        EXPECT_NEAR(widthToPixels(w.manager().remarks().colWidth(1)), w.vaSpread2->viewport()->width(), 8);
        EXPECT_NEAR(heightToPixels(w.manager().remarks().rowHeight(1)), w.vaSpread2->viewport()->height(), 8);

        // The two parts add up to the window's width, and 333 is unusual enough to be recognised
        // when it comes back.
        w.PicSep->setSizes({333, w.width() - 333});
        w.close();
    }
    // The saved width is in units of 15 to a pixel: a window 1200 pixels wide is stored as 18000.
    const int width = func::ReadIni(settingsFile(), "MAINMENU", "WIDTH").toInt() / 15;
    s_menu again(s_);
    ASSERT_TRUE(again.Form_Load());
    again.show();
    QCoreApplication::processEvents();
    // The restored width is limited to the screen, as a layout saved on a larger one would not
    // fit.
    EXPECT_EQ(again.width(), std::min(width, again.screen()->availableSize().width()));
    EXPECT_NEAR(again.PicSep->sizes().value(0), 333, 2);
}

// A new folder is made from the window and its label put into editing at
// once: the name the user types is the folder's name.
TEST_P(ManagerTest, NewFolderFromTheWindowIsNamedByTheUserAtOnce)
{
    s_menu w(s_);
    ASSERT_TRUE(w.Form_Load());
    // The window has to be shown here, because the label editor checked below counts as visible
    // only inside a visible window.
    w.show();
    QTreeWidgetItem* c = w.TreeView1->findItems("C", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(c, nullptr);
    emit w.TreeView1->itemClicked(c, 0);
    // Creating a folder asks first, and this is the answer to that question.
    messages_->answer(mb::OK);
    w.runCommand("folderadd");
    const QString base = root_->root() + "/TEV8SVQZ/QZ/DATA/C/";
    ASSERT_TRUE(QDir(base + "新しいフォルダ").exists());
    ASSERT_NE(w.TreeView1->currentItem(), nullptr);
    EXPECT_EQ(w.TreeView1->currentItem()->text(0), QStringLiteral("新しいフォルダ"));
    // While a label is being edited the tree keeps a line edit inside its viewport, so finding one
    // shows that editing has begun without a further click.
    auto* editor = w.TreeView1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("新しいフォルダ"));

    // The typed name replaces the proposed one, and Return commits it. This goes through the same
    // rename as an edit by hand, so the folder on disk changes too.
    editor->setText(QStringLiteral("現場A"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QCoreApplication::processEvents(); // the editor commits after its key
    EXPECT_TRUE(QDir(base + "現場A").exists());
    EXPECT_FALSE(QDir(base + "新しいフォルダ").exists());
    // The state must name the renamed folder; the old path no longer exists and would list
    // nothing.
    EXPECT_EQ(s_.bukkenFolder, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\C\\現場A\\"));
}

TEST_P(ManagerTest, LoadStopsWhileTheSystemFileIsEdited)
{
    // A lock of another user on this database stops the load of the window. Form_Load returns
    // false after one box, so the caller must not show the window.
    lock(kOther, "Q80_ＱＺ空ＤＢ", "99");
    s_menu w(s_);
    EXPECT_FALSE(w.Form_Load());
    EXPECT_EQ(boxes(), QStringList{"ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"});
}

// The master menu's lock clear works on the name master that the basic
// information names, whatever project was opened before.
TEST_P(ManagerTest, MasterLockClearTakesTheNameMasterOfTheBasicInformation)
{
    // Only the tables this command reads are made. Their definitions come from the schema, so the
    // test follows changes to it.
    const auto& basic = schema::systemDatabase(schema::kBasicInfoDatabase)->def;
    sys_->createTable(*basic.table(u"オプション"));
    sys_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES ('Q80_名称K')"));
    auto master = newDatabase(QStringLiteral("Q80_名称K"));
    master->createTable(*schema::systemDatabase(schema::kNameMasterTemplate)->def.table(u"科目名称"));
    // One row with both lock fields held by another user. The command has to clear them although
    // they are not the login's own.
    master->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称, LOGIN材料, LOGIN規格) "
                                   "VALUES ('3', '0', '010', '000', '内装', ?, ?)"),
                    {Value(kOther), Value(kOther)});
    modDBCommon::StateConnections(s_).setDatabases({QStringLiteral("Q80_前の物件"), {}, {}}); // a project opened and closed before: no such database

    // One answer is for the question and one for the notice that the locks were cleared.
    messages_->answer(platform::mb::OK);
    messages_->answer(platform::mb::OK);
    projects::masterLockClear(s_);
    EXPECT_EQ(boxes(), (QStringList{"Q80_名称Kの排他情報を初期化しますか？", "Q80_名称Kの排他情報を初期化しました。"}));
    // The value is trimmed before it is compared, so blanks left in the column would not matter.
    EXPECT_EQ(master->scalar(QStringLiteral("SELECT LOGIN材料 FROM 科目名称")).toDisplayText().trimmed(), QString());
    EXPECT_EQ(master->scalar(QStringLiteral("SELECT LOGIN規格 FROM 科目名称")).toDisplayText().trimmed(), QString());
}

TEST_P(ManagerTest, HeaderClickInTheWindowSortsAndSearchStopsAtTheEnd)
{
    addProject("abc1", kFolderA, "2024/01/03");
    addProject("xyz", kFolderA, "2024/01/02");
    addProject("abc2", kFolderA, "2024/01/01");
    s_menu w(s_);
    ASSERT_TRUE(w.Form_Load());
    Manager& m = w.manager();
    // A click in row 0 is a click on a heading. The name sorts upwards here, which puts abc1, abc2
    // and xyz in rows 1 to 3.
    emit w.vaSpread1->cellClicked(ColName, 0);
    EXPECT_EQ(column(m, ColName), (QStringList{"abc1", "abc2", "xyz"}));

    // From the active row on: the next row holding the text, never wrapping to the top.
    m.BukkenListRowSelect(NameMatch::Exact, "abc2", 1);
    // The callback hands out one search text per call and returns 0 to go on or 1 to stop. The
    // search starts at abc2 in row 2, finds nothing in xyz below it and asks again, and the second
    // call ends it. Row 1 also holds abc, so wrapping round would make it active.
    QStringList texts = {"abc"};
    search(m, [&](QString& t) {
        if (texts.isEmpty())
            return 1;
        t = texts.takeFirst();
        return 0;
    });
    EXPECT_EQ(m.list().activeRow(), 2);
    EXPECT_EQ(m.txtName, QStringLiteral("abc2"));
}

// Two checks come before a rename: FolderRenameChk asks whether the folder itself may be renamed,
// and renameFolder whether the new name can be used.
TEST_P(ManagerTest, FolderNamesAreCheckedBeforeARename)
{
    Manager m(s_);
    m.TreeViewRead(4); // A
    // An empty answer would mean that the rename may go ahead. The three folders here are refused
    // for different reasons: DATA belongs to the system, B has a subfolder, and C has been given a
    // project file.
    EXPECT_EQ(m.FolderRenameChk(kDataFolder), QStringLiteral("システムフォルダは名前の変更はできません"));
    EXPECT_EQ(m.FolderRenameChk(QStringLiteral("TEV8SVQZ\\QZ\\DATA\\B\\")), QStringLiteral("サブフォルダが存在するため名前の変更はできません"));
    touch("TEV8SVQZ/QZ/DATA/C/Q80_X.MDF");
    EXPECT_EQ(m.FolderRenameChk(QStringLiteral("TEV8SVQZ\\QZ\\DATA\\C\\")), QStringLiteral("フォルダ内に物件が存在するため名前の変更はできません"));

    struct Case {
        const char* name;
        const char* box;
    };
    // Covers forbidden characters, spaces of half and full width, names already present, and
    // reserved device names. The last case shows that full-width letters are treated like plain
    // ones, so ｌｐｔ１ is refused as LPT1 would be.
    for (const Case& c : {Case{"a_b", "名前に次の文字は使用できません.\r\\/:,;*?\"<>|_"}, Case{"a b", "名前にｽﾍﾟｰｽは使用できません."},
                          Case{"a　b", "名前にｽﾍﾟｰｽは使用できません."}, Case{"B", "フォルダ 'B' は既に存在します"},
                          Case{"..", "フォルダ '..' は既に存在します"}, Case{"CON", "「CON」は名前として使用できません。"},
                          Case{"ｌｐｔ１", "「ｌｐｔ１」は名前として使用できません。"}}) {
        // Each refused name gives exactly one box and leaves node 4 as it was, so the next case
        // starts from the same folder.
        messages_->clear();
        EXPECT_FALSE(m.renameFolder(4, QString::fromUtf8(c.name)));
        ASSERT_EQ(messages_->calls().size(), 1u);
        EXPECT_EQ(messages_->calls()[0].text, QString::fromUtf8(c.box));
    }
    // A has neither subfolders nor project files, so it can be renamed. The directory changes and
    // the state's current folder follows.
    EXPECT_TRUE(m.renameFolder(4, QStringLiteral("新名")));
    EXPECT_TRUE(QDir(root_->root() + "/TEV8SVQZ/QZ/DATA/新名").exists());
    EXPECT_EQ(s_.bukkenFolder, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\新名\\"));
}

TEST_P(ManagerTest, FolderCreationNumbersTheNewFolderAndRefusesAboveData)
{
    Manager m(s_);
    // Creating a folder refreshes the list through the manager, so a refresh object is connected
    // for the length of the test.
    ReadsList refresh(m);
    // Node 2 lies above DATA, where no project folders may be made. The refusal comes before any
    // question, so no answer is queued.
    m.TreeViewRead(2); // QZ
    EXPECT_FALSE(FolderAdd(m));
    EXPECT_EQ(boxes(), QStringList{"'Data' フォルダより下層にフォルダを作成して下さい"});

    const QString c = root_->root() + "/TEV8SVQZ/QZ/DATA/C/";
    // With the plain name and (1) both taken, the first free name is the one ending in (2).
    QDir().mkpath(c + "新しいフォルダ");
    QDir().mkpath(c + "新しいフォルダ(1)");
    // The tree is read again because the folders were made behind the manager's back. C keeps
    // number 7, since its new subfolders come after it.
    m.TreeViewRead(7); // C
    messages_->answer(mb::OK);
    EXPECT_TRUE(FolderAdd(m));
    EXPECT_TRUE(QDir(c + "新しいフォルダ(2)").exists());
    EXPECT_EQ(m.selectedNode(), 7);

    // Now the plain name and every number up to (50) are taken, (2) having been made by the call
    // above. No name is left to try, so the creation fails instead of counting on.
    for (int n = 3; n <= 50; ++n)
        QDir().mkpath(c + QStringLiteral("新しいフォルダ(%1)").arg(n));
    messages_->clear();
    messages_->answer(mb::OK);
    EXPECT_FALSE(FolderAdd(m));
    // Box 0 is the question, answered with OK, so the failure is box 1.
    EXPECT_EQ(boxes().value(1), QStringLiteral("フォルダ作成に失敗しました．'新しいフォルダ' の名前を変更して下さい"));
}

// Deleting a folder goes through three situations: the system folder, a folder with a project in
// use, and one whose projects can go to the trash.
TEST_P(ManagerTest, FolderDeletionRefusesBusyProjectsAndMovesProjectsToTheTrash)
{
    addProject("P1", kFolderB, "2024/01/01");
    touch("TEV8SVQZ/QZ/DATA/C/Q80_P1.MDF");
    touch("TEV8SVQZ/QZ/DATA/C/Q80_P1.LDF");
    // The row is pointed at C, where the files were made, so register and disk agree before the
    // test starts.
    sys_->execute(QStringLiteral("UPDATE DATATBL SET 物件フォルダ = ?"), {Value("TEV8SVQZ\\QZ\\DATA\\C\\")});
    Manager m(s_);
    m.setFileLayer(&files_);
    ReadsList refresh(m);
    selectFolder(m, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\C\\"));
    // Selects DATA, which belongs to the system and must be refused.
    m.selectNode(3);
    EXPECT_FALSE(FolderDelete(m));
    EXPECT_EQ(boxes(), QStringList{"システムフォルダは削除できません"});

    // The refused attempt above had DATA selected, so C is selected again.
    selectFolder(m, QStringLiteral("TEV8SVQZ\\QZ\\DATA\\C\\"));
    lock(kOther, "Q80_P1", "99");
    messages_->clear();
    EXPECT_FALSE(FolderDelete(m));
    EXPECT_EQ(boxes(), QStringList{"フォルダ内の物件「Q80_P1」は、ユーザー「佐藤」が使用中です"});
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));

    messages_->clear();
    // There are two questions: OK answers the first and Yes the second.
    messages_->answer(mb::OK);
    messages_->answer(mb::Yes);
    EXPECT_TRUE(FolderDelete(m));
    // The database is detached through the file layer, and its name carries the prefix that the
    // register leaves out.
    EXPECT_EQ(files_.detached, QStringList{"Q80_P1"});
    // The data file and the log file go to the trash together, since one without the other would
    // not be the whole project.
    EXPECT_TRUE(QFile::exists(root_->root() + "/TEV8SVQZ/QZ/TRASH/Q80_P1.MDF"));
    EXPECT_TRUE(QFile::exists(root_->root() + "/TEV8SVQZ/QZ/TRASH/Q80_P1.LDF"));
    EXPECT_FALSE(QDir(root_->root() + "/TEV8SVQZ/QZ/DATA/C").exists());
    // The register row goes with the files. With C gone the selection moves up to DATA, so later
    // commands do not work on a deleted folder.
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL")).toInt(), 0);
    EXPECT_EQ(m.TreeViewGetPath(TreePath::WithSeparator), kDataFolder);
}

// The files decide and the register is brought into line with them. Each kind of disagreement
// appears once, so the box can be compared as a whole.
TEST_P(ManagerTest, RegisterRepairMakesTheRegisterAgreeWithTheFiles)
{
    touch("TEV8SVQZ/QZ/DATA/A/Q80_new.MDF");      // no row: added
    touch("TEV8SVQZ/QZ/DATA/B/Q80_moved.mdf");    // row says A: pointed at B
    touch("TEV8SVQZ/QZ/DATA/A/Q80_twice.MDF");    // found in A first (tree order)
    touch("TEV8SVQZ/QZ/DATA/B/Q80_twice.MDF");
    touch("TEV8SVQZ/QZ/DATA/A/Q80_dup.MDF");
    addProject("moved", kFolderA, "2020/01/01");
    addProject("twice", kFolderB, "2020/01/01");
    addProject("gone", kFolderA, "2020/01/01");   // no file: deleted
    // Two rows for one file. The one numbered first is kept although the other has the later date,
    // as the comparison of the rows below shows.
    addProject("dup", kFolderA, "2021/01/01", "first");
    addProject("dup", kFolderA, "2022/01/01", "second");
    Manager m(s_);
    ReadsList refresh(m);
    selectFolder(m, kFolderA);
    // The return value counts repairs, and a repeated run must bring it to 0.
    EXPECT_GT(DataTblRepairAll(m), 0);
    EXPECT_EQ(boxes(), QStringList{"ﾃﾞｰﾀﾘｽﾄ不整合を修復しました.\n\nﾃﾞｰﾀﾘｽﾄに追加した物件: new\nﾌｫﾙﾀﾞを直した物件: moved, twice\n"
                                   "ﾌｧｲﾙがないため削除した物件: gone\n重複を削除した物件: dup"});
    // The repair looks through all the folders, but the one the user had open must still be
    // current afterwards.
    EXPECT_EQ(s_.bukkenFolder, kFolderA);

    auto rows = sys_->query(QStringLiteral("SELECT 物件名, 物件フォルダ, 物件管理番号, 更新日付 FROM DATATBL ORDER BY 物件名"));
    QStringList got;
    // Folder and number are compared along with the name, so a row that kept its name but points
    // to the wrong folder would be noticed.
    for (; !rows->eof(); rows->moveNext())
        got << rows->value(0).toText() + "|" + rows->value(1).toText() + "|" + rows->value(2).toDisplayText();
    EXPECT_EQ(got, (QStringList{"dup|" + kFolderA + "|first", "moved|" + kFolderB + "|", "new|" + kFolderA + "|",
                                "twice|" + kFolderA + "|"}));
    EXPECT_EQ(column(m, ColName).size(), 3); // dup, new, twice listed in A

    messages_->clear();
    EXPECT_EQ(DataTblRepairAll(m), 0); // nothing left to repair: it says so
    EXPECT_EQ(boxes(), QStringList{"ﾃﾞｰﾀﾘｽﾄ不整合はありませんでした."});
}

// What a copy and a move to the trash killed half way leave: work files (and
// a journal) that no list shows, that the register repair does not take for
// projects, and that the next start removes.
TEST_P(ManagerTest, WorkFilesOfAKilledCopyAreNeverListedAndGoAtTheNextStart)
{
    touch("TEV8SVQZ/QZ/DATA/A/Q80_P1.MDF");
    addProject("P1", kFolderA, "2024/01/01");
    // The suffix carries this machine's name and a process number, so the files look like
    // leftovers of a process on this host.
    const QString ended = "~" + platform::process::hostName() + "~2147483646-1.tmp"; // a process that runs no more
    const QString work = "TEV8SVQZ/QZ/DATA/A/.Q80_複写先.MDF.copy" + ended;
    // The leftovers lie both in a project folder and in the trash, and include a journal beside
    // its work file, so the clean-up has to cover each of these.
    for (const QString& f : {work, work + "-journal", "TEV8SVQZ/QZ/DATA/A/." + work.section('/', -1) + ".copy" + ended,
                             "TEV8SVQZ/QZ/TRASH/.Q80_P0.MDF.trash" + ended})
        touch(f);
    Manager m(s_);
    ReadsList refresh(m);
    selectFolder(m, kFolderA);
    EXPECT_EQ(column(m, ColName), QStringList{"P1"});
    // A repair count of 0 shows that the work files were not taken for projects without a register
    // row.
    EXPECT_EQ(DataTblRepairAll(m), 0);
    EXPECT_EQ(column(m, ColName), QStringList{"P1"});
    EXPECT_TRUE(TrashEntries(s_).empty());

    // This is the step of the start that removes them. It is called directly, without starting the
    // program.
    StartMain::PrepareShare(s_.shareRoot, false);
    // The work files begin with a dot, so they are listed only with the Hidden filter. Without it
    // the check would pass even if they were still there.
    EXPECT_EQ(QDir(root_->root() + "/TEV8SVQZ/QZ/DATA/A").entryList(QDir::Files | QDir::Hidden), QStringList{"Q80_P1.MDF"});
    EXPECT_TRUE(QDir(root_->root() + "/TEV8SVQZ/QZ/TRASH").entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_P(ManagerTest, LockCommandsOfMastersAndProjects)
{
    Manager m(s_);
    // The same login may take a master code twice; another login's row refuses.
    EXPECT_EQ(m.HaitaLockMst(app::LockKind::MstKankyo, "Q80_ＱＺ空ＤＢ"), app::LockResult::Free);
    // The second call by the same login is Free as well; only a row of another login makes the
    // answer Busy.
    EXPECT_EQ(m.HaitaLockMst(app::LockKind::MstKankyo, "Q80_ＱＺ空ＤＢ"), app::LockResult::Free);
    lock(kOther, "", "52");
    EXPECT_EQ(m.HaitaLockMst(app::LockKind::UserSet, ""), app::LockResult::Busy);
    // After a Busy answer the holder's name is left in the state, where the caller takes it for
    // the box.
    EXPECT_EQ(s_.haitaUser, kOther);
    // With the last argument set, the same row of the other user no longer stands in the way.
    EXPECT_EQ(m.HaitaLockMst(app::LockKind::UserSet, "", true), app::LockResult::Free);

    // Project lock-information clear.
    auto project = newDatabase(QStringLiteral("Q80_P1"));
    // One outline table is enough, as it has the lock fields that the command clears.
    for (const auto& t : schema::outlineTables())
        if (t.name == QStringLiteral("O_共通概要A11"))
            project->createTable(t);
    project->execute(QStringLiteral("INSERT INTO O_共通概要A11 (LOGIN, 排他区分) VALUES (?, 1)"), {Value(kOther)});
    addProject("P1", kFolderA, "2024/01/01");
    selectFolder(m, kFolderA);
    lock(kOther, "Q80_P1", "99");
    // Any lock on the project refuses the clearing, since someone may be working in it. No
    // question is asked in that case.
    InitBukken(m);
    EXPECT_EQ(boxes(), QStringList{"P1は使用中のため排他初期化できません。"});
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    messages_->clear();
    messages_->answer(mb::OK);
    InitBukken(m);
    EXPECT_EQ(boxes(), (QStringList{"P1の物件排他情報を初期化しますか？", "P1の物件排他情報を初期化しました。"}));
    // The field held another user's name and is now empty. A stale lock can be removed by any
    // login that is allowed this command.
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT LOGIN FROM O_共通概要A11")).toText(), QString());
    // The command's own lock row, code 53, must not outlive it.
    EXPECT_EQ(lockCount("53"), 0);
}

// Both operations come as a pair, one call that takes the lock and another that ends it. The lock
// must go whether the user accepts or cancels.
TEST_P(ManagerTest, ColourAndDataInformationReleaseTheirLocks)
{
    addProject("P1", kFolderA, "2024/01/01", "5");
    Manager m(s_);
    ReadsList refresh(m);
    selectFolder(m, kFolderA);
    int rgb = 0;
    messages_->answer(-1); // colour dialog cancelled
    // Takes the lock row of code 96 and hands over the current colour through rgb, from which the
    // dialog starts.
    ASSERT_TRUE(colorLock(m, rgb));
    EXPECT_EQ(lockCount("96"), 1);
    // The dialog's -1 means cancelled. Nothing is stored, so the colour stays NULL, but the lock
    // is given back all the same.
    colorStore(m, platform::Messages::current().colorDialog(rgb, nullptr));
    EXPECT_TRUE(sys_->scalar(QStringLiteral("SELECT 背景色 FROM DATATBL")).isNull());
    EXPECT_EQ(lockCount("96"), 0);
    messages_->answer(0x00FF00);
    ASSERT_TRUE(colorLock(m, rgb));
    colorStore(m, platform::Messages::current().colorDialog(rgb, nullptr));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 背景色 FROM DATATBL")).toInt(), 0x00FF00);
    // Storing the colour also refreshes the list, so the row shows it without a further read. The
    // green byte is the middle one.
    EXPECT_EQ(m.list().backColor(1, 1), QColor(0, 255, 0));

    ASSERT_TRUE(dataInfoLock(m));
    // An empty date is refused with a box. The lock from dataInfoLock stays the caller's to
    // release, which dataInfoClose does below.
    EXPECT_FALSE(dataInfoStore(s_, "P1", "", "9"));
    EXPECT_EQ(boxes().last(), QStringLiteral("日付を正確に入力して下さい。"));
    messages_->answer(mb::Yes);
    EXPECT_TRUE(dataInfoStore(s_, "P1", "2025/02/03", "A-1"));
    // Storing and closing are separate steps. Closing gives back the row of code 95 and reads the
    // list again, which is why the new date and number show only after it.
    dataInfoClose(s_, "P1", m.listRefresh());
    EXPECT_EQ(lockCount("95"), 0);
    EXPECT_EQ(m.list().text(ColDate, 1), QStringLiteral("2025/02/03"));
    EXPECT_EQ(m.list().text(ColNumber, 1), QStringLiteral("A-1"));
}

// The move takes its sources from a selection made earlier and its target from the folder now
// open. It is all or nothing with regard to locks: one busy project stops the move before any file
// is touched.
TEST_P(ManagerTest, MoveRefusesTheSameFolderAndStopsAtABusyProject)
{
    for (const char* n : {"M1", "M2", "M3"}) {
        addProject(n, kFolderA, "2024/01/01");
        touch(QStringLiteral("TEV8SVQZ/QZ/DATA/A/Q80_%1.MDF").arg(n));
    }
    Manager m(s_);
    m.setFileLayer(&files_);
    ReadsList refresh(m);
    selectFolder(m, kFolderA);
    // Folder and name lists run in parallel, so entry i of one belongs to entry i of the other.
    // The target is still A, the source of all three.
    m.setMoveFiles({kFolderA, kFolderA, kFolderA}, {"M1", "M2", "M3"});
    EXPECT_FALSE(moveExecute(m));
    EXPECT_EQ(boxes(), QStringList{"移動先と移動元が同じです。異なるフォルダを選択してください。"});

    selectFolder(m, kFolderB);
    // The busy project is the second of three, so the first has already passed its check when the
    // move stops.
    lock(kOther, "Q80_M2", "99");
    messages_->clear();
    messages_->answer(mb::OK);
    EXPECT_FALSE(moveExecute(m));
    EXPECT_EQ(boxes().value(1), QStringLiteral("「M2」は使用中です."));
    // No database was detached, so the locks are checked for the whole selection before the first
    // project is moved.
    EXPECT_EQ(files_.detached.size(), 0);
    // The lock rows of code 35 must be gone as well, including any taken for M1 before M2 was
    // found busy.
    EXPECT_EQ(lockCount("35"), 0);

    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    bool enabled = true;
    // The manager reports through this callback whether the move command should be available.
    // After a completed move it says no.
    m.moveEnabled = [&](bool on) { enabled = on; };
    messages_->answer(mb::OK);
    EXPECT_TRUE(moveExecute(m));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(files_.detached.size(), 3);
    // The file layer is a fake, but the files are really moved, so the target folder can be
    // checked on disk.
    EXPECT_TRUE(QFile::exists(root_->root() + "/TEV8SVQZ/QZ/DATA/B/Q80_M2.MDF"));
    EXPECT_EQ(column(m, ColName).size(), 3);
    EXPECT_EQ(m.moveNames.size(), 3); // the selection stays
}

// The dialogs do not take their locks themselves. The command does so before opening one, and the
// dialog gives the lock back however it is left.
TEST_P(ManagerTest, FileDialogsOpenUnderTheirLocksAndReleaseThemWhenClosed)
{
    addProject("P1", kFolderA, "2024/01/01");
    s_menu w(s_);
    ASSERT_TRUE(w.Form_Load());
    lock(kOther, "Q80_P1", "99");
    // For a busy project the three commands end at the box. If a dialog were opened here, the test
    // would wait for input.
    for (const char* key : {"copy", "rename", "delete"}) {
        messages_->clear();
        w.runCommand(key); // busy: the box, no dialog
        EXPECT_EQ(boxes(), QStringList{"「 佐藤 」 が編集中です。"}) << key;
    }
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));

    // Takes the lock as the window's command would, because the dialog is built directly here.
    mdlChgSQL::HaitaLock(s_, app::LockKind::Fukusha, "Q80_P1");
    {
        // The third argument turns the copy dialog into the one for renaming, as its title shows.
        Frm_Copy d(s_, "P1", true, &w);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("名前の変更"));
        EXPECT_EQ(d.Label2->text(), QStringLiteral("元ファイル名"));
        EXPECT_EQ(d.closeButton->text(), QStringLiteral("ＯＫ"));
        d.Text1->setText("a/b");
        // Qt sends textEdited only for typing, not for setText, so the test sends it to reach the
        // filter. The slash is dropped and a/b becomes ab.
        emit d.Text1->textEdited(d.Text1->text());
        EXPECT_EQ(d.Text1->text(), QStringLiteral("ab"));
        d.Insert->click();
    }
    // The row of code 30 is gone once the dialog has been left.
    EXPECT_EQ(lockCount("30"), 0);
    mdlChgSQL::HaitaLock(s_, app::LockKind::Sakujo, "Q80_P1");
    {
        Frm_DELETE d(s_, "P1", &w);
        // The first option is preset, so leaving the choice alone has a defined meaning.
        EXPECT_TRUE(d.Option1->isChecked());
        d.Command2->click();
    }
    EXPECT_EQ(lockCount("31"), 0);

    {
        frmNew d(s_, &w);
        d.txtName->setText("新物件");
        // Cancelling empties the name and leaves created false, by which the caller knows that
        // there is no project to open.
        d.cmdCancel->click();
        EXPECT_TRUE(d.txtName->text().isEmpty());
        EXPECT_FALSE(d.created);
    }
    w.manager().selectNode(2); // QZ: no project lives there
    messages_->clear();
    w.runCommand("new");
    EXPECT_EQ(boxes(), QStringList{"'DATA'フォルダより下層を選択してください。"});
}

// The partner programs, played by the tests' fake program: a missing one
// gets the start failure's box and starts nothing; the link program's exit
// codes lead to the new-project window, silence or the failure box; the
// password reaches each program in its environment, never in its arguments.
TEST_P(ManagerTest, PartnerProgramsRunWithTheirArgumentsAndExitCodes)
{
    addProject("P1", kFolderA, "2024/01/01");
    // The session's password and the one stored for the server differ on purpose, so the log shows
    // which of them each program was given.
    s_.serverName = QStringLiteral("SRV1");
    s_.baseSettings.password = QStringLiteral("session-pw");
    ASSERT_TRUE(app::Set_ServerPwd(QStringLiteral("SRV1"), QStringLiteral("stored-pw")));
    const QString log = root_->root() + QStringLiteral("/partner.log");
    // The fake program writes its arguments to this file, one to a line, followed by the variable
    // named in the second setting if it is present.
    qputenv("TEV_FAKE_PROGRAM_LOG", log.toUtf8());
    qputenv("TEV_FAKE_PROGRAM_ENV", projects::kPasswordVariable.toUtf8());
    // Reads the log and removes it, so each check sees one run only. The text ends in a line
    // break, which leaves an empty last piece to drop. Without a log the result is an empty list.
    auto logged = [&] {
        QFile f(log);
        const QStringList lines = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n') : QStringList();
        f.close();
        QFile::remove(log);
        return lines.mid(0, lines.size() - 1);
    };
    const QString title = QCoreApplication::applicationName();
    const QString settingsFolder = platform::paths::workstationPath(QStringLiteral("QZ/BIM/INI")) + QLatin1Char('/');

    // The window is held by pointer, so that it can be built anew once the program paths are set.
    auto w = std::make_unique<s_menu>(s_);
    ASSERT_TRUE(w->Form_Load());
    EXPECT_FALSE(w->item("mnu_output_buibetsu")->isVisible()) << "the by-part program is not installed";
    messages_->clear();
    w->runCommand("mnu_InputIfc");
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text,
              QStringLiteral("ファイルが見つかりません。\r") + partnerProgramPath(kLinkProgramFile));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    EXPECT_EQ(messages_->calls()[0].icon, mb::Critical);
    // After a failed start the window must be usable again, not left disabled.
    EXPECT_TRUE(w->isEnabled());

    ASSERT_TRUE(setPartnerProgramPath(kLinkProgramFile, QStringLiteral(TEV_FAKE_PROGRAM_EXE)));
    ASSERT_TRUE(setPartnerProgramPath(kQuantityProgramFile, QStringLiteral(TEV_FAKE_PROGRAM_EXE)));
    // The by-part item is shown or hidden when a window is set up, so a new window is needed to
    // see the program as installed.
    w = std::make_unique<s_menu>(s_);
    ASSERT_TRUE(w->Form_Load());
    EXPECT_TRUE(w->item("mnu_output_buibetsu")->isVisible());

    // Mode 0: the new-project window of the import only after a 0; the
    // manager is disabled while the program runs.
    const struct {
        // Exit code 0 opens the new-project window, 2 ends quietly without a box, and 7 stands for
        // the remaining codes, which report a failure.
        const char* exit;
        QStringList boxes;
        bool window;
    } conversions[] = {{"0", {}, true}, {"2", {}, false}, {"7", {"ＩＦＣファイルの変換に失敗しました。"}, false}};
    for (const auto& k : conversions) {
        qputenv("TEV_FAKE_PROGRAM_EXIT", k.exit);
        messages_->clear();
        QString shown;
        bool disabledMeanwhile = false;
        // runCommand returns only after the program and the window that follows it are done. A
        // timer firing inside that wait is the way to look at the manager meanwhile and to close
        // the dialog.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Counts only moments without a modal window, so the manager is seen disabled because
            // of the running program and not because of the dialog.
            if (!w->isEnabled() && !QApplication::activeModalWidget())
                disabledMeanwhile = true;
            if (auto* d = qobject_cast<frmNew*>(QApplication::activeModalWidget())) {
                shown = d->windowTitle() + QLatin1Char('|') + QString::number(d->ifcFill == w.get());
                // Cancelling lets runCommand return; without this click the test would wait for
                // ever.
                d->cmdCancel->click();
            }
        });
        watch.start(1);
        w->runCommand("mnu_InputIfc");
        watch.stop();
        EXPECT_EQ(boxes(), k.boxes) << k.exit;
        EXPECT_EQ(shown, k.window ? QStringLiteral("IFC取込物件作成|1") : QString()) << k.exit;
        // The first argument is the mode. No password line follows, so the conversion is started
        // without one.
        EXPECT_EQ(logged(), (QStringList{"0", title, bimWorkFile(), settingsFolder})) << k.exit;
        EXPECT_TRUE(disabledMeanwhile) << k.exit;
        EXPECT_TRUE(w->isEnabled()) << k.exit;
    }

    // Mode 1 on the new database, with the stored password of the server.
    for (const char* exit : {"0", "1"}) {
        qputenv("TEV_FAKE_PROGRAM_EXIT", exit);
        messages_->clear();
        // Called directly, as the new-project window would do after making the database, since
        // that window was cancelled above.
        w->InputIfcData(QStringLiteral("Q80_新築"));
        // The password is the one stored for the server, and it appears only in the line for the
        // environment variable, not among the arguments.
        EXPECT_EQ(logged(), (QStringList{"1", title, "0", bimWorkFile(), "SRV1", "sa", "", "Q80_新築", settingsFolder,
                                         kPasswordVariable + "=stored-pw"}));
        EXPECT_EQ(boxes(), exit == QByteArray("0") ? QStringList()
                                                   : QStringList{QStringLiteral("ＩＦＣファイルの取込に失敗しました。エラーログ：")
                                                                 + bimLogFile()});
    }

    // The by-part output of the selected project; its exit code is not read.
    qputenv("TEV_FAKE_PROGRAM_EXIT", "5");
    messages_->clear();
    w->runCommand("mnu_output_buibetsu");
    // This program gets the session's password instead. Exit code 5 brings up no box, unlike the
    // failure codes of the link program.
    EXPECT_EQ(logged(), (QStringList{"SRV1", "sa", "", "Q80_P1", kPasswordVariable + "=session-pw"}));
    EXPECT_EQ(boxes(), QStringList());

    // Above DATA neither starts anything; with no folder the import does nothing.
    w->manager().selectNode(2);
    for (const char* key : {"mnu_InputIfc", "mnu_output_buibetsu"}) {
        messages_->clear();
        w->runCommand(key);
        EXPECT_EQ(boxes(), QStringList{"'DATA'フォルダより下層を選択してください。"}) << key;
    }
    // With node 0 no folder is selected. The import then returns without a box, unlike for node 2,
    // where the user is told to choose a lower folder.
    w->manager().selectNode(0);
    messages_->clear();
    w->runCommand("mnu_InputIfc");
    EXPECT_EQ(boxes(), QStringList());
    // logged() removed the file after the last run, so a log found here could only come from a
    // program started since.
    EXPECT_FALSE(QFile::exists(log)) << "nothing was started";
    // Environment variables belong to the whole process and would reach the tests that follow, so
    // they are removed.
    for (const char* name : {"TEV_FAKE_PROGRAM_LOG", "TEV_FAKE_PROGRAM_ENV", "TEV_FAKE_PROGRAM_EXIT"})
        qunsetenv(name);
}

TEST_P(ManagerTest, BatchDeleteSortsByItsHeadingsAndListsSayWhenTheyCannotBeRead)
{
    // By date from the newest the order is A, B, C, and by number it is C, B, A. A sort by the
    // wrong column therefore shows up in the names.
    addProject("B", kFolderA, "2024/01/02", "2");
    addProject("A", kFolderA, "2024/01/03", "3", Value(qint64(0x00ff00)));
    addProject("C", kFolderA, "2024/01/01", "1");
    Frm_DELETE2 d(s_, kFolderA);
    // The table is padded to 100 rows, and the rows after the last project have no items. Reading
    // stops at the first of these.
    const auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < d.vaSpread1->rowCount() && d.vaSpread1->item(r, 0); ++r)
            out << d.vaSpread1->item(r, c)->text();
        return out;
    };
    EXPECT_EQ(column(2), (QStringList{"A", "B", "C"})); // newest first
    d.vaSpread1->item(0, 0)->setCheckState(Qt::Checked); // A
    // Each heading sorts up at its first click, then down; a row keeps its tick and colour.
    d.vaSpread1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(column(2), (QStringList{"C", "B", "A"}));
    d.vaSpread1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(column(2), (QStringList{"A", "B", "C"}));
    d.vaSpread1->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(2), (QStringList{"A", "B", "C"}));
    d.vaSpread1->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(2), (QStringList{"C", "B", "A"}));
    // After four sorts the tick must still be on A, which now stands in row 2. A tick that stayed
    // with its row number would mark another project for deletion.
    EXPECT_EQ(d.checkedNames(), QStringList{"A"});
    EXPECT_EQ(d.vaSpread1->item(2, 2)->background().color(), projects::rgbColor(0x00ff00));
    EXPECT_EQ(d.vaSpread1->rowCount(), 100);
    EXPECT_EQ(boxes(), QStringList());

    // A trash folder that is gone: the lists say so and show nothing.
    ASSERT_TRUE(QDir(root_->root() + "/TEV8SVQZ/QZ/TRASH").removeRecursively());
    dlgTrashDelete t(s_);
    // The list has no rows at all here, not even padding, and the single box names the folder that
    // was looked for.
    EXPECT_EQ(t.vaSpread1->rowCount(), 0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("退避フォルダ '"))) << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[0].endsWith(QStringLiteral("' が見つかりません。"))) << boxes()[0].toStdString();
}

// The list shows projects, not files: T1 has a data file and a log file but takes one row, and
// both files go when it is deleted.
TEST_P(ManagerTest, TrashDeletionListsTheTrashAndDeletesTheTickedProjects)
{
    touch("TEV8SVQZ/QZ/TRASH/Q80_T1.MDF");
    touch("TEV8SVQZ/QZ/TRASH/Q80_T1.LDF");
    touch("TEV8SVQZ/QZ/TRASH/Q80_T2.MDF");
    dlgTrashDelete d(s_);
    // Two projects still give twelve rows; the rest are empty.
    EXPECT_EQ(d.vaSpread1->rowCount(), 12);
    QStringList names;
    for (int r = 0; r < 2; ++r)
        names << d.vaSpread1->item(r, 1)->text();
    // The order in which the trash is listed is not part of the test, so the names are sorted
    // before comparing and T1's row is looked up by name below.
    names.sort();
    EXPECT_EQ(names, (QStringList{"T1", "T2"}));
    d.cmdDelete->click();
    EXPECT_EQ(boxes(), QStringList{"削除対象ファイルが選択されていません。"});
    for (int r = 0; r < 2; ++r)
        if (d.vaSpread1->item(r, 1)->text() == "T1")
            d.vaSpread1->item(r, 0)->setCheckState(Qt::Checked);
    messages_->answer(mb::OK);
    d.cmdDelete->click();
    EXPECT_FALSE(QFile::exists(root_->root() + "/TEV8SVQZ/QZ/TRASH/Q80_T1.MDF"));
    EXPECT_FALSE(QFile::exists(root_->root() + "/TEV8SVQZ/QZ/TRASH/Q80_T1.LDF"));
    EXPECT_TRUE(QFile::exists(root_->root() + "/TEV8SVQZ/QZ/TRASH/Q80_T2.MDF"));
    // The list is read again after the deletion, so T2 moves up to row 0 and row 1 has no item any
    // more.
    EXPECT_EQ(d.vaSpread1->item(0, 1)->text(), QStringLiteral("T2"));
    EXPECT_EQ(d.vaSpread1->item(1, 1), nullptr);
}

// Picking and deleting are separate: the dialog only returns a name, and drawingDelete asks and
// removes.
TEST_P(ManagerTest, DrawingFolderIsPickedAndDeletedAfterTheQuestion)
{
    // The entry to be deleted is the folder D1, and the file in it means that the folder has to be
    // removed with its contents.
    touch("TEV8SVQZ/QZ/QZDRW/D1/a.dwg");
    Frm_DSelect pick(s_, projects::DSelectMode::DrawingDelete);
    EXPECT_EQ(pick.windowTitle(), QStringLiteral("図面データ削除"));
    EXPECT_EQ(pick.Label1->text(), QStringLiteral("削除するデータを選択してください"));
    pick.cmdOK->click(); // nothing chosen
    EXPECT_EQ(boxes(), QStringList{"データを選択してください."});
    ASSERT_EQ(pick.vaSpread1->count(), 1);
    pick.vaSpread1->setCurrentRow(0);
    pick.cmdOK->click();
    // Accepting sets result to 1 and leaves the bare folder name in chosen, which is the form
    // drawingDelete takes.
    EXPECT_EQ(pick.result, 1);
    EXPECT_EQ(pick.chosen, QStringLiteral("D1"));

    messages_->clear();
    // With No the function returns false and D1 must survive, which the successful second call
    // relies on.
    messages_->answer(mb::No);
    EXPECT_FALSE(drawingDelete(s_, DrawingFolder::Drawings, "D1"));
    EXPECT_EQ(boxes(), QStringList{"図面ﾃﾞｰﾀ 「 D1 」 を削除してもよろしいですか"});
    messages_->answer(mb::Yes);
    EXPECT_TRUE(drawingDelete(s_, DrawingFolder::Drawings, "D1"));
    EXPECT_FALSE(QDir(root_->root() + "/TEV8SVQZ/QZ/QZDRW/D1").exists());
    EXPECT_FALSE(drawingDelete(s_, DrawingFolder::Drawings, "../DATA")); // never a path out of the drawing folder
}

// The save window is not modal for the call: runCommand returns while it is still open. The
// manager is kept disabled and the lock of code 32 held until the window closes.
TEST_P(ManagerTest, CompressedSaveOpensUnderItsLockWithTheManagerDisabled)
{
    addProject("P1", kFolderA, "2024/01/01");
    touch("TEV8SVQZ/QZ/DATA/A/Q80_P1.MDF");
    s_menu w(s_);
    ASSERT_TRUE(w.Form_Load());
    w.runCommand("fsv");
    // The window is a child of the manager, so it can be found there and closed as a user would.
    auto* d = w.findChild<Frm_FDD_Write*>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(w.isEnabled());
    // Disabling a widget disables its children in Qt, but not those that are windows of their own.
    EXPECT_TRUE(d->isEnabled()); // usable while the manager is disabled
    EXPECT_EQ(lockCount("32"), 1);
    d->close();
    // Closing has to undo both effects, or the manager would stay unusable and the project locked.
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(lockCount("32"), 0);

    messages_->clear();
    w.runCommand("mst_save2"); // no unit master file on the share
    EXPECT_EQ(boxes(), QStringList{"単位ﾏｽﾀｰﾌｧｲﾙが見つかりませんでした"});
    messages_->clear();
    w.runCommand("mst_save5");
    EXPECT_EQ(boxes(), QStringList{"科目設定ﾏｽﾀｰﾌｧｲﾙが見つかりませんでした"});
}

TEST_P(ManagerTest, BatchMoveSelectionHandsTheTickedProjectsToTheManager)
{
    addProject("P1", kFolderA, "2024/01/01", "1", Value(0x0000FF));
    addProject("P2", kFolderA, "2024/01/02", "2");
    s_menu w(s_);
    w.setFileLayer(&files_);
    ASSERT_TRUE(w.Form_Load());
    EXPECT_FALSE(w.item("mnu_bc_3")->isEnabled()); // no selection yet
    // The dialog does not know the manager. It hands the ticked folders and names to this
    // callback, as two lists in the same order.
    Frm_MoveSelect d(s_, kFolderA, [&w](const QStringList& f, const QStringList& n) { w.manager().setMoveFiles(f, n); }, &w);
    EXPECT_EQ(d.vaSpread1->rowCount(), 100);
    EXPECT_EQ(d.vaSpread1->item(0, 2)->text(), QStringLiteral("P2")); // newest first
    EXPECT_EQ(d.vaSpread1->item(1, 2)->background().color(), QColor(255, 0, 0));
    // P2 is newer and stands in row 0, so this ticks P1.
    d.vaSpread1->item(1, 0)->setCheckState(Qt::Checked);
    d.vaSpread1->horizontalHeader()->sectionClicked(2); // by name: the tick and colour go with P1
    EXPECT_EQ(d.vaSpread1->item(0, 2)->text(), QStringLiteral("P1"));
    EXPECT_EQ(d.vaSpread1->item(0, 2)->background().color(), QColor(255, 0, 0));
    d.cmdOK->click();
    EXPECT_EQ(w.manager().moveNames, QStringList{"P1"});
    EXPECT_EQ(w.manager().moveFolders, QStringList{kFolderA});
    // Having a selection is what enables the move command, and it makes the pop-up entry visible
    // too.
    EXPECT_TRUE(w.item("mnu_bc_3")->isEnabled());
    EXPECT_TRUE(w.item("mnupopM")->isVisible());
}

// Open returns null after a box when the window may not be opened, and otherwise the window itself
// with its lock held. Close_Click returns false and keeps the window open while the path is not
// accepted.
TEST_P(ManagerTest, BasicInformationPathIsCheckedAndStoredUnderItsLock)
{
    // The single row whose path is read into the box and later updated.
    sys_->execute(QStringLiteral("INSERT INTO 基本情報 (キー, 基本情報) VALUES (0, '')"));
    s_menu w(s_);
    // Two different locks are tried one after the other, since each has its own message: first the
    // system file being edited, then this window's own code 50.
    lock(kOther, QStringLiteral("Q80_ＱＺ空ＤＢ"), QStringLiteral("99"));
    EXPECT_EQ(Frm_Kihon::Open(s_, &w), nullptr);
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    lock(kOther, QString(), QStringLiteral("50"));
    EXPECT_EQ(Frm_Kihon::Open(s_, &w), nullptr);
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("ＱＺ空ＤＢ使用中です。"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("使用中です。"));
    EXPECT_TRUE(messages_->calls()[1].title.isEmpty());
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    messages_->clear();

    // The window deletes itself after closing. A QPointer turns null then, so the test can see
    // that it is gone.
    QPointer<Frm_Kihon> d = Frm_Kihon::Open(s_, &w);
    ASSERT_TRUE(d);
    EXPECT_FALSE(w.isEnabled());
    EXPECT_TRUE(d->isEnabled());
    EXPECT_EQ(lockCount("50"), 1);
    EXPECT_TRUE(d->Text1->text().isEmpty());
    // The accepted path lies in a folder of a fixed, short length: the stored
    // path holds 50 characters, whatever the length of the test's data root.
    QTemporaryDir shortDir(QStringLiteral("/tmp/kXXXXXX"));
    ASSERT_TRUE(shortDir.isValid());
    const QString data = shortDir.path() + QStringLiteral("/TEV2/QZ/DATA");
    QDir().mkpath(data);
    // The first path exists but does not end in TEV2/QZ/DATA, and the second does not exist at
    // all. The two get different messages, and neither may change the stored value.
    QDir().mkpath(root_->root() + QStringLiteral("/TEV2"));
    d->Text1->setText(root_->root() + QStringLiteral("/TEV2"));
    EXPECT_FALSE(d->Close_Click());
    d->Text1->setText(root_->root() + QStringLiteral("/nowhere"));
    EXPECT_FALSE(d->Close_Click());
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("ﾌｧｲﾙのﾊﾟｽを '･･･\\TEV2\\QZ\\DATA' にしてください"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("ﾌｧｲﾙのﾊﾟｽの指定が不正です"));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 基本情報 FROM 基本情報")).toDisplayText().trimmed(), QString());

    d->Text1->setText(data);
    EXPECT_TRUE(d->Close_Click());
    // The deletion goes through the event loop, so events are processed before the pointer is
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(d); // closed and gone
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 基本情報 FROM 基本情報")).toDisplayText(), data);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(lockCount("50"), 0);
}

// Paths around the 50 characters the stored path holds, chosen in the folder
// list: the box shows them whole; up to the limit (two-byte characters too)
// they are stored whole, beyond it refused with a message and nothing written.
TEST_P(ManagerTest, BasicInformationPathIsStoredWholeOrRefusedNeverCut)
{
    // An earlier path that differs from all those tried, so an unchanged row can be told from one
    // that was written.
    const QString before = QStringLiteral("/before/TEV2/QZ/DATA");
    sys_->execute(QStringLiteral("INSERT INTO 基本情報 (キー, 基本情報) VALUES (0, ?)"), {Value(before)});
    s_menu w(s_);
    QTemporaryDir shortDir(QStringLiteral("/tmp/kXXXXXX")); // 12 characters, whatever TMPDIR is
    ASSERT_TRUE(shortDir.isValid());
    const QString tail = QStringLiteral("/TEV2/QZ/DATA");
    struct Case {
        int length; // characters of the whole path
        char16_t fill;
        bool stored;
    };
    // The limit is counted in characters, not bytes. The fixed parts take 26 characters, so a path
    // of 50 has 24 to fill. With kanji that makes 26 + 48 = 74 bytes and is still accepted, while
    // 51 plain letters are refused.
    const Case cases[] = {
        {27, u'a', true},  {49, u'a', true},  {50, u'a', true},  {50, u'見', true}, // 74 Shift-JIS bytes
        {51, u'a', false}, {51, u'見', false}, {200, u'a', false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.length << (k.fill == u'a' ? " a" : " kanji"));
        // What is left for the folder name after the temporary folder (12), the slash (1) and the
        // tail (13). A length of 27 leaves one character, 51 leaves 25 and 200 leaves 174.
        const int fill = k.length - int(shortDir.path().size() + 1 + tail.size());
        const QString path = shortDir.path() + QLatin1Char('/') + QString(fill, QChar(k.fill)) + tail;
        ASSERT_EQ(path.size(), k.length);
        ASSERT_TRUE(QDir().mkpath(path));
        // An accepted path from the round before would hide a write that should not have happened,
        // so the row is reset each time.
        sys_->execute(QStringLiteral("UPDATE 基本情報 SET 基本情報 = ?"), {Value(before)});
        messages_->clear();

        QPointer<Frm_Kihon> d = Frm_Kihon::Open(s_, &w);
        ASSERT_TRUE(d);
        // The folder above DATA is shown, so that DATA can be chosen from the list as a user
        // would, instead of being typed.
        d->showFolder(QFileInfo(path).path());
        ASSERT_EQ(d->Dir1->count(), 2); // ".." and DATA
        d->Dir1->setCurrentRow(1);
        EXPECT_EQ(d->Text1->text(), path); // never cut in the box
        EXPECT_EQ(d->Close_Click(), k.stored);
        const QString stored = sys_->scalar(QStringLiteral("SELECT 基本情報 FROM 基本情報")).toDisplayText();
        if (k.stored) {
            EXPECT_EQ(stored, path);
            EXPECT_TRUE(messages_->calls().empty());
        } else {
            EXPECT_EQ(stored, before);
            ASSERT_EQ(messages_->calls().size(), 1u);
            EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("ﾌｧｲﾙのﾊﾟｽは50文字以下にして下さい。"));
            EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("確認"));
            // A refused path leaves the window open for correction, so the test closes it, which
            // also gives the lock back.
            ASSERT_TRUE(d);
            d->close();
        }
        QApplication::processEvents();
        EXPECT_FALSE(d);
        EXPECT_EQ(lockCount("50"), 0);
    }
    // The logic refuses a longer path too, whoever calls it.
    EXPECT_ANY_THROW(projects::StoreKihonPath(s_, shortDir.path() + QString(60, QLatin1Char('a')) + tail));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 基本情報 FROM 基本情報")).toDisplayText(), before);
}

// Needs no database, so it is a plain test outside the fixture. The dialogs are built in turn on
// the same two files, and each block goes on from what the one before left on disk.
TEST(FileCoverSave, ReplacesOnlyWhenAskedAndNeverLosesTheTarget)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("new.lzh")), target = dir.filePath(QStringLiteral("old.lzh"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A file that cannot be opened reads as empty, so a lost target would fail the comparison with
    // its expected content.
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto ui = std::make_shared<platform::ScriptedMessages>();
    // Without the fixture nobody installs the message object, so the test does it and takes it out
    // again at the end.
    platform::Messages::install(ui);
    write(source, "new");
    write(target, "old");
    {
        File_cover_save d(source, target);
        EXPECT_EQ(d.FileName->text(), QStringLiteral("old.lzh"));
        // Declining leaves the target alone, and replaced() tells the caller that nothing
        // happened.
        d.Command2_Click();
        EXPECT_FALSE(d.replaced());
    }
    EXPECT_EQ(read(target), "old");
    {
        File_cover_save d(source, target);
        // Accepting moves the new file over the old one, so the source is gone afterwards and its
        // content is in the target.
        d.Command1_Click();
        EXPECT_TRUE(d.replaced());
    }
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(QFile::exists(source));
    // The source is gone now: the replacement fails, the target stays.
    {
        File_cover_save d(source, target);
        // With no source to move, the replacement must fail without first removing the target. The
        // only box of the whole test comes from here.
        d.Command1_Click();
        EXPECT_FALSE(d.replaced());
    }
    EXPECT_EQ(read(target), "new");
    ASSERT_EQ(ui->calls().size(), 1u);
    EXPECT_EQ(ui->calls()[0].text, QStringLiteral("上書きに失敗しました。"));
    platform::Messages::install(nullptr);
}

// Instantiates the suite for the backends. Tests of this suite further down are included as well,
// because the combinations are worked out when the test program starts.
TEV_DB_TEST_SUITE(ManagerTest);

} // namespace

namespace {

// The editors of the manager's menus: which settings window was shown.
struct RecordingEditors : MasterEditors {
    void showSmallMaster(SmallMaster, QWidget*) override {}
    void showNameMaster(QWidget*) override {}
    void showSaimoku(QWidget*) override {}
    // Notes which window was asked for and returns at once. It does not give the lock row back as
    // the real window would, so the test can still look at the row afterwards.
    void showSettings(SettingsWindow which, QWidget*) override { shown.push_back(which); }
    std::vector<SettingsWindow> shown;
};

} // namespace

// Each settings window is tied to a lock code and, except for one, a database name. OpenSettings
// takes that row before it shows the window and shows nothing if the row belongs to someone else.
TEST_P(ManagerTest, SettingsWindowsOpenUnderTheirLockRows)
{
    Manager m(s_);
    RecordingEditors editors;
    // Three windows share one row, code 14 on the same database, so they shut each other out
    // between logins. Code 15 is stored without a database name.
    struct Case {
        SettingsWindow which;
        const char* code;
        QString db;
    } cases[] = {
        {SettingsWindow::CodeSettings, "14", QStringLiteral("Q80_ＱＺ空ＤＢ")},
        {SettingsWindow::ErrorDisplay, "14", QStringLiteral("Q80_ＱＺ空ＤＢ")},
        {SettingsWindow::FormulaInputMode, "14", QStringLiteral("Q80_ＱＺ空ＤＢ")},
        {SettingsWindow::NameMasterSettings, "15", QString()},
        {SettingsWindow::KamokuSet, "05", QStringLiteral("Q80_科目設定")},
        {SettingsWindow::Gakushu, "G1", QStringLiteral("Q80_学習ﾏｽﾀｰ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The row taken in the round before is still there, as the recording editor keeps it, so
        // the table is emptied first.
        sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
        messages_->clear();
        editors.shown.clear();
        // Another login holds the row: refused with its name.
        lock(kOther, c.db, QString::fromLatin1(c.code));
        // A refused call must not reach the editors at all, which the empty record below confirms.
        OpenSettings(m, editors, c.which, nullptr);
        EXPECT_EQ(boxes(), QStringList{"「 佐藤 」 が編集中です。"});
        EXPECT_TRUE(editors.shown.empty());
        // Free: the login's row is taken and the window shown (it gives the row back).
        sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
        OpenSettings(m, editors, c.which, nullptr);
        ASSERT_EQ(editors.shown.size(), 1u);
        // The row is read by its code alone, and then its user and database are checked, so a lock
        // taken under the wrong name is noticed.
        auto rs = sys_->query(QStringLiteral("SELECT ユーザー名, 工事名称 FROM 排他制御 WHERE 排他区分 = ?"),
                              {Value(QString::fromLatin1(c.code))});
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0).toText(), kMe);
        EXPECT_EQ(rs->value(1).toDisplayText().trimmed(), c.db);
    }
    // The options wait while the system file is edited.
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    messages_->clear();
    editors.shown.clear();
    lock(kOther, QStringLiteral("Q80_ＱＺ空ＤＢ"), QStringLiteral("99"));
    // The other user's row has code 99, not the 14 of this window. It still stops the window, with
    // the message about the system file instead of the holder's name.
    OpenSettings(m, editors, SettingsWindow::CodeSettings, nullptr);
    EXPECT_EQ(boxes(), QStringList{"ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"});
    EXPECT_TRUE(editors.shown.empty());
}

} // namespace manager_test
