#pragma once
// What the outline screens share as windows of the editing shell: a child
// window of the shell's area with its own menu bar, whose 拾い items run the
// shell's commands and whose ｳｨﾝﾄﾞｳ items arrange the shell's windows; the
// shell told when the screen opens and closes; a close (button, close box,
// the shell closing) that runs the screen's checks and save first and is
// refused, keeping everything typed, when they fail.
#include "app/lock_kind.h"
#include "common/grid_rowops.h"
#include "common/ui/shell_child.h"
#include "shell/shell_commands.h"

#include <QWidget>

class MDI_data_main;
class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace app {
class OpenProject;
}
namespace pickers {
class PickerCalls;
class PickReceiver;
} // namespace pickers

namespace outline {

// The row commands of the 編集 menu of the outline grids, in the menu's order.
enum class RowCommand { Cut = 0, Copy = 1, Paste = 2, InsertBlank = 3, InsertCopy = 4, Clear = 5, Delete = 6 };

class OutlineScreen : public QWidget, public kyotu::ShellChild {
    Q_OBJECT
public:
    OutlineScreen(MDI_data_main& shell, app::OpenProject& project, const QString& name, const QString& caption);
    ~OutlineScreen() override;

    // Puts the screen into the shell's area, maximised, and tells the shell.
    void showInShell();
    // The close: false when the checks or the save refused it.
    bool closeScreen();
    // The "閉じる" button: the child window closes (its checks and save first).
    void closeFromButton();

    QMenuBar* menuBar() const { return bar_; }
    // The shell's activation of its input screen: the shell's way into this
    // screen stays closed while it is open; leaving clears the key hints.
    void Form_Activate() override;
    void Form_Deactivate() override;
    QMenuBar* screenMenuBar() const override { return bar_; }
    // The name pickers the ﾏｽﾀｰ menu opens (none: its items stay disabled).
    void setPickers(pickers::PickerCalls* calls);
    pickers::PickerCalls* pickerCalls() const { return pickers_; }

protected:
    // The screen's checks and save; false keeps the screen open.
    virtual bool saveOnClose() = 0;
    // The body under the menu bar.
    QVBoxLayout* body() const { return body_; }
    // The 拾い menu: every command but `self` runs in the shell.
    void addHiroiMenu(shell::Cmd self);
    void addWindowMenu();
    // The ﾏｽﾀｰ menu: "名称ﾏｽﾀｰ(&A)" and "名称追加(&B)" with one item per open
    // kind, each naming this screen the calling screen with `receiver`; then
    // the items without action here ("用途ﾏｽﾀｰ(&D)" and "構造ﾏｽﾀｰ(&E)" only
    // with `useAndStructureItems`, as the outline-3 screens have them).
    void addMasterMenu(const QList<std::pair<QString, int>>& kinds, pickers::PickReceiver* receiver,
                       bool useAndStructureItems = false);
    // Opens the picker of an open kind from the name master or the additions.
    void openPicker(int openKind, bool master, pickers::PickReceiver* receiver);
    // Called before a picker opens (the screen records its cell).
    virtual void beforePick() {}
    // The one row delete of the outline grids: whole rows selected, the
    // question "行削除を行います。よろしいですか" answered OK; true when deleted.
    bool deleteRows(platform::GridModel& grid, Module2::GridRowHost* host);
    // A row command of the 編集 menu on `grid`, the plain way (a cut keeps
    // its rows in `copy`, a delete asks as deleteRows); false when the grid
    // is unchanged (a copy, a delete not done).
    bool applyRowCommand(RowCommand which, platform::GridModel& grid, Module2::CopyState& copy,
                         Module2::GridRowHost* host);
    // After an accepted save: the zoom buttons back, the key hints cleared,
    // the screen's lock given back.
    void releaseAfterSave(app::LockKind lockCode);
    QMenu* addMenu(const QString& objectName, const QString& title);
    // The 編集 menu of the outline-3 grids: "マスタ参照(&A)..." and the seven
    // row commands (cut, copy, paste, insert blank, insert copy, clear,
    // delete) as rowCommand.
    void addEditMenu();
    // The popup 編集２ on a grid and the mouse rules of the outline-3
    // grids: the row items (insert blank, insert copy, delete) follow a
    // whole-row selection on a right click (and on a release with
    // `rowItemsOnRelease`); a press ends cell editing, a release on one cell
    // starts it, and a selection reaching column `reachCol` moves the active
    // cell to column `moveTo` of its first row.
    void attachGridMouse(platform::GridView* view, int reachCol, int moveTo, bool rowItemsOnRelease);
    void setRowItemsEnabled(bool on);

public:
    QMenu* popEdit_ = nullptr; // 編集２

protected:
    virtual void rowCommand(RowCommand which) { (void)which; }
    virtual void masterReference() {}

    void closeEvent(QCloseEvent* e) override;

    MDI_data_main& shell_;
    app::OpenProject& project_;

private:
    QMenuBar* bar_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    bool closed_ = false;
    pickers::PickerCalls* pickers_ = nullptr;
    QList<QAction*> pickerActions_;
};

} // namespace outline
