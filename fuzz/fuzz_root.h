#pragma once
// What the targets that write files share: a temporary folder for the
// whole run, which is also the program's data root, and the end of an
// input whose check failed ("check failed: …", then a crash that keeps it).
#include <QTemporaryDir>
#include <cstdio>

namespace fuzz_root {

inline QString folder()
{
    static QTemporaryDir root;
    static const bool rooted = [] {
        qputenv("TEV_DATA_ROOT", (root.path() + QStringLiteral("/data")).toUtf8());
        return true;
    }();
    (void)rooted;
    return root.path() + QStringLiteral("/run");
}

inline void check(const char* failed)
{
    if (failed) {
        std::fprintf(stderr, "check failed: %s\n", failed);
        __builtin_trap();
    }
}

} // namespace fuzz_root
