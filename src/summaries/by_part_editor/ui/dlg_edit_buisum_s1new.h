#pragma once
// `dlg_EditBuiSumS1New` ("部位別集計編集 仕上表"): the finish-list entry behind
// one finish-item column of the by-part summary editor, in a finish-list
// grid of host kind 1 (`SS_B1L`) with the part list `Combo1` and the code
// box `imSListCode` above it. A window of its own, not modal; the editor's
// shell stays disabled while it is open. "O K" runs the checks and then the
// editor's one apply (the entry stored, the item's columns, rooms,
// calculated, formula and take-off lines brought in line, in one
// transaction); "ｷｬﾝｾﾙ" closes without saving; the window's close and
// "閉じる(&X)" ask first. A column the editor inserted for the dialog is
// removed again when the dialog closes without saving.
#include "common/grid_rowops.h"
#include "finishlist/buisum_s1.h"
#include "finishlist/s1new_undo.h"
#include "masters/pickers/kikaku_host.h"
#include "masters/pickers/pick_receiver.h"

#include <QDialog>
#include <QMetaObject>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace app {
class OpenProject;
}
namespace func {
class DispCheckFrame;
}
namespace platform {
class GridView;
}

namespace summaries::by_part_editor {
class Editor;
}

namespace summaries::by_part_editor::ui {

class dlg_EditBuiSumS1New : public QDialog, public pickers::PickReceiver, public pickers::KikakuHost {
    Q_OBJECT
public:
    // `src` names the project (required), the name caches, the finish-list
    // file and the error texts; `errors` is the editor's error list window.
    dlg_EditBuiSumS1New(Editor& editor, app::OpenProject* project, const finishlist::BuiSumS1Sources& src,
                        finishlist::BuiSumErrorView& errors, QWidget* parent = nullptr);
    ~dlg_EditBuiSumS1New() override;

    // Display: column `col` of the editor; `isNew` for a column the editor
    // has just inserted (its codes empty). The entry loaded and the window
    // shown; returns at once.
    void Display(int col, bool isNew);

    // The part choice (Combo1_Click): the code box emptied, the grid as the
    // part's (empty) entry; the focus to the code box.
    void Combo1_Click(int index);
    // The code box left (imSListCode_LostFocus): refused when another
    // column holds the item, else the grid reloaded with the entry shown.
    bool imSListCode_LostFocus();
    // OK's save: the checks, the questions of a code change and the apply;
    // true when applied (the window then closes).
    bool SList_Save();

    // The pickers of マスタ参照 (and which list F1 opens first: 1 the name
    // master, else the project's additions) and the multi-line
    // specification window of 規格複数入力; without them the items do nothing.
    void setPickerCalls(pickers::PickerCalls* calls, int sanshoKind);
    void setKikakuCalls(pickers::KikakuCalls* calls) { kikaku_ = calls; }

    finishlist::BuiSumS1Dialog& state() { return d_; }
    int column() const { return col_; }
    // How the window is being closed: the window's own close, OK, Cancel or
    // 閉じる(&X).
    enum class CloseBy { Window = 0, Ok = 1, Cancel = 2, CloseItem = 3 };
    CloseBy closeMode() const { return closeMode_; }

    QComboBox* Combo1 = nullptr;
    QLineEdit* imSListCode = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCan = nullptr;
    QAction* mnu_Close = nullptr;
    // マスタ参照(&A): the picker of the active cell's column (F1 too; with
    // Shift it searches for the cell's text); 規格複数入力(&M): the
    // specification window on the active line (not in ｺｰﾄﾞ表示).
    QAction *mnu_Select_In = nullptr, *mnu_KikakuIn = nullptr;
    // 細目表示(&S): the detail codes of every line by class and kind (the
    // selector FrameS above the grid picks the class, SSKbn, and the kinds,
    // ChkS); 細目ｸﾘｱ: the detail codes of the selected rows emptied after a
    // question. The codes are stored with the entry on Ｏ Ｋ.
    QAction *mnu_SaimokuIn = nullptr, *mnu_SaiCrear = nullptr;
    QWidget* FrameS = nullptr;
    QComboBox* SSKbn = nullptr;
    std::array<QCheckBox*, 4> ChkS{};
    // 子細目非表示 / 子細目表示: the rows below each 合成 line hidden or shown.
    QPushButton* cmdChildSaiOnOff = nullptr;
    // The name-width check panel (F4 on a material or spec name turns it
    // on or off; while on it sits over the edited name and follows it).
    void ps_ShowDispCheck();
    func::DispCheckFrame* fraDispCheck = nullptr;
    bool blnDispCheck = false;
    // 編集(&E): 元に戻す, やり直す (whole-grid snapshots after each edit; a
    // load, a part choice or a display switch starts the history again),
    // 行の追加(&R) (100 rows more), 名称表示(&N) and ｺｰﾄﾞ表示(&Z).
    QAction *mnu_Edit_Undo = nullptr, *mnu_Edit_Redo = nullptr, *mnu_IR = nullptr, *mnu_NameIn = nullptr,
            *mnu_CodeIn = nullptr;
    // 単価・備考表示(&T): the unit prices and remarks of the lines, stored
    // with the entry; 列幅を標準に戻す(&U): the built-in widths of the
    // display shown.
    QAction *mnu_TankaBikoIn = nullptr, *mnu_StdColWidth = nullptr;
    // The grid's block and row commands: 切り取り(&T), ｺﾋﾟｰ(&C), 貼り付け(&P),
    // ｸﾘｱ(&K), 行挿入（空白）(&H) and 行削除(&D) (after its question); a row
    // insert or delete starts the undo history again, a cut is a step.
    QAction *mnu_Cut = nullptr, *mnu_Copy = nullptr, *mnu_Paste = nullptr, *mnu_Clear = nullptr,
            *mnu_Insert_Spc = nullptr, *mnu_Delete = nullptr;
    // 行挿入（ｺﾋﾟｰ）(&I): the rows of the last whole-row copy inserted above
    // the selection, each a line of its own; the undo history starts again.
    QAction* mnu_Insert_Copy = nullptr;
    // The spreadsheet pastes: names copied from a spreadsheet (one a line)
    // written from the active row down: material names, spec names, or
    // both (two cells a line).
    QAction *mnu_Xls_PasteZai = nullptr, *mnu_Xls_PasteKikaku = nullptr, *mnu_Xls_PasteZaiKikaku = nullptr;
    // The grid's pop-up (right button): the row and block items of 編集.
    QMenu* mnu_pop_Edit = nullptr;
    // Zoom index 0..6 (50 % … 200 %) applied to the grid and stored as the
    // finish screens' zoom; Zoom(0) one step larger, Zoom(1) one smaller,
    // each stopping at the end of the range.
    void mnu_ViewZoom_Click(int index);
    QPushButton* Zoom[2] = {nullptr, nullptr};
    // 部位追加: a part picked from the part names (modal) joins the part
    // list and is chosen, its (empty) entry shown.
    void Command2_Click();
    QPushButton* Command2 = nullptr;
    void setDisplayMode(finishlist::DisplayMode mode);
    finishlist::UndoSet& undoSet() { return undo_; }
    platform::GridView* SS_B1L = nullptr;

    // ---- pickers::PickReceiver: picks land in SS_B1L by the recorded column ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::BuiSumFinishList; }
    bool takesPicks() const override { return isVisible(); }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override;
    void setKamokuContext(const QString& kamoku) override { lastKamoku_ = kamoku; }

    // ---- pickers::KikakuHost: a line's spec lines are its continuation rows ----
    pickers::KikakuHostForm kikakuHostForm() const override { return pickers::KikakuHostForm::BuiSumFinishList; }
    platform::GridModel* kikakuGrid() override;
    int kikakuLineRow(int row) const override;
    bool kikakuRowTakesLines(int row) const override;
    pickers::kikaku::Boxes kikakuBoxes(int row) override;
    pickers::kikaku::Lines kikakuLines(int row) override;
    int kikakuWriteLines(int row, const pickers::kikaku::Lines& lines) override;

signals:
    // After the window closed: `applied` when the entry was stored.
    void closedWith(int col, bool applied, bool isNew);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void loadEntry();
    void xlsPaste(int kind);
    // The widths stored for the display shown, when it has any.
    void loadStoredWidths();
    // After a row operation the zoom is applied again, the columns too.
    void zoomAfterRows();
    void B1L_MstSansyo();
    void mnu_KikakuIn_Click();
    // The specification window, when open, written back before a row
    // operation (`before`) and moved to the active row after it.
    void kikakuFollow(bool before);
    // The 細目 selector shown or hidden as the engine's layout asks.
    void showDetailSelector();

    Editor& editor_;
    app::OpenProject* project_;
    finishlist::BuiSumS1Sources src_;
    finishlist::BuiSumErrorView& errors_;
    finishlist::BuiSumS1Dialog d_;
    finishlist::UndoSet undo_;
    Module2::CopyState copy_;
    int col_ = 0;
    bool isNew_ = false;
    QString wBCode_, wSCode_;
    CloseBy closeMode_ = CloseBy::Window;
    bool opening_ = false;
    bool applied_ = false;
    bool reported_ = false;
    bool rowOp_ = false;
    pickers::PickerCalls* pickers_ = nullptr;
    pickers::KikakuCalls* kikaku_ = nullptr;
    int sanshoKind_ = 0;
    pickers::RecordedCell recorded_;
    QString lastKamoku_;
    QMetaObject::Connection checkFollow_;
    bool kikakuFollowing_ = false;
};

} // namespace summaries::by_part_editor::ui
