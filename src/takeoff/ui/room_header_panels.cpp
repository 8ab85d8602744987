/*
 * Creates the labels, grids and panels of a room header as child widgets, then fills them from
 * caption sets and room data. The pointers in each struct start out null, so its build has to run
 * before applyCaptions or show. Qt's parent chain owns the widgets; the structs only point at
 * them. Captions and visibility follow the shape type, while quantities and ratios follow the
 * room.
 */
#include "takeoff/ui/room_header_panels.h"

#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "takeoff/screen/header_boxes.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/shape_types.h"

#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace takeoff::ui {

QLabel* headerLabel(QWidget* owner, const QString& text, const QString& name)
{
    auto* l = new QLabel(text, owner);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QLabel* headerValue(QWidget* owner, const QString& name, int width)
{
    auto* l = headerLabel(owner, QString(), name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFixedWidth(width);
    // A plain QLabel does not fill its own background; without this a colour given by
    // setHeaderBack would not show.
    l->setAutoFillBackground(true);
    return l;
}

platform::GridView* headerRowGrid(QWidget* owner, platform::GridModel& model, const QString& name)
{
    auto* v = new platform::GridView(owner);
    v->setObjectName(name);
    v->setGridModel(&model);
    v->setFixedHeight(48);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Column 0 is collapsed in the model itself, not just in this view; fitHeaderGridWidth counts
    // from column 1 to match.
    model.setColWidth(0, 0);
    return v;
}

// Sums the shown columns in twips and divides by 15 for pixels. Shown columns of 600 and 900 twips
// give 60 + 1500 = 1560, then 104 + 4 = 108 pixels; with every column hidden the sum gives 8, so
// the minimum of 40 applies. The width is fixed, so a later change of columns needs another call.
void fitHeaderGridWidth(platform::GridView* v)
{
    const platform::GridModel* m = v->gridModel();
    int twips = 60;
    for (int c = 1; c <= m->maxCols(); ++c)
        twips += m->isColHidden(c) ? 0 : m->colWidthTwips(c);
    v->setFixedWidth(std::max(40, twips / 15 + 4));
}

void setHeaderBack(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    // Edit boxes paint their background with Base and labels with Window, so both are set and
    // either kind takes the colour.
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

void HeaderFrame::build(QWidget* owner, const QString& inputMark, const QString& displayText, int columns)
{
    picture1 = new QWidget(owner);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setAutoFillBackground(true);
    grid = new QGridLayout(picture1);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    auto* top = new QHBoxLayout;
    title = headerLabel(picture1, QString(), QStringLiteral("imTitleGZ"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    title->setFont(tf);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(headerLabel(picture1, QStringLiteral("入力モード")));
    inputMode = headerLabel(picture1, inputMark, QStringLiteral("Lbl_IMode"));
    top->addWidget(inputMode);
    top->addSpacing(12);
    top->addWidget(headerLabel(picture1, QStringLiteral("表示モード")));
    displayMode = headerLabel(picture1, displayText, QStringLiteral("Lbl_DspMode"));
    displayMode->setMinimumWidth(120);
    top->addWidget(displayMode);
    // The title line takes grid row 0, which leaves the rows from 1 down for the caller's own
    // content.
    grid->addLayout(top, 0, 0, 1, columns);
}

void DimensionPanel::build(QWidget* owner, const std::function<QWidget*(QWidget*, int, const QString&)>& box)
{
    panel = new QWidget(owner);
    panel->setObjectName(QStringLiteral("Frame8"));
    auto* dims = new QGridLayout(panel);
    dims->setContentsMargins(0, 0, 0, 0);
    dims->setHorizontalSpacing(3);
    dims->setVerticalSpacing(1);
    titles[0] = headerLabel(panel, QString(), QStringLiteral("Lbl_Title_0"));
    dims->addWidget(titles[0], 0, 0, 1, 8);
    const char* names[10] = {"Txt_A", "Txt_B", "Txt_C", "Txt_D", "Txt_E", "Txt_F", "Lbl_HYM", "Lbl_HST", "Lbl_HKM_0", "Lbl_HKM_1"};
    for (int i = 1; i <= 10; ++i) {
        // Entries 1 to 6 fill rows 1 to 6 from column 0; 7 to 10 start again at row 1 from column
        // 4. For i = 10, (10 - 1) % 6 = 3 gives row 4, which leaves row 5 on the right free for
        // SEQ.
        const int row = 1 + (i - 1) % 6, colBase = i <= 6 ? 0 : 4;
        titles[size_t(i)] = headerLabel(panel, QString(), QStringLiteral("Lbl_Title_%1").arg(i));
        symbols[size_t(i)] = headerLabel(panel, QString(), QStringLiteral("Lbl_Fugo_%1").arg(i));
        units[size_t(i)] = headerLabel(panel, QString(), QStringLiteral("Lbl_Tani_%1").arg(i));
        dims->addWidget(titles[size_t(i)], row, colBase);
        dims->addWidget(symbols[size_t(i)], row, colBase + 1);
        // `box` counts from 0 while the label arrays count from 1, hence i - 1. The returned
        // widget is only laid out here, so a caller that needs it later keeps its own pointer.
        dims->addWidget(box(panel, i - 1, QString::fromLatin1(names[i - 1])), row, colBase + 2);
        dims->addWidget(units[size_t(i)], row, colBase + 3);
    }
    seqNo = headerValue(panel, QStringLiteral("Lbl_SEQNO"), 60);
    dims->addWidget(headerLabel(panel, QStringLiteral("SEQ")), 5, 4);
    dims->addWidget(seqNo, 5, 6);
}

void DimensionPanel::applyCaptions(const screen::ShapeCaptions& c)
{
    for (size_t i = 0; i <= 10; ++i) {
        titles[i]->setText(c.title[i]);
        // Entry 0 is the heading across the block; build makes no unit or symbol for it, so those
        // two pointers stay null.
        if (i > 0) {
            units[i]->setText(c.unit[i]);
            symbols[i]->setText(c.symbol[i]);
        }
    }
}

void QuantityPanel::build(QWidget* owner)
{
    panel = new QWidget(owner);
    panel->setObjectName(QStringLiteral("FrameS_0"));
    auto* q = new QGridLayout(panel);
    q->setContentsMargins(0, 0, 0, 0);
    q->setVerticalSpacing(1);
    const char* qNames[5] = {"Lbl_TY", "Lbl_TH", "Lbl_TM", "Lbl_TT", "Lbl_TK"};
    const char* rNames[6] = {"Lbl_TY2", "Lbl_TH2", "Lbl_TM2", "Lbl_TT2", "Lbl_TK2", "Lbl_TK3"};
    for (int i = 0; i < 5; ++i) {
        const size_t k = size_t(i);
        captions[k] = headerLabel(panel, QString());
        values[k] = headerValue(panel, QString::fromLatin1(qNames[i]), 90);
        units[k] = headerLabel(panel, QString());
        ratioCaptions[k] = headerLabel(panel, QString());
        ratios[k] = headerValue(panel, QString::fromLatin1(rNames[i]), 52);
        q->addWidget(captions[k], i, 0);
        q->addWidget(values[k], i, 1);
        q->addWidget(units[k], i, 2);
        q->addWidget(ratioCaptions[k], i, 3);
        q->addWidget(ratios[k], i, 4);
    }
    // The sixth ratio has no quantity beside it, and its caption is fixed here: applyCaptions only
    // shows or hides it.
    wallPerFloorCaption = headerLabel(panel, QStringLiteral("床面積当り"));
    ratios[5] = headerValue(panel, QString::fromLatin1(rNames[5]), 52);
    q->addWidget(wallPerFloorCaption, 5, 3);
    q->addWidget(ratios[5], 5, 4);
}

void QuantityPanel::applyCaptions(const screen::ShapeCaptions& c)
{
    for (size_t i = 0; i < 5; ++i) {
        captions[i]->setText(c.quantityCaption[i]);
        ratioCaptions[i]->setText(c.ratioCaption[i]);
        units[i]->setText(c.quantityUnit[i]);
        for (QWidget* w : {static_cast<QWidget*>(captions[i]), static_cast<QWidget*>(values[i]), static_cast<QWidget*>(units[i])})
            w->setVisible(c.quantityShown[i]);
        ratioCaptions[i]->setVisible(c.ratioShown[i]);
        ratios[i]->setVisible(c.ratioShown[i]);
    }
    wallPerFloorCaption->setVisible(c.wallPerFloorShown);
    ratios[5]->setVisible(c.wallPerFloorShown);
}

void QuantityPanel::show(const screen::OpenRoom& room, const std::array<bool, 6>& ratioRed)
{
    for (size_t i = 0; i < 5; ++i)
        values[i]->setText(room.quantities[i]);
    for (size_t i = 0; i < 6; ++i) {
        ratios[i]->setText(room.ratios[i]);
        QPalette p = ratios[i]->palette();
        // The i < 5 test comes first, so ratioRed[5] is never read. A ratio of 1.05 turns red;
        // exactly 1 stays black unless marked.
        const bool red = i < 5 && (ratioRed[i] || screen::boxValue(room.ratios[i]) > 1);
        // Black is set explicitly so that red left from the room shown before is cleared.
        p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QColor(Qt::black));
        ratios[i]->setPalette(p);
    }
}

} // namespace takeoff::ui
