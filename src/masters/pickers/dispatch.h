#pragma once
// Opening and closing the name pickers (`Func_name`): the one entry through
// which every screen opens a picker by open kind and source, the choice
// between the plain and the linked material and specification pickers, and
// the unloading of reference windows by name.
//
// The windows themselves are behind PickerWindows, implemented by the
// picker screens (masters/ui); the logic here runs headless.
#include "masters/pickers/picker_kinds.h"

#include <QString>
#include <optional>

namespace platform::db {
class Connection;
}

namespace pickers {

class PickerWindows {
public:
    virtual ~PickerWindows() = default;
    // Whether a window of exactly that form name is loaded.
    virtual bool isLoaded(const QString& name) const = 0;
    // Loads the window when needed (a loaded one is only brought forward),
    // restores it from the minimised state and gives its list the focus.
    virtual void show(const WindowKind& window) = 0;
    // Unloads the loaded window of that form name (its own unload checks
    // may refuse).
    virtual void unloadWindow(const QString& name) = 0;
    // Whether a project is open in the editing shell.
    virtual bool projectOpen() const = 0;
    // Whether the linked pickers are to be used (Is_MasterConnect).
    virtual bool masterConnect() = 0;
};

namespace Func_name {

// Opens or brings forward the picker of an open kind (1..14) and source
// (0 the name master, any other value the project's additions). Kinds
// outside 1..14 open nothing. Kinds 8 and 9 under the linked-picker option
// open the linked picker of the source and close the plain ones; without it
// the linked picker of the source closes. The additions' linked picker
// needs an open project, else "名称追加は参照できません。". Errors on the
// way are logged and end the call.
void Sansyou_Open(PickerWindows& windows, int openKind, int source);

// Unloads the reference window of that form name (matched in upper case)
// when it is one of the dispatch's windows and loaded; other names do nothing.
void Sansyou_Unload(PickerWindows& windows, const QString& formName);
// Unloads the window of exactly that name when it is loaded.
void Sansyou_UnloadIfOpen(PickerWindows& windows, const QString& formName);

// `MASTER_CONNECT` of `オプションＶ５`: read from `project` when given, else
// from the basic-information database `basicInfo`. True only when a row
// exists and its value is a plain number equal to 1; a missing row, a
// value such as "", "2" or "1a", a missing connection or a database error
// give false (errors are logged).
bool Is_MasterConnect(platform::db::Connection* project, platform::db::Connection* basicInfo);
// The rule on the stored value alone (none: no row).
bool IsMasterConnectValue(const std::optional<QString>& stored);

} // namespace Func_name

} // namespace pickers
