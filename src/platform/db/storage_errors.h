#pragma once
// Failures of the storage under a database, told the same way on both
// backends: a disk that is full, a file or database that is read-only, an
// input/output error of the disk, a wait for another user's lock that ran
// out, a statement that ran past the command time-out, a data file that is
// damaged. The user reads what happened and that nothing was saved; the
// database's own text goes to the log (platform/log.h), never into the box.
// The SQL state of the error is the same on both backends, so a caller can
// tell the failures apart without knowing the backend.
#include "platform/error.h"

#include <QString>

namespace platform::db {

enum class StorageFailure {
    DiskFull,       // SQL state 53100
    ReadOnly,       // 25006
    IoError,        // 58030
    Busy,           // HYT00, err::Timeout: another user's lock held past the time-out
    CommandTimeout, // HYT00, err::Timeout: the statement itself ran past the time-out
    Damaged,        // 08001, err::CannotOpen: the data file is empty or no database
};

// The SQL state a failure is reported with.
QString storageSqlState(StorageFailure f);
// The text the user reads. `seconds`: the time-out waited (Busy,
// CommandTimeout; 0 leaves it out). `file`: the file as the user knows it
// (DiskFull, ReadOnly, IoError, Damaged; empty leaves it out).
QString storageFailureText(StorageFailure f, int seconds = 0, const QString& file = {});
// The error of a storage failure; `nativeText` (the database's own text) and
// `where` (the database or file) are written to the log.
Error storageError(StorageFailure f, const QString& nativeText, const QString& source, long nativeCode, const QString& where,
                   int seconds = 0, const QString& file = {});

// A file the program writes itself (a copy, a journal record, an archive's
// pieces) that the system refused: the same causes told for the file as the
// user knows it (`file`, shown as platform::paths::shown gives it), from
// the system's error number `errnum` (ENOSPC, EROFS, EIO, ...). The numbers
// are those of the file errors the screens know: 61 disk full, 75 no access
// (read-only among them), 57 a device's input/output error.
Error fileError(const QString& file, int errnum);

} // namespace platform::db
