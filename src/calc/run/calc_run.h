#pragma once
// The calculation run of one project: the local work file (built by
// transfer job 2) copied into the calculation copy with the run's floor
// list, the checks and detail-item codes of a full run, the quantities of
// fittings, finishes and timber, the floor multiplication, the summaries,
// and the results written back into the work file in one transaction with
// the outcome flag. The
// run's state (files, floor list, options, warnings) lives in this object.
//
// Results: 0 calculated, 2 stopped or failed, 9 stopped by proof errors.
// The outcome flag (バージョン.チェック計算フラグ) goes into the work file:
// 1 calculated, 10 calculated without the formula check, 3 proof errors, 4
// stopped or failed. A run that does not calculate empties the calculated
// tables of the project and records flag 4 or 3 there, in one transaction.
#include "calc/run/steps.h"
#include "calc/saimoku/saimoku_lines.h"
#include "takeoff/expand/moto_heya.h"
#include "worktransfer/table_move.h"

#include <QString>
#include <functional>

namespace app { struct AppState; }

namespace calc {

class TimberLinesBeside;

struct RunSettings {
    QString workFile;          // the local work file
    QString copyFile;          // the calculation copy (Q80_TMPTEV.Q80)
    int rtnSelect = 0;         // Calc_RtnSelect
    bool rebuildLines = false; // D9ReCreateFlg: the take-off lines rebuilt from the finish list
    bool typeCoexist = false;  // TYPE_COEXIST of the project
    bool kaibetuType = false;  // KaibetuSiji "2": the floor list is the building types
    QString nameMasterPath, errorTextPath;
    // The checks of a phase run side by side (each group of checks on a
    // thread of its own, see calc/proof/check_beside.h); false runs them one
    // after another. The findings, their order and the run's outcome are the
    // same.
    bool checksBeside = true;
    // The take-off lines go into the project's work tables (job 50) beside
    // the outline check of a checked calculation, through connections of
    // the run's own, where the project and the copy are SQLite files with a
    // write-ahead log (Frm_SaimokuSet::DetailLinesBeside); elsewhere, or
    // false, the job handed in moves them before it. The rows are the same.
    bool detailLinesBeside = false;
};

// The transfer job 50 as the run starts it (the wiring hands it in).
using DetailLineTransfer = std::function<bool(const QString& copyFile)>;

class CalcRun {
public:
    CalcRun(platform::db::Connection& project, RunSettings settings, RunSteps steps, RunProgress& progress,
            DetailLineTransfer job50 = {});

    // The check-and-calculate run; CalcChecks::Skip calculates without any check.
    int CheckCalc_Main(CalcChecks checks);
    // The calculate-only run: the same pipeline, calculation steps only.
    int Calc_Main() { return CheckCalc_Main(CalcChecks::Skip); }
    // The check-only run: 0 no findings, 2 warnings only, 9 errors, 1
    // stopped. Outcome flags 5, 6, 3 and 7.
    int Check_Main();

    // The summary-only run (集計) on the local work file: the finish list's
    // and the take-off's keys renumbered, the calculation copy, the
    // detail-item codes, the finish list normalised, the cost-item and
    // portion heads, then the summaries without the by-part axes (ctx scope
    // WithoutAxes), written back into the work file. The calculated tables
    // are read as they are; the outcome flag is not touched. 0 done, 2
    // stopped or failed (the failure shown).
    int Summary_Main();

    // What the run left.
    const motoHeya::FloorList& floors() const { return floors_; }
    bool warnExpPrint() const { return warnExp_; }
    bool warnMinus() const { return warnMinus_; }
    int outcomeFlag() const { return flag_; }
    const QString& failure() const { return failure_; }

    // The floor list of the outline in the work file `work` (its order and
    // codes), and 階構成 written from it.
    static motoHeya::FloorList KaiList_Create(platform::db::Connection& work, bool byType);
    static void KaiKousei_Write(platform::db::Connection& work, const motoHeya::FloorList& floors);
    // The five calculated take-off tables expanded over the floors of their
    // ranges, in one transaction. Throws platform::Error (nothing changed).
    // (The run writes 増減式新, C_仕上拾D9, C_木材拾E1 and C_木材拾E9 into the
    // work file already expanded, as they are calculated, by the same rule:
    // calcporland::FloorsOfRange. In the copy only C_仕上拾D1 has rows then.)
    static void Kaibai_Main(platform::db::Connection& copy, const motoHeya::FloorList& floors);
    // The tables emptied in the project when a run ends without a calculation.
    static QStringList CalcTblList();
    // The results the write-back moves from the calculation copy into the
    // work file, and the work-file table of each (the same list's order).
    static const QStringList& ResultTables();
    static QStringList ResultTargets();

private:
    int calculate(StepContext& ctx);
    // The fittings, the finish calculation of both take-off kinds and the
    // timber step; the timber lines started once the fittings' bodies are
    // done (or after the fittings) into `beside` (their writes in turns
    // under `shared`) and waited for after the timber rooms.
    int calculateQuantities(StepContext& ctx, SharedWrites& shared, std::unique_ptr<TimberLinesBeside>& beside);
    // The timber lines started beside the run's steps; nullptr
    // where they are calculated after it instead.
    std::unique_ptr<TimberLinesBeside> timberLinesBeside(StepContext& ctx, SharedWrites& shared);
    // `linesBeside`: the take-off lines may go into the project's work
    // tables beside the steps after it (RunSettings::detailLinesBeside),
    // awaited by detailLinesMoved().
    bool CalcFile_Create(bool linesBeside = false);
    // Waits for the lines moved beside, if any; false (the failure shown,
    // failure_ set) when their move failed.
    bool detailLinesMoved();
    // Moves result tables of the copy into the work file in a transaction
    // of its own, left open for the outcome flag (see writeBack).
    void writeBack(const QStringList& tables, const QStringList& targets);
    // The two halves of writeBack: the work file's transaction begun (the
    // open one committed first), and the tables moved inside it. A
    // transaction begun `deferred` reads the attached copy first when it
    // moves a table, and so reads what the copy holds then; one begun with
    // the write lock reads the copy as it stood at the start.
    void beginWorkWrite(bool deferred = false);
    void moveTables(const QStringList& tables, const QStringList& targets);
    // Commits the open write-back, if any.
    void commitWork();
    // Rolls back the work file's transaction of a calculation's results
    // (the rows the calculation wrote straight into the work file), if open.
    void dropResults();
    void writeCheckResults(); // ChkResult_Write
    void writeResults();      // Result_Write
    // The result tables to move and their targets, less those the run's
    // check write-back left as they are (see fittingsWrittenBack_).
    void dropUnchanged(QStringList& tables, QStringList& targets) const;
    // One whole-number option of the first row of `table`; 0 when missing.
    static int optionValue(platform::db::Connection& c, const QString& table, const QString& column);
    bool proofErrors();
    // The three fixed rows of 内外名称 in the copy, named from the name master.
    void naigaiNames();
    // The local copy of the name master; nullptr when there is none.
    std::unique_ptr<platform::db::Connection> nameMaster() const;
    // The outcome flag written, then the run's files closed: the import
    // that follows reads the work file, and inside a handle reuse scope it
    // takes this run's handle of it back instead of reading its schema
    // again. Nothing of the run reads a file after its outcome.
    void finish(int result);
    void finishCheck(int result);
    void releaseFiles();
    void writeOutcome(int flag, bool clearProject);

    platform::db::Connection& project_;
    RunSettings s_;
    RunSteps steps_;
    RunProgress& progress_;
    DetailLineTransfer job50_;
    std::unique_ptr<Frm_SaimokuSet::DetailLinesBeside> linesBeside_; // job 50 beside (CalcFile_Create)
    std::unique_ptr<platform::db::Connection> work_, copy_;
    std::unique_ptr<worktransfer::TableMover> mover_; // of the write-backs, the copy attached (beginWorkWrite)
    bool marksRun_ = true;  // the first write-back flags the run as stopped until it ends
    bool marked_ = false;
    bool workUnsaved_ = false; // the last write-back and the flag could not be committed
    bool resultsOpen_ = false; // the work file's transaction holds results of calculate()
    motoHeya::FloorList floors_;
    // The timber rows of this run's copy are normalised (NtS_E19) already:
    // the checks did it, and no step after them writes those rows.
    bool timberNormalised_ = false;
    // The run's check write-back is made: the fittings' take-off tables
    // (O_建具拾１, O_建具拾２) of the work file stand as this run's copy holds
    // them (made of the work file, no step writes them in the copy, see
    // kCheckTables), so the results' write-back leaves them as they stand.
    bool fittingsWrittenBack_ = false;
    bool warnExp_ = false, warnMinus_ = false;
    int flag_ = 0;
    QString failure_;
};

} // namespace calc
