#pragma once
// The outline check on the project database itself (`A11A12_CHKV3`): job
// data and floor make-up present once, the older cost-item layout
// (O_建物科目A2: work kind, cost item, summary codes 1 to 20, gaps and
// repeats), the portions and the building types with their names from the
// project or its name master, and codes doubled within a table. Names found
// only in the master are copied into the project. Findings go to
// ﾌﾟﾙｰﾌｴﾗｰ of the project.
#include "calc/proof/chk_error_common.h"

namespace A11A12_CHKV3 {

using platform::db::Connection;

struct Sources {
    Connection* nameMaster = nullptr; // resolved by the caller
    Connection* errorTexts = nullptr;
    QString kaibetuSiji;              // V4_Opt_階別指示 of the project
};

// Runs the check; 0 always. Statements that fail pass their error on.
int Main(Connection& project, const Sources& sources);

} // namespace A11A12_CHKV3
