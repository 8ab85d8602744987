/*
 * Fills and places the floating label that shows a grid cell's text. showOver goes through
 * Show_DispCheck, which reads the active cell and passes its text to Set_DispCheckText;
 * setCheckText calls the latter directly and leaves the position alone. Sizes and positions are
 * computed in twips and divided down to whole pixels.
 */
#include "common/ui/checklabel.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/gridtypes.h"

#include <QLabel>
#include <QVBoxLayout>

namespace func {

namespace {
using platform::gridunits::kTwipsPerPixel;
} // namespace

void Set_DispCheckText(const QString& text, QWidget* frame, QLabel* label, int exportVersion)
{
    const int width = DispCheckWidthTwips(exportVersion) / kTwipsPerPixel;
    if (frame)
        frame->setFixedWidth(width);
    if (label) {
        label->setFixedWidth(width);
        QString caption = DispCheckCaption(text, exportVersion);
        label->setText(caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

void Show_DispCheck(const platform::GridModel& grid, QWidget* frame, QLabel* label, int gridLeftTwips,
                    int gridTopTwips, int exportVersion)
{
    Set_DispCheckText(grid.text(grid.activeCol(), grid.activeRow()), frame, label, exportVersion);
    if (!frame)
        return;
    int top = 0, left = 0;
    Spd_CellPos(grid, grid.activeCol(), grid.activeRow(), top, left);
    // The frame's bottom edge meets the cell's top: a cell 200 pixels down and a frame 40 high
    // give y = 160.
    frame->move((gridLeftTwips + left) / kTwipsPerPixel, (gridTopTwips + top) / kTwipsPerPixel - frame->height());
}

DispCheckFrame::DispCheckFrame(QWidget* parent) : QFrame(parent), label_(new QLabel(this))
{
    setObjectName(QStringLiteral("fraDispCheck"));
    label_->setObjectName(QStringLiteral("lblDispCheck"));
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(label_);
    // Cell text that looks like markup must be shown as typed.
    label_->setTextFormat(Qt::PlainText);
    // Two lines of the label, whatever the text.
    label_->setFixedHeight(label_->fontMetrics().lineSpacing() * 2 + 2);
    // Adds the two layout margins of 1 and the border on both sides; the frame shape is set
    // earlier because frameWidth depends on it.
    setFixedHeight(label_->height() + 2 + 2 * frameWidth());
    hide();
}

void DispCheckFrame::setCheckText(const QString& text)
{
    Set_DispCheckText(text, this, label_, exportVersion_);
    show();
    raise();
}

void DispCheckFrame::showOver(const platform::GridModel& grid, int gridLeftTwips, int gridTopTwips)
{
    Show_DispCheck(grid, this, label_, gridLeftTwips, gridTopTwips, exportVersion_);
    show();
    raise();
}

} // namespace func
