#pragma once
// The basic-information database of a benchmark: an embedded-server file in
// `dir` with the system tables.
#include "app/schema/system_tables.h"
#include "platform/db/connection.h"

#include <QTemporaryDir>
#include <memory>

inline std::unique_ptr<platform::db::Connection> benchBasicInfo(const QTemporaryDir& dir)
{
    platform::db::ConnectionSettings settings;
    settings.file = dir.filePath(QStringLiteral("Q80_ＱＺ基本情報.MDF"));
    settings.database = QStringLiteral("Q80_ＱＺ基本情報");
    settings.createIfMissing = true;
    auto sys = platform::db::Connection::open(settings);
    for (const auto& t : schema::basicInfoSystemTables())
        sys->createTable(t);
    return sys;
}
