#pragma once
// The outlines of the fourteen fitting shapes, from which the shape buttons
// and the large shape picture are drawn. One table gives each shape's
// outline in the body's sizes W, H, A and B, so the picture and the area
// formula of the shape (KeisanSiki) cannot disagree: the outline's area is
// the formula's value.
//
// Shapes 1 to 4 cut an A × B corner (top left, top right, bottom right,
// bottom left), 5 to 8 an A × B notch in the middle of the top, right,
// bottom and left edge; 9 and 11 put an A × B head on the left or right of
// the top of a W × (H - B) body, 10 and 12 an A × B wing at the foot or the
// head of the right side of a (W - A) × H body; 13 is a circle of radius W;
// 0 (and any other code) is the plain W × H rectangle.
#include <QPolygonF>

namespace fittings::editor {

struct ShapeOutline {
    bool circle = false; // shape 13: centre (W, W), radius W
    QPolygonF outline;   // y grows downwards, the box 0..W × 0..H
};

// The outline of shape `shape` for the sizes (any unit).
ShapeOutline ShapeOf(int shape, double W, double H, double A, double B);
// The area of an outline (the circle with 3.14, as the formula has it).
double OutlineArea(const ShapeOutline& s);

// The glass-sealing patterns (buttons 0 to 6 of ｶﾞﾗｽｼｰﾘﾝｸﾞ): how many times
// the sealing runs along the width and along the height of the glass (both
// sides of each of two panes, three ...). The picture draws these runs and
// the formula counts them: "w*W+h*H". {0, 0} outside 0..6.
struct SealingRuns {
    int w = 0, h = 0;
};
SealingRuns SealingOf(int index);
inline constexpr int kSealingPatterns = 7;

} // namespace fittings::editor
