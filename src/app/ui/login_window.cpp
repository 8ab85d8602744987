#include "app/ui/login_window.h"

#include "app/firststart.h"
#include "app/inidefaults.h"
#include "app/lockclear.h"
#include "app/serverconn.h"
#include "app/signin.h"
#include "common/window_helpers.h"
#include "platform/db/servers.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QShowEvent>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kConfirm = QStringLiteral("確認");

} // namespace

frm_Login::frm_Login(app::AppState& s, QWidget* parent)
    : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("frm_Login"));
    setWindowTitle(QStringLiteral("ログイン"));
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    setFont(font);

    cmbSrv = new QComboBox(this);
    cmbSrv->setObjectName(QStringLiteral("cmbSrv"));
    cmbSrv->setEditable(true);
    cmbSrv->setInsertPolicy(QComboBox::NoInsert);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(10);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdExclusive = new QPushButton(QStringLiteral("排他情報ｸﾘｱ"), this);
    cmdExclusive->setObjectName(QStringLiteral("cmdExclusive"));

    auto* srvLabel = new QLabel(QStringLiteral("ｻｰﾊﾞｰ  (&S)"), this);
    srvLabel->setBuddy(cmbSrv);
    auto* loginLabel = new QLabel(QStringLiteral("LOGIN  (&L)"), this);
    loginLabel->setBuddy(Combo1);
    auto* pwdLabel = new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ(&P)"), this);
    pwdLabel->setBuddy(txtPassword);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ｻｰﾊﾞｰ 名、LOGIN名を"), this));
    layout->addWidget(new QLabel(QStringLiteral("選択して下さい。"), this));
    auto* grid = new QGridLayout;
    grid->addWidget(srvLabel, 0, 0);
    grid->addWidget(cmbSrv, 0, 1);
    grid->addWidget(loginLabel, 1, 0);
    grid->addWidget(Combo1, 1, 1);
    grid->addWidget(pwdLabel, 2, 0);
    grid->addWidget(txtPassword, 2, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdExclusive);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // The login list follows the server box: a server picked from the list
    // is validated at once, a typed one when the typing ends.
    connect(cmbSrv->lineEdit(), &QLineEdit::editingFinished, this, &frm_Login::cmbSrv_Validate);
    connect(cmbSrv, &QComboBox::activated, this, [this] { cmbSrv_Validate(); });
    connect(cmdOK, &QPushButton::clicked, this, &frm_Login::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frm_Login::cmdCancel_Click);
    connect(cmdExclusive, &QPushButton::clicked, this, &frm_Login::cmdExclusive_Click);
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool frm_Login::Form_Load()
{
    QString drive, server;
    mdlChgSQL::ReadIni(QStringLiteral("Common"), QStringLiteral("ServerDrive"), QStringLiteral("TEVQZ8.ini"), drive);
    mdlChgSQL::ReadIni(QStringLiteral("Common"), QStringLiteral("ServerName"), QStringLiteral("TEVQZ8.ini"), server);
    if (drive.isEmpty() || server.isEmpty()) {
        platform::msgBox(QStringLiteral("ＩＮＩファイル取得エラー"), platform::mb::OKOnly);
        return false;
    }
    s_.serverDrive = drive;
    if (server.trimmed().toUpper() == QLatin1String("(LOCAL)"))
        server.clear();
    mdlChgSQL::SetConnStr(s_, server, false);
    const auto list = signin::Load_ServerList(s_.serverName);
    serverEntries_ = list.entries;
    cmbSrv->clear();
    cmbSrv->addItems(list.entries);
    cmbSrv->setCurrentIndex(list.selected);
    if (list.selected < 0)
        cmbSrv->setEditText(QString());
    s_.serverDrive.clear();
    s_.shareRoot.clear();
    s_.serverName.clear();
    s_.connTimeout = 120;
    // The remembered server is known now: its logins are listed at once, so
    // that the user can pick a login without passing through the server box.
    if (!cmbSrv->currentText().isEmpty())
        cmbSrv_Validate();
    // Server and login known: the window opens on the password, the one
    // thing left to type (typed into the server box it would replace it).
    passwordFirst_ = !cmbSrv->currentText().isEmpty() && Combo1->currentIndex() >= 0 && !Combo1->currentText().isEmpty();
    return true;
}

void frm_Login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (passwordFirst_) {
        passwordFirst_ = false;
        txtPassword->setFocus();
    }
}

// A failed server check: the box, then the server is to be validated again.
bool frm_Login::serverFailure(const QString& text)
{
    platform::msgBox(text, platform::mb::Critical, kConfirm);
    s_.serverName.clear();
    cmbSrv->setFocus();
    return false;
}

void frm_Login::cmbSrv_Validate()
{
    const QString server = cmbSrv->currentText();
    if (server == s_.serverName)
        return;
    s_.baseSettings.password = mdlChgSQL::ServerPassword(server);
    Combo1->clear();
    txtPassword->clear();
    if (server.isEmpty()) {
        serverFailure(QStringLiteral("サーバーが指定されていません。"));
        return;
    }
    if (!serverChecks(true))
        return;
    const QString last = signin::Get_BeforeUser().trimmed();
    if (!last.isEmpty()) {
        for (int i = 0; i < Combo1->count(); ++i)
            if (Combo1->itemText(i).trimmed() == last) {
                Combo1->setCurrentIndex(i);
                break;
            }
    }
}

// Trial connection, server drive, sign-in connection and the login list
// for the server in the box.
bool frm_Login::serverChecks(bool fillLogins)
{
    const QString server = cmbSrv->currentText();
    // A name the machine's server settings do not hold gets nothing, its
    // password least of all: no connection is tried.
    if (!mdlChgSQL::isRegisteredServer(server)) {
        cmbSrv->setEditText(QString());
        return serverFailure(QStringLiteral("サーバーが登録されていません"));
    }
    // A setting of the server refused by the machine's server settings is
    // named with its allowed values: no connection is tried with it.
    try {
        (void)platform::db::serverSettings(server);
    } catch (const platform::Error& e) {
        cmbSrv->setEditText(QString());
        return serverFailure(e.description());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int trial = signin::Test_Server(s_, server);
    QApplication::restoreOverrideCursor();
    if (trial == -2) {
        // The server answers: what is missing is the database its settings name.
        cmbSrv->setEditText(QString());
        return serverFailure(QStringLiteral("サーバー「%1」にデータベース「%2」がありません。")
                                 .arg(server, mdlChgSQL::serverDatabaseSettings(s_, server, {}).serverDatabase));
    }
    if (trial != 0) {
        cmbSrv->setEditText(QString());
        return serverFailure(QStringLiteral("指定したサーバーは、接続できません。"));
    }
    offerServerSetUp(server);
    if (signin::Read_ServerDrive(s_, server) != 0)
        return serverFailure(QStringLiteral("サーバードライブが設定されていません。"));
    if (!fillLogins)
        return true;
    try {
        mdlChgSQL::SetConnStr(s_, server, true);
        const QStringList names = signin::Set_UserName(s_);
        Combo1->clear();
        Combo1->addItems(names);
        Combo1->setCurrentIndex(-1);
    } catch (const std::exception&) {
        return serverFailure(QStringLiteral("指定したサーバーは、接続できません。"));
    }
    return true;
}

// A server that answers but holds none of the system's databases is set up
// when the user agrees (the default answer declines): the shared databases
// from the schema with the server's share folder as server drive, then the
// first administrator.
void frm_Login::offerServerSetUp(const QString& server)
{
    if (!StartMain::FirstStartNeeded(s_, server))
        return;
    const int answer = platform::msgBox(
        QStringLiteral("サーバー「") + server + QStringLiteral("」にはデータベースがありません。作成しますか？"),
        platform::mb::YesNo | platform::mb::Question | platform::mb::DefaultButton2, kConfirm);
    if (answer != platform::mb::Yes)
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString share = platform::paths::shareRoot(server);
        StartMain::SetUpServer(s_, server, share.isEmpty() ? QString() : share + QLatin1Char('/'));
        QApplication::restoreOverrideCursor();
        StartMain::OfferFirstAdministrator(s_, server);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        platform::msgBox(QString::fromUtf8(e.what()), platform::mb::Critical, kConfirm);
    }
}

bool frm_Login::checkThroughPassword()
{
    const QString server = cmbSrv->currentText();
    s_.baseSettings.password = mdlChgSQL::ServerPassword(server);
    if (server.isEmpty())
        return serverFailure(QStringLiteral("サーバーが指定されていません。"));
    if (!serverChecks(false))
        return false;
    if (Combo1->currentIndex() < 0 || Combo1->currentText().isEmpty()) {
        platform::msgBox(QStringLiteral("ＬＯＧＩＮが指定されていません。"), platform::mb::Critical);
        s_.serverName.clear();
        Combo1->setFocus();
        return false;
    }
    try {
        mdlChgSQL::SetConnStr(s_, server, true);
        const signin::PasswordCheck check = signin::CheckPassword(s_, Combo1->currentText(), txtPassword->text(), clock_);
        if (check.result != signin::PasswordCheck::Match) {
            platform::msgBox(check.result == signin::PasswordCheck::Waiting
                                 ? signin::WaitText(check.waitSeconds)
                                 : QStringLiteral("ﾊﾟｽﾜｰﾄﾞが正しくありません。もう一度入力してください !"),
                             platform::mb::Critical);
            txtPassword->setFocus();
            txtPassword->selectAll();
            return false;
        }
    } catch (const std::exception& e) {
        // The trial connection answered but the sign-in connection or the
        // login procedure failed: say the server cannot be used, and keep
        // the cause in the login's log.
        const QString text = QStringLiteral("指定したサーバーは、接続できません。");
        signin::WriteSignInLog(s_, Combo1->currentText(), 4, text + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        return serverFailure(text);
    }
    return true;
}

void frm_Login::cmdOk_Click()
{
    if (!checkThroughPassword())
        return;
    const QString server = cmbSrv->currentText();
    bool free = false, takenOver = false;
    try {
        free = signin::Chk_User(s_, Combo1->currentText());
        if (!free)
            free = takenOver = signin::TakeOverStale(s_, Combo1->currentText());
    } catch (const std::exception& e) {
        signin::WriteSignInLog(s_, Combo1->currentText(), 4, QString::fromUtf8(e.what()));
        free = false;
    }
    if (takenOver) {
        // What the ended program held goes too; the mark is now this program's.
        platform::msgBox(signin::TakeOverText(Combo1->currentText()), platform::mb::Information, kConfirm);
        dlg_ExclusiveClear_logic::ClearHaita(s_, Combo1->currentText().trimmed(),
                                             dlg_ExclusiveClear_logic::ClearFrom::Manager,
                                             Combo1->currentText().trimmed());
    }
    if (!free) {
        platform::msgBox(QStringLiteral("入力したＬＯＧＩＮは使用中です。もう一度入力してください !"), platform::mb::Critical);
        Combo1->setFocus();
        return;
    }
    QStringList entries;
    for (int i = 0; i < cmbSrv->count(); ++i)
        entries << cmbSrv->itemText(i);
    signin::SaveReg_Server(entries, server);
    signin::BeginSession(s_, Combo1->currentText());
    signedIn_ = true;
    signin::SaveReg_User(s_.loginName.trimmed());
    signin::runAfterSignIn(s_);
    app::Init_DefaultIni();
    app::Init_BimIni();
    accept();
}

void frm_Login::cmdCancel_Click()
{
    signedIn_ = false;
    reject();
}

void frm_Login::cmdExclusive_Click()
{
    if (!checkThroughPassword())
        return;
    if (exclusiveClear_)
        exclusiveClear_(s_, Combo1->currentText());
}

void frm_Login::done(int r)
{
    QDialog::done(r);
    if (signedIn_)
        emit handedOver();
    else
        emit programEnd();
}

bool frm_Login::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        if (k->key() == Qt::Key_S && mods == (Qt::ControlModifier | Qt::AltModifier)) {
            app::Input_ServerPwd();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == Combo1 && Combo1->count() == 0
               && !cmbSrv->currentText().isEmpty() && cmbSrv->currentText() != s_.serverName) {
        // Entering the login list with a server not yet validated lists its
        // logins; the focus stays where the user put it (a failed server
        // check moves it to the server box itself).
        cmbSrv_Validate();
    }
    return QDialog::eventFilter(watched, event);
}
