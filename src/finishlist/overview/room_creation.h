#pragma once
// 部屋作成 of the finish overview table: the ticked rows of the grid on
// display become rooms of the finish take-off (the type take-off for the
// type grid), each marked finish an item of its room whose lines are the
// finish-list lines of the finish, each with its starting formula: the
// letter of its element ("S", "L", "M", "S", "L") with the building-model
// openings deducted, "0" for a later finish of the same part in the room,
// or, for exterior rooms, the letter or the automatic-formula code alone.
//
// The rows are checked first (the messages name the row and the screen
// puts the cursor there). The creation is one transaction under the room
// table's update lock: the keys come from the take-off's room store (new
// rooms at the end of their category), a room that receives items must not
// be held by another login, and a failure rolls back every room, line,
// shape, link and outline written, the error going to the caller.
#include "app/name_kinds.h"
#include "finishlist/overview/view_grid.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace finishlist::overview {

class RoomAllocators;

// The choices of 部屋データ作成確認.
struct CreationChoice {
    int flag = 0;              // 0 nothing, 1 into the same room, 2 as another room
    int zogenFlag = 0;         // exterior rows: 0 S, L, M; 1 automatic formulas
    bool shotData = false;     // 部屋形状をセットする
    bool openingData = false;  // 建具・開口情報を増減式にセットする
};

// A refused check: its message (warning icon) and title, and the grid row
// the cursor goes to (0: none).
struct CheckFailure {
    QString message, title;
    int row = 0;
};

// One ticked row as the creation forms it.
struct SourceRow {
    int gridRow = 0;
    int classCode = 0;
    QString floor1, floor2, roomNo, name, count, ceiling, skirting, nameCode;
    QString shot;         // column 11, trimmed
    QStringList entries;  // column 12, in list order
};

// The take-off kind and category of a view's rooms.
meisho::TakeoffKind takeoffKindOf(View v);
int categoryOf(View v);

// The checks before the confirmation, in order; the first refusal.
std::optional<CheckFailure> checkCreation(platform::db::Connection& c, const platform::GridModel& g, View v);
// The ticked rows up to the last row with data.
std::vector<SourceRow> creationRows(const platform::GridModel& g, View v);
// True when some row matches more than one stored room on its key values.
bool severalMatches(platform::db::Connection& c, View v, const std::vector<SourceRow>& rows);

// A room that would receive items is held by another login.
class RoomHeld : public std::runtime_error {
public:
    explicit RoomHeld(const QString& holder) : std::runtime_error("room held"), holder_(holder) {}
    const QString& holder() const { return holder_; }

private:
    QString holder_;
};

struct CreationResult {
    std::vector<long long> newRooms;  // in row order
    std::vector<long long> rooms;     // every room written into, in row order
    int items = 0;
    int lines = 0;
};

// The creation; `login` is the signed-in login (the record locks). The
// progress window shows the rows.
CreationResult makeRooms(platform::db::Connection& c, const QString& login, RoomAllocators& alloc, View v,
                         const std::vector<SourceRow>& rows, const FinishColumns& columns, const ElementRanges& ranges,
                         const CreationChoice& choice);

// The final question after a creation.
QString createdQuestion(View v);

} // namespace finishlist::overview
