/*
 * Passes the room list's backup requests on to the shell's room-copy functions. The project is
 * asked for its connection at each call, and without one nothing is copied, restored or marked.
 */
#include "main/shell_room_backups.h"

#include "app/open_project.h"
#include "shell/room_backup.h"
#include "shell/ui/restore_dialogs.h"

namespace wiring {

bool ShellRoomBackups::backup(long long roomKey)
{
    platform::db::Connection* db = project_.project();
    // No connection and a 0 from the copy both come back as false.
    return db && ModBackup::Heya_Backup(project_.state(), *db, roomKey) != 0;
}

void ShellRoomBackups::restore(QWidget* parent)
{
    if (platform::db::Connection* db = project_.project())
        dlg_DataRestore::Display(project_.state(), *db, project_.database(), parent);
}

void ShellRoomBackups::setCheck(long long roomKey, int flag)
{
    if (platform::db::Connection* db = project_.project())
        ModBackup::SetD1Chk(*db, roomKey, flag);
}

} // namespace wiring
