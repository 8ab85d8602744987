// The rules editor's cell rules without its window: the multiplier format
// and the limit of 49 continuation rows.
#include "fittings/rules/rules_editor.h"

#include <gtest/gtest.h>

namespace rules_editor_test {

using fittings::rules::Baisu_Format;

TEST(FittingsRulesEditor, MultiplierFormats)
{
    struct Case {
        const char* typed;
        bool ok;
        const char* shown;
    };
    // Extra decimals are cut, not rounded: 999.99 gives 999.9. Four digits before the point are
    // refused with an empty text, while empty or non-numeric text passes unchanged.
    const Case cases[] = {
        {"12", true, "12.0"},    {"012.50", true, "12.5"}, {"1.25", true, "1.2"},   {"0.05", true, "0.0"},
        {"3.", true, "3.0"},     {"999.99", true, "999.9"}, {"0", true, "0.0"},     {"1000", false, ""},
        {"1234.5", false, ""},   {"abc", true, "abc"},     {"", true, ""},          {" 7 ", true, "7.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto r = Baisu_Format(QString::fromUtf8(c.typed));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text.toStdString(), c.shown);
    }
}

TEST(FittingsRulesEditor, FortyNineContinuationRowsAtMost)
{
    namespace RC = fittings::rules::RuleCol;
    platform::GridModel g(RC::Count_, 120);
    g.setText(RC::Class, 1, QStringLiteral("塗装"));
    // Row 1 holds the class, so rows 2 to 50 are exactly its 49 continuation rows.
    for (int r = 2; r <= 50; ++r)
        g.setText(RC::SpecName1, r, QStringLiteral("規格"));
    EXPECT_EQ(fittings::rules::OverlongContinuation(g), 0);
    g.setText(RC::SpecName1, 51, QStringLiteral("規格"));
    // The result is the grid row of the first continuation row over the limit, here the 50th; 0
    // means none.
    EXPECT_EQ(fittings::rules::OverlongContinuation(g), 51);
    // A class in between starts the count again; empty rows count too.
    g.setText(RC::Class, 30, QStringLiteral("ｶﾞﾗｽ"));
    // Counted from row 30, row 51 is only the 21st.
    EXPECT_EQ(fittings::rules::OverlongContinuation(g), 0);
    g.setText(RC::SpecName1, 90, QStringLiteral("規格"));
    // Rows 31 to 79 use up the 49, so blank row 80 is reported, not row 90 with the text.
    EXPECT_EQ(fittings::rules::OverlongContinuation(g), 80);
}

} // namespace rules_editor_test
