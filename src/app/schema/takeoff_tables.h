#pragma once
// The tables of the finish take-off: rooms and their take-off lines (ordinary
// and type take-off), room shapes, pillars and voids, shot outlines and the
// outlines of the building model, memory formulas of the rooms, the links of
// type rooms to building types, the standard room finishes of the overview
// table, the calculated rooms, items and formula lines, the room backups and
// the work copies of the lines.
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Project database `Q80_<project>` (new projects are made from the empty
// template `Q80_ＱＺ空ＤＢ`): every take-off table, among them the tables that
// only the project holds (backups and room copies, building-model outlines,
// type links, extra spec lines of lines, standard room finishes, the work
// copies of the lines for the detail codes).
std::vector<TableDef> takeoffTables();

// Work file `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`, also the print copy and
// the calculation copy `Q80_TMPTEV.Q80`): the take-off tables that the
// calculation, checks, summaries and printing use. They differ from the
// project's in three points: the formula texts are long texts, the lines
// carry the detail code `細目` that the line check reads, and the room and
// line tables have the index by which the checks walk them (`IX_..._SEQ`).
// The work file job 2 writes declares `細目` last (workLineForms).
std::vector<TableDef> takeoffWorkTables();

// The work file's take-off line tables (O_仕上拾Ｄ９, O_仕上拾D9TYPE) in the two
// forms through which the calculation's export (job 2) takes them: `loaded`,
// the project's columns with the work file's indexes, in which the empty
// table takes the project's lines as their stored records; `kept`, the
// columns of the work file's form with the detail code `細目` last, which
// the filled table then declares. The two hold the same columns in the same
// order up to `細目`, of the same kinds (the formula's checked text of the
// project a long text in `kept`): `kept` reads every stored record of
// `loaded` as it stands, the detail code Null.
struct WorkLineForms {
    TableDef loaded;
    TableDef kept;
};
std::vector<WorkLineForms> workLineForms();

// Single tables, for the places that need one layout (project form).
TableDef takeoffRoomTable();  // O_仕上拾Ｄ１
TableDef takeoffLineTable();  // O_仕上拾Ｄ９

} // namespace schema
