#pragma once
// The rows of a name table as "ｺｰﾄﾞ分類/分類1/分類2/分類3/分類名称", ordered by
// the three codes: what the name tests compare stored rows with.
#include "platform/db/connection.h"

#include <QStringList>

namespace namestest {

inline QStringList storedRows(platform::db::Connection& c, const char* table)
{
    QStringList out;
    auto rs = c.query(QStringLiteral("SELECT ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称 FROM %1 ORDER BY 分類1, 分類2, 分類3")
                          .arg(QString::fromUtf8(table)));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList f;
        for (int i = 0; i < 5; ++i)
            f << rs->value(i).toText();
        out << f.join(QLatin1Char('/'));
    }
    return out;
}

} // namespace namestest
