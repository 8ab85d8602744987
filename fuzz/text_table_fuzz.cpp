// libFuzzer entry over the reader of a text table of the exchange archive
// (lines, fields, Shift-JIS, the conversion to the columns' types); a failed
// check is a crash.
#include "exchange/text_table_fuzz_driver.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const char* failed = text_table_fuzz::runInput(data, size)) {
        std::fprintf(stderr, "check failed: %s\n", failed);
        __builtin_trap();
    }
    return 0;
}
