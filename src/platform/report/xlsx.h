#pragma once
// Excel workbooks as an in-memory sheet model. Templates are data: a sheet's
// column widths and one page block of rows (texts, formats, heights); a
// report fills one block per page and the serialiser writes the workbook
// with a page break before every block but the first, on A4.
#include "platform/report/layout.h"

#include <optional>

namespace platform {
class Messages;
}

#include <QString>
#include <variant>
#include <vector>

namespace platform::report::xlsx {

enum class Border { None, Thin, Medium, Dotted, Hair };

struct CellFormat {
    QString font = QStringLiteral("ＭＳ 明朝");
    double size = 9;
    bool bold = false;
    Align align = Align::Left;
    Border top = Border::None, bottom = Border::None, left = Border::None, right = Border::None;
    QString numberFormat = {}; // empty: General
};

using CellValue = std::variant<std::monostate, QString, double>;

struct Cell {
    int col = 0; // from 0
    CellValue value;
    int format = -1; // index into Workbook::formats, -1 none
};

struct Row {
    double height = 0; // points; 0 keeps the default
    std::vector<Cell> cells;
    // Sets (or adds) the value of a column, keeping its format.
    void set(int col, CellValue v);
    const Cell* at(int col) const;
};

struct Block {
    std::vector<Row> rows;
    // Row r (from 0) of the block.
    Row& row(int r);
};

struct Sheet {
    QString name;
    std::vector<double> columnWidths; // characters, from column 0
    bool landscape = true;
    std::vector<Block> blocks;
    // Appends a copy of the template block (a new page) and returns it.
    Block& addBlock(const Block& pageTemplate);
};

struct Workbook {
    std::vector<CellFormat> formats;
    std::vector<Sheet> sheets;
    int addFormat(CellFormat f)
    {
        formats.push_back(std::move(f));
        return int(formats.size()) - 1;
    }
};

// Writes the workbook; on failure returns false with a reason in *error.
bool write(const Workbook& book, const QString& path, QString* error = nullptr);
// Writes the workbook under a work name beside `target` and puts it in
// place (replacing a file there) only when it is whole; a failure leaves
// whatever stood at `target` and removes the work file.
bool writeReplacing(const Workbook& book, const QString& target, QString* error = nullptr);

// The save dialog of a workbook in `folder` (title, suggested file name,
// filter) and, for a file that exists, the question whether to replace it:
// the chosen file, or nullopt when either was cancelled.
std::optional<QString> ChooseTarget(platform::Messages& box, const QString& folder, const QString& title,
                                    const QString& fileName, const QString& filter);

} // namespace platform::report::xlsx
