/*
 * Asks for one of two list orders and returns it as an optional. Display hides the visible
 * windows, runs the dialog modally, shows the windows again and then reads the flag. Only 実行 sets
 * the flag and a rejection clears it, so an empty result means that no order was chosen.
 */
#include "fittings/ui/frm_joinery_sort_conditions.h"

#include "common/pickers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fittings::ui {

FrmJoinerySortConditions::FrmJoinerySortConditions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmJoinerySortConditions"));
    setWindowTitle(QStringLiteral("建具ソート条件"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("建具一覧を以下の条件でソート表示する。"), this));
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QVBoxLayout(frame);
    Option1[0] = new QRadioButton(QStringLiteral("仕上区分、内外、科目、集計"), frame);
    Option1[1] = new QRadioButton(QStringLiteral("内外、仕上区分、科目、集計"), frame);
    for (QRadioButton* b : Option1)
        options->addWidget(b);
    // One option is checked from the start, and buttons in one frame exclude each other, so 実行
    // finds a choice.
    Option1[0]->setChecked(true);
    top->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("実行"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    top->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (Option1[0]->isChecked())
            flag_ = store::ListOrder::FinishClassFirst;
        else if (Option1[1]->isChecked())
            flag_ = store::ListOrder::InsideOutsideFirst;
        accept();
    });
    // The close box is キャンセル.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Esc, the close box and the button all end in rejected, so this one handler covers them.
    connect(this, &QDialog::rejected, this, [this] { flag_.reset(); });
}

std::optional<store::ListOrder> FrmJoinerySortConditions::Display(QWidget* parent, const func::WindowSet* windows)
{
    // exec() runs an event loop in which a hidden window may be destroyed; its QPointer then turns
    // null and the loop below skips it.
    std::vector<QPointer<QWidget>> hidden;
    if (windows)
        for (const char* name : {"Frm_ErrorList", "Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace",
                                 "Frm_TateguAllReplace2", "Data_D9_MazikiriS", "Data_D9_TateguS"})
            if (auto* w = qobject_cast<QWidget*>(windows->find(QLatin1String(name))); w && w->isVisible()) {
                // Only windows that were visible are remembered, so one that was already hidden
                // does not appear afterwards.
                w->hide();
                hidden.emplace_back(w);
            }
    FrmJoinerySortConditions dialog(parent);
    dialog.exec();
    for (const QPointer<QWidget>& w : hidden)
        if (w)
            w->show();
    return dialog.sortFlag();
}

} // namespace fittings::ui
