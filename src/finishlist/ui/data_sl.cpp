#include "finishlist/ui/data_sl.h"

#include "finishlist/engine_learning.h"

#include "finishlist/library.h"
#include "finishlist/library_paste.h"
#include "finishlist/save.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QApplication>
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

Data_SL::Data_SL(finishlist::Library& library, int cdEditFlg, platform::db::Connection* options, QWidget* parent)
    : dialogs::ModalDialog(parent), ListHost(*this, finishlist::HostLibrary),
      Cd_EditFlg(cdEditFlg == Maintenance ? Maintenance : Reference), lib_(library), options_(options)
{
    setObjectName(QStringLiteral("Data_SL"));
    setWindowTitle(Cd_EditFlg == Maintenance ? QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙﾒﾝﾃﾅﾝｽ") : QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ参照"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setStyleSheet(QStringLiteral("#Data_SL { background-color: rgb(51, 204, 204); }"));
    build();
}

Data_SL::~Data_SL() = default;

void Data_SL::build()
{
    const bool maint = Cd_EditFlg == Maintenance;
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
    if (maint) {
        mnu_IR = mnu_Edit->addAction(QStringLiteral("行の追加(&R)"));
        mnu_IR->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
        connect(mnu_IR, &QAction::triggered, this, [this] {
            grid_->setMaxRows(grid_->maxRows() + 100);
            SS_B1L->setFocus();
            grid_->setEditModePermanent(true);
        });
        mnu_Edit->addSeparator();
    }
    const char16_t* disp[] = {u"名称表示(&N)", u"ｺｰﾄﾞ表示(&Z)", u"単価・備考表示(&T)"};
    const int modes[] = {finishlist::ModeName, finishlist::ModeCode, finishlist::ModeTankaBiko};
    for (int i = 0; i < 3; ++i) {
        mnu_Disp[size_t(i)] = mnu_Edit->addAction(QString::fromUtf16(disp[i]));
        const int m = modes[i];
        connect(mnu_Disp[size_t(i)], &QAction::triggered, this, [this, m] { setDisplayMode(m); });
    }
    setDisplayActions({{modes[0], mnu_Disp[0]}, {modes[1], mnu_Disp[1]}, {modes[2], mnu_Disp[2]}});
    if (maint) {
        mnu_Print = bar->addMenu(QStringLiteral("印刷(&P)"));
        mnu_PrintOut = mnu_Print->addAction(QStringLiteral("印刷..."));
        // The library's print comes with the report screens.
        mnu_PrintOut->setEnabled(false);
    }

    auto* row = new QHBoxLayout;
    addPartCombo(row);
    addPartButton(row);
    Command2->setVisible(maint);
    addSortFrame(row, QStringLiteral("仕上リスト表示順"));
    addModeLabels(row, QString());
    addChildDetailButton(row);
    row->addStretch();
    d9n_end = new QPushButton(QStringLiteral("閉じる"), this);
    d9n_end->setVisible(!maint);
    connect(d9n_end, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(d9n_end);
    top->addLayout(row);

    addGridView(top);
    connect(SS_B1L, &platform::GridView::cellChanged, this, &Data_SL::cellEdited);
    connect(SS_B1L, &platform::GridView::cellDoubleClicked, this, &Data_SL::SS_B1L_DblClick);
    resize(900, 4905 / 15);
}

void Data_SL::Load()
{
    loading_ = true;
    engine_->SaiColsAdd();
    grid_->setRedraw(false);
    engine_->updMode = finishlist::ListNone;
    engine_->setFinishClasses(finishlist::LibraryClasses());
    engine_->setEdition(edition_);
    engine_->setColours(finishlist::ListColours::fromSettings());
    QStringList texts, codes;
    bool empty = true;
    try {
        finishlist::SL_BuiComboSet(lib_, texts, codes);
        empty = lib_.lines().scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt() == 0;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
    setPartList(texts, codes);
    engine_->B1L_Display(finishlist::ModeName);
    if (options_)
        engine_->readOptions(*options_);
    grid_->setMaxRows(500);
    finishlist::Gakushu_Load(*engine_, basicInfo_, finishlist::LearningSwitchOn());
    if (Cd_EditFlg == Maintenance) {
        engine_->optMode = 1;
        grid_->setSelBlockOptions(GridModel::SelRows | GridModel::SelBlocks);
        grid_->setEditModePermanent(true);
    } else {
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

bool Data_SL::choosePart(int index)
{
    partActivated(index);
    return chosenIndex_ == index;
}

void Data_SL::Combo1_Click() { loadPart(); }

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
    const bool onePart = chosenIndex_ >= 0 && !engine_->allParts();
    for (QRadioButton* b : Option2)
        b->setEnabled(onePart);
    if (Cd_EditFlg == Reference) {
        grid_->setLocked(CellRange::all(), true);
    }
    grid_->setRedraw(true);
    grid_->setChangeMade(false);
    SS_B1L->setEnabled(chosenIndex_ >= 0);
    QApplication::restoreOverrideCursor();
}

void Data_SL::cellEdited(int c, int r)
{
    if (engine_->optMode != 1)
        return;
    grid_->setText(col::Changed, r, QStringLiteral("1"));
    codeEdited(c, r);
}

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
    if (r == finishlist::SaveResult::Failed) {
        SS_B1L->setFocus();
        return false;
    }
    grid_->setChangeMade(false);
    return true;
}

void Data_SL::SS_B1L_DblClick(int c, int r)
{
    if (Cd_EditFlg != Reference || !pasteTarget_)
        return;
    try {
        finishlist::B1L_D9Paste(*engine_, lib_.lines(), c, r, *pasteTarget_, edition_);
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" : ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
}

void Data_SL::setDisplayMode(int mode)
{
    if (mode == engine_->displayMode())
        return;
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
    if (Cd_EditFlg != Maintenance || chosenIndex_ < 0)
        return true;
    if (how == dialogs::CloseReason::CloseBox && grid_->activeRow() >= 1 && grid_->activeRow() <= grid_->lastDataRow())
        grid_->setText(col::Changed, grid_->activeRow(), QStringLiteral("1"));
    if (!B1New_DataChk())
        return false;
    return B1New_DataUpd();
}
