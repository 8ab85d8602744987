/*
 * Recognises project archives twice over, by file name before extraction and by a marker file in
 * the folder afterwards, for each of three layouts.
 */
#include "exchange/archive_kind.h"

#include <QDir>
#include <QFile>

namespace exchange {

QString projectCheckFile()
{
    return QStringLiteral("Q80_物件ファイル.txt");
}

QString projectInputCheckFile()
{
    return QStringLiteral("Q70_物件ファイル.txt");
}

bool projectArchiveMarked(const QString& folder, ProjectFormat format)
{
    const QDir dir(folder);
    switch (format) {
    case ProjectFormat::V6:
        return QFile::exists(dir.filePath(QStringLiteral("O_概要２.txt")));
    case ProjectFormat::V5:
        return QFile::exists(dir.filePath(QStringLiteral("Q50_物件ファイル.txt")));
    case ProjectFormat::V7:
        break;
    }
    return QFile::exists(dir.filePath(projectCheckFile())) || QFile::exists(dir.filePath(projectInputCheckFile()));
}

bool isProjectInputArchive(const QString& fileName, ProjectFormat format)
{
    const char* head = format == ProjectFormat::V6 ? "Q60" : format == ProjectFormat::V5 ? "Q50" : "Q70";
    const char* tail = format == ProjectFormat::V6 ? ".Q40" : format == ProjectFormat::V5 ? ".Q30" : ".Q50";
    // Head, one separator and tail take 3 + 1 + 4 = 8 characters, so a longer name leaves at least
    // one character for projectNameOfInputArchive, which cuts four from each end without testing
    // what they are.
    return fileName.startsWith(QLatin1String(head)) && fileName.endsWith(QLatin1String(tail)) && fileName.size() > 8;
}

QString projectNameOfInputArchive(const QString& fileName)
{
    QString base = fileName;
    base.chop(4);
    return base.mid(4);
}

} // namespace exchange
