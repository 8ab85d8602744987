/*
 * Paints small pictures of door shapes, glass sealing patterns and skirting choices, and wraps
 * them as icons and buttons. PictureButton asks PictureIcon for the icon, which makes a white
 * square pixmap and hands its painter to the drawing function of the chosen kind. The drawing
 * functions scale everything to the box they are given and restore the painter's state, so they
 * can also be called on another painter.
 */
#include "fittings/ui/tategu_pictures.h"

#include "fittings/editor/shape_geometry.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace fittings::ui {

namespace {

// A cosmetic pen keeps its width in pixels under any painter scale. In DrawShape a plain pen of
// width 2 at scale 11 would be 22 pixels thick.
QPen cosmetic(const QColor& c, int width)
{
    QPen pen(c);
    pen.setCosmetic(true);
    pen.setWidth(width);
    return pen;
}

} // namespace

void DrawShape(QPainter& p, const QRectF& box, int shape)
{
    // Sample proportions of a door: W 0.9, H 2.0, the cut 0.3 × 0.5.
    const editor::ShapeOutline o = editor::ShapeOf(shape, 0.9, 2.0, 0.3, 0.5);
    const QRectF b = o.outline.boundingRect();
    // The smaller ratio keeps the proportions and leaves 4 pixels free at each side of the tighter
    // direction. For an outline of 0.9 by 2.0 in a 30-pixel box the ratios are 24.4 and 11, so 11
    // is taken and the door is 9.9 by 22. The box must be larger than 8 both ways, or the scale is
    // not positive.
    const double scale = std::min((box.width() - 8) / b.width(), (box.height() - 8) / b.height());
    p.save();
    p.translate(box.center() - QPointF(b.width() * scale / 2, b.height() * scale / 2));
    p.scale(scale, scale);
    p.setPen(cosmetic(Qt::black, 2));
    p.setBrush(QColor(210, 230, 250));
    if (o.circle)
        p.drawEllipse(b);
    else
        p.drawPolygon(o.outline);
    p.restore();
}

void DrawSealing(QPainter& p, const QRectF& box, int index)
{
    const editor::SealingRuns runs = editor::SealingOf(index);
    // The glass pane, wider than high.
    const QRectF g = box.adjusted(box.width() * 0.18, box.height() * 0.22, -box.width() * 0.18, -box.height() * 0.22);
    p.save();
    p.setPen(cosmetic(Qt::gray, 1));
    p.setBrush(QColor(225, 240, 250));
    p.drawRect(g);
    // Each run along a width is a line over the top or under the bottom,
    // each along a height one beside the left or right edge, stepping outwards.
    p.setPen(cosmetic(QColor(200, 40, 40), 1));
    // Spacing follows the box but never falls below 1.5, so that neighbouring lines stay apart in
    // small icons: a 30-pixel box gives 1.8, a 20-pixel box 1.5.
    const double step = std::max(1.5, std::min(box.width(), box.height()) * 0.06);
    for (int i = 0; i < runs.w; ++i) {
        // Integer division pairs the runs: 0 and 1 lie one step out at the top and bottom, 2 and 3
        // two steps out. Three runs thus give two lines above and one below.
        const double d = step * (i / 2 + 1);
        const double y = i % 2 == 0 ? g.top() - d : g.bottom() + d;
        p.drawLine(QPointF(g.left(), y), QPointF(g.right(), y));
    }
    for (int i = 0; i < runs.h; ++i) {
        const double d = step * (i / 2 + 1);
        const double x = i % 2 == 0 ? g.left() - d : g.right() + d;
        p.drawLine(QPointF(x, g.top()), QPointF(x, g.bottom()));
    }
    p.restore();
}

void DrawSkirting(QPainter& p, const QRectF& box, int flag)
{
    const double floor = box.bottom() - box.height() * 0.15;
    // The height is chosen so that the door's lower edge falls on the floor line. In a 30-pixel
    // box at the origin the floor is at 25.5 and the door runs from 3.6 down 21.9.
    const QRectF door(box.left() + box.width() * 0.32, box.top() + box.height() * 0.12, box.width() * 0.36,
                      floor - box.top() - box.height() * 0.12);
    const double skirt = box.height() * 0.12;
    p.save();
    p.setPen(cosmetic(Qt::black, 1));
    p.drawLine(QPointF(box.left() + 2, floor), QPointF(box.right() - 2, floor));
    p.setBrush(QColor(210, 230, 250));
    p.drawRect(door);
    p.setBrush(QColor(160, 110, 60));
    p.setPen(Qt::NoPen);
    if (flag == 1) {
        // The skirting stops at the opening: its length there is deducted.
        p.drawRect(QRectF(QPointF(box.left() + 2, floor - skirt), QPointF(door.left(), floor)));
        p.drawRect(QRectF(QPointF(door.right(), floor - skirt), QPointF(box.right() - 2, floor)));
    } else {
        // Drawn after the door, so the unbroken strip covers its foot.
        p.drawRect(QRectF(QPointF(box.left() + 2, floor - skirt), QPointF(box.right() - 2, floor)));
    }
    p.restore();
}

QIcon PictureIcon(Picture kind, int index, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size, size);
    if (kind == Picture::Shape)
        DrawShape(p, box, index);
    else if (kind == Picture::Sealing)
        DrawSealing(p, box, index);
    else
        DrawSkirting(p, box, index);
    // The painter must let go of the pixmap before it is copied into the icon.
    p.end();
    return QIcon(pm);
}

// The parent owns the button; with a null parent the caller does. The fixed size leaves 2 pixels
// around the icon on each side.
QPushButton* PictureButton(QWidget* parent, const QString& objectName, Picture kind, int index, int iconSize,
                           const QString& toolTip)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName + QStringLiteral("_%1").arg(index));
    b->setFixedSize(iconSize + 4, iconSize + 4);
    b->setIcon(PictureIcon(kind, index, iconSize));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setToolTip(toolTip);
    return b;
}

// Pass 0 or 1, the values for which this text and DrawSkirting agree.
QString SkirtingTip(int flag) { return flag == 0 ? QStringLiteral("巾木無し") : QStringLiteral("巾木有り"); }

} // namespace fittings::ui
