/*
 * Keeps the rows of 細目 in step with the finish-list lines they belong to. Sai_ReadLine takes a
 * line's rows into records under a new number, Sai_Update with operation 1 writes such a buffer
 * back through Sai_RowSet, and the stale functions compare the table with O_仕上ﾘｽﾄB1. Nothing here
 * opens a transaction, although several operations take more than one statement, so the caller has
 * to hold one for them to succeed or fail as a whole.
 */
#include "finishlist/detail_items.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using platform::Value;
using platform::db::Connection;

namespace finishlist {

namespace {

constexpr int kLibrary = 4;

// Parameters follow as part, finish, 枝番. Class, 内外 and the two keys are left out, so a statement
// with this condition reaches the line's rows of every class and kind.
const QString kLineKey = QStringLiteral("拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 枝番 = ?");

// "12" becomes "   12"; a text longer than five is not cut, and a blank one becomes an empty text.
QString code5(const QString& s) { return s.trimmed().isEmpty() ? QString() : s.trimmed().rightJustified(5, u' '); }

using Group = std::tuple<QString, QString, int>;

// Null, empty and blank come out alike, so a null cost item agrees with a blank one.
QString trimmed(const platform::Value& v) { return (v.isNull() || v.isEmpty()) ? QString() : v.toDisplayText().trimmed(); }

// The stale groups, and of those the ones that also hold rows agreeing
// with their line (a group is stale as a whole). Both tables are read once
// and compared in memory, so that the work grows with the rows and not with
// their product.
struct Stale {
    std::set<Group> groups;
    std::set<Group> mixed;
};

Stale staleGroups(Connection& c)
{
    // A 枝番 that is no number is keyed as -1 on both sides. If two lines share a key, the one read
    // last decides.
    std::map<Group, std::pair<QString, QString>> lines; // (part, finish, 枝番) -> (cost item, summary)
    {
        auto rs = c.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 振替科目, 集計ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1"));
        for (; !rs->eof(); rs->moveNext())
            lines[{trimmed(rs->value(0)), trimmed(rs->value(1)), int(rs->value(2).isNumeric() ? rs->value(2).toInt() : -1)}] =
                {trimmed(rs->value(3)), trimmed(rs->value(4))};
    }
    Stale out;
    std::set<Group> agreeing;
    auto rs = c.query(QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, 科目, 集計 FROM 細目 WHERE 拾い区分 = 1"));
    for (; !rs->eof(); rs->moveNext()) {
        const Group g{trimmed(rs->value(0)), trimmed(rs->value(1)), int(rs->value(2).isNumeric() ? rs->value(2).toInt() : -1)};
        const auto it = lines.find(g);
        if (it == lines.end() || it->second.first != trimmed(rs->value(3)) || it->second.second != trimmed(rs->value(4)))
            out.groups.insert(g);
        else
            agreeing.insert(g);
    }
    // Example: a line's summary code changed from 01 to 02, and one of its two rows was written
    // since. The old row makes the group stale, the new one puts it in agreeing, so the group is
    // mixed.
    for (const Group& g : out.groups)
        if (agreeing.count(g))
            out.mixed.insert(g);
    return out;
}

} // namespace

std::vector<SaimokuRec> Sai_ReadLine(Connection& c, const QString& part, const QString& finish, int oldEdaban,
                                     int newEdaban)
{
    std::vector<SaimokuRec> out;
    auto rs = c.query(QStringLiteral("SELECT 仕上区分, 内外, キー１, キー２, 科目, 集計, 細目, 細目枝番, 更新 FROM 細目 WHERE ")
                          + kLineKey,
                      {Value(part), Value(finish), Value(oldEdaban)});
    for (; !rs->eof(); rs->moveNext()) {
        SaimokuRec r;
        r.siageKbn = int(rs->value(0).isNumeric() ? rs->value(0).toInt() : 0);
        r.naigai = rs->value(1).toDisplayText();
        // Part and finish come from the arguments, and hiroiKbn keeps its default 1, which the key
        // condition already demands.
        r.part = part;
        r.finish = finish;
        r.oldEdaban = oldEdaban;
        r.edaban = newEdaban;
        r.key1 = int(rs->value(2).isNumeric() ? rs->value(2).toInt() : 0);
        r.key2 = int(rs->value(3).isNumeric() ? rs->value(3).toInt() : 0);
        r.kamoku = rs->value(4).isNull() ? QString() : rs->value(4).toDisplayText();
        r.shukei = rs->value(5).isNull() ? QString() : rs->value(5).toDisplayText();
        r.saimoku = rs->value(6).isNull() ? QString() : rs->value(6).toDisplayText();
        r.saimokuEda = int(rs->value(7).isNumeric() ? rs->value(7).toInt() : 0);
        r.koshin = int(rs->value(8).isNumeric() ? rs->value(8).toInt() : 0);
        out.push_back(std::move(r));
    }
    return out;
}

void Sai_Update(Connection& c, int host, int op, const QString& part, const QString& finish, int eda, int eda2,
                const std::vector<SaimokuRec>* buf)
{
    if (host == kLibrary)
        return;
    switch (op) {
    case 1: {
        if (!buf)
            return;
        std::set<std::tuple<QString, QString, int>> done;
        for (const SaimokuRec& r : *buf) {
            if (!done.insert({r.part, r.finish, r.oldEdaban}).second)
                continue;
            c.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + kLineKey, {Value(r.part), Value(r.finish), Value(r.oldEdaban)});
            c.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + kLineKey, {Value(r.part), Value(r.finish), Value(r.edaban)});
        }
        for (const SaimokuRec& r : *buf)
            Sai_RowSet(c, host, 5, r);
        break;
    }
    case 2: {
        // The target number is emptied first so that the moved rows meet no others there. eda and
        // eda2 must differ, or the delete takes the rows that were to move.
        c.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + kLineKey, {Value(part), Value(finish), Value(eda)});
        c.execute(QStringLiteral("UPDATE 細目 SET 枝番 = ? WHERE ") + kLineKey,
                  {Value(eda), Value(part), Value(finish), Value(eda2)});
        break;
    }
    case 3:
        c.execute(QStringLiteral("UPDATE 細目 SET 細目 = '', 細目枝番 = 0 WHERE ") + kLineKey,
                  {Value(part), Value(finish), Value(eda)});
        break;
    case 4:
        c.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + kLineKey, {Value(part), Value(finish), Value(eda)});
        break;
    default: break;
    }
}

void Sai_RowSet(Connection& c, int host, int op, const SaimokuRec& r)
{
    if (host == kLibrary)
        return;
    const QString key = QStringLiteral(" WHERE 拾い区分 = ? AND 仕上区分 = ? AND 内外 = ? AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ?"
                                       " AND 枝番 = ? AND キー１ = ? AND キー２ = ?");
    const platform::db::Params keyParams{Value(r.hiroiKbn), Value(r.siageKbn), Value(r.naigai), Value(r.part),
                                         Value(r.finish),   Value(r.edaban),   Value(r.key1),   Value(r.key2)};
    if (op == 5) {
        // The row is looked up by its full key under the new number edaban; oldEdaban plays no
        // part. An existing row gets a new code and branch, while its cost item, summary code and
        // 更新 stay as they are.
        const Value n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM 細目") + key, keyParams);
        if (n.toInt() == 0) {
            c.execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, "
                                     "集計, 細目, 細目枝番, 更新) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {Value(r.hiroiKbn), Value(r.siageKbn), Value(r.naigai), Value(r.part), Value(r.finish),
                       Value(r.edaban), Value(r.key1), Value(r.key2), Value(r.kamoku), Value(r.shukei),
                       Value(code5(r.saimoku)), Value(r.saimokuEda), Value(r.koshin)});
        } else {
            platform::db::Params p{Value(code5(r.saimoku)), Value(r.saimokuEda)};
            // The SET markers come first in the statement, so the key values are appended.
            p.insert(p.end(), keyParams.begin(), keyParams.end());
            c.execute(QStringLiteral("UPDATE 細目 SET 細目 = ?, 細目枝番 = ?") + key, p);
        }
    } else if (op == 6) {
        c.execute(QStringLiteral("UPDATE 細目 SET 細目 = '', 細目枝番 = 0") + key, keyParams);
    }
}

long long Sai_StaleGroupCount(Connection& c) { return (long long)staleGroups(c).groups.size(); }

long long Sai_StaleDelete(Connection& c)
{
    // The groups are worked out before anything is deleted: a mixed group is recognised by its
    // disagreeing rows, which the next statement removes.
    const Stale stale = staleGroups(c);
    if (stale.groups.empty())
        return 0;
    // Every row that disagrees with its line (or has none) in one statement;
    // then the rows of stale groups that agreed, group by group (rare: a
    // group whose line changed after some of its rows were written).
    long long deleted = c.execute(QStringLiteral(
        "DELETE FROM 細目 WHERE 拾い区分 = 1 AND NOT EXISTS (SELECT 1 FROM O_仕上ﾘｽﾄB1 b"
        " WHERE b.仕上表部位ｺｰﾄﾞ = 細目.部位ｺｰﾄﾞ AND b.仕上表仕上ｺｰﾄﾞ = 細目.仕上ｺｰﾄﾞ AND b.枝番 = 細目.枝番"
        " AND COALESCE(LTRIM(b.振替科目), '') = COALESCE(LTRIM(細目.科目), '')"
        " AND COALESCE(LTRIM(b.集計ｺｰﾄﾞ), '') = COALESCE(LTRIM(細目.集計), ''))"));
    // Part and finish were trimmed when the groups were built, hence LTRIM on the columns. The
    // rows removed above are gone by now, so none is counted twice.
    for (const auto& [part, finish, eda] : stale.mixed)
        deleted += c.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 1 AND LTRIM(部位ｺｰﾄﾞ) = ? AND LTRIM(仕上ｺｰﾄﾞ) = ? "
                                            "AND 枝番 = ?"),
                             {Value(part), Value(finish), Value(eda)});
    return deleted;
}

} // namespace finishlist
