// The fittings editor's paste check of a single-cell copy, by grid and column.
#include "fittings/editor/editor.h"

#include <gtest/gtest.h>

namespace editor_paste_check_test {

namespace fe = fittings::editor;
namespace st = fittings::store;

// The verdict depends on the column as well as the text: full-width "１" is refused for Floor, yet
// full-width "ＳＯＰ" is taken as a material name.
TEST(FittingsPasteCheck, NumberAndCodeColumnsRefuseUnfitText)
{
    // The tag is a reference, so a row refers to the editor's own focus string instead of copying
    // it.
    struct Case {
        const QString& tag;
        int col;
        const char* text;
        bool taken;
    };
    // Most columns appear with both a fitting and an unfit text, so a check that accepted or
    // refused everything would fail.
    const Case cases[] = {
        {fe::focus::kBody1, st::Hontai1Col::W, "1800", true},
        {fe::focus::kBody1, st::Hontai1Col::W, "abc", false},
        {fe::focus::kBody1, st::Hontai1Col::Symbol, "AW1", true},
        {fe::focus::kBody1, st::Hontai1Col::Symbol, "ＡＷ１", false},
        {fe::focus::kBody2, st::Hontai2Col::CostItem, "010", true},
        {fe::focus::kBody2, st::Hontai2Col::Floor, "１", false},
        {fe::focus::kMawari, st::MawariCol::Unit, "２", false},
        {fe::focus::kMawari, st::MawariCol::Unit, "2", true},
        {fe::focus::kMawari, st::MawariCol::Multiplier, "2.5", true},
        {fe::focus::kMawari, st::MawariCol::Multiplier, "x", false},
        {fe::focus::kMawari, st::MawariCol::MaterialName1, "ＳＯＰ", true},
        {fe::focus::kMaterial, 1, "abc", true},
    };
    for (const Case& c : cases) {
        // The comparison below prints just two booleans on failure; this trace adds the grid,
        // column and text.
        SCOPED_TRACE(c.tag.toStdString() + " " + std::to_string(c.col) + " " + c.text);
        EXPECT_EQ(fe::Chk_PasteText(c.tag, c.col, QString::fromUtf8(c.text)), c.taken);
    }
}

} // namespace editor_paste_check_test
