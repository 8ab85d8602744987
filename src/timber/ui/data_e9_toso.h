#pragma once
// The painting dialog 木材塗装 (`Data_E9_Toso`) of one line of the timber
// screen: the painting name, specification, summary code, cost item, unit,
// shape (or width and height in metres) and the quantity preview. Closing
// writes the painting part back into the line's cells; a width or height out
// of range keeps it open.
//
// The dialog is window-modal over the screen: the name pickers, windows of
// their own, stay usable while it is open. F1 or マスタ参照 on a code or
// name box opens that box's picker; the pick lands in that box, is
// normalised and its name looked up (`TextCode_LostFocus`).
#include "masters/pickers/pick_receiver.h"

#include <QDialog>

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace app {
class OpenProject;
}

namespace timber::ui {

class Data_E9_Toso : public QDialog, public pickers::PickReceiver {
    Q_OBJECT
public:
    // What the dialog edits, as the line grid holds it (sizes of the timber
    // in mm and cm, painting sizes in mm).
    struct Painting {
        QString material, spec, unit, seq; // shown only
        QString tate, yoko, length, count; // the timber's, shown in metres
        QString nameCode, name, specCode, specName, summary, costItem, paintUnit, shape, width, height, quantity;
    };
    // `project` gives the names of typed and picked codes (nullptr: none
    // looked up); `calls` the name pickers (nullptr: no master references).
    explicit Data_E9_Toso(const Painting& p, QWidget* parent = nullptr, app::OpenProject* project = nullptr,
                          pickers::PickerCalls* calls = nullptr);
    // The painting part as it closed (sizes back in millimetres).
    Painting result() const;

    // The preview again; the quantity box's text.
    void Suryo_Keisan();
    QString quantityText() const;
    void setShape(const QString& letter);
    void setWidth(const QString& metres);
    void setHeight(const QString& metres);
    // The shape picker over the dialog.
    void pickShape();

    // The code and name boxes by number: 0 painting name, 1 specification,
    // 2 summary, 3 cost item, 4 unit (code only).
    static constexpr int kBoxes = 5;
    QLineEdit* codeBox(int box) const;
    QLineEdit* nameBox(int box) const; // nullptr for box 4
    // The field the master reference acts on (`Lbl_Text`): a box 0..4, the
    // shape (5) or none (-1: the width or height had the focus last).
    int activeField() const { return field_; }
    void setActiveField(int field) { field_ = field; }
    // TextCode_LostFocus: the code of `box` normalised and its name looked up.
    void TextCode_LostFocus(int box);
    // マスタ参照 (F1): the picker of the active field.
    void masterReference();
    // The field Enter (Shift+Enter: `back`) moves to from `from`; nullptr
    // for a field outside the walk.
    QWidget* enterTarget(QWidget* from, bool back) const;

    // ---- PickReceiver: picks land in the code box of the active field ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::TimberPainting; }
    bool takesPicks() const override { return isVisible(); }
    pickers::RecordedCell recordedCell() const override;
    platform::GridModel* pickGrid(const QString&) override { return nullptr; }
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override {}
    void takePick(const pickers::Pick& pick) override;
    void takeLinkedPick(const pickers::LinkedPick& pick) override;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void putCode(int box, const QString& code);

    Painting in_;
    app::OpenProject* project_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    int field_ = 0;
    QLabel *tate_ = nullptr, *yoko_ = nullptr, *length_ = nullptr, *count_ = nullptr, *shapeName_ = nullptr;
    QLineEdit *nameCode_ = nullptr, *name_ = nullptr, *specCode_ = nullptr, *specName_ = nullptr, *summary_ = nullptr,
              *cost_ = nullptr, *unit_ = nullptr, *width_ = nullptr, *height_ = nullptr, *quantity_ = nullptr,
              *summaryName_ = nullptr, *costName_ = nullptr;
    QLabel* unitName_ = nullptr;
    QComboBox* shape_ = nullptr;
};

} // namespace timber::ui
