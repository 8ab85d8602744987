#pragma once
// Set-based copies between two tables of one database over the columns the
// two share, and quoting of catalogue names for statement text. Used by the
// backups and restores of the take-off tables, which copy with one
// INSERT ... SELECT per table and never move rows through the client;
// the transaction they run in, and the box of a failed statement.
#include "platform/db/connection.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>
#include <type_traits>
#include <vector>

namespace shellcopy {

// A column given one value in every copied row.
struct SetColumn {
    QString name;
    platform::Value value;
};

// One INSERT ... SELECT from `source` into `target` of the rows `where`
// picks (a condition whose `?` take `whereParams`; empty: every row). The
// rows carry the columns of `target` that `source` has too (matched by the
// width fold, in the order of `target`) except those named in `except` or
// in `set` (any width), and each column of `set` its value.
void copyRows(platform::db::Connection& c, const QString& source, const QString& target, const QStringList& except,
              const std::vector<SetColumn>& set = {}, const QString& where = {},
              const platform::db::Params& whereParams = {});
// A catalogue name in brackets, for statement text.
QString quoted(const QString& name);

// Runs `work` in a transaction of its own (inside the caller's when one is
// open): committed when it returns, rolled back when it throws.
template <class F>
auto transaction(platform::db::Connection& c, F&& work) -> decltype(work())
{
    if (c.inTransaction())
        return work();
    c.beginWriteTrans();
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
