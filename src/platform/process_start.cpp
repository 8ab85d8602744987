#include "platform/process_start.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {

long long DetachedStarter::start(const QString& program, const QStringList& arguments)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath(), &pid))
        return 0;
    return pid;
}

} // namespace platform
