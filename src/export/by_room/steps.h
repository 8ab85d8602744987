#pragma once
// The steps of the by-part-by-room output in the run, and the steps the
// export dialog hands to every run: the cost-item and portion steps for
// their kinds, the by-part-by-room steps for theirs.
//
// The by-part-by-room steps read the output pattern from the run's pattern
// boxes, rebuild the summary of the export (makeOtherShuData: the project
// copied into a work file by transfer job 51 under the system-file lock,
// the summary built from it and written in one transaction) and, once per
// finish class, read the classes of the summary.
#include "export/by_room/summary.h"
#include "export/kamoku_meisai.h"
#include "takeoff/expand/moto_heya.h"
#include "worktransfer/jobs.h"

namespace modOutTrv {

// Where the work file of the summary comes from: transfer job 51 of the
// signed-in program, or a file a test or benchmark prepared.
class ByRoomWorkSource {
public:
    virtual ~ByRoomWorkSource() = default;
    // Makes the work file and gives its path; Stopped when the user stopped
    // it, Failed after a failure (its message shown).
    virtual worktransfer::JobOutcome make(TrvRunState& st, QString& path) = 0;
};

// The summary rebuild of the run: false ends the run without output (the
// message shown: the lock held, the stop, a failure naming its step).
// `floors` gets the floor list of the work file, `summary` the summary
// written.
bool makeOtherShuData(TrvRunState& st, ByRoomWorkSource* source, motoHeya::FloorList& floors,
                      makeOtherKamokuSum::Summary& summary);

// The per-class form: the statement of every finish class of the summary
// (its class level under the top, the top rows with the first class only),
// written one class after the other into one Ver.7 file with its heading
// once. 0 written, 1 failed or nothing to write (its message shown; the old
// file kept).
int OtherMeisai_Make(TrvRunState& st, const makeOtherKamokuSum::Summary& summary, int pattern, OutputFiles* files);

class ByRoomSteps : public TrvKindSteps {
public:
    explicit ByRoomSteps(ByRoomWorkSource* source = nullptr) : source_(source) {}
    bool prepare(TrvRunState& st) override;
    // The statement of the single pass (nothing in the per-class form).
    bool finish(TrvRunState& st, int version) override;
    int writeOwn(TrvRunState& st, OutputFiles* files) override;
    // The pattern number the last prepare read (0: no pattern).
    int pattern() const { return pattern_; }

private:
    ByRoomWorkSource* source_;
    int pattern_ = 0;
    motoHeya::FloorList floors_;
    makeOtherKamokuSum::Summary summary_;
};

// Hands each step to the steps of the run's kind.
class ExportSteps : public TrvKindSteps {
public:
    explicit ExportSteps(ByRoomWorkSource* source = nullptr) : byRoom_(source) {}
    bool prepare(TrvRunState& st) override;
    bool details(TrvRunState& st, int version) override;
    bool finish(TrvRunState& st, int version) override;
    int writeOwn(TrvRunState& st, OutputFiles* files) override;

private:
    TrvKindSteps& of(const TrvRunState& st);
    CostItemSteps costItem_;
    ByRoomSteps byRoom_;
};

} // namespace modOutTrv
