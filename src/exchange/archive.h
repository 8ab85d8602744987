#pragma once
// The standard exchange archive of a project in the Ver.7.0 layout: the
// text tables of the project database (texttables/text_tables.h) packed
// into one LHA archive, the check file "Q80_物件ファイル.txt" (zero bytes)
// added last, which tells a reader the kind of data.
//
// Both directions work in a work folder of their own (a work name of
// platform::paths, so that the clean-up at start knows it), removed when the
// run ends whatever happened. The archive itself is built under a work name
// beside its target and renamed into place only when complete.
#include "platform/db/connection.h"

#include <QString>

namespace exchange {

// The check file of a project archive.
QString projectCheckFile();
// The name of a project's Ver.7.0 archive: "<database>.Q40".
QString projectArchiveName(const QString& database);

// Writes the project behind `db` (database name `database`, "Q80_<project>")
// as `<folder>/<database>.Q40`, replacing a file of that name only when the
// new archive is whole. Answers its path. Throws platform::Error with the
// message to show.
QString WriteProjectArchive(platform::db::Connection& db, const QString& database, const QString& folder);

struct ProjectArchiveLoad {
    long long rows = 0;
    bool zogenKetaFlg = false;
};

// Loads the project archive `archive` into the database behind `db` (made
// from the project template) in one transaction: committed when every table
// loaded, rolled back at the first fault, whose message is thrown
// (platform::Error): the LHA layer's for a broken archive, "…物件ファイルでは
// ありません。" when the check file is missing, the loader's otherwise.
// The archive is extracted into a work folder inside `workParent` (the
// share's TEMP).
ProjectArchiveLoad ReadProjectArchive(platform::db::Connection& db, const QString& archive, const QString& workParent);

} // namespace exchange
