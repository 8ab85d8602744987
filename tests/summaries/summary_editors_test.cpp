// The summary editors' logic without their windows, on a few small rooms
// and columns on both backends: the by-part editor's refused codes and
// save, its quantity move (which moves are refused with which message,
// where the moved items land; planned, nothing written), and the cost-item
// editor's open checks, and its refusals to combine rows and to leave a
// node, on a node loaded from a hand-made tree.
#include "app/schema/databases.h"
#include "calc/buisum/buisum_cell_engine.h"
#include "summaries/by_part_editor/buisum_editor.h"
#include "summaries/by_part_editor/quantity_cell.h"
#include "summaries/cost_item_editor/kamsum_editor.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace summary_editors_test {

using namespace summaries::by_part_editor;
using platform::Value;

namespace {

// The table `name` made on `c` from the first system database defining it.
void makeTable(platform::db::Connection& c, const char16_t* name)
{
    // The search stops at the first database whose definitions hold the name, so a name found in
    // several takes its columns from the earliest one in systemDatabases().
    for (const auto& db : schema::systemDatabases())
        if (testsupport::find(db.def.tables, QString::fromUtf16(name))) {
            testsupport::createTables(c, db.def.tables, {name});
            return;
        }
    // Reached only when no system database defines the name. The throw makes a misspelt name in
    // the fixture's list fail at set-up instead of later, as a missing table in some query.
    throw std::runtime_error("no such table");
}

// Part code as stored, blank-padded to three characters. line(), cell() and the column rows all
// take it from here, so the cells asked for carry the same padding as the rows inserted.
constexpr const char* kPart = "  1";
// Finish codes are ten digits with leading zeros. The by-part editor test types short forms: "7"
// ends up as 0000000007.
constexpr const char* kF1 = "0000000001";
constexpr const char* kF2 = "0000000002";

// Fixture for both editors: two rooms in each take-off kind and no take-off lines. A test adds its
// own lines with line(), names cells with cell(), and compares plans through the strings of
// items() and totals().
class SummaryEditors : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The lambda only creates the empty tables; the rows come afterwards, through db. A false
        // result ends set-up with db still null, so a derived SetUp has to check for that before
        // it uses the connection.
        if (!setUpMadeOnce(QStringLiteral("summary-editors"), [this] {
                auto made = newDatabase();
                // The names mix full-width and half-width characters, and makeTable throws on one
                // the schema lookup does not find, so copy a new name from the schema instead of
                // typing it.
                for (const char16_t* t :
                     {u"O_仕上拾Ｄ１", u"O_仕上拾D1TYPE", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE", u"階構成", u"O_建物ﾀｲﾌﾟA4",
                      u"自動演算式", u"O_部屋形状", u"ﾒﾓﾘ式物件", u"O_柱型", u"O_建具拾C1", u"部位別集計横軸",
                      u"部位別集計縦軸", u"オプションＶ４", u"オプションＶ２", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2",
                      u"C_仕上拾D1", u"バージョン", u"入力編集ﾁｪｯｸ", u"O_木材拾E1", u"科目別集計", u"科目鑑",
                      u"O_概要２", u"細目"})
                    makeTable(*made, t);
            }))
            return;
        db = connect();
        // Floor codes are a blank and a digit, so f[1] is the digit: " 2" gives key 2.
        for (const char* f : {" 1", " 2"})
            db->execute(QStringLiteral("INSERT INTO 階構成 (キー, 階ｺｰﾄﾞ, 内外) VALUES (?, ?, 1)"),
                        {Value(f[1] == '1' ? 1 : 2), Value(f)});
        for (const char* t : {"A", "B"})
            db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (連番, ﾀｲﾌﾟｺｰﾄﾞ) VALUES (?, ?)"),
                        {Value(t[0] == 'A' ? 1 : 2), Value(t)});
        // Room 101 (ＳＥＱＮＯ 1, キー１ 1) on floor 1, room 201 (2, 2) on floor 2,
        // in both take-off kinds (the type rows on types A and B).
        room(0, 1, " 1", " 101");
        // The same number serves as ＳＥＱＮＯ and キー１ of a room. That lets a test use 2 both as key1
        // in line() and as the room in cell().
        room(0, 2, " 2", " 201");
        // For the type kind the floor argument carries the type code, which goes into the same two
        // floor columns.
        room(1, 1, "A", " 101");
        room(1, 2, "B", " 201");
    }
    void TearDown() override
    {
        // The connection is closed before the base class tears down. When set-up ended early db is
        // null and the reset does nothing.
        db.reset();
        DbTest::TearDown();
    }
    // Table of the take-off lines for a kind: 1 is the type kind, any other number the ordinary
    // one. The first name has a half-width D9, the second a full-width Ｄ９.
    static QString lines(int typeNo) { return typeNo == 1 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"); }
    void room(int typeNo, int key, const char* floor, const char* no)
    {
        // A table name cannot be a bound parameter, so it is put in with arg(), while the values
        // are bound. The floor is bound twice, once for each floor column.
        db->execute(QStringLiteral("INSERT INTO %1 (ＳＥＱＮＯ, 連番, キー１, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 個所) "
                                   "VALUES (?, ?, ?, '11', ?, ?, ?, '1')")
                        .arg(typeNo == 1 ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１")),
                    {Value(key), Value(key), Value(key), Value(floor), Value(floor), Value(no)});
    }
    // One take-off line: room key1, item key2, line key3, its finish, formula
    // and ＳＥＱＮＯ; `minus` a minus finish.
    void line(int typeNo, int key1, int key2, int key3, const char* finish, const char* formula, int seq,
              const char* minus = "")
    {
        // Each line gets part kPart, so lines differ by finish only. An empty `minus` leaves the
        // line an ordinary one, and the minus checks look for a filled ﾏｲﾅｽ仕上.
        db->execute(QStringLiteral("INSERT INTO %1 (キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, メモ, 自動演算, 増減式, "
                                   "ＳＥＱＮＯ, ﾏｲﾅｽ仕上) VALUES (?, ?, ?, ?, ?, '', '', ?, ?, ?)")
                        .arg(lines(typeNo)),
                    {Value(key1), Value(key2), Value(key3), Value(kPart), Value(finish), Value(formula), Value(seq),
                     Value(minus)});
    }
    // Builds the reference without looking at the database, so it can also name a room that is not
    // stored, such as 9. The part and the unit code are the same for each cell.
    static CellRef cell(int typeNo, int room, const char* finish, int col)
    {
        CellRef c;
        c.typeNo = typeNo;
        c.d1seq = QString::number(room);
        c.part = QString::fromLatin1(kPart);
        c.finish = QString::fromLatin1(finish);
        c.col = col;
        c.unitCode = QStringLiteral("1");
        return c;
    }
    // The planned destination items as "key2:seq,seq|..." and their totals.
    static std::string items(const CellWrite& w)
    {
        QStringList out;
        for (const ItemLines& i : w.items) {
            QStringList seqs;
            for (const ItemLines::Line& l : i.lines)
                seqs << QString::number(l.seqNo);
            out << QString::number(i.key2) + u':' + seqs.join(u',');
        }
        return out.join(u'|').toStdString();
    }
    static std::string totals(const CellRows& rows)
    {
        QStringList out;
        for (const CellItem& i : rows.items)
            out << QString::number(i.key2) + u'=' + QString::number(i.total);
        return out.join(u'|').toStdString();
    }
    std::unique_ptr<platform::db::Connection> db;
    // Evaluates the formulas for planMove. As a fixture member it is new for each test, so no
    // evaluation state passes from one test to another.
    calc::BuiSumCellEngine engine;
};

} // namespace

TEST_P(SummaryEditors, RefusedMovesNameWhyAndPlanNothing)
{
    // Room 101: finish 1 (item 1); room 201: finish 1 (item 1), finish 2
    // with a minus-finish line (item 2). The type rooms: finish 1 on type A.
    line(0, 1, 1, 1, kF1, "2*3", 1);
    line(0, 2, 1, 1, kF1, "4", 2);
    line(0, 2, 2, 1, kF2, "1", 3, "  1");
    line(1, 1, 1, 1, kF1, "2", 1);
    struct Case {
        const char* what;
        CellRef from, to;
        QString message;
    };
    // Each case breaks one condition. An absent destination room gives the same message as moving
    // a cell onto itself. In the last case the source is on type A and the destination on type B.
    const Case cases[] = {
        {"the same cell", cell(0, 1, kF1, 1), cell(0, 1, kF1, 1), kMoveSameDetail},
        {"a room not stored", cell(0, 1, kF1, 1), cell(0, 9, kF1, 1), kMoveSameDetail},
        {"onto minus-finish lines", cell(0, 1, kF1, 1), cell(0, 2, kF2, 2), kMoveMinus},
        {"to another type", cell(1, 1, kF1, 1), cell(1, 2, kF1, 1), kMoveOtherType},
    };
    // A quantity with minus-finish lines is not chosen either.
    EXPECT_TRUE(Chk_MinusData(*db, cell(0, 2, kF2, 2)));
    // The check is per cell, not per room: room 201 has a minus line under finish 2, yet its
    // finish 1 passes.
    EXPECT_FALSE(Chk_MinusData(*db, cell(0, 2, kF1, 1)));
    EXPECT_FALSE(Chk_MinusData(*db, cell(0, 9, kF2, 2))) << "a room not stored";
    for (const Case& c : cases) {
        // A new plan for each case, so the check on `moves` cannot be met or spoilt by what an
        // earlier case left.
        MovePlan plan;
        const auto r = planMove(*db, engine, c.from, c.to, plan);
        // ASSERT, because the next lines read through r and would dereference an empty optional.
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_EQ(r->message.toStdString(), c.message.toStdString()) << c.what;
        EXPECT_EQ(r->col, c.to.col) << c.what << ": the destination column";
        EXPECT_FALSE(plan.moves) << c.what;
    }
}

TEST_P(SummaryEditors, MovedItemsLandAfterTheRoomsOwnOrKeepTheirKeysInTheRow)
{
    // Room 101: finish 1 in items 1 (two lines) and 3, finish 2 in item 2;
    // room 201: finish 1 in item 4. The largest ＳＥＱＮＯ is 20.
    line(0, 1, 1, 1, kF1, "2*3", 5);
    line(0, 1, 1, 2, kF1, "1", 6);
    line(0, 1, 2, 1, kF2, "2", 7);
    line(0, 1, 3, 1, kF1, "0.5", 8);
    line(0, 2, 4, 1, kF1, "4", 20);
    struct Case {
        const char* what;
        CellRef from, to;
        std::string dstItems, dstTotals;
        bool wholeSource;
    };
    // In the first case items 1 and 3 become 5 and 6, the next keys after item 4, and their three
    // lines take 21 to 23. The item strings include what the destination already held, while the
    // totals cover the moved items only: 2*3 + 1 = 7, and 0.5.
    const Case cases[] = {
        // Another room: after its item 4, under ＳＥＱＮＯ 21 on.
        {"to another room", cell(0, 1, kF1, 1), cell(0, 2, kF1, 1), "4:20|5:21,22|6:23", "5=7|6=0.5", false},
        // Another column of the room: keys and numbers kept, beside the
        // destination's own item 2.
        {"in the row", cell(0, 1, kF1, 1), cell(0, 1, kF2, 2), "2:7|1:5,6|3:8", "1=7|3=0.5", false},
        // Both: finish 2 of room 101 after room 201's item 4.
        {"another room and column", cell(0, 1, kF2, 2), cell(0, 2, kF1, 1), "4:20|5:21", "5=2", false},
        // Nothing stored in the source cell: nothing to move, no refusal.
        {"an empty cell", cell(0, 2, kF2, 2), cell(0, 1, kF2, 2), "", "", false},
    };
    for (const Case& c : cases) {
        MovePlan plan;
        const auto r = planMove(*db, engine, c.from, c.to, plan);
        // The streamed text is evaluated only when the assertion fails, that is when r holds a
        // refusal, so reading r->message here is sound.
        ASSERT_FALSE(r.has_value()) << c.what << ": " << r->message.toStdString();
        EXPECT_EQ(plan.moves, !c.dstItems.empty()) << c.what;
        if (!plan.moves)
            continue;
        EXPECT_EQ(items(plan.dst), c.dstItems) << c.what;
        EXPECT_EQ(totals(plan.dst.rows), c.dstTotals) << c.what << ": evaluated where they land";
        EXPECT_TRUE(plan.dst.wholeRoom) << c.what;
        // No formula in these rooms defines a register, so the source is not planned as a whole
        // room. The register test below is the case where it is.
        EXPECT_EQ(plan.src.wholeRoom, c.wholeSource) << c.what;
    }
}

TEST_P(SummaryEditors, ARegisterLeavingItsRoomIsCheckedAgainstTheLinesThatUseIt)
{
    // Item 1 of room 101 (finish 1) defines AB; item 2 (finish 2) uses it.
    line(0, 1, 1, 1, kF1, "2*3=2AB", 1);
    line(0, 1, 2, 1, kF2, "AB-1", 2);
    MovePlan plan;
    // Item 2 would stay behind in room 101 with AB no longer defined there, so the move is
    // refused.
    const auto r = planMove(*db, engine, cell(0, 1, kF1, 1), cell(0, 2, kF1, 1), plan);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->message, kMoveMemory);
    EXPECT_FALSE(plan.moves);
    // Item 2 defining AB itself: the move goes, and the room it leaves is
    // evaluated again without item 1.
    db->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = '2*2=2AB' WHERE キー２ = 2"));
    // With item 2 changed, each room stands alone: room 101 keeps 2*2 = 4 as item 2. Room 201 had
    // no items, so the moved one gets key 1 there, with 2*3 = 6.
    const auto again = planMove(*db, engine, cell(0, 1, kF1, 1), cell(0, 2, kF1, 1), plan);
    ASSERT_FALSE(again.has_value()) << again->message.toStdString();
    EXPECT_TRUE(plan.moves);
    EXPECT_TRUE(plan.src.wholeRoom);
    EXPECT_EQ(totals(plan.src.rows), "2=4");
    EXPECT_EQ(totals(plan.dst.rows), "1=6");
}

namespace {

// Fixed names whatever the code, so the editor test needs no rows in any name master.
struct Names : EditorNames {
    QString partName(const QString&) const override { return QStringLiteral("床"); }
    QString unitName(const QString&) const override { return QStringLiteral("㎡"); }
    QString className(int) const override { return QStringLiteral("一般"); }
};

} // namespace

TEST_P(SummaryEditors, TheEditorRefusesCodesAndASaveWithoutAMainFinish)
{
    // Three columns inside, class 11: finishes 1, 2 and 3 of part 1.
    for (int n = 1; n <= 3; ++n)
        db->execute(QStringLiteral("INSERT INTO 部位別集計横軸 (タイプ区分, 内外区分, 仕上区分ｺｰﾄﾞ, 部位コード, 仕上コード, "
                                   "仕上リスト内連番, 出力順コード, 横軸ＮＯ, 単位コード, 仕上名称1) "
                                   "VALUES (0, '1', 11, ?, ?, 1, ?, ?, '1', 'ビニル床シート')"),
                    {Value(kPart), Value(QStringLiteral("000000000%1").arg(n)), Value(n * 100), Value(n)});
    const Names names;
    Editor e(*db, names, {});
    e.init();
    // The three rows share class and inside/outside, so they form one selection. This is asserted
    // first because Buf_SS(0) loads the selection at index 0, and the column calls below need it
    // loaded.
    ASSERT_EQ(e.selections().size(), 1u);
    e.Buf_SS(0);
    ASSERT_EQ(e.columnCount(), 3);
    struct Case {
        int r;
        const char* typed;
        QString message;
    };
    // All are typed into column 1. "2" is completed to 0000000002, which column 2 already has, so
    // it is a duplicate. A code of zeros only counts as not entered, for the finish and the part
    // alike.
    const Case cases[] = {
        {row::Finish, "2", QStringLiteral("仕上ﾘｽﾄが重複しています。")},
        {row::Finish, "0", QStringLiteral("部位ｺｰﾄﾞ､仕上ﾘｽﾄｺｰﾄﾞが未入力です。")},
        {row::Finish, "ｱ1", QStringLiteral("ｺｰﾄﾞ欄には半角の英数字を入力して下さい。")},
        {row::Part, "000", QStringLiteral("部位ｺｰﾄﾞ､仕上ﾘｽﾄｺｰﾄﾞが未入力です。")},
    };
    for (const Case& c : cases) {
        const auto r = e.setCell(1, c.r, QString::fromUtf8(c.typed));
        ASSERT_TRUE(r.has_value()) << c.typed;
        EXPECT_EQ(r->message.toStdString(), c.message.toStdString()) << c.typed;
        EXPECT_EQ(e.column(1).finishCode().toStdString(), "0000000001") << c.typed << ": the codes kept";
        EXPECT_TRUE(e.column(1)[row::UpdMode].isEmpty()) << c.typed << ": no mark";
    }
    SavePlan plan;
    EXPECT_FALSE(e.plan(SaveMode::MarkedColumns, plan).has_value());
    EXPECT_TRUE(plan.empty()) << "nothing marked";
    // Column 2's main finish cleared: the save is refused at its name cell.
    ASSERT_FALSE(e.setCell(2, row::MainName, QString()).has_value());
    const auto r = e.plan(SaveMode::MarkedColumns, plan);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->message.toStdString(), kNoMainFinish.toStdString());
    EXPECT_EQ(r->col, 2);
    EXPECT_EQ(r->row, row::MainName);
    EXPECT_TRUE(plan.empty());
    // Column 1 re-coded to a free finish is planned as a code change.
    ASSERT_FALSE(e.setCell(2, row::MainName, QStringLiteral("ビニル床タイル")).has_value());
    ASSERT_FALSE(e.setCell(1, row::Finish, QStringLiteral("7")).has_value());
    ASSERT_FALSE(e.plan(SaveMode::MarkedColumns, plan).has_value());
    // Column 2 is planned too: its name was cleared and then typed again, which leaves it marked
    // although its codes are unchanged. The plan lists the columns in their order, column 1 first.
    ASSERT_EQ(plan.columns.size(), 2u);
    EXPECT_TRUE(plan.columns[0].codesChanged);
    EXPECT_EQ(plan.columns[0].newFinish.toStdString(), "0000000007");
    EXPECT_FALSE(plan.columns[1].codesChanged);
}

TEST_P(SummaryEditors, TheCostItemEditorOpensOnlyOnACleanCalculationWithSummaryRows)
{
    db->execute(QStringLiteral("INSERT INTO バージョン (キー, チェック計算フラグ) VALUES (1, 1)"));
    // Starting state for the cases: no edit flag set and one summary row. Each case then changes
    // it with a single statement.
    db->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (概要２, 概要科目, 概要部分, 概要ﾀｲﾌﾟ, ﾘｽﾄ, 建具, 仕上, 木材, 部位別集計) "
                               "VALUES (0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    db->execute(QStringLiteral("INSERT INTO 科目別集計 (SEQ) VALUES (1)"));
    const QString origin = QStringLiteral("SET 元の部屋階 = ' 1', 元の部屋部屋ＮＯ = ' 101'");
    struct Case {
        QString sql;
        QString message; // empty: it opens
    };
    // The order of the checks shows in one case: with both 木材 and 部位別集計 set to 1, the message is
    // the one for edited data, not the one for formula errors in the by-part editor.
    const Case cases[] = {
        {QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 99"), {}},
        {QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 0"),
         QStringLiteral("計算処理が実行されていないので､科目別集計編集を開くことができません。")},
        {QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 10"),
         QStringLiteral("計算式チェックなし集計をしたときは、科目別集計編集を開くことはできません。計算処理を実行してください")},
        {QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 3"),
         QStringLiteral("計算処理が正常終了していないので､科目別集計編集を開くことができません。")},
        {QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 木材 = 1, 部位別集計 = 1"),
         QStringLiteral("計算後にﾃﾞｰﾀ編集している場合､科目別集計編集を開くことができません。")},
        {QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 部位別集計 = 1"),
         QStringLiteral("部位別集計編集で増減式ｴﾗｰのある場合､科目別集計編集を開くことができません。")},
        {QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 部位別集計 = 2"),
         QStringLiteral("部位別集計編集後に集計処理を実行していない場合､科目別集計編集を開くことができません。")},
        {QStringLiteral("UPDATE O_仕上拾Ｄ１ ") + origin,
         QStringLiteral("仕上拾いで｢元の部屋｣を使用している場合､科目別集計編集を開くことができません。")},
        {QStringLiteral("UPDATE O_仕上拾D1TYPE ") + origin,
         QStringLiteral("ﾀｲﾌﾟ仕上拾いで｢元の部屋｣を使用している場合､科目別集計編集を開くことができません。")},
        {QStringLiteral("DELETE FROM 科目別集計"), QStringLiteral("科目別集計ﾃﾞｰﾀがありません。")},
    };
    for (const Case& c : cases) {
        // Each case runs in a transaction that is rolled back before the comparison, so the next
        // one starts from the same state. The check reads the change because it uses the same
        // connection.
        db->beginTrans();
        db->execute(c.sql);
        const auto r = summaries::cost_item_editor::KamSumOpen_Chk(*db);
        db->rollbackTrans();
        EXPECT_EQ(r ? r->message.toStdString() : std::string(), c.message.toStdString()) << c.sql.toStdString();
    }
}

// A TEST_P body runs only when its suite is instantiated, and a derived fixture is a suite of its
// own, so CostItemNode needs its own line at the end.
TEV_DB_TEST_SUITE(SummaryEditors);

namespace {

namespace ke = summaries::cost_item_editor;

// Units by name: ㎡ (code 2) and m (code 3) only.
struct Host : ke::EditorHost {
    void rebuildTree(platform::db::Connection&) override {}
    QString unitName(const QString& code) const override { return code == u"3" ? QStringLiteral("m") : QStringLiteral("㎡"); }
    QStringList unitNames() const override { return {QStringLiteral("㎡"), QStringLiteral("m")}; }
    // A name outside the two units gives a null string, and unitNames() does not list it either.
    // The unit-master case below relies on this with ヶ所.
    QString unitCode(const QString& name) const override
    {
        return name == u"㎡" ? QStringLiteral("2") : name == u"m" ? QStringLiteral("3") : QString();
    }
    QString unitLink(const QString&) const override { return QStringLiteral("1"); }
    QString className(const QString&) const override { return QStringLiteral("一般"); }
};

// A main row of the cost-item summary in the one node of the tree.
struct KamRowIn {
    // The cases fill these fields by position and leave the rest at their defaults, so {"1", "12"}
    // changes only the class. Reordering or inserting a field would silently change what the cases
    // test.
    const char* naigai = "1";
    const char* sKbn = "11";
    const char* saimoku = "10";
    const char* unit = "2";
    const char* bui = "  1";
    const char* unitName = "㎡";
};

class CostItemNode : public SummaryEditors {
protected:
    void SetUp() override
    {
        SummaryEditors::SetUp();
        // A return or failed assertion in the base SetUp ends only that function, so the skip or
        // failure is looked for here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        db->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 1)"));
        // One 種目 over one 科目 whose rows the node holds.
        const QString tree = QStringLiteral("INSERT INTO 科目鑑 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, "
                                            "集計ｺｰﾄﾞ6, 明細区分, 集計名称, 出力順, 階層別出力順) "
                                            "VALUES (?, ' 01', ?, '000', '000', '000', '000', ?, ?, ?, 1)");
        // The two nodes differ in 集計ｺｰﾄﾞ2, "000" above and "001" below, and only the lower one has
        // 明細区分 1. The rows inserted by open() carry the codes of the lower node.
        db->execute(tree, {Value(1), Value("000"), Value(0), Value(u"建築"), Value(1)});
        db->execute(tree, {Value(2), Value("001"), Value(1), Value(u"床"), Value(2)});
    }
    // The node's rows replaced by `rows`, then opened in a new editor.
    std::unique_ptr<ke::Editor> open(std::initializer_list<KamRowIn> rows)
    {
        // Tests call this once per case, so the rows of the case before must go first. SEQ and 出力順
        // then count from 1 again, which makes the second argument row 2.
        db->execute(QStringLiteral("DELETE FROM 科目別集計"));
        int seq = 0;
        for (const KamRowIn& r : rows) {
            ++seq;
            db->execute(QStringLiteral("INSERT INTO 科目別集計 (SEQ, 出力順, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, "
                                       "集計ｺｰﾄﾞ6, 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用, 細目, 単位ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, "
                                       "単位名称, 細目規格出力順, データ種別コード, 結合フラグ) "
                                       "VALUES (?, ?, ' 01', '001', '000', '000', '000', '000', ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                        {Value(seq), Value(seq), Value(r.naigai), Value(r.sKbn), Value(r.saimoku), Value(r.unit),
                         Value(r.bui), Value(QString::fromUtf8(r.unitName))});
        }
        auto e = std::make_unique<ke::Editor>(*db, host, ke::EditorSettings{QStringLiteral("田中")});
        e->init();
        std::vector<ke::NodeItem> items;
        // The node is reached from the top down, as a user would click: level 1, then the level 2
        // node with the rows. EXPECT is used because ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_EQ(e->click(1, QStringLiteral(" 01"), items), 2);
        EXPECT_EQ(e->click(2, QStringLiteral("001"), items), 0);
        EXPECT_EQ(e->rows().size(), rows.size());
        return e;
    }
    // No refusal becomes the empty string, so a case with an empty message expects success.
    static std::string message(const std::optional<ke::Refusal>& r) { return r ? r->message.toStdString() : std::string(); }
    // A fixture member, so it outlasts the editors made by open(), which are local to the test
    // bodies.
    Host host;
};

} // namespace

TEST_P(CostItemNode, RowsThatDifferAreNotCombined)
{
    // Each case changes row 2 from row 1's values.
    struct Case {
        const char* what;
        KamRowIn second;
        QString message; // empty: combined
        int row;
    };
    // A refusal for a different 内外 reports row 0, while the others report row 2, the row that does
    // not fit. Row 0 with an empty message means the rows may be combined.
    const Case cases[] = {
        {"the same", {}, {}, 0},
        {"another 内外", {"2"}, QStringLiteral("内外区分の異なる明細は集計できません。"), 0},
        {"another class", {"1", "12"}, QStringLiteral("仕上区分の異なる明細は集計できません。"), 2},
        {"a fitting body", {"1", "11", "10", "2", "TAT"}, QStringLiteral("建具本体の明細は集計できません。"), 2},
        {"a separator detail", {"1", "11", "99998"}, QStringLiteral("細目ｺｰﾄﾞ｢9998｣｢9999｣の明細は集計できません。"), 2},
        {"another unit", {"1", "11", "10", "3"}, QStringLiteral("単位の異なる明細は集計できません。"), 2},
    };
    for (const Case& c : cases) {
        auto e = open({KamRowIn{}, c.second});
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        int from = 1, to = 2;
        const auto r = e->gasChk(from, to, nullptr);
        EXPECT_EQ(message(r), c.message.toStdString()) << c.what;
        EXPECT_EQ(r ? r->row : 0, c.row) << c.what;
    }
}

TEST_P(CostItemNode, LeavingAnEditedNodeIsRefusedAtTheCellToMend)
{
    struct Case {
        const char* what;
        KamRowIn second;
        QString message; // empty: it may be left
        int column;
    };
    // The last case uses detail 20, so it does not meet the check for one detail in two units. Its
    // unit code 2 is known, so it is the name ヶ所 that gets it refused. Two rows with the same
    // detail and the same unit, as in the first case, are accepted.
    const Case cases[] = {
        {"as loaded", {}, {}, 0},
        {"no detail code", {"1", "11", ""}, QStringLiteral("細目ｺｰﾄﾞ未入力明細が存在します。細目ｺｰﾄﾞは必ず入力して下さい。"),
         ke::col::Saimoku},
        {"one detail in two units", {"1", "11", "10", "3", "  1", "m"},
         QStringLiteral("1行目と2行目で、同一細目ｺｰﾄﾞで単位の異なる明細があります。"), ke::col::Tani},
        {"a unit not in the master", {"1", "11", "20", "2", "  1", "ヶ所"},
         QStringLiteral("入力した単位は単位ﾏｽﾀｰに存在しません。"), ke::col::Tani},
    };
    for (const Case& c : cases) {
        auto e = open({KamRowIn{}, c.second});
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        EXPECT_FALSE(e->leaveChk().has_value()) << c.what << ": nothing edited, nothing checked";
        // The flag is set directly instead of through a cell edit, so the rows reach leaveChk()
        // exactly as they were loaded.
        e->editFlg1 = 1; // the node edited
        const auto r = e->leaveChk();
        EXPECT_EQ(message(r), c.message.toStdString()) << c.what;
        EXPECT_EQ(r ? r->row : 0, r ? 2 : 0) << c.what;
        EXPECT_EQ(r ? r->column : 0, c.column) << c.what;
    }
}

TEV_DB_TEST_SUITE(CostItemNode);

} // namespace summary_editors_test
