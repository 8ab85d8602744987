#pragma once
// The tables of the building outline: the job data and floor make-up
// (outline 1), the finish classes (outline 2), the cost-item structure, the
// building parts and the building types (outline 3) with the older cost-item
// table, and the floor table of a calculation run.
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Project database `Q80_<project>` (new projects are made from the empty
// template `Q80_ＱＺ空ＤＢ`).
std::vector<TableDef> outlineTables();

// Work file `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`, also the print copy and
// the calculation copy `Q80_TMPTEV.Q80`): the same tables, the building parts
// with the index `IX_O_建物部分別A3_SEQ` by which the checks walk them, and
// `Work_O_建物部分別A3`, the building parts with their codes carried down,
// which the checks fill and which never goes back to the project.
std::vector<TableDef> outlineWorkTables();

} // namespace schema
