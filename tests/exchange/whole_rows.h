#pragma once
// The rows of a query with every column as stored, for comparing whole rows:
// each text in brackets (blanks kept), a Null as "(null)", and a run of more
// than two equal cells written once with "×" and its length ("[0]×11").
#include "platform/db/connection.h"

#include <QStringList>

namespace exchange_tests {

inline QStringList WholeRows(platform::db::Connection& c, const QString& sql)
{
    QStringList out;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << (rs->value(i).isNull() ? QStringLiteral("(null)") : u'[' + rs->value(i).toDisplayText() + u']');
        QStringList runs;
        for (qsizetype i = 0; i < cells.size();) {
            qsizetype run = 1;
            while (i + run < cells.size() && cells[i + run] == cells[i])
                ++run;
            if (run > 2)
                runs << cells[i] + u'×' + QString::number(run);
            else
                runs << cells.mid(i, run);
            i += run;
        }
        out << runs.join(u'|');
    }
    return out;
}

} // namespace exchange_tests
