/*
 * Turns the by-part summary into an Excel workbook. WriteSheet asks for the target file and has
 * the form made, and FormatSheet drives it: a start, a first heading, then a detail line per call
 * until the data ends. The form asks the shared page format what a page or line holds and writes
 * the answer into a SheetBuffer at XlRow, moving to a new block of rows when a page is full.
 * MakeWorkbook then copies the buffer into the template's blocks, so XlRow and pages must agree:
 * page p, counted from 0, begins at sheet row p times the block height.
 */
#include "reports/buibet/buibet_excel.h"

#include "common/code_text.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Printbuibet_Excel {

namespace xlsx = platform::report::xlsx;
using platform::Currency;
using Printbuibet::BuiColBuf;
using Printbuibet::DetailLine;
using Printbuibet::kHeadLines;

namespace {

// The sheet has four fixed columns and two per finish column: 4 + 2 x 6 = 16, or 4 + 2 x 8 = 20. A
// sideCols other than 6 takes the eight-column sizes.
Template makeTemplate(int sideCols)
{
    Template t;
    const bool six = sideCols == 6;
    t.name = six ? QStringLiteral("雛形6列") : QStringLiteral("雛形8列");
    t.rows = six ? 48 : 51;
    t.cols = six ? 16 : 20;
    // A floor, B room number and name, C page reference, D count, then a
    // pair per finish column (the texts and quantities, the finish code).
    t.widths = {4.5, six ? 22.0 : 18.0, 6.5, 5.0};
    for (int n = 0; n < sideCols; ++n) {
        t.widths.push_back(six ? 15.0 : 11.5);
        t.widths.push_back(six ? 4.5 : 3.5);
    }
    for (int r = 0; r < t.rows; ++r)
        t.block.row(r).height = six ? 11.25 : 10.5;
    return t;
}

} // namespace

Template Template6() { return makeTemplate(6); }
Template Template8() { return makeTemplate(8); }

// Grows the sheet on demand; rows skipped over stay without cells or border. The returned
// reference holds only until the next growth, so it is fetched anew for each write.
SheetBuffer::Row& SheetBuffer::at(int r)
{
    if (r >= int(rows_.size()))
        rows_.resize(size_t(r) + 1);
    return rows_[size_t(r)];
}

void SheetBuffer::setText(int row, int col, const QString& text, Align a)
{
    // An empty text neither creates a cell nor erases one already written.
    if (text.isEmpty())
        return;
    Cell& c = at(row).cells[col];
    c.value = text;
    c.align = a;
    c.amount = false;
}

void SheetBuffer::setAmount(int row, int col, Currency v)
{
    Cell& c = at(row).cells[col];
    c.value = v.toDouble();
    c.align = Align::Right;
    // MakeWorkbook gives flagged cells the two-decimal number format; a later setText takes the
    // flag off again.
    c.amount = true;
}

void SheetBuffer::setAlign(int row, int col, Align a)
{
    // On a cell not yet written this creates an empty one, and a later setText or setAmount
    // replaces the alignment.
    at(row).cells[col].align = a;
}

void SheetBuffer::borderBottom(int row)
{
    at(row).border = true;
}

// Form::Excel makes the core number every column of ColKind 1, not only those that begin an item,
// and leaves the stop flag to FormatSheet. The settings are held by reference and must outlive the
// form.
clsPrintBuibet_Excel::clsPrintBuibet_Excel(mdlACT::RunContext& ctx, const Settings& s, const RunData& data,
                                           const Names& names, platform::Messages& box)
    : core(ctx, s, data, names, box, BuibetFormat::Form::Excel), s_(s)
{
}

void clsPrintBuibet_Excel::ReportStart()
{
    core.ReportStart();
    XlRow = 0;
    // The first block counts as begun here, since DetailFormat adds one only when it moves to a
    // further page.
    pages = 1;
}

void clsPrintBuibet_Excel::HeadFormat()
{
    if (core.HeadFormat() != BuibetFormat::Head::Page)
        return;
    const bool six = s_.SideCols == 6;
    const int k = XlRow;
    sheet.setText(k, 0, QStringLiteral("（仕上　部位別集計表）"));
    sheet.setText(k + 1, 4, core.titleText());
    sheet.setText(k + 2, 0, core.caption());
    sheet.setText(k + 2, six ? 12 : 16, core.pageText());
    sheet.setText(k + 2, six ? 14 : 18, core.sideText());
    // With three heading lines the code row is k + 3, the lines k + 4 to k + 6, the units k + 7,
    // the totals k + 8 and the two caption rows k + 9 and k + 10. The 37 detail rows of a
    // six-column page then end on k + 47, the last row of its 48-row block.
    XlRow = k + 3;
    setHeadings();
    sheet.setText(XlRow, 1, QStringLiteral("部屋"));
    ++XlRow;
    sheet.setText(XlRow, 0, core.floorWord());
    sheet.setText(XlRow, 1, QStringLiteral("No. 部屋名称"));
    if (s_.pageRefs)
        sheet.setText(XlRow, 2, QStringLiteral("部屋頁"));
    sheet.setText(XlRow, 3, QStringLiteral("個所"));
    sheet.borderBottom(XlRow);
}

void SheetForm::headLinesAndUnits(const Printbuibet::PageBuffer& b, bool first, int tumeFlg, int sideCols)
{
    auto left = [](int n) { return 4 + 2 * (n - 1); };
    const int lines = first ? b.HeadLines[0] : b.HeadLines[1];
    for (int i = 1; i <= lines && i <= kHeadLines; ++i) {
        // On a following page with blank lines closed up, the heading ends at the first line that
        // is main in no column; main lines below such a gap are not reached.
        if (!first && tumeFlg == 1) {
            bool main = false;
            for (int n = 1; n <= sideCols; ++n)
                main = main || b.col(n).LineMain[size_t(i - 1)] == 1;
            if (!main)
                break;
        }
        ++XlRow;
        for (int n = 1; n <= sideCols; ++n) {
            const BuiColBuf& c = b.col(n);
            if (!first && tumeFlg == 1 && c.LineMain[size_t(i - 1)] != 1)
                continue;
            sheet.setText(XlRow, left(n), c.LineText[size_t(i - 1)]);
        }
    }
    // Without any heading line XlRow still stands on the code row, and the rule falls under that.
    sheet.borderBottom(XlRow);
    ++XlRow;
    sheet.setText(XlRow, 2, QStringLiteral("単　位"));
    for (int n = 1; n <= sideCols; ++n)
        sheet.setText(XlRow, left(n), b.col(n).UnitName, SheetBuffer::Align::Center);
}

// Needs core.HeadFormat() to have run for this page, as that sets SidePage and clears the totals
// and units of columns that continue an item.
void clsPrintBuibet_Excel::setHeadings()
{
    const Printbuibet::PageBuffer& b = core.buf;
    const bool first = core.SidePage == 1;
    // The code row.
    sheet.setText(XlRow, 2, QStringLiteral("部位ｺｰﾄﾞ"));
    for (int n = 1; n <= s_.SideCols; ++n) {
        const BuiColBuf& c = b.col(n);
        // A side's first page names a part at column 1 and where an item begins; its following
        // pages repeat the name and code over every column.
        if (first && !(n == 1 || c.ItemTop))
            continue;
        sheet.setText(XlRow, leftCell(n), c.BuiName);
        sheet.setText(XlRow, leftCell(n) + 1, kyotu::LZeroToSpace(c.SiageCd).toDisplayText());
    }
    headLinesAndUnits(b, first, s_.TumeFlg, s_.SideCols);
    ++XlRow;
    sheet.setText(XlRow, 2, QStringLiteral("合　計"));
    for (int n = 1; n <= s_.SideCols; ++n) {
        // The total as its printed text reads, to hundredths.
        const auto v = Printbuibet::AmountOfText(b.col(n).TotalQty);
        // A zero total is left out on a side's first page but written as 0.00 on the following
        // ones. A total that reads as no amount is left out on both.
        if (v && (v->scaled != 0 || !first))
            sheet.setAmount(XlRow, leftCell(n), *Printbuibet::AmountOfText(Printbuibet::FormatAmount(*v)));
    }
    sheet.borderBottom(XlRow);
    ++XlRow;
}

void clsPrintBuibet_Excel::DetailFormat()
{
    // XlRow stands on the last row used, so it moves first; a result that is not a line still uses
    // up a sheet row.
    ++XlRow;
    const DetailLine line = core.DetailFormat();
    if (line.result != DetailLine::Result::Line)
        return;
    using A = SheetBuffer::Align;
    switch (line.kind) {
    case Printbuibet::RoomLine:
        sheet.setText(XlRow, 0, line.floor);
        sheet.setText(XlRow, 1, line.roomNo + QLatin1Char(' ') + line.roomName);
        if (line.refPage)
            sheet.setText(XlRow, 2, QStringLiteral("(P.%1)").arg(*line.refPage));
        // A count that reads as a number becomes a numeric cell; other text is kept as it is,
        // right-aligned, and an empty one writes nothing.
        if (const auto k = Printbuibet::AmountOfText(line.kasho))
            sheet.setAmount(XlRow, 3, *k);
        else
            sheet.setText(XlRow, 3, line.kasho, A::Right);
        break;
    case Printbuibet::SubTotalLine:
    case Printbuibet::TypeTotalLine:
        sheet.setText(XlRow, 1, line.roomName);
        sheet.setText(XlRow, 3, line.kasho, A::Right);
        break;
    default: break;
    }
    if (line.kind != Printbuibet::Blank)
        for (int n = 1; n <= s_.SideCols; ++n)
            if (line.amounts[size_t(n - 1)])
                sheet.setAmount(XlRow, leftCell(n), *line.amounts[size_t(n - 1)]);
    if (line.lineLast)
        sheet.borderBottom(XlRow);
    // The next page starts at the next multiple of the block height, however many rows this one
    // left unused: with 48 rows, XlRow 46 and 47 both give 48. HeadFormat needs XlRow there, since
    // it counts its rows from it.
    if (core.RowCount >= core.RowsPerPage && !core.finished()) {
        const int b = blockRows();
        XlRow = XlRow - XlRow % b + b;
        ++pages;
        HeadFormat();
    }
}

bool FormatSheet(mdlACT::RunContext& ctx, SheetForm& x)
{
    x.ReportStart();
    x.HeadFormat();
    int page = x.pages;
    while (!x.IsDataEnd()) {
        x.DetailFormat();
        // A stop is looked at only when a new page has begun, and only with services present. It
        // returns before ReportEnd, leaving the sheet partly filled.
        if (x.pages != page) {
            page = x.pages;
            if (ctx.services) {
                ctx.services->showPrintProgress(ctx, x.progress());
                if (ctx.PrnCancelFlg == 1)
                    return false;
            }
        }
    }
    // One more call after the data's end closes the report. The plain form moves XlRow even if the
    // core has nothing to show, and the closing rule goes on the row below.
    x.DetailFormat();
    ++x.XlRow;
    x.sheet.borderBottom(x.XlRow);
    x.ReportEnd();
    return true;
}

xlsx::Workbook MakeWorkbook(const SheetForm& x, const Template& t)
{
    xlsx::Workbook book;
    const double size = t.cols == 16 ? 8 : 7;
    // Formats by alignment, amount and bottom border.
    int formats[3][2][2];
    // The twelve formats are registered ahead so that a cell needs only a lookup; the first index
    // is 0 for left, 1 for center and 2 for right.
    for (int a = 0; a < 3; ++a)
        for (int amount = 0; amount < 2; ++amount)
            for (int border = 0; border < 2; ++border) {
                xlsx::CellFormat f;
                f.size = size;
                f.align = a == 0 ? platform::report::Align::Left
                          : a == 1 ? platform::report::Align::Center
                                   : platform::report::Align::Right;
                f.bottom = border ? xlsx::Border::Thin : xlsx::Border::None;
                if (amount)
                    f.numberFormat = QStringLiteral("#,##0.00");
                formats[a][amount][border] = book.addFormat(f);
            }
    xlsx::Sheet sheet;
    sheet.name = kSheetName;
    sheet.columnWidths = t.widths;
    sheet.landscape = true;
    const int blocks = std::max(1, x.pages);
    for (int p = 0; p < blocks; ++p)
        sheet.addBlock(t.block);
    const int used = x.sheet.rowCount();
    for (int r = 0; r < used; ++r) {
        const SheetBuffer::Row* row = x.sheet.row(r);
        if (!row || (row->cells.empty() && !row->border))
            continue;
        // The closing rows can run past the last block begun. With one block of 48 rows, sheet row
        // 49 would belong to block 1; the limit keeps it in block 0, as its row 49.
        const int b = std::min(r / t.rows, blocks - 1);
        xlsx::Row& out = sheet.blocks[size_t(b)].row(r - b * t.rows);
        auto formatOf = [&](const SheetBuffer::Cell* c) {
            const int a = !c ? 0 : c->align == SheetBuffer::Align::Left ? 0 : c->align == SheetBuffer::Align::Center ? 1 : 2;
            return formats[a][c && c->amount ? 1 : 0][row->border ? 1 : 0];
        };
        // The rule must run across the whole page, so here every template column gets a cell,
        // empty or not; other rows put out only the cells written.
        if (row->border) {
            for (int col = 0; col < t.cols; ++col) {
                auto it = row->cells.find(col);
                const SheetBuffer::Cell* c = it == row->cells.end() ? nullptr : &it->second;
                out.cells.push_back(xlsx::Cell{col, c ? c->value : xlsx::CellValue{}, formatOf(c)});
            }
        } else {
            for (const auto& [col, c] : row->cells)
                out.cells.push_back(xlsx::Cell{col, c.value, formatOf(&c)});
        }
    }
    book.sheets.push_back(std::move(sheet));
    return book;
}

Outcome ExcelMain(mdlACT::RunContext& ctx, const Settings& s, const RunData& data, const Names& names,
                  platform::Messages& box)
{
    return WriteSheet(ctx, s, box, int(data.columns.size()),
                      [&] { return std::make_unique<clsPrintBuibet_Excel>(ctx, s, data, names, box); });
}

Outcome WriteSheet(mdlACT::RunContext& ctx, const Settings& s, platform::Messages& box, int columns,
                   const std::function<std::unique_ptr<SheetForm>()>& makeForm)
{
    const QString folder = platform::paths::workstationPath();
    // A missing folder is reported through the outcome alone, before any dialog opens.
    if (!QFileInfo(folder).isDir())
        return Outcome::NoFolder;
    const std::optional<QString> chosen =
        xlsx::ChooseTarget(box, folder, QStringLiteral("部位別集計表Excel出力"), s.BukkenDB + QStringLiteral(".xlsx"),
                           QStringLiteral("部位別集計表ﾌｧｲﾙ (*.xlsx)"));
    if (!chosen)
        return Outcome::Cancelled;
    const QString target = *chosen;

    const Template t = TemplateOf(s.SideCols);
    const std::unique_ptr<SheetForm> form = makeForm();
    SheetForm& x = *form;
    // A stop left set by an earlier run could otherwise end this one at its first page change.
    ctx.PrnCancelFlg = 0;
    if (ctx.services)
        ctx.services->startPrintProgress(QStringLiteral("部位別集計表　Ｅｘｃｅｌ出力中"), columns);
    // Ends the progress display on every way out of the function, early returns and exceptions
    // included.
    struct End {
        mdlACT::RunContext& ctx;
        ~End()
        {
            if (ctx.services)
                ctx.services->endPrintProgress();
        }
    } end{ctx};
    if (!FormatSheet(ctx, x))
        return Outcome::Stopped;
    // The first page needs no break before it, so 1024 pages use 1023 breaks and pass, while 1025
    // are refused. At 48 or 51 rows a page the break limit is reached long before the row limit.
    if (qint64(x.pages) * t.rows > kMaxSheetRows || x.pages - 1 > kMaxPageBreaks) {
        box.msgBox(kTooLarge + QStringLiteral("（%1ページ）").arg(x.pages), platform::mb::Exclamation,
                   QStringLiteral("確認"));
        return Outcome::TooLarge;
    }
    const xlsx::Workbook book = MakeWorkbook(x, t);
    QString why;
    const bool ok = xlsx::writeReplacing(book, target, &why);
    if (!ok) {
        box.msgBox(QStringLiteral("Ｅｘｃｅｌファイルを作成できませんでした。\n") + why, platform::mb::Exclamation,
                   QStringLiteral("確認"));
        return Outcome::Failed;
    }
    return Outcome::Written;
}

} // namespace Printbuibet_Excel
