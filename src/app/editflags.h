#pragma once
// The input-edit flags of a project: the one row of `入力編集ﾁｪｯｸ` remembers
// which input areas changed since the last calculation (0 unchanged, 1
// changed, 2 in `部位別集計` alone: edited in its editor without a summary run).
#include "platform/db/connection.h"

#include <QString>

namespace mdlChgSQL {

// Kinds 0..9: `ﾘｽﾄ`, `建具`, `仕上`, `木材`, `部位別集計`, `科目別集計`,
// `概要２`, `概要科目`, `概要部分`, `概要ﾀｲﾌﾟ`. Empty for any other kind.
QString InputEditColumn(int kind);

// Sets the flag of `kind` to `flag` (0..255) in the project's row, on the
// project connection `project`. A failure is ignored: the flag keeps its
// old value and nothing is reported (also for a kind or flag out of range,
// a project without the row, or no connection).
void SetInputEditChk(platform::db::Connection* project, int kind, int flag);

// True when one of the eight input areas (kinds 0 to 3 and 6 to 9) changed
// since the last calculation or check; false without the row. Errors are
// thrown (platform::Error).
bool AnyInputEdited(platform::db::Connection& project);

} // namespace mdlChgSQL
