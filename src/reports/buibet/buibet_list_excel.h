#pragma once
// The Excel form of the by-part summary set against a comparison project
// (clsPrintBuibetList_Excel): the same pages, sides, columns and lines as
// the printed comparison, written into the page blocks of the one sheet
// 部位別集計表 (48 rows with six finish columns, 51 with eight) with the
// compared totals and quantities as right-aligned texts.
#include "reports/buibet/buibet_excel.h"
#include "reports/buibet/buibet_list.h"

namespace Printbuibet_Excel {

class clsPrintBuibetList_Excel : public SheetForm {
public:
    clsPrintBuibetList_Excel(mdlACT::RunContext& ctx, const Settings& s, const Printbuibet::ListSide& cmp,
                             const Printbuibet::ListSide& prj, const Names& names, platform::Messages& box);
    void ReportStart() override;
    void HeadFormat() override;
    void DetailFormat() override;
    bool IsDataEnd() const override { return core.IsDataEnd(); }
    int progress() const override { return int(core.buf.rowsPlaced()); }

    Printbuibet::ListFormat core;
    int blockRows() const { return s_.SideCols == 6 ? 48 : 51; }

private:
    void setHeadings();
    int leftCell(int col) const { return 4 + 2 * (col - 1); }

    const Settings& s_;
};

} // namespace Printbuibet_Excel
