// The print window's second tab 帳票出力指示２: the proof list, the proof
// error list, the name lists and the finish list, and their ranges.
#include "reports/ui/fprint_p.h"

namespace reports_ui {

// Builds the controls of the tab frame by frame and connects them only once they exist, since the
// handlers reach several of them through c_. The proof list and the finish list have a range, so
// they get a rule that runs over their range controls; the three lists between them have none, and
// their tick only sets a flag to 1 or 0.
FPrintListTab::FPrintListTab(FPrintContext& context, FPrintControls& controls, FPrintFlags& flags)
    : FPrintTab(context, controls, flags)
{
    setObjectName(QStringLiteral("FPrintListTab"));
    QWidget* page = this;
    auto* v = new QVBoxLayout(page);
    c_.Check1 = check(QStringLiteral("Check1"), QStringLiteral("プルーフリスト"));
    c_.Check20 = check(QStringLiteral("Check20"), QStringLiteral("範囲"));
    c_.Combo1 = combo(QStringLiteral("Combo1"));
    c_.Text9 = text(QStringLiteral("Text9"), false);
    c_.Text10 = text(QStringLiteral("Text10"), false);
    v->addWidget(reportFrame(page, {{c_.Check1, c_.Check20, label(QStringLiteral("画面"), c_.Combo1), c_.Combo1,
                                     label(QStringLiteral("SEQ"), c_.Text9), c_.Text9, c_.Text10}}));
    c_.Check11 = check(QStringLiteral("Check11"), QStringLiteral("プルーフエラーリスト"));
    v->addWidget(reportFrame(page, {{c_.Check11}}));
    c_.Check2 = check(QStringLiteral("Check2"), QStringLiteral("登録名称リスト"));
    v->addWidget(reportFrame(page, {{c_.Check2}}));
    c_.Check18 = check(QStringLiteral("Check18"), QStringLiteral("名称未登録リスト"));
    v->addWidget(reportFrame(page, {{c_.Check18}}));
    c_.Check3 = check(QStringLiteral("Check3"), QStringLiteral("仕上リスト"));
    c_.Check21 = check(QStringLiteral("Check21"), QStringLiteral("範囲"));
    c_.Combo20 = combo(QStringLiteral("Combo20"));
    c_.Combo21 = combo(QStringLiteral("Combo21"));
    c_.Text11 = text(QStringLiteral("Text11"));
    v->addWidget(reportFrame(page, {{c_.Check3, c_.Check21, label(QStringLiteral("部位"), c_.Combo20), c_.Combo20,
                                     c_.Combo21, label(QStringLiteral("開始頁"), c_.Text11), c_.Text11}}));
    v->addStretch();

    reportBox(c_.Check1, &f_.GwPruf, c_.Check20, {c_.Combo1, c_.Text9, c_.Text10}, [this] { Check20_Click(); });
    connect(c_.Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(c_.Check11, &QCheckBox::toggled, this, [this](bool on) { f_.GwPruferr = on ? 1 : 0; });
    connect(c_.Check2, &QCheckBox::toggled, this, [this](bool on) { f_.GwToroku = on ? 1 : 0; });
    connect(c_.Check18, &QCheckBox::toggled, this, [this](bool on) { f_.GwMitorok = on ? 1 : 0; });
    reportBox(c_.Check3, &f_.GwSiagel, c_.Check21, {c_.Combo20, c_.Combo21, c_.Text11}, [this] {
        plainRange(c_.Check3, c_.Check21, {c_.Combo20, c_.Combo21, c_.Text11});
    });
    connect(c_.Combo20, &QComboBox::currentIndexChanged, this, [this] { fromTo(c_.Combo20, c_.Combo21); });
}

// Lets ProofRange decide from the report tick, the range tick and whether a screen is chosen, then
// applies its two answers. It changes no values. The restore also calls it directly, after setting
// the tick and the screen itself.
void FPrintListTab::Check20_Click()
{
    const auto state =
        FPrint_logic::ProofRange(c_.Check1->isChecked(), c_.Check20->isChecked(), c_.Combo1->currentIndex() > 0);
    c_.Combo1->setEnabled(state.screen);
    c_.Text9->setEnabled(state.numbers);
    c_.Text10->setEnabled(state.numbers);
}

// Index 0 is the blank entry and -1 no choice, so both count as no screen. Choosing 仕上表 (index 3)
// opens both SEQ boxes; going back to the blank entry locks and empties them, so that no numbers
// stay behind without a screen.
void FPrintListTab::Combo1_Click()
{
    const bool chosen = c_.Combo1->currentIndex() > 0;
    c_.Text9->setEnabled(chosen);
    c_.Text10->setEnabled(chosen);
    if (!chosen) {
        c_.Text9->clear();
        c_.Text10->clear();
    }
}

} // namespace reports_ui
