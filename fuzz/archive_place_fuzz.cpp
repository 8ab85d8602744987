// libFuzzer entry over the placing step of a project archive's read (the
// members checked, the project set aside, installed and attached through
// the file journal, its register row, or everything put back); a failed
// check is a crash.
#include "projects/archive_place_fuzz_driver.h"
#include "fuzz_root.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString root = fuzz_root::folder();
    QDir().mkpath(root);
    fuzz_root::check(archive_place_fuzz::runInput(root, data, size));
    return 0;
}
