/*
 * Wraps the parser's symbol and character passes in one callable for the room calculation. A call
 * builds its target and checker from the calculation's context and tables and returns whether a
 * pass found something.
 */
#include "takeoff/screen/live_passes.h"

#include "takeoff/formula/chkporland.h"

namespace takeoff::screen {

FormulaPasses LivePasses(std::vector<QString> roomSymbols, bool tatKigoInputX)
{
    // The symbols are moved into the closure, so it stays usable after LivePasses has returned.
    return [symbols = std::move(roomSymbols), tatKigoInputX](D9_Cal::Context& ctx, const D9_Cal::LineCheckArgs& a,
                                                             const D9_Cal::TateguKigoTable& table) {
        chkporland::ErrorListTarget target;
        target.errors = ctx.errors;
        target.errorRow = a.errorRow;
        target.Chk_ErrMode = ctx.Chk_ErrMode;
        target.fittingSymbols = &table.TateguKigo_List;
        chkporland::Checker checker(target, tatKigoInputX);
        checker.dics = {&table.TateguKeijo_Map, &table.TateguZogenW_Map, &table.TateguZogenH_Map};
        for (const QString& s : symbols)
            checker.tables.markShot(s);
        for (int i = 0; i < 20; ++i)
            checker.tables.memoryState[i] = static_cast<std::uint8_t>(ctx.Memory_Kei[1][i].toDouble());
        bool found = chkporland::ExpChk_Kigo(checker, a.formula, a.checkTable);
        if (!found)
            found = chkporland::ExpChk_Moji(checker, a.formula, a.checkTable);
        // The flag is raised here but not lowered, so an earlier line's fault still stands when
        // ShiageHeyaCal reads it.
        if (target.Chk_ErrFound)
            ctx.Chk_ErrFound = true;
        return found;
    };
}

} // namespace takeoff::screen
