/*
 * Writes the cost-item summary as a workbook by running the same report events as the printed
 * form. Once a target file is chosen, the report fills a list of sheet pages instead of drawing.
 * MakeWorkbook then stacks those pages as blocks on a single sheet, each starting from the layout
 * of KamokuTemplate with its caption row. Only after that is the target file written, so a
 * cancelled choice costs no report run.
 */
#include "reports/cost_item/kamoku_excel.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "reports/cost_item/kamoku_format.h"
#include "reports/cost_item/kamoku_layout.h"

#include <QFileInfo>

namespace PrintPKamoku_Excel {

namespace xlsx = platform::report::xlsx;

// Built on the first call and shared afterwards. The position in the array is the sheet column, so
// the order must agree with the widths in KamokuTemplate: index 6 is 数量, whose width is 16.
const std::array<QString, kColumns>& Captions()
{
    static const std::array<QString, kColumns> c = {
        QStringLiteral("ｺｰﾄﾞ"),     QStringLiteral("仕上区分"), QStringLiteral("場所 / 部位建具"), QStringLiteral("仕上名称"),
        QStringLiteral("規格寸法"), QStringLiteral("寸法"),     QStringLiteral("数量"),           QStringLiteral("単位"),
        QStringLiteral("変換係数"), QStringLiteral("備考"),     QStringLiteral("換算"),           QStringLiteral("SEQ")};
    return c;
}

Template KamokuTemplate()
{
    Template t;
    t.widths = {16, 12, 18, 34, 30, 14, 16, 6, 9, 18, 18, 6};
    t.block.rows.resize(kPageRows);
    // Rows count from 0, so the captions stand in the fifth row of each page block.
    for (int c = 0; c < kColumns; ++c)
        t.block.row(4).set(c, Captions()[size_t(c)]);
    return t;
}

xlsx::Workbook MakeWorkbook(const std::vector<SheetPage>& pages)
{
    xlsx::Workbook book;
    const int plain = book.addFormat({});
    const int right = book.addFormat({QStringLiteral("ＭＳ 明朝"), 9, false, platform::report::Align::Right});
    const int small = book.addFormat({QStringLiteral("ＭＳ 明朝"), 6, false});
    xlsx::CellFormat captionFormat;
    captionFormat.top = captionFormat.bottom = xlsx::Border::Thin;
    const int caption = book.addFormat(captionFormat);
    const Template t = KamokuTemplate();
    xlsx::Sheet sheet;
    sheet.name = kSheetName;
    sheet.columnWidths = t.widths;
    for (const SheetPage& p : pages) {
        xlsx::Block& b = sheet.addBlock(t.block);
        // A format belongs to a cell entry, which is found by its column number rather than by its
        // place in the row's list.
        for (int c = 0; c < kColumns; ++c)
            for (auto& cell : b.row(4).cells)
                if (cell.col == c)
                    cell.format = caption;
        for (int r = 0; r < kPageRows; ++r) {
            // The caption row is already filled from the template, so page content for this row is
            // not copied.
            if (r == 4)
                continue;
            for (int c = 0; c < kColumns; ++c) {
                const SheetCell& cell = p.rows[size_t(r)][size_t(c)];
                if (cell.text.isEmpty())
                    continue;
                b.row(r).set(c, cell.text);
                // The cell set just above is looked up again to give it a format. Small wins over
                // right: a cell marked as both gets the 6 point format without right alignment.
                for (auto& x : b.row(r).cells)
                    if (x.col == c)
                        x.format = cell.small ? small : cell.right ? right : plain;
            }
        }
    }
    book.sheets.push_back(std::move(sheet));
    return book;
}

Outcome ExcelMain(mdlACT::RunContext& ctx, const PrintPKamoku::Args& args, PrintPKamoku::RowList rows,
                  std::vector<PrintPKamoku::Node> nodes, int symbolConversion, const PrintPKamoku::HeadingNames& names, const app::NameMarks& marks, bool comparison,
                  const QString& projectName, platform::Messages& box)
{
    const QString folder = platform::paths::workstationPath();
    // Without the workstation folder the run ends here with no message; only the returned outcome
    // tells the caller.
    if (!QFileInfo(folder).isDir())
        return Outcome::NoFolder;
    const std::optional<QString> chosen =
        xlsx::ChooseTarget(box, folder, QStringLiteral("科目別集計表Excel出力"), projectName + QStringLiteral(".xlsx"),
                           QStringLiteral("科目別集計表ﾌｧｲﾙ (*.xlsx)"));
    if (!chosen)
        return Outcome::Cancelled;
    const QString target = *chosen;

    // Declared outside the inner block because the events object fills it through a pointer, and
    // the pages are still needed once the report and its events are gone.
    std::vector<SheetPage> pages;
    {
        PrintPKamoku::clsPrintPKamoku events(ctx, args, std::move(rows), std::move(nodes), symbolConversion, names, marks,
                                             comparison);
        // Must come before the run, since the pages are collected while the sections are
        // formatted.
        events.setSheet(&pages);
        platform::report::Report report(PrintPKamoku::apPrintPKamoku(), events);
        // The sheet is filled from the controls as each section is
        // formatted; the pages keep only their breaks.
        report.setDrawing(false);
        report.run();
    }
    QString why;
    if (!xlsx::writeReplacing(MakeWorkbook(pages), target, &why)) {
        box.msgBox(QStringLiteral("Ｅｘｃｅｌファイルを作成できませんでした。\n") + why, platform::mb::Exclamation,
                   QStringLiteral("確認"));
        return Outcome::Failed;
    }
    return Outcome::Written;
}

} // namespace PrintPKamoku_Excel
