/*
 * Keeps the finish list and the take-off consistent, and makes bulk changes to the list's grid.
 * B1_AddFromTakeoff works on the database alone: it selects take-off lines whose finish the list
 * lacks and inserts them as new list lines. The other tools work on the grid: FindUnused returns
 * row numbers, MarkUnused turns them into red text, and DeleteMarked removes rows by that colour,
 * so the three belong in this order. Grid changes that must be saved are recorded in the
 * change-mark column.
 */
#include "finishlist/tools.h"

#include "app/schema/builder.h"
#include "common/code_text.h"
#include "common/name_text.h"
#include "finishlist/codes.h"
#include "finishlist/columns.h"
#include "platform/value_text.h"

#include <QStringList>
#include <algorithm>
#include <set>
#include <utility>

using platform::CellRange;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace finishlist {

namespace {

using platform::fieldtext::text;
using platform::fieldtext::blank;
// The code "000" stands for no code and becomes three blanks; other texts pass through unchanged,
// surrounding blanks included.
QString codeOrBlanks(const Value& v)
{
    const QString t = text(v);
    return t.trimmed() == QStringLiteral("000") ? QStringLiteral("   ") : t;
}

// The take-off columns read, in order; the first two identify the item.
const QStringList& sourceColumns()
{
    static const QStringList cols = {
        QStringLiteral("キー１"),          QStringLiteral("キー２"),          QStringLiteral("枝番"),
        QStringLiteral("仕上部位ｺｰﾄﾞ"),     QStringLiteral("仕上仕上ｺｰﾄﾞ"),     QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ部位"),
        QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"),   QStringLiteral("場所名称ｺｰﾄﾞ"),     QStringLiteral("場所名称"),
        QStringLiteral("仕上名称ｺｰﾄﾞ科目"),  QStringLiteral("仕上名称ｺｰﾄﾞ材料"),  QStringLiteral("振替科目"),
        QStringLiteral("資料有無"),        QStringLiteral("集計ｺｰﾄﾞ"),        QStringLiteral("仕上名称"),
        QStringLiteral("規格名称ｺｰﾄﾞ分類"),  QStringLiteral("規格名称ｺｰﾄﾞ規格"),  QStringLiteral("規格名称"),
        QStringLiteral("単位"),            QStringLiteral("変換係数"),        QStringLiteral("罫線指示"),
        QStringLiteral("集計先部位ｺｰﾄﾞ"),   QStringLiteral("合成ﾌﾗｸﾞ"),        QStringLiteral("結合ﾌﾗｸﾞ")};
    return cols;
}
// Positions in sourceColumns(). The two lists must be changed together, because the result set is
// read by these numbers.
enum Src {
    S_Key1, S_Key2, S_Eda, S_Part, S_Finish, S_ListPart, S_ListFinish, S_LocCode, S_LocName, S_MatCls, S_MatCode,
    S_Kamoku, S_Shiryo, S_Shukei, S_MatName, S_SpecCls, S_SpecCode, S_SpecName, S_Tani, S_Factor, S_Border,
    S_SumPart, S_Gousei, S_Ketsugo
};

const QStringList& insertColumns()
{
    static const QStringList cols = [] {
        QStringList c = {QStringLiteral("キー１"),          QStringLiteral("区分"),            QStringLiteral("連番"),
                         QStringLiteral("枝番"),            QStringLiteral("仕上表部位ｺｰﾄﾞ"),    QStringLiteral("仕上表仕上ｺｰﾄﾞ"),
                         QStringLiteral("仕上ﾘｽﾄ部位ｺｰﾄﾞ"),   QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"),   QStringLiteral("場所名称ｺｰﾄﾞ"),
                         QStringLiteral("場所名称"),        QStringLiteral("仕上名称ｺｰﾄﾞ科目"),  QStringLiteral("仕上名称ｺｰﾄﾞ材料"),
                         QStringLiteral("振替科目"),        QStringLiteral("資料有無"),        QStringLiteral("集計ｺｰﾄﾞ"),
                         QStringLiteral("仕上名称"),        QStringLiteral("規格名称ｺｰﾄﾞ分類"),  QStringLiteral("規格名称ｺｰﾄﾞ規格"),
                         QStringLiteral("規格名称"),        QStringLiteral("単位"),            QStringLiteral("変換係数"),
                         QStringLiteral("内訳数量"),        QStringLiteral("罫線指示"),        QStringLiteral("出力順ＮＯ"),
                         QStringLiteral("備考"),            QStringLiteral("集計先部位ｺｰﾄﾞ"),   QStringLiteral("合成ﾌﾗｸﾞ"),
                         QStringLiteral("結合ﾌﾗｸﾞ")};
        // Four groups of nine make 36 detail columns after the 28 named ones, 64 in all. The row
        // built in B1_AddFromTakeoff must have the same length and order.
        for (const char16_t* k : {u"細目内", u"細目外", u"細目雑", u"細目無"})
            for (int n = 1; n <= 9; ++n)
                c << schema::numbered(k, n);
        return c;
    }();
    return cols;
}

Value textOf(const Value& v) { return Value(text(v)); }
// An empty text is stored as Null, not as a number.
Value numberOrNull(const Value& v) { return v.isNull() || v.isEmpty() ? Value() : v; }

} // namespace

QString TakeoffTable(int kind) { return kind == 2 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"); }

int B1_AddFromTakeoff(Connection& c, const QString& part, const std::vector<int>& kinds)
{
    int added = 0;
    // The update lock is taken before the largest key is read, so that no other writer can take
    // the same following keys in between.
    c.beginTransWithUpdateLock(QStringLiteral("O_仕上ﾘｽﾄB1"));
    try {
        const Value maxKey = c.scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上ﾘｽﾄB1"));
        // An empty table gives Null, and the first new line then gets key 1.
        long long key = maxKey.isNull() || maxKey.isEmpty() ? 0 : maxKey.toInt();
        // The kinds are inserted one after the other: the query for the second already sees the
        // finishes added from the first and leaves them out.
        for (int kind : kinds) {
            const QString table = TakeoffTable(kind);
            if (!c.tableExists(table))
                continue;
            QStringList cols;
            for (const QString& s : sourceColumns())
                cols << QStringLiteral("t.") + s;
            Params p;
            // The outer join with the test for a Null key keeps the take-off lines whose part and
            // finish have no list line.
            QString sql = QStringLiteral("SELECT %1 FROM %2 t LEFT JOIN O_仕上ﾘｽﾄB1 b ON b.仕上表部位ｺｰﾄﾞ = t.仕上部位ｺｰﾄﾞ "
                                         "AND b.仕上表仕上ｺｰﾄﾞ = t.仕上仕上ｺｰﾄﾞ WHERE b.キー１ IS NULL "
                                         "AND t.振替科目 IS NOT NULL AND RTRIM(t.振替科目) <> ''")
                              .arg(cols.join(QStringLiteral(", ")), table);
            if (!part.isEmpty()) {
                sql += QStringLiteral(" AND t.仕上部位ｺｰﾄﾞ = ?");
                p.push_back(Value(part));
            }
            // The loop below depends on this order: the lines of a finish come together, with the
            // lowest item first.
            sql += QStringLiteral(" ORDER BY t.仕上部位ｺｰﾄﾞ, t.仕上仕上ｺｰﾄﾞ, t.キー１, t.キー２, t.枝番");
            std::vector<std::vector<Value>> rows;
            QString curPart, curFinish;
            std::pair<long long, long long> item{-1, -1};
            bool haveFinish = false;
            std::set<long long> branches;
            for (auto rs = c.query(sql, p); !rs->eof(); rs->moveNext()) {
                const QString fp = text(rs->value(S_Part)), ff = text(rs->value(S_Finish));
                const std::pair<long long, long long> it{rs->value(S_Key1).toInt(), rs->value(S_Key2).toInt()};
                // The first line of a finish decides which item it is built from. With lines of
                // the items (3,1), (3,2) and (7,1) under one finish, only those of (3,1) are
                // taken.
                if (!haveFinish || fp != curPart || ff != curFinish) {
                    haveFinish = true;
                    curPart = fp;
                    curFinish = ff;
                    item = it;
                    branches.clear();
                } else if (it != item) {
                    continue; // one take-off item per finish
                }
                const Value eda = rs->value(S_Eda);
                if (!branches.insert(eda.isNull() ? -1 : eda.toInt()).second)
                    continue;
                const QString sumPart = text(rs->value(S_SumPart));
                // The values follow insertColumns() one by one. The key is raised only here, after
                // the skips, so the new keys have no gaps.
                std::vector<Value> r = {
                    Value(++key),
                    Value(QStringLiteral("B1")),
                    Value(0),
                    numberOrNull(eda),
                    Value(fp),
                    Value(ff),
                    textOf(rs->value(S_ListPart)),
                    textOf(rs->value(S_ListFinish)),
                    textOf(rs->value(S_LocCode)),
                    textOf(rs->value(S_LocName)),
                    textOf(rs->value(S_MatCls)),
                    Value(codeOrBlanks(rs->value(S_MatCode))),
                    textOf(rs->value(S_Kamoku)),
                    textOf(rs->value(S_Shiryo)),
                    textOf(rs->value(S_Shukei)),
                    textOf(rs->value(S_MatName)),
                    textOf(rs->value(S_SpecCls)),
                    Value(codeOrBlanks(rs->value(S_SpecCode))),
                    textOf(rs->value(S_SpecName)),
                    textOf(rs->value(S_Tani)),
                    textOf(rs->value(S_Factor)),
                    Value(QStringLiteral("     ")),
                    numberOrNull(rs->value(S_Border)),
                    Value(QString(10, u' ')),
                    Value(QString(20, u' ')),
                    Value(sumPart.isEmpty() ? QStringLiteral("   ") : sumPart),
                    numberOrNull(rs->value(S_Gousei)),
                    numberOrNull(rs->value(S_Ketsugo)),
                };
                // The 36 detail columns start as five blanks each.
                for (int i = 0; i < 36; ++i)
                    r.push_back(Value(QStringLiteral("     ")));
                rows.push_back(std::move(r));
            }
            if (!rows.empty())
                c.bulkInsert(QStringLiteral("O_仕上ﾘｽﾄB1"), insertColumns(), rows);
            added += int(rows.size());
        }
        c.commitTrans();
    } catch (...) {
        // The failure may have ended the transaction already, hence the test before the rollback.
        if (c.inTransaction())
            c.rollbackTrans();
        throw;
    }
    return added;
}

int CombiningSet(GridModel& g)
{
    int n = 0;
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r)
        if (g.text(col::Gousei, r) == QStringLiteral("1")) {
            g.setText(col::Ketsugo, r, QStringLiteral("1"));
            g.setText(col::Changed, r, QStringLiteral("1"));
            ++n;
        }
    return n;
}

int NameWidthConvert(GridModel& g, func::WidthMode mode)
{
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r) {
        // The blanks go first, then the rest is converted. The row is marked as changed even if
        // its names come out the same.
        for (int c : {col::LocName, col::MatName, col::SpecName})
            g.setText(c, r, func::ConvWidth(func::DelSpaces(g.text(c, r)), mode));
        g.setText(col::Changed, r, QStringLiteral("1"));
    }
    return std::max(last, 0);
}

void UpdChk_SetAll(GridModel& g, bool on)
{
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r)
        g.setText(col::Changed, r, on ? QStringLiteral("1") : QString());
}

// Builds a set of the keys in use, then walks the grid and collects the rows whose key is not in
// it. The status tells an empty grid, an empty take-off, no unused finish and a result apart.
UsageSearch FindUnused(Connection& c, const GridModel& g, bool typeCoexist)
{
    UsageSearch out;
    const int last = g.lastDataRow();
    if (last < 1)
        return out;
    QString sql = QStringLiteral("SELECT DISTINCT 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９");
    if (typeCoexist && c.tableExists(TakeoffTable(2)))
        sql += QStringLiteral(" UNION SELECT DISTINCT 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾D9TYPE");
    // Both sides go through the same normalisation, so that codes padded differently in the
    // database and in the grid still match. The bar keeps part and finish apart in the joined
    // text.
    const auto key = [](const QString& part, const QString& finish) {
        return Edit_S1::StoredCode(part.trimmed(), 3) + u'|' + kyotu::SiageCd_Fmt(Value(finish), true);
    };
    std::set<QString> used;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext())
        used.insert(key(text(rs->value(0)), text(rs->value(1))));
    // With no take-off lines every finish would count as unused, so this case gets its own status
    // and no rows.
    if (used.empty()) {
        out.status = UsageSearch::NoTakeoff;
        return out;
    }
    // The cells are fetched in one block. The array takes the row first, unlike the grid's own
    // calls, which take the column first.
    const platform::GridArray block = g.getArray(CellRange(1, 1, col::Finish, last));
    const auto cell = [&](int c1, int r) { return block.at(r, c1).toDisplayText(); };
    for (int r = 1; r <= last; ++r) {
        // A row without a finish code is no start of a finish; this also passes over the following
        // lines of a finish in use.
        if (blank(cell(col::Finish, r)))
            continue;
        if (used.count(key(cell(col::Part, r), cell(col::Finish, r))))
            continue;
        out.rows.push_back(r);
        // Following lines have neither part nor finish code and belong to the finish above. If row
        // 5 is unused and rows 6 and 7 are such lines, 5, 6 and 7 are collected and the search
        // goes on at 8.
        while (r + 1 <= last && blank(cell(col::Part, r + 1)) && blank(cell(col::Finish, r + 1)))
            out.rows.push_back(++r);
    }
    out.status = out.rows.empty() ? UsageSearch::NoneUnused : UsageSearch::Found;
    return out;
}

void MarkUnused(GridModel& g, const std::vector<int>& rows)
{
    // Marks of an earlier search are removed first, otherwise DeleteMarked would also take rows
    // that are in use by now.
    const int last = g.lastDataRow();
    if (last >= 1)
        g.setForeColor(CellRange(1, 1, col::Finish, last), Qt::black);
    for (int r : rows)
        g.setForeColor(CellRange(1, r, col::Finish, r), Qt::red);
}

int DeleteMarked(GridModel& g)
{
    int n = 0;
    // Going upwards keeps the numbers of the rows still to be tested. If rows 4 and 5 are red,
    // deleting 4 first would move 5 into its place and the loop would miss it.
    for (int r = g.maxRows(); r >= 1; --r)
        if (g.foreColor(col::Part, r) == QColor(Qt::red)) {
            g.deleteRows(r, 1);
            ++n;
        }
    return n;
}

} // namespace finishlist
