// The detail-item code settings through the window on both backends: the
// stored value read into the option groups (digits outside their lists as
// the defaults), the value every close writes, nothing written without a
// row, and the lock row "11" given back.
#include "masters/ui/saimoku_set.h"

#include "app/schema/option_tables.h"
#include "app/schema/system_tables.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace saimoku_set_test {

using platform::Value;

namespace {

class SaimokuSetTest : public testsupport::DbTest {
protected:
    // When setUpMadeOnce returns false the set-up ends early, and db_ stays null.
    void SetUp() override
    {
        // The basic information's lock and option tables, made once and copied
        // for each test.
        if (!setUpMadeOnce(QStringLiteral("saimoku-set"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
                db->createTable(schema::lockTable());
                for (const auto& t : schema::basicInfoOptionTables())
                    if (t.name == QStringLiteral("オプション"))
                        db->createTable(t);
            }))
            return;
        db_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        s_.cnSystem = db_.get();
        s_.loginName = QStringLiteral("田中");
    }
    // The name 田中 and the project 'P' match s_.loginName and the name each window is built with.
    void lock() { db_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('田中', 'P', '11')")); }
    testsupport::ScriptedMessagesScope messages_;
    std::unique_ptr<platform::db::Connection> db_;
    // Declared after db_, so it is destroyed first and its borrowed cnSystem pointer never
    // outlives the connection.
    app::AppState s_;
};

} // namespace

TEST_P(SaimokuSetTest, StoredValuesShownAndWritten)
{
    // The UPDATE in the loop has no WHERE and adds no row, so this single row must exist
    // beforehand.
    db_->execute(QStringLiteral("INSERT INTO オプション (細目設定) VALUES (NULL)"));
    struct Case {
        std::optional<int> stored;
        Saimoku::Choice shown;
        Saimoku::Choice chosen;
        int written;
    };
    // The value is read by decimal digits: 512 is 5 for Option3[5], 1 for Option2[1] and 2 for
    // Option1[0], while a thousand stands for the check box. Positions are not digits: Option3[4]
    // gives the 1 in 1100, and Option1[1] gives 0. NULL shows as 1001 does. The last three rows
    // hold digits outside the lists (7, 9 and 8), and closing replaces them with 0.
    const Case cases[] = {
        {1001, {2, 0, 0, true}, {2, 0, 0, true}, 1001},
        {std::nullopt, {2, 0, 0, true}, {0, 1, 5, false}, 512},
        {1001, {2, 0, 0, true}, {1, 0, 4, true}, 1100},
        {7, {1, 0, 0, false}, {1, 0, 0, false}, 0},
        {97, {1, 0, 0, false}, {1, 0, 0, false}, 0},
        {800, {1, 0, 0, false}, {1, 0, 0, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        db_->execute(QStringLiteral("UPDATE オプション SET 細目設定 = ?"), {c.stored ? Value(*c.stored) : Value::null()});
        // Each close deletes the lock row, so every round needs a new one.
        lock();
        // Built after the UPDATE, because the choice compared next already comes from the stored
        // value.
        Saimoku_Set w(s_, *db_, QStringLiteral("P"));
        EXPECT_EQ(w.choice(), c.shown);
        w.Option1[c.chosen.option1]->setChecked(true);
        w.Option2[c.chosen.option2]->setChecked(true);
        w.Option3[c.chosen.option3]->setChecked(true);
        w.Check1->setChecked(c.chosen.listOrder);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 細目設定 FROM オプション")).toInt(), c.written);
        EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
    }
}

TEST_P(SaimokuSetTest, WithoutARowNothingIsWritten)
{
    lock();
    Saimoku_Set w(s_, *db_, QStringLiteral("P"));
    EXPECT_EQ(w.choice(), Saimoku::Choice{});
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    // A count of 0 shows that closing does not insert the missing row, while the lock is still
    // released.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM オプション")).toInt(), 0);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
    EXPECT_TRUE(messages_->calls().empty());
}

TEV_DB_TEST_SUITE(SaimokuSetTest);

} // namespace saimoku_set_test
