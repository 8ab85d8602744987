#pragma once
// The comparison form of the cost-item summary: the rows of the current
// project and of an earlier version of it (the comparison project) put in
// one print order. Node by node the current project's rows, each main row
// with the quantity of its matching comparison row; after each node that
// node's comparison rows that matched none; after the last node the
// comparison rows of the nodes the current project does not have. Every
// comparison row is printed once.
#include "reports/cost_item/kamoku_data.h"

#include <functional>

namespace PrintPKamoku {

inline const QString kComparisonOpenFailed = QStringLiteral("比較先データベースを開くことができません。");
inline const QString kSpecWarning =
    QStringLiteral("規格名称・単位が同じで規格複数行の名称が異なるデータが存在するため、比較で差異が発生する可能性があります。");

// The comparison text of two quantities, the comparison project's first,
// the arrow pointing to the current project's: (12.50, 10.00) "10.00↑12.50",
// (10.00, 12.50) "12.50↓10.00", equal ones the current value alone; a Null
// or empty side counts as 0 and its number is padded to 6 ("0.00  ↑12.50").
QString HikakuText(const platform::Value& current, const platform::Value& comparison);

// The part or fitting text two rows are compared by.
QString PartText(const Row& r, const Args& a, const QString& costItemCode, int symbolConversion);

// Merges the rows. `warn` is called once per run when a row has several
// comparison candidates (the spec-name warning); `warnPending` is the run's
// flag, cleared after it. The rows are taken: the result holds both lists
// and names their rows in print order.
RowList MergeComparison(std::vector<Row> current, std::vector<Row> comparison, const Args& a,
                        OrderRange range, const std::vector<Node>& comparisonNodes, int symbolConversion,
                        bool& warnPending, const std::function<void()>& warn);

} // namespace PrintPKamoku
