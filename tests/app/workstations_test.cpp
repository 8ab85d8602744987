// Two workstations as two processes on one server (the embedded one's data
// folder, or one PostgreSQL server): what one holds, the other is refused
// with the holder named; what a killed process left is freed by the lock
// clearer; of many simultaneous sign-ins with one login exactly one wins;
// and a sign-in left by a killed program is taken over on its own
// workstation only, by one program of several.
#include "app/lockclear.h"
#include "app/signin.h"
#include "app/schema/databases.h"
#include "platform/messages.h"
#include "platform/process_identity.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/workstation_process.h"

#include <memory>
#include <vector>

namespace workstations_test {

using platform::Value;
using platform::db::Backend;
using platform::db::Connection;

namespace {

const QString kBasic = QStringLiteral("Q80_ＱＺ基本情報");
const QString kNames = QStringLiteral("Q80_名称ﾏｽﾀｰ");
const QString kProject = QStringLiteral("Q80_テスト物件");
const QString kTanaka = QStringLiteral("田中");
const QString kSato = QStringLiteral("佐藤");

using testsupport::Workstation;

class WorkstationsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The three databases every test begins with, their tables made one
        // by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("workstations"), [this] {
                const auto& basic = schema::systemDatabase(schema::kBasicInfoDatabase)->def.tables;
                auto system = newDatabase(kBasic);
                testsupport::createTables(*system, basic, {u"排他制御", u"ログイン", u"オプション"});
                system->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES (?)"), {Value(kNames)});
                for (const QString& login : {kTanaka, kSato})
                    system->execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, PASSWORD, 使用状況) VALUES (?, '', '')"),
                                    {Value(login)});
                auto names = newDatabase(kNames);
                testsupport::createTables(*names, schema::systemDatabase(schema::kNameMasterTemplate)->def.tables,
                                          {u"科目名称"});
                auto project = newDatabase(kProject);
                testsupport::createTables(*project, schema::systemDatabase(schema::kProjectTemplate)->def.tables,
                                          {u"オプション", u"O_共通概要A11", u"O_共通概要A12", u"O_建物ﾀｲﾌﾟA4", u"O_建物科目A2",
                                           u"O_建物部分別A3", u"O_仕上拾Ｄ１", u"O_木材拾E1", u"O_建具拾１", u"科目名称", u"科目鑑"});
                project->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１) VALUES (1)"));
            }))
            return;
        system_ = connect(kBasic);
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }

    std::unique_ptr<Workstation> workstation(const QString& login)
    {
        return std::make_unique<Workstation>(backend(), tempPath(), prefix(), login);
    }
    long long lockRows(const QString& login)
    {
        return system_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE ユーザー名 = ?"), {Value(login)})
            .toInt();
    }

    std::unique_ptr<Connection> system_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

TEST_P(WorkstationsTest, WhatOneHoldsIsRefusedToTheOtherWithTheHolderNamed)
{
    auto tanaka = workstation(kTanaka), sato = workstation(kSato);
    ASSERT_EQ(tanaka->ask(QStringLiteral("open ") + kProject), QStringLiteral("ok"));
    ASSERT_EQ(sato->ask(QStringLiteral("open ") + kProject), QStringLiteral("ok")); // both may have it open
    EXPECT_EQ(sato->ask(QStringLiteral("lock 19")), QStringLiteral("busy ") + kTanaka);
    EXPECT_EQ(tanaka->ask(QStringLiteral("room 1")), QStringLiteral("ok"));
    EXPECT_EQ(sato->ask(QStringLiteral("room 1")), QStringLiteral("busy ") + kTanaka);
    EXPECT_EQ(tanaka->ask(QStringLiteral("room 1")), QStringLiteral("ok")); // its own record stays its own
}

// A project taken as a docking source ("90", as the docking picker takes
// it) refuses another login's open and docking, naming the holder, until
// the docking gives it back.
TEST_P(WorkstationsTest, ADockingSourceRefusesAnotherLoginUntilItsNinetyIsGiven)
{
    auto tanaka = workstation(kTanaka), sato = workstation(kSato);
    ASSERT_EQ(tanaka->ask(QStringLiteral("project ") + kProject), QStringLiteral("ok"));
    ASSERT_EQ(tanaka->ask(QStringLiteral("lock 90")), QStringLiteral("ok"));
    EXPECT_EQ(sato->ask(QStringLiteral("open ") + kProject), QStringLiteral("busy ") + kTanaka);
    EXPECT_EQ(sato->ask(QStringLiteral("lock 90")), QStringLiteral("busy ") + kTanaka);
    ASSERT_EQ(tanaka->ask(QStringLiteral("unlock 90 ") + kProject), QStringLiteral("ok"));
    EXPECT_EQ(sato->ask(QStringLiteral("open ") + kProject), QStringLiteral("ok"));
    EXPECT_EQ(lockRows(kTanaka), 0);
}

TEST_P(WorkstationsTest, TheLockClearerFreesWhatAKilledWorkstationLeft)
{
    auto tanaka = workstation(kTanaka);
    ASSERT_EQ(tanaka->ask(QStringLiteral("signin")), QStringLiteral("ok"));
    ASSERT_EQ(tanaka->ask(QStringLiteral("open ") + kProject), QStringLiteral("ok"));
    ASSERT_EQ(tanaka->ask(QStringLiteral("kbn 17")), QStringLiteral("ok"));
    ASSERT_EQ(tanaka->ask(QStringLiteral("room 1")), QStringLiteral("ok"));
    tanaka->kill();

    auto sato = workstation(kSato);
    ASSERT_EQ(sato->ask(QStringLiteral("open ") + kProject), QStringLiteral("ok"));
    EXPECT_EQ(sato->ask(QStringLiteral("kbn 17")), QStringLiteral("busy ") + kTanaka);
    EXPECT_EQ(sato->ask(QStringLiteral("room 1")), QStringLiteral("busy ") + kTanaka);
    auto again = workstation(kTanaka);
    EXPECT_EQ(again->ask(QStringLiteral("signin")), QStringLiteral("no")); // still marked in use

    app::AppState admin;
    admin.cnSystem = system_.get();
    admin.loginName = QStringLiteral("管理者");
    admin.userKengen = QStringLiteral("  1  "); // another login's rows: the master management right
    admin.openDatabase = [this](const QString& name) { return connect(name); };
    dlg_ExclusiveClear_logic::ClearHaita(admin, kTanaka, dlg_ExclusiveClear_logic::ClearFrom::SignIn, admin.loginName);
    EXPECT_TRUE(messages_->calls().empty());

    EXPECT_EQ(lockRows(kTanaka), 0);
    EXPECT_EQ(sato->ask(QStringLiteral("kbn 17")), QStringLiteral("ok"));
    EXPECT_EQ(sato->ask(QStringLiteral("room 1")), QStringLiteral("ok"));
    EXPECT_EQ(again->ask(QStringLiteral("signin")), QStringLiteral("ok"));
}

TEST_P(WorkstationsTest, OfSimultaneousSignInsWithOneLoginExactlyOneSucceeds)
{
    constexpr int kStations = 4, kRounds = 15;
    std::vector<std::unique_ptr<Workstation>> stations;
    for (int i = 0; i < kStations; ++i)
        stations.push_back(workstation(kTanaka));
    for (int round = 0; round < kRounds; ++round) {
        system_->execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '' WHERE ユーザー名 = ?"), {Value(kTanaka)});
        for (auto& s : stations)
            s->send(QStringLiteral("signin"));
        int won = 0;
        for (auto& s : stations) {
            const QString a = s->answer();
            ASSERT_TRUE(a == QLatin1String("ok") || a == QLatin1String("no")) << a.toStdString();
            won += a == QLatin1String("ok");
        }
        EXPECT_EQ(won, 1) << "round " << round;
    }
}

// Two workstations ask at the same moment for tables that exclude each
// other (材料 against 科目 of one name master), and for one cost item's
// material mark; in every round exactly one wins, and the loser names it.
TEST_P(WorkstationsTest, OfTwoRacingForAGroupTableOrACostItemMarkExactlyOneWins)
{
    constexpr int kRounds = 25;
    system_->execute(QStringLiteral("DELETE FROM 排他制御"));
    connect(kNames)->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                            "VALUES ('3', '05', '003', '000', '内装')"));
    auto tanaka = workstation(kTanaka), sato = workstation(kSato);
    auto race = [&](const QString& tanakaAsks, const QString& satoAsks, const QString& tanakaGives,
                    const QString& satoGives, int round) {
        tanaka->send(tanakaAsks);
        sato->send(satoAsks);
        const QString a = tanaka->answer(), b = sato->answer();
        const bool tanakaWon = a == QLatin1String("ok"), satoWon = b == QLatin1String("ok");
        ASSERT_NE(tanakaWon, satoWon) << "round " << round << ": " << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(tanakaWon ? b : a, QStringLiteral("busy ") + (tanakaWon ? kTanaka : kSato));
        ASSERT_EQ((tanakaWon ? tanaka : sato)->ask(tanakaWon ? tanakaGives : satoGives), QStringLiteral("ok"));
    };
    for (int round = 0; round < kRounds; ++round) {
        race(QStringLiteral("group 01 8 ") + kNames, QStringLiteral("group 01 3 ") + kNames,
             QStringLiteral("ungroup 01 8 ") + kNames, QStringLiteral("ungroup 01 3 ") + kNames, round);
        race(QStringLiteral("mark %1 zai 05 003").arg(kNames), QStringLiteral("mark %1 zai 05 003").arg(kNames),
             QStringLiteral("unmark %1 zai 05 003").arg(kNames), QStringLiteral("unmark %1 zai 05 003").arg(kNames),
             round);
    }
    EXPECT_EQ(lockRows(kTanaka) + lockRows(kSato), 0);
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(WorkstationsTest, ASignInLeftByAKilledProgramIsTakenOverOnItsOwnWorkstationOnly)
{
    app::AppState me;
    me.cnSystem = system_.get();
    auto mark = [this](const QString& login) {
        return system_->scalar(QStringLiteral("SELECT 使用状況 FROM ログイン WHERE ユーザー名 = ?"), {Value(login)})
            .toDisplayText();
    };
    auto holder = [this](const QString& login) {
        return system_->scalar(QStringLiteral("SELECT 使用プロセス FROM ログイン WHERE ユーザー名 = ?"), {Value(login)})
            .toDisplayText();
    };
    auto tanaka = workstation(kTanaka);
    ASSERT_EQ(tanaka->ask(QStringLiteral("signin")), QStringLiteral("ok"));
    EXPECT_FALSE(signin::Chk_User(me, kTanaka));
    EXPECT_FALSE(signin::TakeOverStale(me, kTanaka)); // its program still runs
    tanaka->kill();

    // Of several programs starting at once on this workstation one takes it over.
    {
        std::vector<std::unique_ptr<Workstation>> stations;
        for (int i = 0; i < 3; ++i)
            stations.push_back(workstation(kTanaka));
        for (auto& s : stations)
            s->send(QStringLiteral("takeover"));
        int won = 0;
        for (auto& s : stations)
            won += s->answer() == QLatin1String("ok");
        EXPECT_EQ(won, 1);
        EXPECT_FALSE(signin::TakeOverStale(me, kTanaka)); // the winner runs
    }
    // The winner has ended too: this program takes the mark.
    EXPECT_TRUE(signin::TakeOverStale(me, kTanaka));
    EXPECT_EQ(mark(kTanaka), QStringLiteral("1"));
    EXPECT_EQ(holder(kTanaka), platform::process::self().token);

    // A mark of another workstation, or one without its holder, stays.
    auto sato = workstation(kSato);
    ASSERT_EQ(sato->ask(QStringLiteral("signin")), QStringLiteral("ok"));
    sato->kill();
    system_->execute(QStringLiteral("UPDATE ログイン SET 使用端末 = '他の端末' WHERE ユーザー名 = ?"), {Value(kSato)});
    EXPECT_FALSE(signin::TakeOverStale(me, kSato));
    system_->execute(QStringLiteral("UPDATE ログイン SET 使用端末 = NULL, 使用プロセス = NULL WHERE ユーザー名 = ?"),
                     {Value(kSato)});
    EXPECT_FALSE(signin::TakeOverStale(me, kSato));
    EXPECT_EQ(mark(kSato), QStringLiteral("1"));
}

TEV_DB_TEST_SUITE(WorkstationsTest);

} // namespace

} // namespace workstations_test
