#pragma once
// Version-2 output files: a project handed to installations of version 2 as
// <db>.QD2 in a staging folder. No library here writes the older database
// file format, so the file is an SQLite database with the tables, names and
// file name version 2 uses; this system reads it back (OpenV2File). The
// file is written under a temporary name and renamed only when every table
// is in it, so a half-filled file is never delivered.
#include <QString>
#include <memory>

namespace platform::db { class Connection; }

namespace mdlConvert {

// What the opener says before writing and the job at its end.
QString V2_FormatNotice();

// Flag 12: the project behind `project` (database name `dbName`, its
// `オプション` master names without their first four bytes) into
// <folder>/<dbName>.QD2. Returns the file, or an empty text after the
// message "変換処理に失敗しました。" with the cause (nothing left behind).
QString Job_V2DataOut(platform::db::Connection& project, const QString& dbName, const QString& folder);

// A version-2 file opened for reading; throws platform::Error.
std::unique_ptr<platform::db::Connection> OpenV2File(const QString& file);

} // namespace mdlConvert
