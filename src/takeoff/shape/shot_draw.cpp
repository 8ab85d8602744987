/*
 * Loads a stored outline from the database and turns it into labelled scene elements. The two
 * halves meet in the Outline value: readOutline fills it through storedNumber, and drawOutline
 * uses it without touching the database. labelLength gives one rounded length for both the label
 * text and the number kept on the element, so the two agree.
 */
#include "takeoff/shape/shot_draw.h"

#include "platform/db/connection.h"
#include "platform/drawing/scene.h"

#include <cmath>

namespace takeoff::shot {

using platform::Value;
namespace dr = platform::drawing;

double storedNumber(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isNumeric())
        return v.toDouble();
    bool ok = false;
    const double d = v.toDisplayText().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

double labelLength(double length)
{
    // The 1e-9 lifts a product that binary rounding left just under the half: 2.345 * 100 may come
    // out as 234.49999999999997 and still gives 2.35. Rounding the absolute value makes -2.345
    // give -2.35.
    const double r = std::floor(std::fabs(length) * 100 + 0.5 + 1e-9) / 100;
    return length < 0 ? -r : r;
}

Outline readOutline(platform::db::Connection& db, long long code)
{
    Outline o;
    const Value size = db.scalar(QStringLiteral("SELECT 文字サイズ FROM O_ショット WHERE ショットコード = ?"), {Value(code)});
    o.charSize = int(std::lround(storedNumber(size)));
    auto rs = db.query(QStringLiteral("SELECT 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, 終点X座標, 終点Y座標, "
                                      "中心X座標, 中心Y座標, 半径, 始角, 終角 FROM O_ショット座標 "
                                      "WHERE ショットコード = ? ORDER BY 枝番"),
                       {Value(code)});
    // The column numbers below follow the order of the SELECT list, so a column added there shifts
    // them.
    for (; !rs->eof(); rs->moveNext()) {
        Side s;
        s.symbol = rs->value(0).toDisplayText().trimmed();
        s.length = storedNumber(rs->value(1));
        s.arc = storedNumber(rs->value(2)) != 0;
        s.x1 = storedNumber(rs->value(3));
        s.y1 = storedNumber(rs->value(4));
        s.x2 = storedNumber(rs->value(5));
        s.y2 = storedNumber(rs->value(6));
        s.cx = storedNumber(rs->value(7));
        s.cy = storedNumber(rs->value(8));
        s.radius = storedNumber(rs->value(9));
        s.start = storedNumber(rs->value(10));
        s.end = storedNumber(rs->value(11));
        o.sides.push_back(std::move(s));
    }
    return o;
}

void drawOutline(dr::Scene& scene, const Outline& outline, Labels labels)
{
    scene.clear();
    const double height = outline.charSize;
    for (const Side& s : outline.sides) {
        const double length = labelLength(s.length);
        const QString label = labels == Labels::SymbolOnly
            ? s.symbol
            : s.symbol + QLatin1Char(')') + QString::number(length, 'f', 2);
        int id = 0;
        QPointF at;
        if (!s.arc) {
            const QPointF a(s.x1, s.y1), b(s.x2, s.y2);
            id = scene.addLine(a, b);
            at = dr::pointAt(a, dr::angleOf(b.x() - a.x(), b.y() - a.y()), dr::distance(a, b) / 2);
        } else {
            id = scene.addArc({s.cx, s.cy}, s.radius, s.start, s.end);
            double end = s.end;
            // An arc through 0 degrees has its end below its start. From 270 to 90 the end becomes
            // 450 and the label stands at 360; without the turn it would stand at 180, opposite
            // the arc. Whole degrees are compared, so ends within one degree do not count as a
            // wrap.
            if (std::trunc(end) < std::trunc(s.start))
                end += 360;
            at = dr::pointAt({s.cx, s.cy}, s.start + (end - s.start) / 2, s.radius);
        }
        scene.addText(at, label, height, 0, Qt::AlignHCenter | Qt::AlignVCenter);
        // The id is that of the line or arc, not of the text just added.
        scene.setData(id, dr::NumberSlot, length);
        scene.setData(id, dr::TextSlot, s.symbol);
    }
    scene.fit();
}

} // namespace takeoff::shot
