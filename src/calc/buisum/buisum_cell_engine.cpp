/*
 * Runs the recalculation and the formula rules for the quantity cells of the by-part editor.
 * roomItems and gridItems both go through evaluate, which wraps the sink and the automatic
 * formulas, turns the caller's registers into the engine's table, runs one recalculation and
 * writes the registers back. checkRows and checkLaterLines instead pass formulas to a checker,
 * whose faults reach the caller through a callback that adds the current row or sequence number.
 * The automatic formulas are shared by all four paths and loaded on first use.
 */
#include "calc/buisum/buisum_cell_engine.h"

#include "calc/buisum/buisum_recalc.h"
#include "calc/proof/chksiaged1d9_rules.h"
#include "calc/proof/formula_check.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/formula/chkporland.h"
#include "takeoff/roomcalc/func_kobai.h"

#include <algorithm>
#include <cstring>

namespace calc {

namespace be = summaries::by_part_editor;
using platform::Value;

namespace {

// toTable and fromTable copy raw memory between the flat list and the table, so both must hold
// exactly 2 * 27 * 27 = 1458 doubles. A change of the table's layout stops the build here.
static_assert(sizeof(D9_Cal::RegisterTable::cell) == 2 * 27 * 27 * sizeof(double));

// A list of another size, such as an empty one, is not copied; the table then stays as its
// constructor leaves it.
D9_Cal::RegisterTable toTable(const be::QuantityEngine::Registers& r)
{
    D9_Cal::RegisterTable t;
    if (r.size() == 2 * 27 * 27)
        std::memcpy(t.cell, r.data(), sizeof t.cell);
    return t;
}
// The list is resized first, so the caller gets a full set of 1458 values back even if it passed
// an empty list.
void fromTable(const D9_Cal::RegisterTable& t, be::QuantityEngine::Registers& r)
{
    r.resize(2 * 27 * 27);
    std::memcpy(r.data(), t.cell, sizeof t.cell);
}

// The dimensions stay texts because prepare parses and scales them itself, while S, L, M and N
// become Currency here. Both keys are narrowed to 32 bits.
calc::HeyaD1Rec record(const be::CellRoom& r)
{
    calc::HeyaD1Rec h;
    h.siageKbn = r.siageKbn;
    h.floor1 = r.floor1;
    h.roomNo = r.roomNo;
    h.dimX = r.dimX;
    h.dimY = r.dimY;
    h.type = r.type;
    h.zogenX = r.zogenX;
    h.zogenY = r.zogenY;
    h.ceiling = r.ceiling;
    h.skirting = r.skirting;
    h.S = D9_Cal::Currency::fromDouble(r.S);
    h.L = D9_Cal::Currency::fromDouble(r.L);
    h.M = D9_Cal::Currency::fromDouble(r.M);
    h.N = D9_Cal::Currency::fromDouble(r.N);
    h.key1 = qint32(r.key1);
    h.shotCode = qint32(r.shotCode);
    return h;
}

// The engine's calls handed to the editor's sink.
class Adapter final : public calc::BuiSumEditor {
public:
    explicit Adapter(be::CellSink* sink) : sink_(sink) {}
    // Left empty on purpose of the protocol: the recalculation calls Update_Tbl_Exp and
    // Update_Tbl_ExpNew for the same line, and passing both on would give the sink that line
    // twice.
    void Update_Tbl_Exp(calc::BuiSumLine&) override {}
    void Update_Tbl_ExpNew(const calc::BuiSumLine& l) override
    {
        if (sink_)
            sink_->line({l.seqNo, l.memo, l.formula, l.valueDisplay, l.symbolDisplay, l.value.toDouble(), l.lineNo, l.key2,
                         l.partCode, l.finishCode});
    }
    void Update_Tbl_CD9(const calc::BuiSumTotal& t) override
    {
        // The sink may be null, in which case the results are dropped and only the registers and
        // grid cells show the effect of a run.
        if (sink_)
            sink_->item({t.seqNo, t.total, t.key2, t.partCode, t.finishCode});
    }
    void itemReset(int seqNo, const QString&, const QString&, const QString&) override
    {
        if (sink_)
            sink_->reset(seqNo);
    }

private:
    be::CellSink* sink_;
};

// The automatic formulas of the project, held for the evaluation.
class Autos final : public D9_Cal::Resolver {
public:
    Autos(const mdlChgSQL::JidoEnzanCache& c, platform::db::Connection& project) : c_(c), project_(project) {}
    QStringView autoFormula(QChar shapeType, QStringView code) override
    {
        // The text is kept in a member because only a view is returned. That view is valid until
        // the next call of autoFormula.
        held_ = c_.formula(QString(shapeType), code);
        return held_;
    }
    // A side or pillar symbol has the length the calculation gives it.
    bool shotSideOrPillar(double roomKey, int kind, QStringView name, double& value) override
    {
        // This reads through the project connection on each call, and the answer is true whatever
        // length comes back, so the engine gets no sign of an unknown name here.
        value = takeoff::Stored_KigoLength(project_, roomKey, kind, name);
        return true;
    }

private:
    const mdlChgSQL::JidoEnzanCache& c_;
    platform::db::Connection& project_;
    QString held_;
};

// Target 1 of the formula parser: the formula dialog's error list.
class DialogTarget final : public chkporland::Target {
public:
    // `add` is kept by reference, so the function object must outlive the target; both users
    // declare it first. With typeNo left at -1 fitting symbols are looked up in both take-off
    // kinds.
    DialogTarget(platform::db::Connection& db, const std::function<void(const QString&)>& add, int number = 1, int typeNo = -1)
        : db_(db), add_(add), number_(number), typeNo_(typeNo)
    {
    }
    int number() const override { return number_; }
    // A fault is reported under its code (the fault number + 70000).
    void raise(int fault) override
    {
        // Fault 20090 is reported as "90090"; faults of 20000 or less are dropped without a
        // report.
        if (fault > 20000)
            add_(QString::number(fault + 70000));
    }
    // check_zogen_kai_code1_BuiEdit: a fitting symbol no fitting carries.
    bool fittingSymbol(QStringView symbol) override
    {
        // The editor's own check (target 2) looks in the shown take-off kind only.
        const bool found = typeNo_ < 0 ? !db_.query(QStringLiteral("SELECT 1 FROM O_建具拾C1 WHERE 建具記号 = ?"),
                                                    {Value(symbol.toString())})->eof()
                                       : !db_.query(QStringLiteral("SELECT 1 FROM O_建具拾C1 WHERE タイプ区分 = ? AND 建具記号 = ?"),
                                                    {Value(typeNo_), Value(symbol.toString())})->eof();
        // The return value tells of a fault, not of a find: false means that a fitting carries the
        // symbol, true that 90140 was reported.
        if (found)
            return false;
        add_(QStringLiteral("90140"));
        return true;
    }

private:
    platform::db::Connection& db_;
    const std::function<void(const QString&)>& add_;
    int number_, typeNo_;
};

// ExpCheckMemoryMark for one formula.
void markDefined(const QString& formula, std::uint8_t (*reg)[26])
{
    // The second letter picks the row and the first the column, so register "BC" sets reg[2][1].
    // Both characters must lie in A to Z to stay inside the 26 by 26 table.
    const QString r = be::definedRegister(formula);
    if (!r.isEmpty())
        reg[r[1].unicode() - u'A'][r[0].unicode() - u'A'] = 1;
}

} // namespace

// The flag is set after the load, so a load that throws is tried again next time. Once loaded, the
// formulas are kept for the life of the engine, whichever project a later call passes.
void BuiSumCellEngine::loadAutos(platform::db::Connection& project)
{
    if (autosLoaded_)
        return;
    autos_.load(project);
    autosLoaded_ = true;
}

// The adapter, resolver and table live only for this call, so `run` must not keep references to
// them. If `run` throws, fromTable is not reached and the caller's registers keep their former
// values.
void BuiSumCellEngine::evaluate(
    platform::db::Connection& project, be::CellSink* sink, Registers& registers,
    const std::function<void(calc::BuiSumEditor&, D9_Cal::RegisterTable&, const calc::BuiSumEnv&)>& run)
{
    loadAutos(project);
    Autos autos(autos_, project);
    calc::BuiSumEnv env;
    env.resolver = &autos;
    env.kobaiKeta = options_.kobaiKeta;
    env.tatKigoInputX = options_.tatKigoInputX;
    Adapter a(sink);
    D9_Cal::RegisterTable t = toTable(registers);
    run(a, t, env);
    fromTable(t, registers);
}

void BuiSumCellEngine::roomItems(platform::db::Connection& project, be::CellSink* sink, const be::CellRoom& room,
                                 qint32 first, qint32 end, Registers& registers, int naigai, int typeNo)
{
    evaluate(project, sink, registers, [&](calc::BuiSumEditor& a, D9_Cal::RegisterTable& t, const calc::BuiSumEnv& env) {
        // The adapter is passed twice because it serves as both the target of the lines and the
        // editor that is told of item resets. typeNo 1 becomes take-off kind 2, any other value
        // kind 1.
        calc::BuiSum_HeyaReCal(project, a, a, sink != nullptr, record(room), first, end, t, naigai, typeNo == 1 ? 2 : 1, env);
    });
}

void BuiSumCellEngine::gridItems(platform::db::Connection& project, be::CellSink* sink, const be::CellRoom& room,
                                 const QString& part, const QString& finish, const QString& unit, platform::GridModel& grid,
                                 int first, int last, Registers& registers, int naigai, int typeNo)
{
    evaluate(project, sink, registers, [&](calc::BuiSumEditor& a, D9_Cal::RegisterTable& t, const calc::BuiSumEnv& env) {
        // The grid itself receives the values and totals, so this call has a visible result even
        // without a sink.
        calc::BuiSum_ShiageReCal(project, a, sink != nullptr, record(room), part, finish, grid, first, last, t, naigai,
                                   typeNo == 1 ? 2 : 1, qint32(room.shotCode), unit, env);
    });
}

void BuiSumCellEngine::checkRows(platform::db::Connection& project, const be::CellRoom& room, const QString& part,
                                 const QString& finish, platform::GridModel& grid, int typeNo,
                                 const std::function<void(const QString& code, int row)>& report)
{
    loadAutos(project);
    // Declared outside the loop because `add` captures it by reference: a fault found deep in a
    // rule is reported with the row the loop has reached.
    int row = 0;
    const std::function<void(const QString&)> add = [&](const QString& code) { report(code, row); };
    chksiaged1d9::RuleTargets t;
    t.dialogBuf = add;
    t.jidoEnzanFind = [this](QStringView shapeType, QStringView code) { return autos_.find(shapeType, code) >= 0; };
    DialogTarget target(project, add);
    chkporland::Checker checker(target, options_.tatKigoInputX);
    // The symbol tables of the room are loaded once, before the first formula is checked, and
    // serve all rows.
    calc::RoomSymbols_Load(project, checker.tables, double(room.shotCode), double(room.key1), typeNo == 1 ? 2 : 1);
    std::uint8_t reg[26][26] = {};
    const QString lines = typeNo == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    QString itemCode;
    int last = 0;
    // Searches upwards for the last row with text in columns 1 to 3. An empty grid leaves `last`
    // at 0, and no row is checked.
    for (int r = grid.maxRows(); r >= 1 && last == 0; --r)
        for (int c = 1; c <= 3; ++c)
            if (!grid.text(c, r).trimmed().isEmpty())
                last = r;
    const QString shape = room.type.trimmed();
    for (row = 1; row <= last; ++row) {
        bool any = false;
        for (int c = 1; c <= 3; ++c)
            any = any || !grid.text(c, row).trimmed().isEmpty();
        if (!any)
            continue;
        const QString code = grid.text(2, row).left(1);
        const QString key = grid.text(9, row).trimmed();
        // A key in column 9 starts an item. Rows without one continue it and keep its itemCode and
        // registers.
        if (!key.isEmpty()) {
            itemCode = code;
            // ExpCheckMemoryMark: the registers the room's earlier items define.
            std::memset(reg, 0, sizeof reg);
            // Only stored items with a smaller キー２ count: for key 30 the lines of items 10 and 20
            // mark their registers, those of 30 itself do not.
            for (auto rs = project.query(QStringLiteral("SELECT 増減式 FROM %1 WHERE キー１ = ? AND キー２ < ?").arg(lines),
                                         {Value(room.key1), Value(key.toInt())});
                 !rs->eof(); rs->moveNext())
                markDefined(rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText(), reg);
        }
        const QString f = chksiaged1d9::ExpMulMark_Conv(grid.text(3, row).trimmed(), options_.tatKigoInputX);
        const QString rowText = QString::number(row);
        chksiaged1d9::ChkJidoEnzanCode(code, 1, t, shape, rowText);
        // The part is passed only for the first row of an item; continuation rows pass an empty
        // text.
        chksiaged1d9::ChkJidoEnzanBui(code, key.isEmpty() ? QString() : part, f, 1, t, rowText);
        // A row with only a code or memo has no formula to check, so the expression rules are left
        // out for it.
        if (!grid.text(3, row).trimmed().isEmpty()) {
            chksiaged1d9::ChkExpChar(f, u"90090", 1, t, rowText);
            chkporland::ExpChk_Kigo(checker, f, reg);
            chkporland::ExpChk_Moji(checker, f, reg);
            chksiaged1d9::ChkExpNothing(f, finish, code, u"90190", 1, t, rowText);
            chksiaged1d9::ChkExpKakko(f, u"90170", 1, t, rowText);
            chksiaged1d9::ChkMemoryJidoEnzan(f, itemCode, u"90180", 1, t, rowText);
            chksiaged1d9::ChkExpEnd(f, u"90090", 1, t, rowText);
        }
        if (room.floor1.toUpper() == u"ZZ" && !code.trimmed().isEmpty())
            add(QStringLiteral("90060"));
    }
}

void BuiSumCellEngine::checkLaterLines(platform::db::Connection& project, const be::CellRoom& room, qint32 afterKey2,
                                       const QString& part, const QString& finish,
                                       const std::vector<std::pair<qint32, QString>>& cellLines, int typeNo,
                                       const std::function<void(const QString& code, qint64 seqNo)>& report)
{
    struct Line {
        qint32 key2;
        QString formula;
        qint64 seq;
    };
    std::vector<Line> lines;
    const QString table = typeNo == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    for (auto rs = project.query(QStringLiteral("SELECT キー２, 増減式, ＳＥＱＮＯ, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM %1 WHERE キー１ = ? "
                                                "ORDER BY キー１, キー２, キー３")
                                     .arg(table),
                                 {Value(room.key1)});
         !rs->eof(); rs->moveNext()) {
        const auto t = [&](int i) { return rs->value(i).isNull() ? QString() : rs->value(i).toDisplayText(); };
        if (t(3) == part && t(4) == finish)
            continue; // the cell's lines as the dialog holds them
        // A null sequence number is stored as 0.
        lines.push_back({qint32(rs->value(0).toInt()), t(1), rs->value(2).isNull() ? 0 : qint64(rs->value(2).toInt())});
    }
    // The lines from the dialog carry sequence number 0, so a fault in one of them is reported
    // with 0.
    for (const auto& [key2, formula] : cellLines)
        lines.push_back({key2, formula, 0});
    // The stable sort keeps the キー３ order inside an item, which the query set up. Dialog lines
    // were appended last, so with an equal キー２ they come after the stored ones.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.key2 < b.key2; });
    std::uint8_t reg[26][26] = {};
    qint64 seq = 0;
    const std::function<void(const QString&)> add = [&](const QString& code) { report(code, seq); };
    // Number 2 selects the editor's own check, and typeNo limits the fitting search to the shown
    // take-off kind.
    DialogTarget target(project, add, 2, typeNo);
    chkporland::Checker checker(target, options_.tatKigoInputX);
    calc::RoomSymbols_Load(project, checker.tables, double(room.shotCode), double(room.key1), typeNo == 1 ? 2 : 1);
    for (const Line& l : lines) {
        // Lines up to and including afterKey2 only mark the registers they define. With afterKey2
        // = 20, items 10 and 20 are marked and item 30 is checked against them; this relies on the
        // sort above.
        if (l.key2 <= afterKey2) {
            markDefined(l.formula, reg);
            continue;
        }
        // Set before the check because `add` reads it when a fault is raised.
        seq = l.seq;
        const QString f = l.formula.trimmed();
        if (!f.isEmpty())
            chkporland::ExpChk_Kigo(checker, chksiaged1d9::ExpMulMark_Conv(f, options_.tatKigoInputX), reg);
    }
}

} // namespace calc
