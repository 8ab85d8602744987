// The cost-item builder: combination keys by summary type and source, the
// merge beside existing lines, the reduction of covered lines and the
// outline written back; a random fixture against a line-by-line reference;
// and the hidden build over a project on both backends.
#include "outline/cost_items.h"
#include "outline_fixture.h"

#include "app/schema/fittings_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"

#include <random>

namespace cost_items_test {

using namespace modCreateA2Data;
using platform::Value;

namespace {

// Settings that need no database. A source without a cost item of its own takes the one held for
// its slot, and defaults gives the class for a source without one, by side: 11 inside, 12 for GG,
// 13 for ZZ.
Settings settings(int type)
{
    Settings st;
    st.type = type;
    st.slotItems.fill(QStringLiteral("999"));
    const char* items[] = {"310", "320", "330", "340", "350", "360", "410", "420"};
    // Slots 3 to 10 get items of their own and the others keep 999. A blank source in slot 4
    // therefore comes out as 320 and one in slot 9 as 410, while slots 0 and 2 give 999.
    for (int i = 0; i < 8; ++i)
        st.slotItems[size_t(3 + i)] = QString::fromUtf8(items[i]);
    st.defaults = {11, 12, 13};
    return st;
}

// Cost items not added here, such as 020, 070 or 320, come out under work type 20 in the expected
// results, so the tests cover the lookup that finds nothing as well as the one that does.
WorkTypes workTypes()
{
    WorkTypes t;
    t.add(QStringLiteral("050"), QStringLiteral("10"));
    t.add(QStringLiteral("999"), QStringLiteral("30"));
    return t;
}

// Codes go to the even cells 0, 2, 4, 6 and 8, so at most five may be given: a sixth would land in
// flag cell 10. An empty code at the front of a line stands for the code of the line above, as in
// the grid itself.
Line line(std::initializer_list<const char*> codes, const char* flags = "")
{
    Line l;
    int k = 0;
    for (const char* c : codes)
        l[size_t(2 * k++)] = QString::fromUtf8(c);
    // Without flags cells 10 and 11 stay empty, which differs from "00", where both are written as
    // 無. The string needs both digits when it is given.
    if (*flags) {
        l[10] = QString::fromUtf8(flags[0] == '1' ? "有" : "無");
        l[11] = QString::fromUtf8(flags[1] == '1' ? "有" : "無");
    }
    return l;
}

// The codes of a grid as "a/b/c" per line (blank cells empty).
QStringList codesOf(const std::vector<Line>& grid)
{
    // A rebuilt grid leaves a code blank where it repeats the line above, so "//2//" means the
    // same work type and cost item as before with summary code 2.
    QStringList r;
    for (const Line& l : grid)
        r << QStringList{l[0], l[2], l[4], l[6], l[8]}.join(QLatin1Char('/'));
    return r;
}

// ---- the line-by-line reference ----

QString join(const Record& r, int from, int to)
{
    // The separator keeps the cell borders in the key, so "1","23" and "12","3" stay different. It
    // also sorts below the blank and every printable character, which makes comparing two joined
    // keys the same as comparing them cell by cell.
    QStringList l;
    for (int i = from; i < to; ++i)
        l << r[size_t(i)];
    return l.join(QChar(0x1f));
}

// The deepest level that is not blank, 1 to 5, or 0 for a line without codes. Gaps above it do not
// count against it: codes in cells 0 and 2 alone give level 3.
int refLevel(const Record& r)
{
    for (int k = 5; k >= 1; --k)
        if (!r[size_t(k - 1)].trimmed().isEmpty())
            return k;
    return 0;
}

// True when r holds the same path as i or a deeper one below it, which makes i superfluous.
// 10/50/1 covers 10/50, since only the two levels of i are compared, but 10/50 does not cover
// 10/50/1. A line without codes has level 0 and is covered by any other.
bool refCovers(int type, const Record& r, const Record& i)
{
    const int level = refLevel(i);
    for (int k = 0; k < level; ++k) {
        QString a = r[size_t(k)], b = i[size_t(k)];
        if (type == 3 && k == 3) {
            // The class cell may carry the side in front, so just its end is compared, and how
            // much depends on the depth of i. "1015" against " 15" matches on two characters
            // ("15") but not on three ("015" and " 15").
            const int n = level == 5 ? 2 : 3;
            a = a.right(n), b = b.right(n);
        } else if (type == 5 && k == 1) {
            // Type 5 holds the class at the second level, so the short comparison applies when i
            // ends right there or reaches the full depth, and the three-character one at levels 3
            // and 4.
            const int n = level == 2 || level == 5 ? 2 : 3;
            a = a.right(n), b = b.right(n);
        }
        if (a != b)
            return false;
    }
    return true;
}

// The expected result, worked out with plain loops: collect the combinations, skip those already
// covered, place the rest beside their nearest lines, then drop the lines that others cover.
// CombKey, GridKeyRead and GridRebuild come from the tested module, so what this checks
// independently is the work between reading the grid and writing it back.
std::vector<Line> reference(const Settings& st, const std::vector<Source>& sources, const std::vector<Line>& grid,
                            const WorkTypes& types)
{
    std::vector<Record> collected;
    for (const Source& s : sources) {
        const Record c = CombKey(st, s, types);
        // Sources with the same five codes make one combination, and the first of them gives the
        // remaining cells, flags included.
        bool found = false;
        for (const Record& e : collected)
            found = found || join(e, 0, 5) == join(c, 0, 5);
        if (!found)
            collected.push_back(c);
    }
    // The order matters later: new lines that share an anchor follow it in this order, and a new
    // line is tested against those added before it.
    std::stable_sort(collected.begin(), collected.end(), [](const Record& a, const Record& b) { return join(a, 0, 5) < join(b, 0, 5); });
    std::vector<Record> lines = GridKeyRead(st, grid);
    // Anchors are indexes into the grid as it was read, so one inserted line cannot shift the
    // place of the next.
    const std::vector<Record> before = lines;
    std::vector<std::pair<int, Record>> placed; // anchor in the list before the merge
    std::vector<Record> appended;
    for (const Record& c : collected) {
        bool covered = false;
        auto test = [&](const Record& l) {
            // The work type in cell 0 is left out of the first comparison, so the same cost item
            // and summary code under another work type counts as present. In types 3 and 4 a line
            // that stops at the third level also covers what lies below it: 10/50/1 covers
            // 10/50/1/15. There the work type must match too.
            covered = covered || join(l, 1, 5) == join(c, 1, 5) ||
                      ((st.type == 3 || st.type == 4) && join(l, 0, 3) == join(c, 0, 3) && l[3].trimmed().isEmpty() &&
                       l[4].trimmed().isEmpty());
        };
        for (const Record& l : before)
            test(l);
        // Lines added in this pass count as well, so two combinations that differ in nothing but
        // the work type give one new line.
        for (const Record& l : appended)
            test(l);
        if (covered)
            continue;
        Record n = c;
        // Cells 7 and 8 lie outside the five codes, so setting them changes neither the cover test
        // nor the choice of the anchor.
        n[7] = QStringLiteral("10");
        n[8].clear();
        // The anchor is the line sharing the most leading codes, and among equals the last one,
        // because of >=. A new 10/50/3 shares two codes with both 10/50/1 and 10/50/2 and goes
        // after the latter. With no code shared the anchor stays -1.
        int best = 0, anchor = -1;
        for (size_t i = 0; i < before.size(); ++i) {
            int shared = 0;
            while (shared < 5 && before[i][size_t(shared)] == n[size_t(shared)])
                ++shared;
            if (shared > 0 && shared >= best)
                best = shared, anchor = int(i);
        }
        placed.push_back({anchor, n});
        appended.push_back(n);
    }
    // Each old line is followed at once by the new lines anchored to it, which keeps the old lines
    // in their order.
    std::vector<Record> merged;
    for (size_t i = 0; i < before.size(); ++i) {
        merged.push_back(before[i]);
        for (const auto& [a, n] : placed)
            if (a == int(i))
                merged.push_back(n);
    }
    // Combinations that share not even a work type with an old line go to the end.
    for (const auto& [a, n] : placed)
        if (a < 0)
            merged.push_back(n);
    // A line already marked marks nothing itself. Two lines with the same path cover each other,
    // so the earlier one stays: it marks the later one before that one gets its turn. Covered
    // lines are marked wherever they stand, above or below.
    std::vector<bool> marked(merged.size());
    for (size_t r = 0; r < merged.size(); ++r) {
        if (marked[r])
            continue;
        for (size_t i = 0; i < merged.size(); ++i)
            if (i != r && !marked[i] && refCovers(st.type, merged[r], merged[i]))
                marked[i] = true;
    }
    std::vector<Record> kept;
    for (size_t i = 0; i < merged.size(); ++i)
        if (!marked[i])
            kept.push_back(merged[i]);
    return GridRebuild(st, kept);
}

} // namespace

// The expected keys show how a source's codes are arranged for each type: class at the fourth
// level in type 3 and the second in type 5, side and class at the last two levels in type 4, and
// right after the work type in type 6.
TEST(CostItemKeys, SourcesGiveTheirCodesByTypeSideAndDefault)
{
    const WorkTypes types = workTypes();
    auto key = [&](const Settings& st, Source s) {
        const Record r = CombKey(st, s, types);
        // The two flags are printed together as the last field, so "11" means both are set and
        // "00" neither.
        return QStringList{r[0], r[1], r[2], r[3], r[4], r[5] + r[6]}.join(QLatin1Char('|'));
    };
    Settings one = settings(1);
    // The limit is held against the cost item, not the work type: 050 belongs to work type 10,
    // below 30, and still gets both flags, while 020 gets none.
    one.kojiKamoku = QStringLiteral(" 30");
    Settings three = settings(3), threeSorted = settings(3), fiveSorted = settings(5);
    // Without the display form the class cell carries the side in front so that it sorts by side:
    // class 15 outside is 1015 instead of " 15".
    threeSorted.displayForm = fiveSorted.displayForm = false;
    Settings flagged = threeSorted;
    // The middle flag belongs to the outside and moves its leading digit from 1 to 4, so 1015
    // becomes 4015. The lower-case "gg" of that case is taken as outside too.
    flagged.sideByClass = {false, true, false};
    // Blank source fields show the fallbacks at work: a blank cost item takes that of its slot,
    // and a class that is empty or "0" takes the default of its side, as with ZZ and "0", which
    // gives 13.
    const struct {
        const char* name;
        Settings st;
        Source s;
        const char* key;
    } cases[] = {
        {"finish, type 1 above 030", one, {"050", "01", "", "", 1, 1}, " 10| 50|  1|   |   |11"},
        {"finish, type 1 below 030", one, {"020", "01", "", "", 1, 1}, " 20| 20|  1|   |   |00"},
        {"blank body gets 999", one, {" ", "02", "", "", 2, 2}, " 30|999|  2|   |   |11"},
        {"surrounding class 2 glass", one, {"", "03", "", "", 2, 4}, " 20|320|  3|   |   |11"},
        {"surrounding class 3 mortar", one, {"", "03", "", "", 2, 5}, " 20|330|  3|   |   |11"},
        {"surrounding without class", one, {"", "03", "", "", 2, 0}, " 30|999|  3|   |   |11"},
        {"timber body", one, {"", "04", "", "", 1, 9}, " 20|410|  4|   |   |11"},
        {"timber painting", one, {"", "05", "", "", 1, 10}, " 20|420|  5|   |   |11"},
        {"type 3 shown class", three, {"050", "1", "GG", "15", 1, 1}, " 10| 50|  1| 15|   |00"},
        {"type 3 shown side", three, {"050", "1", "ZZ", "0", 1, 1}, " 10| 50|  1| 13|   |00"},
        {"type 3 sorted class outside", threeSorted, {"050", "1", "GG", "15", 1, 1}, " 10| 50|  1|1015|   |00"},
        {"type 3 sorted flagged", flagged, {"050", "1", "gg", "15", 1, 1}, " 10| 50|  1|4015|   |00"},
        {"type 5 sorted class", fiveSorted, {"050", "1", "1", "15", 2, 2}, " 10|1015| 50|  1|   |00"},
        {"type 4 side and class", settings(4), {"050", "1", "", "", 2, 2}, " 10| 50|  1|200| 11|00"},
        {"type 6 side and class", settings(6), {"050", "1", "GG", "", 1, 1}, " 10|100| 12| 50|  1|00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key(c.st, c.s), QString::fromUtf8(c.key)) << c.name;

    // With a default of 0 there is no class to fall back on, and the sorted cell holds the side
    // alone: 100.
    Settings noDefault = threeSorted;
    noDefault.defaults = {0, 0, 0};
    EXPECT_EQ(key(noDefault, {"050", "1", "GG", "", 1, 1}), QStringLiteral(" 10| 50|  1|100|   |00"));
}

TEST(CostItemBuild, MergeCoverReduceAndOutlineFollowTheSummaryType)
{
    const WorkTypes types = workTypes();
    // Type 1: a node row above its three-level row keeps only the latter.
    {
        const BuildResult r = Build(settings(1), {}, {line({"10", "50"}, "00"), line({"", "", "1"}, "00")}, types);
        EXPECT_EQ(codesOf(r.grid), QStringList{"10/50/1//"});
        // The node row went and no line came in, and that does not count as growth.
        EXPECT_FALSE(r.grew);
    }
    // A combination held under another work type is not added; a new one
    // stands beside the lines of its cost item; names of new codes listed.
    {
        Settings st = settings(1);
        st.addNames = true;
        st.buiMeishoSiji = true;
        const std::vector<Line> grid{line({"10", "50", "1"}, "00"), line({"", "", "2"}, "00"), line({"20", "60", "1"}, "00")};
        const BuildResult r = Build(st, {{"050", "03", "", "", 1, 1}, {"070", "01", "", "", 1, 1}, {"060", "1", "", "", 1, 1}}, grid, types);
        EXPECT_EQ(codesOf(r.grid), (QStringList{"10/50/1//", "//2//", "//3//", "20/60/1//", "/70/1//"}));
        EXPECT_EQ(r.grid[2][10], QStringLiteral("有"));
        EXPECT_EQ(r.grid[2][12], QStringLiteral("10"));
        EXPECT_TRUE(r.grew);
        // Names follow the added lines in grid order, the cost item under kind 3 and the summary
        // code under kind 5, both filled to three digits ("03" gives 003). The codes of 060/1 are
        // missing because its line was there already.
        EXPECT_EQ(r.names, (std::vector<NameAddition>{{"3", "050"}, {"5", "003"}, {"3", "070"}, {"5", "001"}}));
    }
    // A line holding its codes with leading zeros covers the combination of
    // the same cost item and summary code whatever its flags: no second line
    // of that path. A new cost item of the same work type stands beside it.
    {
        WorkTypes zeros;
        zeros.add(QStringLiteral("010"), QStringLiteral("01"));
        zeros.add(QStringLiteral("020"), QStringLiteral("01"));
        Settings st = settings(1);
        st.buiMeishoSiji = true; // new lines get both flags
        const BuildResult r = Build(st, {{"010", "01", "", "", 1, 1}, {"020", "01", "", "", 1, 1}},
                                    {line({"01", "010", "01"}, "00")}, zeros);
        EXPECT_EQ(codesOf(r.grid), (QStringList{"1/10/1//", "/20/1//"}));
        // The line that was there keeps its own flag although a new one would get 有.
        EXPECT_EQ(r.grid[0][10], QStringLiteral("無"));
        ASSERT_EQ(r.added.size(), 1u);
        EXPECT_EQ(r.added[0][1], QStringLiteral(" 20"));
        // An added record holds its full path, padded to three characters, even where the grid
        // leaves the repeated work type blank.
        EXPECT_EQ(r.added[0][0], QStringLiteral("  1"));
    }
    // Types 3 and 4: a line with blank lower levels covers every side and class below it.
    for (int type : {3, 4}) {
        const BuildResult r = Build(settings(type), {{"050", "1", "GG", "15", 1, 1}}, {line({"10", "50", "1"})}, types);
        EXPECT_EQ(codesOf(r.grid), QStringList{"10/50/1//"}) << type;
        EXPECT_TRUE(r.added.empty()) << type;
    }
    // Types 3 and 5 in the sorting form: class 15 outside sorts as 1015 (4015 flagged) and shows 15.
    for (bool flag : {false, true}) {
        Settings st = settings(5);
        st.displayForm = false;
        st.sideByClass[1] = flag;
        st.addNames = true;
        const BuildResult r = Build(st, {{"050", "1", "GG", "15", 1, 1}, {"050", "1", "", "", 1, 1}}, {}, types);
        ASSERT_EQ(r.added.size(), 2u);
        // The inside line without a class takes the inside default 11 (2011).
        EXPECT_EQ(r.added[flag ? 1 : 0][1], flag ? QStringLiteral("4015") : QStringLiteral("1015"));
        // Outside class 15 sorts as 1015 before the inside 2011, but as 4015 after it, so the flag
        // swaps the two lines. The grid shows the class without its side in both cases.
        EXPECT_EQ(codesOf(r.grid), (flag ? QStringList{"10/11/50/1/", "/15/50/1/"} : QStringList{"10/15/50/1/", "/11/50/1/"}));
        // In type 5 a line lists its class name first, then cost item and summary code, so index 3
        // is the first name of the second line. Class names are looked up without the side digit:
        // 015, not 1015.
        EXPECT_EQ(r.names[flag ? 3 : 0], (NameAddition{"B", "015"}));
    }
    // Type 4 shows the side as 1, 2, 3.
    {
        // No class is given, so the outside default 12 fills the last level, and the side held as
        // 100 in the key shows as 1.
        const BuildResult r = Build(settings(4), {{"050", "1", "GG", "", 1, 1}}, {}, types);
        EXPECT_EQ(codesOf(r.grid), QStringList{"10/50/1/1/12"});
    }
    // No summary type: nothing built.
    {
        const std::vector<Line> grid{line({"10", "50", "1"})};
        const BuildResult r = Build(settings(0), {{"070", "01", "", "", 1, 1}}, grid, types);
        EXPECT_FALSE(r.grew);
        EXPECT_TRUE(r.added.empty());
        EXPECT_EQ(codesOf(r.grid), codesOf(grid));
    }
}

TEST(CostItemBuild, HashedBuildGivesTheLineByLineResult)
{
    // The fixed seed gives the same rounds on every run with the same standard library, so a
    // failing round number can be looked at again.
    std::mt19937 rng(1234);
    auto pick = [&](std::initializer_list<const char*> from) {
        std::vector<const char*> v(from);
        return QString::fromUtf8(v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]);
    };
    WorkTypes types;
    // Integer division puts cost items 10 and 20 under work type 10, 30 to 50 under 20, 60 to 80
    // under 30 and 90 under 40, so several cost items share a work type. Blank and 999 are left
    // out of the list on purpose of the lookup failing.
    for (int k = 10; k <= 90; k += 10)
        types.add(QString::number(k), QString::number(10 + (k / 30) * 10));
    for (int round = 0; round < 60; ++round) {
        // Five types against two display forms: over 60 rounds each pair comes up six times, with
        // different side flags among them.
        const int type = std::array<int, 5>{1, 3, 4, 5, 6}[size_t(round % 5)];
        Settings st = settings(type);
        st.displayForm = round % 2 == 0;
        st.sideByClass = {round % 3 == 0, round % 4 == 0, false};
        std::vector<Source> sources;
        // The codes come from small sets so that many of the 80 sources repeat a combination, and
        // blank cost items meet every slot from 0 to 10.
        for (int i = 0; i < 80; ++i)
            sources.push_back({pick({"10", "20", "30", "40", "", "999"}), pick({"1", "2", "3"}), pick({" 1", "GG", "ZZ", "1", "0", ""}),
                               pick({"", "0", "15", "16"}), 1 + int(rng() % 2), int(rng() % 11)});
        std::vector<Line> grid;
        for (int i = 0; i < 40; ++i) {
            Line l;
            const int depth = 1 + int(rng() % 5);
            // About a third of the cells within the chosen depth stay blank, which gives both
            // codes carried over from the line above and gaps in a path.
            for (int k = 0; k < depth; ++k)
                if (rng() % 3 != 0)
                    l[size_t(2 * k)] = pick({"10", "20", "30", "1", "2", "15", "100", "1015"});
            // A different number on each line tells apart lines with equal codes, so the
            // comparison also shows which of them was kept.
            l[12] = QString::number(i);
            grid.push_back(l);
        }
        const BuildResult r = Build(st, sources, grid, types);
        const std::vector<Line> expected = reference(st, sources, grid, types);
        // The sizes must agree before the loop, which would otherwise read past the end of a
        // shorter result.
        ASSERT_EQ(r.grid.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(r.grid[i], expected[i]) << "round " << round << " line " << i;
    }
}

class CostItemDb : public outlinetest::OutlineDb {
protected:
    void SetUp() override
    {
        OutlineDb::SetUp();
        // A skip or fatal failure in the base SetUp ends just that function, so it has to be asked
        // for here before the connection is opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        master_ = connect(QStringLiteral("Q80_名称M"));
    }
    void makeMore() override
    {
        master_ = newDatabase(QStringLiteral("Q80_名称M"));
        for (const auto& t : schema::nameMasterTables())
            master_->createTable(t);
        const QStringList wanted{"O_仕上拾Ｄ９", "O_仕上拾Ｄ１", "O_仕上拾D9TYPE", "O_仕上拾D1TYPE", "O_建具拾１", "O_建具拾２",
                                 "O_建具拾1TYPE", "O_建具拾2TYPE", "O_木材拾E9", "O_木材拾E1", "オプションＶ２", "オプションＶ５"};
        // Takes the wanted tables out of the full schema lists by their exact names. A name that
        // none of the lists holds creates nothing and first shows when a statement uses it.
        for (const auto& list : {schema::takeoffTables(), schema::fittingsTables(), schema::timberTables(), schema::projectOptionTables()})
            for (const auto& t : list)
                if (wanted.contains(t.name))
                    project_->createTable(t);
        for (const auto& t : schema::projectNameTables())
            project_->createTable(t);
        project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
        master_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '10', '050', '000', '内装')"));
        master_->execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '001', '床')"));
        // A room with one line of cost item 050 / summary 01, and the same in the type take-off.
        for (const char* rooms : {"O_仕上拾Ｄ１", "O_仕上拾D1TYPE"})
            project_->execute(QStringLiteral("INSERT INTO %1 (キー１, 階ｺｰﾄﾞ1) VALUES (1, ' 1')").arg(QString::fromUtf8(rooms)));
        project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 振替科目, 集計ｺｰﾄﾞ) VALUES (1, 1, 1, '050', '01')"));
        // Cost item 070 instead of 050, so that a line in the outline tells which of the two
        // tables it came from.
        project_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (キー１, キー２, キー３, 振替科目, 集計ｺｰﾄﾞ) VALUES (1, 1, 1, '070', '01')"));
        // Gives up the connection used for building; SetUp opens the one the tests work with.
        master_.reset();
    }
    void TearDown() override
    {
        // Closed before the base class clears up what lies beneath it.
        master_.reset();
        OutlineDb::TearDown();
    }
    std::unique_ptr<platform::db::Connection> master_;
};

TEST_P(CostItemDb, TheHiddenBuildSavesNewLinesWithTheirNamesOnceAndTypeTablesOnlyWhenTheyCoexist)
{
    project_->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計, 仕上区分集計, 明細区分, SEQNO) "
                                     "VALUES ('A2', 1, ' 20', ' 90', '  1', 1, 0, 5, 7)"));
    // A name already in the project stays as it is.
    project_->execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '001', '床(物件)')"));
    EXPECT_TRUE(CreateA2Data(*project_, *master_, false, true, true));
    // The stored line is written again as well: its 明細区分 goes from 5 to 0 while its SEQNO 7 stays.
    // The new line gets 10 and no SEQNO.
    EXPECT_EQ(rows(QStringLiteral("SELECT 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計, 明細区分, SEQNO FROM O_概要３ ORDER BY 連番")),
              (QStringList{"1| 20| 90|  1|1|0|7", "2| 10| 50|  1|1|10|<null>"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 分類2, 分類名称 FROM 科目名称")), QStringList{"050|内装"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 分類名称 FROM 集計名称")), QStringList{"床(物件)"});
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("概要３に科目明細が追加されました。\r\n概要３を確認して下さい。"));

    // Nothing new: false, nothing written. With the type take-off coexisting its line comes in.
    EXPECT_FALSE(CreateA2Data(*project_, *master_, false, false, false));
    // Deleting first leaves one row for the key whether or not the option was there before.
    project_->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
    project_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 1)"));
    EXPECT_TRUE(CreateA2Data(*project_, *master_, false, false, false));
    // It stands beside the line of its work type.
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2 FROM O_概要３ ORDER BY 連番")), (QStringList{" 90", " 70", " 50"}));

    // Only 999 scanned (the calculation): lines of other cost items add nothing.
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 振替科目, 集計ｺｰﾄﾞ) VALUES (1, 2, 1, '080', '01')"));
    // No cost item is given, so the column stays null, and the scan for 999 does not take the row.
    project_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 本体集計コード) VALUES (1, '01')"));
    EXPECT_FALSE(CreateA2Data(*project_, *master_, true, false, true));
    project_->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体科目コード = '999'"));
    EXPECT_TRUE(CreateA2Data(*project_, *master_, true, false, true));
    // 999 has come in, but 080 is still missing although its row was there during both calls.
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2 FROM O_概要３ ORDER BY 連番")), (QStringList{" 90", " 70", "999", " 50"}));

    // No summary type chosen: nothing added, nothing changed.
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = 0"));
    // 060 is not in the outline, so with a summary type chosen these rows would add a line; the
    // false that follows is due to the type being 0.
    project_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 振替科目 = '060'"));
    EXPECT_FALSE(CreateA2Data(*project_, *master_, false, false, false));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_概要３")), QStringList{"4"});
}

TEST_P(CostItemDb, TheCalculationsSourcesAreTheFullSourcesOfCostItem999)
{
    // Rows of every source of cost item 999, near it (shorter, blanked,
    // other digits, none) and alike in their other codes.
    for (const char* sql : {
             "INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 振替科目, 集計ｺｰﾄﾞ) VALUES (1, 2, 1, '999', '01'), "
             "(1, 3, 1, '999', '02'), (1, 4, 1, ' 99', '03'), (1, 5, 1, '99', '04'), (1, 6, 1, 'x99', '05'), "
             "(1, 7, 1, NULL, '06'), (1, 8, 1, '999', '01'), (2, 1, 1, '999', '01')",
             "INSERT INTO O_建具拾１ (キー１, 本体科目コード, 本体集計コード, 内外, 仕上区分ｺｰﾄﾞ) VALUES (1, '999', '11', '1', 3), "
             "(2, '099', '12', '0', 0), (3, '999', '11', '0', 0)",
             "INSERT INTO O_建具拾２ (キー１, キー２, 附属科目コード, 附属集計コード, 材料区分) VALUES (1, 1, '999', '13', '2'), "
             "(2, 1, '999', '14', 'x'), (1, 2, '998', '15', '1'), (4, 1, '999', '13', '2')",
             "INSERT INTO O_木材拾E1 (キー１, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ) VALUES (1, 'GG', 2), (2, ' 1', 0)",
             "INSERT INTO O_木材拾E9 (キー１, キー２, 木材振替科目, 集計コード, 塗装振替科目, 塗装集計コード, 塗装名称) VALUES "
             "(1, 1, '999', '07', '999', '08', '塗'), (1, 2, '899', '07', '999', '09', ''), (2, 1, '9 9', '07', '999', '10', '塗'), "
             "(2, 2, '999', '07', '199', '10', '塗')",
         })
        project_->execute(QString::fromUtf8(sql));
    // Sorted because the order of the sources is not what is compared. Repeated sources stay in
    // the list, so their number has to agree too.
    auto texts = [](const std::vector<Source>& sources, bool only999) {
        QStringList out;
        for (const Source& s : sources)
            if (!only999 || s.kamCode.trimmed() == u"999")
                out << QStringList{s.kamCode, s.syuCode, s.side, s.sKbn, QString::number(s.sideKind), QString::number(s.slot)}
                           .join(u'|');
        out.sort();
        return out;
    };
    for (const int type : {1, 4}) {
        SCOPED_TRACE(type);
        project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = ?"), {type});
        // Read again in each pass, since the summary type has just been changed in the database.
        Settings st = ReadSettings(*project_, 0);
        const QStringList all = texts(ReadSources(*project_, st), true);
        st.only999 = true;
        // Not filtered here: a source of any other cost item that the narrow scan let through
        // would make the lists differ.
        const QStringList calc = texts(ReadSources(*project_, st), false);
        EXPECT_EQ(calc, all);
        // Keeps the comparison from passing on two empty or nearly empty lists.
        EXPECT_GE(calc.size(), 7);
    }
}

// The save of the grid stores what the row-by-row inserts stored: every
// column of O_概要３ in grid order (a SEQ and a detail mark or none), and
// of the name tables only the names no stored or earlier added row has
// under the key as the tables compare it (trailing blanks, case and width
// not counting), a name given twice once.
TEST_P(CostItemDb, TheGridSaveStoresEveryColumnOfTheRowsAndOnlyTheMissingNames)
{
    // This row is absent from the expected result: the save replaces the stored lines instead of
    // adding to them.
    project_->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1) VALUES ('A2', 1, 'OLD')"));
    const QString name = QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)");
    // Names that nearly match those added below: "x1 " differs from X1 in case and a trailing
    // blank, the wide Ｘ from x in width and case, and 002 is stored under group 10 while the new
    // one belongs to 00.
    for (const auto& [table, kind, group, code2, code3] :
         {std::tuple{"科目名称", "3", "20", "050", "000"}, std::tuple{"集計名称", "5", "00", "000", "x1 "},
          std::tuple{"集計名称", "5", "10", "000", "002"}, std::tuple{"区分名称", "B", "00", "000", "Ｘ"}})
        project_->execute(name.arg(QString::fromUtf8(table)),
                          {Value(QString::fromUtf8(kind)), Value(QString::fromUtf8(group)), Value(QString::fromUtf8(code2)),
                           Value(QString::fromUtf8(code3)), Value(QStringLiteral("既存"))});
    std::vector<A2Row> rows;
    // The remainders vary the columns independently. For i = 5 the codes are 15, 5 and 2, 内外 is 1,
    // the detail mark 10 and there is no SEQ, which is the sixth expected row.
    for (int i = 0; i < 12; ++i) {
        A2Row r;
        r.codes = {QStringLiteral("%1").arg(10 + i % 7, 3), QStringLiteral("%1").arg(i % 11, 3), QStringLiteral("  %1").arg(i % 3),
                   QStringLiteral("   "), QStringLiteral("   ")};
        r.naigai = i % 2;
        r.siage = i % 3 == 0 ? 1 : 0;
        // An empty detail mark is expected back as null, not as empty text.
        r.detail = i % 4 == 0 ? QString() : QString::number(i % 4 == 1 ? 10 : 5);
        if (i % 5 != 0)
            r.seq = i + 1;
        rows.push_back(r);
    }
    // Of these ten, four are stored: 060 once, 002 under group 00, 001 as a side name and c1, with
    // C1 counting as the same. 050, X1 and x are there already, and kind Z leaves no row in the
    // four name tables.
    const std::vector<NameAddition> names{{"3", "050"}, {"3", "060"}, {"3", "060"}, {"5", "X1"}, {"5", "002"},
                                          {"A", "001"}, {"B", "x"},    {"B", "c1"},  {"B", "C1"}, {"Z", "001"}};
    // With an empty MstBuf the added names are stored with empty text, and 060 goes under work
    // type 20.
    SaveA2Grid(*project_, rows, names, modMstBuf::MstBuf());
    // The local vector hides the fixture's rows(), hence this->. Selecting every column also shows
    // that those the save does not fill stay null.
    EXPECT_EQ(this->rows(QStringLiteral("SELECT * FROM O_概要３ ORDER BY 連番")),
              (QStringList{"A2|1| 10|  0|  0|   |   |<null>|0|1|<null>|<null>|<null>|<null>",
                           "A2|2| 11|  1|  1|   |   |<null>|1|0|10|2|<null>|<null>",
                           "A2|3| 12|  2|  2|   |   |<null>|0|0|5|3|<null>|<null>",
                           "A2|4| 13|  3|  0|   |   |<null>|1|1|5|4|<null>|<null>",
                           "A2|5| 14|  4|  1|   |   |<null>|0|0|<null>|5|<null>|<null>",
                           "A2|6| 15|  5|  2|   |   |<null>|1|0|10|<null>|<null>|<null>",
                           "A2|7| 16|  6|  0|   |   |<null>|0|1|5|7|<null>|<null>",
                           "A2|8| 10|  7|  1|   |   |<null>|1|0|5|8|<null>|<null>",
                           "A2|9| 11|  8|  2|   |   |<null>|0|0|<null>|9|<null>|<null>",
                           "A2|10| 12|  9|  0|   |   |<null>|1|1|10|10|<null>|<null>",
                           "A2|11| 13| 10|  1|   |   |<null>|0|0|5|<null>|<null>|<null>",
                           "A2|12| 14|  0|  2|   |   |<null>|1|0|5|12|<null>|<null>"}));
    EXPECT_EQ(this->rows(QStringLiteral("SELECT * FROM 科目名称 ORDER BY 分類2")),
              (QStringList{"3|20|050|000|既存|<null>|<null>",
                           "3|20|060|000||<null>|<null>"}));
    EXPECT_EQ(this->rows(QStringLiteral("SELECT * FROM 集計名称 ORDER BY 分類1, 分類3")),
              (QStringList{"5|00|000|002|",
                           "5|00|000|x1 |既存",
                           "5|10|000|002|既存"}));
    EXPECT_EQ(this->rows(QStringLiteral("SELECT * FROM 内外名称 ORDER BY 分類3")),
              (QStringList{"A|00|000|001|"}));
    EXPECT_EQ(this->rows(QStringLiteral("SELECT * FROM 区分名称 ORDER BY 分類3")),
              (QStringList{"B|00|000|c1|",
                           "B|00|000|Ｘ|既存"}));
}

TEV_DB_TEST_SUITE(CostItemDb);

} // namespace cost_items_test
