/*
 * Passes each log line to one process-wide sink, guarded by a mutex.
 */
#include "platform/log.h"

#include <mutex>

namespace platform::log {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<Sink>& current()
{
    static std::shared_ptr<Sink> sink;
    return sink;
}

} // namespace

std::shared_ptr<Sink> install(std::shared_ptr<Sink> sink)
{
    const std::lock_guard<std::mutex> lock(sinkMutex());
    std::swap(current(), sink);
    return sink;
}

void write(Level level, const QString& text)
{
    std::shared_ptr<Sink> sink;
    {
        // The copy keeps the sink alive if install replaces it meanwhile, and calling it after
        // unlocking lets it use install without deadlock.
        const std::lock_guard<std::mutex> lock(sinkMutex());
        sink = current();
    }
    if (!sink)
        return;
    try {
        sink->write(level, text);
    } catch (...) {
    }
}

} // namespace platform::log
