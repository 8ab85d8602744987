// The open project holds its own connections and master choice: two open
// projects side by side keep their own project databases and name masters,
// and closing one leaves the other working.
#include "app/open_project.h"

#include "app/code_names.h"
#include "app/options.h"
#include "app/serverconn.h"
#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>

namespace open_project_test {

using platform::Value;
using platform::db::Connection;
using modDBCommon::Shared;

namespace {

class OpenProjectTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        for (const QString& db : {mdlChgSQL::kYotoMstDB, mdlChgSQL::kTaniMstDB, mdlChgSQL::kKozoMstDB,
                                  mdlChgSQL::kKamokuKigoDB, mdlChgSQL::kSiageErrorDB, mdlChgSQL::kSiageListDB})
            keep_.push_back(newDatabase(db));
        project(QStringLiteral("甲"), QStringLiteral("Q80_名称甲"));
        project(QStringLiteral("乙"), QStringLiteral("Q80_名称乙"));
    }
    // A project whose option row names its own name master. The name master
    // carries an option row naming itself, so that each connection shows
    // which database it is on.
    void project(const QString& name, const QString& nameMaster)
    {
        auto p = newDatabase(QStringLiteral("Q80_") + name);
        auto m = newDatabase(nameMaster);
        const auto& tables = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
        for (Connection* c : {p.get(), m.get()})
            testsupport::createTables(*c, tables, {u"オプション", u"部位名称"});
        p->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) VALUES (?, ?, ?, ?, ?)"),
                   {Value(nameMaster), Value(mdlChgSQL::kTaniMstDB), Value(mdlChgSQL::kYotoMstDB),
                    Value(mdlChgSQL::kKozoMstDB), Value(mdlChgSQL::kSiageListDB)});
        m->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ) VALUES (?)"), {Value(QStringLiteral("名称:") + name)});
        m->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '00', '000', '005', ?)"),
                   {Value(QStringLiteral("床") + name)});
        keep_.push_back(std::move(p));
        keep_.push_back(std::move(m));
    }
    static QString marker(Connection* c)
    {
        return c ? c->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toDisplayText().trimmed()
                 : QStringLiteral("(none)");
    }

    app::AppState s_;
    std::vector<std::unique_ptr<Connection>> keep_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(OpenProjectTest, TwoProjectsHoldTheirOwnConnectionsAtOnce)
{
    app::OpenProject a(s_, QStringLiteral("甲")), b(s_, QStringLiteral("乙"));
    for (app::OpenProject* p : {&a, &b}) {
        ASSERT_NO_THROW(p->loadMasters());
        ASSERT_TRUE(p->openConnections());
    }
    EXPECT_EQ(a.masters().meishoMst, QStringLiteral("Q80_名称甲"));
    EXPECT_EQ(b.masters().meishoMst, QStringLiteral("Q80_名称乙"));
    EXPECT_EQ(marker(a.project()), QStringLiteral("Q80_名称甲"));
    EXPECT_EQ(marker(b.project()), QStringLiteral("Q80_名称乙"));
    EXPECT_EQ(marker(a.connections().get(Shared::MeishoMst)), QStringLiteral("名称:甲"));
    EXPECT_EQ(marker(&app::SharedConnection(b.connections(), s_, Shared::MeishoMst)), QStringLiteral("名称:乙"));
    EXPECT_NE(a.connections().get(Shared::TaniMst), b.connections().get(Shared::TaniMst));
    // Each project's name lookups read its own name master, whichever
    // project the state's connection names.
    QString code = QStringLiteral("5");
    EXPECT_EQ(app::Code_To_Name(a, code, app::NameBui), QStringLiteral("床甲"));
    EXPECT_EQ(app::Code_To_Name(b, code, app::NameBui), QStringLiteral("床乙"));
    // Nothing of either lies in the state's own set.
    for (int i = 0; i < modDBCommon::kSharedCount; ++i)
        EXPECT_FALSE(modDBCommon::IsOpen(s_, static_cast<Shared>(i))) << i;

    // Closing one leaves the other open and working.
    a.close();
    EXPECT_EQ(a.project(), nullptr);
    EXPECT_EQ(a.connections().get(Shared::MeishoMst), nullptr);
    EXPECT_EQ(marker(b.project()), QStringLiteral("Q80_名称乙"));
    EXPECT_EQ(marker(b.connections().get(Shared::MeishoMst)), QStringLiteral("名称:乙"));
    b.close();
    EXPECT_EQ(b.project(), nullptr);
    EXPECT_THROW(b.connection(), platform::Error);
    EXPECT_TRUE(messages_->calls().empty());
}

// A master that cannot be opened: the opener's box, and every connection the
// project had opened is closed again.
TEST_P(OpenProjectTest, AFailedOpenClosesWhatItOpened)
{
    s_.resolveDatabase = [this](const QString&, const QString& db) {
        return settingsFor(db == mdlChgSQL::kKozoMstDB ? QStringLiteral("Q80_ない") : db);
    };
    app::OpenProject a(s_, QStringLiteral("甲"));
    messages_->answer(platform::mb::OK);
    EXPECT_FALSE(a.openConnections());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("｢構造ﾏｽﾀｰ｣が開けません．処理を中止します．"));
    EXPECT_EQ(a.project(), nullptr);
    EXPECT_EQ(a.connections().get(Shared::Bukken), nullptr);
}

TEV_DB_TEST_SUITE(OpenProjectTest);

} // namespace

// The project's tool windows find their own windows first, then those of the
// sets attached to them (the pickers' desk, the shell's screens), in the order
// attached; closing the project closes only its own.
TEST(ToolWindows, FindOwnFirstThenAttachedSetsUntilDetached)
{
    struct Set : func::WindowSet {
        QHash<QString, QObject*> kept;
        QObject* find(const QString& name) const override { return kept.value(name); }
    };
    QObject deskPicker, deskScreen, shellPicker;
    Set desk, shell;
    desk.kept = {{"nm_bui_s", &deskPicker}, {"Data_S1New", &deskScreen}};
    shell.kept = {{"nm_bui_s", &shellPicker}};

    app::ToolWindows tools;
    EXPECT_EQ(tools.find("nm_bui_s"), nullptr);
    tools.attach(&desk);
    tools.attach(&shell);
    tools.attach(&desk); // kept once
    tools.attach(&tools); // never itself
    auto* own = new QObject;
    tools.add("nm_bui_s", own);
    EXPECT_EQ(tools.find("nm_bui_s"), own);
    delete own; // a window gone no longer hides the others of its name
    EXPECT_EQ(tools.find("nm_bui_s"), &deskPicker);
    EXPECT_EQ(tools.find("Data_S1New"), &deskScreen);
    EXPECT_TRUE(tools.all().isEmpty()); // only its own are its windows

    tools.detach(&desk);
    EXPECT_EQ(tools.find("nm_bui_s"), &shellPicker);
    EXPECT_EQ(tools.find("Data_S1New"), nullptr);

    QPointer<QObject> mine = new QObject;
    tools.add("tani", mine);
    tools.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mine.isNull());
    EXPECT_EQ(tools.find("nm_bui_s"), &shellPicker); // the attached set's window stays
}

} // namespace open_project_test
