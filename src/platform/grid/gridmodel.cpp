/*
 * Stores a grid as one sorted, sparse cell list per row and presents it to Qt views as a table
 * model. Row 0 and column 0 are the headers, so a Qt index is one less than the grid's own number.
 * A cell's look is resolved from four layers of pooled style indexes: grid, column, row and cell.
 * An edit changes the storage, adjusts or forgets the cached last data row and column, and then
 * reports through cellsChanged or settingsChanged. While redraw is off these two only note that
 * something changed, and setRedraw(true) follows up with one full refresh.
 */
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridstylepool.h"

#include <QBrush>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <deque>

namespace platform {

using namespace platform::gridstyle;

namespace {

// Letters have no zero digit, so the number is lowered by one before each division. For 28 that
// gives 27, digit B, then 1, lowered to 0, digit A: "AB". Zero or less gives an empty string.
QString columnLetters(int col)
{
    QString s;
    while (col > 0) {
        --col;
        s.prepend(QChar(u'A' + col % 26));
        col /= 26;
    }
    return s;
}

// Reads a number as a user may type it: "¥1,234" becomes 1234. Commas are dropped wherever they
// stand, so "1,2,3" reads as 123. The result in out counts only when true is returned.
bool parseNumber(const QString& text, double& out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    t.remove(QLatin1Char(','));
    if (!t.isEmpty() && (t[0] == u'¥' || t[0] == u'\\' || t[0] == u'$'))
        t.remove(0, 1);
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

// The numeric reading shared by formatting, value conversion and sorting. Empty, Null and other
// types without a reading return false and leave out untouched.
bool numericValue(const Value& v, double& out)
{
    switch (v.type()) {
    case Value::Type::Int: out = double(v.asInt()); return true;
    case Value::Type::Double: out = v.asDouble(); return true;
    case Value::Type::Currency: out = v.asCurrency().toDouble(); return true;
    // True counts as -1 here, whereas a check box cell reports 1 through value() and text().
    case Value::Type::Bool: out = v.asBool() ? -1 : 0; return true;
    case Value::Type::Text: return parseNumber(v.asText(), out);
    default: return false;
    }
}

// Decides the state of a check box cell. Text is judged as a word, not as a number: blank, "0" and
// "false" in either case are off, while "0.0" is on.
bool truthy(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Empty:
    case Value::Type::Null: return false;
    case Value::Type::Bool: return v.asBool();
    case Value::Type::Text: {
        const QString t = v.asText().trimmed();
        return !(t.isEmpty() || t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    default: {
        double d = 0;
        return numericValue(v, d) && d != 0;
    }
    }
}

// rawValue returns a reference, so a cell without an entry needs an object that outlives the call.
const Value kEmptyValue;

} // namespace

// ---------------------------------------------------------------------------

GridModel::GridModel(int maxCols, int maxRows, QObject* parent)
    : QAbstractTableModel(parent), pool_(std::make_unique<StylePool>())
{
    // The grid-wide layer starts from the factory style, so a cell that sets nothing itself still
    // resolves to a full look.
    defaultStyle_ = pool_->intern(factoryStyle());
    // One more than the count, because index 0 holds the header. maxRows and maxCols therefore
    // name the last usable index.
    rows_.resize(std::size_t(std::max(0, maxRows)) + 1);
    cols_.resize(std::size_t(std::max(0, maxCols)) + 1);
    cols_[0].width = float(kDefaultRowHeaderWidth);
}

GridModel::~GridModel() = default;

// Resizes the grid and tells Qt in its own zero-based terms: growing from 5 to 8 columns announces
// 5 to 7. The begin and end calls must bracket the change so that views and persistent indexes
// stay in step.
void GridModel::setMaxCols(int n)
{
    // An entry keeps its column in 16 bits, so the limit has to stay below 65536.
    n = std::clamp(n, 0, 65000);
    const int old = maxCols();
    if (n == old)
        return;
    if (n > old) {
        beginInsertColumns({}, old, n - 1);
        cols_.resize(std::size_t(n) + 1);
        endInsertColumns();
    } else {
        beginRemoveColumns({}, n, old - 1);
        cols_.resize(std::size_t(n) + 1);
        // Cells are found by column number, not by cols_, so those past the new edge have to be
        // cut from every row. The search starts at n + 1 because column n itself survives.
        for (auto& r : rows_) {
            auto it = std::lower_bound(r.cells.begin(), r.cells.end(), n + 1,
                                       [](const Entry& e, int c) { return e.col < c; });
            r.cells.erase(it, r.cells.end());
        }
        endRemoveColumns();
        // The cut may have removed the last filled row or column, so both are searched afresh when
        // next asked for.
        lastDataRow_ = lastDataCol_ = -1;
    }
    frozenCols_ = std::min(frozenCols_, n);
    settingsChanged();
}

// Works as setMaxCols does, but cells live inside their row, so shrinking the vector discards them
// with it. Going from 10 to 7 rows announces indexes 7 to 9, which are grid rows 8 to 10.
void GridModel::setMaxRows(int n)
{
    n = std::clamp(n, 0, 10'000'000);
    const int old = maxRows();
    if (n == old)
        return;
    if (n > old) {
        beginInsertRows({}, old, n - 1);
        rows_.resize(std::size_t(n) + 1);
        endInsertRows();
    } else {
        beginRemoveRows({}, n, old - 1);
        rows_.resize(std::size_t(n) + 1);
        endRemoveRows();
        lastDataRow_ = lastDataCol_ = -1;
    }
    frozenRows_ = std::min(frozenRows_, n);
    settingsChanged();
}

// Searches upwards from the bottom and caches the answer: -1 means not known, 0 means no data.
// Header captions and entries that hold just a style do not count.
int GridModel::lastDataRow() const
{
    if (lastDataRow_ < 0) {
        lastDataRow_ = 0;
        for (int r = maxRows(); r >= 1 && lastDataRow_ == 0; --r)
            for (const Entry& e : rows_[r].cells)
                if (e.col >= 1 && !e.value.isEmpty()) {
                    lastDataRow_ = r;
                    break;
                }
    }
    return lastDataRow_;
}

// Looks at each row from its right end and stops as soon as the columns are no further right than
// the best so far, so most of a sorted row need not be read. Starting at 0 leaves the row header
// out.
int GridModel::lastDataCol() const
{
    if (lastDataCol_ < 0) {
        int best = 0;
        for (int r = 1; r <= maxRows(); ++r) {
            const auto& cells = rows_[r].cells;
            for (auto it = cells.rbegin(); it != cells.rend() && it->col > best; ++it)
                if (!it->value.isEmpty()) {
                    best = it->col;
                    break;
                }
        }
        lastDataCol_ = best;
    }
    return lastDataCol_;
}

// ---- cells -------------------------------------------------------------------

const GridModel::Entry* GridModel::findEntry(int col, int row) const
{
    // Positions outside the grid are answered with null, so callers may pass them unchecked.
    if (row < 0 || row > maxRows() || col < 0 || col > maxCols())
        return nullptr;
    const auto& cells = rows_[row].cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const Entry& e, int c) { return e.col < c; });
    return (it != cells.end() && it->col == col) ? &*it : nullptr;
}

GridModel::Entry* GridModel::findEntry(int col, int row)
{
    return const_cast<Entry*>(std::as_const(*this).findEntry(col, row));
}

// Finds the cell or inserts a blank one at its sorted place. The position is not checked, so
// callers must clip first. An insertion moves the row's other entries, so earlier references into
// the same row are lost.
GridModel::Entry& GridModel::entry(int col, int row)
{
    auto& cells = rows_[row].cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const Entry& e, int c) { return e.col < c; });
    if (it != cells.end() && it->col == col)
        return *it;
    return *cells.insert(it, Entry{std::uint16_t(col), 0, Value()});
}

// An entry is worth keeping while it has a value or a style of its own. Style 0 means that the
// cell sets nothing.
void GridModel::dropEmptyEntries(Row& row)
{
    row.cells.erase(std::remove_if(row.cells.begin(), row.cells.end(),
                                   [](const Entry& e) { return e.style == 0 && e.value.isEmpty(); }),
                    row.cells.end());
}

const Value& GridModel::rawValue(int col, int row) const
{
    const Entry* e = findEntry(col, row);
    return e ? e->value : kEmptyValue;
}

// Builds the shown text in a fixed order: digits, sign, separators, symbol. The later steps rely
// on the earlier ones, since the separators are placed by counting from the decimal point. A value
// with no numeric reading is shown as it is.
QString GridModel::formatNumber(const CellType& t, const Value& v) const
{
    double d = 0;
    if (!numericValue(v, d))
        return v.toDisplayText();
    // Just an exact zero is blanked; 0.001 at two decimals still shows "0.00".
    if (d == 0 && !t.showZero)
        return {};
    QString s;
    // With four or more decimals the Currency type writes its own digits, which avoids a detour
    // through double.
    if (t.kind == CellKind::Currency && v.type() == Value::Type::Currency && t.decimals >= 4)
        s = v.asCurrency().toString();
    else
        s = QString::number(d, 'f', std::clamp(t.decimals, 0, 15));
    // -0.001 at two decimals formats as "-0.00": three zeros and a point make 4, one less than the
    // length of 5, so nothing but the sign is left and it goes.
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) + s.count(QLatin1Char('.')) == s.size() - 1)
        s.remove(0, 1); // "-0.00"
    if (t.thousandsSeparator) {
        int dot = s.indexOf(QLatin1Char('.'));
        if (dot < 0)
            dot = s.size();
        const int start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
        // Works leftwards so that positions still to come do not shift. "1234567.89" has its point
        // at 7, so commas go in at 4 and then 1, giving "1,234,567.89". Stopping at start keeps
        // "-123456" from becoming "-,123,456".
        for (int i = dot - 3; i > start; i -= 3)
            s.insert(i, QLatin1Char(','));
    }
    if (t.kind == CellKind::Currency && !t.currencySymbol.isEmpty())
        s.prepend(t.currencySymbol);
    return s;
}

// The text a user sees, also used for editing, the clipboard and snapshots. Header cells come
// first, because they fall back to letters or numbers where data cells would be blank.
QString GridModel::text(int col, int row) const
{
    if (row < 0 || col < 0 || row > maxRows() || col > maxCols())
        return {};
    const Value& v = rawValue(col, row);
    if (row == 0 || col == 0) {
        if (!v.isEmpty())
            return v.toDisplayText();
        if (row == 0 && col >= 1)
            return headerNumbers_ ? QString::number(col) : columnLetters(col);
        if (col == 0 && row >= 1)
            return QString::number(row);
        return {};
    }
    if (v.isEmpty())
        return {};
    const CellType& t = cellType(col, row);
    switch (t.kind) {
    case CellKind::Number:
    case CellKind::Currency: return formatNumber(t, v);
    case CellKind::CheckBox: return truthy(v) ? QStringLiteral("1") : QStringLiteral("0");
    default:
        if (v.type() == Value::Type::Bool)
            return v.asBool() ? QStringLiteral("1") : QStringLiteral("0");
        return v.toDisplayText();
    }
}

// The value in the type its cell calls for, converted on reading while the stored value stays as
// it was entered. A value that does not convert is returned unchanged, so callers cannot count on
// the type. Header and empty cells skip the conversion.
Value GridModel::value(int col, int row) const
{
    const Value& v = rawValue(col, row);
    if (v.isEmpty() || row == 0 || col == 0)
        return v;
    const CellType& t = cellType(col, row);
    double d = 0;
    switch (t.kind) {
    case CellKind::Number:
        if (v.type() == Value::Type::Int || v.type() == Value::Type::Double)
            return v;
        return numericValue(v, d) ? Value(d) : v;
    case CellKind::Currency:
        if (v.type() == Value::Type::Currency)
            return v;
        if (v.type() == Value::Type::Text) {
            Currency c;
            QString s = v.asText().trimmed();
            s.remove(QLatin1Char(','));
            if (!s.isEmpty() && (s[0] == u'¥' || s[0] == u'\\'))
                s.remove(0, 1);
            // Text is parsed straight to Currency, so its decimals are not rounded through a
            // double first.
            return Currency::parse(s, c) ? Value(c) : v;
        }
        return numericValue(v, d) ? Value(Currency::fromDouble(d)) : v;
    case CellKind::CheckBox: return Value(truthy(v) ? 1 : 0);
    default: return v.isText() ? v : Value(text(col, row));
    }
}

// Keeps the cached extents right with as little searching as possible. Filling a cell can simply
// push a known last row down, but emptying one may uncover a smaller extent, which takes a new
// search.
void GridModel::valueChangedAt(int row, bool nowEmpty)
{
    if (row < 1)
        return;
    if (nowEmpty) {
        // Emptying a cell above the last data row cannot change that row, so the cached number is
        // kept.
        if (row >= lastDataRow_)
            lastDataRow_ = -1;
        // Whether another row still fills the same column is not known here, so the column is
        // always searched again.
        lastDataCol_ = -1;
    } else if (lastDataRow_ >= 0 && row > lastDataRow_) {
        lastDataRow_ = row;
    }
}

void GridModel::setValue(int col, int row, const Value& v)
{
    // Tested before the range check, because kGridAll stands for all columns or rows and is not a
    // position. The range is spread over the data cells, one call and one notification each; turn
    // redraw off around large fills.
    if (col == kGridAll || row == kGridAll) {
        CellRange r(col, row);
        normaliseRange(r);
        for (int rr = r.row1; rr <= r.row2; ++rr)
            for (int cc = r.col1; cc <= r.col2; ++cc)
                setValue(cc, rr, v);
        return;
    }
    if (row < 0 || col < 0 || row > maxRows() || col > maxCols())
        return;
    // A header cell keeps an empty text as its caption (shown blank); only
    // an Empty value gives it back its letters or number.
    const bool header = row == 0 || col == 0;
    const bool empty = v.isEmpty() || (!header && v.isText() && v.asText().isEmpty());
    if (empty) {
        Entry* e = findEntry(col, row);
        if (!e || e->value.isEmpty())
            return;
        e->value = Value();
        // A styled cell keeps its entry, since that is where the style lives. After the erase e no
        // longer points to a valid entry.
        if (e->style == 0)
            rows_[row].cells.erase(rows_[row].cells.begin() + (e - rows_[row].cells.data()));
    } else {
        Entry& e = entry(col, row);
        if (e.value == v)
            return;
        e.value = v;
        // Raised only when the last column is already known; while it is -1 the next lastDataCol
        // call finds it anyway.
        if (col >= 1 && row >= 1 && lastDataCol_ >= 0 && col > lastDataCol_)
            lastDataCol_ = col;
    }
    if (col >= 1)
        valueChangedAt(row, empty);
    cellsChanged(col, row, col, row);
}

// Empty text clears a data cell, but in a header it stays a text, so the caption is shown blank.
void GridModel::setText(int col, int row, const QString& t)
{
    setValue(col, row, t.isEmpty() && row != 0 && col != 0 ? Value() : Value(t));
}

// The index is not stored: the cell holds the item's text, and the list is searched for an exact
// match. Text that is not in the list gives -1, and with duplicate items the first is found.
int GridModel::comboIndex(int col, int row) const
{
    const CellType& t = cellType(col, row);
    if (t.kind != CellKind::ComboBox)
        return -1;
    return int(t.items.indexOf(text(col, row)));
}

void GridModel::setComboIndex(int col, int row, int index)
{
    const CellType& t = cellType(col, row);
    if (t.kind != CellKind::ComboBox)
        return;
    // An index outside the list clears the cell, so -1 serves as no choice.
    setText(col, row, index >= 0 && index < t.items.size() ? t.items[index] : QString());
}

// ---- notifications -------------------------------------------------------------

void GridModel::cellsChanged(int c1, int r1, int c2, int r2)
{
    if (!redraw_) {
        // The range itself is not kept, which is why setRedraw later refreshes the whole grid.
        pendingUpdate_ = true;
        return;
    }
    if (r1 == 0 || c1 == 0) {
        if (r1 == 0 && c2 >= 1)
            emit headerDataChanged(Qt::Horizontal, std::max(c1, 1) - 1, c2 - 1);
        if (c1 == 0 && r2 >= 1)
            emit headerDataChanged(Qt::Vertical, std::max(r1, 1) - 1, r2 - 1);
        r1 = std::max(r1, 1);
        c1 = std::max(c1, 1);
    }
    // Also filters out empty ranges, which callers may pass after clipping, and ranges past the
    // edge, which would give invalid indexes.
    if (r1 <= r2 && c1 <= c2 && r2 >= 1 && c2 >= 1 && r2 <= maxRows() && c2 <= maxCols())
        emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
}

void GridModel::settingsChanged()
{
    if (!redraw_) {
        pendingUpdate_ = true;
        return;
    }
    emit layoutSettingsChanged();
}

// The calls do not nest: a repeated one does nothing. Code that switches redraw off for a while
// must save the old state and put that back, as pasteTsv and applyZoom do.
void GridModel::setRedraw(bool on)
{
    if (redraw_ == on)
        return;
    // Set before the signals, so that a slot which reads or edits the grid in response already
    // sees redraw as on.
    redraw_ = on;
    if (on && pendingUpdate_) {
        pendingUpdate_ = false;
        if (maxRows() > 0 && maxCols() > 0)
            emit dataChanged(index(0, 0), index(maxRows() - 1, maxCols() - 1));
        if (maxCols() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, maxCols() - 1);
        if (maxRows() > 0)
            emit headerDataChanged(Qt::Vertical, 0, maxRows() - 1);
        emit layoutSettingsChanged();
    }
    emit redrawChanged(on);
}

// Everything from the first moved row to the bottom has new content, row headers included. Heights
// and hidden flags moved too, hence the layout signal.
void GridModel::emitRowsShifted(int fromRow)
{
    lastDataRow_ = lastDataCol_ = -1;
    cellsChanged(0, std::max(fromRow, 1), maxCols(), maxRows());
    settingsChanged();
}

// ---- ranges and attributes ------------------------------------------------------

void GridModel::normaliseRange(CellRange& r) const
{
    if (r.allColumns()) {
        r.col1 = 1;
        r.col2 = maxCols();
    }
    if (r.allRows()) {
        r.row1 = 1;
        r.row2 = maxRows();
    }
    r.col1 = std::max(r.col1, 0);
    r.row1 = std::max(r.row1, 0);
    r.col2 = std::min(r.col2, maxCols());
    r.row2 = std::min(r.row2, maxRows());
}

// Works on a copy, because a pooled style is shared by every cell that holds its index. The
// changed copy is interned and its index handed back.
std::uint32_t GridModel::edited(std::uint32_t styleIndex, const std::function<void(CellStyle&)>& edit)
{
    CellStyle s = pool_->at(styleIndex);
    edit(s);
    return pool_->intern(s);
}

std::uint32_t GridModel::withoutFields(std::uint32_t styleIndex, std::uint32_t fields)
{
    // Leaves early when none of the fields are set, which spares the pool a lookup for most cells.
    if (styleIndex == 0 || (pool_->at(styleIndex).set & fields) == 0)
        return styleIndex;
    CellStyle s = pool_->at(styleIndex);
    clearFields(s, fields);
    return pool_->intern(s);
}

// Applies an edit at the broadest layer that fits the range, so colouring a column costs one
// style, not one per row. The edited fields must then be stripped from cells in the range, or
// their own settings would hide the new one. If a cell is bold with a red background and its
// column turns blue, the cell loses its background field but stays bold. The edit may change just
// the fields it names in fields.
void GridModel::editStyle(const CellRange& range, const std::function<void(CellStyle&)>& edit, std::uint32_t fields)
{
    auto stripCells = [&](Row& row, int c1, int c2) {
        bool any = false;
        for (Entry& e : row.cells)
            if (e.col >= c1 && e.col <= c2 && e.style) {
                e.style = withoutFields(e.style, fields);
                any = any || e.style == 0;
            }
        // An entry whose last own field went and that has no value serves no purpose any more.
        if (any)
            dropEmptyEntries(row);
    };
    // The whole grid: the edit goes into the default style, and the columns, rows and cells,
    // headers too, give up their own settings of these fields.
    if (range.allColumns() && range.allRows()) {
        defaultStyle_ = edited(defaultStyle_, edit);
        for (Col& c : cols_)
            c.style = withoutFields(c.style, fields);
        for (Row& r : rows_) {
            r.style = withoutFields(r.style, fields);
            stripCells(r, 0, maxCols());
        }
        cellsChanged(0, 0, maxCols(), maxRows());
        return;
    }
    CellRange r = range;
    const bool wholeCols = r.allRows();
    const bool wholeRows = r.allColumns();
    normaliseRange(r);
    // Whole columns include their header cell, so every row from 0 is stripped. Row styles are
    // left as they are.
    if (wholeCols) {
        for (int c = r.col1; c <= r.col2; ++c)
            cols_[c].style = edited(cols_[c].style, edit);
        for (Row& row : rows_)
            stripCells(row, r.col1, r.col2);
        cellsChanged(r.col1, 0, r.col2, maxRows());
        return;
    }
    if (wholeRows) {
        for (int rr = r.row1; rr <= r.row2; ++rr) {
            rows_[rr].style = edited(rows_[rr].style, edit);
            stripCells(rows_[rr], 0, maxCols());
        }
        cellsChanged(0, r.row1, maxCols(), r.row2);
        return;
    }
    // A block: each cell; runs of cells with the same old style share the edit.
    std::uint32_t lastOld = UINT32_MAX, lastNew = 0;
    for (int rr = r.row1; rr <= r.row2; ++rr)
        for (int c = r.col1; c <= r.col2; ++c) {
            Entry& e = entry(c, rr);
            if (e.style != lastOld) {
                lastOld = e.style;
                lastNew = edited(e.style, edit);
            }
            e.style = lastNew;
        }
    cellsChanged(r.col1, r.row1, r.col2, r.row2);
}

// Only the fields marked in s.set are passed on, so a partly filled style leaves the others as
// they were.
void GridModel::applyStyle(const CellRange& r, const CellStyle& s)
{
    editStyle(r, [&s](CellStyle& t) { overlay(t, s); }, s.set);
}

void GridModel::setCellType(const CellRange& r, const CellType& t)
{
    // One immutable copy is shared by all styles the edit makes, so a type with a long item list
    // is not duplicated.
    auto p = std::make_shared<const CellType>(t);
    editStyle(r, [&p](CellStyle& s) { s.type = p; s.set |= CellStyle::FType; }, CellStyle::FType);
}

void GridModel::setBackColor(const CellRange& r, const QColor& c)
{
    editStyle(r, [&c](CellStyle& s) { s.back = c; s.set |= CellStyle::FBack; }, CellStyle::FBack);
}

void GridModel::setForeColor(const CellRange& r, const QColor& c)
{
    editStyle(r, [&c](CellStyle& s) { s.fore = c; s.set |= CellStyle::FFore; }, CellStyle::FFore);
}

void GridModel::setFontName(const CellRange& r, const QString& family)
{
    editStyle(r, [&family](CellStyle& s) { s.fontName = family; s.set |= CellStyle::FFontName; }, CellStyle::FFontName);
}

void GridModel::setFontSize(const CellRange& r, double points)
{
    editStyle(r, [points](CellStyle& s) { s.fontSize = points; s.set |= CellStyle::FFontSize; }, CellStyle::FFontSize);
}

void GridModel::setFontBold(const CellRange& r, bool bold)
{
    editStyle(r, [bold](CellStyle& s) { s.bold = bold; s.set |= CellStyle::FBold; }, CellStyle::FBold);
}

void GridModel::setHAlign(const CellRange& r, Qt::Alignment a)
{
    // Drops vertical bits, because text alignment is later formed by joining the horizontal and
    // vertical parts.
    a &= Qt::AlignHorizontal_Mask;
    editStyle(r, [a](CellStyle& s) { s.hAlign = a; s.set |= CellStyle::FHAlign; }, CellStyle::FHAlign);
}

void GridModel::setVAlign(const CellRange& r, Qt::Alignment a)
{
    a &= Qt::AlignVertical_Mask;
    editStyle(r, [a](CellStyle& s) { s.vAlign = a; s.set |= CellStyle::FVAlign; }, CellStyle::FVAlign);
}

// Clears the fields from the row layer alone; settings made on columns or on single cells stay.
void GridModel::clearRowAttributes(int row1, int row2, std::uint32_t fields)
{
    row1 = std::max(row1, 0);
    row2 = std::min(row2, maxRows());
    for (int r = row1; r <= row2; ++r)
        if (rows_[size_t(r)].style)
            rows_[size_t(r)].style = withoutFields(rows_[size_t(r)].style, fields);
    if (row1 <= row2)
        cellsChanged(0, row1, maxCols(), row2);
}

void GridModel::setLocked(const CellRange& r, bool locked)
{
    editStyle(r, [locked](CellStyle& s) { s.locked = locked; s.set |= CellStyle::FLocked; }, CellStyle::FLocked);
}

// Bit i of sides selects border[i], and the matching field flag is FBorderLeft shifted by i, so
// the four flags have to stay consecutive. With sides = 5, borders 0 and 2 are set. Higher bits
// are ignored, and without a valid side nothing happens.
void GridModel::setBorder(const CellRange& r, int sides, const BorderLine& line)
{
    std::uint32_t fields = 0;
    for (int i = 0; i < 4; ++i)
        if (sides & (1 << i))
            fields |= CellStyle::FBorderLeft << i;
    if (!fields)
        return;
    editStyle(r, [&](CellStyle& s) {
        for (int i = 0; i < 4; ++i)
            if (sides & (1 << i))
                s.border[i] = line;
        s.set |= fields;
    }, fields);
}

// Positions outside the grid are allowed: each layer that does not exist counts as 0, and the
// default style still applies.
const CellStyle& GridModel::style(int col, int row) const
{
    const Entry* e = findEntry(col, row);
    const std::uint32_t cs = (col >= 0 && col <= maxCols()) ? cols_[col].style : 0;
    const std::uint32_t rs = (row >= 0 && row <= maxRows()) ? rows_[row].style : 0;
    return pool_->resolved(defaultStyle_, cs, rs, e ? e->style : 0);
}

// A cell is closed only when both are true: it is marked as locked and the grid as a whole is
// protected.
bool GridModel::isProtectedCell(int col, int row) const
{
    return protect_ && isLocked(col, row);
}

QFont GridModel::font(int col, int row) const
{
    const CellStyle& s = style(col, row);
    QFont f(s.fontName);
    // Qt rejects a point size of zero or less, so an unset size falls back to the default.
    f.setPointSizeF(s.fontSize > 0 ? s.fontSize : kDefaultFontSize);
    f.setBold(s.bold);
    return f;
}

// ---- grid-wide settings ----------------------------------------------------------

void GridModel::setProtected(bool on)
{
    if (protect_ != on) {
        protect_ = on;
        cellsChanged(0, 0, maxCols(), maxRows());
    }
}

void GridModel::setLockColors(const QColor& back, const QColor& fore)
{
    lockBack_ = back;
    lockFore_ = fore;
    cellsChanged(0, 0, maxCols(), maxRows());
}

void GridModel::setGridLineColor(const QColor& c)
{
    gridLine_ = c;
    settingsChanged();
}

void GridModel::setHeaderBackColor(const QColor& c)
{
    headerBack_ = c;
    settingsChanged();
}

void GridModel::setEditModePermanent(bool on)
{
    permanentEdit_ = on;
    settingsChanged();
}

void GridModel::setHeaderNumbers(bool numbers)
{
    headerNumbers_ = numbers;
    cellsChanged(0, 0, maxCols(), 0);
}

void GridModel::setHeadingSpan(int col, int count)
{
    // Only real spans are kept in the map; a count of 1 or less removes the entry, and headingSpan
    // reports 1 for a column without one.
    if (count > 1)
        headingSpans_[col] = count;
    else
        headingSpans_.erase(col);
    cellsChanged(0, 0, maxCols(), 0);
}

int GridModel::headingSpan(int col) const
{
    const auto it = headingSpans_.find(col);
    return it == headingSpans_.end() ? 1 : it->second;
}

// ---- rows and columns ---------------------------------------------------------------

double GridModel::colWidth(int col) const
{
    if (col < 0 || col > maxCols())
        return 0;
    // A negative width means that the column has none of its own and follows the default. A width
    // of 0 is a real setting.
    return cols_[col].width >= 0 ? cols_[col].width : (col == 0 ? kDefaultRowHeaderWidth : defaultWidth_);
}

void GridModel::setColWidth(int col, double width)
{
    // A negative width must not reach the storage, where it would read as "use the default".
    width = std::max(0.0, width);
    if (col == kGridAll) {
        // Setting all columns changes the default and drops the individual widths, so the new one
        // shows everywhere. Column 0 keeps its own.
        defaultWidth_ = width;
        for (std::size_t c = 1; c < cols_.size(); ++c)
            cols_[c].width = -1;
    } else if (col >= 0 && col <= maxCols()) {
        cols_[col].width = float(width);
    } else {
        return;
    }
    settingsChanged();
}

// Does not check the row; rowHeight does that before calling it.
double GridModel::effectiveRowHeight(int row) const
{
    return rows_[row].height >= 0 ? rows_[row].height : defaultHeight_;
}

double GridModel::rowHeight(int row) const
{
    if (row < 0 || row > maxRows())
        return 0;
    return effectiveRowHeight(row);
}

void GridModel::setRowHeight(int row, double height)
{
    height = std::max(0.0, height);
    // As with the columns, the default changes and rows from 1 on forget their own height, while
    // the header row keeps its.
    if (row == kGridAll) {
        defaultHeight_ = height;
        for (std::size_t r = 1; r < rows_.size(); ++r)
            rows_[r].height = -1;
    } else if (row >= 0 && row <= maxRows()) {
        rows_[row].height = float(height);
    } else {
        return;
    }
    settingsChanged();
}

bool GridModel::isColHidden(int col) const
{
    return col >= 0 && col <= maxCols() && cols_[col].hidden;
}

void GridModel::setColHidden(int col, bool hidden)
{
    if (col == kGridAll) {
        // Starts at 1, so hiding all columns leaves the row header visible.
        for (std::size_t c = 1; c < cols_.size(); ++c)
            cols_[c].hidden = hidden;
    } else if (col >= 0 && col <= maxCols()) {
        cols_[col].hidden = hidden;
    }
    settingsChanged();
}

// Hides or shows many columns with a single layout signal, where setColHidden would send one per
// column. Numbers outside the grid are skipped.
void GridModel::setColumnsHidden(const std::vector<int>& cols, bool hidden)
{
    for (int c : cols)
        if (c >= 0 && c <= maxCols())
            cols_[c].hidden = hidden;
    settingsChanged();
}

bool GridModel::isRowHidden(int row) const
{
    return row >= 0 && row <= maxRows() && rows_[row].hidden;
}

void GridModel::setRowHidden(int row, bool hidden)
{
    if (row == kGridAll) {
        for (std::size_t r = 1; r < rows_.size(); ++r)
            rows_[r].hidden = hidden;
    } else if (row >= 0 && row <= maxRows()) {
        rows_[row].hidden = hidden;
    }
    settingsChanged();
}

void GridModel::setFrozenRows(int n)
{
    frozenRows_ = std::clamp(n, 0, maxRows());
    // The scrolled area begins below the frozen rows, so the top row may never be one of them.
    topRow_ = std::max(topRow_, frozenRows_ + 1);
    settingsChanged();
}

void GridModel::setFrozenCols(int n)
{
    frozenCols_ = std::clamp(n, 0, maxCols());
    leftCol_ = std::max(leftCol_, frozenCols_ + 1);
    settingsChanged();
}

void GridModel::setFreezeLine(const BorderLine& line)
{
    freezeLine_ = line;
    settingsChanged();
}

int GridModel::colWidthTwips(int col) const
{
    return isColHidden(col) ? 0 : gridunits::widthToTwips(colWidth(col));
}

int GridModel::rowHeightTwips(int row) const
{
    return isRowHidden(row) ? 0 : gridunits::heightToTwips(rowHeight(row));
}

// Adds up the header, the frozen rows and the scrolled rows before the cell; hidden ones count as
// 0. With 2 frozen rows and top row 6, row 8 lies below the header and rows 1, 2, 6 and 7. Row 4
// is scrolled out, so the heights of rows 4 and 5 are taken off and it lies above the scrolled
// area. Columns work the same way.
void GridModel::cellPos(int col, int row, int& topTwips, int& leftTwips) const
{
    topTwips = rowHeightTwips(0);
    for (int r = 1; r < std::min(row, frozenRows_ + 1); ++r)
        topTwips += rowHeightTwips(r);
    if (row > frozenRows_) {
        for (int r = frozenRows_ + 1; r < row; ++r)
            if (r >= topRow_)
                topTwips += rowHeightTwips(r);
        for (int r = std::max(frozenRows_ + 1, row); r < topRow_; ++r)
            topTwips -= rowHeightTwips(r); // above the scrolled area: negative offset
    }
    leftTwips = colWidthTwips(0);
    for (int c = 1; c < std::min(col, frozenCols_ + 1); ++c)
        leftTwips += colWidthTwips(c);
    if (col > frozenCols_) {
        for (int c = frozenCols_ + 1; c < col; ++c)
            if (c >= leftCol_)
                leftTwips += colWidthTwips(c);
        for (int c = std::max(frozenCols_ + 1, col); c < leftCol_; ++c)
            leftTwips -= colWidthTwips(c);
    }
}

// ---- active cell, selection, scrolling ------------------------------------------------

void GridModel::setActiveCell(int col, int row)
{
    col = std::clamp(col, 0, std::max(maxCols(), 0));
    row = std::clamp(row, 0, std::max(maxRows(), 0));
    activeCol_ = col;
    activeRow_ = row;
    selection_ = operationMode_ == OperationMode::SingleSelection ? CellRange::row(row) : CellRange(col, row);
    emit activeCellMoved(col, row);
    emit selectionMoved(selection_);
}

// Passes a requested selection through the mode and the block options. One that is not allowed
// falls back to the active cell, and selectionMoved is sent with what was really selected.
void GridModel::setSelection(const CellRange& r)
{
    CellRange sel = r;
    if (operationMode_ == OperationMode::SingleSelection) {
        sel = CellRange::row(activeRow_);
    } else if (!r.isSingleCell()) {
        // Whole rows need SelRows or SelBlocks, other blocks SelCells or SelBlocks. The entire
        // grid counts as a block that spans all rows, so SelNoColumns rules it out as it does
        // whole columns.
        const bool rows = r.allColumns() && !r.allRows();
        const bool allowedBlock = rows ? (selBlockOptions_ & (SelRows | SelBlocks)) != 0
                                       : (selBlockOptions_ & (SelCells | SelBlocks)) != 0;
        const bool columns = r.allRows();
        const bool allowed = allowedBlock && !(columns && (selBlockOptions_ & SelNoColumns) != 0);
        if (!allowed)
            sel = CellRange(activeCol_, activeRow_);
    }
    selection_ = sel;
    emit selectionMoved(sel);
}

void GridModel::setSelBlockOptions(int options)
{
    selBlockOptions_ = options & (SelAll | SelNoColumns);
    // A block selected under the old options may no longer be allowed, so it goes through the
    // check again.
    if (!selection_.isSingleCell())
        setSelection(selection_);
}

void GridModel::setOperationMode(OperationMode mode)
{
    if (mode == operationMode_)
        return;
    // Must be set first, because setSelection decides by the current mode.
    operationMode_ = mode;
    setSelection(mode == OperationMode::SingleSelection ? CellRange::row(activeRow_) : CellRange(activeCol_, activeRow_));
    emit operationModeChanged();
    // flags() depends on the mode, so views have to ask again which cells can be edited.
    cellsChanged(1, 1, maxCols(), maxRows());
}

// A selection of whole rows or columns keeps its "all" mark, and these four turn it into numbers
// when asked. The answer therefore follows later changes of the grid's size.
int GridModel::selRow1() const { return selection_.allRows() ? 1 : selection_.row1; }
int GridModel::selRow2() const { return selection_.allRows() ? maxRows() : selection_.row2; }
int GridModel::selCol1() const { return selection_.allColumns() ? 1 : selection_.col1; }
int GridModel::selCol2() const { return selection_.allColumns() ? maxCols() : selection_.col2; }

void GridModel::setTopRow(int row)
{
    // std::clamp needs a lower bound no greater than the upper. With 5 rows, all frozen, the lower
    // bound is 6, so the upper one is raised to 6 as well.
    row = std::clamp(row, frozenRows_ + 1, std::max(frozenRows_ + 1, maxRows()));
    if (row != topRow_) {
        topRow_ = row;
        emit topLeftMoved(leftCol_, topRow_);
    }
}

void GridModel::setLeftCol(int col)
{
    col = std::clamp(col, frozenCols_ + 1, std::max(frozenCols_ + 1, maxCols()));
    if (col != leftCol_) {
        leftCol_ = col;
        emit topLeftMoved(leftCol_, topRow_);
    }
}

// Created at the first request, with the column count of that moment and 100 rows. The grid owns
// it, so callers must not delete it.
GridModel* GridModel::bufferSheet()
{
    if (!buffer_)
        buffer_ = std::make_unique<GridModel>(maxCols(), 100);
    return buffer_.get();
}

// ---- block operations -------------------------------------------------------------------

void GridModel::clearBlock(const CellRange& range)
{
    CellRange r = range;
    normaliseRange(r);
    const bool whole = range.allColumns() && range.allRows();
    for (int rr = whole ? 0 : r.row1; rr <= r.row2; ++rr) {
        auto& cells = rows_[rr].cells;
        bool any = false;
        for (Entry& e : cells)
            if (e.col >= r.col1 && e.col <= r.col2 && !e.value.isEmpty()) {
                if (whole && (rr == 0 || e.col == 0))
                    continue; // headers stay
                e.value = Value();
                any = true;
            }
        if (any)
            dropEmptyEntries(rows_[rr]);
    }
    lastDataRow_ = lastDataCol_ = -1;
    cellsChanged(r.col1, r.row1, r.col2, r.row2);
}

// Removes the block's entries outright, so the values go together with the cell styles; that is
// why the cached extents are forgotten. Row and column styles are reset only when the range covers
// whole rows or columns.
void GridModel::clearBlockFormatting(const CellRange& range)
{
    CellRange r = range;
    normaliseRange(r);
    for (int rr = r.row1; rr <= r.row2; ++rr) {
        auto& cells = rows_[rr].cells;
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [&](const Entry& e) { return e.col >= r.col1 && e.col <= r.col2; }),
                    cells.end());
        if (range.allColumns())
            rows_[rr].style = 0;
    }
    if (range.allRows())
        for (int c = r.col1; c <= r.col2; ++c)
            cols_[c].style = 0;
    lastDataRow_ = lastDataCol_ = -1;
    cellsChanged(r.col1, r.row1, r.col2, r.row2);
}

// Array positions count from 1 at the top left of the range. Only stored values are visited, and
// each is converted as value() does; the other elements stay empty. A range outside the grid gives
// an empty array.
GridArray GridModel::getArray(const CellRange& range) const
{
    CellRange r = range;
    normaliseRange(r);
    if (r.col1 > r.col2 || r.row1 > r.row2)
        return {};
    GridArray a(r.row2 - r.row1 + 1, r.col2 - r.col1 + 1);
    for (int rr = r.row1; rr <= r.row2; ++rr)
        for (const Entry& e : rows_[rr].cells)
            if (e.col >= r.col1 && e.col <= r.col2 && !e.value.isEmpty())
                a.at(rr - r.row1 + 1, e.col - r.col1 + 1) = value(e.col, rr);
    return a;
}

// Places element (1, 1) at the given cell and drops what passes the grid's edge. Each row is built
// in a single pass, since setting cells one by one would shift the row's tail at every insertion.
// Blank elements clear the cell they meet.
void GridModel::setArray(int col, int row, const GridArray& a)
{
    if (a.isEmpty() || col < 0 || row < 0)
        return;
    const int lastRow = std::min(maxRows(), row + a.rows() - 1);
    const int lastCol = std::min(maxCols(), col + a.cols() - 1);
    const auto isBlank = [](const Value& v) { return v.isEmpty() || (v.isText() && v.asText().isEmpty()); };
    for (int rr = row; rr <= lastRow; ++rr) {
        auto& cells = rows_[rr].cells;
        if (cells.empty()) {
            // An empty row takes the array's values as they are.
            std::size_t n = 0;
            for (int c = col; c <= lastCol; ++c)
                n += isBlank(a.at(rr - row + 1, c - col + 1)) ? 0 : 1;
            // Reserving the counted size avoids repeated growth and leaves little spare memory in
            // large grids.
            cells.reserve(n);
            for (int c = col; c <= lastCol; ++c)
                if (const Value& v = a.at(rr - row + 1, c - col + 1); !isBlank(v))
                    cells.push_back(Entry{std::uint16_t(c), 0, v});
            continue;
        }
        // Merge the row's existing cells with the array's run.
        std::size_t n = cells.size();
        for (int c = col; c <= lastCol; ++c)
            n += isBlank(a.at(rr - row + 1, c - col + 1)) ? 0 : 1;
        // Three stretches in column order: cells before the array, the array's columns, cells
        // after it. Suppose a row has a styled cell 2 and a cell 5, and blank and "x" arrive at
        // column 2. Cell 2 stays as an empty styled entry, cell 3 gets "x", and cell 5 moves over
        // unchanged.
        std::vector<Entry> merged;
        merged.reserve(n);
        auto it = cells.begin();
        for (; it != cells.end() && it->col < col; ++it)
            merged.push_back(std::move(*it));
        for (int c = col; c <= lastCol; ++c) {
            std::uint32_t st = 0;
            if (it != cells.end() && it->col == c) {
                st = it->style;
                ++it;
            }
            const Value& v = a.at(rr - row + 1, c - col + 1);
            const bool empty = isBlank(v);
            // A blank element over an unstyled cell adds no entry, which is how the old value
            // disappears.
            if (!empty || st)
                merged.push_back(Entry{std::uint16_t(c), st, empty ? Value() : v});
        }
        for (; it != cells.end(); ++it)
            merged.push_back(std::move(*it));
        cells = std::move(merged);
    }
    lastDataRow_ = lastDataCol_ = -1;
    cellsChanged(col, row, lastCol, lastRow);
}

// The number of rows stays the same: rows pushed past the bottom are lost. With 10 rows, inserting
// 5 at row 9 is cut to 2, and the old rows 9 and 10 go.
void GridModel::insertRows(int row, int count)
{
    if (row < 1 || row > maxRows() || count <= 0)
        return;
    count = std::min(count, maxRows() - row + 1);
    // The ranges overlap and move towards the end, so the copying has to run backwards. Moved-from
    // rows are unspecified, so the gap is then filled with fresh ones.
    std::move_backward(rows_.begin() + row, rows_.end() - count, rows_.end());
    for (int r = row; r < row + count; ++r)
        rows_[r] = Row();
    emitRowsShifted(row);
}

// Refuses Qt's generic insertion, as does the column version below; the grid's size changes
// through setMaxRows and setMaxCols.
bool GridModel::insertRows(int, int, const QModelIndex&)
{
    return false;
}

bool GridModel::insertColumns(int, int, const QModelIndex&)
{
    return false;
}

void GridModel::deleteRows(int row, int count)
{
    if (row < 1 || row > maxRows() || count <= 0)
        return;
    count = std::min(count, maxRows() - row + 1);
    // Rows below move up with cells, style and height, and blank rows fill the bottom. With 10
    // rows, deleting 2 at row 4 moves rows 6 to 10 to 4 to 8 and resets 9 and 10. Here the move
    // runs forwards, as it goes to lower positions.
    std::move(rows_.begin() + row + count, rows_.end(), rows_.begin() + row);
    for (int r = maxRows() - count + 1; r <= maxRows(); ++r)
        rows_[r] = Row();
    emitRowsShifted(row);
}

void GridModel::insertColumns(int col, int count)
{
    if (col < 1 || col > maxCols() || count <= 0)
        return;
    count = std::min(count, maxCols() - col + 1);
    const int mc = maxCols();
    for (Row& r : rows_) {
        for (Entry& e : r.cells)
            if (e.col >= col)
                e.col = std::uint16_t(e.col + count);
        r.cells.erase(std::remove_if(r.cells.begin(), r.cells.end(), [mc](const Entry& e) { return e.col > mc; }),
                      r.cells.end());
    }
    // Widths, hidden flags and styles are held apart from the cells, so they are shifted
    // separately by the same count.
    std::move_backward(cols_.begin() + col, cols_.end() - count, cols_.end());
    for (int c = col; c < col + count; ++c)
        cols_[c] = Col();
    lastDataRow_ = lastDataCol_ = -1;
    cellsChanged(col, 0, maxCols(), maxRows());
    settingsChanged();
}

void GridModel::deleteColumns(int col, int count)
{
    if (col < 1 || col > maxCols() || count <= 0)
        return;
    count = std::min(count, maxCols() - col + 1);
    // Row 0 is included, so captions move with their columns. Deleting 2 columns at 3 removes
    // entries 3 and 4 and renumbers 5 to 3, which keeps each row sorted without a new sort.
    for (Row& r : rows_) {
        r.cells.erase(std::remove_if(r.cells.begin(), r.cells.end(),
                                     [&](const Entry& e) { return e.col >= col && e.col < col + count; }),
                      r.cells.end());
        for (Entry& e : r.cells)
            if (e.col >= col + count)
                e.col = std::uint16_t(e.col - count);
    }
    std::move(cols_.begin() + col + count, cols_.end(), cols_.begin() + col);
    for (int c = maxCols() - count + 1; c <= maxCols(); ++c)
        cols_[c] = Col();
    lastDataRow_ = lastDataCol_ = -1;
    cellsChanged(col, 0, maxCols(), maxRows());
    settingsChanged();
}

// Sorts row numbers first and moves the rows afterwards, because the comparison reads cells by row
// number and needs them in place. Whole rows move, taking styles, height and hidden flag along.
// Rows with equal keys keep their order.
void GridModel::sortRows(int row1, int row2, const std::vector<SortKey>& keys)
{
    row1 = std::max(row1, 1);
    row2 = std::min(row2, maxRows());
    if (row1 >= row2 || keys.empty())
        return;
    // Compares converted values, so text "10" in a number column ranks as 10. In ascending order
    // numbers come before text, and text is compared case-sensitively. The result 2 or -2 marks a
    // comparison decided by emptiness alone.
    auto cmpValues = [](const Value& a, const Value& b) -> int {
        const bool ea = a.isEmpty(), eb = b.isEmpty();
        if (ea || eb)
            return ea == eb ? 0 : (ea ? 2 : -2); // empty last whatever the order
        double x = 0, y = 0;
        const bool na = !a.isText() && numericValue(a, x);
        const bool nb = !b.isText() && numericValue(b, y);
        if (na && nb)
            return x < y ? -1 : (x > y ? 1 : 0);
        if (na != nb)
            return na ? -1 : 1;
        const int c = a.toDisplayText().compare(b.toDisplayText());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    std::vector<int> order(std::size_t(row2 - row1 + 1));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = row1 + int(i);
    std::stable_sort(order.begin(), order.end(), [&](int ra, int rb) {
        for (const SortKey& k : keys) {
            int c = cmpValues(value(k.col, ra), value(k.col, rb));
            // Answered before the direction is applied, so a descending sort of 3, empty, 7 gives
            // 7, 3, empty.
            if (c == 2 || c == -2)
                return c < 0;
            if (!k.ascending)
                c = -c;
            if (c)
                return c < 0;
        }
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (int r : order)
        sorted.push_back(std::move(rows_[r]));
    std::move(sorted.begin(), sorted.end(), rows_.begin() + row1);
    lastDataRow_ = lastDataCol_ = -1;
    cellsChanged(0, row1, maxCols(), row2);
    settingsChanged();
}

// Stores what the cells show, not their raw values. Positions outside the grid are stored as blank
// texts.
TextSnapshot GridModel::saveTexts(int row1, int row2, int col1, int col2) const
{
    TextSnapshot s;
    s.firstRow = row1;
    s.firstCol = col1;
    for (int r = row1; r <= row2; ++r) {
        QStringList texts;
        for (int c = col1; c <= col2; ++c)
            texts << text(c, r);
        s.rows.push_back(texts);
    }
    return s;
}

// Writes snapshot row i to firstRow + i, which may differ from where it was saved, while columns
// keep their numbers. The mask is indexed by grid column: 0 restores the text, 1 leaves the cell
// alone, 2 clears it. Columns beyond the mask are left alone too.
void GridModel::restoreTexts(const TextSnapshot& s, int firstRow, int col1, int col2,
                             const std::vector<std::uint8_t>& mask)
{
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const int r = firstRow + int(i);
        if (r < 1 || r > maxRows())
            continue;
        for (int c = col1; c <= col2; ++c) {
            if (c < 0 || std::size_t(c) >= mask.size() || mask[std::size_t(c)] == 1)
                continue;
            if (mask[std::size_t(c)] == 2) {
                setText(c, r, QString());
                continue;
            }
            // With a snapshot that starts at column 2, grid column 4 is found at position 2.
            // Columns that were not saved are skipped.
            const int j = c - s.firstCol;
            if (mask[std::size_t(c)] == 0 && j >= 0 && j < s.rows[i].size())
                setText(c, r, s.rows[i][j]);
        }
    }
}

// ---- clipboard text ------------------------------------------------------------------------

QString GridModel::toTsv(const CellRange& range) const
{
    CellRange r = range;
    normaliseRange(r);
    QString out;
    for (int rr = r.row1; rr <= r.row2; ++rr) {
        for (int c = r.col1; c <= r.col2; ++c) {
            if (c > r.col1)
                out += QLatin1Char('\t');
            QString t = text(c, rr);
            // These characters would be read as separators or as an opening quote, so such a cell
            // is quoted and its inner quotes doubled: "hi" with its quotes becomes """hi""". A
            // quote further inside a text needs nothing, as parseTsv only looks at the start of a
            // field.
            if (t.contains(QLatin1Char('\t')) || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'))
                || t.startsWith(QLatin1Char('"'))) {
                t.replace(QLatin1String("\""), QLatin1String("\"\""));
                t = QLatin1Char('"') + t + QLatin1Char('"');
            }
            out += t;
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

// Splits text into rows of fields and is the counterpart of toTsv. Rows may differ in length, and
// empty text gives no rows.
std::vector<QStringList> GridModel::parseTsv(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    const int n = int(text.size());
    int i = 0;
    bool fieldStarted = false;
    auto endRow = [&] {
        row << field;
        rows.push_back(row);
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    while (i < n) {
        const QChar ch = text[i];
        if (ch == u'"' && !fieldStarted) {
            // Quoted field: up to the closing quote; "" is a quote.
            int j = i + 1;
            QString q;
            bool closed = false;
            while (j < n) {
                if (text[j] == u'"') {
                    if (j + 1 < n && text[j + 1] == u'"') {
                        q += u'"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                q += text[j++];
            }
            // A quoted field must end at a separator or at the end of the text. In "a"b it does
            // not, so the scan result is dropped and the field is read again from i as plain text,
            // quotes included.
            if (closed && (j == n || text[j] == u'\t' || text[j] == u'\r' || text[j] == u'\n')) {
                field = q;
                // Marks the field as present even when it is empty, so a lone "" at the end of the
                // text still yields a field.
                fieldStarted = true;
                i = j;
                continue;
            }
            // Not a well-formed quoted field: take the quote as text.
        }
        fieldStarted = true;
        if (ch == u'\t') {
            row << field;
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (ch == u'\r' || ch == u'\n') {
            endRow();
            // A carriage return with a line feed is one line break, not two.
            i += (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            field += ch;
            ++i;
        }
    }
    // Closes a last row that has no line break. After "a" and a break nothing is pending, so no
    // extra row appears; after "a" and a tab the row is still open and gets an empty second field.
    if (!field.isEmpty() || !row.isEmpty() || fieldStarted)
        endRow();
    return rows;
}

// Fills a rectangle as wide as the longest line; shorter lines are padded with blanks, which clear
// their cells. Protected cells and those for which take returns false are skipped, yet the
// returned range still covers them. Without text or with a header cell as target nothing is
// written.
CellRange GridModel::pasteTsv(int col, int row, const QString& text, const PasteCheck& take)
{
    const auto rows = parseTsv(text);
    if (rows.empty() || col < 1 || row < 1)
        return CellRange(col, row);
    int width = 0;
    for (const auto& r : rows)
        width = std::max(width, int(r.size()));
    const int lastRow = std::min(maxRows(), row + int(rows.size()) - 1);
    const int lastCol = std::min(maxCols(), col + width - 1);
    const bool wasRedraw = redraw_;
    // Holds the notifications back, so a large paste ends in one refresh instead of one per cell.
    setRedraw(false);
    for (int rr = row; rr <= lastRow; ++rr) {
        const QStringList& fields = rows[std::size_t(rr - row)];
        for (int c = col; c <= lastCol; ++c) {
            if (isProtectedCell(c, rr))
                continue;
            const int j = c - col;
            QString field = j < fields.size() ? fields[j] : QString();
            if (take && !take(c, rr, field))
                continue;
            setText(c, rr, field);
        }
    }
    setRedraw(wasRedraw);
    return CellRange(col, row, lastCol, lastRow);
}

// ---- zoom -------------------------------------------------------------------------------------

void GridModel::applyZoom(double factor, double fontSize, bool scaleRows, bool scaleCols)
{
    const bool was = redraw_;
    setRedraw(false);
    cols_[0].width = float(colWidth(0) * factor);
    rows_[0].height = float(rowHeight(0) * factor);
    if (scaleCols) {
        for (int c = 1; c <= maxCols(); ++c)
            if (cols_[c].width >= 0)
                cols_[c].width = float(cols_[c].width * factor);
        defaultWidth_ *= factor;
    }
    if (scaleRows) {
        for (int r = 1; r <= maxRows(); ++r)
            if (rows_[r].height >= 0)
                rows_[r].height = float(rows_[r].height * factor);
        defaultHeight_ *= factor;
    }
    // Setting the size for the whole grid removes font sizes given to single cells, rows or
    // columns.
    setFontSize(CellRange::all(), fontSize);
    settingsChanged();
    setRedraw(was);
}

// ---- memory -----------------------------------------------------------------------------------

std::size_t GridModel::memoryUsage() const
{
    std::size_t bytes = sizeof(*this) + rows_.capacity() * sizeof(Row) + cols_.capacity() * sizeof(Col);
    for (const Row& r : rows_) {
        bytes += r.cells.capacity() * sizeof(Entry);
        for (const Entry& e : r.cells)
            if (e.value.isText() && !e.value.asText().isEmpty())
                // Heap block of the text: header, characters, terminator, allocator overhead.
                bytes += 16 + std::size_t(e.value.asText().capacity() + 1) * 2 + 16;
    }
    return bytes + pool_->memory();
}

std::size_t GridModel::filledCellCount() const
{
    std::size_t n = 0;
    for (std::size_t r = 1; r < rows_.size(); ++r)
        for (const Entry& e : rows_[r].cells)
            n += (e.col >= 1 && !e.value.isEmpty()) ? 1 : 0;
    return n;
}

// ---- Qt model ---------------------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : maxRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : maxCols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // An index from another model would be read as a position in this grid, so it is turned away.
    if (!index.isValid() || index.model() != this)
        return {};
    const int col = index.column() + 1, row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // No display text for a check box, or a view would draw "1" or "0" beside the box. Editors
        // still get the text.
        if (cellType(col, row).kind == CellKind::CheckBox)
            return role == Qt::EditRole ? QVariant(text(col, row)) : QVariant();
        return text(col, row);
    }
    case Qt::CheckStateRole:
        if (cellType(col, row).kind == CellKind::CheckBox)
            return text(col, row) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole: {
        const CellStyle& s = style(col, row);
        // The lock colours win over the cell's own while the grid is protected, provided a valid
        // colour was set.
        if (s.locked && protect_ && lockBack_.isValid())
            return QBrush(lockBack_);
        return QBrush(s.back);
    }
    case Qt::ForegroundRole: {
        const CellStyle& s = style(col, row);
        if (s.locked && protect_ && lockFore_.isValid())
            return QBrush(lockFore_);
        return QBrush(s.fore);
    }
    case Qt::FontRole: return font(col, row);
    case Qt::TextAlignmentRole: {
        const CellStyle& s = style(col, row);
        return QVariant::fromValue(s.horizontal() | s.vAlign);
    }
    default: return {};
    }
}

// Both branches go through setText, which stores the value and sends the change signals, so none
// are sent here. True means that the role was handled, even if the text was the same.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.model() != this)
        return false;
    const int col = index.column() + 1, row = index.row() + 1;
    if (role == Qt::CheckStateRole) {
        setText(col, row, value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        return true;
    }
    if (role != Qt::EditRole && role != Qt::DisplayRole)
        return false;
    setText(col, row, value.toString());
    return true;
}

// Captions are cells of row 0 and column 0, so a section is looked up as the next higher grid
// number in that row or column.
QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (o == Qt::Horizontal)
        return section < maxCols() ? QVariant(text(section + 1, 0)) : QVariant();
    return section < maxRows() ? QVariant(text(0, section + 1)) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int col = index.column() + 1, row = index.row() + 1;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const CellStyle& s = style(col, row);
    // Input is offered only in normal mode and on cells that are not closed by protection. A check
    // box gets its own flag and not the editable one, so it is toggled without a text editor
    // opening.
    if (!(s.locked && protect_) && operationMode_ == OperationMode::Normal) {
        const CellKind k = s.cellType().kind;
        if (k == CellKind::CheckBox)
            f |= Qt::ItemIsUserCheckable;
        else if (s.cellType().takesInput())
            f |= Qt::ItemIsEditable;
    }
    return f;
}

} // namespace platform
