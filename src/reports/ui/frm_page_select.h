#pragma once
// The page-range dialog "印刷": all pages or a range, then the printer.
// The boxes show the numbers printed on the pages; the run keeps positions.
#include "reports/runtime/run_context.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace reports_ui {

// The printer dialog behind the page-range dialog: true when the user
// confirmed a printer (every choice made there is kept by the printer).
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    virtual bool choosePrinter(QWidget* owner) = 0;
};

class Frm_PageSelect : public QDialog {
    Q_OBJECT
public:
    Frm_PageSelect(mdlACT::RunContext& ctx, PrinterChooser& printers, QWidget* parent = nullptr);
    // 0 confirmed (ctx.PageFrom and ctx.PageTo hold the positions), -1 cancelled.
    int Display();

    QGroupBox* Frame1;
    QRadioButton* Option1[2];
    QSpinBox* Pstart;
    QSpinBox* Pend;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    mdlACT::RunContext& ctx_;
    PrinterChooser& printers_;
    int result_ = -1;
    void OKButton_Click();
    void setRangeEnabled(bool on);
};

} // namespace reports_ui
