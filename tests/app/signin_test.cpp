// Sign-in from a fresh server to the hand-over, through the window's own
// widgets: the first start's databases and administrator, the checks of the
// confirmation with their boxes, the in-use mark taken by one workstation
// only, the server history and last login, the hidden server password, and
// the release of the login at the end.
#include "app/firststart.h"
#include "app/login_admin.h"
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "app/serverconn.h"
#include "app/signin.h"
#include "app/ui/login_window.h"
#include "common/logging.h"
#include "common/settings_files.h"
#include "platform/cp932.h"
#include "platform/db/servers.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "platform/userstore.h"
#include "support/dbtest.h"
#include "support/stored_password.h"
#include "../platform/test_data_root.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QApplication>
#include <barrier>
#include <thread>

namespace signin_test {

using platform::ScriptedMessages;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

const QString kServer = QStringLiteral("srv");
const QString kBasic = mdlChgSQL::kKihonJohoDB;

void pressCtrlAltS(QWidget* w)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("s"));
    QCoreApplication::sendEvent(w, &e);
}

class SignInTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        root_ = std::make_unique<TestDataRoot>();
        // The server the tests sign in to is registered on this machine.
        ASSERT_TRUE(platform::db::setServerMapping(kServer, platform::db::ServerMapping{}));
        ui_ = std::make_shared<ScriptedMessages>();
        platform::Messages::install(ui_);
        s_.resolveDatabase = [this](const QString& server, const QString& database) {
            if (server != kServer)
                throw platform::Error(platform::err::CannotOpen, QStringLiteral("unknown server"));
            auto c = settingsFor(database.isEmpty() ? QStringLiteral("none") : database);
            if (database.isEmpty()) {
                c.database.clear();
                c.file.clear();
            }
            return c;
        };
        StartMain::SetUpServer(s_, kServer, QStringLiteral("/srv/share/"), {kBasic});
        built_ = true;
    }
    void TearDown() override
    {
        mdlLogging::SetLogContext({}, {});
        mdlChgSQL::CloseSystem(s_);
        platform::Messages::install(nullptr);
        if (built_) {
            try {
                platform::db::dropDatabase(settingsFor(kBasic));
            } catch (...) {
            }
        }
        root_.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<Connection> basic() { return Connection::open(settingsFor(kBasic)); }

    void addLogin(const QString& name, const QString& storedPassword, const QString& rights = QStringLiteral("1 1  "))
    {
        basic()->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, PASSWORD, 権限, 権限２, 使用状況) VALUES (?, ?, 1, ?, '')"),
                         {name, storedPassword, rights});
    }

    void writeCommon(const QString& server)
    {
        platform::IniFile ini(platform::paths::profileFile(QStringLiteral("TEVQZ8.ini")));
        ini.setValue(QStringLiteral("Common"), QStringLiteral("ServerDrive"), QStringLiteral("/srv/share/"));
        ini.setValue(QStringLiteral("Common"), QStringLiteral("ServerName"), server);
        ASSERT_TRUE(ini.save());
    }

    QString mark(const QString& name)
    {
        return basic()->scalar(QStringLiteral("SELECT 使用状況 FROM ログイン WHERE ユーザー名 = ?"), {name}).toDisplayText();
    }

    // A loaded window with the server validated.
    std::unique_ptr<frm_Login> window()
    {
        auto w = std::make_unique<frm_Login>(s_);
        EXPECT_TRUE(w->Form_Load());
        w->cmbSrv_Validate();
        return w;
    }

    std::unique_ptr<TestDataRoot> root_;
    std::shared_ptr<ScriptedMessages> ui_;
    app::AppState s_;
    bool built_ = false;
};

TEST_P(SignInTest, FirstStartBuildsTheServerAndAsksOnceForTheAdministrator)
{
    auto c = basic();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ServerDrive FROM 基本情報")).toDisplayText(), QStringLiteral("/srv/share/"));
    EXPECT_TRUE(c->objectExists(QStringLiteral("usp_ログイン")));
    EXPECT_FALSE(StartMain::FirstStartNeeded(s_, kServer));
    // Building again finds everything there.
    EXPECT_TRUE(StartMain::SetUpServer(s_, kServer, QStringLiteral("/srv/share/"), {kBasic}).isEmpty());

    // An empty name declines; the offer comes again.
    ui_->answerText(QString());
    EXPECT_FALSE(StartMain::OfferFirstAdministrator(s_, kServer));
    // The password is typed hidden and asked twice; two different texts ask again.
    ui_->clear();
    ui_->answerText(QStringLiteral("管理者"));
    ui_->answerText(QStringLiteral("secret"));
    ui_->answerText(QStringLiteral("secrte"));
    ui_->answer(mb::OK);
    ui_->answerText(QStringLiteral("secret"));
    ui_->answerText(QStringLiteral("secret"));
    EXPECT_TRUE(StartMain::OfferFirstAdministrator(s_, kServer));
    EXPECT_TRUE(ui_->unexpectedCalls().empty());
    ASSERT_EQ(ui_->calls().size(), 6u);
    EXPECT_FALSE(ui_->calls()[0].masked);
    EXPECT_TRUE(ui_->calls()[1].masked && ui_->calls()[2].masked && ui_->calls()[5].masked);
    auto rs = c->query(QStringLiteral("SELECT PASSWORD, 権限２ FROM ログイン WHERE ユーザー名 = ?"), {QStringLiteral("管理者")});
    ASSERT_FALSE(rs->eof());
    EXPECT_TRUE(schema::isHashedPassword(rs->value(0).toDisplayText()));
    EXPECT_TRUE(schema::passwordMatches(rs->value(0).toDisplayText(), QStringLiteral("secret")));
    EXPECT_EQ(rs->value(1).toDisplayText().trimmed(), QStringLiteral("11111"));
    rs->close();
    // The sign-in window that follows has the new administrator in its LOGIN box.
    writeCommon(kServer);
    EXPECT_EQ(window()->Combo1->currentText(), QStringLiteral("管理者"));
    // With a login present nothing is asked.
    const size_t calls = ui_->calls().size();
    EXPECT_FALSE(StartMain::OfferFirstAdministrator(s_, kServer));
    EXPECT_EQ(ui_->calls().size(), calls);
}

TEST_P(SignInTest, ConfirmationSignsInMarksTheLoginAndHandsOver)
{
    addLogin(QStringLiteral("田中"), testsupport::storedPassword(QStringLiteral("pw")), QStringLiteral("11 1 "));
    addLogin(QStringLiteral("佐藤"), QStringLiteral("plain"));
    writeCommon(kServer);
    platform::UserStore().saveSetting(QStringLiteral("TEV8\\QZ"), QStringLiteral("login"), QStringLiteral("user"),
                                      QStringLiteral("佐藤"));
    auto w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ログイン"));
    EXPECT_EQ(w->cmbSrv->currentText(), kServer);
    ASSERT_EQ(w->Combo1->count(), 2);
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("佐藤")); // the last login is chosen

    // A wrong password keeps the window open.
    w->Combo1->setCurrentText(QStringLiteral("田中"));
    w->txtPassword->setText(QStringLiteral("PW"));
    int handed = 0;
    QObject::connect(w.get(), &frm_Login::handedOver, [&] { ++handed; });
    ui_->answer(mb::OK);
    w->cmdOK->click();
    ASSERT_EQ(ui_->calls().size(), 1u);
    EXPECT_EQ(ui_->calls()[0].text, QStringLiteral("ﾊﾟｽﾜｰﾄﾞが正しくありません。もう一度入力してください !"));
    EXPECT_EQ(ui_->calls()[0].icon, mb::Critical);
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(mark(QStringLiteral("田中")), QString());

    // Trailing blanks of the entry do not count.
    w->txtPassword->setText(QStringLiteral("pw  "));
    w->cmdOK->click();
    EXPECT_EQ(handed, 1);
    EXPECT_TRUE(w->signedIn());
    EXPECT_EQ(mark(QStringLiteral("田中")), QStringLiteral("1"));
    EXPECT_EQ(s_.loginName, QStringLiteral("田中"));
    EXPECT_EQ(s_.userKengen.left(5), QStringLiteral("11 1 "));
    EXPECT_EQ(s_.bukkenFolder, mdlChgSQL::kDefaultBukkenFolder);
    platform::UserStore store;
    EXPECT_EQ(store.getSetting(QStringLiteral("TEV8\\QZ"), QStringLiteral("ServerGroup"), QStringLiteral("SelectServer")), kServer);
    EXPECT_EQ(signin::Get_BeforeUser(), QStringLiteral("田中"));
    // The settings defaults were written.
    EXPECT_EQ(func::ReadIni(func::SystemIni(QStringLiteral("TEVQZ8.ini")), QStringLiteral("ズーム"), QStringLiteral("ZOOM")),
              QStringLiteral("2"));

    // The same login elsewhere is refused while marked.
    auto other = std::make_unique<frm_Login>(s_);
    ASSERT_TRUE(other->Form_Load());
    // Server and login remembered: the window opens on the password.
    other->show();
    QApplication::setActiveWindow(other.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(other->Combo1->currentText(), QStringLiteral("田中"));
    EXPECT_EQ(QApplication::focusWidget(), other->txtPassword);
    other->cmbSrv_Validate();
    other->Combo1->setCurrentText(QStringLiteral("田中"));
    other->txtPassword->setText(QStringLiteral("pw"));
    ui_->clear();
    ui_->answer(mb::OK);
    other->cmdOK->click();
    ASSERT_EQ(ui_->calls().size(), 1u);
    EXPECT_EQ(ui_->calls()[0].text, QStringLiteral("入力したＬＯＧＩＮは使用中です。もう一度入力してください !"));
    EXPECT_FALSE(other->signedIn());

    // A plain stored password still signs in.
    other->Combo1->setCurrentText(QStringLiteral("佐藤"));
    other->txtPassword->setText(QStringLiteral("plain"));
    other->cmdOK->click();
    EXPECT_TRUE(other->signedIn());

    // The release at the end frees the login and keeps its folder.
    s_.loginName = QStringLiteral("田中");
    s_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\現場\\");
    mdlChgSQL::Login_Release(s_);
    EXPECT_EQ(mark(QStringLiteral("田中")), QString());
    EXPECT_EQ(basic()->scalar(QStringLiteral("SELECT 物件フォルダ FROM ログイン WHERE ユーザー名 = ?"), {QStringLiteral("田中")})
                  .toDisplayText(),
              QStringLiteral("TEV8SVQZ\\QZ\\DATA\\現場\\"));
}

TEST_P(SignInTest, SignInReadsTheEditionAndLogsIntoTheLoginsOwnFile)
{
    // The server's share holds only its top folder: the log folders are made.
    const QString share = root_->temp() + QStringLiteral("/share");
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/TEV8SVQZ")));
    ASSERT_TRUE(platform::paths::setShareRoot(kServer, share));
    addLogin(QStringLiteral("田中"), testsupport::storedPassword(QStringLiteral("pw")), QStringLiteral("1    "));
    basic()->execute(QStringLiteral("UPDATE 基本情報 SET 基本情報Opt = 4"));
    writeCommon(kServer);
    const QString file = share + QStringLiteral("/TEV8SVQZ/QZ/TEMP/LOG/田中/TEVQZ80.log");
    const auto logLines = [&file] {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QStringList();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        return platform::cp932::decode(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };

    auto w = window();
    w->Combo1->setCurrentText(QStringLiteral("田中"));
    w->txtPassword->setText(QStringLiteral("typo-pw"));
    ui_->answer(mb::OK);
    w->cmdOK->click();
    ASSERT_FALSE(w->signedIn());
    EXPECT_EQ(logLines().size(), 1);

    w->txtPassword->setText(QStringLiteral("pw"));
    w->cmdOK->click();
    ASSERT_TRUE(w->signedIn());
    EXPECT_EQ(s_.kihonJohoOpt, 4);
    // Edition 4: trash deletion follows right 5, which this login lacks.
    EXPECT_FALSE(signin::handOverRights(s_.userKengen, s_.kihonJohoOpt).deleteTrash);
    EXPECT_EQ(mdlLogging::LogFile(), file);
    // The program's own log calls now write to the signed-in login's file.
    mdlLogging::WriteLog(4, QStringLiteral("書庫を読めません"));

    // A second workstation with the same login is refused and that is logged too.
    auto other = window();
    other->Combo1->setCurrentText(QStringLiteral("田中"));
    other->txtPassword->setText(QStringLiteral("pw"));
    ui_->answer(mb::OK);
    other->cmdOK->click();
    EXPECT_FALSE(other->signedIn());

    const QString where = QStringLiteral("ログイン ｻｰﾊﾞｰ[srv] 端末[") + QSysInfo::machineHostName() + QStringLiteral("] ");
    const QStringList expected{QStringLiteral("田中 [ WARN] ") + where + QStringLiteral("ﾊﾟｽﾜｰﾄﾞが正しくありません。"),
                               QStringLiteral("田中 [ERROR] 書庫を読めません"),
                               QStringLiteral("田中 [ WARN] ") + where + QStringLiteral("入力したＬＯＧＩＮは使用中です。")};
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), expected.size());
    const QRegularExpression stamp(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d $"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(stamp.match(lines[i].left(20)).hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(lines[i].mid(20), expected[i]);
        EXPECT_FALSE(lines[i].contains(QStringLiteral("typo"))) << "no typed password in the log";
    }
}

// The login's folder comes with its row, right password or not: Null is the
// default folder, any stored text (the empty one too) is taken as it stands.
TEST_P(SignInTest, PasswordCheckTakesTheLoginsFolder)
{
    addLogin(QStringLiteral("田中"), QStringLiteral("pw"));
    mdlChgSQL::SetConnStr(s_, kServer, true);
    const struct {
        platform::Value stored;
        QString password;
        bool matches;
        QString folder;
    } cases[] = {
        {platform::Value::null(), QStringLiteral("pw"), true, mdlChgSQL::kDefaultBukkenFolder},
        {QString(""), QStringLiteral("pw"), true, QString("")},
        {QStringLiteral("TEV8SVQZ\\QZ\\DATA\\現場\\"), QStringLiteral("no"), false,
         QStringLiteral("TEV8SVQZ\\QZ\\DATA\\現場\\")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.folder.toStdString());
        basic()->execute(QStringLiteral("UPDATE ログイン SET 物件フォルダ = ?"), {k.stored});
        s_.bukkenFolder = QStringLiteral("before");
        EXPECT_EQ(signin::Chk_Pwd(s_, QStringLiteral("田中"), k.password), k.matches);
        EXPECT_EQ(s_.bukkenFolder, k.folder);
    }
}

// Passwords stored empty or as plain text by older versions sign in once
// and are kept as their hash from then on; an empty password signs in only
// where the administrator set the login so.
TEST_P(SignInTest, LegacyPasswordsAreRehashedAtTheFirstSignInAndAnEmptyOneNeedsTheAdministrator)
{
    addLogin(QStringLiteral("旧平文"), QStringLiteral("pw"));
    addLogin(QStringLiteral("旧空"), QString(""));
    addLogin(QStringLiteral("旧NULL"), QString(""));
    basic()->execute(QStringLiteral("UPDATE ログイン SET PASSWORD = NULL WHERE ユーザー名 = '旧NULL'"));
    addLogin(QStringLiteral("空不可"), testsupport::storedPassword(QString()));
    mdlChgSQL::SetConnStr(s_, kServer, true);
    const auto stored = [this](const QString& name) {
        return basic()->scalar(QStringLiteral("SELECT PASSWORD FROM ログイン WHERE ユーザー名 = ?"), {name}).toDisplayText();
    };

    EXPECT_FALSE(signin::Chk_Pwd(s_, QStringLiteral("旧平文"), QStringLiteral("wrong")));
    EXPECT_EQ(stored(QStringLiteral("旧平文")), QStringLiteral("pw")); // a wrong one changes nothing
    EXPECT_TRUE(signin::Chk_Pwd(s_, QStringLiteral("旧平文"), QStringLiteral("pw")));
    EXPECT_TRUE(schema::isHashedPassword(stored(QStringLiteral("旧平文"))));
    EXPECT_TRUE(schema::passwordMatches(stored(QStringLiteral("旧平文")), QStringLiteral("pw")));
    EXPECT_TRUE(signin::Chk_Pwd(s_, QStringLiteral("旧平文"), QStringLiteral("pw"))); // by its hash now
    EXPECT_FALSE(signin::Chk_Pwd(s_, QStringLiteral("旧平文"), QString()));

    for (const QString& name : {QStringLiteral("旧空"), QStringLiteral("旧NULL")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(signin::Chk_Pwd(s_, name, QStringLiteral("x")));
        EXPECT_TRUE(signin::Chk_Pwd(s_, name, QString()));
        EXPECT_TRUE(schema::isHashedPassword(stored(name)));
        EXPECT_TRUE(signin::Chk_Pwd(s_, name, QStringLiteral("  "))); // still the administrator's setting
        EXPECT_FALSE(signin::Chk_Pwd(s_, name, QStringLiteral("x")));
    }
    // The hash of an empty password without the administrator's setting.
    EXPECT_FALSE(signin::Chk_Pwd(s_, QStringLiteral("空不可"), QString()));

    // Login administration: a login added without a password signs in with
    // none; a new password ends that.
    s_.userKengen = QStringLiteral("11111"); // the administrator
    ASSERT_TRUE(login_admin::InsertLogin(s_, QStringLiteral("追加"), QString(), QStringLiteral("1    ")));
    EXPECT_TRUE(signin::Chk_Pwd(s_, QStringLiteral("追加"), QString()));
    s_.userKengen = QStringLiteral("11111"); // the sign-in check took 追加's
    ASSERT_EQ(login_admin::UpdateLogin(s_, QStringLiteral("追加"), QStringLiteral("neu"), QStringLiteral("1    ")),
              login_admin::Write::Done);
    EXPECT_FALSE(signin::Chk_Pwd(s_, QStringLiteral("追加"), QString()));
    EXPECT_TRUE(signin::Chk_Pwd(s_, QStringLiteral("追加"), QStringLiteral("neu")));
}

// Five wrong passwords for one login on one workstation make its next try
// there wait thirty seconds from the last, on the clock the check is given;
// a sign-in there starts the count again. Wrong passwords typed on another
// workstation delay nobody here. The wait is logged and shown in the window.
TEST_P(SignInTest, FiveWrongPasswordsMakeTheNextTryOfThatLoginOnThatWorkstationWait)
{
    const QString share = root_->temp() + QStringLiteral("/share");
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/TEV8SVQZ")));
    ASSERT_TRUE(platform::paths::setShareRoot(kServer, share));
    addLogin(QStringLiteral("田中"), testsupport::storedPassword(QStringLiteral("pw")));
    addLogin(QStringLiteral("佐藤"), testsupport::storedPassword(QStringLiteral("pw")));
    mdlChgSQL::SetConnStr(s_, kServer, true);
    QDateTime t(QDate(2024, 5, 1), QTime(9, 0, 0));
    const auto clock = [&t] { return t; };
    using R = signin::PasswordCheck;
    const auto check = [&](const QString& name, const QString& pw) { return signin::CheckPassword(s_, name, pw, clock); };
    const auto tries = [this](const QString& workstation = platform::process::hostName()) {
        return basic()
            ->scalar(QStringLiteral("SELECT ﾊﾟｽﾜｰﾄﾞ誤り回数 FROM ﾊﾟｽﾜｰﾄﾞ誤り WHERE ユーザー名 = '田中' AND 端末 = ?"),
                     {workstation})
            .toInt();
    };
    // Someone typed five wrong passwords for 田中 at another desk just now:
    // the owner signs in at their own all the same.
    basic()->execute(QStringLiteral("INSERT INTO ﾊﾟｽﾜｰﾄﾞ誤り (ユーザー名, 端末, ﾊﾟｽﾜｰﾄﾞ誤り回数, ﾊﾟｽﾜｰﾄﾞ誤り時刻) "
                                    "VALUES ('田中', '他の端末', 5, ?)"),
                     {platform::Value(t)});
    EXPECT_EQ(check(QStringLiteral("田中"), QStringLiteral("pw")).result, R::Match);

    for (int i = 0; i < signin::kWrongPasswords; ++i, t = t.addSecs(1))
        EXPECT_EQ(check(QStringLiteral("田中"), QStringLiteral("no")).result, R::Wrong) << i;
    // The last wrong one at 9:00:04; now 9:00:05: even the right one waits.
    R r = check(QStringLiteral("田中"), QStringLiteral("pw"));
    EXPECT_EQ(r.result, R::Waiting);
    EXPECT_EQ(r.waitSeconds, 29);
    EXPECT_EQ(check(QStringLiteral("佐藤"), QStringLiteral("pw")).result, R::Match); // another login does not wait
    t = QDateTime(QDate(2024, 5, 1), QTime(9, 0, 33, 500));
    r = check(QStringLiteral("田中"), QStringLiteral("no"));
    EXPECT_EQ(r.result, R::Waiting);
    EXPECT_EQ(r.waitSeconds, 1);
    EXPECT_EQ(tries(), 5); // tries refused unchecked are not counted

    // Thirty seconds after the last: checked again; a wrong one waits again.
    t = QDateTime(QDate(2024, 5, 1), QTime(9, 0, 34));
    EXPECT_EQ(check(QStringLiteral("田中"), QStringLiteral("no")).result, R::Wrong);
    EXPECT_EQ(check(QStringLiteral("田中"), QStringLiteral("pw")).waitSeconds, 30);
    t = t.addSecs(30);
    EXPECT_EQ(check(QStringLiteral("田中"), QStringLiteral("pw")).result, R::Match);
    EXPECT_EQ(tries(), 0);
    EXPECT_EQ(check(QStringLiteral("田中"), QStringLiteral("no")).result, R::Wrong); // counting from one again
    EXPECT_EQ(tries(), 1);
    EXPECT_EQ(check(QStringLiteral("田中"), QStringLiteral("pw")).result, R::Match);
    EXPECT_EQ(tries(QStringLiteral("他の端末")), 5); // that desk's count is its own

    // In the window: the box tells the wait and nothing signs in.
    for (int i = 0; i < signin::kWrongPasswords; ++i)
        check(QStringLiteral("田中"), QStringLiteral("no"));
    writeCommon(kServer);
    auto w = window();
    w->setClock(clock);
    w->Combo1->setCurrentText(QStringLiteral("田中"));
    w->txtPassword->setText(QStringLiteral("pw"));
    ui_->clear();
    ui_->answer(mb::OK);
    w->cmdOK->click();
    EXPECT_FALSE(w->signedIn());
    ASSERT_FALSE(ui_->calls().empty());
    EXPECT_EQ(ui_->calls().back().text, QStringLiteral("ﾊﾟｽﾜｰﾄﾞを5回間違えました。あと30秒待ってから入力してください。"));
    EXPECT_EQ(ui_->calls().back().icon, mb::Critical);

    QFile log(share + QStringLiteral("/TEV8SVQZ/QZ/TEMP/LOG/田中/TEVQZ80.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = platform::cp932::decode(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの誤りが5回続きました。次の入力は30秒後から受け付けます。")));
    EXPECT_TRUE(text.contains(QStringLiteral("入力を受け付けませんでした (あと29秒)")));
}

TEST_P(SignInTest, FailedChecksShowTheirBoxAndKeepTheWindowOpen)
{
    addLogin(QStringLiteral("田中"), testsupport::storedPassword(QStringLiteral("pw")));
    writeCommon(kServer);
    ASSERT_TRUE(platform::db::setServerMapping(QStringLiteral("registered"), platform::db::ServerMapping{}));
    // A setting the server settings refuse, written by hand into the file:
    // the box names it and its allowed values, not a connection failure.
    for (const auto& [key, value] : {std::pair{"Backend", "PostgreSQL"}, std::pair{"Host", "db.example"}, std::pair{"SslMode", "disable"}})
        ASSERT_TRUE(platform::writePrivateProfileString(QStringLiteral("badssl"), QString::fromLatin1(key), QString::fromLatin1(value),
                                                        platform::paths::machineSettingsFile()));
    // A server whose settings name a database it does not have (on a
    // server, its server database; embedded, a data folder not there).
    ASSERT_TRUE(platform::db::setServerMapping(QStringLiteral("nodb"), platform::db::ServerMapping{}));
    const auto resolve = s_.resolveDatabase;
    s_.resolveDatabase = [&](const QString& server, const QString& database) {
        if (server != QStringLiteral("nodb"))
            return resolve(server, database);
        auto c = resolve(kServer, database);
        c.serverDatabase = QStringLiteral("tev_nosuch");
        c.file = QStringLiteral("/nonexistent-tev-folder/") + database + QStringLiteral(".db");
        return c;
    };
    const bool server = backend() == platform::db::Backend::Postgres;
    auto w = window();
    int handed = 0;
    QObject::connect(w.get(), &frm_Login::handedOver, [&] { ++handed; });

    struct Case {
        QString server;
        bool chooseLogin;
        QString message;
        QString title;
        QString boxAfter;
    };
    const Case cases[] = {
        {QString(), true, QStringLiteral("サーバーが指定されていません。"), QStringLiteral("確認"), QString()},
        {QStringLiteral("nowhere"), true, QStringLiteral("サーバーが登録されていません"), QStringLiteral("確認"), QString()},
        {QStringLiteral("registered"), true, QStringLiteral("指定したサーバーは、接続できません。"), QStringLiteral("確認"), QString()},
        {QStringLiteral("nodb"), true,
         server ? QStringLiteral("サーバー「nodb」にデータベース「tev_nosuch」がありません。")
                : QStringLiteral("指定したサーバーは、接続できません。"),
         QStringLiteral("確認"), QString()},
        {QStringLiteral("badssl"), true,
         QStringLiteral("サーバー 'badssl' の SslMode 'disable' は使用できません (prefer, require, verify-ca, verify-full)。"),
         QStringLiteral("確認"), QString()},
        {kServer, false, QStringLiteral("ＬＯＧＩＮが指定されていません。"), QString(), kServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        w->cmbSrv->setEditText(c.server);
        w->Combo1->setCurrentIndex(c.chooseLogin ? 0 : -1);
        ui_->clear();
        ui_->answer(mb::OK);
        w->cmdOK->click();
        ASSERT_GE(ui_->calls().size(), 1u);
        EXPECT_EQ(ui_->calls().back().text, c.message);
        EXPECT_EQ(ui_->calls().back().title, c.title);
        EXPECT_EQ(ui_->calls().back().icon, mb::Critical);
        EXPECT_EQ(w->cmbSrv->currentText(), c.boxAfter);
        EXPECT_TRUE(s_.serverName.isEmpty());
    }

    // Without a server drive the box keeps its text.
    basic()->execute(QStringLiteral("DELETE FROM 基本情報"));
    w->cmbSrv->setEditText(kServer);
    w->Combo1->setCurrentIndex(0);
    ui_->clear();
    ui_->answer(mb::OK);
    w->cmdOK->click();
    ASSERT_EQ(ui_->calls().size(), 1u);
    EXPECT_EQ(ui_->calls()[0].text, QStringLiteral("サーバードライブが設定されていません。"));
    EXPECT_EQ(w->cmbSrv->currentText(), kServer);
    EXPECT_EQ(handed, 0);

    // Cancel ends the program.
    int ended = 0;
    QObject::connect(w.get(), &frm_Login::programEnd, [&] { ++ended; });
    w->cmdCancel->click();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(w->signedIn());
}

TEST_P(SignInTest, TwoWorkstationsSigningInWithOneLoginNeverBothSucceed)
{
    addLogin(QStringLiteral("田中"), QStringLiteral("pw"));
    app::AppState a = s_, b = s_;
    mdlChgSQL::SetConnStr(a, kServer, true);
    auto secondConnection = basic();
    b.cnSystem = secondConnection.get();
    for (int round = 0; round < 20; ++round) {
        basic()->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = NULL"));
        std::barrier sync(2);
        bool gotA = false, gotB = false;
        std::thread ta([&] { sync.arrive_and_wait(); gotA = signin::Chk_User(a, QStringLiteral("田中")); });
        std::thread tb([&] { sync.arrive_and_wait(); gotB = signin::Chk_User(b, QStringLiteral("田中")); });
        ta.join();
        tb.join();
        ASSERT_NE(gotA, gotB) << "round " << round;
    }
    mdlChgSQL::CloseSystem(a);
}

TEST_P(SignInTest, HiddenEntryStoresTheServerPasswordSealed)
{
    writeCommon(kServer);
    auto w = std::make_unique<frm_Login>(s_);
    ASSERT_TRUE(w->Form_Load());
    ui_->answerText(kServer);
    ui_->answerText(QStringLiteral("geheim"));
    pressCtrlAltS(w->txtPassword);
    ASSERT_EQ(ui_->calls().size(), 2u);
    EXPECT_EQ(ui_->calls()[1].text, QStringLiteral("'sa'のﾊﾟｽﾜｰﾄﾞを入力して下さい.\r　ｻｰﾊﾞｰ：srv"));
    EXPECT_EQ(ui_->calls()[1].defaultText, QString());
    EXPECT_TRUE(ui_->calls()[1].masked);
    EXPECT_EQ(app::Get_ServerPwd(kServer), QStringLiteral("geheim"));
    QFile f(platform::UserStore::defaultFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("geheim"));
    // Cancel on the password keeps it.
    ui_->answerText(kServer);
    ui_->answerText(std::nullopt);
    pressCtrlAltS(w->cmbSrv);
    EXPECT_EQ(app::Get_ServerPwd(kServer), QStringLiteral("geheim"));
    // A value stored as plain text by earlier versions is read as it is.
    platform::UserStore().saveSetting(QStringLiteral("TEV8"), QStringLiteral("ServerPWD"), QStringLiteral("old"),
                                      QStringLiteral("plainpw"));
    EXPECT_EQ(app::Get_ServerPwd(QStringLiteral("old")), QStringLiteral("plainpw"));
    // No text made for a box or a log holds it.
    mdlChgSQL::SetConnStr(s_, kServer, false);
    EXPECT_FALSE(mdlChgSQL::describeSettings(mdlChgSQL::ConnSettings(s_, kBasic)).contains(QStringLiteral("geheim")));
}

TEST_P(SignInTest, LockClearerOpensAfterThePasswordWithoutMarkingTheLogin)
{
    addLogin(QStringLiteral("田中"), testsupport::storedPassword(QStringLiteral("pw")));
    writeCommon(kServer);
    auto w = window();
    QStringList opened;
    w->setExclusiveClear([&](app::AppState&, const QString& login) { opened << login; });
    w->Combo1->setCurrentText(QStringLiteral("田中"));
    w->txtPassword->setText(QStringLiteral("bad"));
    ui_->answer(mb::OK);
    w->cmdExclusive->click();
    EXPECT_TRUE(opened.isEmpty());
    w->txtPassword->setText(QStringLiteral("pw"));
    w->cmdExclusive->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("田中")});
    EXPECT_EQ(mark(QStringLiteral("田中")), QString());
    EXPECT_FALSE(w->signedIn());
}

TEST_P(SignInTest, ALoginLeftInUseByAnEndedProgramOfThisWorkstationIsTakenOverAfterSayingSo)
{
    // The name master the clearing of the ended program's marks reaches.
    const QString names = QStringLiteral("Q80_名称ﾏｽﾀｰ");
    StartMain::SetUpServer(s_, kServer, QStringLiteral("/srv/share/"), {names});
    struct Drop {
        platform::db::ConnectionSettings settings;
        ~Drop()
        {
            try {
                platform::db::dropDatabase(settings);
            } catch (...) {
            }
        }
    } drop{settingsFor(names)};
    addLogin(QStringLiteral("田中"), testsupport::storedPassword(QStringLiteral("pw")));
    addLogin(QStringLiteral("佐藤"), testsupport::storedPassword(QStringLiteral("pw")));
    writeCommon(kServer);
    const QString ended = QStringLiteral("2147483646-1"); // a process that runs no more
    basic()->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '1', 使用端末 = ?, 使用プロセス = ? WHERE ユーザー名 = ?"),
                     {platform::process::hostName(), ended, QStringLiteral("田中")});
    basic()->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '1', 使用端末 = '他の端末', 使用プロセス = ? WHERE ユーザー名 = ?"),
                     {ended, QStringLiteral("佐藤")});
    basic()->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('田中', 'Q80_現場', '99')"));

    auto w = window();
    int handed = 0;
    QObject::connect(w.get(), &frm_Login::handedOver, [&] { ++handed; });
    w->Combo1->setCurrentText(QStringLiteral("佐藤")); // marked on another workstation: refused
    w->txtPassword->setText(QStringLiteral("pw"));
    ui_->answer(mb::OK);
    w->cmdOK->click();
    ASSERT_EQ(ui_->calls().size(), 1u);
    EXPECT_EQ(ui_->calls()[0].text, QStringLiteral("入力したＬＯＧＩＮは使用中です。もう一度入力してください !"));
    EXPECT_EQ(handed, 0);

    ui_->clear();
    w->Combo1->setCurrentText(QStringLiteral("田中"));
    w->cmdOK->click();
    ASSERT_EQ(ui_->calls().size(), 1u);
    EXPECT_EQ(ui_->calls()[0].text, QStringLiteral("ＬＯＧＩＮ「田中」は、この端末で終了したプログラムが使用中のままになっています。\n"
                                                   "前回の排他情報をｸﾘｱして、ログインします。"));
    EXPECT_EQ(ui_->calls()[0].icon, mb::Information);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(mark(QStringLiteral("田中")), QStringLiteral("1"));
    EXPECT_EQ(basic()->scalar(QStringLiteral("SELECT 使用プロセス FROM ログイン WHERE ユーザー名 = ?"), {QStringLiteral("田中")})
                  .toDisplayText(),
              platform::process::self().token);
    EXPECT_EQ(basic()->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
    EXPECT_EQ(mark(QStringLiteral("佐藤")), QStringLiteral("1"));

    // The release at the end leaves neither the mark nor its holder.
    mdlChgSQL::Login_Release(s_);
    EXPECT_EQ(mark(QStringLiteral("田中")), QString());
    EXPECT_TRUE(basic()->scalar(QStringLiteral("SELECT 使用プロセス FROM ログイン WHERE ユーザー名 = ?"), {QStringLiteral("田中")})
                    .isNull());
}

TEST_P(SignInTest, ServerWithoutDatabasesIsSetUpWhenTheUserAgrees)
{
    writeCommon(kServer);
    platform::db::dropDatabase(settingsFor(kBasic));
    // Declined (the default answer): nothing is built, the drive check fails.
    // The remembered server is validated at load.
    auto w = std::make_unique<frm_Login>(s_);
    ui_->answer(mb::No);
    ui_->answer(mb::OK);
    ASSERT_TRUE(w->Form_Load());
    ASSERT_EQ(ui_->calls().size(), 2u);
    EXPECT_EQ(ui_->calls()[0].defaultButton, mb::No);
    EXPECT_EQ(ui_->calls()[1].text, QStringLiteral("サーバードライブが設定されていません。"));
    EXPECT_TRUE(StartMain::FirstStartNeeded(s_, kServer));

    ui_->clear();
    ui_->answer(mb::Yes);
    ui_->answerText(QStringLiteral("admin"));
    ui_->answerText(QStringLiteral("pw"));
    ui_->answerText(QStringLiteral("pw"));
    w->cmbSrv_Validate();
    EXPECT_TRUE(ui_->unexpectedCalls().empty());
    ASSERT_EQ(w->Combo1->count(), 1);
    EXPECT_EQ(w->Combo1->itemText(0), QStringLiteral("admin"));
    QStringList built{QStringLiteral("Q80_名称ﾏｽﾀｰ"), QStringLiteral("Q80_仕上ﾘｽﾄﾌｧｲﾙ")};
    for (const auto& d : schema::systemDatabases())
        if (!d.def.name.contains(QLatin1Char('.')))
            built << d.def.name;
    for (const QString& name : built) {
        EXPECT_TRUE(platform::db::databaseExists(settingsFor(name))) << name.toStdString();
        if (name != kBasic)
            platform::db::dropDatabase(settingsFor(name));
    }
    // The system defaults name the masters a new project takes.
    auto c = basic();
    auto rs = c->query(QStringLiteral("SELECT 名称ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 単位ﾏｽﾀｰ FROM オプション"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toDisplayText(), QStringLiteral("Q80_名称ﾏｽﾀｰ"));
    EXPECT_EQ(rs->value(1).toDisplayText(), QStringLiteral("Q80_仕上ﾘｽﾄﾌｧｲﾙ"));
    EXPECT_EQ(rs->value(2).toDisplayText(), QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt(), 1);
}

// The login list is filled as soon as the server is known: at load for the
// remembered server, and when another server is picked from the list; a
// click into the login list keeps the focus there.
TEST_P(SignInTest, LoginListFillsAsSoonAsTheServerIsKnownAndTakesAClick)
{
    addLogin(QStringLiteral("田中"), QStringLiteral("pw"));
    addLogin(QStringLiteral("佐藤"), QStringLiteral("pw"));
    writeCommon(kServer);
    auto w = std::make_unique<frm_Login>(s_);
    ASSERT_TRUE(w->Form_Load());
    EXPECT_EQ(w->Combo1->count(), 2);
    EXPECT_TRUE(ui_->calls().empty());

    w->show();
    QApplication::setActiveWindow(w.get());
    QCoreApplication::processEvents();
    w->cmbSrv->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->cmbSrv);
    w->Combo1->setFocus(Qt::MouseFocusReason); // a click into the login list
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->Combo1);

    // No remembered server: the box starts empty, nothing is checked; a
    // server picked from the history lists its logins at once.
    mdlChgSQL::CloseSystem(s_);
    writeCommon(QStringLiteral("(LOCAL)"));
    platform::UserStore store;
    store.deleteSetting(QStringLiteral("TEV8\\QZ"), QStringLiteral("ServerGroup"));
    store.saveSetting(QStringLiteral("TEV8\\QZ"), QStringLiteral("ServerGroup"), QStringLiteral("ServerName0"), kServer);
    auto fresh = std::make_unique<frm_Login>(s_);
    ASSERT_TRUE(fresh->Form_Load());
    EXPECT_TRUE(fresh->cmbSrv->currentText().isEmpty());
    EXPECT_EQ(fresh->Combo1->count(), 0);
    const int at = fresh->cmbSrv->findText(kServer);
    ASSERT_GE(at, 0);
    fresh->cmbSrv->setCurrentIndex(at);
    emit fresh->cmbSrv->activated(at);
    EXPECT_EQ(fresh->Combo1->count(), 2);
    EXPECT_TRUE(ui_->calls().empty());

    // A server typed into the box and a click straight into the login list:
    // the logins are listed and the focus stays in the list.
    mdlChgSQL::CloseSystem(s_);
    auto typed = std::make_unique<frm_Login>(s_);
    ASSERT_TRUE(typed->Form_Load());
    typed->show();
    QApplication::setActiveWindow(typed.get());
    typed->cmbSrv->setFocus();
    QCoreApplication::processEvents();
    typed->cmbSrv->setEditText(kServer);
    typed->Combo1->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(typed->Combo1->count(), 2);
    EXPECT_EQ(QApplication::focusWidget(), typed->Combo1);
    EXPECT_TRUE(ui_->calls().empty());
}

TEV_DB_TEST_SUITE(SignInTest);

TEST(SignInLoad, MissingServerInTheIniEndsTheProgram)
{
    TestDataRoot root;
    auto ui = std::make_shared<ScriptedMessages>();
    platform::Messages::install(ui);
    app::AppState s;
    frm_Login w(s);
    ui->answer(mb::OK);
    EXPECT_FALSE(w.Form_Load());
    ASSERT_EQ(ui->calls().size(), 1u);
    EXPECT_EQ(ui->calls()[0].text, QStringLiteral("ＩＮＩファイル取得エラー"));
    EXPECT_EQ(ui->calls()[0].buttons, mb::OKOnly);
    platform::Messages::install(nullptr);
}

TEST(SignInServerList, HistoryKeepsTheChosenServerFirstAndOffersTheOthers)
{
    TestDataRoot root;
    // First start: the INI server becomes the chosen one ("(LOCAL)" reads as empty).
    auto first = signin::Load_ServerList(QString());
    EXPECT_EQ(first.entries, QStringList{QString()});
    EXPECT_EQ(first.selected, 0);

    signin::SaveReg_Server({QStringLiteral("(local)"), QStringLiteral("db1")}, QStringLiteral("db2"));
    auto next = signin::Load_ServerList(QStringLiteral("(local)"));
    EXPECT_EQ(next.entries, (QStringList{QStringLiteral("db2"), QStringLiteral("(local)"), QStringLiteral("db1")}));
    EXPECT_EQ(next.selected, 0);
    // The INI server is added when the history lacks it.
    auto withIni = signin::Load_ServerList(QStringLiteral("db9"));
    EXPECT_EQ(withIni.entries.last(), QStringLiteral("db9"));
}

// A copied installation carries the drive of the installation it was
// copied from in its basic information: the share this installation's settings give wins, so the copy
// opens its own projects; the stored drive serves only a server on this
// machine that the settings give no share for, and only when it is there.
TEST(SignInState, TheSettingsShareWinsOverTheStoredDrive)
{
    TestDataRoot root;
    const QString original = root.temp() + QStringLiteral("/original");
    QDir().mkpath(original);
    QDir().mkpath(root.root());
    for (const QString& name : {QStringLiteral("(local)"), QStringLiteral("(LOCAL)"), QStringLiteral("（ＬｏＣａＬ）")}) {
        app::AppState s;
        s.serverDrive = original + QLatin1Char('/');
        mdlChgSQL::SetConnStr(s, name, false);
        EXPECT_EQ(s.serverName, QStringLiteral("(local)"));
        EXPECT_EQ(s.shareRoot, root.root());
        EXPECT_EQ(s.serverDrive, root.root() + QLatin1Char('/'));
        EXPECT_EQ(s.baseSettings.backend, platform::db::Backend::Sqlite);
    }
    struct Case {
        QString configured, stored;
        bool applies;
        QString expected;
    };
    const QString gone = root.temp() + QStringLiteral("/gone/");
    const Case cases[] = {
        {root.root(), original + QLatin1Char('/'), true, root.root()},
        {QString(), original + QLatin1Char('/'), true, original},
        {QString(), original + QLatin1Char('/'), false, QString()},
        {QString(), gone, true, QString()},
        {QString(), QStringLiteral("  "), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.configured + " | " + c.stored).toStdString());
        EXPECT_EQ(mdlChgSQL::ChooseShareRoot(c.configured, c.stored, c.applies), c.expected);
    }
}

TEST(SignInRights, HandOverEnablesByRights)
{
    struct Case {
        QString rights;
        int edition;
        bool project, fsv, trash, master, folders;
    };
    const Case cases[] = {
        {QStringLiteral("     "), 0, false, false, false, false, false},
        {QStringLiteral("1    "), 0, true, true, true, false, true},
        {QStringLiteral(" 1   "), 0, true, false, true, false, false},
        {QStringLiteral("  1  "), 0, false, false, false, true, false},
        {QStringLiteral("1    "), 4, true, true, false, false, true},
        {QStringLiteral("    1"), 4, false, false, true, false, false},
        {QString(), 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights.toStdString() + " edition " + std::to_string(c.edition));
        const auto m = signin::handOverRights(c.rights, c.edition);
        EXPECT_EQ(m.projectCommands, c.project);
        EXPECT_EQ(m.compressedSave, c.fsv);
        EXPECT_EQ(m.deleteTrash, c.trash);
        EXPECT_EQ(m.masterManagement, c.master);
        EXPECT_EQ(m.folderCommands, c.folders);
    }
}

// A second workstation with its own data root whose servers.ini points the
// embedded server at a share another workstation set up: its first start
// finds the server's databases there, writes the [Common] keys naming that
// share, and the sign-in window loads (it ended the program with
// "ＩＮＩファイル取得エラー" before) with "(local)" in its server box (it was
// empty: only the set-up remembered the server). The embedded server is SQLite.
TEST(SignInFirstStart, AWorkstationJoiningASetUpEmbeddedServerFindsItsShare)
{
    TestDataRoot first;
    const QString share = first.temp() + QStringLiteral("/share");
    auto ui = std::make_shared<ScriptedMessages>();
    platform::Messages::install(ui);
    auto mapToShare = [&] {
        platform::db::ServerMapping m;
        m.backend = platform::db::Backend::Sqlite;
        ASSERT_TRUE(platform::db::setServerMapping(QStringLiteral("(local)"), m));
        ASSERT_TRUE(platform::paths::setShareRoot(QStringLiteral("(local)"), share));
    };
    auto common = [](const char* key) {
        platform::IniFile ini(platform::paths::profileFile(QStringLiteral("TEVQZ8.ini")));
        ini.load();
        return ini.value(QStringLiteral("Common"), QString::fromLatin1(key)).value_or(QString());
    };
    mapToShare();
    {
        app::AppState s;
        ui->answerText(QString()); // the first administrator declined
        StartMain::RunFirstStart(s);
        EXPECT_FALSE(StartMain::FirstStartNeeded(s));
        mdlChgSQL::CloseSystem(s);
    }
    EXPECT_EQ(common("ServerDrive"), share + QLatin1Char('/'));
    {
        TestDataRoot second;
        mapToShare();
        ui->clear();
        ui->answerText(QString());
        app::AppState s;
        StartMain::RunFirstStart(s);
        EXPECT_EQ(common("ServerDrive"), share + QLatin1Char('/'));
        EXPECT_EQ(common("ServerName"), QStringLiteral("(local)"));
        frm_Login w(s);
        EXPECT_TRUE(w.Form_Load());
        for (const auto& c : ui->calls())
            EXPECT_NE(c.text, QStringLiteral("ＩＮＩファイル取得エラー"));
        EXPECT_EQ(w.cmbSrv->currentText(), QStringLiteral("(local)"));
        mdlChgSQL::CloseSystem(s);
    }
    platform::Messages::install(nullptr);
}

} // namespace

} // namespace signin_test

