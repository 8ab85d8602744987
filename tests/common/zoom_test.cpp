/*
 * Runs the zoom, column width and window size helpers on grid models and bare widgets, and checks
 * both the object changed and what reached the settings file. The fixture prepares a data root
 * with a settings folder, so stored values can be read back by key or by section. A screen code, a
 * mode and a room kind pick the section; widths saved from one grid are loaded into a second, so a
 * value found there came from the file.
 */
#include "common/ui/zoom.h"
#include "common/settings_files.h"
#include "platform/grid/gridmodel.h"
#include "platform/inifile.h"
#include "platform/test_data_root.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace zoom_test {

using namespace func;
using platform::GridModel;

namespace {

struct Zoom : ::testing::Test {
    TestDataRoot root;
    Zoom()
    {
        QDir().mkpath(root.root() + "/TEV8/QZ/SYSTEM");
    }
    QString app() const { return SystemIni("TevQzApp.ini"); }
    // Loads the file anew on each call, so it sees what was really written; a section that is not
    // there gives an empty list.
    QStringList keys(const QString& section) const
    {
        platform::IniFile f(app());
        f.load();
        return f.keys(section);
    }
};

} // namespace

TEST_F(Zoom, RateTableAndMenu)
{
    // The font size is 9 points times the rate: 1.75 gives 15.75.
    const struct { int index; double rate, font; } cases[] = {{0, 0.5, 4.5}, {2, 1, 9}, {5, 1.75, 15.75}, {6, 2, 18}};
    ZoomFactor zoom;
    for (const auto& c : cases) {
        Set_ZoomRate(c.index, zoom);
        EXPECT_DOUBLE_EQ(zoom.rate, c.rate);
        EXPECT_DOUBLE_EQ(zoom.fontSize, c.font);
    }
    // Indexes outside 0 to 6 leave zoom alone, so the rate 2 of the last case remains.
    Set_ZoomRate(7, zoom);
    Set_ZoomRate(-1, zoom);
    EXPECT_DOUBLE_EQ(zoom.rate, 2);

    QWidget form;
    std::vector<QAction*> items;
    for (int i = 0; i < 7; ++i) {
        items.push_back(new QAction(&form));
        items.back()->setObjectName(QStringLiteral("mnu_ViewZoom_%1").arg(i));
    }
    Set_ZoomMenu(&form, 3);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(items[i]->isChecked(), i == 3);
    Set_ZoomMenu(&form, 9);
    for (auto* item : items)
        EXPECT_FALSE(item->isChecked());
}

TEST_F(Zoom, ApplyAndResetScaleTheGrid)
{
    // Columns come first: 3 columns by 4 rows, with the headers at index 0.
    GridModel g(3, 4);
    g.setColWidth(1, 10);
    g.setColWidth(2, 20.375);
    g.setFontSize({1, 1}, 11);
    ZoomFactor zoom;
    // Index 4 is the rate 1.5: width 20.375 becomes 30.5625, row height 10.22 becomes 15.33, and
    // the font 11 set above gives way to 9 * 1.5.
    Set_ZoomRate(4, zoom);
    Spd_ApplyZoom(g, zoom, 1, 1);
    EXPECT_NEAR(g.rowHeight(3), 15.33, 1e-4);
    EXPECT_NEAR(g.colWidth(0), 8.25, 1e-4);
    EXPECT_NEAR(g.rowHeight(0), 15.33, 1e-4);
    EXPECT_NEAR(g.colWidth(2), 30.5625, 1e-4);
    EXPECT_DOUBLE_EQ(g.font(1, 1).pointSizeF(), 13.5);
    EXPECT_DOUBLE_EQ(g.font(3, 4).pointSizeF(), 13.5);
    EXPECT_TRUE(g.redraw());

    // Takes the factor that was applied, since 30.5625 / 1.5 leads back to 20.375.
    Spd_ResetZoom(g, zoom);
    EXPECT_NEAR(g.colWidth(1), 10, 1e-4);
    EXPECT_NEAR(g.colWidth(2), 20.375, 1e-4);
    EXPECT_NEAR(g.rowHeight(2), 10.22, 1e-4);
    EXPECT_NEAR(g.colWidth(0), 5.5, 1e-4);

    // Rows and columns only by their flags; the detail-item mode has a tall header.
    Spd_ApplyZoom(g, zoom, 0, 0, HeaderRow::Tall);
    EXPECT_NEAR(g.rowHeight(0), 27.4 * 1.5, 1e-4);
    EXPECT_NEAR(g.colWidth(1), 10, 1e-4);
    EXPECT_NEAR(g.rowHeight(2), 10.22, 1e-4);

    Spd_ResetZoomBatch(g, 1, HeaderRow::Tall);
    EXPECT_NEAR(g.colWidth(0), 4.0, 1e-4);
    EXPECT_NEAR(g.rowHeight(0), 27.4, 1e-4);
    EXPECT_DOUBLE_EQ(g.font(2, 2).pointSizeF(), 9);
}

TEST_F(Zoom, SectionsByScreenModeAndRoomKind)
{
    // An empty section marks a mode that stores no widths. Room kind 2 adds 雑 to the D9 section
    // but changes nothing in the B1 one.
    const struct { const char* code; int mode, kind; const char* section; } cases[] = {
        {"D9", 1, 0, "仕上拾い名称表示"},     {"D9", 4, 1, "仕上拾い集計科目コード表示"},
        {"D9", 3, 2, "仕上拾い増減式表示雑"}, {"D9", 5, 0, ""},
        {"B1", 2, 0, "仕上表コード表示"},     {"B1", 3, 0, ""},
        {"B1", 5, 2, "仕上表単価・備考表示"}, {"B1", 6, 0, ""},
        {"KS", 3, 0, "科目別集計科目・集計表示"}, {"KS", 6, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DispColWidthSection(c.code, c.mode, c.kind), QString::fromUtf8(c.section)) << c.code << c.mode;
}

TEST_F(Zoom, FinishListWidthsRoundTripColumns1To24Visible)
{
    GridModel g(30, 2); // the finish list has more columns; only 1..24 are stored
    for (int c = 1; c <= 30; ++c)
        g.setColWidth(c, c + 0.5);
    g.setColHidden(5, true);
    Save_DispColWidth("B1", 1, g, 0);
    const QStringList stored = keys("仕上表名称表示");
    // 24 columns less the hidden column 5.
    EXPECT_EQ(stored.size(), 23);
    EXPECT_FALSE(stored.contains("C005"));
    EXPECT_FALSE(stored.contains("C025"));
    EXPECT_EQ(ReadIni(app(), "仕上表名称表示", "C003"), "3.5");

    Save_DispColWidth("B1", 3, g, 0);
    EXPECT_TRUE(keys("仕上表増減式表示").isEmpty());

    GridModel h(30, 2);
    h.setColHidden(7, true);
    // The file holds 7.5 for column 7, so the 3 left after loading shows that the hidden column
    // was skipped.
    h.setColWidth(7, 3);
    WriteIni(app(), "仕上表名称表示", "C004", "abc");
    Load_DispColWidth("B1", 1, h, 0);
    EXPECT_NEAR(h.colWidth(3), 3.5, 1e-6);
    EXPECT_EQ(h.colWidth(4), 0);  // not a number
    EXPECT_EQ(h.colWidth(5), 0);  // never stored
    EXPECT_EQ(h.colWidth(7), 3);  // hidden: untouched
    EXPECT_EQ(h.colWidth(25), platform::kDefaultColWidth);
}

TEST_F(Zoom, DefaultWidths)
{
    // Edition and room kind can both change a width: B1 column 6 is 20.375 in edition 0 but 16 in
    // edition 7, D9 column 8 is 5 for kind 0 but 25.5 for kind 2. A column without a default gives
    // 0.
    const struct { const char* code; int mode, col, kind, edition; double width; } cases[] = {
        {"B1", 1, 6, 0, 0, 20.375}, {"B1", 1, 6, 0, 7, 16},  {"B1", 4, 13, 0, 7, 2.9}, {"B1", 5, 21, 0, 0, 11.5},
        {"B1", 1, 12, 0, 7, 10.75}, {"B1", 2, 12, 0, 7, 0},  {"B1", 1, 25, 0, 0, 0},
        {"D9", 3, 8, 0, 0, 5},      {"D9", 3, 8, 2, 0, 25.5}, {"D9", 4, 8, 0, 7, 32}, {"D9", 4, 12, 2, 7, 5.75},
        {"D9", 1, 24, 2, 0, 39.5},  {"D9", 2, 1, 1, 0, 4.875}, {"D9", 2, 1, 2, 0, 0}, {"D9", 1, 40, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DefaultColWidth(c.code, c.mode, c.col, c.kind, c.edition), c.width)
            << c.code << " mode " << c.mode << " col " << c.col << " kind " << c.kind << " ed " << c.edition;

    GridModel g(71, 2); // the finish take-off grid
    g.setColHidden(2, true);
    // Sets the grid and writes the section in one call. The hidden column 2 gets no key, and
    // column 50, which has no default, shrinks to 0.
    Reset_DispColWidth("D9", 3, g, 2, 0);
    EXPECT_NEAR(g.colWidth(8), 25.5, 1e-5);
    EXPECT_EQ(ReadIni(app(), "仕上拾い増減式表示雑", "C024"), "51.25");
    EXPECT_EQ(ReadIni(app(), "仕上拾い増減式表示雑", "C002"), "");
    EXPECT_EQ(g.colWidth(50), 0);

    GridModel f(756, 2);
    Reset_DispColWidth("B1", 3, f, 0, 0); // no mode 3 in the finish list
    EXPECT_TRUE(keys("仕上表名称表示").isEmpty());
    Reset_DispColWidth("B1", 2, f, 0, 0);
    EXPECT_NEAR(f.colWidth(18), 11.5, 1e-5); // "集計先部位C"
    EXPECT_EQ(keys("仕上表コード表示").size(), 24);
}

TEST_F(Zoom, WholeGridWidthsAndRoomListSize)
{
    GridModel g(3, 2);
    g.setColWidth(2, 12.25);
    g.setColHidden(3, true);
    Save_SpdColWidth(g, "ショット設定画面");
    QStringList widths;
    Load_SpdColWidth(g, "ショット設定画面", widths);
    // The list is indexed by column number, so entry 0 stays empty. The hidden column 3 is stored
    // as well, unlike in the screens' own sections.
    EXPECT_EQ(widths, QStringList({"", "8", "12.25", "8"}));
    Load_SpdColWidth(GridModel(2, 1), "建具記号入力表示幅", widths);
    EXPECT_EQ(widths, QStringList({"", "", ""}));

    QWidget form;
    Load_FormSizeS4(&form, "S4", FormWidth::Normal);
    // Stored sizes count 15 to the pixel, and the division drops the rest: 9470 / 15 = 631.
    EXPECT_EQ(form.width(), 9470 / 15);
    EXPECT_EQ(form.height(), 6780 / 15);
    Load_FormSizeS4(&form, "S4", FormWidth::Wide);
    EXPECT_EQ(form.width(), 9780 / 15);
    form.resize(700, 500);
    // With true only the height is stored, 500 * 15 = 7500; false stores the width too, which then
    // beats the default 631.
    Save_FormSizeS4(&form, "S4", true);
    EXPECT_EQ(ReadIni(app(), "仕上部屋一覧画面サイズ", "FormHeight"), "7500");
    EXPECT_EQ(ReadIni(app(), "仕上部屋一覧画面サイズ", "FormWidth"), "");
    Save_FormSizeS4(&form, "S4", false);
    QWidget other;
    Load_FormSizeS4(&other, "S4", FormWidth::Normal);
    EXPECT_EQ(other.size(), QSize(700, 500));
}

TEST_F(Zoom, ComboDropDownSizing)
{
    QComboBox combo;
    combo.addItems({"a", "b"});
    EXPECT_TRUE(SetComboDropWidth(&combo, 240));
    // The same width again reports false, so true means that something changed.
    EXPECT_FALSE(SetComboDropWidth(&combo, 240));
    EXPECT_EQ(combo.view()->minimumWidth(), 240);
    EXPECT_FALSE(SetComboDropWidth(nullptr, 10));
    SetComboDropHeight(&combo, 12);
    EXPECT_EQ(combo.maxVisibleItems(), 12);
}

} // namespace zoom_test
