#include "calc/buisum/buisum_cell_engine.h"

#include "calc/buisum/buisum_recalc.h"
#include "calc/proof/chksiaged1d9_rules.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/formula/chkporland.h"

#include <cstring>

namespace calc {

namespace be = summaries::by_part_editor;
using platform::Value;

namespace {

static_assert(sizeof(D9_Cal::RegisterTable::cell) == 2 * 27 * 27 * sizeof(double));

D9_Cal::RegisterTable toTable(const be::QuantityEngine::Registers& r)
{
    D9_Cal::RegisterTable t;
    if (r.size() == 2 * 27 * 27)
        std::memcpy(t.cell, r.data(), sizeof t.cell);
    return t;
}
void fromTable(const D9_Cal::RegisterTable& t, be::QuantityEngine::Registers& r)
{
    r.resize(2 * 27 * 27);
    std::memcpy(r.data(), t.cell, sizeof t.cell);
}

D9_Cal::HeyaD1Rec record(const be::CellRoom& r)
{
    D9_Cal::HeyaD1Rec h;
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
class Adapter final : public D9_Cal::BuiSumEditor {
public:
    explicit Adapter(be::CellSink* sink) : sink_(sink) {}
    void Update_Tbl_Exp(D9_Cal::BuiSumLine&) override {}
    void Update_Tbl_ExpNew(const D9_Cal::BuiSumLine& l) override
    {
        if (sink_)
            sink_->line({l.seqNo, l.memo, l.formula, l.valueDisplay, l.symbolDisplay, l.value.toDouble(), l.lineNo, l.key2,
                         l.partCode, l.finishCode});
    }
    void Update_Tbl_CD9(const D9_Cal::BuiSumTotal& t) override
    {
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
    explicit Autos(const mdlChgSQL::JidoEnzanCache& c) : c_(c) {}
    QStringView autoFormula(QChar shapeType, QStringView code) override
    {
        held_ = c_.formula(QString(shapeType), code);
        return held_;
    }

private:
    const mdlChgSQL::JidoEnzanCache& c_;
    QString held_;
};

// Target 1 of the formula parser: the formula dialog's error list.
class DialogTarget final : public chkporland::Target {
public:
    DialogTarget(platform::db::Connection& db, const std::function<void(const QString&)>& add) : db_(db), add_(add) {}
    int number() const override { return 1; }
    void raise(int fault) override { add_(QString::number(fault)); }
    // check_zogen_kai_code1_BuiEdit: a fitting symbol no fitting carries.
    bool fittingSymbol(QStringView symbol) override
    {
        if (!db_.query(QStringLiteral("SELECT 1 FROM O_建具拾C1 WHERE 建具記号 = ?"), {Value(symbol.toString())})->eof())
            return false;
        add_(QStringLiteral("90140"));
        return true;
    }

private:
    platform::db::Connection& db_;
    const std::function<void(const QString&)>& add_;
};

// The register a formula defines: the two letters its text ends in after "=".
void markDefined(const QString& formula, std::uint8_t (*reg)[26])
{
    const QString f = formula.trimmed().toUpper();
    if (!f.contains(u'=') || f.size() < 2)
        return;
    const QChar a = f[f.size() - 2], b = f[f.size() - 1];
    if (a >= u'A' && a <= u'Z' && b >= u'A' && b <= u'Z' && a != u'X' && b != u'X')
        reg[b.unicode() - u'A'][a.unicode() - u'A'] = 1;
}

} // namespace

void BuiSumCellEngine::loadAutos(platform::db::Connection& project)
{
    if (autosLoaded_)
        return;
    autos_.load(project);
    autosLoaded_ = true;
}

void BuiSumCellEngine::roomItems(platform::db::Connection& project, be::CellSink* sink, const be::CellRoom& room,
                                 qint32 first, qint32 end, Registers& registers, int naigai, int typeNo)
{
    loadAutos(project);
    Autos autos(autos_);
    D9_Cal::BuiSumEnv env;
    env.resolver = &autos;
    env.kobaiKeta = options_.kobaiKeta;
    env.tatKigoInputX = options_.tatKigoInputX;
    Adapter a(sink);
    D9_Cal::RegisterTable t = toTable(registers);
    D9_Cal::BuiSum_HeyaReCal(project, a, a, sink != nullptr, record(room), first, end, t, naigai, typeNo == 1 ? 2 : 1, env);
    fromTable(t, registers);
}

void BuiSumCellEngine::gridItems(platform::db::Connection& project, be::CellSink* sink, const be::CellRoom& room,
                                 const QString& part, const QString& finish, const QString& unit, platform::GridModel& grid,
                                 int first, int last, Registers& registers, int naigai, int typeNo)
{
    loadAutos(project);
    Autos autos(autos_);
    D9_Cal::BuiSumEnv env;
    env.resolver = &autos;
    env.kobaiKeta = options_.kobaiKeta;
    env.tatKigoInputX = options_.tatKigoInputX;
    Adapter a(sink);
    D9_Cal::RegisterTable t = toTable(registers);
    D9_Cal::BuiSum_ShiageReCal(project, a, sink != nullptr, record(room), part, finish, grid, first, last, t, naigai,
                               typeNo == 1 ? 2 : 1, qint32(room.shotCode), unit, env);
    fromTable(t, registers);
}

void BuiSumCellEngine::checkRows(platform::db::Connection& project, const be::CellRoom& room, const QString& part,
                                 const QString& finish, platform::GridModel& grid, int typeNo,
                                 const std::function<void(const QString& code, int row)>& report)
{
    loadAutos(project);
    int row = 0;
    const std::function<void(const QString&)> add = [&](const QString& code) { report(code, row); };
    chksiaged1d9::RuleTargets t;
    t.dialogBuf = add;
    t.jidoEnzanFind = [this](QStringView shapeType, QStringView code) { return autos_.find(shapeType, code) >= 0; };
    DialogTarget target(project, add);
    chkporland::Checker checker(target, options_.tatKigoInputX);
    std::uint8_t reg[26][26] = {};
    const QString lines = typeNo == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    QString itemCode;
    int last = 0;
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
        if (!key.isEmpty()) {
            itemCode = code;
            // ExpCheckMemoryMark: the registers the room's earlier items define.
            std::memset(reg, 0, sizeof reg);
            for (auto rs = project.query(QStringLiteral("SELECT 増減式 FROM %1 WHERE キー１ = ? AND キー２ < ?").arg(lines),
                                         {Value(room.key1), Value(key.toInt())});
                 !rs->eof(); rs->moveNext())
                markDefined(rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText(), reg);
        }
        const QString f = chksiaged1d9::ExpMulMark_Conv(grid.text(3, row).trimmed(), options_.tatKigoInputX);
        const QString rowText = QString::number(row);
        chksiaged1d9::ChkJidoEnzanCode(code, 1, t, shape, rowText);
        chksiaged1d9::ChkJidoEnzanBui(code, key.isEmpty() ? QString() : part, f, 1, t, rowText);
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

} // namespace calc
