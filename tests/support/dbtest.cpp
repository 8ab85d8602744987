#include "support/dbtest.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <atomic>

namespace testsupport {

using platform::db::Backend;
using platform::db::Connection;
using platform::db::ConnectionSettings;

QString testPgConninfo() { return qEnvironmentVariable("TEV_TEST_PG"); }

std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

void DbTest::SetUp()
{
    if (backend() == Backend::Postgres && testPgConninfo().isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            FAIL() << "TEV_TEST_PG is not set: the PostgreSQL server of the tests is not running";
        }
        GTEST_SKIP() << "TEV_TEST_PG not set";
    }
    dir_ = std::make_unique<QTemporaryDir>();
    dirPath_ = dir_->path();
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString test = QString::fromStdString(std::string(info->test_suite_name()) + "_" + info->name());
    test.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    prefix_ = QStringLiteral("t%1_%2_%3_").arg(QCoreApplication::applicationPid()).arg(counter++).arg(test.right(40));
}

void DbTest::TearDown()
{
    for (const auto& s : created_) {
        try {
            platform::db::dropDatabase(s);
        } catch (...) {
        }
    }
    created_.clear();
}

ConnectionSettings settingsForDatabase(Backend backend, const QString& dirPath, const QString& prefix,
                                       const QString& name)
{
    ConnectionSettings s;
    s.backend = backend;
    s.database = prefix + name;
    if (backend == Backend::Sqlite) {
        s.file = QDir(dirPath).filePath(name + QStringLiteral(".MDF"));
        const QString root = dirPath;
        s.locateDatabase = [root](const QString& db) { return QDir(root).filePath(db + QStringLiteral(".MDF")); };
        s.database = name;
    } else {
        // host=... port=... user=... dbname=... password=...
        const auto parts = testPgConninfo().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& p : parts) {
            const int eq = p.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString k = p.left(eq), v = p.mid(eq + 1);
            if (k == QLatin1String("host")) s.host = v;
            else if (k == QLatin1String("port")) s.port = v.toInt();
            else if (k == QLatin1String("user")) s.user = v;
            else if (k == QLatin1String("dbname")) s.serverDatabase = v;
            else if (k == QLatin1String("password")) s.password = v;
        }
    }
    s.commandTimeout = 30;
    return s;
}

ConnectionSettings DbTest::settingsFor(const QString& name)
{
    return settingsForDatabase(backend(), dirPath_, prefix_, name);
}

std::unique_ptr<Connection> DbTest::newDatabase(const QString& name)
{
    ConnectionSettings s = settingsFor(name);
    platform::db::createDatabase(s);
    created_.push_back(s);
    return Connection::open(s);
}

std::unique_ptr<Connection> DbTest::connect(const QString& name) { return Connection::open(settingsFor(name)); }

} // namespace testsupport
