// Digitiser data into rooms and lines on both backends: the data files of a
// drawing folder (a file without its drawing ignored, names matched without
// case, in name order), clear and keep, the stored header texts and areas,
// the lines of a finish, a long formula stored as its value, band floors of
// new exterior rooms, an unticked room left out, a room held by another
// login stopping the import before anything is written, and a failure part
// way through rolling everything back with the data row named.
#include "cadlink_fixture.h"
#include "takeoff/cadlink/digitiser.h"

namespace cadlink_import_test {

using namespace Digitaiza;
using platform::Value;

namespace {

class DigitiserImportTest : public cadtest::CadLinkTest {
protected:
    void SetUp() override
    {
        CadLinkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder_ = tempPath() + QStringLiteral("/TEV8SVQZ/QZ/QZDRW/現場");
        listLine(1, QStringLiteral("011"), QStringLiteral("0000000001"), 1, QStringLiteral("クロス"), QStringLiteral("1"), 1);
        listLine(2, QStringLiteral("011"), QStringLiteral("0000000001"), 2, QStringLiteral("下地"), QStringLiteral("1"), 0);
        listLine(3, QStringLiteral("031"), QStringLiteral("0000000005"), 1, QStringLiteral("床"), QStringLiteral("1"), 1);
        exec(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('A2', 1, '住宅')"));
        // Room 5 (class 1, floor 1, room 101) with two items, a shot outline and a memory formula; room 7 elsewhere.
        room(5, QStringLiteral(" 1"), QStringLiteral(" 101"), 77);
        room(7, QStringLiteral(" 2"), QStringLiteral(" 201"), 0);
        for (int item = 1; item <= 3; ++item)
            exec(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 増減式) VALUES ('D9', 5, ?, 1, '1')"), {Value(item)});
        exec(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長) VALUES (77, 12, 14)"));
        exec(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES (77, 1, 'aa', 3)"));
        exec(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (0, 0, 1, 'G', '2*3', 6)"));

        QString longFormula = QStringLiteral("1");
        while (longFormula.size() < 1500)
            longFormula += QStringLiteral("+1");
        writeSjis(folder_ + QStringLiteral("/TEVData1F.DAT"),
                  {QStringLiteral("H\t1\t1\t101\t事務室\t北側\t1\t3600\t2700\t2400\t60"),
                   QStringLiteral("D\t11\t1\t\t\t(3.6+2.7)*2\t測定"), QStringLiteral("D\t31\t5\t\t\t") + longFormula + QStringLiteral("\t"),
                   QStringLiteral("D\t99\t9\t\t\tX\t"), QStringLiteral("H\t1\tGG\t1\t外周\t\t\t\t\t\t"), QStringLiteral("D\t31\t5\t\t\t10\t"),
                   QStringLiteral("H\t1\t3\t301\t倉庫\t\t\t1000\t1000\t\t"), QStringLiteral("D\t31\t5\t\t\t1\t")});
        writeSjis(folder_ + QStringLiteral("/1F.FDR"), {});
        writeSjis(folder_ + QStringLiteral("/TEVData2F.DAT"), {QStringLiteral("H\t1\t2\t201\t無視\t\t\t\t\t\t")});
    }
    void room(long long key, const QString& floor, const QString& no, long long shot)
    {
        exec(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, ショットコード) "
                            "VALUES ('D1', ?, ?, ?, 1, ?, ?, '旧', ?)"),
             {Value(key), Value(key), Value(key), Value(floor), Value(no), Value(shot)});
    }
    ImportRequest request(const QString& method = kClearMethod)
    {
        ImportRequest r;
        r.rows = DataFile_Load(folder_);
        r.rooms = roomList(r.rows, finishClasses(*db_));
        for (ListedRoom& l : r.rooms)
            l.method = method;
        r.rooms.back().ticked = false; // 倉庫, the last room of the data
        r.login = QStringLiteral("田中");
        return r;
    }
    std::vector<std::vector<QString>> lines(long long key)
    {
        std::vector<std::vector<QString>> r;
        for (auto rs = db_->query(QStringLiteral("SELECT キー２, キー３, 仕上名称, 増減式, メモ, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９ WHERE キー１ = ? "
                                                 "ORDER BY キー２, キー３"),
                                  {Value(key)});
             !rs->eof(); rs->moveNext()) {
            std::vector<QString> row;
            for (int i = 0; i < 6; ++i)
                row.push_back(rs->value(i).isNull() ? QString() : rs->value(i).toText());
            r.push_back(row);
        }
        return r;
    }
    QString col(long long key, const char* column)
    {
        return textOf(QStringLiteral("SELECT ") + QString::fromUtf8(column) + QStringLiteral(" FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(key)});
    }

    QString folder_;
};

// A room's class code as the file gives it: a whole number, its integer part,
// or 0 when it is no number or none the program can hold.
TEST(DigitiserHeader, ClassCodeOfTheFileField)
{
    const struct {
        QString field;
        int code;
    } cases[] = {{QStringLiteral("11"), 11}, {QStringLiteral(" 12 "), 12}, {QStringLiteral("12.7"), 12}, {QStringLiteral("x"), 0},
                 {QStringLiteral("1") + QString(122, QLatin1Char('0')), 0}, {QStringLiteral("99999999999"), 0}};
    for (const auto& c : cases) {
        DataRow h;
        h.fields = {QStringLiteral("H"), c.field, QStringLiteral("1"), QStringLiteral("101")};
        EXPECT_EQ(headerValues(h).classCode, c.code) << c.field.left(20).toStdString();
    }
}

TEST_P(DigitiserImportTest, DataFilesAndRoomList)
{
    writeSjis(folder_ + QStringLiteral("/tevdata0b.dat"), {QStringLiteral("H\t1\tZZ\t9\t雑\t\t\t\t\t\t")});
    writeSjis(folder_ + QStringLiteral("/0b.fdr"), {});
    const std::vector<DataRow> rows = DataFile_Load(folder_);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].drawing, QStringLiteral("0b")); // name order without regard to case
    const std::vector<ListedRoom> rooms = roomList(rows, finishClasses(*db_));
    ASSERT_EQ(rooms.size(), 4u);
    EXPECT_EQ(rooms[0].naigai, QStringLiteral("雑"));
    EXPECT_EQ(rooms[1].className, QStringLiteral("住宅"));
    EXPECT_EQ(rooms[1].naigai, QStringLiteral("内部"));
    EXPECT_EQ(rooms[1].floor, QStringLiteral("1"));
    EXPECT_EQ(rooms[2].naigai, QStringLiteral("外部"));
    EXPECT_EQ(rooms[2].floor, QString());
    EXPECT_TRUE(Dup_Check(rooms));
    std::vector<ListedRoom> dup = rooms;
    dup.push_back(rooms[1]);
    EXPECT_FALSE(Dup_Check(dup));
}

TEST_P(DigitiserImportTest, ClearReplacesTheRoomWithAllItHad)
{
    const ImportResult r = Import_Main(*db_, request());
    ASSERT_TRUE(r.done) << r.refusal.toStdString();
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("キー１ = 5")), 0);
    EXPECT_EQ(count(QStringLiteral("O_ショット")), 0);
    EXPECT_EQ(count(QStringLiteral("O_ショット座標")), 0);
    // New keys follow the largest stored one; the exterior room starts its band at 10001.
    EXPECT_EQ(col(8, "部屋名称"), QStringLiteral("事務室"));
    EXPECT_EQ(col(8, "キー２"), QStringLiteral("8"));
    EXPECT_EQ(col(8, "最大寸法Ｘ"), QStringLiteral("  360"));
    EXPECT_EQ(col(8, "最大寸法Ｙ"), QStringLiteral("  270"));
    EXPECT_EQ(col(8, "天井"), QStringLiteral("  240"));
    EXPECT_EQ(col(8, "巾木"), QStringLiteral(" 60"));
    EXPECT_EQ(col(8, "部屋ＮＯ"), QStringLiteral(" 101"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 床面積 FROM O_仕上拾Ｄ１ WHERE キー１ = 8")).toDouble(), 9.72);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 周長 FROM O_仕上拾Ｄ１ WHERE キー１ = 8")).toDouble(), 12.6);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 壁面積 FROM O_仕上拾Ｄ１ WHERE キー１ = 8")).toDouble(), 30.24);
    EXPECT_EQ(col(9, "キー２"), QStringLiteral("10001"));
    EXPECT_EQ(col(9, "階ｺｰﾄﾞ1"), QStringLiteral("GG"));
    EXPECT_EQ(col(9, "最大寸法Ｘ"), QStringLiteral("     "));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 3); // 7, 8, 9: the unticked 倉庫 is not imported
    EXPECT_EQ(count(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("キー１ = 8")), 1);
    // The finish's two lines, the memo on the first, the formula on the ruled line; the long formula as its value.
    const auto l = lines(8);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], (std::vector<QString>{"1", "1", "クロス", "(3.6+2.7)*2", "測定", "0000000001"}));
    EXPECT_EQ(l[1], (std::vector<QString>{"1", "2", "下地", "", "", "0000000001"}));
    EXPECT_EQ(l[2], (std::vector<QString>{"2", "1", "床", "751", "", "0000000005"}));
    EXPECT_EQ(lines(9).size(), 1u);
    EXPECT_EQ(r.rooms, 2);
    EXPECT_EQ(r.lines, 4);
}

TEST_P(DigitiserImportTest, KeepUpdatesTheRoomAndAppendsItems)
{
    const ImportResult r = Import_Main(*db_, request(kKeepMethod));
    ASSERT_TRUE(r.done) << r.refusal.toStdString();
    EXPECT_EQ(col(5, "部屋名称"), QStringLiteral("事務室"));
    EXPECT_EQ(col(5, "ショットコード"), QStringLiteral("77"));
    EXPECT_EQ(count(QStringLiteral("O_ショット")), 1);
    const auto l = lines(5);
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[3][0], QStringLiteral("4"));
    EXPECT_EQ(l[5][0], QStringLiteral("5"));
    // The new exterior room takes the key after the largest of the table (7), not after the kept room.
    EXPECT_EQ(col(8, "部屋名称"), QStringLiteral("外周"));
}

TEST_P(DigitiserImportTest, RoomHeldByAnotherLoginStopsBeforeAnyWrite)
{
    exec(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '佐藤' WHERE キー１ = 5"));
    for (const QString& method : {kClearMethod, kKeepMethod}) {
        const ImportResult r = Import_Main(*db_, request(method));
        EXPECT_FALSE(r.done);
        EXPECT_TRUE(r.refusal.contains(QStringLiteral("「 佐藤 」 が編集中です。"))) << r.refusal.toStdString();
        EXPECT_TRUE(r.refusal.contains(QStringLiteral("101")));
        EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 2);
        EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９")), 3);
        EXPECT_EQ(col(5, "部屋名称"), QStringLiteral("旧"));
    }
    // This login's own lock does not stop it.
    exec(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '田中' WHERE キー１ = 5"));
    EXPECT_TRUE(Import_Main(*db_, request()).done);
}

TEST_P(DigitiserImportTest, FailurePartWayRollsBackAndNamesTheRow)
{
    ImportRequest req = request();
    req.beforeRow = [](const DataRow& row) {
        if (row.line == 5)
            throw platform::Error(5, QStringLiteral("injected"));
    };
    const ImportResult r = Import_Main(*db_, req);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.refusal.startsWith(QStringLiteral("TEVData1F.DAT の 5 行目"))) << r.refusal.toStdString();
    EXPECT_TRUE(r.refusal.contains(QStringLiteral("injected")));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 2);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９")), 3);
    EXPECT_EQ(count(QStringLiteral("O_ショット")), 1);
    EXPECT_EQ(col(5, "部屋名称"), QStringLiteral("旧"));
}

} // namespace

TEV_DB_TEST_SUITE(DigitiserImportTest);

} // namespace cadlink_import_test
