#pragma once
// The report services of the program: the preview window, the page-range
// and printer dialogs, the current printer and the progress windows.
#include "reports/runtime/runtime.h"
#include "reports/ui/frm_page_select.h"

#include <QPrinter>
#include <memory>

class QWidget;

namespace reports_ui {

class QtReportServices : public mdlACT::ReportServices, public PrinterChooser {
public:
    explicit QtReportServices(QWidget* owner = nullptr);
    platform::Messages& messages() override;
    void showPreview(mdlACT::RunContext& ctx, platform::report::Report& report, const QString& documentName,
                     Toolbar toolbar = Toolbar::Report) override;
    int selectPages(mdlACT::RunContext& ctx) override;
    PrintOutcome printPages(mdlACT::RunContext& ctx, platform::report::Report& report, int from, int to) override;
    void showPrintProgress(mdlACT::RunContext& ctx, int page) override;
    void showCollectProgress(int value, int maximum) override;
    void startPrintProgress(const QString& title, int maxPages) override;
    void endPrintProgress() override;
    void openCollectWindow() override;
    void setCollectText(const QString& text) override;
    void closeCollectWindow() override;
    void yield() override;
    // The print dialog on the current printer: every choice is kept.
    bool choosePrinter(QWidget* owner) override;
    // The program's current printer.
    QPrinter& printer() { return printer_; }

private:
    QWidget* owner_;
    QPrinter printer_{QPrinter::HighResolution};
};

} // namespace reports_ui
