#pragma once
// The input tables of the calculation copy made ready for the checks and the
// calculation, which read their columns as texts: no listed column holds
// Null (it becomes one blank), number columns held as text have their
// blanks turned into zeros ("  -5" -> "-005", blanks only kept), and some
// empty code columns take a default. One entry per data area; each runs in
// one transaction on the copy and throws platform::Error (nothing changed).
//
// Also the three fixed rows of 内外名称 in the copy.
#include "platform/db/connection.h"

namespace NtS_B1 {
// O_仕上ﾘｽﾄB1; an empty specification class takes the finish name's cost item.
void B1_Main(platform::db::Connection& copy);
} // namespace NtS_B1

namespace NtS_C1 {
// O_建具拾C1; the cost-item class of a fitting's symbol row carried to the
// row right after it, an empty specification class from the name's cost item.
void C1_Main(platform::db::Connection& copy);
} // namespace NtS_C1

namespace NtS_D19 {
// O_仕上拾Ｄ１, then O_仕上拾Ｄ９ (the type take-off tables are not visited).
void D19_Main(platform::db::Connection& copy);
} // namespace NtS_D19

namespace NtS_E19 {
// O_木材拾E1, then O_木材拾E9 with the default cost items of 科目設定
// (木材本体, 木材塗装; "140" and "220" without a row).
void E19_Main(platform::db::Connection& copy);
} // namespace NtS_E19

namespace calc {
// Adds to 内外名称 of the copy each of the rows 001, 002 and 003 that it
// lacks, named as in the name master `names` (empty when the master, or the
// master itself, has none: nullptr).
void NaigaiMst_Copy(platform::db::Connection* names, platform::db::Connection& copy);
} // namespace calc
