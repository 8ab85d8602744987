#pragma once
// The rows of a project made from a building-estimating message file
// (WriteTables): the job data and floor make-up, the finish classes, the
// cost items of the work-type file, the part "雑", the rooms with their
// take-off lines and shape rows, and the finish list with its spec rows,
// written on the new project's connection (the caller's transaction). The
// outside codes become the project's through the code conversion of kind
// "2" and the chosen pattern.
#include "exchange/outside/work_types.h"

#include <QDate>
#include <QString>

namespace platform::db {
class Connection;
}
namespace ModConvCode {
class ConvCode;
}

namespace exchange::outside {

struct SekisanTable;

struct SekisanRowsInput {
    const SekisanTable* table = nullptr;
    const ModConvCode::ConvCode* codes = nullptr;
    QString pattern;      // "1" to "5"
    QString projectName;
    WorkTypeSettings workTypes; // of Vantorix_Koshu.ini; empty codes give no cost items
    QDate today;
};

// Counts of what was written, for the closing checks.
struct SekisanRowsWritten {
    int rooms = 0, items = 0, lines = 0, finishLines = 0, specRows = 0, classes = 0;
};

// Errors are thrown (platform::Error).
SekisanRowsWritten WriteSekisanRows(platform::db::Connection& c, const SekisanRowsInput& in);

// The cost items of the work-type file's settings as `科目名称` and
// `O_概要３` rows; a key without a code gives none.
void WriteWorkTypes(platform::db::Connection& c, const WorkTypeSettings& workTypes);

} // namespace exchange::outside
