#pragma once
// Who may read what the program writes. The data root (with the embedded
// server's databases, the login table's password hashes among them) and the
// logs belong to the Linux user who runs the program: folders 0700, files
// 0600. A machine shared by several users sets one data root that belongs to
// a group and carries the set-group-ID bit (chgrp, chmod 2770): such a root
// is the group's, and what the program makes in it is the group's too
// (folders 0770, files 0660).
#include <QFileDevice>
#include <QString>

namespace platform::filemodes {

// Whether `folder` is a group's folder: it exists and has the set-group-ID bit.
bool isGroupShared(const QString& folder);

// The creation mask of this process: what it makes from now on is its
// user's alone (077), or its group's too when `root` is a group's folder
// (007). Returns true for the group's form.
bool applyCreationMask(const QString& root);

// The rights a new file of this process gets (0666 under the creation mask),
// for files that are written under a temporary name first.
QFileDevice::Permissions newFilePermissions();

// Takes group and others' rights away from `root` and everything below it
// (folders to 0700 at most, files to 0600 at most; symbolic links are not
// followed). A group's folder (isGroupShared) is left as it is. Returns how
// many entries were changed.
int tighten(const QString& root);

} // namespace platform::filemodes
