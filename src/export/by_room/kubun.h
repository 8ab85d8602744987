#pragma once
// The by-part-by-room export once per finish class: the classes found in the
// summary, their running numbers and the class level each class's statement
// gets under the project's top level.
#include "export/run_state.h"

namespace modOutTrv {

// The finish classes of `部位別部屋別集計` in the text order of 仕上区分ｺｰﾄﾞ,
// one entry per code, into kubunCodeAry and kubunNameAry: the name is that of
// the 区分名称 row whose 分類3 is the code padded with zeros to three digits
// (the first in the table's key order of several), empty when there is none. Throws platform::Error.
void SiageKbnList_Get(TrvRunState& st, Connection& project);

// The running number of a class as three digits: 1 gives "001".
QString KubunNo_Text(int i);

// The class level of class `i` (1-based) in the statement: every line below
// the top level moves one level down under the class line, which is made
// from the first top-level line ("S", 部位名 twenty blanks and the class
// name, 1 式, 科目コード and Ｕコード１ the class number); from the second
// class on the top-level lines are dropped (the file carries them once).
// No class line without a top-level line. False, with the statement
// unchanged, when a line would pass the twelfth level.
bool SiageKbnKaisou_Ins(Statement& s, int i, const QString& kubunName, const QString& kubunNoText);

} // namespace modOutTrv
