/*
 * Sorts part codes into elements by number ranges and supplies each element's letters, codes and
 * captions. ElementRanges loads the bounds once, kindOf finds the range that holds a code, and
 * elementOfKind folds the two kinds of an element into one. The tables at the end are indexed by
 * Element, so their entries must keep the order of that enum.
 */
#include "finishlist/overview/element_groups.h"

namespace finishlist::overview {

namespace {

// The SiryoRange entries of each kind's bounds: floor, skirting, wall,
// ceiling, cornice are SiryoRange elements 0, 1, 4, 3, 2.
constexpr int kSiryoElement[ElementCount - 1] = {0, 1, 4, 3, 2};

} // namespace

std::optional<int> codeNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Nine digits at most, so the conversion cannot overflow an int.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.toInt();
}

ElementRanges::ElementRanges(const finishlist::SiryoRange& range)
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        // Entries 0 to 9 hold the first ranges and 10 to 19 the second, two bounds each. Kind 7,
        // the second ceiling range, gives 10 + 2 * 3, so entries 16 and 17.
        const int base = (kind % 2 == 0 ? 0 : 10) + 2 * kSiryoElement[kind / 2];
        const auto lo = codeNumber(range.entry[size_t(base)]);
        const auto hi = codeNumber(range.entry[size_t(base + 1)]);
        if (lo && hi)
            range_[size_t(kind)] = std::pair{*lo, *hi};
    }
}

ElementRanges ElementRanges::read(platform::db::Connection& db) { return ElementRanges(finishlist::Read_SiryoSuryoSet(db)); }

int ElementRanges::kindOf(const QString& partCode) const
{
    const auto n = codeNumber(partCode);
    if (!n)
        return kNoKind;
    // Both bounds are inclusive, and where ranges overlap the lowest kind wins.
    for (int kind = 0; kind < kKindCount; ++kind)
        if (const auto& r = range_[size_t(kind)]; r && r->first <= *n && *n <= r->second)
            return kind;
    return kNoKind;
}

Element ElementRanges::groupOf(const QString& partCode) const { return elementOfKind(kindOf(partCode)); }

// Kinds 4 and 5 both give 2, the wall; kNoKind and numbers out of range give Others.
Element elementOfKind(int kind) { return kind < 0 || kind >= kKindCount ? Others : Element(kind / 2); }

QString formulaLetter(Element e)
{
    static const char* const letters[ElementCount] = {"S", "L", "M", "S", "L", ""};
    return QString::fromLatin1(letters[e]);
}

QString autoFormulaCode(Element e)
{
    static const char* const codes[ElementCount] = {"1", "2", "3", "1", "2", ""};
    return QString::fromLatin1(codes[e]);
}

QString filterEntry(Element e)
{
    static const char16_t* const entries[ElementCount] = {u"床､屋根", u"巾木､屋根周長", u"壁", u"天井", u"廻縁", u"雑・その他"};
    return QString::fromUtf16(entries[e]);
}

int colourKey(Element e) { return e == Others ? 7 : int(e) + 1; }

} // namespace finishlist::overview
