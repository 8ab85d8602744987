// The rules the panels of the single-window fittings take-off apply, as
// tables of cases: the list's sizes, 内外 and 巾木, the cells a row's class
// closes, the tabs' counts, the floor and finish classes offered, the codes
// looked up as they are typed, the pickers' cost item and kinds, the
// shades of the list's cells and the items of the pop-up menu.
#include "fittings/older/older_rules.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace older_rules_test {

using namespace fittings::older;

namespace {

// Decodes the literal as UTF-8, which the Japanese texts in the tables need: read byte by byte as
// Latin-1, each character would become several wrong ones. An empty literal compares equal to a
// default QString, so "" serves for any cell expected empty.
QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// The texts go in untouched, so a case can hand over " 1" or " 2" to see whether a rule trims.
// Both finish flags default to "1", which lets the floor cases name just the two options they turn
// on.
app::ProjectOptions options(const char* kaiKamSum, const char* kaibetu, const char* naibu = "1",
                            const char* gaibu = "1")
{
    app::ProjectOptions o;
    o.kaiKamSumTategu = q(kaiKamSum);
    o.kaibetuSiji = q(kaibetu);
    o.siageKbnSumNaibu = q(naibu);
    o.siageKbnSumGaibu = q(gaibu);
    return o;
}

} // namespace

// Sizes are kept as text in millimetres and shown in metres with three decimals. The three tables
// follow a size around: stored to shown, typed to shown, and cell back to stored.
TEST(OlderRulesTest, ListSizesShowMetresAndKeepTheStoredMillimetresWhileUnchanged)
{
    struct Case {
        const char* mm;
        const char* shown;
    };
    // 1234567 mm would be 1234.567 m and is held at 999.999. Blanks around the number are dropped,
    // and text that is no number shows nothing. A small size is not the same as none: 0.4 mm is
    // 0.0004 m and shows 0.000, not an empty cell.
    for (const Case& c : {Case{"900", "0.900"}, Case{" 2000 ", "2.000"}, Case{"1234567", "999.999"}, Case{"", ""},
                          Case{"12a", ""}, Case{"0.4", "0.000"}})
        EXPECT_EQ(ListSizeShown(q(c.mm)), q(c.shown)) << c.mm;

    struct Typed {
        const char* typed;
        // No value and an empty text are different answers: blank input leaves the cell alone,
        // while "abc" empties it.
        std::optional<const char*> shown; // nothing: the cell is left as it is
    };
    // Typed input is already in metres, so 1000 is over the limit and becomes 999.999. The fourth
    // decimal rounds half up, 1.2345 to 1.235, although 1.2345 has no exact binary form; a change
    // in how the number is rounded shows up here first.
    for (const Typed& c : {Typed{"", std::nullopt}, Typed{"  ", std::nullopt}, Typed{"abc", ""},
                           Typed{"1000", "999.999"}, Typed{"12345", "999.999"}, Typed{"0.9", "0.900"},
                           Typed{"1.2345", "1.235"}, Typed{"1.2344", "1.234"}, Typed{" 2 ", "2.000"}}) {
        const std::optional<QString> got = ListSizeTyped(q(c.typed));
        // Both sides must agree on having a value before either is dereferenced below. ASSERT
        // leaves the whole test at the first mismatch, so later cases and the table after this one
        // do not run.
        ASSERT_EQ(got.has_value(), c.shown.has_value()) << c.typed;
        if (got) {
            EXPECT_EQ(*got, q(*c.shown)) << c.typed;
        }
    }

    struct Stored {
        const char* cell;
        const char* storedMm;
        const char* mm;
    };
    // The stored text wins as long as the cell still reads as it would be shown: 900.4 shows as
    // 0.900 and stays 900.4, and 1234567 survives behind its capped 999.999. Otherwise the cell is
    // converted to whole millimetres, 1.2346 to 1235, with the cap applied first, so 1000 gives
    // 999999. An emptied or unreadable cell clears the size.
    for (const Stored& c :
         {Stored{"0.900", "900", "900"}, Stored{"0.900", "900.4", "900.4"}, Stored{"1.250", "900", "1250"},
          Stored{"1.2346", "", "1235"}, Stored{"999.999", "1234567", "1234567"}, Stored{"1000", "900", "999999"},
          Stored{"", "900", ""}, Stored{"x", "900", ""}})
        EXPECT_EQ(ListSizeStored(q(c.cell), q(c.storedMm)), q(c.mm)) << c.cell << " over " << c.storedMm;
}

TEST(OlderRulesTest, NaigaiAndSkirtingReadAsTheListShowsThem)
{
    for (const auto& [code, name] : {std::pair{"0", "内"}, std::pair{"1", "外"}, std::pair{"2", "共用"}}) {
        EXPECT_EQ(NaigaiName(q(code)), q(name));
        EXPECT_EQ(NaigaiCode(q(name)), q(code));
    }
    // Empty counts as 内 in both directions, so an empty code does not survive a round trip: it
    // comes back as "0".
    EXPECT_EQ(NaigaiName(q("")), q("内"));
    EXPECT_EQ(NaigaiCode(q("")), q("0"));
    // The digit 1 or the full text, trimmed, sets the mark; everything else here clears it, even
    // the first half of the text. ListKeys lets that half stand while it is being typed, so this
    // is where it gets dropped.
    for (const auto& [typed, kept] : {std::pair{"1", "影響あり"}, std::pair{" 影響あり ", "影響あり"},
                                      std::pair{"0", ""}, std::pair{"影響", ""}, std::pair{"", ""}})
        EXPECT_EQ(SkirtingTyped(q(typed)), q(kept)) << typed;
}

TEST(OlderRulesTest, ListCellsTypedAndTheirShades)
{
    // These cells are closed even when there are no project options to consult.
    for (int c : {int(ListCol::Login), int(ListCol::Seq), int(ListCol::FinishName), int(ListCol::MaterialCode),
                  int(ListCol::SpecCode), int(ListCol::Key1)})
        EXPECT_FALSE(ListCellTyped(c, std::nullopt)) << c;
    // The floor cell closes when kaibetuSiji is 1, and the value is trimmed first: " 1" closes it
    // too. The same options leave the symbol cell open.
    EXPECT_TRUE(ListCellTyped(ListCol::Floor, std::nullopt));
    EXPECT_TRUE(ListCellTyped(ListCol::Floor, options("1", "2")));
    EXPECT_FALSE(ListCellTyped(ListCol::Floor, options("1", " 1")));
    EXPECT_TRUE(ListCellTyped(ListCol::Symbol, options("1", "1")));

    struct Case {
        bool editMode;
        int column;
        // No value means the row's lines have not been edited, and storedLines decides. A value
        // overrides storedLines, including false over a stored true.
        std::optional<bool> editedLines;
        bool storedLines;
        ListShade shade;
    };
    // The mode is judged first: outside edit mode every case is KeptBack, whatever the column or
    // lines. In edit mode the login column stays KeptBack, and the two name columns show whether
    // there are lines. MaterialName gives NoLines even with storedLines set; it is SpecName that
    // turns to Lines.
    for (const Case& c : {Case{false, ListCol::Symbol, std::nullopt, false, ListShade::KeptBack},
                          Case{false, ListCol::SpecName, std::nullopt, true, ListShade::KeptBack},
                          Case{true, ListCol::Login, std::nullopt, false, ListShade::KeptBack},
                          Case{true, ListCol::Symbol, std::nullopt, false, ListShade::Window},
                          Case{true, ListCol::MaterialName, std::nullopt, true, ListShade::NoLines},
                          Case{true, ListCol::SpecName, std::nullopt, false, ListShade::NoLines},
                          Case{true, ListCol::SpecName, std::nullopt, true, ListShade::Lines},
                          Case{true, ListCol::SpecName, false, true, ListShade::NoLines},
                          Case{true, ListCol::SpecName, true, false, ListShade::Lines}})
        EXPECT_EQ(ListCellShade(c.editMode, c.column, c.editedLines, c.storedLines), c.shade)
            << c.editMode << " " << c.column;
}

// Takes one fitting out to cells and back twice, first untouched and then with some cells changed,
// to show that reading back alters just what was typed.
TEST(OlderRulesTest, AListRowShowsItsFittingAndReadsBackAsTyped)
{
    Fitting f;
    f.key1 = 5;
    f.symbol = q("AW1");
    f.shape = q("1");
    f.W = q("900");
    f.H = q("2000");
    f.A = q("1.4"); // shown as 0.001: kept while the cell shows it so
    f.naigai = q("2");
    f.count = q("2");
    // The trailing blanks are deliberate: they must still be there after the untouched round trip.
    f.materialName = q("ｱﾙﾐ  ");
    f.specName = q("SUS");
    f.materialCode = q("000123");
    f.costItem = q("011");
    f.summary = q("05");
    f.finishClass = 3;
    f.floor = q("1");
    f.skirting = true;
    f.login = q("other");
    f.seq = q("12");
    // The finish name is not part of the fitting; it is looked up in this map by finishClass, here
    // 3.
    const ListCells cells = ListRowCells(f, {{3, q("ﾓﾙﾀﾙ")}});
    using namespace ListCol;
    const std::map<int, const char*> shown = {{Symbol, "AW1"}, {Shape, "1"}, {W, "0.900"}, {H, "2.000"}, {A, "0.001"},
                                              {B, ""}, {Naigai, "共用"}, {Skirting, "影響あり"}, {FinishCode, "3"},
                                              {FinishName, "ﾓﾙﾀﾙ"}, {Floor, "1"}, {Login, "other"}, {Key1, "5"}};
    for (const auto& [c, text] : shown)
        EXPECT_EQ(cells[size_t(c)], q(text)) << c;

    // Starts from a copy of f because the cells are read against the sizes already stored. A shows
    // as 0.001, which by itself could not give 1.4 back.
    Fitting back = f;
    ReadListCells(back, cells);
    EXPECT_TRUE(SameListRow(back, f));
    EXPECT_EQ(back.A, q("1.4"));
    EXPECT_EQ(back.materialName, q("ｱﾙﾐ  "));

    // Each change meets another rule: 1.25 m with blanks around it becomes 1250, 外 becomes code 1,
    // the emptied skirting cell clears the flag, and H, left alone, keeps 2000.
    ListCells typed = cells;
    typed[W] = q(" 1.25 ");
    typed[Shape] = q("");
    typed[Naigai] = q("外");
    typed[Floor] = q("123");
    typed[Skirting] = q("");
    typed[MaterialName] = q("ｽﾁｰﾙ");
    Fitting edited = f;
    ReadListCells(edited, typed);
    EXPECT_EQ(edited.W, q("1250"));
    EXPECT_EQ(edited.H, q("2000"));
    // An emptied shape is stored as one blank, not as an empty text, so code that tests the field
    // for emptiness has to allow for it.
    EXPECT_EQ(edited.shape, q(" "));
    EXPECT_EQ(edited.naigai, q("1"));
    // The floor holds two characters; the third is cut off without an error.
    EXPECT_EQ(edited.floor, q("12"));
    EXPECT_FALSE(edited.skirting);
    EXPECT_EQ(edited.materialName, q("ｽﾁｰﾙ"));
    EXPECT_FALSE(SameListRow(edited, f));

    // A blank row inserted shows nothing and stores nothing until typed in.
    EXPECT_EQ(ListRowCells(Fitting{}, {}), ListCells{});
    // One filled field is enough to make a row count as not empty, as the next cases show.
    EXPECT_TRUE(ListRowEmpty(Fitting{}));
    Fitting named;
    named.materialName = q("x");
    EXPECT_FALSE(ListRowEmpty(named));
    // Lines alone make the row count, so a row without any text but with lines is not taken for a
    // blank one.
    Fitting withLines;
    withLines.specLines = true;
    EXPECT_FALSE(ListRowEmpty(withLines));
    EXPECT_FALSE(ListRowEmpty(f));
}

// Checks the grid of surroundings and the reference side by side, in the display by names (codes
// false) and the display by codes, on several tabs.
TEST(OlderRulesTest, TheDisplaysShowTheirColumnsUnderTheirHeadings)
{
    using namespace MeiCol;
    struct Case {
        bool codes;
        int tab;
        // Lists what the surroundings grid hides. The reference is checked against the same list,
        // less Class.
        std::vector<int> hidden;
        const char *pattern, *width, *height;
    };
    // The names display hides the code columns, and the codes display hides the two name columns.
    // Tab 0 mixes classes and so keeps Class; the other tabs tried hide it. On tabs 3 and 4 the
    // width is headed as a length, and its ㎜ is dropped in the codes display.
    for (const Case& c :
         {Case{false, 0, {MaterialCode, SpecCode, CostItemName, SummaryName}, "形", "巾･面積㎜", "高さ㎜"},
          Case{true, 0, {MaterialName, SpecName}, "形状", "巾･面積㎜", "高さ"},
          Case{false, 3, {Class, MaterialCode, SpecCode, CostItemName, SummaryName}, "形", "長さ㎜", "高さ㎜"},
          Case{true, 4, {Class, MaterialName, SpecName}, "形状", "長さ", "高さ"},
          Case{false, 5, {Class, MaterialCode, SpecCode, CostItemName, SummaryName}, "形", "巾･面積㎜", "高さ㎜"}}) {
        // Count_ is the number of columns, while Count is a column of its own. Every column is
        // checked, so a new one is expected to be visible in all displays until it is added to the
        // hidden lists.
        for (int col = 0; col < Count_; ++col) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), col) != c.hidden.end();
            EXPECT_EQ(SurroundingsColumnHidden(col, c.codes, c.tab), hidden) << c.codes << " tab " << c.tab << " " << col;
            // The reference shows Class on every tab tried, even where the grid hides it.
            EXPECT_EQ(ReferenceColumnHidden(col, c.codes, c.tab), hidden && col != Class) << col;
        }
        EXPECT_EQ(SurroundingsHeading(Pattern, c.codes, c.tab), q(c.pattern));
        EXPECT_EQ(SurroundingsHeading(Width, c.codes, c.tab), q(c.width)) << c.tab;
        EXPECT_EQ(SurroundingsHeading(Height, c.codes, c.tab), q(c.height));
        // An empty text is the answer for a column whose heading does not depend on display or
        // tab.
        EXPECT_EQ(SurroundingsHeading(Count, c.codes, c.tab), QString());
    }
}

TEST(OlderRulesTest, ARowsClassClosesTheCellsItDoesNotUse)
{
    using namespace MeiCol;
    // The closed cells of each class, of 形, 符, 巾, 高さ and 係.
    const std::map<int, std::vector<int>> closed = {{0, {}},
                                                    {1, {Pattern, Sign}},
                                                    {2, {Pattern, Coefficient}},
                                                    {3, {Sign, Height, Coefficient}},
                                                    {4, {Sign, Height, Coefficient}},
                                                    {5, {Pattern, Sign, Width, Height, Coefficient}},
                                                    {6, {Sign, Coefficient}}};
    // MaterialName and Count stand in no list, so they must stay open for every class. Class 0, a
    // row without a valid class, closes nothing.
    for (const auto& [cls, cells] : closed)
        for (int c :
             {int(Pattern), int(Sign), int(Width), int(Height), int(Coefficient), int(MaterialName), int(Count)})
            EXPECT_EQ(ClassLocksColumn(cls, c), std::find(cells.begin(), cells.end(), c) != cells.end())
                << "class " << cls << " column " << c;
    // Only a single digit from 1 to 6, blanks around it aside, is a class. "12" gives 0 rather
    // than 1, so a mistyped class leaves all of the row's cells open.
    for (const auto& [text, cls] : {std::pair{"3", 3}, std::pair{" 6 ", 6}, std::pair{"", 0}, std::pair{"7", 0},
                                    std::pair{"0", 0}, std::pair{"12", 0}, std::pair{"a", 0}})
        EXPECT_EQ(RowClass(q(text)), cls) << text;
}

TEST(OlderRulesTest, TabsCountTheirRowsButNotBlankRowsInserted)
{
    // Builds a row with key2 left at its default, as an inserted row has it; just the class and
    // the material name differ.
    const auto row = [](const char* cls, const char* name) {
        Surrounding s;
        s.in.cls = q(cls);
        s.materialName = q(name);
        return s;
    };
    Surrounding storedBlank;
    storedBlank.key2 = 7; // a stored row counts even when empty
    Surrounding withLines;
    // No class, name or key: the lines alone must make this row count.
    withLines.lines = {SpecLine{q("1"), q("line")}};
    // Nine rows, of which the empty one and the one holding just class 2 are left out, so the
    // total at index 0 is 7. Class 1 occurs twice and " 5" is trimmed to 5. The rows with class ""
    // or "8", the stored blank and the one with lines add to the total but to no class.
    const std::vector<Surrounding> rows = {row("1", "a"), row("1", "b"), row(" 5", "c"), row("", "d"), row("8", "e"),
                                           Surrounding{}, row("2", ""), storedBlank, withLines};
    // "2" alone is a blank row inserted on its tab: its class is no input.
    EXPECT_EQ(TabCounts(rows), (std::array<int, 7>{7, 2, 0, 0, 0, 1, 0}));
    // Both rows lack content apart from the class; the nonzero key2 is what separates a stored row
    // from an inserted one.
    EXPECT_TRUE(InsertedBlank(row("2", "")));
    EXPECT_FALSE(InsertedBlank(storedBlank));
}

TEST(OlderRulesTest, FloorAndFinishClassesOfferedByTheProjectsOptions)
{
    struct Case {
        const char* what;
        std::optional<app::ProjectOptions> options;
        bool floorInside, floorOutside, listFloors, listFloorsExterior;
    };
    // The two rules differ in places. Without options the floor applies inside, yet the list
    // offers no floors. " 2" is not trimmed, so FloorApplies says no, while ListFloorsOffered
    // still says yes, refusing only "1" among the kaibetuSiji values tried. With kaiKamSumTategu
    // "0" both refuse, and neither accepts the exterior in any case.
    for (const Case& c : {Case{"no options", std::nullopt, true, false, false, false},
                          Case{"by floor", options("1", ""), true, false, true, false},
                          Case{"by type", options("1", "2"), true, false, true, false},
                          Case{"by type, untrimmed", options("1", " 2"), false, false, true, false},
                          Case{"no division", options("1", "1"), false, false, false, false},
                          Case{"not by floor", options("0", ""), false, false, false, false}}) {
        EXPECT_EQ(FloorApplies(false, c.options), c.floorInside) << c.what;
        EXPECT_EQ(FloorApplies(true, c.options), c.floorOutside) << c.what;
        EXPECT_EQ(ListFloorsOffered(false, c.options), c.listFloors) << c.what;
        EXPECT_EQ(ListFloorsOffered(true, c.options), c.listFloorsExterior) << c.what;
    }
    // Without options both sides get the finish classes.
    EXPECT_TRUE(FinishClassesOffered(false, std::nullopt));
    EXPECT_TRUE(FinishClassesOffered(true, std::nullopt));
    // The flags are set to opposite values and then swapped, so reading the wrong side's flag
    // would fail: the inside (false) follows siageKbnSumNaibu, the exterior (true)
    // siageKbnSumGaibu.
    EXPECT_TRUE(FinishClassesOffered(false, options("1", "", "1", "0")));
    EXPECT_FALSE(FinishClassesOffered(true, options("1", "", "1", "0")));
    EXPECT_FALSE(FinishClassesOffered(false, options("1", "", "0", "1")));
    EXPECT_TRUE(FinishClassesOffered(true, options("1", "", "0", "1")));
}

TEST(OlderRulesTest, CodesTypedLookUpTheirNames)
{
    struct Case {
        const char* typed;
        const char* material;
        std::optional<const char*> looked;
    };
    // The typed code is right-aligned in three places behind whatever precedes the material's last
    // three digits, itself three wide. Material 123456 gives 123, so 7 becomes "123  7"; 1234
    // leaves 1, so 12 becomes "  1 12"; 123 leaves nothing, and the result is just " 12". A code
    // longer than three is taken as complete. Zeros or blanks alone mean no lookup.
    for (const Case& c : {Case{"7", "123456", "123  7"}, Case{"12", "1234", "  1 12"}, Case{"12", "123", " 12"},
                          Case{"1234", "123456", "1234"}, Case{"000", "", std::nullopt},
                          Case{" 0 ", "", std::nullopt}, Case{"", "", std::nullopt}}) {
        const std::optional<QString> got = SpecLookupCode(q(c.typed), q(c.material));
        ASSERT_EQ(got.has_value(), c.looked.has_value()) << c.typed << " under " << c.material;
        if (got) {
            EXPECT_EQ(*got, q(*c.looked)) << c.typed << " under " << c.material;
        }
    }
    // Material codes are looked up exactly as typed, without padding or trimming, so " 12" and
    // "12" remain different keys.
    EXPECT_EQ(MaterialLookupCode(q("12")), q("12"));
    EXPECT_EQ(MaterialLookupCode(q(" 12")), q(" 12"));
    EXPECT_EQ(MaterialLookupCode(q("123456")), q("123456")) << "a six-digit code is no zero";
    EXPECT_EQ(SpecLookupCode(q("654321"), q("")), q("654321"));
    // Any mix of blanks and zeros counts as no code, "0 0" included.
    for (const char* none : {"", "  ", "0", "0 0", "000000"})
        EXPECT_EQ(MaterialLookupCode(q(none)), std::nullopt) << none;
}

TEST(OlderRulesTest, PickersWorkUnderTheCostItemOfTheBodyOrTheRowsClass)
{
    // Each source gets its own value, 011 for the body and 101 to 107 for the classes, so the
    // expected item tells which source was used. A typed item is recognised by its padding: 5
    // becomes 005.
    fittings::codec::CostItemDefaults d;
    d.body = q("011");
    for (int c = 1; c <= 7; ++c)
        d.byClass[c] = QStringLiteral("10%1").arg(c);
    struct Case {
        const char* typed;
        int tab;
        std::optional<const char*> rowClass; // nothing: the body
        const char* costItem;
    };
    // For the body, the typed item wins over 011 and the tab is ignored. For a row with a valid
    // class the class default wins even over a typed item: 5 with class 2 on tab 0 gives 102. On
    // another tab the tab's class replaces the row's, so class 1 on tab 4 gives 104. A row without
    // a class uses the typed item, then the tab's default. The invalid class 9 on tab 0 falls back
    // to the body's item.
    for (const Case& c : {Case{"", 0, std::nullopt, "011"}, Case{"5", 3, std::nullopt, "005"},
                          Case{"", 0, "2", "102"}, Case{"5", 0, "2", "102"}, Case{"5", 0, "", "005"},
                          Case{"", 0, "9", "011"}, Case{"", 3, "", "103"}, Case{"5", 4, "1", "104"},
                          Case{"5", 5, "", "005"}, Case{"", 5, "", "105"}, Case{"7", 6, "", "007"},
                          Case{"", 0, "6", "106"}, Case{"7", 0, "6", "106"}}) {
        // Keeps "no value" (the body) apart from an empty class (a row without one). Merging them
        // would make the empty row on tab 3 yield 011 instead of 103.
        const std::optional<QString> cls = c.rowClass ? std::optional<QString>(q(*c.rowClass)) : std::nullopt;
        EXPECT_EQ(PickerCostItem(q(c.typed), d, c.tab, cls), q(c.costItem))
            << c.typed << " tab " << c.tab << " class " << (c.rowClass ? *c.rowClass : "-");
    }

    // List, grid and boxes share one numbering: SpecName gives 9 in both tables, and so does
    // Txt_KName. Cells and boxes without a picker give 0.
    EXPECT_EQ(ListPickerKind(ListCol::MaterialName), 8);
    EXPECT_EQ(ListPickerKind(ListCol::SpecName), 9);
    EXPECT_EQ(ListPickerKind(ListCol::CostItem), 3);
    EXPECT_EQ(ListPickerKind(ListCol::Summary), 5);
    EXPECT_EQ(ListPickerKind(ListCol::Symbol), 0);
    EXPECT_EQ(SurroundingsPickerKind(MeiCol::Unit), 10);
    EXPECT_EQ(SurroundingsPickerKind(MeiCol::SpecName), 9);
    EXPECT_EQ(SurroundingsPickerKind(MeiCol::Pattern), 0);
    EXPECT_EQ(BoxPickerKind(q("Txt_Z2")), 8);
    EXPECT_EQ(BoxPickerKind(q("Txt_KName")), 9);
    EXPECT_EQ(BoxPickerKind(q("Txt_SC")), 5);
    EXPECT_EQ(BoxPickerKind(q("Txt_Kigou")), 0);
    // The picked code is trimmed and filled with zeros up to the width, but not cut when longer:
    // 123 stays whole at width 2. A code that is not all digits gets no zeros, so A1 stays A1 at
    // width 3.
    for (const auto& [code, width, stored] : {std::tuple{"3", 3, "003"}, std::tuple{" 7 ", 2, "07"},
                                              std::tuple{"123", 2, "123"}, std::tuple{" A1 ", 3, "A1"}})
        EXPECT_EQ(PickedCode(q(code), width), q(stored)) << code;
}

TEST(OlderRulesTest, CellsAndBoxesTakeTheirKeys)
{
    UnitTable units;
    // Units from the tenth on carry a character number as their code: 55 + 10 is 65, the letter A,
    // and 55 + 35 is 90, Z. That is why 個, at index 10, is expected to come back as A.
    for (int i = 0; i < 36; ++i)
        units[size_t(i)].code = i < 10 ? QString::number(i) : QString::number(55 + i);
    units[0].name = q("ｍ");
    units[2].name = q("ｍ２");
    units[10].name = q("個");
    units[11].name = q("ﾀﾞｰｽ");
    // The name is trimmed but must match in full; the beginning of a name finds nothing, and
    // neither does a missing table.
    EXPECT_EQ(UnitCodeOfName(&units, q(" ｍ２ ")), q("2"));
    EXPECT_EQ(UnitCodeOfName(&units, q("個")), q("A"));
    EXPECT_EQ(UnitCodeOfName(&units, q("ﾀﾞ")), std::nullopt);
    EXPECT_EQ(UnitCodeOfName(nullptr, q("個")), std::nullopt);

    struct Case {
        int column;
        const char* typed;
        KeyCheck check;
        const char* after = nullptr; // the text as the cell keeps it (as typed when null)
        bool withUnits = false;
    };
    using namespace MeiCol;
    // Letters are raised to capitals before they are kept, b to B. A coefficient needs a digit
    // before its point, a width takes blanks but no point, and Quantity accepts no key. With a
    // unit table, names count as well as codes: ﾀﾞ begins ﾀﾞｰｽ and is Intermediate so that typing
    // can go on, while 本 begins no name and is refused.
    for (const Case& c : {Case{Class, "3", KeyCheck::Acceptable}, Case{Class, "7", KeyCheck::Invalid},
                          Case{Pattern, "b", KeyCheck::Acceptable, "B"}, Case{Pattern, "J", KeyCheck::Invalid},
                          Case{Sign, "-", KeyCheck::Acceptable}, Case{Sign, "+", KeyCheck::Invalid},
                          Case{Coefficient, "1.5", KeyCheck::Acceptable}, Case{Coefficient, ".5", KeyCheck::Invalid},
                          Case{Width, "12 3", KeyCheck::Acceptable}, Case{Width, "1.2", KeyCheck::Invalid},
                          Case{Quantity, "1", KeyCheck::Invalid}, Case{MaterialName, "あ", KeyCheck::Acceptable},
                          Case{Unit, "m", KeyCheck::Acceptable, "M"}, Case{Unit, "ab", KeyCheck::Invalid},
                          Case{Unit, "個", KeyCheck::Acceptable, nullptr, true},
                          Case{Unit, "ﾀﾞ", KeyCheck::Intermediate, nullptr, true},
                          Case{Unit, "2", KeyCheck::Acceptable, nullptr, true},
                          Case{Unit, "本", KeyCheck::Invalid, nullptr, true}}) {
        // Needs to be a variable, since the check rewrites the text in place; both the verdict and
        // the text left behind are compared.
        QString text = q(c.typed);
        EXPECT_EQ(SurroundingsKeys(c.column, text, c.withUnits ? &units : nullptr), c.check)
            << c.column << " " << c.typed;
        EXPECT_EQ(text, q(c.after ? c.after : c.typed)) << c.column << " " << c.typed;
    }

    struct ListCase {
        int column;
        const char* typed;
        KeyCheck check;
        const char* after = nullptr;
    };
    // A key typed behind a finished name replaces it: 内 followed by 1 becomes 外, and 影響あり followed
    // by 0 becomes empty. A refused symbol is left as typed, so "x" is not raised to "X" here.
    for (const ListCase& c : {ListCase{ListCol::Naigai, "内1", KeyCheck::Acceptable, "外"},
                              ListCase{ListCol::Naigai, "2", KeyCheck::Acceptable, "共用"},
                              ListCase{ListCol::Naigai, "共用", KeyCheck::Acceptable},
                              ListCase{ListCol::Naigai, "x", KeyCheck::Invalid},
                              ListCase{ListCol::Skirting, "1", KeyCheck::Acceptable, "影響あり"},
                              ListCase{ListCol::Skirting, "影響あり0", KeyCheck::Acceptable, ""},
                              ListCase{ListCol::Skirting, "影響", KeyCheck::Acceptable},
                              ListCase{ListCol::Skirting, "x", KeyCheck::Invalid},
                              ListCase{ListCol::Symbol, "ab-1", KeyCheck::Acceptable, "AB-1"},
                              ListCase{ListCol::Symbol, "x", KeyCheck::Invalid},
                              ListCase{ListCol::Symbol, "X", KeyCheck::Invalid},
                              ListCase{ListCol::Symbol, "ｱ", KeyCheck::Acceptable},
                              ListCase{ListCol::Shape, "4", KeyCheck::Invalid},
                              ListCase{ListCol::W, "1.5", KeyCheck::Acceptable},
                              ListCase{ListCol::Floor, "b1", KeyCheck::Acceptable, "B1"},
                              ListCase{ListCol::Count, "1a", KeyCheck::Invalid},
                              ListCase{ListCol::MaterialName, "何でも", KeyCheck::Acceptable}}) {
        QString text = q(c.typed);
        // The cursor starts at the end and must end there after a rewrite. 内1 shrinks from two
        // characters to one, and 1 grows to the four of 影響あり; an old position would point past the
        // text or into its middle.
        int pos = int(text.size());
        EXPECT_EQ(ListKeys(c.column, text, pos), c.check) << c.column << " " << c.typed;
        EXPECT_EQ(text, q(c.after ? c.after : c.typed)) << c.column << " " << c.typed;
        EXPECT_EQ(pos, int(text.size())) << c.column << " " << c.typed;
    }

    // Unlike ListKeys on the symbol column, SymbolKeys raises the letters even when it refuses
    // them: "x" is Invalid and still becomes "X". Half-width kana and a blank inside pass,
    // full-width kana do not.
    for (const auto& [typed, check, after] : {std::tuple{"a-1", KeyCheck::Acceptable, "A-1"},
                                              std::tuple{"ｶ 2", KeyCheck::Acceptable, "ｶ 2"},
                                              std::tuple{"x", KeyCheck::Invalid, "X"},
                                              std::tuple{"あ", KeyCheck::Invalid, "あ"}}) {
        QString text = q(typed);
        EXPECT_EQ(SymbolKeys(text), check) << typed;
        EXPECT_EQ(text, q(after)) << typed;
    }
}

TEST(OlderRulesTest, EnterWalksTheListRowAndOnToTheNext)
{
    using namespace ListCol;
    struct Case {
        int row, col;
        bool forward;
        int toRow, toCol;
    };
    // With five rows, row 4 is the last. Skirting ends the walk, so going on from it leads to
    // Symbol of the next row, and going back from Symbol leads to Skirting of the row before. At
    // either end of the list the position stays put, as it does from Login and Seq, which are not
    // part of the walk.
    for (const Case& c :
         {Case{0, Symbol, true, 0, Shape}, Case{0, B, true, 0, Naigai}, Case{0, Naigai, true, 0, FinishCode},
          Case{0, Floor, true, 0, Count}, Case{0, Skirting, true, 1, Symbol}, Case{4, Skirting, true, 4, Skirting},
          Case{1, Symbol, false, 0, Skirting}, Case{0, Symbol, false, 0, Symbol}, Case{0, Count, false, 0, Floor},
          Case{2, Login, true, 2, Login}, Case{2, Seq, false, 2, Seq}})
        EXPECT_EQ(NextListCell(c.row, c.col, c.forward, 5), std::pair(c.toRow, c.toCol))
            << c.row << "," << c.col << (c.forward ? " forward" : " back");
}

TEST(OlderRulesTest, PopupItemsFollowTheControlWorkedInAndTheMode)
{
    // Each item named: E shown and enabled, D shown and disabled, H hidden.
    struct Case {
        const char* what;
        PopupContext context;
        // Holds just the items that matter to the case; those left out are not checked.
        std::map<std::string, char> items;
    };
    const auto ctx = [](WorkedIn w, bool edit, int column, bool rowSelected = false, bool codes = false,
                        const char* box = "") {
        PopupContext c;
        c.control = w;
        c.editMode = edit;
        c.column = column;
        c.rowSelected = rowSelected;
        c.codeDisplay = codes;
        c.box = q(box);
        return c;
    };
    // In the edited list, selecting a whole row enables the insert and delete items and disables
    // Select_In and Paste; a single cell does the opposite. In the grid, Select_In stays enabled
    // for a selected row. NameIn and CodeIn appear for the grid alone, with the display already in
    // use disabled. Select_In needs a cell or box with a picker, so the count and Txt_Kigou
    // disable it. The reference can be copied from but not changed.
    const std::vector<Case> cases = {
        {"the list of 参照",
         ctx(WorkedIn::List, false, ListCol::Symbol),
         {{"Select_In", 'H'}, {"Line1", 'H'}, {"Cut", 'E'}, {"Paste", 'H'}, {"Clear", 'H'}, {"AddRow", 'E'},
          {"Dsp1", 'E'}, {"Dsp2", 'E'}, {"NameIn", 'H'}, {"Line4", 'H'}, {"KikakuIn", 'H'}}},
        {"a name cell of 編集",
         ctx(WorkedIn::List, true, ListCol::MaterialName),
         {{"Select_In", 'E'}, {"Paste", 'E'}, {"Insert_SPC", 'D'}, {"Delete", 'D'}, {"AddRow", 'E'}, {"Dsp1", 'H'},
          {"NameIn", 'H'}, {"CodeIn", 'H'}, {"KikakuIn", 'E'}}},
        {"a whole row of 編集",
         ctx(WorkedIn::List, true, ListCol::Symbol, true),
         {{"Select_In", 'D'}, {"Paste", 'D'}, {"Insert_SPC", 'E'}, {"Insert_Copy", 'E'}, {"Delete", 'E'},
          {"KikakuIn", 'E'}}},
        {"the grid's names",
         ctx(WorkedIn::Surroundings, false, MeiCol::MaterialName),
         {{"Select_In", 'E'}, {"Insert_SPC", 'D'}, {"AddRow", 'H'}, {"Dsp1", 'H'}, {"NameIn", 'D'}, {"CodeIn", 'E'},
          {"KikakuIn", 'E'}}},
        {"the grid's codes",
         ctx(WorkedIn::Surroundings, false, MeiCol::Unit, true, true),
         {{"Select_In", 'E'}, {"Delete", 'E'}, {"NameIn", 'E'}, {"CodeIn", 'D'}, {"KikakuIn", 'D'}}},
        {"the grid's count",
         ctx(WorkedIn::Surroundings, false, MeiCol::Count),
         {{"Select_In", 'D'}}},
        {"the reference",
         ctx(WorkedIn::Reference, false, 2, true),
         {{"Select_In", 'D'}, {"Cut", 'D'}, {"Copy", 'E'}, {"Paste", 'D'}, {"Clear", 'D'}, {"Delete", 'D'},
          {"KikakuIn", 'D'}}},
        {"the spec code box",
         ctx(WorkedIn::Other, false, -1, false, false, "Txt_K2"),
         {{"Select_In", 'E'}, {"Insert_Copy", 'D'}, {"KikakuIn", 'E'}, {"Dsp1", 'H'}}},
        {"the symbol box",
         ctx(WorkedIn::Other, false, -1, false, false, "Txt_Kigou"),
         {{"Select_In", 'D'}, {"KikakuIn", 'D'}}},
    };
    for (const Case& c : cases) {
        const std::vector<PopupItem> items = PopupItems(c.context);
        // Hidden items are returned too, marked not visible, so the number is the same in every
        // context. Adding an item to the menu means changing it here.
        EXPECT_EQ(items.size(), 18u) << c.what;
        for (const auto& [name, want] : c.items) {
            const std::string full = "mnu_pop_" + name;
            const auto it =
                std::find_if(items.begin(), items.end(), [&](const PopupItem& i) { return full == i.name; });
            // Stops before the iterator is used below, so a misspelt or renamed item is reported
            // by name instead of reading past the end.
            ASSERT_NE(it, items.end()) << full;
            // Visibility is looked at first: a hidden item is H whatever its enabled flag says.
            const char got = !it->visible ? 'H' : it->enabled ? 'E' : 'D';
            EXPECT_EQ(got, want) << c.what << ": " << full;
        }
    }
}

} // namespace older_rules_test
