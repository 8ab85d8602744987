#pragma once
// What the copy tests of a fixture state made once (support/made_once.h)
// compare: every row of a project, and the same of the copy the next test
// of the build gets of that state.
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"
#include "support/made_once.h"

#include <QDir>
#include <QStringList>
#include <map>
#include <string>

namespace testsupport {

// Every row of every table of a project, sorted, per table. Read in one
// transaction (one snapshot of the database), the catalogue read once for
// all the tables.
inline std::map<QString, QStringList> projectRows(platform::db::Connection& c)
{
    std::map<QString, QStringList> out;
    const bool own = !c.inTransaction();
    if (own)
        c.beginTrans();
    const platform::db::Connection::CatalogueHold hold(c);
    for (const auto& t : schema::systemDatabase(schema::kProjectTemplate)->def.tables) {
        QStringList rowsOf;
        for (auto rs = c.query(QStringLiteral("SELECT * FROM [%1]").arg(t.name)); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText();
            rowsOf << cells.join(u'|');
        }
        rowsOf.sort();
        out[t.name] = rowsOf;
    }
    if (own)
        c.rollbackTrans();
    return out;
}

// What differs between two sets of rows of projectRows: per table that
// differs, the first row of each side that the other lacks. Empty when
// they are the same; a failure message that names the table and the row.
inline std::string rowsDiffer(const std::map<QString, QStringList>& a, const std::map<QString, QStringList>& b)
{
    std::string out;
    auto firstMissing = [](const QStringList& from, const QStringList& in) {
        for (const QString& r : from)
            if (!in.contains(r))
                return r;
        return QString();
    };
    for (const auto& [table, rows] : a) {
        const QStringList other = b.count(table) ? b.at(table) : QStringList();
        if (rows == other)
            continue;
        out += table.toStdString() + ": " + std::to_string(rows.size()) + " rows against " + std::to_string(other.size()) +
               "\n  only left: " + firstMissing(rows, other).toStdString() +
               "\n  only right: " + firstMissing(other, rows).toStdString() + "\n";
    }
    for (const auto& [table, rows] : b)
        if (!a.count(table))
            out += table.toStdString() + ": only right\n";
    return out;
}

// The rows of project database `project` in a new copy of `snapshot` (made
// by the first test of this build, the caller or another): its files copied
// into a folder under `scratch`, on PostgreSQL a server database copied from
// its template and dropped again.
inline std::map<QString, QStringList> projectRowsOfNextCopy(const FixtureSnapshot& snapshot, platform::db::Backend backend,
                                                            const QString& scratch, const QString& project)
{
    using platform::db::Connection;
    const QStringList note = snapshot.note().split(u'\n');
    if (backend == platform::db::Backend::Sqlite) {
        const QString other = QDir(scratch).filePath(QStringLiteral("next"));
        snapshot.copyFilesTo(other);
        platform::db::ConnectionSettings cs;
        cs.backend = platform::db::Backend::Sqlite;
        cs.database = project;
        cs.file = other + QStringLiteral("/share/TEV8SVQZ/QZ/DATA/") + project + QStringLiteral(".MDF");
        auto c = Connection::open(cs);
        return projectRows(*c);
    }
    const QByteArray server = pgServerConninfo();
    const QByteArray next = createPgTestDatabase(server, snapshot.pgDatabase());
    std::map<QString, QStringList> rows;
    {
        platform::db::ConnectionSettings cs = pgServerSettings(QString::fromUtf8(server));
        cs.serverDatabase = QString::fromLatin1(next);
        cs.database = note.value(0) + project;
        auto c = Connection::open(cs);
        rows = projectRows(*c);
    }
    dropPgTestDatabaseLater(server, next);
    return rows;
}

} // namespace testsupport
