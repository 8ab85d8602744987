// libFuzzer entry over the optical-reader text reader over all ten layouts (decoding, padding and cutting to 80 characters, the skips, the numbering, the refusal of a line); a failed check is a crash.
#include "exchange/ocr_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ocr_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
