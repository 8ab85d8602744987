// The three name tables made in an outside name master.
#include "app/name_master_tables.h"
#include "app/schema/builder.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

namespace name_master_tables_test {

namespace {

class NameMasterTablesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    app::AppState s_;
    std::shared_ptr<platform::ScriptedMessages> messages_;
};

const QString kMaster = QStringLiteral("T40_名称");
const char16_t* const kTables[] = {u"内外名称", u"区分名称", u"場所名称"};

} // namespace

TEST_P(NameMasterTablesTest, CreatesTheMissingTablesOnce)
{
    auto db = newDatabase(kMaster);
    EXPECT_EQ(app::CreateMeishoTbls(s_, kMaster, QStringLiteral("srv")), 0);
    for (const char16_t* t : kTables) {
        const QString name = QString::fromUtf16(t);
        ASSERT_TRUE(db->tableExists(name)) << name.toStdString();
        EXPECT_TRUE(db->objectExists(QStringLiteral("PK_") + name));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(name)).toInt(), 0);
        QStringList cols;
        for (const auto& c : db->tableColumns(name))
            cols << c.name;
        EXPECT_EQ(cols, (QStringList{QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"),
                                     QStringLiteral("分類3"), QStringLiteral("分類名称")}));
    }
    // A second run changes nothing.
    EXPECT_EQ(app::CreateMeishoTbls(s_, kMaster, QStringLiteral("srv")), 0);
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(NameMasterTablesTest, EachMissingTableIsMadeWhateverComesFirst)
{
    // A master that holds only 内外名称 (with a row) gets the other two.
    auto db = newDatabase(kMaster);
    db->createTable(schema::Table(u"内外名称")
                        .varchar(u"ｺｰﾄﾞ分類", 1)
                        .varchar(u"分類1", 2)
                        .varchar(u"分類2", 3)
                        .varchar(u"分類3", 3)
                        .varchar(u"分類名称", 40)
                        .def());
    db->execute(QStringLiteral("INSERT INTO 内外名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                               "VALUES ('A', '00', '000', '001', '内部')"));
    EXPECT_EQ(app::CreateMeishoTbls(s_, kMaster, QStringLiteral("srv")), 0);
    for (const char16_t* t : kTables)
        EXPECT_TRUE(db->tableExists(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
    EXPECT_TRUE(db->objectExists(QStringLiteral("PK_区分名称")));
    EXPECT_TRUE(db->objectExists(QStringLiteral("PK_場所名称")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 分類名称 FROM 内外名称")).toText(), QStringLiteral("内部"));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(NameMasterTablesTest, AnUnreachableMasterIsReported)
{
    EXPECT_EQ(app::CreateMeishoTbls(s_, QStringLiteral("T40_無い"), QStringLiteral("srv")), 1);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].icon, platform::mb::Critical);
    EXPECT_FALSE(messages_->calls()[0].text.isEmpty());
}

TEV_DB_TEST_SUITE(NameMasterTablesTest);

TEST(NameMasterTables, AServerWithoutSettingNamesTheSettingToAdd)
{
    testsupport::ScriptedMessagesScope messages;
    app::AppState s;
    EXPECT_EQ(app::CreateMeishoTbls(s, QStringLiteral("T40_名称"), QStringLiteral("nohost.invalid")), 1);
    ASSERT_EQ(messages->calls().size(), 1u);
    EXPECT_TRUE(messages->calls()[0].text.contains(QStringLiteral("[nohost.invalid]")));
    EXPECT_TRUE(messages->calls()[0].text.contains(QStringLiteral("servers.ini")));
}

} // namespace name_master_tables_test
