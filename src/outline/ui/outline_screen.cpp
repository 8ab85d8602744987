/*
 * Supplies the frame the outline screens share: the menu bar, the row commands, the mouse rules of
 * the grid, the picker calls and the closing sequence. Subclasses call the add... methods while
 * they are built and fill in hooks such as rowCommand, beforePick and saveOnClose. Menu items,
 * shortcuts and the popup all lead to rowCommand, which can pass the work to applyRowCommand.
 * Closing runs from closeEvent through closeScreen to saveOnClose, and a false result there keeps
 * the screen open.
 */
#include "outline/ui/outline_screen.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "masters/pickers/pick_receiver.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace outline {

using shell::Cmd;

OutlineScreen::OutlineScreen(MDI_data_main& shell, app::OpenProject& project, const QString& name, const QString& caption)
    : shell_(shell), project_(project)
{
    setObjectName(name);
    setWindowTitle(caption);
    bar_ = new QMenuBar(this);
    // Keeps the bar inside the screen on platforms that would otherwise move it to a menu bar
    // shared by the application.
    bar_->setNativeMenuBar(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setMenuBar(bar_);
    // The content area for the subclasses; its stretch of 1 gives it the space left under the menu
    // bar.
    body_ = new QVBoxLayout;
    outer->addLayout(body_, 1);
}

OutlineScreen::~OutlineScreen() = default;

QMenu* OutlineScreen::addMenu(const QString& objectName, const QString& title)
{
    QMenu* m = bar_->addMenu(title);
    m->setObjectName(objectName);
    return m;
}

void OutlineScreen::addEditMenu()
{
    QMenu* edit = addMenu(QStringLiteral("mnu_EDIT"), QStringLiteral("編集(&E)"));
    connect(edit->addAction(QStringLiteral("マスタ参照(&A)...")), &QAction::triggered, this, [this] { masterReference(); });
    // The position in this table is cast to RowCommand below, so the order must match the enum:
    // entry 0 runs as value 0, entry 6 as value 6.
    const char* items[][3] = {{"mnuCut", "切り取り(&T)", "Ctrl+X"},       {"mnuCopy", "ｺﾋﾟｰ(&C)", "Ctrl+C"},
                              {"mnuPaste", "貼り付け(&P)", "Ctrl+V"},     {"mnuInsSpc", "行挿入（空白）(&H)", "Ctrl+H"},
                              {"mnuInsCopy", "行挿入（ｺﾋﾟｰ）(&I)", "Ctrl+I"}, {"mnuClear", "ｸﾘｱ(&K)", "Ctrl+K"},
                              {"mnuDelete", "行削除(&D)", "Ctrl+D"}};
    for (int i = 0; i < 7; ++i) {
        QAction* a = edit->addAction(QString::fromUtf8(items[i][1]));
        a->setObjectName(QLatin1String(items[i][0]));
        a->setShortcut(QKeySequence(QLatin1String(items[i][2])));
        // Limits the key to this screen and its child widgets, so several open screens can use
        // Ctrl+X without clashing. Adding the action to the screen itself gives the shortcut that
        // scope.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { rowCommand(static_cast<RowCommand>(i)); });
    }
    // The popup 編集２: each item runs its 編集 twin.
    popEdit_ = new QMenu(QStringLiteral("編集２"), this);
    popEdit_->setObjectName(QStringLiteral("mnu_EDIT_2"));
    // The popup copies take only the text and no shortcut, since a second action with the same key
    // would make it ambiguous. They follow the enabled state of their twin, so setRowItemsEnabled
    // has to change only the 編集 items.
    for (QAction* twin : edit->actions()) {
        QAction* a = popEdit_->addAction(twin->text());
        if (!twin->objectName().isEmpty())
            a->setObjectName(QStringLiteral("pop_") + twin->objectName());
        connect(a, &QAction::triggered, twin, &QAction::trigger);
        connect(twin, &QAction::enabledChanged, a, &QAction::setEnabled);
    }
}

void OutlineScreen::setRowItemsEnabled(bool on)
{
    // Inserting and deleting work on whole rows, so callers pass whether whole rows are selected.
    for (const char* name : {"mnuInsSpc", "mnuInsCopy", "mnuDelete"})
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(on);
}

void OutlineScreen::attachGridMouse(platform::GridView* view, int reachCol, int moveTo, bool rowItemsOnRelease)
{
    connect(view, &platform::GridView::cellRightClicked, this, [this, view](int, int, const QPoint& at) {
        // The items are set before the popup opens, so it shows the state that fits the current
        // selection.
        if (platform::GridModel* grid = view->gridModel())
            setRowItemsEnabled(Module2::wholeRowsSelected(*grid));
        if (popEdit_)
            popEdit_->popup(at);
    });
    connect(view, &platform::GridView::cellMousePressed, this, [view](int, int, Qt::MouseButton b) {
        // Ends the edit on the press; the release below starts it again if just one cell was
        // chosen.
        if (b == Qt::LeftButton)
            view->stopEdit();
    });
    connect(view, &platform::GridView::cellMouseReleased, this,
            [this, view, reachCol, moveTo, rowItemsOnRelease](int, int, Qt::MouseButton b) {
                platform::GridModel* grid = view->gridModel();
                if (b != Qt::LeftButton || !grid)
                    return;
                // Brings the items up to date after a drag too, since their shortcuts work without
                // the popup being opened.
                if (rowItemsOnRelease)
                    setRowItemsEnabled(Module2::wholeRowsSelected(*grid));
                const platform::CellRange sel = grid->selection();
                if (sel.isSingleCell()) {
                    view->startEdit();
                    return;
                }
                // A selection that runs into the columns past the input
                // moves the active cell back to the last input column.
                if (!sel.allColumns() && !sel.allRows() && std::max(sel.col1, sel.col2) >= reachCol)
                    grid->setActiveCell(moveTo, std::min(sel.row1, sel.row2));
            });
}

void OutlineScreen::addHiroiMenu(Cmd self)
{
    // The shell's 拾い items, in its order. `mirror`: the item has no state
    // of its own here and is enabled as the shell's item of its name is.
    struct Item {
        const char* name;
        const char* text;
        Cmd cmd;
        bool mirror = false;
        bool separatorBefore = false;
    };
    static const Item items[] = {
        {"mnu_KYOUTUU_GAIYOU", "概要１", Cmd::Gaiyou1},
        {"mnuGaiyou2", "概要２", Cmd::Gaiyou2},
        {"mnu_TATEMONO_GAIYOU", "概要３", Cmd::Gaiyou3},
        {"mnu_TATEGU_HIROI", "建具拾い", Cmd::TateguHiroi},
        {"mnu_TATEGU_HIROI_OLD", "建具拾い（旧画面）...", Cmd::TateguHiroiOld, true},
        {"mnu_SIAGE_HYO", "仕上表", Cmd::SiageHyo},
        {"mnu_SIAGE_TABLE", "仕上一覧表", Cmd::SiageTable, true},
        {"mnu_SIAGE_HIROI", "仕上拾い", Cmd::SiageHiroi},
        {"mnu_MOKUZAI_HIROI", "木材拾い", Cmd::MokuzaiHiroi},
        {"mnu_NAME_ADD", "名称追加", Cmd::NameAdd},
        {"mnu_TYPE_TATEGU", "ﾀｲﾌﾟ建具", Cmd::TypeTategu},
        {"mnu_TYPE_HIROI", "ﾀｲﾌﾟ拾い", Cmd::TypeHiroi},
        {"mnu_BUIBETU_SYUUKEI", "部位別集計", Cmd::BuiSum, true, true},
        {"mnu_KAMOKUBETU_SYUUKEI", "科目別集計", Cmd::KamSum, true},
    };
    QMenu* m = addMenu(QStringLiteral("mnu_HIROI"), QStringLiteral("拾い(&H)"));
    QList<QAction*> mirrored;
    for (const Item& it : items) {
        if (it.separatorBefore)
            m->addSeparator();
        QAction* a = m->addAction(QString::fromUtf8(it.text));
        a->setObjectName(QLatin1String(it.name));
        if (it.mirror)
            mirrored << a;
        const Cmd c = it.cmd;
        // The item of the screen's own group brings this window to the front instead of running
        // the shell command again.
        if (c == self)
            connect(a, &QAction::triggered, this, [this] {
                if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                    shell_.mdiArea->setActiveSubWindow(sub);
            });
        else
            connect(a, &QAction::triggered, this, [this, c] { shell_.runCommand(c); });
    }
    // The state is read each time the menu opens, because the shell may have changed its items
    // since. An item the shell does not have is disabled.
    connect(m, &QMenu::aboutToShow, this, [this, mirrored] {
        for (QAction* a : mirrored) {
            const QAction* own = shell_.action(a->objectName());
            a->setEnabled(own && own->isEnabled());
        }
    });
}

void OutlineScreen::addWindowMenu()
{
    QMenu* m = addMenu(QStringLiteral("mnu_WINDOW"), QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    struct Item {
        const char* name;
        const char* text;
        MDI_data_main::Arrange how;
    };
    static const Item items[] = {{"mnuWindowTileH", "上下に並べて表示(&O)", MDI_data_main::Arrange::Horizontal},
                                 {"mnuWindowTileV", "左右に並べて表示(&V)", MDI_data_main::Arrange::Vertical},
                                 {"mnuWindowCascade", "重ねて表示(&C)", MDI_data_main::Arrange::Cascade}};
    for (const Item& it : items) {
        QAction* a = m->addAction(QString::fromUtf8(it.text));
        a->setObjectName(QLatin1String(it.name));
        const auto how = it.how;
        connect(a, &QAction::triggered, this, [this, how] { shell_.arrangeWindows(how); });
    }
}

void OutlineScreen::Form_Activate()
{
    // An activation can still arrive while the window is being torn down; after the close the
    // shell's menus must not be set back to the open state.
    if (!closed_)
        shell_.menuCtlInputForm(this, kyotu::FormMenu::Open);
}

void OutlineScreen::Form_Deactivate() { shell_.Status_Info_Ctl(0); }

void OutlineScreen::setPickers(pickers::PickerCalls* calls)
{
    pickers_ = calls;
    // Covers the items made so far. Items added later look at pickers_ themselves in
    // addMasterMenu, so the two calls may come in either order.
    for (QAction* a : pickerActions_)
        a->setEnabled(calls != nullptr);
}

void OutlineScreen::openPicker(int openKind, bool master, pickers::PickReceiver* receiver)
{
    if (!pickers_)
        return;
    // The screen records its active cell first, because the picker takes the focus and the pick
    // must return to the cell the user came from. The receiver is registered before the picker
    // opens so that a pick has somewhere to go.
    beforePick();
    pickers_->setCallingScreen(this, receiver);
    pickers_->open(openKind, master ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

void OutlineScreen::addMasterMenu(const QList<std::pair<QString, int>>& kinds, pickers::PickReceiver* receiver,
                                  bool useAndStructureItems)
{
    QMenu* m = addMenu(QStringLiteral("mnu_MASTER"), QStringLiteral("ﾏｽﾀｰ(&M)"));
    // The same kinds are listed twice: the first submenu opens them as master names, the second as
    // the project's additions. Kind 3 gives the items "mnu_Mst_3" and "mnu_Add_3".
    for (const bool master : {true, false}) {
        QMenu* sub = m->addMenu(master ? QStringLiteral("名称ﾏｽﾀｰ(&A)") : QStringLiteral("名称追加(&B)"));
        sub->setObjectName(master ? QStringLiteral("mnu_MeishoMst") : QStringLiteral("mnu_MeishoAdd"));
        for (const auto& [text, kind] : kinds) {
            QAction* a = sub->addAction(text);
            a->setObjectName(QStringLiteral("%1_%2").arg(master ? QStringLiteral("mnu_Mst") : QStringLiteral("mnu_Add")).arg(kind));
            a->setEnabled(pickers_ != nullptr);
            pickerActions_ << a;
            const int k = kind;
            connect(a, &QAction::triggered, this, [this, k, master, receiver] { openPicker(k, master, receiver); });
        }
    }
    m->addAction(QStringLiteral("単位ﾏｽﾀｰ(&C)"));
    if (useAndStructureItems) {
        m->addAction(QStringLiteral("用途ﾏｽﾀｰ(&D)"));
        m->addAction(QStringLiteral("構造ﾏｽﾀｰ(&E)"));
    }
    m->addAction(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ(&F)"));
}

bool OutlineScreen::deleteRows(platform::GridModel& grid, Module2::GridRowHost* host)
{
    // The Ctrl+D shortcut and callers in code can arrive here without whole rows selected, so the
    // test is repeated before the question is asked.
    if (!Module2::wholeRowsSelected(grid))
        return false;
    // Cancel is the default button, so pressing Enter by reflex deletes nothing.
    if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"),
                         platform::mb::OKCancel | platform::mb::Question | platform::mb::DefaultButton2,
                         QStringLiteral("削除確認")) != platform::mb::OK)
        return false;
    Module2::Spd_Delete(grid, Module2::RowOpMode::Plain, host);
    return true;
}

bool OutlineScreen::applyRowCommand(RowCommand which, platform::GridModel& grid, Module2::CopyState& copy,
                                    Module2::GridRowHost* host)
{
    // The result tells the caller whether to mark the screen as changed: false for a copy and for
    // a delete that was refused or cancelled, true for the other commands, even if they found
    // nothing to do.
    switch (which) {
    case RowCommand::Cut: Module2::Spd_Cut(grid, Module2::RowOpMode::Plain, copy, host); return true;
    case RowCommand::Copy: Module2::Spd_Copy(grid, copy); return false;
    case RowCommand::Paste: Module2::Spd_Paste(grid, copy); return true;
    case RowCommand::InsertBlank: Module2::Spd_InsertSpc(grid, Module2::RowOpMode::Plain, host); return true;
    case RowCommand::InsertCopy: Module2::Spd_InsertCopy(grid, Module2::RowOpMode::Plain, copy, host); return true;
    case RowCommand::Clear: Module2::Spd_Clear(grid); return true;
    case RowCommand::Delete: return deleteRows(grid, host);
    }
    return false;
}

void OutlineScreen::closeFromButton()
{
    // Closing the surrounding window asks this screen in turn, so a refusal in closeEvent keeps
    // both open. Without such a window the screen closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Call this only after the save has been committed. Once the lock is gone another user may open
// the same data, so nothing may be written after it.
void OutlineScreen::releaseAfterSave(app::LockKind lockCode)
{
    shell_.setEnabled(QStringLiteral("Zoom_0"), true);
    shell_.setEnabled(QStringLiteral("Zoom_1"), true);
    shell_.Status_Info_Ctl(0);
    mdlChgSQL::HaitaUnlock2(project_.state(), lockCode, project_.database());
}

void OutlineScreen::showInShell()
{
    QMdiSubWindow* sub = shell_.mdiArea->addSubWindow(this);
    // The window owns the screen as its child, so an accepted close deletes both; pointers to the
    // screen must not be used after that.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(windowTitle());
    shell_.menuCtlInputForm(this, kyotu::FormMenu::Open);
    sub->showMaximized();
    shell_.mdiArea->setActiveSubWindow(sub);
}

bool OutlineScreen::closeScreen()
{
    // A repeated close request succeeds at once and does not save or release the lock a second
    // time.
    if (closed_)
        return true;
    if (!saveOnClose())
        return false;
    // Set only after the save succeeded, so a refused close can be tried again and runs the full
    // save.
    closed_ = true;
    // Takes this screen out of the pickers before it is deleted, or a later pick would be sent to
    // a dead object.
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    shell_.menuCtlInputForm(this, kyotu::FormMenu::Close);
    return true;
}

void OutlineScreen::closeEvent(QCloseEvent* e)
{
    if (!closeScreen()) {
        // Ignoring the event is what keeps the window open with its edits after a failed save.
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace outline
