// 計算 through the shell on a project holding fittings and timber worked by
// hand: the calculated fitting and timber tables, the room's wall and
// skirting lines that deduct the fittings, the fitting and timber rows of
// the cost-item summary, the numbers a body shares with its first item, and
// the fitting terms of the calculation answering as the screen's direct
// reads on the fittings the run flattened.
#include "support/fittings_project.h"
#include "support/heading_fit.h"
#include "support/run_rows.h"

#include "app/open_project.h"
#include "exchange/docking/docking_run.h"
#include "exchange/docking/other_takeoffs.h"
#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "common/settings_files.h"
#include "app/shared_connections.h"
#include "fittings/imports/opening_import.h"
#include "fittings/rules/kanren.h"
#include "fittings/rules/ui/frm_tategukanren_mst.h"
#include "app/serverconn.h"
#include "fittings/store/tategu_io.h"
#include "fittings/terms/tategu_jyoho.h"
#include "calc/ui/frm_error_list.h"
#include "fittings/aids/ui/data_c1s2_floor_quantity.h"
#include "fittings/aids/ui/data_c1s2_ikkatsu.h"
#include "fittings/aids/ui/data_c1s2_standards_lines.h"
#include "fittings/aids/ui/data_c1s2_sugatazu.h"
#include "fittings/aids/ui/data_c1s2_symbol_joinery.h"
#include "fittings/aids/ui/data_c1s2_toso.h"
#include "fittings/older/ui/data_c1s2.h"
#include "fittings/ui/data_c1s2_main.h"
#include "fittings/ui/data_c1s2_reference.h"
#include "fittings/ui/data_c1s2_sub.h"
#include "fittings/ui/data_c1s2_tategu_shape.h"
#include "fittings/ui/frm_joinery_sort_conditions.h"
#include "main/fittings_screens.h"
#include "app/project_picker.h"
#include "projects/new_project.h"
#include "projects/option_defaults.h"
#include "masters/pickers/picker_state.h"
#include "masters/pickers/transfer.h"
#include "shell/shell_commands.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"
#include "timber/loss_rates.h"
#include "timber/rooms.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QTimer>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace fittings_calc_test {

using namespace Qt::StringLiterals;

namespace {

using testsupport::lines;

class FittingsCalcTest : public testsupport::FittingsProject {
protected:
    // Numbers as plain decimals (money and doubles alike), texts trimmed.
    QStringList numbers(const QString& sql) { return testsupport::valueRows(*db(), sql, true); }
    // The golden C_建具拾, C_建具廻 and room R1's lines that deduct the fittings.
    // `hinge` is SD1's 丁番 formula as expanded: the editor keeps that item's
    // 附属個所 as "3.0" (its multiplier normalised), the fixture as "3".
    void expectGoldenFittings(const char* hinge = "1*3*1")
    {
        // Bodies: the area of one fitting; AW1 (共用) takes the interior default class.
        EXPECT_EQ(lines(numbers(QStringLiteral("SELECT SEQNO, 仕上区分ｺｰﾄﾞ, 建具記号, 内外指示, 建具巾, 建具高, 増減分巾, 増減分高, "
                                               "建具個所, 巾木指示, 建具面積 FROM C_建具拾 ORDER BY SEQNO"))),
                  lines({"1|11|AW1||1.8|1.2|0|0|2||2.16", "4|11|SD1|0|0.9|2.1|0.3|0.5|1|1|1.74", "6|11|KV1|0|0.3|0.3|0|0|1||0.09"}));
        EXPECT_EQ(lines(numbers(QStringLiteral("SELECT SEQNO, 建具記号, 材料区分, 附属材料名称, 数量, 附属計算式, 塗装計算式, キー１, キー２ "
                                               "FROM C_建具廻 ORDER BY SEQNO"))),
                  lines({"1|AW1|1|ＳＯＰ|12|((1.8+1.2)*2)*1*2|(1.8X1.2)X2|1|1",
                         "2|AW1|2|透明ガラス|8.64|1.8*1.2*2.0*2|(1.8X1.2)X2|1|2",
                         "3|AW1|4|シーリング|6|((1.8+1.2)*2)*1*1|(1.8X1.2)X2|1|3",
                         "4|SD1|1|ＳＯＰ|3.78|0.9*2.1*2*1*1|(0.9X2.1-0.3X0.5)X1|2|1",
                         QStringLiteral("5|SD1|5|丁番|3|%1|3|2|2").arg(QString::fromUtf8(hinge))}));
        // R1: the wall 43.00 - 4.32 - 1.686 - 0 (KV1's 0.09 counts 0), the skirting 17.20 - 0.60.
        EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ部位, 数量 FROM C_仕上拾D9 WHERE 部屋NO = ' 101' AND "
                                               "(仕上ﾘｽﾄｺｰﾄﾞ部位 = '021' OR 仕上ﾘｽﾄｺｰﾄﾞ部位 = '011') ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ部位"))),
                  lines({"011|16.6", "021|36.99"}));
    }

    // A fitting typed into the editor's grids as the fixture stores it.
    static void typeFitting(fittings::store::EditGrids& g, const fittings::store::CodeNames& names,
                            const fittings::codec::Body& b, const std::vector<fittings::codec::Item>& items)
    {
        namespace st = fittings::store;
        g.clearEdit();
        const QString body1[] = {{}, b.symbol, b.shape, b.W, b.H, b.A, b.B, names.naigaiName(b.naigai), b.count};
        for (int c = 1; c <= st::Hontai1Col::Count_; ++c)
            g.hontai1->setText(c, 1, body1[c]);
        g.hontai2->setText(st::Hontai2Col::CostItem, 1, b.costItem);
        g.hontai2->setText(st::Hontai2Col::Summary, 1, b.summary);
        g.hontai2->setText(st::Hontai2Col::Skirting, 1, b.skirting ? QStringLiteral("1") : QString());
        g.hontai2->setText(st::Hontai2Col::Floor, 1, b.floor);
        g.hontaiZ->setText(1, 1, b.materialName);
        g.boxes.count = b.count;
        int r = 0;
        for (const fittings::codec::Item& it : items) {
            ++r;
            g.mawari->setText(st::MawariCol::Class, r, names.bunruiName(it.materialClass));
            g.mawari->setText(st::MawariCol::MaterialCode, r, it.materialCode);
            g.mawari->setText(st::MawariCol::MaterialName1, r, it.materialName);
            g.mawari->setText(st::MawariCol::Unit, r, it.unit);
            g.mawari->setText(st::MawariCol::CostItem, r, it.costItem);
            g.mawari->setText(st::MawariCol::Formula, r, it.formula);
            g.mawari->setText(st::MawariCol::Multiplier, r, it.count);
            g.mawari->setText(st::MawariCol::Count, r, it.multiplier);
        }
    }
};

// The fixture's fittings entered again through the store, as the editor
// saves them from its grids, calculate to the same goldens.
TEST_P(FittingsCalcTest, FittingsSavedThroughTheStoreCalculateToTheGoldens)
{
    {
        auto c = db();
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        namespace st = fittings::store;
        st::EditGrids grids;
        const st::CodeNames names = st::CodeNames::fixedLists();
        st::TateguStore store(*c, st::Kind::normal(), grids, names, QStringLiteral("tester"), {});
        fittings::codec::Body sd = fitting(u"SD1", u"0", u"1", u"900", u"2100", u"1", u"鋼製扉");
        sd.A = QStringLiteral("300");
        sd.B = QStringLiteral("500");
        sd.skirting = true;
        typeFitting(grids, names, fitting(u"AW1", u"2", u"", u"1800", u"1200", u"2", u"アルミサッシ"),
                    {part(u"1", u"010003", u"ＳＯＰ", u"(W+H)*2"), part(u"2", u"010004", u"透明ガラス", u"W*H", u"2.0"),
                     part(u"4", u"010005", u"シーリング", u"(W+H)*2", u"", u"1")});
        ASSERT_TRUE(store.Save_IkkatuRow(1));
        typeFitting(grids, names, sd, {part(u"1", u"010003", u"ＳＯＰ", u"W*H*2"), part(u"5", u"010006", u"丁番", u"1", u"3")});
        ASSERT_TRUE(store.Save_IkkatuRow(2));
        typeFitting(grids, names, fitting(u"KV1", u"0", u"", u"300", u"300", u"1", u"換気口"), {});
        ASSERT_TRUE(store.Save_IkkatuRow(3));
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
    ASSERT_EQ(lines(findings()), "");
    expectGoldenFittings();
}

TEST_P(FittingsCalcTest, GoldenFittingsAndTimberThroughTheShell)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    const QStringList boxes = calculate(*w);
    ASSERT_EQ(lines(findings()), "");
    ASSERT_EQ(lines(boxes), "計算が終了しました。 印刷処理を開始しますか");

    expectGoldenFittings();
    // A body shares its number with its first item, and the run's bodies carry it.
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT RTRIM(建具記号), SEQNO FROM O_建具拾１ ORDER BY キー２"))),
              lines({"AW1|1", "SD1|4", "KV1|6"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT キー１, キー２, SEQNO FROM O_建具拾２ ORDER BY キー１, キー２"))),
              lines({"1|1|1", "1|2|2", "1|3|3", "2|1|4", "2|2|5"}));

    // Timber: room 201 on floors 2 to 4 is three rooms.
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO, 部屋ﾀｲﾌﾟ, 最大寸法X, 個所 FROM C_木材拾E1 ORDER BY 階ｺｰﾄﾞ1"))),
              lines({"1|101|1|540|1", "2|201|1|540|1", "3|201|1|540|1", "4|201|1|540|1"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 階ｺｰﾄﾞ1, SEQNO, 木材寸法縦, 木材寸法横, 木材寸法長, 木材個所, 木材余長個所, 木材長さ計, "
                                           "木材材積計, 塗装形状, 数量 FROM C_木材拾E9 ORDER BY 階ｺｰﾄﾞ1, SEQNO"))),
              lines({"1|2|0.045|0.09|3|2|True|6.6|0.0267|A|1.62", "1|3|0.045|0.09|3|2|False|6|0.0243||0.3",
                     "2|5|0.03|0.04|2|1|False|2|0.0024|I|0", "3|5|0.03|0.04|2|1|False|2|0.0024|I|0",
                     "4|5|0.03|0.04|2|1|False|2|0.0024|I|0"}));

    // The cost-item summary: one row per body with its count; the items of
    // one material together (ＳＯＰ 12.00 + 3.78), in the order of their
    // detail codes; timber by size, 0.0267 + 0.0243 m³ and 3 × 0.0024 m³,
    // and its painting 1.62 + 0.30 + 3 × 0.
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT データ種別コード, 部位ｺｰﾄﾞ, 部位名称, 材料ｺｰﾄﾞ, 仕上名称, 単位名称, 建具記号, 建具寸法前, "
                                           "変換後数量 FROM 科目別集計 WHERE データ種別コード <> 0 ORDER BY SEQ"))),
              lines({"1|TAT|||アルミサッシ|ヶ所|AW1|1800×  1200|2", "1|TAT|||鋼製扉|ヶ所|SD1|900×  2100|1",
                     "1|TAT|||換気口|ヶ所|KV1|300×   300|1", "2|TAP|AW1|010003|ＳＯＰ|㎡|||15.78",
                     "5|TAT|AW1|010005|シーリング|㎡|||6", "6|TAT|SD1|010006|丁番|㎡|||3",
                     "3|TAT|AW1|010004|透明ガラス|㎡|||8.64", "8|MOK||010002|杉|㎥|||0.051",
                     "8|MOK||010002|杉|㎥|||0.0072", "9|MOK||010009|ＯＰ|㎡|||1.92"}));
}

// The fittings, the timber and room 101 moved into another project under
// other keys (11-13), docked back by 仕上ﾄﾞｯｷﾝｸﾞ (建具拾い, 仕上拾い and
// 木材拾い with 細目, the fitting-symbol check on), calculate to the goldens
// the project's own fittings give: the docked bodies get keys 1-3, their
// items and timber lines follow them, and the docked room's wall line
// "…-AW1*2-SD1-KV1" deducts the docked AW1.
TEST_P(FittingsCalcTest, DockedFittingsTimberAndRoomCalculateAsInTheirOwnProject)
{
    ASSERT_EQ(projects::CreateProject(s_, u"分割"_s, u"K-02"_s).outcome, projects::NewProjectOutcome::Created)
        << boxes().toStdString();
    closeProject();
    {
        auto p = db();
        auto src = s_.openDatabase(u"Q80_分割"_s);
        const struct {
            const char* table;
            const char* where;
            const char* shift; // the source's keys moved by 10
        } moved[] = {
            {"O_建具拾１", "", "キー１ = キー１ + 10"},
            {"O_建具拾２", "", "キー１ = キー１ + 10"},
            {"O_建具拾３", "", "キー１ = キー１ + 10"},
            {"O_木材拾E1", "", "キー１ = キー１ + 10, 連番 = 連番 + 10"},
            {"O_木材拾E9", "", "キー１ = キー１ + 10, 連番E1 = 連番E1 + 10"},
            {"O_木材拾E91", "", "キー１ = キー１ + 10"},
            {"細目", " WHERE 拾い区分 >= 2 AND 拾い区分 <= 5", "キー１ = キー１ + 10"},
            {"O_仕上拾Ｄ１", " WHERE キー１ = 1", "キー１ = キー１ + 10, 連番 = 連番 + 10"},
            {"O_仕上拾Ｄ９", " WHERE キー１ = 1", "キー１ = キー１ + 10, 連番Ｄ１ = 連番Ｄ１ + 10"},
        };
        for (const auto& m : moved) {
            const QString table = QString::fromUtf8(m.table), where = QString::fromUtf8(m.where);
            src->execute(u"DELETE FROM "_s + table);
            for (auto rs = p->query(u"SELECT * FROM "_s + table + where); !rs->eof(); rs->moveNext()) {
                QStringList names, marks;
                platform::db::Params values;
                for (int i = 0; i < rs->fieldCount(); ++i) {
                    names << u"["_s + rs->field(i).name + u"]"_s;
                    marks << u"?"_s;
                    values.push_back(rs->value(i));
                }
                src->execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u", "_s), marks.join(u", "_s)), values);
            }
            src->execute(u"UPDATE %1 SET %2%3"_s.arg(table, QString::fromUtf8(m.shift), where));
            p->execute(u"DELETE FROM "_s + table + where);
        }
        ASSERT_EQ(src->scalar(u"SELECT COUNT(*) FROM O_建具拾２ WHERE キー１ > 10"_s).toInt(), 5);
        // AW1's body carries a detail item of its own, keyed by the body
        // alone as the calculation keeps it, under the project's default
        // interior class 11 that the calculation gives the body.
        src->execute(u"INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, 細目枝番, "
                     "更新) SELECT 2, 11, '3', 'TAT', '0000000000', 0, キー１, 0, 本体科目コード, 本体集計コード, '   70', 1, 0 "
                     "FROM O_建具拾１ WHERE 建具記号 = 'AW1'"_s);

        docking::Choice choice;
        for (int part : {docking::kTateguHiroi, docking::kSiageHiroi, docking::kMokuzaiHiroi})
            choice.parts[size_t(part)] = true;
        choice.symbolCheck = true;
        docking::FittingsTimberDocking other;
        docking::DockingRun run(*p, settingsFor(u"Q80_分割"_s).database, *src);
        run.setOtherTakeoffs(&other);
        const docking::Outcome o = run.run(choice);
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        EXPECT_EQ(lines(testsupport::valueRows(*p, u"SELECT キー１, キー２, RTRIM(建具記号) FROM O_建具拾１ ORDER BY キー１"_s)),
                  lines({"1|1|AW1", "2|2|SD1", "3|3|KV1"}));
        EXPECT_EQ(lines(testsupport::valueRows(*p, u"SELECT キー１, RTRIM(部屋NO) FROM O_木材拾E1 ORDER BY キー１"_s)),
                  lines({"1| 101", "2| 201"}));
    }

    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    const QStringList boxes = calculate(*w);
    ASSERT_EQ(lines(findings()), "");
    ASSERT_EQ(lines(boxes), "計算が終了しました。 印刷処理を開始しますか");
    expectGoldenFittings();
    // The docked body keeps its detail item in the cost-item summary.
    EXPECT_EQ(lines(numbers(u"SELECT RTRIM(LTRIM(細目)) FROM 科目別集計 WHERE データ種別コード = 1 AND 建具記号 = 'AW1'"_s)), "70");
    EXPECT_EQ(lines(numbers(u"SELECT COUNT(*) FROM 細目 WHERE 拾い区分 = 2 AND キー１ = 1"_s)), "1");
    EXPECT_EQ(lines(numbers(u"SELECT 階ｺｰﾄﾞ1, SEQNO, 木材長さ計, 木材材積計, 塗装形状, 数量 FROM C_木材拾E9 ORDER BY 階ｺｰﾄﾞ1, SEQNO"_s)),
              lines({"1|2|6.6|0.0267|A|1.62", "1|3|6|0.0243||0.3", "2|5|2|0.0024|I|0", "3|5|2|0.0024|I|0",
                     "4|5|2|0.0024|I|0"}));
}

// The fitting terms of the calculation (the cache over the flat rows the
// run made) answer as the screen's direct reads of the stored fittings, for
// every term of the golden room in every part group.
TEST_P(FittingsCalcTest, TermsOfTheRunAgreeWithTheScreensReads)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
    auto c = db();
    tategu_jyoho::TermCache cache;
    cache.load(*c);
    const tategu_jyoho::TermEnv env;
    auto screen = tategu_jyoho::DirectReads(*c, tategu_jyoho::ReadMode::Screen, 1, env);
    int compared = 0;
    for (const char16_t* term : {u"AW1", u"SD1", u"KV1", u"AW1:W", u"SD1:h", u"SD1:w", u"XX9"})
        for (const char16_t* part : {u"001", u"011", u"021", u"035", u"045"}) {
            SCOPED_TRACE(QString::fromUtf16(term).toStdString() + " " + QString::fromUtf16(part).toStdString());
            const auto a = tategu_jyoho::Lookup(cache, 1, term, part, 1, env);
            const auto b = tategu_jyoho::Lookup(*screen, 1, term, part, 1, env);
            EXPECT_DOUBLE_EQ(a.value, b.value);
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(a.dimension, b.dimension);
            ++compared;
        }
    EXPECT_EQ(compared, 35);
    // The wall deduction of SD1 as the run worked it out.
    EXPECT_NEAR(tategu_jyoho::Lookup(cache, 1, u"SD1", u"021", 1, env).value, 1.686, 1e-12);
}

// The openings of a structural project imported after the fixture's
// fittings (keys 4 and 5, cost item 010 of 科目設定) carry no summary code
// and no name. 010 has the summary level 01, so 計算 stops on each body's
// missing code (without it the body would drop out of the cost-item
// summary unseen) and on nothing else of what the import wrote. With the
// summary code and the name put in, as the editor does, they calculate:
// W1 1.80 × 2.10 − 0.60 × 0.90 = 3.24, D'2 0.90 × 2.00 = 1.80, one each
// in the cost-item summary.
TEST_P(FittingsCalcTest, OpeningsImportedFromTheStructuralProgramCalculate)
{
    {
        std::unique_ptr<platform::db::Connection> kd = newDatabase(QStringLiteral("K80_現場"));
        testsupport::structuralOpenings(*kd, {{"W1", "1800", "2100", "600", "900", "3"}, {"D'2", "900", "2000", "", "", ""}});
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM 科目設定"));
        c->execute(QStringLiteral("INSERT INTO 科目設定 (集計先科目２) VALUES ('010')"));
        ASSERT_EQ(fittings::imports::Exec_TateguKaiko(*kd, *c, fittings::store::Kind::normal()), 2);
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT p.エラーＮＯ, b.キー１ FROM ﾌﾟﾙｰﾌｴﾗｰ p INNER JOIN O_建具拾１ b ON b.SEQNO = p.SEQNO "
                                        "ORDER BY b.キー１, p.エラーＮＯ"))),
              lines({"C10210|4", "C10210|5"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ"))), "2");

    releaseReader();
    db()->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体集計コード = '01', 本体材料名称 = CASE WHEN キー１ = 4 THEN 'アルミ窓' "
                                 "ELSE 'アルミ扉' END WHERE キー１ > 3"));
    ASSERT_EQ(lines(calculate(*w)), "計算が終了しました。 印刷処理を開始しますか");
    ASSERT_EQ(lines(findings()), "");
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 建具記号, 仕上区分ｺｰﾄﾞ, 振替科目, 集計, 形状, 建具巾, 建具高, 増減分巾, 増減分高, 建具個所, "
                                           "建具面積, 計算式, 合計数量 FROM C_建具拾 WHERE SEQNO > 6 ORDER BY SEQNO"))),
              lines({"W1|11|010|01|3|1.8|2.1|0.6|0.9|1|3.24|1.80*2.10-0.60*0.90|3.24",
                     "D'2|11|010|01||0.9|2|0|0|1|1.8|0.90*2.00|1.80"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 仕上名称, 単位名称, 建具記号, 建具寸法前, 変換後数量 FROM 科目別集計 "
                                           "WHERE 建具記号 = 'W1' OR 建具記号 = 'D''2' ORDER BY SEQ"))),
              lines({"アルミ窓|ヶ所|W1|1800×  2100|1", "アルミ扉|ヶ所|D'2|900×  2000|1"}));
}

// ---- the editor 建具拾い through its widgets -------------------------------------

namespace fst = fittings::store;
using fittings::ui::Data_C1S2_Main;

// Keys typed into a cell of a grid as the user types them: the keys to the
// grid, then to its cell editor once typing opened it; the edit then ends.
void typeIntoFittingGrid(platform::GridView* v, int col, int row, const QString& text)
{
    v->stopEdit();
    v->gridModel()->setActiveCell(col, row);
    v->window()->activateWindow();
    v->setFocus();
    for (QChar ch : text)
        QTest::keyClick(v->isEditing() && v->editorWidget() ? v->editorWidget() : static_cast<QWidget*>(v), char(ch.unicode()));
    v->stopEdit();
}

// A name as the pickers put it into a cell.
void pickFittingName(Data_C1S2_Main& w, platform::GridModel& g, int col, int row, const QString& name)
{
    g.setText(col, row, name);
    w.editor().markChanged();
}

class FittingsEditorTest : public FittingsCalcTest {
protected:
    Data_C1S2_Main* openEditor(MDI_data_main& shell, bool type = false)
    {
        // The type take-off's button is shown for projects taken off by type only.
        if (type)
            shell.runCommand(shell::Cmd::TypeTategu);
        else
            shell.button(QStringLiteral("Com_H4"))->click();
        return Data_C1S2_Main::find(*shell.mdiArea, type ? fst::Kind::typeTakeoff() : fst::Kind::normal());
    }
    // One surroundings item typed: class, material code, unit, cost item and formula by keys, the name picked.
    static void typeFittingItem(Data_C1S2_Main& w, int row, const char* cls, const char* code, const QString& name,
                                const char* formula, const char* count = "", const char* multiplier = "")
    {
        platform::GridView* m = w.mawariView();
        typeIntoFittingGrid(m, fst::MawariCol::Class, row, QString::fromUtf8(cls));
        typeIntoFittingGrid(m, fst::MawariCol::MaterialCode, row, QString::fromUtf8(code));
        pickFittingName(w, *m->gridModel(), fst::MawariCol::MaterialName1, row, name);
        typeIntoFittingGrid(m, fst::MawariCol::Unit, row, QStringLiteral("2"));
        typeIntoFittingGrid(m, fst::MawariCol::CostItem, row, QStringLiteral("010"));
        typeIntoFittingGrid(m, fst::MawariCol::Formula, row, QString::fromUtf8(formula));
        if (*count)
            typeIntoFittingGrid(m, fst::MawariCol::Multiplier, row, QString::fromUtf8(count));
        if (*multiplier)
            typeIntoFittingGrid(m, fst::MawariCol::Count, row, QString::fromUtf8(multiplier));
    }
    // A body typed: symbol, shape, sizes, 内外 (its code), count, cost item and summary, the name picked.
    static void typeFittingBody(Data_C1S2_Main& w, const char* symbol, const char* shape, const char* W, const char* H,
                                const char* naigai, const char* count, const QString& name)
    {
        platform::GridView* b1 = w.body1View();
        typeIntoFittingGrid(b1, fst::Hontai1Col::Symbol, 1, QString::fromUtf8(symbol));
        if (*shape)
            typeIntoFittingGrid(b1, fst::Hontai1Col::Shape, 1, QString::fromUtf8(shape));
        typeIntoFittingGrid(b1, fst::Hontai1Col::W, 1, QString::fromUtf8(W));
        typeIntoFittingGrid(b1, fst::Hontai1Col::H, 1, QString::fromUtf8(H));
        typeIntoFittingGrid(b1, fst::Hontai1Col::Naigai, 1, QString::fromUtf8(naigai));
        typeIntoFittingGrid(b1, fst::Hontai1Col::Count, 1, QString::fromUtf8(count));
        typeIntoFittingGrid(w.body2View(), fst::Hontai2Col::CostItem, 1, QStringLiteral("010"));
        typeIntoFittingGrid(w.body2View(), fst::Hontai2Col::Summary, 1, QStringLiteral("01"));
        pickFittingName(w, *w.materialView()->gridModel(), 1, 1, name);
    }
    // The rule sets of 廻り自動 and ｶﾞﾗｽ自動 for AW1 (共用, no shape) and SD1
    // (interior, shape 1, a door).
    static void seedFittingRules(platform::db::Connection& c)
    {
        const fst::CodeNames names = fst::CodeNames::fixedLists();
        fittings::rules::KanrenStore rules(c, names);
        const auto set = [&](const fittings::rules::RuleKey& key,
                             std::initializer_list<std::array<const char16_t*, 5>> items) {
            fittings::rules::RuleTab tab;
            int r = 0;
            for (const auto& it : items) {
                namespace RC = fittings::rules::RuleCol;
                ++r;
                tab.grid->setText(RC::Class, r, names.bunruiName(QString::fromUtf16(it[0])));
                tab.grid->setText(RC::MaterialCode, r, QString::fromUtf16(it[1]));
                tab.grid->setText(RC::MaterialName1, r, QString::fromUtf16(it[2]));
                tab.grid->setText(RC::Unit, r, QStringLiteral("2"));
                tab.grid->setText(RC::CostItem, r, QStringLiteral("010"));
                tab.grid->setText(RC::Formula, r, QString::fromUtf16(it[3]));
                tab.grid->setText(RC::Multiplier, r, QString::fromUtf16(it[4]));
            }
            ASSERT_TRUE(rules.Kanren_WriteClose(tab, key));
        };
        using fittings::rules::KeyOf;
        const QString cost = QStringLiteral("010"), summary = QStringLiteral("01");
        set(KeyOf(0, QStringLiteral("2"), cost, summary, QString(), false),
            {{u"1", u"010003", u"ＳＯＰ", u"(W+H)*2", u""}, {u"2", u"010004", u"透明ガラス", u"W*H", u"2"}});
        set(KeyOf(1, QStringLiteral("2"), cost, summary, QString(), false), {{u"4", u"010005", u"シーリング", u"(W+H)*2", u""}});
        set(KeyOf(0, QStringLiteral("0"), cost, summary, QStringLiteral("1"), true), {{u"5", u"010006", u"丁番", u"1", u"3"}});
    }
    // The body of a new fitting NW1 typed into the older window: 1800 × 2000
    // in one place, cost item 010, summary 01, 木製建具.
    static void typeOlderBodyNW1(fittings::older::ui::Data_C1S2& w)
    {
        const auto type = [](QLineEdit* e, const char* text) {
            e->setText(QString::fromUtf8(text));
            emit e->textEdited(e->text());
        };
        type(w.Txt_Kigou, "NW1");
        type(w.Txt_A, "1800");
        type(w.Txt_B, "2000");
        type(w.Txt_Kasyo, "1");
        type(w.Txt_KC, "010");
        type(w.Txt_SC, "01");
        type(w.Txt_ZName, "木製建具");
    }
    // The list's row change as a click on the row.
    static void moveToFittingRow(Data_C1S2_Main& w, int row)
    {
        platform::GridView* l = w.listView();
        l->setFocus();
        l->moveActiveCell(1, row);
    }
    // R1's formulas without the deduction of a fitting the test removes:
    // with the shell's 増減式チェック on the editor does not close while a
    // formula names a fitting that neither take-off holds.
    void dropFromFormulas(const char* symbol)
    {
        auto c = db();
        const QString minus = QStringLiteral("-") + QString::fromUtf8(symbol);
        std::vector<std::pair<long long, QString>> changed;
        for (auto rs = c->query(QStringLiteral("SELECT キー２, 増減式 FROM O_仕上拾Ｄ９ WHERE キー１ = 1")); !rs->eof(); rs->moveNext()) {
            QString f = rs->value(1).toDisplayText().trimmed();
            if (f.contains(minus))
                changed.emplace_back(rs->value(0).toInt(), f.remove(minus + QStringLiteral("*2")).remove(minus));
        }
        for (const auto& [key2, f] : changed)
            c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = ? WHERE キー１ = 1 AND キー２ = ?"), {f, key2});
    }
};

// AW1, SD1 and KV1 typed into the editor as a new user types them, moving
// between them with the list, to the batch layout and back; closed; 計算
// gives the goldens.
TEST_P(FittingsEditorTest, FittingsTypedInTheEditorCalculateToTheGoldens)
{
    {
        auto c = db();
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        seedFittingRules(*c);
    }
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    // A shell on a 1024 × 768 screen: the editor, maximised in it, fits in
    // both layouts.
    shell->showNormal();
    shell->resize(1024, 768);
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    EXPECT_EQ(w->editor().currentRow(), 1);
    const auto expectFitsTheShell = [&] {
        QCoreApplication::processEvents();
        const QSize area = shell->mdiArea->viewport()->size();
        EXPECT_LE(w->parentWidget()->width(), area.width()) << w->minimumSizeHint().width();
        EXPECT_LE(w->parentWidget()->height(), area.height()) << w->minimumSizeHint().height();
    };
    expectFitsTheShell();

    // Enter at the end of each part of the body goes on to the next part,
    // from the count to the surroundings.
    {
        auto* manual = w->findChild<QLineEdit*>(QStringLiteral("imTxt_KeisanSikiManual"));
        const std::tuple<platform::GridView*, int, int, QWidget*> steps[] = {
            {w->body1View(), int(fst::Hontai1Col::Count), 1, w->body2View()},
            {w->body2View(), int(fst::Hontai2Col::Floor), 1, manual},
            {nullptr, 0, 0, w->materialView()},
            {w->materialView(), 2, 1, w->specView()},
            {w->specView(), 2, w->specView()->gridModel()->maxRows(), w->mawariView()}};
        for (const auto& [from, col, row, to] : steps) {
            QWidget* target = from ? static_cast<QWidget*>(from) : manual;
            if (from)
                from->gridModel()->setActiveCell(col, row);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            EXPECT_TRUE(to->hasFocus()) << to->objectName().toStdString();
        }
        EXPECT_EQ(w->mawariView()->gridModel()->activeRow(), 1);
        EXPECT_EQ(w->mawariView()->gridModel()->activeCol(), 1);
    }
    // The automatic surroundings want a symbol or a body: an empty fitting
    // is refused, one with a width alone is not.
    for (const auto& [button, refusal] : {std::pair{"SSCmd_MawariAuto", "建具記号が未入力です。"},
                                          {"SSCmd_GlassAuto", "建具記号が未入力です．"}}) {
        messages_->clear();
        w->button(QLatin1String(button))->click();
        EXPECT_EQ(boxes(), QString::fromUtf8(refusal));
    }
    typeIntoFittingGrid(w->body1View(), fst::Hontai1Col::W, 1, QStringLiteral("1800"));
    messages_->clear();
    w->button(QStringLiteral("SSCmd_MawariAuto"))->click();
    EXPECT_EQ(boxes(), QString());
    w->mawariView()->gridModel()->clearBlock(platform::CellRange::rows(1, w->mawariView()->gridModel()->maxRows()));
    typeFittingBody(*w, "AW1", "", "1800", "1200", "2", "2", QStringLiteral("アルミサッシ"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("imTxt_KeisanSikiAutomatic"))->text(), QStringLiteral("1.80*1.20"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("imTxt_KeisanMensekiSokei"))->text(), QStringLiteral("4.32"));
    // The body's boxes and buttons stand in their captioned frames.
    QStringList frames;
    for (const QGroupBox* g : w->findChildren<QGroupBox*>())
        frames << g->title();
    for (const char* f : {"建具面積", "建具形状", "建具形状パターン", "長さ形状", "ｶﾞﾗｽｼｰﾘﾝｸﾞ", "巾木欠除"})
        EXPECT_TRUE(frames.contains(QString::fromUtf8(f))) << f;
    // 廻り自動 adds the painting and the glass, ｶﾞﾗｽ自動 on the glass row its sealing.
    w->button(QStringLiteral("SSCmd_MawariAuto"))->click();
    w->mawariView()->gridModel()->setActiveCell(1, 2);
    w->button(QStringLiteral("SSCmd_GlassAuto"))->click();
    typeIntoFittingGrid(w->mawariView(), fst::MawariCol::Count, 3, QStringLiteral("1"));
    const platform::GridModel& m = *w->mawariView()->gridModel();
    // The multiplier normalised; quantity and total as the calculation has them.
    EXPECT_EQ(m.text(fst::MawariCol::Multiplier, 2), QStringLiteral("2.0"));
    EXPECT_EQ(m.text(fst::MawariCol::Quantity, 2), QStringLiteral("4.32"));
    EXPECT_EQ(m.text(fst::MawariCol::Total, 2), QStringLiteral("8.64"));
    EXPECT_EQ(m.text(fst::MawariCol::Class, 1), QStringLiteral("塗装"));

    // 建具追加: AW1 saved, a new fitting on row 2.
    w->button(QStringLiteral("SSCmd_TateguAdd"))->click();
    ASSERT_EQ(w->editor().currentRow(), 2) << boxes().toStdString();
    typeFittingBody(*w, "SD1", "1", "900", "2100", "0", "1", QStringLiteral("鋼製扉"));
    typeIntoFittingGrid(w->body1View(), fst::Hontai1Col::A, 1, QStringLiteral("300"));
    typeIntoFittingGrid(w->body1View(), fst::Hontai1Col::B, 1, QStringLiteral("500"));
    typeIntoFittingGrid(w->body2View(), fst::Hontai2Col::Skirting, 1, QStringLiteral("1"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("imTxt_KeisanSikiAutomatic"))->text(), QStringLiteral("0.90*2.10-0.30*0.50"));
    // The shape cleared with Delete: the shown formula follows at once.
    w->body1View()->gridModel()->setActiveCell(fst::Hontai1Col::Shape, 1);
    w->body1View()->setFocus();
    QTest::keyClick(w->body1View(), Qt::Key_Delete);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("imTxt_KeisanSikiAutomatic"))->text(), QStringLiteral("0.90*2.10"));
    typeIntoFittingGrid(w->body1View(), fst::Hontai1Col::Shape, 1, QStringLiteral("1"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("imTxt_KeisanSikiAutomatic"))->text(), QStringLiteral("0.90*2.10-0.30*0.50"));
    // Typed by hand: the painting; the hinge by 廻り自動.
    // Typed in lower case: the formula takes the capitals it is read with.
    typeFittingItem(*w, 1, "1", "010003", QStringLiteral("ＳＯＰ"), "w*h*2");
    EXPECT_EQ(w->mawariView()->gridModel()->text(fst::MawariCol::Formula, 1), QStringLiteral("W*H*2"));
    // The unit column of name entry picks a unit by its key (0 the first),
    // its code beside it.
    {
        const std::vector<fst::CodeName>& units = w->editor().names().tani;
        ASSERT_FALSE(units.empty());
        const platform::GridModel& mg = *w->mawariView()->gridModel();
        const QString unitBefore = mg.text(fst::MawariCol::Unit, 1);
        typeIntoFittingGrid(w->mawariView(), fst::MawariCol::UnitName, 1, QStringLiteral("0"));
        EXPECT_EQ(mg.text(fst::MawariCol::UnitName, 1), units[0].name);
        EXPECT_EQ(mg.text(fst::MawariCol::Unit, 1), units[0].code.trimmed());
        typeIntoFittingGrid(w->mawariView(), fst::MawariCol::Unit, 1, unitBefore);
    }
    w->button(QStringLiteral("SSCmd_MawariAuto"))->click();
    EXPECT_EQ(w->mawariView()->gridModel()->text(fst::MawariCol::Multiplier, 2), QStringLiteral("3.0"));
    // 元に戻す takes back the added rows only (the typed formula stays);
    // やり直す brings them again.
    w->editMenu()->popup(QPoint(0, 0));
    w->editMenu()->hide();
    w->editMenu()->findChild<QAction*>(QStringLiteral("mnu_Edit_Undo"))->trigger();
    EXPECT_EQ(w->mawariView()->gridModel()->lastDataRow(), 1);
    EXPECT_EQ(w->mawariView()->gridModel()->text(fst::MawariCol::Formula, 1), QStringLiteral("W*H*2"));
    w->editMenu()->popup(QPoint(0, 0));
    w->editMenu()->hide();
    w->editMenu()->findChild<QAction*>(QStringLiteral("mnu_Edit_Redo"))->trigger();
    EXPECT_EQ(w->mawariView()->gridModel()->text(fst::MawariCol::Multiplier, 2), QStringLiteral("3.0"));

    // Back to AW1 by the list: SD1 saved, AW1 as typed.
    moveToFittingRow(*w, 1);
    ASSERT_EQ(w->editor().currentRow(), 1) << boxes().toStdString();
    EXPECT_EQ(w->body1View()->gridModel()->text(fst::Hontai1Col::Symbol, 1), QStringLiteral("AW1"));
    EXPECT_EQ(m.text(fst::MawariCol::MaterialName1, 2), QStringLiteral("透明ガラス"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("imTxt_KeisanMensekiIppen"))->text(), QStringLiteral("2.16"));

    // KV1 in the batch layout, then back to the normal one.
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(w->editor().layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    expectFitsTheShell();
    platform::GridView* list = w->listView();
    typeIntoFittingGrid(list, fst::ListCol::Symbol, 3, QStringLiteral("KV1"));
    typeIntoFittingGrid(list, fst::ListCol::W, 3, QStringLiteral("300"));
    typeIntoFittingGrid(list, fst::ListCol::H, 3, QStringLiteral("300"));
    typeIntoFittingGrid(list, fst::ListCol::Naigai, 3, QStringLiteral("0"));
    typeIntoFittingGrid(list, fst::ListCol::Count, 3, QStringLiteral("1"));
    typeIntoFittingGrid(list, fst::ListCol::CostItem, 3, QStringLiteral("10"));
    typeIntoFittingGrid(list, fst::ListCol::Summary, 3, QStringLiteral("1"));
    pickFittingName(*w, *list->gridModel(), fst::ListCol::MaterialName1, 3, QStringLiteral("換気口"));
    // Codes typed short keep their zeros and show their names; a finish
    // class by its code shows its name, one that names none keeps the class.
    {
        const platform::GridModel& l = *list->gridModel();
        const fst::CodeNames& names = w->editor().names();
        EXPECT_EQ(l.text(fst::ListCol::CostItem, 3) + u'|' + l.text(fst::ListCol::Summary, 3), QStringLiteral("010|01"));
        EXPECT_EQ(l.text(fst::ListCol::CostItemName, 3), names.kamokuName(QStringLiteral("010")));
        EXPECT_EQ(l.text(fst::ListCol::SummaryName, 3), names.syukeiName(QStringLiteral("010"), QStringLiteral("01")));
        ASSERT_FALSE(names.siageKbn.empty());
        const fst::CodeName& cls = names.siageKbn.front();
        typeIntoFittingGrid(list, fst::ListCol::FinishClass, 3, cls.code.trimmed());
        EXPECT_EQ(l.text(fst::ListCol::FinishClass, 3), cls.name);
        typeIntoFittingGrid(list, fst::ListCol::FinishClass, 3, QStringLiteral("998"));
        EXPECT_EQ(l.text(fst::ListCol::FinishClass, 3), cls.name);
        EXPECT_EQ(l.cellType(fst::ListCol::FinishClass, 3).kind, platform::CellKind::ComboBox);
        for (int c : {int(fst::ListCol::FinishClass), int(fst::ListCol::FinishClassCode)})
            list->gridModel()->setText(c, 3, QString());
    }
    // The batch layout is left only with every row's symbol, a lower-case
    // pair refused on the way, and, with 建具一括入力重複ﾁｪｯｸ on, without two
    // rows of one fitting.
    platform::GridModel& lm = *list->gridModel();
    const auto titledBoxes = [&] {
        QStringList t;
        for (const auto& c : messages_->calls())
            t << (c.title.isEmpty() ? c.text : c.title + QLatin1Char(':') + c.text);
        return t.join(QStringLiteral(" | "));
    };
    struct Leave {
        int col, row;
        const char* text;
        bool duplicateCheck;
        const char* refusal;
    };
    for (const Leave& c : {Leave{fst::ListCol::W, 4, "600", false, "建具記号が未入力です．"},
                           Leave{fst::ListCol::Symbol, 4, "ab", false, "確認:建具記号にaa～zzは使用できません。"},
                           Leave{fst::ListCol::Naigai, 4, "0", true, "確認:建具記号にaa～zzは使用できません。"},
                           Leave{fst::ListCol::Symbol, 4, "KV1", true, "重複エラー:3行目と4行目の建具記号が重複しています。"}}) {
        messages_->clear();
        shell->project().options().checks.tateguDupChk = c.duplicateCheck;
        typeIntoFittingGrid(list, c.col, c.row, QString::fromUtf8(c.text));
        w->button(QStringLiteral("SSCmd_GamenChange"))->click();
        EXPECT_EQ(w->editor().layout(), fittings::editor::Layout::Batch) << c.text;
        EXPECT_EQ(titledBoxes(), QString::fromUtf8(c.refusal));
    }
    shell->project().options().checks.tateguDupChk = false;
    lm.clearBlock(platform::CellRange::rows(4, 4));
    messages_->clear();
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(w->editor().layout(), fittings::editor::Layout::Normal) << boxes().toStdString();

    // A multiplier without its formula keeps the editor open on that row.
    const int items = m.lastDataRow();
    typeIntoFittingGrid(w->mawariView(), fst::MawariCol::Multiplier, items + 1, QStringLiteral("2"));
    messages_->clear();
    EXPECT_FALSE(w->closeScreen());
    EXPECT_EQ(titledBoxes(), QStringLiteral("エラー:倍数を適応できません。計算式を入力してください。"));
    EXPECT_EQ(m.activeRow(), items + 1);
    EXPECT_EQ(m.activeCol(), int(fst::MawariCol::Factor));
    w->mawariView()->gridModel()->clearBlock(platform::CellRange::rows(items + 1, items + 1));
    messages_->clear();

    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(Data_C1S2_Main::find(*shell->mdiArea, fst::Kind::normal()), nullptr);
    EXPECT_EQ(boxes(), QString());

    // Stored in the codec's forms; the lock and the row locks given up, the input marked as changed.
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 建具記号, 本体巾, 内外 FROM O_建具拾１ ORDER BY キー２"))),
              lines({"AW1|1800|", "SD1|900|0", "KV1|300|0"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１ WHERE LOGIN IS NOT NULL AND LOGIN <> ''"))), "0");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 附属個所 FROM O_建具拾２ WHERE キー１ = 1 AND キー２ = 2"))), "2.0");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 建具 FROM 入力編集ﾁｪｯｸ"))), "1");

    ASSERT_EQ(lines(calculate(*shell)), "計算が終了しました。 印刷処理を開始しますか");
    ASSERT_EQ(lines(findings()), "");
    expectGoldenFittings("1*3.0*1");
}

// G1 as a new user enters it: SD1 900 × 2000 typed into 建具記号入力 from
// the editor, handed over to 階別数量入力, counts 3 and 2 on floors 1 and 2
// saved at closing (the rules, family 0 interior under cost item 190, give
// each body its 塗装 W*H × 2.0 and ｺｰｷﾝｸﾞ (W+H)*2), the editor closed; 計算
// gives 塗装 10.80 + 7.20 and ｺｰｷﾝｸﾞ 17.40 + 11.60.
TEST_P(FittingsEditorTest, SymbolsCountedByFloorCalculate)
{
    {
        auto c = db();
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３", "細目", "建具関連ﾏｽﾀｰ"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM 科目設定")).toInt() == 0)
            c->execute(QStringLiteral("INSERT INTO 科目設定 (集計先科目１, 集計先科目２) VALUES ('010', '190')"));
        else
            c->execute(QStringLiteral("UPDATE 科目設定 SET 集計先科目２ = '190'"));
        testsupport::insertCountExampleRules(*c);
        dropFromFormulas("AW1");
        dropFromFormulas("KV1");
        // Fitting summaries per floor: the count window may open.
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = '1'"));
        // Cost item 190 named and in the cost-item structure, as the run's checks ask.
        c->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 内外集計, 仕上区分集計, "
                                  "明細区分, SEQNO) VALUES ('A2', 2, '  ', '190', '  ', 0, 1, 1, 2)"));
    }
    putNames({{"科目名称", "3", "01", "190", "000", "建具工事"}});
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();

    namespace SC = fittings::aids::SymbolCol;
    namespace FQ = fittings::aids::FloorQtyCol;
    w->button(QStringLiteral("SSCmd_TateguKigou"))->click();
    fittings::aids::ui::Data_C1S2_SymbolJoinery* symbols = w->symbolEntry();
    ASSERT_NE(symbols, nullptr) << boxes().toStdString();
    typeIntoFittingGrid(symbols->gridView(), SC::Symbol, 1, QStringLiteral("SD1"));
    symbols->gridView()->moveActiveCell(SC::W, 1);
    typeIntoFittingGrid(symbols->gridView(), SC::W, 1, QStringLiteral("900"));
    symbols->gridView()->moveActiveCell(SC::H, 1);
    typeIntoFittingGrid(symbols->gridView(), SC::H, 1, QStringLiteral("2000"));
    symbols->gridView()->moveActiveCell(SC::W, 1);
    symbols->quantityButton()->click();
    QCoreApplication::processEvents();
    fittings::aids::ui::Data_C1S2_FloorAnotherQuantity* floors = w->floorQuantity();
    ASSERT_NE(floors, nullptr) << boxes().toStdString();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 連番, 建具記号, 本体巾, 本体高さ, 階ｺｰﾄﾞ1, 表示計算式, 合計数量 "
                                        "FROM O_建具拾１ ORDER BY キー１"))),
              "1|1|1|SD1|900|2000||0.90*2.00|1.80");
    platform::GridView* counts = floors->gridView();
    ASSERT_EQ(counts->gridModel()->text(FQ::Symbol, 1), QStringLiteral("SD1"));
    typeIntoFittingGrid(counts, FQ::FirstCount, 1, QStringLiteral("3"));
    counts->moveActiveCell(FQ::FirstCount + 1, 1);
    typeIntoFittingGrid(counts, FQ::FirstCount + 1, 1, QStringLiteral("2"));
    counts->moveActiveCell(FQ::FirstCount, 1);
    floors->findChild<QPushButton*>(QStringLiteral("SSCmd_FloorAnotherQuantity_Close"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->floorQuantity(), nullptr) << boxes().toStdString();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 連番, 建具記号, 階ｺｰﾄﾞ1, 本体個所, 合計数量 FROM O_建具拾１ ORDER BY キー１"))),
              lines({"1|1|1|SD1|1|3|5.40", "2|2|2|SD1|2|2|3.60"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, キー２, 材料区分, 附属個所, 数量, 附属合計数量 FROM O_建具拾２ ORDER BY キー１, キー２"))),
              lines({"1|1|1|2.0|3.60|10.80", "1|2|4||5.80|17.40", "2|1|1|2.0|3.60|7.20", "2|2|4||5.80|11.60"}));

    // The run asks every body for its name: the two given in the reloaded editor.
    for (int row : {1, 2}) {
        moveToFittingRow(*w, row);
        ASSERT_EQ(w->editor().currentRow(), row) << boxes().toStdString();
        pickFittingName(*w, *w->materialView()->gridModel(), 1, 1, QStringLiteral("鋼製扉"));
    }
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 本体材料名称 FROM O_建具拾１ ORDER BY キー１"))), lines({"鋼製扉", "鋼製扉"}));
    ASSERT_EQ(lines(calculate(*shell)), "計算が終了しました。 印刷処理を開始しますか");
    ASSERT_EQ(lines(findings()), "");
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 建具記号, 建具個所, 建具面積 FROM C_建具拾 ORDER BY SEQNO"))),
              lines({"1|SD1|3|1.8", "2|SD1|2|1.8"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 建具記号, 材料区分, 附属材料名称, 数量 FROM C_建具廻 ORDER BY SEQNO"))),
              lines({"SD1|1|ＳＯＰ|10.8", "SD1|4|シーリング|17.4", "SD1|1|ＳＯＰ|7.2", "SD1|4|シーリング|11.6"}));
    // 塗装 18.00 and ｺｰｷﾝｸﾞ 29.00 over the two floors.
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 材料区分, SUM(数量) FROM C_建具廻 GROUP BY 材料区分 ORDER BY 材料区分"))),
              lines({"1|18", "4|29"}));
}

// The error list's jump into the editor, F7's searches, another login's
// row lock and editor, a save another login refuses, and the type editor on
// its own tables.
TEST_P(FittingsEditorTest, JumpsLocksAndRefusals)
{
    {
        auto c = db();
        c->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, 内容, ﾍﾟｱSEQ) "
                                  "VALUES (5, 'C1001', 'E', 'B0', '建具拾い', '項目', '対処', 0)"));
        // The numbers a check gives: a body shares its number with its first item.
        for (const auto& [key1, seq] : {std::pair{1, 1}, {2, 4}, {3, 6}})
            c->execute(QStringLiteral("UPDATE O_建具拾１ SET SEQNO = ? WHERE キー１ = ?"), {seq, key1});
        for (const auto& [key1, key2, seq] : {std::tuple{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {2, 1, 4}, {2, 2, 5}})
            c->execute(QStringLiteral("UPDATE O_建具拾２ SET SEQNO = ? WHERE キー１ = ? AND キー２ = ?"), {seq, key1, key2});
        // Type take-off beside the floor-wise one: the shell offers ﾀｲﾌﾟ建具.
        c->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
        c->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 1)"));
    }
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();

    // ｴﾗｰ: the finding of SD1's second item opens the editor at that row.
    const auto jumpFromList = [&] {
        shell->runCommand(shell::Cmd::ErrorList);
        auto* list = qobject_cast<Frm_ErrorList*>(shell->project().toolWindows().find(QStringLiteral("Frm_ErrorList")));
        ASSERT_NE(list, nullptr);
        list->Option1[0]->click();
        int found = 0;
        for (int r = 1; r <= list->grid().lastDataRow(); ++r)
            if (list->grid().text(3, r).trimmed() == u"5")
                found = r;
        ASSERT_GT(found, 0);
        list->SS_DblClick(found);
        list->close();
    };
    jumpFromList();
    Data_C1S2_Main* w = Data_C1S2_Main::find(*shell->mdiArea, fst::Kind::normal());
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    fittings::editor::Editor& e = w->editor();
    const platform::GridModel& m = *w->mawariView()->gridModel();
    EXPECT_EQ(e.currentRow(), 2);
    EXPECT_EQ(m.activeRow(), 2);

    // SEQNO searches: another fitting's item, the body shown, an item of it, "0123", none.
    EXPECT_TRUE(e.jumpToSeq(QStringLiteral("2")));
    EXPECT_EQ(e.currentRow(), 1);
    EXPECT_EQ(m.activeRow(), 2);
    EXPECT_TRUE(e.jumpToSeq(QStringLiteral("1")));
    EXPECT_EQ(e.currentRow(), 1);
    EXPECT_TRUE(e.jumpToSeq(QStringLiteral("3")));
    EXPECT_EQ(m.activeRow(), 3);
    EXPECT_TRUE(e.jumpToSeq(QStringLiteral("0006")));
    EXPECT_EQ(e.currentRow(), 3);
    EXPECT_FALSE(e.jumpToSeq(QStringLiteral("0123")));
    EXPECT_EQ(e.currentRow(), 3);
    // From the batch layout the jump shows the normal one.
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(e.layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    EXPECT_TRUE(wiring::jumpToFittings(*shell, QStringLiteral("4"), false));
    EXPECT_EQ(e.layout(), fittings::editor::Layout::Normal);
    EXPECT_EQ(e.currentRow(), 2);
    EXPECT_EQ(boxes(), QString());
    // So from the error list while this login's own editor holds the list
    // lock of its batch layout: no refusal naming this login, but the
    // editor's own search, the rows typed in the batch layout saved first.
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    const auto held = [&](const char* where) {
        return sys->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE ") + QString::fromUtf8(where)).toInt();
    };
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(e.layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    ASSERT_EQ(held("排他区分 = '54'"), 1);
    typeIntoFittingGrid(w->listView(), fst::ListCol::W, 3, QStringLiteral("450"));
    jumpFromList();
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(e.layout(), fittings::editor::Layout::Normal);
    EXPECT_EQ(e.currentRow(), 2);
    EXPECT_EQ(m.activeRow(), 2);
    EXPECT_EQ(held("排他区分 = '54'"), 0);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 本体巾 FROM O_建具拾１ WHERE キー１ = 3"))), "450");

    // The row lock of the fitting shown is this login's.
    auto c = db();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, LOGIN FROM O_建具拾１ WHERE LOGIN IS NOT NULL AND LOGIN <> ''"))),
              "2|" + s_.loginName.toStdString());
    // Another login's fitting is refused by name; the fitting shown stays.
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = 'suzuki', 排他区分 = 1 WHERE キー１ = 3"));
    moveToFittingRow(*w, 3);
    EXPECT_EQ(e.currentRow(), 2);
    EXPECT_EQ(boxes(), QStringLiteral("「 suzuki 」 が編集中です。"));
    messages_->clear();
    // The batch layout is refused beside another login's open editor.
    sys->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('suzuki', ?, '55')"), {kDatabase});
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    EXPECT_EQ(e.layout(), fittings::editor::Layout::Normal);
    EXPECT_EQ(boxes(), QStringLiteral("「 suzuki 」 が編集中です。"));
    messages_->clear();

    // Deleting KV1: refused while the other login holds it; then gone with its rows.
    EXPECT_FALSE(e.Delete_Tategu(3, 3));
    EXPECT_EQ(boxes(), QStringLiteral("「 suzuki 」 が編集中です。"));
    messages_->clear();
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = NULL, 排他区分 = NULL WHERE キー１ = 3"));
    ASSERT_TRUE(e.Delete_Tategu(3, 3)) << boxes().toStdString();
    dropFromFormulas("KV1");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT RTRIM(建具記号), キー２ FROM O_建具拾１ ORDER BY キー２"))), lines({"AW1|1", "SD1|2"}));
    EXPECT_EQ(w->listView()->gridModel()->lastDataRow(), 2);
    moveToFittingRow(*w, 2);
    ASSERT_EQ(e.currentRow(), 2) << boxes().toStdString();
    EXPECT_EQ(boxes(), QString());

    // A save the store refuses (another login took the fitting shown)
    // refuses the move and keeps what was typed.
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = 'suzuki' WHERE キー１ = 2"));
    typeIntoFittingGrid(w->body1View(), fst::Hontai1Col::W, 1, QStringLiteral("1000"));
    moveToFittingRow(*w, 1);
    EXPECT_EQ(e.currentRow(), 2);
    EXPECT_EQ(w->body1View()->gridModel()->text(fst::Hontai1Col::W, 1), QStringLiteral("1000"));
    EXPECT_EQ(boxes(), QStringLiteral("建具記号「SD1」は他のユーザーが編集中です。保存できません。"));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 本体巾 FROM O_建具拾１ WHERE キー１ = 2"))), "900");
    messages_->clear();
    EXPECT_FALSE(w->closeScreen());
    messages_->clear();
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = ? WHERE キー１ = 2"), {s_.loginName});
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 本体巾 FROM O_建具拾１ WHERE キー１ = 2"))), "1000");
    EXPECT_EQ(held("排他区分 = '55'"), 1); // the other login's only
    sys->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = 'suzuki'"));

    // ﾀｲﾌﾟ建具: the type editor on its tables; a symbol of the floor-wise take-off is refused.
    QCoreApplication::processEvents();
    ASSERT_FALSE(shell.isNull());
    Data_C1S2_Main* t = openEditor(*shell, true);
    ASSERT_NE(t, nullptr) << boxes().toStdString();
    EXPECT_EQ(t->objectName(), QStringLiteral("Data_C1S2_Type_Main"));
    // While it is open its own command and the runs are off; the close
    // turns them on again, also after another screen closed meanwhile.
    EXPECT_FALSE(shell->button(QStringLiteral("Com_H15"))->isEnabled());
    EXPECT_FALSE(shell->button(QStringLiteral("Com_H10"))->isEnabled());
    shell->menuCtlInputForm(shell, kyotu::FormMenu::Close);
    // Its floor columns hold building types and are headed so; the other
    // headings are those of the normal editor.
    EXPECT_EQ(t->windowTitle(), QStringLiteral("タイプ建具拾い"));
    EXPECT_EQ(t->body2View()->gridModel()->text(fst::Hontai2Col::Floor, 0), QStringLiteral("ﾀｲﾌﾟ"));
    EXPECT_EQ(t->listView()->gridModel()->text(fst::ListCol::Floor, 0), QStringLiteral("ﾀｲﾌﾟ"));
    for (const auto& [g, col, heading] : {std::tuple{t->body1View(), int(fst::Hontai1Col::W), "Ｗ"},
                                          {t->body1View(), int(fst::Hontai1Col::A), "w(A)"},
                                          {t->body2View(), int(fst::Hontai2Col::SeqNo), "SEQ"},
                                          {t->listView(), int(fst::ListCol::B), "h(B)"},
                                          {t->listView(), int(fst::ListCol::FinishClassCode), "仕上コード"},
                                          {t->mawariView(), int(fst::MawariCol::SpecName2), "規格名称下"},
                                          {t->mawariView(), int(fst::MawariCol::Width), "巾・面積"},
                                          {t->mawariView(), int(fst::MawariCol::ShownFormula), "ﾒﾓ"},
                                          {t->mawariView(), int(fst::MawariCol::OldKey2), "枝番"}})
        EXPECT_EQ(g->gridModel()->text(col, 0), QString::fromUtf8(heading)) << col;
    // Sizes and quantities stand right-aligned, names left.
    EXPECT_EQ(t->body1View()->gridModel()->style(fst::Hontai1Col::W, 1).horizontal() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(t->mawariView()->gridModel()->style(fst::MawariCol::Total, 1).horizontal() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_NE(t->mawariView()->gridModel()->style(fst::MawariCol::MaterialName1, 1).horizontal() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    typeFittingBody(*t, "SD1", "", "900", "900", "0", "1", QStringLiteral("点検口"));
    EXPECT_FALSE(t->closeScreen());
    EXPECT_EQ(boxes(), QStringLiteral("建具拾の建具記号と重複しています。\r\n建具記号：SD1"));
    messages_->clear();
    typeIntoFittingGrid(t->body1View(), fst::Hontai1Col::Symbol, 1, QStringLiteral("TW1"));
    EXPECT_TRUE(t->closeScreen()) << boxes().toStdString();
    EXPECT_TRUE(shell->button(QStringLiteral("Com_H15"))->isEnabled());
    EXPECT_TRUE(shell->button(QStringLiteral("Com_H10"))->isEnabled());
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 建具記号, 本体巾 FROM O_建具拾1TYPE"))), "TW1|900");
    EXPECT_EQ(held("排他区分 = 'T1' OR 排他区分 = '55'"), 0);
}

// Two logins at once, each with an editor over connections of its own: the
// second is shown the first fitting the first login does not hold; the
// other's fitting, the batch layout beside the other's editor are refused
// naming the holder, on both sides; once the second has closed, the first
// moves and switches.
TEST_P(FittingsEditorTest, TwoLoginsWorkOnOneTakeOff)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    fittings::editor::Editor& mine = w->editor();
    ASSERT_EQ(mine.currentRow(), 1);

    auto project = db();
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    app::AppState suzuki;
    suzuki.cnSystem = sys.get();
    suzuki.loginName = QStringLiteral("suzuki");
    auto theirs = std::make_unique<fittings::editor::Editor>(fittings::editor::EditorSetup{
        suzuki, *project, kDatabase, fst::Kind::normal(), fst::CodeNames::fixedLists(), {}, false, {}});
    ASSERT_TRUE(theirs->open()) << boxes().toStdString();
    EXPECT_EQ(theirs->currentRow(), 2);
    const auto held = [&] {
        return lines(rows(QStringLiteral("SELECT キー１, LOGIN FROM O_建具拾１ WHERE LOGIN IS NOT NULL AND LOGIN <> '' ORDER BY キー１")));
    };
    EXPECT_EQ(held(), lines({QStringLiteral("1|") + s_.loginName, QStringLiteral("2|suzuki")}));

    const QString mineHeld = QStringLiteral("「 %1 」 が編集中です。").arg(s_.loginName);
    EXPECT_FALSE(theirs->moveTo(1));
    EXPECT_FALSE(theirs->switchLayout());
    EXPECT_EQ(theirs->currentRow(), 2);
    EXPECT_EQ(theirs->layout(), fittings::editor::Layout::Normal);
    EXPECT_EQ(boxes(), mineHeld + QStringLiteral(" | ") + mineHeld);
    // The switch's save step kept the row lock.
    EXPECT_EQ(held(), lines({QStringLiteral("1|") + s_.loginName, QStringLiteral("2|suzuki")}));
    messages_->clear();
    moveToFittingRow(*w, 2);
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    EXPECT_EQ(mine.currentRow(), 1);
    EXPECT_EQ(mine.layout(), fittings::editor::Layout::Normal);
    EXPECT_EQ(boxes(), QStringLiteral("「 suzuki 」 が編集中です。 | 「 suzuki 」 が編集中です。"));
    messages_->clear();

    ASSERT_TRUE(theirs->close()) << boxes().toStdString();
    theirs.reset();
    moveToFittingRow(*w, 2);
    ASSERT_EQ(mine.currentRow(), 2) << boxes().toStdString();
    EXPECT_EQ(held(), "2|" + s_.loginName.toStdString());
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    EXPECT_EQ(mine.layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    // The batch list shows no row lock: the layout holds none.
    EXPECT_EQ(held(), "");
    EXPECT_EQ(w->listView()->gridModel()->text(fst::ListCol::Login, 2), QString());
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// 表示順変更: the dialog's choice, the list re-sorted and stored in that
// order with the fitting shown kept; ｶﾞﾗｽ自動 away from a glass row.
TEST_P(FittingsEditorTest, SortOrdersTheListAndStoresIt)
{
    {
        fittings::ui::FrmJoinerySortConditions d;
        d.OKButton->click();
        EXPECT_EQ(d.sortFlag(), fst::ListOrder::FinishClassFirst);
        fittings::ui::FrmJoinerySortConditions d2;
        d2.Option1[1]->click();
        d2.OKButton->click();
        EXPECT_EQ(d2.sortFlag(), fst::ListOrder::InsideOutsideFirst);
        fittings::ui::FrmJoinerySortConditions d3;
        d3.Option1[1]->click();
        d3.CancelButton->click();
        EXPECT_EQ(d3.sortFlag(), std::nullopt);
    }
    db()->execute(QStringLiteral("UPDATE O_建具拾１ SET 本体科目コード = '020' WHERE キー１ = 3"));
    // Type fittings beside the floor-wise ones, cost items 010 and 020.
    db()->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
    db()->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 1)"));
    for (const auto& [key, symbol, cost] : {std::tuple{1, "TB1", "010"}, {2, "TA1", "020"}})
        db()->execute(QStringLiteral("INSERT INTO O_建具拾1TYPE (区分, 連番, 枝番, 建具記号, 仕上区分ｺｰﾄﾞ, 内外, 本体科目コード, "
                                     "本体集計コード, キー１, キー２) VALUES ('C1', ?, 0, ?, 0, '0', ?, '01', ?, ?)"),
                      {key, QString::fromUtf8(symbol), QString::fromUtf8(cost), key, key});
    // Fitting summaries by floor without divisions: the floor check applies.
    // The size text of W and H asked for, W1,800×H2,000.
    db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = '1', V4_Opt_階別指示 = NULL, "
                                 "V4_Opt_11 = 0, V4_Opt_12 = 1, V4_Opt_13 = 1"));
    db()->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TATKIGO_WH_SUNPO'"));
    db()->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TATKIGO_WH_SUNPO', 1)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    fittings::editor::Editor& e = w->editor();
    // The floor column offers the outline's floors.
    EXPECT_EQ(w->body2View()->gridModel()->cellType(fst::Hontai2Col::Floor, 1).kind, platform::CellKind::ComboBox);
    moveToFittingRow(*w, 2);
    ASSERT_EQ(e.currentRow(), 2);
    // Finish class, 内外 (共用 first), then the cost item descending: KV1 before SD1.
    ASSERT_TRUE(e.sort(fst::ListOrder::FinishClassFirst)) << boxes().toStdString();
    EXPECT_EQ(e.currentRow(), 3);
    EXPECT_EQ(w->body1View()->gridModel()->text(fst::Hontai1Col::Symbol, 1), QStringLiteral("SD1"));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT RTRIM(建具記号), キー２, 連番 FROM O_建具拾１ ORDER BY キー２"))),
              lines({"AW1|1|1", "KV1|2|2", "SD1|3|3"}));
    EXPECT_FALSE(e.sort(fst::ListOrder::Key2));
    // The sort wants the fitting shown to have a symbol: a new one is refused
    // before the dialog opens.
    EXPECT_TRUE(e.readyToSort());
    const int sorted = e.currentRow();
    w->button(QStringLiteral("SSCmd_TateguAdd"))->click();
    ASSERT_NE(e.currentRow(), sorted);
    messages_->clear();
    w->button(QStringLiteral("SSCmd_Sort"))->click();
    EXPECT_EQ(boxes(), QStringLiteral("建具記号が未入力です。"));
    moveToFittingRow(*w, sorted);
    ASSERT_EQ(e.currentRow(), sorted);
    messages_->clear();

    // ｶﾞﾗｽ自動 needs a glass row.
    w->mawariView()->gridModel()->setActiveCell(1, 1);
    w->button(QStringLiteral("SSCmd_GlassAuto"))->click();
    EXPECT_EQ(boxes(), QStringLiteral("分類がｶﾞﾗｽの行を1行選択してください．"));
    messages_->clear();

    // A typed material code: six digits, its name from the project's names.
    typeIntoFittingGrid(w->mawariView(), fst::MawariCol::MaterialCode, 3, QStringLiteral("10006"));
    EXPECT_EQ(w->mawariView()->gridModel()->text(fst::MawariCol::MaterialCode, 3), QStringLiteral("010006"));
    EXPECT_EQ(w->mawariView()->gridModel()->text(fst::MawariCol::MaterialName1, 3), QStringLiteral("丁番"));
    // Keys 1 to 7 in 分類 pick by list position: 6 gives 内装, 7 その他.
    for (const auto& [key, cls] : {std::pair{"6", "内装"}, {"7", "その他"}, {"5", "金物"}}) {
        typeIntoFittingGrid(w->mawariView(), fst::MawariCol::Class, 3, QString::fromUtf8(key));
        EXPECT_EQ(w->mawariView()->gridModel()->text(fst::MawariCol::Class, 3), QString::fromUtf8(cls)) << key;
    }
    typeIntoFittingGrid(w->mawariView(), fst::MawariCol::Formula, 3, QStringLiteral("2"));

    // A change of 内外 clears the codes of SD1 and its items, those under the old 内外 too.
    {
        auto c = db();
        for (const auto& [kind, key2, naigai] : {std::tuple{2, 0, "0"}, {3, 1, "0"}, {3, 2, "1"}})
            c->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, "
                                      "細目枝番, 更新) VALUES (?, 0, ?, '   ', ' ', 0, 2, ?, '010', '01', 'X', 1, 0)"),
                       {kind, QString::fromUtf8(naigai), key2});
    }
    typeIntoFittingGrid(w->body1View(), fst::Hontai1Col::Naigai, 1, QStringLiteral("1"));
    EXPECT_EQ(w->body1View()->gridModel()->text(fst::Hontai1Col::Naigai, 1), QStringLiteral("外部"));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE 細目 = 'X'"))), "0");

    // The body cells take the keys of their column: a floor's b and p in
    // capitals, a count with its minus, a summary code its leading zero.
    for (const auto& [g, col, typed, taken] : {std::tuple{w->body2View(), int(fst::Hontai2Col::Floor), "b1x", "B1"},
                                               {w->body2View(), int(fst::Hontai2Col::Floor), "p", "P"},
                                               {w->body2View(), int(fst::Hontai2Col::Skirting), "21", "1"},
                                               {w->body2View(), int(fst::Hontai2Col::Summary), "a1", "01"},
                                               {w->body1View(), int(fst::Hontai1Col::Count), "-2", "-2"},
                                               {w->body1View(), int(fst::Hontai1Col::W), "-9a0", "90"}}) {
        const QString before = g->gridModel()->text(col, 1);
        g->gridModel()->setText(col, 1, QString());
        typeIntoFittingGrid(g, col, 1, QString::fromUtf8(typed));
        EXPECT_EQ(g->gridModel()->text(col, 1), QString::fromUtf8(taken)) << typed;
        g->gridModel()->setText(col, 1, before);
    }

    // W and H typed write the size text into the first specification name.
    typeIntoFittingGrid(w->body1View(), fst::Hontai1Col::W, 1, QStringLiteral("1800"));
    typeIntoFittingGrid(w->body1View(), fst::Hontai1Col::H, 1, QStringLiteral("2000"));
    EXPECT_EQ(w->specView()->gridModel()->text(1, 1), QStringLiteral("W1,800×H2,000"));

    // Floors 1 to 4: 5 is refused, 3 stored.
    typeIntoFittingGrid(w->body2View(), fst::Hontai2Col::Floor, 1, QStringLiteral("5"));
    EXPECT_FALSE(w->closeScreen());
    EXPECT_EQ(boxes(), QStringLiteral("階構成範囲内の階ｺｰﾄﾞを入力してください。"));
    messages_->clear();
    typeIntoFittingGrid(w->body2View(), fst::Hontai2Col::Floor, 1, QStringLiteral("3"));
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 階ｺｰﾄﾞ1 FROM O_建具拾１ WHERE キー１ = 2"))), "3");

    // The type take-off's sorted order is stored too.
    Data_C1S2_Main* t = openEditor(*shell, true);
    ASSERT_NE(t, nullptr) << boxes().toStdString();
    ASSERT_TRUE(t->editor().sort(fst::ListOrder::FinishClassFirst)) << boxes().toStdString();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT RTRIM(建具記号), キー２, 連番 FROM O_建具拾1TYPE ORDER BY キー２"))),
              lines({"TA1|1|1", "TB1|2|2"}));
    EXPECT_TRUE(t->closeScreen()) << boxes().toStdString();
}

// The pickers as the fittings editor asks for them: what it opened, on
// which cost item.
class FittingsPickerProbe : public pickers::PickerCalls {
public:
    void setCallingScreen(QObject*, pickers::PickReceiver* receiver) override { receiver_ = receiver; }
    void setPickContext(pickers::PickSource, const QString&, const QString& kamoku) override { kamoku_ = kamoku; }
    void open(int kind, int source) override { opened << QStringLiteral("%1/%2").arg(kind).arg(source); }
    void unload(const QString& name) override { unloaded << name; }
    pickers::PickReceiver* receiver_ = nullptr;
    QString kamoku_;
    QStringList opened, unloaded;
};

// ﾏｽﾀ参照 (F1) from each grid of the editor: the picker of the cell's kind
// opened on the cost item of Set_PickerKamokuCd; picks land in the recorded
// cell with their codes, names laid over two lines.
TEST_P(FittingsEditorTest, MasterReferencesOpenOnTheLinesCostItemAndPicksLand)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell); // AW1: 塗装, ｶﾞﾗｽ, ｺｰｷﾝｸﾞ under cost item 010
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    EXPECT_EQ(w->receiverForm(), pickers::ReceiverForm::Fittings);
    FittingsPickerProbe probe;
    w->setPickerCalls(&probe);
    platform::GridModel& m = *w->mawariView()->gridModel();
    m.setText(fst::MawariCol::CostItem, 4, QStringLiteral("12")); // a row without class, cost item 12
    const fittings::codec::CostItemDefaults defaults = fst::DefaultsOf(shell->project().options());
    const QString source = QString::number(shell->project().state().sanshoKind == 1 ? pickers::kOpenMaster : pickers::kOpenAdditions);
    const QString master = QString::number(pickers::kOpenMaster);
    struct Case {
        platform::GridView* view;
        int col, row;
        QString opened, kamoku;
    };
    const Case cases[] = {
        {w->mawariView(), fst::MawariCol::MaterialName1, 2, QStringLiteral("8/") + source, defaults.byClass[2]}, // ｶﾞﾗｽ: its default
        {w->mawariView(), fst::MawariCol::SpecName2, 4, QStringLiteral("9/") + source, QStringLiteral("012")},
        {w->mawariView(), fst::MawariCol::MaterialCode, 5, QStringLiteral("8/") + source, QStringLiteral("010")}, // the body's
        {w->mawariView(), fst::MawariCol::UnitName, 1, QStringLiteral("10/") + master, QString()},
        {w->listView(), fst::ListCol::SpecName1, 3, QStringLiteral("9/") + source, QStringLiteral("010")}, // the fitting shown's
        {w->body2View(), fst::Hontai2Col::CostItem, 1, QStringLiteral("3/") + source, defaults.body},
        {w->body2View(), fst::Hontai2Col::Summary, 1, QStringLiteral("5/") + source, QString()},
        {w->materialView(), 2, 1, QStringLiteral("8/") + source, QStringLiteral("010")},
        {w->body1View(), fst::Hontai1Col::W, 1, QString(), QString()}, // no picker
        {w->mawariView(), fst::MawariCol::Formula, 1, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view->objectName().toStdString() + " " + std::to_string(c.col));
        probe.opened.clear();
        probe.kamoku_ = QStringLiteral("-");
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(c.view, &in);
        c.view->gridModel()->setActiveCell(c.col, c.row);
        QTest::keyClick(w, Qt::Key_F1);
        EXPECT_EQ(probe.opened.join(u','), c.opened);
        if (!c.kamoku.isEmpty()) {
            EXPECT_EQ(probe.kamoku_, c.kamoku);
        }
        EXPECT_EQ(fittings::editor::PickerKamokuCd(w->editor().grids(), w->editor().names(), defaults, w->focusTag(), c.col, c.row),
                  c.kamoku);
    }

    // Picks through the transfer into the cell recorded last (and again).
    pickers::PickerState state;
    state.setCaller(w, w);
    const auto refer = [&](platform::GridView* v, int col, int row) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(v, &in);
        v->gridModel()->setActiveCell(col, row);
        w->masterReference();
    };
    const QString longName = QStringLiteral("アルミ製建具用ガラリ付き片開き扉セット"); // 40 bytes
    refer(w->mawariView(), fst::MawariCol::MaterialName1, 4);
    pickers::LinkedPick mat;
    mat.code = QStringLiteral("010007");
    mat.kamokuCode = QStringLiteral("010");
    mat.name = longName;
    pickers::Func_name::LinkZairyo_Set(state, mat);
    EXPECT_EQ(m.text(fst::MawariCol::MaterialCode, 4), QStringLiteral("010007"));
    EXPECT_EQ(m.text(fst::MawariCol::CostItem, 4), QStringLiteral("010"));
    EXPECT_EQ(m.text(fst::MawariCol::MaterialName1, 4), longName.left(16));
    EXPECT_EQ(m.text(fst::MawariCol::MaterialName2, 4), longName.mid(16));
    EXPECT_EQ(m.text(fst::MawariCol::CostItemName, 4), w->editor().names().kamokuName(QStringLiteral("010")));
    // A specification picked while the material column is recorded writes nothing.
    pickers::Pick spec;
    spec.pickKind = 9;
    spec.code = QStringLiteral("010099");
    spec.name = QStringLiteral("規格");
    pickers::Func_name::Sansyou_Set(state, spec);
    EXPECT_EQ(m.text(fst::MawariCol::SpecCode, 4), QString());
    refer(w->mawariView(), fst::MawariCol::Unit, 4);
    pickers::Pick unit;
    unit.pickKind = 0;
    unit.code = QStringLiteral("2");
    unit.name = QStringLiteral("ｍ");
    pickers::Func_name::Sansyou_Set(state, unit);
    EXPECT_EQ(m.text(fst::MawariCol::Unit, 4) + u'|' + m.text(fst::MawariCol::UnitName, 4), QStringLiteral("2|ｍ"));
    // The body's cost item: its name and summary list follow.
    platform::GridModel& h2 = *w->body2View()->gridModel();
    refer(w->body2View(), fst::Hontai2Col::CostItem, 1);
    pickers::Pick cost;
    cost.pickKind = 3;
    cost.code = QStringLiteral("010");
    pickers::Func_name::Sansyou_Set(state, cost);
    EXPECT_EQ(h2.text(fst::Hontai2Col::CostItem, 1), QStringLiteral("010"));
    EXPECT_EQ(h2.text(fst::Hontai2Col::CostItemName, 1), w->editor().names().kamokuName(QStringLiteral("010")));
    // The body's further specification line 3.
    refer(w->specView(), 1, 3);
    pickers::LinkedPick kik;
    kik.specification = true;
    kik.code = QStringLiteral("010050");
    kik.name = QStringLiteral("ｔ＝５");
    pickers::Func_name::LinkKikaku_Set(state, kik);
    EXPECT_EQ(w->specView()->gridModel()->text(1, 3), QStringLiteral("ｔ＝５"));
    EXPECT_TRUE(w->editor().changed());
    // The close takes the pickers it opened along: cost item, summary,
    // material and spec (plain and linked) and the units.
    probe.unloaded.clear();
    QPointer<Data_C1S2_Main> closing(w);
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
    EXPECT_TRUE(probe.unloaded.contains(QStringLiteral("tani"))) << probe.unloaded.join(u',').toStdString();
    EXPECT_EQ(probe.unloaded.size(), 6) << probe.unloaded.join(u',').toStdString();
    if (closing)
        closing->setPickerCalls(nullptr);
}

// The close with 学習マスター登録 on: the surroundings' material names learnt
// with their smallest cost item; the widths kept for the next open.
TEST_P(FittingsEditorTest, CloseTeachesTheLearningMasterAndKeepsTheWidths)
{
    MdlAPI_INIFile::PutIniValue(QStringLiteral("学習マスター登録"), QStringLiteral("FLG"), QStringLiteral("1"));
    db()->execute(QStringLiteral("UPDATE O_建具拾２ SET 附属科目コード = '005' WHERE 附属材料名称 = 'ＳＯＰ' AND キー１ = 2"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    platform::db::Connection* basic = shell->project().connections().get(modDBCommon::Shared::KihonJoho);
    if (!basic) {
        ASSERT_TRUE(shell->project().connections().open(shell->project().state(), modDBCommon::Shared::KihonJoho));
        basic = shell->project().connections().get(modDBCommon::Shared::KihonJoho);
    }
    basic->execute(QStringLiteral("DELETE FROM 学習マスター"));
    basic->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('丁番', '999')"));
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    w->mawariView()->gridModel()->setColWidth(fst::MawariCol::MaterialName1, 21.5);
    ASSERT_TRUE(w->closeScreen()) << boxes().toStdString();
    QStringList learnt = testsupport::valueRows(*basic, QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター"), true);
    learnt.sort();
    EXPECT_EQ(lines(learnt), lines({"シーリング|010", "丁番|010", "透明ガラス|010", "ＳＯＰ|005"}));
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示幅"), QString::number(fst::MawariCol::MaterialName1)),
              QStringLiteral("21.5"));
    w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    EXPECT_EQ(w->mawariView()->gridModel()->colWidth(fst::MawariCol::MaterialName1), 21.5);
    MdlAPI_INIFile::PutIniValue(QStringLiteral("学習マスター登録"), QStringLiteral("FLG"), QStringLiteral("0"));
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// Every heading the editor shows fits its column at 100 %: the body grids,
// the two-part names, the surroundings in each preset, and the list in
// both layouts.
TEST_P(FittingsEditorTest, EveryShownHeadingFitsItsColumn)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    fittings::editor::Editor& e = w->editor();
    fst::EditGrids& g = e.grids();
    const auto expectFit = [&](const char* where) {
        const std::pair<const char*, platform::GridModel*> grids[] = {
            {"list", g.list.get()},      {"body1", g.hontai1.get()}, {"body2", g.hontai2.get()},
            {"material", g.hontaiZ.get()}, {"spec", g.hontaiK.get()}, {"surroundings", g.mawari.get()}};
        for (const auto& [name, m] : grids)
            EXPECT_EQ(testsupport::cutHeadings(*m, 1, m->maxCols()), "") << where << " " << name;
    };
    expectFit("opened");
    for (int preset : {1, 3, 4}) {
        e.setDisplayPreset(preset, 1.0);
        expectFit(preset == 1 ? "preset 1" : preset == 3 ? "preset 3" : "preset 4");
    }
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(e.layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    expectFit("batch");
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// With the shell's 増減式チェック on, the editor stays open while a formula
// of the take-off names a fitting that neither take-off holds.
TEST_P(FittingsEditorTest, CloseRefusedWhileATakeoffFormulaNamesAMissingFitting)
{
    db()->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (キー１, キー２, キー３, 増減式) VALUES (999, 1, 1, 'A*B-QQ9:W')"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    messages_->clear();
    EXPECT_FALSE(w->closeScreen());
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("増減式エラー"));
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("増減式に使用している建具記号QQ9がありません。\r登録してください。"));
    // A symbol of this list passes, with its dimension suffix too.
    db()->execute(QStringLiteral("UPDATE O_仕上拾D9TYPE SET 増減式 = 'A*B-AW1:W' WHERE キー１ = 999"));
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// Columns 1 to 26 of a surroundings row joined (what the row buffer carries).
std::string fittingRowText(const platform::GridModel& m, int row)
{
    QStringList t;
    for (int c = 1; c <= fst::MawariCol::SeqNo; ++c)
        t << m.text(c, row);
    return t.join(u'|').toStdString();
}

// The pop-up's row commands on the surroundings (whole rows through the
// row buffer, with undo and redo), F8/F9's display presets, 面積ｾｯﾄ, the
// sealing and skirting buttons, the shape picker in both layouts and the
// grids' selection policy.
TEST_P(FittingsEditorTest, RowCommandsUndoPresetsAndPictureButtons)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    fittings::editor::Editor& e = w->editor();
    platform::GridModel& m = *w->mawariView()->gridModel();
    ASSERT_EQ(m.lastDataRow(), 3);
    const QString tag = fittings::editor::focus::kMawari;
    const auto act = [&](const char* n) { return w->popupMenu()->findChild<QAction*>(QLatin1String(n)); };
    const auto editAct = [&](const char* n) { return w->editMenu()->findChild<QAction*>(QLatin1String(n)); };
    const std::string item1 = fittingRowText(m, 1), item2 = fittingRowText(m, 2), item3 = fittingRowText(m, 3);

    // On a cell the inserts and delete are offered disabled, clear enabled; on whole rows all of them.
    m.setActiveCell(3, 1);
    w->preparePopup(tag);
    EXPECT_TRUE(act("mnu_pop_Insert_SPC")->isVisible());
    EXPECT_FALSE(act("mnu_pop_Insert_SPC")->isEnabled());
    EXPECT_FALSE(act("mnu_pop_Delete")->isEnabled());
    EXPECT_TRUE(act("mnu_pop_Clear")->isEnabled());
    EXPECT_TRUE(act("mnu_pop_NameIn")->isVisible());
    m.setActiveCell(1, 1);
    m.setSelection(platform::CellRange::rows(1, 2));
    w->preparePopup(tag);
    EXPECT_TRUE(act("mnu_pop_Insert_SPC")->isEnabled());
    EXPECT_TRUE(act("mnu_pop_Delete")->isEnabled());
    w->preparePopup(fittings::editor::focus::kBody1);
    EXPECT_FALSE(act("mnu_pop_NameIn")->isVisible());
    EXPECT_FALSE(act("mnu_pop_Delete")->isEnabled());

    // Rows 1 and 2 copied and pasted at row 5: columns 1 to 26, without the line key.
    w->popupCommand(QStringLiteral("mnu_pop_Copy"), tag);
    m.setActiveCell(1, 5);
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), tag);
    EXPECT_EQ(fittingRowText(m, 5), item1);
    EXPECT_EQ(fittingRowText(m, 6), item2);
    EXPECT_EQ(m.text(fst::MawariCol::OldKey2, 5), QString());
    EXPECT_FALSE(m.text(fst::MawariCol::OldKey2, 1).isEmpty());
    // 元に戻す takes the paste back, やり直す brings it again.
    w->editMenu()->popup(QPoint(0, 0));
    EXPECT_TRUE(editAct("mnu_Edit_Undo")->isEnabled());
    w->editMenu()->hide();
    editAct("mnu_Edit_Undo")->trigger();
    EXPECT_EQ(m.lastDataRow(), 3);
    // Opening 編集 enables the entries the snapshots allow.
    w->editMenu()->popup(QPoint(0, 0));
    EXPECT_TRUE(editAct("mnu_Edit_Redo")->isEnabled());
    w->editMenu()->hide();
    editAct("mnu_Edit_Redo")->trigger();
    EXPECT_EQ(m.lastDataRow(), 6);
    EXPECT_EQ(fittingRowText(m, 6), item2);

    // Two blank rows inserted above row 1 (the selection's rows); deleted
    // again after the question (Cancel keeps them).
    m.setActiveCell(1, 1);
    m.setSelection(platform::CellRange::rows(1, 2));
    w->popupCommand(QStringLiteral("mnu_pop_Insert_SPC"), tag);
    EXPECT_EQ(fittingRowText(m, 3), item1);
    EXPECT_EQ(m.text(fst::MawariCol::Class, 1), QString());
    m.setSelection(platform::CellRange::rows(1, 2));
    messages_->answer(platform::mb::Cancel);
    w->popupCommand(QStringLiteral("mnu_pop_Delete"), tag);
    EXPECT_EQ(fittingRowText(m, 3), item1);
    messages_->answer(platform::mb::OK);
    m.setSelection(platform::CellRange::rows(1, 2));
    w->popupCommand(QStringLiteral("mnu_pop_Delete"), tag);
    EXPECT_EQ(fittingRowText(m, 1), item1);
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("削除を行います．よろしいですか？"));
    messages_->clear();
    // Row 3 cut and inserted above row 1.
    m.setActiveCell(1, 3);
    m.setSelection(platform::CellRange::rows(3, 3));
    w->popupCommand(QStringLiteral("mnu_pop_Cut"), tag);
    EXPECT_EQ(m.text(fst::MawariCol::Class, 3), QString());
    EXPECT_EQ(fittingRowText(m, 4), item1);
    m.setActiveCell(1, 1);
    m.setSelection(platform::CellRange(1, 1));
    w->popupCommand(QStringLiteral("mnu_pop_Insert_Copy"), tag);
    EXPECT_EQ(fittingRowText(m, 1), item3);
    EXPECT_EQ(fittingRowText(m, 2), item1);

    // Whole columns and the sheet are never selected.
    m.setActiveCell(3, 2);
    m.setSelection(platform::CellRange::column(3));
    EXPECT_TRUE(m.selection().isSingleCell());
    m.setSelection(platform::CellRange::all());
    EXPECT_TRUE(m.selection().isSingleCell());

    // F9 shows the codes, F8 the names; each stores its show flags.
    QTest::keyClick(w->mawariView(), Qt::Key_F9);
    EXPECT_FALSE(m.isColHidden(fst::MawariCol::MaterialCode));
    EXPECT_TRUE(m.isColHidden(fst::MawariCol::MaterialName1));
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示項目"), QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示項目"), QStringLiteral("3")), QStringLiteral("0"));
    QTest::keyClick(w->mawariView(), Qt::Key_F8);
    EXPECT_TRUE(m.isColHidden(fst::MawariCol::MaterialCode));
    EXPECT_FALSE(m.isColHidden(fst::MawariCol::MaterialName1));
    EXPECT_TRUE(m.isColHidden(fst::MawariCol::CostItem));
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示項目"), QStringLiteral("10")), QStringLiteral("0"));

    // 面積ｾｯﾄ and the sealing buttons write their formulas into the active row.
    const platform::GridModel& b2 = *w->body2View()->gridModel();
    m.setActiveCell(fst::MawariCol::Formula, 2);
    w->button(QStringLiteral("Command1"))->click();
    EXPECT_EQ(m.text(fst::MawariCol::Formula, 2), QStringLiteral("W*H"));
    w->findChild<QPushButton*>(QStringLiteral("SSCmd_Gceiling_pic_2"))->click();
    EXPECT_EQ(m.text(fst::MawariCol::Formula, 2), QStringLiteral("2*W+4*H"));
    w->findChild<QPushButton*>(QStringLiteral("SSCmd_Tkeijou_pic_13"))->click();
    w->findChild<QPushButton*>(QStringLiteral("SSCmd_Gceiling_pic_5"))->click();
    EXPECT_EQ(m.text(fst::MawariCol::Formula, 2), QStringLiteral("W*2*3.14"));
    w->button(QStringLiteral("Command1"))->click();
    EXPECT_EQ(m.text(fst::MawariCol::Formula, 2), QStringLiteral("W*W*3.14"));
    w->findChild<QPushButton*>(QStringLiteral("SSCmd_Haba_1"))->click();
    EXPECT_EQ(b2.text(fst::Hontai2Col::Skirting, 1), QStringLiteral("1"));
    w->findChild<QPushButton*>(QStringLiteral("SSCmd_Haba_0"))->click();
    EXPECT_EQ(b2.text(fst::Hontai2Col::Skirting, 1), QString());

    // The shape picker writes into the body, and after a switch into the list's active row.
    w->button(QStringLiteral("SSCmd_TateguShape"))->click();
    fittings::ui::Data_C1S2_TateguShape* picker = w->shapePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isOpen());
    EXPECT_TRUE(picker->windowFlags() & Qt::WindowStaysOnTopHint);
    picker->shapeButton(0)->click();
    EXPECT_EQ(w->body1View()->gridModel()->text(fst::Hontai1Col::Shape, 1), QString());
    picker->shapeButton(3)->click();
    EXPECT_EQ(w->body1View()->gridModel()->text(fst::Hontai1Col::Shape, 1), QStringLiteral("3"));
    picker->skirtingButton(1)->click();
    EXPECT_EQ(b2.text(fst::Hontai2Col::Skirting, 1), QStringLiteral("1"));
    // The formulas typed for the circle no longer fit shape 3: back to W*H.
    m.setText(fst::MawariCol::Formula, 2, QStringLiteral("W*H"));
    e.mawariLeft(fst::MawariCol::Formula, 2);
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(e.layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    EXPECT_FALSE(picker->isOpen());
    EXPECT_TRUE(w->property("BatchView").toBool());
    const platform::GridModel& list = *w->listView()->gridModel();
    EXPECT_FALSE(list.isColHidden(fst::ListCol::SeqNo));
    EXPECT_FALSE(list.isColHidden(fst::ListCol::Login));
    EXPECT_FALSE(list.isColHidden(fst::ListCol::W));
    w->listView()->gridModel()->setActiveCell(1, 2);
    w->button(QStringLiteral("SSCmd_TateguShape"))->click();
    picker->shapeButton(5)->click();
    picker->skirtingButton(1)->click();
    EXPECT_EQ(list.text(fst::ListCol::Shape, 2), QStringLiteral("5"));
    EXPECT_EQ(list.text(fst::ListCol::Skirting, 2), QStringLiteral("1"));
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(e.layout(), fittings::editor::Layout::Normal) << boxes().toStdString();
    EXPECT_TRUE(list.isColHidden(fst::ListCol::W));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１, LTRIM(RTRIM(建具形状)), 巾木指示 FROM O_建具拾１ WHERE キー１ < 3 ORDER BY キー１"))),
              lines({"1|3|1", "2|5|1"}));
    EXPECT_EQ(boxes(), QString());
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
    MdlAPI_INIFile::PutIniValue(QStringLiteral("建具廻り表示項目"), QStringLiteral("2"), QString());
}

// The batch list's cell being edited: a copy takes the cell's text, or a
// finish class's code; a paste writes the cell, a finish class by its code.
TEST_P(FittingsEditorTest, BatchCellsCopiedAndPastedByTheirColumn)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(w->editor().layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    const std::vector<fst::CodeName>& classes = w->editor().names().siageKbn;
    ASSERT_FALSE(classes.empty());
    platform::GridView* v = w->listView();
    platform::GridModel& list = *v->gridModel();
    list.setText(fst::ListCol::FinishClass, 1, classes.front().name);
    const auto edit = [&](int col, int row) {
        v->stopEdit();
        list.setActiveCell(col, row);
        ASSERT_TRUE(v->startEdit());
    };
    QClipboard* clip = QGuiApplication::clipboard();
    edit(fst::ListCol::FinishClass, 1);
    w->popupCommand(QStringLiteral("mnu_pop_Copy"), fittings::editor::focus::kList);
    EXPECT_EQ(clip->text(), classes.front().code);
    edit(fst::ListCol::FinishClass, 2);
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), fittings::editor::focus::kList);
    EXPECT_EQ(list.text(fst::ListCol::FinishClass, 2), classes.front().name);
    edit(fst::ListCol::W, 1);
    w->popupCommand(QStringLiteral("mnu_pop_Copy"), fittings::editor::focus::kList);
    EXPECT_EQ(clip->text(), list.text(fst::ListCol::W, 1));
    ASSERT_FALSE(clip->text().isEmpty());
    edit(fst::ListCol::W, 2);
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), fittings::editor::focus::kList);
    EXPECT_FALSE(v->isEditing());
    EXPECT_EQ(list.text(fst::ListCol::W, 2), list.text(fst::ListCol::W, 1));
    EXPECT_TRUE(w->editor().changed());
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// 編集 while the manual formula box has the focus: 切り取り cuts the
// selection itself (not an earlier equal text), 行削除 empties the box.
TEST_P(FittingsEditorTest, EditMenuOnTheManualFormulaBox)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    QLineEdit* box = w->manualFormulaBox();
    box->setText(QStringLiteral("1+2+1"));
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(box, &in);
    box->setSelection(4, 1);
    const auto run = [&](const char* name) { w->findChild<QAction*>(QLatin1String(name))->trigger(); };
    run("mnu_Cut");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1"));
    EXPECT_EQ(box->text(), QStringLiteral("1+2+"));
    EXPECT_EQ(box->cursorPosition(), 4);
    EXPECT_EQ(w->editor().grids().boxes.manualFormula, QStringLiteral("1+2+"));
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    run("mnu_Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    run("mnu_Delete");
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(w->editor().grids().boxes.manualFormula, QString());
    EXPECT_TRUE(w->editor().changed());
    EXPECT_EQ(boxes(), QString());
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// A 600 × 450 opening with a manual formula: the 総面積 shown is the one
// stored at the first save, and a save of the batch layout, which does not
// show the manual formula, keeps it.
TEST_P(FittingsEditorTest, TheStoredTotalIsTheShownOneWithAManualFormula)
{
    {
        auto c = db();
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        // Without the fittings the fixture's lines that deduct them go too
        // (closing the editor refuses a symbol a formula uses and no fitting has).
        c->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE 増減式 LIKE '%SD1%'"));
    }
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    typeFittingBody(*w, "TK1", "", "600", "450", "0", "1", QStringLiteral("点検口"));
    QLineEdit* manual = w->manualFormulaBox();
    manual->setFocus();
    manual->setText(QStringLiteral("0.12"));
    emit manual->editingFinished();
    const QString shown = w->findChild<QLineEdit*>(QStringLiteral("imTxt_KeisanMensekiSokei"))->text();
    EXPECT_EQ(shown, QStringLiteral("0.39"));
    const auto stored = [&] { return lines(rows(QStringLiteral("SELECT 計算式, 合計数量 FROM O_建具拾１"))); };
    w->button(QStringLiteral("SSCmd_TateguAdd"))->click();
    EXPECT_EQ(stored(), ("0.12|" + shown).toStdString()) << boxes().toStdString();
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(w->editor().layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    EXPECT_EQ(stored(), ("0.12|" + shown).toStdString()) << boxes().toStdString();
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
    EXPECT_EQ(stored(), ("0.12|" + shown).toStdString());
}

// The rows of fitting `key1` in `table`, every column but the keys, the
// row lock, the list place and the calculation's number (detail codes: the
// rows of the fitting kinds 2 and 3).
QStringList fittingRowsBesideKeys(platform::db::Connection& c, const QString& table, long long key1)
{
    QStringList cols;
    for (const auto& col : c.tableColumns(table))
        if (!QStringList{u"キー１"_s, u"連番"_s, u"LOGIN"_s, u"排他区分"_s, u"SEQNO"_s}.contains(col.name) &&
            !(table == u"O_建具拾１" && col.name == u"キー２"))
            cols << col.name;
    const QString kinds = table == u"細目" ? QStringLiteral(" AND (拾い区分 = 2 OR 拾い区分 = 3)") : QString();
    return testsupport::valueRows(c, QStringLiteral("SELECT %1 FROM %2 WHERE キー１ = %3%4 ORDER BY %5")
                                         .arg(cols.join(u", "), table, QString::number(key1), kinds,
                                              table == u"細目" ? u"拾い区分, キー２"_s : u"キー２"_s),
                                  false);
}

// Whole fittings copied from the list with their surroundings, all 49 spec
// lines and their detail codes, pasted between two others (new keys, every
// fitting renumbered), cut and pasted again; a paste that fails midway
// leaves the list and the tables as they were.
TEST_P(FittingsEditorTest, WholeFittingsCopiedCutAndPasted)
{
    {
        auto c = db();
        // KV1 with its 49 further spec lines, SD1's item 2 with two lines and codes.
        QStringList cols{u"キー１"_s, u"キー２"_s}, marks{u"?"_s, u"?"_s};
        platform::db::Params p{3, 0};
        for (int n = 2; n <= 50; ++n) {
            cols << schema::numbered(u"規格名称", n) << schema::numbered(u"規格コード", n);
            marks << u"?"_s << u"?"_s;
            p.push_back(QStringLiteral("規格%1").arg(n));
            p.push_back(QStringLiteral("0100%1").arg(n, 2, 10, QChar(u'0')));
        }
        c->execute(QStringLiteral("INSERT INTO O_建具拾３ (%1) VALUES (%2)").arg(cols.join(u", "), marks.join(u", ")), p);
        c->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格名称３) VALUES (2, 2, 'ｔ＝５', 'ｔ＝６')"));
        c->execute(QStringLiteral("UPDATE O_建具拾２ SET 細目 = '   12' WHERE キー１ = 2 AND キー２ = 2"));
        c->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, 細目枝番, 更新) "
                                  "VALUES (2, 11, '0', 'TAT', '', 0, 2, 0, '010', '01', '   11', 1, 0), "
                                  "(3, 11, '0', 'TAT', '', 0, 2, 2, '010', '01', '   12', 2, 0)"));
    }
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    fittings::editor::Editor& e = w->editor();
    platform::GridModel& list = *w->listView()->gridModel();
    const QString tag = fittings::editor::focus::kList;
    const auto order = [&] {
        return lines(rows(QStringLiteral("SELECT RTRIM(建具記号), キー１, キー２, 連番 FROM O_建具拾１ ORDER BY キー２")));
    };
    const auto listed = [&] {
        QStringList t;
        for (int r = 1; r <= list.lastDataRow(); ++r)
            t << list.text(fst::ListCol::Symbol, r).trimmed();
        return t.join(u' ').toStdString();
    };
    auto c = db();

    // 行挿入（ｺﾋﾟｰ） is offered once fittings are copied.
    list.setActiveCell(1, 1);
    w->preparePopup(tag);
    EXPECT_FALSE(w->popupMenu()->findChild<QAction*>(QStringLiteral("mnu_pop_Insert_Copy"))->isEnabled());
    // All three copied (whole rows), pasted at row 2: between AW1 and SD1.
    list.setSelection(platform::CellRange::rows(1, 3));
    w->popupCommand(QStringLiteral("mnu_pop_Copy"), tag);
    ASSERT_TRUE(e.hasCopiedFittings()) << boxes().toStdString();
    w->preparePopup(tag);
    EXPECT_TRUE(w->popupMenu()->findChild<QAction*>(QStringLiteral("mnu_pop_Insert_Copy"))->isEnabled());
    list.setActiveCell(1, 2);
    list.setSelection(platform::CellRange(1, 2));
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), tag);
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(order(), lines({"AW1|1|1|1", "AW1|4|2|2", "SD1|5|3|3", "KV1|6|4|4", "SD1|2|5|5", "KV1|3|6|6"}));
    EXPECT_EQ(listed(), "AW1 AW1 SD1 KV1 SD1 KV1");
    // The first pasted fitting is shown with this login's row lock.
    EXPECT_EQ(e.currentRow(), 2);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー１ FROM O_建具拾１ WHERE LOGIN IS NOT NULL AND LOGIN <> ''"))), "4");
    for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３", "細目"})
        for (const auto& [from, to] : {std::pair{1, 4}, {2, 5}, {3, 6}}) {
            SCOPED_TRACE(std::string(t) + " " + std::to_string(from));
            EXPECT_EQ(fittingRowsBesideKeys(*c, QString::fromUtf8(t), to), fittingRowsBesideKeys(*c, QString::fromUtf8(t), from));
        }
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 規格名称５０, 規格コード５０ FROM O_建具拾３ WHERE キー１ = 6"))), "規格50|010050");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー２, 細目 FROM 細目 WHERE キー１ = 5 ORDER BY 拾い区分"))), lines({"0|11", "2|12"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾２ WHERE キー１ = 5"))), "2");

    // The copies' sources SD1 and KV1 (rows 5 and 6) cut and pasted at the top.
    list.setActiveCell(1, 5);
    list.setSelection(platform::CellRange::rows(5, 6));
    w->popupCommand(QStringLiteral("mnu_pop_Cut"), tag);
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(listed(), "AW1 AW1 SD1 KV1");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE キー１ = 2"))), "0");
    list.setActiveCell(1, 1);
    list.setSelection(platform::CellRange(1, 1));
    w->popupCommand(QStringLiteral("mnu_pop_Insert_Copy"), tag);
    EXPECT_EQ(order(), lines({"SD1|7|1|1", "KV1|8|2|2", "AW1|1|3|3", "AW1|4|4|4", "SD1|5|5|5", "KV1|6|6|6"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT キー２, 細目 FROM 細目 WHERE キー１ = 7 ORDER BY 拾い区分"))), lines({"0|11", "2|12"}));
    EXPECT_EQ(e.currentRow(), 1);

    // Another login takes SD1 (row 5): its copy is refused by name, the buffer kept.
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = 'suzuki', 排他区分 = 1 WHERE キー１ = 5"));
    list.setActiveCell(1, 5);
    list.setSelection(platform::CellRange::rows(4, 5));
    w->popupCommand(QStringLiteral("mnu_pop_Copy"), tag);
    EXPECT_EQ(boxes(), QStringLiteral("「 suzuki 」 が編集中です。"));
    messages_->clear();
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = NULL, 排他区分 = NULL WHERE キー１ = 5"));

    // A paste that fails midway (a stray item where the copy's SD1 puts
    // its first one) leaves the list and the tables as they were.
    c->execute(QStringLiteral("INSERT INTO O_建具拾２ (区分, キー１, キー２) VALUES ('C1', 9, 1)"));
    const std::string before = order();
    const QStringList items = rows(QStringLiteral("SELECT キー１, キー２ FROM O_建具拾２ ORDER BY キー１, キー２"));
    const QStringList specs = rows(QStringLiteral("SELECT キー１, キー２ FROM O_建具拾３ ORDER BY キー１, キー２"));
    list.setActiveCell(1, 2);
    list.setSelection(platform::CellRange(1, 2));
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), tag);
    EXPECT_NE(boxes(), QString());
    messages_->clear();
    EXPECT_EQ(order(), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２ FROM O_建具拾２ ORDER BY キー１, キー２")), items);
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２ FROM O_建具拾３ ORDER BY キー１, キー２")), specs);
    EXPECT_EQ(listed(), "SD1 KV1 AW1 AW1 SD1 KV1");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM 細目 WHERE キー１ > 8"))), "0");
    e.release();
}

// 編集's further commands: a first start's display settings, the zoom
// shared with the finish take-off and kept for the next opening, the
// standard widths of both layouts, undo over a clear, 細目ｸﾘｱ on the list
// and on the surroundings, and the sort entry.
TEST_P(FittingsEditorTest, ZoomStandardWidthsAndDetailCodes)
{
    db()->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, 細目枝番, 更新) "
                                 "VALUES (2, 11, '0', 'TAT', '', 0, 1, 0, '010', '01', '   11', 1, 0), "
                                 "(3, 11, '0', 'TAT', '', 0, 1, 1, '010', '01', '   12', 2, 0), "
                                 "(3, 11, '0', 'TAT', '', 0, 1, 2, '010', '01', '   13', 3, 0), "
                                 "(2, 11, '0', 'TAT', '', 0, 2, 0, '010', '01', '   21', 1, 0)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    const auto ini = [](const char* section, int key) {
        return MdlAPI_INIFile::GetIniValue(QString::fromUtf8(section), QString::number(key)).toStdString();
    };
    // The first start wrote every key: name entry, the list's preset 1, body grid 2's widths, the colours.
    EXPECT_EQ(ini("建具廻り表示項目", 2) + ini("建具廻り表示項目", 3) + ini("建具廻り表示項目", 27), "010");
    EXPECT_EQ(ini("建具廻り表示幅", 16), "16.25");
    EXPECT_EQ(ini("建具一括表示項目", 24) + ini("建具一括表示項目", 25), "10");
    EXPECT_EQ(ini("建具一括表示幅", 24), "5.125");
    EXPECT_EQ(ini("建具本体2表示幅", 8), "5"); // SEQNO
    EXPECT_EQ(ini("建具色セル", 1) + "|" + ini("建具色セル", 4), "13290239|13750737");
    EXPECT_FALSE(ini("建具色ボタン", 3).empty());
    platform::GridModel& m = *w->mawariView()->gridModel();
    EXPECT_TRUE(m.isColHidden(fst::MawariCol::MaterialCode));
    EXPECT_EQ(m.colWidth(fst::MawariCol::Formula), 16.25);

    // 200 %, then 50 %: half the standard width, not a quarter; stored for every zoomed screen.
    const auto zoomTo = [&](int i) {
        w->viewMenu()->findChild<QAction*>(QStringLiteral("mnu_ViewZoom_%1").arg(i))->trigger();
    };
    zoomTo(6);
    EXPECT_EQ(m.colWidth(fst::MawariCol::Formula), 32.5);
    zoomTo(0);
    EXPECT_EQ(m.colWidth(fst::MawariCol::Formula), 8.125);
    EXPECT_EQ(func::Get_IniZoom(QStringLiteral("ズーム")), 0);
    EXPECT_TRUE(w->viewMenu()->findChild<QAction*>(QStringLiteral("mnu_ViewZoom_0"))->isChecked());
    // The shell's zoom reaches the editor while it is the active screen.
    shell->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    EXPECT_TRUE(w->zoomsItself());

    // 通常画面の列幅を標準に戻す in code entry: the code flags, their widths
    // stored at 100 % and shown at the zoom.
    QTest::keyClick(w->mawariView(), Qt::Key_F9);
    w->editMenu()->findChild<QAction*>(QStringLiteral("mnu_TujouStdColWidth"))->trigger();
    EXPECT_EQ(ini("建具廻り表示項目", 2) + ini("建具廻り表示項目", 3), "10");
    EXPECT_EQ(ini("建具廻り表示幅", 16), "40");
    EXPECT_EQ(m.colWidth(fst::MawariCol::Formula), 20);
    // 列幅を標準に戻す: the list's preset 1, stored at 100 %.
    MdlAPI_INIFile::PutIniValue(QStringLiteral("建具一括表示項目"), QStringLiteral("3"), QStringLiteral("0"));
    w->viewMenu()->findChild<QAction*>(QStringLiteral("mnu_StdColWidth"))->trigger();
    EXPECT_EQ(ini("建具一括表示項目", 3) + "|" + ini("建具一括表示幅", 1), "1|8");

    // Undo takes back a clear of whole surroundings rows, and leaves the
    // column widths as they are shown.
    const std::string row2 = fittingRowText(m, 2);
    m.setActiveCell(1, 2);
    m.setSelection(platform::CellRange::rows(2, 2));
    w->popupCommand(QStringLiteral("mnu_pop_Clear"), fittings::editor::focus::kMawari);
    EXPECT_EQ(m.text(fst::MawariCol::MaterialName1, 2), QString());
    w->editMenu()->popup(QPoint(0, 0));
    w->editMenu()->hide();
    w->editMenu()->findChild<QAction*>(QStringLiteral("mnu_Edit_Undo"))->trigger();
    EXPECT_EQ(fittingRowText(m, 2), row2);
    w->editMenu()->popup(QPoint(0, 0));
    w->editMenu()->hide();
    w->editMenu()->findChild<QAction*>(QStringLiteral("mnu_Edit_Redo"))->trigger();
    EXPECT_EQ(m.text(fst::MawariCol::MaterialName1, 2), QString());
    w->editMenu()->popup(QPoint(0, 0));
    w->editMenu()->hide();
    w->editMenu()->findChild<QAction*>(QStringLiteral("mnu_Edit_Undo"))->trigger();
    EXPECT_EQ(fittingRowText(m, 2), row2);
    EXPECT_EQ(m.colWidth(fst::MawariCol::Formula), 20);
    messages_->clear();

    // 細目ｸﾘｱ on a cell of surroundings row 2: widened to the row, asked, that line's code cleared.
    const auto codes = [&] {
        return lines(rows(QStringLiteral("SELECT キー１, キー２, 細目 FROM 細目 ORDER BY キー１, 拾い区分, キー２")));
    };
    m.setActiveCell(3, 2);
    m.setSelection(platform::CellRange(3, 2));
    messages_->answer(platform::mb::Cancel);
    w->preparePopup(fittings::editor::focus::kMawari);
    w->popupMenu()->findChild<QAction*>(QStringLiteral("mnu_pop_SaiCrear"))->trigger();
    EXPECT_EQ(boxes(), QStringLiteral("選択している建具廻りの細目をｸﾘｱします"));
    EXPECT_EQ(codes(), lines({"1|0|11", "1|1|12", "1|2|13", "2|0|21"}));
    messages_->clear();
    messages_->answer(platform::mb::OK);
    m.setActiveCell(3, 2);
    m.setSelection(platform::CellRange(3, 2));
    w->preparePopup(fittings::editor::focus::kMawari);
    w->popupMenu()->findChild<QAction*>(QStringLiteral("mnu_pop_SaiCrear"))->trigger();
    EXPECT_EQ(codes(), lines({"1|0|11", "1|1|12", "1|2|", "2|0|21"}));
    // On the list: the fitting SD1 and all its lines.
    platform::GridModel& list = *w->listView()->gridModel();
    list.setActiveCell(1, 2);
    list.setSelection(platform::CellRange::rows(2, 2));
    messages_->clear();
    messages_->answer(platform::mb::OK);
    w->preparePopup(fittings::editor::focus::kList);
    EXPECT_TRUE(w->popupMenu()->findChild<QAction*>(QStringLiteral("mnu_pop_SaiCopy"))->isVisible());
    w->popupMenu()->findChild<QAction*>(QStringLiteral("mnu_pop_SaiCrear"))->trigger();
    EXPECT_EQ(boxes(), QStringLiteral("選択している建具本体と、建具廻りデータの細目をｸﾘｱします"));
    EXPECT_EQ(codes(), lines({"1|0|11", "1|1|12", "1|2|", "2|0|"}));
    messages_->clear();
    EXPECT_NE(w->editMenu()->findChild<QAction*>(QStringLiteral("mnu_Sort")), nullptr);
    EXPECT_NE(w->editMenu()->findChild<QAction*>(QStringLiteral("mnu_SaiCopy")), nullptr);

    // A paste of letters into body 1's width is refused; a number is taken.
    platform::GridModel& b1 = *w->body1View()->gridModel();
    const QString width = b1.text(fst::Hontai1Col::W, 1);
    b1.setActiveCell(fst::Hontai1Col::W, 1);
    b1.setSelection(platform::CellRange(fst::Hontai1Col::W, 1));
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), fittings::editor::focus::kBody1);
    EXPECT_EQ(b1.text(fst::Hontai1Col::W, 1), width);
    QGuiApplication::clipboard()->setText(QStringLiteral("1500"));
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), fittings::editor::focus::kBody1);
    EXPECT_EQ(b1.text(fst::Hontai1Col::W, 1), QStringLiteral("1500"));
    EXPECT_EQ(boxes(), QString());

    // Reopened: the zoom of the last choice, the widths kept as they were shown.
    const double formula = m.colWidth(fst::MawariCol::Formula);
    ASSERT_TRUE(w->closeScreen()) << boxes().toStdString();
    QCoreApplication::processEvents();
    w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    EXPECT_EQ(w->zoom().rate, 0.5);
    EXPECT_EQ(w->mawariView()->gridModel()->colWidth(fst::MawariCol::Formula), formula);
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();

    // Opened at 125 %: the list's standard widths and the surroundings'
    // stored ones times 1.25; a width dragged there is stored at 100 % and
    // reads back the same at 100 % and at 125 %.
    func::Put_IniZoom(3, QStringLiteral("ズーム"));
    const double storedFormula = std::stod(ini("建具廻り表示幅", fst::MawariCol::Formula));
    QCoreApplication::processEvents();
    w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    const std::array<double, 26> standard = fittings::editor::IkkatuDspWidths(1);
    for (int c : {fst::ListCol::Symbol, fst::ListCol::Naigai, fst::ListCol::FinishClass, fst::ListCol::Floor})
        EXPECT_DOUBLE_EQ(w->listView()->gridModel()->colWidth(c), standard[size_t(c)] * 1.25) << c;
    EXPECT_DOUBLE_EQ(w->mawariView()->gridModel()->colWidth(fst::MawariCol::Formula), storedFormula * 1.25);
    w->mawariView()->gridModel()->setColWidth(fst::MawariCol::Formula, 62.5);
    ASSERT_TRUE(w->closeScreen()) << boxes().toStdString();
    EXPECT_EQ(ini("建具廻り表示幅", fst::MawariCol::Formula), "50");
    for (const auto& [zoomIndex, formula] : {std::pair{2, 50.0}, std::pair{3, 62.5}}) {
        func::Put_IniZoom(zoomIndex, QStringLiteral("ズーム"));
        QCoreApplication::processEvents();
        w = openEditor(*shell);
        ASSERT_NE(w, nullptr) << boxes().toStdString();
        EXPECT_DOUBLE_EQ(w->mawariView()->gridModel()->colWidth(fst::MawariCol::Formula), formula) << zoomIndex;
        ASSERT_TRUE(w->closeScreen()) << boxes().toStdString();
    }
    func::Put_IniZoom(2, QStringLiteral("ズーム"));
}

// 画面設定: two columns hidden, a width and a colour changed, kept at the
// next opening; キャンセル writes nothing; a bad stored value reads as its
// preset; the button is off in the batch layout.
TEST_P(FittingsEditorTest, ScreenSettingsAreKept)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    const auto withDialog = [&](const std::function<void(fittings::ui::Data_C1S2_Sub&)>& work) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<fittings::ui::Data_C1S2_Sub*>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            work(*d);
            if (d->isVisible())
                d->reject();
        });
        w->button(QStringLiteral("SSCmd_GamenSettei"))->click();
        EXPECT_TRUE(seen);
    };
    // キャンセル after 全解除: nothing written.
    withDialog([&](fittings::ui::Data_C1S2_Sub& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("建具廻り　画面設定"));
        EXPECT_EQ(d.ListVisible->count(), 20);
        d.findChild<QPushButton*>(QStringLiteral("SSCmd_All_off"))->click();
        EXPECT_EQ(d.ListVisible->item(0)->checkState(), Qt::Unchecked);
        d.SSCmd_Cancel->click();
    });
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示項目"), QStringLiteral("1")), QStringLiteral("1"));
    // 単位 and SEQ hidden, 計算式 20 wide, the name cells in another colour.
    const int rgb = 0x123456;
    withDialog([&](fittings::ui::Data_C1S2_Sub& d) {
        EXPECT_EQ(d.ListVisible->item(8)->text(), QStringLiteral("単位"));
        d.ListVisible->item(8)->setCheckState(Qt::Unchecked);
        d.ListVisible->item(19)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(d.ListVisible->item(13)->text(), QStringLiteral("計算式"));
        d.ListWidth->item(13)->setText(QStringLiteral("20"));
        messages_->answer(rgb);
        d.SSCmd_Color_Cell[0]->click();
        EXPECT_EQ(d.SSCmd_Color_Cell[0]->property("BackColor").toInt(), rgb);
        d.SSCmd_OK->click();
        EXPECT_FALSE(d.isVisible());
    });
    platform::GridModel& m = *w->mawariView()->gridModel();
    const auto expectKept = [&] {
        EXPECT_TRUE(m.isColHidden(fst::MawariCol::UnitName));
        EXPECT_TRUE(m.isColHidden(fst::MawariCol::SeqNo));
        EXPECT_FALSE(m.isColHidden(fst::MawariCol::MaterialName1));
        EXPECT_EQ(m.colWidth(fst::MawariCol::Formula), 20);
        EXPECT_EQ(fittings::editor::ColourValue(m.backColor(fst::MawariCol::MaterialName1, 1)), rgb);
    };
    expectKept();
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具廻り表示項目"), QStringLiteral("14")), QStringLiteral("0"));
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue(QStringLiteral("建具色セル"), QStringLiteral("1")), QString::number(rgb));
    ASSERT_TRUE(w->closeScreen()) << boxes().toStdString();
    QCoreApplication::processEvents();
    w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    platform::GridModel& again = *w->mawariView()->gridModel();
    EXPECT_TRUE(again.isColHidden(fst::MawariCol::UnitName));
    EXPECT_EQ(again.colWidth(fst::MawariCol::Formula), 20);
    EXPECT_EQ(fittings::editor::ColourValue(again.backColor(fst::MawariCol::MaterialName1, 1)), rgb);

    // Values that are no number read as their presets.
    MdlAPI_INIFile::PutIniValue(QStringLiteral("建具廻り表示幅"), QStringLiteral("16"), QStringLiteral("abc"));
    MdlAPI_INIFile::PutIniValue(QStringLiteral("建具色セル"), QStringLiteral("2"), QStringLiteral("red"));
    MdlAPI_INIFile::PutIniValue(QStringLiteral("建具一括表示項目"), QStringLiteral("2"), QString());
    const auto s = fittings::editor::Load_ScreenSettings(fst::Kind::normal(), fittings::editor::Layout::Normal);
    EXPECT_EQ(s.widths[16], QStringLiteral("16.25"));
    EXPECT_EQ(s.cellColours[1], 8454143);
    const auto list = fittings::editor::Load_ScreenSettings(fst::Kind::normal(), fittings::editor::Layout::Batch);
    EXPECT_TRUE(list.shown[2]);
    EXPECT_EQ(list.offered.size(), 19u);

    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(w->editor().layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    EXPECT_FALSE(w->button(QStringLiteral("SSCmd_GamenSettei"))->isEnabled());
    EXPECT_FALSE(w->button(QStringLiteral("SSCmd_TateguSansyo"))->isEnabled());
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// 建具参照: the other fittings' surroundings with their further spec lines
// under their symbols, the fitting shown left out; whole rows copied and
// inserted into the fitting shown; the window's place kept.
TEST_P(FittingsEditorTest, SurroundingsReferenceCopiesRowsIn)
{
    db()->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２, 規格名称３) VALUES (2, 2, 'ｔ＝５', 'ｔ＝６')"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    ASSERT_EQ(w->editor().currentRow(), 1);
    w->button(QStringLiteral("SSCmd_TateguSansyo"))->click();
    fittings::ui::Data_C1S2_Reference* ref = w->reference();
    ASSERT_NE(ref, nullptr) << boxes().toStdString();
    EXPECT_TRUE(ref->isVisible());
    EXPECT_TRUE(ref->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(ref->windowTitle(), QStringLiteral("建具廻り参照"));
    // The program's project picker is connected (another project: the next test).
    EXPECT_TRUE(ref->SSCmd_OtherDB->isEnabled());
    platform::GridModel& g = ref->grid();
    QStringList shown;
    for (int r = 1; r <= g.lastDataRow(); ++r)
        shown << g.text(1, r) + u'|' + g.text(1 + fst::MawariCol::MaterialName1, r) + u'|' + g.text(1 + fst::MawariCol::SpecName1, r);
    // AW1 (shown) is left out; SD1's hinge with its two further lines.
    EXPECT_EQ(lines(shown), lines({"SD1|ＳＯＰ|", "SD1|丁番|", "||ｔ＝５", "||ｔ＝６"}));
    EXPECT_EQ(g.text(1, 0), QStringLiteral("建具記号"));
    EXPECT_EQ(g.text(1 + fst::MawariCol::Formula, 0), QStringLiteral("計算式"));

    // A cell disables the copies; whole rows enable them.
    g.setActiveCell(2, 1);
    g.setSelection(platform::CellRange(2, 1));
    EXPECT_FALSE(ref->SSCmd_Copy->isEnabled());
    g.setActiveCell(1, 2);
    g.setSelection(platform::CellRange::rows(2, 4));
    EXPECT_TRUE(ref->SSCmd_Insert_Copy->isEnabled());
    // Inserted at row 1 of AW1's surroundings: the hinge and its lines, without the symbol.
    platform::GridModel& m = *w->mawariView()->gridModel();
    const std::string first = fittingRowText(m, 1);
    m.setActiveCell(1, 1);
    m.setSelection(platform::CellRange(1, 1));
    ref->SSCmd_Insert_Copy->click();
    EXPECT_EQ(m.text(fst::MawariCol::MaterialName1, 1), QStringLiteral("丁番"));
    EXPECT_EQ(m.text(fst::MawariCol::SpecName1, 2), QStringLiteral("ｔ＝５"));
    EXPECT_EQ(fittingRowText(m, 4), first);
    // コピー, then the editor's paste takes them as rows.
    g.setSelection(platform::CellRange::rows(1, 1));
    ref->SSCmd_Copy->click();
    m.setActiveCell(1, 10);
    m.setSelection(platform::CellRange(1, 10));
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), fittings::editor::focus::kMawari);
    EXPECT_EQ(m.text(fst::MawariCol::MaterialName1, 10), QStringLiteral("ＳＯＰ"));
    EXPECT_EQ(boxes(), QString());

    // Closed: its place kept; a new fitting's row shows nothing.
    ref->SSCmd_Close->click();
    EXPECT_FALSE(ref->isVisible());
    EXPECT_FALSE(func::ReadIni(func::SystemIni(QStringLiteral("TevQzApp.ini")), QStringLiteral("建具参照表示位置"),
                               QStringLiteral("FormHeight"))
                     .isEmpty());
    w->button(QStringLiteral("SSCmd_TateguAdd"))->click();
    ASSERT_EQ(w->editor().currentRow(), 4) << boxes().toStdString();
    w->button(QStringLiteral("SSCmd_TateguSansyo"))->click();
    EXPECT_FALSE(ref->isVisible());
    EXPECT_EQ(boxes(), QString());
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// 他物件参照 of the surroundings reference: the program's project picker
// asked (the window closed meanwhile), every fitting of the chosen project
// shown under its name and copied in; cancelled, nothing comes back; a
// project that cannot be opened says so and shows this project's.
TEST_P(FittingsEditorTest, SurroundingsReferenceOfAnotherProjectThroughThePicker)
{
    ASSERT_EQ(projects::CreateProject(s_, QStringLiteral("他建具"), QStringLiteral("K-02")).outcome,
              projects::NewProjectOutcome::Created)
        << boxes().toStdString();
    closeProject();
    {
        auto other = s_.openDatabase(QStringLiteral("Q80_他建具"));
        testsupport::insertFitting(*other, false, 1, 1, fitting(u"ZW1", u"2", u"", u"1200", u"900", u"1", u"窓"),
                                   {part(u"2", u"010004", u"型板ガラス", u"W*H")});
        other->execute(QStringLiteral("INSERT INTO O_建具拾３ (キー１, キー２, 規格名称２) VALUES (1, 1, 'ｔ＝４')"));
    }
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    w->button(QStringLiteral("SSCmd_TateguSansyo"))->click();
    fittings::ui::Data_C1S2_Reference* ref = w->reference();
    ASSERT_NE(ref, nullptr) << boxes().toStdString();
    ASSERT_TRUE(ref->SSCmd_OtherDB->isEnabled()); // the program's picker
    platform::GridModel& g = ref->grid();
    const auto shown = [&g] {
        QStringList out;
        for (int r = 1; r <= g.lastDataRow(); ++r)
            out << g.text(1, r) + u'|' + g.text(1 + fst::MawariCol::MaterialName1, r) + u'|' +
                       g.text(1 + fst::MawariCol::SpecName1, r);
        return lines(out);
    };
    // The program's picker is frmDoc (its own tests); here one that answers
    // as the user chose, and records what it was asked while the window was hidden.
    struct ScriptedPicker : app::ProjectPicker {
        fittings::ui::Data_C1S2_Reference* ref = nullptr;
        QString answerWith, current;
        bool referenceShown = true, reference = false;
        std::optional<Choice> choose(QWidget*, Purpose purpose, const QString& open) override
        {
            current = open;
            reference = purpose == Purpose::Reference;
            referenceShown = ref->isVisible();
            if (answerWith.isEmpty())
                return std::nullopt;
            return Choice{QString(), answerWith};
        }
    } picker;
    picker.ref = ref;
    w->setProjectPicker(&picker);
    const auto answer = [&picker](const QString& project) { picker.answerWith = project; };
    answer(QStringLiteral("Q80_他建具"));
    ref->SSCmd_OtherDB->click();
    EXPECT_TRUE(picker.reference);
    EXPECT_EQ(picker.current, kDatabase);
    EXPECT_FALSE(picker.referenceShown);
    ASSERT_TRUE(ref->isVisible()) << boxes().toStdString();
    EXPECT_EQ(ref->windowTitle(), QStringLiteral("建具廻り参照[他建具]"));
    EXPECT_EQ(ref->otherDatabase(), QStringLiteral("Q80_他建具"));
    // Every fitting of that project, the one with the shown fitting's key included.
    EXPECT_EQ(shown(), lines({"ZW1|型板ガラス|", "||ｔ＝４"}));
    // Its rows inserted into the fitting shown, the project's own fittings untouched.
    platform::GridModel& m = *w->mawariView()->gridModel();
    const std::string first = fittingRowText(m, 1);
    m.setActiveCell(1, 1);
    m.setSelection(platform::CellRange(1, 1));
    g.setActiveCell(1, 1);
    g.setSelection(platform::CellRange::rows(1, 2));
    ref->SSCmd_Insert_Copy->click();
    EXPECT_EQ(m.text(fst::MawariCol::MaterialName1, 1), QStringLiteral("型板ガラス"));
    EXPECT_EQ(m.text(fst::MawariCol::SpecName1, 2), QStringLiteral("ｔ＝４"));
    EXPECT_EQ(fittingRowText(m, 3), first);
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１ WHERE 建具記号 = 'ZW1'")).toInt(), 0);
    EXPECT_EQ(boxes(), QString());

    // Cancelled: the window stays closed.
    answer(QString());
    ref->SSCmd_OtherDB->click();
    EXPECT_FALSE(ref->isVisible());
    EXPECT_EQ(boxes(), QString());

    // A project that cannot be opened: the message, then this project's fittings but the one shown.
    EXPECT_FALSE(ref->Show_Reference(QString(), {}, QStringLiteral("Q80_他建具")));
    EXPECT_TRUE(ref->Show_Reference(w->activeFittingKey(), {}, QStringLiteral("Q80_無い物件")));
    EXPECT_EQ(boxes(), QStringLiteral("｢Q80_無い物件｣が開けません．処理を中止します．"));
    EXPECT_EQ(ref->windowTitle(), QStringLiteral("建具廻り参照"));
    EXPECT_TRUE(ref->otherDatabase().isEmpty());
    EXPECT_EQ(shown(), lines({"SD1|ＳＯＰ|", "SD1|丁番|"}));
    ref->SSCmd_Close->click();
    messages_->clear();
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// 建具関連ﾏｽﾀｰ from the shell: refused by name while another login holds
// "08"; a set edited on the project (saved at the key switch and at the
// close) is what 廻り自動 then adds in the editor; the multiplier
// normalised; 閉じる refused by more than 49 continuation rows.
TEST_P(FittingsEditorTest, RulesEditorSetsDriveTheAutomaticSurroundings)
{
    using fittings::rules::ui::Frm_Tategukanren_Mst;
    namespace RC = fittings::rules::RuleCol;
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    sys->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('suzuki', ?, '08')"), {kDatabase});
    shell->runCommand(shell::Cmd::TateguMst);
    EXPECT_EQ(shell->findChild<Frm_Tategukanren_Mst*>(), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("「 suzuki 」 が編集中です。"));
    messages_->clear();
    sys->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = 'suzuki'"));

    shell->runCommand(shell::Cmd::TateguMst);
    QPointer<Frm_Tategukanren_Mst> w = shell->findChild<Frm_Tategukanren_Mst*>();
    ASSERT_FALSE(w.isNull()) << boxes().toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("建具関連マスター"));
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    EXPECT_EQ(lines(testsupport::valueRows(*sys, QStringLiteral("SELECT 排他区分 FROM 排他制御 WHERE 排他区分 = '08'"), true)), "08");
    auto& t = w->tabWidgets(0);
    // The key of AW1: 共用, cost item 010, summary 01, no shape, a window.
    t.naigai->setCurrentIndex(2);
    t.costItem->setEditText(QStringLiteral("010"));
    t.summary->setEditText(QStringLiteral("01"));
    platform::GridModel& g = *t.grid->gridModel();
    const auto row = [&](int r, const char* cls, const char* code, const QString& name, const char* formula, const char* mult) {
        g.setText(RC::Class, r, QString::fromUtf8(cls));
        g.setText(RC::MaterialCode, r, QString::fromUtf8(code));
        g.setText(RC::MaterialName1, r, name);
        g.setText(RC::Unit, r, QStringLiteral("2"));
        w->editor().leaveCell(0, RC::Unit, r);
        g.setText(RC::CostItem, r, QStringLiteral("10"));
        w->editor().leaveCell(0, RC::CostItem, r);
        g.setText(RC::Formula, r, QString::fromUtf8(formula));
        g.setText(RC::Multiplier, r, QString::fromUtf8(mult));
        w->editor().leaveCell(0, RC::Multiplier, r);
    };
    row(1, "塗装", "010003", QStringLiteral("ＳＯＰ"), "(W+H)*2", "");
    row(2, "ｶﾞﾗｽ", "010004", QStringLiteral("透明ガラス"), "W*H", "2");
    EXPECT_EQ(g.text(RC::Multiplier, 2), QStringLiteral("2.0"));
    EXPECT_EQ(g.text(RC::CostItem, 2), QStringLiteral("010"));
    // The key switch writes the rows under 共用; 内部 shows its own (none).
    t.naigai->setCurrentIndex(0);
    EXPECT_EQ(g.lastDataRow(), 0);
    const auto stored = [&] {
        return lines(rows(QStringLiteral("SELECT 内外, RTRIM(附属材料名称), 附属倍数 FROM 建具関連ﾏｽﾀｰ WHERE ガラスフラグ = 0 AND "
                                         "本体科目コード = '010' AND 本体集計コード = '01' AND 巾木欠除 = ' ' ORDER BY 内外, 枝番")));
    };
    EXPECT_EQ(stored(), lines({"|ＳＯＰ|", "|透明ガラス|2.0"}));
    t.naigai->setCurrentIndex(2);
    EXPECT_EQ(g.text(RC::MaterialName1, 2), QStringLiteral("透明ガラス"));
    // Fifty rows without a class: 閉じる refuses, the window stays.
    for (int r = 3; r <= 52; ++r)
        g.setText(RC::SpecName1, r, QStringLiteral("規格"));
    w->closeButton()->click();
    EXPECT_FALSE(w.isNull());
    EXPECT_EQ(boxes(), QStringLiteral("複数規格行が４９行を超えています。"));
    messages_->clear();
    g.clearBlock(platform::CellRange::rows(3, 52));
    g.setText(RC::Class, 3, QStringLiteral("ｺｰｷﾝｸﾞ"));
    g.setText(RC::MaterialName1, 3, QStringLiteral("シーリング"));
    g.setText(RC::Formula, 3, QStringLiteral("(W+H)*2"));
    w->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lines(testsupport::valueRows(*sys, QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '08'"), true)), "0");
    EXPECT_EQ(boxes(), QString());

    // 廻り自動 on a fitting of that key adds the three rows.
    Data_C1S2_Main* e = openEditor(*shell);
    ASSERT_NE(e, nullptr) << boxes().toStdString();
    e->button(QStringLiteral("SSCmd_TateguAdd"))->click();
    typeFittingBody(*e, "AW2", "", "1800", "1200", "2", "1", QStringLiteral("アルミサッシ"));
    e->button(QStringLiteral("SSCmd_MawariAuto"))->click();
    const platform::GridModel& m = *e->mawariView()->gridModel();
    QStringList added;
    for (int r = 1; r <= m.lastDataRow(); ++r)
        added << m.text(fst::MawariCol::Class, r) + u'|' + m.text(fst::MawariCol::MaterialName1, r);
    EXPECT_EQ(lines(added), lines({"塗装|ＳＯＰ", "ｶﾞﾗｽ|透明ガラス", "ｺｰｷﾝｸﾞ|シーリング"}));
    EXPECT_TRUE(e->closeScreen()) << boxes().toStdString();
}

// 建具関連ﾏｽﾀｰ from the manager's side: the set lands in Q80_建具ﾏｽﾀｰ, not
// in the project; the lock is given back at the close.
TEST_P(FittingsEditorTest, RulesEditorInMasterMode)
{
    using fittings::rules::ui::Frm_Tategukanren_Mst;
    namespace RC = fittings::rules::RuleCol;
    auto master = s_.openDatabase(mdlChgSQL::kTateguMstDB);
    const int before = master->scalar(QStringLiteral("SELECT COUNT(*) FROM 建具関連ﾏｽﾀｰ")).toInt();
    QWidget caller;
    wiring::showTateguKanrenMaster(s_, &caller);
    QPointer<Frm_Tategukanren_Mst> w = caller.findChild<Frm_Tategukanren_Mst*>();
    ASSERT_FALSE(w.isNull()) << boxes().toStdString();
    EXPECT_EQ(w->mode(), Frm_Tategukanren_Mst::Master);
    auto& t = w->tabWidgets(1);
    w->tabWidget()->setCurrentIndex(1);
    t.door->click();
    t.shapes[3]->click();
    platform::GridModel& g = *t.grid->gridModel();
    g.setText(RC::Class, 1, QStringLiteral("ｺｰｷﾝｸﾞ"));
    g.setText(RC::MaterialName1, 1, QStringLiteral("シーリング"));
    g.setText(RC::Formula, 1, QStringLiteral(".5*W"));
    w->editor().leaveCell(1, RC::Formula, 1);
    EXPECT_EQ(g.text(RC::Formula, 1), QStringLiteral("0.5*W"));
    w->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(master->scalar(QStringLiteral("SELECT COUNT(*) FROM 建具関連ﾏｽﾀｰ")).toInt(), before + 1);
    EXPECT_EQ(lines(testsupport::valueRows(*master, QStringLiteral("SELECT ガラスフラグ, RTRIM(建具形状), 巾木欠除, RTRIM(附属計算式) FROM "
                                                                   "建具関連ﾏｽﾀｰ WHERE RTRIM(附属材料名称) = 'シーリング'"),
                                       true)),
              "1|3|1|0.5*W");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM 建具関連ﾏｽﾀｰ WHERE RTRIM(附属材料名称) = 'シーリング' AND ガラスフラグ = 1"))), "0");
    // The option reset brings the master's sets into the project.
    projects::Opt_SetDefault(s_, *db());
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT RTRIM(建具形状), 巾木欠除 FROM 建具関連ﾏｽﾀｰ WHERE RTRIM(附属材料名称) = 'シーリング' AND "
                                        "ガラスフラグ = 1"))),
              "3|1");
}

// 科目設定 with the bodies' cost item 010, the glass one and 集計先科目２ as
// given, and cost item 010 named 金属製建具工事.
void seedRulesCostItems(platform::db::Connection& c, const QString& glass, const QString& start)
{
    c.execute(QStringLiteral("DELETE FROM 科目設定"));
    c.execute(QStringLiteral("INSERT INTO 科目設定 (建具本体, 建具ガラス, 集計先科目２) VALUES ('010', ?, ?)"), {glass, start});
    c.execute(QStringLiteral("DELETE FROM 科目名称 WHERE 分類2 = '010'"));
    c.execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '010', '000', "
                             "'金属製建具工事')"));
}

// 建具関連ﾏｽﾀｰ opened from the shell (null when it did not open).
fittings::rules::ui::Frm_Tategukanren_Mst* openRulesEditor(MDI_data_main& shell)
{
    shell.runCommand(shell::Cmd::TateguMst);
    return shell.findChild<fittings::rules::ui::Frm_Tategukanren_Mst*>();
}

// The rules grid as typed: each column's keys, the names of typed codes and
// the cells settled on leaving; the tabs start on 集計先科目２ of the
// project; master mode names codes from the name master.
TEST_P(FittingsEditorTest, RulesEditorKeysNamesAndStartCostItem)
{
    using fittings::rules::ui::Frm_Tategukanren_Mst;
    namespace RC = fittings::rules::RuleCol;
    seedRulesCostItems(*db(), QString(), QStringLiteral("010"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    QPointer<Frm_Tategukanren_Mst> w = openRulesEditor(*shell);
    ASSERT_FALSE(w.isNull()) << boxes().toStdString();
    const QString kamoku010 = QStringLiteral("金属製建具工事");
    ASSERT_EQ(w->editor().names().kamokuName(QStringLiteral("010")), kamoku010);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(w->tabWidgets(i).costItem->currentText(), QStringLiteral("010   ") + kamoku010);
        EXPECT_EQ(w->editor().keyOf(i).costItem, QStringLiteral("010"));
    }
    // On the project the cost-item box offers the body cost items of 科目設定
    // only (集計先科目１ is unset here).
    ASSERT_EQ(w->tabWidgets(0).costItem->count(), 2);
    EXPECT_EQ(w->tabWidgets(0).costItem->itemText(1), QStringLiteral("010   金属製建具"));
    // 姿図 opens the elevation master for maintenance under its lock 07.
    auto elevationMaster = newNamedDatabase(mdlChgSQL::kSugatazuMstDB);
    schema::createDatabase(*elevationMaster, schema::databaseLike(schema::kElevationMaster, mdlChgSQL::kSugatazuMstDB));
    QPushButton* sugatazu = w->findChild<QPushButton*>(QStringLiteral("SSCmd_Sugatazu"));
    ASSERT_TRUE(sugatazu->isEnabled());
    sugatazu->click();
    QPointer<fittings::aids::ui::Data_C1S2_Sugatazu> elevation = w->findChild<fittings::aids::ui::Data_C1S2_Sugatazu*>();
    ASSERT_FALSE(elevation.isNull()) << boxes().toStdString();
    EXPECT_EQ(elevation->windowTitle(), QStringLiteral("建具　姿図マスタ編集"));
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    const auto lock07 = [&] { return sys->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '07'")).toInt(); };
    EXPECT_EQ(lock07(), 1);
    elevation->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(elevation.isNull());
    EXPECT_EQ(lock07(), 0);
    EXPECT_FALSE(w->tabWidgets(0).shapes[5]->icon().isNull());
    ASSERT_NE(w->tabWidgets(0).shapePanel->pixmap().cacheKey(), 0);
    const qint64 shape0 = w->tabWidgets(0).shapePanel->pixmap().cacheKey();
    w->tabWidgets(0).shapes[5]->click();
    EXPECT_NE(w->tabWidgets(0).shapePanel->pixmap().cacheKey(), shape0);
    EXPECT_EQ(w->editor().keyOf(0).shape, QStringLiteral("5"));

    platform::GridView* v = w->tabWidgets(0).grid;
    platform::GridModel& g = *v->gridModel();
    const std::vector<fst::CodeName>& units = w->editor().names().tani;
    ASSERT_GE(units.size(), 3u);
    struct Case {
        int col;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {RC::Class, "6", "内装"},        {RC::Class, "7x", "その他"},   {RC::Class, "2", "ｶﾞﾗｽ"},
        {RC::CostItem, "5a", "005"},     {RC::Summary, "1", "01"},      {RC::Unit, "a", "A"},         {RC::Unit, "#", ""},
        {RC::Formula, "w*h+.5", "W*H+0.5"}, {RC::Formula, "(w+h)#2", "(W+H)2"},
        {RC::Multiplier, "1000", "100.0"}, {RC::Multiplier, "99.95", "99.9"}, {RC::Multiplier, ".5", "5.0"},
        {RC::Multiplier, "1.2.3", "1.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.col));
        g.setText(c.col, 3, QString());
        typeIntoFittingGrid(v, c.col, 3, QString::fromUtf8(c.typed));
        v->moveActiveCell(c.col, 4);
        EXPECT_EQ(g.text(c.col, 3), QString::fromUtf8(c.shown));
    }
    // The unit keys are unit codes: the list skips unit 0 (no name), so a
    // key's unit is found by its code, not by its place in the list; the
    // name shown and the code in column 8 agree. A key without a named unit
    // changes nothing.
    ASSERT_TRUE(w->editor().names().taniName(QStringLiteral("0")).isEmpty());
    ASSERT_EQ(w->editor().names().taniName(QStringLiteral("2")), QStringLiteral("㎡"));
    ASSERT_EQ(w->editor().names().taniName(QStringLiteral("4")), QStringLiteral("ヶ所"));
    for (const char* key : {"2", "0", "z", "4", "#"}) {
        SCOPED_TRACE(key);
        const bool named = key[0] == '2' || key[0] == '4';
        const QString before = g.text(RC::UnitName, 3), beforeCode = g.text(RC::Unit, 3);
        typeIntoFittingGrid(v, RC::UnitName, 3, QString::fromUtf8(key));
        EXPECT_EQ(g.text(RC::UnitName, 3), named ? w->editor().names().taniName(QString::fromUtf8(key)) : before);
        EXPECT_EQ(g.text(RC::Unit, 3), named ? QString::fromUtf8(key) : beforeCode);
    }
    EXPECT_EQ(g.text(RC::UnitName, 3), QStringLiteral("ヶ所"));
    // Deleting the unit name (a cleared block) takes its code with it.
    g.setSelection(platform::CellRange(RC::UnitName, 3));
    v->clearBlock();
    EXPECT_EQ(g.text(RC::UnitName, 3), QString());
    EXPECT_EQ(g.text(RC::Unit, 3), QString());
    // A typed material code brings its name (ＳＯＰ is 010 003); a code
    // without a name leaves the name empty; a long name is cut at 32 bytes.
    typeIntoFittingGrid(v, RC::MaterialCode, 5, QStringLiteral("10003"));
    v->moveActiveCell(RC::MaterialCode, 6);
    EXPECT_EQ(g.text(RC::MaterialName1, 5), QStringLiteral("ＳＯＰ"));
    typeIntoFittingGrid(v, RC::MaterialCode, 5, QStringLiteral("999999"));
    v->moveActiveCell(RC::MaterialCode, 6);
    EXPECT_EQ(g.text(RC::MaterialName1, 5), QString());
    g.setText(RC::MaterialName1, 7, QStringLiteral("アルミニウム製引違い窓枠用塗装下地処理"));
    g.setActiveCell(RC::MaterialName1, 7);
    v->moveActiveCell(RC::MaterialName1, 8);
    EXPECT_EQ(g.text(RC::MaterialName1, 7), QStringLiteral("アルミニウム製引違い窓枠用塗装下"));
    EXPECT_EQ(g.text(RC::MaterialName2, 7), QStringLiteral("地処理"));
    // A unit chosen by name gives its code.
    g.setText(RC::UnitName, 8, units[1].name);
    w->editor().change(0, RC::UnitName, 8);
    EXPECT_EQ(g.text(RC::Unit, 8), units[1].code);
    // The right-click menu: on cells the row commands are off and ﾏｽﾀ参照
    // is on only in the name and unit columns; on whole rows everything but
    // ﾏｽﾀ参照 is on. Each item of 編集 has its Ctrl key.
    const auto popupItem = [&](const char* name) -> QAction* {
        for (QAction* a : w->popupMenu()->actions())
            if (a->objectName() == QString::fromUtf8(name))
                return a;
        return nullptr;
    };
    for (const auto& [col, wholeRows, reference, rowCommands] :
         {std::tuple{int(RC::MaterialName1), false, true, false}, {int(RC::Formula), false, false, false},
          {int(RC::UnitName), true, false, true}}) {
        SCOPED_TRACE(col);
        g.setActiveCell(col, 8);
        g.setSelection(wholeRows ? platform::CellRange::rows(8, 8) : platform::CellRange(col, 8));
        w->showPopup();
        ASSERT_NE(popupItem("mnu_pop_Select_In"), nullptr);
        EXPECT_EQ(popupItem("mnu_pop_Select_In")->isEnabled(), reference);
        EXPECT_EQ(popupItem("mnu_pop_Delete")->isEnabled(), rowCommands);
        EXPECT_EQ(popupItem("mnu_pop_Insert_SPC")->isEnabled(), rowCommands);
        EXPECT_TRUE(popupItem("mnu_pop_Copy")->isEnabled());
        EXPECT_TRUE(popupItem("mnu_pop_CodeIn")->isVisible());
    }
    // On the cost-item and summary boxes: ﾏｽﾀ参照 and the clipboard items on,
    // the row commands off, 行追加 and the displays hidden; the items act on
    // the box's text, ｸﾘｱ empties it.
    auto& t0 = w->tabWidgets(0);
    for (QComboBox* box : {t0.costItem, t0.summary}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        box->lineEdit()->setFocus();
        emit box->lineEdit()->customContextMenuRequested(QPoint(2, 2));
        QMenu* shown = w->popupMenu();
        EXPECT_TRUE(shown->isVisible());
        shown->close();
        EXPECT_TRUE(popupItem("mnu_pop_Select_In")->isEnabled());
        for (const char* on : {"mnu_pop_Cut", "mnu_pop_Copy", "mnu_pop_Paste", "mnu_pop_Clear"})
            EXPECT_TRUE(popupItem(on)->isVisible() && popupItem(on)->isEnabled()) << on;
        for (const char* off : {"mnu_pop_Insert_SPC", "mnu_pop_Insert_Copy", "mnu_pop_Delete"})
            EXPECT_TRUE(popupItem(off)->isVisible() && !popupItem(off)->isEnabled()) << off;
        for (const char* hidden : {"mnu_pop_AddRow", "mnu_pop_Line2", "mnu_pop_NameIn", "mnu_pop_CodeIn"})
            EXPECT_FALSE(popupItem(hidden)->isVisible()) << hidden;
    }
    // A cost item that does not start with a code empties the box; no set
    // is kept under such a key.
    t0.costItem->setEditText(QStringLiteral("ab"));
    EXPECT_EQ(t0.costItem->currentText(), QString());
    EXPECT_EQ(w->editor().controls(0).costItem, QString());
    t0.costItem->setEditText(QStringLiteral("010"));
    t0.summary->setEditText(QStringLiteral("01"));
    t0.summary->lineEdit()->selectAll();
    popupItem("mnu_pop_Copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("01"));
    popupItem("mnu_pop_Clear")->trigger();
    EXPECT_EQ(t0.summary->currentText(), QString());
    EXPECT_EQ(w->editor().controls(0).summary, QString());
    popupItem("mnu_pop_Paste")->trigger();
    EXPECT_EQ(t0.summary->currentText(), QStringLiteral("01"));
    const int rowsBefore = g.maxRows();
    w->findChild<QAction*>(QStringLiteral("mnu_AddRow"))->trigger();
    EXPECT_EQ(g.maxRows(), rowsBefore + 20) << "行追加 of 編集 still adds rule rows";
    QFocusEvent gridFocus(QEvent::FocusIn);
    QApplication::sendEvent(t0.grid, &gridFocus);
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("mnu_Insert_SPC"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("mnu_AddRow"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // 行削除 asks first, in the window's own wording.
    messages_->clear();
    g.setSelection(platform::CellRange::rows(8, 8));
    w->findChild<QAction*>(QStringLiteral("mnu_Delete"))->trigger();
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("削除を行います。よろしいですか？"));
    EXPECT_EQ(messages_->calls().back().title, QStringLiteral("削除確認"));
    messages_->clear();
    // Whole rows copied here fill the fittings editor's row clipboard, and
    // rows copied there paste here.
    g.setText(RC::Class, 9, QStringLiteral("1"));
    g.setText(RC::Formula, 9, QStringLiteral("W*H"));
    g.setSelection(platform::CellRange::rows(9, 9));
    w->findChild<QAction*>(QStringLiteral("mnu_Copy"))->trigger();
    w->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    {
        Data_C1S2_Main* f = openEditor(*shell);
        ASSERT_NE(f, nullptr) << boxes().toStdString();
        platform::GridModel& clip = *f->editor().buffer().mawariOnly;
        EXPECT_EQ(clip.lastDataRow(), 1);
        EXPECT_EQ(clip.text(RC::Class, 1), QStringLiteral("1"));
        EXPECT_EQ(clip.text(RC::Formula, 1), QStringLiteral("W*H"));
        clip.setText(RC::Formula, 1, QStringLiteral("W+H"));
        EXPECT_TRUE(f->closeScreen()) << boxes().toStdString();
        QPointer<Frm_Tategukanren_Mst> again = openRulesEditor(*shell);
        ASSERT_FALSE(again.isNull()) << boxes().toStdString();
        platform::GridModel& ag = *again->tabWidgets(0).grid->gridModel();
        // A set read shows the project's cost-item and summary names, not
        // those stored with it.
        const QString summary01 = again->editor().names().syukeiName(QStringLiteral("010"), QStringLiteral("01"));
        const fittings::rules::RuleKey k = again->editor().keyOf(0);
        db()->execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, 巾木欠除, 枝番, "
                                     "附属分類コード, 附属科目コード, 附属科目名称, 附属集計コード, 附属集計名称, 附属計算式, 附属倍数, LOGIN) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 90, '1', '010', '旧科目', '01', '旧集計', 'W', 'x', '')"),
                      {k.glass, k.naigai, k.costItem, k.summary, k.shape, k.skirting});
        again->editor().load();
        const int stale = ag.lastDataRow();
        EXPECT_EQ(ag.text(RC::CostItemName, stale), kamoku010);
        EXPECT_EQ(ag.text(RC::SummaryName, stale), summary01);
        EXPECT_EQ(ag.text(RC::Multiplier, stale), QString());
        again->tabWidgets(0).grid->moveActiveCell(RC::Class, 12);
        ag.setSelection(platform::CellRange::rows(12, 12));
        again->findChild<QAction*>(QStringLiteral("mnu_Paste"))->trigger();
        EXPECT_EQ(ag.text(RC::Class, 12), QStringLiteral("1"));
        EXPECT_EQ(ag.text(RC::Formula, 12), QStringLiteral("W+H"));
        ag.clearAll();
        again->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(again.isNull());
    }

    // Master mode: 000012 is named by the name master's row 000 012; 000000
    // looks nothing up.
    auto names = newNamedDatabase(mdlChgSQL::kMeishoMstDB);
    schema::createDatabase(*names, schema::databaseLike(schema::kNameMasterTemplate, mdlChgSQL::kMeishoMstDB));
    names->execute(QStringLiteral("DELETE FROM 材料名称 WHERE 分類2 = '000' AND 分類3 = '012'"));
    names->execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', '00', '000', '012', "
                                  "'コーナー材  ')"));
    QWidget caller;
    wiring::showTateguKanrenMaster(s_, &caller);
    QPointer<Frm_Tategukanren_Mst> m = caller.findChild<Frm_Tategukanren_Mst*>();
    ASSERT_FALSE(m.isNull()) << boxes().toStdString();
    EXPECT_EQ(m->editor().keyOf(0).costItem, QString());
    platform::GridView* mv = m->tabWidgets(0).grid;
    platform::GridModel& mg = *mv->gridModel();
    typeIntoFittingGrid(mv, RC::MaterialCode, 1, QStringLiteral("12"));
    mv->moveActiveCell(RC::MaterialCode, 2);
    EXPECT_EQ(mg.text(RC::MaterialName1, 1), QStringLiteral("コーナー材"));
    mg.setText(RC::MaterialName1, 1, QStringLiteral("残る"));
    typeIntoFittingGrid(mv, RC::MaterialCode, 1, QStringLiteral("000000"));
    mv->moveActiveCell(RC::MaterialCode, 2);
    EXPECT_EQ(mg.text(RC::MaterialName1, 1), QString());
    // The cost-item cell keeps what was typed in master mode (no names there).
    mg.setText(RC::Multiplier, 2, QStringLiteral("x"));
    m->editor().change(0, RC::Multiplier, 2);
    EXPECT_EQ(mg.text(RC::Multiplier, 2), QStringLiteral("x"));
    mg.clearAll();
    m->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.isNull());
    EXPECT_EQ(boxes(), QString());
}

// ﾏｽﾀ参照 (F1) in 建具関連マスター: the picker of the focused control and
// column, opened on the row's cost item; picks land in the cell recorded
// (names over two lines), in the boxes with the set of their key read.
TEST_P(FittingsEditorTest, RulesEditorPickersOpenAndPicksLand)
{
    using fittings::rules::ui::Frm_Tategukanren_Mst;
    namespace RC = fittings::rules::RuleCol;
    seedRulesCostItems(*db(), QStringLiteral("015"), QStringLiteral("020"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    QPointer<Frm_Tategukanren_Mst> w = openRulesEditor(*shell);
    ASSERT_FALSE(w.isNull()) << boxes().toStdString();
    EXPECT_EQ(w->receiverForm(), pickers::ReceiverForm::TateguKanren);
    FittingsPickerProbe probe;
    w->setPickerCalls(&probe);
    const fittings::codec::CostItemDefaults defaults = fst::DefaultsOf(shell->project().options());
    auto& t0 = w->tabWidgets(0);
    platform::GridModel& g = *t0.grid->gridModel();
    g.setText(RC::Class, 1, QStringLiteral("ｶﾞﾗｽ"));
    g.setText(RC::CostItem, 2, QStringLiteral("12"));
    struct Case {
        QWidget* focus;
        int col, row;
        const char* opened;
        QString kamoku;
    };
    const Case cases[] = {
        {t0.grid, RC::MaterialName1, 1, "8/1", defaults.byClass[2]}, // ｶﾞﾗｽ: its default
        {t0.grid, RC::SpecName2, 2, "9/1", QStringLiteral("012")},
        {t0.grid, RC::MaterialCode, 3, "8/1", defaults.body},
        {t0.grid, RC::UnitName, 1, "10/0", QStringLiteral("-")},
        {t0.grid, RC::Formula, 1, "", QStringLiteral("-")},
        {t0.costItem, 1, 1, "3/1", defaults.byClass[2]}, // the grid's current row (ｶﾞﾗｽ) still decides
        {t0.summary, 1, 1, "5/1", QStringLiteral("-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString() + " " + std::to_string(c.col));
        probe.opened.clear();
        probe.kamoku_ = QStringLiteral("-");
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(c.focus, &in);
        if (c.focus == t0.grid)
            g.setActiveCell(c.col, c.row);
        w->mnu_Select_In_Click();
        EXPECT_EQ(probe.opened.join(u',').toStdString(), c.opened);
        EXPECT_EQ(probe.kamoku_, c.kamoku);
    }
    // The glass tab's code columns open nothing.
    w->tabWidget()->setCurrentIndex(1);
    probe.opened.clear();
    QFocusEvent glassIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(w->tabWidgets(1).grid, &glassIn);
    w->tabWidgets(1).grid->gridModel()->setActiveCell(RC::MaterialCode, 1);
    w->mnu_Select_In_Click();
    EXPECT_TRUE(probe.opened.isEmpty());
    w->tabWidget()->setCurrentIndex(0);

    pickers::PickerState state;
    state.setCaller(w.data(), w.data());
    const auto refer = [&](QWidget* focus, int col, int row) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(focus, &in);
        if (focus == t0.grid)
            g.setActiveCell(col, row);
        w->mnu_Select_In_Click();
    };
    const QString longName = QStringLiteral("アルミ製建具用ガラリ付き片開き扉セット"); // 40 bytes
    refer(t0.grid, RC::MaterialName1, 4);
    pickers::LinkedPick mat;
    mat.code = QStringLiteral("010007");
    mat.kamokuCode = QStringLiteral("010");
    mat.name = longName;
    pickers::Func_name::LinkZairyo_Set(state, mat);
    EXPECT_EQ(g.text(RC::MaterialCode, 4), QStringLiteral("010007"));
    EXPECT_EQ(g.text(RC::CostItem, 4), QStringLiteral("010"));
    EXPECT_EQ(g.text(RC::MaterialName1, 4), longName.left(16));
    EXPECT_EQ(g.text(RC::MaterialName2, 4), longName.mid(16));
    // A specification picked while the material column is recorded writes nothing.
    pickers::Pick spec;
    spec.pickKind = 9;
    spec.code = QStringLiteral("010099");
    spec.name = QStringLiteral("規格");
    pickers::Func_name::Sansyou_Set(state, spec);
    EXPECT_EQ(g.text(RC::SpecCode, 4), QString());
    refer(t0.grid, RC::SpecName1, 4);
    pickers::Func_name::Sansyou_Set(state, spec);
    EXPECT_EQ(g.text(RC::SpecCode, 4) + u'|' + g.text(RC::SpecName1, 4), QStringLiteral("010099|規格"));
    refer(t0.grid, RC::Unit, 4);
    pickers::Pick unit;
    unit.pickKind = 0;
    unit.code = QStringLiteral("2");
    unit.name = QStringLiteral("ｍ");
    pickers::Func_name::Sansyou_Set(state, unit);
    EXPECT_EQ(g.text(RC::Unit, 4) + u'|' + g.text(RC::UnitName, 4), QStringLiteral("2|ｍ"));
    // The cost item picked into its box: shown with its name, the rows
    // shown written under the key they were read with, the new key's read.
    EXPECT_EQ(w->editor().keyOf(0).costItem, QStringLiteral("020"));
    refer(t0.costItem, 1, 1);
    pickers::Pick cost;
    cost.pickKind = 3;
    cost.code = QStringLiteral("010");
    pickers::Func_name::Sansyou_Set(state, cost);
    EXPECT_EQ(t0.costItem->currentText(), QStringLiteral("010   金属製建具工事"));
    EXPECT_EQ(w->editor().keyOf(0).costItem, QStringLiteral("010"));
    EXPECT_EQ(g.lastDataRow(), 0);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 本体科目コード, 附属規格コード, 枝番 FROM 建具関連ﾏｽﾀｰ WHERE 附属材料コード = '010007'"))),
              "020|010099|3"); // the empty row 3 is not stored
    refer(t0.summary, 1, 1);
    pickers::Pick summary;
    summary.pickKind = 5;
    summary.code = QStringLiteral("1");
    pickers::Func_name::Sansyou_Set(state, summary);
    EXPECT_EQ(w->editor().keyOf(0).summary, QStringLiteral("01"));
    // Closing takes the pickers it opened with it (a picker left open has
    // nowhere to hand its picks and keeps the shell from ending).
    probe.unloaded.clear();
    w->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    probe.unloaded.sort();
    EXPECT_EQ(probe.unloaded.join(u',').toStdString(),
              "nt_kamoku_s,nt_link_zairyo_kikaku_s,nt_shukei_s,nt_tekiyo_s,nt_zairyo_s,tani");
}

// Fittings without spec lines or detail codes: copied and pasted, and
// shown by the reference, as the others (no table of them has a row).
TEST_P(FittingsEditorTest, FittingsWithoutSpecLinesOrDetailCodes)
{
    for (const char* t : {"O_建具拾３", "細目"})
        db()->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    platform::GridModel& list = *w->listView()->gridModel();
    list.setActiveCell(1, 2);
    list.setSelection(platform::CellRange::rows(2, 2));
    w->popupCommand(QStringLiteral("mnu_pop_Copy"), fittings::editor::focus::kList);
    list.setActiveCell(1, 1);
    list.setSelection(platform::CellRange(1, 1));
    w->popupCommand(QStringLiteral("mnu_pop_Paste"), fittings::editor::focus::kList);
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT RTRIM(建具記号), キー１ FROM O_建具拾１ ORDER BY キー２"))),
              lines({"SD1|4", "AW1|1", "SD1|2", "KV1|3"}));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT COUNT(*) FROM O_建具拾２ WHERE キー１ = 4"))), "2");
    w->button(QStringLiteral("SSCmd_TateguSansyo"))->click();
    ASSERT_NE(w->reference(), nullptr);
    EXPECT_EQ(boxes(), QString());
    // AW1's three items and SD1's two; the pasted SD1 (shown) is left out.
    EXPECT_EQ(w->reference()->grid().lastDataRow(), 5);
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// The save step deletes the stored fittings whose list row lost its
// symbol, with their items and spec lines, but nothing while another login
// holds a fitting of the list.
TEST_P(FittingsEditorTest, TheSaveStepDeletesFittingsThatLostTheirSymbol)
{
    auto c = db();
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET 建具記号 = NULL WHERE キー１ = 2"));
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = 'suzuki', 排他区分 = 1 WHERE キー１ = 3"));
    dropFromFormulas("SD1");
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    fittings::editor::Editor& e = w->editor();
    ASSERT_EQ(e.currentRow(), 1);
    const auto count = [&](const char* table) {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE キー１ = 2").arg(QString::fromUtf8(table))).toInt();
    };
    const int items = count("O_建具拾２");
    ASSERT_GT(items, 0);
    ASSERT_TRUE(e.saveCurrent()) << boxes().toStdString();
    EXPECT_EQ(count("O_建具拾１"), 1);
    EXPECT_EQ(count("O_建具拾２"), items);
    c->execute(QStringLiteral("UPDATE O_建具拾１ SET LOGIN = NULL, 排他区分 = NULL WHERE キー１ = 3"));
    ASSERT_TRUE(e.saveCurrent()) << boxes().toStdString();
    EXPECT_EQ(count("O_建具拾１"), 0);
    EXPECT_EQ(count("O_建具拾２"), 0);
    EXPECT_EQ(count("O_建具拾３"), 0);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT RTRIM(建具記号) FROM O_建具拾１ ORDER BY キー１"))), lines({"AW1", "KV1"}));
    EXPECT_EQ(boxes(), QString());
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// The editor's aids. 建具廻一括変更 from its button: refused while another
// login has the editor open, else under lock C4; an edit written at the
// close, the lock given back and the editor showing the fitting as written.
TEST_P(FittingsEditorTest, AidsFromTheEditor)
{
    // Fitting summaries per floor: the count window may open.
    db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = '1'"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    ASSERT_EQ(w->editor().currentRow(), 1);
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    const auto held = [&](const char* code) {
        return sys->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = ?"), {QString::fromUtf8(code)}).toInt();
    };
    // ｶﾞﾗｽ自動 takes one glass row: AW1's glass row alone, not a block of two.
    {
        platform::GridModel& m = *w->mawariView()->gridModel();
        ASSERT_EQ(m.text(fst::MawariCol::Class, 2).trimmed(), QStringLiteral("ｶﾞﾗｽ"));
        m.setActiveCell(1, 2);
        m.setSelection(platform::CellRange(1, 2, 1, 3));
        messages_->clear();
        w->button(QStringLiteral("SSCmd_GlassAuto"))->click();
        EXPECT_EQ(boxes(), QStringLiteral("分類がｶﾞﾗｽの行を1行選択してください．"));
        m.setActiveCell(1, 2);
        messages_->clear();
    }
    // 建具記号入力 refused, no lock C3 taken: the outline without its floor
    // make-up, then two bodies of one symbol, floor, 内外 and finish class.
    {
        const struct {
            const char *setup, *undo, *message;
        } refusals[] = {
            {"UPDATE O_共通概要A12 SET 階構成一般 = '  '", "UPDATE O_共通概要A12 SET 階構成一般 = ' 4'",
             "共通概要の階構成（一般） に１～８０を入力してください。"},
            {"UPDATE O_建具拾１ SET 建具記号 = 'AW1', 内外 = (SELECT 内外 FROM O_建具拾１ WHERE キー１ = 1) WHERE キー１ = 3",
             "UPDATE O_建具拾１ SET 建具記号 = 'KV1', 内外 = (SELECT 内外 FROM O_建具拾２ WHERE キー１ = 99) WHERE キー１ = 3",
             "]・[AW1]が\r\n重複しています。"},
        };
        const QString kv1Naigai = rows(QStringLiteral("SELECT 内外 FROM O_建具拾１ WHERE キー１ = 3")).value(0);
        for (const auto& r : refusals) {
            db()->execute(QString::fromUtf8(r.setup));
            messages_->clear();
            w->button(QStringLiteral("SSCmd_TateguKigou"))->click();
            EXPECT_EQ(w->symbolEntry(), nullptr) << r.message;
            EXPECT_EQ(held("C3"), 0);
            EXPECT_TRUE(boxes().endsWith(QString::fromUtf8(r.message))) << boxes().toStdString();
            db()->execute(QString::fromUtf8(r.undo));
        }
        db()->execute(QStringLiteral("UPDATE O_建具拾１ SET 内外 = ? WHERE キー１ = 3"), {kv1Naigai});
        messages_->clear();
    }
    // ﾊﾞｯﾌｧﾃｽﾄ用: the scratch grids in a window of their own.
    w->button(QStringLiteral("SSCmd_Test"))->click();
    ASSERT_NE(w->bufferWindow(), nullptr);
    EXPECT_TRUE(w->bufferWindow()->isVisible());
    EXPECT_EQ(w->bufferWindow()->windowTitle(), QStringLiteral("建具拾い　バッファ画面"));
    EXPECT_EQ(w->bufferWindow()->findChildren<platform::GridView*>().size(), 5);
    w->bufferWindow()->close();
    sys->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('suzuki', ?, '55')"), {kDatabase});
    w->button(QStringLiteral("SSCmd_TateguToso"))->click();
    EXPECT_EQ(w->batchChange(), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("「 suzuki 」 が編集中です。"));
    sys->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = 'suzuki'"));
    messages_->clear();

    w->button(QStringLiteral("SSCmd_TateguToso"))->click();
    fittings::aids::ui::Data_C1S2_Toso* t = w->batchChange();
    ASSERT_NE(t, nullptr) << boxes().toStdString();
    EXPECT_TRUE(t->isVisible());
    // The editor and the shell wait; the pickers, windows of their own, are not blocked.
    EXPECT_EQ(t->windowModality(), Qt::WindowModal);
    EXPECT_EQ(held("C4"), 1);
    EXPECT_TRUE(t->option(0)->isChecked());
    platform::GridModel& g = *t->grid()->gridModel();
    namespace TC = fittings::aids::TosoCol;
    ASSERT_EQ(g.text(TC::Symbol, 1), QStringLiteral("AW1"));
    EXPECT_EQ(g.text(TC::Total, 1), QStringLiteral("12.00"));
    typeIntoFittingGrid(t->grid(), TC::Formula, 1, QStringLiteral("W*H"));
    t->grid()->moveActiveCell(TC::Symbol, 1);
    EXPECT_EQ(g.text(TC::Total, 1), QStringLiteral("4.32"));
    messages_->answer(platform::mb::Yes);
    t->findChild<QPushButton*>(QStringLiteral("SSCmd_Close"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->batchChange(), nullptr);
    EXPECT_EQ(held("C4"), 0);
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 附属計算式, 附属合計数量 FROM O_建具拾２ WHERE キー１ = 1 AND キー２ = 1"))), "W*H|4.32");
    const platform::GridModel& m = *w->mawariView()->gridModel();
    EXPECT_EQ(m.text(fst::MawariCol::Formula, 1), QStringLiteral("W*H"));
    EXPECT_EQ(m.text(fst::MawariCol::Total, 1), QStringLiteral("4.32"));

    // 建具廻一括入力 under lock C5; cancelled, the lock given back.
    w->button(QStringLiteral("SSCmd_TateguIkkatsu"))->click();
    fittings::aids::ui::Data_C1S2_Ikkatsu* entry = w->batchEntry();
    ASSERT_NE(entry, nullptr) << boxes().toStdString();
    EXPECT_EQ(entry->windowModality(), Qt::WindowModal);
    EXPECT_EQ(held("C5"), 1);
    EXPECT_EQ(entry->model().list().text(fittings::aids::IkkatsuCol::Symbol, 1), QStringLiteral("AW1"));
    entry->findChild<QPushButton*>(QStringLiteral("SSCmd_Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->batchEntry(), nullptr);
    EXPECT_EQ(held("C5"), 0);

    // 建具記号入力 under lock C3; cancelled, the lock given back.
    w->button(QStringLiteral("SSCmd_TateguKigou"))->click();
    fittings::aids::ui::Data_C1S2_SymbolJoinery* symbols = w->symbolEntry();
    ASSERT_NE(symbols, nullptr) << boxes().toStdString();
    EXPECT_EQ(held("C3"), 1);
    symbols->findChild<QPushButton*>(QStringLiteral("SSCmd_SymbolJoinery_Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->symbolEntry(), nullptr);
    EXPECT_EQ(held("C3"), 0);
    // Its 階別数量入力 takes C3 over; ｷｬﾝｾﾙ there gives it back.
    w->button(QStringLiteral("SSCmd_TateguKigou"))->click();
    ASSERT_NE(w->symbolEntry(), nullptr) << boxes().toStdString();
    w->symbolEntry()->quantityButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->symbolEntry(), nullptr);
    fittings::aids::ui::Data_C1S2_FloorAnotherQuantity* floors = w->floorQuantity();
    ASSERT_NE(floors, nullptr) << boxes().toStdString();
    EXPECT_TRUE(floors->isVisible());
    EXPECT_EQ(held("C3"), 1);
    floors->findChild<QPushButton*>(QStringLiteral("SSCmd_FloorAnotherQuantity_Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->floorQuantity(), nullptr);
    EXPECT_EQ(held("C3"), 0);

    // 姿図マスタ参照 beside the editor: 選択 of drawing 1 names the body and
    // appends its 塗装 line, which takes the painting coefficient as 倍数.
    auto elevation = newNamedDatabase(QString::fromUtf16(schema::kElevationMaster));
    schema::createDatabase(*elevation, schema::databaseLike(schema::kElevationMaster, QString::fromUtf16(schema::kElevationMaster)));
    elevation->execute(QStringLiteral("INSERT INTO 姿図ﾏｽﾀｰ (姿図番号, 建具廻連番, 建具材料名称１, 建具材料名称３, 面指示, 建具塗装係数, 材料区分, "
                                      "附属材料名称, 単位, 計算式) VALUES (1, 1, '片開き戸', '鋼製', '両面', '15', '1', 'ＳＯＰ', '2', 'W*H')"));
    w->button(QStringLiteral("SSCmd_SugataZu"))->click();
    fittings::aids::ui::Data_C1S2_Sugatazu* drawings = w->elevationReference();
    ASSERT_NE(drawings, nullptr) << boxes().toStdString();
    EXPECT_EQ(drawings->windowTitle(), QStringLiteral("建具　姿図マスタ参照"));
    const platform::GridModel& sm = *w->mawariView()->gridModel();
    const int before = sm.lastDataRow();
    messages_->answer(platform::mb::OK);
    messages_->answer(platform::mb::OK);
    drawings->selectButton()->click();
    ASSERT_EQ(sm.lastDataRow(), before + 1) << boxes().toStdString();
    EXPECT_EQ(sm.text(fst::MawariCol::MaterialName1, before + 1), QStringLiteral("ＳＯＰ"));
    EXPECT_EQ(sm.text(fst::MawariCol::Multiplier, before + 1), QStringLiteral("1.5"));
    EXPECT_EQ(w->editor().grids().hontaiZ->text(1, 1), QStringLiteral("片開き戸"));
    // The add-data key: refused while another login maintains the master;
    // else the fitting's surroundings become drawing 1 (no formula).
    const auto drawing1 = [&] {
        return lines(testsupport::valueRows(*elevation, QStringLiteral("SELECT 建具廻連番, RTRIM(附属材料名称), 計算式 FROM 姿図ﾏｽﾀｰ "
                                                                       "WHERE 姿図番号 = 1 ORDER BY 建具廻連番")));
    };
    sys->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('suzuki', 'Q80_姿図ﾏｽﾀｰ', '07')"));
    messages_->clear();
    emit drawings->addDataAsked(1);
    EXPECT_EQ(boxes(), QStringLiteral("「 suzuki 」 が編集中です。"));
    EXPECT_EQ(drawing1(), "1|ＳＯＰ|W*H");
    sys->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = 'suzuki'"));
    messages_->answer(platform::mb::OK);
    emit drawings->addDataAsked(1);
    QStringList expected;
    for (int r = 1; r <= sm.lastDataRow(); ++r)
        expected << QString::number(r) + u'|' + sm.text(fst::MawariCol::MaterialName1, r).trimmed() + u'|';
    EXPECT_EQ(drawing1(), lines(expected));
    // The aids and the batch layout wait while the elevation master is open.
    for (const char* aid : {"SSCmd_TateguIkkatsu", "SSCmd_TateguKigou", "SSCmd_TateguToso", "SSCmd_GamenChange"}) {
        messages_->clear();
        w->button(QString::fromUtf8(aid))->click();
        EXPECT_EQ(boxes(), QStringLiteral("姿図マスタ参照画面が開いています．")) << aid;
        EXPECT_EQ(held("C3") + held("C4") + held("C5"), 0) << aid;
    }
    EXPECT_EQ(w->batchEntry(), nullptr);
    EXPECT_EQ(w->symbolEntry(), nullptr);
    EXPECT_EQ(w->batchChange(), nullptr);
    EXPECT_EQ(w->editor().layout(), fittings::editor::Layout::Normal);
    drawings->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->elevationReference(), nullptr);

    // F5 on the specification name of the batch layout: the multi-line
    // window on that fitting, the editor waiting; picked names land in the
    // active line, 登録 stores them with their codes and the list shows line 1.
    messages_->clear();
    w->button(QStringLiteral("SSCmd_GamenChange"))->click();
    ASSERT_EQ(w->editor().layout(), fittings::editor::Layout::Batch) << boxes().toStdString();
    for (const auto& [name, enabled] : {std::pair{"SSCmd_TateguKigou", false}, {"SSCmd_TateguToso", false},
                                        {"SSCmd_TateguIkkatsu", false}, {"SSCmd_TateguAdd", false},
                                        {"SSCmd_TateguShape", true}, {"SSCmd_SugataZu", true}})
        EXPECT_EQ(w->button(QString::fromUtf8(name))->isEnabled(), enabled) << name;
    platform::GridView* list = w->listView();
    list->gridModel()->setActiveCell(fst::ListCol::SpecName1, 1);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(list, &in);
    QTest::keyClick(w, Qt::Key_F5);
    auto* spec = shell->findChild<fittings::aids::ui::Data_C1S2_StandardsMultipleLines*>();
    ASSERT_NE(spec, nullptr) << boxes().toStdString();
    EXPECT_TRUE(spec->isVisible());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(spec->windowTitle(), QStringLiteral("規格複数行入力画面"));
    EXPECT_EQ(spec->symbolLabel()->text(), QStringLiteral("AW1"));
    EXPECT_EQ(spec->sizeLabel()->text(), QStringLiteral("1800 × 1200"));
    spec->grid()->gridModel()->setActiveCell(1, 1);
    spec->takePick({9, QStringLiteral("000123"), QStringLiteral("ｔ＝８"), pickers::PickSource::Master, QStringLiteral("nm_kikaku_s")});
    spec->grid()->gridModel()->setActiveCell(1, 2);
    spec->takeLinkedPick({true, QStringLiteral("010124"), QStringLiteral("網入り"), QStringLiteral("010"), pickers::PickSource::Master});
    spec->findChild<QPushButton*>(QStringLiteral("CloseCmd"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(list->gridModel()->text(fst::ListCol::SpecName1, 1), QStringLiteral("ｔ＝８"));
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 本体規格名称 FROM O_建具拾１ WHERE キー１ = 1"))), "ｔ＝８");
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 規格名称２, 規格コード２ FROM O_建具拾３ WHERE キー１ = 1 AND キー２ = 0"))), "網入り|010124");
    EXPECT_EQ(boxes(), QString());
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}


// A project whose fitting summaries go by building type: 建具記号入力 of
// the ordinary take-off offers ﾀｲﾌﾟ別数量入力, and the count window it hands
// over to has a column per building type on the ordinary tables.
TEST_P(FittingsEditorTest, BatchEntryOpensOnAProjectWithoutFittings)
{
    for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３"})
        db()->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    messages_->clear();
    w->button(QStringLiteral("SSCmd_TateguIkkatsu"))->click();
    fittings::aids::ui::Data_C1S2_Ikkatsu* entry = w->batchEntry();
    EXPECT_FALSE(boxes().contains(QStringLiteral("EOF"))) << boxes().toStdString();
    ASSERT_NE(entry, nullptr) << boxes().toStdString();
    entry->findChild<QPushButton*>(QStringLiteral("SSCmd_Cancel"))->click();
    QCoreApplication::processEvents();
    // 建具廻一括変更 says that there is nothing to change.
    messages_->clear();
    w->button(QStringLiteral("SSCmd_TateguToso"))->click();
    EXPECT_EQ(boxes(), QStringLiteral("建具廻のデータが存在しません。"));
    EXPECT_EQ(w->batchChange(), nullptr);
}

TEST_P(FittingsEditorTest, TheOrdinaryTakeOffCountsByTypeWhenSummariesGoByType)
{
    db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2', V4_Opt_階別科目別集計建具 = '1'"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    w->button(QStringLiteral("SSCmd_TateguKigou"))->click();
    ASSERT_NE(w->symbolEntry(), nullptr) << boxes().toStdString();
    EXPECT_EQ(w->symbolEntry()->quantityButton()->text().toStdString(), "ﾀｲﾌﾟ別数量入力");
    w->symbolEntry()->quantityButton()->click();
    QCoreApplication::processEvents();
    fittings::aids::ui::Data_C1S2_FloorAnotherQuantity* counts = w->floorQuantity();
    ASSERT_NE(counts, nullptr) << boxes().toStdString();
    EXPECT_EQ(counts->windowTitle().toStdString(), "ﾀｲﾌﾟ別数量入力画面");
    EXPECT_TRUE(counts->model().typeMode());
    EXPECT_FALSE(counts->model().kind().type);
    counts->findChild<QPushButton*>(QStringLiteral("SSCmd_FloorAnotherQuantity_Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->floorQuantity(), nullptr);
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
}

// 建具拾い（旧画面） from the shell's 拾い menu: the fittings editor is
// refused while it is open, and it while the editor is; a fitting with
// painting, caulking and hardware typed under the tabs calculates to the
// quantities the window showed, the fixture's fittings (rows the window
// cannot express) calculate as before, and the editor shows the new one.
TEST_P(FittingsEditorTest, TheOlderWindowFromTheMenuCalculatesToWhatItShowed)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QAction* item = shell->action(QStringLiteral("mnu_TATEGU_HIROI_OLD"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("建具拾い（旧画面）..."));
    item->trigger();
    auto* w = fittings::older::ui::Data_C1S2::find(*shell->mdiArea);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    EXPECT_EQ(w->Txt_Kigou->text(), QStringLiteral("AW1"));
    messages_->clear();
    shell->runCommand(shell::Cmd::TateguHiroi);
    EXPECT_EQ(Data_C1S2_Main::find(*shell->mdiArea, fst::Kind::normal()), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("「 ") + s_.loginName + QStringLiteral(" 」 が編集中です。"));

    // Its 拾い menu runs the shell's own commands; 建具拾い stays off.
    QAction* own = w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_TATEGU_HIROI"));
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->isEnabled());
    const int windows = int(shell->mdiArea->subWindowList().size());
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnu_KYOUTUU_GAIYOU"))->trigger();
    EXPECT_EQ(int(shell->mdiArea->subWindowList().size()), windows + 1) << boxes().toStdString();
    // Its ｳｨﾝﾄﾞｳ menu arranges the shell's windows.
    auto* ownSub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(ownSub, nullptr);
    w->menuBar()->findChild<QAction*>(QStringLiteral("mnuWindowTileV"))->trigger();
    EXPECT_FALSE(ownSub->isMaximized());
    if (auto* sub = shell->mdiArea->subWindowList().last(); sub && sub->widget() != w)
        sub->close();
    QCoreApplication::processEvents();
    messages_->clear();
    ASSERT_TRUE(w->chooseRow(w->SpS2->rowCount() - 1));
    typeOlderBodyNW1(*w);
    namespace M = fittings::older::ui::MeiCol;
    const auto cells = [w](int tab, std::initializer_list<std::pair<int, const char*>> typed) {
        w->TabZ->setCurrentIndex(tab);
        for (const auto& [c, text] : typed)
            w->SpC1MeiEdit->item(0, c)->setText(QString::fromUtf8(text));
        return w->SpC1MeiEdit->item(0, M::Quantity)->text();
    };
    EXPECT_EQ(cells(1, {{M::MaterialName, "ＳＯＰ"}, {M::Unit, "2"}, {M::CostItem, "010"}, {M::Coefficient, "2"}}), QStringLiteral("7.20"));
    EXPECT_EQ(cells(4, {{M::MaterialName, "シーリング"}, {M::Unit, "1"}, {M::CostItem, "010"}, {M::Pattern, "A"}}), QStringLiteral("7.60"));
    EXPECT_EQ(cells(5, {{M::MaterialName, "丁番"}, {M::Unit, "4"}, {M::Count, "3"}}), QStringLiteral("3.00"));
    w->c1n_end->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(fittings::older::ui::Data_C1S2::find(*shell->mdiArea), nullptr) << boxes().toStdString();

    ASSERT_EQ(lines(calculate(*shell)), "計算が終了しました。 印刷処理を開始しますか") << lines(findings());
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 建具記号, 材料区分, 附属材料名称, 数量 FROM C_建具廻 ORDER BY SEQNO"))),
              lines({"AW1|1|ＳＯＰ|12", "AW1|2|透明ガラス|8.64", "AW1|4|シーリング|6", "SD1|1|ＳＯＰ|3.78", "SD1|5|丁番|3",
                     "NW1|1|ＳＯＰ|7.2", "NW1|4|シーリング|7.6", "NW1|5|丁番|3"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 建具記号, 建具面積 FROM C_建具拾 WHERE 建具記号 = 'NW1'"))), "NW1|3.6");

    Data_C1S2_Main* editor = openEditor(*shell);
    ASSERT_NE(editor, nullptr) << boxes().toStdString();
    EXPECT_EQ(editor->editor().grids().list->text(fst::ListCol::Symbol, 4).trimmed(), QStringLiteral("NW1"));
    // While the editor is open the older window's entry is off and opens nothing.
    messages_->clear();
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(fittings::older::ui::Data_C1S2::find(*shell->mdiArea), nullptr);
}

// Glass typed with its width and height in the older window: the current
// editor shows the fitting, leaves it for another and closes, and its
// stored rows stay as they were; the older window then shows the glass
// editable with its sizes.
TEST_P(FittingsEditorTest, SizesTypedInTheOlderWindowSurviveTheEditor)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QAction* older = shell->action(QStringLiteral("mnu_TATEGU_HIROI_OLD"));
    ASSERT_NE(older, nullptr);
    older->trigger();
    auto* w = fittings::older::ui::Data_C1S2::find(*shell->mdiArea);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    ASSERT_TRUE(w->chooseRow(w->SpS2->rowCount() - 1));
    typeOlderBodyNW1(*w);
    namespace M = fittings::older::ui::MeiCol;
    const auto cells = [w](int tab, int row, std::initializer_list<std::pair<int, const char*>> typed) {
        w->TabZ->setCurrentIndex(tab);
        for (const auto& [c, text] : typed)
            w->SpC1MeiEdit->item(row, c)->setText(QString::fromUtf8(text));
        return w->SpC1MeiEdit->item(row, M::Quantity)->text();
    };
    // Painting by a coefficient, glass of its own size with a deduction, hardware by count.
    EXPECT_EQ(cells(1, 0, {{M::MaterialName, "ＳＯＰ"}, {M::Unit, "2"}, {M::CostItem, "010"}, {M::Coefficient, "1.5"}}),
              QStringLiteral("5.40"));
    EXPECT_EQ(cells(2, 0, {{M::MaterialName, "透明ガラス"}, {M::Unit, "2"}, {M::CostItem, "010"}, {M::Width, "500"}, {M::Height, "500"}}),
              QStringLiteral("0.25"));
    EXPECT_EQ(cells(2, 1, {{M::Sign, "-"}, {M::Width, "300"}, {M::Count, "1"}}), QStringLiteral("-0.30"));
    EXPECT_EQ(cells(5, 0, {{M::MaterialName, "丁番"}, {M::Unit, "4"}, {M::Count, "3"}}), QStringLiteral("3.00"));
    w->c1n_end->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(fittings::older::ui::Data_C1S2::find(*shell->mdiArea), nullptr) << boxes().toStdString();
    // Every stored column of NW1's body (but its row lock) and rows.
    QStringList bodyColumns;
    for (const platform::db::TableDef& t : schema::systemDatabase(schema::kProjectTemplate)->def.tables)
        if (t.name == u"O_建具拾１")
            for (const platform::db::ColumnDef& c : t.columns)
                if (c.name != u"LOGIN")
                    bodyColumns << c.name;
    const auto nw1Rows = [&] {
        QStringList all;
        for (const QString& table : {u"O_建具拾１"_s, u"O_建具拾２"_s, u"O_建具拾３"_s})
            all += testsupport::valueRows(*db(), u"SELECT "_s + (table == u"O_建具拾１" ? bodyColumns.join(u", ") : u"*"_s) +
                                                     u" FROM "_s + table +
                                                     u" WHERE キー１ = (SELECT キー１ FROM O_建具拾１ WHERE RTRIM(建具記号) = 'NW1') "
                                                     u"ORDER BY キー２"_s);
        return lines(all);
    };
    const std::string stored = nw1Rows();
    ASSERT_EQ(lines(testsupport::valueRows(*db(), QStringLiteral("SELECT 附属巾, 附属高さ FROM O_建具拾２ WHERE 附属巾 <> '      ' "
                                                                 "ORDER BY キー１, キー２"))),
              lines({"   500|   500", "   300|      "}));

    Data_C1S2_Main* editor = openEditor(*shell);
    ASSERT_NE(editor, nullptr) << boxes().toStdString();
    const platform::GridModel& list = *editor->editor().grids().list;
    int nw1 = 0;
    for (int r = 1; r <= list.lastDataRow(); ++r)
        if (list.text(fst::ListCol::Symbol, r).trimmed() == u"NW1")
            nw1 = r;
    ASSERT_GT(nw1, 1);
    moveToFittingRow(*editor, nw1);
    const platform::GridModel& m = *editor->editor().grids().mawari;
    QStringList sizes;
    for (int r = 1; r <= m.lastDataRow(); ++r)
        sizes << fst::Cell(m, fst::MawariCol::Width, r) + u'x' + fst::Cell(m, fst::MawariCol::Height, r);
    EXPECT_EQ(sizes, (QStringList{u"x"_s, u"500x500"_s, u"300x"_s, u"x"_s}));
    moveToFittingRow(*editor, 1);
    EXPECT_EQ(nw1Rows(), stored);
    moveToFittingRow(*editor, nw1);
    EXPECT_TRUE(editor->closeScreen()) << boxes().toStdString();
    EXPECT_EQ(nw1Rows(), stored);

    older->trigger();
    w = fittings::older::ui::Data_C1S2::find(*shell->mdiArea);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    ASSERT_TRUE(w->chooseRow(nw1 - 1));
    ASSERT_EQ(w->Txt_Kigou->text(), QStringLiteral("NW1"));
    w->TabZ->setCurrentIndex(2);
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::Width)->text(), QStringLiteral("500"));
    EXPECT_EQ(w->SpC1MeiEdit->item(0, M::Height)->text(), QStringLiteral("500"));
    EXPECT_EQ(w->SpC1MeiEdit->item(1, M::Width)->text(), QStringLiteral("300"));
    for (int r : {0, 1})
        EXPECT_TRUE(w->SpC1MeiEdit->item(r, M::Width)->flags() & Qt::ItemIsEditable) << r;
    for (const fittings::older::Surrounding& s : w->fitting().rows)
        EXPECT_FALSE(s.kept);
    w->c1n_end->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(fittings::older::ui::Data_C1S2::find(*shell->mdiArea), nullptr) << boxes().toStdString();
}

// The second hand-worked project with the floor-wise fitting summaries on:
// SD5 (shape 5, interior, floor 1) with its painting, AW9 (shape 9, 共用,
// floor 2) with glass and sealing, RW13 (shape 13, exterior, floor 1) with
// a sealing of pattern G and TK1 (600 × 450 with a manual formula, floor 2)
// typed into the editor; a timber room on ZZ with a painting by shape and
// one by width, as its screen stores them, and a 5 % loss on the timber
// unit. The full check finds nothing, and 計算 gives the quantities worked
// by hand.
TEST_P(FittingsEditorTest, TheSecondProjectPassesTheFullCheckAndCalculates)
{
    {
        auto c = db();
        for (const char* t : {"O_建具拾１", "O_建具拾２", "O_建具拾３", "O_木材拾E1", "O_木材拾E9"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        // The fixture's lines that deduct its fittings go with them.
        c->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE 増減式 LIKE '%SD1%'"));
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = '1'"));
        timber::Room room;
        room.roomNo = QStringLiteral("1");
        room.roomName = QStringLiteral("倉庫");
        room.count = QStringLiteral("1");
        const auto line = [](const char* count, const char* shape, const char* paintWidth) {
            timber::Line l;
            l.materialCode = QStringLiteral("10002");
            l.materialName = QStringLiteral("杉");
            l.costItem = QStringLiteral("10");
            l.summary = QStringLiteral("1");
            l.unit = QStringLiteral("3");
            l.tate = QStringLiteral("45");
            l.yoko = QStringLiteral("90");
            l.length = QStringLiteral("300");
            l.count = QString::fromUtf8(count);
            l.paintCostItem = QStringLiteral("10");
            l.paintNameCode = QStringLiteral("10009");
            l.paintName = QStringLiteral("ＯＰ");
            l.paintSummary = QStringLiteral("1");
            l.shape = QString::fromUtf8(shape);
            l.paintUnit = QStringLiteral("2");
            l.paintWidth = QString::fromUtf8(paintWidth);
            return l;
        };
        std::vector<timber::Line> lines{line("2", "A", ""), line("1", "", "150")};
        timber::SaveRoom(*c, room, timber::ListKind::Misc, lines, QStringLiteral("010"));
        std::vector<Frm_Loss_logic::Row> rates;
        for (const QString& code : Frm_Loss_logic::UnitCodes())
            rates.push_back({code, QString(), code == u"3" ? QStringLiteral("5") : QString()});
        Frm_Loss_logic::Save(*c, rates);
    }
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    messages_->clear();
    Data_C1S2_Main* w = openEditor(*shell);
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    platform::GridView* b1 = w->body1View();
    const auto sizesAndFloor = [&](const char* A, const char* B, const char* floor) {
        if (*A)
            typeIntoFittingGrid(b1, fst::Hontai1Col::A, 1, QString::fromUtf8(A));
        if (*B)
            typeIntoFittingGrid(b1, fst::Hontai1Col::B, 1, QString::fromUtf8(B));
        typeIntoFittingGrid(w->body2View(), fst::Hontai2Col::Floor, 1, QString::fromUtf8(floor));
    };
    const auto nextFitting = [&](int row) {
        w->button(QStringLiteral("SSCmd_TateguAdd"))->click();
        ASSERT_EQ(w->editor().currentRow(), row) << boxes().toStdString();
    };
    typeFittingBody(*w, "SD5", "5", "900", "2100", "0", "1", QStringLiteral("鋼製扉"));
    sizesAndFloor("300", "600", "1");
    typeFittingItem(*w, 1, "1", "010003", QStringLiteral("ＳＯＰ"), "W*H*2");
    nextFitting(2);
    typeFittingBody(*w, "AW9", "9", "1800", "1500", "2", "1", QStringLiteral("アルミサッシ"));
    sizesAndFloor("600", "400", "2");
    typeFittingItem(*w, 1, "2", "010004", QStringLiteral("透明ガラス"), "W*H");
    typeFittingItem(*w, 2, "4", "010005", QStringLiteral("シーリング"), "(W+H)*2");
    nextFitting(3);
    typeFittingBody(*w, "RW13", "13", "600", "", "1", "1", QStringLiteral("丸窓"));
    sizesAndFloor("", "", "1");
    typeFittingItem(*w, 1, "4", "010005", QStringLiteral("シーリング"), "");
    // Pattern G on the sealing row: the round window's circumference.
    w->mawariView()->gridModel()->setActiveCell(fst::MawariCol::Formula, 1);
    w->button(QStringLiteral("SSCmd_Nkeijou_pic_6"))->click();
    EXPECT_EQ(w->mawariView()->gridModel()->text(fst::MawariCol::Formula, 1), QStringLiteral("W*2*3.14"));
    nextFitting(4);
    typeFittingBody(*w, "TK1", "", "600", "450", "0", "1", QStringLiteral("点検口"));
    sizesAndFloor("", "", "2");
    QLineEdit* manual = w->manualFormulaBox();
    manual->setFocus();
    manual->setText(QStringLiteral("0.12"));
    emit manual->editingFinished();
    EXPECT_TRUE(w->closeScreen()) << boxes().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(lines(rows(QStringLiteral("SELECT 建具記号, 建具形状, 内外, 階ｺｰﾄﾞ1, 計算式, 合計数量 FROM O_建具拾１ ORDER BY キー１"))),
              lines({"SD5|5|0|1||1.71", "AW9|9||2||2.22", "RW13|13|1|1||1.13", "TK1||0|2|0.12|0.39"}));

    // ﾁｪｯｸ, the full check: nothing found.
    messages_->clear();
    for (int i = 0; i < 4; ++i)
        messages_->answer(platform::mb::OK);
    shell->runCommand(shell::Cmd::Check);
    EXPECT_EQ(lines(findings()), "");
    EXPECT_EQ(boxes().toStdString(), "        チェック処理を開始します | エラーリストはありません。 計算処理を実行してください。");

    ASSERT_EQ(lines(calculate(*shell)), "計算が終了しました。 印刷処理を開始しますか");
    EXPECT_EQ(lines(findings()), "");
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 建具記号, 建具面積 FROM C_建具拾 ORDER BY SEQNO"))),
              lines({"1|SD5|1.71", "2|AW9|2.22", "1|RW13|1.1304", "2|TK1|0.39"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 建具記号, 材料区分, 数量 FROM C_建具廻 ORDER BY SEQNO"))),
              lines({"SD5|1|3.78", "AW9|2|2.7", "AW9|4|6.6", "RW13|4|3.77"}));
    EXPECT_EQ(lines(numbers(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 木材長さ計, 木材材積計, 塗装形状, 数量 FROM C_木材拾E9 ORDER BY SEQNO"))),
              lines({"ZZ|6|0.0243|A|1.62", "ZZ|3|0.0122||0.15"}));
}

TEV_DB_TEST_SUITE(FittingsEditorTest);
TEV_DB_TEST_SUITE(FittingsCalcTest);

} // namespace

} // namespace fittings_calc_test
