/*
 * Keeps attribute sets shared by giving equal ones the same index, and works out what a cell looks
 * like by layering sets. Callers pass a set to intern, which hashes it, compares it with the sets
 * of the same hash and appends it only when none matches. resolved stacks default, column, row and
 * cell sets with overlay, interns the result and remembers its index for the next call. Hashing,
 * overlaying and comparing all look only at fields flagged in the set, so leftover values in other
 * fields have no effect.
 */
#pragma once
// Internal to the grid: the pool of attribute sets. Every distinct set is kept
// once and cells, rows and columns hold its index; merged (resolved) sets are
// pooled too and cached by the four indices they come from. Index 0 is the
// empty set. References stay valid (the pool only grows).
#include "platform/grid/gridmodel.h"

#include <QHash>
#include <deque>
#include <unordered_map>

namespace platform::gridstyle {

// Must agree with CellStyle::operator==: sets that compare equal have to hash alike, or intern
// would store duplicates. The reverse is not needed. Two combo boxes with different lists of three
// items each may share a hash, and the comparison in intern tells them apart.
inline std::size_t hashStyle(const CellStyle& s)
{
    std::size_t h = s.set;
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    if (s.has(CellStyle::FType) && s.type) {
        mix(std::size_t(s.type->kind));
        mix(std::size_t(s.type->maxLength));
        mix(std::size_t(s.type->decimals));
        mix(std::size_t(s.type->items.size()));
    }
    if (s.has(CellStyle::FBack))
        mix(s.back.rgba());
    if (s.has(CellStyle::FFore))
        mix(s.fore.rgba());
    if (s.has(CellStyle::FFontName))
        mix(qHash(s.fontName));
    if (s.has(CellStyle::FFontSize))
        mix(std::size_t(s.fontSize * 100));
    if (s.has(CellStyle::FBold))
        mix(s.bold);
    if (s.has(CellStyle::FHAlign))
        mix(std::size_t(s.hAlign));
    if (s.has(CellStyle::FVAlign))
        mix(std::size_t(s.vAlign));
    if (s.has(CellStyle::FLocked))
        mix(s.locked);
    // Shifting FBorderLeft by i walks left, right, top, bottom, the order of border[]; i = 2 gives
    // 1 << 11, which is FBorderTop. The flags and the array must keep that common order.
    for (int i = 0; i < 4; ++i)
        if (s.set & (CellStyle::FBorderLeft << i))
            mix(std::size_t(s.border[i].style) * 31 + s.border[i].color.rgba());
    return h;
}

// Copies the fields set in `from` into `into`.
inline void overlay(CellStyle& into, const CellStyle& from)
{
    const auto f = from.set;
    if (f & CellStyle::FType)
        into.type = from.type;
    if (f & CellStyle::FBack)
        into.back = from.back;
    if (f & CellStyle::FFore)
        into.fore = from.fore;
    if (f & CellStyle::FFontName)
        into.fontName = from.fontName;
    if (f & CellStyle::FFontSize)
        into.fontSize = from.fontSize;
    if (f & CellStyle::FBold)
        into.bold = from.bold;
    if (f & CellStyle::FHAlign)
        into.hAlign = from.hAlign;
    if (f & CellStyle::FVAlign)
        into.vAlign = from.vAlign;
    if (f & CellStyle::FLocked)
        into.locked = from.locked;
    for (int i = 0; i < 4; ++i)
        if (f & (CellStyle::FBorderLeft << i))
            into.border[i] = from.border[i];
    into.set |= f;
}

inline void clearFields(CellStyle& s, std::uint32_t fields)
{
    // Values other than the type and font name stay behind, which is harmless because nothing
    // counts without its flag.
    s.set &= ~fields;
    if (fields & CellStyle::FType)
        s.type.reset();
    if (fields & CellStyle::FFontName)
        s.fontName.clear();
}

// FBorderBottom is 1 << 12, so this is 8192 - 1 = 8191, bits 0 to 12. It holds only while
// FBorderBottom is the highest field.
constexpr std::uint32_t kAllFields = (CellStyle::FBorderBottom << 1) - 1;

// With every flag set, a set layered over this one has a value for each field. The empty hAlign
// leaves the alignment to the cell kind, and the borders keep their default of no line.
inline CellStyle factoryStyle()
{
    CellStyle s;
    s.set = kAllFields;
    s.type = std::make_shared<const CellType>();
    s.back = Qt::white;
    s.fore = Qt::black;
    s.fontName = defaultGridFontFamily();
    s.fontSize = kDefaultFontSize;
    s.bold = false;
    s.hAlign = Qt::Alignment();
    s.vAlign = Qt::AlignVCenter;
    s.locked = false;
    return s;
}

} // namespace platform::gridstyle

namespace platform {

class GridModel::StylePool {
public:
    // Puts the empty set at index 0, which intern returns for empty sets and resolved can overlay
    // without effect.
    StylePool() { styles_.emplace_back(); }

    std::uint32_t intern(const CellStyle& s)
    {
        if (s.set == 0)
            return 0;
        const std::size_t h = gridstyle::hashStyle(s);
        auto& bucket = index_[h];
        for (std::uint32_t i : bucket)
            if (styles_[i] == s)
                return i;
        styles_.push_back(s);
        const auto idx = std::uint32_t(styles_.size() - 1);
        bucket.push_back(idx);
        return idx;
    }
    // The index is not checked; it must have come from this pool.
    const CellStyle& at(std::uint32_t i) const { return styles_[i]; }

    // Later layers win field by field: if the column sets a red background, the row a blue one and
    // the cell bold, the result is blue and bold with the rest from the default.
    const CellStyle& resolved(std::uint32_t def, std::uint32_t col, std::uint32_t row, std::uint32_t cell)
    {
        if (col == 0 && row == 0 && cell == 0)
            return styles_[def];
        const Key k{def, col, row, cell};
        auto it = cache_.find(k);
        if (it != cache_.end())
            return styles_[it->second];
        // Works on a copy, since the pooled set is shared by everything holding its index.
        CellStyle s = styles_[def];
        gridstyle::overlay(s, styles_[col]);
        gridstyle::overlay(s, styles_[row]);
        gridstyle::overlay(s, styles_[cell]);
        const std::uint32_t idx = intern(s);
        // Entries never go stale, because the set at an index does not change once stored.
        cache_.emplace(k, idx);
        return styles_[idx];
    }
    std::size_t size() const { return styles_.size(); }
    std::size_t memory() const { return styles_.size() * (sizeof(CellStyle) + 32) + cache_.size() * 48; }

private:
    struct Key {
        std::uint32_t a, b, c, d;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            return (std::size_t(k.a) * 0x9E3779B1u) ^ (std::size_t(k.b) << 20) ^ (std::size_t(k.c) << 40) ^ k.d * 0x85EBCA77u;
        }
    };
    std::deque<CellStyle> styles_; // stable references
    // Maps a hash to the indices of all sets that have it.
    std::unordered_map<std::size_t, std::vector<std::uint32_t>> index_;
    std::unordered_map<Key, std::uint32_t, KeyHash> cache_;
};

} // namespace platform
