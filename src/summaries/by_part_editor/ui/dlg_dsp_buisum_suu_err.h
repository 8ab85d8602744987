#pragma once
// `dlg_DspBuiSumSuuErr` ("部位別集計 ｴﾗｰ表示"): the entries of the editor's
// error list with their texts from the error file, in a window that is not
// modal and stays in front, so that the data behind it can be corrected
// while it is open.
#include "finishlist/buisum_s1.h"

#include <QDialog>
#include <memory>

class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace summaries::by_part_editor::ui {

class dlg_DspBuiSumSuuErr : public QDialog, public finishlist::BuiSumErrorView {
    Q_OBJECT
public:
    // `errorTexts`: the connection of `エラーファイル` (none: no texts).
    explicit dlg_DspBuiSumSuuErr(platform::db::Connection* errorTexts, QWidget* parent = nullptr);
    ~dlg_DspBuiSumSuuErr() override;

    // The entries' texts filled in, the list shown (and the window raised).
    void Display(const std::vector<finishlist::ExpErr>& errors) override;

    QPushButton* cmdClose = nullptr;
    platform::GridModel& SS() { return *ss_; }

private:
    platform::db::Connection* texts_;
    std::unique_ptr<platform::GridModel> ss_;
    platform::GridView* view_ = nullptr;
};

} // namespace summaries::by_part_editor::ui
