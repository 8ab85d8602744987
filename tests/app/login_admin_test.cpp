// Login administration through its window and dialog: the grid of logins
// and rights by edition, adding, changing and deleting with their refusals
// and messages, passwords stored only hashed (a plain one kept until
// changed), logins signed in elsewhere guarded, and the lock row released
// when the window closes.
#include "app/login_admin.h"
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "app/ui/login_admin_window.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/stored_password.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace login_admin_test {

using platform::db::Connection;
namespace mb = platform::mb;

namespace {

const QString kMe = QStringLiteral("管理者");
const QString kOther = QStringLiteral("田中");
const QString kPlain = QStringLiteral("佐藤");

TEST(LoginAdminRights, RightsTextByEdition)
{
    const login_admin::Rights all{true, true, true, true, true};
    const login_admin::Rights none{};
    const login_admin::Rights b1b3{true, false, true, false, false};
    const login_admin::Rights b5{false, false, false, false, true};
    const struct { int edition; login_admin::Rights boxes; const char* text; } cases[] = {
        {0, b1b3, "1 11 "}, {0, all, "1 11 "}, {0, none, "   1 "},
        {2, all, "1111 "}, {2, b1b3, "1 1  "},
        {4, b5, "   11"}, {4, all, "1 111"}, {3, b5, "   1 "},
    };
    for (const auto& c : cases) {
        const QString text = login_admin::RightsText(c.edition, c.boxes);
        EXPECT_EQ(text, QString::fromLatin1(c.text).leftJustified(20)) << c.edition << " " << c.text;
    }
}

class LoginAdminTest : public testsupport::DbTest {
protected:
    using ScriptedCall = platform::ScriptedMessages::Call;

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
        sys_ = newDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        schema::createDatabase(*sys_, schema::systemDatabase(schema::kBasicInfoDatabase)->def);
        s_.cnSystem = sys_.get();
        s_.loginName = kMe;
        s_.userKengen = QStringLiteral("11111"); // signed in as the administrator
        addLogin(kMe, testsupport::storedPassword(QStringLiteral("root")), QStringLiteral("11111"), QStringLiteral("1"));
        addLogin(kOther, testsupport::storedPassword(QStringLiteral("pw")), QStringLiteral("1 11 "), QStringLiteral("1"));
        addLogin(kPlain, QStringLiteral("plain"), QStringLiteral("   1 "), {});
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        sys_.reset();
        DbTest::TearDown();
    }

    void addLogin(const QString& name, const QString& stored, const QString& rights, const platform::Value& mark)
    {
        sys_->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, PASSWORD, 権限, 権限２, 使用状況) VALUES (?, ?, 1, ?, ?)"),
                      {name, stored, rights.leftJustified(20), mark});
    }
    // Every row of the logins, for a comparison before and after.
    QString rowsText()
    {
        QStringList rows;
        auto rs = sys_->query(QStringLiteral("SELECT ユーザー名, PASSWORD, 権限, 権限２, 使用状況 FROM ログイン ORDER BY ユーザー名"));
        for (; !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << rs->value(c).toDisplayText();
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }
    QString column(const QString& col, const QString& name)
    {
        return sys_->scalar(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM ログイン WHERE ユーザー名 = ?"), {name})
            .toDisplayText();
    }
    std::unique_ptr<Frm_EditLoginUser> window(int edition = 0)
    {
        s_.kihonJohoOpt = edition;
        auto w = std::make_unique<Frm_EditLoginUser>(s_);
        EXPECT_TRUE(w->Form_Load());
        w->show();
        return w;
    }
    int rowOf(Frm_EditLoginUser& w, const QString& name)
    {
        for (int r = 1; r <= w.ssModel->maxRows(); ++r)
            if (w.ssModel->text(1, r) == name)
                return r;
        return 0;
    }
    // The one box shown since the last look.
    ScriptedCall lastBox()
    {
        EXPECT_EQ(ui_->calls().size(), 1u);
        auto c = ui_->calls().empty() ? ScriptedCall{} : ui_->calls().back();
        ui_->clear();
        return c;
    }
    void fill(Frm_EditLoginUserDlg& d, const QString& name, const QString& p1, const QString& p2)
    {
        if (!d.imtUser->isReadOnly())
            d.imtUser->setText(name);
        d.imtPwd1->setText(p1);
        d.imtPwd2->setText(p2);
    }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> sys_;
    app::AppState s_;
};

TEST_P(LoginAdminTest, GridShowsTheEditionsRightsAndNoPasswords)
{
    const struct { int edition; std::vector<int> shown; QStringList headers; } cases[] = {
        {0, {2, 4}, {"権限1", "権限2"}},
        {2, {2, 3, 4, 5}, {"権限1", "権限2", "権限3", "権限4"}},
        {4, {2, 4, 6}, {"権限1", "権限2", "権限3"}},
    };
    for (const auto& c : cases) {
        auto w = window(c.edition);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ設定"));
        EXPECT_EQ(w->ssModel->text(1, 0), QStringLiteral("ＬＯＧＩＮ"));
        QStringList headers;
        for (int col = 2; col <= 6; ++col) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), col) != c.shown.end();
            EXPECT_EQ(w->ssModel->isColHidden(col), !shown) << c.edition << " col " << col;
            if (shown)
                headers << w->ssModel->text(col, 0);
        }
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(w->ssModel->maxCols(), 6); // no password column
        ASSERT_EQ(w->ssModel->maxRows(), 3);
        const int other = rowOf(*w, kOther);
        ASSERT_GT(other, 0);
        EXPECT_EQ(w->ssModel->text(2, other), QStringLiteral("○"));
        EXPECT_EQ(w->ssModel->text(3, other), QString());
        EXPECT_EQ(w->ssModel->text(4, other), QStringLiteral("○"));
        EXPECT_EQ(w->ssModel->activeRow(), 1);
    }
    EXPECT_TRUE(ui_->calls().empty());
}

TEST_P(LoginAdminTest, AddingALoginWithItsRefusals)
{
    auto w = window(0);
    w->CmdAdd->click();
    Frm_EditLoginUserDlg* d = w->dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("ﾊﾟｽﾜｰﾄﾞ設定"));
    EXPECT_FALSE(d->EditFlg);
    // Edition 0 shows two boxes; boxes 1 to 4 come checked.
    EXPECT_FALSE(d->ChkKengen[0]->isHidden());
    EXPECT_TRUE(d->ChkKengen[1]->isHidden());
    EXPECT_EQ(d->ChkKengen[2]->text(), QStringLiteral("権限２ ※ﾏｽﾀｰ管理実行の権限"));
    EXPECT_TRUE(d->ChkKengen[3]->isChecked());
    EXPECT_EQ(d->imtPwd1->echoMode(), QLineEdit::Password);

    const struct { QString name, p1, p2, message; QLineEdit* focus; } refusals[] = {
        {QStringLiteral("  "), "a", "a", QStringLiteral("LOGINが正しく入力されていません。"), d->imtUser},
        {kOther + QStringLiteral(" "), "a", "a", QStringLiteral("LOGINが重複しています。"), d->imtUser},
        {QStringLiteral("新人"), "abc", "", QStringLiteral("パスワードが正しくありません。再度入力してください。"), d->imtPwd1},
        {QStringLiteral("新人"), "abc", "abd", QStringLiteral("パスワードが正しくありません。再度入力してください。"), d->imtPwd1},
    };
    for (const auto& r : refusals) {
        fill(*d, r.name, r.p1, r.p2);
        d->CmdOK->click();
        const auto box = lastBox();
        EXPECT_EQ(box.text, r.message) << r.name.toStdString();
        EXPECT_EQ(box.icon, mb::Critical);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(r.focus->hasSelectedText() || r.focus->text().isEmpty());
    }
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM ログイン")).toInt(), 3);

    d->ChkKengen[2]->setChecked(false);
    fill(*d, QStringLiteral(" 新人 "), QStringLiteral("abc"), QStringLiteral("abc"));
    ui_->answer(mb::OK);
    d->CmdOK->click();
    const auto done = lastBox();
    EXPECT_EQ(done.text, QStringLiteral("登録しました。"));
    EXPECT_EQ(done.icon, mb::Information);
    EXPECT_EQ(w->dialog(), nullptr);

    const QString stored = column(QStringLiteral("PASSWORD"), QStringLiteral("新人"));
    EXPECT_TRUE(schema::isHashedPassword(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("abc")));
    EXPECT_TRUE(schema::passwordMatches(stored, QStringLiteral("abc")));
    EXPECT_EQ(column(QStringLiteral("権限２"), QStringLiteral("新人")), QStringLiteral("1  1").leftJustified(20));
    EXPECT_EQ(column(QStringLiteral("権限"), QStringLiteral("新人")), QStringLiteral("1"));
    EXPECT_TRUE(sys_->scalar(QStringLiteral("SELECT 使用状況 FROM ログイン WHERE ユーザー名 = ?"), {QStringLiteral("新人")}).isNull());
    EXPECT_GT(rowOf(*w, QStringLiteral("新人")), 0); // the grid is refilled

    // Edition 4: box 5 is the trash-deletion right.
    auto w4 = window(4);
    w4->CmdAdd->click();
    d = w4->dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ChkKengen[4]->text(), QStringLiteral("権限３ ※退避ﾃﾞｰﾀ削除実行の権限"));
    d->ChkKengen[4]->setChecked(true);
    fill(*d, QStringLiteral("整理係"), QString(), QString());
    ui_->answer(mb::OK);
    d->CmdOK->click();
    ui_->clear();
    EXPECT_EQ(column(QStringLiteral("権限２"), QStringLiteral("整理係")), QStringLiteral("1 111").leftJustified(20));
}

TEST_P(LoginAdminTest, ChangingRightsAndPasswords)
{
    auto w = window(0);
    // Signed in elsewhere: refused.
    w->ssModel->setActiveCell(1, rowOf(*w, kOther));
    w->CmdEdit->click();
    EXPECT_EQ(lastBox().text, QStringLiteral("現在、他で使用中であるため変更できません。"));
    EXPECT_EQ(w->dialog(), nullptr);

    // Rights only: the plain password stays as it is.
    w->ssModel->setActiveCell(1, rowOf(*w, kPlain));
    w->CmdEdit->click();
    Frm_EditLoginUserDlg* d = w->dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->EditFlg);
    EXPECT_EQ(d->imtUser->text(), kPlain);
    EXPECT_TRUE(d->imtUser->isReadOnly());
    EXPECT_EQ(d->imtUser->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(d->imtPwd1->text().isEmpty());
    EXPECT_FALSE(d->ChkKengen[0]->isChecked());
    EXPECT_TRUE(d->ChkKengen[3]->isChecked());
    d->ChkKengen[0]->setChecked(true);
    ui_->answer(mb::OK);
    d->CmdOK->click();
    EXPECT_EQ(lastBox().text, QStringLiteral("登録しました。"));
    EXPECT_EQ(column(QStringLiteral("PASSWORD"), kPlain), QStringLiteral("plain"));
    EXPECT_EQ(column(QStringLiteral("権限２"), kPlain), QStringLiteral("1  1").leftJustified(20));
    EXPECT_EQ(w->ssModel->text(2, rowOf(*w, kPlain)), QStringLiteral("○"));

    // The signed-in login's own row (marked in use) can be changed; a new
    // password is stored hashed. One box empty is a mismatch.
    w->ssModel->setActiveCell(1, rowOf(*w, kMe));
    w->ss_DblClick(1, rowOf(*w, kMe));
    d = w->dialog();
    ASSERT_NE(d, nullptr);
    fill(*d, {}, QStringLiteral("neu"), QString());
    d->CmdOK->click();
    EXPECT_EQ(lastBox().text, QStringLiteral("パスワードが正しくありません。再度入力してください。"));
    fill(*d, {}, QStringLiteral("neu"), QStringLiteral("neu"));
    ui_->answer(mb::OK);
    d->CmdOK->click();
    ui_->clear();
    const QString stored = column(QStringLiteral("PASSWORD"), kMe);
    EXPECT_TRUE(schema::isHashedPassword(stored));
    EXPECT_TRUE(schema::passwordMatches(stored, QStringLiteral("neu")));

    // A sign-in elsewhere between the check and the write is not overrun.
    EXPECT_EQ(login_admin::UpdateLogin(s_, kOther, QStringLiteral("x"), QStringLiteral("1").leftJustified(20)),
              login_admin::Write::InUse);
    EXPECT_TRUE(schema::passwordMatches(column(QStringLiteral("PASSWORD"), kOther), QStringLiteral("pw")));
}

TEST_P(LoginAdminTest, DeletingWithItsChecksAndClosingReleasesTheLock)
{
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, '', '52')"), {kMe});
    auto w = window(0);
    const struct { QString name; QString message; } refusals[] = {
        // No row chosen: the in-use test comes first and finds no login.
        {QString(), QStringLiteral("現在、他で使用中であるため削除できません。")},
        {kOther, QStringLiteral("現在、他で使用中であるため削除できません。")},
        {kMe, QStringLiteral("現在 「") + kMe + QStringLiteral("」 でログインしているため削除できません。")},
    };
    for (const auto& r : refusals) {
        w->ssModel->setActiveCell(1, rowOf(*w, r.name));
        w->CmdDel->click();
        const auto box = lastBox();
        EXPECT_EQ(box.text, r.message);
        EXPECT_EQ(box.icon, mb::Critical);
    }
    // An empty name that the in-use test passes (a stored login of that
    // name) is refused as no login.
    addLogin(QString(), QStringLiteral("x"), QString(), {});
    w->ssModel->setActiveCell(1, rowOf(*w, QString()));
    w->CmdDel->click();
    EXPECT_EQ(lastBox().text, QStringLiteral("選択したユーザーが正しくありません。"));
    sys_->execute(QStringLiteral("DELETE FROM ログイン WHERE ユーザー名 = ''"));

    // The signed-in login's own row is not "in use elsewhere", so the
    // signed-in check speaks for it; with its mark cleared it is the same.
    sys_->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = NULL WHERE ユーザー名 = ?"), {kMe});
    w->ssModel->setActiveCell(1, rowOf(*w, kMe));
    w->CmdDel->click();
    EXPECT_EQ(lastBox().text, refusals[2].message);

    w->ssModel->setActiveCell(1, rowOf(*w, kPlain));
    ui_->answer(mb::No);
    w->CmdDel->click();
    const auto question = lastBox();
    EXPECT_EQ(question.text, QStringLiteral("選択したＬＯＧＩＮを削除してよろしいですか？"));
    EXPECT_EQ(question.buttons, mb::YesNo);
    EXPECT_EQ(question.icon, mb::Question);
    EXPECT_GT(rowOf(*w, kPlain), 0);
    ui_->answer(mb::Yes);
    w->CmdDel->click();
    ui_->clear();
    EXPECT_EQ(rowOf(*w, kPlain), 0);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM ログイン")).toInt(), 2);
    EXPECT_EQ(login_admin::DeleteLogin(s_, kOther), login_admin::Write::InUse); // signed in elsewhere

    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '52'")).toInt(), 1);
    w->CmdEnd->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '52'")).toInt(), 0);
}

// The writes check the signed-in login's rights themselves: without the
// master management right nothing is written; with it, no login gets a
// right of the edition's dialog that the administrator lacks (unless it has
// it already), and the administrator cannot raise its own. A refusal shows
// one box and changes no row.
TEST_P(LoginAdminTest, WritesGiveNoRightTheAdministratorLacks)
{
    const auto rights = [this](const QString& name) { return column(QStringLiteral("権限２"), name).trimmed(); };
    sys_->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = NULL WHERE ユーザー名 = ?"), {kOther});
    using W = login_admin::Write;
    struct Case {
        const char* what;
        int edition;
        const char* mine; // the signed-in login's rights
        std::function<bool()> write; // true when done
        const char* refusal; // nullptr: done
    };
    const auto insert = [this](const char* name, const char* r) {
        return [this, name, r] { return login_admin::InsertLogin(s_, QString::fromUtf8(name), QStringLiteral("pw"), QString::fromLatin1(r).leftJustified(20)); };
    };
    const auto update = [this](const QString& name, const char* r) {
        return [this, name, r] { return login_admin::UpdateLogin(s_, name, std::nullopt, QString::fromLatin1(r).leftJustified(20)) == W::Done; };
    };
    const Case cases[] = {
        {"a login without the master right adds none", 0, "1  1", insert("新人1", "   1"), "ﾏｽﾀｰ管理実行の権限"},
        {"nor changes one", 0, "1  1", update(kPlain, "   1"), "ﾏｽﾀｰ管理実行の権限"},
        {"nor deletes one", 0, "1  1", [this] { return login_admin::DeleteLogin(s_, kPlain) == W::Done; }, "ﾏｽﾀｰ管理実行の権限"},
        {"no new login with a right the administrator lacks", 0, "  11", insert("新人2", "1  1"), "物件管理実行の権限"},
        {"a new login with the administrator's rights", 0, "  11", insert("新人3", "  11"), nullptr},
        {"no right raised the administrator lacks", 0, "  11", update(kPlain, "1  1"), "物件管理実行の権限"},
        {"nor its own", 0, "  11", update(kMe, "1 11"), "物件管理実行の権限"},
        {"a right the login holds kept, another taken", 0, "  11", update(kOther, "1  1"), nullptr},
        {"edition 2: right 2 and 4 are boxes of their own", 2, "1 1 ", insert("新人4", "1111"), "物件管理実行の権限(FDD保存を除く)"},
        {"edition 4: right 5", 4, "1 11 ", insert("新人5", "1 111"), "退避ﾃﾞｰﾀ削除実行の権限"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_.kihonJohoOpt = c.edition;
        s_.userKengen = QString::fromLatin1(c.mine).leftJustified(20);
        sys_->execute(QStringLiteral("UPDATE ログイン SET 権限２ = ? WHERE ユーザー名 = ?"), {s_.userKengen, kMe});
        const QString before = rowsText();
        ui_->clear();
        EXPECT_EQ(c.write(), c.refusal == nullptr);
        if (c.refusal) {
            ASSERT_EQ(ui_->calls().size(), 1u);
            EXPECT_EQ(ui_->calls()[0].text,
                      QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢管理者｣には") + QString::fromUtf8(c.refusal) + QStringLiteral("がありません。"));
            EXPECT_EQ(rowsText(), before);
        } else {
            EXPECT_TRUE(ui_->calls().empty());
        }
    }
    EXPECT_EQ(rights(QStringLiteral("新人3")), QStringLiteral("11"));
    EXPECT_EQ(rights(kOther), QStringLiteral("1  1"));
    EXPECT_EQ(rights(kPlain), QStringLiteral("1"));
}

TEV_DB_TEST_SUITE(LoginAdminTest);

} // namespace

} // namespace login_admin_test
