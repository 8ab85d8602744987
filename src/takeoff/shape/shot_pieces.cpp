/*
 * Reads the area pieces of an outline and draws them numbered, either into a given scene or
 * straight into an image. Drawing runs in two passes, because the height of the numbers depends on
 * the view that fitting the finished geometry gives. The labels are therefore collected with their
 * positions first and added after the fit.
 */
#include "takeoff/shape/shot_pieces.h"

#include "platform/db/connection.h"
#include "platform/drawing/scene.h"
#include "takeoff/shape/shot_draw.h"

#include <QPainter>
#include <cmath>

namespace takeoff::shot {

using platform::Value;
namespace dr = platform::drawing;

namespace {

QPointF centroid(const std::vector<QPointF>& pts)
{
    QPointF c;
    for (QPointF p : pts)
        c += p;
    // No points give the origin instead of a division by zero.
    return pts.empty() ? c : c / double(pts.size());
}

} // namespace

std::vector<Piece> readPieces(platform::db::Connection& db, long long code)
{
    std::vector<Piece> out;
    auto rs = db.query(QStringLiteral("SELECT ID, 円弧フラグ, X1, Y1, X2, Y2, X3, Y3, 中心X, 中心Y, 半径, 始角, 終角 "
                                      "FROM O_ショット三角形 WHERE ショットコード = ? ORDER BY 枝番"),
                       {Value(code)});
    for (; !rs->eof(); rs->moveNext()) {
        Piece p;
        p.id = rs->value(0).toDisplayText().trimmed();
        p.arc = storedNumber(rs->value(1)) != 0;
        // The targets stand in the order of the SELECT list from its third column on, hence i + 2;
        // list and query must change together.
        double* f[] = {&p.x1, &p.y1, &p.x2, &p.y2, &p.x3, &p.y3, &p.cx, &p.cy, &p.radius, &p.start, &p.end};
        for (int i = 0; i < 11; ++i)
            *f[i] = storedNumber(rs->value(i + 2));
        out.push_back(std::move(p));
    }
    return out;
}

bool anyPieces(platform::db::Connection& db)
{
    // Counts the rows of all outlines, not those of one.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM O_ショット三角形")).toInt() > 0;
}

void drawPieces(dr::Scene& scene, const std::vector<Piece>& pieces, QSize pixels)
{
    scene.clear();
    struct Label {
        QPointF at;
        QString id;
    };
    std::vector<Label> labels;
    for (const Piece& p : pieces) {
        if (!p.arc) {
            const std::vector<QPointF> pts{{p.x1, p.y1}, {p.x2, p.y2}, {p.x3, p.y3}};
            scene.addPolyline(pts, true);
            labels.push_back({centroid(pts), p.id});
        } else {
            const QPointF c(p.cx, p.cy);
            // The radius is stored in metres, while the centre is already in drawing units, 1000
            // to the metre.
            const double r = p.radius * 1000;
            scene.addArc(c, r, p.start, p.end);
            const QPointF a = dr::pointAt(c, p.start, r), b = dr::pointAt(c, p.end, r);
            scene.addLine(a, b);
            const double mid = p.start + dr::arcSweep(p.start, p.end) / 2;
            // Halfway between the middle of the arc and the middle of the chord, so the number
            // stands inside the segment. A half circle of radius 2000 has its number 1000 from the
            // centre.
            labels.push_back({(dr::pointAt(c, mid, r) + (a + b) / 2) / 2, p.id});
        }
    }
    scene.fit();
    // Drawing units per pixel: a view 6000 wide on 400 pixels gives 15, so the numbers are 180
    // units high. A picture without width gives 0 instead of a division by zero.
    const double s = pixels.width() > 0 ? scene.viewWindow().width() / pixels.width() : 0;
    const double height = 12 * s;  // the numbers keep one size on the picture whatever the outline's size
    for (const Label& l : labels) {
        bool ok = false;
        const double n = l.id.toDouble(&ok);
        // A numeric ID is shown as a whole number, "3.0" as "3"; other text is shown as it is.
        scene.addText(l.at, ok ? QString::number(std::llround(n)) : l.id, height, 0, Qt::AlignCenter);
    }
    const QRectF b = scene.viewWindow();
    // A view of 3000 by 4000 has the diagonal 5000 and gets a margin of 100 on each side.
    const double m = std::hypot(b.width(), b.height()) / 50;
    scene.setViewWindow(b.left() - m, b.top() - m, b.right() + m, b.bottom() + m);
}

QImage renderPieces(const std::vector<Piece>& pieces, QSize pixels)
{
    dr::Scene scene;
    // The picture size must be the one passed to renderImage, since the text height is worked out
    // from it.
    drawPieces(scene, pieces, pixels);
    return scene.renderImage(pixels);
}

} // namespace takeoff::shot
