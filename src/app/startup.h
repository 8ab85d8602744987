#pragma once
// Start of the program: one instance per data root, and the values the
// splash reads before the sign-in.
#include <QLockFile>
#include <QString>
#include <memory>

namespace StartMain {

// Held for the life of the program: a lock file under the data root
// (<root>/TEV8/QZ/SYSTEM/tevqz.lock). A lock left by a process that ended
// is taken over.
class SingleInstance {
public:
    SingleInstance();
    // True when this is the only running instance (the lock is now held).
    bool acquire();
    // Why acquire() failed when no other instance holds the lock: the data
    // root cannot take the lock file (a disk that is full or read-only),
    // in the system's words; empty when another instance runs.
    const QString& failure() const { return failure_; }
    QString lockFile() const { return path_; }

private:
    QString path_;
    QString failure_;
    std::unique_ptr<QLockFile> lock_;
};

// `TEVQZ8.ini` [MASTER_SANSHO] "SANSHO_KIND" of the system folder as its
// leading number; 0 when missing or not a number.
int ReadSanshoKind();

} // namespace StartMain
