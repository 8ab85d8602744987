/*
 * Prints two projects as one by-part summary in which a quantity that differs stands as a pair
 * with an arrow. ReadListSide loads a project; MergeColumns joins the finish columns of both,
 * marked 0 (same in both), 1 (first project) or 2 (second project). ListFormat walks the merged
 * columns one page side at a time: HeadFormat opens a side with its rooms, then DetailFormat
 * decides one line per call. The two share SideState, PrevKind and the line counter, so a head
 * must precede its lines. clsPrintBuibetList passes the results to the layout and, if wanted, to
 * the CSV output.
 */
#include "reports/buibet/buibet_list.h"
#include "reports/buibet/buibet_print.h"
#include "reports/runtime/field_helpers.h"

#include "common/sjis_text.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/value_text.h"

#include <algorithm>
#include <limits>

namespace Printbuibet {

using platform::Currency;
using platform::Value;
using platform::report::Layout;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

// ---- compared texts ----

QString PairText(int sideCols, std::optional<Currency> cmp, std::optional<Currency> prj)
{
    // Only a pair with neither value stays blank. If one is missing it prints as 0.00 and the pair
    // gets an arrow, even when the other value is itself zero.
    if (!cmp && !prj)
        return QString();
    // W is the usual width of a pair and H the room for one amount beside the arrow: 8 with six
    // columns, 9 with eight. With 10.00 and 12.50 in six columns E stays 19 and G becomes 8,
    // giving 10.00, three blanks, ↑ and 12.50.
    const int W = sideCols == 6 ? 19 : 21;
    const int H = (W - 3) / 2;
    int E = W;
    bool widened = false;
    QString arrow;
    const QString T1 = FormatAmount(cmp.value_or(Currency{})), T2 = FormatAmount(prj.value_or(Currency{}));
    const int n2 = int(T2.size());
    if (cmp && prj) {
        // The stored values decide, not the printed ones, so amounts that round to the same text
        // can still get an arrow.
        if (cmp->scaled == prj->scaled)
            return T2;
        arrow = prj->scaled < cmp->scaled ? QStringLiteral("↓") : QStringLiteral("↑");
        // A second amount longer than H widens the pair. 12,345.67 has nine characters: in six
        // columns E = 19 + 9 - 8 + 3 = 23 and G = 10, one blank before the arrow. With the first
        // amount missing E is 20, is raised to 21 below, and G = 9 leaves no blank.
        if (n2 > H) {
            E = W + n2 - H + 3;
            widened = true;
        }
    } else {
        arrow = cmp ? QStringLiteral("↓") : QStringLiteral("↑");
        if (n2 > H) {
            E = W + n2 - H;
            widened = true;
        }
    }
    if (widened && (E - 3) / 2 < n2)
        ++E;
    const int G = (E - 3) / 2;
    // G can be smaller than n2: a ten-character amount without a first value gives E = 22 and G =
    // 9 in six columns, so the fill is held at zero.
    return T1 + QString(std::max(0, G - n2), QLatin1Char(' ')) + arrow + T2;
}

QString SumPairText(int sideCols, Currency cmp, Currency prj)
{
    // A zero sum counts as missing, so a column whose sums are both zero stays blank instead of
    // showing 0.00.
    auto value = [](Currency c) { return c.scaled == 0 ? std::nullopt : std::optional<Currency>(c); };
    return PairText(sideCols, value(cmp), value(prj));
}

double PairFontSize(int sideCols, const QString& text)
{
    // Measured in Shift-JIS bytes, where the arrow takes two. In six columns 1,234.56 against
    // 1,300.00 makes 8 + 2 + 8 = 18 and keeps 9 points; 123,456.78 in first place makes 20 and
    // drops to 8.
    const int L = kyotu::SjisLenB(text.trimmed());
    if (sideCols == 8)
        return L > 27 ? 4.5 : L >= 22 ? 5 : 6;
    return L > 25 ? 6.5 : L >= 23 ? 7 : L >= 20 ? 8 : 9;
}

// ---- room order ----

namespace {

int leadingDigits(const QString& t)
{
    int n = 0;
    // Reading stops at the first character that is no digit, so 101A gives 101 and A101 gives 0.
    // The limit on n ends it after six significant digits (1234567 gives 123456), which keeps the
    // int from overflowing.
    for (qsizetype i = 0; i < t.size() && t[i].isDigit() && n < 100000; ++i)
        n = n * 10 + t[i].digitValue();
    return n;
}

// The value of one character as the floor key counts it: a digit's value,
// 0 for anything else.
int digitOf(QChar c) { return c.isDigit() ? c.digitValue() : 0; }

} // namespace

int ListFloorKey(const QString& floor)
{
    // The keys put basements first and the deepest lowest: B2 is -2000, B1 -1000, then unknown
    // texts at 0, floors by their number, P1 at 100, GG at 1000 and ZZ at 2000. The whole text
    // must be a number to count as one; 1F gives 0.
    const QString t = floor.trimmed();
    bool number = false;
    const int n = t.toInt(&number);
    if (number)
        return n;
    if (t == QStringLiteral("GG"))
        return 1000;
    if (t == QStringLiteral("ZZ"))
        return 2000;
    // Only the one character after "B" or "P" counts (B10 sorts as B1).
    if (t.startsWith(QLatin1Char('B')))
        return -1000 * (t.size() > 1 ? digitOf(t[1]) : 0);
    if (t.startsWith(QLatin1Char('P')))
        return 100 * (t.size() > 1 ? digitOf(t[1]) : 0);
    return 0;
}

// Rooms such as 101 and 101A share the key 101; openRows sorts stably, so they keep the order in
// which they were read.
int ListRoomKey(const QString& room) { return leadingDigits(room.trimmed()); }

namespace {

using platform::fieldtext::text;

QString fullDigits(int n)
{
    QString s = QString::number(n);
    // Moves each ASCII digit to its full-width form (12 becomes １２), as the column names of the
    // query need it. n must not be negative, since a minus sign would be shifted too.
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

QString finishKey(const QString& bui, const QString& siage)
{
    // The separator keeps pairs apart that would join to the same text, such as 1 with 23 and 12
    // with 3.
    return mdlACT::RTrimSpace(bui) + QChar(0x1f) + mdlACT::RTrimSpace(siage);
}

// The finish code as it sorts: without up to nine leading zeros when the
// codes are ordered so.
QString sortForm(const QString& code, bool siageCodeSort)
{
    const QString c = code.trimmed();
    if (!siageCodeSort)
        return c;
    int n = 0;
    while (n < 9 && n < c.size() && c[n] == QLatin1Char('0'))
        ++n;
    return c.mid(n);
}

int compareText(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

// ---- the two projects ----

void FinishListRows::add(const QString& buiCd, const QString& siageCd, FinishListRow row)
{
    // Rows of one finish stay in the order they are added. IsColDiff compares them by position, so
    // both projects must be read in the same order.
    rows_[finishKey(buiCd, siageCd)].push_back(std::move(row));
}

const std::vector<FinishListRow>* FinishListRows::find(const QString& buiCd, const QString& siageCd) const
{
    auto it = rows_.constFind(finishKey(buiCd, siageCd));
    // Null means the finish has no rows. Otherwise the pointer leads into the store itself and
    // should not be kept across a later add.
    return it == rows_.cend() ? nullptr : &*it;
}

ListSide ReadListSide(platform::db::Connection& project, const Names& names, const Settings& s)
{
    ListSide side;
    Settings read = s;
    read.KikakuOutKbn = 0; // the finish-list rows are read below
    side.data = ReadRunData(project, names, read);
    QString select = QStringLiteral("SELECT 部位コード, 仕上コード, 枝番");
    for (int n = 2; n <= 50; ++n)
        select += QStringLiteral(", 規格名称") + fullDigits(n);
    // The order by code and 枝番 gives both projects the same row sequence for the comparison. The
    // 49 texts of 規格名称２ to ５０ follow the three key columns, hence the index 3 + n below.
    for (auto rs = project.query(select + QStringLiteral(" FROM O_仕上ﾘｽﾄB2 ORDER BY 部位コード, 仕上コード, 枝番"));
         !rs->eof(); rs->moveNext()) {
        ++side.data.rowsRead;
        FinishListRow row;
        row.edaban = rs->value(2).isNull() ? 0 : int(rs->value(2).toInt());
        std::vector<QString> lines;
        row.texts.reserve(49);
        for (int n = 0; n < 49; ++n) {
            // row.texts keeps blank texts so that each keeps its position when two rows are
            // compared; lines takes only the filled ones, for the specification lines.
            row.texts.push_back(text(rs->value(3 + n)).trimmed());
            if (!row.texts.back().isEmpty())
                lines.push_back(row.texts.back());
        }
        const QString bui = text(rs->value(0)), siage = text(rs->value(1));
        // Must come before the row is moved into finishRows, as it still reads row.edaban.
        if (s.KikakuOutKbn == 3)
            side.spec.add(bui, siage, row.edaban, std::move(lines));
        side.finishRows.add(bui, siage, std::move(row));
    }
    return side;
}

// ---- merge of the finish columns ----

int CompareColumnKey(const ColumnRow& a, const ColumnRow& b, bool siageCodeSort)
{
    if (int c = compareText(a.naigai.trimmed(), b.naigai.trimmed()))
        return c;
    if (a.siageKbn != b.siageKbn)
        return a.siageKbn < b.siageKbn ? -1 : 1;
    if (int c = compareText(a.buiCd.trimmed(), b.buiCd.trimmed()))
        return c;
    if (int c = compareText(sortForm(a.siageCd, siageCodeSort), sortForm(b.siageCd, siageCodeSort)))
        return c;
    // Without leading zeros 01 and 1 sort as equal; the full code then separates them, so two
    // different codes are not merged into one finish.
    return compareText(a.siageCd.trimmed(), b.siageCd.trimmed());
}

bool IsColDiff(const std::vector<const ColumnRow*>& a, const std::vector<const ColumnRow*>& b,
               const FinishListRows& rowsA, const FinishListRows& rowsB)
{
    // Both lists must hold at least one row, as front() is read below. Rows are compared by
    // position, which works because sorted orders them by renban. Totals are not compared: a
    // finish that differs only in quantity stays one column and shows the difference as a pair.
    if (a.size() != b.size())
        return true;
    for (size_t i = 0; i < a.size(); ++i) {
        const ColumnRow& x = *a[i];
        const ColumnRow& y = *b[i];
        for (size_t k = 0; k < 10; ++k)
            if (x.place[k].trimmed() != y.place[k].trimmed() || x.name[k].trimmed() != y.name[k].trimmed() ||
                x.spec[k].trimmed() != y.spec[k].trimmed())
                return true;
        if (x.unitName.trimmed() != y.unitName.trimmed())
            return true;
    }
    static const std::vector<FinishListRow> none;
    const std::vector<FinishListRow>* ra = rowsA.find(a.front()->buiCd, a.front()->siageCd);
    const std::vector<FinishListRow>* rb = rowsB.find(b.front()->buiCd, b.front()->siageCd);
    const std::vector<FinishListRow>& p = ra ? *ra : none;
    const std::vector<FinishListRow>& q = rb ? *rb : none;
    auto blank = [](const FinishListRow& r) {
        return std::all_of(r.texts.begin(), r.texts.end(), [](const QString& t) { return t.isEmpty(); });
    };
    for (size_t i = 0; i < std::max(p.size(), q.size()); ++i) {
        // A row that only one project has makes a difference only if it holds text. One row
        // against two, the second of them blank, still counts as the same finish.
        if (i >= p.size() || i >= q.size()) {
            if (!blank(i < p.size() ? p[i] : q[i]))
                return true;
            continue;
        }
        if (p[i].edaban != q[i].edaban || p[i].texts != q[i].texts)
            return true;
    }
    return false;
}

std::vector<ColumnRow> MergeColumns(const ListSide& cmp, const ListSide& prj, const Settings& s)
{
    const bool sortZeros = s.SiageCodeSort;
    auto sorted = [&](const ListSide& side) {
        std::vector<const ColumnRow*> rows;
        for (const ColumnRow& r : side.data.columns)
            rows.push_back(&r);
        // Sorting by the finish key first and renban second puts the rows of one finish next to
        // each other, which finishAt relies on when it collects them.
        std::stable_sort(rows.begin(), rows.end(), [&](const ColumnRow* a, const ColumnRow* b) {
            if (int c = CompareColumnKey(*a, *b, sortZeros))
                return c < 0;
            return a->renban < b->renban;
        });
        return rows;
    };
    const std::vector<const ColumnRow*> a = sorted(cmp), b = sorted(prj);
    // The rows of the finish that begins at `at`: the rows of one key.
    auto finishAt = [&](const std::vector<const ColumnRow*>& rows, size_t at) {
        std::vector<const ColumnRow*> f;
        for (size_t i = at; i < rows.size() && CompareColumnKey(*rows[i], *rows[at], sortZeros) == 0; ++i)
            f.push_back(rows[i]);
        return f;
    };
    const SpecLines* specA = s.KikakuOutKbn == 3 ? &cmp.spec : nullptr;
    const SpecLines* specB = s.KikakuOutKbn == 3 ? &prj.spec : nullptr;
    std::vector<ColumnRow> out;
    out.reserve(a.size() + b.size());
    auto put = [&](const std::vector<const ColumnRow*>& finish, int diff, const ColumnRow* other, const SpecLines* spec) {
        for (const ColumnRow* r : finish) {
            // Each output row is a copy, but specLines points into the project it came from, so
            // both ListSide objects must outlive the result. A finish found in both takes its
            // texts from the first project and only prjTotal from the second.
            ColumnRow row = *r;
            row.diff = diff;
            row.cmpTotal = diff == 2 ? Value::null() : r->total;
            row.prjTotal = diff == 1 ? Value::null() : diff == 0 ? other->total : r->total;
            row.specLines = spec;
            out.push_back(std::move(row));
        }
    };
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        int result;
        std::vector<const ColumnRow*> fa, fb;
        if (j >= b.size())
            result = 1;
        else if (i >= a.size())
            result = 2;
        else {
            const int c = CompareColumnKey(*a[i], *b[j], sortZeros);
            if (c < 0)
                result = 1;
            else if (c > 0)
                result = 2;
            else {
                fa = finishAt(a, i);
                fb = finishAt(b, j);
                // Same key but different contents gives 1 and advances only the first project. On
                // the next turn its key is past this one, or its rows are used up, so the second
                // project's finish comes out as 2 directly after it.
                result = IsColDiff(fa, fb, cmp.finishRows, prj.finishRows) ? 1 : 0;
            }
        }
        if (result != 2 && fa.empty())
            fa = finishAt(a, i);
        if (result == 2)
            fb = finishAt(b, j);
        if (result == 0) {
            put(fa, 0, fb.front(), specA);
            i += fa.size();
            j += fb.size();
        } else if (result == 1) {
            put(fa, 1, nullptr, specA);
            i += fa.size();
        } else {
            put(fb, 2, nullptr, specB);
            j += fb.size();
        }
    }
    return out;
}

// ---- the format ----

ListFormat::ListFormat(mdlACT::RunContext& ctx, const Settings& s, const ListSide& cmp, const ListSide& prj,
                       const Names& names, platform::Messages& box, bool cancellable)
    : merged_(MergeColumns(cmp, prj, s)),
      buf(BufferOptions::of(s), merged_, s.KikakuOutKbn == 3 ? &cmp.spec : nullptr), ctx_(ctx), s_(s),
      sides_{&cmp, &prj}, names_(names), box_(box), cancellable_(cancellable)
{
}

void ListFormat::ReportStart()
{
    BufSide = 0;
    NgKbn.clear();
    SKbn = 0;
    // With IssikiFlg at 1 the numbering goes on from the last page of the run before: after page
    // 12 this starts at 13. Otherwise it starts at StartPage, but not below 1.
    PageNo = ctx_.IssikiFlg == 1 ? ctx_.IssikiLastPage + 1 : std::max(1, s_.StartPage);
    SidePage = 1;
    LineCnt = 0;
    SideState = 0;
    RowEnd = {};
    FirstPage = true;
    Sums = {};
    StopFlg = 0;
}

// Uses the number HeadFormat kept, because PageNo has already moved on to the next page by the
// time the texts are written.
QString ListFormat::pageText() const { return NumberedText(QStringLiteral("PAGE-"), headedPage_); }

QString ListFormat::sideText() const { return NumberedText(QStringLiteral("SIDE-"), BufSide); }

// PageNo changes in HeadFormat and not between detail lines, so the page head and the first detail
// line of a page get the same value.
QString ListFormat::groupValue() const { return GroupValueOf(NgKbn, SKbn, PageNo); }

QString ListFormat::floorWord() const { return FloorWordOf(NgKbn, s_); }

QString ListFormat::totalText(const BuiColBuf& c) const
{
    if (!c.ItemTop)
        return QString();
    return PairText(s_.SideCols, AmountOfText(c.CmpSuu), AmountOfText(c.PrjSuu));
}

int ListFormat::SideRows::columnOfCell(const RoomRow& room, size_t k)
{
    const Cell& c = room.cells[k];
    // Without a key for each cell the finish is looked up by its codes each time. With keys the
    // answer is kept per pair: -1 means not looked up yet, 0 not on this page side. openRows
    // starts with a fresh SideRows, since columns change from side to side.
    if (room.cellKeys.size() != room.cells.size())
        return columnOf.value(finishKey(c.buiCd, c.siageCd), 0);
    const size_t pair = size_t(room.cellKeys[k].pair);
    if (pair >= cellColumn.size())
        cellColumn.resize(pair + 1, -1);
    int& col = cellColumn[pair];
    if (col < 0)
        col = columnOf.value(finishKey(c.buiCd, c.siageCd), 0);
    return col;
}

void ListFormat::openRows(int side)
{
    // side 0 is the first project and 1 the second; code is the matching Diff value. sideColumns
    // takes the finishes of both projects, columnOf only those this project prints. A finish
    // spread over several columns keeps its first column, where its quantities go.
    SideRows& r = rows_[size_t(side)];
    r = SideRows{};
    const int code = side + 1;
    QSet<QString> sideColumns;
    for (int n = 1; n <= buf.sideCols(); ++n) {
        const BuiColBuf& c = buf.col(n);
        if (c.ColKind != 1)
            continue;
        const QString k = finishKey(c.BuiCd, c.SiageCd);
        sideColumns.insert(k);
        if ((c.Diff == 0 || c.Diff == code) && !r.columnOf.contains(k))
            r.columnOf.insert(k, n);
    }
    const GroupRooms& g = sides_[size_t(side)]->data.group(buf.col(1).NaigaiKbn, buf.col(1).SiageKbnCd);
    // HeadFormat calls this before it counts BufSide up, so 0 means the first side of a group,
    // which lists all rooms. With SpaceLineFlg set, later sides list only rooms that have an entry
    // for a finish on that side.
    if (s_.SpaceLineFlg != 0 && BufSide != 0) {
        for (const RoomRow& room : g.withCells)
            for (const Cell& c : room.cells)
                if (sideColumns.contains(finishKey(c.buiCd, c.siageCd))) {
                    r.rooms.push_back(&room);
                    break;
                }
    } else {
        for (const RoomRow& room : g.all)
            r.rooms.push_back(&room);
    }
    // By floor key, then room key (stable), each room's keys worked out once.
    struct Keyed {
        int floor, room;
        const RoomRow* row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(r.rooms.size());
    for (const RoomRow* room : r.rooms)
        keyed.push_back(Keyed{ListFloorKey(room->floor), ListRoomKey(room->roomNo), room});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.floor != b.floor ? a.floor < b.floor : a.room < b.room;
    });
    // keys runs parallel to rooms; nextRowSource compares the two projects on it without working
    // the keys out again.
    r.keys.resize(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
        r.rooms[i] = keyed[i].row;
        r.keys[i] = {keyed[i].floor, keyed[i].room};
    }
    if (r.rooms.empty())
        RowEnd[size_t(side)] = true;
}

BuibetFormat::Head ListFormat::HeadFormat()
{
    using Head = BuibetFormat::Head;
    if (cancellable_ && ctx_.PrnOutFlg == 1 && ctx_.PrnCancelFlg == 1) {
        StopFlg = -1;
        return Head::Cancelled;
    }
    // A side still running (SideState 0 or 1) keeps its columns and rooms, and the new page simply
    // goes on. A new side is built on the first page or once SideState is 2.
    const bool newSide = FirstPage || SideState == 2;
    if (newSide) {
        buf.MakePageBuf();
        if (buf.ColEnd && !buf.anyPlaced())
            return Head::NothingLeft;
        // NgKbn and SKbn still hold the previous group here. BufSide has to be 0 before openRows
        // runs, or the first side of the new group could lose its rooms without quantities.
        if (!FirstPage && !buf.col(1).sameGroup(NgKbn, SKbn))
            BufSide = 0;
        SideState = 0;
        RowEnd = {};
        bool any = false;
        std::array<bool, 2> has{};
        for (int n = 1; n <= buf.sideCols(); ++n) {
            const BuiColBuf& c = buf.col(n);
            if (c.ColKind != 1)
                continue;
            any = true;
            has[0] = has[0] || c.Diff == 0 || c.Diff == 1;
            has[1] = has[1] || c.Diff == 0 || c.Diff == 2;
        }
        // A side without a finish column has no rooms to list and counts as finished at once, so
        // its lines come out blank.
        if (!any)
            SideState = 2;
        rows_ = {};
        if (SideState == 0)
            for (int side = 0; side < 2; ++side) {
                // A project without a column on this side starts as ended, so its rooms are not
                // opened and the other project's run alone.
                RowEnd[size_t(side)] = !has[size_t(side)];
                if (has[size_t(side)])
                    openRows(side);
            }
        ++BufSide;
        SidePage = 0;
        PrevRowKey.clear();
    }
    if (FirstPage) {
        NgKbn = buf.col(1).NaigaiKbn;
        SKbn = buf.col(1).SiageKbnCd;
    } else if (!buf.col(1).sameGroup(NgKbn, SKbn)) {
        SidePage = 0;
        if (ctx_.IssikiFlg != 1)
            PageNo = 1;
        BufSide = 1;
        NgKbn = buf.col(1).NaigaiKbn;
        SKbn = buf.col(1).SiageKbnCd;
    }
    // Unpaged, a page the layout had to begin within a side goes on with
    // the side's lines as they were.
    if (!unpaged_ || newSide) {
        LineCnt = 0;
        EndLineCnt = 0;
        DetailEnd = false;
        // If a sub-total by type was the last line of the page, its type total is still due;
        // keeping PrevKind puts it at the top of the next page.
        if (!(PrevKind == 1 && s_.typeWise()))
            PrevKind = 0;
        ++SidePage;
    }
    caption_ = CaptionOf(NgKbn, SKbn, names_);
    headedPage_ = PageNo;
    ++PageNo;
    // Totals and units only where a finish begins.
    for (int n = 1; n <= buf.sideCols(); ++n) {
        BuiColBuf& c = buf.col(n);
        if (!c.ItemTop) {
            c.CmpSuu.clear();
            c.PrjSuu.clear();
            c.UnitCd.clear();
            c.UnitName.clear();
        }
    }
    const int d = std::max(1, headLinesShown());
    // Heading lines take their room from the detail lines: ten of them leave 30 lines with six
    // columns and 33 with eight. Above kHeadLines the previous value stays.
    if (d <= kHeadLines)
        LinesPerPage = (buf.sideCols() == 6 ? 40 : 43) - d;
    if (unpaged_)
        LinesPerPage = std::numeric_limits<int>::max();
    return Head::Page;
}

int ListFormat::nextRowSource() const
{
    // Returns 0 when both projects have the room, 1 for a row of the first only, 2 for the second
    // only and 3 when no room is left. It only looks ahead; roomLine moves the cursors.
    if (SideState != 0)
        return 3;
    const RoomRow* a = RowEnd[0] ? nullptr : rows_[0].current();
    const RoomRow* b = RowEnd[1] ? nullptr : rows_[1].current();
    if (!a && !b)
        return 3;
    if (!b)
        return 1;
    if (!a)
        return 2;
    // The rooms' order, on the keys worked out when the rows were opened.
    const std::pair<int, int>& ka = rows_[0].currentKey();
    const std::pair<int, int>& kb = rows_[1].currentKey();
    if (kb < ka)
        return 2;
    if (ka < kb)
        return 1;
    // Equal keys are not enough: with a different name or count the rooms stay separate lines, the
    // first project's before the second's.
    const bool differ = a->roomName.trimmed() != b->roomName.trimmed() ||
                        text(a->kasho).trimmed() != text(b->kasho).trimmed();
    return differ ? 1 : 0;
}

void ListFormat::roomLine(ListLine& line, int source)
{
    const RoomRow& room = *rows_[source == 2 ? 1 : 0].current();
    const QString floor = room.floor.trimmed();
    // The floor is printed on a page's first line, after a line of another kind and where it
    // changes. LineKind and PrevRowKey still describe the line before, because DetailFormat
    // updates them after this call.
    if (NgKbn == QStringLiteral("1") && (LineCnt == 1 || LineKind != RoomLine || PrevRowKey != floor))
        line.floor = room.floor;
    line.roomNo = room.roomNo;
    line.roomName = room.roomName;
    const QString kasho = text(room.kasho).trimmed();
    line.kasho = source == 2 ? QStringLiteral("(") + kasho + QStringLiteral(")") : kasho;
    line.kashoPlain = kasho;
    line.refPage = PageRefOf(ctx_, s_, caption_, room.floor, room.roomNo);
    // The quantities of both sides by column; a side without one in a
    // column that the other has counts 0 there.
    std::array<std::array<std::optional<std::optional<Currency>>, 8>, 2> q{};
    // q has two levels: the outer tells whether the project has an entry in the column, the inner
    // whether that entry is a number. If two cells fall into one column, the later one counts.
    for (int side = 0; side < 2; ++side) {
        if (source != 0 && source != side + 1)
            continue;
        SideRows& r = rows_[size_t(side)];
        const RoomRow& own = *r.current();
        for (size_t k = 0; k < own.cells.size(); ++k) {
            const int col = r.columnOfCell(own, k);
            if (col < 1 || col > buf.sideCols())
                continue;
            q[size_t(side)][size_t(col - 1)] =
                own.cellKeys.size() == own.cells.size() ? own.cellKeys[k].amount : AmountOf(own.cells[k].qty);
        }
        // A room in both projects adds its count to the first project's sum alone, so it is not
        // counted twice.
        if (auto k = AmountOfText(text(own.kasho)); k && (side == 0 || source == 2))
            Sums[size_t(side)].kasyo = Sums[size_t(side)].kasyo + *k;
        ++r.at;
        if (!r.current())
            RowEnd[size_t(side)] = true;
    }
    for (int n = 0; n < buf.sideCols(); ++n) {
        if (!q[0][size_t(n)] && !q[1][size_t(n)])
            continue;
        // No entry becomes 0, while an entry that is no number stays missing. A room with 5.00 in
        // the first project and no entry in the second prints 5.00, four blanks, ↓ and 0.00 in six
        // columns.
        const std::optional<Currency> a = q[0][size_t(n)] ? *q[0][size_t(n)] : std::optional<Currency>(Currency{});
        const std::optional<Currency> b = q[1][size_t(n)] ? *q[1][size_t(n)] : std::optional<Currency>(Currency{});
        line.values[size_t(n)] = PairText(s_.SideCols, a, b);
        line.sizes[size_t(n)] = PairFontSize(s_.SideCols, line.values[size_t(n)]);
        Sums[0].qty[size_t(n)] = Sums[0].qty[size_t(n)] + a.value_or(Currency{});
        Sums[1].qty[size_t(n)] = Sums[1].qty[size_t(n)] + b.value_or(Currency{});
    }
}

void ListFormat::sumValues(ListLine& line, int times) const
{
    for (int n = 0; n < buf.sideCols(); ++n) {
        const Currency a = Currency::fromScaled(Sums[0].qty[size_t(n)].scaled * times);
        const Currency b = Currency::fromScaled(Sums[1].qty[size_t(n)].scaled * times);
        line.values[size_t(n)] = SumPairText(s_.SideCols, a, b);
        line.sizes[size_t(n)] = PairFontSize(s_.SideCols, line.values[size_t(n)]);
    }
}

ListLine ListFormat::DetailFormat()
{
    ListLine line;
    // SideState leads through a side: 0 while rooms run, 1 when they are used up and totals are
    // due, 2 when only blank lines remain. For floors 1, 1, 2 without types the lines are room,
    // room, sub-total, blank, room, sub-total, then blanks to the end of the page.
    int source = nextRowSource();
    ++LineCnt;
    const bool last = buf.ColEnd && SideState == 2 && !buf.CarryWaiting();
    // After the last data the page is still filled with blank lines, and only the call after its
    // last line ends the run. Unpaged there is nothing to fill, so it ends at once.
    if (last && (LineCnt > LinesPerPage || unpaged_)) {
        line.result = DetailLine::Result::Nothing;
        return line;
    }
    line.newPageAfter = !last && LineCnt >= LinesPerPage;
    line.firstOfPage = LineCnt == 1;
    // Taken before roomLine moves the cursor. The row belongs to the project's data, so the
    // pointer also stays good when rows_ is emptied further down.
    const RoomRow* row = source == 3 ? nullptr : rows_[source == 2 ? 1 : 0].current();
    if (LinesPerPage == 0) {
        if (row)
            PrevRowKey = row->floor.trimmed();
        FirstPage = false;
        line.result = DetailLine::Result::ZeroHeight;
        return line;
    }
    // Rows of neither side while the rooms run: the rooms are exhausted.
    if (SideState == 0 && source == 3) {
        rows_ = {};
        SideState = 1;
    }
    const bool typeWise = s_.typeWise();
    int K = Blank;
    if (PrevKind == 0) {
        bool ended = false;
        // A changed floor brings the sub-total before the new floor's first room, even at the top
        // of a follow-on page. The first line of a side is left out, as nothing precedes it there.
        if (!FirstPage && !(SidePage == 1 && LineCnt == 1) && SideState == 0 && row)
            ended = PrevRowKey != row->floor.trimmed();
        if (SideState == 1) {
            ended = true;
            // Without types the sub-total is the side's last line. With types SideState stays 1
            // until the type total and the blank line after it have come.
            if (!typeWise)
                SideState = 2;
        }
        K = ended ? SubTotalLine : RoomLine;
        if (K == RoomLine && SideState == 2)
            K = Blank;
    } else if (PrevKind == 1) {
        K = typeWise ? TypeTotalLine : Blank;
    } else {
        K = Blank;
        if (SideState == 1)
            SideState = 2;
    }
    if (SideState == 2) {
        // LineKind is still the line before, so this holds for the line right after the closing
        // total; detailFormat leaves that blank line out of the CSV.
        DetailEnd = LineKind == TypeTotalLine || (LineKind == SubTotalLine && !typeWise);
        if (K == Blank)
            ++EndLineCnt;
    }
    line.kind = K;
    switch (K) {
    case RoomLine: roomLine(line, source); break;
    case SubTotalLine:
        line.roomName = typeWise ? QString(22, QLatin1Char(' ')) + QStringLiteral("計")
                                 : QString(18, QLatin1Char(' ')) + QStringLiteral("小　計");
        line.kasho = Sums[0].kasyo.scaled == 0 ? QString() : Sums[0].kasyo.toString();
        sumValues(line, 1);
        break;
    case TypeTotalLine: {
        // row may already be the next type's first room, so the code comes from PrevRowKey. A type
        // with 4 units turns a sum of 12.50 into 50.00 and prints 4戸; GG and unknown types count
        // once.
        const QString code = PrevRowKey;
        const int t = code == QStringLiteral("GG") ? -1 : s_.FindTypeIdx(code);
        if (t >= 0) {
            const BuiTypeRec& type = s_.TypeList[size_t(t)];
            line.roomName = type.TypeName + QStringLiteral("合計");
            line.kasho = QString::number(type.TypeKosu) + QStringLiteral("戸");
            sumValues(line, type.TypeKosu);
        } else {
            // Each unknown code is reported once per ListFormat object, however many sides repeat
            // it.
            if (code != QStringLiteral("GG") && !toldTypes_.contains(code)) {
                toldTypes_.insert(code);
                box_.msgBox(kMissingType + QStringLiteral("\r　　ﾀｲﾌﾟｺｰﾄﾞ = ") + code, platform::mb::Critical);
            }
            line.roomName = QString(20, QLatin1Char(' ')) + QStringLiteral("合計");
            line.kasho = QStringLiteral("1戸");
            sumValues(line, 1);
        }
        break;
    }
    default: break;
    }
    // A page's last line has the rule in any case. While rooms run, room and blank lines have it
    // and totals do not; after them only the first blank line does, unless it opens the page.
    if (LineCnt >= LinesPerPage)
        line.lineLast = true;
    else if (SideState != 0)
        line.lineLast = EndLineCnt == 1 && LineCnt != 1;
    else
        line.lineLast = K == RoomLine || K == Blank;

    // With types the sums must outlast the sub-total, because the type total multiplies the same
    // sums.
    if (K == TypeTotalLine || (K == SubTotalLine && !typeWise))
        Sums = {};
    PrevKind = K == SubTotalLine ? 1 : K == TypeTotalLine ? 2 : 0;
    if (SideState == 0) {
        // After a closing total the key takes the floor of the room still waiting. Otherwise that
        // room would still differ from the old floor and bring another sub-total instead of its
        // own line.
        if (K == RoomLine)
            PrevRowKey = row->floor.trimmed();
        else if (K == TypeTotalLine || (K == SubTotalLine && !typeWise)) {
            if (row)
                PrevRowKey = row->floor.trimmed();
        }
    }
    LineKind = K;
    // Checked right after the last room, so the next call goes straight to the totals.
    if (SideState == 0 && RowEnd[0] && RowEnd[1]) {
        rows_ = {};
        SideState = 1;
    }
    // The page has no line left for the closing blank that would set SideState to 2. Without this
    // step the next head would continue the same side on a page without rooms.
    if (typeWise && K == TypeTotalLine && LineCnt >= LinesPerPage && SideState == 1)
        SideState = 2;
    FirstPage = false;
    // Unpaged, the line count does not end a page, so the end of a side does; the next head then
    // opens the next side.
    if (unpaged_ && SideState == 2 && !IsDataEnd())
        line.newPageAfter = true;
    return line;
}

// ---- the printed form ----

clsPrintBuibetList::clsPrintBuibetList(mdlACT::RunContext& ctx, const Settings& s, const ListSide& cmp,
                                       const ListSide& prj, const Names& names, platform::Messages& box)
    : BuibetHandler(ctx), core(ctx, s, cmp, prj, names, box, true), csv(ctx, box), s_(s)
{
}

void clsPrintBuibetList::initialize(Report& r)
{
    InitLayout(ctx_, r.layout(), s_);
    // Kept because detailFormat sets the section back to this height before each line, after which
    // a line may change it.
    detailHeight_ = r.layout().section(QStringLiteral("Detail")).height;
    PageCount = 0;
    csv.ClrCsvErr();
    csvMade_ = false;
    // With CSV output a side runs on without page breaks, so headings and blank filler lines do
    // not interrupt its rows.
    core.setUnpaged(csv.IsCsvOut());
    if (csv.IsCsvOut()) {
        csvFirstHead_ = true;
        csv.setSideCols(s_.SideCols);
        csv.setNameTrim(s_.CsvNameFlg == 1);
        csv.CsvItemSet(r.layout());
        csv.CsvSetTitle(s_.CsvTempDir, s_.CsvSplitCnt, 1, 4, 1, 4);
    }
}

void clsPrintBuibetList::csvHead(Report& r)
{
    if (!csv.IsCsvOut())
        return;
    const int side = core.GetCurPageSide();
    const QString key = r.layout().control(QStringLiteral("Hed内外")).text;
    const QString head = QStringLiteral("PageHeader");
    // Writes the page header once per side: on the first head, on a new group and on a new side.
    // Other pages match no branch and write nothing.
    if (csvFirstHead_) {
        csv.ChkKeyBreak(key, true);
        csv.TempOpen(side);
        csv.TempPut(head, side);
        csvFirstHead_ = false;
    } else if (csv.ChkKeyBreak(key, false)) {
        // A new group: the previous group's output first.
        csv.TempClose();
        csv.CsvMake(PrintCsvOut_BuiSyukei::FileKey(csv.GetBreakKey()), s_.CsvSplitCnt);
        // Asked again because making the output can end CSV output; nothing may be opened after
        // that.
        if (!csv.IsCsvOut())
            return;
        csv.TempOpen(side);
        csv.TempPut(head, side);
    } else if (csv.ChkSideBreak(side, false)) {
        csv.TempClose();
        csv.TempOpen(side);
        csv.TempPut(head, side);
    }
}

void clsPrintBuibetList::csvGroup(Report& r)
{
    if (!csv.IsCsvOut())
        return;
    const int side = core.GetCurPageSide();
    // Both checks run before the test, so the side is checked even when the group has changed.
    const bool key = csv.ChkKeyBreak(r.layout().control(QStringLiteral("Hed内外")).text, true);
    const bool changed = csv.ChkSideBreak(side, true);
    if (key || changed)
        csv.TempPut(QStringLiteral("GrpHd_1"), side);
}

void clsPrintBuibetList::csvMake()
{
    // Called from the page footer and again from ending. csvMade_ makes sure the last group's
    // output is made once, and IsDataEnd holds it back while data remain.
    if (!csv.IsCsvOut() || csvMade_ || !core.IsDataEnd())
        return;
    csvMade_ = true;
    csv.TempClose();
    csv.CsvMake(PrintCsvOut_BuiSyukei::FileKey(csv.GetBreakKey()), s_.CsvSplitCnt);
}

void clsPrintBuibetList::reportStart(Report&)
{
    startRun();
    core.ReportStart();
}

void clsPrintBuibetList::format(Report& r, Section& s)
{
    switch (s.kind) {
    case SectionKind::PageHeader: headFormat(r, s); break;
    case SectionKind::GroupHeader: SizeGroupHeader(r.layout(), s, s_, core.LinesPerPage != 0); break;
    case SectionKind::Detail: detailFormat(r, s); break;
    case SectionKind::PageFooter: csvMake(); break;
    default: break;
    }
}

void clsPrintBuibetList::ending(Report&)
{
    csvMake();
    if (csv.IsCsvOut())
        csv.CsvInit();
}

void clsPrintBuibetList::headFormat(Report& r, Section& section)
{
    const BuibetFormat::Head h = core.HeadFormat();
    // HeadFormat only reports the cancel; the abort flag is set here, before startHead decides
    // whether the page goes on.
    if (h == BuibetFormat::Head::Cancelled)
        ctx_.PrnAbortFlg = -1;
    if (!startHead(r, h, core.titleText(), s_.PrintDate, core.pageText(), core.sideText(), core.caption()))
        return;
    Layout& l = r.layout();
    WriteHeadColumns(l, s_, core.buf, core.SidePage, core.floorWord(), [this](const BuiColBuf& c) {
        const QString t = core.totalText(c);
        return HeadTotal{t, PairFontSize(s_.SideCols, t)};
    });
    SizePageHeader(l, section, s_, core.headLinesShown());
    l.section(QStringLiteral("GrpHd_1")).groupValue = core.groupValue();
    if (csv.IsCsvOut()) {
        // The group header's rows follow the page header's in the CSV: its
        // texts are set above, its headings shown as it will be formatted.
        csvHead(r);
        // Needed before csvGroup, which writes the group header's texts to the CSV at once, while
        // the section itself is formatted later.
        SizeGroupHeader(l, l.section(QStringLiteral("GrpHd_1")), s_, core.LinesPerPage != 0);
        csvGroup(r);
    }
}

void clsPrintBuibetList::detailFormat(Report& r, Section& s)
{
    // The section keeps what the previous line set, so a page break or a changed height would
    // otherwise carry over to this line.
    s.newPageAfter = false;
    s.height = detailHeight_;
    const ListLine line = core.DetailFormat();
    // The group value is set only on a page's first line.
    if (!StartDetail(r, s, line, detailHeight_, line.firstOfPage ? core.groupValue() : QString()))
        return;
    WriteDetailFields(r.layout(), s_, line, &line.sizes);
    if (csv.IsCsvOut() && !core.IsDetailEnd())
        csv.TempPut(QStringLiteral("Detail"), core.GetCurPageSide());
    // Asks for another detail line. When StartDetail declines, the return above skips this, and no
    // further line is requested.
    r.repeatDetail();
}

} // namespace Printbuibet
