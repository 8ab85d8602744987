#pragma once
// The transfer jobs between the project database, the work files and the
// workstation copies of the masters, started with a typed job (the job
// flag and the project it works on) instead of a text command.
//
// - 2: the project and its masters into a new local work file for a
//   calculation or check (templates from the share's CALC folder, staged in
//   its TEMP folder, written under a temporary name and renamed when
//   complete, so an earlier work file stays until the new one is whole);
// - 0 and 9: the results of a calculation (0) or of a check or a failed
//   calculation (9) from the local work file into the project, all tables in
//   one project transaction: a failure leaves every result as it was; the
//   print copy gets the calculated work file;
// - 50: the take-off lines of the calculation copy into the project's work
//   tables of the detail items.
// Any other flag is refused with a message and a failed outcome.
#include "app/appstate.h"

#include <QString>

namespace platform::db { class Connection; }

namespace worktransfer {

enum class JobFlag : int {
    CalcImport = 0,    // Job_Import, calculation results
    CalcExport = 2,    // Job_CalcExport
    CheckImport = 9,   // Job_Import, check results
    SaimokuConv = 50,  // Job_SaimokuConv
};

struct TransferJob {
    int flag = 0;
    // The calculation copy read by job 50.
    QString calcCopy;
};

enum class JobOutcome { Done, Failed, Stopped };

// Runs one job for the open project of `s` (its database, masters, share
// root and server connections). `project`, when given, is the project
// connection the job uses (else it opens its own). A job shows its own
// failures; the outcome says whether its output is complete.
JobOutcome Convert_Main(app::AppState& s, const TransferJob& job, platform::db::Connection* project = nullptr);

// The files of the jobs: the local work file <root>/TEV8/QZ/TEMP/WK<db>.Q80,
// the calculation copy Q80_TMPTEV.Q80 beside it, the workstation masters
// <root>/TEV8/MST/.
QString LocalWorkFile(const app::AppState& s);
QString CalcCopyFile();
QString LocalMasterFolder();

// Deletes a database file with its log files (errors ignored).
void RemoveDatabaseFile(const QString& path);

// Writes the CALC templates of a share folder from the schema data and the
// shipped rows: the work file Q80_ＱＺ空ＤＢ.Q80 and the seven master files
// (科目記号, 科目設定, 仕上エラー, 単位ﾏｽﾀｰ, 名称ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ).
// A template already there is kept. Throws platform::Error.
void WriteCalcTemplates(const QString& calcFolder);

} // namespace worktransfer
