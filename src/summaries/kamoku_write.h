#pragma once
// The write of the cost-item summary: the leaves of `科目鑑` in output order,
// the work rows of each leaf grouped and summed into summary rows, each
// followed by its further specification lines; the work rows stamped with
// the output number of their summary row.
#include "summaries/kamoku_work.h"
#include "summaries/run_context.h"

namespace Mkamoku {

using summaries::Connection;
using summaries::RunContext;
using summaries::WorkRow;

struct LeafNode {
    std::array<QString, 6> codes;
};

// The leaves of `科目鑑` of `db` in output order.
std::vector<LeafNode> ReadLeaves(Connection& db);

// The columns of `科目別集計` the write fills, in the order of its rows.
const QStringList& summaryColumns();

// The rows of `科目別集計` for the work rows `work` (both passes, in the order
// they were collected); stamps `SEQ` of the work rows. Summary types other
// than 1 to 6 give no rows.
std::vector<std::vector<platform::Value>> KamokuSum_Write(const RunContext& ctx, const std::vector<LeafNode>& leaves,
                                                          std::vector<WorkRow>& work);

} // namespace Mkamoku
