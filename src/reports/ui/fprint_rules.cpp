// The print window's rules that span its tabs: the output target, the
// date, 全選択 and 全解除, the remarks link of the cost-item summaries and
// the comparison project's choice; and the wiring of its commands.
#include "reports/ui/fprint_p.h"

namespace reports_ui {

// The index ties a 比較 button to the text box of the same number, 0 to 3 as connectRules wires
// them.
void FPrint::CommandDiff_Click(int i)
{
    if (!links_.picker)
        return;
    const auto chosen = links_.picker->pick(this, app::ProjectPicker::Purpose::Comparison, project_.database());
    // The first four characters of the choice are dropped, so "ABCDEFG" would show as "EFG" and a
    // choice of four or fewer shows nothing. A cancelled pick leaves the old text.
    if (chosen)
        TextDiff[size_t(i)]->setText(chosen->mid(4));
}

// Unticking only disables the date controls; what they hold stays for the next tick.
void FPrint::Check19_Click()
{
    const bool on = Check19->isChecked();
    GwdateF = on ? 1 : 0;
    for (QWidget* w : {static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text7),
                       static_cast<QWidget*>(Text8)})
        w->setEnabled(on);
    if (on)
        Combo2->show();
}

// Also run on each index change of Combo2, so Gwdate follows the choice without waiting for the
// focus to leave.
void FPrint::Combo2_LostFocus() { Gwdate = FPrint_logic::DateText(Combo2->currentText(), QDate::currentDate()); }

void FPrint::SetKamokuBikoLink()
{
    // Worked out once, before the loop ticks or clears anything, so both summaries follow the same
    // answer.
    const bool linked =
        FPrint_logic::RemarksLinked(ObKamokuBiko[1]->isChecked(), Check9->isChecked(), Check34->isChecked());
    // 部位別集計表 and the type take-off's, with their 範囲, 比較 and page-out box.
    struct Summary {
        QCheckBox *box, *range, *pageOut;
        int comparison;
        FPrintTab* tab;
        bool shown;
    };
    // When tab3Shown_ is false the second row is mostly passed over: its ticks stay, and only its
    // page-out box can still be disabled.
    const Summary summaries[] = {{Check4, Check12, BuibetsuPageOut, 0, summary_, true},
                                 {CkTypeBui, CkTypeBuiRange, BuibetsuPageOut_Type, 3, types_, tab3Shown_}};
    for (const Summary& s : summaries) {
        const FPrint_logic::RemarksLinkState state = FPrint_logic::RemarksLink(linked, s.box->isChecked());
        QCheckBox* diff = CheckDiff[size_t(s.comparison)];
        if (s.shown) {
            // setChecked emits toggled at once when the tick changes, so connected slots finish
            // before the enabling below, which then has the last word.
            if (state.tickSummary)
                s.box->setChecked(true);
            // Opening goes through enableBox, which keeps a report without a program in the table
            // disabled; closing needs no such test.
            if (state.summaryOpen)
                x_->enableBox(s.box, true);
            else
                s.box->setEnabled(false);
            // Clearing wins over opening. When neither is set, the parts stay as they are.
            if (state.clearParts) {
                for (QCheckBox* b : {s.range, diff}) {
                    b->setChecked(false);
                    b->setEnabled(false);
                }
                // Called directly because setChecked emits nothing when the box was already clear,
                // and the tab must still follow the new state.
                s.tab->CheckDiff_Click(s.comparison);
            } else if (state.partsOpen) {
                for (QCheckBox* b : {s.range, diff, s.pageOut})
                    b->setEnabled(true);
                s.tab->CheckDiff_Click(s.comparison);
            }
        }
        if (state.clearParts)
            s.pageOut->setEnabled(false);
    }
}

// Reads Gwout, so it must be set first. Leaving Excel output enables boxes again but does not
// bring back their ticks.
void FPrint::SetOutputReports()
{
    const bool excel = Gwout == 2;
    for (const QString& name : FPrint_logic::NoExcelReports()) {
        auto* b = qobject_cast<QCheckBox*>(controls_.value(name));
        if (excel)
            b->setChecked(false);
        x_->enableBox(b, !excel);
    }
    // These lines follow the loop so that they decide for any box its list also names. Check4
    // stays closed while the remarks link option is chosen, whatever the output target.
    const bool linked = ObKamokuBiko[1]->isChecked();
    x_->enableBox(Check4, !linked);
    x_->enableBox(Check5, true);
    x_->enableBox(CkTypeShiage, true);
    x_->enableBox(Check9, true);
    // Last, so that nothing above can reopen these two without the list right.
    if (!links_.listRight) {
        Check1->setChecked(false);
        Check1->setEnabled(false);
        Check3->setChecked(false);
        Check3->setEnabled(false);
    }
}

void FPrint::Select_All(FPrint_logic::AllBoxes flag)
{
    const int tab = SSTab1->currentIndex();
    auto box = [this](const QString& name) { return qobject_cast<QCheckBox*>(controls_.value(name)); };
    if (flag == FPrint_logic::AllBoxes::Check) {
        // Counts only on the first tab, and there either the visible box or the option is enough.
        const bool kaiKamoku = tab == 0 && (Check34->isVisible() || opt_.kaiKamokuSel == 1);
        for (const QString& name : FPrint_logic::SelectAllBoxes(tab, Gwout == 2, kaiKamoku)) {
            QCheckBox* b = box(name);
            // A disabled box is never ticked, so 全選択 cannot get round the rules that closed it.
            if (b->isEnabled() && registered(name))
                b->setChecked(true);
        }
        return;
    }
    const FPrint_logic::ClearAllNames& clear = FPrint_logic::ClearAllOnTab(tab);
    for (const QString& name : clear.boxes) {
        QCheckBox* b = box(name);
        // The link condition is read anew for each name: if the list unticks Check9, the names
        // after it are judged with the link off, so the list's order matters.
        if (!FPrint_logic::ClearAllKeeps(tab, name, b->isEnabled(),
                                         Check9->isChecked() && ObKamokuBiko[1]->isChecked()))
            b->setChecked(false);
    }
    for (const QString& name : clear.texts)
        qobject_cast<QLineEdit*>(controls_.value(name))->clear();
}

// Meant to run once, after the controls exist; a second call would make each command fire twice.
// Connecting runs no handler by itself.
void FPrint::connectRules()
{
    connect(summary_, &FPrintSummaryTab::kamokuLinkChanged, this, [this] { SetKamokuBikoLink(); });
    for (int i = 0; i < 4; ++i)
        connect(CommandDiff[size_t(i)], &QPushButton::clicked, this, [this, i] { CommandDiff_Click(i); });
    // Output target, date, buttons.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also comes from the button being switched off; the test lets one change of
        // target run the rules once, with Gwout already set.
        if (on) {
            Gwout = 1;
            SetOutputReports();
        }
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Gwout = 0;
            SetOutputReports();
        }
    });
    connect(Option3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Gwout = 2;
            SetOutputReports();
        }
    });
    connect(Check19, &QCheckBox::toggled, this, [this] { Check19_Click(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_LostFocus(); });
    connect(Com_All, &QPushButton::clicked, this, [this] { Select_All(FPrint_logic::AllBoxes::Check); });
    connect(Com_All2, &QPushButton::clicked, this, [this] { Select_All(FPrint_logic::AllBoxes::Clear); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(FPrint_logic::RunCommand::Ok); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(FPrint_logic::RunCommand::Issiki); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        // In an MDI area the surrounding subwindow is closed, so that its frame goes along with
        // the content.
        setEnabled(false);
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
}

} // namespace reports_ui
