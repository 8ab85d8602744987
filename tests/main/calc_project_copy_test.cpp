// The calculation project, and the same with fittings and timber, are made
// once per build of the test program and copied for each test
// (support/calc_project.h, support/fittings_project.h, support/made_once.h).
// On both backends: a test's project holds every row the kept state holds,
// and what a test writes never reaches that state, so no later test sees it.
#include "support/calc_project.h"
#include "support/fittings_project.h"

#include "support/made_once.h"
#include "support/snapshot_copy.h"

namespace calc_project_copy_test {

namespace {

using testsupport::projectRows;

class CalcProjectCopyTest : public testsupport::CalcProject {};

TEST_P(CalcProjectCopyTest, AnotherCopyHoldsTheStateThisTestBeganWithAndNothingItWrote)
{
    // The state the next test copies. A test that built its state while
    // another process built and kept it first compares with that one.
    const testsupport::FixtureSnapshot snapshot(QStringLiteral("calc"), backend());
    ASSERT_TRUE(snapshot.ready());
    const auto began = projectRows(*db());
    ASSERT_FALSE(began.at(QStringLiteral("O_仕上拾Ｄ１")).isEmpty());
    const auto kept = beganWithKeptState()
                          ? began
                          : testsupport::projectRowsOfNextCopy(snapshot, backend(), tempPath() + QStringLiteral("/kept"), kDatabase);
    // This test's writes: a room of its own, the job name changed.
    {
        auto c = db();
        addRoom(*c, 9, QStringLiteral(" 109"), QStringLiteral(" 1"), QStringLiteral("事務室"), {{9, 1, 1, 1, "A*B"}});
        c->execute(QStringLiteral("UPDATE O_共通概要A11 SET 工事名称 = 'この試験だけ'"));
    }
    ASSERT_NE(projectRows(*db()), began);

    ASSERT_GE(snapshot.note().split(u'\n').size(), 2);
    EXPECT_EQ(testsupport::rowsDiffer(testsupport::projectRowsOfNextCopy(snapshot, backend(), tempPath(), kDatabase), kept), "");
}

TEV_DB_TEST_SUITE(CalcProjectCopyTest);

class FittingsProjectCopyTest : public testsupport::FittingsProject {};

TEST_P(FittingsProjectCopyTest, AnotherCopyHoldsTheFittingsThisTestBeganWithAndNothingItWrote)
{
    const testsupport::FixtureSnapshot snapshot(snapshotName(), backend());
    ASSERT_TRUE(snapshot.ready());
    const auto began = projectRows(*db());
    ASSERT_EQ(began.at(QStringLiteral("O_建具拾１")).size(), 3);
    ASSERT_EQ(began.at(QStringLiteral("O_木材拾E9")).size(), 3);
    const auto kept = beganWithKeptState()
                          ? began
                          : testsupport::projectRowsOfNextCopy(snapshot, backend(), tempPath() + QStringLiteral("/kept"), kDatabase);
    {
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM O_建具拾２"));
        c->execute(QStringLiteral("UPDATE O_木材拾E9 SET 個所 = '  9'"));
    }
    ASSERT_NE(projectRows(*db()), began);

    EXPECT_EQ(testsupport::rowsDiffer(testsupport::projectRowsOfNextCopy(snapshot, backend(), tempPath(), kDatabase), kept), "");
}

TEV_DB_TEST_SUITE(FittingsProjectCopyTest);

} // namespace

} // namespace calc_project_copy_test
