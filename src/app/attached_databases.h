#pragma once
// The record of the databases attached to a server: the table `ｱﾀｯﾁDB` of
// its basic-information database, one row per database naming the data
// file it lives in and the folder kind of that file ("0" a project folder,
// "1" MST, "2" MEI, "3" LIST, "4" TEMP of the share). The file is kept
// relative to the share root, so that every workstation finds it under its
// own mount of the share.
#include "platform/db/connection.h"

#include <QString>

namespace app {

// `file` (this machine's path) as the record keeps it, relative to `shareRoot`.
QString StoredDataFile(const QString& shareRoot, const QString& file);
// Adds the row of `database`, attached on `server` from `storedFile` of
// folder kind `kind`. Throws platform::Error (among others when the
// database has a row already).
void RecordAttached(platform::db::Connection& kihon, const QString& database, const QString& server,
                    const QString& storedFile, const QString& kind);
// True when `database` has a row.
bool IsRecorded(platform::db::Connection& kihon, const QString& database);

} // namespace app
