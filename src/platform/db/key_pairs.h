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
// their values appended to `p`.
inline QString keyPairCondition(const std::vector<std::pair<QString, QString>>& keys, size_t from, size_t to,
                                const QString& a, const QString& b, Params& p)
{
    const QString one = QStringLiteral("(%1 = ? AND %2 = ?)").arg(a, b);
    QStringList conds;
    for (size_t k = from; k < std::min(keys.size(), to); ++k) {
        conds << one;
        p.push_back(Value(keys[k].first));
        p.push_back(Value(keys[k].second));
    }
    return conds.join(QStringLiteral(" OR "));
}

} // namespace platform::db
