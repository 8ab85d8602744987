#pragma once
// Set-based copies between two tables of one database: the column list the
// two share, and quoting of catalogue names for statement text. Used by the
// backups and restores of the take-off tables, which copy with one
// INSERT ... SELECT per table and never move rows through the client;
// the transaction they run in, and the box of a failed statement.
#include "platform/db/connection.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>
#include <type_traits>

namespace shellcopy {

// The columns of `target` that `source` has too (matched by the width fold),
// in the order of `target`, leaving out those named in `except` (any width).
QStringList sharedColumns(platform::db::Connection& c, const QString& source, const QString& target,
                          const QStringList& except = {});
// A catalogue name in brackets, for statement text.
QString quoted(const QString& name);
// "[a], [b], ..."
QString columnList(const QStringList& columns);

// Runs `work` in a transaction of its own (inside the caller's when one is
// open): committed when it returns, rolled back when it throws.
template <class F>
auto transaction(platform::db::Connection& c, F&& work) -> decltype(work())
{
    if (c.inTransaction())
        return work();
    c.beginTrans();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            c.commitTrans();
        } else {
            auto r = work();
            c.commitTrans();
            return r;
        }
    } catch (...) {
        try {
            c.rollbackTrans();
        } catch (...) {
        }
        throw;
    }
}

// The box of a failed statement: error number, two blanks, description
// (critical icon, with `title` when given).
void showDbError(const platform::Error& e, const QString& title = {});

} // namespace shellcopy
