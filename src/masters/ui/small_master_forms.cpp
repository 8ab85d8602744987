/*
 * Builds a grid dialog whose columns, row count, size and database come from the spec of its kind,
 * then loads and saves the grid as a whole. The constructor creates the model, the view and the
 * headings first and calls Form_Load last, because that step uses them all. The flag loaded_ ties
 * loading to closing: canClose saves what rows() returns once a load has succeeded. Grid row r,
 * counted from 1, matches element r - 1 of the row vectors in both directions.
 */
#include "masters/ui/small_master_forms.h"

#include "common/grid_helpers.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using platform::CellRange;
namespace mb = platform::mb;
namespace sm = small_masters;

namespace {

constexpr int kCodeCol = 1, kNameCol = 2, kClassCol = 3;

} // namespace

SmallMasterForm::SmallMasterForm(app::AppState& s, sm::Kind kind, QWidget* parent)
    : ModalDialog(parent), s_(s), kind_(kind)
{
    const sm::Spec& sp = sm::spec(kind);
    setObjectName(kind == sm::Kind::Tani ? QStringLiteral("Frm_Tani_Mst")
                  : kind == sm::Kind::Yoto ? QStringLiteral("Frm_Yoto_Mst")
                                           : QStringLiteral("Frm_Kozo_Mst"));
    setWindowTitle(sp.caption);
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setStyleSheet(QStringLiteral("SmallMasterForm { background: #c0c0c0; }"));

    const int cols = int(sp.headings.size());
    grid_ = std::make_unique<platform::GridModel>(cols, sp.rows);
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });

    // The headings are labels above the grid, each placed over its column
    // (fitColumns); the grid shows no header row or row numbers of its own.
    headingStrip_ = new QWidget(this);
    for (const QString& h : sp.headings) {
        auto* label = new QLabel(h, headingStrip_);
        label->setAlignment(Qt::AlignCenter);
        headings_.push_back(label);
    }
    headingStrip_->setFixedHeight(headings_.empty() ? 0 : headings_.front()->sizeHint().height());
    vaSpread1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* top = new QHBoxLayout;
    top->addWidget(Command1);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(headingStrip_);
    layout->addWidget(vaSpread1, 1);

    Form_Load();
}

SmallMasterForm::~SmallMasterForm() = default;

void SmallMasterForm::resizeEvent(QResizeEvent* e)
{
    dialogs::ModalDialog::resizeEvent(e);
    fitColumns();
}

// The fixed columns are set first, then their pixel widths are taken off the room, and the name
// column gets the remainder. It runs on each resize and again in Form_Load once the header column
// is hidden, since hidden columns take no room.
void SmallMasterForm::fitColumns()
{
    if (!grid_ || !vaSpread1)
        return;
    // The layout sets the grid's size after the window's; the viewport is
    // measured from the window so the fit holds before the first show.
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    int room = width() - m.left() - m.right() - vaSpread1->verticalScrollBar()->sizeHint().width() - 2 * vaSpread1->frameWidth();
    platform::GridModel& g = *grid_;
    constexpr double kNarrow = 4.0;
    g.setColWidth(kCodeCol, kNarrow);
    if (kind_ == small_masters::Kind::Tani)
        g.setColWidth(kClassCol, kNarrow);
    for (int c = 0; c <= g.maxCols(); ++c)
        if (c != kNameCol && !g.isColHidden(c))
            room -= platform::gridunits::widthToPixels(g.colWidth(c));
    // One pixel is held back before converting to grid width units, and the name column never gets
    // narrower than the code column, even when the room is negative.
    g.setColWidth(kNameCol, std::max(kNarrow, (room - 1) / platform::gridunits::kPixelsPerWidthUnit));
    // Each heading over its column: the strip starts where the grid does.
    int x = vaSpread1->frameWidth();
    for (int c = 1; c <= g.maxCols() && c <= int(headings_.size()); ++c) {
        const int w = platform::gridunits::widthToPixels(g.colWidth(c));
        headings_[size_t(c - 1)]->setGeometry(x, 0, w, headingStrip_->height());
        x += w;
    }
}

// The code column is filled and locked before the database is opened, so the codes show even if
// reading fails. Redraw stays off until the cells are filled.
void SmallMasterForm::Form_Load()
{
    const sm::Spec& sp = sm::spec(kind_);
    resize(sp.widthTwips / platform::gridunits::kTwipsPerPixel, sp.heightTwips / platform::gridunits::kTwipsPerPixel);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    platform::GridModel& g = *grid_;
    g.setRedraw(false);
    g.setHeaderNumbers(false);
    g.setRowHidden(0, true);
    g.setColHidden(0, true);
    for (int c = 1; c <= g.maxCols(); ++c)
        g.setText(c, 0, sp.headings.value(c - 1));
    GblMdlSpreadSupportFunc::SetColEdit(g, kCodeCol, 2, 2, 0);
    GblMdlSpreadSupportFunc::SetColEdit(g, kNameCol, 0, kind_ == sm::Kind::Tani ? 4 : 40, 0);
    if (kind_ == sm::Kind::Tani) {
        GblMdlSpreadSupportFunc::SetColEdit(g, kClassCol, 2, 1, 3);
        vaSpread1->setKeyFilter(kClassCol, &sm::classKeyFilter);
        vaSpread1->setImeEnabled(kClassCol, false);
        refuseLackingCharacters();
    }
    vaSpread1->setImeEnabled(kCodeCol, false);
    fitColumns();
    GblMdlSpreadSupportFunc::LockBlock(g, kCodeCol, 1, kCodeCol, sp.rows);
    for (int r = 1; r <= sp.rows; ++r)
        g.setText(kCodeCol, r, sm::rowCode(kind_, r));
    try {
        auto c = s_.openDatabase(sp.database);
        const std::vector<sm::Row> rows = sm::load(*c, kind_);
        // The loader must deliver at least sp.rows entries, because the index isn't checked here.
        for (int r = 1; r <= sp.rows; ++r) {
            g.setText(kNameCol, r, rows[size_t(r - 1)].name);
            if (kind_ == sm::Kind::Tani)
                g.setText(kClassCol, r, rows[size_t(r - 1)].cls);
        }
        // Set after the last row is in the grid. An exception on the way leaves it false, and
        // canClose then skips the save, so a half-filled grid can't overwrite the table.
        loaded_ = true;
    } catch (const std::exception& e) {
        platform::msgBox(platform::describe(e), mb::Critical, sp.caption);
        // The whole grid is locked, as nothing typed after a failed read would be saved.
        GblMdlSpreadSupportFunc::LockBlock(g, 1, 1, g.maxCols(), sp.rows);
    }
    g.setRedraw(true);
    g.setActiveCell(kNameCol, 1);
}

void SmallMasterForm::refuseLackingCharacters()
{
    // Typed keys and committed input reach keyPress one character at a time
    // (a character the code page lacks with the code -1); a pasted text only
    // passes the key filter.
    vaSpread1->setKeyFilter(kNameCol, [](int code) { return code == -1 ? 1 : 0; });
    connect(vaSpread1, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        if (grid_->activeCol() != kNameCol || e->code != -1 || e->text.isEmpty())
            return;
        e->code = 0;
        e->refused = true;
        const QChar ch = e->text.front();
        // A character outside the basic plane arrives as two events. The first half is refused and
        // remembered without a message, so the user gets one message with the whole character
        // instead of two with broken halves.
        if (ch.isHighSurrogate()) {
            pendingHigh_ = ch;
            return;
        }
        QString shown = e->text;
        if (ch.isLowSurrogate()) {
            // A second half with no first half before it is refused silently, as there is no whole
            // character to show.
            if (pendingHigh_.isNull())
                return;
            shown.prepend(pendingHigh_);
        }
        pendingHigh_ = QChar();
        platform::msgBox(sm::lackingCharacterMessage(shown), mb::Exclamation, sm::spec(kind_).caption);
    });
}

// Names are returned as they stand in the grid, blanks included, while the class is trimmed. For
// the other two kinds cls stays empty.
std::vector<sm::Row> SmallMasterForm::rows() const
{
    std::vector<sm::Row> out(size_t(grid_->maxRows()));
    for (int r = 1; r <= grid_->maxRows(); ++r) {
        out[size_t(r - 1)].name = grid_->text(kNameCol, r);
        if (kind_ == sm::Kind::Tani)
            out[size_t(r - 1)].cls = grid_->text(kClassCol, r).trimmed();
    }
    return out;
}

// The cell editor is ended first so that its text is in the grid before rows() reads it. Returning
// false after a failed save keeps the dialog open.
bool SmallMasterForm::canClose(dialogs::CloseReason)
{
    vaSpread1->stopEdit();
    if (!loaded_)
        return true;
    const sm::Spec& sp = sm::spec(kind_);
    try {
        auto c = s_.openDatabase(sp.database);
        sm::save(*c, kind_, rows());
        return true;
    } catch (const std::exception& e) {
        platform::msgBox(platform::describe(e), mb::Critical, sp.caption);
        return false;
    }
}
