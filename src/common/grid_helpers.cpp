/*
 * Bundles the small operations that screens run on a grid: column formats and locks, a code
 * dictionary, the move to the next open cell, and copying rows. Rows travel by two separate
 * routes: as tab-separated text through the system clipboard, or as an array of texts through the
 * grid's buffer sheet. A paste from one route does not see a copy made by the other. Where no
 * position is passed, the grid's own selection and active cell decide.
 */
#include "common/grid_helpers.h"

#include "common/settings_files.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

using platform::CellRange;
using platform::CellType;
using platform::GridModel;

namespace GblMdlSpreadSupportFunc {

Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

void SetColEdit(GridModel& grid, int col, int hAlign, int maxLength, int charSet)
{
    const CellRange c = CellRange::column(col);
    // The clamp keeps the cast within the values 0 to 3; other codes take the nearest one.
    CellType t = CellType::edit(maxLength, platform::CharSet(std::clamp(charSet, 0, 3)));
    t.caseConversion = platform::CaseConversion::None;
    grid.setCellType(c, t);
    grid.setHAlign(c, alignmentOf(hAlign));
    grid.setVAlign(c, Qt::AlignTop);
}

void SetColCombo(GridModel& grid, int col, int maxLength, const QString& itemList)
{
    const CellRange c = CellRange::column(col);
    CellType t = CellType::comboBox(itemList, true, maxLength);
    t.maxDrop = 8;
    grid.setCellType(c, t);
    grid.setHAlign(c, Qt::AlignLeft);
    grid.setVAlign(c, Qt::AlignTop);
}

void SetColCheck(GridModel& grid, int col, int /*setting*/, bool centered, const QString& caption, int checkStyle)
{
    grid.setCellType(CellRange::column(col), CellType::checkBox(caption, checkStyle, centered));
}

void SetColNumber(GridModel& grid, int col, int hAlign, int decimals, double maxValue)
{
    const CellRange c = CellRange::column(col);
    grid.setCellType(c, CellType::number(decimals, -maxValue, maxValue));
    grid.setHAlign(c, alignmentOf(hAlign));
}

void LockBlock(GridModel& grid, int col1, int row1, int col2, int row2)
{
    // Protection is switched on for the whole grid. UnlockBlock clears only the flags of its block
    // and leaves protection on, so other locked cells are not affected.
    grid.setProtected(true);
    grid.setLocked(CellRange(col1, row1, col2, row2), true);
}

void UnlockBlock(GridModel& grid, int col1, int row1, int col2, int row2)
{
    grid.setLocked(CellRange(col1, row1, col2, row2), false);
}

void ClearAllCells(GridModel& grid) { grid.clearAll(); }

QString GetCellText(const GridModel& grid, int col, int row)
{
    // Positions outside the grid read as empty, which lets Spd_CopyToBuf ask for columns a narrow
    // grid does not have.
    if (col < 0 || row < 0 || col > grid.maxCols() || row > grid.maxRows())
        return {};
    return grid.text(col, row);
}

} // namespace GblMdlSpreadSupportFunc

namespace func {

void CodeDictionary::set(const QString& key, const QString& name)
{
    const auto it = index_.constFind(key);
    if (it != index_.constEnd()) {
        // A known key gets the new name but keeps its place, so the order of entries is that of
        // first insertion.
        entries_[*it].second = name;
        return;
    }
    index_.insert(key, int(entries_.size()));
    entries_.emplace_back(key, name);
}

QString CodeDictionary::lookup(const QString& key) const
{
    const auto it = index_.constFind(key);
    return it != index_.constEnd() ? entries_[*it].second : QString();
}

void CodeDictionary::clear()
{
    // index_ holds positions in entries_, so the two must be emptied together.
    entries_.clear();
    index_.clear();
}

// Cuts or pads to exactly three places: "5" becomes "  5" and "12345" becomes "123".
QString Dic_Key(const QString& code) { return code.left(3).rightJustified(3, QLatin1Char(' ')); }

QString Dic_GetName(const CodeDictionary& dic, const QString& code)
{
    if (code.trimmed().isEmpty())
        return {};
    // set stores keys as given, so a name is found here only if it was stored under a key in the
    // Dic_Key form.
    return dic.lookup(Dic_Key(code));
}

QString Dic_GetCode(const CodeDictionary& dic, const QString& name)
{
    QString key;
    // The loop does not stop at a match: when several codes share a name, the last one entered is
    // returned.
    for (const auto& [k, n] : dic.entries())
        if (n == name)
            key = k;
    return key;
}

QString Dic_ToList(const CodeDictionary& dic)
{
    QString list;
    // A tab follows each item, the last one included, which is what Get_TabField needs to read the
    // last item.
    for (const auto& [k, n] : dic.entries())
        list += Dic_Key(k) + QLatin1Char(' ') + n + QLatin1Char('\t');
    return list;
}

bool Spd_GetArray(const GridModel& grid, platform::GridArray& out, bool whole, int col1, int col2, int row1, int row2)
{
    if (whole) {
        col1 = row1 = 1;
        col2 = grid.maxCols();
        row2 = grid.maxRows();
    }
    // Also catches the whole-grid case of a grid without rows, where row2 is 0 and lies below
    // row1.
    if (col1 < 0 || row1 < 0 || col1 > col2 || row1 > row2 || col2 > grid.maxCols() || row2 > grid.maxRows()) {
        out.clear();
        return false;
    }
    out = grid.getArray(CellRange(col1, row1, col2, row2));
    return true;
}

void Spd_RowBorder(GridModel& grid, int row, int borderType, int borderStyle)
{
    static const Qt::PenStyle styles[] = {Qt::NoPen, Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    platform::BorderLine line;
    line.style = styles[std::clamp(borderStyle, 0, 5)];
    grid.setBorder(CellRange::row(row), borderType & platform::BorderAll, line);
}

void Spd_NextInputCell(GridModel& grid, int& col, int& row, int firstCol, int lastCol, bool forward, bool colorCheck,
                       const QColor& color)
{
    for (;;) {
        // The starting cell is tested before any step, so an open cell is kept as it is. col and
        // row belong to the caller and follow each move; leaving the grid at the bottom or top
        // ends the search with row outside it.
        grid.setActiveCell(col, row);
        const bool skip = grid.isLocked(col, row) || grid.isColHidden(col)
            || (colorCheck && grid.backColor(col, row) == color);
        if (!skip)
            return;
        if (forward) {
            if (col > lastCol) {
                col = firstCol;
                ++row;
                if (row > grid.maxRows())
                    return;
            } else {
                ++col;
            }
        } else {
            if (col < firstCol) {
                col = lastCol;
                --row;
                // Above the first row there is nothing more to find.
                if (row < 1)
                    return;
            } else {
                --col;
            }
        }
    }
}

void Spd_PackColumn(int firstCol, int row, int count, GridModel& SS)
{
    // All cells are read before the first is written, since the writes go over the same cells. The
    // kept characters end up at the right in their old order: "1", "", "2", "" becomes "", "",
    // "1", "2".
    QStringList kept;
    for (int k = 0; k < count; ++k) {
        const QString ch = SS.text(firstCol + k, row).left(1);
        if (!ch.isEmpty() && ch != QLatin1String(" "))
            kept << ch;
    }
    const int blanks = count - int(kept.size());
    for (int k = 0; k < count; ++k)
        SS.setText(firstCol + k, row, k < blanks ? QString() : kept[k - blanks]);
}

void Spd_CodeToName(GridModel& grid, const CodeDictionary& dic, int col, int row)
{
    const QString text = grid.text(col, row);
    // A text that is already a name stays, so a second call does not lose the result of the first.
    // A text that is neither a name nor a known code leaves the cell empty.
    if (!Dic_GetCode(dic, text).isEmpty())
        return;
    grid.setText(col, row, Dic_GetName(dic, text));
}

QString Get_TabField(const QString& text, int n)
{
    if (n < 1)
        return {};
    int start = 0;
    for (int i = 1;; ++i) {
        const int tab = text.indexOf(QLatin1Char('\t'), start);
        // A field counts only when a tab ends it: field 2 of "a", tab, "b" is empty, and with a
        // tab after "b" it is "b".
        if (tab < 0)
            return {};
        if (i == n)
            return text.mid(start, tab - start);
        start = tab + 1;
    }
}

void ClearCopyBuf(Module2::CopyState& copy)
{
    copy.CopyRows = 0;
    copy.CopyCols = 0;
    // This empties the system clipboard, so text copied in another program goes too.
    if (auto* cb = QGuiApplication::clipboard())
        cb->clear();
}

} // namespace func

namespace kyotu {

namespace {
// One count for all grids, set by the last Spd_CopyRowsClip.
int clipRows = 0;
}

void Spd_AddRows100(GridModel& SS, const std::function<void(int)>& zoomCommand)
{
    SS.setRedraw(false);
    SS.setMaxRows(SS.maxRows() + 100);
    if (zoomCommand) {
        // The zoom is applied after the rows are added, so that it can cover them. Catching the
        // error here also lets the code go on to switch redrawing back on.
        try {
            zoomCommand(func::Get_IniZoom(QStringLiteral("ズーム")));
        } catch (const platform::Error&) {
            // No saved zoom: the rows keep the height they came with.
        }
    }
    SS.setRedraw(true);
    Spd_EditPermanent(SS);
}

void Spd_EditPermanent(GridModel& SS) { SS.setEditModePermanent(true); }

void Spd_CopyRowsClip(GridModel& grid, int lastCol)
{
    // Only the selected rows count; the columns always run from 1 to lastCol.
    const int r1 = grid.selRow1(), r2 = grid.selRow2();
    clipRows = r2 - r1 + 1;
    if (auto* cb = QGuiApplication::clipboard())
        cb->setText(grid.toTsv(CellRange(1, r1, lastCol, r2)));
}

int Spd_PasteRowsClip(GridModel& grid)
{
    auto* cb = QGuiApplication::clipboard();
    if (!cb)
        return 0;
    const CellRange written = grid.pasteTsv(1, grid.activeRow(), cb->text());
    // The range written tells the number of rows: rows 5 to 7 give 3, and a range that holds
    // nothing gives 0.
    return written.row2 >= written.row1 && written.row1 > 0 ? written.row2 - written.row1 + 1 : 0;
}

int CopiedClipRows() { return clipRows; }

} // namespace kyotu

namespace mdlActiveAndBuffSheetSpd {

void Spd_InsRows(GridModel& grid)
{
    const int n = grid.selRow2() - grid.selRow1() + 1;
    if (n < 1)
        return;
    // The grid grows first, so that the insertion does not push its last rows out.
    Spd_AddMaxRows(grid, n);
    grid.insertRows(grid.activeRow(), n);
}

void Spd_InsPaste(GridModel& grid)
{
    // The rows must be opened first, as the paste writes over whatever stands from the active row
    // down.
    Spd_InsRows(grid);
    Spd_PasteFromBuf(grid);
}

void Spd_DelRows(GridModel& grid)
{
    const int r1 = grid.selRow1();
    const int n = grid.selRow2() - r1 + 1;
    if (n >= 1)
        grid.deleteRows(r1, n);
}

void Spd_AddMaxRows(GridModel& grid, int n) { grid.setMaxRows(grid.maxRows() + n); }

void Spd_CopyToBuf(GridModel& grid)
{
    const int r1 = grid.selRow1(), r2 = grid.selRow2();
    platform::GridArray texts(r2 - r1 + 1, kBufferCols + 1);
    for (int r = r1; r <= r2; ++r)
        for (int c = 1; c <= kBufferCols; ++c)
            if (const QString t = GblMdlSpreadSupportFunc::GetCellText(grid, c, r); !t.isEmpty())
                texts.at(r - r1 + 1, c) = t;
    GridModel* buf = grid.bufferSheet();
    if (buf->maxCols() < kBufferCols + 1)
        buf->setMaxCols(kBufferCols + 1);
    if (buf->maxRows() < texts.rows())
        buf->setMaxRows(texts.rows());
    // The buffer sheet grows but does not shrink, so the rest of an earlier, longer copy has to be
    // cleared or the next paste would bring it along.
    buf->clearAll();
    buf->setArray(1, 1, texts);
}

void Spd_CutToBuf(GridModel& grid)
{
    // The copy comes first because the deletion takes the rows it reads.
    Spd_CopyToBuf(grid);
    Spd_DelRows(grid);
}

void Spd_PasteFromBuf(GridModel& grid)
{
    GridModel* buf = grid.bufferSheet();
    // The size of the copy is not stored anywhere; it is read from the extent of the data in the
    // buffer. An empty buffer leaves the grid untouched.
    const int rows = buf->lastDataRow(), cols = buf->lastDataCol();
    if (rows < 1 || cols < 1)
        return;
    grid.setArray(1, grid.activeRow(), buf->getArray(CellRange(1, 1, cols, rows)));
}

} // namespace mdlActiveAndBuffSheetSpd
