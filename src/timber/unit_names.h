#pragma once
// The unit names of the unit master (`単位ﾏｽﾀｰ`) as the timber take-off shows
// them beside the unit codes.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace timber {

struct UnitNames {
    QHash<QString, QString> names; // 単位ｺｰﾄﾞ -> 単位名称, both trimmed
    QStringList codes;             // every unit's code, in code order
};

// Every unit of `unitMaster` in code order. Database errors go to the caller.
UnitNames readUnitNames(platform::db::Connection& unitMaster);

} // namespace timber
