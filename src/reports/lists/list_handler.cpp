/*
 * Supplies the shared frame of a check list, with ReportHandler calling in and a derived list
 * filling the rows. reportStart sets the page number before startRows runs, and format then passes
 * each detail section to detailFormat.
 */
#include "reports/lists/list_handler.h"

#include "reports/lists/mitoroku.h"

namespace PrintLists {

using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

ListHandler::ListHandler(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args, QString progressTitle,
                         QString reportLabel)
    : ReportHandler(ctx), args_(args), progressTitle_(std::move(progressTitle)), reportLabel_(std::move(reportLabel))
{
}

void ListHandler::initialize(Report&)
{
    if (ctx_.ZoomValue <= 0)
        ctx_.ZoomValue = mdlACT::ReadZoom();
}

void ListHandler::reportStart(Report&)
{
    // With IssikiFlg 1 and IssikiLastPage 12, numbering starts at 13.
    page_ = ctx_.IssikiFlg == 1 ? ctx_.IssikiLastPage + 1 : 1;
    startRows();
    if (mdlACT::ShowsOwnPrintProgress(ctx_))
        ctx_.services->startPrintProgress(progressTitle_, ctx_.PrnMaxPage);
}

void ListHandler::format(Report& r, Section& s)
{
    // The flag stays on the section once a row has set it, so it is cleared first; otherwise each
    // later row would also break the page.
    if (s.kind == SectionKind::Detail)
        s.newPageAfter = false;
    if (cancelWhilePrinting(r))
        return;
    if (s.kind == SectionKind::PageHeader) {
        auto& l = r.layout();
        l.setText(QStringLiteral("Hed帳表名"), reportLabel_);
        l.setText(QStringLiteral("Hedタイトル"), QStringLiteral("*** ") + args_.title + QStringLiteral(" ***"));
        l.setText(QStringLiteral("Hed日付"), args_.date);
        l.setText(QStringLiteral("Hedページ"), PrintMitoroku::PageText(page_));
        // Advanced only after the text is set, so during detail rows page_ already holds the next
        // page's number.
        ++page_;
        pageStarted();
    } else if (s.kind == SectionKind::Detail) {
        detailFormat(r, s);
    }
}

} // namespace PrintLists
