// libFuzzer entry over the Jet reader (the copy program over libmdb, started as the program starts it):
// arbitrary bytes as the chosen file; a failed check is a crash
// (exchange/legacy_fuzz_driver.h).
#include "exchange/legacy_fuzz_driver.h"

#include <QTemporaryDir>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir root;
    if (const char* failed = legacy_fuzz::runJetCopy(root.path() + QStringLiteral("/run"), data, size)) {
        std::fprintf(stderr, "check failed: %s\n", failed);
        __builtin_trap();
    }
    return 0;
}
