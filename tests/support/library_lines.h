#pragma once
// A finish-list library line for the library screens' tests: line `eda` of
// finish 5 of part 001 (the first line carries the part, the finish code,
// unit "1" and the rule; later lines are its blank-coded follow-on lines).
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QString>

namespace testsupport {

inline void AddLibraryLine(platform::db::Connection& lib, int eda, const QString& name)
{
    using platform::Value;
    lib.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                               "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 罫線指示) "
                               "VALUES ('B1', ?, 0, ?, '001', '0000000005', ?, ?, ?, ?, '010', ?)"),
                {Value(eda), Value(eda), Value(eda == 1 ? QStringLiteral("001") : QStringLiteral("   ")),
                 Value(eda == 1 ? QStringLiteral("0000000005") : QString(10, u' ')), Value(name),
                 Value(eda == 1 ? QStringLiteral("1") : QStringLiteral(" ")), Value(eda == 1 ? 1 : 0)});
}

} // namespace testsupport
