#include "finishlist/ui/data_b1new.h"

#include "finishlist/ui/list_tools.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "common/grid_undo.h"
#include "finishlist/save.h"
#include "finishlist/unit_check.h"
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

constexpr int kUndoScreen = 1; // the finish-list snapshots
// Name-cache kinds the load reads: master and project part names, units.
constexpr int kNameKinds[] = {4, 14, 20};

void trySnapshot(GridModel& g, bool discardNewer)
{
    try {
        mdlUndoRedo::Save_Undo(g, kUndoScreen, discardNewer);
    } catch (const platform::Error&) {
        // A snapshot that cannot be written only costs the undo step.
    }
}

} // namespace

Data_B1New::Data_B1New(app::OpenProject& project, QWidget* parent)
    : QWidget(parent), project_(project), grid_(std::make_unique<GridModel>(col::kDesignCols, 500))
{
    setObjectName(QStringLiteral("Data_B1New"));
    setWindowTitle(QStringLiteral("仕上表"));
    engine_ = std::make_unique<finishlist::Engine>(finishlist::HostList, *grid_, *this);
    build();
}

Data_B1New::~Data_B1New()
{
    if (lockHeld_)
        Edit_C1S2::upd_HaitaLock(project_.state(), QStringLiteral("58"), true);
}

void Data_B1New::build()
{
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    mnu_NameIn = view->addAction(QStringLiteral("名称表示"));
    mnu_CodeIn = view->addAction(QStringLiteral("ｺｰﾄﾞ表示"));
    mnu_SaimokuIn = view->addAction(QStringLiteral("細目表示"));
    mnu_TankaBikoIn = view->addAction(QStringLiteral("単価・備考表示"));
    connect(mnu_NameIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::ModeName); });
    connect(mnu_CodeIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::ModeCode); });
    connect(mnu_SaimokuIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::ModeSaimoku); });
    connect(mnu_TankaBikoIn, &QAction::triggered, this, [this] { setDisplayMode(finishlist::ModeTankaBiko); });
    top->setMenuBar(bar);

    auto* row = new QHBoxLayout;
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(14);
    row->addWidget(Combo1);
    Command2 = new QPushButton(QStringLiteral("部位追加"), this);
    Command2->setEnabled(false);
    row->addWidget(Command2);
    auto* frame2 = new QGroupBox(this);
    auto* f2 = new QHBoxLayout(frame2);
    const char16_t* modes[] = {u"参照", u"編集", u"仕上ｺｰﾄﾞ振替", u"出力順変更"};
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf16(modes[i]), frame2);
        f2->addWidget(Option1[size_t(i)]);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[0]->hide();
    Option1[1]->setChecked(true);
    // The list modes of transfer and output order are not offered yet.
    Option1[2]->setEnabled(false);
    Option1[3]->setEnabled(false);
    row->addWidget(frame2);
    auto* frame4 = new QGroupBox(QStringLiteral("仕上リスト表示順"), this);
    auto* f4 = new QHBoxLayout(frame4);
    const char16_t* orders[] = {u"ｺｰﾄﾞ", u"名称", u"場所"};
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromUtf16(orders[i]), frame4);
        f4->addWidget(Option2[size_t(i)]);
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { sortChosen(i); });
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
    Lbl_DspMode = new QLabel(QStringLiteral("表示モード"), this);
    row->addWidget(Lbl_DspMode);
    Lbl_IMode = new QLabel(QStringLiteral("N"), this);
    Lbl_IMode->hide();
    row->addStretch();
    top->addLayout(row);

    auto* buttons = new QHBoxLayout;
    cmdChildSaiOnOff = new QPushButton(QStringLiteral("子細目非表示"), this);
    cmdChildSaiOnOff->setProperty("tag", QStringLiteral("0"));
    connect(cmdChildSaiOnOff, &QPushButton::clicked, this, [this] {
        const bool hide = cmdChildSaiOnOff->property("tag").toString() == QStringLiteral("0");
        cmdChildSaiOnOff->setProperty("tag", hide ? QStringLiteral("1") : QStringLiteral("0"));
        cmdChildSaiOnOff->setText(hide ? QStringLiteral("子細目表示") : QStringLiteral("子細目非表示"));
        if (hide)
            engine_->B1L_ChildSaiHide();
        else
            engine_->Spd_ShowAllRows();
    });
    buttons->addWidget(cmdChildSaiOnOff);
    cmd_OtherDBS1 = new QPushButton(QStringLiteral("他物件参照"), this);
    combiningSetCmd = new QPushButton(QStringLiteral("結合セット"), this);
    integrityCmd = new QPushButton(QStringLiteral("拾い整合性"), this);
    btn_Refresh = new QPushButton(QStringLiteral("ﾏｽﾀ出力"), this);
    for (QPushButton* b : {cmd_OtherDBS1, combiningSetCmd, integrityCmd, btn_Refresh}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    d9n_end = new QPushButton(QStringLiteral("閉じる"), this);
    connect(d9n_end, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(d9n_end);
    top->addLayout(buttons);

    SS_B1L = new platform::GridView(this);
    SS_B1L->setObjectName(QStringLiteral("SS_B1L"));
    SS_B1L->setGridModel(grid_.get());
    top->addWidget(SS_B1L, 1);
    connect(SS_B1L, &platform::GridView::cellChanged, this, &Data_B1New::cellEdited);
    connect(SS_B1L, &platform::GridView::cellsChanged, this, &Data_B1New::blockEdited);
    connect(SS_B1L, &platform::GridView::cellClicked, this, [this](int c, int r) {
        recorded_ = {QStringLiteral("SS_B1L"), r, c, 0};
        if (pickers_)
            pickers_->setCaller(this);
    });
    finishlist::ui::ConnectListTools(*this);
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
            Combo1->setCurrentIndex(old);
    });
}

void Data_B1New::Load()
{
    app::AppState& s = project_.state();
    loading_ = true;
    engine_->SaiColsAdd();
    grid_->setRedraw(false);
    Edit_C1S2::upd_HaitaLock(s, QStringLiteral("58"), false);
    lockHeld_ = true;
    engine_->updMode = finishlist::ListNone;
    func::Read_SiageKbnArr(s, 1);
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
            engine_->B1L_ComboListSet(func::Get_BuiList(s), func::Get_TaniList(s));
        } catch (const platform::Error&) {
            // The drop-downs stay empty; codes can still be typed.
        }
        engine_->readOptions(*c);
    }
    grid_->setMaxRows(500);
    engine_->B1L_Display(finishlist::ModeName);
    grid_->setSelBlockOptions(GridModel::SelRows | GridModel::SelBlocks);
    grid_->setEditModePermanent(true);
    const bool empty = !c || c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt() == 0;
    engine_->optMode = 1;
    loading_ = false;
    if (empty && Combo1->count() > 0) {
        Combo1->setCurrentIndex(0);
        chosenIndex_ = 0;
        Combo1_Click();
    } else {
        Combo1->setCurrentIndex(-1);
        SS_B1L->setEnabled(false);
    }
    grid_->setRedraw(true);
    setEditEnabled();
}

// ---------------------------------------------------------------------------

void Data_B1New::setPartList(const QStringList& texts, const QStringList& codes)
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

QString Data_B1New::chosenPartCode() const
{
    return (chosenIndex_ >= 0 && chosenIndex_ < partCodes_.size()) ? partCodes_[chosenIndex_] : QString();
}

void Data_B1New::showDisplayMode(int mode)
{
    Lbl_DspMode->setText(finishlist::modeCaption(mode));
    Lbl_IMode->setText(QString(finishlist::modeLetter(mode)));
    mnu_NameIn->setEnabled(mode != finishlist::ModeName);
    mnu_CodeIn->setEnabled(mode != finishlist::ModeCode);
    mnu_SaimokuIn->setEnabled(mode != finishlist::ModeSaimoku);
    mnu_TankaBikoIn->setEnabled(mode != finishlist::ModeTankaBiko);
}

bool Data_B1New::editModeChosen() const { return Option1[1]->isChecked(); }

void Data_B1New::showDetailSelector(bool on, const QStringList& classItems)
{
    if (on) {
        const QSignalBlocker block(SSKbn);
        SSKbn->clear();
        SSKbn->addItems(classItems);
        SSKbn->setCurrentIndex(0);
    }
    FrameS->setVisible(on);
}

int Data_B1New::detailClassChoice() const { return SSKbn->currentIndex(); }

bool Data_B1New::detailKindTicked(int kind) const
{
    return kind >= 0 && kind < 4 && ChkS[size_t(kind)]->isChecked();
}

QString Data_B1New::codeName(int kind, const QString& code)
{
    QString c = code;
    try {
        return kyotu::Code_To_Name(project_.state(), c, kind).value_or(QString());
    } catch (const platform::Error&) {
        return {};
    }
}

// ---------------------------------------------------------------------------

bool Data_B1New::takesPicks() const { return editModeChosen() && SS_B1L->isEnabled(); }

platform::GridModel* Data_B1New::pickGrid(const QString& control)
{
    return control == QStringLiteral("SS_B1L") ? grid_.get() : nullptr;
}

void Data_B1New::followUp(pickers::FollowUp what, const QString& control, int col, int row)
{
    if (control != QStringLiteral("SS_B1L"))
        return;
    if (what == pickers::FollowUp::CodeToName)
        engine_->B1L_CodeToName(row, col);
    grid_->setText(col::Changed, row, QStringLiteral("1"));
}

int Data_B1New::editionCode() const { return project_.state().kihonJohoOpt; }

void Data_B1New::kikakuWrittenBack(int row)
{
    grid_->setText(col::Changed, row, QStringLiteral("1"));
    B1UpdFlg = 1;
}

// ---------------------------------------------------------------------------

void Data_B1New::cellEdited(int c, int r)
{
    B1UpdFlg = 1;
    if (engine_->optMode != 1)
        return;
    grid_->setText(col::Changed, r, QStringLiteral("1"));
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
    trySnapshot(*grid_, true);
}

void Data_B1New::blockEdited(const CellRange& block)
{
    B1UpdFlg = 1;
    if (engine_->optMode != 1)
        return;
    const int r1 = block.allRows() ? 1 : std::min(block.row1, block.row2);
    const int r2 = block.allRows() ? grid_->lastDataRow() : std::max(block.row1, block.row2);
    // A row emptied as a whole leaves its finish to the rows around it.
    for (int r = std::max(1, r1 - 1); r <= r2 + 1; ++r)
        grid_->setText(col::Changed, r, QStringLiteral("1"));
    trySnapshot(*grid_, true);
}

void Data_B1New::Combo1_Click()
{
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
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    grid_->setRedraw(false);
    engine_->B1L_BorderSet();
    engine_->B1L_Load(*c, &project_.names());
    grid_->setTopRow(1);
    grid_->setActiveCell(col::Finish, 1);
    engine_->B1L_Display(std::max<int>(finishlist::ModeName, finishlist::modeOfLetter(Lbl_IMode->text().isEmpty() ? QChar() : Lbl_IMode->text().at(0))));
    if (!engine_->allParts()) {
        const int order = Option2[1]->isChecked() ? 1 : Option2[2]->isChecked() ? 2 : 0;
        if (order != 2)
            engine_->B1L_Sort(order);
    }
    grid_->setRedraw(true);
    grid_->setChangeMade(false);
    SS_B1L->setEnabled(chosenIndex_ >= 0);
    mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
    trySnapshot(*grid_, false);
    setEditEnabled();
}

void Data_B1New::sortChosen(int index)
{
    if (engine_->allParts() || chosenIndex_ < 0)
        return;
    grid_->setRedraw(false);
    engine_->B1L_Sort(index);
    grid_->setRedraw(true);
    mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
    trySnapshot(*grid_, false);
}

void Data_B1New::setEditEnabled()
{
    const bool onePart = chosenIndex_ >= 0 && !engine_->allParts();
    Command2->setEnabled(false);
    for (QRadioButton* b : Option2)
        b->setEnabled(onePart);
    mnu_SaimokuIn->setEnabled(engine_->displayMode() != finishlist::ModeSaimoku);
}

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
    QString remedy;
    if (project_.connections().open(project_.state(), modDBCommon::Shared::SiageError))
        remedy = D9_Cal::Get_ErrTaisho(project_.connections().get(modDBCommon::Shared::SiageError),
                                       QStringLiteral("B18170"));
    else
        remedy = D9_Cal::Get_ErrTaisho(nullptr, {});
    const bool ok = finishlist::CheckBeforeSave(*engine_, remedy);
    if (!ok) {
        Option1[1]->setChecked(true);
        SS_B1L->setFocus();
    }
    return ok;
}

bool Data_B1New::B1New_DataUpd()
{
    SS_B1L->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    if (kikaku_)
        kikaku_->hostClosing(this);
    finishlist::SaveOptions o;
    o.typeCoexist = finishlist::Is_TypeCoexist(*c);
    setEnabled(false); // no user input while the list is written
    const finishlist::SaveResult r = finishlist::SaveList(*engine_, *c, o);
    setEnabled(true);
    if (r == finishlist::SaveResult::Failed) {
        Option1[1]->setChecked(true);
        SS_B1L->setFocus();
        return false;
    }
    grid_->setChangeMade(false);
    return true;
}

void Data_B1New::Option1_Click(int index)
{
    if (index == 2 || index == 3) {
        if (chosenIndex_ < 0) {
            platform::msgBox(QStringLiteral("部位を選択してください"), mb::Exclamation, QStringLiteral("確認"));
        }
        Option1[1]->setChecked(true);
        return;
    }
    if (index == 1) {
        engine_->optMode = 1;
        setEditEnabled();
    }
}

void Data_B1New::setDisplayMode(int mode)
{
    if (mode == engine_->displayMode())
        return;
    platform::db::Connection* c = project_.project();
    const bool crossesDetail = (mode == finishlist::ModeSaimoku) != engine_->detailView();
    if (crossesDetail && chosenIndex_ >= 0 && engine_->optMode == 1) {
        if (!engine_->detailView() && !B1New_DataChk())
            return;
        if (!B1New_DataUpd())
            return;
    }
    grid_->setRedraw(false);
    engine_->B1L_Display(mode);
    if (mode == finishlist::ModeSaimoku && c && chosenIndex_ >= 0)
        engine_->B1L_SaiLoad(*c);
    grid_->setRedraw(true);
    setEditEnabled();
}

bool Data_B1New::closeChecks()
{
    app::AppState& s = project_.state();
    if (engine_->optMode == 1 && chosenIndex_ >= 0) {
        // What the active row holds is saved whether or not its edit was committed.
        if (grid_->activeRow() >= 1 && grid_->activeRow() <= grid_->lastDataRow())
            grid_->setText(col::Changed, grid_->activeRow(), QStringLiteral("1"));
        if (!engine_->detailView() && !B1New_DataChk())
            return false;
        if (!B1New_DataUpd())
            return false;
    }
    if (B1UpdFlg == 1)
        mdlChgSQL::SetInputEditChk(s, 0, 1);
    B1UpdFlg = 0;
    return true;
}

void Data_B1New::closeEvent(QCloseEvent* e)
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
    app::AppState& s = project_.state();
    if (lockHeld_) {
        Edit_C1S2::upd_HaitaLock(s, QStringLiteral("58"), true);
        lockHeld_ = false;
    }
    for (int kind : kNameKinds)
        project_.names().clear(kind);
    func::Read_SiageKbnArr(s, 0);
    mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    e->accept();
}
