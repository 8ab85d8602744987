#pragma once
// The proof checks of the fittings of a run, over the flat fitting rows
// O_建具拾C1 of the calculation copy (both take-off kinds, in タイプ区分,
// 連番, 枝番 order). A fitting is a run of lines: its first line carries the
// symbol and the width side, the second the height side, further lines
// only items; the kind of a line follows from the symbol column alone.
// Every line is tested against the ordered entry lists of its kind; every
// failed entry becomes one row of ﾌﾟﾙｰﾌｴﾗｰ with the line's SEQNO and area
// (建具拾い, ﾀｲﾌﾟ建具). Lines are never changed; only the name lookups copy
// master-only names into the project's name tables of the copy.
//
// The simplified check (C1_LiteChk) tests symbols, codes, names, the
// cost-item structure, floors, finish classes and the blank columns of
// second and continuation lines; the full check (C1_CHK) the sizes, counts,
// formulas and the surroundings rules, and registers the names the items
// use. Only C10010 and C10220 are tested by both on the same lines; C10380
// by the simplified check on second lines and by the full one on
// continuation lines.
//
// Each check is one transaction on the copy, committed at its end and when
// it fails; a failure is passed on, so the run ends as failed instead of
// reading a partial table as clean. The codes, floors, types and names are
// read once per check; no query is made per line.
#include "calc/proof/check_run.h"

#include <QStringList>

namespace C1_CHK {

// Returns 99 when a finding of level E was written, else 0 (also for an
// empty table). Throws platform::Error.
int C1Ck_Main(proof::CheckRun& run);
// Every code the full check can write.
QStringList Codes();

} // namespace C1_CHK

namespace C1_LiteChk {

int checkLiteMainC1(proof::CheckRun& run);
QStringList Codes();

} // namespace C1_LiteChk
