/*
 * Lays out the overview grids and carries the rules for typing, marking, deleting and ticking in
 * them. The functions keep no state of their own: what they know is in the grid's cells, where a
 * finish shows as a mark in its column and as an entry in the row's Seq list. Code that changes a
 * mark must change the list with it, since the list is what gets saved. layoutGrid comes first and
 * leaves the drop-downs with a blank entry; giveLists then fills them for a range of rows.
 * isEditable is the one rule for locks, used by the layout and again after a delete.
 */
#include "finishlist/overview/view_grid.h"

#include "common/code_text.h"
#include "common/grid_helpers.h"
#include "common/rounding.h"
#include "platform/grid/gridmodel.h"
#include "platform/value_text.h"

#include <algorithm>

namespace finishlist::overview {

using platform::CellRange;
using platform::CellType;
using platform::GridModel;

namespace {

QString rjust(const QString& s, int n) { return s.size() >= n ? s : QString(n - s.size(), QLatin1Char(' ')) + s; }

using platform::fieldtext::blank;

} // namespace

// The single space before the tab is an entry of its own, so the user can choose no class.
QString classListOf(const func::CodeDictionary& classes) { return QStringLiteral(" \t") + func::Dic_ToList(classes); }

// Interior and Type both give 1; their stored rows are told apart by typeKindOf alone.
int naigaiOf(View v) { return v == View::Exterior ? 2 : v == View::Misc ? 3 : 1; }

int typeKindOf(View v) { return v == View::Type ? 1 : 0; }

// The class code, the hidden columns and the finish columns are closed to typing in all views.
// Their values come from code such as tidyCell and toggleMark.
bool isEditable(View v, int col, bool typeInFloor)
{
    switch (v) {
    case View::Interior:
        return (col >= 1 && col <= 6 && !(col == vcol::Floor2 && typeInFloor)) || (col >= 8 && col <= 10);
    case View::Type:
        return (col >= 1 && col <= 3) || col == 5 || col == 6 || (col >= 8 && col <= 10);
    case View::Exterior:
    case View::Misc:
        return col == 1 || col == 2 || col == 5 || col == 6 || (col >= 8 && col <= 10);
    }
    return false;
}

// Puts the grid into its starting form for a view. The column count is set first because headers,
// widths and locks are then given column by column up to that count.
void layoutGrid(GridModel& g, View v, int finishCount, bool typeInFloor)
{
    const bool was = g.redraw();
    g.setRedraw(false);
    g.setMaxCols(kFixedCols + finishCount);
    g.setMaxRows(kStartRows);
    // Headers and widths are listed in the order of vcol, with column c at index c - 1; a new
    // fixed column needs a place in both and a higher kFixedCols.
    const char16_t* const headers[kFixedCols] = {u" ",  u"仕上区分", u"階\n(１)", u"(２)", u"No", u"部 屋 名 称", u"仕上区分ｺｰﾄﾞ",
                                                 u"個所", u"天井",   u"巾木",     u"ｼｮｯﾄｺｰﾄﾞ", u"SEQ", u"部屋名称ｺｰﾄﾞ"};
    for (int c = 1; c <= kFixedCols; ++c)
        g.setText(c, 0, QString::fromUtf16(headers[c - 1]));
    // Column 3 changes its meaning with the view. The typeInFloor header is reached for the
    // interior grid alone, as the other views are handled before it.
    if (v == View::Type)
        g.setText(vcol::Floor1, 0, QStringLiteral("タイプ"));
    else if (v == View::Exterior)
        g.setText(vcol::Floor1, 0, QStringLiteral("外部拾い"));
    else if (v == View::Misc)
        g.setText(vcol::Floor1, 0, QStringLiteral("雑拾い"));
    else if (typeInFloor)
        g.setText(vcol::Floor1, 0, QStringLiteral("ﾀｲﾌﾟ"));
    for (int c = kFixedCols + 1; c <= g.maxCols(); ++c)
        g.setText(c, 0, QStringLiteral(" "));

    const double widths[kFixedCols] = {2.5, 11, 4, 4, 5, 18, 5, 4, 5, 5, 6, 10, 6};
    for (int c = 1; c <= kFixedCols; ++c)
        g.setColWidth(c, widths[c - 1]);
    g.setCellType(CellRange::column(vcol::Tick), CellType::checkBox());
    g.setCellType(CellRange::column(vcol::ClassName), CellType::comboBox(QStringLiteral(" \t")));
    // Views without a floor list get a plain edit field of two characters instead of a drop-down.
    const bool floorLists = v == View::Interior || v == View::Type;
    g.setCellType(CellRange::column(vcol::Floor1), floorLists ? CellType::comboBox(QStringLiteral(" \t"), true, 2)
                                                              : CellType::edit(2));
    g.setCellType(CellRange::column(vcol::Floor2), v == View::Interior ? CellType::comboBox(QStringLiteral(" \t"), true, 2)
                                                                       : CellType::edit(2));
    g.setCellType(CellRange::column(vcol::RoomNo), CellType::edit(4));
    g.setCellType(CellRange::column(vcol::RoomName), CellType::edit(40));
    g.setCellType(CellRange::column(vcol::ClassCode), CellType::edit(3));
    g.setCellType(CellRange::column(vcol::Count), CellType::edit(3));
    g.setCellType(CellRange::column(vcol::Ceiling), CellType::edit(5));
    g.setCellType(CellRange::column(vcol::Skirting), CellType::edit(3));
    for (int c : {int(vcol::RoomNo), int(vcol::Count), int(vcol::Ceiling), int(vcol::Skirting)})
        g.setHAlign(CellRange::column(c), Qt::AlignRight);
    g.setHAlign(CellRange::column(vcol::Floor1), Qt::AlignRight);
    g.setHAlign(CellRange::column(vcol::Floor2), Qt::AlignRight);
    for (int c = 1; c <= kFixedCols; ++c)
        g.setLocked(CellRange::column(c), !isEditable(v, c, typeInFloor));
    if (v == View::Interior)
        g.setBackColor(CellRange::column(vcol::Floor2), typeInFloor ? kTypeInFloorGrey : QColor(Qt::white));
    // Without finishes the first finish column, 14, would lie beyond the last column, 13, so there
    // is no range to set.
    if (finishCount > 0) {
        const CellRange finishes = CellRange::columns(vcol::FirstFinish, g.maxCols());
        g.setCellType(finishes, CellType::edit(2));
        g.setLocked(finishes, true);
        g.setHAlign(finishes, Qt::AlignHCenter);
        for (int c = vcol::FirstFinish; c <= g.maxCols(); ++c)
            g.setColWidth(c, 9);
    }
    // Hidden but in use: saveView reads the shot code, the finish list and the room name code from
    // these columns.
    g.setColumnsHidden({vcol::Shot, vcol::Seq, vcol::NameCode}, true);
    g.setRowHeight(0, 2 * platform::kDefaultRowHeight + 2); // headers of two lines
    g.setFrozenCols(kFixedCols);
    g.setProtected(true);
    g.setRedraw(was);
}

void giveLists(GridModel& g, View v, const ViewLists& lists, int row1, int row2)
{
    // The range is cut to the rows the grid has, so a caller that adds rows must raise the row
    // count first. A range that is empty after that changes nothing.
    if (row1 < 1)
        row1 = 1;
    if (row2 > g.maxRows())
        row2 = g.maxRows();
    if (row1 > row2)
        return;
    const auto combo = [&](int col, const QString& list, int maxLength) {
        g.setCellType(CellRange(col, row1, col, row2), CellType::comboBox(list, true, maxLength));
    };
    combo(vcol::ClassName, lists.classList, 0);
    // The exterior and Misc grids get the class list only, as their floor column has no drop-down.
    if (v == View::Interior) {
        combo(vcol::Floor1, lists.floorList, 2);
        combo(vcol::Floor2, lists.floorList, 2);
    } else if (v == View::Type) {
        combo(vcol::Floor1, lists.floorList, 2);
    }
}

int lastRowWithData(const GridModel& g, View v)
{
    // Goes upwards and stops at the first filled cell. Ticks and shot codes do not count as data.
    // Finish marks are not looked at themselves but count through the list in column 12.
    for (int r = g.lastDataRow(); r >= 1; --r)
        for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) {
            // The type view has no second floor, so text in that column must not make a row count.
            if (c == vcol::Floor2 && v == View::Type)
                continue;
            if (!blank(g.text(c, r)))
                return r;
        }
    return 0;
}

int lastRowHoldingAny(const GridModel& g) { return g.lastDataRow(); }

int keyFilter(View v, int col, int& code, bool& clearCell)
{
    // Reset on each call, so a value left from an earlier key cannot empty the cell.
    clearCell = false;
    const bool control = code == 8 || code == 9 || code == 10 || code == 13;
    const bool digit = code >= '0' && code <= '9';
    switch (col) {
    case vcol::Floor1:
    case vcol::Floor2: {
        // Floors may hold the letters B and P, types may not. A typed "b" is changed to "B"
        // through the reference and accepted; in the type view the same key is dropped and the
        // cell is to be emptied.
        const bool letters = v != View::Type;
        if (letters && code == 'b')
            code = 'B';
        if (letters && code == 'p')
            code = 'P';
        if (control || digit || code == ' ' || (letters && (code == 'B' || code == 'P')))
            return 0;
        clearCell = true;
        return 1;
    }
    case vcol::RoomNo:
    case vcol::Count:
    case vcol::Skirting:
        // Digits without a point, unlike the ceiling height below. A key dropped here leaves the
        // cell's text alone.
        return control || digit ? 0 : 1;
    case vcol::Ceiling:
        return control || digit || code == '.' ? 0 : 1;
    default:
        return 0;
    }
}

// Brings a changed cell into the form that loadView also shows, so typed and loaded rows look
// alike. Apart from the class, a blank cell is left as it is.
void tidyCell(GridModel& g, View v, const ViewLists& lists, int col, int row)
{
    const QString t = GblMdlSpreadSupportFunc::GetCellText(g, col, row);
    switch (col) {
    case vcol::ClassName: {
        // A class name that is there already keeps its own code.
        QString code = func::Dic_GetCode(lists.classes, t);
        // Text that is no class name is taken as a typed code and brought into key form. If the
        // dictionary lacks that key the code becomes "0", which saveView treats as no class.
        if (code.isEmpty()) {
            code = func::Dic_Key(t);
            if (!lists.classes.contains(code))
                code = QStringLiteral("0");
        }
        func::Spd_CodeToName(g, lists.classes, col, row);
        g.setText(vcol::ClassCode, row, code.trimmed());
        break;
    }
    case vcol::Floor1:
    case vcol::Floor2: {
        // In the other views these columns hold no floor or type code to tidy.
        if (v != View::Interior && !(v == View::Type && col == vcol::Floor1))
            break;
        // Column 3 takes the first two characters of the text only. The result is right-aligned in
        // two places, so "5" becomes " 5", the form loadView writes.
        const QString code = kyotu::LZeroToSpace(col == vcol::Floor1 ? t.left(2) : t).toDisplayText();
        if (!blank(code))
            g.setText(col, row, rjust(code.trimmed(), 2));
        break;
    }
    case vcol::RoomNo: {
        const QString no = kyotu::LZeroToSpace(t).toDisplayText();
        if (!blank(no))
            g.setText(col, row, no.trimmed());
        break;
    }
    // Two decimals matter here: saveView just removes the point, and ceilingShown later takes the
    // last two digits as decimals.
    case vcol::Ceiling:
        if (!blank(t))
            g.setText(col, row,
                      func::Fmt_NumDisp(func::Fmt_NumFixed(platform::Value(t.trimmed()), 3, 2).toDisplayText(), 3, 2,
                                        func::MinusMode::AsLaid, {}));
        break;
    case vcol::Skirting:
        if (!blank(t))
            g.setText(col, row, func::Fmt_NumDisp(t.trimmed(), 3, 0, func::MinusMode::AsLaid, {}));
        break;
    default:
        break;
    }
}

std::optional<std::pair<int, int>> enterTarget(GridModel& g, int col, int row, bool backwards)
{
    const int first = 1, last = 10;
    const int fromCol = col, fromRow = row;
    // No move: the cursor stays where it was.
    const auto stay = [&] {
        // The search moves the active cell as it goes, so a walk that finds nothing has to put it
        // back.
        g.setActiveCell(fromCol, fromRow);
        return std::optional<std::pair<int, int>>();
    };
    // The bound ends the walk even if no cell is ever accepted; the cursor then stays.
    for (int guard = 0; guard < 100000; ++guard) {
        if (backwards) {
            // From column 1 of row 5 the walk goes on at column 10 of row 4; before row 1 there is
            // no target.
            if (--col < first) {
                col = last;
                if (--row < 1)
                    return stay();
            }
        } else {
            // The mirror case: from column 10 of row 5 to column 1 of row 6, and no target after
            // the last row.
            if (++col > last) {
                col = first;
                if (++row > g.maxRows())
                    return stay();
            }
        }
        // Past locked cells and hidden columns, wrapping as above.
        func::Spd_NextInputCell(g, col, row, first, last, !backwards, false, QColor());
        // The search may have changed col and row, so both are checked again before the cell is
        // looked at.
        if (row < 1 || row > g.maxRows())
            return stay();
        if (col < first || col > last)
            continue;
        // A cell of another kind, such as the tick's check box, is not returned; the walk goes on
        // from it.
        const platform::CellKind k = g.cellType(col, row).kind;
        if (k == platform::CellKind::Edit || k == platform::CellKind::ComboBox)
            return std::pair{col, row};
    }
    return stay();
}

// Drops the empty pieces that the slot separators leave: ",,15,,20," gives "15" and "20". The
// order stays, the slot of an entry does not show.
QStringList seqEntries(const QString& seq)
{
    QStringList out;
    for (const QString& e : seq.split(QLatin1Char(',')))
        if (!e.trimmed().isEmpty())
            out << e.trimmed();
    return out;
}

// An entry with a colon is placed by its part code, a column number by the group of its column.
// The result is -1 if the text is no number or the column has no group; addEntry then adds
// nothing, while loadView uses slot 0.
int slotOf(const FinishColumns& columns, const ElementRanges& ranges, const QString& entry)
{
    const int colon = entry.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        return ranges.groupOf(entry.left(colon));
    bool ok = false;
    const int p = entry.toInt(&ok) - kFixedCols;
    const int g = ok ? columns.groupOfColumn(p) : -1;
    return g < 0 ? -1 : elementOfKind(columns.groups()[size_t(g)].kind);
}

// The whole old list goes into slot 0 and the new entry into its own, so "15," with entry "20" in
// slot 2 becomes "15,,,20,,,,". Each call adds a new set of separators, so entries should be read
// with seqEntries and not by counting commas.
QString addEntry(const QString& seq, int slot, const QString& entry)
{
    if (slot < 0 || slot >= ElementCount)
        return seq;
    QStringList slotTexts(ElementCount, QString());
    slotTexts[0] = seq;
    slotTexts[slot] += entry + QLatin1Char(',');
    return slotTexts.join(QLatin1Char(','));
}

// Takes out every piece equal to the entry and keeps the separators: "15,,,20,,,," without "20" is
// "15,,,,,,". The comparison is exact, so "1" does not remove "15".
QString removeEntry(const QString& seq, const QString& entry)
{
    QStringList pieces = seq.split(QLatin1Char(','));
    // The piece after the last comma ends the text; it is no entry.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    QString out;
    for (const QString& e : pieces) {
        if (e.isEmpty())
            out += QLatin1Char(',');
        else if (e != entry)
            out += e + QLatin1Char(',');
    }
    return out;
}

void toggleMark(GridModel& g, const FinishColumns& columns, const ElementRanges& ranges, int col, int row)
{
    // The fixed columns and the header row hold no marks.
    if (col <= vcol::NameCode || row < 1)
        return;
    const QString entry = QString::number(col);
    // The cell's text decides the direction. The entry is the grid column number, the same form
    // loadView writes.
    if (g.text(col, row) == kMark) {
        g.setText(col, row, QString());
        g.setText(vcol::Seq, row, removeEntry(g.text(vcol::Seq, row), entry));
        return;
    }
    g.setText(col, row, kMark);
    g.setText(vcol::Seq, row, addEntry(g.text(vcol::Seq, row), slotOf(columns, ranges, entry), entry));
}

void deleteBlock(GridModel& g, View v, const CellRange& block, bool typeInFloor, bool withTick)
{
    // A block may have been drawn from any corner, so its ends are put in order. A whole-row block
    // starts at column 2 and so spares the tick unless withTick is set.
    const int c1 = block.allColumns() ? (withTick ? 1 : 2) : std::min(block.col1, block.col2);
    const int c2 = block.allColumns() ? g.maxCols() : std::max(block.col1, block.col2);
    const int r1 = block.allRows() ? 1 : std::min(block.row1, block.row2);
    const int r2 = block.allRows() ? g.maxRows() : std::max(block.row1, block.row2);
    const bool was = g.redraw();
    g.setRedraw(false);
    for (int r = r1; r <= r2; ++r) {
        // The list is read before the cells are emptied, because the block may include column 12
        // itself.
        QString seq = g.text(vcol::Seq, r);
        for (int c = std::max(c1, 1); c <= c2; ++c) {
            // Must look at the mark before the cell is cleared, or the entry would stay in the
            // list and be saved.
            if (c > vcol::NameCode && g.text(c, r) == kMark)
                seq = removeEntry(seq, QString::number(c));
            g.setText(c, r, QString());
        }
        // If column 12 is in the block its list has just been emptied and must stay so; writing
        // seq back would restore it.
        if (!(c1 <= vcol::Seq && vcol::Seq <= c2))
            g.setText(vcol::Seq, r, seq);
    }
    // Locks are set anew for the emptied rows by the same rule as in layoutGrid, starting at
    // column 1 if the block begins before it.
    for (int c = std::max(c1, 1); c <= c2; ++c)
        g.setLocked(CellRange(c, r1, c, r2), !isEditable(v, c, typeInFloor));
    g.setRedraw(was);
}

void setTicks(GridModel& g, View v, bool tick)
{
    // Ticking stops at the last row with data. Unticking goes further, because a row may hold a
    // tick and nothing else, which lastRowWithData would miss.
    const int last = tick ? lastRowWithData(g, v) : lastRowHoldingAny(g);
    for (int r = 1; r <= last; ++r)
        g.setText(vcol::Tick, r, tick ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace finishlist::overview
