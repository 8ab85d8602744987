// The room store on both backends: the rows of the grid and the stored
// texts, the save with new keys, re-dimensioning and renumbering, the one
// delete of a room with all that belongs to it, copy, cut and paste, and
// that a failing command leaves the database as it was.
#include "app/schema/takeoff_tables.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"
#include "takeoff/roomlist/room_clipboard.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/roomcalc/memory_cal.h"

#include <QDir>

namespace roomlist_store_test {

using namespace takeoff::roomlist;
using platform::Currency;
using platform::Value;

namespace {

const QString kMe = QStringLiteral("田中");

class RoomStoreTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's take-off tables, made one by one once and copied for
        // each test.
        if (!setUpMadeOnce(QStringLiteral("room-store"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_物件"));
                for (const auto& t : schema::takeoffTables())
                    db->createTable(t);
            }))
            return;
        db_ = connect(QStringLiteral("Q80_物件"));
        store_ = std::make_unique<RoomStore>(*db_, kMe);
    }
    // A stored room: key, category position, floor, room number, X and Y texts.
    void room(long long key, long long key2, const QString& floor, const QString& no, const QString& x = QStringLiteral("  500"),
              const QString& y = QStringLiteral("  400"), long long shot = 0)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ) "
                                    "VALUES ('D1', ?, ?, ?, ?, '  ', ?, ?, ?, ?, '  240', ' 60', ' ', ?, 0)"),
                     {Value(key), Value(key2), Value(key2), Value(floor), Value(no.rightJustified(4)),
                      Value(QStringLiteral("部屋") + no), Value(x), Value(y), Value(shot)});
    }
    void belongings(long long key, long long shot = 0)
    {
        for (int k3 = 1; k3 <= 2; ++k3)
            db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 増減式, 仕上名称) "
                                        "VALUES ('D9', ?, ?, 1, ?, 'A*B', '床')"),
                         {Value(key), Value(key), Value(k3)});
        db_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (0, ?, 1, 'G', 'A*2', 10)"),
                     {Value(key)});
        db_->execute(QStringLiteral("INSERT INTO O_部屋形状 (部屋形状キー１, A, B, C, D) VALUES (?, 5, 4, 5, 4)"), {Value(key)});
        db_->execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, X方向, Y方向, 面積, 周長) VALUES (?, 1, 'ma', '50', '50', 0.25, 2)"),
                     {Value(key)});
        if (shot) {
            db_->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長) VALUES (?, 12, 14)"), {Value(shot)});
            db_->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ) VALUES (?, 1, 'aa', 3)"), {Value(shot)});
            db_->execute(QStringLiteral("INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積) VALUES (?, 1, 6)"), {Value(shot)});
        }
    }
    long long count(const QString& table, const QString& where = {}, const platform::db::Params& p = {})
    {
        return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where), p)
            .toInt();
    }
    Value col(long long key, const QString& column)
    {
        return db_->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(key)});
    }
    Currency money(long long key, const QString& column)
    {
        const Value v = col(key, column);
        return v.isNull() ? Currency{} : Currency::fromDouble(v.toDouble());
    }
    // The keys of a category in キー２ order with their キー２.
    std::vector<std::pair<long long, long long>> order(int category)
    {
        std::vector<std::pair<long long, long long>> r;
        auto rs = db_->query(QStringLiteral("SELECT キー１, キー２ FROM O_仕上拾Ｄ１ WHERE ") + categoryCondition(category)
                             + QStringLiteral(" ORDER BY キー２"));
        for (; !rs->eof(); rs->moveNext())
            r.emplace_back(rs->value(0).toInt(), rs->value(1).toInt());
        return r;
    }
    Row newRow(const QString& floor, const QString& no, const QString& x, const QString& y, const QString& ceiling = {},
               const QString& skirting = {}, const QString& type = {})
    {
        Row r;
        r[cFloor1] = floor;
        r[cRoomNo] = no;
        r[cName] = QStringLiteral("室") + no;
        r[cX] = x;
        r[cY] = y;
        r[cCeiling] = ceiling;
        r[cSkirting] = skirting;
        r[cType] = type;
        return r;
    }

    std::unique_ptr<platform::db::Connection> db_;
    std::unique_ptr<RoomStore> store_;
};

Currency cur(double d)
{
    return Currency::fromDouble(d);
}

} // namespace

TEST_P(RoomStoreTest, LoadShowsStoredTextsAndSaveKeepsThem)
{
    EXPECT_TRUE(store_->load(Interior).empty());
    room(7, 1, QStringLiteral(" 1"), QStringLiteral("101"), QStringLiteral("  350"), QStringLiteral("     "));
    auto rows = store_->load(Interior);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][cFloor1], QStringLiteral(" 1"));
    EXPECT_EQ(rows[0][cRoomNo], QStringLiteral("101"));
    EXPECT_EQ(rows[0][cX], QStringLiteral("3.50"));
    EXPECT_EQ(rows[0][cY], QString());
    EXPECT_EQ(rows[0][cCeiling], QStringLiteral("2.40"));
    EXPECT_EQ(rows[0][cSkirting], QStringLiteral(" 60"));
    EXPECT_EQ(rows[0][cKey1], QStringLiteral("7"));
    store_->save(Interior, rows);
    EXPECT_EQ(col(7, QStringLiteral("最大寸法Ｘ")).toDisplayText(), QStringLiteral("  350"));
    EXPECT_EQ(col(7, QStringLiteral("最大寸法Ｙ")).toDisplayText(), QStringLiteral("     "));
    EXPECT_EQ(col(7, QStringLiteral("部屋ＮＯ")).toDisplayText(), QStringLiteral(" 101"));
    EXPECT_EQ(col(7, QStringLiteral("備考")).toDisplayText(), QString(50, QLatin1Char(' ')));
}

TEST_P(RoomStoreTest, SaveGivesKeysRedimensionsAndNumbersByBand)
{
    // Three new interior rooms in an empty table get keys 1, 2, 3.
    std::vector<Row> rows = {newRow(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3.60"), QStringLiteral("2.70"),
                                    QStringLiteral("2.40"), QStringLiteral("60")),
                             Row{}, newRow(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5.00"), QStringLiteral("4.00")),
                             newRow(QStringLiteral("1"), QStringLiteral("3"), QString(), QString())};
    store_->save(Interior, rows);
    EXPECT_EQ(order(Interior), (std::vector<std::pair<long long, long long>>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(money(1, QStringLiteral("床面積")), cur(9.72));
    EXPECT_EQ(money(1, QStringLiteral("周長")), cur(12.6));
    EXPECT_EQ(money(1, QStringLiteral("壁面積")), cur(29.48));
    EXPECT_EQ(money(1, QStringLiteral("壁巾木影響無")), cur(30.24));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT B FROM O_部屋形状 WHERE 部屋形状キー１ = 1")).toDouble(), 2.7);
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 1")), 1);

    // An exterior pitched roof 10 × 8, run 10, rise 4: k 1.08.
    std::vector<Row> ext = {newRow({}, QStringLiteral("1"), QStringLiteral("10.00"), QStringLiteral("8.00"),
                                   QStringLiteral("10.00"), QStringLiteral("4.00"), QStringLiteral("6"))};
    store_->save(Exterior, ext);
    EXPECT_EQ(order(Exterior), (std::vector<std::pair<long long, long long>>{{4, 10001}}));
    EXPECT_EQ(col(4, QStringLiteral("階ｺｰﾄﾞ1")).toDisplayText(), QStringLiteral("GG"));
    EXPECT_EQ(col(4, QStringLiteral("巾木")).toDisplayText(), QStringLiteral("  400"));
    EXPECT_EQ(money(4, QStringLiteral("床面積")), cur(86.4));
    EXPECT_EQ(money(4, QStringLiteral("周長")), cur(37.6));

    // A diagonal cut stored on room 1 is kept and re-dimensioned with the new X.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 左上形状 = 2, 左上X = 0.9, 左上Y = 1.2 WHERE キー１ = 1"));
    rows = store_->load(Interior);
    store_->save(Interior, rows);
    EXPECT_EQ(money(1, QStringLiteral("床面積")), cur(9.18));
    EXPECT_EQ(money(1, QStringLiteral("周長")), cur(12.0));
    EXPECT_EQ(money(1, QStringLiteral("左上Z")), cur(1.5));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT E FROM O_部屋形状 WHERE 部屋形状キー１ = 1")).toDouble(), 1.5);

    // Emptying a row deletes the room; the others close up.
    rows = store_->load(Interior);
    for (int c = cClass; c <= cEditor; ++c)
        rows[0][size_t(c)].clear();
    store_->save(Interior, rows);
    EXPECT_EQ(order(Interior), (std::vector<std::pair<long long, long long>>{{2, 1}, {3, 2}}));
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 1")), 0);

    // Many new rooms at once (more than one statement's keys): each gets
    // its rectangle, a shape row left behind under a key it is given is
    // replaced, and a shot room gets none.
    db_->execute(QStringLiteral("INSERT INTO O_部屋形状 (部屋形状キー１, B) VALUES (7, 99)"));
    rows = store_->load(Interior);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r[cFloor1].trimmed().isEmpty(); }), rows.end());
    const size_t before = rows.size();
    for (int i = 0; i < 450; ++i)
        rows.push_back(newRow(QStringLiteral("2"), QString::number(i + 1), QStringLiteral("3.00"), QString::number(1 + i % 5) + QStringLiteral(".00")));
    rows[before + 295][cShot] = QStringLiteral("5");
    store_->save(Interior, rows);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("キー１ >= 5")), 450);
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ >= 5")), 449);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT B FROM O_部屋形状 WHERE 部屋形状キー１ = 7")).toDouble(), 3.0);
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 300")), 0);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT A FROM O_部屋形状 WHERE 部屋形状キー１ = 454")).toDouble(), 3.0);
    EXPECT_EQ(money(454, QStringLiteral("床面積")), cur(15.0));
}

TEST_P(RoomStoreTest, StoredShapeOverTwentySidesIsNamedAndLeft)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"), QStringLiteral(" 2000"), QStringLiteral(" 2000"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 左上形状 = 1, 右上形状 = 1, 右下形状 = 1, 左下形状 = 1, 上中形状 = 1, "
                                "下中形状 = 1, 左中形状 = 1, 右中形状 = 1, 床面積 = 123 WHERE キー１ = 1"));
    db_->execute(QStringLiteral("INSERT INTO O_部屋形状 (部屋形状キー１, A) VALUES (1, 7)"));
    const SaveResult r = store_->save(Interior, store_->load(Interior));
    ASSERT_EQ(r.tooManySides.size(), 1);
    EXPECT_TRUE(r.tooManySides[0].contains(QStringLiteral("部屋1")));
    EXPECT_EQ(money(1, QStringLiteral("床面積")), cur(123));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT A FROM O_部屋形状 WHERE 部屋形状キー１ = 1")).toDouble(), 7);
}

TEST_P(RoomStoreTest, DeleteTakesEverythingAndKeysAreNotReused)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    room(2, 2, QStringLiteral(" 1"), QStringLiteral("2"), QStringLiteral("  500"), QStringLiteral("  400"), 3);
    belongings(2, 3);
    // Held by another login: refused, nothing deleted.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '佐藤' WHERE キー１ = 1"));
    EXPECT_FALSE(store_->deleteRooms(Interior, {2, 1}, false));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 2);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９")), 2);

    EXPECT_TRUE(store_->deleteRooms(Interior, {2}, false));
    for (const QString& t : {QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("O_部屋形状"),
                             QStringLiteral("O_柱型"), QStringLiteral("O_ショット"), QStringLiteral("O_ショット座標"),
                             QStringLiteral("O_ショット三角形")})
        EXPECT_EQ(count(t), 0) << t.toStdString();
    // The next room takes the largest key + 1 = 2 and inherits nothing.
    auto rows = store_->load(Interior);
    rows.push_back(newRow(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("3.00"), QStringLiteral("3.00")));
    store_->save(Interior, rows);
    EXPECT_EQ(col(2, QStringLiteral("部屋ＮＯ")).toDisplayText(), QStringLiteral("   9"));
    EXPECT_EQ(count(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("キー１ = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("O_柱型"), QStringLiteral("柱型キー１ = 2")), 0);
}

TEST_P(RoomStoreTest, AFailingCommandChangesNothing)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    room(2, 2, QStringLiteral(" 1"), QStringLiteral("2"));
    belongings(1);
    Clipboard clip = store_->copy({1});
    auto rows = store_->load(Interior);
    rows[0][cName] = QStringLiteral("変更");
    rows.push_back(newRow(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3.00"), QStringLiteral("3.00")));
    // Mid-save: the first room is written, then its shape row cannot be.
    db_->dropTable(QStringLiteral("O_部屋形状"));
    EXPECT_THROW(store_->save(Interior, rows), platform::Error);
    EXPECT_FALSE(db_->inTransaction());
    EXPECT_EQ(col(1, QStringLiteral("部屋名称")).toDisplayText().trimmed(), QStringLiteral("部屋1"));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 2);
    EXPECT_EQ(rows[0][cName], QStringLiteral("変更")); // the caller's rows are untouched
    // Mid-paste: the following rooms are moved and the room written, then its memory formulas fail.
    db_->dropTable(QStringLiteral("ﾒﾓﾘ式物件"));
    EXPECT_THROW(store_->paste(Interior, clip, 1, false), platform::Error);
    EXPECT_EQ(order(Interior), (std::vector<std::pair<long long, long long>>{{1, 1}, {2, 2}}));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９")), 2);
}

TEST_P(RoomStoreTest, PasteInsertsBeforeARoomAndInEmptyBands)
{
    for (int k = 1; k <= 6; ++k)
        room(k, k, QStringLiteral(" 1"), QString::number(k));
    belongings(2);
    Clipboard clip = store_->copy({2, 3});
    ASSERT_EQ(clip.rooms.size(), 2u);
    EXPECT_EQ(store_->paste(Interior, clip, 5, false), PasteOutcome::Pasted);
    // Keys 7 and 8 at キー２ 5 and 6; the rooms from 5 on move by two.
    EXPECT_EQ(order(Interior), (std::vector<std::pair<long long, long long>>{
                                   {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 5}, {8, 6}, {5, 7}, {6, 8}}));
    EXPECT_EQ(col(7, QStringLiteral("連番")).toInt(), 5);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = 7 AND 連番Ｄ１ = 7 AND 連番Ｄ９ = 0 AND 枝番 = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("キー１ = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("O_柱型"), QStringLiteral("柱型キー１ = 7")), 1);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT A FROM O_部屋形状 WHERE 部屋形状キー１ = 7")).toDouble(), 5);
    // Into the empty exterior band, appended: 10001, floor GG.
    EXPECT_EQ(store_->paste(Exterior, clip, 0, false), PasteOutcome::Pasted);
    EXPECT_EQ(order(Exterior), (std::vector<std::pair<long long, long long>>{{9, 10001}, {10, 10002}}));
    EXPECT_EQ(col(9, QStringLiteral("階ｺｰﾄﾞ1")).toDisplayText(), QStringLiteral("GG"));
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 9")), 0);
    // Interior rooms into the miscellaneous list are refused.
    EXPECT_EQ(store_->paste(Misc, clip, 0, false), PasteOutcome::OtherIntoMisc);
    EXPECT_EQ(pasteMessage(PasteOutcome::OtherIntoMisc),
              QStringLiteral("内･外部の部屋を 雑の部屋に 行挿入(ｺﾋﾟｰ)することはできません."));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 10);

    // Rooms after the insertion point are closed up behind the pasted ones:
    // a gap in their numbers does not stay.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET キー２ = 20, 連番 = 20 WHERE キー１ = 6"));
    EXPECT_EQ(store_->paste(Interior, clip, 5, false), PasteOutcome::Pasted);
    EXPECT_EQ(order(Interior), (std::vector<std::pair<long long, long long>>{
                                   {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 5}, {8, 6}, {11, 7}, {12, 8}, {5, 9}, {6, 10}}));
    EXPECT_EQ(col(6, QStringLiteral("連番")).toInt(), 10);

    // Under the formula check a copied line with a formula carries the line
    // total "エラー", one without a blank; the item total stays as stored.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 行計 = '12.5', 計 = '25' WHERE キー１ = 2"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 増減式, 行計) "
                                "VALUES ('D9', 2, 2, 1, 3, '  ', '0')"));
    store_->setMarkCopiedTotals(true);
    Clipboard marked = store_->copy({2});
    ASSERT_EQ(marked.rooms.size(), 1u);
    QStringList totals;
    for (const auto& line : marked.rooms[0].lines)
        totals << line.at(QStringLiteral("行計")).toDisplayText() + u'/' + line.at(QStringLiteral("計")).toDisplayText().trimmed();
    EXPECT_EQ(totals, (QStringList{"エラー/25", "エラー/25", " /"}));
}

TEST_P(RoomStoreTest, PastedKeysOfAnEmptyTableStartAtTwo)
{
    room(5, 1, QStringLiteral(" 1"), QStringLiteral("1"));
    room(6, 2, QStringLiteral(" 1"), QStringLiteral("2"));
    Clipboard clip = store_->copy({5, 6});
    ASSERT_TRUE(store_->deleteRooms(Interior, {5, 6}, false));
    EXPECT_EQ(store_->paste(Interior, clip, 0, false), PasteOutcome::Pasted);
    EXPECT_EQ(order(Interior), (std::vector<std::pair<long long, long long>>{{2, 1}, {3, 2}}));
}

TEST_P(RoomStoreTest, ShotOutlinesOnCopyAndCut)
{
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"), QStringLiteral("  500"), QStringLiteral("  400"), 4);
    belongings(1, 4);
    db_->execute(QStringLiteral("DELETE FROM O_部屋形状"));
    Clipboard clip = store_->copy({1});
    // Copy with the shot copy on: a new code 5 with its own rows.
    ASSERT_EQ(store_->paste(Interior, clip, 0, true), PasteOutcome::Pasted);
    EXPECT_EQ(col(2, QStringLiteral("ショットコード")).toInt(), 5);
    for (const QString& t : {QStringLiteral("O_ショット"), QStringLiteral("O_ショット座標"), QStringLiteral("O_ショット三角形")})
        EXPECT_EQ(count(t, QStringLiteral("ショットコード = 5")), 1) << t.toStdString();
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 2")), 0);
    // With it off: no outline, a shape row of zeros.
    Clipboard again = store_->copy({1});
    ASSERT_EQ(store_->paste(Interior, again, 0, false), PasteOutcome::Pasted);
    EXPECT_EQ(col(3, QStringLiteral("ショットコード")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("O_部屋形状"), QStringLiteral("部屋形状キー１ = 3 AND A = 0")), 1);

    // Cut and paste keeps the outline of the cut room; a program killed in
    // between leaves the cut in its file.
    const QString path = cutFilePath(tempPath(), kMe, QStringLiteral("Q80_物件"));
    Clipboard cut;
    ASSERT_EQ(cutRooms(*store_, Interior, {1}, cut, path), CutOutcome::Cut);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("キー１ = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("O_ショット"), QStringLiteral("ショットコード = 4")), 1);
    const auto restored = readClipboard(path);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->cutPending);
    Clipboard fromFile = *restored;
    ASSERT_EQ(store_->paste(Interior, fromFile, 0, true), PasteOutcome::Pasted);
    dropCutFile(path);
    EXPECT_FALSE(fromFile.cutPending);
    EXPECT_EQ(col(4, QStringLiteral("ショットコード")).toInt(), 4);
    EXPECT_EQ(count(QStringLiteral("O_ショット座標"), QStringLiteral("ショットコード = 4")), 1);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("キー１ = 4")), 2);
    EXPECT_EQ(count(QStringLiteral("ﾒﾓﾘ式物件"), QStringLiteral("キー１ = 4")), 1);
    store_->finishCut(fromFile); // nothing pending: the outline stays
    EXPECT_EQ(count(QStringLiteral("O_ショット"), QStringLiteral("ショットコード = 4")), 1);
    EXPECT_FALSE(QFile::exists(path));

    // A cut finished without a paste deletes the kept outline.
    Clipboard cut2;
    ASSERT_EQ(cutRooms(*store_, Interior, {4}, cut2, path), CutOutcome::Cut);
    store_->finishCut(cut2);
    EXPECT_EQ(count(QStringLiteral("O_ショット"), QStringLiteral("ショットコード = 4")), 0);
}

TEST_P(RoomStoreTest, TheBatchReadsTheSidesTheListWrote)
{
    // A room saved by the list: its shape row holds the walk of its cut-outs.
    room(1, 1, QStringLiteral(" 1"), QStringLiteral("1"), QStringLiteral("  360"), QStringLiteral("  270"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 左上形状 = 2, 左上X = 0.9, 左上Y = 1.2 WHERE キー１ = 1"));
    store_->save(Interior, store_->load(Interior));
    // A room without a shape row (written elsewhere): the walk of its room row.
    room(2, 2, QStringLiteral(" 1"), QStringLiteral("2"), QStringLiteral("  360"), QStringLiteral("  270"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 左上形状 = 2, 左上X = 0.9, 左上Y = 1.2 WHERE キー１ = 2"));
    for (long long key : {1, 2}) {
        D9_Cal::Context ctx;
        D9_Cal::MemorySiki siki;
        ASSERT_TRUE(D9_Cal::Heya_DataSet(*db_, ctx, siki, double(key), true, 1, {}));
        const double want[] = {1.5, 2.7, 2.7, 3.6, 1.5, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(ctx.Heya_Hen[i], cur(want[i])) << "room " << key << " side " << char('a' + i);
    }
}

TEV_DB_TEST_SUITE(RoomStoreTest);

} // namespace roomlist_store_test
