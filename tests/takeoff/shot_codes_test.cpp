// Outline codes across processes: two workstations saving imported shot
// outlines at the same moment get distinct codes, each outline stored once.
#include "app/schema/system_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"
#include "support/workstation_process.h"

#include <memory>

namespace shot_codes_test {

namespace {

const QString kProject = QStringLiteral("Q80_物件");

class ShotCodesTest : public testsupport::DbTest {};

} // namespace

TEST_P(ShotCodesTest, TwoProcessesSavingOutlinesGetDistinctCodes)
{
    auto sys = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
    sys->createTable(schema::lockTable());
    auto project = newDatabase(kProject);
    for (const auto& t : schema::takeoffTables())
        project->createTable(t);
    constexpr int kEach = 25;
    testsupport::Workstation tanaka(backend(), tempPath(), prefix(), QStringLiteral("田中"));
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(tanaka.ask(QStringLiteral("projectdb ") + kProject), QStringLiteral("ok"));
    ASSERT_EQ(sato.ask(QStringLiteral("projectdb ") + kProject), QStringLiteral("ok"));
    tanaka.send(QStringLiteral("shotcodes %1").arg(kEach));
    sato.send(QStringLiteral("shotcodes %1").arg(kEach));
    EXPECT_EQ(tanaka.answer(), QStringLiteral("ok"));
    EXPECT_EQ(sato.answer(), QStringLiteral("ok"));
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT COUNT(*) FROM O_ショット")).toInt(), 2 * kEach);
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT COUNT(DISTINCT ショットコード) FROM O_ショット")).toInt(), 2 * kEach);
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT MAX(ショットコード) FROM O_ショット")).toInt(), 2 * kEach);
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT COUNT(*) FROM O_ショット座標")).toInt(), 2 * kEach);
}

TEV_DB_TEST_SUITE(ShotCodesTest);

} // namespace shot_codes_test
