// The source-room checks of the open room: the rows each gap of a source
// room's formulas puts into the formula error list.
#include "calc/proof/moto_heya_chk.h"

#include "app/schema/master_tables.h"
#include "app/schema/takeoff_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace proof_moto_heya_chk_test {

using namespace D9_Cal;
using platform::Value;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(MotoHeyaChk, SymbolStandsAlone)
{
    struct Case { const char* f; const char* s; bool alone; };
    const Case cases[] = {{"C*2", "C", true}, {"AC+1", "C", false}, {"2C", "C", false}, {"C_1", "C", false},
                          {"C'", "C", false}, {"(C)+AC", "C", true}, {"ab+1", "ab", true}, {"aab", "ab", false},
                          {"", "C", false}};
    for (const Case& c : cases)
        EXPECT_EQ(calc::StandsAlone(U(c.f), U(c.s)), c.alone) << c.f << " " << c.s;
}

class MotoHeyaChkDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The take-off tables every test begins with, made once and copied
        // for each test.
        if (!setUpMadeOnce(QStringLiteral("moto-heya-chk"), [this] {
                auto made = newDatabase();
                const auto all = schema::takeoffTables();
                for (const char* n : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_ショット座標"})
                    made->createTable(*testsupport::find(all, U(n)));
                made->createTable(*testsupport::find(schema::projectMasterTables(), U("自動演算式")));
            }))
            return;
        db = connect();
        for (int i = 0; i < 6; ++i)
            ctx.Heya_Sunpo[i] = Currency::fromDouble(1);
        for (int i = 0; i < 4; ++i)
            ctx.Heya_Menseki[i] = Currency::fromDouble(1);
        for (int i = 0; i < 20; ++i)
            ctx.Heya_Hen[i] = Currency::fromDouble(1);
        ctx.errors = &errors;
        room.heyaKey1 = 2;
    }
    void addRoom(int key, const char* floor, const char* no, const char* srcFloor, const char* srcNo,
                 int shot = 0, const char* type = "0")
    {
        db->execute(U("INSERT INTO O_仕上拾Ｄ１ (キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ, 元の部屋階, 元の部屋部屋ＮＯ, ショットコード, ﾀｲﾌﾟ) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {Value(key), Value(U(floor)), Value(U(no)), Value(U(srcFloor)), Value(U(srcNo)), Value(shot),
                     Value(U(type))});
    }
    void addLine(int key, int k2, const char* formula, const char* jido = " ")
    {
        db->execute(U("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 増減式, 自動演算) VALUES (?, ?, 1, ?, ?)"),
                    {Value(key), Value(k2), Value(U(formula)), Value(U(jido))});
    }
    QStringList run()
    {
        errors.rows.clear();
        ctx.Chk_ErrFound = false;
        calc::MotoHeya_Chk(*db, ctx, room);
        QStringList l;
        for (const auto& e : errors.rows)
            l << e.errorRow + U("|") + e.errorLevel + U("|") + e.errorContent + U("|") + e.errorDeal;
        return l;
    }
    static QString row(const char* deal) { return U("|E|元の部屋エラー|") + U(deal); }

    std::unique_ptr<platform::db::Connection> db;
    Context ctx;
    FormulaErrorList errors;
    calc::MotoHeyaChkRoom room;
};

TEST_P(MotoHeyaChkDb, NoSourceRoomOrNoMatchReportsNothing)
{
    addRoom(1, " 1", " 101", "  ", "    ");
    addRoom(2, " 1", " 102", "  ", "    ");
    addLine(1, 1, "C*2+G");
    ctx.Heya_Sunpo[2] = Currency{};
    EXPECT_TRUE(run().isEmpty());
    // The source number names a room on another floor: no source room.
    db->execute(U("UPDATE O_仕上拾Ｄ１ SET 元の部屋階 = ' 2', 元の部屋部屋ＮＯ = ' 101' WHERE キー１ = 2"));
    EXPECT_TRUE(run().isEmpty());
    EXPECT_FALSE(ctx.Chk_ErrFound);
}

TEST_P(MotoHeyaChkDb, RowsOfEachGap)
{
    addRoom(1, " 1", " 101", "  ", "    ", 7);
    addRoom(2, " 1", " 102", " 1", " 101");
    addLine(1, 1, "A*B");
    addLine(1, 2, "C*2+G");
    ctx.Heya_Sunpo[2] = Currency{};  // C is 0
    // The source room has a shot outline, the open room none: no look at the sides.
    EXPECT_EQ(run(), (QStringList{row("部屋形状を確認する"), row("メモリ式Gを登録する"), row("ショットを確認する")}));
    EXPECT_TRUE(ctx.Chk_ErrFound);

    // G defined in any row of the memory grid, C set, the open room with an outline.
    ctx.Heya_Sunpo[2] = Currency::fromDouble(2.5);
    room.memorySymbols = {U(""), U("H"), U("G")};
    room.shotCode = 3;
    EXPECT_TRUE(run().isEmpty());
}

TEST_P(MotoHeyaChkDb, ShotSides)
{
    addRoom(1, " 1", " 101", "  ", "    ");
    addRoom(2, " 1", " 102", " 1", " 101", 3);
    room.shotCode = 3;
    db->execute(U("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号) VALUES (3, 1, 'aa'), (3, 2, 'ab')"));
    // Registers (AA, ZZ included) and numbers are never reported; the first
    // missing side after a found one is.
    addLine(1, 1, "AA+ZZ+aa*12");
    addLine(1, 2, "ab+ac+ad");
    EXPECT_EQ(run(), QStringList{row("ac辺までショットを実施する")});
}

TEST_P(MotoHeyaChkDb, AutomaticFormulasOnlyForExteriorRooms)
{
    addRoom(1, "GG", " 101", "  ", "    ", 0, "7");
    addRoom(2, "GG", " 102", "GG", " 101");
    db->execute(U("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (7, 2, 'A*(B-F)')"));
    addLine(1, 1, "", "2");
    ctx.Heya_Sunpo[5] = Currency{};  // F is 0
    room.category = 1;
    EXPECT_EQ(run(), QStringList{row("部屋形状を確認する")});
    // Without a shape type of the source room, no such finding.
    db->execute(U("UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = ' ' WHERE キー１ = 1"));
    EXPECT_TRUE(run().isEmpty());
    // A miscellaneous room gets none either (its source is looked up under GG too).
    db->execute(U("UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '7' WHERE キー１ = 1"));
    room.category = 2;
    EXPECT_TRUE(run().isEmpty());
}

TEV_DB_TEST_SUITE(MotoHeyaChkDb);

} // namespace

} // namespace proof_moto_heya_chk_test
