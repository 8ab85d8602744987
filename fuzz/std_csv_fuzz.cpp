// libFuzzer entry over the whole standard CSV project import (extraction,
// the kind, every table of the layout loaded in one transaction, the
// import's steps inside it); a failed check is a crash.
#include "exchange/std_csv_fuzz_driver.h"
#include "fuzz_root.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString root = fuzz_root::folder();
    QDir().mkpath(root);
    fuzz_root::check(std_csv_fuzz::runInput(root, data, size));
    return 0;
}
