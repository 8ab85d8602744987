#pragma once
// An ability some drivers have beside `Driver`: new values for many rows of
// one table, each found by its keys, sent as one statement that carries
// every column's values as one array (one round trip, no work table, no
// schema change), or for many rows a few such statements. `updateByKeys`
// asks the driver for it and otherwise fills its work table.
#include "platform/db/driver.h"
#include "platform/db/schema.h"

#include <vector>

namespace platform::db {

// The most rows one statement of a keyed array update carries: more go in
// pieces of this many, one statement each, in the caller's transaction, a
// failure in any undoing them all.
inline constexpr size_t kKeyedArrayRowsAStatement = 20000;

class KeyedArrayUpdates {
public:
    // `table` and the columns' names are stored spellings; each row holds
    // the key values in the order of `keys`, then the new values in the
    // order of `columns`, then the old values of `matches` (compared as
    // stored, binary). No key or old value is Null. The rows' values are
    // compared and written as through a work table of the columns' types.
    virtual void updateByKeyArrays(const QString& table, const std::vector<ColumnDef>& keys,
                                   const std::vector<ColumnDef>& columns, const std::vector<ColumnDef>& matches,
                                   size_t rowCount, const Driver::RowSource& rowAt) = 0;

protected:
    ~KeyedArrayUpdates() = default;
};

} // namespace platform::db
