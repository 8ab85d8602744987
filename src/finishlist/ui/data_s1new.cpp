#include "finishlist/ui/data_s1new.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "finishlist/clipboard.h"
#include "finishlist/library_paste.h"
#include "finishlist/list_modes.h"
#include "finishlist/save.h"
#include "finishlist/ui/add_bui.h"
#include "finishlist/unit_check.h"
#include "masters/pickers/pick_receiver.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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

namespace {

// Name-cache kinds the load reads: master and project part names, units.
constexpr int kNameKinds[] = {4, 14, 20};
enum Mode : int { Sansyo = 0, Henshu = 1, Furikae = 2, ReNum = 3 };

} // namespace

Data_S1New::Data_S1New(app::OpenProject& project, finishlist::S1TakeoffSide& side, QWidget* parent)
    : QWidget(parent), project_(project), side_(side), grid_(std::make_unique<GridModel>(col::kDesignCols, 500)),
      undo_(QStringLiteral("Data_S1New"), project.state().loginName)
{
    setObjectName(QStringLiteral("Data_S1New"));
    setWindowTitle(QStringLiteral("仕上表"));
    engine_ = std::make_unique<finishlist::Engine>(finishlist::HostTakeoffList, *grid_, *this);
    build();
}

Data_S1New::~Data_S1New()
{
    if (lockHeld_) {
        Edit_C1S2::upd_HaitaLock(project_.state(), QStringLiteral("58"), true);
        side_.setTakeoffEnabled(true);
    }
}

void Data_S1New::build()
{
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    mnu_Close = bar->addAction(QStringLiteral("閉じる(&X)"));
    connect(mnu_Close, &QAction::triggered, this, &QWidget::close);
    mnu_Edit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Cut = mnu_Edit->addAction(QStringLiteral("切り取り(&T)"));
    mnu_Copy = mnu_Edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    mnu_Paste = mnu_Edit->addAction(QStringLiteral("貼り付け(&P)"));
    mnu_Clear = mnu_Edit->addAction(QStringLiteral("ｸﾘｱ(&K)"));
    mnu_Delete = mnu_Edit->addAction(QStringLiteral("行削除(&D)"));
    const QAction* blockActions[] = {mnu_Copy, mnu_Cut, mnu_Paste, mnu_Clear, mnu_Delete};
    for (int i = 0; i < 5; ++i)
        connect(blockActions[i], &QAction::triggered, this, [this, i] { blockCommand(i); });
    mnu_Edit->addSeparator();
    const char16_t* disp[] = {u"名称表示(&N)", u"ｺｰﾄﾞ表示(&Z)", u"細目表示(&S)", u"単価・備考表示(&T)"};
    const int modes[] = {finishlist::ModeName, finishlist::ModeCode, finishlist::ModeSaimoku, finishlist::ModeTankaBiko};
    for (int i = 0; i < 4; ++i) {
        mnu_Disp[size_t(i)] = mnu_Edit->addAction(QString::fromUtf16(disp[i]));
        const int m = modes[i];
        connect(mnu_Disp[size_t(i)], &QAction::triggered, this, [this, m] { setDisplayMode(m); });
    }
    mnu_Edit->addSeparator();
    mnu_Edit_Undo = mnu_Edit->addAction(QStringLiteral("元に戻す"));
    mnu_Edit_Redo = mnu_Edit->addAction(QStringLiteral("やり直す"));
    mnu_Edit_Undo->setShortcut(QKeySequence::Undo);
    mnu_Edit_Redo->setShortcut(QKeySequence::Redo);
    connect(mnu_Edit_Undo, &QAction::triggered, this, &Data_S1New::undo);
    connect(mnu_Edit_Redo, &QAction::triggered, this, &Data_S1New::redo);
    connect(mnu_Edit, &QMenu::aboutToShow, this, [this] {
        mnu_Edit_Undo->setEnabled(engine_->optMode != Sansyo && undo_.canUndo());
        mnu_Edit_Redo->setEnabled(engine_->optMode != Sansyo && undo_.canRedo());
    });
    // The right button offers the edit items of the mode.
    mnu_pop_Edit = new QMenu(QStringLiteral("編集"), this);
    for (QAction* a : {mnu_Cut, mnu_Copy, mnu_Paste, mnu_Clear, mnu_Delete})
        mnu_pop_Edit->addAction(a);
    mnu_pop_Edit->addSeparator();
    for (QAction* a : mnu_Disp)
        mnu_pop_Edit->addAction(a);
    top->setMenuBar(bar);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("部位"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(14);
    row->addWidget(Combo1);
    Command2 = new QPushButton(QStringLiteral("部位追加"), this);
    Command2->setEnabled(false);
    connect(Command2, &QPushButton::clicked, this, &Data_S1New::Command2_Click);
    row->addWidget(Command2);
    auto* frame2 = new QGroupBox(this);
    auto* f2 = new QHBoxLayout(frame2);
    const char16_t* captions[] = {u"参照", u"編集", u"仕上ｺｰﾄﾞ振替", u"出力順変更"};
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf16(captions[i]), frame2);
        f2->addWidget(Option1[size_t(i)]);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[0]->setChecked(true);
    row->addWidget(frame2);
    Com_Update = new QPushButton(QStringLiteral("実行"), this);
    Com_Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Com_ReNum = new QPushButton(QStringLiteral("初期"), this);
    Com_100 = new QPushButton(QStringLiteral("100"), this);
    for (QPushButton* b : {Com_Update, Com_Cancel, Com_ReNum, Com_100}) {
        b->hide();
        row->addWidget(b);
    }
    connect(Com_Update, &QPushButton::clicked, this, &Data_S1New::Com_Update_Click);
    connect(Com_Cancel, &QPushButton::clicked, this, &Data_S1New::Com_Cancel_Click);
    connect(Com_ReNum, &QPushButton::clicked, this, &Data_S1New::Com_ReNum_Click);
    connect(Com_100, &QPushButton::clicked, this, &Data_S1New::Com_100_Click);
    auto* frame4 = new QGroupBox(QStringLiteral("仕上ﾘｽﾄ表示順"), this);
    auto* f4 = new QHBoxLayout(frame4);
    const char16_t* orders[] = {u"ｺｰﾄﾞ", u"名称", u"場所"};
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromUtf16(orders[i]), frame4);
        f4->addWidget(Option2[size_t(i)]);
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            if (engine_->allParts() || chosenIndex_ < 0)
                return;
            grid_->setRedraw(false);
            engine_->B1L_Sort(i);
            grid_->setRedraw(true);
            undo_.restart(*grid_);
        });
    }
    Option2[0]->setChecked(true);
    row->addWidget(frame4);
    FrameS = new QGroupBox(QStringLiteral("細目欄選択表示"), this);
    auto* fs = new QHBoxLayout(FrameS);
    SSKbn = new QComboBox(FrameS);
    fs->addWidget(new QLabel(QStringLiteral("仕上区分"), FrameS));
    fs->addWidget(SSKbn);
    const char16_t* kinds[] = {u"内部", u"外部", u"雑", u"内外無し"};
    for (int i = 0; i < 4; ++i) {
        ChkS[size_t(i)] = new QCheckBox(QString::fromUtf16(kinds[i]), FrameS);
        ChkS[size_t(i)]->setChecked(true);
        fs->addWidget(ChkS[size_t(i)]);
        connect(ChkS[size_t(i)], &QCheckBox::toggled, this, [this] { engine_->B1L_SaiColShow(); });
    }
    connect(SSKbn, &QComboBox::currentIndexChanged, this, [this] { engine_->B1L_SaiColShow(); });
    FrameS->hide();
    row->addWidget(FrameS);
    cmdDataUpd = new QPushButton(QStringLiteral("最新の情報に更新"), this);
    connect(cmdDataUpd, &QPushButton::clicked, this, &Data_S1New::cmdDataUpd_Click);
    row->addWidget(cmdDataUpd);
    cmdChildSaiOnOff = new QPushButton(QStringLiteral("子細目非表示"), this);
    connect(cmdChildSaiOnOff, &QPushButton::clicked, this, [this] {
        const bool hide = cmdChildSaiOnOff->text() == QStringLiteral("子細目非表示");
        cmdChildSaiOnOff->setText(hide ? QStringLiteral("子細目表示") : QStringLiteral("子細目非表示"));
        if (hide)
            engine_->B1L_ChildSaiHide();
        else
            engine_->Spd_ShowAllRows();
    });
    row->addWidget(cmdChildSaiOnOff);
    // Another project's list opens through the project picker, which this
    // program does not offer yet.
    cmd_S1OtherDb = new QPushButton(QStringLiteral("他物件参照"), this);
    cmd_S1OtherDb->setEnabled(false);
    row->addWidget(cmd_S1OtherDb);
    Lbl_DspMode = new QLabel(QStringLiteral("表示モード"), this);
    row->addWidget(Lbl_DspMode);
    Lbl_IMode = new QLabel(QStringLiteral("N"), this);
    Lbl_IMode->hide();
    row->addStretch();
    top->addLayout(row);

    SS_B1L = new platform::GridView(this);
    SS_B1L->setObjectName(QStringLiteral("SS_B1L"));
    SS_B1L->setGridModel(grid_.get());
    top->addWidget(SS_B1L, 1);
    connect(SS_B1L, &platform::GridView::cellChanged, this, &Data_S1New::cellEdited);
    connect(SS_B1L, &platform::GridView::cellsChanged, this, &Data_S1New::blockEdited);
    connect(SS_B1L, &platform::GridView::cellDoubleClicked, this, &Data_S1New::SS_B1L_DblClick);
    connect(SS_B1L, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& at) { mnu_pop_Edit->popup(at); });
    connect(Combo1, &QComboBox::activated, this, [this](int index) {
        if (index == chosenIndex_ || loading_)
            return;
        const int old = chosenIndex_;
        if (!Combo1_GotFocus()) {
            Combo1->setCurrentIndex(old);
            return;
        }
        chosenIndex_ = index;
        Combo1_Click();
        if (chosenIndex_ < 0)
            Combo1->setCurrentIndex(-1);
    });
}

void Data_S1New::Load()
{
    app::AppState& s = project_.state();
    loading_ = true;
    engine_->SaiColsAdd();
    grid_->setRedraw(false);
    engine_->updMode = finishlist::ListNone;
    func::Read_SiageKbnArr(project_, 1);
    engine_->setFinishClasses(func::SiageKbnNameArr());
    engine_->setEdition(s.kihonJohoOpt);
    engine_->setColours(finishlist::ListColours::fromSettings());
    platform::db::Connection* c = project_.project();
    for (int kind : kNameKinds) {
        try {
            project_.loadNames(kind);
        } catch (const platform::Error&) {
            // A name table that cannot be read leaves its names empty.
        }
    }
    if (c) {
        engine_->B1L_BuiComboSet(*c, &project_.names());
        try {
            engine_->B1L_ComboListSet(func::Get_BuiList(project_), func::Get_TaniList(project_));
        } catch (const platform::Error&) {
            // The drop-downs stay empty; codes can still be typed.
        }
        engine_->readOptions(*c);
    }
    grid_->setMaxRows(500);
    engine_->B1L_Display(finishlist::ModeName);
    engine_->optMode = Sansyo;
    applyMode(Sansyo);
    loading_ = false;
    Combo1->setCurrentIndex(-1);
    preselectPart();
    grid_->setRedraw(true);
}

void Data_S1New::preselectPart()
{
    int index = -1;
    if (side_.roomCategory() == 2) {
        index = Combo1->count() - 1;
    } else {
        const QString code = side_.currentPartCode();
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
    chosenIndex_ = index;
    Combo1_Click();
}

// ---------------------------------------------------------------------------

void Data_S1New::setPartList(const QStringList& texts, const QStringList& codes)
{
    const bool was = loading_;
    loading_ = true;
    Combo1->clear();
    Combo1->addItems(texts);
    partCodes_ = codes;
    chosenIndex_ = -1;
    Combo1->setCurrentIndex(-1);
    loading_ = was;
}

QString Data_S1New::chosenPartCode() const
{
    return (chosenIndex_ >= 0 && chosenIndex_ < partCodes_.size()) ? partCodes_[chosenIndex_] : QString();
}

void Data_S1New::showDisplayMode(int mode)
{
    Lbl_DspMode->setText(finishlist::modeCaption(mode));
    Lbl_IMode->setText(QString(finishlist::modeLetter(mode)));
    const int modes[] = {finishlist::ModeName, finishlist::ModeCode, finishlist::ModeSaimoku, finishlist::ModeTankaBiko};
    for (int i = 0; i < 4; ++i)
        mnu_Disp[size_t(i)]->setEnabled(mode != modes[i]);
}

bool Data_S1New::editModeChosen() const { return Option1[Henshu]->isChecked(); }

void Data_S1New::showDetailSelector(bool on, const QStringList& classItems)
{
    if (on) {
        const QSignalBlocker block(SSKbn);
        SSKbn->clear();
        SSKbn->addItems(classItems);
        SSKbn->setCurrentIndex(0);
    }
    FrameS->setVisible(on);
}

int Data_S1New::detailClassChoice() const { return SSKbn->currentIndex(); }

bool Data_S1New::detailKindTicked(int kind) const { return kind >= 0 && kind < 4 && ChkS[size_t(kind)]->isChecked(); }

QString Data_S1New::codeName(int kind, const QString& code)
{
    QString c = code;
    try {
        return kyotu::Code_To_Name(project_, c, kind).value_or(QString());
    } catch (const platform::Error&) {
        return {};
    }
}

// ---------------------------------------------------------------------------

void Data_S1New::snapshot() { undo_.add(*grid_); }

void Data_S1New::cellEdited(int c, int r)
{
    changedSinceOpen_ = true;
    if (engine_->optMode != Henshu) {
        if (engine_->updMode != finishlist::ListNone)
            snapshot();
        return;
    }
    engine_->B1L_MarkChanged(r);
    switch (c) {
    case col::Part:
    case col::Finish:
    case col::LocCode:
    case col::MatCode:
    case col::SpecCode:
    case col::Kamoku:
    case col::Tani:
    case col::SumPart: engine_->B1L_CodeToName(r, c); break;
    default: break;
    }
    snapshot();
}

void Data_S1New::blockEdited(const CellRange& block)
{
    changedSinceOpen_ = true;
    if (engine_->optMode != Henshu)
        return;
    const int r1 = block.allRows() ? 1 : std::min(block.row1, block.row2);
    const int r2 = block.allRows() ? grid_->lastDataRow() : std::max(block.row1, block.row2);
    // A row emptied as a whole leaves its finish to the rows around it.
    for (int r = std::max(1, r1 - 1); r <= r2 + 1; ++r)
        engine_->B1L_MarkChanged(r);
    snapshot();
}

void Data_S1New::undo()
{
    if (engine_->optMode == Sansyo || !SS_B1L->isEnabled())
        return;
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

void Data_S1New::blockCommand(int which)
{
    if (!SS_B1L->isEnabled())
        return;
    const bool editing = engine_->optMode == Henshu;
    if (which != 0 && !editing)
        return;
    SS_B1L->stopEdit();
    if (which == 4) {
        if (platform::msgBox(QStringLiteral("選択されている行を削除しますか？"), mb::YesNo | mb::Question | mb::DefaultButton2,
                             QStringLiteral("確認"))
            != mb::Yes)
            return;
        const CellRange sel = grid_->selection();
        const int r1 = sel.allRows() ? 1 : std::min(sel.row1, sel.row2);
        const int r2 = sel.allRows() ? grid_->lastDataRow() : std::max(sel.row1, sel.row2);
        if (r1 < 1 || r2 < r1)
            return;
        for (int r = std::max(1, r1 - 1); r <= r2 + 1; ++r)
            engine_->B1L_MarkChanged(r);
        grid_->deleteRows(r1, r2 - r1 + 1);
        changedSinceOpen_ = true;
        undo_.restart(*grid_);
        return;
    }
    const CellRange before = grid_->selection();
    grid_->setSelection(finishlist::WidenToPairs(before, which == 3));
    switch (which) {
    case 0: SS_B1L->copyBlock(); break;
    case 1: SS_B1L->cutBlock(); break;
    case 2: SS_B1L->pasteBlock(); break;
    default: SS_B1L->clearBlock(); break;
    }
    if (which == 0)
        grid_->setSelection(before);
}

// ---------------------------------------------------------------------------

void Data_S1New::Combo1_Click()
{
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

void Data_S1New::loadPart()
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    grid_->setRedraw(false);
    engine_->B1L_BorderSet();
    engine_->B1L_Load(*c, &project_.names());
    grid_->setTopRow(1);
    grid_->setActiveCell(col::Finish, 1);
    const QString letter = Lbl_IMode->text();
    const int mode = finishlist::modeOfLetter(letter.isEmpty() ? QChar() : letter.at(0));
    if (mode != finishlist::ModeTankaBiko)
        engine_->B1L_Display(std::max<int>(finishlist::ModeName, mode));
    if (!engine_->allParts()) {
        const int order = Option2[1]->isChecked() ? 1 : Option2[2]->isChecked() ? 2 : 0;
        if (order != 2)
            engine_->B1L_Sort(order);
    }
    applyMode(engine_->optMode == Henshu ? Henshu : Sansyo);
    grid_->setRedraw(true);
    grid_->setChangeMade(false);
    SS_B1L->setEnabled(chosenIndex_ >= 0);
    undo_.restart(*grid_);
}

void Data_S1New::cmdDataUpd_Click()
{
    if (engine_->taniRefused || chosenIndex_ < 0)
        return;
    loadPart();
    SS_B1L->setFocus();
}

void Data_S1New::setChecked(int index)
{
    const QSignalBlocker block(Option1[size_t(index)]);
    Option1[size_t(index)]->setChecked(true);
}

void Data_S1New::applyMode(int index)
{
    const bool edit = index == Henshu;
    const bool onePart = chosenIndex_ >= 0 && !engine_->allParts();
    const bool listMode = engine_->updMode != finishlist::ListNone;
    if (!listMode) {
        if (edit) {
            grid_->setOperationMode(GridModel::OperationMode::Normal);
            grid_->setSelBlockOptions(GridModel::SelRows | GridModel::SelBlocks);
            // The locks of the display mode and of the rows come back.
            grid_->setLocked(CellRange::all(), false);
            engine_->B1L_Display(engine_->displayMode());
            engine_->B1L_AllRowColor();
            grid_->setProtected(true);
        } else {
            grid_->setOperationMode(GridModel::OperationMode::SingleSelection);
            grid_->setProtected(true);
            grid_->setLocked(CellRange::all(), true);
        }
    }
    for (QAction* a : {mnu_Cut, mnu_Paste, mnu_Clear, mnu_Delete})
        a->setEnabled(edit && !listMode);
    mnu_Copy->setEnabled(!listMode);
    Command2->setEnabled(edit && onePart && !listMode);
    cmdDataUpd->setVisible(!edit && !listMode);
    Option1[Henshu]->setEnabled(!listMode);
    Option1[Sansyo]->setEnabled(!listMode);
    Option1[Furikae]->setEnabled(listMode ? engine_->updMode == finishlist::ListTransfer : !edit && onePart);
    Option1[ReNum]->setEnabled(listMode ? engine_->updMode == finishlist::ListOutputOrder : !edit && onePart);
    for (QRadioButton* b : Option2)
        b->setEnabled(onePart && !listMode);
    Option2[0]->parentWidget()->setVisible(onePart);
    Combo1->setEnabled(!listMode);
    Com_Update->setVisible(listMode);
    Com_Cancel->setVisible(listMode);
    Com_ReNum->setVisible(listMode && engine_->updMode == finishlist::ListOutputOrder);
    Com_100->setVisible(listMode && engine_->updMode == finishlist::ListOutputOrder);
}

bool Data_S1New::enterLocked()
{
    if (!lockHeld_) {
        if (!side_.leaveRoomForList())
            return false;
        app::AppState& s = project_.state();
        if (mdlChgSQL::HaitaLockKbn(s, QStringLiteral("58"), s.bukkenDBName)) {
            platform::msgBox(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が一覧編集中です。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return false;
        }
        lockHeld_ = true;
    }
    side_.setTakeoffEnabled(false);
    return true;
}

void Data_S1New::leaveLocked()
{
    if (lockHeld_)
        Edit_C1S2::upd_HaitaLock(project_.state(), QStringLiteral("58"), true);
    lockHeld_ = false;
    side_.setTakeoffEnabled(true);
}

bool Data_S1New::checkList()
{
    SS_B1L->stopEdit();
    if (engine_->detailView())
        return true;
    QString remedy;
    if (project_.connections().open(project_.state(), modDBCommon::Shared::SiageError))
        remedy = D9_Cal::Get_ErrTaisho(project_.connections().get(modDBCommon::Shared::SiageError), QStringLiteral("B18170"));
    else
        remedy = D9_Cal::Get_ErrTaisho(nullptr, {});
    return finishlist::CheckBeforeSave(*engine_, remedy);
}

bool Data_S1New::saveList()
{
    SS_B1L->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    finishlist::SaveOptions o;
    o.typeCoexist = finishlist::Is_TypeCoexist(*c);
    setEnabled(false); // no user input while the list is written
    const finishlist::SaveResult r = finishlist::SaveList(*engine_, *c, o);
    setEnabled(true);
    if (r == finishlist::SaveResult::Failed)
        return false;
    grid_->setChangeMade(false);
    if (r == finishlist::SaveResult::Saved && !engine_->changed.empty())
        side_.redisplayRoom();
    return true;
}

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

void Data_S1New::Option1_Click(int index)
{
    const int current = engine_->optMode;
    if (index == current && engine_->updMode == finishlist::ListNone)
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
        engine_->Spd_ShowAllRows();
        engine_->optMode = Henshu;
        setChecked(Henshu);
        applyMode(Henshu);
        cmd_S1OtherDb->setEnabled(false);
        undo_.restart(*grid_);
        SS_B1L->setFocus();
        return;
    }
    if (index == Furikae || index == ReNum) {
        if (engine_->updMode != finishlist::ListNone || current != Sansyo || chosenIndex_ < 0 || engine_->allParts()) {
            setChecked(current);
            return;
        }
        if (!enterLocked()) {
            setChecked(current);
            return;
        }
        grid_->setRedraw(false);
        if (engine_->detailView())
            engine_->B1L_Display(finishlist::ModeName);
        loadPart();
        const bool begun = finishlist::B1L_ModeBegin(*engine_, index == Furikae ? finishlist::ListTransfer
                                                                                : finishlist::ListOutputOrder);
        grid_->setRedraw(true);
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
    if (engine_->updMode != finishlist::ListNone) {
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
        if (changedSinceOpen_)
            mdlChgSQL::SetInputEditChk(project_.state(), 0, 1);
        changedSinceOpen_ = false;
    }
    // Only after the commit: the lock goes and the take-off is enabled again.
    leaveLocked();
    engine_->optMode = Sansyo;
    setChecked(Sansyo);
    loadPart();
    cmd_S1OtherDb->setEnabled(false);
}

void Data_S1New::endListMode()
{
    finishlist::B1L_ModeEnd(*engine_);
    leaveLocked();
    engine_->optMode = Sansyo;
    setChecked(Sansyo);
    loadPart();
    SS_B1L->setFocus();
}

void Data_S1New::Com_Update_Click()
{
    const bool transfer = engine_->updMode == finishlist::ListTransfer;
    if (platform::msgBox(transfer ? QStringLiteral("仕上コード振り替えを実行します。よろしいですか？")
                                  : QStringLiteral("出力順変更を実行します。よろしいですか？"),
                         mb::YesNo | mb::Question,
                         transfer ? QStringLiteral("仕上コード振り替え確認") : QStringLiteral("出力順変更確認"))
        != mb::Yes)
        return;
    SS_B1L->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c || !finishlist::B1L_ModeCheck(*engine_))
        return;
    const bool typeCoexist = finishlist::Is_TypeCoexist(*c);
    setEnabled(false);
    const bool done = finishlist::RunUnderListLock(*engine_, *c, [&] {
        finishlist::B1L_ModeWrite(*engine_, *c, typeCoexist);
        return true;
    });
    setEnabled(true);
    if (!done)
        return;
    changedSinceOpen_ = true;
    mdlChgSQL::SetInputEditChk(project_.state(), 0, 1);
    changedSinceOpen_ = false;
    if (transfer)
        side_.redisplayRoom();
    endListMode();
}

void Data_S1New::Com_Cancel_Click()
{
    SS_B1L->stopEdit();
    endListMode();
}

void Data_S1New::renumber(int order)
{
    SS_B1L->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    setEnabled(false);
    const bool done =
        finishlist::RunUnderListLock(*engine_, *c, [&] { return finishlist::B1L_OutOrderRenum(*engine_, *c, order); });
    setEnabled(true);
    if (done) {
        changedSinceOpen_ = true;
        const int mode = engine_->updMode;
        loadPart();
        finishlist::B1L_ModeBegin(*engine_, mode);
        applyMode(engine_->optMode);
    }
    undo_.restart(*grid_);
}

void Data_S1New::Com_ReNum_Click()
{
    // Asked before the table lock is taken: the lock is held only while writing.
    if (platform::msgBox(QStringLiteral("出力順を仕上ｺｰﾄﾞ順にしますがよろしいですか\r (元に戻せなくなります)"),
                         mb::OKCancel | mb::DefaultButton2 | mb::Question, QStringLiteral("確認"))
        != mb::OK)
        return;
    renumber(0);
}

void Data_S1New::Com_100_Click() { renumber(1); }

void Data_S1New::Command2_Click()
{
    if (engine_->optMode != Henshu || chosenIndex_ < 0 || engine_->allParts())
        return;
    if (!Combo1_GotFocus())
        return;
    QString items;
    try {
        items = func::Get_BuiCdList(project_);
    } catch (const platform::Error&) {
        items = QString(8, u' ') + u'\t';
    }
    Add_Bui dialog(items, partCodes_, this);
    Command2->setEnabled(false);
    Combo1->setEnabled(false);
    const bool added = dialog.exec() == QDialog::Accepted;
    Combo1->setEnabled(true);
    applyMode(engine_->optMode);
    if (!added)
        return;
    {
        const QSignalBlocker block(Combo1);
        Combo1->addItem(dialog.addedText());
    }
    partCodes_ << dialog.addedCode();
    chosenIndex_ = Combo1->count() - 1;
    Combo1->setCurrentIndex(chosenIndex_);
    Combo1_Click();
}

void Data_S1New::setDisplayMode(int mode)
{
    if (mode == engine_->displayMode())
        return;
    platform::db::Connection* c = project_.project();
    const bool crossesDetail = (mode == finishlist::ModeSaimoku) != engine_->detailView();
    if (crossesDetail && !Combo1_GotFocus())
        return;
    grid_->setRedraw(false);
    engine_->B1L_Display(mode);
    if (mode == finishlist::ModeSaimoku && c && chosenIndex_ >= 0)
        engine_->B1L_SaiLoad(*c);
    if (engine_->optMode != Henshu)
        grid_->setLocked(CellRange::all(), true);
    grid_->setRedraw(true);
    undo_.restart(*grid_);
}

void Data_S1New::SS_B1L_DblClick(int c, int r)
{
    if (engine_->optMode != Sansyo || engine_->updMode != finishlist::ListNone)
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

bool Data_S1New::closeChecks()
{
    if (engine_->updMode != finishlist::ListNone) {
        const QString what = engine_->updMode == finishlist::ListTransfer ? QStringLiteral("仕上ｺｰﾄﾞ振替")
                                                                          : QStringLiteral("出力順変更");
        if (platform::msgBox(QStringLiteral("このまま仕上表を閉じると") + what + QStringLiteral("されませんがよろしいですか"),
                             mb::YesNo | mb::DefaultButton2 | mb::Question, QStringLiteral("確認"))
            != mb::Yes)
            return false;
        finishlist::B1L_ModeEnd(*engine_);
    }
    if (engine_->optMode == Henshu && chosenIndex_ >= 0) {
        // What the active row holds is saved whether or not its edit was committed.
        if (grid_->activeRow() >= 1 && grid_->activeRow() <= grid_->lastDataRow())
            engine_->B1L_MarkChanged(grid_->activeRow());
        if (!checkList() || !saveList())
            return false;
    }
    if (changedSinceOpen_)
        mdlChgSQL::SetInputEditChk(project_.state(), 0, 1);
    changedSinceOpen_ = false;
    leaveLocked();
    engine_->optMode = Sansyo;
    return true;
}

void Data_S1New::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        e->accept();
        return;
    }
    if (!closeChecks()) {
        e->ignore();
        return;
    }
    closing_ = true;
    for (int kind : kNameKinds)
        project_.names().clear(kind);
    func::Read_SiageKbnArr(project_, 0);
    undo_.clear();
    e->accept();
}
