// libFuzzer entry over the pre-read of a JX-Transfer building-data file
// (sections, records, numbers, the collected codes); a failed check is a crash.
#include "exchange/jx_preread_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (jx_preread_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
