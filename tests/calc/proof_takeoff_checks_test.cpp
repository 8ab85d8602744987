// The checks of the finish take-off on a calculation copy: one valid room
// with one valid line, each case changing it and naming the exact rows the
// simplified and full checks then write (code, area, SEQNO, level).
#include "app/schema/databases.h"
#include "calc/proof/a11a12_chk.h"
#include "calc/proof/d1d9_checks.h"
#include "calc/proof/run_checks.h"
#include "calc/run/steps.h"
#include "calc/check_copy_fixture.h"

#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

namespace proof_takeoff_checks_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Holds the project builder and the readers that the tests share: fill() sets the tables back,
// room() and line() add rows, check() runs the finish checks and rows() reads the findings.
// Because fill() starts by deleting, one test can go through many cases on the same copy. Whatever
// a case writes into a table that fill() does not empty stays for the next case, so such a table
// has to be cleared by the test or added to the list in fill().
class TakeoffChecks : public testsupport::CheckCopyTest {
protected:

    // The valid project: floors B1, 1 to 3, P1; one room of shape 1 on the
    // first floor with one line of a registered finish.
    void fill()
    {
        // The list covers the tables filled below and those the cases of TableOfFaults write to,
        // such as 集計名称 and the two TYPE tables. The findings go too, so the rows of one case
        // cannot show up in the next.
        for (const char* t : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_仕上拾D1TYPE", "O_仕上拾D9TYPE", "ﾌﾟﾙｰﾌｴﾗｰ", "名称未登録",
                              "O_共通概要A12", "オプションＶ４", "O_概要３", "O_仕上ﾘｽﾄB1", "部位名称", "集計名称",
                              "O_建物ﾀｲﾌﾟA4"})
            copy->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        // General floors are right-aligned in two characters. With these limits ' 5' and 'B2' are
        // well formed but outside the building, which gives D10020 and not the form error D10010.
        copy->execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', ' 3', 'P1')"));
        copy->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
        // Cost item 010 and summary code 001 are registered here, but 集計名称 stays empty. A line
        // with ' 10' and ' 1' therefore passes this table and still gets D91090 for the missing
        // name. With ' 2' and a name for 002 it is the other way round, and D91100 is found.
        copy->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES ('A2', 1, '01', '010', '001')"));
        // The line made by line() refers to this part and finish. A case that changes either code
        // on the line away from this entry gets D90050.
        copy->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ) VALUES (1, '001', '0000000001')"));
        copy->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
        // The one registered type: in the case "type rooms" a room of type 01 passes, while one of
        // type 09 gets D10040.
        copy->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (ﾀｲﾌﾟｺｰﾄﾞ) VALUES ('01')"));
        // This room gets SEQNO 100 and its line SEQNO 2, which are the numbers in most of the
        // expected rows.
        room(QStringLiteral("O_仕上拾Ｄ１"), 1, QStringLiteral(" 1"), QStringLiteral("   1"));
        line(QStringLiteral("O_仕上拾Ｄ９"), 1, 1, 2);
    }
    // The number n goes in as 連番 and as both keys, and times 100 as ＳＥＱＮＯ, so room 3 is reported
    // as 300. Lines find their room through the same number. The floor and room number are stored
    // as given, so the caller supplies the padding: two characters and four.
    void room(const QString& table, int n, const QString& floor, const QString& no, const char* area = "D1")
    {
        copy->execute(QStringLiteral("INSERT INTO ") + table +
                          QStringLiteral(" (区分, 連番, 枝番, キー１, キー２, ＳＥＱＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, "
                                         "最大寸法Ｘ, 最大寸法Ｙ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, 床面積, 周長, 壁面積, 壁巾木影響無, "
                                         "新旧フラグ, ショットコード) VALUES (?, ?, 0, ?, ?, ?, ?, '  ', ?, 0, '1', '540', '320', "
                                         "'100', '100', '250', '60', 17.28, 17.2, 43, 40, 1, 0)"),
                      {QString::fromLatin1(area), n, n, n, n * 100, floor, no});
    }
    // The room and line numbers are each written twice, as 連番 and as key, and have to agree. seq
    // fills both ＳＥＱＮＯ and ＳＥＱＮＯＳｕｂ; the case "transfer 999" sets them apart (2 and 1) and so
    // shows that M99999 is reported under ＳＥＱＮＯＳｕｂ.
    void line(const QString& table, int roomN, int d9, int seq, const char* area = "D9")
    {
        copy->execute(QStringLiteral("INSERT INTO ") + table +
                          QStringLiteral(" (区分, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                         "仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上名称, 単位, 増減式, 自動演算, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ, キー１, "
                                         "キー２, キー３) VALUES (?, ?, ?, 0, ?, ?, '001', '0000000001', '001', '0000000001', "
                                         "'床ﾀｲﾙ', 'm', 'A*B', ' ', 0, 0, ?, ?, 1)"),
                      {QString::fromLatin1(area), roomN, d9, seq, seq, roomN, d9});
    }

    // Runs the simplified and the full checks of both kinds; the rows as
    // "code area SEQNO level", sorted.
    QStringList check(proof::CheckSettings settings = {})
    {
        // Declared before the run, which keeps a pointer to it, so that it is destroyed after the
        // run.
        testsupport::CheckProgress progress;
        proof::CheckRun run(*copy, {}, settings, &progress);
        run.open();
        // Both kinds run for each case although fill() leaves the TYPE tables empty. Findings of
        // areas DA and DB can therefore only come from rows the case inserted itself.
        for (bool type : {false, true}) {
            D1D9_LiteChk::checkLiteMainD1(run, type);
            D1D9_LiteChk::checkLiteMainD9(run, type);
        }
        // The full checks add to the same table as the simplified ones, so an expected list holds
        // the findings of both passes together.
        for (bool type : {false, true}) {
            chksiaged1d9::checkMainD1(run, type);
            chksiaged1d9::checkMainD9(run, type);
        }
        return rows();
    }
    QStringList rows()
    {
        QStringList out;
        // The query asks for no order, so the sort below is what makes the result repeatable.
        // Equal rows are kept: a finding written twice appears twice and has to be listed twice,
        // as with D90040 in "part without finish".
        for (auto rs = copy->query(QStringLiteral("SELECT エラーＮＯ, 区分, SEQNO, レベル FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1 %2 %3 %4").arg(rs->value(0).toDisplayText(), rs->value(1).toDisplayText(),
                                                     rs->value(2).toDisplayText(), rs->value(3).toDisplayText());
        out.sort();
        return out;
    }

};

// One row of the fault table. The last two fields have defaults, so a case names them only if it
// runs with other settings.
struct Case {
    const char* name;
    std::vector<const char*> sql; // applied after fill()
    std::vector<const char*> expected;
    // The case that sets this to 1 has a faulty formula, a line that deducts itself and a room
    // without 最大寸法Ｘ, and expects no finding at all.
    int rtnSelect = 0;
    // With the same three faults and this flag set, D91360 for the deduction is still written,
    // while the formula and the blank dimension go unreported.
    bool zogenChkFlg = false;
};

} // namespace

// Each case starts from a fresh valid project, applies its statements, runs all four checks and
// compares the complete set of findings, so an extra row fails a case just as a missing one does.
TEST_P(TakeoffChecks, TableOfFaults)
{
    // One change can be found in more than one place, and the case must list them all. A blank
    // 最大寸法Ｘ gives D10210 on the room and also D90230 on the line, whose formula A*B is left
    // without a value; with a shot outline and the plain formula 2 both disappear. Limits are
    // tried from both sides: for shape 4 a 天井 of 00300 gives D10580 and 00299 passes. When a new
    // check is added, "clean" shows first whether it wrongly touches the valid project.
    const Case cases[] = {
        {"clean", {}, {}},
        // floors, room numbers, shapes, counts
        {"floor form", {"UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = '4 '"}, {"D10010 D1 100 E"}},
        {"above the floors", {"UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = ' 5'"}, {"D10020 D1 100 E"}},
        {"second basement", {"UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = 'B2'"}, {"D10020 D1 100 E"}},
        {"range downwards", {"UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = ' 3', 階ｺｰﾄﾞ2 = ' 1'"}, {"D10100 D1 100 E"}},
        {"range from GG", {"UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = 'GG', 階ｺｰﾄﾞ2 = ' 2'"}, {"D10080 D1 100 E"}},
        {"room number", {"UPDATE O_仕上拾Ｄ１ SET 部屋ＮＯ = '1A  '"}, {"D10110 D1 100 E"}},
        {"unknown portion", {"UPDATE O_仕上拾Ｄ１ SET 部分別ｺｰﾄﾞ = ' 1'"}, {"D10370 D1 100 E", "D10440 D1 100 E"}},
        {"shape type", {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '8'"}, {"D10250 D1 100 E"}},
        {"shape type null", {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = NULL"}, {"D10250 D1 100 E"}},
        {"negative count", {"UPDATE O_仕上拾Ｄ１ SET 個所 = '-3'"}, {}},
        {"count with a point", {"UPDATE O_仕上拾Ｄ１ SET 個所 = '2.5'"}, {"D10200 D1 100 E"}},
        {"count minus zero", {"UPDATE O_仕上拾Ｄ１ SET 個所 = '-0'"}, {"D10200 D1 100 E"}},
        // dimensions by shape type
        {"no X", {"UPDATE O_仕上拾Ｄ１ SET 最大寸法Ｘ = ' '"}, {"D10210 D1 100 E", "D90230 D9 2 E"}},
        {"no X with a shot outline", {"UPDATE O_仕上拾Ｄ１ SET 最大寸法Ｘ = ' ', ショットコード = 3", "UPDATE O_仕上拾Ｄ９ SET 増減式 = '2'"}, {}},
        {"X with a point", {"UPDATE O_仕上拾Ｄ１ SET 最大寸法Ｘ = '360.5'"}, {"D10210 D1 100 E"}},
        // A blank 増減寸法 of shapes 5 and 6 is reported once, with the
        // shape's own code (never also as 10280/10310 of shapes 1 to 3).
        {"shape 5 without 増減寸法Ｘ",
         {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '5', 増減寸法Ｘ = ' ', 巾木 = ' ', 天井 = '00150'"},
         {"D10530 D1 100 E"}},
        {"shape 5 without either 増減寸法",
         {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '5', 増減寸法Ｘ = ' ', 増減寸法Ｙ = ' ', 巾木 = ' ', 天井 = '00150'"},
         {"D10530 D1 100 E", "D10550 D1 100 E"}},
        {"shape 6 without either 増減寸法",
         {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '6', 増減寸法Ｘ = ' ', 増減寸法Ｙ = ' '"},
         {"D10630 D1 100 E", "D10640 D1 100 E"}},
        {"shape 2 without either 増減寸法",
         {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '2', 増減寸法Ｘ = ' ', 増減寸法Ｙ = ' '"},
         {"D10280 D1 100 E", "D10310 D1 100 E"}},
        {"shape 4 with 巾木", {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '4', 天井 = '00150'"}, {"D10351 D1 100 E"}},
        {"slope 3", {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '4', 天井 = '00300', 巾木 = ' '"}, {"D10580 D1 100 E"}},
        {"slope 2.99", {"UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '4', 天井 = '00299', 巾木 = ' '"}, {}},
        {"ZZ room",
         {"UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = 'ZZ', ﾀｲﾌﾟ = ' '"},
         {"D10220 D1 100 E", "D10240 D1 100 E", "D10330 D1 100 E", "D10350 D1 100 E", "D90020 D9 2 E",
          "D90230 D9 2 E"}},
        {"source room later",
         {"UPDATE O_仕上拾Ｄ１ SET 元の部屋階 = ' 1', 元の部屋部屋ＮＯ = '   1'"},
         {"D10170 D1 100 E"}},
        {"room without lines", {"DELETE FROM O_仕上拾Ｄ９"}, {"D10450 D1 100 E"}},
        {"automatic code without dimensions",
         {"UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = 'GG', 最大寸法Ｘ = ' ', 最大寸法Ｙ = ' ', 増減寸法Ｘ = ' ', 増減寸法Ｙ = ' ', "
          "天井 = ' ', 巾木 = ' '",
          "UPDATE O_仕上拾Ｄ９ SET 自動演算 = '1', 増減式 = ' '"},
         {"D90070 D9 2 E", "D90080 D9 2 E"}},
        {"room symbol without a value",
         {"UPDATE O_仕上拾Ｄ１ SET 天井 = ' '", "UPDATE O_仕上拾Ｄ９ SET 増減式 = 'E*2+AE+E1+(a)'"},
         {"D10340 D1 100 E", "D90230 D9 2 E", "D90280 D9 2 E"}},
        // lines: codes, names, flags, units, factors
        {"finish ZZ", {"UPDATE O_仕上拾Ｄ９ SET 仕上ﾘｽﾄｺｰﾄﾞ仕上 = 'ZZZZZZZZZZ'"}, {"D90050 D9 2 E", "D91310 D9 2 E"}},
        {"finish lower case", {"UPDATE O_仕上拾Ｄ９ SET 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '000000000a'"}, {"D90050 D9 2 E", "D91300 D9 2 E"}},
        {"factor on a coded line", {"UPDATE O_仕上拾Ｄ９ SET 変換係数 = '1.5'"}, {"D91200 D9 2 E"}},
        {"factor zero", {"UPDATE O_仕上拾Ｄ９ SET 変換係数 = '0'"}, {"D91190 D9 2 E", "D91200 D9 2 E"}},
        {"no unit", {"UPDATE O_仕上拾Ｄ９ SET 単位 = ' '"}, {"D91170 D9 2 E"}},
        {"no name", {"UPDATE O_仕上拾Ｄ９ SET 仕上名称 = ' '"}, {"D91110 D9 2 E"}},
        {"merge flag 2", {"UPDATE O_仕上拾Ｄ９ SET 合成ﾌﾗｸﾞ = 2"}, {"D91410 D9 2 E"}},
        {"join without merge", {"UPDATE O_仕上拾Ｄ９ SET 結合ﾌﾗｸﾞ = 1"}, {"D91450 D9 2 E"}},
        {"unregistered part", {"UPDATE O_仕上拾Ｄ９ SET 仕上ﾘｽﾄｺｰﾄﾞ部位 = '002'"}, {"D90050 D9 2 E", "D91000 D9 2 E"}},
        {"part without finish", {"UPDATE O_仕上拾Ｄ９ SET 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ' ', 仕上仕上ｺｰﾄﾞ = ' '"},
         {"D90040 D9 2 E", "D90040 D9 2 E"}},
        {"empty first line",
         {"UPDATE O_仕上拾Ｄ９ SET 仕上ﾘｽﾄｺｰﾄﾞ部位 = ' ', 仕上ﾘｽﾄｺｰﾄﾞ仕上 = ' ', 仕上名称 = ' ', 単位 = ' '"},
         {"D90055 D9 2 E"}},
        // deductions
        {"deducts itself", {"UPDATE O_仕上拾Ｄ９ SET ﾏｲﾅｽ部位 = '001', ﾏｲﾅｽ仕上 = '0000000001'"}, {"D91360 D9 2 E"}},
        {"deducts a missing item", {"UPDATE O_仕上拾Ｄ９ SET ﾏｲﾅｽ部位 = '001', ﾏｲﾅｽ仕上 = '0000000009'"}, {"D91350 D9 2 E"}},
        {"deducts ZZ", {"UPDATE O_仕上拾Ｄ９ SET ﾏｲﾅｽ仕上 = 'ZZZZZZZZZZ'"}, {"D91400 D9 2 E"}},
        {"deducted part only", {"UPDATE O_仕上拾Ｄ９ SET ﾏｲﾅｽ部位 = '001'"}, {"D91320 D9 2 E"}},
        // formulas
        {"bracket then a number", {"UPDATE O_仕上拾Ｄ９ SET 増減式 = '(A+B)2'"}, {"D90090 D9 2 E", "D90090 D9 2 E"}},
        {"closing bracket too many", {"UPDATE O_仕上拾Ｄ９ SET 増減式 = 'A+B)'"}, {"D90210 D9 2 E"}},
        {"bad reference", {"UPDATE O_仕上拾Ｄ９ SET 増減式 = '#1#0'"}, {"D90090 D9 2 E"}},
        {"without the formula check",
         {"UPDATE O_仕上拾Ｄ９ SET 増減式 = '(A+B)2', ﾏｲﾅｽ部位 = '001', ﾏｲﾅｽ仕上 = '0000000001'",
          "UPDATE O_仕上拾Ｄ１ SET 最大寸法Ｘ = ' '"},
         {},
         1},
        {"formulas checked on the screen",
         {"UPDATE O_仕上拾Ｄ９ SET 増減式 = '(A+B)2', ﾏｲﾅｽ部位 = '001', ﾏｲﾅｽ仕上 = '0000000001'",
          "UPDATE O_仕上拾Ｄ１ SET 最大寸法Ｘ = ' '"},
         {"D91360 D9 2 E"},
         0,
         true},
        // cost items and summary codes
        {"transfer 999", {"UPDATE O_仕上拾Ｄ９ SET 振替科目 = '999', ＳＥＱＮＯＳｕｂ = 1"}, {"M99999 D9 1 C"}},
        {"transfer unknown", {"UPDATE O_仕上拾Ｄ９ SET 振替科目 = ' 20'"}, {"D91050 D9 2 E"}},
        {"transfer known", {"UPDATE O_仕上拾Ｄ９ SET 振替科目 = ' 10', 集計ｺｰﾄﾞ = ' 1'"}, {"D91090 D9 2 E"}},
        // A summary code alone makes a line no line of blanks; an unknown
        // code is found on every line that holds it.
        {"summary code unknown twice",
         {"UPDATE O_仕上拾Ｄ９ SET 振替科目 = ' 10', 集計ｺｰﾄﾞ = ' 1'",
          "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 集計ｺｰﾄﾞ, 増減式, 合成ﾌﾗｸﾞ, "
          "結合ﾌﾗｸﾞ, キー１, キー２, キー３) VALUES ('D9', 1, 2, 0, 3, 3, ' 1', 'A*B', 0, 0, 1, 2, 1)"},
         {"D90040 D9 3 E", "D90040 D9 3 E", "D91090 D9 2 E", "D91090 D9 3 E", "D91110 D9 3 E"}},
        // Lines one after another whose cost item or summary code alone
        // differs from the line before's are each found by their own codes.
        {"codes changing from line to line",
         {"UPDATE O_仕上拾Ｄ９ SET 振替科目 = ' 10', 集計ｺｰﾄﾞ = ' 2'",
          "INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3) VALUES ('5', '00', '000', '002')",
          "INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 振替科目, 集計ｺｰﾄﾞ, 増減式, "
          "合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ, キー１, キー２, キー３) VALUES ('D9', 1, 2, 0, 3, 3, ' 10', ' 1', 'A*B', 0, 0, 1, 2, 1), "
          "('D9', 1, 3, 0, 4, 4, ' 20', ' 1', 'A*B', 0, 0, 1, 3, 1), ('D9', 1, 4, 0, 5, 5, ' 20', ' 1', 'A*B', 0, 0, 1, 4, 1), "
          "('D9', 1, 5, 0, 6, 6, '999', ' 1', 'A*B', 0, 0, 1, 5, 1), ('D9', 1, 6, 0, 7, 7, ' 10', ' 2', 'A*B', 0, 0, 1, 6, 1)"},
         {"D90040 D9 3 E", "D90040 D9 3 E", "D90040 D9 4 E", "D90040 D9 4 E", "D90040 D9 5 E", "D90040 D9 5 E",
          "D90040 D9 6 E", "D90040 D9 6 E", "D90040 D9 7 E", "D90040 D9 7 E", "D91050 D9 4 E", "D91050 D9 5 E",
          "D91090 D9 3 E", "D91090 D9 4 E", "D91090 D9 5 E", "D91090 D9 6 E", "D91100 D9 2 E", "D91100 D9 4 E",
          "D91100 D9 5 E", "D91100 D9 7 E", "D91110 D9 3 E", "D91110 D9 4 E", "D91110 D9 5 E", "D91110 D9 6 E",
          "D91110 D9 7 E", "M99999 D9 6 C"}},
        {"summary code unknown", {"UPDATE O_仕上拾Ｄ９ SET 振替科目 = ' 10', 集計ｺｰﾄﾞ = ' 2'",
                                  "INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3) VALUES ('5', '00', '000', '002')"},
         {"D91100 D9 2 E"}},
        // type take-off
        {"type rooms",
         {"INSERT INTO O_仕上拾D1TYPE (区分, 連番, 枝番, キー１, キー２, ＳＥＱＮＯ, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, "
          "増減寸法Ｘ, 増減寸法Ｙ, 天井, 仕上区分ｺｰﾄﾞ, ショットコード, 新旧フラグ) VALUES ('DA', 1, 0, 7, 1, 500, '09', '   1', '1', "
          "'1', '1', '1', '1', '1', 0, 0, 1), ('DA', 2, 0, 8, 2, 600, '01', '   1', '1', '1', '1', '1', '1', '1', 0, 0, 1)",
          "INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 振替科目, 増減式, キー１, "
          "キー２, キー３) VALUES ('DB', 2, 1, 0, 601, 601, '999', '1', 8, 1, 1)",
          "INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 増減式, キー１, "
          "キー２, キー３) VALUES ('DB', 1, 1, 0, 501, 501, '1', 7, 1, 1)"},
         {"D10040 DA 500 E", "D90040 DB 601 E", "D90040 DB 601 E", "D90055 DB 501 E", "M99999 DB 601 C"}},
    };
    for (const Case& c : cases) {
        // Failures of all cases come from the same line below; the trace tells which case it was.
        SCOPED_TRACE(c.name);
        // Needed for each case, since the changes of the one before are still in the copy.
        fill();
        // The order of the statements counts. The updates have no WHERE, so in "codes changing
        // from line to line" the update has to run before the insert, or it would overwrite the
        // codes of the new lines.
        for (const char* sql : c.sql)
            copy->execute(QString::fromUtf8(sql));
        proof::CheckSettings settings;
        settings.rtnSelect = c.rtnSelect;
        settings.zogenChkFlg = c.zogenChkFlg;
        QStringList expected;
        for (const char* e : c.expected)
            expected << QString::fromUtf8(e);
        // Sorted as rows() sorts, so a case may list its findings in any order.
        expected.sort();
        // Joined into one text, a mismatch prints both complete lists at once. A failure does not
        // end the loop, and the remaining cases still run.
        EXPECT_EQ(check(settings).join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
}

TEV_DB_TEST_SUITE(TakeoffChecks);

// The stop button is heard at the next row; a failure inside a check keeps
// what the check wrote before it (committed, seen from another connection).
TEST_P(TakeoffChecks, StopAndFailureKeepTheRowsWritten)
{
    fill();
    room(QStringLiteral("O_仕上拾Ｄ１"), 2, QStringLiteral(" 2"), QStringLiteral("   2"));
    room(QStringLiteral("O_仕上拾Ｄ１"), 3, QStringLiteral(" 3"), QStringLiteral("   3"));
    // Without a WHERE the bad number lands in all three rooms, so the number of findings tells how
    // many rooms were checked before the stop.
    copy->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部屋ＮＯ = '1A  '"));
    testsupport::CheckProgress progress;
    // One question is let through and the next is answered with a stop; with 0 the very first
    // would be.
    progress.stopAfter = 1;
    proof::CheckSettings settings;
    // With no waiting time the question can go out at each row. With a longer interval three rooms
    // could be finished before anyone asked.
    settings.yieldMs = 0;
    {
        proof::CheckRun run(*copy, {}, settings, &progress);
        run.open();
        D1D9_LiteChk::checkLiteMainD1(run, false);
        EXPECT_TRUE(run.stopped());
    }
    // The finding of room 1 stays, and rooms 2 and 3, with SEQNO 200 and 300, were not reached.
    EXPECT_EQ(rows(), QStringList({QStringLiteral("D10110 D1 100 E")}));

    // Stands in for the formula check: it lets the first line pass and throws on the second, so
    // that the failure comes when findings have already been written. It is declared before the
    // run that points to it and so outlives it.
    struct Failing : proof::FormulaCheck {
        int lines = 0;
        void check(const proof::FormulaLine&, chksiaged1d9::CheckState&) override
        {
            if (++lines == 2)
                throw std::runtime_error("injected");
        }
    } failing;
    copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    // A second line for room 1, as the injected failure needs a second call.
    line(QStringLiteral("O_仕上拾Ｄ９"), 1, 2, 3);
    // Both lines lose their name and so both earn D91110, the finding counted at the end.
    copy->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 仕上名称 = ' '"));
    proof::CheckRun run(*copy, {}, {}, nullptr);
    // Set before the checks start, so that the first line already goes through the replacement.
    run.formulaCheck = &failing;
    run.open();
    // An exception from the room check is not expected and would fail the test here; it has to
    // come out of the line check below.
    chksiaged1d9::checkMainD1(run, false);
    EXPECT_THROW(chksiaged1d9::checkMainD9(run, false), std::runtime_error);
    // A second connection sees committed rows only. Through the copy itself, rows still in an open
    // transaction would be counted as well.
    const auto other = connect(QStringLiteral("copy"));
    // Two and not one: the finding for the second line's name is written before the formula check
    // of that same line throws, and it has to survive too.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE エラーＮＯ = 'D91110'")).toInt(), 2);
}

// Asked at most every yieldMs, the stop button is still heard within a few
// ms of rows: the question goes out at the latest on the 16th call after the
// time has passed, and once heard the stop stays.
TEST_P(TakeoffChecks, StopHeardWithinSixteenCallsOfTheTime)
{
    testsupport::CheckProgress progress;
    // The very first question gets a stop for an answer, so the number of questions shows whether
    // the run asks again afterwards.
    progress.stopAfter = 0;
    proof::CheckSettings settings;
    settings.yieldMs = 2;
    proof::CheckRun run(*copy, {}, settings, &progress);
    // Longer than yieldMs, so the time has already passed before the first call and only the
    // number of calls is measured.
    QThread::msleep(5);
    // Starts at 1 because the loop condition makes the first call itself. Fifteen calls without a
    // stop followed by one with it leave 16, the highest value allowed.
    int calls = 1;
    // The limit of 100 keeps a run that never hears the stop from looping forever; the check below
    // then fails with 100.
    while (!run.stopped() && calls < 100)
        ++calls;
    EXPECT_LE(calls, 16);
    EXPECT_EQ(progress.asked, 1);
    // One more call after the stop must still say so without another question, which is why the
    // count is compared again below.
    EXPECT_TRUE(run.stopped());
    EXPECT_EQ(progress.asked, 1);
}

// The outline check: one table of rows and the exact findings (code, area,
// SEQNO, pair number).
TEST_P(TakeoffChecks, OutlineRules)
{
    // Like Case but without settings, as the outline check is run with the defaults. The last
    // number of an expected row is the pair number, not the level.
    struct OCase {
        const char* name;
        std::vector<const char*> sql;
        std::vector<const char*> expected;
    };
    // fill() leaves 区分 and SEQNO of O_共通概要A12 out, so the cases on floors set them to get a row
    // that reads A1 1. The outline accepts '5 ', while a room with floor '4 ' is refused in
    // TableOfFaults. Repeats are reported in two ways: a portion held twice at the later row only
    // (A30040 at 3), a summary code held twice at both rows (A20082 at 1 and 2), even though the
    // other two codes differ.
    const OCase cases[] = {
        {"clean", {}, {}},
        {"general floors", {"UPDATE O_共通概要A12 SET 区分 = 'A1', SEQNO = 1, 階構成一般 = '81'"}, {"A10130 A1 1 2"}},
        {"general floor 5 ", {"UPDATE O_共通概要A12 SET 区分 = 'A1', SEQNO = 1, 階構成一般 = '5 '"}, {}},
        {"two blanks", {"UPDATE O_共通概要A12 SET 区分 = 'A1', SEQNO = 1, 階構成一般 = '  '"}, {"A10130 A1 1 2"}},
        {"basement 2B", {"UPDATE O_共通概要A12 SET 区分 = 'A1', SEQNO = 1, 階構成地下 = '2B'"}, {"A10120 A1 1 2"}},
        {"type count 0",
         {"INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, SEQNO, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数, 部分別指示) VALUES ('A4', 1, ' 2', '0', 0), "
          "('A4', 2, ' 2', '00', 2), ('A4', 3, '02', ' 0', 1)"},
         // A40020: type codes while the summary is by floor without coexisting types
         {"A40010 A4 3 5", "A40020 A4 1 5", "A40020 A4 2 5", "A40020 A4 3 5", "A40050 A4 1 5", "A40060 A4 2 5",
          "A40070 A4 2 5"}},
        {"portion twice",
         {"INSERT INTO O_建物部分別A3 (区分, SEQNO, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1) VALUES ('A3', 1, ' ', NULL), ('A3', 2, NULL, '  7'), "
          "('A3', 3, NULL, '  7')",
          "INSERT INTO オプション (内部建具, 外部建具, 共用建具) VALUES ('7', '  7', '8')",
          "INSERT INTO 部分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3) VALUES ('2', '00', '000', '007')"},
         {"A30010 A3 1 4", "A30040 A3 3 4", "C11020 A3 1 4"}},
        {"summary code twice",
         {"INSERT INTO O_概要３ (区分, 連番, SEQNO, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES ('A2', 2, 2, ' ', ' ', '001')"},
         {"A20082 A2 1 3", "A20082 A2 2 3"}},
    };
    for (const OCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        // fill() has registered type 01 here. Type codes are themselves a finding under these
        // options (A40020), so that row has to go before a case adds its own.
        copy->execute(QStringLiteral("DELETE FROM O_建物ﾀｲﾌﾟA4"));
        // This table and the ones below, 種目名称 to オプション, are not emptied by fill(); without these
        // lines the portions and options of one case would reach the next.
        copy->execute(QStringLiteral("DELETE FROM O_建物部分別A3"));
        copy->execute(QStringLiteral("DELETE FROM 種目名称"));
        copy->execute(QStringLiteral("DELETE FROM 科目名称"));
        copy->execute(QStringLiteral("DELETE FROM 部分名称"));
        copy->execute(QStringLiteral("DELETE FROM オプション"));
        // The three names belong to the codes 01, 010 and 001 that fill() registers in O_概要３, so
        // that the valid project has a name for each of them.
        copy->execute(QStringLiteral("INSERT INTO 種目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3) VALUES ('1', '01', '000', '000')"));
        copy->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3) VALUES ('3', '00', '010', '000')"));
        // No delete is needed before this one, since fill() has just emptied 集計名称.
        copy->execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3) VALUES ('5', '00', '000', '001')"));
        // fill() gives this row no SEQNO. It must be set before the statements of the case: run
        // after them, it would also turn the 2 of the row added in "summary code twice" into 1.
        copy->execute(QStringLiteral("UPDATE O_概要３ SET SEQNO = 1"));
        for (const char* sql : c.sql)
            copy->execute(QString::fromUtf8(sql));
        // Without a progress object there is nobody to ask for a stop, so the check runs to its
        // end.
        proof::CheckRun run(*copy, {}, {}, nullptr);
        run.open();
        A11A12_CHK::Main(run);
        QStringList got;
        // Reads the pair number where rows() reads the level, which is why rows() cannot be used
        // here.
        for (auto rs = copy->query(QStringLiteral("SELECT エラーＮＯ, 区分, SEQNO, ﾍﾟｱSEQ FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
            got << QStringLiteral("%1 %2 %3 %4").arg(rs->value(0).toDisplayText(), rs->value(1).toDisplayText(),
                                                     rs->value(2).toDisplayText(), rs->value(3).toDisplayText());
        got.sort();
        QStringList expected;
        for (const char* e : c.expected)
            expected << QString::fromUtf8(e);
        expected.sort();
        EXPECT_EQ(got.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
}

} // namespace proof_takeoff_checks_test
