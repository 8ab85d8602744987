#pragma once
// The writers and loaders of the text tables of the standard exchange
// archive (format in text_format.h) for the Ver.7.0 layout: a database's
// tables of the layout's list written as "<table>.txt" files into a folder,
// and such a folder loaded back into a database of the same tables.
//
// The table lists are filters on the database's catalogue: a listed table
// the database lacks is not written and not loaded. Tables are written in
// ascending order of their names.
#include "platform/db/connection.h"
#include "platform/error.h"
#include "takeoff/formula/conv_d9cal.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace exchange::texttables {

// The 85 tables of the Ver.7.0 project archive.
const QStringList& extendedTables();
// The result and work tables among them, written as empty files (20).
const QStringList& extendedEmptyTables();
// The 65 tables the Ver.7.0 loader fills.
const QStringList& extendedLoadTables();

// What a progress line shows per table (" 情報出力中．．．" or
// " データ登録中．．．" after the name); may be empty.
using TableProgress = std::function<void(const QString& line)>;

struct SaveResult {
    QStringList files;   // the names written ("<table>.txt"), in order
    int replaced = 0;    // TAB, CR and LF characters of text values written as blanks
};

// Writes the Ver.7.0 tables of `db` into `folder` (which must exist): each
// listed table the database has as "<table>.txt". Throws platform::Error
// with the message to show ("テーブルファイルの作成に失敗しました。" ...) when a
// file cannot be written; a database error passes through. An empty list
// (a database without any listed table) gives an empty result.
SaveResult SaveExtended(platform::db::Connection& db, const QString& folder, const TableProgress& progress = {});

struct LoadResult {
    int tables = 0;
    long long rows = 0;
    // オプションＶ２ held the text "0" in 増減式小数設定 (the notice that the
    // increase/decrease formulas' digits were set to ten decimals).
    bool zogenKetaFlg = false;
};

// Loads `folder`'s text tables into `db` inside the caller's transaction
// (the caller commits, or rolls back on an error): every listed table the
// database has is emptied and filled from its file. Throws platform::Error
// with the message naming table, line and cause at the first fault; the
// caller's rollback restores every table.
LoadResult LoadExtended(platform::db::Connection& db, const QString& folder, const TableProgress& progress = {});

// ---- the Ver.6.0 layout ----

// The 68 tables of the Ver.6.0 archive (21 written as empty files) and the
// 47 its loader fills.
const QStringList& basicTables();
const QStringList& basicLoadTables();

// Writes the Ver.6.0 tables of `db` into `folder`. The layout is a list of
// column names per table: the columns it lacks are left out (the last 47 of
// 印刷情報, 126 values written; the type links of O_建物ﾀｲﾌﾟA4; the four
// newest of O_仕上拾Ｄ１, 76 values; the five newest of O_仕上拾Ｄ９; ...), the
// finish and room codes it holds in three characters are written as their
// last three ("A0123" → "123"), the floor codes of O_仕上部屋定型 trimmed.
SaveResult SaveBasic(platform::db::Connection& db, const QString& folder, const TableProgress& progress = {});
// Loads a Ver.6.0 folder inside the caller's transaction: the file's values
// into the columns of the layout, an empty text or 0 into the columns it
// lacks (ﾒﾓﾘ式物件's タイプ区分 among them). Errors as LoadExtended.
LoadResult LoadBasic(platform::db::Connection& db, const QString& folder, const TableProgress& progress = {});

// ---- every table but the excluded ones (the master archives) ----

// The 43 tables the all-tables writer and loader never touch (options,
// logins, locks, the register, backups, calculation copies, ...).
const QStringList& allExcludedTables();
// The tables of `candidates` (a database's own list, from its schema) that
// the database has and the exclusion list does not name, by name.
QStringList allTablesOf(platform::db::Connection& db, const QStringList& candidates);

// Writes every table of `tables` into `folder` as "<table>.txt" by the
// all-tables rules of the Ver.7.0 master archives: `O_共通概要A11` without
// its last 10 columns, `O_仕上拾Ｄ１` without its last 31, `S_仕上ﾘｽﾄ` and
// `仕上計算書` without the last one, `ﾒﾓﾘ式物件` and `印刷情報` as empty
// files, any other table whole. Errors as SaveExtended.
SaveResult SaveAll(platform::db::Connection& db, const QStringList& tables, const QString& folder,
                   const TableProgress& progress = {});

// Loads every table of `tables` from `folder` inside the caller's
// transaction: emptied and filled from its file, except that the rows of
// `印刷情報` are read but not inserted, `DBVer` of `バージョン` becomes 0,
// and a blank value of a `科目設定` line after the first takes the value
// of that column of the first row. Errors as LoadExtended.
// `b1Pad`: the Ver.6.0 master files, whose O_仕上ﾘｽﾄB1 lacks the two edit
// flags (filled as the Ver.6.0 layout fills them).
LoadResult LoadAll(platform::db::Connection& db, const QStringList& tables, const QString& folder,
                   const TableProgress& progress = {}, bool b1Pad = false);

// ---- the Ver.5 project layout ----

// Writes `tables` (allTablesOf the project) by the all-tables rules, but:
// 印刷情報 without its last 5 columns; the surroundings count of O_建具拾２
// and O_建具拾C1 by the count rule (v5_layout.h); the take-off lines
// rebuilt room by room without the symbols the older formula language
// lacks, `flags` telling which were replaced. Errors as SaveExtended.
// `formatCode` 55 (the Ver.5.5 archive, "<database>.Q10") writes every
// column of 印刷情報; 50 (Ver.5) leaves its last five off.
SaveResult SaveAllV5(platform::db::Connection& db, const QStringList& tables, const QString& folder,
                     D9_Cal::ConvFlags& flags, const TableProgress& progress = {}, int formatCode = 50);
// Loads a Ver.5 project folder inside the caller's transaction as LoadAll,
// the columns the layout lacks filled with an empty text or 0, and
// O_仕上部屋定型 and ﾒﾓﾘ式物件 left empty (the layout has none).
LoadResult LoadAllV5(platform::db::Connection& db, const QStringList& tables, const QString& folder,
                     const TableProgress& progress = {});

} // namespace exchange::texttables
