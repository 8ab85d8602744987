/*
 * Keeps each thread's scopes as a stack linked through outer_, so they must end in reverse order,
 * on their own thread.
 */
#include "platform/progress.h"

namespace platform {

namespace {
thread_local ProgressScope* g_scope = nullptr;
}

ProgressScope::ProgressScope(std::function<bool(qint64)> observer) : observer_(std::move(observer)), outer_(g_scope)
{
    g_scope = this;
}

ProgressScope::~ProgressScope()
{
    g_scope = outer_;
}

bool reportProgress(qint64 bytes)
{
    return !g_scope || !g_scope->observer_ || g_scope->observer_(bytes);
}

} // namespace platform
