#pragma once
// `Frm_Dokkingu.Src_SchemaUp`: the source project of a docking brought up
// to the column layout the docking and the finish-list comparison read.
// The steps are data (table, add or widen, columns with their types) and
// each is applied only where the source's catalogue lacks the column (add)
// or holds it narrower (widen); a partly present add gets the columns it
// lacks, and a table the source lacks is passed over. The reset of the
// print settings sets only the columns that its add step added in this
// run. An up-to-date source is not touched. A step that fails throws
// platform::Error naming table and column.
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace platform::db { class Connection; }

namespace docking {

struct UpgradeStep {
    enum Kind { Add, Widen, ResetPrint } kind = Add;
    QString table;
    std::vector<platform::db::ColumnDef> columns;
};

// The steps in the order they are applied.
const std::vector<UpgradeStep>& sourceUpgradeSteps();

// Applies them to the source on `source` (a connection of its own); the
// columns changed, as "table.column", in order.
QStringList Src_SchemaUp(platform::db::Connection& source);

} // namespace docking
