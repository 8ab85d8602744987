#pragma once
// 階別数量入力画面 / ﾀｲﾌﾟ別数量入力画面 (`Data_C1S2_FloorAnotherQuantity`):
// the counts of every fitting symbol of one cost item and summary per
// floor or building type, opened by 建具記号入力 after it has saved its
// symbols, under the lock C3 (T3) that it hands over. A thin window over
// `fittings::aids::FloorAnotherQuantity`: the cost item, summary, finish
// class and inside/outside selectors (a change saves the pending counts
// first), the count grid with its row, column and grand totals, the edit
// menu (ｺﾋﾟｰ, 貼り付け, ｸﾘｱ, 列幅を標準に戻す), ｷｬﾝｾﾙ and 閉じる, which
// saves, then asks before deleting the bodies still without a floor.
#include "fittings/aids/floor_quantity.h"

#include <QWidget>

class QComboBox;
class QMenu;
class QRadioButton;

namespace platform {
class GridView;
}

namespace fittings::aids::ui {

class Data_C1S2_FloorAnotherQuantity : public QWidget {
    Q_OBJECT
public:
    Data_C1S2_FloorAnotherQuantity(platform::db::Connection& project, const store::Kind& kind, bool typeMode,
                                   bool threeDecimals, store::CodeNames names, codec::CostItemDefaults defaults,
                                   QHash<QString, QString> typeNames = {}, QWidget* parent = nullptr);
    ~Data_C1S2_FloorAnotherQuantity() override;

    // Display: the selectors filled (the second summary destination, no
    // summary, finish class 0, 内部), rows and counts loaded, shown.
    bool Display();
    FloorAnotherQuantity& model() { return *model_; }
    platform::GridView* gridView() const { return grid_; }
    QComboBox* costItemBox() const { return kamoku_; }
    QComboBox* summaryBox() const { return syukei_; }
    QComboBox* finishBox() const { return siage_; }
    QRadioButton* naigaiButton(int i) const { return naigai_[i]; }
    QMenu* editMenu() const { return editMenu_; }
    void SSCmd_FloorAnotherQuantity_Close_Click() { close(); }
    void SSCmd_FloorAnotherQuantity_Cancel_Click();

signals:
    // The window has closed; `written` when the tables were written.
    void closed(bool written);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void fillSummaries();
    // The pending counts checked and saved before a change of the
    // selection; false (the warning shown) when a count is not valid.
    bool saveBeforeChange();
    void changeSelection(int which);
    void applyLayout(bool standard);

    std::unique_ptr<FloorAnotherQuantity> model_;
    store::CodeNames names_;
    platform::GridView* grid_ = nullptr;
    platform::GridView* rowTotals_ = nullptr;
    platform::GridView* columnTotals_ = nullptr;
    platform::GridView* allTotal_ = nullptr;
    QComboBox* kamoku_ = nullptr;
    QComboBox* syukei_ = nullptr;
    QComboBox* siage_ = nullptr;
    QRadioButton* naigai_[3] = {};
    QMenu* editMenu_ = nullptr;
    QString texts_[3];
    bool cancelled_ = false;
};

} // namespace fittings::aids::ui
