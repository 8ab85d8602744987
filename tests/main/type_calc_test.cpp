// The type golden through 計算 and the shell: type 5 (ﾀｲﾌﾟ個数 4) with rooms
// 101 (個所 1) and 102 (個所 2) of the type take-off, one line of 10.00
// each. The calculation gives each room's line once (10.00, タイプ区分 1);
// the cost-item summary multiplies by the room's count and the type count:
// 10 × 1 × 4 + 10 × 2 × 4 = 120.00.
#include "support/fittings_project.h"
#include "support/run_rows.h"

#include "shell/ui/mdi_data_main.h"

#include <gtest/gtest.h>

namespace type_calc_test {

namespace {

using testsupport::lines;

class TypeCalcTest : public testsupport::FittingsProject {
protected:
    void SetUp() override
    {
        FittingsProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto c = db();
        // Summarised by type: the project's floor rooms and timber make way.
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'"));
        for (const char* t : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_木材拾E1", "O_木材拾E9", "O_木材拾E91"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 0, ' 5', '  4', 10)"));
        // A finish of its own in the finish list: cost item 010, material 010-010.
        c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                  "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, "
                                  "SEQNO, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', 6, 6, 1, '021', '0000000006', '021', "
                                  "'0000000006', '010', '010', '010', '01', 'タイプ壁', ' ', '2', 6, 1, 0, 0)"));
        for (const auto& [key, no, count] : {std::tuple{7, " 101", "  1"}, {8, " 102", "  2"}}) {
            c->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, "
                                      "個所, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ショットコード) "
                                      "VALUES ('D1', ?, ?, ?, ?, ' 5', '  ', 11, ?, '1', '540', '320', '250', '60', 0)"),
                       {key, key - 6, key - 6, QString::fromUtf8(no), QString::fromUtf8(count)});
            c->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 10, ?)"), {key});
            c->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                      "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 集計ｺｰﾄﾞ, "
                                      "仕上名称, 単位, 増減式) VALUES ('D9', ?, ?, 1, 1, '021', '0000000006', '021', '0000000006', "
                                      "'010', '010', '010', '01', 'タイプ壁', '2', '10')"),
                       {key, key});
        }
    }
    QStringList numbers(const QString& sql) { return testsupport::valueRows(*db(), sql, true); }
};

TEST_P(TypeCalcTest, TypeLinesOnceInTheCalculationTimesTheTypeCountInTheSummary)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか") << findings().join(u'\n').toStdString();
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 部屋NO, 数量 FROM C_仕上拾D9 WHERE タイプ区分 = 1 ORDER BY 部屋NO"))),
              lines({"101|10", "102|10"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 材料ｺｰﾄﾞ, 仕上名称, 変換後数量 FROM 科目別集計 WHERE 材料ｺｰﾄﾞ = '010010'"))),
              lines({"010010|タイプ壁|120"}));
}

TEV_DB_TEST_SUITE(TypeCalcTest);

} // namespace

} // namespace type_calc_test
