#pragma once
// The transfer jobs between the project database, the work files and the
// workstation copies of the masters, started with a typed job (the job
// flag and the project it works on) instead of a text command.
//
// - 2: the project and its masters into a new local work file for a
//   calculation or check (templates from the share's CALC folder, the
//   masters staged in its TEMP folder, the work file written under a work
//   name beside the local one and renamed when complete, so an earlier work
//   file stays until the new one is whole);
// - 3: the project into a new local work file and print copy for printing
//   (template, the unit master staged, every table; written under a
//   temporary name and renamed when complete);
// - 0 and 9: the results of a calculation (0) or of a check or a failed
//   calculation (9) from the local work file into the project, all tables in
//   one project transaction: a failure leaves every result as it was; the
//   print copy gets the calculated work file;
// - 4 and 5: before the summary run (4) and the per-floor summary (5), the
//   print copy refreshed from the project with the tables those runs read
//   (without a print copy, a new one from the template with every table);
//   it becomes the local work file, the masters are refreshed as for job 2;
// - 51: as 4, before the by-part-by-room export, with the tables its summary
//   reads (the calculation's tables, the fittings and the timber lines),
//   without showing the run window;
// - 7: the proof errors of the project into the print copy;
// - 10: as 7, with the tables of the by-part summary;
// - 11: the masters alone into the local work file (made from the print
//   copy, or the template) and the workstation masters; no project table;
// - 6, 20 and 52: the results of the summary run (6), of the per-floor
//   summary (20) or of the other summary (52, without showing the run
//   window) from the print copy into the project, in one project
//   transaction;
// - 50: the take-off lines of the calculation copy into the project's work
//   tables of the detail items.
// Any other flag is refused with a message and a failed outcome.
#include "app/appstate.h"

#include <QString>

#include <functional>

namespace platform::db { class Connection; }
namespace app { struct ProjectDatabaseNames; }

namespace worktransfer {

enum class JobFlag : int {
    CalcImport = 0,    // Job_Import, calculation results
    CalcExport = 2,    // Job_CalcExport
    PrintExport = 3,   // Job_PrintExport
    SumExport = 4,     // Job_CalcExport2, before the summary run
    KamSumExport = 5,  // Job_CalcExport2, before the per-floor summary
    SumImport = 6,     // Job_CalcImport, summary results
    ProofErrExport = 7, // Job_CalcExport3, the proof errors into the print copy
    CheckImport = 9,   // Job_Import, check results
    BuiSumExport = 10, // Job_BuiSumExport, the by-part summary's tables into the print copy
    MastersExport = 11, // Job_CalcExport4, the masters alone into the local work file
    KamSumImport = 20, // Job_CalcImport, per-floor summary results
    SaimokuConv = 50,  // Job_SaimokuConv
    OtherOutExport = 51, // Job_CalcExport2, before the by-part-by-room export
    OtherImport = 52,  // Job_CalcImport, the other summary's results
};

struct TransferJob {
    int flag = 0;
    // The calculation copy read by job 50.
    QString calcCopy;
};

enum class JobOutcome { Done, Failed, Stopped };

// Runs one job for the project `names` (its database and masters) with the
// share root and server of `s`. `project`, when given, is the project
// connection the job uses (else it opens its own). A job shows its own
// failures; the outcome says whether its output is complete.
JobOutcome Convert_Main(app::AppState& s, const app::ProjectDatabaseNames& names, const TransferJob& job,
                        platform::db::Connection* project = nullptr);

// The files of the jobs: the local work file <root>/TEV8/QZ/TEMP/WK<db>.Q80,
// the calculation copy Q80_TMPTEV.Q80 beside it, the workstation masters
// <root>/TEV8/MST/.
QString LocalWorkFile(const QString& projectDb);
QString CalcCopyFile();
// The print copy of the project on the share: PRINT/WK<db>.Q80.
QString PrintWorkFile(const app::AppState& s, const QString& projectDb);

// Adds the column キー１ to C_建具拾 of a work file made by an older
// installation; a missing file, a current one or a failure change nothing.
void CreateField_C1(const QString& workFile);
QString LocalMasterFolder();

// Writes a consistent copy of the database file `from` as `to`, under a
// temporary name renamed over `to` when complete. Throws platform::Error.
void CopyWorkFile(const QString& from, const QString& to);

// Deletes a database file with its log and journal files (errors ignored).
void RemoveDatabaseFile(const QString& path);
// RemoveDatabaseFile for a large file at the end of a command: the file
// leaves its name at once (renamed to a work name of this process beside
// it, its log and journal files deleted), so that the name is free and no
// one can open the file any more, and its bytes are freed on a thread of
// its own (the deletion of a file of some hundred megabytes). A removal of
// the same name waits for the one before it; where the rename fails the
// file is deleted at once. A file the process leaves under its work name
// (it ended first) is removed by the clean-up of work files at the next
// start.
void RemoveDatabaseFileBeside(const QString& path);
// Waits until every file handed to RemoveDatabaseFileBeside is deleted (the
// program does before it ends).
void WaitForRemovals();

// Makes the new database file `file` whole or not at all: `fill` writes it
// under a work name beside it (its own transactions), then it replaces any
// file of that name. A failure removes the work file and is thrown
// (platform::Error).
void WriteDatabaseFileWhole(const QString& file, const std::function<void(platform::db::Connection&)>& fill);

// Writes the CALC templates of a share folder from the schema data and the
// shipped rows: the work file Q80_ＱＺ空ＤＢ.Q80, the seven master files
// (科目記号, 科目設定, 仕上エラー, 単位ﾏｽﾀｰ, 名称ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ) and
// the export's work database Create.ud2.
// A template already there is kept. Throws platform::Error.
void WriteCalcTemplates(const QString& calcFolder);

} // namespace worktransfer
