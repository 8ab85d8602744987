#pragma once
// Four jobs that copy tables directly between the server's databases and
// local work files (SQLite files with the extension .Q80) in the folders of
// the server share <share root>/TEV8SVQZ/QZ/: CALC holds the templates,
// TEMP and PRINT the work files. The project's work file is
// "WK" + project database + ".Q80".
//
// Each shows the run window (progress::runWindow) with the step text "データ変換中"
// and a bar from 0 to 100, copies table by table with kyotu::CopyTable
// (which reports its own failures), and stops when a copy fails or the stop
// flag of the run window is set. A file copy or a connection that fails is
// told in a box with the job's failure title. Work files are copied through
// SQLite's backup interface, never as raw files.
#include "app/appstate.h"

#include <QString>

namespace app {
struct ProjectDatabaseNames;
}

namespace mdlChgSQL {

using app::AppState;
using app::ProjectDatabaseNames;

// The work file of a project: "WK" + its database + ".Q80".
QString WorkFileName(const QString& projectDb);
// <share root>/TEV8SVQZ/QZ/<folder>/ and the program's own <root>/TEV8/QZ/TEMP/.
QString ShareQzFolder(const AppState& s, const QString& folder);
QString LocalTempFolder();

// The calculation's work files ("計算処理", failures titled "エクスポート"):
// the work-file template and the master templates (科目設定, 単位ﾏｽﾀｰ,
// 名称ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ) from CALC to TEMP, each master copy filled
// from its server database, the calculation's tables of the project and its
// option values (内部建具, 外部建具, 共用建具, 細目設定, 仕上ｺｰﾄﾞ初期値) into
// the work file; the results moved to the local TEMP. The masters are those
// `project` names. True when done.
bool CalcWorkBuild(AppState& s, const ProjectDatabaseNames& project);
// The same for printing ("印刷処理"): only the unit master and the print
// tables; the work file is also copied to PRINT.
bool PrintWorkBuild(AppState& s, const ProjectDatabaseNames& project);
// Back from a calculation ("計算処理", failures titled "インポート", no stop
// button): the local work file to the share's TEMP and PRINT, then the
// check-run results (checkOnly) or the calculation results from it into
// the project `projectDb`; the share's TEMP copy is deleted. True when done.
bool CalcWorkWriteBack(AppState& s, const QString& projectDb, bool checkOnly);
// Copies master tables from the server database `database` into a work
// file in TEMP: kinds 1 to 6 one table each into "Q80_" + master + ".Q80"
// (1 科目記号, 2 科目設定, 3 エラーファイル into the file of 仕上エラー,
// 4 単位ﾏｽﾀｰ, 5 用途ﾏｽﾀｰ, 6 構造ﾏｽﾀｰ); kinds 7 to 9 into database + ".Q80":
// 7 the ten name tables, 8 the finish-list tables, 9 the work tables.
// 0 when done, -1 after a failure, told as number + ": " + description.
int MasterToWork(AppState& s, const QString& database, int kind);

} // namespace mdlChgSQL
