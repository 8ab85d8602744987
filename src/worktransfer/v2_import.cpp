#include "worktransfer/v2_import.h"

#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/jet/jet_file.h"
#include "worktransfer/ver_conv.h"

#include <QFile>

namespace mdlConvert {

QString V2WorkCopyPath(const QString& shareRoot, const QString& database)
{
    return shareRoot + QStringLiteral("/TEV8SVQZ/QZ/TEMP/WK") + database + QStringLiteral(".QD2");
}

std::unique_ptr<platform::db::Connection> OpenV2WorkCopy(const QString& file, const QString& workCopy)
{
    QFile::remove(workCopy);
    // a file of version 2 itself is a Jet database; one this system wrote is SQLite
    if (platform::jet::IsJetFile(file))
        platform::jet::CopyJetToSqlite(file, workCopy);
    else if (!QFile::copy(file, workCopy))
        throw platform::Error(platform::err::CannotOpen, QStringLiteral("ファイル '%1' を複写できません。").arg(file),
                              QStringLiteral("OpenV2WorkCopy"));
    try {
        OldFile_AddTables(workCopy);
        return platform::db::Connection::open(app::JetSettings(workCopy));
    } catch (...) {
        QFile::remove(workCopy);
        throw;
    }
}

} // namespace mdlConvert
