#pragma once
// The screen `Data_A4` "概要３タイプ": the building types of the open
// project (outline/parts_types.h), entered one character per cell, with the
// link keys type rooms hang on: copies lose their key and get a new one at
// the save, a cut and pasted row keeps its key, rows of types in use are not
// deleted, and a cut of such rows must be put back before the screen copies,
// cuts again or closes. Holds the lock "26" while open; the save refuses a
// blanked or lost type in use whoever closes the screen.
#include "masters/pickers/pick_receiver.h"
#include "outline/ui/char_grid_screen.h"

#include <vector>

class Data_A4 : public outline::CharGridScreen, public pickers::PickReceiver {
    Q_OBJECT
public:
    Data_A4(MDI_data_main& shell, app::OpenProject& project);
    ~Data_A4() override;

    void Command1_Click() override;
    void rowCommand(outline::RowCommand which) override;
    void masterReference() override;
    std::vector<outline::a4::Line> lines();
    // True when the screen may not close (its message shown).
    bool A4_CloseCheck();
    bool A4_CutKeysInUse();
    bool cutPending() const { return cutPending_; }
    bool switchTo(outline::Outline3 to) override;

    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::OutlineTypes; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp, const QString&, int, int) override { Command1_Click(); }
    void markChanged() override { modified_ = true; }

protected:
    bool saveOnClose() override;
    bool namesAfterChar(int col) const override { return col >= 3 && col <= 5; }
    bool takes(int col, QChar c) const override;
    void closeEvent(QCloseEvent* e) override;

private:
    void beforePick() override;
    void keepSelectedKeys();
    void clearKeysOfRows(int first, int count);
    pickers::RecordedCell recorded_;
    std::vector<int> keptKeys_;
    int keptRows_ = 0;
    bool keptWholeRows_ = false;
    bool cutPending_ = false;
};
