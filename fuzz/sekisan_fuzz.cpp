// libFuzzer entry over the building-estimating reader (the line split, the
// field count, Shift-JIS decoding, the code lists and the floor maxima); a
// failed check is a crash.
#include "exchange/sekisan_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (sekisan_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
