/*
 * Builds one INSERT ... SELECT from the catalogue columns of both tables. copyRows gets the common
 * names from sharedColumns, puts each in brackets with quoted, adds the fixed-value columns as
 * parameters and runs the statement on the caller's connection.
 */
#include "shell/table_copy.h"

#include "platform/messages.h"
#include "platform/textfold.h"

#include <QSet>

namespace shellcopy {

namespace {

// Names are compared after identifierFold on both sides, but returned as `target` spells them and
// in its column order.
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

} // namespace

QString quoted(const QString& name)
{
    QString n = name;
    // A closing bracket inside the name is doubled so that it does not end the name early: a]b
    // becomes [a]]b].
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

void copyRows(platform::db::Connection& c, const QString& source, const QString& target, const QStringList& except,
              const std::vector<SetColumn>& set, const QString& where, const platform::db::Params& whereParams)
{
    // A column with a fixed value leaves the shared list, since an INSERT may name a column only
    // once.
    QStringList skip = except;
    for (const SetColumn& s : set)
        skip << s.name;
    QStringList into;
    for (const QString& col : sharedColumns(c, source, target, skip))
        into << quoted(col);
    // Both lists must grow together, position by position. With A and B shared and C set, the
    // statement reads ([A], [B], [C]) SELECT [A], [B], ?.
    QStringList from = into;
    platform::db::Params params;
    for (const SetColumn& s : set) {
        into << quoted(s.name);
        from << QStringLiteral("?");
        params.push_back(s.value);
    }
    // The condition's values go last because its `?` stand after those of the SELECT list.
    params.insert(params.end(), whereParams.begin(), whereParams.end());
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(quoted(target), into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), quoted(source));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    c.execute(sql, params);
}

void showDbError(const platform::Error& e, const QString& title)
{
    platform::msgBox(QString::number(e.info().number) + QStringLiteral("  ") + e.info().description, platform::mb::Critical,
                     title);
}

} // namespace shellcopy
