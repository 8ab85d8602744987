#pragma once
// The checks of an edited room list before it is written: a formula that
// names a room-dimension symbol (A to F, S, L, M, N) or a side (a to t)
// whose value in that room is 0 has lost its meaning. `ChkSunpoKigo` tests
// every saved room against its own formula lines, the memory formulas they
// call and (exterior list) their automatic formulas; `ChkMotoHeya` tests
// every derived room against the lines of its source room. They only read;
// the rooms' lines, memory formulas, shape rows and automatic formulas are
// read once for the whole list.
#include "takeoff/roomlist/room_store.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace takeoff::roomlist {

// The thirty symbol values in the order A … F, S, L, M, N, a … t.
using SymbolValues = std::array<platform::Currency, 30>;
// True when the trimmed text uses a symbol whose value is 0: an occurrence
// counts unless a digit, an ASCII letter, "_" or "'" stands right before or
// after it (A*B, (A) and A+1 use A; AB, A1, A_1 and 'A do not).
bool symbolOffends(QStringView text, const SymbolValues& values);
// The memory symbols (one capital of G to Z other than L, M, N, S and X)
// that a formula names, in order, read by the formula engine's symbol reader.
QStringList memorySymbols(QStringView formula, bool tatKigoInputX);

struct CheckFailure {
    int row = 0;      // 0-based list row
    int column = 0;   // grid column to put the cursor on
    QString message;  // as shown (two parts joined by a carriage return)
};
// The title of the check messages.
QString checkTitle();

struct CheckOptions {
    int kobaiKeta = 2;
    bool tatKigoInputX = false;
};

class RoomChecks {
public:
    RoomChecks(platform::db::Connection& project, int category, const CheckOptions& options = {});
    std::optional<CheckFailure> ChkSunpoKigo(const std::vector<Row>& rows);
    std::optional<CheckFailure> ChkMotoHeya(const std::vector<Row>& rows);

private:
    struct Impl;
    platform::db::Connection& db_;
    int category_;
    CheckOptions options_;
};

} // namespace takeoff::roomlist
