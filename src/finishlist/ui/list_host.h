#pragma once
// What every finish-list host screen shares (仕上表 Data_B1New, the list
// beside the take-off Data_S1New, the library Data_SL): the grid and its
// engine, the part combo with its part codes, the sort buttons, the 細目
// selector, the display-mode label with the menu items of the modes, the
// child-row button, and the engine's HostControls over them.
//
// ListHost is no QObject: the screens derive from different widget classes
// (a window, a modal dialog) and take it as a second base; the screen
// widget it is given parents its controls and carries its connections.
// ProjectListHost adds what the two hosts of the open project's list
// share: the mode buttons, the list-mode buttons and their runs, the
// checks' remedy text, 部位追加 and the names of codes.
#include "common/grid_rowops.h"
#include "common/ui/findreplace.h"
#include "finishlist/engine.h"
#include "finishlist/engine_keys.h"
#include "finishlist/save.h"
#include "masters/pickers/kikaku_host.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QBoxLayout;
class QMenu;
class QMenuBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace app {
class OpenProject;
}
namespace platform {
class GridView;
struct GridKeyEvent;
}

namespace func {
class DispCheckFrame;
struct ZoomFactor;
}

namespace pickers {
class PickerCalls;
}

namespace finishlist::ui {

// The zoom index stored for the finish screens (100 % when none is stored).
int storedZoom();

// The column widths stored for display `mode` of a finish-list grid
// applied, when that display has any stored.
void applyStoredWidths(platform::GridModel& grid, DisplayMode mode);

// The name of a code of kind `kind` in the open project ("" when none or
// when the names cannot be read).
QString projectCodeName(app::OpenProject& project, int kind, const QString& code);

class ListHost : public HostControls {
public:
    ListHost(QWidget& screen, int hostKind);
    ~ListHost() override;
    ListHost(const ListHost&) = delete;
    ListHost& operator=(const ListHost&) = delete;

    Engine& engine() { return *engine_; }
    platform::GridModel& grid() { return *grid_; }
    platform::GridView* view() const { return SS_B1L; }

    // A part chosen in Combo1 (after the shown one was saved) and the save
    // before another part is chosen (false keeps the part).
    virtual void Combo1_Click() = 0;
    virtual bool Combo1_GotFocus() = 0;
    // A display mode from the menus or the function keys.
    virtual void setDisplayMode(DisplayMode mode) = 0;

    // ---- HostControls ----
    void setPartList(const QStringList& texts, const QStringList& codes) override;
    QString chosenPartCode() const override;
    void showDisplayMode(DisplayMode mode) override;
    void showDetailSelector(bool on, const QStringList& classItems) override;
    int detailClassChoice() const override;
    bool detailKindTicked(int kind) const override;
    // The editing shell's progress panel (none outside the shell).
    void progress(const QString& caption, int value, int max) override;
    // The status-bar key hints of input screen `screenNo` on the editing
    // shell the window belongs to (none outside the shell).
    void statusHints(int screenNo);

    // Controls (named as the screens name them); those a host does not
    // build stay null.
    QComboBox* Combo1 = nullptr;
    QPushButton* Command2 = nullptr;
    std::array<QRadioButton*, 3> Option2{};
    QWidget* FrameS = nullptr;
    QComboBox* SSKbn = nullptr;
    std::array<QCheckBox*, 4> ChkS{};
    QLabel* Lbl_DspMode = nullptr;
    QLabel* Lbl_IMode = nullptr;
    QPushButton* cmdChildSaiOnOff = nullptr;
    platform::GridView* SS_B1L = nullptr;
    std::array<QAction*, 7> mnu_ViewZoom{}; // 表示 › ズーム: 50% … 200%

    // The name-width check panel: how the active material or spec name
    // breaks into the printed lines of the project's output version. F4 on
    // such a name turns the switch on or off; while it is on, the panel sits
    // over the cell whenever its editing starts and follows the typed text.
    // A click on the panel hides it. Hosts without it leave it null.
    void ps_ShowDispCheck();
    func::DispCheckFrame* fraDispCheck = nullptr;
    bool blnDispCheck = false;

protected:
    // ---- building (each adds its controls to `row`) ----
    void addPartCombo(QBoxLayout* row);
    void addPartButton(QBoxLayout* row);
    // The sort buttons ｺｰﾄﾞ, 名称, 場所 in a frame captioned `caption`.
    void addSortFrame(QBoxLayout* row, const QString& caption);
    void addDetailSelector(QBoxLayout* row);
    // Lbl_DspMode with `caption`, and the hidden mode letter.
    void addModeLabels(QBoxLayout* row, const QString& caption);
    void addChildDetailButton(QBoxLayout* row);
    void addGridView(QBoxLayout* top);
    // The name-width check panel over the grid (after addGridView).
    void addDispCheck();
    // 表示(&V) › ズーム with its seven items, which call zoomChosen.
    void addZoomMenu(QMenuBar* bar);
    // A zoom item chosen (index 0..6).
    virtual void zoomChosen(int /*index*/) {}
    // A column width the user sets is stored for the display shown.
    void storeWidthsWhenChanged();
    // The menu items that choose a display mode, disabled while it is shown.
    void setDisplayActions(std::vector<std::pair<DisplayMode, QAction*>> actions)
    {
        displayActions_ = std::move(actions);
    }

    // ---- shared routines ----
    // The grid a pick lands in: SS_B1L by that name, else none.
    platform::GridModel* pickGridNamed(const QString& control);
    // After a pick wrote (col, row) of SS_B1L: the names of a code column
    // (for CodeToName) and the row marked changed; false for another control.
    bool pickWritten(bool codeToName, const QString& control, int col, int row);
    // Zoom `index` (0..6) chosen: its menu item checked, `zoom` set and the
    // index stored; the grid's rows and font scaled (with `rowOp`, after rows
    // were added or inserted, the columns too). False for an index out of range.
    bool zoomGrid(int index, func::ZoomFactor& zoom, bool rowOp);
    // The widths stored for the display shown, when the display has any.
    void loadStoredWidths();
    // 列幅を標準に戻す: the built-in widths of the display shown, stored.
    void resetWidths(int editionCode);

    // The display mode the mode letter shows (names when it shows none).
    DisplayMode shownDisplayMode() const;
    // The sort button chosen: 0 code, 1 name, 2 location.
    int chosenSort() const;
    // The sort of the shown part by button `kind`; the undo history restarts.
    void sortChosen(int kind);
    // After the load of a part: the first row active, the display mode of
    // the letter laid out (with `tankaBiko` false, 単価・備考表示 is left as
    // the load left it) and one part sorted by the chosen button.
    void layoutLoaded(bool tankaBiko = true);
    // After an edit of (c, r): what leaving the cell commits (B1L_LeaveCell).
    void codeEdited(int c, int r);
    // After a block edit: the rows of the block and the rows around it
    // marked changed (a row emptied as a whole leaves its finish to them).
    void markBlockChanged(const platform::CellRange& block);
    // The user's choice of Combo1 position `index`: the shown part saved
    // first; a refused save or a refused choice keeps the shown part.
    void partActivated(int index);
    // A part added by 部位追加 appended to the part list and chosen (its
    // lines loaded).
    void appendPart(const QString& text, const QString& code);
    // The opening's choice: an empty list opens on 全件, a list with lines
    // with no part chosen and the grid disabled.
    void openFirstPart(bool empty);
    // The edit menu's block commands (0 copy, 1 cut, 2 paste, 3 clear) on
    // the selection with the code and name pairs kept together; a cut,
    // paste or clear of a cell block puts the key columns of its rows back
    // (those the display mode does not show, SEQ and the hidden state), and
    // the host hears of the change once, after that.
    void blockOp(int which);
    // The row commands of the edit menu on the selection (the screen checks
    // that rows may be edited). 行挿入（空白）: as many blank rows as the
    // selection spans inserted above it, the row above marked. 行削除: after
    // "行削除を行います。よろしいですか" (OK) the selected whole rows leave the
    // grid (its row count stays) and the finish that kept lines of them is
    // marked, so that the save rewrites it with its detail items. 行挿入
    // （ｺﾋﾟｰ）: the rows of the last whole-row copy inserted above the
    // selection, each a line of its own. False when nothing changed.
    bool insertBlankRows();
    // Copy (0), cut (1), paste (2) or clear (3) of the edit menu in the
    // cell editor of the active cell (no block selected) with text selected
    // in it: the command works on that text where the column's rule says so
    // (EditorActsOnPair; a paste of one copied cell or of outside text
    // replaces the selection) and the row is marked as edited. False leaves
    // the command to blockOp: no editor, a block, nothing selected in the
    // editor, or a column whose pair goes.
    bool editorTextCommand(int which);
    // The keys of the edit menu's clipboard commands: the standard copy, cut
    // and paste keys (Ctrl+C, Ctrl+X, Ctrl+V, and Ctrl+Insert, Shift+Delete,
    // Shift+Insert) and Ctrl+K for ｸﾘｱ, pressed on the grid, its viewport or
    // in its cell editor, are kept from every shortcut of the window (the
    // editor's own text keys and other windows' menu items alike) and run
    // the host's menu item of the command (numbered as editorTextCommand),
    // when the menu, set for the active cell and the selection, offers it.
    // A host without such an item leaves the key to the grid.
    virtual QAction* clipboardAction(int /*which*/) { return nullptr; }
    // The edit menu's items set for the active cell and the selection.
    virtual void refreshEditMenu() {}
    // ｸﾘｯﾌﾟﾎﾞｰﾄﾞｸﾘｱ: the copied block forgotten and the clipboard emptied.
    void clearCopy();
    bool deleteSelectedRows();
    bool insertCopiedRows();
    // What the last copy took, shared with the other grids of the program
    // (a host without a project keeps its own).
    virtual Module2::CopyState& copyState() { return ownCopy_; }
    // The screen that re-applies its zoom after rows left the grid (none:
    // no zoom step).
    virtual Module2::GridRowHost* rowHost() { return nullptr; }
    // A block changed by the user (a paste, cut or clear).
    virtual void blockEdited(const platform::CellRange& /*block*/) {}
    // True while blockOp runs: the host leaves the change to it.
    bool inBlockOp() const { return inBlockOp_; }

    // The search and replace dialog over the name columns of the grid in
    // its mode (検索, 置換 or the 細目 search); one replace dialog and one
    // 細目 search per screen, shown again when open.
    kyotu::ReplaceDialog* openReplaceDialog(kyotu::ReplaceDialog::Mode mode);
    // Cells were replaced through the dialog (their rows are marked changed).
    virtual void replacedByDialog() {}
    // The dialogs closed with the screen.
    void closeReplaceDialogs();

    // The host's undo history starts again from the grid as it is.
    virtual void restartUndo() {}
    // Around an operation that moves the grid's rows (the sort): what the
    // host keeps in step with the rows (the specification window) is
    // written back before (`before`) and follows the active row after.
    virtual void rowsMoving(bool before) { (void)before; }
    // F1 in 編集: マスタ参照 of the active cell, its picker searching for the
    // cell's text with Shift (hosts without pickers: nothing).
    virtual void masterRefKey(bool withText) { (void)withText; }
    // F4 in 編集 on a material or spec name: the check panel on or off.
    virtual void nameCheckKey()
    {
        if (fraDispCheck)
            ps_ShowDispCheck();
    }
    // F4 on a name also outside 編集 (a read-only host has no other way to it).
    virtual bool nameCheckInAnyMode() const { return false; }
    // F7: the jump to a line by its SEQ number (hosts without it: nothing).
    virtual void seqJump() {}
    // Ctrl+Alt+S: the detail-item search (hosts without it: nothing).
    virtual void detailSearchKey() {}
    // Ctrl+Alt+B shows every column, hidden ones too, after a notice.
    virtual bool debugColumnsKey() const { return false; }
    // The display switch of F6, F8, F9 and F11 (the host saves first where
    // it must).
    virtual void displayKey(DisplayMode mode) { setDisplayMode(mode); }

    // ---- the grid's keys (connected by addGridView) ----
    void gridKeyDown(platform::GridKeyEvent* e);
    void gridKeyPress(platform::GridKeyEvent* e);
    // A drop-down closed: 編集 goes on with the cell in edit and blocks selectable.
    void gridComboClosed(int c, int r, bool changed);
    // The edit menu states for the active cell and the selection.
    EditMenuState editMenuState(bool popup) const;

    QWidget& screen_;
    std::unique_ptr<platform::GridModel> grid_;
    std::unique_ptr<Engine> engine_;
    QStringList partCodes_;
    int chosenIndex_ = -1;
    bool loading_ = false;

private:
    void dispCheckEditMode(int c, bool on);

    std::vector<std::pair<DisplayMode, QAction*>> displayActions_;
    QMetaObject::Connection checkFollow_;
    QPointer<kyotu::ReplaceDialog> replace_, detailSearch_;
    Module2::CopyState ownCopy_;
    int lastKey_ = 0;
    bool inBlockOp_ = false;
};

class ProjectListHost : public ListHost, public pickers::KikakuHost {
public:
    ProjectListHost(QWidget& screen, int hostKind, app::OpenProject& project);

    app::OpenProject& project() { return project_; }

    // The multi-line specification window, when the program has it.
    void setKikakuCalls(pickers::KikakuCalls* calls) { kikaku_ = calls; }
    // 規格複数入力(&M): the window on the line of the active row (read-only
    // outside 編集).
    void mnu_KikakuIn_Click();
    // Whether 規格複数入力 is offered: the program has the window, the grid
    // is enabled, no list mode runs and the display is not ｺｰﾄﾞ表示.
    bool kikakuOffered() const;

    // ---- pickers::KikakuHost: a line's spec lines are its continuation rows ----
    pickers::KikakuHostForm kikakuHostForm() const override { return pickers::KikakuHostForm::FinishList; }
    platform::GridModel* kikakuGrid() override { return grid_.get(); }
    // 編集 with no list mode.
    bool kikakuEditable() const override;
    int kikakuLineRow(int row) const override;
    bool kikakuRowTakesLines(int row) const override;
    pickers::kikaku::Boxes kikakuBoxes(int row) override;
    pickers::kikaku::Lines kikakuLines(int row) override;
    // Rows added or removed below the line; kikakuWrittenBack(row) when a
    // text changed.
    int kikakuWriteLines(int row, const pickers::kikaku::Lines& lines) override;

    // The mode buttons (参照, 編集, 仕上ｺｰﾄﾞ振替, 出力順変更) and the list-mode
    // buttons (実行, ｷｬﾝｾﾙ, 初期, 100).
    virtual void Option1_Click(int index) = 0;
    virtual void Com_Update_Click() = 0;
    virtual void Com_Cancel_Click() = 0;
    void Com_ReNum_Click();
    void Com_100_Click();

    // ---- HostControls ----
    QString codeName(int kind, const QString& code) override;

    // The project's part names changed (名称追加 closed): the names read
    // again, the part choice and the grid's part lists rebuilt, the part
    // shown kept chosen. The lines shown stay as they are.
    void partNamesChanged();

    std::array<QRadioButton*, 4> Option1{};
    QPushButton* Com_Update = nullptr;
    QPushButton* Com_Cancel = nullptr;
    QPushButton* Com_ReNum = nullptr;
    QPushButton* Com_100 = nullptr;

protected:
    void addModeButtons(QBoxLayout* row);
    void addListModeButtons(QBoxLayout* row);
    // Shows the list-mode buttons of the engine's list mode (or hides them).
    void showListModeButtons(bool on);

    // The opening shared by the project's hosts: the 細目 columns, the
    // finish classes, edition, colours, names, drop-downs and options.
    // The grid's redraw is left off.
    void prepareLoad();
    // The chosen part loaded from the project and laid out (layoutLoaded);
    // false without a project database.
    bool loadRows(bool tankaBiko = true);
    // The remedy text of the checks' unit message.
    QString checkRemedy();
    // The question of 実行 and the write of the list mode under the table
    // lock; true when written.
    bool runListMode();
    // 初期 (order 0, after its question) and 100 (order 1).
    virtual void renumber(int order) = 0;
    // The renumbering under the table lock; true when done.
    bool runRenumber(int order);
    // Closing in a list mode: the question whether to leave it unwritten.
    bool confirmLeaveListMode();
    // 部位追加's dialog: true when a part was added and chosen (loaded).
    // `refresh` runs after the dialog whether or not a part was added.
    template <class Refresh> bool addPart(Refresh refresh)
    {
        QString text, code;
        const bool added = askPart(text, code);
        refresh();
        if (added)
            appendPart(text, code);
        return added;
    }
    // The one save of the list with user input blocked; Failed keeps
    // every edit.
    SaveResult runSave();
    Module2::CopyState& copyState() override;
    // Marks the active row changed (what it holds is saved whether or not
    // its edit was committed).
    void markActiveRow();
    void seqJump() override;
    // F6, F8, F9, F11: the shown list saved first (in 編集).
    void displayKey(DisplayMode mode) override;
    // The learning master read for the fill (when its switch is on), and
    // the merge of the project's names into it (when its switch is on).
    void loadLearning();
    void mergeLearning();
    // The names the load reads, and their release at closing.
    void releaseNames();

    // The specification window follows the grid's active row (the grid's
    // leave-cell event): the lines written back into the row left, then
    // the window moved to the new row; when the write-back added or
    // removed rows above the new row, the move goes to where that row
    // went instead.
    void kikakuLeaveCell(int row, int newCol, int newRow, bool* cancel);
    // Written back before a row operation (`before`), moved to the active
    // row after it.
    void kikakuFollow(bool before);
    // The window closed (its lines written back first) when it serves this
    // screen.
    void kikakuClose();
    void rowsMoving(bool before) override { kikakuFollow(before); }

    app::OpenProject& project_;
    bool lockHeld_ = false;
    pickers::KikakuCalls* kikaku_ = nullptr;

private:
    bool askPart(QString& text, QString& code);
    bool kikakuFollowing_ = false;
};

// The row and block items of a host's pop-up edit menu, in the edit menu's
// order: `rows` (行の追加, 切り取り, ｺﾋﾟｰ, 貼り付け, 行挿入（空白）), the
// pop-up's own 行挿入(ｺﾋﾟｰ)(&I) (answered, for the host to connect), ｸﾘｱ,
// 行削除 and the three spreadsheet pastes, each group after a separator.
QAction* addPopupEditItems(QMenu& popup, const std::array<QAction*, 5>& rows, QAction* clear, QAction* remove,
                           const std::array<QAction*, 3>& xls);

// The 細目 selector of 細目表示 (hidden): the frame "細目欄選択表示" with
// the class choice `classes` ("仕上区分") and the four kinds ticked.
QWidget* makeDetailSelector(QWidget* parent, QComboBox*& classes, std::array<QCheckBox*, 4>& kinds);

// The name-width check panel of a finish-list grid shown in `view` on
// `screen`: placed over the active cell with `text` (shown when `show`);
// after its switch was turned (`on`), over the active cell when that holds
// a material or spec name; at the start (`show`) or end of an edit, over
// the edited cell following what is typed (`follow` holds that link).
bool isNameCheckColumn(int c);
void placeNameCheck(QWidget& screen, platform::GridView& view, func::DispCheckFrame& frame, int version,
                    const QString& text, bool show);
void toggledNameCheck(QWidget& screen, platform::GridView& view, func::DispCheckFrame& frame, int version, bool on);
void followNameCheck(QWidget& screen, platform::GridView& view, func::DispCheckFrame& frame, int version, bool show,
                     QMetaObject::Connection& follow);

// Opens the picker a cell's マスタ参照 chose, for the caller already set: the
// cost-item, material and spec pickers start from the row's cost item.
void openMasterRef(pickers::PickerCalls& p, const MasterRefTarget& t);

} // namespace finishlist::ui
