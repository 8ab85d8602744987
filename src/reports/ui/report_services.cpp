/*
 * Connects the report runtime to the windows the user sees: preview, page range, printer choice
 * and progress. Printing goes through the one printer_ member, so a printer picked in
 * choosePrinter is the one printPages uses later. The run's state travels in the RunContext: the
 * zoom, the page range and the stop flags are read from it or written back to it. The progress
 * methods process pending events, because collecting and printing run on the thread that also
 * draws the windows.
 */
#include "reports/ui/report_services.h"

#include "common/progress.h"
#include "common/ui/progress.h"
#include "platform/messages.h"
#include "platform/ui/report/preview.h"
#include "platform/ui/report/printer.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>

namespace reports_ui {

QtReportServices::QtReportServices(QWidget* owner) : owner_(owner) {}

platform::Messages& QtReportServices::messages()
{
    return platform::Messages::current();
}

void QtReportServices::showPreview(mdlACT::RunContext& ctx, platform::report::Report& report,
                                   const QString& documentName, Toolbar toolbar)
{
    // A zoom of zero or less counts as not set. The value read is stored in the context, so a
    // later preview of the same run starts from it without reading again.
    if (ctx.ZoomValue <= 0)
        ctx.ZoomValue = mdlACT::ReadZoom();
    if (!documentName.isEmpty())
        report.setDocumentName(documentName);
    platform::ui::ReportPreview preview(report, owner_);
    preview.setDocumentName(documentName);
    preview.setWindowTitle(documentName);
    preview.setZoom(ctx.ZoomValue);
    if (toolbar == Toolbar::Collector)
        mdlACT::ActPrintRpt_Template::SetUpToolbar(preview);
    else if (toolbar == Toolbar::Exit)
        mdlACT::AppPrintExit(preview);
    else
        mdlACT::AppPrintDefault(preview);
    // Pages collected before the preview opens are complete: no run ends
    // in the preview to allow printing, so printing is allowed at once.
    if (toolbar != Toolbar::Collector && report.finished())
        preview.setToolEnabled(mdlACT::ToolPrint, true);
    preview.exec();
}

int QtReportServices::selectPages(mdlACT::RunContext& ctx)
{
    // This object is also the dialog's PrinterChooser, so OK in the range dialog comes back to
    // choosePrinter below, with that dialog as owner.
    Frm_PageSelect dialog(ctx, *this, owner_);
    return dialog.Display();
}

bool QtReportServices::choosePrinter(QWidget* owner)
{
    // Only the printer chosen is taken over: the copies, the orientation,
    // the paper and the duplex setting stay the current printer's (the
    // dialog opens with them, landscape).
    const QPrinter::DuplexMode duplex = printer_.duplex();
    const int copies = printer_.copyCount();
    const QPageLayout layout = printer_.pageLayout();
    printer_.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer_, owner);
    // Printing to a file is offered only where no printer is installed:
    // there it is the one way to get a report out.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, QPrinterInfo::availablePrinterNames().isEmpty());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Put back after a cancel as well as after a choice: landscape was set on printer_ before the
    // dialog opened and would otherwise stay.
    printer_.setDuplex(duplex);
    printer_.setCopyCount(copies);
    printer_.setPageLayout(layout);
    return chosen;
}

namespace {
class Progress : public platform::ui::PrintProgress {
public:
    Progress(mdlACT::RunContext& ctx, platform::report::Report& r) : ctx_(ctx), r_(r) {}
    bool pagePrinted(int position) override
    {
        // Reported before the flag is read, so an abort set during this call already counts for
        // this page. The flag means abort at -1, not at any other value.
        r_.printProgress(position);
        return ctx_.PrnAbortFlg != -1;
    }

private:
    mdlACT::RunContext& ctx_;
    platform::report::Report& r_;
};
} // namespace

QtReportServices::PrintOutcome QtReportServices::printPages(mdlACT::RunContext& ctx, platform::report::Report& report,
                                                            int from, int to)
{
    // A report without pages counts as printed and leaves the printer untouched; page(0) below
    // needs at least one page.
    if (report.pages().count() == 0)
        return PrintOutcome::Printed;
    const auto& first = report.pages().page(0);
    // The first page decides the orientation for the whole job: 420 by 297 asks for landscape,
    // while a square page does not.
    platform::ui::setUpPrinter(printer_, first.width > first.height);
    printer_.setDocName(report.documentName());
    Progress progress(ctx, report);
    switch (platform::ui::printPages(printer_, report.pages(), from, to, printer_.copyCount(), &progress)) {
    case platform::ui::PrintResult::Printed: return PrintOutcome::Printed;
    case platform::ui::PrintResult::Aborted: return PrintOutcome::Aborted;
    case platform::ui::PrintResult::Failed: break;
    }
    return PrintOutcome::Failed;
}

void QtReportServices::showPrintProgress(mdlACT::RunContext& ctx, int page)
{
    if (P_Prn::isLoaded())
        P_Prn::instance().M_Dsp(QString(), page);
    // Events handled here can include the click on the stop button, so the request is read
    // afterwards. They can also close the window, hence the second isLoaded test.
    progress::DoEvents();
    // The stop of the progress window, kept by this run.
    if (P_Prn::isLoaded() && P_Prn::instance().stopRequested()) {
        ctx.PrnCancelFlg = 1;
        ctx.PrnStopFlg = -1;
    }
}

void QtReportServices::showCollectProgress(int value, int maximum)
{
    if (!Frm_M::isLoaded())
        return;
    if (auto* bar = Frm_M::instance().findChild<QProgressBar*>()) {
        // A maximum of 0 would turn the bar into a busy indicator, so it is at least 1. The value
        // is capped because a progress bar ignores one beyond its maximum: 12 of 10 shows as 10,
        // and 5 of 0 as 1 of 1. The maximum is set first so that the new value is checked against
        // it.
        bar->setMaximum(std::max(1, maximum));
        bar->setValue(std::min(value, std::max(1, maximum)));
    }
    progress::DoEvents();
}

} // namespace reports_ui

namespace reports_ui {

void QtReportServices::startPrintProgress(const QString& title, int maxPages)
{
    P_Prn::instance().M_Start(title, QString(), maxPages, 0);
}

void QtReportServices::endPrintProgress()
{
    if (P_Prn::isLoaded())
        P_Prn::Unload();
}

void QtReportServices::openCollectWindow()
{
    Frm_M& w = Frm_M::instance();
    w.Command1->hide();
    w.show();
    // show() returns at once, so the window is given a chance to paint before the collecting
    // starts.
    progress::DoEvents();
}

void QtReportServices::setCollectText(const QString& text)
{
    if (Frm_M::isLoaded())
        Frm_M::instance().Label4->setText(text);
    // Events are processed even when the window is not loaded, unlike in showCollectProgress,
    // which returns early.
    progress::DoEvents();
}

void QtReportServices::closeCollectWindow()
{
    if (Frm_M::isLoaded())
        Frm_M::Unload();
}

void QtReportServices::yield()
{
    progress::DoEvents();
}

} // namespace reports_ui
