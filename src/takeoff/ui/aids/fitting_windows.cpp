/*
 * Lists the project's fittings in two tool windows and writes the chosen one into the active line
 * of the take-off screen's grid. The shared base builds the list, loads it, finds the active
 * fitting and line, and saves the window's place on closing. Each window lays out its own
 * controls, restores its place and then loads the list with its own area formula. Every change to
 * the screen's grid is followed by linesWritten, which tells the screen.
 */
#include "takeoff/ui/aids/fitting_windows.h"

#include "app/open_project.h"
#include "common/ui/window_helpers.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/ui/aids/fitting_picture.h"
#include "common/ui/placement.h"
#include "takeoff/ui/data_d9.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace takeoff::ui {

namespace {

// The grid's columns count from 1. The header texts and the texts in load() are listed in this
// same order, so a new column has to be added in all three places.
enum Col { Kigo = 1, Keijo = 2, Picture = 3, W = 4, H = 5, A = 6, B = 7, Area = 8 };

} // namespace

FittingListWindow::FittingListWindow(Data_D9& screen, const QString& section, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), screen_(&screen), section_(section)
{
    // Closing deletes the window, so a plain pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    const char* headers[] = {"建具記号", "形状コード", "形状", "W", "H", "w(A)", "h(B)", "面積(㎡)"};
    for (int c = 1; c <= 8; ++c) {
        grid_.setText(c, 0, QString::fromUtf8(headers[c - 1]));
        grid_.setColWidth(c, c == 1 || c == 8 ? 8 : 6);
    }
    // The shape code is loaded into the grid but not shown.
    grid_.setColHidden(Keijo, true);
    grid_.setHAlign(platform::CellRange::columns(W, Area), Qt::AlignRight);
    // The view is created here without a layout; each derived constructor places it in its own.
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(&grid_);
    move(1, 1);  // 10, 20 twips
}

void FittingListWindow::load(QString (*area)(const aids::FittingRow&))
{
    // Qt keeps override cursors on a stack, so every way out of this function has to reach the
    // restore at its end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without an open project the list keeps what it held, which is nothing on the first load.
    if (screen_ && screen_->project().project())
        fittings_ = aids::LoadFittings(*screen_->project().project());
    grid_.setMaxRows(int(fittings_.size()));
    // Grid row r shows fittings_[r - 1]. The lookups by row in both windows rely on this, so the
    // order of the rows and of the vector must stay the same.
    for (int r = 1; r <= int(fittings_.size()); ++r) {
        const aids::FittingRow& f = fittings_[size_t(r - 1)];
        // The caller's function supplies the area formula, which is how the two windows can show
        // different areas for one fitting. The picture column gets no text.
        const QString texts[] = {f.symbol, f.shape, QString(), f.w, f.h, f.a, f.b, aids::AreaText(area(f))};
        for (int c = 1; c <= 8; ++c)
            grid_.setText(c, r, texts[c - 1]);
    }
    grid_.setLocked(platform::CellRange::all(), true);
    grid_.setProtected(true);
    QApplication::restoreOverrideCursor();
}

const aids::FittingRow* FittingListWindow::activeFitting() const
{
    // Returns null when no fitting's row is active. The pointer goes into fittings_ and holds only
    // until the next load replaces the list.
    const int r = grid_.activeRow();
    return r >= 1 && r <= int(fittings_.size()) ? &fittings_[size_t(r - 1)] : nullptr;
}

int FittingListWindow::activeLine() const
{
    if (!screen_)
        return 0;
    // This is the active row of the take-off grid, not of the fitting list. Rows count from 1,
    // which leaves 0 free to mean that there is no line to write to.
    const int r = screen_->room().ss.activeRow();
    return r >= 1 && r <= screen_->room().ss.maxRows() ? r : 0;
}

void FittingListWindow::linesWritten()
{
    if (screen_)
        screen_->aidLinesChanged();
}

void FittingListWindow::closeEvent(QCloseEvent* e)
{
    // The section name differs between the two windows, so each keeps a place of its own.
    func::savePlacement(*this, section_, false);
    QWidget::closeEvent(e);
}

// ------------------------------------------------------------------ 建具参照

Data_D9_TateguS::Data_D9_TateguS(Data_D9& screen, QWidget* parent)
    : FittingListWindow(screen, QStringLiteral("仕上建具参照表示位置"), parent)
{
    setObjectName(QStringLiteral("Data_D9_TateguS"));
    setWindowTitle(QStringLiteral("建具参照"));
    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("閉じる"), this, &QWidget::close);
    // Radio buttons with the same parent exclude each other in Qt, so takeFitting needs to ask
    // only the minus button.
    plus_ = new QRadioButton(QStringLiteral("＋"), this);
    plus_->setObjectName(QStringLiteral("Opt_Plus"));
    minus_ = new QRadioButton(QStringLiteral("－"), this);
    minus_->setObjectName(QStringLiteral("Opt_Minus"));
    minus_->setChecked(true);
    auto* signs = new QHBoxLayout;
    signs->addWidget(plus_);
    signs->addWidget(minus_);
    signs->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(signs);
    layout->addWidget(view_, 1);
    // With these three and the shape code hidden, the symbol, W, H and the area remain.
    grid_.setColHidden(Picture, true);
    grid_.setColHidden(A, true);
    grid_.setColHidden(B, true);
    resize(300, 360);
    // Comes after resize(), so that the default size does not overwrite a restored one.
    func::restorePlacement(*this, section_, false);
    load(&aids::TateguAreaFormula);
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) { takeFitting(row); });
}

void Data_D9_TateguS::takeFitting(int row)
{
    // Row 0 is the header; a double click on it does nothing.
    if (row < 1 || row > int(fittings_.size()) || !screen_)
        return;
    const int line = activeLine();
    if (line == 0)
        return;
    // The sign is read at the moment of the double click, so it can be switched between two
    // fittings.
    aids::AppendFittingSymbol(screen_->room().ss, line, fittings_[size_t(row - 1)].symbol, minus_->isChecked());
    linesWritten();
}

// ------------------------------------------------------------------ 建具開口補強

Data_D9_MazikiriS::Data_D9_MazikiriS(Data_D9& screen, QWidget* parent)
    : FittingListWindow(screen, QStringLiteral("仕上間仕切参照表示位置"), parent)
{
    setObjectName(QStringLiteral("Data_D9_MazikiriS"));
    setWindowTitle(QStringLiteral("建具開口補強"));
    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("閉じる"), this, &QWidget::close);
    grid_.setColHidden(Picture, true);

    height_ = new QLineEdit(this);
    height_->setObjectName(QStringLiteral("imText1"));
    height_->setFixedWidth(60);
    // Lets eventFilter see the box lose the focus, which is when the typed height is checked.
    height_->installEventFilter(this);
    lintel_ = new QPushButton(QStringLiteral("まぐさｾｯﾄ"), this);
    lintel_->setObjectName(QStringLiteral("LintelCmd"));
    connect(lintel_, &QPushButton::clicked, this, &Data_D9_MazikiriS::lintelSet);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("間仕切高"), this));
    top->addWidget(height_);
    top->addWidget(new QLabel(QStringLiteral("間仕切高を省略すると「E」がセットされます。"), this));
    top->addStretch();
    top->addWidget(lintel_);

    auto* patternBox = new QGroupBox(QStringLiteral("建具開口補強パターン"), this);
    auto* pg = new QGridLayout(patternBox);
    for (int p = 0; p < 10; ++p) {
        auto* pic = new aidwin::FittingPicture(p, patternBox);
        pic->setObjectName(QStringLiteral("SSP_Tkaiko_pic_%1").arg(p));
        patterns_[size_t(p)] = pic;
        // Two rows of five: pattern 7 goes to row 1, column 2.
        pg->addWidget(pic, p / 5, p % 5);
        // p is captured by value, so each picture keeps its own number after the loop has moved
        // on. On a double click showPattern runs first, then usePattern.
        connect(pic, &aidwin::FittingPicture::clicked, this, [this, p] { showPattern(p); });
        connect(pic, &aidwin::FittingPicture::doubleClicked, this, [this, p] { usePattern(p); });
    }
    auto* shapeBox = new QGroupBox(QStringLiteral("建具形状"), this);
    auto* sl = new QVBoxLayout(shapeBox);
    shape_ = new aidwin::FittingPicture(-1, shapeBox);
    shape_->setObjectName(QStringLiteral("SSPnl_Tkeijou_pic"));
    sl->addWidget(shape_);
    label4_ = new QLabel(this);
    label4_->setObjectName(QStringLiteral("Label4"));

    auto* body = new QHBoxLayout;
    body->addWidget(view_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(shapeBox);
    right->addWidget(patternBox);
    body->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addWidget(label4_);
    resize(760, 420);
    func::restorePlacement(*this, section_, false);
    // The list is loaded before the connections below, so filling the grid does not call
    // chooseFitting. The pictures and the label must exist by then, because chooseFitting uses
    // them.
    load(&aids::MazikiriAreaFormula);
    connect(view_, &platform::GridView::cellClicked, this, [this](int, int row) { chooseFitting(row); });
    // Covers moves of the active cell that come without a click. A click may reach chooseFitting
    // twice, which only sets the same state again.
    connect(&grid_, &platform::GridModel::activeCellMoved, this, [this](int, int row) { chooseFitting(row); });
    if (!fittings_.empty()) {
        grid_.setActiveCell(1, 1);
        // Called directly, so the first fitting is shown whether or not setting the active cell
        // emits a signal.
        chooseFitting(1);
    }
}

void Data_D9_MazikiriS::chooseFitting(int row)
{
    if (row < 1 || row > int(fittings_.size()))
        return;
    const QString code = fittings_[size_t(row - 1)].shape;
    const std::vector<int> visible = aids::VisiblePatterns(code);
    // A code without any patterns leaves the pictures as they were. An empty code does go through,
    // and pictures not in its list are hidden.
    if (!visible.empty() || code.isEmpty()) {
        shapeCode_ = code;
        for (int p = 0; p < 10; ++p) {
            patterns_[size_t(p)]->setVisible(std::find(visible.begin(), visible.end(), p) != visible.end());
            // The cast holds because the constructor puts only FittingPicture objects into
            // patterns_; the same goes for shape_.
            static_cast<aidwin::FittingPicture*>(patterns_[size_t(p)])->setShape(code);
        }
        static_cast<aidwin::FittingPicture*>(shape_)->setShape(code);
    }
    // The formula shown belonged to the fitting chosen before, so it goes even when the pictures
    // stay.
    label4_->clear();
}

bool Data_D9_MazikiriS::checkPartitionHeight()
{
    // Three outcomes: no value means the input is refused, an empty text means the height was left
    // out and passes with the box untouched, and any other text replaces what was typed.
    const auto normal = aids::NormalisePartitionHeight(height_->text());
    if (!normal) {
        platform::msgBox(QStringLiteral("入力が不正です"), platform::mb::OKOnly);
        height_->setFocus();
        return false;
    }
    if (!normal->isEmpty())
        height_->setText(*normal);
    return true;
}

bool Data_D9_MazikiriS::eventFilter(QObject* watched, QEvent* e)
{
    // The result is not used here; the event goes on to the base class either way. showPattern and
    // usePattern check again and stop on a refusal.
    if (watched == height_ && e->type() == QEvent::FocusOut)
        checkPartitionHeight();
    return FittingListWindow::eventFilter(watched, e);
}

void Data_D9_MazikiriS::showPattern(int p)
{
    if (!checkPartitionHeight() || !activeFitting())
        return;
    // Only displays the formula; the take-off grid is left alone.
    label4_->setText(aids::PatternFormulaText(p, activeFitting()->shape));
}

void Data_D9_MazikiriS::usePattern(int p)
{
    // A refused partition height stops the action.
    if (!checkPartitionHeight() || !activeFitting() || !screen_)
        return;
    const aids::FittingRow& f = *activeFitting();
    // The box is read after the check, so the formula is built from the normalised height.
    const QString formula = aids::PatternFormula(p, f, height_->text());
    const int line = activeLine();
    // An empty formula or a missing line ends the action before anything is written.
    if (formula.isEmpty() || line == 0)
        return;
    aids::AppendPattern(screen_->room().ss, line, f.symbol, formula);
    linesWritten();
}

void Data_D9_MazikiriS::lintelSet()
{
    const int line = activeLine();
    // The partition height is not checked, since the lintel is set from the line and the fitting
    // alone.
    if (!activeFitting() || line == 0 || !screen_)
        return;
    aids::LintelSet(screen_->room().ss, line, *activeFitting());
    linesWritten();
}

} // namespace takeoff::ui
