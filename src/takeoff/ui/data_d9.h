#pragma once
// The finish take-off screen `Data_D9` (仕上拾い): one room at a time, its
// header (grids SpD11 to SpD16, the dimension and area boxes, the shape
// type and its pictures, the quantities), the item and formula grid `SS`,
// the memory formulas and the command buttons. A thin screen over the open
// room (takeoff/screen/open_room.h), which it owns: reading, entry,
// recalculation and saving work on that state.
//
// The room list hands rooms to it through RoomTaker; picks arrive through
// PickReceiver. While it is loaded it holds the lock row "17" and the
// record lock of the room it shows.
#include "masters/pickers/pick_receiver.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/roomlist/room_taker.h"
#include "takeoff/screen/entry_leave.h"
#include "takeoff/screen/error_lists.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/screen_layout.h"
#include "takeoff/screen/keys.h"
#include "takeoff/screen/steps.h"
#include "common/grid_rowops.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app { class OpenProject; }
namespace platform { class GridView; struct GridKeyEvent; }

namespace takeoff::ui {

class Data_D9;
class Frm_ErrorListD9;
class ShapePicture;
class ShapeTypePicture;

// What the screen asks of the program around it.
class TakeoffLinks {
public:
    virtual ~TakeoffLinks() = default;
    // 部屋一覧: the room list shown over the take-off screen.
    virtual void showRoomList(Data_D9& screen) = 0;
};

class Data_D9 : public QWidget, public RoomTaker, public pickers::PickReceiver {
    Q_OBJECT
public:
    // The load step runs here: tables of the kind, colours, lists, the
    // automatic formulas, the lock row "17" and display mode 1.
    explicit Data_D9(app::OpenProject& project, QWidget* parent = nullptr);
    ~Data_D9() override;

    void setPickerCalls(pickers::PickerCalls* pickers) { pickers_ = pickers; }
    void setLinks(TakeoffLinks* links) { links_ = links; }
    // The proof checks and fittings of the recalculation (null: none).
    void setRecalcLinks(std::unique_ptr<screen::RecalcLinks> links);

    screen::OpenRoom& room() { return room_; }
    const screen::OpenRoom& room() const { return room_; }
    app::OpenProject& project() { return project_; }

    // ---- RoomTaker ----
    long long openRoomKey() const override { return room_.heyaKey1; }
    bool newRoomOpen() const override { return room_.newRoom; }
    int category() const override { return room_.category; }
    void setCategory(int category) override;
    void setTakenRoom(long long key, bool newRoom) override;
    void DataS4_After(int kind) override;
    void Display() override;
    void closeForListEdit() override;
    void cancelled() override;

    // ---- the user's actions ----
    // Field_Change: display mode 1 names, 2 codes, 3 formulas, 4 cost items.
    void Field_Change(int idx);
    int displayMode() const { return room_.displayMode; }
    // The Cmb_Type click: the shape type entry chosen.
    void chooseShapeType(int listIndex);
    int shapeTypeIndex() const;
    // Leaving a dimension box (0 A .. 5 F); false when its text is refused.
    bool leaveDimension(int box);
    // 行の追加 on the memory grid; false (with the message) past ten rows.
    bool insertMemoryRows();
    // Checks the memory formulas before a save; false shows the message.
    bool checkMemoryFormulas();
    // 部屋一覧: the room shown is left (checked and saved), then the room
    // list is shown over the screen; false when the room stays.
    bool showRoomList();
    // Buttons 11 and 12: documents hidden, memory formulas shown.
    void setSiryoHidden(bool hidden);
    void setMemoryShown(bool shown);
    // Moves the item grid to a line (the formula error list's jump).
    void jumpToLine(int row);
    // The formula error list of the open room and its window.
    screen::FormulaErrorList& formulaErrors() { return errors_; }
    Frm_ErrorListD9* errorListWindow() const;
    // The headless close: the close steps; false when it was cancelled.
    bool requestClose();
    // 部屋計算: the open room recalculated and shown.
    void recalculate();
    // SS_LeaveCell for a cell of the item grid (the cell left and entered).
    void leaveItemCell(int col, int row, int newCol, int newRow);

    // ---- controls (tests and the layout) ----
    platform::GridView& itemView() { return *ssView_; }
    platform::GridView& memoryView() { return *memoryView_; }
    platform::GridView& headerView(int n); // 11 .. 16
    QComboBox& shapeList() { return *cmbType_; }
    QLineEdit& dimensionBox(int i) { return *txt_[i]; }
    QLineEdit& areaBox(int i) { return *areas_[i]; }
    QLabel& quantityLabel(int i) { return *quantities_[i]; }
    QLabel& modeLabel() { return *lblDspMode_; }
    QLabel& inputModeLabel() { return *lblIMode_; }
    QLabel& dimensionTitle(int i) { return *titles_[i]; }
    ShapeTypePicture& typePicture() { return *typePicture_; }
    ShapePicture& shapePicture() { return *shapePicture_; }
    QPushButton& commandButton(int index) { return *buttons_[index]; }

    // ---- PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::Takeoff; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override { room_.changed = true; }
    void setKamokuContext(const QString& kamoku) override { kamokuContext_ = kamoku; }
    int editionCode() const override;
    bool heyaNoSet() const override;
    int takeoffKind() const override { return room_.hiroiKbn; }

    // ---- keys and editing: keys, clipboard, row commands, pickers ----
    // The aids of the item grid (automatic parts, minus finishes, memory
    // references, learning master), handed in by the program.
    void setRoomSteps(std::unique_ptr<screen::ProjectRoomSteps> steps);
    screen::ProjectRoomSteps* roomSteps() const { return roomSteps_.get(); }
    // The name additions closed: the part lists of the grids are read again.
    void rebuildPartList();
    // マスタ参照(&A): the reference window of the cell last recorded.
    void mnu_Select_In();
    // F7: asks for a SEQ number and jumps to the header, a line of the room
    // or the room that holds it. `fromGrid` is the item grid or a header grid.
    void seqJump(QWidget* from);
    // `PN_B_Control`: the previous-room and next-room buttons.
    void PN_B_Control();
    // The Edit menu's commands on the control that holds the focus.
    void editCopy();
    void editCut();
    void editPaste();
    void editClear();
    void addRows();
    void insertBlankRows();
    void insertCopiedRows();
    // 行削除(&D); the question is asked on the item grid.
    void deleteRows();
    void undoGrid();
    void redoGrid();
    // 場所名称ｾｯﾄ(&B): the room's place into the selected rows.
    void placeNameSet();
    // EXCEL名称貼り付け: 0 material names, 1 specification names, 2 both.
    void excelNamePaste(int variant);
    // The name pickers of the menus: `kind` 1 種目 .. 11 場所 (10 the unit
    // list), on the name master or the project's additions.
    void openNamePicker(int kind, bool additions);
    // `Edit_Lock`: the menu items for the kind of cell that holds the focus.
    screen::EditMenuState Edit_Lock(int position);
    // The pop-up menu of the grids (its actions named mnu_pop_*).
    QMenu& popupMenu();
    // The control last focused among the grids and boxes ("SS", "SpD11", ...).
    QString activeControl() const;
    // The last copy's extent as the paste of the item grid reads it.
    const Module2::CopyState& copyState() const;
    // Asked for by column 22 (the automatic-formula editor) and column 24
    // (the fitting reference list) of the master reference.
    Q_SIGNAL void autoFormulaEditorRequested();
    Q_SIGNAL void fittingListRequested();

signals:
    // The screen closed (the close went through).
    void closedTakeoff();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void loadLists();
    void applyPanels();
    void applyCaptions();
    void showHeader();
    void collectHeader();
    void showQuantities();
    void redrawShape();
    void clearRoomView();
    void recordCell(const QString& control, int col, int row);
    void installKeyFilter(QWidget* w);
    bool modeKey(int key);
    // The steps that read and save the open room.
    bool readRoom();
    int leaveRoom(int mode);
    void showAreas();
    void heyaCalAuto();
    void focusMemoryRow(int row);
    class LeaveHost;
    class SaveHost;

    app::OpenProject& project_;
    pickers::PickerCalls* pickers_ = nullptr;
    TakeoffLinks* links_ = nullptr;
    roomlist::RoomLocks locks_;
    screen::OpenRoom room_;
    screen::SiageColors colors_;
    screen::GridLists lists_;
    screen::FormulaErrorList errors_;
    QPointer<Frm_ErrorListD9> errorWindow_;
    pickers::RecordedCell recorded_;
    QString kamokuContext_;
    platform::GridModel categoryModel_{1, 1};
    std::unique_ptr<screen::RecalcLinks> recalcLinks_;
    std::unique_ptr<screen::CachedCodeNames> codeNames_;
    std::unique_ptr<screen::ProjectFinishList> finishList_;
    std::unique_ptr<LeaveHost> leaveHost_;
    screen::EntryState entry_;
    screen::EntryEnv entryEnv_;
    std::array<bool, 6> ratioRed_{};

    platform::GridView* ssView_ = nullptr;
    platform::GridView* memoryView_ = nullptr;
    std::array<platform::GridView*, 6> headerViews_{};  // SpD11 .. SpD16
    platform::GridView* categoryView_ = nullptr;
    QComboBox* cmbType_ = nullptr;
    std::array<QLineEdit*, 6> txt_{};
    std::array<QLineEdit*, 4> areas_{};
    std::array<QLabel*, 11> titles_{};
    std::array<QLabel*, 11> units_{};
    std::array<QLabel*, 11> symbols_{};
    std::array<QLabel*, 5> quantities_{};
    std::array<QLabel*, 6> ratios_{};
    std::array<QLabel*, 5> quantityCaptions_{};
    std::array<QLabel*, 5> ratioCaptions_{};
    std::array<QLabel*, 5> quantityUnits_{};
    QLabel* wallPerFloorCaption_ = nullptr;
    QLabel* lblSeqNo_ = nullptr;
    QLabel* lblIMode_ = nullptr;
    QLabel* lblDspMode_ = nullptr;
    QLabel* title_ = nullptr;
    ShapeTypePicture* typePicture_ = nullptr;
    ShapePicture* shapePicture_ = nullptr;
    std::array<QPushButton*, 25> buttons_{};
    QWidget* picture1_ = nullptr;
    QWidget* identityPanel_ = nullptr;   // SpD14, SpD15
    QWidget* placePanel_ = nullptr;      // SpD12, SpD13
    QWidget* remarksPanel_ = nullptr;    // SpD16
    QWidget* dimsPanel_ = nullptr;
    QWidget* shapePanel_ = nullptr;
    QWidget* quantityPanel_ = nullptr;
    QWidget* categoryPanel_ = nullptr;
    QString areaOnEntry_;
    bool loaded_ = false;
    bool closed_ = false;
    bool lock17_ = false;
    // ---- keys and editing ----
    void connectKeys();
    screen::WalkContext walkContext() const;
    void itemKeyDown(platform::GridKeyEvent* e);
    void itemKeyPress(platform::GridKeyEvent* e);
    void headerKeyDown(int grid, platform::GridKeyEvent* e);
    void headerKeyPress(int grid, platform::GridKeyEvent* e);
    bool boxKey(QObject* watched, QEvent* e);
    void moveHeader(const screen::HeaderMove& m);
    void itemMoveTo(int col, int row);
    void afterRoomShown();
    void leaveHeaderCell(int grid, int col);
    bool seqSearchOtherRoom(const QString& number);
    platform::GridView* focusedGrid() const;
    void afterItemBlock(bool wholeRows);
    void pasteItemGrid();
    std::unique_ptr<screen::ProjectRoomSteps> roomSteps_;
    QPointer<QMenu> popup_;
    QPointer<QWidget> lastControl_;
    QPointer<QLabel> dispCheckLabel_;
    bool dispCheck_ = false;
    int seqJumpCol_ = 0, seqJumpRow_ = 0;
};

} // namespace takeoff::ui
