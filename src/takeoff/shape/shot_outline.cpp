/*
 * Computes the areas of outline pieces and keeps the rows of an outline together across its three
 * tables. The area functions work on doubles and round to four decimals through round4;
 * deleteOutline and copyOutline both walk kTables, so an outline is removed or duplicated in all
 * three.
 */
#include "takeoff/shape/shot_outline.h"

#include "platform/db/connection.h"

#include <QStringList>
#include <cmath>

namespace takeoff::shot {

using platform::Currency;
using platform::Value;

namespace {

Currency round4(double v)
{
    // Half up on the absolute value at the fifth decimal.
    const double a = std::fabs(v) * 10000.0;
    // The 1e-9 makes up for products just under the half, so 1.00005 becomes 10001
    // ten-thousandths, 1.0001.
    const double r = std::floor(a + 0.5 + 1e-9);
    return Currency::fromScaled(static_cast<std::int64_t>(v < 0 ? -r : r));
}

const QString kTables[3] = {QStringLiteral("O_ショット"), QStringLiteral("O_ショット座標"),
                            QStringLiteral("O_ショット三角形")};

} // namespace

QString sideSymbol(int n)
{
    // Counts from 0 in base 26: n = 27 gives 1 and 0, "ba"; n = 200 gives 7 and 17, "hr".
    return QString(QChar(u'a' + (n - 1) / 26)) + QChar(u'a' + (n - 1) % 26);
}

Currency triangleArea(double a, double b, double c)
{
    const double s = (a + b + c) / 2;
    // Sides 3, 4, 5 give s = 6 and the root of 6*3*2*1, which is 6. The absolute values keep a
    // flat triangle, whose factor may round to just below 0, from giving a NaN.
    return round4(std::sqrt(s * std::fabs(s - a) * std::fabs(s - b) * std::fabs(s - c)));
}

Currency segmentArea(double radius, double arcLength, double chord)
{
    const double pi = 3.14159265358979;
    const double theta = arcLength / (6.28318530717958 * radius) * 360;
    const double sector = pi * radius * radius * theta / 360;
    const Currency sectorArea = round4(sector);
    if (theta == 180)
        return sectorArea;
    const double t = triangleArea(radius, radius, chord).toDouble();
    // The unrounded sector is used here, so only the triangle is rounded beforehand. A full circle
    // has chord 0 and triangle 0, which leaves the whole sector.
    return round4(theta > 180 ? sector + t : sector - t);
}

long long nextCode(platform::db::Connection& db)
{
    const Value v = db.scalar(QStringLiteral("SELECT MAX(ショットコード) FROM O_ショット"));
    return v.isNull() || v.isEmpty() ? 1 : static_cast<long long>(v.toDouble()) + 1;
}

void deleteOutline(platform::db::Connection& db, long long code)
{
    if (code == 0)
        return;
    for (const QString& t : kTables)
        db.execute(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ショットコード = ?"), {Value(code)});
}

void copyOutline(platform::db::Connection& db, long long from, long long to)
{
    // Each list belongs to the table at the same index of kTables. ショットコード is left out because the
    // copy binds the new code in its place; a column missing here is not copied.
    static const QStringList columns[3] = {
        {QStringLiteral("面積"), QStringLiteral("周長"), QStringLiteral("文字サイズ"), QStringLiteral("変更フラグ")},
        QStringLiteral("枝番,記号,長さ,円弧ﾌﾗｸﾞ,始点X座標,始点Y座標,終点X座標,終点Y座標,中心X座標,中心Y座標,半径,始角,終角,変更フラグ")
            .split(QLatin1Char(',')),
        QStringLiteral("枝番,面積,ID,円弧フラグ,X1,Y1,X2,Y2,X3,Y3,X4,Y4,辺１,辺２,辺３,中心X,中心Y,半径,始角,終角,円弧長,円弦")
            .split(QLatin1Char(',')),
    };
    for (int i = 0; i < 3; ++i) {
        const QString cols = columns[i].join(QStringLiteral(", "));
        db.execute(QStringLiteral("INSERT INTO %1 (ショットコード, %2) SELECT ?, %2 FROM %1 WHERE ショットコード = ?")
                       .arg(kTables[i], cols),
                   {Value(to), Value(from)});
    }
}

} // namespace takeoff::shot
