/*
 * Writes a room's pillar rows and gives rooms that share a shot code separate outlines. Both work
 * on the tables that tablesOf picks for the take-off kind. The pillar insert does not clear old
 * rows, so replacing a room's pillars means calling the delete first with the same key. The repair
 * tests for sharing, collects the codes, and copies each outline per room before dropping the
 * original.
 */
#include "takeoff/screen/shape_rows.h"

#include "platform/db/transaction.h"
#include "takeoff/screen/record.h"
#include "takeoff/shape/shot_outline.h"

using platform::Currency;
using platform::Value;
using platform::db::Connection;

namespace takeoff::screen {

namespace {

// A pillar dimension as stored: its digits (hundredths), "0" when empty.
Value pillarNumber(const QString& s)
{
    // Text that cannot be parsed is stored as zero, just like an empty one, so it does not stop
    // the save.
    const QString t = s.trimmed();
    Currency c;
    if (t.isEmpty() || !Currency::parse(t, c))
        return Value(Currency{});
    return Value(c);
}

} // namespace

void Del_Hashiragata(Connection& c, int hiroiKbn, long long key)
{
    c.execute(QStringLiteral("DELETE FROM %1 WHERE 柱型キー１ = ?").arg(tablesOf(hiroiKbn).pillars), {Value(key)});
}

void Ins_Hashiragata(Connection& c, int hiroiKbn, long long key, const std::vector<takeoff::HashiraBufRow>& rows)
{
    const QString sql = QStringLiteral("INSERT INTO %1 (柱型キー１, 枝番, 記号, X方向, Y方向, 面積, 周長) VALUES (?, ?, ?, ?, ?, ?, ?)")
                            .arg(tablesOf(hiroiKbn).pillars);
    int n = 0;
    for (const takeoff::HashiraBufRow& r : rows) {
        ++n;
        bool ok = false;
        // A readable branch number is kept; otherwise the row's position is used. Since `n` counts
        // every row, the inputs "5" and "" are stored as 5 and 2.
        const int eda = r.edaban.trimmed().toInt(&ok);
        c.execute(sql, {Value(key), Value(ok ? eda : n), Value(r.kigo.trimmed()), Value(r.x.trimmed()),
                        Value(r.y.trimmed()), pillarNumber(r.menseki), pillarNumber(r.syucho)});
    }
}

bool Chk_ShotCodeUnique(Connection& c, int hiroiKbn)
{
    const QString rooms = tablesOf(hiroiKbn).rooms;
    const Value used = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ショットコード <> 0").arg(rooms));
    const Value distinct = c.scalar(QStringLiteral("SELECT COUNT(DISTINCT T1.ショットコード) FROM O_ショット T1 "
                                                   "INNER JOIN %1 T2 ON T1.ショットコード = T2.ショットコード")
                                        .arg(rooms));
    // An answer that is not a number counts as unique, which makes Fix_DupShotCode leave the rooms
    // alone.
    if (!used.isNumeric() || !distinct.isNumeric())
        return true;
    // Three rooms with codes 7, 7 and 8, both with outlines, give 3 used against 2 distinct, so
    // the result is false.
    return !(used.toInt() > distinct.toInt());
}

int Fix_DupShotCode(Connection& c, int hiroiKbn)
{
    const QString rooms = tablesOf(hiroiKbn).rooms;
    return platform::db::inLockedTransaction(c, rooms, [&] {
        // Tested inside the transaction, so the answer still holds when the updates below run.
        if (Chk_ShotCodeUnique(c, hiroiKbn))
            return 0;
        std::vector<long long> shared;
        {
            auto rs = c.query(QStringLiteral("SELECT T1.ショットコード FROM %1 T1 INNER JOIN O_ショット T2 "
                                             "ON T1.ショットコード = T2.ショットコード GROUP BY T1.ショットコード "
                                             "HAVING COUNT(T1.ショットコード) <> 1 ORDER BY T1.ショットコード")
                                  .arg(rooms));
            for (; !rs->eof(); rs->moveNext())
                shared.push_back(rs->value(0).toInt());
        }
        int renewed = 0;
        for (long long code : shared) {
            std::vector<long long> keys;
            auto rs = c.query(QStringLiteral("SELECT キー１ FROM %1 WHERE ショットコード = ? ORDER BY キー１").arg(rooms),
                              {Value(code)});
            for (; !rs->eof(); rs->moveNext())
                keys.push_back(rs->value(0).toInt());
            // The keys are read out in full and the result closed first, because the updates
            // change the column this query selects on.
            rs->close();
            for (long long key : keys) {
                // The allocator reads the largest code of the outlines, so
                // each copy made here moves it on.
                const long long fresh = shot::nextCode(c);
                shot::copyOutline(c, code, fresh);
                c.execute(QStringLiteral("UPDATE %1 SET ショットコード = ? WHERE キー１ = ?").arg(rooms),
                          {Value(fresh), Value(key)});
                ++renewed;
            }
            // Comes last because copyOutline reads from this outline. The first room was given a
            // new code too, so none of the listed rooms still points to it.
            shot::deleteOutline(c, code);
        }
        return renewed;
    });
}

} // namespace takeoff::screen
