#pragma once
// Schema upkeep of the basic-information database `Q80_ＱＺ基本情報`.
//
// At sign-in: every time a server is validated (while its server drive is
// read) the database is brought up to schema version 3, recorded in
// `基本情報.DBVer`, and after a successful sign-in the learning master
// `学習マスター` is made where it is missing. Install both with
// app::InstallSignInUpgrades() once at start.
//
// Before the default export settings are edited: the output-option upgrade
// adds the newer option columns of the system defaults and the learning
// master, then makes sure of the error texts of the newer checks.
//
// Every step takes its definitions from the basic-information template and
// runs with its errors ignored; none of them reports to its caller.
#include "app/appstate.h"
#include "platform/db/connection.h"

namespace app {

using app::AppState;
using platform::db::Connection;

// The schema version this release brings a basic-information database to.
inline constexpr int kKihonJohoVersion = 3;

// Brings the basic-information database open on `c` to version 3 (and
// makes sure of its stored procedures and the in-use mark's holder columns). Version 0 (no row, no `DBVer`, or
// Null) passes all three steps in one call; a version above 2 is left
// alone. A step's version is stored only when its change is there
// afterwards, so a failed step runs again at the next validation.
void KihonJoho_Upgrade(Connection& c);
// Stores `version` in the row of `基本情報`. Errors are thrown.
void SetDBVer(Connection& c, int version);
// The three version steps: 1 when their tables and columns are there
// afterwards (added now or before), 0 otherwise.
int Create_JidoEnzanTbl(Connection& c);    // table `自動演算式`
int Add_MeishoMstServerCol(Connection& c); // `オプション.名称ﾏｽﾀｰserver名`
int Add_DataTblCols(Connection& c);        // `DATATBL`: 物件管理番号, 備考, 背景色
// Run at every upgrade whatever the version: the holder of the in-use mark
// (`ログイン`: 使用端末, 使用プロセス); 1 when both columns are there.
int Add_LoginHolderCols(Connection& c);
// Also at every upgrade: the password guards of the logins (`ログイン`:
// 空ﾊﾟｽﾜｰﾄﾞ許可, and the table `ﾊﾟｽﾜｰﾄﾞ誤り` of the wrong passwords per
// login and workstation); 1 when both are there.
int Add_LoginPasswordCols(Connection& c);

// The learning master `学習マスター`, when missing, on the shared
// basic-information connection (opened and closed here). An existing one is
// left as it is.
void Create_GakushuMst(AppState& s);
void Create_GakushuMst(Connection& c);

// Sets the sign-in window's hooks: the version upgrade on validation, the
// learning master after a sign-in.
void InstallSignInUpgrades();

// The output-option upgrade: on `c`, an open connection to the
// basic-information database, the newer columns of `自動部位設定` and
// `オプションＶ４` and the learning master; then the error-text steps of
// the newer checks.
void OutOpt_Upgrade(AppState& s, Connection& c);
// Its schema steps on an open connection to the basic-information database.
void OutOpt_UpgradeSchema(Connection& c);

} // namespace app
