/*
 * Builds the shell's window and carries its commands from the click to the opened screen. Menu
 * items and buttons are registered by object name; logical_ holds the state the menu logic wants,
 * and applyControl combines it with the command's availability and the user's rights before it
 * touches the widget. Clicks go to runCommand, which checks rights and locks, puts the floating
 * windows aside, opens the screen through the registry and restores what the command's frame asks
 * for. Changes of the child windows queue one refresh that works out the menu state again. The
 * project is owned here and closed last.
 */
#include "shell/ui/mdi_data_main.h"

#include "platform/ui/window_keeper.h"

#include "app/editflags.h"
#include "app/locks.h"
#include "app/rights.h"
#include "common/pickers.h"
#include "common/ui/pickers.h"
#include "common/ui/window_helpers.h"
#include "common/settings_files.h"
#include "common/window_helpers.h"
#include "common/ui/shell_child.h"
#include "common/ui/zoom.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/window_keeper.h"
#include "shell/edition.h"
#include "shell/maintenance_switches.h"
#include "shell/ui/file_info_window.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The window itself: its menus and toolbar, the state of its controls, the
// status bar and zoom, and the commands. The load and the closing are in
// mdi_data_main_load.cpp, the hidden maintenance keys in mdi_data_main_keys.cpp.

namespace mb = platform::mb;
using shell::Cmd;

namespace shell {
namespace {

// How a command frames its window.
enum class Frame { None, Full, HideOnly, ToolsOnly, ToolsAndBack };

// Tells runCommand what to do with the floating windows around a command. Full and HideOnly
// release the pickers' topmost state before and raise it again after; every frame but None hides
// the tool windows first; Full and ToolsAndBack show them again. CalJ is the exception among the
// HideOnly commands: runCommand hides just four windows for it.
Frame frameOf(Cmd c)
{
    switch (c) {
    case Cmd::Loss:
    case Cmd::KankyoSet:
    case Cmd::FileInfo: return Frame::Full;
    case Cmd::Saimoku:
    case Cmd::CalJ:
    case Cmd::OpCdSet:
    case Cmd::D9ZSuuInp:
    case Cmd::OptErrorList: return Frame::HideOnly;
    case Cmd::OptOutKEdit:
    case Cmd::MemoryMst:
    case Cmd::TateguMst:
    case Cmd::Dokkingu:
    case Cmd::KdTategu: return Frame::ToolsOnly;
    case Cmd::TateguAllDelete:
    case Cmd::TateguExcel:
    case Cmd::ShiageList:
    case Cmd::DigitaizaIn: return Frame::ToolsAndBack;
    default: return Frame::None;
    }
}

} // namespace
} // namespace shell

// ---- construction ----

namespace {

// One menu item. `items` turns an entry with a null name into a separator.
struct ItemDef {
    const char* name;
    const char* caption;
    int cmd; // -1: none
};

// addItem connects nothing to such an item and keeps it out of commandOf_, so neither availability
// nor rights change its enabled state.
constexpr int kNone = -1;

} // namespace

// Looks a window up by object name: the shell itself first, then the screens inside its MDI area,
// where the first match wins. The name sits on the screen widget, not on the QMdiSubWindow around
// it. An empty name finds nothing, so unnamed screens are not matched by accident.
QObject* shell::ShellWindows::find(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    if (shell_.objectName() == name)
        return &shell_;
    if (shell_.mdiArea)
        for (QMdiSubWindow* w : shell_.mdiArea->subWindowList())
            if (w->widget() && w->widget()->objectName() == name)
                return w->widget();
    return nullptr;
}

// `project` must not be null, because the initializer list already takes the state from it. The
// links may lack a registry or pickers; those commands and items are then disabled.
MDI_data_main::MDI_data_main(std::unique_ptr<app::OpenProject> project, shell::ShellLinks links, QWidget* manager)
    : QMainWindow(nullptr), project_(std::move(project)), s_(project_->state()), links_(links), manager_(manager)
{
    setObjectName(QStringLiteral("MDI_data_main"));
    setWindowTitle(shell::kDesignCaption);
    mdiArea = new QMdiArea(this);
    setCentralWidget(mdiArea);
    // The menus come first: buildToolbar places bar_ in the widget above the MDI area, and that
    // bar is made in buildMenus.
    buildMenus();
    buildToolbar();
    picPrg = new QWidget(this);
    auto* pl = new QHBoxLayout(picPrg);
    pl->setContentsMargins(0, 0, 0, 0);
    lblPrg = new QLabel(picPrg);
    prgBar = new QProgressBar(picPrg);
    pl->addWidget(lblPrg);
    pl->addWidget(prgBar);
    statusBar()->addWidget(picPrg);
    picPrg->hide();
    resize(1024, 720);
    // Attached here and detached in the destructor, so that the project's tool window list knows
    // this shell's windows only while the shell exists.
    project_->toolWindows().attach(&ownWindows_);
    // The active child's menus are shown in the shell's bar; the menu state
    // follows the child windows that come, go and are activated.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        showChildMenus();
        refreshMenusLater();
    });
    // The destructor removes this filter before it deletes the child windows.
    mdiArea->viewport()->installEventFilter(this);
}

// Gathers a burst of window events into one refresh that runs from the event loop. When opening a
// screen raises several activations, the first call queues the work and the others return at once.
void MDI_data_main::refreshMenusLater()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a change caused by the refresh itself can queue
            // another pass.
            refreshQueued_ = false;
            if (closing_)
                return;
            shell::MenuCtl_Refresh(*this);
            showChildMenus(); // the window list of the windows still shown
            reapplyControls();
        },
        Qt::QueuedConnection);
}

// Takes the window down in a fixed order: first the connections and the event filter that would
// call back into it, then the child screens, then the pickers, and the project at the end because
// the screens and pickers still use it.
MDI_data_main::~MDI_data_main()
{
    disconnect(editGone_); // the screens go after this window's own parts
    // The child windows closing with the shell show no menus in a bar that is going.
    if (mdiArea) {
        // Without this, deleting the child windows would raise subWindowActivated and run
        // showChildMenus on a half-destroyed shell.
        disconnect(mdiArea, nullptr, this, nullptr);
        mdiArea->viewport()->removeEventFilter(this);
    }
    disconnect(menuChildGone_);
    // From here applyControl no longer sees an editing screen that would hold the 編集 menu on.
    editCommands_ = nullptr;
    // Screens still open (a close step refused) go while the project they
    // were opened over is still there.
    if (mdiArea)
        qDeleteAll(mdiArea->subWindowList());
    // The pickers are told while the project is still open, since they receive the project object
    // itself.
    if (links_.pickers)
        links_.pickers->projectClosed(*project_);
    project_->toolWindows().detach(&ownWindows_);
    project_->close();
}

// Creates the menus and files each named one under its object name: menus in menus_, items in
// actions_, the wanted state in logical_, and the command, if it has one, in commandOf_. The names
// are the keys for setEnabled, the edition texts and the menu state, so a renamed item has to be
// renamed there too.
void MDI_data_main::buildMenus()
{
    bar_ = new QMenuBar(this);
    auto addMenu = [this](QMenu* parentMenu, const char* name, const QString& caption) {
        QMenu* m = parentMenu ? parentMenu->addMenu(caption) : bar_->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        // The menu's own action carries the name as well, because that action is what sits in the
        // parent bar or menu and what applyControl enables.
        m->menuAction()->setObjectName(QLatin1String(name));
        menus_.insert(QLatin1String(name), m);
        logical_.insert(QLatin1String(name), true);
        return m;
    };
    // Makes one item and returns its action. An item with a command is wired to runCommand without
    // the button flag, so the steps meant for toolbar buttons are left out.
    auto addItem = [this](QMenu* m, const ItemDef& d) {
        QAction* a = m->addAction(QString::fromUtf8(d.caption));
        a->setObjectName(QLatin1String(d.name));
        actions_.insert(a->objectName(), a);
        logical_.insert(a->objectName(), true);
        if (d.cmd != kNone) {
            const Cmd c = static_cast<Cmd>(d.cmd);
            commandOf_.insert(a->objectName(), c);
            connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
        }
        return a;
    };
    auto items = [&](QMenu* m, std::initializer_list<ItemDef> defs) {
        for (const ItemDef& d : defs) {
            if (!d.name)
                m->addSeparator();
            else
                addItem(m, d);
        }
    };
    const ItemDef sep{nullptr, nullptr, kNone};
    auto C = [](Cmd c) { return static_cast<int>(c); };

    QMenu* file = addMenu(nullptr, "mnu_file", "ﾌｧｲﾙ(&F)");
    items(file, {{"mnu_UPDATE", "上書き保存(&S)", kNone}, {"mnu_SAVE", "名前を付けて保存(&A)...", kNone},
                 {"mnu_CLOSE", "閉じる(&C)", kNone}, {"mnu_END", "TEV 仕上の終了(&X)", kNone}});
    // Hidden and logically off: hiding alone would leave isEnabled answering true for them.
    for (const char* n : {"mnu_UPDATE", "mnu_SAVE"}) {
        actions_[n]->setVisible(false);
        logical_[n] = false;
    }
    actions_["mnu_UPDATE"]->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(actions_["mnu_CLOSE"], &QAction::triggered, this, [this] { close(); });
    connect(actions_["mnu_END"], &QAction::triggered, this, [this] {
        // Set before close(), so that the closing it starts already finds the flag; 閉じる calls
        // close() without it.
        EndFlg = 1;
        close();
    });

    QMenu* edit = addMenu(nullptr, "mnu_HENSYUU", "編集(&E)");
    items(edit, {{"mnu_BACK", "元に戻す", kNone}, sep, {"mnu_CUT", "切り取り(&T)", kNone}, {"mnu_COPY", "ｺﾋﾟｰ(&C)", kNone},
                 {"mnu_PASTE", "貼り付け(&P)", kNone}, {"mnu_INSERT_SPC", "行挿入（空白）", kNone},
                 {"mnu_INSERT_COPY", "行挿入（ｺﾋﾟｰ）", kNone}, sep, {"mnu_CLEAR", "ｸﾘｱ", kNone}, {"mnu_DELETE", "行削除", kNone}});
    // The editing items start off, as no screen is open yet. The loop at the end of this method
    // carries these states to the widgets.
    for (const char* n : {"mnu_BACK", "mnu_CUT", "mnu_COPY", "mnu_PASTE", "mnu_INSERT_SPC", "mnu_INSERT_COPY", "mnu_CLEAR", "mnu_DELETE"})
        logical_[n] = false;
    logical_["mnu_HENSYUU"] = false;
    connectEditMenu(edit);

    QMenu* view = addMenu(nullptr, "mnu_Display", "表示(&V)");
    QMenu* zoom = addMenu(view, "mnu_Zoom", "ズーム");
    const char* zooms[] = {"50%", "75%", "100%", "125%", "150%", "175%", "200%"};
    // The index is the zoom step used throughout: 0 is 50%, 2 is 100%, 6 is 200%. The items are
    // checkable but in no group, so tickZoom has to clear the others.
    for (int i = 0; i < 7; ++i) {
        QAction* a = zoom->addAction(QString::fromUtf8(zooms[i]));
        a->setObjectName(QStringLiteral("mnu_ViewZoom_%1").arg(i));
        a->setCheckable(true);
        actions_.insert(a->objectName(), a);
        logical_.insert(a->objectName(), true);
        connect(a, &QAction::triggered, this, [this, i] { zoomActiveScreen(i); });
    }

    QMenu* hiroi = addMenu(nullptr, "mnu_HIROI", "拾い(&H)");
    items(hiroi, {{"mnu_KYOUTUU_GAIYOU", "概要１", C(Cmd::Gaiyou1)}, {"mnuGaiyou2", "概要２", C(Cmd::Gaiyou2)},
                  {"mnu_TATEMONO_GAIYOU", "概要３", C(Cmd::Gaiyou3)}, {"mnu_TATEGU_HIROI", "建具拾い", C(Cmd::TateguHiroi)},
                  {"mnu_TATEGU_HIROI_OLD", "建具拾い（旧画面）...", C(Cmd::TateguHiroiOld)},
                  {"mnu_SIAGE_HYO", "仕上表", C(Cmd::SiageHyo)}, {"mnu_SIAGE_TABLE", "仕上一覧表", C(Cmd::SiageTable)},
                  {"mnu_SIAGE_HIROI", "仕上拾い", C(Cmd::SiageHiroi)}, {"mnu_MOKUZAI_HIROI", "木材拾い", C(Cmd::MokuzaiHiroi)},
                  {"mnu_NAME_ADD", "名称追加", C(Cmd::NameAdd)}, {"mnu_TYPE_TATEGU", "ﾀｲﾌﾟ建具", C(Cmd::TypeTategu)},
                  {"mnu_TYPE_HIROI", "ﾀｲﾌﾟ拾い", C(Cmd::TypeHiroi)}, sep,
                  {"mnu_BUIBETU_SYUUKEI", "部位別集計", C(Cmd::BuiSum)}, {"mnu_KAMOKUBETU_SYUUKEI", "科目別集計", C(Cmd::KamSum)}});

    QMenu* calc = addMenu(nullptr, "mnu_KEISAN", "計算(&C)");
    items(calc, {{"mnu_KKEISAN", "計算(&C)...", C(Cmd::Keisan)}, {"mnu_CalcSum", "集計(&S)...", C(Cmd::CalcSum)},
                 {"mnu_CalcKamSum", "階別科目別集計(&K)...", C(Cmd::CalcKamSum)}, sep,
                 {"mnu_Saimoku", "細目設定(&E)...", C(Cmd::Saimoku)}, {"mnu_NoCkeak", "チェックなし計算", kNone},
                 {"mnu_Loss", "木材ﾛｽ率設定(&L)...", C(Cmd::Loss)}, {"mnu_CalJ", "条件設定(&F)...", C(Cmd::CalJ)},
                 {"mnu_Check", "ﾁｪｯｸ(&C)...", C(Cmd::Check)}});
    for (const char* n : {"mnu_NoCkeak", "mnu_Check"}) {
        actions_[n]->setVisible(false);
        logical_[n] = false;
    }

    QMenu* master = addMenu(nullptr, "mnu_MASTER", "ﾏｽﾀｰ(&M)");
    logical_["mnu_MASTER"] = false; // the input screens bring these items in their own menus
    const char* kinds[] = {"種目", "部分", "科目", "部位", "集計", "タイプ", "部屋", "材料", "規格"};
    QMenu* mst = addMenu(master, "mnu_MEISYOU_MST", "名称ﾏｽﾀｰ(&A)");
    QMenu* add = addMenu(master, "mnu_NAME_ADD_MST", "名称追加(&B)");
    // Each opens the picker of its kind (open kinds 1 to 9).
    int openKind = 0;
    // Each kind gives one item in both submenus, so the number is raised once per kind: 種目 opens
    // kind 1 and 規格 kind 9 in either menu. The order of `kinds` therefore fixes the numbers.
    for (const char* k : kinds) {
        ++openKind;
        for (QMenu* m : {mst, add}) {
            QAction* a = m->addAction(QString::fromUtf8(k));
            // These items are not entered in actions_ or logical_, so no later refresh changes
            // this; they depend on the picker link alone.
            a->setEnabled(links_.pickers != nullptr);
            // `additions` is true for the items of 名称追加 and false for those of 名称ﾏｽﾀｰ. It is
            // worked out when the item is made, as `m` changes with the loop.
            connect(a, &QAction::triggered, this, [this, openKind, additions = m == add] {
                if (links_.pickers)
                    links_.pickers->openPicker(openKind, additions);
            });
        }
    }
    // The masters' maintenance as the project manager opens it.
    items(master, {{"mnu_TANI_MST", "単位ﾏｽﾀｰ(&C)", C(Cmd::TaniMst)}, {"mnu_YOUTO_MST", "用途ﾏｽﾀｰ(&D)", C(Cmd::YotoMst)},
                   {"mnu_KOUZOU_MST", "構造ﾏｽﾀｰ(&E)", C(Cmd::KozoMst)},
                   {"mnu_siage_MST", "仕上ﾘｽﾄﾌｧｲﾙ(&F)", C(Cmd::SiageListMst)}});

    // 印刷 is a command of its own on the menu bar, without items.
    QAction* print = bar_->addAction(QStringLiteral("印刷(&P)"));
    // A plain action on the bar, so it is registered by hand in the same three tables that addItem
    // fills; without the commandOf_ entry the rights would not apply to it.
    print->setObjectName(QStringLiteral("mnu_INSATU"));
    actions_.insert(print->objectName(), print);
    logical_.insert(print->objectName(), true);
    commandOf_.insert(print->objectName(), Cmd::Print);
    connect(print, &QAction::triggered, this, [this] { runCommand(Cmd::Print); });

    QMenu* opt = addMenu(nullptr, "mnu_OPTION", "ｵﾌﾟｼｮﾝ(&O)");
    items(opt, {{"mnu_KANKYOU_SET", "ﾏｽﾀｰ環境設定(&A)...", C(Cmd::KankyoSet)}, {"mnu_OpCdSet", "ｺｰﾄﾞ設定(&B)...", C(Cmd::OpCdSet)},
                {"nmu_KamokuS_Set", "科目設定(&C)...", C(Cmd::KamokuSSet)},
                {"mnu_D9ZSuuInp", "増減式入力設定(&Z)...", C(Cmd::D9ZSuuInp)},
                {"mnu_OptOutKEdit", "自動計算編集(&J)...", C(Cmd::OptOutKEdit)},
                {"mnu_MemoryMst", "ﾒﾓﾘ式編集(&M)...", C(Cmd::MemoryMst)},
                {"mnu_OptErrorList", "ｴﾗｰ表示設定(&H)...", C(Cmd::OptErrorList)},
                {"mnu_TateguMst", "建具関連ﾏｽﾀｰ(&T)...", C(Cmd::TateguMst)},
                {"mnu_TateguAllDelete", "建具廻り一括削除(&K)...", C(Cmd::TateguAllDelete)},
                {"mnu_TateguAllReplace", "建具記号一括置換(&G)...", C(Cmd::TateguAllReplace)},
                {"mnu_ShiageCdSearch", "仕上ﾘｽﾄｺｰﾄﾞ検索(&I)...", C(Cmd::ShiageCdSearch)}, sep,
                {"mn_Dokkingu", "仕上ﾄﾞｯｷﾝｸﾞ(&D)...", C(Cmd::Dokkingu)}, {"mnu_Tategu", "KD建具取込(&E)...", C(Cmd::KdTategu)},
                {"mnu_TateguExcel", "建具Excel取込(&X)...", C(Cmd::TateguExcel)},
                {"mnu_ErrorList", "ｴﾗｰ表示(&F)...", C(Cmd::ErrorList)}, sep,
                {"HEYACAL", "画面部屋計算", kNone}, {"SkipZogen", "増減式チェック", kNone},
                {"SETGAKUSHUMST", "学習ﾏｽﾀｰ登録", kNone}, {"mnu_TateguIkkatuChk", "建具一括入力重複ﾁｪｯｸ", kNone},
                {"mnu_ShiageHeyaChohukuChk", "仕上部屋重複ﾁｪｯｸ", kNone}, {"mnu_D9ChgSCdMsg", "仕上拾いC変更確認ﾒｯｾｰｼﾞ", kNone},
                {"mnu_OptSQLTimeOut", "SQL接続時間設定(&S)...", kNone}, sep,
                {"mnu_FileInfomation", "ﾌｧｲﾙ情報(&G)...", C(Cmd::FileInfo)}});
    actions_["mnu_OptSQLTimeOut"]->setVisible(false);
    // These items switch a setting and open no screen. All share checkItemClicked, which gets the
    // object name to tell them apart.
    for (const char* n : {"HEYACAL", "SkipZogen", "SETGAKUSHUMST", "mnu_TateguIkkatuChk", "mnu_ShiageHeyaChohukuChk", "mnu_D9ChgSCdMsg"}) {
        QAction* a = actions_[n];
        a->setCheckable(true);
        const QString name = QLatin1String(n);
        connect(a, &QAction::triggered, this, [this, name] { checkItemClicked(name); });
    }
    // setChecked does not emit triggered, so these starting ticks do not run checkItemClicked.
    actions_["HEYACAL"]->setChecked(true);
    actions_["SkipZogen"]->setChecked(true);
    actions_["SETGAKUSHUMST"]->setChecked(true);

    addMenu(nullptr, "mnu_WINDOW", "ｳｨﾝﾄﾞｳ(&W)");
    logical_["mnu_WINDOW"] = false;

    // Runs after all states above are set, so each widget starts with its logical state,
    // availability and rights combined.
    for (auto it = logical_.cbegin(); it != logical_.cend(); ++it)
        applyControl(it.key());
}

// Builds the row of command buttons, the two zoom arrows and the login labels, then stacks the
// menu bar and this row in one widget. Buttons share logical_ and commandOf_ with the menu items,
// so one applyControl serves both.
void MDI_data_main::buildToolbar()
{
    Picture_MENU = new QWidget(this);
    Picture_MENU->setObjectName(QStringLiteral("Picture_MENU"));
    Picture_MENU->setFocusPolicy(Qt::StrongFocus);
    Picture_MENU->installEventFilter(this);
    auto* row = new QHBoxLayout(Picture_MENU);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    struct B {
        const char* name;
        const char* caption;
        const char* tip;
        Cmd cmd;
    };
    // The object names are keys and do not follow the order on screen: Com_H14 stands second. The
    // entries can be moved, but the names must stay as they are.
    const B defs[] = {{"Com_H1", "概1", "概要1", Cmd::Gaiyou1},           {"Com_H14", "概2", "概要2", Cmd::Gaiyou2},
                      {"Com_H2", "概3", "概要3", Cmd::Gaiyou3},           {"Com_H4", "建具拾い", "建具拾い", Cmd::TateguHiroi},
                      {"Com_H3", "仕上表", "仕上表", Cmd::SiageHyo},       {"Com_H17", "仕上一覧", "仕上一覧表", Cmd::SiageTable},
                      {"Com_H5", "仕上拾い", "仕上拾い", Cmd::SiageHiroi}, {"Com_H6", "木材拾い", "木材拾い", Cmd::MokuzaiHiroi},
                      {"Com_H7", "名称追加", "名称追加", Cmd::NameAdd},    {"Com_H15", "ﾀｲﾌﾟ建具", "ﾀｲﾌﾟ建具", Cmd::TypeTategu},
                      {"Com_H16", "ﾀｲﾌﾟ拾い", "ﾀｲﾌﾟ拾い", Cmd::TypeHiroi}, {"Com_H12", "部位別", "部位別", Cmd::BuiSum},
                      {"Com_H13", "科目別", "科目別", Cmd::KamSum},        {"Com_H10", "計算", "計算", Cmd::Keisan},
                      {"Com_H11", "印刷", "印刷", Cmd::Print},             {"Com_H8", "ｴﾗｰ", "ｴﾗｰ", Cmd::ErrorList},
                      {"Digitaiza", "図面", "図面", Cmd::Digitaiza},       {"DigitaizaIn", "取込", "取込", Cmd::DigitaizaIn},
                      {"ShiageList", "ﾘｽﾄ", "図面", Cmd::ShiageList}};
    for (const B& d : defs) {
        auto* b = new QToolButton(Picture_MENU);
        b->setObjectName(QLatin1String(d.name));
        b->setText(QString::fromUtf8(d.caption));
        b->setToolTip(QString::fromUtf8(d.tip));
        row->addWidget(b);
        buttons_.insert(b->objectName(), b);
        logical_.insert(b->objectName(), true);
        commandOf_.insert(b->objectName(), d.cmd);
        const Cmd c = d.cmd;
        // The flag marks a toolbar click. runCommand then asks for building types before ﾀｲﾌﾟ拾い
        // and deletes the shot files for that command and 仕上拾い.
        connect(b, &QToolButton::clicked, this, [this, c] { runCommand(c, true); });
    }
    row->addStretch();
    for (int i = 0; i < 2; ++i) {
        auto* z = new QToolButton(Picture_MENU);
        z->setObjectName(QStringLiteral("Zoom_%1").arg(i));
        z->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        row->addWidget(z);
        buttons_.insert(z->objectName(), z);
        logical_.insert(z->objectName(), true);
        // Zoom_0, the up arrow, goes one step larger and Zoom_1 one step smaller.
        connect(z, &QToolButton::clicked, this, [this, i] { zoomStep(i == 0 ? 1 : -1); });
    }
    Picture1 = new QWidget(Picture_MENU);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->installEventFilter(this);
    auto* login = new QHBoxLayout(Picture1);
    Label1 = new QLabel(QStringLiteral("LOGIN:"), Picture1);
    Label2 = new QLabel(Picture1);
    Label3 = new QLabel(Picture1);
    login->setContentsMargins(6, 0, 2, 0);
    login->setSpacing(4);
    // The login stands whole: the bar gives way to it, not the other way.
    for (QLabel* l : {Label1, Label2, Label3}) {
        l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        login->addWidget(l);
    }
    Picture1->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    row->addWidget(Picture1);
    auto* top = new QWidget(this);
    auto* v = new QVBoxLayout(top);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar_);
    v->addWidget(Picture_MENU);
    // QMainWindow has a single place for a menu widget, so the bar and the button row share one
    // container there.
    setMenuWidget(top);
    // The drawing buttons start hidden, yet they stay registered and their enabled state is kept
    // up like that of the others.
    for (const char* n : {"Digitaiza", "DigitaizaIn", "ShiageList"})
        buttons_[n]->setVisible(false);
    fitBar();
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        applyControl(it.key());
}

// ---- controls ----

bool MDI_data_main::isAvailable(Cmd cmd) const
{
    // runCommand shows this window itself, so it needs no opener in the registry.
    if (cmd == Cmd::FileInfo)
        return true;
    return links_.screens && links_.screens->has(cmd);
}

// Brings one control's widget in line with its state. A control is on when logical_ says so and,
// if it has a command, when that command has a screen and the user holds the right. For example,
// Com_H5 with logical_ true but no right for SiageHiroi is shown disabled while logical_ stays
// true. It only reads logical_, so callers may loop over that map.
void MDI_data_main::applyControl(const QString& name)
{
    bool on = logical_.value(name, true);
    if (editScreen_ && editCommands_ && editScreen_->isVisible() && name == QLatin1String("mnu_HENSYUU"))
        on = true; // the editing commands of a screen shown hold the menu on
    // Tested after the logical state, so availability and rights can switch a control off but
    // never on.
    const auto c = commandOf_.find(name);
    if (c != commandOf_.end()
        && (!isAvailable(c.value())
            || !app::rights::allowed(s_, app::rights::Window::Shell, shell::commandKey(c.value()))))
        on = false;
    if (QAction* a = actions_.value(name))
        a->setEnabled(on);
    else if (QMenu* m = menus_.value(name))
        m->menuAction()->setEnabled(on);
    else if (QAbstractButton* b = buttons_.value(name))
        b->setEnabled(on);
}

// Answers with the logical state, not the widget's: a button greyed for lack of rights still
// counts as enabled here. An unknown name gives false. It hides QWidget::isEnabled, which has to
// be called by its qualified name in this class.
bool MDI_data_main::isEnabled(const QString& control) const { return logical_.value(control, false); }

void MDI_data_main::setEnabled(const QString& control, bool on)
{
    // Unknown names are ignored, so logical_ keeps holding just the controls that were built.
    if (!logical_.contains(control))
        return;
    logical_[control] = on;
    applyControl(control);
}

bool MDI_data_main::typeCoexist() const { return project_->options().typeCoexist; }

// Lists the open windows without repeats: the screens in the MDI area first, then the project's
// tool windows, then other top-level windows. A tool window is usually top-level as well, hence
// the contains tests.
QList<QWidget*> MDI_data_main::loadedForms() const
{
    QList<QWidget*> r;
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (w->widget())
            r << w->widget();
    // The project's tool windows, then the other named top-level windows
    // (another project's shell is not one of them).
    for (QObject* o : project_->toolWindows().all())
        if (auto* w = qobject_cast<QWidget*>(o); w && !r.contains(w))
            r << w;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Leaves out the shell, its manager, windows with a parent, unnamed windows, menus and
        // other shells, so that what remains are named windows standing on their own.
        if (w == this || w == manager_ || w->parentWidget() || w->objectName().isEmpty() || qobject_cast<QMenu*>(w)
            || qobject_cast<MDI_data_main*>(w) || r.contains(w))
            continue;
        // Names with this prefix belong to Qt's internal windows.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        r << w;
    }
    return r;
}

void MDI_data_main::focusControl(const QString& control)
{
    // Only toolbar buttons can take the focus this way; the name of a menu or an item does
    // nothing.
    if (QAbstractButton* b = buttons_.value(control))
        b->setFocus();
}

// Counts from 1: panel(1) is panels_[0]. An index outside the list gives null.
QLabel* MDI_data_main::panel(int i) const { return i >= 1 && i <= panels_.size() ? panels_[i - 1] : nullptr; }

// Puts the captions of an edition on controls that already exist, matched by object name. Names
// not found are skipped, so a table may list controls this shell lacks. A menu takes the text as
// its title, an item as its text.
void MDI_data_main::applyEditionTexts(int edition)
{
    for (const shell::MenuText& t : shell::EditionMenuTexts(edition)) {
        if (QMenu* m = menus_.value(t.menu))
            m->setTitle(t.caption);
        else if (QAction* a = actions_.value(t.menu))
            a->setText(t.caption);
    }
    for (const shell::ButtonText& t : shell::EditionButtonTexts(edition)) {
        QAbstractButton* b = buttons_.value(t.button);
        if (!b)
            continue;
        b->setText(t.caption);
        b->setToolTip(t.toolTip);
        QFont f = b->font();
        f.setPointSize(t.pointSize);
        b->setFont(f);
    }
}

// ---- status bar and zoom ----

void MDI_data_main::Status_Info_Ctl(int n)
{
    // Nothing to fill until the panels are made. Once they exist there must be at least eleven, as
    // the loop at the end writes that many.
    if (panels_.isEmpty())
        return;
    // Hidden while the texts change and shown again at the end, so the bar appears with the whole
    // new set at once.
    statusBar()->hide();
    auto in = [n](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), n) != l.end(); };
    // True only for n = 3 with one of the two fittings screens active and its BatchView property
    // set. The name is compared in upper case, so the case of the object name does not matter.
    const bool fittings = [&] {
        if (n != 3)
            return false;
        QMdiSubWindow* w = mdiArea->activeSubWindow();
        const QString name = w && w->widget() ? w->widget()->objectName().toUpper() : QString();
        const bool batch = w && w->widget() && w->widget()->property("BatchView").toBool();
        // F5 opens the multi-line spec window from the batch layout's list only.
        return (name == QLatin1String("DATA_C1S2_MAIN") || name == QLatin1String("DATA_C1S2_TYPE_MAIN")) && batch;
    }();
    // One text per panel, blank unless set below; positions 1 and 8 are never set. For n = 4 the
    // bar shows F1, F4, F7, F8, F9, F11:増減入力 and F12:科目入力. For n below 2 or above 10 every panel
    // is blank.
    QStringList t(11);
    if (n >= 2 && n <= 10)
        t[0] = QStringLiteral("F1:ﾏｽﾀ参照");
    if (in({4, 6, 10}))
        t[2] = QStringLiteral("F4:区切り確認");
    if (in({5, 10}) || fittings)
        t[3] = QStringLiteral("F5:規格入力");
    if (in({6, 9, 10}))
        t[4] = QStringLiteral("F6:単価入力");
    if (n >= 3 && n <= 6)
        t[5] = QStringLiteral("F7:SEQ検索");
    if ((n >= 3 && n <= 7) || n == 10) {
        t[6] = QStringLiteral("F8:名称入力");
        t[7] = QStringLiteral("F9:ｺｰﾄﾞ入力");
    } else if (n == 9) {
        t[6] = QStringLiteral("F8:標準入力");
        t[7] = QStringLiteral("F9:名称入力");
    }
    if (n == 4)
        t[9] = QStringLiteral("F11:増減入力");
    else if (in({6, 10}))
        t[9] = QStringLiteral("F11:細目入力");
    else if (n == 9)
        t[9] = QStringLiteral("F11:科目入力");
    if (n == 4)
        t[10] = QStringLiteral("F12:科目入力");
    else if (n == 9)
        t[10] = QStringLiteral("F12:数量入力");
    for (int i = 0; i < 11; ++i) {
        panels_[i]->setText(t[i]);
        panels_[i]->setVisible(true);
    }
    statusBar()->show();
}

// Sets the zoom for screens that follow the shell: ticks the item, applies the rate to the
// project's zoom and stores the index, which zoomStep reads back. An index outside 0 to 6 is
// ignored.
void MDI_data_main::mnu_ViewZoom_Click(int index)
{
    if (index < 0 || index > 6)
        return;
    tickZoom(index);
    func::Set_ZoomRate(index, project_->zoom);
    func::Put_IniZoom(index, QStringLiteral("ズーム"));
}

void MDI_data_main::zoomStep(int delta)
{
    // Steps start from the stored index, or from 2 (100%) when it cannot be read. From 2, a step
    // up gives 3 (125%).
    int index = 2;
    try {
        index = func::Get_IniZoom(QStringLiteral("ズーム"));
    } catch (const platform::Error&) {
    }
    const int next = index + delta;
    // At either end the step is dropped: 6 plus 1 is 7, which has no item.
    if (next < 0 || next > 6)
        return;
    zoomActiveScreen(next);
}

// The single way in for the zoom items and arrows. It decides whether the current screen scales
// itself or the shell's common zoom is changed.
void MDI_data_main::zoomActiveScreen(int index)
{
    if (index < 0 || index > 6)
        return;
    QMdiSubWindow* w = mdiArea ? mdiArea->currentSubWindow() : nullptr;
    // Null when no child window is open or its widget is not a ShellChild; the shell's own zoom is
    // used then.
    auto* screen = dynamic_cast<kyotu::ShellChild*>(w ? w->widget() : nullptr);
    if (screen && screen->zoomsItself()) {
        screen->zoomTo(index);
        // A screen that zooms itself bypasses mnu_ViewZoom_Click, so the tick is set here; the
        // project's zoom and the stored index are not written by this path.
        tickZoom(index);
        return;
    }
    mnu_ViewZoom_Click(index);
}

void MDI_data_main::tickZoom(int index)
{
    // The shell's own items: the screens inside it carry menus of the same names.
    for (int i = 0; i < 7; ++i)
        if (QAction* a = action(QStringLiteral("mnu_ViewZoom_%1").arg(i)))
            a->setChecked(i == index);
}

// ---- commands ----

void MDI_data_main::runCommand(Cmd cmd, bool fromButton)
{
    // The command's boxes stand over the shell, also when a picker left open
    // took the activation (when a run's progress window went, for one).
    const platform::ui::OwnerScope boxOwner(this);
    // Tested again here although applyControl greys the controls, because the input screens' own
    // menus call this method too.
    if (!isAvailable(cmd) || !app::rights::check(s_, app::rights::Window::Shell, shell::commandKey(cmd)))
        return;
    if (fromButton && cmd == Cmd::TypeHiroi) {
        // No connection and a failed read both leave this false, so the command stops with the
        // message below instead of opening without types.
        bool types = false;
        try {
            if (platform::db::Connection* c = project_->project())
                types = shell::HasBuildingTypes(*c);
        } catch (const platform::Error&) {
        }
        if (!types) {
            platform::msgBox(QStringLiteral("概要３ﾀｲﾌﾟにデータがありません。"), mb::Exclamation, QStringLiteral("概要３ﾀｲﾌﾟ"));
            return;
        }
    }
    if (fromButton && (cmd == Cmd::TypeHiroi || cmd == Cmd::SiageHiroi))
        deleteShotFiles();
    // Stands before any window is hidden or released, so a refused command has nothing to restore.
    if (!shell::CommandChecks(s_, project_->database(), cmd))
        return;
    // The error list has its own checks and messages, and unloads the replace windows instead of
    // hiding them.
    if (cmd == Cmd::ErrorList) {
        errorList();
        return;
    }
    if (cmd == Cmd::TypeHiroi)
        project_->d9CurRenban = 0;
    const shell::Frame frame = shell::frameOf(cmd);
    // Must be matched by the Raise further down under the same condition. A return placed between
    // the two would leave the pickers released.
    if (frame == shell::Frame::Full || frame == shell::Frame::HideOnly)
        func::SetPickersTopMost(project_->toolWindows(), func::TopMost::Release);
    if (cmd == Cmd::CalJ) {
        // The conditions dialog hides the floating search and replace
        // windows alone and shows them again when it closes.
        for (const char* f : {"Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace", "Frm_TateguAllReplace2"})
            if (auto* w = qobject_cast<QWidget*>(project_->toolWindows().find(QLatin1String(f))))
                w->hide();
    } else if (frame != shell::Frame::None) {
        closeToolWindows(ToolWindows::Hide);
    }
    // The lock kinds passed with false before the screen opens and with true after open() returns.
    // Both loops have to use the same list, and no return may come between them.
    static const QList<app::LockKind> allDeleteCodes{app::LockKind::TateguHiroi, app::LockKind::TateguIchiran,
                                                     app::LockKind::TypeTateguHiroi, app::LockKind::TypeTateguIchiran};
    if (cmd == Cmd::TateguAllDelete)
        for (const app::LockKind c : allDeleteCodes)
            Edit_C1S2::upd_HaitaLock(s_, project_->database(), c, false);
    // The search and the replace windows are not shown together: opening the search hides the
    // replace windows, which stay loaded.
    if (cmd == Cmd::ShiageCdSearch)
        for (const char* f : {"Frm_TateguAllReplace", "Frm_TateguAllReplace2"})
            if (auto* w = qobject_cast<QWidget*>(project_->toolWindows().find(QLatin1String(f))))
                w->hide();

    // Kept as a flag instead of an early return: the tool windows are already hidden for this
    // command, and the steps at the end must still run to bring them back.
    const bool drawingsMissing = cmd == Cmd::DigitaizaIn && !shell::HasDrawingFiles(s_, project_->name());
    if (drawingsMissing) {
        platform::msgBox(QStringLiteral("図面ﾌｧｲﾙが見つかりません"), mb::Critical);
    } else if (cmd == Cmd::FileInfo) {
        if (platform::db::Connection* c = project_->project())
            Frm_FileInfomation::Display(*c, this);
    } else if (shell::ScreenOpener* opener = links_.screens ? links_.screens->find(cmd) : nullptr) {
        // A screen that blocks in open() has its windows restored after it closes; for one that
        // returns at once the steps below follow immediately.
        opener->open(*this, *project_);
    }

    if (cmd == Cmd::TateguAllDelete)
        for (const app::LockKind c : allDeleteCodes)
            Edit_C1S2::upd_HaitaLock(s_, project_->database(), c, true);
    if (frame == shell::Frame::Full || frame == shell::Frame::HideOnly)
        func::SetPickersTopMost(project_->toolWindows(), func::TopMost::Raise);
    // HideOnly and ToolsOnly are left out here: this method does not show the tool windows again
    // for them.
    if (frame == shell::Frame::Full || frame == shell::Frame::ToolsAndBack)
        closeToolWindows(ToolWindows::Show);
}

// Opens the error list only when there are findings. Otherwise one box tells the user either that
// there are none or, when the input was edited since, that nothing has been checked yet.
void MDI_data_main::errorList()
{
    // The project's replace windows are unloaded.
    for (const char* f : {"Frm_TateguAllReplace2", "Frm_TateguAllReplace"}) {
        if (auto* w = qobject_cast<QWidget*>(project_->toolWindows().find(QLatin1String(f)))) {
            w->close();
            // Deletion waits for the event loop, so a window still handling an event is not
            // destroyed under it.
            w->deleteLater();
        }
    }
    bool any = false, unchecked = false;
    try {
        platform::db::Connection* c = project_->project();
        any = c && shell::HasProofErrors(*c);
        // No findings yet the input changed since the last calculation or
        // check: the list would say nothing about what was entered.
        if (c && !any) {
            // A try of its own, so that a failure to read the flags does not reach the outer
            // handler, which would show an error box and end the command.
            try {
                unchecked = mdlChgSQL::AnyInputEdited(*c);
            } catch (const platform::Error&) {
                // Flags that cannot be read say nothing either way.
            }
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical);
        return;
    }
    if (!any) {
        // `unchecked` is set only when no findings were found, so the two texts never compete.
        platform::msgBox(unchecked ? shell::NoCheckYetMessage() : QStringLiteral("ｴﾗｰ･ﾜｰﾆﾝｸﾞはありません。"), mb::Information);
        return;
    }
    if (shell::ScreenOpener* opener = links_.screens ? links_.screens->find(Cmd::ErrorList) : nullptr)
        opener->open(*this, *project_);
}

// ---- activation ----

void MDI_data_main::reapplyControls()
{
    // Brings every registered control back to its computed state, for use after Qt or a menu
    // refresh has changed the widgets.
    for (auto it = logical_.cbegin(); it != logical_.cend(); ++it)
        applyControl(it.key());
}

void MDI_data_main::changeEvent(QEvent* e)
{
    // The base class handles the event first, so the window's own state is up to date when it is
    // tested below.
    QMainWindow::changeEvent(e);
    // The window enabled again (after a screen that held it off): its menus
    // come back as the menu state has them, not all on.
    if (e->type() == QEvent::EnabledChange && QWidget::isEnabled()) {
        // The known states are applied at once, and the queued refresh then works them out anew
        // from the windows that are open.
        reapplyControls();
        refreshMenusLater();
    }
    if (e->type() != QEvent::ActivationChange)
        return;
    // While an input screen is open, its own activation follows the shell's.
    const bool active = isActiveWindow();
    // The logic reads a switched-off input button as the sign of an open screen. Com_H14 is added
    // only on activation, so with that button alone off the screen gets Form_Activate but no
    // Form_Deactivate.
    QStringList tested{"Com_H1", "Com_H2", "Com_H4", "Com_H5", "Com_H6", "Com_H7"};
    if (active)
        tested << QStringLiteral("Com_H14");
    // isEnabled gives the logical state, so a button greyed merely for lack of rights is not taken
    // for an open screen.
    const bool screenOpen = std::any_of(tested.begin(), tested.end(), [this](const QString& b) { return !isEnabled(b); });
    // The current window is used, not the active one, because it is still known when the
    // application has lost the activation, which is when Form_Deactivate is due.
    QMdiSubWindow* w = mdiArea->currentSubWindow();
    if (auto* screen = dynamic_cast<kyotu::ShellChild*>(w ? w->widget() : nullptr); screenOpen && screen) {
        if (active)
            screen->Form_Activate();
        else
            screen->Form_Deactivate();
    }
}

void MDI_data_main::showProgress(const QString& caption, int value, int max)
{
    if (!picPrg)
        return;
    // A maximum of zero or less ends the display: the caption is cleared and the panel goes away.
    if (max <= 0) {
        lblPrg->clear();
        picPrg->hide();
        return;
    }
    lblPrg->setText(caption);
    // Wide enough for the caption and a bar beside it.
    const int captionWidth = lblPrg->fontMetrics().horizontalAdvance(caption) + 8;
    lblPrg->setMinimumWidth(captionWidth);
    prgBar->setMinimumWidth(160);
    // Label, bar and some room between them: a caption that measures 100 pixels gives a label of
    // 108 and a panel of at least 278.
    picPrg->setMinimumWidth(captionWidth + 170);
    // The maximum goes first, since QProgressBar ignores a value outside its range: 150 would be
    // lost while the maximum is still 100. The value is clamped for the same reason.
    prgBar->setMaximum(max);
    prgBar->setValue(std::clamp(value, 0, max));
    picPrg->show();
    // Draws at once, because a run that keeps the event loop busy would leave an ordinary paint
    // request waiting.
    picPrg->repaint();
}
