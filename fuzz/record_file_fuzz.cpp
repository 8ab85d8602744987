// libFuzzer entry over the plain record file read to its end with both record decoders (the added names, the sheet lines); a failed check is a crash.
#include "exchange/record_file_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (record_file_fuzz::runInput(data, size))
        __builtin_trap();
    return 0;
}
