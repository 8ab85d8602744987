/*
 * Turns the finishes chosen for a room's shot outline into take-off lines with their formulas.
 * Sides are grouped by a padded key of part and finish, wallFormulas builds one formula for each
 * group, and lineOf splits the key back into its codes. bulkLines writes lines for all elements,
 * while individualLines writes only what departs from the room's standard finishes and falls back
 * to bulkLines when there are none. checkShotInput finds the blank codes that the line builders
 * would pass over or group under an all-zero key, so it belongs before them.
 */
#include "takeoff/shot/shot_set.h"

#include "common/rounding.h"
#include "platform/value_text.h"

#include <algorithm>
#include <map>

namespace takeoff::shot {

namespace {

QString zeroPadded(const QString& code, int width)
{
    // Trims first, so " 12" at width 3 becomes "012". A longer code is not cut.
    QString t = code.trimmed();
    if (t.size() < width)
        t = QString(width - t.size(), QLatin1Char('0')) + t;
    return t;
}

using platform::fieldtext::blank;

bool sameAs(const SideSetting& row, const PartFinish& pf)
{
    // Compares padded keys, so "1" and "001" are the same code.
    return sideKey(row.part, row.finish) == sideKey(pf.part, pf.finish);
}

double plainNumber(const QString& s)
{
    return s.trimmed().toDouble();
}

QString twoDecimals(double v)
{
    // The fixed format keeps both decimals, so 3.5 enters a formula as "3.50".
    return QString::number(kyotu::RoundCur(platform::Value(v), 2, kyotu::RoundMode::HalfUp).toDouble(), 'f', 2);
}

ShotLine lineOf(const QString& key, const QString& formula, Reduces reduces, bool insert)
{
    // Splits what sideKey joined: "0120000000345" gives part "12" and finish "345". This relies on
    // the part having no more than three characters.
    return {unzero(key.left(3)), unzero(key.mid(3)), formula, reduces, insert};
}

// The floor, skirting, ceiling or cornice line of the individual set.
void individualBox(const ShotSetInput& in, Element e, const QString& formula, std::vector<ShotLine>& out)
{
    const PartFinish& box = in.boxes[size_t(e)];
    const PartFinish& standard = in.standard[size_t(e)];
    const bool boxesEmpty = blank(box.part) && blank(box.finish);
    // With a standard finish, a box that differs gets a line without a formula, marked with the
    // element it reduces; an equal or emptied box gets none. The formula is used only where the
    // element has no standard. Reduces(e) needs both enums to number the elements alike.
    if (!standard.empty() || boxesEmpty) {
        if (!boxesEmpty && box.part.trimmed() + box.finish.trimmed() != standard.part.trimmed() + standard.finish.trimmed())
            out.push_back({box.part.trimmed(), box.finish.trimmed(), QString(), Reduces(e), false});
    } else {
        out.push_back({box.part.trimmed(), box.finish.trimmed(), formula, Reduces::None, false});
    }
}

void bulkBox(const ShotSetInput& in, Element e, const QString& formula, std::vector<ShotLine>& out)
{
    const PartFinish& box = in.boxes[size_t(e)];
    // A box with only one of its two codes writes no line.
    if (!blank(box.part) && !blank(box.finish))
        out.push_back({box.part.trimmed(), box.finish.trimmed(), formula, Reduces::None, false});
}

} // namespace

QString sideKey(const QString& part, const QString& finish)
{
    return zeroPadded(part, 3) + zeroPadded(finish, 10);
}

QString unzero(const QString& code)
{
    QString t = code;
    int i = 0;
    // Leading zeros are blanked and then trimmed away, so "00120" gives "120" and inner or closing
    // zeros stay. A code of zeros alone gives an empty string.
    while (i < t.size() && (t[i] == QLatin1Char('0') || t[i] == QLatin1Char(' ')))
        t[i++] = QLatin1Char(' ');
    return t.trimmed();
}

std::vector<std::pair<QString, QString>> wallFormulas(const ShotSetInput& in, const std::vector<QString>& keys, bool keepStandard)
{
    std::map<QString, QString> groups;
    // The map drops duplicate keys and sorts them, so the formulas come back in key order, not in
    // the order of the rows.
    for (const QString& k : keys)
        groups.emplace(k, QString());
    const PartFinish& stdWall = in.standard[Wall];
    // Sides on the standard wall finish are left out of both the sums and the deductions when the
    // standard line stays.
    const auto skipped = [&](const SideSetting& r) { return keepStandard && sameAs(r, stdWall); };
    // Here a group covers only some of the walls, so its sides must be added up one by one. Even a
    // single group needs this when other sides keep the standard.
    if (groups.size() > 1 || keepStandard) {
        for (const SideSetting& r : in.rows) {
            if (skipped(r))
                continue;
            const QString value = in.symbols ? r.symbol.trimmed() : twoDecimals(plainNumber(r.length));
            auto it = groups.find(sideKey(r.part, r.finish));
            if (it == groups.end())
                continue;
            it->second = it->second.isEmpty() ? value : it->second + QLatin1Char('+') + value;
        }
        for (auto& [key, formula] : groups) {
            // The sum needs brackets before it is multiplied: sides aa and ab give
            // "(aa+ab)*(E-F)", while aa alone gives "aa*(E-F)".
            if (formula.contains(QLatin1Char('+')))
                formula = QLatin1Char('(') + formula + QLatin1Char(')');
            formula += in.ceilingOnly ? QStringLiteral("*E") : QStringLiteral("*(E-F)");
        }
    } else if (!groups.empty() && !in.rows.empty()) {
        // One finish on all the walls: the formula covers the whole room and needs no list of
        // sides.
        auto it = groups.find(sideKey(in.rows.front().part, in.rows.front().finish));
        if (it == groups.end())
            it = groups.begin();
        if (in.symbols) {
            it->second = in.ceilingOnly ? QStringLiteral("N") : QStringLiteral("M");
        } else {
            // The skirting height is divided by 1000 to bring it to the unit of the ceiling
            // height. Ceiling 2.50, skirting 60 and perimeter 14.00 give 2.44 * 14, written
            // "34.16".
            const double height =
                in.ceilingOnly ? plainNumber(in.ceilingHeight) : plainNumber(in.ceilingHeight) - plainNumber(in.skirtingHeight) / 1000;
            it->second = twoDecimals(height * plainNumber(in.perimeter));
        }
    }
    // A second pass, because the fittings must follow the finished product. Added during the
    // first, they would end up inside the bracket and be multiplied by the height. A fitting W1
    // gives "(aa+ab)*(E-F)-W1".
    for (const SideSetting& r : in.rows) {
        if (skipped(r))
            continue;
        auto it = groups.find(sideKey(r.part, r.finish));
        if (it == groups.end())
            continue;
        for (const QString& f : r.fittings)
            if (!blank(f))
                it->second += QLatin1Char('-') + f.trimmed();
    }
    return {groups.begin(), groups.end()};
}

std::vector<ShotLine> bulkLines(const ShotSetInput& in)
{
    std::vector<ShotLine> out;
    bulkBox(in, Floor, QStringLiteral("S"), out);
    bulkBox(in, Skirting, QStringLiteral("L"), out);
    std::vector<QString> keys;
    for (const SideSetting& r : in.rows) {
        const QString k = sideKey(r.part, r.finish);
        // Each key is kept once, so wallFormulas can tell a single finish from several by their
        // number.
        if (std::find(keys.begin(), keys.end(), k) == keys.end())
            keys.push_back(k);
    }
    for (const auto& [key, formula] : wallFormulas(in, keys, false))
        out.push_back(lineOf(key, formula, Reduces::None, false));
    bulkBox(in, Ceiling, QStringLiteral("S"), out);
    bulkBox(in, Cornice, QStringLiteral("L"), out);
    return out;
}

std::vector<ShotLine> individualLines(const ShotSetInput& in)
{
    // Without any standard finish there is nothing to reduce.
    if (std::all_of(in.standard.begin(), in.standard.end(), [](const PartFinish& p) { return p.empty(); }))
        return bulkLines(in);
    std::vector<ShotLine> out;
    individualBox(in, Floor, QStringLiteral("S"), out);
    individualBox(in, Skirting, QStringLiteral("L"), out);
    bool keepStandard = false;
    std::vector<QString> keys;
    for (const SideSetting& r : in.rows) {
        if (sameAs(r, in.standard[Wall])) {
            // The side gets no line of its own; the flag makes wallFormulas add up the other sides
            // instead of taking the whole room. With only ab changed, the one wall line is
            // "ab*(E-F)".
            keepStandard = true;
            continue;
        }
        const QString k = sideKey(r.part, r.finish);
        if (std::find(keys.begin(), keys.end(), k) == keys.end())
            keys.push_back(k);
    }
    // When every side is on the standard finish, no wall line is written.
    if (!keys.empty())
        for (const auto& [key, formula] : wallFormulas(in, keys, keepStandard))
            out.push_back(lineOf(key, formula, Reduces::Wall, true));
    individualBox(in, Ceiling, QStringLiteral("S"), out);
    individualBox(in, Cornice, QStringLiteral("L"), out);
    return out;
}

std::optional<ShotInputError> checkShotInput(const ShotSetInput& in)
{
    // Indexed by Element, so the order must match the enum. The wall has its place here although
    // only the other four are looked up.
    static const char16_t* const names[] = {u"床", u"巾木", u"壁", u"天井", u"廻縁"};
    const QString reserved = QString::fromLatin1(kReservedFinish);
    // The first error found ends the check, boxes before rows. Walls have no box check, as their
    // codes stand in the rows. A box with both codes blank passes.
    for (Element e : {Floor, Skirting, Ceiling, Cornice}) {
        const PartFinish& b = in.boxes[size_t(e)];
        const QString name = QString::fromUtf16(names[e]);
        // Tested before the blank codes, so a reserved finish without a part gets this message.
        if (b.finish.trimmed() == reserved)
            return ShotInputError{QStringLiteral("仕上ｺｰﾄﾞにZZZZZZZZZZは使用できません。"), e, false};
        if (!blank(b.part) && blank(b.finish))
            return ShotInputError{name + QStringLiteral("の仕上コードが設定されていません。"), e, false};
        if (blank(b.part) && !blank(b.finish))
            return ShotInputError{name + QStringLiteral("の部位コードが設定されていません。"), e, true};
    }
    for (size_t i = 0; i < in.rows.size(); ++i) {
        const SideSetting& r = in.rows[i];
        const int row = int(i) + 1;
        if (blank(r.part) || blank(r.finish)) {
            // Row errors carry -1 for the element and the row counted from 1. The last number is 3
            // when the part is blank, also when both are, and 4 when only the finish is.
            ShotInputError err{QStringLiteral("部位or仕上コードが設定されていない箇所があります。\r\n　　") + QString::number(row) +
                                   QStringLiteral("行目"),
                               -1, false, row, blank(r.part) ? 3 : 4};
            return err;
        }
        if (r.finish.trimmed() == reserved)
            return ShotInputError{QString::number(row) + QStringLiteral("行目仕上ｺｰﾄﾞにZZZZZZZZZZは使用できません。"), -1, false, row, 4};
    }
    return std::nullopt;
}

} // namespace takeoff::shot
