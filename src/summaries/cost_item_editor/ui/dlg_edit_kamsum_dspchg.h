#pragma once
// The node output-order dialog `dlg_EditKamSumDspChg`: the nodes of outline
// 3 in tree order (new ones in red), ↑ and ↓ moving the active node with its
// sub-tree, O K writing the order after a question, ｷｬﾝｾﾙ leaving it
// unwritten after a question.
#include "summaries/cost_item_editor/node_order.h"

#include <QDialog>
#include <memory>

class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

namespace summaries::cost_item_editor::ui {

class DlgEditKamSumDspChg : public QDialog {
    Q_OBJECT
public:
    DlgEditKamSumDspChg(Editor& editor, QWidget* parent = nullptr);
    ~DlgEditKamSumDspChg() override;

    // Modal; true when the order was written and the tree rebuilt.
    bool Display();
    NodeOrder& order() { return order_; }
    platform::GridModel& SS() { return *ss_; }
    // cmdDspChg: the active node up (-1) or down (+1); false when refused.
    bool moveActive(int dir);
    // O K and ｷｬﾝｾﾙ after their questions.
    bool ok();
    QPushButton *cmdUp = nullptr, *cmdDown = nullptr, *Com_EXIT = nullptr, *Com_Cancel = nullptr;

protected:
    void reject() override;

private:
    void show();

    Editor& editor_;
    NodeOrder order_;
    std::unique_ptr<platform::GridModel> ss_;
    platform::GridView* view_ = nullptr;
    bool saved_ = false;
};

} // namespace summaries::cost_item_editor::ui
