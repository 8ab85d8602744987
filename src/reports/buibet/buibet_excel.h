#pragma once
// The Excel form of the by-part summary: every printed page becomes a block
// of sheet rows (48 with six finish columns, columns A to P; 51 with eight,
// A to T) in the one sheet 部位別集計表 of a new workbook, each block a copy
// of the template's page rows with a page break before it, A4 landscape.
// What a page and a line show, and where a page or a side ends, is decided
// by the same format as the printed form; the sheet form writes cells
// instead of fields and shows the room quantities of every column written
// from a column row.
#include "platform/report/xlsx.h"
#include "reports/buibet/buibet_format.h"
#include "reports/buibet/page_buffer.h"

#include <functional>
#include <memory>

namespace Printbuibet_Excel {

using Printbuibet::BuibetFormat;
using Printbuibet::Names;
using Printbuibet::RunData;
using Printbuibet::Settings;

// The template sheets as data: the column widths and one page block.
struct Template {
    QString name;  // 雛形6列 or 雛形8列
    int rows = 48; // rows of a page block
    int cols = 16; // the report's last column (P or T)
    std::vector<double> widths;
    platform::report::xlsx::Block block;
};
Template Template6();
Template Template8();
inline Template TemplateOf(int sideCols) { return sideCols == 8 ? Template8() : Template6(); }

inline const QString kSheetName = QStringLiteral("部位別集計表");

// The sheet being filled, by sheet row from 0 (global.XlCells): texts and
// numbers, alignment per cell and bottom borders across the row.
class SheetBuffer {
public:
    enum class Align { Left, Center, Right };
    void setText(int row, int col, const QString& text, Align a = Align::Left);
    void setAmount(int row, int col, platform::Currency v);
    void setAlign(int row, int col, Align a);
    void borderBottom(int row);
    int rowCount() const { return int(rows_.size()); }

    struct Cell {
        platform::report::xlsx::CellValue value;
        Align align = Align::Left;
        bool amount = false;
    };
    struct Row {
        std::map<int, Cell> cells; // by column from 0
        bool border = false;
    };
    const Row* row(int r) const { return r < int(rows_.size()) ? &rows_[size_t(r)] : nullptr; }

private:
    Row& at(int r);
    std::vector<Row> rows_;
};

// A form that fills the sheet page by page (the plain form and the
// comparison with another project): the driver's calls, the sheet, its
// current row and the page blocks begun.
class SheetForm {
public:
    virtual ~SheetForm() = default;
    virtual void ReportStart() = 0;
    virtual void HeadFormat() = 0;
    virtual void DetailFormat() = 0;
    virtual bool IsDataEnd() const = 0;
    virtual void ReportEnd() {}
    // How far the run is, for the progress window: column rows placed.
    virtual int progress() const = 0;

    SheetBuffer sheet;
    int XlRow = 0;  // current row (global.XlRow)
    int pages = 0;  // page blocks begun

protected:
    // The heading lines of a page from the row after XlRow on (all of the
    // side's first page; on its following pages the title lines, of every
    // column when blank lines are closed up), the rule under the last, and
    // the unit row; XlRow ends on the unit row.
    void headLinesAndUnits(const Printbuibet::PageBuffer& b, bool first, int tumeFlg, int sideCols);
};

class clsPrintBuibet_Excel : public SheetForm {
public:
    clsPrintBuibet_Excel(mdlACT::RunContext& ctx, const Settings& s, const RunData& data, const Names& names,
                         platform::Messages& box);
    void ReportStart() override;
    void HeadFormat() override;
    void DetailFormat() override;
    bool IsDataEnd() const override { return core.finished(); }
    int progress() const override { return int(core.buf.rowsPlaced()); }

    BuibetFormat core;
    int XlLastCol() const { return s_.SideCols == 6 ? 16 : 20; }
    int blockRows() const { return s_.SideCols == 6 ? 48 : 51; }

private:
    void setHeadings();
    int leftCell(int col) const { return 4 + 2 * (col - 1); } // E, G, I, ... from 0

    const Settings& s_;
};

// Formats the whole report into a sheet: the driver's order of calls. A stop
// asked for on the progress window ends it (false).
bool FormatSheet(mdlACT::RunContext& ctx, SheetForm& x);
// The workbook of a formatted sheet: the template's widths, a block per page.
platform::report::xlsx::Workbook MakeWorkbook(const SheetForm& x, const Template& t);

// The sheet's limits: rows and manual page breaks.
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxPageBreaks = 1023;

enum class Outcome { Written, NoFolder, Cancelled, Stopped, TooLarge, Failed };
// ExcelMain: the save dialog (title "部位別集計表Excel出力") in the program's
// TEV8 folder, the overwrite question, the sheet formatted with progress and
// stop, the limits checked, the file written under a temporary name and put
// in place only when complete.
Outcome ExcelMain(mdlACT::RunContext& ctx, const Settings& s, const RunData& data, const Names& names,
                  platform::Messages& box);
// The same steps for a form made once the file is chosen; `columns` is the
// progress window's maximum.
Outcome WriteSheet(mdlACT::RunContext& ctx, const Settings& s, platform::Messages& box, int columns,
                   const std::function<std::unique_ptr<SheetForm>()>& makeForm);

inline const QString kTooLarge = QStringLiteral("Ｅｘｃｅｌのシートの上限を超えるため出力できません。");

} // namespace Printbuibet_Excel
