/*
 * Keeps the process's one hook in a function-local static and runs it before the default end.
 */
#include "common/kyotu_endprogram.h"

#include <QCoreApplication>
#include <cstdlib>
#include <utility>

namespace kyotu {

namespace {

EndProgramHook& hook()
{
    static EndProgramHook h;
    return h;
}

[[noreturn]] void defaultEnd(int code)
{
    if (QCoreApplication::instance())
        QCoreApplication::exit(code);
    std::exit(code);
}

} // namespace

EndProgramHook setEndProgramHook(EndProgramHook h)
{
    return std::exchange(hook(), std::move(h));
}

void EndProgram(int code)
{
    // The copy keeps the running function alive when it installs another hook.
    if (const EndProgramHook h = hook())
        h(code);
    defaultEnd(code);
}

} // namespace kyotu
