#pragma once
// 仕上表 beside the finish take-off (`Data_S1New`): the project's finish
// list in a finish-list grid of host kind 0, floating over the take-off.
// It opens in 参照 (read-only; a double click pastes the finish into the
// room open in the take-off), and has the modes 編集 (the list edited under
// the lock "58", the take-off disabled), 仕上ｺｰﾄﾞ振替 and 出力順変更.
//
// Leaving 編集, the part selector's save, 部位追加's save and closing in
// 編集 run the finish list's one save: the checks, then one transaction
// under the table lock of `O_仕上ﾘｽﾄB1` holding the list, the detail
// items, the take-off lines copying a changed finish and the input-edit
// flag. "58" is released and the take-off enabled again only after that
// commit; a failed save keeps 編集, the lock and every edit.
//
// The take-off is reached through S1TakeoffSide, which the take-off screen
// implements.
#include "finishlist/s1new_undo.h"
#include "finishlist/screen_colours.h"
#include "finishlist/ui/list_host.h"
#include "masters/pickers/pick_receiver.h"

#include <QWidget>
#include <array>

namespace app { class ProjectPicker; }
class QAction;
class QHBoxLayout;
class QVBoxLayout;
class QLineEdit;
class QMenu;

namespace finishlist {

class TakeoffPasteTarget;

// The take-off screen as the finish list beside it sees it.
class S1TakeoffSide {
public:
    virtual ~S1TakeoffSide() = default;
    // Where a double click pastes.
    virtual TakeoffPasteTarget& pasteTarget() = 0;
    // The open room's category (2 miscellaneous chooses the last part).
    virtual int roomCategory() const = 0;
    // The part code of the take-off grid's active line, or of the nearest
    // line above that has one, trimmed and right-aligned to three; "" none.
    virtual QString currentPartCode() const = 0;
    // Before 編集 or a list mode: the open room is checked and, when its
    // input changed, saved with its new finishes registered. False keeps
    // the list in 参照 (the take-off showed why).
    virtual bool leaveRoomForList() = 0;
    // The take-off form is disabled while the list is edited.
    virtual void setTakeoffEnabled(bool on) = 0;
    // After a save rewrote take-off lines: the open room shown again.
    virtual void redisplayRoom() = 0;
};

} // namespace finishlist

class Data_S1New : public QWidget, public finishlist::ui::ProjectListHost, public pickers::PickReceiver {
    Q_OBJECT
public:
    Data_S1New(app::OpenProject& project, finishlist::S1TakeoffSide& side, QWidget* parent = nullptr);
    ~Data_S1New() override;

    // The opening: grid, part list, options, 参照, and the part of the
    // take-off's current line chosen (which loads the list).
    void Load();
    void setPickerCalls(pickers::PickerCalls* calls) { pickers_ = calls; }
    // 他物件参照: another project's finish list, chosen in `picker`.
    void setProjectPicker(app::ProjectPicker* picker);
    // The button 他物件参照: this window hidden while the project is chosen
    // and for as long as the other list stays open; a cancelled choice
    // shows it again.
    void cmd_S1OtherDb_Click();

    finishlist::UndoSet& undoSet() { return undo_; }
    bool lockHeld() const { return lockHeld_; }

    // Reloads the part chosen in Combo1.
    void Combo1_Click() override;
    // In 編集: the list saved before another part is chosen; false keeps the part.
    bool Combo1_GotFocus() override;
    // 0 参照, 1 編集, 2 仕上ｺｰﾄﾞ振替, 3 出力順変更.
    void Option1_Click(int index) override;
    // 最新の情報に更新.
    void cmdDataUpd_Click();
    // 部位追加.
    void Command2_Click();
    // The list-mode buttons.
    void Com_Update_Click() override;
    void Com_Cancel_Click() override;
    // 名称表示 … 単価・備考表示.
    void setDisplayMode(finishlist::DisplayMode mode) override;
    // The double click of the grid.
    void SS_B1L_DblClick(int col, int row);
    // 絞込 (the filter bar of 参照) and its ｷｬﾝｾﾙ.
    void cmdSearch_Click();
    void cmdSearchCancel_Click();
    // 元に戻す / やり直す.
    void undo();
    void redo();
    // The closing checks and save; false keeps the window open.
    bool closeChecks();
    // マスタ参照 (and F1 in 編集): the picker of the active column, whose pick
    // lands in the cell recorded now.
    void mnu_Select_In_Click();
    // 行の追加: 100 more rows.
    void mnu_IR_Click();
    // 行挿入（空白）: as many blank rows as the selection spans, above it.
    void mnu_Insert_Spc_Click();
    // 行挿入（ｺﾋﾟｰ）: the rows copied last inserted above the selection.
    void mnu_Insert_Copy_Click();
    // 列幅を標準に戻す: the built-in widths of the display, stored.
    void mnu_StdColWidth_Click();
    // 拾い未使用データ検索 (編集 only): finishes no take-off line uses
    // marked red and, when the user agrees, removed from the grid.
    void FindListdata();
    // 細目ｺﾋﾟｰ: in 編集 the list saved first (編集 and "58" kept), then the
    // detail-copy dialog, then the part reloaded.
    void mnu_SaiCopy_Click();
    // 細目ｸﾘｱ (編集 only): the detail items of the selected lines cleared.
    void mnu_SaiCrear_Click();
    // The zoom 0..6 (50 % … 200 %), stored for the finish screens; the
    // shell's zoom buttons call it by name.
    void mnu_ViewZoom_Click(int index);
    // The zoom buttons: index 0 one step larger, 1 one step smaller than
    // the stored zoom (nothing at the ends).
    void Zoom_Click(int index);

    // The section of the window's stored place in TevQzApp.ini.
    static QString placementSection() { return QStringLiteral("仕上表参照表示位置"); }

    // ---- pickers::PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::FinishList; }
    bool takesPicks() const override;
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override { changedSinceOpen_ = true; }
    void saveUndo(const QString& control, bool keepRedo) override;
    void setKamokuContext(const QString& kamoku) override { kamokuContext_ = kamoku; }
    int editionCode() const override;

    // ---- finishlist::HostControls ----
    bool editModeChosen() const override;

    // ---- pickers::KikakuHost ----
    pickers::KikakuHostForm kikakuHostForm() const override { return pickers::KikakuHostForm::FinishList; }
    void kikakuWrittenBack(int row) override;

    // EXCEL材料名称貼り付け (0), EXCEL規格名称貼り付け (1),
    // EXCEL材料・規格名称貼り付け (2): names copied from a spreadsheet
    // (cells at TAB, lines at line breaks) into the material and spec name
    // cells from the active row down; 編集 only.
    void xlsPaste(int kind);

    QPushButton* cmdDataUpd = nullptr;
    QPushButton* cmd_S1OtherDb = nullptr;
    app::ProjectPicker* projectPicker_ = nullptr;
    QMenu* mnu_Edit = nullptr;
    QMenu* mnu_pop_Edit = nullptr;
    QAction* mnu_Close = nullptr;
    QAction* mnu_Edit_Undo = nullptr;
    QAction* mnu_Edit_Redo = nullptr;
    QAction* mnu_Cut = nullptr;
    QAction* mnu_Copy = nullptr;
    QAction* mnu_Paste = nullptr;
    QAction* mnu_Clear = nullptr;
    QAction* mnu_Delete = nullptr;
    QAction* mnu_Select_In = nullptr;
    QAction* mnu_IR = nullptr;
    QAction* mnu_Insert_Spc = nullptr;
    QAction* mnu_Insert_Copy = nullptr;
    QAction* mnu_StdColWidth = nullptr;
    QAction* mnu_SaiCopy = nullptr;
    QAction* mnu_SaiCrear = nullptr;
    QAction* mnu_KikakuIn = nullptr;     // 規格複数入力(&M)
    QAction* mnu_pop_KikakuIn = nullptr; // 規格複数入力
    std::array<QAction*, 3> mnu_Xls{};   // the three spreadsheet pastes
    QAction* mnu_Line4 = nullptr;
    QAction* mnu_FindList = nullptr;
    QPushButton* cmdClearClip = nullptr;
    QAction* mnu_pop_Insert_Spc = nullptr; // the pop-up's own items (their captions differ)
    QAction* mnu_pop_Insert_Copy = nullptr;
    std::array<QPushButton*, 2> Zoom{};     // one step larger, one step smaller
    std::array<QAction*, 4> mnu_Disp{}; // 名称, ｺｰﾄﾞ, 細目, 単価・備考
    QAction* mnu_Serch = nullptr;        // 検索, captioned 絞込 in 参照
    QAction* mnu_Replace = nullptr;      // 置換 (編集 only)
    QWidget* fraSearchTop = nullptr;     // the filter bar, shown by 絞込
    std::array<QRadioButton*, 3> optSearchKind{}; // 規格, 材料, 場所
    QLineEdit* txtSearchKey = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdSearchCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Active: the shell's status bar shows the keys of the finish list.
    void changeEvent(QEvent* e) override;

private:
    void build();
    void zoomChosen(int index) override { mnu_ViewZoom_Click(index); }
    void loadPart();
    void preselectPart();
    void cellEdited(int col, int row);
    void blockEdited(const platform::CellRange& block) override;
    void snapshot();
    void restartUndo() override;
    void setChecked(int index);
    // Grid, menus and buttons of the mode (参照 or 編集; list modes aside).
    void applyMode(int index);
    bool checkList();
    // The one save; true when saved (or nothing to save).
    bool saveList();
    // 編集 or a list mode begins: the room left, "58" taken.
    bool enterLocked();
    void leaveLocked();
    void endListMode();
    void renumber(int order) override;
    void blockCommand(int which);
    void masterRefKey(bool) override { mnu_Select_In_Click(); }
    void replacedByDialog() override;
    void detailSearchKey() override;
    bool debugColumnsKey() const override { return true; }
    // The default size and place, then the stored one.
    void place();
    QVBoxLayout* top_ = nullptr;
    QHBoxLayout* firstRow_ = nullptr;
    QWidget* tools_ = nullptr; // the buttons that go to a second row in a narrow shell
    // The zoom applied again after rows were added or inserted (rows and
    // columns re-scaled).
    void reapplyZoom();
    bool rowsEditable() const;

    finishlist::S1TakeoffSide& side_;
    finishlist::UndoSet undo_;
    pickers::PickerCalls* pickers_ = nullptr;
    bool closing_ = false;
    bool changedSinceOpen_ = false; // B1UpdFlg
    bool rowOp_ = false;            // rows added or inserted: the zoom re-scales columns too
    pickers::RecordedCell recorded_;
    QString kamokuContext_;         // the 科目 the last material or spec pick used
    finishlist::ScreenColours colours_; // the column colours read at opening
};
