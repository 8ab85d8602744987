// The room list's locks: "17" leaves the own row out and every other kind
// counts it; entering edit mode is refused while another login edits the
// list or has a take-off screen open, also across processes; a room lock
// moves only when the new room was taken; of many simultaneous takes of one
// room exactly one wins.
#include "app/schema/system_tables.h"
#include "app/shared_connections.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"
#include "support/workstation_process.h"
#include "takeoff/roomlist/room_locks.h"
#include "app/lock_kind.h"

#include <memory>
#include <vector>

namespace roomlist_locks_test {

using namespace takeoff::roomlist;
using platform::Value;

namespace {

const QString kProject = QStringLiteral("Q80_物件");
const QString kTanaka = QStringLiteral("田中");
const QString kSato = QStringLiteral("佐藤");

class RoomLocksTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The lock table and the project's two rooms, made once and copied for
        // each test.
        if (!setUpMadeOnce(QStringLiteral("room-locks"), [this] {
                newDatabase(QStringLiteral("Q80_ＱＺ基本情報"))->createTable(schema::lockTable());
                auto project = newDatabase(kProject);
                for (const auto& t : schema::takeoffTables())
                    if (t.name == QStringLiteral("O_仕上拾Ｄ１"))
                        project->createTable(t);
                for (int k : {1, 2})
                    project->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１) VALUES (?)"), {Value(k)});
            }))
            return;
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        project_ = connect(kProject);
        me_.cnSystem = sys_.get();
        me_.loginName = kTanaka;
        modDBCommon::StateConnections(me_).setDatabases({kProject, {}, {}});
    }
    QString holderOfRoom(int key)
    {
        return project_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(key)})
            .toDisplayText()
            .trimmed();
    }
    std::unique_ptr<testsupport::Workstation> workstation(const QString& login)
    {
        auto w = std::make_unique<testsupport::Workstation>(backend(), tempPath(), prefix(), login);
        w->ask(QStringLiteral("projectdb ") + kProject);
        return w;
    }

    std::unique_ptr<platform::db::Connection> sys_, project_;
    app::AppState me_;
};

} // namespace

TEST_P(RoomLocksTest, OwnRowsCountExceptForTheTakeOffScreen)
{
    RoomLocks locks(me_, kProject, project_.get());
    locks.upd_D1D9Lock(app::LockKind::SiageHiroi, false);
    locks.upd_D1D9Lock(app::LockKind::SiageHiroi, false); // a second call adds nothing
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 1);
    EXPECT_TRUE(locks.chk_D1D9Lock(app::LockKind::SiageHiroi));
    EXPECT_TRUE(locks.enterEdit());
    EXPECT_FALSE(locks.chk_D1D9Lock(app::LockKind::SiageHeyaIchiran));
    EXPECT_EQ(me_.haitaUser, kTanaka);
    locks.upd_D1D9Lock(app::LockKind::SiageHeyaIchiran, true);
    EXPECT_TRUE(locks.chk_D1D9Lock(app::LockKind::SiageHeyaIchiran));
    EXPECT_EQ(listBusyMessage(kSato), QStringLiteral("「 佐藤 」 が一覧編集中です。"));
}

TEST_P(RoomLocksTest, RoomLockMovesOnlyWhenTheNewRoomIsTaken)
{
    RoomLocks locks(me_, kProject, project_.get());
    EXPECT_EQ(locks.moveRoomLock(0, 1), RoomLocks::Move::Moved);
    EXPECT_EQ(holderOfRoom(1), kTanaka);
    EXPECT_EQ(locks.moveRoomLock(1, 1), RoomLocks::Move::Moved); // the open room keeps its lock
    EXPECT_EQ(holderOfRoom(1), kTanaka);
    project_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = ? WHERE キー１ = 2"), {Value(kSato)});
    EXPECT_EQ(locks.moveRoomLock(1, 2), RoomLocks::Move::Busy);
    EXPECT_EQ(me_.haitaUser, kSato);
    EXPECT_EQ(holderOfRoom(1), kTanaka); // a refusal keeps the old lock
    EXPECT_EQ(locks.moveRoomLock(1, 9), RoomLocks::Move::Missing);
    EXPECT_EQ(locks.moveRoomLock(1, 0), RoomLocks::Move::Moved); // a new room: the old one is freed
    EXPECT_EQ(holderOfRoom(1), QString());
}

TEST_P(RoomLocksTest, TwoProcessesEditModeAndOneHolderOfARoom)
{
    auto sato = workstation(kSato);
    RoomLocks locks(me_, kProject, project_.get());
    // Another login's take-off screen refuses the edit mode; its own does not.
    EXPECT_EQ(sato->ask(QStringLiteral("listtake 17")), QStringLiteral("ok"));
    std::optional<app::LockKind> kind;
    EXPECT_FALSE(locks.enterEdit(&kind));
    EXPECT_EQ(kind, app::LockKind::SiageHiroi);
    EXPECT_EQ(me_.haitaUser, kSato);
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    EXPECT_TRUE(locks.enterEdit());
    EXPECT_EQ(sato->ask(QStringLiteral("listedit")), QStringLiteral("busy ") + kTanaka);
    locks.upd_D1D9Lock(app::LockKind::SiageHeyaIchiran, true);
    EXPECT_EQ(sato->ask(QStringLiteral("listedit")), QStringLiteral("ok"));

    // Many workstations take room 2 at once: exactly one holds it.
    std::vector<std::unique_ptr<testsupport::Workstation>> many;
    for (int i = 0; i < 4; ++i)
        many.push_back(workstation(QStringLiteral("user%1").arg(i)));
    for (auto& w : many)
        w->send(QStringLiteral("moveroom 0 2"));
    int won = 0;
    for (auto& w : many)
        won += w->answer() == QLatin1String("ok") ? 1 : 0;
    EXPECT_EQ(won, 1);
    EXPECT_TRUE(holderOfRoom(2).startsWith(QStringLiteral("user")));
}

TEV_DB_TEST_SUITE(RoomLocksTest);

} // namespace roomlist_locks_test
