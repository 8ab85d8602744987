/*
 * Decides which symbols and how many rows the memory grid takes. The key filter and the check of
 * symbols already in the grid share refusedLetter, and the row functions share filledRow, where
 * blanks alone do not fill a row.
 */
#include "takeoff/screen/memory_grid.h"

#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"

namespace takeoff::screen {

namespace mem = finishlist::layout::mem;

namespace {

bool filledRow(const platform::GridModel& g, int row)
{
    for (int c : {mem::Kigo, mem::Siki, mem::Comment})
        if (!g.text(c, row).trimmed().isEmpty())
            return true;
    return false;
}

bool refusedLetter(QChar c)
{
    // Case is folded here, so it is isUpper in isMemorySymbol that turns down a small "g".
    const char16_t u = c.toUpper().unicode();
    return u < u'G' || u > u'Z' || u == u'L' || u == u'M' || u == u'N' || u == u'S' || u == u'X';
}

} // namespace

bool isMemorySymbol(QStringView text)
{
    return text.size() == 1 && text.front().isUpper() && !refusedLetter(text.front());
}

int memorySymbolKey(int code)
{
    if (code == 8) // Backspace
        return code;
    if (code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    // The range test comes first, so QChar is built only from codes A to Z; 'h' (104) has become
    // 72 by now and passes.
    if (code < 'A' || code > 'Z' || refusedLetter(QChar(code)))
        return 0;
    return code;
}

bool clearBadSymbols(platform::GridModel& memory)
{
    bool cleared = false;
    for (int r = 1; r <= memory.maxRows(); ++r) {
        const QString s = memory.text(mem::Kigo, r);
        // The text is tested untrimmed, so " G" is cleared too.
        if (!s.isEmpty() && !isMemorySymbol(s)) {
            memory.setText(mem::Kigo, r, QString());
            cleared = true;
        }
    }
    return cleared;
}

QString memoryLimitMessage()
{
    return QStringLiteral("ﾒﾓﾘ式は%1行までです。").arg(mem::RowCount);
}

int filledMemoryRows(const platform::GridModel& memory)
{
    int n = 0;
    for (int r = 1; r <= memory.maxRows(); ++r)
        if (filledRow(memory, r))
            ++n;
    return n;
}

bool memoryRowInsertAllowed(const platform::GridModel& memory)
{
    return !filledRow(memory, mem::RowCount);
}

} // namespace takeoff::screen
