#pragma once
// Conditions over many (first, second) keys of a table, asked in chunks so
// that a statement stays within every backend's limits on bound values.
#include "platform/db/connection.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace platform::db {

// Keys asked in one statement.
inline constexpr size_t kKeyPairChunk = 100;

// "(a = ? AND b = ?) OR …" over keys[from, to) (to clipped to the keys),
// their values appended to `p`. Keys of one first value are asked as one
// term, "(a = ? AND b IN (?, …))", in the order their first value first
// comes: the same rows as a term a key, but a server keeps the index on
// (a, b) for the whole list instead of reading every row of that a.
inline QString keyPairCondition(const std::vector<std::pair<QString, QString>>& keys, size_t from, size_t to,
                                const QString& a, const QString& b, Params& p)
{
    to = std::min(keys.size(), to);
    std::vector<std::pair<size_t, std::vector<size_t>>> groups; // a key of each first value, the keys of it
    for (size_t k = from; k < to; ++k) {
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& x) { return keys[x.first].first == keys[k].first; });
        if (g == groups.end())
            groups.push_back({k, {k}});
        else
            g->second.push_back(k);
    }
    QStringList conds;
    for (const auto& [first, members] : groups) {
        p.push_back(Value(keys[first].first));
        for (size_t k : members)
            p.push_back(Value(keys[k].second));
        if (members.size() == 1) {
            conds << QStringLiteral("(%1 = ? AND %2 = ?)").arg(a, b);
            continue;
        }
        QStringList marks(static_cast<qsizetype>(members.size()), QStringLiteral("?"));
        conds << QStringLiteral("(%1 = ? AND %2 IN (%3))").arg(a, b, marks.join(QStringLiteral(", ")));
    }
    return conds.join(QStringLiteral(" OR "));
}

} // namespace platform::db
