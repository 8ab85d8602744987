#pragma once
// Workbooks read as the spreadsheet shows them, never written: `.xlsx`
// (the zip package read with libzip, its parts with QXmlStreamReader) and
// `.xls` (BIFF through libfreexl, in a process of its own: xls_process.h).
// The sheet list keeps every sheet with whether it is visible; a sheet is read whole into a grid of cells whose
// text is what the cell shows: strings, numbers in at most 15 significant
// digits without exponent or trailing zeros (1800 -> "1800", 1.5 -> "1.5"),
// booleans "TRUE"/"FALSE", error values ("#DIV/0!"), and the cached value
// of a formula. A file that is no workbook, cannot be opened or is cut off
// gives platform::Error with a message that names it; nothing is changed.
#include <QString>
#include <vector>

namespace platform::workbook {

struct SheetInfo {
    QString name;
    bool visible = true;
};

enum class CellKind { Empty, Text, Number, Boolean, Error };

struct Cell {
    CellKind kind = CellKind::Empty;
    QString text;
};

// The cells of one sheet; rows and columns from 0 (row 0 is the sheet's
// row 1, column 0 its column A). Cells outside what the sheet holds are empty.
class SheetCells {
public:
    const Cell& at(int row, int column) const;
    QString text(int row, int column) const { return at(row, column).text; }
    int rowCount() const { return int(rows_.size()); }
    void set(int row, int column, Cell c);

private:
    std::vector<std::vector<Cell>> rows_;
};

// The sheets of the workbook at `path`, in workbook order.
std::vector<SheetInfo> SheetList(const QString& path);
// Sheet `index` (0-based, of SheetList) of the workbook at `path`.
SheetCells ReadSheet(const QString& path, int index);

// A number as the spreadsheet shows it in the general format.
QString NumberText(double v);
// "A" -> 0, "AB" -> 27; -1 for no column letters.
int ColumnIndex(QStringView letters);

} // namespace platform::workbook
