#include "summaries/by_part_editor/ui/frm_edit_buisum.h"

#include "app/name_kinds.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "platform/ui/gridview.h"
#include "summaries/by_part_editor/quantity_cell.h"
#include "summaries/by_part_editor/room_edit.h"
#include "summaries/by_part_editor/ui/dlg_dsp_buisum_suu_err.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_s1new.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_dsps1.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_s4.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_suu.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace summaries::by_part_editor::ui {

namespace mb = platform::mb;
using platform::CellRange;

namespace {

const QString kTitle = QStringLiteral("部位別集計");
const QString kOrderAction = QStringLiteral("出力順変更");

// The row headers of SS1.
QString rowHeader(int r)
{
    switch (r) {
    case 1: return QStringLiteral("部位　　");
    case 2: return QStringLiteral("仕上ｺｰﾄﾞ");
    case 3: return QStringLiteral("出力順　");
    case 4: return QStringLiteral("振替　　");
    case 5: return QStringLiteral("主仕上　");
    case 8: return QStringLiteral("　");
    default: break;
    }
    if (r >= 10 && r <= 86 && r % 2 == 0)
        return QStringLiteral("下地材%1").arg(platform::textfold::toFullWidth(QString::number((r - 8) / 2)));
    if (r >= 88 && r <= 126)
        return QStringLiteral("下地材%1場所").arg(platform::textfold::toFullWidth(QString::number(r - 87)));
    return {};
}

} // namespace

FrmEditBuiSum::FrmEditBuiSum(std::unique_ptr<Editor> editor, BuiSumHost* host, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), host_(host)
{
    setObjectName(QStringLiteral("FrmEditBuiSum"));
    setWindowTitle(QStringLiteral("部位別集計編集"));
    // Two rows on the left (閉じる with 集計, then 内外､仕上区分), then the
    // panels, each its caption over its controls.
    auto* top = new QHBoxLayout;
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    lblKbn = new QLabel(QStringLiteral("内外､仕上区分"), this);
    cmbKbn = new QComboBox(this);
    cmbKbn->setObjectName(QStringLiteral("cmbKbn"));
    cmbKbn->setMinimumWidth(240);
    lblSyukei = new QLabel(QStringLiteral("集計"), this);
    cboSyukei = new QComboBox(this);
    cboSyukei->setObjectName(QStringLiteral("cboSyukei"));
    auto* left = new QGridLayout;
    left->addWidget(cmdClose, 0, 0);
    auto* kind = new QHBoxLayout;
    kind->addStretch();
    kind->addWidget(lblSyukei);
    kind->addWidget(cboSyukei);
    left->addLayout(kind, 0, 1);
    left->addWidget(lblKbn, 1, 0);
    left->addWidget(cmbKbn, 1, 1);
    top->addLayout(left);
    auto panel = [&](const QString& caption) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(new QLabel(caption, this));
        auto* controls = new QHBoxLayout;
        box->addLayout(controls);
        top->addSpacing(16);
        top->addLayout(box);
        return controls;
    };
    QHBoxLayout* order = panel(QStringLiteral("仕上表 出力順変更"));
    cmdDspNoCode = new QPushButton(QStringLiteral("部位･仕上ｺｰﾄﾞ"), this);
    cmdLeft = new QPushButton(QStringLiteral("←"), this);
    cmdRight = new QPushButton(QStringLiteral("→"), this);
    cmdDspNoAll = new QPushButton(QStringLiteral("一括変更"), this);
    cmdDspNoAllOK = new QPushButton(QStringLiteral("実 行"), this);
    cmdDspNoAllCan = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdDspNoAllOK->hide();
    cmdDspNoAllCan->hide();
    for (QPushButton* b : {cmdDspNoCode, cmdLeft, cmdRight, cmdDspNoAll, cmdDspNoAllOK, cmdDspNoAllCan}) {
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
        b->setMaximumWidth(std::max(b->minimumWidth(), 48));
        order->addWidget(b);
    }
    cmbBuiSrch = new QComboBox(this);
    cmbBuiSrch->setObjectName(QStringLiteral("cmbBuiSrch"));
    cmbBuiSrch->setMinimumWidth(160);
    panel(QStringLiteral("仕上表 部位頭出し"))->addWidget(cmbBuiSrch);
    cmbDspRow = new QComboBox(this);
    cmbDspRow->setObjectName(QStringLiteral("cmbDspRow"));
    cmbDspRow->addItem(QStringLiteral("主仕上のみ"));
    for (int k = 1; k <= 8; ++k)
        cmbDspRow->addItem(QStringLiteral("主仕上 + 下地材%1行").arg(platform::textfold::toFullWidth(QString::number(k))));
    cmbDspRow->setCurrentIndex(dspType_ - 1);
    panel(QStringLiteral("仕上表 表示ﾀｲﾌﾟ"))->addWidget(cmbDspRow);
    top->addStretch();

    ss1_ = std::make_unique<platform::GridModel>(0, row::Shown);
    ss2_ = std::make_unique<platform::GridModel>(0, 4);
    ss3_ = std::make_unique<platform::GridModel>(7, 0);
    for (int r = 1; r <= row::Shown; ++r) {
        const QString h = rowHeader(r);
        ss1_->setText(0, r, h.isEmpty() ? QStringLiteral(" ") : h);
    }
    ss1_->setColWidth(0, 10.75);
    ss2_->setColWidth(0, 10.75);
    ss1_->setRowHidden(row::Order, true);
    ss1_->setRowHidden(row::Furikae, true);
    ss2_->setText(0, 1, QStringLiteral("単位　"));
    ss2_->setText(0, 2, QStringLiteral("合計　"));
    ss2_->setRowHidden(3, true);
    ss2_->setRowHidden(4, true);
    const QString heads[] = {QStringLiteral(" "), QStringLiteral("SEQ"), QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("階"),
                             QStringLiteral("No"), QStringLiteral("部 屋 名 称"), QStringLiteral("個所")};
    for (int c = 1; c <= 7; ++c)
        ss3_->setText(c, 0, heads[c - 1]);
    ss3_->setColHidden(1, true);
    ss3_->setColHidden(2, true);
    ss3_->setColHidden(3, true);
    // Each as wide as its heading at least (部屋NO, 個所).
    for (const auto& [c, w] : {std::pair{4, 4.5}, {5, 4.5}, {6, 17.0}, {7, 5.0}})
        ss3_->setColWidth(c, w);
    ss3_->setFrozenCols(7);
    // The room number and the count take digits only; the name 24 bytes.
    ss3_->setCellType(CellRange::column(5), platform::CellType::edit(4, platform::CharSet::Numeric));
    ss3_->setCellType(CellRange::column(6), platform::CellType::edit(24));
    ss3_->setCellType(CellRange::column(7), platform::CellType::edit(3, platform::CharSet::Numeric));
    alignHeadings();
    ss3_->setLocked(CellRange::all(), true);
    ss3_->setProtected(true);
    ss2_->setLocked(CellRange::all(), true);
    ss2_->setProtected(true);

    v1_ = new platform::GridView(this);
    v1_->setObjectName(QStringLiteral("SS1"));
    v1_->setGridModel(ss1_.get());
    v2_ = new platform::GridView(this);
    v2_->setObjectName(QStringLiteral("SS2"));
    v2_->setGridModel(ss2_.get());
    v2_->setMaximumHeight(70);
    v3_ = new platform::GridView(this);
    v3_->setObjectName(QStringLiteral("SS3"));
    v3_->setGridModel(ss3_.get());

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(v1_, 3);
    lay->addWidget(v2_);
    lay->addWidget(v3_, 2);

    SS1_RowDsp();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* g : {static_cast<QWidget*>(v1_), static_cast<QWidget*>(v3_)})
            if (now && (now == g || g->isAncestorOf(now)))
                lastGrid_ = g;
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmbKbn, &QComboBox::activated, this, [this](int i) { chooseCombination(i); });
    connect(cboSyukei, &QComboBox::activated, this, [this](int i) { chooseSummaryKind(i); });
    cboSyukei->installEventFilter(this);
    connect(cmdDspNoCode, &QPushButton::clicked, this, [this] {
        if (refusedWhileSelected(kOrderAction))
            return;
        if (platform::msgBox(QStringLiteral("仕上ﾘｽﾄの出力順を部位･仕上ｺｰﾄﾞ順に変更します。よろしいですか？"),
                             mb::YesNo | mb::Question) != mb::Yes)
            return;
        if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
            return;
        editor_->orderByCode();
        if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::ColumnOrder)))
            return;
        showColumns();
    });
    connect(cmdLeft, &QPushButton::clicked, this, [this] { moveActive(-1); });
    connect(cmdRight, &QPushButton::clicked, this, [this] { moveActive(1); });
    connect(cmdDspNoAll, &QPushButton::clicked, this, [this] { DspNoAll_Start(); });
    connect(cmdDspNoAllOK, &QPushButton::clicked, this, [this] { DspNoAll_End(true); });
    connect(cmdDspNoAllCan, &QPushButton::clicked, this, [this] { DspNoAll_End(false); });
    connect(cmbBuiSrch, &QComboBox::activated, this, [this](int i) { BuiSrch_Jump(i); });
    connect(cmbDspRow, &QComboBox::activated, this, [this](int i) { DspType_Set(i + 1); });
    connect(v1_, &platform::GridView::cellChanged, this, [this](int c, int r) { SS1_Change(c, r); });
    connect(v2_, &platform::GridView::cellChanged, this, [this](int c, int r) { SS2_Change(c, r); });
    connect(v1_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_F1 && editor_->dspNoAllMode == 0) {
            e->key = 0;
            v1_->stopEdit();
            openMasterReference();
        }
        // Delete: a name, specification or place cleared with its code; the
        // part and the finish code stay. Backspace in a code being edited
        // gives the cell its text back.
        const int c = ss1_->activeCol(), r = ss1_->activeRow();
        if (e->key == Qt::Key_Backspace && v1_->isEditing() && (r == row::Part || r == row::Finish)) {
            e->key = 0;
            v1_->stopEdit(true);
            return;
        }
        if (e->key == Qt::Key_Delete && editor_->dspNoAllMode == 0 && c >= 1 && c <= editor_->columnCount()) {
            e->key = 0;
            if (r > row::Finish && !ss1_->isProtectedCell(c, r)) {
                ss1_->setText(c, r, QString());
                SS1_Change(c, r);
            }
        }
    });
    // A room column widened or narrowed: the headings follow.
    connect(v3_, &platform::GridView::colWidthChanged, this, [this](int, int) { alignHeadings(); });
    // Column c of SS1 and SS2 is column c + 7 of SS3: one horizontal scroll.
    connect(v1_, &platform::GridView::topLeftChanged, this, [this](int, int, int left, int) {
        ss2_->setLeftCol(left);
        ss3_->setLeftCol(left + 7);
    });
    connect(v3_, &platform::GridView::topLeftChanged, this, [this](int, int, int left, int) {
        const int c = std::max(1, left - 7);
        if (ss1_->leftCol() != c) {
            ss1_->setLeftCol(c);
            ss2_->setLeftCol(c);
        }
    });
    connect(v1_, &platform::GridView::leaveCell, this, [this](int, int, int newCol, int, bool*) {
        if (newCol >= 1)
            ss3_->setActiveCell(newCol + 7, std::max(1, ss3_->activeRow()));
        followCursor(newCol, dlg_EditBuiSumDspS1::IfClosed::StayClosed);
    });
    connect(v3_, &platform::GridView::leaveCell, this, [this](int, int, int newCol, int, bool*) {
        followCursor(newCol - 7, dlg_EditBuiSumDspS1::IfClosed::StayClosed);
    });
    connect(v3_, &platform::GridView::cellDoubleClicked, this, [this](int c, int r) {
        if (editor_->zogenInpMode() == ZogenInput::Formulas && editor_->dspNoAllMode == 0)
            openFormulaDialog(c, r);
    });
    // 数量編集: the formula dialog of the active cell, as a double-click.
    mnuSuuEdit = new QAction(QStringLiteral("数量編集"), this);
    connect(mnuSuuEdit, &QAction::triggered, this, [this] {
        if (editor_->zogenInpMode() == ZogenInput::Formulas)
            openFormulaDialog(ss3_->activeCol(), ss3_->activeRow());
    });
    connect(v3_, &platform::GridView::cellChanged, this, [this](int c, int r) { SS3_Change(c, r); });
    connect(v3_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        const int c = ss3_->activeCol(), r = ss3_->activeRow();
        if (!editor_->roomAt(r - 1))
            return;
        // F1 on the name: the room names of the masters.
        if (e->key == Qt::Key_F1 && c == 6 && pickers_) {
            e->key = 0;
            openRoomNamePicker(sanshoKind_ == 1);
            return;
        }
        if (e->key != Qt::Key_Delete)
            return;
        // Delete: the number stays, the count back to 1, the name cleared,
        // a typed quantity removed.
        if (c == 5) {
            e->key = 0;
            platform::msgBox(kRoomNoBlank, mb::Critical);
        } else if (c == 6 || (c == 7 && editor_->typeNo() == 0)) {
            e->key = 0;
            v3_->stopEdit();
            const QString v = c == 7 ? QStringLiteral("  1") : QString();
            ss3_->setText(c, r, v);
            SS3_RoomChange(c, r, v, QStringLiteral("   "));
        } else if (c > 7 && editor_->zogenInpMode() == ZogenInput::Typed) {
            e->key = 0;
            v3_->stopEdit();
            ss3_->setText(c, r, QString());
            SS3_Change(c, r);
        }
    });
    mnuDspS1 = new QAction(QStringLiteral("仕上ﾘｽﾄ表示"), this);
    mnuDspS1->setObjectName(QStringLiteral("mnuDspS1"));
    connect(mnuDspS1, &QAction::triggered, this, [this] { showFinishList(); });
    mnuSListDel = new QAction(QStringLiteral("仕上ﾘｽﾄ削除"), this);
    mnuSListDel->setObjectName(QStringLiteral("mnuSListDel"));
    mnuSListPurge = new QAction(QStringLiteral("数量未入力仕上ﾘｽﾄ列削除"), this);
    mnuSListPurge->setObjectName(QStringLiteral("mnuSListPurge"));
    mnuSListSel = new QAction(QStringLiteral("仕上ﾘｽﾄ選択"), this);
    mnuSListSelClear = new QAction(QStringLiteral("仕上ﾘｽﾄ選択解除"), this);
    mnuSListGas = new QAction(QStringLiteral("仕上ﾘｽﾄ合算"), this);
    mnuSListSelClear->setEnabled(false);
    mnuSListGas->setEnabled(false);
    connect(mnuSListSel, &QAction::triggered, this, [this] { SList_Select(ss1_->activeCol()); });
    connect(mnuSListSelClear, &QAction::triggered, this, [this] { SList_SelCancel(); });
    connect(mnuSListGas, &QAction::triggered, this, [this] { SList_Merge(ss1_->activeCol()); });
    connect(mnuSListDel, &QAction::triggered, this, [this] { SList_Delete(ss1_->activeCol()); });
    connect(mnuSListPurge, &QAction::triggered, this, [this] { SList_Purge(); });
    mnuSListIns = new QAction(QStringLiteral("仕上ﾘｽﾄ挿入"), this);
    mnuSListIns->setObjectName(QStringLiteral("mnu_SEditMnt"));
    mnuSListEdit = new QAction(QStringLiteral("仕上ﾘｽﾄ編集"), this);
    mnuSListEdit->setObjectName(QStringLiteral("mnu_SEditDetailEdit"));
    connect(mnuSListIns, &QAction::triggered, this, [this] { SList_Insert(std::max(1, ss1_->activeCol())); });
    connect(mnuSListEdit, &QAction::triggered, this, [this] { SList_Edit(ss1_->activeCol()); });
    // 仕上表編集, the pop-up menu of SS1.
    mnuSEditMst = new QAction(QStringLiteral("ﾏｽﾀｰ参照"), this);
    mnuSEditMst->setObjectName(QStringLiteral("mnu_SEditMst"));
    connect(mnuSEditMst, &QAction::triggered, this, [this] { openMasterReference(); });
    for (QAction* a : {mnuSEditMst, mnuSListIns, mnuSListDel, mnuSListSel, mnuSListSelClear, mnuSListGas, mnuSListEdit})
        v1_->addAction(a);
    mnuSuuSel = new QAction(QStringLiteral("数量選択"), this);
    mnuSuuSelClear = new QAction(QStringLiteral("数量選択解除"), this);
    mnuSuuMove = new QAction(QStringLiteral("数量移動"), this);
    mnuSuuSelClear->setEnabled(false);
    mnuSuuMove->setEnabled(false);
    connect(mnuSuuSel, &QAction::triggered, this, [this] { SS3_SuuSelect(ss3_->activeCol(), ss3_->activeRow()); });
    connect(mnuSuuSelClear, &QAction::triggered, this, [this] { SS3_SuuSelClear(); });
    connect(mnuSuuMove, &QAction::triggered, this, [this] { SS3_SuuMove(ss3_->activeCol(), ss3_->activeRow()); });
    mnuBEdit1 = new QAction(QStringLiteral("仕上部屋編集"), this);
    mnuBEdit1->setObjectName(QStringLiteral("mnu_BEdit1"));
    connect(mnuBEdit1, &QAction::triggered, this, [this] { openRoomDialog(); });
    mnuBEdit1Mst = new QAction(QStringLiteral("ﾏｽﾀｰ参照"), this);
    mnuBEdit1Mst->setObjectName(QStringLiteral("mnu_BEdit1Mst"));
    connect(mnuBEdit1Mst, &QAction::triggered, this, [this] { openRoomNamePicker(sanshoKind_ == 1); });
    // The pop-ups open only outside the batch order change.
    v1_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (editor_->dspNoAllMode != 0 || shownIndex_ < 0)
            return;
        QMenu m(this);
        m.addActions(v1_->actions());
        m.exec(v1_->viewport()->mapToGlobal(at));
    });
    v3_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v3_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* m = SS3_PopupMenu(ss3_->activeCol(), ss3_->activeRow()))
            m->exec(v3_->viewport()->mapToGlobal(at));
    });
    buildMenus();
    layout()->setMenuBar(menuBar_);
}

bool FrmEditBuiSum::refusedWhileSelected(const QString& action)
{
    if (selCol_ == 0 && sListCol_ == 0)
        return false;
    platform::msgBox(QStringLiteral("仕上表､または､数量を選択している状態で") + action + QStringLiteral("することはできません。"),
                     mb::Critical);
    return true;
}

FrmEditBuiSum::~FrmEditBuiSum()
{
    if (suu_)
        delete suu_.data();
    if (s1_)
        delete s1_.data();
}

void FrmEditBuiSum::setFinishListSources(app::OpenProject* project, const modMstBuf::MstBuf* names,
                                         platform::db::Connection* library)
{
    project_ = project;
    names_ = names;
    library_ = library;
}

dlg_EditBuiSumS1New* FrmEditBuiSum::finishListDialog() { return s1_.data(); }

dlg_EditBuiSumS1New* FrmEditBuiSum::SList_Insert(int c)
{
    if (suu_ || s1_ || shownIndex_ < 0)
        return nullptr;
    if (refusedWhileSelected(QStringLiteral("挿入")))
        return nullptr;
    v1_->stopEdit();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return nullptr;
    c = std::clamp(c, 1, editor_->columnCount() + 1);
    editor_->insertColumn(c);
    showColumns();
    return openFinishListDialog(c, true);
}

dlg_EditBuiSumS1New* FrmEditBuiSum::SList_Edit(int c)
{
    if (suu_ || s1_ || shownIndex_ < 0 || c < 1 || c > editor_->columnCount())
        return nullptr;
    if (refusedWhileSelected(QStringLiteral("仕上ﾘｽﾄ編集")))
        return nullptr;
    if (editor_->codesLocked(c)) {
        platform::msgBox(QStringLiteral("マイナス仕上データが登録されているため、編集できません"), mb::Exclamation,
                         QStringLiteral("仕上リスト編集"));
        return nullptr;
    }
    v1_->stopEdit();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return nullptr;
    return openFinishListDialog(c, false);
}

dlg_EditBuiSumS1New* FrmEditBuiSum::openFinishListDialog(int c, bool isNew)
{
    if (!errList_)
        errList_ = std::make_unique<dlg_DspBuiSumSuuErr>(errorTexts_, nullptr);
    finishlist::BuiSumS1Sources src;
    src.project = &editor_->project();
    src.names = names_;
    src.library = library_;
    src.errorTexts = errorTexts_;
    auto* d = new dlg_EditBuiSumS1New(*editor_, project_, src, *errList_, nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setPickerCalls(pickers_, sanshoKind_);
    d->setKikakuCalls(kikaku_);
    QWidget* shell = window();
    const bool listShown = dspS1_ && dspS1_->isVisible();
    if (listShown)
        dspS1_->hide();
    connect(d, &dlg_EditBuiSumS1New::closedWith, this, [this, shell, listShown](int col, bool applied, bool inserted) {
        shell->setEnabled(true);
        if (!applied && inserted)
            editor_->dropInsertedColumn(col);
        // The stored item among the columns of its part, the order written.
        int at = 0;
        if (applied) {
            at = editor_->regroupByPart(col);
            failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::ColumnOrder));
        }
        showColumns();
        if (at > 0)
            ss1_->setActiveCell(at, std::max(1, ss1_->activeRow()));
        if (listShown && dspS1_)
            dspS1_->show();
    });
    try {
        d->Display(c, isNew);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        delete d;
        if (isNew) {
            editor_->dropInsertedColumn(c);
            showColumns();
        }
        return nullptr;
    }
    shell->setEnabled(false);
    s1_ = d;
    return d;
}

void FrmEditBuiSum::setQuantityEngine(QuantityEngine* engine, platform::db::Connection* errorTexts)
{
    engine_ = engine;
    errorTexts_ = errorTexts;
}

dlg_EditBuiSumSuu* FrmEditBuiSum::openFormulaDialog(int col, int r)
{
    const int c = col - 7;
    if (!engine_ || suu_ || shownIndex_ < 0 || c < 1 || c > editor_->columnCount() || r < 1)
        return nullptr;
    if (!editor_->cellAt(c, r - 1))
        return nullptr;
    if (refusedWhileSelected(QStringLiteral("増減式編集")))
        return nullptr;
    v1_->stopEdit();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return nullptr;
    const std::optional<CellRef> cell = editor_->cellAt(c, r - 1);
    if (!cell)
        return nullptr;
    const Column& column = editor_->column(c);
    SuuItemNames names;
    names.partName = column[row::Part].mid(4).trimmed();
    names.unitName = column[row::UnitName];
    names.place = column[row::Place];
    for (int m = 1; m <= kMaterials; ++m) {
        names.materials << column.materialName(m);
        names.specs << column.materialSpec(m);
    }
    if (!errList_)
        errList_ = std::make_unique<dlg_DspBuiSumSuuErr>(errorTexts_, nullptr);
    auto* d = new dlg_EditBuiSumSuu(std::make_unique<SuuEdit>(editor_->project(), *engine_, *cell, expErr_), std::move(names),
                                    errList_.get(), nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose);
    QWidget* shell = window();
    const bool listShown = dspS1_ && dspS1_->isVisible();
    if (listShown)
        dspS1_->hide();
    connect(d, &dlg_EditBuiSumSuu::closedWith, this, [this, shell, listShown](bool saved, bool) {
        shell->setEnabled(true);
        if (saved) {
            editor_->reloadRooms();
            showColumns();
        }
        if (listShown && dspS1_)
            dspS1_->show();
    });
    try {
        d->Display();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        delete d;
        return nullptr;
    }
    shell->setEnabled(false);
    suu_ = d;
    d->show();
    return d;
}

dlg_EditBuiSumSuu* FrmEditBuiSum::formulaDialog() { return suu_.data(); }

dlg_EditBuiSumS4* FrmEditBuiSum::openRoomDialog()
{
    if (!engine_ || suu_ || s4_ || shownIndex_ < 0)
        return nullptr;
    if (refusedWhileSelected(QStringLiteral("部屋編集")))
        return nullptr;
    v1_->stopEdit();
    v3_->stopEdit();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return nullptr;
    const NgSKbnRec& sel = editor_->selections()[size_t(shownIndex_)];
    if (!errList_)
        errList_ = std::make_unique<dlg_DspBuiSumSuuErr>(errorTexts_, nullptr);
    auto rooms = std::make_unique<HeyaDialog>(editor_->project(), host_ ? host_->login() : QString(), editor_->typeNo(),
                                              sel.naigai == u"2" ? 1 : 0, sel.sKbn);
    auto* d = new dlg_EditBuiSumS4(std::move(rooms), *engine_, errList_.get(), editor_->writeProbe(), nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setProgress([this](const QString& caption, int value, int max) {
        if (host_)
            host_->progress(caption, value, max);
    });
    if (!d->Display()) {
        delete d;
        return nullptr;
    }
    QWidget* shell = window();
    // Display mode 1 after the save: the columns and rooms read again.
    connect(d, &dlg_EditBuiSumS4::roomsSaved, this, [this] {
        try {
            editor_->Buf_SS(shownIndex_);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, kTitle);
        }
        editor_->SS1_DspNoUpdate(Editor::OrderNumbers::PerPart);
        showColumns();
        editor_->EditFlg = -1;
    });
    connect(d, &dlg_EditBuiSumS4::masterReference, this, [this] {
        if (!pickers_)
            return;
        pickers_->setCaller(this);
        pickers_->open(meisho::openKind(meisho::NameTable::Heya), sanshoKind_ == 1 ? pickers::kOpenMaster : pickers::kOpenAdditions);
    });
    connect(d, &QObject::destroyed, this, [shell] {
        if (shell)
            shell->setEnabled(true);
    });
    shell->setEnabled(false);
    d->setEnabled(true);
    s4_ = d;
    d->show();
    return d;
}

dlg_EditBuiSumS4* FrmEditBuiSum::roomDialog() { return s4_.data(); }

bool FrmEditBuiSum::SS3_SuuSelect(int col, int r)
{
    if (!engine_ || col <= 7 || r < 1 || ss3_->text(col, r).trimmed().isEmpty() || !editor_->cellAt(col - 7, r - 1))
        return false;
    if (sListCol_ > 0) {
        platform::msgBox(QStringLiteral("仕上表選択時は選択できません。"), mb::Critical);
        return false;
    }
    bool minus = false;
    try {
        minus = Chk_MinusData(editor_->project(), *editor_->cellAt(col - 7, r - 1));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Exclamation);
    }
    if (minus) {
        platform::msgBox(kSelectMinus, mb::Exclamation, QStringLiteral("数量選択"));
        return false;
    }
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return false;
    selCol_ = col;
    selRow_ = r;
    paintModeColours();
    mnuSuuSelClear->setEnabled(true);
    mnuSuuMove->setEnabled(true);
    return true;
}

void FrmEditBuiSum::SS3_SuuSelClear()
{
    const bool was = selCol_ > 0;
    selCol_ = selRow_ = 0;
    if (was)
        paintModeColours();
    mnuSuuSelClear->setEnabled(false);
    mnuSuuMove->setEnabled(false);
}

void FrmEditBuiSum::SS3_SuuMove(int col, int r)
{
    if (!engine_ || selCol_ == 0)
        return;
    const std::optional<CellRef> from = editor_->cellAt(selCol_ - 7, selRow_ - 1);
    const std::optional<CellRef> to = editor_->cellAt(col - 7, r - 1);
    std::optional<Refusal> refusal;
    if (!to)
        refusal = Refusal{QStringLiteral("集計行には移動できません。"), 0, 0, mb::Critical};
    else if (from && r != selRow_ && to->d1seq.trimmed() == from->d1seq.trimmed())
        refusal = Refusal{kMoveSameDetail, 0, 0, mb::Critical}; // another floor row of the same room
    else if (from) {
        try {
            refusal = summaries::by_part_editor::SS3_SuuMove(editor_->project(), *engine_, *from, *to, editor_->writeProbe());
        } catch (const platform::Error& e) {
            refusal = Refusal{e.description(), 0, 0, mb::Critical};
        }
    }
    SS3_SuuSelClear();
    editor_->EditFlg = -1;
    if (refusal) {
        platform::msgBox(refusal->message, refusal->icon, refusal->icon == mb::Exclamation ? QStringLiteral("数量移動") : QString());
        return;
    }
    editor_->reloadRooms();
    showColumns();
}

void FrmEditBuiSum::SS3_Change(int col, int r)
{
    if (!loading_ && !inSuuChange_ && col >= 5 && col <= 7) {
        SS3_RoomChange(col, r, ss3_->text(col, r), col == 6 ? QStringLiteral("   ") : QString());
        return;
    }
    const int c = col - 7;
    if (loading_ || inSuuChange_ || editor_->zogenInpMode() != ZogenInput::Typed || c < 1 || c > editor_->columnCount())
        return;
    // The grid shown again below commits nothing back into this.
    const QScopedValueRollback<bool> guard(inSuuChange_, true);
    const std::optional<CellRef> cell = editor_->cellAt(c, r - 1);
    if (!cell)
        return;
    const QString typed = ss3_->text(col, r);
    std::optional<Refusal> refusal;
    try {
        refusal = SS3_SuuDirectUpdate(editor_->project(), *cell, typed, editor_->writeProbe());
    } catch (const platform::Error& e) {
        refusal = Refusal{e.description(), 0, 0, mb::Critical};
    }
    if (refusal) {
        platform::msgBox(refusal->message, refusal->icon);
        ss3_->setActiveCell(col, r);
        v3_->setFocus();
        return;
    }
    editor_->reloadRooms();
    showColumns();
}

void FrmEditBuiSum::SS3_RoomChange(int col, int r, const QString& value, const QString& nameCode)
{
    const std::optional<CellRef> room = editor_->roomAt(r - 1);
    if (!room)
        return;
    const QScopedValueRollback<bool> guard(inSuuChange_, true);
    const RoomRow& shown = editor_->rooms()[size_t(r - 1)];
    const QString stored[] = {shown.roomNo, shown.name, shown.kosho};
    auto refuse = [&](const QString& message, const QString& back) {
        platform::msgBox(message, mb::Critical);
        ss3_->setText(col, r, back);
        ss3_->setActiveCell(col, r);
        v3_->setFocus();
    };
    if (col == 5 && (selCol_ > 0 || sListCol_ > 0))
        return refuse(kRoomNoWhileSelected, stored[0]);
    if (col == 5 && value.trimmed().isEmpty())
        return refuse(kRoomNoBlank, stored[0]);
    QString restore = stored[col - 5];
    std::optional<Refusal> refusal;
    try {
        refusal = Update_SS3_Room(editor_->project(), *room, {col, value, nameCode}, &restore, editor_->writeProbe());
    } catch (const platform::Error& e) {
        refusal = Refusal{e.description(), col, 0, mb::Critical};
    }
    if (refusal) {
        platform::msgBox(refusal->message, refusal->icon);
        ss3_->setText(col, r, restore);
        ss3_->setActiveCell(col, r);
        v3_->setFocus();
        return;
    }
    editor_->reloadRooms();
    showColumns();
    ss3_->setActiveCell(col, r);
}

bool FrmEditBuiSum::SList_Delete(int c)
{
    if (shownIndex_ < 0 || c < 1 || c > editor_->columnCount())
        return false;
    if (refusedWhileSelected(QStringLiteral("削除")))
        return false;
    v1_->stopEdit();
    bool hasQuantity = false;
    QString question;
    if (const auto refusal = editor_->B1_DelQuestion(c, hasQuantity, question)) {
        platform::msgBox(refusal->message, refusal->icon, QStringLiteral("仕上ﾘｽﾄ削除"));
        return false;
    }
    if (platform::msgBox(question, mb::YesNo | mb::Question) != mb::Yes)
        return false;
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return false;
    try {
        editor_->B1_Del(c);
    } catch (const platform::Error& e) {
        platform::msgBox(e.number() == platform::err::Timeout ? kBusy : e.description(), mb::Critical);
        return false;
    }
    showColumns();
    return true;
}

bool FrmEditBuiSum::SList_Select(int c)
{
    if (shownIndex_ < 0 || c < 1 || c > editor_->columnCount())
        return false;
    v1_->stopEdit();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return false;
    if (selCol_ > 0) {
        platform::msgBox(QStringLiteral("数量選択時は選択できません。"), mb::Critical);
        return false;
    }
    if (editor_->codesLocked(c)) {
        platform::msgBox(QStringLiteral("マイナス仕上データが登録されているため、選択できません"), mb::Exclamation,
                         QStringLiteral("仕上ﾘｽﾄ選択"));
        return false;
    }
    sListCol_ = c;
    paintModeColours();
    mnuSListSelClear->setEnabled(true);
    mnuSListGas->setEnabled(true);
    return true;
}

void FrmEditBuiSum::SList_SelCancel()
{
    const bool was = sListCol_ > 0;
    sListCol_ = 0;
    if (was)
        paintModeColours();
    mnuSListSelClear->setEnabled(false);
    mnuSListGas->setEnabled(false);
}

bool FrmEditBuiSum::SList_Merge(int c)
{
    if (shownIndex_ < 0 || sListCol_ == 0 || !engine_ || c < 1 || c > editor_->columnCount())
        return false;
    v1_->stopEdit();
    if (editor_->codesLocked(c)) {
        platform::msgBox(QStringLiteral("マイナス仕上データが登録されているため、合算できません"), mb::Exclamation,
                         QStringLiteral("仕上ﾘｽﾄ合算"));
        return false;
    }
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return false;
    if (platform::msgBox(QStringLiteral("仕上ﾘｽﾄを合算します。よろしいですか。"), mb::YesNo | mb::Question) != mb::Yes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<Refusal> refusal;
    try {
        refusal = editor_->SList_Gassan(sListCol_, c, *engine_);
    } catch (const platform::Error& e) {
        refusal = Refusal{e.description(), 0, 0, mb::Critical};
    }
    QApplication::restoreOverrideCursor();
    if (refusal) {
        platform::msgBox(refusal->message, refusal->icon ? refusal->icon : mb::Critical,
                         refusal->icon == mb::Exclamation ? QStringLiteral("仕上ﾘｽﾄ合算") : QString());
        return false;
    }
    const int source = sListCol_;
    SList_SelCancel();
    SS3_SuuSelClear();
    showColumns();
    // The target moved left with the source gone before it; the cursor one further left.
    const int target = source < c ? c - 1 : c;
    ss1_->setActiveCell(std::max(1, target > 1 ? target - 1 : target), std::max(1, ss1_->activeRow()));
    return true;
}

bool FrmEditBuiSum::SList_Purge()
{
    if (shownIndex_ < 0)
        return false;
    if (refusedWhileSelected(kOrderAction))
        return false;
    if (platform::msgBox(QStringLiteral("数量が入力されていない仕上ﾘｽﾄ列を削除します。よろしいですか？"), mb::YesNo | mb::Question) !=
        mb::Yes)
        return false;
    v1_->stopEdit();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return false;
    try {
        editor_->purgeUnused();
    } catch (const platform::Error& e) {
        platform::msgBox(e.number() == platform::err::Timeout ? kBusy : e.description(), mb::Critical);
        return false;
    }
    showColumns();
    if (editor_->columnCount() > 0)
        ss1_->setActiveCell(1, 1);
    return true;
}

void FrmEditBuiSum::Display()
{
    editor_->init();
    // Syukei_ListSet: the summary kinds only beside a type take-off.
    const bool coexist = editor_->settings().typeCoexist;
    lblSyukei->setVisible(coexist);
    cboSyukei->setVisible(coexist);
    loading_ = true;
    cboSyukei->clear();
    cboSyukei->addItem(QStringLiteral("仕上拾い"));
    if (coexist)
        cboSyukei->addItem(QStringLiteral("ﾀｲﾌﾟ拾い"));
    loading_ = false;
    Syukei_Sync();
    fillCombinations();
    SS3_KaiHeadSet();
}

void FrmEditBuiSum::fillCombinations()
{
    loading_ = true;
    cmbKbn->clear();
    for (const NgSKbnRec& e : editor_->selections())
        cmbKbn->addItem(e.caption);
    cmbKbn->setCurrentIndex(-1);
    loading_ = false;
    shownIndex_ = -1;
    enablePanels(false);
}

// picMain, picDspNo, picBuiSrch and picDspRow: on once a combination is shown.
void FrmEditBuiSum::enablePanels(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{v1_, v2_, v3_, cmdDspNoCode, cmdLeft, cmdRight, cmdDspNoAll, cmdDspNoAllOK,
                                                      cmdDspNoAllCan, cmbBuiSrch, cmbDspRow})
        w->setEnabled(on);
}

void FrmEditBuiSum::Syukei_Sync()
{
    const int want = editor_->typeKbn() == u"1" ? 1 : 0;
    if (cboSyukei->currentIndex() != want) {
        loading_ = true;
        cboSyukei->setCurrentIndex(want);
        loading_ = false;
    }
}

// The header of the floor column and the count column by take-off kind.
void FrmEditBuiSum::SS3_KaiHeadSet()
{
    QString head = QStringLiteral("ﾀｲﾌﾟ");
    if (editor_->typeNo() == 0)
        head = editor_->kaibetuMode() == 1 ? QStringLiteral(" ") : editor_->kaibetuMode() == 2 ? QStringLiteral("ﾀｲﾌﾟ")
                                                                                               : QStringLiteral("階");
    ss3_->setText(4, 0, head);
    const bool type = editor_->typeNo() == 1;
    if (ss3_->maxRows() > 0) {
        ss3_->setLocked(CellRange(7, 1, 7, ss3_->maxRows()), type);
        ss3_->setBackColor(CellRange(7, 1, 7, ss3_->maxRows()), type ? QColor(242, 242, 242) : QColor(252, 252, 252));
    }
}

// buiSumClear: the grids emptied.
void FrmEditBuiSum::buiSumClear()
{
    ss1_->setMaxCols(0);
    ss2_->setMaxCols(0);
    ss3_->setMaxCols(7);
    ss3_->setMaxRows(0);
}

bool FrmEditBuiSum::chooseSummaryKind(int index)
{
    if (loading_ || syukeiClick_)
        return false;
    syukeiClick_ = true;
    struct Clear {
        bool& f;
        ~Clear() { f = false; }
    } clear{syukeiClick_};
    const QString was = editor_->typeKbn();
    const QString want = index == 1 ? QStringLiteral("1") : QStringLiteral("0");
    if (selCol_ != 0 || sListCol_ != 0) {
        platform::msgBox(QStringLiteral("仕上表､または､数量を選択している状態で集計区分を切替えることはできません。"), mb::Exclamation,
                         kTitle);
        Syukei_Sync();
        return false;
    }
    if (index != 0 && index != 1) {
        editor_->setTypeKbn(QStringLiteral("0"));
        Syukei_Sync();
        return false;
    }
    if (want == was) {
        Syukei_Sync();
        return false;
    }
    if (shownIndex_ >= 0) {
        if (platform::msgBox(QStringLiteral("集計区分を変更します。よろしいですか？"), mb::YesNo | mb::Question | mb::DefaultButton2,
                             kTitle) != mb::Yes) {
            Syukei_Sync();
            return false;
        }
        if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)) || failed(editor_->BSumX_DspNoSave())) {
            Syukei_Sync();
            return false;
        }
    }
    try {
        editor_->setTypeKbn(want);
        editor_->NgSKbn_ListSet();
    } catch (const platform::Error& err) {
        platform::msgBox(err.description(), mb::Exclamation, kTitle);
        editor_->setTypeKbn(was);
        editor_->NgSKbn_ListSet();
        fillCombinations();
        Syukei_Sync();
        return false;
    }
    buiSumClear();
    fillCombinations();
    Syukei_Sync();
    SS3_KaiHeadSet();
    return true;
}

bool FrmEditBuiSum::failed(const std::optional<Refusal>& r)
{
    if (!r)
        return false;
    platform::msgBox(r->message, r->icon ? r->icon : mb::Critical);
    if (r->col > 0 && r->row > 0 && r->row <= row::Shown) {
        ss1_->setActiveCell(r->col, r->row);
        v1_->setFocus();
    }
    return true;
}

bool FrmEditBuiSum::chooseCombination(int index)
{
    if (loading_)
        return false;
    auto back = [&] {
        loading_ = true;
        cmbKbn->setCurrentIndex(shownIndex_);
        loading_ = false;
        return false;
    };
    if (index < 0 || index == shownIndex_)
        return false;
    if (shownIndex_ >= 0) {
        if (platform::msgBox(QStringLiteral("内外､仕上区分を変更します。よろしいですか。"), mb::YesNo | mb::Question) != mb::Yes)
            return back();
        if (selCol_ != 0 || sListCol_ != 0) {
            platform::msgBox(QStringLiteral("仕上表､または､数量を選択している状態で内部､外部を切替えることはできません。"),
                             mb::Critical);
            return back();
        }
        if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)) || failed(editor_->BSumX_DspNoSave()))
            return back();
    }
    try {
        if (!editor_->hasCalculatedLines(editor_->selections()[size_t(index)])) {
            platform::msgBox(QStringLiteral("ﾃﾞｰﾀがない為､部位別集計編集を開くことができません。"), mb::Exclamation);
            return back();
        }
        editor_->Buf_SS(index);
    } catch (const platform::Error& err) {
        platform::msgBox(err.description(), mb::Critical, kTitle);
        return back();
    }
    editor_->SS1_DspNoUpdate(Editor::OrderNumbers::PerPart);
    shownIndex_ = index;
    loading_ = true;
    cmbKbn->setCurrentIndex(index);
    loading_ = false;
    enablePanels(true);
    showColumns();
    return true;
}

void FrmEditBuiSum::alignHeadings()
{
    // The row-header column of SS1 and SS2 as wide as SS3's room columns,
    // so that each finish item's heading stands above its quantities.
    int px = 0;
    for (int c = 0; c <= 7; ++c)
        if (!ss3_->isColHidden(c))
            px += platform::gridunits::widthToPixels(ss3_->colWidth(c));
    const double w = px / platform::gridunits::kPixelsPerWidthUnit;
    ss1_->setColWidth(0, w);
    ss2_->setColWidth(0, w);
}

void FrmEditBuiSum::showColumns()
{
    const Editor& ed = *editor_;
    const int n = ed.columnCount();
    ss1_->setMaxCols(n);
    ss2_->setMaxCols(n);
    ss3_->setMaxCols(n + 7);
    if (n > 0) {
        // The part and the unit are chosen from their lists.
        ss1_->setCellType(CellRange(1, row::Part, n, row::Part),
                          platform::CellType::comboBox(ed.names().partChoices().join(u'\t'), false));
        QStringList units;
        for (const auto& u : ed.names().units())
            units << u.second;
        ss2_->setCellType(CellRange(1, 1, n, 1), platform::CellType::comboBox(units.join(u'\t'), false));
        ss2_->setLocked(CellRange(1, 1, n, 1), editor_->dspNoAllMode == 1);
    }
    for (int c = 1; c <= n; ++c) {
        ss1_->setColWidth(c, 18.25);
        ss2_->setColWidth(c, 18.25);
        ss3_->setColWidth(c + 7, 18.25);
        ss3_->setText(c + 7, 0, QStringLiteral(" "));
    }
    ss3_->setMaxRows(int(ed.rooms().size()));
    for (int c = 1; c <= n; ++c)
        showColumn(c);
    for (size_t i = 0; i < ed.rooms().size(); ++i) {
        const RoomRow& r = ed.rooms()[i];
        const int gr = int(i) + 1;
        const QString cells[] = {r.kind, r.d1seq, r.nameCode, r.floor, r.roomNo, r.name, r.kosho};
        for (int c = 1; c <= 7; ++c)
            ss3_->setText(c, gr, cells[c - 1]);
        for (int c = 1; c <= n; ++c)
            ss3_->setText(c + 7, gr, r.qty[size_t(c - 1)]);
        // Subtotal, total and type rows: locked, yellow.
        const bool group = r.kind != u"0";
        ss3_->setLocked(CellRange(1, gr, n + 7, gr), group);
        ss3_->setBackColor(CellRange(1, gr, n + 7, gr), group ? QColor(255, 255, 192) : QColor(Qt::white));
        if (!group) {
            ss3_->setBackColor(CellRange(4, gr, 4, gr), QColor(255, 255, 192));
            // The room's number and name take input, and its count in the
            // floor-wise take-off (a type counts by its types).
            ss3_->setLocked(CellRange(5, gr, 6, gr), false);
            ss3_->setLocked(CellRange(7, gr, 7, gr), editor_->typeNo() == 1);
        }
        // Typed quantities: the room rows' quantity cells take input.
        if (!group && n > 0 && editor_->zogenInpMode() == ZogenInput::Typed)
            ss3_->setLocked(CellRange(8, gr, n + 7, gr), false);
    }
    SS3_KaiHeadSet();
    BuiSrch_ListSet();
    paintModeColours();
}

// The colours of normal editing: the specifications pink, the totals yellow,
// the quantities cyan when they come from formulas; a chosen finish item
// (its column in the three grids) and a chosen quantity black with white text.
void FrmEditBuiSum::paintModeColours()
{
    if (editor_->dspNoAllMode == 1)
        return;
    const int n = editor_->columnCount();
    if (n == 0)
        return;
    const QColor white(Qt::white), black(Qt::black), pink(255, 192, 192), yellow(255, 255, 192), cyan(192, 255, 255);
    ss1_->setBackColor(CellRange(1, 1, n, ss1_->maxRows()), white);
    ss1_->setForeColor(CellRange(1, 1, n, ss1_->maxRows()), black);
    for (int r = row::MainSpec; r <= 87; ++r)
        if (r <= row::MainSpec + 1 || r % 2 == 1)
            ss1_->setBackColor(CellRange(1, r, n, r), pink);
    ss2_->setBackColor(CellRange(1, 1, n, 4), white);
    ss2_->setForeColor(CellRange(1, 1, n, 4), black);
    ss2_->setBackColor(CellRange(1, 2, n, 2), yellow);
    const QColor quantities = editor_->zogenInpMode() == ZogenInput::Formulas ? cyan : white;
    const int rows = int(editor_->rooms().size());
    if (rows > 0)
        ss3_->setForeColor(CellRange(8, 1, n + 7, rows), black);
    for (int gr = 1; gr <= rows; ++gr)
        if (editor_->rooms()[size_t(gr - 1)].kind == u"0")
            ss3_->setBackColor(CellRange(8, gr, n + 7, gr), quantities);
    if (sListCol_ >= 1 && sListCol_ <= n) {
        const int c = sListCol_;
        for (platform::GridModel* g : {ss1_.get(), ss2_.get()}) {
            const int last = g == ss1_.get() ? g->maxRows() : 2;
            g->setBackColor(CellRange(c, 1, c, last), black);
            g->setForeColor(CellRange(c, 1, c, last), white);
        }
        if (rows > 0) {
            ss3_->setBackColor(CellRange(c + 7, 1, c + 7, rows), black);
            ss3_->setForeColor(CellRange(c + 7, 1, c + 7, rows), white);
        }
    }
    if (selCol_ > 7 && selRow_ >= 1 && selRow_ <= rows) {
        ss3_->setBackColor(CellRange(selCol_, selRow_, selCol_, selRow_), black);
        ss3_->setForeColor(CellRange(selCol_, selRow_, selCol_, selRow_), white);
    }
}

void FrmEditBuiSum::showColumn(int c)
{
    const Column& col = editor_->column(c);
    loading_ = true;
    for (int r = 1; r <= ss1_->maxRows(); ++r)
        ss1_->setText(c, r, col[r]);
    ss1_->setLocked(CellRange(c, 1, c, 2), editor_->codesLocked(c));
    ss2_->setText(c, 1, col[row::UnitName]);
    ss2_->setText(c, 2, col.total.isEmpty() ? QString() : QString::number(col.total.toDouble(), 'f', 2));
    ss2_->setText(c, 3, col[row::PartCode]);
    ss2_->setText(c, 4, col[row::Order]);
    loading_ = false;
}

void FrmEditBuiSum::showFinishList()
{
    if (!dspS1_) {
        dspS1_ = new dlg_EditBuiSumDspS1(editor_->project(), this);
        dspS1_->setAttribute(Qt::WA_DeleteOnClose);
        connect(dspS1_, &QObject::destroyed, this, [this] { dspS1_ = nullptr; });
    }
    const int c = focusWidget() == v3_ ? ss3_->activeCol() - 7 : ss1_->activeCol();
    followCursor(c, dlg_EditBuiSumDspS1::IfClosed::Open);
}

// The item of finish-item column c (none outside the columns) handed to the
// read-only finish list.
void FrmEditBuiSum::followCursor(int c, dlg_EditBuiSumDspS1::IfClosed ifClosed)
{
    if (!dspS1_)
        return;
    if (c < 1 || c > editor_->columnCount() || shownIndex_ < 0) {
        dspS1_->Display(ifClosed, QString(), QStringLiteral("000"), QString(10, u'0'));
        return;
    }
    const Column& col = editor_->column(c);
    dspS1_->Display(ifClosed, col[row::Part] + QStringLiteral("  ") + col[row::Finish], col.oldPartCode(),
                    col.oldFinishCode());
}

void FrmEditBuiSum::setPickerCalls(pickers::PickerCalls* calls, int sanshoKind)
{
    pickers_ = calls;
    sanshoKind_ = sanshoKind;
}

void FrmEditBuiSum::openMasterReference()
{
    if (!pickers_ || shownIndex_ < 0)
        return;
    const int c = ss1_->activeCol(), r = ss1_->activeRow();
    std::optional<meisho::NameTable> table;
    if (r == row::Place)
        table = meisho::NameTable::Basho;
    else if (row::isNameRow(r))
        table = meisho::NameTable::Zairyo;
    else if (row::isSpecRow(r))
        table = meisho::NameTable::Tekiyo;
    if (!table)
        return;
    const auto source = sanshoKind_ == 1 ? pickers::PickSource::Master : pickers::PickSource::Additions;
    pickers_->setCaller(this);
    if (const auto kamoku = editor_->MstMeiDefaultKamoku(c, r))
        pickers_->setPickContext(source, QStringLiteral("20"), *kamoku);
    pickers_->open(meisho::openKind(*table), sanshoKind_ == 1 ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

platform::GridModel* FrmEditBuiSum::pickGrid(const QString& control)
{
    if (control == u"SS1")
        return ss1_.get();
    if (control == u"SS3")
        return ss3_.get();
    return nullptr;
}

void FrmEditBuiSum::takePick(const pickers::Pick& pick)
{
    if (shownIndex_ < 0)
        return;
    v1_->stopEdit();
    // A room name picked for the name cell of a room row of SS3: its first
    // 24 bytes with its code, written as a typed name is.
    if (pick.pickKind == int(meisho::NameTable::Heya)) {
        // The room dialog open: the name goes to its active row.
        if (s4_) {
            s4_->takeRoomName(pick.name, pick.code);
            return;
        }
        const int r = ss3_->activeRow();
        if (ss3_->activeCol() == 6 && editor_->roomAt(r - 1)) {
            v3_->stopEdit();
            const QString name = func::SjisCutB(pick.name, 24);
            ss3_->setText(6, r, name);
            ss3_->setText(3, r, pick.code);
            SS3_RoomChange(6, r, name, pick.code);
        }
        return;
    }
    const int c = ss1_->activeCol();
    if (editor_->MstMeiSet(pick.pickKind, pick.code, pick.name, c, ss1_->activeRow()))
        showColumn(c);
}

void FrmEditBuiSum::takeLinkedPick(const pickers::LinkedPick& pick)
{
    if (shownIndex_ < 0)
        return;
    v1_->stopEdit();
    const int c = ss1_->activeCol();
    if (editor_->MstMeiSet(pick.specification ? 9 : 8, pick.code, pick.name, c, ss1_->activeRow()))
        showColumn(c);
}

void FrmEditBuiSum::SS1_Change(int c, int r)
{
    if (loading_ || c < 1 || c > editor_->columnCount())
        return;
    const bool code = r == row::Part || r == row::Finish;
    if (code && (selCol_ > 0 || sListCol_ > 0)) {
        platform::msgBox(QStringLiteral("仕上表､または､数量を選択している状態で部位･仕上ｺｰﾄﾞを変更することはできません。"),
                         mb::Critical);
        showColumn(c);
        return;
    }
    const QString part = editor_->column(c).partCode(), finish = editor_->column(c).finishCode();
    if (failed(editor_->setCell(c, r, ss1_->text(c, r)))) {
        showColumn(c);
        return;
    }
    showColumn(c);
    // A new part: the column joins the columns of its part.
    if (r == row::Part && editor_->column(c).partCode() != part) {
        const int at = editor_->regroupByPart(c);
        if (at != c) {
            showColumns();
            ss1_->setActiveCell(at, r);
        }
    }
    if (code && (editor_->column(c).partCode() != part || editor_->column(c).finishCode() != finish))
        BuiSrch_ListSet();
}

void FrmEditBuiSum::SS2_Change(int c, int r)
{
    if (loading_ || r != 1 || c < 1 || c > editor_->columnCount())
        return;
    editor_->Unit_Set(c, ss2_->text(c, r).trimmed());
    showColumn(c);
}

void FrmEditBuiSum::moveActive(int dir)
{
    if (refusedWhileSelected(kOrderAction))
        return;
    const int c = ss1_->activeCol();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return;
    const Editor::Move moved = editor_->moveColumn(c, dir);
    if (moved == Editor::Move::OtherPart)
        platform::msgBox(kOtherPartOrder, mb::Critical);
    if (moved != Editor::Move::Moved)
        return;
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::ColumnOrder)))
        return;
    showColumns();
    ss1_->setActiveCell(c + dir, std::max(1, ss1_->activeRow()));
}

void FrmEditBuiSum::DspNoAll_Start()
{
    if (shownIndex_ < 0 || refusedWhileSelected(kOrderAction))
        return;
    v1_->stopEdit();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return;
    editor_->dspNoAllMode = 1;
    SS_LockColorSet();
    SS1_RowDsp();
    for (QPushButton* b : {cmdDspNoAll, cmdLeft, cmdRight, cmdDspNoCode})
        b->hide();
    cmdDspNoAllOK->show();
    cmdDspNoAllCan->show();
    ss1_->setActiveCell(std::max(1, ss1_->activeCol()), row::Order);
    v1_->setFocus();
}

void FrmEditBuiSum::DspNoAll_End(bool apply)
{
    if (editor_->dspNoAllMode != 1)
        return;
    v1_->stopEdit();
    editor_->dspNoAllMode = 0;
    SS_LockColorSet();
    SS1_RowDsp();
    if (apply) {
        editor_->orderByTypedNumbers();
        if (!failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::ColumnOrder)))
            showColumns();
    }
    for (QPushButton* b : {cmdDspNoAll, cmdLeft, cmdRight, cmdDspNoCode})
        b->show();
    cmdDspNoAllOK->hide();
    cmdDspNoAllCan->hide();
    ss1_->setActiveCell(std::max(1, ss1_->activeCol()), 1);
    v1_->setFocus();
}

// The batch order change: every cell of the three grids locked and yellow
// but SS1's order row; out of it, the locks and colours of the columns and
// rooms as they are shown.
void FrmEditBuiSum::SS_LockColorSet()
{
    const bool batch = editor_->dspNoAllMode == 1;
    const QColor yellow(255, 255, 192);
    ss1_->setLocked(CellRange::all(), batch);
    ss1_->setBackColor(CellRange::all(), batch ? yellow : QColor(Qt::white));
    if (batch) {
        ss1_->setLocked(CellRange(-1, row::Order, -1, row::Order), false);
        ss1_->setBackColor(CellRange(-1, row::Order, -1, row::Order), QColor(Qt::white));
        ss2_->setLocked(CellRange::all(), true);
        ss2_->setBackColor(CellRange::all(), yellow);
        ss3_->setLocked(CellRange::all(), true);
        ss3_->setBackColor(CellRange::all(), yellow);
        return;
    }
    ss2_->setBackColor(CellRange::all(), QColor(Qt::white));
    ss3_->setLocked(CellRange::all(), true);
    ss3_->setBackColor(CellRange::all(), QColor(Qt::white));
    showColumns();
}

// BuiSrch_ListSet: one entry for each run of columns of one part.
void FrmEditBuiSum::BuiSrch_ListSet()
{
    buiSrchCols_.clear();
    cmbBuiSrch->clear();
    QString prev;
    for (int c = 1; c <= editor_->columnCount(); ++c) {
        const QString part = editor_->column(c)[row::Part];
        if (c > 1 && part == prev)
            continue;
        prev = part;
        buiSrchCols_.push_back(c);
        cmbBuiSrch->addItem(part);
    }
    cmbBuiSrch->setCurrentIndex(-1);
}

void FrmEditBuiSum::BuiSrch_Jump(int index)
{
    if (index < 0 || index >= int(buiSrchCols_.size()))
        return;
    const int c = buiSrchCols_[size_t(index)];
    if (editor_->columnCount() >= 6)
        ss1_->setLeftCol(c);
    ss1_->setActiveCell(c, 6);
    v1_->setFocus();
}

void FrmEditBuiSum::DspType_Set(int k)
{
    dspType_ = std::clamp(k, 1, kDspTypes);
    if (cmbDspRow->currentIndex() != dspType_ - 1)
        cmbDspRow->setCurrentIndex(dspType_ - 1);
    SS1_RowDsp();
}

// The column grid as tall as its shown rows, the quantity grid taking the rest.
void FrmEditBuiSum::fitColumnGrid()
{
    if (editor_->debugMode == 1) {
        v1_->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    int twips = 0;
    for (int r = 0; r <= row::Shown; ++r)
        if (r == 0 || !ss1_->isRowHidden(r))
            twips += ss1_->rowHeightTwips(r);
    const int px = twips / platform::gridunits::kTwipsPerPixel + 2 * v1_->frameWidth() + v1_->horizontalScrollBar()->sizeHint().height() + 2;
    v1_->setMaximumHeight(px);
}

QMenu* FrmEditBuiSum::SS3_PopupMenu(int col, int r)
{
    // The closing total rows and the batch order change: no menu.
    const int rows = int(editor_->rooms().size());
    if (editor_->dspNoAllMode != 0 || shownIndex_ < 0 || r < 1 || r > rows)
        return nullptr;
    if (r >= rows - 1 && editor_->rooms()[size_t(r - 1)].kind != u"0")
        return nullptr;
    if (!popup3_)
        popup3_ = new QMenu(this);
    popup3_->clear();
    if (col >= 8) {
        popup3_->addActions({mnuSuuSel, mnuSuuSelClear, mnuSuuMove});
        if (editor_->zogenInpMode() == ZogenInput::Formulas) {
            popup3_->addSeparator();
            popup3_->addAction(mnuSuuEdit);
        }
    } else {
        popup3_->addActions({mnuBEdit1Mst, mnuBEdit1});
    }
    return popup3_;
}

void FrmEditBuiSum::openRoomNamePicker(bool master)
{
    if (!pickers_ || shownIndex_ < 0 || ss3_->activeCol() != 6 || !editor_->roomAt(ss3_->activeRow() - 1))
        return;
    v3_->stopEdit();
    pickers_->setCaller(this);
    pickers_->open(meisho::openKind(meisho::NameTable::Heya), master ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

// ﾏｽﾀｰ: 部屋, 材料 or 規格 of the name master or of the project's additions,
// the material pickers prepared from the active cell of SS1.
void FrmEditBuiSum::openNamePicker(meisho::NameTable table, bool master)
{
    if (!pickers_ || shownIndex_ < 0)
        return;
    if (table == meisho::NameTable::Heya) {
        pickers_->setCaller(this);
        pickers_->open(meisho::openKind(table), master ? pickers::kOpenMaster : pickers::kOpenAdditions);
        return;
    }
    v1_->stopEdit();
    pickers_->setCaller(this);
    if (const auto kamoku = editor_->MstMeiDefaultKamoku(ss1_->activeCol(), ss1_->activeRow()))
        pickers_->setPickContext(master ? pickers::PickSource::Master : pickers::PickSource::Additions, QStringLiteral("20"),
                                 *kamoku);
    pickers_->open(meisho::openKind(table), master ? pickers::kOpenMaster : pickers::kOpenAdditions);
}

void FrmEditBuiSum::buildMenus()
{
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MenuBar"));
    menuBar_->setNativeMenuBar(false);
    for (const char16_t* head : {u"ﾌｧｲﾙ(&F)"})
        menuBar_->addMenu(QString::fromUtf16(head))->setEnabled(false);
    QMenu* edit = menuBar_->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditMst = edit->addAction(QStringLiteral("マスタ参照(&A)"), this, [this] {
        // The grid that last had the focus: SS1's cell, or the room name of SS3.
        if (lastGrid_ == v3_)
            openRoomNamePicker(sanshoKind_ == 1);
        else
            openMasterReference();
    });
    mnuEditMst->setObjectName(QStringLiteral("mnuEditMst"));
    edit->addSeparator();
    const std::pair<const char16_t*, QKeySequence> clip[] = {
        {u"切り取り(&T)", QKeySequence::Cut}, {u"ｺﾋﾟｰ(&C)", QKeySequence::Copy}, {u"貼り付け(&P)", QKeySequence::Paste}};
    for (const auto& [caption, keys] : clip) {
        QAction* a = edit->addAction(QString::fromUtf16(caption));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        a->setEnabled(false);
    }
    edit->addSeparator();
    edit->addAction(mnuSListPurge);
    edit->addSeparator();
    edit->addAction(mnuDspS1);
    for (const char16_t* head : {u"拾い(&H)", u"計算(&C)"})
        menuBar_->addMenu(QString::fromUtf16(head))->setEnabled(false);
    QMenu* master = menuBar_->addMenu(QStringLiteral("ﾏｽﾀｰ(&M)"));
    master->setObjectName(QStringLiteral("mnuMst"));
    const std::pair<meisho::NameTable, const char16_t*> kinds[] = {
        {meisho::NameTable::Heya, u"部屋"}, {meisho::NameTable::Zairyo, u"材料"}, {meisho::NameTable::Tekiyo, u"規格"}};
    for (const bool names : {true, false}) {
        QMenu* sub = master->addMenu(names ? QStringLiteral("名称ﾏｽﾀｰ(&A)") : QStringLiteral("名称追加(&B)"));
        sub->setObjectName(names ? QStringLiteral("mnuMstM") : QStringLiteral("mnuMstT"));
        for (const auto& [table, caption] : kinds)
            sub->addAction(QString::fromUtf16(caption), this, [this, table = table, names] { openNamePicker(table, names); });
    }
    for (const char16_t* head : {u"印刷(&P)", u"ｵﾌﾟｼｮﾝ(&O)"})
        menuBar_->addMenu(QString::fromUtf16(head))->setEnabled(false);
}

void FrmEditBuiSum::SS1_RowDsp()
{
    const bool all = editor_->debugMode == 1;
    // The debug display shows the columns' own data rows too, unlocked.
    ss1_->setMaxRows(all ? row::Count : row::Shown);
    for (int r = row::Shown + 1; r <= ss1_->maxRows(); ++r)
        ss1_->setText(0, r, QString::number(r));
    for (int c = 1; c <= editor_->columnCount(); ++c)
        showColumn(c);
    ss1_->setRowHidden(row::Order, !all && editor_->dspNoAllMode != 1);
    ss1_->setRowHidden(row::Furikae, !all);
    // The display type: the main finish and its first dspType_ - 1 materials.
    const int lastShown = row::MainSpec + 1 + 2 * (dspType_ - 1);
    for (int r = row::MainSpec + 2; r <= row::Shown; ++r)
        ss1_->setRowHidden(r, !all && (r > lastShown || r >= 88));
    fitColumnGrid();
}

void FrmEditBuiSum::keyPressEvent(QKeyEvent* e)
{
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
        if (e->key() == Qt::Key_A) {
            platform::msgBox(QStringLiteral("ﾃﾞﾊﾞｯｸﾓｰﾄﾞに変更します。"), mb::Information);
            editor_->debugMode = 1;
            SS1_RowDsp();
            return;
        }
        if (e->key() == Qt::Key_Z) {
            platform::msgBox(QStringLiteral("編集ﾓｰﾄﾞに変更します。"), mb::Information);
            editor_->debugMode = 0;
            SS1_RowDsp();
            return;
        }
        if (e->key() == Qt::Key_R) {
            if (platform::msgBox(QStringLiteral("ﾃﾞｰﾀ修復を開始します。よろしいですか？"), mb::YesNo | mb::Question) != mb::Yes)
                return;
            if (failed(editor_->repair()))
                return;
            showColumns();
            platform::msgBox(QStringLiteral("修復処理が終了しました。"), mb::Information);
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

bool FrmEditBuiSum::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == cboSyukei && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (cmbKbn->isEnabled())
                cmbKbn->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool FrmEditBuiSum::closeEditor()
{
    if (closed_)
        return true;
    v1_->stopEdit();
    if (failed(editor_->BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns)))
        return false;
    if (editor_->EditFlg == -1 && failed(editor_->BSumX_DspNoSave()))
        return false;
    if (editor_->EditFlg == -1 && host_) {
        host_->createA2Data();
        if (platform::msgBox(QStringLiteral("科目別､部分別集計処理を開始します。よろしいですか？"), mb::YesNo | mb::Question) ==
            mb::Yes) {
            if (!host_->runSummaries())
                return false;
        } else {
            platform::msgBox(QStringLiteral("科目別集計表､部分別集計表､部位別集計表を印刷する前に､\r\n"
                                            "ﾒﾆｭｰ｢計算｣の｢集計｣を実行して下さい。"),
                             mb::Information);
            host_->summariesDeclined();
        }
    }
    closed_ = true;
    if (host_)
        host_->closed();
    return true;
}

void FrmEditBuiSum::closeEvent(QCloseEvent* e)
{
    if (!closeEditor()) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace summaries::by_part_editor::ui
