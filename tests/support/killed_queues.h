#pragma once
// A process killed while it wrote leaves the writer queue of each file it
// had open named in shared memory until the file's next user leaves. Tests
// that kill writers and then remove their files take that last leave
// themselves, so that no name outlives the run.

#include "platform/db/writer_queue.h"

#include <QDir>
#include <QDirIterator>
#include <QString>

namespace testsupport {

inline void releaseKilledQueues(const QString& dir)
{
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        platform::db::WriterQueue::ofFile(it.next()).reset();
}

} // namespace testsupport
