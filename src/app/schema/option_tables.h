#pragma once
// The option and settings tables: the one-row option tables `オプション` to
// `オプションＶ４`, the switches of `オプションＶ５`, the timber loss rates, the
// part settings of the conditions dialog, the print selection, the version
// row, the input-edit flags and the register of calculation backups.
//
// The basic-information database holds the system defaults of the option and
// settings tables in the same layout as a project; a new project's copies are
// emptied and filled from them. `資料数量設定`, `科目設定`, `自動演算式` and
// `ﾒﾓﾘ式マスター`/`ﾒﾓﾘ式物件` are defined with the summary, master and take-off
// tables.
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Project database `Q80_<project>` (template `Q80_ＱＺ空ＤＢ`): `オプション`,
// `オプションＶ２`, `オプションＶ３`, `オプションＶ４`, `オプションＶ５`,
// `ロス率`, `大小部位定義`, `自動部位設定`, `部位ｺｰﾄﾞ設定`, `ﾏｲﾅｽ部位設定`,
// `印刷情報`, `バージョン`, `入力編集ﾁｪｯｸ` and `Backup情報`.
std::vector<TableDef> projectOptionTables();

// Work file `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`, also the print copy and
// the calculation copy `Q80_TMPTEV.Q80`): the option tables `オプション` to
// `オプションＶ５`, `ロス率`, `大小部位定義`, `印刷情報` and `バージョン`, in
// the project's layout (the transfer copies them by name).
std::vector<TableDef> workOptionTables();

// Basic information `Q80_ＱＺ基本情報`: the system defaults, `オプション` to
// `オプションＶ５`, `ロス率`, `大小部位定義`, `自動部位設定`, `部位ｺｰﾄﾞ設定` and
// `ﾏｲﾅｽ部位設定`, in the project's layout.
std::vector<TableDef> basicInfoOptionTables();

// Single tables, for the places that need one layout.
TableDef printInfoTable(); // 印刷情報
TableDef versionTable();   // バージョン

} // namespace schema
