#pragma once
// The threads that wrote into one database file (not its log), as the
// write observer of FailingVfs sees them: the tests of a log copied into
// its file beside the commit tell by them which thread made the copy.
#include <QByteArray>
#include <sqlite3.h>

#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

struct FileWriters {
    std::mutex m;
    QByteArray file; // the file watched (absolute, encoded), none when empty
    std::vector<std::thread::id> threads;
};

inline FileWriters& fileWriters()
{
    static FileWriters w;
    return w;
}

// The observer to give FailingVfs::observeWrites.
inline void noteFileWrite(const char* path, const void*, int, sqlite3_int64)
{
    FileWriters& w = fileWriters();
    const std::lock_guard<std::mutex> lock(w.m);
    if (path && !w.file.isEmpty() && w.file == path)
        w.threads.push_back(std::this_thread::get_id());
}

} // namespace testsupport
