#pragma once
// Lines of optical-reader sheets for the tests: a kind and fields placed at
// their character positions in 80 columns; and the rows of a query with
// their cells' texts joined by "|".
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace ocr_sheet {

inline QString line(const QString& kind, std::initializer_list<std::pair<int, QString>> fields, int width = 80)
{
    QString l = kind + QString(width - kind.size(), u' ');
    for (const auto& [pos, text] : fields)
        l.replace(pos - 1, text.size(), text);
    return l;
}

inline QString line(const char* kind, std::initializer_list<std::pair<int, QString>> fields)
{
    return line(QString::fromLatin1(kind), fields);
}

inline QStringList rowsOf(platform::db::Connection& c, const QString& sql)
{
    QStringList out;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << rs->value(i).toDisplayText();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace ocr_sheet
