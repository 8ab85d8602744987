// The finish overview table's menus, the typing in its grids, its clipboard
// and 部屋作成.
#include "finishlist/ui/frm_edit_stable.h"
#include "finishlist/ui/frm_edit_sselect.h"

#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/open_project.h"
#include "common/ui/pickers.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace finishlist::ui {

using overview::View;
using platform::CellRange;
using platform::GridModel;
namespace mb = platform::mb;
namespace vcol = overview::vcol;

namespace {

// Shared by copy() and cut() for their grid branch. Qt may hand back a null clipboard, for
// instance while the application is shutting down, hence the test. The text replaces whatever the
// system clipboard held, an empty one included.
void setClipboardText(const QString& text)
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(text);
}


} // namespace

// Needs bar_ to exist already. The 編集 entries are made before the right-click menu because that
// menu is wired to their QAction pointers.
void FrmEditSTable::buildMenus()
{
    // Returns the menu so that a caller can go on filling it, or disable its menuAction(): the
    // title then stays on the bar but does not open.
    const auto head = [this](const char* name, const QString& title) {
        QMenu* m = bar_->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    head("mnu_File", QStringLiteral("ﾌｧｲﾙ(&F)"))->menuAction()->setEnabled(false);

    mnu_edit = head("mnu_edit", QStringLiteral("編集(&E)"));
    // A null `keys` gives an entry without a shortcut, a null `slot` one without a connection.
    const auto item = [this](QMenu* m, const char* name, const QString& text, const char* keys, void (FrmEditSTable::*slot)()) {
        QAction* a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (keys)
            a->setShortcut(QKeySequence(QLatin1String(keys)));
        // With this context a shortcut fires only while the focus is inside a widget that carries
        // the action. The action is therefore added to the window as well as to the menu;
        // otherwise Ctrl+R typed in a grid would not belong to it.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnu_Select_In = item(mnu_edit, "mnu_Select_In", QStringLiteral("マスタ参照(&A)..."), nullptr, &FrmEditSTable::masterReference);
    mnu_edit->addSeparator();
    mnu_AddRow = item(mnu_edit, "mnu_AddRow", QStringLiteral("行の追加(&R)"), "Ctrl+R", &FrmEditSTable::addRows);
    mnu_Cut = item(mnu_edit, "mnu_Cut", QStringLiteral("切り取り(&T)"), "Ctrl+X", &FrmEditSTable::cut);
    mnu_Copy = item(mnu_edit, "mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), "Ctrl+C", &FrmEditSTable::copy);
    mnu_Paste = item(mnu_edit, "mnu_Paste", QStringLiteral("貼り付け(&P)"), "Ctrl+V", &FrmEditSTable::paste);
    mnu_Insert_Spc = item(mnu_edit, "mnu_Insert_Spc", QStringLiteral("行挿入（空白）(&H)"), "Ctrl+H", &FrmEditSTable::insertBlankRows);
    mnu_Insert_Copy = item(mnu_edit, "mnu_Insert_Copy", QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"), "Ctrl+I", &FrmEditSTable::insertCopiedRows);
    mnu_delete = item(mnu_edit, "mnu_delete", QStringLiteral("行削除(&D)"), "Ctrl+D", &FrmEditSTable::deleteRows);
    // Entries the other input screens have; hidden here and without an action.
    for (const char16_t* hidden : {u"ｸﾘｱ(&K)", u"名称表示(&N)", u"ｺｰﾄﾞ表示(&Z)", u"増減式表示(&L)", u"集計科目ｺｰﾄﾞ表示(&K)",
                                   u"計非表示(&O)", u"列幅を標準に戻す(&U)", u"行固定", u"行固定解除", u"場所名称ｾｯﾄ(&B)",
                                   u"規格複数入力(&M)", u"仕上表追加(&S)", u"元に戻す", u"やり直す"})
        mnu_edit->addAction(QString::fromUtf16(hidden))->setVisible(false);
    // The selection can change between two openings, so the enabled states are worked out afresh
    // each time the menu drops down.
    connect(mnu_edit, &QMenu::aboutToShow, this, &FrmEditSTable::editMenuSet);

    QMenu* hiroi = head("mnu_HIROI", QStringLiteral("拾い(&H)"));
    struct Jump {
        const char* name;
        const char16_t* text;
        shell::Cmd cmd;
    };
    const Jump jumps[] = {{"mnu_KYOUTUU_GAIYOU", u"概要１", shell::Cmd::Gaiyou1},  {"mnuGaiyou2", u"概要２", shell::Cmd::Gaiyou2},
                          {"mnu_TATEMONO_GAIYOU", u"概要３", shell::Cmd::Gaiyou3}, {"mnu_TATEGU_HIROI", u"建具拾い", shell::Cmd::TateguHiroi},
                          {"mnu_SIAGE_HYO", u"仕上表", shell::Cmd::SiageHyo},      {"mnu_SIAGE_HIROI", u"仕上拾い", shell::Cmd::SiageHiroi},
                          {"mnu_MOKUZAI_HIROI", u"木材拾い", shell::Cmd::MokuzaiHiroi}, {"mnu_NAME_ADD", u"名称追加", shell::Cmd::NameAdd},
                          {"mnu_TYPE_TATEGU", u"ﾀｲﾌﾟ建具", shell::Cmd::TypeTategu}, {"mnu_TYPE_HIROI", u"ﾀｲﾌﾟ拾い", shell::Cmd::TypeHiroi}};
    for (const Jump& j : jumps) {
        QAction* a = hiroi->addAction(QString::fromUtf16(j.text));
        a->setObjectName(QLatin1String(j.name));
        // Copied out of the table because the lambda outlives `jumps`, which is local to this
        // function.
        const shell::Cmd cmd = j.cmd;
        // 仕上表 and 仕上拾い are shut while this window is open, so they are greyed and left
        // unconnected; the other eight entries run their shell command.
        const bool off = cmd == shell::Cmd::SiageHyo || cmd == shell::Cmd::SiageHiroi;
        a->setEnabled(!off);
        if (!off)
            connect(a, &QAction::triggered, this, [this, cmd] { shell_.runCommand(cmd); });
    }
    head("mnu_KEISAN", QStringLiteral("計算(&C)"))->menuAction()->setEnabled(false);

    QMenu* master = head("mnu_MASTER", QStringLiteral("ﾏｽﾀｰ(&M)"));
    // Two submenus of the same shape, in which only 部屋 is visible. The flag picks the title, the
    // object name and, when clicked, whether the picker opens on the master (true) or on the
    // additions (false).
    for (const bool names : {true, false}) {
        QMenu* sub = master->addMenu(names ? QStringLiteral("名称ﾏｽﾀｰ(&A)") : QStringLiteral("名称追加(&B)"));
        for (const char16_t* kind : {u"種目", u"部分", u"科目", u"部位", u"集計", u"ﾀｲﾌﾟ"})
            sub->addAction(QString::fromUtf16(kind))->setVisible(false);
        QAction* room = sub->addAction(QStringLiteral("部屋"));
        room->setObjectName(names ? QStringLiteral("mnu_MEISYOU_HEYA") : QStringLiteral("mnu_ADD_HEYA"));
        for (const char16_t* kind : {u"材料", u"規格", u"場所"})
            sub->addAction(QString::fromUtf16(kind))->setVisible(false);
        // `pickers_` may be null, as the constructor's default is, and the entry then does
        // nothing. The caller is set before the picker opens, so that a pick already has this
        // window as its receiver.
        connect(room, &QAction::triggered, this, [this, names] {
            if (!pickers_)
                return;
            pickers_->setCaller(this);
            pickers_->open(meisho::openKind(meisho::NameTable::Heya), names ? pickers::kOpenMaster : pickers::kOpenAdditions);
        });
    }
    for (const char16_t* hidden : {u"単位ﾏｽﾀｰ(&C)", u"仕上ﾘｽﾄﾌｧｲﾙ(&F)", u"建具参照(&T)"})
        master->addAction(QString::fromUtf16(hidden))->setVisible(false);
    head("mnu_PRINT", QStringLiteral("印刷(&P)"))->menuAction()->setEnabled(false);
    head("mnu_OPTION", QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"))->menuAction()->setEnabled(false);
    QMenu* window = head("mnu_WINDOW", QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    const std::pair<const char16_t*, MDI_data_main::Arrange> arrangements[] = {
        {u"上下に並べて表示(&O)", MDI_data_main::Arrange::Horizontal},
        {u"左右に並べて表示(&V)", MDI_data_main::Arrange::Vertical},
        {u"重ねて表示(&C)", MDI_data_main::Arrange::Cascade}};
    for (const auto& [text, how] : arrangements)
        connect(window->addAction(QString::fromUtf16(text)), &QAction::triggered, this,
                [this, how = how] { shell_.arrangeWindows(how); });

    // The grids' right-click menu; each entry runs its 編集 twin.
    EditRigthclick = new QMenu(QStringLiteral("編集"), this);
    EditRigthclick->setObjectName(QStringLiteral("EditRigthclick"));
    // Runs parallel to `popupTexts`: entry i here takes text i there, so a change to one table
    // needs the same change in the other. Entry 1, with its null name, is the separator and its
    // empty text only holds the place; entry 2 joins `mnu_AddRow` to 行追加.
    const std::pair<const char*, QAction*> popup[] = {
        {"MST_selectRightclick", mnu_Select_In}, {nullptr, nullptr},
        {"Add_rowRightclick", mnu_AddRow},       {"menucutRightclick", mnu_Cut},
        {"menuCopyRightclick", mnu_Copy},        {"menuputtingRightclick", mnu_Paste},
        {"menuinsertNonColRightclick", mnu_Insert_Spc}, {"menuinsertCopyRowRightclick", mnu_Insert_Copy},
        {"menuClearRightclick", nullptr},        {"menuRowDeleteRightclick", mnu_delete}};
    const char16_t* popupTexts[] = {u"マスタ参照(&A)...", u"", u"行追加(&R)", u"切り取り(&T)", u"コピー(&C)", u"貼り付け(&P)",
                                    u"行挿入（空白）(&H)", u"行挿入（コピー）(&I)", u"クリア", u"行削除(&D)"};
    for (size_t i = 0; i < std::size(popup); ++i) {
        if (!popup[i].first) {
            EditRigthclick->addSeparator();
            continue;
        }
        QAction* a = EditRigthclick->addAction(QString::fromUtf16(popupTexts[i]));
        a->setObjectName(QLatin1String(popup[i].first));
        // QAction::trigger does nothing on a disabled action, so a popup entry takes effect only
        // when its twin in the 編集 menu is enabled too.
        if (QAction* twin = popup[i].second)
            connect(a, &QAction::triggered, twin, &QAction::trigger);
    }
}

// Wires one grid view to the handlers, each told by `v` which grid spoke. The entry for `v` in
// `views_` must be filled before the call. The reference to the model stays good in the lambdas
// because `grids_` is a member of the window.
void FrmEditSTable::connectGrid(View v)
{
    platform::GridView* view = views_[size_t(v)];
    GridModel& g = grids_[size_t(v)];
    connect(view, &platform::GridView::keyDown, this, [this, v](platform::GridKeyEvent* e) { keyDown(v, e); });
    connect(view, &platform::GridView::keyPress, this, [this, v](platform::GridKeyEvent* e) { keyPress(v, e); });
    connect(view, &platform::GridView::cellChanged, this, [this, v](int col, int row) { cellEdited(v, col, row); });
    // Only a real choice in the class name column is tidied here; a list closed without a choice
    // changes nothing.
    connect(view, &platform::GridView::comboCloseUp, this, [this, v](int col, int row, bool chosen) {
        if (chosen && col == vcol::ClassName)
            cellEdited(v, col, row);
    });
    // Row 0 is left out; double-clicks toggle marks from row 1 down.
    connect(view, &platform::GridView::cellDoubleClicked, this, [this, &g](int col, int row) {
        if (row > 0)
            overview::toggleMark(g, columns_, ranges_, col, row);
    });
    connect(view, &platform::GridView::cellRightClicked, this,
            [this, v](int col, int, const QPoint& at) { rightClick(v, col, at); });
    connect(view, &platform::GridView::cellMouseReleased, this,
            [this, v](int, int, Qt::MouseButton b) { mouseReleased(v, b); });
    // While a cell is being edited, copy, cut and paste go to its editor. Ending the edit as soon
    // as a block is selected makes them act on the block.
    connect(view, &platform::GridView::blockSelected, this, [view](const CellRange&) { view->stopEdit(); });
}

// Serves both typing and the drop-down. Rows below 1 are ignored; the rest are tidied against the
// lists read for that view, not those of the shown one.
void FrmEditSTable::cellEdited(View v, int col, int row)
{
    if (row >= 1)
        overview::tidyCell(grid(v), v, lists(v), col, row);
}

// Passes each typed character through keyFilter, which may refuse it or replace it through `code`.
// A refusal sets the event's code to 0; with `clear` set as well, the edit is ended first and the
// active cell then emptied, so no open editor is left over the cleared cell.
void FrmEditSTable::keyPress(View v, platform::GridKeyEvent* e)
{
    GridModel& g = grid(v);
    const int col = g.activeCol();
    int code = e->code;
    bool clear = false;
    if (overview::keyFilter(v, col, code, clear) != 0) {
        e->code = 0;
        if (clear) {
            gridView(v).stopEdit(true);
            g.setText(col, g.activeRow(), QString());
        }
        return;
    }
    // The filter let the key through as another character. Code and text of the event must change
    // together, or the two would name different characters.
    if (code != e->code) {
        e->code = code;
        e->text = QString(QChar(code));
    }
}

void FrmEditSTable::keyDown(View v, platform::GridKeyEvent* e)
{
    GridModel& g = grid(v);
    platform::GridView& view = gridView(v);
    // Handles the menu's Ctrl keys in the grid itself. The states are refreshed before the test,
    // since the menu may not have been opened since the selection changed. The key is zeroed even
    // when the action is off: Ctrl+D with a single cell selected deletes nothing and goes no
    // further as a key.
    if (e->modifiers & Qt::ControlModifier) {
        const std::pair<int, QAction*> keys[] = {{Qt::Key_R, mnu_AddRow},      {Qt::Key_X, mnu_Cut},
                                                 {Qt::Key_C, mnu_Copy},        {Qt::Key_V, mnu_Paste},
                                                 {Qt::Key_H, mnu_Insert_Spc}, {Qt::Key_I, mnu_Insert_Copy},
                                                 {Qt::Key_D, mnu_delete}};
        for (const auto& [key, action] : keys)
            if (e->key == key) {
                editMenuSet();
                if (action->isEnabled())
                    action->trigger();
                e->key = 0;
                return;
            }
    }
    // Any open edit ends before the active cell moves. Shift is handed to enterTarget, which
    // chooses the next cell; when it gives none the cursor stays, and the key is used up all the
    // same.
    if (e->key == Qt::Key_Return || e->key == Qt::Key_Enter) {
        if (view.isEditing())
            view.stopEdit();
        if (const auto to = overview::enterTarget(g, g.activeCol(), g.activeRow(), e->modifiers & Qt::ShiftModifier))
            view.moveActiveCell(to->first, to->second);
        e->key = 0;
        return;
    }
    // During an edit Delete is left to the editor; otherwise it works on the whole selection. The
    // last argument is true only for the interior grid with `typeInFloor_` set, the same condition
    // that cut, paste and the click to edit use.
    if (e->key == Qt::Key_Delete && !view.isEditing()) {
        overview::deleteBlock(g, v, g.selection(), typeInFloor_ && v == View::Interior);
        e->key = 0;
    }
}

// Decides from the active cell and selection of the shown grid. With the cursor in a finish column
// only 行の追加 stays on; left of the finishes the clipboard entries and マスタ参照 come on, and inserting
// or deleting rows also needs whole rows selected.
void FrmEditSTable::editMenuSet()
{
    const GridModel& g = shownGrid();
    const bool fixedCol = g.activeCol() < vcol::FirstFinish;
    const bool rows = g.isWholeRowsSelected();
    for (QAction* a : {mnu_Select_In, mnu_Cut, mnu_Copy, mnu_Paste})
        a->setEnabled(fixedCol);
    for (QAction* a : {mnu_Insert_Copy, mnu_Insert_Spc, mnu_delete})
        a->setEnabled(fixedCol && rows);
    mnu_AddRow->setEnabled(true);
}

// The popup's own states follow the column clicked, while editMenuSet() sets the twins from the
// active cell. Since an entry works through its twin, both must allow it.
void FrmEditSTable::rightClick(View v, int col, const QPoint& at)
{
    const GridModel& g = grid(v);
    editMenuSet();
    const bool rows = g.isWholeRowsSelected();
    // The result is used without a null test, so the names below must match those given in
    // buildMenus() letter for letter.
    const auto popupItem = [this](const char* name) { return EditRigthclick->findChild<QAction*>(QLatin1String(name)); };
    for (const char* n : {"menucutRightclick", "menuCopyRightclick", "menuputtingRightclick"})
        popupItem(n)->setEnabled(col < vcol::FirstFinish);
    for (const char* n : {"menuinsertNonColRightclick", "menuinsertCopyRowRightclick", "menuRowDeleteRightclick"})
        popupItem(n)->setEnabled(col < vcol::FirstFinish && rows);
    popupItem("MST_selectRightclick")->setEnabled(col == vcol::RoomName);
    // Further right no menu appears, though the states above have been set. popup() returns at
    // once and does not wait for a choice.
    if (col < vcol::NameCode)
        EditRigthclick->popup(at);
}

// A right release narrows マスタ参照 to the room name column, tighter than editMenuSet() does. With
// another button, a click on one editable cell opens its editor at once; a selected block or
// column 0 does not.
void FrmEditSTable::mouseReleased(View v, Qt::MouseButton b)
{
    GridModel& g = grid(v);
    if (b == Qt::RightButton) {
        mnu_Select_In->setEnabled(g.activeCol() == vcol::RoomName);
        return;
    }
    const CellRange sel = g.selection();
    if (sel.isSingleCell() && sel.col1 > 0 && overview::isEditable(v, sel.col1, typeInFloor_ && v == View::Interior))
        gridView(v).startEdit();
}

void FrmEditSTable::setTicks(bool tick) { overview::setTicks(shownGrid(), view_, tick); }

// Unlike the other row commands, this one extends all three grids and not just the shown one, each
// with its own lists.
void FrmEditSTable::addRows()
{
    for (View v : {View::Interior, View::Exterior, View::Type})
        overview::addRows(grid(v), v, lists(v));
}

void FrmEditSTable::insertBlankRows()
{
    // Qt keeps override cursors on a stack, so each set needs its restore; an early return put
    // between the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    overview::insertBlankRows(shownGrid(), view_, lists(view_));
    QApplication::restoreOverrideCursor();
}

// Cancel is the default button, so a stray Enter deletes nothing. Only the grid is handed over
// here; the project is rewritten when the views are saved.
void FrmEditSTable::deleteRows()
{
    if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                         QStringLiteral("削除確認"))
        != mb::OK)
        return;
    overview::deleteRows(shownGrid(), view_, lists(view_));
}

// While a cell is edited only its editor's text is copied and `clip_` keeps its earlier block.
// Otherwise the block goes into `clip_`, and the text it returns to the system clipboard.
void FrmEditSTable::copy()
{
    platform::GridView& view = gridView(view_);
    if (view.isEditing()) {
        view.editorCopy();
        return;
    }
    setClipboardText(clip_.copy(shownGrid(), view_));
}

void FrmEditSTable::cut()
{
    platform::GridView& view = gridView(view_);
    if (view.isEditing()) {
        view.editorCut();
        return;
    }
    setClipboardText(clip_.cut(shownGrid(), view_, typeInFloor_ && view_ == View::Interior));
}

// Outside an edit the source is `clip_`, as last filled by copy() or cut().
void FrmEditSTable::paste()
{
    platform::GridView& view = gridView(view_);
    if (view.isEditing()) {
        view.editorPaste();
        return;
    }
    clip_.paste(shownGrid(), view_, lists(view_), typeInFloor_ && view_ == View::Interior);
}

// Whole rows cannot go into a cell editor, so during an edit this does nothing instead of passing
// the command on as paste() does.
void FrmEditSTable::insertCopiedRows()
{
    if (gridView(view_).isEditing())
        return;
    clip_.insertCopied(shownGrid(), view_, lists(view_), typeInFloor_ && view_ == View::Interior);
}

// Checks the column again because editMenuSet() enables the entry for any column left of the
// finishes; outside the room name column it returns without a message.
void FrmEditSTable::masterReference()
{
    if (shownGrid().activeCol() != vcol::RoomName || !pickers_)
        return;
    pickers_->setCaller(this);
    // A `sanshoKind` of 1 opens the master; any other value opens the additions.
    pickers_->open(meisho::openKind(meisho::NameTable::Heya),
                   project_.state().sanshoKind == 1 ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

// Checks the ticked rows, has the user confirm, makes the rooms and, if wanted, closes the window
// to go on to them. Until makeRooms each way out comes before any room is made.
void FrmEditSTable::MakeD1D9_Click()
{
    const View v = view_;
    GridModel& g = shownGrid();
    // Ends an open edit before the grid is checked and read, so that no cell is still in its
    // editor at that point.
    gridView(v).stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    std::vector<overview::SourceRow> rows;
    try {
        // A refusal with a row above 0 also puts the cursor on that row's room number; otherwise
        // only the message is shown.
        if (const auto refused = overview::checkCreation(*c, g, v)) {
            platform::msgBox(refused->message, mb::Exclamation, refused->title);
            if (refused->row > 0) {
                g.setActiveCell(vcol::RoomNo, refused->row);
                gridView(v).setFocus();
            }
            return;
        }
        rows = overview::creationRows(g, v);
        // Asked only when severalMatches reports true; No is the default, and anything but Yes
        // gives up.
        if (overview::severalMatches(*c, v, rows)
            && platform::msgBox(QStringLiteral("チェックを付けた部屋が仕上拾いに複数部屋が存在します。作成してもよろしいですか？"),
                                mb::YesNo | mb::Question | mb::DefaultButton2, QStringLiteral("確認"))
                   != mb::Yes)
            return;
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical);
        return;
    }
    if (!links_)
        return;
    // Once the floating windows are hidden, every path out has to show them again: the cancel,
    // both catch blocks and the normal end. A new return below needs the same call.
    const auto floating = [this](func::FormAction mode) { ShowFloatingWindows(project_, mode, true, true); };
    floating(func::FormAction::Hide);
    const overview::CreationChoice choice = links_->confirmCreation(this, v, *c);
    if (choice.flag == 0) {
        floating(func::FormAction::Show);
        return;
    }
    overview::CreationResult made;
    try {
        made = overview::makeRooms(*c, project_.state().loginName, links_->allocators(), v, rows, columns_, ranges_, choice);
    } catch (const overview::RoomHeld& held) {
        floating(func::FormAction::Show);
        platform::msgBox(mdlChgSQL::HaitaMessage(held.holder()), mb::Exclamation, QStringLiteral("確認"));
        return;
    } catch (const platform::Error& e) {
        floating(func::FormAction::Show);
        platform::msgBox(e.info().description, mb::Critical);
        return;
    }
    // The rooms already exist when this is asked. Answering No keeps them and leaves this window
    // open.
    const int answer = platform::msgBox(overview::createdQuestion(v), mb::YesNo | mb::Exclamation | mb::DefaultButton2,
                                        QStringLiteral("確認"));
    floating(func::FormAction::Show);
    if (answer != mb::Yes)
        return;
    // These three are set before the click, because click() runs the button's connected slots
    // before it returns, and the close must already find the request, the view and the rooms.
    continueRequest_ = true;
    createdView_ = v;
    createdRooms_ = made.rooms;
    Command1->click();
}

} // namespace finishlist::ui
