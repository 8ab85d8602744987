#pragma once
// A file layer for SQLite that fails on demand: while installed it is the
// default VFS of the process, forwarding to the system's own, and makes the
// files whose path contains a given text fail as a disk does: writes that
// find the disk full or fail with an I/O error, or files that open
// read-only. What the tests of a full disk, a read-only file and an I/O
// error during a save run on, without a small file system of their own.
#include <QByteArray>
#include <QString>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace testsupport {

class FailingVfs {
public:
    enum class Mode { None, DiskFull, IoError, ReadOnly };

    // Registers the layer as the default; files opened from now on pass through it.
    FailingVfs()
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "tev_failing";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FailingVfs::open;
        self() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingVfs()
    {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
        self() = nullptr;
    }
    FailingVfs(const FailingVfs&) = delete;
    FailingVfs& operator=(const FailingVfs&) = delete;

    // Files whose path contains `pathPart` (their -wal and -shm too) fail in
    // `mode` from now on; Mode::None lets them work again. Read-only takes
    // effect on files opened afterwards.
    void fail(const QString& pathPart, Mode mode)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        part_ = pathPart.toUtf8().toStdString();
        mode_ = mode;
        refused_ = 0;
    }
    // Writes refused since fail() was last called.
    int refusedWrites() const { return refused_; }
    // Sees every write before it is made (path, bytes, offset): the kill
    // tests stop a process at a chosen write.
    using WriteObserver = void (*)(const char* path, const void* data, int amount, sqlite3_int64 offset);
    void observeWrites(WriteObserver observer) { observer_ = observer; }
    // Sees every read before it is made (path, bytes, offset): the kill
    // tests stop a process while it reads a file.
    using ReadObserver = void (*)(const char* path, int amount, sqlite3_int64 offset);
    void observeReads(ReadObserver observer) { readObserver_ = observer; }
    // Sees every truncation before it is made (path, new size): the kill
    // tests stop a process as a rollback journal is about to end its commit.
    using TruncateObserver = void (*)(const char* path, sqlite3_int64 size);
    void observeTruncates(TruncateObserver observer) { truncateObserver_ = observer; }
    // Sees every lock of a file asked for, once it is taken or refused (path,
    // level, result): a test tells by it that a connection found the file
    // held by another.
    using LockObserver = void (*)(const char* path, int level, int rc);
    void observeLocks(LockObserver observer) { lockObserver_ = observer; }
    // Sees every lock of a log's shared index asked for or let go (path,
    // first lock, locks, flags), before it is made (rc -1) and once it is
    // made or refused (its result): a test holds a reader's lock there for
    // a moment, as a slow machine does.
    using ShmLockObserver = void (*)(const char* path, int offset, int n, int flags, int rc);
    void observeShmLocks(ShmLockObserver observer) { shmLockObserver_ = observer; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const char* name; // valid until the file is closed
    };

    static FailingVfs*& self()
    {
        static FailingVfs* v = nullptr;
        return v;
    }
    static sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    bool watches(const char* path)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return path && !part_.empty() && std::strstr(path, part_.c_str()) != nullptr;
    }
    Mode mode() const { return mode_.load(); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* me = static_cast<FailingVfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->name = name;
        if (me->watches(name) && me->mode() == Mode::ReadOnly && (flags & SQLITE_OPEN_READWRITE))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        const int rc = me->real_->xOpen(me->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK || !f->real->pMethods) {
            f->base.pMethods = nullptr;
            return rc;
        }
        f->base.pMethods = &methods();
        return rc;
    }

    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        auto* f = reinterpret_cast<File*>(file);
        FailingVfs* me = self();
        if (me && me->observer_)
            me->observer_(f->name, data, amount, offset);
        if (me && me->watches(f->name)) {
            const Mode m = me->mode();
            if (m == Mode::DiskFull || m == Mode::IoError) {
                ++me->refused_;
                return m == Mode::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
            }
        }
        return f->real->pMethods->xWrite(f->real, data, amount, offset);
    }

    static const sqlite3_io_methods& methods()
    {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods x{};
            x.iVersion = 3;
            x.xClose = [](sqlite3_file* f) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xClose(r);
            };
            x.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
                if (FailingVfs* me = self(); me && me->readObserver_)
                    me->readObserver_.load()(reinterpret_cast<File*>(f)->name, n, o);
                sqlite3_file* r = realOf(f);
                return r->pMethods->xRead(r, d, n, o);
            };
            x.xWrite = &FailingVfs::write;
            x.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                if (FailingVfs* me = self(); me && me->truncateObserver_)
                    me->truncateObserver_.load()(reinterpret_cast<File*>(f)->name, size);
                sqlite3_file* r = realOf(f);
                return r->pMethods->xTruncate(r, size);
            };
            x.xSync = [](sqlite3_file* f, int flags) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xSync(r, flags);
            };
            x.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xFileSize(r, size);
            };
            x.xLock = [](sqlite3_file* f, int l) {
                sqlite3_file* r = realOf(f);
                const int rc = r->pMethods->xLock(r, l);
                if (FailingVfs* me = self(); me && me->lockObserver_)
                    me->lockObserver_.load()(reinterpret_cast<File*>(f)->name, l, rc);
                return rc;
            };
            x.xUnlock = [](sqlite3_file* f, int l) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xUnlock(r, l);
            };
            x.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xCheckReservedLock(r, out);
            };
            x.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xFileControl(r, op, arg);
            };
            x.xSectorSize = [](sqlite3_file* f) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xSectorSize(r);
            };
            x.xDeviceCharacteristics = [](sqlite3_file* f) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xDeviceCharacteristics(r);
            };
            x.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xShmMap(r, pg, sz, extend, p);
            };
            x.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                sqlite3_file* r = realOf(f);
                FailingVfs* me = self();
                const ShmLockObserver observer = me ? me->shmLockObserver_.load() : nullptr;
                const char* name = reinterpret_cast<File*>(f)->name;
                if (observer)
                    observer(name, offset, n, flags, -1);
                const int rc = r->pMethods->xShmLock(r, offset, n, flags);
                if (observer)
                    observer(name, offset, n, flags, rc);
                return rc;
            };
            x.xShmBarrier = [](sqlite3_file* f) {
                sqlite3_file* r = realOf(f);
                r->pMethods->xShmBarrier(r);
            };
            x.xShmUnmap = [](sqlite3_file* f, int del) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xShmUnmap(r, del);
            };
            x.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xFetch(r, o, n, p);
            };
            x.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                sqlite3_file* r = realOf(f);
                return r->pMethods->xUnfetch(r, o, p);
            };
            return x;
        }();
        return m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    std::mutex mutex_;
    std::string part_;
    std::atomic<Mode> mode_{Mode::None};
    std::atomic<int> refused_{0};
    std::atomic<WriteObserver> observer_{nullptr};
    std::atomic<ReadObserver> readObserver_{nullptr};
    std::atomic<TruncateObserver> truncateObserver_{nullptr};
    std::atomic<LockObserver> lockObserver_{nullptr};
    std::atomic<ShmLockObserver> shmLockObserver_{nullptr};
};

} // namespace testsupport
