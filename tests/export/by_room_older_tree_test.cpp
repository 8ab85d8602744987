// The older "other" hierarchy table of an export work file: the level
// layout of the ten switches, and `その他鑑` built from the paths of
// `その他ワーク` on both backends, worked by hand below.
#include "export/by_room/older_layer.h"
#include "export/by_room/older_tree.h"

#include "app/schema/builder.h"
#include "export_fixture.h"

namespace by_room_older_tree_test {

namespace {

using exporttest::Value;

// The layout's cells as "level,track=code", level by level.
QStringList olderTreeCells(const makeOtherKagami::LayerLayout& l)
{
    QStringList out;
    for (size_t lv = 0; lv < l.cells.size(); ++lv)
        for (size_t t = 0; t < l.cells[lv].size(); ++t)
            if (!l.cells[lv][t].isEmpty())
                out << QStringLiteral("%1,%2=%3").arg(lv).arg(t).arg(l.cells[lv][t]);
    return out;
}

class OlderTree : public exporttest::WorkFileDb {
protected:
    void SetUp() override { open({u"その他ワーク", u"その他鑑"}); }
    void path(int seq, int type, std::vector<const char*> codes, const char* name)
    {
        std::vector<Value> v{seq, type, int(codes.size())};
        for (size_t i = 0; i < 8; ++i)
            v.emplace_back(i < codes.size() ? QString::fromUtf8(codes[i]) : QString());
        v.emplace_back(QString::fromUtf8(name));
        db->execute(QStringLiteral("INSERT INTO その他ワーク (連番, 階層ﾀｲﾌﾟ, 階層数, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, "
                                   "集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 集計ｺｰﾄﾞ7, 集計ｺｰﾄﾞ8, 集計名称, 明細区分, 内外集計, 仕上区分集計) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                    v);
    }
    // The nodes in visit order: level|type|[codes 1-3]|leaf|name|visit|per level, codes 4-8 checked blank.
    QStringList nodes()
    {
        QStringList out;
        for (auto rs = db->query(QStringLiteral("SELECT 階層ｺｰﾄﾞ, 階層ﾀｲﾌﾟ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 明細区分, 集計名称, 出力順, "
                                                "階層別出力順, 集計ｺｰﾄﾞ4 || 集計ｺｰﾄﾞ5 || 集計ｺｰﾄﾞ6 || 集計ｺｰﾄﾞ7 || 集計ｺｰﾄﾞ8, "
                                                "内外集計, 仕上区分集計, タイプ区分 FROM その他鑑 ORDER BY 出力順"));
             !rs->eof(); rs->moveNext()) {
            EXPECT_EQ(rs->value(9).toDisplayText(), QString(20, u' '));
            EXPECT_EQ(rs->value(10).toInt() + rs->value(11).toInt() + rs->value(12).toInt(), 0);
            out << QStringLiteral("%1|%2|[%3][%4][%5]|%6|%7|%8|%9")
                       .arg(rs->value(0).toInt())
                       .arg(rs->value(1).toInt())
                       .arg(rs->value(2).toDisplayText(), rs->value(3).toDisplayText(), rs->value(4).toDisplayText())
                       .arg(rs->value(5).toInt())
                       .arg(rs->value(6).toDisplayText())
                       .arg(rs->value(7).toInt())
                       .arg(rs->value(8).toInt());
        }
        return out;
    }
};

} // namespace

// Without switches: the work-section level, the exterior track, its
// openings, the interior track and the interior openings, five levels deep.
// With 仕上区分 the tracks start a level lower; by type a type track joins;
// openings as a level of their own and split by type give the opening
// section track with both opening tracks, each followed by its type track.
TEST(OlderTreeLayout, TheSwitchesLayTheLevelKindsOutTrackByTrack)
{
    using F = makeOtherKagami::OutFlags;
    const auto none = makeOtherKagami::KagLayout_Set(F{});
    EXPECT_EQ(olderTreeCells(none), QStringList({"0,0=SHMOKU", "1,0=GASHKO", "1,2=NASHKO", "2,0=UCWAME", "2,1=GAKABU", "2,2=NACABE",
                                                 "2,3=NAKABU", "3,1=TACABE", "3,2=UCWAME", "3,3=TACABE", "4,1=UCWAME",
                                                 "4,3=UCWAME"}));
    EXPECT_EQ(none.depth, 5);

    const auto rooms = makeOtherKagami::KagLayout_Set(F{1, 1, 1, 1, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(olderTreeCells(rooms),
              QStringList({"0,0=SHMOKU", "1,0=SHKUBU", "2,0=GASHKO", "2,2=NASHKO", "3,0=GACABE", "3,1=GAKABU", "3,2=NACABE",
                           "3,3=NAKABU", "4,0=HEYABE", "4,1=TACABE", "4,2=SHKOJI", "4,3=TACABE", "5,0=KAMOKU", "5,1=UCWAME",
                           "5,2=HEYABE", "5,3=UCWAME", "6,0=UCWAME", "6,2=KAMOKU", "7,2=UCWAME"}));
    EXPECT_EQ(rooms.depth, 6); // the last cell written is the interior openings' UCWAME at level 5

    const auto types = makeOtherKagami::KagLayout_Set(F{0, 0, 0, 0, 1, 0, 1, 1, 1, 1});
    EXPECT_EQ(olderTreeCells(types),
              QStringList({"0,0=SHMOKU", "1,0=GASHKO", "1,1=NASHKO", "1,3=KAKOBU", "2,0=UCWAME", "2,1=KYYUBU", "2,2=SEYUBU",
                           "2,3=GAKABU", "2,5=NAKABU", "3,1=HEYABE", "3,2=TYBEKU", "3,3=IPPAN", "3,4=TYPEBE", "3,5=IPPAN",
                           "3,6=TYPEBE", "4,1=UCWAME", "4,2=HEYABE", "4,3=TACABE", "4,4=TYBEKU", "4,5=TACABE",
                           "4,6=TYBEKU", "5,2=KAMOKU", "5,3=UCWAME", "5,4=TACABE", "5,5=UCWAME", "5,6=TACABE", "6,2=UCWAME",
                           "6,4=UCWAME", "6,6=UCWAME"}));
    EXPECT_EQ(types.depth, 7);
}

// Paths: (1) type 2, 001/0003; (2) type 2, 001/0003/0012, going on from
// (1); (3) type 4, 000 with a 32-byte name; (4) type 4, 000/0012; (5) a
// path of no levels; (6) type 4 again 000/0012 after it.
// Nodes, visit counter over every level met, per-level counter reset below:
//   (1) level 1 "  1" visit 1 (per level 1), level 2 "   3" visit 2 (1);
//   (2) levels 1 and 2 met again (visits 3, 4: kept with their first
//       numbers), level 3 "  12" visit 5 (1);
//   (3) level 1 "   " (000 made blanks) visit 6 (3), the name cut to 24 bytes;
//   (4) level 1 met (7), level 2 "  12" visit 8 (1);
//   (6) both met again (9, 10): nothing new.
// Leaves: (1) is followed by (2), deeper and on its path: inner; (2) is
// followed by another type: leaf; (3) by (4): inner; (4) by the empty path:
// leaf; (6) by another type: leaf (the same node as (4)); (7) the last: leaf.
TEST_P(OlderTree, EveryLevelOfAPathIsANodeKeptWithItsFirstVisitAndTheLastOfAPathIsALeaf)
{
    db->execute(QStringLiteral("INSERT INTO その他鑑 (階層ｺｰﾄﾞ, 階層ﾀｲﾌﾟ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, "
                               "集計ｺｰﾄﾞ6, 集計ｺｰﾄﾞ7, 集計ｺｰﾄﾞ8, 集計名称, 出力順) VALUES (1, 9, '  9', '', '', '', '', '', '', '', '古い', 1)"));
    path(1, 2, {"001", "0003"}, "内部");
    path(2, 2, {"001", "0003", "0012"}, "内部  ");
    path(3, 4, {"000"}, "建具本体建具本体建具本体建具本体");
    path(4, 4, {"000", "0012"}, "建具本体");
    path(5, 4, {}, "");
    path(6, 4, {"000", "0012"}, "建具本体");
    path(7, 5, {"000"}, "a部分名称長い名前試験用語");
    makeOtherKagami::KagMake(*db);
    const QString cut = QStringLiteral("建具本体建具本体建具本体");
    EXPECT_EQ(nodes(), QStringList({QStringLiteral("1|2|[  1][    ][    ]|0|内部|1|1"), QStringLiteral("2|2|[  1][   3][    ]|0|内部|2|1"),
                                    QStringLiteral("3|2|[  1][   3][  12]|1|内部|5|1"),
                                    QStringLiteral("1|4|[   ][    ][    ]|0|") + cut + QStringLiteral("|6|3"),
                                    QStringLiteral("2|4|[   ][  12][    ]|1|建具本体|8|1"),
                                    QStringLiteral("1|5|[   ][    ][    ]|1|a部分名称長い名前試験用|11|6")}));

    // Nothing to build from: the table is emptied.
    db->execute(QStringLiteral("DELETE FROM その他ワーク"));
    makeOtherKagami::KagMake(*db);
    EXPECT_EQ(nodes(), QStringList());
}

// A failure while the nodes are written leaves the table as it was: here a
// table of the old layout without タイプ区分, whose row survives the failed
// rebuild.
TEST_P(OlderTree, AFailedBuildKeepsTheTableAsItWas)
{
    auto old = newDatabase(QStringLiteral("oldlayout"));
    old->createTable(*exporttest::def(schema::kWorkFileTemplate).table(u"その他ワーク"));
    schema::Table t(u"その他鑑");
    t.tinyint(u"階層ｺｰﾄﾞ").tinyint(u"階層ﾀｲﾌﾟ").varchar(u"集計名称", 24);
    old->createTable(t.def());
    old->execute(QStringLiteral("INSERT INTO その他鑑 (階層ｺｰﾄﾞ, 階層ﾀｲﾌﾟ, 集計名称) VALUES (1, 2, '内部')"));
    old->execute(QStringLiteral("INSERT INTO その他ワーク (連番, 階層ﾀｲﾌﾟ, 階層数, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, "
                                "集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 集計ｺｰﾄﾞ7, 集計ｺｰﾄﾞ8, 集計名称) "
                                "VALUES (1, 3, 1, '002', '', '', '', '', '', '', '', '外部')"));
    EXPECT_THROW(makeOtherKagami::KagMake(*old), platform::Error);
    EXPECT_EQ(old->scalar(QStringLiteral("SELECT 集計名称 FROM その他鑑")).toDisplayText(), QStringLiteral("内部"));
    EXPECT_EQ(old->scalar(QStringLiteral("SELECT COUNT(*) FROM その他鑑")).toInt(), 1);
}

TEV_DB_TEST_SUITE(OlderTree);

// Floor codes as numbers and back, and the codes of a path as written.
TEST(OlderLayerCodes, FloorsKeysAndTheirWrittenCodes)
{
    using namespace makeOtherLayerData;
    for (const auto& [code, number] : std::vector<std::pair<const char*, int>>{{"B2", -2}, {"P1", 101}, {"GG", 200}, {" 3", 3}, {"", 0}}) {
        EXPECT_EQ(KaiToNum(QString::fromLatin1(code)), number) << code;
        EXPECT_EQ(NumToKai(number), QString::fromLatin1(code).trimmed().isEmpty() ? QStringLiteral("0") : QString::fromLatin1(code).trimmed());
    }
    LayerEntryRec e;
    e.keys = {3, 0, 12, -3, 0, 0, 0, 0};
    e.count = 4;
    const auto codes = LayerCodes(e, 0);
    EXPECT_EQ(codes[0], QStringLiteral("  3")); // the floor 3 at the floor position
    EXPECT_EQ(codes[1], QStringLiteral("   0"));
    EXPECT_EQ(codes[2], QStringLiteral("  12"));
    EXPECT_EQ(codes[3], QStringLiteral("  -3"));
    EXPECT_EQ(LayerCodes(e, -1)[0], QStringLiteral("  3"));
    e.keys[0] = 12;
    EXPECT_EQ(LayerCodes(e, -1)[0], QStringLiteral(" 12"));
    e.keys[0] = 999; // " 999" is wider than the level-1 code
    EXPECT_THROW(LayerCodes(e, -1), platform::Error);
}

// The paths of a small work file: an exterior face with a line of cost
// item 007 and one without (no path); interior rooms on floors 1, 2 and
// B1 with lines of cost items 005 and 006 (parts 001 and 002 of major part
// 01, part 150 of major part 05); a type room; an exterior body, an
// interior body of the type take-off, an exterior glass item; timber on
// floors 1 and P1. Class 0 reads the defaults: exterior 4, interior 3.
class OlderLayer : public exporttest::WorkFileDb {
protected:
    void SetUp() override
    {
        if (!open({u"その他ワーク", u"その他鑑", u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ９", u"O_仕上拾D1TYPE", u"O_仕上拾D9TYPE",
                   u"C_建具拾", u"C_建具廻", u"C_木材拾E9", u"大小部位定義", u"オプションＶ４", u"オプションＶ５"}))
            return;
        x("INSERT INTO オプションＶ４ (キー, V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部) VALUES (1, 3, 4)");
        x("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', '1')");
        const char* part = "INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称, 小部位ｺｰﾄﾞ範囲1下限, 小部位ｺｰﾄﾞ範囲1上限, "
                           "小部位ｺｰﾄﾞ範囲2下限, 小部位ｺｰﾄﾞ範囲2上限) VALUES (?, ?, ?, ?, ?, '000', '000')";
        x(part, {1, "01", "床", "001", "099"});
        x(part, {2, "05", "外壁", "100", "199"});
        const char* room = "INSERT INTO %1 (キー１, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋ＮＯ) VALUES (?, ?, ?, ?)";
        const char* line = "INSERT INTO %1 (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 振替科目) VALUES (?, 1, ?, ?, ?)";
        for (const auto& r : std::vector<std::vector<Value>>{{1, 0, "GG", "   1"}, {2, 1, " 1", " 101"}, {3, 2, " 2", " 201"}, {4, 0, "B1", " 001"}})
            x(QString::fromUtf8(room).arg(QStringLiteral("O_仕上拾Ｄ１")), r);
        for (const auto& l : std::vector<std::vector<Value>>{{1, 1, "101", "007"}, {1, 2, "102", "   "}, {2, 1, "001", "005"},
                                                             {2, 2, "002", "005"}, {3, 1, "001", "006"}, {4, 1, "150", "005"}})
            x(QString::fromUtf8(line).arg(QStringLiteral("O_仕上拾Ｄ９")), l);
        x(QString::fromUtf8(room).arg(QStringLiteral("O_仕上拾D1TYPE")), {10, 1, " 1", " 301"});
        x(QString::fromUtf8(line).arg(QStringLiteral("O_仕上拾D9TYPE")), {10, 1, "001", "005"});
        const char* body = "INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 内外指示, 振替科目, 集計, SEQNO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 1)";
        x(body, {0, 0, " 1", "AW1", "1", "008", "3"});
        x(body, {1, 1, "B1", "WD1", "2", "009", "1"});
        x("INSERT INTO C_建具廻 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 建具記号, 内外指示, 材料区分, 振替科目, 集計, SEQNO) "
          "VALUES (0, 1, ' 1', 'AW1', '1', '2', '008', '4', 1)");
        const char* timber = "INSERT INTO C_木材拾E9 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, SEQNO) VALUES (0, ?, ?, '  ', ?, ?)";
        x(timber, {1, " 1", " 101", 1});
        x(timber, {1, " 1", " 101", 2});
        x(timber, {2, "P1", "   1", 3});
    }
    void x(const QString& sql, const platform::db::Params& p = {}) { db->execute(sql, p); }
    void x(const char* sql, const platform::db::Params& p = {}) { db->execute(QString::fromUtf8(sql), p); }
    // The rows: 連番|type|levels|[codes of the levels]|name.
    QStringList rows()
    {
        QStringList out;
        for (auto rs = db->query(QStringLiteral("SELECT 連番, 階層ﾀｲﾌﾟ, 階層数, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, "
                                                "集計ｺｰﾄﾞ6, 集計ｺｰﾄﾞ7, 集計ｺｰﾄﾞ8, 集計名称, 明細区分 + 内外集計 + 仕上区分集計 "
                                                "FROM その他ワーク ORDER BY 連番"));
             !rs->eof(); rs->moveNext()) {
            QString codes;
            for (int i = 0; i < rs->value(2).toInt(); ++i)
                codes += QLatin1Char('[') + rs->value(3 + i).toDisplayText() + QLatin1Char(']');
            EXPECT_EQ(rs->value(12).toInt(), 0);
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(rs->value(0).toInt()).arg(rs->value(1).toInt()).arg(rs->value(2).toInt()).arg(codes, rs->value(11).toDisplayText());
        }
        return out;
    }
};

// Without switches: the exterior by floor alone (GG); the interior by
// major part (parts 001 and 002 give major part 1, part 150 major part 5;
// the type room's line joins them, as type-wise output is off: major part
// 1 a third time; equal paths next to each other after sorting are
// written once); fittings by side, cost item and summary code (the
// glass item of the exterior body after it, with its material class);
// the interior type body as type 6 (no type split); timber by floor and
// room, floor P1 written back as P1.
// With 仕上区分, places, exterior cost items, rooms, type-wise output with
// cost items, and openings split by type: the class first (class 0 by the
// defaults), the floor at the second key; the type room as type 3; the
// fittings with their type and floor, the type body as type 7.
TEST_P(OlderLayer, ThePathsOfEveryHierarchyTypeWorkedByHand)
{
    using F = makeOtherLayerData::OutFlags;
    struct Case {
        F flags;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {F{},
         {"1|1|1|[ GG]|外部仕上工事", "2|2|1|[  1]|内部", "3|2|1|[  5]|内部", "4|4|3|[  1][   8][   3]|建具本体",
          "5|4|4|[  1][   8][   4][   2]|建具廻", "6|6|3|[  2][   9][   1]|建具本体", "7|8|2|[  1][ 101]|木材本体",
          "8|8|2|[ P1][   1]|木材本体"}},
        {F{1, 0, 1, 1, 1, 0, 1, 1, 0, 1},
         {"1|1|4|[  4][  GG][   1][   7]|外部仕上工事", "2|2|5|[  1][   1][ 101][   5][   0]|内部1",
          "3|2|5|[  2][   2][ 201][   6][   0]|内部2", "4|2|5|[  3][  B1][   1][   5][   0]|内部3",
          "5|3|5|[  1][   1][ 301][   5][   0]|内部1", "6|4|7|[  1][   1][   0][   1][   8][   4][   2]|建具廻",
          "7|4|6|[  4][   1][   0][   1][   8][   3]|建具本体", "8|7|6|[  1][   2][   1][  B1][   9][   1]|建具本体",
          "9|8|3|[  1][   1][ 101]|木材本体", "10|8|3|[  2][  P1][   1]|木材本体"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.size());
        EXPECT_EQ(makeOtherLayerData::otherLayerMain(*db, c.flags), int(c.rows.size()));
        EXPECT_EQ(rows(), c.rows);
    }
}

// The whole older build: その他ワーク, then その他鑑 from it (the exterior
// path of the switches' second case gives four nodes, the last a leaf). A
// failure in the first step (the timber table missing) leaves both tables
// as the last build left them.
TEST_P(OlderLayer, TheOlderBuildRebuildsBothTablesOrNeither)
{
    const auto flags = makeOtherKagami::OutFlags_Of(QStringLiteral("10111011010"));
    EXPECT_EQ(flags, (makeOtherLayerData::OutFlags{1, 0, 1, 1, 1, 0, 1, 1, 0, 1}));
    const auto layout = makeOtherKagami::otherKagamiMain(*db, flags);
    EXPECT_EQ(layout.cells[1][0], QStringLiteral("SHKUBU"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM その他ワーク")).toInt(), 10);
    auto nodes = [&] {
        QStringList out;
        for (auto rs = db->query(QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 明細区分, 集計名称 "
                                                "FROM その他鑑 WHERE 階層ﾀｲﾌﾟ = 1 ORDER BY 出力順"));
             !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1|%2%3%4%5|%6|%7")
                       .arg(rs->value(0).toInt())
                       .arg(rs->value(1).toDisplayText(), rs->value(2).toDisplayText(), rs->value(3).toDisplayText(),
                            rs->value(4).toDisplayText())
                       .arg(rs->value(5).toInt())
                       .arg(rs->value(6).toDisplayText());
        return out;
    };
    const QStringList exterior = {"1|  4            |0|外部仕上工事", "2|  4  GG        |0|外部仕上工事",
                                  "3|  4  GG   1    |0|外部仕上工事", "4|  4  GG   1   7|1|外部仕上工事"};
    EXPECT_EQ(nodes(), exterior);
    const int tree = db->scalar(QStringLiteral("SELECT COUNT(*) FROM その他鑑")).toInt();
    EXPECT_GT(tree, 10);

    db->dropTable(QStringLiteral("C_木材拾E9"));
    EXPECT_THROW(makeOtherKagami::otherKagamiMain(*db, makeOtherLayerData::OutFlags{}), platform::Error);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM その他ワーク")).toInt(), 10);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM その他鑑")).toInt(), tree);
    EXPECT_EQ(nodes(), exterior);
}

TEV_DB_TEST_SUITE(OlderLayer);

} // namespace by_room_older_tree_test
