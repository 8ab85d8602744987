#pragma once
// The two axes of the by-part summary: its columns `部位別集計横軸` (the
// finish-list entries the take-off uses, by side and finish class, in blocks
// of ten lines, with the column total) and its cells `部位別集計縦軸` (per
// room and entry the room's quantity and the column number).
#include "summaries/run_context.h"

namespace ModCreateBuiSumTbl {

using summaries::Connection;
using summaries::RunContext;

// Builds the axes of one pass (0 ordinary, 1 type take-off) on the caller's
// transaction; pass 0 empties both tables first. `siageCodeSort` orders
// finish codes without their leading zeros.
void BuiSumTbl_Create(Connection& work, const RunContext& ctx, int pass, bool siageCodeSort);

// The order key of a finish code: without up to nine leading "0" when the
// codes are ordered as numbers.
QString FinishSortKey(const QString& code, bool siageCodeSort);

} // namespace ModCreateBuiSumTbl
