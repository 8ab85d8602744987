/*
 * Keeps the 細目 table in step with the lines it belongs to by deleting, clearing, moving and
 * rewriting rows selected by kind, キー１ and キー２. For a rewrite, RowsOf or RowsOfLines first reads
 * the rows into a MoveBuffer with their old and new keys; Rewrite or RewriteLines then deletes
 * both places and inserts the buffer. Deletes and clears of an owning kind take its partner kind
 * along. Several statements make up one operation and no transaction is opened here, so the
 * caller's transaction is what keeps a failure from leaving half of it behind.
 */
#include "fittings/store/saimoku_rows.h"

#include "fittings/store/codec.h"
#include "platform/db/key_chunks.h"
#include "platform/db/keyed_update.h"
#include "platform/db/recordset_impl.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <span>

namespace fittings::store::saimoku {

namespace {

// The order is shared: movedRow reads these 13 columns by number and insertMoved fills its array
// in the same sequence. The separator must stay a comma and one blank, since insertMoved splits
// the text on it.
const QString kColumns = QStringLiteral("拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, "
                                        "細目枝番, 更新");

int intOf(const platform::Value& v) { return v.isNull() || v.isEmpty() ? 0 : static_cast<int>(v.toInt()); }
using platform::fieldtext::text;

// The condition on the keys of a line, its values appended to `p`.
QString lineCondition(int kind, long long key1, long long key2, platform::db::Params& p)
{
    QString w = QStringLiteral("拾い区分 = ? AND キー１ = ?");
    p.push_back(kind);
    p.push_back(key1);
    // Without this part the condition covers every line of the fitting, so a key2 of 0 passed by
    // mistake widens a delete or clear to all of them.
    if (key2 != 0) {
        w += QStringLiteral(" AND キー２ = ?");
        p.push_back(key2);
    }
    return w;
}

} // namespace

int PartnerOf(int kind)
{
    // An owned kind such as 3 gives 0, which ends the recursion in Delete and Clear after one
    // step.
    return kind == 2 || kind == 4 || kind == 6 ? kind + 1 : 0;
}

void Delete(Connection& db, int kind, long long key1, long long key2)
{
    // For kind 2, fitting 5 and key2 0 this removes the rows of kind 3 of fitting 5 first, then
    // those of kind 2.
    if (const int partner = PartnerOf(kind))
        Delete(db, partner, key1, key2);
    platform::db::Params p;
    const QString w = lineCondition(kind, key1, key2, p);
    db.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + w, p);
}

void Clear(Connection& db, int kind, long long key1, long long key2, const QString& finishClass, const QString& naigai)
{
    if (const int partner = PartnerOf(kind))
        Clear(db, partner, key1, key2, finishClass, naigai);
    platform::db::Params p;
    QString w = lineCondition(kind, key1, key2, p);
    // An empty text means no restriction, not a search for an empty value. The class is compared
    // as a number, the inside/outside text exactly as given.
    if (!finishClass.isEmpty()) {
        w += QStringLiteral(" AND 仕上区分 = ?");
        p.push_back(finishClass.trimmed().toInt());
    }
    if (!naigai.isEmpty()) {
        w += QStringLiteral(" AND 内外 = ?");
        p.push_back(naigai);
    }
    // The rows themselves stay with their other columns; only the assigned detail code and its
    // branch are emptied.
    db.execute(QStringLiteral("UPDATE 細目 SET 細目 = '', 細目枝番 = 0 WHERE ") + w, p);
}

void Move(Connection& db, int kind, long long key1, long long key2, long long previousKey2)
{
    // The delete runs before the move, so key2 must differ from previousKey2, or the rows to be
    // moved would be gone. It must not be 0 either, which would delete every line of the fitting.
    Delete(db, kind, key1, key2); // what is there already gives way (nothing when nothing is)
    db.execute(QStringLiteral("UPDATE 細目 SET キー２ = ? WHERE 拾い区分 = ? AND キー１ = ? AND キー２ = ?"),
               {key2, kind, key1, previousKey2});
}

void DeleteLines(Connection& db, int kind, const std::vector<std::pair<long long, long long>>& lines)
{
    // Whole fittings and single lines need different conditions, one on キー１ alone and one on the
    // key pair, so they are chunked apart.
    std::vector<long long> fittings;
    std::vector<std::pair<long long, long long>> keys;
    for (const auto& [key1, key2] : lines) {
        if (key2 == 0)
            fittings.push_back(key1);
        else
            keys.emplace_back(key1, key2);
    }
    for (const int k : {PartnerOf(kind), kind}) {
        if (k == 0)
            continue;
        // The kind is bound first because its placeholder stands before those of the chunk. The
        // parentheses keep the kind test in force for the whole chunk condition, even if that
        // contains an OR.
        auto deleteWhere = [&](const platform::db::KeyChunk& c) {
            platform::db::Params p{k};
            p.insert(p.end(), c.params.begin(), c.params.end());
            db.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = ? AND (") + c.condition + QStringLiteral(")"), p);
        };
        for (const platform::db::KeyChunk& c : platform::db::keyChunks(fittings, QStringLiteral("キー１"), codec::kKeysAStatement))
            deleteWhere(c);
        for (const platform::db::KeyChunk& c :
             platform::db::keyChunks(keys, QStringLiteral("キー１"), QStringLiteral("キー２"), codec::kKeysAStatement))
            deleteWhere(c);
    }
}

void MoveLines(Connection& db, int kind, const std::vector<LineMove>& moves)
{
    if (moves.empty())
        return;
    // First to the negative of the new key (a new key may still be the old
    // one of a line not yet moved), then what stands at the new places
    // gives way, then back.
    platform::db::KeyedUpdate u{QStringLiteral("細目"), {QStringLiteral("拾い区分"), QStringLiteral("キー１"), QStringLiteral("キー２")},
                                {QStringLiteral("キー２")}};
    u.statementsOnSqlite = true;
    std::vector<std::vector<platform::Value>> rows;
    rows.reserve(moves.size());
    std::vector<std::pair<long long, long long>> places;
    places.reserve(moves.size());
    std::vector<long long> fittings;
    for (const LineMove& m : moves) {
        rows.push_back({kind, m.key1, m.previousKey2, -m.key2});
        places.emplace_back(m.key1, m.key2);
        fittings.push_back(m.key1);
    }
    platform::db::updateByKeys(db, u, rows);
    // The parked rows escape this delete because their keys are negative. The new keys must be
    // above 0: a 0 here would take every line of the fitting, the parked ones included.
    DeleteLines(db, kind, places);
    std::sort(fittings.begin(), fittings.end());
    fittings.erase(std::unique(fittings.begin(), fittings.end()), fittings.end());
    for (const platform::db::KeyChunk& c : platform::db::keyChunks(fittings, QStringLiteral("キー１"), codec::kKeysAStatement)) {
        platform::db::Params p{kind};
        p.insert(p.end(), c.params.begin(), c.params.end());
        // Parked rows are recognised by their sign alone, so one statement turns back all moved
        // lines of the fittings in the chunk.
        db.execute(QStringLiteral("UPDATE 細目 SET キー２ = -キー２ WHERE 拾い区分 = ? AND キー２ < 0 AND (") + c.condition
                       + QStringLiteral(")"),
                   p);
    }
}

namespace {

// The buffer's rows bulk-inserted under their new keys.
void insertMoved(Connection& db, const MoveBuffer& buffer)
{
    // One row's values at a time: the texts are the buffer's own, so they
    // outlive the row they are bound in.
    std::array<platform::Value, 13> row;
    // The row is overwritten at each call, so the returned span holds good only until the next
    // one.
    db.bulkInsert(QStringLiteral("細目"), kColumns.split(QStringLiteral(", ")), buffer.size(), [&](size_t i) {
        const MovedRow& r = buffer[i];
        // The new line key goes into キー２; previousKey2 is not stored, as it only tells the callers
        // which rows to delete.
        row = {r.kind, r.finishClass, r.naigai, r.partCode, r.finishCode, r.branch, r.key1, r.newKey2, r.costItem,
               r.summary, r.code, r.codeBranch, r.updated};
        return std::span<const platform::Value>(row);
    });
}

// A stored 細目 row as a buffer entry of `key1` bound from `previousKey2`
// to `newKey2`.
MovedRow movedRow(const platform::db::Recordset& rs, long long key1, long long previousKey2, long long newKey2)
{
    MovedRow m;
    m.kind = intOf(rs.value(0));
    m.finishClass = intOf(rs.value(1));
    m.naigai = text(rs.value(2));
    m.partCode = text(rs.value(3));
    m.finishCode = text(rs.value(4));
    m.branch = intOf(rs.value(5));
    // The three keys come from the caller, not from columns 6 and 7 of the record, so that a row
    // can be bound for another line as it is read.
    m.key1 = key1;
    m.previousKey2 = previousKey2;
    m.newKey2 = newKey2;
    m.costItem = text(rs.value(8));
    m.summary = text(rs.value(9));
    m.code = text(rs.value(10));
    m.codeBranch = intOf(rs.value(11));
    m.updated = intOf(rs.value(12));
    return m;
}

} // namespace

void Rewrite(Connection& db, int kind, const MoveBuffer& buffer)
{
    if (buffer.empty())
        return;
    // The places the rows leave and meet: where the previous key changes
    // from the row before (the first row against 0), its old and its new
    // line; a key 0 stands for every line of the fitting. All of them are
    // deleted before the buffer is written, a few hundred a statement.
    std::vector<std::pair<long long, long long>> places;
    // Rows with previous keys 3, 3, 5 and new keys 4, 4, 6 give the places 3, 4, 5 and 6. Only the
    // first row of a run is looked at, so neighbouring rows with one previous key must share their
    // fitting and new key. New rows with previous key 0 at the start add no place.
    long long previous = 0;
    for (const MovedRow& r : buffer) {
        if (r.previousKey2 == previous)
            continue;
        places.emplace_back(r.key1, r.previousKey2);
        previous = r.previousKey2;
        places.emplace_back(r.key1, r.newKey2);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    // This also deletes the partner kind's rows at those places, and only rows held in the buffer
    // come back. With kind 0 both passes of DeleteLines are skipped, which leaves the plain
    // insert.
    DeleteLines(db, kind, places);
    insertMoved(db, buffer);
}

void RewriteLines(Connection& db, int kind, long long key1, const MoveBuffer& buffer)
{
    if (buffer.empty())
        return;
    // Old and new keys go into one list, so a key that one line leaves and another takes is
    // deleted once, before anything is inserted. Unlike in Rewrite, a key of 0 matches only rows
    // whose キー２ is 0, not the whole fitting.
    std::vector<long long> keys;
    for (const MovedRow& r : buffer) {
        keys.push_back(r.previousKey2);
        keys.push_back(r.newKey2);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const int k : {PartnerOf(kind), kind}) {
        if (k == 0)
            continue;
        for (const platform::db::KeyChunk& c : platform::db::keyChunks(keys, QStringLiteral("キー２"), codec::kKeysAStatement)) {
            // The delete uses the key1 passed in while the insert uses the one in each row, so the
            // buffer must hold rows of this fitting only.
            platform::db::Params p{k, key1};
            p.insert(p.end(), c.params.begin(), c.params.end());
            db.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = ? AND キー１ = ? AND ") + c.condition, p);
        }
    }
    insertMoved(db, buffer);
}

MoveBuffer RowsOf(Connection& db, int kind, long long key1, long long previousKey2, long long newKey2)
{
    MoveBuffer r;
    auto rs = db.query(QStringLiteral("SELECT ") + kColumns +
                           QStringLiteral(" FROM 細目 WHERE 拾い区分 = ? AND キー１ = ? AND キー２ = ?"),
                       {kind, key1, previousKey2});
    for (; !rs->eof(); rs->moveNext())
        r.push_back(movedRow(*rs, key1, previousKey2, newKey2));
    return r;
}

MoveBuffer RowsOfLines(Connection& db, int kind, long long key1, const std::vector<std::pair<long long, long long>>& moves)
{
    // Every row of the fitting's lines of this kind, filed under its line;
    // then the lines that move in their order.
    QHash<long long, std::vector<MovedRow>> byLine;
    auto rs = db.query(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM 細目 WHERE 拾い区分 = ? AND キー１ = ?"),
                       {kind, key1});
    // Column 7 is キー２; rows without one belong to no line and are left out. The two line keys stay
    // 0 until the moves below fill them in.
    for (; !rs->eof(); rs->moveNext())
        if (const platform::Value line = rs->value(7); !line.isNull() && !line.isEmpty())
            byLine[static_cast<long long>(line.toInt())].push_back(movedRow(*rs, key1, 0, 0));
    MoveBuffer r;
    // The result follows the order of the moves, which keeps the rows of one line side by side. A
    // line without rows adds nothing, and the rows are copied, so a line named in two moves is
    // given for both.
    for (const auto& [previous, next] : moves) {
        const auto it = byLine.constFind(previous);
        if (it == byLine.cend())
            continue;
        for (MovedRow m : *it) {
            m.previousKey2 = previous;
            m.newKey2 = next;
            r.push_back(std::move(m));
        }
    }
    return r;
}

void SaimokuRec_Upd(Connection& db, SaimokuMode mode, int kind, long long key1, long long key2, long long previousKey2,
                    const QString& finishClass, const QString& naigai, const MoveBuffer& buffer)
{
    // Each mode uses only part of the arguments: the buffer counts for Rewrite alone, previousKey2
    // for Move alone, and the finish class and inside/outside for Clear alone.
    switch (mode) {
    case SaimokuMode::Rewrite:
        Rewrite(db, kind, buffer);
        break;
    case SaimokuMode::Move:
        Move(db, kind, key1, key2, previousKey2);
        break;
    case SaimokuMode::Clear:
        Clear(db, kind, key1, key2, finishClass, naigai);
        break;
    case SaimokuMode::Delete:
        Delete(db, kind, key1, key2);
        break;
    }
}

int LineKeyColumn(int kind)
{
    return kind == 4 ? 72 : 27;
}

namespace {

// The distinct numeric non-zero line keys of the grid's selected rows.
std::vector<long long> selectedLineKeys(const platform::GridModel& grid, int kind)
{
    const platform::CellRange s = grid.selection();
    // A selection of all rows is turned into 1 to maxRows, and a start above the first data row is
    // raised to 1. The loop also stops at maxRows, so a selection reaching past the end is cut
    // there.
    int r1 = s.allRows() ? 1 : s.row1, r2 = s.allRows() ? grid.maxRows() : s.row2;
    if (r1 < 1)
        r1 = 1;
    std::vector<long long> keys;
    const int col = LineKeyColumn(kind);
    for (int r = r1; r <= r2 && r <= grid.maxRows(); ++r) {
        bool ok = false;
        const long long k = grid.text(col, r).trimmed().toLongLong(&ok);
        // Key 0 has to be dropped, because Clear and Delete read it as every line of the fitting.
        // Blank or non-numeric cells are passed over for want of a key.
        if (ok && k != 0)
            keys.push_back(k);
    }
    return keys;
}

} // namespace

void SaimokuClear_Sel(Connection& db, const platform::GridModel& grid, int kind, long long key1, const QString& finishClass,
                      const QString& naigai)
{
    // A key2 of 0 takes the whole fitting, and Clear adds the item kind with the same conditions;
    // the grid selection plays no part.
    if (kind == 2 || kind == 6) {
        Clear(db, kind, key1, 0, finishClass, naigai);
        return;
    }
    if (kind != 3 && kind != 4 && kind != 7)
        return;
    // The finish class and inside/outside are not passed on, so a selected line is cleared
    // whatever they hold. For kind 4 the rows of kind 5 under the same line are cleared too.
    for (long long k : selectedLineKeys(grid, kind))
        Clear(db, kind, key1, k);
}

void SaimokuDel_Sel(Connection& db, const platform::GridModel& grid, int kind, long long key1)
{
    // Body kinds end here, so a whole fitting cannot be deleted through the selection.
    if (kind != 3 && kind != 4 && kind != 7)
        return;
    for (long long k : selectedLineKeys(grid, kind))
        Delete(db, kind, key1, k);
}

// The inner query judges rows of the body kind only, but one mismatch removes all body and item
// rows of that fitting. Trailing blanks do not count as a difference; a null code on either side
// equals nothing, so its row counts as mismatched.
void SweepBodies(Connection& db, const Kind& k)
{
    // One statement: the rows of every fitting whose body row is gone or
    // whose body codes differ from those its rows were assigned under.
    db.execute(QStringLiteral("DELETE FROM 細目 WHERE (拾い区分 = ? OR 拾い区分 = ?) AND キー１ IN (SELECT s.キー１ FROM 細目 s "
                              "WHERE s.拾い区分 = ? AND NOT EXISTS (SELECT b.キー１ FROM %1 b WHERE b.キー１ = s.キー１ AND "
                              "RTRIM(b.本体科目コード) = RTRIM(s.科目) AND RTRIM(b.本体集計コード) = RTRIM(s.集計)))")
                   .arg(k.body),
               {k.bodyKind, k.itemKind, k.bodyKind});
}

void SweepItems(Connection& db, const Kind& k)
{
    // Each row is judged on its own here, so a changed code costs one item its rows and leaves the
    // fitting's other items alone. The table name is put into the text because a table cannot be a
    // bound parameter.
    db.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = ? AND NOT EXISTS (SELECT m.キー１ FROM %1 m WHERE "
                              "m.キー１ = 細目.キー１ AND m.キー２ = 細目.キー２ AND RTRIM(m.附属科目コード) = RTRIM(細目.科目) AND "
                              "RTRIM(m.附属集計コード) = RTRIM(細目.集計))")
                   .arg(k.items),
               {k.itemKind});
}

} // namespace fittings::store::saimoku
