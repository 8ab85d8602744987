#pragma once
// The loss rates of the timber units (`ロス率`: one row per named unit
// code, the rate in per cent) of a project or of the system defaults in
// the basic information, which the option reset copies into a project.
// The dialog 木材ロス率設定 shows the 36 unit codes with their names from the
// unit master and rewrites the table as a whole when it closes.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Frm_Loss_logic {

struct Row {
    QString code; // "0" … "9", "A" … "Z"
    QString name; // 単位名称, empty for a code without a name
    QString rate; // as shown: empty without a row
};

// The 36 unit codes in order.
QStringList UnitCodes();
// The rows of the dialog: the unit names of `units` (the unit master; nullptr
// none) and the rates of `rates`. A stored rate that is no number shows "0".
std::vector<Row> Load(platform::db::Connection* units, platform::db::Connection& rates);
// Rewrites the table in one transaction: one row per named unit, the rate
// as a whole number (0 when empty or no number). A failure rolls back and
// leaves the table as it was (platform::Error to the caller).
void Save(platform::db::Connection& rates, const std::vector<Row>& rows);

} // namespace Frm_Loss_logic
