#pragma once
// Propagation of a changed finish into the take-off: every take-off item
// (the lines of one キー１/キー２ of `O_仕上拾Ｄ９`, or of `O_仕上拾D9TYPE`)
// that copies the finish is rewritten so that line l carries finish-list
// line l (texts, codes, unit, factor) while the formula columns the user
// typed stay on their lines. Lines beyond the finish-list lines keep only
// their formulas; trailing lines without any formula data are dropped.
// Also the renumbering of the line numbers `枝番` of data brought in from
// other projects or older versions.
//
// Codes are normalised first: a part code that trims to empty is three
// blanks, any other is right-aligned in 3 with leading blanks as "0"; a
// finish code is right-aligned in 10 the same way (empty: ten zeros). A
// finish without finish-list lines leaves the take-off unchanged.
//
// Each item is rewritten in one transaction (unless the caller holds one):
// a failure never leaves an item without its lines.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QString>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace finishlist {

// The items of the open project's `O_仕上拾Ｄ９` that copy finish
// (part, finish), of room `roomKey` (0: every room). Kept lines keep their
// `行計`, added lines get one blank. A failure ends the rewrite there and is
// shown (critical icon, title "UpSListB1toD9_Err").
void Read_SiageList(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey,
                    bool unused = false);
// The same over the type take-off `O_仕上拾D9TYPE`; `行計` becomes "0".
// Failures are thrown.
void Read_SiageList2(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey);
// The two rewrites on an open connection with failures thrown, for a caller
// that holds the transaction (the finish-list save): `O_仕上拾Ｄ９` keeping
// `行計`, and the type take-off with `行計` "0".
void Read_SiageListIn(platform::db::Connection& c, const QString& partCode, const QString& finishCode,
                      qint32 roomKey);
void Read_SiageList2In(platform::db::Connection& c, const QString& partCode, const QString& finishCode,
                       qint32 roomKey);
// The rewrite of every room of the floor-wise take-off (`type` false) or
// the type take-off but the rooms in `skipped`, on an open connection with
// failures thrown; answers the skipped rooms that use the finish.
std::set<qint32> Read_SiageListExceptIn(platform::db::Connection& c, const QString& partCode,
                                        const QString& finishCode, const std::set<qint32>& skipped, bool type);
// The rewrite of every room for many finishes (part, finish) at once, as
// the two above one after the other would leave the take-off, with the
// take-off table walked once: the floor-wise take-off, and with `typeToo`
// the type take-off.
void Read_SiageListsIn(platform::db::Connection& c, const std::vector<std::pair<QString, QString>>& finishes,
                       bool typeToo);

} // namespace finishlist

namespace finishlist {

// The same over `O_仕上拾Ｄ９` of project database `database`, on a
// connection of its own; `行計` becomes "0". Failures are thrown.
void Read_SiageListDb(app::AppState& s, const QString& partCode, const QString& finishCode, qint32 roomKey,
                      const QString& database);
// The same on an open connection.
void Read_SiageListOn(platform::db::Connection& c, const QString& partCode, const QString& finishCode,
                      qint32 roomKey);

// What ReNum_Edaban renumbers: OpenProject runs ReNum_EdabanCur (`path`
// unused); NamedProject propagates every finish of the finish list of the
// project database that `path` names (the part after its last separator,
// without ".001" and ".MDF") into all its rooms.
enum class EdabanScope { OpenProject = -1, NamedProject = 0 };
// Failures are thrown.
void ReNum_Edaban(app::AppState& s, const QString& path, EdabanScope scope);
// Renumbers `枝番` of every take-off line of the open project: counting from
// 1 within each run of lines that starts at a line carrying a finish-list
// code, and moves the matching lines of `O_仕上ﾘｽﾄB2` along. Failures
// are thrown.
void ReNum_EdabanCur(app::AppState& s);
// The same on the project connection `project` (inside the caller's
// transaction when one is open). `listRows` tells whether
// `O_仕上ﾘｽﾄB2` holds any row when the caller has asked already; without
// it the renumbering asks (only when there are take-off lines).
void ReNum_EdabanCur(platform::db::Connection& project, std::optional<bool> listRows = std::nullopt);

} // namespace finishlist
