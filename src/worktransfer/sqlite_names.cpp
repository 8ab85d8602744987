#include "worktransfer/sqlite_names.h"

#include "platform/db/driver.h"

namespace worktransfer {

QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString storedTableSql(platform::db::Driver& d, const QString& schema, const QString& table)
{
    auto st = d.prepare(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?").arg(schema));
    st->bind(0, table);
    st->execute();
    return st->next() ? st->value(0).toDisplayText() : QString();
}

} // namespace worktransfer
