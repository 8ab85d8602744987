/*
 * Shows the error rows of a project in a grid, with filters, a tick per row, open counts per area
 * and a jump to the source line on a double click. ErrList_Fill loads list_ and copies it into the
 * grid; the ticks, counts and area buttons then work from that list_ until the next fill. Sorting
 * moves grid rows but not list_, so a hidden column ties each grid row to its entry. Changes to
 * ticks are saved to the project at once, and loading_ keeps a fill from being taken for such a
 * change.
 */
#include "calc/ui/frm_error_list.h"

#include "common/ui/pickers.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace el = proof::errorlist;

namespace {

constexpr int kCols = 9;
constexpr int cTick = 1, cKubun = 2, cSeq = 3, cLevel = 4, cItem = 5, cRemedy = 6, cErrNo = 7, cKubunCode = 8;
// Hidden: the position of the row in the list as filled, which moves with
// the row when the grid is sorted.
constexpr int cListRow = 9;

// At 96 dots per inch a pixel is 15 twips, so 450 gives 30 pixels; the division drops any
// remainder.
int px(int twips) { return twips / 15; }

} // namespace

// The window has no Qt parent: the owner serves only to place it, and closing deletes the object,
// so it must be created on the heap. The project connection is used again by later fills and ticks
// and has to outlive the window.
Frm_ErrorList::Frm_ErrorList(platform::db::Connection& project, el::ErrorJumps* jumps, QWidget* owner)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), project_(project),
      jumps_(jumps)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Frm_ErrorList"));
    setWindowTitle(QStringLiteral("ｴﾗｰﾘｽﾄ"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* top = new QHBoxLayout;
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdDspChg = new QPushButton(QStringLiteral("ｴﾗｰ件数表示"), this);
    cmdDspChg->setObjectName(QStringLiteral("cmdDspChg"));
    for (QPushButton* b : {cmdClose, cmdDspChg})
        b->setAutoDefault(false);
    top->addWidget(cmdClose);
    top->addWidget(cmdDspChg);
    static const char* filters[] = {"ｴﾗｰ全件", "ｴﾗｰのみ", "振替科目ｴﾗｰ", "増減式文字ｵｰﾊﾞｰ"};
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf8(filters[i]), this);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        top->addWidget(Option1[size_t(i)]);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ErrList_Fill(i);
            QApplication::restoreOverrideCursor();
        });
    }
    // setChecked does not emit clicked, so no fill runs here, before the grid exists; the first
    // one comes at the end of the constructor.
    Option1[0]->setChecked(true);
    top->addStretch();
    layout->addLayout(top);

    // The count panel: the area buttons by column as the list orders them.
    picInfo = new QWidget(this);
    picInfo->setObjectName(QStringLiteral("picInfo"));
    auto* panel = new QGridLayout(picInfo);
    panel->setContentsMargins(2, 2, 2, 2);
    // Each inner group is one panel column from top to bottom, and -1 leaves a cell empty. The
    // numbers are area indexes, which also place the button and label in optKbn and lblErrCnt:
    // index 11 stands in group 2, row 1, so its button goes to grid column 4 and its label to
    // column 5.
    static const int columns[5][3] = {{0, 1, -1}, {2, 3, 4}, {5, 11, 6}, {7, 8, 12}, {13, 9, 10}};
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 3; ++r) {
            const int index = columns[c][r];
            if (index < 0)
                continue;
            QString caption;
            for (const el::Area& a : el::areasInListOrder())
                if (a.index == index)
                    caption = a.caption;
            // The parent is picInfo, not the window: radio buttons exclude each other per parent,
            // so choosing an area leaves the filter choice alone.
            auto* b = new QRadioButton(caption, picInfo);
            b->setObjectName(QStringLiteral("optKbn_%1").arg(index));
            auto* l = new QLabel(picInfo);
            l->setObjectName(QStringLiteral("lblErrCnt_%1").arg(index));
            l->setMinimumWidth(px(450));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            optKbn[size_t(index)] = b;
            lblErrCnt[size_t(index)] = l;
            panel->addWidget(b, r, c * 2);
            panel->addWidget(l, r, c * 2 + 1);
            connect(b, &QRadioButton::clicked, this, [this, index] { optKbn_Click(index); });
        }
    }
    picInfo->hide();
    layout->addWidget(picInfo);

    grid_ = std::make_unique<platform::GridModel>(kCols, 10);
    platform::GridModel& g = *grid_;
    g.setHeaderNumbers(false);
    static const char* heads[] = {" ", "区分", "SEQ", "ﾚﾍﾞﾙ", "項  目  名", "対          処", "ｴﾗｰNo", "区分ｺｰﾄﾞ", ""};
    static const double widths[] = {3, 12, 4.5, 5, 18, 59.85, 8, 10, 0};
    for (int c = 1; c <= kCols; ++c) {
        g.setText(c, 0, QString::fromUtf8(heads[c - 1]));
        g.setColWidth(c, widths[c - 1]);
    }
    platform::CellType check;
    check.kind = platform::CellKind::CheckBox;
    g.setCellType(platform::CellRange::column(cTick), check);
    g.setColHidden(cListRow, true);
    // Only the tick takes input.
    g.setProtected(true);
    g.setLocked(platform::CellRange::columns(cKubun, kCols), true);
    g.setLocked(platform::CellRange::column(cTick), false);
    SS = new platform::GridView(this);
    SS->setObjectName(QStringLiteral("SS"));
    SS->setGridModel(grid_.get());
    layout->addWidget(SS, 1);
    connect(SS, &platform::GridView::buttonClicked, this, [this](int col, int row, bool on) {
        if (col == cTick && row > 0)
            tickChanged(row, on);
    });
    // Row 0 is the header, so a click there sorts by that column.
    connect(SS, &platform::GridView::cellClicked, this, [this](int col, int row) {
        if (row == 0 && col >= 1)
            sortBy(col);
    });
    connect(SS, &platform::GridView::cellDoubleClicked, this, [this](int, int row) { SS_DblClick(row); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdDspChg, &QPushButton::clicked, this, [this] { toggleCounts(); });

    resize(px(12800), px(3630));
    const QWidget* over = owner ? owner->window() : nullptr;
    // Centred over the owner's window, or else on the primary screen, using the size set just
    // above. On a 1920 by 1080 area at 0,0 the 853 by 242 window lands at 533,419. With neither
    // available it is not moved.
    const QRect area = over ? over->frameGeometry()
                            : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
    if (!area.isEmpty())
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);

    loading_ = true;
    ErrList_Fill(0);
    loading_ = false;
    ErrDspScreen = el::ErrDspScreen(project_);
}

Frm_ErrorList::~Frm_ErrorList() = default;

// Replaces list_ and the grid rows with what the filter selects. A failed read is reported and
// leaves an empty list, so old rows cannot stay on screen with entries that are gone.
void Frm_ErrorList::ErrList_Fill(int filter)
{
    platform::GridModel& g = *grid_;
    // The earlier value is put back at the end, so a fill started by the constructor does not
    // clear the flag the constructor set.
    const bool was = loading_;
    loading_ = true;
    g.setRedraw(false);
    g.clearBlock(platform::CellRange::rows(1, g.maxRows()));
    try {
        list_ = el::Fill(project_, filter);
    } catch (const platform::Error& e) {
        list_ = {};
        platform::msgBox(e.description(), platform::mb::Critical);
    }
    const int n = static_cast<int>(list_.rows.size());
    // The grid keeps at least one row. For an empty list that row has no list position, which
    // makes tickChanged ignore it.
    g.setMaxRows(std::max(n, 1));
    for (int i = 0; i < n; ++i) {
        const el::ErrorRow& r = list_.rows[size_t(i)];
        const int row = i + 1;
        g.setText(cTick, row, r.ticked ? QStringLiteral("1") : QStringLiteral("0"));
        g.setText(cKubun, row, r.kubunName);
        g.setText(cSeq, row, r.seqNo);
        g.setText(cLevel, row, r.level);
        g.setText(cItem, row, r.item);
        g.setText(cRemedy, row, r.remedy);
        g.setText(cErrNo, row, r.errorNo);
        g.setText(cKubunCode, row, r.kubunName);
        // The zero-based position in list_ is written as text; the row filled third holds 2 and
        // keeps it wherever a sort puts it.
        g.setText(cListRow, row, QString::number(i));
    }
    if (n == 0)
        g.setText(cTick, 1, QString());
    g.setRedraw(true);
    // Marks the first area without scrolling, since setChecked does not reach optKbn_Click.
    if (optKbn[0])
        optKbn[0]->setChecked(true);
    showCounts();
    loading_ = was;
}

void Frm_ErrorList::showCounts()
{
    for (int i = 0; i < el::kAreas; ++i)
        if (lblErrCnt[size_t(i)])
            lblErrCnt[size_t(i)]->setText(el::countText(list_.openCount[size_t(i)]));
}

void Frm_ErrorList::optKbn_Click(int index)
{
    if (index < 0 || index >= el::kAreas)
        return;
    if (optKbn[size_t(index)])
        optKbn[size_t(index)]->setChecked(true);
    // A stored top row of 0 becomes row 1, because row 0 is the header.
    const int row = std::max(1, list_.topRow[size_t(index)]);
    grid_->setTopRow(row);
    grid_->setActiveCell(cTick, row);
    SS->setFocus();
}

// Saves a tick and adjusts the open count of its area without reading the list again. The entry is
// found through the hidden position, not the row number, which differs after a sort.
void Frm_ErrorList::tickChanged(int row, bool on)
{
    if (loading_ || row < 1 || row > grid_->maxRows())
        return;
    bool listed = false;
    const int index = grid_->text(cListRow, row).toInt(&listed);
    if (!listed || index < 0 || index >= static_cast<int>(list_.rows.size()))
        return;
    el::ErrorRow& r = list_.rows[size_t(index)];
    // A tick equal to the stored state stops here, so the same change cannot be counted twice.
    if (r.errorNo.isEmpty() || r.ticked == on)
        return;
    // The save comes first: when it throws or returns false, the entry and the count keep their
    // values.
    try {
        if (!el::SaveTick(project_, r, on))
            return;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return;
    }
    r.ticked = on;
    const int a = el::areaIndexOf(grid_->text(cKubunCode, row));
    if (a < 0)
        return;
    int& open = list_.openCount[size_t(a)];
    // Ticking takes one off the open count and unticking adds one: 3 becomes 2 and then 3 again.
    // The count never goes below 0.
    open = std::max(0, open + (on ? -1 : 1));
    lblErrCnt[size_t(a)]->setText(el::countText(open));
}

void Frm_ErrorList::sortBy(int col)
{
    const int n = grid_->lastDataRow();
    if (n < 2)
        return;
    // The area column is the second key, keeping rows with equal values grouped by area.
    grid_->sortRows(1, n, {{col, true}, {cKubunCode, true}});
}

void Frm_ErrorList::SS_DblClick(int row)
{
    if (row < 1 || row > grid_->lastDataRow() || !jumps_)
        return;
    const QString kubun = grid_->text(cKubunCode, row);
    const QString seq = grid_->text(cSeq, row);
    // The window takes no input while the jump runs. The error path and the normal path both
    // restore the cursor and the window before showing a message.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool found = false;
    try {
        // The jump is tried only for a known area; an unknown one ends in the same not-found
        // message.
        found = el::areaIndexOf(kubun) >= 0 && jumps_->jump(kubun, seq);
    } catch (const platform::Error& e) {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        platform::msgBox(e.description(), platform::mb::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (!found) {
        func::SetPickersTopMost(windows_, func::TopMost::Release);
        platform::msgBox(QStringLiteral("移動先の SEQNOが見つかりません。"), platform::mb::Critical);
        func::SetPickersTopMost(windows_, func::TopMost::Raise);
    }
}

void Frm_ErrorList::toggleCounts()
{
    // isHidden reads the panel's own state, which holds even while the window itself is not shown.
    const bool show = picInfo->isHidden();
    picInfo->setVisible(show);
    cmdDspChg->setText(show ? QStringLiteral("ｴﾗｰ件数非表示") : QStringLiteral("ｴﾗｰ件数表示"));
    // The window grows by 93 pixels with the panel and shrinks by the same amount without it, so
    // the grid keeps its height.
    resize(width(), height() + (show ? 1 : -1) * px(1395));
    SS->setFocus();
}

void Frm_ErrorList::closeEvent(QCloseEvent* e)
{
    // Emitted before the close is accepted, so directly connected receivers run while the window
    // still exists.
    emit closing();
    e->accept();
}
