#include "platform/process_identity.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace platform::process {

namespace {

// The start time of a process in clock ticks since boot (field 22 of
// /proc/<pid>/stat); empty when the system does not tell it. `exists`
// reports whether the process is there at all (a zombie counts as gone).
QString startTicks(long long pid, bool& exists)
{
    exists = false;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = f.readAll();
    // The command name in parentheses may hold blanks: the fields after it
    // are counted from its closing parenthesis.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20)
        return {};
    exists = fields[0] != "Z" && fields[0] != "X";
    return QString::fromLatin1(fields[19]);
}

bool procAvailable() { return QFile::exists(QStringLiteral("/proc/self/stat")); }

} // namespace

QString hostName()
{
    const QString h = QSysInfo::machineHostName();
    return h.isEmpty() ? QStringLiteral("localhost") : h;
}

Identity self()
{
    const long long pid = QCoreApplication::applicationPid();
    bool exists = false;
    const QString start = startTicks(pid, exists);
    return {hostName(), start.isEmpty() ? QString::number(pid) : QStringLiteral("%1-%2").arg(pid).arg(start)};
}

bool isThisHost(const QString& host)
{
    return !host.trimmed().isEmpty() && host.trimmed().compare(hostName(), Qt::CaseInsensitive) == 0;
}

bool isRunning(const QString& token)
{
    const QString t = token.trimmed();
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    bool ok = false;
    const long long pid = (dash < 0 ? t : t.left(dash)).toLongLong(&ok);
    if (!ok || pid <= 0)
        return true;
    const QString start = dash < 0 ? QString() : t.mid(dash + 1);
    if (procAvailable()) {
        bool exists = false;
        const QString now = startTicks(pid, exists);
        if (!exists)
            return false;
        return start.isEmpty() || now.isEmpty() || now == start;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool isGoneHere(const Identity& id)
{
    return isThisHost(id.host) && !id.token.trimmed().isEmpty() && !isRunning(id.token);
}

} // namespace platform::process
