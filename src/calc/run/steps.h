#pragma once
// The steps of the calculation run that other parts of the calculation
// supply: the proof checks, the detail-item codes, the fitting and timber
// quantities and the summaries. The run (calc::CalcRun) calls them in its
// fixed order with a StepContext; the program's wiring hands the run a
// RunSteps with whatever implementations exist. A missing step is skipped
// (the checks find nothing, the fitting and timber tables stay empty, no
// summary table is filled).
//
// Every step returns a StepStatus; a step may also throw platform::Error.
// Failed (or a throw) fails the run: it ends like a stopped run, the
// project keeps no calculated table and the outcome flag becomes 4.
// Stopped means the user pressed the stop button inside the step.
#include "calc/run/beside_writes.h"
#include "common/progress.h"
#include "takeoff/expand/moto_heya.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform::db { class Connection; }
namespace K_ERRCHK { class ErrorTexts; }
namespace tategu_jyoho { class TermCache; }

namespace calc {

class RunProgress;

enum class StepStatus { Done, Stopped, Failed };

// How much of the summaries a run asks for: everything (a calculation), all
// but the by-part summary's axes (the summary-only run), or the cost-item
// summary alone (the per-floor summary command).
enum class SummaryScope { Full, WithoutAxes, CostItems };

// Whether a run checks the input before it calculates (Run) or calculates
// without any check (Skip).
enum class CalcChecks { Run = 0, Skip = 1 };

// What a step sees of the run. The connections stay open for the whole run.
struct StepContext {
    platform::db::Connection& copy;     // the calculation copy (Q80_TMPTEV.Q80)
    platform::db::Connection& work;     // the local work file
    platform::db::Connection& project;  // the project database
    QString copyPath;                   // path of the calculation copy
    QString nameMasterPath;             // local copy of the project's name master
    QString errorTextPath;              // local copy of the error texts (Q80_仕上エラー.Q80)
    int rtnSelect = 0;                  // Calc_RtnSelect: 0 check and calculate, 1 without the formula check
    bool typeCoexist = false;           // the type take-off coexists with the floor take-off
    bool perFloorSummary = false;       // V4_Opt_階別科目別集計選択 = 1
    RunProgress& progress;              // step texts, bars and the stop test
    // Failure text a step leaves for the run's message (optional).
    QString failure;
    SummaryScope summaryScope = SummaryScope::Full;
    // Where the calculated lines of this run (C_仕上拾D9, the fittings'
    // C_建具拾 and C_建具廻, the timber's C_木材拾E1 and C_木材拾E9) stand
    // when not in the copy: the calculation and its fitting and timber steps
    // write them once, into the work file's open transaction of its results,
    // already over the floors of their ranges (`floors`). Null: the copy.
    platform::db::Connection* calculated = nullptr;
    // The floor list the rows written into `calculated` are spread over
    // (each row of a range once for each of its floors); null when
    // `calculated` is.
    const motoHeya::FloorList* floors = nullptr;
    // Result tables a step has written whole into `calculated` (the work
    // file's open transaction), which the write-back then leaves as they are.
    QStringList writtenResults = {};
    // The texts of errorTextPath once a step has read them (see
    // LocalErrorTexts); the steps of the run share them.
    std::shared_ptr<const K_ERRCHK::ErrorTexts> localErrorTexts = nullptr;
    // The turn every use of `calculated` takes while a step beside the
    // run's steps writes it too (SharedWrites); the default: used at once.
    WriteTurn calculatedTurn = {};
    // Called by the fittings step once its bodies are written and their
    // rows let go, before the surroundings (the run starts what goes
    // beside the rest of its steps there); none: nothing to tell.
    std::function<void()> fittingBodiesDone = {};
    // Given, the fittings step gives it the flat rows' part from the flat
    // rows it calculated from, which the finish calculation's fitting
    // terms then need not read again.
    tategu_jyoho::TermCache* fittingTerms = nullptr;
    // The checks of a phase may run side by side (RunSettings::checksBeside).
    bool checksBeside = false;
};

// The error texts of the run's local copy (ctx.errorTextPath): read on the
// first ask of the run and kept in ctx for the steps after; nullptr when
// there is no such file. Throws platform::Error when the file cannot be
// read (the next ask tries again).
const K_ERRCHK::ErrorTexts* LocalErrorTexts(StepContext& ctx);

// The proof checks of a full run, in the run's order. open() opens what the
// checks share on the calculation copy (the shared recordsets and the
// outline lists); when it fails the run records outcome 4 and imports
// nothing. close() is called once after a successful open, whatever
// happened in between.
class CheckPhases {
public:
    virtual ~CheckPhases() = default;
    // Empties the proof-error, unregistered-name and name-list tables of
    // the copy and opens the shared check tables.
    virtual StepStatus open(StepContext& ctx) = 0;
    // The outline check and the simplified checks of fittings, finishes and
    // timber (with their null-to-blank passes).
    virtual StepStatus simplified(StepContext& ctx) = 0;
    // The finish-list, fittings, finish and timber full checks.
    virtual StepStatus full(StepContext& ctx) = 0;
    virtual void close(StepContext& ctx) = 0;
    // Rebuilds 名称ﾘｽﾄ of the copy from its name tables (after the checks).
    virtual StepStatus nameList(StepContext& ctx) = 0;
};

// The detail-item codes: assigned in the project database before the full
// checks, checked after them (findings into ﾌﾟﾙｰﾌｴﾗｰ of the copy).
class DetailCodeSteps {
public:
    virtual ~DetailCodeSteps() = default;
    virtual StepStatus assign(StepContext& ctx) = 0;
    virtual StepStatus check(StepContext& ctx) = 0;
};

// The fitting quantities (C_建具拾, C_建具廻 of the copy): bodies, then
// surroundings.
class FittingsCalcStep {
public:
    virtual ~FittingsCalcStep() = default;
    virtual StepStatus run(StepContext& ctx) = 0;
};

// The timber quantities (C_木材拾E1, C_木材拾E9 of the copy): the rooms,
// which read the calculated finish rooms (C_仕上拾D1 of the copy), and the
// lines, which read the copy's timber rooms and lines alone, nothing any
// other step writes. The run may have the lines calculated beside its
// finish calculation: on a thread of their own, `ctx.copy` a
// connection of their own to the copy, `ctx.calculated` shared in turns
// (ctx.calculatedTurn), the progress of `ctx` theirs alone.
class TimberCalcStep {
public:
    virtual ~TimberCalcStep() = default;
    virtual StepStatus rooms(StepContext& ctx) = 0;
    virtual StepStatus lines(StepContext& ctx) = 0;
    // The rooms, then (unless they stopped or failed) the lines.
    StepStatus run(StepContext& ctx)
    {
        const StepStatus r = rooms(ctx);
        return r == StepStatus::Done ? lines(ctx) : r;
    }
};

// The summaries of a calculation, on the copy after the floor
// multiplication: the cost-item summary (and, when ctx.perFloorSummary, the
// per-floor one), the portion summary, the by-part material list and the
// by-part summary tables of both take-off kinds.
class SummaryStep {
public:
    virtual ~SummaryStep() = default;
    virtual StepStatus run(StepContext& ctx) = 0;
};

// The rebuild of the outline-3 cost-item lines from the take-off, run on
// the project database by the calculate command before its other
// preparation.
class CostItemBuilder {
public:
    virtual ~CostItemBuilder() = default;
    virtual StepStatus run(platform::db::Connection& project) = 0;
};

// The steps a run is handed; any of them may be missing.
struct RunSteps {
    CheckPhases* checks = nullptr;
    DetailCodeSteps* detailCodes = nullptr;
    FittingsCalcStep* fittings = nullptr;
    TimberCalcStep* timber = nullptr;
    SummaryStep* summaries = nullptr;
    CostItemBuilder* costItems = nullptr;
};

// What the run shows while it works and how it hears the stop button.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    virtual void caption(const QString& text) = 0;
    virtual void step(const QString& text) = 0;
    virtual void bar(int value, int max = 100) = 0;
    // Lets the event loop run; true when the user has asked to stop.
    virtual bool stopRequested() = 0;
};

// A run's progress as the steps of the areas below the calculation see it:
// the step text, the first bar and the stop test.
class RunStepProgress : public progress::StepProgress {
public:
    explicit RunStepProgress(RunProgress& p) : p_(p) {}
    void caption(const QString& text) override { p_.step(text); }
    void bar(int value, int max) override { p_.bar(value, max); }
    bool stopRequested() override { return p_.stopRequested(); }

private:
    RunProgress& p_;
};

} // namespace calc
