#pragma once
// The screen `Data_A3` "概要３部分": the building parts of the open project
// (outline/parts_types.h), entered one character per cell, names shown
// beside the 種目, 部分 and 部位 codes. Holds the lock "25" while open; the
// close writes `O_建物部分別A3` and the input-edit flag in one transaction
// and gives the lock back after the commit; a failed save keeps the screen
// open with its edits and the lock.
#include "masters/pickers/pick_receiver.h"
#include "outline/ui/char_grid_screen.h"

class Data_A3 : public outline::CharGridScreen, public pickers::PickReceiver {
    Q_OBJECT
public:
    Data_A3(MDI_data_main& shell, app::OpenProject& project);
    ~Data_A3() override;

    void Command1_Click() override;
    void rowCommand(outline::RowCommand which) override;
    void masterReference() override;
    std::vector<outline::a3::Line> lines();

    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::OutlineParts; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp, const QString&, int, int) override { Command1_Click(); }
    void markChanged() override { modified_ = true; }

protected:
    bool saveOnClose() override;
    bool namesAfterChar(int col) const override { return col < 12 || col > 13; }

private:
    void beforePick() override;
    pickers::RecordedCell recorded_;
};
