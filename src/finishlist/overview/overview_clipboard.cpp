/*
 * Moves grid blocks through a buffer model that remembers a block's shape beside its cells, and
 * edits whole rows of the overview's grids. A cut is a copy followed by emptying the same
 * selection; a paste reads the shape back to know how much of the buffer to take. Inserting copied
 * rows first makes blank rows and then runs the ordinary paste. Rows that are inserted, added or
 * refilled at the bottom get the view's lists again, and a paste restores the locks it lifted.
 */
#include "finishlist/overview/overview_clipboard.h"

#include "common/grid_helpers.h"
#include "common/grid_rowops.h"

#include <algorithm>

namespace finishlist::overview {

using platform::CellRange;
using platform::GridModel;

namespace {

int numberAt(const GridModel& b, int row)
{
    bool ok = false;
    const int v = b.text(1, row).toInt(&ok);
    return ok ? v : 0;
}

// Locks the cells of rows r1..r2 again except those of the view's editable columns.
void relock(GridModel& g, View v, int r1, int r2, bool typeInFloor)
{
    // A paste near the bottom can name rows past the grid's end, so the range is clipped first and
    // may turn out empty.
    r2 = std::min(r2, g.maxRows());
    if (r1 > r2)
        return;
    for (int c = 1; c <= g.maxCols(); ++c)
        g.setLocked(CellRange(c, r1, c, r2), !isEditable(v, c, typeInFloor));
}

QString codeFilter(const QString& text, bool letters)
{
    if (text.isEmpty())
        return {};
    // For a floor code "B1", "10" and " 3" pass, while " 0" and "R1" give an empty text. front()
    // and back() need a character, hence the earlier return for an empty text.
    const QChar f = text.front(), l = text.back();
    const bool digit19 = f >= u'1' && f <= u'9';
    if ((letters && (f == u'B' || f == u'P')) || digit19 || (f == u' ' && l >= u'1' && l <= u'9'))
        return text;
    return {};
}

} // namespace

QString Chk_FloorCode(const QString& text) { return codeFilter(text, true); }
QString Chk_TypeCode(const QString& text) { return codeFilter(text, false); }

OverviewClipboard::OverviewClipboard() = default;

void OverviewClipboard::fitTo(int gridCols) { buffer_.setMaxCols(gridCols + 50); }

// A copy writes a number into this cell in every case, so an empty one means that nothing was
// copied.
bool OverviewClipboard::copied() const { return !buffer_.text(1, 1).isEmpty(); }

bool OverviewClipboard::wholeRowsCopied() const { return buffer_.text(1, 1) == QLatin1String("-1"); }

// Both ends count: rows 3 to 7 give 7 - 3 + 1 = 5.
int OverviewClipboard::copiedRowCount() const { return copied() ? numberAt(buffer_, 4) - numberAt(buffer_, 3) + 1 : 0; }

QString OverviewClipboard::copy(const GridModel& g, View v)
{
    // Cleared first so that cells of an earlier, larger block do not stay beside the new one.
    buffer_.clearAll();
    const CellRange sel = g.selection();
    const bool whole = sel.allColumns();
    // Whole rows are marked by -1 in both columns; a selection dragged backwards is put in
    // ascending order.
    const int c1 = whole ? -1 : std::min(sel.col1, sel.col2), c2 = whole ? -1 : std::max(sel.col1, sel.col2);
    const int r1 = sel.allRows() ? 1 : std::min(sel.row1, sel.row2);
    const int r2 = sel.allRows() ? g.maxRows() : std::max(sel.row1, sel.row2);
    const QString text = g.toTsv(whole ? CellRange::rows(r1, r2) : CellRange(c1, r1, c2, r2));
    if ((v == View::Interior || v == View::Exterior) && (c1 == vcol::ClassName || c2 == vcol::ClassName)) {
        classCodes_.clear();
        for (int r = r1; r <= r2; ++r)
            classCodes_ << g.text(vcol::ClassCode, r).trimmed();
    }
    // The four extra rows leave space for the shape in column 1 even when a single row is copied:
    // 1 + 4 = 5.
    const int needRows = r2 - r1 + 1 + 4;
    if (buffer_.maxRows() < needRows)
        buffer_.setMaxRows(needRows);
    if (buffer_.maxCols() < g.maxCols() + 1)
        buffer_.setMaxCols(g.maxCols() + 50);
    buffer_.setProtected(false);
    buffer_.setText(1, 1, QString::number(c1));
    buffer_.setText(1, 2, QString::number(c2));
    buffer_.setText(1, 3, QString::number(r1));
    buffer_.setText(1, 4, QString::number(r2));
    buffer_.pasteTsv(2, 1, text);
    return text;
}

QString OverviewClipboard::cut(GridModel& g, View v, bool typeInFloor)
{
    const QString text = copy(g, v);
    // The copy leaves the selection as it was, so this empties the block just copied.
    deleteBlock(g, v, g.selection(), typeInFloor, true);
    return text;
}

bool OverviewClipboard::paste(GridModel& g, View v, const ViewLists& lists, bool typeInFloor)
{
    if (!copied())
        return false;
    const int c1 = numberAt(buffer_, 1), c2 = numberAt(buffer_, 2), r1 = numberAt(buffer_, 3), r2 = numberAt(buffer_, 4);
    const bool whole = c1 == -1 && c2 == -1;
    // Cells start in buffer column 2, so a copy of columns 4 to 6 ends at 6 - 4 + 2 = 4 and is
    // read from columns 2 to 4.
    const int lastCol = whole ? g.maxCols() + 1 : c2 - c1 + 2;
    const QString text = buffer_.toTsv(CellRange(2, 1, lastCol, r2 - r1 + 1));
    const int first = g.selection().allRows() ? 1 : std::min(g.selection().row1, g.selection().row2);
    const int rows = r2 - r1 + 1;
    const bool was = g.redraw();
    g.setRedraw(false);
    // The grid grows for whole rows only; a smaller block leaves the row count alone here.
    if (g.maxRows() < first + rows - 1 && whole)
        g.setMaxRows(first + rows - 1);
    if (whole) {
        // The target rows are unlocked for the paste, except columns 2 and 3 of the exterior and
        // type grids; relock() below sets the view's locks again.
        for (int c = 1; c <= g.maxCols(); ++c)
            if (!((v == View::Exterior || v == View::Type) && (c == 2 || c == 3)))
                g.setLocked(CellRange(c, first, c, std::min(first + rows - 1, g.maxRows())), false);
        g.pasteTsv(1, first, text);
        g.setSelection(CellRange::rows(first, std::min(first + rows - 1, g.maxRows())));
    } else {
        const int col = std::max(1, g.activeCol());
        const bool single = c1 == c2 && r1 == r2;
        // The code filter applies to a single copied cell; a larger block goes in as it is.
        if (single && v == View::Interior && (col == vcol::Floor1 || col == vcol::Floor2) && isEditable(v, col, typeInFloor))
            g.setText(col, first, Chk_FloorCode(GridModel::parseTsv(text).front().value(0)));
        else if (single && v == View::Type && col == vcol::Floor1)
            g.setText(col, first, Chk_TypeCode(GridModel::parseTsv(text).front().value(0)));
        else
            g.pasteTsv(std::min(g.selection().col1, g.selection().col2) > 0 ? std::min(g.selection().col1, g.selection().col2) : col,
                       first, text);
    }
    if ((v == View::Interior || v == View::Exterior) && (c1 == vcol::ClassName || c2 == vcol::ClassName)) {
        // The codes go back row by row from the first pasted row, stopping at the grid's end. The
        // name is looked up from the code, so the two columns agree whatever name text was pasted.
        for (int i = 0; i < classCodes_.size() && first + i <= g.maxRows(); ++i) {
            g.setText(vcol::ClassName, first + i, func::Dic_GetName(lists.classes, classCodes_[i]));
            g.setText(vcol::ClassCode, first + i, classCodes_[i]);
        }
    }
    relock(g, v, first, first + rows - 1, typeInFloor);
    g.setRedraw(was);
    return true;
}

bool OverviewClipboard::insertCopied(GridModel& g, View v, const ViewLists& lists, bool typeInFloor)
{
    if (!wholeRowsCopied())
        return false;
    const int first = g.selection().allRows() ? 1 : std::min(g.selection().row1, g.selection().row2);
    // insertBlankRows() takes its count from the selection, so the selection is stretched to the
    // number of copied rows.
    g.setSelection(CellRange::rows(first, first + copiedRowCount() - 1));
    insertBlankRows(g, v, lists);
    // Set again after the insertion because paste() takes its first row from the selection.
    g.setSelection(CellRange::rows(first, first + copiedRowCount() - 1));
    return paste(g, v, lists, typeInFloor);
}

namespace {

// The selected rows, first and last.
std::pair<int, int> selectedRows(const GridModel& g)
{
    const CellRange sel = g.selection();
    if (sel.allRows())
        return {1, g.maxRows()};
    return {std::min(sel.row1, sel.row2), std::max(sel.row1, sel.row2)};
}

} // namespace

void insertBlankRows(GridModel& g, View v, const ViewLists& lists)
{
    const auto [r1, r2] = selectedRows(g);
    const bool was = g.redraw();
    Module2::Spd_InsertSpc(g, Module2::RowOpMode::NoZoom, nullptr);
    g.setRedraw(false);
    giveLists(g, v, lists, r1, r2);
    g.setRedraw(was);
}

void deleteRows(GridModel& g, View v, const ViewLists& lists)
{
    const auto [r1, r2] = selectedRows(g);
    const int n = r2 - r1 + 1;
    const bool was = g.redraw();
    g.setRedraw(false);
    if (!Module2::wholeRowsSelected(g))
        g.setSelection(CellRange::rows(r1, r2));
    Module2::Spd_Delete(g, Module2::RowOpMode::NoZoom, nullptr);
    // The count n was taken before the deletion. With rows 5 to 7 deleted and 100 rows in the grid
    // afterwards, rows 98 to 100 get the lists.
    giveLists(g, v, lists, g.maxRows() - n + 1, g.maxRows());
    g.setRedraw(was);
}

void addRows(GridModel& g, View v, const ViewLists& lists)
{
    const int n = g.maxRows();
    g.setMaxRows(n + 51);
    giveLists(g, v, lists, n + 1, n + 51);
}

} // namespace finishlist::overview
