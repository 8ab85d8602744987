#pragma once
// The element groups of part codes that the finish overview table, the
// rooms made from it and the standard-finish picker share: the two ranges
// per element of 資料数量設定 (finishlist::SiryoRange), tried in the order floor,
// skirting, wall, ceiling, cornice, the first range that holds the code
// winning. Codes and bounds are read as three-digit numbers, and a range
// counts only when both its bounds are set; a code in no range (or no
// number) belongs to the others. (The take-off's per-area sums keep their
// own rule, D9_Cal::Siryo_Add.)
#include "finishlist/siryo_range.h"

#include <QString>
#include <array>
#include <optional>
#include <utility>

namespace platform::db { class Connection; }

namespace finishlist::overview {

// Elements in the order of the overview's slots.
enum Element { Floor = 0, Skirting, Wall, Ceiling, Cornice, Others, ElementCount };

// Range kinds 0..9: floor 1 (床１–床２), floor 2 (床３–床４), skirting 1,
// skirting 2, wall 1, wall 2, ceiling 1, ceiling 2, cornice 1, cornice 2;
// kNoKind the others.
inline constexpr int kNoKind = -1;
inline constexpr int kKindCount = 10;

class ElementRanges {
public:
    ElementRanges() = default;
    explicit ElementRanges(const finishlist::SiryoRange& range);
    // The row of 資料数量設定 (its defaults when there is none).
    static ElementRanges read(platform::db::Connection& db);

    // The range kind of a part code; kNoKind for none.
    int kindOf(const QString& partCode) const;
    Element groupOf(const QString& partCode) const;
    // The bounds of a kind when both are set.
    std::optional<std::pair<int, int>> bounds(int kind) const { return range_[size_t(kind)]; }

private:
    std::array<std::optional<std::pair<int, int>>, kKindCount> range_{};
};

// A part code or bound as a whole number: its trimmed text of digits.
std::optional<int> codeNumber(const QString& text);

Element elementOfKind(int kind);
// The starting formula letter "S", "L", "M", "S", "L" (the others: "").
QString formulaLetter(Element e);
// The automatic-formula code "1", "2", "3", "1", "2" (the others: "").
QString autoFormulaCode(Element e);
// The entry of the part filter: "床､屋根", "巾木､屋根周長", "壁", "天井", "廻縁", "雑・その他".
QString filterEntry(Element e);
// The colour key of section 仕上部屋定型色: 1 to 5, the others 7.
int colourKey(Element e);

} // namespace finishlist::overview
