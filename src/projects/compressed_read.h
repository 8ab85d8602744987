#pragma once
// Compressed read: a split archive written by the compressed saves is
// joined, checked, extracted and installed on the server share: a project
// into the current user folder, a master into MST, MEI or LIST, the
// learning master into the basic-information database, a drawing or
// shot-drawing folder under QZDRW or QZSHOT.
//
// Every read works in a folder of its own inside the share's TEMP folder
// (removed at its end), so nothing an archive holds is ever written
// elsewhere before it has been checked: the joined archive must pass the
// archive service's check (every entry's CRC and length, every name
// usable), entries are written under the last part of their name only, a
// database file must open as a database of this system, and names taken
// from an archive must be sound names. An existing project, master or
// drawing folder that is replaced is kept aside until the new one is in
// place and attached; when any later step fails it is put back and attached
// again, so a failed read leaves what was there intact and openable. On
// PostgreSQL a database that is replaced is set aside on its server under
// an aside name (ArchiveHost::setAside) rather than copied into its data
// file, and dropped once the new one is attached.
//
// The runs show the system's messages themselves (through platform::Messages)
// and use the archives::ArchiveHost handed to them for the state, attach,
// detach, the project-tree search, the register and the progress window.
#include "projects/compressed_save.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace archives {

// What the first piece of an archive holds, told by the last four
// characters of its name (matched exactly, case included).
struct ArchiveKind {
    QString ending;      // ".001", ".101", ".201", ".301", ".D01", ".S01"
    QString code;        // numbering code for the joiner: "000", "100", ..., "D00", "S00"
    QString folderKind;  // "0" project, "1" MST, "2" MEI, "3" LIST, "5" drawing, "6" shot drawing
};
std::optional<ArchiveKind> archiveKindOf(const QString& firstPieceName);

struct ReadResult {
    Outcome outcome = Outcome::Failed;
    bool closeWindow = true; // the reading window closes after this read
};

// Reads a master, name master, finish-list, learning master, drawing or
// shot-drawing archive from its first piece (".101", ".201", ".301",
// ".D01", ".S01"); lock "33" on the database name is held during a
// database read. Another ending: the extension message, window kept open.
// Without the right of the kind (archiveNeed) the refusal, nothing read.
ReadResult readArchive(ArchiveHost& host, const QString& firstPiece);

// Reads one project archive (first piece "Q80_<name>.001") into the current
// user folder, with its register row. Cancelled: the user declined to
// replace the project that is there, or the login lacks the project
// commands' right (the refusal shown, nothing read).
Outcome readProject(ArchiveHost& host, const QString& firstPiece);

// True when `name` can name a project, master or drawing folder taken from
// an archive: not empty, not "." or "..", no control character and none of
// \ / : , ; * ? < > | ' [ ] " and no blank; at most `maxBytes` Shift-JIS bytes.
bool soundArchiveName(const QString& name, int maxBytes);

// True when `file` opens as a database of this system (with the table
// `requiredTable` when one is given).
bool isOurDatabaseFile(const QString& file, const QString& requiredTable = {});

// ---- listings of the reading and saving windows ----

struct ListedFile {
    QString name;  // the file name
    QString date;  // its date of last change, "YYYY/MM/DD"
};
// The files of `folder` (not its sub-folders) whose names `keep` accepts,
// newest date first, then by name.
QList<ListedFile> listFiles(const QString& folder, const std::function<bool(const QString&)>& keep);

// A volume of the drive lists: its root folder (ending with '/').
struct Drive {
    QString root;
    bool removable = false;
};
// The mounted volumes, removable ones (under /media or /run/media) first,
// then the root volume.
QList<Drive> drives();
// Another source of drives (tests); empty: the mounted volumes.
void setDriveSource(std::function<QList<Drive>()> source);

} // namespace archives
