/*
 * Copies an open room into the input of the recalculation and writes the recalculation's result
 * back into the same room. The caller runs the calculation between the two calls, so changes made
 * to the room after the first call are not in the result.
 */
#include "takeoff/screen/room_view.h"

#include "takeoff/screen/open_room.h"
#include "takeoff/screen/sides.h"

namespace takeoff::screen {

RecalcRoom recalcRoomOf(const OpenRoom& room, const std::vector<takeoff::KigoLength>& shotSides,
                        const RecalcSettings& settings)
{
    RecalcRoom r;
    D9_Cal::OpenRoom& o = r.room;
    o.header.Txt = room.txt;
    o.header.shapeCode = room.shapeCode;
    o.header.Lbl = room.areas;
    o.header.HenTbl = room.sides;
    o.header.kobaiKeta = settings.kobaiKeta;
    o.category = room.category;
    const bool misc = room.category == Misc;
    // A misc room carries these two texts one column on from where the other source has its own:
    // columns 10 and 11 against 1 and 2.
    o.motoKai = (misc ? room.spD11.text(10, 1) : room.spD13.text(1, 1)).trimmed();
    o.motoNo = (misc ? room.spD11.text(11, 1) : room.spD13.text(2, 1)).trimmed();
    o.heyaKey1 = double(room.heyaKey1);
    o.shotCode = double(room.shotCode);
    o.hasPillars = !room.hashiraBuf.empty();
    o.editionCode = settings.editionCode;
    o.tatKigoInputX = settings.tatKigoInputX;
    o.zogenChkFlg = settings.zogenChk;
    r.hiroiKbn = room.hiroiKbn;
    if (room.shotCode != 0)
        r.shotSides = shotSides;
    // A pillar whose size text gives no number stays in the list with size 0.
    for (const takeoff::HashiraBufRow& p : room.hashiraBuf)
        r.pillars.push_back({p.kigo.trimmed(), BoxNumber(p.syucho).value_or(0)});
    r.kobaiKeta = settings.kobaiKeta;
    r.siageListKbn = settings.siageListKbn;
    return r;
}

void applyRecalc(OpenRoom& room, const RecalcResult& result, std::array<bool, 6>* ratioRed)
{
    // Unchanged boxes keep both their texts and their colours; the quantities and ratios below are
    // replaced on every call.
    if (result.boxesChanged) {
        room.areas = result.boxes;
        for (size_t i = 0; i < 4; ++i)
            room.areaGrey[i] = !result.typedOver[i];
    }
    if (!result.imKobai.isEmpty())
        room.slope = result.imKobai;
    room.quantities = result.calc.labels;
    room.ratios = result.atari.text;
    if (ratioRed)
        *ratioRed = result.atari.red;
}

} // namespace takeoff::screen
