#pragma once
// `Frm_JidoEnzanEdit` (自動演算式編集): the automatic formulas of the room
// shape types. Mode 2 edits the defaults of the basic information, mode 0
// the open project's, mode 1 is the pick list of the take-off screen's
// automatic-code column. A type is stored when the user switches type and
// when the window closes; a store that fails keeps the window on the type
// with the edits and the message.
//
// `Frm_Auto` (自動演算指示): the five choices of one take-off line.
#include "takeoff/aids/jido_enzan.h"

#include "common/ui/modal_dialog.h"
#include "platform/grid/gridmodel.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace platform { class GridView; }
namespace platform::db { class Connection; }

namespace takeoff::ui {

class ShapeTypePicture;

class Frm_JidoEnzanEdit : public dialogs::ModalDialog {
    Q_OBJECT
public:
    enum Mode { Project = 0, Pick = 1, Defaults = 2 };
    // `db`: the mode's connection (the basic information for Defaults);
    // `checks`: the shell's 増減式チェック (usage checks in Project mode);
    // `roomType`/`roomPicture`: the open room's shape type and its picture
    // (Pick mode).
    Frm_JidoEnzanEdit(platform::db::Connection& db, Mode mode, bool checks, int roomType = 0, int roomPicture = -1,
                      QWidget* parent = nullptr);

    platform::GridModel& grid() { return grid_; }
    platform::GridView& view() { return *view_; }
    QComboBox& typeList() { return *typeList_; }
    QPushButton& closeButton() { return *close_; }
    int shownType() const { return shownType_; }
    // Pick mode: the code chosen, 0 when none.
    int chosenCode() const { return chosen_; }

    // Cmb_Type: shows the type of list entry `index` after storing the one
    // shown; false when the shown type stays (refused check or failed store).
    bool chooseType(int index);
    // Pick mode: takes the code of grid row `row` when it has a formula.
    bool pickRow(int row);

    static int typeOfIndex(int index) { return index == 0 ? 0 : index + 3; }

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    void showType(int type);
    aids::AutoRows gridRows() const;
    // The usage checks and the store of the shown type; false when it stays.
    bool leaveType();
    void enterKey(int key, Qt::KeyboardModifiers mods);

    platform::db::Connection& db_;
    Mode mode_;
    bool checks_;
    int roomType_;
    int shownType_ = -1;
    int previous_ = 0;
    int chosen_ = 0;
    platform::GridModel grid_{3, aids::kAutoCodes};
    platform::GridView* view_ = nullptr;
    QComboBox* typeList_ = nullptr;
    ShapeTypePicture* picture_ = nullptr;
    QPushButton* close_ = nullptr;
};

class Frm_Auto : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // The options of shape type `type`, preselected from the line's code.
    Frm_Auto(int type, const QString& code, QWidget* parent = nullptr);
    QRadioButton& option(int i) { return *options_[i]; }
    // The choice: 0 なし, 1..4 the built-in code.
    int chosen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QRadioButton* options_[5] = {};
};

} // namespace takeoff::ui
