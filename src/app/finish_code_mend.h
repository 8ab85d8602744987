#pragma once
// Short finish codes widened to their stored form when a project opens.
//
// The finish list keys a finish by its part code and the ten-character form
// of its finish code, filled with "0" (Edit_S1::SiageCd_Fmt); its save
// deletes and inserts by that form, and the take-off lines meet their
// finish by the same two codes. Projects converted from optical-reader
// sheets and Ver.1 files by earlier builds hold the sheet's short digit
// codes ("001") instead, so a save of such a finish made a second row and
// left the first behind.
//
// WidenShortFinishCodes rewrites those codes once, in one transaction, in
// the finish list `O_仕上ﾘｽﾄB1` (仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) and the
// take-off lines `O_仕上拾Ｄ９` (仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上) together,
// so that every line keeps meeting its finish:
// - only a code whose trimmed text is all digits and differs from its
//   stored form is widened ("001" → "0000000001", "000" → "0000000000");
//   blank, lettered and ten-character codes stay;
// - a short code is left as it is in all four columns when its stored form
//   is already held by any of them, or when another short code widens to
//   the same form, since widening would join two codes into one (a finish
//   named through the list by an earlier build holds both forms);
// - a second run finds nothing to do.
#include "platform/db/connection.h"

namespace kyotu {

// The number of distinct codes widened; 0 when nothing was short. A
// failure rolls everything back and is thrown to the caller.
int WidenShortFinishCodes(platform::db::Connection& c);

} // namespace kyotu
