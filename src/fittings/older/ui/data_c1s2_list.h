#pragma once
// The fitting list of the older fittings window (SpS2, with its buttons
// and the 参照 and 編集 modes): filling it, its rows and cells, the list
// commands (insert, add, delete, copy, cut) and the list edited as a
// table in 編集.
#include "fittings/older/older_store.h"

#include <QColor>
#include <QSet>
#include <QStringList>
#include <utility>
#include <vector>

class QEvent;
class QObject;
class QSplitter;
class QTableWidgetSelectionRange;

namespace fittings::older::ui {

class Data_C1S2;
class OcCopyBuffers;

class OcFittingList {
public:
    OcFittingList(Data_C1S2& w, OcCopyBuffers& copies) : w_(w), copies_(copies) {}
    // The list area laid out in `split` (the window's PicS2).
    void build(QSplitter* split);
    void fillList();
    // 参照's list after fittings were added to it: rows go in for the
    // fittings `before` did not hold, rows whose fitting shows as before are
    // left as they are (the whole list filled again when one went away).
    void fillListAfterInserts(const std::vector<Fitting>& before);
    void fillListRow(int r);
    // 編集: the body lines 2 to 20 of list row r (read from the store once,
    // then kept on the row's spec name cell), whether the specification
    // window changed them, and the row's kept lines dropped (a refill).
    void forgetListLines(int r);
    SpecLines listLines(int r);
    bool listLinesEdited(int r) const;
    void listColDisp();
    void setListDisplay(int dispKbn);
    bool listCellTyped(int col) const;
    QStringList listChoices(int row, int col);
    QColor listCellColour(int row, int col) const;
    // The stored list read again; blank rows inserted in the list keep
    // their places, but for row `filled` (now stored).
    void reloadList(int filled = -1);
    // The fitting after list row `row` a new fitting there is stored before.
    long long placeBeforeOf(int row) const;
    // The stored fittings above list row `row`.
    int storedAbove(int row) const;
    void insertBlankFittings();
    void addListRows();
    void addFitting();
    void deleteFitting();
    void goOnAfterRemoval(int at);
    std::pair<int, int> nextListCell(int row, int col, bool forward) const;
    bool takeList54();
    void releaseList54();
    bool pickFittings(std::vector<long long>& keys);
    void copyFittings();
    void cutFittings();
    void insertCopies();
    // 行挿入(ｺﾋﾟｰ) in 編集: the typed list stored, the copies inserted above
    // the current row under the mode's own "54", the list shown again.
    void insertCopiesInList();
    void showEditArea(bool on);
    // 編集: the list rows the row commands act on, from the top.
    std::vector<int> editRows() const;
    void editListRows(bool copy, bool remove, bool ask);
    bool listRowSelected() const;
    QTableWidgetSelectionRange listBlock() const;
    void copyListCells();
    void pasteListCells();
    void clearListCells();
    void listCellEdited(int row, int col);
    // The list as typed in 編集 stored in grid order (a message and false
    // when refused or failed; nothing is lost then); `above`, when given,
    // gets the number of its fittings from the grid rows above `before`;
    // `placeOf`, when given, the place in the stored list of each grid row
    // (-1 for an empty row, which is not stored).
    bool saveTypedList(int before = 0, int* above = nullptr, std::vector<int>* placeOf = nullptr);
    // Enter in the list of 編集; true when taken.
    bool filter(QObject* o, QEvent* e);

    int dispKbn_ = 0;
    bool lock54_ = false;
    int extraRows_ = 0;         // blank rows added by 行追加
    QSet<long long> withLines_; // 編集: the fittings whose body has further lines

private:
    Data_C1S2& w_;
    OcCopyBuffers& copies_;
};

} // namespace fittings::older::ui
