// The formula syntax check of a calculation: proof-error rows of the line,
// fitting symbols against the calculated fittings, shot sides per room and
// registers in the evaluation's room scope.
#include "app/schema/fittings_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/summary_tables.h"
#include "app/schema/takeoff_tables.h"
#include "calc/proof/formula_check.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace proof_formula_check_test {

using platform::Value;

namespace {

class ProofFormulaCheckTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The tables and rows every test begins with, made once and copied for
        // each test.
        if (!setUpMadeOnce(QStringLiteral("proof-formula-check"), [this] {
                auto made = newDatabase();
                made->createTable(*testsupport::find(schema::summaryWorkTables(), QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")));
                made->createTable(schema::errorTextTables().front());
                for (const QString& t : {QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_ショット座標"), QStringLiteral("O_柱型")})
                    made->createTable(*testsupport::find(schema::takeoffWorkTables(), t));
                made->createTable(*testsupport::find(schema::fittingsWorkTables(), QStringLiteral("O_建具拾C1")));
                // Rooms 1 and 2 agree in number, floor and class; room 3 is of
                // another class; room 4 has a shot outline with the side "ab".
                const struct {
                    int seq;
                    const char16_t* no;
                    int cls;
                    int shot;
                } rooms[] = {{1, u"101", 11, 0}, {2, u"101", 11, 0}, {3, u"101", 12, 0}, {4, u"102", 11, 7}};
                for (const auto& r : rooms)
                    made->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ショットコード) "
                                                 "VALUES (?, ?, ?, '01', '01', ?, ?)"),
                                  {Value(r.seq), Value(r.seq * 10), Value(r.no), Value(r.cls), Value(r.shot)});
                made->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号) VALUES (7, 1, 'ab')"));
                made->execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番, 記号) VALUES (10, 1, 'ma')"));
                made->execute(QStringLiteral("INSERT INTO O_建具拾C1 (枝番, 建具記号, タイプ区分) VALUES (1, 'AW1', 0)"));
            }))
            return;
        db = connect();
        s.cnCalc = db.get();
        s.cnError = &texts;
        s.TypeCoexist = false;
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    QStringList codes()
    {
        QStringList r;
        for (auto rs = db->query(QStringLiteral("SELECT SEQNO, エラーＮＯ, 区分 FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO, エラーＮＯ"));
             !rs->eof(); rs->moveNext())
            r << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText() + u' ' + rs->value(2).toDisplayText();
        return r;
    }

    std::unique_ptr<platform::db::Connection> db;
    K_ERRCHK::ErrorTexts texts;
    chksiaged1d9::CheckState s;
};

TEST_P(ProofFormulaCheckTest, FindingsBecomeRowsOfTheLine)
{
    calc::ProofFormulaCheck check(s, false);
    const struct {
        int room;
        int seq;
        const char16_t* formula;
    } lines[] = {
        {1, 3, u"(A+B"},      // 90210
        {1, 4, u"A*2=1AB"},   // registers AB
        {1, 5, u"AB+AW1"},    // AB registered, AW1 a fitting
        {2, 6, u"AB*2"},      // same room identity: AB still registered
        {3, 7, u"AB*2"},      // another class: AB is an unknown fitting, 90140
        {4, 8, u"ab+ac"},     // the shot has ab, not ac: D91460
        {1, 9, u"ma+mb"},     // pillar ma of room 1; mb unknown
        {1, 10, u"05*2.1234567"},
    };
    for (const auto& l : lines)
        check.ExpChk_Calc(QString::fromUtf16(l.formula), l.room, Value(l.seq), Value(l.seq * 100), QStringLiteral("D9"));
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("3 D90210 D9"), QStringLiteral("7 D90140 D9"),
                                    QStringLiteral("8 D91460 D9"), QStringLiteral("9 D91460 D9"),
                                    QStringLiteral("10 D90090 D9"), QStringLiteral("10 D90220 D9")}));
    auto rs = db->query(QStringLiteral("SELECT レベル, 内容, 区分名, 材料ＳＥＱＮＯ FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE SEQNO = 8"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(0).toDisplayText(), QStringLiteral("E"));
    EXPECT_EQ(rs->value(1).toDisplayText(), QStringLiteral("ショット記号aa～zzを確認する"));
    EXPECT_EQ(rs->value(2).toDisplayText(), QStringLiteral("仕上拾い"));
    EXPECT_EQ(rs->value(3).toInt(), 800);
}

TEST_P(ProofFormulaCheckTest, ANewPassForgetsTheRegisters)
{
    calc::ProofFormulaCheck check(s, false);
    check.ExpChk_Calc(u"A=1CD", 1, Value(5), Value(500), QStringLiteral("D9"));
    check.ExpChk_Calc(u"CD", 1, Value(1), Value(100), QStringLiteral("D9"));
    EXPECT_EQ(codes(), QStringList{QStringLiteral("1 D90140 D9")});
}

// A fitting symbol deducts an opening, so its line must lie in a fitting
// part range of the calculation conditions; otherwise D91240.
TEST_P(ProofFormulaCheckTest, AFittingSymbolOutsideTheFittingPartsIsWarned)
{
    db->createTable(*testsupport::find(schema::workOptionTables(), QStringLiteral("オプションＶ２")));
    db->createTable(*testsupport::find(schema::takeoffWorkTables(), QStringLiteral("O_仕上拾Ｄ９")));
    const struct {
        int seq, sub;
        const char16_t* part;
    } rows[] = {{11, 0, u"005"}, {12, 0, u"001"}, {13, 0, u"050"}, {14, 0, u"   "}, {20, 1400, u"003"}, {15, 0, u"   "}};
    int k = 0;
    for (const auto& r : rows)
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, ＳＥＱＮＯ, ＳＥＱＮＯＳｕｂ, 仕上部位ｺｰﾄﾞ) "
                                   "VALUES (1, ?, 1, ?, ?, ?)"),
                    {++k, r.seq, r.sub, QString::fromUtf16(r.part)});
    // Each case: the options, then the lines whose "AW1*2" is warned.
    auto warned = [&](const QString& options) {
        db->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        db->execute(QStringLiteral("DELETE FROM オプションＶ２"));
        if (!options.isEmpty())
            db->execute(QStringLiteral("INSERT INTO オプションＶ２ ") + options);
        calc::ProofFormulaCheck check(s, false);
        for (const auto& [seq, sub] : {std::pair{11, 0}, {12, 0}, {13, 0}, {14, 1400}, {15, 1500}})
            check.ExpChk_Calc(u"AW1*2+1", 1, Value(seq), Value(sub), QStringLiteral("D9"));
        return codes();
    };
    auto rowsOf = [](std::initializer_list<int> seqs) {
        QStringList r;
        for (int q : seqs)
            r << QString::number(q) + QStringLiteral(" D91240 D9");
        return r;
    };
    // Floor 1..5 (both ends count); a wall range without start takes no part;
    // line 14 has no part and takes its item line's 003; line 15 has none.
    const QString ranges = QStringLiteral("(建具部位床１Ｓ, 建具部位床１Ｅ, 建具部位壁１Ｓ, 建具部位壁１Ｅ, 仕上リスト区分) VALUES "
                                          "('001', '005', '000', '100', %1)");
    EXPECT_EQ(warned(ranges.arg(0)), rowsOf({13, 15}));
    EXPECT_EQ(warned(ranges.arg(1)), QStringList{}); // every part is a fitting part
    EXPECT_EQ(warned(QString()), rowsOf({11, 12, 13, 14, 15})); // no conditions: no fitting part
}

TEV_DB_TEST_SUITE(ProofFormulaCheckTest);

} // namespace

} // namespace proof_formula_check_test
