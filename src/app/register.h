#pragma once
// The administrative state of the projects: the project register `DATATBL`
// of the basic-information database (one row per project: date, folder,
// management number, remark and list colour), the version row `バージョン`
// of every project database and work file, and the code classes
// `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ` written before the name lists are printed.
//
// Every change of the register goes through app::Upd_DataTbl: new,
// copy, rename, move, delete, restore, read and calculation keep the
// register in step through it. Rows are addressed by `物件名` alone; values
// are bound, never written into the statement.
#include "app/appstate.h"
#include "app/version.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace app {

// What DataTblUpdate of Upd_DataTbl writes besides the date and the folder; a
// field left unset is not touched.
struct DataTblFields {
    std::optional<QString> kanriNo; // 物件管理番号
    std::optional<QString> biko;    // 備考
    std::optional<int> color;       // 背景色
    // The update leaves 物件フォルダ as stored: for an update from an open
    // project, which may lie in another folder than the manager's current one.
    bool keepFolder = false;
};

enum DataTblMode : int { DataTblInsert = 0, DataTblUpdate = 1, DataTblDelete = 2, DataTblRename = 3 };

// Keeps the register in step with a project (`name` without "Q80_"):
//   DataTblInsert adds a row: 物件名 = name, 更新日付 = the date ("" without one),
//     物件フォルダ = the current folder s.bukkenFolder;
//   DataTblUpdate updates the rows of the name: 更新日付 when a date is given, the
//     given fields, and 物件フォルダ = s.bukkenFolder unless keepFolder;
//   DataTblDelete deletes the rows of the name, in whatever folder;
//   DataTblRename renames the rows of `oldName` to `name`, nothing else changes.
// True when the statement ran (a value outside the modes runs nothing and
// gives true).
// When the basic-information database cannot be opened its error is shown
// (OK button) and the result is false; a failing statement gives false
// without a message.
bool Upd_DataTbl(app::AppState& s, DataTblMode mode, const QString& name, std::optional<QDate> date = std::nullopt,
                 const QString& oldName = {}, const DataTblFields& fields = {});

// The same change on the basic-information connection `c`, inside the
// caller's transaction when it has one (the file operations write the row
// together with the record of the attached database); `folder` stands for
// s.bukkenFolder. Errors are thrown.
void Upd_DataTblOn(platform::db::Connection& c, const QString& folder, DataTblMode mode, const QString& name,
                   std::optional<QDate> date = std::nullopt, const QString& oldName = {},
                   const DataTblFields& fields = {});

// The register's date text: "YYYY/MM/DD".
QString DataTblDate(const QDate& date);

// One row of the register as the project pickers list it.
struct DataTblRow {
    QString name;   // 物件名, trimmed
    QDate date;     // 更新日付: its "YYYY/MM/DD" text or date; invalid for another form
    QString folder; // 物件フォルダ as stored ("" for Null)
};
// The rows of `DATATBL` on `c` (the basic-information database of this or
// another version), filtered by name and date when given (bound values) and
// ordered by name and date with order 1. Errors are thrown
// (platform::Error).
std::vector<DataTblRow> DataTblRows(platform::db::Connection& c, const QString& name = {}, const QDate& date = {},
                                    int order = 0);

// ---- version row ----------------------------------------------------------------

// The version this program writes as creating and running version is
// kProgramVersion (app/version.h).

// Outcomes of the last calculation or check (`チェック計算フラグ`).
enum CalcOutcome : int {
    OutcomeNone = 0,          // not calculated
    OutcomeCalculated = 1,    // calculation without errors
    OutcomeErrors = 3,        // check or calculation with errors
    OutcomeCalcCancelled = 4,
    OutcomeCheckClean = 5,    // check without findings
    OutcomeWarnings = 6,      // check with warnings only
    OutcomeCheckCancelled = 7,
    OutcomeSummaryOnly = 10,  // summary run without formula checks
    OutcomeUnset = 99,
};

struct VersionRow {
    ProgramVersion created;
    ProgramVersion running;
    int endYear = 0, endMonth = 0, endDay = 0, endHour = 0, endMinute = 0;
    int outcome = 0;
    int dbVer = 0;
};

// The version row of a new database: empties the table and adds the row
// with キー 1, this program as creating and running version, the end fields
// 0, outcome 0 and `PS` "Defalut". Errors are thrown.
void Version_InitRow(platform::db::Connection& c);
// The end of a calculation or check: adds the row (キー 1, both versions
// this program's) when the table is empty, else sets the running version;
// then the end fields from `now` and the outcome. Errors are thrown.
void Version_WriteOutcome(platform::db::Connection& c, int outcome, const QDateTime& now);
// The row, or nothing when the table has none. Null fields read as 0.
// Errors are thrown.
std::optional<VersionRow> Version_Read(platform::db::Connection& c);
// Copies the row from one database to another (project and work file):
// deletes the target's rows and inserts the columns キー to
// チェック計算フラグ; DBVer of the target is left empty. Nothing is
// inserted when the source has no row. Errors are thrown.
void Version_Copy(platform::db::Connection& from, platform::db::Connection& to);
// The text the file information shows for an outcome ("" for 99 and
// unknown codes).
QString Version_OutcomeText(int outcome);

} // namespace app

namespace app {

// Writes the twelve code classes (区分 1 to 9, A, B, C with their names
// and output order) into `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ` of the database of `c`. A class that
// the table holds already is left as it is, so a table that lacks some
// gets the missing ones and a full table is unchanged. A failing count is
// thrown; a failing insert is skipped.
void Init_CodeBunruiTbl(platform::db::Connection& c);

} // namespace app
