// The print window's third tab 帳票出力指示３: the reports of the type
// take-off, their ranges and the by-part summary's comparison; the window
// hides the tab when the project has no type take-off.
#include "reports/ui/fprint_p.h"

namespace reports_ui {

// Controls are built first and wired last: check, combo and text put each widget into c_,
// reportFrame lays them out report by report, and connectRules then hooks the signals. From there
// a toggle or a new choice runs a rule that reads the widgets, asks FPrint_logic what may open,
// and applies the answer. FPrint::collect later reads the same widgets, so what a rule leaves in a
// combo is what gets stored.
FPrintTypeTab::FPrintTypeTab(FPrintContext& context, FPrintControls& controls, FPrintFlags& flags)
    : FPrintTab(context, controls, flags)
{
    setObjectName(QStringLiteral("FPrintTypeTab"));
    QWidget* page = this;
    auto* v = new QVBoxLayout(page);
    // Slot 3 of the comparison arrays belongs to this tab; collect stores slots 0 to 2 for the
    // summaries of the first tab.
    c_.CheckDiff[3] = check(QStringLiteral("CheckDiff3"), QStringLiteral("比較"));
    c_.CommandDiff[3] = button(QStringLiteral("CommandDiff3"), QStringLiteral("物件選択"));
    // Digits-only input is switched off because this field holds a project name, which collect
    // stores as text.
    c_.TextDiff[3] = text(QStringLiteral("TextDiff3"), false);
    c_.TextDiff[3]->setMaximumWidth(200);
    // Slots 2 and 3 hold this tab's bracket pair: 2 % 2 is 0 and gives the opening bracket, 3
    // gives the closing one. They enclose the per-type boxes of the two door summaries further
    // down.
    for (int i = 2; i < 4; ++i) {
        c_.lblTateHonSyu[size_t(i)] = new QLabel(i % 2 == 0 ? QStringLiteral("(") : QStringLiteral(")"), this);
        c_.lblTateSyu[size_t(i)] = new QLabel(i % 2 == 0 ? QStringLiteral("(") : QStringLiteral(")"), this);
    }
    v->addWidget(new QLabel(QStringLiteral("タイプ積算"), page));
    c_.CkTypeBui = check(QStringLiteral("CkTypeBui"), QStringLiteral("部位別集計表"));
    c_.CkTypeBuiRange = check(QStringLiteral("CkTypeBuiRange"), QStringLiteral("範囲"));
    c_.CmbShiage1 = combo(QStringLiteral("CmbShiage1"));
    c_.CmbBuiFrom1 = combo(QStringLiteral("CmbBuiFrom1"));
    c_.CmbBuiTo1 = combo(QStringLiteral("CmbBuiTo1"));
    c_.TxtTypeBuiStart = text(QStringLiteral("TxtTypeBuiStart"));
    c_.BuibetsuPageOut_Type = check(QStringLiteral("BuibetsuPageOut_Type"), QStringLiteral("仕上計算書の頁番号出力"));
    v->addWidget(
        reportFrame(page, {{c_.CkTypeBui, c_.CkTypeBuiRange, label(QStringLiteral("仕上区分"), c_.CmbShiage1),
                            c_.CmbShiage1, label(QStringLiteral("部位"), c_.CmbBuiFrom1), c_.CmbBuiFrom1, c_.CmbBuiTo1,
                            label(QStringLiteral("開始頁"), c_.TxtTypeBuiStart), c_.TxtTypeBuiStart},
                           {c_.CheckDiff[3], c_.CommandDiff[3], c_.TextDiff[3], c_.BuibetsuPageOut_Type}}));
    c_.CkTypeShiage = check(QStringLiteral("CkTypeShiage"), QStringLiteral("仕上計算書"));
    c_.CkTypeShiageRange = check(QStringLiteral("CkTypeShiageRange"), QStringLiteral("範囲"));
    c_.CmbShiage2 = combo(QStringLiteral("CmbShiage2"));
    c_.CmbTypeFrom1 = combo(QStringLiteral("CmbTypeFrom1"));
    c_.CmbTypeTo1 = combo(QStringLiteral("CmbTypeTo1"));
    c_.CmbFloorFrom1 = combo(QStringLiteral("CmbFloorFrom1"));
    c_.CmbFloorTo1 = combo(QStringLiteral("CmbFloorTo1"));
    c_.TxtTypeShiageStart = text(QStringLiteral("TxtTypeShiageStart"));
    v->addWidget(reportFrame(
        page, {{c_.CkTypeShiage, c_.CkTypeShiageRange, label(QStringLiteral("仕上区分"), c_.CmbShiage2), c_.CmbShiage2,
                label(QStringLiteral("ﾀｲﾌﾟ"), c_.CmbTypeFrom1), c_.CmbTypeFrom1, c_.CmbTypeTo1,
                label(QStringLiteral("部屋No"), c_.CmbFloorFrom1), c_.CmbFloorFrom1, c_.CmbFloorTo1,
                label(QStringLiteral("開始頁"), c_.TxtTypeShiageStart), c_.TxtTypeShiageStart}}));
    // Fills the four controls that the plainer reports share. The pointers come in by reference so
    // that the members of c_ themselves are set, which has to happen before reportFrame reads
    // them. The 範囲 box takes its name from the report: CkTypeHikaku gives CkTypeHikakuRange.
    auto simple = [&](QCheckBox*& box, const QString& name, const QString& caption, QCheckBox*& range, QComboBox*& kbn,
                      const QString& kbnName, QLineEdit*& start, const QString& startName) {
        box = check(name, caption);
        range = check(name + QStringLiteral("Range"), QStringLiteral("範囲"));
        kbn = combo(kbnName);
        start = text(startName);
    };
    simple(c_.CkTypeHikaku, QStringLiteral("CkTypeHikaku"), QStringLiteral("仕上比較表"), c_.CkTypeHikakuRange,
           c_.CmbShiage3, QStringLiteral("CmbShiage3"), c_.TxtTypeHikakuStart, QStringLiteral("TxtTypeHikakuStart"));
    v->addWidget(reportFrame(
        page, {{c_.CkTypeHikaku, c_.CkTypeHikakuRange, label(QStringLiteral("仕上区分"), c_.CmbShiage3), c_.CmbShiage3,
                label(QStringLiteral("開始頁"), c_.TxtTypeHikakuStart), c_.TxtTypeHikakuStart}}));
    simple(c_.CkTypeTateKei, QStringLiteral("CkTypeTateKei"), QStringLiteral("建具計算書"), c_.CkTypeTateKeiRange,
           c_.CmbShiage4, QStringLiteral("CmbShiage4"), c_.TxtTypeTateKeiStart, QStringLiteral("TxtTypeTateKeiStart"));
    v->addWidget(reportFrame(
        page, {{c_.CkTypeTateKei, c_.CkTypeTateKeiRange, label(QStringLiteral("仕上区分"), c_.CmbShiage4),
                c_.CmbShiage4, label(QStringLiteral("開始頁"), c_.TxtTypeTateKeiStart), c_.TxtTypeTateKeiStart}}));
    simple(c_.CkTypeTateHon, QStringLiteral("CkTypeTateHon"), QStringLiteral("建具本体集計表"), c_.CkTypeTateHonRange,
           c_.CmbShiage5, QStringLiteral("CmbShiage5"), c_.TxtTypeTateHonStart, QStringLiteral("TxtTypeTateHonStart"));
    c_.CkTypeHonSyu = check(QStringLiteral("CkTypeHonSyu"), QStringLiteral("ﾀｲﾌﾟ別に集計する"));
    v->addWidget(
        reportFrame(page, {{c_.CkTypeTateHon, c_.lblTateHonSyu[2], c_.CkTypeHonSyu, c_.lblTateHonSyu[3],
                            c_.CkTypeTateHonRange, label(QStringLiteral("仕上区分"), c_.CmbShiage5), c_.CmbShiage5,
                            label(QStringLiteral("開始頁"), c_.TxtTypeTateHonStart), c_.TxtTypeTateHonStart}}));
    simple(c_.CkTypeTateSyu, QStringLiteral("CkTypeTateSyu"), QStringLiteral("建具集計表"), c_.CkTypeTateSyuRange,
           c_.CmbShiage6, QStringLiteral("CmbShiage6"), c_.TxtTypeTateSyuStart, QStringLiteral("TxtTypeTateSyuStart"));
    c_.CkTypeSyu = check(QStringLiteral("CkTypeSyu"), QStringLiteral("ﾀｲﾌﾟ別に集計する"));
    c_.CmbZairyouFrom1 = combo(QStringLiteral("CmbZairyouFrom1"));
    c_.CmbZairyouTo1 = combo(QStringLiteral("CmbZairyouTo1"));
    c_.CmbNaigai1 = combo(QStringLiteral("CmbNaigai1"));
    v->addWidget(reportFrame(
        page,
        {{c_.CkTypeTateSyu, c_.lblTateSyu[2], c_.CkTypeSyu, c_.lblTateSyu[3], c_.CkTypeTateSyuRange,
          label(QStringLiteral("材料区分"), c_.CmbZairyouFrom1), c_.CmbZairyouFrom1, c_.CmbZairyouTo1,
          label(QStringLiteral("内外"), c_.CmbNaigai1), c_.CmbNaigai1, label(QStringLiteral("仕上区分"), c_.CmbShiage6),
          c_.CmbShiage6, label(QStringLiteral("開始頁"), c_.TxtTypeTateSyuStart), c_.TxtTypeTateSyuStart}}));
    simple(c_.CkTypeTateT, QStringLiteral("CkTypeTateT"), QStringLiteral("建具タイプ別集計表"), c_.CkTypeTateTRange,
           c_.CmbShiage7, QStringLiteral("CmbShiage7"), c_.TxtTypeTateTStart, QStringLiteral("TxtTypeTateTStart"));
    c_.CmbNaigai2 = combo(QStringLiteral("CmbNaigai2"));
    v->addWidget(reportFrame(page, {{c_.CkTypeTateT, c_.CkTypeTateTRange, label(QStringLiteral("内外"), c_.CmbNaigai2),
                                     c_.CmbNaigai2, label(QStringLiteral("仕上区分"), c_.CmbShiage7), c_.CmbShiage7,
                                     label(QStringLiteral("開始頁"), c_.TxtTypeTateTStart), c_.TxtTypeTateTStart}}));
    v->addStretch();
    // Has to stay last: connect needs existing senders, and the control lists handed to the rules
    // copy the pointers as they are at that moment.
    connectRules();
}

void FPrintTypeTab::connectRules()
{
    connect(c_.CheckDiff[3], &QCheckBox::toggled, this, [this] { CheckDiff_Click(3); });
    // Wires a report whose range has no rule of its own. No flag is passed, since collect reads
    // this tab's report boxes directly. The inner lambda copies box, range and controls because it
    // outlives this call; references to them would dangle.
    auto typeRange = [this](QCheckBox* box, QCheckBox* range, QList<QWidget*> controls) {
        reportBox(box, nullptr, range, controls, [=, this] { plainRange(box, range, controls); });
    };
    typeRange(c_.CkTypeBui, c_.CkTypeBuiRange, {c_.CmbShiage1, c_.CmbBuiFrom1, c_.CmbBuiTo1, c_.TxtTypeBuiStart});
    // A second slot on the same box, for the controls outside the range list. Closing the report
    // shuts the project button and name outright, while opening it leaves them to CheckDiff_Click,
    // so they open only as far as the comparison box allows.
    connect(c_.CkTypeBui, &QCheckBox::toggled, this, [this](bool on) {
        c_.CheckDiff[3]->setEnabled(on);
        c_.BuibetsuPageOut_Type->setEnabled(on);
        if (!on) {
            c_.CommandDiff[3]->setEnabled(false);
            c_.TextDiff[3]->setEnabled(false);
        } else {
            CheckDiff_Click(3);
        }
    });
    // This sheet has a rule of its own because its combos open in stages: class, then types, then
    // rooms.
    reportBox(c_.CkTypeShiage, nullptr, c_.CkTypeShiageRange,
              {c_.CmbShiage2, c_.CmbTypeFrom1, c_.CmbTypeTo1, c_.CmbFloorFrom1, c_.CmbFloorTo1, c_.TxtTypeShiageStart},
              [this] { typeSiageRange(); });
    // Connected after reportBox, which opens 範囲 along with the report, so that this slot can close
    // 範囲 again while page number output is ticked. Unticking the sheet also unticks the page
    // number output, since that option needs the sheet; the change then runs
    // BuibetsuPageOut_Type_Click.
    connect(c_.CkTypeShiage, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            c_.CkTypeShiageRange->setEnabled(!c_.BuibetsuPageOut_Type->isChecked());
        else
            c_.BuibetsuPageOut_Type->setChecked(false);
    });
    connect(c_.BuibetsuPageOut_Type, &QCheckBox::toggled, this, [this] { BuibetsuPageOut_Type_Click(); });
    typeRange(c_.CkTypeHikaku, c_.CkTypeHikakuRange, {c_.CmbShiage3, c_.TxtTypeHikakuStart});
    typeRange(c_.CkTypeTateKei, c_.CkTypeTateKeiRange, {c_.CmbShiage4, c_.TxtTypeTateKeiStart});
    typeRange(c_.CkTypeTateHon, c_.CkTypeTateHonRange, {c_.CmbShiage5, c_.TxtTypeTateHonStart});
    typeRange(c_.CkTypeTateSyu, c_.CkTypeTateSyuRange,
              {c_.CmbZairyouFrom1, c_.CmbZairyouTo1, c_.CmbNaigai1, c_.CmbShiage6, c_.TxtTypeTateSyuStart});
    typeRange(c_.CkTypeTateT, c_.CkTypeTateTRange, {c_.CmbNaigai2, c_.CmbShiage7, c_.TxtTypeTateTStart});
    // The per-type box and its two brackets are not part of the range, so they follow the report
    // box alone and stay open when 範囲 is unticked.
    for (auto [box, syu, a, b] :
         {std::tuple{c_.CkTypeTateHon, c_.CkTypeHonSyu, 2, 3}, std::tuple{c_.CkTypeTateSyu, c_.CkTypeSyu, 2, 3}}) {
        // Points into c_ rather than at a copy, so the slot reads the labels at the time of the
        // toggle; c_ has to outlive the connection.
        auto* labels = box == c_.CkTypeTateHon ? &c_.lblTateHonSyu : &c_.lblTateSyu;
        connect(box, &QCheckBox::toggled, this, [syu, labels, a, b](bool on) {
            syu->setEnabled(on);
            (*labels)[size_t(a)]->setEnabled(on);
            (*labels)[size_t(b)]->setEnabled(on);
        });
    }
    connect(c_.CmbShiage2, &QComboBox::currentIndexChanged, this, [this] { CmbShiage2_Rule(); });
    // The two types share one rule, but the flag matters: a change of the start type is ignored
    // during a load, while a change of the end type still fills the rooms. A load therefore needs
    // the start type in place before the end type.
    connect(c_.CmbTypeFrom1, &QComboBox::currentIndexChanged, this, [this] { typeFloorRule(false); });
    connect(c_.CmbTypeTo1, &QComboBox::currentIndexChanged, this, [this] { typeFloorRule(true); });
    // Rooms can be put in order only within one type. From a late room of one type to an early
    // room of the next is a valid range, so with different types the end room is left alone.
    connect(c_.CmbFloorFrom1, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading() && shown(c_.CmbTypeFrom1) == shown(c_.CmbTypeTo1))
            fromTo(c_.CmbFloorFrom1, c_.CmbFloorTo1);
    });
    connect(c_.CmbBuiFrom1, &QComboBox::currentIndexChanged, this, [this] { fromTo(c_.CmbBuiFrom1, c_.CmbBuiTo1); });
    connect(c_.CmbZairyouFrom1, &QComboBox::currentIndexChanged, this,
            [this] { fromTo(c_.CmbZairyouFrom1, c_.CmbZairyouTo1); });
}

// Runs on each change of the page number option, including the one caused by unticking the sheet.
// PageOut decides between forcing the sheet on in full, reopening its range, or leaving everything
// as it is.
void FPrintTypeTab::BuibetsuPageOut_Type_Click()
{
    const FPrint_logic::PageOutStep step =
        FPrint_logic::PageOut(c_.BuibetsuPageOut_Type->isChecked(), c_.CkTypeShiage->isChecked());
    if (step.tickSheet) {
        // Ticking comes first because its slots may open the range controls; the lines after it
        // then close them. If the sheet was ticked already, no signal is sent, so the controls
        // have to be closed here by hand.
        c_.CkTypeShiage->setChecked(true);
        c_.CkTypeShiageRange->setChecked(false);
        c_.CkTypeShiageRange->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(c_.CmbShiage2), static_cast<QWidget*>(c_.CmbTypeFrom1),
                           static_cast<QWidget*>(c_.CmbTypeTo1), static_cast<QWidget*>(c_.CmbFloorFrom1),
                           static_cast<QWidget*>(c_.CmbFloorTo1), static_cast<QWidget*>(c_.TxtTypeShiageStart)})
            w->setEnabled(false);
    } else if (step.rangeRule) {
        // The 範囲 box is set before the range rule runs, which then opens the combos by what is
        // ticked and chosen.
        c_.CkTypeShiageRange->setEnabled(step.rangeEnabled);
        typeSiageRange();
    }
}

// Applies the staged range of the finish sheet in one pass, from the ticks and the current
// choices. It changes only what is enabled, not lists or selections, so it can be called again at
// will.
void FPrintTypeTab::typeSiageRange()
{
    // Row 0 counts as no choice and an empty combo reports -1, so the test is > 0 throughout. The
    // rooms depend on both types: a start type with an end type still at row 0 passes false.
    const auto state = FPrint_logic::TypeSheetRange(
        c_.CkTypeShiage->isChecked(), c_.CkTypeShiageRange->isChecked(), c_.CmbShiage2->currentIndex() > 0,
        c_.CmbTypeFrom1->currentIndex() > 0 && c_.CmbTypeTo1->currentIndex() > 0);
    c_.CmbShiage2->setEnabled(state.heads);
    c_.TxtTypeShiageStart->setEnabled(state.heads);
    c_.CmbTypeFrom1->setEnabled(state.types);
    c_.CmbTypeTo1->setEnabled(state.types);
    c_.CmbFloorFrom1->setEnabled(state.floors);
    c_.CmbFloorTo1->setEnabled(state.floors);
}

// The types belong to a finish class, so a new class replaces both type lists and empties the
// rooms. There is no loading check: a load needs these lists too before it can select a type.
void FPrintTypeTab::CmbShiage2_Rule()
{
    // Without a class there is nothing to list, so all four dependent combos are emptied as well
    // as closed, and no old type or room can be stored.
    if (c_.CmbShiage2->currentIndex() <= 0) {
        for (QComboBox* c : {c_.CmbTypeFrom1, c_.CmbTypeTo1, c_.CmbFloorFrom1, c_.CmbFloorTo1}) {
            setList(c, {});
            c->setEnabled(false);
        }
        return;
    }
    // Stays empty if the query fails. The error is told to the user and the code goes on, so the
    // combos end up empty instead of showing the types of the previous class.
    List types;
    try {
        types = FPrint_logic::FillTypeCombo(x_.project.connection(), dataOf(c_.CmbShiage2));
    } catch (const platform::Error& e) {
        tellListError(e);
    }
    setList(c_.CmbTypeFrom1, types);
    setList(c_.CmbTypeTo1, types);
    c_.CmbTypeFrom1->setEnabled(true);
    c_.CmbTypeTo1->setEnabled(true);
    // The rooms listed so far belong to the old types; typeFloorRule fills them again once types
    // are chosen.
    setList(c_.CmbFloorFrom1, {});
    setList(c_.CmbFloorTo1, {});
}

// Refills both room lists after a type has changed; toType tells that it was the end type. Then
// the rooms already chosen are looked up again in the new lists, whereas a new start type drops
// them.
void FPrintTypeTab::typeFloorRule(bool toType)
{
    if (!toType && loading())
        return;
    // Comes before the indexes are read below, because the rooms are fetched for both types as
    // they stand after this step.
    if (!toType)
        fromTo(c_.CmbTypeFrom1, c_.CmbTypeTo1);
    // Taken before setList replaces the entries, since the old texts are gone afterwards.
    const QString keepFrom = shown(c_.CmbFloorFrom1), keepTo = shown(c_.CmbFloorTo1);
    const bool off =
        FPrint_logic::TypeRoomsEmpty(toType, c_.CmbTypeFrom1->currentIndex() > 0, c_.CmbTypeTo1->currentIndex() > 0);
    if (off) {
        for (QComboBox* c : {c_.CmbFloorFrom1, c_.CmbFloorTo1}) {
            setList(c, {});
            c->setEnabled(false);
        }
        return;
    }
    // The first list holds the rooms for the start combo, the second those for the end combo. A
    // failed query leaves both empty, and the combos are emptied with them.
    std::pair<List, List> rooms;
    try {
        rooms = FPrint_logic::FillTypeHeyaCombo(x_.project.connection(), dataOf(c_.CmbShiage2),
                                                QString::number(c_.CmbTypeFrom1->currentData().toInt()),
                                                QString::number(c_.CmbTypeTo1->currentData().toInt()));
    } catch (const platform::Error& e) {
        tellListError(e);
    }
    setList(c_.CmbFloorFrom1, rooms.first);
    setList(c_.CmbFloorTo1, rooms.second);
    if (toType) {
        // Keeps the restored start room from running its own slot, which with equal types would
        // apply fromTo and could move the end room.
        const QSignalBlocker b1(c_.CmbFloorFrom1), b2(c_.CmbFloorTo1);
        // The room is found by its text, as its position may differ in the new list. If it is no
        // longer there, findText gives -1, nothing is selected, and collect stores that end of the
        // range as open.
        if (!keepFrom.isEmpty())
            c_.CmbFloorFrom1->setCurrentIndex(c_.CmbFloorFrom1->findText(keepFrom));
        if (!keepTo.isEmpty())
            c_.CmbFloorTo1->setCurrentIndex(c_.CmbFloorTo1->findText(keepTo));
    }
    // Filled lists do not open by themselves: the rooms stay closed until both the report and its
    // 範囲 are ticked.
    const bool on = FPrint_logic::RangeOpen(c_.CkTypeShiage->isChecked(), c_.CkTypeShiageRange->isChecked());
    c_.CmbFloorFrom1->setEnabled(on);
    c_.CmbFloorTo1->setEnabled(on);
}

} // namespace reports_ui
