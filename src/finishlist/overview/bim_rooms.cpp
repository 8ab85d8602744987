/*
 * Turns the outlines and openings of a building model into what a new room needs: copied shot
 * rows, areas and a deduction formula. copyBimOutline reads one outline, draws a new code from the
 * allocator, computes the wall areas through wallAreas and copies the rows within the database.
 * openingDeductions works separately from the same model code and returns text only. Amounts are
 * held as scaled integers, and missing or unreadable ones count as zero.
 */
#include "finishlist/overview/bim_rooms.h"

#include "finishlist/overview/room_allocators.h"
#include "platform/db/connection.h"

#include <limits>

namespace finishlist::overview {

using platform::Currency;
using platform::Value;
using platform::db::Connection;

namespace {

// Half up on the absolute value to two decimals.
Currency round2(Currency c)
{
    // One hundredth expressed in scaled units. Adding half of it before the whole-number division
    // rounds up from the middle: 1.235 becomes 1.24, and since the sign is put back afterwards,
    // -1.235 becomes -1.24.
    const std::int64_t unit = Currency::Scale / 100;
    const std::int64_t a = c.scaled < 0 ? -c.scaled : c.scaled;
    const std::int64_t r = (a + unit / 2) / unit * unit;
    return Currency::fromScaled(c.scaled < 0 ? -r : r);
}

// Unreadable amounts become zero instead of an error, which copyBimOutline then treats as an
// outline without figures.
Currency moneyOf(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return Currency{};
    try {
        return v.toCurrency();
    } catch (const platform::Error&) {
        return Currency{};
    }
}

// Millimetres as metres rounded to two decimals; a null size is 0.
Currency metres(const Value& mm)
{
    if (mm.isNull() || mm.isEmpty() || !mm.isNumeric())
        return Currency{};
    // Works on whole millimetres: 2100 gives 2.1 and 805 gives 0.81.
    return round2(Currency::fromScaled(mm.toInt() * (Currency::Scale / 1000)));
}

std::optional<double> number(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

std::optional<long long> shotCodeOf(const QString& text)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    // The text is parsed as 64 bits first so that a value beyond 32 bits can be recognised:
    // 2147483647 passes, 2147483648 does not.
    if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return v;
}

// The first area leaves out the skirting, the second takes the full height. A perimeter of 10 with
// ceiling "250" and skirting "100" gives heights of 2.4 and 2.5, so 24 and 25. An unreadable
// skirting counts as none; an unreadable ceiling yields neither area.
std::pair<std::optional<Currency>, std::optional<Currency>> wallAreas(Currency perimeter, const QString& ceiling,
                                                                      const QString& skirting)
{
    const auto c = number(ceiling);
    if (ceiling.trimmed().isEmpty() || !c)
        return {};
    const auto s = number(skirting);
    const double p = perimeter.toDouble();
    const double height = skirting.trimmed().isEmpty() || !s ? *c / 100 : *c / 100 - *s / 1000;
    return {round2(Currency::fromDouble(p * height)), round2(Currency::fromDouble(p * *c / 100))};
}

std::optional<BimOutline> copyBimOutline(Connection& c, RoomAllocators& alloc, long long bimCode, const QString& ceiling,
                                         const QString& skirting)
{
    auto rs = c.query(QStringLiteral("SELECT 面積, 周長 FROM O_ショットBIM WHERE ショットコード = ?"), {Value(bimCode)});
    if (rs->eof())
        return std::nullopt;
    BimOutline out;
    const Currency area = moneyOf(rs->value(0)), perimeter = moneyOf(rs->value(1));
    rs.reset();
    // Drawn only after the outline was found, so a missing one uses up no code.
    out.shotCode = alloc.nextShotCode(c);
    // If either figure is zero or less, figures stays false, yet the rows below are still copied.
    if (area.scaled > 0 && perimeter.scaled > 0) {
        out.figures = true;
        out.area = area;
        out.perimeter = perimeter;
        std::tie(out.wallArea, out.wallNoSkirting) = wallAreas(perimeter, ceiling, skirting);
    }
    // The values are copied by the database itself, so they keep their stored form rather than the
    // reading of moneyOf, which turns nulls into zero.
    c.execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長, 文字サイズ, 変更フラグ) "
                             "SELECT ?, 面積, 周長, 文字サイズ, 変更フラグ FROM O_ショットBIM WHERE ショットコード = ?"),
              {Value(out.shotCode), Value(bimCode)});
    c.execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, "
                             "終点X座標, 終点Y座標, 中心X座標, 中心Y座標, 半径, 始角, 終角, 変更フラグ) "
                             "SELECT ?, 枝番, 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, 終点X座標, 終点Y座標, 中心X座標, "
                             "中心Y座標, 半径, 始角, 終角, 変更フラグ FROM O_ショット座標BIM WHERE ショットコード = ?"),
              {Value(out.shotCode), Value(bimCode)});
    return out;
}

QString openingDeductions(Connection& c, long long bimCode, Element e)
{
    QString kinds;
    switch (e) {
    case Floor: kinds = QStringLiteral("区分 IN (7, 10, 11)"); break;
    case Ceiling: kinds = QStringLiteral("区分 IN (10, 11)"); break;
    case Wall: kinds = QStringLiteral("区分 IN (1, 9)"); break;
    case Skirting: kinds = QStringLiteral("区分 IN (1, 9) AND 位置 IN (7, 8, 9)"); break;
    // Elements without openings leave before any query is run.
    default: return {};
    }
    auto rs = c.query(QStringLiteral("SELECT 記号, W寸法, H寸法, 位置, 分割面積 FROM O_建具開口BIM WHERE ショットコード = ? AND ")
                          + kinds + QStringLiteral(" ORDER BY 枝番, 区分"),
                      {Value(bimCode)});
    QString text;
    for (; !rs->eof(); rs->moveNext()) {
        const QString symbol = rs->value(0).toDisplayText().trimmed();
        const Currency w = metres(rs->value(1)), h = metres(rs->value(2));
        const Value position = rs->value(3);
        const Value divided = rs->value(4);
        // Without a divided area the symbol stands for the opening, and failing that its size. An
        // opening of 800 by 2100 gives "-(0.8*2.1)", but "-0.8" for the skirting, which loses only
        // the width.
        if (divided.isNull() || divided.isEmpty()) {
            if (!symbol.isEmpty())
                text += QLatin1Char('-') + symbol;
            else if (e != Skirting)
                text += QStringLiteral("-(") + w.toString() + QLatin1Char('*') + h.toString() + QLatin1Char(')');
            else
                text += QLatin1Char('-') + w.toString();
        } else if (e != Skirting) {
            // A divided area replaces both symbol and size.
            text += QLatin1Char('-') + moneyOf(divided).toString();
        } else if (position.isNumeric() && position.toInt() == 8) {
            // For the skirting, an opening with a divided area counts at position 8 alone; at 7 or
            // 9 it adds no term.
            text += QLatin1Char('-') + (symbol.isEmpty() ? w.toString() : symbol);
        }
    }
    return text.left(1023);
}

} // namespace finishlist::overview
