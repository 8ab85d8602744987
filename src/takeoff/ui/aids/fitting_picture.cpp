/*
 * Paints a fitting's opening and, for patterns 0 to 9, the red members around it, and turns left
 * clicks into signals. setShape only keeps the code and asks for a repaint. paintEvent works out
 * the geometry from the code, the pattern and the current widget size each time, so resizing needs
 * no further handling.
 */
#include "takeoff/ui/aids/fitting_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace takeoff::ui::aidwin {

FittingPicture::FittingPicture(int pattern, QWidget* parent) : QWidget(parent), pattern_(pattern)
{
    setMinimumSize(pattern < 0 ? QSize(120, 120) : QSize(64, 64));
}

void FittingPicture::setShape(const QString& shapeCode)
{
    shape_ = shapeCode.trimmed();
    update();
}

void FittingPicture::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

void FittingPicture::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt delivers the first press of a double click as an ordinary press, so clicked() is emitted
    // before doubleClicked(). A slot on clicked() must tolerate that.
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

void FittingPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // At 64 x 64 the area is 48 x 48 from (8, 8); the opening is then 24 wide from x = 20 and 33.6
    // high, ending on the area's bottom edge at 56.
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
    // The wall up to the ceiling, the opening in its lower part.
    const QRectF opening(area.left() + area.width() * 0.25, area.top() + area.height() * 0.3, area.width() * 0.5,
                         area.height() * 0.7);
    bool ok = false;
    const int code = shape_.toInt(&ok);
    // A code that is not a number becomes 0 and, like any code outside 1 to 13, draws the plain
    // rectangle. "07" reads as 7.
    const int c = ok ? code : 0;
    QPainterPath outline;
    if (c == 13) {
        const double d = std::min(opening.width(), opening.height()) * 0.8;
        outline.addEllipse(QRectF(opening.center().x() - d / 2, opening.center().y() - d / 2, d, d));
    } else {
        outline.addRect(opening);
        if (c >= 1 && c <= 12) {
            // A cut-out A x B at one of four corners (first family), an
            // offset step (second) or a side light (third).
            const double a = opening.width() * 0.35, b = opening.height() * 0.3;
            // The four codes of a family run top left, top right, bottom left, bottom right: code
            // 2 gives corner 1, the top right.
            const int corner = (c - 1) % 4;
            const QPointF at(corner % 2 == 0 ? opening.left() : opening.right() - a,
                             corner < 2 ? opening.top() : opening.bottom() - b);
            QPainterPath cut;
            cut.addRect(QRectF(at, QSizeF(a, b)));
            // Codes 1 to 4 cut the piece out of the opening. For 5 and 6 it is moved up by its own
            // height, so it sits on the top edge and joins the opening as a raised step.
            outline = (c <= 4) ? outline.subtracted(cut) : (c <= 8 ? outline.united(cut.translated(0, -b)) : outline);
            if (c >= 9)
                p.drawLine(QPointF(at.x() + (corner % 2 == 0 ? a : 0), opening.top()),
                           QPointF(at.x() + (corner % 2 == 0 ? a : 0), opening.bottom()));
        }
    }
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(220, 230, 240));
    p.drawPath(outline);
    if (pattern_ < 0)
        return;
    // The members of the pattern in red.
    p.setPen(QPen(Qt::red, 3));
    // The members follow the bounding box, so a cut corner, a raised step or a circle still gets
    // straight members at its outermost edges.
    const QRectF o = outline.boundingRect();
    // The top member reaches past the opening on both sides by 20 % of its width for pattern 0 and
    // 10 % for pattern 1; the other patterns end flush.
    const double extend = pattern_ == 0 ? o.width() * 0.2 : pattern_ == 1 ? o.width() * 0.1 : 0;
    const QLineF top(o.left() - extend, o.top(), o.right() + extend, o.top());
    const QLineF left(o.left(), o.top(), o.left(), o.bottom());
    const QLineF right(o.right(), o.top(), o.right(), o.bottom());
    const QLineF bottom(o.left(), o.bottom(), o.right(), o.bottom());
    // These two start at the top of the area, which stands for the ceiling, instead of at the top
    // of the opening.
    const QLineF leftUp(o.left(), area.top(), o.left(), o.bottom());
    const QLineF rightUp(o.right(), area.top(), o.right(), o.bottom());
    switch (pattern_) {
    case 0:
    case 1: p.drawLine(top); break;
    case 2: p.drawLine(top); p.drawLine(left); p.drawLine(right); break;
    case 3: p.drawLine(top); p.drawLine(left); p.drawLine(right); p.drawLine(bottom); break;
    case 4: p.drawLine(top); p.drawLine(leftUp); p.drawLine(rightUp); break;
    case 5: p.drawLine(top); p.drawLine(bottom); p.drawLine(leftUp); p.drawLine(rightUp); break;
    case 6: p.drawLine(top); p.drawLine(bottom); p.drawLine(left); break;
    case 7: p.drawLine(top); p.drawLine(left); break;
    case 8: p.drawLine(top); p.drawLine(leftUp); break;
    case 9: p.drawLine(top); p.drawLine(bottom); p.drawLine(leftUp); break;
    default: break;
    }
}

} // namespace takeoff::ui::aidwin
