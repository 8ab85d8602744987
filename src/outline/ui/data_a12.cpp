/*
 * Edits a grid of coded classes with their areas, and for each of three areas a choice between
 * totals by class and one single total. Display fills everything from the project, saveOnClose
 * checks it and writes it back, and UpdFlg gathers in between whether anything was changed. Names
 * are not typed but looked up from the code, through two name caches that Display takes and either
 * saveOnClose or the destructor gives back. Each area's list of default classes is drawn from the
 * grid, with the codes of its entries kept alongside in listCodes_.
 */
#include "outline/ui/data_a12.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "common/grid_helpers.h"
#include "common/key_filters.h"
#include "common/ui/inp_seqno.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace a12 = outline::a12;
namespace mb = platform::mb;

namespace {

// Indexed by area, 0 to 2. The same index picks the radio pair, the label, the list, listCodes_
// and the entries of SummaryOptions.
const char* const kAreaNames[] = {"内部", "外部", "雑"};
const char* const kOneTotal[] = {"（内部）で一まとめにする", "（外部）で一まとめにする", "（雑）で一まとめにする"};

} // namespace

Data_A12::Data_A12(MDI_data_main& shell, app::OpenProject& project)
    : OutlineScreen(shell, project, QStringLiteral("Data_A12"), QStringLiteral("概要２"))
{
    grid_ = std::make_unique<platform::GridModel>(a12::kCols, a12::kRows);
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    platform::GridModel& g = *grid_;
    // The three tables are read at c - 1 for c up to a12::kCols, so a new column needs an entry in
    // each of them.
    const char* heads[] = {"ｺｰﾄﾞ", "区分名称", "建築面積", "外壁面積", "延床面積", "延容積", "戸数", "SEQ"};
    const double widths[] = {6, 29, 10, 10, 11, 12, 6.75, 5.12};
    const int lengths[] = {3, 40, 8, 8, 9, 10, 5, 6};
    for (int c = 1; c <= a12::kCols; ++c) {
        g.setText(c, 0, QString::fromUtf8(heads[c - 1]));
        g.setColWidth(c, widths[c - 1]);
        GblMdlSpreadSupportFunc::SetColEdit(g, c, c == a12::kName ? 0 : 1, lengths[c - 1], 0);
        vaSpread1->setImeEnabled(c, false);
        // The code and the dwellings take digits and spaces; the other columns get the decimal
        // filter.
        vaSpread1->setKeyFilter(c, c == a12::kCode || c == a12::kDwellings ? &func::KeyChk_DigitSpace : &func::KeyChk_Decimal);
    }
    // The name comes from the name tables and the SEQ from the renumbering:
    // neither is typed.
    g.setLocked(platform::CellRange::column(a12::kName), true);
    g.setLocked(platform::CellRange::column(a12::kSeq), true);
    g.setProtected(true);
    connect(vaSpread1, &platform::GridView::keyDown, this, &Data_A12::onKeyDown);
    connect(vaSpread1, &platform::GridView::editModeChanged, this, &Data_A12::onEditMode);
    connect(vaSpread1, &platform::GridView::cellChanged, this, [this] { UpdFlg = true; });
    connect(vaSpread1, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool*) {
        // On leaving an area cell its text is put into the standard form for that column. An empty
        // cell is passed over so that it stays empty.
        if (col >= a12::kArea1 && col <= a12::kArea4 && !grid_->text(col, row).isEmpty())
            grid_->setText(col, row, outline::AreaCellText(col, grid_->text(col, row)));
    });

    auto* options = new QHBoxLayout;
    for (int area = 0; area < 3; ++area) {
        // Each pair of radio buttons has its own frame as parent, which makes the two exclusive of
        // each other and independent of the other areas.
        auto* frame = new QGroupBox(QString::fromUtf8(kAreaNames[area]), this);
        auto* v = new QVBoxLayout(frame);
        auto& r = radios(area);
        const char* prefix[] = {"Op_N", "Op_G", "Op_Z"};
        // Button 0 means totals by class and button 1 one single total; area 1 with i = 1 gives
        // the object name Op_G_1.
        for (int i = 0; i < 2; ++i) {
            r[size_t(i)] = new QRadioButton(i == 0 ? QStringLiteral("仕上区分別に集計する") : QString::fromUtf8(kOneTotal[area]), frame);
            r[size_t(i)]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(prefix[area])).arg(i));
            v->addWidget(r[size_t(i)]);
            // clicked comes only from the user, so the setChecked calls in Display neither raise
            // UpdFlg nor run showDefaults.
            connect(r[size_t(i)], &QRadioButton::clicked, this, [this] {
                UpdFlg = true;
                showDefaults();
            });
        }
        options->addWidget(frame);
    }
    frmKbn = new QGroupBox(QStringLiteral("建具､仕上､木材拾いにおける仕上区分未入力時の基準値（必須）"), this);
    frmKbn->setObjectName(QStringLiteral("frmKbn"));
    auto* kbn = new QHBoxLayout(frmKbn);
    for (int area = 0; area < 3; ++area) {
        lblKbn[size_t(area)] = new QLabel(QString::fromUtf8(kAreaNames[area]), frmKbn);
        lblKbn[size_t(area)]->setObjectName(QStringLiteral("lblKbn_%1").arg(area));
        cmbKbn[size_t(area)] = new QComboBox(frmKbn);
        cmbKbn[size_t(area)]->setObjectName(QStringLiteral("cmbKbn_%1").arg(area));
        // The filter lets eventFilter rebuild the list when it gets the focus.
        cmbKbn[size_t(area)]->installEventFilter(this);
        // activated is sent for a choice by the user only; selections made by Display or
        // rebuildDefaultList do not count as edits.
        connect(cmbKbn[size_t(area)], &QComboBox::activated, this, [this] { UpdFlg = true; });
        kbn->addWidget(lblKbn[size_t(area)]);
        kbn->addWidget(cmbKbn[size_t(area)]);
    }
    ComClose = new QPushButton(QStringLiteral("閉じる"), this);
    ComClose->setObjectName(QStringLiteral("ComClose"));
    connect(ComClose, &QPushButton::clicked, this, &OutlineScreen::closeFromButton);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("仕上区分設定"), this));
    top->addStretch();
    top->addWidget(ComClose);
    body()->addLayout(top);
    body()->addWidget(vaSpread1, 1);
    body()->addLayout(options);
    body()->addWidget(frmKbn);

    buildMenus();
    // Last, because it fills the grid, the buttons and the lists made above.
    Display();
}

Data_A12::~Data_A12()
{
    // saveOnClose clears the flag when it has given the caches back, so they are not cleared a
    // second time here.
    if (namesLoaded_) {
        project_.names().clear(a12::kMasterNames);
        project_.names().clear(a12::kProjectNames);
    }
}

std::array<QRadioButton*, 2>& Data_A12::radios(int area) { return area == 0 ? Op_N : area == 1 ? Op_G : Op_Z; }

void Data_A12::buildMenus()
{
    QMenu* edit = addMenu(QStringLiteral("mnu_EDIT"), QStringLiteral("編集(&E)"));
    QAction* ref = edit->addAction(QStringLiteral("マスタ参照(&A)..."));
    ref->setObjectName(QStringLiteral("mnuSansyou"));
    connect(ref, &QAction::triggered, this, &Data_A12::masterReference);
    // The position in this table is cast to outline::RowCommand below, so the rows have to keep
    // the order of its enumerators. keys runs parallel to it.
    const char* items[][2] = {{"mnuCut", "切り取り(&T)"},       {"mnuCopy", "ｺﾋﾟｰ(&C)"},          {"mnuPaste", "貼り付け(&P)"},
                              {"mnuInsSpc", "行挿入（空白）(&H)"}, {"mnuInsCopy", "行挿入（ｺﾋﾟｰ）(&I)"}, {"mnuClear", "ｸﾘｱ(&K)"},
                              {"mnuDelete", "行削除(&D)"}};
    const int order[] = {0, 1, 2, 3, 4, 5, 6};
    const char* keys[] = {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+H", "Ctrl+I", "Ctrl+K", "Ctrl+D"};
    for (int i : order) {
        QAction* a = edit->addAction(QString::fromUtf8(items[i][1]));
        a->setObjectName(QLatin1String(items[i][0]));
        a->setShortcut(QKeySequence(QLatin1String(keys[i])));
        // The shortcuts act only while the focus is within this screen, which leaves the same keys
        // free for other windows of the shell. For that the action must also be added to the
        // screen itself, as the next line does.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { rowCommand(static_cast<outline::RowCommand>(i)); });
    }
    // Inserting and deleting rows is offered only for a selection of whole rows, judged anew each
    // time the menu opens.
    connect(edit, &QMenu::aboutToShow, this, [this, edit] {
        const bool rows = Module2::wholeRowsSelected(*grid_);
        for (const char* n : {"mnuInsSpc", "mnuInsCopy", "mnuDelete"})
            if (QAction* a = edit->findChild<QAction*>(QLatin1String(n)))
                a->setEnabled(rows);
    });
    addHiroiMenu(shell::Cmd::Gaiyou2);
    QList<std::pair<QString, int>> kinds;
    const char* names[] = {"種目", "部分", "科目", "部位", "集計", "ﾀｲﾌﾟ", "部屋", "材料", "規格", "内外", "仕上区分", "内外・仕上区分"};
    // The kind numbers are not continuous: 10 and 11 are absent, so names[9], 内外, opens kind 12
    // and names[10], 仕上区分, kind 13.
    const int openKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14};
    for (int i = 0; i < 12; ++i)
        kinds.append({QString::fromUtf8(names[i]), openKinds[i]});
    addMasterMenu(kinds, this);
    for (const char* n : {"ﾌｧｲﾙ(&F)", "計算(&C)", "印刷(&P)", "ｵﾌﾟｼｮﾝ(&O)", "ｳｨﾝﾄﾞｳ(&W)"})
        addMenu(QString(), QString::fromUtf8(n));
}

void Data_A12::Display()
{
    try {
        project_.loadNames(a12::kMasterNames);
        project_.loadNames(a12::kProjectNames);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要２"));
    }
    // Set after a failed load as well, so that a cache loaded before the failure is still given
    // back.
    namesLoaded_ = true;
    // Without an open project, or when the grid fails to load, these initial options are what the
    // buttons show.
    outline::SummaryOptions o;
    if (platform::db::Connection* c = project_.project()) {
        try {
            outline::LoadClassGrid(*c, *grid_, project_.names());
            o = outline::LoadSummaryOptions(*c);
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Critical, QStringLiteral("Error"));
        }
    }
    // Loading may have changed the number of rows; the screen works with a fixed kRows.
    grid_->setMaxRows(a12::kRows);
    for (int area = 0; area < 3; ++area) {
        radios(area)[o.byClass[size_t(area)] ? 0 : 1]->setChecked(true);
        listCodes_[size_t(area)].clear();
        // Only areas totalled by class get their list now. For the others it is hidden, and is
        // filled when it first gets the focus after the user switches to totals by class.
        if (o.byClass[size_t(area)]) {
            const outline::DefaultList l = outline::DefaultEntries(*grid_);
            cmbKbn[size_t(area)]->addItems(l.entries);
            listCodes_[size_t(area)] = l.codes;
            cmbKbn[size_t(area)]->setCurrentIndex(l.indexOf(o.defaults[size_t(area)]));
        }
    }
    showDefaults();
    grid_->setBorder(platform::CellRange::all(), platform::BorderLeft | platform::BorderRight, platform::BorderLine{});
    // Cleared after the filling, whose cell changes may have raised it.
    UpdFlg = false;
    shell_.setEnabled(QStringLiteral("Zoom_0"), false);
    shell_.setEnabled(QStringLiteral("Zoom_1"), false);
}

// Shows a default list only where totals by class are chosen, and hides the whole frame when no
// area uses them.
void Data_A12::showDefaults()
{
    bool any = false;
    for (int area = 0; area < 3; ++area) {
        const bool byClass = radios(area)[0]->isChecked();
        any = any || byClass;
        lblKbn[size_t(area)]->setVisible(byClass);
        cmbKbn[size_t(area)]->setVisible(byClass);
    }
    frmKbn->setVisible(any);
}

outline::SummaryOptions Data_A12::options() const
{
    outline::SummaryOptions o;
    for (int area = 0; area < 3; ++area) {
        // radios() is not const because it hands out the stored array; the button is only read
        // here.
        o.byClass[size_t(area)] = const_cast<Data_A12*>(this)->radios(area)[0]->isChecked();
        const int i = cmbKbn[size_t(area)]->currentIndex();
        const std::vector<int>& codes = listCodes_[size_t(area)];
        // Index 2 gives the third code of the area. No selection, or an index beyond the codes,
        // gives 0, which rebuildDefaultList treats as no default.
        o.defaults[size_t(area)] = i >= 0 && size_t(i) < codes.size() ? codes[size_t(i)] : 0;
    }
    return o;
}

void Data_A12::rebuildDefaultList(int area)
{
    // Has to be read before the list is cleared, as options() works from the current index and the
    // old codes.
    const int before = options().defaults[size_t(area)];
    const outline::DefaultList l = outline::DefaultEntries(*grid_);
    QComboBox* list = cmbKbn[size_t(area)];
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    if (shown == l.entries && listCodes_[size_t(area)] == l.codes)
        return; // nothing changed: the choice stays as it is
    list->clear();
    list->addItems(l.entries);
    listCodes_[size_t(area)] = l.codes;
    // The choice is found again by its code, not its position: if the codes 10, 20 become 5, 10,
    // 20, a chosen 20 moves from index 1 to 2. Without an earlier choice the list stays blank.
    list->setCurrentIndex(before ? l.indexOf(before) : -1);
}

// Shows the names again after a change to the codes: onEditMode and followUp pass the row
// concerned, rowCommand passes 0.
void Data_A12::RE_Mei_Disp(int row)
{
    try {
        project_.loadNames(a12::kMasterNames);
        project_.loadNames(a12::kProjectNames);
        project_.names().clear(a12::kMasterNames);
        project_.names().clear(a12::kProjectNames);
    } catch (const platform::Error&) {
        // The names stay as the caches held them.
    }
    outline::ReMeiDisp(*grid_, row, project_.names());
}

void Data_A12::rowCommand(outline::RowCommand which)
{
    using outline::RowCommand;
    vaSpread1->stopEdit();
    // The copy state belongs to the application state, not to this screen.
    Module2::CopyState& copy = project_.state().gridCopy;
    platform::GridModel& g = *grid_;
    const bool insert = which == RowCommand::InsertBlank || which == RowCommand::InsertCopy;
    // Checked before anything is altered. A blank insertion adds as many rows as are selected,
    // rows 4 to 6 making 3, while inserting a copy adds as many as were copied.
    if (insert && !outline::InsertWithinLimit(g, which == RowCommand::InsertBlank ? g.selRow2() - g.selRow1() + 1
                                                                                  : copy.SpdCopyRowCnt))
        return;
    if (!applyRowCommand(which, g, copy, this))
        return;
    // Puts the row count back to kRows after an insertion.
    if (insert)
        g.setMaxRows(a12::kRows);
    UpdFlg = true;
    // A blank insertion or a deletion brings no new code into the grid, so the names need no new
    // look-up.
    if (which != RowCommand::InsertBlank && which != RowCommand::Delete)
        RE_Mei_Disp(0);
}

void Data_A12::seqSearch() { FindSeq::SeqSearch(this, project_.toolWindows(), *grid_, a12::kSeq); }

void Data_A12::beforePick()
{
    // Notes the cell a pick is meant for. Row and column are raised to at least 1, so a heading or
    // a missing active cell is never recorded. The control name is the one pickGrid recognises.
    recorded_ = {QStringLiteral("vaSpread1"), std::max(1, grid_->activeRow()), std::max(1, grid_->activeCol()), 0};
}

void Data_A12::masterReference()
{
    // The picker offers kind 13, the finish classes, which only the code column can take.
    if (grid_->activeCol() != a12::kCode)
        return;
    openPicker(13, project_.state().sanshoKind == 1, this);
}

platform::GridModel* Data_A12::pickGrid(const QString& control)
{
    // Null for every control name but the grid's, the only place on this screen that receives
    // picks.
    return control == QLatin1String("vaSpread1") ? grid_.get() : nullptr;
}

void Data_A12::followUp(pickers::FollowUp what, const QString&, int, int row)
{
    // Other follow-ups need nothing here, as the name is the only thing this screen derives from a
    // picked code.
    if (what == pickers::FollowUp::RowNames || what == pickers::FollowUp::CodeToName) {
        RE_Mei_Disp(row);
        UpdFlg = true; // a picked code is a change of the grid
    }
}

void Data_A12::onKeyDown(platform::GridKeyEvent* e)
{
    platform::GridModel& g = *grid_;
    const int row = g.activeRow(), col = g.activeCol();
    switch (e->key) {
    case Qt::Key_F1:
        e->key = 0;
        masterReference();
        return;
    case Qt::Key_F7:
        e->key = 0;
        seqSearch();
        return;
    case Qt::Key_Home:
    case Qt::Key_Clear:
        e->key = 0;
        vaSpread1->moveActiveCell(a12::kCode, row);
        vaSpread1->startEdit();
        return;
    case Qt::Key_End:
    case Qt::Key_Help:
        e->key = 0;
        vaSpread1->moveActiveCell(a12::kDwellings, row);
        vaSpread1->startEdit();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Plain Enter is left to the grid; only Shift+Enter, the walk backwards, is handled here.
        if (!(e->modifiers & Qt::ShiftModifier))
            return;
        e->key = 0;
        // Goes straight to the code, passing over the locked name column.
        if (col == a12::kArea1)
            vaSpread1->moveActiveCell(a12::kCode, row);
        else if (col == a12::kCode) {
            // From the code the walk goes on at the end of the row above: row 3 leads to the
            // dwellings of row 2. In row 1 the cursor stays where it is.
            if (row > 1)
                vaSpread1->moveActiveCell(a12::kDwellings, row - 1);
        } else if (col > 1)
            vaSpread1->moveActiveCell(col - 1, row);
        return;
    default: return;
    }
}

void Data_A12::onEditMode(int col, int row, bool on, bool)
{
    if (on) {
        // Keeps the code as it was before the edit, so that a refused entry can be undone.
        editCode_ = grid_->text(a12::kCode, row);
        return;
    }
    if (col != a12::kCode)
        return;
    const QString typed = grid_->text(a12::kCode, row);
    // An emptied code is accepted. The row is shown again from the caches already held, without
    // reading the names anew.
    if (typed.trimmed().isEmpty()) {
        outline::ReMeiDisp(*grid_, row, project_.names());
        return;
    }
    if (!outline::CodeAccepted(typed)) {
        platform::msgBox(outline::CodeRefusedMessage(), mb::Exclamation, QStringLiteral("入力確認"));
        // The earlier code returns and the cursor goes back to its cell. The name needs no
        // refresh, since it was not looked up for the refused code.
        grid_->setText(a12::kCode, row, editCode_);
        grid_->setActiveCell(a12::kCode, row);
        return;
    }
    RE_Mei_Disp(row);
}

bool Data_A12::eventFilter(QObject* watched, QEvent* e)
{
    // The list is rebuilt when the focus comes from elsewhere; the focus its
    // own pop-up hands back on closing is not a new visit (a rebuild there
    // would drop the entry just picked with the mouse).
    if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        for (int area = 0; area < 3; ++area)
            if (watched == cmbKbn[size_t(area)])
                rebuildDefaultList(area);
    return OutlineScreen::eventFilter(watched, e);
}

bool Data_A12::saveOnClose()
{
    // Closed first, so that the checks and the save see the text of a cell still being edited.
    vaSpread1->stopEdit();
    const outline::SummaryOptions o = options();
    if (const auto refused = outline::ClassCloseChecks(*grid_, o)) {
        // A refusal with an area from 0 to 2 concerns that area's default list; a negative one
        // concerns the grid.
        if (refused->area >= 0)
            cmbKbn[size_t(refused->area)]->setFocus();
        else
            vaSpread1->setFocus();
        return false;
    }
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    try {
        // UpdFlg goes along, so the save knows whether the user changed anything.
        outline::SaveFinishClasses(*c, outline::WrittenClassRows(*grid_), o, UpdFlg);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("概要２"));
        return false;
    }
    // Only after a successful save: a screen that stays open still needs the names. Clearing the
    // flag keeps the destructor from giving them back again.
    if (namesLoaded_) {
        project_.names().clear(a12::kMasterNames);
        project_.names().clear(a12::kProjectNames);
        namesLoaded_ = false;
    }
    releaseAfterSave(app::LockKind::KyotuGaiyo2);
    return true;
}
