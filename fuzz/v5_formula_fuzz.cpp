// libFuzzer entry over the text rules of the Ver.5 formula rewrite (register
// doubling and the dimension letters); a failed check is a crash.
#include "exchange/v5_formula_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (v5_formula_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
