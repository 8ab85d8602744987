#pragma once
// The calculation (計算) and check (ﾁｪｯｸ) commands of an open project: the
// guard checks, the calculation and system-file locks, the preparation of
// the project, the work file built by transfer job 2, the run, the results
// imported with job 0 or 9, the outcome told to the user, the locks given up,
// the work file deleted and the input-edit flags cleared. Headless: what the
// shell's window does for them comes through a CommandHost.
#include "calc/run/steps.h"

#include <QString>
#include <optional>
#include <vector>

namespace app { class OpenProject; }

namespace calc {

// A room whose take-off lines hold a failed (or, after edits, a zero) line
// value, for the room error list of the take-off.
struct ZeroRoom {
    int kind = 0;         // 0 finish take-off, 1 type take-off
    QString floor, roomNo;
    qint64 key1 = 0;
    QString typeCode;     // "0" for rooms of the finish take-off
};

class CommandHost {
public:
    virtual ~CommandHost() = default;
    // The project's name master or finish-list file is missing (its message shown).
    virtual bool nameMastersMissing() = 0;
    // Closes the reference windows of the shell.
    virtual void closeReferenceWindows() = 0;
    // The method dialog: 0 check and calculate, 1 without the formula check;
    // nullopt when cancelled.
    virtual std::optional<int> chooseMethod() = 0;
    // Shows the rooms in the room error list; true when it is shown.
    virtual bool showZeroRooms(const std::vector<ZeroRoom>& rooms) = 0;
    // The menus and toolbar of the shell off (true) or on again.
    virtual void menusOff(bool off) = 0;
    // The print selection after a run; true when it opened (it then keeps the
    // work file and its own lock).
    virtual bool openPrint() = 0;
    virtual RunProgress& progress() = 0;
    // The whole shell window off (false) or on again, for the summary runs.
    virtual void shellEnabled(bool on) { (void)on; }
};

// What the program hands the commands besides the host. (計算 takes no
// generation of the entered data: the calculation backup and its restore
// are the shell's own, by its keys.)
struct CommandParts {
    RunSteps steps;
};

// 計算: CalcChecks::Skip leaves every check out (Ctrl+Alt+K). Returns the
// run's result (0, 2, 9) or -1 when the command ended before a run.
int KeisanMain(app::OpenProject& project, CommandHost& host, const CommandParts& parts, CalcChecks checks);
// ﾁｪｯｸ: returns the check's result (0, 1, 2, 9) or -1.
int CheckMain(app::OpenProject& project, CommandHost& host, const CommandParts& parts);

// 集計: the summary-only run over the project's calculated tables (job 4,
// the run, the print copy, job 6). Returns 0 when summarised, 2 when stopped
// or failed, -1 when the command ended before a run.
int CalcSum_Click(app::OpenProject& project, CommandHost& host, const CommandParts& parts);
// 階別科目別集計 (or its other kinds): the cost-item summary per floor or per
// type (job 5, the summary, the print copy, job 20). Results as CalcSum_Click.
int CalcKamSum_Click(app::OpenProject& project, CommandHost& host, const CommandParts& parts);

// How CalcSumMain ended. Busy: the system-file lock was busy (its message
// shown). FormulaErrors: the proof list holds formula errors; their message
// was shown, the by-part summary flag set to 1 and nothing run. Ran: the run
// window's stop flag says how the run ended.
enum class SumRun { Busy, Ran, FormulaErrors };

// The runs of both commands, with the system-file lock of their transfers;
// `deleteWork` deletes the local work file at the end. CalcKamSumMain is
// false only when the system-file lock was busy (its message shown). The run
// window's stop flag says how a run ended: 0 done, 1 stopped, 2 failed.
SumRun CalcSumMain(app::OpenProject& project, CommandHost& host, const CommandParts& parts, bool deleteWork);
bool CalcKamSumMain(app::OpenProject& project, CommandHost& host, const CommandParts& parts, bool deleteWork);

// The check before both summary runs: the last calculation finished (flag 1
// or no version row) and no input edited since; otherwise its message and false.
bool SumRunChk(platform::db::Connection& project);

// The name of the per-floor summary kind (10, 11, 20, 21).
QString KaiKamSumKindName(int kind);

// The rooms of GyoukeiZero_List: lines whose 行計 is "エラー" (with
// `withZero` also "0"), ordered by kind, floor order and room number.
std::vector<ZeroRoom> GyoukeiZero_List(platform::db::Connection& project, bool withZero);

// The outline checks of the calculation with their messages: 0 when all pass.
int OutlineChecks(platform::db::Connection& project, const QString& kaibetuSiji, bool typeCoexist);

} // namespace calc
