#pragma once
// LHA archives (.lzh): reading every header level (0 to 3) and every method
// liblhasa decodes, and writing entries with level-2 headers, -lh5- data
// (our own encoder) or -lh0- when the data does not shrink.
//
// Entry names are Shift-JIS bytes, decoded before any folder separator is
// looked for. Folders inside an archive are never created here: extraction
// writes each entry into one folder under the last part of its name, and
// refuses an archive with an entry that has no usable last part (empty, "."
// or "..", control characters, a device name such as CON, bytes that read as
// no character), whose name holds a NUL or a separator left by a split
// double-byte character, or that is a symbolic link, before it writes
// anything. A damaged archive is reported, never trusted: lengths are
// checked against the file, every entry's data against its CRC and length.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace platform::lha {

struct Entry {
    QByteArray storedName;       // the name as stored: Shift-JIS, folders joined by '/'
    QString name;                // storedName decoded
    QString fileName;            // the last part of the name, decoded (what extraction writes)
    QByteArray method;           // "-lh5-", "-lh0-", "-lhd-", ...
    int level = 0;               // header level
    char osId = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint16_t crc = 0;
    QDateTime modified;          // invalid when the header holds none
    bool symlink = false;
    // A NUL in the name, a '/' or '\\' that is the second byte
    // of a double-byte character split in two, or bytes of the last part that read as no
    // character (a name ending in the first half of a double-byte
    // character): refused (refusalOf).
    bool unsafeName = false;
    std::int64_t headerOffset = 0; // where the entry's header starts
    std::int64_t dataOffset = 0;   // where its data starts

    bool isDirectory() const { return method == "-lhd-" && !symlink; }
};

// The headers of every entry. False with a message when the file cannot be
// read or is not a sound LHA archive (an empty file is an archive without
// entries).
bool readEntries(const QString& archive, std::vector<Entry>& entries, QString* error = nullptr);

// Why `entry` cannot be extracted into a folder, or an empty text when it
// can. Directory entries can (they are skipped).
QString refusalOf(const Entry& entry);

// Decodes every entry, compares its data with its CRC and length, and
// checks that every entry could be extracted. True when the archive is sound.
bool testArchive(const QString& archive, QString* error = nullptr);

// Writes every file entry into `folder` (which must exist) under its last
// name part, replacing a file of that name; folders of the archive are not
// created. Each file appears under its name only once its data has proved
// sound. An entry refused by its name (refusalOf) refuses the archive before
// anything is written; at the first entry whose data is bad it stops, and the
// files written before it stay.
bool extractAll(const QString& archive, const QString& folder, QStringList* written = nullptr,
                QString* error = nullptr);
// The system's error number of the write that stopped this thread's last
// extractAll (ENOSPC for a full disk, ...); 0 when it stopped for another
// reason or did not stop.
int lastExtractionSystemError();

// The data of one entry, checked like extraction checks it.
bool readData(const QString& archive, const Entry& entry, QByteArray* data, QString* error = nullptr);

struct AddOptions {
    bool compress = true;        // false: always -lh0-
};

// Adds `file` to `archive` under the file's own name (Shift-JIS), creating
// the archive when it does not exist and replacing an entry of the same name
// (letter case ignored). The archive is replaced as a whole only when the
// new one is complete; on any failure the old one is left as it was.
bool addFile(const QString& archive, const QString& file, QString* error = nullptr,
             const AddOptions& options = {});

// Long operations (test, extract, add) report the bytes they move to the
// running platform::ProgressScope (platform/progress.h) and fail with
// platform::kStopped when it answers false.

// True when the decoding library is present and can decode -lh5-.
bool libraryAvailable();
// True while an archive operation of this process is running.
bool busy();

} // namespace platform::lha
