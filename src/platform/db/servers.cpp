/*
 * Turns a server name into connection settings and edits the entries that map such names in the
 * machine setting file. Reading and editing find an entry through the same fold of the name, so a
 * name written in another width or case reaches the same section. serverSettings() takes the entry
 * when it names a backend and the default meaning of the name otherwise. The TLS settings come
 * last there, because they depend on the host and the root certificate. Malformed names and ports
 * end in an exception.
 */
#include "platform/db/servers.h"

#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/textfold.h"

namespace platform::db {

namespace {

const QString kSource = QStringLiteral("servers");

[[noreturn]] void bad(const QString& what)
{
    throw Error(err::CannotOpen, what, kSource);
}

// The whole text must be a number from 1 to 65535, with blanks around it allowed: " 5433 " gives
// 5433, while "0", "70000", "54a" and an empty text throw.
int parsePort(const QString& text, const QString& server)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        bad(QStringLiteral("サーバー '%1' のポート番号 '%2' が正しくありません。").arg(server, text));
    return port;
}

// "host", "host:port", "[v6]:port", "[v6]"; a bare address with several
// colons is a v6 address without a port.
void splitHostPort(const QString& text, const QString& server, QString& host, int& port)
{
    // `port` is written only when the text holds one, so the value the caller put there stays as
    // the default.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const int close = t.indexOf(QLatin1Char(']'));
        if (close < 0)
            bad(QStringLiteral("サーバー名 '%1' が正しくありません。").arg(server));
        // For "[::1]:5433" the bracket closes at index 4, so three characters from index 1 give
        // "::1" and the rest is ":5433".
        host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':')))
            port = parsePort(rest.mid(1), server);
        else if (!rest.isEmpty())
            bad(QStringLiteral("サーバー名 '%1' が正しくありません。").arg(server));
        return;
    }
    const int colon = t.lastIndexOf(QLatin1Char(':'));
    // The first and the last colon are the same one: "db:5433" is split, while "fe80::1" has two
    // and stays whole as the host.
    if (colon >= 0 && t.indexOf(QLatin1Char(':')) == colon) {
        host = t.left(colon);
        port = parsePort(t.mid(colon + 1), server);
    } else {
        host = t;
    }
    if (host.isEmpty())
        bad(QStringLiteral("サーバー名 '%1' が正しくありません。").arg(server));
}

// The section of `server` in the setting file (matched by the width fold), or empty.
QString sectionOf(const IniFile& ini, const QString& server)
{
    // The result is the spelling used in the file, not the folded key, so that later reads and
    // writes address the existing section. The first match wins.
    const QString key = textfold::identifierFold(server.trimmed());
    for (const QString& s : ini.sections())
        if (textfold::identifierFold(s.trimmed()) == key) return s;
    return {};
}

// Whether libpq reaches `host` over TCP: not a socket folder ("/...", or
// "@..." in the abstract namespace), not libpq's default (its socket), not
// "localhost".
bool overTcp(const QString& host)
{
    const QString h = host.trimmed();
    return !h.isEmpty() && !h.startsWith(QLatin1Char('/')) && !h.startsWith(QLatin1Char('@'))
           && h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0;
}

// The TLS settings of `s` for the mode its entry names (empty: none): a
// server over TCP proves itself before it gets a password, unless the entry
// names prefer.
void applyTls(ConnectionSettings& s, const QString& named)
{
    // Host and root certificate must already be set in `s`. Both fields are cleared first, so the
    // result does not depend on what `s` held before.
    s.channelBinding.clear();
    s.plainFallbackNamed = false;
    if (!overTcp(s.host)) {
        s.sslMode = named.isEmpty() ? QStringLiteral("prefer") : named;
        return;
    }
    if (named == QLatin1String("prefer")) {
        s.sslMode = named;
        s.plainFallbackNamed = true;
        return;
    }
    // With no mode named, an empty root certificate gives "require" and a given one "verify-full".
    // The verify modes check the certificate and leave channel binding empty.
    s.sslMode = !named.isEmpty() ? named : s.sslRootCert.isEmpty() ? QStringLiteral("require") : QStringLiteral("verify-full");
    if (s.sslMode == QLatin1String("require"))
        s.channelBinding = QStringLiteral("require");
}

} // namespace

ConnectionSettings serverSettings(const QString& server)
{
    const QString name = server.trimmed();
    if (name.isEmpty())
        bad(QStringLiteral("サーバー名がありません。"));
    ConnectionSettings s;
    IniFile ini(paths::machineSettingsFile());
    ini.load();
    const QString section = sectionOf(ini, name);
    // A section without a Backend value, such as one that holds just ShareRoot, counts as not
    // mapped, and its connection keys are not read.
    const auto backend = section.isEmpty() ? std::nullopt : ini.value(section, QStringLiteral("Backend"));
    if (!backend || backend->trimmed().isEmpty()) {
        // Not mapped: the default meaning of the name.
        if (paths::isLocalServer(name)) {
            s.backend = Backend::Sqlite;
            return s;
        }
        s.backend = Backend::Postgres;
        // The name itself serves as the address here: "db:5433" gives host "db" and port 5433.
        splitHostPort(name, name, s.host, s.port);
        applyTls(s, {});
        return s;
    }
    const QString b = textfold::identifierFold(backend->trimmed());
    if (b == QLatin1String("sqlite")) {
        s.backend = Backend::Sqlite;
        return s;
    }
    if (b != QLatin1String("postgresql") && b != QLatin1String("postgres"))
        bad(QStringLiteral("サーバー '%1' の種類 '%2' は使用できません (SQLite か PostgreSQL)。").arg(name, *backend));
    s.backend = Backend::Postgres;
    const QString host = ini.value(section, QStringLiteral("Host")).value_or(QString()).trimmed();
    if (!host.isEmpty())
        splitHostPort(host, name, s.host, s.port);
    // Read after Host, so that this key wins: Host=db:5433 with Port=5432 connects to 5432.
    if (const auto port = ini.value(section, QStringLiteral("Port")); port && !port->trimmed().isEmpty())
        s.port = parsePort(*port, name);
    if (const auto db = ini.value(section, QStringLiteral("Database")); db && !db->trimmed().isEmpty())
        s.serverDatabase = db->trimmed();
    s.user = ini.value(section, QStringLiteral("User")).value_or(QString()).trimmed();
    QString named;
    if (const auto mode = ini.value(section, QStringLiteral("SslMode")); mode && !mode->trimmed().isEmpty()) {
        // Lower-cased before the check, because isKnownSslMode() compares exactly.
        named = mode->trimmed().toLower();
        if (!isKnownSslMode(named))
            bad(QStringLiteral("サーバー '%1' の SslMode '%2' は使用できません (prefer, require, verify-ca, verify-full)。")
                    .arg(name, *mode));
    }
    // Must be set before applyTls(), which chooses between require and verify-full by it.
    s.sslRootCert = ini.value(section, QStringLiteral("SslRootCert")).value_or(QString()).trimmed();
    applyTls(s, named);
    return s;
}

// An empty mode is not in the list, so callers test for "not named" before they ask.
bool isKnownSslMode(const QString& mode)
{
    static const QStringList modes{QStringLiteral("prefer"), QStringLiteral("require"), QStringLiteral("verify-ca"),
                                   QStringLiteral("verify-full")};
    return modes.contains(mode);
}

bool hasServerMapping(const QString& server)
{
    // A section is enough here, even without a Backend value; "(local)" is answered without
    // reading the file.
    const QString name = server.trimmed();
    if (paths::isLocalServer(name))
        return true;
    IniFile ini(paths::machineSettingsFile());
    ini.load();
    return !sectionOf(ini, name).isEmpty();
}

// A malformed host or port text throws, while an unknown TLS mode returns false; both happen
// before save() is reached.
bool setServerMapping(const QString& server, const ServerMapping& m)
{
    IniFile ini(paths::machineSettingsFile());
    ini.load();
    QString section = sectionOf(ini, server);
    // An existing section keeps its spelling; a new one is named as the caller wrote the server.
    if (section.isEmpty()) section = server.trimmed();
    bool ok = ini.setValue(section, QStringLiteral("Backend"),
                           m.backend == Backend::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
    if (m.backend == Backend::Postgres) {
        // A port written in the host ("db:5433") is stored as the Port key.
        QString host;
        // A port written in the host replaces m.port: "db:5433" with port 5432 stores Port=5433.
        // Reading gives precedence to the Port key, so the two must be settled here.
        int port = m.port;
        if (!m.host.trimmed().isEmpty())
            splitHostPort(m.host, server, host, port);
        if (!m.sslMode.isEmpty() && !isKnownSslMode(m.sslMode))
            return false;
        ok = ok && ini.setValue(section, QStringLiteral("Host"), host) &&
             ini.setValue(section, QStringLiteral("Port"), QString::number(port)) &&
             ini.setValue(section, QStringLiteral("Database"), m.serverDatabase) &&
             ini.setValue(section, QStringLiteral("User"), m.user);
        if (m.sslMode.isEmpty())
            ini.removeKey(section, QStringLiteral("SslMode"));
        else
            ok = ok && ini.setValue(section, QStringLiteral("SslMode"), m.sslMode);
        if (m.sslRootCert.isEmpty())
            ini.removeKey(section, QStringLiteral("SslRootCert"));
        else
            ok = ok && ini.setValue(section, QStringLiteral("SslRootCert"), m.sslRootCert);
    } else {
        // The PostgreSQL keys go away, so that a later change of Backend does not bring old
        // connection values back.
        for (const char* k : {"Host", "Port", "Database", "User", "SslMode", "SslRootCert"})
            ini.removeKey(section, QString::fromLatin1(k));
    }
    return ok && ini.save();
}

bool removeServerMapping(const QString& server)
{
    IniFile ini(paths::machineSettingsFile());
    // A file that does not load is taken as holding no mapping, so removal counts as done.
    if (!ini.load()) return true;
    const QString section = sectionOf(ini, server);
    if (section.isEmpty()) return true;
    // Keys are removed one by one to spare others in the section. Without Backend the name returns
    // to its default meaning even if the section remains.
    for (const char* k : {"Backend", "Host", "Port", "Database", "User", "SslMode", "SslRootCert"})
        ini.removeKey(section, QString::fromLatin1(k));
    return ini.save();
}

} // namespace platform::db
