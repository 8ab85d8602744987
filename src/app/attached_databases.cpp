/*
 * Writes and looks up rows of the attach table on the caller's connection, with bound values and
 * no transaction of its own.
 */
#include "app/attached_databases.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace app {

QString StoredDataFile(const QString& shareRoot, const QString& file)
{
    // Root /s and file /s/MST/a.db give MST/a.db; a file beside the root gets leading ../ parts.
    return QDir(shareRoot).relativeFilePath(QFileInfo(file).absoluteFilePath());
}

void RecordAttached(platform::db::Connection& kihon, const QString& database, const QString& server,
                    const QString& storedFile, const QString& kind)
{
    kihon.execute(QStringLiteral("INSERT INTO ｱﾀｯﾁDB (ﾃﾞｰﾀﾍﾞｰｽ名, ｻｰﾊﾞｰ名, ﾃﾞｰﾀﾌｧｲﾙ, ﾛｸﾞﾌｧｲﾙ, ﾌｫﾙﾀﾞ区分, ｱﾀｯﾁ日時) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {database, server, storedFile, QString(), kind, QDateTime::currentDateTime()});
}

bool IsRecorded(platform::db::Connection& kihon, const QString& database)
{
    // COUNT(*) returns a row even without a match, so absence reads as 0.
    return kihon.scalar(QStringLiteral("SELECT COUNT(*) FROM ｱﾀｯﾁDB WHERE ﾃﾞｰﾀﾍﾞｰｽ名 = ?"), {database}).toInt() > 0;
}

} // namespace app
