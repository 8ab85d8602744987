#pragma once
// The reference take-off without its window (`Data_D9_Sansyo`): one room of
// another project (or of the open project) read through the reference
// connection into an open room of its own, its quantities worked out on
// screen, the previous and next rooms of its category, and the copy of its
// lines for the take-off screen's paste. It writes to neither database and
// takes no lock: the open project gives only its name caches and its
// calculation options.
#include "common/grid_rowops.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/rooms.h"

#include <QString>
#include <memory>

namespace app { class OpenProject; }
namespace platform::db { class Connection; }

namespace takeoff::reference {

class ReferenceView {
public:
    explicit ReferenceView(app::OpenProject& project);

    // The connection the rooms are read through (shared with the list that
    // offered them: closing the list keeps it), its database name and the
    // take-off kind (1 finish tables, 2 type tables).
    void setSource(std::shared_ptr<platform::db::Connection> source, const QString& database, int hiroiKbn);
    const QString& database() const { return database_; }
    bool hasSource() const { return source_ != nullptr; }

    // `DataS4_After`: reads room `key` (header, memory formulas, pillars,
    // lines) and works its quantities out. A key without a row shows an
    // empty room. Database errors reach the caller.
    void read(long long key);
    // `MoveD1`: the previous (`before`) or next room of the category (type
    // rooms: of the header's type code). False when there is none (the room
    // on screen stays).
    bool move(bool before);
    // `PN_B_Control`.
    screen::MoveButtons buttons();
    // The quantities of the shown room (`ShiageHeyaCal` over the reference
    // connection with the open project's calculation options).
    void recalc();
    // Ctrl+C of the line grid: the selection widened to whole code/name
    // pairs, the block on the clipboard and its shape in `copy`; the
    // selection is kept as it was.
    void copySelection(Module2::CopyState& copy);

    // The caption "仕上拾い参照 [ <name> ] " of a database "Q80_<name>".
    static QString caption(const QString& database);

    screen::OpenRoom& room() { return room_; }
    const screen::OpenRoom& room() const { return room_; }

private:
    QString typeCode() const;

    app::OpenProject& project_;
    std::shared_ptr<platform::db::Connection> source_;
    QString database_;
    screen::OpenRoom room_;
};

} // namespace takeoff::reference
