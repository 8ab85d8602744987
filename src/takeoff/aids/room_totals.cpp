/*
 * Adds up the take-off lines of one room per part and finish code and lays the sums out as grid
 * rows. RoomTotals first collects all groups in a sorted map, then looks up the finish-list texts
 * for each group and turns them into one or more rows. The map's key decides the order of the
 * blocks. Sums stay in fixed point until totalText formats them.
 */
#include "takeoff/aids/room_totals.h"

#include "common/code_text.h"
#include "finishlist/spec_lines.h"
#include "platform/db/connection.h"
#include "platform/value.h"

#include <algorithm>
#include <map>

namespace takeoff::aids {

using platform::Currency;
using platform::Value;

namespace {

// The text of a field; Null reads as empty.
QString str(const platform::Value& v) { return v.isNull() ? QString() : v.toText(); }

// A code with its leading zeros turned into blanks, then trimmed.
QString shownCode(const QString& code)
{
    // Only the leading run is blanked: "0012" shows as "12", "0A0" as "A0" and "000" as nothing.
    QString s = code;
    for (qsizetype i = 0; i < s.size() && (s[i] == u'0' || s[i] == u' '); ++i)
        s[i] = u' ';
    return s.trimmed();
}

// An empty or unreadable text counts as zero, so one bad field does not stop the room's total.
Currency amount(const Value& v)
{
    Currency c;
    const QString t = str(v).trimmed();
    if (t.isEmpty() || !Currency::parse(t, c))
        return {};
    return c;
}

QString totalText(Currency c)
{
    return QString::number(c.toDouble(), 'f', 2);
}

} // namespace

QString FinishSortKey(const QString& finishCode, bool siageCodeSort)
{
    if (!siageCodeSort)
        return finishCode;
    // With the option on, "0012" sorts as "12". After nine zeros any further ones stay in the key.
    int n = 0;
    while (n < 9 && n < finishCode.size() && finishCode[n] == u'0')
        ++n;
    return finishCode.mid(n);
}

std::vector<TotalRow> RoomTotals(platform::db::Connection& db, long long roomKey, const TotalsOptions& options,
                                 const TotalNames& names)
{
    struct Group {
        QString part, finish;
        Currency total;
    };
    // (part code, sort key, finish code) -> group, in the window's order.
    std::map<std::tuple<QString, QString, QString>, Group> groups;
    const QString lines = options.kind == 2 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９");
    auto rs = db.query(QStringLiteral("SELECT 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 行計, ﾏｲﾅｽ仕上計 FROM ") + lines +
                           QStringLiteral(" WHERE キー１ = ?"),
                       {Value(roomKey)});
    for (; !rs->eof(); rs->moveNext()) {
        const Value gyokei = rs->value(2), minus = rs->value(3);
        // A line is skipped only when both columns are blank; a line holding "0" still creates its
        // group, with a total of 0.00.
        if (kyotu::RTrim(str(gyokei)).isEmpty() && kyotu::RTrim(str(minus)).isEmpty())
            continue;
        const QString part = str(rs->value(0)), finish = str(rs->value(1));
        // The full finish code is part of the key because different codes can share a sort key:
        // with the option, "012" and "12" both sort as "12" but must stay separate totals.
        Group& g = groups[{part, FinishSortKey(finish, options.siageCodeSort), finish}];
        g.part = part;
        g.finish = finish;
        g.total = g.total + amount(gyokei) + amount(minus);
    }
    // Releases the line query before the finish-list queries run on the same connection.
    rs.reset();

    // Specification lines from 2 on come from the second table, one column each. They follow the
    // four fixed columns, so the loop below reads them from index 4.
    QStringList spec;
    for (int n = 2; n <= Edit_S1::kSpecLines; ++n)
        spec << QStringLiteral("b.") + Edit_S1::B2NameColumn(n);
    // The left join keeps a finish-list entry that has no record in the second table; its extra
    // specification lines then read as empty.
    const QString listSql =
        QStringLiteral("SELECT a.場所名称, a.仕上名称, a.規格名称, a.単位, %1 FROM O_仕上ﾘｽﾄB1 a "
                       "LEFT JOIN O_仕上ﾘｽﾄB2 b ON b.部位コード = a.仕上表部位ｺｰﾄﾞ AND b.仕上コード = a.仕上表仕上ｺｰﾄﾞ "
                       "AND b.枝番 = a.枝番 WHERE a.仕上表部位ｺｰﾄﾞ = ? AND a.仕上表仕上ｺｰﾄﾞ = ? ORDER BY a.枝番")
            .arg(spec.join(QStringLiteral(", ")));

    std::vector<TotalRow> rows;
    for (const auto& [key, g] : groups) {
        TotalRow first;
        first.ruled = !rows.empty();
        first.cells[totals::Bui] = names.partName(g.part);
        first.cells[totals::Siage] = shownCode(g.finish);
        rows.push_back(first);
        // The first finish-list entry fills the row that already holds the part and finish code,
        // and later entries open rows of their own. Without any entry that row stands alone with
        // the total.
        bool onFirst = true;
        auto list = db.query(listSql, {Value(g.part), Value(g.finish)});
        for (; !list->eof(); list->moveNext()) {
            if (!onFirst)
                rows.emplace_back();
            onFirst = false;
            TotalRow& r = rows.back();
            r.cells[totals::Basyo] = kyotu::RTrim(str(list->value(0)));
            r.cells[totals::Zairyo] = kyotu::RTrim(str(list->value(1)));
            r.cells[totals::Kikaku] = kyotu::RTrim(str(list->value(2)));
            r.cells[totals::Tani] = names.unitName(str(list->value(3)));
            for (int n = 0; n < Edit_S1::kSpecLines - 1; ++n) {
                const QString s = kyotu::RTrim(str(list->value(4 + n)));
                if (s.trimmed().isEmpty())
                    continue;
                TotalRow more;
                more.cells[totals::Kikaku] = s;
                rows.push_back(more);
            }
        }
        // The total goes on the last row of the block, so it can be set only after all texts are
        // placed. Two entries, the first with one extra specification line, give three rows with
        // the total on the third.
        rows.back().cells[totals::Kei] = totalText(g.total);
        rows.back().red = g.total.scaled < 0;
    }
    return rows;
}

} // namespace takeoff::aids
