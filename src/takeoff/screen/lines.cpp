/*
 * Carries a room's take-off lines between their stored records and the item grid. Reading goes
 * through one layout routine, fed by a query or by lines already in memory, which shortens padded
 * codes and spreads the item and formula parts over rows. Writing takes a text copy of the grid,
 * pads it to the stored widths, cuts it into items and pairs item rows with formula rows as
 * records; only records that differ from the stored ones are written. lineColumns() fixes the
 * column order that the records, the comparison and the index lookups share. The last functions
 * adjust cell selections to whole code and name pairs.
 */
#include "takeoff/screen/lines.h"

#include "app/name_caches.h"
#include "common/checklabel.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "finishlist/codes.h"
#include "finishlist/spec_lines.h"
#include "takeoff/expand/cell_text.h"
#include "takeoff/screen/record.h"
#include "platform/db/key_chunks.h"
#include "platform/value_text.h"

#include <algorithm>
#include <map>
#include <ranges>
#include <span>

using platform::CellRange;
using platform::GridModel;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
namespace ss = finishlist::layout::ss;

namespace takeoff::screen {

namespace {

// Nothing but white space (what trimming would empty), without a copy.
using platform::fieldtext::blank;

using platform::fieldtext::text;


// Right-aligned in `width` with blanks (a longer text keeps its last characters).
QString rset(const QString& s, int width) { return s.right(width).rightJustified(width, u' '); }

// Leading "0" as blanks.
QString zeroToSpace(const QString& s) { return kyotu::LZeroToSpace(s).toText(); }
// Leading blanks as "0".
QString spaceToZero(const QString& s) { return kyotu::LSpaceToZero(s).toText(); }

// A stored code shown: right-aligned in `width`, leading zeros as blanks, trimmed.
QString shownIn(const QString& stored, int width)
{
    if (blank(stored))
        return {};
    // In width 3 a stored "001" becomes "  1" and then "1"; cacheCode goes the other way, from "1"
    // to "001".
    return zeroToSpace(rset(stored, width)).trimmed();
}

// The cache code of a shown code: right-aligned in 3, blanks as "0".
QString cacheCode(const QString& shown) { return spaceToZero(rset(shown.trimmed(), 3)); }

bool holdsAny(const GridCopy& c, int row, std::initializer_list<int> cols)
{
    for (int col : cols)
        if (!blank(c.at(col, row)))
            return true;
    return false;
}

// A row that holds only a specification code or name is a further spec line of the item above, so
// those two columns do not make a row an item row. Without the exception lineRecords would store
// each spec line as a line of its own.
bool isItemRow(const GridCopy& c, int row)
{
    for (int col = 1; col <= 21; ++col)
        if (col != ss::KikakuCode && col != ss::KikakuName && !blank(c.at(col, row)))
            return true;
    return false;
}

// Totals are results and do not count: a row with a total but no formula, memo or deduction entry
// is not a formula row.
bool isFormulaRow(const GridCopy& c, int row)
{
    return holdsAny(c, row, {ss::JidoEnzan, ss::Memo, ss::Zogensiki, ss::MinusBuiCode, ss::MinusSiage});
}

// The width is counted in Shift-JIS bytes, where a full-width character takes two. Line breaks go
// first so that they do not use up width, and the blanks are counted after the cut, from the
// length that is really left.
QString nameW(const QString& s, int bytes)
{
    const QString t = kyotu::DelCrLf(s);
    if (blank(t))
        return QString(bytes, u' ');
    const QString cut = kyotu::SjisLenB(t) > bytes ? func::SjisCutB(t, bytes) : t;
    return cut + QString(bytes - kyotu::SjisLenB(cut), u' ');
}

// A six-character code in its stored halves: code(6), each half "000" as blanks.
QString code6(const QString& t)
{
    // A code such as "12005" is first padded to "012005", so that the halves are "012" and "005".
    // "000005" comes out as three blanks and "005".
    if (blank(t))
        return QString(6, u' ');
    QString c = codeW(t, 6);
    if (kyotu::SjisLenB(c) != 6)
        c = func::SjisRightB(c, 6);
    QString a = kyotu::SjisMidB(c, 1, 3), b = kyotu::SjisMidB(c, 4, 3);
    if (a == QLatin1String("000"))
        a = QStringLiteral("   ");
    if (b == QLatin1String("000"))
        b = QStringLiteral("   ");
    return a + b;
}

// The second half of a stored code: leading blanks as "0", and "000" (a
// half without a code) stored as blanks.
QString codeHalf(const QString& half)
{
    const QString t = spaceToZero(half);
    return t == QLatin1String("000") ? QStringLiteral("   ") : t;
}

// Zero counts as no number: "0", an empty text and a text that is not a number are all stored as
// null.
Value intOrNull(const QString& s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return (ok && v != 0) ? Value(v) : Value::null();
}

} // namespace

// The second half keeps its zeros only behind a class: "012" and "005" show as "12005", while a
// blank class and "005" show as "5". Dropping the zeros in the first case would leave blanks in
// the middle of the code.
QString shownCode6(const QString& cls, const QString& code)
{
    const QString k = blank(cls) && cls.isEmpty() ? QString() : zeroToSpace(rset(cls, 3));
    const bool kBlank = blank(k);
    QString z;
    if (code.isEmpty())
        z = kBlank ? QString() : QStringLiteral("   ");
    else
        z = kBlank ? zeroToSpace(rset(code, 3)) : spaceToZero(rset(code, 3));
    return (k + z).trimmed();
}

// A blank text becomes all zeros, not blanks. Callers that want blanks for an empty cell test for
// that first, as wBuf_Format does.
QString codeW(const QString& t, int width)
{
    const QString s = t.trimmed();
    if (s.isEmpty())
        return QString(width, u'0');
    return kyotu::PadZeroLB(s, width);
}

namespace {

// Shared by RecD9_Read and layStoredLines, so lines from the database and lines in memory get the
// same rows.
struct StoredLineLayout {
    // The fields of a stored line as the grid takes them: the query of
    // RecD9_Read in this order, then the further spec lines' names and codes.
    enum Field {
        // The order is a contract with two lists: the SELECT of RecD9_Read and the column list in
        // layStoredLines. A field added or moved here must move in both, or the values land in the
        // wrong cells. SpecFirst stays last, as the spec pairs follow from there.
        ListBui, ListSiage, BasyoCode, BasyoName, ZaiKamoku, ZaiCode, Kamoku, Siryo, Syukei, ZaiName, KikBunrui,
        KikCode, KikName, Tani, Henkan, Memo, Jido, Siki, Gyokei, Kei, Seq, Keisen, SeqSub, SyukeiBui, MinusBui,
        MinusSiage, MinusKei, Gousei, Ketugou, B2Siage, SpecFirst
    };
    // Lays the lines `a` into the emptied grid; the formula row of each
    // line goes into `formulaRows` when given.
    static void lay(GridModel& g, const platform::db::RowArray& a, const LineReadOptions& o, std::vector<int>* formulaRows);
};

} // namespace

void RecD9_Read(Connection& c, int hiroiKbn, long long key, GridModel& g, const LineReadOptions& o)
{
    const Tables t = tablesOf(hiroiKbn);
    QStringList spec;
    for (int n = 2; n <= Edit_S1::kSpecLines; ++n)
        spec << QStringLiteral("b.") + Edit_S1::B2NameColumn(n) << QStringLiteral("b.") + Edit_S1::B2CodeColumn(n);
    // The finish list is joined by part, finish and the line's キー３ as branch number. A line
    // without a match still comes back, with null in 仕上コード and the spec columns. The sort order
    // matters because lay places each line after the one before it.
    const QString sql = QStringLiteral(
                            "SELECT d.仕上ﾘｽﾄｺｰﾄﾞ部位, d.仕上ﾘｽﾄｺｰﾄﾞ仕上, d.場所名称ｺｰﾄﾞ, d.場所名称, d.仕上名称ｺｰﾄﾞ科目, "
                            "d.仕上名称ｺｰﾄﾞ材料, d.振替科目, d.資料有無, d.集計ｺｰﾄﾞ, d.仕上名称, d.規格名称ｺｰﾄﾞ分類, "
                            "d.規格名称ｺｰﾄﾞ規格, d.規格名称, d.単位, d.変換係数, d.メモ, d.自動演算, d.増減式, d.行計, d.計, "
                            "d.ＳＥＱＮＯ, d.罫線指示, d.ＳＥＱＮＯＳｕｂ, d.集計先部位ｺｰﾄﾞ, d.ﾏｲﾅｽ部位, d.ﾏｲﾅｽ仕上, "
                            "d.ﾏｲﾅｽ仕上計, d.合成ﾌﾗｸﾞ, d.結合ﾌﾗｸﾞ, b.仕上コード, %2 "
                            "FROM %1 d LEFT JOIN O_仕上ﾘｽﾄB2 b ON b.部位コード = d.仕上部位ｺｰﾄﾞ "
                            "AND b.仕上コード = d.仕上仕上ｺｰﾄﾞ AND b.枝番 = d.キー３ "
                            "WHERE d.キー１ = ? ORDER BY d.キー２, d.キー３")
                            .arg(t.lines, spec.join(QStringLiteral(", ")));
    platform::db::RowArray a;
    // A room without lines leaves the array empty; lay then still clears the grid.
    if (auto rs = c.query(sql, {Value(key)}); !rs->eof())
        a = rs->getRows();
    StoredLineLayout::lay(g, a, o, nullptr);
}

void layStoredLines(const std::vector<Params>& lines, GridModel& g, std::vector<int>& formulaRows)
{
    // Each line's fields from its stored columns; no further spec lines.
    static const std::vector<int> from = [] {
        const QStringList order = QStringLiteral(
                                      "仕上ﾘｽﾄｺｰﾄﾞ部位,仕上ﾘｽﾄｺｰﾄﾞ仕上,場所名称ｺｰﾄﾞ,場所名称,仕上名称ｺｰﾄﾞ科目,仕上名称ｺｰﾄﾞ材料,"
                                      "振替科目,資料有無,集計ｺｰﾄﾞ,仕上名称,規格名称ｺｰﾄﾞ分類,規格名称ｺｰﾄﾞ規格,規格名称,単位,"
                                      "変換係数,メモ,自動演算,増減式,行計,計,ＳＥＱＮＯ,罫線指示,ＳＥＱＮＯＳｕｂ,集計先部位ｺｰﾄﾞ,"
                                      "ﾏｲﾅｽ部位,ﾏｲﾅｽ仕上,ﾏｲﾅｽ仕上計,合成ﾌﾗｸﾞ,結合ﾌﾗｸﾞ")
                                      .split(u',');
        std::vector<int> v;
        // The positions are looked up by name once, so the order of lineColumns() may differ from
        // that of Field. Each name here must exist there, since indexOf gives -1 for an unknown
        // one.
        for (const QString& col : order)
            v.push_back(int(lineColumns().indexOf(col)));
        return v;
    }();
    platform::db::RowArray a;
    a.fieldCount = StoredLineLayout::SpecFirst; // B2Siage null: the spec fields are never read
    a.rowCount = int(lines.size());
    a.cells.resize(size_t(a.fieldCount) * lines.size());
    // Each line must hold a value for every entry of lineColumns(), in that order. The cells are
    // stored line after line, so field f of line i is at i * fieldCount + f.
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t f = 0; f < from.size(); ++f)
            a.cells[i * size_t(a.fieldCount) + f] = lines[i][size_t(from[f])];
    formulaRows.clear();
    StoredLineLayout::lay(g, a, LineReadOptions{}, &formulaRows);
}

namespace {

void StoredLineLayout::lay(GridModel& g, const platform::db::RowArray& a, const LineReadOptions& o,
                           std::vector<int>* formulaRows)
{
    // Colours and borders are reset with the texts, since the marks at the end of this method are
    // only added and never taken back.
    g.clearAll();
    g.setForeColor(CellRange::column(ss::Kamoku), Qt::black);
    g.setBorder(CellRange::all(), platform::BorderTop, platform::BorderLine{});

    const int lines = a.rowCount;
    // The grid's rows as texts, grown as rows are reached (a line takes one
    // item row and its spec rows, and one or two formula rows).
    std::vector<std::array<QString, ss::SeqNoSub + 1>> rows;
    rows.reserve(size_t(lines) + 2);
    // Growing the list moves the rows, so a returned reference holds only until a later row is
    // reached.
    auto cell = [&](int col, int row) -> QString& {
        if (size_t(row) >= rows.size())
            rows.resize(size_t(row) + 1);
        return rows[size_t(row)][size_t(col)];
    };
    const modMstBuf::MstBuf* names = o.names;
    auto name = [&](int kind, const QString& code) { return names ? cell_text::rtrimmed(names->getName(kind, code)) : QString(); };
    int item = 0, formula = 0;
    for (int i = 0; i < lines; ++i) {
        auto f = [&](int field) { return text(a.at(field, i)); };
        // A finish code starts a new item, and both counters move to the lower end of the previous
        // one. If that item took rows 1 to 3 for itself and two spec lines but only row 1 for its
        // formula, both stand at 3 and the new item and its formula start together on row 4. Lines
        // without a finish code go on from each counter separately.
        if (!blank(f(ListSiage)))
            item = formula = std::max(item, formula);
        // The finish-list part, laid on the next item row when it holds anything.
        std::array<QString, ss::Kikaku2 + 3> l;
        l[ss::BuiCode] = shownIn(f(ListBui), 3);
        if (!l[ss::BuiCode].isEmpty())
            l[ss::BuiName] = name(14, cacheCode(l[ss::BuiCode]));
        l[ss::SiageCode] = shownIn(f(ListSiage), 10);
        // Unlike the other codes this one is not trimmed: "001" stays right-aligned as "  1".
        l[ss::BasyoCode] = blank(f(BasyoCode)) ? QString() : zeroToSpace(rset(f(BasyoCode), 3));
        l[ss::BasyoName] = cell_text::rtrimmed(f(BasyoName));
        l[ss::ZairyoCode] = shownCode6(f(ZaiKamoku), f(ZaiCode));
        l[ss::ZairyoName] = cell_text::rtrimmed(f(ZaiName));
        l[ss::KikakuCode] = shownCode6(f(KikBunrui), f(KikCode));
        l[ss::KikakuName] = cell_text::rtrimmed(f(KikName));
        l[ss::Kamoku] = shownIn(f(Kamoku), 3);
        if (o.edition == 7 && !l[ss::Kamoku].isEmpty())
            l[ss::KamokuName] = name(13, cacheCode(l[ss::Kamoku]));
        l[ss::Siryo] = f(Siryo);
        l[ss::Syukei] = shownIn(f(Syukei), 2);
        l[ss::TaniCode] = f(Tani).trimmed();
        if (!l[ss::TaniCode].isEmpty())
            l[ss::Tani] = name(20, l[ss::TaniCode]);
        l[ss::Henkan] = Edit_S1::FactorShown(f(Henkan));
        l[ss::SyukeiBuiCode] = shownIn(f(SyukeiBui), 3);
        if (!l[ss::SyukeiBuiCode].isEmpty())
            l[ss::SyukeiBuiName] = name(14, cacheCode(l[ss::SyukeiBuiCode]));
        if (!blank(f(SeqSub)))
            l[ss::Seq] = l[ss::SeqNoSub] = f(SeqSub).trimmed();
        // A null border mark counts as "0", so the mark is never null further down.
        const QString keisen = a.at(Keisen, i).isNull() ? QStringLiteral("0") : f(Keisen).trimmed();
        l[ss::Keisen] = keisen;
        const Value gousei = a.at(Gousei, i), ketugou = a.at(Ketugou, i);
        // Null and numeric zero both show as an empty cell; any other value is shown as stored.
        l[ss::Gousei] = (gousei.isNull() || (gousei.isNumeric() && gousei.toInt() == 0)) ? QString() : f(Gousei);
        l[ss::Ketugou] = (ketugou.isNull() || (ketugou.isNumeric() && ketugou.toInt() == 0)) ? QString() : f(Ketugou);
        bool listLine = false;
        // Only the columns up to Henkan decide whether the line has an item part. The border mark
        // is filled for every line, so testing it too would give every line an item row.
        for (int col = 1; col <= ss::Henkan && !listLine; ++col)
            listLine = !blank(l[size_t(col)]);
        if (listLine) {
            const int r = ++item;
            for (int col = 1; col <= ss::SeqNoSub; ++col)
                if (!l[size_t(col)].isEmpty())
                    cell(col, r) = l[size_t(col)];
        }
        // Filled only when the join found a finish-list row; the lines of layStoredLines have null
        // here and skip the spec rows.
        if (!blank(f(B2Siage))) {
            for (int n = 2; n <= Edit_S1::kSpecLines; ++n) {
                const QString nm = f(SpecFirst + 2 * (n - 2)), cd = f(SpecFirst + 2 * (n - 2) + 1);
                if (blank(nm) && blank(cd))
                    break;
                ++item;
                cell(ss::KikakuCode, item) = cd.trimmed();
                cell(ss::KikakuName, item) = cell_text::rtrimmed(nm);
                cell(ss::Kikaku2, item) = QStringLiteral("1");
            }
        }
        // Every line takes a formula row, even one without a formula. This keeps formulaRows at
        // exactly one entry per line, which LineTotals relies on.
        const int fr = formula + 1;
        cell(ss::JidoEnzan, fr) = f(Jido).trimmed();
        cell(ss::Memo, fr) = cell_text::rtrimmed(f(Memo));
        cell(ss::Zogensiki, fr) = f(Siki).trimmed();
        cell(ss::MinusBuiCode, fr) = shownIn(f(MinusBui), 3);
        if (!cell(ss::MinusBuiCode, fr).isEmpty())
            cell(ss::MinusBuiName, fr) = name(14, cacheCode(cell(ss::MinusBuiCode, fr)));
        cell(ss::MinusSiage, fr) = shownIn(f(MinusSiage), 10);
        cell(ss::Gyokei, fr) = f(Gyokei).trimmed();
        cell(ss::MinusKei, fr) = f(MinusKei).trimmed();
        cell(ss::Kei, fr) = f(Kei).trimmed();
        bool formulaText = false;
        for (int col = ss::JidoEnzan; col <= ss::MinusSiage && !formulaText; ++col)
            formulaText = !blank(cell(col, fr));
        // The line number is shown only beside a formula. Where item and formula share a row it
        // replaces the item's number in Seq, while SeqNo and SeqNoSub keep the two apart for
        // storing.
        if (formulaText && !blank(f(Seq)))
            cell(ss::Seq, fr) = cell(ss::SeqNo, fr) = f(Seq).trimmed();
        // A line without an item part has no other place for its border mark. The row may already
        // belong to an item row laid earlier, whose mark then stays.
        if (!listLine && cell(ss::Keisen, fr).isEmpty())
            cell(ss::Keisen, fr) = keisen;
        formula = fr;
        if (formulaRows)
            formulaRows->push_back(fr);
        if (o.edition == 7 && !cell(ss::JidoEnzan, fr).isEmpty() && o.autoShiki) {
            const QString shapeType = QString::number(o.shapeCode);
            // Copied before the generated formula overwrites the cell. A typed formula moves to
            // the row below, so such a line uses two formula rows; formulaRows keeps the first.
            const QString typed = cell(ss::Zogensiki, fr);
            cell(ss::Zogensiki, fr) = o.autoShiki->Repl_KobaiVars(
                o.autoShiki->Get_AutoShiki(shapeType, cell(ss::JidoEnzan, fr).toInt()), shapeType, 0);
            if (!typed.isEmpty()) {
                cell(ss::Zogensiki, fr + 1) = typed;
                formula = fr + 1;
            }
        }
    }

    // The counters are added, not compared, and 100 more rows leave blank space below the lines
    // for new entries.
    const int used = std::max(item, formula);
    g.setMaxRows(std::max(item + formula + 100, used));
    // The texts go in as one block.
    if (used > 0) {
        platform::GridArray block(used, ss::SeqNoSub);
        // Grid rows count from 1, so row 0 of the list stays unused. The list may be shorter than
        // the block, and cells without a text stay untouched in it.
        for (int r = 1; r <= used && size_t(r) < rows.size(); ++r)
            for (int col = 1; col <= ss::SeqNoSub; ++col)
                if (QString& t = rows[size_t(r)][size_t(col)]; !t.isEmpty())
                    block.at(r, col) = Value(std::move(t));
        g.setArray(1, 1, block);
    }
    // The marks are read back from the grid, so this has to follow setArray.
    for (int r = 1; r <= used; ++r) {
        if (g.text(ss::Kamoku, r) == QLatin1String("999"))
            g.setForeColor(CellRange(ss::Kamoku, r), QColor(255, 0, 0));
        if (g.text(ss::Keisen, r) == QLatin1String("1"))
            g.setRowTopBorder(r, platform::BorderLine{Qt::SolidLine, Qt::black});
    }
}

} // namespace

// ---- the copy ----

QString storedTotal(const QString& shown) { return shown.isEmpty() ? QStringLiteral(" ") : shown; }

// Columns that the grid does not have stay empty in the copy, and rows below the last one with
// data are left out.
GridCopy takeCopy(const GridModel& g, int edition)
{
    GridCopy copy;
    const int last = g.lastDataRow();
    copy.rows.resize(size_t(last));
    for (int r = 1; r <= last; ++r)
        for (int col = 1; col <= ss::ColumnCount && col <= g.maxCols(); ++col)
            copy.at(col, r) = g.text(col, r);
    // In edition 7 a formula beside an automatic-formula number was generated by the reading and
    // would be generated again, so it is not kept. Only the copy loses it, the grid still shows
    // it.
    if (edition == 7)
        for (int r = 1; r <= last; ++r)
            if (!blank(copy.at(ss::JidoEnzan, r)) && !blank(copy.at(ss::Zogensiki, r)))
                copy.at(ss::Zogensiki, r).clear();
    return copy;
}

// Brings the copy to the form that lineRecords stores, in place: codes padded with zeros, names
// filled with blanks to a byte width, and empty cells as blanks of the column's width. In a
// miscellaneous room (`misc`) columns 1, 22 and 25 are always stored blank.
void wBuf_Format(GridCopy& copy, bool misc)
{
    static const int codeCols[] = {1, 3, 5, 7, 9, 11, 13, 14, 15, 16, 18, 19, 25, 27};
    for (int r = 1; r <= copy.rowCount(); ++r) {
        auto at = [&](int col) -> QString& { return copy.at(col, r); };
        // Code cells that hold full-width characters or a lone apostrophe count as not filled in.
        for (int col : codeCols)
            if (kyotu::HasZenkaku(Value(at(col))) || at(col).trimmed() == QLatin1String("'"))
                at(col).clear();
        // From here on an empty string is the one sign of a blank cell, which is what `has` tests.
        for (int col = 1; col <= 32; ++col)
            if (blank(at(col)))
                at(col).clear();
        auto has = [&](int col) { return !at(col).isEmpty(); };
        // These flags have to be taken before any padding, because a padded cell is no longer
        // empty and `has` would report it as filled.
        const bool spec910 = has(9) || has(10);
        bool other = false;
        for (int col : {1, 2, 3, 4, 5, 6, 7, 8, 12, 14, 15, 16, 17, 18})
            other = other || has(col);
        const bool priced = has(6) || has(8) || has(10) || has(16) || has(18);

        at(1) = (has(1) && !misc) ? codeW(at(1), 3) : QStringLiteral("   ");
        at(3) = has(3) ? codeW(at(3), 10) : QString(10, u' ');
        at(5) = has(5) ? codeW(at(5), 3) : QStringLiteral("   ");
        at(6) = nameW(at(6), 24);
        // Column 7 must have its six-character form before column 11 is worked out, which takes
        // the first three characters as the class.
        at(7) = code6(at(7));
        at(8) = nameW(at(8), 64);
        // An empty column 11 has three outcomes. A row with a name, unit or factor takes the class
        // of column 7, so "12005" gives "012", or "999" when that class is blank. A row with only
        // a specification in columns 9 and 10 gets an empty text if column 10 is filled. Any other
        // row gets three blanks.
        if (has(11))
            at(11) = codeW(at(11), 3);
        else if (priced && !(spec910 && !other)) {
            const QString cls = at(7).left(3);
            at(11) = blank(cls) ? QStringLiteral("999") : cls;
        } else if (priced)
            at(11).clear();
        else
            at(11) = QStringLiteral("   ");
        if (!(has(3) && has(14)))
            at(14) = QStringLiteral(" ");
        at(15) = has(15) ? codeW(at(15), 2) : QStringLiteral("  ");
        // The factor is stored as its digits without the point, right-aligned in six: "1.500"
        // becomes "1500", then "001500", then "  1500". A text without a point, or with anything
        // but digits around it, is stored as six blanks.
        if (has(18) && at(18).contains(u'.')) {
            const QString t = at(18).trimmed();
            const int dot = int(t.indexOf(u'.'));
            const QString joined = codeW(t.left(dot) + t.mid(dot + 1), 6);
            bool ok = false;
            joined.toLongLong(&ok);
            at(18) = ok ? zeroToSpace(joined) : QString(6, u' ');
        } else {
            at(18) = QString(6, u' ');
        }
        at(19) = has(19) ? codeW(at(19), 3) : QStringLiteral("   ");
        at(9) = code6(at(9));
        at(10) = nameW(at(10), 64);
        if (!has(16))
            at(16) = QStringLiteral(" ");
        at(22) = (has(22) && !misc) ? at(22).trimmed().left(1) : QStringLiteral(" ");
        at(23) = nameW(at(23), 20);
        at(24) = nameW(at(24), 1024);
        at(ss::Gyokei) = storedTotal(at(ss::Gyokei));
        at(ss::Kei) = storedTotal(at(ss::Kei));
        if (!has(32))
            at(32) = QStringLiteral("0");
        at(25) = (has(25) && !misc) ? codeW(at(25), 3) : QStringLiteral("   ");
        at(27) = has(27) ? codeW(at(27), 10) : QString(10, u' ');
        if (!has(29))
            at(29) = QStringLiteral(" ");
        // These two columns are kept only when they read as a number; anything else is emptied.
        for (int col : {4, 21}) {
            bool ok = false;
            at(col).trimmed().toDouble(&ok);
            if (!ok)
                at(col).clear();
        }
    }
}

// The spans follow each other without gaps, so each row belongs to exactly one. An empty copy
// gives no spans.
std::vector<ItemSpan> itemSpans(const GridCopy& copy)
{
    std::vector<ItemSpan> spans;
    for (int r = 1; r <= copy.rowCount(); ++r) {
        // Row 1 opens a span even without a finish code, so spans.back() always exists when a
        // later row is added to it.
        if (r == 1 || !blank(copy.at(ss::SiageCode, r)))
            spans.push_back({r, r});
        else
            spans.back().last = r;
    }
    return spans;
}

// Gives the first row whose finish code is ten Z, or 0 when there is none, as rows count from 1.
// The comparison is exact, so a shorter or padded code does not match.
int reservedFinishRow(const GridCopy& copy)
{
    for (int r = 1; r <= copy.rowCount(); ++r)
        if (copy.at(ss::SiageCode, r) == QLatin1String("ZZZZZZZZZZ"))
            return r;
    return 0;
}

// lineRecords fills its values by position in this order. A column added here needs its value at
// the same place there, while the other users look their columns up by name.
const QStringList& lineColumns()
{
    static const QStringList cols = QStringLiteral(
                                        "区分,連番Ｄ１,連番Ｄ９,枝番,仕上部位ｺｰﾄﾞ,仕上仕上ｺｰﾄﾞ,仕上ﾘｽﾄｺｰﾄﾞ部位,仕上ﾘｽﾄｺｰﾄﾞ仕上,"
                                        "場所名称ｺｰﾄﾞ,場所名称,仕上名称ｺｰﾄﾞ科目,仕上名称ｺｰﾄﾞ材料,振替科目,資料有無,集計ｺｰﾄﾞ,"
                                        "仕上名称,規格名称ｺｰﾄﾞ分類,規格名称ｺｰﾄﾞ規格,規格名称,単位,変換係数,罫線指示,ＳＥＱＮＯ,"
                                        "ＳＥＱＮＯＳｕｂ,合成ﾌﾗｸﾞ,結合ﾌﾗｸﾞ,メモ,自動演算,増減式,行計,計,ﾏｲﾅｽ部位,ﾏｲﾅｽ仕上,"
                                        "ﾏｲﾅｽ仕上計,キー１,キー２,キー３,集計先部位ｺｰﾄﾞ")
                                        .split(u',');
    return cols;
}

// Expects the copy as wBuf_Format leaves it: the values used for a missing row are blanks of the
// same widths, and the codes are split at their third character.
std::vector<Params> lineRecords(const GridCopy& copy, long long roomKey)
{
    std::vector<Params> out;
    int ordinal = 0;
    for (const ItemSpan& span : itemSpans(copy)) {
        // Counted for every span, also one that yields no record, so キー２ can skip a number.
        ++ordinal;
        std::vector<int> items, formulas;
        for (int r = span.first; r <= span.last; ++r)
            if (isItemRow(copy, r))
                items.push_back(r);
        // Blank rows count as formula rows only while there are fewer of them than items. With
        // items on rows 1 and 2 and formulas on rows 1 and 3, row 2 is taken too and the third
        // formula stands alone. With one item on row 1 and formulas on rows 1 and 3, row 2 is
        // dropped and the second formula moves up when read again.
        for (int r = span.first; r <= span.last; ++r)
            if (isFormulaRow(copy, r) || formulas.size() < items.size())
                formulas.push_back(r);
        const size_t n = std::max(items.size(), formulas.size());
        // Part and finish come from the first item row and are repeated on every record of the
        // span, so continuation lines can still be joined to the finish list. A span without item
        // rows gets a blank part and a finish of zeros.
        QString part = QStringLiteral("   "), finish = QString(10, u'0');
        if (!items.empty()) {
            const QString p = copy.at(ss::BuiCode, items.front());
            part = blank(p) ? QStringLiteral("   ") : codeW(p, 3);
            finish = spaceToZero(rset(copy.at(ss::SiageCode, items.front()), 10));
        }
        for (size_t k = 0; k < n; ++k) {
            // Row 0 means that this side has run out; `li` and `fo` then give the blank value of
            // the column.
            const int ir = k < items.size() ? items[k] : 0;
            const int fr = k < formulas.size() ? formulas[k] : 0;
            const bool fText = fr && isFormulaRow(copy, fr);
            auto li = [&](int col, const QString& none) { return ir ? copy.at(col, ir) : none; };
            auto fo = [&](int col, const QString& none) { return fr ? copy.at(col, fr) : none; };
            const QString zai = li(ss::ZairyoCode, QString(6, u' ')).leftJustified(6, u' ');
            const QString kik = li(ss::KikakuCode, QString(6, u' ')).leftJustified(6, u' ');
            // A formula row with text decides the border mark, then the item row, and a formula
            // row without text only when there is no item row.
            const QString keisen = fText ? copy.at(ss::Keisen, fr) : ir ? copy.at(ss::Keisen, ir) : fo(ss::Keisen, {});
            bool ok = false;
            // The mark is kept within 0 to 255; a text that is not a number is stored as 0.
            const int border = keisen.trimmed().toInt(&ok);
            Params p{
                Value(QStringLiteral("D9")),
                Value(roomKey),
                Value(0),
                Value(int(k + 1)),
                Value(part),
                Value(finish),
                Value(li(ss::BuiCode, QStringLiteral("   "))),
                Value(li(ss::SiageCode, QString(10, u' '))),
                Value(li(ss::BasyoCode, QStringLiteral("   "))),
                Value(ir ? cell_text::rtrimmed(copy.at(ss::BasyoName, ir)) : QString()),
                Value(zai.left(3)),
                Value(codeHalf(zai.mid(3, 3))),
                Value(li(ss::Kamoku, QStringLiteral("   "))),
                Value(li(ss::Siryo, QStringLiteral(" "))),
                Value(li(ss::Syukei, QStringLiteral("  "))),
                Value(ir ? cell_text::rtrimmed(copy.at(ss::ZairyoName, ir)) : QString()),
                Value(kik.left(3)),
                Value(codeHalf(kik.mid(3, 3))),
                Value(ir ? cell_text::rtrimmed(copy.at(ss::KikakuName, ir)) : QString()),
                Value(li(ss::TaniCode, QStringLiteral(" "))),
                Value(li(ss::Henkan, QString(6, u' '))),
                Value(ok ? std::clamp(border, 0, 255) : 0),
                fText ? intOrNull(copy.at(ss::SeqNo, fr)) : Value::null(),
                ir ? intOrNull(copy.at(ss::SeqNoSub, ir)) : Value::null(),
                Value(ir && copy.at(ss::Gousei, ir).trimmed() == QLatin1String("1") ? 1 : 0),
                Value(ir && copy.at(ss::Ketugou, ir).trimmed() == QLatin1String("1") ? 1 : 0),
                Value(fr ? cell_text::rtrimmed(copy.at(ss::Memo, fr)) : QString()),
                Value(fo(ss::JidoEnzan, QStringLiteral(" "))),
                Value(fr ? cell_text::rtrimmed(copy.at(ss::Zogensiki, fr)) : QString()),
                Value(fo(ss::Gyokei, QStringLiteral(" "))),
                Value(fo(ss::Kei, QStringLiteral(" "))),
                Value(fo(ss::MinusBuiCode, QStringLiteral("   "))),
                Value(fo(ss::MinusSiage, QString(10, u' '))),
                Value(fo(ss::MinusKei, QStringLiteral(" "))),
                Value(roomKey),
                Value(ordinal),
                Value(int(k + 1)),
                Value(li(ss::SyukeiBuiCode, QStringLiteral("   "))),
            };
            out.push_back(std::move(p));
        }
    }
    return out;
}

platform::db::RowArray readKeyedRows(Connection& c, const KeyedRows& k, const QString& orderBy)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(k.columns.join(u','), k.table, k.where);
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    auto rs = c.query(sql, k.whereValues);
    return rs->eof() ? platform::db::RowArray{} : rs->getRows();
}

void rewriteKeyedRows(Connection& c, const KeyedRows& k, const std::vector<Params>& rows,
                      const std::function<void(const platform::db::RowArray&, int)>& eachStored)
{
    // Read before anything is changed, so eachStored sees the rows as they were. The same rows
    // then serve the comparison, which saves a second query.
    const platform::db::RowArray stored = readKeyedRows(c, k);
    if (eachStored)
        for (int r = 0; r < stored.rowCount; ++r)
            eachStored(stored, r);
    rewriteKeyedRows(c, k, stored, rows);
}

void rewriteKeyedRows(Connection& c, const KeyedRows& k, const platform::db::RowArray& stored, const std::vector<Params>& rows)
{
    // The key columns are located in k.columns, so `stored` and every entry of `rows` must have
    // their values in that order.
    const int first = int(k.columns.indexOf(k.keys.first));
    const int second = k.keys.second.isEmpty() ? -1 : int(k.columns.indexOf(k.keys.second));
    using Key = std::pair<std::int64_t, std::int64_t>;
    // A key value that is not numeric becomes -1.
    const auto number = [](const Value& v) -> std::int64_t { return v.isNumeric() ? v.toInt() : -1; };
    // The stored rows by their key.
    std::map<Key, int> at;
    // With a key of one column the second part is 0 on both sides, so one map type serves both
    // cases. For a repeated key the first row is kept.
    for (int r = 0; r < stored.rowCount; ++r)
        at.emplace(Key{number(stored.at(first, r)), second < 0 ? 0 : number(stored.at(second, r))}, r);
    // A row stored with the same values in every column stays; the others
    // go and the rows not stored so are inserted.
    const size_t storedCount = at.size();
    std::vector<size_t> inserts;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Params& row = rows[i];
        const auto it = at.find(Key{number(row[size_t(first)]), second < 0 ? 0 : number(row[size_t(second)])});
        bool same = it != at.end() && row.size() == size_t(stored.fieldCount);
        for (int col = 0; same && col < stored.fieldCount; ++col)
            same = stored.at(col, it->second) == row[size_t(col)];
        // What is left in the map after the loop is stale: rows whose key is gone and rows whose
        // values changed. A changed row is deleted and inserted again, not updated.
        if (same)
            at.erase(it);
        else
            inserts.push_back(i);
    }
    // No stored row stayed, so one statement over the whole range replaces the deletion by key. If
    // nothing was stored there is nothing to delete. If every row stayed, the other branch gets no
    // keys.
    if (at.size() == storedCount) {
        if (storedCount > 0)
            c.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(k.table, k.where), k.whereValues);
    } else {
        // By the first key: "(first = ? AND second IN (?, …))", or "first IN
        // (?, …)" for a key of one column; some 100 rows a statement.
        const auto stale = at | std::views::keys;
        const std::vector<platform::db::KeyChunk> chunks =
            second < 0 ? platform::db::keyChunks(stale | std::views::keys, k.keys.first)
                       : platform::db::keyChunks(stale, k.keys.first, k.keys.second);
        for (const auto& chunk : chunks) {
            // The values of the WHERE part come first, in the order of the placeholders in the
            // statement.
            Params p = k.whereValues;
            p.insert(p.end(), chunk.params.begin(), chunk.params.end());
            c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 AND (%3)").arg(k.table, k.where, chunk.condition), p);
        }
    }
    // Follows the deletion, so that a changed row does not meet its old version under the same
    // key. The spans point into `rows`, which outlives the call.
    if (!inserts.empty())
        c.bulkInsert(k.table, k.columns, inserts.size(), [&](size_t n) { return std::span<const Value>(rows[inserts[n]]); });
}

// Replaces the stored lines of one room by those of the copy. Both finish sets are optional and
// are added to, not cleared: one collects the part and finish pairs stored before, the other those
// of the new records, so a caller can compare them.
void Rec_D9_New(Connection& c, int hiroiKbn, long long roomKey, const GridCopy& copy,
                std::set<std::pair<QString, QString>>* storedFinishes, std::set<std::pair<QString, QString>>* newFinishes)
{
    const QStringList& cols = lineColumns();
    static const int part = int(cols.indexOf(QStringLiteral("仕上部位ｺｰﾄﾞ"))),
                     finish = int(cols.indexOf(QStringLiteral("仕上仕上ｺｰﾄﾞ")));
    const KeyedRows k{tablesOf(hiroiKbn).lines, cols, QStringLiteral("キー１ = ?"), {Value(roomKey)},
                      {QStringLiteral("キー２"), QStringLiteral("キー３")}};
    const auto records = lineRecords(copy, roomKey);
    if (newFinishes)
        for (const auto& rec : records)
            newFinishes->insert({text(rec[static_cast<size_t>(part)]), text(rec[static_cast<size_t>(finish)])});
    // The rows are read with the columns of lineColumns(), so the same two indexes fit stored rows
    // and new records.
    rewriteKeyedRows(c, k, records, [&](const platform::db::RowArray& a, int r) {
        if (storedFinishes)
            storedFinishes->insert({text(a.at(part, r)), text(a.at(finish, r))});
    });
}

// Each of these columns has its code in the column just before it, listed in isPairCodeCol: 1 and
// 2, 7 and 8, 9 and 10, 16 and 17, 19 and 20, 25 and 26. The two lists must stay in step, as
// widenToPairs moves by one column between them.
bool isPairNameCol(int c)
{
    return c == 2 || c == 8 || c == 10 || c == 17 || c == 20 || c == 26;
}

bool isPairCodeCol(int c)
{
    return c == 1 || c == 7 || c == 9 || c == 16 || c == 19 || c == 25;
}

// Turns a selection of whole rows or columns into real numbers from 1 to the grid's current size,
// so that callers can loop over it.
platform::CellRange concreteSelection(const platform::GridModel& g, const platform::CellRange& sel)
{
    platform::CellRange r = sel;
    if (r.allColumns())
        r.col1 = 1, r.col2 = g.maxCols();
    if (r.allRows())
        r.row1 = 1, r.row2 = g.maxRows();
    return r;
}

platform::CellRange widenToPairs(const platform::CellRange& block)
{
    platform::CellRange b = block;
    if (b.allColumns())
        return b;
    // Only the outer edges can split a pair: a block of columns 2 to 7 becomes 1 to 8. A block
    // that starts on a code or ends on a name keeps that edge.
    if (isPairNameCol(b.col1))
        --b.col1;
    if (isPairCodeCol(b.col2))
        ++b.col2;
    return b;
}

} // namespace takeoff::screen
