#pragma once
// The digitising exchange of the take-off screen with the CAD program:
// CALC/Calc.DAT carries one measured formula for the active take-off line
// (or "EXIT"), CALC/EXIT.DAT ends the run by its presence. The screen polls
// once a second; a Calc.DAT is taken only once its size has held over two
// polls (a file still being written is waited for), read, and deleted, so
// every formula is taken once.
#include "takeoff/formula/d9_cal.h"

#include <QString>
#include <optional>

namespace takeoff::cadlink {

class DigitisingPoll {
public:
    struct Tick {
        std::optional<QString> formula; // a formula for the active line
        bool ended = false;             // the run has ended ("EXIT" or EXIT.DAT)
    };
    // One poll of the CALC folder.
    Tick poll();

private:
    qint64 lastSize_ = -1;
};

// The text that goes into the formula cell: a formula longer than 1,024
// bytes becomes its calculated value ("0" when the evaluator refuses it).
QString lineFormula(const QString& formula, D9_Cal::Resolver* resolver, double roomKey, const QString& partCode, int kind);

} // namespace takeoff::cadlink
