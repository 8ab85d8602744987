#pragma once
// The lines of the read-only finish-list window beside the by-part summary
// editor (`dlg_EditBuiSumDspS1`): the location, material and specification
// lines of one finish item of `O_仕上ﾘｽﾄB1` with the further specification
// lines of `O_仕上ﾘｽﾄB2`, names over 20 bytes on two rows.
#include "platform/db/connection.h"

#include <QString>
#include <vector>

namespace summaries::by_part_editor {

struct FinishViewRow {
    enum Kind { Material = 0, Specification = 1, Location = 2 };
    QString text, code;
    Kind kind = Material;
};

// V4_Opt_場所印刷_部位別集計表 (0 when missing): with 0 only the first
// location of the item is listed.
int placePrintSetting(platform::db::Connection& project);
std::vector<FinishViewRow> finishViewRows(platform::db::Connection& project, const QString& partCode,
                                          const QString& finishCode, int placePrint);

} // namespace summaries::by_part_editor
