// libFuzzer entry over the fitting formula texts (body display formulas, accessory formulas, multipliers and the size in the specification name); a failed check is a crash.
#include "exchange/tategu_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (tategu_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
