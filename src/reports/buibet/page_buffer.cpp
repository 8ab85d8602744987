/*
 * Sets out the finish columns of one page side after another and remembers the next row between
 * calls. MakePageBuf first places the columns left over from earlier sides, then takes rows in
 * order until the side is full or the inside/outside group or finish class changes. addRowLines,
 * AddNameText and PutBufLine break a row down into single heading lines and hand the column number
 * on by reference, so it can rise while a row is written. Lines past the last column go to
 * CarryBuf. ColEnd says that the rows are used up, so a caller must also ask CarryWaiting before
 * it stops.
 */
#include "reports/buibet/page_buffer.h"
#include "reports/runtime/field_helpers.h"

#include "common/sjis_text.h"

namespace Printbuibet {

namespace {

// Takes the mark off once, from the front: with the mark "*", "**A" becomes "*A". A setting other
// than "1", an empty mark or a text that does not begin with it leaves the text alone. A text that
// is just the mark becomes empty, and PutBufLine still stores it as a line.
QString cutMark(const QString& text, const QString& siji, const QString& mark)
{
    if (siji != QStringLiteral("1") || mark.isEmpty() || !text.startsWith(mark))
        return text;
    return text.size() <= mark.size() ? QString() : text.mid(mark.size());
}

bool blank(const QString& t) { return t.trimmed().isEmpty(); }

} // namespace

// The rows are held by reference and the specification lines by pointer, so both must outlive the
// buffer. spec may be null; AddKikakuLines then adds nothing, even for a row with a list of its
// own.
PageBuffer::PageBuffer(BufferOptions options, const std::vector<ColumnRow>& rows, const SpecLines* spec)
    : options_(std::move(options)), rows_(rows), spec_(spec)
{
    PageBuf.resize(size_t(options_.SideCols));
}

bool PageBuffer::anyPlaced() const
{
    for (const auto& c : PageBuf)
        if (c.ColKind != 0)
            return true;
    return false;
}

bool PageBuffer::CarryWaiting() const
{
    for (const auto& c : CarryBuf)
        if (!c.Used)
            return true;
    return false;
}

QString PageBuffer::CutMeishoKigo(const QString& text) const
{
    return cutMark(text, options_.marks.meishoSiji, options_.marks.meishoKigo);
}

QString PageBuffer::CutKikakuKigo(const QString& text) const
{
    return cutMark(text, options_.marks.kikakuSiji, options_.marks.kikakuKigo);
}

void PageBuffer::PutBufLine(int& col, const QString& textIn, int kind, int main)
{
    const int side = options_.SideCols;
    QString text = kind == 0 ? CutMeishoKigo(textIn) : kind == 1 ? CutKikakuKigo(textIn) : textIn;
    auto target = [&]() -> BuiColBuf& {
        if (col <= side)
            return PageBuf[size_t(col - 1)];
        if (CarryBuf.empty())
            CarryBuf.emplace_back();
        return CarryBuf.back();
    };
    if (target().LineCount >= kHeadLines) {
        ++col;
        if (col <= side) {
            BuiColBuf& prev = PageBuf[size_t(col - 2)];
            BuiColBuf& next = PageBuf[size_t(col - 1)];
            // The new column takes over group, part and finish but no total: MakePageBuf writes
            // the amounts to the column where the row began.
            next.ColKind = 2;
            next.NaigaiKbn = prev.NaigaiKbn;
            next.SiageKbnCd = prev.SiageKbnCd;
            next.BuiCd = prev.BuiCd;
            next.SiageCd = prev.SiageCd;
            next.BuiName = prev.BuiName;
        } else {
            const BuiColBuf& last = PageBuf.back();
            BuiColBuf entry;
            entry.ColKind = 2;
            entry.NaigaiKbn = last.NaigaiKbn;
            entry.SiageKbnCd = last.SiageKbnCd;
            entry.BuiCd = last.BuiCd;
            entry.SiageCd = last.SiageCd;
            entry.BuiName = last.BuiName;
            CarryBuf.push_back(entry);
            if (CarryBuf.size() == 1) {
                BuiColBuf& first = CarryBuf.back();
                first.LineText[0] = kContinued;
                first.LineKind[0] = '0';
                first.LineMain[0] = 1;
                first.LineCount = 1;
            }
        }
    }
    BuiColBuf& t = target();
    const int L = ++t.LineCount;
    if (kind == 1 && options_.TumeFlg == 1) {
        if (side == 6) {
            text = QStringLiteral("  ") + text;
        } else {
            const QString trimmed = mdlACT::RTrimSpace(text);
            if (kyotu::SjisLenB(trimmed) < 30) {
                text = QStringLiteral("  ") + text;
            } else {
                // Both halves stay in one LineText. A 54-byte single-byte text fits exactly: 2
                // blanks and 27 bytes, then a 2-byte blank and the other 27.
                QString left, right;
                func::SjisSplitB(QStringLiteral("  ") + trimmed, 29, left, right);
                text = left + func::SjisCutB(QStringLiteral("　") + right, 29);
            }
        }
    }
    t.LineText[size_t(L - 1)] = text;
    t.LineKind[size_t(L - 1)] = char('0' + kind);
    t.LineMain[size_t(L - 1)] = main;
}

void PageBuffer::AddNameText(int& col, const QString& textIn, int kind, int twoLines, int main)
{
    const QString text = textIn.trimmed();
    const bool tume = options_.TumeFlg == 1;
    if (twoLines == 0) {
        const QString line = func::SjisCutB(text, 32);
        if (!(tume && blank(line)))
            PutBufLine(col, line, kind, main);
        return;
    }
    // Two lines hold 64 bytes together, and the rest is dropped. A 70-byte single-byte name gives
    // 32 + 32 on six columns and 58 + 6 on eight. Without TumeFlg an empty second line is stored
    // too, so the text takes two lines whatever its length.
    int first = 32, second = 32;
    if (options_.SideCols != 6) {
        if (kind == 0)
            first = 58, second = 6;
        else if (kind == 1)
            first = 54, second = 10;
    }
    QString line1 = text, line2;
    if (kyotu::SjisLenB(text) > first) {
        QString left, right;
        func::SjisSplitB(text, first, left, right);
        line1 = left;
        line2 = func::SjisCutB(right, second);
    }
    if (!(tume && blank(line1)))
        PutBufLine(col, line1, kind, main);
    if (!(tume && blank(line2)))
        PutBufLine(col, line2, kind, main);
}

void PageBuffer::AddKikakuLines(int& col, const QString& buiCd, const QString& siageCd, int edaban,
                                const SpecLines* spec)
{
    if (!spec_)
        return;
    if (!spec)
        spec = spec_;
    if (const std::vector<QString>* lines = spec->find(buiCd, siageCd, edaban))
        for (const QString& t : *lines)
            AddNameText(col, t, 1, 1, 0);
}

void PageBuffer::addRowLines(int& col, const ColumnRow& row)
{
    int twoMain = 0, twoOther = 0;
    bool kikaku = false;
    switch (options_.KikakuOutKbn) {
    case 0: twoMain = 1; break;
    case 1: break;
    case 2: twoMain = twoOther = 1; break;
    case 3: twoMain = twoOther = 1, kikaku = true; break;
    default: return; // no heading lines
    }
    for (int k = 0; k < 10; ++k) {
        const QString p = row.place[size_t(k)].trimmed(), n = row.name[size_t(k)].trimmed(),
                      s = row.spec[size_t(k)].trimmed();
        bool added = false;
        if (row.renban == 1 && k == 0) {
            AddNameText(col, p, 2, twoMain, 1);
            AddNameText(col, n, 0, twoMain, 1);
            AddNameText(col, s, 1, twoMain, 1);
            added = true;
        } else if (options_.BasyoAllFlg == 1) {
            if (!p.isEmpty() || !n.isEmpty() || !s.isEmpty()) {
                AddNameText(col, p, 2, twoOther, 0);
                AddNameText(col, n, 0, twoOther, 0);
                AddNameText(col, s, 1, twoOther, 0);
                added = true;
            }
        } else if (!n.isEmpty() || !s.isEmpty()) {
            AddNameText(col, n, 0, twoOther, 0);
            AddNameText(col, s, 1, twoOther, 0);
            added = true;
        }
        if (added && kikaku)
            AddKikakuLines(col, row.buiCd, row.siageCd, (row.renban - 1) * 10 + k + 1, row.specLines);
    }
}

void PageBuffer::countHeadLines()
{
    HeadLines = {0, 0};
    for (const auto& c : PageBuf)
        HeadLines[0] = std::max(HeadLines[0], c.LineCount);
    // Looks for the lowest main line among the first six. Six is what the main finish line takes
    // when place, name and specification have two lines each; with one line each the result is 3.
    for (int L = 6; L >= 1 && HeadLines[1] == 0; --L)
        for (const auto& c : PageBuf)
            if (c.LineMain[size_t(L - 1)] == 1) {
                HeadLines[1] = L;
                break;
            }
    if (HeadLines[1] == 0)
        HeadLines[1] = 1;
}

void PageBuffer::MakePageBuf()
{
    const int side = options_.SideCols;
    for (auto& c : PageBuf)
        c = BuiColBuf{};
    HeadLines = {0, 0};
    if (!CarryWaiting())
        CarryBuf.clear();
    int col = 0;
    QString prevBui, prevNaigai;
    int prevKbn = 0;
    for (auto& entry : CarryBuf) {
        if (entry.Used)
            continue;
        // With more waiting columns than the side has, col ends at SideCols + 1, and the row loop
        // then stops before it places a row.
        if (++col > side)
            break;
        BuiColBuf placed = entry;
        placed.Used = false;
        placed.ItemTop = false;
        PageBuf[size_t(col - 1)] = placed;
        prevBui = entry.BuiCd;
        prevNaigai = entry.NaigaiKbn;
        prevKbn = entry.SiageKbnCd;
        entry.Used = true;
    }
    if (next_ >= rows_.size()) {
        if (!CarryBuf.empty())
            countHeadLines();
        ColEnd = true;
        return;
    }
    for (; next_ < rows_.size(); ++next_) {
        const ColumnRow& row = rows_[next_];
        // Leaves one column free between parts: after a part ending in column 2 the next one
        // starts in column 4. After column 5 of six it would be column 7, so the row waits for the
        // next side, where col starts again from 0.
        if (options_.SpaceColFlg == 0 && col > 0 && row.buiCd != prevBui)
            ++col;
        if (row.renban == 1)
            ++col;
        if (col > side)
            break;
        // next_ is not raised on a break, so this row opens the next side. In column 1 there is no
        // earlier column to compare with.
        if (col > 1 && (row.siageKbn != prevKbn || row.naigai != prevNaigai))
            break;
        bool continuation = false;
        if (col == 0) {
            // A side that begins with a row that is no main row: the row
            // continues its item in column 1.
            col = 1;
            continuation = true;
        }
        const int c0 = col;
        BuiColBuf& c = PageBuf[size_t(c0 - 1)];
        c.ColKind = continuation ? 2 : 1;
        c.Diff = row.diff;
        c.NaigaiKbn = row.naigai;
        c.SiageKbnCd = row.siageKbn;
        c.BuiCd = row.buiCd;
        c.SiageCd = row.siageCd;
        c.BuiName = func::SjisCutB(row.buiName.trimmed(), 12);
        if (row.renban == 1)
            c.ItemTop = true;
        addRowLines(col, row);
        // addRowLines may have moved col on, so the amounts go to c0, the column where the row's
        // lines began.
        BuiColBuf& top = PageBuf[size_t(c0 - 1)];
        top.TotalQty = row.total.isNull() || row.total.isEmpty() ? QString() : row.total.toDisplayText();
        auto amount = [](const platform::Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); };
        top.CmpSuu = amount(row.cmpTotal);
        top.PrjSuu = amount(row.prjTotal);
        top.UnitCd = row.unitCd;
        top.UnitName = row.unitName;
        prevBui = row.buiCd;
        prevNaigai = row.naigai;
        prevKbn = row.siageKbn;
    }
    countHeadLines();
    if (next_ >= rows_.size())
        ColEnd = true;
}

} // namespace Printbuibet
