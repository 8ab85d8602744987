/*
 * Recalculates the quantities of finish lines, either stored lines in a key range or rows of an
 * open grid. Both procedures fill a new context through prepare, send their lines through LineEval
 * and add the results up per item. LineEval also hands the lines to the target when asked to. The
 * registers are copied into the context at the start and back to the caller at the end, so
 * successive calls must follow the order of the items, and a call that throws leaves the caller's
 * registers as they were.
 */
#include "calc/buisum/buisum_recalc.h"

#include "calc/proof/chksiaged1d9_rules.h"
#include "common/rounding.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/value_text.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/roomcalc/heya_cal.h"
#include "takeoff/roomcalc/memory_cal.h"
#include "takeoff/roomcalc/siryo.h"
#include "takeoff/screen/record.h"

namespace calc {

using platform::Value;

namespace {

// Half up to two decimals in fixed point (1.005 gives 1.01).
double round2(double v)
{
    // As a double, 1.005 lies just below the half, so rounding the binary value directly could
    // give 1.00.
    return kyotu::RoundCur(platform::Value(v), 2, kyotu::RoundMode::HalfUp).toDouble();
}

QString fmt2(double v)
{
    // Two decimals are written even for whole numbers: 3 gives "3.00".
    return QString::number(round2(v), 'f', 2);
}

// A dimension text as metres: blank → 0, else the value divided by `by`.
platform::Currency dimension(const QString& text, double by)
{
    // A text of "250" with `by` 100 gives 2.5. Text that is neither blank nor a number throws,
    // which ends the whole recalculation.
    if (text.trimmed().isEmpty())
        return platform::Currency{};
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw platform::Error(13, QStringLiteral("型が一致しません。"));
    return platform::Currency::fromDouble(v / by);
}

// The evaluator prepared for the room (both procedures).
struct Prepared {
    std::uint8_t gyokei = 0;
};

// Sets up the context from the room record first and the memory formulas last, since those calls
// are handed the context with its options, registers and dimensions. `loadRoom` chooses whether
// Heya_DataSet reads the stored room or only the memory rows are fetched here.
Prepared prepare(platform::db::Connection& db, D9_Cal::Context& ctx, const HeyaD1Rec& room, D9_Cal::RegisterTable& registers, int naigai,
                 int hiroiKbn, bool loadRoom, qint32 shotCode, const BuiSumEnv& env)
{
    const D9_Cal::HeyaCalOptions o = D9_Cal::Read_HeyaCalOptions(db, {});
    ctx.Opt_GyokeiSiji = o.gyokeiSiji ? 1 : 0;
    ctx.Opt_TateguKaiko = o.tateguKaiko;
    ctx.Opt_KigoDsp = o.kigoDsp;
    ctx.Cal_DblMode = 1;
    ctx.D9_HiroiKbn = std::uint8_t(hiroiKbn);
    ctx.resolver = env.resolver;
    // The caller's registers are taken over rather than cleared, so lines can use what earlier
    // items stored.
    ctx.Reg_Tbl = registers;
    ctx.D9_HeyaKey1 = room.key1;
    const QString type = room.type.trimmed();
    ctx.Heya_KeijoType = type.isEmpty() ? QLatin1Char(' ') : type[0];
    const bool roof = type == QLatin1String("6");
    const QString dims[6] = {room.dimX, room.dimY, room.zogenX, room.zogenY, room.ceiling, room.skirting};
    // The first five texts are divided by 100 and the last, the skirting, by 1000: "60" gives
    // 0.06. For type 6 the last is divided by 100 as well, giving 0.6, because it goes into the
    // slope calculation below.
    for (int i = 0; i < 6; ++i)
        ctx.Heya_Sunpo[i] = dimension(dims[i], i < 5 || roof ? 100 : 1000);
    const platform::Currency values[4] = {room.S, room.L, room.M, room.N};
    for (int i = 0; i < 4; ++i)
        ctx.Heya_Menseki[i] = values[i];
    // Floors ZZ and GG skip the reading of the sides, and a room may lack a shape row; their sides
    // are then zero.
    for (platform::Currency& h : ctx.Heya_Hen)
        h = platform::Currency{};
    const QString floor = room.floor1.trimmed();
    const takeoff::screen::Tables t = takeoff::screen::tablesOf(hiroiKbn);
    if (floor != QLatin1String("ZZ") && floor != QLatin1String("GG")) {
        // The array is 1-based to match Read_HeyaKeijoHen, so sides[1] goes to Heya_Hen[0] and
        // sides[20] to Heya_Hen[19]. It must start at zero because that function leaves it
        // untouched when no row is found.
        double sides[21] = {};
        Read_HeyaKeijoHen(db, t.shapes, room.key1, sides);
        for (int i = 0; i < 20; ++i)
            ctx.Heya_Hen[i] = platform::Currency::fromDouble(sides[i + 1]);
    }
    if (roof) {
        // Both entries are inputs of the coefficient, which then replaces the first of them. The
        // second may be zeroed only afterwards.
        ctx.Heya_Sunpo[4] = D9_Cal::Get_KobaiKeisu(ctx.Heya_Sunpo[4], ctx.Heya_Sunpo[5], env.kobaiKeta);
        ctx.Heya_Sunpo[5] = platform::Currency{};
    }
    // The room's memory formulas, their shot-side names standing for the
    // sides of the room's outline.
    D9_Cal::HeyaDataSetOptions dataSet;
    dataSet.kobaiKeta = env.kobaiKeta;
    dataSet.tatKigoInputX = env.tatKigoInputX;
    D9_Cal::MemorySiki siki;
    if (loadRoom) {
        D9_Cal::Heya_DataSet(db, ctx, siki, room.key1, true, hiroiKbn, dataSet);
    } else {
        std::vector<D9_Cal::MemoryRow> rows;
        // The query takes the kind as 0 or 1, whereas hiroiKbn counts 1 or 2.
        for (auto rs = db.query(D9_Cal::Heya_MemoryQuery(true), {platform::Value(hiroiKbn == 2 ? 1 : 0), platform::Value(room.key1)}); !rs->eof(); rs->moveNext())
            rows.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText()});
        D9_Cal::ShotExpander shot;
        // The expander refers to locals and parameters of this function, so it must not be called
        // after prepare returns. Shot code 0 leaves it empty.
        if (shotCode != 0)
            shot = [&](QStringView f, QString& out) {
                return takeoff::Expand_KigoLength(db, shotCode, f, out, 0, false, hiroiKbn, {}, env.tatKigoInputX);
            };
        D9_Cal::Heya_SetStored(ctx, siki, nullptr, rows, shot, env.tatKigoInputX);
    }
    ctx.Tategu_Naigai = naigai == 1 ? QStringLiteral("1") : QStringLiteral("0");
    return {ctx.Opt_GyokeiSiji};
}

// Evaluates one formula line; hands over its line or lines.
struct LineEval {
    D9_Cal::Context& ctx;
    const HeyaD1Rec& room;
    BuiSumTarget& target;
    bool handOver;
    int kind;
    bool tatX;

    void out(BuiSumLine line)
    {
        // The display texts come from the context as the latest evaluation left them, so a line
        // must be handed over before the displays are cleared for the next one.
        line.symbolDisplay = ctx.Siki_KigoDispStr.trimmed();
        line.valueDisplay = ctx.Siki_DispStr;
        // A target working by reference may change the symbol text, and Update_Tbl_ExpNew then
        // gets the changed text, trimmed. Any other target gets a copy, so its changes do not
        // reach the second call.
        if (target.symbolDisplayByReference()) {
            target.Update_Tbl_Exp(line);
            line.symbolDisplay = line.symbolDisplay.trimmed();
        } else {
            BuiSumLine copy = line;
            target.Update_Tbl_Exp(copy);
        }
        target.Update_Tbl_ExpNew(line);
    }

    // Returns the line total t; `n` counts the lines handed over.
    double eval(const QString& f0, const QString& code, const QString& memo, int& n, const BuiSumLine& item)
    {
        // The converted text is used for evaluation only; the line handed over shows the formula
        // as entered, trimmed.
        QString f = chksiaged1d9::ExpMulMark_Conv(f0.trimmed(), tatX);
        const QString c = code.trimmed().isEmpty() ? QStringLiteral(" ") : code.trimmed().left(1);
        const auto value = [&](const QString& formula, const QString& autoCode) {
            const D9_Cal::Result<double> r = D9_Cal::SikiCal_Dbl(ctx, formula, autoCode, kind, {});
            return r.value;
        };
        const auto lineOf = [&](const QString& text, double v) {
            BuiSumLine l = item;
            l.memo = memo;
            l.formula = text;
            l.value = platform::Currency::fromDouble(v);
            l.lineNo = ++n;
            return l;
        };
        // A row with an automatic code yields two lines, first the automatic formula, then the
        // row's own, and its result is the sum of both.
        if (c != QLatin1String(" ")) {
            ctx.clearDisplays();
            const QString a = D9_Cal::Get_JidoEnzanSiki(ctx, ctx.Heya_KeijoType, c);
            // An empty formula beside a code is evaluated as "0", so the row still gives its
            // second line.
            if (f.isEmpty())
                f = QStringLiteral("0");
            const double va = value(a, QStringLiteral(" "));
            if (handOver)
                out(lineOf(a.trimmed(), va));
            ctx.clearDisplays();
            const double vf = value(f, c);
            if (handOver)
                out(lineOf(f0.trimmed(), vf));
            // With the option on, the parts are rounded before they are added: 1.004 and 2.004
            // give 1.00 + 2.00 = 3.00, otherwise 3.008.
            return ctx.Opt_GyokeiSiji ? round2(va) + round2(vf) : va + vf;
        }
        ctx.clearDisplays();
        const double t = value(f, QStringLiteral(" "));
        if (handOver)
            out(lineOf(f0.trimmed(), t));
        return t;
    }
};

using platform::fieldtext::text;

} // namespace

// Fills sides[1] to sides[20] from columns a to t and never touches sides[0]. Without a row the
// array stays as passed, so the caller must set it beforehand. A platform error is shown in a
// message box and not passed on, and the calculation continues with the sides held at that point.
void Read_HeyaKeijoHen(platform::db::Connection& db, const QString& shapeTable, qint32 key1, double (&sides)[21])
{
    try {
        QStringList cols;
        for (char c = 'a'; c <= 't'; ++c)
            cols << QString(QLatin1Char(c));
        auto rs = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE 部屋形状キー１ = ?").arg(cols.join(QStringLiteral(", ")), shapeTable),
                           {platform::Value(key1)});
        if (rs->eof())
            return;
        for (int i = 0; i < 20; ++i)
            sides[i + 1] = D9_Cal::NULL_Num(rs->value(i)).toDouble();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
    }
}

// The key range includes firstKey2 and excludes endKey2: 10 to 30 covers items 10 and 20. The rows
// must arrive sorted by キー２, because a change of that key is what closes an item.
void BuiSum_HeyaReCal(platform::db::Connection& db, BuiSumTarget& target, BuiSumEditor& editor, bool handOver,
                      const HeyaD1Rec& room, qint32 firstKey2, qint32 endKey2, D9_Cal::RegisterTable& registers, int naigai,
                      int hiroiKbn, const BuiSumEnv& env)
{
    D9_Cal::Context ctx;
    prepare(db, ctx, room, registers, naigai, hiroiKbn, false, room.shotCode, env);
    const takeoff::screen::Tables t = takeoff::screen::tablesOf(hiroiKbn);
    auto rs = db.query(QStringLiteral("SELECT キー２, ＳＥＱＮＯ, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 増減式, 自動演算, メモ, 単位 FROM %1 "
                                      "WHERE キー１ = ? AND キー２ >= ? AND キー２ < ? ORDER BY キー１, キー２, キー３")
                           .arg(t.lines),
                       {platform::Value(room.key1), platform::Value(firstKey2), platform::Value(endKey2)});
    LineEval eval{ctx, room, target, handOver, hiroiKbn, env.tatKigoInputX};
    bool first = true;
    qint32 key2 = 0;
    int n = 0;
    double sum = 0;
    BuiSumLine item;
    // Reads item and sum as they stand, so it has to be called before the next item overwrites
    // them.
    const auto total = [&] {
        target.Update_Tbl_CD9({item.seqNo, room.siageKbn, round2(sum), item.partCode, item.finishCode, room.roomNo, room.key1, item.key2});
    };
    for (; !rs->eof(); rs->moveNext()) {
        const qint32 k2 = rs->value(0).toInt();
        // `first` is needed beside the comparison because key2 starts at 0, which could equal the
        // key of the first row.
        if (first || k2 != key2) {
            if (handOver && !first)
                total();
            item = {};
            item.seqNo = text(rs->value(1)).trimmed();
            item.siageKbn = room.siageKbn;
            item.partCode = text(rs->value(2));
            item.finishCode = text(rs->value(3));
            item.roomNo = room.roomNo;
            item.key1 = room.key1;
            item.key2 = k2;
            ctx.Gyo_BuiCode = item.partCode.trimmed().isEmpty() ? QStringLiteral("   ") : item.partCode;
            const QString unit = text(rs->value(7));
            ctx.Gyo_Tani = unit.trimmed().isEmpty() ? QStringLiteral(" ") : unit;
            // The reset comes before the item's lines. An item with only blank lines is therefore
            // still reset and gets a total of 0.
            if (handOver)
                editor.itemReset(item.seqNo.toInt(), room.roomNo, item.partCode, item.finishCode);
            n = 0;
            sum = 0;
            first = false;
        }
        key2 = k2;
        const QString formula = text(rs->value(4)), code = text(rs->value(5));
        if (formula.trimmed().isEmpty() && code.trimmed().isEmpty())
            continue;
        const double v = eval.eval(formula, code, text(rs->value(6)), n, item);
        // With the option on, line results are rounded before adding: two lines of 0.125 give 0.13
        // + 0.13 = 0.26, otherwise 0.25.
        sum += ctx.Opt_GyokeiSiji ? round2(v) : v;
    }
    // The loop reports an item only when the next one begins, so the last is reported here. An
    // empty range leaves `first` true and reports nothing.
    if (handOver && !first)
        total();
    registers = ctx.Reg_Tbl;
}

void BuiSum_ShiageReCal(platform::db::Connection& db, BuiSumTarget& dialog, bool handOver, const HeyaD1Rec& room,
                        const QString& partCode, const QString& finishCode, platform::GridModel& grid, int firstRow,
                        int lastRow, D9_Cal::RegisterTable& registers, int naigai, int hiroiKbn, qint32 shotCode,
                        const QString& unitCode, const BuiSumEnv& env)
{
    D9_Cal::Context ctx;
    prepare(db, ctx, room, registers, naigai, hiroiKbn, true, shotCode, env);
    ctx.Gyo_BuiCode = partCode;
    // The result cells are emptied after prepare has succeeded. An error there leaves the old
    // figures in place, while an error during evaluation leaves blanks in the rows not reached.
    for (int r = firstRow; r <= lastRow; ++r) {
        grid.setText(suu::Value, r, QString());
        grid.setText(suu::Kei, r, QString());
    }
    ctx.Gyo_Tani = unitCode.isEmpty() ? QStringLiteral(" ") : unitCode;
    LineEval eval{ctx, room, dialog, handOver, hiroiKbn, env.tatKigoInputX};
    const int dataRows = grid.lastDataRow();
    BuiSumLine item;
    item.siageKbn = room.siageKbn;
    item.partCode = partCode;
    item.finishCode = finishCode;
    item.roomNo = room.roomNo;
    item.key1 = room.key1;
    int n = 0;
    double sum = 0;
    for (int i = firstRow; i <= lastRow; ++i) {
        // A key marks the first row of an item; the rows below without a key add to the same sum
        // and line count.
        if (!grid.text(suu::Key2, i).trimmed().isEmpty()) {
            item.key2 = grid.text(suu::Key2, i).trimmed().toInt();
            item.seqNo = grid.text(suu::SeqNo, i).trimmed();
            n = 0;
            sum = 0;
        }
        const QString formula = grid.text(suu::Siki, i), code = grid.text(suu::JidoEnzan, i);
        // Unlike the stored lines above, blank rows are evaluated too and are handed over as
        // lines; only their value cell is left empty.
        const double t = eval.eval(formula, code, grid.text(suu::Memo, i), n, item);
        grid.setText(suu::Value, i, formula.trimmed().isEmpty() && code.trimmed().isEmpty() ? QString() : fmt2(t));
        sum += ctx.Opt_GyokeiSiji ? round2(t) : t;
        // The cell is added with its own sign, so "-1.5" lowers the total by 1.5. Blank or
        // non-numeric text fails the conversion and adds nothing.
        bool ok = false;
        const double minus = grid.text(suu::MinusKei, i).trimmed().toDouble(&ok);
        if (ok)
            sum += minus;
        // An item ends at the last data row or before the next key. The last row is tested first
        // so that the row after it is not read. The range should end on the last row of an item,
        // since no total is written before that.
        if (i == dataRows || !grid.text(suu::Key2, i + 1).trimmed().isEmpty()) {
            grid.setText(suu::Kei, i, fmt2(sum));
            if (handOver)
                dialog.Update_Tbl_CD9({item.seqNo, room.siageKbn, round2(sum), partCode, finishCode, room.roomNo, room.key1, item.key2});
        }
    }
    // Copied back only after the last row, so the caller's next call continues from these
    // registers.
    registers = ctx.Reg_Tbl;
}

} // namespace calc
