// libFuzzer entry over the FDD save-format choice of versions 3.2, 3.5 and
// 4.0: arbitrary bytes as the volumes, joined, unpacked and checked; a
// failed check is a crash.
#include "exchange/vxm_fuzz_driver.h"

#include <cstdio>

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir root;
    if (const char* failed = vxm_fuzz::runInput(root.path() + QStringLiteral("/run"), data, size)) {
        std::fprintf(stderr, "check failed: %s\n", failed);
        __builtin_trap();
    }
    return 0;
}
