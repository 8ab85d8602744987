// Server names to backends: the defaults and the machine setting file.
#include "platform/db/servers.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "test_data_root.h"

#include <gtest/gtest.h>

namespace pg_servers_test {

using namespace platform;
using namespace platform::db;

// Checks how serverSettings turns a server name into connection settings: backend, host, port and
// the TLS choices. A name is looked up in the machine settings file; without an entry, the local
// name means the embedded backend and other names are read as a host with an optional port. The
// tests fill that file through setServerMapping, or key by key with writePrivateProfileString
// where they need a missing key or a value the mapping type cannot hold. Entries are written
// before the lookup that is meant to see them.
TEST(PgServers, DefaultsWithoutASettingFile)
{
    TestDataRoot root;
    struct Case { const char* name; Backend backend; const char* host; int port; };
    // Width, case and outer blanks do not matter for the local name. Brackets separate an IPv6
    // host from its port, so "[::1]:7000" gives ::1 and 7000, while the bare "fe80::1" is a host
    // as a whole and keeps port 5432.
    for (const Case& c : {Case{"(local)", Backend::Sqlite, "", 5432}, Case{"（ＬＯＣＡＬ）", Backend::Sqlite, "", 5432},
                          Case{" (Local) ", Backend::Sqlite, "", 5432}, Case{"dbserver", Backend::Postgres, "dbserver", 5432},
                          Case{"dbserver:6543", Backend::Postgres, "dbserver", 6543}, Case{"[::1]:7000", Backend::Postgres, "::1", 7000},
                          Case{"fe80::1", Backend::Postgres, "fe80::1", 5432}}) {
        const ConnectionSettings s = serverSettings(QString::fromUtf8(c.name));
        EXPECT_EQ(s.backend, c.backend) << c.name;
        EXPECT_EQ(s.host, QString::fromUtf8(c.host)) << c.name;
        EXPECT_EQ(s.port, c.port) << c.name;
        EXPECT_TRUE(s.password.isEmpty());
    }
    // An empty name, a port that is no number or lies above 65535, an unclosed bracket and a
    // missing host all throw instead of falling back to a default.
    for (const char* bad : {"", "host:port", "host:70000", "[::1", ":5432"})
        EXPECT_THROW(serverSettings(QString::fromUtf8(bad)), Error) << bad;
}

TEST(PgServers, TheSettingFileMapsAnyNameAndKeepsItsOtherKeys)
{
    TestDataRoot root;
    // Stored before the mapping, so the later checks can show that neither adding nor removing a
    // mapping disturbs the share root.
    ASSERT_TRUE(paths::setShareRoot(QStringLiteral("(local)"), root.temp()));
    ServerMapping m;
    // The port travels inside the host text: m.port is not set here, yet the lookup gives 5544.
    m.host = QStringLiteral("office-db:5544");
    m.serverDatabase = QStringLiteral("tevoffice");
    m.user = QStringLiteral("estimator");
    ASSERT_TRUE(setServerMapping(QStringLiteral("（ｌｏｃａｌ）"), m)); // lands in the existing section

    ConnectionSettings s = serverSettings(QStringLiteral("(LOCAL)"));
    EXPECT_EQ(s.backend, Backend::Postgres);
    EXPECT_EQ(s.host, QStringLiteral("office-db"));
    EXPECT_EQ(s.port, 5544);
    EXPECT_EQ(s.serverDatabase, QStringLiteral("tevoffice"));
    EXPECT_EQ(s.user, QStringLiteral("estimator"));
    EXPECT_EQ(paths::shareRoot(QStringLiteral("(local)")), root.temp());

    // A name mapped to the embedded backend; an unknown backend is refused.
    ASSERT_TRUE(setServerMapping(QStringLiteral("ＳＶ１"), ServerMapping{Backend::Sqlite, {}, 5432, {}, {}}));
    EXPECT_EQ(serverSettings(QStringLiteral("sv1")).backend, Backend::Sqlite);
    // Written key by key because ServerMapping holds a Backend value and cannot express "Oracle".
    // The write succeeds; the lookup is what throws.
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("sv2"), QStringLiteral("Backend"), QStringLiteral("Oracle"),
                                          paths::machineSettingsFile()));
    EXPECT_THROW(serverSettings(QStringLiteral("sv2")), Error);

    ASSERT_TRUE(removeServerMapping(QStringLiteral("(local)")));
    EXPECT_EQ(serverSettings(QStringLiteral("(local)")).backend, Backend::Sqlite);
    EXPECT_EQ(paths::shareRoot(QStringLiteral("(local)")), root.temp());
}

TEST(PgServers, AServerOverTcpProvesItselfUnlessItsEntryNamesPrefer)
{
    TestDataRoot root;
    struct Case {
        const char* host;      // the entry's Host ("-": the name is not registered, it is the host)
        const char* sslMode;   // the entry's SslMode
        const char* rootCert;  // the entry's SslRootCert
        const char* mode;      // libpq's sslmode
        const char* binding;   // libpq's channel_binding
        // True just for a host over TCP whose entry itself says prefer; prefer on localhost, named
        // or by default, expects false.
        bool fallbackNamed;
    };
    // Without a mode, a host over TCP gets require, or verify-full once a root certificate is
    // given. Channel binding goes with require over TCP and stays empty for the verifying modes
    // and for this machine.
    const Case cases[] = {
        {"db.office", "", "", "require", "require", false},
        {"db.office", "", "/etc/ca.crt", "verify-full", "", false},
        {"db.office", "require", "", "require", "require", false},
        {"db.office", "require", "/etc/ca.crt", "require", "require", false},
        {"db.office", "verify-ca", "/etc/ca.crt", "verify-ca", "", false},
        {"db.office", "verify-full", "", "verify-full", "", false},
        {"db.office", "PREFER", "", "prefer", "", true},
        {"192.168.10.5:5433", "", "", "require", "require", false},
        {"-", "", "", "require", "require", false},
        // On this machine: as it was.
        {"/run/postgresql", "", "", "prefer", "", false},
        {"@pgsocket", "", "", "prefer", "", false},
        {"", "", "", "prefer", "", false},
        {"localhost", "", "", "prefer", "", false},
        {"LocalHost:5433", "require", "", "require", "", false},
        {"localhost", "prefer", "", "prefer", "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString where = QStringLiteral("%1 / %2 / %3").arg(QLatin1String(c.host), QLatin1String(c.sslMode), QLatin1String(c.rootCert));
        QString name = QStringLiteral("db.office");
        if (QLatin1String(c.host) != QLatin1String("-")) {
            // A fresh section per case keeps one case's SslMode or SslRootCert out of the next.
            name = QStringLiteral("sv%1").arg(++n);
            const QString ini = paths::machineSettingsFile();
            ASSERT_TRUE(writePrivateProfileString(name, QStringLiteral("Backend"), QStringLiteral("PostgreSQL"), ini));
            ASSERT_TRUE(writePrivateProfileString(name, QStringLiteral("Host"), QLatin1String(c.host), ini));
            // An empty column leaves the key out, so the case covers an absent key, not an empty
            // value.
            if (*c.sslMode) {
                ASSERT_TRUE(writePrivateProfileString(name, QStringLiteral("SslMode"), QLatin1String(c.sslMode), ini));
            }
            if (*c.rootCert) {
                ASSERT_TRUE(writePrivateProfileString(name, QStringLiteral("SslRootCert"), QLatin1String(c.rootCert), ini));
            }
        }
        const ConnectionSettings s = serverSettings(name);
        EXPECT_EQ(s.sslMode, QLatin1String(c.mode)) << where.toStdString();
        EXPECT_EQ(s.channelBinding, QLatin1String(c.binding)) << where.toStdString();
        EXPECT_EQ(s.plainFallbackNamed, c.fallbackNamed) << where.toStdString();
        EXPECT_EQ(s.sslRootCert, QLatin1String(c.rootCert)) << where.toStdString();
    }
    // An entry written without a mode names none, and one naming a mode keeps it.
    ServerMapping m;
    m.host = QStringLiteral("db.office");
    ASSERT_TRUE(setServerMapping(QStringLiteral("written"), m));
    // The fallback "none" comes back if the key is absent, so an absent and an empty key both
    // pass.
    EXPECT_FALSE(getPrivateProfileString(QStringLiteral("written"), QStringLiteral("SslMode"), QStringLiteral("none"),
                                         paths::machineSettingsFile())
                     .contains(QLatin1String("prefer")));
    EXPECT_EQ(serverSettings(QStringLiteral("written")).sslMode, QStringLiteral("require"));
    m.sslMode = QStringLiteral("prefer");
    ASSERT_TRUE(setServerMapping(QStringLiteral("written"), m));
    EXPECT_TRUE(serverSettings(QStringLiteral("written")).plainFallbackNamed);
    // Refused when written, by a false result, unlike the unknown backend above, which fails at
    // lookup.
    m.sslMode = QStringLiteral("disable");
    EXPECT_FALSE(setServerMapping(QStringLiteral("written"), m));
}

} // namespace pg_servers_test
