#pragma once
// The drawing of a shot outline into a drawing scene: every side as a line
// or an arc with its label at its middle (the symbol, or the symbol, ")" and
// the length with two decimals), each side's element carrying its length at
// the number slot and its symbol at the text slot, then the whole drawing in
// view. The take-off screen's outline views, the enlarged viewer and the
// calculation sheet draw outlines this way.
#include <QString>
#include <vector>

namespace platform { class Value; }
namespace platform::db { class Connection; }
namespace platform::drawing { class Scene; }

namespace takeoff::shot {

// One side of `O_ショット座標`, in the shot program's drawing units.
struct Side {
    QString symbol;
    double length = 0;
    bool arc = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;        // straight side: from, to
    double cx = 0, cy = 0, radius = 0, start = 0, end = 0;  // arc: centre, radius, angles (degrees)
};

struct Outline {
    int charSize = 0;  // `文字サイズ` as a whole number (0 when empty)
    std::vector<Side> sides;
};

// The outline `code` as stored, its sides in `枝番` order. Database errors
// pass to the caller.
Outline readOutline(platform::db::Connection& db, long long code);

// Label modes: the symbol with ")" and the length, or the symbol alone.
enum class Labels { SymbolAndLength = 0, SymbolOnly = 1 };

// Empties `scene`, draws the outline into it and fits the view.
void drawOutline(platform::drawing::Scene& scene, const Outline& outline, Labels labels = Labels::SymbolAndLength);

// A stored number read leniently: Null, empty or not numeric text is 0.
double storedNumber(const platform::Value& v);

// The length as the element keeps it and the label shows it: two decimals
// half up.
double labelLength(double length);

} // namespace takeoff::shot
