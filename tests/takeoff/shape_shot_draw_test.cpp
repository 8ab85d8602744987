// Shot outlines drawn into the drawing scene: lines and arcs with their
// labels, the length and symbol attached to each side, and a side found and
// highlighted by its symbol in the rendered image.
#include "platform/drawing/scene.h"
#include "takeoff/shape/shot_draw.h"

#include <QImage>
#include <gtest/gtest.h>

namespace shape_shot_draw_test {

using namespace takeoff::shot;
namespace dr = platform::drawing;

namespace {

Side line(const char* symbol, double length, double x1, double y1, double x2, double y2)
{
    Side s;
    s.symbol = QString::fromLatin1(symbol);
    s.length = length;
    s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
    return s;
}

// A 5.2 × 3 room drawn in millimetres.
Outline rectangle()
{
    Outline o;
    o.charSize = 300;
    o.sides = {line("aa", 5.2, 0, 0, 5200, 0), line("ab", 3, 5200, 0, 5200, 3000), line("ac", 5.126, 5200, 3000, 0, 3000),
               line("ad", 3, 0, 3000, 0, 0)};
    return o;
}

std::vector<const dr::Entity*> ofKind(const dr::Scene& s, dr::Kind k)
{
    std::vector<const dr::Entity*> r;
    for (const dr::Entity& e : s.entities())
        if (e.kind == k)
            r.push_back(&e);
    return r;
}

} // namespace

TEST(ShotDraw, StraightSidesCarryLengthSymbolAndMiddleLabels)
{
    dr::Scene scene;
    scene.addLine({-1e6, 0}, {0, 0});  // emptied first
    drawOutline(scene, rectangle());
    const auto lines = ofKind(scene, dr::Kind::Line);
    const auto texts = ofKind(scene, dr::Kind::Text);
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0]->text, QStringLiteral("aa)5.20"));
    EXPECT_DOUBLE_EQ(texts[0]->points[0].x(), 2600);
    EXPECT_NEAR(texts[0]->points[0].y(), 0, 1e-9);
    EXPECT_DOUBLE_EQ(texts[0]->height, 300);
    // 5.126 is kept and shown as 5.13
    EXPECT_EQ(texts[2]->text, QStringLiteral("ac)5.13"));
    EXPECT_DOUBLE_EQ(lines[2]->number(), 5.13);
    EXPECT_EQ(lines[2]->symbol(), QStringLiteral("ac"));
    // fitted to the drawing (texts included)
    EXPECT_LE(scene.viewWindow().left(), 0);
    EXPECT_GE(scene.viewWindow().right(), 5200);

    drawOutline(scene, rectangle(), Labels::SymbolOnly);
    EXPECT_EQ(ofKind(scene, dr::Kind::Text)[1]->text, QStringLiteral("ab"));
}

TEST(ShotDraw, ArcThroughZeroLabelledAtItsMiddle)
{
    Outline o;
    o.charSize = 1;
    Side a;
    a.symbol = QStringLiteral("aa");
    a.length = 1.57;
    a.arc = true;
    a.cx = 10, a.cy = 10, a.radius = 2, a.start = 300, a.end = 30;
    o.sides = {a};
    dr::Scene scene;
    drawOutline(scene, o);
    const auto arcs = ofKind(scene, dr::Kind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_DOUBLE_EQ(arcs[0]->startAngle, 300);
    EXPECT_DOUBLE_EQ(arcs[0]->endAngle, 30);
    const QPointF label = ofKind(scene, dr::Kind::Text)[0]->points[0];
    const QPointF expected = dr::pointAt({10, 10}, 345, 2);
    EXPECT_NEAR(label.x(), expected.x(), 1e-9);
    EXPECT_NEAR(label.y(), expected.y(), 1e-9);
}

TEST(ShotDraw, EmptyOutlineEmptiesTheScene)
{
    dr::Scene scene;
    scene.addLine({0, 0}, {1, 1});
    drawOutline(scene, Outline{});
    EXPECT_EQ(scene.count(), 0);
}

TEST(ShotDraw, SideHighlightedBySymbolShowsInTheImage)
{
    dr::Scene scene;
    drawOutline(scene, rectangle());
    const int ab = scene.findBySymbol(QStringLiteral("ab"));
    ASSERT_NE(ab, 0);
    scene.setHighlight(ab, true);
    const QSize size(400, 300);
    const QImage img = scene.renderImage(size);
    const QTransform t = scene.toPixels(size);
    auto red = [&](QPointF drawing) {
        const QPoint p = t.map(drawing).toPoint();
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = img.pixelColor(p.x() + dx, p.y());
            if (c.red() > 180 && c.green() < 100)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(red({5200, 800}));   // on ab, away from its label
    EXPECT_FALSE(red({0, 800}));     // ad is not highlighted
}

} // namespace shape_shot_draw_test
