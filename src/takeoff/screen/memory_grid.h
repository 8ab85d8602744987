#pragma once
// The rules of the memory-formula grid `SpdMemory` of the take-off screen
// (columns in finishlist::layout::mem): which symbols a row may carry and the
// ten-row limit (the checks before a save are in save_checks.h). A room holds at
// most ten memory formulas, so the grid never grows past ten rows: adding
// rows is refused with a message instead of storing only the first ten.
#include <QString>

namespace platform { class GridModel; }

namespace takeoff::screen {

// A symbol the grid accepts: one letter G to Z other than L, M, N, S, X.
bool isMemorySymbol(QStringView text);
// The key filter of the symbol column: the character to put in the cell (a
// lower-case letter becomes its capital), 0 to refuse it.
int memorySymbolKey(int code);
// Clears every symbol that is not allowed; true when one was cleared.
bool clearBadSymbols(platform::GridModel& memory);

// The message that refuses rows past the tenth.
QString memoryLimitMessage();
// Insert_MemoryRow: the rows the grid may still take. The grid keeps its
// ten rows; an insert that would push a filled tenth row out is refused
// (false) and changes nothing.
bool memoryRowInsertAllowed(const platform::GridModel& memory);
// The number of filled rows (a symbol, a formula or a comment).
int filledMemoryRows(const platform::GridModel& memory);

} // namespace takeoff::screen
