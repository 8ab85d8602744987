/*
 * Supplies the room calculation with the proof rules and source-room functions it calls through
 * its services interface. The object keeps the project connection, the settings and the table of
 * fitting symbols; tateguKigoRead fills that table, lineChecks passes it to the formula hook, and
 * tateguKigoClear empties its list. Without a project the source-room methods do nothing.
 */
#include "calc/proof/heya_cal_services.h"

#include "calc/proof/chksiaged1d9_rules.h"
#include "calc/proof/moto_heya_chk.h"
#include "takeoff/expand/moto_heya_d9cal.h"

namespace calc {

namespace {

// The rules report to the take-off error list.
constexpr int kTakeoffList = 3;

} // namespace

HeyaCalProofServices::HeyaCalProofServices(platform::db::Connection* project, Settings settings)
    : project_(project), settings_(std::move(settings))
{
}

QString HeyaCalProofServices::expMulMarkConv(QStringView formula)
{
    return chksiaged1d9::ExpMulMark_Conv(formula, settings_.tatKigoInputX);
}

// Runs the rules on one line in a fixed order and stops at the first that fails; true means the
// line failed.
bool HeyaCalProofServices::lineChecks(D9_Cal::Context& ctx, const D9_Cal::LineCheckArgs& a)
{
    chksiaged1d9::RuleTargets t;
    t.Chk_ErrMode = ctx.Chk_ErrMode;
    t.errors = ctx.errors;
    // Copied only when set, so that t otherwise keeps its own default.
    if (settings_.jidoEnzanFind)
        t.jidoEnzanFind = settings_.jidoEnzanFind;
    const QString& f = a.formula;
    const QString& row = a.errorRow;
    const bool failed = [&] {
        // An unknown automatic code is listed, but the line goes on.
        chksiaged1d9::ChkJidoEnzanCode(a.autoCode, kTakeoffList, t, a.shapeCode, row);
        // The automatic code belongs on the item's head row, which carries the part code.
        const QString part = a.siageCode.trimmed().isEmpty() ? QString() : a.buiCode;
        if (chksiaged1d9::ChkJidoEnzanBui(a.autoCode, part, f, kTakeoffList, t, row))
            return true;
        // An empty formula passes, but only after the automatic code has been checked, since that
        // can be wrong without a formula.
        if (f.trimmed().isEmpty())
            return false;
        if (chksiaged1d9::ChkExpChar(f, u"90090", kTakeoffList, t, row))
            return true;
        // The hook is optional. It sees the symbol table as last read, so tateguKigoRead has to
        // come first if the hook needs it.
        if (settings_.formulaPasses && settings_.formulaPasses(ctx, a, tategu_))
            return true;
        return chksiaged1d9::ChkExpNothing(f, a.siageCode, a.autoCode, u"90190", kTakeoffList, t, row) ||
               chksiaged1d9::ChkExpKakko(f, u"90170", kTakeoffList, t, row) ||
               chksiaged1d9::ChkMemoryJidoEnzan(f, a.headAutoCode, u"90180", kTakeoffList, t, row);
    }();
    // The flag is only ever raised here: a finding of an earlier line stays noted when this one
    // has none. An unknown automatic code can raise it although the line did not fail.
    if (t.Chk_ErrFound)
        ctx.Chk_ErrFound = true;
    return failed;
}

void HeyaCalProofServices::tateguKigoRead()
{
    // With no project an empty table replaces the old one, so no symbols of an earlier read
    // remain.
    tategu_ = project_ ? D9_Cal::TateguKigo_Read(*project_) : D9_Cal::TateguKigoTable{};
}

void HeyaCalProofServices::tateguKigoClear() { tategu_.TateguKigo_List.clear(); }

void HeyaCalProofServices::motoHeyaD9Cal(D9_Cal::Context& ctx, const QString& sourceFloor,
                                         const QString& sourceRoomNo, int kind,
                                         std::array<D9_Cal::Currency, 5>& siryo)
{
    if (!project_)
        return;
    D9_Cal::MotoHeyaD9CalOptions o;
    o.range = settings_.range;
    o.normalise = [this](QStringView f) { return expMulMarkConv(f); };
    // Local copies are passed, so the caller's floor and room number stay as they are whatever the
    // calculation does with them.
    QString floor = sourceFloor, no = sourceRoomNo;
    D9_Cal::MotoHeya_D9Cal(*project_, ctx, floor, no, kind, siryo, o);
}

void HeyaCalProofServices::motoHeyaChk(D9_Cal::Context& ctx, const D9_Cal::OpenRoom& room,
                                       const platform::GridModel& memory)
{
    if (!project_)
        return;
    // The take-off kind comes from the context and the memory symbols from the grid; the other
    // fields are those of the open room.
    calc::MotoHeyaChkRoom r;
    r.heyaKey1 = room.heyaKey1;
    r.category = room.category;
    r.shotCode = room.shotCode;
    r.hiroiKbn = ctx.D9_HiroiKbn;
    r.tatKigoInputX = room.tatKigoInputX;
    r.memorySymbols = calc::MemoryGridSymbols(memory);
    calc::MotoHeya_Chk(*project_, ctx, r);
}

} // namespace calc
