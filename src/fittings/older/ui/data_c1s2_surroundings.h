#pragma once
// The material tabs of the older fittings window: the tab bar with each
// tab's row count, the surroundings grid of the fitting shown (SpC1MeiEdit)
// with its commands (clear, copy, paste, insert, cut, delete) and the moves
// of Enter, and the reference of the other fittings (SpC1MeiS, 建具参照).
#include "fittings/older/older_store.h"

#include <QString>
#include <utility>
#include <vector>

class QEvent;
class QLineEdit;
class QObject;
class QVBoxLayout;
class QWidget;

namespace fittings::older::ui {

class Data_C1S2;
class OcCopyBuffers;

class OcSurroundings {
public:
    OcSurroundings(Data_C1S2& w, OcCopyBuffers& copies) : w_(w), copies_(copies) {}
    // The reference, tabs, grid and buttons laid out on `right`, into `rv`.
    void build(QWidget* right, QVBoxLayout* rv);
    std::vector<int> rowsOfTab() const;
    void fillSurroundings();
    void applyDisplay();
    void fillReference();
    void showReference(bool on);
    void refreshReference();
    void setCodeDisplay(bool codes);
    // The cells of a row the window fills: the codes, the cost-item and
    // summary names and SEQ.
    void refreshRowCodes(int gridRow);
    void refreshQuantity(int gridRow);
    void refreshCounts();
    void rowEdited(int row, int col);
    void showTab(int tab);
    QLineEdit* openSurroundingsEditor() const;
    void surroundingsRowChanged(int row);
    void clearSurroundings();
    void copySurroundings();
    void pasteCopiedRows(int top);
    void pasteSurroundings();
    void insertBlankSurroundings();
    void insertCopiedSurroundings();
    void insertBlankSurroundingsAt(int top, int n);
    void cutSurroundings();
    void deleteSurroundingRows(bool ask = true);
    std::pair<int, int> nextSurroundingsCell(int row, int col, bool forward) const;
    void enterInSurroundings(bool forward);
    // Enter and the block's copy keys in the grid; true when taken.
    bool filter(QObject* o, QEvent* e);

    int tab_ = 0;
    std::vector<int> shownRows_; // fitting_.rows index of each grid row shown
    bool codeDisplay_ = false;
    // The reference of 建具参照: each row of SpC1MeiS, under its symbol.
    std::vector<std::pair<QString, Surrounding>> reference_;

private:
    Data_C1S2& w_;
    OcCopyBuffers& copies_;
};

} // namespace fittings::older::ui
