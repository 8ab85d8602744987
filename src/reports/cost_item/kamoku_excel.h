#pragma once
// The workbook form of the cost-item summary, plain or against a comparison
// project: every page the printed form makes becomes a block of 49 sheet
// rows (5 header rows, 44 line rows, columns A to L) in the sheet
// 科目別集計表, each a copy of the template's page rows with a page break
// before it, A4 landscape. What a page and a line show is decided by the
// printed form's format class; the sheet form writes its lines into cells.
#include "platform/report/xlsx.h"
#include "reports/cost_item/kamoku_data.h"

#include <array>

namespace app {
struct NameMarks;
}

namespace PrintPKamoku_Excel {

inline constexpr int kPageRows = 49;
inline constexpr int kColumns = 12;
inline const QString kSheetName = QStringLiteral("科目別集計表");

struct SheetCell {
    QString text;
    bool right = false;
    bool small = false;
};
using SheetRow = std::array<SheetCell, kColumns>;
struct SheetPage {
    std::array<SheetRow, kPageRows> rows;
};

// The template as data: the column widths and one page block with the
// column captions in its fifth row.
struct Template {
    std::vector<double> widths;
    platform::report::xlsx::Block block;
};
Template KamokuTemplate();
// The captions of row 5, columns A to L.
const std::array<QString, kColumns>& Captions();

// The workbook of formatted pages.
platform::report::xlsx::Workbook MakeWorkbook(const std::vector<SheetPage>& pages);

enum class Outcome { Written, NoFolder, Cancelled, Failed };
// The save dialog (title "科目別集計表Excel出力") in the program's TEV8
// folder, the overwrite question, the pages formatted, the file written
// under a work name and put in place only when whole.
Outcome ExcelMain(mdlACT::RunContext& ctx, const PrintPKamoku::Args& args, PrintPKamoku::RowList rows,
                  std::vector<PrintPKamoku::Node> nodes, int symbolConversion, const PrintPKamoku::HeadingNames& names, const app::NameMarks& marks, bool comparison,
                  const QString& projectName, platform::Messages& box);

} // namespace PrintPKamoku_Excel
