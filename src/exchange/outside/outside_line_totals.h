#pragma once
// The line values and item totals (行計, 計) of the take-off lines an
// outside import writes, worked out room by room as the take-off screen
// works them out and stores them when a room is left: without them the
// calculation's check lists every imported room as never worked out once
// any input of the project has been edited.
#include "platform/value.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace exchange::outside {

// Sets 行計 and 計 of `rows`, each holding the values of `columns` (which
// name キー１, キー２, キー３, 行計 and 計; a take-off line column they leave
// out is Null). `categoryOf` gives the category of a room by its キー１ (0
// interior, 1 exterior, 2 miscellaneous); the calculation options are read
// from `project`.
void SetOutsideLineTotals(platform::db::Connection& project, const QStringList& columns,
                          std::vector<std::vector<platform::Value>>& rows, const std::function<int(long long)>& categoryOf);

} // namespace exchange::outside
