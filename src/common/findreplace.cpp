/*
 * Walks down one grid column from a remembered row, stopping at the first hit or replacing through
 * to the end. The position is moved past each hit, so calling again with the same position
 * continues the search; without a hit it stays unchanged.
 */
#include "common/findreplace.h"

#include "common/code_text.h"
#include "platform/grid/grideditor.h"
#include "platform/grid/gridmodel.h"

#include <QCursor>
#include <QGuiApplication>

namespace kyotu {

namespace {

// A cost-item code right-aligned in three places with its leading blanks as "0".
QString normalisedKamoku(const QString& code)
{
    // Brings both sides of the comparison to one form: "5" and "  5" become "005", and an empty
    // code becomes "000".
    return LSpaceToZero(code.rightJustified(3, QLatin1Char(' '))).toDisplayText();
}

struct WaitCursor {
    bool on = true;
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    void restore()
    {
        // Qt stacks override cursors, so the flag makes sure this one is taken off once and no
        // outer one with it.
        if (on)
            QGuiApplication::restoreOverrideCursor();
        on = false;
    }
    ~WaitCursor() { restore(); }
};

} // namespace

int Spd_Replace(platform::GridModel& grid, ReplacePosition& at, ReplaceWalk mode, ReplaceHost host,
                const ReplaceTexts& texts, platform::GridEditor* view, const std::function<void(int, int)>& changed)
{
    const QString search = mode == ReplaceWalk::FindDetail ? texts.saimoku : texts.search;
    const int col = at.col;
    // An empty search text would match every cell (and a replacement would
    // insert the new text between all characters): nothing to find.
    if (col < 1 || col > grid.maxCols() || (mode != ReplaceWalk::FindDetail && search.isEmpty()))
        return 0;
    const QString kamoku = mode == ReplaceWalk::FindDetail ? normalisedKamoku(texts.kamoku) : QString();
    const QString wanted = search.trimmed();

    WaitCursor wait;
    int hits = 0;
    const int last = grid.lastDataRow();
    for (int row = std::max(at.nextRow, 1); row <= last; ++row) {
        if (mode == ReplaceWalk::FindDetail && normalisedKamoku(grid.text(kReplKamokuCol, row)) != kamoku)
            continue;
        QString text = grid.text(col, row);
        const bool hit =
            mode == ReplaceWalk::FindDetail ? text.trimmed() == wanted : text.contains(search, Qt::CaseSensitive);
        if (!hit)
            continue;
        // Counts cells, not occurrences; a replacement changes every occurrence within the cell.
        ++hits;
        // The first hit ends the wait cursor, also when ReplaceAll goes on.
        wait.restore();
        // Moving on even after a replacement keeps a new text that contains the search text from
        // being found again.
        at.nextRow = row + 1;
        if (mode == ReplaceWalk::ReplaceNext || mode == ReplaceWalk::ReplaceAll) {
            text.replace(search, texts.replace, Qt::CaseSensitive);
            grid.setText(col, row, text);
            if (host == ReplaceHost::FinishList)
                grid.setText(kReplChangedCol, row, QStringLiteral("1"));
            else if (host == ReplaceHost::CostItems && changed)
                changed(col, row);
        }
        // Shown after the replacement, so that the open editor holds the new text.
        if (view && view->isEditing())
            view->stopEdit();
        grid.setTopRow(row);
        grid.setActiveCell(col, row);
        if (view)
            view->startEdit();
        if (mode != ReplaceWalk::ReplaceAll)
            break;
    }
    return hits;
}

int DetailReplCol(int option, int finishClass)
{
    static constexpr int base[4] = {25, 27, 28, 26}; // part, place, material, specification
    if (option < 0 || option > 3)
        return 0;
    // Each finish class has a group of four columns: option 2 (material) in class 3 is 28 + 4 * 3
    // = 40.
    return base[option] + 4 * std::clamp(finishClass, 0, 8);
}

} // namespace kyotu
