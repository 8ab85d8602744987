// The take-off project "部屋" is made once per build of the test program and
// copied for each test (main/room_project_fixture.h, support/made_once.h).
// On both backends: a test's project holds every row the kept state holds,
// its finish list named, and what a test writes through the program (a room
// saved by the take-off screen's code, the job name) never reaches that
// state, so no later test sees it.
#include "room_project_fixture.h"

#include "support/made_once.h"
#include "support/snapshot_copy.h"

namespace room_project_copy_test {

namespace {

using testsupport::projectRows;

class RoomProjectCopyTest : public filestest::RoomProject {};

TEST_P(RoomProjectCopyTest, AnotherCopyHoldsTheStateThisTestBeganWithAndNothingItWrote)
{
    const QString project = QStringLiteral("Q80_部屋");
    // The state the next test copies. A test that built its state while
    // another process built and kept it first compares with that one.
    const testsupport::FixtureSnapshot snapshot(QStringLiteral("room"), backend());
    ASSERT_TRUE(snapshot.ready());
    const auto began = projectRows(*s_.openDatabase(project));
    const auto kept = beganWithKeptState()
                          ? began
                          : testsupport::projectRowsOfNextCopy(snapshot, backend(), tempPath() + QStringLiteral("/kept"), project);
    ASSERT_EQ(began.at(QStringLiteral("O_共通概要A11")).size(), 1);
    EXPECT_EQ(s_.openDatabase(project)->scalar(QStringLiteral("SELECT 仕上ﾘｽﾄﾌｧｲﾙ FROM オプション")).toText().trimmed(),
              QStringLiteral("Q80_仕上L"));
    // The shell opens this test's copy through the program's wiring.
    ASSERT_TRUE(openShell());
    program_.reset();
    closeProject();
    {
        auto c = s_.openDatabase(project);
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 枝番, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, "
                                  "部屋ＮＯ, 部屋名称, ＳＥＱＮＯ) VALUES ('D1', 9, 9, 9, 9, 11, ' 1', '  ', ' 109', 'この試験だけ', 900)"));
        c->execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = 'この試験だけ'"));
    }
    ASSERT_NE(projectRows(*s_.openDatabase(project)), began);

    ASSERT_GE(snapshot.note().split(u'\n').size(), 2);
    EXPECT_EQ(testsupport::rowsDiffer(testsupport::projectRowsOfNextCopy(snapshot, backend(), tempPath(), project), kept), "");
}

TEV_DB_TEST_SUITE(RoomProjectCopyTest);

} // namespace

} // namespace room_project_copy_test
