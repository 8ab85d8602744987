#pragma once
// The finish-list check of a run (`B1_CHK`): every line of O_仕上ﾘｽﾄB1 of
// the calculation copy against the single-column and pair rules of the
// list, in the order of its SEQNO. A line whose 振替科目 is blank first
// takes its 仕上名称ｺｰﾄﾞ科目; names found only in the name master are copied
// into the project's name tables of the copy by the lookups. Every broken
// rule becomes one row of ﾌﾟﾙｰﾌｴﾗｰ through the common writer; the walk never
// stops at a fault, only at the user's stop.
#include "calc/proof/check_run.h"

namespace B1_CHK {

// Returns 99 when a finding of level E was written, else 0.
int B1Ck_Main(proof::CheckRun& run);

} // namespace B1_CHK
