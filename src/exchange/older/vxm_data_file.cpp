/*
 * Refuses a path unless it is an existing file that passes as SQLite or yields a stub.
 */
#include "exchange/older/vxm_data_file.h"

#include "platform/db/attach.h"

#include <QFileInfo>

namespace modVer3Conv {

std::optional<QString> ForeignDataFileRefusal(const QString& path)
{
    // isFile comes first, so a missing path or a folder never reaches the probes.
    if (QFileInfo(path).isFile() && (platform::db::isSqliteFile(path) || platform::db::readStub(path)))
        return std::nullopt;
    return ForeignDataFileText(path);
}

QString ForeignDataFileText(const QString& shown)
{
    return QStringLiteral("このファイルは旧バージョンのサーバーで作られたデータファイルです。このシステムでは読めません。\r\n") + shown;
}

} // namespace modVer3Conv
