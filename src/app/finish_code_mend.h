#pragma once
// The stored forms of earlier builds mended when a project opens, once.
//
// The finish list keys a finish by its part code and the ten-character form
// of its finish code, filled with "0" (kyotu::SiageCd_Fmt); its save
// deletes and inserts by that form, and the take-off lines meet their
// finish by the same two codes. Projects converted from optical-reader
// sheets and Ver.1 files by earlier builds hold the sheet's short digit
// codes ("001") instead, so a save of such a finish made a second row and
// left the first behind.
//
// WidenShortFinishCodes rewrites those codes, in one transaction, in the
// finish list `O_仕上ﾘｽﾄB1` (仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) and the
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
//
// Earlier builds also stored "000" in the halves of the material and
// specification codes of lines without a code (a formula line of its own,
// a material row with a name alone), where a line keeps blanks; the proof
// check then took such a formula line for an item line without a name.
// MendStoredLines blanks those halves in the take-off lines of both kinds
// and their backups, in the same transaction as the widening.
//
// BlankZeroCodeHalves does the blanking alone, inside the caller's
// transaction: the docking of another project's lines calls it, since the
// lines it brings may be of an earlier build.
//
// MendStoredLinesOnce runs it when a project opens, unless the project's
// version row (`バージョン`.DBVer) already records it, and records it in
// that transaction; a text-table load sets DBVer to 0, so loaded data is
// mended at its next opening.
#include "platform/db/connection.h"

#include <optional>

namespace app {

// What one mend changed.
struct StoredLinesMend {
    int codesWidened = 0;    // distinct short finish codes widened
    long long halvesBlanked = 0; // "000" code halves stored as blanks
};

// The number of distinct codes widened; 0 when nothing was short. A
// failure rolls everything back and is thrown to the caller.
int WidenShortFinishCodes(platform::db::Connection& c);

// The widening and the blanking of "000" halves in one transaction, with
// DBVer raised to kStoredLinesMended when the version row has less. A
// failure rolls everything back and is thrown to the caller.
StoredLinesMend MendStoredLines(platform::db::Connection& c);

// The number of "000" halves stored as blanks. Errors are thrown.
long long BlankZeroCodeHalves(platform::db::Connection& c);

// The schema step DBVer records once the lines are mended.
inline constexpr int kStoredLinesMended = 1;

// MendStoredLines unless DBVer already records it; nothing when it does.
// A failure is thrown, and the next opening tries again.
std::optional<StoredLinesMend> MendStoredLinesOnce(platform::db::Connection& c);

} // namespace app
