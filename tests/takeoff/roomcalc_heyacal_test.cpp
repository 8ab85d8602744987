// Room calculation of the open room on the take-off grid: line values, item
// totals, per-area quantities and the formula error rows.
#include "takeoff/roomcalc/heya_cal.h"

#include "app/schema/fittings_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/takeoff_tables.h"
#include "formula_fake.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <gtest/gtest.h>

namespace roomcalc_heyacal_test {

using namespace D9_Cal;
namespace col = finishlist::layout::ss;

namespace {

// The literals contain Japanese text, so they must be read as UTF-8; Latin-1 would garble table
// names and messages.
QString U(const char* s) { return QString::fromUtf8(s); }
Currency cur(double d) { return Currency::fromDouble(d); }

class HeyaCal : public ::testing::Test {
protected:
    void SetUp() override
    {
        room.header.Txt = {U("4"), U("3"), U(""), U(""), U("2.5"), U("60")};
        room.header.shapeCode = 1;
        room.header.Lbl = {U("12"), U("14"), U("34.16"), U("35")};
        // This is the length of side a, which makes the formula a+0.5 come to 2.50.
        room.header.HenTbl[0] = cur(2);
        // The key is shape type, then automatic code: code 5 in a room of shape type 1 gets a
        // formula that cannot be evaluated.
        stand.autos[U("1/5")] = U("u");   // an automatic formula that fails
        ctx.resolver = &stand;
        ctx.errors = &errors;
        ctx.Chk_ErrMode = true;
        room.heyaKey1 = 42;
    }
    // head: part code, finish code, 資料, auto code, formula
    void line(int r, const char* bui, const char* siage, const char* siryo, const char* jido, const char* f)
    {
        ss.setText(col::BuiCode, r, U(bui));
        ss.setText(col::SiageCode, r, U(siage));
        ss.setText(col::Siryo, r, U(siryo));
        ss.setText(col::JidoEnzan, r, U(jido));
        ss.setText(col::Zogensiki, r, U(f));
    }
    HeyaCalResult run()
    {
        // The list is emptied first so that the expected rows come from this run alone.
        errors.rows.clear();
        return D9_HeyaCal(ctx, siki, ss, memory, room, options, 1, services);
    }
    QString gyokei(int r) const { return ss.text(col::Gyokei, r); }
    QString kei(int r) const { return ss.text(col::Kei, r); }
    QStringList deals() const
    {
        // Row number and advice are joined, so one list comparison checks which line was reported,
        // the wording and the order.
        QStringList l;
        for (const auto& e : errors.rows) l << e.errorRow + U(":") + e.errorDeal;
        return l;
    }

    formula_test::Fake stand;
    FormulaErrorList errors;
    Context ctx;
    MemorySiki siki;
    OpenRoom room;
    HeyaCalOptions options;
    HeyaCalServices services;
    platform::GridModel ss{col::ColumnCount, 30};
    platform::GridModel memory{finishlist::layout::mem::ColumnCount, finishlist::layout::mem::RowCount};
};

TEST_F(HeyaCal, LineValuesItemTotalsAndPerAreaQuantities)
{
    // D1-D1 cancels out, leaving 4*3 = 12.00, but still forces the fitting lookup that the last
    // two checks rely on.
    line(1, "015", "0000000001", "1", "", "A*B+D1-D1");
    line(2, "", "", "", "", "");                   // a blank row does not end the item
    line(3, "", "", "", "", "a+0.5");
    line(4, "020", "0000000002", "", "1", "");     // automatic formula S of shape type 1
    const HeyaCalResult r = run();
    EXPECT_EQ(gyokei(1), U("12.00"));
    EXPECT_EQ(gyokei(2), QString());
    EXPECT_EQ(gyokei(3), U("2.50"));
    EXPECT_EQ(kei(1), QString());
    // The item total stands on the item's last line, 12.00 + 2.50 = 14.50, while its first line
    // stays empty.
    EXPECT_EQ(kei(3), U("14.50"));
    EXPECT_EQ(gyokei(4), U("12.00"));
    EXPECT_EQ(kei(4), U("12.00"));
    EXPECT_EQ(r.siryo[SiryoYuka], cur(14.5));
    EXPECT_EQ(r.siryo[SiryoHabaki], Currency{});   // no document flag
    EXPECT_EQ(r.labels[SiryoYuka], U("14.50"));
    EXPECT_TRUE(errors.rows.isEmpty()) << deals().join(U(" / ")).toStdString();
    // F is entered as 60 and held as 60/1000.
    EXPECT_EQ(ctx.Heya_Sunpo[5], cur(0.06));
    EXPECT_EQ(stand.last.roomKey, 42);             // fittings looked up in the open room
    EXPECT_EQ(stand.lastPart, U("015"));
}

TEST_F(HeyaCal, LineTotalRoundingOption)
{
    line(1, "015", "0000000001", "", "", "1.004");
    line(2, "", "", "", "", "1.004");
    run();
    // The unrounded values are added first: 1.004 + 1.004 = 2.008, shown as 2.01. With the option
    // set, each line is rounded to 1.00 before adding, which gives 2.00.
    EXPECT_EQ(kei(2), U("2.01"));
    options.gyokeiSiji = true;
    run();
    EXPECT_EQ(kei(2), U("2.00"));
}

TEST_F(HeyaCal, RoofSlopeReplacesEAndF)
{
    room.header.shapeCode = 6;
    room.header.Txt[4] = U("10");
    room.header.Txt[5] = U("5");
    line(1, "015", "0000000001", "", "", "A*E");
    run();
    // With shape type 6, E becomes the slope factor sqrt(10*10+5*5)/10 = 1.12 and F becomes zero,
    // so A*E is 4*1.12 = 4.48.
    EXPECT_EQ(ctx.Heya_Sunpo[4], cur(1.12));
    EXPECT_EQ(ctx.Heya_Sunpo[5], Currency{});
    EXPECT_EQ(gyokei(1), U("4.48"));
    room.header.shapeCode = 1;
    run();
    // Back on shape type 1 the same context must hold F as a dimension again, 5/1000, with nothing
    // left of the slope.
    EXPECT_EQ(ctx.Heya_Sunpo[5], cur(0.005));
}

TEST_F(HeyaCal, FaultyLinesAndTheirRows)
{
    line(1, "015", "0000000001", "1", "", "2");
    // The blank codes make this the second line of item 015, so its failure spoils that item's
    // total.
    line(2, "", "", "", "", "u");                  // fails to evaluate
    line(3, "016", "0000000003", "", "", "0");     // zero value
    line(4, "017", "0000000004", "", "5", "");     // failing automatic formula
    line(5, "018", "0000000005", "", "", "");      // no formula at all
    line(6, "019", "0000000006", "", "", "(A)2");  // ends with ")" and one more character
    const HeyaCalResult r = run();
    EXPECT_EQ(gyokei(1), U("2.00"));
    EXPECT_EQ(gyokei(2), U("エラー"));
    EXPECT_EQ(kei(2), U("エラー"));
    EXPECT_EQ(r.siryo[SiryoYuka], cur(2));         // the good line still counts
    EXPECT_EQ(gyokei(3), U("0.00"));
    EXPECT_EQ(kei(3), U("0.00"));
    EXPECT_EQ(gyokei(4), U("エラー"));
    EXPECT_EQ(kei(4), U("エラー"));
    EXPECT_EQ(gyokei(5), U("エラー"));
    EXPECT_EQ(gyokei(6), U("エラー"));
    const QStringList expect = {
        U("2:計算結果が「0」にならないようにする"), U("2:増減式を確認する"),
        U("3:計算結果が「0」にならないようにする"),
        U("4:計算結果が「0」にならないようにする"), U("4:自動演算を確認する"),
        U("5:自動演算の指示又は増減式を入力する"), U("5:増減式を確認する"),
        U("6:増減式を確認する"),
    };
    EXPECT_EQ(deals(), expect);
    // Switching the mode off stops only the collecting of rows; the cells still show the error.
    ctx.Chk_ErrMode = false;
    run();
    EXPECT_TRUE(errors.rows.isEmpty());
    EXPECT_EQ(gyokei(2), U("エラー"));
}

TEST_F(HeyaCal, ZeroDimensionsAndMiscellaneousRooms)
{
    room.header.Txt[2] = U("");
    line(1, "015", "0000000001", "", "", "C*2");
    run();
    // C is empty, so a formula that uses it is an error and not a silent 0*2.
    EXPECT_EQ(gyokei(1), U("エラー"));
    ASSERT_FALSE(errors.rows.isEmpty());
    EXPECT_EQ(errors.rows[0].errorDeal, U("部屋寸法の入力無しの時は部屋寸法記号Ａ～Ｆ、Ｌ～Ｎ、Ｓは使用しない"));

    room.category = 2;
    // The formula 2 is valid by itself, but in a room of category 2 the automatic code alone makes
    // the line an error.
    line(1, "015", "0000000001", "", "1", "2");
    run();
    EXPECT_EQ(gyokei(1), U("エラー"));
    ASSERT_FALSE(errors.rows.isEmpty());
    EXPECT_EQ(errors.rows[0].errorContent, U("自動演算指示コードエラー"));
    EXPECT_EQ(errors.rows[0].errorDeal, U("スペースにする"));
}

TEST_F(HeyaCal, MemoryFormulasFeedTheLines)
{
    memory.setText(finishlist::layout::mem::Kigo, 1, U("G"));
    memory.setText(finishlist::layout::mem::Siki, 1, U("A+1"));
    line(1, "015", "0000000001", "", "", "G*2");
    run();
    // Memory formulas are evaluated before the lines: G = 4+1 = 5.00 is written to the memory
    // grid, then G*2 gives 10.00.
    EXPECT_EQ(memory.text(finishlist::layout::mem::Kei, 1), U("5.00"));
    EXPECT_EQ(gyokei(1), U("10.00"));
    memory.setText(finishlist::layout::mem::Siki, 1, U("Q"));
    run();
    EXPECT_EQ(gyokei(1), U("エラー"));           // faulty memory symbol
}

// The room's category decides which fittings of one symbol the lookup
// prefers; the symbol display option is loaded for the printing callers.
TEST_F(HeyaCal, RoomCategoryAndSymbolDisplayOption)
{
    line(1, "015", "0000000001", "", "", "10-D1");
    const struct {
        int category;
        const char* naigai;
    } cases[] = {{0, "0"}, {1, "1"}, {2, " "}};
    // The line value is the same in all three rounds, 10 - 2.40 = 7.60: the category changes only
    // the preference passed to the lookup, where 2 becomes a blank.
    for (const auto& c : cases) {
        room.category = c.category;
        options.kigoDsp = std::uint8_t(c.category);
        run();
        EXPECT_EQ(ctx.Tategu_Naigai, U(c.naigai));
        EXPECT_EQ(stand.lastNaigai, U(c.naigai));
        EXPECT_EQ(ctx.Opt_KigoDsp, c.category);
        EXPECT_EQ(gyokei(1), U("7.60"));
    }
}

} // namespace

namespace {

class RoomcalcHeyaCalDb : public testsupport::DbTest {};

TEST_P(RoomcalcHeyaCalDb, OptionsAndFittingSymbols)
{
    auto db = newDatabase();
    // Projects without the option table must still open, so reading falls back to defaults instead
    // of failing.
    HeyaCalOptions none = Read_HeyaCalOptions(*db);   // no tables at all: defaults
    EXPECT_FALSE(none.gyokeiSiji);
    EXPECT_EQ(none.range.entry, finishlist::SiryoRange::defaults().entry);
    db->createTable(*testsupport::find(schema::projectOptionTables(), U("オプションＶ２")));
    db->execute(U("INSERT INTO オプションＶ２ (行計指示, 建具開口指示, Opt_10) VALUES (1, 1, 2)"));
    const HeyaCalOptions o = Read_HeyaCalOptions(*db);
    EXPECT_TRUE(o.gyokeiSiji);
    EXPECT_EQ(o.tateguKaiko, 1);
    EXPECT_EQ(o.kigoDsp, 2);

    EXPECT_TRUE(TateguKigo_Read(*db).TateguKigo_List.isEmpty());
    const auto fittings = schema::fittingsTables();
    // The first name ends in a full-width digit, the second has an ASCII 1 before TYPE; retyping
    // either in the other width names a different table.
    for (const char* n : {"O_建具拾１", "O_建具拾1TYPE"})
        db->createTable(*testsupport::find(fittings, U(n)));
    db->execute(U("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 本体増減巾, 本体増減高さ, 建具形状) VALUES "
                  "(1, 1, 'WD1', '10', '20', '1'), (2, 2, 'AW1', NULL, NULL, '2')"));
    db->execute(U("INSERT INTO O_建具拾1TYPE (キー１, キー２, 建具記号, 本体増減巾, 本体増減高さ, 建具形状) VALUES "
                  "(1, 1, 'WD1', '30', '40', '3')"));
    const TateguKigoTable t = TateguKigo_Read(*db);
    // Both tables are merged and sorted by symbol. WD1 stays twice because its rows differ in the
    // other columns, while the maps keep one entry per symbol, here 10 and 20 rather than 30 and
    // 40.
    EXPECT_EQ(t.TateguKigo_List, (QStringList{U("AW1"), U("WD1"), U("WD1")}));
    EXPECT_EQ(t.TateguKeijo_Map.value(U("AW1")), U("2"));
    EXPECT_EQ(t.TateguZogenW_Map.value(U("WD1")), U("10"));   // the first row in symbol order
    EXPECT_EQ(t.TateguZogenH_Map.value(U("WD1")), U("20"));

    // A symbol differing only in case, with every other column alike, is a symbol of its own.
    db->execute(U("INSERT INTO O_建具拾1TYPE (キー１, キー２, 建具記号, 本体増減巾, 本体増減高さ, 建具形状) VALUES "
                  "(2, 2, 'aw1', NULL, NULL, '2')"));
    const TateguKigoTable cased = TateguKigo_Read(*db);
    // Removing duplicates without regard to case would merge aw1 with AW1 and leave three entries.
    EXPECT_EQ(cased.TateguKigo_List.size(), 4);
    EXPECT_TRUE(cased.TateguKeijo_Map.contains(U("aw1")));
}

TEST_P(RoomcalcHeyaCalDb, StoredMemoryFormulasUseTheShotOutline)
{
    auto db = newDatabase();
    const auto tables = schema::takeoffTables();
    for (const char* n : {"O_仕上拾Ｄ１", "O_部屋形状", "ﾒﾓﾘ式物件", "O_ショット座標"})
        db->createTable(*testsupport::find(tables, U(n)));
    // This row links room key 1 to shot code 7, which is how the memory formulas reach the side
    // lengths.
    db->execute(U("INSERT INTO O_仕上拾Ｄ１ (キー１, ショットコード) VALUES (1, 7)"));
    db->execute(U("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES (7, 1, 'aa', 2.5)"));
    db->execute(U("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (0, 1, 1, 'G', 'aa*2'), "
                  "(0, 1, 2, 'H', 'zz*2')"));
    Context ctx;
    MemorySiki siki;
    // Loading succeeds although the second formula cannot be worked out; the failure is recorded
    // only for that entry.
    ASSERT_TRUE(Heya_DataSet(*db, ctx, siki, 1, true, 1, {}));
    // The first index picks value or state, the second the formula: aa*2 becomes 2.5*2 = 5.
    EXPECT_EQ(ctx.Memory_Kei[0][0], cur(5));
    EXPECT_EQ(ctx.Memory_Kei[1][1], Currency::fromScaled(8 * Currency::Scale)); // unknown zz stays: no side u to z
}

TEV_DB_TEST_SUITE(RoomcalcHeyaCalDb);

} // namespace

} // namespace roomcalc_heyacal_test
