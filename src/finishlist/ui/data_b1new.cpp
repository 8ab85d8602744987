/*
 * Runs the finish-list screen, from choosing a part through editing its grid to saving and
 * closing. Choosing a part leads through loadPart, which fills and colours the grid and starts a
 * new undo history. Edits come in through cellEdited, blockEdited or the menu handlers, which set
 * B1UpdFlg. Before the shown rows are replaced, B1New_DataChk and B1New_DataUpd check and save
 * them. optMode is 1 while editing and 2 or 3 in a list mode, in which ordinary editing is
 * blocked. Load takes the list lock, and closing gives it back.
 */
#include "finishlist/ui/data_b1new.h"
#include "finishlist/ui/data_d9s1_sansyo.h"
#include "finishlist/ui/frm_edit_ssub.h"

#include "finishlist/ui/list_tools.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "app/appstate.h"
#include "app/open_project.h"
#include "common/grid_rowops.h"
#include "common/grid_undo.h"
#include "common/ui/checklabel.h"
#include "common/ui/findreplace.h"
#include "common/ui/zoom.h"
#include "common/settings_files.h"
#include "finishlist/clipboard.h"
#include "finishlist/list_modes.h"
#include "finishlist/save.h"
#include "finishlist/screen_colours.h"
#include "finishlist/tools.h"
#include "finishlist/ui/add_bui.h"
#include "finishlist/unit_check.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

using platform::CellRange;
using platform::GridModel;
namespace col = finishlist::col;
namespace mb = platform::mb;

namespace {

constexpr int kUndoScreen = 1; // the finish-list snapshots

// Callers pass true after an edit and false when a new history starts. Only platform::Error is
// swallowed; other exceptions pass through.
void trySnapshot(GridModel& g, bool discardNewer)
{
    try {
        mdlUndoRedo::Save_Undo(g, kUndoScreen, discardNewer);
    } catch (const platform::Error&) {
        // A snapshot that cannot be written only costs the undo step.
    }
}

} // namespace

// Builds the controls only; the lock and the data wait for Load().
Data_B1New::Data_B1New(app::OpenProject& project, QWidget* parent)
    : QWidget(parent), ProjectListHost(*this, finishlist::HostList, project)
{
    setObjectName(QStringLiteral("Data_B1New"));
    setWindowTitle(QStringLiteral("仕上表"));
    build();
}

Data_B1New::~Data_B1New()
{
    // Serves a screen destroyed without a completed close. closeEvent clears lockHeld_, so the
    // lock is not released twice.
    if (lockHeld_)
        Edit_C1S2::upd_HaitaLock(project_.state(), project_.database(), app::LockKind::SiageList, true);
}

// Most actions are created for the main menu and put into the pop-up menu as well, so enabling one
// changes both. The pop-up's copy-insert and multiple-specification items are actions of their own
// and have to be set separately.
void Data_B1New::build()
{
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Edit = edit;
    mnu_Select_In = edit->addAction(QStringLiteral("マスタ参照(&A)"));
    connect(mnu_Select_In, &QAction::triggered, this, &Data_B1New::B1L_MstSansyo);
    edit->addSeparator();
    mnu_Undo = edit->addAction(QStringLiteral("元に戻す"));
    mnu_Undo->setShortcut(QKeySequence::Undo);
    mnu_Redo = edit->addAction(QStringLiteral("やり直し"));
    mnu_Redo->setShortcut(QKeySequence::Redo);
    // One handler serves both directions and tells them apart by the captured action. The open
    // editor is ended before the restored cells come into the grid.
    for (QAction* a : {mnu_Undo, mnu_Redo})
        connect(a, &QAction::triggered, this, [this, a] {
            if (!SS_B1L->isEnabled())
                return;
            SS_B1L->stopEdit(true);
            mdlUndoRedo::Do_UndoRedo(*grid_, kUndoScreen,
                                     a == mnu_Redo ? mdlUndoRedo::UndoStep::Redo : mdlUndoRedo::UndoStep::Undo);
            B1UpdFlg = 1;
        });
    edit->addSeparator();
    mnu_IR = edit->addAction(QStringLiteral("行の追加(&R)"));
    mnu_IR->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(mnu_IR, &QAction::triggered, this, &Data_B1New::mnu_IR_Click);
    mnu_Cut = edit->addAction(QStringLiteral("切り取り(&T)"));
    mnu_Copy = edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    mnu_Paste = edit->addAction(QStringLiteral("貼り付け(&P)"));
    mnu_Insert_Spc = edit->addAction(QStringLiteral("行挿入（空白）(&H)"));
    mnu_Insert_Spc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(mnu_Insert_Spc, &QAction::triggered, this, &Data_B1New::mnu_Insert_Spc_Click);
    mnu_Insert_Copy = edit->addAction(QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"));
    mnu_Insert_Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(mnu_Insert_Copy, &QAction::triggered, this, &Data_B1New::B1L_InsertCopy);
    mnu_Clear = edit->addAction(QStringLiteral("ｸﾘｱ(&K)"));
    mnu_Delete = edit->addAction(QStringLiteral("行削除(&D)"));
    mnu_Delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(mnu_Delete, &QAction::triggered, this, &Data_B1New::mnu_Delete_Click);
    edit->addSeparator();
    mnu_Xls_PasteZai = edit->addAction(QStringLiteral("EXCEL材料名称貼り付け"));
    mnu_Xls_PasteKikaku = edit->addAction(QStringLiteral("EXCEL規格名称貼り付け"));
    mnu_Xls_PasteZaiKikaku = edit->addAction(QStringLiteral("EXCEL材料・規格名称貼り付け"));
    edit->addSeparator();
    // 規格複数入力 is offered by the pop-up menu; its main-menu item stays hidden.
    mnu_KikakuIn = edit->addAction(QStringLiteral("規格複数入力(&M)"));
    mnu_KikakuIn->setObjectName(QStringLiteral("mnu_KikakuIn"));
    mnu_KikakuIn->setVisible(false);
    connect(mnu_KikakuIn, &QAction::triggered, this, [this] { mnu_KikakuIn_Click(); });
    mnu_SaiCrear = edit->addAction(QStringLiteral("細目ｸﾘｱ"));
    mnu_Cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnu_Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnu_Paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnu_Clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    // The position in this array is the command number used by blockCommand and clipboardAction: 0
    // copy, 1 cut, 2 paste, 3 clear. All three places must keep the same order.
    const std::array<QAction*, 4> blockActions{mnu_Copy, mnu_Cut, mnu_Paste, mnu_Clear};
    for (int i = 0; i < 4; ++i) {
        // The keys belong to this screen: the shell's other windows keep theirs.
        blockActions[size_t(i)]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut limited to a widget and its children works only if the action also belongs to
        // that widget.
        addAction(blockActions[size_t(i)]);
        connect(blockActions[size_t(i)], &QAction::triggered, this, [this, i] { blockCommand(i); });
    }
    // The number chooses what the clipboard text fills: 0 material names, 1 specification names, 2
    // both.
    connect(mnu_Xls_PasteZai, &QAction::triggered, this, [this] { xlsPaste(0); });
    connect(mnu_Xls_PasteKikaku, &QAction::triggered, this, [this] { xlsPaste(1); });
    connect(mnu_Xls_PasteZaiKikaku, &QAction::triggered, this, [this] { xlsPaste(2); });
    connect(mnu_SaiCrear, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        // When nothing was cleared, neither the change flag nor the undo history is touched.
        if (!finishlist::B1L_SaiClear(*engine_))
            return;
        B1UpdFlg = 1;
        trySnapshot(*grid_, true);
    });
    edit->addSeparator();
    mnu_Serch = edit->addAction(QStringLiteral("検索"));
    mnu_Serch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(mnu_Serch, &QAction::triggered, this, [this] { openReplace(kyotu::ReplaceDialog::Search); });
    mnu_Replace = edit->addAction(QStringLiteral("置換"));
    mnu_Replace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(mnu_Replace, &QAction::triggered, this, [this] { openReplace(kyotu::ReplaceDialog::Replace); });
    // The name width conversions (hidden items, as the screen's menus have them).
    for (int mode : {1, 2}) {
        QAction* a = edit->addAction(mode == 1 ? QStringLiteral("置換(全角→半角)") : QStringLiteral("置換(半角→全角)"));
        a->setObjectName(QStringLiteral("mnu_MeiReplace_%1").arg(mode));
        a->setVisible(false);
        mnu_MeiReplace[size_t(mode - 1)] = a;
        connect(a, &QAction::triggered, this,
                [this, mode] { nameWidthConvert(mode == 1 ? func::WidthMode::Half : func::WidthMode::Full); });
    }
    // The states are worked out again each time the menu opens, since they depend on the current
    // mode and grid.
    connect(edit, &QMenu::aboutToShow, this, [this] { editMenuSet(false); });
    mnu_pop_Edit = new QMenu(QStringLiteral("編集"), this);
    mnu_pop_Edit->addAction(mnu_Select_In);
    mnu_pop_Edit->addSeparator();
    mnu_pop_Insert_Copy = finishlist::ui::addPopupEditItems(*mnu_pop_Edit, {mnu_IR, mnu_Cut, mnu_Copy, mnu_Paste, mnu_Insert_Spc},
                                                            mnu_Clear, mnu_Delete,
                                                            {mnu_Xls_PasteZai, mnu_Xls_PasteKikaku, mnu_Xls_PasteZaiKikaku});
    connect(mnu_pop_Insert_Copy, &QAction::triggered, this, &Data_B1New::B1L_InsertCopy);
    // A separate action, because a hidden QAction such as mnu_KikakuIn is hidden in every menu it
    // is added to.
    mnu_pop_KikakuIn = mnu_pop_Edit->addAction(QStringLiteral("規格複数入力(&M)"));
    mnu_pop_KikakuIn->setObjectName(QStringLiteral("mnu_pop_KikakuIn"));
    connect(mnu_pop_KikakuIn, &QAction::triggered, this, [this] { mnu_KikakuIn_Click(); });
    mnu_pop_Edit->addAction(mnu_SaiCrear);
    mnu_pop_Edit->addAction(mnu_Serch);
    mnu_pop_Edit->addAction(mnu_Replace);
    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    mnu_NameIn = view->addAction(QStringLiteral("名称表示(&N)"));
    mnu_CodeIn = view->addAction(QStringLiteral("ｺｰﾄﾞ表示(&Z)"));
    mnu_SaimokuIn = view->addAction(QStringLiteral("細目表示(&S)"));
    mnu_TankaBikoIn = view->addAction(QStringLiteral("単価・備考表示(&T)"));
    connect(mnu_NameIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::DisplayMode::Name); });
    connect(mnu_CodeIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::DisplayMode::Code); });
    connect(mnu_SaimokuIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::DisplayMode::Saimoku); });
    connect(mnu_TankaBikoIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::DisplayMode::TankaBiko); });
    view->addSeparator();
    mnu_StdColWidth = view->addAction(QStringLiteral("列幅を標準に戻す(&U)"));
    connect(mnu_StdColWidth, &QAction::triggered, this, [this] { resetWidths(project_.state().kihonJohoOpt); });
    view->addSeparator();
    mnu_Zoom = view->addMenu(QStringLiteral("ズーム"));
    const char* rates[] = {"50%", "75%", "100%", "125%", "150%", "175%", "200%"};
    for (int i = 0; i < 7; ++i) {
        QAction* a = mnu_Zoom->addAction(QString::fromLatin1(rates[i]));
        a->setObjectName(QStringLiteral("mnu_ViewZoom_%1").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { mnu_ViewZoom_Click(i); });
    }
    setDisplayActions({{finishlist::DisplayMode::Name, mnu_NameIn},
                       {finishlist::DisplayMode::Code, mnu_CodeIn},
                       {finishlist::DisplayMode::Saimoku, mnu_SaimokuIn},
                       {finishlist::DisplayMode::TankaBiko, mnu_TankaBikoIn}});
    mnu_MASTER = bar->addMenu(QStringLiteral("ﾏｽﾀｰ(&M)"));
    const char16_t* names[] = {u"種目", u"部分", u"科目", u"部位", u"集計", u"ﾀｲﾌﾟ", u"部屋", u"材料", u"規格", u"場所"};
    // The numbers of the masters, matched by position with the names above. The place master is
    // 11, not 10, because 10 is the unit master, which gets its own item below.
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    for (int m = 0; m < 2; ++m) {
        QMenu* sub = mnu_MASTER->addMenu(m == 0 ? QStringLiteral("名称ﾏｽﾀｰ(&A)") : QStringLiteral("名称追加(&B)"));
        sub->setObjectName(m == 0 ? QStringLiteral("mnu_MEISYOU_MST") : QStringLiteral("mnu_ADD_MST"));
        for (int i = 0; i < 10; ++i) {
            const int kind = kinds[i];
            connect(sub->addAction(QString::fromUtf16(names[i])), &QAction::triggered, this,
                    [this, kind, m] { B1L_SansyoCodeSet(kind, m == 1); });
        }
    }
    connect(mnu_MASTER->addAction(QStringLiteral("単位ﾏｽﾀｰ(&C)")), &QAction::triggered, this,
            [this] { B1L_SansyoCodeSet(10, false); });
    // The colour settings of the finish lists and the take-off; the list is painted again.
    setBGColor = new QAction(QStringLiteral("背景色設定"), bar);
    setBGColor->setObjectName(QStringLiteral("setBGColor"));
    bar->insertAction(view->menuAction(), setBGColor); // after 編集, as the screen's menus stand
    connect(setBGColor, &QAction::triggered, this, [this] {
        finishlist::ui::FrmEditSSub::Display(this);
        Color_Set();
    });
    top->setMenuBar(bar);

    auto* row = new QHBoxLayout;
    addPartCombo(row);
    addPartButton(row);
    connect(Command2, &QPushButton::clicked, this, &Data_B1New::Command2_Click);
    addModeButtons(row);
    // Option1[1] is the edit mode and the starting state. The list modes 2 and 3 stay disabled
    // until setEditEnabled finds a single part shown.
    Option1[0]->hide();
    Option1[1]->setChecked(true);
    Option1[2]->setEnabled(false);
    Option1[3]->setEnabled(false);
    addListModeButtons(row);
    addSortFrame(row, QStringLiteral("仕上リスト表示順"));
    addDetailSelector(row);
    addModeLabels(row, QStringLiteral("表示モード"));
    row->addStretch();
    top->addLayout(row);

    auto* buttons = new QHBoxLayout;
    addChildDetailButton(buttons);
    cmd_OtherDBS1 = new QPushButton(QStringLiteral("他物件参照"), this);
    combiningSetCmd = new QPushButton(QStringLiteral("結合セット"), this);
    integrityCmd = new QPushButton(QStringLiteral("拾い整合性"), this);
    btn_Refresh = new QPushButton(QStringLiteral("ﾏｽﾀ出力"), this);
    for (QPushButton* b : {cmd_OtherDBS1, combiningSetCmd, integrityCmd, btn_Refresh}) {
        // All four start disabled. btn_Refresh is enabled again just below, and cmd_OtherDBS1 when
        // setProjectPicker gets a picker.
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    btn_Refresh->setEnabled(true);
    connect(btn_Refresh, &QPushButton::clicked, this, [this] {
        // The shown part is saved first; if the check or the save fails, the request is not sent.
        if (Combo1_GotFocus())
            emit masterOutRequested();
    });
    cmdClearClip = new QPushButton(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞｸﾘｱ"), this);
    connect(cmdClearClip, &QPushButton::clicked, this, [this] { clearCopy(); });
    buttons->addWidget(cmdClearClip);
    buttons->addStretch();
    d9n_end = new QPushButton(QStringLiteral("閉じる"), this);
    connect(d9n_end, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(d9n_end);
    top->addLayout(buttons);

    addGridView(top);
    connect(SS_B1L, &platform::GridView::cellChanged, this, &Data_B1New::cellEdited);
    connect(SS_B1L, &platform::GridView::cellsChanged, this, &Data_B1New::blockEdited);
    connect(SS_B1L, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        editMenuSet(true);
        mnu_pop_Edit->popup(at);
    });
    connect(SS_B1L, &platform::GridView::cellClicked, this, [this](int c, int r) {
        // The record holds the row before the column, the reverse of the signal's order. A click
        // also makes this screen the receiver of picks, which a move by keys does not.
        recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
        if (pickers_)
            pickers_->setCaller(this);
    });
    // The cell a pick goes to follows the cursor: a picker left open serves
    // the cell moved to by keys, as one clicked.
    connect(grid_.get(), &platform::GridModel::activeCellMoved, this, [this](int c, int r) {
        // Moves into the header rows leave the last data cell recorded.
        if (r >= 1)
            recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
    });
    connect(SS_B1L, &platform::GridView::leaveCell, this,
            [this](int, int r, int newCol, int newRow, bool* cancel) { kikakuLeaveCell(r, newCol, newRow, cancel); });
    addDispCheck();
    finishlist::ui::ConnectListTools(*this);
}

void Data_B1New::Load()
{
    // While this is set, mnu_ViewZoom_Click neither ends an edit nor hides and shows the grid.
    loading_ = true;
    // The last argument false takes the lock, true releases it. lockHeld_ remembers that
    // closeEvent or the destructor has to give it back.
    Edit_C1S2::upd_HaitaLock(project_.state(), project_.database(), app::LockKind::SiageList, false);
    lockHeld_ = true;
    prepareLoad();
    finishlist::ColorIni_Init();
    // Index into the zoom menu's rates: 2 is 100%.
    int zoomIndex = 2;
    try {
        zoomIndex = func::Get_IniZoom(QStringLiteral("ズーム"));
    } catch (const platform::Error&) {
        // No stored zoom: 100 %.
    }
    mnu_ViewZoom_Click(zoomIndex);
    platform::db::Connection* c = project_.project();
    grid_->setSelBlockOptions(GridModel::SelRows | GridModel::SelBlocks);
    grid_->setEditModePermanent(true);
    // Without a project connection the list counts as empty.
    const bool empty = !c || finishlist::ListIsEmpty(*c);
    engine_->optMode = 1;
    loading_ = false;
    openFirstPart(empty);
    grid_->setRedraw(true);
    setEditEnabled();
    // A window of its own opens wide enough for the columns of 名称表示.
    if (isWindow() && !isVisible())
        resize(sizeHint());
}

// Adds up column 0, the visible columns, the frame on both sides, the vertical scroll bar and the
// layout margins. Hidden columns are left out, so the result depends on the display mode.
int Data_B1New::gridFitWidth() const
{
    using platform::gridunits::widthToPixels;
    int w = widthToPixels(grid_->colWidth(0));
    for (int c = 1; c <= grid_->maxCols(); ++c)
        if (!grid_->isColHidden(c))
            w += widthToPixels(grid_->colWidth(c));
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    return w + 2 * SS_B1L->frameWidth() + SS_B1L->verticalScrollBar()->sizeHint().width() + m.left() + m.right();
}

QSize Data_B1New::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    // The lower limits come first and the screen's free area last, so the screen wins: a height of
    // 400 is raised to 600, but becomes 560 where only 560 are available.
    s.setWidth(std::max(s.width(), gridFitWidth()));
    s.setHeight(std::max(s.height(), 600));
    if (const QScreen* sc = screen())
        s = s.boundedTo(sc->availableGeometry().size());
    return s;
}

// ---------------------------------------------------------------------------

bool Data_B1New::editModeChosen() const { return Option1[1]->isChecked(); }

// ---------------------------------------------------------------------------

bool Data_B1New::takesPicks() const { return editModeChosen() && SS_B1L->isEnabled(); }

platform::GridModel* Data_B1New::pickGrid(const QString& control) { return pickGridNamed(control); }

void Data_B1New::followUp(pickers::FollowUp what, const QString& control, int col, int row)
{
    pickWritten(what == pickers::FollowUp::CodeToName, control, col, row);
}

int Data_B1New::editionCode() const { return project_.state().kihonJohoOpt; }

// Opens the master that fits the active cell. It does nothing without pickers, outside the edit
// mode, on a header row, or when the target kind is 0, which means the cell has no master.
void Data_B1New::B1L_MstSansyo()
{
    if (!pickers_ || !takesPicks())
        return;
    // Ending the edit first commits the typed text, so the target is worked out from the cell's
    // current content.
    SS_B1L->stopEdit();
    const int c = grid_->activeCol(), r = grid_->activeRow();
    if (r < 1)
        return;
    const finishlist::MasterRefTarget t =
        finishlist::B1L_MstSansyoTarget(*engine_, c, r, project_.state().sanshoKind, lastKamoku_);
    if (t.kind == 0)
        return;
    // The cell and the caller must be set before the picker opens, so that a pick has a place to
    // go to.
    recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
    pickers_->setCaller(this);
    finishlist::ui::openMasterRef(*pickers_, t);
}

void Data_B1New::B1L_SansyoCodeSet(int kind, bool additions)
{
    if (!pickers_)
        return;
    // Cost items, materials and specifications depend on the row, so the picker gets the row's
    // cost-item context. For the other kinds, or on a header row, it opens without one.
    if (kind == 3 || kind == 8 || kind == 9) {
        const int c = grid_->activeCol(), r = grid_->activeRow();
        if (r >= 1) {
            recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
            pickers_->setPickContext(additions ? pickers::PickSource::Additions : pickers::PickSource::Master, QString(),
                                     finishlist::B1L_KamokuContext(*grid_, r, kind, lastKamoku_));
        }
    }
    pickers_->setCaller(this);
    pickers_->open(kind, additions ? pickers::kOpenAdditions : pickers::kOpenMaster);
}

// Takes the text from the open editor if there is one, otherwise from the cell. This has to happen
// before B1L_MstSansyo, which ends the edit. Without text the search is cleared, so an earlier one
// does not linger.
void Data_B1New::masterRefKey(bool withText)
{
    const QString text = SS_B1L->isEditing() ? SS_B1L->editorText()
                                             : grid_->text(grid_->activeCol(), grid_->activeRow());
    if (pickers_)
        pickers_->setSearch(withText ? text : QString(), 0);
    if (finishlist::B1L_PickerColumn(grid_->activeCol()))
        B1L_MstSansyo();
}

void Data_B1New::kikakuWrittenBack(int)
{
    B1UpdFlg = 1;
    trySnapshot(*grid_, true);
}

// ---------------------------------------------------------------------------

void Data_B1New::cellEdited(int c, int r)
{
    B1UpdFlg = 1;
    // In a list mode no row is marked and no code is looked up. Such an entry still gets an undo
    // step while the mode is running.
    if (engine_->optMode != 1) {
        if (engine_->updMode != finishlist::ListMode::None)
            trySnapshot(*grid_, true);
        return;
    }
    // The snapshot comes last, so that one undo step covers the typed value, the change mark and
    // whatever codeEdited fills in.
    engine_->B1L_MarkChanged(r);
    codeEdited(c, r);
    trySnapshot(*grid_, true);
}

void Data_B1New::blockEdited(const CellRange& block)
{
    if (inBlockOp())
        return; // blockOp reports the change once its key columns are back
    B1UpdFlg = 1;
    // As with single cells, rows are marked in the edit mode only.
    if (engine_->optMode != 1)
        return;
    markBlockChanged(block);
    trySnapshot(*grid_, true);
}

void Data_B1New::Combo1_Click()
{
    // Entry 0 shows all parts, which needs a confirmation. The answer 2 declines it: no part is
    // then chosen, and the grid is left as it is.
    if (chosenIndex_ == 0) {
        platform::db::Connection* c = project_.project();
        if (c && engine_->B1L_AllDspConfirm(*c) == 2) {
            chosenIndex_ = -1;
            return;
        }
    }
    loadPart();
}

void Data_B1New::loadPart()
{
    // When no rows were loaded, the colours, the undo history and the controls stay as they were.
    if (!loadRows())
        return;
    Color_Set();
    grid_->setRedraw(true);
    grid_->setChangeMade(false);
    SS_B1L->setEnabled(chosenIndex_ >= 0);
    // The history of the part shown before must go, or an undo would bring its rows into this
    // part's grid.
    restartUndo();
    setEditEnabled();
}

// Removes the old snapshots and stores the present grid as the new starting point. Inserting and
// deleting rows ends here too, so an undo cannot go back past such a step.
void Data_B1New::restartUndo()
{
    mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
    trySnapshot(*grid_, false);
}

// Sets the controls from three facts: whether exactly one part is shown, whether a list mode is
// running, and whether the detail view is open. It has to be called after any change to one of
// them.
void Data_B1New::setEditEnabled()
{
    const bool onePart = chosenIndex_ >= 0 && !engine_->allParts();
    const bool listMode = engine_->updMode != finishlist::ListMode::None;
    Command2->setEnabled(onePart && !listMode && engine_->optMode == 1);
    for (QRadioButton* b : Option2)
        b->setEnabled(onePart && !listMode);
    // While a list mode runs, listModeControls has set these buttons, and they must not be enabled
    // here.
    if (!listMode) {
        Option1[2]->setEnabled(onePart);
        Option1[3]->setEnabled(onePart);
    }
    mnu_SaimokuIn->setEnabled(!listMode && engine_->displayMode() != finishlist::DisplayMode::Saimoku);
    mnu_SaiCrear->setEnabled(!listMode);
    for (QAction* a : {mnu_Xls_PasteZai, mnu_Xls_PasteKikaku, mnu_Xls_PasteZaiKikaku})
        a->setEnabled(!listMode && !engine_->detailView());
    // An open specification window shows the row again, with the access of
    // the mode.
    kikakuFollow(false);
}

// Called with false when the main menu opens and with true before the pop-up appears. Unlike the
// main menu, the pop-up is brought up to date during a list mode too.
void Data_B1New::editMenuSet(bool popup)
{
    if (!popup && engine_->updMode != finishlist::ListMode::None)
        return; // a list mode leaves the main menu as the mode set it
    const finishlist::EditMenuState m = editMenuState(popup);
    for (QAction* a : {mnu_Cut, mnu_Copy, mnu_Paste, mnu_Clear})
        a->setEnabled(m.edit);
    // The Excel pastes fill name columns, so they are not offered in the detail view.
    for (QAction* a : {mnu_Xls_PasteZai, mnu_Xls_PasteKikaku, mnu_Xls_PasteZaiKikaku})
        a->setEnabled(m.edit && !engine_->detailView());
    mnu_SaiCrear->setEnabled(m.saiClear);
    mnu_KikakuIn->setEnabled(m.kikaku && kikakuOffered());
    mnu_pop_KikakuIn->setEnabled(m.kikaku && kikakuOffered());
    mnu_Replace->setEnabled(m.replace);
    mnu_Serch->setEnabled(m.replace);
    mnu_Select_In->setEnabled(m.masterRef);
    mnu_IR->setEnabled(m.addRows);
    mnu_Insert_Spc->setEnabled(m.insertBlank);
    mnu_Insert_Copy->setEnabled(m.insertCopyDelete);
    mnu_pop_Insert_Copy->setEnabled(m.insertCopyDelete);
    mnu_Delete->setEnabled(m.insertCopyDelete);
}

// The handlers test this themselves, because a shortcut can reach them without the menu having
// been opened and its states renewed.
bool Data_B1New::rowsEditable() const
{
    return SS_B1L->isEnabled() && chosenIndex_ >= 0 && engine_->optMode == 1
           && engine_->updMode == finishlist::ListMode::None && !engine_->detailView();
}

void Data_B1New::mnu_IR_Click()
{
    if (!rowsEditable())
        return;
    SS_B1L->stopEdit();
    const int old = grid_->maxRows();
    // Adds 100 rows at the end: 250 rows become 350, and rows 251 to 350 get their cost-item cells
    // set up. The zoom is then applied again so that the new rows match the others.
    grid_->setMaxRows(old + 100);
    for (int r = old + 1; r <= grid_->maxRows(); ++r)
        engine_->B1L_KamokuNameCellSet(r);
    SS_B1L->setFocus();
    grid_->setEditModePermanent(true);
    reapplyZoom(Module2::RowOpMode::Plain);
}

void Data_B1New::mnu_Insert_Spc_Click()
{
    // A selection of the whole grid is refused, since it gives no place to insert at.
    if (!rowsEditable() || grid_->selection().allRows())
        return;
    // Row numbers shift during the insertion, so an open specification window is handled before
    // and after it. The second call must run even if nothing was inserted.
    kikakuFollow(true);
    if (insertBlankRows()) {
        B1UpdFlg = 1;
        restartUndo();
    }
    kikakuFollow(false);
}

void Data_B1New::mnu_Delete_Click()
{
    // Selected cells are not enough; whole rows must be selected, so that a row is not deleted by
    // mistake.
    if (!rowsEditable() || !Module2::wholeRowsSelected(*grid_))
        return;
    kikakuFollow(true);
    if (deleteSelectedRows()) {
        B1UpdFlg = 1;
        restartUndo();
    }
    kikakuFollow(false);
}

void Data_B1New::listModeControls(bool begin)
{
    const int mode = static_cast<int>(engine_->updMode);
    // A mode's number plus one is the index of its button: for mode 1 only Option1[2] stays
    // enabled. The numbering of ListMode must keep to this.
    for (int i = 1; i < 4; ++i)
        Option1[size_t(i)]->setEnabled(!begin || i == mode + 1);
    // The part cannot be changed while a list mode is running.
    Combo1->setEnabled(!begin);
    showListModeButtons(begin);
    setEditEnabled();
}

// The common end of a mode, carried out or cancelled. The engine leaves the mode before the
// controls are set, because setEditEnabled asks for it, and the rows are loaded again so that
// entries made for the mode do not stay in the grid.
void Data_B1New::endListMode()
{
    finishlist::B1L_ModeEnd(*engine_);
    engine_->optMode = 1;
    Option1[1]->setChecked(true);
    listModeControls(false);
    loadPart();
    SS_B1L->setFocus();
}

void Data_B1New::Com_Update_Click()
{
    // If the mode could not be carried out, it stays open with its entries.
    if (!runListMode())
        return;
    B1UpdFlg = 1;
    endListMode();
}

void Data_B1New::Command2_Click()
{
    // The shown part is saved before another is added and selected; a failed check or save stops
    // the addition.
    if (!Combo1_GotFocus())
        return;
    addPart([this] { setEditEnabled(); });
}

kyotu::ReplaceDialog* Data_B1New::openReplace(kyotu::ReplaceDialog::Mode mode) { return openReplaceDialog(mode); }

kyotu::ReplaceDialog* Data_B1New::openDetailSearch() { return openReplaceDialog(kyotu::ReplaceDialog::DetailSearch); }

void Data_B1New::replacedByDialog()
{
    B1UpdFlg = 1;
    trySnapshot(*grid_, true);
}

// With an open cell editor the command applies to the editor's text, and the block is left alone.
// Otherwise the edit is ended and the selected cells are used. Copying, number 0, changes nothing
// and leaves the flag alone.
void Data_B1New::blockCommand(int which)
{
    if (!SS_B1L->isEnabled())
        return;
    if (editorTextCommand(which)) {
        if (which != 0)
            B1UpdFlg = 1;
        return;
    }
    SS_B1L->stopEdit();
    blockOp(which);
}

QAction* Data_B1New::clipboardAction(int which)
{
    const std::array<QAction*, 4> items{mnu_Copy, mnu_Cut, mnu_Paste, mnu_Clear};
    return which >= 0 && which < 4 ? items[size_t(which)] : nullptr;
}

void Data_B1New::mnu_ViewZoom_Click(int index)
{
    // The old factor is kept because the grid has to be taken back from it before the new one is
    // applied.
    const func::ZoomFactor before = zoom_;
    if (!func::Choose_Zoom(this, index, zoom_))
        return;
    const func::HeaderRow header = engine_->detailView() ? func::HeaderRow::Tall : func::HeaderRow::Plain;
    const int c = grid_->activeCol(), r = grid_->activeRow();
    // Hiding a widget takes its focus away, so the focus and the active cell are noted here and
    // restored after the grid is shown again.
    const bool hadFocus = SS_B1L->hasFocus();
    if (!loading_) {
        SS_B1L->stopEdit();
        SS_B1L->hide();
    }
    // A run for the rows only, or one without reset, goes straight to applying the new factor.
    if (!blnZoomRowsOnly && blnZoomReset)
        func::Spd_ResetZoom(*grid_, before, header);
    func::Spd_ApplyZoom(*grid_, zoom_, 1, blnZoomRowsOnly ? 0 : 1, header);
    if (!loading_) {
        SS_B1L->show();
        if (r >= 1 && c >= 1)
            grid_->setActiveCell(c, r);
        if (hadFocus)
            SS_B1L->setFocus();
    }
}

void Data_B1New::reapplyZoom(Module2::RowOpMode)
{
    int index = 2;
    try {
        index = func::Get_IniZoom(QStringLiteral("ズーム"));
    } catch (const platform::Error&) {
    }
    // Both flags are set for one complete run, with reset and with the columns, and then put back
    // to the values found here.
    const bool reset = blnZoomReset, rowsOnly = blnZoomRowsOnly;
    blnZoomReset = true;
    blnZoomRowsOnly = false;
    mnu_ViewZoom_Click(index);
    blnZoomReset = reset;
    blnZoomRowsOnly = rowsOnly;
}

void Data_B1New::Color_Set()
{
    // Callers come with drawing switched on or off; the state found is restored, so a caller that
    // still has work to do does not show a half-finished grid.
    const bool was = grid_->redraw();
    finishlist::Color_Set(*engine_, finishlist::ScreenColours::fromSettings());
    grid_->setRedraw(was);
}

void Data_B1New::B1L_InsertCopy()
{
    if (!SS_B1L->isEnabled() || engine_->optMode != 1 || engine_->updMode != finishlist::ListMode::None)
        return;
    const Module2::CopyState& copy = copyState();
    // Needs an earlier copy of whole rows. A copied block of cells is not enough for inserting
    // rows.
    if (!copy.SpdCopyRowMode || copy.SpdCopyWholeRows <= 0)
        return;
    kikakuFollow(true);
    if (insertCopiedRows()) {
        B1UpdFlg = 1;
        restartUndo();
    }
    kikakuFollow(false);
}

void Data_B1New::nameWidthConvert(func::WidthMode mode)
{
    if (platform::msgBox(QStringLiteral("場所材料規格セルの文字を、空白カット＆") + (mode == func::WidthMode::Half ? QStringLiteral("半角") : QStringLiteral("全角"))
                             + QStringLiteral("変換しますか？"),
                         mb::YesNo)
        != mb::Yes)
        return;
    SS_B1L->stopEdit();
    // The conversion takes in every data row, not just the selection. With no data rows the flag
    // stays unset.
    if (finishlist::NameWidthConvert(*grid_, mode) > 0)
        B1UpdFlg = 1;
}

void Data_B1New::xlsPaste(int kind)
{
    if (!SS_B1L->isEnabled() || engine_->optMode != 1)
        return;
    SS_B1L->stopEdit();
    // When nothing was pasted, no undo step is stored.
    if (finishlist::B1L_XlsPaste(*engine_, QGuiApplication::clipboard()->text(), kind) > 0) {
        B1UpdFlg = 1;
        trySnapshot(*grid_, true);
    }
}

void Data_B1New::Com_Cancel_Click()
{
    // Ended before the reload, so that a late commit does not write into the freshly loaded rows.
    SS_B1L->stopEdit();
    endListMode();
}

void Data_B1New::renumber(int order)
{
    if (!runRenumber(order))
        return;
    B1UpdFlg = 1;
    // The mode is noted before the rows are loaded again, so that it can begin anew on the
    // renumbered rows. The last call replaces the snapshot taken by loadPart with one of the grid
    // as the mode shows it.
    const finishlist::ListMode mode = engine_->updMode;
    loadPart();
    finishlist::B1L_ModeBegin(*engine_, mode);
    restartUndo();
}

// Saves the shown part before something else takes its place; true means the caller may go on.
// Without a part or in a list mode there is nothing to save here. The detail view is saved without
// the check.
bool Data_B1New::Combo1_GotFocus()
{
    if (engine_->optMode != 1 || chosenIndex_ < 0)
        return true;
    if (!engine_->detailView() && !B1New_DataChk())
        return false;
    return B1New_DataUpd();
}

bool Data_B1New::B1New_DataChk()
{
    SS_B1L->stopEdit();
    const bool ok = finishlist::CheckBeforeSave(*engine_, checkRemedy());
    // A failed check returns the user to the edit mode with the grid focused, so that the reported
    // cell can be corrected.
    if (!ok) {
        Option1[1]->setChecked(true);
        SS_B1L->setFocus();
    }
    return ok;
}

// Only the result Failed counts as a failure; other results let the caller go on. Without a
// connection it returns false, so the caller keeps the rows on screen.
bool Data_B1New::B1New_DataUpd()
{
    SS_B1L->stopEdit();
    if (!project_.project())
        return false;
    // The specification window is closed before the rows are saved.
    kikakuClose();
    if (runSave() == finishlist::SaveResult::Failed) {
        Option1[1]->setChecked(true);
        SS_B1L->setFocus();
        return false;
    }
    return true;
}

void Data_B1New::Option1_Click(int index)
{
    if (index == 2 || index == 3) {
        // A running list mode is not started a second time.
        if (engine_->updMode != finishlist::ListMode::None)
            return;
        // The click has already moved the button. It goes back to the edit mode first, so that
        // each early return below leaves the right one checked, and moves on only once the mode
        // has begun.
        Option1[1]->setChecked(true);
        if (chosenIndex_ < 0) {
            platform::msgBox(QStringLiteral("部位を選択してください"), mb::Exclamation, QStringLiteral("確認"));
            return;
        }
        if (engine_->allParts())
            return;
        // A list mode works on reloaded rows, so the current edits must be checked and saved
        // before loadPart replaces them.
        if (!engine_->detailView() && !B1New_DataChk())
            return;
        if (!B1New_DataUpd())
            return;
        grid_->setRedraw(false);
        if (engine_->detailView())
            engine_->B1L_Display(finishlist::DisplayMode::Name);
        loadPart();
        const bool begun = finishlist::B1L_ModeBegin(*engine_, index == 2 ? finishlist::ListMode::Transfer
                                                                          : finishlist::ListMode::OutputOrder);
        // Also needed when loadPart returned early and did not switch drawing on itself.
        grid_->setRedraw(true);
        if (!begun) {
            setEditEnabled();
            return;
        }
        // Set only now, because loadPart and the save above rely on the edit mode still being in
        // force.
        engine_->optMode = index;
        Option1[size_t(index)]->setChecked(true);
        listModeControls(true);
        restartUndo();
        SS_B1L->setFocus();
        return;
    }
    if (index == 1) {
        engine_->optMode = 1;
        setEditEnabled();
    }
}

void Data_B1New::setDisplayMode(finishlist::DisplayMode mode)
{
    if (mode == engine_->displayMode())
        return;
    platform::db::Connection* c = project_.project();
    // True when exactly one of the old and the new mode is the detail view. Changing from names to
    // codes just shows other columns and keeps unsaved edits; changing from names to details
    // checks and saves, and going back saves without the check.
    const bool crossesDetail = (mode == finishlist::DisplayMode::Saimoku) != engine_->detailView();
    if (crossesDetail && chosenIndex_ >= 0 && engine_->optMode == 1) {
        if (!engine_->detailView() && !B1New_DataChk())
            return;
        if (!B1New_DataUpd())
            return;
    }
    grid_->setRedraw(false);
    engine_->B1L_Display(mode);
    // The details are read after the switch, and only if a part is chosen.
    if (mode == finishlist::DisplayMode::Saimoku && c && chosenIndex_ >= 0)
        engine_->B1L_SaiLoad(*c);
    Color_Set();
    grid_->setRedraw(true);
    setEditEnabled();
}

// Returns false as soon as the user stays in a list mode or the check or save fails; the screen
// then remains open and B1UpdFlg keeps its value. After a good save the flag decides whether the
// project is noted as edited.
bool Data_B1New::closeChecks()
{
    if (!confirmLeaveListMode())
        return false;
    if (engine_->optMode == 1 && chosenIndex_ >= 0) {
        // Only what was typed counts as changed: a cell still being typed
        // in is committed (which marks its row); a list looked at and
        // closed marks nothing, so the take-off is not taken as edited.
        if (SS_B1L->isEditing())
            SS_B1L->stopEdit();
        if (!engine_->detailView() && !B1New_DataChk())
            return false;
        if (!B1New_DataUpd())
            return false;
    }
    if (B1UpdFlg == 1)
        mdlChgSQL::SetInputEditChk(project_.project(), 0, 1);
    B1UpdFlg = 0;
    return true;
}

void Data_B1New::closeEvent(QCloseEvent* e)
{
    // Once the clean-up has begun, a further close event is accepted at once, so the checks and
    // the release do not run twice.
    if (closing_) {
        e->accept();
        return;
    }
    if (!closeChecks()) {
        e->ignore();
        return;
    }
    closing_ = true;
    kikakuClose();
    mergeLearning();
    app::AppState& s = project_.state();
    if (lockHeld_) {
        Edit_C1S2::upd_HaitaLock(s, project_.database(), app::LockKind::SiageList, true);
        lockHeld_ = false;
    }
    releaseNames();
    mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
    // Pickers can outlive this screen, so they must no longer refer to it as the receiver.
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    closeReplaceDialogs();
    if (menuHost_)
        menuHost_->menuCtlInputForm(this, kyotu::FormMenu::Close);
    e->accept();
}

void Data_B1New::Form_Activate()
{
    // An activation arriving after the close has begun must not open the screen's menu again.
    if (menuHost_ && !closing_)
        menuHost_->menuCtlInputForm(this, kyotu::FormMenu::Open);
}

// Gives null while there is no layout or it holds no QMenuBar.
QMenuBar* Data_B1New::screenMenuBar() const { return layout() ? qobject_cast<QMenuBar*>(layout()->menuBar()) : nullptr; }

void Data_B1New::setProjectPicker(app::ProjectPicker* picker)
{
    projectPicker_ = picker;
    cmd_OtherDBS1->setEnabled(picker != nullptr);
    // Removes the connection of an earlier call; otherwise a click would open the reference once
    // for each picker set so far. A null picker leaves the button disabled and unconnected.
    QObject::disconnect(cmd_OtherDBS1, &QPushButton::clicked, this, nullptr);
    if (picker)
        connect(cmd_OtherDBS1, &QPushButton::clicked, this, [this] {
            if (projectPicker_)
                Data_D9S1_Sansyo::pickAndShow(project_, *projectPicker_, nullptr, window(), 1,
                                              Data_D9S1_Sansyo::Opener::ListScreen);
        });
}
