#pragma once
// The summary levels of the statement: one "S" line per head of the summary
// (科目鑑 by cost item, 科目階鑑 by cost item per floor, 部分鑑 by portion),
// numbered into the level hierarchy, each parent head marked with the level
// and kind of its children; and the head lists by which the detail builders
// find the line of a head.
#include "export/run_state.h"

namespace modOutTrv {

// Reads the heads of the run's summary (st.kagami) from the project: by cost
// item `st.kagamiTbl` in 出力順 order; by portion `部分鑑` in キー order, or
// with the order flag by its codes. Throws platform::Error.
void KagamiHeads_Load(TrvRunState& st, platform::db::Connection& project);

// The key of a cost-item head in HeadList: its six codes as stored, joined.
QString headKey(const KagamiHead& h);

// Builds the S lines of st.kagami into st.meisai and fills st.headList (and
// st.headList2 by portion). False when there is no head (with its message),
// or when a portion head's parent head is missing.
bool Kaisou_Make(TrvRunState& st, int version);

} // namespace modOutTrv
