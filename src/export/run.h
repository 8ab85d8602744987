#pragma once
// The export run TrvOut_Main: the work database made from the template, the
// run state loaded from the project, the summary levels, the detail lines of
// the data output kind (through its steps), the lines stored in `内訳明細` in
// one transaction and the text file written from the same lines (in the
// order of 第２キー, as the table reads them back).
//
// Result: 0 the file was written and every step succeeded; 1 the run failed
// (its message shown where the failure happened); 2 the summary levels were
// not built and nothing was written (the dialog then offers to repeat the run
// by portion with the heads in code order).
#include "export/run_state.h"
#include "export/text_file.h"

namespace modOutTrv {

enum RunResult : int { RunDone = 0, RunFailed = 1, RunNoLevels = 2 };

// The steps a data output kind adds to the run around the summary levels:
// the detail lines under the heads and their finishing. A kind without its
// steps writes the summary levels only (by part and room, which has no
// summary levels of its own, then fails).
class TrvKindSteps {
public:
    virtual ~TrvKindSteps() = default;
    // Before the summary heads are read (the by-part-and-room summary).
    virtual bool prepare(TrvRunState& /*st*/) { return true; }
    // The detail lines, after the summary levels; false marks the run failed
    // (the file is still written).
    virtual bool details(TrvRunState& /*st*/, int /*version*/) { return true; }
    // The finishing of the lines before they are stored; false fails the run
    // (no file; its message shown).
    virtual bool finish(TrvRunState& /*st*/, int /*version*/) { return true; }
    // A kind that writes its file itself (the by-part-by-room output once
    // per finish class): 0 written, 1 failed (its message shown); -1 leaves
    // the storing and the file to the run.
    virtual int writeOwn(TrvRunState& /*st*/, OutputFiles* /*files*/) { return -1; }
};

// The statement columns a work database made from an older template lacks,
// added from the schema data, and the widths of 部位名 and 科目コード; each
// step on its own, its failure passed over.
void Meisai_Upgrade(platform::db::Connection& work);

// Makes `workFile` a fresh copy of the template (written from the schema data
// when the share has none) and opens it. Throws platform::Error.
std::unique_ptr<platform::db::Connection> OpenWorkDatabase(const QString& templateFile, const QString& workFile);

struct RunParts {
    TrvKindSteps* steps = nullptr;  // the kind's steps (none: summary levels only)
    OutputFiles* files = nullptr;   // where the file is written (none: the disk)
};

int TrvOut_Main(const TrvOutArgs& args, const TrvChoices& choices, const ExportEnv& env, const RunParts& parts = {});

} // namespace modOutTrv
