#pragma once
// Small helpers of the room calculations: numeric texts and the two-decimal
// half-up rounding of quantities.
#include "platform/value.h"

#include <QString>
#include <QStringView>

namespace takeoff::roomcalc {

// True, with the value, when the trimmed text reads as a number.
bool numericText(QStringView text, double& out);
// The value rounded half up to `digits` decimals in fixed point (ties
// away from zero on the four-decimal value).
platform::Currency roundHalfUp(double value, int digits = 2);
platform::Currency roundHalfUp(platform::Currency value, int digits = 2);

} // namespace takeoff::roomcalc
