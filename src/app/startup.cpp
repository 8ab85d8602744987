/*
 * Keeps a second instance off the same data root with a QLockFile, and reads one number from the
 * INI file.
 */
#include "app/startup.h"

#include "app/serverconn.h"
#include "common/settings_files.h"
#include "platform/db/storage_errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace StartMain {

SingleInstance::SingleInstance()
    : path_(QDir(platform::paths::systemFolder()).filePath(QStringLiteral("tevqz.lock")))
{
}

bool SingleInstance::acquire()
{
    // A repeated call by the holder ends here, since replacing lock_ below would release the lock.
    if (lock_ && lock_->isLocked())
        return true;
    failure_.clear();
    // Cleared so that a leftover value is not reported as the cause below.
    errno = 0;
    QDir().mkpath(platform::paths::systemFolder());
    lock_ = std::make_unique<QLockFile>(path_);
    if (lock_->tryLock(0))
        return true;
    // A lock file that cannot even be made is no other instance: the disk
    // under the data root refused it.
    if (lock_->error() != QLockFile::LockFailedError) {
        const QStorageInfo disk(QFileInfo(path_).absolutePath());
        // Read-only or forbidden comes first, then a full disk, then errno; EIO stands in when
        // errno says nothing.
        const int cause = disk.isReadOnly() || lock_->error() == QLockFile::PermissionError ? EROFS
                          : disk.isValid() && disk.bytesAvailable() == 0                   ? ENOSPC
                                                                                           : (errno != 0 ? errno : EIO);
        failure_ = platform::db::fileError(platform::paths::shown(path_), cause).description();
    }
    // Dropped only now, because error() is needed above.
    lock_.reset();
    return false;
}

int ReadSanshoKind()
{
    return app::LeadingNumber(
        func::ReadIni(func::SystemIni(QStringLiteral("TEVQZ8.ini")), QStringLiteral("MASTER_SANSHO"),
                      QStringLiteral("SANSHO_KIND")));
}

} // namespace StartMain
