#pragma once
// The cost-item summary editor window `FrmEditKamSum`: the five node combos
// `cmbSyuk` with their captions, the label "参照モード", the grid `SS` (the
// 71 columns of the editor's row buffer, most of them hidden) and 閉じる.
// The state and every write live in the editor object; the window shows it
// and hands the user's edits to it. What the close needs of the program
// (the cost-item rows of outline 3, the summary run, the lock and the
// shell's menus) it asks of its host.
#include "common/ui/findreplace.h"
#include "common/zoom.h"
#include "masters/pickers/pick_receiver.h"
#include "platform/grid/gridtypes.h"
#include "summaries/cost_item_editor/kamsum_editor.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QAction;
class QMenu;
class QMenuBar;
class QPushButton;

namespace platform {
class Error;
class GridModel;
class GridView;
} // namespace platform

namespace summaries::cost_item_editor::ui {

class KamSumHost {
public:
    virtual ~KamSumHost() = default;
    // The cost-item rows of outline 3 rebuilt from the take-off data; true
    // when nodes were added.
    virtual bool createA2Data() = 0;
    // KamSum_KaiSumRun: false cancels the close.
    virtual bool runSummary() = 0;
    // The window has closed: the lock "28" given back, the shell's menus restored.
    virtual void closed() = 0;
};

class FrmEditKamSum : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    FrmEditKamSum(std::unique_ptr<Editor> editor, KamSumHost* host, QWidget* parent = nullptr);
    ~FrmEditKamSum() override;

    Editor& editor() { return *editor_; }
    // Display: KamSum_Init and the first node of the tree.
    void Display();

    std::array<QComboBox*, 5> cmbSyuk{};
    std::array<QLabel*, 5> lblSyuk{};
    QLabel* Lbl_DspMode = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdDspChg = nullptr; // 科目鑑ﾃﾞｰﾀ出力順変更
    platform::GridModel& SS() { return *ss_; }
    platform::GridView* SSView() { return view_; }

    // cmbSyuk_Click of combo `index` (0..4) with item `item`, after the
    // leave checks and the save of the node left; false when refused.
    bool chooseNode(int index, int item);
    // The typed text of a cell, as the grid's change handler hands it on.
    void SS_Change(int col, int row);
    // A block the grid wrote itself (Delete, cut, paste): its open cells.
    void blockChanged(const platform::CellRange& block);
    bool undo();
    bool redo();
    // The close (leave checks, save, summary protocol); false when it stays open.
    bool closeEditor();
    // The grid shown again from the editor's rows.
    void showRows();
    // 科目鑑ﾃﾞｰﾀ出力順変更: the node left (checks, save), the order dialog,
    // the node choice again from the top after a written order.
    bool changeOrder();
    // The tree read again into the combos, down to the first detail node.
    // The node choice filled again from the top: down to the first detail
    // node, or along the path of `restore` (the node key of a choice made
    // before) as far as its codes are still there.
    void reloadTree(const std::array<QString, 7>* restore = nullptr);
    // The row commands of the grid's pop-up menu: spec lines inserted at
    // the selected rows, the selected spec lines deleted, back to the node
    // as loaded; false when refused or not wanted.
    bool insertSpecLines();
    bool deleteSpecLines();
    bool revertNode();
    // ﾏｽﾀｰ参照 (F1): the project's name additions of the active column (5
    // places, 7 materials, 8 specifications); the pick lands in the cell.
    void setPickerCalls(pickers::PickerCalls* calls) { pickers_ = calls; }
    bool openMasterReference();
    // ﾏｽﾀｰ(&M): the material (kind 8) or specification (kind 9) names of
    // the name master or of the project's name additions.
    bool openNames(int kind, bool additions);
    // 編集(&E): the row and view commands; a right click in the grid shows it
    // as the pop-up menu (popEdit is the same menu). 表示(&V) holds the zoom,
    // ﾏｽﾀｰ(&M) the name pickers.
    QMenuBar* menuBar = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* popEdit = nullptr;
    QMenu* mnuDisplay = nullptr;
    QMenu* mnuMst = nullptr;
    // An item of the window's menus by its object name (null: none).
    QAction* action(const QString& name) const;
    // The items offered as the 編集 menu opens: by the move selection and
    // the mode (edit or reference), undo and redo by the history.
    void menuState();
    // 細目順ｿｰﾄ, 行追加 (ten more grid rows), 移動行選択 / 移動行選択解除 of
    // the selected rows, 行挿入(移動) at the active row, 集計 of the selected
    // whole rows, 最新の情報に更新; false when refused or nothing happened.
    bool sortRows();
    void addRows();
    bool moveSelect(bool select);
    bool moveRows();
    bool combineRows();
    void refreshSources();
    // The display modes: 標準表示, 名称全表示, 科目･集計表示, 数量表示 and
    // 単価・備考表示 (menu items 0 to 4), and the debug display of every
    // column, whose widths are not stored.
    enum class ViewMode { Debug = -1, Standard = 0, FullNames = 1, CostItems = 2, Quantities = 3, PricesNotes = 4 };
    // The display mode with the widths stored for it, or its standard widths
    // (列幅を標準に戻す).
    void setDisplayMode(ViewMode mode, bool resetWidths = false);
    ViewMode displayMode() const { return dspMode_; }
    // 50 % .. 200 % (index 0..6), stored for the screens.
    void zoom(int index);
    const func::ZoomFactor& zoomFactor() const { return zoom_; }
    // 検索 (Search) and 置換 (Replace) over the grid from its first row.
    kyotu::ReplaceDialog* openReplace(kyotu::ReplaceDialog::Mode mode);

    // Picks from the name pickers land in the active cell.
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::KamSumEditor; }
    bool takesPicks() const override { return editor_->editMode(); }
    pickers::RecordedCell recordedCell() const override;
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override {}
    void takePick(const pickers::Pick& pick) override;
    void takeLinkedPick(const pickers::LinkedPick& pick) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The combos' own display-mode keys.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool leave();
    bool failed(const std::optional<Refusal>& r);
    void nodeFailed(const QString& node, const platform::Error& e);
    void fillCombo(int level, const std::vector<NodeItem>& items);
    void cascade(int level, std::vector<NodeItem> items, const std::array<QString, 7>* restore = nullptr);
    void dspMode(ViewMode mode) { setDisplayMode(mode); }
    void buildMenus();
    bool rowCommand(const std::function<std::optional<Refusal>()>& run);
    void paintRows();

    QGridLayout* combos_ = nullptr;
    std::unique_ptr<Editor> editor_;
    KamSumHost* host_;
    std::unique_ptr<platform::GridModel> ss_;
    platform::GridView* view_ = nullptr;
    bool loading_ = false;
    bool closed_ = false;
    int extraRows_ = 0; // rows added by 行追加 below the grid's rows
    ViewMode dspMode_ = ViewMode::Standard;
    bool shown_ = false;
    func::ZoomFactor zoom_;
    pickers::PickerCalls* pickers_ = nullptr;
};

} // namespace summaries::cost_item_editor::ui
