/*
 * Finds the part and material names of a finish: the list yields a six-character material code,
 * and the name tables are then searched with it, one source after the other. Errors while reading
 * name tables count as "no name", but an error from the list query itself reaches the caller.
 */
#include "finishlist/siage_names.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "platform/error.h"

using platform::Value;
using platform::db::Connection;

namespace SHUSHIAGE_GET {

namespace {

// Leading blanks become zeros, so "  5" is searched as "005".
QString zeros(const QString& code) { return kyotu::LSpaceToZero(code).toDisplayText(); }

// 分類名称 of the first row the statement answers, "" when none or unreadable.
QString firstName(Connection& c, const QString& sql, const platform::db::Params& p)
{
    // Covers the query and the reading of the value; Rs_HasRecord handles its own errors.
    try {
        auto rs = c.query(sql, p);
        return Rs_HasRecord(*rs) ? rs->value(0).toDisplayText() : QString();
    } catch (const platform::Error&) {
        return {};
    }
}

} // namespace

bool Rs_HasRecord(platform::db::Recordset& rs)
{
    try {
        return !rs.eof();
    } catch (const platform::Error&) {
        return false;
    }
}

std::optional<QString> ShiageZaiCode_Get(Connection& list, const QString& partCode, const QString& finishCode)
{
    // Several lines can share one part and finish; the order makes the lowest キー１ decide.
    auto rs = list.query(QStringLiteral("SELECT 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料 FROM O_仕上ﾘｽﾄB1 "
                                        "WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ = ? AND 仕上ﾘｽﾄ仕上ｺｰﾄﾞ = ? ORDER BY キー１"),
                         {Value(partCode), Value(finishCode)});
    if (!Rs_HasRecord(*rs))
        return std::nullopt;
    return rs->value(0).toDisplayText() + rs->value(1).toDisplayText();
}

bool BuiZaiName_Get(Connection& names, const QString& partCode, const QString& zaiCode, SiageNames& out)
{
    out = {};
    out.buiName = firstName(names,
                            QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類3 = ? ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2")
                                .arg(meisho::tableName(meisho::NameTable::Bui)),
                            {Value(zeros(partCode))});
    // Without a code the material name stays empty from the reset above. Otherwise the code is cut
    // by position: "012  5" searches 分類2 "012" and 分類3 "005".
    if (!zaiCode.isEmpty())
        out.zaiName = firstName(names,
                                QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類2 = ? AND 分類3 = ? "
                                               "ORDER BY ｺｰﾄﾞ分類, 分類1")
                                    .arg(meisho::tableName(meisho::NameTable::Zairyo)),
                                {Value(zeros(zaiCode.left(3))), Value(zeros(zaiCode.mid(3, 3)))});
    return !out.buiName.isEmpty() || !out.zaiName.isEmpty();
}

bool ShiageName_Get(Connection& list, Connection& first, Connection& second, const QString& partCode,
                    const QString& finishCode, SiageNames& out)
{
    // Cleared before the list query, so an error thrown there leaves no names of an earlier
    // lookup.
    out = {};
    // A finish not in the list has no material; its part is still named.
    const QString code = ShiageZaiCode_Get(list, partCode, finishCode).value_or(QString());
    // One name is enough to stop here: if this source knows only the part, the material stays
    // empty and the second source is not asked.
    if (BuiZaiName_Get(first, partCode, code, out))
        return true;
    return BuiZaiName_Get(second, partCode, code, out);
}

} // namespace SHUSHIAGE_GET
