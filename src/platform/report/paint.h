#pragma once
// One paint function for every device: the painter is scaled so that one
// unit is one twip, and fonts get their size in those units (never in
// points, which each device would turn by its own resolution).
#include "platform/report/page.h"

#include <QImage>
#include <QString>

class QPainter;

namespace platform::report {

// Pen widths in twips.
constexpr double kThinPen = 10;
constexpr double kHeavyPen = 30;

// Paints the page with the painter's origin at the paper's top left corner;
// dotsPerInch is the device's resolution.
void paintPage(QPainter& painter, const Page& page, double dotsPerInch);

// Writes pages [from, to] (0-based, inclusive; to < 0 means the last) as a
// PDF at 1440 dots per inch with the fonts embedded. False when the file
// cannot be written.
bool writePdf(const QString& path, const PageList& pages, const QString& title, int from = 0, int to = -1);

// The page as an image at the zoom (percent) of a 96 dots-per-inch screen.
QImage renderPage(const Page& page, int zoomPercent, double screenDpi = 96);

} // namespace platform::report
