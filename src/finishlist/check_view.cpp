/*
 * Fills and drives two side-by-side grids, one with the take-off lines that differ and one with
 * the finish list read from the database. SetHeaders widens both grids to the 28 columns that the
 * fill and mode functions address, so it belongs first. Set_VD9Data copies the lines picked out by
 * spans, while Set_VS1Data runs the text from VS1Statement and reads its result by column
 * position, so those two must change together. Both fills return the last row written and leave
 * 100 spare rows below it. The mode functions only change width and visibility, so hidden cells
 * keep values that MatchingListRow can still compare.
 */
#include "finishlist/check_view.h"

#include "common/code_text.h"
#include "finishlist/codes.h"
#include "finishlist/spec_lines.h"
#include "platform/value_text.h"

#include <QStringList>

using platform::CellRange;
using platform::GridModel;
using platform::BorderLine;
using platform::Value;

namespace finishlist::checkview {

namespace {

// Qt's trimmed also removes full-width spaces, so a text holding nothing but those counts as blank
// here.
bool blank(const QString& t) { return t.trimmed().isEmpty(); }
// Strips only trailing half-width spaces. Leading blanks and trailing full-width spaces stay, so
// an indented name keeps its indent.
QString rtrim(const QString& t)
{
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == u' ')
        --n;
    return t.left(n);
}
using platform::fieldtext::text;
// Right-aligned in `w`, leading zeros as blanks (not trimmed).
QString zeroToSpaceW(const QString& t, int w) { return kyotu::LZeroToSpace(t.rightJustified(w, u' ')).toDisplayText(); }
// The factor of six digits "##0.000"; empty when blank.
QString factor(const QString& t)
{
    // Without this test a blank factor would be padded into zeros and shown as a number.
    if (blank(t))
        return {};
    // The text is brought to six characters first, since the last three digits are the decimals:
    // 1500 is padded to 001500 before it is formatted.
    return Edit_S1::FactorShown(kyotu::LSpaceToZero(t.trimmed().rightJustified(6, u' ')).toDisplayText());
}
// Only a value of 1 survives; 0 or anything else leaves the cell empty.
QString flagOne(const Value& v) { return text(v).trimmed() == QLatin1String("1") ? QStringLiteral("1") : QString(); }

// Entry 0 belongs to grid column 1, hence the c - 1 in SetHeaders.
const char16_t* const kTakeoffHeads[kCols] = {
    u"部位", u"部位", u"仕上C", u"合成", u"場所", u"場所", u"材料", u"材料", u"規格", u"規格", u"科目", u"細目", u"資", u"集",
    u"単", u"単位", u"変換係数", u"集計先部位C", u"集計先部位", u"結合", u"自", u"ﾒﾓ", u"増減式", u"行計", u"計", u"SEQ",
    u"罫線指示", u"規格２"};
// Columns 1 to 19 carry the same headings as the take-off grid, but from 20 on the two part: 結合 is
// column 20 there and 21 here, and SEQ is 26 there and 22 here. A column number above 19 must
// therefore not be carried over from one grid to the other.
const char16_t* const kListHeads[kCols] = {
    u"部位", u"部位", u"仕上C", u"合成", u"場所", u"場所", u"材料", u"材料", u"規格", u"規格", u"科目", u"細目", u"資", u"集",
    u"単", u"単位", u"変換係数", u"集計先部位C", u"集計先部位", u"改行数", u"結合", u"SEQ", u"罫線指示", u"仕上ｺｰﾄﾞ",
    u"更新ﾁｪｯｸ", u"振替", u"出力", u"部位ｺｰﾄﾞ"};

// The row count grows by 100 whenever it is below the new row plus 100.
void room(GridModel& g, int row)
{
    // One call adds at most one step of 100, so the fills call this for every row they add. At row
    // 101 a grid of 200 rows grows to 300, because 200 is below 201.
    if (g.maxRows() < row + 100)
        g.setMaxRows(g.maxRows() + 100);
}

struct Shown {
    int col;
    double width;
};
// Columns shown per mode and grid (mode 1 names, 2 codes).
const std::vector<Shown>& shownColumns(bool list, ViewMode mode)
{
    // Each pair is a grid column and its width. Columns missing from a list are hidden in that
    // mode, though the fills still write to many of them.
    static const std::vector<Shown> takeoffNames{{2, 6.5},  {3, 12},  {4, 5.1},  {6, 12},  {8, 30},  {10, 30},
                                                 {11, 5.1}, {16, 5.1}, {17, 9.2}, {19, 6.5}, {20, 5.1}, {26, 6}};
    static const std::vector<Shown> takeoffCodes{{1, 5.5},  {3, 12},  {4, 5.1},  {5, 5.5},  {7, 7.3},
                                                 {9, 7.3},  {11, 5.1}, {14, 3.5}, {15, 2.9}, {17, 9.1},
                                                 {18, 5.5}, {20, 5.1}, {26, 6}};
    static const std::vector<Shown> listNames{{2, 6.5},  {3, 12},  {4, 5.1},  {6, 12},  {8, 30},  {10, 30},
                                              {11, 5.1}, {16, 5.1}, {17, 9.2}, {19, 6.5}, {21, 5.1}, {22, 6}};
    static const std::vector<Shown> listCodes{{1, 5.5}, {3, 12},  {4, 5.1},  {5, 5.5},  {7, 7.3},  {9, 7.3}, {11, 5.1},
                                              {14, 3.5}, {15, 2.9}, {17, 9.1}, {18, 5.5}, {21, 5.1}, {22, 6}};
    if (list)
        return mode == ViewMode::Names ? listNames : listCodes;
    return mode == ViewMode::Names ? takeoffNames : takeoffCodes;
}

void applyMode(GridModel& g, bool list, ViewMode mode, bool misc)
{
    // Returning before anything is touched leaves the columns of the previous mode on show.
    if (mode == ViewMode::SummaryCodes)
        return;
    const std::vector<Shown>& shown = shownColumns(list, mode);
    // One element more than the column count, so that the 1-based grid column can be the index;
    // element 0 is unused.
    std::vector<bool> visible(size_t(kCols + 1), false);
    for (const Shown& s : shown) {
        visible[size_t(s.col)] = true;
        g.setColWidth(s.col, s.width);
    }
    // The part sits in column 2 when names are shown and in column 1 when codes are shown, so the
    // one to hide depends on the mode.
    if (!list && misc)
        visible[size_t(mode == ViewMode::Names ? 2 : 1)] = false;
    // Columns beyond 28 are hidden as well, and testing c > kCols first keeps the index inside the
    // vector.
    for (int c = 1; c <= g.maxCols(); ++c)
        g.setColHidden(c, c > kCols || !visible[size_t(c)]);
}

// The part or finish code a row of either grid stands for.
QString partOf(const GridModel& g, int row)
{
    // A blank part becomes three spaces rather than 000, so it equals only another blank part and
    // never a real code.
    const QString t = g.text(1, row);
    return blank(t) ? QStringLiteral("   ") : kyotu::LSpaceToZero(t.trimmed().rightJustified(3, u' ')).toDisplayText();
}
QString finishOf(const GridModel& g, int row) { return Edit_S1::FinishCodeStore(g.text(3, row)); }

} // namespace

void SetHeaders(GridModel& takeoff, GridModel& list)
{
    for (GridModel* g : {&takeoff, &list}) {
        if (g->maxCols() < kCols)
            g->setMaxCols(kCols);
        // Row 0 is the header row; data rows start at 1 in both grids.
        for (int c = 1; c <= kCols; ++c)
            g->setText(c, 0, QString::fromUtf16(g == &takeoff ? kTakeoffHeads[c - 1] : kListHeads[c - 1]));
        g->setLocked(CellRange::all(), true);
        g->setProtected(true);
    }
}

// Works through the spans in the order given and appends their lines without gaps. A span with
// first 3 and rows 2 reads lines[2] and lines[3]. Spans are not compared with each other, so a
// line covered by two of them appears twice.
int Set_VD9Data(GridModel& g, const std::vector<Line>& lines, const std::vector<Span>& differing)
{
    const BorderLine solid{Qt::SolidLine, Qt::black};
    int row = 0;
    for (const Span& s : differing) {
        for (int i = 0; i < s.rows; ++i) {
            const size_t index = size_t(s.first - 1 + i);
            // A span starting below 1 is skipped whole, and one running past the end of the copy
            // is cut at the last line.
            if (s.first < 1 || index >= lines.size())
                break;
            const Line& l = lines[index];
            // A line shorter than the column asked for yields an empty text instead of an access
            // out of range.
            const auto at = [&l](int c) { return size_t(c) < l.size() ? l[size_t(c)] : QString(); };
            ++row;
            room(g, row);
            const auto put = [&g, row](int c, const QString& t) { g.setText(c, row, t); };
            if (!blank(at(1)))
                put(1, Edit_S1::ShownCode(at(1)));
            // The finish name is written only together with its code. MatchingListRow relies on
            // column 3 being blank on continuation rows to find the row that starts the item.
            if (!blank(at(3))) {
                put(2, rtrim(at(2)));
                put(3, Edit_S1::ShownCode(at(3)));
            }
            put(4, at(4));
            if (!blank(at(5)))
                put(5, Edit_S1::ShownCode(at(5)));
            put(6, rtrim(at(6)));
            // Padding to six keeps the digits aligned: 000123 is shown as three blanks and 123.
            if (!blank(at(7)))
                put(7, zeroToSpaceW(at(7), 6));
            put(8, rtrim(at(8)));
            if (!blank(at(9)))
                put(9, zeroToSpaceW(at(9), 6));
            put(10, rtrim(at(10)));
            put(11, Edit_S1::ShownCode(at(11)));
            // From here the source column is one ahead of the grid column, up to source 24 in grid
            // 23. After that only 28, 30, 31 and 32 are taken, into 24 to 27.
            put(13, at(14).trimmed());
            put(14, Edit_S1::ShownCode(at(15)));
            put(15, at(16).trimmed());
            put(16, rtrim(at(17)));
            put(17, factor(at(18)));
            if (!blank(at(19)))
                put(18, Edit_S1::ShownCode(at(19)));
            if (!blank(at(20)))
                put(19, rtrim(at(20)));
            put(20, at(21));
            const QString automatic = at(22).trimmed();
            // Any text other than a single digit from 1 to 4 is not shown.
            if (automatic.size() == 1 && automatic[0] >= u'1' && automatic[0] <= u'4')
                put(21, automatic);
            put(22, rtrim(at(23)));
            put(23, at(24).trimmed());
            put(24, at(28).trimmed());
            put(25, at(30).trimmed());
            put(26, at(31));
            put(27, at(32));
            // The line is drawn on the top edge, so it separates this row from the one above.
            if (at(32).trimmed() == QLatin1String("1"))
                g.setBorder(CellRange::row(row), platform::BorderTop, solid);
        }
    }
    // Sets the final size, dropping surplus rows that room added; with no lines the grid ends at
    // 100 rows.
    g.setMaxRows(row + 100);
    return row;
}

// The order of the selected columns is a contract with Set_VS1Data, which reads by index: 24 fixed
// columns, all spec names, all spec codes, the unit name, then four part names. A column added in
// the middle shifts every index after it.
QString VS1Statement(const QString& projectDb, const QString& nameMasterDb, const QString& unitMasterDb)
{
    QStringList names, codes;
    for (int n = 2; n <= Edit_S1::kSpecLines; ++n) {
        names << QStringLiteral(", b.") + Edit_S1::B2NameColumn(n);
        codes << QStringLiteral(", b.") + Edit_S1::B2CodeColumn(n);
    }
    // A blank code gives an empty name without a lookup. The inner select must find at most one
    // row per code, since SQL Server rejects a scalar subquery that returns several.
    const auto partName = [](const QString& column, const QString& db, const QString& as) {
        return QStringLiteral(", (case when rtrim(") + column + QStringLiteral(") = '' then '' else (select 分類名称 from [")
               + db + QStringLiteral("].dbo.部位名称 where 分類3 = ") + column + QStringLiteral(") end) as ") + as;
    };
    // The left joins keep list rows that have no spec record or no known unit. The sort keeps the
    // lines of one finish together in branch order, which the carried part and finish codes depend
    // on.
    return QStringLiteral("select a.仕上表部位ｺｰﾄﾞ, a.仕上表仕上ｺｰﾄﾞ, a.仕上ﾘｽﾄ部位ｺｰﾄﾞ, a.仕上ﾘｽﾄ仕上ｺｰﾄﾞ"
                          ", a.場所名称ｺｰﾄﾞ, a.場所名称, a.仕上名称ｺｰﾄﾞ科目, a.仕上名称ｺｰﾄﾞ材料, a.振替科目"
                          ", a.資料有無, a.集計ｺｰﾄﾞ, a.仕上名称, a.規格名称ｺｰﾄﾞ分類, a.規格名称ｺｰﾄﾞ規格"
                          ", a.規格名称, a.単位, a.変換係数, a.集計先部位ｺｰﾄﾞ, a.改行数, a.SEQNO, a.罫線指示, a.出力順NO"
                          ", a.合成ﾌﾗｸﾞ, a.結合ﾌﾗｸﾞ")
           + names.join(QString()) + codes.join(QString()) + QStringLiteral(", t.単位名称")
           + partName(QStringLiteral("a.仕上ﾘｽﾄ部位ｺｰﾄﾞ"), projectDb, QStringLiteral("B部位名称"))
           + partName(QStringLiteral("a.仕上ﾘｽﾄ部位ｺｰﾄﾞ"), nameMasterDb, QStringLiteral("M部位名称"))
           + partName(QStringLiteral("a.集計先部位ｺｰﾄﾞ"), projectDb, QStringLiteral("B集計先部位名称"))
           + partName(QStringLiteral("a.集計先部位ｺｰﾄﾞ"), nameMasterDb, QStringLiteral("M集計先部位名称"))
           + QStringLiteral(" from O_仕上ﾘｽﾄB1 a left join O_仕上ﾘｽﾄB2 b on b.部位コード = a.仕上表部位ｺｰﾄﾞ"
                            " and b.仕上コード = a.仕上表仕上ｺｰﾄﾞ and b.枝番 = a.枝番 Left Join [")
           + unitMasterDb
           + QStringLiteral("].dbo.単位ﾏｽﾀｰ t on t.単位ｺｰﾄﾞ = a.単位"
                            " order by a.仕上表部位ｺｰﾄﾞ, a.仕上表仕上ｺｰﾄﾞ, a.枝番");
}

// Turns one record into one main row plus a row for each spec line in use, so the returned count
// can exceed the number of records.
int Set_VS1Data(GridModel& g, platform::db::Connection& c, const QString& projectDb, const QString& nameMasterDb,
                const QString& unitMasterDb)
{
    // Old texts must go first, because the fill skips cells: blank parts and finishes are not
    // written, and spec rows receive only columns 9 and 10.
    for (int r = 1; r <= g.maxRows(); ++r)
        for (int col = 1; col <= kCols; ++col)
            g.setText(col, r, QString());
    // Resets the same two edges that ruled rows set below, so lines from an earlier fill do not
    // remain.
    g.setBorder(CellRange::all(), platform::BorderTop | platform::BorderLeft, BorderLine{});
    auto rs = c.query(VS1Statement(projectDb, nameMasterDb, unitMasterDb));
    const platform::db::RowArray a = rs->eof() ? platform::db::RowArray{} : rs->getRows();
    rs->close();
    // Zero-based positions in the result. With 50 spec lines there are 49 names from 24 and 49
    // codes from 73, which puts the unit name at 122 and the four part names at 123 to 126.
    constexpr int kSpecNames = 24, kSpecCodes = kSpecNames + Edit_S1::kSpecLines - 1;
    constexpr int kUnitName = kSpecCodes + Edit_S1::kSpecLines - 1;
    constexpr int kBPart = kUnitName + 1, kMPart = kBPart + 1, kBSum = kMPart + 1, kMSum = kBSum + 1;
    const BorderLine solid{Qt::SolidLine, Qt::black};
    QString lastPart, lastFinish;
    int row = 0;
    for (int i = 0; i < a.rowCount; ++i) {
        const auto v = [&](int k) { return text(a.at(k, i)); };
        ++row;
        room(g, row);
        // row is captured by reference, so the same lambda writes to the new row after the spec
        // loop advances it.
        const auto put = [&g, &row](int col, const QString& t) { g.setText(col, row, t); };
        const QString part = v(2), finish = v(3);
        if (!blank(part)) {
            put(1, Edit_S1::ShownCode(part));
            lastPart = Edit_S1::StoredCode(part, 3);
        }
        // A record with a blank part repeats the last part seen, so column 28 identifies the part
        // even where column 1 is empty. Column 24 does the same for the finish.
        put(kListCarriedPart, lastPart);
        // The project's own name wins; the name master is used only when that one is blank or was
        // not found.
        const auto either = [&](int b, int m) { return rtrim(!blank(v(b)) ? v(b) : v(m)); };
        if (!blank(finish)) {
            put(2, either(kBPart, kMPart));
            put(3, Edit_S1::ShownCode(finish));
            lastFinish = Edit_S1::FinishCodeStore(finish);
        }
        put(kListCarriedFinish, lastFinish);
        put(4, flagOne(a.at(22, i)));
        put(5, Edit_S1::ShownCode(v(4)));
        put(6, rtrim(v(5)));
        put(7, Edit_S1::JoinCode6(v(6), v(7)).trimmed());
        put(8, rtrim(v(11)));
        put(9, Edit_S1::JoinCode6(v(12), v(13)).trimmed());
        put(10, rtrim(v(14)));
        put(11, Edit_S1::ShownCode(v(8)));
        put(13, v(9).trimmed());
        put(14, Edit_S1::ShownCode(v(10)));
        put(15, v(15).trimmed());
        put(16, rtrim(v(kUnitName)));
        put(17, factor(v(16)));
        if (!blank(v(17))) {
            put(18, Edit_S1::ShownCode(v(17)));
            put(19, either(kBSum, kMSum));
        }
        const QString kaigyo = v(18).trimmed();
        // A line count of 0 is shown as an empty cell.
        put(20, kaigyo == QLatin1String("0") ? QString() : kaigyo);
        put(21, flagOne(a.at(23, i)));
        put(22, v(19).trimmed());
        const QString border = v(20).trimmed().isEmpty() ? QStringLiteral("0") : v(20).trimmed();
        put(23, border);
        // Takes characters 6 to 10 of the output order: 0000100002 gives 00002, and a text of five
        // characters or fewer gives an empty cell.
        put(27, v(21).mid(5, 5).trimmed());
        if (border == QLatin1String("1"))
            g.setBorder(CellRange::row(row), platform::BorderTop | platform::BorderLeft, solid);
        for (int n = 0; n < Edit_S1::kSpecLines - 1; ++n) {
            const QString code = v(kSpecCodes + n), name = v(kSpecNames + n);
            if (blank(code) && blank(name))
                continue;
            ++row;
            room(g, row);
            put(9, rtrim(code));
            put(10, rtrim(name));
        }
    }
    g.setMaxRows(row + 100);
    return row;
}

void Field_Change_VD9(GridModel& g, ViewMode mode, bool misc) { applyMode(g, false, mode, misc); }

void Field_Change_VS1(GridModel& g, ViewMode mode)
{
    applyMode(g, true, mode, false);
    // Moves the cursor to the part code column, which the list shows only in this mode, on the row
    // already at the top so that the view keeps its place.
    if (mode == ViewMode::Codes)
        g.setActiveCell(1, g.topRow());
}

int MatchingListRow(const GridModel& takeoff, int row, const GridModel& list)
{
    int from = 0;
    // Walks upwards because continuation rows have no finish code. The start is clamped to the
    // grid, and a row below 1 finds nothing and gives 0.
    for (int r = std::min(row, takeoff.maxRows()); r >= 1; --r)
        if (!blank(takeoff.text(3, r))) {
            from = r;
            break;
        }
    if (from == 0)
        return 0;
    // Both sides are brought to stored form before comparing, since the cells hold display forms;
    // a part shown as 1 compares as 001.
    const QString finish = finishOf(takeoff, from), part = partOf(takeoff, from);
    const int last = list.lastDataRow();
    // Spec rows and continuation rows have a blank column 3 and are passed over, so the result is
    // the first row of the finish.
    for (int r = 1; r <= last; ++r)
        if (!blank(list.text(3, r)) && finishOf(list, r) == finish && partOf(list, r) == part)
            return r;
    return 0;
}

} // namespace finishlist::checkview
