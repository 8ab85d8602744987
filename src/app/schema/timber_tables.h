#pragma once
// The tables of the timber and painting take-off: the timber rooms, their
// lines (a timber part and an optional painting part each) and the extra
// specification lines of a line, the calculated rooms and lines, the print
// copy of the specification lines, the print rows of the timber calculation
// sheet and the backups taken before a calculation.
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Project database `Q80_<project>` (new projects are made from the empty
// template `Q80_ＱＺ空ＤＢ`): `O_木材拾E1`, `O_木材拾E9`, `O_木材拾E91`, the
// calculated `C_木材拾E1` and `C_木材拾E9`, the print copy `P_木材拾E91`, the
// print rows `P_木材印刷E1` and the backups `O_木材拾E1Backup`,
// `O_木材拾E9Backup`, `O_木材拾E91Backup`.
std::vector<TableDef> timberTables();

// Work file `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`, also the print copy and
// the calculation copy `Q80_TMPTEV.Q80`): the same tables in the same layout,
// without the backups, which only the project keeps. The timber calculation
// sheet fills `P_木材印刷E1` here.
std::vector<TableDef> timberWorkTables();

} // namespace schema
