#pragma once
// The tables each transfer job moves, in the order it moves them.
#include <QStringList>

namespace mdlConvert {

QStringList TblList_Calc();        // project -> work file for a calculation or check (60)
QStringList TblList_CalcResult();  // work file -> project after a calculation (40)
QStringList TblList_CheckResult(); // work file -> project after a check or a failed calculation (25)
// The name-master tables of the master refresh (13).
QStringList TblList_NameMaster();

} // namespace mdlConvert
