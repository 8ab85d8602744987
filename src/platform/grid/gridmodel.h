#pragma once
// The data of a spreadsheet grid, apart from its view: cells with values,
// types and attributes, row and column sizes and visibility, frozen panes,
// protection, the active cell, the selected block and the scroll position.
// Screen logic drives a GridModel and runs headless; a GridView shows it.
//
// Coordinates are (column, row) from 1; row 0 holds the column headers and
// column 0 the row headers; -1 means all columns or all rows (CellRange).
// The Qt model side (QAbstractTableModel) maps Qt row r to grid row r + 1
// and Qt column c to grid column c + 1; headerData() reads row 0 / column 0.
//
// Storage is sparse: a row keeps only the cells it has (value and attribute
// index), attributes are pooled, so a 756 x 20,000 sheet with 40 filled
// cells a row costs about the cells it holds.
//
// Programmatic changes raise no screen events (those come from GridView
// when the user acts); they only emit the Qt model signals.
#include "platform/grid/gridtypes.h"
#include "platform/value.h"

#include <QAbstractTableModel>
#include <QFont>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

struct SortKey {
    int col = 1;
    bool ascending = true;
};

// Texts of a block of rows, kept for a masked restore.
struct TextSnapshot {
    int firstRow = 0;
    int firstCol = 1;
    std::vector<QStringList> rows; // rows[i][j]: column firstCol + j of row firstRow + i
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(int maxCols = 10, int maxRows = 100, QObject* parent = nullptr);
    ~GridModel() override;

    // ---- size ---------------------------------------------------------
    int maxCols() const { return int(cols_.size()) - 1; }
    int maxRows() const { return int(rows_.size()) - 1; }
    // Cells beyond a shrunk size are dropped.
    void setMaxCols(int n);
    void setMaxRows(int n);
    // The last row / column that holds data (a non-empty value), 0 when none.
    int lastDataRow() const;
    int lastDataCol() const;

    // ---- cell contents ------------------------------------------------
    // The text as the cell shows it: numbers with their decimals and
    // separators, a check box "1" or "0" ("" when never set), other kinds the
    // stored text. Header cells never given a text show the column letters
    // ("A".."Z", "AA"..) and the row numbers; a header given an empty text
    // shows nothing, so a column a screen leaves uncaptioned stays blank.
    QString text(int col, int row) const;
    // Stores the text as given (a number cell parses it when read).
    // col/row -1 writes the text into every cell of the column/row/grid.
    // An empty text clears a cell; in a header it is the blank caption
    // (setValue with an Empty value gives the header its letters back).
    void setText(int col, int row, const QString& text);
    // The cell's value: number cells a double (currency cells a Currency)
    // when the content is a number, check boxes 1 or 0, others the text;
    // Empty when the cell is empty.
    Value value(int col, int row) const;
    void setValue(int col, int row, const Value& v);
    // The stored content as given, without conversion.
    const Value& rawValue(int col, int row) const;
    bool isEmptyCell(int col, int row) const { return rawValue(col, row).isEmpty(); }
    // Combo box: the position of the cell's text in the item list, -1 when
    // it is not one of the items (a typed text).
    int comboIndex(int col, int row) const;
    void setComboIndex(int col, int row, int index);

    // ---- block operations ---------------------------------------------
    // Clears the contents of the block (attributes stay).
    void clearBlock(const CellRange& r);
    void clearAll() { clearBlock(CellRange::all()); }
    // Clears contents and attributes of the block (sizes and visibility stay).
    void clearBlockFormatting(const CellRange& r);
    // Values of the block, row first and column second, from 1; with
    // whole rows or columns the block goes to maxCols/maxRows.
    GridArray getArray(const CellRange& r) const;
    // Writes the array with its top-left value at (col, row); values beyond
    // the grid are dropped.
    void setArray(int col, int row, const GridArray& a);
    // Inserts `count` blank rows before `row`; the row count stays, so the
    // last `count` rows drop off (grow maxRows first to keep them). Row
    // heights, attributes and hidden states move with their rows.
    void insertRows(int row, int count = 1);
    // Deletes `count` rows from `row`; the row count stays, blank rows come
    // in at the end.
    void deleteRows(int row, int count = 1);
    // Inserts blank columns before `col` / deletes columns; the column
    // count stays (grow maxCols first to keep the last columns).
    void insertColumns(int col, int count = 1);
    void deleteColumns(int col, int count = 1);
    // The item model's own row and column inserts (rows from 0 under a
    // parent, the count growing) are not the grid's: they insert nothing
    // and say so, as the item model does by default.
    bool insertRows(int row, int count, const QModelIndex& parent) override;
    bool insertColumns(int col, int count, const QModelIndex& parent) override;
    // Sorts rows row1..row2 as whole rows by the keys (hidden columns too):
    // numbers by value before texts, texts in code order, empty cells last;
    // equal rows keep their order.
    void sortRows(int row1, int row2, const std::vector<SortKey>& keys);
    // Texts of columns col1..col2 of rows row1..row2.
    TextSnapshot saveTexts(int row1, int row2, int col1, int col2) const;
    // Masked restore: for each saved row i (now grid row firstRow + i) and
    // column j of col1..col2: mask[j] 0 puts the saved text back, 2 writes an
    // empty text, 1 (or a column beyond the mask or the snapshot) keeps what
    // is there. mask is indexed by grid column.
    void restoreTexts(const TextSnapshot& s, int firstRow, int col1, int col2,
                      const std::vector<std::uint8_t>& mask);

    // ---- clipboard text -----------------------------------------------
    // The block as TAB-separated text, rows ended by CR LF, as spreadsheets
    // exchange it; a text holding TAB, CR, LF or a leading quote is quoted.
    QString toTsv(const CellRange& r) const;
    // Parses such text (quoted fields, CR LF / LF / CR rows, one trailing row
    // end ignored).
    static std::vector<QStringList> parseTsv(const QString& text);
    // Writes the text with its top-left at (col, row); cells beyond the grid,
    // and locked cells while the grid is protected, are left alone.
    // Returns the block written. `take`, when given, sees each cell's text
    // before it is written and may change it; a cell it answers false for
    // is left alone.
    using PasteCheck = std::function<bool(int col, int row, QString& text)>;
    CellRange pasteTsv(int col, int row, const QString& text, const PasteCheck& take = {});

    // ---- attributes (set on a cell, block, whole rows/columns or all) --
    // A whole column (row) setting clears that attribute from the column's
    // (row's) cells; a whole-grid setting makes it the default for all.
    void setCellType(const CellRange& r, const CellType& t);
    void setBackColor(const CellRange& r, const QColor& c);
    void setForeColor(const CellRange& r, const QColor& c);
    void setFontName(const CellRange& r, const QString& family);
    void setFontSize(const CellRange& r, double points);
    void setFontBold(const CellRange& r, bool bold);
    void setHAlign(const CellRange& r, Qt::Alignment a);
    void setVAlign(const CellRange& r, Qt::Alignment a);
    void setLocked(const CellRange& r, bool locked);
    // Borders of the given sides (BorderSide flags) of every cell of the block.
    void setBorder(const CellRange& r, int sides, const BorderLine& line);
    // A line along the top of every cell of the row.
    void setRowTopBorder(int row, const BorderLine& line) { setBorder(CellRange::row(row), BorderTop, line); }
    // Drops the given fields (CellStyle::Field flags) of the whole-row
    // settings of rows row1..row2, so that those rows follow their columns
    // and the default again.
    void clearRowAttributes(int row1, int row2, std::uint32_t fields);
    // Sets several fields at once (those flagged in `s.set`).
    void applyStyle(const CellRange& r, const CellStyle& s);

    // The cell's attributes with cell > row > column > default applied;
    // every field is set. The reference is valid until the next change.
    const CellStyle& style(int col, int row) const;
    const CellType& cellType(int col, int row) const { return style(col, row).cellType(); }
    QColor backColor(int col, int row) const { return style(col, row).back; }
    QColor foreColor(int col, int row) const { return style(col, row).fore; }
    bool isLocked(int col, int row) const { return style(col, row).locked; }
    // Locked and the grid protected: the user cannot change the cell.
    bool isProtectedCell(int col, int row) const;
    QFont font(int col, int row) const;

    // ---- grid-wide settings -------------------------------------------
    // Cell locks take effect only while the grid is protected.
    bool isProtected() const { return protect_; }
    void setProtected(bool on);
    // Colours of locked cells while protected; invalid = the cell's own.
    QColor lockBackColor() const { return lockBack_; }
    QColor lockForeColor() const { return lockFore_; }
    void setLockColors(const QColor& back, const QColor& fore = QColor());
    QColor gridLineColor() const { return gridLine_; }
    void setGridLineColor(const QColor& c);
    // Colours of the header cells.
    QColor headerBackColor() const { return headerBack_; }
    void setHeaderBackColor(const QColor& c);
    // Permanent edit mode: the active cell's editor stays open.
    bool editModePermanent() const { return permanentEdit_; }
    void setEditModePermanent(bool on);
    // Column letters (default) or plain numbers in headers never given a text.
    bool headerNumbers() const { return headerNumbers_; }
    void setHeaderNumbers(bool numbers);
    // One heading over `count` columns from `col` (the heading of `col`
    // drawn across them; 1 or less: its own column only).
    void setHeadingSpan(int col, int count);
    int headingSpan(int col) const;

    // ---- rows and columns ---------------------------------------------
    // Widths in character widths, heights in points; column 0 is the
    // row-header column, row 0 the header row. -1 sets every column (row)
    // and the default for new ones.
    double colWidth(int col) const;
    void setColWidth(int col, double width);
    double rowHeight(int row) const;
    void setRowHeight(int row, double height);
    bool isColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    // Hides or shows many columns in one change.
    void setColumnsHidden(const std::vector<int>& cols, bool hidden);
    bool isRowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // Rows 1..n and columns 1..n stay in view while the rest scrolls.
    int frozenRows() const { return frozenRows_; }
    int frozenCols() const { return frozenCols_; }
    void setFrozenRows(int n);
    void setFrozenCols(int n);
    // Line drawn under the frozen rows and right of the frozen columns.
    BorderLine freezeLine() const { return freezeLine_; }
    void setFreezeLine(const BorderLine& line);
    // Sizes in twips; cellPos gives the offset of a cell's top-left corner
    // from the grid's top-left corner at the current scroll position: header
    // size plus the visible columns (rows) from the first visible one before
    // the cell (frozen ones first). A hidden column has width 0.
    int colWidthTwips(int col) const;
    int rowHeightTwips(int row) const;
    void cellPos(int col, int row, int& topTwips, int& leftTwips) const;

    // ---- active cell, selection, scrolling ----------------------------
    int activeCol() const { return activeCol_; }
    int activeRow() const { return activeRow_; }
    // Moves the active cell (no leave-cell event) and selects just it.
    void setActiveCell(int col, int row);
    // The selected block; the active cell alone when nothing more is selected.
    CellRange selection() const { return selection_; }
    void setSelection(const CellRange& r);
    bool hasBlockSelection() const { return !selection_.isSingleCell(); }
    // True when whole rows are selected (first selected column -1).
    bool isWholeRowsSelected() const { return selection_.allColumns() && !selection_.allRows(); }
    // Selected rows as a range (whole columns: 1..maxRows).
    int selRow1() const;
    int selRow2() const;
    int selCol1() const;
    int selCol2() const;
    // First scrolling row / column in view (beyond the frozen ones).
    int topRow() const { return topRow_; }
    int leftCol() const { return leftCol_; }
    void setTopRow(int row);
    void setLeftCol(int col);
    // Redraw off: changes are collected and shown (one update) when it is
    // turned back on.
    bool redraw() const { return redraw_; }
    void setRedraw(bool on);
    // The editing state the view reports (for screen logic).
    bool isEditing() const { return editing_; }
    void setEditingState(bool on) { editing_ = on; }

    // What the user may select beyond the active cell (flags): none keeps
    // the selection at the active cell; cells a block of cells; rows whole
    // rows; blocks whole rows or cells alike. A selection the options do not
    // allow is narrowed to the active cell. SelNoColumns (with any of the
    // others) narrows whole columns and the whole sheet to the active cell.
    enum SelBlockOption : int {
        SelNone = 0, SelCells = 1, SelRows = 4, SelBlocks = 8, SelAll = SelCells | SelRows | SelBlocks, SelNoColumns = 16
    };
    int selBlockOptions() const { return selBlockOptions_; }
    void setSelBlockOptions(int options);
    // Normal: cells are selected and edited. Single selection: the active
    // row is selected as a whole and no cell takes input.
    enum class OperationMode { Normal, SingleSelection };
    OperationMode operationMode() const { return operationMode_; }
    void setOperationMode(OperationMode mode);
    // Set by the view when the user changed a cell (typing, a check box, a
    // drop-down, paste, cut or clear); programmatic changes leave it alone.
    // The screen reads it and clears it when it has saved.
    bool changeMade() const { return changeMade_; }
    void setChangeMade(bool on) { changeMade_ = on; }

    // ---- second sheet ---------------------------------------------------
    // A second sheet of the same grid, used as a row buffer; created on
    // first use with the grid's column count.
    GridModel* bufferSheet();

    // ---- whole-grid save and load -------------------------------------
    // Our own file format: contents, types, attributes, sizes, visibility,
    // frozen panes, protection and colours (dataOnly: contents only). Load
    // replaces the grid; a damaged or foreign file leaves the grid as it
    // was and answers false with a message.
    bool saveToFile(const QString& path, bool dataOnly = false, QString* error = nullptr) const;
    // The same file with contents and formatting, written in place without
    // waiting for the disk (undo snapshots and other working copies).
    bool saveSnapshot(const QString& path, QString* error = nullptr) const;
    bool loadFromFile(const QString& path, QString* error = nullptr);

    // ---- zoom ---------------------------------------------------------
    // Scales column widths (cols), row heights (rows) and the header sizes
    // by the factor and sets the font size of all cells.
    void applyZoom(double factor, double fontSize, bool scaleRows, bool scaleCols);

    // ---- memory --------------------------------------------------------
    // Bytes held by the sheet's storage (approximate, for benchmarks).
    std::size_t memoryUsage() const;
    std::size_t filledCellCount() const;

    // ---- Qt model -------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex cellIndex(int col, int row) const { return index(row - 1, col - 1); }

signals:
    void activeCellMoved(int col, int row);
    void operationModeChanged();
    void selectionMoved(const platform::CellRange& r);
    void topLeftMoved(int leftCol, int topRow);
    // Sizes, visibility, frozen panes or grid-wide settings changed.
    void layoutSettingsChanged();
    void redrawChanged(bool on);

private:
    // The whole-grid file of saveToFile as bytes.
    QByteArray encodeFile(bool dataOnly) const;
    struct Entry {
        std::uint16_t col;
        std::uint32_t style;
        Value value;
    };
    struct Row {
        std::vector<Entry> cells; // sorted by col
        float height = -1;        // -1: default
        std::uint32_t style = 0;
        bool hidden = false;
    };
    struct Col {
        float width = -1;
        std::uint32_t style = 0;
        bool hidden = false;
    };
    class StylePool;

    Entry* findEntry(int col, int row);
    const Entry* findEntry(int col, int row) const;
    Entry& entry(int col, int row);
    void normaliseRange(CellRange& r) const;
    // Applies a style edit to the range with the whole-row/column rules.
    void editStyle(const CellRange& r, const std::function<void(CellStyle&)>& edit, std::uint32_t fields);
    std::uint32_t edited(std::uint32_t styleIndex, const std::function<void(CellStyle&)>& edit);
    std::uint32_t withoutFields(std::uint32_t styleIndex, std::uint32_t fields);
    void dropEmptyEntries(Row& row);
    void cellsChanged(int c1, int r1, int c2, int r2);
    void settingsChanged();
    void valueChangedAt(int row, bool nowEmpty);
    void emitRowsShifted(int fromRow);
    double effectiveRowHeight(int row) const;
    QString formatNumber(const CellType& t, const Value& v) const;
    friend class GridFile;

    std::vector<Row> rows_; // index = grid row (0 = header row)
    std::vector<Col> cols_; // index = grid column (0 = row headers)
    std::unique_ptr<StylePool> pool_;
    std::uint32_t defaultStyle_ = 0;
    double defaultWidth_ = kDefaultColWidth;
    double defaultHeight_ = kDefaultRowHeight;
    int frozenRows_ = 0, frozenCols_ = 0;
    BorderLine freezeLine_{Qt::SolidLine, Qt::black};
    bool protect_ = true;
    QColor lockBack_, lockFore_;
    QColor gridLine_{192, 192, 192};
    QColor headerBack_{236, 233, 216};
    bool permanentEdit_ = false;
    bool headerNumbers_ = false;
    std::map<int, int> headingSpans_;
    int activeCol_ = 1, activeRow_ = 1;
    CellRange selection_{1, 1};
    int topRow_ = 1, leftCol_ = 1;
    bool redraw_ = true;
    bool pendingUpdate_ = false;
    bool editing_ = false;
    int selBlockOptions_ = SelAll;
    OperationMode operationMode_ = OperationMode::Normal;
    bool changeMade_ = false;
    mutable int lastDataRow_ = -1; // -1: to be worked out
    mutable int lastDataCol_ = -1;
    std::unique_ptr<GridModel> buffer_;
};

} // namespace platform
