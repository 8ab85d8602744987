/*
 * Supplies the deduction step of the take-off item grid. The constructor reads the project's
 * options once and keeps them, so an object goes on using the values it started with. Each
 * minusCal call copies the grid into arrays, has the fittings code calculate on them with those
 * options and the open room's state, and writes the totals back last.
 */
#include "main/takeoff_steps.h"

#include "app/open_project.h"
#include "app/shared_connections.h"
#include "common/grid_helpers.h"
#include "common/settings_files.h"
#include "fittings/terms/minus_siage.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/screen/open_room.h"

namespace wiring {

TakeoffRoomSteps::TakeoffRoomSteps(app::OpenProject& project) : ProjectRoomSteps(project.project())
{
    siageListKbn_ = project.options().siageListKbn;
    tatKigoInputX_ = project.options().tatKigoInputX;
    if (platform::db::Connection* c = project.project()) {
        try {
            const platform::Value v = c->scalar(QStringLiteral("SELECT 建具開口指示 FROM オプションＶ２"));
            // NULL or text in the option counts as 0, the same value a failed read gives.
            tateguKaiko_ = v.isNumeric() ? int(v.toInt()) : 0;
        } catch (const platform::Error&) {
            tateguKaiko_ = 0; // no option row: the 0.5 rule
        }
    }
    const bool learning = MdlAPI_INIFile::GetIniValue(QStringLiteral("学習マスター登録"), QStringLiteral("FLG")) == u"1";
    platform::db::Connection* basicInfo =
        learning ? modDBCommon::Get(project.state(), modDBCommon::Shared::KihonJoho) : nullptr;
    Gakushu_Load(basicInfo, learning);
}

bool TakeoffRoomSteps::minusCal(platform::GridModel& ss, double heyaKey1)
{
    platform::db::Connection* c = project();
    const int last = ss.lastDataRow();
    if (!c || last < 1)
        return false;
    platform::GridArray in;
    if (!func::Spd_GetArray(ss, in, false, 1, 30, 1, last))
        return false;
    // The result starts as a full copy, so cells the calculation leaves alone keep their values.
    platform::GridArray out = in;
    const takeoff::screen::OpenRoom* room = openRoom();
    const int kind = room ? room->hiroiKbn : 1;
    fittings::MinusSiageEnv env;
    env.terms.siageListKbn = siageListKbn_;
    // No open room counts as category 0; a category such as 2 gives a blank.
    env.terms.heyaNaigai = !room || room->category == 0 ? QStringLiteral("0")
                           : room->category == 1        ? QStringLiteral("1")
                                                        : QStringLiteral(" ");
    env.tateguKaiko = tateguKaiko_;
    env.tatKigoInputX = tatKigoInputX_;
    try {
        const std::unique_ptr<tategu_jyoho::TermData> data =
            tategu_jyoho::DirectReads(*c, tategu_jyoho::ReadMode::Screen, kind, env.terms);
        // env only borrows the fittings, so data must outlive the calculation.
        env.fittings = data.get();
        fittings::Calc_MinusShiage(heyaKey1, in, out, kind, env);
    } catch (const platform::Error&) {
        return false; // the fittings cannot be read: the totals stay
    }
    // Reached only after a complete calculation, so a database error leaves the grid untouched.
    takeoff::screen::PutKeiArray(out, ss);
    return true;
}

} // namespace wiring
