// libFuzzer entry over the kind check of a file chosen for the Ver.2 project input:
// arbitrary bytes as the chosen file; a failed check is a crash
// (exchange/legacy_fuzz_driver.h).
#include "exchange/legacy_fuzz_driver.h"

#include <QTemporaryDir>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir root;
    if (const char* failed = legacy_fuzz::runKind(root.path() + QStringLiteral("/run"), data, size)) {
        std::fprintf(stderr, "check failed: %s\n", failed);
        __builtin_trap();
    }
    return 0;
}
