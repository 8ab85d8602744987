/*
 * Builds and runs a two-sided editor for name tables: the edited database on the left, an optional
 * reference database on the right to look at and copy from. NameMasterSession holds the data, the
 * chosen table and codes, the pending state and both grid models; the dialog turns clicks into
 * session calls and then redraws itself from the session through refresh(). A table button fills
 * the 種目 and 科目 lists, and a list choice narrows what the grids show. Text still in the cell
 * editor is committed before the session changes scope, prints or closes. The session must be
 * released once at the end.
 */
#include "masters/ui/name_master.h"

#include "common/key_filters.h"
#include "common/sjis_text.h"
#include "common/ui/checklabel.h"
#include "masters/names/name_master_session.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using name_master_data::NameMasterSession;
using name_master_data::NameTable;
using name_master_data::Pending;
using name_master_data::Side;
namespace mb = platform::mb;

namespace {

const QString kConfirm = QStringLiteral("確認");

// True for the tables whose names are kept per 種目 and 科目 together. These tables show the second
// list and the check label, and take names of 64 bytes instead of 24, so a further table of this
// sort has to be added here.
bool hasCostItems(NameTable t) { return t == NameTable::Zairyo || t == NameTable::Tekiyo; }

// A choice in a 種目 or 科目 list; a database failure is reported as the
// list's error and refuses the choice.
template <typename Choose>
bool listChoice(Choose choose)
{
    try {
        return choose();
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("ﾘｽﾄ選択Error"), mb::Critical, kConfirm);
        return false;
    }
}

} // namespace

// The session is created before buildUi() because the views are bound to its grid models there. If
// opening fails, the error is shown and the dialog still comes up with open_ left false, which
// later makes canClose() skip the save.
name_master::name_master(app::AppState& s, QWidget* parent)
    : ModalDialog(parent), s_(s), session_(std::make_unique<NameMasterSession>(s))
{
    setObjectName(QStringLiteral("name_master"));
    setWindowTitle(QStringLiteral("TEV 仕上システム"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    buildUi();
    // Integer division gives 833 by 643 pixels. The size must be set before the move below, which
    // centres by the dialog's own rectangle: in a 1920 by 1040 work area the top left corner lands
    // at 959 - 416 = 543 and 519 - 321 = 198.
    resize(12495 / 15, 9650 / 15);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    try {
        session_->open();
        open_ = true;
        // The label leaves out the first four characters of the database name; openReference()
        // shortens the reference name in the same way.
        Lbl_File_Name[0]->setText(session_->editDatabase().mid(4));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kConfirm);
    }
    refresh();
}

// Covers the ways out that did not pass through a successful canClose(). released_ keeps the
// session from being released a second time.
name_master::~name_master()
{
    if (!released_)
        session_->release();
}

// Creates the menus, table buttons, both halves and the signal connections. It must run once,
// before the first refresh(), because refresh() and the event filter use these widgets without
// null checks.
void name_master::buildUi()
{
    menuBar = new QMenuBar(this);
    mnu_File = menuBar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnu_Open = mnu_File->addAction(QStringLiteral("開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O), this, [this] { openClicked(); });
    mnu_Close = mnu_File->addAction(QStringLiteral("閉じる"), this, [this] { closeReference(); });
    mnu_Exit = mnu_File->addAction(QStringLiteral("終了(&X)"), this, [this] { closeByButton(QDialog::Accepted); });
    mnu_Edit = menuBar->addMenu(QStringLiteral("編集(&E)"));
    cut = mnu_Edit->addAction(QStringLiteral("切り取り(&T)"), this, [this] { runEdit(&name_master::doCut); });
    copy = mnu_Edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                               [this] { runEdit(&name_master::doCopy); });
    paste = mnu_Edit->addAction(QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                                [this] { runEdit(&name_master::doPaste); });
    Insert = mnu_Edit->addAction(QStringLiteral("行挿入(空白)(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H), this,
                                 [this] { runEdit(&name_master::doInsert); });
    Insert_Paste = mnu_Edit->addAction(QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I), this,
                                       [this] { runEdit(&name_master::doInsertPaste); });
    clear = mnu_Edit->addAction(QStringLiteral("ｸﾘｱ(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K), this,
                                [this] { runEdit(&name_master::doClear); });
    deleteRow = mnu_Edit->addAction(QStringLiteral("行削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D), this,
                                    [this] { runEdit(&name_master::doDelete); });
    mnu_Print = menuBar->addMenu(QStringLiteral("印刷(&P)"));
    QMenu* printSub = mnu_Print->addMenu(QStringLiteral("印刷(&P)"));
    mnu_PrintAll = printSub->addAction(QStringLiteral("全印刷(&A)"), this, [this] { print(PrintScope::All); });
    mnu_PrintKind = printSub->addAction(QStringLiteral("分類印刷(&B)"), this, [this] { print(PrintScope::Table); });
    mnu_PrintPart = printSub->addAction(QStringLiteral("部分印刷(&C)"), this, [this] { print(PrintScope::Part); });
    mnu_pop = new QMenu(QStringLiteral("編集"), this);
    mnu_pop_Cut = mnu_pop->addAction(QStringLiteral("切り取り(&T)"), this, [this] { runEdit(&name_master::doCut); });
    mnu_pop_Copy = mnu_pop->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"), this, [this] { runEdit(&name_master::doCopy); });
    mnu_pop_Paste = mnu_pop->addAction(QStringLiteral("貼り付け(&P)"), this, [this] { runEdit(&name_master::doPaste); });
    mnu_pop_Insert = mnu_pop->addAction(QStringLiteral("挿入(空白)(&H)"), this, [this] { runEdit(&name_master::doInsert); });
    mnu_pop_Insert_Paste =
        mnu_pop->addAction(QStringLiteral("挿入(ｺﾋﾟｰ)(&I)"), this, [this] { runEdit(&name_master::doInsertPaste); });
    mnu_pop_Clear = mnu_pop->addAction(QStringLiteral("ｸﾘｱ(&K)"), this, [this] { runEdit(&name_master::doClear); });
    mnu_pop_Delete = mnu_pop->addAction(QStringLiteral("行削除(&D)"), this, [this] { runEdit(&name_master::doDelete); });
    // Object names for looking the actions up from outside. They equal the member names except for
    // deleteRow, whose name "delete" is a C++ keyword and cannot be a member.
    const std::pair<QAction*, const char*> names[] = {
        {mnu_Open, "mnu_Open"}, {mnu_Close, "mnu_Close"}, {mnu_Exit, "mnu_Exit"}, {cut, "cut"}, {copy, "copy"},
        {paste, "paste"}, {Insert, "Insert"}, {Insert_Paste, "Insert_Paste"}, {clear, "clear"}, {deleteRow, "delete"},
        {mnu_PrintAll, "mnu_PrintAll"}, {mnu_PrintKind, "mnu_PrintKind"}, {mnu_PrintPart, "mnu_PrintPart"},
        {mnu_pop_Cut, "mnu_pop_Cut"}, {mnu_pop_Copy, "mnu_pop_Copy"}, {mnu_pop_Paste, "mnu_pop_Paste"},
        {mnu_pop_Insert, "mnu_pop_Insert"}, {mnu_pop_Insert_Paste, "mnu_pop_Insert_Paste"},
        {mnu_pop_Clear, "mnu_pop_Clear"}, {mnu_pop_Delete, "mnu_pop_Delete"}};
    for (const auto& [a, n] : names)
        a->setObjectName(QLatin1String(n));
    for (QAction* a : mnu_Edit->actions())
        a->setShortcutContext(Qt::WindowShortcut);

    auto* buttons = new QHBoxLayout;
    for (NameTable t : meisho::listOrder()) {
        // The array index follows the table number, while the place in the row follows
        // listOrder(). Table number 3 is therefore Com_Kubun[2] wherever its button stands.
        const int i = meisho::tableNumber(t) - 1;
        Com_Kubun[i] = new QPushButton(name_master_data::buttonCaption(t), this);
        Com_Kubun[i]->setObjectName(QStringLiteral("Com_Kubun(%1)").arg(i));
        Com_Kubun[i]->setAutoDefault(false);
        connect(Com_Kubun[i], &QPushButton::clicked, this, [this, t] { tableClicked(t); });
        buttons->addWidget(Com_Kubun[i]);
    }
    Lbl_Kubun_Name = new QLabel(this);
    Lbl_Kubun_Name->setObjectName(QStringLiteral("Lbl_Kubun_Name"));

    auto* halves = new QHBoxLayout;
    // The loop index doubles as the Side value: 0 is the edit side with vaSpread4, 1 the reference
    // side with vaSpread7. The other methods index the label and list arrays by int(side), so the
    // two numberings must stay the same.
    for (int side = 0; side < 2; ++side) {
        auto* col = new QVBoxLayout;
        auto* head = new QHBoxLayout;
        Lbl_FH[side] = new QLabel(side == 0 ? QStringLiteral("編集ﾌｧｲﾙ名：") : QStringLiteral("参照ﾌｧｲﾙ名："), this);
        Lbl_File_Name[side] = new QLabel(this);
        Lbl_File_Name[side]->setObjectName(QStringLiteral("Lbl_File_Name(%1)").arg(side));
        head->addWidget(Lbl_FH[side]);
        head->addWidget(Lbl_File_Name[side], 1);
        col->addLayout(head);
        auto* lists = new QHBoxLayout;
        auto* l1 = new QVBoxLayout;
        Lbl_S[side] = new QLabel(QStringLiteral("ｺｰﾄﾞ ｜種目名称"), this);
        List1[side] = new QListWidget(this);
        List1[side]->setObjectName(QStringLiteral("List1(%1)").arg(side));
        l1->addWidget(Lbl_S[side]);
        l1->addWidget(List1[side]);
        auto* l2 = new QVBoxLayout;
        Lbl_K[side] = new QLabel(QStringLiteral("ｺｰﾄﾞ ｜科目名称"), this);
        List2[side] = new QListWidget(this);
        List2[side]->setObjectName(QStringLiteral("List2(%1)").arg(side));
        l2->addWidget(Lbl_K[side]);
        l2->addWidget(List2[side]);
        lists->addLayout(l1);
        lists->addLayout(l2);
        col->addLayout(lists);
        Lbl_20[side] = new QLabel(QStringLiteral("20"), this);
        col->addWidget(Lbl_20[side]);
        auto* view = new platform::GridView(this);
        view->setGridModel(&session_->grid(Side(side)));
        view->setObjectName(side == 0 ? QStringLiteral("vaSpread4") : QStringLiteral("vaSpread7"));
        view->setClipboardKeysEnabled(false);
        view->setImeEnabled(1, false);
        view->setImeEnabled(2, true);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        col->addWidget(view, 2);
        (side == 0 ? vaSpread4 : vaSpread7) = view;
        halves->addLayout(col, 1);
        const Side sd = Side(side);
        // currentRowChanged also fires when code moves the selection. Methods that only restore or
        // refill a list therefore block its signals, while openReference() leaves them on in order
        // to run these handlers.
        connect(List1[side], &QListWidget::currentRowChanged, this, [this, sd](int i) { shumokuChosen(sd, i); });
        connect(List2[side], &QListWidget::currentRowChanged, this, [this, sd](int i) { kamokuChosen(sd, i); });
    }
    vaSpread4->setKeyFilter(1, [](int code) { return kyotu::KeyChk_Digit(code, 0); });
    // While a cell is being edited the clipboard commands act on the text in the editor, so they
    // are switched on, and the row commands are switched off after them. When editing ends the
    // session is told first, because refresh() reads its state to decide on the row commands
    // again.
    connect(vaSpread4, &platform::GridView::editModeChanged, this, [this](int col, int row, bool on, bool) {
        if (on) {
            session_->editStarted(col, row);
            NameMaster_MenuEnable(true);
            Insert->setEnabled(false);
            Insert_Paste->setEnabled(false);
            deleteRow->setEnabled(false);
        } else {
            session_->editEnded(col, row);
            refresh();
        }
    });
    // The session can veto the move, for instance while a paste is unresolved, and the lock is
    // then brought up to date at once. rowEntered() is called only for a real change of row: going
    // from row 3 to row 4 reports 4, while moving across row 3 or to a target of 0 or less reports
    // nothing.
    connect(vaSpread4, &platform::GridView::leaveCell, this, [this](int, int row, int, int newRow, bool* cancel) {
        if (!session_->mayLeaveCell()) {
            *cancel = true;
            updatePendingLock();
            return;
        }
        if (newRow != row && newRow > 0)
            session_->rowEntered(newRow);
    });
    connect(vaSpread4, &platform::GridView::cellChanged, this, [this](int, int) { session_->markChanged(); });
    connect(vaSpread4, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& pos) {
        if (session_->pending() == Pending::Pasted) {
            session_->mayLeaveCell();
            return;
        }
        mnu_Edit->popup(pos);
    });
    connect(vaSpread7, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& pos) { mnu_pop->popup(pos); });
    // Everything is switched on first and then narrowed, so the order matters. Row commands need
    // whole rows selected and the session's consent. For 科目, whole selected rows also lose cut,
    // paste and clear in the edit menu, while copy stays. During a pending paste the handler
    // returns early so that it cannot undo the lock.
    connect(vaSpread4, &platform::GridView::cellClicked, this, [this](int, int) {
        placeDispCheck();
        if (session_->pending() == Pending::Pasted)
            return;
        NameMaster_MenuEnable(true);
        const bool rows = session_->grid(Side::Edit).isWholeRowsSelected() && session_->rowCommandsAllowed();
        for (QAction* a : {Insert, Insert_Paste, deleteRow, mnu_pop_Insert, mnu_pop_Insert_Paste, mnu_pop_Delete})
            a->setEnabled(rows);
        if (session_->table() == NameTable::Kamoku && session_->grid(Side::Edit).isWholeRowsSelected())
            for (QAction* a : {cut, paste, clear})
                a->setEnabled(false);
    });
    // A click in the reference grid switches the changing commands off, yet the row commands come
    // back if whole rows are still selected on the edit side. It is the edit grid's selection that
    // is asked here, not that of the clicked grid.
    connect(vaSpread7, &platform::GridView::cellClicked, this, [this](int, int) {
        NameMaster_MenuEnable(false);
        const bool rows = session_->grid(Side::Edit).isWholeRowsSelected() && session_->rowCommandsAllowed();
        for (QAction* a : {Insert, Insert_Paste, deleteRow})
            a->setEnabled(rows);
    });

    // The name view of 材料 and 摘要: F4 turns it on and off; it follows a
    // click, Enter and the arrow keys, and the text of a changed cell.
    fraDispCheck = new func::DispCheckFrame(this);
    fraDispCheck->label()->installEventFilter(this);
    // The switch is remembered in dispCheckOn_, so the label can return at the next suitable cell
    // after it was hidden. The key is set to 0 once used; for tables without cost items F4 is
    // passed on untouched.
    connect(vaSpread4, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        const auto t = session_->table();
        if (e->key == Qt::Key_F4 && e->modifiers == Qt::NoModifier && t && hasCostItems(*t)) {
            dispCheckOn_ = !dispCheckOn_;
            placeDispCheck();
            e->key = 0;
        }
    });
    // Handled on release because placeDispCheck() reads the active cell, which the key press may
    // just have moved.
    connect(vaSpread4, &platform::GridView::keyUp, this, [this](platform::GridKeyEvent* e) {
        switch (e->key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: placeDispCheck(); break;
        default: break;
        }
    });
    // Separate from the handler above that marks the data as changed. A label that is hidden stays
    // hidden; only a visible one takes over the new text.
    connect(vaSpread4, &platform::GridView::cellChanged, this, [this](int, int) {
        if (fraDispCheck->isVisible())
            placeDispCheck();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(buttons);
    layout->addWidget(Lbl_Kubun_Name);
    layout->addLayout(halves, 1);
}

// mnu_pop_Copy is deliberately absent from this list: copying from the reference grid must still
// work through its popup menu after the rest has been switched off.
void name_master::NameMaster_MenuEnable(bool on)
{
    for (QAction* a : {cut, copy, Insert, Insert_Paste, deleteRow, paste, clear, mnu_pop_Cut, mnu_pop_Insert,
                       mnu_pop_Insert_Paste, mnu_pop_Delete, mnu_pop_Paste, mnu_pop_Clear})
        a->setEnabled(on);
}

bool name_master::eventFilter(QObject* watched, QEvent* event)
{
    // active_ records the grid that last had the focus. It keeps its value while a menu or a list
    // has the focus, which is how doCut(), doCopy() and doPaste() know which side is meant.
    if (event->type() == QEvent::FocusIn && (watched == vaSpread4 || watched == vaSpread7)) {
        active_ = watched == vaSpread4 ? Side::Edit : Side::Reference;
        mnu_Edit->setEnabled(session_->pending() != Pending::Pasted);
        if (active_ == Side::Edit)
            session_->rowEntered(session_->grid(Side::Edit).activeRow());
    } else if (event->type() == QEvent::KeyPress && watched == vaSpread7) {
        return true; // the reference grid takes no keys
    } else if (event->type() == QEvent::MouseButtonPress && watched == fraDispCheck->label()) {
        fraDispCheck->hide();
    }
    return ModalDialog::eventFilter(watched, event);
}

void name_master::resizeEvent(QResizeEvent* e) { ModalDialog::resizeEvent(e); }

// Shows the label only when it is switched on, the table has cost items, the edit grid is shown
// and the active cell is a name in a real row. In every other case it is hidden, so callers may
// call this at any time without checking first.
void name_master::placeDispCheck()
{
    const auto t = session_->table();
    const platform::GridModel& g = session_->grid(Side::Edit);
    constexpr int kNameCol = 2;
    if (!dispCheckOn_ || !t || !hasCostItems(*t) || !session_->gridShown(Side::Edit) || g.activeCol() != kNameCol ||
        g.activeRow() < 1) {
        fraDispCheck->hide();
        return;
    }
    // During editing the model does not yet hold what is being typed, so the text comes from the
    // editor.
    fraDispCheck->setCheckText(vaSpread4->isEditing() ? vaSpread4->editorText() : g.text(kNameCol, g.activeRow()));
    const QRect cell = vaSpread4->cellRect(kNameCol, g.activeRow());
    const QPoint at = vaSpread4->viewport()->mapTo(this, cell.topLeft());
    // The label sits directly above the cell but never above the dialog's top edge. With a height
    // of 40, a cell at y = 100 puts it at 60, and a cell at y = 30 gives -10, which becomes 0.
    fraDispCheck->move(at.x(), std::max(0, at.y() - fraDispCheck->height()));
}

// The running edit is ended first so that its text is in the grid when chooseTable() decides. If
// the session refuses or fails, the lists are left as they are and only the display is refreshed.
void name_master::tableClicked(NameTable t)
{
    vaSpread4->stopEdit();
    bool chosen = false;
    try {
        chosen = session_->chooseTable(t);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kConfirm);
    }
    if (!chosen) {
        refresh();
        return;
    }
    lastShumoku_[0] = lastShumoku_[1] = lastKamoku_[0] = lastKamoku_[1] = -1;
    fraDispCheck->hide();
    for (Side side : {Side::Edit, Side::Reference})
        fillLists(side);
    refresh();
}

// Rebuilds both lists of one side from the session's scope with signals blocked, so that filling
// them does not count as a choice by the user. Tables other than 科目, 材料 and 摘要 end with empty
// lists, as does the reference side with no reference open. The 科目 list is read only once a 種目 is
// selected.
void name_master::fillLists(Side side)
{
    const int i = int(side);
    const auto t = session_->table();
    QSignalBlocker b1(List1[i]), b2(List2[i]);
    List1[i]->clear();
    List2[i]->clear();
    lastShumoku_[i] = lastKamoku_[i] = -1;
    if (!t || (side == Side::Reference && !session_->hasReference()))
        return;
    if (*t != NameTable::Kamoku && !hasCostItems(*t))
        return;
    try {
        // Fills a list and selects the entry of `current` (none for 0); its row or -1.
        auto fillList = [](QListWidget* list, const std::vector<name_master_data::ListItem>& items, int current) {
            // With the codes 10, 20 and 30 and a current code of 20, row 1 is selected. A current
            // code of 0, or one not in the list, gives -1, which clears the selection.
            int selected = -1;
            for (const auto& it : items) {
                auto* w = new QListWidgetItem(it.text, list);
                w->setData(Qt::UserRole, it.code);
                if (current != 0 && it.code == current)
                    selected = list->count() - 1;
            }
            list->setCurrentRow(selected);
            return selected;
        };
        lastShumoku_[i] = fillList(List1[i], session_->shumokuList(side), session_->scope(side).shumoku.toInt());
        if (hasCostItems(*t) && lastShumoku_[i] >= 0)
            lastKamoku_[i] = fillList(List2[i], session_->kamokuList(side), session_->scope(side).kamoku.toInt());
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kConfirm);
    }
}

// An index of -1 means a cleared selection and is ignored. On a refusal the previous row is put
// back with signals blocked, since otherwise restoring it would run this handler again. On success
// fillLists() reselects from the session's scope and loads the 科目 list that belongs to the new 種目.
void name_master::shumokuChosen(Side side, int index)
{
    const int i = int(side);
    if (index < 0)
        return;
    vaSpread4->stopEdit();
    const int code = List1[i]->item(index)->data(Qt::UserRole).toInt();
    if (!listChoice([&] { return session_->chooseShumoku(side, code); })) {
        QSignalBlocker b(List1[i]);
        List1[i]->setCurrentRow(lastShumoku_[i]);
        return;
    }
    lastShumoku_[i] = index;
    if (side == Side::Edit)
        fraDispCheck->hide();
    fillLists(side);
    refresh();
}

// Works like shumokuChosen(), but the lists need no refill because nothing further depends on the
// 科目. The refusal path refreshes too, as the session's scope may have changed even though the
// choice failed.
void name_master::kamokuChosen(Side side, int index)
{
    const int i = int(side);
    if (index < 0)
        return;
    vaSpread4->stopEdit();
    const int code = List2[i]->item(index)->data(Qt::UserRole).toInt();
    if (!listChoice([&] { return session_->chooseKamoku(side, code); })) {
        QSignalBlocker b(List2[i]);
        // A held cost item leaves no choice; a refused save keeps the previous one.
        List2[i]->setCurrentRow(session_->scope(side).kamoku.toInt() == 0 ? -1 : lastKamoku_[i]);
        refresh();
        return;
    }
    lastKamoku_[i] = index;
    if (side == Side::Edit)
        fraDispCheck->hide();
    refresh();
}

// Derives what is visible and enabled from the session and the list contents, so it has to run
// after fillLists(), not before. A list without entries is hidden, and the 科目 list waits for a
// selected 種目. Opening is enabled only while no reference is open, so one must be closed before
// the next.
void name_master::refresh()
{
    const auto t = session_->table();
    Lbl_Kubun_Name->setText(t ? name_master_data::buttonCaption(*t) + QStringLiteral("名称") : QString());
    for (int i = 0; i < 2; ++i) {
        const Side side = Side(i);
        const bool sideOn = t && (side == Side::Edit || session_->hasReference());
        const bool lists = sideOn && (*t == NameTable::Kamoku || hasCostItems(*t)) && List1[i]->count() > 0;
        List1[i]->setVisible(lists);
        Lbl_S[i]->setVisible(lists);
        const bool kamoku = sideOn && hasCostItems(*t) && List1[i]->currentRow() >= 0;
        List2[i]->setVisible(kamoku);
        Lbl_K[i]->setVisible(kamoku);
        Lbl_20[i]->setVisible(sideOn && hasCostItems(*t) && session_->gridShown(side));
        (i == 0 ? vaSpread4 : vaSpread7)->setVisible(session_->gridShown(side));
    }
    if (!session_->gridShown(Side::Edit))
        fraDispCheck->hide();
    Lbl_FH[1]->setVisible(session_->hasReference());
    Lbl_File_Name[1]->setVisible(session_->hasReference());
    mnu_Close->setEnabled(session_->hasReference());
    mnu_Open->setEnabled(!session_->hasReference());
    for (QAction* a : {Insert, Insert_Paste, deleteRow, mnu_pop_Insert, mnu_pop_Insert_Paste, mnu_pop_Delete})
        a->setEnabled(session_->rowCommandsAllowed() && !session_->cellEditing());
    // Must come last: during a pending paste it switches off again the row commands enabled just
    // above.
    updatePendingLock();
}

// While a paste is pending, the table buttons, 種目 lists, reference grid and menus are locked so
// that the user resolves it in the edit grid first. Lifting the lock enables the menus again, but
// the single clipboard actions wait for the next cell click or start of editing.
void name_master::updatePendingLock()
{
    const bool on = session_->pending() != Pending::Pasted;
    for (int i = 0; i < 2; ++i)
        List1[i]->setEnabled(on);
    vaSpread7->setEnabled(on);
    mnu_File->setEnabled(on);
    mnu_Edit->setEnabled(on);
    mnu_Print->setEnabled(on);
    for (QPushButton* b : Com_Kubun)
        b->setEnabled(on);
    if (!on)
        NameMaster_MenuEnable(false);
}

// The common way in for the edit commands. Without a table nothing runs, which is why doPaste()
// may dereference table() unchecked. The refresh afterwards picks up state the command changed,
// such as a pending paste.
void name_master::runEdit(void (name_master::*command)())
{
    if (!session_->table())
        return;
    (this->*command)();
    refresh();
}

void name_master::doCut()
{
    if (vaSpread4->isEditing()) {
        vaSpread4->editorCut();
        return;
    }
    if (active_ == Side::Edit)
        session_->cut();
}

// Unlike cutting and pasting, copying works from either side, so the view is chosen by active_.
void name_master::doCopy()
{
    platform::GridView* v = active_ == Side::Edit ? vaSpread4 : vaSpread7;
    if (v->isEditing()) {
        v->editorCopy();
        return;
    }
    session_->copy(active_);
}

void name_master::doPaste()
{
    if (vaSpread4->isEditing()) {
        const platform::GridModel& g = session_->grid(Side::Edit);
        // The limits count Shift_JIS bytes, in which a full-width character takes two: 24 bytes
        // hold 12 such characters and 64 bytes hold 32.
        const int limit = hasCostItems(*session_->table()) ? 64 : 24;
        const int tableNo = meisho::tableNumber(*session_->table());
        const QString text = vaSpread4->editorText();
        if (g.activeCol() == 2 && tableNo <= 9 && kyotu::SjisLenB(text) == limit) {
            const QString clip = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
            // The name is already full here, so the clipboard text may be no longer than the
            // selection it replaces. With a limit of 24 and 4 bytes selected, 6 bytes from the
            // clipboard give 24 + 6 - 4 = 26 and are refused, while 4 bytes give 24 and are
            // pasted.
            if (kyotu::SjisLenB(text) + kyotu::SjisLenB(clip) - kyotu::SjisLenB(vaSpread4->editorSelectedText()) > limit) {
                platform::msgBox(limit == 64 ? QStringLiteral("名称には６４文字までしか入力できません。")
                                             : QStringLiteral("名称には２４文字までしか入力できません。"),
                                 mb::OKOnly, kConfirm);
                return;
            }
        }
        vaSpread4->editorPaste();
        return;
    }
    if (active_ == Side::Edit)
        session_->paste();
}

void name_master::doInsert() { session_->insertBlank(active_); }

void name_master::doInsertPaste() { session_->insertCopy(); }

void name_master::doClear()
{
    if (vaSpread4->isEditing()) {
        vaSpread4->editorDeleteSelection();
        return;
    }
    session_->clear();
}

void name_master::doDelete() { session_->deleteRows(); }

void name_master::print(PrintScope scope)
{
    vaSpread4->stopEdit();
    // The printer object receives names and codes but no rows, so edits still in the grid have to
    // be saved before the request is made up. A failed save stops the print.
    if (!session_->finalSave())
        return;
    if (s_.serverName.isEmpty()) {
        platform::msgBox(QStringLiteral("サーバー名取得エラー"), mb::Critical);
        return;
    }
    const auto t = session_->table();
    if (!t) {
        platform::msgBox(QStringLiteral("分類コードが正しく選択されていません"), mb::Critical, kConfirm);
        return;
    }
    // Positional request: 0 is the server, 3 the table number or a blank for all tables, 4 the
    // table title, 5 the flag for a partial print, 6 and 7 the codes. Fields not set stay empty. A
    // partial print of 材料 for 種目 10 and 科目 20 sends "1", "10" and "20" in fields 5 to 7.
    QStringList f(9);
    f[0] = s_.serverName;
    f[5] = QStringLiteral("0");
    if (scope == PrintScope::All) {
        f[3] = QStringLiteral(" ");
    } else {
        f[3] = QString::number(meisho::tableNumber(*t));
        f[4] = name_master_data::tableTitle(*t);
    }
    if (scope == PrintScope::Part) {
        if (*t != NameTable::Kamoku && !hasCostItems(*t)) {
            platform::msgBox(QStringLiteral("科目、材料、規格以外が選択されてました。"), mb::Critical, kConfirm);
            return;
        }
        const auto& sc = session_->scope(Side::Edit);
        // An empty code also converts to 0, so this catches both no choice and a zero code. For 科目
        // the 種目 alone is enough.
        if (sc.shumoku.toInt() == 0 || (hasCostItems(*t) && sc.kamoku.toInt() == 0)) {
            platform::msgBox(QStringLiteral("種目、科目名称が存在しません"), mb::Critical, kConfirm);
            return;
        }
        f[5] = QStringLiteral("1");
        f[6] = sc.shumoku;
        f[7] = *t == NameTable::Kamoku ? QString() : sc.kamoku;
    }
    if (printer_)
        printer_->MeiM_Print(f, this);
}

// Without a chooser the command does nothing, and an empty result from it leaves the present state
// alone.
void name_master::openClicked()
{
    if (!chooser_)
        return;
    const QString chosen = chooser_->chooseReference(this);
    if (!chosen.isEmpty())
        openReference(chosen);
}

void name_master::openReference(const QString& database)
{
    if (session_->openReference(database) != NameMasterSession::RefResult::Opened)
        return;
    Lbl_File_Name[1]->setText(database.mid(4));
    fillLists(Side::Reference);
    const auto t = session_->table();
    if (t && (*t == NameTable::Kamoku || hasCostItems(*t))) {
        // The edit side's 種目 (and 科目), or the first entries.
        const auto& edit = session_->scope(Side::Edit);
        // Finds the row with the edit side's code, or falls back to the first row. With the codes
        // 10, 20 and 30, a code of 20 gives row 1 and 99 gives row 0; an empty list gives -1.
        auto pick = [](QListWidget* list, int code) {
            int row = list->count() > 0 ? 0 : -1;
            for (int r = 0; r < list->count(); ++r)
                if (list->item(r)->data(Qt::UserRole).toInt() == code)
                    row = r;
            return row;
        };
        // fillLists() may already have selected the wanted row with signals blocked, and selecting
        // the same row again emits nothing. Going through -1, which shumokuChosen() ignores, makes
        // sure that the next line triggers it.
        List1[1]->setCurrentRow(-1);
        List1[1]->setCurrentRow(pick(List1[1], edit.shumoku.toInt()));
        // Relies on the line before: shumokuChosen() has by now run and filled the 科目 list for the
        // new 種目, so the rows searched here are the right ones.
        if (hasCostItems(*t))
            List2[1]->setCurrentRow(pick(List2[1], edit.kamoku.toInt()));
    }
    refresh();
}

// The session drops the reference first; fillLists() then finds none and just empties the lists,
// and refresh() hides the right half and enables opening again.
void name_master::closeReference()
{
    session_->closeReference();
    Lbl_File_Name[1]->clear();
    fillLists(Side::Reference);
    refresh();
}

// Ends the edit, saves, then releases, in that order. A failed save refuses the close and keeps
// the session, so the user can correct the rows. If the database never opened there is nothing to
// save and the dialog may close at once.
bool name_master::canClose(dialogs::CloseReason)
{
    vaSpread4->stopEdit();
    if (open_ && !session_->finalSave())
        return false;
    session_->release();
    released_ = true;
    return true;
}
