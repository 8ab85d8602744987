#pragma once
// Plain types of the spreadsheet grid: coordinates and blocks, cell types,
// cell attributes, two-dimensional arrays, units and zoom steps.
//
// Coordinates everywhere in the grid API are (column, row), both counted
// from 1. Row 0 is the column-header row, column 0 the row-header column,
// and -1 stands for "all columns" or "all rows".
#include "platform/value.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

inline constexpr int kGridAll = -1;

// A block of cells: columns col1..col2 and rows row1..row2. col1 == -1 means
// whole rows (row1..row2), row1 == -1 whole columns, both -1 the whole grid.
// CellRange{c, r} is one cell (or a whole column / row / grid with -1),
// CellRange{c1, r1, c2, r2} a block; the corners may come in any order.
struct CellRange {
    int col1 = kGridAll, row1 = kGridAll, col2 = kGridAll, row2 = kGridAll;

    CellRange() = default;
    CellRange(int col, int row) : col1(col), row1(row), col2(col), row2(row) {}
    CellRange(int c1, int r1, int c2, int r2);
    static CellRange all() { return {}; }
    static CellRange column(int col) { return {col, kGridAll}; }
    static CellRange row(int row) { return {kGridAll, row}; }
    static CellRange columns(int c1, int c2) { return {c1, kGridAll, c2, kGridAll}; }
    static CellRange rows(int r1, int r2) { return {kGridAll, r1, kGridAll, r2}; }

    bool allColumns() const { return col1 == kGridAll; }
    bool allRows() const { return row1 == kGridAll; }
    bool isSingleCell() const { return !allColumns() && !allRows() && col1 == col2 && row1 == row2; }
    bool contains(int col, int row) const
    {
        return (allColumns() || (col >= col1 && col <= col2)) && (allRows() || (row >= row1 && row <= row2));
    }
    bool operator==(const CellRange&) const = default;
};

// Kinds of cell. Edit, number and currency cells take typed input; a combo
// box is a drop-down list (typeable or pick-only); a check box toggles
// between "1" and "0"; a button reports clicks; static text is never edited.
enum class CellKind : std::uint8_t { Edit, Number, Currency, ComboBox, CheckBox, Button, StaticText };

// Characters an edit cell accepts (numbered as the screens pass them).
// SingleByte: the characters of one byte in code page 932 (ASCII and the
// half-width katakana), for codes and symbols.
enum class CharSet : std::uint8_t { Any = 0, Alpha = 1, AlphaNumeric = 2, Numeric = 3, SingleByte = 4 };
enum class CaseConversion : std::uint8_t { None, Upper, Lower };

// The cell type with its parameters. Kinds use only their own fields.
struct CellType {
    CellKind kind = CellKind::Edit;
    // Edit and combo box: maximum length of typed text, 0 unlimited;
    // counted in code-page 932 bytes unless lengthInChars.
    int maxLength = 0;
    bool lengthInChars = false;
    CharSet charSet = CharSet::Any;
    CaseConversion caseConversion = CaseConversion::None;
    bool multiLine = false; // edit: CR LF in the text are shown as line breaks
    // Number and currency: decimals shown and typed, bounds, thousands separator.
    int decimals = 0;
    double minValue = -99999999999.0;
    double maxValue = 99999999999.0;
    bool thousandsSeparator = false;
    bool showZero = true;       // false: a zero is shown as an empty cell
    QString currencySymbol;     // currency: shown before the amount
    // Combo box: the items (from a TAB-separated list), typeable or pick-only,
    // how many items the open list shows.
    QStringList items;
    bool editable = true;
    int maxDrop = 8;
    // Check box and button: caption; check box: style and a centred box.
    QString caption;
    int checkStyle = 0;
    bool centered = true;

    static CellType edit(int maxLength = 0, CharSet cs = CharSet::Any);
    static CellType number(int decimals = 0, double minValue = -99999999999.0, double maxValue = 99999999999.0);
    static CellType currency(int decimals = 0);
    // Items from a list whose entries are separated by TAB (a trailing TAB
    // adds no item; a leading TAB gives the blank first item).
    static CellType comboBox(const QString& tabList, bool editable = true, int maxLength = 0);
    static CellType checkBox(const QString& caption = {}, int checkStyle = 0, bool centered = true);
    static CellType button(const QString& caption = {});
    static CellType staticText();

    bool takesInput() const { return kind != CellKind::StaticText && kind != CellKind::Button; }
    bool operator==(const CellType&) const = default;
};

// Items of a TAB-separated list as a combo box takes them.
QStringList splitTabList(const QString& tabList);

// One side of a cell border. style Qt::NoPen draws nothing.
struct BorderLine {
    Qt::PenStyle style = Qt::NoPen;
    QColor color = Qt::black;
    bool operator==(const BorderLine&) const = default;
};
// Border sides, as flags (numbered as the screens pass them: 1 left,
// 2 right, 4 top, 8 bottom).
enum BorderSide : int { BorderLeft = 1, BorderRight = 2, BorderTop = 4, BorderBottom = 8, BorderAll = 15 };

// Attributes of a cell, a row, a column or the grid default. Each field
// counts only when its flag is in `set`; an attribute a cell does not set
// comes from its row, then its column, then the grid default.
struct CellStyle {
    enum Field : std::uint32_t {
        FType = 1u << 0, FBack = 1u << 1, FFore = 1u << 2, FFontName = 1u << 3, FFontSize = 1u << 4,
        FBold = 1u << 5, FHAlign = 1u << 6, FVAlign = 1u << 7, FLocked = 1u << 8,
        FBorderLeft = 1u << 9, FBorderRight = 1u << 10, FBorderTop = 1u << 11, FBorderBottom = 1u << 12,
    };
    std::uint32_t set = 0;
    std::shared_ptr<const CellType> type;
    QColor back, fore;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    Qt::Alignment hAlign;                    // none: by cell type (numbers right, check boxes centred)
    Qt::Alignment vAlign = Qt::AlignVCenter;
    bool locked = false;
    BorderLine border[4]; // left, right, top, bottom

    bool has(Field f) const { return (set & f) != 0; }
    const CellType& cellType() const;
    // The horizontal alignment in effect.
    Qt::Alignment horizontal() const;
    // Equal when the same fields are set to the same values.
    bool operator==(const CellStyle& o) const;
};

// A two-dimensional block of values, indexed row first, column second, both
// from 1 (at(1, 1) is the block's top-left cell).
class GridArray {
public:
    GridArray() = default;
    GridArray(int rows, int cols) : rows_(rows), cols_(cols), data_(std::size_t(rows) * cols) {}
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool isEmpty() const { return rows_ == 0 || cols_ == 0; }
    Value& at(int row, int col) { return data_[std::size_t(row - 1) * cols_ + (col - 1)]; }
    const Value& at(int row, int col) const { return data_[std::size_t(row - 1) * cols_ + (col - 1)]; }
    void clear() { rows_ = cols_ = 0; data_.clear(); }

private:
    int rows_ = 0, cols_ = 0;
    std::vector<Value> data_;
};

// Units. Column widths are in character widths of the grid font and row
// heights in points, as the screens and the settings files give them.
// On the screen, one width unit is kPixelsPerWidthUnit pixels and one height
// unit 4/3 pixel (96 logical dots per inch); one pixel is 15 twips.
namespace gridunits {
inline constexpr double kPixelsPerWidthUnit = 7.0;
inline constexpr double kPixelsPerHeightUnit = 96.0 / 72.0;
inline constexpr int kTwipsPerPixel = 15;
inline int widthToPixels(double w) { return w <= 0 ? 0 : int(w * kPixelsPerWidthUnit + 0.5); }
inline int heightToPixels(double h) { return h <= 0 ? 0 : int(h * kPixelsPerHeightUnit + 0.5); }
inline int widthToTwips(double w) { return widthToPixels(w) * kTwipsPerPixel; }
inline int heightToTwips(double h) { return heightToPixels(h) * kTwipsPerPixel; }
inline double twipsToWidth(int twips) { return twips / double(kTwipsPerPixel) / kPixelsPerWidthUnit; }
inline double twipsToHeight(int twips) { return twips / double(kTwipsPerPixel) / kPixelsPerHeightUnit; }
} // namespace gridunits

// The seven zoom steps: index 0..6 is 50 % to 200 % in steps of 25 %, the
// grid font 9 points times the factor.
struct ZoomStep {
    int index = 2;
    double rate = 1.0;
    double fontSize = 9.0;
    QString caption; // "50%" .. "200%"
};
inline constexpr int kZoomSteps = 7;
// The step of an index; false (and `out` untouched) for an index outside 0..6.
bool zoomStep(int index, ZoomStep& out);

// Grid-wide defaults.
inline constexpr double kDefaultColWidth = 8.0;
inline constexpr double kDefaultRowHeight = 10.22;
inline constexpr double kDefaultRowHeaderWidth = 5.5;
inline constexpr double kDefaultFontSize = 9.0;
// The Japanese font the grid draws with (half-width katakana keep half width).
QString defaultGridFontFamily();

} // namespace platform
