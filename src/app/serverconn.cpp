/*
 * Turns a server and a database name into connection settings, keeps the one sign-in connection of
 * the process and stores server passwords in sealed form. SetConnStr comes first: it puts the
 * server name, share root and base settings into the AppState and, if asked to open, replaces the
 * sign-in connection and sets openDatabase. Later openings take their settings from
 * serverDatabaseSettings, to which ConnSettings adds the base password. Passwords pass through
 * seal and unseal on their way to and from the user store, with a key kept in a file of the
 * configuration folder.
 */
#include "app/serverconn.h"

#include "common/logging.h"
#include "platform/cp932.h"
#include "platform/db/servers.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/textfold.h"
#include "platform/userstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QSysInfo>
#include <cmath>
#include <sodium.h>

using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace {

const QString kPwdApp = QStringLiteral("TEV8");
const QString kPwdSection = QStringLiteral("ServerPWD");
// Tells a sealed value from plain text; unseal cuts off exactly this prefix before it decodes the
// rest.
const QString kSealedMarker = QStringLiteral("{ENC}");

// The sign-in connection, owned here; the state points at it.
std::unique_ptr<Connection>& systemConnection()
{
    static std::unique_ptr<Connection> c;
    return c;
}

QString narrowLower(const QString& s)
{
    return platform::textfold::toHalfWidth(s).toLower();
}

// The user's sealing key, made on first use (32 random bytes, mode 0600).
QByteArray sealingKey(bool create)
{
    // Must come before any other libsodium call. A repeated call returns 1, so only a negative
    // result is a failure.
    if (sodium_init() < 0)
        return {};
    const QString path = QDir(platform::paths::configRoot()).filePath(QStringLiteral("store.key"));
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray key = f.readAll();
        // Only a file of exactly the key length counts. Otherwise a reading caller gets an empty
        // key, while a sealing caller goes on to make a new key, with which values sealed under
        // another one cannot be opened.
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        if (!create)
            return {};
    } else if (!create) {
        return {};
    }
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Writes to a temporary file that takes the final name only at commit, so a failed write
    // leaves no half key behind. The folder has to exist by then.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(key);
    if (!out.commit())
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return key;
}

// The result is the marker and the Base64 of nonce, authentication code and cipher text. An 8-byte
// password gives 24 + 16 + 8 = 48 bytes, thus 64 characters after the marker. An empty result
// means that there was no key.
QString seal(const QString& plain)
{
    const QByteArray key = sealingKey(true);
    if (key.isEmpty())
        return {};
    const QByteArray msg = plain.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh nonce for each call, since one must not serve twice under the same key. It is stored
    // in front because opening needs it, and it makes the same password give a different text each
    // time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(msg.constData()),
                          static_cast<unsigned long long>(msg.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kSealedMarker + QString::fromLatin1(out.toBase64());
}

// The plain text of a stored value; nullopt when a sealed value cannot be opened.
std::optional<QString> unseal(const QString& stored)
{
    if (!stored.startsWith(kSealedMarker))
        return stored; // written by an earlier version as plain text
    // Asks without creating, as a new key could not open a value that is already sealed.
    const QByteArray key = sealingKey(false);
    const QByteArray box = QByteArray::fromBase64(stored.mid(kSealedMarker.size()).toLatin1());
    // Checked before the subtractions below, which would otherwise give a negative size. Exactly
    // 40 bytes is valid and stands for an empty text.
    if (key.isEmpty() || box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray msg(cipherLen - crypto_secretbox_MACBYTES, '\0');
    // Fails if the key is another one or a single byte has changed; no partial text is returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(msg.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherLen), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(msg);
}

// Once a day, the first connection to a server whose entry names
// SslMode=prefer writes a warning to the day log: a server that declines TLS
// there gets its password over a plain connection. A line already in
// today's file (an earlier run) counts.
void notePlainFallback(const QString& server)
{
    static QMutex mutex;
    static QSet<QString> noted;
    const QDate today = QDate::currentDate();
    const QString text = mdlChgSQL::PlainFallbackText(server);
    {
        QMutexLocker lock(&mutex);
        if (noted.contains(today.toString(Qt::ISODate) + text))
            return;
        // Noted under the same lock as the lookup, so two threads cannot both go on, and before
        // the log is read, so later calls of the day skip the file. The date in the entry lets the
        // warning appear again the next day.
        noted.insert(today.toString(Qt::ISODate) + text);
    }
    QFile log(func::DayLogFile(today));
    if (log.open(QIODevice::ReadOnly) && platform::cp932::decode(log.readAll()).contains(text))
        return;
    func::WriteDayLog(QStringLiteral("[ WARN] ") + text);
}

} // namespace

namespace mdlChgSQL {

// notePlainFallback also searches the day log for this text, so after a change of wording a line
// already written today is no longer found.
QString PlainFallbackText(const QString& server)
{
    return QStringLiteral("サーバー '%1' は SslMode=prefer のため、TLS を使わないサーバーにも暗号化せずに接続し、"
                          "パスワードを送ります。")
        .arg(server.trimmed());
}

QString sharedDataFolder(const QString& server)
{
    return platform::paths::sharePath(server, QStringLiteral("MST"));
}

// Compares folded names, so the file may be spelled differently from the database. Without a match
// it returns the plain path, so a result does not prove that the file exists.
QString dataFileIn(const QString& folder, const QString& database)
{
    const QString want = platform::textfold::identifierFold(database);
    const QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::Files);
    for (const QFileInfo& fi : entries) {
        const QString name = fi.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // The last dot counts: `A.B.MDF` has the stem `A.B`. Names without a dot (-1) or with only
        // a leading one (0) are passed over.
        if (dot <= 0 || name.mid(dot + 1).compare(QLatin1String("MDF"), Qt::CaseInsensitive) != 0)
            continue;
        if (platform::textfold::identifierFold(name.left(dot)) == want)
            return fi.filePath();
    }
    return dir.filePath(database + QStringLiteral(".MDF"));
}

ConnectionSettings serverDatabaseSettings(const AppState& s, const QString& server, const QString& database)
{
    ConnectionSettings c;
    // A resolver in the state replaces the server mapping and the file lookup altogether; the
    // password, warning and time-out steps below apply either way.
    if (s.resolveDatabase) {
        c = s.resolveDatabase(server, database);
    } else {
        c = platform::db::serverSettings(server);
        c.database = database;
        if (c.backend == Backend::Sqlite) {
            const QString folder = sharedDataFolder(server);
            // SetConnStr asks with an empty database name for its base settings; these get no
            // file, but can still locate one through the function below, which holds its own copy
            // of the folder.
            if (!database.isEmpty())
                c.file = dataFileIn(folder, database);
            c.locateDatabase = [folder](const QString& db) { return dataFileIn(folder, db); };
        }
    }
    if (c.password.isEmpty())
        c.password = ServerPassword(server);
    if (c.backend == Backend::Postgres && c.plainFallbackNamed)
        notePlainFallback(server);
    // The setting is the connection time-out; a statement, and the wait for
    // another user's lock, keeps the command time-out of the settings (30 s).
    if (s.connTimeout > 0)
        c.connectTimeout = s.connTimeout;
    return c;
}

// For a registered server, a password held in the base settings wins over the one just looked up.
ConnectionSettings ConnSettings(const AppState& s, const QString& database)
{
    ConnectionSettings c = serverDatabaseSettings(s, s.serverName, database);
    if (!s.baseSettings.password.isEmpty() && isRegisteredServer(s.serverName))
        c.password = s.baseSettings.password;
    return c;
}

bool isRegisteredServer(const QString& server)
{
    return !server.trimmed().isEmpty() && platform::db::hasServerMapping(server);
}

QString ServerPassword(const QString& server)
{
    return isRegisteredServer(server) ? app::Get_ServerPwd(server) : QString();
}

QString describeSettings(const ConnectionSettings& c)
{
    if (c.backend == Backend::Sqlite)
        return QStringLiteral("SQLite: %1 (%2)").arg(c.database, c.file);
    return QStringLiteral("PostgreSQL: %1@%2:%3/%4 (%5)")
        .arg(c.user, c.host)
        .arg(c.port)
        .arg(c.serverDatabase, c.database);
}

// An empty name means the signed-in server, and any two names of the local server count as the
// same.
bool IsSignedInServer(const AppState& s, const QString& server)
{
    const QString t = server.trimmed();
    if (t.isEmpty())
        return true;
    if (platform::paths::isLocalServer(t) && platform::paths::isLocalServer(s.serverName))
        return true;
    return platform::textfold::identifierFold(t) == platform::textfold::identifierFold(s.serverName.trimmed());
}

// The signed-in server goes through openDatabase and so gets the base password of ConnSettings.
// Another server, or a state without openDatabase, is opened from its own settings. The caller
// owns the connection.
std::unique_ptr<platform::db::Connection> OpenOtherDatabase(AppState& s, const QString& server, const QString& database)
{
    if (IsSignedInServer(s, server) && s.openDatabase)
        return s.openDatabase(database);
    return platform::db::Connection::open(serverDatabaseSettings(s, server.trimmed(), database));
}

void CloseSystem(AppState& s)
{
    auto& c = systemConnection();
    if (c) {
        // An error while closing is dropped, so that the owner and the state's pointer are cleared
        // in every case.
        try {
            c->close();
        } catch (...) {
        }
    }
    c.reset();
    s.cnSystem = nullptr;
}

// A configured root wins. The stored drive is taken only if it applies to this server and is an
// existing folder; otherwise the result is the empty configured value.
QString ChooseShareRoot(const QString& configured, const QString& storedDrive, bool storedApplies)
{
    if (!configured.isEmpty() || !storedApplies || storedDrive.trimmed().isEmpty())
        return configured;
    const QString stored = platform::paths::fromWindows(storedDrive.trimmed());
    return QFileInfo(stored).isDir() ? stored : configured;
}

void SetConnStr(AppState& s, const QString& server, bool open)
{
    QString name = server;
    if (narrowLower(server.trimmed()) == QLatin1String("(local)")) {
        name = QStringLiteral("(local)");
        s.shareRoot = ChooseShareRoot(platform::paths::shareRoot(name), s.serverDrive, true);
        // The drive handed on (drawing folders of the CAD link) is the share
        // this installation uses, not one a copied basic information names.
        if (!s.shareRoot.isEmpty())
            s.serverDrive = QDir::cleanPath(s.shareRoot) + QLatin1Char('/');
    } else {
        const int bs = server.indexOf(QLatin1Char('\\'));
        // On a machine called PC1, the server `PC1\X` counts as local, so the stored drive may
        // serve. A name without a backslash never gets that far.
        const bool onThisMachine =
            bs > 0 && server.left(bs).trimmed().compare(QSysInfo::machineHostName().trimmed(), Qt::CaseInsensitive) == 0;
        s.shareRoot = ChooseShareRoot(platform::paths::shareRoot(server), s.serverDrive, onThisMachine);
    }
    // The size test keeps a bare `/` from becoming empty.
    while (s.shareRoot.endsWith(QLatin1Char('/')) && s.shareRoot.size() > 1)
        s.shareRoot.chop(1);
    // Must be set before ConnSettings runs below, which reads the server name from the state.
    s.serverName = name;
    // Without `open`, a failure only leaves blank base settings; with it, the error goes to the
    // caller, and the former connection is still open because CloseSystem comes later.
    try {
        s.baseSettings = serverDatabaseSettings(s, name, {});
    } catch (const platform::Error&) {
        s.baseSettings = ConnectionSettings{};
        if (open)
            throw;
    }
    if (!open)
        return;
    CloseSystem(s);
    const ConnectionSettings cs = ConnSettings(s, kKihonJohoDB);
    systemConnection() = Connection::open(cs);
    s.cnSystem = systemConnection().get();
    // Holds a reference to `s`, so the state must outlive it, and a copy of the state would still
    // read the first one. Settings are worked out at each call and follow later changes of the
    // state.
    s.openDatabase = [&s](const QString& database) { return Connection::open(ConnSettings(s, database)); };
}

// Returns 0 with `value` set, or -1 with `value` untouched when the key is missing or empty. The
// text ends at the first NUL and after 127 characters at most.
int ReadIni(const QString& section, const QString& key, const QString& file, QString& value)
{
    platform::IniFile ini(platform::paths::profileFile(file));
    ini.load();
    const auto v = ini.value(section, key);
    if (!v || v->isEmpty())
        return -1;
    QString t = *v;
    const int nul = t.indexOf(QChar(0));
    if (nul >= 0)
        t.truncate(nul);
    value = t.left(127);
    return 0;
}

void Login_Release(AppState& s)
{
    if (!s.cnSystem)
        return;
    s.cnSystem->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '' WHERE ユーザー名 = ?"), {s.loginName});
    // The terminal and process columns are cleared only where the login table has them.
    if (s.cnSystem->columnExists(QStringLiteral("ログイン"), QStringLiteral("使用プロセス")))
        s.cnSystem->execute(QStringLiteral("UPDATE ログイン SET 使用端末 = NULL, 使用プロセス = NULL WHERE ユーザー名 = ?"),
                            {s.loginName});
    s.cnSystem->execute(QStringLiteral("UPDATE ログイン SET 物件フォルダ = ? WHERE ユーザー名 = ?"),
                        {s.bukkenFolder, s.loginName});
}

} // namespace mdlChgSQL

namespace app {

// The environment value serves only when nothing is stored. A stored value that cannot be opened
// gives an empty password, not the fallback.
QString Get_ServerPwd(const QString& server)
{
    const QString fallback = qEnvironmentVariable("TEV_DEFAULT_DB_PASSWORD");
    try {
        platform::UserStore store;
        const QString stored = store.getSetting(kPwdApp, kPwdSection, server);
        if (stored.isEmpty())
            return fallback;
        return unseal(stored).value_or(QString());
    } catch (...) {
        return {};
    }
}

bool Set_ServerPwd(const QString& server, const QString& password) { return StorePassword(kPwdApp, server, password); }

// Like Get_ServerPwd, but under the caller's application name and without the environment value.
QString StoredPassword(const QString& app, const QString& server)
{
    try {
        platform::UserStore store;
        const QString stored = store.getSetting(app, kPwdSection, server);
        if (stored.isEmpty())
            return {};
        return unseal(stored).value_or(QString());
    } catch (...) {
        return {};
    }
}

// If sealing fails, nothing is saved and the result is false. An empty password still gives a
// sealed text, so Get_ServerPwd later finds it and does not use its fallback.
bool StorePassword(const QString& app, const QString& server, const QString& password)
{
    const QString sealed = seal(password);
    if (sealed.isEmpty())
        return false;
    platform::UserStore store;
    return store.saveSetting(app, kPwdSection, server, sealed);
}

int LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const int start = i;
    while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9')
        ++i;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9')
            ++i;
    }
    // A lone sign or a lone dot has no digits and gives 0.
    if (i == start || (i == start + 1 && t[start] == QLatin1Char('.')))
        return 0;
    bool ok = false;
    const double d = t.left(i).toDouble(&ok);
    // The limit is tested before rounding and on both sides, so 32767.4 and -32768 both give 0.
    if (!ok || std::fabs(d) > 32767.0)
        return 0;
    return static_cast<int>(std::nearbyint(d)); // half to even, as the conversion rounds
}

} // namespace app
