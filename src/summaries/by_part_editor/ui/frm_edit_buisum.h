#pragma once
// The by-part summary editor window `FrmEditBuiSum`: the combination box
// `cmbKbn`, the column-order panel, the column grid `SS1` (rows 1 to 126 of
// each finish item), the unit and total strip `SS2` and the quantity grid
// `SS3` (seven room columns, then one column per finish item; column c of
// `SS1` and `SS2` is column c + 7 of `SS3`, and the three scroll together).
// The state and every write live in the editor object; the window shows it
// and hands the user's edits to it. What the closing needs of the program
// (the cost-item rows of outline 3, the summary run, the input-edit flag,
// the lock and the shell's menus) it asks of its host.
#include "app/name_kinds.h"
#include "common/ui/shell_child.h"
#include "finishlist/buisum_s1.h"
#include "masters/pickers/pick_receiver.h"
#include "summaries/by_part_editor/buisum_editor.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_dsps1.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QLabel;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace app {
class OpenProject;
}

namespace pickers {
class KikakuCalls;
}

namespace summaries::by_part_editor {
class QuantityEngine;
}

namespace summaries::by_part_editor::ui {

class dlg_EditBuiSumS4;
class dlg_EditBuiSumSuu;
class dlg_DspBuiSumSuuErr;
class dlg_EditBuiSumS1New;

class BuiSumHost {
public:
    virtual ~BuiSumHost() = default;
    // Data_A2New.CreateA2Data before the question of the close.
    virtual void createA2Data() = 0;
    // The summary run after Yes: false when it did not run (the close is
    // cancelled).
    virtual bool runSummaries() = 0;
    // No: the by-part summary flag of the input-edit check set to 2.
    virtual void summariesDeclined() = 0;
    // The window has closed: the lock given back, the shell's menus restored.
    virtual void closed() = 0;
    // The login of the session (the holder of rooms edited in the take-off).
    virtual QString login() const { return {}; }
    // The shell's progress panel: caption and bar at value of max; a max of
    // 0 hides it.
    virtual void progress(const QString& caption, int value, int max)
    {
        (void)caption, (void)value, (void)max;
    }
};

// Names picked from the masters land in the active cell of `SS1` (MstMeiSet).
// Its menus 編集 and ﾏｽﾀｰ are shown in the shell's bar while it is the
// active child.
class FrmEditBuiSum : public QWidget, public pickers::PickReceiver, public kyotu::ShellChild {
    Q_OBJECT
public:
    FrmEditBuiSum(std::unique_ptr<Editor> editor, BuiSumHost* host, QWidget* parent = nullptr);
    ~FrmEditBuiSum() override;

    Editor& editor() { return *editor_; }
    // Display: the initialisation and the combination list.
    void Display();

    // The controls, for the program and the tests.
    QComboBox* cmbKbn = nullptr;
    // 集計: the summary kind, "仕上拾い" and "ﾀｲﾌﾟ拾い"; shown only when the
    // project keeps the type take-off beside the floor-wise one.
    QComboBox* cboSyukei = nullptr;
    QLabel* lblSyukei = nullptr;
    QPushButton *cmdClose = nullptr, *cmdDspNoCode = nullptr, *cmdLeft = nullptr, *cmdRight = nullptr;
    // 一括変更 and, while it runs, 実 行 and ｷｬﾝｾﾙ: the order numbers typed
    // into row 3 of SS1 (the only cells open then) order the columns of
    // each part.
    QPushButton *cmdDspNoAll = nullptr, *cmdDspNoAllOK = nullptr, *cmdDspNoAllCan = nullptr;
    void DspNoAll_Start();
    void DspNoAll_End(bool apply);
    // 仕上表 部位頭出し: one entry a part of the columns; choosing one goes
    // to the part's first column (scrolled to the left edge from six
    // columns on).
    QComboBox* cmbBuiSrch = nullptr;
    void BuiSrch_Jump(int index);
    // 仕上表 表示ﾀｲﾌﾟ: type k shows the main finish and its first k - 1
    // materials in SS1.
    QComboBox* cmbDspRow = nullptr;
    void DspType_Set(int k);
    int dspType() const { return dspType_; }
    static constexpr int kDspTypes = 9;
    // The window's menus: 編集 (マスタ参照, 数量未入力仕上ﾘｽﾄ列削除,
    // 仕上ﾘｽﾄ表示) and ﾏｽﾀｰ (名称ﾏｽﾀｰ, 名称追加: 部屋, 材料, 規格).
    QMenuBar* screenMenuBar() const override { return menuBar_; }
    QAction* mnuEditMst = nullptr;
    // The pop-up menu of SS3 at cell (col, r): the quantity commands on a
    // quantity column, ﾏｽﾀｰ参照 and 仕上部屋編集 on the room columns; none
    // on the closing total rows or during the batch order change.
    QMenu* SS3_PopupMenu(int col, int r);
    QLabel* lblKbn = nullptr;
    platform::GridModel& SS1() { return *ss1_; }
    platform::GridModel& SS2() { return *ss2_; }
    platform::GridModel& SS3() { return *ss3_; }
    platform::GridView* SS1View() { return v1_; }
    platform::GridView* SS3View() { return v3_; }

    // cmbKbn_Click with entry `index`; false when refused or not asked for.
    bool chooseCombination(int index);
    // cboSyukei_Click with item `index` (0 仕上拾い, 1 ﾀｲﾌﾟ拾い); false when
    // refused or nothing changed.
    bool chooseSummaryKind(int index);
    // The close (save, order, question, summary run); false when it stays open.
    bool closeEditor();
    // The typed text of an SS1 cell, as the grid's change handler hands it on.
    void SS1_Change(int col, int row);
    // A unit chosen in row 1 of SS2 (Unit_Set); a text that names no unit
    // changes nothing.
    void SS2_Change(int col, int row);
    // The grids shown again from the editor.
    void showColumns();
    // The heading grids' row-header column as wide as the quantity grid's
    // room columns: column c of SS1 and SS2 stands above column c + 7 of SS3.
    void alignHeadings();
    // Ctrl+Alt+A / Ctrl+Alt+Z: every row of SS1 shown and open, or the edit layout.
    void SS1_RowDsp();

    // The pickers, and which list F1 opens first (1 the name master, else
    // the project's name additions).
    void setPickerCalls(pickers::PickerCalls* calls, int sanshoKind);
    // The multi-line specification window, for the finish-list dialog.
    void setKikakuCalls(pickers::KikakuCalls* calls) { kikaku_ = calls; }
    // 仕上ﾘｽﾄ表示: the read-only finish list of the item under the cursor,
    // which follows the cursor of SS1 and SS3 while it is open.
    void showFinishList();
    dlg_EditBuiSumDspS1* finishList() { return dspS1_; }
    QAction* mnuDspS1 = nullptr;

    // The formula engine of the quantity cells and the connection of the
    // error texts (none: the quantity grid cannot be edited).
    void setQuantityEngine(QuantityEngine* engine, platform::db::Connection* errorTexts);
    // Double-click on a quantity cell of SS3 (grid column col > 7, row r)
    // in formula mode: the pending edits saved, the formula dialog opened
    // with the shell disabled. None when refused.
    dlg_EditBuiSumSuu* openFormulaDialog(int col, int r);
    dlg_EditBuiSumSuu* formulaDialog();
    dlg_DspBuiSumSuuErr* errorList() { return errList_.get(); }
    // A quantity typed into SS3 (direct mode): written at once.
    void SS3_Change(int col, int r);
    // 仕上ﾘｽﾄ削除 on finish-item column c: the checks, the question, the
    // pending edits saved, the column deleted with its take-off; false when
    // refused or answered No.
    bool SList_Delete(int c);
    // 数量未入力仕上ﾘｽﾄ列削除: every column no room uses removed.
    bool SList_Purge();
    QAction *mnuSListDel = nullptr, *mnuSListPurge = nullptr;
    // 仕上ﾘｽﾄ選択 / 仕上ﾘｽﾄ選択解除: column c chosen as the source of a merge.
    bool SList_Select(int c);
    void SList_SelCancel();
    // 仕上ﾘｽﾄ合算: the chosen column merged into column c.
    bool SList_Merge(int c);
    QAction *mnuSListSel = nullptr, *mnuSListSelClear = nullptr, *mnuSListGas = nullptr;
    // What the finish-list dialog reads besides the project: the open
    // project (drop-down lists and classes), the name caches and the
    // project's finish-list file (either may be null).
    void setFinishListSources(app::OpenProject* project, const modMstBuf::MstBuf* names,
                              platform::db::Connection* library);
    // 仕上ﾘｽﾄ挿入: the pending edits saved, an empty column inserted at c
    // and the finish-list dialog opened on it; none when refused.
    dlg_EditBuiSumS1New* SList_Insert(int c);
    // 仕上ﾘｽﾄ編集: the pending edits saved and the finish-list dialog opened
    // on column c's item; none when refused.
    dlg_EditBuiSumS1New* SList_Edit(int c);
    dlg_EditBuiSumS1New* finishListDialog();
    QAction *mnuSListIns = nullptr, *mnuSListEdit = nullptr;
    // A room cell of SS3 changed (column 5 number, 6 name with its name
    // code, 7 count): written at once, or refused with the stored value put back.
    void SS3_RoomChange(int col, int r, const QString& value, const QString& nameCode);
    // 数量選択: the quantity of SS3's cell (col > 7, a room row) chosen for a
    // move, after the pending edits are saved; false when it cannot be.
    bool SS3_SuuSelect(int col, int r);
    void SS3_SuuSelClear();
    // 数量移動 to SS3's cell (col, r): the chosen quantity moved to that room.
    void SS3_SuuMove(int col, int r);
    QAction *mnuSuuSel = nullptr, *mnuSuuSelClear = nullptr, *mnuSuuMove = nullptr, *mnuSuuEdit = nullptr;
    // 仕上部屋編集 (mnu_BEdit1): the room dialog of the shown category and
    // class, after the pending edits are saved, with the shell disabled.
    // None when refused.
    dlg_EditBuiSumS4* openRoomDialog();
    dlg_EditBuiSumS4* roomDialog();
    QAction *mnuBEdit1 = nullptr, *mnuBEdit1Mst = nullptr, *mnuSEditMst = nullptr;

    // F1 on SS1 (マスタ参照): the material, specification or place picker of
    // the active row, opened on the 科目 of the material's name code.
    void openMasterReference();

    // PickReceiver: the screen takes the pick whole.
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::BuiSumEditor; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return {}; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override { editor_->EditFlg = -1; }
    void takePick(const pickers::Pick& pick) override;
    void takeLinkedPick(const pickers::LinkedPick& pick) override;

    // Enter in the summary-kind box goes on to the combination box.
    bool eventFilter(QObject* watched, QEvent* e) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showColumn(int col);
    void fillCombinations();
    void followCursor(int itemCol, dlg_EditBuiSumDspS1::IfClosed ifClosed);
    void Syukei_Sync();
    void SS3_KaiHeadSet();
    void buiSumClear();
    void moveActive(int dir);
    void enablePanels(bool on);
    void SS_LockColorSet();
    void paintModeColours();
    void BuiSrch_ListSet();
    void fitColumnGrid();
    void buildMenus();
    void openRoomNamePicker(bool master);
    void openNamePicker(meisho::NameTable table, bool master);
    bool failed(const std::optional<Refusal>& r);
    // A command refused (with its message naming `action`) while a finish
    // item or a quantity is chosen for a merge or a move.
    bool refusedWhileSelected(const QString& action);

    std::unique_ptr<Editor> editor_;
    BuiSumHost* host_;
    std::unique_ptr<platform::GridModel> ss1_, ss2_, ss3_;
    platform::GridView *v1_ = nullptr, *v2_ = nullptr, *v3_ = nullptr;
    bool loading_ = false;
    QMenuBar* menuBar_ = nullptr;
    QMenu* popup3_ = nullptr;
    QWidget* lastGrid_ = nullptr; // SS1 or SS3, whichever had the focus last
    int dspType_ = 3; // 主仕上 + 下地材２行 until another is chosen
    std::vector<int> buiSrchCols_; // the first column of each entry of cmbBuiSrch
    bool inSuuChange_ = false;
    bool closed_ = false;
    int shownIndex_ = -1;
    bool syukeiClick_ = false;
    dlg_EditBuiSumDspS1* dspS1_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    pickers::KikakuCalls* kikaku_ = nullptr;
    int sanshoKind_ = 0;
    QuantityEngine* engine_ = nullptr;
    platform::db::Connection* errorTexts_ = nullptr;
    std::vector<finishlist::ExpErr> expErr_; // ExpErr_Buf of the editor's dialogs
    QPointer<dlg_EditBuiSumSuu> suu_;
    QPointer<dlg_EditBuiSumS4> s4_;
    int selCol_ = 0, selRow_ = 0; // SuuSelBuf: the chosen quantity cell, 0 none
    int sListCol_ = 0;            // SListSelBuf: the column chosen for a merge, 0 none
    std::unique_ptr<dlg_DspBuiSumSuuErr> errList_;
    dlg_EditBuiSumS1New* openFinishListDialog(int c, bool isNew);
    QPointer<dlg_EditBuiSumS1New> s1_;
    app::OpenProject* project_ = nullptr;
    const modMstBuf::MstBuf* names_ = nullptr;
    platform::db::Connection* library_ = nullptr;
};

} // namespace summaries::by_part_editor::ui
