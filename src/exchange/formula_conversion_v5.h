#pragma once
// The take-off formulas of a project read from the Ver.5 layout rewritten
// for the current formula engine, inside the load's transaction and before
// the room-shape conversion (which drops the old shape type this one reads):
// single-letter registers and memory symbols become two-letter ones (G →
// GG), every automatic instruction (a code in 自動演算) becomes the room's
// automatic formula on its line, the quantity typed there moving one line
// down its finish item, the old dimension letters A–D become the current
// room sides, and the project is marked not calculated. Only the finish
// take-off (O_仕上拾Ｄ９ and the rooms of O_仕上拾Ｄ１) is touched.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace exchange {

struct FormulaConversionV5 {
    bool memorySymbols = false;  // a single-letter register or memory symbol was doubled
    bool automaticLines = false; // a line carried an automatic instruction
    // Lines whose automatic code lies outside 1–20: no automatic formula
    // exists for them, so they keep their own formula and code
    // ("<floor>-<room> <key2>-<key3>").
    QStringList unknownCodes;
};

// The conversion of the whole project. Throws platform::Error naming the
// room when a statement fails (the caller rolls the load back).
FormulaConversionV5 ConvFormula_V5(platform::db::Connection& project);

// The first step on one formula: trimmed, every lone capital G–V
// before the first "=" written twice, and a G–V that ends the formula right
// after a digit (the register suffix "=2G"); repeated until nothing changes.
// X and x count as the multiplication sign, not as letters.
QString V5_DoubleRegisters(const QString& formula, bool* doubled = nullptr);
// The lone letters A–D before the first "=" replaced by `dims`
// (four texts; an empty one leaves its letter).
QString V5_ReplaceDims(const QString& formula, const QString (&dims)[4]);

} // namespace exchange
