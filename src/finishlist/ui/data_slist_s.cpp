/*
 * Lets the user browse a library read-only, one part at a time, in a window that stays on top.
 * Load fills the part combo and codes_ side by side, and Combo1_Click uses the chosen index to
 * fetch that part's code and load its lines into the grid. The window's position is held in twips
 * in the caller's place_, read by the constructor and written back on closing. Child widgets are
 * placed by hand in layoutGrid at each resize.
 */
#include "finishlist/ui/data_slist_s.h"

#include "finishlist/library.h"
#include "masters/pickers/picker_state.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QResizeEvent>
#include <algorithm>

namespace tw = platform::gridunits;

namespace {

constexpr int kCols = 5;
// Integer division drops the remainder, so converting to pixels and back can lose up to just under
// one pixel's worth of twips.
int toPx(int twips) { return twips / tw::kTwipsPerPixel; }
int toTwips(int px) { return px * tw::kTwipsPerPixel; }

// The header band: white captions over the first four columns, split by
// white lines at 1185, 4920 and 8655 twips.
class TitleBand : public QLabel {
public:
    explicit TitleBand(QWidget* parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("ﾀｲﾄﾙ"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(128, 255, 255));
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
        setFixedHeight(toPx(300));
        // Each caption spans from its own edge to the next: the second runs from 1185 to 4920 and
        // is 3735 twips wide. The fifth edge only closes the last caption.
        const int edges[] = {0, 1185, 4920, 8655, 9600};
        const char16_t* captions[] = {u"仕上ｺｰﾄﾞ", u"仕上名称", u"規格名称", u"単位"};
        for (int i = 0; i < 4; ++i) {
            auto* l = new QLabel(QString::fromUtf16(captions[i]), this);
            l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
            l->setAlignment(Qt::AlignCenter);
            l->setStyleSheet(QStringLiteral("color: white;"));
            l->setGeometry(toPx(edges[i]), 0, toPx(edges[i + 1] - edges[i]), toPx(300));
        }
        // Starts at 1 because the left border needs no line. The lines are made after the labels,
        // so they lie on top of them.
        for (int i = 1; i <= 3; ++i) {
            auto* line = new QWidget(this);
            line->setObjectName(QStringLiteral("Line%1").arg(i));
            line->setStyleSheet(QStringLiteral("background: white;"));
            line->setGeometry(toPx(edges[i]), 0, 1, toPx(300));
        }
    }
};

} // namespace

// The library and place are held by reference and must outlive the window, as closeEvent still
// writes to place.
Data_SList_S::Data_SList_S(finishlist::Library& library, pickers::Placement& place, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      lib_(library), place_(place), model_(std::make_unique<platform::GridModel>(kCols, 50))
{
    setObjectName(QStringLiteral("Data_SList_S"));
    setWindowTitle(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ参照"));
    // Qt deletes the object once it is closed, so it must be created with new, and a plain pointer
    // to it is invalid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette blue = palette();
    blue.setColor(QPalette::Window, QColor(0, 0, 255));
    setPalette(blue);

    menu_ = new QMenuBar(this);
    QAction* close = menu_->addAction(QStringLiteral("閉じる(&C)"));
    close->setObjectName(QStringLiteral("mnuClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setPalette(blue);
    auto* partLabel = new QLabel(QStringLiteral("部位"), Picture1);
    partLabel->setStyleSheet(QStringLiteral("color: white;"));
    partLabel->setGeometry(toPx(120), toPx(60), toPx(600), toPx(300));
    Combo1 = new QComboBox(Picture1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(toPx(720), toPx(30), toPx(3600), toPx(330));
    // The activated signal comes from a choice by the user, not from setCurrentIndex, which is why
    // Load calls Combo1_Click itself.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    title_ = new TitleBand(Picture1);

    model_->setLocked(platform::CellRange::all(), true);
    model_->setProtected(true);
    const double widths[] = {7.5, 26.5, 26.5, 6.5, 0};
    for (int c = 1; c <= kCols; ++c)
        model_->setColWidth(c, widths[c - 1]);
    // The fifth column is in the model but not shown, so the title band has just four captions.
    model_->setColHidden(5, true);
    model_->setHAlign(platform::CellRange::column(1), Qt::AlignRight | Qt::AlignVCenter);
    SS = new platform::GridView(Picture1);
    SS->setObjectName(QStringLiteral("SS"));
    SS->setGridModel(model_.get());

    const finishlist::BrowserGeometry kept{place_.left, place_.top, place_.width, place_.height};
    const finishlist::BrowserGeometry g = finishlist::SList_OpenGeometry(kept);
    setGeometry(toPx(g.left), toPx(g.top), toPx(g.width), toPx(g.height));
}

Data_SList_S::~Data_SList_S() = default;

void Data_SList_S::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    model_->clearAll();
    Combo1->clear();
    codes_.clear();
    try {
        // Names go to the combo and codes to codes_ in the same pass, so an index in one fits the
        // other. If reading the parts throws, both stay empty.
        for (const finishlist::BrowserPart& p : finishlist::SList_Parts(lib_)) {
            Combo1->addItem(p.name);
            codes_ << p.code;
        }
    } catch (const platform::Error& e) {
        // The wait cursor is removed before the message, so the box does not appear under it.
        QApplication::restoreOverrideCursor();
        platform::msgBox(e.description(), platform::mb::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!codes_.isEmpty()) {
        Combo1->setCurrentIndex(0);
        Combo1_Click();
    }
}

void Data_SList_S::Ref_Slist() { Combo1_Click(); }

void Data_SList_S::Combo1_Click()
{
    const int i = Combo1->currentIndex();
    // An empty combo reports index -1, which ends here without touching the grid.
    if (i < 0 || i >= codes_.size())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        finishlist::SList_Load(lib_, codes_.at(i), *model_);
    } catch (const platform::Error& e) {
        QApplication::restoreOverrideCursor();
        platform::msgBox(e.description(), platform::mb::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void Data_SList_S::layoutGrid()
{
    const int menuH = menu_->sizeHint().height();
    menu_->setGeometry(0, 0, width(), menuH);
    const int panelTop = menuH;
    const int bandTop = toPx(420);
    const int rows = finishlist::SList_GridRows(toTwips(height()), toTwips(panelTop) + toTwips(bandTop),
                                                toTwips(title_->height()));
    // The grid's height is rows * 240 - 480 twips, so 10 rows give 1920. Three rows or fewer would
    // give 240 or less, and the lower limit then keeps the grid 240 twips high.
    const int gridH = std::max(toPx(240), toPx(rows * 240 - 480));
    title_->setGeometry(0, bandTop, width(), title_->height());
    SS->setGeometry(0, bandTop + title_->height(), width(), gridH);
    Picture1->setGeometry(0, panelTop, width(), bandTop + title_->height() + gridH);
}

// Qt also sends a resize event before a window is first shown, so the constructor need not call
// layoutGrid.
void Data_SList_S::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutGrid();
}

void Data_SList_S::closeEvent(QCloseEvent* e)
{
    // A minimised or maximised window does not have its normal size, so place_ then keeps its
    // former values. geometry() leaves out the window frame, as setGeometry in the constructor
    // does, so reopening does not shift the window by the frame.
    if (!isMinimized() && !isMaximized()) {
        const QRect g = geometry();
        place_ = {toTwips(g.left()), toTwips(g.top()), toTwips(g.height()), toTwips(g.width())};
    }
    e->accept();
}
