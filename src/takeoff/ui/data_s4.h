#pragma once
// The room list window `Data_S4` (仕上部屋一覧): the rooms of one category
// (内部, 外部, 雑) as rows of a grid, in reference mode (参照) to take a room
// into the finish take-off or act on whole rooms, and in edit mode (編集) to
// type the room headers, which are saved when edit mode or the category is
// left and when the window closes. A thin screen over the room store, the
// lock service and the checks of takeoff/roomlist.
//
// While the window is open the editing shell is disabled and the open
// project's floating tool windows are hidden; it holds "59" on the project,
// and "16" while in edit mode.
#include "common/grid_helpers.h"
#include "masters/pickers/pick_receiver.h"
#include "takeoff/roomlist/room_checks.h"
#include "takeoff/roomlist/room_clipboard.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/roomlist/room_taker.h"
#include "takeoff/ui/room_backups.h"

#include <QPointer>
#include <array>
#include <QWidget>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QMenu;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app { class OpenProject; }
namespace platform { class GridModel; class GridView; struct GridKeyEvent; }

namespace takeoff::ui {

class RoomListHeader;

class Data_S4 : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    // `taker` receives a taken room (may be null: nothing is handed over),
    // `shell` is disabled while the list is open, `pickers` opens the
    // room-name picker (may be null).
    Data_S4(app::OpenProject& project, RoomTaker* taker, QWidget* shell, pickers::PickerCalls* pickers = nullptr,
            QWidget* parent = nullptr);
    ~Data_S4() override;

    // The finish-list clean-up the room deletes run once per command, in
    // their transaction (null: none).
    void setFinishListCleanup(roomlist::FinishListCleanup* cleanup) { store_.setCleanup(cleanup); }
    // The room backups of the hidden ﾊﾞｯｸｱｯﾌﾟ items (null: they do nothing).
    void setRoomBackups(RoomBackups* backups) { backups_ = backups; }

    // ---- state ----
    bool editMode() const;
    int category() const { return category_; }
    platform::GridModel& grid() { return *model_; }
    platform::GridView& view() { return *view_; }
    // 1 when the window was left without taking a room.
    int F_Cancel = 0;
    // On while the list was opened over a shown take-off screen.
    bool DataD9NewVisible = false;
    const roomlist::Clipboard& clipboard() const { return clip_; }

    // ---- the user's actions ----
    // The mode buttons (参照 / 編集); false when the switch was refused.
    bool setEditMode(bool on);
    // The category buttons; false when the save before it was refused.
    bool setCategory(int category);
    // The edit commands by their menu index (0 ﾏｽﾀ参照 … 9 行削除).
    void editCommand(int index);
    // Whether the edit menu item of `index` may run now: in reference mode
    // the whole-room commands; in edit mode on whole rows all but ﾏｽﾀ参照
    // and 貼り付け; on cells all but the row inserts and 行削除, with
    // ﾏｽﾀ参照 only in the room-name column.
    bool menuItemEnabled(int index) const;
    // Enables the items of the edit menu and its pop-up twin by that rule
    // (run as either opens).
    void Set_MenuEnabled();
    // The edit menu 編集(&E) and the grid's pop-up menu.
    QMenu& editMenu() { return *mnu_Edit_; }
    QMenu& popupMenu() { return *mnu_pop_Edit_; }
    // 部屋並び替え (edit mode).
    void sortRooms();
    // 移動: takes the room of the active row.
    void takeRoom();
    // 更新: saves in edit mode and reloads.
    void refresh();
    // 次を検索: the next row below the active one whose room name holds the
    // search text becomes active; false (nothing moves) when none does or
    // the text is empty. It does not wrap to the top.
    bool cmdSeek_Click();
    QLineEdit& searchBox() { return *seekText_; }
    // The hidden items ﾊﾞｯｸｱｯﾌﾟ → ﾊﾞｯｸｱｯﾌﾟ / 復旧 and ﾁｪｯｸ → ｵﾝ / ｵﾌ: a copy
    // of the active row's room (its check mark set), the restore dialog
    // (the list reloaded after it), the check mark of the active row.
    void backupRoom();
    void restoreRooms();
    void setCheckMark(bool on);
    // Enter (forward) and Shift+Enter in edit mode: the next cell that
    // takes input within columns 1 to 17, wrapping to the next or previous
    // row; false when there is none (start of the sheet, past its last row).
    bool enterMove(bool forward);
    // The header band over the grid.
    RoomListHeader& header() { return *header_; }

    // ---- loading and saving ----
    void Set_SSD1Data();
    // Runs the checks before a save (room numbers, duplicates, formula
    // symbols) and saves; false (nothing written, edits kept) on a refusal
    // or a failure, which has been shown.
    bool checkAndSave();
    // Saves without the checks (the edit commands).
    bool Rec_D1Data();
    // The cell kinds and drop-downs of the category's grid: the finish
    // classes of column 1 (when the project sums the category by class),
    // the floors or types of the interior floor columns, the shape types of
    // the exterior and miscellaneous lists, the users of column 17.
    void SS_KirikaeS4();
    // The skirting cell of `row` (0: every row with data) as its shape type
    // wants it: type 6 a height of at most 6 characters shown "##0.00",
    // any other a code of at most 3 characters.
    void Set_ss_HabakiType(int row);
    // True after the list changed something of the take-off (a cell edited
    // in 編集, an edit command): closing marks the finish take-off edited.
    bool takeoffChanged() const { return changed_; }

    // ---- PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::RoomList; }
    bool takesPicks() const override { return editMode(); }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override { changed_ = true; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildGrid();
    void buildMenus(QVBoxLayout& root);
    // Items 0 to 9 of both edit menus for the mode (ﾏｽﾀ参照, its separator,
    // 貼り付け and ｸﾘｱ only in edit mode), 移動 and 部屋並び替え.
    void showMenuItemsForMode();
    void layoutForMode();
    std::vector<roomlist::Row> rowsFromGrid() const;
    void rowsToGrid(const std::vector<roomlist::Row>& rows);
    std::vector<long long> selectedKeys() const;
    long long keyOfRow(int row) const;
    long long pasteBeforeKey() const;
    void colourShotRows();
    // Column 1 of `row` after a change: a typed class code becomes its
    // name, column 26 the class code ("  0" for none).
    void classChanged(int row);
    bool confirmDelete();
    void deleteSelected(bool cut);
    void copySelected();
    void paste();
    void finishPendingCut();
    void showDbError(const QString& what, const platform::Error& e);
    QString cutFile() const;
    void restoreFloatingWindows();
    // Centres the window over the editing window, inside it when it fits
    // and always on the screen.
    void placeOverShell();
    // The width of the wide (edit) layout: every shown column in view, as
    // far as the editing window's width allows.
    int wideWidth() const;
    // The width of the reference layout: the stored one, widened to its
    // columns as far as the editing window allows.
    int narrowWidth() const;
    // The width the shown columns need, capped by the editing window and
    // the screen, at least `atLeast`.
    int columnsWidth(int atLeast) const;

    app::OpenProject& project_;
    RoomTaker* taker_;
    QPointer<QWidget> shell_;
    pickers::PickerCalls* pickers_;
    RoomBackups* backups_ = nullptr;
    roomlist::RoomStore store_;
    roomlist::RoomLocks locks_;
    roomlist::Clipboard clip_;
    func::CodeDictionary classes_;
    pickers::RecordedCell recorded_;
    std::unique_ptr<platform::GridModel> model_;
    platform::GridView* view_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QButtonGroup* categories_ = nullptr;
    RoomListHeader* header_ = nullptr;
    QLineEdit* seekText_ = nullptr;
    QWidget* seekBar_ = nullptr;
    QCheckBox* shotCopy_ = nullptr;
    QPushButton* jump_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QWidget* commandButtons_ = nullptr;
    static constexpr int kEditItems = 13;
    QMenu* mnu_Edit_ = nullptr;
    QMenu* mnu_pop_Edit_ = nullptr;
    std::array<QAction*, kEditItems> editItems_[2]{};
    QAction* mnu_Close_ = nullptr;
    QAction* mnu_Edit_RoomSort_ = nullptr;
    std::vector<QPointer<QWidget>> hidden_;
    int category_ = 0;
    bool edit_ = false;
    bool taking_ = false;
    bool changed_ = false;
    bool closed_ = false;
};

} // namespace takeoff::ui
