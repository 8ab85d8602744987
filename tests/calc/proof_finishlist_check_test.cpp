// The finish-list check on a calculation copy: one valid finish (a main line
// and one following line), each case changing it and naming the exact rows
// the check then writes (code and SEQNO).
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "calc/proof/b1_chk.h"
#include "calc/run/presteps.h"
#include "calc/run/steps.h"
#include "calc/check_copy_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace proof_finishlist_check_test {

using platform::db::Connection;

namespace {

// Runs the finish-list check on a small, valid calculation copy that each test then spoils in a
// known way. fill() empties the tables concerned and writes the valid finish, the test changes it
// by SQL, and check() runs B1Ck_Main and returns what it wrote to ﾌﾟﾙｰﾌｴﾗｰ as sorted "code SEQNO"
// texts. Master data, finish list and findings all lie in the one database, copy. check() does not
// empty ﾌﾟﾙｰﾌｴﾗｰ itself, so findings of an earlier check stay in the result until fill() runs
// again.
class FinishListCheck : public testsupport::CheckCopyTest {
protected:

    // A main line 001/0000000001 in ㎡ (unit 1) with a following line in
    // pieces (unit 2) and a factor; part 001 is named and used by the
    // take-off, location 005 is named.
    void fill()
    {
        // Emptying first lets one test call fill() many times on the same copy. O_仕上ﾘｽﾄB2 gets no
        // row from fill() but is emptied too, because a case below inserts one that would
        // otherwise reach the next case.
        for (const char* t : {"O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "O_仕上拾Ｄ９", "ﾌﾟﾙｰﾌｴﾗｰ", "部位名称", "場所名称", "単位ﾏｽﾀｰ"})
            copy->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        copy->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
        copy->execute(QStringLiteral("INSERT INTO 場所名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('9', '00', '000', '005', '廊下')"));
        copy->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', '㎡'), ('2', '本')"));
        // This row makes 001 a part the take-off uses. Without it a line summarised into 001 would
        // be reported as B10570 as well.
        copy->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ) VALUES (1, 1, 1, 1, 1, '001', '0000000001')"));
        // Filled list codes make this a main line; the blank ones of the next call make that a
        // following line of the same finish.
        line(1, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("1"), QString(), QStringLiteral("床ﾀｲﾙ"));
        line(2, 1, 2, QStringLiteral("   "), QStringLiteral("          "), QStringLiteral("2"), QStringLiteral("  1.5"),
             QStringLiteral("下地"));
    }
    // The key is written as SEQNO too, so the number in an expected finding is also the キー１ that
    // the UPDATE statements select by. The finish-table code is fixed at 0000000001; a test that
    // needs another finish has to change it afterwards.
    void line(int key, int renban, int edaban, const QString& listBui, const QString& listSiage, const QString& unit,
              const QString& factor, const QString& name, const QString& hyoBui = QStringLiteral("001"))
    {
        copy->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                     "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, "
                                     "仕上名称ｺｰﾄﾞ材料, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 振替科目, "
                                     "単位, 変換係数, 資料有無, 改行数, 集計先部位ｺｰﾄﾞ, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', ?, ?, "
                                     "?, ?, ?, '0000000001', ?, ?, '   ', ' ', '010', '   ', ?, '   ', '   ', ' ', '010', ?, ?, "
                                     "' ', 1, '   ', 0, 0)"),
                      {key, renban, edaban, key, hyoBui, listBui, listSiage, name, unit, factor});
    }

    QStringList check(testsupport::CheckProgress* progress = nullptr)
    {
        testsupport::CheckProgress none;
        // The unit master is read from the copy as well, so the units a case adds or leaves out in
        // 単位ﾏｽﾀｰ decide what counts as unknown.
        proof::CheckSources sources;
        sources.units = copy.get();
        proof::CheckRun run(*copy, sources, {}, progress ? progress : &none);
        run.shared.calc = copy.get();
        run.shared.units = copy.get();
        result = B1_CHK::B1Ck_Main(run);
        QStringList out;
        for (auto rs = copy->query(QStringLiteral("SELECT エラーＮＯ, SEQNO FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText();
        // The query sets no order, so the texts are sorted here and a literal expectation must be
        // in text order too.
        out.sort();
        return out;
    }

    // Return value of the last check(); -1 until one has run.
    int result = -1;
};

struct Case {
    const char* name;
    std::vector<QString> sql; // applied after fill()
    // Each entry is a code, one blank and the SEQNO. The whole list is compared, so a finding too
    // many fails a case just as a missing one does.
    std::vector<const char*> expected;
};

QString sql(const char* s) { return QString::fromUtf8(s); }

// Rows 3.. of group 1 as following lines in pieces with a factor, each a
// different material so that no two differ in their factor alone.
std::vector<QString> moreLines(int from, int to)
{
    std::vector<QString> r;
    for (int k = from; k <= to; ++k)
        r.push_back(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                   "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 振替科目, 単位, 変換係数, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                   "VALUES ('B1', %1, 1, %1, %1, '001', '0000000001', '   ', '          ', '材%1', '010', '2', "
                                   "'1', 0, 0)")
                        .arg(k));
    return r;
}

} // namespace

TEST_P(FinishListCheck, TableOfFaults)
{
    std::vector<Case> cases = {
        {"clean", {}, {}},
        {"unknown part", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 仕上ﾘｽﾄ部位ｺｰﾄﾞ = '009' WHERE キー１ = 1")}, {"B10010 1"}},
        {"all Z", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 仕上ﾘｽﾄ仕上ｺｰﾄﾞ = 'ZZZZZZZZZZ' WHERE キー１ = 1")}, {"B18130 1"}},
        {"all zero", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 仕上ﾘｽﾄ仕上ｺｰﾄﾞ = '0000000000' WHERE キー１ = 1")}, {"B18100 1"}},
        {"lower case", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 仕上ﾘｽﾄ仕上ｺｰﾄﾞ = '00000001ab' WHERE キー１ = 1")}, {"B18100 1"}},
        {"right-aligned code", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 仕上ﾘｽﾄ仕上ｺｰﾄﾞ = '      12AB' WHERE キー１ = 1")}, {}},
        {"unknown unit", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 単位 = 'X' WHERE キー１ = 2")}, {"B10250 2"}},
        {"zero factor", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = '000' WHERE キー１ = 2")}, {"B10280 2"}},
        {"fraction factor", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = '1/2' WHERE キー１ = 2")}, {"B10280 2"}},
        {"same unit as the main line", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 単位 = '1' WHERE キー１ = 2")}, {"B10270 2"}},
        {"main line without unit", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 単位 = ' ' WHERE キー１ = 1")}, {"B10260 1"}},
        {"main line with a factor", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = '2' WHERE キー１ = 1")}, {"B10290 1"}},
        {"following line without factor", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = ' ' WHERE キー１ = 2")}, {"B10300 2"}},
        {"document flag 2", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 資料有無 = '2' WHERE キー１ = 2")}, {"B10520 2"}},
        {"second document line", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 資料有無 = '1'")}, {"B10530 2"}},
        {"zero line feeds", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 改行数 = 0 WHERE キー１ = 2")}, {"B10540 2"}},
        {"main line without name", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = ' ' WHERE キー１ = 1")}, {"B11110 1"}},
        {"location 5 is 005", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 場所名称ｺｰﾄﾞ = '5' WHERE キー１ = 1")}, {}},
        {"unknown location", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 場所名称ｺｰﾄﾞ = '6' WHERE キー１ = 1")}, {"B10560 1"}},
        {"summarised into itself", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 集計先部位ｺｰﾄﾞ = '001' WHERE キー１ = 1")}, {"B10571 1"}},
        {"summary part unused by the take-off",
         {sql("UPDATE O_仕上ﾘｽﾄB1 SET 仕上表部位ｺｰﾄﾞ = '002', 集計先部位ｺｰﾄﾞ = '002' WHERE キー１ = 2"),
          sql("UPDATE O_仕上ﾘｽﾄB1 SET 集計先部位ｺｰﾄﾞ = '002' WHERE キー１ = 1")},
         {"B10570 1", "B10570 2", "B10571 2"}},
        {"synthesis flag 2", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 合成ﾌﾗｸﾞ = 2 WHERE キー１ = 1")}, {"B18140 1"}},
        {"join without synthesis", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 結合ﾌﾗｸﾞ = 1 WHERE キー１ = 1")}, {"B18170 1"}},
        {"synthesised following line", {sql("UPDATE O_仕上ﾘｽﾄB1 SET 合成ﾌﾗｸﾞ = 1 WHERE キー１ = 2")}, {"B18160 2"}},
        // After a synthesised main line a following line needs no factor and
        // may share the main unit, but it needs a unit.
        {"after a synthesised main line",
         {sql("UPDATE O_仕上ﾘｽﾄB1 SET 合成ﾌﾗｸﾞ = 1 WHERE キー１ = 1"),
          sql("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = ' ', 単位 = '1' WHERE キー１ = 2")},
         {}},
        {"after a synthesised main line without unit",
         {sql("UPDATE O_仕上ﾘｽﾄB1 SET 合成ﾌﾗｸﾞ = 1 WHERE キー１ = 1"),
          sql("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = ' ', 単位 = ' ' WHERE キー１ = 2")},
         {"B10260 2"}},
        {"a second main line with the same codes",
         {sql("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
              "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', 3, 2, 1, 3, '001', '0000000002', '001', "
              "'0000000001', '床', '1', 0, 0)")},
         {"B10040 3"}},
        {"differing only in the factor",
         {sql("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
              "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 規格名称ｺｰﾄﾞ分類, "
              "規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', 3, 1, 3, 3, '001', '0000000001', "
              "'   ', '          ', '   ', ' ', '010', '   ', '下地', '   ', '   ', ' ', '3', '2.5', 0, 0)"),
          sql("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ) VALUES ('3')")},
         {"B10461 2", "B10461 3"}},
        {"differing in a further spec line too",
         {sql("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
              "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 規格名称ｺｰﾄﾞ分類, "
              "規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', 3, 1, 3, 3, '001', '0000000001', "
              "'   ', '          ', '   ', ' ', '010', '   ', '下地', '   ', '   ', ' ', '3', '2.5', 0, 0)"),
          sql("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ) VALUES ('3')"),
          sql("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('001', '0000000001', 3, '厚12')")},
         {}},
    };
    // 45 lines to one group: the 41st to the 45th are too many.
    Case big{"45 lines", moreLines(3, 45), {"B10310 41", "B10310 42", "B10310 43", "B10310 44", "B10310 45"}};
    // fill() gives 2 lines and moreLines(3, 45) another 43. The limit is 40, and each line above
    // it gets its own finding.
    cases.push_back(big);

    // The cases share one copy, so each must begin with fill(), which removes both the changes and
    // the findings of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        // The statements run in the order listed, on top of the valid finish.
        for (const QString& s : c.sql)
            copy->execute(s);
        QStringList expected;
        for (const char* e : c.expected)
            expected << QString::fromUtf8(e);
        // Both sides are sorted the same way, so a case may list its findings in any order.
        expected.sort();
        EXPECT_EQ(check(), expected);
    }
}

// The groups of the line-count and unit rules are the finishes as the run
// numbers them (連番 by part and finish code, from the 0 the list screens
// write): a line with blank list codes counts with the finish above it, and
// the lines of one finish are not counted with another's.
TEST_P(FinishListCheck, GroupsAreTheFinishesTheRunNumbersWithTheirBlankCodedLines)
{
    fill();
    // Together with the two lines of fill() the first finish now has 40 lines, just at the limit.
    for (const QString& s : moreLines(3, 40))
        copy->execute(s);
    // A second finish whose following line has the first finish's main unit.
    line(41, 0, 1, QStringLiteral("001"), QStringLiteral("0000000002"), QStringLiteral("2"), QString(), QStringLiteral("壁"));
    // Unit 1 is the main unit of the first finish, while this line's own main line has unit 2.
    // Were the two finishes taken as one, this row would give B10270 and the count would pass 40.
    line(42, 0, 2, QStringLiteral("   "), QStringLiteral("          "), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("材42"));
    // line() writes every row with finish code 0000000001, so the two new rows are moved to the
    // second finish here.
    copy->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上表仕上ｺｰﾄﾞ = '0000000002' WHERE キー１ >= 41"));
    copy->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 連番 = 0"));
    testsupport::CheckProgress progress;
    // The check groups by 連番, so the numbering has to run before it; with the zeros set above, all
    // 42 lines would share one number.
    calc::B1_KeyRenum(*copy, progress);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(DISTINCT 連番) FROM O_仕上ﾘｽﾄB1")).toInt(), 2);
    EXPECT_EQ(check(), QStringList()); // 40 and 2 lines, each unit once in its finish
    // A 41st line of the first finish, walked after the second finish.
    copy->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, SEQNO, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                 "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 振替科目, 単位, 変換係数, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) "
                                 "VALUES ('B1', 43, 0, 41, 43, '001', '0000000001', '   ', '          ', '材43', '010', '1', "
                                 "'1', 0, 0)"));
    calc::B1_KeyRenum(*copy, progress);
    EXPECT_EQ(check(), (QStringList{QStringLiteral("B10270 43"), QStringLiteral("B10310 43")}));
}

TEST_P(FinishListCheck, BlankCostItemsTakeTheMaterialsAndNullsAreNotChecked)
{
    fill();
    // A blank cost item is filled from 仕上名称ｺｰﾄﾞ科目, and the check stores the result in the copy:
    // A12 is read back below.
    copy->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 振替科目 = '   ', 仕上名称ｺｰﾄﾞ科目 = 'A12' WHERE キー１ = 1"));
    // NULL is not treated as blank: a blank factor on this following line would give B10300, and
    // the NULL cost item must still be NULL after the check.
    copy->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 振替科目 = NULL, 単位 = NULL, 変換係数 = NULL WHERE キー１ = 2"));
    EXPECT_EQ(check(), QStringList());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT 振替科目 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 1")).toDisplayText(), QStringLiteral("A12"));
    EXPECT_TRUE(copy->scalar(QStringLiteral("SELECT 振替科目 FROM O_仕上ﾘｽﾄB1 WHERE キー１ = 2")).isNull());
}

TEST_P(FinishListCheck, AStopLeavesTheLaterRowsUncheckedAndLevelEGives99)
{
    fill();
    for (const QString& s : moreLines(3, 12))
        copy->execute(s);
    copy->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = '000' WHERE キー１ >= 2"));
    testsupport::CheckProgress progress;
    progress.stopAfter = 5;
    proof::CheckSettings settings;
    settings.yieldMs = 0;
    proof::CheckSources sources;
    sources.units = copy.get();
    // The run is built by hand because check() passes default settings and does not let a test
    // change them.
    proof::CheckRun run(*copy, sources, settings, &progress);
    run.shared.calc = copy.get();
    run.shared.units = copy.get();
    EXPECT_EQ(B1_CHK::B1Ck_Main(run), 99);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toDisplayText(), QStringLiteral("4"));
}

TEV_DB_TEST_SUITE(FinishListCheck);

} // namespace proof_finishlist_check_test
