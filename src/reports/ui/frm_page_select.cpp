/*
 * Asks which pages to print and then for the printer, and writes the answer into the run context
 * it was given. The boxes work in printed page numbers while the context keeps positions, so the
 * constructor adds FirstPageNo - 1 and the OK handler takes it off again. Display runs the dialog
 * modally and returns result_, which becomes 0 only after a printer is confirmed.
 */
#include "reports/ui/frm_page_select.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace reports_ui {

Frm_PageSelect::Frm_PageSelect(mdlACT::RunContext& ctx, PrinterChooser& printers, QWidget* parent)
    : QDialog(parent), ctx_(ctx), printers_(printers)
{
    setWindowTitle(QStringLiteral("印刷"));
    setModal(true);
    Frame1 = new QGroupBox(QStringLiteral("印刷範囲"), this);
    Option1[0] = new QRadioButton(QStringLiteral("すべて"), Frame1);
    Option1[1] = new QRadioButton(QStringLiteral("範囲指定"), Frame1);
    Pstart = new QSpinBox(Frame1);
    Pend = new QSpinBox(Frame1);
    Label1 = new QLabel(QStringLiteral("ページ目から"), Frame1);
    Label2 = new QLabel(QStringLiteral("ページ目まで"), Frame1);
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Option1[0], 0, 0);
    grid->addWidget(Option1[1], 1, 0);
    grid->addWidget(Pstart, 1, 1);
    grid->addWidget(Label1, 1, 2);
    grid->addWidget(Pend, 2, 1);
    grid->addWidget(Label2, 2, 2);
    OKButton = new QPushButton(QStringLiteral("ＯＫ"), this);
    CancelButton = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* box = new QVBoxLayout(this);
    box->addWidget(Frame1);
    box->addLayout(buttons);

    // The boxes hold printed page numbers between the first and last page.
    const int base = ctx_.FirstPageNo - 1;
    // The range goes first because a spin box clamps setValue to its current range, 0 to 99 by
    // default. With FirstPageNo 5 and positions 1 to 10, base is 4 and the boxes run from 5 to 14.
    for (QSpinBox* s : {Pstart, Pend})
        s->setRange(ctx_.PageFrom + base, ctx_.PageTo + base);
    Pstart->setValue(ctx_.PageFrom + base);
    Pend->setValue(ctx_.PageTo + base);
    Option1[0]->setChecked(true);
    setRangeEnabled(false);

    // Connected after the starting values are set: setValue above would otherwise emit
    // valueChanged and switch the choice from all pages to the range.
    connect(Option1[1], &QRadioButton::toggled, this, &Frm_PageSelect::setRangeEnabled);
    connect(Pstart, &QSpinBox::valueChanged, this, [this] { Option1[1]->setChecked(true); });
    connect(Pend, &QSpinBox::valueChanged, this, [this] { Option1[1]->setChecked(true); });
    connect(OKButton, &QPushButton::clicked, this, &Frm_PageSelect::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        result_ = -1;
        reject();
    });
}

void Frm_PageSelect::setRangeEnabled(bool on)
{
    Pstart->setEnabled(on);
    Pend->setEnabled(on);
}

void Frm_PageSelect::OKButton_Click()
{
    if (Option1[1]->isChecked()) {
        const int base = ctx_.FirstPageNo - 1;
        // With base 4, entries 9 and 7 become positions 5 and 3; min and max then store 3 to 5, so
        // the order of entry does not matter.
        const int a = Pstart->value() - base, b = Pend->value() - base;
        ctx_.PageFrom = std::min(a, b);
        ctx_.PageTo = std::max(a, b);
    }
    ctx_.PrintOutKbn = 0;
    if (!printers_.choosePrinter(this))
        return; // the range dialog stays open with its choices
    result_ = 0;
    accept();
}

int Frm_PageSelect::Display()
{
    // Reset for each showing: Escape or the window's close button sets no result of its own and so
    // counts as cancelled.
    result_ = -1;
    exec();
    return result_;
}

} // namespace reports_ui
