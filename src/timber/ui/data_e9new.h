#pragma once
// The timber take-off screen 木材拾い (`Data_E9NEW`): one timber room at a
// time, its header in a one-row grid and its lines in the line grid, as a
// child window of the shell. Every move to another room and the close save
// the room and all of its lines first (one transaction); a failed save shows
// the error and keeps the grids and the room. The screen holds the lock "19"
// while it is open and the record lock of the room it shows.
//
// `ComH6_Main` is the timber command of the shell: it shows the room list
// (`Data_S6`) over the screen, whose 移動 opens the chosen room here.
#include "common/grid_rowops.h"
#include "common/ui/shell_child.h"
#include "masters/pickers/kikaku_host.h"
#include "masters/pickers/pick_receiver.h"
#include "platform/grid/gridmodel.h"
#include "timber/rooms.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <vector>

class MDI_data_main;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace app {
class OpenProject;
}
namespace platform {
class GridView;
struct GridKeyEvent;
}

namespace timber::ui {

class Data_E9NEW : public QWidget, public pickers::KikakuHost, public pickers::PickReceiver, public kyotu::ShellChild {
    Q_OBJECT
public:
    // The screen of the project in `shell`, made (and its lock "19" taken)
    // when none is open and `make`; nullptr when none is or a database error
    // was shown.
    // `kikaku` is the multi-line specification window (nullptr: none).
    // `pickers` the name pickers of the master references (nullptr: none).
    static Data_E9NEW* ofShell(MDI_data_main& shell, app::OpenProject& project, bool make,
                               pickers::KikakuCalls* kikaku = nullptr, pickers::PickerCalls* pickers = nullptr);
    // The shell's 木材拾い: the room list, then the chosen room.
    static void ComH6_Main(MDI_data_main& shell, app::OpenProject& project, pickers::KikakuCalls* kikaku = nullptr,
                           pickers::PickerCalls* pickers = nullptr);

    Data_E9NEW(MDI_data_main& shell, app::OpenProject& project, pickers::KikakuCalls* kikaku = nullptr);
    ~Data_E9NEW() override;

    // Shows the list over the screen and opens what it chose; a screen not
    // yet shown closes when the list is cancelled.
    void showList();
    // Saves the room shown, then opens room `key1` (0: a new room in list
    // `kind`). False when the save failed or the room is held by another
    // login (the message shown).
    bool openRoom(long long key1, ListKind kind);
    // Rec_E1 and Rec_E9: the grids into the tables. 0 saved, 1 nothing to
    // save, 2 refused or failed (the message shown, the grids kept).
    int save();
    // Moves to line `line` (1-based) of the room shown.
    void moveToLine(long long line);
    // The error list's jump: the room and line of a SEQNO opened and shown.
    // False when no room or line has it; a held room or a failed save shows
    // its message and answers true.
    bool jumpToSeqNo(long long seqNo);
    // The painting dialog of the active line; its close writes the painting
    // part back into the line.
    void openPainting();
    // The painting dialog while it is open (nullptr otherwise).
    QWidget* paintingDialog() const { return painting_.data(); }

    // The material and specification names (columns 4 and 6) take at most
    // `bytes` bytes: the project's name length, 32 or 64.
    void Set_NameMaxLen(int bytes);
    int nameMaxBytes() const;

    // The specification lines 2 to 20 of the active line in Frm_Kikaku.
    void openKikaku();

    // ---- the edit commands of the line grid (and, where said, the header) ----
    // They act on the grid that last had the focus (`lastGrid`). A code and
    // its name travel together; the painting part of a line (columns 22 to
    // 33) travels through the screen's own clipboard when the painting
    // column 19 is copied. Whole lines cut, cleared or deleted leave the
    // grid only: their detail codes (`細目`) go when the room is saved,
    // with the line, and an undo before the save brings both back.
    void editCopy();
    void editCut();
    void editPaste();
    void editClear();
    void insertBlankRows();
    void insertCopiedRows();
    // 行削除: after the question; whole rows only.
    void deleteRows();
    // 場所名称ｾｯﾄ: the header's place into columns 1 and 2 of the selected rows.
    void setPlaceName();
    // 細目ｸﾘｱ: after the question, the detail codes of the selected lines
    // are cleared in the database at once.
    void clearDetailCodes();
    // Undo of the last edit command (up to kUndoSteps back).
    void undo();
    bool canUndo() const { return !undo_.empty(); }
    static constexpr int kUndoSteps = 10;
    // マスタ参照 (F1): the picker of the recorded cell.
    void masterReference();
    // The menu ﾏｽﾀｰ: a name picker of `kind` (1..11) from the name master or
    // the project's additions.
    void openNamePicker(int kind, bool additions);
    // ﾏｽﾀｰ › 仕上ﾘｽﾄﾌｧｲﾙ: the project's finish-list library for reference
    // (brought forward when open); nullptr when it cannot be opened (the
    // message shown).
    QWidget* openLibraryReference();
    // F7: asks for a SEQNO and moves to its line, in this room or another.
    void seqJump();
    // Field_Change: false name display (名称表示), true code display (ｺｰﾄﾞ表示).
    void setCodeDisplay(bool code);
    bool codeDisplay() const { return codeDisplay_; }
    // Code_To_Name_E9: the name of the code in a code column of the row.
    void codeToName(int col, int row);
    // The text of header cell `col` after it is left: floors (2, 3, 10)
    // numeric right-aligned in two with leading zeros as blanks, else
    // left-aligned in two; the room name (5) and the 元No number (11)
    // with leading zeros as blanks; the place code (9) trimmed; the portion
    // (12) right-aligned in three. A blank cell stays as it is.
    static QString headerLeaveText(int col, const QString& text);
    // The Enter / Shift+Enter walk from (col, row); answers the target cell.
    static std::pair<int, int> enterTarget(int col, int row, bool back, bool codeDisplay);
    // The picker calls (nullptr: no master references).
    void setPickerCalls(pickers::PickerCalls* calls) { pickers_ = calls; }
    // The grid the edit commands act on: the line grid (true) or the header.
    bool lineGridActive() const { return lastGrid_ == 0; }
    void setLineGridActive(bool lines) { lastGrid_ = lines ? 0 : 1; }
    QMenu* editMenu() const { return editMenu_; }

    // ---- kyotu::ShellChild: its menus (編集, ﾏｽﾀｰ) shown in the shell's bar ----
    // Activated: the shell's own 木材拾い off, its state mirrored into the
    // screen's menus, the function keys in the status bar; deactivated:
    // the hints cleared.
    void Form_Activate() override;
    void Form_Deactivate() override;
    QMenuBar* screenMenuBar() const override { return menuBar_; }

    // ---- PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::Timber; }
    bool takesPicks() const override { return isEnabled(); }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override { updated_ = true; }

    // ---- KikakuHost: the lines 2 to 20 in the hidden columns 34 to 71 ----
    pickers::KikakuHostForm kikakuHostForm() const override { return pickers::KikakuHostForm::Timber; }
    platform::GridModel* kikakuGrid() override { return &lines_; }
    void kikakuWrittenBack(int row) override;

    long long currentKey() const { return room_.key1; }
    ListKind listKind() const { return kind_; }
    platform::GridModel& header() { return header_; }
    platform::GridModel& lines() { return lines_; }
    platform::GridView* lineView() const { return lineView_; }

    // Columns of the line grid.
    enum Col {
        cPlaceCode = 1, cPlaceName, cMatCode, cMatName, cSpecCode, cSpecName, cCost, cSummary, cMemo, cUnit, cUnitName,
        cTate, cYoko, cLength, cCount, cExtra, cLengthTotal, cVolume, cPaintMark, cAdjust, cSeq, cPaintCost, cPaintCode,
        cPaintName, cPaintSpecCode, cPaintSpecName, cPaintSummary, cShape, cPaintUnit, cInstruction, cPaintWidth,
        cPaintHeight, cPaintQty, cSpec2, cCode2 = cSpec2 + kSpecLines, cKey2 = cCode2 + kSpecLines
    };

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void loadRoom(const Room& r);
    void clearGrids();
    Room headerRoom() const;
    std::vector<Line> gridLines() const;
    void lineChanged(int col, int row);
    // A mouse release on the line grid: a single cell keeps the editor open
    // from cell to cell (permanent edit mode); a block within columns 1 to
    // 16 stays as it is; column 19 alone ends the permanent mode; any other
    // block turns it on with the cursor in column 16 of its first row.
    void linesReleased();
    void step(int delta);
    // After a move to a room: the header's first cell active with the
    // focus, the line grid from its first row.
    void focusHeader();
    // The line grid focused at its first row (the place name, its code in code display).
    void focusLines();
    // 前部屋 / 次部屋 enabled by the place of the room shown in its list.
    void updateMoveButtons();
    void deleteRoom();
    void release();
    void buildMenus();
    // F1, F7, F8 and F9 in either grid; true when the key was one of them.
    bool functionKey(int key);
    void lineKeyDown(platform::GridKeyEvent* e);
    void lineKeys(platform::GridKeyEvent* e);
    void headerKeyDown(platform::GridKeyEvent* e);
    void leaveLine(int col, int row, int newCol, int newRow);
    void leaveHeader(int col, int row);
    void lineTotals(int row);
    void specColour(int row);
    void afterPastedRow(int row, bool newLine);
    void pushUndo();
    void clearUndo() { undo_.clear(); }
    bool confirmDelete();
    void loadWidths();
    void saveWidths();
    void headerLists();
    void recordCell(const QString& control, int col, int row);

    MDI_data_main& shell_;
    app::OpenProject& project_;
    pickers::KikakuCalls* kikaku_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    platform::GridModel header_{13, 1};
    platform::GridModel lines_{cKey2, 120};
    platform::GridView* headerView_ = nullptr;
    platform::GridView* lineView_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    Room room_;
    ListKind kind_ = ListKind::Interior;
    bool loading_ = false;
    bool updated_ = false;
    bool released_ = false;
    QHash<QString, QString> unitNames_; // 単位ｺｰﾄﾞ -> 単位名称 of the unit master
    QStringList unitCodes_;             // the unit drop-down's codes by entry (entry 0 none)
    QMap<QString, QString> classes_;    // the finish classes of the list kind: code (3) -> name
    pickers::PickerCalls* pickers_ = nullptr;
    pickers::RecordedCell recorded_;
    QPointer<QWidget> painting_; // the painting dialog while it is open
    QMenu* editMenu_ = nullptr;
    QMenu* masterMenu_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    int lastGrid_ = 0; // 0 the line grid, 1 the header grid
    bool codeDisplay_ = false;
    // The painting clipboard: set by a copy that begins or ends in column 19.
    bool paintCopy_ = false;
    std::vector<QStringList> paintCopyBuf_;
    struct UndoStep {
        platform::TextSnapshot lines;
        int maxRows = 0;
    };
    std::vector<UndoStep> undo_;
};

} // namespace timber::ui
