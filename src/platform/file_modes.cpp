/*
 * Keeps what the program writes private to its user, or to a group when the root folder carries
 * the set-group-ID bit. isGroupShared() makes that choice for both applyCreationMask(), which
 * governs entries made later, and tighten(), which corrects those already there.
 */
#include "platform/file_modes.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

#include <utility>

namespace platform::filemodes {

namespace {

// Narrows one entry to its owner's rights; true when its mode changed.
bool narrow(const QByteArray& path, bool directory)
{
    // lstat() looks at a link itself, so that chmod(), which follows links, is not called for one.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    const mode_t mode = st.st_mode & 07777;
    // The owner gets at least read and write, on folders also search; a file keeps its owner's
    // execute bit. So a folder 0755 becomes 0700, a file 0644 becomes 0600 and a file 0755 becomes
    // 0700.
    const mode_t owner = directory ? (mode & S_IRWXU) | S_IRWXU : (mode & (S_IRUSR | S_IWUSR | S_IXUSR)) | S_IRUSR | S_IWUSR;
    if ((mode & 077) == 0 && (mode & S_ISGID) == 0)
        return false;
    return ::chmod(path.constData(), owner) == 0;
}

} // namespace

bool isGroupShared(const QString& folder)
{
    struct stat st {};
    // stat() follows a link, so a link to a group's folder counts as one.
    return !folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && (st.st_mode & S_ISGID) != 0;
}

bool applyCreationMask(const QString& root)
{
    const bool group = isGroupShared(root);
    ::umask(group ? 007 : 077);
    return group;
}

QFileDevice::Permissions newFilePermissions()
{
    // umask() can only be read by setting it, so the second call puts the old value back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Mask 077 gives 0600, mask 007 gives 0660.
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser}, {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto& [bit, perm] : bits)
        if (mode & bit)
            p |= perm;
    return p;
}

int tighten(const QString& root)
{
    if (root.isEmpty() || isGroupShared(root))
        return 0;
    int changed = 0;
    struct stat st {};
    const QByteArray top = QFile::encodeName(root);
    // A root that is itself a link is not touched.
    if (::lstat(top.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    if (narrow(top, true))
        ++changed;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink())
            continue;
        if (narrow(QFile::encodeName(fi.filePath()), fi.isDir()))
            ++changed;
    }
    return changed;
}

} // namespace platform::filemodes
