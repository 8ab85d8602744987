#pragma once
// Cut, copy and paste of the finish overview table's grids: the cells go
// through the system clipboard as TAB-separated text and through the
// buffer model (`fpSpread1`: the grid's columns and 50 more), which keeps
// the shape of the last copy (column 1, rows 1 to 4: first and last column,
// -1 for whole rows, first and last row) and its cells from column 2, so
// that a paste knows whether whole rows were copied and how many, and
// 行挿入（ｺﾋﾟｰ） can insert as many rows. A copy of the interior or exterior
// grid whose block begins or ends at the class column also keeps the class
// codes of its rows, which a paste of such a block writes back.
//
// The screen handles an open cell editor's text itself; these work on the
// grid's selected block.
#include "finishlist/overview/view_grid.h"
#include "platform/grid/gridmodel.h"

#include <QStringList>

namespace finishlist::overview {

class OverviewClipboard {
public:
    OverviewClipboard();
    // Fitted to the grids (their columns and 50 more).
    void fitTo(int gridCols);

    // The selected block copied into the buffer; returns the text for the
    // system clipboard.
    QString copy(const platform::GridModel& g, View v);
    // Copy, then the block emptied (a whole-row block whole), the marks
    // leaving the rows' lists; the cells locked again as the view has them.
    QString cut(platform::GridModel& g, View v, bool typeInFloor);
    // Pastes the buffer at the grid's selection (whole rows from the first
    // selected row); a pasted floor or type code that is not one empties the
    // cell. False when nothing was copied.
    bool paste(platform::GridModel& g, View v, const ViewLists& lists, bool typeInFloor);
    // 行挿入（ｺﾋﾟｰ）: after a whole-row copy, as many blank rows as were
    // copied inserted above the first selected row, then the paste. False
    // when the last copy was not of whole rows.
    bool insertCopied(platform::GridModel& g, View v, const ViewLists& lists, bool typeInFloor);

    bool copied() const;
    bool wholeRowsCopied() const;
    int copiedRowCount() const;
    platform::GridModel& buffer() { return buffer_; }
    const QStringList& classCodes() const { return classCodes_; }

private:
    platform::GridModel buffer_{64, 100};
    QStringList classCodes_;
};

// The paste filter of a floor code: the text when it begins with "B", "P"
// or "1"–"9", or begins with a blank and ends with "1"–"9"; else empty.
QString Chk_FloorCode(const QString& text);
// The same without "B" and "P" (type codes).
QString Chk_TypeCode(const QString& text);
// Inserts as many blank rows as the selection spans above its first row
// (the row count grows by as many) and gives them the view's lists.
void insertBlankRows(platform::GridModel& g, View v, const ViewLists& lists);
// 行削除: the selected rows deleted and as many blank rows with the lists
// added at the bottom, so that the grid keeps its row count.
void deleteRows(platform::GridModel& g, View v, const ViewLists& lists);
// 行の追加: 51 rows more with the lists.
void addRows(platform::GridModel& g, View v, const ViewLists& lists);

} // namespace finishlist::overview
