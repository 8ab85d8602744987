#pragma once
// The archive of a fuzz input given as members, for the targets that fuzz
// what a reader does with an archive's members rather than the archive
// layer itself: the bytes split at 0x1E into members, each its name
// (Shift-JIS) up to the first 0x1F and its content after it, packed in that
// order into one LHA archive by the archive layer, stored as they are, so
// that every member's bytes reach the reader as the input has them. A
// member whose name cannot name a file of one folder is left out.
#include "platform/cp932.h"
#include "platform/lha/archive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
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

// Packs the members of `input` into `archive` (replaced), with `work` (an
// existing folder, emptied here) for the member files. False when no
// member could be packed.
inline bool pack(const QByteArray& input, const QString& work, const QString& archive)
{
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    QFile::remove(archive);
    bool any = false;
    for (const QByteArray& member : input.split('\x1e')) {
        const qsizetype cut = member.indexOf('\x1f');
        if (cut <= 0)
            continue;
        bool valid = true;
        const QString name = platform::cp932::decode(member.left(cut), &valid);
        if (!valid || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
            || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
            continue;
        const QString file = work + QLatin1Char('/') + name;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            continue;
        f.write(member.mid(cut + 1));
        f.close();
        platform::lha::AddOptions stored;
        stored.compress = false;
        any = platform::lha::addFile(archive, file, nullptr, stored) || any;
        QFile::remove(file);
    }
    return any;
}

} // namespace fuzz_members
