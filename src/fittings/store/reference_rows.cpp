/*
 * Builds the reference list by reading bodies, specification lines and items in three whole-table
 * queries and joining them in memory by their keys. The items are sorted by the list place of
 * their body, and each one becomes a full row followed by one short row for each further
 * specification name. The grid is touched only after all rows are ready, so a query that throws
 * leaves its old content in place.
 */
#include "fittings/store/reference_rows.h"

#include "app/schema/builder.h"
#include "fittings/store/codec.h"
#include "fittings/store/edit_grids.h"
#include "fittings/store/fitting_copy.h"
#include "platform/db/recordset_impl.h"

#include <QHash>
#include <algorithm>

namespace fittings::store {

namespace {

// Null and empty values both give an empty text. Trailing white space is cut but leading white
// space stays, so callers that need a bare code or key trim again.
QString referenceText(const platform::Value& v)
{
    QString s = v.isNull() || v.isEmpty() ? QString() : v.toDisplayText();
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// A key that is not a whole number becomes 0, so " 12 " gives 12 and "1a" gives 0.
long long referenceKey(const platform::Value& v)
{
    bool ok = false;
    const long long k = referenceText(v).trimmed().toLongLong(&ok);
    return ok ? k : 0;
}

} // namespace

int Load_Reference(platform::db::Connection& db, const Kind& kind, const CodeNames& names, long long exceptKey1,
                   platform::GridModel& grid)
{
    // The fittings' symbols and list places.
    QHash<long long, std::pair<long long, QString>> bodies;
    {
        const platform::db::RowArray a = RowsOf(db.query(QStringLiteral("SELECT キー１, キー２, 建具記号 FROM %1").arg(kind.body)));
        for (int r = 0; r < a.rowCount; ++r)
            bodies.insert(referenceKey(a.at(0, r)), {referenceKey(a.at(1, r)), referenceText(a.at(2, r)).trimmed()});
    }
    // Further spec names 2 to 20 of every line.
    QStringList specCols;
    // Names 2 to 20 make 19 columns behind the two keys, so entry i of specCols is result column i
    // + 2: entry 0 is column 2, 規格名称 number 2.
    for (int n = 2; n <= 20; ++n)
        specCols << schema::numbered(u"規格名称", n);
    QHash<QPair<long long, long long>, QStringList> specs;
    {
        const platform::db::RowArray a =
            RowsOf(db.query(QStringLiteral("SELECT キー１, キー２, %1 FROM %2").arg(specCols.join(QStringLiteral(", ")), kind.specs)));
        for (int r = 0; r < a.rowCount; ++r) {
            QStringList lines;
            // The first blank name ends the line's list: with names 2 and 3 filled, 4 blank and 5
            // filled, only 2 and 3 are kept.
            for (int i = 0; i < specCols.size(); ++i) {
                const QString t = referenceText(a.at(i + 2, r));
                if (t.trimmed().isEmpty())
                    break;
                lines << t;
            }
            specs.insert({referenceKey(a.at(0, r)), referenceKey(a.at(1, r))}, lines);
        }
    }
    const platform::db::RowArray items = RowsOf(db.query(
        QStringLiteral("SELECT キー１, キー２, 材料区分, 附属材料名称コード, 附属材料名称, 附属規格名称コード, 附属規格名称, 単位, "
                       "附属科目コード, 附属集計コード, 符号, 附属計算式, 材料形状, 指示係数, 附属個所, 数量, 附属倍数, 附属合計数量, "
                       "附属巾, 附属高さ, 表示計算式, SEQNO FROM %1")
            .arg(kind.items)));
    // The lines in the fittings' list order (lines without a body first), then their own order.
    std::vector<int> order;
    for (int r = 0; r < items.rowCount; ++r)
        if (exceptKey1 == 0 || referenceKey(items.at(0, r)) != exceptKey1)
            order.push_back(r);
    // The sort key is list place, then キー１, then キー２. A missing body gives -1, which puts its
    // items ahead of places counted from 1, and キー１ keeps the items of two fittings together
    // should both hold the same place.
    const auto place = [&](int r) {
        const auto it = bodies.constFind(referenceKey(items.at(0, r)));
        return std::tuple{it == bodies.constEnd() ? -1LL : it->first, referenceKey(items.at(0, r)), referenceKey(items.at(1, r))};
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return place(a) < place(b); });
    // Leaving before clearAll is what lets the grid keep its rows when there is nothing to show.
    if (order.empty())
        return 0;

    std::vector<std::vector<QString>> rows;
    namespace M = MawariCol;
    for (int r : order) {
        const auto v = [&](int i) { return referenceText(items.at(i, r)); };
        // Element 0 stays unused, so that an index into the row is the grid column itself, 1 to
        // 28.
        std::vector<QString> row(kReferenceCols + 1);
        const long long key1 = referenceKey(items.at(0, r));
        row[1] = bodies.value(key1).second;
        // The symbol takes column 1, so each surroundings column lands one further right than its
        // MawariCol number.
        const auto set = [&](int mawariCol, const QString& t) { row[size_t(mawariCol + 1)] = t; };
        set(M::Class, names.bunruiName(v(2).trimmed()));
        set(M::MaterialCode, v(3));
        const auto [m1, m2] = codec::NameLines(v(4));
        set(M::MaterialName1, m1);
        set(M::MaterialName2, m2);
        set(M::SpecCode, v(5));
        const auto [s1, s2] = codec::NameLines(v(6));
        set(M::SpecName1, s1);
        set(M::SpecName2, s2);
        set(M::Unit, v(7));
        set(M::UnitName, names.taniName(v(7).trimmed()));
        set(M::CostItem, v(8));
        set(M::CostItemName, names.kamokuName(v(8).trimmed()));
        set(M::Summary, v(9));
        set(M::SummaryName, names.syukeiName(v(8).trimmed(), v(9).trimmed()));
        set(M::Sign, v(10));
        set(M::Formula, v(11));
        set(M::Pattern, v(12));
        set(M::Factor, v(13));
        set(M::Multiplier, v(14));
        set(M::Quantity, v(15));
        set(M::Count, v(16));
        set(M::Total, v(17));
        set(M::Width, v(18));
        set(M::Height, v(19));
        set(M::ShownFormula, v(20));
        set(M::SeqNo, v(21));
        rows.push_back(std::move(row));
        // An item without further names finds an empty list here and adds no row; one with names 2
        // and 3 fills three rows in all.
        for (const QString& line : specs.value({key1, referenceKey(items.at(1, r))})) {
            std::vector<QString> spec(kReferenceCols + 1);
            const auto [a, b] = codec::NameLines(line);
            spec[size_t(M::SpecName1 + 1)] = a;
            spec[size_t(M::SpecName2 + 1)] = b;
            rows.push_back(std::move(spec));
        }
    }
    // The copy below skips empty texts, so the old content has to be cleared first or it would
    // show through.
    grid.clearAll();
    grid.setMaxRows(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 1; c <= kReferenceCols; ++c)
            if (!rows[i][size_t(c)].isEmpty())
                grid.setText(c, int(i) + 1, rows[i][size_t(c)]);
    return int(rows.size());
}

} // namespace fittings::store
