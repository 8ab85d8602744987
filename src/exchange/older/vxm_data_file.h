#pragma once
// The test that tells a data file of this system (a SQLite file, or the stub
// of a database attached to a PostgreSQL server) from one of any other
// format, such as the data files the older versions' own servers wrote.
#include <QString>
#include <optional>

namespace modVer3Conv {

// The refusal of a data file of another format: "このファイルは旧バージョン
// のサーバーで作られたデータファイルです。このシステムでは読めません。", CR LF,
// the path. nullopt when the file is one this system reads. A missing file
// is refused the same way.
std::optional<QString> ForeignDataFileRefusal(const QString& path);
// The refusal's text naming `shown`.
QString ForeignDataFileText(const QString& shown);

} // namespace modVer3Conv
