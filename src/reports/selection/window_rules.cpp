/*
 * Decides which boxes, lists and ranges of the report output screen open, fill or clear, and which
 * captions and names it uses. The rules take the screen's choices as plain values and hand back
 * flags, steps or texts, so applying them is left to the caller. Much of the logic turns on
 * `naigai` (0 nothing chosen, 1 内部, 2 外部, 3 雑) and on whether a finish class is chosen, where a
 * project without classes for it usually counts as if one were. Nothing is remembered between
 * calls; the statics are constant name tables.
 */
#include "reports/selection/window_rules.h"
#include "app/project_options.h"

namespace FPrint_logic {

bool RangeOpen(bool report, bool range) { return report && range; }

bool ComparisonOpen(bool ticked, bool enabled) { return ticked && enabled; }

std::optional<int> FollowIndex(int fromIndex, int toIndex, int toCount)
{
    // The to-list follows only while it stands on nothing or on its first entry, so a choice
    // already made there is kept. With from 4 and to 0, a list of 6 entries gives 4, but one of 4
    // entries gives nullopt because index 4 does not exist in it.
    if (toIndex <= 0 && fromIndex >= 0 && fromIndex < toCount)
        return fromIndex;
    return std::nullopt;
}

BuiSumRangeState BuiSumRange(const BuiSumRangeChoice& c)
{
    BuiSumRangeState s;
    s.heads = c.report && c.range;
    // Without the heads or a 内外 choice the part and floor flags keep their defaults.
    if (!s.heads || c.naigai == 0)
        return s;
    // With no classes to pick from, waiting for a class would keep the range shut for good, so
    // that case opens it too.
    const bool open = c.classChosen || !c.hasClasses;
    s.partBox = open;
    s.floorBox = open && c.naigai == 1;
    // The lists hang on their box being open as well as ticked: a tick left on a closed box opens
    // nothing.
    s.parts = s.partBox && c.partTicked;
    s.floors = s.floorBox && c.floorTicked;
    return s;
}

BuiSumClassStep BuiSumClass(int naigai, bool classChosen, bool hasClasses)
{
    BuiSumClassStep s;
    if (naigai == 0) {
        s.done = true;
        // Set here alone: with no 内外 chosen the step ends at once and the parts stay as they are,
        // while the other paths keep the default of `clearParts`.
        s.clearParts = false;
        return s;
    }
    if (!classChosen && hasClasses) {
        s.floors = ListStep::Clear;
        return s;
    }
    // Past the check above, an unchosen class means that the project has none, so the blank entry
    // is selected in its place and the floors are filled on that basis.
    s.selectBlankClass = !classChosen;
    s.floors = ListStep::Fill;
    s.partBox = true;
    s.floorBox = naigai == 1;
    return s;
}

SheetRangeState SheetRange(const SheetRangeChoice& c)
{
    SheetRangeState s;
    s.heads = c.report && c.range;
    if (!s.heads)
        return s;
    const bool classesUnchosen = !c.classChosen && c.hasClasses;
    // A missing class blocks only 内部 and 外部. For 雑 (3) the rooms open in the last branch even when
    // classes exist and none is chosen.
    if (c.naigai == 0 || (c.naigai == 1 && classesUnchosen) || (c.naigai == 2 && classesUnchosen)) {
        s.clearFloors = s.clearRooms = true;
    } else if (c.naigai == 1 && !c.noFloors) {
        // The rooms of a floor range: both ends chosen first.
        s.floors = true;
        s.rooms = c.bothFloors;
        // Exact opposite of `rooms`: with one end of the floor range missing, the room lists are
        // emptied as well as closed, so no rooms of an earlier range remain.
        s.clearRooms = !c.bothFloors;
    } else if (c.naigai == 1) {
        // Reached when the project has no floors to choose from: the rooms open without waiting
        // for a floor range.
        s.rooms = true;
    } else {
        s.clearFloors = true;
        s.rooms = true;
    }
    return s;
}

SheetClassStep SheetClass(bool timber, int naigai, bool classChosen, bool hasClasses)
{
    SheetClassStep s;
    s.fillFloors = naigai != 0;
    // Only the timber sheet makes the floors depend on the class; otherwise they fill for any
    // `naigai` but 0. Timber without a class fills them only for 内部 or 外部 in a project without
    // classes, where the blank entry is selected; 雑 does not fill them.
    if (timber && !classChosen) {
        if ((naigai == 1 || naigai == 2) && !hasClasses)
            s.selectBlankClass = true;
        else
            s.fillFloors = false;
    }
    return s;
}

SheetRoomsStep SheetRooms(bool timber, const SheetRangeChoice& c)
{
    SheetRoomsStep s;
    const bool open = c.classChosen || !c.hasClasses;
    if (c.naigai == 1 && open) {
        s.byFloors = !c.noFloors;
        // Interior rooms need both ends of the floor range unless there are no floors. With floors
        // in use and only the from-floor chosen, `byFloors` is true but `fill` is false.
        s.fill = c.noFloors || c.bothFloors;
    } else if (c.naigai == 3 && timber) {
        // Must come before the general branch: timber 雑 takes rooms of any class, even when
        // classes exist and none is chosen, whereas 雑 on the finish sheet needs the class
        // condition.
        s.fill = s.anyClass = true;
    } else if ((c.naigai == 2 || c.naigai == 3) && open) {
        s.fill = true;
    }
    return s;
}

TimberRangeState TimberRange(const TimberRangeChoice& c)
{
    TimberRangeState s;
    s.heads = c.report && c.range;
    // Floors apply to 内部 only, so it is the interior classes that decide whether a missing class
    // matters.
    s.floors = s.heads && c.naigai == 1 && (c.classChosen || !c.hasInnerClasses);
    return s;
}

bool TimberFloorsEmpty(int naigai, bool classChosen, bool hasClasses)
{
    // The blank entry stands for a class only for 内部 and 外部. For 雑 the floors are empty whenever
    // no class is chosen, even in a project without classes.
    const bool blankStands = (naigai == 1 || naigai == 2) && !hasClasses;
    return !classChosen && !blankStands;
}

TimberClassStep TimberClass(int naigai, bool classChosen, bool hasClasses)
{
    TimberClassStep s;
    if (classChosen) {
        // A chosen class fills the floors for 外部 and 雑 too, though they open for 内部 only; with no
        // 内外 chosen the list is left untouched.
        s.floors = naigai == 0 ? ListStep::Keep : ListStep::Fill;
        s.floorsOpen = naigai == 1;
        return s;
    }
    // Starting point without a class. Only 内部 in a project without classes turns it into a fill;
    // 外部 in such a project selects the blank class but still clears the floors.
    s.floors = ListStep::Clear;
    if (naigai == 1 && !hasClasses) {
        s.selectBlankClass = true;
        s.innerWithoutClass = true;
        s.floors = ListStep::Fill;
        s.floorsOpen = true;
    } else if (naigai == 2 && !hasClasses) {
        s.selectBlankClass = true;
    }
    return s;
}

bool FittingsByFloorOpen(bool report, int kaiKamokuTategu) { return report && kaiKamokuTategu == 1; }

std::array<QString, 7> KamokuAbove(const std::array<QString, 7>& chosen, int firstRow, int maxRows)
{
    std::array<QString, 7> codes;
    // Capped at 6 because the arrays run from [0] to [6] with [0] unused. Codes beyond `maxRows`
    // stay empty strings, not "000".
    for (int r = 1; r <= std::min(maxRows, 6); ++r) {
        const QString& c = chosen[size_t(r)];
        // Rows from `firstRow` down count as not chosen, whatever they hold, in the "000" form
        // that `KamokuCandidates` expects. With `firstRow` 3 and `maxRows` 5, rows 1 and 2 keep
        // their codes, and rows 3 to 5 become "000".
        codes[size_t(r)] = r >= firstRow || c.isEmpty() ? QStringLiteral("000") : c;
    }
    return codes;
}

bool KamokuLevelOpen(int level, int rows, bool startLocked, bool endLocked)
{
    // One unlocked end is enough to open the level; it closes when both are locked or the grid has
    // fewer rows.
    return level <= rows && (!startLocked || !endLocked);
}

bool KamokuEndFollows(const std::array<QString, 7>& start, const std::array<QString, 7>& end, int row)
{
    if (row < 1 || row > 6)
        return false;
    const QString& own = end[size_t(row)];
    // A real code already chosen at the end is never replaced.
    if (!own.isEmpty() && own != QStringLiteral("000"))
        return false;
    // A code has its meaning only under the codes above it, so the end may follow only within the
    // same branch. For row 3, start "010", "020" and end "010", "030" differ at row 2 and give
    // false; row 1 has nothing above it to compare.
    for (int r = 1; r < row; ++r)
        if (start[size_t(r)] != end[size_t(r)])
            return false;
    return true;
}

ProofRangeState ProofRange(bool report, bool range, bool screenChosen)
{
    ProofRangeState s;
    s.screen = report && range;
    s.numbers = s.screen && screenChosen;
    return s;
}

TypeSheetRangeState TypeSheetRange(bool report, bool range, bool classChosen, bool bothTypes)
{
    TypeSheetRangeState s;
    s.heads = report && range;
    // Each stage needs the one before: heads, then a class for the types, then both types for the
    // floors.
    s.types = s.heads && classChosen;
    s.floors = s.types && bothTypes;
    return s;
}

bool TypeRoomsEmpty(bool endChanged, bool fromChosen, bool toChosen)
{
    // A change at the end of the range needs both types for its rooms; otherwise the start type
    // alone decides.
    return endChanged ? !fromChosen || !toChosen : !fromChosen;
}

bool RemarksLinked(bool linkOption, bool kamoku, bool kaiKamoku) { return linkOption && (kamoku || kaiKamoku); }

RemarksLinkState RemarksLink(bool linked, bool summaryTicked)
{
    RemarksLinkState s;
    // While linked, the summary is ticked by the rule and closed to the user, and the part choice
    // is cleared and closed. Unlinked, the parts open only with the summary ticked.
    s.tickSummary = s.clearParts = linked;
    s.summaryOpen = !linked;
    s.partsOpen = !linked && summaryTicked;
    return s;
}

const QStringList& NoExcelReports()
{
    // Keep in step with `SelectAllBoxes`: its Excel choices are its normal ones without the names
    // listed here. Check1 and Check18 are listed too, though that function selects neither.
    static const QStringList names = {
        QStringLiteral("Check22"),       QStringLiteral("Check25"),       QStringLiteral("Check31"),
        QStringLiteral("Check27"),       QStringLiteral("Check6"),        QStringLiteral("CkTateKai"),
        QStringLiteral("Check7"),        QStringLiteral("Check8"),        QStringLiteral("Check10"),
        QStringLiteral("Check1"),        QStringLiteral("Check11"),       QStringLiteral("Check2"),
        QStringLiteral("Check3"),        QStringLiteral("Check18"),       QStringLiteral("CkTypeHikaku"),
        QStringLiteral("CkTypeTateKei"), QStringLiteral("CkTypeTateHon"), QStringLiteral("CkTypeTateSyu"),
        QStringLiteral("CkTypeTateT")};
    return names;
}

QStringList SelectAllBoxes(int tab, bool excel, bool kaiKamokuShown)
{
    QStringList boxes;
    if (tab == 0) {
        boxes = excel ? QStringList{QStringLiteral("Check4"), QStringLiteral("Check5"), QStringLiteral("Check9")}
                      : QStringList{QStringLiteral("Check22"), QStringLiteral("Check4"),    QStringLiteral("Check5"),
                                    QStringLiteral("Check25"), QStringLiteral("Check31"),   QStringLiteral("Check27"),
                                    QStringLiteral("Check6"),  QStringLiteral("CkTateKai"), QStringLiteral("Check7"),
                                    QStringLiteral("Check8"),  QStringLiteral("Check9"),    QStringLiteral("Check10")};
        // Added after either list, so it is selected with Excel output as well.
        if (kaiKamokuShown)
            boxes << QStringLiteral("Check34");
    } else if (tab == 1) {
        // All three boxes of this tab are in `NoExcelReports`, so with Excel output nothing is
        // selected.
        if (!excel)
            boxes = {QStringLiteral("Check11"), QStringLiteral("Check2"), QStringLiteral("Check3")};
    } else if (tab == 2) {
        boxes = excel ? QStringList{QStringLiteral("CkTypeBui"), QStringLiteral("CkTypeShiage")}
                      : QStringList{QStringLiteral("CkTypeBui"),     QStringLiteral("CkTypeShiage"),
                                    QStringLiteral("CkTypeHikaku"),  QStringLiteral("CkTypeTateKei"),
                                    QStringLiteral("CkTypeTateHon"), QStringLiteral("CkTypeTateSyu"),
                                    QStringLiteral("CkTypeTateT")};
    }
    return boxes;
}

const ClearAllNames& ClearAllOnTab(int tab)
{
    // Indexed by tab number, so the order of the three entries matters. `ClearAllKeeps` gives the
    // exceptions among the boxes.
    static const ClearAllNames tabs[3] = {
        {{QStringLiteral("Check22"),        QStringLiteral("Check4"),     QStringLiteral("Check5"),
          QStringLiteral("Check25"),        QStringLiteral("Check31"),    QStringLiteral("Check27"),
          QStringLiteral("Check6"),         QStringLiteral("CkTateKai"),  QStringLiteral("Check7"),
          QStringLiteral("Check8"),         QStringLiteral("Check9"),     QStringLiteral("Check34"),
          QStringLiteral("Check10"),        QStringLiteral("Check36"),    QStringLiteral("Check12"),
          QStringLiteral("CheckDiff0"),     QStringLiteral("Check13"),    QStringLiteral("Check26"),
          QStringLiteral("Check32"),        QStringLiteral("Check14"),    QStringLiteral("Check15"),
          QStringLiteral("CkTateKaiRange"), QStringLiteral("Check30"),    QStringLiteral("Check33"),
          QStringLiteral("Check16"),        QStringLiteral("CheckDiff1"), QStringLiteral("Check35"),
          QStringLiteral("CheckDiff2"),     QStringLiteral("Check17")},
         {QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text12"), QStringLiteral("Text13"),
          QStringLiteral("Text17"), QStringLiteral("Text4"), QStringLiteral("TxtTateKaiStart"),
          QStringLiteral("Text14"), QStringLiteral("Text15"), QStringLiteral("Text5"), QStringLiteral("Text16"),
          QStringLiteral("Text6")}},
        {{QStringLiteral("Check1"), QStringLiteral("Check11"), QStringLiteral("Check2"), QStringLiteral("Check3"),
          QStringLiteral("Check18"), QStringLiteral("Check20"), QStringLiteral("Check21")},
         {QStringLiteral("Text9"), QStringLiteral("Text10"), QStringLiteral("Text11")}},
        {{QStringLiteral("CkTypeBui"), QStringLiteral("CkTypeShiage"), QStringLiteral("CkTypeHikaku"),
          QStringLiteral("CkTypeTateKei"), QStringLiteral("CkTypeTateHon"), QStringLiteral("CkTypeTateSyu"),
          QStringLiteral("CkTypeTateT"), QStringLiteral("CkTypeBuiRange"), QStringLiteral("CkTypeShiageRange"),
          QStringLiteral("CkTypeHikakuRange"), QStringLiteral("CkTypeTateKeiRange"),
          QStringLiteral("CkTypeTateHonRange"), QStringLiteral("CkTypeTateSyuRange"),
          QStringLiteral("CkTypeTateTRange"), QStringLiteral("CheckDiff3"), QStringLiteral("BuibetsuPageOut_Type")},
         {QStringLiteral("TxtTypeBuiStart"), QStringLiteral("TxtTypeShiageStart"), QStringLiteral("TxtTypeHikakuStart"),
          QStringLiteral("TxtTypeTateKeiStart"), QStringLiteral("TxtTypeTateHonStart"),
          QStringLiteral("TxtTypeTateSyuStart"), QStringLiteral("TxtTypeTateTStart")}}};
    static const ClearAllNames none;
    // The range check guards the array index; any other tab gets the empty entry.
    return tab >= 0 && tab <= 2 ? tabs[tab] : none;
}

QString OrderCaption(int number, const QString& caption)
{
    // Numbers 18 to 24 belong to the type take-off, so 24 gets the suffix, while 25, the list of
    // unregistered names, does not.
    return number >= 18 && number <= 24 ? caption + QStringLiteral("(ﾀｲﾌﾟ積算)") : caption;
}

QString DateText(const QString& pattern, const QDate& d)
{
    // Parts are padded with blanks, not zeros: 5 March 2024 under "9999年" becomes "2024年 3月 5日".
    const QString y = QString::number(d.year()).rightJustified(4, u' ');
    const QString m = QString::number(d.month()).rightJustified(2, u' ');
    const QString dd = QString::number(d.day()).rightJustified(2, u' ');
    // Five characters cover the four digits and the separator, which is enough to tell the styles
    // apart; what follows in the pattern has no effect.
    const QString head = pattern.left(5);
    if (head == QStringLiteral("9999年"))
        return y + QStringLiteral("年") + m + QStringLiteral("月") + dd + QStringLiteral("日");
    if (head == QStringLiteral("9999／"))
        return y + QStringLiteral("／") + m + QStringLiteral("／") + dd;
    if (head == QStringLiteral("9999．"))
        return y + QStringLiteral("．") + m + QStringLiteral("．") + dd;
    // A text in no known style is returned unchanged, whereas `FormatPrintDate` falls back to "．".
    return pattern;
}

PageOutStep PageOut(bool pageOut, bool sheetTicked)
{
    PageOutStep s;
    if (pageOut) {
        s.tickSheet = true;
        // Page numbers need the sheet, so it is ticked and the range flags keep their defaults;
        // without them the range follows the sheet's own tick.
        return s;
    }
    s.rangeEnabled = s.rangeRule = sheetTicked;
    return s;
}

RestoreFloorsStep RestoreFloors(int naigai, bool classChosen, bool hasClasses, std::initializer_list<BlankClass> blank)
{
    RestoreFloorsStep s;
    s.fill = classChosen;
    if (classChosen || hasClasses)
        return s;
    // The caller lists which 内外 values may fill without a class, and whether the blank entry is
    // selected for each. A value not listed fills nothing; if one is listed twice, the last entry
    // decides `selectBlankClass`.
    for (const BlankClass& b : blank)
        if (b.naigai == naigai) {
            s.selectBlankClass = b.selectBlank;
            s.fill = true;
        }
    return s;
}

RestoreRoomsStep RestoreRooms(int naigai, bool classChosen, bool hasInnerClasses, bool bothFloors, bool noFloors)
{
    RestoreRoomsStep s;
    if (naigai == 1) {
        if (classChosen || !hasInnerClasses) {
            // A complete floor range wins over `noFloors`. With neither, `fill` keeps its default.
            if (bothFloors)
                s.fill = RoomsFill::BetweenFloors;
            else if (noFloors)
                s.fill = RoomsFill::AllFloors;
        }
    } else if (naigai == 2) {
        s.fill = RoomsFill::Exterior;
    } else if (naigai != 0) {
        // 雑 takes the rooms without regard to class or floor range.
        s.fill = RoomsFill::AllFloors;
        s.anyClass = true;
    }
    return s;
}

std::optional<QString> FloorWord(const QString& kaiSiji)
{
    if (kaiSiji == QStringLiteral("2"))
        return QStringLiteral("ﾀｲﾌﾟ");
    // "0" yields nullopt here, so the mode must arrive already turned into "".
    if (kaiSiji.isEmpty() || kaiSiji == QStringLiteral("1"))
        return QStringLiteral("階");
    return std::nullopt;
}

QString KaiKamokuCaption(const QString& kaiSiji, int kaiKamSumKind)
{
    // A caption for the summary kind takes precedence; the floor mode is consulted only when that
    // caption is empty.
    if (const QString caption = app::KaiKamSumKindCaption(kaiKamSumKind); !caption.isEmpty())
        return caption;
    return kaiSiji == QStringLiteral("2") ? QStringLiteral("科目別集計表(ﾀｲﾌﾟ別)")
                                          : QStringLiteral("科目別集計表(階別)");
}

QString FittingsByFloorCaption(const QString& kaiSiji)
{
    return kaiSiji == QStringLiteral("2") ? QStringLiteral("ﾀｲﾌﾟ別に集計する") : QStringLiteral("階別に集計する");
}

bool FittingsByFloorShown(int kaiKamokuTategu, const QString& kaiSiji)
{
    // Stricter than `FittingsByFloorOpen`: in mode "1" there are no floors to summarise by, so the
    // option is hidden even when set.
    return kaiKamokuTategu == 1 && kaiSiji != QStringLiteral("1");
}

bool OlderFormShown(int v3Opt1, int blankLines, int specLines)
{
    // Since a missing options row reads as 0, a project without one does not show the form.
    return v3Opt1 == 1 && blankLines == 0 && specLines == 0;
}

bool ClearAllKeeps(int tab, const QString& box, bool enabled, bool linkHolds)
{
    if (tab == 0)
        return !enabled && box != QStringLiteral("Check4");
    if (tab == 2)
        return box == QStringLiteral("CkTypeBui") && linkHolds;
    return false;
}

} // namespace FPrint_logic
