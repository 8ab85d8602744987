/*
 * Loads an outline's area and sides for correction by hand, checks them and writes back the marked
 * values. The three steps share one SideLengthData, whose `changed` marks decide what is written.
 * checkSideLengths has to pass before saveSideLengths, which converts the texts without checking
 * them again.
 */
#include "takeoff/shot/side_lengths.h"

#include "platform/db/transaction.h"

namespace takeoff::shot {

using platform::Currency;
using platform::Value;

namespace {

// Null becomes an empty text rather than "0.00", which lets the check tell a missing length from a
// zero one.
QString fixed2(const Value& v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
}

bool zero(const QString& s)
{
    return s.trimmed().toDouble() == 0;
}

} // namespace

SideLengthData loadSideLengths(platform::db::Connection& c, long long code)
{
    SideLengthData d;
    auto h = c.query(QStringLiteral("SELECT 面積, 変更フラグ FROM O_ショット WHERE ショットコード = ?"), {Value(code)});
    if (!h->eof()) {
        d.area = fixed2(h->value(0));
        d.areaChanged = !h->value(1).isNull() && h->value(1).toInt() == 1;
    }
    for (auto rs = c.query(QStringLiteral("SELECT 枝番, 記号, 長さ, 変更フラグ FROM O_ショット座標 WHERE ショットコード = ? ORDER BY 枝番"),
                           {Value(code)});
         !rs->eof(); rs->moveNext()) {
        const int no = rs->value(0).toInt();
        if (no < 1)
            continue;
        // A gap in 枝番 leaves a row with an empty symbol, which both the check and the save pass
        // over.
        if (static_cast<int>(d.sides.size()) < no)
            d.sides.resize(static_cast<size_t>(no));
        SideLength& s = d.sides[static_cast<size_t>(no - 1)];
        s.symbol = rs->value(1).isNull() ? QString() : rs->value(1).toText();
        s.length = fixed2(rs->value(2));
        s.changed = !rs->value(3).isNull() && rs->value(3).toInt() == 1;
    }
    return d;
}

QString checkSideLengths(const SideLengthData& d)
{
    // An area of zero is refused only when it is marked; an unmarked one is not written.
    if (d.areaChanged && zero(d.area))
        return QStringLiteral("面積の値が0です。");
    // Sides are checked whether marked or not, since each one with a symbol enters the perimeter.
    // The first failure ends the check.
    for (size_t i = 0; i < d.sides.size(); ++i) {
        const SideLength& s = d.sides[i];
        if (s.symbol.isEmpty())
            continue;
        // This test must precede the zero test, because an empty text also reads as 0.
        if (s.length.trimmed().isEmpty())
            return QString::number(i + 1) + QStringLiteral("行目の辺長さが入力されていません。");
        if (zero(s.length))
            return QString::number(i + 1) + QStringLiteral("行目の辺長さの値が0です。");
    }
    return {};
}

SideLengthResult saveSideLengths(platform::db::Connection& c, long long code, const SideLengthData& d,
                                 const std::function<void()>& beforeWrite)
{
    return platform::db::inLockedTransaction(c, QStringLiteral("O_ショット座標"), [&] {
        SideLengthResult r;
        const auto step = [&] {
            if (beforeWrite)
                beforeWrite();
        };
        if (d.areaChanged) {
            step();
            c.execute(QStringLiteral("UPDATE O_ショット SET 面積 = ?, 変更フラグ = 1 WHERE ショットコード = ?"),
                      {Value(Currency::fromDouble(d.area.trimmed().toDouble())), Value(code)});
            r.areaWritten = true;
        }
        for (const SideLength& s : d.sides) {
            if (s.symbol.isEmpty())
                continue;
            // Unmarked sides add to the sum as well: with 5.00, 4.00, 5.00 and 4.00 and only the
            // first marked, one side is written and the perimeter is 18.00.
            r.perimeter += s.length.trimmed().toDouble();
            if (s.changed) {
                step();
                c.execute(QStringLiteral("UPDATE O_ショット座標 SET 長さ = ?, 変更フラグ = 1 WHERE ショットコード = ? AND 記号 = ?"),
                          {Value(Currency::fromDouble(s.length.trimmed().toDouble())), Value(code), Value(s.symbol)});
                r.sidesWritten = true;
            }
        }
        // Without a written side the stored perimeter stays, even when the area was changed; the
        // sum is still returned.
        if (r.sidesWritten) {
            step();
            c.execute(QStringLiteral("UPDATE O_ショット SET 周長 = ?, 変更フラグ = 1 WHERE ショットコード = ?"),
                      {Value(Currency::fromDouble(r.perimeter)), Value(code)});
        }
        return r;
    });
}

} // namespace takeoff::shot
