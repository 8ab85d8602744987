#pragma once
// The tables of the basic-information database that the system itself
// runs on: the basic-information row, the logins, the lock table, the project
// register and the register of attached databases; and the table of the
// free-space database.
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Basic information `Q80_ＱＺ基本情報`: `基本情報`, `ログイン`, `排他制御`,
// `DATATBL` and `ｱﾀｯﾁDB`. The option defaults, the learning master, the default
// memory and automatic formulas of the same database are defined with the
// option and master tables.
std::vector<TableDef> basicInfoSystemTables();

// Free space `ＴＥＶディスク容量`: `空き容量` (filled outside the system).
std::vector<TableDef> freeSpaceTables();

// Single tables, for the places that need one layout.
TableDef lockTable();          // 排他制御
TableDef projectRegisterTable(); // DATATBL
TableDef attachedDatabasesTable(); // ｱﾀｯﾁDB

} // namespace schema
