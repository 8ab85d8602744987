#pragma once
// Finding the data file of a database in the folders of the server share.
// A database's data file is its name followed by ".MDF"; names are compared
// without regard to case and character width.
//
// Folder kinds: "0" the project folders, "1" MST (shared databases), "2"
// MEI (name masters), "3" LIST (finish-list files), "4" TEMP. Kinds "1" to
// "4" are one folder each under <share root>/TEV8SVQZ/QZ/. Kind "0" means
// every folder of the project manager's folder tree: that search belongs to
// the project manager, which installs it with SetFindMdfTreeSearch at
// start-up; until then kind "0" finds nothing.
#include "app/appstate.h"

#include <QString>
#include <functional>

namespace mdlChgSQL {

// The folder of kind "1" to "4" on this machine, with a trailing '/'; ""
// for any other kind or when the share root is not known.
QString MdfKindFolder(const app::AppState& s, const QString& kind);
// The current project folder (s.bukkenFolder, backslash-separated as stored
// and relative to the share root) on this machine, with a trailing '/'.
QString BukkenFolderPath(const app::AppState& s);
// The path a name check looks for: the folder of `kind` ("0": the current
// project folder) followed by `database` and ".mdf".
QString MdfPath(const app::AppState& s, const QString& database, const QString& kind);

// True when two file paths or names are the same under the width fold
// (case and character width do not matter; '\' and '/' are one separator).
bool SameMdfPath(const QString& a, const QString& b);
// The first "*.MDF" file of `folder` (in directory order, any letter case
// of the extension) for which folder + its name equals `wantedPath`: its
// name as stored, without the four-character extension; "" when none.
QString FindMdfInFolder(const QString& folder, const QString& wantedPath);

// The search of kind "0": given the wanted path (in the current project
// folder), looks through every folder of the folder tree; on a match it
// writes that folder into DupMdfFolder() and gives the file's name without
// its extension (the last match in tree order wins); "" when none.
using FindMdfTreeSearch = std::function<QString(app::AppState& s, const QString& wantedPath)>;
void SetFindMdfTreeSearch(FindMdfTreeSearch search);

// The folder (share path with a trailing separator) in which the last
// kind "0" search found its file. Written only on a match; callers may clear it.
QString& DupMdfFolder();

// The data file `wantedPath` of folder `kind`: its name as stored, without
// the extension; "" when no such database file exists.
QString FindMdf(app::AppState& s, const QString& wantedPath, const QString& kind);

} // namespace mdlChgSQL
