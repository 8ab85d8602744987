// The outline-3 structure of the checks: the carry-down of the rows by
// layout, the path and duplicate rules of the outline check and the path
// queries of the take-off checks.
#include "calc/proof/k_errchk_gaiyo3.h"

#include <gtest/gtest.h>

namespace proof_gaiyo3_test {

using K_ERRCHK::Gaiyo3List;
using K_ERRCHK::PathQuery;

namespace {

using Row = std::array<QString, 6>;

Row row(const char* c1, const char* c2 = "", const char* c3 = "", const char* c4 = "", const char* c5 = "")
{
    return {QString::fromUtf8(c1), QString::fromUtf8(c2), QString::fromUtf8(c3), QString::fromUtf8(c4),
            QString::fromUtf8(c5), QString()};
}

Gaiyo3List list(int layout, const std::vector<Row>& rows)
{
    Gaiyo3List l;
    l.setLayout(layout);
    l.loadRows(rows);
    return l;
}

std::array<QString, 5> codes(const Row& r) { return {r[0], r[1], r[2], r[3], r[4]}; }

} // namespace

TEST(Gaiyo3, CarriesCodesDownByLayout)
{
    const Gaiyo3List l = list(1, {row("A", "10", "1"), row(" ", " ", "2"), row("", "20", "1"), row("B", "10", "")});
    ASSERT_EQ(l.count(), 4);
    const auto path = [&](int i) {
        const auto& c = l.entry(i).carried;
        return c[K_ERRCHK::kShumoku] + u'-' + c[K_ERRCHK::kKamoku] + u'-' + c[K_ERRCHK::kSyukei];
    };
    EXPECT_EQ(path(1), QStringLiteral("A-10-1"));
    EXPECT_EQ(path(2), QStringLiteral("A-10-2"));
    EXPECT_EQ(path(3), QStringLiteral("A-20-1"));
    EXPECT_EQ(path(4), QStringLiteral("B-10-"));
    // Layout 3: a blank 内外･仕上区分 is carried as "000"; layout 2 loads as 1.
    EXPECT_EQ(list(3, {row("A", "10", "1", "  ")}).entry(1).carried[K_ERRCHK::kNaigaiSiage], QStringLiteral("000"));
    EXPECT_EQ(list(2, {row("A", "10", "1"), row(" ", " ", "2")}).entry(2).carried[K_ERRCHK::kKamoku], QStringLiteral("10"));
    // Layout 6: 種目 - 内外 - 仕上区分 - 科目 - 集計.
    const Gaiyo3List six = list(6, {row("A", "1", "11", "10", "1"), row("", "", "", "", "2")});
    EXPECT_EQ(six.entry(2).carried[K_ERRCHK::kSiageKbn], QStringLiteral("11"));
    EXPECT_EQ(six.entry(2).carried[K_ERRCHK::kSyukei], QStringLiteral("2"));
}

TEST(Gaiyo3, PathAndDuplicateRules)
{
    // A cost item without 集計 (stored empty) that a later row gives one.
    const std::vector<Row> rows = {row("A", "10", ""), row(" ", "10", "5")};
    EXPECT_FALSE(list(1, rows).pathChk(3, codes(rows[1])));
    const std::vector<Row> blanks = {row("A", "10", " "), row(" ", "10", "5")};
    EXPECT_TRUE(list(1, blanks).pathChk(3, codes(blanks[1])));
    // Column 2: a 種目 with 集計 but no 科目.
    EXPECT_FALSE(list(1, {}).pathChk(2, codes(row("A", " ", "1"))));
    // Layout 5 column 3: a 集計 without 科目.
    EXPECT_FALSE(list(5, {}).pathChk(3, codes(row("A", "1", " ", "3"))));

    const Gaiyo3List twice = list(1, {row("A", "10", "1"), row("A", "20", "1")});
    EXPECT_FALSE(twice.dupChk(1, 1));
    EXPECT_FALSE(twice.dupChk(1, 2));
    const Gaiyo3List sum = list(1, {row("A", "10", "1"), row(" ", " ", "1"), row(" ", " ", "2")});
    EXPECT_FALSE(sum.dupChk(3, 1));
    EXPECT_FALSE(sum.dupChk(3, 2));
    EXPECT_TRUE(sum.dupChk(3, 3));
    // A cost item without 集計 met again under another 種目.
    const Gaiyo3List item = list(1, {row("A", "10", ""), row("B", "10", "1")});
    EXPECT_FALSE(item.dupChk(2, 1));
    // An empty outline passes every rule.
    const Gaiyo3List empty = list(4, {});
    for (int col = 1; col <= 5; ++col)
        EXPECT_TRUE(empty.dupChk(col, 0));
}

TEST(Gaiyo3, PathQueries)
{
    struct Case {
        int layout;
        std::vector<Row> rows;
        PathQuery mode;
        const char *kind, *cls, *item, *sum;
        bool expected;
    };
    const Case cases[] = {
        // empty list
        {4, {}, PathQuery::CostItem, "  2", "  0", "10", "", false},
        {4, {}, PathQuery::NoSummaryBelow, "  2", "  0", "10", "", true},
        {1, {}, PathQuery::FullPath, "  2", "  0", "10", "", true},
        {5, {}, PathQuery::FullPath, "  2", "  0", "10", "", false},
        // 5 and 005 are one code; a summary code below it
        {1, {row("A", "005", "1")}, PathQuery::CostItem, "  2", "  0", "5", "", true},
        {1, {row("A", "005", "1")}, PathQuery::WithSummary, "  2", "  0", "5", "1", true},
        {1, {row("A", "005", "1")}, PathQuery::WithSummary, "  2", "  0", "5", "2", false},
        {1, {row("A", "005", "1")}, PathQuery::NoSummaryBelow, "  2", "  0", "5", "", false},
        {1, {row("A", "005", "")}, PathQuery::NoSummaryBelow, "  2", "  0", "5", "", true},
        // layout 4: "000" admits any kind in modes 0-2, in mode 3 only "000"
        {4, {row("A", "10", "1", "", "11")}, PathQuery::CostItem, "  1", " 11", "10", "1", true},
        {4, {row("A", "10", "1", "", "11")}, PathQuery::FullPath, "  1", " 11", "10", "1", false},
        {4, {row("A", "10", "1", "2", "11")}, PathQuery::FullPath, "  2", " 11", "10", "1", true},
        {4, {row("A", "10", "1", "2", "11")}, PathQuery::CostItem, "  1", " 11", "10", "1", false},
        // layouts 3 and 5: the kind-or-class code matches either
        {3, {row("A", "10", "1", "11")}, PathQuery::FullPath, "  2", " 11", "10", "1", true},
        {5, {row("A", "2", "10", "1")}, PathQuery::FullPath, "  2", " 11", "10", "1", true},
        {5, {row("A", "3", "10", "1")}, PathQuery::WithSummary, "  2", " 11", "10", "1", false},
    };
    for (const Case& c : cases) {
        const Gaiyo3List l = list(c.layout, c.rows);
        EXPECT_EQ(l.isFound(c.mode, QString::fromUtf8(c.kind), QString::fromUtf8(c.cls), QString::fromUtf8(c.item),
                            QString::fromUtf8(c.sum)),
                  c.expected)
            << "layout " << c.layout << " mode " << static_cast<int>(c.mode) << " item " << c.item << " sum " << c.sum;
    }
}

// A question asked again after the rows or the layout changed is answered
// from the new ones, not from what the list answered before.
TEST(Gaiyo3, AnswersFollowTheRowsLoaded)
{
    Gaiyo3List l = list(1, {row("A", "005", "1")});
    const auto ask = [&] {
        return l.isFound(PathQuery::WithSummary, QStringLiteral("  2"), QStringLiteral("  0"), QStringLiteral("5"),
                         QStringLiteral("1"));
    };
    EXPECT_TRUE(ask());
    l.loadRows({row("A", "006", "1")});
    EXPECT_FALSE(ask());
    l.loadRows({row("A", "005", "1")});
    EXPECT_TRUE(ask());
    l.clear();
    EXPECT_FALSE(ask());
    const auto path = [&] {
        return l.isFound(PathQuery::FullPath, QStringLiteral("  2"), QStringLiteral(" 11"), QStringLiteral("5"),
                         QStringLiteral("1"));
    };
    l.setLayout(5);
    l.loadRows({row("A", "3", "005", "1")});
    EXPECT_FALSE(path());
    l.setLayout(1);
    EXPECT_TRUE(path());
}

} // namespace proof_gaiyo3_test
