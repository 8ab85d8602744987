// 拾い整合性, 結合セット, 拾い未使用データ検索 and 細目ｺﾋﾟｰ through the
// 仕上表 screen's real widgets, headless.
#include "finishlist/ui/data_b1new.h"
#include "app/shared_connections.h"
#include "finishlist/ui/data_b1sai.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "finishlist/columns.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace list_tools_screen_test {

using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;
namespace mb = platform::mb;

namespace {

// SetUp hands the same name without its Q80_ prefix to OpenProject, so the two literals have to
// change together.
const QString kDb = QStringLiteral("Q80_整合画面");

// Drives the screen as a user would: SetUp fills a project, opens it and selects part 001, and the
// tests then click buttons and trigger menu actions found by object name. Results are read back
// both from the grid and from the tables through db_, while msgs_ supplies the answers to message
// boxes.
class ListToolsScreenTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The masters, the basic information and the project's tables with
        // their rows, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("list-tools-screen"), [this] {
                for (const QString& db : {mdlChgSQL::kYotoMstDB, mdlChgSQL::kTaniMstDB, mdlChgSQL::kKozoMstDB,
                                          mdlChgSQL::kKamokuKigoDB, mdlChgSQL::kSiageErrorDB, mdlChgSQL::kSiageListDB,
                                          QStringLiteral("Q80_名称")})
                    newDatabase(db);
                newDatabase(QStringLiteral("Q80_ＱＺ基本情報"))->createTable(schema::lockTable());
                auto db = newDatabase(kDb);
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"オプション", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE",
                                           u"細目", u"O_概要２", u"入力編集ﾁｪｯｸ", u"オプションＶ５"});
                // The option row names the master databases to be opened, so its values have to
                // match the databases made above.
                db->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {Value(QStringLiteral("Q80_名称")), Value(mdlChgSQL::kTaniMstDB), Value(mdlChgSQL::kYotoMstDB),
                             Value(mdlChgSQL::kKozoMstDB), Value(mdlChgSQL::kSiageListDB)});
                db->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ, 仕上) VALUES (0, 0)"));
                // One combined line (合成ﾌﾗｸﾞ 1) of part 001 with finish 0000000012, which the grid
                // shows as 12.
                db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                           "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 合成ﾌﾗｸﾞ) "
                                           "VALUES ('B1', 1, 0, 1, '001', '0000000012', '001', '0000000012', 'FLOOR', '1', '010', 1)"));
            }))
            return;
        // Database names met while the project opens are redirected to this test's own settings.
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        db_ = connect(kDb);
        s_.cnSystem = sys_.get();
        s_.loginName = QStringLiteral("me");
        modDBCommon::StateConnections(s_).setDatabases({kDb, {}, {}});
        project_ = std::make_unique<app::OpenProject>(s_, QStringLiteral("整合画面"));
        project_->loadMasters();
        ASSERT_TRUE(project_->openConnections());
        screen_ = std::make_unique<Data_B1New>(*project_);
        screen_->Load();
        screen_->show();
        // 部位 001.
        const int index = 1;
        ASSERT_TRUE(screen_->Combo1->itemText(index).startsWith(QStringLiteral("  1")));
        screen_->Combo1->setCurrentIndex(index);
        // Qt emits activated only for user interaction, not for setCurrentIndex, so the signal is
        // sent by hand to make the screen react to the choice.
        emit screen_->Combo1->activated(index);
    }
    void TearDown() override
    {
        // The screen was built on a reference to the project and goes first. The project may be
        // null when SetUp returned early.
        screen_.reset();
        if (project_)
            project_->close();
        DbTest::TearDown();
    }
    QAction* action(const char* name) { return screen_->findChild<QAction*>(QLatin1String(name)); }
    QStringList shownFinishes()
    {
        QStringList out;
        // Data rows count from 1, and lastDataRow is itself a data row.
        for (int r = 1; r <= screen_->grid().lastDataRow(); ++r)
            out << screen_->grid().text(col::Finish, r);
        return out;
    }

    testsupport::ScriptedMessagesScope msgs_;
    app::AppState s_;
    // s_.cnSystem is a plain pointer to sys_, which keeps the ownership.
    std::unique_ptr<Connection> sys_, db_;
    std::unique_ptr<app::OpenProject> project_;
    std::unique_ptr<Data_B1New> screen_;
};

} // namespace

TEST_P(ListToolsScreenTest, IntegrityAddsTheTakeoffFinishAndTheUsageSearchRemovesAnUnusedOne)
{
    ASSERT_EQ(shownFinishes(), QStringList{"12"});
    // The take-off line uses finish 13, which the list lacks, so the integrity run has a line to
    // add.
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 振替科目, 仕上名称) VALUES ('D9', 1, 1, 1, 1, '001', "
                                "'0000000013', '001', '0000000013', '010', 'TAKEN')"));
    screen_->findChild<QPushButton*>(QStringLiteral("integrityCmd"))->click();
    EXPECT_EQ(shownFinishes(), (QStringList{"12", "13"}));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(), 2);

    // 結合セット joins the combined line.
    screen_->findChild<QPushButton*>(QStringLiteral("combiningSetCmd"))->click();
    // Row 1 is finish 12, seeded with 合成ﾌﾗｸﾞ 1.
    EXPECT_EQ(screen_->grid().text(col::Ketsugo, 1), "1");

    // 12 is used by no take-off line: marked, and deleted on Yes.
    msgs_->answer(mb::Yes);
    action("mnu_FindList")->trigger();
    // Finish 13 stays because the take-off line inserted above refers to it.
    EXPECT_EQ(shownFinishes(), QStringList{"13"});
    ASSERT_FALSE(msgs_->calls().empty());
    EXPECT_EQ(msgs_->calls().back().text, "未使用のリストを削除しますか？");
}

TEST_P(ListToolsScreenTest, DetailCopyRunsFromTheMenu)
{
    // The source line has 仕上区分 0 and 更新 0, so it cannot itself satisfy the count at the end, which
    // looks for 11 and 1.
    db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, "
                                "細目, 細目枝番, 更新) VALUES (1, 0, '0', '001', '0000000012', 1, 0, 0, '010', '  ', '   55', 0, 0)"));
    db_->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('G2', 11, '事務所')"));
    msgs_->answer(mb::OK); // the confirmation
    msgs_->answer(mb::OK); // 細目ｺﾋﾟｰが終了しました
    // Triggering the action blocks in the modal dialog, so the input is queued beforehand and runs
    // inside the dialog's event loop.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<Data_B1Sai*>(QApplication::activeModalWidget());
        // A failed ASSERT here leaves just the lambda, and the test body goes on.
        ASSERT_NE(d, nullptr);
        d->ChkS[1]->setChecked(false);
        d->ChkS[2]->setChecked(false);
        d->ChkS[3]->setChecked(false);
        d->ChkS[4]->setChecked(true);
        d->SSKbn[1]->setCurrentIndex(1);
        d->Command1[0]->click();
    });
    action("mnu_SaiCopy")->trigger();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 仕上区分 = 11 AND 内外 = '0' AND 更新 = 1")).toInt(), 1);
    // Nothing left over proves that both messages were shown.
    EXPECT_EQ(msgs_->pendingAnswers(), 0u);
}

TEV_DB_TEST_SUITE(ListToolsScreenTest);

} // namespace list_tools_screen_test
