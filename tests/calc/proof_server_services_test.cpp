// The services of the checks on the project database: grading and emptying
// ﾌﾟﾙｰﾌｴﾗｰ, the writer with and without held texts, the symbol conversion
// and the name top-up from the master.
#include "calc/check_copy_fixture.h"
#include "calc/proof/chk_error_common.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

namespace proof_server_services_test {

using namespace Chk_ErrorCommon;
using platform::db::Connection;

namespace {

// Gives each test the project copy of the base fixture plus two further databases, one to take
// names from and one to take symbols from. The error table is emptied on the way in, so the grades
// and counts a test reads come from the rows it wrote itself. The services get their connections
// as arguments, which is why the copy, the master and the symbols can be told apart here.
class ServerCheckServices : public testsupport::CheckCopyTest {
protected:
    void SetUp() override
    {
        CheckCopyTest::SetUp();
        // A skip or a fatal failure in the base set-up ends that function alone, not this one.
        // Without the return the lines below would go on with a copy that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        master = newDatabase(QStringLiteral("master"));
        // The top-up test fills 科目名称 and 材料名称, which it asks for by the same numbers 3 and 8; a
        // test of another kind has to add its number here first.
        for (int n : {3, 8})
            master->createTable(schema::nameTable(n));
        symbols = newDatabase(QStringLiteral("symbols"));
        // One table of the list is enough, and the symbol test counts on the first being 科目記号.
        symbols->createTable(schema::costItemSymbolTables().front());
        copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    }
    void TearDown() override
    {
        master.reset();
        symbols.reset();
        CheckCopyTest::TearDown();
    }
    void finding(const char* area, const char* level)
    {
        copy->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (区分, レベル) VALUES (?, ?)"),
                      {QString::fromUtf8(area), QString::fromUtf8(level)});
    }
    int count(const QString& sql) { return copy->scalar(sql).toInt(); }

    std::unique_ptr<Connection> master, symbols;
};

} // namespace

TEST_P(ServerCheckServices, LevelsAndClearing)
{
    // The grade is that of the worst level present, and a smaller number is worse: W alone gives
    // 3, an added C brings 2, an added F brings 1, and 0 means that no row counted.
    EXPECT_EQ(ErrLevel_Get(*copy, LevelRows::All), 0);
    finding("B1", "W");
    EXPECT_EQ(ErrLevel_Get(*copy, LevelRows::All), 3);
    EXPECT_EQ(ErrLevel_Get(*copy, LevelRows::FinishChecks), 0); // B rows do not count in FinishChecks
    finding("A2", "C");
    EXPECT_EQ(ErrLevel_Get(*copy, LevelRows::All), 2);
    EXPECT_EQ(ErrLevel_Get(*copy, LevelRows::FinishChecks), 2);
    finding("D9", "F");
    EXPECT_EQ(ErrLevel_Get(*copy, LevelRows::FinishChecks), 1);
    // Three rows stand here, of areas B1, A2 and D9. FinishTakeoff takes one away, Timber finds
    // none of its own and leaves the other two, and All empties the table.
    ErrTbl_Clear(*copy, ErrorRows::FinishTakeoff);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")), 2);
    ErrTbl_Clear(*copy, ErrorRows::Timber);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")), 2);
    ErrTbl_Clear(*copy, ErrorRows::All);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")), 0);
}

TEST_P(ServerCheckServices, TheWriterTakesHeldTextsTheProgramsOwnOrNone)
{
    ErrorCodes codes; // nothing held
    // B10310 has to bring its level and text from the program's own list, as no texts are held.
    // X00001 is known nowhere, yet its row is still written, with a null level.
    ErrorOut(*copy, codes, QStringLiteral("B10310"), 12, 0, QStringLiteral("B1"));
    ErrorOut(*copy, codes, QStringLiteral("X00001"), 13, 1, QStringLiteral("C1"));
    auto rs = copy->query(QStringLiteral("SELECT SEQNO, 区分, 区分名, レベル, 内容, ﾍﾟｱSEQ FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO"));
    ASSERT_FALSE(rs->eof());
    // The stored area differs from the one passed in: B1 becomes C0 here, and C1 becomes B0 in the
    // second row.
    EXPECT_EQ(rs->value(1).toDisplayText(), QStringLiteral("C0"));
    EXPECT_EQ(rs->value(2).toDisplayText(), QStringLiteral("仕上表"));
    EXPECT_EQ(rs->value(3).toDisplayText(), QStringLiteral("E"));
    EXPECT_EQ(rs->value(4).toDisplayText(), QStringLiteral("主仕上と下地４０種類までにする"));
    rs->moveNext();
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(1).toDisplayText(), QStringLiteral("B0"));
    EXPECT_TRUE(rs->value(3).isNull());
    EXPECT_EQ(rs->value(5).toInt(), 1);
}

TEST_P(ServerCheckServices, SymbolsByTheirFirstCharacterAndNameTopUpOnce)
{
    symbols->execute(QStringLiteral("INSERT INTO 科目記号 (科目記号, 科目ｺｰﾄﾞ) VALUES ('A', '020'), ('B', '030')"));
    copy->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    copy->execute(QStringLiteral("DELETE FROM O_建物科目A2"));
    // AB and B9 show that the characters after the first play no part; 010 starts with no
    // registered symbol and has to stay as it is.
    copy->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 振替科目) VALUES (1, 'A'), (2, 'AB'), (3, 'B9'), (4, '010')"));
    copy->execute(QStringLiteral("INSERT INTO O_建物科目A2 (科目ｺｰﾄﾞ) VALUES ('A')"));
    KamokuKigo_Conv(*copy, *symbols);
    QStringList got;
    for (auto rs = copy->query(QStringLiteral("SELECT 振替科目 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１")); !rs->eof(); rs->moveNext())
        got << rs->value(0).toDisplayText();
    EXPECT_EQ(got, (QStringList{QStringLiteral("020"), QStringLiteral("020"), QStringLiteral("030"), QStringLiteral("010")}));
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT 科目ｺｰﾄﾞ FROM O_建物科目A2")).toDisplayText(), QStringLiteral("020"));

    // Emptied so that the first round below must fetch the names from the master.
    copy->execute(QStringLiteral("DELETE FROM 科目名称"));
    copy->execute(QStringLiteral("DELETE FROM 材料名称"));
    master->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '20', '012', '000', '内装')"));
    master->execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '20', '012', '005', 'ﾎﾞｰﾄﾞ')"));
    // The second round finds the names already in the copy: the calls must still return true, and
    // the counts of 1 below show that nothing is added twice.
    for (int i = 0; i < 2; ++i) {
        // Codes are matched in their three-digit form, so ' 12' finds 012 and, in the next call,
        // '5' finds 005.
        EXPECT_TRUE(ChkAddNameMst(3, *copy, *master, QStringLiteral(" 12")));
        EXPECT_TRUE(ChkAddNameMst(8, *copy, *master, QStringLiteral("12"), QStringLiteral("5")));
        // A blank detail code is no failure and adds no row.
        EXPECT_TRUE(ChkAddNameMst(8, *copy, *master, QStringLiteral("12"), QStringLiteral(" ")));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 科目名称")), 1);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT 分類名称 FROM 材料名称 WHERE 分類3 = '005'")).toDisplayText(), QStringLiteral("ﾎﾞｰﾄﾞ"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 材料名称")), 1);
}

TEV_DB_TEST_SUITE(ServerCheckServices);

} // namespace proof_server_services_test
