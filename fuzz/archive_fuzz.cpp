// libFuzzer entry over the reading of a project archive (LHA headers of
// every level, the data's checks, extraction into a work folder, the kind by
// its check file); a failed check is a crash.
#include "exchange/archive_fuzz_driver.h"

#include <cstdio>

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir root;
    if (const char* failed = archive_fuzz::runInput(root.path() + QStringLiteral("/run"), data, size)) {
        std::fprintf(stderr, "check failed: %s\n", failed);
        __builtin_trap();
    }
    return 0;
}
