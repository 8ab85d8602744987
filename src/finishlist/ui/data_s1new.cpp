/*
 * Runs the finish list that stands beside the take-off: it loads one part or all parts, edits them
 * under a project lock, and pastes a finish into the open room. Most methods first test the
 * engine's optMode (the chosen mode) and updMode (a running list mode) together with chosenIndex_,
 * the part entry. Loads go through loadPart, which ends in applyMode, where locks, menus and
 * buttons are brought in line. Edits are checked, saved and noted on the project before the lock
 * is released. changedSinceOpen_ carries unsaved and saved edits alike until that note is written.
 */
#include "finishlist/ui/data_s1new.h"
#include "finishlist/ui/data_d9s1_sansyo.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "finishlist/clipboard.h"
#include "finishlist/library_paste.h"
#include "finishlist/list_modes.h"
#include "finishlist/save.h"
#include "finishlist/screen_colours.h"
#include "finishlist/ui/add_bui.h"
#include "finishlist/ui/data_b1sai.h"
#include "finishlist/ui/list_tools.h"
#include "finishlist/engine_keys.h"
#include "finishlist/unit_check.h"
#include "common/grid_helpers.h"
#include "common/grid_rowops.h"
#include "common/settings_files.h"
#include "common/ui/findreplace.h"
#include "common/ui/pickers.h"
#include "common/ui/placement.h"
#include "common/ui/zoom.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QVBoxLayout>

using platform::CellRange;
using platform::GridModel;
namespace col = finishlist::col;
namespace mb = platform::mb;

namespace {

// The values serve both as the engine's optMode and as indexes into Option1, so the two must keep
// the same order.
enum Mode : int { Sansyo = 0, Henshu = 1, Furikae = 2, ReNum = 3 };

} // namespace

Data_S1New::Data_S1New(app::OpenProject& project, finishlist::S1TakeoffSide& side, QWidget* parent)
    : QWidget(parent), ProjectListHost(*this, finishlist::HostTakeoffList, project), side_(side),
      undo_(QStringLiteral("Data_S1New"), project.state().loginName)
{
    setObjectName(QStringLiteral("Data_S1New"));
    setWindowTitle(QStringLiteral("仕上表"));
    build();
}

// Covers a window destroyed without passing through closeChecks: the lock is given back and the
// take-off enabled, but pending edits are not saved. After a normal close lockHeld_ is already
// false and nothing happens here.
Data_S1New::~Data_S1New()
{
    if (lockHeld_) {
        Edit_C1S2::upd_HaitaLock(project_.state(), project_.database(), app::LockKind::SiageList, true);
        side_.setTakeoffEnabled(true);
    }
}

void Data_S1New::build()
{
    auto* top = new QVBoxLayout(this);
    // Narrow margins: the window stands inside the shell beside the take-off.
    top->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QMenuBar(this);
    mnu_Close = bar->addAction(QStringLiteral("閉じる(&X)"));
    connect(mnu_Close, &QAction::triggered, this, &QWidget::close);
    mnu_Edit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Select_In = mnu_Edit->addAction(QStringLiteral("マスタ参照(&A)"));
    connect(mnu_Select_In, &QAction::triggered, this, &Data_S1New::mnu_Select_In_Click);
    mnu_Edit->addSeparator();
    mnu_IR = mnu_Edit->addAction(QStringLiteral("行の追加(&R)"));
    connect(mnu_IR, &QAction::triggered, this, &Data_S1New::mnu_IR_Click);
    mnu_Cut = mnu_Edit->addAction(QStringLiteral("切り取り(&T)"));
    mnu_Copy = mnu_Edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    mnu_Paste = mnu_Edit->addAction(QStringLiteral("貼り付け(&P)"));
    mnu_Insert_Spc = mnu_Edit->addAction(QStringLiteral("行挿入（空白）(&H)"));
    mnu_Insert_Copy = mnu_Edit->addAction(QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"));
    mnu_Clear = mnu_Edit->addAction(QStringLiteral("ｸﾘｱ(&K)"));
    mnu_Delete = mnu_Edit->addAction(QStringLiteral("行削除(&D)"));
    // The order fixes the numbers blockCommand tests: 0 copy, 1 cut, 2 paste, 3 clear, 4 delete.
    // It differs from the menu order, where cut comes first, so an action must not be moved here
    // without changing that method.
    const QAction* blockActions[] = {mnu_Copy, mnu_Cut, mnu_Paste, mnu_Clear, mnu_Delete};
    for (int i = 0; i < 5; ++i)
        connect(blockActions[i], &QAction::triggered, this, [this, i] { blockCommand(i); });
    connect(mnu_Insert_Spc, &QAction::triggered, this, &Data_S1New::mnu_Insert_Spc_Click);
    connect(mnu_Insert_Copy, &QAction::triggered, this, &Data_S1New::mnu_Insert_Copy_Click);
    const char16_t* xls[] = {u"EXCEL材料名称貼り付け", u"EXCEL規格名称貼り付け", u"EXCEL材料・規格名称貼り付け"};
    // The index goes to B1L_XlsPaste as its kind: 0 pastes material names, 1 specification names,
    // 2 both.
    for (int i = 0; i < 3; ++i) {
        mnu_Xls[size_t(i)] = mnu_Edit->addAction(QString::fromUtf16(xls[i]));
        connect(mnu_Xls[size_t(i)], &QAction::triggered, this, [this, i] { xlsPaste(i); });
    }
    mnu_Edit->addSeparator();
    const char16_t* disp[] = {u"名称表示(&N)", u"ｺｰﾄﾞ表示(&Z)", u"細目表示(&S)", u"単価・備考表示(&T)"};
    const finishlist::DisplayMode modes[] = {finishlist::DisplayMode::Name, finishlist::DisplayMode::Code,
                                             finishlist::DisplayMode::Saimoku, finishlist::DisplayMode::TankaBiko};
    for (int i = 0; i < 4; ++i) {
        mnu_Disp[size_t(i)] = mnu_Edit->addAction(QString::fromUtf16(disp[i]));
        const finishlist::DisplayMode m = modes[i];
        connect(mnu_Disp[size_t(i)], &QAction::triggered, this, [this, m] { setDisplayMode(m); });
    }
    setDisplayActions({{modes[0], mnu_Disp[0]}, {modes[1], mnu_Disp[1]}, {modes[2], mnu_Disp[2]}, {modes[3], mnu_Disp[3]}});
    mnu_Edit->addSeparator();
    mnu_StdColWidth = mnu_Edit->addAction(QStringLiteral("列幅を標準に戻す(&U)"));
    connect(mnu_StdColWidth, &QAction::triggered, this, &Data_S1New::mnu_StdColWidth_Click);
    mnu_Edit->addSeparator();
    mnu_SaiCopy = mnu_Edit->addAction(QStringLiteral("細目ｺﾋﾟｰ"));
    mnu_SaiCopy->setObjectName(QStringLiteral("mnu_SaiCopy"));
    connect(mnu_SaiCopy, &QAction::triggered, this, &Data_S1New::mnu_SaiCopy_Click);
    mnu_SaiCrear = mnu_Edit->addAction(QStringLiteral("細目ｸﾘｱ"));
    connect(mnu_SaiCrear, &QAction::triggered, this, &Data_S1New::mnu_SaiCrear_Click);
    mnu_KikakuIn = mnu_Edit->addAction(QStringLiteral("規格複数入力(&M)"));
    mnu_KikakuIn->setObjectName(QStringLiteral("mnu_KikakuIn"));
    connect(mnu_KikakuIn, &QAction::triggered, this, [this] { mnu_KikakuIn_Click(); });
    // 拾い未使用データ検索 with its separator, shown in 編集 only.
    mnu_Line4 = mnu_Edit->addSeparator();
    mnu_FindList = mnu_Edit->addAction(QStringLiteral("拾い未使用データ検索(&F)"));
    mnu_FindList->setObjectName(QStringLiteral("mnu_FindList"));
    connect(mnu_FindList, &QAction::triggered, this, &Data_S1New::FindListdata);
    mnu_Edit->addSeparator();
    mnu_Serch = mnu_Edit->addAction(QStringLiteral("絞込"));
    connect(mnu_Serch, &QAction::triggered, this, [this] {
        // In 参照 the filter bar; in 編集 and in the list modes the search
        // dialog.
        if (engine_->optMode == Sansyo && engine_->updMode == finishlist::ListMode::None) {
            fraSearchTop->show();
            txtSearchKey->setFocus();
        } else {
            openReplaceDialog(kyotu::ReplaceDialog::Search);
        }
    });
    mnu_Replace = mnu_Edit->addAction(QStringLiteral("置換"));
    // The mode is tested on the click as well, because a replacement writes into the grid and its
    // rows are saved from 編集 alone.
    connect(mnu_Replace, &QAction::triggered, this, [this] {
        if (engine_->optMode == Henshu && engine_->updMode == finishlist::ListMode::None)
            openReplaceDialog(kyotu::ReplaceDialog::Replace);
    });
    mnu_Edit->addSeparator();
    mnu_Edit_Undo = mnu_Edit->addAction(QStringLiteral("元に戻す"));
    mnu_Edit_Redo = mnu_Edit->addAction(QStringLiteral("やり直す"));
    // A shortcut can fire without the menu having been opened, so undo and redo test the mode
    // themselves and do not rely on the states set in aboutToShow.
    mnu_Edit_Undo->setShortcut(QKeySequence::Undo);
    mnu_Edit_Redo->setShortcut(QKeySequence::Redo);
    connect(mnu_Edit_Undo, &QAction::triggered, this, &Data_S1New::undo);
    connect(mnu_Edit_Redo, &QAction::triggered, this, &Data_S1New::redo);
    connect(mnu_Edit, &QMenu::aboutToShow, this, [this] {
        // The main menu follows the mode (the pop-up may have narrowed it).
        const bool listMode = engine_->updMode != finishlist::ListMode::None;
        for (QAction* a : {mnu_Cut, mnu_Paste, mnu_Clear, mnu_Delete})
            a->setEnabled(engine_->optMode == Henshu && !listMode);
        // The row commands and the pickers are not offered in 細目表示.
        for (QAction* a : {mnu_Select_In, mnu_IR, mnu_Insert_Spc, mnu_Insert_Copy})
            a->setEnabled(rowsEditable());
        // Copying changes nothing in the list, so it is offered in 参照 too; a running list mode
        // turns it off.
        mnu_Copy->setEnabled(!listMode);
        // Unlike the row commands, clearing details stays available in 細目表示, so the test is
        // written out here and rowsEditable is not used.
        mnu_SaiCrear->setEnabled(engine_->optMode == Henshu && !listMode && SS_B1L->isEnabled());
        for (QAction* a : mnu_Xls)
            a->setEnabled(rowsEditable());
        mnu_KikakuIn->setEnabled(kikakuOffered());
        mnu_Edit_Undo->setEnabled(engine_->optMode != Sansyo && undo_.canUndo());
        mnu_Edit_Redo->setEnabled(engine_->optMode != Sansyo && undo_.canRedo());
    });
    // The right button offers the edit items of the mode.
    mnu_pop_Edit = new QMenu(QStringLiteral("編集"), this);
    // The two insert commands get actions of their own for the pop-up, because there they follow
    // insertBlank and insertCopyDelete of editMenuState, while the main menu's pair follows
    // rowsEditable.
    mnu_pop_Insert_Spc = new QAction(QStringLiteral("行挿入（空白）(&H)"), this);
    mnu_pop_Insert_Copy = new QAction(QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"), this);
    connect(mnu_pop_Insert_Spc, &QAction::triggered, this, &Data_S1New::mnu_Insert_Spc_Click);
    connect(mnu_pop_Insert_Copy, &QAction::triggered, this, &Data_S1New::mnu_Insert_Copy_Click);
    mnu_pop_Edit->addAction(mnu_Select_In);
    mnu_pop_Edit->addSeparator();
    for (QAction* a : {mnu_IR, mnu_Cut, mnu_Copy, mnu_Paste, mnu_pop_Insert_Spc, mnu_pop_Insert_Copy, mnu_Clear, mnu_Delete})
        mnu_pop_Edit->addAction(a);
    for (QAction* a : mnu_Xls)
        mnu_pop_Edit->addAction(a);
    mnu_pop_Edit->addSeparator();
    for (QAction* a : mnu_Disp)
        mnu_pop_Edit->addAction(a);
    mnu_pop_Edit->addSeparator();
    mnu_pop_Edit->addAction(mnu_StdColWidth);
    mnu_pop_Edit->addSeparator();
    mnu_pop_Edit->addAction(mnu_SaiCopy);
    mnu_pop_Edit->addAction(mnu_SaiCrear);
    mnu_pop_KikakuIn = mnu_pop_Edit->addAction(QStringLiteral("規格複数入力"));
    mnu_pop_KikakuIn->setObjectName(QStringLiteral("mnu_pop_KikakuIn"));
    connect(mnu_pop_KikakuIn, &QAction::triggered, this, [this] { mnu_KikakuIn_Click(); });
    mnu_pop_Edit->addSeparator();
    mnu_pop_Edit->addAction(mnu_Serch);
    mnu_pop_Edit->addAction(mnu_Replace);
    addZoomMenu(bar);
    top->setMenuBar(bar);

    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    row->addWidget(new QLabel(QStringLiteral("部位"), this));
    addPartCombo(row);
    addPartButton(row);
    connect(Command2, &QPushButton::clicked, this, &Data_S1New::Command2_Click);
    addModeButtons(row);
    Option1[0]->setChecked(true);
    addListModeButtons(row);
    addSortFrame(row, QStringLiteral("仕上ﾘｽﾄ表示順"));
    addDetailSelector(row);
    // The buttons from 最新の情報に更新 on: beside the modes, or in a second
    // row where the shell is too narrow for one (place).
    tools_ = new QWidget(this);
    auto* tr = new QHBoxLayout(tools_);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->setSpacing(3);
    cmdDataUpd = new QPushButton(QStringLiteral("最新の情報に更新"), this);
    connect(cmdDataUpd, &QPushButton::clicked, this, &Data_S1New::cmdDataUpd_Click);
    tr->addWidget(cmdDataUpd);
    addChildDetailButton(tr);
    // Another project's list opens through the project picker, which this
    // program does not offer yet.
    cmd_S1OtherDb = new QPushButton(QStringLiteral("他物件参照"), this);
    // Stays off until setProjectPicker receives a picker; the click is connected there as well.
    cmd_S1OtherDb->setEnabled(false);
    tr->addWidget(cmd_S1OtherDb);
    const char* zoomButtons[] = {"+", "-"};
    for (int i = 0; i < 2; ++i) {
        Zoom[size_t(i)] = new QPushButton(QString::fromLatin1(zoomButtons[i]), this);
        Zoom[size_t(i)]->setToolTip(i == 0 ? QStringLiteral("ズーム（拡大）") : QStringLiteral("ズーム（縮小）"));
        // The height of the size hint is used as the width, which makes the button about square.
        Zoom[size_t(i)]->setFixedWidth(Zoom[size_t(i)]->sizeHint().height());
        connect(Zoom[size_t(i)], &QPushButton::clicked, this, [this, i] { Zoom_Click(i); });
        tr->addWidget(Zoom[size_t(i)]);
    }
    cmdClearClip = new QPushButton(QStringLiteral("ｸﾘｯﾌﾟｸﾘｱ"), this);
    cmdClearClip->setToolTip(QStringLiteral("コピーした範囲を解除します"));
    // Clears the copy state held in the application state, which blockCommand fills and 行挿入（ｺﾋﾟｰ）
    // depends on.
    connect(cmdClearClip, &QPushButton::clicked, this, [this] { func::ClearCopyBuf(project_.state().gridCopy); });
    tr->addWidget(cmdClearClip);
    addModeLabels(tr, QStringLiteral("表示モード"));
    row->addWidget(tools_);
    row->addStretch();
    top->addLayout(row);
    top_ = top;
    firstRow_ = row;

    auto* search = new QGroupBox(QStringLiteral("場所・材料・規格絞込"), this);
    fraSearchTop = search;
    auto* sr = new QHBoxLayout(search);
    const char16_t* kinds[] = {u"規格", u"材料", u"場所"};
    for (int i = 0; i < 3; ++i) {
        optSearchKind[size_t(i)] = new QRadioButton(QString::fromUtf16(kinds[i]), search);
        sr->addWidget(optSearchKind[size_t(i)]);
    }
    // 材料 is the kind searched unless the user picks another one.
    optSearchKind[1]->setChecked(true);
    sr->addWidget(new QLabel(QStringLiteral("キー"), search));
    txtSearchKey = new QLineEdit(search);
    sr->addWidget(txtSearchKey, 1);
    cmdSearch = new QPushButton(QStringLiteral("絞込"), search);
    cmdSearchCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), search);
    sr->addWidget(cmdSearch);
    sr->addWidget(cmdSearchCancel);
    connect(cmdSearch, &QPushButton::clicked, this, &Data_S1New::cmdSearch_Click);
    connect(txtSearchKey, &QLineEdit::returnPressed, this, &Data_S1New::cmdSearch_Click);
    connect(cmdSearchCancel, &QPushButton::clicked, this, &Data_S1New::cmdSearchCancel_Click);
    search->hide();
    top->addWidget(search);

    addGridView(top);
    addDispCheck();
    connect(SS_B1L, &platform::GridView::cellChanged, this, &Data_S1New::cellEdited);
    connect(SS_B1L, &platform::GridView::cellsChanged, this, &Data_S1New::blockEdited);
    connect(SS_B1L, &platform::GridView::cellDoubleClicked, this, &Data_S1New::SS_B1L_DblClick);
    connect(SS_B1L, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& at) {
                // The pop-up shares most of its actions with the main menu, so their states are
                // set right before it opens; the main menu sets its own again when it is next
                // opened.
                const finishlist::EditMenuState m = editMenuState(true);
                for (QAction* a : {mnu_Cut, mnu_Copy, mnu_Paste, mnu_Clear})
                    a->setEnabled(m.edit);
                mnu_Delete->setEnabled(m.insertCopyDelete);
                mnu_Select_In->setEnabled(m.masterRef);
                mnu_IR->setEnabled(m.addRows);
                mnu_pop_Insert_Spc->setEnabled(m.insertBlank);
                mnu_pop_Insert_Copy->setEnabled(m.insertCopyDelete);
                for (QAction* a : mnu_Xls)
                    a->setEnabled(m.edit && !engine_->detailView());
                mnu_pop_KikakuIn->setEnabled(kikakuOffered());
                mnu_pop_Edit->popup(at);
            });
    connect(SS_B1L, &platform::GridView::cellClicked, this, [this](int c, int r) {
        // recorded_ names the cell a pick is written to. The pickers are also told that this
        // window is now the one to serve.
        recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
        if (pickers_)
            pickers_->setCaller(this);
    });
    // The cell a pick goes to follows the cursor: a picker left open serves
    // the cell moved to by keys, as one clicked.
    connect(grid_.get(), &platform::GridModel::activeCellMoved, this, [this](int c, int r) {
        // Rows are counted from 1, so a move onto a header row leaves the last recorded cell in
        // force.
        if (r >= 1)
            recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
    });
    // The specification window follows the active row.
    connect(SS_B1L, &platform::GridView::leaveCell, this,
            [this](int, int r, int newCol, int newRow, bool* cancel) { kikakuLeaveCell(r, newCol, newRow, cancel); });
    storeWidthsWhenChanged();
}

// Brings the window from built to usable: colours, widths, the layout of 参照, then the part of the
// open room. The order matters: colours_ must be read before preselectPart, because loadPart
// paints the rows with them.
void Data_S1New::Load()
{
    loading_ = true;
    // The column colours: missing keys written with their defaults, then
    // read once for as long as the window is open.
    finishlist::ColorIni_Init();
    colours_ = finishlist::ScreenColours::fromSettings();
    prepareLoad();
    loadStoredWidths();
    engine_->optMode = Sansyo;
    applyMode(Sansyo);
    loading_ = false;
    // Drops whatever entry the filled combo box shows, so that preselectPart alone decides which
    // part is loaded.
    Combo1->setCurrentIndex(-1);
    preselectPart();
    // loadPart turns drawing on itself, but it does not run when no part was found for the room.
    grid_->setRedraw(true);
    place(); // with the controls of the mode shown
}

void Data_S1New::place()
{
    using platform::gridunits::kTwipsPerPixel;
    // The widths are in twips. At 15 twips to a pixel, 14600 gives 973 pixels and 18130 gives
    // 1208.
    int width = project_.state().kihonJohoOpt == 7 ? 14600 / kTwipsPerPixel : 18130 / kTwipsPerPixel;
    // Inside the shell: 10 from its left, 300 twips short of its right edge.
    // Where one row of controls would be wider, the buttons from 最新の情報に
    // 更新 on take a second row; never narrower than its controls ask for,
    // and then moved left as far as it must to stay inside the shell.
    int left = 10;
    // At 15 twips to a pixel, a shell 1200 wide leaves 1200 - 10 - 20 = 1170, which is less than
    // 1208, so 1170 is taken.
    if (const QWidget* shell = parentWidget())
        width = std::min(width, shell->width() - 10 - 300 / kTwipsPerPixel);
    // The indexOf test makes the move to a second row happen once: on a later call tools_ is no
    // longer in the first row, and the two rows stay.
    if (firstRow_ && minimumSizeHint().width() > width && firstRow_->indexOf(tools_) >= 0) {
        firstRow_->removeWidget(tools_);
        auto* second = new QHBoxLayout;
        second->setSpacing(3);
        second->addWidget(tools_);
        second->addStretch();
        top_->insertLayout(top_->indexOf(firstRow_) + 1, second);
        // Works the layout out again at once; the minimumSizeHint asked for below would otherwise
        // still describe the single row.
        top_->activate();
    }
    if (QWidget* shell = parentWidget()) {
        width = std::max(width, minimumSizeHint().width());
        // With a shell of 1200 and controls that need 1175, the sum 1200 - 20 - 1175 gives 5, so
        // the window starts at 5 and not at 10. The lower bound 0 applies when even that is not
        // enough.
        left = std::max(0, std::min(left, shell->width() - 300 / kTwipsPerPixel - width));
    }
    resize(std::max(width, 100), 4860 / kTwipsPerPixel);
    // The position is worked out in the shell's coordinates and turned into screen coordinates,
    // which suits a top-level window alone; an embedded one is not moved here.
    if (QWidget* shell = parentWidget(); shell && isWindow())
        move(shell->mapToGlobal(QPoint(left, 20)));
    // Applied last, so that a stored placement goes over the size and position computed above.
    func::restorePlacement(*this, placementSection(), true);
}

// Finds the entry that fits the room open in the take-off and loads it as if the user had chosen
// it. Without a match the grid is disabled, and loadPart enables it once a part is chosen.
void Data_S1New::preselectPart()
{
    int index = -1;
    if (side_.roomCategory() == 2) {
        // A room of category 2 takes the last entry without looking at its code. An empty combo
        // box gives -1 here and ends in the branch for no match.
        index = Combo1->count() - 1;
    } else {
        const QString code = side_.currentPartCode();
        // An empty code must be left out, because every text contains the empty string and entry 0
        // would be taken. For other codes the first entry whose text contains the code wins, so
        // the order of the entries counts.
        if (!code.trimmed().isEmpty())
            for (int i = 0; i < Combo1->count(); ++i)
                if (Combo1->itemText(i).contains(code)) {
                    index = i;
                    break;
                }
    }
    if (index < 0) {
        SS_B1L->setEnabled(false);
        return;
    }
    Combo1->setCurrentIndex(index);
    // Combo1_Click and the methods behind it read chosenIndex_, not the combo box, so it has to be
    // set before the call.
    chosenIndex_ = index;
    Combo1_Click();
}

// ---------------------------------------------------------------------------

bool Data_S1New::editModeChosen() const { return Option1[Henshu]->isChecked(); }

// ---------------------------------------------------------------------------

void Data_S1New::snapshot() { undo_.add(*grid_); }

// Starts the history anew from the grid as it stands, for changes that earlier snapshots no longer
// fit.
void Data_S1New::restartUndo() { undo_.restart(*grid_); }

// Handles one edited cell. In 編集 the row is marked first, so the save writes it, then codeEdited
// does its follow-up work, and the snapshot comes last so that one undo step holds the edit
// together with that work. In a list mode the row is not marked, since runListMode does the
// writing there.
void Data_S1New::cellEdited(int c, int r)
{
    changedSinceOpen_ = true;
    if (engine_->optMode != Henshu) {
        if (engine_->updMode != finishlist::ListMode::None)
            snapshot();
        return;
    }
    engine_->B1L_MarkChanged(r);
    codeEdited(c, r);
    snapshot();
}

void Data_S1New::blockEdited(const CellRange& block)
{
    if (inBlockOp())
        return; // blockOp reports the change once its key columns are back
    changedSinceOpen_ = true;
    if (engine_->optMode != Henshu)
        return;
    // Marks the rows of the whole block and takes one snapshot, so a block change is undone in one
    // step and not cell by cell.
    markBlockChanged(block);
    snapshot();
}

void Data_S1New::undo()
{
    if (engine_->optMode == Sansyo || !SS_B1L->isEnabled())
        return;
    // An open cell edit is ended before the grid is set back, so no editor stays open over a cell
    // whose content changes beneath it. redo does the same.
    SS_B1L->stopEdit(true);
    if (undo_.undo(*grid_))
        changedSinceOpen_ = true;
}

void Data_S1New::redo()
{
    if (engine_->optMode == Sansyo || !SS_B1L->isEnabled())
        return;
    SS_B1L->stopEdit(true);
    if (undo_.redo(*grid_))
        changedSinceOpen_ = true;
}

// Runs the block command with the number given in build. Copy works in 参照 too; the other four
// return unless 編集 is on. The open cell edit is ended first, so what was just typed is part of the
// block.
void Data_S1New::blockCommand(int which)
{
    if (!SS_B1L->isEnabled())
        return;
    const bool editing = engine_->optMode == Henshu;
    if (which != 0 && !editing)
        return;
    SS_B1L->stopEdit();
    if (which == 0) {
        // What the copy took decides what 行挿入（ｺﾋﾟｰ） inserts.
        Module2::CopyState& copy = project_.state().gridCopy;
        // Whole rows go through Spd_Copy, which records them for 行挿入（ｺﾋﾟｰ）; any other selection is
        // copied as a block of cells.
        if (Module2::wholeRowsSelected(*grid_)) {
            Module2::Spd_Copy(*grid_, copy);
            return;
        }
        blockOp(0);
        // Resets the record of an earlier row copy; otherwise 行挿入（ｺﾋﾟｰ） would still take the last
        // copy for whole rows.
        copy.SpdCopyRowMode = false;
        copy.SpdCopyWholeRows = 0;
        return;
    }
    if (which == 4) {
        // Whole rows only; the detail items of the lines removed go with
        // the save, so a delete left unsaved keeps them.
        if (const QScreen* sc = screen())
            QCursor::setPos(sc->geometry().center());
        // The second button, cancel, is the default, so pressing Enter without reading deletes
        // nothing.
        if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::DefaultButton2 | mb::Question,
                             QStringLiteral("削除確認"))
            != mb::OK)
            return;
        // Tested after the question: a selection of single cells deletes nothing even when the
        // user agreed.
        if (!Module2::wholeRowsSelected(*grid_))
            return;
        // The kikakuFollow calls, true before and false after, enclose each operation here that
        // moves or replaces rows, so an open specification window can follow. An early return
        // between the two would break the pair.
        kikakuFollow(true);
        // The delete marks are set while the rows are still in the grid; after Spd_Delete the
        // selection no longer stands on them.
        finishlist::B1L_UpdFlgSet(*engine_, finishlist::UpdDelete);
        Module2::Spd_Delete(*grid_, Module2::RowOpMode::NoZoom, nullptr);
        reapplyZoom();
        changedSinceOpen_ = true;
        // The history starts again after the delete, so 元に戻す does not go back to rows that have
        // been removed.
        undo_.restart(*grid_);
        kikakuFollow(false);
        return;
    }
    if (which == 2)
        kikakuFollow(true);
    blockOp(which);
    if (which == 2)
        kikakuFollow(false);
}

// ---------------------------------------------------------------------------

void Data_S1New::Combo1_Click()
{
    // Entry 0 loads all parts, so the user is asked first. On the answer 2 no part counts as
    // chosen: chosenIndex_ becomes -1, nothing is loaded, and methods that need a part return
    // early.
    if (chosenIndex_ == 0) {
        platform::db::Connection* c = project_.project();
        if (c && engine_->B1L_AllDspConfirm(*c) == 2) {
            chosenIndex_ = -1;
            return;
        }
    }
    if (engine_->taniRefused)
        return;
    loadPart();
}

// Reads the chosen part anew and rebuilds what depends on the rows: colours, locks, menu states
// and the undo history. When loadRows fails, none of these is touched. The rows in the grid are
// replaced, so callers must have saved or given up pending edits before.
void Data_S1New::loadPart()
{
    if (!loadRows(false))
        return;
    finishlist::Color_Set(*engine_, colours_);
    // The two list modes are laid out like 参照 at this point; renumber and Option1_Click start the
    // mode and call applyMode again after the load.
    applyMode(engine_->optMode == Henshu ? Henshu : Sansyo);
    grid_->setRedraw(true);
    // Filling the grid must not count as an edit by the user.
    grid_->setChangeMade(false);
    SS_B1L->setEnabled(chosenIndex_ >= 0);
    mnu_KikakuIn->setEnabled(kikakuOffered());
    undo_.restart(*grid_);
}

// Reloads without asking about edits. That costs no work, because applyMode shows the button in 参照
// alone.
void Data_S1New::cmdDataUpd_Click()
{
    if (engine_->taniRefused || chosenIndex_ < 0)
        return;
    loadPart();
    SS_B1L->setFocus();
}

// Sets a mode button to match the real mode. Its signals are blocked meanwhile, so putting it back
// after a refusal does not start Option1_Click for that button again.
void Data_S1New::setChecked(int index)
{
    const QSignalBlocker block(Option1[size_t(index)]);
    Option1[size_t(index)]->setChecked(true);
}

// Brings locks, menus, buttons and open side windows in line with mode `index`. It changes neither
// optMode nor updMode but reads updMode and chosenIndex_, so callers must start or end a list mode
// before they call it.
void Data_S1New::applyMode(int index)
{
    const bool edit = index == Henshu;
    const bool onePart = chosenIndex_ >= 0 && !engine_->allParts();
    const bool listMode = engine_->updMode != finishlist::ListMode::None;
    // While a list mode runs, the grid keeps the operation mode and locks it already has; only the
    // controls around it are set below.
    if (!listMode) {
        if (edit) {
            grid_->setOperationMode(GridModel::OperationMode::Normal);
            grid_->setSelBlockOptions(GridModel::SelRows | GridModel::SelBlocks);
            // The locks of the display mode and of the rows come back.
            grid_->setLocked(CellRange::all(), false);
            // Both calls must follow the general unlock above; run before it, the locks they set
            // would be cleared again.
            engine_->B1L_Display(engine_->displayMode());
            engine_->B1L_AllRowColor();
            grid_->setProtected(true);
        } else {
            // 参照 picks out single rows and locks every cell, so the grid takes no typing.
            grid_->setOperationMode(GridModel::OperationMode::SingleSelection);
            grid_->setProtected(true);
            grid_->setLocked(CellRange::all(), true);
        }
    }
    for (QAction* a : {mnu_Cut, mnu_Paste, mnu_Clear, mnu_Delete, mnu_Select_In, mnu_IR, mnu_Insert_Spc, mnu_Insert_Copy,
                       mnu_pop_Insert_Spc, mnu_pop_Insert_Copy})
        a->setEnabled(edit && !listMode);
    mnu_Copy->setEnabled(!listMode);
    mnu_SaiCrear->setEnabled(edit && !listMode);
    mnu_Line4->setVisible(edit && !listMode);
    mnu_FindList->setVisible(edit && !listMode);
    Command2->setEnabled(edit && onePart && !listMode);
    cmdDataUpd->setVisible(!edit && !listMode);
    // The caption follows what the action does: the filter bar in 参照, the search dialog elsewhere.
    mnu_Serch->setText(edit || listMode ? QStringLiteral("検索") : QStringLiteral("絞込"));
    mnu_Serch->setEnabled(true);
    mnu_Replace->setEnabled(edit && !listMode);
    if (edit || listMode)
        fraSearchTop->hide();
    // The replace dialog edits the grid (編集 only); the search dialog of
    // 編集 and of the list modes closes when 参照 comes back.
    if (!edit && !listMode)
        closeReplaceDialogs();
    Option1[Henshu]->setEnabled(!listMode);
    Option1[Sansyo]->setEnabled(!listMode);
    // While a list mode runs, just that mode's own button stays enabled. Otherwise both buttons
    // need 参照 and a single chosen part: with all parts shown, onePart is false and both are off.
    Option1[Furikae]->setEnabled(listMode ? engine_->updMode == finishlist::ListMode::Transfer : !edit && onePart);
    Option1[ReNum]->setEnabled(listMode ? engine_->updMode == finishlist::ListMode::OutputOrder : !edit && onePart);
    for (QRadioButton* b : Option2)
        b->setEnabled(onePart && !listMode);
    // The parent is the frame around the sort buttons, so the whole frame disappears when no part
    // or all parts are shown.
    Option2[0]->parentWidget()->setVisible(onePart);
    Combo1->setEnabled(!listMode);
    showListModeButtons(listMode);
    for (QAction* a : mnu_Xls)
        a->setEnabled(edit && !listMode);
    mnu_KikakuIn->setEnabled(kikakuOffered());
    // An open specification window takes the mode's access.
    kikakuFollow(false);
}

// Takes the list for this user before 編集 or a list mode starts. The take-off must first leave its
// room, then the project lock is asked for, and only then is the take-off disabled. On false no
// lock is held by this call, and the caller puts the mode button back.
bool Data_S1New::enterLocked()
{
    if (!lockHeld_) {
        if (!side_.leaveRoomForList())
            return false;
        app::AppState& s = project_.state();
        // This call both asks for the lock and takes it. On Busy, haitaUser holds the name shown
        // in the message, so it is read after the call.
        if (mdlChgSQL::HaitaLockKbn(s, app::LockKind::SiageList, project_.database()) == app::LockResult::Busy) {
            platform::msgBox(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が一覧編集中です。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return false;
        }
        lockHeld_ = true;
    }
    side_.setTakeoffEnabled(false);
    return true;
}

// May be called without a lock: the release is then skipped and the take-off is enabled all the
// same. Callers save first, since another user can take the list as soon as the lock is gone.
void Data_S1New::leaveLocked()
{
    if (lockHeld_)
        Edit_C1S2::upd_HaitaLock(project_.state(), project_.database(), app::LockKind::SiageList, true);
    lockHeld_ = false;
    side_.setTakeoffEnabled(true);
}

// Ends an open cell edit and checks the lines; false means the user has to correct something. In
// 細目表示 the checks on the list lines are passed over, but the edit is still ended, so what was
// typed reaches the save.
bool Data_S1New::checkList()
{
    SS_B1L->stopEdit();
    if (engine_->detailView())
        return true;
    return finishlist::CheckBeforeSave(*engine_, checkRemedy());
}

bool Data_S1New::saveList()
{
    // The specification window writes its lines back and closes first.
    kikakuClose();
    const finishlist::SaveResult r = runSave();
    if (r == finishlist::SaveResult::Failed)
        return false;
    // A result other than Failed counts as success, including a run that had nothing to write. The
    // room is drawn again only after a save that recorded changes, because its lines may show
    // finishes from this list.
    if (r == finishlist::SaveResult::Saved && !engine_->changed.empty())
        side_.redisplayRoom();
    return true;
}

// Saves the pending edits before something replaces the rows; false keeps the user on the current
// part. Outside 編集 there is nothing to save and the answer is true. Command2_Click and
// setDisplayMode call it for the same reason. The lock and 編集 stay as they are.
bool Data_S1New::Combo1_GotFocus()
{
    if (engine_->optMode != Henshu || chosenIndex_ < 0)
        return true;
    if (!checkList() || !saveList()) {
        SS_B1L->setFocus();
        return false;
    }
    return true;
}

// Moves between the modes. The radio button has already changed when this runs, so each refusal
// sets it back with setChecked. optMode changes only after the step that can fail has succeeded:
// the lock on entering 編集, the start of a list mode, or the save on returning to 参照.
void Data_S1New::Option1_Click(int index)
{
    const int current = engine_->optMode;
    if (index == current && engine_->updMode == finishlist::ListMode::None)
        return;
    if (index == Henshu) {
        if (chosenIndex_ < 0) {
            platform::msgBox(QStringLiteral("部位を選択してください"), mb::Exclamation, QStringLiteral("確認"));
            setChecked(current);
            return;
        }
        if (!enterLocked()) {
            setChecked(current);
            SS_B1L->setFocus();
            return;
        }
        // The filter of 参照 may have hidden rows; editing starts with all of them in view.
        engine_->Spd_ShowAllRows();
        engine_->optMode = Henshu;
        setChecked(Henshu);
        applyMode(Henshu);
        // The list of another project is not offered while this one is being edited; the return to
        // 参照 enables it again if a picker is set.
        cmd_S1OtherDb->setEnabled(false);
        undo_.restart(*grid_);
        SS_B1L->setFocus();
        return;
    }
    if (index == Furikae || index == ReNum) {
        // A list mode starts from 参照 with exactly one part chosen. From 編集 the user has to go back
        // to 参照 first, which saves the edits.
        if (engine_->updMode != finishlist::ListMode::None || current != Sansyo || chosenIndex_ < 0
            || engine_->allParts()) {
            setChecked(current);
            return;
        }
        if (!enterLocked()) {
            setChecked(current);
            return;
        }
        grid_->setRedraw(false);
        // The list modes work on the lines of the list, so 細目表示 gives way to the display of names
        // before the load.
        if (engine_->detailView())
            engine_->B1L_Display(finishlist::DisplayMode::Name);
        // Loaded again now that the lock is held, so the list mode begins with the rows as they
        // are stored.
        loadPart();
        const bool begun = finishlist::B1L_ModeBegin(*engine_, index == Furikae ? finishlist::ListMode::Transfer
                                                                                : finishlist::ListMode::OutputOrder);
        grid_->setRedraw(true);
        // optMode is still 参照 here, so going back takes no more than releasing the lock and
        // resetting the button and the controls.
        if (!begun) {
            leaveLocked();
            setChecked(Sansyo);
            applyMode(Sansyo);
            return;
        }
        engine_->optMode = index;
        setChecked(index);
        applyMode(index);
        undo_.restart(*grid_);
        SS_B1L->setFocus();
        return;
    }
    // 参照
    if (engine_->updMode != finishlist::ListMode::None) {
        // A list mode left through 参照 writes nothing.
        endListMode();
        return;
    }
    if (current == Henshu) {
        if (!checkList() || !saveList()) {
            // The window stays in 編集 with the lock held and every edit.
            setChecked(Henshu);
            SS_B1L->setFocus();
            return;
        }
        // The project is told of the change only when something was edited since the window opened
        // or since the last such note.
        if (changedSinceOpen_)
            mdlChgSQL::SetInputEditChk(project_.project(), 0, 1);
        changedSinceOpen_ = false;
    }
    // Only after the commit: the lock goes and the take-off is enabled again.
    leaveLocked();
    // Must be set before loadPart, which takes the grid's layout and locks from optMode.
    engine_->optMode = Sansyo;
    setChecked(Sansyo);
    loadPart();
    cmd_S1OtherDb->setEnabled(projectPicker_ != nullptr);
}

// Ends a list mode without writing anything. B1L_ModeEnd comes first because loadPart calls
// applyMode, which would keep the list-mode controls as long as updMode is set. The reload then
// discards numbers typed but not written.
void Data_S1New::endListMode()
{
    finishlist::B1L_ModeEnd(*engine_);
    leaveLocked();
    engine_->optMode = Sansyo;
    setChecked(Sansyo);
    loadPart();
    SS_B1L->setFocus();
}

// Writes the result of the running list mode and goes back to 参照. When runListMode returns false,
// the mode, the lock and the entries stay, so the user can correct them and try again.
void Data_S1New::Com_Update_Click()
{
    const bool transfer = engine_->updMode == finishlist::ListMode::Transfer;
    if (!runListMode())
        return;
    changedSinceOpen_ = true;
    mdlChgSQL::SetInputEditChk(project_.project(), 0, 1);
    changedSinceOpen_ = false;
    // A transfer can change what the open room shows, so the room is drawn again; a new output
    // order leaves it alone.
    if (transfer)
        side_.redisplayRoom();
    endListMode();
}

void Data_S1New::Com_Cancel_Click()
{
    SS_B1L->stopEdit();
    endListMode();
}

// Numbers the lines in the given order and stays in the list mode. After a successful run the rows
// are read again, which replaces the grid's content, so the mode is kept in a local variable,
// started once more and its controls set again. The undo history restarts in either case.
void Data_S1New::renumber(int order)
{
    if (runRenumber(order)) {
        changedSinceOpen_ = true;
        const finishlist::ListMode mode = engine_->updMode;
        loadPart();
        finishlist::B1L_ModeBegin(*engine_, mode);
        applyMode(engine_->optMode);
    }
    undo_.restart(*grid_);
}

void Data_S1New::Command2_Click()
{
    if (engine_->optMode != Henshu || chosenIndex_ < 0 || engine_->allParts())
        return;
    // The pending edits go to the database before a part is added; if the check or the save fails,
    // no part is added.
    if (!Combo1_GotFocus())
        return;
    // The callback sets the controls for the current mode again.
    addPart([this] { applyMode(engine_->optMode); });
}

// Switches between names, codes, details and prices with remarks. Three of them are views of the
// same lines, while 細目 shows other data, so going into or out of it in 編集 saves first. A failed
// check or save leaves the display as it was.
void Data_S1New::setDisplayMode(finishlist::DisplayMode mode)
{
    if (mode == engine_->displayMode())
        return;
    platform::db::Connection* c = project_.project();
    // True when exactly one of the old and the new display is 細目. From names to codes it is false
    // and nothing is saved; from names to 細目 it is true.
    const bool crossesDetail = (mode == finishlist::DisplayMode::Saimoku) != engine_->detailView();
    if (crossesDetail && !Combo1_GotFocus())
        return;
    grid_->setRedraw(false);
    engine_->B1L_Display(mode);
    if (mode == finishlist::DisplayMode::Saimoku && c && chosenIndex_ >= 0)
        engine_->B1L_SaiLoad(*c);
    loadStoredWidths();
    // B1L_Display sets the locks of the new display as editing needs them, so outside 編集 the whole
    // grid is locked again.
    if (engine_->optMode != Henshu)
        grid_->setLocked(CellRange::all(), true);
    grid_->setRedraw(true);
    undo_.restart(*grid_);
}

void Data_S1New::cmdSearch_Click()
{
    // Return in the key field leads here as well as the button, so the mode is tested again.
    if (engine_->optMode != Sansyo || engine_->updMode != finishlist::ListMode::None)
        return;
    // The buttons name the column searched: 規格, 材料, 場所.
    const int kind = optSearchKind[0]->isChecked() ? 2 : optSearchKind[2]->isChecked() ? 0 : 1;
    grid_->setRedraw(false);
    // `kind` runs against the order of the buttons: 規格 is button 0 but kind 2, 場所 is button 2 but
    // kind 0, and 材料 is 1 in both.
    finishlist::B1L_Search(*engine_, txtSearchKey->text(), kind);
    grid_->setRedraw(true);
}

// Takes the filter away and shows all rows. Child detail rows come into view with them, so the
// button that hides those rows gets back its starting tag and caption; otherwise it would offer to
// show what is already visible.
void Data_S1New::cmdSearchCancel_Click()
{
    fraSearchTop->hide();
    cmdChildSaiOnOff->setProperty("tag", QStringLiteral("0"));
    cmdChildSaiOnOff->setText(QStringLiteral("子細目非表示"));
    engine_->Spd_ShowAllRows();
    grid_->setTopRow(1);
}

// Pastes the finish of the clicked row into the room open in the take-off, through the target that
// side_ supplies. It acts in 参照 alone, so a double click in 編集 or in a list mode never changes the
// room.
void Data_S1New::SS_B1L_DblClick(int c, int r)
{
    if (engine_->optMode != Sansyo || engine_->updMode != finishlist::ListMode::None)
        return;
    platform::db::Connection* db = project_.project();
    if (!db)
        return;
    try {
        finishlist::B1L_D9Paste(*engine_, *db, c, r, side_.pasteTarget(), project_.state().kihonJohoOpt);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

// Does what must succeed before the window may close; false keeps it open. A list mode is left
// after a question, and edits are checked and saved. Only then is the lock released, so a failed
// save leaves the user in 編集 with the lock and the edits.
bool Data_S1New::closeChecks()
{
    if (engine_->updMode != finishlist::ListMode::None) {
        if (!confirmLeaveListMode())
            return false;
        // Ends the mode without the reload of endListMode, since the rows are not needed any more.
        // optMode is still the list mode's value, so the save for 編集 below is passed over.
        finishlist::B1L_ModeEnd(*engine_);
    }
    if (engine_->optMode == Henshu && chosenIndex_ >= 0) {
        // Only what was typed counts as changed (see the finish list screen).
        if (SS_B1L->isEditing())
            SS_B1L->stopEdit();
        if (!checkList() || !saveList())
            return false;
    }
    // Also covers edits saved earlier, for example on a change of part, which did not write this
    // note.
    if (changedSinceOpen_)
        mdlChgSQL::SetInputEditChk(project_.project(), 0, 1);
    changedSinceOpen_ = false;
    leaveLocked();
    engine_->optMode = Sansyo;
    return true;
}

void Data_S1New::closeEvent(QCloseEvent* e)
{
    // A further close event after a successful one is accepted at once, so checks, saves and
    // clean-up run a single time.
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
    closeReplaceDialogs();
    releaseNames();
    undo_.clear();
    // The pickers can outlive this window, so their link to it is cut here.
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    func::savePlacement(*this, placementSection(), true);
    // closing_ is already set, so the change of activation that follows the close does not touch
    // the hints again in changeEvent.
    statusHints(0);
    e->accept();
}

// ---------------------------------------------------------------------------

bool Data_S1New::rowsEditable() const
{
    // The common gate for row commands, pastes from the sheet and picks: 編集, no list mode, an
    // enabled grid and not 細目表示, where the rows hold detail items.
    return engine_->optMode == Henshu && engine_->updMode == finishlist::ListMode::None && SS_B1L->isEnabled()
           && !engine_->detailView();
}

// Opens the master that fits the column of the active cell. Kind 0 means there is nothing to
// choose from for that cell. The cell is recorded before the picker opens, so the pick comes back
// to it.
void Data_S1New::mnu_Select_In_Click()
{
    if (!rowsEditable() || !pickers_)
        return;
    const int c = grid_->activeCol(), r = grid_->activeRow();
    const finishlist::MasterRefTarget t
        = finishlist::B1L_MstSansyoTarget(*engine_, c, r, project_.state().sanshoKind, kamokuContext_);
    if (t.kind == 0)
        return;
    recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
    pickers_->setCaller(this);
    finishlist::ui::openMasterRef(*pickers_, t);
}

bool Data_S1New::takesPicks() const { return rowsEditable(); }

platform::GridModel* Data_S1New::pickGrid(const QString& control) { return pickGridNamed(control); }

// Runs after a picker has written a cell. A change is noted only when pickWritten reports one; the
// undo step is taken separately in saveUndo.
void Data_S1New::followUp(pickers::FollowUp what, const QString& control, int c, int r)
{
    if (pickWritten(what == pickers::FollowUp::CodeToName, control, c, r))
        changedSinceOpen_ = true;
}

void Data_S1New::saveUndo(const QString& control, bool)
{
    // Picks meant for another control take no snapshot, because the history covers this grid
    // alone.
    if (control == QStringLiteral("SS_B1L"))
        snapshot();
}

int Data_S1New::editionCode() const { return project_.state().kihonJohoOpt; }

void Data_S1New::mnu_IR_Click()
{
    if (!rowsEditable())
        return;
    // Adds 100 empty rows at the end, so 300 rows become 400. Empty rows hold nothing to save, and
    // changedSinceOpen_ is left alone.
    grid_->setMaxRows(grid_->maxRows() + 100);
    SS_B1L->setFocus();
    grid_->setEditModePermanent(true);
    reapplyZoom();
}

void Data_S1New::mnu_Insert_Spc_Click()
{
    if (!rowsEditable())
        return;
    SS_B1L->stopEdit();
    const int r1 = grid_->selRow1(), r2 = grid_->selRow2();
    if (r1 < 1 || r2 < r1)
        return;
    kikakuFollow(true);
    Module2::Spd_InsertSpc(*grid_, Module2::RowOpMode::NoZoom, nullptr);
    // The new rows and the lines on either side are written by the save.
    for (int r = std::max(1, r1 - 1); r <= r2 + 1; ++r)
        engine_->B1L_MarkChanged(r);
    reapplyZoom();
    changedSinceOpen_ = true;
    undo_.restart(*grid_);
    kikakuFollow(false);
}

// Inserts the rows taken by the last whole-row copy. When nothing is inserted, history and change
// flag stay as they were, but kikakuFollow is still called the second time to complete the pair.
void Data_S1New::mnu_Insert_Copy_Click()
{
    if (!rowsEditable())
        return;
    kikakuFollow(true);
    const bool inserted = insertCopiedRows();
    if (inserted) {
        reapplyZoom();
        changedSinceOpen_ = true;
        undo_.restart(*grid_);
    }
    kikakuFollow(false);
}

void Data_S1New::kikakuWrittenBack(int)
{
    changedSinceOpen_ = true;
    snapshot();
}

void Data_S1New::xlsPaste(int kind)
{
    if (!rowsEditable())
        return;
    SS_B1L->stopEdit();
    // The return value counts what was pasted. Zero leaves no trace in the history; otherwise one
    // snapshot covers the whole paste, so a single undo takes it back.
    if (finishlist::B1L_XlsPaste(*engine_, QGuiApplication::clipboard()->text(), kind) > 0) {
        changedSinceOpen_ = true;
        snapshot();
    }
}

void Data_S1New::mnu_StdColWidth_Click() { resetWidths(project_.state().kihonJohoOpt); }

void Data_S1New::mnu_ViewZoom_Click(int index)
{
    // rowOp_ tells zoomGrid whether the call comes from a row operation or from the user's own
    // choice of zoom.
    if (zoomGrid(index, project_.zoom, rowOp_))
        SS_B1L->setFocus();
}

void Data_S1New::Zoom_Click(int index)
{
    // Button 0 goes one step up, button 1 one step down. At step 6 the plus button gives 7, and at
    // step 0 the minus button gives -1; both are outside the range and ignored.
    const int next = finishlist::ui::storedZoom() + (index == 0 ? 1 : -1);
    if (next >= 0 && next <= 6)
        mnu_ViewZoom_Click(next);
}

// Rows inserted, added or deleted with RowOpMode::NoZoom or setMaxRows do not take the zoom by
// themselves, so the stored step is applied once more. rowOp_ is true for just this call.
void Data_S1New::reapplyZoom()
{
    rowOp_ = true;
    mnu_ViewZoom_Click(finishlist::ui::storedZoom());
    rowOp_ = false;
}

void Data_S1New::FindListdata()
{
    if (engine_->optMode != Henshu || engine_->updMode != finishlist::ListMode::None || !SS_B1L->isEnabled())
        return;
    SS_B1L->stopEdit();
    // The qualified name reaches the shared function; without it the method would call itself.
    // True means that the grid was changed.
    if (finishlist::ui::FindListdata(*this)) {
        changedSinceOpen_ = true;
        undo_.restart(*grid_);
    }
}

// Copies detail items in a dialog that works on the database, not on this grid. Edits are
// therefore saved before it opens and the part is loaded again after it closes. The scroll
// position and the active cell are read first and set back last, because the load loses them.
void Data_S1New::mnu_SaiCopy_Click()
{
    platform::db::Connection* c = project_.project();
    if (!c || !SS_B1L->isEnabled())
        return;
    const int top = grid_->topRow(), row = grid_->activeRow(), column = grid_->activeCol();
    // In 編集 the pending edits are saved first; 編集 and its lock stay.
    if (engine_->optMode == Henshu && engine_->updMode == finishlist::ListMode::None) {
        // The line the cursor stands on is marked too, so that the save before the dialog writes
        // it.
        markActiveRow();
        if (!checkList() || !saveList()) {
            SS_B1L->setFocus();
            return;
        }
    }
    {
        // The block ends the dialog's life before the list is read again.
        Data_B1Sai dialog(*c, this);
        dialog.Display(Data_B1Sai::Mode::Copy, 1);
    }
    Combo1_Click();
    grid_->setTopRow(top);
    grid_->setActiveCell(column, row);
}

void Data_S1New::mnu_SaiCrear_Click()
{
    if (engine_->optMode != Henshu || engine_->updMode != finishlist::ListMode::None || !SS_B1L->isEnabled())
        return;
    SS_B1L->stopEdit();
    // False means nothing was cleared, so neither the change flag nor the history is touched.
    if (!finishlist::B1L_SaiClear(*engine_))
        return;
    changedSinceOpen_ = true;
    undo_.restart(*grid_);
}

void Data_S1New::replacedByDialog()
{
    // The dialog writes into the grid on its own, so the change flag and the undo step are added
    // here.
    changedSinceOpen_ = true;
    snapshot();
}

void Data_S1New::detailSearchKey()
{
    // Ctrl+Alt+S: the replace dialog, in 編集 only (in the other modes the
    // list is not held and a replacement would never be saved).
    if (engine_->optMode == Henshu && engine_->updMode == finishlist::ListMode::None)
        openReplaceDialog(kyotu::ReplaceDialog::Replace);
}

// Sets or removes the picker for 他物件参照. The picker is not owned here and has to live as long as it
// is set. The old connection is cut first, because a second call would otherwise make one click
// open two lists; nullptr leaves the button off.
void Data_S1New::setProjectPicker(app::ProjectPicker* picker)
{
    projectPicker_ = picker;
    cmd_S1OtherDb->setEnabled(picker != nullptr);
    QObject::disconnect(cmd_S1OtherDb, &QPushButton::clicked, this, nullptr);
    if (picker)
        connect(cmd_S1OtherDb, &QPushButton::clicked, this, &Data_S1New::cmd_S1OtherDb_Click);
}

void Data_S1New::cmd_S1OtherDb_Click()
{
    if (!projectPicker_)
        return;
    // The shell's window becomes the owner, so the other list does not depend on this window;
    // without a parent this window takes that place.
    QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    // One other project's list at a time; this window gives way to it.
    for (Data_D9S1_Sansyo* open : owner->findChildren<Data_D9S1_Sansyo*>())
        open->close();
    // Has to follow the loop: closing an earlier list emits closed, and the handler connected
    // below shows this window again.
    hide();
    // The reference take-off and the floating tools stand aside while the
    // project is chosen.
    QPointer<QWidget> reference = owner->findChild<QWidget*>(QStringLiteral("Data_D9_Sansyo"));
    // Remembered so that only a reference window that was visible is brought back afterwards.
    const bool referenceShown = reference && reference->isVisible();
    if (referenceShown)
        reference->hide();
    func::CtlFloatingTools(project_.toolWindows(), func::FormAction::Hide);
    QPointer<Data_D9S1_Sansyo> other = Data_D9S1_Sansyo::pickAndShow(project_, *projectPicker_, &side_, owner, 1,
                                                                     Data_D9S1_Sansyo::Opener::TakeoffList);
    // The tools and the reference window return before the result is looked at, so a cancelled
    // choice restores them too.
    func::CtlFloatingTools(project_.toolWindows(), func::FormAction::Show);
    if (reference && referenceShown)
        reference->show();
    // Cancelled, or the database could not be opened: no closed signal will come, so this window
    // has to show itself.
    if (!other) {
        show();
        return;
    }
    // This window comes back when the other project's list closes.
    QPointer<Data_S1New> self(this);
    // With this window as the context object, the connection ends when the window is destroyed, so
    // a later close of the other list calls nothing.
    connect(other, &Data_D9S1_Sansyo::closed, this, [self] {
        if (self) {
            self->show();
            self->raise();
        }
    });
}

void Data_S1New::changeEvent(QEvent* e)
{
    // Sets the status bar hints when the window gains the focus and clears them when it loses it.
    // During closing it stays out of the way, since closeEvent has already cleared them.
    if (e->type() == QEvent::ActivationChange && !closing_)
        statusHints(isActiveWindow() ? 6 : 0);
    QWidget::changeEvent(e);
}
