// The room-shape block of the finish calculation sheet: the printed letters,
// lengths, area line and drawn outline of a table of shapes equal the one
// geometry the take-off uses (on both backends, read back from the room
// table); the worked area formulas as golden texts; the old row format;
// paging with blocks; the workbook's 14 rows.
#include "calc_sheet_fixture.h"

#include "app/workfile.h"
#include "reports/calcsheet/room_block.h"
#include "reports/calcsheet/shiagek.h"
#include "reports/cost_item/number_format.h"
#include "support/dbtest.h"
#include "takeoff/shape/heya_shape.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace room_block_test {

namespace {

namespace sh = takeoff::shape;
using calcsheettest::Connection;
using platform::Value;
using PrintP_ShiageK::SheetRoom;

// The columns of a shaped room: position → (state, x, y, z).
struct BlockCut {
    sh::Position pos;
    int stat;
    double x, y;
};

struct BlockCase {
    const char* what;
    double X, Y;
    std::vector<BlockCut> cuts;
    int koujo = 0;
    const char* floor = " 1";
    const char* kind = "0";
};

QHash<QString, Value> blockColumns(const BlockCase& c)
{
    QHash<QString, Value> cols;
    cols.insert(QStringLiteral("最大寸法Ｘ"), QString::number(qRound(c.X * 100)).rightJustified(5));
    cols.insert(QStringLiteral("最大寸法Ｙ"), QString::number(qRound(c.Y * 100)).rightJustified(5));
    cols.insert(QStringLiteral("控除区分"), c.koujo);
    cols.insert(QStringLiteral("階ｺｰﾄﾞ1"), QString::fromUtf8(c.floor));
    cols.insert(QStringLiteral("ﾀｲﾌﾟ"), QString::fromUtf8(c.kind));
    cols.insert(QStringLiteral("新旧フラグ"), 1);
    for (const BlockCut& k : c.cuts) {
        cols.insert(sh::stateColumn(k.pos), k.stat);
        for (const sh::DimColumn& d : sh::dimColumns())
            if (d.pos == k.pos && d.axis != 'z')
                cols.insert(QString::fromUtf16(d.column), d.axis == 'x' ? k.x : k.y);
    }
    return cols;
}

SheetRoom blockRoom(const QHash<QString, Value>& cols)
{
    SheetRoom r;
    r.setColumns(cols);
    r.floor1 = cols.value(QStringLiteral("階ｺｰﾄﾞ1")).toDisplayText();
    return r;
}

std::vector<BlockCase> blockParityCases()
{
    std::vector<BlockCase> out = {{"plain", 10, 8, {}}};
    for (sh::Position p : {sh::LeftUp, sh::RightUp, sh::RightLow, sh::LeftLow}) {
        out.push_back({"notch", 10, 8, {{p, 1, 2, 1.5}}});
        out.push_back({"chamfer", 10, 8, {{p, 2, 1, 1}}});
    }
    out.push_back({"recess up", 10, 8, {{sh::UpMid, 1, 2, 1}}});
    out.push_back({"recess low", 10, 8, {{sh::LowMid, 1, 3, 0.5}}});
    out.push_back({"recess left", 10, 8, {{sh::LeftMid, 1, 1, 2}}});
    out.push_back({"recess right", 6, 9, {{sh::RightMid, 1, 0.5, 3}}});
    out.push_back({"L with a recess", 12, 7.5, {{sh::RightUp, 1, 4, 3}, {sh::LowMid, 1, 2, 1}}});
    for (int k : {0, 1, 2})
        out.push_back({"small chamfer", 10, 8, {{sh::LeftLow, 2, 1, 0.6}, {sh::LeftUp, 1, 0.3, 0.3}}, k});
    out.push_back({"roof", 6, 5, {}, 0, " 2", "6"});
    out.push_back({"roof with a deducted notch", 6, 5, {{sh::LeftUp, 1, 2, 2}}, 0, " 2", "4"});
    out.push_back({"exterior wall", 12, 9, {}, 0, "GG", "7"});
    return out;
}

class CalcSheetRoomBlock : public testsupport::DbTest {};

// Every printed length, letter, vertex and the area line's result equal the
// take-off's geometry of the same stored room row.
TEST_P(CalcSheetRoomBlock, PrintedShapeEqualsTheTakeoffGeometry)
{
    auto c = newDatabase();
    calcsheettest::fill(*c);
    testsupport::createTables(*c, calcsheettest::workDef().tables, {u"O_柱型", u"ﾒﾓﾘ式物件"});
    const std::vector<BlockCase> cases = blockParityCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const BlockCase& bc = cases[i];
        platform::db::Params values;
        const QHash<QString, Value> cols = blockColumns(bc);
        QString sql = QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, キー２, 部屋ＮＯ, 部屋名称, 個所, ショットコード, ｶﾃｺﾞﾘ");
        QString q = QStringLiteral(") VALUES ('D1', ?, 0, ?, ?, ?, '室', '1', 0, 0");
        values = {Value(int(100 + i)), Value(int(100 + i)), Value(int(100 + i)), Value(QString::number(50 + i).rightJustified(4))};
        for (auto it = cols.begin(); it != cols.end(); ++it) {
            sql += QStringLiteral(", ") + it.key();
            q += QStringLiteral(", ?");
            values.push_back(it.value());
        }
        c->execute(sql + q + QStringLiteral(")"), values);
    }
    // A pillar of 0.64 in the plain room.
    c->execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, X方向, Y方向, 面積, 周長) VALUES (100, 1, 'ma', '80', '80', 0.64, 3.2)"));

    PrintP_ShiageK::SheetData data;
    data.rooms = PrintP_ShiageK::ReadSheetRooms(*c, 0);
    PrintP_ShiageK::SheetOptions o;
    o.keijoHyoji = 0;
    PrintP_ShiageK::RoomBlocks blocks(*c, data, 0, o);
    for (size_t i = 0; i < cases.size(); ++i) {
        const BlockCase& bc = cases[i];
        const qint64 key = qint64(100 + i);
        int index = -1;
        for (size_t r = 0; r < data.rooms.size(); ++r)
            if (qint64(data.rooms[r].value(QStringLiteral("キー１")).toDouble()) == key)
                index = int(r);
        ASSERT_GE(index, 0) << bc.what;
        EXPECT_TRUE(blocks.shown(data.rooms[size_t(index)], o)) << bc.what;
        const PrintP_ShiageK::RoomBlock& b = blocks.block(index);

        auto rs = c->query(QStringLiteral("SELECT * FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {key});
        ASSERT_FALSE(rs->eof());
        const bool exterior = QString::fromUtf8(bc.floor) == QStringLiteral("GG");
        sh::Shape shape = sh::fromRoomRow(*rs);
        if (exterior)
            shape.cuts = {};
        const sh::Result ref = sh::calc(shape, platform::Currency::fromDouble(key == 100 ? 0.64 : 0));
        const std::string what = bc.what + std::string(" ") + std::to_string(bc.koujo);
        EXPECT_EQ(b.result.sides, ref.sides) << what;
        EXPECT_EQ(b.result.floorArea, ref.floorArea) << what;
        if (exterior) {
            EXPECT_TRUE(b.outline.isEmpty());
            EXPECT_TRUE(b.letters.empty());
            EXPECT_TRUE(b.lengths[0].isEmpty());
            EXPECT_TRUE(b.area.isEmpty()) << b.area.toStdString(); // the exterior wall prints no line
            continue;
        }
        for (size_t s = 0; s < ref.sides.size(); ++s)
            EXPECT_EQ(b.lengths[s], QString(QChar(u'a' + int(s))) + QStringLiteral(" = ") + QString::number(ref.sides[s], 'f', 2))
                << what;
        EXPECT_TRUE(b.lengths[ref.sides.size()].isEmpty()) << what;
        ASSERT_EQ(b.letters.size(), ref.sides.size()) << what;
        for (size_t s = 0; s < b.letters.size(); ++s)
            EXPECT_EQ(b.letters[s].text, QString(QChar(u'a' + int(s)))) << what;
        // The polygon in the 1,800-twip frame: the longer extent fills it.
        std::vector<QLineF> lettered;
        const QPolygonF poly = sh::outline(ref, PrintP_ShiageK::BlockFrame(bc.X, bc.Y), &lettered);
        EXPECT_EQ(b.outline, poly) << what;
        // A vertical or slanted side's letter stands inside the room beside
        // its line, never on it (the line would run through the letter).
        for (size_t s = 0; s < b.letters.size() && s < lettered.size(); ++s) {
            const QLineF& side = lettered[s];
            if (std::abs(side.dy()) < 1e-6)
                continue;
            const QPointF d = b.letters[s].centre - side.p1();
            const double off = std::abs(d.x() * side.dy() - d.y() * side.dx()) / side.length();
            EXPECT_NEAR(off, PrintP_ShiageK::kLetterInset, 0.01) << what << " side " << s;
            EXPECT_TRUE(poly.containsPoint(b.letters[s].centre, Qt::OddEvenFill)) << what << " side " << s;
        }
        const QRectF box = b.outline.boundingRect();
        EXPECT_NEAR(std::max(box.width(), box.height()), 1800, 0.01) << what;
        EXPECT_NEAR(box.left(), 270, 0.01) << what;
        // The area line's result is the calculated floor area (the flat
        // roof without deductions prints its stored area instead).
        if (QString::fromUtf8(bc.kind) == QStringLiteral("0") || !bc.cuts.empty()) {
            EXPECT_TRUE(b.area.endsWith(QStringLiteral(" = ") + reports::FormatNumber(ref.floorArea, u"##,##0.00")))
                << what << " " << b.area.toStdString();
        }
    }
    // The cut-outs the class leaves in: class 1 keeps the 0.30 chamfer and
    // the 0.09 notch, class 2 the notch only.
    auto areaOf = [&](int koujo) {
        for (size_t i = 0; i < cases.size(); ++i)
            if (QString::fromUtf8(cases[i].what) == QStringLiteral("small chamfer") && cases[i].koujo == koujo)
                for (size_t r = 0; r < data.rooms.size(); ++r)
                    if (qint64(data.rooms[r].value(QStringLiteral("キー１")).toDouble()) == qint64(100 + i))
                        return blocks.block(int(r)).area + QStringLiteral(" |") + blocks.block(int(r)).notDeducted;
        return QString();
    };
    EXPECT_EQ(areaOf(0), QStringLiteral("(10.00 * 8.00) - ((0.30 * 0.30) + ((1.00 * 0.60) / 2)) = 79.61 |"));
    EXPECT_EQ(areaOf(1), QStringLiteral("10.00 * 8.00 = 80.00 |  [欠除なし:(0.30*0.30=0.09),((1.00*0.60)/2=0.30)]"));
    EXPECT_EQ(areaOf(2), QStringLiteral("(10.00 * 8.00) - (((1.00 * 0.60) / 2)) = 79.70 |  [欠除なし:(0.30*0.30=0.09)]"));
}

INSTANTIATE_TEST_SUITE_P(Backends, CalcSheetRoomBlock,
                         ::testing::Values(testsupport::Backend::Sqlite, testsupport::Backend::Postgres),
                         testsupport::backendName);

// The worked examples of the area line for a room of 10.00 by 8.00.
TEST(CalcSheetRoomBlockTexts, WorkedAreaFormulas)
{
    const PrintP_ShiageK::BlockPillar pillar{QStringLiteral("ma"), QStringLiteral("80"), QStringLiteral("80"),
                                             platform::Currency::fromDouble(0.64), platform::Currency::fromDouble(3.2)};
    struct Case {
        const char* what;
        std::vector<BlockCut> cuts;
        int koujo;
        bool pillars;
        const char* kind;
        const char *formula, *notDeducted;
    } cases[] = {
        {"plain", {}, 0, false, "0", "10.00 * 8.00 = 80.00", ""},
        {"cut-out and diagonal", {{sh::LeftUp, 1, 2, 1.5}, {sh::RightLow, 2, 1, 1}}, 0, false, "0",
         "(10.00 * 8.00) - ((2.00 * 1.50) + ((1.00 * 1.00) / 2)) = 76.50", ""},
        {"the same, class 1", {{sh::LeftUp, 1, 2, 1.5}, {sh::RightLow, 2, 1, 1}}, 1, false, "0",
         "(10.00 * 8.00) - ((2.00 * 1.50)) = 77.00", "  [欠除なし:((1.00*1.00)/2=0.50)]"},
        {"cut-out and pillars", {{sh::LeftUp, 1, 2, 1.5}}, 0, true, "0", "(10.00 * 8.00) - ((2.00 * 1.50) + 0.64) = 76.36", ""},
        {"plain with pillars", {}, 0, true, "0", "(10.00 * 8.00) - 0.64 = 79.36", ""},
        {"flat roof with increase", {}, 0, false, "5", "(10.00 * 8.00) - (2.00 * 3.00) = 74.00", ""},
        {"flat roof", {}, 0, false, "4", "10.00 * 8.00 = 74.00", ""},
        {"pitched roof", {}, 0, false, "6", "10.00 * 8.00 * 1.05 = 74.00", ""},
        {"exterior wall", {}, 0, false, "7", "", ""},
    };
    for (const Case& c : cases) {
        BlockCase bc{c.what, 10, 8, c.cuts, c.koujo, " 1", c.kind};
        QHash<QString, Value> cols = blockColumns(bc);
        cols.insert(QStringLiteral("増減寸法Ｘ"), QStringLiteral("  200"));
        cols.insert(QStringLiteral("増減寸法Ｙ"), QStringLiteral("  300"));
        cols.insert(QStringLiteral("天井"), QStringLiteral("  300"));
        cols.insert(QStringLiteral("巾木"), QStringLiteral("  100"));
        cols.insert(QStringLiteral("床面積"), 74.0);
        const SheetRoom room = blockRoom(cols);
        const sh::Shape shape = PrintP_ShiageK::BlockShape(room);
        std::vector<PrintP_ShiageK::BlockPillar> pillars;
        if (c.pillars)
            pillars.push_back(pillar);
        const sh::Result r = sh::calc(shape, platform::Currency::fromDouble(c.pillars ? 0.64 : 0));
        const PrintP_ShiageK::AreaTexts t = PrintP_ShiageK::MakeSetSideArea(r, room, pillars, 2);
        EXPECT_EQ(t.formula, QString::fromUtf8(c.formula)) << c.what;
        EXPECT_EQ(PrintP_ShiageK::WrapNotDeducted(t.notDeducted), QString::fromUtf8(c.notDeducted)) << c.what;
        if (c.pillars) {
            EXPECT_EQ(t.pillars.areas, QStringLiteral("(0.80 * 0.80) = 0.64"));
            EXPECT_EQ(t.pillars.perimeters, QStringLiteral("ma = 3.20"));
        }
        if (QString::fromUtf8(c.what) == QStringLiteral("cut-out and pillars")) {
            EXPECT_EQ(r.sides, (std::vector<double>{2.00, 1.50, 8.00, 8.00, 10.00, 6.50}));
        }
    }
    // A pillar the class leaves in is listed with its area.
    QString list = QStringLiteral("(");
    const PrintP_ShiageK::BlockPillar small{QStringLiteral("mb"), QStringLiteral("50"), QStringLiteral("50"),
                                            platform::Currency::fromDouble(0.25), platform::Currency::fromDouble(2)};
    const PrintP_ShiageK::PillarTexts p = PrintP_ShiageK::HashiraText({pillar, small}, 1, list);
    EXPECT_EQ(p.areas, QStringLiteral("(0.80 * 0.80) = 0.64  [欠除なし:(0.50*0.50=0.25)]"));
    EXPECT_EQ(p.perimeters, QStringLiteral("ma = 3.20   mb = 2.00"));
    EXPECT_EQ(list, QStringLiteral("0.64"));
    EXPECT_EQ(PrintP_ShiageK::ret_LineName(1), QStringLiteral("a"));
    EXPECT_EQ(PrintP_ShiageK::ret_LineName(20), QStringLiteral("t"));
}

// A row of the old format held the straight parts of a side with a recess
// in its corners' sizes: it gives the sides of its new-format twin.
TEST(CalcSheetRoomBlockTexts, OldFormatRowGivesTheSidesOfItsTwin)
{
    BlockCase twin{"twin", 10, 8, {{sh::UpMid, 1, 2, 1}, {sh::LeftMid, 1, 1, 2}}};
    QHash<QString, Value> cols = blockColumns(twin);
    const sh::Result fresh = sh::calc(PrintP_ShiageK::BlockShape(blockRoom(cols)));
    cols.insert(QStringLiteral("新旧フラグ"), 0);
    cols.insert(QStringLiteral("左上X"), 4.0); // the straight parts of the upper side
    cols.insert(QStringLiteral("右上X"), 4.0);
    cols.insert(QStringLiteral("左上Y"), 3.0); // those of the left side
    cols.insert(QStringLiteral("左下Y"), 3.0);
    const sh::Shape old = PrintP_ShiageK::BlockShape(blockRoom(cols));
    EXPECT_EQ(old.cuts[sh::LeftUp].x, 0);
    EXPECT_EQ(old.cuts[sh::LeftLow].y, 0);
    EXPECT_EQ(sh::calc(old).sides, fresh.sides);
    EXPECT_EQ(fresh.sides.size(), 10u);
    // The same row in the new format keeps its corner sizes.
    cols.insert(QStringLiteral("新旧フラグ"), 1);
    cols.insert(sh::stateColumn(sh::LeftUp), 1);
    EXPECT_EQ(PrintP_ShiageK::BlockShape(blockRoom(cols)).cuts[sh::LeftUp].x, 4.0);
    // An exterior room keeps its extent and loses its cuts; a middle kind 0
    // clears its sizes; a size of 1.005 is loaded as 1.01.
    cols.insert(QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("GG"));
    const sh::Shape gg = PrintP_ShiageK::BlockShape(blockRoom(cols));
    EXPECT_EQ(gg.X, 10);
    EXPECT_EQ(gg.cuts[sh::UpMid].stat, 0);
    BlockCase odd{"odd", 10, 8, {{sh::RightUp, 1, 1.005, 1}}};
    QHash<QString, Value> c2 = blockColumns(odd);
    c2.insert(QStringLiteral("上中X"), 3.0);
    const sh::Shape s2 = PrintP_ShiageK::BlockShape(blockRoom(c2));
    EXPECT_DOUBLE_EQ(s2.cuts[sh::RightUp].x, 1.01);
    EXPECT_EQ(s2.cuts[sh::UpMid].x, 0);
}

// A room over three pages carries the block on its first page only (26
// then 38 lines); two rooms numbered 1 on two floors each get theirs; the
// option 形状表示 1 and floor "ZZ" print none; the workbook's pages have 25.
TEST(CalcSheetRoomBlockTexts, PagingWithBlocks)
{
    PrintP_ShiageK::SheetData d;
    const std::pair<const char*, int> rooms[] = {{" 1", 80}, {" 2", 5}, {"ZZ", 3}};
    qint64 key = 1;
    for (const auto& [floor, n] : rooms) {
        SheetRoom room = blockRoom(blockColumns(BlockCase{"r", 5, 4, {}, 0, floor}));
        room.roomNo = QStringLiteral("   1");
        room.recClass = 11;
        room.naigai = 1;
        room.key = key++;
        d.rooms.push_back(room);
        for (int i = 0; i < n; ++i) {
            PrintP_ShiageK::SheetLine l;
            l.partName = QStringLiteral("床");
            l.partCode = QStringLiteral("0100000000001");
            l.name = QStringLiteral("L%1").arg(i + 1);
            l.formula = QStringLiteral("1.00");
            l.quantity = Value(1.0);
            l.unit = QStringLiteral("㎡");
            l.factor = QStringLiteral("001000");
            l.key = PrintP_ShiageK::RoomKey(1, 11, room.key, room.roomNo);
            d.lines.push_back(l);
        }
    }
    QTemporaryDir dir;
    platform::db::ConnectionSettings cs = app::JetSettings(dir.filePath(QStringLiteral("w.Q80")));
    cs.createIfMissing = true;
    auto c = Connection::open(cs);
    PrintP_ShiageK::SheetOptions o;
    o.keijoHyoji = 0;
    PrintP_ShiageK::RoomBlocks blocks(*c, d, 0, o);
    auto dataRows = [](const PrintP_ShiageK::SheetPage& p) {
        int n = 0;
        for (const auto& r : p.rows)
            n += r.data ? 1 : 0;
        return n;
    };
    std::vector<PrintP_ShiageK::SheetPage> pages = PrintP_ShiageK::MakePages(d, o, {}, 1, nullptr, &blocks);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_TRUE(pages[0].shapeBlock);
    EXPECT_EQ(pages[0].lineMax, 27);
    EXPECT_EQ(dataRows(pages[0]), 26);
    EXPECT_FALSE(pages[1].shapeBlock);
    EXPECT_EQ(dataRows(pages[1]), 38);
    EXPECT_FALSE(pages[2].shapeBlock);
    EXPECT_EQ(dataRows(pages[2]), 16);
    EXPECT_TRUE(pages[3].shapeBlock); // room 1 of floor 2
    EXPECT_FALSE(pages[4].shapeBlock); // floor ZZ
    blocks.setExcel(true);
    pages = PrintP_ShiageK::MakePages(d, o, {}, 1, nullptr, &blocks);
    EXPECT_EQ(dataRows(pages[0]), 24);
    EXPECT_EQ(pages[0].rows.size(), 30u);
    o.keijoHyoji = 1;
    for (const auto& p : PrintP_ShiageK::MakePages(d, o, {}, 1, nullptr, &blocks))
        EXPECT_FALSE(p.shapeBlock);
}

// The workbook's block: 14 rows, the side lengths in two rows of a shaped
// room and three of a shot room, memory formulas 4 and 10 in their cells.
TEST(CalcSheetRoomBlockTexts, ExcelRowsOfShapedAndShotRooms)
{
    PrintP_ShiageK::RoomBlock b;
    b.result.sides.assign(15, 1.0);
    b.area = QStringLiteral("10.00 * 8.00 = 80.00");
    b.memos[3] = {QStringLiteral("D = 2*3 = 6.00"), QStringLiteral("北")};
    b.memos[9] = {QStringLiteral("J = 1 = 1.00"), QStringLiteral("南")};
    auto rows = PrintP_ShiageK::ExcelBlockRows(b);
    EXPECT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[1][2], QStringLiteral("部屋寸法"));
    EXPECT_TRUE(rows[2][2].startsWith(QStringLiteral("  a = 1.00  b = 1.00")));
    EXPECT_TRUE(rows[2][2].endsWith(QStringLiteral("m = 1.00")));
    EXPECT_EQ(rows[3][2], QStringLiteral("  n = 1.00  o = 1.00"));
    EXPECT_EQ(rows[5][2], QStringLiteral("面積 S = 10.00 * 8.00 = 80.00"));
    EXPECT_EQ(rows[6][2], QStringLiteral(" "));
    EXPECT_EQ(rows[8][2], QStringLiteral("ﾒﾓﾘ式"));
    EXPECT_EQ(rows[10][13], QStringLiteral("D = 2*3 = 6.00")); // code 4: second row, right half
    EXPECT_EQ(rows[10][20], QStringLiteral("北"));
    EXPECT_EQ(rows[13][13], QStringLiteral("J = 1 = 1.00")); // code 10: fifth row
    EXPECT_EQ(rows[13][20], QStringLiteral("南"));
    PrintP_ShiageK::RoomBlock shot;
    shot.shot = true;
    for (int i = 0; i < 45; ++i)
        shot.shotLengths.push_back(QStringLiteral("s%1 = 1.00").arg(i));
    shot.area = QStringLiteral("12.50");
    rows = PrintP_ShiageK::ExcelBlockRows(shot);
    EXPECT_EQ(rows[2][2].count(QStringLiteral(" = ")), 20);
    EXPECT_EQ(rows[3][2].count(QStringLiteral(" = ")), 20);
    EXPECT_EQ(rows[4][2].count(QStringLiteral(" = ")), 5);
    EXPECT_EQ(rows[5][2], QStringLiteral("面積 S = 12.50"));
    EXPECT_EQ(rows[8][2], QStringLiteral("ﾒﾓﾘ式")); // the formulas keep their rows
}

} // namespace

} // namespace room_block_test
