// The reference take-off of another project through its real widgets,
// headless: a room of the source read through a connection of its own, its
// quantities worked out with the open project's options, 前の部屋 / 次の部屋
// within the category, the copy of lines and blocks widened to whole
// code/name pairs; neither database changes. Both backends.
#include "takeoff/reference/reference_view.h"
#include "takeoff/reference/ui/data_d9_sansyo.h"

#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "platform/test_data_root.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"
#include "common/zoom.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/data_d9_pictures.h"
#include "platform/ui/drawingview.h"

#include "common/settings_files.h"

#include <QAction>
#include <QLabel>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace reference_view_test {

using platform::CellRange;
using platform::Value;
using platform::db::Connection;
namespace col = finishlist::layout::ss;
namespace mem = finishlist::layout::mem;

namespace {

// The Japanese table, column and message names are UTF-8 literals, which a Latin-1 conversion
// would garble.
QString U(const char* s) { return QString::fromUtf8(s); }

// Each test works on two projects: Q80_自物件 is the open one and Q80_他物件 the source being looked at.
// The members db_ and src_ are the test's own connections for preparing and checking rows; the
// screen reads the source through the connection that source() opens.
class ReferenceTest : public testsupport::DbTest {
protected:
    // Has two parts: the lambda builds the databases, and what follows it runs for each test and
    // sets up connections, application state and the open project. Rows that all tests share
    // belong in the lambda; when setUpMadeOnce returns false, nothing further is set up and
    // project_ stays null.
    void SetUp() override
    {
        // The masters, the basic information and the two projects with their
        // rows, built once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("reference-view"), [this] {
                for (const QString& db : {mdlChgSQL::kYotoMstDB, mdlChgSQL::kTaniMstDB, mdlChgSQL::kKozoMstDB,
                                          mdlChgSQL::kKamokuKigoDB, mdlChgSQL::kSiageErrorDB, mdlChgSQL::kSiageListDB,
                                          QStringLiteral("Q80_名称")})
                    newDatabase(db);
                newDatabase(mdlChgSQL::kKihonJohoDB)->createTable(schema::lockTable());
                const auto project = schema::systemDatabase(schema::kProjectTemplate)->kind;
                db_ = newDatabase(U("Q80_自物件"));
                schema::buildDatabase(*db_, schema::databaseLike(schema::kProjectTemplate, U("Q80_自物件")), project);
                // The option row is replaced and not added to, so that the project names exactly
                // these masters.
                db_->execute(U("DELETE FROM オプション"));
                db_->execute(U("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) VALUES (?, ?, ?, ?, ?)"),
                             {Value(U("Q80_名称")), Value(mdlChgSQL::kTaniMstDB), Value(mdlChgSQL::kYotoMstDB),
                              Value(mdlChgSQL::kKozoMstDB), Value(mdlChgSQL::kSiageListDB)});
                src_ = newDatabase(U("Q80_他物件"));
                schema::buildDatabase(*src_, schema::databaseLike(schema::kProjectTemplate, U("Q80_他物件")), project);
                // Interior rooms at キー2 1, 5, 9 and an exterior room between them.
                room(11, 1, "01", "101", "500", "400");
                room(15, 5, "01", "102", "300", "300");
                room(19, 9, "02", "201", "400", "400");
                room(30, 3, "GG", "1", "100", "100");
                // The seven lines form five items, a line without part and finish continuing the
                // one above. For room 11, A is 5, B 4, S 20, L 18 and M 43.92. The totals are then
                // 20; 18 - 0.8 = 17.20; 43.92 - 1.68 = 42.24; 20 + 40 = 60, since =2AB puts A*B
                // into AB for the next line; and G + H = 10 + 11 = 21. Changing a formula or the
                // size of room 11 changes the totals the tests expect.
                const struct {
                    const char* part;
                    const char* finish;
                    const char* formula;
                } lines[] = {{"010", "0000000001", "S"},
                             {"020", "0000000002", "L-0.8"},
                             {"030", "0000000003", "M"},
                             {"", "", "-0.8*2.1"},
                             {"040", "0000000004", "A*B=2AB"},
                             {"", "", "AB*2"},
                             {"050", "0000000005", "G+H"}};
                int k = 0;
                for (const auto& l : lines) {
                    ++k;
                    // On a continuation line l.part is empty, so *l.part is the terminating zero
                    // and the name is stored empty like the codes.
                    src_->execute(U("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, 罫線指示) "
                                    "VALUES ('D9', 11, ?, 1, 11, ?, 1, ?, ?, ?, ?, ?, ?, 0)"),
                                  {Value(k), Value(k), Value(U(l.part)), Value(U(l.finish)), Value(U(l.part)), Value(U(l.finish)),
                                   Value(*l.part ? U("仕上") + QString::number(k) : QString()), Value(U(l.formula))});
                }
                // H reads G, so G has to be worked out first: 5 * 2 = 10, then 10 + 1 = 11. The
                // stored totals are 0, so the 10.00 and 11.00 expected on the screen can come only
                // from a calculation.
                src_->execute(U("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (0, 11, 1, 'G', 'A*2', 0), "
                                "(0, 11, 2, 'H', 'G+1', 0)"));
                // The builder's connections end here; the code after it connects again, to the
                // databases of the running test.
                db_.reset();
                src_.reset();
            }))
            return;
        schema::registerProcedures();
        // The first argument is ignored: a database is found by its name alone, with the settings
        // of this test.
        s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
        s_.openDatabase = [this](const QString& db) { return Connection::open(settingsFor(db)); };
        sys_ = connect(mdlChgSQL::kKihonJohoDB);
        db_ = connect(U("Q80_自物件"));
        src_ = connect(U("Q80_他物件"));
        // The open project's room-data ranges (the defaults).
        db_->execute(U("INSERT INTO 資料数量設定 (床１, 床２, 巾木１, 巾木２, 廻縁１, 廻縁２, 天井１, 天井２, 壁１, 壁２) "
                       "VALUES ('010', '019', '020', '029', '050', '059', '040', '049', '030', '039')"));
        s_.cnSystem = sys_.get();
        s_.loginName = QStringLiteral("me");
        s_.serverName = QStringLiteral("(local)");
        modDBCommon::StateConnections(s_).setDatabases({U("Q80_自物件"), {}, {}});
        // The project is built on s_, so the system connection, the login and the database names
        // have to be in place before. Its name goes without the Q80_ prefix of the database.
        project_ = std::make_unique<app::OpenProject>(s_, U("自物件"));
        project_->loadMasters();
        ASSERT_TRUE(project_->openConnections());
    }
    void TearDown() override
    {
        // The project is closed while its databases still exist, before the base class clears up.
        // It is null when SetUp returned early.
        if (project_)
            project_->close();
        DbTest::TearDown();
    }
    // Stores a room from its sizes in centimetres. 500 by 400 gives a floor of 500 * 400 / 10000 =
    // 20, a perimeter of (500 + 400) / 50 = 18 and a wall area of 18 * 2.44 = 43.92. Empty sizes
    // are stored as five blanks and count as 0 in all three. The second key also serves as the
    // running number.
    void room(long long key, long long key2, const char* floor, const char* no, const char* x, const char* y)
    {
        src_->execute(U("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, 最大寸法Ｘ, "
                        "最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, 床面積, 周長, 壁面積) "
                        "VALUES ('D1', ?, ?, ?, ?, '  ', ?, ?, ?, ?, '  250', ' 60', '0', 0, 0, ?, ?, ?)"),
                      {Value(key), Value(key2), Value(key2), Value(U(floor)), Value(U(no).rightJustified(4)),
                       Value(U("部屋") + U(no)), Value(U(x).rightJustified(5)), Value(U(y).rightJustified(5)),
                       Value(U(x).toDouble() * U(y).toDouble() / 10000), Value((U(x).toDouble() + U(y).toDouble()) / 50),
                       Value((U(x).toDouble() + U(y).toDouble()) / 50 * 2.44)});
    }
    // Row count and every cell of the tables a take-off touches, as text.
    static QString contents(Connection& c)
    {
        QString out;
        for (const char* t : {"O_仕上拾Ｄ１", "O_仕上拾Ｄ９", "ﾒﾓﾘ式物件", "O_部屋形状", "O_柱型"}) {
            auto rs = c.query(QStringLiteral("SELECT * FROM ") + U(t));
            QStringList rows;
            for (; !rs->eof(); rs->moveNext()) {
                QStringList cells;
                for (int f = 0; f < rs->fieldCount(); ++f)
                    cells << rs->value(f).toDisplayText();
                rows << cells.join(u'|');
            }
            // The query has no ORDER BY, so the rows may come in a different order each time;
            // sorting makes two snapshots comparable as plain text.
            rows.sort();
            out += U(t) + QString::number(rows.size()) + rows.join(u'\n');
        }
        return out;
    }
    // Room `key` of `category` taken into the screen as the room list hands it over.
    static void take(takeoff::ui::Data_D9_Sansyo& w, int category, long long key)
    {
        // The category and the key have to be set before DataS4_After, which brings the room onto
        // the screen from them.
        w.setCategory(category);
        w.setTakenRoom(key, false);
        w.DataS4_After(0);
    }
    // Opens a new connection at each call, so the screen does not share src_.
    std::shared_ptr<Connection> source() { return std::shared_ptr<Connection>(Connection::open(settingsFor(U("Q80_他物件")))); }
    // The item total (column 計 on the item's last row) of the item whose
    // finish code ends in `finish`.
    static QString total(const platform::GridModel& ss, const char* finish)
    {
        // The first row whose code ends in the given digits wins, so "1" finds 0000000001 before
        // 0000000011. From there the first filled total is taken: item 3 starts on row 3 and has
        // its total on row 4. An item without a total of its own would yield that of a later item,
        // and an unknown code yields an empty text.
        int r = 1;
        while (r <= ss.maxRows() && !ss.text(col::SiageCode, r).trimmed().endsWith(U(finish)))
            ++r;
        for (int e = r; e <= ss.maxRows(); ++e)
            if (!ss.text(col::Kei, e).trimmed().isEmpty())
                return ss.text(col::Kei, e).trimmed();
        return {};
    }

    TestDataRoot root_;
    testsupport::ScriptedMessagesScope msgs_;
    app::AppState s_;
    std::unique_ptr<Connection> sys_, db_, src_;
    // Declared last, so it is destroyed first, while the connections and the state it was built on
    // still exist.
    std::unique_ptr<app::OpenProject> project_;
};

TEST_P(ReferenceTest, ARoomOfTheSourceWithItsQuantitiesAndNothingWritten)
{
    // Taken before the screen exists, so that reading, calculating and showing the room are all
    // covered by the comparison further down.
    const QString before = contents(*src_) + contents(*db_);
    takeoff::ui::Data_D9_Sansyo w(*project_);
    w.setSource(source(), U("Q80_他物件"), 1);
    EXPECT_EQ(w.windowTitle(), U("仕上拾い参照 [ 他物件 ] "));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 192, 192));
    take(w, 0, 11);
    const auto& room = w.view().room();
    EXPECT_EQ(room.heyaKey1, 11);
    // The stored 500 is in centimetres and shown in metres.
    EXPECT_EQ(room.txt[0].trimmed(), U("5.00"));
    EXPECT_EQ(total(room.ss, "1"), U("20.00"));
    EXPECT_EQ(total(room.ss, "2"), U("17.20"));
    EXPECT_EQ(total(room.ss, "3"), U("42.24"));
    EXPECT_EQ(total(room.ss, "4"), U("60.00"));
    EXPECT_EQ(room.memory.text(mem::Kei, 1).trimmed(), U("10.00"));
    EXPECT_EQ(room.memory.text(mem::Kei, 2).trimmed(), U("11.00"));
    EXPECT_EQ(total(room.ss, "5"), U("21.00"));
    EXPECT_EQ(contents(*src_) + contents(*db_), before);
    // Looking at a room leaves no row in the lock table, so it does not keep others from working
    // on it.
    EXPECT_EQ(sys_->scalar(U("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
    EXPECT_TRUE(msgs_->calls().empty());
    // The open project without room-data ranges: told, the defaults used.
    db_->execute(U("DELETE FROM 資料数量設定"));
    // The room is taken again because the missing ranges are reported while a room is read. The
    // total stays 20.00.
    take(w, 0, 11);
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, U("資料数量設定　ﾚｺｰﾄﾞなし"));
    EXPECT_EQ(msgs_->calls()[0].icon, platform::mb::Critical);
    EXPECT_EQ(total(w.view().room().ss, "1"), U("20.00"));
}

// The automatic formulas are the open project's (the source's differ), and
// the register suffixes 0 (the last parenthesis), 1 (formula plus automatic
// formula) and 3 (the automatic formula) set registers later lines read.
TEST_P(ReferenceTest, AutomaticFormulasAreTheOpenProjectsAndRegistersFollowThem)
{
    // Type 0 with code 1 is the formula room 11 uses, its ﾀｲﾌﾟ being '0'. Existing rows go first
    // so that each project has exactly one, and the results 20 and 9 tell which project the
    // formula came from.
    for (auto* c : {db_.get(), src_.get()})
        c->execute(U("DELETE FROM 自動演算式 WHERE ﾀｲﾌﾟ = 0 AND コード = 1"));
    db_->execute(U("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (0, 1, 'A*B')"));  // 20
    src_->execute(U("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (0, 1, 'A+B')")); // 9
    // The total and the register can differ on one line: 1=3CC totals 1 + 20 = 21 while CC takes
    // 20, and (A+B)*2=0EE totals 18 while EE takes 9. A line that reads a register has to come
    // after the one that sets it, so the order of the cases matters.
    const struct {
        const char* finish;
        const char* autoCode;
        const char* formula;
        const char* want; // the item's total
    } cases[] = {
        {"0000000011", "1", "", "20.00"},         // the automatic formula alone
        {"0000000012", "1", "1=3CC", "21.00"},    // CC = the automatic formula
        {"0000000013", " ", "CC", "20.00"},
        {"0000000014", "1", "2=1DD", "22.00"},    // DD = 2 + the automatic formula
        {"0000000015", " ", "DD", "22.00"},
        {"0000000016", " ", "(A+B)*2=0EE", "18.00"}, // EE = A+B
        {"0000000017", " ", "EE", "9.00"},
    };
    // The fixture used line numbers 1 to 7, so these lines start at 8.
    int k = 7;
    for (const auto& c : cases) {
        ++k;
        src_->execute(U("INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                        "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 自動演算, 増減式, 罫線指示) "
                        "VALUES ('D9', 11, ?, 1, 11, ?, 1, '060', ?, '060', ?, '仕上', ?, ?, 0)"),
                      {Value(k), Value(k), Value(U(c.finish)), Value(U(c.finish)), Value(U(c.autoCode)),
                       Value(U(c.formula))});
    }
    takeoff::ui::Data_D9_Sansyo w(*project_);
    w.setSource(source(), U("Q80_他物件"), 1);
    take(w, 0, 11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finish);
        // Skips eight characters and searches for the last two digits, such as 11. One digit alone
        // would find an item of the fixture first.
        EXPECT_EQ(total(w.view().room().ss, c.finish + 8), U(c.want));
    }
}

TEST_P(ReferenceTest, PreviousAndNextStayWithinTheCategory)
{
    takeoff::ui::Data_D9_Sansyo w(*project_);
    w.setSource(source(), U("Q80_他物件"), 1);
    w.setCategory(0);
    // Within the interior category the rooms follow their second key: 11, 15, 19. The ends
    // therefore have one button off each, 11 the previous and 19 the next. Room 11 comes last so
    // that the moves below start from it.
    const struct {
        long long key;
        bool previous, next;
    } cases[] = {{15, true, true}, {19, true, false}, {11, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        w.setTakenRoom(c.key, false);
        w.DataS4_After(0);
        EXPECT_EQ(w.d9n_Cmd[3]->isEnabled(), c.previous);
        EXPECT_EQ(w.d9n_Cmd[4]->isEnabled(), c.next);
    }
    w.MoveD1(false); // 11 -> 15, past the exterior room at キー2 3
    EXPECT_EQ(w.view().room().heyaKey1, 15);
    w.MoveD1(false);
    EXPECT_EQ(w.view().room().heyaKey1, 19);
    EXPECT_TRUE(msgs_->calls().empty());
    // A move beyond the last room keeps the room and tells so. The argument is true for the
    // previous room and false for the next.
    w.MoveD1(false);
    EXPECT_EQ(w.view().room().heyaKey1, 19);
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, U("次の部屋は有りません"));
    EXPECT_EQ(msgs_->calls()[0].title, U("確認"));
    EXPECT_TRUE(w.d9n_Cmd[3]->isEnabled());
}

TEST_P(ReferenceTest, CopyWidensToWholePairsAndKeepsTheSelection)
{
    takeoff::reference::ReferenceView v(*project_);
    v.setSource(source(), U("Q80_他物件"), 1);
    v.read(11);
    auto& ss = v.room().ss;
    // CopyCols and CopyRows hold the extent less one: column 8 widens to 7 to 8 and gives 1,
    // columns 2 to 9 widen to 1 to 10 and give 9. Whole lines are marked by -1 in CopyCols, with
    // rows 2 to 3 giving 1. A column outside a pair, such as 3, is not widened.
    const struct {
        const char* name;
        CellRange sel;
        int col1, col2; // the block on the clipboard (0: whole lines)
        int copyCols, copyRows;
    } cases[] = {
        {"whole lines", CellRange(-1, 2, -1, 3), 0, 0, -1, 1},
        {"the name cell of column 8", CellRange(8, 1, 8, 1), 7, 8, 1, 0},
        {"columns 2 to 9", CellRange(2, 1, 9, 2), 1, 10, 9, 1},
        {"block 20 to 21", CellRange(20, 1, 21, 1), 19, 21, 2, 0},
        {"column 3 alone", CellRange(3, 1, 3, 1), 3, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case, so that nothing from the case before can satisfy the
        // checks.
        Module2::CopyState copy;
        ss.setSelection(c.sel);
        v.copySelection(copy);
        EXPECT_EQ(copy.CopyCols, c.copyCols);
        EXPECT_EQ(copy.CopyRows, c.copyRows);
        EXPECT_EQ(copy.SpdCopyRowMode, c.col1 == 0);
        // The widening concerns the copy alone; the user's selection has to be the same
        // afterwards.
        EXPECT_EQ(ss.selection(), c.sel);
    }
    // Whole lines copied here paste into a take-off grid column for column,
    // hidden columns included.
    Module2::CopyState copy;
    ss.setSelection(CellRange(-1, 1, -1, 6));
    v.copySelection(copy);
    platform::GridModel takeoff(col::ColumnCount, 100);
    // The target starts at row 11, so source row r is expected at r + 10, and the continuation
    // line with -0.8*2.1 moves from row 4 to row 14.
    takeoff.setSelection(CellRange(-1, 11, -1, 16));
    Module2::Spd_Paste(takeoff, copy);
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= col::ColumnCount; ++c)
            ASSERT_EQ(takeoff.text(c, r + 10), ss.text(c, r)) << "row " << r << " column " << c;
    EXPECT_EQ(takeoff.text(col::Zogensiki, 14), U("-0.8*2.1"));
}

// The stored sides of room 11 (5.00 × 4.00): a to d, then `sides` zeros.
void storeSides(Connection& c, long long key, std::initializer_list<double> sides)
{
    QString cols = QStringLiteral("部屋形状キー１"), marks = QStringLiteral("?");
    platform::db::Params p{Value(key)};
    int i = 0;
    // Runs through the twenty columns A to T, adding a column, a placeholder and a value together
    // so that the three stay in step; the key holds the first place. Sides not given are stored as
    // 0.
    for (char16_t side = u'A'; side <= u'T'; ++side, ++i) {
        cols += QStringLiteral(", ") + QChar(side);
        marks += QStringLiteral(", ?");
        p.push_back(Value(i < int(sides.size()) ? *(sides.begin() + i) : 0.0));
    }
    c.execute(QStringLiteral("INSERT INTO O_部屋形状 (") + cols + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"), p);
}

TEST_P(ReferenceTest, TheShapeIsDrawnWithTheStoredSidesAndTheTypeIsShownOnly)
{
    storeSides(*src_, 11, {5, 4, 0, 4}); // labelled up to the first side of length 0
    storeSides(*src_, 15, {3, 3, 3, 3});
    src_->execute(U("UPDATE O_仕上拾Ｄ１ SET 最大寸法Ｙ = '' WHERE キー１ = 19"));
    src_->execute(U("UPDATE O_仕上拾Ｄ１ SET ﾀｲﾌﾟ = '2' WHERE キー１ = 30"));
    // Taken after the updates above, so that it covers what the screen does and not the
    // preparation.
    const QString before = contents(*src_);
    takeoff::ui::Data_D9_Sansyo w(*project_);
    w.setSource(source(), U("Q80_他物件"), 1);
    // Qt reports a child widget as visible only when its window is shown too, so the visibility
    // checks depend on this.
    w.show();
    take(w, 0, 11);
    ASSERT_TRUE(w.shapePicture()->isVisible());
    const auto& r = w.shapePicture()->shape();
    EXPECT_DOUBLE_EQ(r.shape.X, 5.0);
    EXPECT_DOUBLE_EQ(r.shape.Y, 4.0);
    // Side c is 0, so the drawing stops after a and b, although d is 4 and stays available to the
    // calculation.
    EXPECT_EQ(r.sides, (std::vector<double>{5, 4}));
    EXPECT_EQ(w.view().room().sides[3].toDouble(), 4.0); // the quantities take all twenty
    EXPECT_FALSE(w.shapeTypeCombo()->isEnabled());
    EXPECT_EQ(w.shapeTypeCombo()->count(), 4);
    EXPECT_EQ(w.typePicture()->picture(), 1);
    EXPECT_FALSE(w.shotView()->isVisible());

    w.MoveD1(false); // 15: square
    EXPECT_EQ(w.shapePicture()->shape().sides, (std::vector<double>{3, 3, 3, 3}));
    w.MoveD1(false); // 19: Y empty: no drawing
    EXPECT_FALSE(w.shapePicture()->isVisible());
    EXPECT_TRUE(msgs_->calls().empty());

    // An exterior room with an interior shape code: told, and shown unselected.
    take(w, 1, 30);
    // Room 30 was given type '2' above, which an exterior room cannot have. The screen falls back
    // to no shape, and the comparison below shows that the stored type stays as it was.
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, U("外部で形状ｺｰﾄﾞが1～3の時は｢形状未選択｣に変更します。"));
    EXPECT_EQ(w.shapeTypeCombo()->currentText(), U("　：形状未選択"));
    EXPECT_EQ(w.typePicture()->picture(), -1);
    EXPECT_FALSE(w.shapePicture()->isVisible());
    EXPECT_EQ(contents(*src_), before);

    // A room with a shot outline shows the outline read from the source.
    src_->execute(U("UPDATE O_仕上拾Ｄ１ SET ショットコード = 7 WHERE キー１ = 15"));
    src_->execute(U("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ, 始点X座標, 始点Y座標, 終点X座標, 終点Y座標) "
                    "VALUES (7, 1, 'aa', 4.5, 0, 0, 450, 0), (7, 2, 'ab', 3.25, 450, 0, 450, 325)"));
    // Room 15 has four stored sides, yet with a shot code the outline takes the place of the shape
    // drawing. The message count stays at 1, the one from the exterior room.
    take(w, 0, 15);
    EXPECT_FALSE(w.shapePicture()->isVisible());
    EXPECT_TRUE(w.shotView()->isVisible());
    EXPECT_GT(w.shotView()->scene().count(), 0);
    EXPECT_EQ(msgs_->calls().size(), 1u);
}

// Each room is laid out as the take-off lays out its category, on every
// read (also after 前/次): the header grids and panels, the names display's
// columns with the widths the take-off saved for it, every cell locked.
TEST_P(ReferenceTest, EachRoomIsLaidOutForItsCategoryWithTheSavedWidths)
{
    // The width has to be saved before a room is read, because reading lays out the columns. This
    // entry is the 40 expected below for the Zogensiki column.
    func::WriteIni(func::SystemIni(U("TevQzApp.ini")), U("仕上拾い名称表示"), U("C024"), U("40"));
    // Prepares conversions checked below: the name code 005 is shown as 5, and a sequence number
    // of 0 as an empty text.
    src_->execute(U("UPDATE O_仕上拾Ｄ１ SET 部屋名称ｺｰﾄﾞ = '005', 備考 = 'ﾒﾓ', ＳＥＱＮＯ = 0 WHERE キー１ = 11"));
    // The room for the miscellaneous category, taken further down as category 2. Its empty sizes
    // leave the area and perimeter at 0.
    room(40, 20001, "ZZ", "1", "", "");
    takeoff::ui::Data_D9_Sansyo w(*project_);
    w.setSource(source(), U("Q80_他物件"), 1);
    w.show();
    const auto& room = w.view().room();
    // Gives one character for each listed column, in the order of the list: plus for shown, minus
    // for hidden.
    const auto shown = [&room](std::initializer_list<int> cols) {
        QString out;
        for (int c : cols)
            out += room.ss.isColHidden(c) ? u'-' : u'+';
        return out;
    };
    // Looks at row 1 of every column in the four grids.
    const auto allLocked = [&room] {
        for (const platform::GridModel* g : {&room.ss, &room.memory, &room.spD11, &room.spD16})
            for (int c = 1; c <= g->maxCols(); ++c)
                if (!g->isLocked(c, 1))
                    return false;
        return true;
    };
    // Columns 1, 2, 21, 22, 25, 5, 32 in turn.
    take(w, 0, 11);
    // Columns 1, 22, 5 and 32 are hidden and 2, 21 and 25 shown. For an exterior room column 22
    // appears as well.
    EXPECT_EQ(shown({1, 2, 21, 22, 25, 5, 32}), U("-++-+--"));
    EXPECT_DOUBLE_EQ(room.ss.colWidth(col::Zogensiki), 40);  // saved
    EXPECT_DOUBLE_EQ(room.ss.colWidth(col::ZairyoName), 16); // none saved: the take-off's own
    EXPECT_TRUE(allLocked());
    EXPECT_EQ(room.spD11.text(6, 1), U("5"));
    EXPECT_EQ(room.spD16.text(1, 1), U("ﾒﾓ"));
    EXPECT_EQ(room.seqNo, QString());
    EXPECT_TRUE(w.headerView(14)->isVisible());
    EXPECT_FALSE(w.headerView(11)->isEnabled());
    EXPECT_FALSE(room.spD11.isColHidden(3));
    EXPECT_EQ(room.spD11.text(2, 0), U("階１"));
    EXPECT_FALSE(w.findChild<QWidget*>(U("imTitleGZ"))->isVisible());
    EXPECT_EQ(w.findChild<QLabel*>(U("Lbl_DspMode"))->text(), U("名称入力"));
    EXPECT_EQ(w.findChild<QLabel*>(U("Txt_A"))->text().trimmed(), U("5.00"));
    EXPECT_EQ(w.findChild<QLabel*>(U("Lbl_HYM"))->text().trimmed(), U("20.00"));
    // The room-data panel hidden: the interior mirror and dimensions go.
    w.toggleSiryo();
    EXPECT_FALSE(w.headerView(14)->isVisible());
    EXPECT_FALSE(w.findChild<QWidget*>(U("Frame8"))->isVisible());
    // Shows the room-data panel again, so that Display has something to hide.
    w.toggleSiryo();
    // Each showing starts with both panels hidden.
    w.toggleMemory();
    EXPECT_TRUE(w.findChild<QWidget*>(U("SpdMemory"))->isVisible());
    // Display puts back the starting state: both panels hidden and both buttons offering to show
    // them.
    w.Display();
    EXPECT_EQ(w.findChild<QPushButton*>(U("d9n_Cmd_10"))->text(), U("資料表示"));
    EXPECT_EQ(w.findChild<QPushButton*>(U("d9n_Cmd_11"))->text(), U("ﾒﾓﾘ式表示"));
    EXPECT_FALSE(w.headerView(14)->isVisible());
    EXPECT_FALSE(w.findChild<QWidget*>(U("SpdMemory"))->isVisible());
    // With the panel on again, a missing mirror for the exterior room below is due to the category
    // and not to a hidden panel.
    w.toggleSiryo();
    // 次の部屋 lays the room out too: column 22 stays hidden.
    w.MoveD1(false);
    EXPECT_EQ(room.heyaKey1, 15);
    // Column 22 is checked after a move because the layout has to be applied on that path too, not
    // just when a room is taken from the list.
    EXPECT_EQ(shown({22}), U("-"));

    take(w, 1, 30); // exterior: column 22 shown, no mirror, its title
    EXPECT_EQ(shown({1, 2, 21, 22, 25}), U("-++++"));
    EXPECT_TRUE(room.spD11.isColHidden(3));
    EXPECT_FALSE(w.headerView(14)->isVisible());
    EXPECT_EQ(w.findChild<QLabel*>(U("imTitleGZ"))->text(), U("外部拾い"));
    EXPECT_TRUE(allLocked());

    take(w, 2, 40); // miscellaneous: no part or automatic column, from column 3
    EXPECT_EQ(shown({2, 22, 26, 27}), U("--++"));
    // With the part column hidden, the cursor starts on the finish code.
    EXPECT_EQ(room.ss.activeCol(), col::SiageCode);
    EXPECT_EQ(w.findChild<QLabel*>(U("imTitleGZ"))->text(), U("雑拾い"));
    EXPECT_FALSE(w.findChild<QWidget*>(U("Frame8"))->isVisible());
    EXPECT_FALSE(room.spD11.isColHidden(12));
    EXPECT_TRUE(allLocked());

    // A source divided by building type captions the floors as types.
    src_->execute(U("DELETE FROM オプションＶ４"));
    src_->execute(U("INSERT INTO オプションＶ４ (キー, V4_Opt_階別指示) VALUES (1, '2')"));
    // The source is set again after its option row was replaced. The floor caption, 階１ for the
    // same room before, is then ﾀｲﾌﾟ, with 2 in the next column.
    w.setSource(source(), U("Q80_他物件"), 1);
    take(w, 0, 11);
    EXPECT_EQ(room.spD11.text(2, 0), U("ﾀｲﾌﾟ"));
    EXPECT_EQ(room.spD11.text(3, 0), U("2"));
    EXPECT_TRUE(msgs_->calls().empty());
}

TEST_P(ReferenceTest, DisplayEditsChangeOnlyTheScreen)
{
    // Covers both databases; the edits below touch the grid, and the comparison at the end shows
    // that none of them was stored.
    const QString before = contents(*src_) + contents(*db_);
    takeoff::ui::Data_D9_Sansyo w(*project_);
    w.setSource(source(), U("Q80_他物件"), 1);
    w.show();
    take(w, 0, 11);
    auto& ss = w.view().room().ss;
    platform::GridView* view = w.findChild<platform::GridView*>(QStringLiteral("SS"));
    ASSERT_NE(view, nullptr);
    view->setFocus();
    auto& copy = project_->state().gridCopy;
    const QString stored3 = ss.text(col::SiageCode, 3);

    // Cut of a block: the protected columns 11 to 15 keep their text,
    // 16 to 20 are emptied.
    for (int c = 11; c <= 20; ++c)
        ss.setText(c, 1, QStringLiteral("x%1").arg(c));
    // The cut is done in two blocks, so that the protected columns and the ones that can be
    // emptied are checked apart.
    ss.setSelection(CellRange(11, 1, 15, 1));
    w.editCut();
    for (int c = 11; c <= 15; ++c)
        EXPECT_EQ(ss.text(c, 1), QStringLiteral("x%1").arg(c)) << c;
    ss.setSelection(CellRange(16, 1, 20, 1));
    w.editCut();
    for (int c = 16; c <= 20; ++c)
        EXPECT_EQ(ss.text(c, 1), QString()) << c;
    // Columns 16 to 20 less one: the clipboard describes the second cut.
    EXPECT_EQ(copy.CopyCols, 4);
    // Whole lines cut: removed, the clipboard shape whole lines.
    ss.setSelection(CellRange(-1, 1, -1, 2));
    w.editCut();
    EXPECT_EQ(copy.CopyCols, -1);
    EXPECT_EQ(copy.CopyRows, 1);
    EXPECT_EQ(ss.text(col::SiageCode, 1), stored3);

    // Delete: Cancel keeps everything, OK on a single cell too, OK on
    // whole lines removes them.
    const QString row1 = ss.text(col::SiageCode, 1);
    ss.setSelection(CellRange(-1, 1, -1, 1));
    // The answer has to be set before the command, which asks its question while it runs.
    msgs_->answer(platform::mb::Cancel);
    w.editDelete();
    EXPECT_EQ(ss.text(col::SiageCode, 1), row1);
    ss.setSelection(CellRange(3, 1, 3, 1));
    msgs_->answer(platform::mb::OK);
    w.editDelete();
    EXPECT_EQ(ss.text(col::SiageCode, 1), row1);
    ss.setSelection(CellRange(-1, 1, -1, 1));
    msgs_->answer(platform::mb::OK);
    w.editDelete();
    // The line that was in row 1 is gone and the one below has moved up.
    EXPECT_NE(ss.text(col::SiageCode, 1), row1);
    EXPECT_EQ(msgs_->calls().back().text, U("行削除を行います。よろしいですか"));
    EXPECT_EQ(msgs_->calls().back().title, U("削除確認"));

    // Insert three blank lines above the selection; add 100 lines twice.
    const QString top = ss.text(col::SiageCode, 1);
    const int rows = ss.maxRows();
    ss.setSelection(CellRange(-1, 1, -1, 3));
    w.editInsertSpc();
    // As many blank lines are inserted as are selected, so the old row 1 is now row 4.
    EXPECT_EQ(ss.maxRows(), rows + 3);
    EXPECT_EQ(ss.text(col::SiageCode, 1), QString());
    EXPECT_EQ(ss.text(col::SiageCode, 4), top);
    w.editAddRows();
    w.editAddRows();
    // The 3 inserted lines and twice 100 added ones.
    EXPECT_EQ(ss.maxRows(), rows + 203);

    // Place names from the place grid into the selected lines.
    w.view().room().spD12.setText(1, 1, U("廊下"));
    w.view().room().spD12.setText(2, 1, U("007"));
    view->setFocus();
    ss.setSelection(CellRange(1, 4, 3, 6));
    w.editPlaceNames();
    for (int r = 4; r <= 6; ++r) {
        EXPECT_EQ(ss.text(col::BasyoCode, r), U("007"));
        EXPECT_EQ(ss.text(col::BasyoName, r), U("廊下"));
    }
    EXPECT_EQ(ss.text(col::BasyoName, 7), QString());

    // The next room and back: the stored lines again.
    w.MoveD1(false);
    w.MoveD1(true);
    EXPECT_EQ(w.view().room().ss.text(col::SiageCode, 3), stored3);
    EXPECT_EQ(w.view().room().ss.text(col::BasyoName, 4), QString());
    EXPECT_FALSE(w.view().room().changed);
    EXPECT_EQ(contents(*src_) + contents(*db_), before);
    EXPECT_EQ(sys_->scalar(U("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEST_P(ReferenceTest, RowFreezeWithEditionSevenAndColumnWidthsShared)
{
    takeoff::ui::Data_D9_Sansyo w(*project_);
    w.setSource(source(), U("Q80_他物件"), 1);
    take(w, 0, 11);
    // Lists the visible menu entries as the user sees them, separators left out, with a minus
    // after an entry that is disabled.
    auto items = [&w] {
        QStringList shown;
        for (QAction* a : w.popupMenu().actions())
            if (a->isVisible() && !a->isSeparator())
                shown << a->text() + (a->isEnabled() ? QString() : QStringLiteral("-"));
        return shown;
    };
    EXPECT_EQ(items(), QStringList{U("ｺﾋﾟｰ(&C)")});
    w.RowKoteiSet(); // without edition code 7: nothing
    EXPECT_FALSE(w.view().rowFixing().fixed());

    // Edition code 7 brings the two freeze entries into the menu. Releasing is disabled as long as
    // nothing is frozen.
    project_->state().kihonJohoOpt = 7;
    auto& ss = w.view().room().ss;
    EXPECT_EQ(items(), (QStringList{U("ｺﾋﾟｰ(&C)"), U("行固定"), U("行固定解除-")}));
    ss.setSelection(CellRange(-1, 1, -1, 1)); // from line 1: nothing
    w.RowKoteiSet();
    EXPECT_FALSE(w.view().rowFixing().fixed());
    ss.setSelection(CellRange(1, 4, 1, 4));
    w.RowKoteiSet();
    EXPECT_EQ(w.view().rowFixing().count, 3);
    EXPECT_EQ(ss.frozenRows(), 3);
    EXPECT_EQ(items(), (QStringList{U("ｺﾋﾟｰ(&C)"), U("行固定-"), U("行固定解除")}));
    // Releasing sets the grid back to 0 frozen rows; the freeze is then set once more so that
    // changing the room has one to release.
    w.RowKoteiClear();
    EXPECT_EQ(ss.frozenRows(), 0);
    ss.setSelection(CellRange(1, 4, 1, 4));
    w.RowKoteiSet();
    w.MoveD1(false); // another room releases the freeze
    EXPECT_FALSE(w.view().rowFixing().fixed());
    EXPECT_EQ(w.view().room().ss.frozenRows(), 0);
    EXPECT_EQ(items(), (QStringList{U("ｺﾋﾟｰ(&C)"), U("行固定"), U("行固定解除-")}));

    // A dragged width is stored where the take-off screen reads it; a
    // column from the ruled-line mark on snaps back to 0.
    w.view().room().ss.setColWidth(col::ZairyoName, 25);
    // Setting the width on the model does not drag anything, so the handler is called by hand
    // after it.
    w.SS_ColWidthChange(col::ZairyoName);
    platform::GridModel takeoff(col::ColumnCount, 1);
    // The take-off grid gets the same hidden columns as the screen before the saved widths are
    // loaded, so that both have the same layout.
    for (int c = 1; c <= col::ColumnCount; ++c)
        takeoff.setColHidden(c, w.view().room().ss.isColHidden(c));
    func::Load_DispColWidth(QStringLiteral("D9"), 1, takeoff, 0);
    EXPECT_DOUBLE_EQ(takeoff.colWidth(col::ZairyoName), 25);
    w.view().room().ss.setColWidth(col::Kikaku2, 6);
    w.SS_ColWidthChange(col::Kikaku2);
    EXPECT_DOUBLE_EQ(w.view().room().ss.colWidth(col::Kikaku2), 0);
}

TEST_P(ReferenceTest, AnEmptyCategoryLeavesBothMovesOnAndTellsThereIsNone)
{
    takeoff::ui::Data_D9_Sansyo w(*project_);
    w.setSource(source(), U("Q80_他物件"), 1);
    // No room in the fixture belongs to category 2 and none has key 99, so there is nothing to
    // show and no neighbour to go to.
    take(w, 2, 99);
    EXPECT_TRUE(w.d9n_Cmd[3]->isEnabled());
    EXPECT_TRUE(w.d9n_Cmd[4]->isEnabled());
    // With both buttons enabled, it is the move itself that finds no room and tells so, once for
    // each direction.
    w.MoveD1(true);
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, U("前の部屋は有りません"));
    w.MoveD1(false);
    ASSERT_EQ(msgs_->calls().size(), 2u);
    EXPECT_EQ(msgs_->calls()[1].text, U("次の部屋は有りません"));
}

// Gives the suite its backends; gtest runs a TEST_P only for a suite that has been instantiated.
TEV_DB_TEST_SUITE(ReferenceTest);

} // namespace

} // namespace reference_view_test
