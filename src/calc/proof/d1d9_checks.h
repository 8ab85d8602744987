#pragma once
// The checks of the finish take-off of a run, rooms and lines of one
// take-off kind (false ordinary, true type): the simplified checks
// (D1D9_LiteChk: floors, room numbers, portions, finish classes; the
// registration of the lines' summary codes) and the full checks
// (chksiaged1d9: the rooms' source rooms, names, counts, shapes, dimensions
// and symbols; the lines' codes, names, units, factors, flags, formulas,
// deductions, cost items and summary codes). Each writes its findings into
// ﾌﾟﾙｰﾌｴﾗｰ of the run's copy in one transaction, walks rooms by 連番, 枝番
// and lines by 連番Ｄ１, 連番Ｄ９, 枝番, and ends early when the user stops.
#include "calc/proof/check_run.h"

namespace D1D9_LiteChk {

void checkLiteMainD1(proof::CheckRun& run, bool type);
void checkLiteMainD9(proof::CheckRun& run, bool type);

} // namespace D1D9_LiteChk

namespace chksiaged1d9 {

// Leaves the room list of the kind in run.rooms for the line check.
void checkMainD1(proof::CheckRun& run, bool type);
void checkMainD9(proof::CheckRun& run, bool type);

// The room rules shared by both room checks; each writes the pending code
// for the current room (run.state.rsD1).
void ChkKaiCodeForm(proof::CheckRun& run, const QString& floor, const QString& code);
bool ChkNumCode(proof::CheckRun& run, const QString& text, const QString& code);
void ChkKaiKousei(proof::CheckRun& run, const QString& floor, const QString& code, bool emptyCode);
void ChkKaibetuCode(proof::CheckRun& run, const QString& floor, const QString& code1, const QString& code2);

// Uses of room symbols in a formula: the symbol standing alone, outside the
// fitting dimensions ":…H" and ":…W". `firstOnly` stops at the first use.
bool UsesRoomSymbol(QStringView formula, QChar symbol);

} // namespace chksiaged1d9
