#pragma once
// The preparation of the project's take-off tables before the work file of a
// run is built, in one transaction on the project (a stop or a failure
// leaves every table as it was):
// - D9NoHead_Del: take-off lines whose room is gone are deleted;
// - Refresh: blank code columns filled to their width;
// - SeqNoSet_D19: rooms and lines of both take-off kinds renumbered
//   (連番/枝番 from the keys, the exterior and miscellaneous rooms moved
//   behind the others once, one SEQNO sequence of rooms and their lines);
// - KeyCreate: the finish list's 連番, 枝番 and SEQNO, the timber rooms'
//   and lines' 連番, 枝番 and SEQNO, the specification columns trimmed.
// The check-only preparation leaves out the first two.
#include "calc/run/steps.h"

namespace calc {

// True when done; false when stopped (nothing changed). Throws
// platform::Error on a failure (nothing changed).
bool PrepareProject(platform::db::Connection& project, bool fullRun, RunProgress& progress);

// SEQNO of O_建具拾C1 in the work file: 1, 2, ... per タイプ区分 in 連番, 枝番 order.
void SeqNoSet_C1(platform::db::Connection& work);

} // namespace calc
