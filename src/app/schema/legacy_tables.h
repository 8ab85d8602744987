#pragma once
// Tables of the older data: the work tables of the optical-reader conversion
// and the tables that the older table lists still name.
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Work tables of the optical-reader conversion (`O_V1共通概要A11`,
// `O_V1共通概要A12`, `O_V1建物科目A2`, `O_V1建物部分別A3`, `O_V1建物ﾀｲﾌﾟA4`,
// `O_V1仕上ﾘｽﾄB1`, `O_V1建具拾C1`, `O_V1仕上拾D1`, `O_V1仕上拾D9`,
// `O_V1木材拾E1`, `O_V1木材拾E9`): not part of any template. The conversion
// creates them in the new project database `Q80_<project>`, in this order, and
// drops them after its last step. Every column holds the sheet's text as cut
// from the line, except the numbering columns; no key, no index, no default.
std::vector<TableDef> ocrWorkTables();

// Project database `Q80_<project>` (template `Q80_ＱＺ空ＤＢ`) and work file
// `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`): `メモリＭ`, `参照B1`, `展開B1` and
// `部屋形状ﾀｲﾌﾟ`, which the table lists of the copy jobs name but nothing
// reads or writes; each is an empty table of one column, so that the copies
// find what their lists name.
std::vector<TableDef> listedLeftoverTables();

} // namespace schema
