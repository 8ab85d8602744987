// The print window's first tab 帳票出力指示１: the by-part summary and
// documents, the calculation sheets, the comparisons, the fittings and
// timber summaries, the cost-item summaries with their range grids and the
// portion summary; its controls and the rules between them.
#include "reports/ui/fprint_p.h"

namespace reports_ui {

// Binds the controls of one calculation sheet, so that sheetRange, sheetClassRule and
// sheetFloorRule serve both the finish and the timber sheet. The pointers are borrowed from c_, so
// build() has to fill those first. The struct is filled by position in the constructor, so a field
// that is moved or inserted here must be moved there as well.
struct FPrintSummaryTab::Sheet {
    QCheckBox* report;
    QCheckBox* range;
    QComboBox* naigai;
    QComboBox* kbn;
    QComboBox* floorFrom;
    QComboBox* floorTo;
    QComboBox* roomFrom;
    QComboBox* roomTo;
    QLineEdit* start;
    // Handed on to fillKai and fillHeya, which pass it to the queries that list floors and rooms.
    Source source;
    // Picks the flag the report box writes, and is passed to SheetClass and SheetRooms, which
    // decide the class and room steps.
    bool timber;
};

FPrintSummaryTab::FPrintSummaryTab(FPrintContext& context, FPrintControls& controls, FPrintFlags& flags)
    : FPrintTab(context, controls, flags)
{
    setObjectName(QStringLiteral("FPrintSummaryTab"));
    // Has to come first: the two Sheet objects below copy widget pointers out of c_, and
    // connectRules() dereferences both sheets.
    build();
    siageSheet_ = std::make_unique<Sheet>(Sheet{c_.Check5, c_.Check13, c_.Combo27, c_.Combo28, c_.Combo4, c_.Combo12,
                                                 c_.Combo5, c_.Combo13, c_.Text2, Source::Finish, false});
    mokuSheet_ = std::make_unique<Sheet>(Sheet{c_.Check8, c_.Check33, c_.Combo35, c_.Combo36, c_.Combo7, c_.Combo15,
                                               c_.Combo8, c_.Combo16, c_.Text15, Source::Timber, true});
    connectRules();
}

// Defaulted here and not in the class, because a unique_ptr to Sheet can only be destroyed where
// Sheet is a complete type.
FPrintSummaryTab::~FPrintSummaryTab() = default;

// Creates the controls, stores them in c_ and stacks one frame per report. The check, combo, text
// and button helpers also register each control under its object name. A control must be created
// before the label that names it as buddy, since label() reads the buddy's enabled state and
// installs an event filter on it.
void FPrintSummaryTab::build()
{
    QWidget* page = this;
    auto* v = new QVBoxLayout(page);
    v->setSpacing(3);

    c_.Check22 = check(QStringLiteral("Check22"), QStringLiteral("部位別資料"));
    c_.Check36 = check(QStringLiteral("Check36"), QStringLiteral("範囲"));
    c_.Combo22 = combo(QStringLiteral("Combo22"));
    v->addWidget(
        reportFrame(page, {{c_.Check22, c_.Check36, label(QStringLiteral("仕上区分"), c_.Combo22), c_.Combo22}}));

    c_.Check4 = check(QStringLiteral("Check4"), QStringLiteral("部位別集計表"));
    c_.Check12 = check(QStringLiteral("Check12"), QStringLiteral("範囲"));
    c_.Combo23 = combo(QStringLiteral("Combo23"));
    c_.Combo24 = combo(QStringLiteral("Combo24"));
    c_.Check23 = check(QStringLiteral("Check23"), QStringLiteral("部位"));
    c_.Combo3 = combo(QStringLiteral("Combo3"));
    c_.Combo11 = combo(QStringLiteral("Combo11"));
    c_.Check24 = check(QStringLiteral("Check24"), QStringLiteral("階(ﾀｲﾌﾟ)"));
    c_.Combo25 = combo(QStringLiteral("Combo25"));
    c_.Combo26 = combo(QStringLiteral("Combo26"));
    c_.Text1 = text(QStringLiteral("Text1"));
    // Three comparison sets are made together but placed apart: set 0 goes into the by-part frame
    // below, sets 1 and 2 into the cost-item frames, where the set number equals the block number
    // g. The loop therefore has to run before kamokuBlock is called.
    for (int i = 0; i < 3; ++i) {
        c_.CheckDiff[size_t(i)] = check(QStringLiteral("CheckDiff%1").arg(i), QStringLiteral("比較"));
        c_.CommandDiff[size_t(i)] = button(QStringLiteral("CommandDiff%1").arg(i), QStringLiteral("物件選択"));
        // The false leaves out the digits-only validator, so this field takes free text, unlike
        // the start page fields.
        c_.TextDiff[size_t(i)] = text(QStringLiteral("TextDiff%1").arg(i), false);
        c_.TextDiff[size_t(i)]->setMaximumWidth(200);
    }
    c_.BuibetsuPageOut = check(QStringLiteral("BuibetsuPageOut"), QStringLiteral("仕上計算書の頁番号出力"));
    c_.chkBuiSumV32Type = check(QStringLiteral("chkBuiSumV32Type"), QStringLiteral("Ver3.2形式で出力"));
    v->addWidget(reportFrame(
        page, {{c_.Check4, c_.Check12, label(QStringLiteral("内外"), c_.Combo23), c_.Combo23,
                label(QStringLiteral("仕上区分"), c_.Combo24), c_.Combo24, c_.Check23, c_.Combo3, c_.Combo11,
                c_.Check24, c_.Combo25, c_.Combo26, label(QStringLiteral("開始頁"), c_.Text1), c_.Text1},
               {c_.CheckDiff[0], c_.CommandDiff[0], c_.TextDiff[0], c_.BuibetsuPageOut, c_.chkBuiSumV32Type}}));

    c_.Check5 = check(QStringLiteral("Check5"), QStringLiteral("仕上計算書"));
    c_.Check13 = check(QStringLiteral("Check13"), QStringLiteral("範囲"));
    c_.Combo27 = combo(QStringLiteral("Combo27"));
    c_.Combo28 = combo(QStringLiteral("Combo28"));
    c_.Combo4 = combo(QStringLiteral("Combo4"));
    c_.Combo12 = combo(QStringLiteral("Combo12"));
    c_.Combo5 = combo(QStringLiteral("Combo5"));
    c_.Combo13 = combo(QStringLiteral("Combo13"));
    c_.Text2 = text(QStringLiteral("Text2"));
    auto* label31 = label(QStringLiteral("階(ﾀｲﾌﾟ)"), c_.Combo4);
    // label() neither names nor registers what it returns, so this label is given an object name
    // by hand to be findable through Qt.
    label31->setObjectName(QStringLiteral("Label31"));
    v->addWidget(reportFrame(page, {{c_.Check5, c_.Check13, label(QStringLiteral("内外"), c_.Combo27), c_.Combo27,
                                     label(QStringLiteral("仕上区分"), c_.Combo28), c_.Combo28, label31, c_.Combo4,
                                     c_.Combo12, label(QStringLiteral("部屋No"), c_.Combo5), c_.Combo5, c_.Combo13,
                                     label(QStringLiteral("開始頁"), c_.Text2), c_.Text2}}));

    c_.Check25 = check(QStringLiteral("Check25"), QStringLiteral("仕上比較表"));
    c_.Check26 = check(QStringLiteral("Check26"), QStringLiteral("範囲"));
    c_.Combo9 = combo(QStringLiteral("Combo9"));
    c_.Text12 = text(QStringLiteral("Text12"));
    v->addWidget(reportFrame(page, {{c_.Check25, c_.Check26, label(QStringLiteral("仕上区分"), c_.Combo9), c_.Combo9,
                                     label(QStringLiteral("開始頁"), c_.Text12), c_.Text12}}));

    c_.Check31 = check(QStringLiteral("Check31"), QStringLiteral("建具計算書"));
    c_.Check32 = check(QStringLiteral("Check32"), QStringLiteral("範囲"));
    c_.Combo17 = combo(QStringLiteral("Combo17"));
    c_.Text13 = text(QStringLiteral("Text13"));
    v->addWidget(reportFrame(page, {{c_.Check31, c_.Check32, label(QStringLiteral("仕上区分"), c_.Combo17), c_.Combo17,
                                     label(QStringLiteral("開始頁"), c_.Text13), c_.Text13}}));

    for (int i = 0; i < 2; ++i) {
        // The bracket labels have no buddy, so the event filter does not grey them along with the
        // tick box between them; connectRules() switches them explicitly.
        c_.lblTateHonSyu[size_t(i)] = new QLabel(i % 2 == 0 ? QStringLiteral("(") : QStringLiteral(")"), this);
        c_.lblTateSyu[size_t(i)] = new QLabel(i % 2 == 0 ? QStringLiteral("(") : QStringLiteral(")"), this);
    }
    c_.Check27 = check(QStringLiteral("Check27"), QStringLiteral("建具本体集計表"));
    c_.CkTateHonSyu = check(QStringLiteral("CkTateHonSyu"), QStringLiteral("階別に集計する"));
    c_.Check14 = check(QStringLiteral("Check14"), QStringLiteral("範囲"));
    c_.Combo57 = combo(QStringLiteral("Combo57"));
    c_.Text17 = text(QStringLiteral("Text17"));
    v->addWidget(reportFrame(page, {{c_.Check27, c_.lblTateHonSyu[0], c_.CkTateHonSyu, c_.lblTateHonSyu[1], c_.Check14,
                                     label(QStringLiteral("仕上区分"), c_.Combo57), c_.Combo57,
                                     label(QStringLiteral("開始頁"), c_.Text17), c_.Text17}}));

    c_.Check6 = check(QStringLiteral("Check6"), QStringLiteral("建具集計表"));
    c_.CkTateSyu = check(QStringLiteral("CkTateSyu"), QStringLiteral("階別に集計する"));
    c_.Check15 = check(QStringLiteral("Check15"), QStringLiteral("範囲"));
    c_.Combo6 = combo(QStringLiteral("Combo6"));
    c_.Combo14 = combo(QStringLiteral("Combo14"));
    c_.Combo29 = combo(QStringLiteral("Combo29"));
    c_.Combo30 = combo(QStringLiteral("Combo30"));
    c_.Text4 = text(QStringLiteral("Text4"));
    v->addWidget(reportFrame(
        page, {{c_.Check6, c_.lblTateSyu[0], c_.CkTateSyu, c_.lblTateSyu[1], c_.Check15,
                label(QStringLiteral("材料区分"), c_.Combo6), c_.Combo6, c_.Combo14,
                label(QStringLiteral("内外"), c_.Combo29), c_.Combo29, label(QStringLiteral("仕上区分"), c_.Combo30),
                c_.Combo30, label(QStringLiteral("開始頁"), c_.Text4), c_.Text4}}));

    c_.CkTateKai = check(QStringLiteral("CkTateKai"), QStringLiteral("建具階別集計表"));
    c_.CkTateKaiRange = check(QStringLiteral("CkTateKaiRange"), QStringLiteral("範囲"));
    c_.CmbNaigai3 = combo(QStringLiteral("CmbNaigai3"));
    c_.CmbShiage8 = combo(QStringLiteral("CmbShiage8"));
    c_.TxtTateKaiStart = text(QStringLiteral("TxtTateKaiStart"));
    v->addWidget(reportFrame(page, {{c_.CkTateKai, c_.CkTateKaiRange, label(QStringLiteral("内外"), c_.CmbNaigai3),
                                     c_.CmbNaigai3, label(QStringLiteral("仕上区分"), c_.CmbShiage8), c_.CmbShiage8,
                                     label(QStringLiteral("開始頁"), c_.TxtTateKaiStart), c_.TxtTateKaiStart}}));

    c_.Check7 = check(QStringLiteral("Check7"), QStringLiteral("木材集計表"));
    c_.Check30 = check(QStringLiteral("Check30"), QStringLiteral("範囲"));
    c_.Combo31 = combo(QStringLiteral("Combo31"));
    c_.Combo32 = combo(QStringLiteral("Combo32"));
    c_.Combo33 = combo(QStringLiteral("Combo33"));
    c_.Combo34 = combo(QStringLiteral("Combo34"));
    c_.Text14 = text(QStringLiteral("Text14"));
    auto* label46 = label(QStringLiteral("階(ﾀｲﾌﾟ)"), c_.Combo33);
    label46->setObjectName(QStringLiteral("Label46"));
    v->addWidget(reportFrame(page, {{c_.Check7, c_.Check30, label(QStringLiteral("内外"), c_.Combo31), c_.Combo31,
                                     label(QStringLiteral("仕上区分"), c_.Combo32), c_.Combo32, label46, c_.Combo33,
                                     c_.Combo34, label(QStringLiteral("開始頁"), c_.Text14), c_.Text14}}));

    c_.Check8 = check(QStringLiteral("Check8"), QStringLiteral("木材計算書"));
    c_.Check33 = check(QStringLiteral("Check33"), QStringLiteral("範囲"));
    c_.Combo35 = combo(QStringLiteral("Combo35"));
    c_.Combo36 = combo(QStringLiteral("Combo36"));
    c_.Combo7 = combo(QStringLiteral("Combo7"));
    c_.Combo15 = combo(QStringLiteral("Combo15"));
    c_.Combo8 = combo(QStringLiteral("Combo8"));
    c_.Combo16 = combo(QStringLiteral("Combo16"));
    c_.Text15 = text(QStringLiteral("Text15"));
    auto* label47 = label(QStringLiteral("階(ﾀｲﾌﾟ)"), c_.Combo7);
    label47->setObjectName(QStringLiteral("Label47"));
    v->addWidget(reportFrame(page, {{c_.Check8, c_.Check33, label(QStringLiteral("内外"), c_.Combo35), c_.Combo35,
                                     label(QStringLiteral("仕上区分"), c_.Combo36), c_.Combo36, label47, c_.Combo7,
                                     c_.Combo15, label(QStringLiteral("部屋No"), c_.Combo8), c_.Combo8, c_.Combo16,
                                     label(QStringLiteral("開始頁"), c_.Text15), c_.Text15}}));

    // Builds one cost-item block: g 1 is the plain summary, g 2 the by-floor one. Each conditional
    // creates and stores only the control of the chosen branch, so a call touches just its own
    // members of c_.
    auto kamokuBlock = [&](int g) {
        const bool one = g == 1;
        QCheckBox* box = one ? (c_.Check9 = check(QStringLiteral("Check9"), QStringLiteral("科目別集計表")))
                             : (c_.Check34 = check(QStringLiteral("Check34"), QStringLiteral("科目別集計表(階別)")));
        QCheckBox* range = one ? (c_.Check16 = check(QStringLiteral("Check16"), QStringLiteral("範囲")))
                               : (c_.Check35 = check(QStringLiteral("Check35"), QStringLiteral("範囲")));
        QComboBox* qty =
            one ? (c_.Combo19 = combo(QStringLiteral("Combo19"))) : (c_.Combo58 = combo(QStringLiteral("Combo58")));
        QLineEdit* start =
            one ? (c_.Text5 = text(QStringLiteral("Text5"))) : (c_.Text16 = text(QStringLiteral("Text16")));
        auto& grids = one ? c_.ssL : c_.ssR;
        // Five levels for block 1 and six for block 2. The same numbers recur as max in the grid
        // rules further down and as the bounds in levelLabel(), so they have to change together.
        const int rows = one ? 5 : 6;
        auto* levels = new QWidget(this);
        auto* lv = new QVBoxLayout(levels);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->setSpacing(1);
        // Indexed by level from 1, so entry 0 is filler. Block 2 computes its names instead: level
        // 1 gives 36 + 1, Label37, and level 6 gives Label42.
        static const char* names1[] = {"", "Label17", "Label18", "Label27", "Label29", "Label36"};
        for (int n = 1; n <= rows; ++n) {
            auto* l = new QLabel(QStringLiteral("未選択"), levels);
            l->setObjectName(one ? QString::fromLatin1(names1[n]) : QStringLiteral("Label%1").arg(36 + n));
            l->setMinimumHeight(22);
            (one ? c_.kamokuLabels1[size_t(n)] : c_.kamokuLabels2[size_t(n)]) = l;
            lv->addWidget(l);
        }
        lv->addStretch();
        // Slot 1 holds the start of the range and slot 2 its end; slot 0 is not set here. grid(g,
        // index) uses the same numbering.
        grids[1] = new KamokuGrid(one ? QStringLiteral("ssL1") : QStringLiteral("ssR1"), rows, this);
        grids[2] = new KamokuGrid(one ? QStringLiteral("ssL2") : QStringLiteral("ssR2"), rows, this);
        std::vector<std::vector<QWidget*>> lines = {
            {box, range, label(QStringLiteral("出力数量"), qty), qty, label(QStringLiteral("開始頁"), start), start,
             c_.CheckDiff[size_t(g)], c_.CommandDiff[size_t(g)], c_.TextDiff[size_t(g)]}};
        if (one) {
            for (int i = 0; i < 3; ++i) {
                static const char* captions[] = {"備考指示なし", "集計関連付け印刷", "備考文字印刷"};
                c_.ObKamokuBiko[size_t(i)] = new QRadioButton(QString::fromUtf8(captions[i]), this);
                c_.ObKamokuBiko[size_t(i)]->setObjectName(QStringLiteral("ObKamokuBiko%1").arg(i));
                // These buttons are made directly and not through a builder helper, so they have
                // to be registered here, after the object name that serves as the key is set.
                x_.add(c_.ObKamokuBiko[size_t(i)]);
            }
            lines.push_back({c_.ObKamokuBiko[0], c_.ObKamokuBiko[1], c_.ObKamokuBiko[2]});
        }
        c_.kamokuTilde_[size_t(g)] = new QLabel(QStringLiteral("～"), this);
        // The level captions, the start grid, the tilde and the end grid share one line, so row n
        // of both grids belongs to caption n.
        lines.push_back({levels, grids[1], c_.kamokuTilde_[size_t(g)], grids[2]});
        QFrame* frame = reportFrame(page, lines);
        if (!one)
            c_.kaiKamokuFrame_ = frame;
        v->addWidget(frame);
    };
    kamokuBlock(1);
    kamokuBlock(2);

    c_.Check10 = check(QStringLiteral("Check10"), QStringLiteral("部分別集計表"));
    c_.Check17 = check(QStringLiteral("Check17"), QStringLiteral("範囲"));
    c_.Combo10 = combo(QStringLiteral("Combo10"));
    c_.Combo18 = combo(QStringLiteral("Combo18"));
    c_.Text6 = text(QStringLiteral("Text6"));
    v->addWidget(reportFrame(page, {{c_.Check10, c_.Check17, label(QStringLiteral("部分"), c_.Combo10), c_.Combo10,
                                     c_.Combo18, label(QStringLiteral("開始頁"), c_.Text6), c_.Text6}}));
    v->addStretch();
}

// Wires the signals to the rules. Qt runs the slots of one signal in the order they were
// connected, and some handlers below correct what reportBox() has just set, so the order of the
// connect calls matters. The control lists and pointers are captured by value because they outlive
// this call.
void FPrintSummaryTab::connectRules()
{
    // Report boxes with plain ranges.
    auto plain = [this](QCheckBox* box, int* flag, QCheckBox* range, QList<QWidget*> controls) {
        reportBox(box, flag, range, controls, [=, this] { plainRange(box, range, controls); });
    };
    plain(c_.Check22, &f_.GwBuisiryou, c_.Check36, {c_.Combo22});
    plain(c_.Check25, &f_.GwSHikaku, c_.Check26, {c_.Combo9, c_.Text12});
    plain(c_.Check31, &f_.GwTateguk, c_.Check32, {c_.Combo17, c_.Text13});
    plain(c_.Check27, &f_.GwTateguhon, c_.Check14, {c_.Combo57, c_.Text17});
    plain(c_.Check6, &f_.GwTategu, c_.Check15, {c_.Combo6, c_.Combo14, c_.Combo29, c_.Combo30, c_.Text4});
    plain(c_.Check10, &f_.GwBubun, c_.Check17, {c_.Combo10, c_.Combo18, c_.Text6});
    // This report writes no flag, hence the nullptr, and its rule looks at the range tick alone.
    // The unticked report is covered by reportBox(), which disables the range box and these three
    // controls.
    reportBox(c_.CkTateKai, nullptr, c_.CkTateKaiRange, {c_.CmbNaigai3, c_.CmbShiage8, c_.TxtTateKaiStart}, [this] {
        for (QWidget* w : {static_cast<QWidget*>(c_.CmbNaigai3), static_cast<QWidget*>(c_.CmbShiage8),
                           static_cast<QWidget*>(c_.TxtTateKaiStart)})
            w->setEnabled(c_.CkTateKaiRange->isChecked());
    });
    // The by-floor tick and its brackets depend on the report tick and the kaiKamokuTategu option,
    // not on the range tick, so they get a handler of their own beside the plain range.
    for (auto [box, syu, labels] : {std::tuple{c_.Check27, c_.CkTateHonSyu, &c_.lblTateHonSyu},
                                    std::tuple{c_.Check6, c_.CkTateSyu, &c_.lblTateSyu}}) {
        connect(box, &QCheckBox::toggled, this, [this, syu, labels](bool on) {
            const bool en = FPrint_logic::FittingsByFloorOpen(on, x_.opt.kaiKamokuTategu);
            syu->setEnabled(en);
            (*labels)[0]->setEnabled(en);
            (*labels)[1]->setEnabled(en);
        });
    }
    // The by-part summary.
    reportBox(c_.Check4, &f_.GwBuisyukei, c_.Check12,
              {c_.Combo23, c_.Combo24, c_.Check23, c_.Combo3, c_.Combo11, c_.Check24, c_.Combo25, c_.Combo26, c_.Text1},
              [this] { Check12_Click(); });
    // CheckDiff_Click() reads whether the comparison box is enabled as well as ticked, so the box
    // must be switched before the call.
    connect(c_.Check4, &QCheckBox::toggled, this, [this](bool on) {
        c_.CheckDiff[0]->setEnabled(on);
        c_.BuibetsuPageOut->setEnabled(on);
        CheckDiff_Click(0);
    });
    // A new choice here first closes both tick boxes and opens the class list; Combo24_Rule() then
    // sets the tick boxes again from the new values.
    connect(c_.Combo23, &QComboBox::currentIndexChanged, this, [this] {
        if (loading())
            return;
        c_.Check23->setEnabled(false);
        c_.Check24->setEnabled(false);
        c_.Combo24->setEnabled(true);
        Combo24_Rule();
    });
    connect(c_.Combo24, &QComboBox::currentIndexChanged, this, [this] { Combo24_Rule(); });
    // Ticking the part range unticks the floor range. If that was ticked, its own toggled handler
    // runs Check12_Click() at once and the whole range state is worked out again.
    connect(c_.Check23, &QCheckBox::toggled, this, [this](bool on) {
        c_.Combo3->setEnabled(on);
        c_.Combo11->setEnabled(on);
        if (on)
            c_.Check24->setChecked(false);
    });
    connect(c_.Check24, &QCheckBox::toggled, this, [this] {
        if (!loading())
            Check12_Click();
    });
    connect(c_.Combo3, &QComboBox::currentIndexChanged, this, [this] { fromTo(c_.Combo3, c_.Combo11); });
    connect(c_.Combo25, &QComboBox::currentIndexChanged, this, [this] { fromTo(c_.Combo25, c_.Combo26); });
    for (int i = 0; i < 3; ++i)
        connect(c_.CheckDiff[size_t(i)], &QCheckBox::toggled, this, [this, i] { CheckDiff_Click(i); });
    connect(c_.BuibetsuPageOut, &QCheckBox::toggled, this, [this] { BuibetsuPageOut_Click(); });
    // The finish and timber calculation sheets.
    for (Sheet* s : {siageSheet_.get(), mokuSheet_.get()}) {
        int* flag = s->timber ? &f_.GwMokuzaik : &f_.GwSiagek;
        reportBox(s->report, flag, s->range,
                  {s->naigai, s->kbn, s->floorFrom, s->floorTo, s->roomFrom, s->roomTo, s->start},
                  [this, s] { sheetRange(*s); });
        connect(s->naigai, &QComboBox::currentIndexChanged, this, [this, s] { sheetClassRule(*s); });
        connect(s->kbn, &QComboBox::currentIndexChanged, this, [this, s] { sheetClassRule(*s); });
        // When fromTo() moves floorTo, that list's own handler refills the rooms first, keeping
        // their choice. The call after it refills them again without keeping it, so a new start
        // floor drops the rooms chosen before.
        connect(s->floorFrom, &QComboBox::currentIndexChanged, this, [this, s] {
            if (loading())
                return;
            fromTo(s->floorFrom, s->floorTo);
            sheetFloorRule(*s, false);
        });
        // There is no loading check here because sheetFloorRule() lets a change of the end floor
        // through even while the window is loading.
        connect(s->floorTo, &QComboBox::currentIndexChanged, this, [this, s] { sheetFloorRule(*s, true); });
        // The end room follows the start room only while both floor lists show the same text. Two
        // floor lists without a selection both read as empty and so count as equal.
        connect(s->roomFrom, &QComboBox::currentIndexChanged, this, [s] {
            if (shown(s->floorFrom) == shown(s->floorTo))
                fromTo(s->roomFrom, s->roomTo);
        });
    }
    // Connected after reportBox(), which has just enabled Check13 along with the report. While the
    // page number option is ticked the range must stay shut, so this handler closes it again.
    // Unticking the sheet also drops that option, since it needs the sheet.
    connect(c_.Check5, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            c_.Check13->setEnabled(!c_.BuibetsuPageOut->isChecked());
        else
            c_.BuibetsuPageOut->setChecked(false);
    });
    // The timber summary.
    reportBox(c_.Check7, &f_.GwMokuzais, c_.Check30, {c_.Combo31, c_.Combo32, c_.Combo33, c_.Combo34, c_.Text14},
              [this] { Check30_Click(); });
    connect(c_.Combo31, &QComboBox::currentIndexChanged, this, [this] { Combo32_Rule(); });
    connect(c_.Combo32, &QComboBox::currentIndexChanged, this, [this] { Combo32_Rule(); });
    // In the cases TimberFloorsEmpty() names, both floor lists are emptied and there is nothing to
    // follow. setList() blocks signals, so emptying Combo33 inside its own handler does not call
    // it again.
    connect(c_.Combo33, &QComboBox::currentIndexChanged, this, [this] {
        const int n = dataOf(c_.Combo31);
        if (FPrint_logic::TimberFloorsEmpty(n, c_.Combo32->currentIndex() > 0, x_.hasClasses(n))) {
            setList(c_.Combo33, {});
            setList(c_.Combo34, {});
            return;
        }
        fromTo(c_.Combo33, c_.Combo34);
    });
    // The cost-item summaries.
    for (int g : {1, 2}) {
        QCheckBox* report = g == 1 ? c_.Check9 : c_.Check34;
        QCheckBox* range = g == 1 ? c_.Check16 : c_.Check35;
        connect(report, &QCheckBox::toggled, this, [this, g] { kamokuReport(g); });
        connect(range, &QCheckBox::toggled, this, [this, g] { kamokuRange(g); });
        for (int index : {1, 2})
            connect(grid(g, index), &KamokuGrid::chosen, this,
                    [this, g, index](int row) { kamokuChosen(g, index, row); });
    }
    for (QRadioButton* b : c_.ObKamokuBiko)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Switching radio buttons toggles two of them, one off and one on. Reacting to the one
            // going on gives a single signal per change.
            if (on)
                emit kamokuLinkChanged();
        });
    connect(c_.Combo10, &QComboBox::currentIndexChanged, this, [this] { fromTo(c_.Combo10, c_.Combo18); });
    connect(c_.Combo6, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading())
            fromTo(c_.Combo6, c_.Combo14);
    });
}

// ---- rules ----

void FPrintSummaryTab::Check12_Click()
{
    const int n = dataOf(c_.Combo23);
    FPrint_logic::BuiSumRangeChoice choice;
    choice.report = c_.Check4->isChecked();
    choice.range = c_.Check12->isChecked();
    choice.naigai = n;
    choice.classChosen = c_.Combo24->currentIndex() > 0;
    // dataOf() gives 0 for a blank choice, and the clamp turns that into 1, so a blank Combo23 is
    // judged by the first class list. Without the clamp hasClasses(0) would be false.
    choice.hasClasses = x_.hasClasses(std::clamp(n, 1, 3));
    choice.partTicked = c_.Check23->isChecked();
    choice.floorTicked = c_.Check24->isChecked();
    const FPrint_logic::BuiSumRangeState state = FPrint_logic::BuiSumRange(choice);
    for (QWidget* w :
         {static_cast<QWidget*>(c_.Combo23), static_cast<QWidget*>(c_.Text1), static_cast<QWidget*>(c_.Combo24)})
        w->setEnabled(state.heads);
    c_.Check23->setEnabled(state.partBox);
    c_.Check24->setEnabled(state.floorBox);
    c_.Combo3->setEnabled(state.parts);
    c_.Combo11->setEnabled(state.parts);
    c_.Combo25->setEnabled(state.floors);
    c_.Combo26->setEnabled(state.floors);
}

// Brings the part and floor lists into line with a new class. The step is worked out from the
// choices as they stand on entry, before any list below is reset.
void FPrintSummaryTab::Combo24_Rule()
{
    if (loading())
        return;
    const int n = dataOf(c_.Combo23);
    const FPrint_logic::BuiSumClassStep step =
        FPrint_logic::BuiSumClass(n, c_.Combo24->currentIndex() > 0, x_.hasClasses(std::clamp(n, 1, 3)));
    c_.Check23->setEnabled(step.partBox);
    c_.Check24->setEnabled(step.floorBox);
    // A finished step ends with only the two tick boxes updated; the lists, the selections and the
    // range state stay as they are.
    if (step.done)
        return;
    if (step.clearParts) {
        const QSignalBlocker b1(c_.Combo3), b2(c_.Combo11);
        c_.Combo3->setCurrentIndex(-1);
        c_.Combo11->setCurrentIndex(-1);
    }
    // Has to come before the floors are filled: once the blank row is selected, dataOf(c_.Combo24)
    // yields 0 and the floors are fetched for that. The blocker keeps the reset from running this
    // rule again from inside itself. An empty list takes -1, as it has no row 0.
    if (step.selectBlankClass) {
        const QSignalBlocker b(c_.Combo24);
        c_.Combo24->setCurrentIndex(c_.Combo24->count() > 0 ? 0 : -1);
    }
    if (step.floors == FPrint_logic::ListStep::Fill) {
        x_.fillKai(c_.Combo25, c_.Combo26, n, dataOf(c_.Combo24), Source::Finish);
    } else if (step.floors == FPrint_logic::ListStep::Clear) {
        setList(c_.Combo25, {});
        setList(c_.Combo26, {});
    }
    fromTo(c_.Combo3, c_.Combo11);
    fromTo(c_.Combo25, c_.Combo26);
    // Runs last because the tick box states set above are only provisional; the full range state
    // also depends on the report and range ticks.
    Check12_Click();
}

namespace {

// Takes a snapshot of a sheet's controls for the rule tables. Index 0 is the blank row and -1
// means no selection, so a class or floor counts as chosen only from index 1 up. With a blank
// naigai, n is 0 and hasClasses is false.
FPrint_logic::SheetRangeChoice sheetChoice(const FPrintContext& x, const FPrintSummaryTab::Sheet& s)
{
    const int n = dataOf(s.naigai);
    FPrint_logic::SheetRangeChoice choice;
    choice.report = s.report->isChecked();
    choice.range = s.range->isChecked();
    choice.naigai = n;
    choice.classChosen = s.kbn->currentIndex() > 0;
    choice.hasClasses = x.hasClasses(n);
    choice.noFloors = x.opt.kaiSiji == QStringLiteral("1");
    choice.bothFloors = s.floorFrom->currentIndex() > 0 && s.floorTo->currentIndex() > 0;
    return choice;
}

} // namespace

// The state table of a calculation sheet's range (FPrint_logic::SheetRange):
// enabled states, and the lists emptied where the table empties them.
void FPrintSummaryTab::sheetRange(Sheet& s)
{
    const FPrint_logic::SheetRangeState state = FPrint_logic::SheetRange(sheetChoice(x_, s));
    for (QWidget* w : {static_cast<QWidget*>(s.naigai), static_cast<QWidget*>(s.kbn), static_cast<QWidget*>(s.start)})
        w->setEnabled(state.heads);
    // Handles a from/to pair alike. Emptying goes through setList(), which blocks signals, so
    // clearing the floors here does not set off the floor rules that may have called this method.
    auto apply = [&](QComboBox* a, QComboBox* b, bool on, bool clear) {
        for (QComboBox* c : {a, b}) {
            c->setEnabled(on);
            if (clear)
                setList(c, {});
        }
    };
    apply(s.floorFrom, s.floorTo, state.floors, state.clearFloors);
    apply(s.roomFrom, s.roomTo, state.rooms, state.clearRooms);
}

void FPrintSummaryTab::Check13_Click() { sheetRange(*siageSheet_); }

void FPrintSummaryTab::Check33_Click() { sheetRange(*mokuSheet_); }

// Runs when either class control of a sheet changes. A class reset to blank must precede the floor
// query, which reads dataOf(s.kbn).
void FPrintSummaryTab::sheetClassRule(Sheet& s)
{
    if (loading())
        return;
    const int n = dataOf(s.naigai);
    const FPrint_logic::SheetClassStep step =
        FPrint_logic::SheetClass(s.timber, n, s.kbn->currentIndex() > 0, x_.hasClasses(n));
    if (step.selectBlankClass) {
        const QSignalBlocker b(s.kbn);
        s.kbn->setCurrentIndex(s.kbn->count() > 0 ? 0 : -1);
    }
    if (step.fillFloors)
        x_.fillKai(s.floorFrom, s.floorTo, n, dataOf(s.kbn), s.source);
    // fillKai() replaces the floor lists with signals blocked, so the floor handlers do not run by
    // themselves. These two calls stand in for a change of the start and of the end floor; the
    // first refills the rooms without keeping the old choice.
    sheetFloorRule(s, false);
    sheetFloorRule(s, true);
}

// Refills or empties the room lists for the chosen floors, then restores the enabled states.
// toFloor says which end changed: for the end floor the rooms shown are selected again after the
// refill, for the start floor they are not.
void FPrintSummaryTab::sheetFloorRule(Sheet& s, bool toFloor)
{
    // During loading a start floor change is ignored, while an end floor change still fills the
    // rooms.
    if (!toFloor && loading())
        return;
    const FPrint_logic::SheetRangeChoice choice = sheetChoice(x_, s);
    const FPrint_logic::SheetRoomsStep step = FPrint_logic::SheetRooms(s.timber, choice);
    if (step.fill) {
        // Empty strings are passed when the step does not go by floors; likewise anyClass sends 0
        // in place of the chosen class.
        const QString f = step.byFloors ? x_.floorValue(s.floorFrom) : QString();
        const QString t = step.byFloors ? x_.floorValue(s.floorTo) : QString();
        x_.fillHeya(s.roomFrom, s.roomTo, choice.naigai, step.anyClass ? 0 : dataOf(s.kbn), f, t, s.source, toFloor);
    } else {
        setList(s.roomFrom, {});
        setList(s.roomTo, {});
    }
    if (FPrint_logic::RangeOpen(choice.report, choice.range)) {
        // The state table knows nothing of an unfilled room list and may open it, so the rooms are
        // closed again afterwards. With the range shut, only the floor and room lists are disabled
        // here.
        sheetRange(s);
        if (!step.fill) {
            s.roomFrom->setEnabled(false);
            s.roomTo->setEnabled(false);
        }
    } else {
        for (QComboBox* c : {s.floorFrom, s.floorTo, s.roomFrom, s.roomTo})
            c->setEnabled(false);
    }
    // The refill selects rooms with signals blocked, so the end room has to be made to follow
    // explicitly. As in the roomFrom handler, this holds only while both floors show the same
    // text.
    if (shown(s.floorFrom) == shown(s.floorTo))
        fromTo(s.roomFrom, s.roomTo);
}

// Applies the timber summary's range state to its controls. The class test asks for list 1
// whatever Combo31 holds, unlike Combo32_Rule(), which asks for the list of the current choice.
void FPrintSummaryTab::Check30_Click()
{
    FPrint_logic::TimberRangeChoice choice;
    choice.report = c_.Check7->isChecked();
    choice.range = c_.Check30->isChecked();
    choice.naigai = dataOf(c_.Combo31);
    choice.classChosen = c_.Combo32->currentIndex() > 0;
    choice.hasInnerClasses = x_.hasClasses(1);
    const FPrint_logic::TimberRangeState state = FPrint_logic::TimberRange(choice);
    for (QWidget* w :
         {static_cast<QWidget*>(c_.Combo31), static_cast<QWidget*>(c_.Combo32), static_cast<QWidget*>(c_.Text14)})
        w->setEnabled(state.heads);
    c_.Combo33->setEnabled(state.floors);
    c_.Combo34->setEnabled(state.floors);
}

// Resets the class, refills or empties the floors and then sets their enabled state, in that
// order, since the floor query reads the class that may just have been reset.
void FPrintSummaryTab::Combo32_Rule()
{
    if (loading())
        return;
    const int n = dataOf(c_.Combo31);
    const FPrint_logic::TimberClassStep step =
        FPrint_logic::TimberClass(n, c_.Combo32->currentIndex() > 0, x_.hasClasses(n));
    if (step.selectBlankClass) {
        const QSignalBlocker b(c_.Combo32);
        c_.Combo32->setCurrentIndex(c_.Combo32->count() > 0 ? 0 : -1);
    }
    if (step.floors == FPrint_logic::ListStep::Fill) {
        // Without a class to go by, the floors are fetched for naigai 1 and class 0, whatever the
        // two lists show.
        if (step.innerWithoutClass)
            x_.fillKai(c_.Combo33, c_.Combo34, 1, 0, Source::Timber);
        else
            x_.fillKai(c_.Combo33, c_.Combo34, n, dataOf(c_.Combo32), Source::Timber);
    } else if (step.floors == FPrint_logic::ListStep::Clear) {
        setList(c_.Combo33, {});
        setList(c_.Combo34, {});
    }
    // Both the class step and the two ticks must allow the floors. Combo34 copies the state of
    // Combo33, so it has to be set second.
    c_.Combo33->setEnabled(step.floorsOpen && FPrint_logic::RangeOpen(c_.Check7->isChecked(), c_.Check30->isChecked()));
    c_.Combo34->setEnabled(c_.Combo33->isEnabled());
    fromTo(c_.Combo33, c_.Combo34);
}

// Links the page number option of the by-part summary to the finish calculation sheet, since the
// numbers come from that sheet. PageOut() decides from the two ticks whether to tick the sheet and
// shut its range, or to give the range back.
void FPrintSummaryTab::BuibetsuPageOut_Click()
{
    const FPrint_logic::PageOutStep step =
        FPrint_logic::PageOut(c_.BuibetsuPageOut->isChecked(), c_.Check5->isChecked());
    if (step.tickSheet) {
        // Ticking the sheet runs its toggled handlers at once, and they may open the range
        // controls. The disabling below must therefore come after it, or those handlers would undo
        // it.
        c_.Check5->setChecked(true);
        c_.Check13->setChecked(false);
        c_.Check13->setEnabled(false);
        for (QWidget* w :
             {static_cast<QWidget*>(c_.Combo27), static_cast<QWidget*>(c_.Combo28), static_cast<QWidget*>(c_.Combo4),
              static_cast<QWidget*>(c_.Combo12), static_cast<QWidget*>(c_.Combo5), static_cast<QWidget*>(c_.Combo13),
              static_cast<QWidget*>(c_.Text2)})
            w->setEnabled(false);
    } else if (step.rangeRule) {
        c_.Check13->setEnabled(step.rangeEnabled);
        // Once the range box has its state back, the sheet's own table decides again which lists
        // are open.
        Check13_Click();
    }
}

// ---- the cost-item range grids ----

KamokuGrid* FPrintSummaryTab::grid(int g, int index) const
{
    return g == 1 ? c_.ssL[size_t(index)] : c_.ssR[size_t(index)];
}

// Gives nullptr for a level the block does not have, such as level 6 in block 1. kamokuRange()
// loops to 6 for both blocks and relies on that.
QLabel* FPrintSummaryTab::levelLabel(int g, int level) const
{
    return g == 1 ? (level >= 1 && level <= 5 ? c_.kamokuLabels1[size_t(level)] : nullptr)
                  : (level >= 1 && level <= 6 ? c_.kamokuLabels2[size_t(level)] : nullptr);
}

namespace {

// Reads the codes into slots that match the row numbers, so slot 0 stays empty. Seven slots allow
// maxRows up to 6. A row without a selection gives an empty string.
std::array<QString, 7> codesOf(const KamokuGrid* grid, int maxRows)
{
    std::array<QString, 7> codes;
    for (int r = 1; r <= maxRows; ++r)
        codes[size_t(r)] = grid->code(r);
    return codes;
}

} // namespace

// Refills the rows from firstRow down with the candidates that fit the codes chosen above them.
// The codes are read once before the loop, so the rows being refilled do not influence each other.
// fill() blocks signals, so no chosen signal comes back while this runs.
void FPrintSummaryTab::FillKamokuYoso(int g, int index, int firstRow)
{
    KamokuGrid* grid = this->grid(g, index);
    const int max = g == 1 ? 5 : 6;
    const std::array<QString, 7> codes = FPrint_logic::KamokuAbove(codesOf(grid, max), firstRow, max);
    const auto& rows = g == 1 ? x_.opt.kamokuKan : x_.opt.kamokuKaiKan;
    for (int i = firstRow; i <= gridRows(g); ++i)
        grid->fill(i, FPrint_logic::KamokuCandidates(rows, i, codes));
}

// Locks each row from firstRow down that has no entries and opens the others, so it has to run
// after the rows are filled. The captions are worked out again for every level, because one
// caption depends on that row in both grids.
void FPrintSummaryTab::LockKamokuYoso(int g, int index, int firstRow)
{
    KamokuGrid* grid = this->grid(g, index);
    for (int i = firstRow; i <= gridRows(g); ++i)
        grid->lock(i, !grid->hasEntries(i));
    const int max = g == 1 ? 5 : 6;
    for (int level = 1; level <= max; ++level)
        if (QLabel* l = levelLabel(g, level))
            l->setEnabled(FPrint_logic::KamokuLevelOpen(level, gridRows(g), this->grid(g, 1)->locked(level),
                                                        this->grid(g, 2)->locked(level)));
}

// Opens or shuts a block's range. Shutting it only locks the rows and keeps their entries and
// choices, so opening it again brings them back. The loops run to 6 for both blocks; in block 1
// the missing sixth row is skipped by lock() and by the null check.
void FPrintSummaryTab::kamokuRange(int g)
{
    QCheckBox* report = g == 1 ? c_.Check9 : c_.Check34;
    QCheckBox* range = g == 1 ? c_.Check16 : c_.Check35;
    QLineEdit* start = g == 1 ? c_.Text5 : c_.Text16;
    if (FPrint_logic::RangeOpen(report->isChecked(), range->isChecked())) {
        start->setEnabled(true);
        LockKamokuYoso(g, 1, 1);
        LockKamokuYoso(g, 2, 1);
    } else {
        start->setEnabled(false);
        for (int level = 1; level <= 6; ++level)
            if (QLabel* l = levelLabel(g, level))
                l->setEnabled(false);
        for (int i = 1; i <= 6; ++i) {
            grid(g, 1)->lock(i, true);
            grid(g, 2)->lock(i, true);
        }
    }
}

// Does for a cost-item report what reportBox() does for the others. The comparison box is switched
// before CheckDiff_Click(), which reads its enabled state.
void FPrintSummaryTab::kamokuReport(int g)
{
    QCheckBox* report = g == 1 ? c_.Check9 : c_.Check34;
    QCheckBox* range = g == 1 ? c_.Check16 : c_.Check35;
    QComboBox* qty = g == 1 ? c_.Combo19 : c_.Combo58;
    (g == 1 ? f_.GwKamoku1 : f_.GwKamoku2) = report->isChecked() ? 1 : 0;
    range->setEnabled(report->isChecked());
    qty->setEnabled(report->isChecked());
    kamokuRange(g);
    c_.CheckDiff[size_t(g)]->setEnabled(report->isChecked());
    CheckDiff_Click(g);
    emit kamokuLinkChanged();
}

// A choice in one row makes the rows below it stale, so those are refilled and locked anew: a
// choice in row 2 rebuilds from row 3 on. A choice in the start grid may also carry over to the
// end grid; one in the end grid stops there.
void FPrintSummaryTab::kamokuChosen(int g, int index, int row)
{
    if (loading())
        return;
    FillKamokuYoso(g, index, row + 1);
    LockKamokuYoso(g, index, row + 1);
    if (index != 1)
        return;
    KamokuGrid* start = grid(g, 1);
    KamokuGrid* end = grid(g, 2);
    const int max = g == 1 ? 5 : 6;
    // Tested after the start grid has been rebuilt, so codesOf(start, max) already shows the rows
    // below as unselected.
    if (!FPrint_logic::KamokuEndFollows(codesOf(start, max), codesOf(end, max), row))
        return;
    QComboBox* e = end->row(row);
    // The choice is copied by position, not by code, so it counts on both rows listing the same
    // entries in the same order. The bound covers a shorter end list: index 3 against a count of 3
    // leaves the end as it was.
    if (start->row(row)->currentIndex() < e->count()) {
        const QSignalBlocker b(e);
        e->setCurrentIndex(start->row(row)->currentIndex());
    }
    // The blocker above kept the end grid's chosen signal from firing, so its lower rows are
    // rebuilt here by hand.
    FillKamokuYoso(g, 2, row + 1);
    LockKamokuYoso(g, 2, row + 1);
}

} // namespace reports_ui
