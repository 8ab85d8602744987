#include "fittings/store/edit_grids.h"

namespace fittings::store {

EditGrids::EditGrids()
    : list(std::make_unique<platform::GridModel>(ListCol::Count_, ListCol::kMinRows)),
      hontai1(std::make_unique<platform::GridModel>(Hontai1Col::Count_, 1)),
      hontai2(std::make_unique<platform::GridModel>(Hontai2Col::Count_, 1)),
      hontaiZ(std::make_unique<platform::GridModel>(2, 1)),
      hontaiK(std::make_unique<platform::GridModel>(2, kSpecRows)),
      mawari(std::make_unique<platform::GridModel>(MawariCol::Count_, MawariCol::kMinRows))
{
}

void EditGrids::clearEdit()
{
    for (platform::GridModel* g : {hontai1.get(), hontai2.get(), hontaiZ.get(), hontaiK.get(), mawari.get()})
        g->clearAll();
    boxes = {};
}

QString Cell(const platform::GridModel& g, int col, int row) { return g.text(col, row).trimmed(); }

bool BlankCells(const platform::GridModel& g, int row, int c1, int c2)
{
    for (int c = c1; c <= c2; ++c)
        if (!Cell(g, c, row).isEmpty())
            return false;
    return true;
}

bool IsKikakuRow(const platform::GridModel& mawari, int row)
{
    return BlankCells(mawari, row, 1, 4) && BlankCells(mawari, row, 8, 25);
}

} // namespace fittings::store
