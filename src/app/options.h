#pragma once
// Readers of the option tables of a project and of the edition code of the
// installation, and the loading of the project switches into the
// application state. The readers never write; a missing option row or a
// Null value counts as 0.
//
//   `オプション`, `オプションＶ２`   one row each, read by column name
//   `オプションＶ５`                  key/value switches (a key without a row is 0)
//   `オプションＶ４`                  floor division and default finish classes
//   `基本情報`.`基本情報Opt`          the edition code (0 to 255)
#include "app/appstate.h"
#include "app/project_options.h"
#include "app/shared_connections.h"
#include "platform/db/connection.h"

#include <QString>

namespace app {

// The project connection of the state's own set (the project the manager
// works on; an open project hands out its own), opened on first use.
// Throws platform::Error when it cannot be opened.
platform::db::Connection& ProjectConnection(app::AppState& s);
// A shared connection (the name master, the unit master, ...), opened on
// first use; the project's is ProjectConnection. Throws platform::Error when
// it cannot be opened (the opener has shown its box).
platform::db::Connection& SharedConnection(app::AppState& s, modDBCommon::Shared which);
// A shared connection of `set` (an open project's, or the state's), opened
// on first use. Throws platform::Error when it cannot be opened.
platform::db::Connection& SharedConnection(modDBCommon::Connections& set, app::AppState& s, modDBCommon::Shared which);
// The sign-in connection to the basic-information database. Throws
// platform::Error when it is not open.
platform::db::Connection& SystemConnection(app::AppState& s);
// A connection of its own to `database` of the signed-in server (through
// s.openDatabase when set). Throws platform::Error.
std::unique_ptr<platform::db::Connection> OpenDatabase(app::AppState& s, const QString& database);
// A Null or empty value as 0, any other as a whole number (error 13 for
// text that is no number).
int IntOrZero(const platform::Value& v);
// The database a data-file path names: the part after the last separator
// without every ".001" and ".MDF"; a bare database name as it is.
QString DatabaseOfPath(const QString& databaseOrPath);

// One column of the first row of `オプション` (table 1) or `オプションＶ２`
// (table 2), as text; "0" when the table has no row or the value is Null,
// and for any other table. Source 0 reads the open project, 1 the work file
// of the running step (`workFile`, on a connection made for this call);
// any other source gives "". A failing connection or query is thrown.
QString Get_OptValue(app::AppState& s, int table, const QString& column, int source, const QString& workFile = {});

// `オプション値` of `key` in `オプションＶ５` of the database of `c`: 0 when
// the key has no row; -1 when the table cannot be read, after the box
// "オープン処理でエラーが発生しました。処理を終了します。" (callers then use 0).
int Get_OptV5Value(platform::db::Connection& c, const QString& key);
// The same on the open project.
int Get_OptV5Value(app::AppState& s, const QString& key);

// True when `TYPE_COEXIST` of the open project holds 1: floor-wise and
// type-wise summarising may coexist. A missing row gives false. Errors are
// thrown.
bool Is_TypeCoexist(app::AppState& s);
bool Is_TypeCoexist(platform::db::Connection& project);

// Loads the seven project switches of `オプションＶ５` of the project into
// its options: every flag
// is cleared, then TATKIGO_INPUT_X sets tatKigoInputX when its value is 0,
// and each of the other six sets its flag to 1 when its value is 1. A key
// without a row leaves its flag cleared. A read error ends the loading
// quietly; flags loaded before it keep their values.
void Read_OptV5Flags(platform::db::Connection& project, app::ProjectOptions& options);

// Looks for the row of `key` among already read rows of `オプションＶ５`
// (columns オプションキー and オプション値; the record set must be
// scrollable), searching from the first row: on a hit `value` takes its
// value (Null as 0) and the result is true; else false, `value` unchanged.
bool Find_OptV5Value(platform::db::Recordset& rows, const QString& key, int& value);

// Loads the row キー 1 of `オプションＶ４` into the options: the floor
// division `V4_Opt_階別指示` and `V4_Opt_階別科目別集計建具` (trimmed), the
// three default finish classes, the floor-wise cost-item summary choice and
// kind (the kind plus 20 when the division is "2", else plus 10), the
// export version (3 when Null) and the roof-slope decimals (3 when stored
// as 3, else 2) and the finish-class summary switches of inside and
// outside work (trimmed). No row gives "", 0, version 3 and 2 decimals; Null
// numbers give 0. Errors are thrown.
void Read_OptV4Switches(platform::db::Connection& project, app::ProjectOptions& options);

// The floor division `V4_Opt_階別指示` of row キー 1 of `オプションＶ４`,
// trimmed; " " when the row, the column or its value is missing or blank
// (per-floor summarising), also in a project of an older layout.
QString Read_OptV4FloorDivision(platform::db::Connection& project);

// The edition code `基本情報Opt` of the first row of `基本情報`, through the
// sign-in connection; 0 when there is no row, the value is Null, and on any
// error.
int Get_KihonOpt(app::AppState& s);

} // namespace app
