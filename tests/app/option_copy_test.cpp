// The corrections a freshly imported project gets: master choice from the
// server's defaults, input areas marked changed, print choices reset, and
// for older data the code, room-number, option-key and precision fixes; the
// first failing statement stops with its box.
#include "app/option_copy.h"
#include "app/schema/databases.h"
#include "platform/messages.h"
#include "support/dbtest.h"

namespace option_copy_test {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

namespace {

// Runs Copy_OptMstNames and Copy_OptMstNames2 on a project database built from the schema
// template, with a second database behind s_.cnSystem supplying the default options. SetUp plants
// values in the project that a correction has to change or has to leave alone. Each test adds its
// own rows, makes the call and reads the tables back through get and text. Message boxes go to the
// scripted ui_, so a test can demand that none appeared or look at the one that did.
class OptionCopyTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before any database is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::Messages::install(ui_);
        basic_ = newDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        schema::createDatabase(*basic_, schema::systemDatabase(schema::kBasicInfoDatabase)->def);
        project_ = newDatabase(QStringLiteral("Q80_取込"));
        schema::createDatabase(*project_, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_取込")));
        // cnSystem is a raw pointer; basic_ keeps ownership and must stay open for as long as a
        // test calls the copy functions.
        s_.cnSystem = basic_.get();
        // One row in each of the one-row tables.
        const struct { const char* table; const char* column; } oneRow[] = {
            {"オプション", "名称ﾏｽﾀｰ"}, {"オプションＶ２", "行計指示"}, {"入力編集ﾁｪｯｸ", "ﾘｽﾄ"}, {"印刷情報", "キー"}};
        for (const auto& t : oneRow) {
            const QString table = QString::fromUtf8(t.table);
            // Inserts only into an empty table, so a row that is already there is not doubled. The
            // updates below have no WHERE, and the tests read these tables with plain scalar
            // queries, so both count on a single row.
            if (project_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt() == 0)
                project_->execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + QString::fromUtf8(t.column)
                                  + QStringLiteral(") VALUES (1)"));
        }
        project_->execute(QStringLiteral("UPDATE オプション SET 名称ﾏｽﾀｰ = '取込名称', 単位ﾏｽﾀｰ = '取込単位'"));
        // Both flags start at 0, so a 1 read later can only come from the function under test, and
        // a remaining 0 shows that its step was not reached.
        project_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET ﾘｽﾄ = 0, 概要ﾀｲﾌﾟ = 0"));
        // One comparison name is empty and the other is 'X': the first has to become Null while
        // the second is kept. The 1 and 'ABC' have to be reset to 0 and three blanks.
        project_->execute(QStringLiteral("UPDATE 印刷情報 SET 部位別集計表比較物件 = '', 科目別集計表比較物件 = 'X', "
                                         "ﾀｲﾌﾟ積算_建具集計表 = 1, ﾀｲﾌﾟ積算_部位別集計表範囲部位S = 'ABC'"));
    }
    void TearDown() override
    {
        // The scripted messages are uninstalled and both connections released before the base
        // TearDown, which therefore does not run while this fixture still holds a database open.
        platform::Messages::install(nullptr);
        project_.reset();
        basic_.reset();
        DbTest::TearDown();
    }
    Value get(const QString& sql, const std::vector<Value>& params = {}) { return project_->scalar(sql, params); }
    QString text(const QString& sql, const std::vector<Value>& params = {}) { return get(sql, params).toDisplayText(); }

    std::shared_ptr<platform::ScriptedMessages> ui_ = std::make_shared<platform::ScriptedMessages>();
    std::unique_ptr<Connection> basic_, project_;
    app::AppState s_;
};

// The function runs twice on the same project. The run without a default row has to come first,
// because the second one overwrites the imported names that the first must leave in place.
TEST_P(OptionCopyTest, MasterChoiceInputFlagsAndPrintChoices)
{
    // No default row: the imported choice stays, the rest runs.
    basic_->execute(QStringLiteral("DELETE FROM オプション"));
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 部屋ＮＯ, 新旧フラグ) VALUES (1, '1', 0)"));
    ASSERT_TRUE(app::Copy_OptMstNames(s_, *project_));
    EXPECT_EQ(text(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")), QStringLiteral("取込名称"));
    for (const char* c : {"ﾘｽﾄ", "建具", "概要ﾀｲﾌﾟ", "科目別集計"})
        EXPECT_EQ(get(QStringLiteral("SELECT ") + QString::fromUtf8(c) + QStringLiteral(" FROM 入力編集ﾁｪｯｸ")).toInt(), 1) << c;
    EXPECT_TRUE(get(QStringLiteral("SELECT 部位別集計表比較物件 FROM 印刷情報")).isNull());
    EXPECT_EQ(text(QStringLiteral("SELECT 科目別集計表比較物件 FROM 印刷情報")), QStringLiteral("X"));
    EXPECT_EQ(get(QStringLiteral("SELECT ﾀｲﾌﾟ積算_建具集計表 FROM 印刷情報")).toInt(), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT ﾀｲﾌﾟ積算_部位別集計表範囲部位S FROM 印刷情報")), QStringLiteral("   "));
    EXPECT_EQ(get(QStringLiteral("SELECT 新旧フラグ FROM O_仕上拾Ｄ１")).toInt(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT 部屋ＮＯ FROM O_仕上拾Ｄ１")), QStringLiteral("1")); // only the older-data fix pads

    // A default row: its names, a Null as an empty text.
    basic_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ) VALUES ('標準名称', 'O''Neil', NULL)"));
    // The doubled quote in the SQL literal above stores O'Neil, so this run also shows that a name
    // containing a quote reaches the project unchanged.
    ASSERT_TRUE(app::Copy_OptMstNames(s_, *project_));
    EXPECT_EQ(text(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")), QStringLiteral("標準名称"));
    EXPECT_EQ(text(QStringLiteral("SELECT 単位ﾏｽﾀｰ FROM オプション")), QStringLiteral("O'Neil"));
    EXPECT_EQ(text(QStringLiteral("SELECT 用途ﾏｽﾀｰ FROM オプション")).trimmed(), QString());
    EXPECT_TRUE(ui_->calls().empty());
}

TEST_P(OptionCopyTest, OlderDataCorrections)
{
    // Codes lose their leading blanks and are filled with zeros to ten characters: "  45" becomes
    // "45", then "0000000045". A code that ends up as ten zeros, whether entered that way or
    // empty, becomes ten blanks instead.
    const struct { int key; const char* code; const char* expected; } codes[] = {
        {1, "123", "0000000123"}, {2, "0000000000", "          "}, {3, "", "          "}, {4, "  45", "0000000045"},
    };
    for (const auto& c : codes)
        project_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上表仕上ｺｰﾄﾞ, 集計先部位ｺｰﾄﾞ, 合成ﾌﾗｸﾞ) VALUES (?, ?, '7', 1)"),
                          {c.key, QString::fromUtf8(c.code)});
    // Room numbers are filled with blanks to four characters, not with zeros: 'A1' becomes "  A1"
    // and '3' becomes "   3". The 9 has to be cleared to 0.
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 部屋ＮＯ, 元の部屋部屋ＮＯ, ショットコード) VALUES (1, 'A1', '3', 9)"));
    // The two rows differ only in 拾い区分. Kind 1 has its code '12' filled up to "0000000012", while
    // kind 2 loses it: the code becomes ten zeros and 枝番 goes from 3 to 0.
    project_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２) "
                                     "VALUES (1, 0, '1', 'A', '12', 3, 0, 0), (2, 0, '1', 'A', '12', 3, 0, 0)"));
    basic_->execute(QStringLiteral("DELETE FROM オプションＶ５"));
    // Three treatments of a default. TATKIGO_INPUT_X is 0 here, under a key with a trailing blank,
    // and must arrive as 1; TYPE_COEXIST is 1 and must arrive as 0; OTHER_KEY is carried over as
    // it is, its 7 replacing the project's 2.
    basic_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES "
                                   "('TATKIGO_INPUT_X ', 0), ('TYPE_COEXIST', 1), ('OTHER_KEY', 7)"));
    project_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('OTHER_KEY', 2)"));

    ASSERT_TRUE(app::Copy_OptMstNames2(s_, *project_));
    EXPECT_TRUE(ui_->calls().empty());
    for (const auto& c : codes)
        EXPECT_EQ(text(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE キー１ = ?"), {c.key}),
                  QString::fromUtf8(c.expected))
            << c.code;
    EXPECT_EQ(text(QStringLiteral("SELECT 集計先部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 1")), QStringLiteral("  7"));
    EXPECT_EQ(get(QStringLiteral("SELECT 合成ﾌﾗｸﾞ FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 1")).toInt(), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT 部屋ＮＯ FROM O_仕上拾Ｄ１")), QStringLiteral("  A1"));
    EXPECT_EQ(text(QStringLiteral("SELECT 元の部屋部屋ＮＯ FROM O_仕上拾Ｄ１")), QStringLiteral("   3"));
    EXPECT_EQ(get(QStringLiteral("SELECT ショットコード FROM O_仕上拾Ｄ１")).toInt(), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT 仕上ｺｰﾄﾞ FROM 細目 WHERE 拾い区分 = 1")), QStringLiteral("0000000012"));
    EXPECT_EQ(text(QStringLiteral("SELECT 仕上ｺｰﾄﾞ FROM 細目 WHERE 拾い区分 = 2")), QStringLiteral("0000000000"));
    EXPECT_EQ(get(QStringLiteral("SELECT 枝番 FROM 細目 WHERE 拾い区分 = 2")).toInt(), 0);
    EXPECT_EQ(get(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TATKIGO_INPUT_X'")).toInt(), 1);
    EXPECT_EQ(get(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'")).toInt(), 0);
    EXPECT_EQ(get(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'OTHER_KEY'")).toInt(), 7);
    EXPECT_EQ(text(QStringLiteral("SELECT 増減式小数設定 FROM オプションＶ２")), QStringLiteral("1"));
    // The older-data function marks the input areas as changed too, so this flag leaves the 0 set
    // in SetUp.
    EXPECT_EQ(get(QStringLiteral("SELECT ﾘｽﾄ FROM 入力編集ﾁｪｯｸ")).toInt(), 1);
}

TEST_P(OptionCopyTest, FirstFailureStopsWithItsBox)
{
    // Without this table the statement that updates its codes fails, which gives a known point for
    // the run to stop at.
    project_->dropTable(QStringLiteral("O_仕上ﾘｽﾄB2"));
    ui_->answer(mb::OK);
    EXPECT_FALSE(app::Copy_OptMstNames2(s_, *project_));
    ASSERT_EQ(ui_->calls().size(), 1u);
    EXPECT_TRUE(ui_->calls()[0].text.startsWith(QStringLiteral("UpdateVersionUpHosei : ")));
    // Only the start and the end of the text are compared, since the error wording between them
    // depends on the database. The end is the failed statement itself, with the same ten-character
    // rule that the codes above go through.
    EXPECT_TRUE(ui_->calls()[0].text.endsWith(QStringLiteral("UPDATE O_仕上ﾘｽﾄB2 SET 仕上コード = CASE WHEN RIGHT('0000000000' + "
                                                             "LTRIM(仕上コード), 10) = '0000000000' THEN '          ' ELSE "
                                                             "RIGHT('0000000000' + LTRIM(仕上コード), 10) END")))
        << ui_->calls()[0].text.toStdString();
    EXPECT_EQ(ui_->calls()[0].icon, mb::Critical);
    EXPECT_EQ(get(QStringLiteral("SELECT ﾘｽﾄ FROM 入力編集ﾁｪｯｸ")).toInt(), 0); // later steps did not run
}

TEV_DB_TEST_SUITE(OptionCopyTest);

} // namespace

} // namespace option_copy_test
