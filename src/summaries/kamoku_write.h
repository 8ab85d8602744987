#pragma once
// The write of the cost-item summary: the leaves of `科目鑑` in output order,
// the work rows of each leaf grouped and summed into summary rows, each
// followed by its further specification lines; the work rows stamped with
// the output number of their summary row.
#include "summaries/kamoku_work.h"
#include "summaries/run_context.h"
#include <functional>
#include <vector>

namespace Mkamoku {

using summaries::Connection;
using summaries::RunContext;
using summaries::WorkRow;

struct LeafNode {
    std::array<QString, 6> codes;
    bool portion = false;   // a node of a building type summarised by portion (`部分別指示` 1)
};

// The leaves of `科目鑑` (or of `table`, `科目階鑑`, with its portion marks)
// of `db` in output order.
std::vector<LeafNode> ReadLeaves(Connection& db, const QString& table = QStringLiteral("科目鑑"));

// The columns of `科目別集計` the write fills, in the order of its rows.
const QStringList& summaryColumns();

// The rows of `科目別集計` for the work rows `work` (both passes, in the order
// they were collected), handed to `written` in parts of a few thousand rows,
// in their order, as they are made; stamps `SEQ` of the work rows. Summary
// types other than 1 to 6 give no rows.
using SummaryRows = std::vector<std::vector<platform::Value>>;
void KamokuSum_Write(const RunContext& ctx, const std::vector<LeafNode>& leaves, std::vector<WorkRow>& work,
                     const std::function<void(const SummaryRows&)>& written);

// What orders the groups of the per-floor write: the data version of the
// work copy (`バージョン`, 4.0.1 without a row) and the detail-order flag
// (`細目設定` thousands digit 1 and `V3_Opt_4` 1).
struct FloorWriteOrder {
    bool version401 = true;
    bool detailOrder = false;
};
FloorWriteOrder ReadFloorWriteOrder(Connection& work);

// The rows of `科目別階別集計` for the leaves of `科目階鑑`: the work rows
// matched on their per-floor keys by the summary type and the arrangement
// `V4_Opt_階別科目別集計ﾀｲﾌﾟ`; portion nodes group by part and finish-list
// line. Types other than 1 to 6 and arrangements other than 0 and 1 give no rows.
std::vector<std::vector<platform::Value>> KamokuKaiSum_Write(const RunContext& ctx, const std::vector<LeafNode>& leaves,
                                                             const std::vector<WorkRow>& work,
                                                             const FloorWriteOrder& order);

} // namespace Mkamoku
