#pragma once
// The flat name list `名称ﾘｽﾄ` of a work file: one row per row of the twelve
// name tables of that file, with a printable code, for the checks and the
// name list report ("登録名称リスト").
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QString>

namespace meisho_lst_mak {

// The printable code of a name row: `ｺｰﾄﾞ分類`, one blank, then `分類1`
// right-aligned in 2 characters, `分類2` and `分類3` in 3 each, each part
// written as a whole number without leading zeros (zero or blank gives
// blanks, a part longer than its width is written whole). A part that is
// no whole number throws platform::Error.
QString NameListCode(const platform::Value& codeClass, const platform::Value& bunrui1,
                     const platform::Value& bunrui2, const platform::Value& bunrui3);

// Rebuilds `名称ﾘｽﾄ` of the work file at `workFile`: its rows are removed and
// every row of the twelve name tables added, table by table in the order
// 種目 部分 科目 部位 集計 ﾀｲﾌﾟ 部屋 材料 摘要 内外 区分 場所 and within a
// table in code order, the name (`分類名称`, Null as "") cut to 40 bytes.
// A row whose code cannot be formed (a part that is no whole number) is
// listed with its name and a Null code, which the name list report, joining
// on the code's first character, leaves out. All in one transaction: any
// failure (the file, a missing table) is thrown as platform::Error and
// leaves the list as it was.
void MeishoList_Make(const QString& workFile);

// The two ways MeishoList_Make takes, with the same rows as result. Inside
// the work file, one statement per table: false, with nothing changed, where
// it cannot make the list exactly (another backend, a file that stores UTF-8,
// a code part that is not plain digits, a value that is not text, any
// failure), and the row path is taken. Row by row: reads the tables and
// writes the list in one transaction (a code it cannot form as Null);
// throws platform::Error.
bool makeInFile(platform::db::Connection& db);
void makeByRows(platform::db::Connection& db);

} // namespace meisho_lst_mak
