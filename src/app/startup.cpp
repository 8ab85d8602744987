#include "app/startup.h"

#include "app/serverconn.h"
#include "common/settings_files.h"
#include "platform/paths.h"

#include <QDir>

namespace StartMain {

SingleInstance::SingleInstance()
    : path_(QDir(platform::paths::systemFolder()).filePath(QStringLiteral("tevqz.lock")))
{
}

bool SingleInstance::acquire()
{
    if (lock_ && lock_->isLocked())
        return true;
    QDir().mkpath(platform::paths::systemFolder());
    lock_ = std::make_unique<QLockFile>(path_);
    if (lock_->tryLock(0))
        return true;
    lock_.reset();
    return false;
}

int ReadSanshoKind()
{
    return kyotu::LeadingNumber(
        func::ReadIni(func::SystemIni(QStringLiteral("TEVQZ8.ini")), QStringLiteral("MASTER_SANSHO"),
                      QStringLiteral("SANSHO_KIND")));
}

} // namespace StartMain
