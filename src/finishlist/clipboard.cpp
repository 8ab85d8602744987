/*
 * Decides which cells a clipboard command covers, then repairs and marks the rows it touched.
 * WidenToPairs and EditorActsOnPair only compute an answer; the other functions work on the
 * engine's grid and leave change marks there for the next save. Row numbers are limited to the
 * grid's rows before they are written. B1L_UpdFlgSet has to see a deletion before it happens,
 * since it reads the rows around the selection, while the insert and paste functions run on rows
 * already in place.
 */
#include "finishlist/clipboard.h"

#include "finishlist/engine_keys.h"

#include "finishlist/codes.h"
#include "platform/messages.h"

#include <algorithm>

using platform::CellRange;
using platform::GridModel;

namespace finishlist {

namespace {

// Code column -> name column of the pairs.
constexpr std::pair<int, int> kPairs[] = {{col::Part, col::PartName}, {col::LocCode, col::LocName},
                                          {col::MatCode, col::MatName}, {col::SpecCode, col::SpecName},
                                          {col::Tani, col::TaniName},   {col::SumPart, col::SumPartName}};

// Strips half-width blanks only; a trailing full-width blank stays.
QString rtrim(QString s)
{
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

} // namespace

CellRange WidenToPairs(const CellRange& block, bool forClear)
{
    if (block.allColumns())
        return block;
    CellRange r = block;
    // References into `r`, so a block dragged from right to left is widened at its true left and
    // right edges and keeps its direction.
    int& first = r.col1 <= r.col2 ? r.col1 : r.col2;
    int& last = r.col1 <= r.col2 ? r.col2 : r.col1;
    for (const auto& [code, name] : kPairs)
        if (first == name)
            first = code;
    // Copying columns 10 to 15 gives 9 to 16, but clearing them gives 9 to 15. Clearing column 3
    // alone reaches column 8 and so takes the location and material with it; copying column 3
    // stays on column 3, which belongs to no pair.
    if (forClear) {
        if (last == col::Finish || last == col::MatCode)
            last = col::MatName;
    } else {
        for (const auto& [code, name] : kPairs)
            if (last == code) {
                last = name;
                break;
            }
    }
    return r;
}

bool EditorActsOnPair(int which, int col, bool wholeText)
{
    switch (col) {
    case col::PartName:
    case col::TaniName:
    case col::SumPartName: return true;
    // Cutting or clearing part of a location name takes the pair; copying part of it takes just
    // the text.
    case col::LocName: return which != 0 || wholeText;
    case col::MatName:
    case col::SpecName: return wholeText;
    case col::Tani: return which != 3;
    default: return false;
    }
}

bool B1L_SaiClear(Engine& e)
{
    GridModel& g = e.grid();
    // The second button, Cancel, is the default, so pressing Enter at once clears nothing.
    if (platform::msgBox(QStringLiteral("選択行の細目をｸﾘｱします"),
                         platform::mb::OKCancel | platform::mb::DefaultButton2 | platform::mb::Information,
                         QStringLiteral("確認"))
        != platform::mb::OK)
        return false;
    const int r1 = std::max(1, g.selRow1()), r2 = std::min(g.selRow2(), g.maxRows());
    g.setSelection(CellRange::rows(r1, r2));
    g.clearBlock(CellRange(col::FirstSlotCode, r1, col::LastSlotBranch, r2));
    // Depends on the spec mark that B1L_KikakuLineChk writes: a marked line is just changed ("1"),
    // the others also lose their detail items ("2").
    for (int r = r1; r <= r2; ++r)
        g.setText(col::Changed, r, g.text(col::SpecFlag, r) == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("2"));
    return true;
}

int B1L_XlsPaste(Engine& e, const QString& text, int kind)
{
    GridModel& g = e.grid();
    // Lines end at CR LF, or at a bare LF as spreadsheets on this platform
    // copy them; the break after the last line ends no line of its own.
    QString t = text;
    // Done before the split, so that a CR LF does not leave a CR at the end of the last cell.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(u'\n'))
        t.chop(1);
    const QStringList lines = t.split(u'\n');
    int row = std::max(1, g.activeRow()), written = 0;
    // Trimmed after the cut, because cutting to the byte limit can leave blanks at the new end.
    const auto name = [&](const QString& s) { return rtrim(Edit_S1::FitBytes(s, e.nameMaxBytes())); };
    for (const QString& line : lines) {
        // Lines that would fall below the last grid row are dropped; no row is added for them.
        if (row > g.maxRows())
            break;
        if (!line.isEmpty()) {
            const QStringList cells = line.split(u'\t');
            // Each name is committed as if typed: fitted for its printed
            // lines, and a material name lets the learning master fill the
            // cost item.
            const auto put = [&](int c, const QString& s) {
                g.setText(c, row, name(s));
                B1L_LeaveCell(e, c, row);
            };
            if (kind == 0 || kind == 2)
                put(col::MatName, cells.value(0));
            if (kind == 1)
                put(col::SpecName, cells.value(0));
            // A line with one cell leaves the existing spec name alone. A line whose second cell
            // is empty overwrites it with an empty name.
            if (kind == 2 && cells.size() > 1)
                put(col::SpecName, cells.value(1));
            e.B1L_MarkChanged(row);
            e.B1L_RowColor(row);
            ++written;
        }
        // Empty lines advance the row too: "A", an empty line and "B" pasted at row 5 fill rows 5
        // and 7 and answer 2.
        ++row;
    }
    return written;
}

void B1L_InsertCopyRows(Engine& e, int first, int count)
{
    GridModel& g = e.grid();
    // A count of 0 or less puts `last` before `first`, and the function returns without marking
    // anything.
    const int last = std::min(first + count - 1, g.maxRows());
    if (first < 1 || last < first)
        return;
    // Begins one row early: three rows inserted at row 4 mark rows 3 to 6.
    for (int r = std::max(1, first - 1); r <= last; ++r)
        e.B1L_MarkChanged(r);
    for (int r = first; r <= last; ++r) {
        if (e.host() == HostTakeoffList || e.host() == HostList || e.host() == HostLibrary) {
            e.B1L_FinishBorder(r);
            g.setText(col::Edaban, r, QString());
        }
        // The SEQ number names the line it was copied from: a copy gets its
        // own with the next renumbering.
        g.setText(col::Seq, r, QString());
        B1L_LeaveCell(e, col::Kamoku, r);
        e.B1L_KamokuNameCellSet(r);
    }
}

// Unlike B1L_InsertCopyRows, this does not itself empty the branch and SEQ numbers of the rows.
void B1L_PastedRows(Engine& e, int first, int last)
{
    GridModel& g = e.grid();
    last = std::min(last, g.maxRows());
    for (int r = std::max(1, first); r <= last; ++r) {
        e.B1L_FinishBorder(r);
        // After the border: a first line's border takes the whole row.
        e.B1L_KamokuNameCellSet(r);
        B1L_LeaveCell(e, col::Kamoku, r);
        e.B1L_MarkChanged(r);
    }
}

void B1L_KamokuNameClear(Engine& e, const CellRange& block)
{
    GridModel& g = e.grid();
    // Whole rows need no extra step, since such a block already contains the name column.
    if (e.edition() != 7 || block.allColumns())
        return;
    // The block has to include the cost item itself; column 11 alone is enough to clear column 12
    // beside it.
    if (std::min(block.col1, block.col2) > col::Kamoku || std::max(block.col1, block.col2) < col::Kamoku)
        return;
    const int r1 = block.allRows() ? 1 : std::max(1, std::min(block.row1, block.row2));
    const int r2 = block.allRows() ? g.lastDataRow() : std::min(g.maxRows(), std::max(block.row1, block.row2));
    if (r1 <= r2)
        g.clearBlock(CellRange(col::KamokuName, r1, col::KamokuName, r2));
}

void B1L_UpdFlgSet(Engine& e, int op)
{
    GridModel& g = e.grid();
    // Handled before the selection is looked at, so it works wherever the selection lies.
    if (op == UpdActiveRow) {
        if (g.activeRow() >= 1 && g.activeRow() <= g.maxRows())
            e.B1L_MarkChanged(g.activeRow());
        return;
    }
    const CellRange sel = g.selection();
    if (!sel.allColumns() && std::min(sel.col1, sel.col2) > 1)
        return;
    const int top = std::min(g.selRow1(), g.selRow2());
    int bottom = std::max(g.selRow1(), g.selRow2());
    if (sel.allRows())
        bottom = g.lastDataRow();
    if (top < 1)
        return;
    switch (op) {
    case UpdInsertBlank:
    case UpdInsertCopy:
    case UpdClear:
        // With rows 5 and 6 selected, rows 4 to 6 are marked; at row 1 there is no row above and
        // marking starts at 1.
        for (int r = std::max(1, top - 1); r <= std::min(bottom, g.maxRows()); ++r) {
            e.B1L_MarkChanged(r);
            e.B1L_KamokuNameCellSet(r);
        }
        break;
    case UpdDelete:
    case UpdText: {
        if (top < 2)
            break;
        // A blank part cell is what makes a row a further line of the finish above it.
        const auto continues = [&](int r) { return g.text(col::Part, r).trimmed().isEmpty(); };
        const int next = bottom + 1;
        // Deleting rows 5 and 6 marks row 4 when row 5 or row 7 has a blank part. A row 7 beyond
        // the last data row does not count, as it holds no line.
        if ((next <= g.lastDataRow() && continues(next)) || continues(top))
            e.B1L_MarkChanged(top - 1);
        break;
    }
    default: break;
    }
}

} // namespace finishlist
