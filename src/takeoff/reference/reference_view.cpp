#include "takeoff/reference/reference_view.h"

#include "app/caches.h"
#include "app/open_project.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/screen/lines.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/recalc.h"
#include "takeoff/screen/room_view.h"

namespace takeoff::reference {

using platform::CellRange;
using platform::GridModel;

ReferenceView::ReferenceView(app::OpenProject& project) : project_(project) {}

void ReferenceView::setSource(std::shared_ptr<platform::db::Connection> source, const QString& database, int hiroiKbn)
{
    source_ = std::move(source);
    database_ = database;
    room_.hiroiKbn = hiroiKbn == 2 ? 2 : 1;
}

QString ReferenceView::caption(const QString& database)
{
    if (database.trimmed().isEmpty())
        return QStringLiteral("仕上拾い参照");
    return QStringLiteral("仕上拾い参照 [ ") + database.mid(4) + QStringLiteral(" ] ");
}

QString ReferenceView::typeCode() const
{
    return room_.hiroiKbn == 2 ? room_.spD14.text(2, 1).trimmed() : QString();
}

void ReferenceView::read(long long key)
{
    if (!source_)
        return;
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
    recalc();
    room_.ss.setTopRow(1);
}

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

screen::MoveButtons ReferenceView::buttons()
{
    if (!source_)
        return {};
    return screen::moveButtons(*source_, screen::tablesOf(room_.hiroiKbn), room_.category, typeCode(), room_.heyaKey1,
                               false);
}

void ReferenceView::recalc()
{
    if (!source_)
        return;
    std::vector<func::KigoLength> shot;
    if (room_.shotCode != 0) {
        try {
            func::Load_KigoLengths(*source_, double(room_.shotCode), 0, false, room_.hiroiKbn, room_.hashiraBuf, shot);
        } catch (const platform::Error&) {
            shot.clear();
        }
    }
    screen::RecalcSettings settings;
    settings.tatKigoInputX = project_.options().tatKigoInputX;
    settings.zogenChk = project_.options().checks.zogenChk;
    settings.kobaiKeta = project_.options().kobaiKeta;
    settings.siageListKbn = project_.options().siageListKbn != 0;
    const screen::RecalcRoom in = screen::recalcRoomOf(room_, shot, settings);
    // The source's own automatic formulas; the open project's options.
    mdlChgSQL::JidoEnzanCache autos;
    try {
        autos.load(*source_);
    } catch (const platform::Error&) {
        autos.clear();
    }
    screen::RecalcEnv env;
    env.project = source_.get();
    env.options = project_.project();
    env.autos = &autos;
    const bool changed = room_.changed;
    const screen::RecalcResult r = screen::ShiageHeyaCal(room_.ss, room_.memory, in, env);
    screen::applyRecalc(room_, r);
    room_.changed = changed;
}

void ReferenceView::copySelection(Module2::CopyState& copy)
{
    GridModel& g = room_.ss;
    const CellRange sel = g.selection();
    const CellRange block = screen::widenToPairs(sel);
    if (!sel.allColumns())
        g.setSelection(block);
    const int row1 = sel.allRows() ? 1 : sel.row1;
    const int row2 = sel.allRows() ? g.maxRows() : sel.row2;
    copy.CopyCols = sel.allColumns() ? -1 : block.col2 - block.col1;
    copy.CopyRows = row2 - row1;
    Module2::Spd_Copy(g, copy);
    g.setSelection(sel);
}

} // namespace takeoff::reference
