/*
 * Parses part codes and range bounds with one shared routine and sorts part codes into families by
 * the ranges held in ranges_. The constructor fills in defaults, read replaces both ranges of each
 * family when the row is there, and the two lookups cut a code to its first three characters
 * before testing it. They differ in what happens when ranges overlap.
 */
#include "reports/runtime/part_families.h"

#include "platform/db/connection.h"

namespace reports {

namespace {

// A bound or a part code as a number: digits only once the blanks around
// them are dropped (full-width digits count as digits).
std::optional<int> number(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int n = 0;
    for (const QChar c : t) {
        if (!c.isDigit())
            return std::nullopt;
        n = n * 10 + c.digitValue();
        // Tested after each digit, so n cannot overflow: from at most 99999 the next step gives at
        // most 999999. Leading zeros do not count, "010" gives 10.
        if (n > 99999)
            return std::nullopt;
    }
    return n;
}

} // namespace

PartFamilies::PartFamilies()
{
    // Indexed by the enum's value, so Cornice (2) starts at 50 and Wall (4) at 30; a reordered
    // enum needs this list reordered too.
    const int firsts[kPartFamilies] = {10, 20, 50, 40, 30}; // in the order of PartFamily
    for (int f = 0; f < kPartFamilies; ++f)
        ranges_[size_t(f)][0] = Range{firsts[f], firsts[f] + 9};
}

QString PartFamilies::columnStem(PartFamily f)
{
    switch (f) {
    case PartFamily::Floor: return QStringLiteral("床");
    case PartFamily::Skirting: return QStringLiteral("巾木");
    case PartFamily::Cornice: return QStringLiteral("廻縁");
    case PartFamily::Ceiling: return QStringLiteral("天井");
    case PartFamily::Wall: return QStringLiteral("壁");
    }
    return {};
}

PartFamilies PartFamilies::read(platform::db::Connection& db, bool* found)
{
    PartFamilies p;
    auto rs = db.query(QStringLiteral("SELECT * FROM 資料数量設定 WHERE ID = 1"));
    if (found)
        *found = !rs->eof();
    if (rs->eof())
        return p;
    auto text = [&](const QString& column) {
        // A missing column gives an empty bound, and its range then holds no code; the default is
        // not kept.
        const int at = rs->fieldIndex(column);
        return at < 0 ? QString() : rs->value(at).toDisplayText();
    };
    for (PartFamily f : kOrder) {
        const QString stem = columnStem(f);
        for (int which = 0; which < 2; ++which)
            p.setRange(f, which,
                       Range{number(text(stem + QChar(u'１' + 2 * which))), number(text(stem + QChar(u'２' + 2 * which)))});
    }
    return p;
}

std::vector<PartFamily> PartFamilies::sheetFamilies(const QString& partCode) const
{
    const std::optional<int> part = number(partCode.left(3));
    if (!part)
        return {};
    for (PartFamily f : kOrder)
        if (range(f, 0).holds(*part))
            return {f};
    std::vector<PartFamily> out;
    for (PartFamily f : kOrder)
        if (range(f, 1).holds(*part))
            out.push_back(f);
    return out;
}

std::optional<PartFamily> PartFamilies::tableFamily(const QString& partCode) const
{
    const std::optional<int> part = number(partCode.left(3));
    if (!part)
        return std::nullopt;
    // A family's second range comes before the next family's first: with floor's second range
    // 35-35 and wall's first 30-39, code "035" is floor here but wall in sheetFamilies.
    for (PartFamily f : {PartFamily::Floor, PartFamily::Skirting, PartFamily::Wall, PartFamily::Ceiling, PartFamily::Cornice})
        for (int which = 0; which < 2; ++which)
            if (range(f, which).holds(*part))
                return f;
    return std::nullopt;
}

} // namespace reports
