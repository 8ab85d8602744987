#pragma once
// The CAD master file TEVMst.DAT of a project's drawing folder: the
// project's vocabulary for the CAD program (parts, finish-list lines,
// floors or building types, finish classes, wall/skirting/floor/ceiling/
// cornice parts, fittings, room names, the drawing root). Shift-JIS, one
// record a line ended by CR LF, fields separated by TAB, the record kind
// first; records A..K, then Z. The file is replaced as a whole: written
// under a work name and renamed over the old one only when complete.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace Digitaiza {

struct MasterSources {
    platform::db::Connection& project;
    platform::db::Connection* units = nullptr; // the unit master (単位ﾏｽﾀｰ); null: no unit names
    platform::db::Connection* names = nullptr; // the name master (部位名称); null: project names only
};

struct MasterContext {
    QString projectName; // without the database prefix
    QString serverName;  // "(local)" or the server's name
    QString serverDrive; // the server drive of the basic information, e.g. "D:\"
    QString kaibetuSiji; // "" floors, "1" none, "2" building types
    bool shortCodes = false; // the plain CAD program: last three characters of the finish code
};

// TYPE_COEXIST of オプションＶ５: its value, or nullopt when the row is missing.
std::optional<int> TypeCoexist_Read(platform::db::Connection& project);

// The lines of the file (without line ends); nullopt when TYPE_COEXIST is
// missing. Throws platform::Error on a database failure.
std::optional<QStringList> CadMst_Records(const MasterSources& sources, const MasterContext& context);

// Writes the records as the file `path` (atomic replace). False when the
// file cannot be written (the old file stays).
bool writeMasterFile(const QString& path, const QStringList& records);

// The message when TYPE_COEXIST is missing (warning icon).
QString typeCoexistMissingMessage();

} // namespace Digitaiza
