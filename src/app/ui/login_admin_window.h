#pragma once
// The login administration window Frm_EditLoginUser ("ﾛｸﾞｲﾝﾕｰｻﾞｰ設定") and
// its dialog Frm_EditLoginUserDlg ("ﾊﾟｽﾜｰﾄﾞ設定"): the logins with their
// rights, and adding a login, changing a login's password and rights, and
// deleting a login. The rights on screen follow the edition code
// AppState::kihonJohoOpt. Closing the window releases the signed-in login's
// lock rows of code "52", which the project manager takes before it opens it.
#include "app/appstate.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

class Frm_EditLoginUserDlg : public QDialog {
    Q_OBJECT
public:
    explicit Frm_EditLoginUserDlg(app::AppState& s, QWidget* parent = nullptr);

    // True: change the login in imtUser; false: add a new one.
    bool EditFlg = false;

    // Shows the edition's rights boxes and sizes the dialog.
    void Init_Kengen();
    // Change mode for `name`: the name fixed, the boxes of the rights given.
    void PrepareChange(const QString& name, const std::array<bool, 5>& rights);
    // True when both password boxes hold exactly the same text.
    bool ChkPwd1to2() const;
    // Checks, stores, tells "登録しました。" and closes; a refusal keeps the
    // dialog open with a box.
    void CmdOK_Click();

    QLineEdit* imtUser = nullptr;
    QLineEdit* imtPwd1 = nullptr;
    QLineEdit* imtPwd2 = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, 5> ChkKengen{}; // ChkKengen1 .. ChkKengen5

private:
    void refuse(const QString& text, QLineEdit* focus);
    app::AppState& s_;
};

class Frm_EditLoginUser : public QDialog {
    Q_OBJECT
public:
    explicit Frm_EditLoginUser(app::AppState& s, QWidget* parent = nullptr);
    ~Frm_EditLoginUser() override;

    // Grid layout, the logins, the first row current. False (with a box)
    // when the logins cannot be read.
    bool Form_Load();
    void Init_Grid();
    void Set_UserName();

    void CmdAdd_Click();
    void CmdEdit_Click();
    void CmdDel_Click();
    void ss_DblClick(int col, int row);

    // The dialog while it is open (window-modal), else nullptr.
    Frm_EditLoginUserDlg* dialog() const;
    // The login name of the current grid row.
    QString currentName() const;

    QPushButton* CmdAdd = nullptr;
    QPushButton* CmdDel = nullptr;
    QPushButton* CmdEdit = nullptr;
    QPushButton* CmdEnd = nullptr;
    platform::GridModel* ssModel = nullptr;
    platform::GridView* ss = nullptr;

public slots:
    void done(int result) override;

private:
    void openDialog(Frm_EditLoginUserDlg* dlg);
    void release();
    app::AppState& s_;
    QPointer<Frm_EditLoginUserDlg> dlg_;
    bool released_ = false;
};

namespace app {
// The project manager's "ﾛｸﾞｲﾝﾕｰｻﾞｰ設定(&U)...": shows the login
// administration modally over `owner`. The caller takes the lock row "52"
// first; the window releases it when it closes. A login without the master
// management right gets the rights refusal instead (and the row goes).
void OpenLoginAdmin(AppState& s, QWidget* owner);
} // namespace app
