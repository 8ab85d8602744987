#pragma once
// Code-to-name lookups the overview's screens read once when they open.
#include <QHash>
#include <QString>

namespace platform::db { class Connection; }

namespace finishlist::overview {

// The first column (trimmed) to the second (trimmed) of every row the
// statement reads; empty without a connection. Database errors go to the caller.
QHash<QString, QString> readCodeNames(platform::db::Connection* c, const QString& sql);

inline const QString kPartNamesSql = QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称");
inline const QString kUnitNamesSql = QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ");

} // namespace finishlist::overview
