/*
 * Gives a room that names another room as its source that room's take-off lines, in the finish,
 * type and timber tables. MotoHeya_Main walks the rooms of each table pair in キー１ order and fills
 * a MotoHeyaRec from the row. findIn looks the source up in the list from searchOrder and puts its
 * 連番 in rec.sourceSeq, which the copy functions then read by, so a search has to come before a
 * copy. Tables with a found source are renumbered at the end through eda_no_set.
 * MotoHeya_CopyMemory stands apart from that run and copies memory formulas between two rooms
 * already set in the record.
 */
#include "takeoff/expand/moto_heya.h"

#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "platform/messages.h"

#include <algorithm>

namespace motoHeya {

using platform::Error;
using platform::Value;
using platform::db::Params;

namespace {

using cell_text::blank;
using cell_text::rtrimmed;
using platform::fieldtext::text;



// Only half-width blanks (or nothing).

bool same(const Value& a, const Value& b) { return rtrimmed(text(a)) == rtrimmed(text(b)); }

// Rolls back the caller's work when a step fails.
class Trans {
public:
    // Takes the transaction on itself only when none is open. Inside a caller's transaction begin,
    // commit and rollback all stay with the caller, and an error simply passes through.
    explicit Trans(Connection& db) : db_(db), own_(!db.inTransaction())
    {
        if (own_)
            db_.beginWriteTrans();
    }
    void commit()
    {
        if (own_)
            db_.commitTrans();
        // Reached only after a commit that did not throw. A failed commit leaves own_ set, so the
        // destructor still rolls back.
        own_ = false;
    }
    ~Trans()
    {
        if (own_) {
            // The destructor may run while another error is on its way out; a second one escaping
            // here would end the program, so a failed rollback is swallowed.
            try {
                db_.rollbackTrans();
            } catch (const Error&) {
            }
        }
    }

private:
    Connection& db_;
    bool own_;
};

// One table pair with its column names. The finish and type tables spell the number columns with
// full-width ＮＯ, the timber table with half-width NO, so the names travel with the pass.
struct Pass {
    QString rooms, lines, roomNoCol, sourceNoCol;
    bool timber;
};

int position(const FloorList& floors, const QString& code)
{
    for (const FloorEntry& f : floors)
        if (f.code == code)
            return f.position;
    // 0 stands for a code that is not in the list; MotoHeya_Main reads a second floor with
    // position 0 as no second floor.
    return 0;
}

// The columns of a finish line that are copied unchanged.
const QStringList& copiedD9()
{
    // The order counts: the rows are read and bound again by position. キー３ is copied as it is
    // while キー２ is left out, because MotoHeya_CopyD9 numbers it anew.
    static const QStringList cols = {
        QStringLiteral("区分"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), QStringLiteral("仕上部位ｺｰﾄﾞ"),
        QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
        QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("振替科目"), QStringLiteral("資料有無"), QStringLiteral("集計ｺｰﾄﾞ"),
        QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"), QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称"),
        QStringLiteral("単位"), QStringLiteral("変換係数"), QStringLiteral("集計先部位ｺｰﾄﾞ"), QStringLiteral("メモ"),
        QStringLiteral("自動演算"), QStringLiteral("増減式"), QStringLiteral("行計"), QStringLiteral("計"), QStringLiteral("罫線指示"),
        QStringLiteral("ﾏｲﾅｽ部位"), QStringLiteral("ﾏｲﾅｽ仕上"), QStringLiteral("ﾏｲﾅｽ仕上計"), QStringLiteral("合成ﾌﾗｸﾞ"),
        QStringLiteral("結合ﾌﾗｸﾞ"), QStringLiteral("キー３")};
    return cols;
}

const QStringList& copiedE9()
{
    // Holds none of the line's keys or running numbers; MotoHeya_CopyE9 appends those five columns
    // after these, in the order it binds them.
    static const QStringList cols = {
        QStringLiteral("区分"), QStringLiteral("木材振替科目"), QStringLiteral("木材場所ｺｰﾄﾞ"), QStringLiteral("木材名称ｺｰﾄﾞ科目"),
        QStringLiteral("木材名称ｺｰﾄﾞ材料"), QStringLiteral("木材規格ｺｰﾄﾞ科目"), QStringLiteral("木材規格ｺｰﾄﾞ規格"), QStringLiteral("集計コード"),
        QStringLiteral("メモ"), QStringLiteral("木材単位"), QStringLiteral("木材寸法縦"), QStringLiteral("木材寸法横"),
        QStringLiteral("木材寸法長"), QStringLiteral("個所"), QStringLiteral("余長個所"), QStringLiteral("塗装振替科目"),
        QStringLiteral("塗装名称ｺｰﾄﾞ科目"), QStringLiteral("塗装名称ｺｰﾄﾞ材料"), QStringLiteral("塗装規格ｺｰﾄﾞ分類"),
        QStringLiteral("塗装規格ｺｰﾄﾞ規格"), QStringLiteral("塗装集計コード"), QStringLiteral("形状"), QStringLiteral("塗装単位"),
        QStringLiteral("指示"), QStringLiteral("塗装寸法長"), QStringLiteral("塗装寸法高"), QStringLiteral("SEQNO"),
        QStringLiteral("木材場所名称"), QStringLiteral("木材材料名称"), QStringLiteral("木材規格名称"), QStringLiteral("塗装名称"),
        QStringLiteral("塗装規格名称"), QStringLiteral("長さ計"), QStringLiteral("材積"), QStringLiteral("塗装数量")};
    return cols;
}

using Row = std::vector<Value>;

// Reads the whole result into memory, so the callers can delete from and insert into the same
// table afterwards without a recordset still open on it.
std::vector<Row> readRows(Connection& db, const QString& sql, const Params& params)
{
    std::vector<Row> rows;
    for (auto rs = db.query(sql, params); !rs->eof(); rs->moveNext()) {
        Row r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r.push_back(rs->value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

// One placeholder per column: for the columns a and b of T it gives INSERT INTO T (a, b) VALUES
// (?, ?). The parameters must follow the order of cols.
QString insertSql(const QString& table, const QStringList& cols)
{
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QLatin1String(", ")) +
           QStringLiteral(") VALUES (") + QStringList(cols.size(), QStringLiteral("?")).join(QLatin1String(", ")) + u')';
}

// Null and empty both count as 0, so a caller that has to tell Null from 0 must test for it
// separately, as the キー２ comparison in MotoHeya_CopyD9 does.
double valueNumber(const Value& v)
{
    return (v.isNull() || v.isEmpty()) ? 0.0 : v.toDouble();
}

// The search of both kinds of pass over rooms in a given order.
bool findIn(const std::vector<Row>& rooms, MotoHeyaRec& rec)
{
    // Row: 階ｺｰﾄﾞ1, 部屋NO, 元の部屋部屋NO, 元の部屋階, 連番
    const Value floor(rec.floorCode), no(rec.roomNo), src(rec.sourceRoomNo);
    // The room is found by floor, number and the source number it names, trailing blanks ignored.
    // With several equal rows the first in the list counts, and its place decides which sources
    // lie before it.
    qsizetype own = -1;
    for (qsizetype i = 0; i < qsizetype(rooms.size()) && own < 0; ++i)
        if (same(rooms[i][0], floor) && same(rooms[i][1], no) && same(rooms[i][2], src))
            own = i;
    if (own < 0 || blank(rooms[own][2]))
        return true;
    qsizetype found = -1;
    // The source floor comes from the room's own row, not from rec. With 1/101 at index 0 and
    // 2/201 naming it at index 1, found is 0 and own is 1, so the source is taken; in the reverse
    // order the room is left alone.
    for (qsizetype i = 0; i < qsizetype(rooms.size()) && found < 0; ++i)
        if (same(rooms[i][1], rooms[own][2]) && same(rooms[i][0], rooms[own][3]))
            found = i;
    // A source must come before the room; a room never is its own source.
    if (found < 0 || found >= own)
        return true;
    // The record is written on this path alone; when the result is true, sourceSeq still holds
    // what the caller had in it.
    rec.sourcesRoomNo = text(rooms[found][1]);
    rec.sourceSeq = valueNumber(rooms[found][4]);
    return false;
}

} // namespace

// The rooms of a pass in the search's order: floor code, then room number
// as texts (finish and type), or as stored (timber).
std::vector<Row> searchOrder(Connection& db, const QString& roomTable, bool timber)
{
    std::vector<Row> rooms = readRows(db,
                                      timber ? QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO, 元の部屋部屋NO, 元の部屋階, 連番 FROM O_木材拾E1 ORDER BY キー１")
                                             : QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋ＮＯ, 元の部屋部屋ＮＯ, 元の部屋階, 連番 FROM ") + roomTable +
                                                   QStringLiteral(" ORDER BY キー１"),
                                      {});
    // The texts are compared character by character, so "10" comes before "2" but after " 2". The
    // stable sort keeps rooms with equal floor and number in キー１ order, which settles the first
    // match in findIn.
    if (!timber)
        std::stable_sort(rooms.begin(), rooms.end(), [](const Row& a, const Row& b) {
            const QString fa = text(a[0]), fb = text(b[0]);
            if (fa != fb)
                return fa < fb;
            return text(a[1]) < text(b[1]);
        });
    return rooms;
}

// Reads and sorts the whole room table on every call. MotoHeya_Main therefore keeps one list for a
// pass and calls findIn on it directly.
bool MotoHeya_FindD1(const QString& roomTable, Connection& db, MotoHeyaRec& rec)
{
    return findIn(searchOrder(db, roomTable, false), rec);
}

bool MotoHeya_FindE1(Connection& db, MotoHeyaRec& rec)
{
    return findIn(searchOrder(db, QStringLiteral("O_木材拾E1"), true), rec);
}

void MotoHeya_CopyD9(const QString& L, Connection& db, const MotoHeyaRec& rec)
{
    const QStringList& cols = copiedD9();
    const QString select = QStringLiteral("SELECT ") + cols.join(QLatin1String(", ")) + QStringLiteral(", キー２, ＳＥＱＮＯ FROM ") + L +
                           QStringLiteral(" WHERE 連番Ｄ１ = ? ORDER BY 区分, 連番Ｄ１, 連番Ｄ９, 枝番");
    const std::vector<Row> source = readRows(db, select, {Value(rec.sourceSeq)});
    if (source.empty())
        return;
    Trans t(db);
    // The room's own lines are set aside and written again after the source's.
    const std::vector<Row> own = readRows(db, select, {Value(rec.roomSeq)});
    // The own lines are already in memory here. Deleting them before the MAX below lets キー２ start
    // again from what else is stored under this キー１, usually from 0.
    db.execute(QStringLiteral("DELETE FROM ") + L + QStringLiteral(" WHERE 連番Ｄ１ = ?"), {Value(rec.roomSeq)});
    const Value maxKey2 = db.scalar(QStringLiteral("SELECT MAX(キー２) FROM ") + L + QStringLiteral(" WHERE キー１ = ?"),
                                    {Value(rec.roomKey)});
    qint64 n = (maxKey2.isNull() || maxKey2.isEmpty()) ? 0 : maxKey2.toInt();

    QStringList insCols = cols;
    insCols << QStringLiteral("連番Ｄ１") << QStringLiteral("連番Ｄ９") << QStringLiteral("枝番") << QStringLiteral("ＳＥＱＮＯ")
            << QStringLiteral("キー１") << QStringLiteral("キー２");
    const QString ins = insertSql(L, insCols);
    qint64 k = 0;
    // Every line keeps the ＳＥＱＮＯ of the line it came from: a finding
    // of the checks on a copied line names the source room's line, one on
    // an own line that line, both rows the user can open.
    auto write = [&](const std::vector<Row>& rows) {
        // キー２ groups the lines of one item, so n goes up when the old キー２ changes and not at every
        // line. Source lines with 1, 1, 2 and own lines with 1, 1 become 1, 1, 2, 3, 3, while k
        // runs from 1 to 5. Starting prev anew for each block keeps the first own item from
        // joining the last source item when both had the same キー２.
        Value prev(0);
        for (const Row& r : rows) {
            const Value& key2 = r[cols.size()];
            if (valueNumber(key2) != valueNumber(prev) || key2.isNull() != prev.isNull())
                ++n;
            prev = key2;
            ++k;
            Params p(r.begin(), r.begin() + cols.size());
            p.emplace_back(rec.roomSeq);
            p.emplace_back(k);
            p.emplace_back(k);
            p.emplace_back(r[cols.size() + 1]);
            p.emplace_back(rec.roomKey);
            p.emplace_back(n);
            db.execute(ins, p);
        }
    };
    write(source);
    write(own);
    t.commit();
}

// Unlike the finish copy it deletes nothing: the source's lines are appended behind the room's
// own, which keep their numbers and keys.
void MotoHeya_CopyE9(Connection& db, const MotoHeyaRec& rec)
{
    const QStringList& cols = copiedE9();
    const std::vector<Row> source = readRows(db,
                                             QStringLiteral("SELECT ") + cols.join(QLatin1String(", ")) +
                                                 QStringLiteral(" FROM O_木材拾E9 WHERE 連番E1 = ? ORDER BY キー１, キー２"),
                                             {Value(rec.sourceSeq)});
    if (source.empty())
        return;
    Trans t(db);
    const qint64 m = db.scalar(QStringLiteral("SELECT COUNT(*) FROM O_木材拾E9 WHERE 連番E1 = ?"), {Value(rec.roomSeq)}).toInt();
    // The lines also need their own keys: the room's キー１ and the next
    // キー２ numbers of that room.
    const Value maxKey2 =
        db.scalar(QStringLiteral("SELECT MAX(キー２) FROM O_木材拾E9 WHERE キー１ = ?"), {Value(rec.roomKey)});
    qint64 key2 = (maxKey2.isNull() || maxKey2.isEmpty()) ? 0 : maxKey2.toInt();
    QStringList insCols = cols;
    insCols << QStringLiteral("連番E1") << QStringLiteral("連番E9") << QStringLiteral("枝番") << QStringLiteral("キー１")
            << QStringLiteral("キー２");
    const QString ins = insertSql(QStringLiteral("O_木材拾E9"), insCols);
    // Numbering goes on after the existing lines. With 3 own lines and a highest キー２ of 5, two
    // source lines get 連番E9 4 and 5 and キー２ 6 and 7.
    qint64 k = m;
    for (const Row& r : source) {
        ++k;
        Params p(r.begin(), r.end());
        p.emplace_back(rec.roomSeq);
        p.emplace_back(k);
        p.emplace_back(k);
        p.emplace_back(rec.roomKey);
        p.emplace_back(++key2);
        db.execute(ins, p);
    }
    t.commit();
}

// rec.sourceSeq is looked up in the finish rooms, whatever table the record came from. A room key
// of 0 gives false without a message.
bool MotoHeya_CopyMemory(Connection& db, const MotoHeyaRec& rec)
{
    if (rec.roomKey == 0)
        return false;
    try {
        const Value srcKey = db.scalar(QStringLiteral("SELECT キー１ FROM O_仕上拾Ｄ１ WHERE 連番 = ?"), {Value(rec.sourceSeq)});
        if (srcKey.isNull() || srcKey.isEmpty())
            return true;
        const std::vector<Row> rows =
            readRows(db, QStringLiteral("SELECT タイプ区分, コード, 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件 WHERE キー１ = ?"), {srcKey});
        Trans t(db);
        const QString ins = QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計, コメント) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const Row& r : rows)
            db.execute(ins, {r[0], Value(rec.roomKey), r[1], r[2], r[3], r[4], r[5]});
        t.commit();
        return true;
    } catch (const Error& e) {
        // The transaction object went out of scope with the try block, so a transaction opened
        // here is already rolled back before the message waits for the user.
        platform::msgBox(e.description());
        return false;
    }
}

// Each copy commits by itself unless the caller has a transaction open, so rooms finished before
// an error stay copied. The error leaves this function before the renumbering.
void MotoHeya_Main(Connection& db, const FloorList& floors, eda_no_set::Progress* progress)
{
    const Pass passes[3] = {
        {QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("部屋ＮＯ"), QStringLiteral("元の部屋部屋ＮＯ"), false},
        {QStringLiteral("O_仕上拾D1TYPE"), QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("部屋ＮＯ"), QStringLiteral("元の部屋部屋ＮＯ"), false},
        {QStringLiteral("O_木材拾E1"), QStringLiteral("O_木材拾E9"), QStringLiteral("部屋NO"), QStringLiteral("元の部屋部屋NO"), true},
    };
    int roomCount[3] = {0, 0, 0};
    bool found[3] = {false, false, false};
    for (int pi = 0; pi < 3; ++pi) {
        const Pass& ps = passes[pi];
        const std::vector<Row> rooms = readRows(db,
                                                QStringLiteral("SELECT 連番, ") + ps.roomNoCol + QStringLiteral(", ") + ps.sourceNoCol +
                                                    QStringLiteral(", 元の部屋階, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, キー１ FROM ") + ps.rooms +
                                                    QStringLiteral(" ORDER BY キー１"),
                                                {});
        roomCount[pi] = int(rooms.size());
        // Rooms are not changed by the pass, only lines: one search order serves it.
        std::vector<Row> order;
        bool ordered = false;
        for (const Row& r : rooms) {
            // A room naming just a floor gets past this test, but findIn leaves it alone because
            // its source number is blank.
            if (blank(r[3]) && blank(r[2]))
                continue;
            const int p1 = position(floors, text(r[4])), p2 = position(floors, text(r[5])), pSrc = position(floors, text(r[3]));
            // A room can span the floors p1 to p2; without a second floor the span is p1 alone.
            // Room 101 on positions 3 to 5 that names 101 on position 4 means itself and is
            // skipped, while 101 on position 2 is looked up.
            const bool inRange = pSrc >= p1 && (p2 == 0 ? pSrc <= p1 : pSrc <= p2);
            if (same(r[2], r[1]) && inRange)
                continue;
            if (r[1].isNull())
                continue;
            MotoHeyaRec rec;
            rec.floorCode = text(r[4]);
            rec.roomNo = text(r[1]);
            rec.sourceRoomNo = blank(r[2]) ? QString() : text(r[2]);
            rec.roomSeq = valueNumber(r[0]);
            rec.roomKey = qint32(valueNumber(r[6]));
            // Read at the first room that needs it, so a table without source rooms costs no
            // second query.
            if (!ordered) {
                order = searchOrder(db, ps.rooms, ps.timber);
                ordered = true;
            }
            const bool leave = findIn(order, rec);
            if (leave)
                continue;
            // The lines are read from the table as it stands now, so a source expanded earlier in
            // this pass hands on the lines it received as well.
            if (ps.timber)
                MotoHeya_CopyE9(db, rec);
            else
                MotoHeya_CopyD9(ps.lines, db, rec);
            found[pi] = true;
        }
    }
    // The copies numbered 枝番 within the room only; this makes it one sequence over rooms and lines
    // again. The room count serves as the progress maximum.
    if (found[0])
        eda_no_set::D1D9_EdaNoSetWk(0, db, roomCount[0], progress);
    if (found[1])
        eda_no_set::D1D9_EdaNoSetWk(1, db, roomCount[1], progress);
    if (found[2])
        eda_no_set::E1E9_EdaNoSetWk(db, roomCount[2], progress);
}

} // namespace motoHeya
