// Source quantities of the open room: the document-flagged items of the
// chain of source rooms, evaluated with the open room's dimensions and from
// empty registers as the calculation counts them, into the per-area sums.
#include "app/schema/takeoff_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/expand/moto_heya_d9cal.h"

#include <gtest/gtest.h>

namespace expand_motoheya_d9cal_test {

using platform::Value;

namespace {

class MotoHeyaD9Cal : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The take-off tables, made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("moto-heya-d9cal"), [this] {
                db = newDatabase();
                const auto all = schema::takeoffTables();
                for (const char16_t* t : {u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_部屋形状", u"ﾒﾓﾘ式物件"})
                    db->createTable(*testsupport::find(all, QString::fromUtf16(t)));
                db.reset();
            }))
            return;
        db = connect();
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    void room(int key, const char16_t* no, const char16_t* x, const char16_t* y, const char16_t* srcFloor, const char16_t* srcNo)
    {
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 連番, 枝番, ＳＥＱＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 最大寸法Ｘ, 最大寸法Ｙ, "
                                   "元の部屋階, 元の部屋部屋ＮＯ, ﾀｲﾌﾟ) VALUES (?, ?, 0, 0, ' 1', '  ', ?, ?, ?, ?, ?, '0')"),
                    {Value(key), Value(key), Value(no), Value(x), Value(y), Value(srcFloor), Value(srcNo)});
    }
    void line(int room, int n, const char16_t* part, const char16_t* finish, const char16_t* doc, const char16_t* formula)
    {
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                   "仕上ﾘｽﾄｺｰﾄﾞ仕上, 資料有無, 増減式, 自動演算, 罫線指示) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ' ', 0)"),
                    {Value(room), Value(n), Value(room), Value(n), Value(n), Value(n), Value(part), Value(finish), Value(doc),
                     Value(formula)});
    }
    std::unique_ptr<platform::db::Connection> db;
};

} // namespace

TEST_P(MotoHeyaD9Cal, ChainAddsDocumentItemsWithTheOpenRoomsDimensions)
{
    // B (4 x 3) names C (2 x 1), C names B again: the chain stops there.
    room(10, u" 101", u"  400", u"  300", u" 1", u" 102");
    line(10, 1, u"015", u"0000000001", u"1", u"A*B");     // floor 5 x 2 = 10 in the open room
    line(10, 2, u"", u"", u"", u"1");                      // continues: 11
    line(10, 3, u"035", u"0000000002", u" ", u"A");        // no document flag
    room(20, u" 102", u"  200", u"  100", u" 1", u" 101");
    line(20, 1, u"045", u"0000000003", u" ", u"A*B");      // ceiling 10, flagged on its second line
    line(20, 2, u"", u"", u"1", u"0.25");
    line(20, 3, u"", u"", u"", u"PQ");                     // the open room's register: not seen
    line(20, 4, u"099", u"0000000004", u"1", u"5");        // in no range
    room(300, u" 201", u"  500", u"  200", u"", u"");      // the open room, 5 x 2

    D9_Cal::Context ctx;
    D9_Cal::MemorySiki siki;
    ASSERT_TRUE(D9_Cal::Heya_DataSet(*db, ctx, siki, 300, true, 1, {}));
    ctx.D9_HeyaKey1 = 100;
    ctx.Reg_Tbl.cell[0]['Q' - 'A']['P' - 'A'] = 100;
    ctx.Reg_Tbl.cell[1]['Q' - 'A']['P' - 'A'] = 1;
    D9_Cal::MotoHeyaD9CalOptions o;
    o.range = finishlist::SiryoRange::defaults();
    std::array<platform::Currency, 5> siryo{};
    QString floor = QStringLiteral("1"), no = QStringLiteral("101");
    D9_Cal::MotoHeya_D9Cal(*db, ctx, floor, no, 1, siryo, o);
    EXPECT_TRUE(floor.isEmpty());
    EXPECT_TRUE(no.isEmpty());
    EXPECT_EQ(siryo[D9_Cal::SiryoYuka].toDouble(), 11);
    EXPECT_EQ(siryo[D9_Cal::SiryoTenjo].toDouble(), 10.25);
    EXPECT_EQ(siryo[D9_Cal::SiryoKabe].toDouble(), 0);
    EXPECT_EQ(siryo[D9_Cal::SiryoHabaki].toDouble(), 0);
    // The evaluator keeps the open room's dimensions and registers.
    EXPECT_EQ(ctx.Heya_Sunpo[0].toDouble(), 5);
    EXPECT_EQ(ctx.Reg_Tbl.value(u'P', u'Q'), 100);
}

TEST_P(MotoHeyaD9Cal, MissingSourceEndsTheWalk)
{
    room(10, u" 101", u"  400", u"  300", u"", u"");
    line(10, 1, u"015", u"0000000001", u"1", u"A*B");
    D9_Cal::Context ctx;
    ctx.D9_HeyaKey1 = 100;
    D9_Cal::MotoHeyaD9CalOptions o;
    o.range = finishlist::SiryoRange::defaults();
    std::array<platform::Currency, 5> siryo{};
    QString floor = QStringLiteral(" 1"), no = QStringLiteral(" 109");
    D9_Cal::MotoHeya_D9Cal(*db, ctx, floor, no, 1, siryo, o);
    EXPECT_TRUE(floor.isEmpty());
    EXPECT_EQ(siryo[D9_Cal::SiryoYuka].toDouble(), 0);
}

TEV_DB_TEST_SUITE(MotoHeyaD9Cal);

} // namespace expand_motoheya_d9cal_test
