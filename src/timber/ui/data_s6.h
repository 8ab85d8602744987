#pragma once
// The timber room list 木材部屋一覧 (`Data_S6`): the rooms of one of the
// three lists (内部, 外部, 雑) of the open project. In 参照 the user picks a
// room to open (移動, a double click) and copies, cuts, pastes and deletes
// whole rooms with their lines; in 編集 the grid is typed into and leaving
// 編集 writes the list in one transaction, renumbers and reloads it. The
// list edit holds the lock "18"; the room commands hold it while they run.
#include "masters/pickers/pick_receiver.h"
#include "platform/grid/gridmodel.h"
#include "timber/rooms.h"

#include "common/ui/modal_dialog.h"

#include <QMap>
#include <utility>

class QAction;
class QMenu;
class QRadioButton;
class QPushButton;

namespace app {
class OpenProject;
}
namespace platform {
class GridView;
}

namespace timber::ui {

class Data_S6 : public dialogs::ModalDialog, public pickers::PickReceiver {
    Q_OBJECT
public:
    Data_S6(app::OpenProject& project, ListKind kind, long long currentKey, QWidget* parent = nullptr);
    ~Data_S6() override;

    // After 移動: the chosen room (0 for a new room) and its list.
    bool moved() const { return moved_; }
    long long chosenKey() const { return chosen_; }
    ListKind kind() const { return kind_; }
    // Anything changed while the list was open.
    bool changed() const { return changed_; }

    // ---- the commands, for the buttons and the tests ----
    void switchList(ListKind kind);
    // 編集 (true) or 参照 (false); false when refused (the message shown).
    bool setEditMode(bool edit);
    bool editMode() const { return edit_; }
    // 移動 on the active row.
    void jump();
    void reload();
    // 部屋並び替え (編集 only): the rows by class, floor order and room
    // number; written when the list is next written. False when refused.
    bool sortRooms();
    // The rooms of the selected rows (reference mode).
    void copyRooms();
    void cutRooms();
    void pasteRooms();
    void deleteRooms();
    // 細目ｺﾋﾟｰ: the detail-code copy dialog for the timber take-off under
    // the list's lock "18" (refused while anybody edits the list, this
    // login included).
    void copyDetailCodes();
    // The edit commands by index as the menu and the keys give them:
    // 0 マスタ参照 (edit mode, the room name), 2 行追加 (50 more rows), 3
    // cut, 4 copy, 5 paste, 6 行挿入（空白）, 7 insert the copied rooms, 8
    // clear, 9 delete. In reference mode they act on whole rooms (3, 4, 7,
    // 9); in edit mode whole rows are rooms too (the list written first),
    // other selections the grid's cells (0, 3, 4, 5, 8). A cell command
    // that touches the class column carries the class code (column 16)
    // with the class.
    void editCommand(int index);
    // Whether the command is offered for the mode and selection.
    bool commandEnabled(int index) const;
    // The name pickers of マスタ参照 (nullptr: none).
    void setPickerCalls(pickers::PickerCalls* calls) { pickers_ = calls; }

    // ---- PickReceiver: a room name picked into column 5 (its code into 15) ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::TimberRoomList; }
    bool takesPicks() const override { return edit_; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override { return control == u"SS" ? &grid_ : nullptr; }
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override { changed_ = true; }
    platform::GridModel& grid() { return grid_; }
    // The file the cut and copied rooms are kept in between programs.
    static QString bufferPath();

protected:
    bool canClose(dialogs::CloseReason how) override;

private:
    void build();
    int missingRoomNo() const;
    // Column 16 of rows from..to set from the class code of column 1.
    void syncClassCodes(int fromRow, int toRow);
    // The class and floor drop-downs of the list's kind.
    void setLists();
    // An offered class as its cell shows it: the code right-aligned in 3, a
    // blank and the name; empty for a class the list does not offer.
    QString classText(int code) const;
    void syncSelectedClassCodes();
    bool writeList();
    std::vector<long long> selectedKeys() const;
    // Chk_LockE1_Delete: false, naming the holder, when another login has
    // one of the rooms open.
    bool roomsFree(const std::vector<long long>& keys);
    // The rooms deleted with their lines (inside a list lock).
    void removeRooms(const std::vector<long long>& keys);
    // Runs `f` under the list's lock "18" (in 編集 under the mode's own
    // unless `always`), then reloads the list.
    template <class F>
    bool underListLock(F f, bool always = false);

    app::OpenProject& project_;
    platform::GridModel grid_{17, 100};
    platform::GridView* view_ = nullptr;
    QRadioButton* lists_[3] = {};
    QRadioButton* modes_[2] = {};
    QPushButton* jump_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QAction* sort_ = nullptr;
    QAction* jumpItem_ = nullptr;
    QAction* cancelItem_ = nullptr;
    QWidget* roomButtons_ = nullptr;
    ListKind kind_;
    long long current_;
    pickers::PickerCalls* pickers_ = nullptr;
    pickers::RecordedCell recorded_;
    QMenu* popup_ = nullptr;
    QMap<QString, QString> classes_;
    // The columns and rows (less one) of the cell block copied last; -1
    // when the last copy was none.
    std::pair<int, int> copySpan_{-1, -1};
    long long chosen_ = 0;
    bool moved_ = false, edit_ = false, changed_ = false, setting_ = false;
};

} // namespace timber::ui
