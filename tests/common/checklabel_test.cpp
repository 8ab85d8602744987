#include "common/ui/checklabel.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace checklabel_test {

using namespace func;
using platform::GridModel;

namespace {

// Fake formula services: formulas by code, dimensions filled in
// as "<formula>@<type>/<screen>".
struct FakeFormulas : AutoShikiServices {
    QString Get_AutoShiki(const QString& type, int code) override
    {
        lookups.push_back(code);
        return code == 9 ? QString() : QStringLiteral("W*H%1").arg(code) + type;
    }
    QString Repl_KobaiVars(const QString& f, const QString& type, int screen) override
    {
        return f + "@" + type + "/" + QString::number(screen);
    }
    std::vector<int> lookups;
};

// The finish take-off grid: 71 columns, choice in 22, formula in 24.
struct TakeoffFormulas : ::testing::Test {
    GridModel SS{71, 10};
    FakeFormulas formulas;
};

} // namespace

TEST(CheckLabel, CaptionLines)
{
    {
        const QString name = QString(22, u'あ') + "a"; // 45 bytes
        EXPECT_EQ(DispCheckCaption(name, 2), QString(10, u'あ') + "\r\n" + QString(10, u'あ'));
        const QString straddle = QString(19, 'x') + "漢字"; // 漢 would take bytes 20 and 21
        EXPECT_EQ(DispCheckCaption(straddle, 2), QString(19, 'x') + "\r\n漢字");
        EXPECT_EQ(DispCheckWidthTwips(2), 2175);
    }
    const QString exact = QString(16, u'壁');
    EXPECT_EQ(DispCheckCaption(exact, 3), exact);
    EXPECT_EQ(DispCheckCaption(exact + "ｱ", 3), exact + "\r\nｱ");
    EXPECT_EQ(DispCheckCaption("", 3), "");
}

TEST(CheckLabel, FrameSitsAboveTheActiveCell)
{
    QWidget form;
    form.resize(900, 600);
    platform::GridView view(&form);
    GridModel grid(10, 50);
    view.setGridModel(&grid);
    view.setGeometry(30, 120, 800, 400);
    DispCheckFrame frame(&form);
    frame.setExportVersion(2);
    form.show();

    grid.setColHidden(2, true);
    grid.setTopRow(5);
    grid.setText(4, 8, QString(25, u'床'));
    grid.setActiveCell(4, 8);
    frame.showOver(grid, view.x() * 15, view.y() * 15);

    int top = 0, left = 0;
    Spd_CellPos(grid, 4, 8, top, left);
    // Header plus rows 5..7; row header plus columns 1 and 3 (2 hidden).
    EXPECT_EQ(top, grid.rowHeightTwips(0) + grid.rowHeightTwips(5) + grid.rowHeightTwips(6) + grid.rowHeightTwips(7));
    EXPECT_EQ(left, grid.colWidthTwips(0) + grid.colWidthTwips(1) + grid.colWidthTwips(3));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.width(), 2175 / 15);
    EXPECT_EQ(frame.x(), (view.x() * 15 + left) / 15);
    EXPECT_EQ(frame.y() + frame.height(), (view.y() * 15 + top) / 15);
    EXPECT_EQ(frame.label()->text(), QString(10, u'床') + "\n" + QString(10, u'床'));
    EXPECT_EQ(frame.label()->objectName(), "lblDispCheck");
    // The frame ends where the view draws the cell's top edge.
    const QPoint cellTop = view.viewport()->mapTo(&form, view.cellRect(4, 8).topLeft());
    EXPECT_NEAR(frame.y() + frame.height(), cellTop.y(), 3);
    EXPECT_NEAR(frame.x(), cellTop.x(), 3);
}

TEST(RowSearch, JumpsToTheSequenceNumber)
{
    GridModel grid(5, 100);
    for (int r = 1; r <= 100; ++r)
        grid.setText(3, r, QString::number(r * 10));
    grid.setText(3, 50, "");
    const struct { const char* seq; int top, active; } cases[] = {{"50", 5, 5}, {"950", 81, 95}, {"1000", 81, 100}};
    for (const auto& c : cases) {
        ASSERT_TRUE(FindSeq::FindSeqRow(grid, 3, c.seq)) << c.seq;
        EXPECT_EQ(grid.topRow(), c.top);
        EXPECT_EQ(grid.activeRow(), c.active);
        EXPECT_EQ(grid.activeCol(), 1);
    }
    EXPECT_FALSE(FindSeq::FindSeqRow(grid, 3, "500")); // its row is blank

    EXPECT_THROW(FindSeq::FindSeqRow(grid, 3, "x"), platform::Error);
    grid.setText(3, 1, "abc");
    EXPECT_THROW(FindSeq::FindSeqRow(grid, 3, "20"), platform::Error);
}

TEST_F(TakeoffFormulas, ChoiceKeepsTypedFormulaOnNewLine)
{
    SS.setText(1, 3, "line3");
    SS.setText(1, 4, "line4");
    SS.setText(1, 10, "last");
    SS.setText(24, 3, "2*3.5");
    SS.setText(22, 3, "2");
    Set_AutoShikiCell(SS, 3, "A", 0, formulas);
    EXPECT_EQ(SS.text(24, 3), "W*H2A@A/0");
    EXPECT_TRUE(SS.isLocked(24, 3));
    EXPECT_EQ(SS.backColor(24, 3), QColor(192, 192, 192));
    EXPECT_EQ(SS.text(24, 4), "2*3.5");
    EXPECT_EQ(SS.text(1, 5), "line4");
    EXPECT_EQ(SS.maxRows(), 11);
    EXPECT_EQ(SS.text(1, 11), "last"); // the grid grew instead of losing its last line

    // A choice with its own formula text uses it; a locked cell is refilled in place.
    SS.setText(22, 3, "3 L*2 ");
    Set_AutoShikiCell(SS, 3, "A", 0, formulas);
    EXPECT_EQ(SS.text(24, 3), "L*2@A/0");
    EXPECT_EQ(SS.maxRows(), 11);

    // Clearing the choice opens the cell again.
    SS.setText(22, 3, " ");
    Set_AutoShikiCell(SS, 3, "A", 0, formulas);
    EXPECT_FALSE(SS.isLocked(24, 3));
    EXPECT_EQ(SS.backColor(24, 3), QColor(255, 255, 255));
    EXPECT_EQ(SS.text(24, 3), "");

    // ... but leaves a typed formula of an open cell alone.
    SS.setText(24, 4, "typed");
    SS.setText(22, 4, "");
    Set_AutoShikiCell(SS, 4, "A", 0, formulas);
    EXPECT_EQ(SS.text(24, 4), "typed");

    // A missing automatic formula is still written and locked.
    SS.setText(24, 6, "");
    SS.setText(22, 6, "9");
    Set_AutoShikiCell(SS, 6, "A", 0, formulas);
    EXPECT_EQ(SS.text(24, 6), "@A/0");
    EXPECT_TRUE(SS.isLocked(24, 6));
}

TEST_F(TakeoffFormulas, ApplyRefillsEveryChosenLine)
{
    SS.setText(22, 1, "1");
    SS.setText(22, 2, "");
    SS.setText(24, 2, "own");
    SS.setText(22, 4, "3 old text");
    SS.setText(22, 5, " x");
    Apply_AutoShiki(SS, 1, "B", formulas);
    EXPECT_EQ(SS.text(24, 1), "W*H1B@B/1");
    EXPECT_EQ(SS.text(24, 2), "own");
    EXPECT_EQ(SS.text(24, 4), "W*H3B@B/1");
    EXPECT_EQ(SS.text(24, 5), "W*H0B@B/1"); // a blank first character is code 0
    EXPECT_EQ(formulas.lookups, (std::vector<int>{1, 3, 0}));
}

} // namespace checklabel_test
