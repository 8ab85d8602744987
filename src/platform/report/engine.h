#pragma once
// The run of a report: a layout, one event handler and the pages made.
//
// The layout has no data source of its own. Each format event of the detail
// section fills one line and asks, through repeatDetail(), for that line to
// be printed and the detail formatted again; a detail format without the
// request ends the run. Between two lines the values of the group headers
// are compared: a change closes the inner groups (their footers) and opens
// the new ones (their headers). Sections are placed top down; one that does
// not fit below the last opens a new page, and a section with newPageAfter
// ends its page. A stop (cancel()) from any event ends the run at once.
//
// The run can be formatted in slices (formatSome), so a viewer shows the
// first pages while later ones are still being formatted. The handler's
// report end runs exactly once per run, whether the run ends, is stopped,
// or its viewer is closed first.
#include "platform/report/layout.h"
#include "platform/report/page.h"

#include <vector>

namespace platform::report {

class Report;

// What a viewer showing a report offers its handler: the tools of its
// toolbar by identifier, and its zoom.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    // Adds a tool at the end of the toolbar; a separator has no caption.
    virtual void addTool(int id, const QString& caption, bool separator) = 0;
    virtual bool hasTool(int id) const = 0;
    virtual void setToolEnabled(int id, bool enabled) = 0;
    virtual void setToolVisible(int id, bool visible) = 0;
    virtual int zoom() const = 0;
};

// The events of a report, all optional. Every event receives the report,
// whose layout the handler fills by control name.
class ReportEvents {
public:
    virtual ~ReportEvents() = default;
    // Once, when the report object is first run.
    virtual void initialize(Report&) {}
    virtual void reportStart(Report&) {}
    // Before each section is placed: the handler sets texts, visibility,
    // the detail's repeat and the group values.
    virtual void format(Report&, Section&) {}
    // After a formatted section took its place in the printout (or was
    // passed over, being hidden), in the order of the printout: a group's
    // header comes before the line that opened the group, although that
    // line was formatted first. The CSV walk reads the controls here.
    virtual void printed(Report&, const Section&) {}
    virtual void pageStart(Report&) {}
    virtual void pageEnd(Report&) {}
    // For each page sent to a printer (page number from 1).
    virtual void printProgress(Report&, int /*page*/) {}
    // A viewer's tool; true closes the viewer.
    virtual bool toolbarClick(Report&, int /*tool*/) { return false; }
    // The viewer is being closed.
    virtual void queryClose(Report&) {}
    virtual void reportEnd(Report&) {}
};

class Report {
public:
    Report(Layout layout, ReportEvents& events);

    Layout& layout() { return layout_; }
    const Layout& layout() const { return layout_; }
    // The name the report is shown and printed under (a print job's title):
    // the one its run gives, else the layout's.
    QString documentName() const { return documentName_.isEmpty() ? layout_.name : documentName_; }
    void setDocumentName(const QString& name) { documentName_ = name; }
    PageList& pages() { return pages_; }
    const PageList& pages() const { return pages_; }

    // Starts a run (initialise on first use, report start, first page) and
    // formats it to its end.
    void run();
    // Starts a run if none is going and formats until `count` more pages are
    // finished or the run ends. True when the run has ended.
    bool formatSome(int count);
    bool running() const { return started_ && !done_; }
    // Takes the pages as they stand as the finished output, without
    // formatting: a report whose pages are drawn onto it from other reports.
    void setFormatted()
    {
        started_ = done_ = true;
        ended_ = false;
    }
    bool finished() const { return done_; }
    // Off: sections are placed and pages broken as ever, but nothing is
    // drawn onto the pages (they stay empty, their count right). For a run
    // whose output is read from the controls as each section is printed,
    // as a CSV walk does: the page content would be thrown away.
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // The number of the page being formatted, from 1.
    int pageNumber() const { return pageNumber_; }
    // Called from the detail's format: print this line and format again.
    void repeatDetail() { repeat_ = true; }
    // Called from a format event: place the section being formatted now,
    // with its present content, and go on formatting it. A detail line
    // placed this way first closes and opens the groups whose values the
    // handler has set, as a line placed at the end of its format does.
    void printNow();
    // Stops the run from any event: no further section is formatted.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    // The viewer is closed: query close, then report end if it has not run.
    void close();
    bool ended() const { return ended_; }
    bool toolbarClick(int tool) { return events_.toolbarClick(*this, tool); }
    // The viewer showing the report, or none.
    ReportViewer* viewer() const { return viewer_; }
    void setViewer(ReportViewer* v) { viewer_ = v; }
    void printProgress(int page) { events_.printProgress(*this, page); }

private:
    Layout layout_;
    QString documentName_;
    ReportEvents& events_;
    ReportViewer* viewer_ = nullptr;
    PageList pages_;
    Page current_;
    bool initialized_ = false, started_ = false, done_ = false, ended_ = false;
    bool cancelled_ = false, repeat_ = false, drawing_ = true;
    bool pageOpen_ = false, pageHasBody_ = false;
    int pageNumber_ = 0, finishedInSlice_ = 0, linesPrinted_ = 0;
    double y_ = 0;
    Section* formatting_ = nullptr;
    Section* detail_ = nullptr;
    Section* pageHeader_ = nullptr;
    Section* pageFooter_ = nullptr;
    std::vector<Section*> groupHeaders_, groupFooters_;
    std::vector<QString> groupValues_;

    void start();
    void step();
    bool breakGroups(); // false when the run was stopped
    bool format(Section& s); // false when the run was stopped
    void place(Section& s);
    void openPage();
    void closePage();
    void finish();
    void endOnce();
    double bottomLimit() const;
    Section* footerOf(size_t group) const;
};

} // namespace platform::report
