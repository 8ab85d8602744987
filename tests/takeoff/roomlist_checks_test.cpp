// The checks before an edited room list is written: the symbol scan, the
// own-room check through formula lines, memory formulas and automatic
// formulas, and the derived-room check against the source room.
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"
#include "takeoff/roomlist/room_checks.h"

namespace roomlist_checks_test {

using namespace takeoff::roomlist;
using platform::Currency;
using platform::Value;

// A symbol offends only when its value is zero and it stands alone in the formula. With A at 0,
// "A+1" offends, while "AB", "A1" and "A_1" are longer names. A quote before the letter or a
// full-width letter also keeps it from counting.
TEST(RoomChecksScan, SymbolsAreWholeWords)
{
    SymbolValues v{};
    // Everything else is 1, so A alone can offend; "B*2" passes because B has a value.
    for (auto& x : v)
        x = Currency::fromDouble(1);
    v[0] = Currency{}; // A is 0
    for (const char* offends : {"A*B", "(A)", "A+1", " A "})
        EXPECT_TRUE(symbolOffends(QString::fromUtf8(offends), v)) << offends;
    for (const char* passes : {"AB", "A1", "A_1", "'A", "B*2", "Ａ"})
        EXPECT_FALSE(symbolOffends(QString::fromUtf8(passes), v)) << passes;
}

namespace {

// The tests feed the checks from two sides: formulas, shots and shapes come from tables filled by
// the helpers, while the dimensions come from grid rows built by row(). The key in cKey1 joins the
// two.
class RoomChecksTest : public testsupport::DbTest {
protected:
    // When setUpMadeOnce returns false, SetUp ends early and db_ stays null.
    void SetUp() override
    {
        // The project's take-off tables, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("room-checks"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_物件"));
                for (const auto& t : schema::takeoffTables())
                    db->createTable(t);
                // Of the project's master tables the checks need just the automatic formulas here,
                // so the rest are not created.
                for (const auto& t : schema::projectMasterTables())
                    if (t.name == QStringLiteral("自動演算式"))
                        db->createTable(t);
            }))
            return;
        db_ = connect(QStringLiteral("Q80_物件"));
    }
    // キー２ is fixed at 1 and キー３ comes from seq_, which memory() also advances, so several lines of
    // one room never share a number.
    void line(long long key, const QString& siki, const QString& autoCode = {})
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 増減式, 自動演算) VALUES (?, 1, ?, ?, ?)"),
                     {Value(key), Value(++seq_), Value(siki), Value(autoCode)});
    }
    void memory(long long key, const QString& kigo, const QString& siki)
    {
        db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (0, ?, ?, ?, ?)"),
                     {Value(key), Value(++seq_), Value(kigo), Value(siki)});
    }
    // X and Y are not stored here; a test passes them in the grid row. The area matters only
    // together with a shot code.
    void stored(long long key, long long shot = 0, double area = 0)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, ショットコード, 床面積) VALUES (?, ?, ?)"),
                     {Value(key), Value(shot), Value(area)});
    }
    // Cells hold display texts, as in the grid. The defaults for ceiling and skirting are filled
    // in, so a test blanks just the cell it is about.
    static Row row(long long key, const QString& no, const QString& x, const QString& y, const QString& e = QStringLiteral("2.40"),
                   const QString& f = QStringLiteral("60"))
    {
        Row r;
        r[cFloor1] = QStringLiteral(" 1");
        r[cRoomNo] = no;
        r[cX] = x;
        r[cY] = y;
        r[cCeiling] = e;
        r[cSkirting] = f;
        r[cKey1] = QString::number(key);
        return r;
    }

    std::unique_ptr<platform::db::Connection> db_;
    int seq_ = 0;
};

} // namespace

TEST_P(RoomChecksTest, OwnRoomLinesMemoryAndShots)
{
    stored(1);
    line(1, QStringLiteral("A*2"));
    RoomChecks checks(*db_, Interior);
    auto f = checks.ChkSunpoKigo({row(1, QStringLiteral("1"), QString(), QStringLiteral("3.00"))});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, QStringLiteral("増減式に部屋寸法記号または部屋形状記号を使用しているため、\r1行目の部屋寸法を入力してください。"));
    EXPECT_FALSE(checks.ChkSunpoKigo({row(1, QStringLiteral("1"), QStringLiteral("4.00"), QStringLiteral("3.00"))}).has_value());

    // Memory G = L*E with E 0: the memory message; a side c without shape row offends.
    stored(2);
    line(2, QStringLiteral("G*2"));
    memory(2, QStringLiteral("G"), QStringLiteral("L*E"));
    // Room 1 is now complete, so the finding has to come from room 2, whose ceiling is blank.
    const std::vector<Row> rows = {row(1, QStringLiteral("1"), QStringLiteral("4.00"), QStringLiteral("3.00")),
                                   row(2, QStringLiteral("2"), QStringLiteral("4.00"), QStringLiteral("3.00"), QString())};
    f = checks.ChkSunpoKigo(rows);
    ASSERT_TRUE(f);
    // The row in a finding counts from zero, whereas the message texts count from one: the only
    // row above was named 1行目.
    EXPECT_EQ(f->row, 1);
    EXPECT_TRUE(f->message.startsWith(QStringLiteral("メモリ式に")));
    stored(3);
    line(3, QStringLiteral("c*2"));
    EXPECT_TRUE(checks.ChkSunpoKigo({row(3, QStringLiteral("3"), QStringLiteral("4.00"), QStringLiteral("3.00"))}).has_value());
    // Side c is read from column C of the shape row; X and Y do not supply it. The new RoomChecks
    // below starts without anything the earlier object may have read.
    db_->execute(QStringLiteral("INSERT INTO O_部屋形状 (部屋形状キー１, C) VALUES (3, 4)"));
    EXPECT_FALSE(RoomChecks(*db_, Interior).ChkSunpoKigo({row(3, QStringLiteral("3"), QStringLiteral("4.00"), QStringLiteral("3.00"))}).has_value());

    // A shot room takes S from its stored floor area, whatever X says.
    stored(4, 7, 12.5);
    line(4, QStringLiteral("S"));
    EXPECT_FALSE(RoomChecks(*db_, Interior).ChkSunpoKigo({row(4, QStringLiteral("4"), QString(), QString())}).has_value());
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 床面積 = 0 WHERE キー１ = 4"));
    // X and Y would give 4 × 3 = 12, yet S still offends because the stored area is 0.
    EXPECT_TRUE(RoomChecks(*db_, Interior).ChkSunpoKigo({row(4, QStringLiteral("4"), QStringLiteral("4.00"), QStringLiteral("3.00"))}).has_value());
}

TEST_P(RoomChecksTest, ExteriorRoofAndAutomaticFormulas)
{
    stored(1);
    // The line carries both a written formula and automatic code 3. The automatic formula table is
    // still empty, so at first E*2 alone decides.
    line(1, QStringLiteral("E*2"), QStringLiteral("3"));
    Row roof = row(1, QStringLiteral("1"), QStringLiteral("10.00"), QStringLiteral("8.00"), QStringLiteral("10.00"), QString());
    roof[cType] = QStringLiteral("6");
    EXPECT_TRUE(RoomChecks(*db_, Exterior).ChkSunpoKigo({roof}).has_value()); // F blank: k = 0, E offends
    // Run 10 and rise 4 give k = √(100 + 16) / 10, about 1.08, so E has a value.
    roof[cSkirting] = QStringLiteral("4.00");
    EXPECT_FALSE(RoomChecks(*db_, Exterior).ChkSunpoKigo({roof}).has_value());
    // The formula is found by the room's type 6 and the line's code 3. The same roof passed just
    // before, so this row alone causes the finding.
    db_->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (6, 3, 'A*C')"));
    const auto f = RoomChecks(*db_, Exterior).ChkSunpoKigo({roof});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, QStringLiteral("自動演算を使用しているため、1行目の部屋寸法を入力してください。"));
}

TEST_P(RoomChecksTest, DerivedRooms)
{
    db_->createTable([] {
        for (const auto& t : schema::projectOptionTables())
            if (t.name == QStringLiteral("オプションＶ４"))
                return t;
        return schema::TableDef{};
    }());
    // Under this blank setting a derived room must name its source floor as well as its source
    // number.
    db_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, ' ')"));
    stored(1);
    stored(2);
    // The derived room gets no lines of its own: the check takes the source's formula and tests it
    // with the derived room's values.
    line(1, QStringLiteral("H*A"));
    memory(1, QStringLiteral("H"), QStringLiteral("2"));
    Row source = row(1, QStringLiteral("101"), QStringLiteral("4.00"), QStringLiteral("3.00"));
    Row derived = row(2, QStringLiteral("102"), QStringLiteral("5.00"), QStringLiteral("3.00"));
    derived[cSrcNo] = QStringLiteral("101");
    auto f = RoomChecks(*db_, Interior).ChkMotoHeya({source, derived});
    ASSERT_TRUE(f); // per-floor summarising wants the source floor
    EXPECT_EQ(f->message, QStringLiteral("2行目の元の階を入れてください。"));
    // The source row holds " 1" and is still found by "1", as the next message, about its memory
    // formula, shows.
    derived[cSrcFloor] = QStringLiteral("1");
    f = RoomChecks(*db_, Interior).ChkMotoHeya({source, derived});
    ASSERT_TRUE(f); // the source's memory symbol H is not registered for the derived room
    EXPECT_EQ(f->message, QStringLiteral("元の部屋で使用しているメモリ式が登録されていません。\r2行目の元の部屋を入力しないでください。"));
    // The symbol has to exist for the derived room, but its formula may differ: 3 here against 2
    // in the source.
    memory(2, QStringLiteral("H"), QStringLiteral("3"));
    EXPECT_FALSE(RoomChecks(*db_, Interior).ChkMotoHeya({source, derived}).has_value());
    // The source keeps its X of 4.00, so H*A can fail only through the derived room's blank X.
    derived[cX].clear(); // the derived room's own A is 0
    f = RoomChecks(*db_, Interior).ChkMotoHeya({source, derived});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->message.startsWith(QStringLiteral("元の部屋の増減式に")));
}

TEV_DB_TEST_SUITE(RoomChecksTest);

} // namespace roomlist_checks_test
