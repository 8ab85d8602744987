#include "finishlist/ui/data_b1new.h"

#include "finishlist/ui/list_tools.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "common/grid_undo.h"
#include "common/ui/findreplace.h"
#include "finishlist/clipboard.h"
#include "finishlist/list_modes.h"
#include "finishlist/save.h"
#include "finishlist/ui/add_bui.h"
#include "finishlist/unit_check.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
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
    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Undo = edit->addAction(QStringLiteral("元に戻す(&U)"));
    mnu_Undo->setShortcut(QKeySequence::Undo);
    mnu_Redo = edit->addAction(QStringLiteral("やり直し(&R)"));
    mnu_Redo->setShortcut(QKeySequence::Redo);
    for (QAction* a : {mnu_Undo, mnu_Redo})
        connect(a, &QAction::triggered, this, [this, a] {
            if (!SS_B1L->isEnabled())
                return;
            SS_B1L->stopEdit(true);
            mdlUndoRedo::Do_UndoRedo(*grid_, kUndoScreen, a == mnu_Redo ? 1 : -1);
            B1UpdFlg = 1;
        });
    edit->addSeparator();
    mnu_Cut = edit->addAction(QStringLiteral("切り取り(&T)"));
    mnu_Copy = edit->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"));
    mnu_Paste = edit->addAction(QStringLiteral("貼り付け(&P)"));
    mnu_Clear = edit->addAction(QStringLiteral("ｸﾘｱ(&K)"));
    edit->addSeparator();
    mnu_Xls_PasteZai = edit->addAction(QStringLiteral("EXCEL材料名称貼り付け"));
    mnu_Xls_PasteKikaku = edit->addAction(QStringLiteral("EXCEL規格名称貼り付け"));
    mnu_Xls_PasteZaiKikaku = edit->addAction(QStringLiteral("EXCEL材料・規格名称貼り付け"));
    edit->addSeparator();
    mnu_SaiCrear = edit->addAction(QStringLiteral("細目ｸﾘｱ"));
    const QAction* blockActions[] = {mnu_Copy, mnu_Cut, mnu_Paste, mnu_Clear};
    for (int i = 0; i < 4; ++i)
        connect(blockActions[i], &QAction::triggered, this, [this, i] { blockCommand(i); });
    connect(mnu_Xls_PasteZai, &QAction::triggered, this, [this] { xlsPaste(0); });
    connect(mnu_Xls_PasteKikaku, &QAction::triggered, this, [this] { xlsPaste(1); });
    connect(mnu_Xls_PasteZaiKikaku, &QAction::triggered, this, [this] { xlsPaste(2); });
    connect(mnu_SaiCrear, &QAction::triggered, this, [this] {
        SS_B1L->stopEdit();
        if (!finishlist::B1L_SaiClear(*engine_))
            return;
        B1UpdFlg = 1;
        trySnapshot(*grid_, true);
    });
    edit->addSeparator();
    mnu_Replace = edit->addAction(QStringLiteral("検索・置換(&F)"));
    connect(mnu_Replace, &QAction::triggered, this, [this] { openReplace(); });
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
    connect(Command2, &QPushButton::clicked, this, &Data_B1New::Command2_Click);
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
    Option1[2]->setEnabled(false);
    Option1[3]->setEnabled(false);
    row->addWidget(frame2);
    Com_Update = new QPushButton(QStringLiteral("実行"), this);
    Com_Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Com_ReNum = new QPushButton(QStringLiteral("初期"), this);
    Com_100 = new QPushButton(QStringLiteral("100"), this);
    for (QPushButton* b : {Com_Update, Com_Cancel, Com_ReNum, Com_100}) {
        b->hide();
        row->addWidget(b);
    }
    connect(Com_Update, &QPushButton::clicked, this, &Data_B1New::Com_Update_Click);
    connect(Com_Cancel, &QPushButton::clicked, this, &Data_B1New::Com_Cancel_Click);
    connect(Com_ReNum, &QPushButton::clicked, this, &Data_B1New::Com_ReNum_Click);
    connect(Com_100, &QPushButton::clicked, this, &Data_B1New::Com_100_Click);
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
    // A window of its own opens wide enough for the columns of 名称表示.
    if (isWindow() && !isVisible())
        resize(sizeHint());
}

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
    s.setWidth(std::max(s.width(), gridFitWidth()));
    s.setHeight(std::max(s.height(), 600));
    if (const QScreen* sc = screen())
        s = s.boundedTo(sc->availableGeometry().size());
    return s;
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
        return kyotu::Code_To_Name(project_, c, kind).value_or(QString());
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
    engine_->B1L_MarkChanged(row);
}

int Data_B1New::editionCode() const { return project_.state().kihonJohoOpt; }

void Data_B1New::kikakuWrittenBack(int row)
{
    engine_->B1L_MarkChanged(row);
    B1UpdFlg = 1;
}

// ---------------------------------------------------------------------------

void Data_B1New::cellEdited(int c, int r)
{
    B1UpdFlg = 1;
    if (engine_->optMode != 1) {
        if (engine_->updMode != finishlist::ListNone)
            trySnapshot(*grid_, true);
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
        engine_->B1L_MarkChanged(r);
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
    const bool listMode = engine_->updMode != finishlist::ListNone;
    Command2->setEnabled(onePart && !listMode && engine_->optMode == 1);
    for (QRadioButton* b : Option2)
        b->setEnabled(onePart && !listMode);
    if (!listMode) {
        Option1[2]->setEnabled(onePart);
        Option1[3]->setEnabled(onePart);
    }
    mnu_SaimokuIn->setEnabled(!listMode && engine_->displayMode() != finishlist::ModeSaimoku);
    mnu_SaiCrear->setEnabled(!listMode);
    for (QAction* a : {mnu_Xls_PasteZai, mnu_Xls_PasteKikaku, mnu_Xls_PasteZaiKikaku})
        a->setEnabled(!listMode && !engine_->detailView());
}

void Data_B1New::listModeControls(bool begin)
{
    const int mode = engine_->updMode;
    for (int i = 1; i < 4; ++i)
        Option1[size_t(i)]->setEnabled(!begin || i == mode + 1);
    Combo1->setEnabled(!begin);
    Com_Update->setVisible(begin);
    Com_Cancel->setVisible(begin);
    Com_ReNum->setVisible(begin && mode == finishlist::ListOutputOrder);
    Com_100->setVisible(begin && mode == finishlist::ListOutputOrder);
    setEditEnabled();
}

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
    setEnabled(false); // no user input while the list is written
    const bool done = finishlist::RunUnderListLock(*engine_, *c, [&] {
        finishlist::B1L_ModeWrite(*engine_, *c, typeCoexist);
        return true;
    });
    setEnabled(true);
    if (!done)
        return;
    B1UpdFlg = 1;
    endListMode();
}

void Data_B1New::Command2_Click()
{
    if (!Combo1_GotFocus())
        return;
    QString items;
    try {
        items = func::Get_BuiCdList(project_);
    } catch (const platform::Error&) {
        items = QString(8, u' ') + u'\t'; // no part names to offer: the blank entry
    }
    Add_Bui dialog(items, partCodes_, this);
    Command2->setEnabled(false);
    Combo1->setEnabled(false);
    const bool added = dialog.exec() == QDialog::Accepted;
    Combo1->setEnabled(true);
    setEditEnabled();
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

kyotu::ReplaceDialog* Data_B1New::openReplace()
{
    if (!replace_) {
        replace_ = new kyotu::ReplaceDialog(*grid_, SS_B1L, 0, {col::PartName, col::LocName, col::MatName, col::SpecName},
                                            false, this);
        replace_->setAttribute(Qt::WA_DeleteOnClose);
        // After the dialog's own handlers: the replaced cells are one undo step.
        for (QPushButton* b : {replace_->replaceButton(), replace_->replaceAllButton()})
            connect(b, &QPushButton::clicked, this, [this] {
                B1UpdFlg = 1;
                trySnapshot(*grid_, true);
            });
    }
    replace_->show();
    replace_->raise();
    return replace_;
}

void Data_B1New::blockCommand(int which)
{
    if (!SS_B1L->isEnabled())
        return;
    SS_B1L->stopEdit();
    const CellRange before = grid_->selection();
    const CellRange widened = finishlist::WidenToPairs(before, which == 3);
    grid_->setSelection(widened);
    switch (which) {
    case 0: SS_B1L->copyBlock(); break;
    case 1: SS_B1L->cutBlock(); break;
    case 2: SS_B1L->pasteBlock(); break;
    default: SS_B1L->clearBlock(); break;
    }
    if (which == 0)
        grid_->setSelection(before);
}

void Data_B1New::xlsPaste(int kind)
{
    if (!SS_B1L->isEnabled() || engine_->optMode != 1)
        return;
    SS_B1L->stopEdit();
    if (finishlist::B1L_XlsPaste(*engine_, QGuiApplication::clipboard()->text(), kind) > 0) {
        B1UpdFlg = 1;
        trySnapshot(*grid_, true);
    }
}

void Data_B1New::Com_Cancel_Click()
{
    SS_B1L->stopEdit();
    endListMode();
}

void Data_B1New::renumber(int order)
{
    SS_B1L->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    setEnabled(false);
    const bool done =
        finishlist::RunUnderListLock(*engine_, *c, [&] { return finishlist::B1L_OutOrderRenum(*engine_, *c, order); });
    setEnabled(true);
    if (!done)
        return;
    B1UpdFlg = 1;
    const int mode = engine_->updMode;
    loadPart();
    finishlist::B1L_ModeBegin(*engine_, mode);
    mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
    trySnapshot(*grid_, false);
}

void Data_B1New::Com_ReNum_Click()
{
    // Asked before the table lock is taken: the lock is held only while writing.
    if (platform::msgBox(QStringLiteral("出力順を仕上ｺｰﾄﾞ順にしますがよろしいですか\r (元に戻せなくなります)"),
                         mb::OKCancel | mb::DefaultButton2 | mb::Question, QStringLiteral("確認"))
        != mb::OK)
        return;
    renumber(0);
}

void Data_B1New::Com_100_Click() { renumber(1); }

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
        if (engine_->updMode != finishlist::ListNone)
            return;
        Option1[1]->setChecked(true);
        if (chosenIndex_ < 0) {
            platform::msgBox(QStringLiteral("部位を選択してください"), mb::Exclamation, QStringLiteral("確認"));
            return;
        }
        if (engine_->allParts())
            return;
        if (!engine_->detailView() && !B1New_DataChk())
            return;
        if (!B1New_DataUpd())
            return;
        grid_->setRedraw(false);
        if (engine_->detailView())
            engine_->B1L_Display(finishlist::ModeName);
        loadPart();
        const bool begun = finishlist::B1L_ModeBegin(*engine_, index == 2 ? finishlist::ListTransfer
                                                                          : finishlist::ListOutputOrder);
        grid_->setRedraw(true);
        if (!begun) {
            setEditEnabled();
            return;
        }
        engine_->optMode = index;
        Option1[size_t(index)]->setChecked(true);
        listModeControls(true);
        mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
        trySnapshot(*grid_, false);
        SS_B1L->setFocus();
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
    if (engine_->updMode != finishlist::ListNone) {
        const QString what = engine_->updMode == finishlist::ListTransfer ? QStringLiteral("仕上ｺｰﾄﾞ振替")
                                                                          : QStringLiteral("出力順変更");
        if (platform::msgBox(QStringLiteral("このまま仕上表を閉じると") + what + QStringLiteral("されませんがよろしいですか"),
                             mb::YesNo | mb::DefaultButton2 | mb::Question, QStringLiteral("確認"))
            != mb::Yes)
            return false;
    }
    if (engine_->optMode == 1 && chosenIndex_ >= 0) {
        // What the active row holds is saved whether or not its edit was committed.
        if (grid_->activeRow() >= 1 && grid_->activeRow() <= grid_->lastDataRow())
            engine_->B1L_MarkChanged(grid_->activeRow());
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
    func::Read_SiageKbnArr(project_, 0);
    mdlUndoRedo::Del_UndoFiles(0, kUndoScreen);
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    if (replace_)
        replace_->close();
    e->accept();
}
