// Placeholder until the real translator lands: passes the statement through.
#include "platform/db/translator.h"

namespace platform::db {

Translation translate(QStringView portableSql, Dialect, TranslatorCatalog&)
{
    Translation t;
    t.sql = portableSql.toString();
    t.parameterCount = static_cast<int>(t.sql.count(QLatin1Char('?')));
    const QString head = t.sql.trimmed().left(8).toUpper();
    t.kind = head.startsWith(QLatin1String("SELECT")) ? Translation::Kind::Select : Translation::Kind::Other;
    return t;
}

} // namespace platform::db
