/*
 * Turns a folder kind and a database name into a path on the share and looks for the file that
 * matches it. FindMdf hands kind "0" to the installed search and scans a single folder for the
 * others. The installed search and the folder of the last match are function-local statics, shared
 * by the whole process.
 */
#include "app/findmdf.h"

#include "platform/textfold.h"

#include <QDir>

namespace mdlChgSQL {

namespace {

FindMdfTreeSearch& treeSearch()
{
    static FindMdfTreeSearch search;
    return search;
}

QString withSlash(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path stays empty; a slash added to it would point at the root.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

QString MdfKindFolder(const app::AppState& s, const QString& kind)
{
    QString folder;
    if (kind == QLatin1String("1"))
        folder = QStringLiteral("MST");
    else if (kind == QLatin1String("2"))
        folder = QStringLiteral("MEI");
    else if (kind == QLatin1String("3"))
        folder = QStringLiteral("LIST");
    else if (kind == QLatin1String("4"))
        folder = QStringLiteral("TEMP");
    if (folder.isEmpty() || s.shareRoot.isEmpty())
        return {};
    return withSlash(s.shareRoot) + QStringLiteral("TEV8SVQZ/QZ/") + folder + QLatin1Char('/');
}

QString BukkenFolderPath(const app::AppState& s)
{
    return withSlash(s.shareRoot) + withSlash(s.bukkenFolder);
}

QString MdfPath(const app::AppState& s, const QString& database, const QString& kind)
{
    // An unknown kind gives no folder, so the result is then the bare file name.
    const QString folder = kind == QLatin1String("0") ? BukkenFolderPath(s) : MdfKindFolder(s, kind);
    return folder + database + QStringLiteral(".mdf");
}

bool SameMdfPath(const QString& a, const QString& b)
{
    QString x = a, y = b;
    x.replace(QLatin1Char('\\'), QLatin1Char('/'));
    y.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return platform::textfold::identifierFold(x) == platform::textfold::identifierFold(y);
}

QString FindMdfInFolder(const QString& folder, const QString& wantedPath)
{
    const QString dir = withSlash(folder);
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& fi : entries) {
        const QString name = fi.fileName();
        // Once this test has passed, the last four characters are known to be the extension, so
        // the cut below turns "ABC.MDF" into "ABC".
        if (!name.endsWith(QLatin1String(".mdf"), Qt::CaseInsensitive))
            continue;
        if (SameMdfPath(dir + name, wantedPath))
            return name.left(name.size() - 4);
    }
    return {};
}

void SetFindMdfTreeSearch(FindMdfTreeSearch search)
{
    treeSearch() = std::move(search);
}

QString& DupMdfFolder()
{
    static QString folder;
    return folder;
}

QString FindMdf(app::AppState& s, const QString& wantedPath, const QString& kind)
{
    // Calling an empty std::function would throw, so the search is tested before use.
    if (kind == QLatin1String("0"))
        return treeSearch() ? treeSearch()(s, wantedPath) : QString();
    const QString folder = MdfKindFolder(s, kind);
    // Must stop here, since QDir takes an empty path as the current directory and the scan would
    // look there.
    if (folder.isEmpty())
        return {};
    return FindMdfInFolder(folder, wantedPath);
}

} // namespace mdlChgSQL
