#pragma once
// The finish overview table 仕上一覧表 (`FrmEditSTable`), a child window of
// the editing shell: the rooms of the project prepared as a spreadsheet,
// one row per room against one column per finish of the finish list, kept
// as the project's standard room finishes (`O_仕上部屋定型`). The view
// chooser `Combo1` shows the interior grid `SS3`, the exterior grid `SS4`
// or, while types coexist, the type grid `SS6`; above them the header grid
// `SS1` describes the finishes and `SS2` their units; the buffer of the
// clipboard is a model. The 雑 layout `SS5` exists and is never shown.
//
// While the window is open its login holds "80" on the project (taken in
// one serialised step; a second login is refused by name), the shell's way
// into this screen, the finish list and the take-off are off and the
// shell's zoom buttons too. A change of view and the close rewrite every
// view loaded so far, one transaction each; a failed save keeps the window
// and its grids as they are. 部屋作成 turns the ticked rows into rooms.
#include "common/ui/shell_child.h"
#include "finishlist/overview/overview_clipboard.h"
#include "finishlist/overview/room_creation.h"
#include "finishlist/overview/view_grid.h"
#include "masters/pickers/pick_receiver.h"
#include "platform/grid/gridmodel.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

class MDI_data_main;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace app { class OpenProject; }
namespace platform { class GridView; struct GridKeyEvent; }
namespace platform::db { class Connection; }

namespace finishlist::ui {

// What the window needs beyond the finish list and the shell: the
// take-off's room store, the confirmation before rooms are made, and the
// room list (or the type list) shown on the rooms made. The program
// implements it.
class OverviewLinks {
public:
    virtual ~OverviewLinks() = default;
    virtual overview::RoomAllocators& allocators() = 0;
    // 部屋データ作成確認 for the view; flag 0 when cancelled.
    virtual overview::CreationChoice confirmCreation(QWidget* owner, overview::View view,
                                                     platform::db::Connection& project) = 0;
    // After the window closed on the user's request: the room list of the
    // rooms' category (the type list for type rooms) shown on them.
    virtual void openCreatedRooms(MDI_data_main& shell, app::OpenProject& project, overview::View view,
                                  const std::vector<long long>& rooms) = 0;
};

class FrmEditSTable : public QWidget, public kyotu::ShellChild, public pickers::PickReceiver {
    Q_OBJECT
public:
    FrmEditSTable(MDI_data_main& shell, app::OpenProject& project, OverviewLinks* links = nullptr,
                  pickers::PickerCalls* pickers = nullptr);
    ~FrmEditSTable() override;

    // The opening: "80" taken, the finish columns built, the interior view
    // read. False (its message shown, nothing held) when it cannot open.
    bool Load();
    // Into the shell's area, maximised; the shell told.
    void showInShell();
    // The close with its saves; false keeps the window (a save failed).
    bool closeScreen();

    // ---- views ----
    overview::View currentView() const { return view_; }
    // 0 内部, 1 外部, 2 ﾀｲﾌﾟ; false (the chooser back) when a save refused.
    bool Combo1_Click(int index);
    platform::GridModel& grid(overview::View v) { return grids_[size_t(v)]; }
    platform::GridModel& shownGrid() { return grid(view_); }
    platform::GridView& gridView(overview::View v) { return *views_[size_t(v)]; }
    platform::GridModel& headerGrid() { return header_; }
    platform::GridModel& unitGrid() { return units_; }
    const overview::FinishColumns& columns() const { return columns_; }
    const overview::ElementRanges& ranges() const { return ranges_; }
    const overview::ViewLists& lists(overview::View v) const { return lists_[size_t(v)]; }
    bool loaded(overview::View v) const { return loaded_[size_t(v)]; }
    bool typeInFloor() const { return typeInFloor_; }
    overview::OverviewClipboard& clipboardBuffer() { return clip_; }

    // ---- commands ----
    void cmbBuiSrch_Click(int index);  // the part filter
    void cmbDspRow_Click(int index);   // header lines shown
    void Jump_Bui(int index);          // a group brought into view
    void MakeD1D9_Click();             // 部屋作成
    void Command2_Click();             // 背景色変更
    void setTicks(bool tick);          // 全選択 / 全解除
    void addRows();
    void insertBlankRows();
    void insertCopiedRows();
    void deleteRows();
    void copy();
    void cut();
    void paste();
    void masterReference();            // マスタ参照: the room-name picker
    // A cell of a main grid changed (typing or a drop-down).
    void cellEdited(overview::View v, int col, int row);
    // The menu state of the 編集 menu for the shown grid.
    void editMenuSet();

    // Controls (named as the window names them).
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* cmbBuiSrch = nullptr;
    QComboBox* cmbDspRow = nullptr;
    QPushButton* Command1 = nullptr;   // 閉じる
    QPushButton* Command2 = nullptr;   // 背景色変更
    QPushButton* MakeD1D9 = nullptr;   // 部屋作成
    QPushButton* AllCheckOn = nullptr;
    QPushButton* AllCheckOff = nullptr;
    QMenu* mnu_edit = nullptr;
    QMenu* EditRigthclick = nullptr;
    QAction* mnu_Select_In = nullptr;
    QAction* mnu_AddRow = nullptr;
    QAction* mnu_Cut = nullptr;
    QAction* mnu_Copy = nullptr;
    QAction* mnu_Paste = nullptr;
    QAction* mnu_Insert_Spc = nullptr;
    QAction* mnu_Insert_Copy = nullptr;
    QAction* mnu_delete = nullptr;

    // ---- kyotu::ShellChild ----
    void Form_Activate() override;
    QMenuBar* screenMenuBar() const override { return bar_; }

    // ---- pickers::PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::FinishOverview; }
    bool takesPicks() const override { return true; }
    // The shown grid's active cell: a room name goes where the cursor stands.
    pickers::RecordedCell recordedCell() const override;
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override {}
    bool heyaNoSet() const override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    void buildMenus();
    void buildGrids();
    void connectGrid(overview::View v);
    void buildHeader();
    void paintColours();
    bool readLists(overview::View v);
    bool loadGrid(overview::View v);
    // Saves every loaded view; false (the error shown) at the first failure.
    bool saveLoaded();
    void showView(overview::View v);
    void keyDown(overview::View v, platform::GridKeyEvent* e);
    void keyPress(overview::View v, platform::GridKeyEvent* e);
    void rightClick(overview::View v, int col, const QPoint& at);
    void mouseReleased(overview::View v, Qt::MouseButton b);
    void syncLeft(int left, bool fromHeader);
    void layoutHeader();
    void setHeaderRowsShown(int subLines);

    MDI_data_main& shell_;
    app::OpenProject& project_;
    OverviewLinks* links_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    QMenuBar* bar_ = nullptr;
    overview::View view_ = overview::View::Interior;
    overview::FinishColumns columns_;
    overview::ElementRanges ranges_;
    std::array<platform::GridModel, 4> grids_;
    std::array<platform::GridView*, 4> views_{};
    std::array<overview::ViewLists, 4> lists_;
    std::array<bool, 4> loaded_{};
    std::array<bool, 4> listsRead_{};
    platform::GridModel header_{1, overview::kHeaderRows};
    platform::GridModel units_{1, 1};
    platform::GridView* headerView_ = nullptr;
    platform::GridView* unitView_ = nullptr;
    QWidget* headerIndent_ = nullptr;
    overview::OverviewClipboard clip_;
    bool typeInFloor_ = false;
    bool busy_ = false;
    bool syncing_ = false;
    bool locked_ = false;
    bool closed_ = false;
    // The rooms made by 部屋作成 when the user asked to go on to their list.
    bool continueRequest_ = false;
    overview::View createdView_ = overview::View::Interior;
    std::vector<long long> createdRooms_;
};

} // namespace finishlist::ui
