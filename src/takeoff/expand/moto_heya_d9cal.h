#pragma once
// Source quantities of the open room: the document-flagged item totals of
// its chain of source rooms, added to the open room's five per-area
// quantities. The source lines are evaluated in the open room's context
// (its dimensions, shape, room values and memory formulas), as the
// calculation counts them once it has copied them into the room.
#include "platform/db/connection.h"
#include "takeoff/formula/d9_cal.h"
#include "takeoff/roomcalc/heya_cal.h"
#include "takeoff/roomcalc/siryo.h"

#include <QString>
#include <array>
#include <functional>

namespace D9_Cal {

struct MotoHeyaD9CalOptions {
    finishlist::SiryoRange range;                 // 資料数量設定
    // Normalising of a trimmed formula before it is evaluated (multiplication marks).
    std::function<QString(QStringView)> normalise;
};

// `sourceFloor` and `sourceRoomNo` are the open room's 元の部屋階 and
// 元の部屋部屋ＮＯ as shown (both empty on return); `kind` 1 the finish, 2 the
// type tables. Sources are rooms of the floor range and number with a 連番
// below ctx.D9_HeyaKey1; a chain that comes back to a room already counted
// stops there. The source lines start from empty registers, as the copied
// lines head the room's lines; the context keeps the open room's values,
// its registers included.
void MotoHeya_D9Cal(platform::db::Connection& db, Context& ctx, QString& sourceFloor,
                    QString& sourceRoomNo, int kind, std::array<Currency, 5>& siryo, const MotoHeyaD9CalOptions& options);

} // namespace D9_Cal
