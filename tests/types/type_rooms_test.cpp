// The type take-off's store on both backends: the types and rooms as grid
// rows, the save with new keys, links, default memory formulas and wall
// areas, the delete of a room with all that hangs on it, copy, cut and
// paste with the shot copy on and off, the finish items' save with its
// kept lines, the room-dimension check, and that a failing write leaves
// the database as it was.
#include "app/schema/finishlist_tables.h"
#include "app/schema/outline_tables.h"
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"
#include "takeoff/screen/lines.h"
#include "types/type_checks.h"
#include "types/type_finish.h"
#include "types/type_rooms.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <string_view>

namespace type_rooms_test {

using namespace types;
using platform::Value;

namespace {

// The user name the stores work under. A room whose ＬＯＧＩＮ holds some other name counts as held,
// which is what makes the delete below refuse.
const QString kMe = QStringLiteral("田中");

// Builds a grid row as a user would type it: shown forms such as "2.40", no keys, so a save takes
// it for a new room. The name is set even when the number is blank, so typed("") is not an empty
// row until rName is cleared as well.
RoomRow typed(const QString& no, const QString& ceiling = {}, const QString& skirting = {})
{
    RoomRow r;
    r[rNo] = no;
    r[rName] = QStringLiteral("室") + no;
    r[rCeiling] = ceiling;
    r[rSkirting] = skirting;
    return r;
}

// Fixture for the tests that need a database. The helpers write rows by plain SQL instead of
// through the stores, so that a fault in a store cannot hide in its own test data.
class TypeStoreTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's take-off, outline and finish-list tables with the two
        // types, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("type-store"), [this] {
                // Runs only when the prepared database has to be made. What is put in here is
                // shared by the tests' copies, so rows that belong to a single test go into that
                // test and not into this block.
                auto db = newDatabase(QStringLiteral("Q80_物件"));
                for (const auto& t : schema::takeoffTables())
                    db->createTable(t);
                for (const auto& t : schema::outlineTables())
                    db->createTable(t);
                for (const auto& t : schema::finishListProjectTables())
                    db->createTable(t);
                // Type 1 gets code 5 and link key 10, type 2 gets code 6 and link key 20. The
                // tests rely on these: {"5", 10} and {"6", 20} are the two types they save and
                // paste into.
                for (int n = 1; n <= 2; ++n)
                    db->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) "
                                               "VALUES ('A4', ?, 0, ?, '001', '  4', ?)"),
                                {Value(n), Value(QString::number(n + 4)), Value(n * 10)});
            }))
            return;
        db_ = connect(QStringLiteral("Q80_物件"));
    }
    // A type room of link `link`: key, position, room number, perimeter, shot.
    void room(long long key, long long link, long long key2, const QString& no, const Value& perimeter = Value(20),
              long long shot = 0)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, 天井, 巾木, "
                                    "周長, 最大寸法Ｘ, 最大寸法Ｙ, ショットコード, 仕上区分ｺｰﾄﾞ) "
                                    "VALUES ('D1', ?, ?, ?, ' 5', ?, ?, '  240', ' 60', ?, '  500', '  400', ?, 0)"),
                     {Value(key), Value(key2), Value(key2), Value(no.rightJustified(4)), Value(QStringLiteral("室") + no),
                      perimeter, Value(shot)});
        // Without this link row the room would belong to no type: the rooms of a type are those
        // its link key points to, so a room is two rows in two tables.
        db_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', ?, ?)"),
                     {Value(link), Value(key)});
    }
    void line(long long key, long long k2, long long k3, const QString& part, const QString& finish, const QString& siki)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, "
                                    "仕上仕上ｺｰﾄﾞ, 増減式, 計, ＳＥＱＮＯ) VALUES ('D9', ?, ?, ?, ?, ?, ?, ?, ?, '10', ?)"),
                     {Value(key), Value(key), Value(k2), Value(k3), Value(k3), Value(part), Value(finish), Value(siki),
                      Value(k2 * 100 + k3)});
    }
    // An outline needs its head row and at least one coordinate row, since copy and delete have to
    // treat the two tables alike.
    void outline(long long code)
    {
        db_->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長) VALUES (?, 12, 14)"), {Value(code)});
        db_->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES (?, 1, 'aa', 3)"), {Value(code)});
    }
    // Table and condition are pasted into the statement as text; only `p` is bound. The table text
    // may therefore carry its own WHERE, as in the delete test's list, provided that `where` is
    // then left empty.
    long long count(const QString& table, const QString& where = {}, const platform::db::Params& p = {})
    {
        return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where), p)
            .toInt();
    }
    // A null comes back as "<null>", so that a comparison with blanks or an empty text cannot pass
    // on a column that was never written.
    QString col(long long key, const QString& column)
    {
        const Value v = db_->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM O_仕上拾D1TYPE WHERE キー１ = ?"), {Value(key)});
        return v.isNull() ? QStringLiteral("<null>") : v.toDisplayText();
    }
    // The rooms of a link in キー２ order: (room number, キー２).
    std::vector<std::pair<QString, long long>> order(long long link)
    {
        // Goes through loadRooms, so it sees the rooms as the grid does: a room without a link
        // row, or in the wrong sequence, shows up here as a difference.
        std::vector<std::pair<QString, long long>> r;
        for (const RoomRow& row : loadRooms(*db_, link, {}))
            r.emplace_back(row[rNo], row[rRenban].toLongLong());
        return r;
    }
    std::unique_ptr<platform::db::Connection> db_;
};

TEST(TypeRoomForms, CeilingSkirtingAndKeys)
{
    // The stored ceiling is the height times 100, right-justified to five places: "2.40" becomes "
    // 240" and "12.00" becomes " 1200". "3", which has no decimal places, is stored as five blanks
    // just like an empty entry.
    const std::pair<QString, QString> ceilings[] = {{"2.40", "  240"}, {"0.50", "   50"}, {"12.00", " 1200"}, {"", "     "}, {"3", "     "}};
    for (const auto& [shown, stored] : ceilings)
        EXPECT_EQ(ceilingStored(shown), stored) << shown.toStdString();
    EXPECT_EQ(ceilingShown(QStringLiteral("  240")), QStringLiteral("2.40"));
    // A stored zero and stored blanks both show as an empty cell, so the two cannot be told apart
    // in the grid.
    EXPECT_EQ(ceilingShown(QStringLiteral("    0")), QString());
    EXPECT_EQ(ceilingShown(QStringLiteral("     ")), QString());
    // Skirting has three places: a longer entry is cut on the right (6012 gives 601), a shorter
    // one is padded on the left.
    EXPECT_EQ(skirtingStored(QStringLiteral("6012")), QStringLiteral("601"));
    EXPECT_EQ(skirtingStored(QStringLiteral("60")), QStringLiteral(" 60"));
    EXPECT_EQ(classKey(QStringLiteral("2")), QStringLiteral("  2"));
    // A key is padded with blanks where a lookup is padded with zeros: "012" gives the key " 12",
    // and the key "  1" gives the lookup "001". Blanks stay blanks and do not turn into "000",
    // which would name a part.
    EXPECT_EQ(partKey(QStringLiteral("012")), QStringLiteral(" 12"));
    EXPECT_EQ(partLookup(QStringLiteral("  1")), QStringLiteral("001"));
    EXPECT_EQ(partLookup(QStringLiteral("   ")), QStringLiteral("   "));
    EXPECT_EQ(finishShown(QStringLiteral("0000000123")), QStringLiteral("123"));
    EXPECT_EQ(finishLookup(QStringLiteral("123")), QStringLiteral("0000000123"));
    EXPECT_EQ(typeCodeStored(QStringLiteral("5")), QStringLiteral(" 5"));
}

TEST(TypeRoomForms, RoomNumberChecks)
{
    std::vector<RoomRow> rows{typed("101"), typed(""), typed("101")};
    // With its name cleared too, row 1 is wholly blank and is passed over, so the duplicate in
    // rows 0 and 2 is what gets reported.
    rows[1][rName].clear();
    auto f = Chk_TypeRoomNo(rows);
    ASSERT_TRUE(f);
    // The finding's row counts from 0, for placing the cursor, while the message counts from 1:
    // rows 0 and 2 read as 1行目 and 3行目.
    EXPECT_EQ(f->row, 0);
    EXPECT_EQ(f->message, QStringLiteral("1行目と3行目の部屋Noが重複しています。"));
    rows[2][rNo] = QStringLiteral("102");
    // One filled cell, even just the note, makes the row a room, and a room must have a number.
    rows[1][rNote] = QStringLiteral("備考だけ");
    f = Chk_TypeRoomNo(rows);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->row, 1);
    EXPECT_EQ(f->message, QStringLiteral("部屋№を入力してください。"));
    rows[1][rNo] = QStringLiteral("103");
    // The number is valid by now, so the check gets as far as the ceiling. Two decimal points make
    // it no number, and the finding names the column as well as the row.
    rows[1][rCeiling] = QStringLiteral("2.4.0");
    f = Chk_TypeRoomNo(rows);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->column, int(rCeiling));
    EXPECT_EQ(f->message, QStringLiteral("入力が不正です"));
}

TEST_P(TypeStoreTest, TypesAndTheRoomPositionOfAKey)
{
    // The name comes from the lookup passed in, keyed by the stored name code '001'. The loaded
    // code is padded to two places (" 5") and the count is trimmed ('  4' gives "4").
    const auto types = loadTypes(*db_, [](const QString& code) { return code == u"001" ? QStringLiteral("住戸A") : QString(); });
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].code, QStringLiteral(" 5"));
    EXPECT_EQ(types[0].name, QStringLiteral("住戸A"));
    EXPECT_EQ(types[0].count, QStringLiteral("4"));
    EXPECT_EQ(types[1].link(), 20);
    // The only room of the second type, but stored at position 2: the expected roomRow of 2 is the
    // stored position and not a count of the type's rooms.
    room(7, 20, 2, QStringLiteral("201"));
    const RoomPos p = Find_TypeRoomPos(*db_, 7);
    EXPECT_EQ(p.typeRow, 2);
    EXPECT_EQ(p.roomRow, 2);
    // A key with no room gives the first row of both grids, not an error or a zero, so a caller
    // can always select what it gets.
    const RoomPos none = Find_TypeRoomPos(*db_, 99);
    EXPECT_EQ(none.typeRow, 1);
    EXPECT_EQ(none.roomRow, 1);
}

TEST_P(TypeStoreTest, WallAreasFromThePerimeter)
{
    room(1, 10, 1, QStringLiteral("101"));
    room(2, 10, 2, QStringLiteral("102"), Value::null());
    // Room 1 has perimeter 20. The wall is (2.40 - 0.06) * 20 = 46.80, the skirting of 60 being
    // 0.06 of height; without taking the skirting off it is 2.40 * 20 = 48.00.
    const WallAreas w = Calc_TypeWallArea(*db_, 1, QStringLiteral("2.40"), QStringLiteral("60"));
    EXPECT_EQ(w.wall, platform::Currency::fromDouble(46.80));
    EXPECT_EQ(w.withoutSkirting, platform::Currency::fromDouble(48.00));
    // A null perimeter gives zero areas with no error. Comparing `scaled`, the raw integer, leaves
    // no room for rounding.
    const WallAreas none = Calc_TypeWallArea(*db_, 2, QStringLiteral("2.40"), QStringLiteral("60"));
    EXPECT_EQ(none.wall.scaled, 0);
    EXPECT_EQ(none.withoutSkirting.scaled, 0);
}

TEST_P(TypeStoreTest, SaveInsertsWithLinkAndDefaultsUpdatesAndRenumbers)
{
    // A formula row under キー１ 0 belongs to no room: it is the template that readMemoryDefaults
    // picks up and that the save copies to each new room.
    db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) VALUES (1, 0, 1, 'G', 'A*2', 0, ' ')"));
    room(5, 10, 1, QStringLiteral("101"));
    TypeRoomStore store(*db_, kMe);
    std::vector<RoomRow> rows = loadRooms(*db_, 10, {});
    rows[0][rCeiling] = QStringLiteral("2.40");
    rows[0][rSkirting] = QStringLiteral("60");
    // The grid is now 100, 101 (stored, key 5), a blank row, 102 and a row with only a class code.
    // The blank row must get neither a key nor a position, whereas the class code alone is enough
    // to make a room.
    rows.insert(rows.begin(), typed("100", "2.50", "100"));
    rows.push_back(RoomRow{});
    rows.push_back(typed("102"));
    RoomRow classOnly;
    classOnly[rClassCode] = QStringLiteral("  2");
    rows.push_back(classOnly);
    store.save({QStringLiteral("5"), 10}, rows, readMemoryDefaults(*db_));
    // New keys in grid order after the largest, written back to the rows.
    EXPECT_EQ(rows[0][rKey1], QStringLiteral("6"));
    EXPECT_EQ(rows[3][rKey1], QStringLiteral("7"));
    EXPECT_EQ(rows[4][rKey1], QStringLiteral("8"));
    EXPECT_EQ(col(6, QStringLiteral("天井")), QStringLiteral("  250"));
    EXPECT_EQ(col(6, QStringLiteral("巾木")), QStringLiteral("100"));
    // The floor code of a new room is the code of the type it is saved in, padded to two places,
    // and not something typed into the row.
    EXPECT_EQ(col(6, QStringLiteral("階ｺｰﾄﾞ1")), QStringLiteral(" 5"));
    EXPECT_EQ(col(8, QStringLiteral("部屋ＮＯ")), QStringLiteral("    "));
    EXPECT_EQ(col(8, QStringLiteral("仕上区分ｺｰﾄﾞ")), QStringLiteral("2"));
    // One link for the stored room and three for the new ones; a second link for room 5 would make
    // this 5.
    EXPECT_EQ(count(QStringLiteral("O_仕上TYPEﾘﾝｸ"), QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ = 10")), 4);
    EXPECT_EQ(count(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("タイプ区分 = 1 AND キー１ = 6 AND 記号 = 'G'")), 1);
    EXPECT_EQ(count(QStringLiteral("O_部屋形状TYPE"), QStringLiteral("部屋形状キー１ IN (6, 7, 8)")), 3);
    // The stored room: its wall areas from its perimeter.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 壁面積 FROM O_仕上拾D1TYPE WHERE キー１ = 5")).toDouble(), 46.80);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 壁巾木影響無 FROM O_仕上拾D1TYPE WHERE キー１ = 5")).toDouble(), 48.00);
    // Renumbered 1.. in grid order.
    EXPECT_EQ(order(10), (std::vector<std::pair<QString, long long>>{{"100", 1}, {"101", 2}, {"102", 3}, {"", 4}}));
}

TEST_P(TypeStoreTest, DeleteTakesEverythingAndHeldRoomsAreRefused)
{
    room(1, 10, 1, QStringLiteral("101"), Value(20), 3);
    room(2, 10, 2, QStringLiteral("102"));
    outline(3);
    line(1, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("A*B"));
    db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (1, 1, 1, 'G', 'A', 0)"));
    db_->execute(QStringLiteral("INSERT INTO O_部屋形状TYPE (部屋形状キー１, A) VALUES (1, 5)"));
    // Someone else has room 2 open.
    db_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET ＬＯＧＩＮ = '佐藤' WHERE キー１ = 2"));
    TypeRoomStore store(*db_, kMe);
    QString holder;
    // One held room refuses the whole request: room 1 is free, yet it is still there afterwards,
    // and `holder` tells the caller whom to name in the message.
    EXPECT_FALSE(store.deleteRooms({1, 2}, {1, 2}, false, &holder));
    EXPECT_EQ(holder, QStringLiteral("佐藤"));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D1TYPE")), 2);
    // The second list is the grid's keys in order, used to renumber what is left. It contains the
    // held room 2 and the delete still goes through, so only rooms to be deleted are checked for a
    // holder.
    ASSERT_TRUE(store.deleteRooms({1}, {1, 2}, false));
    // Tables without a condition are expected to be empty, as everything in them hung on room 1.
    // The outline goes as well, both head and coordinates.
    for (const char* t : {"O_仕上拾D1TYPE WHERE キー１ = 1", "O_仕上拾D9TYPE", "O_仕上TYPEﾘﾝｸ WHERE 仕上ﾘﾝｸｷｰ = 1", "ﾒﾓﾘ式物件",
                          "O_部屋形状TYPE", "O_ショット", "O_ショット座標"})
        EXPECT_EQ(count(QString::fromUtf8(t)), 0) << t;
    EXPECT_EQ(order(10), (std::vector<std::pair<QString, long long>>{{"102", 1}}));
}

TEST_P(TypeStoreTest, ClearedRoomsWithLinesAreNotLeft)
{
    room(1, 10, 1, QStringLiteral("101"));
    TypeRoomStore store(*db_, kMe);
    std::vector<RoomRow> rows = loadRooms(*db_, 10, {});
    // Empties the visible cells and leaves the row's key, which is how a user clears a room in the
    // grid. The key is all that still ties the row to its stored lines.
    for (int c = rNo; c <= rEditor; ++c)
        rows[0][size_t(c)].clear();
    EXPECT_TRUE(store.clearedRoomsOk(rows));
    line(1, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("1"));
    EXPECT_FALSE(store.clearedRoomsOk(rows));
}

TEST_P(TypeStoreTest, CopyCutAndPasteWithTheShotCopyOnAndOff)
{
    room(1, 10, 1, QStringLiteral("101"), Value(20), 4);
    room(2, 10, 2, QStringLiteral("102"));
    outline(4);
    line(1, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("A*B"));
    db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (1, 1, 1, 'G', 'A', 0)"));
    TypeRoomStore store(*db_, kMe);
    // The clipboard holds the room's own data, lines and memory formulas, so it can be pasted more
    // than once, here into two different types.
    Clipboard clip = store.copy({1});
    // Shot copy on: a new outline under a new code, before room 102 of type 2.
    store.paste({QStringLiteral("6"), 20}, clip, 0, true);
    EXPECT_EQ(col(3, QStringLiteral("ショットコード")), QStringLiteral("5"));
    EXPECT_EQ(col(3, QStringLiteral("階ｺｰﾄﾞ1")), QStringLiteral(" 6"));
    EXPECT_EQ(count(QStringLiteral("O_ショット座標"), QStringLiteral("ショットコード = 5")), 1);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("キー１ = 3")), 1);
    EXPECT_EQ(count(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("キー１ = 3 AND タイプ区分 = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("O_仕上TYPEﾘﾝｸ"), QStringLiteral("ﾀｲﾌﾟﾘﾝｸｷｰ = 20 AND 仕上ﾘﾝｸｷｰ = 3")), 1);
    // Shot copy off, before room 102 of its own type: no outline.
    store.paste({QStringLiteral("5"), 10}, clip, 2, false);
    EXPECT_EQ(col(4, QStringLiteral("ショットコード")), QStringLiteral("0"));
    EXPECT_EQ(order(10), (std::vector<std::pair<QString, long long>>{{"101", 1}, {"101", 2}, {"102", 3}}));

    // A cut is in its file before the delete and keeps the outline.
    const QString path = QDir(tempPath()).filePath(QStringLiteral("cut.json"));
    Clipboard cut;
    // {1, 4, 2} are the rooms of link 10 in their order at this point: the pasted room 4 stands
    // between 1 and 2.
    ASSERT_EQ(store.cut({1}, {1, 4, 2}, cut, path), takeoff::roomlist::CutOutcome::Cut);
    EXPECT_TRUE(QFile::exists(path));
    const auto back = takeoff::roomlist::readClipboard(path);
    ASSERT_TRUE(back && back->cutPending && back->rooms.size() == 1u);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D1TYPE"), QStringLiteral("キー１ = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("O_ショット"), QStringLiteral("ショットコード = 4")), 1);
    // paste takes the clipboard by reference and changes it, so it needs a copy that is not const.
    Clipboard restored = *back;
    store.paste({QStringLiteral("5"), 10}, restored, 0, true);
    // The room read back from the file is pasted under key 5 with its old outline code 4, although
    // the shot copy is on: a pending cut moves its outline. After that `cutPending` is off, so a
    // further paste no longer counts as the move.
    EXPECT_EQ(col(5, QStringLiteral("ショットコード")), QStringLiteral("4"));
    EXPECT_FALSE(restored.cutPending);
}

TEST_P(TypeStoreTest, AFailingWriteChangesNothing)
{
    room(1, 10, 1, QStringLiteral("101"));
    TypeRoomStore store(*db_, kMe);
    // Mid-paste: the rooms after the place are moved and the room written,
    // then its memory formulas cannot be.
    db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (1, 1, 1, 'G', 'A', 0)"));
    // The copy has to come before the table is dropped, as it reads the formulas that the paste
    // then fails to write.
    Clipboard clip = store.copy({1});
    db_->dropTable(QStringLiteral("ﾒﾓﾘ式物件"));
    EXPECT_THROW(store.paste({QStringLiteral("5"), 10}, clip, 1, false), platform::Error);
    EXPECT_FALSE(db_->inTransaction());
    // Room and position are as before, and no link row of the half-pasted room is left.
    EXPECT_EQ(order(10), (std::vector<std::pair<QString, long long>>{{"101", 1}}));
    EXPECT_EQ(count(QStringLiteral("O_仕上TYPEﾘﾝｸ")), 1);
    // Mid-save: the stored room is updated and the new one inserted, then
    // its shape row cannot be.
    std::vector<RoomRow> rows = loadRooms(*db_, 10, {});
    rows[0][rName] = QStringLiteral("変更");
    rows.push_back(typed("102"));
    db_->dropTable(QStringLiteral("O_部屋形状TYPE"));
    // The defaults are empty because the memory formula table is already gone; a default would
    // have to be written there.
    EXPECT_THROW(store.save({QStringLiteral("5"), 10}, rows, {}), platform::Error);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(col(1, QStringLiteral("部屋名称")).trimmed(), QStringLiteral("室101"));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D1TYPE")), 1);
    EXPECT_EQ(count(QStringLiteral("O_仕上TYPEﾘﾝｸ")), 1);
    EXPECT_TRUE(rows[1][rKey1].isEmpty()); // the caller's rows carry no key of a rolled-back insert
}

// A finish of the finish list with its branches, list keys from firstKey + 1.
void listFinish(platform::db::Connection& db, const QString& part, const QString& finish, int branches, int firstKey = 0)
{
    for (int e = 1; e <= branches; ++e)
        db.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                  "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称, 仕上名称, 規格名称, 単位, 罫線指示) "
                                  "VALUES ('B1', ?, 0, ?, ?, ?, ?, ?, '床', ?, '規格', '1', ?)"),
                   {Value(firstKey + e), Value(e), Value(part), Value(finish), Value(e == 1 ? part : QStringLiteral("   ")),
                    Value(e == 1 ? finish : QString(10, u' ')), Value(QStringLiteral("材料%1").arg(e)), Value(e == 1 ? 1 : 0)});
}

TEST_P(TypeStoreTest, FinishItemsLoadAndSaveKeepTheirLines)
{
    room(1, 10, 1, QStringLiteral("101"));
    listFinish(*db_, QStringLiteral("001"), QStringLiteral("0000000001"), 2);
    // Item 1 has two lines, matching the two branches in the list; item 2 has one line with finish
    // 99, which the list does not contain.
    line(1, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("3*4"));
    line(1, 1, 2, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("5"));
    line(1, 2, 1, QStringLiteral("002"), QStringLiteral("0000000099"), QStringLiteral("7"));
    const QMap<QString, QString> parts{{QStringLiteral("  1"), QStringLiteral("床")}};
    auto items = loadFinishItems(*db_, 1, parts, [](const QString& c) { return c == u"1" ? QStringLiteral("m2") : QString(); });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].row[fPart], QStringLiteral("床"));
    EXPECT_EQ(items[0].row[fCode], QStringLiteral("1"));
    EXPECT_EQ(items[0].row[fMaterial], QStringLiteral("材料1"));
    EXPECT_EQ(items[0].row[fUnit], QStringLiteral("m2"));
    EXPECT_TRUE(items[0].listed);
    EXPECT_FALSE(items[1].listed); // no line 1 in the finish list: shown red

    // The fault fixture: two rows share item key 1, an unmatched stored row,
    // and a new row; each kept run goes to one row, the others are new items.
    std::vector<FinishRow> rows{items[1].row, items[0].row, items[0].row, items[0].row, FinishRow{}};
    rows[3][fKey2] = QStringLiteral("9"); // names no stored item
    rows[4][fPartKey] = QStringLiteral("  1");
    rows[4][fCode] = QStringLiteral("1");
    TypeFinishStore(*db_).save(1, rows);
    auto rs = db_->query(QStringLiteral("SELECT キー２, キー３, 増減式, ＳＥＱＮＯ, 仕上名称, 罫線指示 FROM O_仕上拾D9TYPE "
                                        "WHERE キー１ = 1 ORDER BY キー２, キー３"));
    // Item, line, formula and ＳＥＱＮＯ. A null ＳＥＱＮＯ is read as an empty text and marks a line newly
    // made from the list, since a kept line brings its number with it.
    std::vector<std::tuple<int, int, QString, QString>> got;
    for (; !rs->eof(); rs->moveNext())
        got.emplace_back(rs->value(0).toInt(), rs->value(1).toInt(), rs->value(2).toDisplayText().trimmed(),
                         rs->value(3).isNull() ? QString() : rs->value(3).toDisplayText());
    const std::vector<std::tuple<int, int, QString, QString>> want{
        {1, 1, "7", "201"},                     // the unlisted item keeps its line and codes
        {2, 1, "3*4", "101"}, {2, 2, "5", "102"}, // the first row with key 1 takes its run
        {3, 1, "", ""},       {3, 2, "", ""},     // the second row with key 1: a new item
        {4, 1, "", ""},       {4, 2, "", ""},     // the unmatched row: a new item
        {5, 1, "", ""},       {5, 2, "", ""}};
    EXPECT_EQ(got, want);
    // The list has no finish 99 to take codes from, so the stored code has to survive the save
    // untouched.
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM O_仕上拾D9TYPE WHERE キー１ = 1 AND キー２ = 1")).toDisplayText(),
              QStringLiteral("0000000099"));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 変換係数 FROM O_仕上拾D9TYPE WHERE キー１ = 1 AND キー２ = 5 AND キー３ = 1")).toDisplayText(),
              QString(6, u' '));

    // Delete item 2 and renumber; copy item 1 and insert it before item 2.
    TypeFinishStore store(*db_);
    store.deleteItems(1, {2});
    // Nine lines less the two of item 2 leave seven, and items 3 to 5 move down to 2 to 4.
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("キー１ = 1")), 7);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT MAX(キー２) FROM O_仕上拾D9TYPE WHERE キー１ = 1")).toInt(), 4);
    // Several items copied: their lines in the order of the keys given (a key
    // twice, twice), each item's in its line order.
    {
        const QStringList& cols = takeoff::screen::lineColumns();
        const auto k2 = size_t(cols.indexOf(QStringLiteral("キー２"))), k3 = size_t(cols.indexOf(QStringLiteral("キー３")));
        QStringList keys;
        // Key 9 names no item and adds nothing. Item 3 has two lines and is asked for twice, item
        // 1 has one, which gives 2 + 1 + 2 = 5 entries.
        for (const auto& l : store.copy(1, {3, 1, 3, 9}))
            keys << l[k2].toDisplayText() + u'.' + l[k3].toDisplayText();
        EXPECT_EQ(keys, (QStringList{"3.1", "3.2", "1.1", "3.1", "3.2"}));
    }
    const TypeFinishCopy copied = store.copy(1, {1});
    ASSERT_EQ(copied.size(), 1u);
    store.insertCopied(1, 2, copied);
    rs = db_->query(QStringLiteral("SELECT キー２, 増減式 FROM O_仕上拾D9TYPE WHERE キー１ = 1 AND キー３ = 1 ORDER BY キー２"));
    QStringList formulas;
    for (; !rs->eof(); rs->moveNext())
        formulas << rs->value(0).toDisplayText() + QLatin1Char(':') + rs->value(1).toDisplayText().trimmed();
    // The copy sits at 2 with formula 7, and the three items behind it have moved up by one to 3,
    // 4 and 5.
    EXPECT_EQ(formulas, (QStringList{"1:7", "2:7", "3:", "4:", "5:"}));
}

// Every stored line of the table, every column with its value type, as
// sorted texts: what two saves leave is compared whole.
QStringList storedLines(platform::db::Connection& db)
{
    QStringList out;
    auto rs = db.query(QStringLiteral("SELECT * FROM O_仕上拾D9TYPE"));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const Value& v = rs->value(i);
            cells << QString::number(int(v.type())) + QLatin1Char(':') + (v.isNull() ? QString() : v.toDisplayText());
        }
        out << cells.join(QChar(0x1f));
    }
    out.sort();
    return out;
}

TEST_P(TypeStoreTest, FinishSaveStoresWhatADeleteAndInsertOfItsLinesStores)
{
    // Room 1 holds three items saved once from lines with formulas and
    // numbers; room 2 has a line the saves of room 1 leave alone; room 3 is empty.
    room(1, 10, 1, QStringLiteral("101"));
    room(2, 10, 2, QStringLiteral("102"));
    room(3, 10, 3, QStringLiteral("103"));
    // List keys are 11 and 12, 21 and 22, 31 to 33. Finish 3 has one branch more than the others,
    // so changing an item to it also changes how many lines the list offers.
    for (int f = 1; f <= 3; ++f)
        listFinish(*db_, QStringLiteral("001"), QStringLiteral("000000000%1").arg(f), f == 3 ? 3 : 2, f * 10);
    for (int k2 = 1; k2 <= 3; ++k2)
        for (int k3 = 1; k3 <= 2; ++k3)
            line(1, k2, k3, QStringLiteral("001"), QStringLiteral("000000000%1").arg(k2), QStringLiteral("%1*%2").arg(k2).arg(k3));
    line(2, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("9"));
    const QMap<QString, QString> parts{{QStringLiteral("  1"), QStringLiteral("床")}};
    // The rows as the grid would hold them, with their stored keys, so the save can tie each to
    // its lines. Rows from newRow have no keys and are saved as new items.
    const auto rowsOf = [&](long long key) {
        std::vector<FinishRow> r;
        for (const FinishItem& it : loadFinishItems(*db_, key, parts, {}))
            r.push_back(it.row);
        return r;
    };
    // This first save brings the hand-written lines to the form a save leaves. Without it the
    // "unchanged" case would differ from `start` through the test data alone.
    TypeFinishStore(*db_).save(1, rowsOf(1));
    const auto newRow = [](const char* code) {
        FinishRow r;
        r[fPartKey] = QStringLiteral("  1");
        r[fCode] = QString::fromLatin1(code);
        return r;
    };
    struct Case {
        const char* name;
        long long room;
        std::function<void(std::vector<FinishRow>&)> edit;
    };
    const Case cases[] = {
        {"unchanged", 1, [](std::vector<FinishRow>&) {}},
        {"one line changed", 1, [](std::vector<FinishRow>& r) { r[1][fCode] = QStringLiteral("3"); }},
        {"lines added", 1, [&](std::vector<FinishRow>& r) { r.push_back(newRow("2")); r.push_back(newRow("3")); }},
        {"removed", 1, [](std::vector<FinishRow>& r) { r.erase(r.begin() + 1); }},
        {"inserted before others", 1, [&](std::vector<FinishRow>& r) { r.insert(r.begin(), newRow("3")); }},
        {"all removed", 1, [](std::vector<FinishRow>& r) { r.clear(); }},
        {"into an empty room", 3, [&](std::vector<FinishRow>& r) { r = {newRow("1"), newRow("3")}; }},
    };
    const QStringList start = storedLines(*db_);
    const QStringList& lineCols = takeoff::screen::lineColumns();
    std::vector<std::vector<Value>> startRows;
    // Values are kept with their types and in the order of lineColumns, which the bulkInsert below
    // uses too; the two must stay the same list.
    for (auto rs = db_->query(QStringLiteral("SELECT %1 FROM O_仕上拾D9TYPE").arg(lineCols.join(u','))); !rs->eof(); rs->moveNext()) {
        startRows.emplace_back();
        for (int i = 0; i < rs->fieldCount(); ++i)
            startRows.back().push_back(rs->value(i));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same save twice from the same lines: once as it is, once with
        // every stored line of the room made unlike any line the save writes
        // (区分, which every line is written with), so that it deletes them
        // all and inserts every line anew: none of those is left.
        QStringList after[2];
        for (int fresh = 0; fresh < 2; ++fresh) {
            // Every pass starts from the same lines, those of the other rooms included, so no case
            // depends on the one before it.
            db_->execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE"));
            db_->bulkInsert(QStringLiteral("O_仕上拾D9TYPE"), lineCols, startRows);
            // The rows are read before 区分 is changed, so both passes edit and save the same input
            // and differ only in what the save finds stored.
            std::vector<FinishRow> rows = rowsOf(c.room);
            c.edit(rows);
            if (fresh)
                db_->execute(QStringLiteral("UPDATE O_仕上拾D9TYPE SET 区分 = 'ZZ' WHERE キー１ = ?"), {Value(c.room)});
            TypeFinishStore(*db_).save(c.room, rows);
            // Proves that the second pass really replaced every marked line; a surviving one would
            // mean it had not been written anew.
            EXPECT_EQ(count(QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("区分 = 'ZZ'")), 0);
            after[fresh] = storedLines(*db_);
        }
        EXPECT_EQ(after[0], after[1]);
        // `name` is a plain character pointer, so == on it would compare addresses; the
        // string_view compares the text.
        if (std::string_view(c.name) == "unchanged") {
            EXPECT_EQ(after[0], start);
        }
    }
}

TEST_P(TypeStoreTest, AFailingFinishSaveKeepsTheLines)
{
    room(1, 10, 1, QStringLiteral("101"));
    line(1, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("3*4"));
    std::vector<FinishRow> rows(1);
    rows[0][fPartKey] = QStringLiteral("  1");
    rows[0][fCode] = QStringLiteral("1");
    // The keys name the stored item 1, so this save would rewrite the line checked below rather
    // than only add to the room.
    rows[0][fKey1] = QStringLiteral("1");
    rows[0][fKey2] = QStringLiteral("1");
    db_->dropTable(QStringLiteral("O_仕上ﾘｽﾄB1"));
    // The save cannot do without the finish list. Whatever it had done by the time that fails must
    // be undone, formula included.
    EXPECT_THROW(TypeFinishStore(*db_).save(1, rows), platform::Error);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("キー１ = 1 AND 増減式 = '3*4'")), 1);
}

TEST_P(TypeStoreTest, DimensionCheckByTheRoomListScanner)
{
    room(1, 10, 1, QStringLiteral("101"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET 最大寸法Ｘ = '     ', 周長 = 20 WHERE キー１ = 1"));
    struct Case {
        const char* formula;
        bool passes;
    };
    // A is 0 (no X dimension); E, E1, 'E, E_1 and AXB do not name A.
    const Case cases[] = {{"A*E", false}, {"2E", true}, {"E1", true}, {"'E", true}, {"E_1", true}, {"AXB", true}};
    // Loaded after the update, so the grid row shows the same blank X dimension as the database.
    std::vector<RoomRow> rows = loadRooms(*db_, 10, {});
    for (const Case& c : cases) {
        // One formula at a time: a line left from an earlier case, such as "A*E", would fail all
        // that follow.
        db_->execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE"));
        line(1, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QString::fromUtf8(c.formula));
        const auto f = Chk_TypeHeyaSunpo(*db_, rows);
        EXPECT_EQ(!f, c.passes) << c.formula;
        if (f) {
            EXPECT_EQ(f->message, QStringLiteral("増減式に部屋寸法記号を使用しているため、") + QChar(13)
                                      + QStringLiteral("1行目の部屋寸法を入力してください。"));
        }
    }
    // M is 0 when the ceiling is 0.1 and the skirting 150.
    const auto v = typeRoomValues(*db_, 1, QStringLiteral("0.1"), QStringLiteral("150"));
    EXPECT_EQ(v[8].scaled, 0);
    EXPECT_NE(v[9].scaled, 0);
    // A memory formula naming A fails with the memory wording.
    db_->execute(QStringLiteral("DELETE FROM O_仕上拾D9TYPE"));
    // The line names only G. The check has to follow G to its memory formula A+1 to find the
    // missing A, hence the other wording.
    line(1, 1, 1, QStringLiteral("001"), QStringLiteral("0000000001"), QStringLiteral("G*2"));
    db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (1, 1, 1, 'G', 'A+1', 0)"));
    const auto f = Chk_TypeHeyaSunpo(*db_, rows);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->message.startsWith(QStringLiteral("メモリ式に部屋寸法記号を使用しているため、")));
}

} // namespace

// Bodies written with TEST_P run only for a suite that is instantiated with parameters. The
// TypeRoomForms tests are plain TEST, need no database and do not depend on this line.
TEV_DB_TEST_SUITE(TypeStoreTest);

} // namespace type_rooms_test
