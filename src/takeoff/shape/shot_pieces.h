#pragma once
// The area breakdown of a shot outline (`O_ショット三角形`) as a drawing for
// the calculation sheet: every triangle as a closed polyline, every arc
// segment as its arc and chord, and the piece's number at its middle;
// rendered straight into an image of the sheet picture's size.
#include <QImage>
#include <QString>
#include <vector>

namespace platform::db { class Connection; }
namespace platform::drawing { class Scene; }

namespace takeoff::shot {

struct Piece {
    QString id;
    bool arc = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;  // triangle corners
    double cx = 0, cy = 0, radius = 0, start = 0, end = 0;  // arc segment: radius in metres, angles in degrees
};

// The pieces of outline `code` in `枝番` order.
std::vector<Piece> readPieces(platform::db::Connection& db, long long code);
// Whether any outline has pieces.
bool anyPieces(platform::db::Connection& db);

// Draws the pieces into `scene` (emptied first) for a picture of `pixels`:
// the numbers 12 pixels high, the view widened by 1/50 of the drawing's
// diagonal on every side.
void drawPieces(platform::drawing::Scene& scene, const std::vector<Piece>& pieces, QSize pixels);
// The pieces rendered into an image of `pixels` (the sheet picture's size).
QImage renderPieces(const std::vector<Piece>& pieces, QSize pixels);

} // namespace takeoff::shot
