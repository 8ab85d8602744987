#pragma once
// The rebuild of the finish take-off lines of a work file from the current
// finish list, run before the calculation copy is made when the user asked
// for it (Ctrl+Alt+T).
#include "platform/db/connection.h"

namespace bat_main {

// Every item (room and item number) of O_仕上拾Ｄ９ that names a finish of
// the list (its list codes equal a list line's 仕上ﾘｽﾄ部位ｺｰﾄﾞ and
// 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) is walked beside the lines of that finish (仕上表 codes
// from the item's list codes, leading blanks as "0", 連番, 枝番, SEQNO
// order): each pair gets the finish columns of the list line, memo,
// automatic formula and formula kept; list lines left over become new take-off
// lines of the item; take-off lines left over without a list code are
// deleted when memo, automatic formula and formula are blank, else cleared
// of their finish columns. Each item is walked once. The branch numbers of
// the take-off are re-keyed afterwards. One transaction for the lines;
// throws platform::Error (lines unchanged).
void D9_ReCreate(platform::db::Connection& work);

} // namespace bat_main
