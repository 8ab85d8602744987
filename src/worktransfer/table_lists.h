#pragma once
// The tables each transfer job moves, in the order it moves them.
#include <QStringList>

namespace mdlConvert {

QStringList TblList_Calc();        // project -> work file for a calculation or check (60)
QStringList TblList_CalcResult();  // work file -> project after a calculation (40)
QStringList TblList_CheckResult(); // work file -> project after a check or a failed calculation (25)
QStringList TblList_All();          // project -> a work file made from the template (77)
QStringList TblList_BuiSum();       // project -> the print copy before the summary run (29)
QStringList TblList_KamSum();       // project -> the print copy before the per-floor summary (20)
QStringList TblList_OtherOut();     // project -> the print copy before the by-part-by-room export (63)
QStringList TblList_SumResult();    // print copy -> project after the summary run (11)
QStringList TblList_KamSumResult(); // print copy -> project after the per-floor summary (2)
QStringList TblList_OtherResult();  // print copy -> project: the other summary (2)
QStringList TblList_ProofErr();     // project -> the print copy: the proof errors (1)
// The name-master tables of the master refresh (13).
QStringList TblList_NameMaster();

} // namespace mdlConvert
