// The fitting checks of a run through the shell on the golden fittings
// project: the project is clean in 計算 and in ﾁｪｯｸ; each case spoils it in
// the database and names the exact proof errors (SEQNO, code, area, area
// name, level) that ﾁｪｯｸ (the full check) or 計算 (the simplified check
// first) then writes; a level-E fault stops 計算 with nothing calculated.
#include "support/fittings_project.h"
#include "support/run_rows.h"

#include "app/register.h"
#include "calc/ui/frm_error_list.h"
#include "platform/grid/gridmodel.h"
#include "shell/ui/mdi_data_main.h"

#include <gtest/gtest.h>

namespace fittings_checks_test {

namespace {

using shell::Cmd;
using testsupport::lines;

class FittingsChecksTest : public testsupport::FittingsProject {
protected:
    QStringList fittingFindings()
    {
        return rows(QStringLiteral("SELECT SEQNO, エラーＮＯ, 区分, 区分名, レベル FROM ﾌﾟﾙｰﾌｴﾗｰ "
                                   "ORDER BY 区分, SEQNO, エラーＮＯ"));
    }
    QStringList check(MDI_data_main& w)
    {
        messages_->clear();
        for (int i = 0; i < 4; ++i)
            messages_->answer(platform::mb::OK);
        w.runCommand(Cmd::Check);
        return fittingFindings();
    }
};

TEST_P(FittingsChecksTest, TheGoldenProjectIsCleanInBothRuns)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(lines(check(*w)), "");
    EXPECT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
    EXPECT_EQ(lines(fittingFindings()), "");
}

// Each case spoils the project in the database and names the findings of
// ﾁｪｯｸ (the full check; check = true) or of 計算 (the simplified check,
// which stops the run on a level-E finding before the full check).
TEST_P(FittingsChecksTest, TableOfFaults)
{
    struct Case {
        const char* name;
        std::vector<const char*> sql; // applied to the golden project
        bool check;                   // ﾁｪｯｸ, else 計算
        std::vector<const char*> expected;
    };
    const char* const kX = "INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TATKIGO_INPUT_X', ";
    const std::string x0 = std::string(kX) + "0)", x1 = std::string(kX) + "1)";
    const Case cases[] = {
        {"blank symbol, 計算", {"UPDATE O_建具拾１ SET 建具記号 = '        ', 建具形状 = '1' WHERE キー１ = 3"}, false,
         {"6|C10210|B0|建具拾い|E", "6|C10220|B0|建具拾い|E", "6|C10340|B0|建具拾い|E", "6|C10880|B0|建具拾い|E"}},
        {"blank symbol, ﾁｪｯｸ", {"UPDATE O_建具拾１ SET 建具記号 = '        ', 建具形状 = '1' WHERE キー１ = 3"}, true,
         {"6|C10150|B0|建具拾い|E", "6|C10220|B0|建具拾い|E", "6|C10240|B0|建具拾い|E", "6|C10360|B0|建具拾い|E",
          "7|C10240|B0|建具拾い|E"}},
        // One dictionary of symbol keys serves both take-offs: C10040 too.
        {"one symbol in both kinds",
         {"INSERT INTO O_建具拾1TYPE (キー１, キー２, 建具記号, 内外, 本体科目コード, 本体集計コード, 本体巾, 本体高さ, 本体個所, "
          "本体材料名称, 建具形状, 巾木指示) VALUES (1, 1, 'KV1     ', '0', '010', '01', '   300', '   300', '  1', '換気口', "
          "' ', ' ')"},
         false, {"6|C19020|B0|建具拾い|E", "1|C19020|B1|ﾀｲﾌﾟ建具|E", "1|C10040|B1|ﾀｲﾌﾟ建具|E"}},
        {"one lower-case letter", {"UPDATE O_建具拾１ SET 建具記号 = 'a       ' WHERE キー１ = 3"}, false,
         {"6|C10030|B0|建具拾い|E", "6|C19000|B0|建具拾い|E"}},
        {"X symbol, X allowed", {"UPDATE O_建具拾１ SET 建具記号 = 'XV1     ' WHERE キー１ = 3", x0.c_str()}, false, {}},
        {"X symbol, X refused", {"UPDATE O_建具拾１ SET 建具記号 = 'XV1     ' WHERE キー１ = 3", x1.c_str()}, false,
         {"6|C10020|B0|建具拾い|E", "6|C10960|B0|建具拾い|E"}},
        {"X symbol, no option row", {"UPDATE O_建具拾１ SET 建具記号 = 'XV1     ' WHERE キー１ = 3"}, false,
         {"6|C10020|B0|建具拾い|E", "6|C10960|B0|建具拾い|E"}},
        {"floor outside the floor list",
         {"UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = '1'", "UPDATE O_建具拾１ SET 階ｺｰﾄﾞ1 = ' 1'",
          "UPDATE O_建具拾１ SET 階ｺｰﾄﾞ1 = ' 7' WHERE キー１ = 2"},
         false, {"4|C12120|B0|建具拾い|E"}},
        {"cost item missing from outline 3", {"UPDATE O_建具拾１ SET 本体科目コード = '020' WHERE キー１ = 3"}, false,
         {"6|C10100|B0|建具拾い|E", "6|C10210|B0|建具拾い|E", "6|C12000|B0|建具拾い|E"}},
        {"sizes over 10 m and zero", {"UPDATE O_建具拾１ SET 本体巾 = ' 10001', 本体高さ = '     0' WHERE キー１ = 2"}, true,
         {"4|C10780|B0|建具拾い|E", "5|C10260|B0|建具拾い|E"}},
        {"non-numeric count", {"UPDATE O_建具拾１ SET 本体個所 = ' 1a' WHERE キー１ = 2"}, true,
         {"4|C10360|B0|建具拾い|E", "4|C10370|B0|建具拾い|E"}},
        {"W*C", {"UPDATE O_建具拾２ SET 附属計算式 = 'W*C' WHERE キー１ = 2 AND キー２ = 1"}, true,
         {"4|C12301|B0|建具拾い|E", "4|C12302|B0|建具拾い|E"}},
        {"(W+H*2", {"UPDATE O_建具拾２ SET 附属計算式 = '(W+H*2' WHERE キー１ = 2 AND キー２ = 1"}, true,
         {"4|C12302|B0|建具拾い|E"}},
        {"W*h", {"UPDATE O_建具拾２ SET 附属計算式 = 'W*h' WHERE キー１ = 2 AND キー２ = 1"}, true, {"4|C12302|B0|建具拾い|E"}},
        {"W*A on shape 13",
         {"UPDATE O_建具拾１ SET 建具形状 = '13', 本体高さ = '      ' WHERE キー１ = 1",
          "UPDATE O_建具拾２ SET 附属計算式 = 'W*A' WHERE キー１ = 1 AND キー２ = 1"},
         true, {"1|C12303|B0|建具拾い|E"}},
        {"W*A without a shape", {"UPDATE O_建具拾２ SET 附属計算式 = 'W*A' WHERE キー１ = 1 AND キー２ = 1"}, true,
         {"1|C12303|B0|建具拾い|E"}},
        {"display formula without a formula",
         {"UPDATE O_建具拾２ SET 附属計算式 = '', 表示計算式 = '3' WHERE キー１ = 2 AND キー２ = 2"}, true,
         {"5|C12300|B0|建具拾い|E", "5|C12500|B0|建具拾い|E"}},
        {"class 8", {"UPDATE O_建具拾２ SET 材料区分 = '8' WHERE キー１ = 2 AND キー２ = 2"}, true,
         {"5|C10435|B0|建具拾い|E", "5|C10980|B0|建具拾い|E"}},
        // A formula on a surroundings row that names no item (a pattern
        // button pressed on the row below the item): no class, no unit.
        {"formula without an item", {"UPDATE O_建具拾２ SET 材料区分 = ' ', 単位 = ' ' WHERE キー１ = 1 AND キー２ = 3"}, true,
         {"3|C10435|B0|建具拾い|E", "3|C10610|B0|建具拾い|E", "3|C10980|B0|建具拾い|E"}},
        {"shape 5 without w(A)", {"UPDATE O_建具拾１ SET 建具形状 = '5', 本体増減巾 = '      ' WHERE キー１ = 2"}, true,
         {"4|C10290|B0|建具拾い|E"}},
        // A timber painting by shape that also has painting sizes.
        {"painting shape with sizes",
         {"UPDATE O_木材拾E9 SET 塗装寸法長 = '   150', 塗装寸法高 = '   100' WHERE 形状 = 'A'"}, true,
         {"2|E90620|E9|木材拾い|E", "2|E90630|E9|木材拾い|E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto db = this->db();
            fillFittings(*db);
            fillTimber(*db);
            db->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TATKIGO_INPUT_X'"));
            db->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = '0'"));
            for (const char* sql : c.sql)
                db->execute(QString::fromUtf8(sql));
        }
        QPointer<MDI_data_main> w = openShell();
        ASSERT_FALSE(w.isNull());
        QStringList shown;
        QStringList got = c.check ? check(*w) : (shown = calculate(*w), fittingFindings());
        // The boxes of the run, so that a run that failed names its cause.
        SCOPED_TRACE(shown.join(u'\n').toStdString());
        QStringList expected;
        for (const char* e : c.expected)
            expected << QString::fromUtf8(e);
        got.sort();
        expected.sort();
        // The boxes of the run name a failed step.
        EXPECT_EQ(lines(got), lines(expected)) << boxes().toStdString();
        EXPECT_TRUE(w->close());
        program_.reset();
    }
}

// A level-E fitting fault stops 計算: nothing is calculated and the outcome
// flag says so; mended, 計算 gives the golden quantities.
TEST_P(FittingsChecksTest, ALevelEFaultStopsTheCalculation)
{
    db()->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属計算式 = 'W*C' WHERE キー１ = 2 AND キー２ = 1"));
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(lines(calculate(*w)), "入力エラーがあるため、計算を中止します。 印刷処理を開始しますか");
    EXPECT_EQ(lines(fittingFindings()), lines({"4|C12301|B0|建具拾い|E", "4|C12302|B0|建具拾い|E"}));
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具拾")).toInt(), 0);
    EXPECT_EQ(app::Version_Read(*db())->outcome, 3);
    // ｴﾗｰ lists them under 建具拾い with their codes and texts.
    w->button(QStringLiteral("Com_H8"))->click();
    auto* list = qobject_cast<Frm_ErrorList*>(w->project().toolWindows().find(QStringLiteral("Frm_ErrorList")));
    ASSERT_TRUE(list);
    const platform::GridModel& g = list->grid();
    ASSERT_EQ(g.lastDataRow(), 2);
    for (int r = 1; r <= 2; ++r) {
        QStringList cells;
        for (int col = 1; col <= g.maxCols(); ++col)
            cells << g.text(col, r);
        const QString row = cells.join(u'|');
        EXPECT_TRUE(row.contains(QStringLiteral("建具拾い"))) << row.toStdString();
        EXPECT_TRUE(row.contains(r == 1 ? QStringLiteral("計算式で使用できる建具寸法記号はW,H,A,Bである")
                                        : QStringLiteral("１行内で四則演算が出来る式を入力する")))
            << row.toStdString();
        EXPECT_TRUE(row.contains(r == 1 ? QStringLiteral("C12301") : QStringLiteral("C12302"))) << row.toStdString();
    }
    list->close();
    EXPECT_EQ(lines(check(*w)), lines({"4|C12301|B0|建具拾い|E", "4|C12302|B0|建具拾い|E"}));

    db()->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属計算式 = 'W*H*2' WHERE キー１ = 2 AND キー２ = 1"));
    EXPECT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
    EXPECT_EQ(lines(fittingFindings()), "");
    EXPECT_EQ(lines(testsupport::valueRows(*db(), QStringLiteral("SELECT SEQNO, 数量 FROM C_建具廻 ORDER BY SEQNO"), true)),
              lines({"1|12", "2|8.64", "3|6", "4|3.78", "5|3"}));
}

TEV_DB_TEST_SUITE(FittingsChecksTest);

} // namespace

} // namespace fittings_checks_test
