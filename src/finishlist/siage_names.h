#pragma once
// The names of a finish of the finish list: the name of its part and the
// name of its material, looked up first in one source of name tables and,
// when that names neither, in a second (the project's own names, then the
// name master's). A library routine beside the finish-list windows.
//
// The name tables have the name-master layout (分類2, 分類3, 分類名称): a
// part is found by 分類3, a material by 分類2 (its cost item) and 分類3.
// Codes are bound, never put into the statement text.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace SHUSHIAGE_GET {

// The result of a lookup; both texts are emptied before each lookup.
struct SiageNames {
    QString buiName; // part name
    QString zaiName; // material name
};

// True when the record set holds at least one row (false when empty or unreadable).
bool Rs_HasRecord(platform::db::Recordset& rs);

// The material code of finish (part, finish) of the list `O_仕上ﾘｽﾄB1` on
// `list`: `仕上名称ｺｰﾄﾞ科目` followed by `仕上名称ｺｰﾄﾞ材料` (three and three
// characters) of its first line; none when the finish is not listed.
std::optional<QString> ShiageZaiCode_Get(platform::db::Connection& list, const QString& partCode,
                                         const QString& finishCode);

// The part name of `partCode` (leading blanks as "0") from 部位名称 and the
// material name of `zaiCode` (cost item and material, each with leading
// blanks as "0") from 材料名称, both on `names`; false when both are empty.
bool BuiZaiName_Get(platform::db::Connection& names, const QString& partCode, const QString& zaiCode,
                    SiageNames& out);

// The names of finish (part, finish): the material code from the list,
// then the names from `first` and, when that finds neither (or the finish
// is not listed), from `second`. True when a part or a material name was found.
bool ShiageName_Get(platform::db::Connection& list, platform::db::Connection& first,
                    platform::db::Connection& second, const QString& partCode, const QString& finishCode,
                    SiageNames& out);

} // namespace SHUSHIAGE_GET
