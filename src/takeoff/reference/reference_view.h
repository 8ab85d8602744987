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
#include "takeoff/screen/recalc.h"
#include "takeoff/screen/rooms.h"
#include "takeoff/screen/row_fixing.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace app { class OpenProject; }
namespace platform::db { class Connection; }

namespace takeoff::reference {

// The calculation's outside lookups of the shown room (its fittings, the
// fitting symbols and the line checks) over the connection the rooms are
// read through, with the open project's settings. The program connects
// the fittings and calculation libraries here.
class ReferenceLinks {
public:
    virtual ~ReferenceLinks() = default;
    virtual std::unique_ptr<screen::RecalcLinks> linksOver(platform::db::Connection& source) = 0;
};

class ReferenceView {
public:
    explicit ReferenceView(app::OpenProject& project);

    // The connection the rooms are read through (shared with the list that
    // offered them: closing the list keeps it), its database name and the
    // take-off kind (1 finish tables, 2 type tables).
    void setSource(std::shared_ptr<platform::db::Connection> source, const QString& database, int hiroiKbn);
    const QString& database() const { return database_; }
    // Without links a fitting term of a formula cannot be worked out.
    void setLinks(std::unique_ptr<ReferenceLinks> links);
    bool hasSource() const { return source_ != nullptr; }
    platform::db::Connection* source() const { return source_.get(); }

    // The grids as the take-off lays them out (item, memory and header
    // grids, the drop-down lists from the open project), every cell locked:
    // once, when the screen is made.
    void initGrids();
    // `D9_FormDsp` and `Field_Change` (names display) for the shown room:
    // the take-off's header and item-grid layout of its category (the floor
    // captions by the source's floor division or the type take-off), the
    // shown columns of the names display with the widths the take-off
    // screen saved for it (a column without a saved width keeps its own),
    // the automatic-formula list of the room's shape type; then every cell
    // locked and grey again. Run on every room read.
    void layOut();
    // The floor division of the source (`V4_Opt_階別指示`, "" when it
    // cannot be read).
    const QString& sourceKaiSiji() const { return sourceKaiSiji_; }
    // The ratios the last calculation marked red (over 1).
    const std::array<bool, 6>& ratioRed() const { return ratioRed_; }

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
    // connection with the open project's calculation options and automatic
    // formulas).
    void recalc();
    // The stored sides a to t of the shown room (`O_部屋形状` /
    // `O_部屋形状TYPE` by `部屋形状キー１`): they become the room's sides for
    // the quantities and the labels of the drawing. Nothing when the room has
    // no shape row (the sides of the room's own shape stay). Database errors
    // reach the caller; the sides read up to then are kept.
    void GetHeyaSideLength();
    // The plan of an interior room without shot outline whose dimensions X
    // and Y are both filled, worked out by the room shape geometry, its side
    // labels from the stored sides up to the first side of length 0.
    // Nothing for any other room (no drawing).
    std::optional<shape::Result> shapeDrawing() const;
    // The failure of the last side read ("" when none): the screen tells it
    // after the room is shown.
    QString takeSideError() { return std::exchange(sideError_, QString()); }
    // What the last calculation has to tell ("" when nothing): the open
    // project's room-data ranges without a row, the defaults used.
    QString takeRangeNotice() { return std::exchange(rangeNotice_, QString()); }

    // Ctrl+C of the line grid: the selection widened to whole code/name
    // pairs, the block on the clipboard and its shape in `copy`; the
    // selection is kept as it was.
    void copySelection(Module2::CopyState& copy);

    // ---- display edits ----
    // They change only what the line grid shows: nothing is written, and
    // the next room read shows the stored lines again.
    // Ctrl+X: the selection widened to whole code/name pairs and copied;
    // whole lines are then removed, a block emptied except its protected
    // columns (cost item, summary, document flag, line values and below).
    void cutSelection(Module2::CopyState& copy);
    // Ctrl+D (the caller has asked): the selected whole lines removed; any
    // other selection removes nothing.
    void deleteLines();
    // Ctrl+H: as many blank lines as the selection spans, above it.
    void insertLines();
    // Ctrl+R: 100 blank lines at the end.
    void addLines();
    // Ctrl+B: the room's place code and name into columns 5 and 6 of every
    // selected line (a miscellaneous room's from its header row, the others'
    // from the place grid).
    void placeNames();

    // ---- row freeze (edition code 7) ----
    // 行固定: the lines above the first selected line stay in view (those
    // scrolled out above the view hidden meanwhile). False when the
    // selection starts on line 1 or lines are already frozen.
    bool freezeRows();
    // 行固定解除; also run whenever a room is read.
    void releaseFreeze();
    const screen::RowFixing& rowFixing() const { return fixing_; }

    // The caption "仕上拾い参照 [ <name> ] " of a database "Q80_<name>".
    static QString caption(const QString& database);

    screen::OpenRoom& room() { return room_; }
    const screen::OpenRoom& room() const { return room_; }

private:
    QString typeCode() const;
    // The row operations' host: no zoom step, the freeze tracked so that an
    // insert or delete above the frozen lines moves them along.
    struct RowHost : Module2::GridRowHost {
        Module2::FreezeRow freeze;
        void reapplyZoom(Module2::RowOpMode) override {}
        Module2::FreezeRow* freezeRow() override { return &freeze; }
    };
    RowHost* rowHost();
    void afterRowOps();

    app::OpenProject& project_;
    std::shared_ptr<platform::db::Connection> source_;
    QString database_;
    QString sourceKaiSiji_;
    std::array<bool, 6> ratioRed_{};
    screen::OpenRoom room_;
    std::optional<std::array<platform::Currency, 20>> storedSides_;
    QString sideError_;
    QString rangeNotice_;
    std::unique_ptr<ReferenceLinks> links_;
    std::unique_ptr<screen::RecalcLinks> sourceLinks_;
    screen::RowFixing fixing_;
    RowHost rowHost_;
};

} // namespace takeoff::reference
