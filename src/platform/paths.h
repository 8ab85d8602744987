#pragma once
// Where the program's folders live on this machine.
//
// Everything hangs below one data root (environment variable TEV_DATA_ROOT,
// else $XDG_DATA_HOME/tevqz, else ~/.local/share/tevqz). The backslash paths
// that settings files and stored rows name map to folders below it:
//   \TEV8\...                      -> <root>/TEV8/...
//   the WINDOWS folder             -> <root>/WINDOWS/
//   \\server\TEV8SVQZ\QZ\...       -> <share root of server>/TEV8SVQZ/QZ/...
// The share root of the embedded "(local)" server is the data root; for any
// other server it is a per-server setting (key ShareRoot of the server's
// section in <root>/TEV8/QZ/SYSTEM/servers.ini), the folder where that
// server's share is mounted.
//
// Every function reads the environment at each call, so tests may point the
// root elsewhere at any time.
#include <QString>
#include <QStringList>

namespace platform::paths {

QString dataRoot();                       // absolute, cleaned, no trailing '/'
QString configRoot();                     // TEV_CONFIG_ROOT, else $XDG_CONFIG_HOME/tevqz
QString workstationPath(const QString& relative = {}); // <root>/TEV8[/relative]
QString systemFolder();                   // <root>/TEV8/QZ/SYSTEM
QString windowsFolder();                  // <root>/WINDOWS
QString machineSettingsFile();            // <root>/TEV8/QZ/SYSTEM/servers.ini

// "(local)" in any letter case or character width names the embedded server.
bool isLocalServer(const QString& server);
// The section of `server` in the machine setting file: the first whose name
// matches by the width fold (textfold::identifierFold), else the trimmed name.
QString serverSection(const QString& server);
// The folder that stands for \\server\ ; empty when the server has no share
// root set (its share is not reachable).
QString shareRoot(const QString& server);
bool setShareRoot(const QString& server, const QString& folder);
// <share root>/TEV8SVQZ/QZ[/relative]; empty when the share root is unknown.
QString sharePath(const QString& server, const QString& relative = {});

// Maps a path in its stored form (backslashes; a "\\server\" share, a drive
// letter or a root-relative path) into this machine's folders:
//   "\\server\TEV8SVQZ\QZ\DATA\x"  -> <shareRoot(server)>/TEV8SVQZ/QZ/DATA/x
//   "C:\TEV8\QZ\SYSTEM\a.ini" or "\TEV8\QZ\SYSTEM\a.ini" -> <root>/TEV8/QZ/SYSTEM/a.ini
//   "C:\WINDOWS\a.ini"             -> <root>/WINDOWS/a.ini
// Extra backslashes after the leading two of a network path are ignored.
// An existing folder or file whose name differs only in letter case is
// used in place of the spelling given. A path that is already a Linux path
// (starts with '/') is only cleaned; a relative path is kept relative.
// Returns an empty text for a network path whose server has no share root.
QString fromWindows(const QString& path);

// The file an INI function addresses: a bare file name is looked up in the
// data root's WINDOWS folder (as the profile functions do); anything else is mapped with
// fromWindows.
QString profileFile(const QString& file);

// True when `path` (absolute, or relative to `root`) names `root` itself or
// something below it: no ".." component, no NUL, and after resolving the
// existing part of the path (symbolic links included) it still lies inside
// the resolved root. The path need not exist yet. Use it for every path
// built from a name a user typed.
bool insideRoot(const QString& root, const QString& path);

// How a path of this machine is shown to the user: cleaned, with one kind of
// separator ('/'), and ending in a separator when `folder` is set. Every
// location line and message that names a file or folder shows it this way.
QString shown(const QString& path, bool folder = false);

// Work names. Every temporary file or folder the program makes while it
// writes something (a copy, a new database, a move to the trash, an archive
// read or save, the copies of the calculation and of the print runs) is
// named by workFileFor or workFolderIn, beside or below what it is for, and
// put in place only when complete; a process killed half way leaves it (and
// a database's journal beside it). A work name is
//   ".<target's file name>.<operation>~<host>~<process>.tmp"
// hidden from the lists, recognised by isWorkFile, and carrying the machine
// and process that made it (platform/process_identity.h), so that the
// clean-up at start removes only what no running program still uses.
QString workFileFor(const QString& target, const QString& operation);
// A work folder inside `parent` (not made here): a work name of its own,
// unique within this process. What is written inside it keeps its real
// names (an archive's entries, the files of a read).
QString workFolderIn(const QString& parent, const QString& operation);
// Copies the bytes of `from` into `to` (made anew, or emptied), in place and
// under no name of its own: give a work name and rename it when the copy is
// whole. False when either file cannot be opened or a write fails; a part
// written stays in `to` for the caller to remove.
bool copyFileInto(const QString& from, const QString& to);
// Whether the folders (or files) `a` and `b` lie on one file system, so that
// a rename moves a file from one to the other. False when either is missing.
bool onOneFileSystem(const QString& a, const QString& b);
// True for a work name (a work file or folder, its -journal, -wal or -shm
// file, or the ".<name>.<operation>.tmp" form without its writer).
bool isWorkFile(const QString& fileName);
// The path the user knows a file by: a work file (or its journal) named as
// what it is for, "<folder>/<target's file name>"; a file or folder inside a
// work folder as the folder that holds the work folder; any other path as it is.
QString userPathOf(const QString& path);
// The writer a work name or journal record carries, "<host>~<process>";
// empty for a name without one.
QString ownerOf(const QString& fileName);
// This process's owner text, as ownerOf gives it for the names it makes.
QString ownOwner();

// The journal of the file operations on a share: one record per operation
// under way, in the share's work folder <share root>/TEV8SVQZ/QZ/TEMP. A
// record is named "<n>.<operation>~<host>~<process>.jnl" by
// journalRecordFor, so that its writer is known without reading it.
QString journalFolder(const QString& shareRoot);
QString journalRecordFor(const QString& shareRoot, const QString& operation);
// The writers of the records now in the share's journal (whole records only).
QStringList journalOwners(const QString& shareRoot);

// Removes the work files and folders in `folder` and every folder below it
// that their writers left: those of this machine whose process has ended;
// those of other machines, and those without a writer, once unchanged for a
// day. `exclusive`: no other machine works in the folder (the embedded
// server's share while this program holds the data root), so those of other
// machines and those without a writer go at once. A work name of a running
// process of this machine is never touched, nor one whose writer is in
// `keep` (a writer whose journal record is still to be recovered: what it
// set aside is what recovery puts back). A database's rollback journal that
// SQLite would not play back (empty, or its header zeroed) goes too, unless
// a connection holds the database. `depth`: the folders below too, or only
// the folder's own work files (a user's folder that an output goes to,
// where nothing else is ours). Returns what was removed.
enum class Depth { Below, FolderOnly };
QStringList removeLeftWorkFiles(const QString& folder, bool exclusive, const QStringList& keep = {},
                                Depth depth = Depth::Below);

} // namespace platform::paths
