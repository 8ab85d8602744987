/*
 * Reads the spec rows below a line of the grid for the specification window and writes them back.
 * The run of spec rows ends at the first row B1L_IsSpecRow denies, so both directions depend on
 * rows without gaps. Writing compares first and leaves the grid alone when nothing differs;
 * otherwise it shifts rows, then fills them. Row numbers held for places below the run move by the
 * returned shift.
 */
#include "finishlist/kikaku_rows.h"

#include "finishlist/codes.h"
#include "finishlist/columns.h"
#include "finishlist/engine.h"
#include "masters/pickers/kikaku.h"
#include "platform/grid/gridmodel.h"

#include <algorithm>

namespace finishlist {

namespace kk = pickers::kikaku;

int KikakuLineRow(const Engine& e, int row)
{
    int r = row;
    // The walk stops at row 1 even if that row is itself a spec row, so callers still need
    // KikakuRowTakesLines.
    while (r > 1 && e.B1L_IsSpecRow(r))
        --r;
    return r;
}

bool KikakuRowTakesLines(const Engine& e, int row)
{
    const platform::GridModel& g = e.grid();
    if (row < 1 || row > g.maxRows() || e.B1L_IsSpecRow(row))
        return false;
    for (int c = 1; c <= col::SumPartName; ++c)
        if (!g.text(c, row).trimmed().isEmpty())
            return true;
    return false;
}

int KikakuSpecRowCount(const Engine& e, int row)
{
    const int max = e.grid().maxRows();
    int n = 0;
    while (row + n + 1 <= max && e.B1L_IsSpecRow(row + n + 1))
        ++n;
    return n;
}

kk::Boxes KikakuBoxes(const Engine& e, int row)
{
    const platform::GridModel& g = e.grid();
    return {g.text(col::MatCode, row), g.text(col::MatName, row), g.text(col::SpecName, row),
            g.text(col::SpecCode, row)};
}

kk::Lines KikakuLines(const Engine& e, int row)
{
    kk::Lines lines;
    if (!KikakuRowTakesLines(e, row))
        return lines;
    const platform::GridModel& g = e.grid();
    const int n = std::min(KikakuSpecRowCount(e, row), kk::kLines);
    for (int i = 1; i <= n; ++i)
        lines[size_t(i - 1)] = {g.text(col::SpecCode, row + i), g.text(col::SpecName, row + i)};
    return lines;
}

KikakuWrite KikakuWriteLines(Engine& e, int row, const kk::Lines& lines)
{
    KikakuWrite w;
    if (!KikakuRowTakesLines(e, row))
        return w;
    platform::GridModel& g = e.grid();
    // The lines as the grid shows a spec code (the class and code of six).
    // A line left with neither code nor name by the code's clean-up makes
    // no row (a blank row would end the line's run of spec rows).
    std::vector<kk::Line> wanted;
    for (kk::Line l : kk::ClosedUp(lines)) {
        // The code is brought to the grid's form before the comparison below, or an untouched line
        // could count as changed. "123456" is joined from "123" and "456".
        if (!l.code.isEmpty())
            l.code = Edit_S1::JoinCode6(l.code.left(3), l.code.mid(3));
        if (!l.code.trimmed().isEmpty() || !l.name.trimmed().isEmpty())
            wanted.push_back(l);
    }
    // Rows past kLines are left out of the count, so they are neither compared nor deleted.
    const int shown = std::min(KikakuSpecRowCount(e, row), kk::kLines);
    const int k = int(wanted.size());
    // A different number of lines is a change by itself; the texts are compared when the numbers
    // agree.
    w.changed = k != shown;
    for (int i = 1; i <= std::min(k, shown) && !w.changed; ++i)
        w.changed = g.text(col::SpecCode, row + i) != wanted[size_t(i - 1)].code
                    || g.text(col::SpecName, row + i) != wanted[size_t(i - 1)].name;
    if (!w.changed)
        return w;

    const bool was = g.redraw();
    g.setRedraw(false);
    w.shift = k - shown;
    if (w.shift > 0) {
        // New rows after the shown ones, before the rows past the window's.
        g.setMaxRows(g.maxRows() + w.shift);
        g.insertRows(row + shown + 1, w.shift);
    } else if (w.shift < 0) {
        // With five rows shown and three wanted, the shift is -2 and the fourth and fifth rows
        // below the line go. With two shown and four wanted, two rows are inserted from the third.
        g.deleteRows(row + k + 1, -w.shift);
    }
    const double height = g.rowHeight(row);
    for (int i = 1; i <= k; ++i) {
        const int r = row + i;
        g.setText(col::SpecCode, r, wanted[size_t(i - 1)].code);
        g.setText(col::SpecName, r, wanted[size_t(i - 1)].name);
        g.setText(col::SpecFlag, r, QStringLiteral("1"));
        e.B1L_MarkChanged(r);
        // Rows that were there before keep their height and lock; the inserted ones need both set
        // up.
        if (i > shown) {
            g.setRowHeight(r, height);
            e.B1L_KamokuNameCellSet(r);
            e.B1L_RowColor(r);
            if (e.detailView())
                e.B1L_SaiRowLock(r, true);
        }
        e.B1L_KikakuColor(r);
    }
    // When all spec rows were removed the loop above did not run, and this is the one mark left to
    // show the change.
    e.B1L_MarkChanged(row);
    g.setChangeMade(true);
    g.setRedraw(was);
    return w;
}

} // namespace finishlist
