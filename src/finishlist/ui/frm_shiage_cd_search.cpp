/*
 * Finds the rooms of a part that use a finish code and takes the user from a hit to its room in
 * the take-off. OpenCodeSearch makes or raises the search window, which turns its inputs into a
 * CodeSearchConditions, runs ShiageCd_Search and hands the rows to the result window. A successful
 * search hides the input window, and the result window's closed signal shows it again. A double
 * click on a result passes the key and SEQ of its row to ResultMover, unless an edit lock on the
 * project stops the move.
 */
#include "finishlist/ui/frm_shiage_cd_search.h"

#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/open_project.h"
#include "app/project_options.h"
#include "common/ui/pickers.h"
#include "platform/messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mb = platform::mb;

namespace {

const QString kNotFound = QStringLiteral("仕上リストが見つかりませんでした。");

} // namespace

Frm_ShiageCdSearch::Frm_ShiageCdSearch(app::OpenProject& project, finishlist::ResultMover* mover, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), project_(project), mover_(mover)
{
    setObjectName(QStringLiteral("Frm_ShiageCdSearch"));
    setWindowTitle(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ検索"));
    auto* grid = new QGridLayout(this);
    ShiageCd = new QLineEdit(this);
    // The pattern admits capitals and digits, ten at most, and also the empty text, which is why
    // search() tests for an empty code itself.
    ShiageCd->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9]{0,10}")), ShiageCd));
    cmbBuiCd = new QComboBox(this);
    cmbNaigai = new QComboBox(this);
    cmbShiage = new QComboBox(this);
    cmbKaiType = new QComboBox(this);
    cmbKaiType2 = new QComboBox(this);
    cmbKaiType2->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("部位"), this), 0, 0);
    grid->addWidget(cmbBuiCd, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("仕上コード"), this), 1, 0);
    grid->addWidget(ShiageCd, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("内外"), this), 2, 0);
    grid->addWidget(cmbNaigai, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("仕上区分"), this), 3, 0);
    grid->addWidget(cmbShiage, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("階別・タイプ別"), this), 4, 0);
    grid->addWidget(cmbKaiType, 4, 1);
    grid->addWidget(cmbKaiType2, 4, 2);
    auto* buttons = new QHBoxLayout;
    cmdSearch = new QPushButton(QStringLiteral("検索"), this);
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addStretch();
    buttons->addWidget(cmdSearch);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 5, 0, 1, 3);
    connect(cmdSearch, &QPushButton::clicked, this, &Frm_ShiageCdSearch::search);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // activated fires only for a choice by the user, so the items that fill() adds below do not
    // set off kindChosen.
    connect(cmbKaiType, &QComboBox::activated, this, &Frm_ShiageCdSearch::kindChosen);
    fill();
}

void Frm_ShiageCdSearch::fill()
{
    platform::db::Connection* c = project_.project();
    cmbNaigai->addItems({QString(), QStringLiteral("内部"), QStringLiteral("外部"), QStringLiteral("雑")});
    cmbKaiType->addItem(QString());
    cmbKaiType->addItem(QStringLiteral("階別"));
    if (project_.options().typeCoexist)
        cmbKaiType->addItem(QStringLiteral("ﾀｲﾌﾟ別"));
    // The blank first entry carries -1, the value conditions() also gives when no finish class is
    // chosen.
    cmbShiage->addItem(QString(), -1);
    if (!c)
        return;
    // The part names are read afresh for this fill, and the holds on them
    // go back at once.
    modMstBuf::MstBuf& names = project_.names();
    // Set once the master has been opened and before its names are loaded: the guard then clears
    // the master names even after a load that failed halfway, and leaves them alone when the
    // master was not opened.
    bool masterHeld = false;
    const auto release = qScopeGuard([&names, &masterHeld] {
        names.clear(meisho::projectKind(meisho::NameTable::Bui));
        if (masterHeld)
            names.clear(meisho::masterKind(meisho::NameTable::Bui));
    });
    try {
        names.load(meisho::projectKind(meisho::NameTable::Bui), *c);
        if (project_.connections().open(project_.state(), modDBCommon::Shared::MeishoMst)) {
            masterHeld = true;
            names.load(meisho::masterKind(meisho::NameTable::Bui),
                       *project_.connections().get(modDBCommon::Shared::MeishoMst));
        }
        cmbBuiCd->addItems(finishlist::PartItems(*c, names));
        for (const auto& [code, text] : finishlist::ClassItems(*c))
            cmbShiage->addItem(text, code);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

void Frm_ShiageCdSearch::kindChosen(int index)
{
    // Entries of the kind chosen before are dropped first, so a floor is not read as a type. Index
    // 1 is 階別; index 2 exists only when the project has typeCoexist set.
    cmbKaiType2->clear();
    cmbKaiType2->setEnabled(index > 0);
    if (index <= 0)
        return;
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    try {
        if (index == 1) {
            cmbKaiType2->addItems(finishlist::FloorItems(*c));
        } else {
            cmbKaiType2->addItem(QString(), -1);
            for (const auto& [code, text] : finishlist::TypeItems(*c))
                cmbKaiType2->addItem(text, code);
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

// Reads the widgets without changing them. Index 0 of the class, 内外 and type boxes is the blank
// entry and stands for no choice; for 外部, for example, category becomes 2. An index of -1 counts
// as blank too.
finishlist::CodeSearchConditions Frm_ShiageCdSearch::conditions() const
{
    finishlist::CodeSearchConditions q;
    q.partCode = finishlist::PartCodeOfItem(cmbBuiCd->currentText());
    q.finishCode = ShiageCd->text();
    q.finishClass = cmbShiage->currentIndex() > 0 ? cmbShiage->currentData().toInt() : -1;
    q.category = std::max(0, cmbNaigai->currentIndex());
    // The kind goes by the text shown. The blank entry gives BothKinds, and then neither floorItem
    // nor typeCode is set.
    const QString kind = cmbKaiType->currentText();
    q.kind = kind == QStringLiteral("階別") ? finishlist::FloorKind
             : kind == QStringLiteral("ﾀｲﾌﾟ別") ? finishlist::TypeKind
                                                : finishlist::BothKinds;
    if (q.kind == finishlist::FloorKind)
        q.floorItem = cmbKaiType2->currentText();
    else if (q.kind == finishlist::TypeKind && cmbKaiType2->currentIndex() > 0)
        q.typeCode = cmbKaiType2->currentData().toInt();
    return q;
}

// Part and finish code are required, the other conditions are optional. True is returned only
// after the rows have been handed over and the windows swapped.
bool Frm_ShiageCdSearch::search()
{
    if (cmbBuiCd->currentText().isEmpty()) {
        platform::msgBox(QStringLiteral("部位を選択してください。"), mb::Exclamation);
        return false;
    }
    if (ShiageCd->text().isEmpty()) {
        platform::msgBox(QStringLiteral("仕上コードを入力してください。"), mb::Exclamation);
        return false;
    }
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    const finishlist::CodeSearchConditions q = conditions();
    std::vector<finishlist::SearchResultRow> rows;
    try {
        rows = finishlist::ShiageCd_Search(*c, q);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
    if (rows.empty()) {
        platform::msgBox(kNotFound);
        return false;
    }
    // results_ is a QPointer to a window that deletes itself on close, so it becomes null after a
    // close and the next search builds a new one. The parent is this window's own parent, so the
    // result window is not a child that would be destroyed with this one.
    if (!results_) {
        results_ = new Frm_ShiageCdSearchRet(project_, mover_, parentWidget());
        results_->setAttribute(Qt::WA_DeleteOnClose);
        project_.toolWindows().add(QStringLiteral("Frm_ShiageCdSearchRet"), results_);
        connect(results_, &Frm_ShiageCdSearchRet::closed, this, [this] {
            show();
            raise();
        });
    }
    results_->setRows(rows, finishlist::PartNameOfItem(cmbBuiCd->currentText()), q.finishCode);
    results_->show();
    results_->raise();
    hide();
    return true;
}

// hide() in search() sends no close event, so the two windows named here are shown again only when
// the search window is really closed.
void Frm_ShiageCdSearch::closeEvent(QCloseEvent* e)
{
    int unused = 0;
    for (const char* form : {"Frm_TateguAllReplace", "Frm_TateguAllReplace2"})
        func::CtlLoadedForm(project_.toolWindows(), QString::fromLatin1(form), nullptr, func::FormAction::Show, QString(), unused);
    e->accept();
}

// ---------------------------------------------------------------------------

Frm_ShiageCdSearchRet::Frm_ShiageCdSearchRet(app::OpenProject& project, finishlist::ResultMover* mover, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), project_(project), mover_(mover)
{
    setObjectName(QStringLiteral("Frm_ShiageCdSearchRet"));
    setWindowTitle(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ検索結果"));
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    lblBui = new QLabel(this);
    lblShiageCd = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral("部位"), this));
    head->addWidget(lblBui);
    head->addWidget(new QLabel(QStringLiteral("仕上コード"), this));
    head->addWidget(lblShiageCd);
    head->addStretch();
    top->addLayout(head);
    spdSearchResult = new QTableWidget(0, 16, this);
    spdSearchResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    spdSearchResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    spdSearchResult->setSelectionMode(QAbstractItemView::SingleSelection);
    // Two header lines: the spanning captions above their parts.
    spdSearchResult->setHorizontalHeaderLabels(
        {QStringLiteral("仕上区分"), QStringLiteral("階・タイプ区分"), QStringLiteral("階・タイプ名称\n（1）"),
         QStringLiteral("\n（２）"), QStringLiteral("部屋NO"), QStringLiteral("部屋名称"), QStringLiteral("個所"),
         QStringLiteral("元の部屋\n階"), QStringLiteral("\nNO"), QStringLiteral("備考"), QStringLiteral("編集者"),
         QStringLiteral("内外区分"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"),
         QStringLiteral("SEQ")});
    // Columns 12 to 15 hold the three keys and the SEQ; they are filled like the rest but stay out
    // of sight.
    for (int c = 12; c < 16; ++c)
        spdSearchResult->setColumnHidden(c, true);
    // Widths in characters of the grid's font.
    const double widths[12] = {12, 8.25, 6, 6, 5.5, 20, 4, 6, 6, 8, 8, 6.5};
    const int ch = spdSearchResult->fontMetrics().averageCharWidth();
    // The text width is rounded to whole pixels and 8 pixels are added: at 7 pixels a character,
    // 8.25 gives 57.75, rounded 58, and a column of 66.
    for (int c = 0; c < 12; ++c)
        spdSearchResult->setColumnWidth(c, int(widths[c] * ch + 0.5) + 8);
    top->addWidget(spdSearchResult, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addWidget(cmdClose);
    top->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(spdSearchResult, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { rowDoubleClicked(row); });
    resize(900, 400);
}

void Frm_ShiageCdSearchRet::setRows(const std::vector<finishlist::SearchResultRow>& rows, const QString& partName,
                                     const QString& finishCode)
{
    // The copy is what a double click reads later. Grid row r stays rows_[r] because sorting is
    // not switched on; setItem deletes the item it replaces, so the next search can refill the
    // same window.
    rows_ = rows;
    spdSearchResult->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 16; ++c)
            spdSearchResult->setItem(r, c, new QTableWidgetItem(rows[size_t(r)][size_t(c)]));
    lblBui->setText(partName);
    lblShiageCd->setText(finishCode);
}

void Frm_ShiageCdSearchRet::rowDoubleClicked(int row)
{
    if (row < 0 || row >= int(rows_.size()) || !mover_)
        return;
    if (finishlist::ui::SummaryEditStopsMove(project_))
        return;
    const finishlist::SearchResultRow& r = rows_[size_t(row)];
    // The kind text becomes the number moveTo expects, 1 for kKindFloor and 2 for kKindType; a row
    // of another kind is left alone.
    const int kind = r[finishlist::ResKind] == finishlist::kKindFloor  ? 1
                     : r[finishlist::ResKind] == finishlist::kKindType ? 2
                                                                        : 0;
    if (kind == 0)
        return;
    // Keeps a second double click from starting another move while this one runs or shows a box.
    setEnabled(false);
    mover_->moveTo(kind, r[finishlist::ResKey].toLongLong(), r[finishlist::ResSeq].toLongLong());
    setEnabled(true);
}

void Frm_ShiageCdSearchRet::closeEvent(QCloseEvent* e)
{
    emit closed();
    e->accept();
}

namespace finishlist::ui {

bool SummaryEditStopsMove(app::OpenProject& project)
{
    using K = app::LockKind;
    // With no lock held the optional is empty and equals none of the kinds, so the text stays
    // empty and the move is allowed. A lock of another kind ends the same way.
    const std::optional<K> held = mdlChgSQL::GetSumHaitaKbn(project.state(), project.database());
    const QString text = held == K::BuiSum      ? QStringLiteral("部位別集計編集中は移動できません。")
                         : held == K::KamSum    ? QStringLiteral("科目別集計編集中は移動できません。")
                         : held == K::SiageList ? QStringLiteral("仕上表編集中は他の画面へ移動できません。")
                                                : QString();
    if (text.isEmpty())
        return false;
    platform::msgBox(text, mb::Exclamation);
    return true;
}

Frm_ShiageCdSearch* OpenCodeSearch(app::OpenProject& project, ResultMover* mover, QWidget* parent)
{
    if (auto* open = qobject_cast<Frm_ShiageCdSearch*>(project.toolWindows().find(QStringLiteral("Frm_ShiageCdSearch")))) {
        // While a result window exists the search window stays hidden; showing it here would put
        // both on the screen.
        if (!open->results())
            open->show();
        open->raise();
        return open;
    }
    auto* w = new Frm_ShiageCdSearch(project, mover, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    project.toolWindows().add(QStringLiteral("Frm_ShiageCdSearch"), w);
    if (parent) {
        const QRect shell = parent->geometry();
        // The size is settled before it is used for centring on the parent. With a parent at x
        // 100, 1000 wide, and a window 300 wide, x is 100 + 350 = 450; max keeps the window from
        // starting at a negative position.
        w->adjustSize();
        w->move(std::max(0, shell.x() + (shell.width() - w->width()) / 2), std::max(0, shell.y() + (shell.height() - w->height()) / 2));
    }
    w->show();
    return w;
}

} // namespace finishlist::ui
