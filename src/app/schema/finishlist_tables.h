#pragma once
// The tables of the finish list: the project's list lines and their further
// specification lines, their print copies and backups, the scratch tables of
// the older detail-code setter, and the finish-list files (the library).
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Project database `Q80_<project>` (new projects are made from the empty
// template `Q80_ＱＺ空ＤＢ`): `O_仕上ﾘｽﾄB1`, `O_仕上ﾘｽﾄB2`, their print copies
// `P_仕上ﾘｽﾄB1`, `P_仕上ﾘｽﾄB2`, the backups `O_仕上ﾘｽﾄB1Backup`,
// `O_仕上ﾘｽﾄB2Backup` and the scratch tables `S_仕上ﾘｽﾄ`, `S_仕上ﾘｽﾄ2`, `S_仕上ﾘｽﾄ3`.
std::vector<TableDef> finishListProjectTables();

// Work file `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`, also the print copy and
// the calculation copy `Q80_TMPTEV.Q80`): the list and print tables, the
// scratch tables and the finish numbers of the finish-list report `仕上リスト連番`.
std::vector<TableDef> finishListWorkTables();

// Finish-list file `Q80_仕上ﾘｽﾄﾌｧｲﾙ` or any `Q80_<name>` of the folder LIST
// (template `Q80_仕上ﾘｽﾄﾌｧｲﾙ基本`): `O_仕上ﾘｽﾄB1`, `O_仕上ﾘｽﾄB2` and
// `P_仕上ﾘｽﾄB2` in the project's layout, and the part and line tables of the
// older file layout (`仕上ｺｰﾄﾞF上位`, `仕上ﾘｽﾄF下位`, `仕上ﾘｽﾄF下位参照用`).
std::vector<TableDef> finishListFileTables();

// Single tables, for the places that need one layout.
TableDef finishListLinesTable();     // O_仕上ﾘｽﾄB1
TableDef finishListSpecLinesTable(); // O_仕上ﾘｽﾄB2

} // namespace schema
