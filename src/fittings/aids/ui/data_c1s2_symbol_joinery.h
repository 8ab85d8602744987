#pragma once
// 建具記号入力画面 (`Data_C1S2_SymbolJoinery`): the fitting types of one cost
// item and summary, one row per symbol group, opened from the fittings
// editor under the lock C3 (type take-off T3) that the editor took. A thin
// window over `fittings::aids::SymbolJoinery`: the cost-item and summary
// boxes, the grid with its shape buttons and picture, the edit menu (also
// the grid's pop-up), ｷｬﾝｾﾙ and 閉じる. Every save asks the
// checks first and writes in one transaction; a save that fails keeps the
// window open with its edits. When it has closed the editor gives the lock
// back and reloads (`closed`).
#include "fittings/aids/symbol_joinery.h"
#include "fittings/store/code_names.h"

#include <QWidget>

class QComboBox;
class QVBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace platform {
class GridView;
}

namespace fittings::aids::ui {

class Data_C1S2_SymbolJoinery : public QWidget {
    Q_OBJECT
public:
    // `quantityCaption`: 階別数量入力 or ﾀｲﾌﾟ別数量入力.
    Data_C1S2_SymbolJoinery(platform::db::Connection& project, const store::Kind& kind, store::CodeNames names,
                            codec::CostItemDefaults defaults, bool threeDecimals, bool allowX,
                            const QString& quantityCaption, QWidget* parent = nullptr);
    ~Data_C1S2_SymbolJoinery() override;

    // Display: the cost items filled (集計先科目１ and ２, the second
    // chosen), its groups loaded, the window shown. False when a read failed.
    bool Display();
    SymbolJoinery& model() { return *model_; }
    platform::GridView* gridView() const { return grid_; }
    QComboBox* costItemBox() const { return kamoku_; }
    QComboBox* summaryBox() const { return syukei_; }
    // The variants of the check before a save: 0 choosing, 1 hand-over, 2 closing.
    bool CheckAndSave(int variant);
    void SSCmd_SymbolJoinery_Close_Click();
    void SSCmd_SymbolJoinery_Cancel_Click();
    // 行削除 of the selected rows after the two questions.
    void deleteSelectedRows();

    // 階別数量入力 (ﾀｲﾌﾟ別数量入力): the symbols checked and saved, then the
    // window closes and hands its lock over (`handedOver`).
    void SSCmd_FloorAnotherQuantity_Go_Click();
    QPushButton* quantityButton() const { return quantity_; }
    // The refusal the quantity button shows instead of handing over (the
    // project's fitting summaries not by floor or type); empty: none.
    void setQuantityRefusal(const QString& message) { refusal_ = message; }
    QMenu* editMenu() const { return editMenu_; }
    // Shape button i: shape i (blank for 0) into the active row.
    void SSCmd_Tkeijou_pic_Click(int shape);
    // The shape the picture panel shows.
    int shownShape() const { return shownShape_; }

    // The column widths of the grid in TevQzApp.ini (建具記号入力表示幅):
    // the stored ones when every one is a number, else the standard ones,
    // which are then stored.
    void applyWidths(bool standard);

signals:
    // The window has closed; `written` when a save wrote the tables.
    void closed(bool written);
    // The window has closed for the per-floor (per-type) counts, which
    // take over its lock.
    void handedOver(bool written);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void chooseCostItem();
    void chooseSummary();
    void fillSummaries();
    void buildEditMenu(QVBoxLayout* top);
    void enableEditItems();
    void copy();
    void paste();
    void clearSelection();
    void showShape(int row);

    std::unique_ptr<SymbolJoinery> model_;
    store::CodeNames names_;
    platform::GridView* grid_ = nullptr;
    QComboBox* kamoku_ = nullptr;
    QComboBox* syukei_ = nullptr;
    QPushButton* quantity_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QLabel* picture_ = nullptr;
    QString refusal_;
    int shownShape_ = 0;
    bool handingOver_ = false;
};

} // namespace fittings::aids::ui
