#pragma once
// Finished pages as lists of draw operations in twips. Every printed
// section is snapshotted into its page as operations, so a page can be
// painted again on any device, copied onto another document's page and
// counted without the layout that made it.
#include "platform/report/layout.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <vector>

namespace platform::report {

struct DrawOp {
    enum class Kind { Text, Line, Path };
    Kind kind = Kind::Text;
    // Text: the box and its lines (already wrapped), drawn from the top.
    QRectF box;
    QStringList lines;
    QString face; // installed font family
    int pixelSize = 0; // font size in twips
    bool bold = false;
    Align align = Align::Left;
    // Line and Path: the points (a line has two).
    std::vector<QPointF> points;
    bool closed = false;
    LineStyle style = LineStyle::Solid;
    LineWeight weight = LineWeight::Thin;
};

struct Page {
    int width = kA4LongTwips;
    int height = kA4ShortTwips;
    std::vector<DrawOp> ops;
};

// Adds the visible controls of a section, placed with its top left corner
// at (x, y) of the page, to the page.
void snapshotSection(Page& page, const Section& section, double x, double y);
// The lines a text takes in a box: without word wrap the text itself; with
// it the text broken between characters where the next one would pass the
// box's width, keeping as many lines as the box's height holds (one line is
// as high as the font size).
QStringList wrapText(const QString& text, const Font& font, int boxWidth, int boxHeight, bool wordWrap);

// The pages of a report or of a collection of reports.
class PageList {
public:
    int count() const { return int(pages_.size()); }
    const Page& page(int index) const { return pages_.at(size_t(index)); }
    Page& page(int index) { return pages_.at(size_t(index)); }
    // Appends an empty page and returns its index.
    int appendEmpty(int width = kA4LongTwips, int height = kA4ShortTwips);
    void append(Page p) { pages_.push_back(std::move(p)); }
    // Draws another document's page onto the page at index.
    void drawOnto(int index, const Page& other);
    void remove(int index);
    void clear() { pages_.clear(); committed_ = 0; }
    // Marks the pages so far as final: a viewer may show them.
    void commit() { committed_ = count(); }
    int committed() const { return committed_; }

private:
    std::vector<Page> pages_;
    int committed_ = 0;
};

} // namespace platform::report
