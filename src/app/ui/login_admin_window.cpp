/*
 * Runs the list of logins and the dialog that adds or changes one; login_admin does the database
 * work and s_.kihonJohoOpt decides which rights are shown. OpenLoginAdmin expects the UserSet lock
 * row to be taken already, and the list window gives it back exactly once, from done() or its
 * destructor. Form_Load must succeed before the window is shown. The list opens the entry dialog
 * without waiting for it and reads the logins again when it is accepted. The rights handed to a
 * change come from the grid's cells, not from a new query.
 */
#include "app/ui/login_admin_window.h"

#include "app/locks.h"
#include "app/login_admin.h"
#include "app/rights.h"
#include "common/window_helpers.h"
#include "platform/cp932.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace mb = platform::mb;

namespace {

// The layouts give their sizes in twips. At 1440 twips and 96 pixels to the inch, 15 twips make
// one pixel, so 6000 becomes 400.
constexpr int kTwipsPerPixel = 15;
// CmdEdit_Click takes any text in a rights cell as granted, so a cell without the right must stay
// empty.
const QString kMark = QStringLiteral("○");

int box(const QString& text, int style)
{
    kyotu::SetMousePos(0, 0);
    return platform::msgBox(text, style);
}

// A box for a failed read or write: the database's own description.
void showError(const std::exception& e)
{
    box(QString::fromUtf8(e.what()), mb::Critical);
}

} // namespace

// ---- Frm_EditLoginUserDlg ----

Frm_EditLoginUserDlg::Frm_EditLoginUserDlg(app::AppState& s, QWidget* parent)
    : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("Frm_EditLoginUserDlg"));
    setWindowTitle(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ設定"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    imtUser = new QLineEdit(this);
    imtUser->setObjectName(QStringLiteral("imtUser"));
    // setMaxLength counts characters while the limit is in bytes: 20 full-width characters fit the
    // field but take 40 bytes. CmdOK_Click therefore measures the name again.
    imtUser->setMaxLength(login_admin::kNameBytes);
    imtPwd1 = new QLineEdit(this);
    imtPwd1->setObjectName(QStringLiteral("imtPwd1"));
    imtPwd2 = new QLineEdit(this);
    imtPwd2->setObjectName(QStringLiteral("imtPwd2"));
    for (QLineEdit* e : {imtPwd1, imtPwd2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(login_admin::kPasswordChars);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("LOGIN名"), this), 0, 0);
    fields->addWidget(imtUser, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"), this), 1, 0);
    fields->addWidget(imtPwd1, 1, 1);
    auto* again = new QVBoxLayout;
    again->setSpacing(0);
    again->addWidget(new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"), this));
    again->addWidget(new QLabel(QStringLiteral("（再入力）"), this));
    fields->addLayout(again, 2, 0);
    fields->addWidget(imtPwd2, 2, 1);

    Frame1 = new QGroupBox(QStringLiteral("権限"), this);
    auto* boxes = new QVBoxLayout(Frame1);
    // All five boxes are made whatever the edition, because other methods index the whole array;
    // Init_Kengen then shows the ones in use. Object names count from 1, the array from 0.
    for (int k = 0; k < 5; ++k) {
        ChkKengen[k] = new QCheckBox(Frame1);
        ChkKengen[k]->setObjectName(QStringLiteral("ChkKengen%1").arg(k + 1));
        boxes->addWidget(ChkKengen[k]);
    }

    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);

    auto* v = new QVBoxLayout(this);
    v->addLayout(fields);
    v->addWidget(Frame1);
    v->addLayout(buttons);

    connect(CmdOK, &QPushButton::clicked, this, &Frm_EditLoginUserDlg::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Init_Kengen();
}

void Frm_EditLoginUserDlg::Init_Kengen()
{
    const login_admin::BoxLayout layout = login_admin::BoxLayoutFor(s_.kihonJohoOpt);
    // Everything is hidden first, so a box the layout does not name stays hidden and without
    // caption.
    for (QCheckBox* b : ChkKengen) {
        b->setText(QString());
        b->hide();
    }
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        // The layout numbers its boxes from 1: box 3 is ChkKengen[2].
        QCheckBox* b = ChkKengen[static_cast<size_t>(layout.boxes[i] - 1)];
        b->setText(layout.captions[static_cast<qsizetype>(i)]);
        b->show();
    }
    setMinimumHeight(layout.dialogHeight / kTwipsPerPixel);
}

void Frm_EditLoginUserDlg::PrepareChange(const QString& name, const std::array<bool, 5>& rights)
{
    imtUser->setText(name);
    // The name identifies the row to update, so it can be neither edited nor focused here, and it
    // takes the button colour to show that.
    imtUser->setReadOnly(true);
    imtUser->setFocusPolicy(Qt::NoFocus);
    QPalette p = imtUser->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    imtUser->setPalette(p);
    // Left empty because the stored password is not shown; an empty field means it stays as it is.
    imtPwd1->clear();
    imtPwd2->clear();
    // Hidden boxes are set as well, so they carry the row's rights along to CmdOK_Click.
    for (int k = 0; k < 5; ++k)
        ChkKengen[k]->setChecked(rights[k]);
    EditFlg = true;
}

bool Frm_EditLoginUserDlg::ChkPwd1to2() const { return imtPwd1->text() == imtPwd2->text(); }

void Frm_EditLoginUserDlg::refuse(const QString& text, QLineEdit* focus)
{
    box(text, mb::Critical);
    focus->setFocus();
    // The text is selected so that the next typing replaces it.
    focus->selectAll();
}

void Frm_EditLoginUserDlg::CmdOK_Click()
{
    const QString name = imtUser->text().trimmed();
    const QString passwordMismatch = QStringLiteral("パスワードが正しくありません。再度入力してください。");
    login_admin::Rights boxes{};
    // Hidden boxes are collected too; RightsText gets the edition along with them and makes the
    // text to store.
    for (int k = 0; k < 5; ++k)
        boxes[k] = ChkKengen[k]->isChecked();
    const QString rights = login_admin::RightsText(s_.kihonJohoOpt, boxes);
    try {
        if (EditFlg) {
            if (!ChkPwd1to2())
                return refuse(passwordMismatch, imtPwd1);
            // In a change, an empty entry is passed as no password at all rather than as an empty
            // one. Adding a login differs: there the empty text itself goes to InsertLogin.
            std::optional<QString> password;
            if (!imtPwd1->text().isEmpty())
                password = imtPwd1->text();
            // InUse can still come back although CmdEdit_Click tested for it, since somebody may
            // have signed in while the dialog was open. Refused and InUse both leave the dialog
            // open with its entries.
            switch (login_admin::UpdateLogin(s_, name, password, rights)) {
            case login_admin::Write::Refused:
                return;
            case login_admin::Write::InUse:
                box(QStringLiteral("現在、他で使用中であるため変更できません。"), mb::Critical);
                return;
            case login_admin::Write::Done:
                break;
            }
        } else {
            // The tests on the typed text come before the duplicate test, which has to ask the
            // database.
            if (name.isEmpty())
                return refuse(QStringLiteral("LOGINが正しく入力されていません。"), imtUser);
            if (platform::cp932::byteLength(name) > login_admin::kNameBytes)
                return refuse(QStringLiteral("ＬＯＧＩＮ名は20ﾊﾞｲﾄ以内で入力して下さい。"), imtUser);
            if (login_admin::LoginExists(s_, name))
                return refuse(QStringLiteral("LOGINが重複しています。"), imtUser);
            if (!ChkPwd1to2())
                return refuse(passwordMismatch, imtPwd1);
            if (!login_admin::InsertLogin(s_, name, imtPwd1->text(), rights))
                return;
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Reached only after a completed write. accept() emits accepted, on which the list window
    // reloads its rows.
    box(QStringLiteral("登録しました。"), mb::Information);
    accept();
}

// ---- Frm_EditLoginUser ----

Frm_EditLoginUser::Frm_EditLoginUser(app::AppState& s, QWidget* parent)
    : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("Frm_EditLoginUser"));
    setWindowTitle(QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ設定"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    CmdAdd = new QPushButton(QStringLiteral("LOGIN追加"), this);
    CmdAdd->setObjectName(QStringLiteral("CmdAdd"));
    CmdDel = new QPushButton(QStringLiteral("LOGIN削除"), this);
    CmdDel->setObjectName(QStringLiteral("CmdDel"));
    CmdEdit = new QPushButton(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ変更"), this);
    CmdEdit->setObjectName(QStringLiteral("CmdEdit"));
    CmdEnd = new QPushButton(QStringLiteral("終了"), this);
    CmdEnd->setObjectName(QStringLiteral("CmdEnd"));
    // Push buttons in a QDialog are auto-default unless told otherwise; switched off, Enter in the
    // list does not press one of them.
    for (QPushButton* b : {CmdAdd, CmdDel, CmdEdit, CmdEnd})
        b->setAutoDefault(false);

    // Column 1 holds the name and columns 2 to 6 hold rights 1 to 5; row 0 is the header, so
    // logins start at row 1.
    ssModel = new platform::GridModel(6, 0, this);
    ss = new platform::GridView(this);
    ss->setObjectName(QStringLiteral("ss"));
    ss->setGridModel(ssModel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdAdd);
    buttons->addWidget(CmdDel);
    buttons->addWidget(CmdEdit);
    buttons->addStretch(1);
    buttons->addWidget(CmdEnd);
    auto* v = new QVBoxLayout(this);
    v->addLayout(buttons);
    v->addWidget(ss, 1);

    connect(CmdAdd, &QPushButton::clicked, this, &Frm_EditLoginUser::CmdAdd_Click);
    connect(CmdDel, &QPushButton::clicked, this, &Frm_EditLoginUser::CmdDel_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &Frm_EditLoginUser::CmdEdit_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &QDialog::close);
    connect(ss, &platform::GridView::cellDoubleClicked, this, &Frm_EditLoginUser::ss_DblClick);
}

// Covers a window destroyed without passing through done(); after done() this does nothing.
Frm_EditLoginUser::~Frm_EditLoginUser() { release(); }

bool Frm_EditLoginUser::Form_Load()
{
    Init_Grid();
    try {
        Set_UserName();
    } catch (const std::exception& e) {
        showError(e);
        // The caller must not show the window after false; the error has already been shown here.
        return false;
    }
    ssModel->setActiveCell(1, 1);
    return true;
}

void Frm_EditLoginUser::Init_Grid()
{
    const login_admin::GridLayout layout = login_admin::GridLayoutFor(s_.kihonJohoOpt);
    resize(layout.windowWidth / kTwipsPerPixel, height());
    ssModel->setText(1, 0, QStringLiteral("ＬＯＧＩＮ"));
    // The five rights columns are hidden first and only those of the layout come back, so the
    // hidden ones still exist and are still filled by Set_UserName.
    for (int col = 2; col <= 6; ++col) {
        ssModel->setText(col, 0, QString());
        ssModel->setColHidden(col, true);
    }
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        const int col = layout.columns[i];
        ssModel->setText(col, 0, layout.headers[static_cast<qsizetype>(i)]);
        ssModel->setColHidden(col, false);
        ssModel->setColWidth(col, layout.columnWidth);
        ssModel->setHAlign(platform::CellRange::column(col), Qt::AlignHCenter);
    }
    ssModel->setLocked(platform::CellRange::all(), true);
    ssModel->setProtected(true);
}

void Frm_EditLoginUser::Set_UserName()
{
    // Read before the grid is touched: if this throws, the old rows stay and redrawing has not
    // been switched off.
    const std::vector<login_admin::LoginRow> rows = login_admin::ReadLogins(s_);
    ssModel->setRedraw(false);
    ssModel->setMaxRows(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        ssModel->setText(1, row, rows[i].name);
        // Right k sits at index k - 1 of the row's rights and in column k + 1: right 3 is
        // rights[2] in column 4.
        for (int k = 1; k <= 5; ++k)
            ssModel->setText(k + 1, row, rows[i].rights[k - 1] ? kMark : QString());
    }
    ssModel->setRedraw(true);
}

// A closed dialog lives on until its deferred deletion, so its visibility is tested and not just
// the pointer.
Frm_EditLoginUserDlg* Frm_EditLoginUser::dialog() const { return dlg_ && dlg_->isVisible() ? dlg_.data() : nullptr; }

QString Frm_EditLoginUser::currentName() const
{
    const int row = ssModel->activeRow();
    // An active row on the header or past the last login gives an empty name, which the callers
    // must handle.
    return row >= 1 && row <= ssModel->maxRows() ? ssModel->text(1, row) : QString();
}

void Frm_EditLoginUser::openDialog(Frm_EditLoginUserDlg* dlg)
{
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg_ = dlg;
    // open() returns at once, so the reload has to hang on the accepted signal instead of
    // following the call. A cancelled dialog leaves the grid alone.
    connect(dlg, &QDialog::accepted, this, [this] {
        try {
            Set_UserName();
        } catch (const std::exception& e) {
            showError(e);
        }
    });
    dlg->open();
}

void Frm_EditLoginUser::CmdAdd_Click()
{
    auto* dlg = new Frm_EditLoginUserDlg(s_, this);
    // A new login starts with rights 1 to 4 ticked and right 5 clear; under edition code 2 no box
    // is ticked beforehand.
    if (s_.kihonJohoOpt != 2)
        for (int k = 0; k < 4; ++k)
            dlg->ChkKengen[k]->setChecked(true);
    dlg->EditFlg = false;
    openDialog(dlg);
}

void Frm_EditLoginUser::CmdEdit_Click()
{
    const QString name = currentName();
    try {
        // This also stops an empty name, which finds no row and counts as in use, so the row read
        // below is one that holds a login.
        if (login_admin::Chk_InUse(s_, name)) {
            box(QStringLiteral("現在、他で使用中であるため変更できません。"), mb::Critical);
            return;
        }
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    std::array<bool, 5> rights{};
    const int row = ssModel->activeRow();
    for (int k = 1; k <= 5; ++k)
        rights[k - 1] = !ssModel->text(k + 1, row).isEmpty();
    auto* dlg = new Frm_EditLoginUserDlg(s_, this);
    dlg->PrepareChange(name, rights);
    openDialog(dlg);
}

void Frm_EditLoginUser::ss_DblClick(int /*col*/, int row)
{
    // Row 0 is the header; a double click there changes nothing.
    if (row > 0)
        CmdEdit_Click();
}

void Frm_EditLoginUser::CmdDel_Click()
{
    const QString name = currentName().trimmed();
    try {
        // The in-use test comes first; it finds no row for an empty name and
        // refuses it as in use.
        if (login_admin::Chk_InUse(s_, name)) {
            box(QStringLiteral("現在、他で使用中であるため削除できません。"), mb::Critical);
            return;
        }
        if (name.isEmpty()) {
            box(QStringLiteral("選択したユーザーが正しくありません。"), mb::Critical);
            return;
        }
        if (app::sameLogin(name, s_.loginName)) {
            box(QStringLiteral("現在 「") + s_.loginName.trimmed() + QStringLiteral("」 でログインしているため削除できません。"),
                mb::Critical);
            return;
        }
        if (box(QStringLiteral("選択したＬＯＧＩＮを削除してよろしいですか？"), mb::YesNo + mb::Question) != mb::Yes)
            return;
        // The login may have been taken while the question was open, so the delete can still
        // answer InUse. The list is read again in either case.
        if (login_admin::DeleteLogin(s_, name) == login_admin::Write::InUse)
            box(QStringLiteral("現在、他で使用中であるため削除できません。"), mb::Critical);
        Set_UserName();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void Frm_EditLoginUser::release()
{
    if (released_)
        return;
    // Set before the unlock, so one that throws is reported once and not tried again from the
    // destructor. The catch matters there too: an exception leaving a destructor would end the
    // program.
    released_ = true;
    try {
        mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::UserSet, QString());
    } catch (const std::exception& e) {
        showError(e);
    }
}

void Frm_EditLoginUser::done(int result)
{
    // Accepting, rejecting and closing the visible window all pass through done(), so the lock row
    // is free as soon as the window ends and not only when the object goes.
    release();
    QDialog::done(result);
}

namespace app {

void OpenLoginAdmin(AppState& s, QWidget* owner)
{
    // Only an administrator reaches the logins, whatever opened the window;
    // the lock row the caller took goes again.
    if (!rights::check(s, rights::Need::Master)) {
        // A failed unlock is dropped silently, since the window is refused either way.
        try {
            mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::UserSet, QString());
        } catch (const std::exception&) {
        }
        return;
    }
    Frm_EditLoginUser w(s, owner);
    if (!w.Form_Load()) {
        // done() gives the lock row back although the window was never shown.
        w.done(QDialog::Rejected);
        return;
    }
    w.exec();
}

} // namespace app
