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
#include "common/grid_rowops.h"
#include "common/ui/pickers.h"
#include "common/ui/shell_child.h"
#include "common/zoom.h"
#include "finishlist/check_view.h"
#include "masters/pickers/kikaku_host.h"
#include "masters/pickers/pick_receiver.h"
#include "platform/process_start.h"
#include "takeoff/cadlink/digitising.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/roomlist/room_taker.h"
#include "takeoff/screen/entry_leave.h"
#include "takeoff/screen/error_lists.h"
#include "takeoff/screen/js_info.h"
#include "takeoff/screen/keys.h"
#include "takeoff/screen/open_room.h"
#include "takeoff/screen/row_fixing.h"
#include "takeoff/screen/save.h"
#include "takeoff/screen/screen_layout.h"
#include "takeoff/screen/steps.h"
#include "takeoff/shot/shot_files.h"
#include "takeoff/ui/data_d9_heyashape.h"
#include "takeoff/ui/data_d9_roomshapezoom.h"
#include "takeoff/ui/data_d9_shotsub.h"
#include "takeoff/ui/room_header_panels.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace app { class OpenProject; class ProjectPicker; }
namespace platform { class GridView; }
namespace finishlist { class TakeoffPasteTarget; class TypePasteTarget; }
class Data_S1New;
namespace platform { class DrawingView; class GridView; }
namespace takeoff::shot { struct Outline; }
namespace platform { class GridView; struct GridKeyEvent; }
namespace takeoff::screen { struct GridCopy; struct FinishKey; }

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
    // 仕上表 of the mismatch question: the shell's finish list.
    virtual void showFinishList(Data_D9& screen) { (void)screen; }
    // 他部屋参照: the rooms of the open project for reference.
    virtual void showOtherRooms(Data_D9& screen) { (void)screen; }
    // The finish picker of a type room (仕上表 of the type take-off): a
    // double click gives the chosen finish to the screen's type room.
    virtual void showTypeFinishPicker(Data_D9& screen) { (void)screen; }
    // True while the finish list is open in its edit mode.
    virtual bool finishListEditing(Data_D9& screen) { (void)screen; return false; }
    // The shell's commands the screen's 拾い menu runs, and the arrangement
    // of the shell's windows (cascade, side by side, one above the other).
    enum class ShellCommand { Gaiyou1, Gaiyou3, TateguHiroi, MokuzaiHiroi, NameAdd, TypeTategu, TypeHiroi };
    virtual void runShellCommand(Data_D9& screen, ShellCommand cmd) { (void)screen, (void)cmd; }
    enum class Arrangement { Cascade, SideBySide, Stacked };
    virtual void arrangeWindows(Data_D9& screen, Arrangement how) { (void)screen, (void)how; }
};

// The program's finish-list tools the take-off opens.
class FinishListLinks {
public:
    virtual ~FinishListLinks() = default;
    // 仕上ﾘｽﾄｺｰﾄﾞ検索.
    virtual void openCodeSearch(Data_D9& screen) = 0;
};

class Data_D9 : public QWidget, public RoomTaker, public pickers::PickReceiver, public kyotu::ShellChild {
    Q_OBJECT
public:
    // The load step runs here: tables of the kind, colours, lists, the
    // automatic formulas, the lock row "17" and display mode 1.
    explicit Data_D9(app::OpenProject& project, QWidget* parent = nullptr);
    ~Data_D9() override;

    void setPickerCalls(pickers::PickerCalls* pickers) { pickers_ = pickers; }
    // The multi-line specification window the finish list beside the
    // take-off opens (the take-off itself never opens it).
    void setKikakuCalls(pickers::KikakuCalls* kikaku) { kikaku_ = kikaku; }
    void setLinks(TakeoffLinks* links) { links_ = links; }
    // The shell whose commands follow the screen: its entries of the finish
    // list and take-off (and outline 3 for type rooms) off while a room is
    // shown, on again when the screen closes.
    void setMenuHost(kyotu::TypeMenuHost* host) { menuHost_ = host; }
    // The other-project picker of the finish list's 他物件参照.
    void setProjectPicker(app::ProjectPicker* picker) { projectPicker_ = picker; }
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
    // Field_Change: the display mode of the item grid. Ends with the stored
    // zoom applied to the item grid.
    void Field_Change(screen::ItemView view);
    screen::ItemView displayMode() const { return room_.displayMode; }
    // The 表示 menu's mode items and 計非表示 (nullopt): the active cell
    // left, the mode switched, the grid focused in edit mode; a mode item
    // also starts the undo history anew.
    void viewModeCommand(std::optional<screen::ItemView> view);
    // ---- zoom and column widths (data_d9_zoom.cpp) ----
    // ズーム (index 0..6: 50 % to 200 %; the shell's zoom command calls it by
    // name): the menu item checked, the index stored, the item grid scaled:
    // font, header, row heights and column widths, the widths from the
    // factor they carry to the new one, so that nothing is scaled twice (the
    // display mode's widths are kept at 100 %).
    void mnu_ViewZoom_Click(int index);
    // kyotu::ShellChild: the shell's zoom goes to the take-off; its menus are shown in the shell's bar.
    bool zoomsItself() const override { return true; }
    void zoomTo(int index) override { mnu_ViewZoom_Click(index); }
    QMenuBar* screenMenuBar() const override;
    void Form_Activate() override;
    const func::ZoomFactor& zoom() const { return zoom_; }
    // 列幅を標準に戻す(&U): the standard widths of the display mode, stored
    // as the mode's widths.
    void mnu_StdColWidth_Click();
    // The flags of a row command (-1 and 0 while it runs, else 0 and -1);
    // windows that re-apply the zoom set them too.
    int g_RMenuFlag = 0;
    int g_FieldChangeFlag = -1;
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
    // The screen has been closed (its window goes with the next event turn).
    bool isClosed() const { return closed_; }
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
    QLabel& quantityLabel(int i) { return *quantityBoxes_.values[size_t(i)]; }
    QLabel& modeLabel() { return *lblDspMode_; }
    QLabel& inputModeLabel() { return *lblIMode_; }
    QLabel& dimensionTitle(int i) { return *dims_.titles[size_t(i)]; }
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

    // ---- shots, CAD and digitiser link ----
    // Button 14 ﾃﾞｼﾞﾀｲｼﾞﾝｸﾞ: the CALC folder cleared and polled once a second,
    // the CAD program started on the last digitising drawing.
    void Digitize_Start();
    // One poll of the digitising exchange: a formula goes into the formula
    // cell of the active line, replacing what was there.
    void digitisingTick();
    bool digitising() const;
    // Button 15 取込: the digitiser input window over the project's drawing folder.
    void Digitaiza_Open();
    // Button 17 ショット: the shot program started; its files are polled once
    // a second (shotTick): an outline goes into the open room (after the
    // overwrite question when the room holds values), a formula into the
    // active line.
    void Shot_Start();
    void shotTick();
    // The starter of the CAD and shot programs (tests); null: started detached.
    void setProgramStarter(platform::ProgramStarter* starter) { cadStarter_ = starter; }
    // ---- formula aids: one-room totals, fitting reference, opening
    // reinforcement, memory copy, automatic codes (data_d9_aids.cpp) ----
    // 一室集計: the room recalculated, checked and saved, then its totals.
    void RoomTotal_Open();
    // 建具参照, 開口補強 and ﾒﾓﾘ式ｺﾋﾟｰ beside the screen (shown again when open).
    void showTateguS();
    void showMazikiriS();
    void showMemoryCopy();
    // マスタ参照 on the automatic-code column: the pick list of the room's
    // shape type; the code picked goes into the active line.
    void showAutoFormulaPick();
    // Frm_Auto for the active line.
    void showAutoPicker();
    // After an aid wrote into the item or memory grid: the room is marked
    // changed and recalculated.
    void aidLinesChanged();
    // The aid windows beside the screen, closed before it leaves the room.
    void closeAidWindows();
    QWidget* aidWindow(const QString& name) const;
    // ---- the finish list beside the take-off (仕上表, pastes, finish-code search) ----
    // 仕上表: the finish list shown beside the screen (made at its first use).
    void openFinishList();
    Data_S1New* finishListWindow() const;
    // Where the finish-list windows paste a finish: the open room.
    finishlist::TakeoffPasteTarget& pasteTarget();
    // Where the finish picker of a type room gives its finish: a type room
    // open on the screen takes it as a new item after its items, with one
    // line per line of the finish in the finish list, and is saved.
    finishlist::TypePasteTarget& typePasteTarget();
    // 仕上表(ﾀｲﾌﾟ拾い) of the 参照 menu (a type room only): the finish picker.
    void openTypeFinishPicker();
    // 仕上一覧表選択 (and the button 一覧表選択): the standard-finish picker of
    // the finish overview table over the screen, for the open room's
    // category; refused while the finish list beside the screen is open.
    // True when a row's finishes were appended to the room.
    bool openStandardFinishPicker();
    // 仕上ﾘｽﾄﾌｧｲﾙ(&F): the project's finish-list file beside the screen.
    void openLibraryReference();
    // 仕上ﾘｽﾄｺｰﾄﾞ検索 and the check view of the mismatch dialog, through the program.
    void setFinishListLinks(FinishListLinks* links) { finishListLinks_ = links; }
    void openCodeSearch();
    // Before the search results move the screen to another room: the room
    // shown checked and saved; false when it stays.
    bool leaveRoomForMove();
    // ---- room shape editor and shot outline views (data_d9_shape.cpp) ----
    // 部屋形状: the room shape editor on a copy of the open room's shape (an
    // editor already open is raised).
    void Open_HeyaShape();
    // The editor while it is open (HeyaShapeFlg), else null.
    Data_D9_HeyaShape* heyaShapeEditor() const { return heyaShape_; }
    // The shot outline views: 0 `CBView` (interior), 1 `CADView` (exterior).
    platform::DrawingView& shotView(int i) { return *(i == 0 ? cbView_ : cadView_); }
    // Draws an outline into the view of the room's category and shows it.
    void drawShotOutline(const shot::Outline& outline);
    // Hides both shot outline views.
    void shotHeyaShapeVisibleFalse();
    // The enlarged viewer of the room's shot outline (ｽﾞｰﾑ).
    void ShotZoom_Open();
    // ---- rooms and finish-list registration ----
    // 前の部屋 / 次の部屋 (`MoveD1`): the room is checked and saved, its
    // lock moves to the neighbour, which is shown; false when the room stays.
    bool moveRoom(bool previous);
    // F7 (`D9_Seq_Search`): the room and line owning SEQ number `seq`.
    bool seqJump(const QString& seq);
    // 部屋追加 (`Heya_Add`) and 部屋削除 (`Heya_Delete`).
    bool addRoom();
    bool deleteRoom();
    // 上書 (`Room_Save`): the room saved in place.
    bool saveInPlace();
    // 他部屋参照: the room stays as it is; the reference list opens.
    void openOtherRooms();
    // 仕上表追加 (`Edit_ListB1`) on the active row of the item grid.
    bool registerFinish();
    // The minus-finish question; false when the user answers No.
    bool minusFinishConfirmed();
    // `HeyaNo_AutoSet`: a blank room number gets the floor's next number.
    void autoNumberRoom();
    // The rooms a re-registration left as they were (held by other logins).
    const QStringList& skippedRooms() const { return skippedRooms_; }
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
    // The grid's undo history starts anew from the grid as it stands: a room
    // read, recalculated by 部屋計算 or saved in place.
    void restartUndo();
    // 行固定 (edition code 7): the rows above the first selected row of the
    // item grid stay in view; 行固定解除 releases them. A room shown
    // releases them too.
    void RowKotei_Set();
    void RowKotei_Clear();
    const screen::RowFixing& rowFixing() const { return rowFixing_; }
    // 場所名称ｾｯﾄ(&B): the room's place into the selected rows.
    void placeNameSet();
    // EXCEL名称貼り付け: 0 material names, 1 specification names, 2 both.
    void excelNamePaste(int variant);
    // The name pickers of the menus: `kind` 1 種目 .. 11 場所 (10 the unit
    // list), on the name master or the project's additions.
    void openNamePicker(int kind, bool additions);
    // `Edit_Lock`: the menu items for the kind of cell that holds the focus.
    screen::EditMenuState Edit_Lock(int position);
    // Its position for the control last active: 4 the memory grid, 1 a cell
    // with a master reference, 2 another cell of the item grid, else 0.
    int editPosition() const;
    // The pop-up menu of the grids (its actions named mnu_pop_*).
    QMenu& popupMenu();
    // The screen's own menus beside its 参照 menu: 編集(&E) (the pop-up's
    // commands, named without "pop_"), ﾏｽﾀｰ(&M), 拾い(&H) and ｳｨﾝﾄﾞｳ(&W); 参照
    // gets 仕上表, 仕上一覧表選択 and 建具参照(&T).
    void buildScreenMenus();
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
    int leaveRoom(screen::SaveMode mode);
    void showAreas();
    void heyaCalAuto();
    // What the recalculation and the memory evaluation read of the screen.
    screen::RecalcRoom recalcInput();
    screen::RecalcEnv recalcEnv();
    // The memory formulas evaluated alone (a memory cell changed).
    void evaluateMemory();
    // The memory grid's keys: Enter and Shift+Enter walk its entry cells.
    void memoryKeyDown(platform::GridKeyEvent* e);
    void focusMemoryRow(int row);
    class LeaveHost;
    class SaveHost;

    app::OpenProject& project_;
    pickers::PickerCalls* pickers_ = nullptr;
    pickers::KikakuCalls* kikaku_ = nullptr;
    TakeoffLinks* links_ = nullptr;
    kyotu::TypeMenuHost* menuHost_ = nullptr;
    roomlist::RoomLocks locks_;
    screen::OpenRoom room_;
    finishlist::ScreenColours colors_;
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
    DimensionPanel dims_;
    QuantityPanel quantityBoxes_;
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

    // ---- zoom and column widths (data_d9_zoom.cpp) ----
    // 表示(&V): the display modes, ズーム 50% to 200% and 列幅を標準に戻す(&U).
    void buildViewMenu(QMenu& menu);
    // 名称表示(&N), ｺｰﾄﾞ表示(&Z), 増減式表示(&L), 集計科目ｺｰﾄﾞ表示(&K) and
    // 計非表示 (objects prefix + NameIn, CodeIn, ZIn, SKIn, VOff).
    void addViewModeItems(QMenu& menu, const QString& prefix);
    // The item of the mode shown disabled, the others enabled; 計非表示
    // disabled in mode 4.
    void setViewModeItems();
    QPointer<QMenu> viewMenu_;
    // The user changed the width of a column of the item grid.
    void SS_ColWidthChange(int col);
    // The room kind of the stored widths: 2 miscellaneous rooms, else 0.
    int widthKind() const;
    // The zoom index stored for the finish screens, applied.
    void applyStoredZoom();
    func::ZoomFactor zoom_;
    // The factor the item grid's column widths carry now (1 right after the
    // display mode set its widths).
    double widthsRate_ = 1.0;

    // ---- shots, CAD and digitiser link ----
    void connectCadButtons();
    QTimer* digitiseTimer_ = nullptr;
    cadlink::DigitisingPoll digitisePoll_;
    QTimer* shotTimer_ = nullptr;
    shot::ShotPoll shotPoll_;
    platform::DetachedStarter detachedStarter_;
    platform::ProgramStarter* cadStarter_ = nullptr;
    // ---- formula aids (data_d9_aids.cpp) ----
    void connectAidButtons();
    QPointer<QWidget> tateguS_, mazikiriS_, memoryCopy_;
    // ---- layout: the screen fits a 1024-pixel window ----
    // The quantities and the memory formulas stand beside the item grid,
    // and the command buttons are only as wide as their captions.
    void fitScreenWidth();
    // ---- the finish list beside the take-off ----
    class FinishListSide;
    void connectFinishList();
    FinishListSide* finishListSide_ = nullptr; // a child object
    app::ProjectPicker* projectPicker_ = nullptr;
    QPointer<Data_S1New> finishListWindow_;
    FinishListLinks* finishListLinks_ = nullptr;
    // ---- room shape editor and shot outline views (data_d9_shape.cpp) ----
    class ShapeHost : public HeyaShapeHost {
    public:
        explicit ShapeHost(Data_D9& screen) : screen_(screen) {}
        void takeShape(const HeyaShapeResult& result) override;
        void shapeEditorClosed() override;

    private:
        Data_D9& screen_;
    };
    void connectShapeViews();
    void showShotViews();
    ShapeHost shapeHost_{*this};
    QPointer<Data_D9_HeyaShape> heyaShape_;
    platform::DrawingView* cbView_ = nullptr;
    platform::DrawingView* cadView_ = nullptr;
    // ---- rooms and finish-list registration ----
    void connectRoomButtons();
    // The leave checks and the save of a move: true when the room may be left.
    // The memory-formula copy window closes first.
    bool leaveForMove(bool* nothingSaved);
    void closeMemoryCopy();
    // Shows stored room `key` (0 with `newRoom`: a new room) after its lock moved.
    void showRoom(long long key, bool newRoom);
    QString typeCode() const;
    // `Frm_JSInfo` over the screen: true when the list's lines replace the room's.
    bool askMismatch(const std::vector<screen::JSInfoRow>& rows);
    QStringList skippedRooms_;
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
    void addEditItems(QMenu& menu, const QString& prefix);
    void addPickerItems(QMenu& menu, const QString& prefix);
    std::unique_ptr<screen::ProjectRoomSteps> roomSteps_;
    // The row operations of the item grid see the fixed rows through this;
    // after one, the fixing is applied again where the rows moved it.
    // A delete or insert re-applies the stored zoom, the earlier one undone.
    struct RowOpsHost : Module2::GridRowHost {
        explicit RowOpsHost(Data_D9& s) : screen(s) {}
        Data_D9& screen;
        Module2::FreezeRow freeze;
        void reapplyZoom(Module2::RowOpMode) override;
        Module2::FreezeRow* freezeRow() override { return &freeze; }
    };
    Module2::GridRowHost* rowOpsHost();
    void afterRowOps();
    // `RowKotei_MenuSet`: 行固定 and 行固定解除 shown for edition code 7 only,
    // one of them enabled by whether rows are fixed.
    void RowKotei_MenuSet();
    screen::RowFixing rowFixing_;
    RowOpsHost rowOps_{*this};
    QPointer<QMenu> popup_, editMenu_;
    QPointer<QWidget> lastControl_;
    QPointer<QLabel> dispCheckLabel_;
    bool dispCheck_ = false;
    int seqJumpCol_ = 0, seqJumpRow_ = 0;

    // ---- shot settings, zoom and side lengths (data_d9_shotset.cpp) ----
public:
    // ｾｯﾄ (buttons 19 and 21, a double click on an outline view): the room
    // checked and saved, then the shot settings screen opened on it.
    void ShotSub_Open();
    Data_D9_ShotSub* shotSubScreen() const { return shotSub_; }
    Data_D9_RoomShapeZoom* shotZoomWindow() const { return shotZoom_; }
    // Highlights the sides whose symbol is `symbol` in every outline drawing.
    void highlightShotSide(const QString& symbol);

private:
    class ShotSubLink;
    void connectShotButtons();
    void showShotButtons(bool interior, bool exterior);
    void closeShotWindows();
    ShotSubLink* shotSubLink_ = nullptr; // a child object
    QPointer<Data_D9_ShotSub> shotSub_;
    QPointer<Data_D9_RoomShapeZoom> shotZoom_;

    // ---- the finish-list check view (data_d9_finishlist.cpp) ----
public:
    // The save's copy and the occurrences that differ, kept for 仕上表参照
    // of the mismatch dialog.
    void keepMismatchLines(const screen::GridCopy& copy, const std::vector<screen::FinishKey>& index);
    // 仕上表参照: `Data_D9S1View` over the kept lines, modal.
    void showCheckView();

private:
    std::vector<finishlist::checkview::Line> mismatchLines_;
    std::vector<finishlist::checkview::Span> mismatchSpans_;
};

} // namespace takeoff::ui
