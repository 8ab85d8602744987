#pragma once
// The type take-off screen `frmTypeEstimationMain` (タイプ一覧): the
// building types of the outline (`spdType`), the rooms of the shown type
// (`spdTypeIn`) and the finish items of the shown room (`spdTypeFinish`),
// three linked grids with a splitter between the upper two and the lower
// one. In 参照 the grids are locked and 移動 (or a double click on a room)
// closes the screen and opens the room in the take-off screen's type mode;
// in 編集 rooms and finish items are typed, and saved when the focus
// leaves their grid and when the screen closes. A thin screen over the
// type take-off's store (types/type_rooms.h, types/type_finish.h).
//
// The screen floats on top of the editing window, which is disabled while
// it is open. It holds "D3" while open and "D1" in 編集.
//
// The same class is the read-only view of a project
// (`frmTypeEstimationMain_Sansho`, `Display`): its own connection, no
// locks, nothing written, only ｺﾋﾟｰ and 列幅を標準に戻す on its menus.
#include "finishlist/library_paste.h"
#include "masters/pickers/pick_receiver.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomlist/room_locks.h"
#include "types/type_finish.h"
#include "types/type_rooms.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;

namespace app { class OpenProject; }
namespace platform { class GridView; }
namespace platform::db { class Connection; }

namespace types::ui {

class frmTypeEstimationMain;

// What the screen asks of the program around it.
class TypeScreenLinks {
public:
    virtual ~TypeScreenLinks() = default;
    // 移動: the screen has closed; the room is opened in the take-off
    // screen's type mode.
    virtual void openTypeRoom(frmTypeEstimationMain& screen, long long roomKey) = 0;
    // 仕上表: the finish picker whose double click writes into the finish grid.
    virtual void showFinishPicker(frmTypeEstimationMain& screen) { (void)screen; }
    // ﾀｲﾌﾟ建具 after a completed close.
    virtual void openTypeFittings(frmTypeEstimationMain& screen) { (void)screen; }
    // 他物件 of the read-only view: the project picker; the view closes.
    virtual void pickOtherProject(frmTypeEstimationMain& screen) { (void)screen; }
    // The name pickers of マスタ参照 (nullptr: none).
    virtual pickers::PickerCalls* pickerCalls() { return nullptr; }
};

class frmTypeEstimationMain : public QWidget, public finishlist::TypePasteTarget, public pickers::PickReceiver {
    Q_OBJECT
public:
    // The type take-off of the open project: `shell` is disabled while the
    // screen is open; `roomKey` (D9_HeyaKey1, 0 none) is the room shown first.
    frmTypeEstimationMain(app::OpenProject& project, QWidget* shell, TypeScreenLinks* links, long long roomKey,
                          QWidget* parent = nullptr);
    // The read-only view (`frmTypeEstimationMain_Sansho`); `Display` names
    // the project it shows.
    struct Reference {};
    frmTypeEstimationMain(Reference, app::OpenProject& project, TypeScreenLinks* links, QWidget* parent = nullptr);
    ~frmTypeEstimationMain() override;

    // The read-only view on database `dbName` (the open project's own or
    // "Q80_" + a project name); one that cannot be opened is named and the
    // open project is shown. `server`: the server it is on (empty: the
    // signed-in one); `designCaption` keeps the caption タイプ一覧.
    bool Display(const QString& dbName, const QString& server = {}, bool designCaption = false);
    bool isReference() const { return reference_; }
    // The database of the read-only view and its server (empty: the
    // signed-in one).
    const QString& otherDatabase() const { return otherName_; }
    const QString& otherServer() const { return otherServer_; }

    // ---- state ----
    bool editMode() const { return editMode_; }
    bool typeShown() const { return typeShown_; }
    int selTypeRow() const { return selTypeRow_; }
    long long selRoomKey() const { return selRoomKey_; }
    bool m_Edit_SpdTypeIn = false;
    bool m_Edit_SpdTypeFinish = false;
    platform::GridModel& typeGrid() { return *type_; }
    platform::GridModel& roomGrid() { return *rooms_; }
    platform::GridModel& finishGrid() { return *finish_; }
    platform::GridView& typeView() { return *typeView_; }
    platform::GridView& roomView() { return *roomView_; }
    platform::GridView& finishView() { return *finishView_; }
    QSplitter& splitter() { return *splitter_; }
    const Clipboard& roomClipboard() const { return clip_; }
    const TypeFinishCopy& finishClipboard() const { return finishCopy_; }

    // ---- the user's actions ----
    // Option1: 参照 (false) or 編集 (true); false when 編集 was refused.
    bool setEditMode(bool on);
    // Select_TypeRow and the room click on row 1.
    void Select_TypeRow(int row);
    // spdTypeIn_Click: the room of the row shown in the finish grid.
    void selectRoom(int row);
    // 移動 (CmdTypeFinish_Click).
    void CmdTypeFinish_Click();
    // The edit commands by their index (0 マスタ参照 … 10 列幅を標準に戻す)
    // on the room grid (`onRooms`) or the finish grid.
    void Exec_EditMenu(int index, bool onRooms);
    // UpdSpread_spdTypeIn: the room grid saved and shown again; false (the
    // failure shown, the grid kept) when the write failed.
    bool UpdSpread_spdTypeIn();
    // Leaving the room grid: the checks and the save of an edited grid;
    // false keeps the cursor in the grid.
    bool leaveRoomGrid();
    // The standard column widths of the three grids.
    void resetColumnWidths();

    // The Enter / Shift+Enter walk of the room grid (columns 1 to 7) and the
    // finish grid (columns 1 and 2) from (col, row); the cell to go to.
    static std::pair<int, int> roomEnterTarget(int col, int row, bool back, int rowCount);
    static std::pair<int, int> finishEnterTarget(int col, int row, bool back, int rowCount);

    // ---- PickReceiver: a room name picked by マスタ参照 into column 3 ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::TypeEstimation; }
    bool takesPicks() const override { return editMode_ && !reference_ && !closed_; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override { m_Edit_SpdTypeIn = true; }
    void takePick(const pickers::Pick& pick) override;

    // ---- finishlist::TypePasteTarget ----
    bool roomChosen() const override { return !reference_ && selRoomKey_ != 0; }
    platform::GridModel& typeFinishGrid() override { return *finish_; }
    void UpdSpread_spdTypeFinish() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void buildGrids();
    void buildMenus();
    void load(long long roomKey);
    platform::db::Connection& db() const;
    void loadDictionaries();
    void DspSpread_spdType();
    void DspSpread_spdTypeIn();
    void DspSpread_spdTypeFinish();
    void Lock_spdTypeIn(bool locked);
    void Lock_spdTypeFinish(bool locked);
    void Set_RoomRowColor();
    std::vector<RoomRow> roomRows() const;
    std::vector<FinishRow> finishRows() const;
    TypeTarget target() const;
    long long roomKeyOfRow(int row) const;
    std::vector<long long> selectedRoomKeys() const;
    std::vector<long long> roomKeysInOrder() const;
    std::vector<long long> selectedItemKeys() const;
    bool blankRowsInside(bool rooms) const;
    bool askClearedRooms();
    bool heldRoomRefused();
    void deleteRooms(bool cut);
    void finishPendingCut();
    void finishLeave(int col, int row);
    void roomLeave(int col, int row);
    void tidyRoomCell(int col, int row);
    void showError(const platform::Error& e);
    // The unit names (the unit master's cache, held while the screen lives).
    UnitNames unitNames();
    QString cutFile() const;
    void Set_EditMenuEnabled(bool onRooms);
    bool closeSteps(bool forMove);
    void applyColumnWidths(bool standard);
    // The error list (and, beside the view, the finish-code search with its
    // results) stands aside while the screen is open.
    void sideWindows(bool show);
    void saveColumnWidths();
    int splitterTopTwips() const;
    void applySplitterTop(int twips);

    app::OpenProject& project_;
    QPointer<QWidget> shell_;
    TypeScreenLinks* links_;
    bool reference_ = false;
    std::unique_ptr<platform::db::Connection> other_;
    platform::db::Connection* otherDb_ = nullptr;
    QString otherName_;
    QString otherServer_;
    takeoff::roomlist::RoomLocks locks_;
    std::unique_ptr<platform::GridModel> type_, rooms_, finish_;
    platform::GridView* typeView_ = nullptr;
    platform::GridView* roomView_ = nullptr;
    platform::GridView* finishView_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* lblTypeIn_ = nullptr;
    QLabel* lblFinish_ = nullptr;
    QPushButton* move_ = nullptr;
    QPushButton* finishList_ = nullptr;
    QPushButton* fittings_ = nullptr;
    QPushButton* otherDb_Button_ = nullptr;
    QCheckBox* shotCopy_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QMenu* mnu_pop_Edit_ = nullptr;
    QMenu* mnu_Edit_ = nullptr;
    std::array<QAction*, 11> menuItems_[2]{};

    std::vector<TypeRow> types_;
    QMap<QString, QString> classes_, parts_;
    QString users_;
    std::vector<MemoryDefault> memoryDefaults_;
    Clipboard clip_;
    TypeFinishCopy finishCopy_;
    QString roomCodeCopy_, finishCodeCopy_;
    int selTypeRow_ = 0;
    long long selTypeLink_ = 0;
    long long selRoomKey_ = 0;
    bool typeShown_ = false;
    bool editMode_ = false;
    bool roomDataOk_ = true;
    bool leaveForTakeoff_ = false;
    bool filling_ = false;
    bool closed_ = false;
    bool d3Held_ = false;
    bool unitsHeld_ = false;
    bool siageUpd_ = false; // take-off data edited (the input-edit flag 仕上 at the close)
    bool typeClickDone_ = false; // the type list's click shown since it last had the focus
    pickers::RecordedCell recorded_;
};

} // namespace types::ui
