/*
 * Finds the uses of a fitting symbol in the open project and replaces it in the rows the user
 * ticks, with one tool window for the conditions and one for the hits. The conditions window holds
 * the replace lock from its construction until it closes, and hides while the result window is up;
 * that window's closed signal brings it back. The result window searches in its constructor, so
 * its row count decides whether it is shown at all. Both are registered with the project's tool
 * windows under fixed names, and OpenSymbolReplace uses the first name to find a window that is
 * already open.
 */
#include "fittings/ui/frm_tategu_all_replace.h"

#include "app/editflags.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "app/project_options.h"
#include "common/ui/window_helpers.h"
#include "finishlist/ui/frm_shiage_cd_search.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/window_keeper.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fittings::ui {

namespace mb = platform::mb;
namespace fl = finishlist;

namespace {

const QString kReplaceTitle = QStringLiteral("確認");
// Object names and also the keys in the project's tool windows. The sort dialog spells both names
// out in its list of windows to hide, so they must change together.
const QString kSearchName = QStringLiteral("Frm_TateguAllReplace");
const QString kResultName = QStringLiteral("Frm_TateguAllReplace2");

// Without a connection the box stays empty. A failed read is reported here and goes no further, so
// the window still opens.
void fillSymbols(QComboBox& box, platform::db::Connection* c)
{
    box.clear();
    if (!c)
        return;
    try {
        box.addItems(commands::SymbolList(*c));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
    // Adding items to an empty box selects the first one; this undoes it, so no symbol is preset.
    box.setCurrentIndex(-1);
}

// Drops ordinary spaces at the end only: "AW-1  " becomes "AW-1", while a leading space or a
// full-width one stays.
QString trailingTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

Frm_TateguAllReplace::Frm_TateguAllReplace(app::OpenProject& project, fl::ResultMover* mover, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), project_(project), mover_(mover)
{
    setObjectName(kSearchName);
    setWindowTitle(QStringLiteral("建具記号一括置換"));
    auto* grid = new QGridLayout(this);
    cmbTateguKigo = new QComboBox(this);
    cmbTateguKigo->setEditable(true);
    cmbShiage = new QComboBox(this);
    cmbNaigai = new QComboBox(this);
    cmbKaiType = new QComboBox(this);
    cmbKaiType2 = new QComboBox(this);
    cmbKaiType2->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("建具記号"), this), 0, 0);
    grid->addWidget(cmbTateguKigo, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("仕上区分"), this), 1, 0);
    grid->addWidget(cmbShiage, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("内外"), this), 2, 0);
    grid->addWidget(cmbNaigai, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("階別・タイプ別"), this), 3, 0);
    grid->addWidget(cmbKaiType, 3, 1);
    grid->addWidget(cmbKaiType2, 3, 2);
    auto* buttons = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("検索"), this);
    cmdCancel = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 3);
    connect(cmdOk, &QPushButton::clicked, this, &Frm_TateguAllReplace::search);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // Connected before fill(): the first item added there makes index 0 current and calls
    // kindChosen(0), which leaves the second box empty and disabled.
    connect(cmbKaiType, &QComboBox::currentIndexChanged, this, &Frm_TateguAllReplace::kindChosen);
    Edit_C1S2::upd_HaitaLock(project_.state(), project_.database(), app::LockKind::TateguAllReplace, false);
    // Remembers that the lock is to be given back, which closeEvent then does once.
    locked_ = true;
    fill();
}

void Frm_TateguAllReplace::fill()
{
    platform::db::Connection* c = project_.project();
    fillSymbols(*cmbTateguKigo, c);
    // The position is the value: conditions() takes the index as the category, so blank is 0, 内部
    // 1, 外部 2 and 雑 3. Reordering the items would change the search.
    cmbNaigai->addItems({QString(), QStringLiteral("内部"), QStringLiteral("外部"), QStringLiteral("雑")});
    cmbKaiType->addItem(QString());
    cmbKaiType->addItem(commands::kKindFloorWise);
    // Type-wise is offered only in projects whose options have typeCoexist set.
    if (project_.options().typeCoexist)
        cmbKaiType->addItem(commands::kKindTypeWise);
    // The blank entry stands for any finish class. It is added before the connection is tested, so
    // the box has it even without a project.
    cmbShiage->addItem(QString(), -1);
    if (!c)
        return;
    try {
        for (const auto& [code, text] : fl::ClassItems(*c))
            cmbShiage->addItem(text, code);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

// Refills the second box for the kind just chosen. The blank kind at index 0 leaves it empty and
// disabled, so no floor or type of the former kind stays behind.
void Frm_TateguAllReplace::kindChosen(int index)
{
    cmbKaiType2->clear();
    cmbKaiType2->setEnabled(index > 0);
    platform::db::Connection* c = project_.project();
    if (index <= 0 || !c)
        return;
    try {
        if (cmbKaiType->itemText(index) == commands::kKindFloorWise) {
            cmbKaiType2->addItems(commands::ReplaceFloorItems(*c));
        } else {
            // Types carry their code as item data and are read back through it; floors are plain
            // texts and are read back as text.
            cmbKaiType2->addItem(QString(), -1);
            for (const auto& [code, text] : fl::TypeItems(*c))
                cmbKaiType2->addItem(text, code);
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

// Reads the boxes into one set of conditions. With "AW-1 " as the symbol, 外部 chosen and the rest
// blank, it gives symbol "AW-1", category 2, finish class -1 and both kinds.
commands::ReplaceConditions Frm_TateguAllReplace::conditions() const
{
    commands::ReplaceConditions q;
    q.symbol = trailingTrimmed(cmbTateguKigo->currentText());
    q.finishClass = cmbShiage->currentIndex() > 0 ? cmbShiage->currentData().toInt() : -1;
    // A box without a selection has index -1, which counts as blank.
    q.category = std::max(0, cmbNaigai->currentIndex());
    const QString kind = cmbKaiType->currentText();
    q.kind = kind == commands::kKindFloorWise ? fl::FloorKind : kind == commands::kKindTypeWise ? fl::TypeKind : fl::BothKinds;
    // Only the field that belongs to the kind is filled; the other keeps its default, as the type
    // code does when the blank type is chosen.
    if (q.kind == fl::FloorKind)
        q.floorItem = cmbKaiType2->currentText();
    else if (q.kind == fl::TypeKind && cmbKaiType2->currentIndex() > 0)
        q.typeCode = cmbKaiType2->currentData().toInt();
    return q;
}

// True only when a result window with at least one row is on the screen. A refused symbol stops
// before an earlier result window is touched.
bool Frm_TateguAllReplace::search()
{
    const commands::ReplaceConditions q = conditions();
    const QString refusal = commands::OldSymbolRefusal(q.symbol);
    if (!refusal.isEmpty()) {
        platform::msgBox(refusal, mb::Exclamation);
        return false;
    }
    if (results_) {
        // With WA_DeleteOnClose the close only schedules the deletion; the explicit delete removes
        // the old window before its successor is registered under the same name.
        results_->close();
        delete results_;
    }
    results_ = new Frm_TateguAllReplace2(project_, mover_, q, parentWidget());
    if (results_->rowCount() == 0) {
        // Nothing uses the symbol: said so, and the conditions stay to change.
        const bool failed = results_->searchFailed();
        // The failure flag has to be read before this. After a failed search the constructor has
        // already shown the error, so the "no data" box is left out.
        delete results_;
        if (!failed)
            platform::msgBox(QStringLiteral("対象データがありません。"), mb::Information, QStringLiteral("確認"));
        return false;
    }
    results_->setAttribute(Qt::WA_DeleteOnClose);
    project_.toolWindows().add(kResultName, results_);
    connect(results_, &Frm_TateguAllReplace2::closed, this, [this] {
        show();
        raise();
    });
    // Inside the screen, clear of this window's place where the screen allows,
    // so that the conditions stand uncovered when they come back.
    results_->setGeometry(platform::ui::clearOfAnchor(frameGeometry(), results_->size(), results_->minimumSizeHint()));
    results_->show();
    results_->raise();
    // Hidden, not closed: closing would give the lock back and end the result window.
    hide();
    return true;
}

// Takes an open result window down with it, then gives the lock back. locked_ keeps a repeated
// close event from unlocking twice.
void Frm_TateguAllReplace::closeEvent(QCloseEvent* e)
{
    if (results_)
        results_->close();
    if (locked_) {
        Edit_C1S2::upd_HaitaLock(project_.state(), project_.database(), app::LockKind::TateguAllReplace, true);
        locked_ = false;
    }
    e->accept();
}

// ---------------------------------------------------------------------------

Frm_TateguAllReplace2::Frm_TateguAllReplace2(app::OpenProject& project, fl::ResultMover* mover,
                                             const commands::ReplaceConditions& q, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), project_(project), mover_(mover), oldSymbol_(q.symbol)
{
    setObjectName(kResultName);
    setWindowTitle(QStringLiteral("検索一致"));
    auto* top = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    // A label, not a field: the replacement uses the symbol that was searched for, even if the
    // conditions window holds other text by then.
    lblTateguKigoMaeS = new QLabel(q.symbol, this);
    cmbTateguKigo = new QComboBox(this);
    cmbTateguKigo->setEditable(true);
    head->addWidget(new QLabel(QStringLiteral("置換前建具記号"), this), 0, 0);
    head->addWidget(lblTateguKigoMaeS, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("置換後建具記号"), this), 1, 0);
    head->addWidget(cmbTateguKigo, 1, 1);
    head->setColumnStretch(2, 1);
    top->addLayout(head);
    // One tick column and the twelve of cells[] below. The labels, the column constants and
    // cells[] must keep the same order.
    spdSearchResult = new QTableWidget(0, 13, this);
    spdSearchResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    spdSearchResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    spdSearchResult->setSelectionMode(QAbstractItemView::SingleSelection);
    spdSearchResult->setHorizontalHeaderLabels({QStringLiteral("選択"), QStringLiteral("仕上区分"), QStringLiteral("階・タイプ"),
                                                QStringLiteral("階"), QStringLiteral("部屋No"), QStringLiteral("部屋名"),
                                                QStringLiteral("増減式"), QStringLiteral("キー１"), QStringLiteral("キー２"),
                                                QStringLiteral("キー３"), QStringLiteral("階タイプ"), QStringLiteral("SEQ"),
                                                QStringLiteral("区分")});
    // The keys, the kind flag, the SEQ and the line kind serve the program only.
    for (int c = Key1; c <= Kubun; ++c)
        spdSearchResult->setColumnHidden(c, true);
    top->addWidget(spdSearchResult, 1);
    auto* buttons = new QHBoxLayout;
    cmdAllSelect = new QPushButton(QStringLiteral("全選択"), this);
    cmdAllReset = new QPushButton(QStringLiteral("全解除"), this);
    cmdOk = new QPushButton(QStringLiteral("置換"), this);
    cmdCancel = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addWidget(cmdAllSelect);
    buttons->addWidget(cmdAllReset);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    connect(cmdAllSelect, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(cmdAllReset, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(cmdOk, &QPushButton::clicked, this, &Frm_TateguAllReplace2::replace);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(spdSearchResult, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { rowDoubleClicked(row); });
    resize(900, 400);

    platform::db::Connection* c = project_.project();
    fillSymbols(*cmbTateguKigo, c);
    if (!c)
        return;
    try {
        rows_ = commands::FindSymbolUses(*c, q, project_.options().tatKigoInputX);
    } catch (const platform::Error& e) {
        // Lets search() tell a failed search from one without hits, since both leave the table
        // empty.
        searchFailed_ = true;
        platform::msgBox(e.description(), mb::Critical);
    }
    spdSearchResult->setRowCount(int(rows_.size()));
    // Table row r shows rows_[r], and both replace() and rowDoubleClicked() rely on it. Sorting or
    // removing table rows alone would make them act on the wrong use.
    for (int r = 0; r < int(rows_.size()); ++r) {
        const commands::SymbolUse& u = rows_[size_t(r)];
        auto* tick = new QTableWidgetItem;
        // Neither editable nor selectable: the tick decides what is replaced, not the row
        // selection.
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(Qt::Unchecked);
        spdSearchResult->setItem(r, Tick, tick);
        const QString cells[] = {u.className, u.type ? commands::kKindTypeWise : commands::kKindFloorWise, u.floor, u.roomNo,
                                 u.roomName, u.formula, QString::number(u.key1), QString::number(u.key2),
                                 QString::number(u.key3), QString::number(u.type ? 1 : 0), QString::number(u.seq), u.kubun};
        for (int col = ClassName; col <= Kubun; ++col)
            spdSearchResult->setItem(r, col, new QTableWidgetItem(cells[col - ClassName]));
    }
}

// The constructor gives each row a tick item, so item() is not null here.
void Frm_TateguAllReplace2::tickAll(bool on)
{
    for (int r = 0; r < spdSearchResult->rowCount(); ++r)
        spdSearchResult->item(r, Tick)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Passes the lock check, the new symbol's check, the ticks and the question in that order before
// it writes. Each stop returns false and leaves the window and its ticks as they were.
bool Frm_TateguAllReplace2::replace()
{
    app::AppState& s = project_.state();
    std::optional<app::LockKind> held;
    // The finish take-off or its type version being edited elsewhere stops the replacement. `held`
    // picks the wording; if it is empty, the call still stops, but without a box.
    if (mdlChgSQL::chkHaitaAry(s, project_.database(), {app::LockKind::SiageHiroi, app::LockKind::TypeHiroi}, held) == app::LockResult::Busy) {
        if (held)
            platform::msgBox(QStringLiteral("「 ") + s.haitaUser +
                                 (held == app::LockKind::TypeHiroi ? QStringLiteral(" 」 がﾀｲﾌﾟ仕上拾い編集中です。")
                                                               : QStringLiteral(" 」 が仕上拾い編集中です。")),
                             mb::Exclamation, kReplaceTitle);
        return false;
    }
    // Trimmed in the same way as the searched symbol, so trailing spaces never become part of the
    // new one.
    const QString newSymbol = trailingTrimmed(cmbTateguKigo->currentText());
    const QString refusal = commands::NewSymbolRefusal(newSymbol);
    if (!refusal.isEmpty()) {
        platform::msgBox(refusal, mb::Exclamation, kReplaceTitle);
        return false;
    }
    std::vector<commands::SymbolUse> ticked;
    for (int r = 0; r < int(rows_.size()); ++r)
        if (spdSearchResult->item(r, Tick)->checkState() == Qt::Checked)
            ticked.push_back(rows_[size_t(r)]);
    if (ticked.empty()) {
        platform::msgBox(QStringLiteral("置換する対象を選択してください。"), mb::OKOnly, kReplaceTitle);
        return false;
    }
    if (platform::msgBox(QStringLiteral("置換前建具記号を置換後建具記号に置換します。よろしいですか？"), mb::YesNo | mb::Question,
                         kReplaceTitle) != mb::Yes)
        return false;
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    try {
        commands::ReplaceSymbolUses(*c, ticked, oldSymbol_, newSymbol, project_.options().tatKigoInputX);
    } catch (const platform::Error& e) {
        // The window stays open with its ticks, so the user can try again.
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    // Comes after the write, so a failed replacement leaves the edit flag alone.
    mdlChgSQL::SetInputEditChk(c, 2, 1);
    platform::msgBox(QStringLiteral("置換が終了しました。"), mb::OKOnly, kReplaceTitle);
    // The close event emits closed, which brings the conditions window back for the next search.
    close();
    return true;
}

// Takes the user to the place of the row. Without a mover a double click does nothing, and an edit
// that stops the move ends it here.
void Frm_TateguAllReplace2::rowDoubleClicked(int row)
{
    if (row < 0 || row >= int(rows_.size()) || !mover_)
        return;
    if (fl::ui::SummaryEditStopsMove(project_))
        return;
    const commands::SymbolUse& u = rows_[size_t(row)];
    // Disabled during the move, so that another double click or 置換 cannot come in between.
    setEnabled(false);
    // The first argument tells the kind: a type-wise row with key1 5 and SEQ 12 gives moveTo(2, 5,
    // 12), a floor-wise one moveTo(1, 5, 12).
    mover_->moveTo(u.type ? 2 : 1, u.key1, u.seq);
    setEnabled(true);
}

// Each way of closing passes here, so the hidden conditions window learns of it whether 閉じる, the
// close box or a finished replacement ended this one.
void Frm_TateguAllReplace2::closeEvent(QCloseEvent* e)
{
    emit closed();
    e->accept();
}

// Keeps to one conditions window per project: an open one is reused, so its constructor does not
// take the lock a second time.
Frm_TateguAllReplace* OpenSymbolReplace(app::OpenProject& project, fl::ResultMover* mover, QWidget* parent)
{
    if (auto* open = qobject_cast<Frm_TateguAllReplace*>(project.toolWindows().find(kSearchName))) {
        // While results are up the conditions window is hidden on purpose and stays so.
        if (!open->results())
            open->show();
        open->raise();
        return open;
    }
    auto* w = new Frm_TateguAllReplace(project, mover, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    project.toolWindows().add(kSearchName, w);
    // Sized before it is centred, so that the centring can work from the final size.
    w->adjustSize();
    func::CenterForm(w, parent);
    w->show();
    return w;
}

} // namespace fittings::ui
