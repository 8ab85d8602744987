/*
 * Builds the dialog's controls in code and turns them into the nine text cells that
 * PrintSaglstf::PrintMain takes. The constructor lays out the frames, sets the starting choices,
 * fills the part lists and brings the enabled states into line before it connects the signals. The
 * controls are the only store of the user's choices: cells() reads them afresh at each "Ｏ Ｋ", so
 * one opening can serve several prints with different settings.
 */
#include "reports/ui/data_slist_print.h"

#include "platform/error.h"
#include "platform/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A frame with two option buttons, the first above the second.
QGroupBox* pair(const QString& title, QRadioButton*& first, const QString& a, QRadioButton*& second, const QString& b,
                QWidget* parent)
{
    // The box is the parent of both buttons, and Qt makes radio buttons with the same parent
    // exclusive. Checking one therefore clears the other and leaves the remaining pairs alone.
    auto* box = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(box);
    first = new QRadioButton(a, box);
    second = new QRadioButton(b, box);
    l->addWidget(first);
    l->addWidget(second);
    return box;
}

} // namespace

// `basicInfo` is used only while constructing and is not kept. `services` is held by reference, so
// it must outlive the dialog.
Data_SList_Print::Data_SList_Print(const QString& server, const PrintSaglstf::Sources& sources,
                                   platform::db::Connection* basicInfo, mdlACT::ReportServices& services, QWidget* parent)
    : ModalDialog(parent), server_(server), sources_(sources), services_(services)
{
    setObjectName(QStringLiteral("Data_SList_Print"));
    setWindowTitle(QStringLiteral("出力指示"));

    auto* page = new QGroupBox(QStringLiteral("開始頁"), this);
    Text11 = new QLineEdit(QStringLiteral("1"), page);
    Text11->setValidator(new QIntValidator(1, 9999, Text11));
    (new QHBoxLayout(page))->addWidget(Text11);
    auto* spec = pair(QStringLiteral("規格行　出力"), Option8, QStringLiteral("規格行を出力する"), Option7,
                      QStringLiteral("規格行を出力しない"), this);
    auto* place = pair(QStringLiteral("場所名称出力"), Option6, QStringLiteral("下地材行の場所名称も出力する"), Option5,
                       QStringLiteral("主仕上行の場所名称のみ出力する"), this);

    auto* date = new QGroupBox(QStringLiteral("日付"), this);
    auto* dl = new QGridLayout(date);
    auto* formLabel = new QLabel(QStringLiteral("日付タイプ"), date);
    Combo4 = new QComboBox(date);
    Combo4->addItems({QStringLiteral("9999年99月99日"), QStringLiteral("9999／99／99"), QStringLiteral("9999．99．99")});
    // The index, not the text, goes to DateCell, so the order of the three patterns matters as
    // much as their wording.
    Combo4->setCurrentIndex(0);
    Check19 = new QCheckBox(QStringLiteral("日付印刷"), date);
    const QDate today = QDate::currentDate();
    // Space padding keeps the widths fixed at 4, 2 and 2 characters: July goes in as " 7", not "7"
    // or "07".
    Text3 = new QLineEdit(QString::number(today.year()).rightJustified(4, u' '), date);
    Text7 = new QLineEdit(QString::number(today.month()).rightJustified(2, u' '), date);
    Text8 = new QLineEdit(QString::number(today.day()).rightJustified(2, u' '), date);
    auto* y = new QLabel(QStringLiteral("        年"), date);
    auto* m = new QLabel(QStringLiteral("     月"), date);
    auto* d = new QLabel(QStringLiteral("     日"), date);
    dl->addWidget(Check19, 0, 0, 1, 2);
    dl->addWidget(formLabel, 1, 0);
    dl->addWidget(Combo4, 1, 1, 1, 5);
    dl->addWidget(Text3, 2, 0);
    dl->addWidget(y, 2, 1);
    dl->addWidget(Text7, 2, 2);
    dl->addWidget(m, 2, 3);
    dl->addWidget(Text8, 2, 4);
    dl->addWidget(d, 2, 5);
    // Check19 itself stays out of this list, since Check19_Click() disables what is in it and the
    // box could not be ticked again. Check1 is left out of rangeControls_ for the same reason.
    dateControls_ = {formLabel, Combo4, Text3, Text7, Text8, y, m, d};

    auto* out = pair(QStringLiteral("出力先"), Option4, QStringLiteral("画     面"), Option3, QStringLiteral("プリンター"), this);

    auto* range = new QGroupBox(this);
    auto* rl = new QGridLayout(range);
    Check1 = new QCheckBox(QStringLiteral("範囲"), range);
    auto* p1 = new QLabel(QStringLiteral("部位１"), range);
    auto* p2 = new QLabel(QStringLiteral("部位２"), range);
    Combo1 = new QComboBox(range);
    Combo2 = new QComboBox(range);
    rl->addWidget(Check1, 0, 0, 1, 2);
    rl->addWidget(p1, 1, 0);
    rl->addWidget(Combo1, 1, 1);
    rl->addWidget(p2, 2, 0);
    rl->addWidget(Combo2, 2, 1);
    rangeControls_ = {p1, p2, Combo1, Combo2};

    Command1 = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    Command2 = new QPushButton(QStringLiteral("終了"), this);
    // In a QDialog push buttons are auto-default, so Enter in a field could press one. With this
    // off, Enter does not start a print or close the dialog that way.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* grid = new QGridLayout;
    grid->addWidget(page, 0, 0);
    grid->addWidget(out, 0, 1);
    grid->addWidget(spec, 1, 0);
    grid->addWidget(place, 1, 1);
    grid->addWidget(date, 2, 0, 1, 2);
    grid->addWidget(range, 3, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The switches as the basic information sets them; the screen; today.
    const PrintSaglstf::Defaults defaults = PrintSaglstf::Opt_Read(basicInfo);
    (defaults.kikaku != 0 ? Option8 : Option7)->setChecked(true);
    (defaults.basyo != 0 ? Option6 : Option5)->setChecked(true);
    // One button of each pair is checked from the start, so cells() needs to test only one of the
    // two.
    Option4->setChecked(true);
    QStringList parts;
    if (sources_.library) {
        try {
            parts = PrintSaglstf::FillPartLists(*sources_.library, sources_.nameMaster);
        } catch (const platform::Error&) {
            // The lists stay empty; the print says what it cannot read.
        }
    }
    Combo1->addItems(parts);
    Combo2->addItems(parts);
    // Adding items to an empty combo box selects the first one. Index -1 undoes that, so that
    // cells() can tell "no part chosen" from the first part.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    // Called by hand because toggled fires only on a change. Both boxes start unchecked, so the
    // date and range controls start disabled.
    Check19_Click();
    Check1_Click();

    connect(Check19, &QCheckBox::toggled, this, [this] { Check19_Click(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    // activated fires for a choice by the user, not for setCurrentIndex() in code.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { closeByButton(QDialog::Accepted); });
}

void Data_SList_Print::Check19_Click()
{
    for (QWidget* w : dateControls_)
        w->setEnabled(Check19->isChecked());
}

void Data_SList_Print::Check1_Click()
{
    for (QWidget* w : rangeControls_)
        w->setEnabled(Check1->isChecked());
}

// Keeps the end of the range from falling before a newly chosen start. Both lists hold the same
// parts in the same order, so indexes compare directly: choosing 4 in Combo1 moves Combo2 from 2
// or -1 to 4, but leaves it at 6.
void Data_SList_Print::Combo1_Click()
{
    if (Combo2->currentIndex() < Combo1->currentIndex())
        Combo2->setCurrentIndex(Combo1->currentIndex());
}

// The cells are positional, so their order must stay as it is. With the range off, the fixed cells
// "   " and "ZZZ" go out whatever the combo boxes show.
QStringList Data_SList_Print::cells() const
{
    const auto item = [](const QComboBox* c) -> std::optional<QString> {
        if (c->currentIndex() < 0)
            return std::nullopt;
        return c->currentText();
    };
    const bool range = Check1->isChecked();
    // A blank page field counts as page 1, and the trip through toInt() drops leading zeros: "007"
    // becomes "7".
    const QString page = Text11->text().trimmed().isEmpty() ? QStringLiteral("1") : QString::number(Text11->text().trimmed().toInt());
    return {server_,
            QString(),
            PrintSaglstf::DateCell(Check19->isChecked(), Text3->text(), Text7->text(), Text8->text(), Combo4->currentIndex()),
            Option4->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
            range ? PrintSaglstf::RangeCell(item(Combo1), QStringLiteral("   ")) : QStringLiteral("   "),
            range ? PrintSaglstf::RangeCell(item(Combo2), QStringLiteral("ZZZ")) : QStringLiteral("ZZZ"),
            Option8->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
            Option6->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
            page};
}

void Data_SList_Print::Command1_Click()
{
    // Tested before the wait cursor is set, so this message appears under the normal cursor. A
    // name of spaces alone counts as empty.
    if (server_.trimmed().isEmpty()) {
        services_.messages().msgBox(QStringLiteral("サーバー名取得エラー"), platform::mb::Exclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A new context for each press, so nothing held in it carries over from an earlier print.
    mdlACT::RunContext ctx;
    ctx.services = &services_;
    try {
        PrintSaglstf::PrintMain(ctx, sources_, cells());
    } catch (const platform::Error& e) {
        // The error ends here and control falls through to the cursor restore below; the dialog
        // stays open for another try.
        services_.messages().msgBox(e.description(), platform::mb::Critical, QStringLiteral("印刷"));
    }
    QApplication::restoreOverrideCursor();
}
