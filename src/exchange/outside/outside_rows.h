#pragma once
// The rows an outside import writes to one table, gathered and written in
// one bulk insert; where the table refuses them, written again one
// statement a row in their order, so that the error is the first refused
// row's, as a row-by-row write gives it.
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/value.h"

#include <QStringList>
#include <vector>

namespace exchange::outside {

using OutsideRows = std::vector<std::vector<platform::Value>>;

// One bulk insert; false where the table refused the rows (none of them stays).
inline bool TryInsertOutsideRows(platform::db::Connection& c, const QString& table, const QStringList& columns,
                                 const OutsideRows& rows)
{
    if (rows.empty())
        return true;
    try {
        c.bulkInsert(table, columns, rows);
    } catch (const platform::Error&) {
        return false;
    }
    return true;
}

// The statement that inserts one row of `columns` into `table`.
inline QString OutsideRowInsert(const QString& table, const QStringList& columns)
{
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(u", "), QStringList(columns.size(), QStringLiteral("?")).join(u", "));
}

// The rows one INSERT each, in their order; the first refused throws.
inline void InsertOutsideRowsEach(platform::db::Connection& c, const QString& table, const QStringList& columns,
                                  const OutsideRows& rows)
{
    const QString sql = OutsideRowInsert(table, columns);
    for (const std::vector<platform::Value>& row : rows)
        c.execute(sql, row);
}

inline void InsertOutsideRows(platform::db::Connection& c, const QString& table, const QStringList& columns,
                              const OutsideRows& rows)
{
    if (!TryInsertOutsideRows(c, table, columns, rows))
        InsertOutsideRowsEach(c, table, columns, rows);
}

} // namespace exchange::outside
