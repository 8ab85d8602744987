#pragma once
// The index of the cost-item summary: the tree `科目鑑` that the rows of
// `O_概要３` and the level elements of the summary type define, and the node
// list the collectors search while they fill the work table.
#include "summaries/kamoku_work.h"
#include "summaries/run_context.h"

namespace MKamokuV4 {

using summaries::Connection;
using summaries::RunContext;

// The name tables the node names come from.
std::vector<meisho::NameTable> nodeNameTables();

// Rebuilds `科目鑑` of `db` (the work copy, or the project database for the
// cost-item summary editor) and ctx.nodes: one entry per outline-3 row in
// `連番` order; leaves marked. Runs on the caller's transaction.
void KamokuKan_Write(Connection& db, RunContext& ctx);

// KamokuKan_Write in a transaction of its own: a failure rolls it back,
// leaves `科目鑑` as it was and is thrown (platform::Error).
void KamokuKan_Create(Connection& db, RunContext& ctx);

// Rebuilds `科目階鑑` of the work copy `db`: the nodes of `科目鑑` down to
// the cut level of the layout (summary type and `V4_Opt_階別科目別集計ﾀｲﾌﾟ`),
// below each cut leaf the inside/outside, floor (or building-type) and
// cost-item nodes that the work rows `work` hold, then the nodes of the
// building types summarised by portion reduced (`KaiBubun_Fix`). Runs on the
// caller's transaction.
void KamokuKaiKan_Write(Connection& db, RunContext& ctx, const std::vector<summaries::WorkRow>& work);

// The node name of a level's element: the code padded and looked up in the
// name table of the element ("" for an unknown element).
QString GetNodeName(const RunContext& ctx, int level, const QString& code);

// The work-kind code (three characters) of a cost item: code 1 of the first
// node that matches under the summary type; "" when none does.
QString GetSyumokuCode(const RunContext& ctx, int sumType, const QString& kamoku, const QString& naigai,
                       const QString& siage);

} // namespace MKamokuV4
