#pragma once
// Storage-level access to a grid (a friend of GridModel): loaders that fill
// many rows at once hand their values over without a copy.
#include "platform/grid/gridtypes.h"

#include <vector>

namespace platform {

class GridModel;

class GridFile {
public:
    // Writes the first `rows` rows of the array from grid row `row` down,
    // its column j (from 1) into grid column cols[j - 1] (ascending), taking
    // the values over and leaving the array's cells it wrote empty, so that a
    // loader filling rows in blocks that span separate runs of columns can
    // use one array for every block. A row that holds no cells yet takes
    // them as they are, in one allocation; a row that does is merged, a
    // written cell keeping its style. Values beyond the grid are dropped.
    static void setArrayColumns(GridModel& g, int row, GridArray& a, int rows, const std::vector<int>& cols);
};

} // namespace platform
