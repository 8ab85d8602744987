#pragma once
// The tables of the fittings take-off: the fitting bodies, their
// surroundings items and the extra specification lines of both (ordinary and
// type take-off), the flat fitting rows that the calculation and the checks
// read, the calculated bodies and surroundings, the print copy of the
// specification lines and the backups taken before a calculation.
#include "app/schema/builder.h"

#include <QStringList>
#include <vector>

namespace schema {

// Project database `Q80_<project>` (new projects are made from the empty
// template `Q80_ＱＺ空ＤＢ`): `O_建具拾１`, `O_建具拾２`, `O_建具拾３` and their
// type twins `O_建具拾1TYPE`, `O_建具拾2TYPE`, `O_建具拾3TYPE`, the flat rows
// `O_建具拾C1`, the calculated `C_建具拾` and `C_建具廻`, the print copy
// `P_建具拾３` and the backups `O_建具拾１Backup`, `O_建具拾２Backup`,
// `O_建具拾３Backup`.
std::vector<TableDef> fittingsTables();

// Work file `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`, also the print copy and
// the calculation copy `Q80_TMPTEV.Q80`): the same tables in the same layout,
// without the backups, which only the project keeps.
std::vector<TableDef> fittingsWorkTables();

// Layouts that the timber take-off shares.

// Extra specification lines 2 to 50 of one owner, keyed by `キー１` and
// `キー２` (both required, no primary key): the names of 64 bytes first, then
// the codes of 6, numbered with full-width digits.
TableDef specLinesTable(const QString& name, const QString& note);

} // namespace schema
