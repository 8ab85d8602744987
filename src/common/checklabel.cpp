/*
 * Cuts text for the floating check label, fills the automatic-formula cells and finds a sequence
 * number's row. The formula cells keep their state in the grid itself: a locked formula cell was
 * filled from a choice, an unlocked one belongs to the user. The formula services supply the
 * formula for a choice and then fill in the room's dimensions, always in that order.
 */
#include "common/checklabel.h"

#include "common/sjis_text.h"
#include "platform/grid/gridmodel.h"
#include "platform/value.h"

#include <algorithm>

namespace func {

namespace {
const QColor kAutoFormulaBack(192, 192, 192);
const QColor kOpenFormulaBack(255, 255, 255);

// The code of a choice: its first character as a digit, else 0.
int choiceCode(const QString& choice)
{
    // Only the very first character counts: "3 A*B" gives 3, while " 3" and "A" give 0.
    const QChar c = choice.isEmpty() ? QChar() : choice.at(0);
    return c.isDigit() ? c.digitValue() : 0;
}
} // namespace

int DispCheckBytes(int exportVersion) { return exportVersion == 2 ? 20 : 32; }
int DispCheckWidthTwips(int exportVersion) { return exportVersion == 2 ? 2175 : 3495; }

QString DispCheckCaption(const QString& text, int exportVersion)
{
    const int n = DispCheckBytes(exportVersion);
    if (kyotu::SjisLenB(text) <= n)
        return text;
    const QString first = SjisCutB(text, n);
    // The second line starts where the first really ended, which may be short of n bytes. With n =
    // 20, one half-width and ten full-width characters (21 bytes) leave 10 characters above and
    // one below.
    const QString rest = text.mid(first.size());
    return first + QStringLiteral("\r\n") + (kyotu::SjisLenB(rest) <= n ? rest : SjisCutB(rest, n));
}

void Spd_CellPos(const platform::GridModel& grid, int col, int row, int& topTwips, int& leftTwips)
{
    grid.cellPos(col, row, topTwips, leftTwips);
}

void Apply_AutoShiki(platform::GridModel& SS, int screen, const QString& shapeType, AutoShikiServices& services)
{
    const int last = SS.lastDataRow();
    for (int row = 1; row <= last; ++row) {
        const QString choice = SS.text(kAutoChoiceCol, row);
        if (choice.trimmed().isEmpty())
            continue;
        const QString formula = services.Get_AutoShiki(shapeType, choiceCode(choice));
        // Only the text is written; lock and colour stay as they are.
        SS.setText(kFormulaCol, row, services.Repl_KobaiVars(formula, shapeType, screen));
    }
}

void Set_AutoShikiCell(platform::GridModel& SS, int row, const QString& shapeType, int screen,
                       AutoShikiServices& services)
{
    const QString choice = SS.text(kAutoChoiceCol, row);
    const platform::CellRange cell(kFormulaCol, row);
    if (choice.trimmed().isEmpty()) {
        // An unlocked cell holds the user's own formula, so a blank choice leaves it alone.
        if (SS.isLocked(kFormulaCol, row)) {
            SS.setLocked(cell, false);
            SS.setBackColor(cell, kOpenFormulaBack);
            SS.setText(kFormulaCol, row, QString());
        }
        return;
    }
    const QString typed = SS.text(kFormulaCol, row);
    if (!SS.isLocked(kFormulaCol, row) && !typed.trimmed().isEmpty()) {
        // Keep the user's formula on a line of its own; the grid grows by
        // that line so that its last line is not pushed out.
        SS.setMaxRows(SS.maxRows() + 1);
        SS.insertRows(row + 1, 1);
        SS.setText(kFormulaCol, row + 1, typed);
    }
    // Text after the code wins over the lookup: "3 A*B" uses A*B, "3" asks the services for code
    // 3.
    const QString rest = choice.mid(1).trimmed();
    const QString formula = rest.isEmpty() ? services.Get_AutoShiki(shapeType, choiceCode(choice)) : rest;
    SS.setText(kFormulaCol, row, services.Repl_KobaiVars(formula, shapeType, screen));
    SS.setLocked(cell, true);
    SS.setBackColor(cell, kAutoFormulaBack);
}

} // namespace func

namespace FindSeq {

bool FindSeqRow(platform::GridModel& grid, int col, const QString& seqNo)
{
    const int last = grid.lastDataRow() + 1;
    for (int row = 1; row <= last; ++row) {
        const platform::Value v = grid.value(col, row);
        if (v.isEmpty() || v.toDisplayText().trimmed().isEmpty())
            continue;
        if (v.toInt() != platform::Value(seqNo).toInt())
            continue;
        // With 100 rows, a match in row 95 puts row 81 on top.
        grid.setTopRow(std::max(1, std::min(row, grid.maxRows() - 19)));
        grid.setActiveCell(1, row);
        return true;
    }
    return false;
}

} // namespace FindSeq
