/*
 * Shows the lines of a finish-list library in a grid, either for editing or read-only, the role
 * being fixed at construction. The constructor only builds the menus, controls and signal
 * connections; Load has to follow, because it sets the engine's mode, fills the part list and
 * opens the first part. Edits mark their rows as changed, and B1New_DataChk followed by
 * B1New_DataUpd checks and stores them before a part is added and when the window closes. Commands
 * that alter rows first ask rowsEditable, and recorded_ holds the cell that a pick from a master
 * picker is meant for.
 */
#include "finishlist/ui/data_sl.h"

#include "finishlist/clipboard.h"
#include "finishlist/engine_keys.h"
#include "finishlist/engine_learning.h"
#include "finishlist/ui/add_bui.h"

#include "finishlist/library.h"
#include "finishlist/library_paste.h"
#include "finishlist/save.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::CellRange;
using platform::GridModel;
namespace col = finishlist::col;
namespace mb = platform::mb;

// The library is held by reference, so it must outlive the window. Cd_EditFlg is const and already
// set when build reads it, which is why one window cannot switch roles later.
Data_SL::Data_SL(finishlist::Library& library, Role role, platform::db::Connection* options, QWidget* parent)
    : dialogs::ModalDialog(parent), ListHost(*this, finishlist::HostLibrary), Cd_EditFlg(role), lib_(library),
      options_(options)
{
    setObjectName(QStringLiteral("Data_SL"));
    setWindowTitle(Cd_EditFlg == Role::Maintenance ? QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙﾒﾝﾃﾅﾝｽ")
                                                   : QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ参照"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setStyleSheet(QStringLiteral("#Data_SL { background-color: rgb(51, 204, 204); }"));
    build();
}

Data_SL::~Data_SL() = default;

// The role decides which menu actions come into being. The maintenance-only ones stay null in
// reference, so code that touches them has to test the role or the pointer first, as editMenuSet,
// clipboardAction and Load do.
void Data_SL::build()
{
    const bool maint = Cd_EditFlg == Role::Maintenance;
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    if (maint) {
        mnu_File = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
        mnu_End = mnu_File->addAction(QStringLiteral("閉じる(&C)"));
        connect(mnu_End, &QAction::triggered, this, &QWidget::close);
    } else {
        mnu_Close = bar->addAction(QStringLiteral("閉じる(&X)"));
        connect(mnu_Close, &QAction::triggered, this, &QWidget::close);
    }
    mnu_Edit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_pop_Edit = new QMenu(QStringLiteral("編集"), this);
    if (maint)
        buildEditMenu();
    const char16_t* disp[] = {u"名称表示(&N)", u"ｺｰﾄﾞ表示(&Z)", u"単価・備考表示(&T)"};
    const finishlist::DisplayMode modes[] = {finishlist::DisplayMode::Name, finishlist::DisplayMode::Code,
                                             finishlist::DisplayMode::TankaBiko};
    for (int i = 0; i < 3; ++i) {
        mnu_Disp[size_t(i)] = mnu_Edit->addAction(QString::fromUtf16(disp[i]));
        mnu_pop_Edit->addAction(mnu_Disp[size_t(i)]);
        // The mode is copied for each pass and captured by value, because the lambda runs long
        // after the loop has ended. Both menus share the same action, so one connection serves the
        // menu bar and the pop-up.
        const finishlist::DisplayMode m = modes[i];
        connect(mnu_Disp[size_t(i)], &QAction::triggered, this, [this, m] { setDisplayMode(m); });
    }
    setDisplayActions({{modes[0], mnu_Disp[0]}, {modes[1], mnu_Disp[1]}, {modes[2], mnu_Disp[2]}});
    if (maint) {
        mnu_MASTER = bar->addMenu(QStringLiteral("ﾏｽﾀｰ(&M)"));
        QMenu* names = mnu_MASTER->addMenu(QStringLiteral("名称ﾏｽﾀｰ(&A)"));
        names->setObjectName(QStringLiteral("mnu_MEISYOU_MST"));
        const char16_t* captions[] = {u"種目", u"部分", u"科目", u"部位", u"集計", u"ﾀｲﾌﾟ", u"部屋", u"材料", u"規格", u"場所"};
        // The picker kinds are not simply the index plus one: 10 is left out here because the unit
        // master has its own item below, so the tenth caption opens kind 11. Captions and kinds
        // must keep the same order.
        const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
        for (int i = 0; i < 10; ++i) {
            const int kind = kinds[i];
            connect(names->addAction(QString::fromUtf16(captions[i])), &QAction::triggered, this,
                    [this, kind] { masterPicker(kind); });
        }
        connect(mnu_MASTER->addAction(QStringLiteral("単位ﾏｽﾀｰ(&C)...")), &QAction::triggered, this,
                [this] { masterPicker(10); });
        mnu_Print = bar->addMenu(QStringLiteral("印刷(&P)"));
        mnu_PrintOut = mnu_Print->addAction(QStringLiteral("印刷..."));
        // The print belongs to the report screens; its opener hands it in.
        mnu_PrintOut->setEnabled(false);
        // printer_ is read when the item is triggered, so a printer set after construction is used
        // without connecting again.
        connect(mnu_PrintOut, &QAction::triggered, this, [this] {
            if (printer_)
                printer_->printLibrary(lib_, this);
        });
    }

    auto* row = new QHBoxLayout;
    addPartCombo(row);
    addPartButton(row);
    // The button is hidden in reference, not left out, so loadPart can set its enabled state in
    // both roles without a null check.
    Command2->setVisible(maint);
    connect(Command2, &QPushButton::clicked, this, &Data_SL::Command2_Click);
    addSortFrame(row, QStringLiteral("仕上リスト表示順"));
    addModeLabels(row, QString());
    addChildDetailButton(row);
    cmdClearClip = new QPushButton(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞｸﾘｱ"), this);
    connect(cmdClearClip, &QPushButton::clicked, this, [this] { clearCopy(); });
    row->addWidget(cmdClearClip);
    row->addStretch();
    d9n_end = new QPushButton(QStringLiteral("閉じる"), this);
    d9n_end->setVisible(!maint);
    connect(d9n_end, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(d9n_end);
    top->addLayout(row);

    addGridView(top);
    connect(SS_B1L, &platform::GridView::cellChanged, this, &Data_SL::cellEdited);
    connect(SS_B1L, &platform::GridView::cellDoubleClicked, this, &Data_SL::SS_B1L_DblClick);
    connect(SS_B1L, &platform::GridView::cellsChanged, this, &Data_SL::blockEdited);
    // A click also makes this window the pickers' caller, whereas a cursor move by keys only
    // updates the recorded cell.
    connect(SS_B1L, &platform::GridView::cellClicked, this, [this](int c, int r) {
        recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
        if (pickers_ && Cd_EditFlg == Role::Maintenance)
            pickers_->setCaller(this);
    });
    // The cell a pick goes to follows the cursor: a picker left open serves
    // the cell moved to by keys, as one clicked.
    connect(grid_.get(), &platform::GridModel::activeCellMoved, this, [this](int c, int r) {
        // Data rows count from 1, so a move to row 0 leaves the last recorded cell as it was.
        if (r >= 1)
            recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
    });
    connect(SS_B1L, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        // The pop-up has no aboutToShow connection of its own, so its items must be enabled or
        // disabled here before it appears.
        editMenuSet(true);
        mnu_pop_Edit->popup(at);
    });
    // The height works out as 4905 / 15 = 327 pixels.
    resize(900, 4905 / 15);
}

// Runs before build adds the three display-mode actions, so those end up below the edit commands
// in both menus. mnu_Edit and mnu_pop_Edit must already exist.
void Data_SL::buildEditMenu()
{
    QMenu* edit = mnu_Edit;
    mnu_Select_In = edit->addAction(QStringLiteral("マスタ参照(&A)..."));
    connect(mnu_Select_In, &QAction::triggered, this, &Data_SL::B1L_MstSansyo);
    mnu_pop_Edit->addAction(mnu_Select_In);
    mnu_pop_Edit->addSeparator();
    mnu_IR = edit->addAction(QStringLiteral("行の追加(&R)"));
    mnu_IR->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Each use adds 100 rows at the bottom, so a grid of 500 rows grows to 600. The open editor is
    // ended before the grid is resized, and permanent edit mode is set again afterwards.
    connect(mnu_IR, &QAction::triggered, this, [this] {
        if (!rowsEditable())
            return;
        SS_B1L->stopEdit();
        grid_->setMaxRows(grid_->maxRows() + 100);
        SS_B1L->setFocus();
        grid_->setEditModePermanent(true);
    });
    mnu_Cut = edit->addAction(QStringLiteral("切り取り(&T)"));
    mnu_Cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnu_Copy = edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    mnu_Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnu_Paste = edit->addAction(QStringLiteral("貼り付け(&P)"));
    mnu_Paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnu_Insert_Spc = edit->addAction(QStringLiteral("行挿入（空白）(&H)"));
    mnu_Insert_Spc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    mnu_Insert_Copy = edit->addAction(QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"));
    mnu_Insert_Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    mnu_Clear = edit->addAction(QStringLiteral("ｸﾘｱ(&K)"));
    mnu_Clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    mnu_Delete = edit->addAction(QStringLiteral("行削除(&D)"));
    mnu_Delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    edit->addSeparator();
    mnu_Xls_PasteZai = edit->addAction(QStringLiteral("EXCEL材料名称貼り付け"));
    mnu_Xls_PasteKikaku = edit->addAction(QStringLiteral("EXCEL規格名称貼り付け"));
    mnu_Xls_PasteZaiKikaku = edit->addAction(QStringLiteral("EXCEL材料・規格名称貼り付け"));
    edit->addSeparator();
    for (QAction* a : {mnu_Cut, mnu_Copy, mnu_Paste, mnu_Clear, mnu_Insert_Spc, mnu_Insert_Copy, mnu_Delete})
        a->setShortcutContext(Qt::WindowShortcut);
    // The position in this array is the command number given to blockCommand: 0 copy, 1 cut, 2
    // paste, 3 clear. The menu itself lists cut before copy, so this order must follow
    // clipboardAction and not the menu.
    const QAction* blockActions[] = {mnu_Copy, mnu_Cut, mnu_Paste, mnu_Clear};
    for (int i = 0; i < 4; ++i)
        connect(blockActions[i], &QAction::triggered, this, [this, i] { blockCommand(i); });
    connect(mnu_Insert_Spc, &QAction::triggered, this, &Data_SL::mnu_Insert_Spc_Click);
    connect(mnu_Insert_Copy, &QAction::triggered, this, &Data_SL::mnu_Insert_Copy_Click);
    connect(mnu_Delete, &QAction::triggered, this, &Data_SL::mnu_Delete_Click);
    connect(mnu_Xls_PasteZai, &QAction::triggered, this, [this] { xlsPaste(0); });
    connect(mnu_Xls_PasteKikaku, &QAction::triggered, this, [this] { xlsPaste(1); });
    connect(mnu_Xls_PasteZaiKikaku, &QAction::triggered, this, [this] { xlsPaste(2); });
    // Item states are refreshed as the menu opens. A shortcut key does not open the menu, so the
    // command handlers test rowsEditable again themselves.
    connect(edit, &QMenu::aboutToShow, this, [this] { editMenuSet(false); });
    // The pop-up repeats the items without their keys.
    mnu_pop_Insert_Copy = finishlist::ui::addPopupEditItems(*mnu_pop_Edit, {mnu_IR, mnu_Cut, mnu_Copy, mnu_Paste, mnu_Insert_Spc},
                                                            mnu_Clear, mnu_Delete,
                                                            {mnu_Xls_PasteZai, mnu_Xls_PasteKikaku, mnu_Xls_PasteZaiKikaku});
    // The pop-up has its own action for inserting copied rows, which therefore needs a second
    // connection here and its own entry in editMenuSet.
    connect(mnu_pop_Insert_Copy, &QAction::triggered, this, &Data_SL::mnu_Insert_Copy_Click);
}

// Four things must hold together: the maintenance role, an enabled grid, a chosen part and the
// engine in mode 1, which Load sets for maintenance. takesPicks gives the same answer, so picks
// and edit commands are accepted under the same conditions.
bool Data_SL::rowsEditable() const
{
    return Cd_EditFlg == Role::Maintenance && SS_B1L->isEnabled() && chosenIndex_ >= 0 && engine_->optMode == 1;
}

// Combines two answers: editMenuState says which groups suit the cell and selection, and
// rowsEditable says whether editing is possible at all. With no part chosen every item set here is
// therefore disabled, whatever is selected. Reference returns early because these actions were not
// created.
void Data_SL::editMenuSet(bool popup)
{
    if (Cd_EditFlg != Role::Maintenance)
        return;
    const finishlist::EditMenuState m = editMenuState(popup);
    const bool on = rowsEditable();
    for (QAction* a : {mnu_Cut, mnu_Copy, mnu_Paste, mnu_Clear, mnu_Xls_PasteZai, mnu_Xls_PasteKikaku, mnu_Xls_PasteZaiKikaku})
        a->setEnabled(on && m.edit);
    mnu_IR->setEnabled(on && m.addRows);
    mnu_Select_In->setEnabled(on && m.masterRef && pickers_);
    mnu_Insert_Spc->setEnabled(on && m.insertBlank);
    for (QAction* a : {mnu_Insert_Copy, mnu_pop_Insert_Copy, mnu_Delete})
        a->setEnabled(on && m.insertCopyDelete);
}

// Asks for the role and the pickers but not for an editable part, so a master can be opened before
// a part is chosen; takesPicks answers false until one is.
void Data_SL::masterPicker(int kind)
{
    if (!pickers_ || Cd_EditFlg != Role::Maintenance)
        return;
    const int c = grid_->activeCol(), r = grid_->activeRow();
    if (r >= 1)
        recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
    pickers_->setCaller(this);
    pickers_->open(kind, pickers::kOpenMaster);
}

void Data_SL::B1L_MstSansyo()
{
    if (!pickers_ || !takesPicks())
        return;
    // The editor is ended before the target is worked out, so that the engine looks at the grid's
    // cell and not at one still being typed in.
    SS_B1L->stopEdit();
    const int c = grid_->activeCol(), r = grid_->activeRow();
    if (r < 1)
        return;
    finishlist::MasterRefTarget t = finishlist::B1L_MstSansyoTarget(*engine_, c, r, 0, lastKamoku_);
    // Kind 0 means there is no picker for this cell. Returning here leaves the recorded cell and
    // the pickers' caller untouched.
    if (t.kind == 0)
        return;
    t.additions = false; // a library reads the masters only
    recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
    pickers_->setCaller(this);
    finishlist::ui::openMasterRef(*pickers_, t);
}

void Data_SL::masterRefKey(bool withText)
{
    if (Cd_EditFlg != Role::Maintenance)
        return;
    // The text must be read before B1L_MstSansyo, which ends the edit and with it the editor's
    // contents. While a cell is being edited the typed text counts, otherwise the text stored in
    // the cell.
    const QString text = SS_B1L->isEditing() ? SS_B1L->editorText() : grid_->text(grid_->activeCol(), grid_->activeRow());
    // Without withText an empty search is set, so that a text from an earlier call does not filter
    // this one.
    if (pickers_)
        pickers_->setSearch(withText ? text : QString(), 0);
    if (finishlist::B1L_PickerColumn(grid_->activeCol()))
        B1L_MstSansyo();
}

void Data_SL::blockCommand(int which)
{
    // When editorTextCommand returns true the command ends here and the selected block is left
    // alone. It has to be asked before stopEdit, since there is no open editor to act on after
    // that.
    if (!rowsEditable() || editorTextCommand(which))
        return;
    SS_B1L->stopEdit();
    blockOp(which);
}

QAction* Data_SL::clipboardAction(int which)
{
    if (Cd_EditFlg != Role::Maintenance)
        return nullptr;
    const std::array<QAction*, 4> items{mnu_Copy, mnu_Cut, mnu_Paste, mnu_Clear};
    // The range test keeps a number outside 0 to 3 from indexing the array; such a number yields
    // null, as reference does.
    return which >= 0 && which < 4 ? items[size_t(which)] : nullptr;
}

void Data_SL::blockEdited(const CellRange& block)
{
    if (inBlockOp() || engine_->optMode != 1)
        return; // blockOp reports the change once its key columns are back
    markBlockChanged(block);
}

void Data_SL::mnu_Insert_Spc_Click()
{
    if (rowsEditable())
        insertBlankRows();
}

void Data_SL::mnu_Insert_Copy_Click()
{
    if (rowsEditable())
        insertCopiedRows();
}

void Data_SL::mnu_Delete_Click()
{
    if (rowsEditable())
        deleteSelectedRows();
}

void Data_SL::xlsPaste(int kind)
{
    if (!rowsEditable())
        return;
    // The names come from the system clipboard as plain text, not from the block that the grid's
    // own copy command remembers. The open editor is closed first because the paste writes to the
    // grid through the engine.
    SS_B1L->stopEdit();
    finishlist::B1L_XlsPaste(*engine_, QGuiApplication::clipboard()->text(), kind);
}

// The shown lines have to be saved before a part is added, because appendPart moves the grid on to
// the new part. If the check or the save fails, no dialog opens and the shown part stays. With all
// parts shown the method does nothing.
void Data_SL::Command2_Click()
{
    if (!rowsEditable() || engine_->allParts())
        return;
    // Both controls stay disabled until the dialog has closed, so the part cannot be changed nor
    // this method started again meanwhile.
    Command2->setEnabled(false);
    Combo1->setEnabled(false);
    const bool saved = B1New_DataChk() && B1New_DataUpd();
    QString items;
    if (saved) {
        try {
            items = finishlist::SL_BuiAddList(lib_);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical);
        }
    }
    QString text, code;
    bool added = false;
    if (saved) {
        Add_Bui dialog(items, partCodes_, this);
        added = dialog.exec() == QDialog::Accepted;
        // The results are copied out here because the dialog is destroyed at the end of this
        // block, before appendPart needs them.
        text = dialog.addedText();
        code = dialog.addedCode();
    }
    // Enabled again whatever the outcome, and before appendPart, so that a load it brings about
    // can still set Command2 by loadPart's own rule.
    Combo1->setEnabled(true);
    Command2->setEnabled(true);
    if (added)
        appendPart(text, code);
}

// setEdition and setBasicInfo must be called before this, since the engine gets both values here
// and the ﾏｽﾀｰ menu is shown or hidden here. A later setEdition reaches editionCode and the
// double-click paste, but not the engine.
void Data_SL::Load()
{
    loading_ = true;
    engine_->SaiColsAdd();
    grid_->setRedraw(false);
    engine_->updMode = finishlist::ListMode::None;
    engine_->setFinishClasses(finishlist::LibraryClasses());
    engine_->setEdition(edition_);
    engine_->setColours(finishlist::ListColours::fromSettings());
    QStringList texts, codes;
    bool empty = true;
    try {
        finishlist::SL_BuiComboSet(lib_, texts, codes);
        empty = finishlist::ListIsEmpty(lib_.lines());
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
    setPartList(texts, codes);
    finishlist::SL_ComboListSet(*engine_, lib_);
    engine_->B1L_Display(finishlist::DisplayMode::Name);
    if (options_)
        engine_->readOptions(*options_);
    grid_->setMaxRows(500);
    finishlist::Gakushu_Load(*engine_, basicInfo_, finishlist::LearningSwitchOn());
    // The menu is null in reference. Its entry in the menu bar is shown or hidden through
    // menuAction, because the QMenu's own visibility only concerns the opened list.
    if (mnu_MASTER)
        mnu_MASTER->menuAction()->setVisible(edition_ != 7);
    if (Cd_EditFlg == Role::Maintenance) {
        engine_->optMode = 1;
        grid_->setSelBlockOptions(GridModel::SelRows | GridModel::SelBlocks);
        grid_->setEditModePermanent(true);
    } else {
        // Mode 0 makes cellEdited, blockEdited and Combo1_GotFocus do nothing, so no row is marked
        // and no save is started; the protection and locks below stop typing itself.
        engine_->optMode = 0;
        grid_->setOperationMode(GridModel::OperationMode::SingleSelection);
        grid_->setProtected(true);
        grid_->setLocked(CellRange::all(), true);
    }
    loading_ = false;
    openFirstPart(empty);
    grid_->setRedraw(true);
}

QString Data_SL::codeName(int kind, const QString& code) { return lib_.codeName(kind, code); }

// partActivated returns nothing that is used here, so success is read from chosenIndex_: false
// means another part is still the chosen one.
bool Data_SL::choosePart(int index)
{
    partActivated(index);
    return chosenIndex_ == index;
}

void Data_SL::Combo1_Click() { loadPart(); }

// Fills the grid for the current choice and then sets the controls that depend on it. An exception
// from reading is caught and reported, and the remaining steps still run, so redraw and the mouse
// cursor are restored in that case too.
void Data_SL::loadPart()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid_->setRedraw(false);
    try {
        engine_->B1L_BorderSet();
        engine_->B1L_Load(lib_.lines(), &lib_.caches(), true);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
    grid_->setForeColor(CellRange(1, 1, col::Finish, grid_->maxRows()), Qt::black);
    layoutLoaded();
    // A sort order and the adding of a part apply to one part's list, so both are off when all
    // parts are shown or none is chosen.
    const bool onePart = chosenIndex_ >= 0 && !engine_->allParts();
    for (QRadioButton* b : Option2)
        b->setEnabled(onePart);
    Command2->setEnabled(onePart && Cd_EditFlg == Role::Maintenance);
    // Locked anew after each load, so that the whole grid is read-only whatever the loading did to
    // single cells.
    if (Cd_EditFlg == Role::Reference) {
        grid_->setLocked(CellRange::all(), true);
    }
    grid_->setRedraw(true);
    // Filling the grid is not an edit by the user, so the change flag is cleared after the last
    // write.
    grid_->setChangeMade(false);
    SS_B1L->setEnabled(chosenIndex_ >= 0);
    QApplication::restoreOverrideCursor();
}

void Data_SL::cellEdited(int c, int r)
{
    if (engine_->optMode != 1)
        return;
    // The mark belongs to the row, not the cell: editing two cells of row 5 leaves a single "1" in
    // row 5.
    grid_->setText(col::Changed, r, QStringLiteral("1"));
    codeEdited(c, r);
}

// True means there is nothing left to save: either the save went through, or there was no editable
// part. False means the check or the save failed and the shown lines are still unsaved.
bool Data_SL::Combo1_GotFocus()
{
    if (engine_->optMode != 1 || chosenIndex_ < 0)
        return true;
    if (!B1New_DataChk())
        return false;
    return B1New_DataUpd();
}

bool Data_SL::B1New_DataChk()
{
    SS_B1L->stopEdit();
    const bool ok = finishlist::CheckBeforeSave(*engine_, QString());
    if (!ok)
        SS_B1L->setFocus();
    return ok;
}

bool Data_SL::B1New_DataUpd()
{
    SS_B1L->stopEdit();
    finishlist::SaveOptions o;
    o.quiet = true;
    const finishlist::SaveResult r = finishlist::SaveList(*engine_, lib_.lines(), o);
    // Any result other than Failed counts as done: the change flag is cleared and true returned.
    // On failure the flag stays, so the edits still count as unsaved.
    if (r == finishlist::SaveResult::Failed) {
        SS_B1L->setFocus();
        return false;
    }
    grid_->setChangeMade(false);
    return true;
}

void Data_SL::SS_B1L_DblClick(int c, int r)
{
    if (Cd_EditFlg != Role::Reference || !pasteTarget_)
        return;
    try {
        finishlist::B1L_D9Paste(*engine_, lib_.lines(), c, r, *pasteTarget_, edition_);
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" : ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
}

void Data_SL::setDisplayMode(finishlist::DisplayMode mode)
{
    if (mode == engine_->displayMode())
        return;
    // The row is noted before the display is rebuilt and then scrolled to the top, so the user
    // keeps the same line. The column is not kept: it is read afterwards, as the engine left it.
    const int keep = grid_->activeRow();
    grid_->setRedraw(false);
    engine_->B1L_Display(mode);
    grid_->setRedraw(true);
    if (keep >= 1) {
        grid_->setTopRow(keep);
        grid_->setActiveCell(grid_->activeCol(), keep);
    }
}

bool Data_SL::canClose(dialogs::CloseReason how)
{
    if (!closeChecks(how))
        return false;
    // The pickers are released only after the checks have passed, so a refused close leaves them
    // tied to this window.
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    return true;
}

bool Data_SL::closeChecks(dialogs::CloseReason how)
{
    if (Cd_EditFlg != Role::Maintenance || chosenIndex_ < 0)
        return true;
    // Closing by the close box marks the cursor's row as changed before the save, but only if it
    // holds data: with the last data row at 12, a cursor on row 15 marks nothing.
    if (how == dialogs::CloseReason::CloseBox && grid_->activeRow() >= 1 && grid_->activeRow() <= grid_->lastDataRow())
        grid_->setText(col::Changed, grid_->activeRow(), QStringLiteral("1"));
    if (!B1New_DataChk())
        return false;
    return B1New_DataUpd();
}
