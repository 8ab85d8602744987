/*
 * Fills the two total columns of take-off rows before they are stored, using the same LineTotals
 * calculation as the take-off screen. Rows are grouped by room, put in line order, copied into the
 * screen's column layout, calculated, and only the two results are copied back. The caller's rows
 * keep their order throughout, because grouping and sorting work on row indexes.
 */
#include "exchange/outside/outside_line_totals.h"

#include "platform/db/connection.h"
#include "takeoff/screen/line_totals.h"
#include "takeoff/screen/lines.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

namespace exchange::outside {

void SetOutsideLineTotals(platform::db::Connection& project, const QStringList& columns,
                          std::vector<std::vector<platform::Value>>& rows, const std::function<int(long long)>& categoryOf)
{
    if (rows.empty())
        return;
    const QStringList& lineCols = takeoff::screen::lineColumns();
    std::vector<qsizetype> from(size_t(lineCols.size()));
    // Maps each screen column to its place in the caller's columns; -1 marks one the caller leaves
    // out.
    for (qsizetype c = 0; c < lineCols.size(); ++c)
        from[size_t(c)] = columns.indexOf(lineCols[c]);
    // These five must be present in the columns: a missing name gives -1, which as size_t would
    // index far outside a row.
    const size_t key1 = size_t(columns.indexOf(QStringLiteral("キー１"))), key2 = size_t(columns.indexOf(QStringLiteral("キー２"))),
                 key3 = size_t(columns.indexOf(QStringLiteral("キー３"))), gyokei = size_t(columns.indexOf(QStringLiteral("行計"))),
                 kei = size_t(columns.indexOf(QStringLiteral("計")));
    const size_t lineGyokei = size_t(lineCols.indexOf(QStringLiteral("行計"))), lineKei = size_t(lineCols.indexOf(QStringLiteral("計")));

    // The rows of each room, rooms in the order first met; each row's
    // キー２ and キー３ read once for the sort.
    std::vector<long long> order;
    // The hash has no dependable order, so the order list keeps the rooms' sequence. Rows of a
    // room need not be adjacent: キー１ values 7, 3, 7 give the order 7, 3, with rows 0 and 2 under
    // room 7.
    QHash<long long, std::vector<size_t>> ofRoom;
    std::vector<std::pair<long long, long long>> sortKey(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        sortKey[i] = {rows[i][key2].toInt(), rows[i][key3].toInt()};
        const long long k = rows[i][key1].toInt();
        auto it = ofRoom.find(k);
        if (it == ofRoom.end()) {
            order.push_back(k);
            it = ofRoom.insert(k, {});
        }
        it->push_back(i);
    }
    // One calculator serves every room, so the options are read from the project once.
    takeoff::screen::LineTotals totals(D9_Cal::Read_HeyaCalOptions(project));
    std::vector<platform::db::Params> room;
    for (const long long k : order) {
        // Sorts by キー２, then キー３: (1,2), (1,1), (0,5) become (0,5), (1,1), (1,2). Rows with equal
        // keys stay in the order they came.
        std::vector<size_t>& at = ofRoom[k];
        // The room's lines in the order the screen reads them.
        std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return sortKey[a] < sortKey[b]; });
        // Refilled with fresh values for each room, so nothing of the previous room remains in
        // columns the caller lacks.
        room.assign(at.size(), platform::db::Params(size_t(lineCols.size())));
        for (size_t n = 0; n < at.size(); ++n)
            for (size_t c = 0; c < from.size(); ++c)
                if (from[c] >= 0)
                    room[n][c] = rows[at[n]][size_t(from[c])];
        totals.apply(room, k, categoryOf(k));
        for (size_t n = 0; n < at.size(); ++n) {
            // The n-th calculated line belongs to row at[n]; other changes made to the copy are
            // not carried back.
            rows[at[n]][gyokei] = room[n][lineGyokei];
            rows[at[n]][kei] = room[n][lineKei];
        }
    }
}

} // namespace exchange::outside
