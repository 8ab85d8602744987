// Database passwords go only to the servers the machine's server settings
// register, and only to a server that has proven itself: a TCP entry
// requires TLS with channel binding or a verified certificate unless it
// names SslMode=prefer. Small listeners in the test play PostgreSQL servers
// (one declining TLS, one offering it with a self-signed certificate) that
// ask for the password and record what they are sent.
#include "app/serverconn.h"
#include "app/signin.h"
#include "app/ui/login_window.h"
#include "common/logging.h"
#include "platform/cp932.h"
#include "platform/db/servers.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "../platform/test_data_root.h"

#include <QComboBox>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace server_passwords_test {

namespace {

// A self-signed certificate made in memory for the test (its key never
// leaves the process), and its PEM text.
class TestCertificate {
public:
    explicit TestCertificate(const char* commonName)
    {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert_, name);
        X509_sign(cert_, key_, EVP_sha256());
    }
    ~TestCertificate()
    {
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;
    X509* cert() const { return cert_; }
    EVP_PKEY* key() const { return key_; }
    QByteArray pem() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert_);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        QByteArray out(data, int(n));
        BIO_free(bio);
        return out;
    }

private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
};

// Accepts connections on 127.0.0.1 and answers as a PostgreSQL server that
// asks for the password (in clear text, or MD5 with a salt it chose), records
// every password message it is sent, then refuses it. It declines TLS, or
// offers it with a self-signed certificate: an impostor either way.
class FakePgServer {
public:
    enum class Tls { Declines, SelfSigned };
    enum class Auth { Cleartext, Md5 };

    explicit FakePgServer(Tls tls = Tls::Declines) : tls_(tls)
    {
        if (tls_ == Tls::SelfSigned) {
            ctx_ = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate(ctx_, cert_.cert());
            SSL_CTX_use_PrivateKey(ctx_, cert_.key());
        }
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
        SSL_CTX_free(ctx_);
    }
    void setAuth(Auth auth) { auth_ = auth; }
    int port() const { return port_; }
    int connections() const { return connections_; }
    int tlsRequests() const { return tlsRequests_; }
    int tlsSessions() const { return tlsSessions_; }
    QStringList passwords() const
    {
        QMutexLocker l(&mutex_);
        return passwords_;
    }

private:
    // One client connection, plain or over TLS once it is set up.
    struct Peer {
        int fd = -1;
        SSL* ssl = nullptr;
        ~Peer()
        {
            if (ssl) {
                SSL_shutdown(ssl);
                SSL_free(ssl);
            }
        }
        bool readExact(char* out, size_t n)
        {
            size_t got = 0;
            while (got < n) {
                if (!ssl || SSL_pending(ssl) == 0) {
                    pollfd p{fd, POLLIN, 0};
                    if (::poll(&p, 1, 5000) <= 0)
                        return false;
                }
                const int r = ssl ? SSL_read(ssl, out + got, int(n - got)) : int(::read(fd, out + got, n - got));
                if (r <= 0)
                    return false;
                got += size_t(r);
            }
            return true;
        }
        void send(const QByteArray& b)
        {
            if (ssl)
                SSL_write(ssl, b.constData(), int(b.size()));
            else
                (void)!::write(fd, b.constData(), size_t(b.size()));
        }
    };

    static quint32 be32(const char* p)
    {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
    }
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
        Peer peer{c};
        char head[8];
        for (;;) { // TLS and GSS requests come before the start-up message
            if (!peer.readExact(head, 8))
                return;
            const quint32 len = be32(head), code = be32(head + 4);
            if (code == 80877103 && !peer.ssl) {
                ++tlsRequests_;
                if (tls_ == Tls::Declines) {
                    peer.send("N");
                    continue;
                }
                peer.send("S");
                peer.ssl = SSL_new(ctx_);
                SSL_set_fd(peer.ssl, c);
                if (SSL_accept(peer.ssl) != 1)
                    return; // the client did not accept the certificate
                ++tlsSessions_;
                continue;
            }
            if (code == 80877103 || code == 80877104) {
                peer.send("N");
                continue;
            }
            QByteArray rest(int(len) - 8, '\0');
            if (len < 8 || len > 10000 || !peer.readExact(rest.data(), size_t(rest.size())))
                return;
            break;
        }
        if (auth_ == Auth::Cleartext)
            peer.send(message('R', QByteArray("\0\0\0\3", 4))); // AuthenticationCleartextPassword
        else
            peer.send(message('R', QByteArray("\0\0\0\5salt", 8))); // AuthenticationMD5Password
        char type = 0;
        char lenBytes[4];
        if (!peer.readExact(&type, 1) || !peer.readExact(lenBytes, 4))
            return;
        const quint32 len = be32(lenBytes);
        QByteArray body(int(len) - 4, '\0');
        if (len < 4 || len > 10000 || !peer.readExact(body.data(), size_t(body.size())))
            return;
        if (type == 'p') {
            QMutexLocker l(&mutex_);
            passwords_ << QString::fromUtf8(body.left(body.indexOf('\0')));
        }
        peer.send(message('E', QByteArray("SFATAL\0C28P01\0Mpassword authentication failed\0\0", 48)));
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

    const Tls tls_;
    TestCertificate cert_{"impostor"};
    SSL_CTX* ctx_ = nullptr;
    std::atomic<Auth> auth_{Auth::Cleartext};
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0}, tlsRequests_{0}, tlsSessions_{0};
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
    // Registers `name` for a fake server (the one declining TLS unless
    // given) with the TLS mode and root certificate named.
    void registerServer(const QString& name, const QString& sslMode, const FakePgServer* fake = nullptr,
                        const QString& rootCert = {})
    {
        platform::db::ServerMapping m;
        m.host = QStringLiteral("127.0.0.1");
        m.port = (fake ? fake : &pg_)->port();
        m.user = QStringLiteral("tev");
        m.sslMode = sslMode;
        m.sslRootCert = rootCert;
        ASSERT_TRUE(platform::db::setServerMapping(name, m));
    }

    TestDataRoot root_;
    FakePgServer pg_;
    FakePgServer tlsPg_{FakePgServer::Tls::SelfSigned};
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> ui_;
};

TEST_F(ServerPasswords, ANameTheSettingsDoNotRegisterIsSentNoPassword)
{
    const QString typed = QStringLiteral("127.0.0.1:%1").arg(pg_.port());
    ASSERT_TRUE(app::Set_ServerPwd(typed, QStringLiteral("stored-secret")));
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
    ASSERT_TRUE(app::Set_ServerPwd(QStringLiteral("office"), QStringLiteral("stored-secret")));
    EXPECT_EQ(signin::Test_Server(s_, QStringLiteral("office")), -1);
    EXPECT_EQ(pg_.passwords(), QStringList{QStringLiteral("stored-secret")});
    EXPECT_GE(pg_.tlsRequests(), 1);

    // Set to require: the server offers no TLS and gets nothing.
    registerServer(QStringLiteral("secure"), QStringLiteral("require"));
    ASSERT_TRUE(app::Set_ServerPwd(QStringLiteral("secure"), QStringLiteral("other-secret")));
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

TEST_F(ServerPasswords, NoImpostorGetsAPasswordUnderAnyEntryButOneNamingPrefer)
{
    // The office's authority, which signed neither impostor's certificate.
    const QString officeCa = root_.write(QStringLiteral("ca/office-ca.crt"), TestCertificate("office-ca").pem());
    struct Entry {
        const char* name;
        const char* sslMode;
        bool rootCert;
        bool sent;
    };
    const Entry entries[] = {
        {"plain-entry", "", false, false},         {"entry-with-ca", "", true, false},
        {"require", "require", false, false},       {"require-with-ca", "require", true, false},
        {"verify-ca", "verify-ca", true, false},    {"verify-full", "verify-full", true, false},
        {"named-prefer", "prefer", false, true},
    };
    QStringList preferNames, others;
    for (FakePgServer* fake : {&pg_, &tlsPg_}) {
        const QString which = fake == &pg_ ? QStringLiteral("declines") : QStringLiteral("self-signed");
        for (const Entry& e : entries) {
            const QString name = QLatin1String(e.name) + QLatin1Char('-') + which;
            registerServer(name, QLatin1String(e.sslMode), fake, e.rootCert ? officeCa : QString());
            ASSERT_TRUE(app::Set_ServerPwd(name, QStringLiteral("S3cretDBpw")));
            (e.sent ? preferNames : others) << name;
            for (auto auth : {FakePgServer::Auth::Cleartext, FakePgServer::Auth::Md5}) {
                fake->setAuth(auth);
                const qsizetype before = fake->passwords().size();
                const int connections = fake->connections();
                EXPECT_EQ(signin::Test_Server(s_, name), -1);
                EXPECT_GT(fake->connections(), connections) << name.toStdString();
                EXPECT_EQ(fake->passwords().size() > before, e.sent)
                    << name.toStdString() << (auth == FakePgServer::Auth::Md5 ? " (MD5)" : " (clear text)");
            }
        }
    }
    // The impostor offering TLS was talked to over TLS, and still got nothing
    // but from the entry naming prefer.
    EXPECT_GT(tlsPg_.tlsSessions(), 0);
    EXPECT_TRUE(tlsPg_.passwords().contains(QStringLiteral("S3cretDBpw")));

    // The entries naming prefer wrote their warning once each, whatever the
    // number of connections; the others none.
    QFile log(func::DayLogFile(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString day = platform::cp932::decode(log.readAll());
    for (const QString& name : preferNames)
        EXPECT_EQ(day.count(mdlChgSQL::PlainFallbackText(name)), 1) << name.toStdString();
    for (const QString& name : others)
        EXPECT_FALSE(day.contains(QLatin1Char('\'') + name + QLatin1Char('\''))) << name.toStdString();
    EXPECT_EQ(day.count(QStringLiteral("SslMode=prefer")), preferNames.size());
}

} // namespace

} // namespace server_passwords_test
