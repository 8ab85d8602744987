// Database passwords go only to the servers the machine's server settings
// register, and a server set to require TLS is refused when it offers none.
// A small listener in the test plays a PostgreSQL server that asks for the
// password in clear text and records what it is sent.
#include "app/serverconn.h"
#include "app/signin.h"
#include "app/ui/login_window.h"
#include "platform/db/servers.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "../platform/test_data_root.h"

#include <QComboBox>
#include <QMutex>
#include <QMutexLocker>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace server_passwords_test {

namespace {

// Accepts connections on 127.0.0.1 and answers as a server without TLS that
// asks for a clear-text password, then refuses it.
class FakePgServer {
public:
    FakePgServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~FakePgServer()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    int connections() const { return connections_; }
    int tlsRequests() const { return tlsRequests_; }
    QStringList passwords() const
    {
        QMutexLocker l(&mutex_);
        return passwords_;
    }

private:
    static bool readExact(int fd, char* out, size_t n)
    {
        size_t got = 0;
        while (got < n) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false;
            const ssize_t r = ::read(fd, out + got, n - got);
            if (r <= 0)
                return false;
            got += size_t(r);
        }
        return true;
    }
    static quint32 be32(const char* p)
    {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
    }
    static void send(int fd, const QByteArray& b) { (void)!::write(fd, b.constData(), size_t(b.size())); }
    static QByteArray message(char type, const QByteArray& body)
    {
        QByteArray m(1, type);
        const quint32 len = quint32(body.size() + 4);
        for (int shift : {24, 16, 8, 0})
            m += char((len >> shift) & 0xFF);
        return m + body;
    }

    void serve(int c)
    {
        ++connections_;
        char head[8];
        for (;;) { // TLS and GSS requests come before the start-up message
            if (!readExact(c, head, 8))
                return;
            const quint32 len = be32(head), code = be32(head + 4);
            if (code == 80877103 || code == 80877104) {
                if (code == 80877103)
                    ++tlsRequests_;
                send(c, "N");
                continue;
            }
            QByteArray rest(int(len) - 8, '\0');
            if (len < 8 || len > 10000 || !readExact(c, rest.data(), size_t(rest.size())))
                return;
            break;
        }
        send(c, message('R', QByteArray("\0\0\0\3", 4))); // AuthenticationCleartextPassword
        char type = 0;
        char lenBytes[4];
        if (!readExact(c, &type, 1) || !readExact(c, lenBytes, 4))
            return;
        const quint32 len = be32(lenBytes);
        QByteArray body(int(len) - 4, '\0');
        if (len < 4 || len > 10000 || !readExact(c, body.data(), size_t(body.size())))
            return;
        if (type == 'p') {
            QMutexLocker l(&mutex_);
            passwords_ << QString::fromUtf8(body.left(body.indexOf('\0')));
        }
        send(c, message('E', QByteArray("SFATAL\0C28P01\0Mpassword authentication failed\0\0", 48)));
    }
    void run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            serve(c);
            ::close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0}, tlsRequests_{0};
    mutable QMutex mutex_;
    QStringList passwords_;
};

class ServerPasswords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only what the program gives libpq counts: none of its own sources.
        for (const char* v : {"PGPASSWORD", "PGSSLMODE", "PGUSER", "PGHOST", "PGPORT", "PGDATABASE", "PGSERVICE"})
            qunsetenv(v);
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
        qputenv("TEV_DEFAULT_DB_PASSWORD", "installation-default");
        ui_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(ui_);
        s_.connTimeout = 5;
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        qunsetenv("TEV_DEFAULT_DB_PASSWORD");
        qunsetenv("PGPASSFILE");
    }
    // Registers `name` for the fake server with the TLS mode.
    void registerServer(const QString& name, const QString& sslMode)
    {
        platform::db::ServerMapping m;
        m.host = QStringLiteral("127.0.0.1");
        m.port = pg_.port();
        m.user = QStringLiteral("tev");
        m.sslMode = sslMode;
        ASSERT_TRUE(platform::db::setServerMapping(name, m));
    }

    TestDataRoot root_;
    FakePgServer pg_;
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> ui_;
};

TEST_F(ServerPasswords, ANameTheSettingsDoNotRegisterIsSentNoPassword)
{
    const QString typed = QStringLiteral("127.0.0.1:%1").arg(pg_.port());
    ASSERT_TRUE(kyotu::Set_ServerPwd(typed, QStringLiteral("stored-secret")));
    EXPECT_FALSE(mdlChgSQL::isRegisteredServer(typed));
    EXPECT_TRUE(mdlChgSQL::ServerPassword(typed).isEmpty());
    EXPECT_TRUE(mdlChgSQL::serverDatabaseSettings(s_, typed, mdlChgSQL::kKihonJohoDB).password.isEmpty());

    // Typed at sign-in: refused before anything reaches the server.
    {
        frm_Login w(s_);
        w.cmbSrv->setEditText(typed);
        w.cmbSrv_Validate();
        ASSERT_EQ(ui_->calls().size(), 1u);
        EXPECT_EQ(ui_->calls()[0].text, QStringLiteral("サーバーが登録されていません"));
        EXPECT_EQ(ui_->calls()[0].icon, platform::mb::Critical);
        EXPECT_EQ(pg_.connections(), 0);
    }
    // Reached below the window all the same, it carries no password.
    EXPECT_EQ(signin::Test_Server(s_, typed), -1);
    EXPECT_GE(pg_.connections(), 1);
    EXPECT_TRUE(pg_.passwords().isEmpty());
}

TEST_F(ServerPasswords, ARegisteredServerGetsItsPasswordAndOneRequiringTlsRefusesAServerWithout)
{
    // The control: a registered server asking for it in clear text gets the
    // stored password (prefer falls back to a plain connection).
    registerServer(QStringLiteral("office"), QStringLiteral("prefer"));
    ASSERT_TRUE(kyotu::Set_ServerPwd(QStringLiteral("office"), QStringLiteral("stored-secret")));
    EXPECT_EQ(signin::Test_Server(s_, QStringLiteral("office")), -1);
    EXPECT_EQ(pg_.passwords(), QStringList{QStringLiteral("stored-secret")});
    EXPECT_GE(pg_.tlsRequests(), 1);

    // Set to require: the server offers no TLS and gets nothing.
    registerServer(QStringLiteral("secure"), QStringLiteral("require"));
    ASSERT_TRUE(kyotu::Set_ServerPwd(QStringLiteral("secure"), QStringLiteral("other-secret")));
    const int requests = pg_.tlsRequests();
    EXPECT_EQ(signin::Test_Server(s_, QStringLiteral("secure")), -1);
    EXPECT_GT(pg_.tlsRequests(), requests);
    EXPECT_EQ(pg_.passwords(), QStringList{QStringLiteral("stored-secret")});

    // The installation default goes only where a stored one would.
    registerServer(QStringLiteral("plain"), QStringLiteral("prefer"));
    EXPECT_EQ(signin::Test_Server(s_, QStringLiteral("plain")), -1);
    EXPECT_EQ(pg_.passwords(), (QStringList{QStringLiteral("stored-secret"), QStringLiteral("installation-default")}));

    // The mode comes from the settings and a mode they may not hold is refused.
    EXPECT_EQ(platform::db::serverSettings(QStringLiteral("secure")).sslMode, QStringLiteral("require"));
    EXPECT_EQ(platform::db::serverSettings(QStringLiteral("office")).sslMode, QStringLiteral("prefer"));
    platform::db::ServerMapping weak;
    weak.sslMode = QStringLiteral("disable");
    EXPECT_FALSE(platform::db::setServerMapping(QStringLiteral("weak"), weak));
    ASSERT_TRUE(platform::writePrivateProfileString(QStringLiteral("weak"), QStringLiteral("Backend"), QStringLiteral("PostgreSQL"),
                                                    platform::paths::machineSettingsFile()));
    ASSERT_TRUE(platform::writePrivateProfileString(QStringLiteral("weak"), QStringLiteral("SslMode"), QStringLiteral("disable"),
                                                    platform::paths::machineSettingsFile()));
    EXPECT_THROW(platform::db::serverSettings(QStringLiteral("weak")), platform::Error);
}

} // namespace

} // namespace server_passwords_test
