#pragma once
// The stored rows of some tables as text, for comparing what two builds of a
// bench wrote: with TEV_BENCH_DUMP naming a folder, dumpTables() writes
// every row of each table (its values joined by tabs, Null as \N, the rows
// sorted) into `name`.txt there. Without it, nothing.
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace bench {

inline void dumpTables(platform::db::Connection& c, const QStringList& tables, const QString& name)
{
    const QString folder = qEnvironmentVariable("TEV_BENCH_DUMP");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile out(QDir(folder).filePath(name + QStringLiteral(".txt")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString& table : tables) {
        QStringList rows;
        for (auto rs = c.query(QStringLiteral("SELECT * FROM ") + table); !rs->eof(); rs->moveNext()) {
            QStringList values;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const platform::Value v = rs->value(i);
                values << (v.isNull() ? QStringLiteral("\\N") : v.toDisplayText());
            }
            rows << values.join(u'\t');
        }
        std::sort(rows.begin(), rows.end());
        out.write((QStringLiteral("## ") + table + QStringLiteral(" ") + QString::number(rows.size()) + u'\n').toUtf8());
        for (const QString& r : rows)
            out.write((r + u'\n').toUtf8());
    }
}

} // namespace bench
