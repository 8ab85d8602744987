/*
 * Edits the learning master in a two-column grid, one filtered listing at a time. A choice in the
 * combo box or a search first passes through checkAndSave(), which stores pending edits, and then
 * through showListing(), which replaces both listing_ and the grid. listing_ holds the rows and
 * filter last loaded, and the check and the save are made against it, so it must match the grid
 * until the edits are stored. changed_ marks unsaved edits, and listed_ tells that a first listing
 * has been shown; until then the grid is locked and the edit commands and the search are off.
 */
#include "masters/ui/gakushu_master.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mb = platform::mb;
using platform::CellRange;

namespace {

// Spare rows below the listed ones, where new entries can be typed: 12 listed rows give a grid of
// 42.
constexpr int kBlankRows = 30;

void error(const platform::Error& e)
{
    platform::msgBox(e.description(), mb::Critical);
}

} // namespace

Gakushu_master::Gakushu_master(app::AppState& s, platform::db::Connection& system, QWidget* parent)
    : ModalDialog(parent), s_(s), c_(system), grid_(std::make_unique<platform::GridModel>(2, kBlankRows))
{
    setObjectName(QStringLiteral("Gakushu_master"));
    setWindowTitle(QStringLiteral("学習ﾏｽﾀｰ編集"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    mnu_Edit = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Copy = mnu_Edit->addAction(QStringLiteral("コピー(&C)"), this, [this] { SS_GakushuMst->copyBlock(); });
    mnu_Paste = mnu_Edit->addAction(QStringLiteral("貼り付け(&P)"), this, [this] { SS_GakushuMst->pasteBlock(); });
    mnu_Insert = mnu_Edit->addAction(QStringLiteral("行挿入(空白)(&H)"), this, [this] { insertBlank(); });
    mnu_InsertPaste = mnu_Edit->addAction(QStringLiteral("行挿入(コピー)(&I)"), this, [this] {
        // The blank rows have to be opened before the paste, or the block would go into the grid
        // as it stood.
        insertBlank();
        SS_GakushuMst->pasteBlock();
    });
    mnu_clear = mnu_Edit->addAction(QStringLiteral("クリア(&I)"), this, [this] {
        SS_GakushuMst->clearBlock();
        // Set by hand, so the clear counts as an edit whatever signals the view sends for it.
        changed_ = true;
    });
    mnu_delete = mnu_Edit->addAction(QStringLiteral("行削除(&D)"), this, [this] { deleteRows(); });

    auto* top = new QHBoxLayout;
    auto* filter = new QGroupBox(QStringLiteral("振替科目"), this);
    cmb_HurikaeKamoku = new QComboBox(filter);
    cmb_HurikaeKamoku->setObjectName(QStringLiteral("cmb_HurikaeKamoku"));
    cmb_HurikaeKamoku->setMaxVisibleItems(20);
    (new QHBoxLayout(filter))->addWidget(cmb_HurikaeKamoku);
    top->addWidget(filter);
    auto* find = new QGroupBox(QStringLiteral("名称検索"), this);
    auto* findRow = new QHBoxLayout(find);
    txt_SerchStr = new QLineEdit(find);
    txt_SerchStr->setObjectName(QStringLiteral("txt_SerchStr"));
    com_Serch = new QPushButton(QStringLiteral("検索"), find);
    com_Serch->setObjectName(QStringLiteral("com_Serch"));
    findRow->addWidget(txt_SerchStr);
    findRow->addWidget(com_Serch);
    top->addWidget(find);
    com_MstClear = new QPushButton(QStringLiteral("マスタ全削除"), this);
    com_MstClear->setObjectName(QStringLiteral("com_MstClear"));
    com_close = new QPushButton(QStringLiteral("閉じる"), this);
    com_close->setObjectName(QStringLiteral("com_close"));
    // Without this, Enter in the search box could press one of these buttons as the dialog's
    // default, and one of them deletes the whole master.
    for (auto* b : {com_Serch, com_MstClear, com_close})
        b->setAutoDefault(false);
    top->addWidget(com_MstClear);
    top->addWidget(com_close);
    layout->addLayout(top);
    LblSerchText = new QLabel(this);
    LblSerchText->setObjectName(QStringLiteral("LblSerchText"));
    LblSerchText->hide();
    layout->addWidget(LblSerchText);

    // Row 0 is the heading row; data starts at row 1.
    grid_->setText(1, 0, QStringLiteral("材料名称"));
    grid_->setText(2, 0, QStringLiteral("振替科目"));
    platform::CellType name;
    name.maxLength = 64;
    grid_->setCellType(CellRange::column(1), name);
    platform::CellType code;
    code.maxLength = 3;
    code.charSet = platform::CharSet::Numeric;
    grid_->setCellType(CellRange::column(2), code);
    grid_->setColWidth(1, 40);
    grid_->setColWidth(2, 8);
    SS_GakushuMst = new platform::GridView(this);
    SS_GakushuMst->setObjectName(QStringLiteral("SS_GakushuMst"));
    SS_GakushuMst->setGridModel(grid_.get());
    SS_GakushuMst->setEnterMovesRight(true);
    SS_GakushuMst->setImeEnabled(2, false);
    layout->addWidget(SS_GakushuMst);
    // Nothing can be typed before a listing exists; showListing() removes the lock.
    grid_->setLocked(CellRange::all(), true);
    grid_->setProtected(true);
    resize(640, 600);

    connect(SS_GakushuMst, &platform::GridView::cellChanged, this, [this](int, int) { changed_ = true; });
    connect(SS_GakushuMst, &platform::GridView::cellsChanged, this, [this](const CellRange&) { changed_ = true; });
    connect(SS_GakushuMst, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& pos) {
        if (listed_)
            mnu_Edit->popup(pos);
    });
    // activated is sent for a choice made by the user, not for setCurrentIndex, so code that sets
    // the index has to call comboChosen() itself when it wants a listing.
    connect(cmb_HurikaeKamoku, &QComboBox::activated, this, &Gakushu_master::comboChosen);
    connect(com_Serch, &QPushButton::clicked, this, &Gakushu_master::search);
    connect(com_MstClear, &QPushButton::clicked, this, &Gakushu_master::clearMaster);
    connect(com_close, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });

    fillCombo();
    com_Serch->setEnabled(false);
    setCommandsEnabled(false);
}

// Defined here because the unique_ptr needs the complete GridModel to delete it, and the header
// only declares that class.
Gakushu_master::~Gakushu_master() = default;

void Gakushu_master::setCommandsEnabled(bool on)
{
    for (QAction* a : {mnu_Copy, mnu_Paste, mnu_Insert, mnu_InsertPaste, mnu_clear, mnu_delete})
        a->setEnabled(on);
}

void Gakushu_master::fillCombo()
{
    cmb_HurikaeKamoku->clear();
    cmb_HurikaeKamoku->addItem(Gakushu::kAll);
    try {
        for (const QString& code : Gakushu::comboCodes(c_))
            cmb_HurikaeKamoku->addItem(code);
    } catch (const platform::Error& e) {
        error(e);
    }
    // Adding the first item to an empty combo box selects it. Resetting to -1 leaves the box
    // blank, so the user has to pick a filter before anything is listed.
    cmb_HurikaeKamoku->setCurrentIndex(-1);
    comboIndex_ = -1;
}

// Blank rows between filled ones are kept, so index i is always grid row i + 1. With data in rows
// 1 and 3 the result has three entries, the second one empty.
std::vector<Gakushu::Row> Gakushu_master::gridRows() const
{
    std::vector<Gakushu::Row> out;
    const int last = grid_->lastDataRow();
    for (int r = 1; r <= last; ++r)
        out.push_back({grid_->text(1, r), grid_->text(2, r)});
    return out;
}

// Returns true at once when there is no listing or no edit, so callers can use it as a plain gate
// before they replace the grid or close.
bool Gakushu_master::checkAndSave()
{
    if (!listed_ || !changed_)
        return true;
    SS_GakushuMst->stopEdit();
    const auto rows = gridRows();
    try {
        if (const auto e = Gakushu::check(c_, listing_, rows)) {
            platform::msgBox(e->message, mb::Exclamation, e->title);
            // Puts the cursor on the name cell of the row the check complained about.
            SS_GakushuMst->moveActiveCell(1, e->row);
            return false;
        }
        Gakushu::save(c_, listing_, rows);
    } catch (const platform::Error& e) {
        error(e);
        return false;
    }
    // Cleared only after the save went through, so a failed attempt is tried again next time.
    // listing_ still holds the rows from before the save; the callers go on to a new listing or
    // close the window.
    changed_ = false;
    return true;
}

void Gakushu_master::showListing(const Gakushu::Filter& f)
{
    try {
        // Read before the grid is touched: when this throws, listing_ and the rows on screen both
        // stay as they were.
        listing_ = Gakushu::list(c_, f);
    } catch (const platform::Error& e) {
        error(e);
        return;
    }
    listed_ = true;
    grid_->setRedraw(false);
    grid_->clearAll();
    grid_->setMaxRows(int(listing_.rows.size()) + kBlankRows);
    // The listing counts from 0 and the grid from 1, so rows[0] goes to grid row 1.
    for (size_t i = 0; i < listing_.rows.size(); ++i) {
        grid_->setText(1, int(i) + 1, listing_.rows[i].name);
        grid_->setText(2, int(i) + 1, listing_.rows[i].code);
    }
    grid_->setLocked(CellRange::all(), false);
    grid_->setRedraw(true);
    // Has to follow the fill, since the grid's change signals set this flag and loaded rows are
    // not edits.
    changed_ = false;
    setCommandsEnabled(true);
}

void Gakushu_master::comboChosen(int index)
{
    if (suppress_) {
        suppress_ = false;
        return;
    }
    // The combo box already shows the new choice when this runs. If the edits cannot be stored,
    // the previous index is put back so that the box matches the rows still in the grid.
    if (!checkAndSave()) {
        suppress_ = true;
        cmb_HurikaeKamoku->setCurrentIndex(comboIndex_);
        suppress_ = false;
        return;
    }
    comboIndex_ = index;
    Gakushu::Filter f;
    f.code = cmb_HurikaeKamoku->itemText(index);
    // The text of the last search that was run stays in force under the new code. Text typed since
    // then without pressing 検索 is not applied.
    f.search = listing_.filter.search;
    showListing(f);
    SS_GakushuMst->setFocus();
    SS_GakushuMst->moveActiveCell(1, 1);
    com_Serch->setEnabled(true);
}

void Gakushu_master::search()
{
    if (!checkAndSave())
        return;
    // Starts from the filter of the current listing, so the search narrows the chosen code instead
    // of replacing it.
    Gakushu::Filter f = listing_.filter;
    f.search = txt_SerchStr->text();
    LblSerchText->setText(QStringLiteral("検索文字列： ") + f.search);
    LblSerchText->setVisible(!f.search.isEmpty());
    showListing(f);
}

void Gakushu_master::clearMaster()
{
    // "No" is the default button, so a stray Enter deletes nothing.
    if (platform::msgBox(QStringLiteral("マスタを全削除しますか"), mb::YesNo | mb::Exclamation | mb::DefaultButton2,
                         QStringLiteral("削除ﾒｯｾｰｼﾞ")) != mb::Yes)
        return;
    try {
        Gakushu::clearAll(c_);
    } catch (const platform::Error& e) {
        error(e);
        return;
    }
    grid_->clearAll();
    grid_->setMaxRows(50);
    txt_SerchStr->clear();
    LblSerchText->hide();
    cmb_HurikaeKamoku->clear();
    cmb_HurikaeKamoku->addItem(Gakushu::kAll);
    // This and the reset of listing_ must come before comboChosen(): with changed_ still set,
    // checkAndSave() would check and save the emptied grid against the old listing. Unsaved edits
    // are dropped on purpose of the reset, along with the old search text.
    changed_ = false;
    listing_ = {};
    cmb_HurikaeKamoku->setCurrentIndex(0);
    // setCurrentIndex does not send activated, so the new listing is requested directly. Index 0
    // is the entry for all codes, the only one left.
    comboChosen(0);
}

// Inserts as many rows as are selected, above the first of them: with rows 3 to 5 selected, three
// rows at row 3. Without a selected row it is one row at the active row.
void Gakushu_master::insertBlank()
{
    const CellRange sel = grid_->selection();
    const int first = sel.row1 > 0 ? sel.row1 : grid_->activeRow();
    const int count = sel.row1 > 0 && sel.row2 >= sel.row1 ? sel.row2 - sel.row1 + 1 : 1;
    // The grid grows first, so the rows at the bottom have room to move down.
    grid_->setMaxRows(grid_->maxRows() + count);
    grid_->insertRows(first, count);
    changed_ = true;
}

// Uses the same row rule as insertBlank(). The rows leave the grid only; the database follows at
// the next checkAndSave().
void Gakushu_master::deleteRows()
{
    if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::YesNo | mb::Exclamation | mb::DefaultButton2,
                         QStringLiteral("削除ﾒｯｾｰｼﾞ")) != mb::Yes)
        return;
    const CellRange sel = grid_->selection();
    const int first = sel.row1 > 0 ? sel.row1 : grid_->activeRow();
    const int count = sel.row1 > 0 && sel.row2 >= sel.row1 ? sel.row2 - sel.row1 + 1 : 1;
    grid_->deleteRows(first, count);
    changed_ = true;
}

bool Gakushu_master::canClose(dialogs::CloseReason)
{
    if (!checkAndSave())
        return false;
    // Released only once the edits are stored or there were none; a refused close keeps the lock
    // for further editing.
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::GakushuMst, QString());
    return true;
}
