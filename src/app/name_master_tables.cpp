#include "app/name_master_tables.h"

#include "app/schema/builder.h"
#include "app/serverconn.h"
#include "platform/error.h"
#include "platform/messages.h"

using platform::db::Connection;

namespace kyotu {

std::uint8_t CreateMeishoTbls(app::AppState& s, const QString& database, const QString& server)
{
    // Opening is told apart from the statements: a database that cannot be
    // opened is never taken for one whose tables exist.
    bool opened = false;
    try {
        platform::db::ConnectionSettings cs = mdlChgSQL::serverDatabaseSettings(s, server, database);
        cs.password = s.baseSettings.password; // the signed-in server's password
        auto c = Connection::open(cs);
        opened = true;
        for (const char16_t* name : {u"内外名称", u"区分名称", u"場所名称"}) {
            platform::db::TableDef t = schema::Table(name)
                                           .varchar(u"ｺｰﾄﾞ分類", 1)
                                           .varchar(u"分類1", 2)
                                           .varchar(u"分類2", 3)
                                           .varchar(u"分類3", 3).notNull()
                                           .varchar(u"分類名称", 40)
                                           .def();
            c->createTable(t);
            c->addPrimaryKey(t.name, {QStringLiteral("PK_") + t.name, {QStringLiteral("分類3")}, false, {}});
        }
        c->close();
        return 0;
    } catch (const platform::Error& e) {
        if (opened && e.number() == platform::err::ErrorsInCommand)
            return 0;
        platform::msgBox(e.description(), platform::mb::Critical);
        return 1;
    }
}

} // namespace kyotu
