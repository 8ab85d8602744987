#pragma once
// The node output-order dialog `dlg_EditKamSumDspChg` without its widgets:
// the nodes of outline 3 (`O_概要３`) in tree order, a node moved up or
// down among its siblings with its sub-tree, and the order written back to
// `O_概要３` in one transaction (the tree `科目鑑` is rebuilt from it after).
#include "summaries/cost_item_editor/kamsum_editor.h"

namespace summaries::cost_item_editor {

// A node of the list: its shown text, code, level (1 to 5) and, on the
// deepest node of an outline row, that row's 内外集計, 仕上区分集計 and
// 明細区分.
struct OrderNode {
    QString text, code, name;
    int level = 1;
    QString naigai, siage, meisai;
    bool isNew() const { return meisai.trimmed() == u"10"; }
};

class NodeOrder {
public:
    // Gaiyo3_Load: the rows of `O_概要３` by 区分 and 連番; names from the
    // tree `科目鑑` where it holds the node, else by the level's kind of
    // name from `names` (a node added since the tree was built).
    void load(Connection& project, const EditorHost* names = nullptr);
    const std::vector<OrderNode>& nodes() const { return nodes_; }
    // cmdDspChg: row (0-based) up (dir -1) or down (+1) with its sub-tree; the
    // row it now stands at, or a refusal.
    std::optional<Refusal> move(int row, int dir, int* movedTo = nullptr);
    // Gaiyo3_Save in one transaction; throws platform::Error after the rollback.
    void save(Connection& project) const;
    // The outline rows the list writes: the five codes and the three values.
    std::vector<std::array<QString, 8>> outlineRows() const;

private:
    // The texts: indentation, the label of the node's place in the list as
    // it stands, its name.
    void relabel();

    std::vector<OrderNode> nodes_;
    int type_ = 0;
};

} // namespace summaries::cost_item_editor
