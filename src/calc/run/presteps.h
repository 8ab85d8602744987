#pragma once
// The preparation of the project's take-off tables before the work file of a
// run is built, in one transaction on the project (a stop or a failure
// leaves every table as it was):
// - D9NoHead_Del: take-off lines whose room is gone are deleted;
// - Refresh: blank code columns filled to their width;
// - SeqNoSet_D19: rooms and lines of both take-off kinds renumbered
//   (連番/枝番 from the keys, the exterior and miscellaneous rooms moved
//   behind the others once, one SEQNO sequence of rooms and their lines);
// - SeqNoSet_All: SEQNO of the outline tables (finish classes, cost-item
//   structure, building parts and types) 1, 2, ... in their screens' order,
//   and of the fitting bodies and their items by the project's procedures;
// - KeyCreate: the flat fitting rows O_建具拾C1 rebuilt (TateguC1_Create),
//   the finish list's 連番, 枝番 and SEQNO, the timber rooms' and lines'
//   連番, 枝番 and SEQNO, the specification columns trimmed.
// A row (or the flat rows) holding what it would be given already is not
// written again. On a SQLite project with a write-ahead log three reads run
// on a thread of their own, through a connection of their own, from the
// step's start on: the later half of the blocks of the check whether the
// flat rows stand, the timber rows whose numbers change (when they are few),
// and (a full run) the bases the ordinary take-off lines hold; the steps
// before each write nothing it reads, so each reads what the step would.
// The check-only preparation leaves out the first two.
#include "calc/run/steps.h"

#include <QStringList>

namespace calc {

// True when done; false when stopped (nothing changed). Throws
// platform::Error on a failure (nothing changed).
bool PrepareProject(platform::db::Connection& project, bool fullRun, RunProgress& progress);

// 規格名称２..５０ then 規格コード２..５０: the further names and codes of the
// specification-line tables (fittings, finish list, timber).
QStringList SpecLineColumns();

// TateguC1_Create: O_建具拾C1 rebuilt from the fitting bodies and their
// surroundings items of both take-off kinds (タイプ区分 0 from O_建具拾１ and
// O_建具拾２, 1 from the TYPE twins): per fitting, in body キー２ order,
// max(2, items) rows numbered 連番 (fittings of a kind from 1) and 枝番 1, 2,
// ...; row 1 carries the body's width data, row 2 its height data, later
// rows blank body columns; every row one item in item キー２ order, or blank
// item columns with the body's キー１ and the row's 枝番 as 規格用キー. On the
// caller's transaction; SEQNO is left to the run. The rows go in a batch
// at a time as they are made, from the bodies and their items read side by
// side a block of fittings at a time, so that only the fitting at hand (on
// a server the block's bodies and items) is held. A table that holds these
// rows already, value for value, in their order (on SQLite in the places
// the rebuild gives them) and nothing else, is left as it is. Throws
// platform::Error.
void TateguC1_Create(platform::db::Connection& project);

// TateguC1_Reverse: the fitting tables of both take-off kinds (O_建具拾１,
// O_建具拾２ and their TYPE twins) emptied and rebuilt from the flat rows of
// O_建具拾C1, fitting by fitting in 連番, 枝番, SEQNO order: a fitting's
// first row gives a body (キー１ and キー２ 1, 2, ... in that order, LOGIN
// empty) with its width data, the second adds the height data, and every
// row with a material class gives one surroundings item (キー２ 1, 2, ...
// within the fitting), the split codes joined again. One transaction on the
// project. Throws platform::Error (nothing changed).
void TateguC1_Reverse(platform::db::Connection& project);

// KeyCreate alone, in one transaction on the project: the flat fitting
// rows rebuilt and the finish list's and the timber take-off's keys
// renumbered as the run does. Throws
// platform::Error (nothing changed).
void KeyCreate(platform::db::Connection& project);

// CalcPre_KikakuSet: the fitting specification lines of both take-off kinds
// (O_建具拾３, O_建具拾3TYPE) without any further name or code deleted, the
// blank names and codes of the rest made empty texts, then the print twins
// P_建具拾３, P_仕上ﾘｽﾄB2 and P_木材拾E91 refilled from their tables; one
// transaction on the project. Throws platform::Error (nothing changed).
void CalcPre_KikakuSet(platform::db::Connection& project);

// The keys the summary-only run renumbers in the local work file before it
// copies it, on the caller's transaction.
// B1_KeyRenum: 連番 and 枝番 of the finish list: rows in 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ,
// 枝番 order; a row whose part or finish code differs from the row before
// (a Null code never does) starts the next group (連番 + 1, 枝番 1), any
// other row counts on in its group.
void B1_KeyRenum(platform::db::Connection& work, RunProgress& progress);

// D1D9_KeyRenum: the rooms (O_仕上拾Ｄ１ by キー２) numbered 1, 2, ... in 連番; one running
// 枝番 for rooms and their lines together, each room followed by its lines
// (by キー２), which take the room's 連番 as 連番D1 and their own キー２ as
// 連番D9. Three rooms of two lines each give the rooms 枝番 1, 4, 7.
void D1D9_KeyRenum(platform::db::Connection& work, RunProgress& progress);

// SEQNO of O_建具拾C1 in the work file: 1, 2, ... per タイプ区分 in 連番, 枝番 order.
void SeqNoSet_C1(platform::db::Connection& work);

// 材料区分 of O_建具拾C1 in the work file a blank on every row whose item
// texts (名称科目, 名称材料, 規格分類, 規格ｺｰﾄﾞ, 附属材料名称, 附属規格名称,
// 単位) are all Null or blanks.
void MarkItemlessRows_C1(platform::db::Connection& work);

} // namespace calc
