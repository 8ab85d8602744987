#pragma once
// The detail-item codes (細目) of a project: the setting gives every priced
// item (finish-list lines per finish class and interior/exterior class of
// the rooms using them, fitting bodies and surroundings, timber and timber
// painting lines) a detail code numbered in steps of 10 inside its
// numbering group (finish class, 内外, cost item, summary code), alike items
// sharing one code with running branch numbers; the check reports codes
// shared by lines of different units, or by a fitting body and another kind.
//
// Both work on the project database. The sources are read and classified
// in memory (the fittings and the timber lines first for their keys alone,
// and whole only when one of them is to be numbered), so no source table
// gains or loses a column; the setting writes 細目 in one transaction (a
// failure leaves it as it was).
#include "calc/saimoku/saimoku_options.h"

namespace calc { class RunProgress; }

namespace Frm_SaimokuSet {

enum class Outcome { Done, Stopped };

// What the setting and the check are handed besides the project.
struct Environment {
    // 内訳数量連動区分 of the units (単位ﾏｽﾀｰ); null: no unit is linked.
    Connection* unitMaster = nullptr;
    // Step texts, bars and the stop test; null runs without them.
    calc::RunProgress* progress = nullptr;
};

// The setting (SaimokuSet_Main). `byPartEdit` is the summaries-only run of
// the by-part summary editor (the clearing digit 2 counts as 0). Settings
// come loaded (SaimokuOpt_Load, SaimokuMst_Load, MokuKikakuSiji_Load).
// Stopped: the user asked to stop; the codes set so far are kept. Throws
// platform::Error with 細目 unchanged.
Outcome SaimokuSet_Main(Connection& project, const Settings& s, const Environment& env, bool byPartEdit);

// The number of items the setting visits (joined take-off lines, fitting
// bodies, timber rooms twice).
long long SaimokuSet_Count(Connection& project);

// The check (SaimokuChk_Main): runs only for the clearing digit 0; findings
// go to `sink`. Stopped: the user asked to stop during the unit marking (no
// row written). Throws platform::Error.
Outcome SaimokuChk_Main(Connection& project, const Settings& s, ErrorSink& sink, const Environment& env);

// The number of rows the check visits.
long long SaimokuChk_Count(Connection& project);

} // namespace Frm_SaimokuSet
