#pragma once
// The one fake of the report runtime's services: it records what a run
// asked of the screens (previews, page ranges printed, progress shown,
// the complete print's window) and answers as a test sets it up. By
// default a preview formats the whole report, the page dialog is
// cancelled, every print succeeds and messages go to its own scripted box.
#include "platform/messages.h"
#include "platform/report/engine.h"
#include "reports/runtime/runtime.h"

#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

class FakeReportServices : public mdlACT::ReportServices {
public:
    // --- set-up ---
    // Messages go to the process's current answerer instead of `box`.
    bool currentMessages = false;
    // What a preview does with its report before it closes.
    enum class Preview {
        Run,                // formats it all
        Keep,               // leaves it as it is
        RunUnlessCollector, // formats it unless it is a complete print's collector
        RunUnlessFinished,  // formats it unless it is already formatted
    };
    Preview preview = Preview::Run;
    int closeAfterPages = 0; // > 0: the preview formats this many pages and closes the report
    int formatPages = 0;     // > 0: the preview formats this many pages and leaves the report open
    // Only the last preview and print kept (a benchmark's loop piles none up).
    bool lastOnly = false;
    // The page dialog's answer; when confirmed (0) the pages set here (0: unchanged).
    int selectAnswer = -1;
    int selectFrom = 0, selectTo = 0;
    PrintOutcome outcome = PrintOutcome::Printed;
    // Printing goes page by page through the report's print progress, as the
    // printer does, and stops when the run is aborted.
    bool printEachPage = false;
    bool pagesFromPrint = false;               // a print also records the report's pages in `pages`
    int stopAtPage = 0;                        // > 0: the progress window's stop is pressed once this page is shown
    mdlACT::RunContext* stopAtStart = nullptr; // the stop pressed as the progress window opens

    // --- what was asked ---
    platform::ScriptedMessages box;
    int previews = 0;
    QString shown; // the last preview's document name
    QStringList previewNames;
    std::vector<platform::report::PageList> previewPageLists;
    Toolbar toolbar = Toolbar::Report;        // the last preview's toolbar
    platform::report::PageList pages;         // the last preview's or print's pages
    std::vector<std::pair<int, int>> printed; // the ranges printed
    int printedPages = 0;
    std::vector<int> progressPages;
    QStringList progressTitles; // the progress window's openings
    QStringList progressStarts; // the same with the bar's maximum: "title max"
    int progressEnds = 0;          // closings of an open progress window (closing a closed one is nothing)
    bool progressOpen = false;
    std::vector<bool> progressOpenAtPrint; // per print: the progress window was open while it printed
    QString collectText;
    int collectClosed = 0;

    // The previews as "name:page count".
    QStringList previewsWithCounts() const
    {
        QStringList out;
        for (std::size_t i = 0; i < previewPageLists.size(); ++i)
            out << previewNames[int(i)] + QStringLiteral(":%1").arg(previewPageLists[i].count());
        return out;
    }
    std::optional<std::pair<int, int>> lastPrinted() const
    {
        if (printed.empty())
            return std::nullopt;
        return printed.back();
    }
    std::vector<int> previewCounts() const
    {
        std::vector<int> out;
        for (const auto& p : previewPageLists)
            out.push_back(int(p.count()));
        return out;
    }

    platform::Messages& messages() override { return currentMessages ? platform::Messages::current() : box; }
    void showPreview(mdlACT::RunContext&, platform::report::Report& r, const QString& name, Toolbar t) override
    {
        ++previews;
        shown = name;
        toolbar = t;
        if (lastOnly)
            previewNames.clear();
        previewNames << name;
        if (formatPages > 0) {
            r.formatSome(formatPages);
            record(r);
            return;
        }
        if (closeAfterPages > 0) {
            r.formatSome(closeAfterPages);
            record(r);
            r.close();
            return;
        }
        const bool run = preview == Preview::Run || (preview == Preview::RunUnlessCollector && t != Toolbar::Collector)
                         || (preview == Preview::RunUnlessFinished && !r.finished());
        if (run)
            r.run();
        record(r);
    }
    int selectPages(mdlACT::RunContext& ctx) override
    {
        if (selectAnswer == 0) {
            if (selectFrom > 0)
                ctx.PageFrom = selectFrom;
            if (selectTo > 0)
                ctx.PageTo = selectTo;
        }
        return selectAnswer;
    }
    PrintOutcome printPages(mdlACT::RunContext& ctx, platform::report::Report& r, int from, int to) override
    {
        if (lastOnly)
            printed.clear();
        printed.emplace_back(from, to);
        progressOpenAtPrint.push_back(progressOpen);
        if (pagesFromPrint)
            pages = r.pages();
        if (printEachPage) {
            for (int page = from; page <= to; ++page) {
                ++printedPages;
                r.printProgress(page);
                if (ctx.PrnAbortFlg == -1)
                    return PrintOutcome::Aborted;
            }
        }
        return outcome;
    }
    void showPrintProgress(mdlACT::RunContext& ctx, int page) override
    {
        progressPages.push_back(page);
        if (stopAtPage > 0 && page >= stopAtPage)
            ctx.PrnCancelFlg = 1;
    }
    void startPrintProgress(const QString& title, int maxPages) override
    {
        progressTitles << title;
        progressStarts << title + QStringLiteral(" %1").arg(maxPages);
        progressOpen = true;
        if (stopAtStart)
            stopAtStart->PrnCancelFlg = 1;
    }
    void endPrintProgress() override
    {
        if (progressOpen)
            ++progressEnds;
        progressOpen = false;
    }
    void showCollectProgress(int, int) override {}
    void setCollectText(const QString& text) override { collectText = text; }
    void closeCollectWindow() override { ++collectClosed; }

private:
    void record(platform::report::Report& r)
    {
        pages = r.pages();
        if (lastOnly)
            previewPageLists.clear();
        previewPageLists.push_back(r.pages());
    }
};

} // namespace testsupport
