// The project's default cost items put back to the system defaults: ten
// codes copied, the summary items and 建具内装 left empty; without a default
// row, or without the defaults' database, the project keeps its row.
#include "masters/settings/kamoku_set.h"

#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "platform/messages.h"
#include "support/dbtest.h"

namespace kamoku_set_test {

using platform::db::Connection;

namespace {

// Checks KTable_MstSet against two databases built from the real schema definitions, one for the
// project and one for the defaults, each holding a single row of 科目設定. The codes differ by side,
// 9xx for the project and 1xx for the defaults, so a value read back shows where it came from. The
// test first goes through the refusals and then the successful copy on the same connections.
// Scripted messages stand in for the user, and their recorded calls are counted across all three
// calls.
class KTableMstSetTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        QStringList cols, marks;
        for (const auto& item : KamokuSet::items()) {
            cols << QString::fromUtf16(item.column);
            marks << QStringLiteral("?");
        }
        // Built before setUpMadeOnce because the lambda below executes it, and kept as a member
        // because the test inserts the default row again. Placeholders follow the order of
        // items(), so parameter i lands in the column of item i.
        insert_ = QStringLiteral("INSERT INTO 科目設定 (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
        // The project and the cost-item settings with their rows, built once
        // and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("kamoku-set"), [this] {
                auto project = newDatabase(QStringLiteral("Q80_科目"));
                schema::buildDatabase(*project, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_科目")),
                                      schema::systemDatabase(schema::kProjectTemplate)->kind);
                auto defaults = newDatabase(QStringLiteral("Q80_科目設定"));
                schema::buildDatabase(*defaults, schema::systemDatabase(schema::kCostItemSettings)->def,
                                      schema::systemDatabase(schema::kCostItemSettings)->kind);
                // Empties both tables first, so that the row inserted below is the only one; row()
                // reads every row and would return a longer list otherwise.
                for (Connection* c : {project.get(), defaults.get()})
                    c->execute(QStringLiteral("DELETE FROM 科目設定"));
                platform::db::Params own, system;
                for (int i = 0; i < KamokuSet::kCount; ++i) {
                    // Two digits padded with zero: item 3 gets 903 in the project and 103 in the
                    // defaults.
                    own.push_back(QStringLiteral("9%1").arg(i, 2, 10, QLatin1Char('0')));
                    system.push_back(QStringLiteral("1%1").arg(i, 2, 10, QLatin1Char('0')));
                }
                project->execute(insert_, own);
                defaults->execute(insert_, system);
            }))
            return;
        schema::registerProcedures();
        platform::Messages::install(ui_);
        project_ = connect(QStringLiteral("Q80_科目"));
        defaults_ = connect(QStringLiteral("Q80_科目設定"));
    }
    void TearDown() override
    {
        // Takes the scripted messages out before the base class tears down, so they do not stay
        // installed for a later test.
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    QStringList row()
    {
        QStringList out;
        auto rs = project_->query(QStringLiteral("SELECT * FROM 科目設定"));
        for (; !rs->eof(); rs->moveNext())
            for (const auto& item : KamokuSet::items()) {
                const auto v = rs->value(QString::fromUtf16(item.column));
                // NULL becomes "-", which keeps an emptied column apart from one holding an empty
                // string.
                out << (v.isNull() ? QStringLiteral("-") : v.toDisplayText());
            }
        return out;
    }

    // Shared between the installed handler and the test, which queues answers and reads the calls
    // on the same object.
    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> project_, defaults_;
    QString insert_;
};

TEST_P(KTableMstSetTest, TenDefaultsReplaceTheProjectsRow)
{
    const QStringList before = row();
    // Without the defaults' database, and without a default row: the row stays.
    ui_->answer(platform::mb::OK);
    EXPECT_FALSE(KamokuSet::KTable_MstSet(*project_, nullptr));
    // Only the row goes, not the table, so the second refusal comes from missing data and has its
    // own text.
    defaults_->execute(QStringLiteral("DELETE FROM 科目設定"));
    ui_->answer(platform::mb::OK);
    EXPECT_FALSE(KamokuSet::KTable_MstSet(*project_, defaults_.get()));
    ASSERT_EQ(ui_->calls().size(), 2u);
    EXPECT_EQ(ui_->calls()[0].text, QStringLiteral("ﾏｽﾀｰﾃﾞｰﾀ（科目設定.ru2）のｱｸｾｽに失敗しました。"));
    EXPECT_EQ(ui_->calls()[1].text, QStringLiteral("ﾏｽﾀｰﾃﾞｰﾀ（科目設定.ru2）にデータがありません。"));
    EXPECT_EQ(ui_->calls()[1].title, QStringLiteral("科目設定ｴﾗｰ"));
    // Compared after both refusals, so neither may have deleted or altered the 9xx codes.
    EXPECT_EQ(row(), before);

    platform::db::Params system;
    for (int i = 0; i < KamokuSet::kCount; ++i)
        system.push_back(QStringLiteral("1%1").arg(i, 2, 10, QLatin1Char('0')));
    defaults_->execute(insert_, system);
    EXPECT_TRUE(KamokuSet::KTable_MstSet(*project_, defaults_.get()));
    // Column order: 建具本体, 集計先科目１, 集計先科目２, 建具塗装, ..., 建具内装 (8), ..., 木材塗装.
    EXPECT_EQ(row(), (QStringList{"100", "-", "-", "103", "104", "105", "106", "107", "-", "109", "110", "111", "112"}));
    // Still the two messages of the refusals: a successful copy shows nothing.
    EXPECT_EQ(ui_->calls().size(), 2u);
}

TEV_DB_TEST_SUITE(KTableMstSetTest);

} // namespace

} // namespace kamoku_set_test
