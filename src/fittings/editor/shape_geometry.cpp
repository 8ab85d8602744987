/*
 * Builds a fitting's outline as one polygon from its sizes and computes the area from that same
 * polygon. OutlineArea sees nothing but the ShapeOutline, so ShapeOf must give the corners in
 * order round the shape, in either direction. SealingOf stands apart and looks up fixed counts.
 */
#include "fittings/editor/shape_geometry.h"

#include <cmath>

namespace fittings::editor {

ShapeOutline ShapeOf(int shape, double W, double H, double A, double B)
{
    ShapeOutline s;
    auto poly = [&](std::initializer_list<QPointF> pts) { s.outline = QPolygonF(QList<QPointF>(pts)); };
    // Margins that centre an A × B notch: W 10 and A 4 give cx 3, so the notch of shape 5 runs
    // from 3 to 7. The outlines assume A up to W and B up to H.
    const double cx = (W - A) / 2, cy = (H - B) / 2;
    switch (shape) {
    case 1: poly({{A, 0}, {W, 0}, {W, H}, {0, H}, {0, B}, {A, B}}); break;
    case 2: poly({{0, 0}, {W - A, 0}, {W - A, B}, {W, B}, {W, H}, {0, H}}); break;
    case 3: poly({{0, 0}, {W, 0}, {W, H - B}, {W - A, H - B}, {W - A, H}, {0, H}}); break;
    case 4: poly({{0, 0}, {W, 0}, {W, H}, {A, H}, {A, H - B}, {0, H - B}}); break;
    case 5: poly({{0, 0}, {cx, 0}, {cx, B}, {cx + A, B}, {cx + A, 0}, {W, 0}, {W, H}, {0, H}}); break;
    case 6: poly({{0, 0}, {W, 0}, {W, cy}, {W - A, cy}, {W - A, cy + B}, {W, cy + B}, {W, H}, {0, H}}); break;
    case 7: poly({{0, 0}, {W, 0}, {W, H}, {cx + A, H}, {cx + A, H - B}, {cx, H - B}, {cx, H}, {0, H}}); break;
    case 8: poly({{0, 0}, {W, 0}, {W, H}, {0, H}, {0, cy + B}, {A, cy + B}, {A, cy}, {0, cy}}); break;
    case 9: poly({{0, 0}, {A, 0}, {A, B}, {W, B}, {W, H}, {0, H}}); break;
    case 11: poly({{W - A, 0}, {W, 0}, {W, H}, {0, H}, {0, B}, {W - A, B}}); break;
    case 10: poly({{0, 0}, {W - A, 0}, {W - A, H - B}, {W, H - B}, {W, H}, {0, H}}); break;
    case 12: poly({{0, 0}, {W, 0}, {W, B}, {W - A, B}, {W - A, H}, {0, H}}); break;
    // The polygon is only the box round the circle: W 5 gives a 10 × 10 box, from which
    // OutlineArea takes radius 5 and area 78.5.
    case 13:
        s.circle = true;
        poly({{0, 0}, {2 * W, 0}, {2 * W, 2 * W}, {0, 2 * W}});
        break;
    default: poly({{0, 0}, {W, 0}, {W, H}, {0, H}}); break;
    }
    return s;
}

double OutlineArea(const ShapeOutline& s)
{
    if (s.circle) {
        const double r = s.outline.boundingRect().width() / 2;
        return r * r * 3.14;
    }
    double twice = 0;
    const QPolygonF& p = s.outline;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF& a = p[i];
        const QPointF& b = p[(i + 1) % p.size()];
        // Cross products summed round the outline, the last corner joined to the first: shape 1
        // with W 10, H 8, A 3, B 2 sums to 148, and half of it is 74 = 10*8 - 3*2.
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

SealingRuns SealingOf(int index)
{
    static constexpr SealingRuns kRuns[kSealingPatterns] = {{2, 2}, {4, 2}, {2, 4}, {4, 4}, {2, 6}, {6, 2}, {6, 6}};
    return index >= 0 && index < kSealingPatterns ? kRuns[index] : SealingRuns{};
}

} // namespace fittings::editor
