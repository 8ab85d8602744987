// One-room totals of a saved room against hand-worked values: the sum per
// finish code, its finish-list texts and specification rows, the order of
// the codes under the finish-code option and a red negative total.
#include "takeoff/aids/room_totals.h"

#include "app/schema/finishlist_tables.h"
#include "app/schema/takeoff_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace aids_room_totals_test {

using platform::Value;
using namespace takeoff::aids;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class Names : public TotalNames {
public:
    QString partName(const QString& c) const override { return c == U("015") ? U("床") : QString(); }
    QString unitName(const QString& c) const override { return c.trimmed() == U("1") ? U("㎡") : QString(); }
};

class RoomTotalsDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The take-off and finish-list tables, made one by one once and copied
        // for each test.
        if (!setUpMadeOnce(QStringLiteral("room-totals"), [this] {
                db = newDatabase();
                for (const char* n : {"O_仕上拾Ｄ９"})
                    db->createTable(*testsupport::find(schema::takeoffTables(), U(n)));
                for (const char* n : {"O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2"})
                    db->createTable(*testsupport::find(schema::finishListProjectTables(), U(n)));
                db.reset();
            }))
            return;
        db = connect();
    }
    void line(int room, int k2, const char* part, const char* finish, const char* gyokei, const char* minus)
    {
        db->execute(U("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 行計, ﾏｲﾅｽ仕上計) "
                      "VALUES (?, ?, 1, ?, ?, ?, ?)"),
                    {Value(room), Value(k2), Value(U(part)), Value(U(finish)), Value(U(gyokei)), Value(U(minus))});
    }
    QStringList texts(const std::vector<TotalRow>& rows)
    {
        QStringList l;
        for (const TotalRow& r : rows) {
            QStringList c;
            for (int i = 1; i <= totals::ColumnCount; ++i)
                c << r.cells[i];
            l << (r.ruled ? U("-") : U("")) + c.join(U("|")) + (r.red ? U(" red") : U(""));
        }
        return l;
    }
    std::unique_ptr<platform::db::Connection> db;
    Names names;
};

TEST_P(RoomTotalsDb, SumsPerCodeWithTheFinishListTexts)
{
    line(5, 1, "015", "0000000001", "12.5", "");
    line(5, 2, "015", "0000000001", "7.5", "-3");
    line(5, 3, "015", "0000000001", "", "");          // no value: not counted
    line(5, 4, "015", "0000000001", "エラー", "");    // a formula error counts 0
    line(5, 5, "020", "0000000002", "-4", "");
    line(6, 1, "015", "0000000001", "100", "");       // another room
    db->execute(U("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 場所名称, 仕上名称, 規格名称, 単位) VALUES "
                  "(1, 1, '015', '0000000001', '床', 'ﾋﾞﾆﾙ床ｼｰﾄ', 't2.0', '1'), "
                  "(2, 2, '015', '0000000001', '床', '下地', 'ﾓﾙﾀﾙ', '9')"));
    db->execute(U("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格名称３) VALUES "
                  "('015', '0000000001', 2, '金ゴテ', '防水'), ('015', '0000000001', 1, '', '')"));
    const auto rows = RoomTotals(*db, 5, {}, names);
    EXPECT_EQ(texts(rows), (QStringList{U("床|1|床|ﾋﾞﾆﾙ床ｼｰﾄ|t2.0|㎡|"), U("||床|下地|ﾓﾙﾀﾙ||"), U("||||金ゴテ||"),
                                        U("||||防水||17.00"), U("-|2|||||-4.00 red")}));
    // A room without values: no rows.
    EXPECT_TRUE(RoomTotals(*db, 7, {}, names).empty());
}

TEST_P(RoomTotalsDb, FinishCodeOrderFollowsTheOption)
{
    line(5, 1, "015", "0020", "1", "");
    line(5, 2, "015", "100", "2", "");
    TotalsOptions o;
    EXPECT_EQ(texts(RoomTotals(*db, 5, o, names)), (QStringList{U("床|20|||||1.00"), U("-床|100|||||2.00")}));
    o.siageCodeSort = true;  // sort keys "100" and "20" as text
    EXPECT_EQ(texts(RoomTotals(*db, 5, o, names)), (QStringList{U("床|100|||||2.00"), U("-床|20|||||1.00")}));
}

TEV_DB_TEST_SUITE(RoomTotalsDb);

} // namespace

} // namespace aids_room_totals_test
