#pragma once
// The fittings editor 建具拾い (`Data_C1S2_Main`) and ﾀｲﾌﾟ建具
// (`Data_C1S2_Type_Main`): one window over a take-off kind, a child of the
// shell. The normal layout shows the fitting list on the left and the
// fitting shown on the right (the two body grids, the material and
// specification names, the area boxes, the shape and length pattern
// buttons and the surroundings grid); the batch layout shows the list alone,
// one fitting a row, for entry. The widgets are thin: every rule is the
// headless editor's (`fittings::editor::Editor`).
#include "common/ui/shell_child.h"
#include "common/zoom.h"
#include "fittings/editor/editor.h"
#include "masters/pickers/pick_receiver.h"
#include "masters/pickers/picker_kinds.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QMdiArea;

namespace func {
class WindowSet;
}

namespace app {
class ProjectPicker;
}

namespace platform {
class GridView;
}

namespace fittings::aids {
class Sugatazu;
}

namespace fittings::aids::ui {
class Data_C1S2_Ikkatsu;
class Data_C1S2_SymbolJoinery;
class Data_C1S2_FloorAnotherQuantity;
class Data_C1S2_Sugatazu;
class Data_C1S2_Toso;
} // namespace fittings::aids::ui

namespace fittings::ui {

class ShapePicture;
class Data_C1S2_Reference;
class Data_C1S2_TateguShape;
class Data_C1S2_Main;

// The multi-line specification window that F5 opens on a fitting of the
// batch layout (its specification names), built by the spec-lines screens.
class SpecLinesWindow {
public:
    virtual ~SpecLinesWindow() = default;
    // Opens the window on list row `row` of the editor (its fitting saved).
    virtual void open(Data_C1S2_Main& editor, int row) = 0;
};

class Data_C1S2_Main : public QWidget, public pickers::PickReceiver, public kyotu::ShellChild {
    Q_OBJECT
public:
    // The editor of `kind` open in `area`, nullptr when none is.
    static Data_C1S2_Main* find(QMdiArea& area, const store::Kind& kind);
    // The screen made over `setup` and opened (its lock taken, the first
    // free fitting shown) as a maximised child of `area`; nullptr, after
    // the message, when the open failed.
    static Data_C1S2_Main* open(QMdiArea& area, editor::EditorSetup setup);

    explicit Data_C1S2_Main(editor::EditorSetup setup, QWidget* parent = nullptr);
    ~Data_C1S2_Main() override;

    editor::Editor& editor();
    platform::GridView* listView() const { return list_; }
    platform::GridView* body1View() const { return body1_; }
    platform::GridView* body2View() const { return body2_; }
    platform::GridView* materialView() const { return materialName_; }
    platform::GridView* specView() const { return specName_; }
    platform::GridView* mawariView() const { return mawari_; }
    QLineEdit* manualFormulaBox() const { return manual_; }
    QPushButton* button(const QString& objectName) const;
    // The boxes and captions shown again from the editor.
    void refresh();
    // Closes the window through its close step (false: it stays).
    bool closeScreen();
    // An object the window keeps while it lives (what its editor was set up over).
    void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }

signals:
    // The layout changed (the status bar's key hints follow it).
    void layoutChanged();
    // The close went through (the shell enables its commands again).
    void closing();

public:
    // The windows that the SEQNO dialog hides while it asks.
    void setWindows(const func::WindowSet* windows) { windows_ = windows; }
    // Those windows (none when not set).
    const func::WindowSet& windows() const;
    // The choice of another project for the reference's 他物件参照 (nullptr:
    // the button is off).
    void setProjectPicker(app::ProjectPicker* picker) { projectPicker_ = picker; }
    app::ProjectPicker* projectPicker() const { return projectPicker_; }
    // The name pickers of the master reference and the ﾏｽﾀｰ menu (nullptr: none).
    void setPickerCalls(pickers::PickerCalls* calls) { pickers_ = calls; }
    pickers::PickerCalls* pickerCalls() const { return pickers_; }
    // The window of F5 (nullptr: F5 saves the rows and opens nothing).
    void setSpecLinesWindow(SpecLinesWindow* w) { specLines_ = w; }
    // The shape picker (made on the first 建具形状).
    Data_C1S2_TateguShape* shapePicker() const { return shapePicker_; }
    // The pop-up menu of the grids (編集２) as it opens on the grid of
    // `focusTag`: its entries shown for that grid and selection.
    QMenu* popupMenu() const { return popMenu_; }
    void preparePopup(const QString& focusTag);
    // Runs a command of the pop-up menu or 編集 on the grid of `focusTag`
    // ("mnu_pop_Cut", "mnu_pop_Copy", ...).
    void popupCommand(const QString& entry, const QString& focusTag);

    // ﾏｽﾀ参照 (F1): the picker of the focused grid's active cell, opened on
    // the cost item of Set_PickerKamokuCd; nothing where the cell takes no pick.
    void masterReference();
    // ﾏｽﾀｰ's 材料 (kind 8) and 規格 (9) of the name master (`additions`
    // false) or of the project's additions.
    void openNamePicker(int kind, bool additions);
    // The focus tag of the grid that last had the focus ("SpdTI" ...).
    const QString& focusTag() const { return focusTag_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* masterMenu() const { return masterMenu_; }
    // 表示(&V): ズーム (mnu_ViewZoom_0 .. 6) and 列幅を標準に戻す(&U).
    QMenu* viewMenu() const { return viewMenu_; }

    // ズーム: the zoom of index 0 to 6 (50 % to 200 %) applied to the
    // surroundings grid and the list, stored as the zoom every zoomed
    // screen opens with (TEVQZ8.ini ズーム); the shell's zoom menu comes
    // here while the editor is active.
    Q_INVOKABLE void mnu_ViewZoom_Click(int index);
    const func::ZoomFactor& zoom() const { return zoom_; }
    bool zoomsItself() const override { return true; }
    void zoomTo(int index) override { mnu_ViewZoom_Click(index); }
    // 細目ｺﾋﾟｰ: after the editor's checks, the detail-code copy dialog on
    // the fittings' detail codes (kinds 2 and 3, the type take-off's 6 and 7).
    void detailCopy();
    // 細目ｸﾘｱ on the grid of `focusTag`.
    void detailClear(const QString& focusTag);
    // 画面設定 (normal layout only): the screen settings dialog of the
    // surroundings grid, then the undo snapshots restarted.
    void openScreenSettings();
    // 建具参照: the surroundings reference on this project's fittings (the
    // fitting shown left out); nothing on a list row without a fitting.
    void openReference();
    Data_C1S2_Reference* reference() const { return reference_; }
    // 建具廻一括変更: after the editor's checks and its lock, the batch change
    // window; when it has closed the lock is given back and the editor
    // reloads its fittings.
    void openBatchChange();
    aids::ui::Data_C1S2_Toso* batchChange() const { return batchChange_; }
    // 建具廻一括入力: after the editor's checks and its lock C5 (T5), the
    // batch entry window; after a submission the editor reloads.
    void openBatchEntry();
    // 建具記号入力 under the lock C3 (T3), refused while the outline's
    // floor make-up is not 1 to 80 (floor take-off) or two bodies share
    // symbol, floor, 内外 and finish class; the editor reloads when it closes.
    void openSymbolEntry();
    // ﾊﾞｯﾌｧﾃｽﾄ用: the take-off's scratch grids in a window of their own.
    void showBuffer();
    QWidget* bufferWindow() const { return bufferWindow_; }
    void openFloorQuantity(app::LockKind lock);
    // 姿図マスタ参照: the elevation master beside the editor; its 選択 gives
    // the fitting shown the drawing's names and appends its lines.
    // `caller` 0 the editor, 1 the batch change (viewing), 2 the batch entry.
    void openElevationReference(int caller = 0);
    aids::ui::Data_C1S2_Sugatazu* elevationReference() const { return elevation_; }
    // 選択 of `drawing` on the fitting shown.
    void applyDrawing(const aids::Sugatazu& drawing);
    aids::ui::Data_C1S2_SymbolJoinery* symbolEntry() const { return symbolEntry_; }
    // 階別数量入力 (ﾀｲﾌﾟ別数量入力), opened by the symbol entry with its lock.
    aids::ui::Data_C1S2_FloorAnotherQuantity* floorQuantity() const { return floorQuantity_; }
    aids::ui::Data_C1S2_Ikkatsu* batchEntry() const { return batchEntry_; }
    // The key of the fitting on the list's active row (empty: none).
    QString activeFittingKey();
    // The row buffer holds rows copied elsewhere (the reference): the next
    // paste on the surroundings grid pastes them as rows.
    void takeCopiedRows() { rowsCopied_ = checkSkip_ = true; }

    // ---- PickReceiver: by the grid recorded (its focus tag) ----
    pickers::ReceiverForm receiverForm() const override;
    bool takesPicks() const override { return !closed_; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // 編集's 切り取り, ｺﾋﾟｰ, 行削除 and ｸﾘｱ while the manual formula box has the
    // focus: the selection cut out of the box, nothing, the box emptied. False
    // for the commands that act on the grid last used.
    bool manualFormulaCommand(const QString& entry);
    // The list's edit of a cell (TIkkatu_Change): the changed flag, the batch
    // snapshot, the two-line names and the 内外 name.
    void listCellEdited(int col, int row);
    // Copy, cut and paste of the batch list's cell being edited, by its column:
    // the cell's text, the selected part of a name, a finish class by its code.
    void batchCellClipboard(const QString& entry, int col, int row);
    class ScreenEditor;
    void build();
    void setupGrids();
    void showLayout();
    void seqSearch();
    void buildMenus(QHBoxLayout* bar);
    // The edit entries beyond the row commands (表示順変更, 細目ｺﾋﾟｰ, 細目ｸﾘｱ,
    // 通常画面の列幅を標準に戻す) in 編集 and 編集２, and the menu 表示.
    void buildMoreCommands();
    QMenu* makeViewMenu();
    // The zoom stored applied at the opening: rows, fonts and the column
    // widths of the surroundings grid and the list scaled (the widths are
    // stored at 100 %).
    void applyOpeningZoom();
    // The column widths of the surroundings grid, the list and body grid 2
    // from the settings (建具廻り表示幅, 建具一括表示幅, 建具本体2表示幅 and
    // their type twins), and back at the close.
    void loadWidths();
    void saveWidths();
    // The grid view of a focus tag, nullptr for none.
    platform::GridView* viewOf(const QString& tag) const;
    bool functionKey(int key);
    void buildPopup();
    void specLinesKey();
    void openShapePicker();
    void closeShapePicker();
    // An aid's window closed: its lock given back, the fittings reloaded
    // when it wrote them. showAid: a window that could not show is deleted
    // and its lock given back (false).
    void aidClosed(app::LockKind lock, bool reload);
    bool showAid(QWidget* w, bool shown, app::LockKind lock);
    // The aids refused (after the message) while the surroundings
    // reference or the elevation master is open.
    bool aidsAllowed() const;
    bool symbolEntryAllowed() const;

    std::vector<std::shared_ptr<void>> kept_; // outlives the editor
    std::unique_ptr<ScreenEditor> editor_;
    platform::GridView* list_ = nullptr;
    platform::GridView* body1_ = nullptr;
    platform::GridView* body2_ = nullptr;
    platform::GridView* materialName_ = nullptr;
    platform::GridView* specName_ = nullptr;
    platform::GridView* mawari_ = nullptr;
    QWidget* bodyPanel_ = nullptr;
    QLineEdit* automatic_ = nullptr;
    QLineEdit* manual_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLineEdit* one_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLabel* caption_ = nullptr;
    ShapePicture* picture_ = nullptr;
    const func::WindowSet* windows_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    pickers::OpenedPickers openedPickers_; // closed with the window
    app::ProjectPicker* projectPicker_ = nullptr;
    pickers::RecordedCell recorded_;
    QString focusTag_;
    QMenu* editMenu_ = nullptr;
    QMenu* masterMenu_ = nullptr;
    QMenu* popMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    func::ZoomFactor zoom_;
    QString popTag_;
    bool rowsCopied_ = false; // the last copy or cut took whole surroundings rows
    bool checkSkip_ = false;  // m_CheckSkipFlag: the last copy took whole rows or several columns
    bool blockCopied_ = false; // the last copy or cut was the grid's own of a cell block
    bool manualActive_ = false; // the manual formula box had the focus after the grids
    SpecLinesWindow* specLines_ = nullptr;
    Data_C1S2_TateguShape* shapePicker_ = nullptr;
    Data_C1S2_Reference* reference_ = nullptr;
    aids::ui::Data_C1S2_Toso* batchChange_ = nullptr;
    aids::ui::Data_C1S2_Ikkatsu* batchEntry_ = nullptr;
    aids::ui::Data_C1S2_SymbolJoinery* symbolEntry_ = nullptr;
    aids::ui::Data_C1S2_FloorAnotherQuantity* floorQuantity_ = nullptr;
    aids::ui::Data_C1S2_Sugatazu* elevation_ = nullptr;
    QPointer<QWidget> bufferWindow_;
    bool closed_ = false;
};

// The large picture of a shape, drawn from the shape table.
class ShapePicture : public QWidget {
    Q_OBJECT
public:
    explicit ShapePicture(QWidget* parent = nullptr);
    void setShape(int shape);
    int shape() const { return shape_; }
    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int shape_ = 0;
};

} // namespace fittings::ui
