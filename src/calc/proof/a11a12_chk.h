#pragma once
// The outline check of a run: the floor make-up (O_共通概要A12), the finish
// classes (O_概要２), the cost-item structure (O_概要３), the portions
// (O_建物部分別A3) and the building types (O_建物ﾀｲﾌﾟA4), each row tested
// against the rule list of its table by one evaluator, plus the type
// coexistence and the portions of the fittings. Findings go through the
// common proof-error writer with the table's pair number.
#include "calc/proof/check_run.h"

namespace A11A12_CHK {

// Returns 99 when a finding of level E was written, else 0.
int Main(proof::CheckRun& run);

} // namespace A11A12_CHK
