// The formula engine alone on a mix of typical take-off lines: dimensions,
// room values, memory symbols, registers with suffixes, fitting symbols,
// shot sides and brackets, 10 to 80 characters. One thread; lines per second
// without and with the two displays, in double mode (every room calculation)
// and in fixed-point mode.
#include "takeoff/formula/d9_cal.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

namespace {

using D9_Cal::Context;
using D9_Cal::Currency;

// Lookups as cheap as the in-memory caches the calculation run fills.
class BenchResolver : public D9_Cal::Resolver {
public:
    // Codes 1 and 2 have a formula; any other code gets a null view. The returned views point at
    // string literals, which live for the whole run, so a caller may hold them after the call.
    QStringView autoFormula(QChar, QStringView code) override
    {
        if (code == u"1") return u"S";
        if (code == u"2") return u"L*E";
        return {};
    }
    // Only aa and ab have lengths, so (aa+ab)*E starts from 3.25 + 1.75 = 5. Any other name yields
    // 0 and still counts as found.
    bool shotSideOrPillar(double, int, QStringView name, double& value) override
    {
        value = name == u"aa" ? 3.25 : name == u"ab" ? 1.75 : 0;
        return true;
    }
    bool fitting(const FittingQuery& q, FittingValue& out) override
    {
        // Static, so the table is not rebuilt on each lookup. The scan compares the whole symbol:
        // D1 matches, D1:W does not and is left to the suffix test below.
        static const struct { const char16_t* sym; double v; } table[] = {
            {u"D1", 2.4}, {u"D2", 1.8}, {u"W1", 1.2}, {u"W2", 0.9}, {u"SD", 3.6}, {u"AW1", 2.0},
        };
        // Reset first, so an unknown symbol returns default values and not those of an earlier
        // query.
        out = {};
        for (const auto& t : table) {
            if (q.symbol == QStringView(t.sym)) {
                out.value = t.v;
                break;
            }
        }
        // A suffix is exactly one character after the last colon: in D1:W the colon is at 2 and
        // the size is 4, so 2 + 2 == 4. The test for colon >= 0 is needed because lastIndexOf
        // gives -1 when there is none, and a one-character symbol would then pass as -1 + 2 == 1.
        const qsizetype colon = q.symbol.lastIndexOf(u':');
        out.dimensionSuffix = colon >= 0 && colon + 2 == q.symbol.size();
        if (out.dimensionSuffix)
            out.value = 1.5;
        return true;
    }
};

// Registers are defined before they are read, as in a room's line order.
const char16_t* const kLines[] = {
    u"A*B*2+C*D*2",
    u"S-C*D+0.45*2",
    u"L*E-D1-W1*2",
    u"(A+B)*2*E=0AB",
    u"A*B-C*D-0.6*0.6*2",
    u"2*(A+B)*E-D1*2-W2*3-SD",
    u"G*2+H*E-0.25",
    u"AB-1.25*2.4+G",
    u"a+b+c+d+e+f+g+h",
    u"M-D1:W*D1:H*2-W1:W*W1:H",
    u"(a+b)*2*E-AW1=2CD",
    u"CD/2+G*(A-0.1)",
    u"(aa+ab)*E-D2*2",
    u"N-W1*3-W2*2-SD*1.5",
    u"0.9*2.1*2+1.8*2.0*3+0.45*0.9",
    u"((A-0.15)*(B-0.15)-C*D)*2=2EF",
    u"EF+AB*0.5-CD/4",
    u"L*0.6-D1:W-D2:W-W1:W*2-W2:W*2-SD:W",
    u"A*B*2+(A+B)*2*0.45-S*0.1+(C+D)*2*0.45",
    u"3.60*2.70+2.40*2.70*2-D1-D2-SD-W1*2-W2*4+1.20*0.90",
    u"H*E+I*2.5+(A-0.3)*(B-0.3)=1GH",
    u"GH+1.5*(A+B)-(C+D)*0.25+AB/3",
    u"((A+B)*2-0.9*3-1.8)*E-(D1+D2+SD)*1.5-W1*2-W2*3+(C+D)*2*(E-0.1)-0.45*4",
    u"12.50*3.25+4.75*2.10-1.05*0.95*2+(3.30+2.20)*2*0.60-0.15*0.15*4+G*H",
};

void fillRoom(Context& c, BenchResolver& r, int mode)
{
    const char* dims[] = {"5.4", "3.6", "1.2", "0.9", "2.4", "0.1"};
    // The loop bounds here and below are written out by hand and must follow the lengths of dims
    // and areas.
    for (int i = 0; i < 6; ++i)
        Currency::parse(QString::fromLatin1(dims[i]), c.Heya_Sunpo[i]);
    const char* areas[] = {"18.36", "18", "43.2", "41.4"};
    for (int i = 0; i < 4; ++i)
        Currency::parse(QString::fromLatin1(areas[i]), c.Heya_Menseki[i]);
    for (int i = 0; i < 8; ++i)
        c.Heya_Hen[i] = Currency::fromScaled(10000 + 2500 * i);
    c.Memory_Kei[0][0] = Currency::fromScaled(12500);  // G
    c.Memory_Kei[0][1] = Currency::fromScaled(15000);  // H
    c.Memory_Kei[0][2] = Currency::fromScaled(1234);   // I
    c.Heya_KeijoType = QLatin1Char('1');
    c.Gyo_BuiCode = QStringLiteral("010");
    c.D9_HeyaKey1 = 1;
    c.Cal_DblMode = static_cast<std::uint8_t>(mode);
    // The context keeps a bare pointer, so the resolver has to outlive it; the benchmark declares
    // the resolver first for that reason.
    c.resolver = &r;
}

// Both switches are template arguments, so the choice of engine and display is settled at compile
// time and adds no branch to the timed loop.
template <bool Displays, bool Fixed>
void BM_FormulaLines(benchmark::State& state)
{
    BenchResolver resolver;
    Context ctx;
    fillRoom(ctx, resolver, Fixed ? 0 : 1);
    ctx.Build_Displays = Displays;
    // The lines become QStrings before the timing starts, so the conversion is not measured.
    std::vector<QString> lines;
    qsizetype chars = 0;
    for (const char16_t* l : kLines) {
        lines.push_back(QString::fromUtf16(l));
        chars += lines.back().size();
    }
    std::int64_t evaluated = 0;
    for (auto _ : state) {
        // Emptied once per pass over the 24 lines, inside the timing. AB, CD, EF and GH are
        // therefore defined anew by their lines in each pass.
        ctx.Reg_Tbl.clear(); // a new room
        for (const QString& l : lines) {
            if constexpr (Displays)
                ctx.clearDisplays();
            if constexpr (Fixed) {
                auto r = D9_Cal::SikiCal_Cur(ctx, l, u"1", 1, u"1");
                benchmark::DoNotOptimize(r);
            } else {
                auto r = D9_Cal::SikiCal_Dbl(ctx, l, u"1", 1, u"1");
                benchmark::DoNotOptimize(r);
            }
            if constexpr (Displays) {
                benchmark::DoNotOptimize(ctx.Siki_DispStr.constData());
                benchmark::DoNotOptimize(ctx.Siki_KigoDispStr.constData());
            }
        }
        // Counts lines, not passes: 1,000 iterations give 24,000.
        evaluated += static_cast<std::int64_t>(lines.size());
    }
    state.SetItemsProcessed(evaluated);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(evaluated), benchmark::Counter::kIsRate);
    state.counters["avg_chars"] = static_cast<double>(chars) / static_cast<double>(lines.size());
}

// The first argument is Displays and the second Fixed, so <false, true> is fixed-point without
// displays.
BENCHMARK(BM_FormulaLines<false, false>)->Name("Double/NoDisplays");
BENCHMARK(BM_FormulaLines<true, false>)->Name("Double/Displays");
BENCHMARK(BM_FormulaLines<false, true>)->Name("Fixed/NoDisplays");
BENCHMARK(BM_FormulaLines<true, true>)->Name("Fixed/Displays");

} // namespace

BENCHMARK_MAIN();
