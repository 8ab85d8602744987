/*
 * Sets a printer to A4 and paints a range of report pages on it as one job, which a progress
 * object may stop after any page. printPages() does not set the layout itself, so setUpPrinter()
 * has to come first where A4 is wanted.
 */
#include "platform/ui/report/printer.h"

#include "platform/report/paint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace platform::ui {

void setUpPrinter(QPrinter& printer, bool landscape)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
}

PrintResult printPages(QPrinter& printer, const report::PageList& pages, int from, int to, int copies,
                       PrintProgress* progress)
{
    from = std::max(from, 1);
    to = std::min(to, pages.count());
    // An empty range, or a report without pages, counts as printed and starts no job.
    if (from > to)
        return PrintResult::Printed;
    // Copies the device cannot make itself are sent again.
    int rounds = 1;
    if (copies > 1) {
        printer.setCopyCount(copies);
        // With copies 3 on a device that cannot repeat, pages 1 and 2 go out as 1, 2, 1, 2, 1, 2.
        if (!printer.supportsMultipleCopies() || printer.copyCount() != copies) {
            printer.setCopyCount(1);
            rounds = copies;
        }
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintResult::Failed;
    bool first = true;
    for (int round = 0; round < rounds; ++round) {
        for (int pos = from; pos <= to; ++pos) {
            // begin() has already opened the first sheet, so newPage() comes before each page but
            // that one, in later rounds too.
            if (!first && !printer.newPage()) {
                painter.end();
                return PrintResult::Failed;
            }
            first = false;
            report::paintPage(painter, pages.page(pos - 1), printer.resolution());
            if (progress && !progress->pagePrinted(pos)) {
                printer.abort();
                painter.end();
                return PrintResult::Aborted;
            }
        }
    }
    return painter.end() && printer.printerState() != QPrinter::Error ? PrintResult::Printed : PrintResult::Failed;
}

} // namespace platform::ui
