#pragma once
// The conversion of one Ver.2 project file (a Jet database of version 2, or
// an SQLite file as this system writes it) into a new project of this
// version, shown on the conversion window "Ver.2データ変換".
//
// Main2 reads the file into a work copy (worktransfer/v2_import.h), builds
// the new project from the empty template as a work file, runs every step
// below on it in one transaction and registers the project only when all of
// them have succeeded (projects::CreateFilledProject): a failure or a stop
// leaves no database, register row or work file, and its message names the
// step and, for a row, the table and the row.
//
// The steps, in their order on the new project:
// - the option tables reset to the system defaults;
// - twenty tables copied as they are (V2TableList), a table the old file
//   lacks keeping the template's rows; the outline tables' running numbers
//   and row locks cleared (V2Trans_SEQNO_CLA);
// - the finish list with new keys and 36 detail columns (V2Trans_KeySet_B1),
//   the rooms and take-off lines (V2Trans_KeySet_D1D9), the timber rooms and
//   lines (V2Trans_KeySet_E1E9);
// - five options of the old `オプションＶ２` (V2Trans_OptionV2), the cost-item
//   structure `O_概要３` and the summary settings of `オプションV4`
//   (V2Trans_A3Set);
// - the old flat fitting table into bodies and surroundings
//   (V2Trans_TateguC1);
// - the master file names turned into database names (V2Trans_MstName) and
//   the version row (V2Trans_Version);
// - the exterior rooms' shape types cleared (told after the registration
//   with their SEQNO) and the fittings' display formulas, counts and the
//   finish list's detail items rebuilt with the unit master
//   (legacy/tategu_rebuild.h); the fittings of a file this system wrote
//   keep their formulas and only the detail items are rebuilt.
//
// Columns are read by name (width-insensitive); a column the old file lacks
// reads as Null. A file this system wrote carries the columns of this
// version beside those of version 2: its finish lines' 36 detail codes and
// its timber lines' `余長個所` are taken as they stand where the old single
// detail code `細目` and the mark `割増` are missing.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace app {
struct AppState;
}
namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
}
namespace worktransfer {
class TableMover;
}

namespace Frm_Ver2_T {

// Converts `V2FileName` into the new project database `V3FileName`
// ("Q80_" + name) in the current folder. 0 when the project was made and
// registered; 1 when it was refused (a project of that name in the tree,
// an unreadable file) or failed, after its message. `pSflg` is the kind the
// caller's check found (legacy/v2_file_kind.h); no step depends on it.
std::uint8_t Main2(app::AppState& s, const QString& V2FileName, const QString& V3FileName, std::uint8_t pSflg);

// The twenty tables copied unchanged, in their order.
QStringList V2TableList();

// The import steps from the work copy `source` into the new project
// `target`, inside the caller's transaction; `mover` moves from `source`
// into `target` (made before the transaction began). Throws platform::Error.
void OldData_Imp_Proc(platform::db::Connection& source, platform::db::Connection& target,
                      worktransfer::TableMover& mover, platform::Messages& box);

// The optical-reader form of the import stage: the text `MdbPath` copied
// into a private work folder (and removed again, whatever happens; nothing
// of it is read), the optical-reader work tables created in `target`, the
// finish list, rooms and lines and timber with new keys from the Ver.2 work
// copy `source`, and the work tables dropped, all in one transaction on
// `target`. True when done; a failure shows "<number>: <description>"
// (error icon) and leaves `target` as it was.
bool OldData_Imp_Proc_OCR(const QString& MdbPath, platform::db::Connection& source, platform::db::Connection& target,
                          platform::Messages& box);

void V2Trans_SEQNO_CLA(platform::db::Connection& target, const QString& table);
void V2Trans_KeySet_B1(platform::db::Connection& source, platform::db::Connection& target);
void V2Trans_KeySet_D1D9(platform::db::Connection& source, platform::db::Connection& target);
void V2Trans_KeySet_E1E9(platform::db::Connection& source, platform::db::Connection& target);
// Shows the timber-standard warning through `box` when the old file asks
// for the old standard.
void V2Trans_OptionV2(platform::db::Connection& source, platform::db::Connection& target, platform::Messages& box);
void V2Trans_A3Set(platform::db::Connection& target);
// The same with the cost items read from `itemsTable` of `itemsSource`.
void V2Trans_A3Set(platform::db::Connection& target, platform::db::Connection& itemsSource, const QString& itemsTable);
// The summary layout of a structure written as work type, cost item and
// summary code, so that the outline screen and the calculation read it:
// `V4_Opt_科目別集計ﾀｲﾌﾟ` 1, the elements "1", "3", "5" and three single blanks.
void V2Trans_A3Layout(platform::db::Connection& target);
// The old flat fitting table (copied with the tables) rebuilt into bodies
// and surroundings (legacy/tategu_c1.h, the version-2 road).
void V2Trans_TateguC1(platform::db::Connection& target);
// True when the work copy's flat fitting table carries this version's
// formulas (a file this system wrote): its fittings need no formula rebuild,
// only the finish list's detail items.
bool V2CarriesCurrentFittings(platform::db::Connection& source);
void V2Trans_MstName(platform::db::Connection& target);
void V2Trans_Version(platform::db::Connection& target);

// The text of the timber-standard warning.
QString OldTimberStandardText();

} // namespace Frm_Ver2_T
