#include "platform/paths.h"

#include "platform/inifile.h"
#include "platform/process_identity.h"
#include "platform/textfold.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>

#if defined(__linux__)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::paths {

namespace {

QString envFolder(const char* name)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString() : QDir::cleanPath(QDir(v).absolutePath());
}

QString xdgFolder(const char* name, const char* fallbackBelowHome)
{
    QString base = envFolder(name);
    if (base.isEmpty())
        base = QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
    return base + QStringLiteral("/tevqz");
}

// Appends the components to `base`, taking at each step an existing entry
// whose name matches without letter case when the exact one is missing.
QString appendResolvingCase(const QString& base, const QStringList& parts)
{
    QString cur = base;
    bool resolving = true;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        QString next = cur + QLatin1Char('/') + part;
        if (resolving && !QFileInfo::exists(next)) {
            const QDir dir(cur);
            if (!dir.exists()) {
                resolving = false;
            } else {
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                bool found = false;
                for (const QString& e : entries) {
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        next = cur + QLatin1Char('/') + e;
                        found = true;
                        break;
                    }
                }
                if (!found)
                    resolving = false;
            }
        }
        cur = next;
    }
    return cur;
}

QStringList splitBackslashes(QStringView rest)
{
    QStringList parts;
    for (QStringView p : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts.append(p.toString());
    return parts;
}

} // namespace

QString dataRoot()
{
    const QString env = envFolder("TEV_DATA_ROOT");
    return env.isEmpty() ? xdgFolder("XDG_DATA_HOME", ".local/share") : env;
}

QString configRoot()
{
    const QString env = envFolder("TEV_CONFIG_ROOT");
    return env.isEmpty() ? xdgFolder("XDG_CONFIG_HOME", ".config") : env;
}

QString workstationPath(const QString& relative)
{
    QString p = dataRoot() + QStringLiteral("/TEV8");
    if (!relative.isEmpty())
        p += QLatin1Char('/') + QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(p);
}

QString systemFolder() { return dataRoot() + QStringLiteral("/TEV8/QZ/SYSTEM"); }
QString windowsFolder() { return dataRoot() + QStringLiteral("/WINDOWS"); }
QString machineSettingsFile() { return systemFolder() + QStringLiteral("/servers.ini"); }

bool isLocalServer(const QString& server)
{
    return textfold::identifierFold(server.trimmed()) == QLatin1String("(local)");
}

QString serverSection(const QString& server)
{
    const QString name = server.trimmed();
    const QString key = textfold::identifierFold(name);
    IniFile ini(machineSettingsFile());
    ini.load();
    for (const QString& s : ini.sections())
        if (textfold::identifierFold(s) == key)
            return s;
    return name;
}

QString shareRoot(const QString& server)
{
    if (server.trimmed().isEmpty())
        return {};
    const QString set = getPrivateProfileString(serverSection(server), QStringLiteral("ShareRoot"), QString(), machineSettingsFile());
    if (!set.isEmpty())
        return QDir::cleanPath(QDir(set).absolutePath());
    return isLocalServer(server) ? dataRoot() : QString();
}

bool setShareRoot(const QString& server, const QString& folder)
{
    return writePrivateProfileString(serverSection(server), QStringLiteral("ShareRoot"), folder, machineSettingsFile());
}

QString sharePath(const QString& server, const QString& relative)
{
    const QString root = shareRoot(server);
    if (root.isEmpty())
        return {};
    QString p = root + QStringLiteral("/TEV8SVQZ/QZ");
    if (!relative.isEmpty())
        p += QLatin1Char('/') + QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(p);
}

QString fromWindows(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    if (path.startsWith(QLatin1String("\\\\"))) {
        // Network path: server, then the share and below.
        QStringList parts = splitBackslashes(path);
        if (parts.isEmpty())
            return {};
        const QString root = shareRoot(parts.takeFirst());
        if (root.isEmpty())
            return {};
        return appendResolvingCase(root, parts);
    }
    QStringView rest(path);
    const bool drive = rest.size() >= 2 && rest[1] == QLatin1Char(':') && rest[0].isLetter();
    if (drive)
        rest = rest.mid(2);
    if (drive || rest.startsWith(QLatin1Char('\\')))
        return appendResolvingCase(dataRoot(), splitBackslashes(rest));
    // Relative: only the separators change.
    return QDir::cleanPath(rest.toString().replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString profileFile(const QString& file)
{
    if (file.isEmpty())
        return {};
    if (!file.contains(QLatin1Char('\\')) && !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char(':')))
        return appendResolvingCase(windowsFolder(), {file});
    return fromWindows(file);
}

bool insideRoot(const QString& root, const QString& path)
{
    if (root.isEmpty() || path.isEmpty() || root.contains(QChar(0)) || path.contains(QChar(0)))
        return false;
    const QString absRoot = QDir::cleanPath(QDir(root).absolutePath());
    const QString full = QDir::isAbsolutePath(path) ? path : absRoot + QLatin1Char('/') + path;
    const QStringList parts = full.split(QLatin1Char('/'));
    if (parts.contains(QLatin1String("..")))
        return false;

    QString canonRoot = QFileInfo(absRoot).canonicalFilePath();
    if (canonRoot.isEmpty())
        canonRoot = absRoot;

    // Resolve the longest existing prefix; the rest must not pass through a
    // dangling link (a file created through it would land elsewhere).
    const QString clean = QDir::cleanPath(full);
    QStringList comps = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = QStringLiteral("/");
    int i = 0;
    for (; i < comps.size(); ++i) {
        const QString next = (resolved == QLatin1String("/") ? resolved : resolved + QLatin1Char('/')) + comps[i];
        const QFileInfo fi(next);
        if (fi.isSymLink() && !fi.exists())
            return false;
        if (!fi.exists())
            break;
        resolved = fi.canonicalFilePath();
        if (resolved.isEmpty())
            return false;
    }
    for (; i < comps.size(); ++i)
        resolved = (resolved == QLatin1String("/") ? resolved : resolved + QLatin1Char('/')) + comps[i];

    if (resolved == canonRoot)
        return true;
    const QString prefix = canonRoot.endsWith(QLatin1Char('/')) ? canonRoot : canonRoot + QLatin1Char('/');
    return resolved.startsWith(prefix);
}

QString shown(const QString& path, bool folder)
{
    if (path.isEmpty())
        return {};
    QString p = QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (folder && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

namespace {

// ".<name>.<operation>~<host>~<pid>[-<start>].tmp", a journal suffix allowed;
// the last writer of a name made from a work name is the one that counts.
const QRegularExpression& workPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^\\..+\\.[A-Za-z]+~([^~/]+)~([0-9]+(?:-[0-9]+)?)\\.tmp(?:-journal|-wal|-shm)?$"));
    return re;
}

// The form without the writer: ".<name>.<operation>.tmp" and the copies of
// folder files "<name>.copy.tmp".
const QRegularExpression& writerlessPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^(?:\\..+\\.(?:copy|new|trash|detach|export)|.+\\.copy)\\.tmp(?:-journal|-wal|-shm)?$"));
    return re;
}

// "<n>.<operation>~<host>~<pid>[-<start>].jnl"
const QRegularExpression& recordPattern()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+\\.[A-Za-z]+~([^~/]+)~([0-9]+(?:-[0-9]+)?)\\.jnl$"));
    return re;
}

// A number unique within this process for the names it makes.
quint64 nextSerial()
{
    static std::atomic<quint64> n{0};
    return QDateTime::currentMSecsSinceEpoch() * 1000 + (n++ % 1000);
}

bool removeEntry(const QFileInfo& fi)
{
    if (fi.isDir() && !fi.isSymLink())
        return QDir(fi.filePath()).removeRecursively();
    return QFile::remove(fi.filePath());
}

} // namespace

QString ownOwner()
{
    const process::Identity me = process::self();
    return me.host + QLatin1Char('~') + me.token;
}

QString workFileFor(const QString& target, const QString& operation)
{
    const QFileInfo fi(target);
    return fi.absoluteDir().filePath(QStringLiteral(".%1.%2~%3.tmp").arg(fi.fileName(), operation, ownOwner()));
}

QString workFolderIn(const QString& parent, const QString& operation)
{
    return QDir(parent).filePath(QStringLiteral(".%1.%2~%3.tmp").arg(nextSerial()).arg(operation, ownOwner()));
}

bool onOneFileSystem(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev;
}

bool copyFileInto(const QString& from, const QString& to)
{
    // QFile::copy writes through a temporary name of its own where the file
    // system has no unnamed files (qt_temp.XXXXXX), which no clean-up knows.
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
#if defined(__linux__)
    // The kernel copies the bytes itself, without passing them through this
    // process (where the file system can, it shares the blocks instead): the
    // calculation's jobs copy database files of tens of megabytes. Where the
    // call is refused before its first byte (an older kernel, two file
    // systems that cannot), the loop below copies instead; a failure after
    // that is a failed copy, as a failed write is.
    {
        const int src = in.handle(), dst = out.handle();
        bool first = true;
        for (;;) {
            const ssize_t n = ::copy_file_range(src, nullptr, dst, nullptr, std::size_t{1} << 30, 0);
            if (n > 0) {
                first = false;
                continue;
            }
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (!first || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM
                           && errno != EBADF))
                return false;
            break;
        }
        // Both files are still at their start.
    }
#endif
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n)
            return false;
    }
    return out.flush();
}

bool isWorkFile(const QString& fileName)
{
    return workPattern().match(fileName).hasMatch() || writerlessPattern().match(fileName).hasMatch();
}

QString userPathOf(const QString& path)
{
    static const QRegularExpression target(
        QStringLiteral("^\\.(.+)\\.[A-Za-z]+~[^~/]+~[0-9]+(?:-[0-9]+)?\\.tmp(?:-journal|-wal|-shm)?$"));
    const bool folder = path.endsWith(QLatin1Char('/'));
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto m = target.match(parts[i]);
        if (!m.hasMatch())
            continue;
        // Something inside a work folder: the folder the work folder is in.
        if (i + 1 < parts.size() || folder)
            return parts.mid(0, i).join(QLatin1Char('/')) + QLatin1Char('/');
        // (a work name made from a work name: the innermost target)
        return userPathOf((parts.mid(0, i) << m.captured(1)).join(QLatin1Char('/')));
    }
    return path;
}

QString ownerOf(const QString& fileName)
{
    auto m = workPattern().match(fileName);
    if (!m.hasMatch())
        m = recordPattern().match(fileName);
    return m.hasMatch() ? m.captured(1) + QLatin1Char('~') + m.captured(2) : QString();
}

QString journalFolder(const QString& shareRoot)
{
    return QDir::cleanPath(shareRoot) + QStringLiteral("/TEV8SVQZ/QZ/TEMP");
}

QString journalRecordFor(const QString& shareRoot, const QString& operation)
{
    return journalFolder(shareRoot) + QStringLiteral("/%1.%2~%3.jnl").arg(nextSerial()).arg(operation, ownOwner());
}

QStringList journalOwners(const QString& shareRoot)
{
    QStringList out;
    if (shareRoot.isEmpty())
        return out;
    // Only whole records count: a record half written (its work file
    // "….jnl.part~….tmp") was never put in place, so its operation had not
    // begun, and it is a work file like any other.
    for (const QString& name : QDir(journalFolder(shareRoot)).entryList(QDir::Files | QDir::Hidden)) {
        const auto m = recordPattern().match(name);
        const QString owner = m.hasMatch() ? m.captured(1) + QLatin1Char('~') + m.captured(2) : QString();
        if (!owner.isEmpty() && !out.contains(owner))
            out << owner;
    }
    return out;
}

namespace {

// A rollback journal that SQLite would never play back: empty, or with the
// first byte of its header zeroed (a journal emptied or zeroed at the end
// of its commit, or one whose writer died before its header was written).
bool spentJournal(const QFileInfo& fi)
{
    if (fi.size() == 0)
        return true;
    QFile f(fi.filePath());
    char first = 1;
    return f.open(QIODevice::ReadOnly) && f.getChar(&first) && first == 0;
}

// Whether any connection (of any process, this one included) holds a lock
// on the database file `db`: SQLite's locks lie in the bytes from 2^30 on.
bool databaseHeld(const QString& db)
{
#if defined(__linux__)
    const int fd = ::open(QFile::encodeName(db).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // a journal without its database is held by nobody
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = 0x40000000;
    lk.l_len = 512;
    // (an open-file lock test also sees the locks of this process)
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lk) != 0 || lk.l_type != F_UNLCK;
    ::close(fd);
    return held;
#else
    Q_UNUSED(db);
    return true;
#endif
}

} // namespace

QStringList removeLeftWorkFiles(const QString& folder, bool exclusive, const QStringList& keep, Depth depth)
{
    QStringList removed;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return removed;
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    // Work folders are removed whole, so the walk does not go into them.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString dir = pending.takeLast();
        const auto entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& fi : entries) {
            const QString name = fi.fileName();
            if (!isWorkFile(name)) {
                if (depth == Depth::FolderOnly)
                    continue;
                if (fi.isDir() && !fi.isSymLink())
                    pending << fi.filePath();
                // The journal of a database that nobody holds and SQLite
                // would not play back is of no use to anyone.
                else if (fi.isFile() && name.endsWith(QLatin1String("-journal")) && spentJournal(fi)
                         && !databaseHeld(fi.filePath().chopped(8)) && QFile::remove(fi.filePath()))
                    removed << fi.filePath();
                continue;
            }
            const auto m = workPattern().match(name);
            bool left;
            if (m.hasMatch() && process::isThisHost(m.captured(1)))
                left = !process::isRunning(m.captured(2));
            else
                left = exclusive || fi.lastModified() < dayAgo;
            if (left && m.hasMatch() && keep.contains(m.captured(1) + QLatin1Char('~') + m.captured(2)))
                left = false;
            if (left && removeEntry(fi))
                removed << fi.filePath();
        }
    }
    return removed;
}

} // namespace platform::paths
