#pragma once
// 建具関連マスター (Frm_Tategukanren_Mst): the rules editor's window over the
// headless fittings::rules::RulesEditor. Two tabs (建具廻り設定, ガラス自動設定)
// with the key controls 内外, 窓 / 扉, 科目, 集計 and the shapes 0 to 13, and
// the rule grid; 編集 with the row and clipboard commands and the name and
// code displays (F8, F9). Project mode edits the open project's rules
// (lock "08" taken by the shell), master mode those of Q80_建具ﾏｽﾀｰ (the
// master lock taken by the manager). The window is modal to the opening
// window while it is open and gives the lock back at its close.
#include "fittings/rules/rules_editor.h"
#include "fittings/store/codec.h"
#include "masters/pickers/pick_receiver.h"
#include "masters/pickers/picker_kinds.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QLabel;

namespace app {
struct AppState;
}
namespace platform {
class GridView;
}

namespace fittings::rules::ui {

class Frm_Tategukanren_Mst : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    enum Mode { Master = 0, Project = 1 };
    // The window on `db` (kept by the window), modal to `caller`.
    Frm_Tategukanren_Mst(app::AppState& s, std::shared_ptr<platform::db::Connection> db, store::CodeNames names, Mode mode,
                         QWidget* caller);
    ~Frm_Tategukanren_Mst() override;

    // The body cost items of the project's 科目設定 (集計先科目１ wooden,
    // 集計先科目２ metal fittings): in project mode the cost-item boxes list
    // them, as 木製建具 and 金属製建具, and both tabs start on the second;
    // set before Display.
    void setBodyCostItems(const QString& wood, const QString& metal) { bodyItems_ = {wood, metal}; }
    // Where the material and spec names of typed codes are read (not owned; see keep).
    void setNameSources(app::NameSources* n) { editor_->setNameSources(n); }
    // 姿図: what opens the elevation master in maintenance mode (the button
    // is off without it); set before Display.
    void setElevationOpener(std::function<void(QWidget*)> open);
    // Objects the window's lookups use, kept for its life.
    void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }
    // The pickers F1 opens (none: F1 does nothing) and the default cost
    // items of the material classes the material and spec pickers open on.
    void setPickerCalls(pickers::PickerCalls* p) { pickers_ = p; }
    void setCostItemDefaults(const codec::CostItemDefaults& d) { defaults_ = d; }
    // The row clipboard of the take-off's fittings editor, which whole rows
    // copied here then fill and which rows copied there paste here; without
    // one (the master's rules) the window keeps its own.
    void setRowBuffer(platform::GridModel* shared) { sharedRowBuffer_ = shared; }
    // Display: both tabs read and the window shown.
    void Display();
    // ﾏｽﾀ参照 (F1): the picker of the focused grid's active column (the rule
    // grids' material, spec and unit columns, the cost-item and summary boxes).
    void mnu_Select_In_Click();

    // ---- PickReceiver ----
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::TateguKanren; }
    bool takesPicks() const override { return !closing_; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override {}
    void takePick(const pickers::Pick& pick) override;
    RulesEditor& editor() { return *editor_; }
    Mode mode() const { return mode_; }

    // Per tab (0 建具廻り設定, 1 ガラス自動設定).
    struct TabWidgets {
        QComboBox* naigai = nullptr;
        QRadioButton* window = nullptr;
        QRadioButton* door = nullptr;
        QComboBox* costItem = nullptr;
        QComboBox* summary = nullptr;
        std::array<QPushButton*, 14> shapes{};
        QLabel* shapePanel = nullptr;
        platform::GridView* grid = nullptr;
    };
    TabWidgets& tabWidgets(int i) { return tabs_[size_t(i)]; }
    QTabWidget* tabWidget() const { return tabWidget_; }
    QMenu* editMenu() const { return editMenu_; }
    // The right-click menu 編集２ of the rule grids and the boxes, its items
    // set as for the focused box or else the shown grid.
    QMenu* popupMenu() const { return popup_; }
    void showPopup();
    QPushButton* closeButton() const { return close_; }

    // 名称表示 (F8) and ｺｰﾄﾞ表示 (F9) on the shown tab's grid.
    void setDisplay(bool codes);
    // A command of 編集 on the focused box or else the shown tab's grid
    // ("mnu_Cut", "mnu_Copy", ...).
    void editCommand(const QString& entry);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildTab(int i);
    void keyChanged(int i);
    void fillSummaries(int i);
    void showShape(int i, int shape);
    platform::GridView* shownGrid() const;
    // The shown tab's cost-item or summary box when it has the focus.
    QComboBox* focusedBox() const;

    app::AppState& s_;
    std::shared_ptr<platform::db::Connection> db_;
    std::unique_ptr<RulesEditor> editor_;
    Mode mode_;
    QWidget* caller_;
    std::array<TabWidgets, 2> tabs_;
    QTabWidget* tabWidget_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* popup_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* sugatazu_ = nullptr;
    std::function<void(QWidget*)> openElevation_;
    QStatusBar* statusBar_ = nullptr;
    std::array<QString, 2> bodyItems_;
    pickers::PickerCalls* pickers_ = nullptr;
    codec::CostItemDefaults defaults_;
    pickers::RecordedCell recorded_;
    pickers::OpenedPickers openedPickers_; // closed with the window
    QWidget* focused_ = nullptr; // the grid or box F1 refers to
    std::vector<std::shared_ptr<void>> kept_;
    std::unique_ptr<platform::GridModel> rowBuffer_;
    platform::GridModel* sharedRowBuffer_ = nullptr;
    platform::GridModel& rowBuf() { return sharedRowBuffer_ ? *sharedRowBuffer_ : *rowBuffer_; }
    bool filling_ = false;
    bool closing_ = false;
    bool closeByButton_ = false;
};

} // namespace fittings::rules::ui
