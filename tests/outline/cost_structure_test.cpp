// Outline 3's cost-item structure: the type's elements and floor-wise
// elements, the written rows with their code form and derived flags, and
// the save of options, rows and flag in one transaction on both backends.
#include "outline/cost_structure.h"
#include "outline_fixture.h"

namespace cost_structure_test {

using namespace outline::a2;
using modCreateA2Data::Line;

namespace {

// Builds one grid line. Codes go to the even cells, so five codes fill cells 0, 2, 4, 6 and 8; a
// sixth would land in cell 10, which the flags use.
Line line(std::initializer_list<const char*> codes, const char* flags = "")
{
    Line l;
    int k = 0;
    for (const char* c : codes)
        l[size_t(2 * k++)] = QString::fromUtf8(c);
    // The single flags text goes into both cells 10 and 11. Without it both stay blank, which is
    // how a row asks for the derived flag instead of a typed one.
    if (*flags) {
        l[10] = QString::fromUtf8(flags);
        l[11] = QString::fromUtf8(flags);
    }
    return l;
}

} // namespace

TEST(CostStructure, TypesGiveTheirElementsAndFloorWiseElements)
{
    // Each expected text is the six slots joined by commas, so it has exactly five commas and an
    // unfilled slot shows as nothing between them. Types 3 and 5 hold "AB" as one element, while
    // their floor-wise form carries only "B" beside "K".
    const struct {
        int type, option;
        const char* elements;
        const char* floor;
    } cases[] = {{1, 0, "1,3,5,,,", "1,A,K,3,5,"}, {2, 1, "1,3,5,,,", "1,3,5,A,K,"}, {3, 0, "1,3,5,AB,,", "1,K,3,5,B,"},
                 {4, 1, "1,3,5,A,B,", "1,3,5,A,K,B"}, {5, 1, "1,AB,3,5,,", "1,K,B,3,5,"}, {6, 0, "1,A,B,3,5,", "1,A,K,B,3,5"},
                 {0, 0, ",,,,,", ",,,,,"}};
    auto joined = [](const std::array<QString, 6>& a) { return QStringList(a.begin(), a.end()).join(QLatin1Char(',')); };
    for (const auto& c : cases) {
        EXPECT_EQ(joined(Elements(c.type)), QString::fromUtf8(c.elements)) << c.type;
        EXPECT_EQ(joined(FloorElements(c.type, c.option)), QString::fromUtf8(c.floor)) << c.type;
    }
    // Entries 0 to 4 must survive the trip to a type and back. Type 2 has elements of its own but
    // no entry, so it gives -1.
    for (int entry = 0; entry < 5; ++entry)
        EXPECT_EQ(EntryOfType(TypeOfEntry(entry)), entry);
    EXPECT_EQ(EntryOfType(2), -1);
    // The stored text alone does not decide the entry: "2" reads as entry 0 or entry 2 depending
    // on the second argument.
    EXPECT_EQ(KaibetuEntry(QStringLiteral("2"), true), 0);
    EXPECT_EQ(KaibetuEntry(QStringLiteral("2"), false), 2);
    // Entry 0 is stored as one blank, not as an empty string; the save further down reads that
    // blank back from the options row.
    EXPECT_EQ(KaibetuValue(0), QStringLiteral(" "));
    // sumSel stays set throughout. Entry 1 still yields 0, whereas entry 2 with sumOrder 1 yields
    // 1 and kind 21.
    A2Options o;
    o.kaibetuEntry = 1;
    o.sumSel = true;
    EXPECT_EQ(KaiKamSumSel(o), 0);
    o.kaibetuEntry = 2;
    o.sumOrder = 1;
    EXPECT_EQ(KaiKamSumSel(o), 1);
    EXPECT_EQ(KaiKamSumKind(o), 21);
}

TEST(CostStructure, RowsAreWrittenInTheirCodeFormWithDerivedFlags)
{
    modCreateA2Data::Settings st;
    st.kojiKamoku = QStringLiteral(" 30"); // 工事科目コード "030"
    // Five lines go in and four rows come out, because the line without codes is dropped. The "AB"
    // line is therefore rows[3], not rows[4].
    const std::vector<Line> grid{line({"1", "50", "001"}), line({"", "", "2"}, "無"), line({"", "20", "1"}), line({}),
                                 line({"", "AB", "3"})};
    const auto rows = SavedRows(1, grid, st);
    ASSERT_EQ(rows.size(), 4u);
    // Codes are right-aligned to three characters and lose leading zeros, so "1" and "001" both
    // become "  1". Unused codes become three blanks.
    EXPECT_EQ(rows[0].codes, (std::array<QString, 5>{"  1", " 50", "  1", "   ", "   "}));
    EXPECT_EQ(rows[0].naigai, 1); // 科目 50 sorts after 030
    EXPECT_EQ(rows[1].naigai, 0); // "無" as typed
    EXPECT_EQ(rows[2].naigai, 0); // 科目 20
    EXPECT_EQ(rows[3].codes[1], QStringLiteral(" AB"));
    // The hidden build writes blank flags as 0.
    EXPECT_EQ(modCreateA2Data::A2Rows(1, grid)[0].naigai, 0);
    // With this setting on, the third row, whose flag cells are blank, gets siage 1.
    st.buiMeishoSiji = true;
    EXPECT_EQ(SavedRows(1, grid, st)[2].siage, 1);
    // Types 3 to 6 keep no flags.
    EXPECT_EQ(SavedRows(3, {line({"1", "50", "1", "15"}, "有")}, st)[0].naigai, 0);
}

class CostStructureDb : public outlinetest::OutlineDb {};

TEST_P(CostStructureDb, TheCloseWritesOptionsRowsAndFlagAndWithoutATypeKeepsTheRows)
{
    // This row shows whether a save without a type leaves the table alone. The row list passed
    // below is empty, so deleting before writing would lose " 99".
    project_->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1) VALUES ('A2', 1, ' 99')"));
    A2Options o;
    o.kaibetuEntry = 0;
    o.type = 0;
    SaveCostStructure(*project_, o, {}, true);
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1 FROM O_概要３")), QStringList{" 99"});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー, V4_Opt_階別指示, V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４")), QStringList{"1| |0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 概要科目 FROM 入力編集ﾁｪｯｸ")), QStringList{"1"});

    // Type 4 makes the same call replace the rows: " 99" is gone afterwards and the new rows are
    // numbered from 1.
    o.type = 4;
    o.elements = Elements(4);
    o.floorElements = FloorElements(4, 0);
    o.kaibetuEntry = 1;
    o.sumSel = true;
    modCreateA2Data::Settings st;
    SaveCostStructure(*project_, o, SavedRows(4, {line({"20", "50", "1", "1", "15"}), line({"", "", "", "2"})}, st), false);
    EXPECT_EQ(rows(QStringLiteral("SELECT 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5 FROM O_概要３ ORDER BY 連番")),
              (QStringList{"1| 20|  1| 15", "2|   |  2|   "}));
    // Type 4 has "A" as its fourth element and "B" as its sixth floor-wise one. The last column is
    // 0 although sumSel is set, because the entry is 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT V4_Opt_階別指示, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素4, V4_Opt_科目別階別集計要素6, "
                                  "V4_Opt_階別科目別集計選択 FROM オプションＶ４")),
              QStringList{"1|4|A|B|0"});
    // The stored rows load back as the grid shows them.
    const auto grid = modCreateA2Data::LoadA2Grid(*project_, 4);
    ASSERT_EQ(grid.size(), 2u);
    // Cell 6 holds the fourth code. Its stored "  1" comes back without padding, and the three
    // blanks of the second row's first code come back as an empty cell.
    EXPECT_EQ(grid[0][6], QStringLiteral("1"));
    EXPECT_EQ(grid[1][0], QString());
}

TEST_P(CostStructureDb, LayoutsWithTheCombinedLevelStoreTheirElements)
{
    // Layouts 3 and 5 name one level "AB" (inside/outside or finish class).
    for (int type : {3, 5}) {
        // "AB" sits in slot 4 for type 3 and in slot 2 for type 5, so columns 2 and 4 together
        // show both positions. The second pass still finds a single options row, so a save
        // replaces it.
        A2Options o;
        o.type = type;
        o.elements = Elements(type);
        o.floorElements = FloorElements(type, 0);
        o.kaibetuEntry = 0;
        SaveCostStructure(*project_, o, {}, false);
        EXPECT_EQ(rows(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素2, V4_Opt_科目別集計要素4 FROM オプションＶ４")),
                  QStringList{type == 3 ? QStringLiteral("3|3|AB") : QStringLiteral("5|AB|5")});
    }
}

class CostStructureFailingSave : public outlinetest::OutlineDb {
protected:
    void SetUp() override
    {
        // The column is dropped ahead of the base SetUp. Writing the rows needs SEQNO, so the save
        // fails in the database and not on its input.
        dropColumnOf(QStringLiteral("O_概要３"), QStringLiteral("SEQNO"));
        OutlineDb::SetUp();
    }
};

TEST_P(CostStructureFailingSave, AFailureAfterTheDeleteLeavesRowsAndOptionsAsTheyWere)
{
    // The seeded row names only columns that remain, so it can be inserted although SEQNO is
    // missing.
    project_->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1) VALUES ('A2', 1, ' 99')"));
    project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 3)"));
    A2Options o;
    o.type = 1;
    o.elements = Elements(1);
    // The save would set type 1 and the flag. Finding type 3, " 99" and flag 0 afterwards shows
    // that the three writes are undone together.
    EXPECT_THROW(SaveCostStructure(*project_, o, SavedRows(1, {line({"20", "50", "1"})}, {}), true), platform::Error);
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1 FROM O_概要３")), QStringList{" 99"});
    EXPECT_EQ(rows(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４")), QStringList{"3"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 概要科目 FROM 入力編集ﾁｪｯｸ")), QStringList{"0"});
}

// TEST_P bodies take their parameters from an instantiation, so every database fixture needs its
// own line here.
TEV_DB_TEST_SUITE(CostStructureDb);
TEV_DB_TEST_SUITE(CostStructureFailingSave);

} // namespace cost_structure_test
