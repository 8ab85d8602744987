/*
 * Reads the unit master into names looked up by code and a code list in query order, using the
 * same trimmed code for both.
 */
#include "timber/unit_names.h"

namespace timber {

UnitNames readUnitNames(platform::db::Connection& unitMaster)
{
    UnitNames u;
    auto rs = unitMaster.query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->value(0).toDisplayText().trimmed();
        u.names.insert(code, rs->value(1).toDisplayText().trimmed());
        u.codes << code;
    }
    return u;
}

} // namespace timber
