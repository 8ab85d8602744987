/*
 * Lays out the item grid and the two header grids of an open room for one of seven display modes.
 * Field_Change drives the work: it takes the mode's labels, hides the columns from hiddenColumns,
 * puts the active cell on firstModeColumn and applies builtInWidth before the user's saved widths.
 * The layout helpers keep no state and reduce the view through baseMode, so modes 5 to 7 get the
 * columns of modes 1 to 3. Column numbers count from 1.
 */
#include "takeoff/screen/display_modes.h"

#include "platform/grid/gridmodel.h"
#include "takeoff/screen/open_room.h"

#include <QColor>
#include <algorithm>

namespace takeoff::screen {

namespace {

constexpr int kInterior = 0, kExterior = 1, kMisc = 2;

// The number of the mode a view lays out as (1 to 4): the BuiltIn modes lay
// out as the first three.
int baseMode(ItemView view)
{
    // 5, 6 and 7 become 1, 2 and 3, while 1 to 4 pass unchanged. builtInWidth uses the result as
    // an array index, so it must stay within 1 to 4.
    const int idx = viewNumber(view);
    return idx >= 5 ? idx - 4 : idx;
}

} // namespace

DisplayModeLabels displayModeLabels(ItemView view)
{
    switch (baseMode(view)) {
    case 2: return {QStringLiteral("ｺｰﾄﾞ表示"), QStringLiteral("CT")};
    case 3: return {QStringLiteral("増減式表示"), QStringLiteral("ZT")};
    case 4: return {QStringLiteral("集計科目ｺｰﾄﾞ表示"), QStringLiteral("K")};
    default: return {QStringLiteral("名称表示"), QStringLiteral("NT")};
    }
}

ItemView modeOfMark(QStringView mark)
{
    const QStringView m = mark.trimmed();
    if (m.isEmpty())
        return ItemView::Names;
    // Looks at the first letter after trimming, so both "CT" and "C" give Codes. The match is
    // case-sensitive: "ct" falls through to Names.
    switch (m.front().unicode()) {
    case 'C':
        return ItemView::Codes;
    case 'Z':
        return ItemView::Formulas;
    case 'K':
        return ItemView::CostItems;
    default:
        return ItemView::Names;
    }
}

std::vector<int> hiddenColumns(ItemView view, int category, int editionCode)
{
    // Starts from the mode's fixed list and adds columns by category and edition. For example,
    // mode 4 for an interior room with edition 5 gets its own list plus 22 and 12; with edition 7
    // column 12 stays visible.
    const int mode = baseMode(view);
    std::vector<int> cols;
    switch (mode) {
    case 1: cols = {1, 5, 7, 9, 11, 12, 13, 14, 15, 16, 19, 21, 25, 32}; break;
    case 2: cols = {2, 6, 8, 10, 12, 13, 14, 17, 20, 26, 32}; break;
    case 3: cols = {1, 5, 7, 9, 11, 12, 13, 14, 15, 16, 18, 19, 21, 25, 32}; break;
    default: cols = {1, 5, 7, 9, 13, 14, 15, 16, 18, 19, 23, 25, 26, 27, 28, 29, 30, 32}; break;
    }
    if (category == kMisc) {
        switch (mode) {
        case 2: cols.insert(cols.end(), {1, 25, 27, 29}); break;
        case 4: cols.push_back(2); break;
        default: cols.insert(cols.end(), {2, 26, 27, 29}); break;
        }
    }
    if (category != kExterior)
        cols.push_back(22);
    if (mode == 4 && editionCode != 7)
        cols.push_back(12);
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    return cols;
}

double builtInWidth(ItemView view, int col, int category, int editionCode)
{
    // A width of -1 tells the caller to leave the column as it is, whereas 0.0 is a real width
    // that gets set. The two must not be swapped: column 12 in mode 4 gets 0.0 unless the edition
    // code is 7.
    const int m = baseMode(view);
    const bool misc = category == kMisc;
    const bool ed7 = editionCode == 7;
    // Takes one width for each of the modes 1 to 4, in that order.
    const auto pick = [m](double w1, double w2, double w3, double w4) {
        const double w[4] = {w1, w2, w3, w4};
        return w[m - 1];
    };
    constexpr double none = -1;
    switch (col) {
    case 1: return m == 2 && !misc ? 4.9 : none;
    case 2: return m != 2 && !misc ? 6.5 : none;
    case 3: return 9.25;
    case 4: return 4.25; // wide enough for its heading 合成
    case 5: return m == 2 ? 4.9 : none;
    case 6: return pick(7.0, none, 4.25, 12.5);
    case 7: return m == 2 ? 7.5 : none;
    case 8: return pick(16.0, none, misc ? 15.2 : 5.0, ed7 ? 32.0 : 36.0);
    case 9: return m == 2 ? 7.5 : none;
    case 10: return pick(10.0, none, 4.25, ed7 ? 26.0 : 28.0);
    case 11: return pick(none, 5.1, none, 5.125);
    case 12: return m == 4 ? (ed7 ? 5.75 : 0.0) : none;
    case 15: return m == 2 ? 3.5 : none;
    case 16: return pick(none, 2.9, none, 0.0);
    case 17: return pick(5.1, none, 5.1, 5.125);
    case 18: return pick(10.0, 9.2, none, none);
    case 19: return m == 2 ? 10.25 : none; // "集計先部位C"
    case 20: return m != 2 ? 9.5 : none; // "集計先部位"
    case 21: return pick(none, 4.25, none, 4.25);
    case 22: return category == kExterior ? 3.5 : none;
    case 23: return pick(5.0, 10.0, 10.0, 0.0);
    case 24: return pick(misc ? 39.5 : 29.3, misc ? 36.05 : 27.4, 51.5, misc ? 19.65 : 9.4);
    case 25: return m == 2 ? 6.5 : none;
    case 26: return m == 1 || m == 3 ? 6.5 : none;
    case 27: return m != 4 ? 9.25 : none;
    case 28: return m != 4 ? 9.2 : none;
    case 29: return m != 4 ? 8.75 : none;
    case 30: return m != 4 ? 9.2 : none;
    case 31: return 6.0;
    default: return none;
    }
}

int firstModeColumn(ItemView view, int category)
{
    const int m = baseMode(view);
    if (m == 4)
        return 11;
    // Columns 1 and 2 are both hidden for a miscellaneous room in modes 1 to 3, so the cursor
    // starts at 3. For other rooms column 1 shows in the code mode and column 2 in the other two.
    if (category == kMisc)
        return 3;
    return m == 2 ? 1 : 2;
}

DisplayModeLabels Field_Change(OpenRoom& room, ItemView view, int editionCode, const std::vector<QString>& savedWidths,
                               unsigned autoColumnColor)
{
    platform::GridModel& ss = room.ss;
    const int mode = baseMode(view);
    const int category = room.category;
    // Remembered before the columns and the active cell change, and restored further down. At
    // least 1, so the active cell lands on a data row.
    const int top = std::max(ss.topRow(), 1);
    const bool redraw = ss.redraw();
    ss.setRedraw(false);

    const DisplayModeLabels labels = displayModeLabels(view);
    // The first letter of the mark (N, C, Z or K) is what modeOfMark reads to find the mode again.
    room.inputMode = labels.iMode.front().toLatin1();
    room.displayMode = view;

    // Header grids: names only, or names with their codes.
    if (mode == 2) {
        room.spD11.setColHidden(6, false);
        if (category == kMisc)
            room.spD11.setColHidden(9, false);
        room.spD12.setColHidden(2, false);
        room.spD11.setColWidth(5, room.siryoHidden || category != kInterior ? 16.5 : 15.75);
        room.spD11.setColWidth(8, 16.4);
        room.spD12.setColWidth(1, 15.35);
    } else {
        room.spD11.setColumnsHidden({6, 9}, true);
        room.spD12.setColHidden(2, true);
        room.spD11.setColWidth(5, 20.4);
        room.spD11.setColWidth(8, 20.3);
        room.spD12.setColWidth(1, 20.4);
    }

    // Columns 1 to 32 are first all shown, then the mode's own are hidden. Without the reset,
    // columns hidden by the previous mode would stay hidden.
    std::vector<int> shown;
    for (int c = 1; c <= 32; ++c)
        shown.push_back(c);
    ss.setColumnsHidden(shown, false);
    ss.setColumnsHidden(hiddenColumns(view, category, editionCode), true);
    ss.setActiveCell(firstModeColumn(view, category), top);
    if (mode == 4)
        ss.setLocked(platform::CellRange::column(12), true);

    for (int c = 1; c <= 31; ++c) {
        const double w = builtInWidth(view, c, category, editionCode);
        if (w >= 0)
            ss.setColWidth(c, w);
    }
    // The colour holds red in its lowest byte, then green, then blue: 0xFF8040 gives red 0x40,
    // green 0x80 and blue 0xFF. In the code mode the column is white instead.
    if (category == kExterior)
        ss.setBackColor(platform::CellRange::column(finishlist::layout::ss::JidoEnzan),
                        mode == 2 ? QColor(Qt::white) : QColor::fromRgb(autoColumnColor & 0xFF, (autoColumnColor >> 8) & 0xFF,
                                                                        (autoColumnColor >> 16) & 0xFF));
    ss.setTopRow(top);

    // The user's widths for the mode; a column without a saved width keeps
    // the built-in one.
    if (viewNumber(view) <= 4) {
        // The index is the column number, so element 0 is not read, and a short vector just ends
        // the loop early. Hidden columns are skipped, and text that is not a number leaves the
        // built-in width.
        for (int c = 1; c <= 32 && c < int(savedWidths.size()); ++c) {
            if (ss.isColHidden(c))
                continue;
            bool ok = false;
            const double w = savedWidths[c].trimmed().toDouble(&ok);
            if (ok)
                ss.setColWidth(c, w);
        }
    }
    // Puts back the caller's redraw state instead of forcing it on, so the call can sit inside a
    // larger update.
    ss.setRedraw(redraw);
    return labels;
}

} // namespace takeoff::screen
