// Another project's finish list through its real widgets, headless: it
// reads the other database on its own connection (its numeric-code option,
// its part names), shows 参照 only, pastes a double-clicked finish into
// the take-off and writes nothing; opened from the finish-list screen it is
// grey and locked and a double click does nothing; a database that cannot
// be opened gives the message naming it and no window.
#include "finishlist/ui/data_d9s1_sansyo.h"
#include "app/shared_connections.h"

#include "app/open_project.h"
#include "app/project_picker.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "common/ui/checklabel.h"
#include "common/zoom.h"
#include "finishlist/columns.h"
#include "finishlist/library_paste.h"
#include "finishlist/ui/data_s1new.h"
#include "platform/test_data_root.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QLabel>

namespace data_d9s1_sansyo_test {

using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;

namespace {

class FakeTakeoff : public finishlist::S1TakeoffSide, public finishlist::TakeoffPasteTarget {
public:
    platform::GridModel ss{71, 40};
    int pastes = 0;
    finishlist::TakeoffPasteTarget& pasteTarget() override { return *this; }
    int roomCategory() const override { return 0; }
    QString currentPartCode() const override { return QStringLiteral("  2"); }
    bool leaveRoomForList() override { return true; }
    void setTakeoffEnabled(bool) override {}
    void redisplayRoom() override {}
    platform::GridModel& takeoffGrid() override { return ss; }
    void firstRowPasted(int) override {}
    void pasteFinished() override { ++pastes; }
};

class SansyoTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The masters, the basic information and the two projects' tables with
        // their rows, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("finish-reference"), [this] {
                for (const QString& db : {mdlChgSQL::kYotoMstDB, mdlChgSQL::kTaniMstDB, mdlChgSQL::kKozoMstDB,
                                          mdlChgSQL::kKamokuKigoDB, mdlChgSQL::kSiageErrorDB, mdlChgSQL::kSiageListDB,
                                          QStringLiteral("Q80_名称")})
                    newDatabase(db);
                newDatabase(QStringLiteral("Q80_ＱＺ基本情報"))->createTable(schema::lockTable());
                const auto& tables = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
                db_ = newDatabase(QStringLiteral("Q80_自物件"));
                testsupport::createTables(*db_, tables, {u"オプション", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"細目", u"オプションＶ５", u"O_概要２"});
                db_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {Value(QStringLiteral("Q80_名称")), Value(mdlChgSQL::kTaniMstDB), Value(mdlChgSQL::kYotoMstDB),
                              Value(mdlChgSQL::kKozoMstDB), Value(mdlChgSQL::kSiageListDB)});
                other_ = newDatabase(QStringLiteral("Q80_他物件"));
                testsupport::createTables(*other_, tables, {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"細目", u"オプションＶ５", u"部位名称"});
                // Character finish codes in the other project, numeric ones (the
                // default) in the open one.
                other_->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'SIAGE_SIAGECODE_SORT'"));
                other_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('SIAGE_SIAGECODE_SORT', 1)"));
                // Two parts; part 002 with finishes "B" and "A" (character codes).
                other_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', '002', '他の壁')"));
                int key = 0;
                for (const auto& [part, finish, name] : std::vector<std::tuple<QString, QString, QString>>{
                         {"001", "000000000A", "床"}, {"002", "000000000B", "壁B"}, {"002", "000000000A", "壁A"}})
                    other_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                                   "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 罫線指示) "
                                                   "VALUES ('B1', ?, 0, 1, ?, ?, ?, ?, ?, '1', '010', 1)"),
                                    {Value(++key), Value(part), Value(finish), Value(part), Value(finish), Value(name)});
                db_.reset();
                other_.reset();
            }))
            return;
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        s_.openDatabase = [this](const QString& db) { return Connection::open(settingsFor(db)); };
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        db_ = connect(QStringLiteral("Q80_自物件"));
        other_ = connect(QStringLiteral("Q80_他物件"));
        s_.cnSystem = sys_.get();
        s_.loginName = QStringLiteral("me");
        modDBCommon::StateConnections(s_).setDatabases({QStringLiteral("Q80_自物件"), {}, {}});
        project_ = std::make_unique<app::OpenProject>(s_, QStringLiteral("自物件"));
        project_->loadMasters();
        ASSERT_TRUE(project_->openConnections());
    }
    void TearDown() override
    {
        if (project_)
            project_->close();
        DbTest::TearDown();
    }
    long long otherRows() { return other_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(); }

    TestDataRoot root_; // the settings files of the window
    testsupport::ScriptedMessagesScope msgs_;
    app::AppState s_;
    std::unique_ptr<Connection> sys_, db_, other_;
    std::unique_ptr<app::OpenProject> project_;
    FakeTakeoff side_;
};

} // namespace

TEST_P(SansyoTest, FromTheTakeoffListItReadsTheOtherProjectAndPastesIntoTheRoom)
{
    auto w = std::make_unique<Data_D9S1_Sansyo>(*project_, &side_);
    QSignalSpy closed(w.get(), &Data_D9S1_Sansyo::closed);
    ASSERT_TRUE(w->Display(QStringLiteral("Q80_他物件"), 1, Data_D9S1_Sansyo::Opener::TakeoffList));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("他物件仕上表参照 [ 他物件 ] "));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_FALSE(w->mnu_Copy->isEnabled());
    // The part of the take-off's line was chosen and loaded from the other
    // database, named by the other project, in character-code order.
    ASSERT_EQ(w->engine().listBuiCode(), QStringLiteral("002"));
    EXPECT_TRUE(w->Combo1->currentText().contains(QStringLiteral("他の壁")));
    EXPECT_FALSE(w->engine().numericCodes());
    EXPECT_EQ(w->grid().text(col::MatName, 1), QStringLiteral("壁A"));
    EXPECT_EQ(w->grid().text(col::MatName, 2), QStringLiteral("壁B"));
    EXPECT_TRUE(w->grid().isProtectedCell(col::MatName, 1));

    w->SS_B1L_DblClick(col::MatName, 2);
    EXPECT_EQ(side_.pastes, 1);
    EXPECT_EQ(side_.ss.text(8, 1), QStringLiteral("壁B"));
    EXPECT_EQ(otherRows(), 3); // nothing written to either project
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(), 0);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);

    // The refresh reads what the other project holds now.
    other_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = '壁A2' WHERE 仕上名称 = '壁A'"));
    w->cmdDataUpd->click();
    EXPECT_EQ(w->grid().text(col::MatName, 1), QStringLiteral("壁A2"));
    // The zoom of the finish screens applies here too.
    w->mnu_ViewZoom[0]->trigger();
    EXPECT_DOUBLE_EQ(w->grid().rowHeight(1), func::kRowHeight * 0.5);
    EXPECT_TRUE(w->mnu_ViewZoom[0]->isChecked());
    // Nothing is edited here: F4 on a material name shows the name-width
    // check panel over it in 参照, and again turns it off.
    w->grid().setActiveCell(col::MatName, 1);
    w->view()->setFocus();
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : w->view();
    QTest::keyClick(keys, Qt::Key_F4);
    ASSERT_TRUE(w->fraDispCheck->isVisible());
    EXPECT_EQ(w->fraDispCheck->label()->text(), QStringLiteral("壁A2"));
    QTest::keyClick(keys, Qt::Key_F4);
    EXPECT_FALSE(w->fraDispCheck->isVisible());
    w->close();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_TRUE(closed.at(0).at(0).toBool()); // the take-off's list is shown again
    EXPECT_TRUE(msgs_->calls().empty());
}

TEST_P(SansyoTest, FromTheListScreenItIsLockedAndTheDoubleClickPastesNothing)
{
    auto w = std::make_unique<Data_D9S1_Sansyo>(*project_, &side_);
    ASSERT_TRUE(w->Display(QStringLiteral("Q80_他物件"), 1, Data_D9S1_Sansyo::Opener::ListScreen));
    EXPECT_TRUE(w->B1_SanshoFlg);
    EXPECT_TRUE(w->mnu_Copy->isEnabled());
    EXPECT_EQ(w->Combo1->currentIndex(), -1); // no preselection
    w->Combo1->setCurrentIndex(2);
    emit w->Combo1->activated(2);
    EXPECT_EQ(w->engine().listBuiCode(), QStringLiteral("002"));
    EXPECT_EQ(w->grid().backColor(col::MatName, 1), QColor(0xE0, 0xE0, 0xE0));
    w->SS_B1L_DblClick(col::MatName, 1);
    EXPECT_EQ(side_.pastes, 0);
}

TEST_P(SansyoTest, ADatabaseThatCannotBeOpenedIsNamedAndNoWindowShows)
{
    auto w = std::make_unique<Data_D9S1_Sansyo>(*project_, &side_);
    EXPECT_FALSE(w->Display(QStringLiteral("Q80_無い物件"), 1, Data_D9S1_Sansyo::Opener::TakeoffList));
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, QStringLiteral("｢Q80_無い物件｣が開けません．処理を中止します．"));
}

// 他物件参照 of 仕上表: the window stands aside while a project is chosen,
// comes back at once when the choice is cancelled, and stays away while
// the other project's list is open.
TEST_P(SansyoTest, TheTakeoffListGivesWayToTheOtherProjectsListUntilItCloses)
{
    QWidget owner;
    owner.resize(1200, 600);
    owner.show();
    auto* list = new Data_S1New(*project_, side_, &owner);
    list->setWindowFlags(Qt::Tool);
    list->Load();
    list->show();
    struct Picker : app::ProjectPicker {
        std::optional<Choice> answer;
        QWidget* list = nullptr;
        int asked = 0;
        bool shownWhileAsked = false;
        std::optional<Choice> choose(QWidget*, Purpose, const QString&) override
        {
            ++asked;
            shownWhileAsked = shownWhileAsked || list->isVisible();
            return answer;
        }
    } picker;
    picker.list = list;
    list->setProjectPicker(&picker);
    ASSERT_TRUE(list->cmd_S1OtherDb->isEnabled());
    list->cmd_S1OtherDb->click();
    EXPECT_EQ(picker.asked, 1);
    EXPECT_TRUE(list->isVisible());
    picker.answer = app::ProjectPicker::Choice{QString(), QStringLiteral("Q80_他物件")};
    list->cmd_S1OtherDb->click();
    EXPECT_FALSE(picker.shownWhileAsked);
    QPointer<Data_D9S1_Sansyo> other = owner.findChild<Data_D9S1_Sansyo*>();
    ASSERT_FALSE(other.isNull()) << msgs_->calls().size();
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(list->isVisible());
    other->close();
    EXPECT_TRUE(list->isVisible());
    list->close();
}

TEV_DB_TEST_SUITE(SansyoTest);

} // namespace data_d9s1_sansyo_test
