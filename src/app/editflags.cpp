#include "app/editflags.h"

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

} // namespace mdlChgSQL
