// Outline 1: the written forms of the job data and floor make-up, the box
// rewrites, the close checks with their messages, and the save in one
// transaction on both backends.
#include "outline/job_data.h"
#include "outline_fixture.h"

#include "app/schema/master_tables.h"

#include <functional>

namespace job_data_test {

using outline::Field;
using outline::JobData;
using platform::Value;
namespace mb = platform::mb;

namespace {

// Job data that passes the close checks, so a case can break one field and know which refusal
// follows. The month has one digit and the last area no decimals, to make the padding and
// rewriting visible.
JobData filled()
{
    JobData d;
    d.year = QStringLiteral("26");
    d.month = QStringLiteral("3");
    d.day = QStringLiteral("12");
    d.name = QStringLiteral("○○ビル新築工事");
    d.useCode = 12;
    d.structureCode = 3;
    d.areas = {QStringLiteral("99999.99"), QStringLiteral("123.46"), QStringLiteral("1.00"), QStringLiteral("1000")};
    d.dwellings = QStringLiteral("12");
    d.titles[0] = QStringLiteral("設計");
    d.comments[4] = QStringLiteral("備考");
    d.basement = QStringLiteral("0");
    d.floors = QStringLiteral("5");
    d.penthouse = QStringLiteral("1");
    return d;
}

} // namespace

TEST(JobDataForms, EveryColumnIsWrittenInItsFixedForm)
{
    const outline::WrittenRow a11 = outline::JobDataRow(filled());
    const outline::WrittenRow a12 = outline::FloorRow(filled());
    // Every column has a fixed form: the year is right-aligned to four characters, the month
    // zero-filled to two, and areas are in hundredths, so 123.46 becomes "12346" and 1000 becomes
    // "100000". Basement and penthouse carry a letter, giving "B0" and "P1", while the floors are
    // only padded.
    const struct {
        // The table only refers to the rows, so a11 and a12 must be named objects that outlive it.
        const outline::WrittenRow& row;
        const char* column;
        Value expected;
    } cases[] = {
        {a11, "区分", Value("A1")},         {a11, "指示", Value("1")},           {a11, "工事NO年", Value("  26")},
        {a11, "工事NO月", Value("03")},     {a11, "工事NO日", Value("12")},      {a11, "工事NO棟", Value(" ")},
        {a11, "資料用途ｺｰﾄﾞ", Value("12")}, {a11, "資料構造ｺｰﾄﾞ", Value("3")},  {a11, "資料建築面積", Value("9999999")},
        {a11, "資料外壁面積", Value("12346")}, {a11, "資料延床面積", Value("100")}, {a11, "資料延容積", Value("100000")},
        {a11, "戸数", Value("   12")},      {a11, "タイトル１", Value("設計")}, {a11, "コメント５", Value("備考")},
        {a11, "SEQNO", Value(1)},           {a12, "指示", Value("2")},           {a12, "階構成地下", Value("B0")},
        {a12, "階構成一般", Value(" 5")},   {a12, "階構成PH", Value("P1")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.row.value(QString::fromUtf8(c.column)), c.expected) << c.column;

    // Empty boxes still write full-width fields: the name becomes 80 blanks and the month two. The
    // two codes are the exception and become a padded 0. An empty basement gives two blanks,
    // without the letter "B", which keeps it apart from a typed 0, written as "B0".
    JobData empty;
    const outline::WrittenRow e11 = outline::JobDataRow(empty);
    const outline::WrittenRow e12 = outline::FloorRow(empty);
    EXPECT_EQ(e11.value(QStringLiteral("工事NO年")), Value("    "));
    EXPECT_EQ(e11.value(QStringLiteral("工事NO月")), Value("  "));
    EXPECT_EQ(e11.value(QStringLiteral("工事名称")), Value(QString(80, QLatin1Char(' '))));
    EXPECT_EQ(e11.value(QStringLiteral("資料用途ｺｰﾄﾞ")), Value(" 0"));
    EXPECT_EQ(e11.value(QStringLiteral("資料構造ｺｰﾄﾞ")), Value("0"));
    EXPECT_EQ(e11.value(QStringLiteral("戸数")), Value("     "));
    EXPECT_EQ(e12.value(QStringLiteral("階構成地下")), Value("  "));
    EXPECT_EQ(e12.value(QStringLiteral("階構成一般")), Value("  "));
}

TEST(JobDataForms, BoxesAreRoundedWhenLeftAndFloorCodesFollowTheMakeUp)
{
    // These boxes round to two decimals, unlike the class grid's cells, which cut. Text that is
    // not a number, such as "1.2.3", is left as typed, so the user still sees the entry.
    const std::pair<const char*, const char*> areas[] = {
        {"123.456", "123.46"}, {"123.454", "123.45"}, {"1", "1.00"}, {"0.5", "0.50"}, {"", ""}, {"1.2.3", "1.2.3"}};
    for (const auto& [typed, shown] : areas)
        EXPECT_EQ(outline::AreaBoxText(QString::fromUtf8(typed)), QString::fromUtf8(shown)) << typed;
    // A half rounds up here: 12.5 becomes 13. An empty box stays empty and does not become 0.
    EXPECT_EQ(outline::DwellingBoxText(QStringLiteral("12.5")), QStringLiteral("13"));
    EXPECT_EQ(outline::DwellingBoxText(QString()), QString());

    // Codes run from B1 upward, then through the floors padded to two characters, then the
    // penthouse. Two basements, ten floors and one penthouse give 13 codes.
    EXPECT_EQ(outline::FloorCodes(QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("1")),
              (QStringList{"B1", "B2", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "P1"}));
    // Zero, empty and unreadable counts contribute no floors, so the list can be empty.
    EXPECT_EQ(outline::FloorCodes(QStringLiteral("0"), QString(), QStringLiteral("x")), QStringList{});
}

TEST(JobDataChecks, RefusalsComeInOrderWithTheirMessagesAndFocus)
{
    // Every case changes one field of valid data. The area limits differ: 100000 is too much for
    // the first area, while the volume is refused only above 9999999.99. Length counts a
    // full-width character as two, so eleven of them make 22 and exceed the title's 20. Titles and
    // comments both send the focus to the grid.
    const struct {
        const char* name;
        std::function<void(JobData&)> edit;
        Field field;
        const char* message;
    } cases[] = {
        {"comma", [](JobData& d) { d.name = QStringLiteral("A,B"); }, Field::Name, "工事名称から　'，'を除いてください。"},
        {"half", [](JobData& d) { d.areas[0] = QStringLiteral("0.5"); }, Field::Area0, "建築面積は１以上を入力してください"},
        {"wide", [](JobData& d) { d.areas[0] = QStringLiteral("100000"); }, Field::Area0,
         "建築面積は９９９９９．９９以下を入力してください"},
        {"volume", [](JobData& d) { d.areas[3] = QStringLiteral("10000000"); }, Field::Area3,
         "延容積は９９９９９９９．９９以下を入力してください"},
        {"text", [](JobData& d) { d.areas[2] = QStringLiteral("abc"); }, Field::Area2, "延床面積を正しく入力してください"},
        {"title", [](JobData& d) { d.titles[2] = QString(11, QChar(0x3042)); }, Field::Grid,
         "タイトルは半角20文字、全角10文字以下にして下さい。"},
        {"comment", [](JobData& d) { d.comments[1] = QString(81, QLatin1Char('x')); }, Field::Grid,
         "コメントは半角80文字、全角40文字以下にして下さい。"},
    };
    for (const auto& c : cases) {
        auto messages = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages);
        // CloseChecks can change the data it is given, so each case works on its own copy.
        JobData d = filled();
        c.edit(d);
        const auto refused = outline::CloseChecks(d);
        ASSERT_TRUE(refused.has_value()) << c.name;
        EXPECT_EQ(refused->field, c.field) << c.name;
        // A single message means that the checks stop at the first refusal.
        ASSERT_EQ(messages->calls().size(), 1u) << c.name;
        EXPECT_EQ(messages->calls()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages->calls()[0].title, QStringLiteral("入力確認"));
        EXPECT_EQ(messages->calls()[0].icon, mb::Exclamation);
    }
    platform::Messages::install(nullptr);

    // Ten full-width characters count as exactly 20 and are still accepted, so the limit is
    // inclusive.
    JobData ten = filled();
    ten.titles[0] = QString(10, QChar(0x3042));
    EXPECT_FALSE(outline::CloseChecks(ten).has_value());
}

TEST(JobDataChecks, EmptyAreasAreAskedOnceAndFilledWithOneOrRefused)
{
    auto messages = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages);
    JobData d = filled();
    // One area is empty and the other holds a single blank. Both count as empty, and one question
    // with the answer Yes fills both.
    d.areas[1].clear();
    d.areas[3] = QStringLiteral(" ");
    messages->answer(mb::Yes);
    EXPECT_FALSE(outline::CloseChecks(d).has_value());
    EXPECT_EQ(messages->calls().size(), 1u);
    EXPECT_EQ(d.areas[1], QStringLiteral("1.00"));
    EXPECT_EQ(d.areas[3], QStringLiteral("1.00"));
    // The filled value goes through the normal written form: "1.00" is stored as "100".
    EXPECT_EQ(outline::JobDataRow(d).value(QStringLiteral("資料外壁面積")), Value("100"));

    JobData no = filled();
    no.areas[2].clear();
    // With No, nothing is filled in. The close is refused and the focus goes to the area that is
    // still empty.
    messages->answer(mb::No);
    const auto refused = outline::CloseChecks(no);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->field, Field::Area2);
    EXPECT_TRUE(no.areas[2].isEmpty());
    platform::Messages::install(nullptr);
}

class JobDataDb : public outlinetest::OutlineDb {};

TEST_P(JobDataDb, SaveAndLoadKeepEveryBoxAndAMissingFloorRowShowsNothing)
{
    // Loading from tables without job data reports false instead of throwing.
    JobData none;
    EXPECT_FALSE(outline::LoadJobData(*project_, none));
    outline::SaveJobData(*project_, filled());
    JobData back;
    ASSERT_TRUE(outline::LoadJobData(*project_, back));
    // Two boxes come back in another form than typed: month "3" as "03" and area "1000" as
    // "1000.00". The rest must match exactly, so loading has to strip the padding and the "B" and
    // "P" letters.
    JobData expected = filled();
    expected.month = QStringLiteral("03");
    expected.areas = {QStringLiteral("99999.99"), QStringLiteral("123.46"), QStringLiteral("1.00"), QStringLiteral("1000.00")};
    EXPECT_EQ(back, expected);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_共通概要A11")), QStringList{"1"});

    // Wide or unreadable stored fields load what reads.
    project_->execute(QStringLiteral("UPDATE O_共通概要A11 SET 資料建築面積 = 'x12', 資料用途ｺｰﾄﾞ = 'ab'"));
    // The load still succeeds: the area that cannot be read leaves its box empty, and the
    // unreadable use code becomes 0.
    JobData odd;
    ASSERT_TRUE(outline::LoadJobData(*project_, odd));
    EXPECT_EQ(odd.areas[0], QString());
    EXPECT_EQ(odd.useCode, 0);

    // The job data row still exists here, but without its floor row the load returns false and
    // fills in nothing, not even the boxes it could read.
    project_->execute(QStringLiteral("DELETE FROM O_共通概要A12"));
    JobData missing;
    EXPECT_FALSE(outline::LoadJobData(*project_, missing));
    EXPECT_EQ(missing, JobData{});
}

class JobDataFailingSave : public outlinetest::OutlineDb {
protected:
    void SetUp() override
    {
        // The floor row written by SaveJobData includes 階構成PH, so dropping that column makes the
        // save fail in the database.
        dropColumnOf(QStringLiteral("O_共通概要A12"), QStringLiteral("階構成PH"));
        OutlineDb::SetUp();
    }
};

TEST_P(JobDataFailingSave, AFailureAfterTheDeletesLeavesBothTablesAsTheyWere)
{
    // Both tables get old content that differs from filled(). The save touches both, so a failure
    // in the floor table must also bring back the old job name.
    project_->execute(QStringLiteral("INSERT INTO O_共通概要A11 (区分, 工事名称) VALUES ('A1', '前の名称')"));
    project_->execute(QStringLiteral("INSERT INTO O_共通概要A12 (区分, 階構成一般) VALUES ('A1', ' 3')"));
    EXPECT_THROW(outline::SaveJobData(*project_, filled()), platform::Error);
    EXPECT_FALSE(project_->inTransaction());
    EXPECT_EQ(rows(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")), QStringList{"前の名称"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 階構成一般 FROM O_共通概要A12")), QStringList{" 3"});
}

TEST_P(JobDataDb, UseAndStructureListsStartWithTheBlankEntryAndNameAnUnreadableMaster)
{
    // Only the use master is created. The structure master stays absent for the failed read at the
    // end.
    project_->createTable(schema::useMasterTables().front());
    // Of four records two are left out, one with a blank name and one with null. With the blank
    // entry in front that makes three: code 0, code 1 and code 12.
    for (auto [code, name] : {std::pair{1, Value("事務所")}, {2, Value(" ")}, {3, Value::null()}, {12, Value("共同住宅")}})
        project_->execute(QStringLiteral("INSERT INTO 用途ﾏｽﾀｰ (用途ｺｰﾄﾞ, 用途名称) VALUES (?, ?)"), {Value(code), name});
    const outline::MasterList uses = outline::ReadUseList(*project_);
    ASSERT_EQ(uses.entries.size(), 3u);
    EXPECT_EQ(uses.entries[0].code, 0);
    EXPECT_EQ(uses.entries[2].name, QStringLiteral("共同住宅"));
    // indexOf gives the position in the list, not the code. Code 2 was left out, so it falls back
    // to position 0, the blank entry.
    EXPECT_EQ(uses.indexOf(12), 2);
    EXPECT_EQ(uses.indexOf(2), 0);
    // A master that cannot be read does not throw: the list keeps its blank entry, and the failure
    // text starts with the table's name.
    const outline::MasterList none = outline::ReadStructureList(*project_);
    EXPECT_EQ(none.entries.size(), 1u);
    EXPECT_TRUE(none.failure.startsWith(QStringLiteral("構造ﾏｽﾀｰ"))) << none.failure.toStdString();
}

// JobDataDb also covers the master list case above, so one line serves all its TEST_P bodies.
TEV_DB_TEST_SUITE(JobDataDb);
TEV_DB_TEST_SUITE(JobDataFailingSave);

} // namespace job_data_test
