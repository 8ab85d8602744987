/*
 * Fills in the two total fields of stored take-off lines without a screen. The lines are laid into
 * the object's own item grid, the room calculation runs over that grid, and each line takes back
 * its two results. The item grid and row list are refilled by each call, so they hold one room at
 * a time.
 */
#include "takeoff/screen/line_totals.h"

#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/screen/lines.h"

namespace takeoff::screen {

LineTotals::LineTotals(const D9_Cal::HeyaCalOptions& options)
    : options_(options), ss_(finishlist::layout::ss::ColumnCount, 1), memory_(finishlist::layout::mem::ColumnCount, finishlist::layout::mem::RowCount)
{
    options_.siryo = false; // only the lines' values and item totals are stored
}

void LineTotals::apply(std::vector<platform::db::Params>& lines, long long key1, int category)
{
    if (lines.empty())
        return;
    static const int gyokei = int(lineColumns().indexOf(QStringLiteral("行計")));
    static const int kei = int(lineColumns().indexOf(QStringLiteral("計")));
    layStoredLines(lines, ss_, rows_);
    D9_Cal::OpenRoom room;
    room.category = category;
    room.heyaKey1 = double(key1);
    D9_Cal::Context ctx;
    D9_Cal::MemorySiki siki;
    D9_Cal::HeyaCalServices services;
    D9_Cal::D9_HeyaCal(ctx, siki, ss_, memory_, room, options_, 1 /* the finish tables */, services);
    // layStoredLines gives one formula row per line in the lines' order, so index i pairs both.
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i][size_t(gyokei)] = platform::Value(storedTotal(ss_.text(finishlist::layout::ss::Gyokei, rows_[i])));
        lines[i][size_t(kei)] = platform::Value(storedTotal(ss_.text(finishlist::layout::ss::Kei, rows_[i])));
    }
}

} // namespace takeoff::screen
