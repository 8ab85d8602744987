#pragma once
// The checks of the timber and painting take-off of a run: the rooms
// (O_木材拾E1) and then their lines (O_木材拾E9) of the calculation copy,
// each row against the rule list of its table. The full check runs in the
// full phase of a run, the simplified one (a subset of the rules and no
// pair rules) among the simplified checks of a check-and-calculate run.
// Room numbers may occur once per floor and finish class: the rooms are
// grouped by finish class and number before the walk, and each room marks
// the floors it occupies. The checks change no take-off data; only the
// name lookups copy master-only names into the project's name tables of
// the copy. Every broken rule becomes one row of ﾌﾟﾙｰﾌｴﾗｰ.
#include "calc/proof/check_run.h"

namespace E1E9_CHK {

// Returns 99 when a finding of level E was written, else 0.
int Main(proof::CheckRun& run);

} // namespace E1E9_CHK

namespace E1E9_LiteChk {

int Main(proof::CheckRun& run);

} // namespace E1E9_LiteChk
