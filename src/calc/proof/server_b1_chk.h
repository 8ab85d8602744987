#pragma once
// The finish-list check on the project database itself (`B1_CHKV3`): the
// list renumbered, its print copy P_仕上ﾘｽﾄB1 rebuilt with the units of a
// finish's first line and zero-padded factors, every line checked against
// the project's and the master's names, the unit master and the cost items
// and summary codes of outline 3, then the list as a whole: empty, finishes
// doubled, more than nine lines to a finish, detail codes of one cost item
// that disagree in unit or name. Findings go to ﾌﾟﾙｰﾌｴﾗｰ of the project.
#include "calc/proof/chk_error_common.h"

namespace calc { class RunProgress; }

namespace B1_CHKV3 {

using platform::db::Connection;

struct Sources {
    Connection* nameMaster = nullptr; // the project's name master, resolved by the caller
    Connection* units = nullptr;      // 単位ﾏｽﾀｰ
    Connection* errorTexts = nullptr; // エラーファイル
    calc::RunProgress* progress = nullptr;
};

// Runs the check; 0 always. Statements that fail pass their error on.
int Main(Connection& project, const Sources& sources);

} // namespace B1_CHKV3
