// libFuzzer entry over the join of a split archive: arbitrary bytes cut into
// pieces, joined again, and the joined file's wholeness told by its LHA
// headers and end mark; a failed check is a crash.
#include "exchange/joint_fuzz_driver.h"

#include <cstdio>

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir root;
    if (const char* failed = joint_fuzz::runInput(root.path() + QStringLiteral("/run"), data, size)) {
        std::fprintf(stderr, "check failed: %s\n", failed);
        __builtin_trap();
    }
    return 0;
}
