#include "shell/table_copy.h"

#include "platform/messages.h"
#include "platform/textfold.h"

#include <QSet>

namespace shellcopy {

QStringList sharedColumns(platform::db::Connection& c, const QString& source, const QString& target,
                          const QStringList& except)
{
    QSet<QString> have, skip;
    for (const auto& col : c.tableColumns(source))
        have.insert(platform::textfold::identifierFold(col.name));
    for (const QString& e : except)
        skip.insert(platform::textfold::identifierFold(e));
    QStringList r;
    for (const auto& col : c.tableColumns(target)) {
        const QString f = platform::textfold::identifierFold(col.name);
        if (have.contains(f) && !skip.contains(f))
            r << col.name;
    }
    return r;
}

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

QString columnList(const QStringList& columns)
{
    QStringList q;
    for (const QString& c : columns)
        q << quoted(c);
    return q.join(QStringLiteral(", "));
}

void showDbError(const platform::Error& e, const QString& title)
{
    platform::msgBox(QString::number(e.info().number) + QStringLiteral("  ") + e.info().description, platform::mb::Critical,
                     title);
}

} // namespace shellcopy
