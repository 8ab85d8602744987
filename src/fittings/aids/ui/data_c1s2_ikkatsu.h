#pragma once
// 建具廻一括入力 (`Data_C1S2_Ikkatsu`): the same surroundings lines appended
// to many fittings at once, opened from the fittings editor under the lock
// C5 (type take-off T5) that the editor took. A thin window over
// `fittings::aids::clsTateguIkkatsu`: the fitting list with its ticks and
// the filters 階 (ﾀｲﾌﾟ), 科目 and 集計, the surroundings grid, 登録 and
// ｷｬﾝｾﾙ, ｶﾞﾗｽ自動 and the edit menu. When it has closed the editor gives the lock back and, after a
// submission, reloads (`closed`).
#include "fittings/aids/tategu_ikkatsu.h"
#include "common/zoom.h"
#include "masters/pickers/pick_receiver.h"

#include <QWidget>

class QComboBox;
class QMenu;
class QVBoxLayout;

namespace platform {
class GridView;
}

namespace fittings::aids {
class Sugatazu;
}

namespace fittings::aids::ui {

class Data_C1S2_Ikkatsu : public QWidget, public pickers::PickReceiver {
    Q_OBJECT
public:
    Data_C1S2_Ikkatsu(platform::db::Connection& project, const store::Kind& kind, store::CodeNames names,
                      codec::CostItemDefaults defaults, bool threeDecimals, QWidget* parent = nullptr);
    ~Data_C1S2_Ikkatsu() override;

    // Display: the list without filter and the filters filled, the window
    // shown. False (nothing shown) when a read failed.
    bool Display();
    clsTateguIkkatsu& model() { return *model_; }
    platform::GridView* listView() const { return list_; }
    platform::GridView* linesView() const { return lines_; }
    QComboBox* filter(int index) const; // 0 階, 1 科目, 2 集計
    QMenu* editMenu() const { return editMenu_; }
    // The name pickers of the editor that opened it (F1 on the
    // surroundings grid); `fromMaster` the name master, else the project's
    // additions (units always from the master).
    void setPickers(pickers::PickerCalls* calls, bool fromMaster);
    // ﾏｽﾀ参照 (F1): the picker of the active surroundings column.
    void masterReference();
    void SSCmd_Search_Click();

    // pickers::PickReceiver
    pickers::ReceiverForm receiverForm() const override { return pickers::ReceiverForm::FittingsBatchEntry; }
    bool takesPicks() const override { return true; }
    pickers::RecordedCell recordedCell() const override { return recorded_; }
    platform::GridModel* pickGrid(const QString&) override { return &model_->lines(); }
    void followUp(pickers::FollowUp, const QString&, int, int) override {}
    void markChanged() override {}
    void takePick(const pickers::Pick& pick) override;
    void takeLinkedPick(const pickers::LinkedPick& pick) override;
    void SSCmd_Submit_Click();
    // 選択 of the elevation master (opened by 姿図): the drawing's lines
    // after the last line of the surroundings grid, asked when it holds some.
    void appendDrawing(const Sugatazu& drawing);
    // The zoom of index 0 to 6 (50 % to 200 %), kept for the fittings screens.
    void mnu_ViewZoom_Click(int index);
    const func::ZoomFactor& zoom() const { return zoom_; }

signals:
    // The window has closed; `submitted` when lines were written.
    void closed(bool submitted);
    // 姿図: the opener shows the elevation master for this window.
    void elevationAsked();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    // 編集(&E): the row commands, 名称表示 (F8), ｺｰﾄﾞ表示 (F9), 列幅を標準に戻す.
    void buildEditMenu(QVBoxLayout* top);
    void fillFilters();
    // The zoom's row heights and fonts again after rows changed.
    void reapplyZoom();

    std::unique_ptr<clsTateguIkkatsu> model_;
    platform::GridView* list_ = nullptr;
    platform::GridView* lines_ = nullptr;
    QComboBox* filters_[3] = {};
    QMenu* editMenu_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    bool pickFromMaster_ = false;
    pickers::RecordedCell recorded_;
    bool cellsCopied_ = false; // the last copy went through the clipboard as a block
    bool submitted_ = false;
    func::ZoomFactor zoom_;
    int zoomIndex_ = 2;
};

} // namespace fittings::aids::ui
