#pragma once
// The rows of the surroundings reference (建具廻り参照, Load_Reference): the
// surroundings lines of the project's fittings, each followed by its
// further specification names, under the symbol of its fitting. Column 1
// is the symbol, columns 2 to 28 the 27 columns of the editor's
// surroundings grid in their order, so that a row without its first
// column is a surroundings row as the editor's row buffer carries it.
#include "fittings/store/code_names.h"
#include "fittings/store/kind.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

namespace fittings::store {

inline constexpr int kReferenceCols = 28;

// Fills `grid` (its rows replaced) with the lines of every fitting of
// `db` but fitting `exceptKey1` (0: every fitting), in the fittings' list
// order, each line's items in their order; names from `names` (the open
// project's code lists). Returns the rows filled; with none the grid
// keeps what it held. Errors reach the caller.
int Load_Reference(platform::db::Connection& db, const Kind& kind, const CodeNames& names, long long exceptKey1,
                   platform::GridModel& grid);

} // namespace fittings::store
