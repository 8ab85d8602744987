// The print window's enable rules as tables: the ranges of the by-part
// summary, the calculation sheets, the timber summary, the proof list and
// the type take-off's sheet, the steps after a class or floor is chosen,
// the cost-item grids, and the window's box lists, from what is ticked and
// chosen.
#include "reports/selection/window_rules.h"

#include <gtest/gtest.h>

namespace window_rules_test {

using namespace FPrint_logic;

namespace {

TEST(PrintWindowRules, CalculationSheetRange)
{
    // report, range, naigai, class chosen, has classes, no floors, both floors
    struct Case {
        const char* what;
        SheetRangeChoice choice;
        SheetRangeState state; // heads, floors, rooms, clear floors, clear rooms
    };
    const std::vector<Case> cases = {
        {"sheet not ticked", {false, true, 1, true, true, false, true}, {false, false, false, false, false}},
        {"range not ticked", {true, false, 1, true, true, false, true}, {false, false, false, false, false}},
        {"no 内外", {true, true, 0, false, false, false, false}, {true, false, false, true, true}},
        {"内部, classes but none chosen", {true, true, 1, false, true, false, true}, {true, false, false, true, true}},
        {"内部, a class, one floor end", {true, true, 1, true, true, false, false}, {true, true, false, false, true}},
        {"内部, a class, both floor ends", {true, true, 1, true, true, false, true}, {true, true, true, false, false}},
        {"内部, no classes, both ends", {true, true, 1, false, false, false, true}, {true, true, true, false, false}},
        {"内部, floor mode none", {true, true, 1, true, true, true, false}, {true, false, true, false, false}},
        {"外部, classes but none chosen", {true, true, 2, false, true, false, true}, {true, false, false, true, true}},
        {"外部, a class", {true, true, 2, true, true, false, true}, {true, false, true, true, false}},
        {"外部, no classes", {true, true, 2, false, false, false, false}, {true, false, true, true, false}},
        {"雑, classes but none chosen", {true, true, 3, false, true, false, false}, {true, false, true, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetRange(c.choice), c.state) << c.what;
}

TEST(PrintWindowRules, TimberSummaryRange)
{
    // report, range, naigai, class chosen, has 内部 classes
    struct Case {
        const char* what;
        TimberRangeChoice choice;
        TimberRangeState state; // heads, floors
    };
    const std::vector<Case> cases = {
        {"summary not ticked", {false, true, 1, true, false}, {false, false}},
        {"range not ticked", {true, false, 1, true, false}, {false, false}},
        {"内部, a class", {true, true, 1, true, true}, {true, true}},
        {"内部, classes but none chosen", {true, true, 1, false, true}, {true, false}},
        {"内部, no classes", {true, true, 1, false, false}, {true, true}},
        {"外部", {true, true, 2, true, false}, {true, false}},
        {"no 内外", {true, true, 0, false, false}, {true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimberRange(c.choice), c.state) << c.what;
}

TEST(PrintWindowRules, ProofListAndTypeSheetRanges)
{
    // report, range, screen chosen
    struct Proof {
        bool report, range, screen;
        ProofRangeState state; // screen list, SEQ numbers
    };
    const std::vector<Proof> proofs = {
        {false, true, true, {false, false}},
        {true, false, true, {false, false}},
        {true, true, false, {true, false}},
        {true, true, true, {true, true}},
    };
    for (const Proof& c : proofs)
        EXPECT_EQ(ProofRange(c.report, c.range, c.screen), c.state) << c.report << c.range << c.screen;

    // report, range, class chosen, both types chosen
    struct Type {
        bool report, range, cls, types;
        TypeSheetRangeState state; // heads, types, floors
    };
    const std::vector<Type> types = {
        {false, true, true, true, {false, false, false}}, {true, false, true, true, {false, false, false}},
        {true, true, false, true, {true, false, false}},  {true, true, true, false, {true, true, false}},
        {true, true, true, true, {true, true, true}},
    };
    for (const Type& c : types)
        EXPECT_EQ(TypeSheetRange(c.report, c.range, c.cls, c.types), c.state)
            << c.report << c.range << c.cls << c.types;
}

TEST(PrintWindowRules, FromToAndComparison)
{
    // from index, to index, to count -> the index the end takes
    struct Case {
        int from, to, count;
        std::optional<int> follows;
    };
    const std::vector<Case> cases = {
        {2, -1, 4, 2},           // the end without a choice follows
        {2, 0, 4, 2},            // the blank first entry is no choice
        {2, 1, 4, std::nullopt}, // the end's own choice stays
        {4, 0, 4, std::nullopt}, // the start's entry is not in the end list
        {-1, 0, 4, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowIndex(c.from, c.to, c.count), c.follows) << c.from << ' ' << c.to << ' ' << c.count;
    EXPECT_TRUE(ComparisonOpen(true, true));
    EXPECT_FALSE(ComparisonOpen(true, false)); // a ticked box locked by its report
    EXPECT_FALSE(ComparisonOpen(false, true));
}

TEST(PrintWindowRules, BuiSumRange)
{
    // report, range, naigai, class chosen, has classes, 部位 ticked, 階 ticked
    struct Case {
        const char* what;
        BuiSumRangeChoice choice;
        BuiSumRangeState state; // heads, 部位 box, 階 box, parts, floors
    };
    const std::vector<Case> cases = {
        {"summary not ticked", {false, true, 1, true, true, true, true}, {}},
        {"range not ticked", {true, false, 1, true, true, true, true}, {}},
        {"no 内外", {true, true, 0, true, true, true, true}, {true, false, false, false, false}},
        {"内部, classes but none chosen", {true, true, 1, false, true, true, true}, {true, false, false, false, false}},
        {"内部, a class, both ticked", {true, true, 1, true, true, true, true}, {true, true, true, true, true}},
        {"内部, no classes, 部位 only", {true, true, 1, false, false, true, false}, {true, true, true, true, false}},
        {"外部, a class: no floors", {true, true, 2, true, true, true, true}, {true, true, false, true, false}},
        {"外部, classes but none chosen", {true, true, 2, false, true, true, true}, {true, false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuiSumRange(c.choice), c.state) << c.what;

    // naigai, class chosen, has classes
    struct Step {
        const char* what;
        int naigai;
        bool cls, has;
        BuiSumClassStep step; // done, clear parts, blank class, floors, 部位 box, 階 box
    };
    const std::vector<Step> steps = {
        {"no 内外", 0, true, true, {true, false, false, ListStep::Keep, false, false}},
        {"classes but none chosen", 1, false, true, {false, true, false, ListStep::Clear, false, false}},
        {"内部, a class", 1, true, true, {false, true, false, ListStep::Fill, true, true}},
        {"内部 without classes takes the blank class", 1, false, false, {false, true, true, ListStep::Fill, true, true}},
        {"外部, a class: no floor box", 2, true, true, {false, true, false, ListStep::Fill, true, false}},
    };
    for (const Step& c : steps)
        EXPECT_EQ(BuiSumClass(c.naigai, c.cls, c.has), c.step) << c.what;
}

TEST(PrintWindowRules, CalculationSheetSteps)
{
    // timber, naigai, class chosen, has classes
    struct Class {
        const char* what;
        bool timber;
        int naigai;
        bool cls, has;
        SheetClassStep step; // fill floors, blank class
    };
    const std::vector<Class> classes = {
        {"finish sheet, no 内外", false, 0, false, false, {false, false}},
        {"finish sheet, 内部 without class", false, 1, false, true, {true, false}},
        {"timber sheet, a class", true, 1, true, true, {true, false}},
        {"timber sheet, classes but none chosen", true, 1, false, true, {false, false}},
        {"timber sheet, 外部 without classes", true, 2, false, false, {true, true}},
        {"timber sheet, 雑 without class", true, 3, false, false, {false, false}},
    };
    for (const Class& c : classes)
        EXPECT_EQ(SheetClass(c.timber, c.naigai, c.cls, c.has), c.step) << c.what;

    // timber, then the choice (report, range, naigai, class, has classes, no floors, both floors)
    struct Rooms {
        const char* what;
        bool timber;
        SheetRangeChoice choice;
        SheetRoomsStep step; // fill, between floors, any class
    };
    const std::vector<Rooms> rooms = {
        {"内部, one floor end", false, {true, true, 1, true, true, false, false}, {false, true, false}},
        {"内部, both floor ends", false, {true, true, 1, true, true, false, true}, {true, true, false}},
        {"内部, floor mode none", false, {true, true, 1, true, true, true, false}, {true, false, false}},
        {"内部, classes but none chosen", false, {true, true, 1, false, true, false, true}, {false, false, false}},
        {"外部, no classes", false, {true, true, 2, false, false, false, false}, {true, false, false}},
        {"雑 of the finish sheet needs a class",
         false,
         {true, true, 3, false, true, false, false},
         {false, false, false}},
        {"雑 of the timber sheet, every class", true, {true, true, 3, false, true, false, false}, {true, false, true}},
        {"no 内外", false, {true, true, 0, true, true, false, true}, {false, false, false}},
    };
    for (const Rooms& c : rooms)
        EXPECT_EQ(SheetRooms(c.timber, c.choice), c.step) << c.what;
}

TEST(PrintWindowRules, TimberSummaryClassStep)
{
    // naigai, class chosen, has classes
    struct Case {
        const char* what;
        int naigai;
        bool cls, has;
        TimberClassStep step; // floors, 内部 without class, blank class, floors open
        bool empty;           // the floor lists stay empty
    };
    const std::vector<Case> cases = {
        {"no 内外, a class", 0, true, true, {ListStep::Keep, false, false, false}, false},
        {"no 内外", 0, false, false, {ListStep::Clear, false, false, false}, true},
        {"内部, a class", 1, true, true, {ListStep::Fill, false, false, true}, false},
        {"外部, a class: floors stay closed", 2, true, true, {ListStep::Fill, false, false, false}, false},
        {"内部 without classes", 1, false, false, {ListStep::Fill, true, true, true}, false},
        {"外部 without classes", 2, false, false, {ListStep::Clear, false, true, false}, false},
        {"内部, classes but none chosen", 1, false, true, {ListStep::Clear, false, false, false}, true},
        {"雑 without classes", 3, false, false, {ListStep::Clear, false, false, false}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimberClass(c.naigai, c.cls, c.has), c.step) << c.what;
        EXPECT_EQ(TimberFloorsEmpty(c.naigai, c.cls, c.has), c.empty) << c.what;
    }
    EXPECT_TRUE(FittingsByFloorOpen(true, 1));
    EXPECT_FALSE(FittingsByFloorOpen(true, 0));
    EXPECT_FALSE(FittingsByFloorOpen(false, 1));
}

TEST(PrintWindowRules, CostItemGrids)
{
    const std::array<QString, 7> chosen = {"", "101", "", "203", "304", "", ""};
    using A = std::array<QString, 7>;
    // The rows before the first refilled one keep their codes; an unchosen row reads "000".
    EXPECT_EQ(KamokuAbove(chosen, 1, 5), (A{"", "000", "000", "000", "000", "000", ""}));
    EXPECT_EQ(KamokuAbove(chosen, 4, 5), (A{"", "101", "000", "203", "000", "000", ""}));
    EXPECT_EQ(KamokuAbove(chosen, 6, 6), (A{"", "101", "000", "203", "304", "000", "000"}));

    // level, rows, start locked, end locked
    EXPECT_TRUE(KamokuLevelOpen(2, 3, false, true));
    EXPECT_TRUE(KamokuLevelOpen(2, 3, true, false));
    EXPECT_FALSE(KamokuLevelOpen(2, 3, true, true));
    EXPECT_FALSE(KamokuLevelOpen(4, 3, false, false)); // beyond the grid's rows

    struct Follow {
        const char* what;
        A start, end;
        int row;
        bool follows;
    };
    const std::vector<Follow> follows = {
        {"first row, end unchosen", {"", "101"}, {"", ""}, 1, true},
        {"first row, end on the blank entry", {"", "101"}, {"", "000"}, 1, true},
        {"the end's own choice stays", {"", "101"}, {"", "102"}, 1, false},
        {"rows above match", {"", "101", "201"}, {"", "101", ""}, 2, true},
        {"rows above differ", {"", "101", "201"}, {"", "102", ""}, 2, false},
    };
    for (const Follow& c : follows)
        EXPECT_EQ(KamokuEndFollows(c.start, c.end, c.row), c.follows) << c.what;
}

TEST(PrintWindowRules, WindowLists)
{
    EXPECT_TRUE(RemarksLinked(true, true, false));
    EXPECT_TRUE(RemarksLinked(true, false, true));
    EXPECT_FALSE(RemarksLinked(true, false, false));
    EXPECT_FALSE(RemarksLinked(false, true, true));
    // linked, summary ticked -> tick, open, clear parts, parts open
    EXPECT_EQ(RemarksLink(true, false), (RemarksLinkState{true, false, true, false}));
    EXPECT_EQ(RemarksLink(false, true), (RemarksLinkState{false, true, false, true}));
    EXPECT_EQ(RemarksLink(false, false), (RemarksLinkState{false, true, false, false}));

    // The Excel output ticks only reports that have an Excel form.
    for (int tab : {0, 1, 2})
        for (const QString& box : SelectAllBoxes(tab, true, true))
            EXPECT_FALSE(NoExcelReports().contains(box)) << tab << ' ' << box.toStdString();
    EXPECT_EQ(SelectAllBoxes(0, true, false), (QStringList{"Check4", "Check5", "Check9"}));
    EXPECT_EQ(SelectAllBoxes(0, true, true).last(), QStringLiteral("Check34"));
    EXPECT_FALSE(SelectAllBoxes(0, false, false).contains(QStringLiteral("Check34")));
    EXPECT_TRUE(SelectAllBoxes(1, true, true).isEmpty());
    EXPECT_EQ(SelectAllBoxes(2, false, false).size(), 7);
    // 全解除 clears every box 全選択 ticks.
    for (int tab : {0, 1, 2})
        for (const QString& box : SelectAllBoxes(tab, false, true))
            EXPECT_TRUE(ClearAllOnTab(tab).boxes.contains(box)) << tab << ' ' << box.toStdString();

    const QDate d(2027, 1, 2);
    struct Date {
        const char* pattern;
        const char* text;
    };
    const std::vector<Date> dates = {
        {"9999年99月99日", "2027年 1月 2日"},
        {"9999／99／99", "2027／ 1／ 2"},
        {"9999．99．99", "2027． 1． 2"},
        {"令和九年", "令和九年"},
    };
    for (const Date& c : dates)
        EXPECT_EQ(DateText(QString::fromUtf8(c.pattern), d), QString::fromUtf8(c.text)) << c.pattern;
    EXPECT_EQ(OrderCaption(17, QStringLiteral("建具階別集計表")), QStringLiteral("建具階別集計表"));
    EXPECT_EQ(OrderCaption(18, QStringLiteral("部位別集計表")), QStringLiteral("部位別集計表(ﾀｲﾌﾟ積算)"));
    EXPECT_EQ(OrderCaption(24, QStringLiteral("建具ﾀｲﾌﾟ別集計表")), QStringLiteral("建具ﾀｲﾌﾟ別集計表(ﾀｲﾌﾟ積算)"));
    EXPECT_EQ(OrderCaption(25, QStringLiteral("名称未登録リスト")), QStringLiteral("名称未登録リスト"));
    EXPECT_TRUE(TypeRoomsEmpty(false, false, true));
    EXPECT_FALSE(TypeRoomsEmpty(false, true, false)); // the start changed: the end may follow
    EXPECT_TRUE(TypeRoomsEmpty(true, true, false));
}

TEST(PrintWindowRules, PageOutAndRestore)
{
    EXPECT_EQ(PageOut(true, false), (PageOutStep{true, false, false})); // the sheet is ticked and its range locked
    EXPECT_EQ(PageOut(false, true), (PageOutStep{false, true, true}));  // the sheet's range opens again
    EXPECT_EQ(PageOut(false, false), (PageOutStep{false, false, false}));

    // naigai, class chosen, has classes -> fill, blank class; the blank rule: 内部 selects it, 外部 leaves it
    struct Floors {
        const char* what;
        int naigai;
        bool cls, has;
        RestoreFloorsStep step;
    };
    const std::vector<Floors> floors = {
        {"a class", 1, true, true, {true, false}},
        {"classes but none stored", 1, false, true, {false, false}},
        {"内部 without classes selects the blank class", 1, false, false, {true, true}},
        {"外部 without classes keeps the class unchosen", 2, false, false, {true, false}},
        {"雑 has no blank rule", 3, false, false, {false, false}},
    };
    for (const Floors& c : floors)
        EXPECT_EQ(RestoreFloors(c.naigai, c.cls, c.has, {{1, true}, {2, false}}), c.step) << c.what;

    // naigai, class chosen, has 内部 classes, both floors, no floors
    struct Rooms {
        const char* what;
        int naigai;
        bool cls, has, both, none;
        RestoreRoomsStep step;
    };
    const std::vector<Rooms> rooms = {
        {"内部, both floors", 1, true, true, true, false, {RoomsFill::BetweenFloors, false}},
        {"内部, one floor", 1, true, true, false, false, {RoomsFill::None, false}},
        {"内部, floor mode none", 1, false, false, false, true, {RoomsFill::AllFloors, false}},
        {"内部, classes but none chosen", 1, false, true, true, false, {RoomsFill::None, false}},
        {"外部 by the sheet's rule", 2, false, true, false, false, {RoomsFill::Exterior, false}},
        {"雑, every class", 3, true, true, false, false, {RoomsFill::AllFloors, true}},
    };
    for (const Rooms& c : rooms)
        EXPECT_EQ(RestoreRooms(c.naigai, c.cls, c.has, c.both, c.none), c.step) << c.what;
}

TEST(PrintWindowRules, CaptionsAndClearAll)
{
    EXPECT_EQ(FloorWord(QString()), QStringLiteral("階"));
    EXPECT_EQ(FloorWord(QStringLiteral("1")), QStringLiteral("階"));
    EXPECT_EQ(FloorWord(QStringLiteral("2")), QStringLiteral("ﾀｲﾌﾟ"));
    EXPECT_EQ(FloorWord(QStringLiteral("3")), std::nullopt);
    // kaiSiji, summary kind
    struct Caption {
        const char* kaiSiji;
        int kind;
        const char* caption;
    };
    const std::vector<Caption> captions = {
        {"", 0, "科目別集計表(階別)"},     {"2", 0, "科目別集計表(ﾀｲﾌﾟ別)"}, {"", 10, "階別科目別集計"},
        {"", 11, "科目別階別集計"},        {"2", 20, "ﾀｲﾌﾟ別科目別集計"},    {"2", 21, "科目別ﾀｲﾌﾟ別集計"},
        {"2", 99, "科目別集計表(ﾀｲﾌﾟ別)"},
    };
    for (const Caption& c : captions)
        EXPECT_EQ(KaiKamokuCaption(QString::fromUtf8(c.kaiSiji), c.kind), QString::fromUtf8(c.caption)) << c.kind;
    EXPECT_EQ(FittingsByFloorCaption(QStringLiteral("2")), QStringLiteral("ﾀｲﾌﾟ別に集計する"));
    EXPECT_EQ(FittingsByFloorCaption(QString()), QStringLiteral("階別に集計する"));
    EXPECT_TRUE(FittingsByFloorShown(1, QString()));
    EXPECT_FALSE(FittingsByFloorShown(1, QStringLiteral("1"))); // no floors
    EXPECT_FALSE(FittingsByFloorShown(0, QString()));
    EXPECT_TRUE(OlderFormShown(1, 0, 0));
    EXPECT_FALSE(OlderFormShown(1, 1, 0));
    EXPECT_FALSE(OlderFormShown(0, 0, 0));

    // tab, box, enabled, the remarks link holds
    EXPECT_TRUE(ClearAllKeeps(0, QStringLiteral("Check5"), false, false));
    EXPECT_FALSE(ClearAllKeeps(0, QStringLiteral("Check4"), false, false)); // locked by the link, still cleared
    EXPECT_FALSE(ClearAllKeeps(0, QStringLiteral("Check5"), true, false));
    EXPECT_FALSE(ClearAllKeeps(1, QStringLiteral("Check1"), false, true));
    EXPECT_TRUE(ClearAllKeeps(2, QStringLiteral("CkTypeBui"), true, true));
    EXPECT_FALSE(ClearAllKeeps(2, QStringLiteral("CkTypeBui"), true, false));
    EXPECT_FALSE(ClearAllKeeps(2, QStringLiteral("CkTypeShiage"), false, true));
}

} // namespace

} // namespace window_rules_test
