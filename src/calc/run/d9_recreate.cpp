/*
 * Rebuilds the take-off lines of O_仕上拾Ｄ９ in the work database from the finish list O_仕上ﾘｽﾄB1. Both
 * tables are read into memory first, and the take-off lines are grouped into items by キー１ and キー２.
 * A take-off line whose codes match a named list line selects the finish for its whole item, whose
 * lines are then overwritten, added to, deleted or blanked to fit that finish. The writes share
 * one transaction, and the branch numbering step follows its commit. The column table kFinish
 * fixes the order of columns and parameters in the statements, so they stay in step.
 */
#include "calc/run/d9_recreate.h"

#include "common/code_text.h"
#include "platform/value_text.h"
#include "takeoff/expand/eda_no_set.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

namespace bat_main {

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace {

using platform::fieldtext::text;
qint64 whole(const Value& v) { return v.isNull() || v.isEmpty() ? 0 : static_cast<qint64>(v.toDouble()); }

// The finish columns of a take-off line with their finish-list source and
// the blank each gets when a line is cleared (text width, or 0 for a flag).
struct FinishColumn {
    const char16_t* line;
    const char16_t* list;
    int blankWidth; // -1: the number 0
};
// The order here is the order of ListLine::finish, of the blanks and of the placeholders in UPDATE
// and INSERT. A new row needs no other change, as the statements are built from this table.
const FinishColumn kFinish[] = {
    {u"仕上ﾘｽﾄｺｰﾄﾞ部位", u"仕上ﾘｽﾄ部位ｺｰﾄﾞ", 3}, {u"仕上ﾘｽﾄｺｰﾄﾞ仕上", u"仕上ﾘｽﾄ仕上ｺｰﾄﾞ", 10},
    {u"場所名称ｺｰﾄﾞ", u"場所名称ｺｰﾄﾞ", 3},       {u"場所名称", u"場所名称", 24},
    {u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ科目", 3}, {u"仕上名称ｺｰﾄﾞ材料", u"仕上名称ｺｰﾄﾞ材料", 3},
    {u"振替科目", u"振替科目", 3},               {u"資料有無", u"資料有無", 1},
    {u"集計ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", 2},               {u"仕上名称", u"仕上名称", 64},
    {u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ分類", 3}, {u"規格名称ｺｰﾄﾞ規格", u"規格名称ｺｰﾄﾞ規格", 3},
    {u"規格名称", u"規格名称", 64},               {u"単位", u"単位", 1},
    {u"変換係数", u"変換係数", 6},               {u"集計先部位ｺｰﾄﾞ", u"集計先部位ｺｰﾄﾞ", 3},
    {u"合成ﾌﾗｸﾞ", u"合成ﾌﾗｸﾞ", -1},             {u"結合ﾌﾗｸﾞ", u"結合ﾌﾗｸﾞ", -1},
};
constexpr int kFinishCount = static_cast<int>(std::size(kFinish));

// Carries two code pairs: the table codes are the key under which byFinish groups lines, while
// listCodes is what a take-off line is compared with.
struct ListLine {
    QString tablePart, tableFinish; // 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ
    QString listCodes;              // 仕上ﾘｽﾄ部位ｺｰﾄﾞ + 仕上ﾘｽﾄ仕上ｺｰﾄﾞ
    bool named = false;             // 仕上ﾘｽﾄ仕上ｺｰﾄﾞ not blank
    std::vector<Value> finish;      // the finish columns, in kFinish order
};

// A snapshot taken before any write. The rebuild never refreshes it, so codes written to one line
// cannot make it match again later in the same run.
struct TakeoffLine {
    qint64 k1, k2, k3, d1, d9;
    QString listPart, listFinish;
    bool plain; // memo, automatic formula and formula blank
};

QString columnList(bool list)
{
    QStringList cols;
    for (const FinishColumn& c : kFinish)
        cols << QString::fromUtf16(list ? c.list : c.line);
    return cols.join(QStringLiteral(", "));
}

// A code of the take-off as the finish list keys it: leading blanks as "0".
QString zeroed(const QString& code) { return text(kyotu::LSpaceToZero(code)); }

} // namespace

void D9_ReCreate(Connection& work)
{
    // The finish list, by part, finish and branch; and each finish's lines
    // by 連番, 枝番, SEQNO.
    std::vector<ListLine> list;
    // Holds indices into list, not pointers, because list still grows while it is read.
    QHash<QString, std::vector<int>> byFinish;
    {
        auto rs = work.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 連番, 枝番, SEQNO, ")
                             + columnList(true)
                             + QStringLiteral(" FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, キー１"));
        std::vector<std::tuple<qint64, qint64, qint64, int>> order;
        for (; !rs->eof(); rs->moveNext()) {
            ListLine l;
            l.tablePart = text(rs->value(0));
            l.tableFinish = text(rs->value(1));
            l.listCodes = text(rs->value(2)) + text(rs->value(3));
            l.named = !text(rs->value(3)).trimmed().isEmpty();
            // The finish columns start at 7 because seven fixed columns precede them in the
            // SELECT; adding one there moves this offset.
            for (int i = 0; i < kFinishCount; ++i)
                l.finish.push_back(rs->value(7 + i));
            list.push_back(std::move(l));
            order.emplace_back(whole(rs->value(4)), whole(rs->value(5)), whole(rs->value(6)),
                               static_cast<int>(list.size()) - 1);
        }
        // list keeps the query's order, which decides which named line is tried first. This
        // separate order decides how a finish's lines are laid onto an item; full ties fall back
        // to the list index.
        std::stable_sort(order.begin(), order.end());
        for (const auto& [renban, eda, seq, i] : order)
            byFinish[list[static_cast<size_t>(i)].tablePart + QLatin1Char('|') + list[static_cast<size_t>(i)].tableFinish]
                .push_back(i);
    }

    // The take-off lines, item by item in 連番Ｄ１, 連番Ｄ９, 枝番 order.
    std::vector<TakeoffLine> lines;
    std::map<std::pair<qint64, qint64>, std::vector<size_t>> items; // (キー１, キー２) -> lines
    qint64 lastEda = 0;
    {
        // COALESCE keeps one null column from making the whole concatenation null, which would
        // hide text in the other two. RTRIM lets columns of blanks count as empty.
        auto rs = work.query(QStringLiteral(
            "SELECT キー１, キー２, キー３, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
            "COALESCE(RTRIM(メモ), '') + COALESCE(RTRIM(自動演算), '') + COALESCE(RTRIM(増減式), '') "
            "FROM O_仕上拾Ｄ９ ORDER BY 連番Ｄ１, 連番Ｄ９, 枝番, キー３"));
        for (; !rs->eof(); rs->moveNext()) {
            lines.push_back({whole(rs->value(0)), whole(rs->value(1)), whole(rs->value(2)), whole(rs->value(3)),
                             whole(rs->value(4)), text(rs->value(6)), text(rs->value(7)), text(rs->value(8)).isEmpty()});
            items[{lines.back().k1, lines.back().k2}].push_back(lines.size() - 1);
            // Ends as the branch number of the last row in the query's order. Inserted lines count
            // on from it across all items: after 40 come 41, 42 and so on.
            lastEda = whole(rs->value(5));
        }
    }

    QStringList set;
    for (const FinishColumn& c : kFinish)
        set << QString::fromUtf16(c.line) + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE O_仕上拾Ｄ９ SET ") + set.join(QStringLiteral(", "))
                           + QStringLiteral(" WHERE キー１ = ? AND キー２ = ? AND キー３ = ?");
    const QString remove = QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = ? AND キー２ = ? AND キー３ = ?");
    const QString insert = QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, ")
                           + columnList(false)
                           + QStringLiteral(", メモ, 自動演算, 増減式, ＳＥＱＮＯ, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上, ﾏｲﾅｽ仕上計, キー１, キー２, キー３) "
                                            "VALUES ('D9', ?, ?, ?, ?, ?")
                           + QStringLiteral(", ?").repeated(kFinishCount)
                           + QStringLiteral(", ?, ?, ?, NULL, ?, ?, ?, ?, ?, ?)");
    // A negative width gives the number 0, any other that many spaces: 3 gives three spaces.
    Params blanks;
    for (const FinishColumn& c : kFinish)
        blanks.push_back(c.blankWidth < 0 ? Value(0) : Value(QString(c.blankWidth, QLatin1Char(' '))));

    // Items already rebuilt. The first match with a known finish wins, and later matches of the
    // same item are passed over.
    QSet<QString> walked;
    work.beginWriteTrans();
    try {
        for (const ListLine& named : list) {
            if (!named.named)
                continue;
            for (const TakeoffLine& collected : lines) {
                if (collected.listPart + collected.listFinish != named.listCodes)
                    continue;
                const auto item = items.find({collected.k1, collected.k2});
                const QString itemKey = QString::number(collected.k1) + QLatin1Char('|') + QString::number(collected.k2);
                if (item == items.end() || walked.contains(itemKey))
                    continue;
                // An all-blank part comes out of zeroed as "000" and is turned back into three
                // blanks for the lookup, so a part entered as 000 is looked up as blank too.
                QString part = zeroed(collected.listPart);
                if (part == QStringLiteral("000"))
                    part = QStringLiteral("   ");
                const auto finish = byFinish.constFind(part + QLatin1Char('|') + zeroed(collected.listFinish));
                // The item is not marked as walked here, so another of its lines may still select
                // a finish.
                if (finish == byFinish.constEnd() || finish->empty())
                    continue;
                walked.insert(itemKey);
                const std::vector<size_t>& own = item->second;
                size_t i = 0, j = 0;
                qint64 lastKey3 = 0;
                // New lines take the キー３ values after the item's highest, which keeps them
                // distinct from its existing lines.
                for (size_t n : own)
                    lastKey3 = std::max(lastKey3, lines[n].k3);
                // Pairs lines by position. With three finish lines and two item lines, two are
                // updated and the third is inserted below; with two and four, the last two item
                // lines go to the final loop.
                for (; i < finish->size() && j < own.size(); ++i, ++j) {
                    const TakeoffLine& t = lines[own[j]];
                    Params p(list[static_cast<size_t>((*finish)[i])].finish);
                    p.insert(p.end(), {t.k1, t.k2, t.k3});
                    work.execute(update, p);
                }
                // Inserted lines take the item's keys and its 連番 values from its first line. own
                // is never empty, since an entry in items is created together with its first
                // index.
                const TakeoffLine& first = lines[own.front()];
                for (; i < finish->size(); ++i) {
                    const ListLine& l = list[static_cast<size_t>((*finish)[i])];
                    Params p{first.d1, first.d9, ++lastEda, l.tablePart, l.tableFinish};
                    p.insert(p.end(), l.finish.begin(), l.finish.end());
                    p.insert(p.end(), {QString(20, QLatin1Char(' ')), QStringLiteral(" "), QString(54, QLatin1Char(' ')),
                                       QString(3, QLatin1Char(' ')), QString(10, QLatin1Char(' ')),
                                       QString(20, QLatin1Char(' ')), first.k1, first.k2, ++lastKey3});
                    work.execute(insert, p);
                }
                // A surplus line that has a finish code of its own stays untouched. Without one,
                // it is deleted when plain; otherwise its finish columns are blanked and its memo
                // and formulas survive.
                for (; j < own.size(); ++j) {
                    const TakeoffLine& t = lines[own[j]];
                    if (!t.listFinish.trimmed().isEmpty())
                        continue;
                    if (t.plain) {
                        work.execute(remove, {t.k1, t.k2, t.k3});
                    } else {
                        Params p(blanks);
                        p.insert(p.end(), {t.k1, t.k2, t.k3});
                        work.execute(update, p);
                    }
                }
            }
        }
        work.commitTrans();
    } catch (...) {
        // Undoes the changes to every item, not just the current one, and passes the error to the
        // caller.
        work.rollbackTrans();
        throw;
    }
    // Reached only after a successful commit, since a failure above leaves through the throw.
    eda_no_set::D1D9_EdaNoSetWk(0, work, 0);
}

} // namespace bat_main
