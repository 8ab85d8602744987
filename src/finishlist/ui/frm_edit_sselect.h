#pragma once
// The standard-finish picker 仕上一覧表選択 (`FrmEditSSelect`), modal over
// the finish take-off: the stored rows of the finish overview table of the
// open room's category in the list grid `SS1`, the filter grid `fpSpread1`
// above it (a choice over each of the first five columns), the formula
// choice `Frame1` for exterior rooms, 選択 and キャンセル. 選択 (or a double
// click on a row) appends the row's finishes with all their lines to the
// take-off grid of the open room; the owner recalculates the room when the
// picker closes, after キャンセル as well. The window's place is kept in
// TevQzApp.ini, section 一覧表選択表示位置.
#include "common/ui/pickers.h"
#include "finishlist/overview/standard_finish_picker.h"
#include "platform/grid/gridmodel.h"

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;
class QGroupBox;

namespace app { class OpenProject; }
namespace platform { class GridView; }

namespace finishlist::ui {

// The take-off screen as the picker writes into it.
class StandardFinishTarget {
public:
    virtual ~StandardFinishTarget() = default;
    // The item grid of the open room (the take-off's 71 columns).
    virtual platform::GridModel& takeoffGrid() = 0;
    // Rows were appended from `firstRow`: the screen colours them and marks
    // the room changed.
    virtual void standardFinishesAppended(int firstRow, int rows) = 0;
    // ShiageHeyaCal: the open room recalculated and shown.
    virtual void recalculate() = 0;
};

// The floating windows beside the screens that the overview's modal
// windows hide meanwhile (Hide) and show again (Show): the finish-code
// searches and the fitting-replace windows, with `errorList` the error list
// too and with `pickers` the name pickers.
void ShowFloatingWindows(app::OpenProject& project, func::FormAction mode, bool errorList, bool pickers = false);

class FrmEditSSelect : public QDialog {
    Q_OBJECT
public:
    // `naigai` the open room's category + 1 (1 interior, 2 exterior, 3 the
    // others: an empty list); `typeFlag` 1 the normal take-off, 2 the type
    // take-off.
    FrmEditSSelect(app::OpenProject& project, StandardFinishTarget& target, int naigai, int typeFlag,
                   QWidget* owner = nullptr);
    ~FrmEditSSelect() override;

    // Shows the picker modally (the floating windows hidden meanwhile),
    // then has the owner recalculate the room. True when a row was chosen.
    static bool Display(app::OpenProject& project, StandardFinishTarget& target, int naigai, int typeFlag,
                        QWidget* owner);

    // 選択: nothing when no row is shown; else the row's finishes appended and the window closed.
    void select();
    // A choice in filter column k (1..5).
    void chooseFilter(int k, const QString& choice);

    platform::GridModel& list() { return list_; }
    platform::GridModel& filter() { return filter_; }
    platform::GridView& listView() { return *listView_; }
    platform::GridView& filterView() { return *filterView_; }
    QPushButton& selectButton() { return *command1_; }
    QPushButton& cancelButton() { return *command2_; }
    QRadioButton& option(int i) { return *option1_[size_t(i)]; }
    QGroupBox& formulaFrame() { return *frame1_; }
    bool chosen() const { return chosen_; }
    const overview::PickerFilters& filters() const { return filters_; }

protected:
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void load();
    void showFilterChoices();
    void setBGColor();
    void restorePlace();
    void storePlace();

    app::OpenProject& project_;
    StandardFinishTarget& target_;
    int naigai_ = 1;
    int typeKind_ = 0;
    bool chosen_ = false;
    overview::PickerNames names_;
    overview::ElementRanges ranges_;
    overview::PickerFilters filters_;
    std::vector<overview::PickerRow> rows_;
    platform::GridModel list_{overview::kPickerCols, 1};
    platform::GridModel filter_{overview::kPickerCols, 2};
    platform::GridView* listView_ = nullptr;
    platform::GridView* filterView_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QRadioButton*, 2> option1_{};
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    bool syncing_ = false;
};

} // namespace finishlist::ui
