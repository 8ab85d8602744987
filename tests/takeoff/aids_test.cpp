// The formula aids of the take-off: automatic formulas stored per type in one
// transaction with their usage checks, the memory-formula defaults and the
// memory copy's rooms, and the fitting aids (areas, reinforcement patterns,
// lintel set, fitting reference).
#include "takeoff/aids/fitting_aids.h"
#include "takeoff/aids/jido_enzan.h"
#include "takeoff/aids/memory_shiki.h"

#include "app/schema/fittings_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <gtest/gtest.h>

namespace aids_test {

using platform::Value;
using namespace takeoff::aids;
namespace ss = finishlist::layout::ss;

namespace {

// The literals hold Japanese text, so they are decoded explicitly as UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

TEST(FittingAids, AreasPatternsAndGridWrites)
{
    // Sizes go in as whole numbers and come out divided by 1000 with two decimals: 1800 becomes
    // 1.80. Pattern 4 keeps the letter E where pattern 2 writes the fitting's own height, 2.00.
    const FittingRow f5{U("AW1"), U("5"), U("1800"), U("2000"), U("600"), U("300")};
    EXPECT_EQ(PatternFormula(4, f5, U("")), U("(1.80+2*E+0.60+2*0.30)"));
    EXPECT_EQ(PatternFormula(2, f5, U("")), U("(1.80+2*2.00+0.60+2*0.30)"));
    // Agrees with 1.80 * 2.00 - 0.60 * 0.30 = 3.42.
    EXPECT_EQ(AreaText(MazikiriAreaFormula(f5)), U("3.42"));
    const FittingRow f9{U("AW2"), U("9"), U("1800"), U("2000"), U("600"), U("300")};
    EXPECT_EQ(AreaText(MazikiriAreaFormula(f9)), U("3.42"));
    // The same sizes under the other area formula: 3.60 less 0.18 twice is 3.24.
    EXPECT_EQ(AreaText(TateguAreaFormula(f9)), U("3.24"));
    const FittingRow plain{U("WD1"), U(""), U("900"), U("2100"), U(""), U("")};
    EXPECT_EQ(AreaText(TateguAreaFormula(plain)), U("1.89"));
    EXPECT_EQ(VisiblePatterns(U("")).size(), 10u);
    // The third argument, 2.40, replaces the fitting's height of 2.10 in patterns 8 and 9 only; 6
    // and 7 ignore it.
    const char* plainPatterns[] = {"(2*0.90+2.10)", "(0.90+2.10)", "(0.90+2.40)", "(2*0.90+2.40)"};
    for (int p = 6; p <= 9; ++p)
        EXPECT_EQ(PatternFormula(p, plain, U("2.40")), U(plainPatterns[p - 6]));
    // Shape 13 needs just the first size, taken as a radius: 3.14 * 0.60 * 0.60 rounds to 1.13. It
    // offers patterns 0 to 2, so pattern 3 has no text.
    const FittingRow round{U("R1"), U("13"), U("600"), U(""), U(""), U("")};
    EXPECT_EQ(VisiblePatterns(U("13")), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(AreaText(MazikiriAreaFormula(round)), U("1.13"));
    EXPECT_TRUE(PatternFormulaText(3, U("13")).isEmpty());
    // The height is empty, so the area is empty text and not a zero.
    const FittingRow partial{U("X1"), U("3"), U("900"), U(""), U("1"), U("1")};
    EXPECT_TRUE(AreaText(MazikiriAreaFormula(partial)).isEmpty());
    EXPECT_EQ(ShapePictureName(U("7")), U("2_3"));
    EXPECT_EQ(PatternPictureName(3, U("7")), U("7_3"));
    EXPECT_EQ(NormalisePartitionHeight(U("2.4")), std::optional<QString>(U("2.40")));
    EXPECT_FALSE(NormalisePartitionHeight(U("abc")));

    platform::GridModel g(ss::ColumnCount, 10);
    // Row 5 is filled beforehand to show that the set adds to it: the memo follows after a blank
    // and the formula after a plus sign. The set then goes on into rows 6 and 7.
    g.setText(ss::Memo, 5, U("既存"));
    g.setText(ss::Zogensiki, 5, U("1"));
    ASSERT_TRUE(LintelSet(g, 5, f5));
    EXPECT_EQ(g.text(ss::Memo, 5), U("既存 AW1 まぐさ"));
    EXPECT_EQ(g.text(ss::Zogensiki, 5), U("1+1.80"));
    EXPECT_EQ(g.text(ss::Memo, 6), U("AW1 だき"));
    EXPECT_EQ(g.text(ss::Zogensiki, 6), U("(2.00*2)"));
    EXPECT_EQ(g.text(ss::Zogensiki, 7), U("1.80"));
    g.setText(ss::Zogensiki, 1, U("A*B"));
    // True subtracts the fitting and false adds it. The symbol is trimmed first, and the sign is
    // written even when the cell was empty, as rows 2 and 3 show.
    AppendFittingSymbol(g, 1, U(" AW1 "), true);
    AppendFittingSymbol(g, 2, U("AW1"), true);
    AppendFittingSymbol(g, 3, U("AW1"), false);
    EXPECT_EQ(g.text(ss::Zogensiki, 1), U("A*B-AW1"));
    EXPECT_EQ(g.text(ss::Zogensiki, 2), U("-AW1"));
    EXPECT_EQ(g.text(ss::Zogensiki, 3), U("+AW1"));
    // Row 0 is refused.
    EXPECT_FALSE(AppendPattern(g, 0, U("AW1"), U("(1)")));
}

TEST(MemoryShikiAids, SymbolKeys)
{
    // Either case is accepted and the key comes back in upper case. The refused ones below include
    // letters, a digit and an operator.
    EXPECT_EQ(MemorySymbolKey(u'g'), std::optional<QChar>(u'G'));
    EXPECT_EQ(MemorySymbolKey(u'H'), std::optional<QChar>(u'H'));
    for (char16_t c : {u's', u'X', u'x', u'A', u'f', u'1', u'*'})
        EXPECT_FALSE(MemorySymbolKey(c)) << char(c);
}

TEST(JidoEnzanAids, BuiltinsChecksAndPickerCaptions)
{
    const auto six = BuiltinRows(6);
    ASSERT_EQ(six.size(), 4u);
    EXPECT_EQ(six[2].remark, U("軒面積(勾配なし)"));
    EXPECT_EQ(six[3].remark, U("軒面積(勾配あり)"));
    EXPECT_EQ(BuiltinRows(4).size(), 3u);
    // The six numbers are the dimensions A to F. E, the fifth, is 0 here, so a formula that uses
    // it fails.
    EXPECT_FALSE(ChkFormulaDims({1, 1, 1, 1, 0, 1}, U("A*B*E")));
    EXPECT_TRUE(ChkFormulaDims({1, 1, 1, 1, 0, 1}, U("A*B*EA+2E")));   // two-letter names, a digit beside
    // Captions are indexed by option number, so entry 4 is the fourth option, which type 7 lacks.
    EXPECT_TRUE(AutoOptionCaptions(7)[4].isEmpty());
    EXPECT_EQ(AutoOptionCaptions(6)[4], U("４　Ｃ×Ｂ×２×Ｅ＋Ｄ×Ａ×２　[軒面積](勾配あり)"));
    EXPECT_EQ(AutoOptionOf(U("2")), 2);
    EXPECT_EQ(AutoOptionOf(U("7")), 0);
}

class AidsDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The tables every test begins with, made one by one once and copied
        // for each test.
        if (!setUpMadeOnce(QStringLiteral("aids"), [this] {
                // A local connection, gone when the builder returns; the test's own connection is
                // opened further down.
                auto made = newDatabase();
                const auto takeoff = schema::takeoffTables();
                for (const char* n : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_仕上拾D1TYPE", "ﾒﾓﾘ式物件"})
                    made->createTable(*testsupport::find(takeoff, U(n)));
                made->createTable(*testsupport::find(schema::projectMasterTables(), U("自動演算式")));
                made->createTable(*testsupport::find(schema::basicInfoMasterTables(), U("ﾒﾓﾘ式マスター")));
                const auto fittings = schema::fittingsTables();
                for (const char* n : {"O_建具拾１", "O_建具拾1TYPE"})
                    made->createTable(*testsupport::find(fittings, U(n)));
            }))
            return;
        db = connect();
    }
    // Reads the table directly, not through ReadTypeRows, so that a test sees exactly which codes
    // were written, as "code:formula".
    QStringList stored(int type)
    {
        QStringList l;
        auto rs = db->query(U("SELECT コード, 演算式 FROM 自動演算式 WHERE ﾀｲﾌﾟ = ? ORDER BY コード"), {Value(type)});
        for (; !rs->eof(); rs->moveNext())
            l << QString::number(rs->value(0).toInt()) + U(":") + rs->value(1).toText().trimmed();
        return l;
    }
    std::unique_ptr<platform::db::Connection> db;
};

TEST_P(AidsDb, AutomaticFormulasStoredPerTypeInOneTransaction)
{
    // Code 1 has a differing formula and code 9 leaves a gap. Reading takes rows 1 to 4 from the
    // fixed table and puts the user row at 5, whatever its stored code.
    db->execute(U("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (0, 1, 'OLD'), (0, 9, 'X')"));
    AutoRows rows = ReadTypeRows(*db, 0);
    EXPECT_EQ(rows[1].formula, U("A*B"));  // built-in rows from the fixed table
    EXPECT_EQ(rows[5].formula, U("X"));    // the user rows follow them
    rows[5] = {};
    rows[7] = {U("a*b*2"), U("二倍")};
    SaveType(*db, 0, rows);
    // Codes 5 and 6 are stored empty because row 7 after them is filled. The formula is put in
    // upper case, and the old codes 1 and 9 have been replaced.
    EXPECT_EQ(stored(0), (QStringList{U("1:A*B"), U("2:(A+B)*2"), U("3:(A+B)*2*(E-F)"), U("4:(A+B)*2*E"), U("5:"),
                                      U("6:"), U("7:A*B*2")}));

    // A store failing after its delete changes nothing.
    db->dropColumn(U("自動演算式"), U("備考"));
    rows[8] = {U("A"), U("r")};
    // The seven rows still there afterwards are those of the first save: the delete was rolled
    // back and row 8 never arrived.
    EXPECT_THROW(SaveType(*db, 0, rows), platform::Error);
    EXPECT_EQ(stored(0).size(), 7);
}

TEST_P(AidsDb, UsageChecksLookAtExteriorRoomsOfTheType)
{
    // Both rooms have type 5, but room 1 is on floor GG, the exterior, and room 2 on an ordinary
    // floor. Room 1 uses formula 6 and room 2 uses formula 7.
    db->execute(U("INSERT INTO O_仕上拾Ｄ１ (キー１, 階ｺｰﾄﾞ1, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井) VALUES "
                  "(1, 'GG', '5', '  500', '  400', ''), (2, ' 1', '5', '1', '1', '1')"));
    db->execute(U("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 自動演算) VALUES (1, 1, 1, '6'), (2, 1, 1, '7')"));
    AutoRows rows = ReadTypeRows(*db, 5);
    // Rows 6 and 7 are both emptied, yet the message names only 6.
    rows[6] = {};
    rows[7] = {};  // used only by an interior room
    EXPECT_EQ(ChkEmptyCodeUsed(*db, 5, rows), std::optional<QString>(U("自動演算式6が仕上拾いに使用されています。\r登録してください。")));
    // No longer empty, so the first check passes. Room 1 has just its X and Y sizes filled in, so
    // a formula with E is refused by the second check, while A*B below is accepted.
    rows[6] = {U("A*B*E"), {}};
    EXPECT_FALSE(ChkEmptyCodeUsed(*db, 5, rows));
    EXPECT_EQ(ChkUsedCodeDims(*db, 5, rows),
              std::optional<QString>(U("自動演算式6は仕上拾いで使用されています。\r自動演算式の変更はしないでください。")));
    rows[6] = {U("A*B"), {}};
    EXPECT_FALSE(ChkUsedCodeDims(*db, 5, rows));
    EXPECT_FALSE(ChkEmptyCodeUsed(*db, 4, rows));  // other type: no room
}

TEST_P(AidsDb, MemoryDefaultsAndCopyRooms)
{
    // Key 0 holds the project's defaults and other keys belong to rooms. The first column parts
    // the two kinds of room, which RoomMemoryRows below asks for as 1 and 2.
    db->execute(U("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) VALUES "
                  "(0, 0, 1, 'K', '1', 0, ''), (0, 3, 1, 'G', 'A*2', 10.5, 'room'), (1, 3, 1, 'Q', '2', NULL, '')"));
    MemoryRows rows;
    rows[1] = {U("G"), U("A*2"), {}, U("g")};
    // A row without a symbol is not saved, and the rows after it close up: H goes in at 3 and is
    // read back at 2.
    rows[2] = {U(""), U("lost"), {}, U("")};
    rows[3] = {U("H"), U("B"), {}, U("h")};
    for (MemoryTarget t : {MemoryTarget::Project, MemoryTarget::Master}) {
        SaveMemoryDefaults(*db, t, rows);
        const MemoryRows back = ReadMemoryDefaults(*db, t);
        EXPECT_EQ(back[1].symbol, U("G"));
        EXPECT_EQ(back[2].symbol, U("H"));
        EXPECT_TRUE(back[3].symbol.isEmpty());
    }
    // The rooms keep their own rows.
    EXPECT_EQ(db->scalar(U("SELECT COUNT(*) FROM ﾒﾓﾘ式物件 WHERE キー１ = 3")).toInt(), 2);
    const auto room = RoomMemoryRows(*db, 1, 3);
    ASSERT_EQ(room.size(), 1u);
    EXPECT_EQ(room[0].value, U("10.50"));
    // A NULL total reads as 0.00.
    EXPECT_EQ(RoomMemoryRows(*db, 2, 3)[0].value, U("0.00"));
    EXPECT_TRUE(RoomMemoryRows(*db, 1, 4).empty());

    // Room 3 is the open one, 4 is exterior, 5 is miscellaneous work on floor ZZ and 6 is an
    // ordinary room.
    db->execute(U("INSERT INTO O_仕上拾Ｄ１ (キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称) VALUES "
                  "(3, ' 1', ' 102', '事務室'), (4, 'GG', '   1', '屋上'), (5, 'ZZ', '   1', '雑'), (6, ' 1', ' 101', '会議室')"));
    // Rooms 3 and 5 are left out. Room 6 comes first with its number trimmed to 101, then the
    // exterior room, its floor shown as 外. With 0 as the open room, room 3 is listed too, which
    // makes three.
    const auto list = ListCopyRooms(*db, 1, 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].no, U("101"));
    EXPECT_EQ(list[1].floor, U("外"));
    EXPECT_EQ(ListCopyRooms(*db, 1, 0).size(), 3u);
    EXPECT_TRUE(OtherRoomExists(*db, 1, 3, false));
    // Only the open room and miscellaneous work: no other room, unless a
    // type room stands beside them.
    db->execute(U("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ IN (4, 6)"));
    EXPECT_FALSE(OtherRoomExists(*db, 1, 3, false));
    db->execute(U("INSERT INTO O_仕上拾D1TYPE (キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ) VALUES (1, 'T1', '   1')"));
    // The last argument decides whether rooms in the type table count.
    EXPECT_FALSE(OtherRoomExists(*db, 1, 3, false));
    EXPECT_TRUE(OtherRoomExists(*db, 1, 3, true));

    // A store failing after its delete changes nothing.
    db->dropColumn(U("ﾒﾓﾘ式物件"), U("コメント"));
    EXPECT_THROW(SaveMemoryDefaults(*db, MemoryTarget::Project, rows), platform::Error);
    EXPECT_EQ(db->scalar(U("SELECT COUNT(*) FROM ﾒﾓﾘ式物件 WHERE キー１ = 0")).toInt(), 2);
}

TEST_P(AidsDb, FittingListSkipsRepeatsWithinEachTable)
{
    // The first two rows agree in symbol and sizes and give one entry; the third differs in width
    // and is kept.
    db->execute(U("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 建具形状, 本体巾, 本体高さ) VALUES "
                  "(1, 1, 'AW1', '', '900', '2100'), (2, 2, 'AW1', '', '900', '2100'), (3, 3, 'AW1', '', '1200', '2100')"));
    db->execute(U("INSERT INTO O_建具拾1TYPE (キー１, キー２, 建具記号, 建具形状, 本体巾, 本体高さ) VALUES "
                  "(1, 1, 'AW1', '', '900', '2100')"));
    const auto list = LoadFittings(*db);
    // Two entries from the first table, then the one from the type table, kept although it equals
    // the first entry.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].w, U("1200"));
    EXPECT_EQ(list[2].symbol, U("AW1"));
}

TEV_DB_TEST_SUITE(AidsDb);

} // namespace

} // namespace aids_test
