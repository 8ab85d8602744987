/*
 * Turns a two-column statement into a hash of trimmed codes and names; when a code comes back
 * twice, the row read first keeps its name.
 */
#include "finishlist/overview/lookups.h"

#include "platform/db/connection.h"

namespace finishlist::overview {

QHash<QString, QString> readCodeNames(platform::db::Connection* c, const QString& sql)
{
    QHash<QString, QString> names;
    if (!c)
        return names;
    auto rs = c->query(sql);
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->value(0).toDisplayText().trimmed();
        if (!names.contains(code))
            names.insert(code, rs->value(1).toDisplayText().trimmed());
    }
    return names;
}

} // namespace finishlist::overview
