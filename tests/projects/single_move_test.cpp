// The "移動" dialog through its widget: the folder list from the manager's
// tree, the destination shown from the data folder on, the folder the
// project is in refused before any question, the question, the lock of
// another user, and the move with its register row and the manager's path.
#include "files_fixture.h"

#include "app/register.h"
#include "projects/manager.h"
#include "projects/ui/dlg_transfer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace single_move_test {

using namespace filestest;
using namespace projects;
namespace mb = platform::mb;

namespace {

class SingleMoveTest : public FilesTest {
protected:
    QStringList boxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
};

TEST_P(SingleMoveTest, MovesOneProjectIntoTheChosenFolder)
{
    QDir().mkpath(dataFolder(QStringLiteral("sub")));
    makeProjectFile(QStringLiteral("現場"));
    sys_->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, '2024/01/01', ?)"),
                  {QStringLiteral("現場"), s_.bukkenFolder});
    Manager m(s_);
    m.TreeViewRead(3);
    m.BukkenListRead();
    m.txtName = QStringLiteral("現場");
    dlgTransfer d(SingleMove::fromManager(m), &m);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("移動"));
    EXPECT_EQ(d.txtName->text(), QStringLiteral("現場"));
    EXPECT_EQ(d.Label2->text(), kDataFolder);
    EXPECT_EQ(d.cmdCancel->text(), QStringLiteral("閉じる"));
    ASSERT_EQ(d.ImCombo->count(), 2);
    EXPECT_EQ(d.ImCombo->itemData(1).toString(), s_.shareRoot + QStringLiteral("\\TEV8SVQZ\\QZ\\DATA\\sub\\"));
    EXPECT_EQ(d.ImCombo->itemText(1), QStringLiteral("  sub"));

    // No folder chosen yet: OK is off. The folder it is in: refused
    // before any question.
    EXPECT_FALSE(d.cmdOK->isEnabled());
    d.ImCombo_Click(0);
    d.cmdOK->click();
    EXPECT_EQ(boxes(), QStringList{"移動先と移動元が同じです。異なるフォルダを選択してください。"});
    EXPECT_EQ(messages_->calls().back().icon, mb::Critical);
    EXPECT_TRUE(d.isVisible());

    // Another folder; the question answered with Cancel, then another
    // user's lock: nothing moves, the dialog stays.
    messages_->clear();
    d.ImCombo_Click(1);
    EXPECT_EQ(d.Label3->text(), QStringLiteral("TEV8SVQZ\\QZ\\DATA\\sub\\"));
    EXPECT_EQ(d.Label3->toolTip(), d.Label3->text());
    messages_->answer(mb::Cancel);
    d.cmdOK->click();
    EXPECT_EQ(boxes(), QStringList{"ファイルの移動を行います。よろしいですか？"});
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_現場', '32')"));
    messages_->answer(mb::OK);
    d.cmdOK->click();
    EXPECT_TRUE(boxes().back().contains(QStringLiteral("が編集中です。"))) << boxes().back().toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("Q80_現場.MDF")));

    // Moved: the file, the register row with the dialog's date, no lock
    // left of this login; the manager takes the folder's key.
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));
    messages_->clear();
    messages_->answer(mb::OK);
    d.cmdOK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(dataFolder(QStringLiteral("sub")) + QStringLiteral("Q80_現場.MDF")));
    EXPECT_EQ(jobName(QStringLiteral("現場")), QStringLiteral("現場"));
    EXPECT_EQ(textOf(sys_->scalar(QStringLiteral("SELECT 物件フォルダ FROM DATATBL WHERE 物件名 = '現場'"))),
              QStringLiteral("TEV8SVQZ\\QZ\\DATA\\sub\\"));
    EXPECT_EQ(listDate(textOf(sys_->scalar(QStringLiteral("SELECT 更新日付 FROM DATATBL WHERE 物件名 = '現場'")))),
              QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
    EXPECT_EQ(m.dlgTransferPath, d.ImCombo->itemData(1).toString());
    EXPECT_EQ(boxes(), QStringList{"ファイルの移動を行います。よろしいですか？"});
}

TEV_DB_TEST_SUITE(SingleMoveTest);

} // namespace

} // namespace single_move_test
