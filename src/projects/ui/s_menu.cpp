/*
 * Drives the project manager's main window: it builds the menus, toolbar, folder tree, project
 * list and remarks pane over one Manager, m_, and turns user actions into commands. A keyed item
 * knows just its command key; runCommand looks the key up in commands_, asks the rights table and
 * runs the function found. The set... methods and registerOwnCommands fill commands_ through
 * setCommand, which also refreshes the items' enabled state. Construction builds the widgets,
 * Form_Load then loads data and the stored layout, hideForShell and returnFromShell bracket an
 * open project, and closeEvent saves the layout and releases the login.
 */
#include "projects/ui/s_menu.h"

#include "projects/ui/fs_dwrite.h"

#include "platform/inifile.h"
#include "platform/paths.h"

#include "app/lockclear.h"
#include "app/locks.h"
#include "app/project_masters.h"
#include "app/rights.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "app/ui/lockscreens.h"
#include "app/ui/login_admin_window.h"
#include "app/ui/timeout_dialog.h"
#include "app/version.h"
#include "common/settings_files.h"
#include "common/ui/window_helpers.h"
#include "common/window_helpers.h"
#include "platform/ui/gridview.h"
#include "platform/messages.h"
#include "projects/commands.h"
#include "projects/copy_rename.h"
#include "projects/maintenance.h"
#include "projects/partner_programs.h"
#include "platform/process_start.h"
#include "projects/project_files.h"
#include "projects/trash.h"
#include "projects/compressed_save.h"
#include "projects/ui/compress_dialog.h"
#include "projects/ui/dlg_lzh_read.h"
#include "projects/ui/edition_captions.h"
#include "projects/ui/frm_bkcnv.h"
#include "projects/ui/frm_fdd_read.h"
#include "projects/ui/frm_fdd_writelist.h"
#include "projects/ui/frm_mst_edit.h"
#include "projects/ui/frm_select_write.h"
#include "projects/ui/file_dialogs.h"
#include "projects/ui/manager_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QWindow>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mb = platform::mb;
using namespace projects;

namespace {

// Section of the settings file that saveLayout writes and Form_Load reads, so both must agree on
// the keys, their order and their unit.
const QString kSection = QStringLiteral("MAINMENU");
// Sizes are stored in twips and used in pixels: a tree pane of 240 pixels is written as 240 * 15 =
// 3600 and read back as 3600 / 15 = 240.
constexpr int kTwips = 15; // twips per pixel
// Design layout in pixels: window, tree pane, least height of the remarks.
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 680;
constexpr int kDesignTree = 240;
constexpr int kRemarksMinHeight = 72;
// The least window size a stored size is applied from (5000 twips).
constexpr int kMinStoredSize = 5000 / kTwips;

// The manager's archive host: the program's own, refreshing the project
// list after a read or a batch save.
class ManagerArchiveHost : public archives::FileLayerHost {
public:
    // Keeps a reference to the Manager, so the host must not be used once that Manager is gone.
    ManagerArchiveHost(app::AppState& s, QWidget* owner, projects::Manager& m) : FileLayerHost(s, owner), m_(m) {}
    void refreshList() override { m_.refreshList(); }

private:
    projects::Manager& m_;
};

} // namespace

// Builds the whole window but loads no project data: widgets first, then menus and toolbar, then
// the commands, and last the signal handlers. The order matters because setCommand ends in
// updateAll, which walks items_ and the menu bar, so the items have to exist before the first
// command is registered. Form_Load has to follow to fill the tree and the list.
s_menu::s_menu(app::AppState& s, QWidget* parent)
    : QMainWindow(parent), s_(s), m_(s), archiveHost_(std::make_unique<ManagerArchiveHost>(s, this, m_))
{
    setObjectName(QStringLiteral("s_menu"));
    setWindowTitle(QStringLiteral("物件管理"));
    m_.windowBack = palette().color(QPalette::Base);

    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("Pic1"));
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    imText1 = new QLineEdit;
    imText1->setObjectName(QStringLiteral("imText1"));
    imText1->setReadOnly(true);
    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Without this policy the tree would not emit customContextMenuRequested, the signal that
    // opens mnupopupTree.
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // No key or click starts a label edit; it begins through editItem in the folderadd and
    // foldername commands, after their checks.
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ll->addWidget(imText1);
    ll->addWidget(TreeView1);

    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("Pic2"));
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    imText2 = new QLineEdit;
    imText2->setObjectName(QStringLiteral("imText2"));
    imText2->setReadOnly(true);
    vaSpread1 = new platform::GridView;
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    // The grids show the models that m_ hands out, so what the Manager writes into its list is
    // what the view draws.
    vaSpread1->setGridModel(&m_.list());
    vaSpread2 = new platform::GridView;
    vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
    vaSpread2->setGridModel(&m_.remarks());
    // The remarks are one cell that fills its pane: no headers; the cell
    // follows the pane's size (fitPanes), a few lines high at the least.
    m_.remarks().setRowHidden(0, true);
    m_.remarks().setColHidden(0, true);
    vaSpread2->setMinimumHeight(kRemarksMinHeight);
    rl->addWidget(imText2);
    rl->addWidget(vaSpread1, 4);
    rl->addWidget(vaSpread2, 1);
    // Both grids exist before either filter is installed, since eventFilter compares the watched
    // object with the viewports of both. The viewports are watched, and not the window, because a
    // moved splitter resizes them while the window keeps its size.
    vaSpread1->viewport()->installEventFilter(this);
    vaSpread2->viewport()->installEventFilter(this);

    PicSep = new QSplitter(Qt::Horizontal);
    PicSep->setObjectName(QStringLiteral("PicSep"));
    PicSep->addWidget(left);
    PicSep->addWidget(right);
    PicSep->setStretchFactor(1, 1);
    // Keeps the user from dragging the splitter until a pane is gone.
    PicSep->setChildrenCollapsible(false);
    setCentralWidget(PicSep);
    // The design layout; Form_Load puts back the size and splitter the user left.
    QSize design(kDesignWidth, kDesignHeight);
    // On a screen smaller than the design size the window is cut to the free area and the right
    // pane takes the loss: at 900 pixels wide the split is 240 and 660.
    if (const QScreen* screen = this->screen())
        design = design.boundedTo(screen->availableSize());
    resize(design);
    PicSep->setSizes({kDesignTree, design.width() - kDesignTree});

    // List design widths.
    m_.list().setColWidth(ColNumber, 12);
    m_.list().setColWidth(ColName, 40);
    m_.list().setColWidth(ColDate, 12);
    m_.list().setColWidth(ColState, 9);

    buildMenus();
    buildToolbar();
    registerOwnCommands();
    updateAll();
    // The Manager reports through this callback whether projects can be moved, and the window
    // shows or greys its move items accordingly.
    m_.moveEnabled = [this](bool on) { moveEnabled(on); };

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { treeClicked(it); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnupopupTree->popup(TreeView1->viewport()->mapToGlobal(p)); });
    // Setting an item's flags or text raises itemChanged too, not just a finished edit. Comparing
    // the label with the stored node text lets such calls pass without a rename, and the range
    // check turns away numbers that are not in the node list.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        // The end of a label edit: the folder takes the new name or the label goes back.
        const int node = it->data(0, Qt::UserRole).toInt();
        if (node < 1 || node >= int(m_.nodes().size()) || it->text(0) == m_.nodes()[node].text)
            return;
        // The rights are checked first, so the edit of a user who is refused does not reach
        // renameFolder.
        if (!app::rights::check(s_, app::rights::Window::Manager, QStringLiteral("foldername"))
            || !m_.renameFolder(node, it->text(0))) {
            // Putting the old label back would raise itemChanged again; the blocker stops that.
            QSignalBlocker b(TreeView1);
            it->setText(0, m_.nodes()[node].text);
        } else {
            imText2->setText(m_.dataPlace());
        }
    });
    connect(vaSpread1, &platform::GridView::cellClicked, this, [this](int col, int row) {
        // Row 0 is the header, so a click there goes to headerClick with its column. Clicks in
        // other rows need nothing here, because leaveCell reports the row that is entered.
        if (row == 0) {
            m_.headerClick(col);
            return;
        }
    });
    connect(vaSpread1, &platform::GridView::leaveCell, this, [this](int, int, int newCol, int newRow, bool*) {
        if (newRow > 0)
            m_.rowEntered(newCol, newRow);
    });
    connect(vaSpread1, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (row > 0)
            runCommand(QStringLiteral("open"));
    });
    connect(vaSpread1, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& pos) { mnu_pop->popup(pos); });
    connect(vaSpread1, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        // Enter opens the project as a double click does, but only with a name in txtName; without
        // one the key is left as it came.
        if ((e->key == Qt::Key_Return || e->key == Qt::Key_Enter) && !m_.txtName.isEmpty()) {
            e->key = 0;
            runCommand(QStringLiteral("open"));
        }
    });
    connect(vaSpread2, &platform::GridView::cellDoubleClicked, this, [this](int, int) { remarksDoubleClick(); });
    // Ends a remarks edit when the focus leaves the grid. Moves between vaSpread2 and its own
    // child widgets do not count, while a null new widget, as when another application is
    // activated, does count as leaving.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (m_.remarksEditing() && old && (old == vaSpread2 || vaSpread2->isAncestorOf(old)) &&
            !(now && (now == vaSpread2 || vaSpread2->isAncestorOf(now))))
            remarksLeave();
    });
}

s_menu::~s_menu() = default;

// Creates one menu item under two strings: name is unique and finds the action in items_, while
// key names the command and may be shared. The items df_open and mnu_pop_open, for instance, both
// carry the key open, so one setCommand call serves both and they are greyed together. The action
// is returned so that the caller can add a shortcut or hide it.
QAction* s_menu::add(QMenu* menu, const QString& caption, const QString& name, const QString& key)
{
    auto* a = menu->addAction(caption);
    a->setObjectName(name);
    items_.insert(name, a);
    keyOf_.insert(name, key);
    connect(a, &QAction::triggered, this, [this, key] { runCommand(key); });
    return a;
}

// Registers the sub-menu's own action so that it can be shown or hidden by name. It gets no entry
// in keyOf_: updateItem passes over it, and updateAll derives its state from the items inside.
QMenu* s_menu::sub(QMenu* menu, const QString& caption, const QString& name)
{
    QMenu* m = menu->addMenu(caption);
    m->setObjectName(name);
    items_.insert(name, m->menuAction());
    return m;
}

void s_menu::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* f = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    f->setObjectName(QStringLiteral("me_file"));
    items_.insert(QStringLiteral("me_file"), f->menuAction());
    add(f, QStringLiteral("新規作成(&N)..."), QStringLiteral("df_sinki"), QStringLiteral("new"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    add(f, QStringLiteral("開く(&O)..."), QStringLiteral("df_open"), QStringLiteral("open"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    // The separators around the recent files share the MNUFILEARRAY numbering, 0 above and 5 below
    // the entries 1 to 4. The lower one stays hidden until AppSetRecent has an entry to show.
    QAction* sep0 = f->addSeparator();
    sep0->setObjectName(QStringLiteral("MNUFILEARRAY(0)"));
    items_.insert(sep0->objectName(), sep0);
    // The recent entries carry no command key, so updateItem leaves them alone: setOpener enables
    // them, and AppSetRecent gives them their text and makes them visible.
    for (int i = 1; i <= 4; ++i) {
        QAction* a = f->addAction(QString());
        a->setObjectName(QStringLiteral("MNUFILEARRAY(%1)").arg(i));
        a->setVisible(false);
        items_.insert(a->objectName(), a);
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, i] { openRecent(i); });
    }
    QAction* sep5 = f->addSeparator();
    sep5->setObjectName(QStringLiteral("MNUFILEARRAY(5)"));
    sep5->setVisible(false);
    items_.insert(sep5->objectName(), sep5);
    add(f, QStringLiteral("TEV 仕上の終了(&X)"), QStringLiteral("df_end"), QStringLiteral("end"));

    QMenu* b = bar->addMenu(QStringLiteral("物件管理(&B)"));
    b->setObjectName(QStringLiteral("me_bukken"));
    items_.insert(QStringLiteral("me_bukken"), b->menuAction());
    add(b, QStringLiteral("編集者確認(&H)..."), QStringLiteral("df_EditCheck"), QStringLiteral("editcheck"));
    add(b, QStringLiteral("複写(&C)..."), QStringLiteral("mnu_copy"), QStringLiteral("copy"));
    add(b, QStringLiteral("移動選択(&T)"), QStringLiteral("mnu_bc_2"), QStringLiteral("moveselect"));
    add(b, QStringLiteral("一括移動選択(&U)..."), QStringLiteral("mnu_bc_2_2"), QStringLiteral("movebatch"));
    add(b, QStringLiteral("移動(&E)..."), QStringLiteral("mnu_bc_3"), QStringLiteral("move"));
    add(b, QStringLiteral("削除(&D)..."), QStringLiteral("mnu_del"), QStringLiteral("delete"));
    add(b, QStringLiteral("一括削除(&X)..."), QStringLiteral("mnu_del2"), QStringLiteral("delete2"));
    add(b, QStringLiteral("圧縮保存(&S)..."), QStringLiteral("mnu_Fsv"), QStringLiteral("fsv"));
    add(b, QStringLiteral("一括圧縮保存(&Z)..."), QStringLiteral("mnu_select_Fsv"), QStringLiteral("selectfsv"));
    add(b, QStringLiteral("圧縮ﾌｧｲﾙ読込(&R)..."), QStringLiteral("mnu_fread"), QStringLiteral("fread"));
    add(b, QStringLiteral("名前の変更(&M)..."), QStringLiteral("mnu_cn"), QStringLiteral("rename"));
    QMenu* shot = sub(b, QStringLiteral("ｼｮｯﾄ図面ﾃﾞｰﾀ管理"), QStringLiteral("shot_zumen_knri"));
    add(b, QStringLiteral("退避ﾃﾞｰﾀ復元(&T)..."), QStringLiteral("mnu_DataRestore"), QStringLiteral("datarestore"));
    add(b, QStringLiteral("退避ﾃﾞｰﾀ削除(&I)..."), QStringLiteral("mnu_delTrash"), QStringLiteral("deltrash"));
    add(b, QStringLiteral("物件排他情報ｸﾘｱ(&E)..."), QStringLiteral("mnu_InitBukken"), QStringLiteral("initbukken"));
    add(b, QStringLiteral("修復(&A)..."), QStringLiteral("mnu_frepeir"), QStringLiteral("repair"));
    add(b, QStringLiteral("ﾌｫﾙﾀﾞ作成(&G)..."), QStringLiteral("mnuFolderAdd"), QStringLiteral("folderadd"));
    add(b, QStringLiteral("ﾌｫﾙﾀﾞ削除(&H)..."), QStringLiteral("mnuFolderDelete"), QStringLiteral("folderdelete"));
    add(b, QStringLiteral("検索(&F)..."), QStringLiteral("mnuSearch"), QStringLiteral("search"));
    add(b, QStringLiteral("色設定(&L)..."), QStringLiteral("mnuColor"), QStringLiteral("color"));

    QMenu* z = bar->addMenu(QStringLiteral("図面ﾃﾞｰﾀ管理(&D)"));
    z->setObjectName(QStringLiteral("me_zumen_knri"));
    items_.insert(QStringLiteral("me_zumen_knri"), z->menuAction());
    const QStringList dCaps = {QStringLiteral("複写(&C)..."), QStringLiteral("削除(&D)..."), QStringLiteral("圧縮保存(&S)..."),
                               QStringLiteral("圧縮ﾌｧｲﾙ読込(&R)..."), QStringLiteral("名前の変更(&M)...")};
    const QStringList dKeys = {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("R"), QStringLiteral("M")};
    // One pass fills two menus with the same captions: for i = 0 the drawing menu gets mnu_HC with
    // the key drawing_C, and the shot sub-menu gets mnu_SHC with the key shot_C.
    for (int i = 0; i < 5; ++i) {
        add(z, dCaps[i], QStringLiteral("mnu_H") + dKeys[i], QStringLiteral("drawing_") + dKeys[i]);
        add(shot, dCaps[i], QStringLiteral("mnu_SH") + dKeys[i], QStringLiteral("shot_") + dKeys[i]);
    }

    QMenu* mst = bar->addMenu(QStringLiteral("ﾏｽﾀｰ管理(&M)"));
    mst->setObjectName(QStringLiteral("me_mst_knri"));
    items_.insert(QStringLiteral("me_mst_knri"), mst->menuAction());
    QMenu* maint = sub(mst, QStringLiteral("ﾒﾝﾃﾅﾝｽ(&M)"), QStringLiteral("dm_maintenance"));
    const QList<QPair<QString, QString>> masters = {
        {QStringLiteral("仕上名称ﾏｽﾀｰ"), QStringLiteral("dm_namemaster")},
        {QStringLiteral("単位ﾏｽﾀｰ"), QStringLiteral("dm_tanimaster")},
        {QStringLiteral("用途ﾏｽﾀｰ"), QStringLiteral("dm_youtomaster")},
        {QStringLiteral("構造ﾏｽﾀｰ"), QStringLiteral("dm_kouzomaster")},
        {QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ"), QStringLiteral("dm_siagelist_file")},
        {QStringLiteral("科目設定ﾏｽﾀｰ"), QStringLiteral("dm_KamokuS")},
        {QStringLiteral("姿図ﾏｽﾀｰ"), QStringLiteral("dm_Sygatazumaster")},
        {QStringLiteral("建具関連ﾏｽﾀｰ"), QStringLiteral("dm_TateguKanrenMaster")},
        {QStringLiteral("学習ﾏｽﾀｰ"), QStringLiteral("dm_GakushuMaster")}};
    // One string serves as both object name and command key here; setMasterEditors registers its
    // commands under these same strings.
    for (const auto& [cap, name] : masters)
        add(maint, cap, name, name);
    const QStringList twoMasters = {QStringLiteral("仕上名称ﾏｽﾀｰ"), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ")};
    QMenu* mcopy = sub(mst, QStringLiteral("複写(&C)"), QStringLiteral("dm_copy"));
    QMenu* mdel = sub(mst, QStringLiteral("削除(&D)"), QStringLiteral("dm_delete"));
    QMenu* msave = sub(mst, QStringLiteral("圧縮保存(&S)"), QStringLiteral("dm_save"));
    // Index 0 is the name master and 1 the finish-list file. registerOwnCommands builds the keys,
    // such as mst_copy0, in the same order.
    for (int i = 0; i < 2; ++i) {
        add(mcopy, twoMasters[i], QStringLiteral("dm_copy(%1)").arg(i), QStringLiteral("mst_copy%1").arg(i));
        add(mdel, twoMasters[i], QStringLiteral("dm_delete(%1)").arg(i), QStringLiteral("mst_delete%1").arg(i));
    }
    const QStringList saveCaps = {QStringLiteral("仕上名称ﾏｽﾀｰ..."), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ..."), QStringLiteral("単位ﾏｽﾀｰ..."),
                                  QStringLiteral("用途ﾏｽﾀｰ..."), QStringLiteral("構造ﾏｽﾀｰ..."), QStringLiteral("科目設定ﾏｽﾀｰ..."),
                                  QStringLiteral("姿図ﾏｽﾀｰ..."), QStringLiteral("建具関連ﾏｽﾀｰ..."), QStringLiteral("学習ﾏｽﾀｰ")};
    // The position in saveCaps becomes the number in the key, mst_save0 to mst_save8. Entries 0
    // and 1 open a list window and 2 to 8 follow fileMasters in registerOwnCommands, so reordering
    // the captions would attach them to other masters.
    for (int i = 0; i < saveCaps.size(); ++i)
        add(msave, saveCaps[i], QStringLiteral("dm_save(%1)").arg(i), QStringLiteral("mst_save%1").arg(i));
    add(mst, QStringLiteral("圧縮ﾌｧｲﾙ読込(&R)..."), QStringLiteral("df_mst_read"), QStringLiteral("mst_read"));
    QMenu* mren = sub(mst, QStringLiteral("名前の変更(&H)"), QStringLiteral("dm_rename"));
    for (int i = 0; i < 2; ++i)
        add(mren, twoMasters[i], QStringLiteral("dm_rename(%1)").arg(i), QStringLiteral("mst_rename%1").arg(i));
    add(mst, QStringLiteral("排他情報ｸﾘｱ(&E)..."), QStringLiteral("dm_InitMst"), QStringLiteral("mst_lockclear"));
    add(mst, QStringLiteral("修復(&A)..."), QStringLiteral("dm_MstRepair"), QStringLiteral("mst_repair"));

    QMenu* g = bar->addMenu(QStringLiteral("外部入出力(&G)"));
    g->setObjectName(QStringLiteral("me_gaibu_inp"));
    items_.insert(QStringLiteral("me_gaibu_inp"), g->menuAction());
    // Items passed through this start invisible. A setter or Form_Load shows some of them later,
    // when the machine asks for the older layouts and the run behind the item is connected.
    auto hidden = [this](QAction* a) { a->setVisible(false); };
    hidden(add(g, QStringLiteral("OCR入力(&O)..."), QStringLiteral("dg_ocr_inp"), QStringLiteral("dg_ocr_inp")));
    const QList<QPair<QString, QString>> oldInputs = {
        {QStringLiteral("Ver．1物件ﾃﾞｰﾀ変換入力..."), QStringLiteral("dg_tev1_inp")},
        {QStringLiteral("Ver．2物件ﾃﾞｰﾀ変換入力..."), QStringLiteral("dg_tev2_inp")},
        {QStringLiteral("Ver．3.2物件ﾃﾞｰﾀ変換入力..."), QStringLiteral("dg_tev3_inp")},
        {QStringLiteral("Ver．3.5物件ﾃﾞｰﾀ変換入力..."), QStringLiteral("dg_tev35_inp")},
        {QStringLiteral("VXM物件ﾃﾞｰﾀ変換入力..."), QStringLiteral("dg_tev4_inp")},
        {QStringLiteral("Ver．1ﾏｽﾀｰ変換入力(&E)..."), QStringLiteral("dg_tev1Mst_inp")},
        {QStringLiteral("Ver．2ﾏｽﾀｰ変換入力(&F)..."), QStringLiteral("dg_tev2Mst_inp")}};
    for (const auto& [cap, name] : oldInputs)
        hidden(add(g, cap, name, name));
    const QStringList sixMasters = {QStringLiteral("仕上名称ﾏｽﾀｰ..."), QStringLiteral("単位ﾏｽﾀｰ..."), QStringLiteral("用途ﾏｽﾀｰ..."),
                                    QStringLiteral("構造ﾏｽﾀｰ..."), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ..."), QStringLiteral("科目設定ﾏｽﾀｰ...")};
    const QList<QPair<QString, QString>> mstInputs = {{QStringLiteral("Ver．3.2ﾏｽﾀｰ変換入力"), QStringLiteral("dg_tev3Mst_inp")},
                                                      {QStringLiteral("Ver．3.5ﾏｽﾀｰ変換入力"), QStringLiteral("dg_tev35Mst_inp")},
                                                      {QStringLiteral("Ver．4.0ﾏｽﾀｰ変換入力"), QStringLiteral("dg_tev40Mst_inp")}};
    // Each version gets a sub-menu of six masters whose keys are the sub-menu's name plus 0 to 5,
    // for example dg_tev3Mst_inp0. setOlderVersions builds the same keys again from the version
    // number.
    for (const auto& [cap, name] : mstInputs) {
        QMenu* sm = sub(g, cap, name);
        sm->menuAction()->setVisible(false);
        for (int i = 0; i < 6; ++i)
            add(sm, sixMasters[i], name + QStringLiteral("(%1)").arg(i), name + QString::number(i));
    }
    add(g, QStringLiteral("Vantorix CSV変換入力..."), QStringLiteral("dg_Vantorix_inp"), QStringLiteral("dg_Vantorix_inp"));
    add(g, QStringLiteral("TRELVAN標準TXT出力(&T)..."), QStringLiteral("dg_TrelvanOut"), QStringLiteral("trelvanout"));
    add(g, QStringLiteral("CSV出力(&S)..."), QStringLiteral("dg_CsvOut"), QStringLiteral("csvout"));
    QMenu* ken = sub(g, QStringLiteral("建築積算ﾃﾞｰﾀ入出力"), QStringLiteral("dg_KenSeki_InOut"));
    add(ken, QStringLiteral("入力"), QStringLiteral("dg_KenSeki_InOut(0)"), QStringLiteral("kenseki_in"));
    add(ken, QStringLiteral("出力"), QStringLiteral("dg_KenSeki_InOut(1)"), QStringLiteral("kenseki_out"));
    const QList<QPair<QString, QString>> oldOutputs = {
        {QStringLiteral("Ver．2物件ﾃﾞｰﾀ変換出力..."), QStringLiteral("dg_V2DataOut")},
        {QStringLiteral("Ver．3.2物件ﾃﾞｰﾀ変換出力..."), QStringLiteral("dg_V3DataOut")},
        {QStringLiteral("Ver．3.5物件ﾃﾞｰﾀ変換出力..."), QStringLiteral("dg_V35DataOut")},
        {QStringLiteral("Ver．4.0物件ﾃﾞｰﾀ変換出力..."), QStringLiteral("dg_V40DataOut")}};
    for (const auto& [cap, name] : oldOutputs)
        hidden(add(g, cap, name, name));
    const QList<QPair<QString, QString>> mstOutputs = {{QStringLiteral("Ver．2ﾏｽﾀｰ変換出力"), QStringLiteral("dg_V2MstOut")},
                                                       {QStringLiteral("Ver．3.2ﾏｽﾀｰ変換出力"), QStringLiteral("dg_V3MstOut")},
                                                       {QStringLiteral("Ver．3.5ﾏｽﾀｰ変換出力"), QStringLiteral("dg_V35MstOut")},
                                                       {QStringLiteral("Ver．4.0ﾏｽﾀｰ変換出力"), QStringLiteral("dg_V40MstOut")}};
    for (const auto& [cap, name] : mstOutputs) {
        QMenu* sm = sub(g, cap, name);
        sm->menuAction()->setVisible(false);
        for (int i = 0; i < 6; ++i) {
            QAction* a = add(sm, sixMasters[i], name + QStringLiteral("(%1)").arg(i), name + QString::number(i));
            // Index 4 is the finish-list file; of these output sub-menus, the Ver.4.0 one alone
            // keeps it visible.
            if (i == 4 && name != QStringLiteral("dg_V40MstOut"))
                a->setVisible(false);
        }
    }
    QMenu* v80 = sub(g, QStringLiteral("Ver.8.0標準CSV出力"), QStringLiteral("dg_V80CSVOut"));
    QMenu* v70 = sub(v80, QStringLiteral("Ver7.0形式"), QStringLiteral("dg_V55CSVOutMM"));
    const QStringList v70Items = {QStringLiteral("物件"), QStringLiteral("仕上名称マスタ"), QStringLiteral("仕上リストファイル"),
                                  QStringLiteral("マスタ")};
    for (int i = 0; i < v70Items.size(); ++i)
        add(v70, v70Items[i], QStringLiteral("dg_V55CSVOut(%1)").arg(i), QStringLiteral("dg_V55CSVOut%1").arg(i));
    QMenu* v60 = sub(v80, QStringLiteral("Ver6.0形式"), QStringLiteral("dg_V60CSVOutMM"));
    // Takes just the first three captions of v70Items, so the Ver6.0 sub-menu has no entry for the
    // general masters.
    for (int i = 0; i < 3; ++i)
        add(v60, v70Items[i], QStringLiteral("dg_V60CSVOut(%1)").arg(i), QStringLiteral("dg_V60CSVOut%1").arg(i));
    for (const auto& [cap, name] : QList<QPair<QString, QString>>{{QStringLiteral("Ver.7.0標準CSV入力"), QStringLiteral("dg_V70CSVIn")},
                                                                  {QStringLiteral("Ver.6.0標準CSV入力"), QStringLiteral("dg_V60CSVIn")}}) {
        QMenu* sm = sub(g, cap, name + QStringLiteral("MM"));
        add(sm, QStringLiteral("物件"), name + QStringLiteral("(0)"), name + QStringLiteral("0"));
        add(sm, QStringLiteral("マスタ"), name + QStringLiteral("(1)"), name + QStringLiteral("1"));
    }
    add(g, QStringLiteral("JX-Transfer/仕上ﾃﾞｰﾀ入力(&F)..."), QStringLiteral("dg_SekConv"), QStringLiteral("dg_SekConv"));
    add(g, QStringLiteral("IFC/仕上ﾃﾞｰﾀ入力(&I)..."), QStringLiteral("mnu_InputIfc"), QStringLiteral("mnu_InputIfc"));
    add(g, QStringLiteral("TEV QZ 集計数量出力(&B)"), QStringLiteral("mnu_output_buibetsu"), QStringLiteral("mnu_output_buibetsu"));

    QMenu* o = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
    o->setObjectName(QStringLiteral("me_option"));
    items_.insert(QStringLiteral("me_option"), o->menuAction());
    hidden(add(o, QStringLiteral("基本情報設定(&S)..."), QStringLiteral("mnu_Kihon"), QStringLiteral("mnu_Kihon")));
    const QList<QPair<QString, QString>> options = {
        {QStringLiteral("ﾏｽﾀｰ環境設定(&T)..."), QStringLiteral("do_kan_set")},
        {QStringLiteral("細目設定(&C)..."), QStringLiteral("mnu_Saimoku")},
        {QStringLiteral("ｺｰﾄﾞ設定(&B)..."), QStringLiteral("mnu_O2Code")},
        {QStringLiteral("計算条件設定(&O)..."), QStringLiteral("mnu_SKout")},
        {QStringLiteral("木材ﾛｽ率設定(&L)..."), QStringLiteral("mnu_Loss")},
        {QStringLiteral("名称ﾏｽﾀｰ設定(&I)..."), QStringLiteral("mnu_NMIn")},
        {QStringLiteral("増減式入力設定(&Z)..."), QStringLiteral("mnu_D9ZSuuInp")},
        {QStringLiteral("ｴﾗｰ表示設定(&H)..."), QStringLiteral("mnu_OptErrorList")},
        {QStringLiteral("TRELVAN標準TXT出力設定(&P)..."), QStringLiteral("mnu_OptOutTrelvan")},
        {QStringLiteral("自動演算設定(&J)..."), QStringLiteral("mnu_OptOutKEdit")},
        {QStringLiteral("ﾒﾓﾘ式設定(&M)..."), QStringLiteral("mnu_MemoryMst")}};
    for (const auto& [cap, name] : options)
        add(o, cap, name, name);
    // Uses the key number, which the toolbar button tb_Number shares, and not its own object name
    // as most options above do.
    add(o, QStringLiteral("ﾃﾞｰﾀ情報更新(&D)..."), QStringLiteral("mnu_DateUpdate"), QStringLiteral("number"));
    o->addSeparator();
    add(o, QStringLiteral("ﾃﾞｰﾀﾘｽﾄ不整合ﾁｪｯｸ(&F)"), QStringLiteral("mnuOptionDataCheck"), QStringLiteral("datacheck"));
    add(o, QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ設定(&U)..."), QStringLiteral("mnu_LoginUsr"), QStringLiteral("loginusr"));
    add(o, QStringLiteral("排他情報ｸﾘｱ(&E)..."), QStringLiteral("mnu_InitKihon"), QStringLiteral("initkihon"));
    o->addSeparator();
    add(o, QStringLiteral("SQL接続時間設定(&Q)..."), QStringLiteral("mnu_OptSQLTimeOut"), QStringLiteral("sqltimeout"));
    o->addSeparator();
    add(o, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."), QStringLiteral("mnu_VInfo"), QStringLiteral("vinfo"));

    // Pop-up of the list.
    mnu_pop = new QMenu(this);
    mnu_pop->setObjectName(QStringLiteral("mnu_pop"));
    add(mnu_pop, QStringLiteral("新規作成(&N)..."), QStringLiteral("mnu_pop_new"), QStringLiteral("new"));
    add(mnu_pop, QStringLiteral("開く(&O)..."), QStringLiteral("mnu_pop_open"), QStringLiteral("open"));
    mnu_pop->addSeparator();
    add(mnu_pop, QStringLiteral("編集者確認(&H)..."), QStringLiteral("mnu_pop_EditCheck"), QStringLiteral("editcheck"));
    mnu_pop->addSeparator();
    add(mnu_pop, QStringLiteral("複写(&C)..."), QStringLiteral("mnu_pop_copy"), QStringLiteral("copy"));
    add(mnu_pop, QStringLiteral("移動選択(&T)"), QStringLiteral("mnu_RRbc_2"), QStringLiteral("moveselect"));
    add(mnu_pop, QStringLiteral("移動(&T)..."), QStringLiteral("mnu_Rbc_2"), QStringLiteral("move"));
    add(mnu_pop, QStringLiteral("削除(&D)..."), QStringLiteral("mnu_pop_del"), QStringLiteral("delete"));
    add(mnu_pop, QStringLiteral("圧縮保存(&S)..."), QStringLiteral("mnu_pop_Fsv"), QStringLiteral("fsv"));
    add(mnu_pop, QStringLiteral("圧縮ﾌｧｲﾙ読込(&R)..."), QStringLiteral("mnu_pop_fread"), QStringLiteral("fread"));
    add(mnu_pop, QStringLiteral("名前の変更(&M)..."), QStringLiteral("mnu_pop_cn"), QStringLiteral("rename"));
    add(mnu_pop, QStringLiteral("修復(&A)..."), QStringLiteral("mnu_pop_frepeir"), QStringLiteral("repair"));
    mnu_pop->addSeparator();
    add(mnu_pop, QStringLiteral("TRELVAN標準TXT出力(&T)..."), QStringLiteral("mnu_pop_TrelvanOut"), QStringLiteral("trelvanout"));
    add(mnu_pop, QStringLiteral("CSV出力(&V)..."), QStringLiteral("mnu_pop_CsvOut"), QStringLiteral("csvout"));
    mnu_pop->addSeparator();
    add(mnu_pop, QStringLiteral("物件排他情報ｸﾘｱ(&E)..."), QStringLiteral("mnu_pop_InitBukken"), QStringLiteral("initbukken"));

    // Pop-up of the tree.
    mnupopupTree = new QMenu(this);
    mnupopupTree->setObjectName(QStringLiteral("mnupopupTree"));
    // Hidden at first: moveEnabled shows this entry while a move is possible, whereas the move
    // items of the other menus stay visible and are greyed.
    add(mnupopupTree, QStringLiteral("移動"), QStringLiteral("mnupopM"), QStringLiteral("move"))->setVisible(false);
    add(mnupopupTree, QStringLiteral("ｻﾌﾞﾌｫﾙﾀﾞ作成"), QStringLiteral("mnupopT(0)"), QStringLiteral("folderadd"));
    add(mnupopupTree, QStringLiteral("名前の変更"), QStringLiteral("mnupopT(1)"), QStringLiteral("foldername"));
    QAction* tsep = mnupopupTree->addSeparator();
    tsep->setObjectName(QStringLiteral("mnupopT(2)"));
    items_.insert(tsep->objectName(), tsep);
    add(mnupopupTree, QStringLiteral("削除"), QStringLiteral("mnupopT(3)"), QStringLiteral("folderdelete"));
}

// Makes each button an action named tb_ plus its short key and ties it to a command key that the
// menus use as well. Being in items_ and keyOf_, a button is enabled, greyed and rights-checked
// together with the matching menu item; tb_Move, for example, follows moveEnabled.
void s_menu::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    const QList<std::array<QString, 3>> buttons = {
        {QStringLiteral("New"), QStringLiteral("新規作成"), QStringLiteral("new")},
        {QStringLiteral("Open"), QStringLiteral("開く"), QStringLiteral("open")},
        {QStringLiteral("Copy"), QStringLiteral("物件複写"), QStringLiteral("copy")},
        {QStringLiteral("MoveSelect"), QStringLiteral("物件移動選択"), QStringLiteral("moveselect")},
        {QStringLiteral("Move"), QStringLiteral("物件移動"), QStringLiteral("move")},
        {QStringLiteral("Rename"), QStringLiteral("物件名前変更"), QStringLiteral("rename")},
        {QStringLiteral("Delete"), QStringLiteral("物件削除"), QStringLiteral("delete")},
        {QStringLiteral("Backup"), QStringLiteral("物件保存"), QStringLiteral("fsv")},
        {QStringLiteral("Restore"), QStringLiteral("物件読込"), QStringLiteral("fread")},
        {QStringLiteral("Seek"), QStringLiteral("検索"), QStringLiteral("search")},
        {QStringLiteral("Color"), QStringLiteral("色設定"), QStringLiteral("color")},
        {QStringLiteral("Number"), QStringLiteral("管理番号"), QStringLiteral("number")},
        {QStringLiteral("XjOut"), QStringLiteral("DEZAR出力"), QStringLiteral("trelvanout")}};
    for (const auto& [key, tip, cmd] : buttons) {
        QAction* a = Toolbar1->addAction(tip);
        a->setToolTip(tip);
        a->setObjectName(QStringLiteral("tb_") + key);
        items_.insert(a->objectName(), a);
        keyOf_.insert(a->objectName(), cmd);
        connect(a, &QAction::triggered, this, [this, cmd] { runCommand(cmd); });
        if (key == QStringLiteral("Delete") || key == QStringLiteral("Restore"))
            Toolbar1->addSeparator();
    }
}

// Attaches the layer that works on project files or, with null, detaches it. An empty function
// passed to setCommand removes the command, so move and repair are greyed and do nothing until a
// layer is set again. The setters below follow the same pattern.
void s_menu::setFileLayer(projects::FileLayer* files)
{
    m_.setFileLayer(files);
    if (files) {
        setCommand(QStringLiteral("move"), [this] { moveExecute(m_); });
        setCommand(QStringLiteral("repair"), [this] { ProjectRepair(m_); });
    } else {
        setCommand(QStringLiteral("move"), {});
        setCommand(QStringLiteral("repair"), {});
    }
}

namespace {

// servers.ini, 外部入出力, 旧バージョン変換 = 1: the machine asks for the
// older layouts' items.
bool smenuOlderLayoutsAsked()
{
    // An absent entry reads as 0, and just the value 1, after trimming, counts as yes. The setting
    // is asked for anew at each call, so a change shows the next time a setter or Form_Load runs.
    return platform::getPrivateProfileString(QStringLiteral("外部入出力"), QStringLiteral("旧バージョン変換"), QStringLiteral("0"),
                                             platform::paths::machineSettingsFile())
               .trimmed() == QLatin1String("1");
}

} // namespace

// Connects or removes the Ver.2 outputs: one project command and six master commands, keyed
// dg_V2MstOut0 to dg_V2MstOut5. The commands keep the plain writer pointer, so the writer must
// stay alive until this is called again with null or with another one.
void s_menu::setV2Writer(projects::V2Writer* writer)
{
    // The question dialogs are created once and kept, because the registered commands reach them
    // through v2Questions_ at each run.
    if (!v2Questions_)
        v2Questions_ = std::make_unique<V2OutputDialogs>(s_, this);
    const QString data = QStringLiteral("dg_V2DataOut");
    const QString masters = QStringLiteral("dg_V2MstOut");
    if (writer)
        setCommand(data, [this, writer] { projects::V2DataOut(m_, *writer, *v2Questions_); });
    else
        setCommand(data, {});
    for (int i = 0; i < 6; ++i) {
        if (writer)
            setCommand(masters + QString::number(i), [this, writer, i] { projects::V2MstOut(m_, i, *writer, *v2Questions_); });
        else
            setCommand(masters + QString::number(i), {});
    }
    // The version-2 outputs are shown, as the older versions' items, on a
    // machine that asks for the older layouts once they can run; the master
    // sub-menu's finish-list item stays hidden as for the older versions.
    const bool shown = writer != nullptr && smenuOlderLayoutsAsked();
    items_.value(data)->setVisible(shown);
    items_.value(masters)->setVisible(shown);
}

// Connects the Ver.2 project input. v2InputQuestions_ is shared with the OCR, Ver.1 and master
// readers, and whichever setter runs first creates it, so these setters can be called in any
// order.
void s_menu::setV2Reader(projects::V2ProjectReader* reader)
{
    if (!v2InputQuestions_)
        v2InputQuestions_ = std::make_unique<V2InputDialogs>(s_, this);
    const QString item = QStringLiteral("dg_tev2_inp");
    if (reader)
        setCommand(item, [this, reader] { projects::V2DataIn(m_, *reader, *v2InputQuestions_); });
    else
        setCommand(item, {});
    items_.value(item)->setVisible(reader != nullptr && smenuOlderLayoutsAsked());
}


// Connects the OCR input under dg_ocr_inp, which is both the item's name and its key. Form_Load
// works out the visibility again from the registered command, so the result is the same whether
// the reader is set before or after it.
void s_menu::setOcrReader(projects::OcrProjectReader* reader)
{
    if (!v2InputQuestions_)
        v2InputQuestions_ = std::make_unique<V2InputDialogs>(s_, this);
    const QString item = QStringLiteral("dg_ocr_inp");
    if (reader)
        setCommand(item, [this, reader] { projects::OcrDataIn(m_, *reader, *v2InputQuestions_); });
    else
        setCommand(item, {});
    items_.value(item)->setVisible(reader != nullptr && smenuOlderLayoutsAsked());
}

// Connects the inputs and outputs of three older versions to one object by building the item names
// from the version number. The names are not regular, which is why each version carries a tag of
// its own: 30 gives dg_tev3_inp and dg_V3DataOut, 35 gives dg_tev35_inp and dg_V35DataOut, but 40
// gives dg_tev4_inp beside dg_V40DataOut.
void s_menu::setOlderVersions(projects::OlderVersionCommands* commands)
{
    const bool shown = commands != nullptr && smenuOlderLayoutsAsked();
    const std::pair<int, const char*> versions[] = {{30, "3"}, {35, "35"}, {40, "4"}};
    for (const auto& [version, tag] : versions) {
        // Copied into a plain variable because a structured binding cannot be captured by a lambda
        // in every language level.
        const int v = version;
        const QString in = QStringLiteral("dg_tev%1_inp").arg(QLatin1String(tag));
        const QString out = QStringLiteral("dg_V%1DataOut").arg(v == 30 ? QStringLiteral("3") : QString::number(v));
        const QString mstIn = QStringLiteral("dg_tev%1Mst_inp").arg(v == 30 ? QStringLiteral("3") : QString::number(v));
        const QString mstOut = QStringLiteral("dg_V%1MstOut").arg(v == 30 ? QStringLiteral("3") : QString::number(v));
        // Both arms are spelled as std::function, since a lambda and an empty value have no common
        // type for the conditional operator.
        setCommand(in, commands ? std::function<void()>([commands, v] { commands->dataIn(v); }) : std::function<void()>{});
        setCommand(out, commands ? std::function<void()>([commands, v] { commands->dataOut(v); }) : std::function<void()>{});
        for (const QString& item : {in, out, mstIn, mstOut})
            if (QAction* a = items_.value(item))
                a->setVisible(shown);
        for (int i = 0; i < 6; ++i) {
            // Menu positions count from 0, but masterIn and masterOut take kinds from 1: the item
            // dg_V40MstOut4 calls masterOut(40, 5).
            const int kind = i + 1;
            setCommand(mstIn + QString::number(i),
                       commands ? std::function<void()>([commands, v, kind] { commands->masterIn(v, kind); }) : std::function<void()>{});
            setCommand(mstOut + QString::number(i),
                       commands ? std::function<void()>([commands, v, kind] { commands->masterOut(v, kind); }) : std::function<void()>{});
        }
    }
}

void s_menu::setV1Reader(projects::V1ProjectReader* reader)
{
    if (!v2InputQuestions_)
        v2InputQuestions_ = std::make_unique<V2InputDialogs>(s_, this);
    const QString item = QStringLiteral("dg_tev1_inp");
    if (reader)
        setCommand(item, [this, reader] { projects::V1DataIn(m_, *reader, *v2InputQuestions_); });
    else
        setCommand(item, {});
    items_.value(item)->setVisible(reader != nullptr && smenuOlderLayoutsAsked());
}

// One reader serves the master input of two versions, told apart by the version argument:
// dg_tev1Mst_inp passes 1 and dg_tev2Mst_inp passes 2. The pointer is also kept in a member,
// because Form_Load tests it when it decides whether the two items are shown.
void s_menu::setV2MasterReader(projects::V2MasterReader* reader)
{
    v2MasterReader_ = reader;
    if (!v2InputQuestions_)
        v2InputQuestions_ = std::make_unique<V2InputDialogs>(s_, this);
    for (int version : {1, 2}) {
        const QString item = version == 1 ? QStringLiteral("dg_tev1Mst_inp") : QStringLiteral("dg_tev2Mst_inp");
        if (reader)
            setCommand(item, [this, reader, version] { projects::V2MstDataIn(m_, *reader, *v2InputQuestions_, version); });
        else
            setCommand(item, {});
        items_.value(item)->setVisible(reader != nullptr && smenuOlderLayoutsAsked());
    }
}

// Wraps the file dialog in a function, so that the output code can ask for a target without
// knowing this window. The function holds this and must not be called after the window is gone.
projects::SaveDialog s_menu::saveDialog()
{
    return [this](projects::SaveFormat f, const QString& database) { return FS_DWrite::Display(f, database, this); };
}

// Registers the CSV commands for whole projects. The numbers in the keys are not the format
// numbers: dg_V60CSVOut0 belongs to the Ver6.0 sub-menu and passes 55, while dg_V55CSVOut0 belongs
// to the Ver7.0 sub-menu and passes no format, leaving the default.
void s_menu::setStdCsvWriter(projects::StdCsvWriter* writer)
{
    // Kept for StdCsvOut_V50 and StdCsvOut_V55, which run without a command key and test this
    // pointer for null.
    stdCsvWriter_ = writer;
    const QString key = QStringLiteral("dg_V55CSVOut0");
    if (!writer) {
        setCommand(key, {});
        setCommand(QStringLiteral("dg_V60CSVOut0"), {});
        setCommand(QStringLiteral("dg_V70CSVIn0"), {});
        return;
    }
    setCommand(key, [this, writer] { projects::StdCsvProjectOut(m_, *writer, saveDialog()); });
    setCommand(QStringLiteral("dg_V60CSVOut0"), [this, writer] { projects::StdCsvProjectOut(m_, *writer, saveDialog(), 55); });
    setCommand(QStringLiteral("dg_V70CSVIn0"), [this, writer] { projects::StdCsvProjectIn(m_, *writer); });
}

// Registers the CSV commands for masters and the project input that goes through the same screens.
// Each table row ties a key to a menu index and a format: dg_V55CSVOut3 calls masterOut with index
// 3 and format 60, dg_V60CSVOut1 with index 1 and format 55.
void s_menu::setStdCsvMasters(projects::StdCsvMasterScreens* screens)
{
    stdCsvScreens_ = screens;
    struct Item {
        QString key;
        int index, format;
    };
    const Item outs[] = {{QStringLiteral("dg_V55CSVOut1"), 1, 60}, {QStringLiteral("dg_V55CSVOut2"), 2, 60},
                         {QStringLiteral("dg_V55CSVOut3"), 3, 60}, {QStringLiteral("dg_V60CSVOut1"), 1, 55},
                         {QStringLiteral("dg_V60CSVOut2"), 2, 55}};
    for (const Item& it : outs) {
        if (screens)
            setCommand(it.key, [this, screens, it] { screens->masterOut(it.index, this, it.format); });
        else
            setCommand(it.key, {});
    }
    for (const auto& [key, format] : {std::pair{QStringLiteral("dg_V70CSVIn1"), 60}, std::pair{QStringLiteral("dg_V60CSVIn1"), 55}}) {
        if (screens)
            setCommand(key, [this, screens, format = format] { screens->masterIn(this, format); });
        else
            setCommand(key, {});
    }
    // dg_V70CSVIn0 is registered by setStdCsvWriter too, so the later call decides which function
    // runs. With null screens just dg_V60CSVIn0 is removed here, which leaves a dg_V70CSVIn0 set
    // by the writer in place.
    for (const auto& [key, format] : {std::pair{QStringLiteral("dg_V70CSVIn0"), 60}, std::pair{QStringLiteral("dg_V60CSVIn0"), 55}}) {
        if (screens)
            setCommand(key, [this, screens, format = format] {
                // The list is reread only after an input that returns true, and only when a
                // refresh object is set.
                if (screens->projectIn(this, format) && m_.listRefresh())
                    m_.listRefresh()->refreshList();
            });
        else if (key == QStringLiteral("dg_V60CSVIn0"))
            setCommand(key, {});
    }
}

// Format 50 has no item in buildMenus. Index 0 writes the project through the writer and 1 to 3
// write masters through the screens; another index, or a part that is not connected, does nothing.
void s_menu::StdCsvOut_V50(int index)
{
    if (index == 0 && stdCsvWriter_)
        projects::StdCsvProjectOut(m_, *stdCsvWriter_, saveDialog(), 50);
    else if (index >= 1 && index <= 3 && stdCsvScreens_)
        stdCsvScreens_->masterOut(index, this, 50);
}

// Handles index 0, the project, alone; with other values nothing happens.
void s_menu::StdCsvOut_V55(int index)
{
    if (index == 0 && stdCsvWriter_)
        projects::StdCsvProjectOut(m_, *stdCsvWriter_, saveDialog(), 55, true);
}

// Index 0 reads a project and index 1 the masters. A project input that returns false goes on to
// the second test, which index 0 cannot meet, so the list stays as it is.
void s_menu::StdCsvIn_V50(int index)
{
    if (index == 0 && stdCsvScreens_ && stdCsvScreens_->projectIn(this, 50) && m_.listRefresh())
        m_.listRefresh()->refreshList();
    else if (index == 1 && stdCsvScreens_)
        stdCsvScreens_->masterIn(this, 50);
}

// The project name is taken from m_.txtName when the command runs, not when it is registered, so
// the output follows the current choice. Editing the defaults needs no project.
void s_menu::setTrelvanExport(projects::TrelvanExport* trelvan)
{
    if (trelvan) {
        setCommand(QStringLiteral("trelvanout"), [this, trelvan] { trelvan->exportProject(m_.txtName, this); });
        setCommand(QStringLiteral("mnu_OptOutTrelvan"), [this, trelvan] { trelvan->editDefaults(this); });
    } else {
        setCommand(QStringLiteral("trelvanout"), {});
        setCommand(QStringLiteral("mnu_OptOutTrelvan"), {});
    }
}

// One command serves the menu bar and the list's pop-up, as both items carry the key csvout; null
// greys both.
void s_menu::setCsvExport(projects::CsvExport* csv)
{
    if (csv)
        setCommand(QStringLiteral("csvout"), [this, csv] { csv->exportProject(m_.txtName, this); });
    else
        setCommand(QStringLiteral("csvout"), {});
}

// Input is handed the whole Manager, output just the project name. A blank name ends the output
// without a message.
void s_menu::setSekisanMessage(projects::SekisanMessage* exchange)
{
    // 出力 needs a project named in the name box.
    if (exchange)
        setCommand(QStringLiteral("kenseki_out"), [this, exchange] {
            if (!m_.txtName.trimmed().isEmpty())
                exchange->output(m_.txtName, this);
        });
    else
        setCommand(QStringLiteral("kenseki_out"), {});
    if (exchange)
        setCommand(QStringLiteral("kenseki_in"), [this, exchange] { exchange->input(m_, this); });
    else
        setCommand(QStringLiteral("kenseki_in"), {});
}

// The import gets the Manager and this window as its owner; null removes the command again.
void s_menu::setVantorixImport(projects::VantorixImport* import)
{
    if (import)
        setCommand(QStringLiteral("dg_Vantorix_inp"), [this, import] { import->input(m_, this); });
    else
        setCommand(QStringLiteral("dg_Vantorix_inp"), {});
}

void s_menu::setJxTransfer(projects::JxTransfer* import)
{
    if (import)
        setCommand(QStringLiteral("dg_SekConv"), [this, import] { import->input(m_, this); });
    else
        setCommand(QStringLiteral("dg_SekConv"), {});
}

// Connects what edits masters and settings, in three groups: the small masters and the settings
// windows differ by an enum value and come from tables, the rest have functions of their own. The
// null branch has to list the same keys as the branch above it, or a command would go on calling
// editors that are gone.
void s_menu::setMasterEditors(projects::MasterEditors* editors)
{
    const std::pair<const char*, projects::SmallMaster> items[] = {{"dm_tanimaster", projects::SmallMaster::Tani},
                                                                   {"dm_youtomaster", projects::SmallMaster::Yoto},
                                                                   {"dm_kouzomaster", projects::SmallMaster::Kozo}};
    for (const auto& [key, which] : items) {
        if (editors)
            setCommand(QLatin1String(key), [this, editors, which = which] { projects::OpenSmallMaster(m_, *editors, which, this); });
        else
            setCommand(QLatin1String(key), {});
    }
    if (editors) {
        setCommand(QStringLiteral("dm_namemaster"), [this, editors] { projects::OpenNameMaster(m_, *editors, this); });
        setCommand(QStringLiteral("mnu_Saimoku"), [this, editors] { projects::OpenSaimoku(m_, *editors, this); });
        setCommand(QStringLiteral("dm_siagelist_file"), [this, editors] { editors->showFinishListFile(this); });
        setCommand(QStringLiteral("mnu_OptOutKEdit"), [this, editors] { editors->showAutoFormulaDefaults(this); });
        setCommand(QStringLiteral("mnu_MemoryMst"), [this, editors] { editors->showMemoryFormulaDefaults(this); });
        setCommand(QStringLiteral("dm_TateguKanrenMaster"), [this, editors] { projects::OpenTateguKanren(m_, *editors, this); });
        setCommand(QStringLiteral("dm_Sygatazumaster"), [this, editors] { projects::OpenSugatazu(m_, *editors, this); });
    } else {
        setCommand(QStringLiteral("dm_TateguKanrenMaster"), {});
        setCommand(QStringLiteral("dm_Sygatazumaster"), {});
        setCommand(QStringLiteral("mnu_OptOutKEdit"), {});
        setCommand(QStringLiteral("mnu_MemoryMst"), {});
        setCommand(QStringLiteral("dm_namemaster"), {});
        setCommand(QStringLiteral("mnu_Saimoku"), {});
        setCommand(QStringLiteral("dm_siagelist_file"), {});
    }
    // The keys on the left are object names from buildMenus, where name and key are the same for
    // these items. A misspelt key would register a command that no item runs.
    const std::pair<const char*, projects::SettingsWindow> settings[] = {
        {"mnu_O2Code", projects::SettingsWindow::CodeSettings},
        {"mnu_SKout", projects::SettingsWindow::Conditions},
        {"mnu_Loss", projects::SettingsWindow::Loss},
        {"mnu_NMIn", projects::SettingsWindow::NameMasterSettings},
        {"mnu_OptErrorList", projects::SettingsWindow::ErrorDisplay},
        {"mnu_D9ZSuuInp", projects::SettingsWindow::FormulaInputMode},
        {"dm_KamokuS", projects::SettingsWindow::KamokuSet},
        {"dm_GakushuMaster", projects::SettingsWindow::Gakushu},
        {"do_kan_set", projects::SettingsWindow::MasterEnvironment}};
    for (const auto& [key, which] : settings) {
        if (editors)
            setCommand(QLatin1String(key),
                       [this, editors, which = which] { projects::OpenSettings(m_, *editors, which, this); });
        else
            setCommand(QLatin1String(key), {});
    }
}

// Without an opener both the open command and the recent entries are greyed. The entries are
// switched one by one because they have no command key for updateAll to follow.
void s_menu::setOpener(projects::ProjectOpener* opener)
{
    m_.setOpener(opener);
    if (!opener) {
        setCommand(QStringLiteral("open"), {});
        for (int i = 1; i <= 4; ++i)
            items_.value(QStringLiteral("MNUFILEARRAY(%1)").arg(i))->setEnabled(false);
        return;
    }
    setCommand(QStringLiteral("open"), [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The recent list is reloaded and the manager hidden only when df_open returns true;
        // otherwise the window stays in view with its list as it was.
        const bool shown = m_.df_open();
        QApplication::restoreOverrideCursor();
        if (shown) {
            AppSetRecent();
            hideForShell();
        }
    });
    for (int i = 1; i <= 4; ++i)
        items_.value(QStringLiteral("MNUFILEARRAY(%1)").arg(i))->setEnabled(true);
}

// Runs the new-project dialog and, if a project was created, notes it as recent and asks the
// opener to open it. With ifc set, the dialog also receives this window as ifcFill, the object
// whose InputIfcData fills the new database. Without an opener the uses held by this login are
// released and the list is reread.
void s_menu::newProject(bool ifc)
{
    frmNew d(s_, this);
    d.listRefresh = m_.listRefresh();
    d.IFCFLG = ifc;
    d.ifcFill = ifc ? this : nullptr;
    d.exec();
    if (!d.created)
        return;
    const QString name = d.createdName;
    AppSaveRecent(name.toUpper(), name);
    AppSetRecent();
    const projects::OpenRequest r = projects::createdProjectRequest(name, d.result);
    if (m_.opener()) {
        // The manager hides only if the opener took the project; otherwise it stays as the window
        // to work from.
        if (m_.opener()->open(r))
            hideForShell();
    } else {
        mdlChgSQL::HaitaUseDelAll(s_); // no shell to hand the open project to
        m_.refreshList();
    }
}

// Hands back what wait returns: InputIfcData takes 0 as success, and ifcConvertOutcome sorts the
// value into done, cancelled or failed.
int s_menu::WaitProcess(platform::WaitedProgram& program) { return program.wait(); }

// Runs the IFC converter, waits for it and goes on by its exit code. A finished conversion leads
// to newProject(true), so no project is created for one that was cancelled or failed. A folder
// check or program start that fails ends the command before the window is disabled.
void s_menu::mnu_InputIfc_Click()
{
    if (!folderCheck(m_))
        return;
    platform::WaitedProgram program;
    if (!projects::startPartner(program, projects::ifcConvertCall()))
        return;
    // The window is disabled while the program runs, so that no second command starts meanwhile.
    // It is enabled again before the new-project dialog opens on top of it.
    setEnabled(false);
    const int code = WaitProcess(program);
    setEnabled(true);
    switch (projects::ifcConvertOutcome(code)) {
    case projects::IfcStep::Done: newProject(true); break;
    case projects::IfcStep::Cancelled: break;
    case projects::IfcStep::Failed: projects::ifcConvertFailedBox(); break;
    }
}

// Second step of the IFC input: starts the filling program for the given database and waits. Exit
// code 0 passes in silence, any other value brings the failure box, and nothing here removes the
// project that was created.
void s_menu::InputIfcData(const QString& database)
{
    platform::WaitedProgram program;
    if (!projects::startPartner(program, projects::ifcFillCall(s_, database)))
        return;
    if (WaitProcess(program) != 0)
        projects::ifcFillFailedBox();
}

// Checks in turn that a project is active, that the folder check passes and that the program
// starts; the first that fails ends the command with the window still enabled.
void s_menu::mnu_output_buibetsu_Click()
{
    const QString name = m_.activeName();
    if (name.isEmpty()) {
        platform::msgBox(QStringLiteral("物件を選択して下さい"), mb::Exclamation, kConfirmTitle);
        return;
    }
    if (!folderCheck(m_))
        return;
    platform::WaitedProgram program;
    if (!projects::startPartner(program, projects::quantityOutputCall(s_, name)))
        return;
    setEnabled(false);
    WaitProcess(program); // the program reports its own failures
    setEnabled(true);
}

// Registers the commands this window runs by itself, once, from the constructor, after the menus
// and toolbar exist. The copy, rename, delete and save commands for one project share a shape:
// read the trimmed name, return if it is blank, take a lock on the project's database, and show
// busyBox if the answer is Busy.
void s_menu::registerOwnCommands()
{
    setCommand(QStringLiteral("end"), [this] { close(); });
    // Copy, rename and delete of the name masters (0) and finish-list files (1).
    for (int i = 0; i < 2; ++i) {
        const auto kind = i == 0 ? projects::MasterKind::Mei : projects::MasterKind::List;
        // Together with the outer loop this gives six commands, mst_copy0 to mst_delete1, each
        // opening frm_MstEdit for one kind and one action.
        for (const auto& [key, action] : {std::pair{"mst_copy", projects::MasterAction::Copy},
                                          std::pair{"mst_rename", projects::MasterAction::Rename},
                                          std::pair{"mst_delete", projects::MasterAction::Delete}})
            setCommand(QLatin1String(key) + QString::number(i), [this, kind, action = action] {
                frm_MstEdit w(s_, kind, action, this);
                w.showModal();
            });
    }
    setCommand(QStringLiteral("editcheck"), [this] {
        if (m_.txtName.trimmed().isEmpty())
            return;
        Frm_UsrView::Display(s_, m_.txtName, this);
        m_.refreshList();
    });
    setCommand(QStringLiteral("moveselect"), [this] { moveSelect(m_); });
    setCommand(QStringLiteral("folderadd"), [this] {
        // FolderAdd reports the new node's number in created. The tree is rebuilt before that
        // number is used, because showTree clears the old items and fills treeItems_ anew.
        int created = 0;
        if (!FolderAdd(m_, &created))
            return;
        showTree();
        // The new folder is selected and named by the user straight away:
        // its label is put into editing (Escape keeps "新しいフォルダ").
        if (created > 0 && created < int(treeItems_.size())) {
            // The node is selected before BukkenListRead, so that the list and the place line
            // already show the new folder while its name is typed.
            m_.selectNode(created);
            BukkenListRead();
            QTreeWidgetItem* it = treeItems_[created];
            TreeView1->setCurrentItem(it);
            TreeView1->scrollToItem(it);
            // editItem needs the editable flag, which showTree does not set. The rename itself
            // happens in the itemChanged handler when the edit ends.
            it->setFlags(it->flags() | Qt::ItemIsEditable);
            TreeView1->editItem(it);
        }
    });
    setCommand(QStringLiteral("folderdelete"), [this] {
        FolderDelete(m_);
        showTree();
        // The folder shown now (the parent of one deleted), not the one gone.
        imText2->setText(m_.dataPlace());
    });
    setCommand(QStringLiteral("foldername"), [this] {
        const int node = m_.selectedNode();
        // Node numbers start at 1, so a smaller value means that no folder is selected; a number
        // past the end of treeItems_ is turned away as well.
        if (node < 1 || node >= int(treeItems_.size()))
            return;
        // If the selected folder no longer exists, the tree is redrawn, and no label is opened for
        // editing that has nothing behind it.
        if (!m_.selectedFolderExists()) {
            showTree();
            return;
        }
        // FolderRenameChk answers with a message that refuses the rename, or with an empty string.
        // It is asked before the editor opens, so the user does not type a name in vain.
        const QString refuse = m_.FolderRenameChk(m_.TreeViewGetPath(TreePath::WithSeparator));
        if (!refuse.isEmpty()) {
            platform::msgBox(refuse, mb::Exclamation, kConfirmTitle);
            return;
        }
        QTreeWidgetItem* it = treeItems_[node];
        it->setFlags(it->flags() | Qt::ItemIsEditable);
        TreeView1->editItem(it);
    });
    setCommand(QStringLiteral("search"), [this] {
        // Each search starts with both positions at -1, so its first box is not put at a
        // remembered place; a box shown again during the same search comes back where the user
        // left it.
        dlg_Seek::K_LEFT = dlg_Seek::K_TOP = -1;
        search(m_, [this](QString& text) { return dlg_Seek::Display(text, this); });
    });
    setCommand(QStringLiteral("color"), [this] {
        int rgb = 0;
        // colorLock has to succeed before the dialog opens. It fills rgb, the colour the dialog
        // starts from, and the dialog's result goes straight to colorStore.
        if (colorLock(m_, rgb))
            colorStore(m_, platform::Messages::current().colorDialog(rgb, this));
    });
    setCommand(QStringLiteral("number"), [this] {
        // Frm_DateUpdate expects its lock to be taken already, so the dialog opens only after
        // dataInfoLock has succeeded. Date and number come from the list's active row.
        if (!dataInfoLock(m_))
            return;
        const int row = m_.list().activeRow();
        Frm_DateUpdate::Display(s_, m_.txtName, m_.list().text(ColDate, row), m_.list().text(ColNumber, row), this,
                                m_.listRefresh());
    });
    setCommand(QStringLiteral("datacheck"), [this] { DataTblRepairAll(m_); });
    setCommand(QStringLiteral("initbukken"), [this] { InitBukken(m_); });
    setCommand(QStringLiteral("mst_lockclear"), [this] { masterLockClear(s_); });
    setCommand(QStringLiteral("initkihon"), [this] {
        dlg_ExclusiveClear::Display(
            s_, dlg_ExclusiveClear_logic::ClearFrom::Manager, s_.loginName, [this] { m_.refreshList(); }, this);
    });
    setCommand(QStringLiteral("loginusr"), [this] {
        if (m_.HaitaLockMst(app::LockKind::UserSet, QString()) == app::LockResult::Busy) {
            busyBox(s_);
            QApplication::restoreOverrideCursor();
            return;
        }
        app::OpenLoginAdmin(s_, this);
    });
    setCommand(QStringLiteral("new"), [this] {
        if (folderCheck(m_))
            newProject(false);
    });
    setCommand(QStringLiteral("mnu_InputIfc"), [this] { mnu_InputIfc_Click(); });
    setCommand(QStringLiteral("mnu_output_buibetsu"), [this] { mnu_output_buibetsu_Click(); });
    // One pass registers the drawing commands and one the shot commands: the prefix changes the
    // keys, and the enum values change which folder the windows work on.
    for (int shot = 0; shot < 2; ++shot) {
        const QString prefix = shot ? QStringLiteral("shot_") : QStringLiteral("drawing_");
        const auto copyKind = shot ? projects::DrawingKind::CopyShot : projects::DrawingKind::CopyDrawing;
        const auto renameKind = shot ? projects::DrawingKind::RenameShot : projects::DrawingKind::RenameDrawing;
        setCommand(prefix + QStringLiteral("C"), [this, copyKind] {
            Frm_Copy2 d(s_, copyKind, this);
            d.exec();
        });
        setCommand(prefix + QStringLiteral("M"), [this, renameKind] {
            Frm_Copy2 d(s_, renameKind, this);
            d.exec();
        });
        setCommand(prefix + QStringLiteral("D"), [this, shot] {
            QString folder;
            const auto mode = shot ? projects::DSelectMode::ShotDelete : projects::DSelectMode::DrawingDelete;
            // A result of 1 means that a folder was chosen and its name stands in folder; with any
            // other result nothing is deleted.
            if (Frm_DSelect::Display(s_, mode, folder, this) == 1)
                drawingDelete(s_, shot ? DrawingFolder::Shots : DrawingFolder::Drawings, folder);
        });
    }
    setCommand(QStringLiteral("fsv"), [this] {
        const QString name = m_.txtName.trimmed();
        if (name.isEmpty())
            return;
        // The lock is taken before the save window opens and is not released in this command,
        // because the window gives it back when it closes, also when openSaveDialog finds it not
        // ready.
        if (mdlChgSQL::HaitaLock(s_, app::LockKind::FddHozon, databaseOf(name)) == app::LockResult::Busy) {
            busyBox(s_);
            return;
        }
        openSaveDialog(archives::kKindProject, name, dataFileOf(s_, databaseOf(name), kKindProject),
                       QStringLiteral("物件圧縮保存"));
    });
    for (int shot = 0; shot < 2; ++shot)
        setCommand(shot ? QStringLiteral("shot_S") : QStringLiteral("drawing_S"), [this, shot] {
            QString folder;
            const auto mode = shot ? projects::DSelectMode::ShotSave : projects::DSelectMode::DrawingSave;
            if (Frm_DSelect::Display(s_, mode, folder, this) != 1)
                return;
            openSaveDialog(shot ? archives::kKindShot : archives::kKindDrawing, folder,
                           localPath(s_, drawingRoot(shot ? DrawingFolder::Shots : DrawingFolder::Drawings) + folder),
                           shot ? QStringLiteral("ショット図面圧縮保存") : QStringLiteral("図面圧縮保存"));
        });
    // Masters kept as files of the share's MST folder (index of the save submenu, master).
    const QList<QPair<int, QString>> fileMasters = {{2, QStringLiteral("単位ﾏｽﾀｰ")}, {3, QStringLiteral("用途ﾏｽﾀｰ")},
                                                    {4, QStringLiteral("構造ﾏｽﾀｰ")}, {5, QStringLiteral("科目設定")},
                                                    {6, QStringLiteral("姿図ﾏｽﾀｰ")}, {7, QStringLiteral("建具ﾏｽﾀｰ")},
                                                    {8, QStringLiteral("学習ﾏｽﾀｰ")}};
    // Registers one save command per master file. The test for the file comes before the lock, so
    // there is nothing to unlock when the file is not there. The init-captures copy the loop's
    // structured bindings into each command.
    for (const auto& [index, master] : fileMasters) {
        setCommand(QStringLiteral("mst_save%1").arg(index), [this, index = index, master = master] {
            // The learning master lives in the basic-information database.
            const QString file =
                dataFileOf(s_, index == 8 ? QStringLiteral("Q80_ＱＺ基本情報") : databaseOf(master), kKindMst);
            if (!QFileInfo::exists(file)) {
                kyotu::SetMousePos(0, 0);
                // The cost-item settings master is named in full in the box.
                const QString shown = index == 5 ? QStringLiteral("科目設定ﾏｽﾀｰ") : master;
                platform::msgBox(shown + QStringLiteral("ﾌｧｲﾙが見つかりませんでした"), 0, kConfirmTitle);
                return;
            }
            if (mdlChgSQL::HaitaLock(s_, app::LockKind::FddHozon, databaseOf(master)) == app::LockResult::Busy) {
                busyBox(s_);
                return;
            }
            // From index 6 on, byMasterName is true and openSaveDialog sets the window up from the
            // name and path, so the kind and caption given here have no effect for those masters.
            openSaveDialog(archives::kKindMaster, master, file, QStringLiteral("ﾏｽﾀｰ圧縮保存"),
                           index >= 6);
        });
    }
    // The compressed saves of a whole folder and of the two name-master
    // kinds, and the compressed reads; each window takes and releases its
    // own locks and disables the manager while it is open.
    setCommand(QStringLiteral("selectfsv"), [this] {
        if (folderCheck(m_))
            Frm_SelectWrite::Display(*archiveHost_, m_.currentFolder(), this);
    });
    setCommand(QStringLiteral("fread"), [this] { dlgLzhRead::open(*archiveHost_, this); });
    // The string selects what is read: by the menu items behind these keys, "1" stands for
    // masters, "2" for drawings and "3" for shots. Frm_FDD_WriteList below has its own numbering,
    // "2" for name masters and "3" for finish-list files.
    setCommand(QStringLiteral("mst_read"), [this] { Frm_FDD_Read::open(*archiveHost_, QStringLiteral("1"), this); });
    setCommand(QStringLiteral("drawing_R"), [this] { Frm_FDD_Read::open(*archiveHost_, QStringLiteral("2"), this); });
    setCommand(QStringLiteral("shot_R"), [this] { Frm_FDD_Read::open(*archiveHost_, QStringLiteral("3"), this); });
    setCommand(QStringLiteral("mst_save0"), [this] { Frm_FDD_WriteList::open(*archiveHost_, QStringLiteral("2"), this); });
    setCommand(QStringLiteral("mst_save1"), [this] { Frm_FDD_WriteList::open(*archiveHost_, QStringLiteral("3"), this); });
    setCommand(QStringLiteral("delete2"), [this] {
        if (!folderCheck(m_))
            return;
        Frm_DELETE2 d(s_, m_.currentFolder(), this);
        d.listRefresh = m_.listRefresh();
        d.exec();
    });
    setCommand(QStringLiteral("movebatch"), [this] {
        if (!folderCheck(m_))
            return;
        // The window hands its choice back through the callback as two lists, which go to the
        // Manager as the files to move.
        Frm_MoveSelect d(
            s_, m_.currentFolder(), [this](const QStringList& f, const QStringList& n) { m_.setMoveFiles(f, n); }, this);
        d.exec();
    });
    setCommand(QStringLiteral("datarestore"), [this] {
        if (!folderCheck(m_))
            return;
        name_master_list d(s_, name_master_list::Mode::Restore, this);
        d.showModal();
        // The list is reread only if something was restored; closing the window without a restore
        // leaves it as it is.
        if (d.restored())
            m_.refreshList();
    });
    setCommand(QStringLiteral("deltrash"), [this] {
        dlgTrashDelete d(s_, this);
        d.exec();
    });
    // Copy and rename differ by one flag and share this function. Both commands capture it by
    // value, because the local variable is gone once registration ends.
    auto copyOrRename = [this](bool rename) {
        const QString name = m_.txtName.trimmed();
        if (name.isEmpty())
            return;
        if (mdlChgSQL::HaitaLock(s_, app::LockKind::Fukusha, databaseOf(name)) == app::LockResult::Busy) {
            busyBox(s_);
            return;
        }
        Frm_Copy d(s_, name, rename, this);
        d.listRefresh = m_.listRefresh();
        d.exec();
    };
    setCommand(QStringLiteral("copy"), [copyOrRename] { copyOrRename(false); });
    setCommand(QStringLiteral("rename"), [copyOrRename] { copyOrRename(true); });
    setCommand(QStringLiteral("delete"), [this] {
        const QString name = m_.txtName.trimmed();
        if (name.isEmpty())
            return;
        if (mdlChgSQL::HaitaLock(s_, app::LockKind::Sakujo, databaseOf(name)) == app::LockResult::Busy) {
            busyBox(s_);
            return;
        }
        try {
            // An exception from the window is reported below, and the unlock and list refresh that
            // follow run whether the deletion worked or not, so the project does not stay locked.
            Frm_DELETE d(s_, name, this);
            d.exec();
        } catch (const std::exception&) {
            platform::msgBox(QStringLiteral("ﾌｧｲﾙの削除に失敗しました"), 0, kConfirmTitle);
        }
        mdlChgSQL::HaitaUnlock(s_, app::LockKind::Sakujo, databaseOf(name));
        m_.refreshList();
    });
    setCommand(QStringLiteral("mst_repair"), [this] {
        // DefaultButton2 presets No, so that a stray Enter does not start the repair.
        if (platform::msgBox(QStringLiteral("マスタを修復しますか?"), mb::Information | mb::YesNo | mb::DefaultButton2,
                             kConfirmTitle) != mb::Yes)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        projects::MstRepair(s_);
        QApplication::restoreOverrideCursor();
        platform::msgBox(QStringLiteral("マスタを修復しました。"), mb::Information, kConfirmTitle);
    });
    setCommand(QStringLiteral("sqltimeout"),
               [this] { dlg_SQLTimeOut::Display(s_, dlg_SQLTimeOut::Scope::System, this); });
    setCommand(QStringLiteral("mnu_Kihon"), [this] {
        // The connection is made only if Open returned a window. The path stored there then
        // becomes the Manager's Current_Dir.
        if (auto* d = Frm_Kihon::Open(s_, this))
            connect(d, &Frm_Kihon::pathStored, this, [this](const QString& path) { m_.Current_Dir = path; });
    });
    setCommand(QStringLiteral("vinfo"), [this] { Dlg_About::Display(this); });
}

// Adds or replaces the command behind a key or, given an empty function, removes it. All items are
// updated afterwards, since one key can have several items and a menu's state depends on
// everything inside it.
void s_menu::setCommand(const QString& key, std::function<void()> run)
{
    if (run)
        commands_.insert(key, std::move(run));
    else
        commands_.remove(key);
    updateAll();
}

// Menu items, toolbar buttons, a double click and Enter all come through here, so one rights check
// covers them. A key without a command is ignored without a message. The recent files do not pass
// this way; they go to openRecent.
void s_menu::runCommand(const QString& key)
{
    auto it = commands_.find(key);
    if (it == commands_.end())
        return;
    // A key, a button or a double click reaches a command whose items are
    // greyed: the same table refuses it here.
    if (!app::rights::check(s_, app::rights::Window::Manager, key))
        return;
    const auto run = it.value(); // the command may replace itself
    run();
}

// Enables an item if its command is registered and the rights allow its key; the key move also
// needs moveOn_. Separators, sub-menus and items without a key are left alone, because other code
// sets their state.
void s_menu::updateItem(const QString& name)
{
    QAction* a = items_.value(name);
    if (!a || a->isSeparator() || a->menu())
        return;
    const QString key = keyOf_.value(name);
    if (key.isEmpty())
        return;
    bool on = commands_.contains(key) && app::rights::allowed(s_, app::rights::Window::Manager, key);
    if (key == QStringLiteral("move"))
        on = on && moveOn_;
    a->setEnabled(on);
}

// Settles the single items first, then the menus from the inside out. The second pass looks at
// rights alone and not at registered commands, so a menu whose items are allowed but not yet
// connected can still be opened and shows them greyed.
void s_menu::updateAll()
{
    for (auto it = items_.cbegin(); it != items_.cend(); ++it)
        updateItem(it.key());
    // A menu is greyed when the rights refuse every command in it.
    std::function<bool(QMenu*)> anyAllowed = [&](QMenu* m) {
        // keyed tells a menu that holds no commands from one whose commands are all refused: the
        // first returns true and stays enabled, the second returns false and is greyed.
        bool keyed = false, allowed = false;
        for (QAction* a : m->actions()) {
            if (QMenu* sub = a->menu()) {
                // Called on a line of its own, ahead of the || below, so that each sub-menu gets
                // its state even when an earlier entry has already made allowed true.
                const bool subAllowed = anyAllowed(sub);
                a->setEnabled(subAllowed);
                keyed = true;
                allowed = allowed || subAllowed;
                continue;
            }
            const QString key = keyOf_.value(a->objectName());
            if (key.isEmpty())
                continue;
            keyed = true;
            allowed = allowed || app::rights::allowed(s_, app::rights::Window::Manager, key);
        }
        return allowed || !keyed;
    };
    for (QAction* top : menuBar()->actions())
        if (QMenu* m = top->menu())
            top->setEnabled(anyAllowed(m));
}

void s_menu::applyRights() { updateAll(); }

// Stores the state first, as updateItem reads moveOn_ for the key move. The tree pop-up's entry is
// hidden and shown as well as greyed. The names listed are the items that carry this key, so a
// further move item has to be added to the list.
void s_menu::moveEnabled(bool on)
{
    moveOn_ = on;
    if (QAction* a = items_.value(QStringLiteral("mnupopM")))
        a->setVisible(on);
    for (const QString& n : {QStringLiteral("mnu_bc_3"), QStringLiteral("mnu_Rbc_2"), QStringLiteral("mnupopM"), QStringLiteral("tb_Move")})
        updateItem(n);
}

// Loads the window's data after construction and returns false if the window closed itself because
// the system file is in use. The order counts: the connection timeout is settled before the reads
// that follow, the nodes are read before the tree is drawn, and the edition is applied before the
// visibility rules.
bool s_menu::Form_Load()
{
    imText1->setText(QStringLiteral("LOGIN : ") + s_.loginName);
    setWindowTitle(QStringLiteral("TEV 仕上 ") + app::versionCaption());
    try {
        // The timeout is read only if the basic-information database opens and yields a
        // connection; otherwise s_ keeps the value it had, and an exception sets 120.
        if (modDBCommon::KihonJoho_Open(s_))
            if (auto* c = modDBCommon::Get(s_, modDBCommon::Shared::KihonJoho))
                s_.connTimeout = modDBCommon::ReadConnTimeout(*c);
    } catch (...) {
        s_.connTimeout = 120;
    }
    bool sysBusy = false;
    try {
        // Just an answer of Busy stops the start; a check that throws counts as not busy.
        sysBusy = mdlChgSQL::SysFileChk(s_, false) == app::LockResult::Busy;
    } catch (...) {
    }
    if (sysBusy) {
        platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation, kConfirmTitle);
        // Closing runs closeEvent, so the login is released and unloaded is emitted before the
        // caller receives false.
        close();
        return false;
    }
    AppSetRecent();
    Manager::DiskSpace_Check(s_);
    app::Chk_Locale();
    // showTree mirrors m_.nodes(), so both reads come before it. The login's own folder is asked
    // for in between, and the project list is read last, once the tree stands.
    m_.TreeViewRead(3);
    const int node = m_.loginFolderNode();
    m_.TreeViewRead(node);
    showTree();
    BukkenListRead();
    const QString file = settingsFile();
    bool ok = false;
    // The window's size as the user left it (kept beside the splitter and the columns).
    const int w = func::ReadIni(file, kSection, QStringLiteral("WIDTH")).toInt(&ok) / kTwips;
    bool okH = false;
    const int h = func::ReadIni(file, kSection, QStringLiteral("HEIGHT")).toInt(&okH) / kTwips;
    // The least size is 5000 / 15 = 333 pixels for each side, and if either value is smaller both
    // are ignored. A size larger than the screen is cut to the free area.
    if (ok && okH && w >= kMinStoredSize && h >= kMinStoredSize) {
        QSize size(w, h);
        if (const QScreen* screen = this->screen())
            size = size.boundedTo(screen->availableSize());
        resize(size);
    }
    const int sep = func::ReadIni(file, kSection, QStringLiteral("SEP")).toInt(&ok);
    // Both limits are in twips: 2700 is 180 pixels from the left, and at a width of 1024 pixels
    // the upper limit is 15360 - 1000 = 14360. A stored 3600 passes and gives panes of 240 and 784
    // pixels.
    if (ok && sep > 2700 && sep < width() * kTwips - 1000)
        PicSep->setSizes({sep / kTwips, std::max(100, width() - sep / kTwips)});
    // Holds tab-separated widths in twips in the order name, number, date, state, as saveLayout
    // writes them. With fewer than four the design widths stay; a value that is not a positive
    // number just skips its column.
    const QStringList widths = func::ReadIni(file, kSection, QStringLiteral("COLWIDTH")).split(QLatin1Char('\t'));
    if (widths.size() >= 4) {
        const int cols[4] = {ColName, ColNumber, ColDate, ColState};
        for (int i = 0; i < 4; ++i) {
            const int tw = widths[i].toInt(&ok);
            if (ok && tw > 0)
                m_.list().setColWidth(cols[i], platform::gridunits::twipsToWidth(tw));
        }
    }
    // Runs ahead of the visibility lines below, so that they have the last word on the items they
    // name.
    LoadEdition(s_, *this);
    // Drawing data needs a program this system does not install; the by-part
    // output is shown where its program is set or installed.
    items_.value(QStringLiteral("me_zumen_knri"))->setVisible(false);
    items_.value(QStringLiteral("mnu_output_buibetsu"))->setVisible(projects::quantityProgramInstalled());
    // The older layouts' items are shown on a machine that asks for them
    // (servers.ini, 外部入出力, 旧バージョン変換 = 1) once their runs are connected.
    const bool older = smenuOlderLayoutsAsked();
    items_.value(QStringLiteral("dg_tev1Mst_inp"))->setVisible(older && v2MasterReader_ != nullptr);
    items_.value(QStringLiteral("dg_tev2Mst_inp"))->setVisible(older && v2MasterReader_ != nullptr);
    items_.value(QStringLiteral("dg_V60CSVOutMM"))->setVisible(older && commands_.contains(QStringLiteral("dg_V60CSVOut0")));
    items_.value(QStringLiteral("dg_ocr_inp"))->setVisible(older && commands_.contains(QStringLiteral("dg_ocr_inp")));
    items_.value(QStringLiteral("dg_tev1_inp"))->setVisible(older && commands_.contains(QStringLiteral("dg_tev1_inp")));
    // Starts with no move pending: the move items are greyed and the tree's entry is hidden until
    // the Manager reports otherwise.
    moveEnabled(false);
    return true;
}

// Opens the compressed-save window for one item without blocking and keeps the manager disabled
// until it closes. With byMasterName, Display sets the window up from name and path and reports
// success itself; otherwise setup receives kind and caption as well, and an executionFlag of "1"
// means that it may go on.
void s_menu::openSaveDialog(const QString& kind, const QString& name, const QString& path, const QString& caption,
                            bool byMasterName)
{
    auto* d = new Frm_FDD_Write(*archiveHost_, this);
    // The window deletes itself on closing, so d must not be used after close or kept beyond this
    // method.
    d->setAttribute(Qt::WA_DeleteOnClose);
    bool ready = false;
    if (byMasterName) {
        ready = d->Display(name, path);
    } else {
        d->setup(kind, name, path, caption);
        ready = d->executionFlag() == QStringLiteral("1");
    }
    if (!ready) {
        d->close(); // its closing releases what the opener took
        return;
    }
    setEnabled(false);
    d->setEnabled(true); // a disabled manager would disable its child window too
    // Without this connection the manager would stay disabled after the save window is gone.
    connect(d, &Frm_FDD_Write::closed, this, [this] { setEnabled(true); });
    d->show();
}

// Rebuilds the tree from m_.nodes() and fills treeItems_, the table from node number to item. Slot
// 0 stays null, as parent 0 marks a top-level folder. A parent must have a lower number than its
// children, because its item is read from the table while the table is still being filled: node 2
// with parent 1 finds the item that the round before created.
void s_menu::showTree()
{
    // Without the blocker each setText on an item in the tree would raise itemChanged and reach
    // the rename handler.
    QSignalBlocker b(TreeView1);
    TreeView1->clear();
    treeItems_.assign(m_.nodes().size(), nullptr);
    for (int i = 1; i < int(m_.nodes().size()); ++i) {
        const auto& n = m_.nodes()[i];
        auto* it = n.parent == 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(treeItems_[n.parent]);
        it->setText(0, n.text);
        // Clicks and label edits find their node again through this number.
        it->setData(0, Qt::UserRole, i);
        treeItems_[i] = it;
    }
    const int sel = m_.selectedNode();
    if (sel >= 1 && sel < int(treeItems_.size())) {
        // Walks from the selected item up to the root and opens each level, so that no closed
        // ancestor hides the selection.
        for (QTreeWidgetItem* p = treeItems_[sel]; p; p = p->parent())
            p->setExpanded(true);
        TreeView1->setCurrentItem(treeItems_[sel]);
        TreeView1->scrollToItem(treeItems_[sel]);
    }
}

// The node is selected first, because the list is read for the selected folder; after that the
// choice is saved as the login's folder.
void s_menu::treeClicked(QTreeWidgetItem* item)
{
    m_.selectNode(item->data(0, Qt::UserRole).toInt());
    BukkenListRead();
    m_.SaveLoginBukkenFolder();
}

// Rereads the list through the Manager and adds what belongs to the window: the place line above
// the list and a repaint of the grid.
void s_menu::BukkenListRead()
{
    m_.BukkenListRead();
    imText2->setText(m_.dataPlace());
    vaSpread1->viewport()->update();
}

// Entries count from 0 and menu items from 1, so entries[0] fills MNUFILEARRAY(1). An empty entry
// is skipped and leaves its item as it was, hidden if it was never filled. The lower separator
// appears along with an entry that is shown.
void s_menu::AppSetRecent()
{
    const auto entries = recentEntries();
    for (int i = 1; i <= 4; ++i) {
        if (entries[i - 1].fullPath.isEmpty())
            continue;
        QAction* a = items_.value(QStringLiteral("MNUFILEARRAY(%1)").arg(i));
        a->setText(entries[i - 1].fullPath);
        a->setVisible(true);
        items_.value(QStringLiteral("MNUFILEARRAY(5)"))->setVisible(true);
    }
}

// The item's text is the full path that AppSetRecent put there, and it is what the Manager is
// asked to open, so changing how the entries are displayed would change what is opened. The window
// hides only on success.
void s_menu::openRecent(int i)
{
    QAction* a = items_.value(QStringLiteral("MNUFILEARRAY(%1)").arg(i));
    if (a && m_.openRecent(a->text()))
        hideForShell();
}

void s_menu::hideForShell()
{
    // Where the window stands (its frame's corner), so that it comes back
    // there: a window the window manager placed is placed anew when shown again.
    keptPlace_ = pos();
    // returnFromShell restores the place only if this is set, so a window that was not hidden this
    // way is not moved to an unset position.
    placeKept_ = true;
    hide();
}

// Brings the manager back when the project's shell is done. The list is reread first, because the
// project's row is searched in it, and the place is set before show so that the window appears
// where it stood.
void s_menu::returnFromShell(const QString& projectDb)
{
    BukkenListRead();
    if (placeKept_) {
        // Asked for as the window's own place (a plain move to where it
        // already stood would leave the placing to the window manager).
        if (QWindow* w = windowHandle())
            w->setFramePosition(keptPlace_);
        else
            move(keptPlace_);
    }
    show();
    // Cuts off the four characters of the Q80_ prefix, so "Q80_A" becomes "A", the form in which
    // the list holds names. If the search then returns 0, the name is made current and its row is
    // reported as entered, as a click would do.
    const QString name = projectDb.mid(4).trimmed();
    if (m_.BukkenListRowSelect(NameMatch::Exact, name, 1) == 0) {
        m_.txtName = name;
        m_.rowEntered(1, m_.list().activeRow());
    }
    vaSpread1->setFocus();
}

// The Manager is asked first; if startRemarksEdit refuses, no editor opens. A double click during
// a running edit is ignored, so the edit is not started twice.
void s_menu::remarksDoubleClick()
{
    if (m_.remarksEditing())
        return;
    if (m_.startRemarksEdit()) {
        vaSpread2->setFocus();
        vaSpread2->startEdit();
    }
}

// Ends a remarks edit and hands the text to the Manager. It is called on loss of focus and from
// closeEvent, and returns at once when no edit is running.
void s_menu::remarksLeave()
{
    if (!m_.remarksEditing())
        return;
    // An open editor is stopped before cell (1, 1) is read, because the text is taken from the
    // model and not from the editor.
    if (vaSpread2->isEditing())
        vaSpread2->stopEdit();
    m_.endRemarksEdit(m_.remarks().text(1, 1));
}

// Writes what Form_Load reads back, in twips. A minimised or maximised window leaves the stored
// width and height alone, so the next start gets the last normal size and not that of the screen.
void s_menu::saveLayout()
{
    const QString file = settingsFile();
    const QList<int> sizes = PicSep->sizes();
    if (!sizes.isEmpty())
        func::WriteIni(file, kSection, QStringLiteral("SEP"), QString::number(sizes[0] * kTwips));
    QStringList w;
    // This order is the file format: Form_Load assigns the values to the columns by position.
    for (int c : {int(ColName), int(ColNumber), int(ColDate), int(ColState)})
        w << QString::number(m_.list().colWidthTwips(c));
    func::WriteIni(file, kSection, QStringLiteral("COLWIDTH"), w.join(QLatin1Char('\t')));
    if (!isMinimized() && !isMaximized()) {
        func::WriteIni(file, kSection, QStringLiteral("WIDTH"), QString::number(width() * kTwips));
        func::WriteIni(file, kSection, QStringLiteral("HEIGHT"), QString::number(height() * kTwips));
    }
}

// Gives the name column the width that the other visible columns leave and stretches the single
// remarks cell over its pane. It runs on each resize of either grid's viewport and replaces a name
// width set before. Column 0, the row header, counts among the others.
void s_menu::fitPanes()
{
    using namespace platform::gridunits;
    // The project name column takes the list's width beside the other columns.
    platform::GridModel& list = m_.list();
    int others = 0;
    for (int c : {0, int(ColNumber), int(ColDate), int(ColState)})
        if (!list.isColHidden(c))
            others += widthToPixels(list.colWidth(c));
    // With a viewport of 700 pixels and 250 pixels of other columns, the name gets 700 - 250 - 2 =
    // 448 pixels. If less than 10 width units would be left, the column keeps its present width.
    const int name = vaSpread1->viewport()->width() - others - 2;
    if (name >= widthToPixels(10))
        list.setColWidth(ColName, name / kPixelsPerWidthUnit);
    // The remarks cell fills its pane.
    const QSize r = vaSpread2->viewport()->size();
    // A pane of two pixels or less is skipped, so the cell is not given a size of nothing. The
    // division rounds down and one pixel is held back, which keeps the cell within the pane.
    if (r.width() > 2 && r.height() > 2) {
        m_.remarks().setColWidth(1, (r.width() - 1) / kPixelsPerWidthUnit);
        m_.remarks().setRowHeight(1, (r.height() - 1) / kPixelsPerHeightUnit);
    }
}

// Watches without consuming: the panes are fitted first, then the base class decides the result,
// so the viewport still receives its resize event.
bool s_menu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == vaSpread1->viewport() || watched == vaSpread2->viewport()))
        fitPanes();
    return QMainWindow::eventFilter(watched, event);
}

// Does the clean-up once and accepts the close in any case. The remarks are ended before
// Login_Release, so that an unfinished text is handed over while the login still stands. The
// layout is written before unloaded is emitted, since its receiver may go on to take the window
// down.
void s_menu::closeEvent(QCloseEvent* e)
{
    if (!unloading_) {
        // Set before the work begins, so a second close, or one raised during the clean-up,
        // neither repeats it nor emits unloaded again.
        unloading_ = true;
        remarksLeave();
        try {
            // An exception from the release is dropped here; otherwise the layout would not be
            // saved and unloaded would not be emitted.
            mdlChgSQL::Login_Release(s_);
        } catch (...) {
        }
        saveLayout();
        emit unloaded();
    }
    e->accept();
}

// F5 rereads the list and is used up here; other keys go on to the base class.
void s_menu::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        m_.refreshList();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
