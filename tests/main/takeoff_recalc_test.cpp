// The recalculation of the open take-off room against the batch evaluation
// of the same room as stored: over a table of rooms (shapes, memory
// formulas, registers, fittings, automatic formulas, shot outlines,
// pillars, a source room) every line value, every item total and the
// per-area quantities the screen shows are those the batch works out from
// the stored rows. Both backends.
#include "app/caches.h"
#include "app/schema/fittings_tables.h"
#include "app/schema/master_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/summary_tables.h"
#include "app/schema/takeoff_tables.h"
#include "calc/batch/batch_resolver.h"
#include "calc/proof/chksiaged1d9_rules.h"
#include "fittings/terms/tategu_jyoho.h"
#include "main/takeoff_recalc.h"
#include "platform/grid/gridmodel.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/roomcalc/numtext.h"
#include "takeoff/screen/recalc.h"
#include "takeoff/screen/sides.h"
#include "takeoff/shape/dim_text.h"

#include <gtest/gtest.h>

namespace takeoff_recalc_test {

using platform::Value;
using takeoff::screen::RecalcEnv;
using takeoff::screen::RecalcResult;
using takeoff::screen::RecalcRoom;
namespace col = finishlist::layout::ss;
namespace mem = finishlist::layout::mem;
namespace shape = takeoff::shape;

namespace {

// Converts the UTF-8 literals of this test to QString. A null pointer gives a null QString, which
// the rooms without typed boxes rely on: their boxes entries are null pointers and pass through
// here in open().
QString U(const char* s) { return QString::fromUtf8(s); }

// One grid row. An item starts on the row that has a finish code and runs on through the rows
// whose codes are "", up to the next finish code or the end of the list. The batch loop in the
// first test relies on this to reset and close its item totals.
struct Line {
    const char* bui;     // part code as shown ("" on a line below the item's first)
    const char* siage;   // finish code as shown ("" below the first)
    const char* siryo;   // documents flag
    const char* jido;    // automatic-formula code
    // May be "" when jido names an automatic formula; where both are given the row's value is
    // their sum, as in the plain room's last line: (4+3)*2*2.5 + 1 = 36.
    const char* formula;
};

// One case of the table. open() turns it into both the screen's input and the stored rows, so a
// field added here has to be written to both sides or the comparison no longer covers the same
// room.
struct Room {
    const char* name;
    int key;
    const char* floor;                 // 階ｺｰﾄﾞ1: "GG" exterior
    int shapeCode;
    // Texts as typed into the header: A, B and E in metres, F in millimetres (60 acts as 0.06 in
    // the hand-worked values).
    const char *A, *B, *E, *F;         // header boxes
    shape::Cut leftUp, upMid;          // cut-outs of an interior room
    // Any value other than 0 makes open() take the boxes from the boxes field instead of working
    // them out from the shape, and gives the room the sides aa and ab.
    int shot;                          // shot code (outline 7 has aa, ab)
    const char* boxes[4];              // S L M N for rooms whose boxes do not come from the shape
    // In order of entry; a formula may name a symbol from an earlier row, as H = G+2 does with G =
    // A*B.
    std::vector<std::pair<const char*, const char*>> memory; // symbol, formula
    std::vector<std::pair<const char*, double>> pillars;     // symbol, perimeter
    const char *motoKai, *motoNo;      // source room
    std::vector<Line> lines;
};

// Both tests pick rooms by position, not by key: rooms()[3] is the interior fittings room with key
// 4, and screens[7] is the room with key 10. A new case belongs at the end, or those indexes have
// to be moved with it.
const std::vector<Room>& rooms()
{
    static const std::vector<Room> r = {
        {"plain room with automatic formulas", 1, "01", 1, "4", "3", "2.5", "60", {}, {}, 0, {}, {}, {}, "", "",
         {{"1", "1", "1", "1", ""},                  // automatic formula 1 = A*B
          {"", "", "", "", "(A+B)*2*E"},
          {"55", "2", "", "", "S+L+M+N"},
          {"60", "3", "", "2", "1"}}},                // automatic formula 2 plus the line
        {"notch, recess and sides", 2, "01", 1, "5", "4", "2.4", "60", {1, 1, 2, 0}, {1, 1, 0.5, 0}, 0, {}, {}, {},
         "", "",
         {{"1", "3", "1", "", "a+b+c+d+e+f+g"},
          {"", "", "", "", "h+i*2"},
          {"10", "4", "", "", "S*2-L"}}},
        {"memory formulas and registers", 3, "01", 1, "6", "2", "2.7", "100", {}, {}, 0, {},
         {{"G", "A*B"}, {"H", "G+2"}, {"K", "(H-G)*E"}}, {}, "", "",
         {{"1", "5", "1", "", "G+H"},
          {"", "", "", "", "(A*2)=0AB"},
          {"55", "6", "", "", "AB+K"},
          {"60", "16", "", "1", "3=1AC"},
          {"60", "7", "", "", "AC/2"}}},
        {"fittings in an interior room", 4, "01", 1, "4", "3", "2.5", "60", {}, {}, 0, {}, {}, {}, "", "",
         {{"55", "8", "", "", "(A+B)*2*E-AW1"},
          {"", "", "", "", "D1"},
          {"1", "9", "1", "", "A*B-D1:W*0.5+AW1:H"}}},
        {"shot outline with typed boxes", 5, "01", 1, "4", "3", "2.5", "60", {}, {}, 7, {"11.5", "14", "33", "35"},
         {{"G", "aa*2"}}, {}, "", "",
         {{"55", "11", "", "", "aa+ab"},
          {"", "", "", "", "G+S"}}},
        {"pillars", 6, "01", 1, "4", "3", "2.5", "60", {}, {}, 0, {}, {}, {{"ma", 0.8}, {"mb", 1.2}}, "", "",
         {{"55", "12", "", "", "(ma+mb)*E"},
          {"1", "13", "1", "", "A*B-ma*0.1"}}},
        {"exterior room and its fittings", 7, "GG", 0, "5", "2", "3", "100", {}, {}, 0, {}, {}, {}, "", "",
         {{"55", "14", "", "", "AW1+A*B"}}},
        {"source room", 10, "01", 1, "3", "3", "2.5", "60", {}, {}, 0, {}, {}, {}, "1", "101",
         {{"1", "15", "1", "", "A*B"}}},
    };
    return r;
}

// Fixture with one project database per test, holding the tables, options, fittings and source
// room that the cases share. The rooms themselves are stored later by open().
class TakeoffRecalc : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in the base SetUp returns from that function alone, so the
        // state is checked here before a database is asked for.
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db = newDatabase();
        std::vector<schema::TableDef> all = schema::takeoffTables();
        for (const auto& more : {schema::fittingsTables(), schema::projectOptionTables(), schema::projectMasterTables(),
                                 schema::summaryProjectTables()})
            all.insert(all.end(), more.begin(), more.end());
        // The tables the calculations under test read, plus those filled below. A missing
        // definition ends SetUp with the table's name.
        for (const char* t : {"O_仕上拾Ｄ１", "O_仕上拾D1TYPE", "O_仕上拾Ｄ９", "O_部屋形状", "O_部屋形状TYPE", "ﾒﾓﾘ式物件",
                              "O_ショット座標", "O_柱型", "O_柱型TYPE", "O_建具拾１", "O_建具拾1TYPE", "O_建具拾C1",
                              "自動演算式", "オプションＶ２", "資料数量設定"}) {
            const auto* def = testsupport::find(all, U(t));
            ASSERT_NE(def, nullptr) << t;
            db->createTable(*def);
        }
        // Floor parts 001 to 009 and wall parts 050 to 059, the same bounds as the floor and wall
        // ranges of the per-area quantities below.
        db->execute(U("INSERT INTO オプションＶ２ (建具部位床１Ｓ, 建具部位床１Ｅ, 建具部位壁１Ｓ, 建具部位壁１Ｅ, 建具計算式設定) "
                      "VALUES ('001', '009', '050', '059', '0')"));
        // Floor parts 1 to 9, wall parts 50 to 59 in the per-area quantities.
        db->execute(U("INSERT INTO 資料数量設定 (床１, 床２, 巾木１, 巾木２, 廻縁１, 廻縁２, 天井１, 天井２, 壁１, 壁２) "
                      "VALUES ('001', '009', '010', '019', '020', '029', '040', '049', '050', '059')"));
        // Both formulas are stored under type 1, and the lines that carry an automatic code belong
        // to rooms with shape code 1.
        db->execute(U("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'A*B'), (1, 2, '(A+B)*2*E')"));
        // The lengths are repeated in open() as the screen's shotSides; the two must stay equal,
        // or screen and batch work from different outlines.
        db->execute(U("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES (7, 1, 'aa', 4.5), (7, 2, 'ab', 3.25)"));
        // AW1 of interior and exterior rooms, D1 of both; mm.
        fitting(1, "AW1", "0", "1800", "1200");
        // Same symbol as the interior fitting but another size, so a lookup that ignored 内外 would
        // show up in the exterior room's value.
        fitting(2, "AW1", "1", "1500", "1000");
        fitting(3, "D1", " ", "800", "2000");
        // The source room 101 on floor 1: a 2 x 5 room with a flagged floor item.
        db->execute(U("INSERT INTO O_仕上拾Ｄ１ (キー１, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ) "
                      "VALUES (9, 9, ' 1', '  ', ' 101', '0', '  200', '  500')"));
        // The source room's one line: part 001, flagged for the documents, with the formula AxB.
        // It is tied to the room row above by 連番Ｄ１ = 9. The room with key 10 names this source by
        // floor 1 and number 101.
        db->execute(U("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, ＳＥＱＮＯ, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                      "仕上ﾘｽﾄｺｰﾄﾞ仕上, 資料有無, 増減式, 自動演算, 罫線指示) VALUES "
                      "(9, 1, 1, 9, 1, 1, 1, '001', '0000000001', '1', 'AxB', ' ', 0)"));
        // Has to follow the inserts into 自動演算式, since it loads from the database. Both the screen
        // and the batch are then given this same cache.
        autos.load(*db);
    }
    void TearDown() override
    {
        db.reset();
        DbTest::TearDown();
    }
    // Stores one fitting twice over: as a single row in O_建具拾１, and as two branch rows in O_建具拾C1.
    // There branch 1 carries the symbol, 内外 and the width, while branch 2 has a blank symbol and
    // carries the height. Sizes are millimetre texts, and the increments are stored as 0.
    void fitting(int seq, const char* sym, const char* naigai, const char* w, const char* h)
    {
        db->execute(U("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 内外, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ, 巾木指示) "
                      "VALUES (?, 1, ?, ?, '', ?, ?, '0', '0', '1')"),
                    {Value(seq), Value(U(sym)), Value(U(naigai)), Value(U(w)), Value(U(h))});
        const QString ins = U("INSERT INTO O_建具拾C1 (タイプ区分, 連番, 枝番, 建具記号, 内外, 建具形状, 巾木指示, 建具, 増減分) "
                              "VALUES (0, ?, ?, ?, ?, '', ?, ?, '0')");
        db->execute(ins, {Value(seq), Value(1), Value(U(sym)), Value(U(naigai)), Value(U("1")), Value(U(w))});
        db->execute(ins, {Value(seq), Value(2), Value(U("")), Value(U("")), Value(U("")), Value(U(h))});
    }

    // The open room as the screen holds it, and its rows stored as the save writes them.
    RecalcRoom open(const Room& c, platform::GridModel& ss, platform::GridModel& memory)
    {
        RecalcRoom r;
        auto& h = r.room.header;
        // Slots 2 and 3 stay empty; E and F sit in slots 4 and 5.
        h.Txt = {U(c.A), U(c.B), QString(), QString(), U(c.E), U(c.F)};
        h.shapeCode = c.shapeCode;
        r.room.category = QString::fromLatin1(c.floor) == u"GG" ? 1 : 0;
        r.room.heyaKey1 = c.key;
        r.room.shotCode = c.shot;
        r.room.motoKai = U(c.motoKai);
        r.room.motoNo = U(c.motoNo);
        shape::Shape s;
        s.cuts[shape::LeftUp] = c.leftUp;
        s.cuts[shape::UpMid] = c.upMid;
        // An interior room without a shot code gets its side lengths and its S L M N boxes from
        // the screen's own shape functions, cut-outs included. Shot rooms and exterior rooms take
        // the typed boxes, which are empty for the exterior room.
        if (c.shot == 0 && r.room.category == 0) {
            const takeoff::screen::DimensionTexts dims{U(c.A), U(c.B), U(c.E), U(c.F)};
            const auto sides = takeoff::screen::MakeSetSideArea(dims, s, platform::Currency::fromDouble(0));
            h.HenTbl = sides.sideLen;
            h.Lbl = takeoff::screen::SetMensekiHeyaShape(dims, sides).boxes;
        } else {
            for (int i = 0; i < 4; ++i)
                h.Lbl[size_t(i)] = U(c.boxes[i]);
        }
        if (c.shot)
            r.shotSides = {{U("aa"), 4.5}, {U("ab"), 3.25}};
        for (const auto& [k, len] : c.pillars)
            r.pillars.push_back({U(k), len});
        // Grid rows count from 1.
        int row = 1;
        for (const auto& [k, f] : c.memory) {
            memory.setText(mem::Kigo, row, U(k));
            memory.setText(mem::Siki, row++, U(f));
            // row has already been advanced by the line above, so row - 1 is the grid row just
            // filled: the first formula is stored with コード 1.
            db->execute(U("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (0, ?, ?, ?, ?, 0)"),
                        {Value(c.key), Value(row - 1), Value(U(k)), Value(U(f))});
        }
        // Starts again at 1 for the finish grid, which is separate from the memory grid.
        row = 1;
        for (const Line& l : c.lines) {
            ss.setText(col::BuiCode, row, U(l.bui));
            ss.setText(col::SiageCode, row, U(l.siage));
            ss.setText(col::Siryo, row, U(l.siryo));
            ss.setText(col::JidoEnzan, row, U(l.jido));
            ss.setText(col::Zogensiki, row++, U(l.formula));
        }
        auto dim = [](const char* t) { return shape::cellToDimText(U(t)); };
        // An empty box is stored as NULL and not as 0.
        auto box = [](const QString& t) { return t.trimmed().isEmpty() ? Value::null() : Value(t.toDouble()); };
        // The values follow the column list by position: 22 columns, 22 marks, 22 values. 巾木 is
        // padded on the left to five characters, so "60" is stored as three spaces and 60.
        db->execute(U("INSERT INTO O_仕上拾Ｄ１ (キー１, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, 床面積, 周長, "
                      "壁面積, 壁巾木影響無, ショットコード, 元の部屋階, 元の部屋部屋ＮＯ, 左上形状, 左上X, 左上Y, 上中形状, 上中X, 上中Y) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {Value(c.key), Value(c.key), Value(U(c.floor)), Value(QString::number(c.key)),
                     Value(QString::number(c.shapeCode)), Value(dim(c.A)), Value(dim(c.B)), Value(dim(c.E)),
                     Value(QStringLiteral("%1").arg(U(c.F), 5)), box(h.Lbl[0]), box(h.Lbl[1]), box(h.Lbl[2]),
                     box(h.Lbl[3]), Value(c.shot), Value(U(c.motoKai)), Value(U(c.motoNo)), Value(c.leftUp.stat),
                     Value(c.leftUp.x), Value(c.leftUp.y), Value(c.upMid.stat), Value(c.upMid.x), Value(c.upMid.y)}); // NOLINT
        // The same condition as for HenTbl above: the other rooms have no side lengths worked out,
        // so they get no shape row. The loop names the columns from A (i = 0) to T (i = 19) and
        // adds one mark and one value for each.
        if (r.room.category == 0 && c.shot == 0) {
            QString cols = U("部屋形状キー１"), marks = U("?");
            platform::db::Params p{Value(c.key)};
            for (int i = 0; i < 20; ++i) {
                cols += U(", ") + QChar(u'A' + i);
                marks += U(", ?");
                p.push_back(Value(h.HenTbl[size_t(i)].toDouble()));
            }
            db->execute(U("INSERT INTO O_部屋形状 (") + cols + U(") VALUES (") + marks + U(")"), p);
        }
        for (size_t i = 0; i < c.pillars.size(); ++i)
            db->execute(U("INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, 周長) VALUES (?, ?, ?, ?)"),
                        {Value(c.key), Value(int(i) + 1), Value(U(c.pillars[i].first)), Value(c.pillars[i].second)});
        return r;
    }

    std::unique_ptr<platform::db::Connection> db;
    // Loaded once in SetUp and handed to both calculations, so a difference between them cannot
    // come from different automatic formulas.
    mdlChgSQL::JidoEnzanCache autos;
};

// The text a cell is expected to show: rounded half up to two decimals, then written with both of
// them. 32.948 becomes "32.95" and 5 becomes "5.00".
QString two(double v) { return D9_Cal::formatDecimals(takeoff::roomcalc::roundHalfUp(v, 2).toDouble(), 2); }

// Works in two passes: all rooms are opened and stored first, then each is calculated by the
// screen functions and again, line by line, with the batch's context. The second calculation
// repeats the item and per-area totals here in the test, so a change to how items are grouped has
// to be made in this loop too.
TEST_P(TakeoffRecalc, ScreenEqualsTheBatchEvaluationOfTheStoredRoom)
{
    // Kept for every room until the end of the test, because the hand-worked checks after the loop
    // read the grids and results again.
    struct Screen {
        std::unique_ptr<platform::GridModel> ss, memory;
        RecalcRoom room;
        RecalcResult result;
        D9_Cal::FormulaErrorList errors;
    };
    std::vector<Screen> screens(rooms().size());
    wiring::TakeoffRecalcLinks links(db.get(), 0);
    for (size_t i = 0; i < rooms().size(); ++i) {
        Screen& s = screens[i];
        s.ss = std::make_unique<platform::GridModel>(col::ColumnCount, 100);
        s.memory = std::make_unique<platform::GridModel>(mem::ColumnCount, mem::RowCount);
        s.room = open(rooms()[i], *s.ss, *s.memory);
    }
    // The batch reads the rooms as stored, after all of them are.
    tategu_jyoho::TermCache fittings;
    // The fittings are loaded before the resolver that takes them is built and loaded.
    fittings.load(*db);
    calcporland::BatchResolver batch(*db, fittings, autos, calcporland::BatchOptions{});
    batch.load();

    for (size_t i = 0; i < rooms().size(); ++i) {
        const Room& c = rooms()[i];
        Screen& s = screens[i];
        SCOPED_TRACE(c.name);
        RecalcEnv env;
        env.project = db.get();
        env.autos = &autos;
        env.links = &links;
        // Errors are collected per room; any entry fails the test with its row, since no formula
        // in the table is meant to be refused.
        env.errors = &s.errors;
        env.chkErrMode = true;
        s.result = takeoff::screen::ShiageHeyaCal(*s.ss, *s.memory, s.room, env);
        for (const auto& e : s.errors.rows)
            ADD_FAILURE() << "row " << e.errorRow.toStdString() << ": " << e.errorContent.toStdString() << " / "
                          << e.errorDeal.toStdString();

        // One context serves all lines of a room, and they must run from top to bottom: (A*2)=0AB
        // on one line sets the AB that AB+K reads on the next. A fresh context per room keeps
        // registers from reaching the following room.
        D9_Cal::Context ctx;
        D9_Cal::MemorySiki siki;
        ASSERT_TRUE(batch.loadRoom(ctx, siki, c.key, 1));
        ctx.Cal_DblMode = 1;
        double item = 0;
        std::array<platform::Currency, 5> siryo{};
        // The part ranges stored in SetUp, which decide the area an item's total is added to.
        const auto range = finishlist::Read_SiryoSuryoSet(*db);
        QString part;
        bool flagged = false;
        for (size_t l = 0; l < c.lines.size(); ++l) {
            const Line& line = c.lines[l];
            const int row = int(l) + 1;
            // A finish code opens a new item: the total and the flag start over, and the part code
            // is zero-filled to three digits, so "1" becomes "001" and "55" becomes "055", the
            // form the ranges are stored in.
            if (*line.siage) {
                item = 0;
                part = QStringLiteral("%1").arg(U(line.bui), 3, QLatin1Char('0'));
                ctx.Gyo_BuiCode = part;
                flagged = false;
            }
            // Once one line of an item is flagged the whole item counts, its later lines included.
            flagged = flagged || QString::fromLatin1(line.siryo) == u"1";
            const QString code = U(line.jido).trimmed();
            double v = 0;
            if (!code.isEmpty()) {
                // The automatic formula is looked up by the type of the loaded room and the line's
                // code, and is evaluated before the line's own formula.
                const auto a = D9_Cal::SikiCal_Dbl(ctx, batch.autoFormula(ctx.Heya_KeijoType, code).toString(), u" ", 1, {});
                ASSERT_TRUE(a.ok());
                v += a.value;
            }
            const QString f = chksiaged1d9::ExpMulMark_Conv(U(line.formula).trimmed(), false);
            const auto b = D9_Cal::SikiCal_Dbl(ctx, f, code.isEmpty() ? QStringView(u" ") : QStringView(code), 1, {});
            ASSERT_TRUE(b.ok()) << line.formula;
            v += b.value;
            // Adds the unrounded value; rounding happens in two() when a cell is compared, so an
            // item total is not the sum of the rounded line values.
            item += v;
            EXPECT_EQ(s.ss->text(col::Gyokei, row), two(v)) << "line " << row << " " << line.formula;
            // True on the final line or when the next line opens a new item. The size test comes
            // first, which keeps the index inside the list.
            const bool last = l + 1 == c.lines.size() || *c.lines[l + 1].siage;
            if (last) {
                EXPECT_EQ(s.ss->text(col::Kei, row), two(item)) << "item ending on " << row;
                if (flagged)
                    D9_Cal::Siryo_Add(range, part, item, siryo);
            }
        }
        if (*c.motoKai)
            D9_Cal::Siryo_Add(range, U("001"), 9, siryo); // the source room's floor item A x B, in this 3 x 3 room
        // Compares the five area sums as Currency values, not as shown texts.
        EXPECT_EQ(s.result.calc.siryo, siryo);
    }
    // Both sides did see the outside data: hand-worked values of a few lines.
    EXPECT_EQ(screens[3].ss->text(col::Gyokei, 1), U("32.95"));  // 35 - AW1 1.8 * (1.2 - 0.06)
    EXPECT_EQ(screens[4].ss->text(col::Gyokei, 1), U("7.75"));   // shot sides aa + ab
    EXPECT_EQ(screens[5].ss->text(col::Gyokei, 1), U("5.00"));   // pillars (0.8 + 1.2) * 2.5
    EXPECT_EQ(screens[6].ss->text(col::Gyokei, 1), U("11.35"));  // the exterior AW1 1.5 * (1 - 0.1) + 10
    // 9 of its own, 9 of its source's item counted as the calculation copies it
    // into this room (not the 10 of the 2 x 5 source room).
    EXPECT_EQ(screens[7].result.calc.labels[D9_Cal::SiryoYuka], U("18.00"));
}

// The reference take-off's links: the fittings of the project the room is
// read from, its symbols' dimension suffixes, and the open project's
// 建具開口指示 (the source's own says the opposite): with 0 a deduction of
// 0.5 or less counts 0, a dimension still its size; a symbol that is not
// one of the source's fittings is an error, and so is a leading U+FEFF.
TEST_P(TakeoffRecalc, TheReferenceReadsTheSourcesFittingsWithTheOpenProjectsOpeningFlag)
{
    // Chosen to fall under the 0.5 limit, while AW1 with 1.8 x (1.2 - 0.06) = 2.052 lies above it
    // and must read 2.05 under either flag.
    fitting(4, "K1", "0", "500", "600"); // deduction 0.5 x (0.6 - 0.06) = 0.27
    // A copy of the interior fittings room, so the shared table stays unchanged. It keeps key 4,
    // and its new lines cover a small deduction, a dimension, a large deduction, an unknown symbol
    // and, after the change to row 5 below, a refused character.
    Room c = rooms()[3];
    c.lines = {{"55", "8", "", "", "K1"}, {"55", "9", "", "", "K1:W"}, {"55", "10", "", "", "AW1"}, {"55", "11", "", "", "ZZ9"}, {"55", "12", "", "", "A*B"}};
    const struct {
        int flag;
        const char* want[5];
    } cases[] = {{0, {"0.00", "0.50", "2.05", "エラー", "エラー"}}, {1, {"0.27", "0.50", "2.05", "エラー", "エラー"}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.flag);
        // A separate database per flag value stands for the open project; it needs just the option
        // table.
        auto openDb = newDatabase(QStringLiteral("openproject%1").arg(k.flag));
        std::vector<schema::TableDef> all = schema::projectOptionTables();
        openDb->createTable(*testsupport::find(all, U("オプションＶ２")));
        openDb->execute(U("INSERT INTO オプションＶ２ (建具部位床１Ｓ, 建具部位床１Ｅ, 建具部位壁１Ｓ, 建具部位壁１Ｅ, 建具計算式設定, 建具開口指示) "
                        "VALUES ('001', '009', '050', '059', '0', ?)"),
                      {Value(k.flag)});
        // The source gets the opposite flag, so reading the wrong database would swap the results:
        // with flag 0 the first line would show 0.27 instead of 0.00.
        db->execute(U("UPDATE オプションＶ２ SET 建具開口指示 = ?"), {Value(1 - k.flag)});
        // open() inserts room 4 on each pass, so the rows of the pass before must go first. This
        // room has no memory formulas or pillars, which leaves these two tables to clear.
        db->execute(U("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ = 4"));
        db->execute(U("DELETE FROM O_部屋形状 WHERE 部屋形状キー１ = 4"));
        platform::GridModel ss(col::ColumnCount, 100), memory(mem::ColumnCount, mem::RowCount);
        const RecalcRoom room = open(c, ss, memory);
        // Replaces the plain A*B that open() has just put in row 5, so it has to come after that
        // call.
        ss.setText(col::Zogensiki, 5, QChar(0xFEFF) + U("A*B")); // a character no formula takes
        wiring::ReferenceRecalcLinks reference(0);
        // env.links receives a plain pointer, so this owner has to stay alive until the
        // calculation has returned.
        const auto links = reference.linksOver(*db);
        RecalcEnv env;
        // Project and options are different databases here: rooms and fittings come from the
        // source, the option row from the open project. The first test leaves options unset.
        env.project = db.get();
        env.options = openDb.get();
        env.autos = &autos;
        env.links = links.get();
        // The result is not kept and no error list is passed; refused lines are recognised by the
        // text in their value cell.
        takeoff::screen::ShiageHeyaCal(ss, memory, room, env);
        for (int row = 1; row <= 5; ++row)
            EXPECT_EQ(ss.text(col::Gyokei, row), U(k.want[row - 1])) << c.lines[size_t(row - 1)].formula;
    }
}

TEV_DB_TEST_SUITE(TakeoffRecalc);

} // namespace

} // namespace takeoff_recalc_test
