/*
 * Locates the CAD programs and their settings, and the project's drawing folder with the data
 * files in it. Program paths come from the machine settings file, with the workstation's CAD
 * folder as the default, and the installation tests all go through programPath, so a changed
 * setting affects them at once. Drawing folders are built under the share root and come back empty
 * when the root or the project name is unusable. The data file functions take a folder and match
 * names without regard to case.
 */
#include "takeoff/cadlink/cad_files.h"

#include "app/appstate.h"
#include "common/settings_files.h"
#include "common/wildcard.h"
#include "platform/cp932.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace takeoff::cadlink {

namespace {

// Reading and writing a program path must use the same section, or a path that was set would not
// be found again.
const QString kProgramsSection = QStringLiteral("外部プログラム");

QStringList matchingFiles(const QString& folder, QStringView pattern)
{
    QStringList names;
    // An empty path would make QDir list the current directory.
    if (folder.isEmpty())
        return names;
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (kyotu::WildcardMatch(n, pattern, {.foldCase = true}))
            names << n;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names that differ only in case are ordered by an exact comparison, which keeps the order
        // definite.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

QString cadFolder()
{
    return platform::paths::workstationPath(QStringLiteral("QZ/TEVCAD"));
}

QString programPath(const QString& fileName)
{
    const QString set = platform::getPrivateProfileString(kProgramsSection, fileName, QString(),
                                                          platform::paths::machineSettingsFile())
                            .trimmed();
    // A blank setting counts as not set and gives the file of that name in the CAD folder.
    return set.isEmpty() ? cadFolder() + QLatin1Char('/') + fileName : set;
}

bool setProgramPath(const QString& fileName, const QString& path)
{
    return platform::writePrivateProfileString(kProgramsSection, fileName, path.isEmpty() ? QString() : path,
                                               platform::paths::machineSettingsFile());
}

CadPair installedPair()
{
    CadPair link{QStringLiteral("QZVM31.exe"), QStringLiteral("VADA32.exe"), {}, {}, false};
    CadPair plain{QStringLiteral("ZADAV01.exe"), QStringLiteral("DUZIV02.exe"), {}, {}, true};
    for (CadPair* p : {&link, &plain}) {
        p->drawPath = programPath(p->drawName);
        p->digitisePath = programPath(p->digitiseName);
    }
    // Only the drawing programs decide. The plain pair is chosen when its own is present and the
    // link one is missing; with neither present the link pair is returned, so its paths need not
    // exist.
    if (!QFileInfo::exists(link.drawPath) && QFileInfo::exists(plain.drawPath))
        return plain;
    return link;
}

// One of the four programs is enough, even a digitising program without its drawing program.
bool cadInstalled()
{
    for (const char* n : {"QZVM31.exe", "VADA32.exe", "ZADAV01.exe", "DUZIV02.exe"})
        if (QFileInfo::exists(programPath(QLatin1String(n))))
            return true;
    return false;
}

bool plainCadInstalled()
{
    return QFileInfo::exists(programPath(QStringLiteral("ZADAV01.exe")));
}

QString drawingMemoryFile()
{
    return func::SystemIni(QStringLiteral("TevDin.ini"));
}

QString formCloseFlag()
{
    const QString v = func::ReadIni(func::SystemIni(QStringLiteral("TevQzApp.ini")), QStringLiteral("デジタイジング"),
                                    QStringLiteral("FormClose"));
    // A missing or empty entry reads as "0", so callers do not have to handle an empty flag.
    return v.isEmpty() ? QStringLiteral("0") : v;
}

QString drawingRoot(const app::AppState& s)
{
    // Without a share root the path would start at the file system root, so an empty text is
    // returned instead.
    if (s.shareRoot.isEmpty())
        return {};
    return QDir::cleanPath(s.shareRoot + QStringLiteral("/TEV8SVQZ/QZ/QZDRW"));
}

QString drawingFolder(const app::AppState& s, const QString& projectName)
{
    const QString root = drawingRoot(s);
    const QString name = projectName.trimmed();
    if (root.isEmpty() || name.isEmpty())
        return {};
    const QString folder = root + QLatin1Char('/') + name;
    // The name must be a single folder level. Separators are refused, and the root test covers
    // names such as ".." that lead out without one.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || !platform::paths::insideRoot(root, folder))
        return {};
    return folder;
}

bool makeDrawingFolder(const app::AppState& s, const QString& projectName)
{
    const QString folder = drawingFolder(s, projectName);
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    return !folder.isEmpty() && QDir().mkpath(folder);
}

// Splits a text file into items at commas and line ends, with quotes protecting both. The text
// "a,b", 12 ,c with the quotes around a,b gives the three items a,b and 12 and c. Blanks around
// unquoted items are dropped, those inside quotes are kept. A file that cannot be opened gives an
// empty list, the same as an empty file.
QStringList readSequentialItems(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = platform::cp932::decode(f.readAll());
    QStringList items;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text[i] == u'"') {
            const int close = static_cast<int>(text.indexOf(u'"', i + 1));
            // Without a closing quote the item runs to the end of the text, line breaks included.
            item = text.mid(i + 1, (close < 0 ? n : close) - i - 1);
            i = close < 0 ? n : close + 1;
            // Anything between the closing quote and the next separator is ignored.
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n')
                ++i;
        } else {
            const int start = i;
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n')
                ++i;
            item = text.mid(start, i - start).trimmed();
        }
        items << item;
        // A CR LF pair counts as one separator; otherwise the LF would produce an extra empty item
        // after each line.
        if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        if (i < n)
            ++i; // the separator
    }
    return items;
}

std::vector<DataFile> dataFiles(const QString& folder)
{
    std::vector<DataFile> files;
    const QStringList drawings = matchingFiles(folder, u"*.FDR");
    for (const QString& name : matchingFiles(folder, u"TEVData*.DAT")) {
        // Cuts off the seven characters of "TEVData" and the four of the extension:
        // "TEVDataPLAN1.DAT" gives "PLAN1", which needs a drawing "PLAN1.FDR" in the same folder
        // to be listed.
        const QString drawing = name.mid(7, name.size() - 7 - 4);
        const bool hasDrawing = std::any_of(drawings.begin(), drawings.end(), [&](const QString& d) {
            // The length test makes the whole base name match, so "PLAN1" does not accept
            // "PLAN10.FDR".
            return d.size() == drawing.size() + 4 && d.left(drawing.size()).compare(drawing, Qt::CaseInsensitive) == 0;
        });
        if (hasDrawing)
            files.push_back({folder + QLatin1Char('/') + name, drawing});
    }
    return files;
}

// Counts data files without a drawing too, so this can be true while dataFiles returns nothing.
bool hasDataFiles(const QString& folder)
{
    return !matchingFiles(folder, u"TEVData*.DAT").isEmpty();
}

} // namespace takeoff::cadlink
