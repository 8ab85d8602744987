// The formulas of the fittings editor: the automatic area formula of each
// shape, the area boxes, the length patterns, the multiplier rule, the row
// recalculation of the surroundings grid against the calculation's
// quantities, and the shape outlines against their area formulas.
#include "fittings/calc/tategu_module.h"
#include "fittings/editor/area_formulas.h"
#include "fittings/editor/editor.h"
#include "fittings/editor/row_ops.h"
#include "fittings/editor/shape_geometry.h"
#include "takeoff/formula/cls_keisan.h"

#include <gtest/gtest.h>

namespace editor_area_formulas_test {

namespace {

namespace fe = fittings::editor;
namespace fst = fittings::store;

TEST(EditorAreaFormulas, AutomaticFormulaOfEachShape)
{
    const struct {
        const char *shape, *W, *H, *A, *B;
        bool three;
        const char* want;
    } cases[] = {
        {"", "1800", "2000", "", "", false, "1.80*2.00"},
        {"1", "1800", "2000", "300", "400", false, "1.80*2.00-0.30*0.40"},
        {"10", "1800", "2000", "300", "400", false, "(1.80-0.30)*2.00+0.30*0.40"},
        {"9", "1800", "2000", "300", "400", false, "1.80*(2.00-0.40)+0.30*0.40"},
        {"13", "600", "", "", "", false, "0.60*0.60*3.14"},
        {"", "1800", "2000", "", "", true, "1.800*2.000"},
        {"1", "1800", "2000", "300", "", false, ""}, // B missing
        {"x", "900", "", "", "", false, ""},         // H missing
        {"14", "900", "2100", "", "", false, "0.90*2.10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fe::KeisanSiki(QString::fromUtf8(c.shape), QString::fromUtf8(c.W), QString::fromUtf8(c.H),
                                 QString::fromUtf8(c.A), QString::fromUtf8(c.B), c.three),
                  QString::fromUtf8(c.want))
            << c.shape << " " << c.W;
}

TEST(EditorAreaFormulas, AreaBoxes)
{
    EXPECT_EQ(fe::Calc_MensekiShiki(QStringLiteral("1.80*1.20"), QString()).raw, QStringLiteral("2.16"));
    const fe::Area manual = fe::Calc_MensekiShiki(QStringLiteral("1.80*1.20"), QStringLiteral("-0.16"));
    EXPECT_EQ(manual.raw, QStringLiteral("2"));
    EXPECT_EQ(manual.one, QStringLiteral("2.00"));
    EXPECT_EQ(fe::Calc_MensekiShiki(QStringLiteral("1.80*1.20"), QStringLiteral("1 0")).raw, QStringLiteral("12.16"));
    EXPECT_EQ(fe::Calc_MensekiShiki(QStringLiteral("40*40"), QString()).one, QStringLiteral("1,600.00"));
    // A formula failing a check: ERR in both boxes, no total.
    const fe::Area bad = fe::Calc_MensekiShiki(QStringLiteral("1.80*"), QString());
    EXPECT_EQ(bad.raw, QStringLiteral("ERR"));
    EXPECT_EQ(bad.one, QStringLiteral("ERR"));
    EXPECT_EQ(fe::Calc_MensekiSokei(bad.raw, QStringLiteral("2")), QString());
    EXPECT_EQ(fe::Calc_MensekiSokei(QStringLiteral("2.16"), QStringLiteral("2")), QStringLiteral("4.32"));
    EXPECT_EQ(fe::Calc_MensekiShiki(QString(), QString()).raw, QStringLiteral("ERR"));
}

TEST(EditorAreaFormulas, LengthPatterns)
{
    const struct {
        char letter;
        int shape;
        const char* want;
    } cases[] = {{'A', 0, "(W+H)*2"},  {'A', 7, "(W+H)*2+B*2"}, {'B', 9, "W+H*2+(W-A)"}, {'C', 10, "W*2+H+(H-B)"},
                 {'D', 11, "W+H+(W-A)/2"}, {'E', 12, "H*2+(H-B)"}, {'F', 8, "W*2"}, {'G', 10, "H"},
                 {'H', 12, "W+(H-B)/2"}, {'I', 5, "(W+H)*2+B*4"}, {'E', 13, "W*2*3.14"}, {'B', 1, "W+H*2+A"},
                 {'G', 13, "W*2*3.14"}, {'A', 14, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(fe::PatternFormula(QLatin1Char(c.letter), c.shape), QString::fromUtf8(c.want)) << c.letter << c.shape;
    // Every letter gives a formula for every shape 0 to 13 but one it does not list.
    for (char l = 'A'; l <= 'I'; ++l) {
        int listed = 0;
        for (int s = 0; s <= 13; ++s)
            listed += fe::PatternFormula(QLatin1Char(l), s).isEmpty() ? 0 : 1;
        EXPECT_GE(listed, 13) << l;
    }
    EXPECT_EQ(fe::LeadingShape(QStringLiteral("10")), 10);
    EXPECT_EQ(fe::LeadingShape(QStringLiteral("x")), 0);
}

TEST(EditorAreaFormulas, MultiplierRule)
{
    const struct {
        const char *in, *want;
        bool removed;
    } cases[] = {{"", "", false},          {"1.25", "1.2", false}, {"3", "3.0", false},   {"1000", "1000.0", false},
                 {"1000.5", "", true},     {".", "0.1", false},    {"1.2.3", "1.0", false}, {"2.", "2.0", false},
                 {"0", "0.0", false},      {"2.0", "2.0", false}};
    for (const auto& c : cases) {
        bool removed = false;
        EXPECT_EQ(fe::NormaliseMultiplier(QString::fromUtf8(c.in), &removed), QString::fromUtf8(c.want)) << c.in;
        EXPECT_EQ(removed, c.removed) << c.in;
    }
}

// A body and one surroundings row in the editor's grids.
void setFittingRowForTest(fst::EditGrids& g, const char* W, const char* H, const char* A, const char* B, const char* count,
                          const char* formula, const char* multiplier, const char* itemCount)
{
    g.clearEdit();
    g.hontai1->setText(fst::Hontai1Col::W, 1, QString::fromUtf8(W));
    g.hontai1->setText(fst::Hontai1Col::H, 1, QString::fromUtf8(H));
    g.hontai1->setText(fst::Hontai1Col::A, 1, QString::fromUtf8(A));
    g.hontai1->setText(fst::Hontai1Col::B, 1, QString::fromUtf8(B));
    g.hontai1->setText(fst::Hontai1Col::Count, 1, QString::fromUtf8(count));
    g.mawari->setText(fst::MawariCol::Class, 1, QStringLiteral("塗装"));
    g.mawari->setText(fst::MawariCol::Formula, 1, QString::fromUtf8(formula));
    g.mawari->setText(fst::MawariCol::Multiplier, 1, QString::fromUtf8(multiplier));
    g.mawari->setText(fst::MawariCol::Count, 1, QString::fromUtf8(itemCount));
}

TEST(EditorAreaFormulas, RowRecalculation)
{
    fst::EditGrids g;
    fe::EditorFormulas f(g, false);
    const platform::GridModel& m = *g.mawari;
    auto row = [&] {
        return (m.text(fst::MawariCol::Multiplier, 1) + u'|' + m.text(fst::MawariCol::Quantity, 1) + u'|' +
                m.text(fst::MawariCol::Count, 1) + u'|' + m.text(fst::MawariCol::Total, 1))
            .toStdString();
    };
    setFittingRowForTest(g, "900", "2000", "", "", "3", "W*H", "", "");
    f.ReCalc_MawariRow(1);
    EXPECT_EQ(row(), "|1.80||5.40");
    setFittingRowForTest(g, "900", "2000", "", "", "3", "W*H", "2", "");
    f.ReCalc_MawariRow(1);
    EXPECT_EQ(row(), "2.0|3.60||10.80");
    // A blank formula clears the quantities and a typed count.
    setFittingRowForTest(g, "900", "2000", "", "", "3", "", "2", "4");
    f.ReCalc_MawariRow(1);
    EXPECT_EQ(row(), "2.0|||");
    // A refused formula (2(W+1): "(" after a digit) gives 0.
    setFittingRowForTest(g, "900", "2000", "", "", "1", "2(W+1)", "", "2");
    f.ReCalc_MawariRow(1);
    EXPECT_EQ(row(), "|0.00|2|0.00");
    // The evaluation check takes every size as 1: W/(H-1) is refused on any
    // body, a pasted lower-case w too.
    setFittingRowForTest(g, "900", "2000", "", "", "1", "W/(H-1)", "", "");
    f.ReCalc_MawariRow(1);
    EXPECT_EQ(row(), "|0.00||0.00");
    setFittingRowForTest(g, "900", "2000", "", "", "1", "W/(H+1)", "", "");
    f.ReCalc_MawariRow(1);
    EXPECT_EQ(row(), "|0.30||0.30");
    setFittingRowForTest(g, "900", "2000", "", "", "1", "w*H", "", "");
    f.ReCalc_MawariRow(1);
    EXPECT_EQ(row(), "|0.00||0.00");
    // A multiplier over 1000 is removed and gets the cursor.
    setFittingRowForTest(g, "900", "2000", "", "", "1", "W", "1000.5", "");
    EXPECT_FALSE(f.ReCalc_MawariRow(1));
    EXPECT_EQ(row(), "|0.90||0.90");
    EXPECT_EQ(m.activeCol(), fst::MawariCol::Multiplier);
}

// The entry rules of the grids: a name laid over its two cells, the range
// sum of the formula column and the symbol column's keys.
TEST(EditorAreaFormulas, NamesRangeSumsAndSymbolKeys)
{
    fst::EditGrids g;
    platform::GridModel& m = *g.mawari;
    namespace C = fst::MawariCol;
    const QString forty = QStringLiteral("アルミ製建具用ガラリ付き片開き扉セット"); // 40 bytes
    const QString odd = QStringLiteral("a") + forty;                          // byte 32 the first half of a character
    const struct {
        QString first, second, wantFirst, wantSecond;
    } names[] = {
        {forty, {}, forty.left(16), forty.mid(16)},
        {forty.left(16), {}, forty.left(16), {}},           // 32 bytes: unchanged
        {odd, {}, odd.left(16), odd.mid(16)},               // 31 bytes kept
        {forty, QStringLiteral("下段"), forty.left(16), QStringLiteral("下段")}, // the rest dropped
    };
    for (const auto& c : names) {
        m.setText(C::MaterialName1, 1, c.first);
        m.setText(C::MaterialName2, 1, c.second);
        fe::SetText_2Lines(m, C::MaterialName1, 1);
        EXPECT_EQ(m.text(C::MaterialName1, 1), c.wantFirst);
        EXPECT_EQ(m.text(C::MaterialName2, 1), c.wantSecond);
    }

    // Quantities of rows 3 to 5 and 9, 10: 1.00, abc, 2.50; 4.00, 0.50.
    for (const auto& [r, q] : {std::pair{3, "1.00"}, {4, "abc"}, {5, "2.50"}, {9, "4.00"}, {10, "0.50"}})
        m.setText(C::Quantity, r, QString::fromUtf8(q));
    const struct {
        const char *typed, *want;
        bool applied;
    } sums[] = {{"=3:5", "1.00+2.50", true}, {"=9:10", "4.00+0.50", true}, {"=6:8", "", true},
                {"=5:5", "=5:5", false}, {"=5:3", "=5:3", false}, {"=1:x", "=1:x", false},
                {"=3", "=3", false},     {"W*H", "W*H", false}};
    for (const auto& c : sums) {
        SCOPED_TRACE(c.typed);
        m.setText(C::Formula, 20, QString::fromUtf8(c.typed));
        EXPECT_EQ(fe::MawariRangeSum(m, 20), c.applied);
        EXPECT_EQ(m.text(C::Formula, 20), QString::fromUtf8(c.want));
    }

    // Symbol keys: X only under TATKIGO_INPUT_X; blank, "#", ":", "{" and
    // double-byte characters never; half-width katakana (ｱ = 177) pass.
    const struct {
        int code;
        bool plain, withX;
    } keys[] = {{'A', true, true}, {'9', true, true}, {'-', true, true}, {'X', false, true}, {'x', false, true},
                {' ', false, false}, {'#', false, false}, {':', false, false}, {'{', false, false}, {'~', false, false},
                {177, true, true}, {0x3042, false, false}, {8, true, true}, {13, true, true}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(fe::SymbolKey(k.code, false) == 0, k.plain);
        EXPECT_EQ(fe::SymbolKey(k.code, true) == 0, k.withX);
    }

    // Cost-item and summary codes as their cells keep them.
    const struct {
        const char* typed;
        int width;
        const char* kept;
    } codes[] = {{"5", 3, "005"}, {"10", 3, "010"}, {"010   建具", 3, "010"}, {"000", 3, " "}, {"", 3, ""},
                 {"1", 2, "01"},  {"01   床", 2, "01"}, {" 7", 2, "07"}};
    for (const auto& c : codes)
        EXPECT_EQ(fe::CodeCell(QString::fromUtf8(c.typed), c.width), QString::fromUtf8(c.kept)) << c.typed;
}

// Parity: on checked rows the editor's total equals the calculation's
// quantity of the same item (C_建具廻.数量).
TEST(EditorAreaFormulas, RowTotalsEqualTheCalculationsQuantities)
{
    const struct {
        const char *W, *H, *A, *B, *count, *formula, *multiplier, *itemCount;
    } cases[] = {
        {"1800", "1200", "", "", "2", "(W+H)*2", "", ""},   {"1800", "1200", "", "", "2", "W*H", "2.0", ""},
        {"1800", "1200", "", "", "2", "(W+H)*2", "", "1"},  {"900", "2100", "300", "500", "1", "W*H*2", "", ""},
        {"900", "2100", "300", "500", "1", "1", "3.0", ""}, {"1234", "567", "89", "10", "3", "W*H-A*B", "1.5", "2"},
        {"2500", "1800", "", "", "4", "(W+H)/3", "0.5", ""}, {"700", "700", "", "", "", "W*2*3.14", "", "3"},
    };
    fst::EditGrids g;
    fe::EditorFormulas f(g, false);
    for (const auto& c : cases) {
        setFittingRowForTest(g, c.W, c.H, c.A, c.B, c.count, c.formula, c.multiplier, c.itemCount);
        f.ReCalc_MawariRow(1);
        Tategu_Module::FittingValues v;
        v.W = QString::fromUtf8(c.W).toDouble() / 1000;
        v.H = QString::fromUtf8(c.H).toDouble() / 1000;
        v.A = QString::fromUtf8(c.A).toDouble() / 1000;
        v.B = QString::fromUtf8(c.B).toDouble() / 1000;
        v.Nf = QString::fromUtf8(c.count).toDouble();
        const auto q = Tategu_Module::ItemQuantity(QString::fromUtf8(c.formula), g.mawari->text(fst::MawariCol::Multiplier, 1),
                                                   QString::fromUtf8(c.itemCount), v, 2);
        EXPECT_DOUBLE_EQ(g.mawari->text(fst::MawariCol::Total, 1).toDouble(), q.quantity) << c.formula << " " << c.W;
    }
}

// Each shape's outline has the area its automatic formula gives.
TEST(EditorAreaFormulas, ShapeOutlinesHaveTheirFormulasArea)
{
    const double samples[][4] = {{1800, 2000, 300, 400}, {900, 2100, 250, 600}, {1200, 1200, 600, 600}};
    for (int shape = 0; shape <= 13; ++shape)
        for (const auto& s : samples) {
            const QString formula = fe::KeisanSiki(QString::number(shape), QString::number(s[0]), QString::number(s[1]),
                                                   QString::number(s[2]), QString::number(s[3]), true);
            ClsKeisan k;
            k.start(formula);
            const double area = fe::OutlineArea(fe::ShapeOf(shape, s[0] / 1000, s[1] / 1000, s[2] / 1000, s[3] / 1000));
            EXPECT_NEAR(area, k.Get_Kaitou().toDouble(), 1e-9) << shape << " " << formula.toStdString();
        }
}

// 面積ｾｯﾄ's formula of each shape, the sealing buttons' formulas (a circle
// whatever the button), and the same area formula as the shape's own.
TEST(EditorAreaFormulas, AreaSetAndSealingFormulas)
{
    const char* const area[] = {"W*H", "W*H-A*B", "W*H-A*B", "W*H-A*B", "W*H-A*B", "W*H-A*B", "W*H-A*B", "W*H-A*B",
                                "W*H-A*B", "W*(H-B)+A*B", "(W-A)*H+A*B", "W*(H-B)+A*B", "(W-A)*H+A*B", "W*W*3.14"};
    for (int shape = 0; shape <= 13; ++shape)
        EXPECT_EQ(fe::AreaSetFormula(shape), QString::fromLatin1(area[shape])) << shape;
    EXPECT_EQ(fe::AreaSetFormula(14), QStringLiteral("W*H"));
    const char* const sealing[] = {"2*W+2*H", "4*W+2*H", "2*W+4*H", "4*W+4*H", "2*W+6*H", "6*W+2*H", "6*W+6*H"};
    for (int i = 0; i < fe::kSealingPatterns; ++i) {
        EXPECT_EQ(fe::SealingFormula(i, 0), QString::fromLatin1(sealing[i])) << i;
        EXPECT_EQ(fe::SealingFormula(i, 13), QStringLiteral("W*2*3.14")) << i;
    }
    EXPECT_EQ(fe::SealingFormula(7, 0), QString());
}

// The display presets: name entry and code entry share class, formula and
// the quantities; each shows its own half; preset 2 and unknown ones none.
TEST(EditorAreaFormulas, DisplayPresets)
{
    const auto shown = [](int preset) {
        QList<int> cols;
        const auto f = fe::DspItemFlags(preset);
        for (int c = 1; c <= 27; ++c)
            if (f[c])
                cols << c;
        return cols;
    };
    EXPECT_EQ(shown(3), (QList<int>{1, 3, 4, 6, 7, 9, 16, 19, 20, 21, 22, 25, 26}));
    EXPECT_EQ(shown(4), (QList<int>{1, 2, 5, 8, 10, 12, 16, 19, 20, 21, 22, 25, 26}));
    EXPECT_TRUE(shown(2).isEmpty());
    EXPECT_TRUE(shown(9).isEmpty());
    EXPECT_EQ(fe::DspItemWidths(4)[16], 40);
    EXPECT_EQ(fe::DspItemWidths(5)[8], 5); // wide enough for "SEQNO"
}

// The row operations on a surroundings-shaped grid and on the batch list.
TEST(EditorAreaFormulas, RowOperationsThroughTheRowBuffer)
{
    fe::Data_C1S2_Buffer buffer;
    platform::GridModel g(fst::MawariCol::Count_, 10);
    for (int r = 1; r <= 4; ++r)
        for (int c : {1, 16, 27})
            g.setText(c, r, QStringLiteral("%1-%2").arg(c).arg(r));
    // Blank rows as many as the selection spans, at the active row; the grid grows.
    g.setActiveCell(3, 2);
    g.setSelection(platform::CellRange(1, 2, 5, 4));
    EXPECT_EQ(fe::rows::InsertBlankRows(g), 3);
    EXPECT_EQ(g.maxRows(), 13);
    EXPECT_EQ(g.text(1, 5), QStringLiteral("1-2"));
    EXPECT_EQ(g.text(1, 2), QString());
    fe::rows::DeleteSelRows(g);
    EXPECT_EQ(g.text(1, 2), QStringLiteral("1-2"));
    // An empty buffer pastes nothing; a copy takes columns 1 to 26 of whole rows.
    g.setActiveCell(1, 4);
    EXPECT_EQ(fe::rows::Paste_MawariBuf(g, *buffer.mawariOnly, false), 0);
    g.setActiveCell(1, 1);
    g.setSelection(platform::CellRange::rows(1, 2));
    fe::rows::Copy_MawariBuf(g, *buffer.mawariOnly);
    g.setActiveCell(1, 6);
    EXPECT_EQ(fe::rows::InsertBufRows(g, *buffer.mawariOnly, false), 2);
    EXPECT_EQ(g.text(16, 7), QStringLiteral("16-2"));
    EXPECT_EQ(g.text(27, 7), QString());
    EXPECT_EQ(g.text(27, 2), QStringLiteral("27-2"));
    // Pasted into the batch list, a row loses its stored symbol, keys and login.
    platform::GridModel list(fst::ListCol::Count_, 10);
    platform::GridModel rowsOfList(fst::ListCol::Count_, 10);
    for (int c = 1; c <= fst::ListCol::Count_; ++c)
        rowsOfList.setText(c, 1, QString::number(c));
    list.setText(fst::ListCol::Key1, 3, QStringLiteral("7"));
    list.setActiveCell(1, 2);
    EXPECT_EQ(fe::rows::Paste_MawariBuf(list, rowsOfList, true), 1);
    EXPECT_EQ(list.text(fst::ListCol::SeqNo, 2), QStringLiteral("20"));
    for (int c = fst::ListCol::LoadedSymbol; c <= fst::ListCol::Count_; ++c)
        EXPECT_EQ(list.text(c, 2), QString()) << c;
    EXPECT_EQ(list.text(fst::ListCol::Key1, 3), QStringLiteral("7"));
}

} // namespace

} // namespace editor_area_formulas_test
