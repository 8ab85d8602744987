#pragma once
// One step of work as a unit: `f` runs in a transaction that first takes
// the update lock of `table` (waiting at most the command time-out), is
// committed when `f` returns and rolled back when it throws; the exception
// then goes on to the caller. Inside a transaction the caller already
// holds, `f` simply runs in it.
#include "platform/db/connection.h"

#include <type_traits>

namespace platform::db {

template <class F>
auto inLockedTransaction(Connection& c, const QString& table, F f) -> decltype(f())
{
    const bool own = !c.inTransaction();
    if (own)
        c.beginTransWithUpdateLock(table);
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            if (own)
                c.commitTrans();
        } else {
            auto r = f();
            if (own)
                c.commitTrans();
            return r;
        }
    } catch (...) {
        if (own && c.inTransaction()) {
            try {
                c.rollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
}

} // namespace platform::db
