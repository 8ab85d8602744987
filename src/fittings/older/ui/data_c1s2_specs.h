#pragma once
// The specification lines and the pickers of the older fittings window
// (規格複数入力 and F5, F1 and ﾏｽﾀ参照): the window's rows as the
// specification window reads and writes them, and the picks taken into
// the box or cell recorded.
#include "fittings/older/older_store.h"
#include "masters/pickers/kikaku_host.h"
#include "masters/pickers/pick_receiver.h"

#include <memory>

namespace platform {
class GridModel;
}

namespace fittings::older::ui {

class Data_C1S2;

class OcPickers {
public:
    explicit OcPickers(Data_C1S2& w) : w_(w) {}
    ~OcPickers();
    platform::GridModel* kikakuGrid();
    const Surrounding* rowOfHost(int row) const;
    // The specification window's row of the control worked in.
    int specHostRow() const;
    bool kikakuRowTakesLines(int row) const;
    pickers::kikaku::Boxes kikakuBoxes(int row);
    pickers::kikaku::Lines kikakuLines(int row);
    int kikakuWriteLines(int row, const pickers::kikaku::Lines& lines);
    void openSpecLines();
    QString pickerKamoku(int gridRow) const;
    void masterReference();
    void takePick(const pickers::Pick& pick);
    void takeLinkedPick(const pickers::LinkedPick& pick);
    // The specification window writes back (before rows move) and follows.
    void specLinesBack();
    void specLinesFollow();

    std::unique_ptr<platform::GridModel> kikakuGrid_;
    pickers::RecordedCell recorded_; // control "SpC1MeiEdit" (row, col from 1) or a box's name

private:
    Data_C1S2& w_;
};

} // namespace fittings::older::ui
