#pragma once
// Upkeep of the project share's folders and of the project register from
// the project manager: creation and deletion of user folders (a deleted
// folder's projects go to the trash or away for good), the register repair
// that makes DATATBL agree with the database files found in the folders,
// the clearing of the record locks left in a project, and the repair that
// attaches a project's database again.
#include "projects/manager.h"

namespace projects {

// "ﾌｫﾙﾀﾞ作成": true when a folder was created below the selected one; its
// node index in the rebuilt tree goes to `created` (the screen puts it
// into name editing at once, so that the user names it).
bool FolderAdd(Manager& m, int* created = nullptr);
// "ﾌｫﾙﾀﾞ削除": true when the selected folder was removed.
bool FolderDelete(Manager& m);
// The in-use test of a folder's projects: false (free) or true after its box.
bool FolderInUseChk(Manager& m);
// "ﾃﾞｰﾀﾘｽﾄ不整合ﾁｪｯｸ": the number of folders whose register rows were
// repaired. Its box names the projects it found out of order, or says that
// it found none.
int DataTblRepairAll(Manager& m);
// "物件排他情報ｸﾘｱ" for the selected project.
void InitBukken(Manager& m);
// "修復" for the selected project.
void ProjectRepair(Manager& m);

} // namespace projects
