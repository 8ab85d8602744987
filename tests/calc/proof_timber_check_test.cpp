// The timber take-off checks on a calculation copy: one valid room with one
// valid timber line, each case changing it and naming the exact rows the
// full or the simplified check then writes (code and SEQNO).
#include "app/schema/databases.h"
#include "app/schema/master_tables.h"
#include "calc/proof/e1e9_chk.h"
#include "calc/run/steps.h"
#include "calc/check_copy_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace proof_timber_check_test {

using platform::db::Connection;

namespace {

// Fixture for the fault table. fill() puts a valid room and its lines into the calculation copy,
// the test then spoils them with SQL, and check() runs one of the two checks and returns the rows
// it wrote, leaving the return value of Main in result.
class TimberCheck : public testsupport::CheckCopyTest {
protected:

    // Floors B1, 1 to 3, P1; cost item 010 in outline 3; room 1 on floor 1
    // with `lines` alike lines of cedar in unit 1.
    void fill(int lines = 1)
    {
        // Emptied first, so a case does not see what the one before changed; the error table is in
        // the list, so old findings go too. A table not named here keeps its rows: the summary
        // cases therefore empty 集計名称 themselves.
        for (const char* t : {"O_木材拾E1", "O_木材拾E9", "ﾌﾟﾙｰﾌｴﾗｰ", "O_共通概要A12", "オプションＶ４", "O_概要３", "科目名称",
                              "単位ﾏｽﾀｰ"})
            copy->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        // These three values bound the floors a room may name: floor 6 or B2 lies outside them and
        // gives E10060 and E10110.
        copy->execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', ' 3', 'P1')"));
        copy->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
        copy->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2) VALUES ('A2', 1, '01', '010')"));
        // Cost item 010 has its place in outline 3 and its name here. 999 has neither and draws
        // E90040 and E90480, in the full check M99999 as well.
        copy->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '010', '000', '木工事')"));
        // The unit master holds unit 1 alone, so a line with unit 7 gives E90150.
        copy->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm')"));
        // Floors are right-aligned in two places and room numbers in four. The padding matters: '1
        // ' in place of ' 1' gives E10010.
        room(1, QStringLiteral(" 1"), QStringLiteral("  "), QStringLiteral("   1"));
        for (int n = 1; n <= lines; ++n)
            line(1, n);
    }
    // Room n takes n as its number and as both keys, and 100 + n as SEQNO, so findings on room 1
    // carry 101. Its source room stays blank; naming one on a later floor gives E10180.
    void room(int n, const QString& floor1, const QString& floor2, const QString& no)
    {
        copy->execute(QStringLiteral("INSERT INTO O_木材拾E1 (区分, 連番, 枝番, キー１, キー２, SEQNO, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                     "元の部屋階, 元の部屋部屋NO, 部屋名称ｺｰﾄﾞ, 個所, 部分別ｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ) VALUES "
                                     "('E1', ?, 0, ?, ?, ?, ?, ?, ?, '  ', '    ', '   ', '  1', '   ', 0, '   ')"),
                      {n, n, n, 100 + n, floor1, floor2, no});
    }
    // Line n takes SEQNO 200 + n, so 201 and 202 cannot be mistaken for a room. roomN does not
    // enter that number, so lines of different rooms would need different n. The room is held
    // twice, in 連番E1 and キー１; changing 連番E1 alone to 7 already leaves the line without a room
    // (E90010).
    void line(int roomN, int n)
    {
        copy->execute(QStringLiteral("INSERT INTO O_木材拾E9 (区分, 連番E1, 連番E9, 枝番, キー１, キー２, SEQNO, 木材振替科目, "
                                     "木材名称ｺｰﾄﾞ科目, 木材名称ｺｰﾄﾞ材料, 木材規格ｺｰﾄﾞ科目, 木材規格ｺｰﾄﾞ規格, 木材単位, "
                                     "木材寸法縦, 木材寸法横, 木材寸法長, 個所, 余長個所, 塗装振替科目, 塗装名称ｺｰﾄﾞ科目, "
                                     "塗装名称ｺｰﾄﾞ材料, 塗装規格ｺｰﾄﾞ分類, 塗装規格ｺｰﾄﾞ規格, 形状, 塗装単位, 指示, 塗装寸法長, "
                                     "塗装寸法高, 木材材料名称, 木材規格名称, 塗装名称, 塗装規格名称, 木材場所ｺｰﾄﾞ) VALUES "
                                     "('E9', ?, ?, 0, ?, ?, ?, '010', '010', '001', '   ', '   ', '1', '  30', '  40', ' 300', "
                                     "'  2', '  ', '   ', '   ', '   ', '   ', '   ', ' ', ' ', ' ', '      ', '      ', '杉', ' ', "
                                     "' ', ' ', '   ')"),
                      {roomN, n, roomN, n, 200 + n});
    }

    // Returns the findings as sorted texts of code and SEQNO, such as "E90450 201".
    QStringList check(bool light = false, int rtnSelect = 0)
    {
        testsupport::CheckProgress progress;
        proof::CheckSettings settings;
        settings.rtnSelect = rtnSelect;
        proof::CheckSources sources;
        // The unit and cost item masters are read from the copy itself, which is why fill() has to
        // write them there.
        sources.units = copy.get();
        sources.costItems = copy.get();
        proof::CheckRun run(*copy, sources, settings, &progress);
        run.open();
        // The simplified check lets pass some faults that the full one reports, such as a section
        // of 1000.
        result = light ? E1E9_LiteChk::Main(run) : E1E9_CHK::Main(run);
        QStringList out;
        for (auto rs = copy->query(QStringLiteral("SELECT エラーＮＯ, SEQNO FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText();
        // Sorted because the order in which the rules write does not count; a row missing or
        // written twice still shows.
        out.sort();
        return out;
    }

    // Neither 0 nor 99, the two values the test accepts, so a result that was not set would fail.
    int result = -1;
};

// Filled by position: a case that wants two lines has to give light and rtnSelect first, as in
// "false, 0, 2".
struct Case {
    const char* name;
    std::vector<const char*> sql; // applied after fill()
    std::vector<const char*> expected;
    bool light = false;
    // With 1 the formula check is left out: a painting without its length then gives nothing
    // instead of E90410.
    int rtnSelect = 0;
    int lines = 1;
};

} // namespace

TEST_P(TimberCheck, TableOfFaults)
{
    // One change can set off several rules, and all their rows have to be listed: a blank timber
    // name gives seven. Limits are tried on both sides where it matters: a painting length of
    // 10000 passes and 10001 gives E90680. Of two rooms with the same number the later one is
    // reported, so the second room draws E10130 at 102, and E10250 there too because it has no
    // lines.
    const Case cases[] = {
        {"clean", {}, {}},
        {"clean, simplified", {}, {}, true},
        {"left-aligned floor", {"UPDATE O_木材拾E1 SET 階ｺｰﾄﾞ1 = '1 '"}, {"E10010 101"}},
        {"left-aligned floor, simplified", {"UPDATE O_木材拾E1 SET 階ｺｰﾄﾞ1 = '1 '"}, {"E10010 101"}, true},
        {"above the floors", {"UPDATE O_木材拾E1 SET 階ｺｰﾄﾞ2 = ' 6'"}, {"E10060 101", "E10110 101"}},
        {"second basement", {"UPDATE O_木材拾E1 SET 階ｺｰﾄﾞ2 = 'B2'"}, {"E10060 101", "E10110 101"}},
        {"blank floor", {"UPDATE O_木材拾E1 SET 階ｺｰﾄﾞ1 = '  '"}, {"E10020 101"}},
        {"same number on the same floor",
         {"INSERT INTO O_木材拾E1 (区分, 連番, キー１, キー２, SEQNO, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 元の部屋部屋NO, 仕上区分ｺｰﾄﾞ) "
          "VALUES ('E1', 2, 2, 2, 102, ' 1', '  ', '   1', '    ', 0)",
          "UPDATE O_木材拾E9 SET 連番E1 = 2 WHERE キー１ = 9"},
         {"E10130 102", "E10250 102"}},
        {"same number inside a range of floors",
         {"UPDATE O_木材拾E1 SET 階ｺｰﾄﾞ2 = ' 3'",
          "INSERT INTO O_木材拾E1 (区分, 連番, キー１, キー２, SEQNO, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 元の部屋部屋NO, 仕上区分ｺｰﾄﾞ) "
          "VALUES ('E1', 2, 2, 2, 102, ' 2', '  ', '   1', '    ', 0)"},
         {"E10130 102", "E10250 102"}},
        {"source room after this one",
         {"UPDATE O_木材拾E1 SET 元の部屋階 = ' 2', 元の部屋部屋NO = '   5'"}, {"E10180 101"}},
        {"room without lines", {"DELETE FROM O_木材拾E9"}, {"E10250 101"}},
        {"section of 1000", {"UPDATE O_木材拾E9 SET 木材寸法縦 = '1000'"}, {"E90450 201"}},
        {"section of 1000, simplified", {"UPDATE O_木材拾E9 SET 木材寸法縦 = '1000'"}, {}, true},
        {"length of 1000", {"UPDATE O_木材拾E9 SET 木材寸法長 = '1000'"}, {"E90470 201"}},
        {"painting length over 10000", {"UPDATE O_木材拾E9 SET 塗装寸法長 = ' 10001'"}, {"E90680 201"}},
        {"painting length of 10000", {"UPDATE O_木材拾E9 SET 塗装寸法長 = ' 10000'"}, {}},
        {"cost item 999", {"UPDATE O_木材拾E9 SET 木材振替科目 = '999'"}, {"E90040 201", "E90480 201", "M99999 201"}},
        {"unit not in the master", {"UPDATE O_木材拾E9 SET 木材単位 = '7'"}, {"E90150 201"}},
        {"no timber name", {"UPDATE O_木材拾E9 SET 木材材料名称 = ' '"}, {"E90500 201", "E90520 201", "E90530 201",
                                                                          "E90540 201", "E90550 201", "E90560 201", "E91000 201"}},
        {"painting without its length",
         {"UPDATE O_木材拾E9 SET 塗装名称 = 'OP', 塗装単位 = '1'"}, {"E90410 201"}},
        {"painting without its length, no formula check",
         {"UPDATE O_木材拾E9 SET 塗装名称 = 'OP', 塗装単位 = '1'"}, {}, false, 1},
        {"timber spec without its name code",
         {"UPDATE O_木材拾E9 SET 木材名称ｺｰﾄﾞ科目 = '   ', 木材名称ｺｰﾄﾞ材料 = '   ', 木材規格ｺｰﾄﾞ科目 = '010'"},
         {"E90510 201"}},
        {"timber spec without its name code, simplified",
         {"UPDATE O_木材拾E9 SET 木材名称ｺｰﾄﾞ科目 = '   ', 木材名称ｺｰﾄﾞ材料 = '   ', 木材規格ｺｰﾄﾞ科目 = '010'"}, {}, true},
        // A blank painting unit fails only where the line names a painting.
        {"painting without its unit", {"UPDATE O_木材拾E9 SET 塗装名称 = 'OP'"}, {"E90370 201"}},
        {"painting without its unit, simplified", {"UPDATE O_木材拾E9 SET 塗装名称 = 'OP'"}, {}, true},
        {"painting unit 1 with a shape",
         {"UPDATE O_木材拾E9 SET 塗装名称 = 'OP', 塗装単位 = '1', 形状 = 'A'"}, {"E91100 201"}},
        {"painting without a timber name",
         {"UPDATE O_木材拾E9 SET 塗装名称 = 'OP', 塗装単位 = '1', 塗装寸法長 = '  1000', 木材材料名称 = ' '"},
         {"E90500 201", "E90520 201", "E90530 201", "E90540 201", "E90550 201", "E90560 201", "E91000 201", "E90720 201"}},
        {"shape letter out of range", {"UPDATE O_木材拾E9 SET 形状 = 'K'"}, {"E90360 201", "E90600 201"}},
        {"line of no room", {"UPDATE O_木材拾E9 SET 連番E1 = 7"}, {"E90010 201"}},
        // Summary 01 is named as the name master stores it ("001"), or as "010".
        {"summary named 001",
         {"DELETE FROM 集計名称", "INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '001', '床')",
          "UPDATE O_概要３ SET 集計ｺｰﾄﾞ3 = '  1'", "UPDATE O_木材拾E9 SET 集計コード = '01'"},
         {}},
        {"summary named 010",
         {"DELETE FROM 集計名称", "INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '010', '床')",
          "UPDATE O_概要３ SET 集計ｺｰﾄﾞ3 = '  1'", "UPDATE O_木材拾E9 SET 集計コード = '01'"},
         {}},
        {"summary without a name",
         {"DELETE FROM 集計名称", "UPDATE O_概要３ SET 集計ｺｰﾄﾞ3 = '  1'", "UPDATE O_木材拾E9 SET 集計コード = '01'"},
         {"E90650 201"}},
        // Of two lines alike in a rule's own column, the one that differs
        // in a column the rule reads beside it is judged on its own.
        {"second line of no room", {"UPDATE O_木材拾E9 SET 連番E1 = 7 WHERE 連番E9 = 2"}, {"E90010 202"}, false, 0, 2},
        {"second line with a shape beside its instruction",
         {"UPDATE O_木材拾E9 SET 指示 = 'B'", "UPDATE O_木材拾E9 SET 形状 = 'A' WHERE 連番E9 = 2"},
         {"E90390 201", "E90430 201", "E90390 202", "E90430 202", "E90400 202", "E90600 202"}, false, 0, 2},
        {"second line without a timber name, simplified",
         {"UPDATE O_木材拾E9 SET 木材材料名称 = ' ' WHERE 連番E9 = 2", "UPDATE O_木材拾E9 SET 木材振替科目 = '999'"},
         {"E90040 201", "E90480 201", "E90040 202", "E90480 202", "E90500 202"}, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the case's SQL, since it deletes the very rows which that SQL
        // changes.
        fill(c.lines);
        // Run in the order given: the summary cases, for one, clear the name table before they
        // insert the name under test.
        for (const char* s : c.sql)
            copy->execute(QString::fromUtf8(s));
        QStringList expected;
        for (const char* e : c.expected)
            expected << QString::fromUtf8(e);
        // The table lists some codes out of order, E91000 before E90720 for example, so this side
        // is sorted like the result of check().
        expected.sort();
        EXPECT_EQ(check(c.light, c.rtnSelect), expected);
        // Relies on the check() call just above having set result. In both checks, findings make
        // Main return 99 and a run without them 0.
        EXPECT_EQ(result, c.expected.empty() ? 0 : 99);
    }
}

// TableOfFaults is a parameterised test, so it needs this line to be given its parameters and run.
TEV_DB_TEST_SUITE(TimberCheck);

} // namespace proof_timber_check_test
