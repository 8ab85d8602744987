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
//
// Two views: the name view (F8, `Frame1`: the painting name and
// specification and the unit list) and the code view (F9, `Frame2`: the
// five code boxes with the summary and cost-item names). The shape, the
// sizes, the 指示 choice and the quantity are shown in both. The dialog
// opens in the name view.
#include "masters/pickers/pick_receiver.h"

#include <QDialog>
#include <QPointer>

#include <QRect>
#include <QString>

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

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
    // One unit of the unit list: its code and name, in code order.
    struct Unit {
        QString code, name;
    };
    // The unit list (`ssTani`): a blank entry, then `units` by name; the
    // entry of the code box 4 is shown.
    void setUnits(const std::vector<Unit>& units);
    // Set_TaniCD: the code of the first unit whose trimmed name is `name`
    // trimmed; empty when none.
    QString Set_TaniCD(const QString& name) const;
    // The painting name and specification take at most `bytes` Shift-JIS
    // bytes (the project's name length).
    void setNameByteLimit(int bytes);
    int nameByteLimit() const { return nameBytes_; }
    // The top-left corner that centres a dialog of `size` over `window`,
    // kept on `screen`: a side that would leave the screen goes to 0 when
    // the centred position is negative, else to the screen's far edge less
    // the dialog.
    static QPoint centredOver(const QRect& window, const QSize& size, const QRect& screen);

    // 名称表示 (false) or ｺｰﾄﾞ表示 (true), as F8 and F9.
    void setCodeView(bool code);
    bool codeView() const { return codeView_; }
    // The pop-up menu 編集 as a right click on `field` opens it (nullptr:
    // the form background, whose menu has the clipboard items disabled).
    QMenu* popupMenu(QWidget* field);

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
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void putCode(int box, const QString& code);
    // The unit list's entry of unit code `code` (0 for none).
    int unitEntry(const QString& code) const;
    // A key typed on the unit list: a unit code picks its entry.
    void unitKey(const QString& text);
    void fitName(QLineEdit* box);
    void buildMenu();

    Painting in_;
    app::OpenProject* project_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    int field_ = 0;
    QLabel *tate_ = nullptr, *yoko_ = nullptr, *length_ = nullptr, *count_ = nullptr, *shapeName_ = nullptr;
    QLineEdit *nameCode_ = nullptr, *name_ = nullptr, *specCode_ = nullptr, *specName_ = nullptr, *summary_ = nullptr,
              *cost_ = nullptr, *unit_ = nullptr, *width_ = nullptr, *height_ = nullptr, *quantity_ = nullptr,
              *summaryName_ = nullptr, *costName_ = nullptr;
    QComboBox* unitList_ = nullptr;
    QComboBox* shape_ = nullptr;
    QComboBox* instruction_ = nullptr;
    QWidget *frame1_ = nullptr, *frame2_ = nullptr;
    QLabel* mode_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction *refAction_ = nullptr, *nameViewAction_ = nullptr, *codeViewAction_ = nullptr;
    std::vector<QAction*> clipActions_;
    QPointer<QWidget> clipTarget_; // the box the pop-up's clipboard items act on
    std::vector<Unit> units_;
    int nameBytes_ = 64;
    bool codeView_ = false;
};

} // namespace timber::ui
