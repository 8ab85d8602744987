// The shared lookups of the checks: names found in the project or copied
// from the master, codes in either blank or zero form, the finish-class list
// and the carried-down portions of outline 3.
#include "app/schema/master_tables.h"
#include "app/schema/outline_tables.h"
#include "calc/proof/k_errchk_shared.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace proof_lookups_test {

using namespace K_ERRCHK;
using platform::Value;

namespace {

// Pairs a project database with a name master, binds both into one SharedTables and hands that to
// the lookup functions under test. A test inserts rows, calls a lookup and checks the answer
// together with what it leaves behind: a name copied into the project, a reported message, or a
// filled work table. Cost items and error texts are bound to the project connection too, so only
// name lookups are given the master. The bindings are plain pointers into connections the fixture
// owns, so they hold only between SetUp and TearDown.
class ProofLookups : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The two databases every test begins with, their tables made one by
        // one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("proof-lookups"), [this] {
                // These connections are local and close when the lambda ends; the test reaches its
                // copies through connect(), so the names here and there must match.
                auto calcDb = newDatabase(QStringLiteral("calc"));
                auto masterDb = newDatabase(QStringLiteral("master"));
                const auto outline = schema::outlineWorkTables();
                for (const char16_t* name : {u"O_建物科目A2", u"O_建物部分別A3", u"Work_O_建物部分別A3", u"O_概要２"})
                    calcDb->createTable(*testsupport::find(outline, QString::fromUtf16(name)));
                calcDb->createTable(schema::nameTable(4)); // 部位名称
                // The name table exists on both sides because a name found only in the master is
                // inserted into the project's table.
                masterDb->createTable(schema::nameTable(4));
                calcDb->createTable(schema::costItemSymbolTables().front());
                calcDb->createTable(schema::errorTextTables().front());
            }))
            return;
        calc = connect(QStringLiteral("calc"));
        master = connect(QStringLiteral("master"));
        t.calc = calc.get();
        t.costItems = calc.get();
        t.nameMaster = master.get();
        t.errorDb = calc.get();
        messages = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages);
    }
    void TearDown() override
    {
        // The installed messages outlive the fixture unless taken out here, and the next test
        // would then start with this one's list.
        platform::Messages::install(nullptr);
        calc.reset();
        master.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<platform::db::Connection> calc, master;
    SharedTables t;
    std::shared_ptr<platform::ScriptedMessages> messages;
};

} // namespace

TEST_P(ProofLookups, NamesFromTheMasterAreCopied)
{
    master->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '012', '床')"));
    EXPECT_FALSE(IsFound名称名追(t, QStringLiteral("部位名称"), QStringLiteral("分類3"), QStringLiteral("099")));
    // Blank-padded " 12" matches the stored '012', and the copied row keeps the master's zero
    // form, as the next query shows.
    EXPECT_TRUE(IsFound名称名追(t, QStringLiteral("部位名称"), QStringLiteral("分類3"), QStringLiteral(" 12")));
    EXPECT_EQ(calc->scalar(QStringLiteral("SELECT 分類名称 FROM 部位名称 WHERE 分類3 = '012'")).toDisplayText(), QStringLiteral("床"));
    // With the master emptied, the next hit can only come from the copy in the project.
    master->execute(QStringLiteral("DELETE FROM 部位名称"));
    EXPECT_TRUE(IsFound名称名追(t, QStringLiteral("部位名称"), QStringLiteral("分類3"), QStringLiteral("012")));
    // 寸法名称 was made in neither database. The answer is false with one message naming the table,
    // whereas the missing code 099 above gave no message.
    EXPECT_FALSE(IsFound名称名追(t, QStringLiteral("寸法名称"), QStringLiteral("分類3"), QStringLiteral("012")));
    ASSERT_EQ(messages->calls().size(), 1u);
    EXPECT_EQ(messages->calls()[0].text, QStringLiteral("######寸法名称"));
}

TEST_P(ProofLookups, CodesInBlankOrZeroForm)
{
    calc->execute(QStringLiteral("INSERT INTO O_建物科目A2 (科目ｺｰﾄﾞ) VALUES (' 1')"));
    calc->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (部分ｺｰﾄﾞ1) VALUES ('02')"));
    // Both directions are covered: '01' finds a stored ' 1', and ' 2' finds a stored '02'.
    EXPECT_TRUE(IsFoundA2A3A4(t, QStringLiteral("01"), QStringLiteral("O_建物科目A2"), QStringLiteral("科目ｺｰﾄﾞ")));
    EXPECT_TRUE(IsFoundA2A3A4(t, QStringLiteral(" 2"), QStringLiteral("O_建物部分別A3"), QStringLiteral("部分ｺｰﾄﾞ1")));
    EXPECT_FALSE(IsFoundA2A3A4(t, QStringLiteral("03"), QStringLiteral("O_建物部分別A3"), QStringLiteral("部分ｺｰﾄﾞ1")));
    calc->execute(QStringLiteral("INSERT INTO 科目記号 (科目記号, 科目ｺｰﾄﾞ) VALUES ('A', '005')"));
    EXPECT_TRUE(IsFoundDB(t, QStringLiteral("  5"), QStringLiteral("科目記号"), QStringLiteral("科目記号"), QStringLiteral("科目ｺｰﾄﾞ")));
    EXPECT_FALSE(IsFoundDB(t, QStringLiteral("6"), QStringLiteral("科目記号"), QStringLiteral("科目記号"), QStringLiteral("科目ｺｰﾄﾞ")));
}

TEST_P(ProofLookups, FinishClassesAndCarriedPortions)
{
    EXPECT_FALSE(IsFoundSKbn(t, 0)); // not loaded
    calc->execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード) VALUES (3)"));
    SKbnList(t, ClassListOp::Load, 0);
    // Only class 3 is loaded, yet 0 is accepted: asking for 0 succeeds while the list is loaded
    // and fails before Load and after Free.
    EXPECT_TRUE(IsFoundSKbn(t, 0));
    EXPECT_EQ(SKbnList(t, ClassListOp::Find, 3), 1);
    EXPECT_EQ(SKbnList(t, ClassListOp::Find, 4), 0);
    SKbnList(t, ClassListOp::Free, 0);
    EXPECT_FALSE(IsFoundSKbn(t, 0));

    const QString ins = QStringLiteral("INSERT INTO O_建物部分別A3 (SEQNO, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2) VALUES (?, ?, ?, ?)");
    calc->execute(ins, {Value(1), Value(u"01"), Value(u"010"), Value(u"001")});
    // Blank and null codes both mean "as in the row above". Row 2 takes 01 and 010 from row 1 and
    // keeps its own 002; row 3 then takes all three from row 2 as already filled in, giving
    // 01|010|002.
    calc->execute(ins, {Value(2), Value(u"  "), Value(u"   "), Value(u"002")});
    calc->execute(ins, {Value(3), Value::null(), Value(u"   "), Value(u"   ")});
    // A new code at a higher level stops the carrying: 02 and 020 are new here, so the null last
    // code stays empty instead of becoming 002.
    calc->execute(ins, {Value(4), Value(u"02"), Value(u"020"), Value::null()});
    int cancel = 0;
    ASSERT_TRUE(ChkTbl_Open(t, cancel));
    QStringList got;
    for (auto rs = calc->query(QStringLiteral("SELECT 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2 FROM Work_O_建物部分別A3 ORDER BY SEQNO")); !rs->eof();
         rs->moveNext())
        got << rs->value(0).toDisplayText() + u'|' + rs->value(1).toDisplayText() + u'|' + rs->value(2).toDisplayText();
    EXPECT_EQ(got, (QStringList{QStringLiteral("01|010|001"), QStringLiteral("01|010|002"), QStringLiteral("01|010|002"),
                                QStringLiteral("02|020|")}));
    EXPECT_EQ(cancel, 0);
    // Without the error database the opening fails and sets cancel to 2; the successful call left
    // it at 0.
    t.errorDb = nullptr;
    EXPECT_FALSE(ChkTbl_Open(t, cancel));
    EXPECT_EQ(cancel, 2);
}

TEST_P(ProofLookups, EarlierDuplicatesAndSummaryCodes)
{
    const QString ins = QStringLiteral("INSERT INTO O_建物部分別A3 (SEQNO, 部位ｺｰﾄﾞ) VALUES (?, ?)");
    calc->execute(ins, {Value(1), Value(u"010")});
    calc->execute(ins, {Value(2), Value(u"020")});
    calc->execute(ins, {Value(3), Value(u"010")});
    // The duplicate checks move within this recordset and must come back, so it needs a cursor
    // that can go backwards; the order by SEQNO decides what counts as earlier.
    auto rs = calc->query(QStringLiteral("SELECT SEQNO, 部位ｺｰﾄﾞ FROM O_建物部分別A3 ORDER BY SEQNO"), {},
                          platform::db::CursorType::Static, platform::db::LockType::ReadOnly);
    std::vector<std::pair<bool, bool>> got;
    for (; !rs->eof(); rs->moveNext()) {
        const QString c = QStringLiteral("部位ｺｰﾄﾞ = '") + rs->value(1).toDisplayText() + u'\'';
        const int seq = int(rs->value(0).toInt());
        got.push_back({IsDupBefore(c, *rs), IsDupBefore2(c, *rs)});
        EXPECT_EQ(rs->value(0).toInt(), seq); // back on its row
    }
    // Only row 3 is a duplicate, since 010 stands in row 1. Row 1 is not flagged, although the
    // same code follows later.
    EXPECT_EQ(got, (std::vector<std::pair<bool, bool>>{{false, false}, {false, false}, {true, true}}));

    calc->execute(QStringLiteral("INSERT INTO O_建物科目A2 (科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ3) VALUES (' 10', ' 5')"));
    calc->execute(QStringLiteral("INSERT INTO O_建物科目A2 (科目ｺｰﾄﾞ) VALUES ('011')"));
    EXPECT_TRUE(IsFoundA2S1(t, QStringLiteral("010"), QStringLiteral("05")));
    EXPECT_FALSE(IsFoundA2S1(t, QStringLiteral("010"), QStringLiteral("06")));
    // IsFoundA2S2 wants a row of the cost item without a summary code: 010 has ' 5' and fails, 011
    // has none and is found, 012 has no row at all.
    EXPECT_FALSE(IsFoundA2S2(t, QStringLiteral("010")));
    EXPECT_TRUE(IsFoundA2S2(t, QStringLiteral(" 11")));
    EXPECT_FALSE(IsFoundA2S2(t, QStringLiteral("012")));
}

TEV_DB_TEST_SUITE(ProofLookups);

} // namespace proof_lookups_test
