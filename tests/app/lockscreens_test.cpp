// The lock viewer and the lock clearer driven through their windows: what the
// viewer lists, what each clearing removes and leaves, and the messages.
#include "app/lockclear.h"
#include "app/schema/fittings_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/outline_tables.h"
#include "app/schema/summary_tables.h"
#include "app/schema/system_tables.h"
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"
#include "app/ui/lockscreens.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "support/dbtest.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace lockscreens_test {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

const QString kA = QStringLiteral("田中");
const QString kB = QStringLiteral("佐藤");
const QString kProject = QStringLiteral("Q80_物件A");
const QString kMaster = QStringLiteral("Q80_名称M");

void createNamed(Connection& c, const std::vector<platform::db::TableDef>& tables, const QStringList& names)
{
    for (const auto& t : tables)
        if (names.contains(t.name))
            c.createTable(t);
}

class LockScreensTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The three databases every test begins with, their tables made one by
        // one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("lock-screens"), [this] {
                sys_ = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
                for (const auto& t : schema::basicInfoSystemTables())
                    sys_->createTable(t);
                createNamed(*sys_, schema::projectOptionTables(), {"オプション"});
                sys_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES (?)"), {Value(kMaster)});
                for (const QString& l : {kA, kB})
                    sys_->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, 使用状況) VALUES (?, '1')"), {Value(l)});

                project_ = newDatabase(kProject);
                for (const auto& list : {schema::takeoffTables(), schema::timberTables(), schema::fittingsTables(),
                                         schema::outlineTables(), schema::nameMasterTables(), schema::summaryProjectTables()})
                    createNamed(*project_, list, {"O_共通概要A11", "O_共通概要A12", "O_建物ﾀｲﾌﾟA4", "O_建物科目A2", "O_建物部分別A3",
                                                  "O_仕上拾Ｄ１", "O_木材拾E1", "O_建具拾１", "科目名称", "科目鑑"});
                int key = 1;
                for (const QString& l : {kA, kB}) {
                    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, ＬＯＧＩＮ, 排他区分) VALUES (?, ?, 1)"),
                                      {Value(key++), Value(l)});
                    project_->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, LOGIN, 排他区分) VALUES (?, ?, 1)"),
                                      {Value(key++), Value(l)});
                }
                master_ = newDatabase(kMaster);
                createNamed(*master_, schema::nameMasterTables(), {"科目名称"});
                for (const QString& l : {kA, kB})
                    master_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, LOGIN材料, LOGIN規格) VALUES ('1', ?, '1', ?, ?)"),
                                     {Value(l == kA ? "1" : "2"), Value(l), Value(l)});
                sys_.reset();
                project_.reset();
                master_.reset();
            }))
            return;
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        project_ = connect(kProject);
        master_ = connect(kMaster);

        s_.cnSystem = sys_.get();
        s_.loginName = kA;
        s_.userKengen = QStringLiteral("  1  "); // an administrator; the rights test sets its own
        s_.openDatabase = [this](const QString& name) { return connect(name); };
        s_.resolveDatabase = [this](const QString&, const QString& name) { return settingsFor(name); };
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    void lock(const QString& user, const QString& db, const QString& code)
    {
        sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, ?)"),
                      {Value(user), Value(db), Value(code)});
    }
    QStringList values(Connection& c, const QString& sql)
    {
        QStringList r;
        auto rs = c.query(sql);
        for (; !rs->eof(); rs->moveNext())
            r << rs->value(0).toDisplayText();
        return r;
    }
    QStringList lockRows() { return values(*sys_, QStringLiteral("SELECT ユーザー名 || '/' || 排他区分 FROM 排他制御 ORDER BY 登録順")); }
    QStringList roomHolders() { return values(*project_, QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ ORDER BY キー１")); }
    QStringList inUse() { return values(*sys_, QStringLiteral("SELECT 使用状況 FROM ログイン ORDER BY ユーザー名")); } // 佐藤, 田中
    QStringList masterHolders() { return values(*master_, QStringLiteral("SELECT LOGIN材料 || LOGIN規格 FROM 科目名称 ORDER BY 分類1")); }

    // Opens the clearer for kA, chooses `choice`, clicks OK and answers the question.
    dlg_ExclusiveClear* clear(dlg_ExclusiveClear_logic::ClearFrom w_flg, const QString& choice, int answer,
                              int* refreshed = nullptr)
    {
        dlg_ = std::make_unique<dlg_ExclusiveClear>(s_, w_flg, kA, [refreshed] { if (refreshed) ++*refreshed; });
        if (dlg_->cmbLogin->findText(choice) < 0) // not offered: as if the item were there
            dlg_->cmbLogin->addItem(choice);
        dlg_->cmbLogin->setCurrentIndex(dlg_->cmbLogin->findText(choice));
        messages_->answer(answer);
        dlg_->cmdOK->click();
        return dlg_.get();
    }

    std::unique_ptr<Connection> sys_, project_, master_;
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
    std::unique_ptr<dlg_ExclusiveClear> dlg_;
};

TEST_P(LockScreensTest, ViewerListsOneLinePerUserWithTheTextOfItsOperation)
{
    lock(kB, kProject, "99");
    lock(kA, kProject, "99");
    lock(kA, kProject, "17");
    lock(kA, QStringLiteral("Q80_他"), "30");
    s_.userKengen = QStringLiteral(" 1"); // the project commands' right of 編集者確認
    auto w = Frm_UsrView::create(s_, QStringLiteral("物件A"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("編集者一覧"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("物件A"));
    EXPECT_EQ(w->Command1->text(), QStringLiteral("閉じる"));
    ASSERT_EQ(w->vaSpread1->rowCount(), 2);
    EXPECT_EQ(w->vaSpread1->item(0, 0)->text(), kB); // 佐藤 sorts before 田中
    EXPECT_EQ(w->vaSpread1->item(0, 1)->text(), QString());
    EXPECT_EQ(w->vaSpread1->item(1, 0)->text(), kA);
    EXPECT_EQ(w->vaSpread1->item(1, 1)->text(), QStringLiteral("仕上拾い編集中"));
    w->show();
    w->Command1->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(messages_->calls().empty());

    EXPECT_FALSE(Frm_UsrView::create(s_, QStringLiteral("誰もいない")));
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("選択した物件を編集中のユーザーはいません"));
    EXPECT_EQ(messages_->calls()[0].icon, mb::Information);
    EXPECT_TRUE(messages_->calls()[0].title.isEmpty());
    EXPECT_EQ(Frm_UsrView::GetKbnText("C3"), QStringLiteral("建具記号入力編集中"));
    EXPECT_EQ(Frm_UsrView::GetKbnText("07"), QString());
}

TEST_P(LockScreensTest, ClearerOffersEveryLoginAndPreselectsTheGivenOne)
{
    dlg_ExclusiveClear d(s_, dlg_ExclusiveClear_logic::ClearFrom::SignIn, kB);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("排他情報ｸﾘｱ"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("排他情報をｸﾘｱするﾛｸﾞｲﾝを選択して下さい。"));
    EXPECT_EQ(d.cmdOK->text(), QStringLiteral("O  K"));
    EXPECT_TRUE(d.Command1->isDefault());
    ASSERT_EQ(d.cmbLogin->count(), 3);
    EXPECT_EQ(d.cmbLogin->itemText(0), QStringLiteral("全ての排他情報"));
    EXPECT_EQ(d.cmbLogin->currentText(), kB);
    dlg_ExclusiveClear unknown(s_, dlg_ExclusiveClear_logic::ClearFrom::SignIn, QStringLiteral("いない人"));
    EXPECT_EQ(unknown.cmbLogin->currentIndex(), 0);
}

TEST_P(LockScreensTest, ClearingOneLoginRemovesItsRowsRecordLocksAndMarks)
{
    lock(kA, kProject, "17");
    lock(kA, kProject, "99");
    lock(kA, QStringLiteral("Q80_単位ﾏｽﾀｰ"), "02");
    lock(kB, kProject, "17");

    // Declining changes nothing and keeps the dialog.
    auto* d = clear(dlg_ExclusiveClear_logic::ClearFrom::SignIn, kA, mb::No);
    EXPECT_EQ(lockRows().size(), 4);
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("ﾛｸﾞｲﾝ [田中] の排他情報をｸﾘｱします。よろしいですか？"));
    EXPECT_EQ(d->result(), 0);

    int refreshed = 0;
    d = clear(dlg_ExclusiveClear_logic::ClearFrom::SignIn, kA, mb::Yes, &refreshed);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->login, kA);
    EXPECT_EQ(refreshed, 0); // from the sign-in window: no project list
    EXPECT_EQ(lockRows(), QStringList{QStringLiteral("佐藤/17")});
    EXPECT_EQ(roomHolders(), (QStringList{QString(), kB}));
    EXPECT_EQ(values(*project_, QStringLiteral("SELECT LOGIN FROM O_建具拾１ ORDER BY キー１")), (QStringList{QString(), kB}));
    EXPECT_EQ(inUse(), (QStringList{"1", ""}));
    EXPECT_EQ(masterHolders(), (QStringList{"", kB + kB}));
    EXPECT_EQ(messages_->calls().size(), 2u); // the two questions only

    // From the project manager the signed-in login keeps its mark.
    sys_->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '1'"));
    clear(dlg_ExclusiveClear_logic::ClearFrom::Manager, kA, mb::Yes, &refreshed);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(inUse(), (QStringList{"1", "1"}));
}

TEST_P(LockScreensTest, ClearingOneLoginPassesOverProjectsThatAreGoneAndStopsAtOneThatCannotBeOpened)
{
    // Rows that name a project renamed since: its old database is gone, so
    // it holds no record locks, and every row of the login goes.
    lock(kA, QStringLiteral("Q80_改名前"), "17");
    lock(kA, kProject, "17");
    lock(kB, QStringLiteral("Q80_改名前"), "30");
    clear(dlg_ExclusiveClear_logic::ClearFrom::SignIn, kA, mb::Yes);
    EXPECT_EQ(messages_->calls().size(), 1u); // the question only
    EXPECT_EQ(lockRows(), QStringList{QStringLiteral("佐藤/30")});
    EXPECT_EQ(roomHolders(), (QStringList{QString(), kB}));
    EXPECT_EQ(inUse(), (QStringList{"1", ""}));

    // A database that is there but cannot be opened stops the clearing.
    auto broken = newDatabase(QStringLiteral("Q80_壊れた物件"));
    s_.openDatabase = [this](const QString& name) -> std::unique_ptr<Connection> {
        if (name == QStringLiteral("Q80_壊れた物件"))
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("開けません"));
        return connect(name);
    };
    lock(kA, QStringLiteral("Q80_壊れた物件"), "17");
    messages_->clear();
    clear(dlg_ExclusiveClear_logic::ClearFrom::SignIn, kA, mb::Yes);
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[1].text,
              QStringLiteral("物件｢Q80_壊れた物件｣の情報を取得できません。\n｢ﾛｸﾞｲﾝ｣を｢全ての排他情報｣に変更し｢排他情報ｸﾘｱ｣を実行して下さい。"));
    EXPECT_EQ(messages_->calls()[1].icon, mb::Critical);
    EXPECT_EQ(lockRows(), (QStringList{QStringLiteral("佐藤/30"), QStringLiteral("田中/17")}));
}

// Rows left on masters that hold none of the project tables (the elevation
// master's "07" of a program killed with its window open, the learning
// master's "G1") are cleared with the others instead of ending the clearing
// with a failure.
TEST_P(LockScreensTest, ClearingOneLoginPassesOverTheRecordLockTablesAMasterDoesNotHave)
{
    auto elevations = newDatabase(QStringLiteral("Q80_姿図ﾏｽﾀｰ")); // none of the project tables
    auto learning = newDatabase(QStringLiteral("Q80_学習ﾏｽﾀｰ"));
    lock(kA, QStringLiteral("Q80_姿図ﾏｽﾀｰ"), "07");
    lock(kA, QStringLiteral("Q80_学習ﾏｽﾀｰ"), "G1");
    lock(kA, kProject, "17");
    clear(dlg_ExclusiveClear_logic::ClearFrom::SignIn, kA, mb::Yes);
    EXPECT_EQ(messages_->calls().size(), 1u); // the question only
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_EQ(roomHolders(), (QStringList{QString(), kB}));
    EXPECT_EQ(masterHolders(), (QStringList{"", kB + kB}));
}

TEST_P(LockScreensTest, ClearingTheWholeSystemEmptiesTheTableMarksAndNameMaster)
{
    lock(kA, kProject, "17");
    lock(kB, kProject, "99");
    clear(dlg_ExclusiveClear_logic::ClearFrom::Manager, QStringLiteral("全ての排他情報"), mb::Yes);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("システム全体の排他情報をｸﾘｱします。よろしいですか？"));
    EXPECT_EQ(messages_->calls()[0].icon, mb::Question);
    EXPECT_TRUE(lockRows().isEmpty());
    // From the project manager the clearing login stays signed in.
    EXPECT_EQ(inUse(), (QStringList{"", "1"}));
    EXPECT_EQ(masterHolders(), (QStringList{"", ""}));
    EXPECT_EQ(roomHolders(), (QStringList{kA, kB})); // record locks are not touched by this path
    EXPECT_EQ(messages_->calls().size(), 1u);

    // From the sign-in window nobody is signed in by this program yet.
    sys_->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '1'"));
    clear(dlg_ExclusiveClear_logic::ClearFrom::SignIn, QStringLiteral("全ての排他情報"), mb::Yes);
    EXPECT_EQ(inUse(), (QStringList{"", ""}));
}

// A login without the master management right clears its own rows only:
// the clearer offers nothing else, and the clearing itself refuses other
// logins and the whole system, however it is reached.
TEST_P(LockScreensTest, ALoginWithoutTheMasterRightClearsItsOwnRowsOnly)
{
    for (const char* rights : {"", "11 11"}) {
        SCOPED_TRACE(rights);
        s_.userKengen = QLatin1String(rights);
        sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
        sys_->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '1'"));
        lock(kA, kProject, "17");
        lock(kB, kProject, "17");
        project_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = ? WHERE キー１ = 1"), {Value(kA)});
        master_->execute(QStringLiteral("UPDATE 科目名称 SET LOGIN材料 = ?, LOGIN規格 = ? WHERE 分類1 = '1'"), {Value(kA), Value(kA)});
        messages_->clear();

        dlg_ExclusiveClear d(s_, dlg_ExclusiveClear_logic::ClearFrom::Manager, kA);
        ASSERT_EQ(d.cmbLogin->count(), 1);
        EXPECT_EQ(d.cmbLogin->currentText(), kA);

        for (const QString& other : {kB, dlg_ExclusiveClear_logic::kAll}) {
            auto* dlg = clear(dlg_ExclusiveClear_logic::ClearFrom::Manager, other, mb::Yes);
            EXPECT_NE(dlg->result(), QDialog::Accepted);
            ASSERT_FALSE(messages_->calls().empty());
            EXPECT_EQ(messages_->calls().back().text, QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢田中｣にはﾏｽﾀｰ管理実行の権限がありません。"));
            EXPECT_EQ(messages_->calls().back().icon, mb::Critical);
            EXPECT_EQ(lockRows(), (QStringList{QStringLiteral("田中/17"), QStringLiteral("佐藤/17")}));
            EXPECT_EQ(inUse(), (QStringList{"1", "1"}));
            EXPECT_EQ(masterHolders(), (QStringList{kA + kA, kB + kB}));
        }
        EXPECT_FALSE(dlg_ExclusiveClear_logic::ClearHaita(s_, kB, dlg_ExclusiveClear_logic::ClearFrom::Manager, kA));
        EXPECT_EQ(lockRows().size(), 2);

        // Its own rows: cleared, and the signed-in login keeps its mark.
        auto* own = clear(dlg_ExclusiveClear_logic::ClearFrom::Manager, kA, mb::Yes);
        EXPECT_EQ(own->result(), QDialog::Accepted);
        EXPECT_EQ(lockRows(), QStringList{QStringLiteral("佐藤/17")});
        EXPECT_EQ(roomHolders(), (QStringList{QString(), kB}));
        EXPECT_EQ(inUse(), (QStringList{"1", "1"}));
    }
}

} // namespace

TEV_DB_TEST_SUITE(LockScreensTest);

} // namespace lockscreens_test
