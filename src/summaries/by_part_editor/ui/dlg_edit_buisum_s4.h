#pragma once
// `dlg_EditBuiSumS4` ("仕上部屋一覧"): the rooms of one category and finish
// class of the by-part summary editor in one grid, with the row commands of
// the menu "編集(&E)" (also the grid's pop-up menu) and the button 閉じる.
// A window of its own, not modal; the editor's shell stays disabled while
// it is open. Closing checks the rooms (the findings in the editor's error
// list, the window kept open) and saves them in one transaction; the
// editor then shows its grids again.
#include "summaries/by_part_editor/room_dialog.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace summaries::by_part_editor::ui {

class dlg_DspBuiSumSuuErr;

class dlg_EditBuiSumS4 : public QDialog {
    Q_OBJECT
public:
    dlg_EditBuiSumS4(std::unique_ptr<HeyaDialog> rooms, QuantityEngine& engine, dlg_DspBuiSumSuuErr* errorList,
                     WriteProbe* probe = nullptr, QWidget* parent = nullptr);
    ~dlg_EditBuiSumS4() override;

    // Display: the rooms loaded and the grid filled; false (after the
    // message) when the rooms cannot be read.
    bool Display();

    // The names of the classes of the class list (opened to switch).
    void setClassNames(std::function<QString(int)> className) { className_ = std::move(className); }
    // The shell's progress panel (caption, value, maximum; a maximum of 0
    // hides it), shown while the close saves the rooms.
    using Progress = std::function<void(const QString&, int, int)>;
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    HeyaDialog& rooms() { return *rooms_; }
    platform::GridModel& SS() { return *ss_; }
    platform::GridView* SSView() { return view_; }
    QPushButton* cmdClose = nullptr;
    QLabel* LblGGZZ = nullptr;
    // The category options "内部", "外部", "雑" in their frame and the class
    // list, shown when the dialog is opened to switch them.
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 3> Option2{};
    QComboBox* cmbSKbn = nullptr;
    // A category or class chosen: the checks, the save, the rooms of the
    // new choice; refused, the current choice is shown again.
    void Option2_Click(int index);
    void cmbSKbn_Click(int index);
    // The items of "編集(&E)" (mnu_Edit_Child, index 0 to 12; 1 the separator).
    std::array<QAction*, 13> mnu_Edit_Child{};
    // One item of the menu on the grid's selection.
    void mnu_Edit_Child_Click(int index);
    // A typed cell, as the grid's change handler hands it on.
    void SS_Change(int col, int row);
    // A room name picked from the masters (ﾏｽﾀ参照) into the name cell of
    // the active row, with its code; false when the cursor is elsewhere.
    bool takeRoomName(const QString& name, const QString& code);
    // The close path: checks, save; false when the window stays open.
    bool closeRooms();

signals:
    // The rooms were saved: the editor shows its grids again.
    void roomsSaved();
    // ﾏｽﾀ参照 (or F1 on a name): the room-name picker of the editor's pickers.
    void masterReference();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void refresh();
    void Header_Set();
    void SKbnCombo_Load();
    void showChoice();
    bool switchTo(int category, int sKbn);
    void showRow(int row);
    std::vector<int> selectedRows() const;
    void refuse(const Refusal& r, int col, int row);
    // What the save committed has to tell besides (a formula too long).
    void tellWarning();

    std::unique_ptr<HeyaDialog> rooms_;
    QuantityEngine& engine_;
    dlg_DspBuiSumSuuErr* errorList_;
    WriteProbe* probe_;
    std::unique_ptr<platform::GridModel> ss_;
    platform::GridView* view_ = nullptr;
    bool filling_ = false;
    bool closed_ = false;
    std::function<QString(int)> className_;
    Progress progress_;
};

} // namespace summaries::by_part_editor::ui
