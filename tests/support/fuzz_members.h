#pragma once
// The archive of a fuzz input given as members, for the targets that fuzz
// what a reader does with an archive's members rather than the archive
// layer itself: the bytes split at 0x1E into members, each its name (the
// bytes stored, Shift-JIS, '\' between folders) up to the first 0x1F and
// its content after it, written in that order as stored (-lh0-) level-0
// entries with sound checksums, so that every member's name and bytes
// reach the reader as the input has them, a name that reads as no text
// among them. A member without a name, or with one longer than a level-0
// header holds, is left out.
#include "platform/cp932.h"
#include "support/lha_entries.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fuzz_members {

// The input of a list of (name, content) members.
inline QByteArray join(const std::vector<std::pair<QString, QByteArray>>& members)
{
    QByteArray out;
    for (const auto& [name, content] : members) {
        if (!out.isEmpty())
            out += '\x1e';
        out += platform::cp932::encode(name) + '\x1f' + content;
    }
    return out;
}

// Writes the archive of the members of `input` to `archive` (replaced).
// False when it would hold no member.
inline bool pack(const QByteArray& input, const QString& archive)
{
    QByteArray bytes;
    for (const QByteArray& member : input.split('\x1e')) {
        const qsizetype cut = member.indexOf('\x1f');
        if (cut <= 0 || cut > lha_entries::kLevel0NameBytes)
            continue;
        const QByteArray content = member.mid(cut + 1);
        bytes += lha_entries::level0Entry(member.left(cut), "-lh0-", content, content);
    }
    if (bytes.isEmpty())
        return false;
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes + '\0') == bytes.size() + 1;
}

// The archive of a target's input after its first byte: with bit 7 of
// that byte the bytes as they stand, else their members (pack). False
// when there is no archive to read.
inline bool writeArchive(const std::uint8_t* data, std::size_t size, const QString& archive)
{
    if (size < 1)
        return false;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (!(data[0] & 0x80))
        return pack(rest, archive);
    QFile f(archive);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(rest) == rest.size();
}

} // namespace fuzz_members
