#pragma once
// The cut of a project's material and specification names to 32 bytes, for
// a project that now limits them to 32 (`SIAGE_NAME_MAX_BYTE`): twelve
// column groups of the finish list, the take-off lines (their type twins
// too) and the timber lines. Each name is cut to at most 32 Shift-JIS bytes
// at a character boundary; a shorter name is left as it is and Null stays
// Null. The print and summary copies, the backups and the masters keep
// their names.
//
// The further specification columns of `O_仕上ﾘｽﾄB2` and `O_木材拾E91` are
// those the project schema gives them (`規格名称２` onward), so no statement
// names a column the table does not have.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace conditions {

struct NameCutStep {
    QString table;
    QStringList columns; // cut to the limit
    QStringList keys;    // find the row again
    bool uniqueKey = true; // the keys are the table's primary key
};

// The twelve steps in the order they run.
const std::vector<NameCutStep>& nameCutSteps();

// Cuts the names of one step on `c` (inside the caller's transaction): every
// row with a name longer than `bytes` gets the cut name; rows whose keys
// are not unique are found by their keys and their old names. Returns the
// rows changed. Errors are thrown.
long long cutNames(platform::db::Connection& c, const NameCutStep& step, int bytes = 32);

} // namespace conditions
