#pragma once
// The lock viewer `Frm_UsrView` (who works on a project, doing what) and the
// lock clearer `dlg_ExclusiveClear` (removes what a program that ended
// abnormally left behind). Thin windows over app/lockclear.h. The project
// manager's menu items "編集者確認(&H)..." and "排他情報ｸﾘｱ(&E)..." and the
// sign-in window's button "排他情報ｸﾘｱ" open them through Display.
#include "app/appstate.h"
#include "app/lockclear.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class Frm_UsrView : public QDialog {
    Q_OBJECT
public:
    // The window filled for the project, or nullptr after the message
    // "選択した物件を編集中のユーザーはいません" when nobody works on it.
    static std::unique_ptr<Frm_UsrView> create(app::AppState& s, const QString& projectName, QWidget* parent = nullptr);
    // Opens the viewer modally for the project selected in the project list.
    static void Display(app::AppState& s, const QString& projectName, QWidget* parent = nullptr);
    static QString GetKbnText(const QString& code);

    QLabel* Label1 = nullptr;
    QTableWidget* vaSpread1 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    explicit Frm_UsrView(QWidget* parent);
};

class dlg_ExclusiveClear : public QDialog {
    Q_OBJECT
public:
    // w_flg: opened from the project manager (Manager) or the sign-in window (SignIn);
    // login: the login that opens it (the signed-in login, or the one whose
    // password the sign-in window checked), preselected; a login without
    // the master management right is offered its own login only. refreshList: the project manager's list
    // refresh, run after a clearing when opened from the project manager.
    dlg_ExclusiveClear(app::AppState& s, dlg_ExclusiveClear_logic::ClearFrom w_flg, const QString& login,
                       std::function<void()> refreshList = {}, QWidget* parent = nullptr);
    // Shows the dialog modally; the login chosen when it cleared, else the one given.
    static QString Display(app::AppState& s, dlg_ExclusiveClear_logic::ClearFrom w_flg, const QString& login,
                           std::function<void()> refreshList = {}, QWidget* parent = nullptr);

    dlg_ExclusiveClear_logic::ClearFrom w_flg = dlg_ExclusiveClear_logic::ClearFrom::SignIn;
    QString login;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbLogin = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* Command1 = nullptr;

private:
    void cmdOK_Click();
    app::AppState& s_;
    QString actor_;
    std::function<void()> refreshList_;
};
