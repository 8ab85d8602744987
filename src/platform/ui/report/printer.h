#pragma once
// Printing a report's pages on a QPrinter (a printer, or a PDF file through
// its PDF output format), page by page with a progress call between pages
// that may abort the job.
#include "platform/report/page.h"

class QPrinter;

namespace platform::ui {

class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    // After the page at `position` (from 1) was sent; false aborts the job.
    virtual bool pagePrinted(int position) = 0;
};

enum class PrintResult { Printed, Aborted, Failed };

// A4 in the orientation of the report, the whole sheet addressed.
void setUpPrinter(QPrinter& printer, bool landscape);

// Prints the pages at positions [from, to] (from 1), copies times.
PrintResult printPages(QPrinter& printer, const report::PageList& pages, int from, int to, int copies,
                       PrintProgress* progress = nullptr);

} // namespace platform::ui
