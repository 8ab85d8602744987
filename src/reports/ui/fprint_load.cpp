// The print window's lists at the opening and the restore of the stored
// selection.
#include "reports/ui/fprint_p.h"

namespace reports_ui {

namespace {

// Says whether a stored value means "nothing chosen": null, empty, a numeric 0, or text that reads
// as zero. "000" and " 0" therefore count as no value, while "12" and text that is no number, such
// as "zzz", count as one.
bool noValue(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return true;
    if (v.isNumeric())
        return v.toInt() == 0;
    bool ok = false;
    const double d = v.toText().trimmed().toDouble(&ok);
    return ok && d == 0;
}

} // namespace

// ---- load ----

namespace {

// Fills a list with captions whose item data is the number matchData later looks for. Signals are
// blocked, so that emptying and filling the list does not run the rules attached to it.
void addItems(QComboBox* c, std::initializer_list<std::pair<const char*, int>> items)
{
    const QSignalBlocker b(c);
    c->clear();
    for (const auto& [t, d] : items)
        c->addItem(QString::fromUtf8(t), d);
    // Qt selects the first entry by itself when an empty list gets one; this puts the list back to
    // no choice.
    c->setCurrentIndex(-1);
}

} // namespace

// Gives the finish class lists one common content: a blank entry with code 0, then "code name"
// with the code as item data, so code 3 reads "3 " and its name. The blank first entry is why the
// restore takes an index of 1 or more as a real class and 0 as none.
void FPrint::fillFinishClassLists()
{
    List entries{ListEntry{}};
    for (const auto& fc : opt_.finishClasses)
        entries.push_back({QString::number(fc.code) + QStringLiteral(" ") + fc.name, fc.code});
    for (QComboBox* c : {Combo22, Combo24, Combo28, Combo9, Combo17, Combo57, Combo30, CmbShiage8, Combo32, Combo36,
                         CmbShiage1, CmbShiage2, CmbShiage3, CmbShiage4, CmbShiage5, CmbShiage6, CmbShiage7})
        setList(c, entries);
}

// Sets captions, visibility and list entries from opt_, so loadLists must have succeeded before.
// It must also run before the restore, which can only select entries that are already in the
// lists.
void FPrint::InitLists()
{
    // Stays set through the whole restore; the last step of Read_Print_Infomation2 clears it.
    loading_ = true;
    const QString& k = opt_.kaiSiji;
    // Without a floor word the captions stay as they were designed.
    if (const auto floorWord = FPrint_logic::FloorWord(k)) {
        Check24->setText(*floorWord);
        // These captions have no member pointer and are found by object name; a name that is not
        // found is passed over.
        for (const char* n : {"Label31", "Label46", "Label47"})
            if (auto* l = findChild<QLabel*>(QString::fromLatin1(n)))
                l->setText(*floorWord);
        Check34->setText(FPrint_logic::KaiKamokuCaption(k, 0));
        CkTateHonSyu->setText(FPrint_logic::FittingsByFloorCaption(k));
        CkTateSyu->setText(FPrint_logic::FittingsByFloorCaption(k));
    }
    const bool perType = FPrint_logic::FittingsByFloorShown(opt_.kaiKamokuTategu, k);
    for (QWidget* w : {static_cast<QWidget*>(CkTateHonSyu), static_cast<QWidget*>(CkTateSyu),
                       static_cast<QWidget*>(lblTateHonSyu[0]), static_cast<QWidget*>(lblTateHonSyu[1]),
                       static_cast<QWidget*>(lblTateSyu[0]), static_cast<QWidget*>(lblTateSyu[1])})
        w->setVisible(perType);
    // Hiding the boxes is not enough. Setting the option to 0 makes the later tests for 1 fail, so
    // the restore neither brings back a stored by-floor tick nor enables the hidden controls.
    if (!perType) {
        CkTateHonSyu->setChecked(false);
        CkTateSyu->setChecked(false);
        opt_.kaiKamokuTategu = 0;
    }
    // The 内外 lists agree on 1 and 2 but not on 3: this pair has no such entry, the next pair has
    // 雑, and the fittings lists have 内外なし.
    for (QComboBox* c : {Combo23, Combo31})
        addItems(c, {{"", 0}, {"内部", 1}, {"外部", 2}});
    for (QComboBox* c : {Combo27, Combo35})
        addItems(c, {{"", 0}, {"内部", 1}, {"外部", 2}, {"雑", 3}});
    for (QComboBox* c : {Combo29, CmbNaigai3, CmbNaigai1, CmbNaigai2})
        addItems(c, {{"", 0}, {"内部", 1}, {"外部", 2}, {"内外なし", 3}});
    // The stored number is the item data, not the digit in the caption: 6 selects "7 内装" and 7
    // selects "6 その他".
    for (QComboBox* c : {Combo6, Combo14, CmbZairyouFrom1, CmbZairyouTo1})
        addItems(
            c,
            {{"", 0}, {"1 塗装", 1}, {"2 ｶﾞﾗｽ", 2}, {"3 ﾓﾙﾀﾙｺｰｷﾝｸﾞ", 3}, {"5 金物", 5}, {"7 内装", 6}, {"6 その他", 7}});
    for (QComboBox* c : {Combo19, Combo58})
        addItems(c, {{"数量１", 1}, {"数量２", 2}});
    // The stored screen is restored by position, so the order of these entries is part of the
    // stored format; a new entry may only go at the end.
    addItems(Combo1, {{" ", 0}, {"建物概要", 1}, {"建具拾い", 2}, {"仕上表", 3}, {"仕上拾い", 4}, {"木材拾い", 5}});
    addItems(Combo2, {{"9999年99月99日", 0}, {"9999／99／99", 1}, {"9999．99．99", 2}});
    {
        // addItems leaves no choice, but the date form starts with its first entry; the blocker
        // keeps this preset from running a rule.
        const QSignalBlocker b(Combo2);
        Combo2->setCurrentIndex(0);
    }
    fillFinishClassLists();
    // The blank entry is added only when there are parts. A project without parts gets empty
    // lists, not a single blank line.
    List parts;
    if (!opt_.parts.empty()) {
        parts.push_back({});
        parts.insert(parts.end(), opt_.parts.begin(), opt_.parts.end());
    }
    for (QComboBox* c : {Combo3, Combo11, Combo20, Combo21, CmbBuiFrom1, CmbBuiTo1})
        setList(c, parts);
    // Whether or not it is shown, this box starts unticked at each load; the restore does not set
    // it.
    chkBuiSumV32Type->setVisible(FPrint_logic::OlderFormShown(opt_.v3Opt1, opt_.blankLines, opt_.specLines));
    chkBuiSumV32Type->setChecked(false);

    // Prepares the two cost-item blocks, 1 with five levels and 2 with six. Levels count from 1,
    // so element 0 is not read here.
    for (int g : {1, 2}) {
        const int max = g == 1 ? 5 : 6;
        const auto& elements = g == 1 ? opt_.elements1 : opt_.elements2;
        for (int level = 1; level <= max; ++level) {
            QLabel* l = summary_->levelLabel(g, level);
            // Three outcomes per level: no name keeps the visible 未選択, a name replaces it, and an
            // empty name hides the label.
            l->setText(QStringLiteral("未選択"));
            if (const auto name = FPrint_logic::ElementName(elements[size_t(level)], opt_.kaiSiji))
                l->setText(*name);
            l->setVisible(!l->text().isEmpty());
        }
        const int rows = FPrint_logic::ElementRows(elements, max, opt_.kaiSiji);
        summary_->setGridRows(g, rows);
        kamokuTilde_[size_t(g)]->setVisible(rows > 0);
        // The start and end grids get the same number of rows, and only level 1 is filled here.
        // Deeper levels are filled during the restore, after the level above them has been chosen.
        for (int index : {1, 2}) {
            summary_->grid(g, index)->setRowCount(rows);
            summary_->FillKamokuYoso(g, index, 1);
        }
    }
    // Without the by-floor cost-item summary its controls are hidden and comparison row 2 is
    // switched off. The row's rule is called by hand because disabling a box sends no toggled
    // signal. Read_Print_Infomation2 tests the same option and skips the block.
    if (opt_.kaiKamokuSel != 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{Check34, Check35, Combo58, Text16, ssR[1], ssR[2],
                                                          CheckDiff[2], CommandDiff[2], TextDiff[2]})
            w->hide();
        for (int level = 1; level <= 6; ++level)
            kamokuLabels2[size_t(level)]->hide();
        kaiKamokuFrame_->hide();
        CheckDiff[2]->setEnabled(false);
        summary_->CheckDiff_Click(2);
    }
    // Entry i of both portion lists is later compared with opt_.portionCodes[i], so the blank
    // first entry and the order must stay in step with that table.
    setList(
        Combo10, opt_.portions.empty() ? List{} : [&] {
            List p{ListEntry{}};
            p.insert(p.end(), opt_.portions.begin(), opt_.portions.end());
            return p;
        }());
    setList(Combo18, [&] {
        List p;
        if (!opt_.portions.empty()) {
            p.push_back({});
            p.insert(p.end(), opt_.portions.begin(), opt_.portions.end());
        }
        return p;
    }());
}

// On a database error the assignment does not take place, so opt_ keeps its earlier content; the
// error is told and the caller stops the load.
bool FPrint::loadLists()
{
    try {
        opt_ = FPrint_logic::LoadScreenOptions(project_.connection(), project_.options().kaibetuSiji);
        return true;
    } catch (const platform::Error& e) {
        tellListError(e);
        return false;
    }
}

// The order matters: the stored row is read first, then the list contents, then the selection is
// restored into those lists. SetTab3 follows the restore, so that it can wipe what was restored
// into a tab the project does not use, and markUnregistered comes last, so that no earlier step
// enables a box again. An early return leaves loaded_ false and the shell outside print-screen
// mode.
bool FPrint::Form_Load()
{
    const QString work = mdlACT::PrintWorkPath(project_.database());
    platform::Messages& box = platform::Messages::current();
    if (!FPrint_logic::GetDb(work, box))
        return false;
    // The stored row can fail in two ways: a false result ends the load with no further message
    // from here, while a thrown database error is told here first.
    try {
        if (!FPrint_logic::GetDbMS(project_.connection(), box, stored_))
            return false;
    } catch (const platform::Error&) {
        box.msgBox(mdlACT::kDbOpenFailed, mb::Exclamation);
        return false;
    }
    ProgressBar1->hide();
    if (!loadLists())
        return false;
    InitLists();
    Read_Print_Infomation1();
    LoadTypeTab();
    Read_Print_Infomation2();
    // Replaces the caption InitLists may have set with kind 0, for projects that name another
    // kind.
    if (const int kind = project_.options().kaiKamSumKind; kind != 0)
        Check34->setText(FPrint_logic::KaiKamokuCaption(opt_.kaiSiji, kind));
    SetTab3();
    markUnregistered();
    loaded_ = true;
    if (links_.host)
        links_.host->printMode(true);
    return true;
}

// Decides whether the type take-off's tab stays. A nonzero value keeps it and switches the shell's
// zoom buttons off. Zero removes it silently; a value that could not be read is told in two
// messages and then treated like zero.
void FPrint::SetTab3()
{
    const std::optional<int> v = FPrint_logic::TypeCoexistValue(project_.connection());
    if (v && *v != 0) {
        if (links_.host)
            links_.host->zoomButtons(false);
        return;
    }
    if (!v) {
        platform::msgBox(mdlACT::kTableOpenFailed, mb::Exclamation, QStringLiteral("帳票出力指示(SetTab3)"));
        platform::msgBox(mdlACT::kOpenError, mb::OKOnly);
    }
    // Removing the tab does not destroy its controls, and they would keep the restored ticks,
    // pages and ranges. They are emptied first, so that an unseen tab holds no selection.
    // CkTateKai and its range are not part of this and keep their values.
    for (QCheckBox* b :
         {CkTypeBui, CkTypeBuiRange, CheckDiff[3], BuibetsuPageOut_Type, CkTypeShiage, CkTypeShiageRange, CkTypeHikaku,
          CkTypeHikakuRange, CkTypeTateKei, CkTypeTateKeiRange, CkTypeTateHon, CkTypeHonSyu, CkTypeTateHonRange,
          CkTypeTateSyu, CkTypeSyu, CkTypeTateSyuRange, CkTypeTateT, CkTypeTateTRange})
        b->setChecked(false);
    TextDiff[3]->clear();
    for (QLineEdit* e : {TxtTypeBuiStart, TxtTypeShiageStart, TxtTypeHikakuStart, TxtTypeTateKeiStart,
                         TxtTypeTateHonStart, TxtTypeTateSyuStart, TxtTypeTateTStart})
        e->clear();
    // Only a real choice is moved back to the blank entry; a list at 0 or without a choice (-1) is
    // left alone.
    for (QComboBox* c :
         {CmbShiage1, CmbShiage2, CmbShiage3, CmbShiage4, CmbShiage5, CmbShiage6, CmbShiage7, CmbBuiFrom1, CmbBuiTo1,
          CmbTypeFrom1, CmbTypeTo1, CmbFloorFrom1, CmbFloorTo1, CmbZairyouFrom1, CmbZairyouTo1, CmbNaigai1, CmbNaigai2})
        if (c->currentIndex() > 0)
            c->setCurrentIndex(0);
    // removeTab takes the page out of the tab widget without deleting it, so the page is hidden
    // explicitly and tab3 stays a valid pointer.
    SSTab1->removeTab(SSTab1->indexOf(tab3));
    tab3->hide();
    tab3Shown_ = false;
}

// Runs after the restore, so a stored tick for a report without a program is taken back too.
// Unticking goes through the box's toggled signal when it was ticked; a name with no check box
// behind it is skipped.
void FPrint::markUnregistered()
{
    for (const auto& r : FPrint_logic::NumberedReports()) {
        auto* box = qobject_cast<QCheckBox*>(controls_.value(r.box));
        if (box && !registered(r.box)) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    }
}

// ---- the restore of the stored selection ----

namespace {

// Selects the first entry whose item data is the stored number (nothing
// for Null or 0).
void matchData(QComboBox* c, const Value& v)
{
    // Without a stored value, or without a matching entry, the list keeps its present choice.
    // Example: 5 in the material list selects "5 金物", which stands at index 4.
    if (noValue(v))
        return;
    const int n = StoredNumber(v);
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toInt() == n) {
            c->setCurrentIndex(i);
            return;
        }
}

// Selects the first entry whose key equals the stored text exactly, padding included, so the key
// function must give the entry in its stored form. Values that read as zero, such as "000", select
// nothing, and an unmatched text leaves the choice as it is.
void matchText(QComboBox* c, const Value& v, const std::function<QString(int)>& key)
{
    if (noValue(v))
        return;
    const QString stored = StoredText(v);
    for (int i = 0; i < c->count(); ++i)
        if (key(i) == stored) {
            c->setCurrentIndex(i);
            return;
        }
}

// Takes the stored number as the index itself. In a list of six entries 3 selects the fourth, and
// 6 clears the choice. Unlike matchData it accepts 0 as the first entry, so a caller for whom 0
// means "none" must test that before.
void matchPosition(QComboBox* c, const Value& v)
{
    const int n = StoredNumber(v);
    c->setCurrentIndex(n < c->count() ? n : -1);
}

// Start page 1 is the default and is left blank, so a stored 5 shows "5" while 1, null and empty
// leave the box untouched.
void restoreStart(QLineEdit* e, const Value& v)
{
    if (!v.isNull() && !v.isEmpty() && StoredNumber(v) != 1)
        e->setText(QString::number(StoredNumber(v)));
}

// Only ever ticks: any number other than 1 leaves the box as it is, where setBox would untick it.
void tick(QCheckBox* b, const Value& v)
{
    if (StoredNumber(v) == 1)
        b->setChecked(true);
}

// Makes the box follow the stored value both ways. Qt sends toggled only when the state changes,
// so callers that need the rule to run call it themselves afterwards.
void setBox(QCheckBox* b, const Value& v) { b->setChecked(StoredNumber(v) == 1); }

// Opens a report's block in the restore: its controls go off first, and the report's rule, run
// after the values are in, settles which are usable.
void disable(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets)
        w->setEnabled(false);
}

} // namespace

// The stored form of a combo's entries, to match a stored value against.
std::function<QString(int)> FPrint::partKey(const QComboBox* c) const
{
    // The list's item data is the number of a part, while the selection stores the part's code, so
    // the number is translated through opt_.partCodes and brought to width 3.
    return [this, c](int i) { return kyotu::PadZeroLB(opt_.partCodes.value(c->itemData(i).toInt()), 3); };
}

std::function<QString(int)> FPrint::floorKey(const QComboBox* c) const
{
    // With kaiSiji "2" a floor is stored as its number in width 2; otherwise it is stored as the
    // first two characters of the caption. The lambda holds the list's pointer and looks at the
    // entries only when called, so it sees the list as filled by then.
    return [this, c](int i) {
        return opt_.kaiSiji == QStringLiteral("2") ? kyotu::PadSpaceLB(QString::number(c->itemData(i).toInt()), 2)
                                                   : c->itemText(i).left(2);
    };
}

namespace {

// Rooms are stored by their caption in width 4, so the captions are padded the same way before
// comparing.
std::function<QString(int)> roomKey(const QComboBox* c)
{
    return [c](int i) { return kyotu::PadSpaceLB(c->itemText(i), 4); };
}

} // namespace

// The range procedure of a report with a 内外 list N, a class list C and a
// floor pair; `blank` lists the 内外 codes whose empty class list selects
// the blank class (true) or leaves it (false).
void FPrint::restoreRange(const QString& p, QComboBox* n, QComboBox* c, QComboBox* fs, QComboBox* fe, Source k,
                          std::initializer_list<FPrint_logic::BlankClass> blank)
{
    matchData(n, stored_.value(p + QStringLiteral("範囲内外")));
    // Class and floors depend on the 内外 choice; without one their stored values are ignored.
    if (n->currentIndex() <= 0)
        return;
    matchData(c, stored_.value(p + QStringLiteral("範囲仕上区分")));
    const int code = n->currentData().toInt();
    // The code is held within 1 to 3 for the class lookup, whatever the item data says. Whether a
    // class was restored and whether this 内外 has classes at all then decide the next steps.
    const FPrint_logic::RestoreFloorsStep step =
        FPrint_logic::RestoreFloors(code, c->currentIndex() >= 1, x_->hasClasses(std::clamp(code, 1, 3)), blank);
    // The blank class is entry 0; a list without entries can only be left without a choice.
    if (step.selectBlankClass)
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    if (!step.fill)
        return;
    // The floor lists must be filled before the stored floors are looked up, because matchText
    // searches existing entries only. A missing class is passed as 0.
    x_->fillKai(fs, fe, n->currentIndex(), c->currentIndex() >= 0 ? c->currentData().toInt() : 0, k);
    matchText(fs, stored_.value(p + QStringLiteral("範囲階S")), floorKey(fs));
    matchText(fe, stored_.value(p + QStringLiteral("範囲階E")), floorKey(fe));
}

// The room pair of a calculation sheet, refilled for the restored 内外,
// class and floors; `exterior` fills it for 外部 and says whether it did.
void FPrint::restoreRooms(const QString& p, QComboBox* n, QComboBox* c, QComboBox* fs, QComboBox* fe, QComboBox* rs,
                          QComboBox* re, Source k, const std::function<bool()>& exterior)
{
    // Reads the 内外, class and floors now selected, so restoreRange must have run for the same
    // report before. Without a 内外 choice the room lists are left alone.
    if (n->currentIndex() <= 0)
        return;
    const int cls = c->currentIndex() >= 0 ? c->currentData().toInt() : 0;
    // The floor pair counts only when both ends have a real choice; one end alone is treated as no
    // pair.
    const FPrint_logic::RestoreRoomsStep step = FPrint_logic::RestoreRooms(
        n->currentData().toInt(), c->currentIndex() >= 1, x_->hasClasses(1),
        fs->currentIndex() > 0 && fe->currentIndex() > 0, opt_.kaiSiji == QStringLiteral("1"));
    bool filled = true;
    switch (step.fill) {
    case FPrint_logic::RoomsFill::None:
        filled = false;
        break;
    case FPrint_logic::RoomsFill::BetweenFloors:
        x_->fillHeya(rs, re, n->currentIndex(), cls, x_->floorValue(fs), x_->floorValue(fe), k, false);
        break;
    // No floor limit is given here, hence the two empty texts; when the step allows any class, 0
    // is passed in place of the chosen one.
    case FPrint_logic::RoomsFill::AllFloors:
        x_->fillHeya(rs, re, n->currentIndex(), step.anyClass ? 0 : cls, QString(), QString(), k, false);
        break;
    // The two calculation sheets treat 外部 differently, so the caller does the filling and may
    // decline it.
    case FPrint_logic::RoomsFill::Exterior:
        filled = exterior();
        break;
    }
    // Stored rooms are looked up only in lists that were filled just now; otherwise old entries
    // could match by chance.
    if (filled) {
        matchText(rs, stored_.value(p + QStringLiteral("範囲部屋S")), roomKey(rs));
        matchText(re, stored_.value(p + QStringLiteral("範囲部屋E")), roomKey(re));
    }
}

// Restores the reports of blocks 1 to 11 from stored_. A block usually disables its controls,
// takes over the report's flag and tick, restores lists and start page, sets the range tick, and
// finally calls the report's rule. That last call is needed because a box whose state did not
// change sends no signal, and the rule must see the finished values.
void FPrint::Read_Print_Infomation1()
{
    auto v = [this](const QString& c) { return stored_.value(c); };

    // 1. Output target and date.
    Option1->setChecked(true);
    // The output target is not restored; it starts at the first option each time. The rules are
    // called directly, as the option may already have been set and then sends nothing.
    Gwout = 1;
    SetOutputReports();
    Check19_Click();
    // The date is today's, not a stored one. Year, month and day are padded with blanks to widths
    // 4, 2 and 2, so July shows as " 7".
    const QDate today = QDate::currentDate();
    Gwdate = QLocale().toString(today, QLocale::ShortFormat);
    Text3->setText(QString::number(today.year()).rightJustified(4, u' '));
    Text7->setText(QString::number(today.month()).rightJustified(2, u' '));
    Text8->setText(QString::number(today.day()).rightJustified(2, u' '));

    // 2. The proof list.
    disable({Check20, Combo1, Text9, Text10});
    // Only the range of the proof list comes back; its own tick is not restored, and the flag
    // starts at 0.
    GwPruf = 0;
    // The test is needed because matchPosition would take a stored 0 as the blank first entry.
    if (!noValue(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲区分"))))
        matchPosition(Combo1, v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲区分")));
    if (!noValue(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQS"))))
        Text9->setText(StoredText(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQS"))));
    if (!noValue(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQE"))))
        Text10->setText(StoredText(v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲SEQE"))));
    setBox(Check20, v(QStringLiteral("ﾌﾟﾙｰﾌﾘｽﾄ範囲")));
    // Selecting the screen above may have opened the SEQ boxes through Combo1_Click, whatever the
    // ticks say; this call has the last word on them.
    lists_->Check20_Click();

    // 3. The proof error list and the name lists are never restored.
    GwPruferr = 0;
    GwToroku = 0;
    GwMitorok = StoredNumber(v(QStringLiteral("名称未登録ﾘｽﾄ")));
    GwMitorok = 0;
    Check18->setChecked(false);

    // 4. The finish list.
    disable({Check21, Combo20, Combo21, Text11});
    GwSiagel = StoredNumber(v(QStringLiteral("仕上ﾘｽﾄ")));
    tick(Check3, v(QStringLiteral("仕上ﾘｽﾄ")));
    matchText(Combo20, v(QStringLiteral("仕上ﾘｽﾄ範囲部位S")), partKey(Combo20));
    matchText(Combo21, v(QStringLiteral("仕上ﾘｽﾄ範囲部位E")), partKey(Combo21));
    restoreStart(Text11, v(QStringLiteral("仕上ﾘｽﾄ開始頁")));
    setBox(Check21, v(QStringLiteral("仕上ﾘｽﾄ範囲")));
    // plainRange works on the controls it is handed, so the first tab's object can serve this
    // report of the second tab.
    summary_->plainRange(Check3, Check21, {Combo20, Combo21, Text11});

    // 5. The by-part documents.
    disable({Check36, Combo22});
    GwBuisiryou = StoredNumber(v(QStringLiteral("部位別資料")));
    tick(Check22, v(QStringLiteral("部位別資料")));
    matchData(Combo22, v(QStringLiteral("部位別資料範囲仕上区分")));
    setBox(Check36, v(QStringLiteral("部位別資料範囲")));
    summary_->plainRange(Check22, Check36, {Combo22});

    // 6. The by-part summary.
    disable({Check12, Combo23, Combo24, Check23, Combo3, Combo11, Check24, Combo25, Combo26, Text1});
    // The comparison starts unticked and disabled and is enabled only if the report itself was
    // stored as ticked. Its rule is called after both changes, since enabling and disabling send
    // no toggled signal.
    CheckDiff[0]->setChecked(false);
    CheckDiff[0]->setEnabled(false);
    summary_->CheckDiff_Click(0);
    GwBuisyukei = StoredNumber(v(QStringLiteral("部位別集計表")));
    BuibetsuPageOut->setEnabled(false);
    if (GwBuisyukei == 1) {
        Check4->setChecked(true);
        CheckDiff[0]->setEnabled(true);
        summary_->CheckDiff_Click(0);
    }
    // Both 内部 (1) and 外部 (2) select the blank class here when their class list is empty.
    restoreRange(QStringLiteral("部位別集計表"), Combo23, Combo24, Combo25, Combo26, Source::Finish,
                 {{1, true}, {2, true}});
    matchText(Combo3, v(QStringLiteral("部位別集計表範囲部位S")), partKey(Combo3));
    matchText(Combo11, v(QStringLiteral("部位別集計表範囲部位E")), partKey(Combo11));
    setBox(Check24, v(QStringLiteral("部位別集計表範囲階")));
    restoreStart(Text1, v(QStringLiteral("部位別集計表開始頁")));
    setBox(Check12, v(QStringLiteral("部位別集計表範囲")));
    // The part range is ticked whatever was stored, while the floor range follows its stored
    // value.
    Check23->setChecked(true);
    summary_->Check12_Click();
    setBox(CheckDiff[0], v(QStringLiteral("部位別集計表比較")));
    TextDiff[0]->setText(StoredText(v(QStringLiteral("部位別集計表比較物件"))).trimmed());
    setBox(BuibetsuPageOut, v(QStringLiteral("部位別集計表頁")));
    // Belongs to the third tab but is restored here; LoadTypeTab does not set it, and SetTab3
    // unticks it if that tab is removed.
    setBox(BuibetsuPageOut_Type, v(T + QStringLiteral("部位別集計表頁")));

    // 7. The finish calculation sheet.
    disable({Check13, Combo27, Combo28, Combo4, Combo12, Combo5, Combo13, Text2});
    GwSiagek = StoredNumber(v(QStringLiteral("仕上計算書")));
    tick(Check5, v(QStringLiteral("仕上計算書")));
    restoreRange(QStringLiteral("仕上計算書"), Combo27, Combo28, Combo4, Combo12, Source::Finish,
                 {{1, true}, {2, true}, {3, false}});
    restoreRooms(QStringLiteral("仕上計算書"), Combo27, Combo28, Combo4, Combo12, Combo5, Combo13, Source::Finish, [&] {
        // For 外部 the rooms are filled when a class is chosen or when 外部 has no classes to choose
        // from. If classes exist and none is chosen, nothing is filled and the stored rooms are
        // not looked up.
        if (Combo28->currentIndex() >= 1 || opt_.shiageKbnList[2].empty()) {
            x_->fillHeya(Combo5, Combo13, Combo27->currentIndex(),
                         Combo28->currentIndex() >= 0 ? Combo28->currentData().toInt() : 0, QString(), QString(),
                         Source::Finish, false);
            return true;
        }
        return false;
    });
    restoreStart(Text2, v(QStringLiteral("仕上計算書開始頁")));
    setBox(Check13, v(QStringLiteral("仕上計算書範囲")));
    // The page option of the by-part summary also bears on this sheet, so its rule runs here when
    // it is ticked. Block 6 must therefore have restored that option already.
    if (BuibetsuPageOut->isChecked())
        summary_->BuibetsuPageOut_Click();
    else
        summary_->Check13_Click();

    // 8 and 9. The finish comparison and the fittings calculation sheet.
    disable({Check26, Combo9, Text12});
    GwSHikaku = StoredNumber(v(QStringLiteral("仕上比較表")));
    tick(Check25, v(QStringLiteral("仕上比較表")));
    matchData(Combo9, v(QStringLiteral("仕上比較表範囲仕上区分")));
    restoreStart(Text12, v(QStringLiteral("仕上比較表開始頁")));
    setBox(Check26, v(QStringLiteral("仕上比較表範囲")));
    summary_->plainRange(Check25, Check26, {Combo9, Text12});
    disable({Check32, Combo17, Text13});
    GwTateguk = StoredNumber(v(QStringLiteral("建具計算書")));
    tick(Check31, v(QStringLiteral("建具計算書")));
    matchData(Combo17, v(QStringLiteral("建具計算書範囲仕上区分")));
    restoreStart(Text13, v(QStringLiteral("建具計算書開始頁")));
    setBox(Check32, v(QStringLiteral("建具計算書範囲")));
    summary_->plainRange(Check31, Check32, {Combo17, Text13});

    // 10. The fittings body summary.
    disable({CkTateHonSyu, lblTateHonSyu[0], lblTateHonSyu[1], Check14, Combo57, Text17});
    GwTateguhon = StoredNumber(v(QStringLiteral("建具本体集計表")));
    tick(Check27, v(QStringLiteral("建具本体集計表")));
    matchData(Combo57, v(QStringLiteral("建具本体集計表範囲仕上区分")));
    restoreStart(Text17, v(QStringLiteral("建具本体集計表開始頁")));
    setBox(Check14, v(QStringLiteral("建具本体集計表範囲")));
    // InitLists sets this option to 0 when the by-floor boxes are hidden, so a stored tick then
    // stays out.
    if (opt_.kaiKamokuTategu == 1)
        setBox(CkTateHonSyu, v(QStringLiteral("建具本体集計表階別指示")));
    summary_->plainRange(Check27, Check14, {Combo57, Text17});

    // 11. The fittings summary by material class.
    disable({CkTateSyu, lblTateSyu[0], lblTateSyu[1], Check15, Combo6, Combo14, Combo29, Combo30, Text4});
    GwTategu = StoredNumber(v(QStringLiteral("建具集計表")));
    tick(Check6, v(QStringLiteral("建具集計表")));
    matchData(Combo6, v(QStringLiteral("建具集計表材料区分S")));
    matchData(Combo14, v(QStringLiteral("建具集計表材料区分E")));
    // The restore goes down step by step: 内外 only when at least one material end was found, and
    // the class only when a 内外 was found.
    if (Combo6->currentIndex() > 0 || Combo14->currentIndex() > 0) {
        matchData(Combo29, v(QStringLiteral("建具集計表範囲内外")));
        if (Combo29->currentIndex() > 0)
            matchData(Combo30, v(QStringLiteral("建具集計表範囲仕上区分")));
    }
    // The stored pair 1 and 6 is shown as no material choice. It is cleared only now, because the
    // test above still needs the two selections.
    if (StoredNumber(v(QStringLiteral("建具集計表材料区分S"))) == 1
        && StoredNumber(v(QStringLiteral("建具集計表材料区分E"))) == 6) {
        Combo6->setCurrentIndex(-1);
        Combo14->setCurrentIndex(-1);
    }
    restoreStart(Text4, v(QStringLiteral("建具集計表開始頁")));
    setBox(Check15, v(QStringLiteral("建具集計表範囲")));
    if (opt_.kaiKamokuTategu == 1)
        setBox(CkTateSyu, v(QStringLiteral("建具集計表階別指示")));
    summary_->plainRange(Check6, Check15, {Combo6, Combo14, Combo29, Combo30, Text4});
    // The by-floor box and its two captions need both the report's tick and the project option, so
    // they are set after the general range rule. Only labels 0 and 1 belong to these reports.
    for (auto [box, syu, labels] :
         {std::tuple{Check27, CkTateHonSyu, &lblTateHonSyu}, std::tuple{Check6, CkTateSyu, &lblTateSyu}}) {
        const bool en = box->isChecked() && opt_.kaiKamokuTategu == 1;
        syu->setEnabled(en);
        (*labels)[0]->setEnabled(en);
        (*labels)[1]->setEnabled(en);
    }
}

// Restores the third tab, whose columns carry the prefix T before the names used by the first tab.
// CkTateKai and its controls are read without the prefix. It comes before SetTab3, which empties
// most of this again when the tab is not offered.
void FPrint::LoadTypeTab()
{
    auto v = [this](const QString& c) { return stored_.value(T + c); };
    // The type lists depend on the stored class and must be filled before the stored types are
    // looked up further down; without a class they are not filled.
    const int cls = StoredNumber(v(QStringLiteral("仕上計算書範囲仕上区分")));
    if (cls != 0) {
        // A database error here is not told and does not stop the load; the type lists then simply
        // are not refilled.
        try {
            const List types = FPrint_logic::FillTypeCombo(project_.connection(), cls);
            setList(CmbTypeFrom1, types);
            setList(CmbTypeTo1, types);
        } catch (const platform::Error&) {
        }
    }
    setBox(CkTateKai, stored_.value(QStringLiteral("建具階別集計表")));
    setBox(CkTateKaiRange, stored_.value(QStringLiteral("建具階別集計表範囲")));
    const std::pair<QCheckBox*, QString> boxes[] = {{CkTypeBui, QStringLiteral("部位別集計表")},
                                                    {CkTypeBuiRange, QStringLiteral("部位別集計表範囲")},
                                                    {CheckDiff[3], QStringLiteral("部位別集計表比較")},
                                                    {CkTypeShiage, QStringLiteral("仕上計算書")},
                                                    {CkTypeShiageRange, QStringLiteral("仕上計算書範囲")},
                                                    {CkTypeHikaku, QStringLiteral("仕上比較表")},
                                                    {CkTypeHikakuRange, QStringLiteral("仕上比較表範囲")},
                                                    {CkTypeTateKei, QStringLiteral("建具計算書")},
                                                    {CkTypeTateKeiRange, QStringLiteral("建具計算書範囲")},
                                                    {CkTypeTateHon, QStringLiteral("建具本体集計表")},
                                                    {CkTypeHonSyu, QStringLiteral("建具本体集計表階別指示")},
                                                    {CkTypeTateHonRange, QStringLiteral("建具本体集計表範囲")},
                                                    {CkTypeTateSyu, QStringLiteral("建具集計表")},
                                                    {CkTypeSyu, QStringLiteral("建具集計表階別指示")},
                                                    {CkTypeTateSyuRange, QStringLiteral("建具集計表範囲")},
                                                    {CkTypeTateT, QStringLiteral("建具ﾀｲﾌﾟ別集計表")},
                                                    {CkTypeTateTRange, QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲")}};
    for (const auto& [box, column] : boxes)
        setBox(box, v(column));
    TextDiff[3]->setText(StoredText(v(QStringLiteral("部位別集計表比較物件"))).trimmed());
    auto start = [](QLineEdit* e, const Value& value) {
        if (!value.isNull() && !value.isEmpty() && StoredNumber(value) != 1)
            e->setText(QString::number(StoredNumber(value)));
    };
    start(TxtTateKaiStart, stored_.value(QStringLiteral("建具階別集計表開始頁")));
    start(TxtTypeBuiStart, v(QStringLiteral("部位別集計表開始頁")));
    start(TxtTypeShiageStart, v(QStringLiteral("仕上計算書開始頁")));
    start(TxtTypeHikakuStart, v(QStringLiteral("仕上比較表開始頁")));
    start(TxtTypeTateKeiStart, v(QStringLiteral("建具計算書開始頁")));
    start(TxtTypeTateHonStart, v(QStringLiteral("建具本体集計表開始頁")));
    start(TxtTypeTateSyuStart, v(QStringLiteral("建具集計表開始頁")));
    start(TxtTypeTateTStart, v(QStringLiteral("建具ﾀｲﾌﾟ別集計表開始頁")));
    matchData(CmbNaigai3, stored_.value(QStringLiteral("建具階別集計表範囲内外")));
    matchData(CmbShiage8, stored_.value(QStringLiteral("建具階別集計表範囲仕上区分")));
    matchData(CmbShiage1, v(QStringLiteral("部位別集計表範囲仕上区分")));
    matchData(CmbShiage2, v(QStringLiteral("仕上計算書範囲仕上区分")));
    matchData(CmbShiage3, v(QStringLiteral("仕上比較表範囲仕上区分")));
    matchData(CmbShiage4, v(QStringLiteral("建具計算書範囲仕上区分")));
    matchData(CmbShiage5, v(QStringLiteral("建具本体集計表範囲仕上区分")));
    matchData(CmbNaigai1, v(QStringLiteral("建具集計表範囲内外")));
    matchData(CmbShiage6, v(QStringLiteral("建具集計表範囲仕上区分")));
    matchData(CmbZairyouFrom1, v(QStringLiteral("建具集計表材料区分S")));
    matchData(CmbZairyouTo1, v(QStringLiteral("建具集計表材料区分E")));
    matchData(CmbNaigai2, v(QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲内外")));
    matchData(CmbShiage7, v(QStringLiteral("建具ﾀｲﾌﾟ別集計表範囲仕上区分")));
    matchText(CmbBuiFrom1, v(QStringLiteral("部位別集計表範囲部位S")), partKey(CmbBuiFrom1));
    matchText(CmbBuiTo1, v(QStringLiteral("部位別集計表範囲部位E")), partKey(CmbBuiTo1));
    // Types are stored as their number in width 2, so the item data is compared in that form and
    // not the caption.
    auto type = [](QComboBox* c) {
        return [c](int i) { return kyotu::PadSpaceLB(QString::number(c->itemData(i).toInt()), 2); };
    };
    matchText(CmbTypeFrom1, v(QStringLiteral("仕上計算書範囲ﾀｲﾌﾟS")), type(CmbTypeFrom1));
    matchText(CmbTypeTo1, v(QStringLiteral("仕上計算書範囲ﾀｲﾌﾟE")), type(CmbTypeTo1));
    // These two lists are matched against the room columns, and so use the room form of width 4.
    matchText(CmbFloorFrom1, v(QStringLiteral("仕上計算書範囲部屋S")), roomKey(CmbFloorFrom1));
    matchText(CmbFloorTo1, v(QStringLiteral("仕上計算書範囲部屋E")), roomKey(CmbFloorTo1));
    // Sends each report's toggled signal by hand once the values are in place. A box that was
    // unticked before and after the restore has sent nothing, and its handlers would otherwise not
    // have run on the final state.
    for (QCheckBox* b :
         {CkTateKai, CkTypeBui, CkTypeShiage, CkTypeHikaku, CkTypeTateKei, CkTypeTateHon, CkTypeTateSyu, CkTypeTateT})
        emit b->toggled(b->isChecked());
}

// Restores the remaining reports, blocks 12 to 17, in the same manner as the first part, then ends
// the loading and applies the right to print lists.
void FPrint::Read_Print_Infomation2()
{
    auto v = [this](const QString& c) { return stored_.value(c); };

    // 12. The timber summary.
    disable({Check30, Combo31, Combo32, Combo33, Combo34, Text14});
    GwMokuzais = StoredNumber(v(QStringLiteral("木材集計表")));
    tick(Check7, v(QStringLiteral("木材集計表")));
    // With an empty class list 内部 (1) leaves the class alone and 外部 (2) selects the blank one; the
    // timber calculation sheet below has it the other way round.
    restoreRange(QStringLiteral("木材集計表"), Combo31, Combo32, Combo33, Combo34, Source::Timber,
                 {{1, false}, {2, true}});
    restoreStart(Text14, v(QStringLiteral("木材集計表開始頁")));
    setBox(Check30, v(QStringLiteral("木材集計表範囲")));
    summary_->Check30_Click();

    // 13. The timber calculation sheet.
    disable({Check33, Combo35, Combo36, Combo7, Combo15, Combo8, Combo16, Text15});
    GwMokuzaik = StoredNumber(v(QStringLiteral("木材計算書")));
    tick(Check8, v(QStringLiteral("木材計算書")));
    restoreRange(QStringLiteral("木材計算書"), Combo35, Combo36, Combo7, Combo15, Source::Timber,
                 {{1, true}, {2, false}});
    restoreRooms(QStringLiteral("木材計算書"), Combo35, Combo36, Combo7, Combo15, Combo8, Combo16, Source::Timber, [&] {
        // For 外部 this sheet offers no floor pair, so it is switched off before the rooms are
        // considered.
        Combo7->setEnabled(false);
        Combo15->setEnabled(false);
        // 外部 has classes but none is chosen: the floor and room lists are emptied as well as
        // locked, and false keeps the stored rooms from being looked up.
        if (Combo36->currentIndex() < 1 && !opt_.shiageKbnList[2].empty()) {
            Combo8->setEnabled(false);
            Combo16->setEnabled(false);
            for (QComboBox* c : {Combo7, Combo15, Combo8, Combo16})
                setList(c, {});
            return false;
        }
        x_->fillHeya(Combo8, Combo16, 2, Combo36->currentIndex() >= 0 ? Combo36->currentData().toInt() : 0, QString(),
                     QString(), Source::Timber, false);
        Combo8->setEnabled(true);
        Combo16->setEnabled(true);
        return true;
    });
    restoreStart(Text15, v(QStringLiteral("木材計算書開始頁")));
    setBox(Check33, v(QStringLiteral("木材計算書範囲")));
    summary_->Check33_Click();

    // 14 and 15. The cost-item summaries.
    for (int g : {1, 2}) {
        // The two blocks differ only in their controls and in this column prefix, to which the
        // column endings are added below.
        const QString p = g == 1 ? QStringLiteral("科目別集計表") : QStringLiteral("階別科目別集計表");
        QCheckBox* report = g == 1 ? Check9 : Check34;
        QCheckBox* range = g == 1 ? Check16 : Check35;
        QComboBox* qty = g == 1 ? Combo19 : Combo58;
        QLineEdit* start = g == 1 ? Text5 : Text16;
        // The by-floor block was hidden in InitLists; its stored values are passed over and its
        // flag is forced to 0, so that the report cannot count as chosen.
        if (g == 2 && opt_.kaiKamokuSel != 1) {
            GwKamoku2 = 0;
            continue;
        }
        range->setEnabled(false);
        start->setEnabled(false);
        // Six levels are walked for both blocks although the first has five, hence the test for a
        // missing label.
        for (int level = 1; level <= 6; ++level)
            if (QLabel* l = summary_->levelLabel(g, level))
                l->setEnabled(false);
        for (int i = 1; i <= 6; ++i) {
            summary_->grid(g, 1)->lock(i, true);
            summary_->grid(g, 2)->lock(i, true);
        }
        CheckDiff[size_t(g)]->setChecked(false);
        CheckDiff[size_t(g)]->setEnabled(false);
        summary_->CheckDiff_Click(g);
        (g == 1 ? GwKamoku1 : GwKamoku2) = StoredNumber(v(p));
        if (StoredNumber(v(p)) == 1) {
            report->setChecked(true);
            CheckDiff[size_t(g)]->setEnabled(true);
            summary_->CheckDiff_Click(g);
        }
        // The quantity is stored as a position, not as the item data: 0 is 数量１ and 1 is 数量２.
        matchPosition(qty, v(p + QStringLiteral("出力数量")));
        const int rows = g == 1 ? 5 : 6;
        for (int index : {1, 2}) {
            KamokuGrid* gr = summary_->grid(g, index);
            const QString column = p + (index == 1 ? QStringLiteral("範囲科目S") : QStringLiteral("範囲科目E"));
            // Goes from the top level down, because choosing level r fills the entries of level r
            // + 1. With levels 1 and 2 stored, level 2 can be found only after level 1 has been
            // selected and FillKamokuYoso has run for row 2. Levels the grid does not show are not
            // restored.
            for (int r = 1; r <= std::min(rows, summary_->gridRows(g)); ++r) {
                const Value value = v(column + QString::number(r));
                // An empty level is skipped without ending the loop; deeper levels are still
                // tried.
                if (value.isNull() || value.isEmpty())
                    continue;
                const QString stored = StoredText(value);
                QComboBox* c = gr->row(r);
                for (int e = 0; e < c->count(); ++e)
                    if (kyotu::PadZeroLB(c->itemData(e).toString(), 3) == stored) {
                        c->setCurrentIndex(e);
                        summary_->FillKamokuYoso(g, index, r + 1);
                        break;
                    }
            }
        }
        restoreStart(start, v(p + QStringLiteral("開始頁")));
        setBox(range, v(p + QStringLiteral("範囲")));
        summary_->kamokuReport(g);
        setBox(CheckDiff[size_t(g)], v(p + QStringLiteral("比較")));
        TextDiff[size_t(g)]->setText(StoredText(v(p + QStringLiteral("比較物件"))).trimmed());
    }

    // 16. The remarks option.
    const int remarks = StoredNumber(v(QStringLiteral("科目別集計表備考指示")));
    // A number outside 0 to 2, for example 3 or -1, falls back to option 0, which also keeps the
    // index within the array.
    ObKamokuBiko[size_t(remarks >= 0 && remarks <= 2 ? remarks : 0)]->setChecked(true);

    // 17. The portion summary.
    disable({Check17, Combo10, Combo18, Text6});
    GwBubun = StoredNumber(v(QStringLiteral("部分別集計表")));
    tick(Check10, v(QStringLiteral("部分別集計表")));
    // The start is compared with the first code of an entry and the end with the second. Trimming
    // serves only to detect a blank value; the comparison itself uses the stored text unchanged.
    const Value ps = v(QStringLiteral("部分別集計表範囲部分S"));
    if (!ps.isNull() && !StoredText(ps).trimmed().isEmpty())
        for (int i = 0; i < Combo10->count() && i < int(opt_.portionCodes.size()); ++i)
            if (opt_.portionCodes[size_t(i)].first == StoredText(ps)) {
                Combo10->setCurrentIndex(i);
                break;
            }
    const Value pe = v(QStringLiteral("部分別集計表範囲部分E"));
    // "zzz" as the end is taken like an empty value: the end list stays without a choice.
    if (!pe.isNull() && !StoredText(pe).trimmed().isEmpty() && StoredText(pe) != QStringLiteral("zzz"))
        for (int i = 0; i < Combo18->count() && i < int(opt_.portionCodes.size()); ++i)
            if (opt_.portionCodes[size_t(i)].second == StoredText(pe)) {
                Combo18->setCurrentIndex(i);
                break;
            }
    restoreStart(Text6, v(QStringLiteral("部分別集計表開始頁")));
    setBox(Check17, v(QStringLiteral("部分別集計表範囲")));
    summary_->plainRange(Check10, Check17, {Combo10, Combo18, Text6});

    // 18. The end of loading, and the list-printing right.
    loading_ = false;
    // Comes after the restore so that it overrides it: without the right, a restored tick of the
    // finish list is taken back before the box is locked. markUnregistered still runs later and
    // can lock either box for a missing program.
    if (!links_.listRight) {
        Check1->setChecked(false);
        Check1->setEnabled(false);
        Check3->setChecked(false);
        Check3->setEnabled(false);
    } else {
        x_->enableBox(Check1, true);
        x_->enableBox(Check3, true);
    }
}

} // namespace reports_ui
