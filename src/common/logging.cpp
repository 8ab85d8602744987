/*
 * Turns a level and a text into one line of a login's file or of the day's file. writeLine does
 * the work for a login: it takes a Context, derives the folder, makes it, rotates the file and
 * appends. WriteLog passes the shared context that SetLogContext fills, WriteLogFor a temporary
 * one. The installed sink asks LogFile again for each line, so it moves to the login's file once a
 * usable context is set.
 */
#include "common/logging.h"

#include "platform/log.h"

#include "platform/cp932.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Appends one line (Shift-JIS, CR LF); the file is open for this line only.
void appendLine(const QString& file, const QString& line)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(platform::cp932::encode(line) + "\r\n");
}

} // namespace

namespace mdlLogging {

namespace {

// The empty defaults make logFolder return an empty path until SetLogContext has run.
struct Context {
    QString shareRoot;
    QString login;
    QString program = QStringLiteral("TEVQZ80");
};

Context& context()
{
    static Context c;
    return c;
}

QString localFolder(const QString& path)
{
    // A path starting with "/" belongs to this machine and is only cleaned; any other goes through
    // the mapping of Windows paths.
    return path.startsWith(QLatin1Char('/')) ? QDir::cleanPath(path) : platform::paths::fromWindows(path);
}

} // namespace

void SetLogContext(const QString& shareRoot, const QString& login, const QString& programName)
{
    context() = Context{shareRoot, login, programName};
}

QString GetLevelTag(int level)
{
    switch (level) {
    case 0: return QStringLiteral("[TRACE]");
    case 1: return QStringLiteral("[DEBUG]");
    case 2: return QStringLiteral("[ INFO]");
    case 3: return QStringLiteral("[ WARN]");
    case 4: return QStringLiteral("[ERROR]");
    case 5: return QStringLiteral("[FATAL]");
    default: return {};
    }
}

namespace {

QString logFolder(const Context& c)
{
    if (c.shareRoot.isEmpty() || c.login.isEmpty())
        return {};
    const QString root = localFolder(c.shareRoot);
    if (root.isEmpty())
        return {};
    const QString logs = root + QStringLiteral("/TEV8SVQZ/QZ/TEMP/LOG");
    // A login of "." has no slash but cleans to the LOG folder itself, hence the comparison of the
    // cleaned path with logs.
    const QString folder = logs + QLatin1Char('/') + c.login;
    // A login is a typed name: it must name one folder inside the log folder.
    if (c.login.contains(QLatin1Char('/')) || !platform::paths::insideRoot(logs, folder) || QDir::cleanPath(folder) == logs)
        return {};
    return folder;
}

void writeLine(const Context& c, int level, const QString& text)
{
    if (level < 3)
        return;
    const QString folder = logFolder(c);
    if (folder.isEmpty())
        return;
    // The share (<share root>/TEV8SVQZ) must be reachable; below it the
    // folders are created.
    const QString share = localFolder(c.shareRoot) + QStringLiteral("/TEV8SVQZ");
    // mkpath makes missing parents too, so without the share test an unreachable share would get a
    // plain local folder under its path.
    if (!QFileInfo(share).isDir() || !QDir().mkpath(folder))
        return;
    const QString file = folder + QLatin1Char('/') + c.program + QStringLiteral(".log");
    // The size is tested before the line is added, so a file can pass RotateSize by its last line;
    // the next line then starts a new file.
    RotateFile(file);
    appendLine(file, QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QLatin1Char(' ')
                         + c.login + QLatin1Char(' ') + GetLevelTag(level) + QLatin1Char(' ') + text);
}

} // namespace

QString LogFolder()
{
    return logFolder(context());
}

QString LogFile()
{
    const QString folder = LogFolder();
    return folder.isEmpty() ? folder : folder + QLatin1Char('/') + context().program + QStringLiteral(".log");
}

bool CreateFolders(const QString& path)
{
    QString local;
    if (path.startsWith(QLatin1String("\\\\"))) {
        // Server and share: the share must be there; below it folders are made.
        const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        // "\\srv" gives one part and fails; "\\srv\data\a" gives three, of which the first two
        // name the share.
        if (parts.size() < 2)
            return false;
        const QString share = platform::paths::fromWindows(QStringLiteral("\\\\") + parts[0] + QLatin1Char('\\') + parts[1]);
        if (share.isEmpty() || !QFileInfo(share).isDir())
            return false;
        local = platform::paths::fromWindows(path);
    } else {
        local = localFolder(path);
    }
    return !local.isEmpty() && QDir().mkpath(local);
}

void RotateFile(const QString& file)
{
    const QFileInfo fi(file);
    if (!fi.isFile() || fi.size() < RotateSize)
        return;
    const auto generation = [&](int n) { return file + QLatin1Char('.') + QString::number(n); };
    // QFile::rename does not replace an existing file, so .5 goes first and the loop runs
    // downwards: with .1 and .2 present, .2 becomes .3, then .1 becomes .2, and the current file
    // takes .1.
    QFile::remove(generation(5));
    for (int n = 4; n >= 1; --n)
        if (QFile::exists(generation(n)))
            QFile::rename(generation(n), generation(n + 1));
    QFile::rename(file, generation(1));
}

void WriteLog(int level, const QString& text)
{
    writeLine(context(), level, text);
}

void WriteLogFor(const QString& shareRoot, const QString& login, int level, const QString& text)
{
    writeLine(Context{shareRoot, login, context().program}, level, text);
}

namespace {

class LogFileSink : public platform::log::Sink {
public:
    void write(platform::log::Level level, const QString& text) override
    {
        // The day's file takes lines of every level, while WriteLog drops those below 3.
        if (LogFile().isEmpty())
            func::WriteDayLog(GetLevelTag(int(level)) + QLatin1Char(' ') + text);
        else
            WriteLog(int(level), text);
    }
};

} // namespace

void InstallPlatformLog()
{
    platform::log::install(std::make_shared<LogFileSink>());
}

} // namespace mdlLogging

namespace func {

QString DayLogFile(const QDate& day)
{
    return platform::paths::workstationPath(QStringLiteral("QZ/TEMP")) + QLatin1Char('/')
           + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

void WriteDayLog(const QString& text)
{
    // One clock reading gives both file name and stamp, so a line at midnight cannot carry another
    // day than its file.
    const QDateTime now = QDateTime::currentDateTime();
    const QString file = DayLogFile(now.date());
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return;
    appendLine(file, now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QLatin1Char(':') + text);
}

} // namespace func
