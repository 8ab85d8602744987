/*
 * Decides, page by page and line by line, what the by-part summary shows, without drawing it.
 * After ReportStart, HeadFormat opens a page, and a new side of columns when the last one is done;
 * DetailFormat then yields one line per call until RowCount reaches RowsPerPage and the caller
 * asks for the next heading. Between calls RowState tells where the side stands: 0 while rooms
 * remain, 1 when they are used up but totals are due, 2 when only blank lines are left.
 * PrevRowKind remembers whether a subtotal or type total came last. Amounts are rounded as printed
 * before they are summed, so totals match the figures on paper.
 */
#include "reports/buibet/buibet_format.h"
#include "reports/runtime/field_helpers.h"

#include "common/sjis_text.h"
#include "platform/messages.h"

namespace Printbuibet {

using platform::Currency;
using platform::Value;

QString FormatAmount(Currency value)
{
    // Half away from zero to hundredths.
    std::int64_t s = value.scaled;
    // The sign is set aside because integer division cuts toward zero, so adding 50 rounds
    // correctly only for a positive number. 12.345 is scaled 123450, which gives 1235 hundredths
    // and "12.35".
    const bool minus = s < 0;
    if (minus)
        s = -s;
    const std::int64_t hundredths = (s + 50) / 100;
    // Written from the right into one buffer: two decimals, the point, the
    // whole part with a comma before every third digit, the sign.
    char out[40];
    int at = int(sizeof out);
    const std::int64_t cents = hundredths % 100;
    out[--at] = char('0' + cents % 10);
    out[--at] = char('0' + cents / 10);
    out[--at] = '.';
    std::int64_t whole = hundredths / 100;
    // The first pass runs even for a whole part of 0, so 0.05 reads "0.05" and not ".05".
    // 1234567.89 gets its commas before the fourth and seventh digits from the right:
    // "1,234,567.89".
    for (int digits = 0; digits == 0 || whole > 0; ++digits, whole /= 10) {
        if (digits > 0 && digits % 3 == 0)
            out[--at] = ',';
        out[--at] = char('0' + whole % 10);
    }
    // A negative amount that rounds to nothing loses its sign: -0.004 gives "0.00".
    if (minus && hundredths != 0)
        out[--at] = '-';
    return QString::fromLatin1(out + at, qsizetype(sizeof out) - at);
}

// A missing value stays apart from zero: null, empty or unreadable input gives no amount, and only
// a real 0 gives 0.
std::optional<Currency> AmountOf(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    if (v.isNumeric())
        return v.toCurrency();
    return AmountOfText(v.toDisplayText());
}

std::optional<Currency> AmountOfText(const QString& text)
{
    QString t = text.trimmed();
    // Takes out the commas that FormatAmount puts in, so "1,234.50" reads back as 1234.50.
    t.remove(QLatin1Char(','));
    Currency c;
    if (t.isEmpty() || !Currency::parse(t, c))
        return std::nullopt;
    return c;
}

namespace {

// An amount rounded to hundredths, as its printed text reads back.
Currency printed(Currency c)
{
    // The dereference relies on FormatAmount writing a text that AmountOfText can parse; a change
    // to the printed format must keep that.
    return *AmountOfText(FormatAmount(c));
}

// Trailing spaces are cut so that padded and unpadded codes match. The separator keeps pairs apart
// that would otherwise join to the same text, such as "1" with "23" and "12" with "3".
QString columnKey(const QString& bui, const QString& siage) { return mdlACT::RTrimSpace(bui) + QChar(0x1f) + mdlACT::RTrimSpace(siage); }

} // namespace

BuibetFormat::BuibetFormat(mdlACT::RunContext& ctx, const Settings& s, const RunData& data, const Names& names,
                           platform::Messages& box, Form form)
    : buf(BufferOptions::of(s), data.columns, s.KikakuOutKbn == 3 ? &data.spec : nullptr), ctx_(ctx), s_(s),
      data_(data), names_(names), box_(box), form_(form)
{
}

void BuibetFormat::ReportStart()
{
    SideNo = 0;
    GrpNaigai.clear();
    GrpSiageKbn = 0;
    // With IssikiFlg 1 the numbering goes on from the pages before, so after page 12 this report
    // starts at 13. Otherwise a StartPage below 1 counts as 1.
    PageNo = ctx_.IssikiFlg == 1 ? ctx_.IssikiLastPage + 1 : std::max(1, s_.StartPage);
    SidePage = 1;
    RowCount = 0;
    RowState = 0;
    FirstFlg = true;
    SubTotal = Sums{};
    StopFlg = 0;
}

QString NumberedText(const QString& word, int n)
{
    // Pads to five places, so 7 gives the word, four spaces and "7"; a longer number is not cut.
    return word + QString::number(n).rightJustified(5, QLatin1Char(' '));
}

QString GroupValueOf(const QString& naigai, int siageKbn, int page)
{
    // The class is padded to three digits: "1", class 5 and page 2 give "10052".
    return naigai + QStringLiteral("%1").arg(siageKbn, 3, 10, QLatin1Char('0')) + QString::number(page);
}

QString FloorWordOf(const QString& naigai, const Settings& s)
{
    if (naigai != QStringLiteral("1"))
        return QStringLiteral(" ");
    const QString k = s.kaiSiji();
    if (k.isEmpty())
        return QStringLiteral("階");
    if (k == QStringLiteral("2"))
        return QStringLiteral("ﾀｲﾌﾟ");
    return QStringLiteral(" ");
}

QString CaptionOf(const QString& naigai, int siageKbn, const Names& names)
{
    // PageRefOf finds the class name by searching the caption for 集計 and taking what follows, so
    // the wording here and the search there must change together.
    QString caption = naigai == QStringLiteral("1")   ? QStringLiteral("内部集計")
                      : naigai == QStringLiteral("2") ? QStringLiteral("外部集計")
                                                      : QString();
    if (siageKbn != 0)
        caption += QLatin1Char(' ') + names.className(siageKbn);
    return caption;
}

QString BuibetFormat::pageText() const { return NumberedText(QStringLiteral("PAGE-"), headedPage_); }

QString BuibetFormat::sideText() const { return NumberedText(QStringLiteral("SIDE-"), SideNo); }

QString BuibetFormat::groupValue() const { return GroupValueOf(GrpNaigai, GrpSiageKbn, PageNo); }

QString BuibetFormat::floorWord() const { return FloorWordOf(GrpNaigai, s_); }

BuibetFormat::Head BuibetFormat::HeadFormat()
{
    // Only the printed form looks at the stop flag here, and only with PrnOutFlg 1.
    if (form_ == Form::Print && ctx_.PrnOutFlg == 1 && ctx_.PrnCancelFlg == 1) {
        StopFlg = -1;
        return Head::Cancelled;
    }
    if (FirstFlg || RowState == 2) {
        buf.MakePageBuf();
        // Leaves before any page or side counter moves, so no page is counted when no column could
        // be placed.
        if (buf.ColEnd && !buf.anyPlaced())
            return Head::NothingLeft;
        // SideNo has to be 0 before OpenRowRec and is raised only after it, because OpenRowRec
        // lists all rooms for a group's first side and may leave rooms out on later ones.
        if (!FirstFlg && !buf.col(1).sameGroup(GrpNaigai, GrpSiageKbn))
            SideNo = 0;
        RowState = 0;
        OpenRowRec();
        ++SideNo;
        SidePage = 0;
        LastKaiCd.clear();
    }
    if (FirstFlg) {
        GrpNaigai = buf.col(1).NaigaiKbn;
        GrpSiageKbn = buf.col(1).SiageKbnCd;
    } else if (!buf.col(1).sameGroup(GrpNaigai, GrpSiageKbn)) {
        // A new group starts again at side 1 and page 1; with IssikiFlg 1 the page numbers run on
        // instead.
        SidePage = 0;
        if (ctx_.IssikiFlg != 1)
            PageNo = 1;
        SideNo = 1;
        GrpNaigai = buf.col(1).NaigaiKbn;
        GrpSiageKbn = buf.col(1).SiageKbnCd;
    }
    RowCount = 0;
    TailRows = 0;
    // In a type-wise run a subtotal on the last row of a page still owes its type total, so the
    // mark is kept and the total opens the next page. Any other mark is dropped, which also spares
    // the page a blank first line.
    if (!(PrevRowKind == 1 && s_.typeWise()))
        PrevRowKind = 0;
    ++SidePage;
    // A group without an inside/outside code keeps the caption before it.
    if (GrpNaigai == QStringLiteral("1") || GrpNaigai == QStringLiteral("2"))
        caption_ = CaptionOf(GrpNaigai, GrpSiageKbn, names_);
    else if (GrpSiageKbn != 0)
        caption_ += QLatin1Char(' ') + names_.className(GrpSiageKbn);
    // From here on PageNo already means the next page; pageText() shows the number kept in
    // headedPage_.
    headedPage_ = PageNo;
    ++PageNo;
    PrepareHeadings();
    SetRowsPerPage();
    return Head::Page;
}

void BuibetFormat::PrepareHeadings()
{
    for (int n = 1; n <= buf.sideCols(); ++n) {
        BuiColBuf& c = buf.col(n);
        // A column that continues an item shows no total or unit, so that they appear once, where
        // the item begins.
        if (!c.ItemTop) {
            c.TotalQty.clear();
            c.UnitCd.clear();
            c.UnitName.clear();
        }
    }
    if (SidePage != 1)
        return;
    mdlACT::BuiPageRefList& refs = s_.TypeKbn == 0 ? ctx_.BuiPageRef : ctx_.BuiPageRefType;
    if (refs.empty())
        refs.emplace_back(); // entry 0 holds no reference
    for (int n = 1; n <= buf.sideCols(); ++n) {
        const BuiColBuf& c = buf.col(n);
        // Column 1 is recorded whenever it is in use, even if it continues an item from the side
        // before; the others only with ColKind 1.
        if (c.ColKind == 0 || (n > 1 && c.ColKind != 1))
            continue;
        refs.push_back({caption_, c.BuiCd, c.SiageCd, QString::number(c.SiageKbnCd), n, PageNo});
    }
}

void BuibetFormat::SetRowsPerPage()
{
    // A side without any heading line is laid out as one of a single line.
    const int n = std::max(1, headLinesShown());
    // Heading and detail lines share a fixed height: three heading lines leave 37 rows with six
    // columns and 40 with eight. Beyond kHeadLines the former value stays.
    if (n <= kHeadLines)
        RowsPerPage = (buf.sideCols() == 6 ? 40 : 43) - n;
}

// Prepares the side MakePageBuf has just placed: which column each part and finish code goes to,
// and which rooms are listed. sideRooms_ points into the group's rows, so these must stay in place
// while the side is laid out.
void BuibetFormat::OpenRowRec()
{
    sideRooms_.clear();
    roomIdx_ = 0;
    columnOf_.clear();
    QSet<QString> sideColumns;
    bool any = false;
    for (int n = 1; n <= buf.sideCols(); ++n) {
        const BuiColBuf& c = buf.col(n);
        if (c.ColKind != 1)
            continue;
        any = true;
        const QString k = columnKey(c.BuiCd, c.SiageCd);
        sideColumns.insert(k);
        // The printed form numbers only columns that begin an item, the Excel form all of ColKind
        // 1. When a code pair stands in several columns, the first keeps the number and takes the
        // quantities.
        const bool numbered = form_ == Form::Excel || c.ItemTop;
        if (numbered && !columnOf_.contains(k))
            columnOf_.insert(k, n);
    }
    if (!any) {
        RowState = 2;
        return;
    }
    const GroupRooms& g = data_.group(buf.col(1).NaigaiKbn, buf.col(1).SiageKbnCd);
    // With SpaceLineFlg set, sides after a group's first list only rooms that have a cell in one
    // of their columns. The break keeps a room with several such cells from being listed twice.
    if (s_.SpaceLineFlg != 0 && SideNo != 0) {
        for (const RoomRow& r : g.withCells)
            for (const Cell& c : r.cells)
                if (sideColumns.contains(columnKey(c.buiCd, c.siageCd))) {
                    sideRooms_.push_back(&r);
                    break;
                }
    } else {
        for (const RoomRow& r : g.all)
            sideRooms_.push_back(&r);
    }
    // A side without rooms prints its headings and blank lines.
    if (sideRooms_.empty())
        RowState = 2;
}

std::optional<int> PageRefOf(const mdlACT::RunContext& ctx, const Settings& s, const QString& caption,
                             const QString& floor, const QString& roomNo)
{
    if (!s.pageRefs)
        return std::nullopt;
    // In "内部集計 ABC" the word is found at 2, and the text from 4 on, trimmed, is "ABC". A caption
    // without the word looks up an empty class name.
    const qsizetype at = caption.indexOf(QStringLiteral("集計"));
    // The calculation sheet keys its rooms by the class name as its room
    // header shows it: cut to 24 bytes.
    const QString className = at < 0 ? QString() : func::SjisCutB(caption.mid(at + 2).trimmed(), 24).trimmed();
    const mdlACT::PageRefMap& pages = s.TypeKbn == 0 ? ctx.PageRefDic : ctx.PageRefDicType;
    auto it = pages.find(mdlACT::MakePageRefKey(className, floor, roomNo));
    if (it == pages.end())
        return std::nullopt;
    return it->second;
}

std::optional<int> BuibetFormat::pageRef(const RoomRow& room) const
{
    return PageRefOf(ctx_, s_, caption_, room.floor, room.roomNo);
}

// Needs a current room. DetailFormat ensures it by leaving RowState 0 as soon as the rooms run
// out.
void BuibetFormat::roomLine(DetailLine& line)
{
    const RoomRow& room = *currentRoom();
    const QString f = room.floor, r = room.roomNo;
    // The floor is written only where it is news: at the top of a page, after a line that was no
    // room, or when it changes; and only in group "1".
    if (GrpNaigai == QStringLiteral("1") && (RowCount == 1 || LastRowKind != RoomLine || f != LastKaiCd))
        line.floor = f;
    line.roomNo = r;
    line.roomName = room.roomName;
    line.kasho = room.kasho.isNull() || room.kasho.isEmpty() ? QString() : room.kasho.toDisplayText().trimmed();
    line.refPage = pageRef(room);
    for (const Cell& c : room.cells) {
        auto it = columnOf_.constFind(columnKey(c.buiCd, c.siageCd));
        if (it == columnOf_.cend() || *it < 1 || *it > buf.sideCols())
            continue;
        const size_t n = size_t(*it - 1);
        const std::optional<Currency> q = AmountOf(c.qty);
        if (q && q->scaled != 0) {
            line.values[n] = FormatAmount(*q);
            // Keeps the rounded amount for the sums. Two rooms of 1.005 each print 1.01, and their
            // subtotal is 2.02, not 2.01.
            line.amounts[n] = printed(*q);
        } else {
            line.values[n].clear();
            line.amounts[n].reset();
        }
    }
    // From here currentRoom() is the next room, which is why DetailFormat reads the floor of the
    // one just printed at roomIdx_ - 1.
    ++roomIdx_;
}

void BuibetFormat::totalValues(DetailLine& line, int times) const
{
    for (int n = 0; n < buf.sideCols(); ++n) {
        const Currency sum = SubTotal.ColSum[size_t(n)];
        if (sum.scaled == 0)
            continue;
        // The sum of one type is multiplied by its number of units: 12.50 with 3 units gives
        // 37.50. Columns with a zero sum stay blank.
        const Currency v = Currency::fromScaled(sum.scaled * times);
        line.values[size_t(n)] = FormatAmount(v);
        line.amounts[size_t(n)] = v;
    }
}

DetailLine BuibetFormat::DetailFormat()
{
    DetailLine line;
    ++RowCount;
    const bool atEnd = buf.ColEnd && RowState == 2;
    const bool last = atEnd && !buf.CarryWaiting();
    if (last && RowCount > RowsPerPage) {
        line.result = DetailLine::Result::Nothing;
        return line;
    }
    line.newPageAfter = !last && RowCount >= RowsPerPage;
    line.firstOfPage = RowCount == 1;
    if (RowsPerPage == 0) {
        if (const RoomRow* room = currentRoom())
            LastKaiCd = room->floor;
        FirstFlg = false;
        line.result = DetailLine::Result::ZeroHeight;
        return line;
    }
    const bool typeWise = s_.typeWise();
    int K = Blank;
    if (PrevRowKind == 0) {
        K = RoomLine;
        const RoomRow* room = currentRoom();
        // A change of floor puts a subtotal ahead of the next room. Rooms on floors 1, 1, 2 give
        // room, room, subtotal, blank, room, subtotal. LastKaiCd is empty at the start of a side,
        // so the first line there is exempt, but the first line of a following page may well be a
        // subtotal.
        if (RowState == 0 && !FirstFlg && (SidePage > 1 || RowCount > 1) && room && LastKaiCd != room->floor)
            K = SubTotalLine;
        if (RowState == 1) {
            K = SubTotalLine;
            // A type-wise run stays at 1, because its type total must still follow.
            if (!typeWise)
                RowState = 2;
        }
        if (K == RoomLine && RowState == 2)
            K = Blank;
    } else if (PrevRowKind == 1) {
        K = typeWise ? TypeTotalLine : Blank;
    } else {
        if (RowState == 1)
            RowState = 2;
        K = Blank;
    }
    if (RowState == 2 && K == Blank)
        ++TailRows;
    line.kind = K;
    switch (K) {
    case RoomLine: roomLine(line); break;
    case SubTotalLine:
        line.roomName = typeWise ? QString(22, QLatin1Char(' ')) + QStringLiteral("計")
                                 : QString(18, QLatin1Char(' ')) + QStringLiteral("小　計");
        line.kasho = SubTotal.KashoSum.scaled == 0 ? QString() : SubTotal.KashoSum.toString();
        totalValues(line, 1);
        break;
    case TypeTotalLine: {
        // A floor code of "GG" is no type and gets a plain total for one unit. An unknown type is
        // totalled the same way, after a message shown once per code.
        const int t = LastKaiCd.trimmed() == QStringLiteral("GG") ? -1 : s_.FindTypeIdx(LastKaiCd);
        if (t >= 0) {
            const BuiTypeRec& type = s_.TypeList[size_t(t)];
            line.roomName = type.TypeName + QStringLiteral("合計");
            line.kasho = QString::number(type.TypeKosu) + QStringLiteral("戸");
            totalValues(line, type.TypeKosu);
        } else {
            if (LastKaiCd.trimmed() != QStringLiteral("GG") && !toldTypes_.contains(LastKaiCd)) {
                toldTypes_.insert(LastKaiCd);
                box_.msgBox(kMissingType + QStringLiteral("\r　　ﾀｲﾌﾟｺｰﾄﾞ = ") + LastKaiCd, platform::mb::Critical);
            }
            line.roomName = QString(20, QLatin1Char(' ')) + QStringLiteral("合計");
            line.kasho = QStringLiteral("1戸");
            totalValues(line, 1);
        }
        break;
    }
    default: break;
    }
    // A rule goes under the last row of a page. Above it, while rooms remain, room and blank lines
    // get one and totals do not; after that only the first blank line does, unless it opens the
    // page. The last room still counts as RowState 0 here, since the state moves on further down.
    if (RowCount >= RowsPerPage)
        line.lineLast = true;
    else if (RowState == 0)
        line.lineLast = K == RoomLine || K == Blank;
    else
        line.lineLast = TailRows == 1 && K == Blank && RowCount != 1;

    // Sums of the printed values.
    if (K == RoomLine) {
        if (auto k = AmountOfText(line.kasho))
            SubTotal.KashoSum = SubTotal.KashoSum + *k;
        for (int n = 0; n < buf.sideCols(); ++n)
            if (line.amounts[size_t(n)])
                SubTotal.ColSum[size_t(n)] = SubTotal.ColSum[size_t(n)] + *line.amounts[size_t(n)];
    }
    // A type-wise subtotal keeps the sums, because the type total on the next line multiplies
    // them.
    if ((K == SubTotalLine && !typeWise) || K == TypeTotalLine)
        SubTotal = Sums{};
    PrevRowKind = K == SubTotalLine ? 1 : K == TypeTotalLine ? 2 : 0;
    if (RowState == 0) {
        if (K == RoomLine)
            LastKaiCd = sideRooms_[roomIdx_ - 1]->floor;
        else if (K == TypeTotalLine || (K == SubTotalLine && !typeWise))
            LastKaiCd = currentRoom() ? currentRoom()->floor : LastKaiCd;
    }
    LastRowKind = K;
    if (RowState == 0 && !currentRoom())
        RowState = 1;
    // A type total on the page's last row ends the side at once. Left at 1, the next page would
    // stay on this side and open with another subtotal, its sums already cleared.
    if (K == TypeTotalLine && RowCount >= RowsPerPage && RowState == 1 && typeWise)
        RowState = 2;
    FirstFlg = false;
    return line;
}

} // namespace Printbuibet
