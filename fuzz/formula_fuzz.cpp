// libFuzzer entry over the formula engine, the expression calculator and the
// long-text evaluator; a failed check is a crash.
#include "takeoff/formula_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (formula_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
