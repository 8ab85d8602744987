// The cost-item summary of a whole 計算 carries the detail codes that the
// run's detail-code step has just set on the project: alike finishes share
// one line number (SEQ) and are told apart by their branch, another
// specification starts the next line, and fitting and timber rows link back
// to their sources (仕上表部位ｺｰﾄﾞ, リンクキー１/２), also on the first run of a
// project, whose work copy holds no detail codes yet.
#include "support/fittings_project.h"
#include "support/run_rows.h"

#include "shell/ui/mdi_data_main.h"

#include <gtest/gtest.h>

namespace calc_summary_details_test {

namespace {

using testsupport::lines;

class CalcSummaryDetails : public testsupport::CalcProject {
protected:
    void SetUp() override
    {
        CalcProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The summary per floor as well.
        db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計選択 = 1, V4_Opt_階別科目別集計ﾀｲﾌﾟ = 0"));
    }
};

// Finishes 1 and 2 are alike (code 10, branches 1 and 2), finish 3 has
// another specification (code 20): two lines of the summary, the second a
// line of its own; a second 計算 gives the same rows.
TEST_P(CalcSummaryDetails, AlikeFinishesShareALineAndAnotherSpecStartsTheNext)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    setFormulaCheckSwitch(*w, false);
    const std::string expected = lines({"1|1|10|1|001|0010000000001|t2.0|17.28", "2|1|10|2|001|0010000000002|t2.0|17.28",
                                    "3|2|20|1|001|0010000000003|t2.5|16.47"});
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか") << findings().join(u'\n').toStdString();
        EXPECT_EQ(lines(rows(QStringLiteral("SELECT 出力順, SEQ, 細目, 細目枝番, 仕上表部位ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ, 規格名称, "
                                            "変換後数量 FROM 科目別集計 ORDER BY 出力順"))),
                  expected)
            << "run " << run;
        // Per floor: floor 1 holds finishes 1 and 3, floor 2 finish 2, each
        // a line of its own (the line number runs across the floors).
        EXPECT_EQ(lines(rows(QStringLiteral("SELECT 階ｺｰﾄﾞ, SEQ, 細目, 細目枝番, 仕上ﾘｽﾄｺｰﾄﾞ FROM 科目別階別集計 ORDER BY SEQ"))),
                  lines({"1|1|10|1|0010000000001", "1|2|20|1|0010000000003", "2|3|10|1|0010000000002"}))
            << "run " << run;
    }
    EXPECT_TRUE(w->close());
}

class CalcSummaryDetailLinks : public testsupport::FittingsProject {
protected:
    QStringList numbers(const QString& sql) { return testsupport::valueRows(*db(), sql, true); }
};

// Fitting bodies and surroundings and timber lines link to their 細目 rows:
// the part of their kind and the keys of their source.
TEST_P(CalcSummaryDetailLinks, FittingAndTimberRowsLinkToTheirSources)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    setFormulaCheckSwitch(*w, false);
    ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか") << findings().join(u'\n').toStdString();
    const QString sql = QStringLiteral(
        "SELECT s.データ種別コード, s.建具記号, s.仕上表部位ｺｰﾄﾞ, s.リンクキー１, s.リンクキー２, s.細目, d.細目 "
        "FROM 科目別集計 s LEFT JOIN 細目 d ON d.部位ｺｰﾄﾞ = s.仕上表部位ｺｰﾄﾞ AND d.キー１ = s.リンクキー１ "
        "AND d.キー２ = s.リンクキー２ AND d.拾い区分 IN (2, 3, 4, 5) "
        "WHERE s.データ種別コード <> 0 AND s.細目規格出力順 = 0 ORDER BY s.出力順");
    // Bodies (TAT, key the fitting), surroundings (TAF, keys fitting and
    // item), timber (MOK) and its painting (MOT), keys line and row.
    EXPECT_EQ(lines(numbers(sql)), lines({"1|AW1|TAT|1|0|50|50", "1|SD1|TAT|2|0|60|60", "1|KV1|TAT|3|0|70|70",
                                           "2||TAF|1|1|80|80", "5||TAF|1|3|90|90", "6||TAF|2|2|100|100",
                                           "3||TAF|1|2|110|110", "8||MOK|1|1|120|120", "8||MOK|2|1|130|130",
                                           "9||MOT|1|1|140|140"}));
    EXPECT_TRUE(w->close());
}

} // namespace

TEV_DB_TEST_SUITE(CalcSummaryDetails);
TEV_DB_TEST_SUITE(CalcSummaryDetailLinks);

} // namespace calc_summary_details_test
