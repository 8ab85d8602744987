/*
 * Turns stored overview rows into picker rows, narrows a grid of them by hiding rows, and copies
 * one overview row's finishes into a take-off grid. PickerNames::read loads the name tables first,
 * and both the list and the append look names up there. PickerFilters works on the grid's cells
 * alone, so reset has to follow the filling of the grid and precede the first choose. The append
 * takes nothing from the list's cells: it reads the finishes again by 行ＮＯ, so it also brings those
 * the list leaves out when an element has several.
 */
#include "finishlist/overview/standard_finish_picker.h"

#include "finishlist/codes.h"
#include "finishlist/library_paste.h"
#include "finishlist/overview/finish_columns.h"
#include "finishlist/overview/lookups.h"
#include "finishlist/takeoff_grid.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "platform/value_text.h"

#include <algorithm>
#include <map>

namespace finishlist::overview {

using platform::CellRange;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
namespace ss = finishlist::layout::ss;

namespace {

QString t(const Value& v) { return v.toDisplayText(); }
using platform::fieldtext::blank;

// The codes GG, ZZ and 0 come out as empty text, so such a floor counts as a blank cell in the
// filters.
QString floorShown(const QString& stored)
{
    const QString f = stored.trimmed();
    return f == QLatin1String("GG") || f == QLatin1String("ZZ") || f == QLatin1String("0") ? QString() : f;
}

} // namespace

QString PickerNames::partName(const QString& code) const
{
    // A project entry wins as soon as its code exists, even with an empty name; the master is
    // consulted only for codes the project lacks.
    const QString c = code.trimmed();
    return projectParts.contains(c) ? projectParts.value(c) : masterParts.value(c);
}

PickerNames PickerNames::read(Connection& project, Connection* nameMaster, Connection* unitMaster)
{
    PickerNames n;
    n.projectParts = readCodeNames(&project, kPartNamesSql);
    n.masterParts = readCodeNames(nameMaster, kPartNamesSql);
    n.units = readCodeNames(unitMaster, kUnitNamesSql);
    n.classes = readCodeNames(&project, QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 仕上区分名称 FROM O_概要２"));
    auto rs = project.query(QStringLiteral("SELECT 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 規格名称 FROM O_仕上ﾘｽﾄB1"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString part = t(rs->value(0)).trimmed();
        if (part.isEmpty())
            continue;
        // The same key function serves the lookup in readPickerList, so a change to how keys are
        // built must reach both places.
        const QString key = FinishColumns::key(part, t(rs->value(1)));
        // The first row returned for a key supplies both names; later rows with the same part and
        // finish are ignored, which keeps finish name and spec name from the same record.
        if (n.finishNames.contains(key))
            continue;
        n.finishNames.insert(key, t(rs->value(2)).trimmed());
        n.specNames.insert(key, t(rs->value(3)).trimmed());
    }
    return n;
}

// One pass over the records, grouped by 行ＮＯ. It relies on the query's ordering: records of one row
// must be adjacent, or the row would appear twice.
std::vector<PickerRow> readPickerList(Connection& project, const PickerNames& names, int naigai, int typeKind,
                                      const ElementRanges& ranges)
{
    auto rs = project.query(QStringLiteral("SELECT 行ＮＯ, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, 個所, 部屋名称ｺｰﾄﾞ, "
                                           "部位コード, 仕上コード FROM O_仕上部屋定型 WHERE 内外区分 = ? AND タイプ区分 = ? "
                                           "ORDER BY 行ＮＯ, キー１"),
                            {Value(naigai), Value(typeKind)});
    std::vector<PickerRow> out;
    if (rs->eof())
        return out;
    const platform::db::RowArray a = rs->getRows();
    rs.reset();
    // Per element the smallest finish of the row (part code, then finish code).
    std::array<std::pair<QString, QString>, ElementCount> first;
    // Writes the collected finishes into the newest row and clears them for the next. Cells are
    // zero-based, so element 1 fills indexes 10 and 11, which are grid columns 11 and 12. Elements
    // without a finish keep empty cells.
    const auto finishRow = [&] {
        if (out.empty())
            return;
        for (int e = 0; e < ElementCount; ++e) {
            if (first[size_t(e)].first.isEmpty())
                continue;
            const QString key = FinishColumns::key(first[size_t(e)].first, first[size_t(e)].second);
            out.back().cells[size_t(8 + 2 * e)] = names.finishNames.value(key);
            out.back().cells[size_t(9 + 2 * e)] = names.specNames.value(key);
        }
        first.fill({});
    };
    for (int i = 0; i < a.rowCount; ++i) {
        const int rowNo = int(a.at(0, i).isNumeric() ? a.at(0, i).toInt() : 0);
        if (out.empty() || out.back().rowNo != rowNo) {
            // The previous row is completed before the new one is pushed, because finishRow writes
            // to out.back().
            finishRow();
            PickerRow r;
            r.rowNo = rowNo;
            const QString cls = t(a.at(1, i)).trimmed();
            r.cells[0] = cls == QLatin1String("0") ? QString() : names.classes.value(cls);
            r.cells[1] = floorShown(t(a.at(2, i)));
            r.cells[2] = floorShown(t(a.at(3, i)));
            r.cells[3] = t(a.at(4, i)).trimmed();
            r.cells[4] = t(a.at(5, i)).trimmed();
            r.cells[5] = t(a.at(6, i)).trimmed();
            r.cells[7] = t(a.at(7, i)).trimmed();
            out.push_back(std::move(r));
        }
        const QString part = t(a.at(8, i)).trimmed();
        // A record without a part still creates its list row above; it just adds no finish.
        if (part.isEmpty())
            continue;
        const std::pair<QString, QString> finish{part, FinishColumns::tenDigits(t(a.at(9, i)))};
        auto& f = first[size_t(ranges.groupOf(part))];
        // Pairs compare by part first and by finish code only when the parts are equal: part 0101
        // beats 0102 whatever their finish codes. The record order within the row therefore
        // doesn't matter.
        if (f.first.isEmpty() || finish < f)
            f = finish;
    }
    // The last row has no successor to trigger its completion.
    finishRow();
    return out;
}

void PickerFilters::reset(GridModel& list)
{
    // Every row is shown again first, since rebuild collects choices from visible rows only.
    for (int r = 1; r <= list.maxRows(); ++r)
        list.setRowHidden(r, false);
    chosen_.fill(kShowAll);
    order_.fill(0);
    counter_ = 0;
    rebuild(list);
}

// A filter's own column is narrowed too: with A and B in column 1, choosing A leaves A as the only
// value offered, and B returns once 全て表示 is chosen.
void PickerFilters::rebuild(const GridModel& list)
{
    for (int k = 1; k <= kFilterCols; ++k) {
        QStringList& c = choices_[size_t(k - 1)];
        c = QStringList{kShowAll};
        for (int r = 1; r <= list.maxRows(); ++r) {
            if (list.isRowHidden(r))
                continue;
            const QString v = list.text(k, r);
            if (!v.isEmpty() && !c.contains(v))
                c << v;
        }
        // The active choice stays offered.
        const QString& chosen = chosen_[size_t(k - 1)];
        // Another filter can hide every row holding this value; without this the list would lack
        // its own current choice.
        if (chosen != kShowAll && chosen != kBlankCells && chosen != kFilledCells && !c.contains(chosen))
            c << chosen;
        c << kBlankCells << kFilledCells;
    }
}

void PickerFilters::choose(GridModel& list, int k, const QString& choice)
{
    if (k < 1 || k > kFilterCols)
        return;
    ++counter_;
    // Zero marks the filter as inactive, which is what both active() and the loop below test.
    order_[size_t(k - 1)] = choice == kShowAll ? 0 : counter_;
    chosen_[size_t(k - 1)] = choice;
    const bool was = list.redraw();
    list.setRedraw(false);
    for (int r = 1; r <= list.maxRows(); ++r) {
        bool shown = true;
        // Active filters combine with AND, and the loop stops at the first one the row fails. All
        // rows are tested again, so loosening a filter brings rows back.
        for (int f = 1; f <= kFilterCols && shown; ++f) {
            if (order_[size_t(f - 1)] == 0)
                continue;
            const QString& c = chosen_[size_t(f - 1)];
            const QString v = list.text(f, r);
            if (c == kFilledCells)
                shown = !v.isEmpty();
            else if (c == kBlankCells)
                shown = v.isEmpty();
            else
                shown = v == c;
        }
        list.setRowHidden(r, !shown);
    }
    rebuild(list);
    list.setRedraw(was);
}

int PickerFilters::firstShown(const GridModel& list)
{
    for (int r = 1; r <= list.maxRows(); ++r)
        if (!list.isRowHidden(r))
            return r;
    return 0;
}

AppendResult appendStandardFinishes(Connection& project, const PickerNames& names, GridModel& g, int rowNo, int naigai,
                                    int typeKind, bool automatic, const ElementRanges& ranges)
{
    int last = 0;
    // Searches upwards for a row with text in columns 1 to 59. A row filled only beyond column 59
    // counts as unused and can be written over; an empty grid leaves last at 0, so writing starts
    // at row 1.
    for (int r = g.lastDataRow(); r >= 1 && last == 0; --r)
        for (int c = 1; c <= 59 && c <= g.maxCols(); ++c)
            if (!blank(g.text(c, r))) {
                last = r;
                break;
            }
    std::vector<FinishLine> lines;
    auto rs = project.query(QStringLiteral("SELECT 部位コード, 仕上コード FROM O_仕上部屋定型 WHERE 行ＮＯ = ? AND 内外区分 = ? "
                                           "AND タイプ区分 = ? ORDER BY キー１"),
                            {Value(rowNo), Value(naigai), Value(typeKind)});
    std::vector<std::pair<QString, QString>> finishes;
    for (; !rs->eof(); rs->moveNext()) {
        const QString part = t(rs->value(0));
        const QString finish = t(rs->value(1));
        if (!blank(part) && !blank(finish))
            finishes.emplace_back(part, finish);
    }
    // The result set is released before ReadFinish uses the same connection.
    rs.reset();
    for (const auto& [part, finish] : finishes)
        for (FinishLine& l : ReadFinish(project, part, finish))
            lines.push_back(std::move(l));
    AppendResult result;
    // Returns before the grid is touched, with firstRow and rows both 0.
    if (lines.empty())
        return result;
    int n = 0;
    // Each line takes one row plus one per spec. With last = 5 and two lines of 2 and 0 specs, n
    // is 4, so the grid needs 9 rows and writing starts at row 6.
    for (const FinishLine& l : lines)
        n += 1 + int(l.specs.size());
    const bool was = g.redraw();
    g.setRedraw(false);
    if (g.maxRows() < last + n)
        g.setMaxRows(last + n);
    const ListColours colours = ListColours::fromSettings();
    // Kind 4 resolves part codes and kind 10 unit codes; any other kind gets an empty name.
    const auto codeName = [&names](int kind, const QString& code) {
        if (kind == 4)
            return names.partName(code);
        if (kind == 10)
            return names.units.value(code.trimmed());
        return QString();
    };
    result.firstRow = last + 1;
    result.rows = WriteTakeoffLines(g, result.firstRow, lines, codeName, colours);
    // The starting values of the lines with a list code, and the rules.
    int r = result.firstRow;
    const platform::BorderLine none{Qt::NoPen, Qt::black};
    for (const FinishLine& l : lines) {
        const bool listCode = !blank(l.listPart) || !blank(l.listFinish);
        if (listCode && !blank(l.listPart)) {
            const Element e = ranges.groupOf(l.listPart);
            // The automatic code needs both an exterior row (naigai 2) and the flag; for interior
            // rows the flag has no effect. A line without a list part gets neither value.
            if (naigai == 2 && automatic)
                g.setText(ss::JidoEnzan, r, autoFormulaCode(e));
            else
                g.setText(ss::Zogensiki, r, formulaLetter(e));
        }
        // Runs after WriteTakeoffLines because it reads the cells just written. Rows of the block
        // with neither a finish code nor a ruling mark of 1 lose their mark and borders.
        for (int k = r; k <= r + int(l.specs.size()); ++k) {
            const bool head = !blank(g.text(ss::SiageCode, k));
            const bool ruled = g.text(ss::Keisen, k).trimmed() == QLatin1String("1");
            if (!head && !ruled) {
                g.setText(ss::Keisen, k, QString());
                g.setBorder(CellRange::row(k), platform::BorderAll, none);
            }
        }
        // Steps over the line and its specs, matching the count used for n: from row 6 with 2
        // specs the next line starts at row 9.
        r += 1 + int(l.specs.size());
    }
    // Restores the caller's redraw state instead of forcing it on, so a caller that had drawing
    // suspended keeps it so.
    g.setRedraw(was);
    return result;
}

} // namespace finishlist::overview
