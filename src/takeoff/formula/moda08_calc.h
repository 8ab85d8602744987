#pragma once
// Evaluator of formula texts longer than a formula line holds, as the
// shot-drawing program, the CAD program and the digitizer deliver them: the
// fitting symbols of the text are replaced by the values of the room's
// fittings, the arithmetic is done with the usual precedence and the result is
// rounded half up to two decimals. It then takes the place of the text.
#include "takeoff/formula/d9_cal.h"

#include <QStringView>

namespace modA08Calc {

// Where the fitting symbols of a text are looked up. The take-off screen
// hands its open room and the part code of the nearest line above the active
// one that has a part code; the digitizer window hands the room and part code
// it was given. `roomTable` 2 selects the type take-off's room table.
struct FittingSource {
    D9_Cal::Resolver* resolver = nullptr; // nullptr: every symbol is 0
    double roomKey = 0;
    QStringView partCode;
    int roomTable = 1;
};

constexpr int kOk = 0;
constexpr int kFailed = 99;

// 0 with the rounded value in `result`, or 99 with `result` 0 when the text
// cannot be evaluated (an operand that is no number, a division by 0, an
// unmatched bracket, a failed fitting lookup, a value beyond the range).
int A08_SikiCal(QStringView text, double& result, const FittingSource& source);

} // namespace modA08Calc
