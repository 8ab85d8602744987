/*
 * Recalculates the open room from a snapshot of it. RecalcRoomOf copies the screen's state into a
 * RecalcRoom, ShiageHeyaCal works on the grids with it, and ApplyRecalc puts boxes, quantities and
 * ratios back into the room. RoomEvaluation holds what one run needs: the resolver exists from
 * construction, while the options, services and context come with prepare, which must follow the
 * automatic formulas and precede the calculation. MemoryGrid_Cal takes the same path for the
 * memory grid alone.
 */
#include "takeoff/screen/recalc.h"

#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/auto_shiki.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/roomcalc/numtext.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/sides.h"

namespace takeoff::screen {

namespace col = finishlist::layout::ss;
using platform::Value;

// The default steps change nothing and report no change, so without env.steps the totals stay as
// D9_HeyaCal gave them.
void RoomSteps::autoBuiSet(platform::GridModel&, const QString&, int) {}
void RoomSteps::gakusyuKamoku(platform::GridModel&, int) {}
bool RoomSteps::minusCal(platform::GridModel&, double) { return false; }
bool RoomSteps::memoryRefCal(platform::GridModel&) { return false; }

// ---------------------------------------------------------------- resolver

void OpenRoomResolver::setOpenRoom(double heyaKey1, int hiroiKbn, std::vector<takeoff::KigoLength> shotSides,
                                   std::vector<takeoff::KigoLength> pillars, double skirtingMm)
{
    key_ = heyaKey1;
    // A kind other than 2 counts as 1; shotSideOrPillar folds its argument the same way, so the
    // two compare equal.
    kind_ = hiroiKbn == 2 ? 2 : 1;
    shot_ = std::move(shotSides);
    pillars_ = std::move(pillars);
    skirting_ = skirtingMm;
}

QStringView OpenRoomResolver::autoFormula(QChar shapeType, QStringView code)
{
    // A blank shape type and a blank code are both looked up as "0". The views made from these
    // locals serve only the lookup.
    const QChar zero = QLatin1Char('0');
    const QChar type = shapeType.isSpace() ? zero : shapeType;
    const int i = autos_.find(QStringView(&type, 1), code.trimmed().isEmpty() ? QStringView(&zero, 1) : code);
    return i < 0 ? QStringView() : QStringView(autos_.at(i).formula);
}

namespace {

bool findSymbol(const std::vector<takeoff::KigoLength>& table, QStringView name, double& value)
{
    // The first entry wins when a symbol occurs twice. Without a match, value is left as the
    // caller set it.
    for (const takeoff::KigoLength& s : table)
        if (s.kigo == name) {
            value = s.length;
            return true;
        }
    return false;
}

} // namespace

bool OpenRoomResolver::shotSideOrPillar(double roomKey, int kind, QStringView name, double& value)
{
    // An unknown symbol of the open room ends as 0 and still returns true, so it cannot be told
    // from a length of 0 by the result.
    value = 0;
    if (roomKey == key_ && (kind == 2 ? 2 : 1) == kind_) {
        // A shot side goes before a pillar of the same name. The stored rows are not asked for the
        // open room, so unsaved edits count.
        if (!findSymbol(shot_, name, value))
            findSymbol(pillars_, name, value);
        return true;
    }
    // Another room (a source room): its outline or pillars as stored.
    if (project_)
        value = takeoff::Stored_KigoLength(*project_, roomKey, kind, name);
    return true;
}

bool OpenRoomResolver::fitting(const FittingQuery& query, FittingValue& out)
{
    if (!links_)
        return Resolver::fitting(query, out);
    return links_->fitting(query, skirting_, out);
}

// ---------------------------------------------------------------- services

namespace {

// The proof-check services of the calculation with the shot and pillar
// symbols of the open room expanded from the room in memory.
class ScreenServices : public D9_Cal::HeyaCalServices {
public:
    // Both arguments are kept as references and must outlive this object; RoomEvaluation holds the
    // inner services beside it for that reason.
    ScreenServices(D9_Cal::HeyaCalServices& inner, const RecalcRoom& room)
        : inner_(inner), room_(room) {}

    bool expandShot(QStringView formula, QString& out) override { return expand(room_.shotSides, formula, out); }
    bool expandPillars(QStringView formula, QString& out) override { return expand(room_.pillars, formula, out); }
    QString expMulMarkConv(QStringView formula) override { return inner_.expMulMarkConv(formula); }
    bool lineChecks(D9_Cal::Context& ctx, const D9_Cal::LineCheckArgs& args) override
    {
        return inner_.lineChecks(ctx, args);
    }
    void tateguKigoRead() override { inner_.tateguKigoRead(); }
    void tateguKigoClear() override { inner_.tateguKigoClear(); }
    void motoHeyaD9Cal(D9_Cal::Context& ctx, const QString& floor, const QString& no, int kind,
                       std::array<D9_Cal::Currency, 5>& siryo) override
    {
        inner_.motoHeyaD9Cal(ctx, floor, no, kind, siryo);
    }
    void motoHeyaChk(D9_Cal::Context& ctx, const D9_Cal::OpenRoom& room, const platform::GridModel& memory) override
    {
        inner_.motoHeyaChk(ctx, room, memory);
    }

private:
    bool expand(const std::vector<takeoff::KigoLength>& symbols, QStringView formula, QString& out) const
    {
        // With no symbols the formula is still copied to out, so the caller gets the text
        // unchanged along with false.
        if (symbols.empty()) {
            out = formula.toString();
            return false;
        }
        return takeoff::Expand_KigoLength(formula, symbols, room_.room.tatKigoInputX, out);
    }

    D9_Cal::HeyaCalServices& inner_;
    const RecalcRoom& room_;
};

double numberOf(const QString& text)
{
    // Text that numericText refuses counts as 0, which makes areaBoxes treat such a box as not
    // filled in.
    double v = 0;
    return roomcalc::numericText(text, v) ? v : 0;
}

// Step 4 of the recalculation: what each area box shows after the panel.
void areaBoxes(const RecalcRoom& room, RecalcResult& r)
{
    const auto& h = room.room.header;
    r.boxes = h.Lbl;
    // With a shot outline the boxes keep their texts and boxesChanged is not set here, so the
    // panel and the shape have no say.
    if (room.room.shotCode != 0)
        return;
    r.boxesChanged = true;
    const takeoff::KobaiPanel panel{h.Txt[0], h.Txt[1], h.Txt[2], h.Txt[3], h.Txt[4], h.Txt[5], QString()};
    const takeoff::KobaiResult k = takeoff::Calc_Kobai(panel, h.shapeCode, room.room.category, room.kobaiKeta);
    r.imKobai = k.imKobai;
    // An interior room's boxes come from its shape: the panel leaves them.
    const std::array<QString, 4> worked =
        room.room.category == 0 ? room.shapeBoxes.value_or(h.Lbl)
                                : std::array<QString, 4>{k.Lbl_HYM, k.Lbl_HST, k.Lbl_HKM[0], k.Lbl_HKM[1]};
    for (size_t i = 0; i < 4; ++i) {
        const QString& before = h.Lbl[i];
        // A box worth 0 takes the worked text; any other keeps its own. With "12.5" worked out,
        // "0" becomes "12.5", "10" stays and is marked typed over, and "12.50" stays unmarked
        // because numbers are compared, not texts.
        if (numberOf(before) == 0) {
            r.boxes[i] = worked[i];
            r.typedOver[i] = false;
        } else {
            r.boxes[i] = before;
            r.typedOver[i] = numberOf(worked[i]) != numberOf(before);
        }
    }
}

bool blankCell(const platform::GridModel& ss, int c, int r) { return ss.text(c, r).trimmed().isEmpty(); }

} // namespace

RecalcRoom RecalcRoomOf(const OpenRoom& o, const RecalcSwitches& sw)
{
    RecalcRoom r;
    auto& h = r.room.header;
    h.Txt = o.txt;
    h.shapeCode = o.shapeCode;
    h.Lbl = o.areas;
    h.HenTbl = o.sides;
    h.kobaiKeta = sw.kobaiKeta;
    r.room.category = o.category;
    r.room.motoKai = o.spD13.text(1, 1).trimmed();
    r.room.motoNo = o.spD13.text(2, 1).trimmed();
    r.room.heyaKey1 = double(o.heyaKey1);
    r.room.shotCode = double(o.shotCode);
    r.room.editionCode = sw.editionCode;
    r.room.tatKigoInputX = sw.tatKigoInputX;
    r.room.zogenChkFlg = sw.zogenChkFlg;
    r.hiroiKbn = o.hiroiKbn;
    r.shotSides = o.shotSides;
    // Pillar rows without a symbol are left out, since a formula could not refer to them; this
    // also decides hasPillars in prepare.
    for (const takeoff::HashiraBufRow& p : o.hashiraBuf)
        if (!p.kigo.trimmed().isEmpty())
            r.pillars.push_back({p.kigo.trimmed(), numberOf(p.syucho)});
    r.kobaiKeta = sw.kobaiKeta;
    r.siageListKbn = sw.siageListKbn;
    // Shape boxes are worked out just for an interior room without a shot outline, the one case in
    // which areaBoxes uses them.
    if (o.category == 0 && o.shotCode == 0)
        r.shapeBoxes = SetMensekiHeyaShape(DimensionsOf(o), MakeSetSideArea(o)).boxes;
    return r;
}

void ApplyRecalc(OpenRoom& o, const RecalcResult& r)
{
    if (r.boxesChanged) {
        o.areas = r.boxes;
        // A box is grey when it shows the worked value, that is, when it was not typed over.
        for (size_t i = 0; i < 4; ++i)
            o.areaGrey[i] = !r.typedOver[i];
    }
    o.quantities = r.calc.labels;
    o.ratios = r.atari.text;
}

bool Chk_MinusInput(const platform::GridModel& ss)
{
    // One non-blank cell in the three minus columns is enough; ShiageHeyaCal runs minusCal only
    // then.
    const int last = ss.lastDataRow();
    for (int r = 1; r <= last; ++r)
        if (!blankCell(ss, col::MinusBuiCode, r) || !blankCell(ss, col::MinusBuiName, r) ||
            !blankCell(ss, col::MinusSiage, r))
            return true;
    return false;
}

namespace {
// What one evaluation of the open room stands on: the resolver of the open
// room, the project's calculation options, the proof services of the
// links and the context, the area boxes after the panel put into the room.
struct RoomEvaluation {
    RoomEvaluation(const RecalcRoom& in, RecalcEnv& env)
        : resolver(env.autos ? *env.autos : noAutos, env.links, env.project)
    {
        // The sixth dimension box gives the skirting value that the resolver passes on when it
        // looks up a fitting.
        resolver.setOpenRoom(in.room.heyaKey1, in.hiroiKbn, in.shotSides, in.pillars, numberOf(in.room.header.Txt[5]));
    }
    // After the formula cells are final: the area boxes, the options, the
    // proof services and the context.
    void prepare(const RecalcRoom& in, RecalcEnv& env, RecalcResult& r)
    {
        areaBoxes(in, r);
        // The options connection goes before the project's. With neither, the options keep their
        // initial values.
        if (platform::db::Connection* from = env.options ? env.options : env.project)
            options = D9_Cal::Read_HeyaCalOptions(*from, env.notice);
        std::vector<QString> symbols;
        // The symbols the formula check accepts come from one table, the shot sides if the room
        // has a shot code, otherwise the pillars.
        for (const takeoff::KigoLength& s : in.room.shotCode != 0 ? in.shotSides : in.pillars)
            symbols.push_back(s.kigo);
        ProofRequest request;
        request.tatKigoInputX = in.room.tatKigoInputX;
        // The range comes from the options, so they must be read before the request is filled.
        request.range = options.range;
        request.formulaPasses = LivePasses(std::move(symbols), in.room.tatKigoInputX);
        request.autos = env.autos;
        proof = env.links ? env.links->proofServices(request) : nullptr;
        // Without proof services the base class object stands in. The wrapper refers to proof or
        // none and to the caller's RecalcRoom, and ctx points at resolver, so this object must
        // stay in place and the RecalcRoom alive until the calculation is done.
        services = std::make_unique<ScreenServices>(proof ? *proof : none, in);
        room = in.room;
        // The calculation works on this copy with the new boxes; the order matters, as the
        // assignment above would bring the old texts back. The caller's snapshot keeps them.
        room.header.Lbl = r.boxes;
        room.hasPillars = !in.pillars.empty();
        ctx.resolver = &resolver;
        ctx.errors = env.errors;
        ctx.Chk_ErrMode = env.chkErrMode;
        ctx.Opt_SiageListKbn = in.siageListKbn ? 1 : 0;
    }
    // Declared before resolver, because members are initialised in this order and the resolver
    // receives it when env.autos is null.
    const mdlChgSQL::JidoEnzanCache noAutos;
    OpenRoomResolver resolver;
    D9_Cal::HeyaCalOptions options;
    std::unique_ptr<D9_Cal::HeyaCalServices> proof;
    D9_Cal::HeyaCalServices none;
    std::unique_ptr<ScreenServices> services;
    D9_Cal::OpenRoom room;
    D9_Cal::Context ctx;
    D9_Cal::MemorySiki siki;
};
} // namespace

void MemoryGrid_Cal(platform::GridModel& memory, const RecalcRoom& in, RecalcEnv& env)
{
    // The result serves prepare only and is dropped; what the caller gets is the memory grid and
    // the listed errors.
    RecalcResult r;
    RoomEvaluation e(in, env);
    e.prepare(in, env, r);
    D9_Cal::D9_MemoryCal(e.ctx, e.siki, memory, e.room, e.options, in.hiroiKbn, *e.services);
}

RecalcResult ShiageHeyaCal(platform::GridModel& ss, platform::GridModel& memory, const RecalcRoom& in,
                           RecalcEnv& env)
{
    RecalcResult r;
    const auto& h = in.room.header;
    RoomEvaluation e(in, env);
    // Automatic formulas into the formula cells (edition 7).
    if (in.room.editionCode == 7) {
        // This needs the resolver but not the context, so it can run before prepare. Each row gets
        // the same panel, as the dimensions belong to the room.
        roomcalc::AutoShikiFormulaServices autoShiki(&e.resolver, [&](int) {
            return takeoff::KobaiPanel{h.Txt[0], h.Txt[1], h.Txt[2], h.Txt[3], h.Txt[4], h.Txt[5], QString()};
        });
        func::Apply_AutoShiki(ss, 0, QString::number(h.shapeCode), autoShiki);
    }
    e.prepare(in, env, r);
    const D9_Cal::HeyaCalOptions& options = e.options;
    r.calc = D9_Cal::D9_HeyaCal(e.ctx, e.siki, ss, memory, e.room, options, in.hiroiKbn, *e.services);
    r.errorFound = e.ctx.Chk_ErrFound;

    // Rooms of the miscellaneous category (2) skip the steps and keep the totals of D9_HeyaCal.
    if (in.room.category != 2) {
        RoomSteps defaults;
        RoomSteps& steps = env.steps ? *env.steps : defaults;
        // Taken before the steps touch the grid, as the later difference needs the old sums.
        const std::array<D9_Cal::Currency, 5> before = D9_Cal::Siryo_SuryoCal(ss, options.range, options.gyokeiSiji);
        bool changed = false;
        // The step stands left of the || so that it runs whatever changed holds; the other way
        // round, a change by minusCal would keep memoryRefCal from running.
        if (Chk_MinusInput(ss))
            changed = steps.minusCal(ss, in.room.heyaKey1) || changed;
        changed = steps.memoryRefCal(ss) || changed;
        if (changed) {
            // The totals the steps changed, the source rooms' part kept.
            const auto after = D9_Cal::Siryo_SuryoCal(ss, options.range, options.gyokeiSiji);
            // Only the difference is added, since the grid's sums lack the source rooms' part.
            // With a total of 150, of which the grid gives 100, steps that bring the grid to 90
            // leave 150 + (90 - 100) = 140.
            for (size_t i = 0; i < after.size(); ++i)
                r.calc.siryo[i] = r.calc.siryo[i] + (after[i] - before[i]);
            r.calc.labels = D9_Cal::Siryo_Texts(r.calc.siryo);
        }
    }
    // Worked out last, so that the ratios rest on the corrected totals and the new boxes.
    r.atari = D9_Cal::Disp_SiryoAtari(r.calc.siryo, r.boxes[0], r.boxes[1], r.boxes[2]);
    return r;
}

} // namespace takeoff::screen
