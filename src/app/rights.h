#pragma once
// The rights each command of the project manager and the editing shell
// needs, in one table: the menus, pop-ups and toolbar buttons are greyed
// from it and the windows' dispatch checks it again before a command runs,
// so that an item and its twins always agree and a command reached by a key
// or a button is refused like its greyed item. Every function that does the
// work of a guarded command checks its need again where it runs (check(s,
// need)): a call that lacks it shows the same refusal and changes nothing.
//
// Rights are the characters of the login's rights text `権限２` (1 project
// management, 2 project management without compressed save, 3 master
// management, 4 list printing, 5 trash deletion under edition 4).
#include "app/appstate.h"

#include <QString>
#include <optional>
#include <vector>

namespace app::rights {

// What a command needs.
enum class Need {
    None,        // every login
    Project,     // right 1 or 2: the project-management commands
    ProjectSave, // right 1: the compressed saves of projects
    Folder,      // right 1: creating, renaming and deleting folders of the tree
    Trash,       // right 1 or 2; under edition 4 right 5: deleting from the trash
    Master,      // right 3: master management (the older versions' master
                 // inputs too), login administration and the lock rows of
                 // other logins
};

// Whether the rights text grants the need under the edition.
bool grants(const QString& rightsText, int editionCode, Need need);
// The same for the signed-in login of the state.
bool grants(const AppState& s, Need need);

enum class Window { Manager, Shell };

struct CommandRight {
    Window window;
    // The command's key: the manager's command key, or the shell's command
    // name (shell::commandKey). A key ending in '*' stands for that prefix
    // followed by an index (the items of a sub-menu).
    const char* key;
    Need need;
};
// Every command of both windows.
const std::vector<CommandRight>& commandTable();
// The need of a command; nullopt for a command the table does not hold.
std::optional<Need> needOf(Window window, const QString& key);

// Whether the signed-in login may run the command. A command the table does
// not hold is refused.
bool allowed(const AppState& s, Window window, const QString& key);
// The refusal: "ﾛｸﾞｲﾝﾕｰｻﾞｰ｢<login>｣には<right>がありません。" (critical icon),
// for the signed-in login or for a login named (one whose password the
// sign-in window has just checked).
QString refusalText(const QString& login, int editionCode, Need need);
QString refusalText(const AppState& s, Need need);
// The refusal of one right (1 to 5 of the rights text) the login lacks, in
// the same words: "ﾛｸﾞｲﾝﾕｰｻﾞｰ｢<login>｣には<the right>がありません。".
QString rightRefusalText(const QString& login, int right);
void refuse(const AppState& s, Need need);
// allowed(), else the refusal; true when the command may run.
bool check(const AppState& s, Window window, const QString& key);
// A need checked where its work runs: true when granted, else the refusal.
bool check(const AppState& s, Need need);

} // namespace app::rights
