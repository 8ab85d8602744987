// The print window's rules: which boxes and ranges a choice enables, fills
// or locks.
#include "reports/ui/fprint_p.h"
#include "reports/selection/window_rules.h"

namespace reports_ui {

// ---- rules ----

void FPrint::reportBox(QCheckBox* box, int* flag, QCheckBox* range, const QList<QWidget*>& controls,
                       const std::function<void()>& rangeRule)
{
    connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
        if (flag)
            *flag = on ? 1 : 0;
        if (!range)
            return;
        range->setEnabled(on);
        if (on) {
            rangeRule();
        } else {
            for (QWidget* w : controls)
                w->setEnabled(false);
        }
    });
    if (range)
        connect(range, &QCheckBox::toggled, this, [rangeRule] { rangeRule(); });
}

void FPrint::plainRange(QCheckBox* report, QCheckBox* range, const QList<QWidget*>& controls)
{
    const bool on = report->isChecked() && range->isChecked();
    for (QWidget* w : controls)
        w->setEnabled(on);
}

void FPrint::CheckDiff_Click(int i)
{
    QCheckBox* c = CheckDiff[size_t(i)];
    const bool on = c->isChecked() && c->isEnabled();
    CommandDiff[size_t(i)]->setEnabled(on);
    TextDiff[size_t(i)]->setEnabled(on);
}

void FPrint::CommandDiff_Click(int i)
{
    if (!links_.picker)
        return;
    const auto chosen = links_.picker->pick(this, app::ProjectPicker::Purpose::Comparison, project_.database());
    if (chosen)
        TextDiff[size_t(i)]->setText(chosen->mid(4));
}

void FPrint::Check12_Click()
{
    const QList<QWidget*> subs = {Check23, Combo3, Combo11, Check24, Combo25, Combo26};
    if (!Check12->isChecked() || !Check4->isChecked()) {
        for (QWidget* w : subs + QList<QWidget*>{Combo23, Combo24, Text1})
            w->setEnabled(false);
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(Combo23), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Combo24)})
        w->setEnabled(true);
    const int n = dataOf(Combo23);
    if (n == 0) {
        for (QWidget* w : subs)
            w->setEnabled(false);
        return;
    }
    const bool cls = Combo24->currentIndex() > 0;
    const bool empty = opt_.shiageKbnList[size_t(std::clamp(n, 1, 3))].empty();
    bool bui = false, kai = false;
    if (n == 1) {
        bui = kai = cls || empty;
    } else {
        bui = cls || empty;
    }
    Check23->setEnabled(bui);
    Check24->setEnabled(kai);
    Combo3->setEnabled(Check23->isEnabled() && Check23->isChecked());
    Combo11->setEnabled(Combo3->isEnabled());
    Combo25->setEnabled(Check24->isEnabled() && Check24->isChecked());
    Combo26->setEnabled(Combo25->isEnabled());
}

void FPrint::Combo24_Rule()
{
    if (loading_)
        return;
    const int n = dataOf(Combo23);
    if (n == 0) {
        Check23->setEnabled(false);
        Check24->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker b1(Combo3), b2(Combo11);
        Combo3->setCurrentIndex(-1);
        Combo11->setCurrentIndex(-1);
    }
    const bool cls = Combo24->currentIndex() > 0;
    const bool hasClasses = !opt_.shiageKbnList[size_t(std::clamp(n, 1, 3))].empty();
    if (!cls && hasClasses) {
        Check24->setEnabled(false);
        Check23->setEnabled(false);
        setList(Combo25, {});
        setList(Combo26, {});
    } else {
        if (!cls) {
            const QSignalBlocker b(Combo24);
            Combo24->setCurrentIndex(Combo24->count() > 0 ? 0 : -1);
        }
        fillKai(Combo25, Combo26, n, dataOf(Combo24), Source::Finish);
        Check23->setEnabled(true);
        Check24->setEnabled(n == 1);
    }
    fromTo(Combo3, Combo11);
    fromTo(Combo25, Combo26);
    Check12_Click();
}

namespace {
enum class RoomFill { None, Refill, Keep };
}

// The state table of a calculation sheet's range (FPrint_logic::SheetRange):
// enabled states, and the room lists emptied where the table empties them.
void FPrint::sheetRange(Sheet& s)
{
    const int n = dataOf(s.naigai);
    FPrint_logic::SheetRangeChoice choice;
    choice.report = s.report->isChecked();
    choice.range = s.range->isChecked();
    choice.naigai = n;
    choice.classChosen = s.kbn->currentIndex() > 0;
    choice.hasClasses = n >= 1 && n <= 3 && !opt_.shiageKbnList[size_t(n)].empty();
    choice.noFloors = opt_.kaiSiji == QStringLiteral("1");
    choice.bothFloors = s.floorFrom->currentIndex() > 0 && s.floorTo->currentIndex() > 0;
    const FPrint_logic::SheetRangeState state = FPrint_logic::SheetRange(choice);
    for (QWidget* w : {static_cast<QWidget*>(s.naigai), static_cast<QWidget*>(s.kbn), static_cast<QWidget*>(s.start)})
        w->setEnabled(state.heads);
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

void FPrint::Check13_Click() { sheetRange(*shiageSheet_); }

void FPrint::Check33_Click() { sheetRange(*mokuSheet_); }

void FPrint::sheetClassRule(Sheet& s)
{
    if (loading_)
        return;
    const int n = dataOf(s.naigai);
    const bool cls = s.kbn->currentIndex() > 0;
    bool refill = n != 0;
    if (s.timber && !cls) {
        if ((n == 1 || n == 2) && opt_.shiageKbnList[size_t(n)].empty()) {
            const QSignalBlocker b(s.kbn);
            s.kbn->setCurrentIndex(s.kbn->count() > 0 ? 0 : -1);
        } else {
            refill = false;
        }
    }
    if (refill)
        fillKai(s.floorFrom, s.floorTo, n, dataOf(s.kbn), s.source);
    sheetFloorRule(s, false);
    sheetFloorRule(s, true);
}

void FPrint::sheetFloorRule(Sheet& s, bool toFloor)
{
    if (!toFloor && loading_)
        return;
    const bool on = s.range->isChecked() && s.report->isChecked();
    const int n = dataOf(s.naigai);
    const bool cls = s.kbn->currentIndex() > 0;
    const bool reselect = toFloor;
    // Which rooms the state table fills.
    bool fill = false;
    QString f, t;
    int naigai = n, kbn = dataOf(s.kbn);
    if (n == 1 && (cls || opt_.shiageKbnList[1].empty())) {
        if (opt_.kaiSiji != QStringLiteral("1")) {
            fill = s.floorFrom->currentIndex() > 0 && s.floorTo->currentIndex() > 0;
            f = floorValue(s.floorFrom);
            t = floorValue(s.floorTo);
        } else {
            fill = true;
        }
    } else if (n == 3 && s.timber) {
        fill = true;
        kbn = 0;
    } else if ((n == 2 || n == 3) && (cls || opt_.shiageKbnList[size_t(n)].empty())) {
        fill = true;
    }
    if (fill)
        fillHeya(s.roomFrom, s.roomTo, naigai, kbn, f, t, s.source, reselect);
    else {
        setList(s.roomFrom, {});
        setList(s.roomTo, {});
    }
    if (on) {
        sheetRange(s);
        if (!fill) {
            s.roomFrom->setEnabled(false);
            s.roomTo->setEnabled(false);
        }
    } else {
        for (QComboBox* c : {s.floorFrom, s.floorTo, s.roomFrom, s.roomTo})
            c->setEnabled(false);
    }
    if (shown(s.floorFrom) == shown(s.floorTo))
        fromTo(s.roomFrom, s.roomTo);
}

void FPrint::Check30_Click()
{
    FPrint_logic::TimberRangeChoice choice;
    choice.report = Check7->isChecked();
    choice.range = Check30->isChecked();
    choice.naigai = dataOf(Combo31);
    choice.classChosen = Combo32->currentIndex() > 0;
    choice.hasInnerClasses = !opt_.shiageKbnList[1].empty();
    const FPrint_logic::TimberRangeState state = FPrint_logic::TimberRange(choice);
    for (QWidget* w : {static_cast<QWidget*>(Combo31), static_cast<QWidget*>(Combo32), static_cast<QWidget*>(Text14)})
        w->setEnabled(state.heads);
    Combo33->setEnabled(state.floors);
    Combo34->setEnabled(state.floors);
}

void FPrint::Combo32_Rule()
{
    if (loading_)
        return;
    const int n = dataOf(Combo31);
    const bool cls = Combo32->currentIndex() > 0;
    auto floors = [&](bool on) {
        Combo33->setEnabled(on && Check30->isChecked() && Check7->isChecked());
        Combo34->setEnabled(Combo33->isEnabled());
    };
    if (n == 0) {
        floors(false);
    } else if (!cls) {
        const bool empty = n >= 1 && n <= 3 && opt_.shiageKbnList[size_t(n)].empty();
        if (n == 1 && empty) {
            {
                const QSignalBlocker b(Combo32);
                Combo32->setCurrentIndex(Combo32->count() > 0 ? 0 : -1);
            }
            fillKai(Combo33, Combo34, 1, 0, Source::Timber);
            floors(true);
        } else if (n == 2 && empty) {
            {
                const QSignalBlocker b(Combo32);
                Combo32->setCurrentIndex(Combo32->count() > 0 ? 0 : -1);
            }
            setList(Combo33, {});
            setList(Combo34, {});
            floors(false);
        } else {
            floors(false);
        }
    } else {
        fillKai(Combo33, Combo34, n, dataOf(Combo32), Source::Timber);
        floors(n == 1);
    }
    const bool emptyList = n >= 1 && n <= 3 && opt_.shiageKbnList[size_t(n)].empty();
    if (!cls && (!emptyList || (n != 1 && n != 2)) && Combo32->currentIndex() <= 0) {
        setList(Combo33, {});
        setList(Combo34, {});
    }
    fromTo(Combo33, Combo34);
}

void FPrint::Check20_Click()
{
    const auto state = FPrint_logic::ProofRange(Check1->isChecked(), Check20->isChecked(), Combo1->currentIndex() > 0);
    Combo1->setEnabled(state.screen);
    Text9->setEnabled(state.numbers);
    Text10->setEnabled(state.numbers);
}

void FPrint::Combo1_Click()
{
    if (Combo1->currentIndex() <= 0) {
        Text9->setEnabled(false);
        Text10->setEnabled(false);
        Text9->clear();
        Text10->clear();
    } else {
        Text9->setEnabled(true);
        Text10->setEnabled(true);
    }
}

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

void FPrint::Combo2_LostFocus()
{
    const QDate d = QDate::currentDate();
    const QString y = QString::number(d.year()).rightJustified(4, u' ');
    const QString m = QString::number(d.month()).rightJustified(2, u' ');
    const QString dd = QString::number(d.day()).rightJustified(2, u' ');
    const QString head = Combo2->currentText().left(5);
    if (head == QStringLiteral("9999年"))
        Gwdate = y + QStringLiteral("年") + m + QStringLiteral("月") + dd + QStringLiteral("日");
    else if (head == QStringLiteral("9999／"))
        Gwdate = y + QStringLiteral("／") + m + QStringLiteral("／") + dd;
    else if (head == QStringLiteral("9999．"))
        Gwdate = y + QStringLiteral("．") + m + QStringLiteral("．") + dd;
    else
        Gwdate = Combo2->currentText();
}

void FPrint::BuibetsuPageOut_Click()
{
    if (BuibetsuPageOut->isChecked()) {
        Check5->setChecked(true);
        Check13->setChecked(false);
        Check13->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(Combo27), static_cast<QWidget*>(Combo28), static_cast<QWidget*>(Combo4),
                           static_cast<QWidget*>(Combo12), static_cast<QWidget*>(Combo5), static_cast<QWidget*>(Combo13),
                           static_cast<QWidget*>(Text2)})
            w->setEnabled(false);
    } else if (Check5->isChecked()) {
        Check13->setEnabled(true);
        Check13_Click();
    }
}

void FPrint::BuibetsuPageOut_Type_Click()
{
    if (BuibetsuPageOut_Type->isChecked()) {
        CkTypeShiage->setChecked(true);
        CkTypeShiageRange->setChecked(false);
        CkTypeShiageRange->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(CmbShiage2), static_cast<QWidget*>(CmbTypeFrom1),
                           static_cast<QWidget*>(CmbTypeTo1), static_cast<QWidget*>(CmbFloorFrom1),
                           static_cast<QWidget*>(CmbFloorTo1), static_cast<QWidget*>(TxtTypeShiageStart)})
            w->setEnabled(false);
    } else if (CkTypeShiage->isChecked()) {
        CkTypeShiageRange->setEnabled(true);
        typeShiageRange();
    }
}

void FPrint::FillKamokuYoso(int g, int index, int firstRow)
{
    KamokuGrid* grid = this->grid(g, index);
    const int max = g == 1 ? 5 : 6;
    std::array<QString, 7> codes;
    for (int r = 1; r <= max; ++r) {
        const QString c = grid->code(r);
        codes[size_t(r)] = r >= firstRow || c.isEmpty() ? QStringLiteral("000") : c;
    }
    const auto& rows = g == 1 ? opt_.kamokuKan : opt_.kamokuKaiKan;
    for (int i = firstRow; i <= gridRows(g); ++i)
        grid->fill(i, FPrint_logic::KamokuCandidates(rows, i, codes));
}

void FPrint::LockKamokuYoso(int g, int index, int firstRow)
{
    KamokuGrid* grid = this->grid(g, index);
    for (int i = firstRow; i <= gridRows(g); ++i)
        grid->lock(i, !grid->hasEntries(i));
    const int max = g == 1 ? 5 : 6;
    for (int level = 1; level <= max; ++level)
        if (QLabel* l = levelLabel(g, level))
            l->setEnabled(level <= gridRows(g) && (!this->grid(g, 1)->locked(level) || !this->grid(g, 2)->locked(level)));
}

void FPrint::kamokuRange(int g)
{
    QCheckBox* report = g == 1 ? Check9 : Check34;
    QCheckBox* range = g == 1 ? Check16 : Check35;
    QLineEdit* start = g == 1 ? Text5 : Text16;
    if (range->isChecked() && report->isChecked()) {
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

void FPrint::kamokuReport(int g)
{
    QCheckBox* report = g == 1 ? Check9 : Check34;
    QCheckBox* range = g == 1 ? Check16 : Check35;
    QComboBox* qty = g == 1 ? Combo19 : Combo58;
    (g == 1 ? GwKamoku1 : GwKamoku2) = report->isChecked() ? 1 : 0;
    range->setEnabled(report->isChecked());
    qty->setEnabled(report->isChecked());
    kamokuRange(g);
    CheckDiff[size_t(g)]->setEnabled(report->isChecked());
    CheckDiff_Click(g);
    SetKamokuBikoLink();
}

void FPrint::kamokuChosen(int g, int index, int row)
{
    if (loading_)
        return;
    FillKamokuYoso(g, index, row + 1);
    LockKamokuYoso(g, index, row + 1);
    if (index != 1)
        return;
    KamokuGrid* start = grid(g, 1);
    KamokuGrid* end = grid(g, 2);
    const QString endCode = end->code(row);
    if (!endCode.isEmpty() && endCode != QStringLiteral("000"))
        return;
    for (int r = 1; r < row; ++r)
        if (start->code(r) != end->code(r))
            return;
    QComboBox* e = end->row(row);
    if (start->row(row)->currentIndex() < e->count()) {
        const QSignalBlocker b(e);
        e->setCurrentIndex(start->row(row)->currentIndex());
    }
    FillKamokuYoso(g, 2, row + 1);
    LockKamokuYoso(g, 2, row + 1);
}

void FPrint::typeShiageRange()
{
    const auto state = FPrint_logic::TypeSheetRange(CkTypeShiage->isChecked(), CkTypeShiageRange->isChecked(),
                                                    CmbShiage2->currentIndex() > 0,
                                                    CmbTypeFrom1->currentIndex() > 0 && CmbTypeTo1->currentIndex() > 0);
    CmbShiage2->setEnabled(state.heads);
    TxtTypeShiageStart->setEnabled(state.heads);
    CmbTypeFrom1->setEnabled(state.types);
    CmbTypeTo1->setEnabled(state.types);
    CmbFloorFrom1->setEnabled(state.floors);
    CmbFloorTo1->setEnabled(state.floors);
}

void FPrint::CmbShiage2_Rule()
{
    if (CmbShiage2->currentIndex() <= 0) {
        for (QComboBox* c : {CmbTypeFrom1, CmbTypeTo1, CmbFloorFrom1, CmbFloorTo1}) {
            setList(c, {});
            c->setEnabled(false);
        }
        return;
    }
    List types;
    try {
        types = FPrint_logic::FillTypeCombo(project_.connection(), dataOf(CmbShiage2));
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    setList(CmbTypeFrom1, types);
    setList(CmbTypeTo1, types);
    CmbTypeFrom1->setEnabled(true);
    CmbTypeTo1->setEnabled(true);
    setList(CmbFloorFrom1, {});
    setList(CmbFloorTo1, {});
}

void FPrint::typeFloorRule(bool toType)
{
    if (!toType && loading_)
        return;
    if (!toType)
        fromTo(CmbTypeFrom1, CmbTypeTo1);
    const QString keepFrom = shown(CmbFloorFrom1), keepTo = shown(CmbFloorTo1);
    const bool off = toType ? (CmbTypeFrom1->currentIndex() <= 0 || CmbTypeTo1->currentIndex() <= 0)
                            : CmbTypeFrom1->currentIndex() <= 0;
    if (off) {
        for (QComboBox* c : {CmbFloorFrom1, CmbFloorTo1}) {
            setList(c, {});
            c->setEnabled(false);
        }
        return;
    }
    std::pair<List, List> rooms;
    try {
        rooms = FPrint_logic::FillTypeHeyaCombo(project_.connection(), dataOf(CmbShiage2),
                                                QString::number(CmbTypeFrom1->currentData().toInt()),
                                                QString::number(CmbTypeTo1->currentData().toInt()));
    } catch (const platform::Error& e) {
        platform::msgBox(QString::number(e.number()) + QStringLiteral(" ") + e.description(), mb::Critical,
                         QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    setList(CmbFloorFrom1, rooms.first);
    setList(CmbFloorTo1, rooms.second);
    if (toType) {
        const QSignalBlocker b1(CmbFloorFrom1), b2(CmbFloorTo1);
        if (!keepFrom.isEmpty())
            CmbFloorFrom1->setCurrentIndex(CmbFloorFrom1->findText(keepFrom));
        if (!keepTo.isEmpty())
            CmbFloorTo1->setCurrentIndex(CmbFloorTo1->findText(keepTo));
    }
    const bool on = CkTypeShiageRange->isChecked() && CkTypeShiage->isChecked();
    CmbFloorFrom1->setEnabled(on);
    CmbFloorTo1->setEnabled(on);
}

void FPrint::SetKamokuBikoLink()
{
    const bool linked = ObKamokuBiko[1]->isChecked() && (Check9->isChecked() || Check34->isChecked());
    if (linked) {
        Check4->setChecked(true);
        Check4->setEnabled(false);
        Check12->setChecked(false);
        Check12->setEnabled(false);
        CheckDiff[0]->setChecked(false);
        CheckDiff[0]->setEnabled(false);
        CheckDiff_Click(0);
        if (tab3Shown_) {
            CkTypeBui->setChecked(true);
            CkTypeBui->setEnabled(false);
            CkTypeBuiRange->setChecked(false);
            CkTypeBuiRange->setEnabled(false);
            CheckDiff[3]->setChecked(false);
            CheckDiff[3]->setEnabled(false);
            CheckDiff_Click(3);
        }
        BuibetsuPageOut->setEnabled(false);
        BuibetsuPageOut_Type->setEnabled(false);
        return;
    }
    enableBox(Check4, true);
    if (Check4->isChecked()) {
        Check12->setEnabled(true);
        CheckDiff[0]->setEnabled(true);
        BuibetsuPageOut->setEnabled(true);
        CheckDiff_Click(0);
    }
    if (tab3Shown_) {
        enableBox(CkTypeBui, true);
        if (CkTypeBui->isChecked()) {
            CkTypeBuiRange->setEnabled(true);
            CheckDiff[3]->setEnabled(true);
            BuibetsuPageOut_Type->setEnabled(true);
            CheckDiff_Click(3);
        }
    }
}

void FPrint::SetOutputReports()
{
    const bool excel = Gwout == 2;
    const QList<QCheckBox*> noExcel = {Check22,      Check25,      Check31,       Check27,       Check6,
                                       CkTateKai,    Check7,       Check8,        Check10,       Check1,
                                       Check11,      Check2,       Check3,        Check18,       CkTypeHikaku,
                                       CkTypeTateKei, CkTypeTateHon, CkTypeTateSyu, CkTypeTateT};
    for (QCheckBox* b : noExcel) {
        if (excel)
            b->setChecked(false);
        enableBox(b, !excel);
    }
    const bool linked = ObKamokuBiko[1]->isChecked();
    enableBox(Check4, !linked);
    enableBox(Check5, true);
    enableBox(CkTypeShiage, true);
    enableBox(Check9, true);
    if (!links_.listRight) {
        Check1->setChecked(false);
        Check1->setEnabled(false);
        Check3->setChecked(false);
        Check3->setEnabled(false);
    }
}

void FPrint::Select_All(int flag)
{
    const int tab = SSTab1->currentIndex();
    const bool excel = Gwout == 2;
    auto set = [&](QCheckBox* b, bool on) {
        if (!on || (b->isEnabled() && registered(b->objectName())))
            b->setChecked(on);
    };
    if (tab == 0) {
        if (flag == 1) {
            QList<QCheckBox*> boxes = excel ? QList<QCheckBox*>{Check4, Check5, Check9}
                                            : QList<QCheckBox*>{Check22, Check4, Check5, Check25, Check31, Check27, Check6,
                                                                CkTateKai, Check7, Check8, Check9, Check10};
            if (Check34->isVisible() || opt_.kaiKamokuSel == 1)
                boxes << Check34;
            for (QCheckBox* b : boxes)
                set(b, true);
        } else {
            for (QCheckBox* b : {Check22, Check4, Check5, Check25, Check31, Check27, Check6, CkTateKai, Check7, Check8, Check9,
                                 Check34, Check10, Check36, Check12, CheckDiff[0], Check13, Check26, Check32, Check14,
                                 Check15, CkTateKaiRange, Check30, Check33, Check16, CheckDiff[1], Check35, CheckDiff[2],
                                 Check17})
                if (b->isEnabled() || b == Check4)
                    b->setChecked(false);
            for (QLineEdit* e : {Text1, Text2, Text12, Text13, Text17, Text4, TxtTateKaiStart, Text14, Text15, Text5,
                                 Text16, Text6})
                e->clear();
        }
    } else if (tab == 1) {
        if (flag == 1) {
            if (!excel)
                for (QCheckBox* b : {Check11, Check2, Check3})
                    set(b, true);
        } else {
            for (QCheckBox* b : {Check1, Check11, Check2, Check3, Check18, Check20, Check21})
                b->setChecked(false);
            for (QLineEdit* e : {Text9, Text10, Text11})
                e->clear();
        }
    } else if (tab == 2) {
        if (flag == 1) {
            const QList<QCheckBox*> boxes = excel ? QList<QCheckBox*>{CkTypeBui, CkTypeShiage}
                                                  : QList<QCheckBox*>{CkTypeBui, CkTypeShiage, CkTypeHikaku, CkTypeTateKei,
                                                                      CkTypeTateHon, CkTypeTateSyu, CkTypeTateT};
            for (QCheckBox* b : boxes)
                set(b, true);
        } else {
            if (!(Check9->isChecked() && ObKamokuBiko[1]->isChecked()))
                CkTypeBui->setChecked(false);
            for (QCheckBox* b : {CkTypeShiage, CkTypeHikaku, CkTypeTateKei, CkTypeTateHon, CkTypeTateSyu, CkTypeTateT,
                                 CkTypeBuiRange, CkTypeShiageRange, CkTypeHikakuRange, CkTypeTateKeiRange,
                                 CkTypeTateHonRange, CkTypeTateSyuRange, CkTypeTateTRange, CheckDiff[3],
                                 BuibetsuPageOut_Type})
                b->setChecked(false);
            for (QLineEdit* e : {TxtTypeBuiStart, TxtTypeShiageStart, TxtTypeHikakuStart, TxtTypeTateKeiStart,
                                 TxtTypeTateHonStart, TxtTypeTateSyuStart, TxtTypeTateTStart})
                e->clear();
        }
    }
}

void FPrint::connectRules()
{
    // Report boxes with plain ranges.
    auto plain = [this](QCheckBox* box, int* flag, QCheckBox* range, QList<QWidget*> controls) {
        reportBox(box, flag, range, controls, [=, this] { plainRange(box, range, controls); });
    };
    plain(Check22, &GwBuisiryou, Check36, {Combo22});
    plain(Check25, &GwSHikaku, Check26, {Combo9, Text12});
    plain(Check31, &GwTateguk, Check32, {Combo17, Text13});
    plain(Check27, &GwTateguhon, Check14, {Combo57, Text17});
    plain(Check6, &GwTategu, Check15, {Combo6, Combo14, Combo29, Combo30, Text4});
    plain(Check10, &GwBubun, Check17, {Combo10, Combo18, Text6});
    plain(Check3, &GwSiagel, Check21, {Combo20, Combo21, Text11});
    reportBox(CkTateKai, nullptr, CkTateKaiRange, {CmbNaigai3, CmbShiage8, TxtTateKaiStart},
              [this] {
                  for (QWidget* w : {static_cast<QWidget*>(CmbNaigai3), static_cast<QWidget*>(CmbShiage8),
                                     static_cast<QWidget*>(TxtTateKaiStart)})
                      w->setEnabled(CkTateKaiRange->isChecked());
              });
    for (auto [box, syu, labels] : {std::tuple{Check27, CkTateHonSyu, &lblTateHonSyu}, std::tuple{Check6, CkTateSyu, &lblTateSyu}}) {
        connect(box, &QCheckBox::toggled, this, [this, syu, labels](bool on) {
            const bool en = on && opt_.kaiKamokuTategu == 1;
            syu->setEnabled(en);
            (*labels)[0]->setEnabled(en);
            (*labels)[1]->setEnabled(en);
        });
    }
    // The by-part summary.
    reportBox(Check4, &GwBuisyukei, Check12, {Combo23, Combo24, Check23, Combo3, Combo11, Check24, Combo25, Combo26, Text1},
              [this] { Check12_Click(); });
    connect(Check4, &QCheckBox::toggled, this, [this](bool on) {
        CheckDiff[0]->setEnabled(on);
        BuibetsuPageOut->setEnabled(on);
        CheckDiff_Click(0);
    });
    connect(Combo23, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_)
            return;
        Check23->setEnabled(false);
        Check24->setEnabled(false);
        Combo24->setEnabled(true);
        Combo24_Rule();
    });
    connect(Combo24, &QComboBox::currentIndexChanged, this, [this] { Combo24_Rule(); });
    connect(Check23, &QCheckBox::toggled, this, [this](bool on) {
        Combo3->setEnabled(on);
        Combo11->setEnabled(on);
        if (on)
            Check24->setChecked(false);
    });
    connect(Check24, &QCheckBox::toggled, this, [this] {
        if (!loading_)
            Check12_Click();
    });
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this] { fromTo(Combo3, Combo11); });
    connect(Combo25, &QComboBox::currentIndexChanged, this, [this] { fromTo(Combo25, Combo26); });
    for (int i = 0; i < 4; ++i) {
        connect(CheckDiff[size_t(i)], &QCheckBox::toggled, this, [this, i] { CheckDiff_Click(i); });
        connect(CommandDiff[size_t(i)], &QPushButton::clicked, this, [this, i] { CommandDiff_Click(i); });
    }
    connect(BuibetsuPageOut, &QCheckBox::toggled, this, [this] { BuibetsuPageOut_Click(); });
    // The finish and timber calculation sheets.
    for (Sheet* s : {shiageSheet_.get(), mokuSheet_.get()}) {
        int* flag = s->timber ? &GwMokuzaik : &GwSiagek;
        reportBox(s->report, flag, s->range, {s->naigai, s->kbn, s->floorFrom, s->floorTo, s->roomFrom, s->roomTo, s->start},
                  [this, s] { sheetRange(*s); });
        connect(s->naigai, &QComboBox::currentIndexChanged, this, [this, s] { sheetClassRule(*s); });
        connect(s->kbn, &QComboBox::currentIndexChanged, this, [this, s] { sheetClassRule(*s); });
        connect(s->floorFrom, &QComboBox::currentIndexChanged, this, [this, s] {
            if (loading_)
                return;
            fromTo(s->floorFrom, s->floorTo);
            sheetFloorRule(*s, false);
        });
        connect(s->floorTo, &QComboBox::currentIndexChanged, this, [this, s] { sheetFloorRule(*s, true); });
        connect(s->roomFrom, &QComboBox::currentIndexChanged, this, [this, s] {
            if (shown(s->floorFrom) == shown(s->floorTo))
                fromTo(s->roomFrom, s->roomTo);
        });
    }
    connect(Check5, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Check13->setEnabled(!BuibetsuPageOut->isChecked());
        else
            BuibetsuPageOut->setChecked(false);
    });
    // The timber summary.
    reportBox(Check7, &GwMokuzais, Check30, {Combo31, Combo32, Combo33, Combo34, Text14}, [this] { Check30_Click(); });
    connect(Combo31, &QComboBox::currentIndexChanged, this, [this] { Combo32_Rule(); });
    connect(Combo32, &QComboBox::currentIndexChanged, this, [this] { Combo32_Rule(); });
    connect(Combo33, &QComboBox::currentIndexChanged, this, [this] {
        const int n = dataOf(Combo31);
        const bool empty = n >= 1 && n <= 3 && opt_.shiageKbnList[size_t(n)].empty();
        if (Combo32->currentIndex() <= 0 && ((n != 1 && n != 2) || !empty)) {
            setList(Combo33, {});
            setList(Combo34, {});
            return;
        }
        fromTo(Combo33, Combo34);
    });
    // The cost-item summaries.
    for (int g : {1, 2}) {
        QCheckBox* report = g == 1 ? Check9 : Check34;
        QCheckBox* range = g == 1 ? Check16 : Check35;
        connect(report, &QCheckBox::toggled, this, [this, g] { kamokuReport(g); });
        connect(range, &QCheckBox::toggled, this, [this, g] { kamokuRange(g); });
        for (int index : {1, 2})
            connect(grid(g, index), &KamokuGrid::chosen, this, [this, g, index](int row) { kamokuChosen(g, index, row); });
    }
    for (QRadioButton* b : ObKamokuBiko)
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SetKamokuBikoLink();
        });
    // The lists of tab 1.
    reportBox(Check1, &GwPruf, Check20, {Combo1, Text9, Text10}, [this] { Check20_Click(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Check11, &QCheckBox::toggled, this, [this](bool on) { GwPruferr = on ? 1 : 0; });
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) { GwToroku = on ? 1 : 0; });
    connect(Check18, &QCheckBox::toggled, this, [this](bool on) { GwMitorok = on ? 1 : 0; });
    connect(Combo20, &QComboBox::currentIndexChanged, this, [this] { fromTo(Combo20, Combo21); });
    connect(Combo10, &QComboBox::currentIndexChanged, this, [this] { fromTo(Combo10, Combo18); });
    connect(Combo6, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            fromTo(Combo6, Combo14);
    });
    // The type take-off tab.
    auto typeRange = [this](QCheckBox* box, QCheckBox* range, QList<QWidget*> controls) {
        reportBox(box, nullptr, range, controls, [=] {
            const bool on = box->isChecked() && range->isChecked();
            for (QWidget* w : controls)
                w->setEnabled(on);
        });
    };
    typeRange(CkTypeBui, CkTypeBuiRange, {CmbShiage1, CmbBuiFrom1, CmbBuiTo1, TxtTypeBuiStart});
    connect(CkTypeBui, &QCheckBox::toggled, this, [this](bool on) {
        CheckDiff[3]->setEnabled(on);
        BuibetsuPageOut_Type->setEnabled(on);
        if (!on) {
            CommandDiff[3]->setEnabled(false);
            TextDiff[3]->setEnabled(false);
        } else {
            CheckDiff_Click(3);
        }
    });
    reportBox(CkTypeShiage, nullptr, CkTypeShiageRange,
              {CmbShiage2, CmbTypeFrom1, CmbTypeTo1, CmbFloorFrom1, CmbFloorTo1, TxtTypeShiageStart},
              [this] { typeShiageRange(); });
    connect(CkTypeShiage, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CkTypeShiageRange->setEnabled(!BuibetsuPageOut_Type->isChecked());
        else
            BuibetsuPageOut_Type->setChecked(false);
    });
    connect(BuibetsuPageOut_Type, &QCheckBox::toggled, this, [this] { BuibetsuPageOut_Type_Click(); });
    typeRange(CkTypeHikaku, CkTypeHikakuRange, {CmbShiage3, TxtTypeHikakuStart});
    typeRange(CkTypeTateKei, CkTypeTateKeiRange, {CmbShiage4, TxtTypeTateKeiStart});
    typeRange(CkTypeTateHon, CkTypeTateHonRange, {CmbShiage5, TxtTypeTateHonStart});
    typeRange(CkTypeTateSyu, CkTypeTateSyuRange, {CmbZairyouFrom1, CmbZairyouTo1, CmbNaigai1, CmbShiage6, TxtTypeTateSyuStart});
    typeRange(CkTypeTateT, CkTypeTateTRange, {CmbNaigai2, CmbShiage7, TxtTypeTateTStart});
    for (auto [box, syu, a, b] : {std::tuple{CkTypeTateHon, CkTypeHonSyu, 2, 3}, std::tuple{CkTypeTateSyu, CkTypeSyu, 2, 3}}) {
        auto* labels = box == CkTypeTateHon ? &lblTateHonSyu : &lblTateSyu;
        connect(box, &QCheckBox::toggled, this, [syu, labels, a, b](bool on) {
            syu->setEnabled(on);
            (*labels)[size_t(a)]->setEnabled(on);
            (*labels)[size_t(b)]->setEnabled(on);
        });
    }
    connect(CmbShiage2, &QComboBox::currentIndexChanged, this, [this] { CmbShiage2_Rule(); });
    connect(CmbTypeFrom1, &QComboBox::currentIndexChanged, this, [this] { typeFloorRule(false); });
    connect(CmbTypeTo1, &QComboBox::currentIndexChanged, this, [this] { typeFloorRule(true); });
    connect(CmbFloorFrom1, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_ && shown(CmbTypeFrom1) == shown(CmbTypeTo1))
            fromTo(CmbFloorFrom1, CmbFloorTo1);
    });
    connect(CmbBuiFrom1, &QComboBox::currentIndexChanged, this, [this] { fromTo(CmbBuiFrom1, CmbBuiTo1); });
    connect(CmbZairyouFrom1, &QComboBox::currentIndexChanged, this, [this] { fromTo(CmbZairyouFrom1, CmbZairyouTo1); });
    // Output target, date, buttons.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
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
    connect(Com_All, &QPushButton::clicked, this, [this] { Select_All(1); });
    connect(Com_All2, &QPushButton::clicked, this, [this] { Select_All(0); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(FPrint_logic::RunCommand::Ok); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(FPrint_logic::RunCommand::Issiki); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        setEnabled(false);
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        else
            close();
    });
}

} // namespace reports_ui
