/*
 * Turns one stored rule set into rows of the surroundings grid. Add_KanrenMawari builds the key
 * from row 1 of the two body grids and passes it to AddRuleSet, which reads the set, looks up the
 * display names and only then touches the grid. For a glass set the grid's active row decides both
 * the place of the new rows and the sizes put into their formulas, so it must be set before the
 * call.
 */
#include "fittings/store/auto_surroundings.h"

#include "fittings/rules/kanren.h"
#include "fittings/store/codec.h"
#include "fittings/store/tategu_io.h"

namespace fittings::store {

// Without a "*" both outputs keep their old values. "900*2100*2" gives W "900" and H "2100*2", and
// a text such as "*5" still succeeds with an empty W.
bool Split_ShikiWH(const QString& formula, QString& W, QString& H)
{
    const QString f = formula.trimmed();
    const qsizetype star = f.indexOf(u'*');
    if (star < 0)
        return false;
    W = f.left(star);
    H = f.mid(star + 1);
    return true;
}

bool Get_ShikiWH(const platform::GridModel& grid, QStringList& W, QStringList& H)
{
    QString w, h;
    if (grid.activeRow() < 1 || !Split_ShikiWH(grid.text(MawariCol::Formula, grid.activeRow()), w, h))
        return false;
    W = QStringList{w};
    H = QStringList{h};
    return true;
}

// The lists are paired by index up to the shorter one, so an empty list yields no rows. With W
// "900" and H "2100", "W+H" becomes "900+2100"; a lower-case w or h stays.
std::vector<std::vector<QString>> Expand_ShikiWH(const std::vector<std::vector<QString>>& rows, const QStringList& W,
                                                 const QStringList& H)
{
    std::vector<std::vector<QString>> r;
    for (qsizetype i = 0; i < W.size() && i < H.size(); ++i)
        for (const auto& row : rows) {
            std::vector<QString> copy = row;
            QString& f = copy[size_t(MawariCol::Formula)];
            f.replace(u'W', W[i]);
            f.replace(u'H', H[i]);
            r.push_back(std::move(copy));
        }
    return r;
}

AutoResult Add_KanrenMawari(platform::db::Connection& db, EditGrids& grids, const CodeNames& names, int glassFlag,
                            MawariRecalc* recalc)
{
    const platform::GridModel& h1 = *grids.hontai1;
    const platform::GridModel& h2 = *grids.hontai2;
    // The grid shows 内外 as a name, so it is turned back into the code that the key needs.
    const rules::RuleKey key =
        rules::KeyOf(glassFlag, names.naigaiCode(Cell(h1, Hontai1Col::Naigai, 1)), h2.text(Hontai2Col::CostItem, 1),
                     Cell(h2, Hontai2Col::Summary, 1), Cell(h1, Hontai1Col::Shape, 1), Cell(h2, Hontai2Col::Skirting, 1) == u"1");
    const AutoResult r = AddRuleSet(db, key, *grids.mawari, names);
    if (r == AutoResult::Added && recalc)
        recalc->ReCalc_MawariAll();
    return r;
}

AutoResult AddRuleSet(platform::db::Connection& db, const rules::RuleKey& key, platform::GridModel& g, const CodeNames& names)
{
    const int glassFlag = key.glass;
    std::vector<rules::RuleRow> set;
    try {
        set = rules::ReadSet(db, key);
    } catch (const platform::Error& e) {
        ShowDbError(e);
        return AutoResult::Failed;
    }
    if (set.empty())
        return AutoResult::NoMatch;

    std::vector<std::vector<QString>> rows;
    for (const rules::RuleRow& x : set) {
        std::vector<QString> row(MawariCol::Count_ + 1);
        // Trimmed first because kamokuName compares exactly and its list holds bare three-digit
        // codes.
        const QString cost = x.costItem.trimmed();
        row[MawariCol::Class] = names.bunruiName(x.materialClass);
        row[MawariCol::MaterialCode] = x.materialCode.trimmed();
        std::tie(row[MawariCol::MaterialName1], row[MawariCol::MaterialName2]) = codec::NameLines(x.materialName);
        row[MawariCol::SpecCode] = x.specCode.trimmed();
        std::tie(row[MawariCol::SpecName1], row[MawariCol::SpecName2]) = codec::NameLines(x.specName);
        row[MawariCol::Unit] = x.unit.trimmed();
        row[MawariCol::UnitName] = names.taniName(x.unit.trimmed());
        row[MawariCol::CostItem] = cost;
        row[MawariCol::CostItemName] = names.kamokuName(cost);
        row[MawariCol::Summary] = x.summary.trimmed();
        row[MawariCol::SummaryName] = names.syukeiName(cost, x.summary.trimmed());
        row[MawariCol::Formula] = x.formula.trimmed();
        row[MawariCol::Multiplier] = x.multiplier.trimmed();
        rows.push_back(std::move(row));
    }

    const int last = g.lastDataRow();
    // With the last item in row 8, glass row 3 active and the next filled Class in row 6, the set
    // goes in at row 6, after the continuation rows 4 and 5. With no further Class it goes to row
    // 9.
    int place = last + 1;
    if (glassFlag == 1) {
        const int active = g.activeRow();
        place = last + 1;
        for (int r = active + 1; r <= last; ++r)
            if (!Cell(g, MawariCol::Class, r).isEmpty()) {
                place = r;
                break;
            }
        // An active formula without "*" leaves the letters W and H in the added rows.
        QStringList W, H;
        if (Get_ShikiWH(g, W, H))
            rows = Expand_ShikiWH(rows, W, H);
    }
    // With 20 rows, 18 of them used, and 4 to add, only 2 are free, so the grid grows to 27.
    const int added = int(rows.size());
    if (g.maxRows() - last < added)
        g.setMaxRows(last + added + 5);
    // Appended rows use the empty rows after the last item, so only a place inside the data needs
    // rows inserted.
    if (place <= last)
        g.insertRows(place, added);
    for (int i = 0; i < added; ++i) {
        const QString list = names.syukeiList(rows[size_t(i)][MawariCol::CostItem]);
        if (!list.isEmpty())
            g.setCellType(platform::CellRange(MawariCol::Summary, place + i), platform::CellType::comboBox(list));
        for (int c = 1; c <= MawariCol::Count_; ++c)
            g.setText(c, place + i, rows[size_t(i)][size_t(c)]);
    }
    return AutoResult::Added;
}

} // namespace fittings::store
