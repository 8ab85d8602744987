#pragma once
// The first step of importing a version-2 project file: the file is never
// read in place; a work copy in the server's TEMP folder is made, the tables
// that older files lack are added to it (`部位別資料`, then `オプションＶ２`
// and `資料数量設定` with their default rows: OldFile_AddTables), and the
// import reads the copy.
#include <QString>
#include <memory>

namespace platform::db { class Connection; }

namespace mdlConvert {

// <share root>/TEV8SVQZ/QZ/TEMP/WK<database>.QD2
QString V2WorkCopyPath(const QString& shareRoot, const QString& database);

// Copies version-2 file `file` to `workCopy` (an existing copy replaced),
// adds the missing option tables to the copy and opens it. The file is a
// Jet database (copied into SQLite by the Jet reader, platform/jet) or an
// SQLite one as this system writes it (copied as it is). The old file is
// never changed. A failure is thrown as platform::Error and leaves no copy;
// a Jet file that cannot be read gives "旧バージョンのファイルを読めません。".
std::unique_ptr<platform::db::Connection> OpenV2WorkCopy(const QString& file, const QString& workCopy);

} // namespace mdlConvert
