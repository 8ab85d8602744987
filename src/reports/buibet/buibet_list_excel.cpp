/*
 * Writes the merged comparison list into a sheet buffer, page after page on one sheet. The core
 * decides what each page and line holds; this class only places the texts in cells. XlRow is the
 * zero-based row last written, shared by all methods: ReportStart resets it, the heading moves it
 * down and each detail call advances it by one before writing. DetailFormat itself starts the next
 * page, by moving XlRow to the next block and calling HeadFormat.
 */
#include "reports/buibet/buibet_list_excel.h"

#include "common/code_text.h"

namespace Printbuibet_Excel {

using Printbuibet::BuiColBuf;
using Printbuibet::ListLine;
using A = SheetBuffer::Align;

clsPrintBuibetList_Excel::clsPrintBuibetList_Excel(mdlACT::RunContext& ctx, const Settings& s,
                                                   const Printbuibet::ListSide& cmp, const Printbuibet::ListSide& prj,
                                                   const Names& names, platform::Messages& box)
    : core(ctx, s, cmp, prj, names, box, false), s_(s)
{
}

void clsPrintBuibetList_Excel::ReportStart()
{
    core.ReportStart();
    XlRow = 0;
    pages = 1;
}

void clsPrintBuibetList_Excel::HeadFormat()
{
    // Any other result writes nothing and leaves XlRow where it was.
    if (core.HeadFormat() != Printbuibet::BuibetFormat::Head::Page)
        return;
    const bool six = s_.SideCols == 6;
    const int P = XlRow;
    sheet.setText(P, 0, QStringLiteral("（仕上　部位別集計表）"));
    sheet.setText(P + 1, 4, core.titleText());
    sheet.setText(P + 2, 0, core.caption());
    // The page and side texts sit four cells further right with eight columns, as each column
    // takes two cells.
    sheet.setText(P + 2, six ? 12 : 16, core.pageText());
    sheet.setText(P + 2, six ? 14 : 18, core.sideText());
    XlRow = P + 2;
    setHeadings();
    ++XlRow;
    sheet.setText(XlRow, 1, QStringLiteral("部屋"));
    ++XlRow;
    sheet.setText(XlRow, 0, core.floorWord());
    sheet.setText(XlRow, 1, QStringLiteral("No. 部屋名称"));
    if (s_.pageRefs)
        sheet.setText(XlRow, 2, QStringLiteral("頁"));
    sheet.setText(XlRow, 3, QStringLiteral("個所"));
    sheet.borderBottom(XlRow);
}

void clsPrintBuibetList_Excel::setHeadings()
{
    const Printbuibet::PageBuffer& b = core.buf;
    const bool first = core.SidePage == 1;
    ++XlRow;
    sheet.setText(XlRow, 2, QStringLiteral("部位ｺｰﾄﾞ"));
    for (int n = 1; n <= s_.SideCols; ++n) {
        const BuiColBuf& c = b.col(n);
        // The first column is headed even when its finish began earlier, so a finish carried over
        // is named again; later columns are headed only where a finish begins.
        if (!(n == 1 || c.ItemTop))
            continue;
        sheet.setText(XlRow, leftCell(n), c.BuiName);
        // A numeric code loses its leading zeros.
        bool numeric = false;
        // "0012" becomes "12" and "0000" becomes "0"; a code such as "A01" fails the conversion
        // and is written unchanged.
        const qlonglong code = c.SiageCd.trimmed().toLongLong(&numeric);
        sheet.setText(XlRow, leftCell(n) + 1, numeric ? QString::number(code) : c.SiageCd);
    }
    headLinesAndUnits(b, first, s_.TumeFlg, s_.SideCols);
    ++XlRow;
    sheet.setText(XlRow, 2, QStringLiteral("合　計"));
    for (int n = 1; n <= s_.SideCols; ++n) {
        sheet.setAlign(XlRow, leftCell(n), A::Right);
        sheet.setText(XlRow, leftCell(n), core.totalText(b.col(n)), A::Right);
    }
    sheet.borderBottom(XlRow);
}

void clsPrintBuibetList_Excel::DetailFormat()
{
    // The row is used up even when the core returns no line or a blank one.
    ++XlRow;
    const ListLine line = core.DetailFormat();
    if (line.result != Printbuibet::DetailLine::Result::Line)
        return;
    const int R = XlRow;
    switch (line.kind) {
    case Printbuibet::RoomLine:
        // The rule above a room is drawn as the bottom border of the row before it; row 0 has
        // none.
        if (R > 0)
            sheet.borderBottom(R - 1);
        sheet.setText(R, 0, line.floor);
        sheet.setText(R, 1, line.roomNo + QLatin1Char(' ') + line.roomName);
        if (line.refPage)
            sheet.setText(R, 2, QStringLiteral("(P.%1)").arg(*line.refPage));
        sheet.setAlign(R, 3, A::Right);
        sheet.setText(R, 3, line.kashoPlain, A::Right);
        break;
    case Printbuibet::SubTotalLine:
        if (R > 0)
            sheet.borderBottom(R - 1);
        sheet.setText(R, 1, line.roomName);
        sheet.setAlign(R, 3, A::Right);
        sheet.setText(R, 3, line.kasho, A::Right);
        // This rule goes under the row after the subtotal, which is not written yet at this point.
        sheet.borderBottom(R + 1);
        break;
    case Printbuibet::TypeTotalLine:
        sheet.setText(R, 1, line.roomName);
        sheet.setText(R, 3, line.kasho);
        break;
    default: break;
    }
    const A align = line.kind == Printbuibet::TypeTotalLine ? A::Left : A::Right;
    if (line.kind != Printbuibet::Blank)
        for (int n = 1; n <= s_.SideCols; ++n)
            sheet.setText(R, leftCell(n), line.values[size_t(n - 1)], align);
    // A full page moves on to the next multiple of the block height: with 50 rows a block, row 47
    // gives 47 - 47 + 50 = 50. The data-end test keeps a heading without lines from following the
    // last page.
    if (core.LineCnt >= core.LinesPerPage && !core.IsDataEnd()) {
        const int b = blockRows();
        XlRow = XlRow - XlRow % b + b;
        ++pages;
        HeadFormat();
    }
}

} // namespace Printbuibet_Excel
