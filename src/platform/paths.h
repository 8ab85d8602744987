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

// Maps a path written the Windows way into this machine's folders:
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
// Windows folder (as the profile functions do); anything else is mapped with
// fromWindows.
QString profileFile(const QString& file);

// True when `path` (absolute, or relative to `root`) names `root` itself or
// something below it: no ".." component, no NUL, and after resolving the
// existing part of the path (symbolic links included) it still lies inside
// the resolved root. The path need not exist yet. Use it for every path
// built from a name a user typed.
bool insideRoot(const QString& root, const QString& path);

} // namespace platform::paths
