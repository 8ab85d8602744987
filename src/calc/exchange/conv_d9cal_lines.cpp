/*
 * Turns the symbols in one room's take-off formulas into numbers, checks each line and leaves its
 * value as text. readConvRoom fetches the room row, and Conv_D9Cal fills one evaluator context
 * from it: options, sizes, areas, sides, then memories. The lines then pass in their given order
 * through symbol replacement, checkLine and the evaluation, because the context, the register
 * table of the checks and the item's automatic code carry over from line to line. Standard
 * exceptions inside a step are swallowed, so a bad line does not stop the lines after it.
 */
#include "calc/exchange/conv_d9cal_lines.h"

#include "calc/proof/chksiaged1d9_rules.h"
#include "common/rounding.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/value_text.h"
#include "takeoff/formula/chkporland.h"
#include "takeoff/roomcalc/d9_kigo.h"
#include "takeoff/roomcalc/heya_cal.h"
#include "takeoff/roomcalc/siryo.h"

namespace calc {

using platform::Value;

namespace {

const QString kError = QStringLiteral("エラー");
const QString kRow = QStringLiteral("0");

using platform::fieldtext::text;

double round2(double v)
{
    return kyotu::RoundCur(platform::Value(v), 2, kyotu::RoundMode::HalfUp).toDouble();
}

// The whole trimmed text must be a number in C notation: empty text or "1,234" gives false, and
// the callers then store zero.
bool number(const QString& s, double& out)
{
    bool ok = false;
    out = s.trimmed().toDouble(&ok);
    return ok;
}

// The symbol check's target: faults stop the line; a fitting symbol missing
// from the exported fittings marks the line but lets the checks go on.
class ConvTarget : public chkporland::Target {
public:
    // Keeps a reference to the list, so the list must outlive the target. checkLine builds a new
    // target for each formula, which starts both flags at false.
    explicit ConvTarget(const QStringList& fittings) : fittings_(fittings) {}
    int number() const override { return 3; }
    void raise(int) override { faulted = true; }
    bool fittingSymbol(QStringView symbol) override
    {
        // Both sides are compared without outer spaces. A hit returns false; a miss returns true
        // and sets a flag of its own, so that it does not count as faulted.
        const QString s = symbol.trimmed().toString();
        for (const QString& f : fittings_)
            if (f.trimmed() == s)
                return false;
        fittingMissing = true;
        return true;
    }
    bool faulted = false, fittingMissing = false;

private:
    const QStringList& fittings_;
};

// Chk_ConvLine: true when the line passes. `errFlag` is raised by every
// failure and by a fitting symbol missing from the exported fittings.
bool checkLine(D9_Cal::Context& ctx, const std::vector<ConvD9LineRec>& lines, size_t i, std::uint8_t (*reg)[26], const QString& itemAuto,
               const ConvRoom& room, const QStringList& fittings, bool tatX, bool& errFlag)
{
    const ConvD9LineRec& l = lines[i];
    const QString part = l.buiCode.left(3), finish = l.siageCode.left(3), autoCode = l.jidoEnzan.left(1);
    const QString formula = chksiaged1d9::ExpMulMark_Conv(l.siki.trimmed(), tatX);
    chksiaged1d9::RuleTargets t;
    const auto fail = [&] {
        errFlag = true;
        return false;
    };
    chksiaged1d9::ChkJidoEnzanCode(autoCode, 3, t, room.type.trimmed(), kRow); // lists only
    if (chksiaged1d9::ChkJidoEnzanBui(autoCode, part, formula, 3, t, kRow))
        return fail();
    if (!formula.isEmpty()) {
        if (chksiaged1d9::ChkExpChar(formula, u"90090", 3, t, kRow))
            return fail();
        ConvTarget target(fittings);
        chkporland::Checker checker(target, tatX);
        // Row 1 of Memory_Kei holds one number per memory, set to 1 in Conv_D9Cal before the
        // memory rows are worked through; the checker gets it cut to a whole number.
        for (int m = 0; m < 20; ++m)
            checker.tables.memoryState[m] = std::uint8_t(ctx.Memory_Kei[1][m].toDouble());
        chkporland::ExpChk_Kigo(checker, formula, reg);
        if (target.faulted)
            return fail();
        // The function can still return true after this, so the caller has to test errFlag as well
        // as the result.
        if (target.fittingMissing)
            errFlag = true;
        target.faulted = false;
        if (chkporland::ExpChk_Moji(checker, formula, reg) || target.faulted)
            return fail();
        if (chksiaged1d9::ChkExpNothing(formula, finish, autoCode, u"90190", 3, t, kRow) ||
            chksiaged1d9::ChkExpKakko(formula, u"90170", 3, t, kRow) ||
            chksiaged1d9::ChkMemoryJidoEnzan(formula, itemAuto, u"90180", 3, t, kRow) || D9_Cal::Chk_ZeroSunpoKigo(ctx, formula, kRow) ||
            D9_Cal::Chk_MemoryErrKigo(ctx, formula))
            return fail();
        // In a ZZ room a line with a formula must not carry an automatic code too.
        if (!autoCode.trimmed().isEmpty() && room.kado.floor1.trimmed() == QLatin1String("ZZ"))
            return fail();
    }
    // A line with a code needs a formula or an automatic code before the next coded line.
    if (!part.trimmed().isEmpty() || !l.siageCode.trimmed().isEmpty()) {
        // The search starts at the line itself and stops at the next line with a part or finish
        // code. A coded line without a formula therefore passes if the uncoded line below it has
        // "2*3", and fails if the line below is coded, even when that one has a formula.
        bool found = false;
        for (size_t j = i; j < lines.size() && !found; ++j) {
            if (j > i && (!lines[j].buiCode.trimmed().isEmpty() || !lines[j].siageCode.trimmed().isEmpty()))
                break;
            found = !lines[j].siki.trimmed().isEmpty() || !lines[j].jidoEnzan.trimmed().isEmpty();
        }
        if (!found)
            return fail();
    }
    return true;
}

QStringList readFittingSymbols(platform::db::Connection& c)
{
    QStringList list;
    for (auto rs = c.query(QStringLiteral("SELECT 建具記号 FROM O_建具拾１ ORDER BY 建具記号")); !rs->eof(); rs->moveNext())
        list << platform::fieldtext::text(rs->value(0));
    if (list.isEmpty())
        list << QString();
    return list;
}

} // namespace

ConvRoom readConvRoom(platform::db::Connection& exchange, qint32 key1)
{
    ConvRoom r;
    r.key1 = key1;
    auto rs = exchange.query(QStringLiteral("SELECT ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, 床面積, 周長, 壁面積, "
                                            "壁巾木影響無 FROM O_仕上拾Ｄ１ WHERE キー１ = ?"),
                             {platform::Value(key1)});
    if (!rs->eof()) {
        r.type = platform::fieldtext::text(rs->value(0));
        // The SELECT order fixes the indexes: column 0 is the type, 1 to 6 are the sizes, 7 to 10
        // the areas. Without a row the texts stay empty and later count as zero.
        for (int i = 0; i < 6; ++i)
            r.dims[size_t(i)] = platform::fieldtext::text(rs->value(1 + i));
        for (int i = 0; i < 4; ++i)
            r.areas[size_t(i)] = platform::fieldtext::text(rs->value(7 + i));
    }
    r.kado = D9_Cal::readKadoColumns(exchange, QStringLiteral("O_仕上拾Ｄ１"), key1);
    return r;
}

void Conv_D9Cal(ConvExport& ex, const ConvRoom& room, std::vector<ConvD9LineRec>& lines)
{
    D9_Cal::Context ctx;
    ctx.resolver = ex.resolver;
    // A step that throws ends there and keeps what it had already stored, and the next step still
    // runs. A line that throws before its value is assigned keeps the value text it came in with.
    const auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    step([&] {
        if (!ex.project)
            return;
        auto rs = ex.project->query(QStringLiteral("SELECT 行計指示, 建具開口指示 FROM オプションＶ２"));
        if (rs->eof())
            return;
        // Stored in ex as well as in ctx, so that a later room whose read fails still gets the
        // last values read.
        ex.gyokeiSiji = D9_Cal::NULL_Num(rs->value(0)).scaled != 0 ? 1 : 0;
        ex.tateguKaiko = std::uint8_t(D9_Cal::NULL_Num(rs->value(1)).toDouble());
    });
    ctx.Opt_GyokeiSiji = ex.gyokeiSiji;
    ctx.Opt_TateguKaiko = ex.tateguKaiko;
    ctx.Cal_DblMode = 1;
    ctx.Reg_Tbl.clear();
    ctx.D9_HeyaKey1 = room.key1;
    ctx.Heya_KeijoType = room.type.isEmpty() ? QLatin1Char(' ') : room.type[0];
    const bool roof = room.type.trimmed() == QLatin1String("6");
    for (int i = 0; i < 6; ++i) {
        double v = 0;
        // The skirting (index 5) is divided by 1000 except for a roof, the other sizes by 100:
        // "250" gives 2.5, a skirting of "100" gives 0.1, and for type "6" the same "100" gives 1.
        ctx.Heya_Sunpo[i] = number(room.dims[size_t(i)], v) ? platform::Currency::fromDouble(v / (i < 5 || roof ? 100 : 1000)) : platform::Currency{};
    }
    if (roof) {
        step([&] { ctx.Heya_Sunpo[4] = D9_Cal::Get_KobaiKeisu(ctx.Heya_Sunpo[4], ctx.Heya_Sunpo[5], ex.kobaiKeta); });
        // Cleared only after Get_KobaiKeisu has taken it as an argument. From here on slot 4 holds
        // the slope coefficient, or the plain size if that call threw.
        ctx.Heya_Sunpo[5] = platform::Currency{};
    }
    for (int i = 0; i < 4; ++i) {
        double v = 0;
        ctx.Heya_Menseki[i] = number(room.areas[size_t(i)], v) ? platform::Currency::fromDouble(v) : platform::Currency{};
    }
    D9_Cal::Set_KadoHen(ctx, room.kado);
    for (int i = 0; i < 20; ++i) {
        ctx.Memory_Kei[0][i] = platform::Currency{};
        ctx.Memory_Kei[1][i] = platform::Currency::fromScaled(platform::Currency::Scale);
    }
    // Runs once the sizes, areas and sides are in ctx, and before the line loop, where checkLine
    // reads Memory_Kei.
    step([&] { D9_Cal::Conv_MemoryCal(ctx, D9_Cal::readMemoryRows(*ex.exchange, room.key1)); });
    const QString floor = room.kado.floor1.trimmed();
    ctx.Tategu_Naigai = floor == QLatin1String("GG") ? QStringLiteral("1") : floor == QLatin1String("ZZ") ? QStringLiteral(" ")
                                                                                                          : QStringLiteral("0");
    QStringList fittings;
    step([&] { fittings = readFittingSymbols(*ex.exchange); });
    // Declared outside the loop so that whatever the checks store for one line is still there for
    // the next lines of the room.
    std::uint8_t reg[26][26] = {};
    QString itemAuto = QStringLiteral(" ");
    for (size_t i = 0; i < lines.size(); ++i) {
        ConvD9LineRec& l = lines[i];
        step([&] {
            ctx.Gyo_BuiCode = l.buiCode;
            QString f = l.siki.trimmed();
            if (D9_Cal::Conv_KigoSuchi(ctx, f, ex.flags, ex.tatKigoInputX))
                l.siki = f;
            // The automatic code of an item's first line also holds for the lines below it whose
            // finish code is blank: after a first line with "2", such a line is still checked with
            // "2".
            if (!l.siageCode.trimmed().isEmpty())
                itemAuto = l.jidoEnzan.isEmpty() ? QStringLiteral(" ") : l.jidoEnzan.left(1);
            bool errFlag = false;
            if (!checkLine(ctx, lines, i, reg, itemAuto, room, fittings, ex.tatKigoInputX, errFlag) || errFlag) {
                l.value = kError;
                return;
            }
            chksiaged1d9::RuleTargets t;
            if (chksiaged1d9::ChkExpEnd(l.siki.trimmed(), u"90090", 3, t, kRow)) {
                l.value = kError;
                return;
            }
            QString formula = chksiaged1d9::ExpMulMark_Conv(l.siki.trimmed(), ex.tatKigoInputX);
            // checkLine has already seen the automatic code, so edition 7 drops it from the
            // evaluation but not from the checks.
            const QString c = ex.editionCode == 7 || l.jidoEnzan.trimmed().isEmpty() ? QStringLiteral(" ") : l.jidoEnzan.left(1);
            // A line with nothing to evaluate gets an empty value, not "0.00".
            if (c == QLatin1String(" ") && formula.isEmpty()) {
                l.value.clear();
                return;
            }
            const QString keepValue = ctx.Siki_DispStr, keepSymbols = ctx.Siki_KigoDispStr;
            double v = 0;
            bool ok = true;
            if (c == QLatin1String(" ")) {
                const D9_Cal::Result<double> r = D9_Cal::SikiCal2_Dbl(ctx, formula, c, 1);
                ok = r.ok();
                v = r.value;
            } else {
                const QString a = D9_Cal::Get_JidoEnzanSiki(ctx, ctx.Heya_KeijoType, c);
                // Zero stands in for a missing formula, so that the two-part sum below also works
                // for a line with only an automatic code.
                if (formula.isEmpty())
                    formula = QStringLiteral("0");
                if (ctx.Opt_GyokeiSiji) {
                    const D9_Cal::Result<double> ra = D9_Cal::SikiCal2_Dbl(ctx, a, u" ", 1);
                    const D9_Cal::Result<double> rf = D9_Cal::SikiCal2_Dbl(ctx, formula, c, 1);
                    ok = ra.ok() && rf.ok();
                    // With this option each part is rounded before the sum: 1.004 and 1.004 give
                    // 1.00 + 1.00 = 2.00. The other branch adds first, and 2.008 becomes 2.01 at
                    // the end.
                    v = round2(ra.value) + round2(rf.value);
                } else {
                    // Here the formula is evaluated before the automatic part, the reverse of the
                    // branch above. Both calls work on the same ctx, so the order is not free to
                    // change.
                    const D9_Cal::Result<double> rf = D9_Cal::SikiCal2_Dbl(ctx, formula, c, 1);
                    const D9_Cal::Result<double> ra = D9_Cal::SikiCal2_Dbl(ctx, a, u" ", 1);
                    ok = ra.ok() && rf.ok();
                    v = rf.value + ra.value;
                }
                // The display strings go back to the texts saved before the two calls; a line
                // without an automatic code keeps what its evaluation left in them.
                ctx.Siki_DispStr = keepValue;
                ctx.Siki_KigoDispStr = keepSymbols;
            }
            l.value = ok ? QString::number(round2(v), 'f', 2) : kError;
        });
    }
}

} // namespace calc
