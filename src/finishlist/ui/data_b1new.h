#pragma once
// The finish list screen 仕上表: the finish list of the open project, one
// part at a time or all parts, in a finish-list grid of host kind 2. The
// screen is a thin widget over finishlist::Engine: it owns the grid and
// its controls, forwards the user's actions, and runs the checks and the
// one save of the engine at the part change, the mode switch and closing.
// While it is open its login holds the finish-list lock "58" on the
// project.
#include "common/code_text.h"
#include "common/grid_rowops.h"
#include "common/ui/findreplace.h"
#include "common/ui/pickers.h"
#include "common/ui/shell_child.h"
#include "common/zoom.h"
#include "finishlist/ui/list_host.h"
#include "masters/pickers/pick_receiver.h"

#include <QPointer>
#include <array>
#include <QWidget>

namespace app { class ProjectPicker; }
class QAction;
class QMenu;

class Data_B1New : public QWidget,
                   public finishlist::ui::ProjectListHost,
                   public pickers::PickReceiver,
                   public Module2::GridRowHost,
                   public kyotu::ShellChild {
    Q_OBJECT
public:
    Data_B1New(app::OpenProject& project, QWidget* parent = nullptr);
    ~Data_B1New() override;

    // The opening: the lock "58", the grid's columns, the part list, the
    // first layout. A project without lines opens on all parts.
    void Load();
    // The pickers and the specification window, when the program has them.
    void setPickerCalls(pickers::PickerCalls* calls) { pickers_ = calls; }
    // 他物件参照: another project's finish list, chosen in `picker`.
    void setProjectPicker(app::ProjectPicker* picker);

    // Reloads and lays out the chosen part (the undo history restarts).
    void B1L_Redisplay() { loadPart(); }

    // A part chosen in Combo1 (the list of the old part saved first).
    void Combo1_Click() override;
    // Saves the shown list before another part is chosen: false when the
    // checks or the save refused (the part stays).
    bool Combo1_GotFocus() override;
    // The mode buttons: 1 編集, 2 仕上ｺｰﾄﾞ振替, 3 出力順変更.
    void Option1_Click(int index) override;
    // The checks and the save of the list.
    bool B1New_DataChk();
    bool B1New_DataUpd();
    // 部位追加: the list is checked and saved, then a part chosen in Add_Bui
    // is appended to the part list and chosen.
    void Command2_Click();
    // 検索 (Search) and 置換 (Replace): the find-and-replace dialog over the
    // grid (non-modal); each replacement is an undo step, replace-all one
    // step for all.
    kyotu::ReplaceDialog* openReplace(kyotu::ReplaceDialog::Mode mode = kyotu::ReplaceDialog::Replace);
    // 置換(全角→半角) (Half) and 置換(半角→全角) (Full), after the
    // question: the names of every row without blanks in that width.
    void nameWidthConvert(func::WidthMode mode);
    // Ctrl+Alt+S in the grid: the dialog's 細目検索 (a line by its 科目 and
    // the 細目 code in one of its 細目 columns; non-modal).
    kyotu::ReplaceDialog* openDetailSearch();
    // The list-mode buttons 実行, ｷｬﾝｾﾙ, 初期 and 100.
    void Com_Update_Click() override;
    void Com_Cancel_Click() override;
    // A display mode from the menus (1 名称, 2 ｺｰﾄﾞ, 4 細目, 5 単価・備考):
    // the list is saved first when it leaves or enters 細目表示.
    void setDisplayMode(finishlist::DisplayMode mode) override;
    // 行の追加: 100 rows more, sized and lettered at the zoom in use.
    void mnu_IR_Click();
    // 行挿入（空白）: as many blank rows as the selection spans inserted
    // above it; the row above is marked; the undo history restarts.
    void mnu_Insert_Spc_Click();
    // 行削除: after "行削除を行います。よろしいですか" (OK) the selected whole
    // rows leave the grid; the finish that keeps lines of them is marked, so
    // that the save rewrites it (the detail items of the lines that are gone
    // go with that save); the undo history restarts.
    void mnu_Delete_Click();
    // 行挿入（ｺﾋﾟｰ）: the rows of the last whole-row copy inserted above the
    // selection, each a line of its own; the undo history restarts.
    void B1L_InsertCopy();
    // ズーム (index 0..6: 50 % to 200 %): the zoom is stored and applied to
    // the row heights (the column widths too in a re-application after a
    // row operation, which first undoes the zoom in use).
    void mnu_ViewZoom_Click(int index);
    // kyotu::ShellChild: the shell's zoom goes to the list; its menus are shown in the shell's bar.
    bool zoomsItself() const override { return true; }
    void zoomTo(int index) override { mnu_ViewZoom_Click(index); }
    QMenuBar* screenMenuBar() const override;
    void Form_Activate() override;
    // The shell whose commands follow the screen: its entries of the finish
    // list, the take-off and the overview table off while the list is open.
    void setMenuHost(kyotu::TypeMenuHost* host) { menuHost_ = host; }
    // Repaints the grid's colours from the settings.
    void Color_Set();
    // ---- Module2::GridRowHost ----
    void reapplyZoom(Module2::RowOpMode mode) override;
    Module2::GridRowHost* rowHost() override { return this; }
    const func::ZoomFactor& zoom() const { return zoom_; }
    // The closing checks and save; false keeps the screen open.
    bool closeChecks();
    // マスタ参照: the picker of the active cell's column (name additions or
    // the name master, the 科目 from the row), its pick written back into
    // that cell.
    void B1L_MstSansyo();
    // The name menus ﾏｽﾀｰ › 名称ﾏｽﾀｰ / 名称追加 / 単位ﾏｽﾀｰ: the picker of name
    // kind `kind` from the name master or the name additions; 科目, 材料
    // and 規格 open on the 科目 of the active row and pick into its cell.
    void B1L_SansyoCodeSet(int kind, bool additions);

    // The width in pixels that shows every column of the current layout
    // (row headers, frame and scroll bar included); sizeHint() is it,
    // bounded by the screen.
    int gridFitWidth() const;
    QSize sizeHint() const override;

    // ---- finishlist::HostControls ----
    bool editModeChosen() const override;

    // ---- pickers::PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::FinishListByPart; }
    bool takesPicks() const override;
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override { B1UpdFlg = 1; }
    int editionCode() const override;
    void setKamokuContext(const QString& kamoku) override { lastKamoku_ = kamoku; }

    // ---- pickers::KikakuHost ----
    pickers::KikakuHostForm kikakuHostForm() const override { return pickers::KikakuHostForm::FinishListByPart; }
    void kikakuWrittenBack(int row) override;

    // Controls (named as the screen names them) beside the shared ones.
    QPushButton* cmd_OtherDBS1 = nullptr;
    app::ProjectPicker* projectPicker_ = nullptr;
    QPushButton* combiningSetCmd = nullptr;
    QPushButton* integrityCmd = nullptr;
    QPushButton* btn_Refresh = nullptr;
    QPushButton* d9n_end = nullptr;
    QPushButton* cmdClearClip = nullptr;
    QAction* setBGColor = nullptr;
    QAction* mnu_StdColWidth = nullptr;
    QAction* mnu_Select_In = nullptr;
    QAction* mnu_Undo = nullptr;
    QAction* mnu_Redo = nullptr;
    QAction* mnu_Copy = nullptr;
    QAction* mnu_Cut = nullptr;
    QAction* mnu_Paste = nullptr;
    QAction* mnu_Clear = nullptr;
    QAction* mnu_IR = nullptr;
    QAction* mnu_Insert_Spc = nullptr;
    QAction* mnu_Insert_Copy = nullptr;
    QAction* mnu_Delete = nullptr;
    QAction* mnu_pop_Insert_Copy = nullptr;
    QAction* mnu_Xls_PasteZai = nullptr;
    QAction* mnu_Xls_PasteKikaku = nullptr;
    QAction* mnu_Xls_PasteZaiKikaku = nullptr;
    QAction* mnu_SaiCrear = nullptr;
    QAction* mnu_KikakuIn = nullptr;     // 規格複数入力(&M) (hidden)
    QAction* mnu_pop_KikakuIn = nullptr; // 規格複数入力(&M) of the pop-up menu
    QAction* mnu_Serch = nullptr;
    QAction* mnu_Replace = nullptr;
    std::array<QAction*, 2> mnu_MeiReplace{}; // 置換(全角→半角), 置換(半角→全角) (hidden)
    QAction* mnu_NameIn = nullptr;
    QAction* mnu_CodeIn = nullptr;
    QAction* mnu_SaimokuIn = nullptr;
    QAction* mnu_TankaBikoIn = nullptr;
    QMenu* mnu_Edit = nullptr;
    QMenu* mnu_Zoom = nullptr;
    QMenu* mnu_MASTER = nullptr;
    QMenu* mnu_pop_Edit = nullptr; // the right button's edit menu
    int B1UpdFlg = 0;
    bool blnZoomReset = false;
    bool blnZoomRowsOnly = true;

    // ﾏｽﾀ出力: the list was saved; the program writes the CAD master file.
    Q_SIGNAL void masterOutRequested();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void cellEdited(int col, int row);
    void blockEdited(const platform::CellRange& block) override;
    void loadPart();
    void restartUndo() override;
    void setEditEnabled();
    // 編集 on a chosen part, no list mode, not 細目表示: the row commands apply.
    bool rowsEditable() const;
    // Shows or hides the controls of a list mode (begin) or brings 編集 back.
    void listModeControls(bool begin);
    void endListMode();
    void renumber(int order) override;
    // The edit menu's block commands with the code and name pairs kept
    // together (the selected text of the cell editor where it applies).
    void blockCommand(int which);
    QAction* clipboardAction(int which) override;
    void refreshEditMenu() override { editMenuSet(false); }
    void xlsPaste(int kind);
    // The edit items enabled for the mode and the cell.
    void editMenuSet(bool popup);

    pickers::RecordedCell recorded_;
    pickers::PickerCalls* pickers_ = nullptr;
    kyotu::TypeMenuHost* menuHost_ = nullptr;
    void detailSearchKey() override { openDetailSearch(); }
    void replacedByDialog() override;
    void masterRefKey(bool withText) override;
    QString lastKamoku_;
    func::ZoomFactor zoom_;
    bool closing_ = false;
};
