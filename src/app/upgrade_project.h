#pragma once
// Schema upgrades of a project database `Q80_<project>`. A project made by
// an earlier release lacks columns, tables, keys, the room-category trigger
// and the renumbering procedure that the screens, the calculation and the
// export expect; these entry points add what is missing, in place, and
// leave a current project as it is (every step looks at the database first
// and takes its definitions from the empty project template).
//
//   BukkenDB_Upgrade   when the project manager opens a project: after the
//                      open locks are taken, before the editing shell shows;
//                      it also mends, once per project, the short finish
//                      codes and "000" code halves that earlier builds
//                      stored (finish_code_mend.h).
//   ShellLoad_Upgrade  when the editing shell loads, after it has opened the
//                      project and master connections: the renumbering
//                      procedure, the room category and its trigger.
//   BukkenDB_Upgrade2  when a project is created (after it is attached from
//                      the empty template, registered, named in the state and
//                      its option tables reset) and before the export to the
//                      estimating program, inside the caller's lock rows.
//   CodeBunrui_Fill    the new-table check of a new, imported or exported
//                      project: the code classes when the table is empty.
//
// None of them reports a failure to its caller: a statement that fails is
// skipped and the next step runs; only a failing existence check shows its
// box (upgrade_steps.h). The AppState forms open a connection of their own
// to the project database `projectDb` and close it afterwards.
#include "app/appstate.h"
#include "platform/db/connection.h"

namespace app {

using app::AppState;
using platform::db::Connection;

// Open-time upgrade. A project that cannot be opened gets the project
// connection's message and nothing changes.
void BukkenDB_Upgrade(AppState& s, const QString& projectDb);
void BukkenDB_Upgrade(Connection& c);

// The shell-load steps in their order.
void ShellLoad_Upgrade(AppState& s, const QString& projectDb);
void ShellLoad_Upgrade(Connection& c);
// The renumbering procedure `sp_B1SEQ_Set_SCodeChar` (and any other project
// procedure the database lacks): true when present or made, false when a
// step failed.
bool Ensure_B1SeqProc(Connection& c);
// The room category `ｶﾃｺﾞﾘ` of `O_仕上拾Ｄ１` and `O_仕上拾D1TYPE` where
// missing; rooms of floor code "GG" get 1 when it is added.
void Ensure_KategoriCol(Connection& c);
// Adds the category column (not null, default 0, its named default) to `table`.
void AddKategoriCol(Connection& c, const QString& table);
// Category 1 for every room of `O_仕上拾Ｄ１` with floor code "GG" and
// category 0; nothing for any other table.
void Set_KategoriGG(Connection& c, const QString& table);
// The room-category trigger `TG_D1` (with its update twin) where missing.
void CreateTrigger_D1(Connection& c);

// Creation-time upgrade.
void BukkenDB_Upgrade2(AppState& s, const QString& projectDb);
void BukkenDB_Upgrade2(Connection& c);

// The twelve code classes into `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ` of the database of `c` when
// the table holds no row; a table with rows is left alone. Errors ignored.
void CodeBunrui_Fill(Connection& c);

} // namespace app
