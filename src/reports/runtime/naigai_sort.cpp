/*
 * Turns one user setting into the sort term that report queries place in their ORDER BY. The
 * option is read once into a NaigaiSort, which then builds terms and logs finished clauses without
 * further state.
 */
#include "reports/runtime/naigai_sort.h"

#include "common/logging.h"
#include "platform/userstore.h"

namespace Csv_Create {

NaigaiSort NaigaiSort::fromSetting(const QString& value)
{
    NaigaiSort s;
    // The match is exact, and "表示" leaves the outside-first order in force.
    if (value == QStringLiteral("内外"))
        s.order = NaigaiOrder::Plain;
    else if (value == QStringLiteral("表示"))
        s.logClauses = true;
    return s;
}

NaigaiSort NaigaiSort::read(const platform::UserStore& store)
{
    return fromSetting(store.getSetting(kSortApp, kSortSection, kSortKey));
}

QString NaigaiSort::term(NaigaiColumn kind, const QString& column) const
{
    switch (kind) {
    case NaigaiColumn::Text:
        if (order == NaigaiOrder::Plain)
            return column;
        // Null matches no WHEN and falls to ELSE, so it sorts last.
        return QStringLiteral("CASE %1 WHEN '2' THEN 1 WHEN '1' THEN 2 ELSE 9 END").arg(column);
    case NaigaiColumn::Number:
        if (order == NaigaiOrder::Plain)
            return column;
        return QStringLiteral("CASE %1 WHEN 2 THEN 1 WHEN 1 THEN 2 ELSE 3 END").arg(column);
    case NaigaiColumn::FittingMark: {
        // A blank or missing mark reads as "0".
        const QString mark = QStringLiteral("CASE WHEN %1 IS NULL OR LTRIM(RTRIM(%1)) = '' THEN '0' ELSE LTRIM(RTRIM(%1)) END")
                                 .arg(column);
        if (order == NaigaiOrder::Plain)
            return mark;
        return QStringLiteral("CASE %1 WHEN '2' THEN 1 WHEN '1' THEN 2 ELSE 3 END").arg(mark);
    }
    }
    // Reached only by a kind outside the enumerators.
    return column;
}

void NaigaiSort::log(const QString& orderClause) const
{
    if (logClauses)
        mdlLogging::WriteLog(3, QStringLiteral("印刷 SORT 表示: ") + orderClause.trimmed());
}

} // namespace Csv_Create
