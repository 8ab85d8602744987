#pragma once
// The portion heads of a calculation: 部分鑑 of the calculation copy
// rebuilt from the portion outline O_建物部分別A3, one row per work type,
// portion level 1, portion level 2 and summary code, each with its name
// (from the copy's own name tables, else the project's name master) and a
// running number in writing order. The portion summary reads it. Beside
// it, the older filling of the finish list from the finish-list file.
#include "platform/db/connection.h"

namespace maesyori {

// `names` is the local copy of the name master (nullptr: the copy's names
// only). One transaction on the copy; throws platform::Error (nothing changed).
void Kan_Create(platform::db::Connection& copy, platform::db::Connection* names);

// The older filling of a work file's finish list `O_仕上ﾘｽﾄB1` from the
// finish-list file `list` (its finishes `仕上ｺｰﾄﾞF上位` and their lines
// `仕上ﾘｽﾄF下位`): every finish that the take-off lines `O_仕上拾Ｄ９` use,
// that the list lacks and that the file holds, appended with all its lines
// under the next `連番`; codes compared as three digits ("000" when blank).
// The caller hands the project's finish-list file. One transaction on
// `work`; answers the lines written (0: nothing to add); throws
// platform::Error (nothing changed).
int B1Fill_Create(platform::db::Connection& work, platform::db::Connection& list);

} // namespace maesyori
