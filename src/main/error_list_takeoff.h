#pragma once
// The error list's ways into the finish take-off: a faulty room or line
// (areas 仕上部屋 and 仕上拾い) is opened in the take-off screen the way the
// room list takes a room (仕上拾い, the room's row chosen, 移動: the list's
// lock checks and the room's record lock), then the line is found by its
// SEQNO; a room with formula errors of the take-off's room error list is
// opened the same way.
#include "takeoff/ui/frm_error_lists.h"

#include <QPointer>
#include <QString>
#include <vector>

namespace platform::db { class Connection; }
namespace calc { struct ZeroRoom; }

class MDI_data_main;

namespace takeoff::ui { class Data_D9; }

namespace wiring {

// The room a SEQNO of the error list names: a room row with that
// `ＳＥＱＮＯ`, else the room of a line with that `ＳＥＱＮＯ`, else of a line
// with that `ＳＥＱＮＯＳｕｂ`. key 0 when none.
struct SeqTarget {
    long long key = 0;
    bool line = false;
    int category = 0;
};
SeqTarget findSeqTarget(platform::db::Connection& project, const QString& seqNo);

// Shows room `key` of category `category` in the shell's take-off screen
// (made when the shell has none); null when it was refused (`refused` set,
// the message has been shown) or the room does not exist.
takeoff::ui::Data_D9* openTakeoffRoom(MDI_data_main& shell, long long key, int category, bool* refused = nullptr);

// The jump of an error row of 仕上部屋 / 仕上拾い to SEQNO `seqNo`: true
// when the room or line was found or a refusal was shown.
bool jumpToTakeoff(MDI_data_main& shell, const QString& kubunName, const QString& seqNo);

class TakeoffScreenSource;

// Selects the line of SEQNO `seqNo` in the take-off grid, at the column the
// screen's entry mode starts a line in; false when no line has it.
bool selectTakeoffLine(takeoff::ui::Data_D9& d9, const QString& seqNo);

// The jump of an error row of ﾀｲﾌﾟ部屋 / ﾀｲﾌﾟ仕上 to SEQNO `seqNo`: after
// the type take-off's own refusals, a line of the type room shown is
// selected in place; otherwise the type room that holds the number is
// opened (openTypeRoom, the take-off screen made from `screens` when the
// shell has none) at its header or line. True when the room or line was
// found or a refusal was shown.
bool jumpToTypeTakeoff(MDI_data_main& shell, TakeoffScreenSource* screens, const QString& seqNo);

// The jump of an error row of 仕上表 when the error display setting sends
// finish-list errors to the take-off: the take-off opens on a new room
// behind its finish list. True when a refusal was shown.
bool openTakeoffForFinishList(MDI_data_main& shell);

// The take-off's room error list: a double click opens that room, a type
// room as a type take-off (the take-off screen made from `screens` when the
// shell has none).
class TakeoffRoomJump : public takeoff::ui::RoomErrorJump {
public:
    explicit TakeoffRoomJump(MDI_data_main& shell, TakeoffScreenSource* screens = nullptr)
        : shell_(&shell), screens_(screens)
    {
    }
    void jumpToRoom(const takeoff::screen::RoomErrorRow& room) override;

private:
    QPointer<MDI_data_main> shell_;
    TakeoffScreenSource* screens_;
};

// The room error list of the calculation (部屋エラー表示): the rooms with
// failed (or zero) formula lines, in the order given, in the open project's
// window of that name, made centred and topmost with its jump into the
// take-off when there is none; a window left open is emptied first. The
// window is shown; it belongs to the project's tool windows.
takeoff::ui::Frm_ErrorListHeya* showRoomErrorList(MDI_data_main& shell, const std::vector<calc::ZeroRoom>& rooms,
                                                  TakeoffScreenSource* screens = nullptr);

} // namespace wiring
