#pragma once
// The print window's enable rules, with no widget: from what is ticked and
// chosen, which controls are enabled, which lists are filled, emptied or
// follow another, and which boxes a command ticks. The window's tabs read
// their widgets into a choice and apply the answer to them.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <optional>

namespace FPrint_logic {

// ---- shared by every range ----

// A range's controls are open while its report and its 範囲 are ticked.
bool RangeOpen(bool report, bool range);

// A comparison's project button and name are open while its 比較 is
// ticked and enabled.
bool ComparisonOpen(bool ticked, bool enabled);

// The end of a from–to pair follows its start: the index the end list
// takes, when it has no choice yet (none or the first, blank entry) and the
// start's entry exists in it.
std::optional<int> FollowIndex(int fromIndex, int toIndex, int toCount);

// What a step does with a pair of floor (or room) lists.
enum class ListStep { Keep, Fill, Clear };

// ---- 部位別集計表 ----

struct BuiSumRangeChoice {
    bool report = false, range = false;
    int naigai = 0;           // 0 none, 1 内部, 2 外部
    bool classChosen = false; // a finish class beyond the blank first entry
    bool hasClasses = false;  // the project has finish classes for that 内外
    bool partTicked = false;  // 部位 is ticked
    bool floorTicked = false; // 階(ﾀｲﾌﾟ) is ticked
};

// The 内外, class and start page (`heads`), the 部位 and 階 boxes and their
// lists.
struct BuiSumRangeState {
    bool heads = false;
    bool partBox = false, floorBox = false;
    bool parts = false, floors = false;
    bool operator==(const BuiSumRangeState&) const = default;
};

BuiSumRangeState BuiSumRange(const BuiSumRangeChoice& c);

// After the 内外 or the class of 部位別集計表 changed: the floor lists, the
// blank class chosen when the project has no classes, and the two boxes.
struct BuiSumClassStep {
    bool done = false;      // no 内外: the boxes are closed and nothing more happens
    bool clearParts = true; // the part choices are cleared
    bool selectBlankClass = false;
    ListStep floors = ListStep::Keep;
    bool partBox = false, floorBox = false;
    bool operator==(const BuiSumClassStep&) const = default;
};

BuiSumClassStep BuiSumClass(int naigai, bool classChosen, bool hasClasses);

// ---- the calculation sheets (仕上計算書, 木材計算書) ----

// The range of a calculation sheet as chosen.
struct SheetRangeChoice {
    bool report = false;      // the sheet is ticked
    bool range = false;       // its 範囲 is ticked
    int naigai = 0;           // the 内外 chosen: 0 none, 1 内部, 2 外部, 3 雑
    bool classChosen = false; // a finish class is chosen (not the first entry)
    bool hasClasses = false;  // the project has finish classes for that 内外
    bool noFloors = false;    // the project's floor mode is "none"
    bool bothFloors = false;  // a floor is chosen in both floor lists
};

// What the range shows: its 内外, finish class and start page (`heads`),
// its floor and room lists enabled, and those emptied (and disabled).
struct SheetRangeState {
    bool heads = false;
    bool floors = false, rooms = false;
    bool clearFloors = false, clearRooms = false;
    bool operator==(const SheetRangeState&) const = default;
};

SheetRangeState SheetRange(const SheetRangeChoice& c);

// After a sheet's 内外 or class changed: whether its floor lists are
// refilled, and whether the blank class is chosen first (the timber sheet,
// when the project has no classes for 内部 or 外部).
struct SheetClassStep {
    bool fillFloors = false;
    bool selectBlankClass = false;
    bool operator==(const SheetClassStep&) const = default;
};

SheetClassStep SheetClass(bool timber, int naigai, bool classChosen, bool hasClasses);

// After a sheet's floors (or class) changed: whether its room lists are
// filled (else emptied), whether between the chosen floors, and whether
// for every class (雑 of the timber sheet).
struct SheetRoomsStep {
    bool fill = false;
    bool byFloors = false;
    bool anyClass = false;
    bool operator==(const SheetRoomsStep&) const = default;
};

SheetRoomsStep SheetRooms(bool timber, const SheetRangeChoice& c);

// ---- 木材集計表 ----

// The range of 木材集計表 as chosen (the fields as in SheetRangeChoice).
struct TimberRangeChoice {
    bool report = false, range = false;
    int naigai = 0;
    bool classChosen = false;
    bool hasInnerClasses = false; // the project has finish classes for 内部
};

// Its 内外, finish class and start page (`heads`) and its floor lists.
struct TimberRangeState {
    bool heads = false, floors = false;
    bool operator==(const TimberRangeState&) const = default;
};

TimberRangeState TimberRange(const TimberRangeChoice& c);

// After the 内外 or class of 木材集計表 changed: the floor lists (filled
// for the 内外 and class, for 内部 without a class when `innerWithoutClass`),
// the blank class chosen, and whether the floors may open (they open only
// while the range is open as well).
struct TimberClassStep {
    ListStep floors = ListStep::Keep;
    bool innerWithoutClass = false;
    bool selectBlankClass = false;
    bool floorsOpen = false;
    bool operator==(const TimberClassStep&) const = default;
};

TimberClassStep TimberClass(int naigai, bool classChosen, bool hasClasses);

// Whether 木材集計表's floor lists stay empty: no class chosen, unless the
// project has none for 内部 or 外部 (the blank class stands for them).
bool TimberFloorsEmpty(int naigai, bool classChosen, bool hasClasses);

// ---- the fittings summaries ----

// The 階別に集計する box of 建具本体集計表 and 建具集計表 (with its
// brackets): open while the report is ticked and the project sums fittings
// by floor.
bool FittingsByFloorOpen(bool report, int kaiKamokuTategu);

// ---- the cost-item summaries' range grids ----

// The codes above a level that the candidates of rows `firstRow` on are
// chosen under: the chosen codes of the rows before it, "000" for the rest
// and for a row without a choice.
std::array<QString, 7> KamokuAbove(const std::array<QString, 7>& chosen, int firstRow, int maxRows);

// A level's caption is enabled while the level is one of the grid's rows
// and either of its two rows is open.
bool KamokuLevelOpen(int level, int rows, bool startLocked, bool endLocked);

// After a start row was chosen, the end row follows it when the end has no
// choice of its own (none or "000") and every row above matches.
bool KamokuEndFollows(const std::array<QString, 7>& start, const std::array<QString, 7>& end, int row);

// ---- プルーフリスト ----

// The range of プルーフリスト: the screen list, and the SEQ numbers once a
// screen is chosen.
struct ProofRangeState {
    bool screen = false, numbers = false;
    bool operator==(const ProofRangeState&) const = default;
};

ProofRangeState ProofRange(bool report, bool range, bool screenChosen);

// ---- the type take-off ----

// The range of the type take-off's 仕上計算書: its finish class and start
// page (`heads`), the type lists once a class is chosen, and the floor lists
// once both types are.
struct TypeSheetRangeState {
    bool heads = false, types = false, floors = false;
    bool operator==(const TypeSheetRangeState&) const = default;
};

TypeSheetRangeState TypeSheetRange(bool report, bool range, bool classChosen, bool bothTypes);

// Whether the type take-off sheet's room lists are emptied after a type
// changed: the start type has no choice, or (after the end changed) either.
bool TypeRoomsEmpty(bool endChanged, bool fromChosen, bool toChosen);

// ---- the window as a whole ----

// The remarks option 集計関連付け印刷 with a cost-item summary ticked ties
// 部位別集計表 (and the type take-off's) to it: ticked, locked, without range
// or comparison.
bool RemarksLinked(bool linkOption, bool kamoku, bool kaiKamoku);

// What the remarks link does to a summary it ties (部位別集計表 or the type
// take-off's): linked, the summary ticked and locked, its 範囲 and 比較
// unticked and locked with its page-out box; else the summary open again
// and, while it is ticked, its 範囲, 比較 and page-out box.
struct RemarksLinkState {
    bool tickSummary = false;
    bool summaryOpen = false;
    bool clearParts = false;
    bool partsOpen = false;
    bool operator==(const RemarksLinkState&) const = default;
};

RemarksLinkState RemarksLink(bool linked, bool summaryTicked);

// The boxes (by name) of the reports that have no Excel output.
const QStringList& NoExcelReports();

// What Select_All does with the boxes of a tab: 全解除 clears them, 全選択
// ticks them.
enum class AllBoxes { Clear = 0, Check = 1 };

// The boxes (by name) 全選択 ticks on a tab (0, 1, 2): those with Excel
// output only when the output is Excel; 科目別集計表(階別) when shown.
QStringList SelectAllBoxes(int tab, bool excel, bool kaiKamokuShown);

// The boxes and start pages (by name) 全解除 clears on a tab (0, 1, 2).
struct ClearAllNames {
    QStringList boxes, texts;
};
const ClearAllNames& ClearAllOnTab(int tab);

// A report's row in the print-order dialog: its box's caption, marked
// (ﾀｲﾌﾟ積算) for the reports of the type take-off (numbers 18 to 24).
QString OrderCaption(int number, const QString& caption);

// The date printed for a chosen date pattern: the pattern filled with the
// date, or the chosen text itself when it is no pattern.
QString DateText(const QString& pattern, const QDate& date);

// ---- the page numbers of 仕上計算書 printed on 部位別集計表 ----

// 仕上計算書の頁番号出力 ticked ties the calculation sheet to the summary:
// the sheet ticked, its 範囲 unticked and locked, its range closed. Else,
// while the sheet is ticked, its 範囲 opens again.
struct PageOutStep {
    bool tickSheet = false;
    bool rangeEnabled = false;
    bool rangeRule = false; // the sheet's range rule is run again
    bool operator==(const PageOutStep&) const = default;
};

PageOutStep PageOut(bool pageOut, bool sheetTicked);

// ---- the restore of a stored range ----

// A 内外 whose empty class list the restore treats apart: `selectBlank`
// chooses the blank class for it, else the class stays unchosen; either
// way its floor lists are filled.
struct BlankClass {
    int naigai = 0;
    bool selectBlank = false;
};

// Whether a restored range's floor lists are filled, and whether the blank
// class is chosen first.
struct RestoreFloorsStep {
    bool fill = false;
    bool selectBlankClass = false;
    bool operator==(const RestoreFloorsStep&) const = default;
};

RestoreFloorsStep RestoreFloors(int naigai, bool classChosen, bool hasClasses, std::initializer_list<BlankClass> blank);

// How a restored calculation sheet's room lists are filled: not at all,
// between the chosen floors, for every floor, or by the sheet's own rule
// for 外部; and whether for every class.
enum class RoomsFill { None, BetweenFloors, AllFloors, Exterior };
struct RestoreRoomsStep {
    RoomsFill fill = RoomsFill::None;
    bool anyClass = false;
    bool operator==(const RestoreRoomsStep&) const = default;
};

RestoreRoomsStep RestoreRooms(int naigai, bool classChosen, bool hasInnerClasses, bool bothFloors, bool noFloors);

// ---- the captions and shown parts of the window ----

// The word of a floor in the captions: ﾀｲﾌﾟ in the floor mode "by type",
// 階 by floor or without floors; none for another mode (the captions keep
// their 階(ﾀｲﾌﾟ)).
std::optional<QString> FloorWord(const QString& kaiSiji);

// The caption of the per-floor cost-item summary: by the floor mode, and
// by the project's summary kind when it names one (10, 11, 20, 21).
QString KaiKamokuCaption(const QString& kaiSiji, int kaiKamSumKind);

// The caption of the fittings summaries' 階別に集計する box.
QString FittingsByFloorCaption(const QString& kaiSiji);

// Whether the fittings summaries offer 階別に集計する: the project sums
// fittings by floor and has floors.
bool FittingsByFloorShown(int kaiKamokuTategu, const QString& kaiSiji);

// Whether 部位別集計表 offers the older output form: the project's option
// asks for it and has no blank or specification lines.
bool OlderFormShown(int v3Opt1, int blankLines, int specLines);

// Whether 全解除 leaves a box of its tab: on the first tab a locked box
// other than 部位別集計表; on the type take-off's, its 部位別集計表 while
// the remarks link holds it.
bool ClearAllKeeps(int tab, const QString& box, bool enabled, bool linkHolds);

} // namespace FPrint_logic
