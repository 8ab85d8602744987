#pragma once
// The finish-list screens as the shell opens them: 仕上表 (Data_B1New) in
// the shell's window area, once per shell (a second command brings the
// open one forward).
#include "shell/shell_links.h"

#include <memory>

namespace pickers {
class KikakuCalls;
class PickerCalls;
} // namespace pickers

namespace app {
class OpenProject;
}
namespace takeoff::ui {
class Data_D9;
class FinishListLinks;
} // namespace takeoff::ui

namespace wiring {

// `pickers` and `kikaku` (either may be null) are handed to every screen opened.
std::unique_ptr<shell::ScreenOpener> finishListOpener(pickers::PickerCalls* pickers = nullptr,
                                                      pickers::KikakuCalls* kikaku = nullptr);

class TakeoffScreenSource;

// 仕上ﾘｽﾄｺｰﾄﾞ検索(&I): the finish-code search of the shell's project; a
// double click on a result moves the shell's take-off screen to the room.
// A type room opens the take-off screen from `screens` when the shell has
// none yet.
std::unique_ptr<shell::ScreenOpener> codeSearchOpener(TakeoffScreenSource* screens = nullptr);
// Moves the take-off screen `screen` to finish room `roomKey`: refused
// while the type take-off holds the screen or another login edits the room
// list or holds the room; a room shown is left (checked and saved) first,
// then the room lock moves and the room is read and shown. nullptr when
// refused (the message has been shown).
takeoff::ui::Data_D9* moveTakeoffToRoom(app::OpenProject& project, takeoff::ui::Data_D9& screen, long long roomKey);
// Moves the shell's take-off to finish room `roomKey` found by a search (a
// finish code, a fitting symbol) and selects its line of SEQNO `seqNo` when
// it has one: a take-off screen not yet open is made from `screens` once no
// other login edits the room list; refusals as moveTakeoffToRoom's.
void moveTakeoffToFoundRoom(MDI_data_main& shell, app::OpenProject& project, TakeoffScreenSource* screens,
                            long long roomKey, const QString& seqNo);
// The same search from the take-off screen's menu; `screens` makes the
// take-off screen again when a result is taken after it closed.
takeoff::ui::FinishListLinks* takeoffFinishListLinks(TakeoffScreenSource* screens = nullptr);

} // namespace wiring
