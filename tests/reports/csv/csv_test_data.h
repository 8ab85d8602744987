#pragma once
// What the CSV file tests share: a database definition of the schema by
// name and the lines of a file decoded from code page 932.
#include "app/schema/databases.h"
#include "platform/cp932.h"

#include <QStringList>
#include <stdexcept>

namespace csvtest {

inline const platform::db::DatabaseDef& defOf(const char16_t* name)
{
    for (const auto& db : schema::systemDatabases())
        if (db.def.name == QString::fromUtf16(name))
            return db.def;
    throw std::runtime_error("no such database");
}

// The lines of a file, the CR LF gone.
inline QStringList linesOf(const QByteArray& bytes)
{
    QStringList l = platform::cp932::decode(bytes).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.back().isEmpty())
        l.pop_back();
    return l;
}

} // namespace csvtest
