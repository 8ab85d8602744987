#pragma once
// The screen `Data_A12` "概要２": the finish classes of the open project in a
// grid of 989 rows and, per work area, whether the summaries split by finish
// class and the default class (outline/finish_classes.h). The shell takes
// the lock "A0" before it opens the screen; the close checks the grid and
// the defaults, writes classes, options and the input-edit flag in one
// transaction, and only then gives the lock and the name caches back. A
// refused close or a failed save keeps the screen open with its edits.
#include "common/grid_rowops.h"
#include "masters/pickers/pick_receiver.h"
#include "outline/finish_classes.h"
#include "outline/ui/outline_screen.h"

#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform {
class GridModel;
class GridView;
struct GridKeyEvent;
} // namespace platform

class Data_A12 : public outline::OutlineScreen, public pickers::PickReceiver, private Module2::GridRowHost {
    Q_OBJECT
public:
    Data_A12(MDI_data_main& shell, app::OpenProject& project);
    ~Data_A12() override;

    platform::GridModel& grid() { return *grid_; }
    // The summary options as the controls show them.
    outline::SummaryOptions options() const;
    // Names of column 2 from column 1 (row 0: every row); the picker calls it.
    void RE_Mei_Disp(int row);
    // Rebuilds a default list from the grid, keeping the chosen code.
    void rebuildDefaultList(int area);
    // The row commands of the 編集 menu (0 cut, 1 copy, 2 paste, 3 insert
    // blank, 4 insert copy, 5 clear, 6 delete).
    void rowCommand(outline::RowCommand which);
    // F7: the row-number search on column 8.
    void seqSearch();
    // F1 and "マスタ参照(&A)...": the finish-class picker for column 1.
    void masterReference();

    // pickers::PickReceiver: a picked class lands in column 1 of the
    // recorded row, its name beside it.
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::OutlineClass; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString& control) override;
    void followUp(pickers::FollowUp what, const QString& control, int col, int row) override;
    void markChanged() override { UpdFlg = true; }

    bool UpdFlg = false;
    platform::GridView* vaSpread1 = nullptr;
    std::array<QRadioButton*, 2> Op_N{}, Op_G{}, Op_Z{};
    std::array<QLabel*, 3> lblKbn{};
    std::array<QComboBox*, 3> cmbKbn{};
    QGroupBox* frmKbn = nullptr;
    QPushButton* ComClose = nullptr;

protected:
    bool saveOnClose() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void reapplyZoom(Module2::RowOpMode) override {}
    void beforePick() override;
    void buildMenus();
    void Display();
    void showDefaults();
    void onKeyDown(platform::GridKeyEvent* e);
    void onEditMode(int col, int row, bool on, bool changed);
    std::array<QRadioButton*, 2>& radios(int area);

    std::unique_ptr<platform::GridModel> grid_;
    std::array<std::vector<int>, 3> listCodes_;
    QString editCode_;
    pickers::RecordedCell recorded_;
    bool namesLoaded_ = false;
};
