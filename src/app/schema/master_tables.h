#pragma once
// The tables of the name masters and the other shared masters, and the
// copies of master tables that the project database, the work file and the
// basic-information database hold.
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Name master `Q80_名称ﾏｽﾀｰ` or any `Q80_<name>` of the folder MEI (template
// `Q80_名称ﾏｽﾀ基本`): the twelve name tables (`種目名称`, `部分名称`,
// `科目名称`, `部位名称`, `集計名称`, `ﾀｲﾌﾟ名称`, `部屋名称`, `材料名称`,
// `摘要名称`, `場所名称`, `内外名称`, `区分名称`) and the code classes
// `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ`.
std::vector<TableDef> nameMasterTables();

// Project database `Q80_<project>` (template `Q80_ＱＺ空ＤＢ`) and work file
// `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`): the project's own names, the
// same twelve tables and `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ` as a name master.
std::vector<TableDef> projectNameTables();

// Unit master `Q80_単位ﾏｽﾀｰ`: `単位ﾏｽﾀｰ`.
std::vector<TableDef> unitMasterTables();
// Use master `Q80_用途ﾏｽﾀｰ`: `用途ﾏｽﾀｰ`.
std::vector<TableDef> useMasterTables();
// Structure master `Q80_構造ﾏｽﾀｰ`: `構造ﾏｽﾀｰ`.
std::vector<TableDef> structureMasterTables();
// Cost-item symbols `Q80_科目記号`: `科目記号`.
std::vector<TableDef> costItemSymbolTables();
// Cost-item settings master `Q80_科目設定`: `科目設定` (the defaults).
std::vector<TableDef> costItemSettingTables();
// Fittings master `Q80_建具ﾏｽﾀｰ`: `建具関連ﾏｽﾀｰ` (the office-wide rules).
std::vector<TableDef> fittingsMasterTables();
// Elevation master `Q80_姿図ﾏｽﾀｰ`: `姿図ﾏｽﾀｰ`.
std::vector<TableDef> elevationMasterTables();
// Error texts `Q80_仕上エラー` and its local file copy `Q80_仕上エラー.Q80`: `エラーファイル`.
std::vector<TableDef> errorTextTables();
// Code conversion `Q80_コード変換`: `工種コード`, `部位コード`, `単位コード`.
std::vector<TableDef> codeConversionTables();

// Basic information `Q80_ＱＺ基本情報`: the learning master `学習マスター`, the
// default memory formulas `ﾒﾓﾘ式マスター` and the default automatic formulas
// `自動演算式` (key `PK_自動演算式2`).
std::vector<TableDef> basicInfoMasterTables();

// Project database `Q80_<project>` (template `Q80_ＱＺ空ＤＢ`): the project's
// `科目設定`, `建具関連ﾏｽﾀｰ`, `自動演算式` (key `PK_自動演算式`) and the detail
// items `細目`.
std::vector<TableDef> projectMasterTables();

// Work file `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`): `科目設定`,
// `自動演算式` and `細目`.
std::vector<TableDef> workMasterTables();

// Single tables, for the places that need one layout.
TableDef nameTable(int tableNumber); // 1 `種目名称` … 12 `区分名称`
TableDef codeClassTable();           // ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ
TableDef detailItemTable();          // 細目

} // namespace schema
