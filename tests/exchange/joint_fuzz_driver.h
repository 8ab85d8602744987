#pragma once
// One fuzz input through the join of a split archive: arbitrary bytes as
// the archive, cut into numbered pieces that all lie beside the first, and
// joined again by lzhpieces::File_Joint with every question answered No.
// The join must give the bytes back whole, ask nothing when they make a
// whole archive, and ask once for the next piece by its name when they do
// not. Shared by the fuzz target and the test that replays its seeds.
//
// The first byte chooses the number of pieces (1 + b % 4) and the numbering
// code ("000", "100", "D00" by b / 4 % 3); the next (pieces - 1) bytes are
// the cut points as fractions (n / 255) of the rest, which is the archive.
#include "platform/messages.h"
#include "projects/lzh_pieces.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace joint_fuzz {

// Runs one input in `root` (emptied here); nullptr when every check held,
// else what failed.
inline const char* runInput(const QString& root, const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return nullptr;
    const int pieces = 1 + data[0] % 4;
    static const char* const codes[] = {"000", "100", "D00"};
    const QString code = QString::fromLatin1(codes[(data[0] / 4) % 3]);
    const std::size_t head = std::min<std::size_t>(size, std::size_t(pieces));
    const QByteArray archive(reinterpret_cast<const char*>(data + head), qsizetype(size - head));
    std::vector<qsizetype> ends;
    for (int i = 1; i < pieces; ++i) {
        const int cut = std::size_t(i) < head ? data[i] : 255;
        ends.push_back(archive.size() * cut / 255);
    }
    std::sort(ends.begin(), ends.end());
    ends.push_back(archive.size());

    QDir(root).removeRecursively();
    const QString fdd = root + QStringLiteral("/fdd");
    const QString target = root + QStringLiteral("/target");
    QDir().mkpath(fdd);
    QDir().mkpath(target);
    auto piecePath = [&](int n) { return fdd + QStringLiteral("/Q80_J.") + lzhpieces::pieceSuffix(code, n); };
    qsizetype from = 0;
    for (int n = 1; n <= pieces; ++n) {
        QFile f(piecePath(n));
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(archive.mid(from, ends[n - 1] - from));
        from = ends[n - 1];
    }

    auto msgs = std::make_shared<platform::ScriptedMessages>(); // unscripted: every question gets No
    platform::Messages::install(msgs);
    const int joinedCode = lzhpieces::File_Joint(piecePath(1), target, code);
    platform::Messages::install(nullptr);
    if (joinedCode != 0)
        return "a join of pieces that are all there failed";
    const QString joinedPath = target + QStringLiteral("/Q80_J.lzh");
    QFile joined(joinedPath);
    if (!joined.open(QIODevice::ReadOnly) || joined.readAll() != archive)
        return "the joined archive is not its pieces in order";
    joined.close();
    const bool whole = lzhpieces::completeArchive(joinedPath);
    const auto& asked = msgs->calls();
    if (whole && !asked.empty())
        return "a whole archive asked for another piece";
    if (!whole && (asked.size() != 1 || !asked[0].text.contains(piecePath(pieces + 1))))
        return "an unfinished archive did not ask once for its next piece";
    return nullptr;
}

} // namespace joint_fuzz
