#pragma once
// One fuzz input through the formula entries: the input is Shift-JIS text of
// at most 1,024 bytes. Its first byte sets the options; the rest, split at
// line feeds, is evaluated line by line as the lines of one room (registers
// carry over) through every entry of the formula engine in both modes, the
// expression calculator and the long-text evaluator. The last line doubles as
// the automatic formula. Shared by the fuzz target and the test that replays
// the inputs the fuzzer once found faulty.
#include "platform/cp932.h"
#include "takeoff/formula/cls_keisan.h"
#include "takeoff/formula/d9_cal.h"
#include "takeoff/formula/moda08_calc.h"

#include <QStringList>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace formula_fuzz {

class FuzzResolver : public D9_Cal::Resolver {
public:
    QString autoText;
    std::uint8_t flags = 0;
    bool engine = false;  // the formula engine hands at most ten characters
    bool tooLong = false;

    QStringView autoFormula(QChar, QStringView) override { return autoText; }

    static double valueOf(QStringView name)
    {
        std::uint32_t h = 2166136261u;
        for (QChar c : name)
            h = (h ^ c.unicode()) * 16777619u;
        switch (h % 8) {
        case 0: return 0;
        case 1: return 0.5;
        case 2: return -1.25;
        case 3: return 1e300;
        case 4: return std::numeric_limits<double>::quiet_NaN();
        case 5: return std::numeric_limits<double>::infinity();
        case 6: return 922337203685477.0;
        default: return static_cast<double>(h % 100000) / 1000.0;
        }
    }

    bool shotSideOrPillar(double, int, QStringView name, double& value) override
    {
        value = valueOf(name);
        return !(flags & 0x80) || name != u"zz";
    }

    bool fitting(const FittingQuery& q, FittingValue& out) override
    {
        if (engine && q.symbol.size() > 10)
            tooLong = true;
        out.value = valueOf(q.symbol);
        out.dimensionSuffix = q.symbol.endsWith(u":W");
        return !(flags & 0x80) || q.symbol != u"FAIL";
    }

    bool fittingOther(const FittingQuery& q, FittingValue& out) override { return fitting(q, out); }
};

// Runs one input; nullptr when every check held, else what failed.
inline const char* runInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1025)
        return nullptr;
    const std::uint8_t flags = data[0];
    const QString text = platform::cp932::decode(
        QByteArrayView(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
    const QStringList lines = text.split(QLatin1Char('\n'));

    FuzzResolver resolver;
    resolver.flags = flags;
    resolver.autoText = lines.last();
    D9_Cal::FormulaErrorList errors;
    D9_Cal::Context ctx;
    ctx.resolver = &resolver;
    ctx.errors = &errors;
    ctx.Opt_GyokeiSiji = flags & 1;
    ctx.Opt_TateguKaiko = (flags >> 1) & 1;
    ctx.Opt_SiageListKbn = (flags >> 2) & 1;
    ctx.Chk_ErrMode = (flags >> 3) & 1;
    ctx.Build_Displays = (flags >> 4) & 1;
    ctx.Heya_KeijoType = QChar(u'0' + (flags >> 5));
    for (int i = 0; i < 6; ++i)
        ctx.Heya_Sunpo[i] = D9_Cal::Currency::fromScaled((i % 2) ? 0 : 35000 + i);
    ctx.Heya_Menseki[0] = D9_Cal::Currency::fromScaled(std::numeric_limits<std::int64_t>::max());
    ctx.Memory_Kei[0][1] = D9_Cal::Currency::fromScaled(std::numeric_limits<std::int64_t>::min());
    ctx.Memory_Kei[0][2] = D9_Cal::Currency::fromScaled(15000);

    ClsKeisan keisan;
    for (const QString& line : lines) {
        ctx.clearDisplays();
        resolver.engine = true;
        (void)D9_Cal::SikiCal_Dbl(ctx, line, u"1", 1, u"3");
        (void)D9_Cal::SikiCal_Cur(ctx, line, u" ", 2, u"");
        (void)D9_Cal::SikiCal2_Dbl(ctx, line, u"1", 1);
        (void)D9_Cal::SikiCal2_Cur(ctx, line, u"1", 2);
        resolver.engine = false;
        if (resolver.tooLong)
            return "fitting symbol of more than ten characters";
        if (ctx.Siki_KigoDspOff != 0)
            return "note suppression left on";

        keisan.start(line);
        const QString& k = keisan.Get_Kaitou();
        if (k.isEmpty() != line.isEmpty())
            return "calculator answer empty for a non-empty text, or the reverse";

        double result = 0;
        const int rc = modA08Calc::A08_SikiCal(line, result, {&resolver, 1, u"010", 1});
        if ((rc != 0 && rc != 99) || (rc == 99 && result != 0) || !std::isfinite(result))
            return "long-text evaluator result out of its contract";
    }
    return nullptr;
}

} // namespace formula_fuzz
