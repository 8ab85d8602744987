// libFuzzer entry over the digitiser's data files (TEVData*.DAT): reading,
// the room list and the import into an empty project; a failed check is a
// crash.
#include "takeoff/digitiser_fuzz_driver.h"
#include "fuzz_root.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString root = fuzz_root::folder();
    QDir().mkpath(root);
    fuzz_root::check(digitiser_fuzz::runInput(root, data, size));
    return 0;
}
