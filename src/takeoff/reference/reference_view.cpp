/*
 * Shows rooms of a source database in the grids of the take-off screen, locked against typing.
 * Once a source is set and the grids are initialised, read() loads a room, lays out the grids,
 * fetches stored shape sides and recalculates; move() finds a neighbouring room and goes through
 * read() as well. Rooms, lines and fittings come from the source, while names, options and
 * automatic formulas come from the open project. All methods share one OpenRoom, whose changed
 * flag is put back after loading, recalculating and cutting so that these do not count as edits.
 */
#include "takeoff/reference/reference_view.h"

#include "app/caches.h"
#include "app/dropdown_lists.h"
#include "app/open_project.h"
#include "app/options.h"
#include "common/zoom.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "common/grid_helpers.h"
#include "takeoff/screen/lines.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/recalc.h"
#include "takeoff/screen/room_view.h"
#include "takeoff/screen/display_modes.h"
#include "takeoff/screen/grid_lists.h"
#include "takeoff/screen/header_boxes.h"
#include "takeoff/screen/screen_layout.h"
#include "takeoff/shape/heya_shape.h"
#include "takeoff/shape/shot_draw.h"

#include <algorithm>

namespace takeoff::reference {

using platform::CellRange;
using platform::GridModel;

ReferenceView::ReferenceView(app::OpenProject& project) : project_(project) {}

// Only switches the source and the take-off kind; the grids keep the old room until read() is
// called. Any kind other than 2 is taken as 1.
void ReferenceView::setSource(std::shared_ptr<platform::db::Connection> source, const QString& database, int hiroiKbn)
{
    source_ = std::move(source);
    database_ = database;
    // Cleared before the attempt, so a source whose options cannot be read does not inherit the
    // setting of the previous one.
    sourceKaiSiji_.clear();
    if (source_) {
        try {
            app::ProjectOptions o;
            app::Read_OptV4Switches(*source_, o);
            sourceKaiSiji_ = o.kaibetuSiji;
        } catch (const platform::Error&) {
            // An older source without the options: floors.
        }
    }
    // The links need both the factory and the source. setLinks() repeats this line, so the two
    // setters may be called in either order.
    sourceLinks_ = links_ && source_ ? links_->linksOver(*source_) : nullptr;
    room_.hiroiKbn = hiroiKbn == 2 ? 2 : 1;
}

void ReferenceView::setLinks(std::unique_ptr<ReferenceLinks> links)
{
    links_ = std::move(links);
    sourceLinks_ = links_ && source_ ? links_->linksOver(*source_) : nullptr;
}

namespace {

const QColor kReferenceGrey(224, 224, 224);

// Every cell of the screen's grids locked: the screen shows, nobody types.
void lockReferenceGrids(screen::OpenRoom& room)
{
    for (GridModel* g : {&room.spD11, &room.spD12, &room.spD13, &room.spD14, &room.spD15, &room.spD16, &room.memory, &room.ss}) {
        g->setLocked(CellRange::all(), true);
        g->setProtected(true);
    }
}

} // namespace

void ReferenceView::initGrids()
{
    const screen::GridLists lists = screen::gridListsOf(project_, room_.category);
    const finishlist::ScreenColours colors = finishlist::ScreenColours::defaults();
    screen::initItemGrid(room_, lists, colors);
    screen::initMemoryGrid(room_, colors);
    screen::initHeaderGrids(room_, lists);
    layOut();
    room_.ss.setTopRow(1);
}

// Needs the room's category, shape code and take-off kind, so read() calls it again after every
// load. The redraw state found at entry is restored at the end, which lets a caller that has
// already switched drawing off keep it off.
void ReferenceView::layOut()
{
    GridModel& ss = room_.ss;
    const bool redraw = ss.redraw();
    ss.setRedraw(false);
    const int category = room_.category;
    screen::D1_ComboSet(room_, screen::gridListsOf(project_, category));
    screen::D9_FormDsp(room_, room_.hiroiKbn == 2 ? QString() : sourceKaiSiji_);
    const int edition = project_.state().kihonJohoOpt;
    const int kind = category == screen::Misc ? 2 : 0;
    QStringList saved;
    func::Load_SpdColWidth(ss, func::DispColWidthSection(QStringLiteral("D9"), 1, kind), saved);
    std::vector<QString> widths(saved.begin(), saved.end());
    screen::Field_Change(room_, screen::ItemView::Names, edition, widths, 0);
    // The names display of this screen also shows the join flag and the
    // minus part code (and a miscellaneous room's minus part and finish),
    // at the code display's widths unless saved ones are there.
    std::vector<int> shown = {finishlist::layout::ss::Ketugou, finishlist::layout::ss::MinusBuiCode};
    if (category == screen::Misc)
        shown.insert(shown.end(), {finishlist::layout::ss::MinusBuiName, finishlist::layout::ss::MinusSiage, finishlist::layout::ss::MinusKei});
    for (int c : shown) {
        ss.setColHidden(c, false);
        // A negative width means that the display has none for this column: first the code display
        // is asked, then the names display. A saved text that reads as a number, such as " 12.5 ",
        // overrides both, while an empty one does not. If the width is still negative the column
        // keeps the one it has.
        double w = screen::builtInWidth(screen::ItemView::Codes, c, category, edition);
        if (w < 0)
            w = screen::builtInWidth(screen::ItemView::Names, c, category, edition);
        bool ok = false;
        const double stored = c < int(widths.size()) ? widths[size_t(c)].trimmed().toDouble(&ok) : 0;
        if (ok)
            w = stored;
        if (w >= 0)
            ss.setColWidth(c, w);
    }
    if (category != screen::Misc) {
        QString list;
        try {
            list = app::Get_AutoShikiList(project_, room_.shapeCode == 0 ? QString() : QString::number(room_.shapeCode));
        } catch (const platform::Error&) {
            // No automatic formulas to list.
        }
        // Set even when the lookup failed, so that the empty list replaces the formulas of the
        // room shown before.
        screen::setAutoFormulaList(room_, list);
    }
    lockReferenceGrids(room_);
    ss.setBackColor(CellRange::all(), kReferenceGrey);
    for (GridModel* g : {&room_.spD11, &room_.spD12, &room_.spD13, &room_.spD14, &room_.spD15, &room_.spD16})
        g->setBackColor(CellRange::all(), kReferenceGrey);
    ss.setRedraw(redraw);
}

QString ReferenceView::caption(const QString& database)
{
    if (database.trimmed().isEmpty())
        return QStringLiteral("仕上拾い参照");
    // The first four characters of the database name are left out: "ABCD2024" is shown as "2024".
    return QStringLiteral("仕上拾い参照 [ ") + database.mid(4) + QStringLiteral(" ] ");
}

QString ReferenceView::typeCode() const
{
    // Taken from the header grid, not from the database, so it is the type of the room read last.
    // The moves and the button states pass it on to the room searches.
    return room_.hiroiKbn == 2 ? room_.spD14.text(2, 1).trimmed() : QString();
}

void ReferenceView::read(long long key)
{
    if (!source_)
        return;
    // The freeze belongs to the lines of the old room and is released while they are still in the
    // grid.
    releaseFreeze();
    room_.heyaKey1 = key;
    room_.newRoom = false;
    for (GridModel* g : {&room_.spD11, &room_.spD12, &room_.spD13, &room_.spD14, &room_.spD15, &room_.spD16})
        g->clearAll();
    room_.ss.clearAll();
    screen::ReadOptions o;
    o.names = &project_.names();
    o.take.kobaiKeta = project_.options().kobaiKeta;
    const bool changed = room_.changed;
    room_.loading = true;
    screen::readRoom(room_, *source_, o);
    room_.loading = false;
    // A room gone meanwhile reads as a new room: shown empty under its key.
    if (room_.newRoom)
        room_.heyaKey1 = key;
    room_.changed = changed;
    // Must follow readRoom(), because the columns and the automatic formula list depend on the
    // room just loaded.
    layOut();
    storedSides_.reset();
    sideError_.clear();
    // Stored sides are fetched only for an interior room without a shot outline. This has to
    // happen before recalc(), which builds its input from the room and so picks up the sides
    // written there.
    if (room_.category == screen::Interior && room_.shotCode == 0 && !room_.newRoom) {
        try {
            GetHeyaSideLength();
        } catch (const platform::Error& e) {
            sideError_ = e.description(); // the sides read up to then stay
        }
    }
    recalc();
    room_.ss.setTopRow(1);
}

// Looks for rooms of the same category and type code from the position of the shown room. Returns
// false, with the shown room untouched, when there is no source or no room on that side.
bool ReferenceView::move(bool before)
{
    if (!source_)
        return false;
    const screen::Tables t = screen::tablesOf(room_.hiroiKbn);
    const std::vector<long long> rooms =
        screen::roomsBeside(*source_, t, screen::roomPosition(*source_, t, room_.heyaKey1), before, room_.category, typeCode());
    if (rooms.empty())
        return false;
    read(rooms.front());
    return true;
}

// Queries the source at each call, so the answer follows rooms added or deleted there in the
// meantime.
screen::MoveButtons ReferenceView::buttons()
{
    if (!source_)
        return {};
    const screen::Tables t = screen::tablesOf(room_.hiroiKbn);
    // A category with no rooms leaves both on: the moves then say there is
    // no previous or next room.
    if (screen::lastRoomOf(*source_, t, room_.category, typeCode()) == 0)
        return {true, true};
    return screen::moveButtons(*source_, t, room_.category, typeCode(), room_.heyaKey1, false);
}

void ReferenceView::recalc()
{
    if (!source_)
        return;
    std::vector<takeoff::KigoLength> shot;
    if (room_.shotCode != 0) {
        try {
            takeoff::Load_KigoLengths(*source_, double(room_.shotCode), 0, false, room_.hiroiKbn, room_.hashiraBuf, shot);
        } catch (const platform::Error&) {
            // Drops lengths collected before the error, so the recalculation runs with the full
            // set or with none.
            shot.clear();
        }
    }
    screen::RecalcSettings settings;
    settings.tatKigoInputX = project_.options().tatKigoInputX;
    settings.zogenChk = project_.options().checks.zogenChk;
    settings.kobaiKeta = project_.options().kobaiKeta;
    settings.siageListKbn = project_.options().siageListKbn != 0;
    const screen::RecalcRoom in = screen::recalcRoomOf(room_, shot, settings);
    // The open project's automatic formulas and options: the source gives
    // only its rooms, lines and fittings.
    mdlChgSQL::JidoEnzanCache autos;
    try {
        if (platform::db::Connection* open = project_.project())
            autos.load(*open);
    } catch (const platform::Error&) {
        // Without automatic formulas the recalculation still goes on, with an empty cache.
        autos.clear();
    }
    // The environment points to the local formula cache and to connections held elsewhere, so it
    // must not outlive this call. Its project is the source and its options connection is the open
    // project; swapping them would mix the data of the two databases.
    screen::RecalcEnv env;
    env.project = source_.get();
    env.options = project_.project();
    env.autos = &autos;
    env.links = sourceLinks_.get();
    env.notice = [this](const QString& text) { rangeNotice_ = text; };
    const bool changed = room_.changed;
    const screen::RecalcResult r = screen::ShiageHeyaCal(room_.ss, room_.memory, in, env);
    // Emptied first so that no red marks of the previous calculation remain when the new ones are
    // filled in.
    ratioRed_ = {};
    screen::applyRecalc(room_, r, &ratioRed_);
    room_.changed = changed;
}

void ReferenceView::GetHeyaSideLength()
{
    storedSides_.reset();
    if (!source_)
        return;
    const screen::Tables t = screen::tablesOf(room_.hiroiKbn);
    QString sql = QStringLiteral("SELECT ");
    // The twenty side columns are named by single letters, so i from 0 to 19 gives A to T, in the
    // order of the side array.
    for (int i = 0; i < 20; ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + QChar(u'A' + i);
    sql += QStringLiteral(" FROM ") + t.shapes + QStringLiteral(" WHERE 部屋形状キー１ = ?");
    auto rs = source_->query(sql, {platform::Value(room_.heyaKey1)});
    // Without a shape row storedSides_ stays empty and the room's sides are left alone;
    // shapeDrawing() then keeps the sides it calculates.
    if (rs->eof())
        return;
    std::array<platform::Currency, 20> sides{};
    // Stored before the loop so that a Null part way leaves the sides read so far. With a Null in
    // column C, A and B are kept, the other stored sides are 0, and the error goes to read(),
    // which keeps its text.
    storedSides_ = sides;
    for (int i = 0; i < 20; ++i) {
        const platform::Value v = rs->value(i);
        if (v.isNull())
            throw platform::Error(platform::err::InvalidUseOfNull, QStringLiteral("Null の使い方が不正です。"));
        (*storedSides_)[size_t(i)] = platform::Currency::fromDouble(shot::storedNumber(v));
        room_.sides[size_t(i)] = (*storedSides_)[size_t(i)];
    }
}

std::optional<shape::Result> ReferenceView::shapeDrawing() const
{
    if (room_.category != screen::Interior || room_.shotCode != 0)
        return std::nullopt;
    shape::Shape s = room_.shape;
    s.X = screen::boxValue(room_.txt[0]);
    s.Y = screen::boxValue(room_.txt[1]);
    // Both boxes must be filled and positive. Writing the test as !(s.X > 0) also turns away a
    // value that is not a number.
    if (room_.txt[0].trimmed().isEmpty() || room_.txt[1].trimmed().isEmpty() || !(s.X > 0) || !(s.Y > 0))
        return std::nullopt;
    shape::Result r = shape::calc(s, room_.hashiraMenseki);
    if (storedSides_) {
        r.sides.clear();
        // The first zero ends the outline: stored sides 5, 4, 5, 4, 0 and so on give a drawing
        // with four sides. They replace the calculated sides, while the rest of the calculated
        // result is kept.
        for (const platform::Currency& c : *storedSides_) {
            if (c.toDouble() == 0)
                break;
            r.sides.push_back(c.toDouble());
        }
    }
    return r;
}

// Widens the selection to column pairs for the copy and puts the user's own selection back
// afterwards. Whole rows are not widened and are marked by CopyCols -1.
void ReferenceView::copySelection(Module2::CopyState& copy)
{
    GridModel& g = room_.ss;
    const CellRange sel = g.selection();
    const CellRange block = screen::widenToPairs(sel);
    if (!sel.allColumns())
        g.setSelection(block);
    const int row1 = sel.allRows() ? 1 : sel.row1;
    const int row2 = sel.allRows() ? g.maxRows() : sel.row2;
    // Both extents are differences, one less than the count: columns 3 to 6 give 3, and a single
    // row gives 0.
    copy.CopyCols = sel.allColumns() ? -1 : block.col2 - block.col1;
    copy.CopyRows = row2 - row1;
    Module2::Spd_Copy(g, copy);
    g.setSelection(sel);
}

// Call this anew for each row operation: it resets the freeze state and loads the current number
// of fixed rows as both old and new count. afterRowOps() later reads the new count from the same
// member.
ReferenceView::RowHost* ReferenceView::rowHost()
{
    rowHost_.freeze = {};
    rowHost_.freeze.KoteiRow = rowHost_.freeze.KoteiRowNew = fixing_.count;
    return &rowHost_;
}

void ReferenceView::afterRowOps()
{
    // Fixes the rows again with the count found in the host after the operation; without a freeze
    // there is nothing to do.
    if (fixing_.fixed())
        screen::refixRows(room_.ss, fixing_, rowHost_.freeze.KoteiRowNew);
}

void ReferenceView::cutSelection(Module2::CopyState& copy)
{
    GridModel& g = room_.ss;
    const CellRange sel = g.selection();
    const bool whole = sel.allColumns();
    CellRange block = screen::concreteSelection(g, sel);
    if (!whole) {
        block = screen::widenToPairs(block);
        g.setSelection(block);
    }
    Mod_SelEdit::SelEditBuffer saved;
    copy.CopyCols = whole ? -1 : block.col2 - block.col1;
    copy.CopyRows = block.row2 - block.row1;
    // Has to come before the cut, as the texts of the protected columns are taken from the rows
    // while they are still filled. A cut of whole rows takes those columns along, so nothing is
    // saved or restored for it.
    if (!whole)
        saved.SelEdit_Save(g, Mod_SelEdit::Takeoff, block.row1, block.row2);
    const bool changed = room_.changed;
    Module2::Spd_Cut(g, Module2::RowOpMode::TrackFreeze, copy, rowHost());
    afterRowOps();
    // Names display, the only display of this screen: the protected
    // columns of the block get their text back.
    if (!whole)
        saved.SelEdit_Restore(g, Mod_SelEdit::Takeoff, 0, block.row1, block.row2, block.col1, block.col2);
    room_.changed = changed;
}

void ReferenceView::deleteLines()
{
    Module2::Spd_Delete(room_.ss, Module2::RowOpMode::TrackFreeze, rowHost());
    afterRowOps();
}

void ReferenceView::insertLines()
{
    Module2::Spd_InsertSpc(room_.ss, Module2::RowOpMode::TrackFreeze, rowHost());
    afterRowOps();
}

void ReferenceView::addLines()
{
    kyotu::Spd_AddRows100(room_.ss);
}

// Writes the room's place code and name into each selected line, overwriting what is there. A
// miscellaneous room keeps them in another header grid than the other categories. The row limits
// hold the loop inside the grid even if the selection reaches beyond it.
void ReferenceView::placeNames()
{
    const bool misc = room_.category == screen::Misc;
    const QString code = misc ? room_.spD11.text(9, 1) : room_.spD12.text(2, 1);
    const QString name = misc ? room_.spD11.text(8, 1) : room_.spD12.text(1, 1);
    GridModel& g = room_.ss;
    const CellRange sel = screen::concreteSelection(g, g.selection());
    for (int r = std::max(1, sel.row1); r <= std::min(sel.row2, g.maxRows()); ++r) {
        g.setText(finishlist::layout::ss::BasyoCode, r, code);
        g.setText(finishlist::layout::ss::BasyoName, r, name);
    }
}

// Fixes the rows above the selection: with row 5 selected, rows 1 to 4 stay in place. Returns
// false when the selection starts at the first row, as nothing lies above it, or when rows are
// already fixed; these must be released first.
bool ReferenceView::freezeRows()
{
    if (fixing_.fixed())
        return false;
    const CellRange sel = room_.ss.selection();
    const int first = sel.allRows() ? 1 : std::max(1, sel.row1);
    if (first <= 1)
        return false;
    return screen::fixRows(room_.ss, fixing_, first - 1);
}

void ReferenceView::releaseFreeze()
{
    screen::releaseRows(room_.ss, fixing_);
}

} // namespace takeoff::reference
