#pragma once
// Small services around the local work file and the project register:
// running one statement on a work file, the lists of tables that the copy
// jobs move between the project database and the work file, the master
// names kept in a work file's option row, and the reads of the project
// register `DATATBL` for the project lists.
//
// A work file (`WK<db>.Q80`, the print copy, the calculation copy) is a local
// SQLite file; its statements are written in the portable subset like every
// other statement.
#include "app/appstate.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace app {

// Connection settings of a work file or another local database file. A path
// in its stored form (backslashes, drive letter) is mapped into this machine's folders.
platform::db::ConnectionSettings JetSettings(const QString& file);

// Runs `work` on a connection of its own to the local database file, closed
// afterwards: what `work` answers, or the number of the failure (never 0)
// when the file cannot be opened or `work` throws.
int OnJetFile(const QString& file, const std::function<int(platform::db::Connection&)>& work);

} // namespace app

namespace query_run {

// What Que_Run does; the numbers are the codes its messages name.
//   Execute: opens the file, runs `sql`, closes; 0 when it ran, else the
//            number of the failure (never 0), without a message;
//   Refused: refused with a box, answers 1;
//   Skip:    does nothing, answers 0;
//   other:   a box naming the code, answers 1.
enum class QueryMode { Execute = 1, Refused = 2, Skip = 3 };
// Runs one statement on a work file with a connection of its own.
// `queryName` is kept for the callers; no stored query is made.
int Que_Run(QueryMode mode, const QString& workFile, const QString& queryName, const QString& sql);

// Empties one table of a work file: Que_Run's Execute with a DELETE of every row.
int Que_RunDel(const QString& table, const QString& workFile);

} // namespace query_run

namespace app { struct MasterChoice; }

namespace mdlChgSQL {

using app::AppState;

// The tables the copy jobs move, in the order they move them.
QStringList SetWorkTblNames();        // master copy into a work file (53)
QStringList SetPrintTblNames();       // project into the print work file (54)
QStringList SetCalcTblNames();        // project into the calculation copy (34)
QStringList SetResultTblNames();      // calculation results back into the project (31)
QStringList SetCheckResultTblNames(); // check-run results back into the project (16)

// A value of the work file's option row `オプション`: kinds 1 to 5 the local
// path of the name, unit, use and structure masters and the finish-list file
// (<root>/TEV8/MST/<value>), 6 to 8 the inside, outside and shared
// fittings, 11 to 15 the five master names as stored. " " when the table
// holds no row. Throws platform::Error when the file cannot be read or the
// kind names no column.
QString GetWorkMstName(int kind, const QString& workFile);

// The five master names as the work file's option row names them (`names`,
// which held the names in use so far) and the local master copies they
// stand for (`databases`), while a run works on the file; the work copy
// (<root>/TEV8/QZ/TEMP/WK<old name>) of a master that changes is deleted.
void WorkMst_Set(app::MasterChoice& names, app::MasterChoice& databases, const QString& workFile);

// Lets the project database close when the editing shell closes: the
// shared project connection is closed (an embedded data file is released
// with its last connection, a server schema holds nothing open). Never
// fails.
void DB_AutoClose(AppState& s);

// The rows of the project register, element 0 of each list empty and the
// rows from 1 on.
struct DataTblRows {
    QStringList names;     // 物件名, trimmed
    std::vector<QDateTime> dates; // 更新日付; invalid when the stored text is no date
    QStringList folders;   // 物件フォルダ, "" for Null
    QStringList numbers;   // 物件管理番号, "" for Null
    int count() const { return static_cast<int>(names.size()) - 1; }
};

// Reads `DATATBL` of the basic-information database (all projects, or the
// one named `project`), ordered by name and date when `order` is 1. Errors
// are thrown.
DataTblRows DataTbl_Read(AppState& s, const QString& project, int order);

} // namespace mdlChgSQL
