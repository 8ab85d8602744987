#pragma once
// A project of version 3.2, 3.5 or 4.0 read into a new project of this
// version (`Ver3Conv_In`, kind 0): the source (a data file of the older
// layout, as an FDD save-format choice leaves it) probed and its version row
// checked, then the new project built from the empty template as a work file
// and filled in one transaction (`Ver3Tbl_Conv`: the 29 or 36 tables of the
// version, by column name, with the fixed values of the columns the older
// versions lacked, the option row's master names, the cost-item settings'
// `建具内装`, line breaks taken out of the names, the finish list's detail
// branches renumbered), the fittings rebuilt, the exterior rooms' shape
// types and the extra specification lines cleared; only a whole project is
// put in place and registered. A stop or a failure leaves nothing.
#include <QString>
#include <memory>

namespace app { struct AppState; }
namespace platform::db { class Connection; }
namespace mdlConvert { class VerConvProgress; }

namespace modVer3Conv {

enum class InOutcome { Done, Refused, Exists, Stopped, Failed };

// The table conversion of a project from `source` (older layout of the
// version) into `target` (the current layout), inside the caller's
// transaction. Returns false when `progress` asked for a stop before a
// table. Throws platform::Error naming the table at the first fault.
// With `costItemMaster` the project's cost-item settings are completed from
// it (`KamokuSet_Fill`).
bool Ver3Tbl_Conv(platform::db::Connection& source, platform::db::Connection& target, int versionCode,
                  mdlConvert::VerConvProgress* progress = nullptr, platform::db::Connection* costItemMaster = nullptr);

// The project's cost-item settings after their copy: `建具内装`, which the
// older versions lacked, becomes three blanks in every row, then each item
// of the first row that is Null or blank takes the value of the master's
// first row (so `建具内装` is the master's). No row: nothing changes.
void KamokuSet_Fill(platform::db::Connection& target, platform::db::Connection& master);

// The detail branches of the finish list: rows of one `振替科目`,
// `集計ｺｰﾄﾞ` and `細目内１` (trimmed) numbered 0, 1, 2 … in the order of
// `キー１`, in all 36 branch columns.
void DetailBranches_Renumber(platform::db::Connection& target);

// A transfer cost item of the Ver.3.2/3.5 finish-list files, one letter
// "A" to "Y", as the three-digit code of this version ("010" … "250");
// anything else three blanks.
QString TransferCodeOfLetter(const QString& letter);

// The finish list of a Ver.3.2 or Ver.3.5 finish-list file rebuilt from its
// lower-level reference table (one row per line, read by part code, finish
// code and line order) into `target`'s emptied `O_仕上ﾘｽﾄB1`: lines of one
// part and finish code make one finish numbered from 1, its lines from 1,
// only the first carrying the list codes and the rule; part "000" three
// blanks; the line's detail code right-aligned to 5 bytes in all 36 detail
// columns. False when `progress` asked for a stop between lines.
bool SiageListRef_Conv(platform::db::Connection& source, platform::db::Connection& target,
                       mdlConvert::VerConvProgress* progress = nullptr);

// The unit master of the older server whose share is `shareRoot`:
// `Q40_単位ﾏｽﾀｰ` in its Ver.4.0 masters' folder (the one unit master such a
// server keeps for the imports of every version), a data file of this
// system's format holding `単位ﾏｽﾀｰ`. Null after "｢単位ﾏｽﾀｰ｣が開けません．
// 処理を中止します．" (error icon) when it is missing, of another format or
// unreadable.
std::unique_ptr<platform::db::Connection> Ver3TaniMst_Open(const QString& shareRoot);

// The import of the data file `dataFile` as the new project `newName` (no
// prefix) in the current folder. Refused: after its message (a foreign
// data file, no older project, a version row of another version); Exists:
// a project of that name is in the tree (nothing shown). The fittings'
// rebuild reads the current unit master for a save-format source
// (`saveFormat`), the older server's (Ver3TaniMst_Open) for a file of that
// server's share; Failed, nothing made, when that one cannot be opened.
InOutcome Ver3Conv_In(app::AppState& s, const QString& dataFile, const QString& newName, int versionCode,
                      mdlConvert::VerConvProgress* progress = nullptr, bool saveFormat = true);

// The import of the master data file `dataFile` of `kind` (1 name master,
// 2 unit, 3 use, 4 structure master, 5 finish-list file, 6 cost-item
// settings). Kinds 1 and 5 make the new master `Q80_<newName>`
// from its template, put in place only when filled; kinds 2, 3, 4 and 6
// replace the tables of the live master in one transaction, so that a stop
// or a failure leaves it as it was. The caller holds the master's lock.
InOutcome Ver3MstConv_In(app::AppState& s, const QString& dataFile, int kind, int versionCode, const QString& newName,
                         mdlConvert::VerConvProgress* progress = nullptr);

} // namespace modVer3Conv
