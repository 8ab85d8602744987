// The checks a finish-list grid passes before it is saved: finish codes,
// code cells, spec continuation lines, and units and factors by line role.
#include "finishlist/checks.h"
#include "finishlist/columns.h"
#include "finishlist/engine.h"
#include "finishlist/unit_check.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace checks_test {

using platform::GridModel;
namespace col = finishlist::col;

namespace {

// A grid with rows given as {column, text} pairs.
using Row = std::vector<std::pair<int, QString>>;
std::unique_ptr<GridModel> grid(const std::vector<Row>& rows)
{
    auto g = std::make_unique<GridModel>(col::kCols, 200);
    for (size_t r = 0; r < rows.size(); ++r)
        for (const auto& [c, t] : rows[r])
            g->setText(c, int(r + 1), t);
    return g;
}

} // namespace

TEST(FinishCodeScan, FindingsByResult)
{
    struct Case {
        const char* what;
        std::vector<Row> rows;
        bool all;
        int result, row;
    };
    const Case cases[] = {
        {"clean", {{{3, "1"}, {8, "a"}}, {{8, "b"}}, {{3, "2"}}}, false, 1000, 0},
        {"zero", {{{3, "00"}}}, false, 0, 1},
        {"reserved", {{{3, "1"}}, {{3, "ZZZZZZZZZZ"}}}, false, 7778, 2},
        {"repeated", {{{3, "1"}}, {{3, "001"}}}, false, 1111, 2},
        {"repeated in other parts is fine", {{{1, "1"}, {3, "1"}}, {{1, "2"}, {3, "1"}}}, true, 1000, 0},
        {"line before the first code", {{{8, "a"}}, {{3, "1"}}}, false, 8888, 1},
        {"combined line without code", {{{3, "1"}}, {{4, "1"}, {8, "x"}}}, false, 7777, 2},
        {"part without finish", {{{1, "1"}, {3, "1"}}, {{1, "2"}, {8, "x"}}}, true, 1, 2},
    };
    for (const Case& c : cases) {
        auto g = grid(c.rows);
        const auto r = Edit_S1::B1L_CodeScan(*g, c.all, QStringLiteral("001"));
        EXPECT_EQ(r.result, c.result) << c.what;
        if (c.row) {
            EXPECT_EQ(r.row, c.row) << c.what;
        }
    }
}

TEST(FinishCodeScan, MessagesName)
{
    testsupport::ScriptedMessagesScope msgs;
    auto g = grid({{{1, "0"}, {3, "5"}}, {{1, "0"}, {2, "なし"}, {3, "5"}}});
    EXPECT_EQ(Edit_S1::B1L_CodeChk(*g, true, "ALL"), 0);
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->calls()[0].text, QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ '    なし         5' が重複しています"));
    EXPECT_EQ(msgs->calls()[0].title, QStringLiteral("仕上ｺｰﾄﾞｴﾗｰ"));
}

TEST(FinishCodeCells, FoldedOrRefusedWithRow)
{
    testsupport::ScriptedMessagesScope msgs;
    auto g = grid({{{3, QStringLiteral("１２")}, {7, QStringLiteral("１２００５")}}});
    EXPECT_TRUE(Edit_S1::B1L_CodeCellChk(*g));
    EXPECT_EQ(g->text(3, 1), "12");
    EXPECT_EQ(g->text(7, 1), "12005");
    g->setText(5, 2, QStringLiteral("あ"));
    EXPECT_FALSE(Edit_S1::B1L_CodeCellChk(*g));
    EXPECT_EQ(g->activeRow(), 2);
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_TRUE(msgs->calls()[0].text.endsWith(QStringLiteral("行No = 2")));
}

TEST(SpecLineCheck, FiftiethContinuationRefused)
{
    testsupport::ScriptedMessagesScope msgs;
    for (int extra : {49, 50}) {
        std::vector<Row> rows{{{3, "1"}, {10, "spec 1"}}};
        for (int i = 0; i < extra; ++i)
            rows.push_back({{10, QStringLiteral("spec %1").arg(i + 2)}});
        auto g = grid(rows);
        const int res = Edit_S1::B1L_KikakuLineChk(*g, finishlist::HostList);
        EXPECT_EQ(res, extra == 50 ? 1 : 0) << extra;
        EXPECT_EQ(g->text(col::SpecFlag, 2), "1");
        EXPECT_EQ(g->text(col::SpecFlag, 1), "");
        if (res) {
            EXPECT_EQ(g->activeRow(), 51);
        }
    }
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->calls()[0].text, QStringLiteral("規格行は５０行までしか入力できません"));
}

TEST(UnitCheck, BlockVerdicts)
{
    EXPECT_EQ(finishlist::TaniChk_Gosei(false, false), QStringLiteral("単位を入力する．"));
    EXPECT_EQ(finishlist::TaniChk_Gosei(false, true), QStringLiteral("単位を入力かつ変換係数を未入力とする．"));
    EXPECT_EQ(finishlist::TaniChk_Gosei(true, true), QStringLiteral("変換係数は未入力とする．"));
    EXPECT_EQ(finishlist::TaniChk_Gosei(true, false), QString());
    EXPECT_EQ(finishlist::TaniChk_Saimoku1(false, true), QStringLiteral("単位を入力する．"));
    EXPECT_EQ(finishlist::TaniChk_Saimoku1(true, false), QString());
    EXPECT_EQ(finishlist::TaniChk_Saimoku2(true, false), QStringLiteral("単位を入力したときは、変換係数を入力する．"));
    EXPECT_EQ(finishlist::TaniChk_Saimoku2(true, true), QString());
}

TEST(UnitCheck, VerdictsByRoleOnBothGridKinds)
{
    // {finish, gousei, spec, unit, factor, ketsugo, kamoku}
    struct L {
        QString f, g, spec, u, k, j, kam;
    };
    const std::vector<L> lines = {
        {"1", "", "", "1", "", "", ""},      // 1 main with unit: passes
        {"2", "", "", "1", "1.0", "", ""},   // 2 main with both: reported
        {"", "", "", "1", "2.0", "", ""},    // 3 underlay with both: passes
        {"", "", "", "1", "", "", ""},       // 4 underlay with unit only: reported
        {"3", "1", "", "1", "", "", ""},     // 5 head with unit: passes
        {"", "", "spec", "", "", "", ""},    // 6 spec line of the head
        {"", "", "", "2", "", "", ""},       // 7 first detail, other unit, no factor: reported
        {"", "", "", "2", "", "", ""},       // 8 later detail, unit without factor: reported
        {"4", "", "", "1", "", "1", "11"},   // 9 joined line, fits otherwise: remedy
    };
    for (int kind : {1, 2}) {
        const int unitCol = kind == 2 ? 16 : 15, factorCol = kind == 2 ? 18 : 17, joinCol = kind == 2 ? 21 : 23;
        auto g = std::make_unique<GridModel>(col::kCols, 100);
        for (size_t i = 0; i < lines.size(); ++i) {
            const int r = int(i + 1);
            g->setText(3, r, lines[i].f);
            g->setText(4, r, lines[i].g);
            g->setText(10, r, lines[i].spec);
            g->setText(unitCol, r, lines[i].u);
            g->setText(factorCol, r, lines[i].k);
            g->setText(joinCol, r, lines[i].j);
            g->setText(11, r, lines[i].kam);
        }
        const auto w = finishlist::TaniHenkanWalk(*g, kind, QStringLiteral("REMEDY"));
        std::vector<int> rows;
        for (const auto& l : w.listed)
            rows.push_back(l.row);
        EXPECT_EQ(rows, (std::vector<int>{2, 4, 7, 8, 9})) << kind;
        ASSERT_EQ(w.listed.size(), 5u);
        EXPECT_EQ(w.listed[0].text, QStringLiteral("主仕上の行は変換係数は未入力とする．"));
        EXPECT_EQ(w.listed[2].text, QStringLiteral("[細目行の１行目] 単位が合成行と異なるときは、変換係数を入力する．"));
        EXPECT_EQ(w.listed[3].text, QStringLiteral("[細目行の２行目以降] 単位を入力したときは、変換係数を入力する．"));
        EXPECT_EQ(w.listed[4].text, QStringLiteral("REMEDY"));
    }
}

TEST(UnitCheck, JoinedLineWithoutCostItemStopsAtOnce)
{
    // The take-off grid (kind 2, host 3) is stopped under the finish list's title too.
    struct Case { int gridKind, hostKind, joinCol; const char* title; };
    const Case cases[] = {{1, finishlist::HostList, 23, "仕上表　単位･変換係数ｴﾗｰ"},
                          {1, finishlist::HostLibrary, 23, "仕上ﾘｽﾄﾌｧｲﾙ　単位･変換係数ｴﾗｰ"},
                          {2, finishlist::HostTakeoffGrid, 21, "仕上表　単位･変換係数ｴﾗｰ"}};
    for (const Case& c : cases) {
        testsupport::ScriptedMessagesScope msgs;
        auto g = std::make_unique<GridModel>(col::kCols, 100);
        g->setText(3, 1, "1"); // main line without unit: would be listed
        for (int r = 2; r <= 6; ++r)
            g->setText(8, r, "x");
        g->setText(3, 7, "2");
        g->setText(c.joinCol, 7, "1");
        EXPECT_FALSE(finishlist::Chk_TaniHenkan(*g, c.gridKind, c.hostKind, {}));
        ASSERT_EQ(msgs->calls().size(), 1u);
        EXPECT_EQ(msgs->calls()[0].text, QStringLiteral("結合行に科目コードが入力されていません。\r\n　行No = 7"));
        EXPECT_EQ(msgs->calls()[0].title, QString::fromUtf8(c.title)) << c.gridKind << c.hostKind;
    }
}

TEST(UnitCheck, QuestionAnswersTheSave)
{
    testsupport::ScriptedMessagesScope msgs;
    auto g = std::make_unique<GridModel>(col::kCols, 100);
    g->setText(3, 1, "1");
    msgs->answer(platform::mb::Yes);
    EXPECT_TRUE(finishlist::Chk_TaniHenkan(*g, 1, finishlist::HostList, {}));
    msgs->answer(platform::mb::No);
    EXPECT_FALSE(finishlist::Chk_TaniHenkan(*g, 1, finishlist::HostList, {}));
    EXPECT_EQ(msgs->calls()[0].text, QStringLiteral("仕上表画面で、単位･変換係数にエラーがあります。\r      1行目: "
                                                    "主仕上の行は単位を入力する．\r\rこのまま更新しますか？"));
    auto empty = std::make_unique<GridModel>(col::kCols, 10);
    EXPECT_TRUE(finishlist::Chk_TaniHenkan(*empty, 1, finishlist::HostList, {}));
}

} // namespace checks_test
