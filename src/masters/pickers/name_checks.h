#pragma once
// The checks that the name-editing screens run on their grids before a save,
// and the cascades that keep the materials and specifications (`材料名称`,
// `摘要名称`) of a cost item in step when its `科目名称` row is cut,
// renumbered or pasted.
//
// The cascades work on the caller's connection to the edited name master and
// inside the caller's transaction: the caller writes its own rows and the
// cascade in one transaction and rolls all of it back when any part fails.
// They keep the rows they move in memory, so two users copying at once never
// share a scratch table.
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>

namespace Func_name {

// The code column (1) of rows 1 to the last data row of a name grid: a row
// without code but with a name (column 2) fails with "<row>行目 ｺｰﾄﾞを入力して
// ください。", a code that is no number with "<row>行目 ｺｰﾄﾞに数値を入力して
// ください。" (title "確認"; the active cell goes to column 1 of the row); two
// rows with the same trimmed code fail with "<row>行目と<row>行目でｺｰﾄﾞが重複
// しています。入力し直してください。" (title "重複ｴﾗｰ"). True when all pass.
bool Spd_CodeChk(platform::GridModel& grid);

// Whether no 科目 code in column 1 of the grid (the 科目 list of 種目
// `shumoku`) is filed under another 種目 of the master. Every conflicting row
// is shown ("<row>行目の科目ｺｰﾄﾞと種目ｺｰﾄﾞ = <種目> の科目ｺｰﾄﾞが重複しています。
// 入力し直してください。", title "重複ｴﾗｰ"); a database error is shown too and
// fails the check.
bool Spd_KamokuDupChk(platform::db::Connection& master, const platform::GridModel& grid,
                      const QString& shumoku);

// Codes as the maintenance keeps them: 種目 in 2, 科目 in 3 characters.
struct KamokuKey {
    QString shumoku;
    QString kamoku;
};

// A 科目 row cut or deleted: removes its specifications, then its materials.
bool ZaiKikaku_Delete(platform::db::Connection& master, const KamokuKey& deleted);

// A 科目 code typed over `old` under the same 種目: for 摘要名称, then
// 材料名称, when the old code has rows, the rows already under the new code
// are removed and the old code's rows take the new one. A table without rows
// under the old code is not touched.
bool ZaiKikaku_KamokuChg(platform::db::Connection& master, const KamokuKey& old, const QString& newKamoku);

// A copied 科目 row pasted as `newKamoku`: the specifications and materials
// of `copied` (read from `referenceDatabase` on the same server when it is
// not empty, else from the edited master) are filed under the new code,
// under `editShumoku` when they come from the reference master, replacing
// the rows already under that key.
bool ZaiKikaku_Copy(platform::db::Connection& master, const KamokuKey& copied, const QString& newKamoku,
                    const QString& editShumoku, const QString& referenceDatabase = {});

// Column 2 of every row of the name-addition grid that is not blank refitted
// for two lines (TK_ZAI_NM_EDIT::ZaiNm_Edit, 20 bytes when `trelvanOutVer`
// is 2, else 32) and copied to column 7.
void Refit_Names(platform::GridModel& grid, int trelvanOutVer);

} // namespace Func_name
