#include "takeoff/roomcalc/numtext.h"

#include "common/rounding.h"

#include <cmath>

namespace takeoff::roomcalc {

bool numericText(QStringView text, double& out)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

platform::Currency roundHalfUp(platform::Currency value, int digits)
{
    return kyotu::RoundCur(platform::Value(value), digits, kyotu::RoundMode::HalfUp).toCurrency();
}

platform::Currency roundHalfUp(double value, int digits)
{
    return roundHalfUp(platform::Currency::fromDouble(value), digits);
}

} // namespace takeoff::roomcalc
