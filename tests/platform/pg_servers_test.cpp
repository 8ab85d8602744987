// Server names to backends: the defaults and the machine setting file.
#include "platform/db/servers.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "test_data_root.h"

#include <gtest/gtest.h>

namespace pg_servers_test {

using namespace platform;
using namespace platform::db;

TEST(PgServers, DefaultsWithoutASettingFile)
{
    TestDataRoot root;
    struct Case { const char* name; Backend backend; const char* host; int port; };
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
    for (const char* bad : {"", "host:port", "host:70000", "[::1", ":5432"})
        EXPECT_THROW(serverSettings(QString::fromUtf8(bad)), Error) << bad;
}

TEST(PgServers, TheSettingFileMapsAnyNameAndKeepsItsOtherKeys)
{
    TestDataRoot root;
    ASSERT_TRUE(paths::setShareRoot(QStringLiteral("(local)"), root.temp()));
    ServerMapping m;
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
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("sv2"), QStringLiteral("Backend"), QStringLiteral("Oracle"),
                                          paths::machineSettingsFile()));
    EXPECT_THROW(serverSettings(QStringLiteral("sv2")), Error);

    ASSERT_TRUE(removeServerMapping(QStringLiteral("(local)")));
    EXPECT_EQ(serverSettings(QStringLiteral("(local)")).backend, Backend::Sqlite);
    EXPECT_EQ(paths::shareRoot(QStringLiteral("(local)")), root.temp());
}

} // namespace pg_servers_test
