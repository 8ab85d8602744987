#pragma once
// The two switch dialogs of the options menus, apart from their windows:
// - 名称ﾏｽﾀ-設定 (`Frm_Opt_NMst`): whether a new project takes the name
//   master's names into its name additions (`V4_Opt_名称ﾏｽﾀｰ取込` of every
//   `オプションＶ４` row of the basic-information database) and which name
//   picker opens first (`TEVQZ8.ini` [MASTER_SANSHO] SANSHO_KIND);
// - ｴﾗｰ表示設定 (`Frm_Opt_ErrSListDsp`): whether the error list opens the
//   finish take-off with the finish list (`ｴﾗｰ表示画面設定` of every
//   `オプションＶ２` row of the system defaults or of a project).
#include "platform/db/connection.h"

#include <optional>

namespace OptNMst {

// 0 take the names over ("名称を取り込む"), 1 do not; 0 without a row or
// for Null.
int readTakeIn(platform::db::Connection& system);
// Writes `value` into every row. Throws platform::Error.
void writeTakeIn(platform::db::Connection& system, int value);
// SANSHO_KIND of the settings file: 0 the additions first, else 1.
int readSanshoKind();
// Writes it as text; false when the file did not take it.
bool writeSanshoKind(int kind);

} // namespace OptNMst

namespace OptErrSList {

// 0 open the take-off and show the list, 1 show the list only (Null as 0);
// none when the table has no row.
std::optional<int> read(platform::db::Connection& c);
// Writes `value` into every row. Throws platform::Error.
void write(platform::db::Connection& c, int value);

} // namespace OptErrSList
