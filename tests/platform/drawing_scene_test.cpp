// The drawing scene: label-point geometry, the view window's zoom and pan,
// fit, attached values and rendering into an image checked by probe pixels.
#include "platform/drawing/scene.h"

#include <QImage>
#include <gtest/gtest.h>

namespace drawing_scene_test {

using namespace platform::drawing;

namespace {

bool dark(const QImage& img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    return c.red() < 128 && c.green() < 128 && c.blue() < 128;
}

bool reddish(const QImage& img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    return c.red() > 180 && c.green() < 100 && c.blue() < 100;
}

} // namespace

TEST(DrawingScene, LabelPointsAndArcSweep)
{
    EXPECT_DOUBLE_EQ(distance({0, 0}, {3, 4}), 5.0);
    EXPECT_NEAR(angleOf(1, 1), 45.0, 1e-12);
    EXPECT_NEAR(angleOf(0, -1), 270.0, 1e-12);
    const QPointF p = pointAt({1, 1}, 90, 2);
    EXPECT_NEAR(p.x(), 1.0, 1e-12);
    EXPECT_NEAR(p.y(), 3.0, 1e-12);
    // An arc from 300 to 30 degrees goes round through 0: 90 degrees.
    EXPECT_DOUBLE_EQ(arcSweep(300, 30), 90.0);
    EXPECT_DOUBLE_EQ(arcSweep(0, 360), 360.0);
}

TEST(DrawingScene, ZoomPanAndFit)
{
    Scene s;
    s.addLine({0, 0}, {10, 0});
    s.addArc({10, 5}, 5, 270, 90);  // the right half of a circle: x up to 15
    s.fit();
    EXPECT_NEAR(s.viewWindow().left(), 0, 1e-9);
    EXPECT_NEAR(s.viewWindow().right(), 15, 1e-9);
    EXPECT_NEAR(s.viewWindow().top(), 0, 1e-9);
    EXPECT_NEAR(s.viewWindow().bottom(), 10, 1e-9);

    s.setViewWindow(0, 0, 12, 6);
    s.zoomIn();  // centre (6, 3), half extents / 1.2
    EXPECT_NEAR(s.viewWindow().left(), 1, 1e-9);
    EXPECT_NEAR(s.viewWindow().right(), 11, 1e-9);
    EXPECT_NEAR(s.viewWindow().top(), 0.5, 1e-9);
    s.zoomOut();  // back where it was
    EXPECT_NEAR(s.viewWindow().left(), 0, 1e-9);
    EXPECT_NEAR(s.viewWindow().bottom(), 6, 1e-9);
    s.panStep(1, 0);  // a tenth of the width to the right
    EXPECT_NEAR(s.viewWindow().left(), 1.2, 1e-9);
    s.panStep(0, -1);  // down: a tenth of the height off y
    EXPECT_NEAR(s.viewWindow().top(), -0.6, 1e-9);
}

TEST(DrawingScene, AttachedValuesAndHitTest)
{
    Scene s;
    const int a = s.addLine({0, 0}, {10, 0});
    const int b = s.addLine({10, 0}, {10, 10});
    s.setData(a, NumberSlot, 10.0);
    s.setData(a, TextSlot, QStringLiteral("aa"));
    s.setData(b, TextSlot, QStringLiteral("ab"));
    s.setData(b, SlotCount, 1);  // out of range: ignored
    EXPECT_EQ(s.findBySymbol(QStringLiteral("ab")), b);
    EXPECT_EQ(s.findBySymbol(QStringLiteral("zz")), 0);
    EXPECT_DOUBLE_EQ(s.entity(a)->number(), 10.0);
    EXPECT_FALSE(s.data(b, SlotCount).isValid());
    s.setViewWindow(0, 0, 10, 10);
    const QSize size(100, 100);
    // the pixel on the right edge halfway up is on b
    EXPECT_EQ(s.entityAt(s.toPixels(size).map(QPointF(10, 5)), size), b);
    EXPECT_EQ(s.entityAt({50, 50}, size), 0);
}

TEST(DrawingScene, RendersLinesArcsTextsAndHighlight)
{
    Scene s;
    s.addPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    const int arc = s.addArc({50, 50}, 25, 0, 180);  // upper half
    s.addText({50, 50}, QStringLiteral("WWWW"), 10, 0, Qt::AlignHCenter | Qt::AlignTop);
    s.setViewWindow(-10, -10, 110, 110);  // 2 pixels a unit: (x, y) → (120 + 2(x − 50), 120 − 2(y − 50))
    s.setHighlight(arc, true);
    const QImage img = s.renderImage({240, 240});
    ASSERT_EQ(img.size(), QSize(240, 240));
    // the square's bottom and left edges (y upwards)
    EXPECT_TRUE(dark(img, 120, 220) || dark(img, 120, 219));
    EXPECT_TRUE(dark(img, 20, 120) || dark(img, 21, 120));
    EXPECT_FALSE(dark(img, 120, 200));
    // the highlighted arc's top at (50, 75), red; its lower half not drawn
    EXPECT_TRUE(reddish(img, 120, 70) || reddish(img, 120, 71));
    EXPECT_FALSE(reddish(img, 120, 170) || reddish(img, 120, 169));
    // the text hangs below its insertion point, centred
    bool textBelow = false;
    for (int y = 122; y < 142; ++y)
        for (int x = 100; x < 140; ++x)
            textBelow = textBelow || dark(img, x, y);
    EXPECT_TRUE(textBelow);
    bool textAbove = false;
    for (int y = 100; y < 118; ++y)
        for (int x = 100; x < 140; ++x)
            textAbove = textAbove || dark(img, x, y);
    EXPECT_FALSE(textAbove);
}

} // namespace drawing_scene_test
