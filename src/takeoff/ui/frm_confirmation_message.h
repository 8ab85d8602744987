#pragma once
// The window 部屋データ作成確認 (`FrmConfirmationMessage`): before rooms are
// created from the finish overview table the user chooses how existing rooms
// are treated, how formulas are set (exterior rooms) and, for interior rooms
// with building-model outlines, what is taken over. It only collects the
// choices.
#include "takeoff/shape/room_creation.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace takeoff::ui {

class FrmConfirmationMessage : public QDialog {
    Q_OBJECT
public:
    // `kind`: 0 内部, 1 外部, 2 ﾀｲﾌﾟ; `bimOptions`: the project holds
    // building-model outlines and the building-model link is available.
    FrmConfirmationMessage(int kind, bool bimOptions, QWidget* parent = nullptr);

    // The choices; `flag` 0 until 実行 (キャンセル and a close by the frame
    // leave it 0).
    const shape::RoomCreationChoice& choice() const { return choice_; }
    // Opens the window modally and gives the choices.
    static shape::RoomCreationChoice ask(int kind, bool bimOptions, QWidget* parent = nullptr);

    QRadioButton& existingOption(int i) { return *option1_[size_t(i)]; }   // 0 same room, 1 another room
    QRadioButton& formulaOption(int i) { return *option2_[size_t(i)]; }    // 0 SLM, 1 automatic
    QCheckBox& shapeBox() { return *check1_; }
    QCheckBox& fittingBox() { return *check2_; }
    QWidget& formulaFrame() { return *frame2_; }
    QLabel& bimLabel() { return *label3_; }
    void accept() override;  // 実行

private:
    shape::RoomCreationChoice choice_;
    std::array<QRadioButton*, 2> option1_{};
    std::array<QRadioButton*, 2> option2_{};
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QWidget* frame2_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
};

} // namespace takeoff::ui
