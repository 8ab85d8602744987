#pragma once
// ﾀｲﾌﾟ拾い as the shell opens it: the type take-off screen
// `frmTypeEstimationMain` floating over the shell (one per project; a
// second command brings it forward). Its 移動 opens the room in the shell's
// take-off screen through `openTypeRoom`; when that room is closed there,
// the screen shows again on the same type and room. Its 仕上表 opens the
// finish picker `Data_B1Shot` for the type take-off, its ﾀｲﾌﾟ建具 the
// shell's ﾀｲﾌﾟ建具 command. The read-only view of a project
// (`frmTypeEstimationMain_Sansho`) is opened by the take-off's 他部屋参照 on a
// type room and by the view's 他物件 through the program's project picker.
#include "shell/shell_links.h"

#include <QString>
#include <memory>

class QWidget;

namespace app { class OpenProject; }
namespace pickers { class PickerCalls; }

namespace wiring {

class TakeoffScreenSource;

// `takeoff` (may be null) makes the shell's take-off screen for 移動;
// `pickers` the name pickers of its マスタ参照.
std::unique_ptr<shell::ScreenOpener> typeTakeoffOpener(TakeoffScreenSource* takeoff, pickers::PickerCalls* pickers = nullptr);

// The read-only type take-off of database `dbName` over `owner`; false
// when it cannot be opened (the message has been shown). Its 他物件 asks
// the other-project picker for another project. `server`: the server of
// the database (empty: the signed-in one).
bool showTypeReference(app::OpenProject& project, QWidget* owner, const QString& dbName, const QString& server = {},
                       bool designCaption = false);

} // namespace wiring
