// The outline check on the project database: job data present once, the
// older cost-item layout with its names, gaps and repeated summary codes,
// portions doubled across both portion columns, building types.
#include "app/schema/databases.h"
#include "calc/proof/server_a11a12_chk.h"
#include "support/dbtest.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace proof_server_outline_test {

using platform::db::Connection;

namespace {

class ServerOutlineCheck : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        project = newDatabase(QStringLiteral("project"));
        schema::createDatabase(*project, schema::systemDatabase(schema::kProjectTemplate)->def);
        for (const char* t : {"O_共通概要A11", "O_共通概要A12", "O_建物科目A2", "O_建物部分別A3", "O_建物ﾀｲﾌﾟA4", "ﾌﾟﾙｰﾌｴﾗｰ",
                              "種目名称", "科目名称", "集計名称", "部分名称"})
            project->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        for (const char* s : {"INSERT INTO O_共通概要A11 (連番, 資料建築面積, 資料延床面積, 資料延容積) VALUES (1, 100, 300, 900)",
                              "INSERT INTO O_共通概要A12 (連番, 階構成一般) VALUES (1, ' 9')",
                              "INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '01', '000', '000', '建築')",
                              "INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '01', '010', '000', '内装')",
                              "INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '001', '床')",
                              "INSERT INTO 部分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('2', '00', '000', '001', '共用')"})
            project->execute(QString::fromUtf8(s));
    }
    void TearDown() override
    {
        project.reset();
        DbTest::TearDown();
    }
    QStringList check()
    {
        A11A12_CHKV3::Main(*project, {});
        QStringList out;
        for (auto rs = project->query(QStringLiteral("SELECT エラーＮＯ, SEQNO FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText();
        out.sort();
        project->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        return out;
    }
    std::unique_ptr<Connection> project;
};

} // namespace

TEST_P(ServerOutlineCheck, RulesOfEveryTable)
{
    EXPECT_EQ(check(), QStringList()); // floors " 9" is a number from 1 to 80
    project->execute(QStringLiteral("UPDATE O_共通概要A12 SET 階構成一般 = '81'"));
    EXPECT_EQ(check(), QStringList{QStringLiteral("A10130 0")});

    // Two job-data rows: only that finding.
    project->execute(QStringLiteral("INSERT INTO O_共通概要A11 (連番) VALUES (2)"));
    EXPECT_EQ(check(), QStringList{QStringLiteral("A10020 0")});
    project->execute(QStringLiteral("DELETE FROM O_共通概要A11 WHERE 連番 = 2"));
    project->execute(QStringLiteral("UPDATE O_共通概要A12 SET 階構成一般 = '10'"));

    // Summary codes 01, blank, 01: a gap at level 3 and a repeat there.
    project->execute(QStringLiteral("INSERT INTO O_建物科目A2 (区分, 連番, 枝番, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) "
                                    "VALUES ('A2', 1, 0, '01', '010', '01', '  ', '01')"));
    EXPECT_EQ(check(), (QStringList{QStringLiteral("A20120 1"), QStringLiteral("A20480 1")}));
    project->execute(QStringLiteral("UPDATE O_建物科目A2 SET 科目ｺｰﾄﾞ = '099', 集計ｺｰﾄﾞ3 = '  '"));
    EXPECT_EQ(check(), QStringList{QStringLiteral("A20050 1")});
    project->execute(QStringLiteral("DELETE FROM O_建物科目A2"));

    // One portion code in both columns of two rows; an unnamed portion.
    project->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2) VALUES "
                                    "('A3', 1, 0, '01', '001', '   '), ('A3', 2, 0, '  ', '002', '001')"));
    EXPECT_EQ(check(), (QStringList{QStringLiteral("A30030 2"), QStringLiteral("A30060 1"), QStringLiteral("A30060 2")}));
    project->execute(QStringLiteral("DELETE FROM O_建物部分別A3"));

    // Types: a blank code, a count that is no number, doubled codes.
    project->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数) VALUES "
                                    "('A4', 1, 0, '  ', ' 2'), ('A4', 2, 0, ' 1', '2x'), ('A4', 3, 0, ' 1', ' 1')"));
    EXPECT_EQ(check(), (QStringList{QStringLiteral("A40010 1"), QStringLiteral("A40050 2"), QStringLiteral("A40060 2"),
                                    QStringLiteral("A40060 3")}));
}

TEV_DB_TEST_SUITE(ServerOutlineCheck);

} // namespace proof_server_outline_test
