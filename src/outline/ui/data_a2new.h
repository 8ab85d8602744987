#pragma once
// The screen `Data_A2New` "概要３科目": the cost-item structure of the open
// project in the grid of its summary type (one grid model per stored type,
// 14 columns: codes and names of up to five levels, the split flags of
// types 1 and 2, the detail mark and the SEQ), the summary type and the
// floor-wise summary settings (outline/cost_structure.h). "科目ﾃﾞｰﾀ作成"
// runs the cost-item builder on the open grid. The shell takes the lock
// "24" before it opens the screen; the close writes options, rows and the
// input-edit flag in one transaction, gives the lock back after the commit
// and updates the shell's floor-wise summary item. A failed save keeps the
// screen open with its edits and the lock.
#include "common/grid_rowops.h"
#include "masters/pickers/pick_receiver.h"
#include "outline/cost_structure.h"
#include "outline/ui/outline_screen.h"

#include <QHash>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace platform {
class GridModel;
class GridView;
struct GridKeyEvent;
} // namespace platform

class Data_A2New : public outline::OutlineScreen, public pickers::PickReceiver, private Module2::GridRowHost {
    Q_OBJECT
public:
    Data_A2New(MDI_data_main& shell, app::OpenProject& project);
    ~Data_A2New() override;

    // The stored summary type in use (0 none) and its grid.
    int type() const { return options_.type; }
    platform::GridModel& grid();
    void showFlag(int col, int row);
    const outline::a2::A2Options& options() const { return options_; }
    bool modified() const { return modified_; }

    // The list "集計ﾀｲﾌﾟ" chose an entry (asks before dropping the old
    // type's rows; false when the user keeps the old type).
    bool chooseType(int entry);
    // The list "階別指示" chose an entry.
    void chooseKaibetu(int entry);
    // "科目ﾃﾞｰﾀ作成".
    void createCostItems();
    // The name of the code in a code column shown beside it (row 0: every row).
    void showNames(int row);
    // A picked code taken into the active code cell when its kind fits.
    void MeiMstSet(const QString& code, int pickKind);
    // The row commands of the 編集 menu (as Data_A12's).
    void rowCommand(outline::RowCommand which) override;
    void seqSearch();
    void masterReference() override;

    // pickers::PickReceiver: the screen takes a pick whole.
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::OutlineCostItems; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override { modified_ = true; }
    void takePick(const pickers::Pick& pick) override { MeiMstSet(pick.code, pick.pickKind); }

    QComboBox *cmbKaiSumType = nullptr, *cmbSumType = nullptr;
    QWidget* picSumType = nullptr;
    QLabel* lblSumType = nullptr;
    QCheckBox* chkSumType = nullptr;
    std::array<QRadioButton*, 2> optSumType{};
    platform::GridView* SS = nullptr;
    QPushButton *Com_Create = nullptr, *Com_H1 = nullptr, *Com_H2 = nullptr, *Insert = nullptr, *Com_EXIT = nullptr;

protected:
    bool saveOnClose() override;

private:
    void reapplyZoom(Module2::RowOpMode) override {}
    void beforePick() override;
    void buildMenus();
    void Form_Load();
    void showType();
    void deriveFloorElements();
    void onKeyDown(platform::GridKeyEvent* e);
    // The picker kind reported for a code column (0 none) and the cache kind of its names.
    int nameKindOf(int col) const;
    std::vector<modCreateA2Data::Line> lines() const;
    void setLines(const std::vector<modCreateA2Data::Line>& lines, int extraRows);

    std::array<std::unique_ptr<platform::GridModel>, 7> grids_;
    outline::a2::A2Options options_;
    modCreateA2Data::Settings settings_;
    QHash<QString, QString> symbols_; // 科目記号 → 科目ｺｰﾄﾞ
    pickers::RecordedCell recorded_;
    bool loading_ = false, modified_ = false, namesLoaded_ = false;
};
