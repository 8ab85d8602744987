#pragma once
// The empty project database of the fuzz targets that import into one: made
// once from the project template in a folder (with the rows a target asks
// for), and copied for every input, so that each input starts from the same
// project. Shared by the targets' drivers.
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "platform/db/attach.h"
#include "platform/db/connection.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

namespace fuzz_project {

inline platform::db::ConnectionSettings settingsOf(const QString& file, const QString& database)
{
    platform::db::ConnectionSettings cs;
    cs.backend = platform::db::Backend::Sqlite;
    cs.file = file;
    cs.database = database;
    cs.scratch = true; // made for one input alone: no flush to disk
    return cs;
}

// `<root>/template.MDF`, the empty project `database` with the rows `fill`
// writes: made when it is not there yet.
inline QString projectTemplate(const QString& root, const QString& database,
                               const std::function<void(platform::db::Connection&)>& fill)
{
    const QString file = root + QStringLiteral("/template.MDF");
    if (QFileInfo::exists(file))
        return file;
    schema::registerProcedures();
    platform::db::ConnectionSettings cs = settingsOf(root + QStringLiteral("/making.MDF"), database);
    cs.createIfMissing = true;
    QFile::remove(cs.file);
    {
        auto c = platform::db::Connection::open(cs);
        schema::buildDatabase(*c, schema::databaseLike(schema::kProjectTemplate, database),
                              schema::systemDatabase(schema::kProjectTemplate)->kind);
        if (fill)
            fill(*c);
        c->close();
    }
    platform::db::releaseSqliteFile(cs.file);
    QFile::rename(cs.file, file);
    return file;
}

// A copy of the template as `file`, opened; null when it cannot be made.
inline std::unique_ptr<platform::db::Connection> freshCopy(const QString& templ, const QString& file, const QString& database)
{
    platform::db::releaseSqliteFile(file);
    QFile::remove(file);
    if (!QFile::copy(templ, file))
        return nullptr;
    return platform::db::Connection::open(settingsOf(file, database));
}

} // namespace fuzz_project
