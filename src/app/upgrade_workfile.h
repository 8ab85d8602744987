#pragma once
// The local work file (a copy of the work-file template `Q80_ＱＺ空ＤＢ.Q80`
// or of an earlier work file) brought up to the current layout before a job
// uses it, and the table test of such a local database file.
#include "platform/db/connection.h"

#include <QString>

namespace upgrade {
class Steps;
}

namespace app {

// The by-part summary columns table `部位別集計横軸` of a work file or a
// project brought to the current layout: its row number within a
// finish-list entry (1 for the rows it holds), the key over it and the
// tenth name and code columns.
void Upgrade_BuiSummaryColumns(upgrade::Steps& st);

// Brings the work file at `file` up to the layout of the template: the
// by-part summary columns as above; the cost-item work table gets its
// index `KamokuWorkIndex`. A current work file is left as it is, rows
// included. Opens and closes its own connection; reports nothing (a file
// that cannot be opened stays unchanged).
void WorkDB_Upgrade(const QString& file);
// The same steps on the database of `settings` (at open, the project's own
// summary tables): the definitions are the work file's; every failure is
// passed over.
void WorkDB_Upgrade(const platform::db::ConnectionSettings& settings);
// The same steps on an open connection to a work file, for a job that goes
// on to use that connection (one opening of the file instead of two).
void WorkDB_Upgrade(platform::db::Connection& c);

// 0 when the local database file holds a table of exactly that name (case
// and width count), -1 when it does not, and the failure's number (never 0)
// when the file cannot be opened. `password` is kept for the callers; local
// files carry none.
int Exists_JetTable(const QString& file, const QString& table, const QString& password = {});

} // namespace app
