// libFuzzer entry over the work-type file of the outside imports read
// through the INI reader (sections, keys, values, the code format); a failed
// check is a crash.
#include "exchange/work_types_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (work_types_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
