// The writer of a JX-Transfer building-data file, steps 1 to 3 and 6, over
// the hand-worked fixture into a project database: the outline, the finish
// classes 11 and 12 with their names and options, and the fittings with
// their display formulas, rounded totals, K symbols and merging. Both
// backends.
#include "exchange/outside/jx/jx_writer.h"
#include "jx_fixture.h"

#include "app/schema/databases.h"
#include "finishlist/propagation.h"
#include "platform/db/transaction.h"
#include "platform/progress.h"
#include "support/dbtest.h"
#include "takeoff/expand/eda_no_set.h"
#include "takeoff/screen/record.h"
#include "takeoff/screen/room_view.h"
#include "takeoff/screen/save.h"

#include <gtest/gtest.h>

namespace jx_writer_test {

using namespace exchange::jx;
using platform::db::Connection;

namespace {

// Runs the steps that turn a pre-read building file into rows of a project database, first one by
// one and then together through Data_Write, and compares the stored rows as text. Each
// parameterised test starts with a fresh project database, the fixture already read into `data`,
// and a small set of code conversions that it extends or replaces. The finish, room, partition and
// hardware steps pass a JxRunCounters from one to the next, so their order decides the keys. The
// later tests run the take-off's own calculation and renumbering over the imported rows and expect
// them to agree.
QString U(const char* s) { return QString::fromUtf8(s); }

// Holds the state of one test: the open project database, the records of the fixture file and the
// conversions from the file's codes to the project's. Tests may change `data` and `codes` freely,
// as SetUp builds them again for the next one.
class JxWriterTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // GoogleTest carries on in this override after the base skipped or failed, so without the
        // return the lines below would work on a database that can't be opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        p = newDatabase(QStringLiteral("Q80_JX"));
        schema::createDatabase(*p, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_JX")));
        // The option queries expect exactly one row in this table, so one is added only when the
        // template brought none.
        if (p->scalar(U("SELECT COUNT(*) FROM オプションＶ４")).toInt() == 0)
            p->execute(U("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '0')"));
        JxReadFailure f;
        ASSERT_TRUE(JxReadBytes(jx_fixture::bytes(), QStringLiteral("f.csv"), data, &f)) << f.message().toStdString();
        // Just enough for the fittings: work type 140 and their unit. Tests that also write
        // finishes replace or extend these maps.
        codes.workTypes.insert(JxWorkTypeKey(QStringLiteral("140"), QString()),
                               {QStringLiteral("03"), QStringLiteral("310"), QStringLiteral("105")});
        codes.units.insert(U("箇所"), QStringLiteral("5"));
    }
    void TearDown() override
    {
        // The connection is given up before the base class tears down, while whatever it relies on
        // there still exists.
        p.reset();
        DbTest::TearDown();
    }
    // Gives the result as text, cells joined by a bar and rows by a line feed. Padding is kept, so
    // a symbol stored in eight characters shows its trailing blanks. Queries that return several
    // rows need an ORDER BY, since the database promises no order without one.
    std::string rows(const char* sql)
    {
        QStringList out;
        for (auto rs = p->query(U(sql)); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
    // Conversions of the fixture's building-part finishes.
    void useFinishCodes()
    {
        // Assigns whole maps, which drops the entries SetUp made for work type 140 and for the
        // fittings' unit. Tests that run all the steps after this call insert the unit again.
        codes.parts = {{QStringLiteral("0100"), QStringLiteral("001")}, {QStringLiteral("0200"), QStringLiteral("003")},
                       {QStringLiteral("0300"), QStringLiteral("005")}, {QStringLiteral("2030"), QStringLiteral("002")}};
        codes.units = {{U("㎡"), QStringLiteral("1")}, {U("㎡  "), QStringLiteral("1")}, {QStringLiteral("m"), QStringLiteral("2")}};
        // Work type 999 stands for a blank one and has no third code here, so its list rows end up
        // with a blank summary code, while 0000001 with "101" gives "01".
        codes.workTypes = {{JxWorkTypeKey(QStringLiteral("123"), QStringLiteral("0000001")), {"01", "110", "101"}},
                           {JxWorkTypeKey(QStringLiteral("999"), QString()), {"01", "120", ""}},
                           {JxWorkTypeKey(QStringLiteral("123"), QStringLiteral("0000002")), {"01", "130", "102"}},
                           {JxWorkTypeKey(QStringLiteral("123"), QStringLiteral("0000003")), {"01", "140", "103"}}};
    }
    std::unique_ptr<Connection> p;
    JxPreRead data;
    JxCodeConversions codes;
};

TEST_P(JxWriterTest, OutlineClassesAndOptions)
{
    // Takes the name slot 011 in advance. The first building must rename this row rather than add
    // a second, which the query on the name table further down confirms.
    p->execute(U("INSERT INTO 区分名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('B', '00', '000', '011', '既定')"));
    JxWriteOutline(*p, data, QDate(2026, 3, 7));
    // Areas are stored in hundredths and summed over the buildings: 500.5 + 200 gives 70050 and
    // 1800 + 400 gives 220000. Month and day are padded to two digits.
    EXPECT_EQ(rows("SELECT 区分, 連番, 指示, 工事NO年, 工事NO月, 工事NO日, 工事NO棟, 工事名称, 資料用途ｺｰﾄﾞ, "
                   "資料構造ｺｰﾄﾞ, 資料建築面積, 資料外壁面積, 資料延床面積, 資料延容積, 戸数, SEQNO FROM O_共通概要A11"),
              "A1|1|1|2026|03|07| |本社ビル新築工事| 0|0|70050|100|220000|100|    0|1");
    // The floors are the largest count of any building, not the sum: 3 and 2 ordinary floors give
    // 3.
    EXPECT_EQ(rows("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"), "B1| 3|P1");
    EXPECT_EQ(rows("SELECT 仕上区分コード, 仕上区分名称, 資料建築面積, 資料外壁面積, 資料延床面積, 資料延容積, 資料戸数, "
                   "SEQNO FROM O_概要２ ORDER BY SEQNO"),
              "11|A棟|  50050|    100|  180000|      100|    0|1\n"
              "12|B棟|  20000|    100|   40000|      100|    0|2");
    EXPECT_EQ(rows("SELECT 分類3, 分類名称 FROM 区分名称 WHERE ｺｰﾄﾞ分類 = 'B' ORDER BY 分類3"), "011|A棟\n012|B棟");
    // With buildings present the three switches for totals by class are turned on, and the
    // defaults for inside, outside and miscellaneous point at the first building's class, 11.
    EXPECT_EQ(rows("SELECT V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計, V4_Opt_雑仕上区分集計, "
                   "V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑 FROM オプションＶ４"),
              "1|1|1|11|11|11");
}

TEST_P(JxWriterTest, OutlineWithoutBuildingsAndALongTitle)
{
    JxPreRead bare;
    ASSERT_TRUE(JxReadBytes(jx_fixture::bytes({U("[プロジェクト]"),
                                               U("1,P,") + QString(19, QChar(u'あ')) + U("aい,,,,,,,")}),
                            QStringLiteral("f.csv"), bare, nullptr));
    JxWriteOutline(*p, bare, QDate(2026, 12, 31));
    // 19 full-width characters and "a" are 39 bytes: "い" no longer fits the 40.
    EXPECT_EQ(rows("SELECT 工事名称, 資料建築面積, 資料延床面積 FROM O_共通概要A11"),
              (QString(19, QChar(u'あ')) + U("a|0|0")).toStdString());
    EXPECT_EQ(rows("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"), "B0| 0|P0");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM O_概要２"), "0");
    // Without buildings there is no class to total by, so the switch remains empty and the default
    // stays 0 instead of 11.
    EXPECT_EQ(rows("SELECT V4_Opt_内部仕上区分集計, V4_Opt_仕上区分既定値_内部 FROM オプションＶ４"), "|0");
}

TEST_P(JxWriterTest, FittingsOnePerPlacementOrMergedBySymbolAndInsideOutside)
{
    // The window AW1 in interior room 101; the door d-1 in interior room 101 and exterior room 102.
    JxWriteFittings(*p, data, codes, false);
    const char* bodies = "SELECT 連番, 建具記号, 本体科目コード, 本体集計コード, 建具形状, 本体巾, 本体高さ, 内外, 本体個所, "
                         "巾木指示, 本体材料名称, 本体規格名称, SEQNO, キー１, キー２, 倍数, 合計数量, 表示計算式, LOGIN, "
                         "排他区分 FROM O_建具拾１ ORDER BY キー１";
    const std::string blanks20(20, ' ');
    EXPECT_EQ(rows(bodies), "1|AW1     |310|05| |  1800|  1200|0|  1| |アルミ窓|W1800|1|1|1|  1|2|1.8*1.2|" + blanks20 +
                                "|1\n"
                                "2|K1      |310|05| |   800|  2000|0|  1|1|木製扉|W800|2|2|1|  1|2|0.8*2|" + blanks20 +
                                "|1\n"
                                "3|K2      |310|05| |   800|  2000|1|  1| |木製扉|W800|3|3|1|  1|2|0.8*2|" + blanks20 + "|1");

    // Merged: the door of the interior room and that of the exterior room stay two bodies; the second
    // invalid symbol of the import is K2.
    p->execute(U("DELETE FROM O_建具拾１"));
    JxPreRead twice = data;
    twice.connections.push_back(twice.connections[1]); // d-1 once more in room 101
    // The lookups work from indexes built over the vectors, so they are rebuilt after a record is
    // added by hand.
    twice.buildIndexes();
    JxWriteFittings(*p, twice, codes, true);
    // Both doors of room 101 share one body whose multiplier rises to 2, which doubles the total
    // from 2 to 4. The door in the exterior room keeps its own row, because inside and outside are
    // never merged here.
    EXPECT_EQ(rows("SELECT 連番, 建具記号, 内外, キー１, キー２, 倍数, 合計数量 FROM O_建具拾１ ORDER BY キー１"),
              "1|AW1     |0|1|1|  1|2\n"
              "2|K1      |0|2|1|  2|4\n"
              "3|K2      |1|3|1|  1|2");
    // Not merged, the same file gives four bodies, the second door of room 101 counting 2 in its group.
    p->execute(U("DELETE FROM O_建具拾１"));
    JxWriteFittings(*p, twice, codes, false);
    // The fourth body takes the next free first key, 4, but goes back to number 2, the group of
    // the same door in the same room, with 2 as its second key.
    EXPECT_EQ(rows("SELECT 連番, キー１, キー２, 倍数 FROM O_建具拾１ ORDER BY キー１"),
              "1|1|1|  1\n2|2|1|  1\n3|3|1|  1\n2|4|2|  1");
}

TEST_P(JxWriterTest, OtherOpeningsBecomeSurroundingsRows)
{
    // Kind "4" (a third material class) of symbol "s 1" twice, and a body after them.
    JxPreRead d;
    // The kind is the fifth field of an opening line: 4 leads to a surroundings row, 1 to a body.
    // The quantity 2.5 is the last field and is stored as the formula. Opening 1 is connected
    // twice and so gives two rows, both under K1 since the symbol "s 1" contains a blank.
    ASSERT_TRUE(JxReadBytes(jx_fixture::bytes({U("[プロジェクト]"), U("1,P,題,,,,,,,"), U("[部屋情報]"),
                                               U("1,1,3,,,a,b,1,室,0,0,0"), U("[建具・開口]"),
                                               U("1,1,0,x,4,x,s 1,0,0,1,M07,0,0,0,2.5"),
                                               U("1,2,0,x,1,x,AW_1,1750,1150,2,M07,0,0,0,1"), U("[建具・開口接続情報]"),
                                               U("1,x,1,0,0,1,0,0,0,x,0"), U("1,x,1,0,0,1,0,0,0,x,0"),
                                               U("1,x,1,0,0,2,0,0,0,x,0"), U("[部材仕様]"),
                                               U("0,M07,x,x,アルミ窓,x,W1800,x,x,箇所,0,x,x,140,建具工事,,")}),
                            QStringLiteral("f.csv"), d, nullptr));
    JxWriteFittings(*p, d, codes, false);
    EXPECT_EQ(rows("SELECT 連番, 枝番, 建具記号, 附属科目コード, 材料区分, 単位, 附属集計コード, 附属材料名称, 附属規格名称, "
                   "数量, SEQNO, キー１, キー２, 計算式, 附属計算式, 附属倍数, 附属合計数量 FROM O_建具拾２ ORDER BY キー２"),
              "1|1|K1      |310|3|5|05|アルミ窓|W1800|2.5|1|1|1|0|2.5|  1|2.5\n"
              "1|2|K1      |310|3|5|05|アルミ窓|W1800|2.5|2|1|2|0|2.5|  1|2.5");
    // A body of shape "2" in a miscellaneous room: shape 13, blank 内外; 1.75 × 1.15 = 2.0125 rounds to 2.
    EXPECT_EQ(rows("SELECT 建具記号, 建具形状, 内外, SEQNO, 合計数量, 表示計算式 FROM O_建具拾１"),
              "AW_1    |13| |3|2|1.75*1.15");
}

TEST_P(JxWriterTest, AFailureNamesTheStepSectionAndLineAndLeavesNothing)
{
    // A symbol row that the table refuses: the body key already taken.
    p->execute(U("INSERT INTO O_建具拾１ (区分, キー１) VALUES ('C1', 3)"));
    try {
        platform::db::inLockedTransaction(*p, U("O_建具拾１"), [&] { JxWriteFittings(*p, data, codes, false); });
        ADD_FAILURE() << "no failure";
    } catch (const platform::Error& e) {
        // Only the start is compared: the text after the carriage return comes from the database
        // and differs between backends.
        EXPECT_TRUE(e.description().startsWith(U("建具の書き込みに失敗しました。[建具・開口接続情報](37行目)\r")))
            << e.description().toStdString();
    }
    // The one remaining row is the one inserted by hand at the start of the test.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM O_建具拾１"), "1");
}

TEST_P(JxWriterTest, FinishListOfTheUsedFinishesWithTheirFirstPart)
{
    useFinishCodes();
    const char* sql = "SELECT キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 振替科目, "
                      "資料有無, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, 変換係数, 改行数, SEQNO, 罫線指示, 細目内１, "
                      "細目無９枝番, 備考 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１";
    const std::string b20(20, ' ');
    JxRunCounters n;
    JxWriteFinishList(*p, data, codes, n);
    // Finish 2 is the wall's (first use), not the exterior wall's; finish 3 the skirting's.
    EXPECT_EQ(rows(sql), "1|1|1|001|0000000001|001|0000000001|110|1|01|タイルカーペット|t=6.5|1|||1|1|     |0|" + b20 +
                             "\n"
                             "2|2|1|003|0000000002|003|0000000002|120|1|  |ＥＰ塗装|2回塗|1|||2|1|     |0|" + b20 +
                             "\n"
                             "3|2|2|003|0000000002|||130| |02|石膏ボード|t=12.5| |||3|0|     |0|" + b20 +
                             "\n"
                             "4|3|1|002|0000000003|002|0000000003|140|1|03|ソフト幅木|H=60|2|||4|1|     |0|" + b20);
    // The two counters move at different rates: listKey by list row and finishNo by finish. Finish
    // 2 has two layers, so three finishes make four rows.
    EXPECT_EQ(n.listKey, 4);
    EXPECT_EQ(n.finishNo, 3);

    // A finish no part uses writes nothing and leaves no gap; a second layer of another unit gets it and "1000".
    p->execute(U("DELETE FROM O_仕上ﾘｽﾄB1"));
    // Separates the units of finish 2: its first layer has the blank unit, still converted to 1,
    // while the second now gets 3. That difference is what brings in the factor 1000.
    codes.units[U("㎡")] = QStringLiteral("3");
    // Finish 9 goes to the front, where a key or number handed out too early would shift all the
    // rows after it.
    data.finishLayers.insert(data.finishLayers.begin(), LayerRec{9, 1, QStringLiteral("M01")});
    n = {};
    JxWriteFinishList(*p, data, codes, n);
    EXPECT_EQ(rows("SELECT キー１, 連番, 枝番, 単位, 変換係数 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１"),
              "1|1|1|3|\n2|2|1|1|\n3|2|2|3|1000\n4|3|1|2|");
}

TEST_P(JxWriterTest, RoomsShapesAndLinesJoinTheirRoomsByKey)
{
    useFinishCodes();
    const char* roomsSql = "SELECT 連番, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 個所, 天井, 床面積, 周長, 壁面積, "
                           "壁巾木影響無, ＳＥＱＮＯ, キー１, キー２, 新旧フラグ FROM O_仕上拾Ｄ１ ORDER BY キー１";
    const char* shapesSql = "SELECT 部屋形状キー１, A, T FROM O_部屋形状 ORDER BY 部屋形状キー１";
    const char* linesSql = "SELECT キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                           "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 振替科目, 資料有無, 仕上名称, 単位, 変換係数, 増減式, "
                           "ＳＥＱＮＯ, 罫線指示 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３";
    // Room 101 (interior): floor 9 m², wall 12000 mm × 2450 mm with a skirting of 2450 mm; room 102
    // (exterior): wall 30 m²; room 201 of building 2: floor 4 m².
    const std::string rooms = "1|11| 1| 101|事務室|1|  245|9|12|29.4|29.4|1|1|1|1\n"
                              "10002|11|GG| 102|外部|1|    0|0|0|0|0|2|2|2|1\n"
                              "3|12| 1| 201|倉庫|1|  240|4|8|19.2|19.2|3|3|3|1";
    const std::string lines = "1|1|1|1|1|1|001|0000000001|001|0000000001|110|1|タイルカーペット|1||9|1|1\n"
                              "1|2|2|1|2|2|003|0000000002|003|0000000002|120|1|ＥＰ塗装|1||12|2|1\n"
                              "1|2|3|1|2|3|003|0000000002|||130| |石膏ボード| ||0|2|0\n"
                              "1|3|4|1|3|4|002|0000000003|002|0000000003|140|1|ソフト幅木|2||2.45|3|1\n"
                              "2|1|5|2|1|5|005|0000000002|005|0000000002|120|1|ＥＰ塗装|1||30|4|1\n"
                              "2|1|6|2|1|6|005|0000000002|||130| |石膏ボード| ||0|4|0\n"
                              "3|1|7|3|1|7|001|0000000001|001|0000000001|110|1|タイルカーペット|1||4|5|1";
    JxRunCounters n;
    // Lengths arrive in millimetres. The ceiling of 2450 is stored as 245, and the wall area is
    // perimeter times height, 12 * 2.45 = 29.4. An exterior room adds 10000 to its number and
    // takes floor "GG", yet its lines refer to it by the plain 2.
    JxWriteRooms(*p, data, codes, n);
    EXPECT_EQ(rows(roomsSql), rooms);
    // Shapes are written for the interior rooms only, so key 2, the exterior room, has none.
    EXPECT_EQ(rows(shapesSql), "1|0|0\n3|0|0");
    EXPECT_EQ(rows(linesSql), lines);
    // `room` is the last key used, but `lineKey` is already the next free one: seven lines were
    // written and 8 is waiting for the partitions. maxRoomId keeps the highest room number in the
    // file, from which pseudo-rooms are numbered on.
    EXPECT_EQ(n.room, 3);
    EXPECT_EQ(n.maxRoomId, 201);
    EXPECT_EQ(n.lineKey, 8);

    // The wall of room 101 listed after the exterior room's part still joins room 101.
    std::swap(data.parts[1], data.parts[2]);
    // The keys start from 1 again with fresh counters, so the rows of the first run have to go or
    // the second would collide with them.
    for (const char* t : {"O_仕上拾Ｄ１", "O_部屋形状", "O_仕上拾Ｄ９"})
        p->execute(U("DELETE FROM ") + U(t));
    n = {};
    JxWriteRooms(*p, data, codes, n);
    EXPECT_EQ(rows(roomsSql), rooms);
    EXPECT_EQ(rows(linesSql), lines);
}

TEST_P(JxWriterTest, PartitionsAndHardwareContinueTheCountersInPseudoRooms)
{
    codes.parts = {{QStringLiteral("0400"), QStringLiteral("006")}};
    codes.units = {{U("㎡"), QStringLiteral("1")}, {QStringLiteral("m"), QStringLiteral("2")}, {U("箇所"), QStringLiteral("5")}};
    JxRunCounters n;
    // The order matters, as each step continues from the counters the one before left. After four
    // list rows, three rooms and seven lines, the partition gets list key 5, room key 4 and line
    // key 8, and the hardware line the next of each.
    JxWriteFinishList(*p, data, codes, n);
    JxWriteRooms(*p, data, codes, n);
    JxWritePartitions(*p, data, codes, n);
    JxWriteMisc(*p, data, codes, n);
    EXPECT_EQ(rows("SELECT キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, "
                   "仕上名称ｺｰﾄﾞ科目, 規格名称ｺｰﾄﾞ分類, 仕上名称, 単位, 変換係数 FROM O_仕上ﾘｽﾄB1 WHERE キー１ > 4 ORDER BY キー１"),
              "5|4|1|006|0000000005|006|0000000005|||軽量鉄骨壁下地|1|\n"
              "6|5|1|   |0000000006|   |0000000006||   |手摺|2|");
    // The partition's room is numbered 202, one past the highest room of the file. The hardware
    // room adds 20000 to its number, sits on floor "ZZ" and counts its room number from 1.
    EXPECT_EQ(rows("SELECT 連番, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 天井, 床面積, キー１ FROM O_仕上拾Ｄ１ "
                   "WHERE キー１ > 3 ORDER BY キー１"),
              "4|11| 1| 202|間仕切|     |0|4\n"
              "20005|11|ZZ|   1|雑・金物|     |0|5");
    EXPECT_EQ(rows("SELECT 部屋形状キー１ FROM O_部屋形状 ORDER BY 部屋形状キー１"), "1\n3\n4");
    EXPECT_EQ(rows("SELECT キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                   "仕上ﾘｽﾄｺｰﾄﾞ仕上, 資料有無, 仕上名称, 単位, 増減式, ＳＥＱＮＯ, 罫線指示 FROM O_仕上拾Ｄ９ "
                   "WHERE キー１ > 3 ORDER BY キー１"),
              "4|1|8|4|1|006|0000000005|006|0000000005|1|軽量鉄骨壁下地|1|0|6|1\n"
              "5|1|9|5|1|   |0000000006|   |0000000006|1|手摺|2|0|7|1");
    // Every column of those rows, as the row-by-row inserts stored them.
    EXPECT_EQ(rows("SELECT * FROM O_仕上ﾘｽﾄB1 WHERE キー１ > 4 ORDER BY キー１"),
              "B1|5|4|1|006|0000000005|006|0000000005|   |                        ||   ||1|  |軽量鉄骨壁下地||   |65型|1||   ||     |5|1|          |0|                    |0|0|     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0| | \n"
              "B1|6|5|1|   |0000000006|   |0000000006|   |                        ||   ||1|  |手摺|   |   |SUS|2||   ||     |6|1|          |0|                    |0|0|     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |     |0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0| | ");
    // Comparing whole rows also catches a changed default in columns the named queries leave out.
    // It depends on the tables' column order, so a new column means new expected text.
    EXPECT_EQ(rows("SELECT * FROM O_仕上拾Ｄ１ WHERE キー１ > 3 ORDER BY キー１"),
              "D1|4|0|11| 1|  | 202|  |    |   |間仕切|   |                        |1|     |     |     |     |     |     |     |   |0|0|0|0|0|0|0|0|0|0|0|0|0|0|4||0|4|4|0| | |0|||||||||||||||||||||||||||||0|||0|0|0|1\n"
              "D1|20005|0|11|ZZ|  |   1|  |    |   |雑・金物|   |                        |1|     |     |     |     |     |     |     |   |0|0|0|0|0|0|0|0|0|0|0|0|0|0|5||0|5|5|0| | |0|||||||||||||||||||||||||||||0|||0|0|0|1");
    EXPECT_EQ(rows("SELECT * FROM O_部屋形状 WHERE 部屋形状キー１ > 3 ORDER BY 部屋形状キー１"),
              "4|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_P(JxWriterTest, PartitionGroupsByFloorKindAndBuildingAndHardwareGroups)
{
    JxPreRead d;
    ASSERT_TRUE(JxReadBytes(jx_fixture::bytes({U("[プロジェクト]"), U("1,P,題,,,,,,,"), U("[間仕切リスト]"), U("0,5,1,M05"),
                                               U("[間仕切]"), U("1,0,2,1,0400,壁,x,5,0"), U("1,0,2,2,0400,壁,x,5,0"),
                                               U("1,0,1,1,0400,壁,x,5,0"), U("1,0,1,1,0400,壁,x,5,0"),
                                               U("1,0,2,1,0400,壁,x,5,0"), U("[雑・金物]"), U("1,1,6,0500,金物,M06,0"),
                                               U("1,1,6,0500,金物,M07,0"), U("1,2,7,0500,金物,M06,0"), U("[部材仕様]"),
                                               U("0,M05,x,x,軽量鉄骨壁下地,x,65型,x,x,㎡,0,x,x,120,内装工事,,"),
                                               U("0,M06,x,x,手摺,x,SUS,x,x,m,0,x,x,130,金物工事,,"),
                                               U("0,M07,x,x,戸当り,x,SUS,x,x,箇所,0,x,x,130,金物工事,,")}),
                            QStringLiteral("f.csv"), d, nullptr));
    codes.units = {{U("㎡"), QStringLiteral("1")}, {QStringLiteral("m"), QStringLiteral("2")}, {U("箇所"), QStringLiteral("5")}};
    JxRunCounters n;
    // No rooms were written before this, so the counters start at zero and the pseudo-rooms are
    // numbered from 1.
    JxWritePartitions(*p, d, codes, n);
    // Floors 1 and 2 inside, one exterior room on "GG" whatever its lines' floors; the group that
    // returns to floor 1 writes no second room and counts a second item there.
    EXPECT_EQ(rows("SELECT 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, キー１ FROM O_仕上拾Ｄ１ ORDER BY キー１"),
              "1| 1|   1|1\n2| 2|   2|2\n10003|GG|   3|3");
    EXPECT_EQ(rows("SELECT 部屋形状キー１ FROM O_部屋形状 ORDER BY 部屋形状キー１"), "1\n2");
    // Five partition lines give line keys 0 to 4, starting at 0 because no room step set the
    // counter. The last line returns to floor 1 inside: it becomes the second item of room 1 while
    // its running number goes on to 5.
    EXPECT_EQ(rows("SELECT キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 仕上名称 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２"),
              "1|1|0|1|1|軽量鉄骨壁下地\n1|2|4|5|1|軽量鉄骨壁下地\n2|1|1|2|1|軽量鉄骨壁下地\n"
              "3|1|2|3|1|軽量鉄骨壁下地\n3|2|3|4|1|軽量鉄骨壁下地");

    for (const char* t : {"O_仕上拾Ｄ１", "O_部屋形状", "O_仕上拾Ｄ９", "O_仕上ﾘｽﾄB1"})
        p->execute(U("DELETE FROM ") + U(t));
    n = {};
    JxWriteMisc(*p, d, codes, n);
    // A second line of another unit gets it and a factor of six blanks; groups 1 and 2 two rooms.
    EXPECT_EQ(rows("SELECT キー１, 連番, 枝番, 単位, 変換係数 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１"),
              "1|1|1|2|\n2|1|2|5|      \n3|2|1|2|");
    // The room counter moves with each hardware line, not each room. The first group has two
    // lines, so the second group's room gets key 3 and number 20003.
    EXPECT_EQ(rows("SELECT 連番, 部屋ＮＯ, 部屋名称, キー１ FROM O_仕上拾Ｄ１ ORDER BY キー１"),
              "20001|   1|雑・金物|1\n20003|   1|雑・金物|3");
    EXPECT_EQ(rows("SELECT キー１, キー２, キー３, 仕上名称, 単位 FROM O_仕上拾Ｄ９ ORDER BY キー３"),
              "1|1|0|手摺|2\n1|1|1|戸当り|5\n3|1|2|手摺|2");
}

TEST_P(JxWriterTest, CostItemsAndPartNamesOfThePattern)
{
    codes.pattern = QStringLiteral("2");
    // Work types of a path already written share its row (two of them here).
    codes.workTypeTable = {{"1", "1", {"09", "900", "101"}}, {"1", "2", {"01", "110", "105"}},
                           {"1", "2", {"01", "110", "102"}}, {"1", "2", {"01", "120", ""}},
                           {"1", "2", {"01", "110", "005"}}, {"2", "2", {"05", "500", "101"}},
                           {"1", "2", {"02", "210", "1"}},    {"1", "2", {"02", "210", "001"}}};
    JxWriteCostItems(*p, codes);
    // Codes that end in the same path share a row: "105" and "005" both give 5 below 01 and 110,
    // and "1" and "001" both give 1 below 02 and 210. Levels equal to the row above are left
    // blank, so the row for "102" shows only its 2.
    EXPECT_EQ(rows("SELECT 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 明細区分, SEQNO FROM O_概要３ ORDER BY 連番"),
              "1|01|110|  5|   |0|1\n2|   |   |  2|   |0|2\n3|   |120|   |   |0|3\n4|02|210|  1|   |0|4");
    EXPECT_EQ(rows("SELECT * FROM O_概要３ ORDER BY 連番"), "A2|1|01|110|  5|   |   |   |0|0|0|1||\nA2|2|   |   |  2|   |   |   |0|0|0|2||\n"
                                                         "A2|3|   |120|   |   |   |   |0|0|0|3||\nA2|4|02|210|  1|   |   |   |0|0|0|4||");
    p->execute(U("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '003', '旧')"));
    codes.partTable = {{"1", "1", "001", "床"}, {"1", "2", "001", "床"}, {"1", "2", "003", "壁"}, {"2", "2", "004", "天井"},
                       {"1", "2", "003", "壁"}, {"1", "2", "005", "巾木"}};
    // The repeated 003 is written once, and 004 is left out because its first value is "2".
    JxWritePartNames(*p, codes);
    // 001 was met first under pattern 1: no row; 003 renames the name master's row.
    EXPECT_EQ(rows("SELECT 分類3, 分類名称 FROM 部位名称 WHERE ｺｰﾄﾞ分類 = '4' ORDER BY 分類3"), "003|壁\n005|巾木");
}

TEST_P(JxWriterTest, TheTenStepsInOneTransactionAndNothingLeftByAFailure)
{
    // One row in each table is enough, and two of the cases below spoil exactly that row.
    codes.workTypeTable = {{"1", "1", {"03", "310", "105"}}};
    codes.partTable = {{"1", "1", "001", "床"}};
    const char* tables[] = {"O_共通概要A11", "O_共通概要A12", "O_概要２", "区分名称", "O_概要３", "部位名称", "O_建具拾１",
                            "O_建具拾２", "O_仕上ﾘｽﾄB1", "O_仕上拾Ｄ１", "O_部屋形状", "O_仕上拾Ｄ９"};
    // Sums up the twelve tables as one string of row counts in the order listed. Comparing it
    // before and after a run shows whether a failure left rows behind in any of them.
    auto counts = [&](Connection& c) {
        QStringList out;
        for (const char* t : tables)
            out << QString::number(c.scalar(U("SELECT COUNT(*) FROM ") + U(t)).toInt());
        return out.join(u' ').toStdString();
    };
    // A failure in each step: a value too wide for its column, a key already taken, a building id
    // that is no number. The rows there before stay, nothing else is written.
    struct Case {
        const char* from;   // line of the file replaced ("" none)
        const char* to;
        const char* sql;    // statement run before ("" none)
        int costItems;      // 1: a cost item of four characters; 2: a part code of four; 3: building 1 of 60000 m²
        const char* start;  // beginning of the message
    };
    const Case cases[] = {
        {"1,A棟,RC,事務所,1,3,1,500.5,1800", "1,A棟,RC,事務所,1,3,1,100000,1800", "", 0,
         "工事概要の書き込みに失敗しました。[プロジェクト]"},
        {"1,A棟,RC,事務所,1,3,1,500.5,1800", "1,A棟,RC,事務所,10,3,1,500.5,1800", "", 0,
         "階構成の書き込みに失敗しました。[棟]"},
        {"2,B棟,S,倉庫,0,2,0,200,400", "2,B棟,S,倉庫,0,2,0,-50000,400",
         "", 3,
         "仕上区分の書き込みに失敗しました。[棟] 棟ID 2"},
        {"", "", "", 1, "科目の書き込みに失敗しました。工種コード 1件目"},
        {"", "", "", 2, "部位名称の書き込みに失敗しました。部位コード 1234"},
        {"", "", "INSERT INTO O_建具拾１ (区分, キー１) VALUES ('C1', 3)", 0,
         "建具の書き込みに失敗しました。[建具・開口接続情報](37行目)"},
        {"", "", "INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１) VALUES ('B1', 2)", 0,
         "仕上リストの書き込みに失敗しました。[仕上下地リスト] 仕上ID 2"},
        {"", "", "INSERT INTO O_仕上拾Ｄ１ (区分, キー１) VALUES ('D1', 2)", 0,
         "部屋の書き込みに失敗しました。[部屋情報] 部屋ID 102"},
        {"", "", "INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３) VALUES ('D9', 1, 3, 4)", 0,
         "部位の書き込みに失敗しました。[部位情報](22行目)"},
        {"1,0,2,1,0400,間仕切壁,x,5,0", "x,0,2,1,0400,間仕切壁,x,5,0", "", 0,
         "間仕切の書き込みに失敗しました。[間仕切] 1件目"},
        {"1,1,6,0500,金物,M06,0", "x,1,6,0500,金物,M06,0", "", 0, "雑・金物の書き込みに失敗しました。[雑・金物] 1件目"},
        // Refused rows of the held pseudo-rooms, shapes and list rows name their record.
        {"", "", "INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１) VALUES ('B1', 5)", 0,
         "仕上リストの書き込みに失敗しました。[間仕切リスト] 仕上ID 5"},
        {"", "", "INSERT INTO O_仕上拾Ｄ１ (区分, キー１) VALUES ('D1', 4)", 0, "間仕切の書き込みに失敗しました。[間仕切] 1件目"},
        {"", "", "INSERT INTO O_部屋形状 (部屋形状キー１) VALUES (4)", 0, "間仕切の書き込みに失敗しました。[間仕切] 1件目"},
        {"", "", "INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１) VALUES ('B1', 6)", 0,
         "雑・金物の仕上リストの書き込みに失敗しました。[雑・金物] 1件目"},
        {"", "", "INSERT INTO O_仕上拾Ｄ１ (区分, キー１) VALUES ('D1', 5)", 0, "雑・金物の書き込みに失敗しました。[雑・金物] 1件目"},
    };
    // One database for every case: a failed run leaves it as it was.
    Connection* db = p.get();
    for (const Case& c : cases) {
        // The row that causes the collision goes in before the counting, so it belongs to the
        // state that must survive.
        if (*c.sql)
            db->execute(U(c.sql));
        const std::string before = counts(*db);
        QStringList l = jx_fixture::lines();
        if (*c.from)
            l[l.indexOf(U(c.from))] = U(c.to);
        // Building 2 alone has -50000, eight characters in hundredths with its sign. With 60000
        // for building 1 the sum is 10000, which passes the outline, and the failure comes only at
        // the classes.
        if (c.costItems == 3) // the sum of the areas fits the outline, building 2's own area not its class
            l[l.indexOf(U("1,A棟,RC,事務所,1,3,1,500.5,1800"))] = U("1,A棟,RC,事務所,1,3,1,60000,1800");
        JxPreRead d;
        ASSERT_TRUE(JxReadBytes(jx_fixture::bytes(l), QStringLiteral("f.csv"), d, nullptr));
        // A copy, so that a spoiled code doesn't reach the next case.
        JxCodeConversions cc = codes;
        if (c.costItems == 1)
            cc.workTypeTable[0].target.kamoku = QStringLiteral("3100");
        if (c.costItems == 2)
            cc.partTable[0].part = QStringLiteral("1234");
        try {
            Data_Write(*db, d, cc, {true, QDate(2026, 1, 2)});
            ADD_FAILURE() << c.start;
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().startsWith(U(c.start))) << e.description().toStdString();
        }
        // The failed run must have ended its transaction, or the next case would start inside it.
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(counts(*db), before) << c.start;
        // Clears the rows that the cases insert by hand. These are the only tables they touch, and
        // the next case expects to find its keys free.
        for (const char* t : {"O_建具拾１", "O_仕上ﾘｽﾄB1", "O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "O_部屋形状"})
            db->execute(U("DELETE FROM ") + U(t));
    }
    try {
        // The progress callback can stop the run by returning false. Here it does so at 90, after
        // several steps have written their rows, and the zeros below show that all of them were
        // undone.
        Data_Write(*p, data, codes, {false, QDate(2026, 1, 2)}, [](int v) { return v < 90; });
        ADD_FAILURE() << "not stopped";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description(), platform::kStopped);
    }
    EXPECT_EQ(counts(*p), "0 0 0 0 0 0 0 0 0 0 0 0");

    // The whole run.
    std::vector<int> told;
    Data_Write(*p, data, codes, {false, QDate(2026, 1, 2)}, [&](int v) {
        told.push_back(v);
        return true;
    });
    // The totals follow from the single steps: six list rows are four finishes, one partition and
    // one hardware line; five rooms are three real and two pseudo-rooms; nine lines are seven plus
    // one plus one.
    EXPECT_EQ(counts(*p), "1 1 2 2 1 1 3 0 6 5 3 9");
    // Progress is told eight times and starts at 76, so not every step reports.
    EXPECT_EQ(told, (std::vector<int>{76, 78, 80, 84, 86, 90, 96, 100}));
}

TEST_P(JxWriterTest, LineTotalsAreStoredAsTheTakeOffScreenStoresThemOnLeavingTheRoom)
{
    useFinishCodes();
    codes.parts.insert(QStringLiteral("0400"), QStringLiteral("006"));
    codes.units.insert(U("箇所"), QStringLiteral("5"));
    Data_Write(*p, data, codes, {false, QDate(2026, 1, 2)});
    const char* sql = "SELECT キー１, 増減式, 行計, 計 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３";
    // Each line its value, each item its total on its last line: room 101 the floor 9, the wall 12
    // over two lines, the skirting 2.45; room 102 the outside wall 30; room 201 the floor 4; the
    // partition and the hardware line 0.
    const std::string written = "1|9|9.00|9.00\n1|12|12.00| \n1|0|0.00|12.00\n1|2.45|2.45|2.45\n"
                                "2|30|30.00| \n2|0|0.00|30.00\n3|4|4.00|4.00\n4|0|0.00|0.00\n5|0|0.00|0.00";
    // An item's total stands on its last line only. The wall has two layers, so its first line
    // shows 12.00 and a blank total, and the second 0.00 with the total 12.00.
    EXPECT_EQ(rows(sql), written);

    // Each room opened on the take-off screen, calculated and saved again keeps them.
    struct Calls : takeoff::screen::SaveCalls {
        // Refuses any replacement the save might ask about, so the rows can't change by that way.
        bool askReplace(const std::vector<takeoff::screen::JSInfoRow>&) override { return false; }
    } calls;
    // The keys are collected before any room is opened, so no result set is being read while the
    // loop saves to the same table.
    std::vector<long long> keys;
    for (auto rs = p->query(U("SELECT キー１ FROM O_仕上拾Ｄ１ ORDER BY キー１")); !rs->eof(); rs->moveNext())
        keys.push_back(rs->value(0).toInt());
    // Without this an empty list would skip the loop and the comparison at the end would prove
    // nothing.
    ASSERT_EQ(keys.size(), 5u);
    // Repeats what the screen does on leaving a room: read it, calculate from what was read, put
    // the result back into the room, then save in place. Saving without applying the result would
    // store the totals as they were read and test nothing.
    for (long long key : keys) {
        takeoff::screen::OpenRoom room;
        room.heyaKey1 = key;
        takeoff::screen::readRoom(room, *p);
        takeoff::screen::RecalcEnv env;
        env.project = p.get();
        const auto result = takeoff::screen::ShiageHeyaCal(room.ss, room.memory,
                                                           takeoff::screen::recalcRoomOf(room, {}, {}), env);
        takeoff::screen::applyRecalc(room, result);
        ASSERT_TRUE(takeoff::screen::Chk_SListCode_B1_Main(room, *p, takeoff::screen::SaveMode::InPlace, calls).saved)
            << key;
    }
    EXPECT_EQ(rows(sql), written);
}

TEST_P(JxWriterTest, BranchNumbersAreThoseTheTakeOffsRenumberingGives)
{
    useFinishCodes();
    codes.parts.insert(QStringLiteral("0400"), QStringLiteral("006"));
    codes.units.insert(U("箇所"), QStringLiteral("5"));
    Data_Write(*p, data, codes, {false, QDate(2026, 1, 2)});
    const char* sql = "SELECT 'D1', キー１, 枝番 FROM O_仕上拾Ｄ１ UNION ALL "
                      "SELECT 'D9', キー１ * 100 + キー３, 枝番 FROM O_仕上拾Ｄ９ ORDER BY 1, 2";
    const std::string written = rows(sql);
    // The rooms numbered on past their lines in room order, each finish's lines from 1.
    EXPECT_EQ(written, "D1|1|1\nD1|2|10\nD1|3|6\nD1|4|8\nD1|5|11\nD9|101|1\nD9|102|1\nD9|103|2\nD9|104|1\n"
                       "D9|205|1\nD9|206|2\nD9|307|1\nD9|408|1\nD9|509|1");
    // The take-off's two passes run over the imported rows in the order the program uses them. If
    // the import numbered a branch differently, they would change it and the comparison would
    // fail.
    eda_no_set::D1D9_EdaNoSet(*p, 0);
    finishlist::ReNum_EdabanCur(*p);
    EXPECT_EQ(rows(sql), written);

    // The import's renumbering in one gives what the two passes give, from
    // scrambled numbers, also with list rows that move with the first pass's
    // line numbers.
    const char* all = "SELECT 'D1', キー１, 枝番 FROM O_仕上拾Ｄ１ UNION ALL "
                      "SELECT 'D9', キー１ * 100 + キー３, 枝番 FROM O_仕上拾Ｄ９ UNION ALL "
                      "SELECT 'B2', 0, 枝番 FROM O_仕上ﾘｽﾄB2 ORDER BY 1, 2, 3";
    for (bool listRows : {false, true}) {
        // Puts the three tables into one known wrong state. It runs before each variant, since the
        // first one's result would otherwise be the starting point of the second.
        auto scramble = [&] {
            p->execute(U("UPDATE O_仕上拾Ｄ１ SET 枝番 = 0"));
            p->execute(U("UPDATE O_仕上拾Ｄ９ SET 枝番 = キー３ * 3"));
            p->execute(U("DELETE FROM O_仕上ﾘｽﾄB2"));
            if (listRows)
                p->execute(U("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番) "
                             "SELECT 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, キー３ + 1 FROM O_仕上拾Ｄ９"));
        };
        scramble();
        eda_no_set::D1D9_EdaNoSet(*p, 0);
        finishlist::ReNum_EdabanCur(*p);
        // The list rows all carry 0 as their key, so for them the query compares the sorted branch
        // numbers and not which row holds which.
        const std::string twoPasses = rows(all);
        scramble();
        // The combined pass has to match the two separate ones in both rounds. The round without
        // list rows leaves that table empty and compares rooms and lines alone.
        eda_no_set::D1D9_EdaNoSetAndReNum(*p);
        EXPECT_EQ(rows(all), twoPasses) << (listRows ? "with list rows" : "without list rows");
    }
}

TEST(JxWriterRules, SymbolsFormulasAndAreas)
{
    struct Sym { const char* symbol; bool invalid; };
    // Capitals, digits, the apostrophe and the underscore pass in these examples, and so does an
    // empty symbol. Lower case, a hyphen, a blank, a full-width letter and half-width kana make a
    // symbol invalid, which is when the import puts a K number in its place.
    for (const Sym& s : {Sym{"", false}, Sym{"AW1", false}, Sym{"A'_9", false}, Sym{"d-1", true}, Sym{"aw1", true},
                         Sym{"A 1", true}, Sym{"Ａ1", true}, Sym{"ｱ1", true}})
        EXPECT_EQ(Symbol_IsInvalid(U(s.symbol)), s.invalid) << s.symbol;
    struct Area { int w, h; const char* formula; std::int64_t area; };
    // Areas round halves up, 1.5 to 2 and 2.5 to 3, unlike the reader's whole numbers, where 2.5
    // gives 2. The formula shows metres without trailing zeros, so 1000 by 2450 reads "1*2.45"
    // although the stored area is 2.
    for (const Area& a : {Area{1800, 1200, "1.8*1.2", 2}, Area{1500, 1000, "1.5*1", 2}, Area{1000, 2450, "1*2.45", 2},
                          Area{0, 0, "0*0", 0}, Area{2500, 1000, "2.5*1", 3}, Area{1234, 567, "1.234*0.567", 1}}) {
        EXPECT_EQ(JxDisplayFormula(a.w, a.h), QString::fromLatin1(a.formula));
        EXPECT_EQ(JxRoundedArea(a.w, a.h), a.area) << a.w << "x" << a.h;
    }
    // The file's room kinds become the project's inside and outside marks: 1 is exterior and stays
    // 1, 2 is interior and becomes 0, and 3, miscellaneous, becomes 2.
    EXPECT_EQ(RoomKind_Conv(QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(RoomKind_Conv(QStringLiteral("2")), QStringLiteral("0"));
    EXPECT_EQ(RoomKind_Conv(QStringLiteral("3")), QStringLiteral("2"));
    // The summary code is the last two characters of a three-character code. A single character is
    // too short for that and gives two blanks.
    EXPECT_EQ((JxWorkTypeTarget{{}, {}, QStringLiteral("105")}.summaryCode()), QStringLiteral("05"));
    EXPECT_EQ((JxWorkTypeTarget{{}, {}, QStringLiteral("5")}.summaryCode()), QStringLiteral("  "));
}

// TEST_P bodies run only for the parameters their suite is instantiated with, so the suite is
// registered here. The plain TEST above needs no database and runs once regardless.
TEV_DB_TEST_SUITE(JxWriterTest);

} // namespace

} // namespace jx_writer_test
