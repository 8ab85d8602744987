/*
 * Turns the controls of a section into draw operations and keeps the list of pages that hold them.
 * Texts are measured, wrapped or cut here, and the results are copied into the operations, so a
 * handler may change its controls for the next line without touching what is already on a page.
 * All measuring is in twips, with one font pixel standing for one twip.
 */
#include "platform/report/page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace platform::report {

namespace {

// A point is 20 twips: 9 points give 180, 10.5 give 210. The floor of 1 is there because Qt
// refuses a pixel size of zero or less.
int pixelSizeOf(const Font& f)
{
    return std::max(1, int(std::lround(f.size * 20)));
}

QFont qfontOf(const Font& f)
{
    QFont q(installedFace(f.face));
    q.setPixelSize(pixelSizeOf(f));
    q.setBold(f.bold);
    // Widths are summed one character at a time, which kerning between pairs would upset. The
    // painting side sets its fonts the same way; if the two differed, lines would not come out at
    // the width measured here.
    q.setKerning(false);
    q.setStyleStrategy(QFont::PreferOutline);
    return q;
}

// Metrics are asked often for the same few fonts.
const QFontMetricsF& metricsOf(const Font& f)
{
    // Held by pointer, so a reference handed out stays good when the hash grows and moves its
    // values.
    static thread_local QHash<QString, QFontMetricsF*> cache;
    const QString key = f.face + QLatin1Char('|') + QString::number(f.size) + (f.bold ? QStringLiteral("b") : QString());
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, new QFontMetricsF(qfontOf(f)));
    return **it;
}

// The text up to the last character whose right edge is inside the box.
QString cutToWidth(const QString& text, const Font& font, int boxWidth)
{
    const auto& fm = metricsOf(font);
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        width += fm.horizontalAdvance(text[i]);
        // Half a twip of slack absorbs rounding in the sum. With characters 180 wide and a box of
        // 400, the third brings the sum to 540 and the first two are kept; if even the first is
        // too wide, the result is empty.
        if (width > boxWidth + 0.5)
            return text.left(i);
    }
    return text;
}

} // namespace

QStringList wrapText(const QString& text, const Font& font, int boxWidth, int boxHeight, bool wordWrap)
{
    if (!wordWrap)
        return {text};
    const auto& fm = metricsOf(font);
    // A box 500 high holds two lines of a 180 font; a box lower than the font still gets one.
    const int maxLines = std::max(1, boxHeight / pixelSizeOf(font));
    QStringList lines;
    QString current;
    double width = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            width = 0;
            continue;
        }
        // Dropped, so that a CR LF pair breaks the line once.
        if (c == QLatin1Char('\r'))
            continue;
        const double w = fm.horizontalAdvance(c);
        // The test for an empty line lets a character wider than the box stand alone on its line
        // instead of leaving an empty one before it.
        if (!current.isEmpty() && width + w > boxWidth + 0.5) {
            lines << current;
            current.clear();
            width = 0;
        }
        current += c;
        width += w;
    }
    // A newline at the very end adds no further line, while an empty text still yields one empty
    // line.
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    while (lines.size() > maxLines)
        lines.removeLast();
    return lines;
}

// Operations are appended in control order, so later controls paint over earlier ones. Only the
// controls' own visibility is checked; the section's flag is left to the caller.
void snapshotSection(Page& page, const Section& section, double x, double y)
{
    for (const auto& c : section.controls) {
        if (!c.visible)
            continue;
        DrawOp op;
        switch (c.kind) {
        case Control::Kind::Label:
        case Control::Kind::Field:
            if (c.text.isEmpty())
                continue;
            op.kind = DrawOp::Kind::Text;
            op.box = QRectF(x + c.left, y + c.top, c.width, c.height);
            // Word wrap wins when both flags are set.
            op.lines = c.cutToBox && !c.wordWrap ? QStringList{cutToWidth(c.text, c.font, c.width)}
                                                 : wrapText(c.text, c.font, c.width, c.height, c.wordWrap);
            op.face = installedFace(c.font.face);
            op.pixelSize = pixelSizeOf(c.font);
            op.bold = c.font.bold;
            op.align = c.align;
            page.ops.push_back(std::move(op));
            break;
        case Control::Kind::Line:
            op.kind = DrawOp::Kind::Line;
            op.points = {QPointF(x + c.x1, y + c.y1), QPointF(x + c.x2, y + c.y2)};
            op.style = c.style;
            op.weight = c.weight;
            page.ops.push_back(std::move(op));
            break;
        case Control::Kind::Picture:
            // Each shape becomes its own operation because outline, style and weight are kept per
            // operation. The texts follow, so they lie over the shapes.
            for (const auto& s : c.shapes) {
                DrawOp p;
                p.kind = DrawOp::Kind::Path;
                p.points.reserve(s.points.size());
                for (const auto& pt : s.points)
                    p.points.emplace_back(x + c.left + pt.x(), y + c.top + pt.y());
                p.closed = s.closed;
                p.style = s.style;
                p.weight = s.weight;
                page.ops.push_back(std::move(p));
            }
            for (const auto& t : c.texts) {
                if (t.text.isEmpty())
                    continue;
                DrawOp p;
                p.kind = DrawOp::Kind::Text;
                p.box = t.box.translated(x + c.left, y + c.top);
                p.lines = QStringList{t.text};
                p.face = installedFace(c.font.face);
                // This size is already in twips, so the factor of 20 does not apply: 120 stays
                // 120.
                p.pixelSize = std::max(1, int(std::lround(t.size)));
                p.align = t.align;
                page.ops.push_back(std::move(p));
            }
            break;
        }
    }
}

int PageList::appendEmpty(int width, int height)
{
    Page p;
    p.width = width;
    p.height = height;
    pages_.push_back(std::move(p));
    return count() - 1;
}

// A page with nothing on it takes the other's size; otherwise it keeps its own and the new
// operations go on top. The other page must not be the one at index, since its operations are read
// while this list grows.
void PageList::drawOnto(int index, const Page& other)
{
    Page& p = page(index);
    if (p.ops.empty()) {
        p.width = other.width;
        p.height = other.height;
    }
    p.ops.insert(p.ops.end(), other.ops.begin(), other.ops.end());
}

// The index must be that of an existing page, as erase does not check it. The count of committed
// pages is held to the pages left: 5 of 5 becomes 4 of 4.
void PageList::remove(int index)
{
    pages_.erase(pages_.begin() + index);
    committed_ = std::min(committed_, count());
}

} // namespace platform::report
