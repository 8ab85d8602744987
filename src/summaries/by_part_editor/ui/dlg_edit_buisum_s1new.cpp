/*
 * Lets the user edit the finish list of one summary column in a grid and hands the result back to
 * the by-part editor. The constructor wires menus, keys and buttons to the document d_, whose grid
 * the view shows; Display then takes a column's part and finish code, loads the entry and opens
 * the window. Edits pass through the grid or the engine and are followed by the change mark and an
 * undo record. The buttons, the menu item and the title bar all lead to closeEvent, which runs
 * SList_Save if the entry is to be kept and reports the outcome with closedWith.
 */
#include "summaries/by_part_editor/ui/dlg_edit_buisum_s1new.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/open_project.h"
#include "common/name_text.h"
#include "common/settings_files.h"
#include "common/ui/checklabel.h"
#include "common/ui/zoom.h"
#include "common/zoom.h"
#include "finishlist/checks.h"
#include "finishlist/clipboard.h"
#include "finishlist/codes.h"
#include "finishlist/columns.h"
#include "finishlist/engine.h"
#include "finishlist/engine_keys.h"
#include "finishlist/kikaku_rows.h"
#include "finishlist/ui/add_bui.h"
#include "finishlist/ui/list_host.h"
#include "finishlist/unit_check.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "summaries/by_part_editor/buisum_editor.h"
#include "summaries/by_part_editor/finish_entry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace summaries::by_part_editor::ui {

namespace mb = platform::mb;
namespace fcol = finishlist::col;

namespace {
// The two overloads let the generic refuse lambda in SList_Save serve both refusal types; a
// Refusal brings no title, so its message box gets an empty one.
QString title(const EntryRefusal& r) { return r.title; }
QString title(const Refusal&) { return {}; }

// The dialog's place in TevQzApp.ini, in twips.
const QString kPlaceSection = QStringLiteral("部位別仕上表表示位置");
QString placeIni() { return func::SystemIni(QStringLiteral("TevQzApp.ini")); }
} // namespace

// project may be null. The undo store then gets an empty login name, and the methods below test
// project_ before they use it.
dlg_EditBuiSumS1New::dlg_EditBuiSumS1New(Editor& editor, app::OpenProject* project, const finishlist::BuiSumS1Sources& src,
                                         finishlist::BuiSumErrorView& errors, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), editor_(editor), project_(project), src_(src),
      errors_(errors), undo_(QStringLiteral("dlg_EditBuiSumS1New"), project ? project->state().loginName : QString())
{
    setObjectName(QStringLiteral("dlg_EditBuiSumS1New"));
    setWindowTitle(QStringLiteral("部位別集計編集 仕上表"));
    setModal(false);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnu_Close = file->addAction(QStringLiteral("閉じる(&X)"));
    mnu_Close->setObjectName(QStringLiteral("mnu_Close"));
    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Select_In = edit->addAction(QStringLiteral("マスタ参照(&A)"));
    mnu_Select_In->setObjectName(QStringLiteral("mnu_Select_In"));
    connect(mnu_Select_In, &QAction::triggered, this, &dlg_EditBuiSumS1New::B1L_MstSansyo);
    edit->addSeparator();
    mnu_Edit_Undo = edit->addAction(QStringLiteral("元に戻す"));
    mnu_Edit_Undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnu_Edit_Redo = edit->addAction(QStringLiteral("やり直す"));
    mnu_Edit_Redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addSeparator();
    mnu_IR = edit->addAction(QStringLiteral("行の追加(&R)"));
    mnu_IR->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    mnu_Cut = edit->addAction(QStringLiteral("切り取り(&T)"));
    mnu_Copy = edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    mnu_Paste = edit->addAction(QStringLiteral("貼り付け(&P)"));
    mnu_Insert_Spc = edit->addAction(QStringLiteral("行挿入（空白）(&H)"));
    mnu_Clear = edit->addAction(QStringLiteral("ｸﾘｱ(&K)"));
    mnu_Delete = edit->addAction(QStringLiteral("行削除(&D)"));
    mnu_Insert_Spc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    mnu_Clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    mnu_Delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The order matters here and in the other row commands: the cell editor is closed first, then
    // the specification window is told before the rows change, and told again once they have
    // changed. The undo record comes last so that it holds the finished state. Copying alters
    // nothing and needs none of this.
    connect(mnu_Cut, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        kikakuFollow(true);
        Module2::Spd_Cut(d_.grid(), Module2::RowOpMode::Plain, copy_, nullptr);
        kikakuFollow(false);
        d_.grid().setChangeMade(true);
        undo_.add(d_.grid());
    });
    connect(mnu_Copy, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        Module2::Spd_Copy(d_.grid(), copy_);
    });
    connect(mnu_Paste, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        kikakuFollow(true);
        Module2::Spd_Paste(d_.grid(), copy_);
        kikakuFollow(false);
        d_.grid().setChangeMade(true);
        undo_.add(d_.grid());
    });
    connect(mnu_Clear, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        Module2::Spd_Clear(d_.grid());
        d_.grid().setChangeMade(true);
        undo_.add(d_.grid());
    });
    // Inserting rows changes the row layout, so the undo history is restarted from the new grid
    // instead of getting one more step. Row deletion and the insertion of copied rows do the same.
    connect(mnu_Insert_Spc, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        kikakuFollow(true);
        Module2::Spd_InsertSpc(d_.grid(), Module2::RowOpMode::Plain, nullptr);
        kikakuFollow(false);
        d_.grid().setChangeMade(true);
        zoomAfterRows();
        undo_.restart(d_.grid());
    });
    connect(mnu_Delete, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        // DefaultButton2 makes Cancel the default, so pressing Enter by reflex deletes nothing;
        // any answer other than OK leaves the rows alone.
        if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                             QStringLiteral("削除確認")) != mb::OK)
            return;
        kikakuFollow(true);
        Module2::Spd_Delete(d_.grid(), Module2::RowOpMode::Plain, nullptr);
        kikakuFollow(false);
        d_.grid().setChangeMade(true);
        zoomAfterRows();
        undo_.restart(d_.grid());
    });
    mnu_Insert_Copy = edit->addAction(QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"));
    mnu_Insert_Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(mnu_Insert_Copy, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        // Needs a copy of whole rows; a copied block of cells ends here. The test is repeated from
        // the menu because the shortcut can arrive while the action's enabled state is out of
        // date.
        if (!copy_.SpdCopyRowMode || copy_.SpdCopyWholeRows <= 0)
            return;
        platform::GridModel& g = d_.grid();
        // Read before the insertion, which may move the selection, and kept at 1 or more so that
        // the heading row is never the target. With row 5 selected and 3 whole rows copied, the
        // engine is afterwards given 5 and 3.
        const int first = std::max(1, g.selRow1());
        kikakuFollow(true);
        Module2::Spd_InsertCopy(g, Module2::RowOpMode::Plain, copy_, nullptr);
        g.setRedraw(false);
        finishlist::B1L_InsertCopyRows(d_.engine(), first, copy_.SpdCopyWholeRows);
        g.setRedraw(true);
        kikakuFollow(false);
        g.setChangeMade(true);
        zoomAfterRows();
        undo_.restart(g);
    });
    mnu_Xls_PasteZai = edit->addAction(QStringLiteral("EXCEL材料名称貼り付け"));
    mnu_Xls_PasteKikaku = edit->addAction(QStringLiteral("EXCEL規格名称貼り付け"));
    mnu_Xls_PasteZaiKikaku = edit->addAction(QStringLiteral("EXCEL材料・規格名称貼り付け"));
    {
        int kind = 0;
        // The init capture takes kind's value as each lambda is made, so the three actions keep 0
        // (material names), 1 (specification names) and 2 (both). Their order in the list
        // therefore fixes what xlsPaste receives.
        for (QAction* a : {mnu_Xls_PasteZai, mnu_Xls_PasteKikaku, mnu_Xls_PasteZaiKikaku})
            connect(a, &QAction::triggered, this, [this, k = kind++] { xlsPaste(k); });
    }
    edit->addSeparator();
    mnu_NameIn = edit->addAction(QStringLiteral("名称表示(&N)"));
    mnu_CodeIn = edit->addAction(QStringLiteral("ｺｰﾄﾞ表示(&Z)"));
    mnu_SaimokuIn = edit->addAction(QStringLiteral("細目表示(&S)"));
    mnu_SaimokuIn->setObjectName(QStringLiteral("mnu_SaimokuIn"));
    connect(mnu_SaimokuIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::DisplayMode::Saimoku); });
    mnu_TankaBikoIn = edit->addAction(QStringLiteral("単価・備考表示(&T)"));
    mnu_StdColWidth = edit->addAction(QStringLiteral("列幅を標準に戻す(&U)"));
    connect(mnu_TankaBikoIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::DisplayMode::TankaBiko); });
    connect(mnu_StdColWidth, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        func::Reset_DispColWidth(QStringLiteral("B1"), finishlist::modeNumber(d_.engine().displayMode()), d_.grid(), 0,
                                 project_ ? project_->state().kihonJohoOpt : 0);
    });
    edit->addSeparator();
    mnu_SaiCrear = edit->addAction(QStringLiteral("細目ｸﾘｱ"));
    mnu_SaiCrear->setObjectName(QStringLiteral("mnu_SaiCrear"));
    connect(mnu_SaiCrear, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        // A false result means nothing is recorded: the change mark and the undo history stay as
        // they were.
        if (!finishlist::B1L_SaiClear(d_.engine()))
            return;
        d_.grid().setChangeMade(true);
        undo_.restart(d_.grid());
    });
    mnu_KikakuIn = edit->addAction(QStringLiteral("規格複数入力(&M)"));
    mnu_KikakuIn->setObjectName(QStringLiteral("mnu_KikakuIn"));
    connect(mnu_KikakuIn, &QAction::triggered, this, &dlg_EditBuiSumS1New::mnu_KikakuIn_Click);
    // Enabled states are refreshed only as this menu opens. A shortcut can reach a handler between
    // two openings, so the handlers for the master reference, the specification window and the
    // copied rows test their conditions themselves.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        mnu_Edit_Undo->setEnabled(undo_.canUndo());
        mnu_Edit_Redo->setEnabled(undo_.canRedo());
        mnu_NameIn->setEnabled(d_.engine().displayMode() != finishlist::DisplayMode::Name);
        mnu_CodeIn->setEnabled(d_.engine().displayMode() != finishlist::DisplayMode::Code);
        mnu_TankaBikoIn->setEnabled(d_.engine().displayMode() != finishlist::DisplayMode::TankaBiko);
        mnu_SaimokuIn->setEnabled(d_.engine().displayMode() != finishlist::DisplayMode::Saimoku);
        mnu_Select_In->setEnabled(pickers_ != nullptr);
        mnu_KikakuIn->setEnabled(kikaku_ && d_.engine().displayMode() != finishlist::DisplayMode::Code);
        mnu_Insert_Copy->setEnabled(copy_.SpdCopyRowMode && copy_.SpdCopyWholeRows > 0);
    });
    // Undo and redo set the change mark only if a step was really taken; with an empty history the
    // entry does not count as edited.
    connect(mnu_Edit_Undo, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit(true);
        if (undo_.undo(d_.grid()))
            d_.grid().setChangeMade(true);
    });
    connect(mnu_Edit_Redo, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit(true);
        if (undo_.redo(d_.grid()))
            d_.grid().setChangeMade(true);
    });
    // Adds 100 rows at the end, so the 500 rows set by Display become 600. The zoom is applied
    // again for the new rows; blank rows alone do not set the change mark.
    connect(mnu_IR, &QAction::triggered, this, [this] {
        d_.grid().setMaxRows(d_.grid().maxRows() + 100);
        zoomAfterRows();
        SS_B1L->setFocus();
    });
    connect(mnu_NameIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::DisplayMode::Name); });
    connect(mnu_CodeIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::DisplayMode::Code); });
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(24);
    imSListCode = new QLineEdit(this);
    imSListCode->setObjectName(QStringLiteral("imSListCode"));
    imSListCode->setMaxLength(10);
    cmdOK = new QPushButton(QStringLiteral("O K"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCan = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCan->setObjectName(QStringLiteral("cmdCan"));
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter in the code
    // field would then press one of them. With this off on the buttons, Enter there just moves the
    // focus to the grid.
    cmdOK->setAutoDefault(false);
    cmdCan->setAutoDefault(false);
    SS_B1L = new platform::GridView(this);
    SS_B1L->setObjectName(QStringLiteral("SS_B1L"));
    SS_B1L->setGridModel(&d_.grid());
    // Japanese input in the location, material and spec names only.
    mnu_pop_Edit = new QMenu(this);
    QAction* popInsertCopy = finishlist::ui::addPopupEditItems(
        *mnu_pop_Edit, {mnu_IR, mnu_Cut, mnu_Copy, mnu_Paste, mnu_Insert_Spc}, mnu_Clear, mnu_Delete,
        {mnu_Xls_PasteZai, mnu_Xls_PasteKikaku, mnu_Xls_PasteZaiKikaku});
    connect(popInsertCopy, &QAction::triggered, mnu_Insert_Copy, &QAction::trigger);
    // value(0) gives a null action if the popup is empty, and insertAction then appends, so no
    // separate test is needed.
    mnu_pop_Edit->insertAction(mnu_pop_Edit->actions().value(0), mnu_Select_In);
    mnu_pop_Edit->addSeparator();
    mnu_pop_Edit->addAction(mnu_SaiCrear);
    mnu_pop_Edit->addAction(mnu_KikakuIn);
    connect(SS_B1L, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& at) { mnu_pop_Edit->popup(at); });
    // A width the user sets is stored for the display shown.
    connect(SS_B1L, &platform::GridView::colWidthChanged, this, [this](int, int) {
        func::Save_DispColWidth(QStringLiteral("B1"), finishlist::modeNumber(d_.engine().displayMode()), d_.grid(), 0);
    });
    // The call with -1 covers all columns and has to come first; after the loop it would switch
    // the three name columns off again.
    SS_B1L->setImeEnabled(-1, false);
    for (int c : {fcol::LocName, fcol::MatName, fcol::SpecName})
        SS_B1L->setImeEnabled(c, true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("部位"), this));
    top->addWidget(Combo1);
    Command2 = new QPushButton(QStringLiteral("部位追加"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, &dlg_EditBuiSumS1New::Command2_Click);
    top->addWidget(Command2);
    cmdChildSaiOnOff = new QPushButton(QStringLiteral("子細目非表示"), this);
    cmdChildSaiOnOff->setObjectName(QStringLiteral("cmdChildSaiOnOff"));
    cmdChildSaiOnOff->setAutoDefault(false);
    cmdChildSaiOnOff->setProperty("tag", QStringLiteral("0"));
    // The "tag" property holds the state: "0" while child details are shown, "1" while they are
    // hidden. The caption names what the next click does, not the present state. A click at "0"
    // sets "1", changes the caption to 子細目表示 and hides the rows.
    connect(cmdChildSaiOnOff, &QPushButton::clicked, this, [this] {
        const bool hide = cmdChildSaiOnOff->property("tag").toString() == QStringLiteral("0");
        cmdChildSaiOnOff->setProperty("tag", hide ? QStringLiteral("1") : QStringLiteral("0"));
        cmdChildSaiOnOff->setText(hide ? QStringLiteral("子細目表示") : QStringLiteral("子細目非表示"));
        d_.grid().setRedraw(false);
        if (hide)
            d_.engine().B1L_ChildSaiHide();
        else
            d_.engine().Spd_ShowAllRows();
        d_.grid().setRedraw(true);
    });
    top->addWidget(cmdChildSaiOnOff);
    FrameS = finishlist::ui::makeDetailSelector(this, SSKbn, ChkS);
    // Each box stores its flag in d_ before the engine is asked to show the detail columns anew;
    // the other way round the columns would lag one click behind.
    for (size_t i = 0; i < 4; ++i)
        connect(ChkS[i], &QCheckBox::toggled, this, [this, i](bool on) {
            d_.detailKinds[i] = on;
            d_.grid().setRedraw(false);
            d_.engine().B1L_SaiColShow();
            d_.grid().setRedraw(true);
        });
    // Qt reports index -1 when a combo box loses its selection; max() turns that into class 0 so
    // that detailClass is never negative.
    connect(SSKbn, &QComboBox::currentIndexChanged, this, [this](int index) {
        d_.detailClass = std::max(0, index);
        d_.grid().setRedraw(false);
        d_.engine().B1L_SaiColShow();
        d_.grid().setRedraw(true);
    });
    top->addWidget(new QLabel(QStringLiteral("仕上ｺｰﾄﾞ"), this));
    top->addWidget(imSListCode);
    top->addStretch(1);
    for (int i = 0; i < 2; ++i) {
        Zoom[i] = new QPushButton(i == 0 ? QStringLiteral("+") : QStringLiteral("-"), this);
        Zoom[i]->setObjectName(QStringLiteral("Zoom_%1").arg(i));
        Zoom[i]->setToolTip(i == 0 ? QStringLiteral("ズーム（拡大）") : QStringLiteral("ズーム（縮小）"));
        Zoom[i]->setAutoDefault(false);
        Zoom[i]->setFixedWidth(Zoom[i]->sizeHint().height());
        connect(Zoom[i], &QPushButton::clicked, this, [this, i] {
            // The step is read afresh at each click, and only 0 to 6 are accepted: at 6 the plus
            // button yields 7 and nothing happens, at 0 the minus button yields -1 and is ignored
            // likewise.
            const int next = finishlist::ui::storedZoom() + (i == 0 ? 1 : -1);
            if (next >= 0 && next <= 6)
                mnu_ViewZoom_Click(next);
        });
        top->addWidget(Zoom[i]);
    }
    top->addWidget(cmdOK);
    top->addWidget(cmdCan);
    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(bar);
    lay->addLayout(top);
    lay->addWidget(FrameS);
    lay->addWidget(SS_B1L, 1);
    fraDispCheck = new func::DispCheckFrame(this);
    fraDispCheck->hide();
    // The check panel follows a cell only when three things hold together: the user has switched
    // it on, editing has just begun, and the column is one of those the name check covers.
    connect(SS_B1L, &platform::GridView::editModeChanged, this, [this](int c, int, bool on, bool) {
        finishlist::ui::followNameCheck(*this, *SS_B1L, *fraDispCheck, d_.engine().trelvanOutVer,
                                        blnDispCheck && on && finishlist::ui::isNameCheckColumn(c), checkFollow_);
    });
    // F1 マスタ参照 (with Shift searching for the cell's text), F4 the check
    // panel on a material or spec name.
    connect(SS_B1L, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_F1) {
            e->key = 0;
            if (pickers_) {
                const platform::GridModel& g = d_.grid();
                // While a cell is being edited its text is still in the editor, so it is taken
                // from there; B1L_MstSansyo ends the edit. Without Shift an empty search text is
                // passed, so that an earlier search does not linger.
                const QString text = SS_B1L->isEditing() ? SS_B1L->editorText() : g.text(g.activeCol(), g.activeRow());
                pickers_->setSearch((e->modifiers & Qt::ShiftModifier) ? text : QString(), 0);
            }
            if (finishlist::B1L_PickerColumn(d_.grid().activeCol()))
                B1L_MstSansyo();
        } else if (e->key == Qt::Key_F4 && finishlist::ui::isNameCheckColumn(d_.grid().activeCol())) {
            e->key = 0;
            ps_ShowDispCheck();
        }
    });
    // The specification window follows the active line.
    connect(SS_B1L, &platform::GridView::leaveCell, this, [this](int, int r, int newCol, int newRow, bool* cancel) {
        // Moves within the same row, moves to the heading and moves made by this handler itself
        // are left alone. The kikakuFollowing_ flag is needed because moveActiveCell can raise
        // leaveCell again, which would call the window a second time.
        if (!kikaku_ || !kikaku_->isOpen() || newRow < 1 || newRow == r || kikakuFollowing_)
            return;
        kikakuFollowing_ = true;
        // move() answers with the row where the cursor should really end up. If row 6 was wanted
        // and the answer is 8, the grid's own move is cancelled and the cursor is put on row 8 in
        // the wanted column.
        const int at = kikaku_->move(this, newRow, 1);
        if (at != newRow && at >= 1) {
            *cancel = true;
            SS_B1L->moveActiveCell(newCol, at);
        }
        kikakuFollowing_ = false;
    });
    resize(1200, 640);

    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int i) { Combo1_Click(i); });
    connect(imSListCode, &QLineEdit::editingFinished, this, [this] {
        // By the time this signal comes from a loss of focus, the new focus widget is known. On
        // the way to the part box or the cancel button the code is not checked, as it is about to
        // be cleared or abandoned.
        QWidget* to = QApplication::focusWidget();
        if (to == Combo1 || to == cmdCan)
            return;
        imSListCode_LostFocus();
    });
    connect(imSListCode, &QLineEdit::returnPressed, this, [this] { SS_B1L->setFocus(); });
    // closeMode_ has to be set before close(), because closeEvent runs inside that call and
    // decides by it whether to ask, save or drop. Closing by the title bar sets nothing and leaves
    // the mode at Window.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        closeMode_ = CloseBy::Ok;
        close();
    });
    connect(cmdCan, &QPushButton::clicked, this, [this] {
        closeMode_ = CloseBy::Cancel;
        close();
    });
    connect(mnu_Close, &QAction::triggered, this, [this] {
        closeMode_ = CloseBy::CloseItem;
        close();
    });
    // A changed code cell also has its name looked up. The undo record is taken after that, so the
    // code and the name it brought belong to one step.
    connect(SS_B1L, &platform::GridView::cellChanged, this, [this](int c, int r) {
        d_.engine().B1L_MarkChanged(r);
        if (c == fcol::Part || c == fcol::MatCode || c == fcol::SpecCode || c == fcol::LocCode || c == fcol::Kamoku ||
            c == fcol::Tani || c == fcol::SumPart)
            d_.engine().B1L_CodeToName(r, c);
        undo_.add(d_.grid());
    });
}

dlg_EditBuiSumS1New::~dlg_EditBuiSumS1New() { undo_.clear(); }

// Switches the grid between names, codes, details and prices. The active row is noted before the
// engine lays out the columns again, and the cursor then returns to that row in the first column
// of use for the new display. The undo history starts over, since earlier records belong to
// another column layout.
void dlg_EditBuiSumS1New::setDisplayMode(finishlist::DisplayMode mode)
{
    SS_B1L->stopEdit();
    const int active = d_.grid().activeRow();
    d_.grid().setRedraw(false);
    d_.engine().B1L_Display(mode);
    loadStoredWidths();
    showDetailSelector();
    d_.inputMode = finishlist::modeLetter(mode);
    d_.grid().setTopRow(std::max(1, active));
    d_.grid().setActiveCell(mode == finishlist::DisplayMode::Code        ? fcol::MatCode
                            : mode == finishlist::DisplayMode::TankaBiko ? fcol::Tanka
                            : mode == finishlist::DisplayMode::Saimoku   ? fcol::slotCode(1)
                                                                         : fcol::MatName,
                            std::max(1, active));
    d_.grid().setRedraw(true);
    undo_.restart(d_.grid());
}

void dlg_EditBuiSumS1New::showDetailSelector()
{
    if (d_.detailSelectorShown) {
        // Clearing, filling and selecting would each emit currentIndexChanged and make the engine
        // rework the columns midway through a display change, so the signals are held back.
        const QSignalBlocker block(SSKbn);
        SSKbn->clear();
        SSKbn->addItems(d_.detailClassItems);
        SSKbn->setCurrentIndex(0);
    }
    FrameS->setVisible(d_.detailSelectorShown);
}

void dlg_EditBuiSumS1New::setPickerCalls(pickers::PickerCalls* calls, int sanshoKind)
{
    // Null is allowed: the master reference then stays disabled in the menu and F1 opens nothing.
    pickers_ = calls;
    sanshoKind_ = sanshoKind;
}

void dlg_EditBuiSumS1New::B1L_MstSansyo()
{
    if (!pickers_)
        return;
    SS_B1L->stopEdit();
    const platform::GridModel& g = d_.grid();
    const int c = g.activeCol(), r = g.activeRow();
    if (r < 1)
        return;
    // The target depends on the column, the row and the display; kind 0 means that this cell has
    // no master to choose from.
    const finishlist::MasterRefTarget t = finishlist::B1L_MstSansyoTarget(d_.engine(), c, r, sanshoKind_, lastKamoku_);
    if (t.kind == 0)
        return;
    // The cell is recorded and this dialog named as the caller before the picker opens. The choice
    // comes back through pickGrid and followUp, which identify the grid by the same control name.
    recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
    pickers_->setCaller(this);
    finishlist::ui::openMasterRef(*pickers_, t);
}

platform::GridModel* dlg_EditBuiSumS1New::pickGrid(const QString& control)
{
    return control == QStringLiteral("SS_B1L") ? &d_.grid() : nullptr;
}

void dlg_EditBuiSumS1New::followUp(pickers::FollowUp what, const QString& control, int col, int row)
{
    // Answers for another control or for the heading row are dropped. For a valid row the code is
    // turned into its name only on request, but the row is marked as changed in either case.
    if (control != QStringLiteral("SS_B1L") || row < 1)
        return;
    if (what == pickers::FollowUp::CodeToName)
        d_.engine().B1L_CodeToName(row, col);
    d_.engine().B1L_MarkChanged(row);
}

void dlg_EditBuiSumS1New::markChanged()
{
    d_.grid().setChangeMade(true);
    undo_.add(d_.grid());
}

void dlg_EditBuiSumS1New::ps_ShowDispCheck()
{
    // A toggle: the first F4 switches the panel on, the next one off. The flag is flipped first
    // because both this call and the edit-mode handler go by its new value.
    blnDispCheck = !blnDispCheck;
    finishlist::ui::toggledNameCheck(*this, *SS_B1L, *fraDispCheck, d_.engine().trelvanOutVer, blnDispCheck);
}

void dlg_EditBuiSumS1New::mnu_KikakuIn_Click()
{
    // Open already: the window keeps serving its row.
    if (!kikaku_ || kikaku_->isOpen() || d_.engine().displayMode() == finishlist::DisplayMode::Code)
        return;
    SS_B1L->stopEdit();
    kikaku_->display(this, std::max(1, d_.grid().activeRow()));
}

// Calls with true and false belong in pairs around a row operation, as the window is tied to a row
// number: 2 is sent before the rows move and 0 after. closeEvent uses the first half alone to
// bring the window's text into the entry. With the window closed or not provided, nothing happens.
void dlg_EditBuiSumS1New::kikakuFollow(bool before)
{
    if (kikaku_ && kikaku_->isOpen())
        kikaku_->move(this, d_.grid().activeRow(), before ? 2 : 0);
}

platform::GridModel* dlg_EditBuiSumS1New::kikakuGrid() { return &d_.grid(); }

int dlg_EditBuiSumS1New::kikakuLineRow(int row) const { return finishlist::KikakuLineRow(d_.engine(), row); }

bool dlg_EditBuiSumS1New::kikakuRowTakesLines(int row) const { return finishlist::KikakuRowTakesLines(d_.engine(), row); }

pickers::kikaku::Boxes dlg_EditBuiSumS1New::kikakuBoxes(int row) { return finishlist::KikakuBoxes(d_.engine(), row); }

pickers::kikaku::Lines dlg_EditBuiSumS1New::kikakuLines(int row) { return finishlist::KikakuLines(d_.engine(), row); }

int dlg_EditBuiSumS1New::kikakuWriteLines(int row, const pickers::kikaku::Lines& lines)
{
    platform::GridModel& g = d_.grid();
    // Counted before the lines are written, because writing may add or remove rows and the old
    // extent is needed below. It is capped at kLines, the most the window can hold.
    const int run = std::min(finishlist::KikakuSpecRowCount(d_.engine(), row), pickers::kikaku::kLines);
    const finishlist::KikakuWrite w = finishlist::KikakuWriteLines(d_.engine(), row, lines);
    // An active cell below the rows written moves with its row.
    const int active = g.activeRow();
    // Take lines written at row 10 over a run of 3 with a shift of 2: an active row 15 lies beyond
    // 10 + 3 and moves to 17, while row 12 is inside the run and stays.
    if (w.shift != 0 && active > row + run)
        g.setActiveCell(g.activeCol(), active + w.shift);
    if (w.changed) {
        g.setChangeMade(true);
        undo_.add(g);
    }
    return w.shift;
}

void dlg_EditBuiSumS1New::Display(int col, bool isNew)
{
    col_ = col;
    isNew_ = isNew;
    const Column& c = editor_.column(col);
    // The codes as they were on opening are kept for SList_Save, which compares them with the
    // final ones to see whether the entry was renamed. A new entry has none, and both stay empty.
    wBCode_ = isNew ? QString() : c.oldPartCode();
    wSCode_ = isNew ? QString() : Edit_S1::ShownCode(c.oldFinishCode());
    // While this is set, filling the controls does not trigger the duplicate check of the finish
    // code.
    opening_ = true;
    finishlist::Engine& e = d_.engine();
    platform::db::Connection& db = *src_.project;
    e.updMode = finishlist::ListMode::None;
    d_.openProject = project_;
    if (project_) {
        app::Read_SiageKbnArr(*project_, app::KbnArr::Load);
        e.setFinishClasses(app::SiageKbnNameArr());
        e.B1L_ComboListSetFrom([this] { return app::Get_BuiList(*project_); }, [this] { return app::Get_TaniList(*project_); });
        e.trelvanOutVer = project_->options().trelvanOutVer;
    }
    e.readOptions(db);
    d_.grid().setMaxRows(500);
    e.B1L_Display(finishlist::DisplayMode::Name);
    loadStoredWidths();
    e.optMode = 1;
    e.B1L_BuiComboSet(db, src_.names);
    {
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        Combo1->addItems(d_.combo1);
        // The index stays -1, with no part selected, for a new entry or for a code that is not in
        // the list. combo2 holds the codes in the same order as the texts in combo1, so one index
        // serves both.
        d_.comboIndex = -1;
        for (int i = 0; i < d_.combo2.size(); ++i)
            if (!wBCode_.isEmpty() && Edit_S1::PartCodeStore(d_.combo2.at(i).trimmed()) == wBCode_)
                d_.comboIndex = i;
        Combo1->setCurrentIndex(d_.comboIndex);
    }
    imSListCode->setText(wSCode_);
    // Must be set before loadEntry, as the load works on d_ and not on the input box.
    d_.imSListCode = wSCode_;
    loadEntry();
    opening_ = false;
    // The place the dialog had when it last closed; each key applied only
    // when it is stored.
    QRect place = geometry();
    // Leaves px at the window's present value if the key is missing or is not a whole number, so a
    // partly stored place still works.
    const auto stored = [](const QString& key, int& px) {
        bool ok = false;
        const int twips = func::ReadIni(placeIni(), kPlaceSection, key).trimmed().toInt(&ok);
        if (ok)
            px = twips / platform::gridunits::kTwipsPerPixel;
    };
    int h = place.height(), w = place.width(), t = place.top(), l = place.left();
    stored(QStringLiteral("FormHeight"), h);
    stored(QStringLiteral("FormWidth"), w);
    stored(QStringLiteral("FormTop"), t);
    stored(QStringLiteral("FormLeft"), l);
    // The lower limits keep a window with a tiny stored size large enough to be grasped.
    setGeometry(l, t, std::max(w, 200), std::max(h, 150));
    show();
}

void dlg_EditBuiSumS1New::xlsPaste(int kind)
{
    SS_B1L->stopEdit();
    // Only a positive result counts as an edit; a clipboard with nothing to paste leaves the
    // change mark and the undo history alone.
    if (finishlist::B1L_XlsPaste(d_.engine(), QGuiApplication::clipboard()->text(), kind) > 0) {
        d_.grid().setChangeMade(true);
        undo_.add(d_.grid());
    }
}

void dlg_EditBuiSumS1New::Command2_Click()
{
    if (!project_)
        return;
    SS_B1L->stopEdit();
    QString items;
    try {
        items = app::Get_BuiCdList(*project_);
    } catch (const platform::Error&) {
        items = QString(8, u' ') + u'\t'; // no part names to offer: the blank entry
    }
    QStringList known;
    for (const QString& code : d_.combo2)
        known << Edit_S1::PartCodeStore(code.trimmed());
    Add_Bui dialog(items, known, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Text and code are appended together, and the box below gets the same text, so that the three
    // lists keep matching indexes. With 12 parts before, the new one has index 12, which is Count
    // - 1 after the addition. The part is only added to these lists here.
    d_.combo1 << dialog.addedText();
    d_.combo2 << dialog.addedCode();
    {
        const QSignalBlocker block(Combo1);
        Combo1->addItem(dialog.addedText());
    }
    Combo1_Click(Combo1->count() - 1);
}

void dlg_EditBuiSumS1New::mnu_ViewZoom_Click(int index)
{
    // Without a project there is no shared zoom factor, and this local one serves for the length
    // of the call.
    func::ZoomFactor own;
    func::ZoomFactor& zoom = project_ ? project_->zoom : own;
    if (!func::Choose_Zoom(this, index, zoom))
        return;
    platform::GridModel& g = d_.grid();
    const int r = g.activeRow(), c = g.activeCol();
    SS_B1L->stopEdit();
    g.setRedraw(false);
    const func::HeaderRow header =
        d_.engine().displayMode() == finishlist::DisplayMode::Saimoku ? func::HeaderRow::Tall : func::HeaderRow::Plain;
    // After a row operation the zoom step is the same as before but the rows are not, so the sizes
    // are reset and then applied again. A step chosen by the user takes the other branch.
    if (rowOp_) {
        func::Spd_ResetZoom(g, zoom, header);
        func::Spd_ApplyZoom(g, zoom, 1, 1, header);
    } else {
        func::Spd_ApplyZoom(g, zoom, 1, 0, header);
    }
    g.setRedraw(true);
    g.setActiveCell(c, r);
    SS_B1L->setFocus();
}

// Applies the stored step once more after rows were added or removed. rowOp_ is set only around
// this call, so that a later zoom by the user is not taken for a row operation.
void dlg_EditBuiSumS1New::zoomAfterRows()
{
    rowOp_ = true;
    mnu_ViewZoom_Click(finishlist::ui::storedZoom());
    rowOp_ = false;
}

void dlg_EditBuiSumS1New::loadStoredWidths() { finishlist::ui::applyStoredWidths(d_.grid(), d_.engine().displayMode()); }

// Loads the entry for the part and code now held in d_. The undo history is restarted so that undo
// can't lead back into the rows of the entry shown before.
void dlg_EditBuiSumS1New::loadEntry()
{
    d_.grid().setRedraw(false);
    finishlist::BuiSumS1_Load(d_, src_, d_.engine().numericCodes());
    d_.grid().setRedraw(true);
    undo_.restart(d_.grid());
}

void dlg_EditBuiSumS1New::Combo1_Click(int index)
{
    if (d_.engine().taniRefused)
        return;
    d_.comboIndex = index;
    // A choice made by the user has already moved the box. The difference arises when
    // Command2_Click selects the part it has just added.
    if (Combo1->currentIndex() != index) {
        const QSignalBlocker block(Combo1);
        Combo1->setCurrentIndex(index);
    }
    // The finish code belongs to the previous part, so it is cleared both in the box and in d_
    // before loading; otherwise the old code would be looked up under the new part.
    imSListCode->clear();
    d_.imSListCode.clear();
    loadEntry();
    d_.grid().setTopRow(1);
    d_.grid().setActiveCell(fcol::Finish, 1);
    if (!opening_)
        imSListCode->setFocus();
}

// Returns false only when the code is refused as a duplicate, and then the focus goes back to the
// box. The check is skipped while the part or the code is empty, since there is no complete key to
// compare.
bool dlg_EditBuiSumS1New::imSListCode_LostFocus()
{
    if (opening_)
        return true;
    d_.imSListCode = imSListCode->text();
    if (!d_.partCode().isEmpty() && !d_.imSListCode.trimmed().isEmpty() &&
        editor_.SList_DupChk(d_.partCode(), d_.finishCode(), col_)) {
        platform::msgBox(QStringLiteral("部位別集計表で同一仕上ﾘｽﾄを使用しています。"), mb::Critical);
        imSListCode->setFocus();
        return false;
    }
    loadEntry();
    return true;
}

bool dlg_EditBuiSumS1New::SList_Save()
{
    SS_B1L->stopEdit();
    // Taken from the box again because the focus handler does not pass the code on in every case,
    // for instance when the focus went to the part box.
    d_.imSListCode = imSListCode->text();
    platform::GridModel& g = d_.grid();
    // Shared by the checks that return a refusal: it shows the message and moves the cursor to the
    // cell at fault. Row 0 means that the refusal concerns no single cell, and the cursor stays.
    const auto refuse = [this](const auto& r) {
        platform::msgBox(r.message, r.icon, title(r));
        if (r.row > 0)
            d_.grid().setActiveCell(r.col, r.row);
        return false;
    };
    // The checks run one after another and the first failure ends the save, so nothing reaches the
    // editor until all have passed. This one and BuiSumS1_Chk return a number, where 0 means no
    // objection; the others return a refusal or nothing.
    if (Edit_S1::B1L_KikakuLineChk(g, finishlist::HostSummaryDialog) != 0)
        return false;
    if (const auto r = SList_LineCountChk(g))
        return refuse(*r);
    if (const auto r = SList_InputChk(editor_, d_, col_))
        return refuse(*r);
    if (finishlist::BuiSumS1_Chk(d_, src_, errors_) != 0)
        return false;
    if (const auto r = SList_GouseiChk(g))
        return refuse(*r);
    // The unit and conversion-factor rules; the user may store anyway.
    const bool units = finishlist::Chk_TaniHenkan(g, 1, finishlist::HostSummaryDialog,
                                              finishlist::Get_ErrTaisho(src_.errorTexts, QStringLiteral("B18170")), d_.imSListCode);
    // Kept beyond this call: while it is true, Combo1_Click ignores a new part. The next save that
    // gets this far sets it anew.
    d_.engine().taniRefused = !units;
    if (!units)
        return false;
    int otherKbn = 0, otherType = 0;
    // wSCode_ is in the form shown to the user, so it is formatted before the comparison; the raw
    // text could differ from the same code in d_. A new entry never counts as renamed, and both
    // other-place values then stay 0.
    const bool changed = !isNew_ && (d_.partCode() != wBCode_ || d_.finishCode() != kyotu::SiageCd_Fmt(platform::Value(wSCode_)));
    if (changed)
        if (const auto r = editor_.askOtherPlaces(wBCode_, kyotu::SiageCd_Fmt(platform::Value(wSCode_)), d_.partCode(),
                                                  d_.finishCode(), otherKbn, otherType))
            return refuse(*r);
    try {
        editor_.SList_Apply(col_, d_, otherKbn, otherType);
    } catch (const platform::Error& e) {
        // A timeout gets the busy text in place of the database's own description. The return of
        // false keeps the dialog open with the edits still in the grid, so the user can try again.
        platform::msgBox(e.number() == platform::err::Timeout ? kBusy : e.description(), mb::Critical);
        return false;
    }
    // Set only after SList_Apply has returned without an error; closedWith passes it on as the
    // sign that the entry was stored.
    applied_ = true;
    return true;
}

void dlg_EditBuiSumS1New::closeEvent(QCloseEvent* e)
{
    // Once the outcome has been reported, a further close event is simply accepted, so closedWith
    // is emitted no more than once.
    if (reported_) {
        e->accept();
        return;
    }
    bool save = closeMode_ == CloseBy::Ok;
    // OK and cancel have already decided about saving. Only the title bar and the menu item ask,
    // with yes to save, no to close without saving and cancel to stay.
    if (closeMode_ == CloseBy::Window || closeMode_ == CloseBy::CloseItem) {
        const int answer = platform::msgBox(QStringLiteral("変更内容を保存します。よろしいですか？"), mb::YesNoCancel | mb::Question);
        if (answer == mb::Cancel) {
            closeMode_ = CloseBy::Window;
            e->ignore();
            return;
        }
        save = answer == mb::Yes;
    }
    // What the specification window shows is part of the entry saved.
    if (save)
        kikakuFollow(true);
    if (save && !SList_Save()) {
        // Back to the neutral mode after a failed save; if Ok remained, closing by the title bar
        // later would save without asking.
        closeMode_ = CloseBy::Window;
        e->ignore();
        return;
    }
    // Set before the specification window and the receivers of the signal are called, so that a
    // close set off by one of them can't report a second time.
    reported_ = true;
    e->accept();
    if (kikaku_)
        kikaku_->hostClosing(this);
    // The geometry of a maximized or minimized window is not a place to reopen at, so the one
    // stored earlier is kept. Pixels are turned into twips here, the reverse of the division in
    // Display.
    if (!isMaximized() && !isMinimized()) {
        const QRect g = geometry();
        const auto put = [](const QString& key, int px) {
            func::WriteIni(placeIni(), kPlaceSection, key, QString::number(px * platform::gridunits::kTwipsPerPixel));
        };
        put(QStringLiteral("FormHeight"), g.height());
        put(QStringLiteral("FormWidth"), g.width());
        put(QStringLiteral("FormTop"), g.top());
        put(QStringLiteral("FormLeft"), g.left());
    }
    // Comes last, when the specification window has been told and the place stored. After a cancel
    // or a no, applied_ is still false.
    emit closedWith(col_, applied_, isNew_);
}

} // namespace summaries::by_part_editor::ui
