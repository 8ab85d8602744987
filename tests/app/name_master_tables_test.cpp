// The three name tables made in an outside name master.
#include "app/name_master_tables.h"
#include "platform/messages.h"
#include "support/dbtest.h"

namespace {

class NameMasterTablesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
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
    EXPECT_EQ(kyotu::CreateMeishoTbls(s_, kMaster, QStringLiteral("srv")), 0);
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
    // The first table exists: nothing more is made, quietly.
    db->dropTable(QStringLiteral("区分名称"));
    db->dropTable(QStringLiteral("場所名称"));
    EXPECT_EQ(kyotu::CreateMeishoTbls(s_, kMaster, QStringLiteral("srv")), 0);
    EXPECT_FALSE(db->tableExists(QStringLiteral("区分名称")));
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(NameMasterTablesTest, AnUnreachableMasterIsReported)
{
    EXPECT_EQ(kyotu::CreateMeishoTbls(s_, QStringLiteral("T40_無い"), QStringLiteral("srv")), 1);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].icon, platform::mb::Critical);
    EXPECT_FALSE(messages_->calls()[0].text.isEmpty());
}

TEV_DB_TEST_SUITE(NameMasterTablesTest);
