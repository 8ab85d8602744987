#pragma once
// Conditions over many keys of a table, of one column or two, asked in
// chunks so that a statement stays within every backend's limits on bound
// values:
//
//     for (const KeyChunk& k : keyChunks(keys, QStringLiteral("a"), QStringLiteral("b")))
//         c.execute(QStringLiteral("DELETE FROM T WHERE ") + k.condition, k.params);
#include "platform/db/connection.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <ranges>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::db {

// Keys asked in one statement unless the caller says otherwise.
inline constexpr size_t kKeyChunk = 100;
// The most keys a chunk takes whatever the caller asks. Keys of one column:
// the PostgreSQL client library takes the description of a prepared
// statement of at most 7498 bound values (a message of 30000 bytes).
// Keys of two columns: SQLite parses an expression at most 1000 levels
// deep, and each term of the condition is one level of "OR"; 900 keys leave
// the rest of a statement a hundred levels.
inline constexpr size_t kMaxKeysOfOneColumn = 7498;
inline constexpr size_t kMaxKeysOfTwoColumns = 900;

// One statement's share of the keys: keys[from, to), the condition over
// them and its bound values in order.
struct KeyChunk {
    size_t from = 0;
    size_t to = 0;
    QString condition;
    Params params;
};

namespace key_chunks_detail {

inline QString marks(size_t n)
{
    return QStringList(static_cast<qsizetype>(n), QStringLiteral("?")).join(QStringLiteral(", "));
}

// Key i is firsts[i], or (firsts[i], seconds[i]) when there are seconds.
// Keys of one first value are asked as one term, "(a = ? AND b IN (?, …))",
// in the order their first value first comes within the chunk: the same
// rows as a term a key, but a server keeps the index on (a, b) for the
// whole list instead of reading every row of that a. First values are
// grouped by exact equality (Value's ==), never by the database's
// collation: two texts the database holds equal stay two terms that find
// the same rows.
inline std::vector<KeyChunk> chunksOf(std::span<const Value> firsts, std::span<const Value> seconds, const QString& a,
                                      const QString& b, size_t chunk)
{
    chunk = std::clamp<size_t>(chunk, 1, seconds.empty() ? kMaxKeysOfOneColumn : kMaxKeysOfTwoColumns);
    std::vector<KeyChunk> out;
    out.reserve((firsts.size() + chunk - 1) / chunk);
    const auto hashOf = [](const Value& v) { return qHash(v.toDisplayText()) ^ size_t(v.type()); };
    std::vector<std::pair<size_t, std::vector<size_t>>> groups; // a key of each first value, the keys of it
    std::unordered_multimap<size_t, size_t> groupOf;             // hash of a first value -> its group
    for (size_t from = 0; from < firsts.size(); from += chunk) {
        KeyChunk k;
        k.from = from;
        k.to = std::min(firsts.size(), from + chunk);
        if (seconds.empty()) {
            k.params.assign(firsts.begin() + std::ptrdiff_t(k.from), firsts.begin() + std::ptrdiff_t(k.to));
            k.condition = QStringLiteral("%1 IN (%2)").arg(a, marks(k.to - k.from));
            out.push_back(std::move(k));
            continue;
        }
        groups.clear();
        groupOf.clear();
        for (size_t i = k.from; i < k.to; ++i) {
            // Keys in order of their first value meet the last group.
            if (!groups.empty() && firsts[groups.back().first] == firsts[i]) {
                groups.back().second.push_back(i);
                continue;
            }
            const size_t h = hashOf(firsts[i]);
            auto [at, end] = groupOf.equal_range(h);
            while (at != end && !(firsts[groups[at->second].first] == firsts[i]))
                ++at;
            if (at != end) {
                groups[at->second].second.push_back(i);
                continue;
            }
            groupOf.emplace(h, groups.size());
            groups.push_back({i, {i}});
        }
        k.params.reserve(groups.size() + (k.to - k.from));
        QStringList terms;
        for (const auto& [first, members] : groups) {
            k.params.push_back(firsts[first]);
            for (size_t i : members)
                k.params.push_back(seconds[i]);
            terms << (members.size() == 1 ? QStringLiteral("(%1 = ? AND %2 = ?)").arg(a, b)
                                          : QStringLiteral("(%1 = ? AND %2 IN (%3))").arg(a, b, marks(members.size())));
        }
        k.condition = terms.join(QStringLiteral(" OR "));
        out.push_back(std::move(k));
    }
    return out;
}

template <class Keys>
constexpr bool kValuesInPlace =
    std::ranges::contiguous_range<Keys> && std::is_same_v<std::ranges::range_value_t<Keys>, Value>;

} // namespace key_chunks_detail

// Keys of one column: "column IN (?, …)", `chunk` keys a statement (at
// most kMaxKeysOfOneColumn). The keys are a range of values (Value, text,
// integers).
template <class Keys>
std::vector<KeyChunk> keyChunks(const Keys& keys, const QString& column, size_t chunk = kKeyChunk)
{
    if constexpr (key_chunks_detail::kValuesInPlace<Keys>) {
        return key_chunks_detail::chunksOf(std::span<const Value>(std::ranges::data(keys), std::ranges::size(keys)), {},
                                           column, {}, chunk);
    } else {
        std::vector<Value> firsts;
        firsts.reserve(std::ranges::size(keys));
        for (const auto& key : keys)
            firsts.emplace_back(key);
        return key_chunks_detail::chunksOf(firsts, {}, column, {}, chunk);
    }
}

// Keys of two columns, pairs (first, second): "(a = ? AND b IN (?, …)) OR
// …", `chunk` keys a statement (at most kMaxKeysOfTwoColumns; up to twice
// as many bound values).
template <class Keys>
std::vector<KeyChunk> keyChunks(const Keys& keys, const QString& a, const QString& b, size_t chunk = kKeyChunk)
{
    std::vector<Value> firsts, seconds;
    firsts.reserve(std::ranges::size(keys));
    seconds.reserve(std::ranges::size(keys));
    for (const auto& [first, second] : keys) {
        firsts.emplace_back(first);
        seconds.emplace_back(second);
    }
    return key_chunks_detail::chunksOf(firsts, seconds, a, b, chunk);
}

} // namespace platform::db
