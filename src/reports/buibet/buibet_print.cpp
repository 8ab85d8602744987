/*
 * Turns the format's decisions about a page or a line into the texts, fonts, heights and
 * visibility of the layout's controls. The handler is set up by initialize and reportStart; after
 * that its page header and detail steps ask core first and then write the answer through free
 * functions that take layout and settings as arguments. Controls keep their state from one page or
 * line to the next, so a value that may be absent is written as a blank. The detail section has
 * itself repeated until core has nothing more. Closing, ending and cancelling a report all meet in
 * one guarded step.
 */
#include "reports/buibet/buibet_print.h"

#include "common/code_text.h"
#include "common/sjis_text.h"

namespace Printbuibet {

using platform::report::Control;
using platform::report::Layout;
using platform::report::Report;
using platform::report::Section;
using platform::report::SectionKind;

// Settings are kept by reference and must outlive the handler.
clsPrintBuibet::clsPrintBuibet(mdlACT::RunContext& ctx, const Settings& s, const RunData& data, const Names& names,
                               platform::Messages& box)
    : BuibetHandler(ctx), core(ctx, s, data, names, box, BuibetFormat::Form::Print), s_(s), box_(box)
{
}

void InitLayout(mdlACT::RunContext& ctx, Layout& l, const Settings& s)
{
    // The six-column layout keeps the zoom the run read first; the
    // eight-column layout reads the settings file at every run.
    if (s.SideCols == 8 || ctx.ZoomValue <= 0)
        ctx.ZoomValue = mdlACT::ReadZoom();
    l.marginLeft = 624;
    l.marginRight = 0;
    l.marginTop = 1049;
    l.marginBottom = 0;
    l.control(QStringLiteral("Hed帳表名")).left = 0;
    l.control(QStringLiteral("Hed日付")).left = 11674;
    l.control(QStringLiteral("Hedページ")).left = 13140;
    l.control(QStringLiteral("Hedサイド")).left = 14280;
    // Only a starting value: headFormat and the first line of a page put core.groupValue() in its
    // place.
    l.section(QStringLiteral("GrpHd_1")).groupValue = QStringLiteral("1");
    // An empty value gives the caption 階, "2" gives ﾀｲﾌﾟ and anything else a blank.
    // WriteHeadColumns later replaces the caption with the format's floor word.
    const QString k = s.kaiSiji();
    l.setText(QStringLiteral("Label21"), k.isEmpty() ? QStringLiteral("階")
                                         : k == QStringLiteral("2") ? QStringLiteral("ﾀｲﾌﾟ")
                                                                    : QStringLiteral(" "));
    l.setVisible(QStringLiteral("lbl頁番号"), s.pageRefs);
    l.setVisible(QStringLiteral("fld頁番号1"), s.pageRefs);
}

void clsPrintBuibet::initialize(Report& r)
{
    InitLayout(ctx_, r.layout(), s_);
    // Taken before a line of no height can set the section to 0; each detail line starts again
    // from this height.
    detailHeight_ = r.layout().section(QStringLiteral("Detail")).height;
    PageCount = 0;
}

void clsPrintBuibet::reportStart(Report&)
{
    // Clears the end guard first, so a handler that runs a second time takes its end again.
    startRun();
    core.ReportStart();
}

void clsPrintBuibet::format(Report& r, Section& s)
{
    switch (s.kind) {
    case SectionKind::PageHeader: headFormat(r, s); break;
    case SectionKind::GroupHeader: grpHd1Format(r, s); break;
    case SectionKind::Detail: detailFormat(r, s); break;
    default: break;
    }
}

void BuibetHandler::pageEnd(Report& r)
{
    ReportHandler::pageEnd(r);
    ++PageCount;
}

// The viewer's zoom is stored before the tool runs. A value above 0 left in the context is what
// lets the six-column layout skip reading it at the next run. The result is true only when the
// runtime answers -1.
bool BuibetHandler::toolbarClick(Report& r, int tool)
{
    if (r.viewer()) {
        ctx_.ZoomValue = r.viewer()->zoom();
        mdlACT::WriteZoom(ctx_.ZoomValue);
    }
    return mdlACT::Act_ToolbarClickBui(ctx_, r, tool) == -1;
}

void BuibetHandler::startRun()
{
    ended_ = false;
    PageCount = 0;
}

void BuibetHandler::endOnce(Report& r)
{
    if (ended_)
        return;
    // Set before the steps below, so an end event raised by one of them returns at once.
    ended_ = true;
    ++reportEnds;
    ReportHandler::reportEnd(r);
    ending(r);
    // Within a complete print the run shows its own progress; the entry
    // closes this window only outside one, so it opens only outside one.
    if (ctx_.PrnOutFlg == 1 && ctx_.services && ctx_.IssikiFlg != 1 && ctx_.CsvFileName.isEmpty())
        ctx_.services->startPrintProgress(kPrintingTitle, PageCount);
}

// The caller must stop on false: the layout then still holds the texts it had before.
bool BuibetHandler::startHead(Report& r, BuibetFormat::Head h, const QString& title, const QString& date,
                              const QString& page, const QString& side, const QString& caption)
{
    if (h == BuibetFormat::Head::Cancelled) {
        // The end is taken before the cancel, so an end event that follows the cancel finds the
        // guard set.
        endOnce(r);
        r.cancel();
        return false;
    }
    if (h == BuibetFormat::Head::NothingLeft)
        return false;
    Layout& l = r.layout();
    l.setText(QStringLiteral("Hedタイトル"), title);
    l.setText(QStringLiteral("Hed日付"), date);
    l.setText(QStringLiteral("Hedページ"), page);
    l.setText(QStringLiteral("Hedサイド"), side);
    l.setText(QStringLiteral("Hed内外"), caption);
    return true;
}

void clsPrintBuibet::headFormat(Report& r, Section& section)
{
    // Must come first: the title, page, side and caption read below belong to the page this call
    // decides.
    const BuibetFormat::Head h = core.HeadFormat();
    if (!startHead(r, h, core.titleText(), s_.PrintDate, core.pageText(), core.sideText(), core.caption()))
        return;
    Layout& l = r.layout();
    // Places the row captions, whose tops SizePageHeader then compares with the new height; the
    // other way round they would be judged by the tops of an earlier page.
    setHeadings(l);
    SizePageHeader(l, section, s_, core.headLinesShown());
    l.section(QStringLiteral("GrpHd_1")).groupValue = core.groupValue();
}

void SizePageHeader(Layout& l, Section& section, const Settings& s, int headLines)
{
    // The header's height follows the heading lines shown; what lies below
    // it is not printed.
    const bool six = s.SideCols == 6;
    // A count of 0 still gets the height of one line. Four lines give 1065 + 210 * 3 = 1695 with
    // six columns and 1035 + 195 * 3 = 1620 with eight. A count above kHeadLines leaves the height
    // as it was.
    const int n = std::max(1, headLines);
    if (n <= kHeadLines)
        section.height = six ? 1065 + 210 * (n - 1) : 1035 + 195 * (n - 1);
    for (Control& c : section.controls) {
        if (c.kind == Control::Kind::Line) {
            // Vertical rules are drawn down to the new bottom edge; horizontal ones stay as
            // designed.
            if (c.x1 == c.x2)
                c.y2 = section.height;
            continue;
        }
        if (c.name.startsWith(QStringLiteral("fld仕上名称")))
            c.visible = c.top < section.height;
    }
    // With six columns and KikakuOutKbn 0, Label30 stands at 2130: six heading lines (height 2115)
    // hide it, seven (2325) show it.
    for (const char* name : {"Label31", "Label10", "Label11", "Label30"}) {
        Control& c = l.control(QString::fromUtf8(name));
        c.visible = s.TumeFlg == 0 && c.top < section.height;
    }
}

// The captions lie two heading lines apart for KikakuOutKbn 0, 2 and 3 and one line apart for 1:
// with six columns 1290, 1710, 2130 step by 420, and 1080, 1290, 1500 by 210. Another value leaves
// them where they stand.
void PlaceRowCaptions(Layout& l, const Settings& s)
{
    const bool six = s.SideCols == 6;
    struct Tops {
        int main, spec, base;
    };
    std::optional<Tops> tops;
    switch (s.KikakuOutKbn) {
    case 0:
    case 2:
    case 3: tops = six ? Tops{1290, 1710, 2130} : Tops{1245, 1635, 2025}; break;
    case 1: tops = six ? Tops{1080, 1290, 1500} : Tops{1050, 1245, 1440}; break;
    default: break;
    }
    if (tops) {
        l.control(QStringLiteral("Label10")).top = tops->main;
        l.control(QStringLiteral("Label11")).top = tops->spec;
        l.control(QStringLiteral("Label30")).top = tops->base;
    }
}

void clsPrintBuibet::setHeadings(Layout& l)
{
    // A total that is no number or is zero prints as a blank; size 0 keeps the field's font.
    WriteHeadColumns(l, s_, core.buf, core.SidePage, core.floorWord(), [](const BuiColBuf& c) {
        const auto v = AmountOfText(c.TotalQty);
        return HeadTotal{v && v->scaled != 0 ? FormatAmount(*v) : QString(), 0};
    });
}

void WriteHeadColumns(Layout& l, const Settings& s, const PageBuffer& b, int sidePage, const QString& floorWord,
                      const std::function<HeadTotal(const BuiColBuf&)>& total)
{
    PlaceRowCaptions(l, s);
    for (int n = 1; n <= s.SideCols; ++n) {
        const BuiColBuf& c = b.col(n);
        const QString partName = colField("fld部位名", n), partCode = colField("fld部位CD", n);
        const QString code = kyotu::LZeroToSpace(c.SiageCd).toDisplayText();
        if (sidePage == 1) {
            // An empty column is cleared field by field, since the controls still hold the page
            // before. Neither the total callback nor the font fitting runs for it.
            if (c.ColKind == 0) {
                l.setText(partName, QString());
                l.setText(partCode, QString());
                for (int L = 1; L <= kHeadLines; ++L)
                    l.setText(nameLine(n, L), QString());
                l.setText(colField("fld合計", n), QString());
                l.setText(colField("fld単位", n), QString());
                continue;
            }
            // The leftmost column carries the part name even when no item starts there; the others
            // carry it only at the top of an item.
            const bool named = n == 1 || (c.ColKind == 1 && c.ItemTop);
            l.setText(partName, named ? c.BuiName : QString());
            l.setText(partCode, named ? code : QString());
            for (int L = 1; L <= kHeadLines; ++L)
                l.setText(nameLine(n, L), c.LineText[size_t(L - 1)]);
            FitHeadFont(l, s, n);
        } else {
            // From the second side page on, only columns of kind 1 are shown; the others are
            // cleared, their totals included.
            if (c.ColKind != 1) {
                l.setText(partName, QString());
                l.setText(partCode, QString());
                for (int L = 1; L <= 6; ++L)
                    l.setText(nameLine(n, L), QString());
                l.setText(colField("fld合計", n), QString());
                l.setText(colField("fld単位", n), QString());
                continue;
            }
            l.setText(partName, c.ItemTop ? c.BuiName : QString());
            l.setText(partCode, c.ItemTop ? code : QString());
            // With TumeFlg other than 0, lines not marked in LineMain stay blank in their place;
            // the lines below do not move up.
            for (int L = 1; L <= 6; ++L)
                l.setText(nameLine(n, L), s.TumeFlg == 0 || c.LineMain[size_t(L - 1)] == 1 ? c.LineText[size_t(L - 1)]
                                                                                              : QString());
            FitShortHeadFont(l, s, n);
        }
        const HeadTotal tot = total(c);
        Control& field = l.control(colField("fld合計", n));
        field.text = tot.text;
        if (tot.size > 0)
            field.font.size = tot.size;
        l.setText(colField("fld単位", n), c.UnitName);
    }
    l.setText(QStringLiteral("Label21"), floorWord);
}

void clsPrintBuibet::FitCol(Layout& l, int col) const
{
    FitHeadFont(l, s_, col);
}

void clsPrintBuibet::FitShortHead(Layout& l, int col) const
{
    FitShortHeadFont(l, s_, col);
}

namespace {

// Must run after the texts are set, as it measures what the controls hold. A full-width character
// counts two bytes, so a text of 22 bytes gets size 7 in the six-column layout (limit 24) and 5 in
// the eight-column one (limit 20). Both sizes are written each time, so a small font does not
// linger on a later page.
void fitHead(Layout& l, const Settings& s, int col, int lines)
{
    const bool six = s.SideCols == 6;
    const int limit = six ? 24 : 20;
    // Only the six-column layout fits the part name; the eight-column one leaves its font alone.
    if (six && col <= 6) {
        Control& part = l.control(colField("fld部位名", col));
        part.font.size = kyotu::SjisLenB(part.text) <= 24 ? 7 : 5;
    }
    for (int L = 1; L <= lines; ++L) {
        Control& c = l.control(nameLine(col, L));
        c.font.size = kyotu::SjisLenB(c.text) <= limit ? 7 : 5;
    }
}

} // namespace

void FitHeadFont(Layout& l, const Settings& s, int col)
{
    fitHead(l, s, col, kHeadLines);
}

void FitShortHeadFont(Layout& l, const Settings& s, int col)
{
    fitHead(l, s, col, 6);
}

void clsPrintBuibet::grpHd1Format(Report& r, Section& s)
{
    // With RowsPerPage 0 the header takes its low form, without captions.
    SizeGroupHeader(r.layout(), s, s_, core.RowsPerPage != 0);
}

void SizeGroupHeader(Layout& l, Section& s, const Settings& st, bool tall)
{
    const bool six = st.SideCols == 6;
    s.height = tall ? (six ? 840 : 750) : (six ? 420 : 360);
    for (Control& c : s.controls) {
        // Vertical rules follow the height. A horizontal rule exactly on the bottom edge still
        // shows, one below it is hidden.
        if (c.kind == Control::Kind::Line) {
            if (c.x1 == c.x2)
                c.y2 = s.height;
            else
                c.visible = c.y1 <= s.height;
        }
    }
    for (const char* name : {"Label21", "Label22", "Label23", "Label24", "Label25", "Label26"})
        l.setVisible(QString::fromUtf8(name), tall);
    l.setVisible(QStringLiteral("lbl頁番号"), tall && st.pageRefs);
}

void clsPrintBuibet::detailFormat(Report& r, Section& s)
{
    s.newPageAfter = false;
    s.height = detailHeight_;
    const DetailLine line = core.DetailFormat();
    // False covers both the end of the lines and a line of no height; in the second case
    // StartDetail has already asked for the repeat.
    if (!StartDetail(r, s, line, detailHeight_, core.groupValue()))
        return;
    WriteDetailFields(r.layout(), s_, line);
    r.repeatDetail();
}

bool StartDetail(Report& r, Section& s, const DetailLine& line, int height, const QString& groupValue)
{
    s.newPageAfter = false;
    s.height = height;
    if (line.result == DetailLine::Result::Nothing)
        return false;
    // Stands ahead of the exit for lines of no height, so a page that begins with such a line
    // still gets its group value.
    if (line.firstOfPage)
        r.layout().section(QStringLiteral("GrpHd_1")).groupValue = groupValue;
    if (line.result == DetailLine::Result::ZeroHeight) {
        s.height = 0;
        r.repeatDetail();
        return false;
    }
    s.newPageAfter = line.newPageAfter;
    return true;
}

void WriteDetailFields(Layout& l, const Settings& s, const DetailLine& line, const std::array<double, 8>* sizes)
{
    const bool six = s.SideCols == 6;
    l.setText(QStringLiteral("fld階"), line.floor);
    l.setText(QStringLiteral("fldNO"), line.roomNo);
    l.setText(QStringLiteral("fld部屋名"), line.roomName);
    l.setText(QStringLiteral("fld個所"), line.kasho);
    // Cleared first, so a line without a reference does not show the page of an earlier room.
    l.setText(QStringLiteral("fld頁番号1"), QString());
    if (line.kind == RoomLine && s.pageRefs) {
        Control& name = l.control(QStringLiteral("fld部屋名"));
        // Up to 20 bytes count as short, which is ten full-width characters.
        const bool shortName = kyotu::SjisLenB(line.roomName.trimmed()) < 21;
        name.font.size = shortName ? (six ? 9 : 7) : (six ? 7.5 : 6);
        if (line.refPage) {
            Control& ref = l.control(QStringLiteral("fld頁番号1"));
            // Page 999 prints as (P.999) at size 7, page 1000 as (P.1000) at size 6.
            ref.font.size = *line.refPage > 999 ? 6 : 7;
            ref.text = QStringLiteral("(P.%1)").arg(*line.refPage);
        }
    }
    for (int n = 1; n <= s.SideCols; ++n) {
        Control& v = l.control(colField("fld値", n));
        v.text = line.values[size_t(n - 1)];
        // Without sizes, or with a size of 0 for the column, the value keeps the font the control
        // last had.
        if (sizes && (*sizes)[size_t(n - 1)] > 0)
            v.font.size = (*sizes)[size_t(n - 1)];
    }
    l.setVisible(QStringLiteral("LineLast"), line.lineLast);
}

} // namespace Printbuibet
