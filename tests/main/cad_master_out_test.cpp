// ﾏｽﾀ出力 of the finish list through the program: the list is saved, the CAD
// master file is written into the project's drawing folder and reported.
#include "room_project_fixture.h"

#include "finishlist/ui/data_b1new.h"
#include "takeoff/cadlink/cad_files.h"

#include <QFileInfo>
#include <QPushButton>

namespace cad_master_out_test {

using namespace filestest;

namespace {

class CadMasterOutTest : public RoomProject {};

} // namespace

TEST_P(CadMasterOutTest, FinishListMasterOutWritesTheMasterFile)
{
    // A new project carries the switch: the master file is written.
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    shell->project().state().shareRoot = tempPath() + QStringLiteral("/share"); // where the drawing folders are made
    shell->runCommand(shell::Cmd::SiageHyo);
    QPointer<Data_B1New> list = shell->findChild<Data_B1New*>();
    ASSERT_FALSE(list.isNull());
    ASSERT_TRUE(list->btn_Refresh->isEnabled());
    messages_->clear();
    list->btn_Refresh->click();
    const QString file = takeoff::cadlink::drawingFolder(shell->project().state(), shell->project().name()) + QStringLiteral("/TEVMst.DAT");
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString() << boxes().toStdString();
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("仕上ﾘｽﾄ、建具を出力しました。"));
    list->close();
    EXPECT_TRUE(shell->close());
}

TEV_DB_TEST_SUITE(CadMasterOutTest);

} // namespace cad_master_out_test
