#pragma once
// The batch finish take-off calculation of one take-off kind on the
// calculation copy: every line of O_仕上拾Ｄ９ (kind 0) or O_仕上拾D9TYPE
// (kind 1) evaluated in room and line order with the batch resolver, the
// written formula rows in 増減式 and 増減式新, one C_仕上拾D9 row per finish
// item with its quantity, one C_仕上拾D1 row per room. The four tables of
// the kind are replaced in one transaction on the copy.
#include "calc/batch/batch_resolver.h"
#include "calc/run/steps.h"

#include <QString>

namespace app { struct ProjectOptions; }

namespace calcporland {

struct SiageCalcOptions {
    int gyokeiSiji = 0;   // 行計指示: 0 no rounding of lines, 1 lines and items, 2 also the last item
    int opt10 = 0;        // Opt_10: 1 marks over-long expansions as D91210
    int rtnSelect = 0;    // Calc_RtnSelect: 1 a failing line counts 0 instead of failing the run
    int kaibetuSiji = 0;  // unused here; the floor list is the run's
};

struct SiageCalcResult {
    calc::StepStatus status = calc::StepStatus::Done;
    QString failure;            // floor, room and formula of a failing line
    bool warnExpPrint = false;  // an expansion over 1,024 characters was marked
    bool warnMinus = false;     // an item total below 0
    long long lines = 0;
    long long failedLines = 0;  // method 1: lines counted 0 after an evaluation failure
    // D91210 / D91230 findings: SEQNO of the line or item.
    std::vector<std::pair<QString, long long>> findings;
};

// Defaults of the finish classes by floor (func::Get_SiageKbnDef kind 2).
struct FinishClassDefaults {
    int interior = 0, exterior = 0, misc = 0;
    int of(const QString& room, const QString& floor) const;
};

SiageCalcResult SiageCalc_Main(platform::db::Connection& copy, int kind, BatchResolver& resolver,
                               const SiageCalcOptions& options, const FinishClassDefaults& classes,
                               calc::RunProgress& progress);

} // namespace calcporland
