/*
 * Works out the older columns for sign, width, height, count and material class of a project's
 * surroundings rows and writes them to the work database. Tategu2_OutCalc reads each row together
 * with its body row, finds the link class of its unit and passes both to Tategu2_OutValues, which
 * evaluates the formula without touching a database. The updates follow once reading has ended,
 * and they need the rows to be in the work database already under the same two keys.
 */
#include "exchange/older/vxm_surroundings.h"

#include "app/name_caches.h"
#include "common/rounding.h"
#include "fittings/editor/mdl_tategu_spd.h"
#include "platform/db/connection.h"
#include "platform/value_text.h"
#include "takeoff/formula/cls_keisan.h"

#include <QHash>
#include <vector>

namespace modVer3Conv {

using platform::Currency;
using platform::Value;

namespace {

using platform::fieldtext::text;

// The number a text begins with (blanks first, a sign, digits with one
// point); 0 for a text without one.
double leadingNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\u3000'))
        ++i;
    const qsizetype start = i;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    bool point = false, digit = false;
    for (; i < s.size(); ++i) {
        // isDigit also accepts full-width digits; the ASCII test ends the number at them. A second
        // point ends it as well, so "12.5.3" gives 12.5.
        if (s[i].isDigit() && s[i].unicode() < 128)
            digit = true;
        else if (s[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digit)
        return 0;
    return s.mid(start, i - start).toString().toDouble();
}

// The numeric value of a size in millimetres as metres, rounded half up to
// two decimals and written with two ("1800" -> "1.80").
QString metres(const Value& mm)
{
    // A size stored as text still counts by its leading number, so "1800mm" gives "1.80" and a
    // text without digits "0.00".
    const double v = mm.isNumeric() ? mm.toDouble() : leadingNumber(text(mm));
    const Value r = kyotu::RoundCur(Value(v / 1000.0), 2, kyotu::RoundMode::HalfUp);
    return QString::number(r.isNumeric() ? r.toDouble() : 0.0, 'f', 2);
}

using platform::fieldtext::blank;

// Fifteen significant digits hide the binary remainder of a product: 0.1 * 3 is written as "0.3".
QString numberText(double d) { return QString::number(d, 'g', 15); }

} // namespace

OlderSurroundings Tategu2_OutValues(const OutSurroundings& row)
{
    const bool countUnit = row.unitLink == u"0";
    Currency v{};
    if (fittings::MdlTateguSpd::ChkShiki_First(row.formula) == 0) {
        QString f = row.formula;
        // Capital letters stand for the body's sizes in metres. The inserted texts contain none of
        // these letters, so one replacement cannot disturb another. With a width of 1800 and a
        // height of 2000, "W+H" becomes "1.80+2.00".
        f.replace(u'W', metres(row.bodyWidth));
        f.replace(u'H', metres(row.bodyHeight));
        f.replace(u'A', metres(row.bodyWidthDelta));
        f.replace(u'B', metres(row.bodyHeightDelta));
        ClsKeisan k;
        k.start(f);
        Currency result{};
        // A length is calculated in metres and kept in millimetres, so 3.8 becomes 3800; for a
        // count unit the result stays as it is.
        if (Currency::parse(k.Get_Kaitou(), result) || result.scaled != 0)
            v = countUnit ? result : result * Currency::fromScaled(1000 * Currency::Scale);
    }
    OlderSurroundings out;
    out.sign = QStringLiteral(" ");
    // The sign has its own column and is split off before the cap, so the cap works on the
    // magnitude: -1200000 becomes "-" and 999999.
    if (v.scaled < 0) {
        out.sign = QStringLiteral("-");
        v = -v;
    }
    if (v > Currency::fromScaled(999999 * Currency::Scale))
        v = Currency::fromScaled(999999 * Currency::Scale);
    QString q;
    if (!countUnit) {
        // The cap above keeps the whole number within the column's six places; 3800 is written as
        // "  3800".
        const Value w = kyotu::RoundCur(Value(v), 0, kyotu::RoundMode::HalfUp);
        out.width = QString::number(w.toInt()).rightJustified(6, u' ');
    } else {
        out.width = QString(6, u' ');
        q = v.toString();
    }
    out.height = QString(6, u' ');
    // The row's own multiplier comes first, then the body count, then 1.
    const QString n = !blank(row.multiplier) ? row.multiplier : blank(row.bodyCount) ? QStringLiteral("1") : row.bodyCount;
    const QString m = blank(row.count) ? QStringLiteral("1") : row.count;
    // For a length q is empty and counts as 1, leaving multiplier times count. For a count unit
    // the formula's result is a factor too: 2.5 with multiplier 2 and count 3 gives 15.
    const double c = (q.isEmpty() ? 1.0 : leadingNumber(q)) * leadingNumber(n) * leadingNumber(m);
    QString count = c <= 999 ? numberText(c).rightJustified(3, u' ') : QStringLiteral("999");
    const QString trimmed = count.trimmed();
    // A count that says nothing new is left blank: 1 where the body has no count, or the same
    // number as the body. With a body count of 4 and no multiplier or count, the product is 4 and
    // the column stays blank.
    if ((trimmed == u"1" && blank(row.bodyCount)) ||
        (trimmed == row.bodyCount.trimmed() && (!trimmed.isEmpty() || !blank(row.bodyCount))))
        count = QString(3, u' ');
    if (!blank(count)) {
        // Rounding comes after the comparison with the body count and replaces the padded text, so
        // 2.5 ends as "3" without leading blanks.
        const Value r = kyotu::RoundCur(Value(count.trimmed()), 0, kyotu::RoundMode::HalfUp);
        if (r.isNumeric())
            count = QString::number(r.toInt());
    }
    out.count = count;
    out.materialClass = row.materialClass == u"7" ? QStringLiteral("6") : row.materialClass;
    return out;
}

void Tategu2_OutCalc(platform::db::Connection& project, platform::db::Connection& work,
                     platform::db::Connection& unitMaster)
{
    struct Keyed {
        Value key1, key2;
        OlderSurroundings values;
    };
    std::vector<Keyed> rows;
    // Remembers the link class of each unit, so the unit master is asked once per distinct unit
    // and not once per row.
    QHash<QString, QString> links;
    // The left join keeps surroundings without a body row; their body columns arrive as null. The
    // loop reads by position: 0 to 6 come from the surroundings, 7 to 11 from the body.
    auto rs = project.query(QStringLiteral(
        "SELECT s.附属計算式, s.単位, s.附属倍数, s.附属個所, s.材料区分, s.キー１, s.キー２, "
        "b.本体個所, b.本体巾, b.本体高さ, b.本体増減巾, b.本体増減高さ "
        "FROM O_建具拾２ s LEFT JOIN O_建具拾１ b ON b.キー１ = s.キー１"));
    for (; !rs->eof(); rs->moveNext()) {
        OutSurroundings r;
        r.formula = text(rs->value(0));
        const QString unit = text(rs->value(1));
        auto found = links.constFind(unit);
        if (found == links.constEnd())
            found = links.insert(unit, modMstBuf::Get_TaniRendoKbn(unitMaster, unit));
        r.unitLink = *found;
        r.multiplier = text(rs->value(2));
        r.count = text(rs->value(3));
        r.materialClass = text(rs->value(4));
        r.bodyCount = text(rs->value(7));
        r.bodyWidth = rs->value(8);
        r.bodyHeight = rs->value(9);
        r.bodyWidthDelta = rs->value(10);
        r.bodyHeightDelta = rs->value(11);
        rows.push_back({rs->value(5), rs->value(6), Tategu2_OutValues(r)});
    }
    // Releases the query before the first update, so no read is open while the rows are written.
    rs.reset();
    const QString update = QStringLiteral("UPDATE O_建具拾２ SET 材料区分 = ?, 符号 = ?, 附属巾 = ?, 附属高さ = ?, 附属個所 = ? "
                                          "WHERE キー１ = ? AND キー２ = ?");
    // The values are bound in the order of the statement's placeholders, the two keys last. The
    // keys go back as the values that were read, without a detour through text.
    for (const Keyed& k : rows)
        work.execute(update, {Value(k.values.materialClass), Value(k.values.sign), Value(k.values.width),
                              Value(k.values.height), Value(k.values.count), k.key1, k.key2});
}

} // namespace modVer3Conv
