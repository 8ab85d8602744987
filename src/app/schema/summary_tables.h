#pragma once
// The tables of the summaries and the results of a calculation: the
// cost-item tree and the cost-item summary (overall and per floor or
// building type) with their work rows, the portion heads and the portion
// summary with its work rows, the two axes of the by-part summary, the
// by-part documents, the finish calculation sheet lines, the proof errors,
// the unregistered names and the name list, the document-quantity ranges,
// the by-part-by-room summary of the export and the tables of the older
// "other" summary, and the detailed statement of the export to the
// estimating program.
#include "app/schema/builder.h"

#include <vector>

namespace schema {

// Project database `Q80_<project>` (new projects are made from the empty
// template `Q80_ＱＺ空ＤＢ`): `科目鑑`, `科目階鑑`, `科目鑑OLD`, `科目別集計`,
// `科目別階別集計`, `科目別集計ワーク` (the further specification lines held in
// the row itself), `部分鑑`, `部分別集計`, `部分別集計ワーク`, `部分別階別集計`,
// `部位別集計横軸`, `部位別集計縦軸`, `部位別資料`, `仕上計算書` (formula as
// varchar(1024)), `ﾌﾟﾙｰﾌｴﾗｰ`, `名称未登録`, `名称ﾘｽﾄ`, `資料数量設定`, the
// by-part-by-room summary `部位別部屋別集計` and `部位別部屋別集計２` of the
// export, and `その他集計`.
std::vector<TableDef> summaryProjectTables();

// Work file `WK<db>.Q80` (template `Q80_ＱＺ空ＤＢ.Q80`, also the print copy and
// the calculation copy `Q80_TMPTEV.Q80`): the project's tables of this family
// except `科目鑑OLD`, where `科目別集計ワーク` keeps its further specification
// lines in `科目別集計ワーク2` and carries the index `KamokuWorkIndex`, and
// `仕上計算書` keeps its formula as a long text; and the tables that only the
// work file holds: `科目別集計ワーク2`, `部分別集計ワーク2`, `部位別資料WK`
// (written by the calculation, copied into `部位別資料`), and the tables of
// the older "other" summary `その他ワーク`, `その他鑑`, `その他集計ワーク3`.
std::vector<TableDef> summaryWorkTables();

// Basic information `Q80_ＱＺ基本情報`: the default document-quantity ranges
// `資料数量設定`.
std::vector<TableDef> summaryBasicInfoTables();

// Work database of the export to the estimating program (made for each run
// from the template `Create.ud2`): the detailed statement `内訳明細` with its
// indexes `第１キー` and `第２キー`.
std::vector<TableDef> estimateExportTables();

} // namespace schema
