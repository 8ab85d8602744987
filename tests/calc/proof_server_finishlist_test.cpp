// The finish-list check on the project database: the print copy with its
// units and factors, the line rules against outline 3, and the rules of the
// list as a whole.
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "calc/proof/server_b1_chk.h"
#include "support/dbtest.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace proof_server_finishlist_test {

using platform::db::Connection;

namespace {

// Runs the finish-list check on a project database made from the template, with a separate unit
// master, and compares the error numbers it writes. Each test fills the list through line(), calls
// check() and gets the numbers back sorted; the print copy the check makes is read directly from
// the project. Findings and list lines stay in the database between calls, so a test with several
// scenarios empties both tables before the next one.
class ServerFinishListCheck : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before databases are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        project = newDatabase(QStringLiteral("project"));
        schema::createDatabase(*project, schema::systemDatabase(schema::kProjectTemplate)->def);
        units = newDatabase(QStringLiteral("units"));
        units->createTable(schema::unitMasterTables().front());
        // Codes 1 and 2 are the only units known; the 7 used further down is unknown because of
        // this.
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', '㎡'), ('2', 'm')"));
        for (const char* t : {"O_仕上ﾘｽﾄB1", "O_概要３", "オプションＶ４", "部位名称", "ﾌﾟﾙｰﾌｴﾗｰ"})
            project->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        // The defaults of line(), cost item 010 and summary code 01, pass against this single row.
        project->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES ('A2', 1, '01', '010', '001')"));
        project->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
    }
    void TearDown() override
    {
        project.reset();
        units.reset();
        DbTest::TearDown();
    }
    // `key` serves as both キー１ and SEQNO, and `code` fills both the schedule and the list finish
    // code. Lines with the same code and rising `edaban` form one finish.
    void line(int key, const char* code, int edaban, const char* unit, const char* factor, const char* item = "010",
              const char* sum = "01")
    {
        project->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                        "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 振替科目, 集計ｺｰﾄﾞ, 単位, 変換係数, "
                                        "資料有無) VALUES ('B1', ?, 1, ?, ?, '001', ?, '001', ?, '床ﾀｲﾙ', ?, ?, ?, ?, ' ')"),
                         {key, edaban, key, QString::fromUtf8(code), QString::fromUtf8(code), QString::fromUtf8(item),
                          QString::fromUtf8(sum), QString::fromUtf8(unit), QString::fromUtf8(factor)});
    }
    QStringList check()
    {
        B1_CHKV3::Sources s;
        s.units = units.get();
        B1_CHKV3::Main(*project, s);
        QStringList out;
        for (auto rs = project->query(QStringLiteral("SELECT エラーＮＯ FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText();
        // The query has no order of its own, so sorting makes the comparison stable; repeated
        // numbers stay and are counted.
        out.sort();
        return out;
    }
    std::unique_ptr<Connection> project, units;
};

} // namespace

TEST_P(ServerFinishListCheck, AnEmptyListGivesOneRowOnly)
{
    EXPECT_EQ(check(), QStringList{QStringLiteral("B10550")});
}

TEST_P(ServerFinishListCheck, LinesPrintCopyAndTheWholeList)
{
    line(1, "0000000001", 1, "1", "      ");
    // A blank unit on a following line is no finding: the copy takes 1 from the first line, and
    // the six-wide "   1.5" becomes "0001.5".
    line(2, "0000000001", 2, " ", "   1.5");
    EXPECT_EQ(check(), QStringList());
    // The print copy: the first line's unit, the factor padded with zeros.
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT 単位 FROM P_仕上ﾘｽﾄB1 WHERE キー１ = 2")).toDisplayText(), QStringLiteral("1"));
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT 変換係数 FROM P_仕上ﾘｽﾄB1 WHERE キー１ = 2")).toDisplayText(), QStringLiteral("0001.5"));
    // The filling-in happens in the print copy alone; the list keeps its blank.
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT 単位 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 2")).toDisplayText(), QStringLiteral(" "));

    project->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    project->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    // Three finishes with the same codes; cost item 999, one not in outline
    // 3, one summary code outline 3 does not give, a unit not in the master.
    line(1, "0000000002", 1, "1", "      ", "999");
    line(2, "0000000002", 1, "1", "      ", "020");
    // All three lines have 枝番 1, so they count as separate finishes with one code, and B10040 is
    // expected three times.
    line(3, "0000000002", 1, "7", "      ", "010", "05");
    EXPECT_EQ(check(), (QStringList{QStringLiteral("B10040"), QStringLiteral("B10040"), QStringLiteral("B10040"),
                                    QStringLiteral("B10130"), QStringLiteral("B10150"), QStringLiteral("B10250"),
                                    QStringLiteral("M99999")}));

    project->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    project->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    // Ten lines to one finish.
    line(1, "0000000003", 1, "1", "      ");
    for (int k = 2; k <= 10; ++k)
        line(k, "0000000003", k, "2", "     1");
    EXPECT_EQ(check(), QStringList{QStringLiteral("B10310")});
}

TEV_DB_TEST_SUITE(ServerFinishListCheck);

} // namespace proof_server_finishlist_test
