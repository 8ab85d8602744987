#pragma once
// One fuzz input through the FDD save-format choice of the older versions:
// arbitrary bytes as the volumes of a Ver.3.5 project save, cut in two by
// the first byte (n / 255 of the rest to the first volume, none when 0),
// joined, unpacked, the member and its data file checked
// (modVer3Conv::FddSource::Take, every question answered No). The choice
// must either give a data file this system reads, named WK<db>.MDF inside
// its work folder, or one refusal; once released, nothing may remain in the
// local TEMP folder. Shared by the fuzz target and the test that replays its
// seeds.
#include "exchange/older/vxm_data_file.h"
#include "exchange/older/vxm_source.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vxm_fuzz {

// Runs one input in `root` (emptied here); nullptr when every check held,
// else what failed.
inline const char* runInput(const QString& root, const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return nullptr;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype cut = data[0] == 0 ? rest.size() : rest.size() * data[0] / 255;
    QDir(root).removeRecursively();
    const QString fdd = root + QStringLiteral("/fdd");
    const QString temp = root + QStringLiteral("/TEMP");
    QDir().mkpath(fdd);
    QDir().mkpath(temp);
    const QByteArray parts[] = {rest.left(cut), rest.mid(cut)};
    for (int n = 0; n < (cut < rest.size() ? 2 : 1); ++n) {
        QFile f(fdd + QStringLiteral("/Q35_F.00") + QString::number(n + 1));
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(parts[n]);
    }
    auto msgs = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(msgs);
    const char* failed = nullptr;
    {
        auto taken = modVer3Conv::FddSource::Take(fdd + QStringLiteral("/Q35_F.001"), 35, 0, temp, true);
        if (taken.source) {
            if (!taken.refusal.isEmpty())
                failed = "a source with a refusal";
            else if (modVer3Conv::ForeignDataFileRefusal(taken.source->dataFile()))
                failed = "a source whose data file this system does not read";
            else if (!taken.source->dataFile().startsWith(taken.source->folder()) ||
                     !taken.source->dataFile().endsWith(QStringLiteral("/WK") + taken.source->database() + QStringLiteral(".MDF")))
                failed = "a data file outside its work folder or not named WK<db>.MDF";
        } else if (taken.refusal.isEmpty()) {
            failed = "no source and no refusal";
        }
    }
    platform::Messages::install(nullptr);
    if (!failed && !QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        failed = "the choice left files in the TEMP folder";
    return failed;
}

} // namespace vxm_fuzz
