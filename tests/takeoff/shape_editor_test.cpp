// The room shape editor's logic: box layout, selector steps, the pillar and
// void grid (deduction kinds, close-up, refusals, hand-over, filling), and
// the offscreen drawings of a room shape and of an outline's area pieces.
#include "platform/drawing/scene.h"
#include "takeoff/shape/heya_shape_edit.h"
#include "takeoff/shape/shape_paint.h"
#include "takeoff/shape/shot_pieces.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace shape_editor_test {

using namespace takeoff::shape;
using platform::GridModel;

namespace {

// The editor's pillar grid, captioned and locked.
struct PillarGrid : GridModel {
    PillarGrid() : GridModel(pillar::ColCount, pillar::Rows) { setUpPillarGrid(*this); }
};

// Sets just the two typed cells, as raw text. The mark, area and length are worked out by
// leavePillarCell or calcPillarRow, so a test that reads them runs one of these on the row after
// put.
void put(GridModel& g, int row, const char* x, const char* y)
{
    g.setText(pillar::X, row, QString::fromLatin1(x));
    g.setText(pillar::Y, row, QString::fromLatin1(y));
}

} // namespace

TEST(ShapeEditor, BoxesAndSelector)
{
    // The numbers are the digits kept before the point and the decimals. Excess leading digits are
    // dropped, so 1234.5 becomes 234.50, while a shorter number such as 1.5 is filled up behind
    // the point but not in front of it.
    EXPECT_EQ(fixedText(QStringLiteral("1234.5"), 3, 2), QStringLiteral("234.50"));
    EXPECT_EQ(fixedText(QStringLiteral("1.5"), 3, 2), QStringLiteral("1.50"));
    EXPECT_EQ(fixedText(QStringLiteral("60"), 3, 0), QStringLiteral("60"));
    // Text that is no number yields no result at all, where numOrZero falls back to 0.
    EXPECT_FALSE(fixedText(QStringLiteral("abc"), 3, 2));
    EXPECT_DOUBLE_EQ(numOrZero(QStringLiteral("x")), 0);
    // a corner steps 0 → 1 → 2 → 0, a mid-side 0 → 1 → 0
    int s = 0;
    for (int expected : {1, 2, 0}) {
        s = nextState(selectorPosition(0), s);
        EXPECT_EQ(s, expected);
    }
    EXPECT_EQ(nextState(selectorPosition(1), 1), 0);
    EXPECT_EQ(selectorPosition(7), RightLow);
    EXPECT_EQ(enterRing().size(), 20u);
    EXPECT_EQ(enterRing()[4], (RingStop{LeftUp, 1}));
}

TEST(ShapeEditor, PillarRowPerDeductionKind)
{
    // 0.6 × 0.6 = 0.36 ㎡: deducted with kinds 0 and 2, exempt with 1; 2.40 always
    const std::pair<int, const char*> cases[] = {{0, "0.36"}, {1, "0.00"}, {2, "0.36"}};
    for (const auto& [kind, area] : cases) {
        // A new grid for each kind, so that no area worked out under the previous kind can satisfy
        // the checks.
        PillarGrid g;
        put(g, 1, "0.6", "0.6");
        // Leaving the cell rewrites the typed 0.6 as 0.60 and fills the derived cells. Kind 1
        // spares an area that is not above 0.5, hence 0.00 for 0.36, but the length 2 × (0.6 +
        // 0.6) = 2.40 does not depend on the kind.
        ASSERT_TRUE(leavePillarCell(g, pillar::X, 1, kind));
        EXPECT_EQ(g.text(pillar::X, 1), QStringLiteral("0.60"));
        EXPECT_EQ(g.text(pillar::Area, 1), QString::fromLatin1(area)) << kind;
        EXPECT_EQ(g.text(pillar::Length, 1), QStringLiteral("2.40"));
        EXPECT_EQ(g.text(pillar::Kigo, 1), QStringLiteral("ma"));
        const PillarRows r = pillarsOf(g);
        ASSERT_EQ(r.rows.size(), 1u);
        // Dimensions are handed over in hundredths without a point (0.60 becomes 60), while the
        // length keeps its decimal text.
        EXPECT_EQ(r.rows[0].x, QStringLiteral("60"));
        EXPECT_EQ(r.rows[0].syucho, QStringLiteral("2.40"));
        EXPECT_EQ(r.area.toDouble(), kind == 1 ? 0 : 0.36);
    }
    PillarGrid g;
    g.setText(pillar::X, 1, QStringLiteral("1.0x"));
    EXPECT_FALSE(leavePillarCell(g, pillar::X, 1, 0));
}

TEST(ShapeEditor, PillarCheckClosesUpAndRefuses)
{
    PillarGrid g;
    put(g, 1, "1.00", "1.00");
    put(g, 3, "0.50", "2.00");
    for (int r : {1, 3})
        calcPillarRow(g, r, 0);
    // An empty message means accepted. The call also changes the grid: it closes the gap at row 2,
    // and the moved row carries the mark of its new place, so row numbers noted before the check
    // no longer hold.
    EXPECT_TRUE(checkPillars(g, 5, 4, 0).isEmpty());
    EXPECT_EQ(g.text(pillar::Kigo, 2), QStringLiteral("mb"));  // row 3 moved up
    EXPECT_EQ(g.text(pillar::Y, 2), QStringLiteral("2.00"));
    EXPECT_EQ(lastPillarRow(g), 2);
    EXPECT_EQ(pillarsOf(g).rows.size(), 2u);

    // Typed in row 4 but reported as row 3: the gap is closed before the missing Y is looked for,
    // so the message matches what the grid then shows.
    put(g, 4, "1.00", "");
    EXPECT_EQ(checkPillars(g, 5, 4, 0), QStringLiteral("3行目Y方向が入力されていません。"));  // closed up to row 3

    // Each pillar of 4.00 would fit the 3 × 2 = 6.00 floor alone; it is their sum of 8.00 that is
    // refused.
    PillarGrid big;
    put(big, 1, "2.00", "2.00");
    put(big, 2, "2.00", "2.00");
    for (int r : {1, 2})
        calcPillarRow(big, r, 0);
    EXPECT_EQ(checkPillars(big, 3, 2, 0), QStringLiteral("中抜き設定の合計面積が床面積より大きくなるような設定はできません。"));
}

TEST(ShapeEditor, PillarGridFilledFromTableOrRegisteredRows)
{
    const std::vector<takeoff::HashiraBufRow> table{{"1", "ma", "5", "100", "0.05", "2.10"},
                                                 {"2", "mb", "100", "100", "1", "4"}};
    const std::vector<takeoff::HashiraBufRow> buf{{"1", "ma", "60", "60", "0.36", "2.40"}};
    PillarGrid g;
    // Two table rows against one registered row: the table wins, and its X of 5 hundredths appears
    // as 0.05.
    loadPillars(g, table, buf, true);  // the table holds more rows than were registered
    EXPECT_EQ(g.text(pillar::X, 1), QStringLiteral("0.05"));
    EXPECT_EQ(g.text(pillar::Y, 1), QStringLiteral("1.00"));
    EXPECT_EQ(lastPillarRow(g), 2);
    // With one row on each side the registered row wins, giving 0.60 instead of 0.05. The second
    // row of the previous filling must be gone too.
    loadPillars(g, {table[0]}, buf, true);
    EXPECT_EQ(g.text(pillar::X, 1), QStringLiteral("0.60"));
    EXPECT_EQ(lastPillarRow(g), 1);
    // With the flag off and an empty table the registered row is not used, and the grid ends up
    // empty.
    loadPillars(g, {}, buf, false);
    EXPECT_EQ(lastPillarRow(g), 0);
}

TEST(ShapeEditor, DrawingShowsTheOutlineAndShadesTheOutside)
{
    Shape s;
    s.X = 6;
    s.Y = 4;
    s.cuts[LeftUp] = {1, 2, 2, 0};
    const Result r = calc(s);
    // Gray beforehand, so a white pixel inside the room proves that the room was painted.
    QImage img(460, 460, QImage::Format_ARGB32);
    img.fill(Qt::gray);
    {
        // The painter has its own block because its destructor ends the painting, which must be
        // over before pixels are read.
        QPainter p(&img);
        paintShape(p, r, QRectF(0, 0, 460, 460));
    }
    // frame (80, 80) 300 × 200 pixels; the notch takes its top-left 100 × 100
    auto is = [&](int x, int y, QColor c) { return img.pixelColor(x, y) == c; };
    EXPECT_TRUE(is(10, 10, outsideColor()));     // outside the frame
    EXPECT_TRUE(is(120, 120, outsideColor()));   // inside the notch
    EXPECT_TRUE(is(300, 230, Qt::white));        // inside the room
    EXPECT_TRUE(is(20, 420, outsideColor()));
    // the outline: the notch's vertical edge at x = 180 (80 + 100)
    bool edge = false;
    // A few pixels either side are searched, since pen width and rounding may shift the dark line
    // off x = 180.
    for (int x = 178; x <= 182; ++x)
        edge = edge || img.pixelColor(x, 120).lightness() < 80;
    EXPECT_TRUE(edge);
    // no room: the whole picture shaded
    QImage blank(100, 100, QImage::Format_ARGB32);
    {
        QPainter p(&blank);
        paintShape(p, Result{}, QRectF(0, 0, 100, 100));
    }
    EXPECT_TRUE(blank.pixelColor(50, 50) == outsideColor());
}

TEST(ShapeEditor, AreaPiecesRenderedAtTheSheetPictureSize)
{
    // The two triangles share the diagonal from (4000, 0) to (0, 3000) and together fill a 4000 ×
    // 3000 rectangle.
    takeoff::shot::Piece t1{QStringLiteral("1"), false, 0, 0, 4000, 0, 0, 3000};
    takeoff::shot::Piece t2{QStringLiteral("2"), false, 4000, 0, 4000, 3000, 0, 3000};
    takeoff::shot::Piece arc;
    arc.id = QStringLiteral("3");
    arc.arc = true;
    // The centre is in thousandths but the radius in whole units: 1.5 reaches 1500 to the right of
    // x = 4000. From 270 to 90 degrees the arc is a half circle standing on the rectangle's right
    // side.
    arc.cx = 4000, arc.cy = 1500, arc.radius = 1.5, arc.start = 270, arc.end = 90;
    platform::drawing::Scene scene;
    takeoff::shot::drawPieces(scene, {t1, t2, arc}, {300, 200});
    // Each triangle gives one polyline, the arc piece an arc and its chord, and each of the three
    // pieces one text.
    int polylines = 0, arcs = 0, lines = 0, texts = 0;
    for (const auto& e : scene.entities()) {
        polylines += e.kind == platform::drawing::Kind::Polyline;
        arcs += e.kind == platform::drawing::Kind::Arc;
        lines += e.kind == platform::drawing::Kind::Line;
        texts += e.kind == platform::drawing::Kind::Text;
    }
    EXPECT_EQ(polylines, 2);
    EXPECT_EQ(arcs, 1);
    EXPECT_EQ(lines, 1);  // the chord
    EXPECT_EQ(texts, 3);
    const QImage img = takeoff::shot::renderPieces({t1, t2, arc}, {300, 200});
    EXPECT_EQ(img.size(), QSize(300, 200));
    // the arc reaches x = 5500, the right edge of the drawing
    const QPoint right = scene.toPixels({300, 200}).map(QPointF(5500, 1500)).toPoint();
    bool drawn = false;
    for (int dx = -2; dx <= 2; ++dx)
        drawn = drawn || img.pixelColor(right.x() + dx, right.y()).lightness() < 128;
    EXPECT_TRUE(drawn);
}

} // namespace shape_editor_test
