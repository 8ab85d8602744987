#include "app/name_master_tables.h"

#include "app/name_kinds.h"
#include "app/schema/builder.h"
#include "app/serverconn.h"
#include "platform/db/servers.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

using platform::db::Connection;

namespace kyotu {

std::uint8_t CreateMeishoTbls(app::AppState& s, const QString& database, const QString& server)
{
    std::unique_ptr<Connection> c;
    try {
        platform::db::ConnectionSettings cs = mdlChgSQL::serverDatabaseSettings(s, server, database);
        cs.password = s.baseSettings.password; // the signed-in server's password
        c = Connection::open(cs);
    } catch (const platform::Error& e) {
        if (!s.resolveDatabase && !platform::db::hasServerMapping(server)) {
            platform::msgBox(QStringLiteral("名称マスターのサーバー '%1' に接続できません。\n%2 に [%1] の Backend と Host "
                                            "を追加してください。")
                                 .arg(server.trimmed(), platform::paths::machineSettingsFile()),
                             platform::mb::Critical);
        } else {
            platform::msgBox(e.description(), platform::mb::Critical);
        }
        return 1;
    }
    try {
        for (meisho::NameTable t : {meisho::NameTable::Naigai, meisho::NameTable::Kubun, meisho::NameTable::Basho}) {
            const QString name = meisho::tableName(t);
            if (c->tableExists(name))
                continue;
            platform::db::TableDef def = schema::Table(name)
                                             .varchar(u"ｺｰﾄﾞ分類", 1)
                                             .varchar(u"分類1", 2)
                                             .varchar(u"分類2", 3)
                                             .varchar(u"分類3", 3).notNull()
                                             .varchar(u"分類名称", 40)
                                             .def();
            c->createTable(def);
            c->addPrimaryKey(def.name, {QStringLiteral("PK_") + def.name, {QStringLiteral("分類3")}, false, {}});
        }
        c->close();
        return 0;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return 1;
    }
}

} // namespace kyotu
