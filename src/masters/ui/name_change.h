#pragma once
// The name-addition screen `name_change` ("名称追加"): the open project's own
// names, kind by kind. A kind button loads the kind (under its kind lock)
// into the grid SS; 科目 is edited per work kind and 材料 / 規格 per work
// kind and cost item, chosen in the code frame (the cost item under its row
// mark). The grid is checked and written back when the user leaves it for a
// code box, changes the kind or closes; a failed check or save keeps the
// kind, its rows and its locks. Names are taken over from the master
// pickers into the active row.
#include "masters/pickers/name_additions.h"
#include "masters/pickers/pick_receiver.h"

#include <QWidget>
#include <array>
#include <memory>

class PickerDesk;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;
class QMenu;

namespace app {
class OpenProject;
}
namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace pickers {

// Told when the name-addition screen closed, so that the take-off screen
// rebuilds its list of part names.
class NameAdditionsClosed {
public:
    virtual ~NameAdditionsClosed() = default;
    virtual void partNamesChanged() = 0;
};

} // namespace pickers

class name_change : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    name_change(app::OpenProject& project, PickerDesk& pickers, pickers::NameAdditionsClosed* closed = nullptr,
                QWidget* parent = nullptr);
    ~name_change() override;

    // Chooses a kind (a click on its button).
    void chooseKind(meisho::NameTable kind);
    // Loads the current kind into the grid for the current codes.
    void SS_SET(meisho::NameTable kind);
    // Writes the grid into the kind's table; true on success.
    bool SS_Write();
    // The checks and the save of leaving the grid (closing, a code box):
    // true when the screen may go on.
    bool checkAndSave(bool checkAlways);
signals:
    // The screen is closing (its checks and save passed).
    void unloading();

public:
    int kind() const { return kind_; }
    platform::GridModel& grid() { return *grid_; }
    int EDIT_FLG = 0;

    // ---- PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::NameChange; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override;
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override { EDIT_FLG = 1; }
    void takePick(const pickers::Pick& pick) override;

    // The edit menu's paste into the name cell being edited.
    void pasteIntoEditor(const QString& text);

    // Controls (by their form names).
    std::array<QPushButton*, 12> Com_Kubun{};
    QLabel* Lbl_Kubun_Name = nullptr;
    QGroupBox* Fre_Code_In = nullptr;
    QLineEdit* Txt_S_Code = nullptr;
    QLineEdit* Txt_K_Code = nullptr;
    QLabel* Lbl_MEI1 = nullptr;
    QLabel* Lbl_MEI2 = nullptr;
    QLabel* Lbl_K = nullptr;
    QLabel* Lbl_20 = nullptr;
    platform::GridView* SS = nullptr;
    QMenu* editMenu = nullptr;
    // The check label: the name of the active material or specification
    // cell in two byte-measured lines beside it, switched by F4.
    QFrame* fraDispCheck = nullptr;
    QLabel* lblDispCheck = nullptr;
    bool checkLabelOn = false;
    // 行挿入（空白）, 行挿入（ｺﾋﾟｰ）, 行削除: on only while whole rows are
    // selected, no cell is being edited and the kind has no fixed rows.
    void updateRowCommands();
    void placeCheckLabel();
    // The pick target (Lbl_Master): 99 a kind button, 1 Txt_S_Code, 2
    // Txt_K_Code, kind + 2 the grid.
    int Lbl_Master = 99;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void spread_clr();
    void releaseLocks();
    void prepareCodeFrame();
    void shumokuChanged();
    void kamokuChanged();
    // Loads the grid for the codes in the boxes; the grid takes the focus
    // unless the load follows typing in the 種目 box.
    void loadForCodes(bool focusGrid = true);
    bool editorOpenGuard();
    void cellEditEnded(int col, int row, bool changed);
    QString projectName(meisho::NameTable table, const QString& b1, const QString& b2);
    void setNameLabel(QLabel* label, const QString& name, bool tableEmpty);
    platform::db::Connection* db();
    meisho::NameTable table() const { return static_cast<meisho::NameTable>(kind_); }
    std::vector<name_additions::GridRow> gridRows() const;

    app::OpenProject& project_;
    PickerDesk& pickers_;
    pickers::NameAdditionsClosed* closed_;
    std::unique_ptr<platform::GridModel> grid_;
    int kind_ = 0;
    int busy_ = 0;
    bool cellEditing_ = false;
    int lockedKind_ = 0;
    name_additions::Parents parents_;
    name_additions::Parents markedPair_;
    bool pairMarked_ = false;
    QString editStartText_;
    QString lastKamokuText_;
};
