/*
 * Maps an area number to its column in the flag table and reads or writes flags through that
 * mapping. The setter and the check both take their column names from InputEditColumn, so a number
 * it rejects never reaches the SQL.
 */
#include "app/editflags.h"

#include <QStringList>

#include "platform/db/connection.h"
#include "platform/error.h"

#include <array>

namespace mdlChgSQL {

QString InputEditColumn(int kind)
{
    static const std::array<QString, 10> columns{
        QStringLiteral("ﾘｽﾄ"),     QStringLiteral("建具"),     QStringLiteral("仕上"), QStringLiteral("木材"),
        QStringLiteral("部位別集計"), QStringLiteral("科目別集計"), QStringLiteral("概要２"), QStringLiteral("概要科目"),
        QStringLiteral("概要部分"),   QStringLiteral("概要ﾀｲﾌﾟ")};
    return kind >= 0 && kind < int(columns.size()) ? columns[size_t(kind)] : QString();
}

void SetInputEditChk(platform::db::Connection* project, int kind, int flag)
{
    const QString column = InputEditColumn(kind);
    if (column.isEmpty() || flag < 0 || flag > 255 || !project)
        return;
    try {
        project->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET %1 = ?").arg(column), {platform::Value(flag)});
    } catch (const std::exception&) {
        // The flag stays as it was; the caller goes on.
    }
}

bool AnyInputEdited(platform::db::Connection& project)
{
    QStringList columns;
    // The two summary columns, kinds 4 and 5, are left out, so a 2 in `部位別集計` does not count as an
    // edit.
    for (int kind : {0, 1, 2, 3, 6, 7, 8, 9})
        columns << InputEditColumn(kind);
    auto rs = project.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM 入力編集ﾁｪｯｸ"));
    if (rs->eof())
        return false;
    // A null or non-numeric flag counts as unchanged; testing isNumeric first keeps toInt away
    // from such values.
    for (int i = 0; i < int(columns.size()); ++i)
        if (rs->value(i).isNumeric() && rs->value(i).toInt() != 0)
            return true;
    return false;
}

} // namespace mdlChgSQL
