/*
 * Paints pages of draw operations through QPainter, onto a PDF or into an image for the screen.
 * Both outputs go through paintPage, which scales the painter so that one unit is one twip;
 * positions, font sizes and pen widths thus need no conversion of their own. The pages are only
 * read, so the same one can be painted repeatedly at different resolutions.
 */
#include "platform/report/paint.h"

#include <QFile>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace platform::report {

namespace {

// The reference points into the hash and may not outlast the next insertion, so it is meant to be
// used at once.
const QFont& fontOf(const DrawOp& op)
{
    static thread_local QHash<QString, QFont> cache;
    const QString key = op.face + QLatin1Char('|') + QString::number(op.pixelSize) + (op.bold ? QStringLiteral("b") : QString());
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFont f(op.face);
        f.setPixelSize(op.pixelSize);
        f.setBold(op.bold);
        f.setKerning(false);
        f.setStyleStrategy(QFont::PreferOutline);
        it = cache.insert(key, f);
    }
    return *it;
}

QPen penOf(const DrawOp& op)
{
    QPen pen(Qt::black);
    pen.setWidthF(op.weight == LineWeight::Heavy ? kHeavyPen : kThinPen);
    pen.setStyle(op.style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    // Flat caps end a rule exactly at its end points; square ones would add half the pen's width
    // at both ends.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

int alignFlags(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double dotsPerInch)
{
    painter.save();
    // At 96 dpi the factor is 1/15, so a 180 twip font comes out 12 pixels high.
    painter.scale(dotsPerInch / 1440.0, dotsPerInch / 1440.0);
    painter.setBrush(Qt::NoBrush);
    // Fonts and pens are set only when they change: most pages hold long
    // runs of texts and rules alike.
    const DrawOp* lastFont = nullptr;
    const DrawOp* lastPen = nullptr;
    // Texts and rules share the painter's one pen, so setting it for one kind forgets the other: a
    // text clears lastPen, a rule clears textPen. Missing either reset would draw with the wrong
    // pen.
    bool textPen = false;
    for (const auto& op : page.ops) {
        switch (op.kind) {
        case DrawOp::Kind::Text: {
            if (!lastFont || lastFont->face != op.face || lastFont->pixelSize != op.pixelSize ||
                lastFont->bold != op.bold) {
                painter.setFont(fontOf(op));
                lastFont = &op;
            }
            if (!textPen) {
                painter.setPen(Qt::black);
                textPen = true;
                lastPen = nullptr;
            }
            // The operation's lines are already broken, so Qt must neither break them again nor
            // clip a text that runs past its box.
            const int flags = alignFlags(op.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
            for (int i = 0; i < op.lines.size(); ++i) {
                // Lines are one font size apart, the same pitch wrapText counts with. For a 180
                // font in a box at y 1000 the second line starts at 1180; the extra quarter of
                // height only makes room for the glyphs.
                const QRectF r(op.box.x(), op.box.y() + i * op.pixelSize, op.box.width(), op.pixelSize * 1.25);
                painter.drawText(r, flags, op.lines[i]);
            }
            break;
        }
        case DrawOp::Kind::Line:
            if (!lastPen || lastPen->style != op.style || lastPen->weight != op.weight) {
                painter.setPen(penOf(op));
                lastPen = &op;
                textPen = false;
            }
            painter.drawLine(op.points[0], op.points[1]);
            break;
        case DrawOp::Kind::Path: {
            if (op.points.empty())
                break;
            // Set for each path without comparing, but remembered, so a following line of the same
            // style and weight can reuse it.
            painter.setPen(penOf(op));
            lastPen = &op;
            textPen = false;
            QPainterPath path(op.points.front());
            for (size_t i = 1; i < op.points.size(); ++i)
                path.lineTo(op.points[i]);
            if (op.closed)
                path.closeSubpath();
            painter.drawPath(path);
            break;
        }
        }
    }
    painter.restore();
}

// Page indexes count from 0 and both ends are included; a negative or too large `to` means the
// last page. In an empty list `to` becomes -1, so with `from` at 0 no page is read.
bool writePdf(const QString& path, const PageList& pages, const QString& title, int from, int to)
{
    if (to < 0 || to >= pages.count())
        to = pages.count() - 1;
    {
        // Finds out early whether the path can be written. Opening it this way creates the file or
        // empties an existing one, and the scope closes it before the writer opens the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    QPdfWriter writer(path);
    // One device dot per twip, so paintPage scales by exactly 1.
    writer.setResolution(1440);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("TEV QZ"));
    // The paper is A4 throughout; a page's size decides only the orientation.
    auto layoutFor = [](const Page& p) {
        const bool landscape = p.width > p.height;
        return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    // Has to come before begin(), which starts the first page. For the later pages the layout is
    // likewise set before newPage(), as it applies from the next page on.
    if (from <= to)
        writer.setPageLayout(layoutFor(pages.page(from)));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            writer.setPageLayout(layoutFor(pages.page(i)));
            writer.newPage();
        }
        paintPage(painter, pages.page(i), writer.resolution());
    }
    return painter.end();
}

// Sizes are cut to whole pixels: a landscape A4 page at 96 dpi and 100 percent is 1122 by 793. At
// least one pixel is kept each way, since a painter cannot begin on an empty image.
QImage renderPage(const Page& page, int zoomPercent, double screenDpi)
{
    const double dpi = screenDpi * zoomPercent / 100.0;
    QImage img(std::max(1, int(page.width * dpi / 1440)), std::max(1, int(page.height * dpi / 1440)),
               QImage::Format_RGB32);
    // A new QImage has undefined contents, and the page paints no background.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, page, dpi);
    // The painter has to let go of the image before it is returned.
    p.end();
    return img;
}

} // namespace platform::report
