#pragma once
// The sign-in window "ログイン": server (with the history of the servers
// used), login and password; OK signs in and hands over to the project
// manager, Cancel ends the program, "排他情報ｸﾘｱ" opens the lock clearer
// after the same checks. Ctrl+Alt+S anywhere in the window asks for a
// server's database password.
#include "app/appstate.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frm_Login : public QDialog {
    Q_OBJECT
public:
    explicit frm_Login(app::AppState& s, QWidget* parent = nullptr);

    // Reads the INI server and drive and fills the server list; false after
    // "ＩＮＩファイル取得エラー" (the program then ends).
    bool Form_Load();
    bool signedIn() const { return signedIn_; }

    // The lock clearer opened by "排他情報ｸﾘｱ" with the chosen login (sign-in mode).
    // The clock the wait after wrong passwords is measured by (the system's
    // when never set).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    void setExclusiveClear(std::function<void(app::AppState&, const QString& login)> open)
    {
        exclusiveClear_ = std::move(open);
    }

    // Handlers, public so that scripted runs can call them as the events do.
    void cmbSrv_Validate();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdExclusive_Click();

    QComboBox* cmbSrv = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExclusive = nullptr;

signals:
    // The window closed after a successful sign-in: show the project manager.
    void handedOver();
    // The window closed without a sign-in: end the program.
    void programEnd();

public:
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Steps 1 to 7 of the confirmation (server, trial connection, server
    // drive, login chosen, sign-in connection, password); false after a box.
    bool checkThroughPassword();
    bool serverChecks(bool fillLogins);
    bool serverFailure(const QString& text);
    void offerServerSetUp(const QString& server);

    app::AppState& s_;
    bool signedIn_ = false;
    bool passwordFirst_ = false; // server and login known at load
    QStringList serverEntries_;
    std::function<void(app::AppState&, const QString&)> exclusiveClear_;
    std::function<QDateTime()> clock_;
};
