// The evaluation of a room's stored lines for the summary editors: what is
// handed over per line, item and reset, the register table carried in and
// out, the rounding of 行計指示, automatic lines, roof and exterior rooms, and
// the quantity dialog's grid with its item totals.
#include "app/schema/option_tables.h"
#include "app/schema/takeoff_tables.h"
#include "calc/buisum/buisum_recalc.h"
#include "platform/grid/gridmodel.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace buisum_recalc_test {

using namespace D9_Cal;
using platform::Value;

namespace {

// Records what is handed over, as "kind:seq/line formula=value".
struct Recorder : calc::BuiSumEditor {
    // One list for all kinds of call, so a test compares the order in which lines, resets and
    // totals arrive as well as their values.
    QStringList calls;
    void Update_Tbl_Exp(calc::BuiSumLine& l) override
    {
        // The value is written with as many digits as it needs, so a line still shows 1.005 where
        // the item's total, fixed to two decimals, has 2.02.
        calls << QStringLiteral("exp:%1/%2 %3=%4").arg(l.seqNo).arg(l.lineNo).arg(l.formula).arg(l.value.toDouble());
    }
    void Update_Tbl_ExpNew(const calc::BuiSumLine&) override {}
    void Update_Tbl_CD9(const calc::BuiSumTotal& t) override { calls << QStringLiteral("cd9:%1=%2").arg(t.seqNo).arg(t.total, 0, 'f', 2); }
    void itemReset(int seq, const QString&, const QString&, const QString&) override { calls << QStringLiteral("reset:%1").arg(seq); }
};

// Every code gets the same formula, so an automatic line is known by its value 6 whatever code is
// stored.
struct Autos : Resolver {
    QStringView autoFormula(QChar, QStringView) override { return u"2*3"; }
};

class BuiSumRecalcTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base's SetUp only leaves that function, so it is asked
        // for here before a database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        db = newDatabase();
        std::vector<schema::TableDef> all = schema::takeoffTables();
        const std::vector<schema::TableDef> options = schema::projectOptionTables();
        all.insert(all.end(), options.begin(), options.end());
        // A name that neither list of definitions holds is passed over silently; a misspelt one
        // shows up only when a later statement misses the table.
        for (const char16_t* t : {u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_部屋形状", u"ﾒﾓﾘ式物件", u"O_ショット座標", u"オプションＶ２", u"資料数量設定"})
            if (const auto* def = testsupport::find(all, QString::fromUtf16(t)))
                db->createTable(*def);
        db->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (1)"));
        // The row belongs to room key 1, the key set below; its sides 4 and 3 are what makes a+b
        // come to 7.
        db->execute(QStringLiteral("INSERT INTO O_部屋形状 (部屋形状キー１, A, B) VALUES (1, 4, 3)"));
        room.key1 = 1;
        room.roomNo = QStringLiteral("101");
        room.floor1 = QStringLiteral(" 1");
        // Sizes are padded text as the room record stores them: 400 evaluates as 4.00 and the
        // ceiling 250 as 2.50, while the skirting 100 gives 0.1.
        room.dimX = QStringLiteral("  400");
        room.ceiling = QStringLiteral("  250");
        room.skirting = QStringLiteral("  100");
    }
    // Without a sequence number the item gets ten times its key, so item 3 is reported as 30. Part
    // and finish are the same for all lines.
    void line(int key2, int key3, const char* formula, const char* autoCode = "", int seq = 0)
    {
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, ＳＥＱＮＯ, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 増減式, 自動演算) "
                                   "VALUES (1, ?, ?, ?, '001', 'A', ?, ?)"),
                    {Value(key2), Value(key3), Value(seq ? seq : key2 * 10), Value(QString::fromLatin1(formula)),
                     Value(QString::fromLatin1(autoCode))});
    }
    QStringList run(bool handOver, int first, int end, RegisterTable& regs)
    {
        Recorder r;
        calc::BuiSumEnv env;
        env.resolver = &autos;
        // The one recorder serves both receiving parameters, which keeps all calls in a single
        // order. Items run from `first` up to but not including `end`, and `regs` is the caller's,
        // so registers carry over between runs unless cleared.
        calc::BuiSum_HeyaReCal(*db, r, r, handOver, room, first, end, regs, 0, 1, env);
        return r.calls;
    }
    std::unique_ptr<platform::db::Connection> db;
    calc::HeyaD1Rec room;
    Autos autos;
};

} // namespace

TEST_P(BuiSumRecalcTest, StoredLinesAreHandedOverPerLineItemAndReset)
{
    line(1, 1, "1.005");
    line(1, 2, "1.005");
    line(2, 1, "");              // neither formula nor automatic code
    line(3, 1, "", "1");          // an automatic line with an empty formula
    line(4, 1, "A*E=2AB");        // 4.00 × 2.50, into register AB
    RegisterTable regs;
    // With 行計指示 on, 1.005 becomes 1.01 per line and the item 2.02. The automatic line of item 30
    // is followed by a second, empty line worth 0.
    EXPECT_EQ(run(true, 1, 10000, regs),
              QStringList({"reset:10", "exp:10/1 1.005=1.005", "exp:10/2 1.005=1.005", "cd9:10=2.02",   // each line rounded first
                           "reset:20", "cd9:20=0.00",                                                   // still reset and totalled
                           "reset:30", "exp:30/1 2*3=6", "exp:30/2 =0", "cd9:30=6.00",
                           "reset:40", "exp:40/1 A*E=2AB=10", "cd9:40=10.00"}));
    EXPECT_DOUBLE_EQ(regs.value(u'A', u'B'), 10);

    // 行計指示 off: the item adds the lines unrounded
    db->execute(QStringLiteral("UPDATE オプションＶ２ SET 行計指示 = 0"));
    regs.clear();
    // Position 3 follows the reset and two lines; value() gives an empty string if the list is
    // shorter. Here 1.005 + 1.005 stays 2.01.
    EXPECT_EQ(run(true, 1, 2, regs).value(3), QStringLiteral("cd9:10=2.01"));

    // evaluating only: nothing handed over, the registers still set
    regs.clear();
    EXPECT_TRUE(run(false, 1, 10000, regs).isEmpty());
    EXPECT_TRUE(regs.isDefined(u'A', u'B'));
    // an empty range hands nothing over and keeps the registers
    EXPECT_TRUE(run(true, 5, 5, regs).isEmpty());
    EXPECT_DOUBLE_EQ(regs.value(u'A', u'B'), 10);
}

TEST_P(BuiSumRecalcTest, RoofExteriorAndShapeSidesAsTheRoomRecordSays)
{
    struct Case {
        const char* type;
        const char* floor;
        const char* formula;
        const char* value;
    };
    // √17 is about 4.1231, a quarter of it 1.0308, hence 1.03. The pairs of F and of a+b differ
    // only in room type or floor.
    const Case cases[] = {
        {"6", " 1", "E", "1.03"},   // √17 ÷ 4 to two decimals
        {"6", " 1", "F", "0"},
        {" ", " 1", "F", "0.1"},    // millimetres
        {" ", " 1", "a+b", "7"},    // sides of the shape row
        {" ", "GG", "a+b", "0"},    // an exterior room has none
    };
    int key2 = 1;
    for (const Case& c : cases) {
        room.type = QString::fromLatin1(c.type);
        room.floor1 = QString::fromLatin1(c.floor);
        room.ceiling = QStringLiteral("  400");
        line(key2, 1, c.formula);
        RegisterTable regs;
        const QStringList calls = run(true, key2, key2 + 1, regs);
        // One line makes three calls: reset, line, total. The check must stop the test, since the
        // next statement indexes the list.
        ASSERT_EQ(calls.size(), 3) << c.formula;
        EXPECT_EQ(calls[1], QStringLiteral("exp:%1/1 %2=%3").arg(key2 * 10).arg(QString::fromLatin1(c.formula), QString::fromLatin1(c.value)))
            << c.type << c.floor << c.formula;
        ++key2;
    }
}

TEST_P(BuiSumRecalcTest, QuantityDialogGridGetsLineValuesAndItemTotals)
{
    db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 階ｺｰﾄﾞ1, 最大寸法Ｘ, 天井, 巾木) VALUES (1, ' 1', '  400', '  250', '  100')"));
    platform::GridModel g(10, 5);
    const auto row = [&](int r, const char* formula, const char* minus, const char* key2) {
        g.setText(calc::suu::Siki, r, QString::fromLatin1(formula));
        g.setText(calc::suu::MinusKei, r, QString::fromLatin1(minus));
        g.setText(calc::suu::Key2, r, QString::fromLatin1(key2));
        // Only a row with a key starts an item; the rows below it without one belong to the same
        // item.
        g.setText(calc::suu::SeqNo, r, key2[0] ? QStringLiteral("70") : QString());
        g.setText(calc::suu::Memo, r, QStringLiteral("m"));
    };
    row(1, "A*2", "-3.5", "7");
    row(2, "", "", "");        // a blank row inside the item
    row(3, "1.005", "", "");
    Recorder r;
    RegisterTable regs;
    // Rows 1 to 3 are both inclusive here, unlike the item range of the room's recalculation: row
    // 3 is evaluated and carries the total.
    calc::BuiSum_ShiageReCal(*db, r, true, room, QStringLiteral("001"), QStringLiteral("A"), g, 1, 3, regs, 0, 1, 0, QStringLiteral("C"),
                       calc::BuiSumEnv{});
    EXPECT_EQ(g.text(calc::suu::Value, 1), QStringLiteral("8.00"));
    EXPECT_EQ(g.text(calc::suu::Value, 2), QString());
    EXPECT_EQ(g.text(calc::suu::Value, 3), QStringLiteral("1.01"));
    EXPECT_EQ(g.text(calc::suu::Kei, 1), QString());
    EXPECT_EQ(g.text(calc::suu::Kei, 3), QStringLiteral("5.51"));  // 8 − 3.5 + 1.01
    EXPECT_EQ(r.calls, QStringList({"exp:70/1 A*2=8", "exp:70/2 =0", "exp:70/3 1.005=1.005", "cd9:70=5.51"}));
}

TEV_DB_TEST_SUITE(BuiSumRecalcTest);

} // namespace buisum_recalc_test
