#pragma once
// The two layouts of the by-part summary: apPrintBuibet6 with six finish
// columns a page side and apPrintBuibet8 with eight, A4 landscape. Sections:
// the page header (titles, per column the part name and code and 38 name
// lines, the rules), the group header GrpHd_1 (unit and total per column
// and the headings of the room columns), the detail line (floor, number,
// room, page reference, count, a quantity per column, the rule LineLast
// under it), an empty group footer and page footer. The format classes reach
// every control by its name.
#include "platform/report/layout.h"

#include <vector>

namespace Printbuibet {

platform::report::Layout apPrintBuibet6();
platform::report::Layout apPrintBuibet8();
inline platform::report::Layout layoutOf(int sideCols) { return sideCols == 8 ? apPrintBuibet8() : apPrintBuibet6(); }

// The left edge of finish column n (from 1) of a layout, and the x of its
// vertical rules.
int columnLeft(int sideCols, int n);
const std::vector<int>& ruleXs(int sideCols);

// Control names of a column: fld仕上名称NLL (column, two-digit line), and the
// rest by column number.
QString nameLine(int col, int line);
QString colField(const char* stem, int col);

} // namespace Printbuibet
