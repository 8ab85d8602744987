// Outline 3 parts and types: the cursor walks of the character grids, the
// stored forms of their codes, the link keys of the types with their in-use
// refusals, and both saves in one transaction on both backends.
#include "outline/parts_types.h"
#include "outline_fixture.h"

#include "app/schema/takeoff_tables.h"
#include "platform/error.h"

namespace parts_types_test {

namespace cells = outline::cells;
namespace a3 = outline::a3;
namespace a4 = outline::a4;
using cells::Pos;

// The walks treat columns 1-2, 4-6, 8-10, 12-13 and 14-16 as codes and pass over 3, 7 and 11. A
// typed character goes to the next code cell, Enter to the start of the next code, Shift+Enter to
// the start of the code before. After column 16 the walk goes on in column 1 of the next row; in
// row 50, the limit passed in, it stays where it is.
TEST(OutlineCharGrid, PartsWalks)
{
    const auto& l = cells::PartsLayout();
    enum Op { Char, Enter, ShiftEnter, Back, Left, Right, Tab };
    // Positions are column first, then row, both counted from 1. Backspace holds at 4, 8 and 12,
    // which follow a gap column, while Left crosses the gap (8 to 6). Between 13 and 14 there is
    // no gap, so Backspace runs on from 14 into the code before, and from column 1 of row 2 back
    // to column 16 of row 1.
    const struct {
        Op op;
        Pos from, to;
    } cases[] = {
        {Char, {1, 1}, {2, 1}},      {Char, {2, 1}, {4, 1}},      {Char, {6, 1}, {8, 1}},     {Char, {10, 1}, {12, 1}},
        {Char, {13, 1}, {14, 1}},    {Char, {16, 1}, {1, 2}},     {Char, {16, 50}, {16, 50}}, {Enter, {4, 1}, {8, 1}},
        {Enter, {2, 1}, {4, 1}},     {Enter, {13, 1}, {14, 1}},   {Enter, {15, 3}, {1, 4}},   {Enter, {16, 50}, {16, 50}},
        {Enter, {18, 3}, {18, 3}},   {ShiftEnter, {1, 1}, {1, 1}}, {ShiftEnter, {1, 2}, {14, 1}}, {ShiftEnter, {5, 2}, {1, 2}},
        {ShiftEnter, {14, 2}, {12, 2}}, {Back, {5, 1}, {4, 1}},   {Back, {4, 1}, {4, 1}},     {Back, {8, 1}, {8, 1}},
        {Back, {12, 1}, {12, 1}},    {Back, {14, 1}, {13, 1}},    {Back, {1, 2}, {16, 1}},    {Back, {1, 1}, {1, 1}},
        {Left, {4, 1}, {2, 1}},      {Left, {8, 1}, {6, 1}},      {Left, {12, 1}, {10, 1}},   {Left, {1, 1}, {1, 1}},
        {Right, {2, 1}, {4, 1}},     {Right, {10, 1}, {12, 1}},   {Right, {16, 1}, {1, 2}},   {Right, {16, 50}, {16, 50}},
        {Tab, {16, 1}, {1, 2}},      {Tab, {17, 1}, {1, 2}},      {Tab, {16, 50}, {16, 50}},
    };
    for (const auto& c : cases) {
        Pos got;
        switch (c.op) {
        case Char: got = cells::AfterChar(l, c.from, 50); break;
        case Enter: got = cells::AfterEnter(l, c.from, false, 50); break;
        case ShiftEnter: got = cells::AfterEnter(l, c.from, true, 50); break;
        // Backspace takes no row limit: it only moves back, and the first cell of the grid is its
        // end.
        case Back: got = cells::AfterBackspace(l, c.from); break;
        case Left: got = cells::AfterArrow(l, c.from, false, 50); break;
        case Right: got = cells::AfterArrow(l, c.from, true, 50); break;
        case Tab: got = cells::AfterTab(l, c.from, 50); break;
        }
        // A failing case is named by its Op as a number counted from Char = 0, so 3 is Back.
        EXPECT_EQ(got, c.to) << int(c.op) << " from " << c.from.col << "," << c.from.row << " got " << got.col << "," << got.row;
    }
}

TEST(OutlineCharGrid, TypesWalksPackingAndCharacters)
{
    // Codes start in columns 1, 3, 7 and 10, and column 6 is the only gap. So Backspace holds at 7
    // but goes from 3 into column 2, and Left and Right step between 7 and 5.
    const auto& l = cells::TypesLayout();
    EXPECT_EQ(cells::AfterChar(l, {5, 1}, 50), (Pos{7, 1}));
    EXPECT_EQ(cells::AfterChar(l, {10, 1}, 50), (Pos{1, 2}));
    EXPECT_EQ(cells::AfterEnter(l, {1, 1}, false, 50), (Pos{3, 1}));
    EXPECT_EQ(cells::AfterEnter(l, {4, 1}, false, 50), (Pos{7, 1}));
    EXPECT_EQ(cells::AfterEnter(l, {8, 1}, false, 50), (Pos{10, 1}));
    EXPECT_EQ(cells::AfterEnter(l, {10, 1}, false, 50), (Pos{1, 2}));
    EXPECT_EQ(cells::AfterEnter(l, {10, 2}, true, 50), (Pos{7, 2}));
    EXPECT_EQ(cells::AfterEnter(l, {2, 2}, true, 50), (Pos{10, 1}));
    EXPECT_EQ(cells::AfterBackspace(l, {7, 1}), (Pos{7, 1}));
    EXPECT_EQ(cells::AfterBackspace(l, {3, 1}), (Pos{2, 1}));
    EXPECT_EQ(cells::AfterBackspace(l, {1, 2}), (Pos{10, 1}));
    EXPECT_EQ(cells::AfterArrow(l, {7, 1}, false, 50), (Pos{5, 1}));
    EXPECT_EQ(cells::AfterArrow(l, {5, 1}, true, 50), (Pos{7, 1}));

    // Packing moves the filled cells to the end in their order and closes blanks between them, so
    // a code typed from the left ends up right-aligned.
    EXPECT_EQ(cells::Packed({"1", "", ""}), (std::vector<QString>{"", "", "1"}));
    EXPECT_EQ(cells::Packed({"1", "", "2"}), (std::vector<QString>{"", "1", "2"}));
    // The first element spells out std::pair so that the bare braces after it are taken as the
    // same type.
    for (auto [c, ok] : {std::pair{'1', true}, {' ', true}, {'-', true}, {'a', false}, {'+', false}})
        EXPECT_EQ(cells::TakesChar(QLatin1Char(c)), ok) << c;
}

TEST(OutlineParts, CodesAreStoredAsTheirCellsStandAndBlankRowsCloseUp)
{
    // Builds a grid line from 1-based column numbers, as the walks count them; the array behind it
    // starts at 0, hence c - 1. Columns not named stay empty.
    auto line = [](std::initializer_list<std::pair<int, const char*>> cells) {
        a3::Line l;
        for (auto [c, t] : cells)
            l[size_t(c - 1)] = QString::fromUtf8(t);
        return l;
    };
    const std::vector<a3::Line> grid{line({{6, "1"}}),                 // packed by Enter: "  1"
                                     line({{4, "1"}, {5, "2"}}),       // left with the mouse: "12 "
                                     line({}),                         // skipped
                                     line({{12, "0"}, {13, "5"}, {18, "7"}})};
    const auto rows = a3::PartRows(grid);
    // An assertion that ends the test, because the lines below index the rows.
    ASSERT_EQ(rows.size(), 3u);
    // An empty cell is stored as a blank in its place, so a code keeps its full width: column 6
    // alone gives two blanks and the 1, columns 4 and 5 give 12 and a blank. A code with no filled
    // cell is all blanks, not an empty text.
    EXPECT_EQ(rows[0].bubun1, QStringLiteral("  1"));
    EXPECT_EQ(rows[0].shumoku, QStringLiteral("  "));
    EXPECT_EQ(rows[1].bubun1, QStringLiteral("12 "));
    EXPECT_EQ(rows[2].shukei, QStringLiteral("05"));
    EXPECT_EQ(rows[2].seq, std::optional<int>(7));
    EXPECT_FALSE(rows[0].seq);
}

class PartsTypesDb : public outlinetest::OutlineDb {
protected:
    // Runs while the suite's database is first made, so the link table is there in each test's
    // copy. SaveTypes looks in it for keys still in use.
    void makeMore() override
    {
        for (const auto& t : schema::takeoffTables())
            if (t.name == QStringLiteral("O_仕上TYPEﾘﾝｸ"))
                project_->createTable(t);
    }
    // Puts a type key in use; from then on a save that would drop that key must be refused.
    void link(int key) { project_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('T1', ?, 1)"), {platform::Value(key)}); }
    // Stores a type row directly, past SaveTypes, so a case can start from keys of its own
    // choosing. The number n serves as both 連番 and 枝番, the way the saves number their rows.
    void storedType(int n, const char* code, int key)
    {
        project_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ, 部分別指示) VALUES ('A4', ?, ?, ?, ?, 0)"),
                          {platform::Value(n), platform::Value(n), platform::Value(code), platform::Value(key)});
    }
    // Makes a grid line as the screen would hold it: the code one character to a cell, with a
    // blank turned into an empty cell. So " 1" leaves the first cell empty and puts 1 in the
    // second. A key left out marks a row that has not been given one yet.
    static a4::Line type(const char* code, const char* key = "", const char* flag = "")
    {
        a4::Line l;
        const QString c = QString::fromUtf8(code);
        for (int i = 0; i < c.size() && i < 2; ++i)
            l[size_t(i)] = c.mid(i, 1).trimmed();
        l[a4::kKeyCol - 1] = QString::fromUtf8(key);
        l[a4::kFlagCol - 1] = QString::fromUtf8(flag);
        return l;
    }
    // Sorted by 連番, so the result also shows that the grid order was kept. A row reads code, key,
    // flag, as in " 5|8|0".
    QStringList keys() { return rows(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ, 部分別指示 FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番")); }
};

TEST_P(PartsTypesDb, PartsSaveAndLoadBack)
{
    a3::Line l;
    l[5] = QStringLiteral("1");
    l[11] = QStringLiteral("5");
    l[17] = QStringLiteral("3");
    // The blank line in front is dropped before numbering, so the filled one is stored as 連番 1.
    // The last argument true sets the 概要部分 flag checked below.
    a3::SaveParts(*project_, {a3::Line{}, l}, true);
    EXPECT_EQ(rows(QStringLiteral("SELECT 区分, 連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 集計ｺｰﾄﾞ, SEQNO FROM O_建物部分別A3")),
              QStringList{"A3|1|1|  |  1|5 |3"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 概要部分 FROM 入力編集ﾁｪｯｸ")), QStringList{"1"});
    const auto back = a3::LoadParts(*project_);
    ASSERT_EQ(back.size(), 1u);
    // The blanks that pad the stored codes come back as empty cells, so a load after a save gives
    // the same line.
    EXPECT_EQ(back[0], l);
}

TEST_P(PartsTypesDb, TypeKeys)
{
    // A row without a key, or repeating a key already taken higher up in the grid, gets the
    // highest key plus one: with 3 and 7 present the new rows get 8 and 9, not the free 4. A key
    // is dropped when its row's code is blanked or its row is gone from the grid; the save is
    // refused if that key is in use. When both kinds occur in use, the message for blanked rows is
    // the one given.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> stored; // code, key
        std::vector<int> inUse;
        std::vector<a4::Line> grid;
        QStringList written; // empty: refused
        const char* refusal;
    } cases[] = {
        {"empty table", {}, {}, {type(" 1"), type(" 2", "", "1")}, {" 1|1|0", " 2|2|1"}, ""},
        {"3 and 7 plus two", {{" 1", 3}, {" 2", 7}}, {}, {type(" 1", "3"), type(" 5"), type(" 2", "7"), type(" 6")},
         {" 1|3|0", " 5|8|0", " 2|7|0", " 6|9|0"}, ""},
        {"copy gets a new key", {{" 5", 5}}, {5}, {type(" 5", "5"), type(" 5")}, {" 5|5|0", " 5|6|0"}, ""},
        {"cut and pasted keeps", {{" 1", 1}, {" 2", 2}}, {2}, {type(" 1", "1"), type(""), type(" 2", "2")}, {" 1|1|0", " 2|2|0"}, ""},
        {"block paste duplicate", {{" 1", 1}}, {1}, {type(" 1", "1"), type(" 3", "1")}, {" 1|1|0", " 3|2|0"}, ""},
        {"blanked in use", {{" 1", 1}}, {1}, {type("", "1")}, {}, "空白にした行に"},
        {"blanked free", {{" 1", 1}}, {}, {type("", "1")}, {}, "-"},
        {"lost in use", {{" 1", 1}, {" 2", 2}}, {2}, {type(" 1", "1"), type(" 3")}, {}, "削除選択した行に"},
        {"blanked and lost in use", {{" 1", 1}, {" 2", 2}}, {1, 2}, {type("", "1")}, {}, "空白にした行に"},
        {"lost free, blanked in use", {{" 1", 1}, {" 2", 2}}, {1}, {type("", "1"), type(" 3")}, {}, "空白にした行に"},
    };
    for (const auto& c : cases) {
        // The cases share one database, so both tables are emptied before each.
        project_->execute(QStringLiteral("DELETE FROM O_建物ﾀｲﾌﾟA4"));
        project_->execute(QStringLiteral("DELETE FROM O_仕上TYPEﾘﾝｸ"));
        int n = 0;
        for (auto [code, key] : c.stored)
            storedType(++n, code, key);
        for (int k : c.inUse)
            link(k);
        // Taken before the save, to show that a refusal leaves the table untouched.
        const QStringList before = keys();
        const QString refusal = a4::SaveTypes(*project_, c.grid, false);
        const QString want = QString::fromUtf8(c.refusal);
        if (want.isEmpty()) {
            EXPECT_TRUE(refusal.isEmpty()) << c.name;
            EXPECT_EQ(keys(), c.written) << c.name;
        } else if (want == QLatin1String("-")) {
            // The "-" marks a save that goes through and leaves no rows, which an empty written
            // list alone could not tell from a refusal.
            EXPECT_TRUE(refusal.isEmpty()) << c.name;
            EXPECT_TRUE(keys().isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(refusal.startsWith(want)) << c.name << " " << refusal.toStdString();
            EXPECT_EQ(keys(), before) << c.name;
        }
    }
}

TEST_P(PartsTypesDb, TypesLoadShowsTheFlagAndWritesItBack)
{
    storedType(1, " 1", 4);
    const auto lines = a4::LoadTypes(*project_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][1], QStringLiteral("1"));
    // A stored 0 is shown as an empty flag cell, and an empty cell is written back as 0, so
    // loading and saving again changes nothing.
    EXPECT_EQ(lines[0][a4::kFlagCol - 1], QString());
    EXPECT_EQ(lines[0][a4::kKeyCol - 1], QStringLiteral("4"));
    EXPECT_TRUE(a4::SaveTypes(*project_, lines, true).isEmpty());
    EXPECT_EQ(keys(), QStringList{" 1|4|0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 概要ﾀｲﾌﾟ FROM 入力編集ﾁｪｯｸ")), QStringList{"1"});
}

// Both saves store what the row-by-row inserts stored: every column in
// grid order, a row without a SEQ holding in SEQNO what leaving the column
// out left there (rows with and without one mixed).
TEST_P(PartsTypesDb, SavesStoreEveryColumnOfRowsWithAndWithoutASeq)
{
    std::vector<a3::Line> parts;
    std::vector<a4::Line> types;
    // Blank entries and the "x", which is no number, are both expected as null in SEQNO.
    const char* seqs[] = {"7", "", "", "12", "13", "", "x", "40"};
    for (int i = 0; i < 8; ++i) {
        a3::Line p;
        p[0] = QString::number(i % 3);
        p[1] = QString::number(i);
        p[4] = QStringLiteral("A");
        p[9] = QString::number(i % 2);
        p[11] = QString::number(9 - i);
        p[15] = QStringLiteral("z");
        p[a3::kSeqCol - 1] = QString::fromUtf8(seqs[i]);
        parts.push_back(p);
        // The temporary byte arrays live until the end of this statement, and type() copies their
        // text into the line, so the pointers are not used after that. Even rows bring keys 20 to
        // 26, odd rows none.
        a4::Line t = type(QStringLiteral(" %1").arg(i).toUtf8().constData(), i % 2 ? "" : QByteArray::number(20 + i).constData(),
                          i % 3 ? "" : "1");
        t[3] = QString::number(i);
        t[7] = QString::number(i % 4);
        // The types take the same list from its end, so the first row gets 40 and the last 7.
        t[a4::kSeqCol - 1] = QString::fromUtf8(seqs[7 - i]);
        types.push_back(t);
    }
    parts.insert(parts.begin() + 3, a3::Line{}); // a blank row closes up
    a3::SaveParts(*project_, parts, false);
    // The A in the middle cell stays there with a blank on each side: parts codes are not packed
    // on saving. 連番 runs from 1 to 8 without a hole for the blank line put in.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM O_建物部分別A3 ORDER BY 連番")),
              (QStringList{"A3|1|1|00| A |  0|9 |  z|7|<null>|<null>",
                           "A3|2|2|11| A |  1|8 |  z|<null>|<null>|<null>",
                           "A3|3|3|22| A |  0|7 |  z|<null>|<null>|<null>",
                           "A3|4|4|03| A |  1|6 |  z|12|<null>|<null>",
                           "A3|5|5|14| A |  0|5 |  z|13|<null>|<null>",
                           "A3|6|6|25| A |  1|4 |  z|<null>|<null>|<null>",
                           "A3|7|7|06| A |  0|3 |  z|<null>|<null>|<null>",
                           "A3|8|8|17| A |  1|2 |  z|40|<null>|<null>"}));
    ASSERT_TRUE(a4::SaveTypes(*project_, types, false).isEmpty());
    // The table was empty, so the new keys follow from those in the grid: the highest is 26, and
    // the rows without one get 27, 28, 29 and 30 from the top down. Unlike the parts, the single
    // characters set in columns 4 and 8 are stored right-aligned.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM O_建物ﾀｲﾌﾟA4 ORDER BY 連番")),
              (QStringList{"A4|1|1| 0|  0|  0|40|20|1|<null>|<null>",
                           "A4|2|2| 1|  1|  1|<null>|27|0|<null>|<null>",
                           "A4|3|3| 2|  2|  2|<null>|22|0|<null>|<null>",
                           "A4|4|4| 3|  3|  3|13|28|1|<null>|<null>",
                           "A4|5|5| 4|  4|  0|12|24|0|<null>|<null>",
                           "A4|6|6| 5|  5|  1|<null>|29|0|<null>|<null>",
                           "A4|7|7| 6|  6|  2|<null>|26|1|<null>|<null>",
                           "A4|8|8| 7|  7|  3|7|30|0|<null>|<null>"}));
}

TEV_DB_TEST_SUITE(PartsTypesDb);

class PartsFailingSave : public PartsTypesDb {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which makes the tables there and leaves this column
        // out. The database is made under the suite's own name, so the other suites keep the whole
        // table.
        dropColumnOf(QStringLiteral("O_建物部分別A3"), QStringLiteral("SEQNO"));
        PartsTypesDb::SetUp();
    }
};

TEST_P(PartsFailingSave, AFailureAfterTheDeleteLeavesRowsAndFlagAsTheyWere)
{
    // Names only columns that this table still has, so the row to be kept can be stored.
    project_->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ) VALUES ('A3', 1, 1, '01')"));
    a3::Line part;
    part[0] = QStringLiteral("2");
    part[17] = QStringLiteral("9");
    EXPECT_THROW(a3::SaveParts(*project_, {part}, true), platform::Error);
    // The old code 01 and the flag 0 show that the delete was rolled back and the flag was not
    // left set, although the save was called with true.
    EXPECT_EQ(rows(QStringLiteral("SELECT 種目ｺｰﾄﾞ FROM O_建物部分別A3")), QStringList{"01"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 概要部分 FROM 入力編集ﾁｪｯｸ")), QStringList{"0"});
}

// To GoogleTest a derived fixture is a suite of its own: it needs its own registration and does
// not run the tests of PartsTypesDb again.
TEV_DB_TEST_SUITE(PartsFailingSave);

class TypesFailingSave : public PartsTypesDb {
protected:
    void SetUp() override
    {
        // Here the flag column is missing, so the rows of this suite are read without keys(),
        // which selects it.
        dropColumnOf(QStringLiteral("O_建物ﾀｲﾌﾟA4"), QStringLiteral("部分別指示"));
        PartsTypesDb::SetUp();
    }
};

TEST_P(TypesFailingSave, AFailureAfterTheDeleteLeavesRowsAndFlagAsTheyWere)
{
    project_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 1, ' 1', 1)"));
    // The grid keeps key 1 and nothing is linked, so no refusal ends the save early and it gets as
    // far as the failing insert.
    EXPECT_THROW(a4::SaveTypes(*project_, {type(" 2", "1")}, true), platform::Error);
    EXPECT_EQ(rows(QStringLiteral("SELECT ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_建物ﾀｲﾌﾟA4")), QStringList{" 1|1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 概要ﾀｲﾌﾟ FROM 入力編集ﾁｪｯｸ")), QStringList{"0"});
}

TEV_DB_TEST_SUITE(TypesFailingSave);

} // namespace parts_types_test
