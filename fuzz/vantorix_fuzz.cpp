// libFuzzer entry over the cost-data reader (line split, Shift-JIS decoding,
// the section order, the room lists and their part groups, the fitting
// lists); a failed check is a crash.
#include "exchange/vantorix_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (vantorix_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
