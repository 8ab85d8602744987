/*
 * Decides where a name master lies, opens it there and adds the name tables it lacks. Opening goes
 * through OpenMasterOnServer, which on failure asks MasterServerMissing whether the server lacks
 * its setting and then throws that text instead. CreateMeishoTbls turns these errors into a
 * message box and a return code, while the folder functions work on paths alone and open no
 * database.
 */
#include "app/name_master_tables.h"

#include "app/name_kinds.h"
#include "app/schema/builder.h"
#include "app/serverconn.h"
#include "platform/db/servers.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfold.h"

using platform::db::Connection;

namespace app {

bool IsOtherServerMaster(const QString& database)
{
    // Trimming comes before the cut, so leading blanks don't use up the four characters: " t30_A"
    // gives "T30_" and matches, "Q80_A" does not. Both sides are folded, so the comparison holds
    // whichever form the fold produces.
    const QString prefix = platform::textfold::identifierFold(database.trimmed().left(4));
    return prefix == platform::textfold::identifierFold(u"T30_") || prefix == platform::textfold::identifierFold(u"T40_");
}

QString MasterServerMissing(const app::AppState& s, const QString& server)
{
    // An empty result means the setting is not the cause; OpenMasterOnServer relies on that to
    // rethrow the real error.
    if (s.resolveDatabase || (!server.trimmed().isEmpty() && platform::db::hasServerMapping(server)))
        return {};
    return QStringLiteral("名称マスターのサーバー '%1' に接続できません。\n%2 に [%1] の Backend と Host を追加してください。")
        .arg(server.trimmed(), platform::paths::machineSettingsFile());
}

std::unique_ptr<Connection> OpenMasterOnServer(const app::AppState& s, const QString& server, const QString& database,
                                               const QString* password)
{
    try {
        platform::db::ConnectionSettings cs = mdlChgSQL::serverDatabaseSettings(s, server, database);
        if (password)
            cs.password = *password;
        return Connection::open(cs);
    } catch (const platform::Error&) {
        // The setting is looked at only after the open has failed, so this check alone never
        // refuses a connection that works.
        const QString missing = MasterServerMissing(s, server);
        if (missing.isEmpty())
            throw;
        throw platform::Error(platform::err::CannotOpen, missing);
    }
}

std::uint8_t CreateMeishoTbls(app::AppState& s, const QString& database, const QString& server)
{
    std::unique_ptr<Connection> c;
    try {
        c = OpenMasterOnServer(s, server, database, &s.baseSettings.password); // the signed-in server's password
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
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
            // The key name carries the table name, so the three keys differ within the database.
            c->addPrimaryKey(def.name, {QStringLiteral("PK_") + def.name, {QStringLiteral("分類3")}, false, {}});
        }
        c->close();
        return 0;
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return 1;
    }
}

QString NameMasterFolder(const app::AppState& s, int kind, const QString& server, QString* share)
{
    const bool other = kind == 5 || kind == 6;
    const QString name = !other ? QStringLiteral("TEV8SVQZ") : kind == 5 ? QStringLiteral("TEV3SVYW") : QStringLiteral("TEV4SVYW");
    // Filled before the root is checked, so a caller has the share name for its message even when
    // the result is empty.
    if (share)
        *share = name;
    // With kind 5 and a remote server whose share root is "/mnt/a", the result is
    // "/mnt/a/TEV3SVYW/YW/MEI/"; the closing slash lets a file name follow directly.
    const QString root = !other || server.trimmed().isEmpty() || platform::paths::isLocalServer(server)
                             ? s.shareRoot
                             : platform::paths::shareRoot(server);
    if (root.isEmpty())
        return {};
    return root + QLatin1Char('/') + name + (other ? QStringLiteral("/YW/MEI/") : QStringLiteral("/QZ/MEI/"));
}

QString ShareMissing(const QString& server, const QString& share)
{
    return QStringLiteral("指定したサーバーは、'%1'が共有されていないか、存在しません。\n%2 の [%3] に ShareRoot を設定してください。")
        .arg(share, platform::paths::machineSettingsFile(), server.trimmed());
}

} // namespace app
