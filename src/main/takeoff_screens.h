#pragma once
// The finish take-off as the shell runs it: 仕上拾い (ComH5_Main) makes the
// take-off screen `Data_D9` of the project (once per shell) with no room
// open and shows the room list over it; the list hands the taken room to
// the screen, which then shows it in the shell's window area. Leaving the
// list without a room closes a take-off screen that never showed one.
#include <QString>
#include <memory>

class MDI_data_main;
class QWidget;

namespace app { class OpenProject; class ProjectPicker; }
namespace pickers {
class PickerCalls;
class KikakuCalls;
}
namespace takeoff::roomlist { class FinishListCleanup; }
namespace takeoff::ui { class Data_D9; }
namespace types::ui { class frmTypeEstimationMain; }

namespace wiring {

// 移動 of the read-only type list `list`: its room `roomKey` in the shell's
// reference take-off (type tables), read on a connection of its own to
// the listed database; 他部屋参照 brings the list back. False when that
// database cannot be opened (the message said so).
bool showTypeRoomReference(app::OpenProject& project, QWidget* owner, types::ui::frmTypeEstimationMain& list,
                           long long roomKey);

// The other-project picker of the shell `owner` (one per shell, gone with
// it): the references of another project and the comparison ask it.
app::ProjectPicker& otherProjectPicker(app::OpenProject& project, QWidget* owner);

// The reference room list of `database` on `server` (empty: the signed-in
// server) over the shell `owner`, handing its rooms to the shell's one
// reference take-off `Data_D9_Sansyo`; its 他物件参照 asks the
// other-project picker. `fromPicker`: the list was reached through the
// picker (the reference's 閉じる shows the picker again). False when the
// database cannot be opened (the message has been shown).
bool showReferenceRooms(app::OpenProject& project, QWidget* owner, const QString& server, const QString& database,
                        int kind, bool fromPicker);

// The shell's 編集(&E) menu runs the take-off screen's editing commands on
// the control that has its focus while the screen lives.
void connectTakeoffEdit(MDI_data_main& shell, takeoff::ui::Data_D9& screen);

// The shell's take-off screen for the commands that open a room on it
// directly (the moves of the finish-code search).
class TakeoffScreenSource {
public:
    virtual ~TakeoffScreenSource() = default;
    // The shell's take-off screen, made (hidden, no room) when it has none;
    // nullptr without a project database.
    virtual takeoff::ui::Data_D9* takeoffScreen(MDI_data_main& shell, app::OpenProject& project) = 0;
};

// The shell's take-off screen that is still open: a screen closed in this
// event turn waits for its deletion until the next one and is passed over.
takeoff::ui::Data_D9* openTakeoff(MDI_data_main& shell);

// Whether an outline-3 screen open here, or an outline-3 lock held on the
// project, refuses moving to the type take-off or the type fittings (the
// warning has been shown).
enum class TypeTarget { Takeoff, Fittings };
bool outline3Refused(MDI_data_main& shell, app::OpenProject& project, TypeTarget target);

// Whether the shell refuses the type take-off now (the warning has been
// shown): an outline-3 screen or lock stands in the way, the finish
// take-off holds the take-off screen, or without a take-off screen another
// login edits the type room list.
bool typeTakeoffRefused(MDI_data_main& shell, app::OpenProject& project);

// Opens type room `roomKey` on the shell's take-off screen (made from
// `screens` when the shell has none), as the finish-code search and the
// room error list do: refused while the outline's type screens or locks,
// a finish take-off or another login's type list or room stand in the way
// (the warning names it); a type room shown is left (checked and saved)
// first, then the room lock moves with the building type's link lock, and
// the room is read as a type room and shown. nullptr when refused.
takeoff::ui::Data_D9* openTypeRoom(MDI_data_main& shell, app::OpenProject& project, TakeoffScreenSource* screens,
                                   long long roomKey);

class TakeoffScreens : public TakeoffScreenSource {
public:
    TakeoffScreens(pickers::PickerCalls* pickers, takeoff::roomlist::FinishListCleanup* cleanup,
                   pickers::KikakuCalls* kikaku = nullptr);
    ~TakeoffScreens() override;
    // ComH5_Main: the take-off screen (made when the shell has none) and
    // the room list over it.
    takeoff::ui::Data_D9* ComH5_Main(MDI_data_main& shell, app::OpenProject& project);
    takeoff::ui::Data_D9* takeoffScreen(MDI_data_main& shell, app::OpenProject& project) override;

private:
    class Links;
    pickers::PickerCalls* pickers_;
    takeoff::roomlist::FinishListCleanup* cleanup_;
    pickers::KikakuCalls* kikaku_;
    std::unique_ptr<Links> links_;
};

} // namespace wiring
