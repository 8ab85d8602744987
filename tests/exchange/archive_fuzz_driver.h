#pragma once
// One fuzz input through the reading of a project archive: arbitrary bytes
// as the archive file, its headers read, tested and extracted into a work
// folder, and the kind told by the members extracted. Either the archive is
// refused with a message (reading, testing and extracting agree), or every
// file entry stands directly in the work folder under its last name part
// with its own length and nothing else is there, and the kinds follow from
// the check files among them. Shared by the fuzz target and the test that
// replays hostile inputs.
#include "exchange/archive_kind.h"
#include "platform/lha/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace archive_fuzz {

// Runs one input in `root` (an existing folder, emptied here); nullptr when
// every check held, else what failed.
inline const char* runInput(const QString& root, const std::uint8_t* data, std::size_t size)
{
    using namespace exchange;
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/work"));
    const QString archive = root + QStringLiteral("/Q70_x.Q50");
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString work = root + QStringLiteral("/work");
    std::vector<platform::lha::Entry> entries;
    QString readError, testError, extractError;
    const bool read = platform::lha::readEntries(archive, entries, &readError);
    const bool tested = platform::lha::testArchive(archive, &testError);
    QStringList written;
    const bool extracted = platform::lha::extractAll(archive, work, &written, &extractError);
    const QStringList present = QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!read && readError.isEmpty())
        return "headers refused without a message";
    if (extracted != tested || (extracted && !read))
        return "reading, testing and extracting disagree";
    if (!extracted) {
        if (extractError.isEmpty())
            return "an extraction refused without a message";
        // What a refused extraction left are whole entries written before it.
        QStringList writtenNames;
        for (const QString& path : written)
            writtenNames << QFileInfo(path).fileName();
        for (const QString& name : present)
            if (!writtenNames.contains(name))
                return "a refused extraction left a file it does not name";
        return nullptr;
    }
    QHash<QString, std::uint64_t> sizes;  // the last entry of a name wins
    for (const auto& e : entries)
        if (!e.isDirectory())
            sizes.insert(e.fileName, e.size);
    if (qsizetype(present.size()) != sizes.size())
        return "the work folder does not hold one file per entry name";
    for (const QString& name : present) {
        const QFileInfo fi(work + QLatin1Char('/') + name);
        if (!fi.isFile() || fi.isSymLink() || !sizes.contains(name))
            return "a member stands outside its entries";
        if (std::uint64_t(fi.size()) != sizes.value(name))
            return "a member of another length than its entry";
    }
    const bool v7 = present.contains(projectCheckFile()) || present.contains(projectInputCheckFile());
    if (projectArchiveMarked(work, ProjectFormat::V7) != v7
        || projectArchiveMarked(work, ProjectFormat::V6) != present.contains(QStringLiteral("O_概要２.txt"))
        || projectArchiveMarked(work, ProjectFormat::V5) != present.contains(QStringLiteral("Q50_物件ファイル.txt")))
        return "the kind does not follow from the members";
    return nullptr;
}

} // namespace archive_fuzz
