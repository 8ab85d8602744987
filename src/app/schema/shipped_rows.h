#pragma once
// The rows that the databases of the system are delivered with:
//
//   Q80_仕上エラー      `エラーファイル`: the texts of the proof errors (the
//                       messages of the checks and the 1,512 texts of the
//                       detail-code check).
//   name masters,       `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ`: the twelve code classes of the name
//   projects, work file tables and their place in printed name lists; a
//                       project also its one row of `入力編集ﾁｪｯｸ`, all 0.
//   Q80_ＱＺ基本情報    the built-in automatic formulas (`自動演算式`), the
//                       default rows of `オプションＶ３`, `オプションＶ４` and
//                       `資料数量設定` (which a new project copies), and the
//                       row of `基本情報` at the current schema version.
//
// They are filled when such a database is created from the schema data.
#include "app/schema/procedures.h"
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

// The rows of one table: values in the order of `columns`.
struct ShippedTable {
    QString table;
    QStringList columns;
    std::vector<std::vector<platform::Value>> rows;
};

// The rows a database of that kind is delivered with (empty for most kinds).
std::vector<ShippedTable> shippedRows(DatabaseKind kind);

// Fills every table of `kind` that holds no row with its shipped rows, with
// bound values, in one transaction (the caller's, or its own). A table that
// already holds rows is left as it is, so that filling twice adds nothing.
// Throws platform::Error; its own transaction is then rolled back whole.
void fillShippedRows(platform::db::Connection& db, DatabaseKind kind);
// The same for the given tables.
void fillShippedTables(platform::db::Connection& db, const std::vector<ShippedTable>& tables);

// The default row of `資料数量設定` (ID 1): 床 10-19, 巾木 20-29, 壁 30-39,
// 天井 40-49, 廻縁 50-59, no second ranges. Databases made before it was
// shipped get it when their table is empty (the sign-in upkeep of the basic
// information, the open-time upgrade of a project).
ShippedTable documentRangeRow();

} // namespace schema
