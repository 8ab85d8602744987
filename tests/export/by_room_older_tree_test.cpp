// The older "other" hierarchy table of an export work file: the level
// layout of the ten switches, and `その他鑑` built from the paths of
// `その他ワーク` on both backends, worked by hand below.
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

class OlderTree : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db = newDatabase();
        for (const char16_t* t : {u"その他ワーク", u"その他鑑"})
            db->createTable(*exporttest::def(schema::kWorkFileTemplate).table(t));
    }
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
    std::unique_ptr<platform::db::Connection> db;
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
// leaf; (6) the last: leaf (the same node as (4)).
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
    makeOtherKagami::KagMake(*db);
    const QString cut = QStringLiteral("建具本体建具本体建具本体");
    EXPECT_EQ(nodes(), QStringList({QStringLiteral("1|2|[  1][    ][    ]|0|内部|1|1"), QStringLiteral("2|2|[  1][   3][    ]|0|内部|2|1"),
                                    QStringLiteral("3|2|[  1][   3][  12]|1|内部|5|1"),
                                    QStringLiteral("1|4|[   ][    ][    ]|0|") + cut + QStringLiteral("|6|3"),
                                    QStringLiteral("2|4|[   ][  12][    ]|1|建具本体|8|1")}));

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

} // namespace by_room_older_tree_test
