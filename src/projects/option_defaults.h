#pragma once
// The option and settings tables of a new project, reset from the system
// defaults: the creating command (new project, projects from outside CSV
// files, conversions of older data) empties the project's copies and fills
// them from the basic-information database `Q80_ＱＺ基本情報`, the fittings
// master `Q80_建具ﾏｽﾀｰ` and the cost-item settings `Q80_科目設定`.
//
// Order of a new project: Opt_SetDefault, the creation-time schema step,
// then KamokuSet_Copy, JidoEnzan_Copy and MemoryShiki_Copy; the name-table
// copy and the open lock then read the master choice from the fresh row.
//
// Each column is copied under its own name, and only the columns each table
// lists: a column added later by a schema step keeps its own default. A
// text column's empty source value becomes "", a number column's 0 (or the
// number named for it), the few columns copied unchanged keep Null.
//
// No transaction spans the tables: a failure ends the operation there and
// is thrown (platform::Error); tables already reset stay reset.
#include "app/appstate.h"
#include "platform/db/connection.h"

#include <QString>

namespace projects {

// Empties and refills, in this order, `オプション`, `オプションＶ２`,
// `オプションＶ３`, `オプションＶ４`, `オプションＶ５`, `ロス率`,
// `資料数量設定`, `自動部位設定`, `大小部位定義`, `部位ｺｰﾄﾞ設定`,
// `建具関連ﾏｽﾀｰ` and `ﾏｲﾅｽ部位設定` of the project. The defaults are read
// through the sign-in connection s.cnSystem (opened through s.openDatabase
// when it is not set); `建具関連ﾏｽﾀｰ` from `Q80_建具ﾏｽﾀｰ`. `オプションＶ３`
// and `オプションＶ４` take the default row whose キー is 1, or a fixed row
// when there is none, and end with exactly one row.
void Opt_SetDefault(app::AppState& s, platform::db::Connection& project);
// The same on a connection of its own to project database `database`.
void Opt_SetDefault(app::AppState& s, const QString& database);

} // namespace projects

namespace projects {

// `科目設定`: emptied, then the first row of `科目設定` of `Q80_科目設定`
// (nothing when that holds none).
void KamokuSet_Copy(app::AppState& s, platform::db::Connection& project);
// `自動演算式`: emptied, then every default row of the basic information.
void JidoEnzan_Copy(app::AppState& s, platform::db::Connection& project);
// `ﾒﾓﾘ式物件`: emptied, then every row of `ﾒﾓﾘ式マスター` as a project-wide
// formula of normal take-off (タイプ区分 0, キー１ 0, 計 0).
void MemoryShiki_Copy(app::AppState& s, platform::db::Connection& project);

// The same three on a connection of their own to `database`.
void KamokuSet_Copy(app::AppState& s, const QString& database);
void JidoEnzan_Copy(app::AppState& s, const QString& database);
void MemoryShiki_Copy(app::AppState& s, const QString& database);

} // namespace projects
