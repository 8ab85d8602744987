#pragma once
// The part families of the document quantities: floor, skirting, cornice,
// ceiling and wall, each a range of finish-list part codes with an optional
// second range, from the one row of `資料数量設定`. The finish calculation
// sheet sums a room's items by family: the first ranges are tried first,
// family by family, and the first that holds the part code decides; a code
// in no first range goes to every family whose second range holds it. The
// finish comparison table puts each item into one family's column: the
// ranges are tried family by family, each family's first range and then
// its second, in the order floor, skirting, wall, ceiling, cornice. A project
// without the row takes the default ranges (floor 010-019, skirting 020-029,
// wall 030-039, ceiling 040-049, cornice 050-059, no second ranges).
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace reports {

enum class PartFamily { Floor, Skirting, Cornice, Ceiling, Wall };
inline constexpr int kPartFamilies = 5;

class PartFamilies {
public:
    struct Range {
        std::optional<int> low, high; // none: the bound is blank or no number
        bool holds(int part) const { return low && high && *low <= part && part <= *high; }
    };

    // The default ranges.
    PartFamilies();
    // The row of `資料数量設定` with ID 1 (the defaults when there is none).
    // `found` tells whether the row was there. Errors of the read are thrown
    // (platform::Error).
    static PartFamilies read(platform::db::Connection& db, bool* found = nullptr);
    // The ranges of a family: 0 the first, 1 the second.
    void setRange(PartFamily f, int which, Range r) { ranges_[size_t(f)][size_t(which)] = r; }
    const Range& range(PartFamily f, int which) const { return ranges_[size_t(f)][size_t(which)]; }

    // The families of a part code on the calculation sheet; none for a code
    // that is no number or lies in no range. Only the code's first three
    // characters count.
    std::vector<PartFamily> sheetFamilies(const QString& partCode) const;
    // The family of a part code in the comparison table.
    std::optional<PartFamily> tableFamily(const QString& partCode) const;

    // The order in which the families are tried.
    static constexpr std::array<PartFamily, kPartFamilies> kOrder = {
        PartFamily::Floor, PartFamily::Skirting, PartFamily::Cornice, PartFamily::Ceiling, PartFamily::Wall};
    // The family's stem in the columns of `資料数量設定` (床, 巾木, 廻縁, 天井, 壁).
    static QString columnStem(PartFamily f);

private:
    std::array<std::array<Range, 2>, kPartFamilies> ranges_{};
};

} // namespace reports
